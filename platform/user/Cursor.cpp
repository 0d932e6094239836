// Cursors and icons.

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/user/Cursor.h"
#include "platform/user/Resources.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

// Keeps the images of cursors and icons and implements the calls that load, create, copy, draw and
// destroy them. A handle is a CursorShape pointer in disguise, and it is good only while the
// single table() holds that shape. Standard shapes are made on first request and kept;
// CreateCursor and CreateIconIndirect convert their input to ARGB pixels and pass it to
// CreateCursorFromPixels, which enters the shape in the own set until DestroyCursor removes it.
// The current cursor is kept in state(), not in the table.
struct CursorTable {
    std::map<int, std::unique_ptr<user::CursorShape>> standard;
    std::set<user::CursorShape*> own;
    int showCount = 0;
    ~CursorTable()
    {
        // The standard shapes are freed by their unique_ptr; these are raw owning pointers and
        // need a delete each.
        for (user::CursorShape* s : own)
            delete s;
    }
};

CursorTable& table()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static CursorTable t;
    return t;
}

HCURSOR toHandle(user::CursorShape* s) { return reinterpret_cast<HCURSOR>(s); }

// Compares the address with both collections before anything reads through it, so a handle the
// table does not hold gives null instead of an access to freed memory.
user::CursorShape* fromHandle(HCURSOR h)
{
    auto* s = reinterpret_cast<user::CursorShape*>(h);
    auto& t = table();
    if (t.own.count(s))
        return s;
    for (auto& [id, p] : t.standard)
        if (p.get() == s)
            return s;
    return nullptr;
}

// Gives null for an id outside the list, which lets LoadCursor go on to the resources. The shape
// made here has a size but no pixels, and DrawIconEx tells it by its empty argb.
HCURSOR standardCursor(int id)
{
    static const int known[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};
    if (std::find(std::begin(known), std::end(known), id) == std::end(known))
        return nullptr;
    // Adds an empty slot for a new id, filled just below. Later calls find the same shape, so
    // handles of one id compare equal.
    auto& slot = table().standard[id];
    if (!slot) {
        slot = std::make_unique<user::CursorShape>();
        slot->standardId = id;
        slot->width = slot->height = 32;
    }
    return toHandle(slot.get());
}

}  // namespace

namespace user {

const CursorShape* GetCursorShape(HCURSOR cursor) { return fromHandle(cursor); }

HCURSOR CreateCursorFromPixels(int width, int height, POINT hotspot, std::vector<uint32_t> argb)
{
    // The pixel count must match exactly, because DrawIconEx indexes argb by width and height. The
    // factors are widened first so that the product cannot overflow an int.
    if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return nullptr;
    auto* s = new CursorShape;
    s->width = width;
    s->height = height;
    s->hotspot = hotspot;
    s->argb = std::move(argb);
    table().own.insert(s);
    return toHandle(s);
}

}  // namespace user

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name)
{
    // Only a null instance with an integer name tries the standard set; an unknown id falls
    // through to the resources.
    if (!inst && IS_INTRESOURCE(name))
        if (HCURSOR c = standardCursor(reinterpret_cast<ULONG_PTR>(name) & 0xFFFF))
            return c;
    return user::LoadImageResource(name, true);
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name)
{
    if (!inst && IS_INTRESOURCE(name)) {
        int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name) & 0xFFFF);
        // The six ids 32512 to 32517 all answer with the shape of 32512, so their handles are
        // equal.
        if (id >= 32512 && id <= 32517)
            return standardCursor(32512);
    }
    return user::LoadImageResource(name, false);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& s = state();
    HCURSOR old = s.currentCursor;
    // The backend hears only of real changes. Without a backend the choice is still recorded for
    // GetCursor.
    if (cursor == old)
        return old;
    s.currentCursor = cursor;
    if (s.backend)
        s.backend->SetCursorShape(cursor);
    return old;
}

HCURSOR GetCursor() { return state().currentCursor; }

int ShowCursor(BOOL show) { return show ? ++table().showCount : --table().showCount; }

