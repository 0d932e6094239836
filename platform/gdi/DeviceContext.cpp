// Device contexts: creation, selected objects, attributes, saved states, mapping modes and clipping.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Printer.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Keeps the state of device contexts and turns it into what drawing code needs. xformOf maps
// logical to device coordinates, makeTarget supplies the surface with its clip, and makePaint
// turns a brush into pixels. The live DCState holds selected objects, attributes, mapping and the
// application clip, and SaveDC stacks copies of it, each with its own counts on the objects. The
// effective clip is cached: whatever changes the surface, origin, visible region or application
// clip must mark it dirty, and effectiveClip rebuilds it on the next request.
HDC__::HDC__() = default;
HDC__::~HDC__() = default;

// Memory contexts draw on the selected bitmap and window contexts on the caller's buffer. Printer
// and information contexts give null, as does a window context without pixels, so callers must
// test the result.
gdi::Surface* HDC__::surface()
{
    if (kind == gdi::DCKind::Memory) {
        // Selected objects stay alive while selected: no table lookup needed.
        auto* bm = st.bitmap;
        return bm ? bm->surface.get() : nullptr;
    }
    if (kind == gdi::DCKind::Window)
        return external.bits ? &external : nullptr;
    return nullptr;
}

namespace gdi {

namespace {

// One count is taken per selected object for each DCState that holds it, whether live or saved.
// Each call must be matched by releaseState on that state, or by handing its counts on as
// RestoreDC does.
void retainState(const DCState& s)
{
    retain(s.pen);
    retain(s.brush);
    retain(s.font);
    retain(s.bitmap);
    retain(s.palette);
}

void releaseState(const DCState& s)
{
    release(s.pen);
    release(s.brush);
    release(s.font);
    release(s.bitmap);
    release(s.palette);
}

HDC newDC(DCKind kind)
{
    auto* dc = new HDC__;
    dc->kind = kind;
    dc->st.pen = static_cast<HPEN>(stockObject(BLACK_PEN));
    dc->st.brush = static_cast<HBRUSH>(stockObject(WHITE_BRUSH));
    dc->st.font = static_cast<HFONT>(stockObject(SYSTEM_FONT));
    dc->st.palette = static_cast<HPALETTE>(stockObject(DEFAULT_PALETTE));
    if (kind == DCKind::Memory)
        dc->st.bitmap = defaultBitmap();
    // The initial objects are counted like any later selection, so SelectObject and DeleteDC can
    // release them without a special case.
    retainState(dc->st);
    registerDC(dc);
    return dc;
}

// Gives the logical units in one inch: with 25.4 mm to the inch, tenths of a millimetre make 254.
// Zero tells SetMapMode that the mode has no fixed physical scale.
void unitsPerInch(int mode, int& u)
{
    switch (mode) {
    case MM_LOMETRIC: u = 254; break;
    case MM_HIMETRIC: u = 2540; break;
    case MM_LOENGLISH: u = 100; break;
    case MM_HIENGLISH: u = 1000; break;
    case MM_TWIPS: u = 1440; break;
    default: u = 0; break;
    }
}

// In the isotropic mode both axes keep the same scale: the larger viewport extent shrinks.
void fixIsotropic(DCState& s)
{
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    // With a window of 100 by 100 and a viewport of 200 by 50, ax is 2 and ay is 0.5. The x extent
    // is cut to 100 * 0.5 = 50, so both axes then scale by 0.5.
    const double ax = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
    const double ay = std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
    // Extents stay at least 1 in size so that the mapping remains invertible.
    auto extent = [](double v, LONG sign) {
        // The value is limited before the cast so that it fits a LONG, and the old sign is put
        // back so that the axis keeps its direction.
        return static_cast<LONG>(std::clamp(std::round(v), 1.0, 2147483647.0)) * (sign < 0 ? -1 : 1);
    };
    if (ax > ay)
        s.viewportExt.cx = extent(std::fabs(static_cast<double>(s.windowExt.cx)) * ay, s.viewportExt.cx);
    else if (ay > ax)
        s.viewportExt.cy = extent(std::fabs(static_cast<double>(s.windowExt.cy)) * ax, s.viewportExt.cy);
}

// The whole device area of a DC, used when a clip operation starts from no clip.
Region deviceArea(HDC dc)
{
    // Device (0,0) lies at origin on the surface, so the surface itself begins at minus origin.
    // With origin (10,20), a 200 by 100 surface covers (-10,-20) to (190,80).
    if (Surface* s = dc->surface())
        return Region::fromRect(-dc->origin.x, -dc->origin.y, s->width - dc->origin.x, s->height - dc->origin.y);
    if (dc->printer)
        return Region::fromRect(0, 0, dc->printer->widthPx, dc->printer->heightPx);
    // With neither surface nor page there is no real limit. This box stands in for one, and its
    // width of 2^29 still fits an int.
    return Region::fromRect(-(1 << 28), -(1 << 28), 1 << 28, 1 << 28);
}

// Maps two opposite corners and sorts them, since a negative scale turns top into bottom. Regions
// built from the result therefore get ordered edges even in modes where y grows upwards.
RECT logicalToDeviceRect(HDC dc, int l, int t, int r, int b)
{
    const Xform x = xformOf(dc);
    const DPoint p0 = devicePoint(x, l, t);
    const DPoint p1 = devicePoint(x, r, b);
    RECT out{clampCoord(std::min(p0.x, p1.x)), clampCoord(std::min(p0.y, p1.y)),
             clampCoord(std::max(p0.x, p1.x)), clampCoord(std::max(p0.y, p1.y))};
    return out;
}

int clipResult(HDC dc)
{
    RECT box;
    // The result describes the effective clip, not just the application's own. A null region with
    // a non-empty box means a single rectangle.
    const Region* r = effectiveClip(dc, &box);
    if (box.left >= box.right || box.top >= box.bottom)
        return NULLREGION;
    return (r && !r->isRect()) ? COMPLEXREGION : SIMPLEREGION;
}

} // namespace

Xform xformOf(const HDC__* dc)
{
    const DCState& s = dc->st;
    Xform x;
    // Scale is viewport over window extent, with a zero window extent read as 1. In MM_LOENGLISH
    // at 96 dpi that is 96/100 and -96/100, so with both origins at zero logical (100,100) lands
    // on device (96,-96).
    x.sx = static_cast<double>(s.viewportExt.cx) / (s.windowExt.cx ? s.windowExt.cx : 1);
    x.sy = static_cast<double>(s.viewportExt.cy) / (s.windowExt.cy ? s.windowExt.cy : 1);
    // This offset makes the window origin land exactly on the viewport origin.
    x.tx = s.viewportOrg.x - s.windowOrg.x * x.sx;
    x.ty = s.viewportOrg.y - s.windowOrg.y * x.sy;
    return x;
}

// Nothing is computed here, so several changes in a row cost one rebuild at the next effectiveClip
// call.
void markClipDirty(HDC dc) { dc->clipDirty = true; }

// A printer context counts only while a page is open; between pages this is false.
bool isPrinter(HDC dc) { return dc->kind == DCKind::Printer && dc->printer && dc->printer->pageOpen(); }

// Returns a region only when the clip is not a plain rectangle. Null means that the box is the
// whole clip, not that clipping is off, so callers must check the box as well. The pointer refers
// to a cache inside the DC and goes stale at the next rebuild.
const Region* effectiveClip(HDC dc, RECT* box)
{
    if (dc->clipDirty) {
        dc->clipDirty = false;
        Region area = deviceArea(dc);
        // All three parts are in device coordinates, so they can be intersected directly, and the
        // order doesn't affect the outcome.
        if (dc->visible)
            area = Region::combine(area, *dc->visible, RGN_AND);
        if (dc->st.clip)
            area = Region::combine(area, *dc->st.clip, RGN_AND);
        dc->clipBox = area.bounds();
        dc->surfaceClipCache.reset();
        if (area.isRect() || area.empty()) {
            dc->clipCache.reset();
        } else {
            // The shifted copy is needed only when device and surface coordinates differ. It has
            // to be taken before area is moved from below.
            if (dc->origin.x != 0 || dc->origin.y != 0) {
                dc->surfaceClipCache = area;
                dc->surfaceClipCache->offset(dc->origin.x, dc->origin.y);
            }
            dc->clipCache = std::move(area);
        }
    }
    if (box)
        *box = dc->clipBox;
    return dc->clipCache ? &*dc->clipCache : nullptr;
}

Target makeTarget(HDC dc)
{
    Target t;
    Surface* s = dc->surface();
    if (!s)
        return t;
    RECT box;
    const Region* r = effectiveClip(dc, &box);
    // Device to surface pixels.
    t.surface = s;
    // With origin (10,20), a device box of (0,0,50,50) becomes (10,20,60,70) on the surface.
    t.box = RECT{box.left + dc->origin.x, box.top + dc->origin.y, box.right + dc->origin.x, box.bottom + dc->origin.y};
    // No shifted copy means a zero origin, where the device region already fits the surface.
    // Either way the target borrows a region owned by the DC, so it must not outlive the next clip
    // change.
    if (r)
        t.rgn = dc->surfaceClipCache ? &*dc->surfaceClipCache : r;
    return t;
}

HBRUSH resolveBrush(HBRUSH brush)
{
    // Brushes may be given as a system colour index + 1.
    const auto v = reinterpret_cast<uintptr_t>(brush);
    // Values 1 to 31 stand for colour indices 0 to 30. COLOR_WINDOW is 5, so it arrives as 6 and
    // is turned back into 5.
    if (v > 0 && v <= 31)
        return GetSysColorBrush(static_cast<int>(v) - 1);
    return lookupAs<HBRUSH__>(brush, OBJ_BRUSH) ? brush : nullptr;
}

// Resolves a brush against the DC's current colours and origin. False means that there is nothing
// to paint with: an unknown brush, a null brush or an empty pattern.
bool makePaint(HDC dc, HBRUSH brush, const Surface* surface, bool hatchTransparency, Paint& out)
{
    auto* b = lookupAs<HBRUSH__>(resolveBrush(brush), OBJ_BRUSH);
    if (!b || b->style == BS_NULL)
        return false;
    auto px = [&](COLORREF c) { return surface ? surface->devicePixel(c) : toPixel(plainColor(c)); };
    out = Paint{};
    // A pattern's origin matters only modulo its size; reduced, it keeps cell lookups from overflowing.
    const int64_t orgX = int64_t{dc->st.brushOrg.x} + dc->origin.x;
    const int64_t orgY = int64_t{dc->st.brushOrg.y} + dc->origin.y;
    auto placePattern = [&](int w, int h) {
        out.setPattern(w, h);
        // The second modulo handles negative origins, because % keeps the sign in C++. For -3 and
        // width 8, -3 % 8 is -3, adding 8 gives 5, and 5 % 8 stays 5.
        out.orgX = static_cast<int>((orgX % w + w) % w);
        out.orgY = static_cast<int>((orgY % h + h) % h);
    };
    // This comes before the style tests because the colour belongs to the DC, not the brush, and
    // follows SetDCBrushColor.
    if (b->dcBrush) {
        out.color = px(dc->st.dcBrushColor);
        return true;
    }
    if (b->style == BS_SOLID) {
        out.color = px(b->color);
        return true;
    }
    if (b->style == BS_HATCHED) {
        placePattern(8, 8);
        const uint32_t fg = px(b->color);
        const uint32_t bg = px(dc->st.bkColor);
        const bool transparent = hatchTransparency && dc->st.bkMode == TRANSPARENT;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = false;
                switch (b->hatch) {
                case HS_HORIZONTAL: on = y == 7; break;
                case HS_VERTICAL: on = x == 7; break;
                case HS_FDIAGONAL: on = x == y; break;
                case HS_BDIAGONAL: on = x + y == 7; break;
                case HS_CROSS: on = x == 7 || y == 7; break;
                default: on = x == y || x + y == 7; break;
                }
                out.cells[y * 8 + x] = on ? fg : bg;
                // Gaps between hatch lines are flagged only when the caller allows it and the
                // background mode is TRANSPARENT. The resize has an effect on the first cell only;
                // later passes find 64 entries already.
                if (transparent) {
                    out.transparent.resize(64, 0);
                    out.transparent[y * 8 + x] = !on;
                }
            }
        return true;
    }
    if (b->pattern.empty())
        return false;
    placePattern(b->patternWidth, b->patternHeight);
    const uint32_t fg = px(dc->st.textColor);
    const uint32_t bg = px(dc->st.bkColor);
    for (size_t i = 0; i < out.cells.size(); ++i) {
        // In a monochrome pattern, set entries take the background colour and clear ones the text
        // colour, both read now, so the same brush can look different on another DC.
        if (b->monoPattern)
            out.cells[i] = b->pattern[i] ? bg : fg;
        else
            out.cells[i] = surface ? (surface->mono ? surface->devicePixel(toColor(b->pattern[i])) : b->pattern[i])
                                   : b->pattern[i];
    }
    return true;
}

