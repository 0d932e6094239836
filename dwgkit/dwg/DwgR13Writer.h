// The DWG writer of versions AC1012 and AC1014 and the layout constants its reader shares.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <cstdint>

extern const uint8_t kR13FileHeaderSentinel[16];
extern const uint8_t kR13HeaderBegin[16];
extern const uint8_t kR13HeaderEnd[16];
extern const uint8_t kR13ClassesBegin[16];
extern const uint8_t kR13ClassesEnd[16];
extern const uint8_t kR13PreviewBegin[16];
extern const uint8_t kR13PreviewEnd[16];
extern const uint8_t kR13SecondHeaderBegin[16];
extern const uint8_t kR13SecondHeaderEnd[16];

// File header CRC XOR values by the number of section locators.
constexpr uint16_t kR13HeaderCrcXor4 = 0x8101;
constexpr uint16_t kR13HeaderCrcXor5 = 0x3CC4;

// Writes the source drawing as a DWG file of the output's version (5 or 6) into the output's file.
// Returns 1, or 0 with the error number set.
int DwgKitWriteDwgR13(DwgKitDrawing* source, DwgKitDrawing* output);
