/*
 * Keeps the bars of a dock bar in m_arrBars as rows, each closed by a null, with another null at
 * index 0, so a position of 0 or less means the bar is not here. An arriving bar takes on this
 * dock bar's styles, gets its entry, becomes a child window and only then leaves its old dock bar;
 * the frame is then asked for a delayed layout. Within a row, NormalizeRow turns each visible
 * library bar's m_fShare into a fraction of the length. Handles of windows to repaint gather in
 * m_arrRedraw, which FlushRedraw consults.
 */
#include "uikit/docking/SECDockBar.h"

#include <algorithm>

#include "platform/mfc/DockContext.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/user/Resources.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECSystemData.h"

IMPLEMENT_DYNCREATE(SECDockBar, CDockBar)

SECControlBar* AsSECBar(CControlBar* pBar) { return dynamic_cast<SECControlBar*>(pBar); }

SECDockBar::SECDockBar() : SECDockBar(FALSE, FALSE) {}

// With bMDIChild set, RemoveControlBar destroys the parent window itself once the last bar has
// left a floating dock bar.
SECDockBar::SECDockBar(BOOL bFloating, BOOL bMDIChild) : CDockBar(bFloating), m_bMDIChild(bMDIChild) {}

SECDockBar::~SECDockBar() = default;

BOOL SECDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwDockStyle, UINT nID)
{
    m_dwDockStyle = dwDockStyle;
    return CDockBar::Create(pParentWnd, dwStyle, nID);
}

BOOL SECDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return Create(pParentWnd, dwStyle, 0, nID); }

int SECDockBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The cursors are shared by all dock bars through secSystemData. Only hcurSizeA is tested, so
    // both are loaded again if it is still null.
    if (!secSystemData.hcurSizeA) {
        uikit::LoadDockingResources();
        secSystemData.hcurSizeA = user::LoadImageResource(MAKEINTRESOURCE(uikit::kIdCursorSplitVert), true);
        secSystemData.hcurSizeB = user::LoadImageResource(MAKEINTRESOURCE(uikit::kIdCursorSplitHorz), true);
    }
    return 0;
}

int SECDockBar::GetDockedVisibleCount() const { return CDockBar::GetDockedVisibleCount(); }

int SECDockBar::DockLength() const
{
    CRect r;
    if (m_hWnd)
        GetClientRect(&r);
    return IsHorzDock() ? r.Width() : r.Height();
}

// A closing null belongs to the row before it. In [null, A, B, null, C, null], indexes 1, 2 and 3
// all give the range [1, 3), and 4 gives [4, 5).
void SECDockBar::RowRange(int i, int& nStart, int& nEnd) const
{
    int size = static_cast<int>(m_arrBars.GetSize());
    nStart = std::clamp(i, 1, std::max(1, size));
    while (nStart > 1 && m_arrBars[nStart - 1] != nullptr)
        --nStart;
    nEnd = std::max(i, nStart);
    while (nEnd < size && m_arrBars[nEnd] != nullptr)
        ++nEnd;
}

void SECDockBar::AddToRedraw(CWnd* pWnd)
{
    if (pWnd && pWnd->m_hWnd)
        m_arrRedraw.push_back(pWnd->m_hWnd);
}

void SECDockBar::ForgetRedraw(CWnd* pWnd)
{
    // The same handle may have been queued several times, so every match is erased. Call this
    // while the window still has its handle.
    if (pWnd)
        std::erase(m_arrRedraw, pWnd->m_hWnd);
}

void SECDockBar::UpdateMinShare()
{
    int length = DockLength();
    // The minimum is 18 pixels expressed as a fraction: a length of 600 gives 0.03. Without a
    // positive length there is nothing to divide by, so 0.05 stands in.
    m_fMinShare = length > 0 ? std::clamp(18.0f / static_cast<float>(length), 0.0f, 1.0f) : 0.05f;
}

// Returns the part of fDelta that did not fit, for the caller to place elsewhere. With a minimum
// of 0.03, a share of 0.10 and a delta of -0.09, the bar stops at 0.03 and -0.02 comes back. A bar
// that is not a library bar takes nothing.
float SECDockBar::AddToShare(float fDelta, CControlBar* pBar)
{
    SECControlBar* bar = AsSECBar(pBar);
    if (!bar)
        return fDelta;
    float share = bar->m_fShare + fDelta;
    if (share < m_fMinShare) {
        bar->m_fShare = m_fMinShare;
        return share - m_fMinShare;
    }
    bar->m_fShare = share;
    return 0;
}

