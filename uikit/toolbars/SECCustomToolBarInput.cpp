// Pressing buttons, hot tracking and menu tracking of a customisable toolbar.

#include "platform/gdi/SysColors.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"

namespace {

// The sign bit of the key state tells that the key is down.
bool altHeld() { return ::GetKeyState(VK_MENU) < 0; }

bool isMenuKind(const SECStdBtn* b) { return b->m_nType == kSECTBMenuBtn || b->m_nType == kSECCapMenuBtn; }

}  // namespace

// A press takes one of three ways: a drag in customise mode, a drag with Alt held, or an ordinary
// press that OnMouseMove and OnLButtonUp carry on through m_nPressed and the mouse capture.
void SECCustomToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    SECStdBtn* btn = GetButton(index);
    const bool alt = altHeld();
    // A disabled button cannot be pressed, but it can still be dragged. While a command is being
    // sent, presses do not reach the buttons at all.
    if (!btn || s_bCommandInProgress || ((btn->GetStyle() & SEC_TBBS_DISABLED) && !alt && !m_bCustomizing)) {
        SECControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    SECToolBarManager* mgr = GetToolBarMgr();
    if (m_bCustomizing && mgr) {
        if (btn->CanDrag())
            BeginDrag(index, point.x, point.y);
        return;
    }
    if (alt && mgr) {
        if (!btn->CanDrag())
            return;
        // Set just for the drag: meanwhile hot tracking pauses, OnCancelMode leaves m_nPressed
        // alone and a dropped button is not selected.
        s_bAltDrag = TRUE;
        const BOOL sourceLeft = BeginDrag(index, point.x, point.y);
        s_bAltDrag = FALSE;
        // The drag selected a button, which has no place outside customise mode, so that is
        // undone. After a FALSE result the selection is not touched.
        if (sourceLeft && mgr->GetSelectedToolBar())
            mgr->GetSelectedToolBar()->DeselectButton(TRUE);
        return;
    }
    UpdateButton(index);
    // A button that answers FALSE wants no tracking, so there is no capture and no pressed index.
    if (!btn->OnLButtonDown(point.x, point.y))
        return;
    m_nPressed = index;
    InvalidateButton(index);
    UpdateWindow();
    // With the capture, the release reaches this bar even when the cursor has left it.
    SetCapture();
    SetOwnerStatus(btn->m_nID);
}

void SECCustomToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    SECStdBtn* btn = GetButton(index);
    if (m_bCustomizing || altHeld() || !btn || (btn->GetStyle() & SEC_TBBS_DISABLED)) {
        SECControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    // Windows sends a double-click message in place of the second press. Treating it as a press
    // keeps quick repeated clicks from losing every other one.
    OnLButtonDown(nFlags, point);
}

void SECCustomToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bCustomizing || s_bCommandInProgress) {
        CControlBar::OnMouseMove(nFlags, point);
        return;
    }
    SECStdBtn* btn = GetButton(m_nPressed);
    if (!btn) {
        // With nothing pressed, mouse moves only drive the hot button.
        UpdateHotButton();
        CControlBar::OnMouseMove(nFlags, point);
        return;
    }
    const DWORD before = btn->GetStyle();
    if (::GetCapture() == m_hWnd) {
        btn->OnMouseMove(point.x, point.y);
    } else {
        // The capture went elsewhere during the press, so the press is called off and the idle
        // prompt comes back.
        btn->OnCancel();
        m_nPressed = -1;
        SetOwnerStatus(AFX_IDS_IDLEMESSAGE);
    }
    if (btn->GetStyle() != before)
        btn->Invalidate();
}

// Ends a press and sends the button's command to the toolbar owner. If the capture was lost in
// between, command stays 0 and nothing is sent.
void SECCustomToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    SECStdBtn* btn = GetButton(m_nPressed);
    if (m_bCustomizing || !btn) {
        SECControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int index = m_nPressed;
    UINT command = 0;
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
        UpdateButton(index);
        command = btn->OnLButtonUp(point.x, point.y);
    }
    SetOwnerStatus(AFX_IDS_IDLEMESSAGE);
    UpdateButton(index);
    InvalidateButton(index);
    // Cleared before the command goes out, since its handler may run a message loop in which this
    // bar must not look pressed.
    m_nPressed = -1;
    if (!command)
        return;
    SECToolBarManager* mgr = GetToolBarMgr();
    SECToolBarManager::SECCurrentCommand* current = mgr ? mgr->GetCurrentCommand() : nullptr;
    // While the command runs, the manager's record holds the button's screen rectangle and state
    // 1, so a handler can find where it came from.
    if (current) {
        CRect r = btn->Rect();
        ClientToScreen(&r);
        current->m_rect = r;
        current->m_nState = 1;
    }
    // SendMessage returns only after the handler is done; until then the flag blocks presses and
    // hot tracking on all toolbars.
    s_bCommandInProgress = TRUE;
    if (CWnd* owner = GetToolBarOwner())
        owner->SendMessage(WM_COMMAND, command, 0);
    s_bCommandInProgress = FALSE;
    if (current) {
        current->m_rect.SetRectEmpty();
        current->m_nState = 0;
        // Released last, as the record is still written to just above.
        current->Release();
    }
}

