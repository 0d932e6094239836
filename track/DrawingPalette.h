#pragma once
// The 256-colour index palette of exported drawings (entry 0 unused), for NearestPaletteIndex.

#include "platform/core/Afx.h"

namespace qvx {

const BYTE (*DrawingPalette())[3];

} // namespace qvx