// Visible library bars are either settled, their shares already agreed with the row, or fresh:
// newly arrived, just shown again, or passed as pKeep. Fresh bars get the share they ask for and
// settled ones shrink in proportion to make room.
void SECDockBar::NormalizeRow(int nStart, CControlBar* pKeep, int& nSized, int& nFixed)
{
    UpdateMinShare();
    nSized = nFixed = 0;
    // A share above 0.95 usually comes from a bar that had a row to itself. Treated as settled,
    // such a bar with 1.0 joining another with 1.0 ends at 0.5 each; as a fresh bar it would take
    // 0.95 and squeeze the other to 0.05.
    if (SECControlBar* kept = AsSECBar(pKeep); kept && kept->IsVisible() && kept->m_fShare > 0.95f)
        pKeep = nullptr;
    int start = 0, end = 0;
    RowRange(nStart, start, end);
    float settled = 0, unsettled = 0;
    std::vector<SECControlBar*> fresh, visible;
    for (int i = start; i < end; ++i) {
        CControlBar* bar = GetDockedControlBar(i);
        if (!bar)
            continue;
        SECControlBar* sec = AsSECBar(bar);
        if (!bar->IsVisible()) {
            // A hidden bar gives up its place in the sum, so it comes back as a fresh one when
            // shown.
            if (sec)
                sec->m_bShareSettled = FALSE;
            continue;
        }
        // Bars outside the library count as fixed but have no share. Fixed-size library bars are
        // counted as fixed too, yet still take part in the shares below.
        if (!sec || (sec->m_dwExStyle & BAREX_FIXED_SIZE))
            ++nFixed;
        else
            ++nSized;
        if (!sec)
            continue;
        visible.push_back(sec);
        if (sec != pKeep && sec->m_bShareSettled) {
            settled += sec->m_fShare;
        } else {
            sec->m_fShare = std::clamp(sec->m_fShare, m_fMinShare, 0.95f);
            unsettled += sec->m_fShare;
            fresh.push_back(sec);
        }
    }
    if (unsettled > 0) {
        float factor = 1.0f / unsettled;
        // The factor makes a fresh share come out as requested after the final division. With
        // settled 1.0 and fresh 0.1 it is 1 / 0.9, so the fresh bar becomes 0.111 and the total
        // 1.111; dividing by that gives 0.9 and 0.1. The cap at 0.95 keeps the divisor above zero
        // when the settled shares add up to 1.
        if (settled > 0) {
            unsettled = std::min(unsettled, 0.95f);
            factor = settled == unsettled ? 1.0f : settled / (settled - unsettled);
        }
        for (SECControlBar* bar : fresh) {
            bar->m_fShare = std::max(m_fMinShare, bar->m_fShare * factor);
            bar->m_bShareSettled = TRUE;
            settled += bar->m_fShare;
        }
    }
    // Brings the shares back to a sum of 1, except where the minimum lifts a bar above its
    // quotient.
    if (settled > 0)
        for (SECControlBar* bar : visible)
            bar->m_fShare = std::max(m_fMinShare, bar->m_fShare / settled);
}

// Appends to the list without emptying it, and includes hidden bars of the row.
BOOL SECDockBar::GetRowBars(CPtrList& list, CControlBar* pBar)
{
    int nPos = pBar ? FindBar(pBar) : -1;
    if (nPos <= 0)
        return FALSE;
    int start = 0, end = 0;
    RowRange(nPos, start, end);
    for (int i = start; i < end; ++i)
        if (CControlBar* bar = GetDockedControlBar(i))
            list.AddTail(bar);
    return TRUE;
}

