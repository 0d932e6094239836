/*
 * Draws image-list pictures and bitmaps with a colour effect such as fading, tinting, blending or
 * a flat silhouette. Most of these functions put the source into a DibArea and pass it to
 * DrawOver, which copies the destination into a second area, changes the pixels a test selects and
 * writes the whole area back. Pictures are first drawn over a known background colour so that
 * untouched pixels can be recognised, while bitmaps come with a transparent colour from the
 * caller. The masked bitmap drawing and the gradient use GDI calls directly, and the themed
 * drawing builds on the masked one.
 */
#include "uikit/controls/BitmapDrawing.h"

#include <cstdint>

#include "uikit/controls/ColorMath.h"
#include "uikit/controls/Theme.h"

namespace {

// Raster operations for BitBlt: the first combines source and destination with AND, the second
// with XOR.
constexpr DWORD kSrcAnd = 0x8800C6;
constexpr DWORD kSrcInvert = 0x660046;

// A memory DC with a top-down 32-bit DIB section selected; pixels are blue, green, red, unused.
class DibArea {
public:
    // Sets m_bits last, after the bitmap, the DC and the selection exist, so a null m_bits marks
    // an area that is empty or could not be made. Handles created before a failure are still
    // released by the destructor.
    DibArea(int width, int height) : m_width(width), m_height(height)
    {
        if (width <= 0 || height <= 0)
            return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, so pixel (x, y) is at index y *
        // width + x, as in the blits.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_dc = ::CreateCompatibleDC(nullptr);
        if (!m_bitmap || !m_dc || !bits)
            return;
        m_old = ::SelectObject(m_dc, m_bitmap);
        m_bits = static_cast<uint32_t*>(bits);
    }
    ~DibArea()
    {
        // The bitmap must leave the DC before it is deleted, because GDI does not delete a bitmap
        // that is still selected.
        if (m_old)
            ::SelectObject(m_dc, m_old);
        if (m_dc)
            ::DeleteDC(m_dc);
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
    }
    // The class owns its GDI handles, and a copy would delete them a second time.
    DibArea(const DibArea&) = delete;
    DibArea& operator=(const DibArea&) = delete;

