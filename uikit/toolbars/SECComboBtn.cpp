/*
 * Hosts a combo box as a toolbar button and decides which messages reach it. The box and, for an
 * editable box, its subclassed edit field pass mouse messages through one shared filter, which
 * hands left clicks to the button and swallows the other listed ones in customise mode. What the
 * filter lets through goes on to cursor handling, selection framing and the default procedure.
 * Enter is caught before dispatch and reported to the toolbar's owner.
 */
#include "uikit/toolbars/SECComboBtn.h"

#include "uikit/toolbars/SECCustomToolBar.h"

const SECBtnClass SECComboBtn::classSECComboBtn{&SECCreateButton<SECComboBtn>};

SECComboBtn::~SECComboBtn()
{
    // The edit field is released first, since destroying the box destroys its child window too.
    if (m_edit.m_hWnd)
        m_edit.UnsubclassWindow();
    if (CComboBox::m_hWnd)
        DestroyWindow();
}

BOOL SECWndBtnFilterMouse(SECWndBtn& btn, CWnd& wnd, UINT message, WPARAM, LPARAM lParam)
{
    const bool customising = btn.m_pToolBar && btn.m_pToolBar->InCustomizeMode();
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The casts keep the sign: a coordinate of -5 arrives as 65531 in the word.
        CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // A click in the edit field has that field's coordinates, so it is converted through the
        // screen to the button's window.
        if (&wnd != btn.GetWnd()) {
            wnd.ClientToScreen(&pt);
            btn.GetWnd()->ScreenToClient(&pt);
        }
        return btn.OnWindowLButtonDown(0, pt.x, pt.y);
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return customising;
    default:
        return FALSE;
    }
}

namespace {

// The cursor position in a window's client coordinates.
int cursorX(CWnd& wnd)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    wnd.ScreenToClient(&pt);
    return pt.x;
}

}  // namespace

LRESULT SECComboBtnEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pBtn && SECWndBtnFilterMouse(*m_pBtn, *this, message, wParam, lParam))
        return 0;
    if (m_pBtn && message == WM_SETCURSOR && m_pBtn->OnWindowSetCursor(cursorX(*m_pBtn->GetWnd())))
        return TRUE;
    return CEdit::WindowProc(message, wParam, lParam);
}

LRESULT SECComboBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SECWndBtnFilterMouse(*this, *this, message, wParam, lParam))
        return 0;
    if (message == WM_SETCURSOR && OnWindowSetCursor(cursorX(*this)))
        return TRUE;
    if (message != WM_PAINT || !(m_nStyle & SEC_TBBS_SELECTED))
        return CComboBox::WindowProc(message, wParam, lParam);
    // The whole box is repainted, then the frame goes on top; drawn earlier, it would be painted
    // over.
    CComboBox::Invalidate();
    const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
    FrameSelection();
    return result;
}

BOOL SECComboBtn::CreateWnd(CWnd* pParent, DWORD dwStyle, CRect& rect, int nID)
{
    // The low two bits hold the combo type; with none given, a drop-down list is made.
    if ((dwStyle & 0x3) == 0)
        dwStyle |= CBS_DROPDOWNLIST;
    if (!CComboBox::Create(dwStyle, rect, pParent, static_cast<UINT>(nID)))
        return FALSE;
    // Bit 0x2 is set in both CBS_DROPDOWN (2) and CBS_DROPDOWNLIST (3), but only the former has an
    // edit field to subclass.
    if (dwStyle & 0x2) {
        HWND edit = ::GetWindow(CComboBox::m_hWnd, GW_CHILD);
        if (edit && (dwStyle & 0x3) == CBS_DROPDOWN && m_edit.SubclassWindow(edit)) {
            m_edit.m_pBtn = this;
            SetDefaultFont();
            AdjustSize();
        }
    }
    return TRUE;
}

void SECComboBtn::SetDefaultFont()
{
    m_font.DeleteObject();
    if (m_font.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                          CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif"))
        SetFont(&m_font, TRUE);
}

void SECComboBtn::SetMode(BOOL bVertical)
{
    SECWndBtn::SetMode(bVertical);
    if (m_pToolBar)
        m_cy = m_pToolBar->GetButtonHeight();
}

void SECComboBtn::AdjustSize()
{
    SECWndBtn::AdjustSize();
    if (m_pToolBar)
        m_cy = m_pToolBar->GetButtonHeight();
}

BOOL SECComboBtn::PreTranslateMessage(MSG* pMsg)
{
    // Enter is consumed even without a toolbar or owner. The notification carries the control id
    // in the low word and SEC_WNDBTN_ENTER in the high word.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        if (m_pToolBar) {
            if (CWnd* owner = m_pToolBar->GetToolBarOwner())
                owner->SendMessage(SECToolBarWndNotifyMessage(), MAKELONG(GetDlgCtrlID(), SEC_WNDBTN_ENTER),
                                   reinterpret_cast<LPARAM>(CComboBox::m_hWnd));
        }
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(pMsg);
}
