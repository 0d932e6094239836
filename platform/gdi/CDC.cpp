/*
 * Implements the out-of-line part of the device context wrapper: handle ownership, calls that hand
 * back an old point or size, size conversion and a few composite drawing routines. A handle enters
 * through Attach or the per-thread cache behind FromHandle, and leaves through Detach, which the
 * destructor and DeleteDC both use before freeing it. State changes go to m_hDC, while the
 * coordinate and text queries here read m_hAttribDC.
 */
#include "platform/gdi/CDC.h"

#include <map>
#include <memory>
#include <utility>

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

struct TempDCs {
    std::map<HDC, std::unique_ptr<CDC>> dcs;
    ~TempDCs()
    {
        // Detaching first leaves ~CDC with a null handle, so destroying the map frees the wrappers
        // but not the DCs they borrowed.
        for (auto& entry : dcs)
            entry.second->Detach();
    }
};

} // namespace

CDC::~CDC()
{
    if (m_hDC)
        ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    thread_local TempDCs temps;
    // Indexing inserts an empty pointer for a new handle, which the test below fills; later calls
    // with that handle on this thread find the same object.
    auto& slot = temps.dcs[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = slot->m_hAttribDC = dc;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    // The object now owns the DC. It should hold none beforehand, because an earlier handle is
    // overwritten here, not deleted.
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = std::exchange(m_hDC, nullptr);
    m_hAttribDC = nullptr;
    return dc;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detach has nulled both members before the GDI call runs, so a second DeleteDC returns FALSE
    // and the destructor finds nothing to free.
    return ::DeleteDC(Detach());
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    // Zeroed so that a call failing without writing yields (0,0), which looks the same as a real
    // origin of zero.
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetBrushOrg() const
{
    POINT p{0, 0};
    ::GetBrushOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return CPoint(old);
}

CPoint CDC::GetViewportOrg() const
{
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}

CSize CDC::SetViewportExt(int x, int y)
{
    SIZE old{0, 0};
    ::SetViewportExtEx(m_hDC, x, y, &old);
    return CSize(old);
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE old{0, 0};
    ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &old);
    return CSize(old);
}

CSize CDC::GetViewportExt() const
{
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return CSize(s);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT old{0, 0};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
    return CPoint(old);
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return CPoint(p);
}

CSize CDC::SetWindowExt(int x, int y)
{
    SIZE old{0, 0};
    ::SetWindowExtEx(m_hDC, x, y, &old);
    return CSize(old);
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE old{0, 0};
    ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &old);
    return CSize(old);
}

CSize CDC::GetWindowExt() const
{
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return CSize(s);
}

void CDC::LPtoDP(LPSIZE s) const
{
    // Mapping the origin along with the corner cancels any offset: with a viewport origin of
    // (100,50) in MM_TEXT, 30x20 maps to (100,50) and (130,70), giving 30x20 again. The absolute
    // value keeps sizes positive when an axis is flipped.
    POINT p[2] = {{0, 0}, {s->cx, s->cy}};
    ::LPtoDP(m_hAttribDC, p, 2);
    *s = SIZE{std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y)};
}

void CDC::DPtoLP(LPSIZE s) const
{
    POINT p[2] = {{0, 0}, {s->cx, s->cy}};
    ::DPtoLP(m_hAttribDC, p, 2);
    *s = SIZE{std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y)};
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return CPoint(p);
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color)
{
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // For x=10, y=20, cx=5, cy=4 the top edge covers x 10-13 and the left edge y 20-22, which
    // leaves the top-right and bottom-left corners to bottomRight. The last two calls pass
    // reversed rects, such as x from 15 to 14, to name column 14 and row 23.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CBrush* CDC::GetHalftoneBrush()
{
    static CBrush* brush = [] {
        WORD bits[8];
        // Rows alternate between 0x5555 and 0xAAAA, which makes a one-pixel checkerboard.
        for (int i = 0; i < 8; ++i)
            bits[i] = static_cast<WORD>(0x5555 << (i & 1));
        CBitmap bm;
        bm.CreateBitmap(8, 8, 1, 1, bits);
        // Built once and shared by all callers, who must not delete it. The brush keeps its own
        // copy of the pattern, so bm may go.
        auto* b = new CBrush;
        b->CreatePatternBrush(&bm);
        return b;
    }();
    return brush;
}

void CDC::DrawDragRect(LPCRECT r, SIZE size, LPCRECT last, SIZE sizeLast, CBrush* brush, CBrush* brushLast)
{
    if (!brush)
        brush = GetHalftoneBrush();
    if (!brushLast)
        brushLast = brush;
    // Inverting the old frame and the new one: where they overlap, the screen keeps its state.
    auto frame = [this](LPCRECT rc, SIZE s, CBrush* b) {
        if (!rc)
            return;
        CRgn outer;
        CRgn inner;
        CRgn ring;
        outer.CreateRectRgnIndirect(rc);
        CRect in(rc);
        // A 100x50 rect with size 2 leaves a 96x46 hole. The intersection below keeps the hole
        // inside rc even if a negative size enlarges it.
        in.DeflateRect(s.cx, s.cy);
        in.IntersectRect(&in, rc);
        inner.CreateRectRgnIndirect(&in);
        // CombineRgn needs an existing destination region, hence the empty one.
        ring.CreateRectRgn(0, 0, 0, 0);
        ring.CombineRgn(&outer, &inner, RGN_DIFF);
        const int saved = SaveDC();
        SelectClipRgn(&ring);
        CRect box;
        GetClipBox(&box);
        SelectObject(b);
        PatBlt(box.left, box.top, box.Width(), box.Height(), PATINVERT);
        // Puts back the caller's clip region and brush, so b is no longer selected when the frame
        // is done.
        RestoreDC(saved);
    };
    frame(last, sizeLast, brushLast);
    frame(r, size, brush);
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const
{
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hAttribDC, text, length, &s);
    return CSize(s);
}

int CDC::GetTextFace(CString& face) const
{
    char buf[LF_FACESIZE] = {};
    const int n = ::GetTextFace(m_hAttribDC, LF_FACESIZE, buf);
    face = buf;
    return n;
}

int CDC::StartDoc(LPCTSTR name)
{
    // Zeroing leaves the output name null, so the job goes wherever the DC already points.
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    return ::StartDoc(m_hDC, &info);
}
