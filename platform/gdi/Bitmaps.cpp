// Bitmaps, device-independent bitmaps and blits between device contexts.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Dc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace gdi {

namespace {

// 2^28 pixels, which at 4 bytes each is 1 GiB of pixel data.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// The product is taken in 64 bits, so two large int sizes cannot wrap into an acceptable value.
// Passing also bounds each side by 2^28, so width * 4 still fits in an int.
bool sizeOk(int64_t w, int64_t h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

// Monochrome bitmaps also get 32 bits per pixel and differ only by the mono flag, so the pixel
// loops can use get and put for both kinds. Running out of memory for the pixels becomes a null
// handle instead of an exception.
HBITMAP newBitmap(int w, int h, bool mono)
{
    auto b = std::make_unique<HBITMAP__>();
    try {
        b->surface = Surface::create(w, h, 32, mono, false);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return registerObject(std::move(b));
}

// Reads the pixels of a device-independent bitmap described by a header, a colour table and bits.
struct DibReader {
    int width = 0;
    int height = 0; // rows
    bool topDown = false;
    int bpp = 0;
    // Bytes from one stored line to the next, padding included.
    size_t stride = 0;
    // Borrowed from the caller, not copied, so the data must outlive the reader.
    const BYTE* bits = nullptr;
    // Colours already converted to surface pixels; used only for depths up to 8 bits.
    std::vector<uint32_t> palette;
    // Red, green and blue field masks, in that order; shifts and widths are derived from them and
    // share the indexes. They stay zero for 24 bits and for palette depths.
    DWORD masks[3] = {0, 0, 0};
    int shifts[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};

    // Position of the lowest set bit, which is how far a field must move right: 0x03E0 gives 5. A
    // zero mask gives 0 rather than looping forever.
    static int lowBit(DWORD m)
    {
        int s = 0;
        while (m && !(m & 1)) {
            m >>= 1;
            ++s;
        }
        return s;
    }
    // Number of set bits, taken as the width of the field, which assumes that its bits are
    // contiguous: 0x03E0 gives 5.
    static int bitCount(DWORD m)
    {
        int n = 0;
        for (; m; m >>= 1)
            n += static_cast<int>(m & 1);
        return n;
    }

    // Fills the fields from the header and colour table, and returns false for a layout that is
    // not supported. The fields may be partly set by then, so the reader is usable only after
    // true.
    bool parse(HDC dc, const BITMAPINFO* bmi, UINT usage, const void* data)
    {
        if (!bmi)
            return false;
        const BITMAPINFOHEADER& h = bmi->bmiHeader;
        // INT32_MIN is refused because its negation does not fit in an int. Larger header versions
        // are accepted, as only the common leading fields are read.
        if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes > 1 || h.biHeight == INT32_MIN)
            return false;
        width = h.biWidth;
        height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        topDown = h.biHeight < 0;
        bpp = h.biBitCount;
        if (!sizeOk(width, height))
            return false;
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return false;
        // Masks and colour table are located by the header's own size, not by sizeof, so longer
        // headers are stepped over.
        const BYTE* after = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
        if (h.biCompression == BI_BITFIELDS) {
            if (bpp != 16 && bpp != 32)
                return false;
            // With BI_BITFIELDS three DWORD masks come first, and a colour table would start after
            // them.
            std::memcpy(masks, after, sizeof masks);
            after += sizeof masks;
        } else if (h.biCompression == BI_RGB) {
            if (bpp == 16) {
                // Plain 16-bit pixels hold five bits per channel, with red highest and the top bit
                // unused.
                masks[0] = 0x7C00;
                masks[1] = 0x03E0;
                masks[2] = 0x001F;
            } else if (bpp == 32) {
                masks[0] = 0xFF0000;
                masks[1] = 0xFF00;
                masks[2] = 0xFF;
            }
        } else {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            shifts[i] = lowBit(masks[i]);
            widths[i] = bitCount(masks[i]);
        }
        if (bpp <= 8) {
            // A count of 0 means a full table, 256 entries at 8 bits. Larger counts are cut to
            // what the depth can address.
            size_t n = h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp);
            n = std::min<size_t>(n, size_t(1) << bpp);
            // The table gets its full size even when fewer colours are given, so any index found
            // in the pixels is in range; entries not supplied stay 0.
            palette.assign(size_t(1) << bpp, 0);
            auto* pal = lookupAs<HPALETTE__>(dc ? dc->st.palette : nullptr, OBJ_PAL);
            for (size_t i = 0; i < n; ++i) {
                // Here the table holds 16-bit indexes into the DC's palette instead of colours.
                // Without a palette, or with an index past its end, the entry keeps 0.
                if (usage == DIB_PAL_COLORS) {
                    WORD idx;
                    std::memcpy(&idx, after + i * 2, 2);
                    if (pal && idx < pal->entries.size()) {
                        const PALETTEENTRY& e = pal->entries[idx];
                        palette[i] = toPixel(RGB(e.peRed, e.peGreen, e.peBlue));
                    }
                } else {
                    RGBQUAD q;
                    std::memcpy(&q, after + i * 4, 4);
                    palette[i] = toPixel(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
                }
            }
        }
        // Lines are padded to whole 32-bit units. For example, 5 pixels of 24 bits are 120 bits,
        // which take 4 units or 16 bytes.
        stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
        bits = static_cast<const BYTE*>(data);
        return bits != nullptr;
    }

    // Extracts channel c (0 red, 1 green, 2 blue) from a pixel value and scales it to 8 bits. A
    // channel without a mask reads as 0, which also keeps a zero width out of the loop below.
    uint32_t channel(DWORD v, int c) const
    {
        if (!masks[c])
            return 0;
        const DWORD raw = (v & masks[c]) >> shifts[c];
        const int w = widths[c];
        // Wider fields keep their top 8 bits, so a 10-bit 1023 gives 1023 >> 2 = 255.
        if (w >= 8)
            return raw >> (w - 8);
        // Repeat the bits until 8 are filled, so the largest field value gives 255.
        uint32_t out = 0;
        // For a 5-bit field the shifts are 3 and then -2: 31 gives 248 | 7 = 255, and 16 gives 128
        // | 4 = 132.
        for (int shift = 8 - w; shift > -w; shift -= w)
            out |= shift >= 0 ? raw << shift : raw >> -shift;
        return out;
    }

    // Pixel at x of the scan line stored at index scan (as stored, bottom-up or not).
    uint32_t scanPixel(size_t scan, int x) const
    {
        const BYTE* row = bits + scan * stride;
        switch (bpp) {
        // The leftmost pixel sits in the highest bit of its byte.
        case 1: return palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        // Even columns are in the high half of the byte, odd ones in the low half.
        case 4: return palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
        case 8: return palette[row[x]];
        case 16: {
            const DWORD v = row[x * 2] | (row[x * 2 + 1] << 8);
            return (channel(v, 0) << 16) | (channel(v, 1) << 8) | channel(v, 2);
        }
        // Bytes are stored blue, green, red, and are assembled into 0xRRGGBB.
        case 24: return row[x * 3] | (row[x * 3 + 1] << 8) | (static_cast<uint32_t>(row[x * 3 + 2]) << 16);
        default: {
            DWORD v;
            std::memcpy(&v, row + x * 4, 4);
            // The usual layout already matches a surface pixel, so it is returned whole, top byte
            // included. Other layouts are rebuilt with a zero top byte.
            if (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)
                return v;
            return (channel(v, 0) << 16) | (channel(v, 1) << 8) | channel(v, 2);
        }
        }
    }
    // Scan index of a row counted from the top of the picture.
    size_t scanOfRow(int row) const { return topDown ? static_cast<size_t>(row) : static_cast<size_t>(height - 1 - row); }
};

HBITMAP__* bitmapOf(HBITMAP h) { return lookupAs<HBITMAP__>(h, OBJ_BITMAP); }

// Collects the colours needed when one side is monochrome. A monochrome source takes the
// destination DC's text colour for clear pixels and its background colour for set ones; for a
// colour source, the source DC's background colour is kept in that surface's own pixel form.
BlitSource sourceFor(HDC dst, HDC src, const Surface* s)
{
    BlitSource b;
    b.surface = s;
    const Surface* d = dst->surface();
    // A destination DC may have no surface to convert the colour for; the plain conversion is used
    // then.
    b.monoFg = d ? d->devicePixel(dst->st.textColor) : toPixel(plainColor(dst->st.textColor));
    b.monoBg = d ? d->devicePixel(dst->st.bkColor) : toPixel(plainColor(dst->st.bkColor));
    b.colorBkey = s ? s->devicePixel(src->st.bkColor) : 0;
    return b;
}

// Signed device rectangle of a logical one (keeps mirroring by the mapping).
void signedDeviceRect(HDC dc, int x, int y, int w, int h, int64_t& dx, int64_t& dy, int64_t& dw, int64_t& dh)
{
    // Both corners are mapped and then subtracted, so an axis flipped by the mapping gives a
    // negative width or height. The far corner is added up in double, where x + w cannot overflow.
    const Xform xf = xformOf(dc);
    const DPoint a = devicePoint(xf, x, y);
    const DPoint b = devicePoint(xf, double(x) + w, double(y) + h);
    dx = static_cast<int64_t>(a.x);
    dy = static_cast<int64_t>(a.y);
    dw = static_cast<int64_t>(b.x - a.x);
    dh = static_cast<int64_t>(b.y - a.y);
}

// Largest blit handled at once; larger ones are clipped to the surface first.
bool fitsInt(int64_t v) { return v > -(int64_t(1) << 28) && v < (int64_t(1) << 28); }

// Destination and source rectangles of a blit between two DCs in device pixels, the source one
// measured on the source surface.
struct BlitRects {
    int64_t dx, dy, dw, dh, sx, sy, sw, sh;

    // Both rectangles upright, and the destination small enough for int pixel loops.
    bool drawable() const
    {
        // The source position is not range-checked here; TransparentBlt computes it in 64 bits and
        // skips what lies outside, and AlphaBlend requires the rectangle to lie inside the
        // surface.
        return dw > 0 && dh > 0 && sw > 0 && sh > 0 && fitsInt(dx) && fitsInt(dy) && fitsInt(dw) && fitsInt(dh);
    }
};

BlitRects blitRects(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight)
{
    BlitRects r{};
    signedDeviceRect(dst, x, y, width, height, r.dx, r.dy, r.dw, r.dh);
    signedDeviceRect(src, xSrc, ySrc, srcWidth, srcHeight, r.sx, r.sy, r.sw, r.sh);
    // Only the source gets its DC origin here. The destination origin is added later, by the code
    // that draws on a surface, because the printer path passes the position to pdfImage without
    // it.
    r.sx += src->origin.x;
    r.sy += src->origin.y;
    return r;
}

// The surface belongs to the source DC, so this is valid only while that DC keeps its surface.
struct SourcedBlit {
    const Surface* source;
    BlitRects rects;
};

// A blit between valid DCs, of positive sizes, from a DC with a surface, with drawable rectangles; none otherwise.
std::optional<SourcedBlit> sourcedBlit(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                                       int srcWidth, int srcHeight)
{
    // The handles are checked before their fields are read. Zero or negative sizes are refused
    // here, unlike in StretchBlt, which passes signed rectangles on.
    if (!validDC(dst) || !validDC(src) || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return std::nullopt;
    const Surface* s = src->surface();
    if (!s)
        return std::nullopt;
    const BlitRects rects = blitRects(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight);
    if (!rects.drawable())
        return std::nullopt;
    return SourcedBlit{s, rects};
}

// Common end of StretchBlt and StretchDIBits, taking rectangles in device pixels. It sends a plain
// copy to the PDF output, averages a halftone stretch, or leaves the raster operation to blit. src
// may be null when the pixels come from a DIB.
void blitDevice(HDC dst, int64_t dx, int64_t dy, int64_t dw, int64_t dh, HDC src, const Surface* s, int64_t sx, int64_t sy,
                int64_t sw, int64_t sh, DWORD rop)
{
    // Everything below narrows these values to int, so oversized ones are dropped first.
    if (!fitsInt(dx) || !fitsInt(dy) || !fitsInt(dw) || !fitsInt(dh) || !fitsInt(sx) || !fitsInt(sy) || !fitsInt(sw) ||
        !fitsInt(sh))
        return;
    if (dst->kind == DCKind::Printer) {
        // Bits 16 to 23 of rop are the operation's truth table, and 0xCC is a plain source copy.
        // Other operations draw nothing on a printer, as there are no destination pixels to
        // combine with.
        if (isPrinter(dst) && s && ((rop >> 16) & 0xFF) == 0xCC)
            pdfImage(dst, *s, static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw), static_cast<int>(sh),
                     static_cast<double>(dx), static_cast<double>(dy), static_cast<double>(dw), static_cast<double>(dh));
        return;
    }
    const Target t = makeTarget(dst);
    if (t.empty())
        return;
    Paint paint;
    // The high half of the operation byte gives the results where the pattern bit is 1, the low
    // half where it is 0; equal halves mean the brush has no effect. For 0xCC, C equals C, so no
    // brush is needed; for 0xF0, F differs from 0, so it is.
    const bool usesPattern = ((rop >> 20) & 0x0F) != ((rop >> 16) & 0x0F);
    const bool havePattern = usesPattern && makePaint(dst, dst->st.brush, t.surface, false, paint);
    // An operation that needs the brush draws nothing when the brush yields no paint.
    if (usesPattern && !havePattern)
        return;
    // Halftone stretching averages colour pictures instead of dropping pixels.
    if (s && dst->st.stretchMode == HALFTONE && ((rop >> 16) & 0xFF) == 0xCC && !s->mono && !t.surface->mono &&
        dw > 0 && dh > 0 && sw > 0 && sh > 0 && (dw != sw || dh != sh)) {
        blitAveraged(t, static_cast<int>(dx + dst->origin.x), static_cast<int>(dy + dst->origin.y), static_cast<int>(dw),
                     static_cast<int>(dh), *s, static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw),
                     static_cast<int>(sh));
        return;
    }
    // A DIB has no source DC, so the destination DC stands in and its background colour is the one
    // used for matching.
    const BlitSource bs = sourceFor(dst, src ? src : dst, s);
    blit(t, static_cast<int>(dx + dst->origin.x), static_cast<int>(dy + dst->origin.y), static_cast<int>(dw),
         static_cast<int>(dh), s ? &bs : nullptr, static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw),
         static_cast<int>(sh), static_cast<BYTE>((rop >> 16) & 0xFF), havePattern ? &paint : nullptr);
}

