/*
 * Extends the status bar with owner-drawn panes that have their own colours, alignment, bitmap and
 * cursor, with windows placed over panes, and with a progress bar. SetPaneInfoEx stores the
 * attributes in m_custom, and DrawItem and OnSetCursor apply those marked active. Pane windows are
 * kept in two parallel vectors and moved again when a width is set or the parent lays out its
 * bars. While m_pProgress is set, those windows are hidden, only pane 0 is drawn and WM_SETTEXT is
 * ignored; EndProgress restores the normal state.
 */
#include "uikit/toolbars/SECCustomStatusBar.h"

#include <algorithm>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "uikit/controls/SECProgressCtrl.h"

IMPLEMENT_DYNAMIC(SECCustomStatusBar, SECStatusBar)

BEGIN_MESSAGE_MAP(SECCustomStatusBar, SECStatusBar)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SETFONT, OnSetFontMsg)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeightEx)
    ON_MESSAGE(WM_SETTEXT, OnSetTextEx)
END_MESSAGE_MAP()

namespace {

// Bits 4 to 8 of an info mask; only these are kept in a pane's active set.
constexpr DWORD kAttributeMask = 0x1F0;
// Part rectangles are read into a table of this many edges.
constexpr int kMaxParts = 32;

// Copies a bitmap to (x, y) of dc at its own size, or stretched when a size is given.
void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int cx = 0, int cy = 0)
{
    BITMAP bm{};
    if (!::GetObject(bitmap, sizeof bm, &bm))
        return;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    // A size of 0 in one direction keeps the bitmap's own size there, so cx 20 with cy 0 stretches
    // the width only.
    if (cx || cy)
        ::StretchBlt(dc, x, y, cx ? cx : bm.bmWidth, cy ? cy : bm.bmHeight, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    else
        ::BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

SIZE bitmapSize(CBitmap* bitmap)
{
    BITMAP bm{};
    if (!bitmap || !bitmap->GetBitmap(&bm))
        return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

}  // namespace

SECCustomStatusBar::SECCustomStatusBar() = default;

SECCustomStatusBar::~SECCustomStatusBar()
{
    // The progress bar's window goes with the bar's; only the object is freed here.
    if (m_pProgress)
        m_pProgress->Detach();
}

BOOL SECCustomStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= 0x1000;
    return SECStatusBar::PreCreateWindow(cs);
}

const SECPaneCustomInfo* SECCustomStatusBar::GetPaneCustomInfo(int nIndex) const
{
    // An index of -1, as PaneFromPoint returns for a miss, gives null here; OnSetCursor relies on
    // that.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_custom.size()))
        return nullptr;
    return &m_custom[static_cast<size_t>(nIndex)];
}

BOOL SECCustomStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    const BOOL result = SECStatusBar::SetIndicators(lpIDArray, nIDCount);
    // New indicators discard all custom attributes, and pointers from GetPaneCustomInfo are no
    // longer valid afterwards.
    m_custom.assign(static_cast<size_t>(std::max(nIDCount, 0)), SECPaneCustomInfo{});
    for (int i = 0; m_hWnd && i < GetPaneCount(); ++i) {
        // SB_GETTEXT returns the drawing type in its high word. It is sent back with SBT_OWNERDRAW
        // added, so that the control asks DrawItem to paint the pane: part 2 with type 0x100 gives
        // 0x1102.
        const LRESULT type = ::SendMessage(m_hWnd, SB_GETTEXT, static_cast<WPARAM>(i), 0);
        ::SendMessage(m_hWnd, SB_SETTEXT, static_cast<WPARAM>(i) | (HIWORD(type) | SBT_OWNERDRAW), 0);
    }
    return result;
}

CSize SECCustomStatusBar::TextExtent(const CString& text) const
{
    if (!m_hWnd)
        return CSize(0, 0);
    CWindowDC dc(const_cast<SECCustomStatusBar*>(this));
    // Measured in the font that DrawItem uses, so the width fits the text as drawn.
    HGDIOBJ old = ::SelectObject(dc.m_hDC, BarFont());
    SIZE size{};
    ::GetTextExtentPoint32(dc.m_hDC, text, text.GetLength(), &size);
    ::SelectObject(dc.m_hDC, old);
    return CSize(size.cx, size.cy);
}

void SECCustomStatusBar::RelayoutParent()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect r;
    parent->GetWindowRect(&r);
    // The parent keeps its size; the message only makes it lay out its bars again.
    parent->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width(), r.Height()));
}

