// The application object and the thread's message loop.

#include "platform/mfc/WinApp.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/RecentFileList.h"

#include "platform/user/Desktop.h"

// Starts the program, runs its message loop with idle work in the gaps, and keeps the printer
// selection. The application object registers itself in its constructor, and the Afx functions
// find it there. AfxWinMain hands it the command line, calls InitInstance and then Run, which
// alternates OnIdle with PumpMessage until WM_QUIT. A fetched message sits in m_msgCur, which the
// idle test and the exit code read afterwards. The print functions share one pair of device blocks
// that the application owns.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp*& theApp()
{
    // Being local, the pointer is initialised on first use, so an application object built during
    // static initialisation can register itself whatever the order of the source files.
    static CWinApp* app = nullptr;
    return app;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

int CWinThread::ExitInstance()
{
    // After the loop m_msgCur holds WM_QUIT, whose wParam is the code given to PostQuitMessage; if
    // no message was fetched it is still zeroed and the code is 0.
    int code = static_cast<int>(m_msgCur.wParam);
    return code;
}

CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd; }

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Mouse moves that do not move and the caret's blink do not restart idle work.
    static POINT lastPos{-1, -1};
    static UINT lastMsg = 0;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Position and message must both repeat: a second WM_MOUSEMOVE at (10,20) gives FALSE, but
        // a WM_NCMOUSEMOVE at that point still counts as new.
        bool same = pMsg->pt.x == lastPos.x && pMsg->pt.y == lastPos.y && pMsg->message == lastMsg;
        lastPos = pMsg->pt;
        lastMsg = pMsg->message;
        return same ? FALSE : TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_TIMER;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // Every permanent window from the target up to the top-level window gets a look.
    HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(pMsg))
                return TRUE;
        // The main window has had its turn by now, so the fallback below must not ask it again.
        if (h == stop)
            return FALSE;
        // GetParent gives the owner of a window that is not a child, so the walk ends here before
        // it strays into the owner's chain.
        if (!(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    if (m_pMainWnd && pMsg->hwnd && ::GetAncestor(pMsg->hwnd, GA_ROOT) != m_pMainWnd->m_hWnd)
        return m_pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    if (!GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

// After a message OnIdle(0) refreshes and returns TRUE, then OnIdle(1) clears the temporary map
// and returns FALSE, which lets Run block. Temporary CWnd pointers from FromHandle must not be
// kept past that.
BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // Command states of the main window's bars and of top-level windows are refreshed first.
        if (CWnd* main = m_pMainWnd; main && main->m_hWnd && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else if (lCount >= 1) {
        CWnd::DeleteTempMap();
    }
    return lCount < 1;
}

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        // The peek leaves the message queued for PumpMessage to fetch; once idle work is done,
        // PumpMessage waits in GetMessage.
        while (idle && !PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG*)
{
    if (e)
        e->ReportError();
    return 0;
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_appName(lpszAppName ? lpszAppName : "Quorvantis"), m_profile(lpszAppName ? lpszAppName : "Quorvantis")
{
    // These pointers refer to m_appName's text, so that string must stay unchanged while they are
    // in use.
    m_pszAppName = m_appName;
    m_pszExeName = m_appName;
    m_hInstance = GetModuleHandle(nullptr);
    theApp() = this;
}

CWinApp::~CWinApp()
{
    GlobalFree(m_hDevMode);
    GlobalFree(m_hDevNames);
    if (theApp() == this)
        theApp() = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(id)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR name) const { return ::LoadCursor(nullptr, name); }
HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(id)); }
HICON CWinApp::LoadStandardIcon(LPCTSTR name) const { return ::LoadIcon(nullptr, name); }

int CWinApp::DoMessageBox(LPCTSTR prompt, UINT type, UINT) { return ::MessageBox(nullptr, prompt, m_pszAppName, type); }

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_registryKeyName = key ? key : "";
    m_pszRegistryKey = m_registryKeyName;
    m_profile.SetRegistryKey(key);
    m_profileName = m_profile.GetProfileName();
    m_pszProfileName = m_profileName;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    if (pPrintDlg == nullptr)
        return FALSE;
    if (m_hDevNames == nullptr) {
        PRINTDLG defaults{};
        defaults.lStructSize = sizeof defaults;
        defaults.Flags = PD_RETURNDEFAULT;
        if (!::PrintDlg(&defaults))
            return FALSE;
        SelectPrinter(defaults.hDevNames, defaults.hDevMode);
    }
    // The record gets the application's own handles, not copies, so the caller must not free them.
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    return TRUE;
}

void CWinApp::SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld)
{
    if (bFreeOld) {
        // The new block may be the current one; freeing it then would leave the member pointing at
        // freed memory.
        if (m_hDevNames != hDevNames)
            GlobalFree(m_hDevNames);
        if (m_hDevMode != hDevMode)
            GlobalFree(m_hDevMode);
    }
    m_hDevNames = hDevNames;
    m_hDevMode = hDevMode;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD)
{
    if (pPD == nullptr || !GetPrinterDeviceDefaults(&pPD->m_pd))
        return IDCANCEL;
    const INT_PTR answer = pPD->DoModal();
    // The dialog writes into the blocks or replaces them (the old ones are then freed).
    m_hDevMode = pPD->m_pd.hDevMode;
    // Taken over even after a cancel, since the old handles may no longer be valid by then.
    m_hDevNames = pPD->m_pd.hDevNames;
    return answer;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE);
    // A DC would need a file: set-up only changes the paper.
    dialog.m_pd.Flags &= ~PD_RETURNDC;
    DoPrintDialog(&dialog);
}

CWinApp* AfxGetApp() { return theApp(); }
CWinThread* AfxGetThread() { return theApp(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = theApp();
    return app ? app->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandle(nullptr); }
HINSTANCE AfxGetResourceHandle() { return GetModuleHandle(nullptr); }
LPCTSTR AfxGetAppName() { return theApp() ? theApp()->m_pszAppName : "Quorvantis"; }

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = theApp();
    if (!app)
        return -1;
    int code = 0;
    app->SetCommandLine(argc, argv);
    if (!app->InitInstance()) {
        // Run calls ExitInstance itself, so AfxWinMain calls it just in this branch, after the
        // window is destroyed.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    return code;
}
