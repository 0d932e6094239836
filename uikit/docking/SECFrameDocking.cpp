/*
 * Docks, re-docks, floats and shows bars for the two library frame classes, each of which supplies
 * its own docking object. The dock methods share one sequence: tell the host if the bar floats,
 * call PreDock, choose a dock bar, place the bar, call PostDock. The functions at the end let
 * callers use any frame: they go through the docking object where there is one and otherwise to
 * the dock bar or the class library.
 */
#include "uikit/docking/SECFrameDocking.h"

#include <algorithm>

#include "platform/mfc/DockContext.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"

// The index also selects the auto-hide bar of the same side, so both must keep one order. The
// border bit names the edge facing the frame's middle, opposite the alignment, which is why
// comparisons mask with CBRS_ALIGN_ANY.
const SECFrameDocking::Side SECFrameDocking::kSides[4] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
};

CDockBar* SECFrameDocking::createDockBar(SECDockBar* dock, const Side& side, DWORD dwDockBarExStyle)
{
    // The dock bar deletes itself together with its window, so the caller must not delete it after
    // success.
    dock->m_bAutoDelete = TRUE;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (side.style & CBRS_ALIGN_ANY);
    if (!dock->Create(&m_frame, style, dwDockBarExStyle, side.id)) {
        delete dock;
        AfxThrowResourceException();
    }
    return dock;
}

// Calling this again for a side whose window exists does nothing. The bar is docked at once with
// the full share, then hidden, so it holds its place without taking room.
void SECFrameDocking::createAutoHideBar(int index)
{
    SECAutoHideBar& bar = m_autoHide[index];
    if (bar.m_hWnd)
        return;
    DWORD align = kSides[index].style & CBRS_ALIGN_ANY;
    if (!bar.Create(&m_frame, align | CBRS_SIZE_FIXED))
        AfxThrowResourceException();
    bar.EnableDocking(align);
    SECDockPos pos;
    DockControlBarEx(&bar, kSides[index].id, pos, 1.0f, 150);
    ShowControlBar(&bar, FALSE, FALSE);
}

// The side must match exactly: a combination such as left and right together gives null. The
// returned bar may not have a window yet.
SECAutoHideBar* SECFrameDocking::AutoHideBar(DWORD dwSide)
{
    for (int i = 0; i < 4; ++i)
        if ((kSides[i].style & CBRS_ALIGN_ANY) == dwSide)
            return &m_autoHide[i];
    return nullptr;
}

CDockBar* SECFrameDocking::DockBarFor(CControlBar* pBar) const
{
    for (const Side& side : kSides)
        if ((side.style & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
            return dynamic_cast<CDockBar*>(m_frame.GetControlBar(side.id));
    return nullptr;
}

void SECFrameDocking::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // The host must hear of this before the move, while the bar still counts as floating.
    if (m_pHost && pBar->IsFloating())
        m_pHost->BeforeDockFloating(pBar);
    SECControlBar* sec = AsSECBar(pBar);
    if (sec)
        sec->PreDock();
    if (!pDockBar)
        pDockBar = DockBarFor(pBar);
    // For example, a bar that allows only left and right fails the mask for top and bottom and
    // goes left. A side without a dock bar is passed over.
    if (!pDockBar) {
        // A bar aligned to no single side goes to the first side it may dock to.
        for (const Side& side : kSides)
            if ((side.style & pBar->m_dwDockStyle & CBRS_ALIGN_ANY) &&
                (pDockBar = dynamic_cast<CDockBar*>(m_frame.GetControlBar(side.id))))
                break;
    }
    // Library dock bars place the bar themselves. For others the qualified call runs the class
    // library's version directly, not an override in the frame.
    if (auto* dock = dynamic_cast<SECDockBar*>(pDockBar))
        dock->DockControlBar(pBar, lpRect);
    else if (pDockBar)
        m_frame.CFrameWnd::DockControlBar(pBar, pDockBar, lpRect);
    if (sec)
        sec->PostDock();
}

void SECFrameDocking::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, const SECDockPos& pos, float fPctWidth,
                                       int nLength)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (m_pHost && pBar->IsFloating())
        m_pHost->BeforeDockFloating(pBar);
    SECControlBar* sec = AsSECBar(pBar);
    if (sec)
        sec->PreDock();
    // An ID of zero, or one that names no dock bar, falls back to the side of the bar's alignment.
    CDockBar* dock = nDockBarID ? dynamic_cast<CDockBar*>(m_frame.GetControlBar(nDockBarID)) : nullptr;
    if (!dock)
        dock = DockBarFor(pBar);
    if (sec)
        sec->m_fShare = fPctWidth;
    // LM_LENGTHY makes nLength a height; without it nLength is a width. A length of 150 therefore
    // gives a top or bottom bar 150 high and a left or right bar 150 wide. LM_COMMIT makes the bar
    // remember the result.
    DWORD mode = LM_VERTDOCK;
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
        mode = LM_HORZ | LM_MRUWIDTH | LM_LENGTHY;
    else if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
        mode = LM_HORZ | LM_HORZDOCK | LM_LENGTHY;
    pBar->CalcDynamicLayout(nLength, mode | LM_COMMIT);
    if (auto* secDock = dynamic_cast<SECDockBar*>(dock))
        secDock->DockControlBarAt(pBar, pos);
    else if (dock)
        m_frame.CFrameWnd::DockControlBar(pBar, dock, nullptr);
    if (sec)
        sec->PostDock();
}

