// Text output and measurement: TextOut, ExtTextOut, DrawText, extents and metrics.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace gdi {

namespace {

// Spacing and widths from callers are kept far inside int, so sums of them cannot overflow.
constexpr int64_t kMaxTextSpan = int64_t(1) << 28;

// Limits a value to 2^28 either way, so that a few such values added together still fit an int.
int clampSpan(int64_t v) { return static_cast<int>(std::clamp(v, -kMaxTextSpan, kMaxTextSpan)); }

// One entry per decoded character in each vector, all at the same index. Advances and width are in
// device pixels.
struct Layout {
    std::vector<unsigned> glyphs;
    std::vector<char32_t> chars;
    std::vector<int> advances;
    int width = 0;
};

// Callers hold fontMutex() while they use f. A dx array is in logical units and has one entry per
// decoded character, not per byte; it replaces both the font's advance and the extra character
// spacing.
Layout layoutText(HDC dc, FontInstance& f, const char* text, size_t len, const INT* dx)
{
    Layout l;
    l.chars = decodeText(text, len);
    // Only the size of the scale counts here; a mirrored x axis must not turn the advances
    // negative.
    const double sx = std::fabs(xformOf(dc).sx);
    const int64_t extra = std::llround(dc->st.charExtra * sx);
    int64_t width = 0;
    l.glyphs.reserve(l.chars.size());
    l.advances.reserve(l.chars.size());
    for (size_t i = 0; i < l.chars.size(); ++i) {
        const unsigned g = f.glyphIndex(l.chars[i]);
        const int adv = clampSpan(dx ? std::llround(dx[i] * sx) : f.advance(g) + extra);
        l.glyphs.push_back(g);
        l.advances.push_back(adv);
        // The sum runs in 64 bits and is clamped once at the end, because many clamped advances
        // can still exceed an int.
        width += adv;
    }
    l.width = clampSpan(width);
    return l;
}

// (fg * c + bg * (255 - c) + 127) / 255 for each colour byte: red and blue side by side in one
// word (each sum stays below 2^16), and x / 255 as (x + 1 + (x >> 8)) >> 8, exact below 65535.
inline uint32_t blendPixel(uint32_t fg, uint32_t bg, unsigned c)
{
    const unsigned inv = 255 - c;
    uint32_t rb = (fg & 0xFF00FFu) * c + (bg & 0xFF00FFu) * inv + 0x7F007Fu;
    uint32_t g = ((fg >> 8) & 0xFFu) * c + ((bg >> 8) & 0xFFu) * inv + 0x7Fu;
    rb = ((rb + 0x10001u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    g = (g + 1 + (g >> 8)) >> 8;
    return rb | (g << 8);
}

// One row piece of a glyph on a 32-bit surface.
void blendRun(uint32_t* p, const BYTE* cov, int n, uint32_t color, bool threshold)
{
    for (int i = 0; i < n; ++i) {
        const unsigned c = cov[i];
        if (c == 0)
            continue;
        // Without antialiasing a pixel is either set or left alone, with the cut at half coverage.
        if (threshold) {
            if (c >= 128)
                p[i] = color;
        } else {
            p[i] = c == 255 ? color : blendPixel(color, p[i], c);
        }
    }
}

void blendGlyph(const Target& t, const Glyph& g, int ox, int oy, uint32_t color, bool threshold)
{
    const Surface& s = *t.surface;
    size_t hint = 0;
    for (int y = 0; y < g.height; ++y) {
        const int sy = oy + y;
        const BYTE* cov = g.coverage.data() + static_cast<size_t>(y) * g.width;
        // forSpan calls back with the drawable pieces [a, b) of the row. Coverage starts at ox, so
        // a piece cut off at the left has to skip a - ox entries.
        t.forSpan(
            sy, ox, ox + g.width,
            [&](int a, int b) {
                if (s.bpp == 32) {
                    blendRun(reinterpret_cast<uint32_t*>(s.row(sy)) + a, cov + (a - ox), b - a, color, threshold);
                    return;
                }
                for (int x = a; x < b; ++x) {
                    const unsigned c = cov[x - ox];
                    if (c == 0)
                        continue;
                    // Full coverage, and thresholded coverage from 128 up, writes the plain
                    // colour. Thresholded coverage of 1 to 127 leaves the pixel as it is.
                    if (threshold || c == 255) {
                        if (!threshold || c >= 128)
                            s.put(x, sy, color);
                        continue;
                    }
                    const uint32_t d = s.get(x, sy);
                    uint32_t out = 0;
                    // The same formula as blendPixel, one byte at a time, so a glyph blends alike
                    // on both paths.
                    for (int k = 0; k < 24; k += 8) {
                        const unsigned fc = (color >> k) & 0xFF;
                        const unsigned dc2 = (d >> k) & 0xFF;
                        out |= ((fc * c + dc2 * (255 - c) + 127) / 255) << k;
                    }
                    s.put(x, sy, out);
                }
            },
            &hint);
    }
}

void drawRun(HDC dc, const GlyphRun& run)
{
    // The PDF path gets the run as it is; the DC origin is added only on the pixel path below.
    if (dc->kind == DCKind::Printer) {
        if (isPrinter(dc))
            pdfGlyphs(dc, run);
        return;
    }
    const Target t = makeTarget(dc);
    if (t.empty())
        return;
    const uint32_t color = t.surface->devicePixel(run.color);
    const int ox = dc->origin.x;
    const int oy = dc->origin.y;
    FontInstance& f = *run.font;
    Paint paint;
    paint.color = color;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        const DPoint& o = run.origins[i];
        // Such positions would not fit an int once converted below, and converting an out-of-range
        // double is undefined.
        if (std::fabs(o.x) > 1e9 || std::fabs(o.y) > 1e9)
            continue;
        // These symbols are filled as polygons instead of glyph bitmaps. Run origins lie on the
        // baseline, so the ascent is subtracted to get the top of the text cell.
        if (f.face.marlett) {
            for (Polys shape : marlettShape(run.chars[i], o.x + ox, o.y - f.ascent + oy, f.emPx))
                fillPolygons(t, shape, ALTERNATE, paint, R2_COPYPEN);
            continue;
        }
        // Glyphs far outside the drawable area are not rendered at all (large text zoomed in).
        const double reach = 2 * f.emPx * std::max(1.0, f.xScale);
        // The margin is two em sizes, more for widened fonts: with emPx 20 and xScale 1, a glyph
        // is skipped once its origin is over 40 pixels outside the box.
        if (o.x + ox + reach < t.box.left || o.x + ox - reach > t.box.right || o.y + oy + reach < t.box.top ||
            o.y + oy - reach > t.box.bottom)
            continue;
        const Glyph& g = f.glyph(run.glyphs[i]);
        if (g.width == 0)
            continue;
        // floor(x + 0.5) rounds halves in the same direction on both sides of zero (-0.5 to 0, 0.5
        // to 1), so glyph spacing does not change where coordinates turn negative.
        const int gx = static_cast<int>(std::floor(o.x + 0.5)) + g.left + ox;
        const int gy = static_cast<int>(std::floor(o.y + 0.5)) - g.top + oy;
        blendGlyph(t, g, gx, gy, color, f.mono || t.surface->mono);
    }
    if (!run.decorations.empty()) {
        // The run is const and its outlines lack the DC origin, so a copy is shifted.
        Polys shifted = run.decorations;
        for (auto& poly : shifted)
            for (DPoint& p : poly) {
                p.x += ox;
                p.y += oy;
            }
        fillPolygons(t, shifted, WINDING, paint, R2_COPYPEN);
    }
}

// The four corners of a strip along the text direction. offset is measured from the baseline along
// down: offset -12 with thickness 15 reaches from 12 above the baseline to 3 below it.
std::vector<DPoint> bar(DPoint from, DPoint dir, DPoint down, double length, double offset, double thickness)
{
    auto at = [&](double along, double across) {
        return DPoint{from.x + dir.x * along + down.x * across, from.y + dir.y * along + down.y * across};
    };
    return {at(0, offset), at(length, offset), at(length, offset + thickness), at(0, offset + thickness)};
}

// Draws a line of text at a logical point with the DC's alignment; answers its device width.
int textOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, size_t len, const INT* dx)
{
    // Held to the end, since f and the run's font pointer are used until the glyphs are drawn.
    std::lock_guard lock(fontMutex());
    FontInstance& f = fontFor(dc);
    Layout l = layoutText(dc, f, text, len, dx);
    const Xform xf = xformOf(dc);
    const UINT align = dc->st.textAlign;
    // With TA_UPDATECP the text starts at the DC's current position, and x and y are ignored.
    const POINT ref = (align & TA_UPDATECP) ? dc->st.pos : POINT{x, y};
    const DPoint r = devicePoint(xf, ref.x, ref.y);
    // Escapement is in tenths of a degree, counterclockwise. 900 gives a = pi/2, so dir is (0,
    // -1), up the screen because device y grows downwards, and down is (1, 0).
    const double a = f.escapement * std::numbers::pi / 1800.0;
    const DPoint dir{std::cos(a), -std::sin(a)};
    const DPoint down{std::sin(a), std::cos(a)};
    double shift = 0;
    // TA_CENTER contains the TA_RIGHT bit, so it is compared whole and tested first. TA_BASELINE
    // and TA_BOTTOM below share a bit in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        shift = -l.width / 2.0;
    else if (align & TA_RIGHT)
        shift = -l.width;
    // Distance from the reference point to the baseline along down. Top alignment is the default
    // and puts the baseline one ascent below the point.
    double vshift = f.ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        vshift = 0;
    else if (align & TA_BOTTOM)
        vshift = -f.descent;
    const DPoint base{r.x + dir.x * shift + down.x * vshift, r.y + dir.y * shift + down.y * vshift};

    int saved = 0;
    if ((options & ETO_CLIPPED) && rect) {
        saved = SaveDC(dc);
        IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    }
    // The rectangle is filled whatever the background mode is, and before the text so that the
    // glyphs lie on top.
    if ((options & ETO_OPAQUE) && rect) {
        HBRUSH b = CreateSolidBrush(dc->st.bkColor);
        fillDeviceRect(dc, deviceRect(dc, rect->left, rect->top, rect->right, rect->bottom), b, R2_COPYPEN, true);
        DeleteObject(b);
    }
    if (dc->st.bkMode == OPAQUE && l.width > 0) {
        // fillDevice takes no brush or raster operation as arguments, so the DC's own are swapped
        // for the call. The old brush is back in place before the temporary one is deleted.
        HBRUSH old = dc->st.brush;
        HBRUSH b = CreateSolidBrush(dc->st.bkColor);
        dc->st.brush = b;
        const int saveRop = dc->st.rop2;
        dc->st.rop2 = R2_COPYPEN;
        fillDevice(dc, Polys{bar(base, dir, down, l.width, -f.ascent, f.ascent + f.descent)}, WINDING);
        dc->st.rop2 = saveRop;
        dc->st.brush = old;
        DeleteObject(b);
    }
    GlyphRun run;
    run.font = &f;
    // Glyphs and characters are moved out of l; its advances and width stay behind and are still
    // used below.
    run.glyphs = std::move(l.glyphs);
    run.chars = std::move(l.chars);
    run.color = plainColor(dc->st.textColor);
    run.origins.reserve(run.glyphs.size());
    double pen = 0;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        // Origins stay fractional along a slanted line; each glyph is rounded on its own when
        // drawn, so errors do not build up.
        run.origins.push_back(DPoint{base.x + dir.x * pen, base.y + dir.y * pen});
        pen += l.advances[i];
    }
    auto* font = dc->st.font;
    if (font && font->lf.lfUnderline && l.width > 0)
        run.decorations.push_back(bar(base, dir, down, l.width, std::round(f.underlinePos), f.underlineThickness));
    // The strike-out offset is negated because positive offsets lie below the baseline.
    if (font && font->lf.lfStrikeOut && l.width > 0)
        run.decorations.push_back(
            bar(base, dir, down, l.width, -std::round(f.strikePos), f.underlineThickness));
    drawRun(dc, run);
    if (saved)
        RestoreDC(dc, saved);
    // This comes after RestoreDC, which would otherwise bring the old position back.
    if (align & TA_UPDATECP) {
        const DPoint end{r.x + dir.x * l.width, r.y + dir.y * l.width};
        const DPoint le = xf.invert(end.x, end.y);
        dc->st.pos = POINT{clampInt(roundDev(le.x)), clampInt(roundDev(le.y))};
    }
    return l.width;
}

