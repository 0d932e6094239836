/*
 * Runs the program from start to exit. InitInstance settles the registry branch, folders, log and
 * preferences in that order, since each builds on the one before, and then creates the main frame
 * and the first document. The rest of the start happens in small steps during idle time, until
 * mStartupDone hands idle processing over to the regular plan ticks. SaveAllModified and
 * ExitInstance take things down again, with worker threads ended before the objects they use.
 * Times throughout are milliseconds from Now(), and 0 in a time field means that it is not set.
 */
#include "app/QvxApp.h"
#include "platform/user/FileDialog.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include <filesystem>
#include <unistd.h>

#include "animation/AnimationOperations.h"
#include "app/AboutDlg.h"
#include "app/AppCommands.h"
#include "app/AppMessages.h"
#include "app/HelpTopics.h"
#include "app/AppResources.h"
#include "app/PlanDocTemplate.h"
#include "app/ShippedContent.h"
#include "app/VersionText.h"
#include "app/frame/DesktopPlacement.h"
#include "app/frame/MainFrame.h"
#include "app/view3d/QvxView3D.h"
#include "document/QvxDoc.h"
#include "foundation/DateTime.h"
#include "foundation/HiResClock.h"
#include "foundation/LogFile.h"
#include "foundation/Profiler.h"
#include "foundation/RandomMT.h"
#include "foundation/ZelThread.h"
#include "scenery/SceneryKinds.h"
#include "scenery/sprite/DefaultSprites.h"
#include "render3d/WZViewPoint.h"
#include "terrain/TerrainKinds.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/user/Backend.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackKinds.h"
#include "ui/animation/GroupAnimationPage.h"
#include "ui/properties/ObjectSheet.h"

namespace {

// The data folders start-up checks, by preference, with their default below the documents folder.
struct DataFolder {
    // A pointer to member, so that one loop can check and replace each preference in the table.
    CString CWZPreferences::*path;
    const char* valueName;
    const char* folder;
};
// Two entries default to "Standard Library": the object and the sectional library share one folder
// until the user sets them apart.
constexpr DataFolder kDataFolders[] = {
    {&CWZPreferences::mSoundPath, "SoundPath", "Sounds"},
    {&CWZPreferences::mDocumentationPath, "DocumentationPath", "Documentation"},
    {&CWZPreferences::mObjectLibraryPath, "ObjectLibraryPath2", "Standard Library"},
    {&CWZPreferences::mIncludePath, "IncludePath", "include"},
    {&CWZPreferences::mSectionalLibraryPath, "SectionalLibraryPath", "Standard Library"},
    {&CWZPreferences::mTextureLibraryPath, "TextureLibraryPath", "Textures"},
    {&CWZPreferences::mPaintColorPath, "PaintColorPath", "Support Files"},
    {&CWZPreferences::mAVIPath, "AVIPath", "AVI"},
    {&CWZPreferences::mBmpPath, "BmpPath", "bmp"},
    {&CWZPreferences::mFontPath, "FontPath", "Fonts"},
    {&CWZPreferences::mRecordPath, "RecordPath", "Recordings"},
    {&CWZPreferences::mGifPath, "GifPath", "gif"},
};

// Ends a folder name with exactly one added slash if it has none: "/a/b" becomes "/a/b/", and
// "/a/b/" stays. The test for empty comes first because the index of the last character would be
// -1.
CString WithSlash(CString folder)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '/')
        folder += '/';
    return folder;
}

bool FolderExists(const CString& path)
{
    // With an error code is_directory returns false for an unreadable path instead of throwing.
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_directory(path.GetString(), error);
}

} // namespace

