#pragma once
// The program's own start-up picture, drawn rather than stored: shown when the draw picks it or
// when the picked picture of the Splash folder cannot be read.

#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

namespace qvx::splash {

constexpr UINT kBuiltInBitmap = 7137;
constexpr int kBuiltInWidth = 660;
constexpr int kBuiltInHeight = 480;

// The picture, width x height pixels, 0xRRGGBB, top row first.
std::vector<std::uint32_t> BuiltInPicture(int width, int height);

} // namespace qvx::splash