void SECCustomStatusBar::SetPaneInfoEx(const SECPaneInfoEx& info, BOOL bAutoSize)
{
    const int i = info.pane;
    if (!ValidIndex(i))
        return;
    UINT id = 0, style = 0;
    int width = 0;
    // The current values are read first, so fields missing from the mask are written back
    // unchanged.
    GetPaneInfo(i, id, style, width);
    if (info.mask & SECPaneInfoEx::kMaskID)
        id = info.id;
    if (info.mask & SECPaneInfoEx::kMaskStyle)
        style = info.style;
    int bitmapHeight = 0;
    // An explicit width wins over the bitmap's; bitmapHeight then stays 0 and the bar's minimum
    // height is left alone.
    if (info.mask & SECPaneInfoEx::kMaskWidth) {
        width = info.width;
    } else if (bAutoSize && (info.mask & SECPaneInfoEx::kMaskBitmap) && info.bitmap) {
        const SIZE size = bitmapSize(info.bitmap);
        width = size.cx;
        bitmapHeight = size.cy;
    }
    // SBT_OWNERDRAW is added to whatever style was given, because without it the pane would no
    // longer reach DrawItem.
    SetPaneInfo(i, id, style | SBT_OWNERDRAW, width);
    if (info.mask & SECPaneInfoEx::kMaskText)
        SetPaneText(i, info.text, FALSE);
    if (static_cast<size_t>(i) < m_custom.size()) {
        SECPaneCustomInfo& custom = m_custom[static_cast<size_t>(i)];
        if (info.mask & SECPaneInfoEx::kMaskAlign)
            custom.align = info.align;
        if (info.mask & SECPaneInfoEx::kMaskTextColour)
            custom.textColour = info.textColour;
        if (info.mask & SECPaneInfoEx::kMaskBackColour)
            custom.backColour = info.backColour;
        if (info.mask & SECPaneInfoEx::kMaskBitmap)
            custom.bitmap = info.bitmap;
        if (info.mask & SECPaneInfoEx::kMaskCursor)
            custom.cursor = info.cursor;
        // The active set is replaced, not merged: an attribute left out of this mask stops being
        // applied, although its stored value stays.
        custom.active = info.mask & kAttributeMask;
    }
    if (bAutoSize && bitmapHeight > 0 && m_hWnd) {
        // Room is added for the border above and below: a bitmap 20 high with a vertical border of
        // 2 asks for 24.
        SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(bitmapHeight + 2 * ControlBorders().vert), 0);
        RelayoutParent();
    }
    // A new width can shift the panes after this one, so their windows have to follow.
    if (info.mask & SECPaneInfoEx::kMaskWidth)
        RepositionPaneWindows();
    if (m_hWnd) {
        CRect r;
        GetPaneRect(i, &r);
        InvalidateRect(&r, TRUE);
    }
}

void SECCustomStatusBar::GetPaneInfoEx(SECPaneInfoEx& info) const
{
    // The pane and mask fields are input: they choose the pane and the fields to fill.
    const int i = info.pane;
    if (!ValidIndex(i))
        return;
    // Asking for one of id, style and width fills all three.
    if (info.mask & (SECPaneInfoEx::kMaskID | SECPaneInfoEx::kMaskStyle | SECPaneInfoEx::kMaskWidth))
        GetPaneInfo(i, info.id, info.style, info.width);
    if (info.mask & SECPaneInfoEx::kMaskText)
        info.text = GetPaneText(i);
    // Stored values are returned whether or not they are active. Without a custom entry, the
    // remaining fields keep what the caller put there.
    const SECPaneCustomInfo* custom = GetPaneCustomInfo(i);
    if (!custom)
        return;
    if (info.mask & SECPaneInfoEx::kMaskAlign)
        info.align = custom->align;
    if (info.mask & SECPaneInfoEx::kMaskTextColour)
        info.textColour = custom->textColour;
    if (info.mask & SECPaneInfoEx::kMaskBackColour)
        info.backColour = custom->backColour;
    if (info.mask & SECPaneInfoEx::kMaskBitmap)
        info.bitmap = custom->bitmap;
    if (info.mask & SECPaneInfoEx::kMaskCursor)
        info.cursor = custom->cursor;
}

void SECCustomStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int i = static_cast<int>(lpDrawItemStruct->itemID);
    // During progress only pane 0, which can carry the message, is drawn. Disabled panes stay
    // blank.
    if ((m_pProgress && i > 0) || !ValidIndex(i) || (GetPaneStyle(i) & SBPS_DISABLED))
        return;
    HDC dc = lpDrawItemStruct->hDC;
    const RECT item = lpDrawItemStruct->rcItem;
    const SECPaneCustomInfo* custom = GetPaneCustomInfo(i);
    // With no custom entry this is 0, so the tests below never dereference a null pointer.
    const DWORD active = custom ? custom->active : 0;
    // A bitmap replaces the text altogether and is drawn at its own size from the top left corner.
    if ((active & SECPaneInfoEx::kMaskBitmap) && custom->bitmap && custom->bitmap->m_hObject) {
        drawBitmap(dc, static_cast<HBITMAP>(custom->bitmap->m_hObject), item.left, item.top);
        return;
    }
    const CString text = GetPaneText(i);
    HGDIOBJ oldFont = ::SelectObject(dc, BarFont());
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
    ::SetBkMode(dc, TRANSPARENT);
    if (active & SECPaneInfoEx::kMaskTextColour)
        ::SetTextColor(dc, custom->textColour);
    // ETO_OPAQUE fills the whole item rectangle with the back colour; without it only the glyphs
    // are painted.
    UINT options = ETO_CLIPPED;
    if (active & SECPaneInfoEx::kMaskBackColour) {
        ::SetBkColor(dc, custom->backColour);
        options |= ETO_OPAQUE;
    }
    // The alignment decides what x means: left edge, right edge or centre of the text. For an item
    // from 10 to 60, x is 11, 59 or 35.
    int x = item.left + 1;
    UINT align = TA_LEFT;
    if (active & SECPaneInfoEx::kMaskAlign) {
        align = custom->align;
        if (align == TA_RIGHT)
            x = item.right - 1;
        else if (align == TA_CENTER)
            x = item.left + (item.right - item.left) / 2;
    }
    const UINT oldAlign = ::SetTextAlign(dc, align);
    // Centres the text vertically: top 2, bottom 22 and text height 14 give 2 + 6 / 2 = 5.
    const int y = item.top + (item.bottom - size.cy - item.top) / 2;
    ::ExtTextOut(dc, x, y, options, &item, text, static_cast<UINT>(text.GetLength()), nullptr);
    ::SetTextAlign(dc, oldAlign);
    ::SelectObject(dc, oldFont);
}

void SECCustomStatusBar::GetPaneRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{};
    // On each early return the caller gets an empty rectangle. Panes from index 32 on are not
    // covered by the edge table.
    if (!m_hWnd || nIndex < 0 || nIndex >= kMaxParts)
        return;
    int edges[kMaxParts] = {};
    const int parts = static_cast<int>(::SendMessage(m_hWnd, SB_GETPARTS, kMaxParts, reinterpret_cast<LPARAM>(edges)));
    if (parts == 0 || nIndex >= parts)
        return;
    CRect client;
    GetClientRect(&client);
    const Borders b = ControlBorders();
    // SB_GETPARTS gives right edges, so a pane starts one spacing after its neighbour's edge. With
    // edges 100, 200, -1, both borders 2 and a client width of 300, the panes span 2-100, 102-200
    // and 202-298; -1 means up to the window's end.
    lpRect->left = nIndex == 0 ? b.horz : edges[nIndex - 1] + b.spacing;
    lpRect->right = edges[nIndex] == -1 ? client.right - b.horz : edges[nIndex];
    lpRect->top = b.vert;
    lpRect->bottom = std::max<LONG>(0, client.bottom - b.vert + 1);
}

int SECCustomStatusBar::PaneFromPoint(CPoint point) const
{
    for (int i = 0; i < GetPaneCount(); ++i) {
        CRect r;
        GetPaneRect(i, &r);
        if (r.PtInRect(point))
            return i;
    }
    // Points in the gaps between panes, or on the borders, belong to no pane.
    return -1;
}

