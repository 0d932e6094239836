/*
 * Routes the main frame's commands and messages to their handlers and carries the frame from
 * creation to close. Creation builds the bars, sets mCreated and posts the message that starts the
 * timer; a tick then posts the timed messages that are due and, outside 3D, drives the plan's
 * clock. Start-up advances by posted messages, which offer automatic saves, close the splash and
 * may run the wizard. At close the frame leaves full screen and 3D first, then stores its bars,
 * placement and workspace.
 */
#include "app/frame/MainFrame.h"

#include <algorithm>
#include <cstdio>

#include "animation/DocumentAnimation.h"
#include "app/AppCommands.h"
#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/SplashScreen.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/DesktopPlacement.h"
#include "app/planview/QvxView.h"
#include "app/planview/RulerSplitterWnd.h"
#include "app/VersionCheck.h"
#include "app/WebLinks.h"
#include "app/frame/StandInBars.h"
#include "app/frame/WZStatusBar.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "objects/DocumentModel.h"
#include "platform/core/Registry.h"
#include "platform/user/Menu.h"
#include "preferences/CWZPreferences.h"
#include "scenery/image/WZImage.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"

IMPLEMENT_DYNCREATE(CMainFrame, SECWorkbookWnd)

BEGIN_MESSAGE_MAP(CMainFrame, SECWorkbookWnd)
    ON_WM_CREATE()
    ON_WM_MOVE()
    ON_WM_ACTIVATE()
    ON_WM_TIMER()
    ON_MESSAGE(appmsg::kReloadLibraryBar, OnReloadLibraryBar)
    ON_MESSAGE(appmsg::kDocumentChanged, OnDocumentChanged)
    ON_CBN_SELCHANGE(CMainFrame::kActiveLayerList, OnActiveLayerChosen)
    ON_MESSAGE(appmsg::kStartupStep, OnStartupStep)
    ON_MESSAGE(appmsg::kStartupAction, OnStartupAction)
    ON_MESSAGE(appmsg::kRestartTimer, OnRestartTimer)
    ON_MESSAGE(appmsg::kToggle3DView, OnToggle3DView)
    ON_MESSAGE(qvx::kMsgRefillAnimationBar, OnAnimationStates)
    ON_MESSAGE(appmsg::kHandCursor, OnHandCursor)
    ON_MESSAGE(appmsg::kVersionCheck, OnVersionCheck)
    ON_MESSAGE(appmsg::kVersionCheckDone, OnVersionCheckDone)
    ON_MESSAGE(appmsg::kShowTip, OnShowTip)
    ON_MESSAGE(appmsg::kLayoutWizard, OnStartLayoutWizard)
    ON_MESSAGE(appmsg::kTexturesMissing, OnTexturesMissing)
    ON_MESSAGE(WZImage::kMsgChooseFile, OnChooseImageFile)
    ON_MESSAGE(appmsg::kThreadStatusText, OnThreadStatusText)
    ON_MESSAGE(appmsg::kThreadMessageBox, OnThreadMessageBox)
    ON_MESSAGE(appmsg::kStickyStatusId, OnStickyStatusId)
    ON_MESSAGE(appmsg::kStatusId, OnStatusId)
    ON_MESSAGE(appmsg::kKillTimer, OnKillTimer)
    ON_MESSAGE(appmsg::kKillTimerToo, OnKillTimer)
    ON_MESSAGE(appmsg::kSetPlanViewSize, OnSetPlanViewSize)
    ON_MESSAGE(appmsg::kScriptViewUpdate, OnScriptViewUpdate)
    ON_MESSAGE(appmsg::kFramePlanTick, OnPlanTickMessage)
    ON_MESSAGE(appmsg::kRevertToSaved, OnRevertToSaved)
    ON_MESSAGE(appmsg::kEarlierVersion, OnEarlierVersion)
    ON_MESSAGE(appmsg::kWriteProfileReport, OnWriteProfileReportMessage)
    ON_MESSAGE(appmsg::kLayersChanged, OnAnswerOne)
    ON_MESSAGE(appmsg::kDockingQuery, OnAnswerZero)
    ON_MESSAGE(appmsg::kShowToolKit, OnShowToolKit)
    ON_MESSAGE(qvx::kMsgCurrentObjectChanged, OnObjectDataChanged)
    ON_COMMAND_RANGE(appcmd::kFirstWindowSize, appcmd::kLastWindowSize, OnWindowSize)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kFirstWindowSize, appcmd::kLastWindowSize, OnUpdateWindowSize)
    ON_COMMAND_RANGE(appcmd::kWindowSize100, appcmd::kWindowSize100, OnWindowSize)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kWindowSize100, appcmd::kWindowSize100, OnUpdateWindowSize)
    ON_COMMAND_RANGE(appcmd::kWindowSize240, appcmd::kWindowSize240, OnWindowSize)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kWindowSize240, appcmd::kWindowSize240, OnUpdateWindowSize)
    ON_COMMAND_RANGE(appcmd::kWindowSize1200, appcmd::kWindowSize1200, OnWindowSize)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kWindowSize1200, appcmd::kWindowSize1200, OnUpdateWindowSize)
    ON_COMMAND_RANGE(appcmd::kIncreasePositionWidth, appcmd::kDecreasePositionWidth, OnPositionWidth)
    ON_COMMAND(appcmd::kCheckForUpdates, OnCheckForUpdates)
    ON_COMMAND(appcmd::kViewRecentUpdates, OnViewRecentUpdates)
    ON_COMMAND(appcmd::kTipOfDay, OnTipOfDay)
    ON_COMMAND(appcmd::kRefreshLibraries, OnRefreshLibraries)
    ON_COMMAND(appcmd::kTutorial, OnTutorial)
    ON_COMMAND(appcmd::kHelpTopics, OnHelpTopics)
    ON_COMMAND_RANGE(appcmd::kCustomerSite, appcmd::kMailingList, OnWebLink)
    ON_COMMAND_RANGE(appcmd::kUserResourceSite, appcmd::kUserResourceSite, OnWebLink)
    ON_COMMAND(appcmd::kOptions, OnOptions)
    ON_UPDATE_COMMAND_UI(appcmd::kOptions, OnUpdateOptions)
    ON_COMMAND(appcmd::kFileSettings, OnFileSettings)
    ON_UPDATE_COMMAND_UI(appcmd::kFileSettings, OnUpdateOptions)
    ON_COMMAND(appcmd::kSystemInformation, OnSystemInformation)
    ON_COMMAND(appcmd::kCustomWindowSize, OnCustomWindowSize)
    ON_UPDATE_COMMAND_UI(appcmd::kCustomWindowSize, OnUpdateCustomWindowSize)
    ON_WM_INITMENUPOPUP()
    ON_WM_NCMOUSEMOVE()
    ON_COMMAND(appcmd::kUserTools, OnUserTools)
    ON_COMMAND_RANGE(appcmd::kFirstUserTool, appcmd::kLastUserTool, OnUserTool)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kFirstUserTool, appcmd::kLastUserTool, OnUpdateUserTool)
    ON_COMMAND(appcmd::kViewTools, OnViewTools)
    ON_COMMAND_RANGE(appcmd::kToolKitBar, appcmd::kToolKitBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kToolKitBar, appcmd::kToolKitBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kPropertyBar, appcmd::kPropertyBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kPropertyBar, appcmd::kPropertyBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kObjectDataBar, appcmd::kObjectDataBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kObjectDataBar, appcmd::kObjectDataBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kDocumentBar, appcmd::kDocumentBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kDocumentBar, appcmd::kDocumentBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kLibraryBar, appcmd::kLibraryBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kLibraryBar, appcmd::kLibraryBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kSnapshotBar, appcmd::kSnapshotBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kSnapshotBar, appcmd::kSnapshotBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kAnimationBar, appcmd::kAnimationBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kAnimationBar, appcmd::kAnimationBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kViewBar, appcmd::kViewBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kViewBar, appcmd::kViewBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kInfoBar, appcmd::kInfoBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kInfoBar, appcmd::kInfoBar, OnUpdateToggleBar)
    ON_COMMAND_RANGE(appcmd::kUserToolsBar, appcmd::kDiagnosticsBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kUserToolsBar, appcmd::kDiagnosticsBar, OnUpdateToggleBar)
    ON_COMMAND(appcmd::kCustomize, OnCustomize)
    ON_COMMAND_RANGE(appcmd::kFixedStart, appcmd::kFixedEnd, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kFixedStart, appcmd::kFixedEnd, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kSpaceLeft, appcmd::kSpaceLeft + 2, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kSpaceLeft, appcmd::kSpaceLeft + 2, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kResizeLeft, appcmd::kResizeAsGroup, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kResizeLeft, appcmd::kResizeAsGroup, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kNonproportionalResizing, appcmd::kProportionalResizing, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kNonproportionalResizing, appcmd::kProportionalResizing, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kWideLayerPopup, appcmd::kThinLayerPopup, OnPreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kConnectSameDirection, appcmd::kConnectAutomatically, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kConnectSameDirection, appcmd::kConnectAutomatically, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kArrowsRotateCamera, appcmd::kArrowsRotateCamera, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kArrowsRotateCamera, appcmd::kArrowsRotateCamera, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kShowActivityMap, appcmd::kShowActivityMap, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kShowActivityMap, appcmd::kShowActivityMap, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kShowProfileTracker, appcmd::kShowMiniTracker, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kShowProfileTracker, appcmd::kShowMiniTracker, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kEnableProfiling, appcmd::kEnableProfiling, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kEnableProfiling, appcmd::kEnableProfiling, OnUpdatePreferenceCommand)
    ON_COMMAND_RANGE(appcmd::kProfileReportAtExit, appcmd::kProfileReportAtExit, OnPreferenceCommand)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kProfileReportAtExit, appcmd::kProfileReportAtExit, OnUpdatePreferenceCommand)
    ON_COMMAND(appcmd::kWriteProfileReport, OnWriteProfileReport)
    ON_UPDATE_COMMAND_UI(appcmd::kWriteProfileReport, OnUpdateProfilerCommand)
    ON_COMMAND_RANGE(appcmd::kTrackerDisplayedValue, appcmd::kTrackerDisplayedValue, OnTrackerDisplayMode)
    ON_UPDATE_COMMAND_UI(appcmd::kTrackerDisplayedValue, OnUpdateProfilerCommand)
    ON_COMMAND_RANGE(appcmd::kTrackerStatistics, appcmd::kTrackerStatistics, OnTrackerDisplayMode)
    ON_UPDATE_COMMAND_UI(appcmd::kTrackerStatistics, OnUpdateProfilerCommand)
    ON_COMMAND(appcmd::kWorkbookStyle, OnWorkbookStyle)
    ON_UPDATE_COMMAND_UI(appcmd::kWorkbookStyle, OnUpdateWorkbookStyle)
    ON_COMMAND_RANGE(appcmd::kPortrait, appcmd::kLandscape, OnOrientation)
    ON_UPDATE_COMMAND_UI_RANGE(appcmd::kPortrait, appcmd::kLandscape, OnUpdateOrientation)
    ON_COMMAND(appcmd::kShortcuts, OnShortcuts)
    ON_UPDATE_COMMAND_UI(appcmd::kShortcuts, OnUpdateShortcuts)
    ON_COMMAND(appcmd::kResetLayouts, OnResetLayouts)
    ON_COMMAND(appcmd::kChangeDataValue, OnChangeDataValue)
    ON_MESSAGE(WM_EXTENDBARMENU, OnExtendBarMenu)
    ON_MESSAGE(qvx::kMsgObjectDataChanged, OnObjectDataChanged)
    ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
    ON_MESSAGE(WM_ENDSESSION, OnEndSession)