    bool Ok() const { return m_bits != nullptr; }
    HDC Dc() const { return m_dc; }
    int Count() const { return m_width * m_height; }
    // A COLORREF keeps red in its lowest byte while the DIB keeps blue there, so the channels are
    // swapped: a stored 0xFF0000 comes back as RGB(255, 0, 0).
    COLORREF Get(int i) const
    {
        const uint32_t p = m_bits[i];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Swaps the channels back and leaves the unused top byte as it was.
    void Set(int i, COLORREF c)
    {
        m_bits[i] = (m_bits[i] & 0xFF000000u) | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) |
                    GetBValue(c);
    }
    void Fill(COLORREF c)
    {
        for (int i = 0; i < Count(); ++i)
            Set(i, c);
    }
    bool CopyFrom(HDC src, int x, int y) { return ::BitBlt(m_dc, 0, 0, m_width, m_height, src, x, y, SRCCOPY); }
    bool CopyTo(HDC dst, int x, int y) const { return ::BitBlt(dst, x, y, m_width, m_height, m_dc, 0, 0, SRCCOPY); }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

// Every pixel of `shape` for which keep(pixel) holds is written, transformed, into the destination
// area; the rest of the destination stays as it was.
template <class Keep, class Transform>
void DrawOver(HDC dst, int x, int y, const DibArea& shape, int width, int height, Keep keep, Transform transform)
{
    // The destination is read first, so pixels that are not kept go back unchanged. Both areas are
    // walked with one index, so shape must have been made with the same width and height. If the
    // copy fails, nothing is drawn.
    DibArea area(width, height);
    if (!area.Ok() || !area.CopyFrom(dst, x, y))
        return;
    for (int i = 0; i < area.Count(); ++i)
        if (const COLORREF p = shape.Get(i); keep(p))
            area.Set(i, transform(p, area.Get(i)));
    area.CopyTo(dst, x, y);
}

// The image drawn transparently onto a width x height area of `background`.
bool DrawImageOnto(DibArea& area, HIMAGELIST list, int index, COLORREF background)
{
    if (!area.Ok())
        return false;
    // The fill is what later separates picture from background: a pixel still holding this colour
    // counts as not drawn, even if the picture itself used it.
    area.Fill(background);
    return ::ImageList_Draw(list, index, area.Dc(), 0, 0, ILD_TRANSPARENT) != FALSE;
}

// A copy of the source area.
bool CopySource(DibArea& area, HDC src, int xSrc, int ySrc) { return area.Ok() && area.CopyFrom(src, xSrc, ySrc); }

// The predicate is a plain function pointer, so lambdas passed here cannot capture; whatever
// colour they compare with has to come through reference.
void PaintShape(HDC dst, int x, int y, const DibArea& shape, int width, int height, COLORREF colour,
    bool (*inShape)(COLORREF, COLORREF), COLORREF reference)
{
    DrawOver(dst, x, y, shape, width, height, [&](COLORREF p) { return inShape(p, reference); },
        [&](COLORREF, COLORREF) { return colour; });
}

bool DarkAndNot(COLORREF p, COLORREF excluded) { return p != excluded && SECIsDarkColor(p); }
bool Not(COLORREF p, COLORREF excluded) { return p != excluded; }

}  // namespace

// The weights add up to 256, so the result is the luminance times 256, from 0 for black to 65280
// for white. Thresholds elsewhere are on this scale.
int SECColorLuminance(COLORREF c) { return 77 * GetRValue(c) + 153 * GetGValue(c) + 26 * GetBValue(c); }

COLORREF SECFadeColor(COLORREF colour)
{
    // Swaps the extremes before lightening: above 253 the colour becomes black, below 100 it
    // becomes white, and the range between keeps its own colour. White at 65280 exceeds 64768 and
    // is turned to black, while a grey of 128 gives 32768 and stays.
    const int luminance = SECColorLuminance(colour);
    if (luminance > 253 * 256)
        colour = kColorBlack;
    else if (luminance < 100 * 256)
        colour = kColorWhite;
    return SECLightenColor(colour, 32);
}

COLORREF SECTintColor(COLORREF pixel, COLORREF colour, UINT alpha)
{
    // Only the low byte of alpha counts, so 256 acts as 0. At 255 the pixel alone remains, at 0
    // the colour alone. The weights add up to 255 but the division is by 256, so a full channel
    // comes out as 65025 / 256 = 254.
    const UINT a = alpha & 0xFF;
    auto mix = [a](UINT p, UINT c) { return static_cast<BYTE>((p * a + c * (255 - a)) / 256); };
    return RGB(mix(GetRValue(pixel), GetRValue(colour)), mix(GetGValue(pixel), GetGValue(colour)),
        mix(GetBValue(pixel), GetBValue(colour)));
}

// The limit is just above 180 * 256 = 46080, so a grey of 180 is still dark and a grey of 181, at
// 46336, is not.
bool SECIsDarkColor(COLORREF colour) { return SECColorLuminance(colour) < 46081; }

void SECDrawDisabledImage(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height, BOOL faded)
{
    // Without fading the image list draws straight to the DC in its normal colours, and width and
    // height are not used.
    if (!faded) {
        ::ImageList_Draw(list, index, dc, x, y, ILD_TRANSPARENT);
        return;
    }
    DibArea image(width, height);
    if (!DrawImageOnto(image, list, index, SEC_IMAGE_KEY_COLOR))
        return;
    DrawOver(dc, x, y, image, width, height, [](COLORREF p) { return p != SEC_IMAGE_KEY_COLOR; },
        [](COLORREF p, COLORREF) { return SECFadeColor(p); });
}

void SECDrawTintedImage(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height, COLORREF colour,
    UINT alpha)
{
    DibArea image(width, height);
    if (!DrawImageOnto(image, list, index, SEC_IMAGE_KEY_COLOR))
        return;
    DrawOver(dc, x, y, image, width, height, [](COLORREF p) { return p != SEC_IMAGE_KEY_COLOR; },
        [&](COLORREF p, COLORREF) { return SECTintColor(p, colour, alpha); });
}

// Repaints the dark parts of the picture in one colour and leaves light parts of the destination
// alone, so it can be laid over an image already drawn.
void SECDrawImageDarkMask(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height, COLORREF colour)
{
    DibArea image(width, height);
    if (!DrawImageOnto(image, list, index, kColorWhite))
        return;
    // Black counts as dark; the white background does not.
    PaintShape(dc, x, y, image, width, height, colour, [](COLORREF p, COLORREF) { return SECIsDarkColor(p); },
        kColorWhite);
}

// Unlike the dark mask, this fills the whole shape whatever its brightness, so the background has
// to be the key colour instead of white.
void SECDrawImageSilhouette(HDC dc, HIMAGELIST list, int index, int x, int y, int width, int height,
    COLORREF colour)
{
    DibArea image(width, height);
    if (!DrawImageOnto(image, list, index, SEC_IMAGE_KEY_COLOR))
        return;
    PaintShape(dc, x, y, image, width, height, colour, Not, SEC_IMAGE_KEY_COLOR);
}

BOOL SECBlendAreas(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, UINT weight)
{
    // The source is copied into memory before the destination is touched. The blend receives the
    // destination pixel first and the source pixel second, the reverse of the lambda's own
    // parameters.
    DibArea source(width, height);
    if (CopySource(source, src, xSrc, ySrc))
        DrawOver(dst, x, y, source, width, height, [](COLORREF) { return true; },
            [weight](COLORREF s, COLORREF d) { return SECBlendColors(d, s, weight); });
    return TRUE;
}

// Leaves transparent pixels alone by XOR, AND with a mask, and XOR again. With destination 0x0F
// and source 0x3C the first XOR gives 0x33. Under a white mask bit it stays, and the second XOR
// returns 0x0F; under a black one it becomes 0, and the second XOR gives 0x3C.
void SECDrawTransparentBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    int maskWidth, int maskHeight, COLORREF transparent)
{
    HBITMAP mask = ::CreateBitmap(maskWidth, maskHeight, 1, 1, nullptr);
    HDC maskDc = ::CreateCompatibleDC(dst);
    // Either creation can fail alone, so whichever handle exists is released before giving up.
    if (!mask || !maskDc) {
        if (maskDc)
            ::DeleteDC(maskDc);
        if (mask)
            ::DeleteObject(mask);
        return;
    }
    HGDIOBJ oldMask = ::SelectObject(maskDc, mask);
    // Transparent pixels become 1 (white) in the mask.
    const COLORREF oldSourceBack = ::SetBkColor(src, transparent);
    ::BitBlt(maskDc, 0, 0, maskWidth, maskHeight, src, xSrc, ySrc, SRCCOPY);
    ::SetBkColor(src, oldSourceBack);

    ::BitBlt(dst, x, y, width, height, src, xSrc, ySrc, kSrcInvert);
    // When a one-bit bitmap is blitted to a colour DC, 0 bits take the text colour and 1 bits the
    // background colour. Black and white are therefore needed for the AND to clear opaque pixels
    // and keep transparent ones; the caller's colours are put back afterwards.
    const COLORREF oldText = ::SetTextColor(dst, kColorBlack);
    const COLORREF oldBack = ::SetBkColor(dst, kColorWhite);
    ::BitBlt(dst, x, y, width, height, maskDc, 0, 0, kSrcAnd);
    ::SetTextColor(dst, oldText);
    ::SetBkColor(dst, oldBack);
    ::BitBlt(dst, x, y, width, height, src, xSrc, ySrc, kSrcInvert);

    ::SelectObject(maskDc, oldMask);
    ::DeleteDC(maskDc);
    ::DeleteObject(mask);
}

