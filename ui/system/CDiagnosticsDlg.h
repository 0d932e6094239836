#pragma once
// "Diagnostics": the switches that help troubleshooting and tuning (profiler, trackers, threads,
// display lists, the log folder, the edit command, the star sky), the document's script and the
// equation solver's statistics. Everything is stored at Close, except the buttons that act at once.

#include "platform/core/Profile.h"
#include "platform/mfc/Dialog.h"

#include <functional>

class CDocInfo;

class CDiagnosticsDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 436;
    static constexpr int kMaxPixelFormat = 1000;
    static constexpr int kMaxProfileFrames = 100000;

    explicit CDiagnosticsDlg(CDocInfo* doc, CWnd* parent = nullptr);

    // Edits the script text; true when it may have changed. Without one the built-in editor runs.
    std::function<bool(CString& text)> mEditScript;
    // Where the star catalogue is read from when the sky is on at Close.
    CString mStarFolder;
    // The program's registry branch: switches that change at the next start show what it holds.
    const CAppProfile* mProfile = nullptr;

    // The controls' values, as loaded and as read back.
    int mDumpOpenGL = 0;
    int mEnableProfiling = 0;
    int mProfileFrames = 0;
    int mProfileReport = 0;
    int mAddDateTime = 0;
    int mShowTracker = 0;
    int mShowMiniTracker = 0;
    int mDerailmentTag = 0;
    int mMinimumNearClip = 0;
    int mShowConnected = 0;
    int mNoShrinkingCircles = 0;
    int mGroupLists = 0;
    int mMeshLists = 0;
    int mStarChart = 0;
    CString mStarMagnitude;
    int mMultiThreaded = 0;
    int mUsePhysics = 0;
    int mLogFileOpens = 0;
    int mAccumulationBuffer = 0;
    int mPrivateHeap = 0;
    int mSignalNewton = 0;
    int mPixelFormat = 0;
    CString mLogFolder;
    CString mEditCommand;
    CString mScript;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnEnableProfiling();
    afx_msg void OnShowTracker();
    afx_msg void OnShowMiniTracker();
    afx_msg void OnDumpPreferences();
    afx_msg void OnResetSolver();
    afx_msg void OnChooseLogFolder();
    afx_msg void OnEditScript();
    DECLARE_MESSAGE_MAP()

private:
    void LoadValues();
    void StorePreferences() const;
    void StoreLogFolder();
    void ShowSolverStatistics();
    void EnableProfilerControls();
    int StoredPreference(const char* key, int running) const;

    CDocInfo* mDoc;
};
