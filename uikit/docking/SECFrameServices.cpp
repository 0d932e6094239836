/*
 * Holds a frame's workspace manager and menu plug-in and gives them their turn at commands, window
 * messages and queued input before the frame's own handling. Both are made on request, attached to
 * the frame's window and dropped again when attaching fails, so a null pointer is an ordinary
 * state that the routing methods test for. Menu bars and toolbar managers arrive as base-class
 * pointers; where one is narrowed, a null or an object of another class makes the call do nothing
 * or answer 0.
 */
#include "uikit/docking/SECFrameServices.h"

#include "platform/core/Registry.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECMenuBarFeature.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/SECUserTool.h"

// Variables rather than constants, because a registered message gets its number at run time and
// ON_REGISTERED_MESSAGE reads it from a variable.
const UINT kFrameGetMenuMessage = SECFrameServices::GetMenuMessage();
const UINT kFrameUserToolEndedMessage = SECUserToolEndedMessage();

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
    // A class that makes no workspace manager leaves the cast null; the object is then deleted
    // here, as nothing else holds it.
    auto* manager = dynamic_cast<SECWorkspaceManagerEx*>(object);
    if (!manager) {
        delete object;
        return nullptr;
    }
    // Deletes an earlier manager even if the new one fails to plug in below, so pointers from an
    // earlier call are dead from here on.
    m_pWorkspaceMgr.reset(manager);
    CString key(lpszKey ? lpszKey : "");
    // A key of Software\App becomes Software\App\, while one that already ends in a backslash
    // stays as it is.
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
    // The frame's own manager wins; the top-level frame's is asked only when this frame has none,
    // not when its own declines the command.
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

// Menu plug-in -------------------------------------------------------------------------------------

void SECFrameServices::CreateMenuPlugIn(CControlBar* pMenuBar, BOOL bBmpMenus, CObject* pToolBarMgr)
{
    // The old plug-in goes before a new one attaches to the same window. The raw pointer is kept
    // beside the owner because SetBmpMgr is called through the derived type, while m_pMenuPlugIn
    // holds the base.
    m_pMenuPlugIn.reset();
    SECBmpMenuPlugIn* plugIn = nullptr;
    if (auto* bar = dynamic_cast<SECMenuBar*>(pMenuBar)) {
        auto feature = std::make_unique<SECMenuBarFeature>();
        feature->SetMenuBar(bar);
        plugIn = feature.get();
        m_pMenuPlugIn = std::move(feature);
    } else if (bBmpMenus) {
        auto bitmaps = std::make_unique<SECBmpMenuPlugIn>(TRUE);
        plugIn = bitmaps.get();
        m_pMenuPlugIn = std::move(bitmaps);
    }
    if (!plugIn)
        return;
    if (!plugIn->PlugInTo(&m_frame)) {
        m_pMenuPlugIn.reset();
        return;
    }
    if (auto* mgr = dynamic_cast<SECToolBarManager*>(pToolBarMgr); mgr && bBmpMenus)
        plugIn->SetBmpMgr(mgr->GetBmpMgr());
}

void SECFrameServices::DeleteMenuPlugIn() { m_pMenuPlugIn.reset(); }

// For WM_INITMENUPOPUP the high word of lParam flags a window menu: position 2 becomes
// MAKELPARAM(2, 1), or 0x10002. Only this by-value copy changes, so a message the plug-in declines
// reaches the frame with its original lParam.
BOOL SECFrameServices::RouteToMenuPlugIn(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!m_pMenuPlugIn || !m_pMenuPlugIn->IsPluggedIn())
        return FALSE;
    // Commands reach plug-ins through command routing; only the feature answers notifications.
    if (message == WM_COMMAND || (message == WM_NOTIFY && !dynamic_cast<SECMenuBarFeature*>(m_pMenuPlugIn.get())))
        return FALSE;
    // Popups the menu bar opens for the system menu are not bitmap menus.
    if (message == WM_INITMENUPOPUP && SECIsMenuBarActive())
        lParam = MAKELPARAM(LOWORD(lParam), 1);
    return m_pMenuPlugIn->OnWndMsg(message, wParam, lParam, &result);
}

BOOL SECFrameServices::IsCustomizing(CObject* pToolBarMgr)
{
    auto* mgr = dynamic_cast<SECToolBarManager*>(pToolBarMgr);
    return mgr && mgr->InCustomizeMode();
}