BOOL SECDockBar::GetBarRowCol(CControlBar* pBar, int& nRow, int& nCol, int& nThickness)
{
    int nPos = pBar ? FindBar(pBar) : -1;
    if (nPos <= 0)
        return FALSE;
    nRow = 0;
    bool rowHasVisible = false;
    for (int i = 1; i < nPos; ++i) {
        if (CControlBar* bar = GetDockedControlBar(i); bar && bar->IsVisible())
            rowHasVisible = true;
        // A row counts only if a visible bar came before its closing null. With A visible, H
        // hidden and B visible in rows of their own, B is in row 1, not 2.
        if (m_arrBars[i] == nullptr && rowHasVisible) {
            ++nRow;
            rowHasVisible = false;
        }
    }
    int start = 0, end = 0;
    RowRange(nPos, start, end);
    nCol = 0;
    nThickness = 0;
    for (int i = start; i < end; ++i) {
        CControlBar* bar = GetDockedControlBar(i);
        if (!bar || !bar->IsVisible())
            continue;
        if (i < nPos)
            ++nCol;
        CSize size = bar->CalcFixedLayout(FALSE, IsHorzDock());
        nThickness = std::max(nThickness, static_cast<int>(IsHorzDock() ? size.cy : size.cx));
    }
    return TRUE;
}

BOOL SECDockBar::IsBarExpanded(CControlBar* pBar)
{
    int nPos = pBar ? FindBar(pBar) : -1;
    if (nPos <= 0)
        return FALSE;
    int start = 0, end = 0;
    RowRange(nPos, start, end);
    // Expanded means that pBar alone is above the minimum. This relies on NormalizeRow leaving
    // squeezed bars at exactly m_fMinShare. isIt holds the result for the last bar counted, which
    // is the only one when above is 1.
    int above = 0;
    bool isIt = false;
    for (int i = start; i < end; ++i) {
        SECControlBar* bar = AsSECBar(GetDockedControlBar(i));
        if (!bar || !bar->IsVisible() || bar->m_fShare <= m_fMinShare)
            continue;
        ++above;
        isIt = bar == pBar;
    }
    return above == 1 && isIt;
}

BOOL SECDockBar::IsBarAloneInRow(CControlBar* pBar)
{
    int nPos = pBar ? FindBar(pBar) : -1;
    if (nPos <= 0)
        return FALSE;
    int start = 0, end = 0;
    RowRange(nPos, start, end);
    for (int i = start; i < end; ++i)
        if (CControlBar* bar = GetDockedControlBar(i); bar && bar != pBar && bar->IsVisible())
            return FALSE;
    return TRUE;
}

void SECDockBar::ExpandBar(CControlBar* pBar, int nMode)
{
    int nPos = pBar ? FindBar(pBar) : -1;
    if (nPos <= 0)
        return;
    int start = 0, end = 0;
    RowRange(nPos, start, end);
    for (int i = start; i < end; ++i)
        if (SECControlBar* bar = AsSECBar(GetDockedControlBar(i))) {
            // Mode 1 gives pBar the row, and other modes give equal shares. With three visible
            // bars and a minimum of 0.03, mode 1 ends near 0.94, 0.03 and 0.03; otherwise each
            // gets a third. Clearing the settled flag makes NormalizeRow work all of them out
            // anew.
            bar->m_fShare = nMode == 1 ? (bar == pBar ? 1.0f : 0.0f) : 0.1f;
            bar->m_bShareSettled = FALSE;
        }
    int sized = 0, fixed = 0;
    NormalizeRow(start, pBar, sized, fixed);
    for (int i = 1; i < m_arrBars.GetSize(); ++i)
        AddToRedraw(GetDockedControlBar(i));
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
}

void SECDockBar::SetKeptBar(CControlBar* pBar)
{
    // A bar alone in its row affects where the later rows lie, so those bars are queued too. A
    // null pBar just clears m_pKeptBar.
    if (IsBarAloneInRow(pBar)) {
        int nPos = FindBar(pBar);
        for (int i = nPos + 1; i < m_arrBars.GetSize(); ++i)
            AddToRedraw(GetDockedControlBar(i));
    }
    AddToRedraw(pBar);
    m_pKeptBar = pBar;
}

