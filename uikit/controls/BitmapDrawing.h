#pragma once
// Drawing an image-list image or a bitmap in the looks bars, menus, tabs, lists and buttons need:
// transparent, faded, tinted, as a one-colour silhouette, on a themed background, and gradients.
// Pixels are worked on through 32-bit DIB sections that each call makes and frees itself.

#include "platform/core/Paths.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ImageList.h"
#include "platform/user/WinUser.h"

// Image-list images are drawn onto this colour so that their own pixels can be told from it.
inline constexpr COLORREF SEC_IMAGE_KEY_COLOR = RGB(65, 50, 32);

// 77 red + 153 green + 26 blue: 0..65280.
int SECColorLuminance(COLORREF colour);
// Very light pixels turn black, dark ones white, the rest keep their colour; then all lighten by 32.
COLORREF SECFadeColor(COLORREF colour);
// Each channel (pixel x alpha + colour x (255 - alpha)) / 256; only the low byte of alpha counts.
COLORREF SECTintColor(COLORREF pixel, COLORREF colour, UINT alpha);
// Luminance below 46081.
bool SECIsDarkColor(COLORREF colour);

// Unfaded: the image drawn transparently; faded: its pixels by the fade rule over the background.
void SECDrawDisabledImage(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height, BOOL faded);
void SECDrawTintedImage(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height, COLORREF colour,
    UINT alpha);
// The image's dark pixels in colour, the rest left as it was.
void SECDrawImageDarkMask(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height, COLORREF colour);
// Every pixel of the image in colour.
void SECDrawImageSilhouette(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height,
    COLORREF colour);

// Every destination pixel becomes SECBlendColors (destination, source, weight).
BOOL SECBlendAreas(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, UINT weight);
// The source with the pixels of the transparent colour left out (a mono mask and three raster operations).
void SECDrawTransparentBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    int maskWidth, int maskHeight, COLORREF transparent);
// A theme background and the bitmap on it; E_FAIL without visual styles or when the class cannot be opened.
HRESULT SECDrawThemedBitmap(HWND window, HDC dc, HBITMAP bitmap, const wchar_t* classList, int part, int state,
    int x, int y, int width, int height, int imageDx, int imageDy, int imageWidth, int imageHeight,
    COLORREF transparent);

// The source's non-transparent pixels over the background: as they are, or faded.
void SECDrawShadowBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, BOOL faded);
// The source's non-transparent pixels by the tint rule.
void SECDrawBlendedBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, COLORREF colour, UINT alpha);
// The source's dark non-transparent pixels in colour.
void SECDrawDisabledBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, COLORREF colour);
// Every non-transparent pixel of the source in colour.
void SECDrawGrayBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, COLORREF colour);

// 255 bands along x (horizontal) or y, the first in start colour, the last 254/255 of the way to end.
BOOL SECDrawGradientRect(HDC dc, int x, int y, int width, int height, COLORREF end, COLORREF start, BOOL horizontal);
