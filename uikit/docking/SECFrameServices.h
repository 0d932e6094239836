#pragma once
// What the library's single- and multiple-document frames share beyond docking: the workspace
// manager they own and offer every command first, and the menu a menu bar asks its frame for
// through the registered message "WM_SECGETMENU".

#include <memory>

#include "platform/mfc/FrameWnd.h"
#include "uikit/docking/SECDockingWorkspaceLink.h"

class SECWorkspaceManagerEx;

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

private:
    CFrameWnd& m_frame;
    std::unique_ptr<SECWorkspaceManagerEx> m_pWorkspaceMgr;
    SECDockingWorkspaceLink m_link;
};