void SECDockBar::FlushRedraw()
{
    // The list only decides whether to repaint: the whole dock bar and its children are redrawn at
    // once, and the list is not emptied here.
    if (!m_arrRedraw.empty() && m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void SECDockBar::AddRowToolbarsToRedraw(CControlBar* pBar)
{
    CPtrList list;
    GetRowBars(list, pBar);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(list.GetNext(pos));
        if (SECControlBar* sec = AsSECBar(bar); !sec || (sec->m_dwExStyle & BAREX_FIXED_SIZE))
            AddToRedraw(bar);
    }
}

// Docking.

void SECDockBar::AttachSECBar(CControlBar* pBar)
{
    // A floating dock bar takes its sizing styles from the arriving bar. It also takes the bar's
    // title, unless it can hold several bars, in which case no single title fits.
    if (m_bFloating) {
        if (pBar->m_dwStyle & CBRS_FLOAT_MULTI)
            m_dwStyle |= CBRS_FLOAT_MULTI;
        m_dwStyle = (m_dwStyle & ~(CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED)) |
                    (pBar->m_dwStyle & (CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED));
        if (!(m_dwStyle & CBRS_FLOAT_MULTI)) {
            CString title;
            pBar->GetWindowText(title);
            SetWindowText(title);
        }
    }
    DWORD style = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY) |
                  CBRS_BORDER_ANY;
    if (m_bFloating)
        style |= CBRS_FLOATING;
    pBar->SetBarStyle(style);
}

void SECDockBar::TakeFromOldDock(CControlBar* pBar, CDockBar* pOld, int nPos)
{
    // The parent changes before the removal: taking the last bar out of a floating frame can
    // destroy that frame, and Windows destroys child windows along with their parent.
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    if (pOld == this) {
        // The bar is listed twice at this point, so its new index is excluded and only the old
        // entry goes.
        RemoveControlBar(pBar, nPos);
    } else if (pOld) {
        // A bar going from a docked place to a floating one leaves a placeholder behind, which
        // ReDockControlBar uses to put it back.
        int placeHolder = m_bFloating && !pOld->m_bFloating ? 1 : 0;
        if (auto* sec = dynamic_cast<SECDockBar*>(pOld))
            sec->RemoveControlBar(pBar, -1, placeHolder);
        else
            pOld->RemoveControlBar(pBar, -1, placeHolder);
    }
    RemovePlaceHolder(pBar);
    pBar->m_pDockBar = this;
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
}

void SECDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    CDockBar* old = pBar->m_pDockBar;
    if (old == this) {
        SECControlBar* sec = AsSECBar(pBar);
        if (sec && (sec->m_dwExStyle & BAREX_FIXED_SIZE)) {
            if (!lpRect || rectBar == *lpRect)
                return;
        } else {
            if (!lpRect || rectBar == *lpRect)
                return;
            CRect rect(*lpRect);
            ScreenToClient(&rect);
            bool firstRow = false;
            int drop = FindInsertIndex(pBar, rect, rect.CenterPoint(), firstRow);
            int own = FindBar(pBar);
            // The drop would leave the bar where it is. For A in [null, A, B, null] dropped just
            // before B, drop is 2 and own is 1, so nothing changes.
            if (!firstRow && (drop == own || drop == own + 1))
                return;
        }
    }
    // The bar is moved below with SWP_NOREDRAW, so the area it leaves has to be invalidated here,
    // in the old dock bar's client coordinates.
    if (old && old->m_hWnd) {
        CRect r = rectBar;
        old->ScreenToClient(&r);
        old->InvalidateRect(&r);
    }
    AttachSECBar(pBar);
    int nPos;
    if (lpRect) {
        CRect rect(*lpRect);
        ScreenToClient(&rect);
        nPos = InsertAtPoint(pBar, rect, rect.CenterPoint());
        if (pBar->GetParent() != this)
            pBar->SetParent(this);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    } else {
        int last = static_cast<int>(m_arrBars.GetSize()) - 1;
        // An unclosed last row is closed first, or the bar would join it instead of starting a
        // row.
        if (m_arrBars[last] != nullptr)
            m_arrBars.Add(nullptr);
        nPos = static_cast<int>(m_arrBars.Add(pBar));
        m_arrBars.Add(nullptr);
        if (pBar->GetParent() != this)
            pBar->SetParent(this);
        pBar->SetWindowPos(nullptr, -secSystemData.cxBorder2, -secSystemData.cyBorder2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    TakeFromOldDock(pBar, old, nPos);
}

void SECDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    CDockBar* old = pBar->m_pDockBar;
    if (old == this) {
        CRect rectBar;
        pBar->GetWindowRect(&rectBar);
        if (!lpRect || rectBar == *lpRect)
            return;
    }
    AttachSECBar(pBar);
    // Looks for the placeholder left under the bar's control ID. If there is one, the bar takes
    // over that entry and so returns to its former row and column; otherwise it goes in by
    // rectangle or as a new last row.
    int nPos = FindBar(static_cast<CControlBar*>(PlaceHolderOf(static_cast<UINT>(pBar->GetDlgCtrlID()))));
    CRect rect;
    if (lpRect) {
        rect = *lpRect;
        ScreenToClient(&rect);
    }
    if (nPos > 0) {
        m_arrBars[nPos] = pBar;
    } else if (lpRect) {
        nPos = InsertAtPoint(pBar, rect, rect.CenterPoint());
    } else {
        int last = static_cast<int>(m_arrBars.GetSize()) - 1;
        if (m_arrBars[last] != nullptr)
            m_arrBars.Add(nullptr);
        nPos = static_cast<int>(m_arrBars.Add(pBar));
        m_arrBars.Add(nullptr);
    }
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    bool visible = (pBar->GetStyle() & WS_VISIBLE) != 0;
    // A visible bar is hidden while it moves, and DelayShow brings it back later, so it is not
    // seen at a provisional position.
    UINT hide = visible ? SWP_HIDEWINDOW : 0;
    if (lpRect)
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width() + 1, rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | hide);
    else
        pBar->SetWindowPos(nullptr, -secSystemData.cxBorder2, -secSystemData.cyBorder2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | hide);
    if (visible)
        pBar->DelayShow(TRUE);
    // The placeholder was the bar's place: only the old dock bar still lists it.
    if (old == this)
        RemoveControlBar(pBar, nPos);
    else if (auto* sec = dynamic_cast<SECDockBar*>(old))
        sec->RemoveControlBar(pBar);
    else if (old)
        old->RemoveControlBar(pBar);
    pBar->m_pDockBar = this;
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
    m_pKeptBar = pBar;
}