HPEN__* currentPen(HDC dc) { return dc->st.pen; }

COLORREF penColor(HDC dc, const HPEN__* pen)
{
    // A stock pen with this colour value carries no colour of its own and uses the one from
    // SetDCPenColor. The stock test keeps an ordinary pen with the same value out of this branch.
    if (pen && pen->color == 0xFF000000u && pen->stock)
        return dc->st.dcPenColor;
    return pen ? plainColor(pen->color) : 0;
}

// Shared by the origin setters; the member pointer picks the field. The old value is optional
// here, whereas readPoint insists on an output.
BOOL exchangePoint(HDC dc, POINT DCState::*field, POINT value, LPPOINT old)
{
    if (!validDC(dc))
        return FALSE;
    if (old)
        *old = dc->st.*field;
    dc->st.*field = value;
    return TRUE;
}

BOOL readPoint(HDC dc, POINT DCState::*field, LPPOINT out)
{
    if (!validDC(dc) || !out)
        return FALSE;
    *out = dc->st.*field;
    return TRUE;
}

} // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC ref)
{
    HDC dc = newDC(DCKind::Memory);
    // The reference DC supplies nothing but its resolution. A null or invalid one is ignored and
    // the new DC keeps its default values.
    if (ref && validDC(ref)) {
        dc->dpiX = ref->dpiX;
        dc->dpiY = ref->dpiY;
    }
    return dc;
}

