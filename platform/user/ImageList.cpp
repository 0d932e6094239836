/*
 * Keeps lists of equally sized images as 32-bit pixel arrays and draws them through temporary GDI
 * bitmaps. Bitmaps and icons are turned into pixels when they are added, opaque ones with alpha
 * 0xFF and see-through ones as 0; drawing turns them back into DIB sections. Handles are list
 * pointers looked up in one shared live set before use. Dragging works on a single shared state:
 * BeginDrag copies the image, DragEnter shows it, DragMove moves it and EndDrag removes it. The
 * image is XORed onto the desktop, so drawing it again at the same place erases it.
 */
#include "platform/user/ImageList.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/user/Cursor.h"
#include "platform/user/HandleSet.h"
#include "platform/user/Paint.h"

namespace {

// Each entry of data.images holds cx * cy pixels, row after row from the top; the drawing code
// relies on that size. Overlay slot 0 stays unused, because overlay number 0 in a draw style means
// none.
struct ImageList {
    user::ImageListData data;
    int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // overlay 1..15 -> image
};

user::detail::HandleSet<ImageList>& lists()
{
    static user::detail::HandleSet<ImageList> l;
    return l;
}

// Callers must test the result for null before touching the list.
ImageList* L(HIMAGELIST h) { return lists().live(h); }

HIMAGELIST H(ImageList* l) { return reinterpret_cast<HIMAGELIST>(l); }

// The top byte of a BI_RGB pixel carries no alpha, so it is replaced: 0x00123456 becomes
// 0xFF123456.
uint32_t toArgb(uint32_t bgrx) { return 0xFF000000u | (bgrx & 0xFFFFFFu); }

// The pixels of a bitmap as 0x00RRGGBB rows, top-down.
std::vector<uint32_t> pixelsOf(HBITMAP bm, int& w, int& h)
{
    BITMAP info{};
    // On failure the result is empty and w and h keep the caller's values; callers test for the
    // empty vector.
    if (!bm || !GetObject(bm, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return {};
    w = info.bmWidth;
    h = std::abs(info.bmHeight);
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    BITMAPINFO bmi{};
    // The negative height asks for top-down rows, and 32-bit rows need no padding, so pixel (x, y)
    // is at y * w + x.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bm, 0, static_cast<UINT>(h), px.data(), &bmi, DIB_RGB_COLORS);
    DeleteDC(dc);
    return px;
}

// A COLORREF has red in its low byte while the pixels have it in bits 16 to 23: 0x000000FF becomes
// 0x00FF0000.
uint32_t colorKey(COLORREF c) { return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c); }

// Cuts a strip into images; `transparent` tells which pixels are see-through.
template <class F>
int addStrip(ImageList* l, const std::vector<uint32_t>& px, int w, int h, F transparent)
{
    auto& d = l->data;
    // A strip lower than one image is refused; of a taller one only the top cy rows are used.
    if (px.empty() || d.cx <= 0 || h < d.cy)
        return -1;
    int first = static_cast<int>(d.images.size());
    // Only whole images are cut: a strip 50 wide with cx 16 gives images at 0, 16 and 32, and the
    // last two columns are dropped.
    for (int n = 0; n + d.cx <= w; n += d.cx) {
        std::vector<uint32_t> img(static_cast<size_t>(d.cx) * static_cast<size_t>(d.cy));
        for (int y = 0; y < d.cy; ++y)
            for (int x = 0; x < d.cx; ++x) {
                // The source index steps by the strip's width, the target index by cx. The
                // predicate gets the source index, so it can look into a mask of the same size.
                size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(n + x);
                img[static_cast<size_t>(y) * static_cast<size_t>(d.cx) + static_cast<size_t>(x)] =
                    ((d.flags & ILC_MASK) && transparent(i)) ? 0u : toArgb(px[i]);
            }
        d.images.push_back(std::move(img));
    }
    // Gives the index of the first image added, or -1 when the strip was narrower than one image.
    return static_cast<int>(d.images.size()) > first ? first : -1;
}

// Makes one of three bitmaps: a mask (white where clear, black where opaque), the colours with
// clear pixels forced to black, or the plain colours. The mask suits SRCAND, and black leaves the
// target alone under SRCPAINT and SRCINVERT. The caller deletes the bitmap.
HBITMAP dibOf(const std::vector<uint32_t>& argb, int w, int h, bool maskOnly, bool blackTransparent)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm || !bits)
        return bm;
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < argb.size(); ++i) {
        bool clear = (argb[i] >> 24) == 0;
        if (maskOnly)
            out[i] = clear ? 0xFFFFFFu : 0u;
        else
            out[i] = clear && blackTransparent ? 0u : (argb[i] & 0xFFFFFFu);
    }
    return bm;
}