void SECFrameDocking::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (m_pHost && pBar->IsFloating())
        m_pHost->BeforeDockFloating(pBar);
    SECControlBar* sec = AsSECBar(pBar);
    if (sec)
        sec->PreDock();
    // The dock bar that still holds the bar's place holder wins, even over an earlier side that
    // matches the alignment. The alignment match is used only when no place holder turns up, and
    // without either DockControlBar chooses a side.
    if (!pDockBar) {
        CDockBar* matching = nullptr;
        void* placeHolder = CDockBar::PlaceHolderOf(static_cast<UINT>(pBar->GetDlgCtrlID()));
        for (const Side& side : kSides) {
            auto* dock = dynamic_cast<CDockBar*>(m_frame.GetControlBar(side.id));
            if (!dock)
                continue;
            // Slot 0 of a dock bar holds the null that opens the first row, so a real find is
            // above zero; a miss is negative.
            if (dock->FindBar(static_cast<CControlBar*>(placeHolder)) > 0) {
                pDockBar = dock;
                break;
            }
            if ((side.style & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
                matching = dock;
        }
        if (!pDockBar)
            pDockBar = matching;
    }
    if (auto* dock = dynamic_cast<SECDockBar*>(pDockBar))
        dock->ReDockControlBar(pBar, lpRect);
    else if (pDockBar)
        m_frame.CFrameWnd::ReDockControlBar(pBar, pDockBar, lpRect);
    else
        DockControlBar(pBar, nullptr, lpRect);
    if (sec)
        sec->PostDock();
}

// Returns the floating frame, or null when the bar has no window or no suitable frame could be
// made.
SECMiniDockFrameWnd* SECFrameDocking::FloatControlBar(CControlBar* pBar, CPoint pt, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return nullptr;
    CRect barRect;
    pBar->GetWindowRect(&barRect);
    pt = KeepOnWorkArea(pt, barRect.Size());
    // A bar already alone in a floating frame of matching alignment keeps that frame, which only
    // moves; PreFloat and PostFloat are not called.
    if (auto* dock = dynamic_cast<SECDockBar*>(pBar->m_pDockBar);
        dock && dock->m_bFloating && dock->GetDockedCount() == 1 && (dwStyle & dock->m_dwStyle & CBRS_ALIGN_ANY)) {
        if (auto* frame = dynamic_cast<SECMiniDockFrameWnd*>(dock->GetParent())) {
            frame->RecalcLayoutAt(pt.x, pt.y);
            frame->UpdateWindow();
            if (m_pHost)
                m_pHost->AfterFloat(pBar);
            return frame;
        }
    }
    SECControlBar* sec = AsSECBar(pBar);
    // The docked share is saved before the float and only from a docked bar, so moving an already
    // floating bar does not overwrite it.
    if (sec && !sec->IsFloating())
        sec->m_fSavedShare = sec->m_fShare;
    if (sec)
        sec->PreFloat();
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        // Dynamic bars float horizontally. A request for CBRS_ALIGN_LEFT thus becomes
        // CBRS_ALIGN_TOP with CBRS_SIZE_DYNAMIC.
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)) | CBRS_ALIGN_TOP;
    }
    auto* frame = dynamic_cast<SECMiniDockFrameWnd*>(m_frame.CreateFloatingFrame(dwStyle));
    if (!frame)
        return nullptr;
    if (!::GetWindow(pBar->m_hWnd, GW_OWNER))
        pBar->SetOwner(&m_frame);
    frame->m_wndSECDockBar.DockControlBar(pBar);
    // MFS_4THICKFRAME blocks resizing by the user, so it is exchanged for a real sizing border
    // unless the bar has a fixed size.
    if (sec && !(sec->m_dwExStyle & BAREX_FIXED_SIZE))
        frame->ModifyStyle(MFS_4THICKFRAME, WS_THICKFRAME | MFS_THICKFRAME);
    if (m_pHost)
        m_pHost->BeforeFloatMove(pBar);
    frame->RecalcLayoutAt(pt.x, pt.y);
    // The new frame appears only if the bar itself is visible, and SW_SHOWNA leaves the activation
    // where it was.
    if (pBar->GetStyle() & WS_VISIBLE) {
        frame->ShowWindow(SW_SHOWNA);
        frame->UpdateWindow();
    }
    if (m_pHost)
        m_pHost->AfterFloat(pBar);
    if (sec)
        sec->PostFloat();
    return frame;
}

