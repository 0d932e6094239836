#pragma once
// SECComboBtn: a window button whose window is a combo box. Enter in it notifies the toolbar's owner;
// in customise mode a click starts a drag of the button instead of reaching the box.

#include "platform/mfc/Controls.h"
#include "uikit/toolbars/SECWndBtn.h"

class SECComboBtnEdit : public CEdit {
public:
    SECWndBtn* m_pBtn = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SECComboBtn : public CComboBox, public SECWndBtn {
public:
    SECComboBtn() { m_nType = kSECComboBtn; }
    ~SECComboBtn() override;

    void SetMode(BOOL bVertical) override;
    void AdjustSize() override;
    CWnd* GetWnd() override { return this; }
    BOOL CreateWnd(CWnd* pParent, DWORD dwStyle, CRect& rect, int nID) override;
    const SECBtnClass* GetButtonClass() const override { return &classSECComboBtn; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual void SetDefaultFont();

    static const SECBtnClass classSECComboBtn;

    SECComboBtnEdit m_edit;
    CFont m_font;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Shared by the box and its edit field: mouse messages while the toolbar is customised.
BOOL SECWndBtnFilterMouse(SECWndBtn& btn, CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);
