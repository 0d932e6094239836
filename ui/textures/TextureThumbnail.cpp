#include "ui/textures/TextureThumbnail.h"

namespace qvx::ui {

CSize ScaleToFit(int square, int width, int height)
{
    if (width <= 0 || height <= 0)
        return CSize(0, 0);
    if (width <= square && height <= square)
        return CSize(width, height);
    if (width > height)
        return CSize(square, static_cast<int>(static_cast<double>(square) / width * height + 0.5));
    return CSize(static_cast<int>(width * (static_cast<double>(square) / height) + 0.5), square);
}

CRect ThumbnailRect(const CRect& item, bool small, int width, int height)
{
    const int inset = small ? 3 : 4;
    const int square = small ? kSmallThumbnail : kLargeThumbnail;
    const CSize fitted = ScaleToFit(square, width, height);
    const int left = item.left + inset;
    const int bottom = item.top + inset + square;
    return CRect(left, bottom - fitted.cy, left + fitted.cx, bottom);
}

} // namespace qvx::ui
