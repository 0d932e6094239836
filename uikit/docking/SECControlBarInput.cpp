// SECControlBar's mouse handling, context menu, bar commands and focus tracking.

#include "platform/mfc/DC.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECDockContext.h"
#include "platform/core/Thread.h"
#include "uikit/docking/SECAutoHideSlide.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"

// Handles what the user does to a bar: pressing its buttons, opening its menu, pinning it and
// moving the focus into it. A press on the close or expand button only sets a flag, redraws and
// captures the mouse; OnLButtonUp acts if the release falls on the same button, and releaseButtons
// resets what is left. Pinning and sliding share m_dwAutoHideSide: TogglePin records the side and
// floats the bar in a mini frame, and Slide later moves that frame beside the side's auto-hide
// bar.
BOOL SECControlBar::IsOwnedByLibraryFrame() const { return IsSECFrame(m_pCreateParent); }

INT_PTR SECControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    if ((m_dwExStyle & BAREX_CLOSE_BUTTON) && m_rcClose.PtInRect(point))
        return uikit::ID_SEC_HIDE;
    return CControlBar::OnToolHitTest(point, pTI);
}

void SECControlBar::UpdateExpandState(BOOL bHorzRow)
{
    m_bRowHorz = bHorzRow;
    SECDockBar* dock = GetSECDockBar();
    // Outside a SECDockBar both flags come out TRUE. For a bar alone in its row m_bCanExpand is
    // FALSE, and OnLButtonDown then no longer treats the expand rectangle as a button.
    m_bNotExpanded = !(dock && dock->IsBarExpanded(this));
    m_bCanExpand = !(dock && dock->IsBarAloneInRow(this));
}

void SECControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    bool floating = IsFloating();
    if ((m_dwExStyle & BAREX_CLOSE_BUTTON) && m_rcClose.PtInRect(point)) {
        // On a floating bar the close button does nothing, but the press is still swallowed so
        // that it starts no drag.
        if (floating) {
            m_bClosePressed = FALSE;
        } else if (!m_bClosePressed && CanClose()) {
            m_bClosePressed = TRUE;
            CWindowDC dc(this);
            DrawCloseButtonPressed(&dc);
            SetCapture();
        }
        return;
    }
    if ((m_dwExStyle & BAREX_EXPAND_BUTTON) && m_bCanExpand && m_rcExpand.PtInRect(point)) {
        if (!floating && !m_bExpandPressed && CanExpand()) {
            m_bExpandPressed = TRUE;
            CWindowDC dc(this);
            DrawExpandButtonPressed(&dc);
            SetCapture();
        }
        return;
    }
    if (m_bAutoHideEnabled && m_rcPin.PtInRect(point)) {
        // The pin keeps no pressed flag. The capture brings the release back to this window, and
        // OnLButtonUp checks where it lands.
        SetCapture();
        return;
    }
    // Slide positions the frame of a floating auto-hide bar, so the press must not reach the base
    // class and start a drag.
    if (floating && m_bAutoHideEnabled)
        return;
    // A button is still marked as pressed if its release never arrived, so it is raised before the
    // press is passed on.
    releaseButtons();
    CFrameWnd* frame = GetParentFrame();
    if (!floating || (frame && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))))
        CControlBar::OnLButtonDown(nFlags, point);
    else
        Default();
}

void SECControlBar::releaseButtons()
{
    // Ordinary clicks come through here too, and this spares them the window DC.
    if (!m_bClosePressed && !m_bExpandPressed)
        return;
    CWindowDC dc(this);
    if (m_bClosePressed) {
        m_bClosePressed = FALSE;
        DrawCloseButton(&dc);
    }
    if (m_bExpandPressed) {
        m_bExpandPressed = FALSE;
        DrawExpandButton(&dc);
    }
}

void SECControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The expand rectangle counts here even while m_bCanExpand is FALSE, unlike in OnLButtonDown.
    bool onButton = ((m_dwExStyle & BAREX_CLOSE_BUTTON) && m_rcClose.PtInRect(point)) ||
                    ((m_dwExStyle & BAREX_EXPAND_BUTTON) && m_rcExpand.PtInRect(point));
    if (onButton || (m_bAutoHideEnabled && !m_bPinned))
        return;
    CFrameWnd* frame = GetParentFrame();
    if (!IsFloating() || (frame && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))))
        CControlBar::OnLButtonDblClk(nFlags, point);
    else
        Default();
}