// A 32-bit picture of a DIB's rows [top, top + rows) (top-down).
std::unique_ptr<Surface> dibToSurface(const DibReader& dib)
{
    // The surface is top-down whatever the DIB's order, because scanOfRow translates the row. Rows
    // can be written as 32-bit words since the surface is created with that depth.
    auto s = Surface::create(dib.width, dib.height, 32, false, false);
    for (int y = 0; y < dib.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(s->row(y));
        const size_t scan = dib.scanOfRow(y);
        for (int x = 0; x < dib.width; ++x)
            row[x] = dib.scanPixel(scan, x);
    }
    return s;
}

} // namespace

} // namespace gdi

using namespace gdi;

// A depth of 1 gives a monochrome bitmap, and other depths are kept as 32-bit colour. Initial bits
// are handed to SetBitmapBits, top row first.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // An empty size yields a 1 by 1 monochrome bitmap rather than a failure; this comes before
    // sizeOk, which would refuse it.
    if (width == 0 || height == 0)
        return newBitmap(1, 1, true);
    if (planes != 1 || !sizeOk(width, height))
        return nullptr;
    const bool mono = bitsPerPixel == 1;
    HBITMAP h = newBitmap(width, height, mono);
    if (bits) {
        const int bpp = mono ? 1 : static_cast<int>(bitsPerPixel);
        // Rows of this format are padded to 16 bits, not 32 as in a DIB: 17 monochrome pixels take
        // (17 + 15) / 16 * 2 = 4 bytes.
        const LONG rowBytes = ((width * bpp + 15) / 16) * 2;
        SetBitmapBits(h, static_cast<DWORD>(rowBytes * height), bits);
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm)
        return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!validDC(dc))
        return nullptr;
    if (width == 0 || height == 0)
        return newBitmap(1, 1, true);
    if (!sizeOk(width, height))
        return nullptr;
    // A memory DC makes bitmaps like the one it holds (monochrome for a fresh one).
    const Surface* s = dc->kind == DCKind::Memory ? dc->surface() : nullptr;
    // For other kinds of DC, s is null and the bitmap is a colour one.
    return newBitmap(width, height, s && s->mono);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE, DWORD)
{
    // Cleared before the checks, so a failed call, or a one-bit section, leaves the caller with a
    // null pointer.
    if (bits)
        *bits = nullptr;
    if (!bmi)
        return nullptr;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    const int bpp = h.biBitCount;
    // Only depths of 1, 24 and 32 are supported for sections, and INT32_MIN has no int negation.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || (bpp != 24 && bpp != 32 && bpp != 1) || h.biHeight == INT32_MIN)
        return nullptr;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp == 32))
        return nullptr;
    const int w = h.biWidth;
    const int ht = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!sizeOk(w, ht))
        return nullptr;
    auto b = std::make_unique<HBITMAP__>();
    const bool bottomUp = h.biHeight > 0;
    try {
        // One-bit sections are kept as monochrome bitmaps; their bits are not exposed.
        b->surface = bpp == 1 ? Surface::create(w, ht, 32, true, false) : Surface::create(w, ht, bpp, false, bottomUp);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    b->dibSection = true;
    b->dibBpp = bpp;
    b->bottomUp = bottomUp;
    HBITMAP handle = registerObject(std::move(b));
    (void)dc;
    (void)usage;
    if (bits && bpp != 1) {
        // The first byte the caller sees is the bottom line of a bottom-up section and the top
        // line otherwise. The pointer leads into the surface itself, so writes through it change
        // the bitmap, and it is valid only as long as the bitmap.
        Surface& s = *bitmapOf(handle)->surface;
        *bits = bottomUp ? s.row(s.height - 1) : s.bits;
    }
    return handle;
}

