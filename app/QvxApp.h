#pragma once
// The application object: start-up in a fixed order, the idle steps that finish it, the status
// line, and shut-down that keeps the settings. Constructing it touches neither the display nor
// the registry, so it can exist before the window system is set up.

#include "app/AppServices.h"
#include "app/CommandLineInfoEx.h"
#include "app/ProgramSounds.h"
#include "commands/ClipboardBlock.h"
#include "formats/dwg/DxfFrontEnd.h"
#include "foundation/TimedMsg.h"
#include "platform/core/Profile.h"
#include "platform/mfc/WinApp.h"

#include <memory>

class CDocInfo;
class CLogFile;
class CMainFrame;
class CQvxDoc;
class CWZPreferences;

class CQvxApp : public CWinApp {
public:
    static constexpr const char* kDefaultCompany = "Zeltor";
    static constexpr const char* kClipboardFormat = qvx::kClipboardFormatName;

    CQvxApp();
    ~CQvxApp() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    BOOL IsIdleMessage(MSG* pMsg) override;
    int ExitInstance() override;
    BOOL SaveAllModified() override;
    // Help contexts open the manual at the page that explains them.
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    // A name without a folder (a new plan's, or none) starts the file dialog in the documents folder:
    // the current directory is the program's folder, where nothing is saved.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate) override;

    // Status line: a negative duration makes the text sticky for that many milliseconds.
    void ShowStatusMessage(const CString& text, int durationMs);
    // The same by string id; an id shown less than 5000 ms ago shows once, unless the pane was
    // cleared to a single blank meanwhile.
    void ShowStatusMessageId(UINT id, int durationMs);
    // From the plan's periodic work, at most every 3 s (now in ms of Now()): a kept text that has run
    // out, or an empty pane, gives way to the current tool's prompt in the plan.
    void UpdateStatusLine(CQvxDoc& active, double now);
    void AdvanceViewHint(CQvxDoc& active, double now);

    // An exit or session end that was called off: the frame's timer and the workers' flags come back.
    void ResumeAfterCancelledExit();

    CQvxDoc* GetActiveDocument();
    CDocInfo* GetActiveDocInfo();
    IProgramServices& Services() { return mServices; }
    CWZPreferences* Preferences() { return mPreferences.get(); }
    // The DWG/DXF toolkit started: its import and export commands may run.
    bool DxfAvailable() const { return mDxfFrontEnd != nullptr && mDxfFrontEnd->Available(); }
    const CAppProfile& Profile() const { return mProfile; }
    // At start-up: opens, when the user wants them, the automatic saves a program that did not end
    // normally left behind. True when a document was opened.
    bool OfferAutoSaves();
    // A recovered plan that was never saved takes back its title ("Plan3"); new plans are numbered
    // on past it, so that no two plans share a title.
    void AdoptRecoveredPlan(CQvxDoc& doc, const CString& title);
    // mDocumentFolder + the folder name + a trailing slash.
    CString GetDefaultFolder(const char* folderName) const;
    // The program's sounds from the data folder.
    void LoadSounds();
    // Plays one of them by name from memory, stopping the sound being played; any thread.
    void PlaySound(const CString& name);
    // Milliseconds of the process clock.
    static double Now();
    // The active plan view's periodic work (the document's onOpen countdown, auto-save) is posted from
    // idle time about every 100 ms; true when the next is due.
    bool PlanTickDue(double now) const;
    // The idle step's in 3D: the Caps Lock key's state, its lock switched off when the setting "In 3D,
    // use the Caps Lock button in its Up/Down state" is on.
    void SampleCapsLock();

    CMainFrame* mMainFrame = nullptr;
    TimedMessageQueue mTimedMessages;
    CString mRegistryPath;
    CString mDocumentFolder;
    // The folder of the file last chosen in an Open or Save As dialog: the next one starts there.
    CString mLastDialogFolder;
    CString mProgramFolder;
    CString mLastStickyText;
    // The pane's text as ShowStatusMessage last wrote it.
    CString mStatusShownText;

    double mStatusExpiry = 0;
    double mLastIdleTime = 0;
    double mStartupActionTime = 1.0;
    double mLastViewTickTime = 0;
    double mStatusRepeatTime = 0;
    double mStatusLineTime = 0;
    double mAutoSaveBaseTime = 0;
    double mStartupGraceTime = 0;
    // The 3D view's hints advance every mHintInterval seconds (the HintInterval preference).
    double mLastHintTime = 0;
    int mHintInterval = 10;
    int mStatusDuration = 0;
    UINT mStatusMessageId = 0;
    int mAllMessagesRestartIdle = 1;
    int mStartupPhase = 0;
    int mStartupDone = 0;
    int mStartupWaitArmed = 0;
    int mSessionEnding = 0;
    bool mShuttingDown = false;
    bool mStartupTimersQueued = false;
    // Caps Lock held and locked, as the last 3D tick found them.
    bool mCapsLockDown = false;
    bool mCapsLockOn = false;
    bool mFirstDocumentSettled = false;
    bool mLibraryBarRequested = false;
    bool mLibraryLoading = true;
    bool mStartupActionPosted = false;
    bool mRepaintPlanOnce = false;
    // The DWG/DXF toolkit, from start-up to exit; its commands stay disabled when it did not start.
    std::unique_ptr<qvx::DxfFrontEnd> mDxfFrontEnd;
    UINT mClipboardFormat = 0;
    // Nobody can answer dialogs (the memory desktop): start-up dialogs take their Cancel.
    bool mUnattended = false;

    afx_msg void OnAppAbout();
    // "Revert to saved version": in 2D, with the Tool Kit put away, the document is read again.
    afx_msg void OnFileRevert();

protected:
    DECLARE_MESSAGE_MAP()
    // The main frame start-up creates; tests put a recording frame in its place.
    virtual CMainFrame* NewMainFrame();

private:
    void ChooseRegistryBranch(const CCommandLineInfoEx& commandLine);
    void OpenLog();
    void CheckDataFolders();
    // Copies what ships from the data folder into the user's folders (ShippedContent.h).
    void InstallShippedContent();
    // The ready-made bitmap plants of the template plan.
    void LoadTemplateSprites();
    // The screen's refresh rate into the preferences and the log.
    void TakeRefreshRate();
    void ApplyUpgradeMarker();
    BOOL OpenFirstDocument(CCommandLineInfoEx& commandLine);
    // The idle work but the frame's texts: whether idle processing should go on.
    BOOL IdleWork(BOOL base);
    BOOL IdleStartupStep();
    void IdleSteadyStep(CDocInfo* doc);
    void PostToFrame(UINT message);
    void ReleaseOurClipboardData();
    void SetShuttingDown(bool on);
    void WaitForWorkerThreads();

    CString mRefusedCompany;
    CAppProfile mProfile{"Quorvantis"};
    std::unique_ptr<CWZPreferences> mPreferences;
    std::unique_ptr<CLogFile> mLog;
    CAppProgramServices mServices{*this};
    CProgramSounds mSounds;
};

CQvxApp* QvxApp();
// The running application's main frame; null without one.
CMainFrame* QvxMainFrame();
// The running application's preferences; null without one.
CWZPreferences* QvxPreferences();