HCURSOR CreateCursor(HINSTANCE, int xHot, int yHot, int width, int height, const void* andPlane, const void* xorPlane)
{
    if (!andPlane || !xorPlane || width <= 0 || height <= 0 || width > 256 || height > 256)
        return nullptr;
    std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Plane rows are padded to 16 bits: a width of 17 gives (17 + 15) / 16 * 2 = 4 bytes.
    int rowBytes = ((width + 15) / 16) * 2;
    auto bit = [&](const void* plane, int x, int y) {
        auto* b = static_cast<const BYTE*>(plane);
        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 of the row,
        // shifted right by 5.
        return (b[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int a = bit(andPlane, x, y), v = bit(xorPlane, x, y);
            // AND 0: opaque black or white; AND 1, XOR 0: transparent; AND 1, XOR 1: inverted (shown black).
            uint32_t px = a == 0 ? (v ? 0xFFFFFFFFu : 0xFF000000u) : (v ? 0xFF000000u : 0u);
            argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = px;
        }
    return user::CreateCursorFromPixels(width, height, {xHot, yHot}, std::move(argb));
}

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info || !info->hbmColor)
        return nullptr;
    BITMAP bm{};
    if (!GetObject(info->hbmColor, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    int w = bm.bmWidth, h = bm.bmHeight;
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    BITMAPINFO bmi{};
    // The negative height asks for top-down rows, the order in which argb is kept.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, info->hbmColor, 0, static_cast<UINT>(h), px.data(), &bmi, DIB_RGB_COLORS);
    std::vector<uint32_t> mask;
    if (info->hbmMask) {
        // Read with the same header as the colours, so mask[i] and px[i] belong to the same pixel.
        mask.resize(px.size());
        GetDIBits(dc, info->hbmMask, 0, static_cast<UINT>(h), mask.data(), &bmi, DIB_RGB_COLORS);
    }
    DeleteDC(dc);
    for (size_t i = 0; i < px.size(); ++i) {
        // Any mask colour but black makes the pixel transparent. The top byte is left out of the
        // test because BI_RGB does not define it, and for the same reason opaque pixels get their
        // alpha forced to 0xFF.
        bool transparent = !mask.empty() && (mask[i] & 0xFFFFFF) != 0;
        px[i] = transparent ? 0u : (px[i] | 0xFF000000u);
    }
    POINT hot{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    return user::CreateCursorFromPixels(w, h, hot, std::move(px));
}

BOOL DestroyCursor(HCURSOR cursor)
{
    auto* s = reinterpret_cast<user::CursorShape*>(cursor);
    auto& t = table();
    // Standard and unknown handles are refused here, before s is read. A shared shape passes, but
    // is kept alive and still reports success.
    if (!t.own.count(s))
        return FALSE;
    if (s->shared)
        return TRUE;
    // Deselected before the delete, so that state() does not keep a handle to a freed shape.
    if (state().currentCursor == cursor)
        SetCursor(nullptr);
    t.own.erase(s);
    delete s;
    return TRUE;
}

BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

HICON CopyIcon(HICON icon)
{
    const user::CursorShape* s = fromHandle(icon);
    if (!s)
        return nullptr;
    // A standard shape is never destroyed, so its own handle serves as the copy. Other shapes are
    // duplicated, and the copy is not shared even if the source was.
    if (s->standardId)
        return icon;
    return user::CreateCursorFromPixels(s->width, s->height, s->hotspot, s->argb);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    const user::CursorShape* s = fromHandle(icon);
    if (!s || !info)
        return FALSE;
    *info = {};
    info->fIcon = TRUE;
    info->xHotspot = static_cast<DWORD>(s->hotspot.x);
    info->yHotspot = static_cast<DWORD>(s->hotspot.y);
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), s->width, -s->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // The caller receives a new bitmap and has to delete it.
    info->hbmColor = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (info->hbmColor && bits && !s->argb.empty())
        std::copy(s->argb.begin(), s->argb.end(), static_cast<uint32_t*>(bits));
    return info->hbmColor ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT)
{
    const user::CursorShape* s = fromHandle(icon);
    if (!s || !dc)
        return FALSE;
    if (s->argb.empty()) {
        // A standard icon: a plain framed square stands in for the picture.
        RECT r{x, y, x + (cx ? cx : 32), y + (cy ? cy : 32)};
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return TRUE;
    }
    // A zero size means the shape's own width or height.
    int w = cx ? cx : s->width, h = cy ? cy : s->height;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Nearest-pixel scaling: a shape 32 wide drawn 16 wide takes columns 0, 2, 4 and so on
            // up to 30. The division rounds down, so the index stays inside the image.
            uint32_t p = s->argb[static_cast<size_t>(yy * s->height / h) * static_cast<size_t>(s->width) +
                                 static_cast<size_t>(xx * s->width / w)];
            // Alpha is a threshold and is not blended: from 0x80 the pixel is drawn solid, below
            // that the target keeps its colour.
            if ((p >> 24) >= 0x80)
                SetPixelV(dc, x + xx, y + yy, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
