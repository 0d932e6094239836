#pragma once
// The keyboard and popup tracking of a frame's menu bar. SECMenuBarMessages holds the logic: Alt and
// F10 enter and leave menu mode, Alt+letter opens a menu by its mnemonic, the arrows move between
// menus (into the frame's system menu past either end), and a popup opened from the bar is tracked so
// that sliding along the bar or an arrow key switches popups without nesting them. SECMenuBarFeature is
// the frame plug-in that carries it next to the bitmap menus.
//
// Menu mode and popup tracking use thread hooks, so one menu bar at a time is active; the hooks find it
// through the process-wide tracking state kept in the implementation.

#include "uikit/toolbars/SECBmpMenuPlugIn.h"
#include "uikit/toolbars/SECStdBtn.h"

class SECMenuBar;

// The registered "WM_SEC_MENUPROD": move to the adjacent menu in the stored direction.
UINT SECMenuProdMessage();
// TRUE while a frame's system menu is tracked from the menu bar.
BOOL SECIsMenuBarActive();

class SECMenuBarMessages {
public:
    SECMenuBarMessages() = default;
    virtual ~SECMenuBarMessages();
    SECMenuBarMessages(const SECMenuBarMessages&) = delete;
    SECMenuBarMessages& operator=(const SECMenuBarMessages&) = delete;

    virtual void PostMenuProd(int nDirection);
    virtual void CancelMenu();
    virtual void ActivateMenu(UINT nMenuID);
    virtual void DropHotMenu();
    virtual void NoteAltDown();
    virtual BOOL HitSysMenuIcon(const MSG& msg);
    virtual CWnd* GetFrameWnd() = 0;
    virtual void TrackBarPopup(SECMenuBar* pBar, HMENU hMenu, const SECTBNotify& request);
    virtual void TrackSysMenu(SECMenuBar* pBar, HMENU hMenu, const SECTBNotify& request);
    virtual void EnableMsgFilterHook(BOOL bOn);
    virtual void EnableMenuModeHooks(BOOL bOn);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hMenu);
    virtual LRESULT OnMenuProd(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, const NMHDR* pHdr, LRESULT* pResult);
    virtual LRESULT OnInitMenuPopup(HMENU hMenu, UINT nIndex, BOOL bSysMenu);
    virtual LRESULT OnSysCommand(UINT nID, LPARAM lParam);
    virtual LRESULT OnNcActivate(BOOL bActive);

    void SetMenuBar(SECMenuBar* pBar) { m_pMenuBar = pBar; }
    SECMenuBar* GetMenuBar() const { return m_pMenuBar; }
    BOOL IsAltHandled() const { return m_bAltHandled; }

protected:
    // Whether F10 with the current Shift, Ctrl and Alt states is bound by the active frame's accelerators.
    BOOL IsF10Bound();
    // Whether the key is the mnemonic of a control in the active view (such keys go to the view).
    BOOL IsViewMnemonic(UINT nKey);
    void OpenSysMenu();
    // Drops the popup a request names, switching through the pending slot while another is open.
    BOOL DropMenu(SECMenuBar* pBar, SECTBNotify request, int nCode);

    SECMenuBar* m_pMenuBar = nullptr;
    BOOL m_bSelectFirst = FALSE;
    BOOL m_bSelectionMoved = FALSE;
    int m_nMoveDirection = 1;
    BOOL m_bAltHandled = FALSE;
};

class SECMenuBarFeature : public SECBmpMenuPlugIn, public SECMenuBarMessages {
    DECLARE_DYNAMIC(SECMenuBarFeature)
public:
    SECMenuBarFeature();

    CWnd* GetFrameWnd() override { return this; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitMenuPopupFeature(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuProdMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
