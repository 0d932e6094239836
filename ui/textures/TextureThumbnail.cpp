/*
 * Fits a texture's picture into a list item's square and draws it there. TexturePictureSize must
 * succeed first: its width and height bound the pixel reads made for DrawTexturePicture, and they
 * also shape the target through ThumbnailRect and ScaleToFit. No state is kept between calls.
 */
#include "ui/textures/TextureThumbnail.h"

#include "render3d/WZTexture.h"

#include <algorithm>
#include <vector>

namespace {

// The texture's picture as bottom-up 24-bit rows padded to four bytes.
std::vector<BYTE> BgrRows(const WZTexture& texture, int width, int height)
{
    // Rounds a row up to four bytes, as the bitmap format needs: width 5 gives 15 bytes, padded to
    // 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> rows(static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Source rows step by the padded mWidth, not by width, so the padding right of the
            // picture is skipped.
            const BYTE* rgba = &texture.mPixels[(static_cast<size_t>(y) * static_cast<size_t>(texture.mWidth) +
                                                 static_cast<size_t>(x)) * 4];
            BYTE* bgr = &rows[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 3];
            bgr[0] = rgba[2];
            bgr[1] = rgba[1];
            bgr[2] = rgba[0];
        }
    }
    return rows;
}

} // namespace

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
    // For a large item at 0, 0 the bottom is 132, so a 128 x 64 picture fills 4, 68 to 132, 132.
    const int bottom = item.top + inset + square;
    return CRect(left, bottom - fitted.cy, left + fitted.cx, bottom);
}

bool TexturePictureSize(const WZTexture& texture, int& width, int& height)
{
    // A missing image size falls back to the padded size, and a larger one is capped by it.
    width = std::min(texture.mImageWidth > 0 ? texture.mImageWidth : texture.mWidth, texture.mWidth);
    height = std::min(texture.mImageHeight > 0 ? texture.mImageHeight : texture.mHeight, texture.mHeight);
    return width > 0 && height > 0 &&
           texture.mPixels.size() >= static_cast<size_t>(texture.mWidth) * static_cast<size_t>(texture.mHeight) * 4;
}

void DrawTexturePicture(HDC dc, const WZTexture& texture, int width, int height, const CRect& target)
{
    const std::vector<BYTE> rows = BgrRows(texture, width, height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height marks the rows as bottom-up, so they are passed in their stored order.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, target.left, target.top, target.Width(), target.Height(), 0, 0, width, height, rows.data(),
                    &info, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace qvx::ui