BEGIN_MESSAGE_MAP(CQvxApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(appcmd::kRevertToSaved, OnFileRevert)
END_MESSAGE_MAP()

CQvxApp::CQvxApp() : CWinApp("Quorvantis")
{
    mLastViewTickTime = Now();
    mLastIdleTime = mLastViewTickTime;
}

CQvxApp::~CQvxApp() = default;

void CQvxApp::OnAppAbout()
{
    CAboutDlg about(mMainFrame);
    about.DoModal();
}

// Null before the application object exists or when it is of another class; the two functions
// below pass that null on, so their callers must test for it.
CQvxApp* QvxApp()
{
    return dynamic_cast<CQvxApp*>(AfxGetApp());
}

CWZPreferences* QvxPreferences()
{
    CQvxApp* app = QvxApp();
    return app != nullptr ? app->Preferences() : nullptr;
}

CMainFrame* QvxMainFrame()
{
    CQvxApp* app = QvxApp();
    return app != nullptr ? app->mMainFrame : nullptr;
}

// Milliseconds since the first call, plus 1. The clock is steady, so changing the system time does
// not move it, and the added 1 keeps a real time from ever being 0, the mark for "not set".
double CQvxApp::Now()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double, std::milli>(steady_clock::now() - start).count() + 1.0;
}

CMainFrame* CQvxApp::NewMainFrame()
{
    return new CMainFrame;
}

// Must run before the log, the document folder and the preferences, which all depend on the branch
// chosen here. The "reg" option may name another company; a name that is not valid is cut to 64
// characters and kept, because the log that reports it is not open yet.
void CQvxApp::ChooseRegistryBranch(const CCommandLineInfoEx& commandLine)
{
    CString company = kDefaultCompany;
    CString requested;
    if (commandLine.GetOption("reg", requested) && IsValidRegistryCompany(requested))
        company = requested;
    else if (!requested.IsEmpty())
        mRefusedCompany = requested.Left(64);
    // The application and mProfile each hold their own key; both get the same company so that
    // settings written through one are found through the other.
    SetRegistryKey(company);
    mProfile.SetRegistryKey(company);
    mRegistryPath = "Software\\" + company + "\\" + m_pszProfileName;
    SetProductRegistryBranch(mRegistryPath);
}

void CQvxApp::OpenLog()
{
    // A folder that already exists is no error here, and a failure does not stop the start.
    std::error_code error;
    std::filesystem::create_directories(mDocumentFolder.GetString(), error);
    // The log finds its own place from the branch's DocumentFolder and the program's name; each
    // start begins a new one.
    mLog = std::make_unique<CLogFile>(nullptr, true);
    CString version;
    GetProgramVersionString(version);
    LogPrintf("Quorvantis version %s started, %s", version.GetString(), DateTime::Now().Format(0).c_str());
    if (!mRefusedCompany.IsEmpty())
        LogPrintf("Registry company \"%s\" refused; using %s", mRefusedCompany.GetString(), kDefaultCompany);
}

// Relies on mDocumentFolder ending with a slash, which InitInstance sees to: "/docs/" and "Fonts"
// give "/docs/Fonts/".
CString CQvxApp::GetDefaultFolder(const char* folderName) const
{
    return WithSlash(mDocumentFolder + folderName);
}

// Makes each data folder preference point to a folder. One that exists is left alone; otherwise
// the default replaces it in memory and in the registry, and the folder is created.
// create_directory makes one level only, which is enough since OpenLog has already made the
// documents folder above it.
void CQvxApp::CheckDataFolders()
{
    for (const DataFolder& entry : kDataFolders) {
        CString& path = mPreferences.get()->*entry.path;
        if (FolderExists(path))
            continue;
        path = GetDefaultFolder(entry.folder);
        mProfile.WriteProfileString(CWZPreferences::kPreferencesSection, entry.valueName, path);
        std::error_code error;
        std::filesystem::create_directory(path.GetString(), error);
    }
}

