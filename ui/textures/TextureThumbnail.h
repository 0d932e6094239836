#pragma once
// Where a texture's thumbnail goes in a list item: fitted into its square keeping the picture's shape,
// at the left of the item, its bottom on the square's bottom line.

#include "platform/gdi/Geometry.h"
#include "platform/gdi/Gdi.h"

class WZTexture;

namespace qvx::ui {

constexpr int kLargeThumbnail = 128;
constexpr int kSmallThumbnail = 64;

// A picture no larger than the square keeps its size; a wider one takes the square's width, a taller
// (or square) one its height, the other side scaled and cut to whole pixels.
CSize ScaleToFit(int square, int width, int height);
// The rectangle the picture is drawn into inside an item's rectangle.
CRect ThumbnailRect(const CRect& item, bool small, int width, int height);

// The texture's picture, the image part of its padded pixels; false when it has none to show (a
// damaged size never reads past the pixels).
bool TexturePictureSize(const WZTexture& texture, int& width, int& height);
// Draws the picture of that size stretched into target, colour on colour, without alpha.
void DrawTexturePicture(HDC dc, const WZTexture& texture, int width, int height, const CRect& target);

} // namespace qvx::ui