// A null list means no drag is running. `visible` must match what is on the screen, since one XOR
// too many or too few leaves a ghost image behind.
struct Drag {
    HIMAGELIST list = nullptr;  // a private copy of the dragged image
    POINT hot{};
    HWND lock = nullptr;
    POINT at{};  // desktop coordinates of the drawn image
    bool visible = false;
};

Drag& drag()
{
    static Drag d;
    return d;
}

// Draws or erases, depending on whether the image is already at d.at: 0x00FF00 XOR 0x0000FF gives
// 0x00FFFF, and once more gives 0x00FF00 back. It does not touch `visible`; the callers keep that
// in step.
void xorDragImage()
{
    Drag& d = drag();
    ImageList* l = L(d.list);
    if (!l || l->data.images.empty())
        return;
    HDC screen = GetDC(nullptr);
    HBITMAP bm = dibOf(l->data.images[0], l->data.cx, l->data.cy, false, true);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(screen, d.at.x, d.at.y, l->data.cx, l->data.cy, mem, 0, 0, SRCINVERT);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
    ReleaseDC(nullptr, screen);
}

// Coordinates count from the window's outer corner, not from its client area: (10, 5) in a window
// at (100, 50) is (110, 55). Without a window they are desktop coordinates already.
POINT toDesktop(HWND lock, int x, int y)
{
    POINT p{x, y};
    if (lock) {
        RECT wr;
        GetWindowRect(lock, &wr);
        p.x += wr.left;
        p.y += wr.top;
    }
    return p;
}

}  // namespace

// The initial count and growth are ignored, as the image vector grows by itself. Sizes outside 1
// to 4096 give null.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return nullptr;
    auto* l = new ImageList;
    l->data.cx = cx;
    l->data.cy = cy;
    l->data.flags = flags;
    lists().insert(l);
    return H(l);
}