// Copies the shipped libraries, samples and template to the user's folders when they differ from
// what was last installed. CheckDataFolders has to come first, because the targets are read from
// the preferences it fills in.
void CQvxApp::InstallShippedContent()
{
    // Journeys of other features start from bare folders; they ask for what ships when they need it.
    if (const char* wanted = std::getenv("QVX_SHIPPED_CONTENT"); wanted != nullptr && std::string(wanted) == "0")
        return;
    const std::string data = qvx::DataFolder();
    const std::string documents = mDocumentFolder.GetString();
    const std::vector<qvx::ShippedFolder> folders = {
        {data + "Standard Library/", WithSlash(mPreferences->mObjectLibraryPath).GetString()},
        {data + "Textures/", WithSlash(mPreferences->mTextureLibraryPath).GetString()},
        {data + "Support Files/", WithSlash(mPreferences->mPaintColorPath).GetString()},
        {data + "Fonts/", WithSlash(mPreferences->mFontPath).GetString()},
        {data + "Samples/", documents + "Samples/"},
        {data + "Template/", documents},
    };
    // The stamp stands for the shipped content. When it equals the one stored after the last
    // complete copy, the start skips the copying.
    const CString stamp = qvx::ShippedContentStamp(folders).c_str();
    if (GetProfileString("Settings", "ShippedContent", "") == stamp)
        return;
    const qvx::ShippedCopy copy = qvx::CopyShippedContent(folders);
    for (const std::string& problem : copy.problems)
        LogPrintf("<Warning> %s", problem.c_str());
    if (copy.copied > 0)
        LogPrintf("%d shipped files copied to the documents folder", copy.copied);
    // Stored only after a copy without problems, so a partly failed one is tried again at the next
    // start.
    if (copy.problems.empty())
        WriteProfileString("Settings", "ShippedContent", stamp);
}

void CQvxApp::TakeRefreshRate()
{
    // Animations and the 3D view pace themselves by it; a screen that reports none, or a rate too
    // low to believe, counts as 60 Hz.
    constexpr int kLowestRate = 20;
    constexpr int kDefaultRate = 60;
    user::Backend* backend = user::GetBackend();
    // Without a backend the rate counts as 0 and so becomes 60. A reported 20 is kept, 19 is not.
    int rate = backend != nullptr ? backend->RefreshRate() : 0;
    if (rate < kLowestRate)
        rate = kDefaultRate;
    mPreferences->SetRefreshRate(rate);
    LogPrintf("Refresh rate: %lu Hz", static_cast<unsigned long>(rate));
}

void CQvxApp::LoadTemplateSprites()
{
    // From the user's template, which a first start has just copied into the documents folder.
    if (const CString why = qvx::LoadDefaultSprites(mDocumentFolder + "Defaults.qvx"); !why.IsEmpty())
        LogPrintf("%s", why.GetString());
}

// Carries out the resets that the preferences ask for, before the main frame is created. The two
// are independent: one drops the stored docking layout, the other removes the macro file.
void CQvxApp::ApplyUpgradeMarker()
{
    const CWZPreferences::MenuBarReset reset = mPreferences->ApplyResetMenuBars();
    if (reset.dropWorkspace) {
        // The stored docking layout of this branch, not of a fixed company.
        const CString key = mRegistryPath + "\\Workspace\\" +
                            (mPreferences->mUseDockingWindow1 ? "v7.99.017" : "v9.00.000");
        ::RegDeleteTree(HKEY_CURRENT_USER, key);
    }
    if (reset.deleteMacroFile) {
        // A macro file that is not there is no error, so nothing needs to check for it first.
        std::error_code error;
        std::filesystem::remove((qvx::UserConfigFolder() + "qvx.MAC").c_str(), error);
    }
}