void SECFrameDocking::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    m_frame.CFrameWnd::ShowControlBar(pBar, bShow, bDelay);
    // The dock bar is told after the visibility request, and for hiding as well as for showing.
    if (auto* dock = dynamic_cast<SECDockBar*>(pBar->m_pDockBar))
        dock->SetKeptBar(pBar);
}

SECControlBar* SECFrameDocking::GetControlBarByID(UINT nID) const
{
    for (POSITION pos = m_frame.m_listControlBars.GetHeadPosition(); pos;) {
        SECControlBar* bar = AsSECBar(static_cast<CControlBar*>(m_frame.m_listControlBars.GetNext(pos)));
        if (bar && bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

// If the area last measured was empty, everything is repainted. Otherwise each library dock bar
// among the frame's children only flushes its own redraws.
void SECFrameDocking::AfterRecalcLayout()
{
    if (m_rectLastClient.Width() == 0 || m_rectLastClient.Height() == 0) {
        m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
        for (CWnd* child = m_frame.GetTopWindow(); child; child = child->GetNextWindow())
            if (auto* dock = dynamic_cast<SECDockBar*>(child))
                dock->FlushRedraw();
    }
    CRect free;
    // reposQuery moves nothing; it only reports the area the bars leave free, which the next call
    // tests.
    m_frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &free, nullptr, TRUE);
    m_rectLastClient = free;
}

SECFrameDocking* SECFrameDockingOf(CWnd* pFrame)
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(pFrame))
        return &sdi->Docking();
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame))
        return &mdi->Docking();
    return nullptr;
}

BOOL IsSECFrame(const CWnd* pWnd)
{
    return dynamic_cast<const SECFrameWnd*>(pWnd) || dynamic_cast<const SECMDIFrameWnd*>(pWnd);
}

// A frame without a docking object can still have a library dock bar, which then places the bar
// itself. The class library's method is the last resort, and SECFrameReDockControlBar chooses the
// same way.
void SECFrameDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (SECFrameDocking* docking = SECFrameDockingOf(pFrame))
        docking->DockControlBar(pBar, pDockBar, lpRect);
    else if (auto* dock = dynamic_cast<SECDockBar*>(pDockBar))
        dock->DockControlBar(pBar, lpRect);
    else
        pFrame->DockControlBar(pBar, pDockBar, lpRect);
}

void SECFrameReDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (SECFrameDocking* docking = SECFrameDockingOf(pFrame))
        docking->ReDockControlBar(pBar, pDockBar, lpRect);
    else if (auto* dock = dynamic_cast<SECDockBar*>(pDockBar))
        dock->ReDockControlBar(pBar, lpRect);
    else
        pFrame->ReDockControlBar(pBar, pDockBar, lpRect);
}

void SECFrameFloatControlBar(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle)
{
    if (SECFrameDocking* docking = SECFrameDockingOf(pFrame)) {
        docking->FloatControlBar(pBar, pt, dwStyle);
        // The bar has left its old place, so the frame lays out its remaining bars again.
        pFrame->RecalcLayout();
    } else {
        pFrame->FloatControlBar(pBar, pt, dwStyle);
    }
}
