#pragma once
// SECTBMenuBtn: a text button that drops a popup menu when pressed: the item button of the menu bar.

#include "platform/core/CString.h"
#include "platform/user/Menu.h"
#include "uikit/toolbars/SECStdBtn.h"

// What a menu button's Init reads (the class data of its map entry points at one).
struct SECTBMenuBtnInfo {
    HMENU hMenu = nullptr;
    int nParam = 0;
    LPCTSTR lpszText = nullptr;
    int nExtra = 0;
};

class SECTBMenuBtn : public SECStdBtn {
public:
    SECTBMenuBtn() { m_nType = kSECTBMenuBtn; }

    CString m_strText;
    HMENU m_hMenu = nullptr;
    int m_nParam = 0;
    int m_nMnemonic = 0;
    int m_nExtra = 0;

    // pData: a SECTBMenuBtnInfo, or null.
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
