/*
 * Connects a single-document frame window to three helpers it holds by value: one for docking, one
 * for menus and the workspace, one for the gradient caption. A window message goes to the menu
 * plug-in first and then to the message map; a command goes to the workspace manager first and
 * then to the base class. The menu bar and the bitmap-menu switch must be set before the window is
 * created, because LoadFrame and OnCreate choose the kind of menu from them. Several handlers
 * behave differently while toolbars are being customised.
 */
#include "uikit/docking/SECFrameWnd.h"

#include <vector>

#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"
#include "uikit/docking/SECSystemData.h"
#include "uikit/toolbars/SECUserTool.h"

IMPLEMENT_DYNCREATE(SECFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(SECFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(kFrameUserToolEndedMessage, OnUserToolEnded)
    ON_REGISTERED_MESSAGE(kFrameGetMenuMessage, OnGetMenu)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_NCHITTEST()
    ON_WM_ENABLE()
    ON_WM_ENTERIDLE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_NCACTIVATE()
END_MESSAGE_MAP()

SECFrameWnd::SECFrameWnd() { m_hAccelTable = nullptr; }

SECFrameWnd::~SECFrameWnd()
{
    if (m_hMenuBarMenu)
        ::DestroyMenu(m_hMenuBarMenu);
    while (!m_listDynamicBars.IsEmpty())
        delete static_cast<CControlBar*>(m_listDynamicBars.RemoveHead());
}

BOOL SECFrameWnd::EnableGradientCaption(BOOL bEnable, BOOL bRedraw)
{
    // The last argument posts the repaint messages instead of sending them, so the caption changes
    // once the message loop runs.
    return m_bIsWin4 ? m_caption.Enable(bEnable, bRedraw, false) : 0;
}

void SECFrameWnd::DrawCaption()
{
    CFont italic, normal;
    if (CreateCaptionItalicFont(italic) && CreateCaptionFont(normal))
        m_caption.Draw(italic, normal);
}

void SECFrameWnd::OnNcPaint()
{
    // The system paints borders and buttons first; the other way round, its plain caption would
    // cover the gradient.
    Default();
    if (m_caption.m_bGradientCaption)
        DrawCaption();
}

LRESULT SECFrameWnd::OnSetText(WPARAM, LPARAM)
{
    // Default handling stores the new text, which the drawing then reads back from the window, so
    // it must run first.
    const LRESULT result = Default();
    if (!m_caption.m_bGradientCaption)
        return result;
    DrawCaption();
    return TRUE;
}

BOOL SECFrameWnd::OnNcActivate(BOOL bActive)
{
    if (SECFrameServices::IsCustomizing(m_pToolBarMgr))
        m_bStayActive = FALSE;
    if (!m_caption.m_bGradientCaption)
        return CFrameWnd::OnNcActivate(bActive);
    return static_cast<BOOL>(m_caption.OnNcActivate(bActive));
}

void SECFrameWnd::EnableDockBarMenu(BOOL bEnable) { secSystemData.secDockBarMenu = bEnable; }

void SECFrameWnd::EnableDocking(DWORD dwDockStyle, DWORD dwDockBarExStyle)
{
    if (!m_pFloatingFrameClass)
        m_pFloatingFrameClass = RUNTIME_CLASS(SECMiniDockFrameWnd);
    m_docking.EnableDocking(dwDockStyle, dwDockBarExStyle, [this] { return NewDockBar(); });
}

void SECFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    m_docking.DockControlBar(pBar, pDockBar, lpRect);
}

void SECFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // An id of 0, an id no bar has and the id of a bar that is not a dock bar all become a null
    // dock bar, so the docking helper cannot tell these cases apart.
    auto* dock = nDockBarID ? dynamic_cast<CDockBar*>(GetControlBar(nDockBarID)) : nullptr;
    m_docking.DockControlBar(pBar, dock, lpRect);
}

void SECFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    m_docking.ReDockControlBar(pBar, pDockBar, lpRect);
}

void SECFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth,
                                   int nLength)
{
    SECDockPos pos;
    pos.m_nRow = nRow;
    pos.m_nCol = nCol;
    m_docking.DockControlBarEx(pBar, nDockBarID, pos, fPctWidth, nLength);
}

void SECFrameWnd::FloatControlBar(CControlBar* pBar, int x, int y, DWORD dwStyle)
{
    m_docking.FloatControlBar(pBar, CPoint(x, y), dwStyle);
}

void SECFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    m_docking.ShowControlBar(pBar, bShow, bDelay);
}

void SECFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
    m_docking.AfterRecalcLayout();
}

void SECFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    SECDockState state(m_pToolBarMgr);
    // Bars the load has to create are listed in m_listDynamicBars, so the frame's destructor
    // deletes them, not this local state.
    state.m_pCreatedBars = &m_listDynamicBars;
    state.LoadState(lpszProfileName);
    // During start-up the application may have no main window yet; code that asks for it while the
    // layout is restored then finds this frame.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
        app->m_pMainWnd = this;
    SetDockState(state);
}

void SECFrameWnd::SaveBarState(LPCTSTR lpszProfileName)
{
    SECDockState state(m_pToolBarMgr);
    // When the frame's layout cannot be collected, the stored one stays untouched.
    if (state.GetState(this))
        state.SaveState(lpszProfileName);
}

void SECFrameWnd::SetDockState(SECDockState& state) { state.SetState(this); }

void SECFrameWnd::GetDockState(SECDockState& state) { state.GetState(this); }

void SECFrameWnd::OnSysColorChange()
{
    secSystemData.UpdateSysColors();
    Default();
    if (auto* manager = dynamic_cast<SECControlBarManager*>(m_pToolBarMgr))
        manager->OnSysColorChange();
}

