#include "document/QvxDoc.h"

#include "foundation/PlanProjection.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <vector>

namespace {

bool CanMove(const CDocInfo& doc, const WZObject* object)
{
    const WZLayer* layer = object->GetLayer();
    return doc.mCurrentList->Find(const_cast<WZObject*>(object)) != nullptr && (layer == nullptr || layer->mFrozen == 0);
}

// Each movable selected object gives way to a moved copy; the copies are selected; one undo step.
template <class Move>
void MoveSelectedCopies(CDocInfo& doc, Move move)
{
    std::vector<WZObject*> sources;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mSelection.GetNext(pos));
        if (CanMove(doc, object))
            sources.push_back(object);
    }
    if (sources.empty())
        return;
    CObList copies;
    CObList originals;
    for (WZObject* object : sources) {
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        move(*copy);
        copy->RefreshPlanBounds();
        copy->SetSelectionMark(FALSE, FALSE, FALSE);
        originals.AddTail(object);
        copies.AddTail(copy);
        doc.RecordChange(object, copy, TRUE);
    }
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    doc.ReplaceObjectList(copies, originals, TRUE);
    if (!copies.IsEmpty())
        doc.RecordChange(nullptr, nullptr, FALSE);
    doc.SelectObjectList(copies);
    doc.UpdateLinkedTexts();
}

} // namespace

void CQvxDoc::MoveSelectionBy(double dx, double dy)
{
    if (HasEditedObject() || mDocInfo.IsLocked())
        return;
    CInScopeLock lock(&DocumentMutex());
    MoveSelectedCopies(mDocInfo, [dx, dy](WZObject& copy) { copy.Translate2D(dx, dy); });
    UpdateAllViews(nullptr);
}

void CQvxDoc::NudgeSelection(CPoint logicalOffset)
{
    if (HasEditedObject() || mDocInfo.IsLocked())
        return;
    WZVector3 step;
    DeviceToModel(PlanPair{logicalOffset.x, logicalOffset.y}, mDocInfo.mZoom, 0.0, mDocInfo.mViewDirection, step);
    CInScopeLock lock(&DocumentMutex());
    MoveSelectedCopies(mDocInfo, [&step](WZObject& copy) { copy.Translate(step); });
    UpdateAllViews(nullptr);
}
