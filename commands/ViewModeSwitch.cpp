// Switching a document between its plan view and its 3D view.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "foundation/ZelThread.h"
#include "objects/ProgramServices.h"
#include "objects/WZObject.h"
#include "objects/tools/WZToolSet.h"

#include <algorithm>
#include <cmath>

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
    SectionLineFromCut();
    // The plan view made anew keeps the window's place and the tool it had.
    info.mViewSwitching = true;
    if (!mHost->ShowView(mDoc, false))
        info.mViewSwitching = false;
    mHost->Restore2DBars(mDoc);
    mDoc.SelectToolFamily(qvx::kToolSelect, false);
    info.RecomputeExtents(TRUE);
    info.Services().CallScript(mDoc, "on2D");
}

void DocCommands::SectionLineFromCut()
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!info.mCrossSectionMode)
        return;
    const WZVector3 eye = info.mCameraEye + info.mOrigin3D;
    const WZVector3 centre = info.mCameraTarget + info.mOrigin3D;
    const WZVector3 start(info.mSectionStart[0], info.mSectionStart[1], info.mSectionStart[2]);
    const WZVector3 end(info.mSectionEnd[0], info.mSectionEnd[1], info.mSectionEnd[2]);
    const double half = 0.5 * std::sqrt(WZVector3::PlanDistanceSq(start, end));
    const double distance = std::hypot(centre.x - eye.x, centre.y - eye.y);
    if (!(distance > 0.0) || !std::isfinite(distance) || !std::isfinite(half) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y))
        return;
    // Across the view, running the way the line ran before.
    WZVector3 across((eye.y - centre.y) / distance, (centre.x - eye.x) / distance, 0.0);
    if (across.x * (end.x - start.x) + across.y * (end.y - start.y) < 0.0)
        across = across * -1.0;
    const WZVector3 newStart(centre.x - across.x * half, centre.y - across.y * half, start.z);
    const WZVector3 newEnd(centre.x + across.x * half, centre.y + across.y * half, end.z);
    const double ends[2][3] = {{newStart.x, newStart.y, newStart.z}, {newEnd.x, newEnd.y, newEnd.z}};
    std::copy(ends[0], ends[0] + 3, info.mSectionStart);
    std::copy(ends[1], ends[1] + 3, info.mSectionEnd);
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mCurrentList->GetNext(pos));
        if (!object->IsSectionLine())
            continue;
        object->SetStartPoint(newStart);
        object->SetEndPoint(newEnd);
        object->RefreshPlanBounds();
    }
}
