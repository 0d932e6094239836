/*
 * Brackets the export of one drawing entity: Begin binds the slots and loads defaults, the caller
 * adds geometry, and Finish completes and adds it. Finish uses the pointers unchecked, so call it
 * only after Begin returned true.
 */
#include "objects/DwgEntity.h"

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitRecords.h"
#include "objects/DrawingPalette.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <algorithm>
#include <iterator>

namespace qvx {

bool DwgEntity::Begin(void* context, void* record, void* entity, void* common, int16_t type)
{
    drawing = static_cast<DwgKitDrawing*>(context);
    list = static_cast<DwgKitRecordList*>(record);
    head = static_cast<DwgKitEntityRecord*>(entity);
    data = static_cast<DwgKitEntityData*>(common);
    // The casts above can't verify types, so only null is caught here.
    if (drawing == nullptr || list == nullptr || head == nullptr || data == nullptr)
        return false;
    head->type = type;
    DwgKitEntityDefaults(drawing, head, data);
    return true;
}

int DwgEntity::Finish(const WZObject& object)
{
    head->colour = static_cast<int16_t>(NearestPaletteIndex(object.mColor, DrawingPalette()));
    DwgKitNextHandle(drawing, &head->handle);
    DwgKitHandle layer;
    if (object.mLayer != nullptr)
        std::copy(std::begin(object.mLayer->mDwgHandle), std::end(object.mLayer->mDwgHandle), layer.b);
    // With a null handle, the head keeps the layer it already holds.
    if (!layer.IsNull())
        head->layer = layer;
    return DwgKitAddEntity(drawing, list, head, data);
}

} // namespace qvx
