// The DWG writer of versions AC1002..AC1009 and the layout constants its reader shares.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <cstdint>

// Sentinels of the AC1009 layout.
extern const uint8_t kR12EntitiesSentinel[16];
extern const uint8_t kR12TableSentinel[10][32];
extern const uint8_t kR12BlockSectionSentinel[32];
extern const uint8_t kR12AfterBlocks[64];
extern const uint8_t kR12FinalSentinel[16];

// Writes the source drawing as a DWG file of the output's version (0-4) into the output's file.
// Returns 1, or 0 with the error number set.
int DwgKitWriteDwgR12(DwgKitDrawing* source, DwgKitDrawing* output);
