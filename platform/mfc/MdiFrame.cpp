/*
 * Runs a multiple-document main frame and its document frames on top of the Win32 MDI client
 * window. OnCreate makes the client, and document frames can be created after that, because
 * CMDIChildWnd::Create sends WM_MDICREATE to it. Which child is active is asked of the client
 * through MDIGetActive, not cached, and commands are offered to that child before the frame. When
 * the active child changes, WM_MDIACTIVATE reaches OnMDIActivate, which refreshes titles, the view
 * and the menu bar. The menu falls back to m_hMenuDefault, saved in OnCreate, once no child is
 * left.
 */
#include "platform/mfc/MdiFrame.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Controls.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
END_MESSAGE_MAP()

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU bar)
{
    // Recognises the Window menu by its command ids, 0xE130 to 0xE135, not by its text or place.
    // Bar items without a pop-up give a null popup and are passed over. One level is searched: a
    // nested pop-up reports its id as 0xFFFFFFFF, outside the range.
    for (int i = 0, n = ::GetMenuItemCount(bar); i < n; ++i) {
        HMENU popup = ::GetSubMenu(bar, i);
        for (int k = 0, m = ::GetMenuItemCount(popup); popup && k < m; ++k) {
            UINT id = ::GetMenuItemID(popup, k);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
                return popup;
        }
    }
    return nullptr;
}

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    HMENU bar = ::GetMenu(m_hWnd);
    CMenu* windowMenu = bar ? CMenu::FromHandle(GetWindowMenuPopup(bar)) : nullptr;
    // Saved before a document frame can swap the bar, so it can be brought back when the last one
    // goes.
    m_hMenuDefault = bar;
    if (!CreateClient(lpCreateStruct, windowMenu))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    user::RegisterControlClasses();
    // The client lists the open children in this menu and numbers them from the given id: the
    // first child gets 0xFF00, the next 0xFF01.
    CLIENTCREATESTRUCT ccs{pWindowMenu ? pWindowMenu->m_hMenu : nullptr, AFX_IDM_FIRST_MDICHILD};
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, MDICLIENT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                       0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                       nullptr, &ccs);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    auto h = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* w) { ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w ? w->m_hWnd : nullptr), 0); }
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDIMaximize(CWnd* w) { ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(w ? w->m_hWnd : nullptr), 0); }
void CMDIFrameWnd::MDIRestore(CWnd* w) { ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(w ? w->m_hWnd : nullptr), 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0); }

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    // The client returns the former frame menu. The bar on screen is not redrawn here, so the
    // caller follows up with DrawMenuBar, as OnMDIActivate does.
    auto old = reinterpret_cast<HMENU>(::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(pFrameMenu ? pFrameMenu->m_hMenu : nullptr),
                                                     reinterpret_cast<LPARAM>(pWindowMenu ? pWindowMenu->m_hMenu : nullptr)));
    return CMenu::FromHandle(old);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
        // The active document frame's accelerators come before the main frame's.
        CMDIChildWnd* child = MDIGetActive();
        // The command is sent to the main frame, not the child; OnCmdMsg then offers it to the
        // active child first.
        if (child && child->m_hAccelTable && ::TranslateAccelerator(m_hWnd, child->m_hAccelTable, pMsg))
            return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* child = MDIGetActive();
    if (child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefFrameProc needs the client handle to carry out MDI defaults, such as activating the child
    // picked from the Window menu. Plain DefWindowProc would lose these.
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// Both frames in a switch get WM_MDIACTIVATE with the same parameters: WPARAM the one losing,
// LPARAM the one gaining. The old frame finds that LPARAM is not its handle and passes FALSE,
// while the new one passes TRUE.
BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_NCDESTROY()
    ON_WM_SIZE()
    {WM_MDIACTIVATE, 0, 0, 0, nullptr,
     QVX_THUNK(self->OnMDIActivate(reinterpret_cast<HWND>(call.lParam) == self->m_hWnd, qvx_afx::WndOfL(call.lParam),
                                   qvx_afx::WndOf(call.wParam));
               return 0;),
     AfxPlain},
END_MESSAGE_MAP()

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CMDIFrameWnd* pParentWnd,
                          void* pContext)
{
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient)
        return FALSE;
    if (!lpszClassName)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    // When left is CW_USEDEFAULT, right minus left is no width, so width and height are defaulted
    // too. Otherwise a rect of 10, 20, 310, 220 gives 300 by 200.
    bool useDefault = rect.left == CW_USEDEFAULT;
    MDICREATESTRUCT mcs{lpszClassName, lpszWindowName ? lpszWindowName : "", nullptr, rect.left, rect.top,
                        useDefault ? CW_USEDEFAULT : rect.right - rect.left, useDefault ? CW_USEDEFAULT : rect.bottom - rect.top,
                        dwStyle, reinterpret_cast<LPARAM>(pContext)};
    // The callback captures mcs by reference, so the message must be sent before Create returns.
    // Creating through the client, not with CreateWindowEx, is what makes it track the child.
    return CreateHooked([&] {
        return reinterpret_cast<HWND>(::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    });
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    LoadTitle(nIDResource);
    auto* frame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    if (!frame)
        frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // A document frame made by a template shares the template's menu and accelerators.
    auto* context = static_cast<CCreateContext*>(pContext);
    auto* docTemplate = context != nullptr ? dynamic_cast<CMultiDocTemplate*>(context->m_pNewDocTemplate) : nullptr;
    if (docTemplate != nullptr) {
        // Set before Create, because the new frame can be activated while it is being created, and
        // OnMDIActivate then already needs the shared menu.
        m_hMenuShared = docTemplate->m_hMenuShared;
        m_hAccelTable = docTemplate->m_hAccelTable;
        m_bSharedAccel = true;
    }
    if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, frame, pContext))
        return FALSE;
    if (docTemplate == nullptr)
        m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND client = ::GetParent(m_hWnd);
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(client)));
}

