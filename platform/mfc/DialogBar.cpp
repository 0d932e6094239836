/*
 * Makes a control bar out of a dialog template. Create builds it as a child of the given parent
 * and keeps the resulting size, which CalcFixedLayout then reports to the layout. Commands from
 * its controls go on to the bar's owner.
 */
#include "platform/mfc/DialogBar.h"

#include "platform/user/Dialog.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

// The bar's message map does the work; the dialog manager only asks whether to set the focus.
INT_PTR CALLBACK dialogBarProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

CDialogBar::CDialogBar()
{
    m_cxLeftBorder = m_cxRightBorder = 6;
    m_cyTopBorder = m_cyBottomBorder = 1;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    const DialogTemplate* found = user::FindDialogTemplate(lpszTemplateName);
    if (!found || !pParentWnd)
        return FALSE;
    m_dwStyle = nStyle & CBRS_ALL;
    // A child of the frame, whatever the template says about frames and captions.
    DialogTemplate child = *found;
    child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD |
                  (nStyle & WS_VISIBLE);
    child.exStyle &= ~WS_EX_DLGMODALFRAME;
    BOOL ok = CreateHooked([&] { return CreateDialogIndirectParam(nullptr, &child, pParentWnd->m_hWnd, dialogBarProc, 0); });
    if (!ok)
        return FALSE;
    // Creation from a template takes no window id, so it is assigned afterwards.
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rect;
    GetWindowRect(&rect);
    // Measured on the real window, because templates give sizes in dialog units, not pixels.
    m_sizeDefault = rect.Size();
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (!bStretch)
        return m_sizeDefault;
    // Stretches only along the bar; the thickness stays that of the template.
    return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* owner = GetOwner();
    // Sending the command to itself would come back here without end.
    if (!owner || owner == this)
        return CControlBar::OnCommand(wParam, lParam);
    owner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}
