/*
 * Keeps docked bars in rows along one side and lays them out. The state is m_arrBars: it begins
 * and ends with a null, so code that looks at the entry after a removed bar needs no bounds check.
 * DockControlBar and ReDockControlBar first put a bar into the array and attach it, and then take
 * it out of its old place; CalcFixedLayout walks the rows to place the windows and measure the
 * strip. GetBarInfo and SetBarInfo turn the array into a list of ids and back.
 */
#include "platform/mfc/DockBar.h"

#include <algorithm>
#include <climits>

#include "platform/mfc/DC.h"
#include "platform/mfc/DockContext.h"
#include "platform/mfc/DockState.h"
#include "platform/mfc/MiniFrameWnd.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_PAINT()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating)
{
    m_arrBars.Add(nullptr);
    SetBorders();
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                      ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    CRect empty;
    return CWnd::Create(cls, nullptr, dwStyle & ~CBRS_ALL, empty, pParentWnd, nID);
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    void* p = m_arrBars[nPos];
    return p && !IsPlaceHolder(p) ? static_cast<CControlBar*>(p) : nullptr;
}

int CDockBar::GetDockedCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        n += GetDockedControlBar(static_cast<int>(i)) != nullptr;
    return n;
}

int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetDockedControlBar(static_cast<int>(i)); bar && bar->IsVisible())
            ++n;
    return n;
}

// Compares raw pointers without following them, so a placeholder value can be searched for as
// well. nPosExclude skips one index, needed while a bar being moved stands in the array twice. -1
// means not found.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == pBar && i != nPosExclude)
            return static_cast<int>(i);
    return -1;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    void* id = PlaceHolderOf(static_cast<UINT>(pBar->GetDlgCtrlID()));
    // The result 0 stands for the leading null, which must stay, and -1 for no placeholder; both
    // leave the array alone.
    int nPos = FindBar(static_cast<CControlBar*>(id));
    if (nPos <= 0)
        return;
    m_arrBars.RemoveAt(nPos);
    // With the entry gone, two nulls side by side mean its row is empty, so one row end is
    // dropped: [null, 5, null] becomes [null, null] and then [null].
    if (m_arrBars[nPos - 1] == nullptr && m_arrBars[nPos] == nullptr)
        m_arrBars.RemoveAt(nPos);
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;
    // An older placeholder of the same bar is dropped first, so its id stands here once; that can
    // shift the indexes, hence the second search.
    if (nAddPlaceHolder == 1) {
        RemovePlaceHolder(pBar);
        nPos = FindBar(pBar, nPosExclude);
        m_arrBars[nPos] = PlaceHolderOf(static_cast<UINT>(pBar->GetDlgCtrlID()));
    } else {
        m_arrBars.RemoveAt(nPos);
        if (m_arrBars[nPos - 1] == nullptr && m_arrBars[nPos] == nullptr)
            m_arrBars.RemoveAt(nPos);
    }
    // A floating frame whose last bar left goes away with it.
    if (m_bFloating && GetDockedCount() == 0 && m_hWnd) {
        if (CWnd* frame = GetParent(); frame && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
            frame->DestroyWindow();
    }
    return TRUE;
}

void CDockBar::AttachBar(CControlBar* pBar)
{
    DWORD old = pBar->m_dwStyle;
    // The bar takes over the dock bar's side bits and floating state, and hears of it through
    // OnBarStyleChange when something changed.
    DWORD style = (old & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY);
    if (m_bFloating)
        style |= CBRS_FLOATING;
    pBar->m_dwStyle = style;
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    pBar->m_pDockBar = this;
    if (old != style)
        pBar->OnBarStyleChange(old, style);
}