// The header gives the size of the new bitmap, while bmi describes the layout of the initial bits.
// The bitmap is in colour unless dc is a memory DC holding a monochrome one.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage)
{
    if (!header || header->biHeight == INT32_MIN)
        return nullptr;
    const int w = header->biWidth;
    const int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (!sizeOk(w, h))
        return nullptr;
    const Surface* s = (dc && validDC(dc) && dc->kind == DCKind::Memory) ? dc->surface() : nullptr;
    HBITMAP bm = newBitmap(w, h, s && s->mono);
    // Without CBM_INIT the bits are ignored, even if given.
    if ((init & CBM_INIT) && bits && bmi)
        SetDIBits(dc, bm, 0, static_cast<UINT>(h), bits, bmi, usage);
    return bm;
}

// Copies up to lines scan lines, of which the first is number start of the picture, without
// scaling. Returns how many landed on the surface, or 0 for a bad handle or an unsupported layout.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage)
{
    HBITMAP__* b = bitmapOf(bitmap);
    DibReader dib;
    if (!b || !dib.parse(dc && validDC(dc) ? dc : nullptr, bmi, usage, bits))
        return 0;
    Surface& s = *b->surface;
    int done = 0;
    for (UINT k = 0; k < lines; ++k) {
        // Added in 64 bits so a large start cannot wrap around to a valid line.
        const int64_t scan = static_cast<int64_t>(start) + k;
        if (scan >= dib.height)
            break;
        // Scan lines are counted from the bottom of a bottom-up picture.
        const int row = dib.topDown ? static_cast<int>(scan) : dib.height - 1 - static_cast<int>(scan);
        // Lines below the bitmap's edge are passed over and not counted, but later lines of a
        // bottom-up picture may still hit it.
        if (row >= s.height)
            continue;
        for (int x = 0; x < std::min(dib.width, s.width); ++x) {
            // bits begins at line start, so reading uses k while the target row uses scan. For a
            // bottom-up picture of 10 rows and start 2, the first stored line goes to row 10 - 1 -
            // 2 = 7.
            const uint32_t p = dib.scanPixel(static_cast<size_t>(k), x);
            // A monochrome surface needs the colour reduced to one of its two values; a colour
            // surface stores the pixel as it is.
            s.put(x, row, s.mono ? s.devicePixel(toColor(p)) : p);
        }
        ++done;
    }
    return done;
}

