/*
 * Builds a frame window from one resource id, lays out its contents, routes commands and keys, and
 * tears it down. LoadFrame takes the title and menu, then Create leads to OnCreate, which makes
 * the client view and runs the first layout; accelerators and icon follow once the window exists.
 * Commands and focus go through m_pActivePane, which may be null. The window's end is also the
 * object's: PostNcDestroy deletes the frame, so it must be allocated with new.
 */
#include "platform/mfc/FrameWnd.h"

#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_INITMENUPOPUP()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_EXITHELPMODE, OnExitHelpMode)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, void* pContext)
{
    HMENU menu = lpszMenuName ? ::LoadMenu(nullptr, lpszMenuName) : nullptr;
    if (lpszMenuName && !menu)
        return FALSE;
    if (!lpszClassName)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    // rectDefault has 0 for right and bottom, so a size cannot be worked out by subtraction and
    // CW_USEDEFAULT is passed on instead. Otherwise left 10 and right 210 give a width of 200.
    bool useDefault = rect.left == CW_USEDEFAULT;
    int cx = useDefault ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = useDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

void CFrameWnd::LoadTitle(UINT nIDResource)
{
    // The help id is kept even when the title string is missing.
    m_nIDHelp = nIDResource;
    CString full;
    if (!full.LoadString(nIDResource))
        return;
    int nl = full.Find('\n');
    m_strTitle = nl >= 0 ? full.Left(nl) : full;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    LoadTitle(nIDResource);
    LPCTSTR menuName = nullptr;
    // Create fails on a menu name it cannot load, so this probe keeps the name null for a resource
    // without a menu.
    if (HMENU probe = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource))) {
        // Create loads the frame's own copy of the menu.
        ::DestroyMenu(probe);
        menuName = MAKEINTRESOURCE(nIDResource);
    }
    // When creation fails after the window was made, PostNcDestroy may have deleted this object,
    // so the code returns without touching a member.
    if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, menuName, 0, pContext))
        return FALSE;
    m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    if (HICON icon = ::LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(nIDResource)))
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Recorded before the client is made, so OnDestroy can put this menu back if another one is
    // showing by then.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    if (!OnCreateClient(lpCreateStruct, ContextOf(lpCreateStruct)))
        return -1;
    RecalcLayout();
    return 0;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means choose: restore a minimized frame, leave a visible one at its present size, show a
    // hidden one normally.
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : (IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL);
    ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // The bars take their strips through WM_SIZEPARENT; the pane fills what they leave.
    if (!m_hWnd || m_bInRecalcLayout)
        return;
    // Sizing done during the layout may lead back here; the flag turns a nested call into a no-op.
    m_bInRecalcLayout = TRUE;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd* pane = m_pActivePane ? m_pActivePane : GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
    if (pane && pane->m_hWnd)
        pane->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}


void CFrameWnd::OnNcDestroy()
{
    ForgetControlBars();
    // The application ends with its main window.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // OnClose reads this null as the sign that the window is gone.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    if (m_hAccelTable) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        m_hAccelTable = nullptr;
    }
    // Must come last: the base handler ends in PostNcDestroy, which deletes this object.
    CWnd::OnNcDestroy();
}

void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (!bSysMenu)
        AfxUpdateMenuPopup(pPopupMenu, this, m_bAutoMenuEnable);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    UpdateBarsOnIdle(static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CString text;
    // Text in lParam wins over a string id in wParam; with neither, the status line is blanked.
    if (lParam)
        text = reinterpret_cast<LPCTSTR>(lParam);
    else if (wParam && text.LoadString(static_cast<UINT>(wParam)))
        text = text.SpanExcluding("\n");  // the prompt; a tool tip follows the newline
    if (CWnd* status = GetDescendantWindow(static_cast<int>(AFX_IDW_STATUS_BAR)))
        status->SetWindowText(text);
    return 0;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID); }

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Accelerators are tried first, so a key they take is not dispatched as ordinary input.
    if (m_hAccelTable && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active pane first, then the frame, then the application.
    if (m_pActivePane && m_pActivePane->m_hWnd && m_pActivePane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Reached only when neither the pane nor the frame took the command; with no application
    // object the result is FALSE.
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
