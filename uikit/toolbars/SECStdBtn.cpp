/*
 * Gives a windowless button its size, press tracking, check toggling and notifications, all
 * through the toolbar it was given in Init. Mouse calls change bits in m_nStyle: a press sets the
 * pressed bit, moves set or clear it, and the release clears it and answers with the command id. A
 * check box changes state through Inform, and a drop-down button does its whole work inside
 * OnLButtonDown. Most methods accept a missing toolbar and then do less or nothing.
 */
#include "uikit/toolbars/SECStdBtn.h"

#include "platform/user/Paint.h"
#include "platform/gdi/SysColors.h"
#include "uikit/toolbars/SECBmpMgr.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"

const SECBtnClass SECStdBtn::classSECStdBtn{&SECCreateButton<SECStdBtn>};

const SECBtnClass* SECStdBtn::GetButtonClass() const { return &classSECStdBtn; }

UINT SECToolBarWndNotifyMessage()
{
    // Registered once, on the first call; the same string gives the same number to each caller in
    // the session, so sender and receiver need no shared constant.
    static const UINT message = ::RegisterWindowMessage("WM_SECTOOLBARWNDNOTIFY");
    return message;
}

void SECStdBtn::Invalidate(BOOL bErase) const
{
    if (!m_pToolBar || !m_pToolBar->m_hWnd)
        return;
    CRect r = Rect();
    m_pToolBar->InvalidateRect(&r, bErase);
}

void SECStdBtn::Init(SECCustomToolBar* pToolBar, const DWORD*)
{
    m_pToolBar = pToolBar;
    AdjustSize();
}

void SECStdBtn::AdjustSize()
{
    if (!m_pToolBar)
        return;
    if (IsSeparator()) {
        m_cx = m_pToolBar->GetSeparatorWidth();
        m_cy = m_pToolBar->GetSeparatorHeight();
    } else {
        m_cx = m_pToolBar->GetButtonWidth();
        m_cy = m_pToolBar->GetButtonHeight();
    }
    // The toolbar's largest sizes only grow here, so a button that shrinks does not lower them.
    m_pToolBar->m_cxLargest = std::max(m_pToolBar->m_cxLargest, m_cx);
    m_pToolBar->m_cyLargest = std::max(m_pToolBar->m_cyLargest, m_cy);
}

BOOL SECStdBtn::OnLButtonDown(int, int)
{
    if (m_nStyle & SEC_TBBS_DISABLED)
        return FALSE;
    if (!(m_nStyle & SEC_TBBS_DROPDOWN)) {
        m_nStyle |= SEC_TBBS_PRESSED;
        return TRUE;
    }
    // A drop-down is finished within this call: it is painted pressed at once by UpdateWindow, the
    // owner handles the notification synchronously, and then the bit is cleared. FALSE tells the
    // caller that no press is left to track.
    m_nStyle |= SEC_TBBS_PRESSED;
    Invalidate();
    if (m_pToolBar && m_pToolBar->m_hWnd)
        m_pToolBar->UpdateWindow();
    if (m_pToolBar)
        m_pToolBar->m_bDropDownInProgress = TRUE;
    SendNotify(SEC_TBN_DROPDOWN);
    if (m_pToolBar)
        m_pToolBar->m_bDropDownInProgress = FALSE;
    m_nStyle &= ~SEC_TBBS_PRESSED;
    Invalidate();
    if (m_pToolBar)
        m_pToolBar->UpdateHotButton();
    return FALSE;
}

void SECStdBtn::OnMouseMove(int x, int y)
{
    const bool inside = x >= m_x && x <= m_x + m_cx && y >= m_y && y <= m_y + m_cy;
    if (inside)
        m_nStyle |= SEC_TBBS_PRESSED;
    else
        m_nStyle &= ~SEC_TBBS_PRESSED;
}

void SECStdBtn::OnCancel()
{
    m_nStyle &= ~SEC_TBBS_PRESSED;
    Invalidate();
}

UINT SECStdBtn::OnLButtonUp(int x, int y)
{
    m_nStyle &= ~SEC_TBBS_PRESSED;
    if (!(x >= m_x && x <= m_x + m_cx && y >= m_y && y <= m_y + m_cy))
        return 0;
    if ((m_nStyle & SEC_TBBS_DISABLED) || !(m_nStyle & SEC_TBBS_CHECKBOX))
        return m_nID;
    // The two masks describe the toggle. A checked box clears 0x00110000 and sets nothing; an
    // unchecked or indeterminate one clears 0x00100000 and sets 0x00010000, so 0x00100002 becomes
    // 0x00010002.
    SECBtnStyleChange change{0, SEC_TBBS_INDETERMINATE};
    if (m_nStyle & SEC_TBBS_CHECKED)
        change.clear |= SEC_TBBS_CHECKED;
    else
        change.set = SEC_TBBS_CHECKED;
    if (m_pToolBar)
        m_pToolBar->InformButtons(m_nID, SEC_INFORM_STYLE, &change, TRUE);
    else
        Inform(SEC_INFORM_STYLE, &change);
    return m_nID;
}

void SECStdBtn::Inform(int nCode, void* pData)
{
    if (nCode != SEC_INFORM_STYLE || !pData)
        return;
    const auto* change = static_cast<const SECBtnStyleChange*>(pData);
    // Clearing comes before setting, so a bit present in both masks ends up set.
    m_nStyle = (m_nStyle & ~change->clear) | change->set;
    Invalidate(FALSE);
}

int SECStdBtn::GetToolInfo(int, int, TOOLINFO* pTI)
{
    if (pTI && m_pToolBar) {
        pTI->uFlags = 0;
        pTI->hwnd = m_pToolBar->m_hWnd;
        pTI->uId = m_nID;
        pTI->rect = Rect();
        // The text is not supplied here; the tool tip asks for it when it is about to show.
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return static_cast<int>(m_nID);
}

LRESULT SECStdBtn::SendNotify(int nCode, LPARAM param1, LPARAM param2)
{
    if (!m_pToolBar || !m_pToolBar->m_hWnd)
        return 0;
    // The record lives on the stack, so a receiver may use its address only until SendMessage
    // returns.
    SECTBNotify nm{};
    nm.hdr.hwndFrom = m_pToolBar->m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(m_pToolBar->GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nCode);
    nm.iItem = static_cast<int>(m_nID);
    nm.nIndex = m_pToolBar->IndexOfButton(this);
    nm.param1 = param1;
    nm.param2 = param2;
    CWnd* owner = m_pToolBar->GetToolBarOwner();
    if (!owner)
        return 0;
    return owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}
