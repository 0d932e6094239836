/*
 * Draws the objects of the document's current list into a given device context, leaving out those
 * on layers that LayerShown turns down.
 */
#include "app/planview/PlanSketch.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

namespace {

bool LayerShown(const WZLayer* layer, PlanLayers layers)
{
    // An object without a layer is drawn in both modes.
    if (layer == nullptr)
        return true;
    if (!layer->mVisible)
        return false;
    return layers == PlanLayers::Visible || layer->mInDocumentMap;
}

} // namespace

void DrawPlanSketch(const CDocInfo& doc, const CDrawContext& view, CDC* dc, PlanLayers layers)
{
    // A locked document, like a missing list or context, draws nothing.
    if (dc == nullptr || doc.mCurrentList == nullptr || doc.IsLocked())
        return;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = dynamic_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (object != nullptr && LayerShown(object->GetLayer(), layers))
            object->Draw2D(view, nullptr, dc);
    }
}
