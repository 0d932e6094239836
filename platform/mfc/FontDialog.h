/*
 * Declares a dialog object that keeps its CHOOSEFONT and LOGFONT records as members, so the
 * getters can read the result straight from them once DoModal has returned IDOK.
 */
#pragma once
// CFontDialog: the font dialog; the choice is in m_lf (and m_cf.iPointSize) after OK.

#include "platform/gdi/CDC.h"
#include "platform/mfc/Dialog.h"
#include "platform/user/FontDialog.h"

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    CHOOSEFONT m_cf{};
    LOGFONT m_lf{};

    INT_PTR DoModal() override;
    // Writes through lplf, which must not be null.
    void GetCurrentFont(LPLOGFONT lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    int GetSize() const { return m_cf.iPointSize; } // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    // FW_SEMIBOLD is 600, so a weight of 600 or 700 counts as bold and 500 does not.
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
};