BOOL ImageList_Destroy(HIMAGELIST h)
{
    ImageList* l = L(h);
    if (!l)
        return FALSE;
    lists().destroy(l);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h)
{
    ImageList* l = L(h);
    return l ? static_cast<int>(l->data.images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST h, UINT count)
{
    ImageList* l = L(h);
    if (!l)
        return FALSE;
    // Added entries are fully transparent; a smaller count drops images from the end.
    l->data.images.resize(count, std::vector<uint32_t>(static_cast<size_t>(l->data.cx) * static_cast<size_t>(l->data.cy), 0u));
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy)
{
    ImageList* l = L(h);
    if (!l || !cx || !cy)
        return FALSE;
    *cx = l->data.cx;
    *cy = l->data.cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask)
{
    ImageList* l = L(h);
    if (!l)
        return -1;
    int w = 0, hgt = 0, mw = 0, mh = 0;
    auto px = pixelsOf(image, w, hgt);
    auto mp = mask ? pixelsOf(mask, mw, mh) : std::vector<uint32_t>{};
    // A mask that is unreadable or of another size than the image is ignored, and the images
    // become opaque.
    bool useMask = !mp.empty() && mw == w && mh == hgt;
    return addStrip(l, px, w, hgt, [&](size_t i) { return useMask && (mp[i] & 0xFFFFFFu) != 0; });
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF mask)
{
    ImageList* l = L(h);
    if (!l)
        return -1;
    int w = 0, hgt = 0;
    auto px = pixelsOf(image, w, hgt);
    uint32_t key = colorKey(mask);
    return addStrip(l, px, w, hgt, [&](size_t i) { return (px[i] & 0xFFFFFFu) == key; });
}

int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon)
{
    ImageList* l = L(h);
    const user::CursorShape* s = user::GetCursorShape(icon);
    if (!l || !s || s->argb.empty())
        return -1;
    std::vector<uint32_t> img(static_cast<size_t>(l->data.cx) * static_cast<size_t>(l->data.cy), 0u);
    for (int y = 0; y < l->data.cy; ++y)
        for (int x = 0; x < l->data.cx; ++x) {
            // Scales by picking the nearest lower source pixel: from a 32 wide icon to 16 wide
            // images, x 5 reads column 10. As x stays below cx, sx stays below the icon's width.
            int sx = x * s->width / l->data.cx, sy = y * s->height / l->data.cy;
            uint32_t p = s->argb[static_cast<size_t>(sy) * static_cast<size_t>(s->width) + static_cast<size_t>(sx)];
            // Partial alpha is cut to on or off: 0x7F becomes transparent, 0x80 opaque.
            img[static_cast<size_t>(y) * static_cast<size_t>(l->data.cx) + static_cast<size_t>(x)] = (p >> 24) >= 0x80 ? (p | 0xFF000000u) : 0u;
        }
    auto& imgs = l->data.images;
    // An index outside the list, such as the -1 that ImageList_AddIcon passes, appends.
    if (index < 0 || index >= static_cast<int>(imgs.size())) {
        imgs.push_back(std::move(img));
        return static_cast<int>(imgs.size()) - 1;
    }
    imgs[static_cast<size_t>(index)] = std::move(img);
    return index;
}

BOOL ImageList_Replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask)
{
    ImageList* l = L(h);
    if (!l || index < 0 || index >= static_cast<int>(l->data.images.size()))
        return FALSE;
    // A temporary list of the same size and flags runs the same conversion as adding. Only the
    // first image of the strip is taken, and if the conversion fails the old image stays.
    HIMAGELIST tmp = ImageList_Create(l->data.cx, l->data.cy, l->data.flags, 1, 1);
    bool ok = ImageList_Add(tmp, image, mask) >= 0;
    if (ok)
        l->data.images[static_cast<size_t>(index)] = L(tmp)->data.images[0];
    ImageList_Destroy(tmp);
    return ok ? TRUE : FALSE;
}

