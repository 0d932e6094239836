#pragma once
// The application and its user-interface thread: the message loop with idle processing and
// pre-translation.

#include "platform/mfc/Wnd.h"

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    MSG m_msgCur{};

    CWinThread() = default;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop: idle work while the queue is empty, then pump until WM_QUIT.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // lCount counts the idle calls since the last message; answer TRUE for more idle time.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);

    DECLARE_MESSAGE_MAP()
};

constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT ID_APP_ABOUT = 0xE140;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // ID_APP_EXIT: the main window is asked to close.
    afx_msg void OnAppExit();
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // Where help mode and F1 end: the program shows the topic of this context. Nothing here.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int nDefault) { return m_profile.GetProfileInt(section, entry, nDefault); }
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int nValue) { return m_profile.WriteProfileInt(section, entry, nValue); }
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR lpszDefault = nullptr)
    {
        return m_profile.GetProfileString(section, entry, lpszDefault);
    }
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR lpszValue)
    {
        return m_profile.WriteProfileString(section, entry, lpszValue);
    }
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE* data, UINT* bytes)
    {
        return m_profile.GetProfileBinary(section, entry, data, bytes);
    }
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes)
    {
        return m_profile.WriteProfileBinary(section, entry, data, bytes);
    }
    HKEY GetAppRegistryKey() { return m_profile.GetAppRegistryKey(); }
    HKEY GetSectionKey(LPCTSTR section) { return m_profile.GetSectionKey(section); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_appName;
    CString m_registryKeyName;
    CString m_profileName;
    CAppProfile m_profile;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCTSTR AfxGetAppName();
// Runs the application object: InitInstance, then the loop when it answered TRUE.
int AfxWinMain(int argc, char** argv);