// The column comes before the row here. The flags stay 0, so both count from the start.
void SECDockBar::DockControlBarAt(CControlBar* pBar, int nCol, int nRow)
{
    SECDockPos pos;
    pos.m_nCol = nCol;
    pos.m_nRow = nRow;
    DockControlBarAt(pBar, pos);
}

void SECDockBar::DockControlBarAt(CControlBar* pBar, const SECDockPos& pos)
{
    CDockBar* old = pBar->m_pDockBar;
    AttachSECBar(pBar);
    int nPos = InsertAtRowCol(pBar, pos);
    TakeFromOldDock(pBar, old, nPos);
    // Removing the old entry or a placeholder can shift the array, so the earlier index may be
    // stale. Passing pBar to NormalizeRow makes it count as fresh even if it was settled in its
    // former row.
    nPos = FindBar(pBar);
    int sized = 0, fixed = 0;
    if (nPos > 0)
        NormalizeRow(nPos, pBar, sized, fixed);
}

BOOL SECDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;
    // When a bar leaves a row it had to itself, the rows after it move up, so their bars need
    // repainting.
    if (IsBarAloneInRow(pBar)) {
        for (int i = nPos + 1; i < m_arrBars.GetSize(); ++i)
            AddToRedraw(GetDockedControlBar(i));
        m_bRowsChanged = TRUE;
    }
    ForgetRedraw(pBar);
    // The last bar leaving a floating frame takes the frame, and this dock bar with it.
    bool last = m_bFloating && GetDockedCount() == 1 && nAddPlaceHolder != 1;
    // The parent and the flag are copied before the base call, because this object may be gone
    // after it when the last bar leaves. The branch for that case therefore uses locals only.
    CWnd* parent = GetParent();
    bool mdiChild = m_bMDIChild;
    BOOL result = CDockBar::RemoveControlBar(pBar, nPosExclude, nAddPlaceHolder);
    if (last) {
        if (mdiChild && parent)
            parent->DestroyWindow();
        return result;
    }
    // A floating frame whose last visible bar leaves hides.
    if (m_bFloating && m_hWnd && GetDockedVisibleCount() == 0 && parent)
        parent->ShowWindow(SW_HIDE);
    return result;
}
