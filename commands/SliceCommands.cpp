// Slice into segments of equal length; slicing at the end or the crossing of the object picked next.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZObject.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "preferences/CWZPreferences.h"

#include <vector>

namespace {

constexpr UINT kSegmentsPrompt = 5134;
constexpr int kFewestSegments = 2;
constexpr int kMostSegments = 16383;
constexpr int kSliceAtIntersection = 34207;

bool SlicesIntoSegments(const WZObject& object)
{
    const int kind = object.GetKind();
    return kind == qvx::kKindLine || kind == qvx::kKindCircle || kind == qvx::kKindSpiral || kind == qvx::kKindClothoid;
}

// Cuts the piece where one of the pieces still to make ends; null when it cannot be cut.
WZObject* CutNextSegment(WZObject& rest, int piecesLeft)
{
    WZVector3 at;
    rest.PointAtParameter(at, 1.0 / static_cast<double>(piecesLeft));
    return rest.SplitAt(at);
}

} // namespace

void DocCommands::OnSliceWithTool(int id)
{
    if (mDoc.IsEditInProgress())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    WZTool* tool = mDoc.Tools().CurrentTool();
    WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    if (entry == nullptr)
        return;
    entry->SelectSubItem(entry->GetSubItem(), id == kSliceAtIntersection ? qvx::kVariantSliceAtCrossing
                                                                         : qvx::kVariantSliceAtEnd);
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    tool->SetObject(selected.empty() ? nullptr : selected.front());
}

void DocCommands::OnSliceIntoSegments(int)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty() || !SlicesIntoSegments(*selected.front()))
        return;
    CWZPreferences* prefs = CWZPreferences::Instance();
    int count = prefs != nullptr ? prefs->mSliceSegments : kFewestSegments;
    if (!info.Services().PromptInteger(kSegmentsPrompt, count) || count < kFewestSegments || count > kMostSegments)
        return;
    if (prefs != nullptr)
        prefs->SetSliceSegments(count);
    WZObject* object = selected.front();
    WZObject* rest = object->CreateSame();
    if (rest == nullptr)
        return;
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.RemoveObject(object, TRUE, TRUE);
    info.RecordChange(object, nullptr, TRUE);
    for (int left = count; left > 1; --left) {
        WZObject* next = CutNextSegment(*rest, left);
        // A piece that cannot be cut stays whole: what was cut so far is kept.
        if (next == nullptr)
            break;
        rest->RefreshPlanBounds();
        info.AddObject(rest, TRUE, TRUE);
        info.RecordChange(nullptr, rest, TRUE);
        rest = next;
    }
    rest->RefreshPlanBounds();
    rest->SetSelectionMark(FALSE, FALSE, FALSE);
    info.AddObject(rest, TRUE, TRUE);
    info.RecordChange(nullptr, rest, FALSE);
    info.FixDuplicateObjectNumbers();
    info.SelectObject(rest, TRUE, FALSE, TRUE);
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}