void SECFrameWnd::OnClose()
{
    // Set first, since the base handling can destroy the window and the frame object with it.
    m_bClosing = TRUE;
    CFrameWnd::OnClose();
}

int SECFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_services.CreateMenuPlugIn(m_pMenuBar, m_bBmpMenus, m_pToolBarMgr);
    if (m_services.GetMenuPlugIn())
        m_bBmpMenus = TRUE;
    return 0;
}

BOOL SECFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    m_nIDHelp = nIDResource;
    m_nMenuID = nIDResource;
    // An accelerator table assigned before this call takes precedence over the resource's and is
    // put back at the end.
    const HACCEL accelerators = m_hAccelTable;
    if (!HasMenuBar()) {
        if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
            return FALSE;
    } else {
        // The menu bar shows the menu: the window itself has none.
        LoadTitle(nIDResource);
        if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
            return FALSE;
        m_hMenuBarMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource));
        m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    }
    if (accelerators)
        m_hAccelTable = accelerators;
    return TRUE;
}

CMenu* SECFrameWnd::GetMenu() const
{
    if (!HasMenuBar())
        return CFrameWnd::GetMenu();
    // Asks for the menu the bar shows, not for m_nMenuID; when the two differ, the default
    // GetMenuForID answers null.
    HMENU menu = const_cast<SECFrameWnd*>(this)->GetMenuForID(SECFrameServices::MenuBarMenuID(m_pMenuBar));
    return menu ? CMenu::FromHandle(menu) : nullptr;
}

void SECFrameWnd::SwitchMenu(UINT nMenuID)
{
    if (!HasMenuBar() || nMenuID == m_nMenuID)
        return;
    m_nMenuID = nMenuID;
    SECFrameServices::SwitchMenuBar(m_pMenuBar, nMenuID);
    // LoadMenu makes a new menu on each switch, so the old handle is destroyed here or it would
    // leak.
    if (m_hMenuBarMenu)
        ::DestroyMenu(m_hMenuBarMenu);
    m_hMenuBarMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nMenuID));
    RecalcLayout(TRUE);
    // The relayout repaints bars whose frames changed; a menu bar that kept its size needs this to
    // show the new menu.
    if (m_pMenuBar->m_hWnd)
        m_pMenuBar->Invalidate();
}

LRESULT SECFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // A message the plug-in takes never reaches the message map. For WM_DESTROY it has already
    // declined and returned when OnDestroy deletes it.
    if (m_services.RouteToMenuPlugIn(message, wParam, lParam, result))
        return result;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL SECFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_services.PreTranslateMenu(pMsg, m_pToolBarMgr))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void SECDestroyFrameBars(CFrameWnd& frame, bool destroyFloating)
{
    // Handles are collected before anything is destroyed, because destroying a bar can change the
    // frame's list and delete the bar object. Docked bars are children of their dock bars and go
    // first; a floating dock bar is represented by its parent frame's handle. Destroying one
    // window also destroys its children, so each handle is tested again with IsWindow before use.
    std::vector<HWND> bars, docks, floating;
    for (POSITION pos = frame.m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(frame.m_listControlBars.GetNext(pos));
        if (!bar->m_hWnd)
            continue;
        auto* dock = dynamic_cast<CDockBar*>(bar);
        if (!dock)
            bars.push_back(bar->m_hWnd);
        else if (dock->m_bFloating && dock->GetParent())
            floating.push_back(dock->GetParent()->m_hWnd);
        else
            docks.push_back(dock->m_hWnd);
    }
    for (HWND h : bars)
        if (::IsWindow(h))
            ::DestroyWindow(h);
    if (destroyFloating)
        for (HWND h : floating)
            if (::IsWindow(h))
                ::DestroyWindow(h);
    for (HWND h : docks)
        if (::IsWindow(h))
            ::DestroyWindow(h);
}

void SECFrameWnd::OnDestroy()
{
    m_services.DeleteMenuPlugIn();
    SECDestroyFrameBars(*this, true);
    CFrameWnd::OnDestroy();
}

BOOL SECFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    BOOL result = FALSE;
    if (m_services.RouteToWorkspace(nID, nCode, pExtra, pHandlerInfo, result))
        return result;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT SECFrameWnd::OnUserToolEnded(WPARAM wParam, LPARAM)
{
    m_services.OnUserToolEnded(wParam);
    return 0;
}

LRESULT SECFrameWnd::OnGetMenu(WPARAM wParam, LPARAM lParam)
{
    // wParam picks the menu and lParam counts its items from 0, so 1 asks for the second item's
    // popup; an unknown id, or an item without a popup, gives 0.
    HMENU menu = GetMenuForID(static_cast<UINT>(wParam));
    return menu ? reinterpret_cast<LRESULT>(::GetSubMenu(menu, static_cast<int>(lParam))) : 0;
}

// HTERROR names no part of the frame, so a mouse press on it starts no move, sizing or caption
// button; default handling just beeps.
LRESULT SECFrameWnd::OnNcHitTest(CPoint point)
{
    // While toolbars are customised the frame is neither moved, sized nor closed.
    if (SECFrameServices::IsCustomizing(m_pToolBarMgr))
        return HTERROR;
    return CFrameWnd::OnNcHitTest(point);
}

void SECFrameWnd::OnEnable(BOOL bEnable)
{
    if (SECFrameServices::IsCustomizing(m_pToolBarMgr))
        m_bStayActive = FALSE;
    CFrameWnd::OnEnable(bEnable);
}

void SECFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    m_services.RelayoutWhileCustomizing(nWhy, m_pToolBarMgr);
    CFrameWnd::OnEnterIdle(nWhy, pWho);
}
