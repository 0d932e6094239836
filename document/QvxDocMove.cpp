/*
 * Moves the selected objects by swapping them for translated copies. Both methods filter the
 * selection and call ReplaceByCopies under the document mutex; the nudge first turns its view
 * offset into a model step.
 */
#include "document/QvxDoc.h"

#include "foundation/PlanProjection.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <vector>

namespace {

bool CanMove(const CDocInfo& doc, const WZObject* object)
{
    const WZLayer* layer = object->GetLayer();
    // An object without a layer can move; one missing from the current list or on a frozen layer
    // is left out.
    return doc.mCurrentList->Find(const_cast<WZObject*>(object)) != nullptr &&
        (layer == nullptr || layer->mFrozen == 0);
}

std::vector<WZObject*> MovableSelection(const CQvxDoc& doc)
{
    std::vector<WZObject*> movable;
    for (WZObject* object : doc.SelectedObjects()) {
        if (CanMove(doc.mDocInfo, object))
            movable.push_back(object);
    }
    return movable;
}

} // namespace

void CQvxDoc::MoveSelectionBy(double dx, double dy)
{
    if (HasEditedObject() || mDocInfo.IsLocked())
        return;
    CInScopeLock lock(&DocumentMutex());
    ReplaceByCopies(MovableSelection(*this), [dx, dy](const WZObject&, WZObject& copy) {
        copy.Translate2D(dx, dy);
        return true;
    });
}

void CQvxDoc::NudgeSelection(CPoint logicalOffset)
{
    if (HasEditedObject() || mDocInfo.IsLocked())
        return;
    WZVector3 step;
    // The view direction decides which model axes the offset falls on, so the copies take a full
    // 3D step.
    DeviceToModel(PlanPair{logicalOffset.x, logicalOffset.y}, mDocInfo.mZoom, 0.0, mDocInfo.mViewDirection, step);
    CInScopeLock lock(&DocumentMutex());
    ReplaceByCopies(MovableSelection(*this), [&step](const WZObject&, WZObject& copy) {
        copy.Translate(step);
        return true;
    });
}
