#pragma once
// Which start-up picture to show, where its status text goes, and whether the picture is dark.

#include "platform/core/Types.h"
#include "platform/gdi/Geometry.h"

#include <cstddef>
#include <cstdint>

namespace qvx::ui {

constexpr int kSplashPictures = 12;
constexpr int kBuiltInSplash = 0;

// The picture for a 32-bit random draw, by weight: the built-in one 60 times in 96.
int SplashPictureIndex(std::uint32_t draw);
// The JPEG file of pictures 1 to 11 in the Splash folder; nullptr for the built-in one.
const char* SplashPictureFile(int index);
// Where the status text is drawn in a client rectangle.
CRect SplashStatusRect(const CRect& client, int index);
// Dark when more than 120,000 samples (every fourth byte of width x height bytes, never past size)
// are below the threshold: 100 for photographs, 128 for the built-in picture.
bool IsDarkPicture(const BYTE* bytes, std::size_t size, int width, int height, bool photograph);

} // namespace qvx::ui
