/*
 * Moves diagnostic settings between the preferences, the document and the controls of one dialog.
 * OnInitDialog copies the current values into members, and DoDataExchange shows them; the members
 * go back only in OnOK, which reads and checks the controls, then passes the values to the OpenGL
 * report, the solver, the preferences, the document and the log folder. Some buttons work outside
 * that path: dumping the preferences, resetting the solver counts and keeping the edit command
 * happen on the click and stay done if the dialog is cancelled. A script edit reaches only the
 * dialog's copy until OnOK.
 */
#include "ui/system/CDiagnosticsDlg.h"

#include "document/CDocInfo.h"
#include "document/DocumentScript.h"
#include "foundation/Equation.h"
#include "foundation/LogFile.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "preferences/CWZPreferences.h"
#include "render3d/GLReport.h"
#include "render3d/StarCatalogue.h"
#include "ui/dialogs/CFolderDlg.h"
#include "ui/dialogs/TextEditorDlg.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// One set of control IDs serves the template, the message map and the data exchange, so a control
// is renumbered here and nowhere else. A static text has an ID of its own only when code fills or
// greys it; the others use -1.
enum : int {
    kDumpRegistry = 3142,
    kDumpOpenGL = 3145,
    kPointsAsDots = 3151,
    kConvertAnimations = 3152,
    kEnableProfiling = 3490,
    kMaxFramesLabel = 3675,
    kMaxFrames = 3672,
    kProfileReport = 3492,
    kAddDateTime = 3489,
    kShowTracker = 3491,
    kShowMiniTracker = 3487,
    kDerailmentTag = 3478,
    kMinimumNearClip = 3473,
    kShowConnected = 3480,
    kNoShrinkingCircles = 3481,
    kGroupLists = 3484,
    kMeshLists = 3486,
    kStarChart = 3485,
    kStarMagnitude = 3669,
    kMultiThreaded = 3472,
    kUsePhysics = 3474,
    kLogFileOpens = 3476,
    kAccumulationBuffer = 3488,
    kPrivateHeap = 3493,
    kSignalNewton = 3471,
    kAverageIterations = 3147,
    kIterationTotals = 3149,
    kResetSolver = 476,
    kPixelFormat = 3670,
    kLogFolder = 3673,
    kChooseLogFolder = 3780,
    kEditCommand = 3671,
    kEditScript = 477,
    kPixelsPerInchX = 3144,
    kPixelsPerInchY = 3148,
};

