#pragma once
// The application and its user-interface thread: the message loop with idle processing and
// pre-translation.

#include "platform/mfc/CommandLineInfo.h"
#include "platform/mfc/Print.h"
#include "platform/mfc/Wnd.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CRecentFileList;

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
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;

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

    // Documents. The application owns its templates; File New and Open go through them.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetOpenDocumentCount() const;
    // Opens the file with the template that fits it best; an open file's frame is activated.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    // Asks for a file to open or save (the filters of the templates); FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // Recent files ("Recent File List", "File%d"), read by LoadStdProfileSettings, written at exit.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    // The command line: the arguments after the program's name, one ParseParam each.
    void SetCommandLine(int argc, char** argv);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // FALSE ends the program (a failed open, printing from the command line, registration).
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // The printer every print job starts from: device mode and names blocks, made from the
    // defaults on first use. The application owns them.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    // Gives the dialog record the printer's blocks; FALSE when there is no printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    // Makes these blocks the printer; the old ones are freed unless told otherwise.
    void SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld = TRUE);
    // Runs the dialog on the printer's blocks; whatever blocks it answers become the printer.
    virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
    // ID_FILE_PRINT_SETUP: the paper and orientation of the printer.
    afx_msg void OnFilePrintSetup();
    // The program a temporary print file is handed to.
    CString m_strSpooler = "/usr/bin/lp";
    UINT m_nNumPreviewPages = 1;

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
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::vector<CString> m_args;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCTSTR AfxGetAppName();
// Runs the application object: InitInstance, then the loop when it answered TRUE.
int AfxWinMain(int argc, char** argv);
