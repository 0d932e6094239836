#pragma once
// What the start-up window shows: which picture (chosen at random by weight), where its status text
// goes, whether the picture is dark, and the program's own picture used when no other can be read.

#include "platform/core/Types.h"
#include "platform/gdi/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx::splash {

constexpr int kPictureCount = 12;
constexpr int kWeightTotal = 96;
constexpr UINT kBuiltInBitmap = 7137;

// The file of picture index 1..11 in the install folder's Splash folder; null for index 0, the
// program's own picture, and for indices beyond.
const char* PictureFile(int index);

// A 32-bit random number scaled to 0..96 and rounded.
int ScaledDraw(std::uint32_t number);
// The first index whose running sum of weights exceeds the draw; 96 or more gives index 0.
int PictureIndex(int draw);

// The status text's rectangle in a client rectangle, for the picture drawn.
CRect StatusRect(const CRect& client, int index);

// Reads bytes in steps of 4 over width x height bytes, no further than the picture's bytes, and counts
// the steps whose first three bytes are darker than threshold; the picture is dark above 120,000.
bool IsDark(const std::vector<BYTE>& bytes, int width, int height, int threshold);

// The program's own picture: width x height pixels, 0xRRGGBB, top row first.
std::vector<std::uint32_t> BuiltInPicture(int width, int height);
constexpr int kBuiltInWidth = 660;
constexpr int kBuiltInHeight = 480;

} // namespace qvx::splash
