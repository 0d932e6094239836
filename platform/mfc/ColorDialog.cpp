/*
 * Wraps the ChooseColor dialog: the constructor fills m_cc, DoModal runs it, and the chosen colour
 * is left in m_cc.rgbResult.
 */
#include "platform/mfc/ColorDialog.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    std::fill(std::begin(m_custom), std::end(m_custom), RGB(255, 255, 255));
    m_cc.lStructSize = sizeof m_cc;
    m_cc.lpCustColors = m_custom;
    m_cc.Flags = dwFlags;
    m_cc.rgbResult = clrInit;
    // Black is also the default argument, so it doesn't ask for a first colour here;
    // SetCurrentColor does so even for black.
    if (clrInit != 0)
        m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    HWND owner = nullptr;
    CWnd::GetSafeOwner(m_pParentWnd, &owner);
    m_cc.hwndOwner = owner;
    return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}
