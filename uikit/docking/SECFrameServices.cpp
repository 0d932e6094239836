#include "uikit/docking/SECFrameServices.h"

#include "platform/core/Registry.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"

SECFrameServices::SECFrameServices(CFrameWnd& frame) : m_frame(frame) {}

SECFrameServices::~SECFrameServices() = default;

UINT SECFrameServices::GetMenuMessage()
{
    static const UINT message = ::RegisterWindowMessage("WM_SECGETMENU");
    return message;
}

SECWorkspaceManagerEx* SECFrameServices::CreateWorkspaceManager(LPCTSTR lpszKey, UINT nFlag, CRuntimeClass* pClass,
                                                                 UINT nOption)
{
    if (!pClass)
        return nullptr;
    CObject* object = pClass->CreateObject();
    auto* manager = dynamic_cast<SECWorkspaceManagerEx*>(object);
    if (!manager) {
        delete object;
        return nullptr;
    }
    m_pWorkspaceMgr.reset(manager);
    CString key(lpszKey ? lpszKey : "");
    if (!key.IsEmpty() && key.Right(1) != "\\")
        key += "\\";
    manager->Initialize(key, nFlag != 0, HKEY_CURRENT_USER, nOption != 0);
    manager->SetDockingLink(&m_link);
    if (!manager->PlugInTo(&m_frame))
        m_pWorkspaceMgr.reset();
    return m_pWorkspaceMgr.get();
}

namespace {

SECFrameServices* servicesOf(CWnd* wnd)
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(wnd))
        return &sdi->Services();
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(wnd))
        return &mdi->Services();
    return nullptr;
}

}  // namespace

BOOL SECFrameServices::RouteToWorkspace(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo,
                                        BOOL& bResult)
{
    SECWorkspaceManagerEx* manager = m_pWorkspaceMgr.get();
    if (!manager)
        if (SECFrameServices* top = servicesOf(m_frame.GetTopLevelParent()); top && top != this)
            manager = top->m_pWorkspaceMgr.get();
    if (!manager)
        return FALSE;
    // The plugged-in manager answers TRUE only for commands it handled.
    if (!manager->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return FALSE;
    bResult = TRUE;
    return TRUE;
}
