#pragma once
// The palette for true-colour pictures on palette screens: a 6 x 6 x 6 colour cube and a grey ramp.

#include "platform/gdi/AfxGdi.h"

BOOL SECCreateHalftonePalette(CPalette& palette);