// Returning FALSE ends the program. The order of the steps matters in most places, as the comments
// on them tell; a step that reads a preference, a folder or the log belongs after the one that
// sets it up.
BOOL CQvxApp::InitInstance()
{
    CWinApp::InitInstance();
    // The kinds are registered before anything can open a plan, since reading one may need them.
    qvx::RegisterTrackKinds();
    qvx::RegisterAnimationParts();
    qvx::ui::RegisterGroupPages(&MakeGroupAnimationPages);
    qvx::RegisterTerrainKinds();
    qvx::RegisterSceneryKinds();
    qvx::RegisterViewPointKind();
    LoadAppResources();

    CCommandLineInfoEx commandLine;
    ParseCommandLine(commandLine);
    // Paths are made absolute before the current directory becomes the program folder.
    if (!commandLine.m_strFileName.IsEmpty()) {
        // When the path cannot be made absolute, the name stays as it was given.
        std::error_code error;
        auto absolute = std::filesystem::absolute(commandLine.m_strFileName.GetString(), error);
        if (!error)
            commandLine.m_strFileName = absolute.string().c_str();
    }
    ChooseRegistryBranch(commandLine);

    // Needs mRegistryPath from ChooseRegistryBranch. The added slash lets the rest of the class
    // append names directly.
    mDocumentFolder = WithSlash(qvx::DocumentFolder(mRegistryPath.GetString()).c_str());
    SetFileDialogStartFolder(mDocumentFolder.GetString());
    OpenLog();

    mPreferences = std::make_unique<CWZPreferences>(mProfile);
    mPreferences->Load();
    // New plans take the favourites the settings pages keep under "Settings".
    CDocInfo::SetSettingsProfile(&mProfile);
    mPreferences->MigratePaths();
    // A count of zero or less falls back to 8 recent files.
    LoadStdProfileSettings(mPreferences->mFilesInMRU > 0 ? mPreferences->mFilesInMRU : 8);

    AddDocTemplate(new CPlanDocTemplate(mServices));
    CRandomMT::Seed(SeedFromClock());
    mAutoSaveBaseTime = Now();

    mProgramFolder = qvx::ProgramFolder().c_str();
    mPreferences->mInstallPath = mProgramFolder;
    mPreferences->mDocumentFolder = mDocumentFolder;
    if (::chdir(mProgramFolder.GetString()) != 0)
        LogPrintf("Cannot enter the program folder \"%s\"", mProgramFolder.GetString());

    mDxfFrontEnd = std::make_unique<qvx::DxfFrontEnd>(qvx::DataFolder());
    // These three depend on each other in this order: the first settles the target folders, the
    // second fills them, and the third reads Defaults.qvx, which the second may just have copied.
    CheckDataFolders();
    InstallShippedContent();
    LoadTemplateSprites();
    // New plans start from the user's template, Defaults.qvx in the documents folder.
    CQvxDoc::sDataFolder = mDocumentFolder;
    ApplyUpgradeMarker();
    mPreferences->mIsWinNT = 1;
    mPreferences->mIsWin2K = 1;
    mPreferences->mIsWinXP = 1;
    mClipboardFormat = ::RegisterClipboardFormat(kClipboardFormat);

    mLastIdleTime = Now();
    mAutoSaveBaseTime = mLastIdleTime;
    // A grace time set earlier is kept. Otherwise it ends 5 seconds from now: at 1200 it becomes
    // 6200, and the first idle step after that clears it.
    if (mStartupGraceTime == 0)
        mStartupGraceTime = mLastIdleTime + 5000;

    // The desktop takes its kept size first: the frame's own placement is inside it.
    RestoreDesktopPlacement(*this);
    mMainFrame = NewMainFrame();
    if (!mMainFrame || !mMainFrame->LoadFrame(kMainResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete mMainFrame;
        mMainFrame = nullptr;
        LogPrintf("<Error> The main window could not be created");
        return FALSE;
    }
    m_pMainWnd = mMainFrame;
    TakeRefreshRate();
    LogPrintf("Application directory is \"%s\"", mProgramFolder.GetString());
    LogPrintf("Public document directory is \"%s\"", mDocumentFolder.GetString());

    // Overrides the show command the program was started with, so it has to come before
    // ShowWindow.
    if (GetProfileInt(CWZPreferences::kPreferencesSection, "WasMaximized", 0) != 0)
        m_nCmdShow = SW_SHOWMAXIMIZED;
    mMainFrame->ShowWindow(m_nCmdShow);
    mMainFrame->UpdateWindow();
    mMainFrame->CreateSplash();

    mMainFrame->StartLibraryListing();
    // Tells IdleStartupStep that the listing has begun; left unset, that step would post a request
    // to reload the library bar.
    mLibraryBarRequested = true;
    // Sent, not posted: the frame has handled this step before the first document opens.
    mMainFrame->SendMessage(appmsg::kStartupStep);

    // Before the first document: its scripts may play the sounds as it opens, from their own threads.
    LoadSounds();
    if (!OpenFirstDocument(commandLine))
        return FALSE;
    CMainFrame::LoadShortcutTable();
    ShowStatusMessage("", 0);
    return TRUE;
}

// The trailing slash is needed, as the loader joins folder, name and ".wav" without adding one.
void CQvxApp::LoadSounds() { mSounds.LoadSounds(qvx::DataFolder() + "Program Sounds/"); }

void CQvxApp::PlaySound(const CString& name) { mSounds.PlaySound(name.GetString()); }

// Opens what the command line asks for. In start-up mode 2 that becomes the most recent file,
// provided the wizard is off and no file was named. False comes back only when a new plan could
// not be made in another mode, and then the program ends.
BOOL CQvxApp::OpenFirstDocument(CCommandLineInfoEx& commandLine)
{
    const int startupMode = static_cast<int>(GetProfileInt(CWZPreferences::kSettingsSection, "StartupMode", 0));
    if (startupMode == 2 && !mPreferences->mStartupWizard && commandLine.m_strFileName.IsEmpty()) {
        CString recent = GetProfileString("Recent File List", "File1", "");
        if (!recent.IsEmpty()) {
            commandLine.m_nShellCommand = CCommandLineInfo::FileOpen;
            commandLine.m_strFileName = recent;
        }
    }
    // With the wizard on, no plan is made here and the start goes on without a document.
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileNew && mPreferences->mStartupWizard)
        return TRUE;
    // Set before the document opens, and taken back below if opening fails.
    if (commandLine.m_nShellCommand != CCommandLineInfo::FileNew)
        mFirstDocumentSettled = true;
    if (ProcessShellCommand(commandLine))
        return TRUE;
    if (startupMode != 2 && commandLine.m_nShellCommand == CCommandLineInfo::FileNew)
        return FALSE;
    // A document that cannot be opened is reported by the document; the program starts without it.
    mStartupActionTime = 0;
    mFirstDocumentSettled = false;
    mStartupTimersQueued = false;
    return TRUE;
}

