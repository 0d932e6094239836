#pragma once
// SECTBMenuBtn: a text button that drops a popup menu when pressed: the item button of the menu bar.

#include "platform/core/CString.h"
#include "platform/user/Menu.h"
#include "uikit/toolbars/SECStdBtn.h"

// What a menu button's Init reads. A map entry's class data cannot hold it (five 32-bit words), so
// its first two words hold the record's address, low half first.
struct SECTBMenuBtnInfo {
    HMENU hMenu = nullptr;
    int nParam = 0;
    LPCTSTR lpszText = nullptr;
    int nExtra = 0;
};

void SECSetMenuBtnInfo(DWORD* classData, const SECTBMenuBtnInfo* info);
const SECTBMenuBtnInfo* SECGetMenuBtnInfo(const DWORD* classData);

class SECTBMenuBtn : public SECStdBtn {
public:
    SECTBMenuBtn() { m_nType = kSECTBMenuBtn; }

    CString m_strText;
    HMENU m_hMenu = nullptr;
    int m_nParam = 0;
    int m_nMnemonic = 0;
    int m_nExtra = 0;

    // pData: class data holding a SECTBMenuBtnInfo's address (SECSetMenuBtnInfo), or null.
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