END_MESSAGE_MAP()

namespace {

// Passes the calls straight to the Windows functions of the same names. The timer handler makes
// one on its stack and lends it to PostDue for that call.
class FramePoster : public IMessagePoster {
public:
    bool IsWindow(HWND window) override { return ::IsWindow(window); }
    bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return ::PostMessage(window, message, wParam, lParam);
    }
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return ::SendMessage(window, message, wParam, lParam);
    }
};

} // namespace

CMainFrame::CMainFrame()
{
    mSplashCloseTime = CQvxApp::Now() + 2000;
    mToolBarManager = std::make_unique<SECToolBarManager>(this);
    SetToolBarManager(mToolBarManager.get());
    mMenuBar = std::make_unique<SECMDIMenuBar>();
    // The frame owns the menu bar through mMenuBar. With auto-delete on, the bar would also delete
    // itself when its window goes, and the same object would be freed twice.
    mMenuBar->m_bAutoDelete = FALSE;
    m_pMenuBar = mMenuBar.get();
}

CMainFrame::~CMainFrame()
{
    if (mBarEditKeys != nullptr)
        ::DestroyAcceleratorTable(mBarEditKeys);
    DeleteBars();
    // Cleared only if it still names this frame, so a pointer to another frame survives.
    if (CQvxApp* app = QvxApp(); app && app->mMainFrame == this)
        app->mMainFrame = nullptr;
}