// An information context never has a surface: makeTarget returns an empty target, while size
// queries fall back to the screen metrics.
HDC CreateScreenIC() { return newDC(DCKind::Info); }

HDC GdiCreateSurfaceDC(const GdiPixelBuffer& buffer, POINT origin, HRGN visible)
{
    HDC dc = newDC(DCKind::Window);
    GdiSetSurfaceDCTarget(dc, buffer, origin, visible);
    return dc;
}

BOOL GdiSetSurfaceDCTarget(HDC dc, const GdiPixelBuffer& buffer, POINT origin, HRGN visible)
{
    if (!validDC(dc) || dc->kind != DCKind::Window)
        return FALSE;
    // Clearing first means that a rejected buffer leaves the DC with no surface instead of the
    // previous one. The call still returns TRUE in that case.
    dc->external = Surface{};
    if (buffer.bits && buffer.width > 0 && buffer.height > 0 && buffer.stride >= buffer.width * 4) {
        // The DC refers to the caller's pixels, so they must stay valid for as long as they are
        // the target.
        dc->external.bits = buffer.bits;
        dc->external.width = buffer.width;
        dc->external.height = buffer.height;
        dc->external.stride = buffer.stride;
        dc->external.bpp = 32;
    }
    dc->origin = origin;
    if (auto* r = lookupAs<HRGN__>(visible, OBJ_REGION))
        dc->visible = r->region;
    else
        dc->visible.reset();
    markClipDirty(dc);
    return TRUE;
}

