#pragma once
// SECTBMenuBtn: a text button that drops a popup menu when pressed: the item button of the menu bar.

#include "platform/core/CString.h"
#include "platform/user/Menu.h"
#include "uikit/toolbars/SECStdBtn.h"

// The class data of a menu button's map entry: [0] the popup (a menu resource id), [1] the item's
// position in that menu, [3] the further value (the menu bar's bit for the menu), [2] and [4] the low
// and high halves of the text's address (a pointer does not fit one 32-bit word).
void SECSetMenuBtnData(DWORD (&data)[5], UINT nMenu, int nParam, LPCTSTR lpszText, DWORD dwExtra);
LPCTSTR SECMenuBtnDataText(const DWORD* pData);

class SECTBMenuBtn : public SECStdBtn {
public:
    SECTBMenuBtn() { m_nType = kSECTBMenuBtn; }

    CString m_strText;
    HMENU m_hMenu = nullptr;
    int m_nParam = 0;
    int m_nMnemonic = 0;
    int m_nExtra = 0;

    // pData: the class data above, or null.
    void Init(SECCustomToolBar* pToolBar, const DWORD* pData) override;
    BOOL OnLButtonDown(int x, int y) override;
    void AdjustSize() override;
    void DrawFace(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy,
                  int nImageWidth = -1) override;
    void SelectImage(SECBtnDrawContext&) override {}
    const SECBtnClass* GetButtonClass() const override { return &classSECTBMenuBtn; }
    virtual void DropMenu();
    virtual void UpdateMnemonic();

    void SetText(LPCTSTR lpszText);

    static const SECBtnClass classSECTBMenuBtn;
};

// The character after the first '&' in upper case; 0 when none or when '&' ends the text.
int SECMnemonicOf(const CString& text);