BOOL SECFrameServices::PreTranslateMenu(MSG* pMsg, CObject* pToolBarMgr)
{
    if (m_pMenuPlugIn && m_pMenuPlugIn->IsPluggedIn() && m_pMenuPlugIn->PreTranslateMessage(pMsg))
        return TRUE;
    // The low four bits of a WM_SYSCOMMAND wParam belong to the system and are masked off, so
    // 0xF063 still counts as SC_CLOSE (0xF060).
    return IsCustomizing(pToolBarMgr) && pMsg->message == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_CLOSE;
}

namespace {

// Help contexts of the maximised child's caption buttons, by their non-client hit code.
constexpr DWORD kHelpMinimize = 0x1EF02, kHelpRestore = 0x1EF12, kHelpClose = 0x1EF06;
constexpr DWORD kHelpHitBase = 0x40000;

DWORD helpContextOfHit(UINT hit)
{
    switch (hit) {
    case HTREDUCE:
        return kHelpMinimize;
    case HTZOOM:
        return kHelpRestore;
    case HTCLOSE:
        return kHelpClose;
    default:
        return kHelpHitBase + hit;
    }
}

}  // namespace

CFrameWnd::HelpClick SECFrameServices::HelpModeClick(CControlBar* pMenuBar, const MSG& msg, DWORD* pContext)
{
    if (!pMenuBar || !pMenuBar->m_hWnd || !pMenuBar->IsWindowVisible())
        return CFrameWnd::helpClickDefault;
    // The signed casts keep negative coordinates: a low word of 0xFFF6 is -10, not 65526. The
    // point then goes through screen coordinates because the click may belong to another window
    // than the menu bar.
    CPoint point(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
    ::ClientToScreen(msg.hwnd, &point);
    pMenuBar->ScreenToClient(&point);
    CRect client;
    pMenuBar->GetClientRect(&client);
    if (!client.PtInRect(point))
        return CFrameWnd::helpClickDefault;
    TOOLINFO info{};
    info.cbSize = sizeof info;
    if (pMenuBar->OnToolHitTest(point, &info) == -1)
        return CFrameWnd::helpClickIgnore;
    if (info.uFlags == 0) {
        // An ordinary menu opens as it would outside help mode; help mode goes on afterwards.
        pMenuBar->SendMessage(WM_LBUTTONDOWN, msg.wParam, MAKELPARAM(point.x, point.y));
        // Opening the menu can end the frame's mouse capture, which help mode needs to receive the
        // next click.
        if (::GetCapture() != m_frame.m_hWnd)
            m_frame.SetCapture();
        return CFrameWnd::helpClickIgnore;
    }
    *pContext = helpContextOfHit(info.uFlags);
    return CFrameWnd::helpClickEnd;
}

void SECFrameServices::RelayoutWhileCustomizing(UINT nWhy, CObject* pToolBarMgr)
{
    if (nWhy != MSGF_DIALOGBOX || !IsCustomizing(pToolBarMgr))
        return;
    if (m_frame.m_nIdleFlags & CFrameWnd::idleLayout) {
        m_frame.RecalcLayout((m_frame.m_nIdleFlags & CFrameWnd::idleNotify) != 0);
        // Cleared after the layout, so idle processing does not repeat it; requests raised during
        // the layout are dropped with them.
        m_frame.m_nIdleFlags &= ~(CFrameWnd::idleLayout | CFrameWnd::idleNotify);
    }
    m_frame.UpdateWindow();
}

BOOL SECFrameServices::SwitchMenuBar(CControlBar* pMenuBar, UINT nMenuID)
{
    auto* bar = dynamic_cast<SECMenuBar*>(pMenuBar);
    return bar && bar->SwitchMenu(nMenuID);
}

BOOL SECFrameServices::UpdateMenuBarCaptions(CControlBar* pMenuBar, BOOL bHide)
{
    auto* bar = dynamic_cast<SECMDIMenuBar*>(pMenuBar);
    return bar && bar->UpdateCaptionButtons(bHide);
}

UINT SECFrameServices::MenuBarMenuID(CControlBar* pMenuBar)
{
    auto* bar = dynamic_cast<SECMenuBar*>(pMenuBar);
    return bar ? bar->GetCurrentMenuID() : 0;
}

void SECFrameServices::ActivateMenuBar(UINT nMenuID)
{
    if (auto* feature = dynamic_cast<SECMenuBarFeature*>(m_pMenuPlugIn.get()))
        feature->ActivateMenu(nMenuID);
}

void SECFrameServices::OnUserToolEnded(WPARAM pid)
{
    if (m_pUserTools)
        SECUserToolEnded(*m_pUserTools, pid);
}
