/*
 * Runs the colour grid as a pop-up beside its owner button. CreatePopup places the window, then
 * takes the focus and the mouse capture, so that clicks outside arrive here too. A choice by mouse
 * or key ends in SelectCell, which reports the colour to the owner and closes the window. Escape,
 * a click elsewhere or loss of focus closes it without a report.
 */
#include "platform/gdi/SysColors.h"
#include "uikit/controls/SECColorWell.h"

IMPLEMENT_DYNAMIC(SECPopupColorWell, SECColorWell)

BEGIN_MESSAGE_MAP(SECPopupColorWell, SECColorWell)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void SECPopupColorWell::Reset()
{
    SECColorWell::Reset();
    // Without an owner button, colour changes are not reported.
    m_ownerButton = nullptr;
}

void SECPopupColorWell::NotifyColorChange()
{
    // Sent rather than posted, so the owner has handled the new colour before SelectCell closes
    // the pop-up.
    if (m_ownerButton && m_ownerButton->GetSafeHwnd())
        m_ownerButton->SendMessage(SECWM_COLORCHANGED, 0, static_cast<LPARAM>(GetColor()));
}

void SECPopupColorWell::SelectCell(int column, int row, int how)
{
    // Hovering and arrow keys only move the highlight; a choice is reported once and closes the pop-up.
    MoveSelection(column, row);
    if (how != kByChoice)
        return;
    NotifyColorChange();
    Close();
}

BOOL SECPopupColorWell::CreatePopup(DWORD style, const CRect& buttonRect, CWnd* parent, BOOL withOtherButton,
                                    LPVOID createParam)
{
    m_hasOtherButton = withOtherButton != FALSE;
    SetGridSize();
    // Measured with the margins the window will have, so that it lines up with the button.
    const DWORD windowStyle = style | WS_POPUP | kRaisedBorder;
    SetMargins(windowStyle);
    CRect size;
    CalcWindowRect(size, parent, 0, 0, FALSE);
    const int w = size.Width(), h = size.Height();
    int x = buttonRect.left, y = buttonRect.bottom;
    // Flips above the button when there is no room below. On a screen 1080 high, with the button
    // from 976 to 1000 and a pop-up 120 high, 1000 + 120 passes the edge and y becomes 856.
    if (y + h >= ::GetSystemMetrics(SM_CYSCREEN))
        y = buttonRect.top - h;
    // Near the right edge of the screen, the pop-up lines up with the button's right side instead
    // of its left.
    if (x + w >= ::GetSystemMetrics(SM_CXSCREEN))
        x = buttonRect.right - w;
    if (!Create(windowStyle, x, y, parent, 0, FALSE, withOtherButton, createParam))
        return FALSE;
    SetFocus();
    m_trackMouse = true;
    SetCapture();
    m_active = true;
    return TRUE;
}

void SECPopupColorWell::Close()
{
    // Destroying the window takes the focus away, and OnKillFocus calls Close again; m_closing
    // stops that second round. The flag is reset after DestroyWindow, so the object must outlive
    // its window.
    if (m_closing || !GetSafeHwnd())
        return;
    m_closing = true;
    if (CWnd::GetCapture() == this)
        ::ReleaseCapture();
    DestroyWindow();
    m_closing = false;
}

void SECPopupColorWell::OnOtherClicked()
{
    if (!m_ownerButton || !m_ownerButton->GetSafeHwnd())
        return;
    // Posted, so the owner handles it from its message queue after the pop-up has closed.
    m_ownerButton->PostMessage(SECWM_OTHERCOLOR);
    Close();
}

void SECPopupColorWell::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_TAB:
        // OnKillFocus recognises this button and leaves the pop-up open.
        if (m_otherButton && m_otherButton->GetSafeHwnd())
            m_otherButton->SetFocus();
        return;
    case VK_RETURN:
        SelectCell(m_selectedColumn, m_selectedRow, kByChoice);
        return;
    case VK_ESCAPE:
        Close();
        return;
    default:
        SECColorWell::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void SECPopupColorWell::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Space chooses on release, whereas Enter chooses on the press.
    if (nChar == VK_SPACE)
        SelectCell(m_selectedColumn, m_selectedRow, kByChoice);
    else
        SECColorWell::OnKeyUp(nChar, nRepCnt, nFlags);
}

void SECPopupColorWell::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    CPoint screen = point;
    ClientToScreen(&screen);
    if (client.PtInRect(point)) {
        CRect other;
        // The pop-up holds the capture, so a click on its child button arrives here and has to be
        // matched by position, in screen coordinates.
        if (m_otherButton && m_otherButton->GetSafeHwnd()) {
            m_otherButton->GetWindowRect(&other);
            if (other.PtInRect(screen)) {
                OnOtherClicked();
                return;
            }
        }
        SECColorWell::OnLButtonDown(nFlags, point);
        return;
    }
    if (m_ownerButton && m_ownerButton->GetSafeHwnd()) {
        CRect owner;
        m_ownerButton->GetWindowRect(&owner);
        if (owner.PtInRect(screen))
            return;
    }
    // A click elsewhere closes the pop-up and still reaches the window under it.
    Close();
    // Looked up after Close, so a click on the pop-up's own border finds the window beneath it and
    // not the pop-up.
    HWND target = ::WindowFromPoint(screen);
    if (!target)
        return;
    POINT local = screen;
    ::ScreenToClient(target, &local);
    ::SendMessage(target, WM_LBUTTONDOWN, nFlags, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
}

void SECPopupColorWell::OnKillFocus(CWnd* pNewWnd)
{
    SECColorWell::OnKillFocus(pNewWnd);
    // Focus moving to the pop-up's own button is no reason to close. A null pNewWnd does close it.
    if (pNewWnd && m_otherButton && pNewWnd->GetSafeHwnd() == m_otherButton->GetSafeHwnd())
        return;
    Close();
}