// Reads the ten numbers that FormatWindowPlacement writes: flags, show command, two points and a
// rectangle. On a mismatch the caller's placement stays untouched. The text
// "0,1,-1,-1,-1,-1,10,20,810,620" gives show command 1 and a normal rectangle from 10,20 to
// 810,620.
bool CMainFrame::ParseWindowPlacement(const CString& text, WINDOWPLACEMENT& placement)
{
    unsigned flags = 0, show = 0;
    int v[8] = {};
    char tail = 0;
    // The final %c catches trailing text: ten conversions mean exactly the ten numbers, one more
    // character makes eleven, and a short text gives fewer.
    if (std::sscanf(text.GetString(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &flags, &show, &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5], &v[6], &v[7], &tail) != 10)
        return false;
    placement = {};
    // The size of the Win32 structure: three 4-byte fields, two points of 8 bytes and a rectangle
    // of 16, so 12 + 16 + 16 = 44.
    placement.length = 44;
    placement.flags = flags;
    placement.showCmd = show;
    placement.ptMinPosition = {v[0], v[1]};
    placement.ptMaxPosition = {v[2], v[3]};
    placement.rcNormalPosition = {v[4], v[5], v[6], v[7]};
    return true;
}

CString CMainFrame::FormatWindowPlacement(const WINDOWPLACEMENT& p)
{
    CString text;
    // The flags are written as 0, whatever the structure holds; the other fields come back
    // unchanged from ParseWindowPlacement.
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", 0u, static_cast<unsigned>(p.showCmd),
                static_cast<int>(p.ptMinPosition.x), static_cast<int>(p.ptMinPosition.y),
                static_cast<int>(p.ptMaxPosition.x), static_cast<int>(p.ptMaxPosition.y),
                static_cast<int>(p.rcNormalPosition.left), static_cast<int>(p.rcNormalPosition.top),
                static_cast<int>(p.rcNormalPosition.right), static_cast<int>(p.rcNormalPosition.bottom));
    return text;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    lpCreateStruct->cx = 1000;
    // The base class goes first, so its part of the frame is set up before the bars are made. A
    // return of -1 makes Windows give up creating the frame.
    if (SECWorkbookWnd::OnCreate(lpCreateStruct) == -1 || !CreateFrameBars())
        return -1;
    // Until this is set, OnTimer does no tick work, OnHandCursor makes no cursor and SetStatusText
    // writes to no pane, so it has to follow the bars.
    mCreated = true;
    PostMessage(appmsg::kRestartTimer);
    return 0;
}

