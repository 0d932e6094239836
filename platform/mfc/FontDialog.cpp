/*
 * Fills a CHOOSEFONT record from the caller's font, flags and printer, then runs ChooseFont on it
 * with m_lf as both input and result.
 */
#include "platform/mfc/FontDialog.h"

IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    m_cf.lStructSize = sizeof m_cf;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        // Without this flag ChooseFont ignores the starting values in m_lf.
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter) {
        m_cf.hDC = pdcPrinter->GetSafeHdc();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal()
{
    HWND owner = nullptr;
    CWnd::GetSafeOwner(m_pParentWnd, &owner);
    m_cf.hwndOwner = owner;
    m_cf.lpLogFont = &m_lf; // the record may have been copied since construction
    return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}
