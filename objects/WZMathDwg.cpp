// WZMath in exported drawings: a point entity where the body stands.

#include "objects/WZMath.h"

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitRecords.h"
#include "objects/DrawingPalette.h"
#include "objects/WZLayer.h"

#include <algorithm>
#include <iterator>

int WZMath::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    auto* drawing = static_cast<DwgKitDrawing*>(context);
    auto* list = static_cast<DwgKitRecordList*>(record);
    auto* head = static_cast<DwgKitEntityRecord*>(entity);
    auto* data = static_cast<DwgKitEntityData*>(common);
    if (drawing == nullptr || list == nullptr || data == nullptr || head == nullptr)
        return 0;
    DwgKitEntityDefaults(drawing, head, data);
    head->type = kDwgKitPoint;
    // Where the body is placed, as its 3D drawing places it: a cylinder's base, else its centre.
    const WZVector3& at = mBodyKind == kCylinder ? mStart : mBodyCentre;
    data->point.position = DwgKitPoint3{at.x * scale, at.y * scale, at.z * scale};
    head->colour = static_cast<int16_t>(NearestPaletteIndex(mColor, qvx::DrawingPalette()));
    DwgKitNextHandle(drawing, &head->handle);
    DwgKitHandle layer;
    if (mLayer != nullptr)
        std::copy(std::begin(mLayer->mDwgHandle), std::end(mLayer->mDwgHandle), layer.b);
    if (!layer.IsNull())
        head->layer = layer;
    return DwgKitAddEntity(drawing, list, head, data);
}
