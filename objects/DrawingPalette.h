#pragma once
// The 256-colour index palette of drawings (entry 0 unused): colour numbers of imported drawings
// become these colours, and NearestPaletteIndex over it gives the numbers written on export.

#include "platform/core/Afx.h"

namespace qvx {

// Entries as red, green and blue bytes.
const BYTE (*DrawingPalette())[3];
// The colour of an index 0..255 (0xBBGGRR); black outside.
COLORREF DrawingPaletteColour(int index);

} // namespace qvx
