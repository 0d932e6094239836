#pragma once
// CColorDialog: the colour dialog; callers may point m_cc.lpCustColors at their own 16 colours.

#include "platform/mfc/Dialog.h"
#include "platform/user/ColorDialog.h"

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    // A colour other than black is the first one shown (CC_RGBINIT).
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    CHOOSECOLOR m_cc{};

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; m_cc.Flags |= CC_RGBINIT; }

private:
    COLORREF m_custom[16];
};