void CMainFrame::CreateSplash()
{
    // Held locally until its window exists; if creation fails, the object is dropped and mSplash
    // stays as it was.
    auto splash = std::make_unique<CSplashScreen>();
    if (!splash->Create(this))
        return;
    mSplashWindow = std::move(splash);
    mSplash = mSplashWindow.get();
}

void CMainFrame::CloseSplash()
{
    if (mSplash) {
        mSplashCloseTime = 1.0;
        // Sent, not posted, so the window handles the close before its object is deleted. mSplash
        // does not own the splash and is cleared with mSplashWindow, or later tests would follow a
        // dead pointer.
        if (mSplash->m_hWnd)
            mSplash->SendMessage(WM_CLOSE);
        mSplashWindow.reset();
        mSplash = nullptr;
    }
    // Runs without a splash too: the repaint is requested whenever its flag is set, and clearing
    // the flag keeps it to one time.
    if (CQvxApp* app = QvxApp(); app && app->mRepaintPlanOnce) {
        app->mRepaintPlanOnce = false;
        Invalidate();
    }
    mSplashCloseTime = 0;
}

void CMainFrame::SetStatusText(const CString& text)
{
    // The pane is one line: prompts written for several lines show their breaks as spaces.
    CString line = text;
    // The pair goes first, so a carriage return with its newline becomes one space. Replacing
    // single newlines first would break up the pairs and leave the carriage returns in the text.
    line.Replace("\r\n", " ");
    line.Replace('\n', ' ');
    if (mCreated && mStatusBar && mStatusBar->m_hWnd)
        mStatusBar->SetPaneText(0, line);
    // While the program starts, the splash shows the text too.
    if (auto* splash = dynamic_cast<CSplashScreen*>(mSplash); splash != nullptr && splash->m_hWnd != nullptr)
        splash->SetMessage(line);
}