void SECControlBar::OnLButtonUp(UINT, CPoint point)
{
    // The capture goes first, since the actions below can hide or move the bar.
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (IsOwnedByLibraryFrame()) {
        if (m_bClosePressed && m_rcClose.PtInRect(point)) {
            m_bClosePressed = FALSE;
            {
                // The inner block releases this DC before the hide command runs.
                CWindowDC dc(this);
                DrawCloseButton(&dc);
            }
            if (m_bAutoHideEnabled)
                EnableAutoHide(FALSE);
            SendMessage(WM_COMMAND, uikit::ID_SEC_HIDE);
            if (m_pDockSite) {
                m_pDockSite->ShowControlBar(this, FALSE, FALSE);
                SendMessage(WM_NCPAINT);
                m_pDockSite->RecalcLayout();
            }
        } else if (m_bExpandPressed && m_rcExpand.PtInRect(point)) {
            m_bExpandPressed = FALSE;
            {
                CWindowDC dc(this);
                DrawExpandButton(&dc);
            }
            // The mode is 1 for a bar not yet expanded and 2 for an expanded one, as last recorded
            // by UpdateExpandState.
            if (SECDockBar* dock = GetSECDockBar())
                dock->ExpandBar(this, m_bNotExpanded ? 1 : 2);
        }
    }
    if (m_bAutoHideEnabled && m_rcPin.PtInRect(point) && IsOwnedByLibraryFrame())
        TogglePin();
    // A release away from the pressed button ends up here: the button is raised and its action is
    // dropped.
    releaseButtons();
    if (m_bAutoHideEnabled && m_pDockSite)
        m_pDockSite->RecalcLayout();
    Default();
}

BOOL SECControlBar::PrepareAutoHide()
{
    // Once set, this flag keeps a second call from adding the bar again. If the side or the
    // library frame is still unknown, the method returns TRUE but leaves the flag clear, so a
    // later call tries again.
    if (m_bAutoHideReady)
        return TRUE;
    if (!m_bAutoHideEnabled)
        return FALSE;
    SECFrameDocking* docking = SECFrameDockingOf(m_pCreateParent);
    if (m_dwAutoHideSide && docking) {
        if (SECAutoHideBar* side = docking->AutoHideBar(m_dwAutoHideSide))
            side->AddBar(this);
        docking->ShowControlBar(this, TRUE, FALSE);
        m_bAutoHideReady = TRUE;
    }
    return TRUE;
}

namespace {

// The side a docked bar lies on, by its dock bar: right, left, top, bottom.
DWORD sideOf(const SECControlBar& bar)
{
    if (bar.IsDockedRight())
        return CBRS_ALIGN_RIGHT;
    if (bar.IsDockedLeft())
        return CBRS_ALIGN_LEFT;
    if (bar.IsDockedTop())
        return CBRS_ALIGN_TOP;
    if (bar.IsDockedBottom())
        return CBRS_ALIGN_BOTTOM;
    // A floating bar lies on no side.
    return 0;
}

// Reverses sideOf for the four sides; any other value, 0 included, gives the bottom dock bar.
UINT dockBarIdOf(DWORD side)
{
    switch (side) {
    case CBRS_ALIGN_LEFT:
        return AFX_IDW_DOCKBAR_LEFT;
    case CBRS_ALIGN_TOP:
        return AFX_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_RIGHT:
        return AFX_IDW_DOCKBAR_RIGHT;
    default:
        return AFX_IDW_DOCKBAR_BOTTOM;
    }
}

}  // namespace