BOOL SECCustomStatusBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT) {
        const DWORD pos = ::GetMessagePos();
        // Screen coordinates can be negative on a monitor left of or above the primary one, hence
        // the signed casts.
        CPoint pt(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
        ScreenToClient(&pt);
        const SECPaneCustomInfo* custom = GetPaneCustomInfo(PaneFromPoint(pt));
        if (custom && (custom->active & SECPaneInfoEx::kMaskCursor) && custom->cursor) {
            ::SetCursor(custom->cursor);
            return TRUE;
        }
    }
    return SECStatusBar::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT SECCustomStatusBar::OnSetFontMsg(WPARAM, LPARAM)
{
    // The control takes the new font first, so the layout that follows works with it.
    const LRESULT r = Default();
    RelayoutParent();
    return r;
}

LRESULT SECCustomStatusBar::OnSetMinHeightEx(WPARAM wParam, LPARAM lParam) { return OnSetMinHeight(wParam, lParam); }

LRESULT SECCustomStatusBar::OnSetTextEx(WPARAM wParam, LPARAM lParam)
{
    // Dropped during progress, so that a text update does not replace the progress message.
    if (m_pProgress)
        return 0;
    return OnSetText(wParam, lParam);
}

LRESULT SECCustomStatusBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = CControlBar::OnSizeParent(wParam, lParam);
    if (m_pProgress && m_pProgress->m_hWnd) {
        CRect client, bar;
        GetClientRect(&client);
        m_pProgress->GetWindowRect(&bar);
        ScreenToClient(&bar);
        // Only the width changes, so that the bar reaches the right end: with its left edge at 120
        // in a client area 500 wide, it becomes 380.
        m_pProgress->SetWindowPos(nullptr, 0, 0, client.right - bar.left, bar.Height(),
                                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        RepositionPaneWindows();
    }
    return r;
}

void SECCustomStatusBar::SetPaneWindow(int nIndex, CWnd* pWnd, int nMode, DWORD dwFlags)
{
    if (nIndex < 0)
        return;
    const size_t i = static_cast<size_t>(nIndex);
    // Both vectors grow together, so one index is valid in both; skipped panes get null and 0.
    if (m_paneWnds.size() <= i) {
        m_paneWnds.resize(i + 1, nullptr);
        m_paneWndFlags.resize(i + 1, 0);
    }
    // Only the pointer is kept and this class never deletes the window, so callers must clear the
    // entry with null before the object goes away.
    m_paneWnds[i] = pWnd;
    m_paneWndFlags[i] = pWnd ? dwFlags : 0;
    if (!pWnd || !pWnd->m_hWnd)
        return;
    // Mode 0 fits the window to the pane and mode 1 fits the pane to the window; other values only
    // record the window.
    if (nMode == 0) {
        CRect r;
        GetItemRect(nIndex, &r);
        pWnd->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (nMode == 1) {
        CRect r;
        pWnd->GetWindowRect(&r);
        SetPaneWidth(nIndex, r.Width());
    }
}

CWnd* SECCustomStatusBar::GetPaneWindow(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_paneWnds.size() ? m_paneWnds[static_cast<size_t>(nIndex)]
                                                                            : nullptr;
}

DWORD SECCustomStatusBar::GetPaneWindowFlags(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_paneWndFlags.size()
               ? m_paneWndFlags[static_cast<size_t>(nIndex)]
               : 0;
}

void SECCustomStatusBar::RepositionPaneWindows()
{
    for (size_t i = 0; i < m_paneWnds.size(); ++i) {
        CWnd* wnd = m_paneWnds[i];
        if (!wnd || !wnd->m_hWnd)
            continue;
        const DWORD flags = m_paneWndFlags[i];
        CRect target, own;
        GetItemRect(static_cast<int>(i), &target);
        wnd->GetWindowRect(&own);
        // Width and height are decided separately, and keeping the own size wins over the inset. A
        // pane from 100 to 200 gives an inset window from 101 to 199.
        if (flags & SEC_PANEWND_OWNWIDTH)
            target.right = target.left + own.Width();
        else if (flags & SEC_PANEWND_INSET)
            target.DeflateRect(1, 0);
        if (flags & SEC_PANEWND_OWNHEIGHT)
            target.bottom = target.top + own.Height();
        else if (flags & SEC_PANEWND_INSET)
            target.DeflateRect(0, 1);
        wnd->SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void SECCustomStatusBar::ShowPaneWindows(BOOL bShow)
{
    for (CWnd* wnd : m_paneWnds) {
        // SW_SHOWNA shows the window without activating it, so the focus stays where the user is
        // working.
        if (wnd && wnd->m_hWnd)
            wnd->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    }
}

BOOL SECCustomStatusBar::BeginProgress(LPCTSTR lpszMessage, DWORD dwLower, DWORD dwUpper, BOOL bReset,
                                       DWORD dwProgressStyle, int nStep)
{
    if (!m_hWnd)
        return FALSE;
    CRect rect;
    GetClientRect(&rect);
    // A call during running progress reuses the bar and changes its style, range and message.
    const bool fresh = !m_pProgress;
    if (fresh) {
        auto progress = std::make_unique<SECProgressCtrl>();
        if (!progress->Create(WS_CHILD, rect, this, 1, dwProgressStyle))
            return FALSE;
        // Stored only after the window exists, so a failed Create leaves the status bar in its
        // normal state.
        m_pProgress = std::move(progress);
    } else {
        m_pProgress->SetStyle(dwProgressStyle);
    }
    // A step of 10 means no change, so a reused bar keeps the step set earlier.
    if (nStep != 10)
        m_pProgress->SetStep(nStep);
    ShowPaneWindows(FALSE);
    if (lpszMessage && GetPaneCount() > 0) {
        // Saved only once; a second message would otherwise overwrite the original pane 0 with the
        // first message.
        if (!m_pSavedPane0) {
            m_pSavedPane0 = std::make_unique<SECPaneInfoEx>();
            m_pSavedPane0->pane = 0;
            m_pSavedPane0->mask = SECPaneInfoEx::kMaskID | SECPaneInfoEx::kMaskStyle | SECPaneInfoEx::kMaskWidth |
                                  SECPaneInfoEx::kMaskText | SECPaneInfoEx::kMaskAlign;
            GetPaneInfoEx(*m_pSavedPane0);
        }
        SECPaneInfoEx message;
        message.pane = 0;
        message.style = SBT_NOBORDERS;
        message.text = CString(lpszMessage) + " ";
        message.align = TA_LEFT;
        message.width = TextExtent(message.text).cx;
        message.mask = SECPaneInfoEx::kMaskStyle | SECPaneInfoEx::kMaskWidth | SECPaneInfoEx::kMaskText |
                       SECPaneInfoEx::kMaskAlign;
        SetPaneInfoEx(message, TRUE);
        const Borders b = ControlBorders();
        // The bar starts after the message pane: a width of 80 with both borders 2 moves the left
        // edge by 80 + 8 + 1 = 89. Without a message it covers the whole client area.
        rect.left += message.width + 2 * (b.horz + b.spacing) + 1;
    }
    // A new bar was created without WS_VISIBLE and first appears here, already in its final place.
    m_pProgress->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                              SWP_NOZORDER | (fresh ? SWP_SHOWWINDOW : 0));
    m_pProgress->SetRange(dwLower, dwUpper);
    if (bReset)
        m_pProgress->SetPos(static_cast<int>(dwLower), TRUE);
    return m_pProgress != nullptr;
}

void SECCustomStatusBar::EndProgress()
{
    if (!m_pProgress)
        return;
    m_pProgress->DestroyWindow();
    // Cleared before pane 0 is restored, because DrawItem and OnSetTextEx behave differently while
    // it is set.
    m_pProgress.reset();
    if (m_pSavedPane0) {
        SetPaneInfoEx(*m_pSavedPane0, TRUE);
        m_pSavedPane0.reset();
    }
    // Shown last, when pane 0 has its old width back and the windows have been repositioned.
    ShowPaneWindows(TRUE);
}

void SECCustomStatusBar::StepProgress()
{
    if (m_pProgress)
        m_pProgress->StepIt(TRUE);
}

void SECCustomStatusBar::SetProgressPos(int nPos)
{
    if (m_pProgress)
        m_pProgress->SetPos(nPos, TRUE);
}

void SECCustomStatusBar::SetProgressStep(int nStep)
{
    if (m_pProgress)
        m_pProgress->SetStep(nStep);
}

void SECCustomStatusBar::SizePanesToContent()
{
    int tallest = 0;
    for (int i = 0; i < GetPaneCount(); ++i) {
        UINT id = 0, style = 0;
        int width = 0;
        GetPaneInfo(i, id, style, width);
        const SECPaneCustomInfo* custom = GetPaneCustomInfo(i);
        CSize size;
        if (custom && (custom->active & SECPaneInfoEx::kMaskBitmap) && custom->bitmap) {
            const SIZE b = bitmapSize(custom->bitmap);
            size = CSize(b.cx, b.cy);
        } else {
            size = TextExtent(GetPaneText(i));
        }
        // Counted before the skip below, so stretched panes and panes with windows also add to the
        // height.
        tallest = std::max(tallest, static_cast<int>(size.cy));
        // These panes keep their width: one stretches with the bar, the other holds a window.
        if ((style & SBPS_STRETCH) || GetPaneWindow(i))
            continue;
        if (size.cx != width)
            SetPaneInfo(i, id, style, size.cx);
    }
    bool any = false;
    for (size_t i = 0; i < m_paneWnds.size(); ++i) {
        CWnd* wnd = m_paneWnds[i];
        if (!wnd || !wnd->m_hWnd)
            continue;
        any = true;
        CRect r;
        wnd->GetWindowRect(&r);
        // Windows without the own-height flag take the height of the tallest pane content; widths
        // and positions stay as they are.
        const int height = (m_paneWndFlags[i] & SEC_PANEWND_OWNHEIGHT) ? r.Height() : tallest;
        wnd->SetWindowPos(nullptr, 0, 0, r.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // With no live pane window, the parent is not asked for a new layout.
    if (any)
        RelayoutParent();
}
