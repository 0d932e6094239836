// Selection by kind of content (trees and sprites, texts, rolling stock), the track length measure and the
// questionable-track display with its clearance check.

#include "commands/DocCommands.h"

#include "animation/ClearanceCheck.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/AnimationInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/TrackWork.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kSelectTrees = 35247;
constexpr int kSelectTexts = 35298;

bool OnVisibleLayer(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer == nullptr || layer->mVisible != 0;
}

// The object itself when it qualifies. Groups answer for themselves only, and never as trees or texts,
// so nothing inside a group is selected.
void CollectQualified(WZObject& object, int id, CObList& list)
{
    if (id == kSelectTrees || id == kSelectTexts) {
        const int kind = id == kSelectTrees ? qvx::kKindSprite : qvx::kKindText;
        if (object.GetKind() == kind)
            list.AddTail(&object);
        return;
    }
    if (auto* animated = dynamic_cast<qvx::IAnimatedContents*>(&object))
        animated->CollectRollingStock(list);
}

} // namespace

void DocCommands::OnSelectByKind(int id)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    CObList found;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mObjects.GetNext(pos));
        if (OnVisibleLayer(*object))
            CollectQualified(*object, id, found);
    }
    info.SelectObjectList(found);
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::OnSelectObjectsWithErrors(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // Only objects still listed: a tagged object may have been deleted or replaced by an edit. The
    // objects whose duplicate numbers were changed count too: the repair's message offers this key.
    const std::vector<const WZObject*>& tagged = mDoc.ObjectsWithErrors();
    CObList found;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mObjects.GetNext(pos));
        if (std::find(tagged.begin(), tagged.end(), object) != tagged.end() ||
            info.mDuplicateNumberObjects.Find(object) != nullptr)
            found.AddTail(object);
    }
    info.SelectObjectList(found);
    info.Services().ShowStatusText(" ", -1);
    mDoc.UpdateAllViews(nullptr);
}

DocCommands::TrackLengths DocCommands::MeasureTrack() const
{
    const CDocInfo& info = mDoc.mDocInfo;
    const CObList& source = info.mSelection.IsEmpty() ? info.mObjects : info.mSelection;
    TrackLengths sums;
    for (POSITION pos = source.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(source.GetNext(pos));
        if (!OnVisibleLayer(*object))
            continue;
        sums.flex += object->GetTrackLength();
        sums.sectional += object->GetPartLength();
    }
    return sums;
}

void DocCommands::OnComputeTrackLength(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.IsEditInProgress() || info.OpenGroupCount() > 0 || info.mLoading)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const TrackLengths sums = MeasureTrack();
    CString text = "Flex track length:\t\t%1\t\n\nMeasured along the outside rail, to properly cut physical track.\n"
                   "It is longer than centerline length on curves.\n\n\nSectional track length:\t%2\t\n\n"
                   "Measured along the track centerline.";
    text.Replace("%1", info.FormatLength(sums.flex));
    text.Replace("%2", info.FormatLength(sums.sectional));
    info.Services().MessageBox(text, MB_OK, 0);
}

void DocCommands::OnQuestionableTrack(int id)
{
    constexpr int kStrict = 35271;
    constexpr int kStatusColours = 5;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    // Pressed again, the style to go back to stays the one from before the first press.
    if (id != kStrict && info.mColorMode != kStatusColours)
        mStyleBeforeQuestionable = info.mColorMode;
    info.mColorMode = kStatusColours;
    info.mColorModeOfMode[info.mIn3DMode ? 1 : 0] = kStatusColours;
    info.mQuestionableStrict = id == kStrict;
    CheckClearancesAgain();
    ViewSettingChanged();
}

void DocCommands::OnResetConverging(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.IsEditInProgress() || info.OpenGroupCount() > 0 || info.mLoading)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(info.mObjects.GetNext(pos))->SetConverging(FALSE);
    CheckClearancesIfShown();
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::CheckClearancesAgain()
{
    CDocInfo& info = mDoc.mDocInfo;
    CObList pieces;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(info.mObjects.GetNext(pos))->CollectIfTrack(pieces);
    // Cancel keeps what was found so far.
    const std::unique_ptr<qvx::IProgress> progress = info.Services().StartProgress("Checking clearances...");
    const qvx::ClearanceResult result = qvx::CheckClearances(pieces, progress.get());
    info.mClearanceConflicts = result.conflicts;
    info.mClearancesChecked = true;
    if (qvx::ITrackWork* work = info.TrackWork())
        work->MarkOpenJoints();
    info.InvalidateDisplayLists();
}

void DocCommands::CheckClearancesIfShown()
{
    constexpr int kQuestionableTrack = 5;
    if (mDoc.mDocInfo.mColorMode == kQuestionableTrack)
        CheckClearancesAgain();
}

// The plan drawn again from the document: status colours checked anew, the extents measured anew.
void DocCommands::OnRefreshDisplay(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    CheckClearancesIfShown();
    info.RecomputeExtents(TRUE);
    ViewSettingChanged();
}