// Posted, so the frame handles the message after the current idle step has returned. Before the
// window exists the message is dropped.
void CQvxApp::PostToFrame(UINT message)
{
    if (mMainFrame && mMainFrame->m_hWnd)
        mMainFrame->PostMessage(message);
}

// Decides which messages start a new round of idle work. Those in the two ranges do not, ends
// included: 0x20E is left out, 0x20F counts. mAllMessagesRestartIdle lifts that exception, but not
// the base class's own.
BOOL CQvxApp::IsIdleMessage(MSG* pMsg)
{
    if (!CWinApp::IsIdleMessage(pMsg))
        return FALSE;
    if (mAllMessagesRestartIdle)
        return TRUE;
    const UINT m = pMsg->message;
    return !((m >= 0x200 && m <= 0x20E) || (m >= 0xA0 && m <= 0xA9));
}

BOOL CQvxApp::OnIdle(LONG lCount)
{
    const BOOL base = CWinApp::OnIdle(lCount);
    // The idle steps take this as their current time, so it must be set before IdleWork.
    mLastIdleTime = Now();
    const BOOL more = IdleWork(base);
    // The caption's modified mark and the Active Layer list follow every change, whoever made it, also
    // while the library bar still lists its libraries: a plan made then showed a list of one layer.
    if (mMainFrame && mMainFrame->m_hWnd) {
        mMainFrame->UpdateTitleText();
        mMainFrame->RefreshLayerList(GetActiveDocInfo());
    }
    return more;
}