struct Extent {
    int width = 0; // device pixels
    int height = 0;
};

// The height depends on the font alone, so an empty string still has the height of a line.
Extent measure(HDC dc, const char* text, size_t len)
{
    std::lock_guard lock(fontMutex());
    FontInstance& f = fontFor(dc);
    const Layout l = layoutText(dc, f, text, len, nullptr);
    return Extent{l.width, f.ascent + f.descent};
}

int toLogicalX(HDC dc, double v) { return clampCoord(std::round(v / std::fabs(xformOf(dc).sx))); }
int toLogicalY(HDC dc, double v) { return clampCoord(std::round(v / std::fabs(xformOf(dc).sy))); }

// The result is held between 0 and 2^26, so negative spacing cannot move a tab position backwards.
int logicalWidth(HDC dc, const std::string& s)
{
    return std::clamp(toLogicalX(dc, measure(dc, s.data(), s.size()).width), 0, 1 << 26);
}

// Byte length of the UTF-8 character at an index that must lie inside s. C3 A9 gives 2; a sequence
// that is cut short or has a wrong following byte counts as 1, so a caller still moves forward.
size_t utf8Length(const std::string& s, size_t at)
{
    const auto b = static_cast<BYTE>(s[at]);
    size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (at + n > s.size())
        n = 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<BYTE>(s[at + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// Removes the last whole character.
void popChar(std::string& s)
{
    if (s.empty())
        return;
    size_t i = s.size() - 1;
    // Steps back over at most three continuation bytes to the lead byte.
    while (i > 0 && (static_cast<BYTE>(s[i]) & 0xC0) == 0x80 && s.size() - i < 4)
        --i;
    // If those bytes do not form exactly one character, only the last byte goes. A non-empty
    // string thus gets shorter on each call, which ends the ellipsis loop in DrawText.
    if (utf8Length(s, i) != s.size() - i)
        i = s.size() - 1;
    s.erase(i);
}

struct Line {
    std::string text;
    int mnemonic = -1; // byte offset of the underlined character
};

int tabbedWidth(HDC dc, const std::string& s, int tabCount, const INT* tabs, int origin, bool expand);

} // namespace

} // namespace gdi

using namespace gdi;

// A negative length draws nothing here; it does not mean a NUL-terminated string as it does in
// DrawText.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length)
{
    return ExtTextOut(dc, x, y, 0, nullptr, text, length < 0 ? 0u : static_cast<UINT>(length), nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    // Null text is accepted with length 0, so a caller can use ETO_OPAQUE just to fill a
    // rectangle.
    if (!validDC(dc) || (!text && length > 0))
        return FALSE;
    textOut(dc, x, y, options, rect, text ? text : "", text ? length : 0, dx);
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE out)
{
    if (!validDC(dc) || !out || length < 0 || (!text && length > 0))
        return FALSE;
    const Extent e = measure(dc, text ? text : "", static_cast<size_t>(length));
    *out = SIZE{toLogicalX(dc, e.width), toLogicalY(dc, e.height)};
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, LPSIZE out) { return GetTextExtentPoint32(dc, text, length, out); }

// fit and dx are optional. out gets the extent of the whole text, not of the part that fits.
BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE out)
{
    if (!validDC(dc) || !out || length < 0 || (!text && length > 0))
        return FALSE;
    std::lock_guard lock(fontMutex());
    FontInstance& f = fontFor(dc);
    const Layout l = layoutText(dc, f, text ? text : "", static_cast<size_t>(length), nullptr);
    int64_t sum = 0;
    int count = 0;
    for (size_t i = 0; i < l.advances.size(); ++i) {
        sum += l.advances[i];
        // The running sum is converted, not each advance, so rounding errors do not add up. With
        // advances of 10 at scale 1 and maxExtent 25 the sums are 10, 20 and 30, and fit becomes
        // 2. A negative maxExtent means no limit.
        const int logical = toLogicalX(dc, clampSpan(sum));
        if (dx)
            dx[i] = logical;
        if (maxExtent < 0 || logical <= maxExtent)
            count = static_cast<int>(i) + 1;
    }
    if (fit)
        *fit = count;
    *out = SIZE{toLogicalX(dc, l.width), toLogicalY(dc, f.ascent + f.descent)};
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC out)
{
    if (!validDC(dc) || !out)
        return FALSE;
    auto* font = dc->st.font;
    std::lock_guard lock(fontMutex());
    FontInstance& f = fontFor(dc);
    TEXTMETRIC tm{};
    tm.tmAscent = toLogicalY(dc, f.ascent);
    tm.tmDescent = toLogicalY(dc, f.descent);
    // Added up after conversion, so height equals ascent plus descent even when both were rounded.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = toLogicalY(dc, f.internalLeading);
    tm.tmExternalLeading = toLogicalY(dc, f.externalLeading);
    tm.tmAveCharWidth = toLogicalX(dc, f.aveCharWidth);
    tm.tmMaxCharWidth = toLogicalX(dc, f.maxCharWidth);
    tm.tmWeight = font && font->lf.lfWeight ? font->lf.lfWeight : FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = dc->dpiX;
    tm.tmDigitizedAspectY = dc->dpiY;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = static_cast<BYTE>(font && font->lf.lfItalic ? 1 : 0);
    tm.tmUnderlined = static_cast<BYTE>(font && font->lf.lfUnderline ? 1 : 0);
    tm.tmStruckOut = static_cast<BYTE>(font && font->lf.lfStrikeOut ? 1 : 0);
    // The low bit set means a variable pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>((f.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE | TMPF_VECTOR |
                                            (font ? (font->lf.lfPitchAndFamily & 0xF0) : FF_SWISS));
    tm.tmCharSet = f.face.marlett ? SYMBOL_CHARSET : ANSI_CHARSET;
    *out = tm;
    return TRUE;
}

