#pragma once
// PNG images made in memory, for handing pictures to other programs.

#include <vector>

#include "platform/gdi/Surface.h"

// The buffer as a PNG image (RGB, the unused byte dropped). A negative stride reads rows that lie bottom-up
// in memory, bits pointing at the top row.
BOOL GdiEncodePng(const GdiPixelBuffer& buffer, std::vector<BYTE>& png);