CString CMainFrame::GetStatusText() const
{
    return mStatusBar && mStatusBar->m_hWnd ? mStatusBar->GetPaneText(0) : CString();
}

CView* CMainFrame::ActivePlanView()
{
    CFrameWnd* child = GetActiveFrame();
    // With no document window open, GetActiveFrame returns the frame itself, which has no plan to
    // offer.
    if (!child || child == this)
        return nullptr;
    // The plan itself, also while one of its rulers is the document window's active pane.
    if (auto* sheet = dynamic_cast<CChildFrame*>(child); sheet != nullptr && sheet->RulerSplitter() != nullptr)
        if (CView* plan = sheet->RulerSplitter()->PlanView())
            return plan;
    // Reached when the child has no ruler splitter or the splitter has no plan view; the result
    // can be null, which callers have to test.
    return child->GetActiveView();
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId) {
        SECWorkbookWnd::OnTimer(nIDEvent);
        return;
    }
    // Killed first and started again last, so a slow tick never queues a second one.
    KillTimer(kTimerId);
    CQvxApp* app = QvxApp();
    // A tick during creation, shutdown or a 3D switch skips the work, but the timer is still
    // started again below.
    if (mCreated && app && !app->mShuttingDown && !IsShuttingDown() && !Is3DSwitching()) {
        FramePoster poster;
        // Due strictly before the previous tick's time: one due exactly now waits for the next tick.
        app->mTimedMessages.PostDue(poster, GetTickTime());
        // Stored after PostDue, which must get the time of the tick before this one.
        SetTickTime(CQvxApp::Now());
        const CDocInfo* doc = app->GetActiveDocInfo();
        // Also true with no document at all, so the plan clock runs then as well.
        if (!doc || !doc->mIn3DMode) {
            AdvancePlanClock();
            OnPlanTick();
        }
        // Timer messages do not start idle work, from which the plan's periodic work is posted: without
        // input or other messages a plan just opened would never count down to its onOpen script, nor
        // would a still 3D view's hints advance.
        if (doc && app->PlanTickDue(CQvxApp::Now()))
            PostMessage(WM_KICKIDLE);
    }
    SetTimer(kTimerId, mTimerInterval, nullptr);
}