// With a null buffer the answer is the size needed including the NUL; otherwise it is the number
// of characters copied without it. For "System" that is 7, or 3 ("Sys") with size 4.
int GetTextFace(HDC dc, int size, LPSTR out)
{
    if (!validDC(dc))
        return 0;
    auto* font = dc->st.font;
    const char* name = font ? font->lf.lfFaceName : "System";
    const int n = static_cast<int>(std::strlen(name));
    if (!out)
        return n + 1;
    if (size <= 0)
        return 0;
    const int copy = std::min(n, size - 1);
    std::memcpy(out, name, static_cast<size_t>(copy));
    out[copy] = '\0';
    return copy;
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths)
{
    // last < first is tested before the subtraction, which would wrap in unsigned arithmetic.
    if (!validDC(dc) || !widths || last < first || last - first > 0x10000)
        return FALSE;
    std::lock_guard lock(fontMutex());
    FontInstance& f = fontFor(dc);
    // Counted from first: a range ending at the largest code would wrap a loop on c <= last.
    for (UINT i = 0; i <= last - first; ++i) {
        const UINT c = first + i;
        // Codes below 0x100 are decoded like one byte of text, so they measure the same character
        // that text output would draw; larger codes are used as they are.
        widths[i] = toLogicalX(dc, f.advance(f.glyphIndex(c < 0x100 ? decodeText(reinterpret_cast<const char*>(&c), 1)[0] : c)));
    }
    return TRUE;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths) { return GetCharWidth32(dc, first, last, widths); }

