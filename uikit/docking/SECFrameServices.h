#pragma once
// What the library's single- and multiple-document frames share beyond docking: the workspace
// manager they own and offer every command first, and the menu a menu bar asks its frame for
// through the registered message "WM_SECGETMENU".

#include <memory>

#include "platform/core/CObArray.h"
#include "platform/mfc/FrameWnd.h"
#include "uikit/docking/SECDockingWorkspaceLink.h"

class SECWorkspaceManagerEx;
class SECWndPlugIn;

// The registered messages both library frames' message maps answer.
extern const UINT kFrameGetMenuMessage;
extern const UINT kFrameUserToolEndedMessage;

class SECFrameServices {
public:
    explicit SECFrameServices(CFrameWnd& frame);
    ~SECFrameServices();
    SECFrameServices(const SECFrameServices&) = delete;
    SECFrameServices& operator=(const SECFrameServices&) = delete;

    // The registered "WM_SECGETMENU": wParam a menu resource id, lParam a sub-menu index.
    static UINT GetMenuMessage();

    // Made from the class, initialised with the key and plugged into the frame; null when the class
    // is none or no workspace manager, or plugging in fails.
    SECWorkspaceManagerEx* CreateWorkspaceManager(LPCTSTR lpszKey, UINT nFlag, CRuntimeClass* pClass, UINT nOption);
    SECWorkspaceManagerEx* GetWorkspaceManager() const { return m_pWorkspaceMgr.get(); }
    // Offers a command to this frame's manager, or the top-level library frame's; TRUE when it took it.
    BOOL RouteToWorkspace(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo, BOOL& bResult);

    // The menu plug-in: the menu-bar feature when the frame has a menu bar, else bitmap menus when they
    // are switched on; it takes the toolbar manager's images.
    void CreateMenuPlugIn(CControlBar* pMenuBar, BOOL bBmpMenus, CObject* pToolBarMgr);
    SECWndPlugIn* GetMenuPlugIn() const { return m_pMenuPlugIn.get(); }
    void DeleteMenuPlugIn();
    // The plug-in sees a message before the frame; TRUE with its result when it handled it.
    BOOL RouteToMenuPlugIn(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The toolbar manager is in customisation mode.
    static BOOL IsCustomizing(CObject* pToolBarMgr);
    // The menu bar's keys first; then, while toolbars are customised, the frame cannot be closed.
    BOOL PreTranslateMenu(MSG* pMsg, CObject* pToolBarMgr);
    // A help-mode click on the menu bar: an ordinary menu button still opens its menu, a caption
    // button of the maximised child names its help, a click beside the buttons is ignored.
    CFrameWnd::HelpClick HelpModeClick(CControlBar* pMenuBar, const MSG& msg, DWORD* pContext);
    // While customising, a dialog's idle time runs the frame's waiting relayout, since the frame's own
    // idle processing does not run behind a modal dialog.
    void RelayoutWhileCustomizing(UINT nWhy, CObject* pToolBarMgr);
    // Switches the menu bar to a menu; FALSE when it has no such menu.
    static BOOL SwitchMenuBar(CControlBar* pMenuBar, UINT nMenuID);
    // The maximised child's caption buttons on a multiple-document menu bar; TRUE when they changed.
    static BOOL UpdateMenuBarCaptions(CControlBar* pMenuBar, BOOL bHide);
    // The menu the menu bar shows; 0 without one.
    static UINT MenuBarMenuID(CControlBar* pMenuBar);
    // The user tools whose ends this frame receives (not owned; null when none).
    void SetUserTools(CObArray* pTools) { m_pUserTools = pTools; }
    CObArray* GetUserTools() const { return m_pUserTools; }
    // A waited-for tool's process ended: its command is enabled again.
    void OnUserToolEnded(WPARAM pid);
    // The feature's menu switch with the frame's relayout; nothing without the feature.
    void ActivateMenuBar(UINT nMenuID);

private:
    CFrameWnd& m_frame;
    std::unique_ptr<SECWndPlugIn> m_pMenuPlugIn;
    CObArray* m_pUserTools = nullptr;
    std::unique_ptr<SECWorkspaceManagerEx> m_pWorkspaceMgr;
    SECDockingWorkspaceLink m_link;
};
