/*
 * Keeps a named 3D view with its lights and passes it between callers and the archive. TakeView
 * and AddLight fill the record, GetView hands the camera back, and Serialize runs one field table
 * for both directions. The lights sit in a fixed array of which the first mLightCount entries are
 * in use.
 */
#include "render3d/WZSnapshot.h"

#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "objects/WZObject.h"
#include "platform/core/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(WZSnapshot, CObject, 1)

namespace {

void PutLights(CArchive& ar, const WZSnapshot& s, int exportVersion)
{
    // The count written must equal the number of records that follow, so both use the clamped
    // value.
    const short count = static_cast<short>(std::clamp<int>(s.mLightCount, 0, WZSnapshot::kMaxLights));
    ar << count;
    for (int i = 0; i < count; ++i)
        s.mLights[i].Store(ar, exportVersion);
}

void GetLights(CArchive& ar, WZSnapshot& s, int version)
{
    // With a count of 10, all ten records are read to keep the archive in step; the eighth slot
    // ends up with the tenth light and the count becomes 8. A negative count reads none and
    // becomes 0.
    short count = 0;
    ar >> count;
    // Lights beyond the eighth are read into the eighth record.
    for (int i = 0; i < count; ++i)
        s.mLights[std::min(i, WZSnapshot::kMaxLights - 1)].Load(ar, version);
    s.mLightCount = static_cast<short>(std::clamp<int>(count, 0, WZSnapshot::kMaxLights));
}

} // namespace

const qvx::fields::Table<WZSnapshot>& WZSnapshot::Fields()
{
    using R = WZSnapshot;
    // The lights go through a custom entry because their number is part of the data. Files before
    // version 77 have no field of view and keep 40 degrees.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mName),
        QVX_FIELD(R, mOriginPoint),
        QVX_FIELD(R, mCameraPoint),
        qvx::fields::Custom<R>("lights", PutLights, GetLights),
        QVX_FIELD(R, mFieldOfView).Default(40.0).Since(77),
    };
    return table;
}

WZSnapshot::WZSnapshot()
{
    qvx::fields::SetDefaults(Fields(), *this);
}

WZSnapshot::WZSnapshot(IDocumentModel* doc) : WZSnapshot()
{
    // The document is not in the field table, so it is neither stored nor changed by a load.
    mDocument = doc;
}

void WZSnapshot::TakeView(const CString& name, double fieldOfView, const WZVector3& target, const WZVector3& eye)
{
    mName = name;
    mFieldOfView = fieldOfView;
    mOriginPoint = target;
    mCameraPoint = eye;
}

void WZSnapshot::GetView(double& fieldOfView, WZVector3& target, WZVector3& eye) const
{
    fieldOfView = mFieldOfView;
    target = mOriginPoint;
    eye = mCameraPoint;
}

// The light object stands where its start point is and shines towards its end point.
bool WZSnapshot::AddLight(const WZObject& light, const CString& name)
{
    // A full snapshot refuses the light and stays unchanged.
    if (mLightCount < 0 || mLightCount >= kMaxLights)
        return false;
    WZLightData& data = mLights[mLightCount++];
    // A light object carries the whole record; any other point gives its place and heading only.
    if (const auto* record = dynamic_cast<const WZLightData*>(&light))
        data = *record;
    else
        data.direction = light.GetEndPoint() - light.GetStartPoint();
    // Set after the copy above, which would otherwise overwrite both the place and the name.
    data.position = light.GetStartPoint();
    data.name = name;
    return true;
}

void WZSnapshot::ShiftY(double dy)
{
    mOriginPoint.y += dy;
    mCameraPoint.y += dy;
    // Goes through all eight records, used or not; directions stay, since a shift does not turn
    // anything.
    for (WZLightData& light : mLights)
        light.position.y += dy;
}

void WZSnapshot::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
}