void CMDIChildWnd::MDIDestroy() { ::SendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIActivate() { ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIMaximize() { ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIRestore() { ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0); }

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    if (GetMDIFrame() == nullptr)
        return CFrameWnd::DestroyWindow();
    // The client destroys the window so that it can activate another child and update the Window
    // menu. The message reports no failure, hence the plain TRUE.
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    // A frame that is visible and not minimised is left as it is, so a maximised one stays
    // maximised and is just activated.
    if (!IsWindowVisible() || IsIconic())
        ShowWindow(nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnNcDestroy()
{
    // Other frames of the template may still use this table, so the field is cleared before the
    // base class tears the frame down.
    if (m_bSharedAccel)
        m_hAccelTable = nullptr;
    CFrameWnd::OnNcDestroy();
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    // The client still names this frame active while the last frame goes away: the main frame
    // then shows no document.
    const bool lastGoing = !bActivate && pActivateWnd == nullptr;
    if (frame != nullptr && lastGoing && (frame->GetStyle() & FWS_ADDTOTITLE))
        frame->UpdateFrameTitleForDocument(nullptr);
    else if (frame != nullptr)
        frame->OnUpdateFrameTitle(TRUE);
    CView* view = GetActiveView();
    if (!bActivate && view != nullptr)
        view->OnActivateView(FALSE, view, view);
    if (bActivate || pActivateWnd != nullptr)
        OnUpdateFrameTitle(TRUE);
    // The view is activated just when the main frame is the active window, so a child activated in
    // the background leaves its view alone.
    if (bActivate && view != nullptr && frame != nullptr && ::GetActiveWindow() == frame->m_hWnd)
        view->OnActivateView(TRUE, view, view);
    // The menu follows the activation; the last frame going away brings back the frame's own.
    if (bActivate || pActivateWnd == nullptr) {
        // In a switch between children, the one losing activation skips this, and the one gaining
        // it sets the menu once. WM_MDISETMENU does not repaint the bar, hence DrawMenuBar.
        OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
        if (frame != nullptr)
            frame->DrawMenuBar();
    }
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    if (frame == nullptr)
        return;
    if (hMenuAlt == nullptr)
        hMenuAlt = m_hMenuShared;
    if (hMenuAlt != nullptr && bActivate)
        ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                      reinterpret_cast<LPARAM>(CMDIFrameWnd::GetWindowMenuPopup(hMenuAlt)));
    else if (!bActivate && pActivateWnd == nullptr && frame->m_hMenuDefault != nullptr)
        ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(frame->m_hMenuDefault),
                      reinterpret_cast<LPARAM>(CMDIFrameWnd::GetWindowMenuPopup(frame->m_hMenuDefault)));
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameTitle(bAddToTitle);
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    if (!bAddToTitle || doc == nullptr)
        return;
    CString text = doc->GetTitle();
    // With m_nWindow 2 the title Report becomes Report:2; at zero or below no number is added.
    if (m_nWindow > 0) {
        CString number;
        number.Format(":%d", m_nWindow);
        text += number;
    }
    CString current;
    GetWindowText(current);
    if (current != text)
        SetWindowText(text);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = GetActiveDocument();
    if (doc == nullptr && child != nullptr)
        doc = child->GetActiveDocument();
    // A maximised child is left out because MDI itself adds that child's caption to the main
    // frame's, and the document would be named twice.
    if (bAddToTitle && child != nullptr && !(child->GetStyle() & WS_MAXIMIZE) && doc != nullptr) {
        UpdateFrameTitleForDocument(doc->GetTitle());
        return;
    }
    CString childTitle;
    if (child != nullptr && !(child->GetStyle() & FWS_ADDTOTITLE))
        childTitle = child->GetTitle();
    UpdateFrameTitleForDocument(childTitle.IsEmpty() ? nullptr : static_cast<LPCTSTR>(childTitle));
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (CMDIChildWnd* child = MDIGetActive()) {
        child->OnUpdateFrameMenu(TRUE, child, hMenuAlt);
        return;
    }
    if (hMenuAlt == nullptr)
        hMenuAlt = m_hMenuDefault;
    if (hMenuAlt != nullptr)
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                      reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenuAlt)));
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefMDIChildProc handles sizing, system commands and focus the MDI way; DefWindowProc would
    // break maximising inside the client.
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}
