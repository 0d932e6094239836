// Switching a document between its plan view and its 3D view.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "foundation/ZelThread.h"
#include "objects/ProgramServices.h"
#include "objects/tools/WZToolSet.h"

namespace {

constexpr int kQuestionableTrack = 5;
constexpr int kRailColour = 4;

// The process-wide switching mark, raised for the length of one switch.
class SwitchingScope {
public:
    SwitchingScope() { Set3DSwitching(true); }
    ~SwitchingScope() { Set3DSwitching(false); }
    SwitchingScope(const SwitchingScope&) = delete;
    SwitchingScope& operator=(const SwitchingScope&) = delete;
};

} // namespace

void DocCommands::OnToggle3DView(int)
{
    Toggle3DView();
}

bool DocCommands::Toggle3DView()
{
    CDocInfo& info = mDoc.mDocInfo;
    const DocState state = State();
    if (state.editing || state.groupLevel || state.loading)
        return false;
    if (!info.mIn3DMode && !mHost->Can3DView(mDoc))
        return false;
    CInScopeLock lock(&mDoc.DocumentMutex());
    SwitchingScope switching;
    mDoc.ClearHighlight();
    if (info.mIn3DMode)
        Leave3D();
    else
        Enter3D();
    mHost->RestartFrameTimer();
    return true;
}

void DocCommands::Enter3D()
{
    CDocInfo& info = mDoc.mDocInfo;
    const int style = info.mColorMode;
    // Questionable track has no 3D colours of its own.
    if (style == kQuestionableTrack)
        info.mColorMode = kRailColour;
    mHost->Leave2DBars(mDoc);
    info.RecomputeExtents(TRUE);
    info.mZoomBefore3D = info.mZoom;
    info.mIn3DMode = true;
    if (mHost->ShowView(mDoc, true))
        return;
    // No 3D view could be made: the plan stays as it was.
    info.mIn3DMode = false;
    info.mColorMode = style;
    mHost->Restore2DBars(mDoc);
}

void DocCommands::Leave3D()
{
    CDocInfo& info = mDoc.mDocInfo;
    info.mIn3DMode = false;
    info.SetZoom(info.mZoomBefore3D);
    // The plan view made anew keeps the window's place and the tool it had.
    info.mViewSwitching = true;
    if (!mHost->ShowView(mDoc, false))
        info.mViewSwitching = false;
    mHost->Restore2DBars(mDoc);
    mDoc.SelectToolFamily(qvx::kToolSelect, false);
    info.RecomputeExtents(TRUE);
    info.Services().CallScript(mDoc, "on2D");
}