void RegisterDiagnosticsTemplate()
{
    // The initialiser of a function-level static runs once per process, so opening the dialog
    // again does not register the template a second time.
    static const bool registered = [] {
        // The OpenGL control looks like the push buttons around it but is a check box with
        // BS_PUSHLIKE: it stays down and is read at Close, while the registry button acts on its
        // click. The two groups of controls for the profiler and the solver are placed by hand
        // inside the frames added last.
        uikit::DialogTemplateBuilder(CDiagnosticsDlg::kTemplate, "Diagnostics", 420, 262)
            .Font(8, "MS Sans Serif")
            .PushButton("&R", kDumpRegistry, {8, 8, 16, 14}, WS_TABSTOP)
            .LText("Dump &Registry information into \\RegData.txt", -1, {28, 11, 180, 8})
            .AutoCheckBox("&O", kDumpOpenGL, {8, 26, 16, 14}, BS_PUSHLIKE | WS_TABSTOP)
            .LText("Dump &OpenGL data into \\OpenGL.txt upon entering 3D", -1, {28, 29, 180, 8})
            .PushButton("&P", kPointsAsDots, {8, 44, 16, 14}, WS_TABSTOP)
            .LText("Make all &Points in Rolling Stock display as dots", -1, {28, 47, 180, 8})
            .PushButton("&V", kConvertAnimations, {8, 62, 16, 14}, WS_TABSTOP)
            .LText("Con&vert all first-generation animations to second-generation", -1, {28, 63, 180, 18})
            .AutoCheckBox("&Enable", kEnableProfiling, {16, 94, 60, 10}, WS_TABSTOP)
            .LText("Max frames", kMaxFramesLabel, {90, 95, 44, 8})
            .EditText(kMaxFrames, {136, 93, 60, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoCheckBox("Write report file at exit", kProfileReport, {16, 110, 180, 10}, WS_TABSTOP)
            .AutoCheckBox("Add date/time to names", kAddDateTime, {16, 122, 180, 10}, WS_TABSTOP)
            .AutoCheckBox("Show Tracker", kShowTracker, {16, 136, 90, 10}, WS_TABSTOP)
            .AutoCheckBox("Show Mini-Tracker", kShowMiniTracker, {16, 148, 90, 10}, WS_TABSTOP)
            .AutoCheckBox("Signal failure of Newton's Method", kSignalNewton, {16, 181, 180, 10}, WS_TABSTOP)
            .LText("Avg iterations", -1, {16, 195, 60, 8})
            .LText("0", kAverageIterations, {80, 195, 60, 8})
            .LText("Total iterations\nfailures", -1, {16, 205, 60, 18})
            .LText("0\n0", kIterationTotals, {80, 205, 60, 18})
            .PushButton("&Reset", kResetSolver, {150, 200, 50, 14}, WS_TABSTOP)
            .LText("Pixels per inch, horz", -1, {8, 232, 70, 8})
            .LText("", kPixelsPerInchX, {80, 232, 30, 8})
            .LText("vert", -1, {120, 232, 20, 8})
            .LText("", kPixelsPerInchY, {142, 232, 30, 8})
            .AutoCheckBox("Add tag at location of &derailment", kDerailmentTag, {216, 8, 196, 10}, WS_TABSTOP)
            .AutoCheckBox("Force near clip plane to minimum value", kMinimumNearClip, {216, 20, 196, 10}, WS_TABSTOP)
            .AutoCheckBox("Show connected objects in &Properties", kShowConnected, {216, 32, 196, 10}, WS_TABSTOP)
            .AutoCheckBox("Disable shrinking &circles", kNoShrinkingCircles, {216, 44, 196, 10}, WS_TABSTOP)
            .AutoCheckBox("Display lists for &Groups", kGroupLists, {216, 56, 196, 10}, WS_TABSTOP)
            .AutoCheckBox("Display lists for Meshes", kMeshLists, {216, 68, 196, 10}, WS_TABSTOP)
            .AutoCheckBox("Show star chart", kStarChart, {216, 80, 90, 10}, WS_TABSTOP)
            .LText("Mag", -1, {312, 81, 18, 8})
            .EditText(kStarMagnitude, {332, 79, 40, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoCheckBox("Multi-threaded", kMultiThreaded, {216, 94, 98, 10}, WS_TABSTOP)
            .AutoCheckBox("Use physics", kUsePhysics, {316, 94, 96, 10}, WS_TABSTOP)
            .AutoCheckBox("Log all file opens", kLogFileOpens, {216, 106, 98, 10}, WS_TABSTOP)
            .AutoCheckBox("Use accumulation buffer", kAccumulationBuffer, {316, 106, 96, 10}, WS_TABSTOP)
            .AutoCheckBox("Use private heap", kPrivateHeap, {216, 118, 98, 10}, WS_TABSTOP)
            .LText("Force Pixel Format #", -1, {216, 135, 80, 8})
            .EditText(kPixelFormat, {300, 133, 40, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("Log folder", -1, {216, 153, 80, 8})
            .EditText(kLogFolder, {216, 163, 176, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("...", kChooseLogFolder, {396, 163, 16, 12}, WS_TABSTOP)
            .LText("Edit Command", -1, {216, 181, 80, 8})
            .EditText(kEditCommand, {216, 191, 196, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("&Edit Document Script", kEditScript, {216, 209, 100, 14}, WS_TABSTOP)
            .DefPushButton("Close", IDOK, {362, 240, 50, 14}, WS_TABSTOP)
            // Frames follow the controls they frame, so that they are painted under them.
            .GroupBox("Profiler", -1, {8, 82, 200, 84})
            .GroupBox("Newton's Method", -1, {8, 170, 200, 56})
            .Register();
        return true;
    }();
    (void)registered;
}

CWZPreferences& Prefs()
{
    return *CWZPreferences::Instance();
}

// Two folder names are the same when they differ by one trailing separator at most.
bool SameFolder(CString a, CString b)
{
    // Trailing slashes are stripped from both copies, so "/var/log" and "/var/log/" compare equal.
    // The rest must match exactly, case included.
    a.TrimRight('/');
    b.TrimRight('/');
    return a == b;
}

} // namespace

// Only controls that act on a click are mapped. The other check boxes need no handler, because
// DoDataExchange reads their state at Close.
BEGIN_MESSAGE_MAP(CDiagnosticsDlg, CDialog)
    ON_BN_CLICKED(kEnableProfiling, OnEnableProfiling)
    ON_BN_CLICKED(kShowTracker, OnShowTracker)
    ON_BN_CLICKED(kShowMiniTracker, OnShowMiniTracker)
    ON_BN_CLICKED(kDumpRegistry, OnDumpPreferences)
    ON_BN_CLICKED(kResetSolver, OnResetSolver)
    ON_BN_CLICKED(kChooseLogFolder, OnChooseLogFolder)
    ON_BN_CLICKED(kEditScript, OnEditScript)
END_MESSAGE_MAP()

CDiagnosticsDlg::CDiagnosticsDlg(CDocInfo* doc, CWnd* parent) : CDialog(kTemplate, parent), mDoc(doc)
{
    // Registering in the constructor body is early enough, since the base class only keeps the
    // template's ID until the window is made.
    RegisterDiagnosticsTemplate();
}

// Reads a switch from the stored profile, with the running value as the default. With 1 stored and
// 0 running the result is 1; with no profile, or no such key in it, the result is 0.
int CDiagnosticsDlg::StoredPreference(const char* key, int running) const
{
    return mProfile != nullptr ? static_cast<int>(mProfile->GetProfileInt(CWZPreferences::kPreferencesSection, key, running))
                               : running;
}

// The switches that change only at the next start show what is stored, not what runs.
void CDiagnosticsDlg::LoadValues()
{
    // Fills the members only and touches no control, so it can run before the controls hold
    // anything.
    const CWZPreferences& prefs = Prefs();
    mDumpOpenGL = qvx::view3d::GLReportRequested() ? 1 : 0;
    mEnableProfiling = prefs.mEnableProfiling;
    mProfileFrames = prefs.mProfileFrames;
    mProfileReport = prefs.mProfileReport;
    mAddDateTime = prefs.mAddDateTimeToProfile;
    mShowTracker = prefs.mShowProfileTracker;
    mShowMiniTracker = prefs.mShowMiniTracker;
    // The numbered flags get their meaning from the check boxes they are tied to here: 4 is the
    // derailment tag, 3 the near clip plane, 5 and 7 the display lists for groups and meshes, 6
    // the log of file opens, 1 the Newton signal. StorePreferences must keep the same pairs, or
    // closing the dialog would swap settings.
    mDerailmentTag = prefs.mDiagFlag4;
    mMinimumNearClip = prefs.mDiagFlag3;
    mShowConnected = prefs.mShowConnectedObjects;
    mNoShrinkingCircles = prefs.mDisableShrinkingCircles;
    mGroupLists = prefs.mDiagFlag5;
    mMeshLists = prefs.mDiagFlag7;
    mMultiThreaded = StoredPreference("MultiThreaded", prefs.mMultiThreaded);
    mUsePhysics = prefs.mUsePhysics;
    mLogFileOpens = prefs.mDiagFlag6;
    mAccumulationBuffer = StoredPreference("UseAccumulationBuffering", prefs.mUseAccumulationBuffer);
    mPrivateHeap = StoredPreference("UsePrivateHeap", prefs.mUsePrivateHeap);
    mSignalNewton = prefs.mDiagFlag1;
    mPixelFormat = prefs.mPixelFormat;
    mEditCommand = prefs.mEditCommand;
    // The folder comes from the log itself, not from the preferences; StoreLogFolder asks the same
    // source again to see whether the user changed it.
    mLogFolder = GetLogFolder().c_str();
    // Without a document the star box stays clear and the magnitude and script stay empty; OnOK
    // then skips its document part.
    if (mDoc != nullptr) {
        mStarChart = mDoc->ShowsStarChart() ? 1 : 0;
        char text[32];
        // %g drops trailing zeros and keeps six significant digits, so 6.0 shows as "6" and 6.25
        // as "6.25".
        std::snprintf(text, sizeof text, "%g", mDoc->mStarMagnitudeLimit);
        mStarMagnitude = text;
        // The editor works on this copy. OnOK compares it with the document's script to find out
        // whether anything was edited.
        mScript = mDoc->mAnimationScript;
    }
}

BOOL CDiagnosticsDlg::OnInitDialog()
{
    // Must come before the base call, which runs DoDataExchange to fill the controls from the
    // members; loaded later, the values would not be shown.
    LoadValues();
    CDialog::OnInitDialog();
    if (HDC dc = ::GetDC(m_hWnd); dc != nullptr) {
        SetDlgItemInt(kPixelsPerInchX, static_cast<UINT>(::GetDeviceCaps(dc, LOGPIXELSX)), FALSE);
        SetDlgItemInt(kPixelsPerInchY, static_cast<UINT>(::GetDeviceCaps(dc, LOGPIXELSY)), FALSE);
        ::ReleaseDC(m_hWnd, dc);
    }
    // Nothing in the program makes rolling-stock points or first-generation animations yet.
    for (int id : {kPointsAsDots, kConvertAnimations})
        GetDlgItem(id)->EnableWindow(FALSE);
    // Both calls need the finished controls: the first writes into static texts, the second reads
    // the profiling box that the base call has just set.
    ShowSolverStatistics();
    EnableProfilerControls();
    // Enter closes the dialog; it never starts one of the buttons that act at once.
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
    // first control with a tab stop.
    return FALSE;
}

// Runs in both directions: members to controls when the dialog opens, controls to members when
// OnOK calls UpdateData(TRUE).
void CDiagnosticsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kDumpOpenGL, mDumpOpenGL);
    DDX_Check(pDX, kEnableProfiling, mEnableProfiling);
    DDX_Text(pDX, kMaxFrames, mProfileFrames);
    // The range check must directly follow the exchange of the same control, because a failed
    // check puts the focus on the control exchanged last. Both ends are allowed: 0 and 100000
    // pass, 100001 does not.
    DDV_MinMaxInt(pDX, mProfileFrames, 0, kMaxProfileFrames);
    DDX_Check(pDX, kProfileReport, mProfileReport);
    DDX_Check(pDX, kAddDateTime, mAddDateTime);
    DDX_Check(pDX, kShowTracker, mShowTracker);
    DDX_Check(pDX, kShowMiniTracker, mShowMiniTracker);
    DDX_Check(pDX, kDerailmentTag, mDerailmentTag);
    DDX_Check(pDX, kMinimumNearClip, mMinimumNearClip);
    DDX_Check(pDX, kShowConnected, mShowConnected);
    DDX_Check(pDX, kNoShrinkingCircles, mNoShrinkingCircles);
    DDX_Check(pDX, kGroupLists, mGroupLists);
    DDX_Check(pDX, kMeshLists, mMeshLists);
    DDX_Check(pDX, kStarChart, mStarChart);
    DDX_Text(pDX, kStarMagnitude, mStarMagnitude);
    DDX_Check(pDX, kMultiThreaded, mMultiThreaded);
    DDX_Check(pDX, kUsePhysics, mUsePhysics);
    DDX_Check(pDX, kLogFileOpens, mLogFileOpens);
    DDX_Check(pDX, kAccumulationBuffer, mAccumulationBuffer);
    DDX_Check(pDX, kPrivateHeap, mPrivateHeap);
    DDX_Check(pDX, kSignalNewton, mSignalNewton);
    DDX_Text(pDX, kPixelFormat, mPixelFormat);
    // The same rule of order holds here, with 0 to 1000 accepted.
    DDV_MinMaxInt(pDX, mPixelFormat, 0, kMaxPixelFormat);
    DDX_Text(pDX, kLogFolder, mLogFolder);
    DDX_Text(pDX, kEditCommand, mEditCommand);
}

void CDiagnosticsDlg::EnableProfilerControls()
{
    // Asks the box itself, since mEnableProfiling changes only when data is exchanged and would be
    // out of date after a click.
    const bool on = IsDlgButtonChecked(kEnableProfiling) == BST_CHECKED;
    // Disabled controls keep their contents and are still read at Close, so switching profiling
    // off does not lose the frame limit or the report choices.
    for (int id : {kMaxFrames, kMaxFramesLabel, kAddDateTime, kProfileReport, kShowTracker, kShowMiniTracker}) {
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(on ? TRUE : FALSE);
    }
}

void CDiagnosticsDlg::OnEnableProfiling()
{
    EnableProfilerControls();
}

void CDiagnosticsDlg::OnShowTracker()
{
    // The two tracker boxes exclude each other, but both may be clear. CheckDlgButton sends no
    // click notification, so clearing the other box does not call its handler in turn.
    if (IsDlgButtonChecked(kShowTracker) == BST_CHECKED)
        CheckDlgButton(kShowMiniTracker, BST_UNCHECKED);
}

void CDiagnosticsDlg::OnShowMiniTracker()
{
    if (IsDlgButtonChecked(kShowMiniTracker) == BST_CHECKED)
        CheckDlgButton(kShowTracker, BST_UNCHECKED);
}

void CDiagnosticsDlg::OnDumpPreferences()
{
    // Works from the preferences as they stand. Boxes changed in the dialog but not yet stored by
    // Close are not passed on first.
    Prefs().WriteDataFile();
    AfxMessageBox(CString("Created data file ") + Prefs().DataFilePath(), MB_OK | MB_ICONINFORMATION);
}

void CDiagnosticsDlg::ShowSolverStatistics()
{
    // Takes one snapshot of the statistics, so the three numbers shown belong together.
    const SolverStatistics stats = GetSolverStatistics();
    char text[64];
    // Four significant digits: a mean of 3.14159 shows as "3.142", and one of 12345.6 as
    // "1.235e+04".
    std::snprintf(text, sizeof text, "%.4g", stats.meanIterations);
    SetDlgItemText(kAverageIterations, text);
    // The line break matches the two-line label beside it: 1200 iterations with 3 failures show
    // "1200" above "3". The longest possible numbers still fit in the 64 characters.
    std::snprintf(text, sizeof text, "%lld\n%d", stats.totalIterations, stats.failures);
    SetDlgItemText(kIterationTotals, text);
}

void CDiagnosticsDlg::OnResetSolver()
{
    // The counts must be read again after the reset, or the old numbers would stay on display.
    ResetSolverStatistics();
    ShowSolverStatistics();
}

void CDiagnosticsDlg::OnChooseLogFolder()
{
    CString folder;
    // Starts from what the box shows now, which may differ from mLogFolder after typing. A chosen
    // folder goes back into the box only and takes effect when OnOK reads it.
    GetDlgItemText(kLogFolder, folder);
    if (CFolderDlg::Choose(this, "Select the folder for the log file", folder))
        SetDlgItemText(kLogFolder, folder);
}

// The edit command is kept at once, so the script opens in the editor the user just named.
void CDiagnosticsDlg::OnEditScript()
{
    // Fetches this one control instead of calling UpdateData, which would also run the range
    // checks and could refuse to open the editor over an unrelated number.
    GetDlgItemText(kEditCommand, mEditCommand);
    Prefs().SetEditCommand(mEditCommand);
    // A caller's editor takes precedence over the built-in one. Its result is not needed, because
    // OnOK finds a change by comparing the texts.
    if (mEditScript)
        mEditScript(mScript);
    else
        EditScriptText(mEditCommand, mScript, this);
}

// Takes the members as they are, so it must run after a successful UpdateData(TRUE). The log
// folder, the OpenGL request and the document's values are stored by OnOK through other calls.
void CDiagnosticsDlg::StorePreferences() const
{
    CWZPreferences& prefs = Prefs();
    prefs.SetDiagFlag1(mSignalNewton);
    prefs.SetMultiThreaded(mMultiThreaded);
    prefs.SetDiagFlag3(mMinimumNearClip);
    prefs.SetShowProfileTracker(mShowTracker);
    prefs.SetDiagFlag4(mDerailmentTag);
    prefs.SetDiagFlag5(mGroupLists);
    prefs.SetDiagFlag6(mLogFileOpens);
    prefs.SetDiagFlag7(mMeshLists);
    prefs.SetUseAccumulationBuffer(mAccumulationBuffer);
    prefs.SetUsePrivateHeap(mPrivateHeap);
    prefs.SetShowMiniTracker(mShowMiniTracker);
    prefs.SetShowConnectedObjects(mShowConnected);
    prefs.SetDisableShrinkingCircles(mNoShrinkingCircles);
    prefs.SetEditCommand(mEditCommand);
    prefs.SetPixelFormat(mPixelFormat);
    prefs.SetEnableProfiling(mEnableProfiling);
    prefs.SetProfileFrames(mProfileFrames);
    prefs.SetProfileReport(mProfileReport);
    prefs.SetAddDateTimeToProfile(mAddDateTime);
    prefs.SetUsePhysics(mUsePhysics);
}

void CDiagnosticsDlg::StoreLogFolder()
{
    // An untouched folder returns here, before the path is set or a directory is made.
    const CString current = GetLogFolder().c_str();
    if (mLogFolder == current)
        return;
    // The path is handed over with a closing slash: "/tmp/logs" becomes "/tmp/logs/". Empty text
    // stays empty, as a lone slash would mean the root.
    CString tried = mLogFolder;
    if (!tried.IsEmpty() && tried[tried.GetLength() - 1] != '/')
        tried += '/';
    LogFile::SetPath(tried.GetString());
    // Setting the path reports no result here, so success is judged by reading the folder back.
    // The comparison ignores trailing slashes, which may differ between the two.
    const CString stored = GetLogFolder().c_str();
    if (!SameFolder(stored, tried)) {
        CString message;
        message.Format("Problem setting Log Path:\n\nTried to save           %s\nRetrieved value is   %s", tried.GetString(),
                       stored.GetString());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The error_code overload reports failure without throwing. A folder that cannot be made
    // neither stops the dialog from closing nor shows a message.
    std::error_code ignored;
    std::filesystem::create_directories(tried.GetString(), ignored);
}

void CDiagnosticsDlg::OnOK()
{
    // These are the values in use, while the boxes may show stored ones. With 1 stored and 0
    // running, the restart notice therefore appears at Close even if the box was not touched;
    // setting the box back to the running value gives no notice.
    const CWZPreferences& prefs = Prefs();
    const int runningThreads = prefs.mMultiThreaded;
    const int runningAccumulation = prefs.mUseAccumulationBuffer;
    const int runningHeap = prefs.mUsePrivateHeap;
    // When a number is out of range or unreadable the dialog stays open, and none of the steps
    // below has run yet.
    if (!UpdateData(TRUE))
        return;
    qvx::view3d::RequestGLReport(mDumpOpenGL != 0);
    if (mDumpOpenGL != 0)
        AfxMessageBox("OpenGL data will be dumped when you enter 3D", MB_OK | MB_ICONINFORMATION);
    // Passes the choice straight to the solver, apart from the preference that StorePreferences
    // writes.
    SetSolverReportFailures(mSignalNewton != 0);
    if (mMultiThreaded != runningThreads)
        AfxMessageBox("You must restart Quorvantis for multi-threading to change.", MB_OK | MB_ICONINFORMATION);
    if (mAccumulationBuffer != runningAccumulation)
        AfxMessageBox("You must restart Quorvantis for the accumulation buffer to change.", MB_OK | MB_ICONINFORMATION);
    if (mPrivateHeap != runningHeap)
        AfxMessageBox("You must restart Quorvantis for the private heap to change.", MB_OK | MB_ICONINFORMATION);
    StorePreferences();
    if (mDoc != nullptr) {
        // Sets or clears the star bit alone and leaves the other bits as they were. The casts
        // bring the result back from int, to which BYTE operands are promoted.
        const BYTE bits = mStarChart != 0 ? static_cast<BYTE>(mDoc->mBlockBits | CDocInfo::kStarChartBit)
                                          : static_cast<BYTE>(mDoc->mBlockBits & ~CDocInfo::kStarChartBit);
        // The document is marked as modified only for a real change, so looking at the dialog and
        // closing it does not do so through this bit.
        if (bits != mDoc->mBlockBits) {
            mDoc->mBlockBits = bits;
            mDoc->MarkModified();
        }
        // A magnitude that is no finite number keeps the one the sky has.
        char* end = nullptr;
        // strtod leaves end at the start when it finds no number, so "" and "abc" are refused.
        // "inf" and "nan" do parse and are caught by isfinite. Text after a number is ignored:
        // "6.5x" gives 6.5.
        const double magnitude = std::strtod(mStarMagnitude.GetString(), &end);
        if (end != mStarMagnitude.GetString() && std::isfinite(magnitude))
            mDoc->mStarMagnitudeLimit = magnitude;
        if (mScript != mDoc->mAnimationScript) {
            ReplaceDocumentScript(*mDoc, mScript);
            mDoc->MarkModified();
        }
    }
    // A refused folder shows its message but does not hold the dialog open.
    StoreLogFolder();
    // Must follow the magnitude step above, since it takes the limit from the document and not
    // from the typed text. It runs at each Close with the star box checked, changed or not.
    if (mStarChart != 0 && mDoc != nullptr)
        qvx::ReloadStarCatalogue(mDoc->mStarMagnitudeLimit, mStarFolder.GetString());
    // Ends the dialog directly; the base class's OnOK would exchange and check all the data a
    // second time.
    EndDialog(IDOK);
}
