#pragma once
// The polygon's own ear clipping: a window of four vertices walks the outline and cuts off the
// forward or the backward ear, whichever is valid and better shaped. No outside tessellator.

#include "track/polygon/WZColorVertex.h"

#include <vector>

namespace qvx::poly {

// Thresholds and orientation of one clipping pass.
struct ClipRules {
    float convex = 1e-10f;  // an ear is convex above this
    float block = -1e-10f;  // a vertex blocks an ear when its three values are above this
    float tie = 1e-10f;     // nearer shapes than this alternate
    bool reversed = false;  // the normal is negated and corners are written in the opposite order
};

// One clipped triangle, as vertex indices in written order.
struct ClipTriangle {
    int a, b, c;
};

// The most vertices one clipping takes (its alive flags sit in a fixed buffer).
constexpr int kClipBuffer = 2048;

// Clips n vertices (3 <= n < kClipBuffer) with the plane normal; appends every triangle cut and
// answers how many. A complete clipping answers n - 2; a walk that finds no ear for a whole turn of
// the window stops without the last triangle.
int ClipEars(const WZColorVertex* vertices, int n, const float normal[3], const ClipRules& rules,
             std::vector<ClipTriangle>& out);

} // namespace qvx::poly
