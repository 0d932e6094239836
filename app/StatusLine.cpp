// The status line's upkeep from the plan's periodic work: a kept text ("Loading ...", "Ready") that
// has run out gives the pane back to the current tool's prompt; it stays when the tool has none.

#include "app/QvxApp.h"

#include "app/frame/MainFrame.h"
#include "app/view3d/QvxView3D.h"
#include "document/QvxDoc.h"
#include "objects/tools/WZTool.h"
#include "preferences/CWZPreferences.h"

namespace {

constexpr double kStatusLineIntervalMs = 3000;

}  // namespace

void CQvxApp::UpdateStatusLine(CQvxDoc& active, double now)
{
    if (mMainFrame == nullptr || now < mStatusLineTime || mLibraryLoading)
        return;
    mStatusLineTime = now + kStatusLineIntervalMs;
    if (active.Info().mIn3DMode) {
        AdvanceViewHint(active, now);
        return;
    }
    if (mStatusExpiry <= 0) {
        mLastHintTime = now;
        if (mPreferences)
            mHintInterval = mPreferences->mHintInterval;
    }
    if (mStatusExpiry > 0 && now >= mStatusExpiry)
        mStatusExpiry = 0;
    // A prompt that a bar or a menu wrote itself (the pointer over a button) is left alone.
    const CString pane = mMainFrame->GetStatusText();
    const bool ours = pane == mStatusShownText;
    if (pane.GetLength() >= 2 && !(ours && mStatusExpiry == 0))
        return;
    UpdateToolStatusText(active.Info());
}

void CQvxApp::AdvanceViewHint(CQvxDoc& active, double now)
{
    if (!mLibraryBarRequested || now - mLastHintTime <= mHintInterval * 1000.0)
        return;
    CQvxView3D* view = nullptr;
    for (POSITION pos = active.GetFirstViewPosition(); pos != nullptr && view == nullptr;)
        view = dynamic_cast<CQvxView3D*>(active.GetNextView(pos));
    // A video being recorded keeps its status line.
    if (view == nullptr || view->m_hWnd == nullptr || view->IsRecording())
        return;
    if (mPreferences)
        mHintInterval = mPreferences->mHintInterval;
    view->PostMessage(kMsgNextHint);
    mLastHintTime = now;
}