namespace gdi {
namespace {

// Positions run in 64 bits: extreme origins, tab stops or long texts cannot overflow them.
int64_t nextTab(HDC dc, int64_t x, int tabCount, const INT* tabs, int origin)
{
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int64_t step = int64_t{tm.tmAveCharWidth} * 8;
    // A single positive stop repeats at that distance. Several stops are fixed positions, and past
    // the last one the default of eight average widths takes over.
    if (tabCount == 1 && tabs && tabs[0] > 0)
        step = tabs[0];
    if (tabCount > 1 && tabs) {
        for (int i = 0; i < tabCount; ++i) {
            const int64_t stop = origin + std::abs(int64_t{tabs[i]});
            if (stop > x)
                return stop;
        }
    }
    // Keeps the division below from dividing by zero, for instance when GetTextMetrics failed and
    // left zeros.
    if (step <= 0)
        step = 8;
    // For x at or right of origin this is the next multiple strictly beyond x. With step 40 and
    // origin 0, both 80 and 95 give 120.
    return origin + ((x - origin) / step + 1) * step;
}

// Adds up the pieces between tabs, jumping to the next stop after each one. With a step of 40,
// pieces of 7 and 7 give 7, then 40, then 47. Without expand, a tab is measured like any other
// character.
int tabbedWidth(HDC dc, const std::string& s, int tabCount, const INT* tabs, int origin, bool expand)
{
    int64_t x = origin;
    size_t start = 0;
    while (true) {
        const size_t tab = expand ? s.find('\t', start) : std::string::npos;
        const std::string part = s.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        x += logicalWidth(dc, part);
        if (tab == std::string::npos)
            break;
        x = nextTab(dc, x, tabCount, tabs, origin);
        start = tab + 1;
    }
    return clampInt(x - origin);
}

} // namespace
} // namespace gdi

DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int length, int tabCount, const INT* tabs)
{
    if (!validDC(dc) || length < 0 || (!text && length > 0))
        return 0;
    const std::string s(text ? text : "", static_cast<size_t>(length));
    const int w = tabbedWidth(dc, s, tabCount, tabs, 0, true);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Width in the low word and height in the high word, each cut to 16 bits.
    return MAKELONG(static_cast<WORD>(w), static_cast<WORD>(tm.tmHeight));
}

LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int length, int tabCount, const INT* tabs, int tabOrigin)
{
    if (!validDC(dc) || length < 0 || (!text && length > 0))
        return 0;
    const std::string s(text ? text : "", static_cast<size_t>(length));
    int64_t pos = x;
    size_t start = 0;
    while (true) {
        const size_t tab = s.find('\t', start);
        const std::string part = s.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        TextOut(dc, clampInt(pos), y, part.data(), static_cast<int>(part.size()));
        pos += logicalWidth(dc, part);
        if (tab == std::string::npos)
            break;
        // Stops are counted from tabOrigin, not from x, so several calls with different x can
        // share the same columns.
        pos = nextTab(dc, pos, tabCount, tabs, tabOrigin);
        start = tab + 1;
    }
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(pos - x), static_cast<WORD>(tm.tmHeight)));
}

