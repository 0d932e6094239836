#pragma once
// SECMenuBar: a frame's menu shown as a dockable toolbar. Its buttons are the top-level items of one or
// more menu resources; a mask of menu bits chooses which menu's buttons show, so switching between the
// main frame's menu and a document type's menu never rebuilds the buttons. Pressing a button asks the
// frame for the popup and drops it under the button (the keyboard and tracking live in the frame's
// menu-bar feature).

#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include "platform/core/CString.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECTBMenuBtn.h"

class SECToolBarManager;

// The menu id that stands for the main frame's own menu.
constexpr UINT SEC_IDR_MAINFRAME_MENU = 20514;
// The command id of the first menu button; the caption buttons take the one before.
constexpr UINT SEC_MENUBTN_FIRST_ID = 0x80000001;
constexpr UINT SEC_MENUBTN_CAPTION_ID = 0x80000000;
// Menu buttons are never disabled by command update and are centred vertically.
constexpr DWORD SEC_MENUBTN_STYLE = SEC_TBBS_NOUPDATEDISABLE | SEC_TBBS_VCENTER;
// GetMenuDefaultItem's flag that looks for the default item inside sub-menus too.
constexpr UINT kGetMenuDefaultGoIntoPopups = 0x0002;

class SECMenuBar : public SECCustomToolBar {
    DECLARE_DYNCREATE(SECMenuBar)
public:
    SECMenuBar();
    ~SECMenuBar() override;

    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    using SECCustomToolBar::CreateEx;
    BOOL CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  UINT nID = SEC_IDW_MENUBAR, LPCTSTR lpszTitle = nullptr) override;
    void InsertButton(int nIndex, UINT nID, BOOL bSeparator = FALSE, BOOL bNoUpdate = FALSE) override;
    HFONT GetMenuFont() const override { return m_hMenuFont; }
    BOOL IsCoolLook() const override { return TRUE; }

    // The index of the first shown menu button whose mnemonic is the low byte of nKey; -1 when none.
    virtual int FindMnemonic(UINT nKey) const;
    virtual void SetMenuMask(DWORD dwMask, BOOL bRedraw);
    virtual BOOL ResetMenuBar(BOOL bNoRedraw);
    // Registers the menu resources and makes one button per top-level item; FALSE when none.
    virtual BOOL SetMenuInfo(int nCount, const UINT* pMenuIDs);
    BOOL SetMenuInfo(std::initializer_list<UINT> ids)
    {
        return SetMenuInfo(static_cast<int>(ids.size()), std::data(ids));
    }

    BOOL SwitchMenu(UINT nMenuID);
    void SendSysMenuNotify();
    void OpenHotMenu();
    void MoveToMenu(BOOL bForward);
    BOOL LoadMenuButtons(UINT nMenuID);

    DWORD GetMenuMask() const { return m_dwCurMask; }
    // The bit of the current menu; all bits when the current menu is not registered.
    DWORD GetCurrentMenuMask() const;
    UINT GetCurrentMenuID() const { return m_nCurMenuID; }
    // The bit of a registered menu; 0 when it is not registered.
    DWORD GetMenuBit(UINT nMenuID) const;
    void SetMenuMap(const std::map<UINT, DWORD>& map) { m_menuMap = map; }

    // Builds a button map from the menu resources (texts and menu map kept here); FALSE when the menus
    // have no items. The map ends with an entry whose class is null.
    BOOL BuildButtonMap(int nCount, const UINT* pMenuIDs, std::vector<SECBtnMapEntry>& map);

protected:
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    // Lays the parent frame out again and repaints the bar at once.
    void RelayoutFrame();

    std::map<UINT, DWORD> m_menuMap;
    std::vector<CString> m_itemTexts;
    // The records the button-map entries point at, one per item text.
    std::vector<SECTBMenuBtnInfo> m_itemInfos;
    BOOL m_bFloated = FALSE;
    HFONT m_hMenuFont = nullptr;
    DWORD m_dwCurMask = 0xFFFFFFFF;
    UINT m_nCurMenuID = 0;
    std::vector<SECBtnMapEntry> m_ownMap;

    DECLARE_MESSAGE_MAP()
};

// Registers a frame's menus with its toolbar manager (the manager makes the menu bar's buttons from
// them); FALSE when the manager's frame has no menu bar or the menus have no items.
BOOL SECSetMenuBarMenus(SECToolBarManager* pMgr, int nCount, const UINT* pMenuIDs);
inline BOOL SECSetMenuBarMenus(SECToolBarManager* pMgr, std::initializer_list<UINT> ids)
{
    return SECSetMenuBarMenus(pMgr, static_cast<int>(ids.size()), std::data(ids));
}
// Replaces the menu bar's menu map by nCount (menu id, bit) pairs.
void SECSetMenuBarMenuMap(SECToolBarManager* pMgr, const DWORD* pPairs, int nCount);
HFONT SECCreateMenuFont();
// The window's system menu, with SC_CLOSE made its default item when it has none.
HMENU SECGetSystemMenuWithDefault(HWND hWnd);
// The menu bar of a library frame, or null.
SECMenuBar* SECGetFrameMenuBar(CWnd* pFrame);