// In milliseconds, as SetTimer takes it: at most about 4 ticks a second in 3D and 33 in 2D.
int CMainFrame::TimerInterval(bool in3D)
{
    return in3D ? 250 : 30;
}

LRESULT CMainFrame::OnReloadLibraryBar(WPARAM, LPARAM)
{
    RefreshLibraryBar();
    return 0;
}

LRESULT CMainFrame::OnStartupStep(WPARAM, LPARAM)
{
    CQvxApp* app = QvxApp();
    // Tested before CloseSplash, which clears mSplash: the tip is asked for only if a splash is
    // still up, mTipShown is off and the preference is on. It is posted, so its handler runs after
    // this one has closed the splash.
    if (mSplash && !mTipShown && app && app->Preferences() && app->Preferences()->mEnableTip)
        PostMessage(appmsg::kShowTip);
    CloseSplash();
    SetFocus();
    OnRestartTimer(0, 0);
    return 0;
}

LRESULT CMainFrame::OnRestartTimer(WPARAM, LPARAM)
{
    KillTimer(kTimerId);
    CQvxApp* app = QvxApp();
    const CDocInfo* doc = app ? app->GetActiveDocInfo() : nullptr;
    // Chosen anew at each restart, so a change between 2D and 3D alters the pace only once this
    // handler has run; no document counts as 2D.
    mTimerInterval = TimerInterval(doc && doc->mIn3DMode);
    SetTimer(kTimerId, mTimerInterval, nullptr);
    return 0;
}

LRESULT CMainFrame::OnHandCursor(WPARAM, LPARAM)
{
    // Copied once: a later message finds the cursor held and makes no second copy. If the copy
    // came back null, the next message tries again.
    if (mCreated && !mHandCursor)
        mHandCursor = CopyHandCursor();
    return 0;
}

// Can run more than once: mAutoSavesOffered keeps the offer to one time, and mFirstDocumentSettled
// does the same for the wizard. The offer comes first, then an early end for a document with
// content, then the start-up step and last the wizard.
LRESULT CMainFrame::OnStartupAction(WPARAM, LPARAM)
{
    CQvxApp* app = QvxApp();
    if (!app || app->mShuttingDown)
        return 0;
    // Work a crash left in automatic saves comes first; what it opens replaces the start-up wizard.
    if (!mAutoSavesOffered) {
        // Set before the offer, so another arrival of the message while the offer is open does not
        // make it twice.
        mAutoSavesOffered = true;
        if (app->OfferAutoSaves())
            app->mFirstDocumentSettled = true;
    }
    CQvxDoc* doc = app->GetActiveDocument();
    // A document whose current list already holds something ends the handler here, before the
    // start-up step is posted and before the wizard.
    if (doc && doc->Info().mCurrentList && !doc->Info().mCurrentList->IsEmpty())
        return 0;
    // Posted ahead of the wizard: if the wizard runs its own message loop, the splash can close
    // while it is open.
    PostMessage(appmsg::kStartupStep);
    if (app->mFirstDocumentSettled)
        return 0;
    if (app->Preferences() && app->Preferences()->mStartupWizard)
        RunStartupWizard();
    app->mFirstDocumentSettled = true;
    return 0;
}

LRESULT CMainFrame::OnVersionCheck(WPARAM, LPARAM lParam)
{
    // Deferred once more, so the frame is settled before the check runs; never a second check.
    ++mVersionCheckArrivals;
    // The first arrival puts the message back with a delay of 500 and an lParam of 0. The second
    // runs the check with its own lParam, and from the third on nothing happens.
    if (mVersionCheckArrivals == 1) {
        if (CQvxApp* app = QvxApp())
            app->mTimedMessages.PostTimedMessage(m_hWnd, appmsg::kVersionCheck, 500, 0, 0);
    } else if (mVersionCheckArrivals == 2) {
        CheckForNewVersion(static_cast<unsigned>(lParam));
    }
    return 0;
}