// Draws a theme part as background and the bitmap over it, offset by imageDx and imageDy from the
// same corner. Without an active theme or a theme handle it returns E_FAIL before drawing
// anything.
HRESULT SECDrawThemedBitmap(HWND window, HDC dc, HBITMAP bitmap, const wchar_t* classList, int part, int state,
    int x, int y, int width, int height, int imageDx, int imageDy, int imageWidth, int imageHeight,
    COLORREF transparent)
{
    if (!SECThemeIsActive())
        return E_FAIL;
    HTHEME theme = SECThemeOpen(window, classList);
    if (!theme)
        return E_FAIL;
    const RECT area{x, y, x + width, y + height};
    const HRESULT drawn = SECThemeDrawBackground(theme, dc, part, state, &area, nullptr);
    // Any result other than S_OK ends the call, not just failure codes, and the theme handle is
    // closed on this path too.
    if (drawn != S_OK) {
        SECThemeClose(theme);
        return drawn;
    }
    // Becomes S_OK only once the bitmap could be selected, so E_FAIL can also mean that the
    // background was drawn without the bitmap.
    HRESULT result = E_FAIL;
    if (HDC memory = ::CreateCompatibleDC(dc)) {
        if (HGDIOBJ old = ::SelectObject(memory, bitmap)) {
            SECDrawTransparentBitmap(dc, x + imageDx, y + imageDy, imageWidth, imageHeight, memory, 0, 0, imageWidth,
                imageHeight, transparent);
            ::SelectObject(memory, old);
            result = S_OK;
        }
        ::DeleteDC(memory);
    }
    SECThemeClose(theme);
    return result;
}

void SECDrawShadowBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, BOOL faded)
{
    DibArea source(width, height);
    if (!CopySource(source, src, xSrc, ySrc))
        return;
    // Pixels of the transparent colour are skipped; the others are copied as they are or, when
    // faded is set, through SECFadeColor.
    DrawOver(dst, x, y, source, width, height, [transparent](COLORREF p) { return p != transparent; },
        [faded](COLORREF p, COLORREF) { return faded ? SECFadeColor(p) : p; });
}

void SECDrawBlendedBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, COLORREF colour, UINT alpha)
{
    DibArea source(width, height);
    if (!CopySource(source, src, xSrc, ySrc))
        return;
    DrawOver(dst, x, y, source, width, height, [transparent](COLORREF p) { return p != transparent; },
        [&](COLORREF p, COLORREF) { return SECTintColor(p, colour, alpha); });
}

void SECDrawDisabledBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, COLORREF colour)
{
    DibArea source(width, height);
    // Two conditions must hold for a pixel to be painted: it is not the transparent colour and it
    // is dark. Light details of the bitmap thus leave the destination showing through.
    if (CopySource(source, src, xSrc, ySrc))
        PaintShape(dst, x, y, source, width, height, colour, DarkAndNot, transparent);
}

void SECDrawGrayBitmap(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
    COLORREF transparent, COLORREF colour)
{
    DibArea source(width, height);
    // Here brightness does not matter: each pixel that is not transparent takes the one colour.
    if (CopySource(source, src, xSrc, ySrc))
        PaintShape(dst, x, y, source, width, height, colour, Not, transparent);
}

// Note that the end colour is passed before the start colour. The area is split into 255 bands
// along its width or height, coloured from start at the left or top towards end.
BOOL SECDrawGradientRect(HDC dc, int x, int y, int width, int height, COLORREF end, COLORREF start, BOOL horizontal)
{
    const int length = horizontal ? width : height;
    // Signed arithmetic lets a channel fall as well as rise: from 200 to 100 at step 51 gives 200
    // - 20 = 180.
    auto channel = [](int from, int to, int t) { return static_cast<BYTE>(from + (to - from) * t / 255); };
    for (int t = 0; t < 255; ++t) {
        // Band edges at length / 255 steps, in whole numbers so that no edge falls a pixel short.
        const int from = static_cast<int>(static_cast<long long>(t) * length / 255);
        const int to = static_cast<int>(static_cast<long long>(t + 1) * length / 255);
        // Areas shorter than 255 pixels leave some bands empty. With a length of 100, steps 0 and
        // 1 cover nothing and step 2 draws the first pixel. Neighbouring bands share their edge
        // value, so skipping leaves no gap.
        if (to == from)
            continue;
        const COLORREF c = RGB(channel(GetRValue(start), GetRValue(end), t),
            channel(GetGValue(start), GetGValue(end), t), channel(GetBValue(start), GetBValue(end), t));
        HBRUSH brush = ::CreateSolidBrush(c);
        const RECT band = horizontal ? RECT{x + from, y, x + to, y + height} : RECT{x, y + from, x + width, y + to};
        ::FillRect(dc, &band, brush);
        ::DeleteObject(brush);
    }
    return TRUE;
}