int DrawText(HDC dc, LPCSTR text, int length, LPRECT outRect, UINT format)
{
    if (!validDC(dc) || !outRect || !text)
        return 0;
    // Works on a local rectangle; the caller's is written only for DT_CALCRECT.
    RECT box = layoutRect(*outRect);
    RECT* rect = &box;
    const std::string all = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    const bool prefix = !(format & DT_NOPREFIX);
    const bool expand = (format & DT_EXPANDTABS) != 0;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // In mapping modes where logical y grows upwards, the next line has a smaller y.
    const int ySign = xformOf(dc).sy < 0 ? -1 : 1;
    const int boxW = std::abs(rect->right - rect->left);
    const int boxH = std::abs(rect->bottom - rect->top);

    // Split into lines, resolving '&' prefixes.
    std::vector<Line> lines;
    Line cur;
    auto flush = [&] {
        lines.push_back(cur);
        cur = Line{};
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (!(format & DT_SINGLELINE) && (c == '\n' || c == '\r')) {
            // CR LF counts as one line break, and a lone CR or LF as one each.
            if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                ++i;
            flush();
            continue;
        }
        if ((format & DT_SINGLELINE) && (c == '\n' || c == '\r'))
            continue;
        // "&File" becomes "File" with mnemonic 0, and "&&" becomes a plain '&'. Only the first
        // mark in a line counts, and an '&' at the very end of the text stays as it is.
        if (prefix && c == '&' && i + 1 < all.size()) {
            ++i;
            if (all[i] != '&' && cur.mnemonic < 0)
                cur.mnemonic = static_cast<int>(cur.text.size());
        }
        cur.text += all[i];
    }
    // Adds the last line; empty text thus still gives one line and its height.
    flush();

    auto width = [&](const std::string& s) { return tabbedWidth(dc, s, 0, nullptr, 0, expand); };

    // Word wrapping.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        std::vector<Line> wrapped;
        for (const Line& line : lines) {
            size_t start = 0;
            // <= rather than <, so that an empty line runs once and stays a blank line.
            while (start <= line.text.size()) {
                size_t end = line.text.size();
                if (width(line.text.substr(start)) > boxW) {
                    size_t best = std::string::npos;
                    // Looks for the last space up to which the text fits. At 10 units per
                    // character in a box of 80, "one two three" breaks at offset 7 into "one two"
                    // and "three". If no space fits, the line breaks at the next one and the long
                    // word sticks out.
                    for (size_t k = start; k < line.text.size(); ++k)
                        if (line.text[k] == ' ' && width(line.text.substr(start, k - start)) <= boxW)
                            best = k;
                    if (best == std::string::npos) {
                        best = line.text.find(' ', start);
                        if (best == std::string::npos)
                            best = line.text.size();
                    }
                    end = best;
                }
                Line piece;
                piece.text = line.text.substr(start, end - start);
                // The offset is rebased to the piece that holds the character; the other pieces
                // keep -1.
                if (line.mnemonic >= static_cast<int>(start) && line.mnemonic < static_cast<int>(end))
                    piece.mnemonic = line.mnemonic - static_cast<int>(start);
                wrapped.push_back(piece);
                if (end >= line.text.size())
                    break;
                start = end + 1;
                while (start < line.text.size() && line.text[start] == ' ')
                    ++start;
            }
        }
        lines = wrapped;
    }

    // Ellipsis at the end of lines that are too wide.
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        for (Line& line : lines) {
            if (width(line.text) <= boxW)
                continue;
            std::string s = line.text;
            // Whole characters are removed, so no UTF-8 sequence is split. In a very narrow box
            // only the dots remain, even if they are too wide themselves.
            while (!s.empty() && width(s + "...") > boxW)
                popChar(s);
            // The marked character was cut off; its offset would now fall on the dots.
            if (line.mnemonic >= static_cast<int>(s.size()))
                line.mnemonic = -1;
            line.text = s + "...";
        }
    }

    int maxW = 0;
    for (const Line& line : lines)
        maxW = std::max(maxW, width(line.text));
    const int total = static_cast<int>(std::min<int64_t>(int64_t(lineH) * static_cast<int64_t>(lines.size()), 1 << 28));

    // Measures only: right and bottom are set from the lines after wrapping and shortening, and
    // nothing is drawn.
    if (format & DT_CALCRECT) {
        outRect->left = rect->left;
        outRect->top = rect->top;
        outRect->right = rect->left + maxW;
        outRect->bottom = rect->top + ySign * total;
        return total;
    }

    int y = rect->top;
    // Vertical placement applies to single-line text only. A box of 30 with a line height of 16
    // starts the text 7 below the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + ySign * ((boxH - lineH) / 2);
        else if (format & DT_BOTTOM)
            y = rect->top + ySign * (boxH - lineH);
    }
    const int savedDC = SaveDC(dc);
    // x and y are computed here for the top left corner; the caller's alignment would shift them,
    // or replace them with the current position. RestoreDC at the end undoes this and the
    // clipping.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    if (!(format & DT_NOCLIP))
        IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    for (const Line& line : lines) {
        const int w = width(line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxW - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->left + boxW - w;
        if (!(format & DT_PREFIXONLY)) {
            // x is passed as the tab origin too, so the stops fall where tabbedWidth measured them
            // from the start of the line.
            if (expand && line.text.find('\t') != std::string::npos)
                TabbedTextOut(dc, x, y, line.text.data(), static_cast<int>(line.text.size()), 0, nullptr, x);
            else
                TextOut(dc, x, y, line.text.data(), static_cast<int>(line.text.size()));
        }
        if (line.mnemonic >= 0 && !(format & DT_HIDEPREFIX) && line.mnemonic < static_cast<int>(line.text.size())) {
            const int before = width(line.text.substr(0, static_cast<size_t>(line.mnemonic)));
            // The whole character is measured, not just its first byte.
            const size_t n = utf8Length(line.text, static_cast<size_t>(line.mnemonic));
            const int cw = width(line.text.substr(static_cast<size_t>(line.mnemonic), n));
            const Xform xf = xformOf(dc);
            const DPoint p = devicePoint(xf, x + before, y);
            const DPoint q = devicePoint(xf, x + before + cw, y);
            int ascentDev = 0;
            {
                std::lock_guard lock(fontMutex());
                ascentDev = fontFor(dc).ascent;
            }
            // One device pixel high at any scale, just under the baseline: a line top of 100 and
            // an ascent of 12 put it in row 113.
            const int uy = static_cast<int>(p.y) + ascentDev + 1;
            HBRUSH b = CreateSolidBrush(dc->st.textColor);
            fillDeviceRect(dc, RECT{static_cast<LONG>(p.x), uy, static_cast<LONG>(q.x), uy + 1}, b, R2_COPYPEN, true);
            DeleteObject(b);
        }
        y += ySign * lineH;
    }
    RestoreDC(dc, savedDC);
    return total;
}