void SECCustomToolBar::OnCancelMode()
{
    CControlBar::OnCancelMode();
    if (m_bMenuMode)
        ExitMenuMode();
    SECStdBtn* btn = GetButton(m_nPressed);
    // In customise mode and during an Alt drag m_nPressed marks the selected button, not a press,
    // and must survive.
    if (m_bCustomizing || s_bAltDrag || !btn)
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    btn->OnCancel();
    InvalidateButton(m_nPressed);
    m_nPressed = -1;
}

// Moves the hot look to the button that should have it now. It works from the cursor's position
// rather than a mouse message, so it can be called at any time.
void SECCustomToolBar::UpdateHotButton(BOOL bUpdateNow)
{
    if (!IsCoolLook() || !m_hWnd || !::GetActiveWindow() || s_bCommandInProgress || s_bAltDrag)
        return;
    // The button with the open menu already holds the hot look, or no button does; either way
    // nothing has to move.
    if (m_nMenuBtn != -1 && (m_nHot == -1 || m_nHot == m_nMenuBtn))
        return;
    if (m_nPressed != -1 && !m_bCustomizing)
        return;
    // An open menu's button wins over the one under the cursor.
    int candidate = m_nMenuBtn;
    if (candidate == -1) {
        CPoint pt;
        ::GetCursorPos(&pt);
        // Another window may cover the bar at this point, in which case no button counts as hit.
        if (::WindowFromPoint(pt) == m_hWnd) {
            ScreenToClient(&pt);
            candidate = HitTest(pt.x, pt.y);
        }
    }
    const SECStdBtn* cand = GetButton(candidate);
    if (cand && (cand->IsSeparator() || (cand->GetStyle() & SEC_TBBS_DISABLED)))
        candidate = -1;
    if (candidate == m_nHot)
        return;
    if (SECStdBtn* old = GetButton(m_nHot)) {
        old->SetStyle(old->GetStyle() & ~SEC_TBBS_HOT);
        old->Invalidate();
    }
    if (candidate == -1) {
        m_nHot = -1;
        KillTimer(SEC_TIMER_HOTTRACK);
        return;
    }
    // Once the cursor leaves the bar, its mouse moves stop coming, so a 100 ms timer runs as long
    // as a button is hot. Going from button 2 to button 5 keeps the running timer.
    if (m_nHot == -1)
        SetTimer(SEC_TIMER_HOTTRACK, 100, nullptr);
    m_nHot = candidate;
    SECStdBtn* hot = GetButton(m_nHot);
    hot->SetStyle(hot->GetStyle() | SEC_TBBS_HOT);
    hot->Invalidate();
    if (bUpdateNow)
        UpdateWindow();
}

void SECCustomToolBar::TrackButtonMenu(SECStdBtn* pBtn, HMENU hMenu, int nParam)
{
    // Set before the notification, so the hot look has moved to this button by the time the menu
    // opens. It stays set on return; OpenMenuButton, CancelMenu and ExitMenuMode reset it.
    m_nMenuBtn = IndexOfButton(pBtn);
    UpdateHotButton();
    pBtn->SendNotify(SEC_TBN_DROPMENU, reinterpret_cast<LPARAM>(hMenu), nParam);
}

void SECCustomToolBar::EnterMenuMode(int nIndex)
{
    if (SECStdBtn* old = GetButton(m_nMenuBtn)) {
        old->SetStyle(old->GetStyle() & ~SEC_TBBS_HOT);
        old->Invalidate();
    }
    m_nMenuBtn = nIndex;
    SECStdBtn* btn = GetButton(nIndex);
    // An index without a button only takes the mark off the old one; the mode is not entered and
    // no notification is sent.
    if (!btn)
        return;
    m_bMenuMode = TRUE;
    btn->SetStyle(btn->GetStyle() | SEC_TBBS_HOT);
    btn->Invalidate();
    SendToolBarNotify(SEC_TBN_ENTERMENUMODE);
    SetOwnerStatus(0);
}