BOOL DeleteDC(HDC dc)
{
    if (!validDC(dc))
        return FALSE;
    if (dc->printer)
        dc->printer->abort();
    // The handle is withdrawn before its contents go. After that, each saved level and the live
    // state give back their own counts.
    unregisterDC(dc);
    for (const DCState& s : dc->saved)
        releaseState(s);
    releaseState(dc->st);
    delete dc;
    return TRUE;
}

int SaveDC(HDC dc)
{
    if (!validDC(dc))
        return 0;
    // The copy on the stack needs its own counts, so that an object deselected later is still held
    // for RestoreDC.
    retainState(dc->st);
    dc->saved.push_back(dc->st);
    // Levels start at 1, which leaves 0 free to signal failure.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    if (!validDC(dc))
        return FALSE;
    const int n = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest level. With three saved, -1 gives 3 and -3 gives
    // 1; positive values name a level directly, and 0 is refused.
    const int level = saved < 0 ? n + saved + 1 : saved;
    if (level < 1 || level > n)
        return FALSE;
    // Levels above the requested one are dropped for good, together with their counts.
    while (static_cast<int>(dc->saved.size()) > level) {
        releaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    // The live state gives up its counts, then the saved state moves in and brings its own.
    // Retaining again here would leak a count per object.
    releaseState(dc->st);
    dc->st = std::move(dc->saved.back());
    dc->saved.pop_back();
    // The restored state may have another clip or another bitmap.
    markClipDirty(dc);
    return TRUE;
}

BOOL GdiSetDCResolution(HDC dc, int dpiX, int dpiY)
{
    if (!validDC(dc) || dpiX < 1 || dpiY < 1 || dpiX > 9600 || dpiY > 9600)
        return FALSE;
    // Extents already set are not recalculated. A metric mapping mode keeps its old scale until
    // SetMapMode is called again.
    dc->dpiX = dpiX;
    dc->dpiY = dpiY;
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!validDC(dc))
        return 0;
    const bool printer = dc->kind == DCKind::Printer;
    // The screen size is the fallback, and it also serves window contexts. Printers report their
    // page and memory contexts their selected bitmap.
    int w = GetSystemMetrics(SM_CXSCREEN);
    int h = GetSystemMetrics(SM_CYSCREEN);
    if (printer) {
        w = dc->printer->widthPx;
        h = dc->printer->heightPx;
    } else if (Surface* s = dc->surface(); s && dc->kind == DCKind::Memory) {
        w = s->width;
        h = s->height;
    }
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Pixels over dots per inch gives inches, and 25.4 turns them into millimetres: 1920 pixels at
    // 96 dpi come to 508.
    case HORZSIZE: return static_cast<int>(std::lround(w * 25.4 / dc->dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(h * 25.4 / dc->dpiY));
    case HORZRES:
    case PHYSICALWIDTH:
    case DESKTOPHORZRES: return w;
    case VERTRES:
    case PHYSICALHEIGHT:
    case DESKTOPVERTRES: return h;
    case BITSPIXEL: {
        Surface* s = dc->surface();
        return (s && s->mono) ? 1 : 32;
    }
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of a 36 by 36 pixel: the square root of 2592 is about 50.9.
    case ASPECTXY: return 51;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    default: return 0;
    }
}