BOOL ImageList_Remove(HIMAGELIST h, int index)
{
    ImageList* l = L(h);
    if (!l)
        return FALSE;
    if (index == -1) {
        l->data.images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(l->data.images.size()))
        return FALSE;
    // Later images move down by one, so image 3 becomes 2 once 2 is removed.
    l->data.images.erase(l->data.images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF color)
{
    ImageList* l = L(h);
    if (!l)
        return CLR_NONE;
    COLORREF old = l->data.bk;
    l->data.bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h)
{
    ImageList* l = L(h);
    return l ? l->data.bk : CLR_NONE;
}

BOOL ImageList_DrawEx(HIMAGELIST h, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF, UINT style)
{
    ImageList* l = L(h);
    if (!l || !dc || index < 0 || index >= static_cast<int>(l->data.images.size()))
        return FALSE;
    const auto& img = l->data.images[static_cast<size_t>(index)];
    // dx and dy can only narrow the drawn part; zero or a larger value means the full image.
    int w = dx > 0 ? std::min(dx, l->data.cx) : l->data.cx;
    int hgt = dy > 0 ? std::min(dy, l->data.cy) : l->data.cy;
    if (bk == CLR_DEFAULT)
        bk = l->data.bk;
    // bk must be resolved from CLR_DEFAULT before this test, as a list without a background colour
    // is drawn transparently.
    bool masked = (l->data.flags & ILC_MASK) && (bk == CLR_NONE || (style & ILD_TRANSPARENT));
    HDC mem = CreateCompatibleDC(dc);
    if (style & ILD_MASK) {
        HBITMAP m = dibOf(img, l->data.cx, l->data.cy, true, false);
        HGDIOBJ old = SelectObject(mem, m);
        BitBlt(dc, x, y, w, hgt, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(m);
    } else if (masked) {
        HBITMAP m = dibOf(img, l->data.cx, l->data.cy, true, false);
        HBITMAP c = dibOf(img, l->data.cx, l->data.cy, false, true);
        HGDIOBJ old = SelectObject(mem, m);
        // The AND keeps the target under clear pixels and blackens it under opaque ones; the OR
        // then adds the colours, with black where clear. A target of 0x123456 thus survives under
        // a clear pixel and is replaced under an opaque one.
        BitBlt(dc, x, y, w, hgt, mem, 0, 0, SRCAND);
        SelectObject(mem, c);
        BitBlt(dc, x, y, w, hgt, mem, 0, 0, SRCPAINT);
        SelectObject(mem, old);
        DeleteObject(m);
        DeleteObject(c);
    } else {
        if ((l->data.flags & ILC_MASK) && bk != CLR_NONE) {
            HBRUSH b = CreateSolidBrush(bk);
            RECT r{x, y, x + w, y + hgt};
            FillRect(dc, &r, b);
            DeleteObject(b);
            // Draws over the filled background. CLR_NONE leads the nested call into the masked
            // branch, so it goes no deeper.
            ImageList_DrawEx(h, index, dc, x, y, dx, dy, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
        } else {
            HBITMAP c = dibOf(img, l->data.cx, l->data.cy, false, false);
            HGDIOBJ old = SelectObject(mem, c);
            BitBlt(dc, x, y, w, hgt, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteObject(c);
        }
    }
    DeleteDC(mem);
    // Bits 8 to 11 hold the number, 0x0300 meaning overlay 3, so it is at most 15 and fits the
    // array.
    int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
    // An overlay is not drawn over itself, and the nested call carries no overlay bits. If its
    // image no longer exists, that call's range check refuses it.
    if (overlay > 0 && l->overlays[overlay] >= 0 && l->overlays[overlay] != index)
        ImageList_DrawEx(h, l->overlays[overlay], dc, x, y, dx, dy, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST h, int image, int overlay)
{
    ImageList* l = L(h);
    // Image -1 is allowed and clears the slot.
    if (!l || overlay < 1 || overlay > 15 || image < -1 || image >= static_cast<int>(l->data.images.size()))
        return FALSE;
    l->overlays[overlay] = image;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC dc, int x, int y, UINT style)
{
    // Zero sizes mean the whole image, and CLR_DEFAULT the list's own background.
    return ImageList_DrawEx(h, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_GetImageInfo(HIMAGELIST h, int index, IMAGEINFO* info)
{
    ImageList* l = L(h);
    if (!l || !info || index < 0 || index >= static_cast<int>(l->data.images.size()))
        return FALSE;
    // The bitmaps are made for this call and stay ours: the next call replaces them.
    static HBITMAP lastImage = nullptr, lastMask = nullptr;
    if (lastImage)
        DeleteObject(lastImage);
    if (lastMask)
        DeleteObject(lastMask);
    const auto& img = l->data.images[static_cast<size_t>(index)];
    lastImage = dibOf(img, l->data.cx, l->data.cy, false, false);
    lastMask = (l->data.flags & ILC_MASK) ? dibOf(img, l->data.cx, l->data.cy, true, false) : nullptr;
    *info = {lastImage, lastMask, 0, 0, {0, 0, l->data.cx, l->data.cy}};
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST h, int index, UINT)
{
    ImageList* l = L(h);
    if (!l || index < 0 || index >= static_cast<int>(l->data.images.size()))
        return nullptr;
    return user::CreateCursorFromPixels(l->data.cx, l->data.cy, {0, 0}, l->data.images[static_cast<size_t>(index)]);
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST h)
{
    ImageList* l = L(h);
    // The copy takes pixels, size, flags and background; overlay slots are not part of the data,
    // so it starts with none.
    return l ? user::CreateImageListFromData(l->data) : nullptr;
}

BOOL ImageList_BeginDrag(HIMAGELIST h, int index, int dxHotspot, int dyHotspot)
{
    ImageList* l = L(h);
    if (!l || index < 0 || index >= static_cast<int>(l->data.images.size()))
        return FALSE;
    // Ends an earlier drag first, which takes its image off the screen and frees its list.
    ImageList_EndDrag();
    user::ImageListData one = l->data;
    // The drag list has just this image, at index 0 where xorDragImage looks. Being a copy, it
    // does not depend on the source list during the drag.
    one.images = {l->data.images[static_cast<size_t>(index)]};
    Drag& d = drag();
    d.list = user::CreateImageListFromData(one);
    d.hot = {dxHotspot, dyHotspot};
    d.visible = false;
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y)
{
    Drag& d = drag();
    if (!d.list)
        return FALSE;
    d.lock = lock;
    POINT p = toDesktop(lock, x, y);
    // Places the image so that the hot spot lies under the pointer: (110, 55) with hot spot (8, 8)
    // gives (102, 47).
    d.at = {p.x - d.hot.x, p.y - d.hot.y};
    if (!d.visible) {
        xorDragImage();
        d.visible = true;
    }
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y)
{
    Drag& d = drag();
    if (!d.list)
        return FALSE;
    POINT p = toDesktop(d.lock, x, y);
    // Must erase while d.at still holds the old position; the second call draws at the new one.
    if (d.visible)
        xorDragImage();
    d.at = {p.x - d.hot.x, p.y - d.hot.y};
    if (d.visible)
        xorDragImage();
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show)
{
    Drag& d = drag();
    if (!d.list)
        return FALSE;
    // Acts only on a real change, as a repeated show would XOR the image away.
    if ((show != FALSE) != d.visible) {
        xorDragImage();
        d.visible = show != FALSE;
    }
    return TRUE;
}

BOOL ImageList_DragLeave(HWND)
{
    // Only hides the image; the drag goes on and DragEnter can show it again.
    return ImageList_DragShowNolock(FALSE);
}

void ImageList_EndDrag()
{
    Drag& d = drag();
    if (!d.list)
        return;
    // The image must be erased while its list is alive, because xorDragImage reads the pixels from
    // it.
    ImageList_DragShowNolock(FALSE);
    ImageList_Destroy(d.list);
    d = Drag{};
}

namespace user {

bool GetImageListData(HIMAGELIST h, ImageListData* out)
{
    ImageList* l = L(h);
    if (!l || !out)
        return false;
    *out = l->data;
    return true;
}

HIMAGELIST CreateImageListFromData(const ImageListData& data)
{
    HIMAGELIST h = ImageList_Create(data.cx, data.cy, data.flags, 0, 0);
    ImageList* l = L(h);
    if (!l)
        return nullptr;
    size_t size = static_cast<size_t>(data.cx) * static_cast<size_t>(data.cy);
    // Images of any other size would break the indexing used when drawing, so one bad entry
    // rejects the whole data and frees the new list.
    for (const auto& img : data.images)
        if (img.size() != size) {
            ImageList_Destroy(h);
            return nullptr;
        }
    l->data = data;
    return h;
}

}  // namespace user