// Works in three ways: null bits with a zero depth only describe the bitmap, null bits with a
// depth fill the header and colour table, and otherwise the lines are converted too. The first two
// return the bitmap's height, the last the number of lines written.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage)
{
    HBITMAP__* b = bitmapOf(bitmap);
    if (!b || !bmi || !validDC(dc))
        return 0;
    const Surface& s = *b->surface;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (!bits && h.biBitCount == 0) {
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(s.mono ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(s.width) * h.biBitCount + 31) / 32) * 4 * s.height);
        h.biClrUsed = 0;
        return s.height;
    }
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32)
        return 0;
    // The sign of biHeight is the caller's choice of row order, so it is read before the field is
    // overwritten.
    const bool topDown = h.biHeight < 0;
    h.biWidth = s.width;
    h.biHeight = topDown ? -s.height : s.height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    // The output has the bitmap's own width, whatever biWidth said, so the buffer must hold lines
    // * stride bytes. At 24 bits a width of 10 needs 32 bytes per line.
    const size_t stride = ((static_cast<size_t>(s.width) * bpp + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(stride * s.height);
    if (bpp <= 8) {
        // Monochrome gets black and white; 8 bits a 3-3-2 colour cube.
        const int n = 1 << bpp;
        // The table is written straight after the header, so the caller must leave room there for
        // 2 or 256 entries of 4 bytes.
        for (int i = 0; i < n; ++i) {
            RGBQUAD q{};
            if (bpp == 1) {
                q.rgbRed = q.rgbGreen = q.rgbBlue = static_cast<BYTE>(i ? 255 : 0);
            } else {
                // Spreads 0 to 7 over 0 to 255; blue has only two bits, giving 0, 85, 170 and 255.
                // Index 0xE0 is therefore pure red.
                q.rgbRed = static_cast<BYTE>(((i >> 5) & 7) * 255 / 7);
                q.rgbGreen = static_cast<BYTE>(((i >> 2) & 7) * 255 / 7);
                q.rgbBlue = static_cast<BYTE>((i & 3) * 255 / 3);
            }
            std::memcpy(reinterpret_cast<BYTE*>(bmi) + h.biSize + i * 4, &q, 4);
        }
        h.biClrUsed = 0;
    }
    if (!bits)
        return s.height;
    (void)usage;
    int done = 0;
    for (UINT k = 0; k < lines; ++k) {
        const int64_t scan = static_cast<int64_t>(start) + k;
        if (scan >= s.height)
            break;
        const int row = topDown ? static_cast<int>(scan) : s.height - 1 - static_cast<int>(scan);
        BYTE* out = static_cast<BYTE*>(bits) + k * stride;
        // Clears the padding and the one-bit pixels, which are only ever set with OR below.
        std::memset(out, 0, stride);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.get(x, row);
            switch (bpp) {
            case 1:
                // Anything but pure black becomes a set bit, which the table above shows as white.
                if (p & 0xFFFFFF)
                    out[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                break;
            case 8: {
                const int r = (p >> 16) & 0xFF;
                const int g = (p >> 8) & 0xFF;
                const int bl = p & 0xFF;
                // The inverse of the 3-3-2 table, rounded to the nearest step: red 200 gives (1400
                // + 127) / 255 = 5, which that table displays as 182.
                out[x] = static_cast<BYTE>(((r * 7 + 127) / 255) << 5 | ((g * 7 + 127) / 255) << 2 | ((bl * 3 + 127) / 255));
                break;
            }
            case 24:
                out[x * 3] = static_cast<BYTE>(p);
                out[x * 3 + 1] = static_cast<BYTE>(p >> 8);
                out[x * 3 + 2] = static_cast<BYTE>(p >> 16);
                break;
            default: std::memcpy(out + x * 4, &p, 4); break;
            }
        }
        ++done;
    }
    return done;
}

// Converts the whole DIB to a surface and then draws the requested part. A bottom-up source
// rectangle is turned into a top-down one: with height 100, ySrc 10 and srcHeight 20, the top row
// is 100 - 10 - 20 = 70. Returns the DIB's height once the layout is accepted, even if clipping
// leaves nothing to draw.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    DibReader dib;
    if (!validDC(dc) || !dib.parse(dc, bmi, usage, bits))
        return 0;
    const auto src = dibToSurface(dib);
    // The source rectangle of a bottom-up picture is measured from its bottom-left corner.
    const int64_t top = dib.topDown ? ySrc : int64_t{dib.height} - ySrc - srcHeight;
    int64_t dx, dy, dw, dh;
    // Only the destination is in logical units; the source rectangle already counts DIB pixels and
    // is passed on unchanged.
    signedDeviceRect(dc, xDest, yDest, destWidth, destHeight, dx, dy, dw, dh);
    blitDevice(dc, dx, dy, dw, dh, nullptr, src.get(), xSrc, top, srcWidth, srcHeight, rop);
    return dib.height;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT, UINT,
                      const void* bits, const BITMAPINFO* bmi, UINT usage)
{
    // Source and destination get the same size numbers, and SRCCOPY keeps the brush out of it.
    return StretchDIBits(dc, xDest, yDest, static_cast<int>(width), static_cast<int>(height), xSrc, ySrc,
                         static_cast<int>(width), static_cast<int>(height), bits, bmi, usage, SRCCOPY);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    HBITMAP__* b = bitmapOf(bitmap);
    if (!b || size <= 0 || !bits)
        return 0;
    const Surface& s = *b->surface;
    // Rows are padded to 16 bits: 20 monochrome pixels take 4 bytes. Colour rows of 4 bytes per
    // pixel need no padding. SetBitmapBits uses the same layout, so what is read here can be
    // written back.
    const LONG rowBytes = s.mono ? ((s.width + 15) / 16) * 2 : s.width * 4;
    LONG written = 0;
    auto* out = static_cast<BYTE*>(bits);
    // Only whole rows are copied: with 4-byte rows and a size of 10, two rows or 8 bytes are
    // written and returned.
    for (int y = 0; y < s.height && written + rowBytes <= size; ++y) {
        BYTE* row = out + written;
        std::memset(row, 0, static_cast<size_t>(rowBytes));
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.get(x, y);
            if (s.mono) {
                if (p & 0xFFFFFF)
                    row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            } else {
                std::memcpy(row + x * 4, &p, 4);
            }
        }
        written += rowBytes;
    }
    return written;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits)
{
    HBITMAP__* b = bitmapOf(bitmap);
    if (!b || !bits)
        return 0;
    Surface& s = *b->surface;
    const LONG rowBytes = s.mono ? ((s.width + 15) / 16) * 2 : s.width * 4;
    const auto* in = static_cast<const BYTE*>(bits);
    LONG read = 0;
    // Stops before a row that size does not fully cover, leaving the remaining rows of the bitmap
    // unchanged.
    for (int y = 0; y < s.height && static_cast<DWORD>(read + rowBytes) <= size; ++y) {
        const BYTE* row = in + read;
        for (int x = 0; x < s.width; ++x) {
            if (s.mono) {
                // A set bit is stored as white and a clear one as black, matching the nonzero test
                // in GetBitmapBits.
                s.put(x, y, ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFu : 0u);
            } else {
                uint32_t p;
                std::memcpy(&p, row + x * 4, 4);
                s.put(x, y, p);
            }
        }
        read += rowBytes;
    }
    return read;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size)
{
    // No dimension is stored, so a valid bitmap reports zero by zero.
    if (!bitmapOf(bitmap) || !size)
        return FALSE;
    *size = SIZE{0, 0};
    return TRUE;
}