// Does one thing per pass, by priority: listing libraries, then finishing the start, then the
// regular work. While libraries are still being listed, neither the start nor the plan ticks move
// on. TRUE asks for another pass.
BOOL CQvxApp::IdleWork(BOOL base)
{
    if (mMainFrame && mMainFrame->LibraryListingStep())
        return TRUE;
    if (!mStartupDone)
        return IdleStartupStep();
    IdleSteadyStep(GetActiveDocInfo());
    // A 3D view that wants frames keeps idle processing going.
    if (Request3DFrame(mMainFrame))
        return TRUE;
    return base;
}

// Takes the start one step further per pass and returns TRUE throughout, so idle passes keep
// coming until mStartupDone is set. The flags remember how far it got: the start-up messages go
// out once the splash's closing time has come, and after that it waits for an active document and
// for the splash to be gone.
BOOL CQvxApp::IdleStartupStep()
{
    const double now = mLastIdleTime;
    if (mStartupGraceTime > 1 && mStartupGraceTime < now)
        mStartupGraceTime = 0;
    if (!mMainFrame)
        return TRUE;
    if (mSessionEnding || IsShuttingDown()) {
        PostToFrame(appmsg::kStartupStep);
        mStartupActionPosted = true;
        mLibraryLoading = false;
        return TRUE;
    }
    if (!mLibraryBarRequested) {
        PostToFrame(appmsg::kReloadLibraryBar);
        PostToFrame(appmsg::kHandCursor);
        mLibraryBarRequested = true;
        return TRUE;
    }
    if (mLibraryLoading)
        return TRUE;
    const bool splashGone = mMainFrame->mSplashCloseTime <= 0 && !mMainFrame->mSplash;
    if (!mStartupActionPosted) {
        if (mMainFrame->mSplashCloseTime <= now) {
            PostToFrame(appmsg::kStartupStep);
            PostToFrame(appmsg::kStartupAction);
            mStartupActionPosted = true;
        }
        return TRUE;
    }
    // Repeats on each pass until there is a document and no splash, then sets the time for the
    // last step. With both there at 8000 it becomes 8100, and the first pass later than that
    // finishes the start.
    if (!mStartupWaitArmed || mStartupActionTime == 0) {
        mStartupActionTime = 0;
        mStartupWaitArmed = 1;
        if (!GetActiveDocInfo())
            return TRUE;
        if (splashGone)
            mStartupActionTime = now + 100;
    }
    CQvxDoc* doc = GetActiveDocument();
    if (!mStartupTimersQueued && splashGone && doc && mStartupActionTime > 0 && mStartupActionTime < now) {
        if (mPreferences->mRequestRelease || mPreferences->mRequestBeta)
            mTimedMessages.PostTimedMessage(mMainFrame->m_hWnd, appmsg::kVersionCheck, 500, 0, 0);
        const int startupMode = static_cast<int>(GetProfileInt(CWZPreferences::kSettingsSection, "StartupMode", 0));
        if (mPreferences->mSectionalBuilder || startupMode == 4)
            if (CView* view = mMainFrame->ActivePlanView())
                view->PostMessage(appmsg::kSectionalBuilder);
        mStartupPhase |= 1;
        // From the next pass IdleWork goes to IdleSteadyStep instead.
        mStartupDone = 1;
        mStartupTimersQueued = true;
    }
    return TRUE;
}

// Posts a tick to the active plan view, at most about ten times a second however often idle runs.
// doc is null when no plan is active; the tick time still moves on then.
void CQvxApp::IdleSteadyStep(CDocInfo* doc)
{
    const double now = mLastIdleTime;
    if (!PlanTickDue(now))
        return;
    mLastViewTickTime = now;
    if (doc && mMainFrame)
        if (CView* view = mMainFrame->ActivePlanView())
            view->PostMessage(appmsg::kPlanTick);
    // Sampled only while the frame is active, because sampling may press the key, which would
    // disturb another program's typing.
    if (doc && doc->mIn3DMode && mMainFrame && mMainFrame->mFrameActive)
        SampleCapsLock();
    // The 3D view has no plan tick of its own: its status line (the hints) is kept from here.
    if (doc && doc->mIn3DMode)
        if (CQvxDoc* active = GetActiveDocument())
            UpdateStatusLine(*active, Now());
}