// Finds the row by the rectangle's middle and the place in it by its leading edge, all in client
// coordinates. For rows at y 0 to 26 and 26 to 52 in a horizontal dock bar, a middle of 30 joins
// the second row, -5 makes a new row before the first and 60 a new one at the end. Returns the
// bar's index.
int CDockBar::Insert(CControlBar* pBar, CRect rect, CPoint ptMid)
{
    bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int across = horz ? ptMid.y : ptMid.x;
    int along = horz ? rect.left : rect.top;
    int rowStart = 1, rowMin = INT_MAX, rowMax = INT_MIN;
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        // Hidden bars do not count, nor does the bar itself, which may still be in its old place;
        // a row with nothing else keeps rowMin above rowMax and is passed over.
        if (CControlBar* bar = GetDockedControlBar(i); bar && bar != pBar && bar->IsVisible()) {
            CRect r;
            bar->GetWindowRect(&r);
            ScreenToClient(&r);
            rowMin = std::min(rowMin, static_cast<int>(horz ? r.top : r.left));
            rowMax = std::max(rowMax, static_cast<int>(horz ? r.bottom : r.right));
        }
        if (m_arrBars[i] != nullptr)
            continue;
        if (rowMin <= rowMax) {
            if (across < rowMin) {
                m_arrBars.InsertAt(rowStart, static_cast<void*>(nullptr));
                m_arrBars.InsertAt(rowStart, static_cast<void*>(pBar));
                return rowStart;
            }
            if (across < rowMax) {
                int at = rowStart;
                for (; at < i; ++at) {
                    CControlBar* bar = GetDockedControlBar(at);
                    if (!bar || bar == pBar || !bar->IsVisible())
                        continue;
                    CRect r;
                    bar->GetWindowRect(&r);
                    ScreenToClient(&r);
                    if ((horz ? r.left : r.top) > along)
                        break;
                }
                m_arrBars.InsertAt(at, static_cast<void*>(pBar));
                return at;
            }
        }
        rowStart = i + 1;
        rowMin = INT_MAX;
        rowMax = INT_MIN;
    }
    m_arrBars.Add(pBar);
    m_arrBars.Add(nullptr);
    return static_cast<int>(m_arrBars.GetSize()) - 2;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (!lpRect || rectBar == *lpRect))
        return;
    CDockBar* oldDock = pBar->m_pDockBar;
    RemovePlaceHolder(pBar);
    int nPos;
    if (lpRect) {
        CRect rect(*lpRect);
        ScreenToClient(&rect);
        nPos = Insert(pBar, rect, rect.CenterPoint());
        AttachBar(pBar);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        nPos = static_cast<int>(m_arrBars.GetSize()) - 2;
        AttachBar(pBar);
    }
    // The old place is cleared last. By now the bar is a child of this dock bar, so a floating
    // frame that RemoveControlBar destroys for being empty does not take the bar's window with it.
    // Within one dock bar, nPos protects the new entry. A bar going from a side to a floating
    // frame leaves a placeholder for ReDockControlBar.
    if (oldDock == this)
        RemoveControlBar(pBar, nPos);
    else if (oldDock)
        oldDock->RemoveControlBar(pBar, -1, m_bFloating && !oldDock->m_bFloating ? 1 : 0);
}

void CDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    int nPos = FindBar(static_cast<CControlBar*>(PlaceHolderOf(static_cast<UINT>(pBar->GetDlgCtrlID()))));
    if (nPos <= 0 || pBar->m_pDockBar == this) {
        DockControlBar(pBar, lpRect);
        return;
    }
    CDockBar* oldDock = pBar->m_pDockBar;
    // The bar takes its placeholder's slot, so the row and its order come back without a search by
    // position.
    m_arrBars[nPos] = pBar;
    AttachBar(pBar);
    if (lpRect) {
        CRect rect(*lpRect);
        ScreenToClient(&rect);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (oldDock)
        oldDock->RemoveControlBar(pBar);
}