void SECControlBar::TogglePin()
{
    SECFrameDocking* docking = SECFrameDockingOf(m_pCreateParent);
    auto* frame = dynamic_cast<CFrameWnd*>(m_pCreateParent);
    if (!docking || !frame)
        return;
    if (m_bPinned) {
        // The side is read while the bar is still docked, because after FloatControlBar its dock
        // bar no longer tells it.
        DWORD side = sideOf(*this);
        SECAutoHideBar* autoHide = docking->AutoHideBar(side);
        if (!autoHide)
            return;
        m_bPinned = FALSE;
        m_dwAutoHideSide = side;
        autoHide->AddBar(this);
        docking->ShowControlBar(this, FALSE, FALSE);
        // The point (400, 400) is provisional, as Slide computes the frame's place from the
        // auto-hide bar.
        if (SECMiniDockFrameWnd* floating = docking->FloatControlBar(this, CPoint(400, 400), CBRS_ALIGN_TOP))
            floating->ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    } else {
        // Both lookups below need m_dwAutoHideSide, so it is cleared only after the bar has been
        // docked again.
        if (SECAutoHideBar* autoHide = docking->AutoHideBar(m_dwAutoHideSide))
            autoHide->RemoveBar(this);
        CDockBar* dock = dynamic_cast<CDockBar*>(frame->GetControlBar(dockBarIdOf(m_dwAutoHideSide)));
        docking->ReDockControlBar(this, dock, nullptr);
        docking->ShowControlBar(this, TRUE, TRUE);
        m_bPinned = TRUE;
        m_dwAutoHideSide = 0;
    }
    frame->RecalcLayout();
}

CPoint SECControlBar::ContextMenuPoint(CWnd* pWnd, CPoint point)
{
    // Only both values at -1 mean the keyboard, as a single -1 can be a real screen position. A
    // client area 200 wide gives (50, 10) before conversion to screen coordinates.
    if (point.x != -1 || point.y != -1 || !pWnd)
        return point;
    CRect client;
    pWnd->GetClientRect(&client);
    CPoint pt(client.Width() / 4, 10);
    pWnd->ClientToScreen(&pt);
    return pt;
}

void SECControlBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (!(m_dwExStyle & BAREX_CONTEXT_MENU) || m_bAutoHideEnabled) {
        Default();
        return;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    CString allow, hide;
    allow.LoadString(uikit::ID_SEC_ALLOWDOCKING);
    hide.LoadString(uikit::ID_SEC_HIDE);
    menu.AppendMenu(MF_STRING | ((m_dwDockStyle & CBRS_ALIGN_ANY) ? MF_CHECKED : 0), uikit::ID_SEC_ALLOWDOCKING,
                    allow);
    menu.AppendMenu(MF_STRING, uikit::ID_SEC_HIDE, hide);
    OnExtendContextMenu(&menu);
    // The menu is a local object, so the message has to be handled before this call returns.
    // Entries added by the dock site follow those of OnExtendContextMenu.
    if (m_pDockContext && m_pDockContext->m_pDockSite)
        m_pDockContext->m_pDockSite->SendMessage(WM_EXTENDBARMENU, reinterpret_cast<WPARAM>(this),
                                                 reinterpret_cast<LPARAM>(&menu));
    CPoint pt = ContextMenuPoint(pWnd ? pWnd : this, point);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void SECControlBar::OnAllowDocking()
{
    if (m_dwDockStyle & CBRS_ALIGN_ANY) {
        // The alignment bits are saved before EnableDocking(0) so the next use of the command can
        // restore them. A docked bar is floated first, while docking is still allowed.
        m_dwSavedDockStyle = m_dwDockStyle & CBRS_ALIGN_ANY;
        if (!IsFloating() && m_pDockContext)
            m_pDockContext->ToggleDocking();
        EnableDocking(0);
    } else {
        EnableDocking(m_dwSavedDockStyle);
    }
}

void SECControlBar::OnHide()
{
    CFrameWnd* parent = GetParentFrame();
    // An MDI child's parent is the MDI client, the window that takes WM_MDIRESTORE.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(parent); child && child->IsZoomed())
        if (CWnd* client = child->GetParent())
            client->SendMessage(WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd));
    CFrameWnd* site = m_pDockSite ? m_pDockSite : GetDockingFrame();
    if (!site)
        return;
    site->ShowControlBar(this, FALSE, FALSE);
    // Moves the focus to the active frame so it does not stay in the hidden bar.
    if (CFrameWnd* active = site->GetActiveFrame(); active && active->m_hWnd)
        active->SetFocus();
}