void CQvxApp::SampleCapsLock()
{
    // The high bit of GetKeyState tells that the key is down now, the low bit that its lock is on.
    mCapsLockDown = (::GetKeyState(VK_CAPITAL) & 0x8000) != 0;
    mCapsLockOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    // With the Caps Lock button setting the 3D view flies while the key is held, so its lock is
    // switched off again whenever it is left on.
    if (mPreferences->mCapsLockButton == 0 || !mCapsLockOn || mCapsLockDown)
        return;
    constexpr UINT kCapsLockScan = 0x3A;
    // It takes a press and a release to flip the lock. This happens only once the user has let go
    // of the key, so a held key is not interrupted.
    user::InjectKey(VK_CAPITAL, true, 1, kCapsLockScan);
    user::InjectKey(VK_CAPITAL, false, 1, kCapsLockScan);
}

bool CQvxApp::PlanTickDue(double now) const
{
    constexpr double kPlanTickMs = 100;
    // With the last tick at 5000, 5100 is not yet due and 5101 is. The second test makes a tick
    // due when the last time lies ahead of now, which would otherwise hold ticks back.
    return now - mLastViewTickTime > kPlanTickMs || now < mLastViewTickTime;
}

CQvxDoc* CQvxApp::GetActiveDocument()
{
    if (!mMainFrame || !mMainFrame->m_hWnd)
        return nullptr;
    CFrameWnd* child = mMainFrame->GetActiveFrame();
    // GetActiveFrame returns the main frame itself when no child window is open, so that case
    // counts as no document.
    if (!child || child == mMainFrame)
        return nullptr;
    CView* view = child->GetActiveView();
    return view ? dynamic_cast<CQvxDoc*>(view->GetDocument()) : nullptr;
}

CDocInfo* CQvxApp::GetActiveDocInfo()
{
    CQvxDoc* doc = GetActiveDocument();
    return doc ? &doc->Info() : nullptr;
}

// Shows a text in the status line. A negative duration makes it sticky for that many milliseconds:
// -3000 at 10000 holds until 13000, and an ordinary message at 11000 is dropped, while another
// sticky one replaces it. A duration of 0 leaves no expiry time.
void CQvxApp::ShowStatusMessage(const CString& text, int durationMs)
{
    const double now = Now();
    const bool sticky = durationMs < 0;
    if (!sticky && mStatusDuration < 0 && now < mStatusExpiry)
        return;
    mStatusDuration = durationMs;
    mStatusExpiry = durationMs == 0 ? 0 : now + (sticky ? -durationMs : durationMs);
    if (sticky)
        mLastStickyText = text;
    if (mMainFrame) {
        mMainFrame->SetStatusText(text);
        mStatusShownText = mMainFrame->GetStatusText();
    }
}

// Shows a text by its number, but not the same one again within 5 seconds, unless the status line
// has been blanked to a single space meanwhile. A number without a text changes nothing, so the
// message before it keeps its repeat time.
void CQvxApp::ShowStatusMessageId(UINT id, int durationMs)
{
    const double now = Now();
    const CString shown = mMainFrame ? mMainFrame->GetStatusText() : CString();
    if (id == mStatusMessageId && now < mStatusRepeatTime && shown != " ")
        return;
    CString text;
    if (!text.LoadString(id))
        return;
    mStatusMessageId = id;
    mStatusRepeatTime = now + 5000;
    ShowStatusMessage(text, durationMs);
}

void CQvxApp::ReleaseOurClipboardData()
{
    // Only our own records go; what other programs put on the clipboard stays.
    if (mClipboardFormat == 0 || !::IsClipboardFormatAvailable(mClipboardFormat))
        return;
    // When another program holds the clipboard open, the data is left there and the exit goes on.
    if (!::OpenClipboard(nullptr))
        return;
    ::EmptyClipboard();
    ::CloseClipboard();
}

// Sets this object's flag and the program-wide one together, so that code without access to the
// application sees the same state.
void CQvxApp::SetShuttingDown(bool on)
{
    mShuttingDown = on;
    SetProgramExiting(on);
}