// Selects by the object's actual type and returns what was selected before. For regions the return
// value is the clip complexity cast to a handle, so it must not be selected back or deleted.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ h)
{
    if (!validDC(dc))
        return nullptr;
    Object* o = lookup(h);
    if (!o)
        return nullptr;
    DCState& s = dc->st;
    HGDIOBJ old = nullptr;
    switch (o->type) {
    case OBJ_PEN: old = s.pen; s.pen = static_cast<HPEN>(h); break;
    case OBJ_BRUSH: old = s.brush; s.brush = static_cast<HBRUSH>(h); break;
    case OBJ_FONT: old = s.font; s.font = static_cast<HFONT>(h); break;
    case OBJ_BITMAP: {
        if (dc->kind != DCKind::Memory)
            return nullptr;
        auto* bm = static_cast<HBITMAP__*>(o);
        // A bitmap can be selected into one memory DC at a time (the stock bitmap excepted).
        if (bm->selected > 0 && !bm->stock && h != s.bitmap)
            return nullptr;
        old = s.bitmap;
        s.bitmap = static_cast<HBITMAP>(h);
        // The new bitmap may differ in size, and the device area is part of the cached clip.
        markClipDirty(dc);
        break;
    }
    case OBJ_REGION: {
        const int r = SelectClipRgn(dc, static_cast<HRGN>(h));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    default: return nullptr;
    }
    // Reselecting the current object must leave its count alone, since the DC already holds one
    // for it.
    if (old == h)
        return old;
    ++o->selected; // retain(h), with the object already found
    release(old);
    return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    if (!validDC(dc))
        return nullptr;
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
    case OBJ_PAL: return dc->st.palette;
    default: return nullptr;
    }
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL)
{
    if (!validDC(dc) || !lookupAs<HPALETTE__>(pal, OBJ_PAL))
        return nullptr;
    HPALETTE old = dc->st.palette;
    if (old != pal) {
        retain(pal);
        release(old);
        dc->st.palette = pal;
    }
    return old;
}

// True colour surfaces need no palette work.
UINT RealizePalette(HDC dc) { return validDC(dc) ? 0 : GDI_ERROR; }

COLORREF GetNearestColor(HDC dc, COLORREF color)
{
    if (!validDC(dc))
        return CLR_INVALID;
    Surface* s = dc->surface();
    // Converting to a device pixel and back shows the colour that the surface can really hold,
    // which matters on monochrome bitmaps.
    return s ? toColor(s->devicePixel(color)) : plainColor(color);
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color)
{
    if (!validDC(dc))
        return CLR_INVALID;
    return std::exchange(dc->st.dcBrushColor, color);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color)
{
    if (!validDC(dc))
        return CLR_INVALID;
    return std::exchange(dc->st.dcPenColor, color);
}

