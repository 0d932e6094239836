// WZMath in exported drawings: a point entity where the body stands.

#include "objects/WZMath.h"

#include "dwgkit/core/DwgKitRecords.h"
#include "objects/DwgEntity.h"

int WZMath::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    qvx::DwgEntity e;
    if (!e.Begin(context, record, entity, common, kDwgKitPoint))
        return 0;
    // Where the body is placed, as its 3D drawing places it: a cylinder's base, else its centre.
    const WZVector3& at = mBodyKind == kCylinder ? mStart : mBodyCentre;
    e.data->point.position = DwgKitPoint3{at.x * scale, at.y * scale, at.z * scale};
    return e.Finish(*this);
}
