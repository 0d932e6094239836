// CFrameWnd's help mode: the next click asks the window under it for a help context
// (WM_HELPHITTEST, up the parent chain) and hands it to the application's WinHelp.

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/WinApp.h"

DWORD CFrameWnd::HelpContextAt(CPoint ptScreen)
{
    for (HWND h = ::WindowFromPoint(ptScreen); h; h = ::GetParent(h)) {
        POINT c = ptScreen;
        ::ScreenToClient(h, &c);
        if (LRESULT r = ::SendMessage(h, WM_HELPHITTEST, 0, MAKELPARAM(c.x, c.y)))
            return static_cast<DWORD>(r);
        if (h == m_hWnd)
            break;
    }
    return m_nIDHelp ? HID_BASE_RESOURCE + m_nIDHelp : 0;
}

void CFrameWnd::OnContextHelp()
{
    if (m_bHelpMode || ::GetCapture())
        return;
    m_bHelpMode = TRUE;
    SetCapture();
    DWORD context = 0;
    bool done = false;
    while (!done && ::GetCapture() == m_hWnd) {
        MSG msg;
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONDOWN: {
            const HelpClick click = OnHelpModeClick(msg, &context);
            if (click == helpClickIgnore)
                break;
            done = true;
            if (click == helpClickEnd)
                break;
            POINT p{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &p);
            context = HelpContextAt(p);
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                done = true;
            break;
        case WM_RBUTTONDOWN:
        case WM_EXITHELPMODE:
            done = true;
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_KEYUP:
        case WM_CHAR:
            break;
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_bHelpMode = FALSE;
    if (context)
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(context, HELP_CONTEXT);
}

CFrameWnd::HelpClick CFrameWnd::OnHelpModeClick(const MSG&, DWORD*) { return helpClickDefault; }

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    Default();
    const bool closed = nFlags == 0xFFFF && hSysMenu == nullptr;
    m_nIDTracking = closed || (nFlags & (MF_SEPARATOR | MF_POPUP)) ? 0 : nItemID;
    // The highlighted item's prompt stands on the status line while the menu is open, as a toolbar
    // button's does under the pointer; a pop-up or separator blanks it.
    SendMessage(WM_SETMESSAGESTRING, closed ? AFX_IDS_IDLEMESSAGE : m_nIDTracking);
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam)
{
    // F1 over an open menu asks for the item's help, else the frame's.
    if (lParam == 0 && IsTrackingMenuItem())
        lParam = static_cast<LPARAM>(HID_BASE_COMMAND + m_nIDTracking);
    if (lParam == 0 && m_nIDHelp)
        lParam = static_cast<LPARAM>(HID_BASE_RESOURCE + m_nIDHelp);
    if (lParam == 0)
        return FALSE;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
    return TRUE;
}

LRESULT CFrameWnd::OnHelpHitTest(WPARAM, LPARAM) { return 0; }

LRESULT CFrameWnd::OnExitHelpMode(WPARAM, LPARAM)
{
    // A help-mode loop ends when it reads this message; outside the loop there is nothing to end.
    if (m_bHelpMode)
        PostMessage(WM_EXITHELPMODE);
    return 0;
}
