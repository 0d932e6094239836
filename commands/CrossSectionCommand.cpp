// View > Cross Section: the line the 3D view's cut-away section is taken along; and the 3D origin
// and camera shown as objects in the plan, which the section places.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZObject.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The ends a document has before anyone placed the line.
constexpr double kUnsetSectionStart[3] = {1.0, 1.0, 0.0};
constexpr double kUnsetSectionEnd[3] = {3.0, 1.0, 0.0};
constexpr double kSectionHeight = 0.5;
constexpr int kSectionLineStyle = 2;

// The comparison is exact, so a change to any one coordinate of either end, its height included,
// makes the line count as placed.
bool SectionEndsUnset(const CDocInfo& info)
{
    return std::equal(info.mSectionStart, info.mSectionStart + 3, kUnsetSectionStart) &&
           std::equal(info.mSectionEnd, info.mSectionEnd + 3, kUnsetSectionEnd);
}

// Centred in the plan view, a quarter of its width long.
void CentreSectionEnds(CDocInfo& info)
{
    const double x = (info.mVisibleMin.x + info.mVisibleMax.x) / 2.0;
    const double y = (info.mVisibleMin.y + info.mVisibleMax.y) / 2.0;
    // An eighth of the width on each side: a view from x = 0 to 80 gives a half of 10 and ends at
    // x = 30 and 50.
    const double half = (info.mVisibleMax.x - info.mVisibleMin.x) / 8.0;
    const double start[3] = {x - half, y, kSectionHeight};
    const double end[3] = {x + half, y, kSectionHeight};
    std::copy(start, start + 3, info.mSectionStart);
    std::copy(end, end + 3, info.mSectionEnd);
}

// Works in two passes, collecting first and removing afterwards, so that no object leaves the list
// while a position in it is still being followed.
void RemoveSectionLines(CDocInfo& info)
{
    std::vector<WZObject*> lines;
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mCurrentList->GetNext(pos));
        if (object->IsSectionLine())
            lines.push_back(object);
    }
    for (WZObject* line : lines) {
        // Selection and hover must let go of the line first, because it is deleted at the end of
        // this pass and they would be left pointing at freed memory.
        info.DeselectObject(line, FALSE);
        info.ClearHoverIfSame(line);
        std::unique_ptr<WZObject> removed(info.RemoveObject(line, TRUE, TRUE));
    }
}

} // namespace

void DocCommands::OnCrossSection(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (info.mIn3DMode || mDoc.IsEditInProgress())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    if (info.mCrossSectionMode) {
        RemoveSectionLines(info);
        info.mCrossSectionMode = false;
        ViewSettingChanged();
        return;
    }
    // Ends that differ from the defaults are used as they stand. Without a positive visible width
    // there is nothing to centre in, so the line then runs from (1, 1, 0) to (3, 1, 0).
    if (SectionEndsUnset(info) && info.mVisibleMax.x > info.mVisibleMin.x) {
        CentreSectionEnds(info);
        if (!mCrossSectionHintShown) {
            // Set before the message, which therefore appears at most once for each DocCommands
            // object.
            mCrossSectionHintShown = true;
            info.Services().MessageBox("Position the Cross Section Line as you would any line.\nSwitch to 3D (Alt+R) "
                                       "to see the Cross Section View.",
                                       MB_OK, 0);
        }
    }
    auto line = std::make_unique<WZLine>(
        WZVector3(info.mSectionStart[0], info.mSectionStart[1], info.mSectionStart[2]),
        WZVector3(info.mSectionEnd[0], info.mSectionEnd[1], info.mSectionEnd[2]), &info);
    line->SetFlagBit6(TRUE);
    line->SetStyleIndex(kSectionLineStyle);
    line->SetLayer(info.mCurrentLayer, FALSE);
    line->RefreshPlanBounds();
    info.AssignObjectNumber(line.get(), TRUE, nullptr);
    // The line needs its number before this call, since release() gives up ownership and leaves
    // the local pointer null.
    info.AddObject(line.release(), TRUE, TRUE);
    info.mCrossSectionMode = true;
    info.ShowCrossSection();
    ViewSettingChanged();
}

void DocCommands::OnShowOriginAndCamera(int)
{
    const DocState s = State();
    if (s.editing || s.groupLevel || s.loading || s.closing)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The argument is the wanted state, the opposite of what the snapshot reports, so the same
    // command shows and hides them.
    mDoc.mDocInfo.MakeOriginAndCamera(!s.OriginShown());
    ViewSettingChanged();
}