void SECControlBar::OnMDIFloat()
{
    if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext))
        context->ToggleMDIChild();
}

void SECControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    CWnd* focus = CWnd::GetFocus();
    BOOL inside = focus && (focus == this || IsChild(focus));
    // Only the change from outside to inside counts. When the focus leaves for a view,
    // m_bMarkedActive stays set, so returning to this bar repaints nothing; entering another bar
    // clears the mark in the loop below.
    bool entered = inside && !m_bFocusInside;
    m_bFocusInside = inside;
    if (!entered || m_bMarkedActive || !m_pDockSite)
        return;
    m_bMarkedActive = TRUE;
    for (POSITION pos = m_pDockSite->m_listControlBars.GetHeadPosition(); pos;) {
        auto* dock = dynamic_cast<SECDockBar*>(static_cast<CControlBar*>(m_pDockSite->m_listControlBars.GetNext(pos)));
        if (!dock || !dock->m_hWnd || dock->m_bFloating)
            continue;
        if (!m_bAutoHideEnabled && !dock->IsWindowVisible())
            continue;
        // Slot 0 of a dock bar's array is the null entry that opens the first row, so bars start
        // at 1.
        for (int i = 1; i < dock->m_arrBars.GetSize(); ++i) {
            auto* bar = dynamic_cast<SECControlBar*>(dock->GetDockedControlBar(i));
            if (!bar || bar == this)
                continue;
            bar->m_bMarkedActive = FALSE;
            bar->SendMessage(WM_NCPAINT);
        }
    }
    SendMessage(WM_NCPAINT);
}

void SECControlBar::HandleTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 2) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (!m_rcPin.PtInRect(pt))
            SendMessage(WM_NCPAINT);
    }
    Default();
}

void SECControlBar::SlideOut()
{
    if (CFrameWnd* site = m_pDockSite)
        site->ShowControlBar(this, TRUE, TRUE);
    Slide(FALSE);
}

void SECControlBar::SlideIn()
{
    // The last argument asks for a delayed hide, so the bar can still be seen while its frame
    // slides in.
    if (CFrameWnd* site = m_pDockSite)
        site->ShowControlBar(this, FALSE, TRUE);
    Slide(TRUE);
}

void SECControlBar::Slide(BOOL bHide)
{
    auto* floating = m_pDockBar ? dynamic_cast<SECMiniDockFrameWnd*>(m_pDockBar->GetParent()) : nullptr;
    SECFrameDocking* docking = SECFrameDockingOf(m_pCreateParent);
    SECAutoHideBar* anchorBar = docking ? docking->AutoHideBar(m_dwAutoHideSide) : nullptr;
    if (!floating || !anchorBar || !anchorBar->m_hWnd)
        return;
    // Without caption and borders the frame's whole rectangle is available to the bar.
    floating->ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
    floating->ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME, 0);
    // Resizing the frame can change m_szFloat, so this copy is put back at the end and the next
    // slide starts from the same size.
    CSize size = m_szFloat;
    CRect anchor;
    anchorBar->GetWindowRect(&anchor);
    CRect target = SECAutoHideSlideTarget(m_dwAutoHideSide, anchor, size);
    auto place = [floating](const CRect& r) {
        // An empty rectangle stands for hidden; the branch without animation passes one to hide
        // the frame.
        if (r.IsRectEmpty()) {
            floating->ShowWindow(SW_HIDE);
            return;
        }
        floating->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    };
    // A time of 0 skips the animation. SetSlideSpeed stores five times its argument, so the
    // default of 50 means speed 10 and a pause of 10 ms after each step; larger values slide more
    // slowly.
    if (m_nSlideTime > 0) {
        for (const CRect& r : SECAutoHideSlideSteps(m_dwAutoHideSide, target, size, bHide)) {
            place(r);
            // The loop blocks this thread and handles no queued paint messages, so each step is
            // painted at once.
            floating->UpdateWindow();
            ::Sleep(static_cast<DWORD>(m_nSlideTime / 5));
        }
    } else {
        place(bHide ? CRect() : target);
        Invalidate();
        UpdateWindow();
    }
    m_szFloat = size;
}
