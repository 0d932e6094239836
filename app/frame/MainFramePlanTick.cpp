// The frame timer's work outside the 3D view: the program's time step and the plan tick; and the
// frame's side of reverting a document (the Tool Kit put away, the command run again later).

#include "app/frame/MainFrame.h"

#include <cmath>

#include "app/QvxApp.h"
#include "app/planview/QvxView.h"
#include "app/planview/ViewAnimationHost.h"
#include "document/DocBars.h"
#include "document/Housekeeping.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "preferences/CWZPreferences.h"
#include "uikit/toolbars/SECToolBar.h"

// Does the plan's share of the frame timer and moves the Tool Kit in and out of sight. The clock
// step stores the milliseconds since the previous tick, and the plan tick then steps animations
// and the script timer. Both ways of showing the kit ask ToolKitMayShow first and end in
// RevealToolKit, which relies on that check for an existing bar window. Showing and hiding both
// record the bar's state through SetActiveBarVisible.
void CMainFrame::AdvancePlanClock()
{
    const double now = CQvxApp::Now();
    // The first tick has no period yet; later ones measure from the previous tick.
    qvx::LastTimeStepMs() = mLastTickTime > 0 ? std::abs(now - mLastTickTime) : 0.0;
    // Stored only after the step is worked out; stored earlier, each difference would be 0. A
    // previous 1000 and a present 1040 give a step of 40.
    mLastTickTime = now;
}

void CMainFrame::OnPlanTick()
{
    CQvxApp* app = QvxApp();
    CQvxDoc* doc = app ? app->GetActiveDocument() : nullptr;
    // The order matters: a document implies an application object, so the later tests can use both
    // pointers.
    if (!doc || !ActivePlanView() || app->mShuttingDown || IsShuttingDown() || Is3DSwitching() ||
        IsProgramExiting() || doc->Info().mIn3DMode || doc->IsTransferBusy())
        return;
    // An active view of another class skips the animations, but the script timer below still
    // ticks.
    if (auto* view = dynamic_cast<CQvxView*>(ActivePlanView()); view && doc->Info().HasPlanAnimations())
        qvx::RunViewAnimations(*view, doc->Info(), qvx::AnimationRound::Step, app->mLastIdleTime);
    doc->Info().ScriptTimerTick();
}

LRESULT CMainFrame::OnPlanTickMessage(WPARAM, LPARAM)
{
    OnPlanTick();
    return 0;
}

LRESULT CMainFrame::OnRevertToSaved(WPARAM, LPARAM)
{
    if (CQvxApp* app = QvxApp())
        app->OnFileRevert();
    return 0;
}

// More than a question: floating line style and spiral length popups are put away here, even when
// the answer turns out to be false because of 3D.
bool CMainFrame::ToolKitMayShow()
{
    if (!mToolKit || !mToolKit->m_hWnd)
        return false;
    for (SECToolBar* popup : {mLineStylePopup.get(), mSpiralLengthPopup.get()})
        if (popup && popup->m_hWnd && popup->IsFloating())
            ShowControlBar(popup, FALSE, FALSE);
    CQvxApp* app = QvxApp();
    const CDocInfo* doc = app != nullptr ? app->GetActiveDocInfo() : nullptr;
    // Having no active document does not prevent showing; only a 3D document or a switch in
    // progress does.
    return !Is3DSwitching() && !(doc && doc->mIn3DMode);
}

void CMainFrame::RevealToolKit()
{
    CQvxApp* app = QvxApp();
    if (app)
        SetActiveBarVisible(app->Services(), mToolKit.get(), 1);
    ShowControlBar(mToolKit.get(), TRUE, FALSE);
    mToolKitShown = true;
    RecalcLayout();
    RepaintToolKit();
}

void CMainFrame::ShowToolKit()
{
    if (IsShuttingDown() || !ToolKitMayShow())
        return;
    RevealToolKit();
    // The tool's prompt comes back at the next status upkeep.
    if (CQvxApp* app = QvxApp()) {
        app->mStatusRepeatTime = 0;
        app->mStatusLineTime = 0;
    }
}

// Takes x and y from the window's top left corner, borders included, and moves the kit there only
// if it floats; a docked kit is just revealed.
void CMainFrame::ShowToolKitAt(int x, int y, CWnd* window)
{
    if (window == nullptr || !ToolKitMayShow())
        return;
    if (IsToolKitFloating()) {
        constexpr int kHiddenWidth = 80;
        CRect kit;
        mToolKit->GetWindowRect(&kit);
        CRect area;
        window->GetWindowRect(&area);
        int left = x + area.left + 4;
        const int width = IsToolKitVisible() ? kit.Width() : kHiddenWidth;
        // Flips the kit to the left of the point when it would cross the window's right edge. For
        // a window from 100 to 500, x 350 and a hidden kit: left is 454, 454 + 80 passes 500, so
        // left becomes 374.
        if (left + width > area.right)
            left -= width;
        // Puts about seven eighths of the kit above the point: a height of 200 gives a top 175
        // above it.
        const int top = y + area.top - 7 * (kit.Height() / 8);
        AfxGetApp()->WriteProfileInt("Preferences", "ToolkitFloatingX", left);
        AfxGetApp()->WriteProfileInt("Preferences", "ToolkitFloatingY", top);
        FloatControlBar(mToolKit.get(), left, top, CBRS_ALIGN_TOP);
    }
    RevealToolKit();
}

LRESULT CMainFrame::OnShowToolKit(WPARAM, LPARAM)
{
    ShowToolKit();
    return 0;
}

// The popups go away in any case. Without force the kit itself goes only if it floats and the
// preference to remove a floating kit is set; with force neither is asked.
void CMainFrame::HideToolKit(bool force)
{
    for (SECToolBar* popup : {mLineStylePopup.get(), mSpiralLengthPopup.get()}) {
        if (popup && popup->m_hWnd && popup->IsFloating())
            ShowControlBar(popup, FALSE, FALSE);
    }
    if (!mToolKit || !mToolKit->m_hWnd)
        return;
    CQvxApp* app = QvxApp();
    const CWZPreferences* prefs = app ? app->Preferences() : nullptr;
    if (!force && (!prefs || !prefs->mRemoveFloatingToolkit || !IsToolKitFloating()))
        return;
    // Recorded for the document's mode, so switching modes brings it back as the user left it.
    if (app)
        SetActiveBarVisible(app->Services(), mToolKit.get(), 0);
    if (IsToolKitVisible())
        ShowControlBar(mToolKit.get(), FALSE, FALSE);
    mToolKitShown = false;
    if (!Is3DSwitching())
        RecalcLayout();
}