// Generates a setter that returns the previous value and a matching getter. Values are stored
// unchecked, unlike in setMode. For the character spacing the failure value 0 is also an ordinary
// setting, so callers can't tell the two apart.
#define DC_SETTER(Name, Getter, Type, field, bad)                                                                   \
    Type Name(HDC dc, Type value)                                                                                   \
    {                                                                                                               \
        if (!validDC(dc))                                                                                           \
            return bad;                                                                                             \
        return std::exchange(dc->st.field, value);                                                                  \
    }                                                                                                               \
    Type Getter(HDC dc) { return validDC(dc) ? dc->st.field : bad; }

DC_SETTER(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
DC_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
DC_SETTER(SetTextAlign, GetTextAlign, UINT, textAlign, GDI_ERROR)
DC_SETTER(SetTextCharacterExtra, GetTextCharacterExtra, int, charExtra, 0)
#undef DC_SETTER

namespace {

// Stores an accepted mode and returns the old one; 0 for a bad DC or mode.
int setMode(HDC dc, int DCState::*field, int mode, bool accepted)
{
    if (!validDC(dc) || !accepted)
        return 0;
    // The accepted modes all start at 1, so a stored mode can't be confused with the 0 that
    // reports failure.
    return std::exchange(dc->st.*field, mode);
}

int getMode(HDC dc, int DCState::*field) { return validDC(dc) ? dc->st.*field : 0; }

} // namespace

int SetBkMode(HDC dc, int mode) { return setMode(dc, &DCState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE); }
int GetBkMode(HDC dc) { return getMode(dc, &DCState::bkMode); }

int SetROP2(HDC dc, int rop2) { return setMode(dc, &DCState::rop2, rop2, rop2 >= R2_BLACK && rop2 <= R2_WHITE); }
int GetROP2(HDC dc) { return getMode(dc, &DCState::rop2); }

int SetPolyFillMode(HDC dc, int mode)
{
    return setMode(dc, &DCState::polyFillMode, mode, mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC dc) { return getMode(dc, &DCState::polyFillMode); }

int SetStretchBltMode(HDC dc, int mode)
{
    return setMode(dc, &DCState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE);
}
int GetStretchBltMode(HDC dc) { return getMode(dc, &DCState::stretchMode); }

int SetArcDirection(HDC dc, int dir)
{
    return setMode(dc, &DCState::arcDirection, dir, dir == AD_COUNTERCLOCKWISE || dir == AD_CLOCKWISE);
}
int GetArcDirection(HDC dc) { return getMode(dc, &DCState::arcDirection); }

// The origin is in device units: makePaint adds the DC origin to it without applying the mapping.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return exchangePoint(dc, &DCState::brushOrg, POINT{x, y}, old);
}

BOOL GetBrushOrgEx(HDC dc, LPPOINT out) { return readPoint(dc, &DCState::brushOrg, out); }

int SetMapMode(HDC dc, int mode)
{
    if (!validDC(dc) || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DCState& s = dc->st;
    const int old = s.mapMode;
    s.mapMode = mode;
    int u = 0;
    unitsPerInch(mode, u);
    if (mode == MM_TEXT) {
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
    } else if (u > 0) {
        // One inch of logical units spans one inch of pixels. MM_TWIPS at 96 dpi puts 1440 units
        // on 96 pixels, or 15 per pixel. The negative y extent makes y grow upwards.
        s.windowExt = SIZE{u, u};
        s.viewportExt = SIZE{dc->dpiX, -dc->dpiY};
    } else {
        // The two scalable modes start from the extents already in place. MM_ANISOTROPIC keeps
        // them as they are, because fixIsotropic returns at once for it.
        fixIsotropic(s);
    }
    return old;
}
int GetMapMode(HDC dc) { return validDC(dc) ? dc->st.mapMode : 0; }

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return exchangePoint(dc, &DCState::windowOrg, POINT{x, y}, old);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT out) { return readPoint(dc, &DCState::windowOrg, out); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return exchangePoint(dc, &DCState::viewportOrg, POINT{x, y}, old);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT out) { return readPoint(dc, &DCState::viewportOrg, out); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old)
{
    if (!validDC(dc))
        return FALSE;
    // The sum is formed in 64 bits, where two 32-bit values can't overflow, and only then
    // narrowed.
    return SetWindowOrgEx(dc, clampInt(int64_t{dc->st.windowOrg.x} + dx),
                          clampInt(int64_t{dc->st.windowOrg.y} + dy), old);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old)
{
    if (!validDC(dc))
        return FALSE;
    return SetViewportOrgEx(dc, clampInt(int64_t{dc->st.viewportOrg.x} + dx),
                            clampInt(int64_t{dc->st.viewportOrg.y} + dy), old);
}

namespace {

// Extents only change in the two scalable mapping modes; a zero extent is refused.
BOOL setExtent(HDC dc, SIZE& extent, int x, int y, LPSIZE old)
{
    // The old extent is reported even when the change below is ignored or refused.
    if (old)
        *old = extent;
    // Fixed modes report success without changing anything, so TRUE is no proof that the extent
    // was stored.
    if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    extent = SIZE{x, y};
    // In isotropic mode either setter may shrink the viewport. With a window of 100 by 100, asking
    // for a viewport of 300 by 200 stores 200 by 200. A window extent set later adjusts that
    // reduced viewport, not the one first asked for, so the window should be set first.
    fixIsotropic(dc->st);
    return TRUE;
}

} // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old)
{
    if (!validDC(dc))
        return FALSE;
    return setExtent(dc, dc->st.windowExt, x, y, old);
}
BOOL GetWindowExtEx(HDC dc, LPSIZE out)
{
    if (!validDC(dc) || !out)
        return FALSE;
    *out = dc->st.windowExt;
    return TRUE;
}
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old)
{
    if (!validDC(dc))
        return FALSE;
    return setExtent(dc, dc->st.viewportExt, x, y, old);
}
BOOL GetViewportExtEx(HDC dc, LPSIZE out)
{
    if (!validDC(dc) || !out)
        return FALSE;
    *out = dc->st.viewportExt;
    return TRUE;
}
namespace {

// An extent times num / denom, in 64 bits so that neither the product nor the quotient overflows.
int scaledExtent(LONG extent, int num, int denom) { return clampInt(int64_t{extent} * num / denom); }

} // namespace

BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old)
{
    if (!validDC(dc) || xDenom == 0 || yDenom == 0)
        return FALSE;
    const SIZE e = dc->st.windowExt;
    // Integer division drops the fraction, so scaling an extent of 1 by 1/2 gives 0, which
    // setExtent refuses in the scalable modes.
    return SetWindowExtEx(dc, scaledExtent(e.cx, xNum, xDenom), scaledExtent(e.cy, yNum, yDenom), old);
}
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old)
{
    if (!validDC(dc) || xDenom == 0 || yDenom == 0)
        return FALSE;
    const SIZE e = dc->st.viewportExt;
    return SetViewportExtEx(dc, scaledExtent(e.cx, xNum, xDenom), scaledExtent(e.cy, yNum, yDenom), old);
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    if (!validDC(dc) || (!points && count > 0))
        return FALSE;
    const Xform x = xformOf(dc);
    for (int i = 0; i < count; ++i) {
        // Results are relative to the DC's own device origin; the offset to the surface is added
        // later, in makeTarget.
        const DPoint d = x.apply(points[i].x, points[i].y);
        points[i] = POINT{clampInt(roundDev(d.x)), clampInt(roundDev(d.y))};
    }
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    if (!validDC(dc) || (!points && count > 0))
        return FALSE;
    const Xform x = xformOf(dc);
    for (int i = 0; i < count; ++i) {
        // Rounding makes the round trip inexact. In MM_LOMETRIC at 96 dpi a unit is about 0.38
        // pixels, so logical 1 becomes device 0 and comes back as 0.
        const DPoint l = x.invert(points[i].x, points[i].y);
        points[i] = POINT{clampInt(roundDev(l.x)), clampInt(roundDev(l.y))};
    }
    return TRUE;
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode)
{
    if (!validDC(dc) || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    auto* r = lookupAs<HRGN__>(rgn, OBJ_REGION);
    if (!r) {
        // Without a valid region only RGN_COPY makes sense, and it removes the application clip.
        // Other modes fail and leave the clip as it was.
        if (mode != RGN_COPY)
            return ERROR;
        dc->st.clip.reset();
    } else if (mode == RGN_COPY) {
        // Regions are taken in device coordinates and are not mapped.
        dc->st.clip = r->region;
    } else {
        const Region current = dc->st.clip ? *dc->st.clip : deviceArea(dc);
        dc->st.clip = Region::combine(current, r->region, mode);
    }
    markClipDirty(dc);
    return clipResult(dc);
}

// Reports the application clip alone, without the visible region or the surface bounds. With no
// clip set it returns 0 and leaves the output region untouched.
int GetClipRgn(HDC dc, HRGN out)
{
    auto* r = lookupAs<HRGN__>(out, OBJ_REGION);
    if (!validDC(dc) || !r)
        return -1;
    if (!dc->st.clip)
        return 0;
    r->region = *dc->st.clip;
    return 1;
}

int GetClipBox(HDC dc, LPRECT out)
{
    if (!validDC(dc) || !out)
        return ERROR;
    RECT box;
    effectiveClip(dc, &box);
    if (box.left >= box.right || box.top >= box.bottom) {
        *out = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const Xform x = xformOf(dc);
    // In MM_LOMETRIC at 96 dpi with zero origins, device rows 0 to 96 map back to 0 and -254.
    // Sorting gives top -254 and bottom 0, and the swap below restores top 0 and bottom -254.
    const DPoint a = x.invert(box.left, box.top);
    const DPoint b = x.invert(box.right, box.bottom);
    *out = RECT{clampInt(roundDev(std::min(a.x, b.x))), clampInt(roundDev(std::min(a.y, b.y))),
                clampInt(roundDev(std::max(a.x, b.x))), clampInt(roundDev(std::max(a.y, b.y)))};
    // Logical y grows upwards in the metric modes: keep top above bottom in logical terms.
    if (x.sy < 0)
        std::swap(out->top, out->bottom);
    if (x.sx < 0)
        std::swap(out->left, out->right);
    return clipResult(dc);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    if (!validDC(dc))
        return ERROR;
    // The clip is stored in device units, so later mapping changes do not move it.
    const RECT d = logicalToDeviceRect(dc, left, top, right, bottom);
    // With no clip yet, the hole has to be cut out of something, so the whole device area serves
    // as the start.
    const Region current = dc->st.clip ? *dc->st.clip : deviceArea(dc);
    dc->st.clip = Region::combine(current, Region::fromRect(d), RGN_DIFF);
    markClipDirty(dc);
    return clipResult(dc);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    if (!validDC(dc))
        return ERROR;
    const RECT d = logicalToDeviceRect(dc, left, top, right, bottom);
    const Region current = dc->st.clip ? *dc->st.clip : deviceArea(dc);
    dc->st.clip = Region::combine(current, Region::fromRect(d), RGN_AND);
    markClipDirty(dc);
    return clipResult(dc);
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    if (!validDC(dc))
        return ERROR;
    if (dc->st.clip) {
        const Xform x = xformOf(dc);
        // A distance is scaled but not shifted by the origins. In MM_LOENGLISH at 96 dpi, moving
        // by (100,100) shifts the clip 96 pixels right and 96 up.
        dc->st.clip->offset(clampInt(roundDev(dx * x.sx)), clampInt(roundDev(dy * x.sy)));
        markClipDirty(dc);
    }
    return clipResult(dc);
}

BOOL PtVisible(HDC dc, int x, int y)
{
    if (!validDC(dc))
        return FALSE;
    const DPoint d = devicePoint(xformOf(dc), x, y);
    RECT box;
    const Region* r = effectiveClip(dc, &box);
    const int ix = clampInt(static_cast<int64_t>(d.x));
    const int iy = clampInt(static_cast<int64_t>(d.y));
    // The right and bottom edges lie outside the clip. The box must be tested first, because a
    // rectangular clip comes without a region.
    if (ix < box.left || ix >= box.right || iy < box.top || iy >= box.bottom)
        return FALSE;
    return !r || r->contains(ix, iy);
}

BOOL RectVisible(HDC dc, const RECT* rc)
{
    if (!validDC(dc) || !rc)
        return FALSE;
    const RECT d = logicalToDeviceRect(dc, rc->left, rc->top, rc->right, rc->bottom);
    RECT box;
    const Region* r = effectiveClip(dc, &box);
    RECT hit;
    // Needs a real overlap, so an empty rectangle is never visible. If the clip has a region,
    // touching the box is not enough and the region decides.
    if (!IntersectRect(&hit, &d, &box))
        return FALSE;
    return !r || r->intersects(d);
}
