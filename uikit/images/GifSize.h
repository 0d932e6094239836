#pragma once
// The picture size from the header of a GIF file.

#include "platform/gdi/Geometry.h"

// (0, 0) when the file cannot be opened; "Not a GIF file" is shown, and (0, 0) returned, when
// it does not start with a GIF header.
CSize GetGifSize(LPCTSTR path);