// The order matters: full screen and 3D are left first, then the visibility of the bars is read
// and stored, then the popups are hidden, and only after a new layout are the placement, the
// desktop and the workspace saved. Saving earlier would record bars and sizes that belong to a
// passing state.
void CMainFrame::SaveFrameStateAtClose()
{
    // The layouts are many values: one write of the store for all of them.
    qvx::RegistryBatch batch;
    CWinApp* app = AfxGetApp();
    // The layouts are stored as they are in 2D and without full screen.
    if (mFullScreen) {
        // ToggleFullScreen shows the hidden bars again and restores the placement; without it the
        // visibility and sizes read below would be those of full screen.
        ToggleFullScreen();
        UpdateWindow();
    }
    if (const CDocInfo* doc = QvxApp() ? QvxApp()->GetActiveDocInfo() : nullptr; doc && doc->mIn3DMode && !Is3DSwitching()) {
        // Sent, so the handler has run before the next lines read the bars; a switch already under
        // way is left alone.
        SendMessage(appmsg::kToggle3DView);
        UpdateWindow();
    }
    // Read before the next call, which changes the tool kit: a docked one is shown and a floating
    // one is hidden, while the stored value keeps which of the two it was.
    const bool toolKitFloats = IsToolKitFloating();
    if (mToolKit && mToolKit->m_hWnd)
        ShowControlBar(mToolKit.get(), !toolKitFloats, FALSE);
    app->WriteProfileInt("Preferences", "ToolkitFloatingAtClose", toolKitFloats ? 1 : 0);
    // These two are stored only without a docking window and in bar layout 0; otherwise the values
    // from an earlier close stay. A missing bar is stored as 0.
    if (!mDockingWnd && m3DBarLayout == 0) {
        app->WriteProfileInt("Preferences", "LibraryBarVisibleAtClose", mLibraryBar && mLibraryBar->IsVisible());
        app->WriteProfileInt("Preferences", "DataBarVisibleAtClose", mDataBar && mDataBar->IsVisible());
    }
    if (mDataBar)
        mDataBar->ResetTree();
    CFrameWnd* child = GetActiveFrame();
    // GetActiveFrame gives the frame itself when no document window is open, which is stored as
    // not maximized.
    app->WriteProfileInt("Preferences", "WasChildMaximized", child && child != this && child->IsZoomed());
    const bool maximized = IsZoomed();
    app->WriteProfileInt("Preferences", "WasMaximized", maximized ? 1 : 0);
    for (CControlBar* bar : {static_cast<CControlBar*>(mLineStylePopup.get()),
                             static_cast<CControlBar*>(mSpiralLengthPopup.get()),
                             static_cast<CControlBar*>(mAnimationBar.get()),
                             static_cast<CControlBar*>(mSnapshotBar.get())}) {
        // Hidden before RecalcLayout and the workspace save, so these bars take up no room in the
        // layout that is stored.
        if (bar && bar->m_hWnd)
            ShowControlBar(bar, FALSE, FALSE);
    }
    if (mAnimationBar)
        mAnimationBar->Clear();
    RecalcLayout();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(&placement);
    // A maximized or minimized frame leaves the last stored position as it is; WasMaximized
    // carries the maximized state.
    if (!maximized && !IsIconic())
        app->WriteProfileString("Settings", "WindowPos", FormatWindowPlacement(placement));
    SaveDesktopPlacement(*app);
    if (SECWorkspaceManagerEx* workspaces = GetWorkspaceManager())
        workspaces->SaveWorkspace("Primary");
    if (m3DBarLayout == 0)
        SaveBarStates();
    // Set by OnResetLayouts. The key goes last, because a save made after the deletion could write
    // below it again.
    if (CQvxApp* qvx = QvxApp(); mResetOnClose && qvx)
        ::RegDeleteTree(HKEY_CURRENT_USER, qvx->mRegistryPath + "\\Workspace");
}
