// The status line's upkeep from the plan's periodic work: a kept text ("Loading ...", "Ready") that
// has run out gives the pane back to the current tool's prompt; it stays when the tool has none.

#include "app/QvxApp.h"

#include "app/frame/MainFrame.h"
#include "document/QvxDoc.h"
#include "objects/tools/WZTool.h"

namespace {

constexpr double kStatusLineIntervalMs = 3000;

}  // namespace

void CQvxApp::UpdateStatusLine(CQvxDoc& active, double now)
{
    if (mMainFrame == nullptr || now < mStatusLineTime || mLibraryLoading)
        return;
    mStatusLineTime = now + kStatusLineIntervalMs;
    if (mStatusExpiry > 0 && now >= mStatusExpiry)
        mStatusExpiry = 0;
    if (active.Info().mIn3DMode)
        return;
    // A prompt that a bar or a menu wrote itself (the pointer over a button) is left alone.
    const CString pane = mMainFrame->GetStatusText();
    const bool ours = pane == mStatusShownText;
    if (pane.GetLength() >= 2 && !(ours && mStatusExpiry == 0))
        return;
    UpdateToolStatusText(active.Info());
}
