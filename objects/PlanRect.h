#pragma once
// Plan rectangles as the drawing code builds them, from two corners in either order.

#include "platform/gdi/Geometry.h"

#include <algorithm>

// The rectangle with left <= right and top <= bottom.
inline RECT Normalised(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}