// The drawing functions here write their pixels before returning, so there is nothing to flush.
BOOL GdiFlush() { return TRUE; }

// Gives direct access to the pixels without copying; the pointer belongs to the bitmap and ends
// with it. Surfaces of other depths, such as 24-bit sections, and those whose stride is not
// positive are refused, so row y can be found at bits + y * stride.
BOOL GdiGetBitmapBuffer(HBITMAP bitmap, GdiPixelBuffer* out)
{
    HBITMAP__* b = bitmapOf(bitmap);
    if (!b || !out || b->surface->bpp != 32 || b->surface->stride <= 0)
        return FALSE;
    out->bits = b->surface->bits;
    out->width = b->surface->width;
    out->height = b->surface->height;
    out->stride = static_cast<int>(b->surface->stride);
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    if (!validDC(dst))
        return FALSE;
    // Compares the results for source bit 1 with those for source bit 0; if they are equal, the
    // source has no effect. For 0xCC this is 0x33 against 0, so a source is needed; for 0xF0 it is
    // 0x30 against 0x30, and PatBlt does the work without looking at src.
    const bool usesSource = (((rop >> 18) & 0x33) != ((rop >> 16) & 0x33));
    if (!usesSource)
        return PatBlt(dst, x, y, width, height, rop);
    return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                DWORD rop)
{
    if (!validDC(dst))
        return FALSE;
    // Repeated from BitBlt because callers reach this function directly, and src may be null for
    // such operations.
    const bool usesSource = (((rop >> 18) & 0x33) != ((rop >> 16) & 0x33));
    if (!usesSource)
        return PatBlt(dst, x, y, width, height, rop);
    if (!validDC(src))
        return FALSE;
    const Surface* s = src->surface();
    if (!s)
        return FALSE;
    const auto [dx, dy, dw, dh, sx, sy, sw, sh] =
        blitRects(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight);
    // Signed sizes go through as they are, so a mirrored stretch is left to blit. The result is
    // TRUE even when nothing visible was drawn.
    blitDevice(dst, dx, dy, dw, dh, src, s, sx, sy, sw, sh, rop);
    return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent)
{
    const std::optional<SourcedBlit> blit = sourcedBlit(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight);
    if (!blit)
        return FALSE;
    const Surface* s = blit->source;
    const BlitRects& rects = blit->rects;
    // Plain copies, not a structured binding: the span lambda below captures them.
    const int64_t dx = rects.dx, dy = rects.dy, dw = rects.dw, dh = rects.dh;
    const int64_t sx = rects.sx, sy = rects.sy, sw = rects.sw, sh = rects.sh;
    if (dst->kind == DCKind::Printer) {
        // Vector output has no transparency key: draw the key-free pixels as an image with alpha.
        // Only the source inside its surface has pixels, so the image covers that part alone:
        // a huge source rectangle would not fit in memory.
        const int64_t x0 = std::max<int64_t>(sx, 0);
        const int64_t y0 = std::max<int64_t>(sy, 0);
        const int64_t x1 = std::min<int64_t>(sx + sw, s->width);
        const int64_t y1 = std::min<int64_t>(sy + sh, s->height);
        // No source pixel lies inside the surface, which counts as success with nothing to draw.
        if (x1 <= x0 || y1 <= y0)
            return TRUE;
        const int w = static_cast<int>(x1 - x0);
        const int h = static_cast<int>(y1 - y0);
        auto tmp = Surface::create(w, h, 32, false, false);
        const uint32_t key = s->devicePixel(transparent);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                const uint32_t v = s->get(static_cast<int>(x0) + xx, static_cast<int>(y0) + yy) & 0xFFFFFFu;
                // Pixels of the key colour become fully transparent and the rest fully opaque,
                // whatever top byte the source had.
                tmp->put(xx, yy, v == key ? 0u : (v | 0xFF000000u));
            }
        // Destination units per source pixel. They also move the clipped image to its place: with
        // sx = -10 and a scale of 2, x0 is 0 and the image starts 20 units to the right of dx.
        const double scaleX = static_cast<double>(dw) / static_cast<double>(sw);
        const double scaleY = static_cast<double>(dh) / static_cast<double>(sh);
        if (isPrinter(dst))
            pdfImage(dst, *tmp, -1, 0, w, h, static_cast<double>(dx) + static_cast<double>(x0 - sx) * scaleX,
                     static_cast<double>(dy) + static_cast<double>(y0 - sy) * scaleY, w * scaleX, h * scaleY);
        return TRUE;
    }
    const Target t = makeTarget(dst);
    if (t.empty())
        return TRUE;
    const BlitSource bs = sourceFor(dst, src, s);
    const uint32_t key = s->devicePixel(transparent);
    const int ox = static_cast<int>(dx) + dst->origin.x;
    const int oy = static_cast<int>(dy) + dst->origin.y;
    size_t hint = 0;
    for (int yy = std::max<int>(oy, t.box.top); yy < std::min<int64_t>(oy + dh, t.box.bottom); ++yy) {
        // Picks the source row by proportion: with sh 10 and dh 20, destination row 5 reads source
        // row 2. The product is taken in 64 bits because both factors may be large.
        const int64_t srow = sy + static_cast<int64_t>(yy - oy) * sh / dh;
        // Destination pixels whose source lies outside the surface are left as they are; the
        // column test below does the same.
        if (srow < 0 || srow >= s->height)
            continue;
        t.forSpan(
            yy, ox, static_cast<int>(ox + dw),
            [&](int a, int b) {
                for (int xx = a; xx < b; ++xx) {
                    const int64_t scol = sx + static_cast<int64_t>(xx - ox) * sw / dw;
                    if (scol < 0 || scol >= s->width)
                        continue;
                    // The top byte is masked off so that it cannot keep a pixel from matching the
                    // key. The comparison comes before any colour conversion, as the key is in the
                    // source surface's pixel form.
                    uint32_t v = s->get(static_cast<int>(scol), static_cast<int>(srow)) & 0xFFFFFFu;
                    if (v == key)
                        continue;
                    // A set bit takes the destination's background colour and a clear one its text
                    // colour.
                    if (s->mono && !t.surface->mono)
                        v = v ? bs.monoBg : bs.monoFg;
                    else if (!s->mono && t.surface->mono)
                        v = t.surface->devicePixel(toColor(v));
                    t.surface->put(xx, yy, v);
                }
            },
            &hint);
    }
    return TRUE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                BLENDFUNCTION blend)
{
    // AC_SRC_OVER is the only operation supported.
    if (blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    const std::optional<SourcedBlit> blit = sourcedBlit(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight);
    if (!blit)
        return FALSE;
    const Surface* s = blit->source;
    const BlitRects& rects = blit->rects;
    // Plain copies, not a structured binding: the blend lambda below captures them.
    const int64_t dx = rects.dx, dy = rects.dy, dw = rects.dw, dh = rects.dh;
    const int64_t sx = rects.sx, sy = rects.sy, sw = rects.sw, sh = rects.sh;
    // Unlike TransparentBlt, the whole source rectangle must lie on the surface. The loops below
    // rely on this and read without range tests.
    if (sx < 0 || sy < 0 || sx + sw > s->width || sy + sh > s->height)
        return FALSE;
    // The per-pixel flag is ignored for sources without an alpha byte; they blend with the
    // constant alpha alone.
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && s->bpp == 32 && !s->mono;
    const uint32_t sca = blend.SourceConstantAlpha;
    if (dst->kind == DCKind::Printer) {
        auto tmp = Surface::create(static_cast<int>(sw), static_cast<int>(sh), 32, false, false);
        for (int yy = 0; yy < sh; ++yy)
            for (int xx = 0; xx < sw; ++xx) {
                const uint32_t v = s->get(static_cast<int>(sx + xx), static_cast<int>(sy + yy));
                const uint32_t a = perPixel ? (v >> 24) : 255u;
                // Combines pixel alpha and constant alpha into the top byte, rounded: 128 and 128
                // give (16384 + 127) / 255 = 64. The colour bytes are passed on unscaled.
                tmp->put(xx, yy, (v & 0xFFFFFFu) | (((a * sca + 127) / 255) << 24));
            }
        if (isPrinter(dst))
            pdfImage(dst, *tmp, -1, 0, static_cast<int>(sw), static_cast<int>(sh), static_cast<double>(dx),
                     static_cast<double>(dy), static_cast<double>(dw), static_cast<double>(dh));
        return TRUE;
    }
    const Target t = makeTarget(dst);
    if (t.empty())
        return TRUE;
    const int ox = static_cast<int>(dx) + dst->origin.x;
    const int oy = static_cast<int>(dy) + dst->origin.y;
    size_t hint = 0;
    for (int yy = std::max<int>(oy, t.box.top); yy < std::min<int64_t>(oy + dh, t.box.bottom); ++yy) {
        // yy - oy is below dh, so the result stays below sy + sh and therefore on the surface.
        const int srow = static_cast<int>(sy + static_cast<int64_t>(yy - oy) * sh / dh);
        t.forSpan(
            yy, ox, static_cast<int>(ox + dw),
            [&](int a, int b) {
                for (int xx = a; xx < b; ++xx) {
                    const int scol = static_cast<int>(sx + static_cast<int64_t>(xx - ox) * sw / dw);
                    const uint32_t sv = s->get(scol, srow);
                    const uint32_t dv = t.surface->get(xx, yy);
                    uint32_t out = 0;
                    // Per-pixel sources are premultiplied by their alpha.
                    const uint32_t srcA = perPixel ? ((sv >> 24) * sca + 127) / 255 : sca;
                    // Handles blue, green and red in turn; the top byte of the result stays 0.
                    for (int c = 0; c < 24; c += 8) {
                        const uint32_t sc = (sv >> c) & 0xFF;
                        const uint32_t dc2 = (dv >> c) & 0xFF;
                        const uint32_t scaled = (sc * sca + 127) / 255;
                        // Source 200 with constant alpha 128 scales to 100; destination 100 keeps
                        // (100 * 127 + 127) / 255 = 50, giving 150. The cap stops a source that is
                        // brighter than its alpha allows from spilling into the next channel.
                        const uint32_t v = std::min<uint32_t>(255, scaled + (dc2 * (255 - srcA) + 127) / 255);
                        out |= v << c;
                    }
                    t.surface->put(xx, yy, t.surface->mono ? t.surface->devicePixel(toColor(out)) : out);
                }
            },
            &hint);
    }
    return TRUE;
}