// Places the visible bars row by row and returns the strip's size. Horizontally, bars of 100 by 26
// at x 0 and 80 by 30 at x 150 give rectangles 0 to 100 and 150 to 230; the row's null then sets
// longest to 230 and moves pt to (0, 30), so the height is 30.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize fixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    AFX_SIZEPARENTPARAMS layout;
    layout.hDWP = m_bLayoutQuery ? nullptr : ::BeginDeferWindowPos(static_cast<int>(m_arrBars.GetSize()));
    CPoint pt(0, 0);
    int rowThick = 0, longest = 0;
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        CControlBar* bar = GetDockedControlBar(i);
        if (bar && bar->RecalcDelayShow(&layout)) {
            DWORD mode = bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
            if (m_bFloating && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC))
                mode = LM_HORZ | LM_MRUWIDTH;
            CSize size = bar->CalcDynamicLayout(-1, mode);
            CRect rect(pt, size);
            CRect cur;
            bar->GetWindowRect(&cur);
            ScreenToClient(&cur);
            // A bar keeps a place further along its row (where it was dropped).
            if (!m_bFloating) {
                if (bHorz && cur.left > pt.x)
                    rect.OffsetRect(cur.left - pt.x, 0);
                else if (!bHorz && cur.top > pt.y)
                    rect.OffsetRect(0, cur.top - pt.y);
            }
            if (!m_bLayoutQuery) {
                AfxRepositionWindow(&layout, bar->m_hWnd, &rect);
                if (bar->m_pDockContext && !m_bFloating)
                    bar->m_pDockContext->m_rectMRUDockPos = rect;
            }
            if (bHorz) {
                pt.x = rect.right;
                rowThick = std::max(rowThick, static_cast<int>(size.cy));
            } else {
                pt.y = rect.bottom;
                rowThick = std::max(rowThick, static_cast<int>(size.cx));
            }
        }
        // A row without a visible bar has no thickness and takes no space.
        if (m_arrBars[i] == nullptr && rowThick > 0) {
            longest = std::max(longest, static_cast<int>(bHorz ? pt.x : pt.y));
            if (bHorz) {
                pt = CPoint(0, pt.y + rowThick);
            } else {
                pt = CPoint(pt.x + rowThick, 0);
            }
            rowThick = 0;
        }
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
    if (bHorz)
        return CSize(bStretch ? fixed.cx : longest, pt.y);
    return CSize(pt.x, bStretch ? fixed.cy : longest);
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A null hDWP marks a request for the size alone, and the flag tells CalcFixedLayout to leave
    // the windows where they are. It is cleared afterwards, so a later direct call places the bars
    // again.
    m_bLayoutQuery = layout->hDWP == nullptr;
    m_rectLayout = layout->rect;
    LRESULT r = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = FALSE;
    m_rectLayout.SetRectEmpty();
    return r;
}

void CDockBar::OnPaint()
{
    // The paint DC is needed even with nothing to draw: it validates the window, which would
    // otherwise get WM_PAINT again and again.
    CPaintDC dc(this);
}

void CDockBar::OnNcDestroy()
{
    // The docked bars go with the dock bar's window; they no longer point at it.
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetDockedControlBar(i); bar && bar->m_pDockBar == this)
            bar->m_pDockBar = nullptr;
    CControlBar::OnNcDestroy();
}

void CDockBar::GetBarInfo(CControlBarInfo* pInfo)
{
    CControlBar::GetBarInfo(pInfo);
    pInfo->m_bFloating = m_bFloating;
    pInfo->m_bDockBar = TRUE;
    pInfo->m_pointPos = CPoint(-1, -1);
    if (m_bFloating) {
        CRect r;
        GetWindowRect(&r);  // the floating frame's client origin
        pInfo->m_pointPos = r.TopLeft();
        pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    }
    pInfo->m_arrBarID.RemoveAll();
    // Row ends are 0; a placeholder carries 0x10000 beside the id it keeps.
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        // A placeholder for id 5 is written as 0x10005, a bar with id 5 as 5. The leading null is
        // not written; SetBarInfo adds it itself.
        void* p = m_arrBars[i];
        UINT id = 0;
        if (IsPlaceHolder(p))
            id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(p)) | 0x10000;
        else if (p)
            id = static_cast<UINT>(static_cast<CControlBar*>(p)->GetDlgCtrlID());
        pInfo->m_arrBarID.Add(id);
    }
}

void CDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    m_arrBars.RemoveAll();
    m_arrBars.Add(nullptr);
    for (INT_PTR i = 0; i < pInfo->m_arrBarID.GetSize(); ++i) {
        UINT id = pInfo->m_arrBarID[i];
        void* last = m_arrBars[m_arrBars.GetSize() - 1];
        // Two row ends side by side would make an empty row, so a second 0 is ignored.
        if (id == 0) {
            if (last)
                m_arrBars.Add(nullptr);
            continue;
        }
        UINT barId = id & 0xFFFF;
        if (id & 0x10000) {
            m_arrBars.Add(PlaceHolderOf(barId));
            continue;
        }
        // Stored ids are outside data: unknown bars and dock bars are skipped.
        CControlBar* bar = pFrameWnd->GetControlBar(barId);
        if (!bar || bar->IsDockBar() || FindBar(bar) > 0)
            continue;
        CDockBar* oldDock = bar->m_pDockBar;
        m_arrBars.Add(bar);
        AttachBar(bar);
        // The old dock bar lets go after AttachBar, for the same reason as in DockControlBar.
        if (oldDock && oldDock != this)
            oldDock->RemoveControlBar(bar);
    }
    // Closes the last row if the stored list did not end with 0; the removals rely on that null.
    if (m_arrBars[m_arrBars.GetSize() - 1])
        m_arrBars.Add(nullptr);
    if (!m_bFloating)
        ShowWindow(pInfo->m_bVisible ? SW_SHOWNA : SW_HIDE);
}