BOOL CQvxApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    const CString& folder = mLastDialogFolder.IsEmpty() ? mDocumentFolder : mLastDialogFolder;
    // Only a bare name gets a folder: "plan.qvx" is proposed in the last one used, or in the
    // documents folder at first, while a name with a path keeps it.
    if (!folder.IsEmpty() && !std::filesystem::path(fileName.GetString()).has_parent_path())
        fileName = folder + fileName;
    if (!CWinApp::DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate))
        return FALSE;
    const std::filesystem::path chosen(fileName.GetString());
    // Remembered with its slash for the next dialog; a cancelled dialog leaves the earlier folder.
    if (chosen.has_parent_path())
        mLastDialogFolder = CString((chosen.parent_path().string() + "/").c_str());
    return TRUE;
}

void CQvxApp::WinHelp(DWORD_PTR dwData, UINT)
{
    // An unattended run must not open a browser.
    if (mUnattended)
        return;
    OpenManualPage(ManualPageFor(dwData));
}

// Asks about unsaved plans and, once the exit is certain, saves the frame's state and stops
// background work. The shutdown flag is on while the user is asked, so a cancel has to take it
// back. When the session is ending, a cancel no longer holds the exit up.
BOOL CQvxApp::SaveAllModified()
{
    if (mMainFrame && mMainFrame->m_hWnd)
        mMainFrame->KillTimer(1);
    SetShuttingDown(true);
    if (!CWinApp::SaveAllModified() && !mSessionEnding) {
        ResumeAfterCancelledExit();
        return FALSE;
    }
    if (mMainFrame)
        mMainFrame->SaveFrameStateAtClose();
    // "Write Report at Exit": the profile of this run, when there is one.
    if (mPreferences && mPreferences->mEnableProfiling && mPreferences->mProfileReport &&
        CProfiler::GetTotalSampleCount() != 0)
        CProfiler::WriteReport();
    // This wait has a limit; workers that outlast it are waited for again in ExitInstance.
    if (!CZelThread::StopAllAndWait())
        LogPrintf("Worker threads still running after %u ms", static_cast<unsigned>(CZelThread::kStopWaitMs));
    mTimedMessages.Clear();
    ReleaseOurClipboardData();
    return TRUE;
}

// Undoes the first steps of SaveAllModified: the flag goes off, and the posted message has the
// frame start the timer that was killed.
void CQvxApp::ResumeAfterCancelledExit()
{
    SetShuttingDown(false);
    if (mMainFrame && mMainFrame->m_hWnd)
        mMainFrame->PostMessage(appmsg::kRestartTimer);
}

// Tells the workers to stop before waiting for them. The thread count decides when it is over, and
// there is no time limit, unlike in SaveAllModified.
void CQvxApp::WaitForWorkerThreads()
{
    CZelThread::StopAll();
    // What the workers use (documents, models, preferences, the toolkit) goes only after every one
    // has ended; each ends at its next step once told to stop.
    while (GetThreadCount() > 0)
        CZelThread::WaitAllEnded();
}

// Order matters here: the workers end first, then the things they may use are released.
int CQvxApp::ExitInstance()
{
    // A session end leaves the message loop with the frame still up; everything was saved already.
    if (mSessionEnding && mMainFrame && mMainFrame->m_hWnd) {
        CloseAllDocuments(TRUE);
        mMainFrame->DestroyWindow();
    }
    mStartupDone = 0;
    SetShuttingDown(true);
    WaitForWorkerThreads();
    qvx::ClearDefaultSprites();
    mDxfFrontEnd.reset();
    LogPrintf("Normal shutdown");
    mPreferences.reset();
    // CDocInfo was given the address of mProfile, which belongs to this object, so the pointer is
    // cleared before the object goes.
    CDocInfo::SetSettingsProfile(nullptr);
    const int code = CWinApp::ExitInstance();
    // The log goes last, so that the steps above can still write to it.
    mLog.reset();
    return code;
}
