#pragma once
// The objects behind the graphics handles, and the device-context state.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/internal/Region.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gdi {

// 0x00RRGGBB as stored in memory (blue first) on 32- and 24-bit surfaces.
inline uint32_t toPixel(COLORREF c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF toColor(uint32_t p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// Palette-relative and palette-index colours resolve to their RGB part.
inline COLORREF plainColor(COLORREF c) { return c & 0x00FFFFFFu; }

// Pixels of a bitmap or a window buffer. Monochrome bitmaps are stored as 32-bit black and white.
struct Surface {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0; // bytes from a row to the one below it; negative for bottom-up buffers
    int bpp = 32;              // 32 or 24
    bool mono = false;
    struct FreeBytes {
        void operator()(BYTE* p) const;
    };
    std::unique_ptr<BYTE[], FreeBytes> storage; // owned pixels; empty for buffers held by others

    static std::unique_ptr<Surface> create(int width, int height, int bpp, bool mono, bool bottomUp);

    BYTE* row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
    uint32_t get(int x, int y) const
    {
        const BYTE* p = row(y) + static_cast<std::ptrdiff_t>(x) * (bpp / 8);
        if (bpp == 32)
            return *reinterpret_cast<const uint32_t*>(p);
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    void put(int x, int y, uint32_t v) const
    {
        BYTE* p = row(y) + static_cast<std::ptrdiff_t>(x) * (bpp / 8);
        if (bpp == 32) {
            *reinterpret_cast<uint32_t*>(p) = v;
            return;
        }
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
    }
    // The stored value of a colour on this surface (black or white on monochrome ones).
    uint32_t devicePixel(COLORREF c) const;
};

struct Object {
    explicit Object(DWORD t) : type(t) {}
    virtual ~Object() = default;
    DWORD type;
    bool stock = false;
    int selected = 0;            // number of DCs holding it selected
    bool deletePending = false;  // DeleteObject while selected: freed at the last deselection
    std::atomic<bool> retired{false}; // deleted, its memory kept for the next object of its kind
};

} // namespace gdi

struct HPEN__ : gdi::Object {
    HPEN__() : gdi::Object(OBJ_PEN) {}
    DWORD style = PS_SOLID; // full style word with cap, join and type bits
    int width = 0;          // logical units; 0 or cosmetic means one pixel
    COLORREF color = 0;
    bool extended = false;
    std::vector<int> userStyle; // PS_USERSTYLE runs: on, off, on, ...

    // Back to a new pen's fields, for a retired one made again.
    void Renew()
    {
        selected = 0;
        deletePending = false;
        style = PS_SOLID;
        width = 0;
        color = 0;
        extended = false;
        userStyle.clear();
    }
};

struct HBITMAP__;

struct HBRUSH__ : gdi::Object {
    HBRUSH__() : gdi::Object(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // BS_PATTERN: the bitmap's pixels; mono patterns take the text and background colours where used.
    bool monoPattern = false;
    int patternWidth = 0;
    int patternHeight = 0;
    std::vector<uint32_t> pattern;
    bool dcBrush = false;
};

struct HBITMAP__ : gdi::Object {
    HBITMAP__() : gdi::Object(OBJ_BITMAP) {}
    std::unique_ptr<gdi::Surface> surface;
    bool dibSection = false;
    int dibBpp = 0;
    bool bottomUp = false;
};

struct HRGN__ : gdi::Object {
    HRGN__() : gdi::Object(OBJ_REGION) {}
    gdi::Region region;
};

struct HPALETTE__ : gdi::Object {
    HPALETTE__() : gdi::Object(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

namespace gdi {
class FontInstance;
}

struct HFONT__ : gdi::Object {
    HFONT__() : gdi::Object(OBJ_FONT) {}
    LOGFONT lf{};
};

namespace gdi {

// Registers a new object and answers it; lookups fail for anything not registered.
void registerRaw(Object* obj);
template <class T>
T* registerObject(std::unique_ptr<T> obj)
{
    T* raw = obj.release();
    registerRaw(raw);
    return raw;
}
Object* lookup(HGDIOBJ h);
template <class T>
T* lookupAs(HGDIOBJ h, DWORD type)
{
    Object* o = lookup(h);
    return (o && o->type == type) ? static_cast<T*>(o) : nullptr;
}
// Removes and frees an object (not stock ones).
void destroyObject(Object* o);

HGDIOBJ stockObject(int index);
HBRUSH makeStockSolidBrush(COLORREF color);
void registerDC(HDC dc);
void unregisterDC(HDC dc);
HBITMAP defaultBitmap();

struct CairoPage;

enum class DCKind { Memory, Window, Printer, Info };

struct DCState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    POINT brushOrg{0, 0};
    POINT pos{0, 0};
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    std::optional<Region> clip; // device coordinates
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
};

} // namespace gdi

struct HDC__ {
    gdi::DCKind kind = gdi::DCKind::Memory;
    gdi::DCState st;
    std::vector<gdi::DCState> saved;
    // Drawing surface: the selected bitmap's pixels, or a window buffer held by the window system.
    gdi::Surface external;
    POINT origin{0, 0};                 // device (0, 0) in surface pixels
    std::optional<gdi::Region> visible; // device coordinates; where the DC may draw at all
    int dpiX = 96;
    int dpiY = 96;
    std::unique_ptr<gdi::CairoPage> printer;
    // Cached allowed area in surface pixels (visible region, clip region and surface bounds).
    bool clipDirty = true;
    std::optional<gdi::Region> clipCache;
    std::optional<gdi::Region> surfaceClipCache; // the same in surface pixels
    RECT clipBox{0, 0, 0, 0};

    HDC__();
    ~HDC__();

    gdi::Surface* surface();
};

namespace gdi {

bool validDC(HDC dc);
// Acquire/release a selection reference; release frees a pending deletion.
void retain(HGDIOBJ h);
void release(HGDIOBJ h);

} // namespace gdi
