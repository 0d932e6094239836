#pragma once
// The program's top-level window: the MDI frame with the menus, the status bar, the frame timer
// that posts due timed messages, and the private messages that finish start-up.

#include "platform/mfc/StatusBar.h"
#include "uikit/docking/SECMDIFrameWnd.h"

class CView;

class CMainFrame : public SECMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    static constexpr UINT kTimerId = 1;
    static constexpr int kStatusPanes = 7;

    CMainFrame();
    ~CMainFrame() override;

    // The splash stand-in: nothing is drawn, but start-up waits for it as for the real one.
    void CreateSplash();
    void CloseSplash();
    void SetStatusText(const CString& text);
    CString GetStatusText() const;
    // The active document's plan view, or null.
    CView* ActivePlanView();
    // Records the placement and the bar visibility when the program closes.
    void SaveFrameStateAtClose();

    // Placement text "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" in Settings; false unless all ten numbers parse.
    static bool ParseWindowPlacement(const CString& text, WINDOWPLACEMENT& placement);
    static CString FormatWindowPlacement(const WINDOWPLACEMENT& placement);
    // The width of the four position panes from StatusWidth.
    static int PositionPaneWidth(int statusWidth);

    CWnd* mSplash = nullptr;
    double mSplashCloseTime = 0;
    bool mCreated = false;
    int mTimerInterval = 250;
    bool mFrameActive = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnReloadLibraryBar(WPARAM, LPARAM);
    afx_msg LRESULT OnStartupStep(WPARAM, LPARAM);
    afx_msg LRESULT OnStartupAction(WPARAM, LPARAM);
    afx_msg LRESULT OnRestartTimer(WPARAM, LPARAM);
    afx_msg LRESULT OnHandCursor(WPARAM, LPARAM);
    afx_msg LRESULT OnVersionCheck(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CStatusBar mStatusBar;
    bool mVersionCheckDeferred = false;
    std::unique_ptr<CWnd> mSplashWindow;
};
