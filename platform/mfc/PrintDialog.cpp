/*
 * Runs the print and page setup dialogs through the common dialog calls and reads the printer out
 * of their answers. Each object keeps the call's structure as its state: the constructor fills it,
 * DoModal passes it on, and the getters read the device mode and names blocks it then holds. The
 * helpers at the top serve both classes. The print dialog also holds a printer DC, which each
 * replacing path deletes.
 */
#include "platform/mfc/PrintDialog.h"

#include <string>

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CDialog)

namespace {

enum class Part { Driver, Device, Output };

// Gives an empty string when the names block cannot be read.
CString NameOf(HGLOBAL devNames, Part part)
{
    std::string driver, device, output;
    if (!user::ReadDevNames(devNames, driver, device, output))
        return CString();
    return CString(part == Part::Driver ? driver.c_str() : part == Part::Device ? device.c_str() : output.c_str());
}

// A missing or too small block gives null, so callers must test the result before reading fields.
LPDEVMODE DevModeOf(HGLOBAL devMode)
{
    return GlobalSize(devMode) >= sizeof(DEVMODE) ? static_cast<LPDEVMODE>(GlobalLock(devMode)) : nullptr;
}

HWND OwnerOf(CWnd* parent)
{
    HWND owner = nullptr;
    // The owner comes back through the second argument; the return value is not needed.
    CWnd::GetSafeOwner(parent, &owner);
    return owner;
}

} // namespace

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    m_pd.lStructSize = sizeof m_pd;
    // PD_RETURNDC is added whatever the caller passes; code that wants no DC must clear it in m_pd
    // afterwards, as CPrintInfo does.
    m_pd.Flags = dwFlags | PD_RETURNDC | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = OwnerOf(m_pParentWnd);
    // PrintDlg may overwrite the field, so the old DC is remembered and deleted only if another
    // took its place. Cancelling returns before that.
    HDC previous = m_pd.hDC;
    if (!PrintDlg(&m_pd))
        return IDCANCEL;
    if (previous && previous != m_pd.hDC)
        ::DeleteDC(previous);
    return IDOK;
}

BOOL CPrintDialog::GetDefaults()
{
    // The caller's flags are put back below; a lasting PD_RETURNDEFAULT would make the next
    // DoModal answer without showing a dialog.
    const DWORD flags = m_pd.Flags;
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    // Cleared so that the destructor cannot delete the same DC again if the call fails.
    m_pd.hDC = nullptr;
    m_pd.Flags = (flags | PD_RETURNDEFAULT | PD_RETURNDC) & ~PD_PRINTSETUP;
    const BOOL ok = PrintDlg(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    // The names block goes by address, so the call can replace the handle; the device mode goes by
    // value.
    m_pd.hDC = user::CreatePrinterDC(&m_pd.hDevNames, m_pd.hDevMode);
    return m_pd.hDC;
}

LPDEVMODE CPrintDialog::GetDevMode() const { return DevModeOf(m_pd.hDevMode); }
CString CPrintDialog::GetDriverName() const { return NameOf(m_pd.hDevNames, Part::Driver); }
CString CPrintDialog::GetDeviceName() const { return NameOf(m_pd.hDevNames, Part::Device); }
CString CPrintDialog::GetPortName() const { return NameOf(m_pd.hDevNames, Part::Output); }

int CPrintDialog::GetCopies() const
{
    // The device mode's count applies only with this flag and a readable block; otherwise nCopies
    // is used.
    if (m_pd.Flags & PD_USEDEVMODECOPIES)
        if (const LPDEVMODE mode = GetDevMode())
            return mode->dmCopies;
    return m_pd.nCopies;
}

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    m_psd.lStructSize = sizeof m_psd;
    m_psd.Flags = dwFlags;
}

INT_PTR CPageSetupDialog::DoModal()
{
    m_psd.hwndOwner = OwnerOf(m_pParentWnd);
    return PageSetupDlg(&m_psd) ? IDOK : IDCANCEL;
}

// Either pointer may be null when that rectangle is not wanted.
void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins)
        *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins)
        *lpRectMinMargins = m_psd.rtMinMargin;
}

// Nothing is stored here, unlike in the print dialog, so each call asks for a new DC.
HDC CPageSetupDialog::CreatePrinterDC() { return user::CreatePrinterDC(&m_psd.hDevNames, m_psd.hDevMode); }
LPDEVMODE CPageSetupDialog::GetDevMode() const { return DevModeOf(m_psd.hDevMode); }
CString CPageSetupDialog::GetDriverName() const { return NameOf(m_psd.hDevNames, Part::Driver); }
CString CPageSetupDialog::GetDeviceName() const { return NameOf(m_psd.hDevNames, Part::Device); }
CString CPageSetupDialog::GetPortName() const { return NameOf(m_psd.hDevNames, Part::Output); }