void SECCustomToolBar::EnterMenuModeAt(CPoint point) { EnterMenuMode(HitTest(point.x, point.y)); }

void SECCustomToolBar::ExitMenuMode()
{
    m_bMenuMode = FALSE;
    // Sent with the mode already off but m_nMenuBtn still set; the button loses its mark
    // afterwards.
    SendToolBarNotify(SEC_TBN_EXITMENUMODE);
    if (SECStdBtn* btn = GetButton(m_nMenuBtn)) {
        btn->SetStyle(btn->GetStyle() & ~SEC_TBBS_HOT);
        btn->Invalidate();
    }
    m_nMenuBtn = -1;
    SetOwnerStatus(AFX_IDS_IDLEMESSAGE);
}

BOOL SECCustomToolBar::OpenMenuButton(int nIndex)
{
    // Menu mode ends even when the index turns out to have no menu and the result is FALSE. It
    // also resets m_nMenuBtn, so the check below finds a menu only if it was opened without the
    // mode.
    if (m_bMenuMode)
        ExitMenuMode();
    SECStdBtn* btn = GetButton(nIndex);
    if (!btn || !isMenuKind(btn))
        return FALSE;
    if (SECStdBtn* open = GetButton(m_nMenuBtn)) {
        open->OnCancel();
        m_nMenuBtn = -1;
    }
    // Opens the menu as a click would, with the button's top left corner as the point.
    btn->OnLButtonDown(btn->m_x, btn->m_y);
    return TRUE;
}

void SECCustomToolBar::CancelMenu()
{
    if (SECStdBtn* open = GetButton(m_nMenuBtn)) {
        open->OnCancel();
        open->SetStyle(open->GetStyle() & ~SEC_TBBS_HOT);
    }
    m_nMenuBtn = -1;
    // With no menu button left, the hot look can follow the cursor again.
    UpdateHotButton();
}

// Handles mouse messages while a button's menu is open; TRUE means the message is used up, which
// holds for every move.
BOOL SECCustomToolBar::OnMenuModeMouse(const MSG& msg)
{
    SECStdBtn* open = GetButton(m_nMenuBtn);
    if (!open)
        return FALSE;
    // The position is in screen coordinates and can be negative on a monitor left of the main one:
    // the casts turn 0xFFF6 into -10 instead of 65526.
    CPoint pt(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
    ScreenToClient(&pt);
    const int index = HitTest(pt.x, pt.y);
    if (msg.message == WM_MOUSEMOVE) {
        SECStdBtn* over = GetButton(index);
        if (!over || index == m_nMenuBtn)
            return TRUE;
        // Sliding onto another menu button switches menus; sliding onto a plain button closes the
        // open one.
        if (isMenuKind(over))
            OpenMenuButton(index);
        else
            open->SendNotify(SEC_TBN_CLOSEMENU);
        return TRUE;
    }
    // A second click on the open button closes its menu instead of opening it again.
    if (msg.message == WM_LBUTTONDOWN && index == m_nMenuBtn) {
        open->SendNotify(SEC_TBN_CLOSEMENU);
        return TRUE;
    }
    return FALSE;
}

int SECCustomToolBar::GetFirstMenuButton() const
{
    for (int i = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (!b->IsHidden() && isMenuKind(b))
            return i;
    }
    return -1;
}

int SECCustomToolBar::GetLastMenuButton() const
{
    for (int i = GetBtnCount() - 1; i >= 0; --i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (!b->IsHidden() && isMenuKind(b))
            return i;
    }
    return -1;
}

// Unlike GetFirstMenuButton, this accepts only kSECTBMenuBtn and passes over kSECCapMenuBtn.
int SECCustomToolBar::GetFirstItemButton() const
{
    for (int i = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (!b->IsHidden() && b->m_nType == kSECTBMenuBtn)
            return i;
    }
    return -1;
}

// Does not wrap around: with menu buttons at 0, 1 and 3, forward from 1 gives 3 and forward from 3
// gives -1. With no menu button set, the search starts at the matching end.
int SECCustomToolBar::GetNextMenuButton(BOOL bForward) const
{
    if (m_nMenuBtn == -1)
        return bForward ? GetFirstMenuButton() : GetLastMenuButton();
    const int step = bForward ? 1 : -1;
    for (int i = m_nMenuBtn + step; i >= 0 && i < GetBtnCount(); i += step) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (!b->IsHidden() && isMenuKind(b))
            return i;
    }
    return -1;
}

// BeginDrag asks this as the drag starts: Ctrl held means copy, otherwise move.
BOOL SECCustomToolBar::IsCopyDrag() const { return ::GetKeyState(VK_CONTROL) < 0; }
