#include "render3d/WZSnapshot.h"

#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(WZSnapshot, CObject, 1)

namespace {

void Put(CArchive& ar, const WZVector3& v)
{
    ar << v.x << v.y << v.z;
}

void Get(CArchive& ar, WZVector3& v)
{
    ar >> v.x >> v.y >> v.z;
}

// The old settings form: the nearest integer, halves away from zero, within 16 bits.
short ToShort(float value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<short>(std::clamp(std::lround(value), -32768L, 32767L));
}

BYTE ToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<BYTE>(std::min(value, 255.0f));
}

} // namespace

void WZSnapshot::ShiftY(double dy)
{
    mOriginPoint.y += dy;
    mCameraPoint.y += dy;
    for (WZLightData& light : mLights)
        light.position.y += dy;
}

void WZSnapshot::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const bool asIntegers = qvx::ExportVersionOf(ar) == qvx::kExportVersion119;
        const short count = static_cast<short>(std::clamp<int>(mLightCount, 0, kMaxLights));
        ar << mName;
        Put(ar, mOriginPoint);
        Put(ar, mCameraPoint);
        ar << count;
        for (int i = 0; i < count; ++i)
            WriteLight(ar, mLights[i], asIntegers);
        ar << mFieldOfView;
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    short count = 0;
    ar >> mName;
    Get(ar, mOriginPoint);
    Get(ar, mCameraPoint);
    ar >> count;
    // Lights beyond the eighth are read into the eighth record.
    for (int i = 0; i < count; ++i)
        ReadLight(ar, mLights[std::min(i, kMaxLights - 1)], version);
    mLightCount = static_cast<short>(std::clamp<int>(count, 0, kMaxLights));
    if (version >= 77)
        ar >> mFieldOfView;
}

void WZSnapshot::WriteLight(CArchive& ar, const WZLightData& light, bool asIntegers) const
{
    ar << light.name << static_cast<DWORD>(light.ambient) << static_cast<DWORD>(light.diffuse)
       << static_cast<DWORD>(light.specular) << light.name;
    Put(ar, light.position);
    Put(ar, light.direction);
    ar << 0.0 << 0.0 << 0.0;
    if (asIntegers) {
        ar << ToShort(light.dimmer) << ToShort(light.linearLoss) << ToShort(light.inverseSquare);
        ar << ToByte(light.focus) << static_cast<BYTE>(0);
    } else {
        ar << light.dimmer << light.linearLoss << light.inverseSquare << light.focus;
    }
    ar << light.on;
}

void WZSnapshot::ReadLight(CArchive& ar, WZLightData& light, int version)
{
    CString again;
    DWORD ambient = 0, diffuse = 0, specular = 0;
    ar >> light.name >> ambient >> diffuse >> specular >> again;
    light.ambient = ambient;
    light.diffuse = diffuse;
    light.specular = specular;
    Get(ar, light.position);
    // Older records keep the default direction, settings and on flag.
    if (version < 36)
        return;
    WZVector3 unused;
    Get(ar, light.direction);
    Get(ar, unused);
    const WZVector3& d = light.direction;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-16)
        light.direction.z = -1.0;
    if (version >= 136) {
        ar >> light.dimmer >> light.linearLoss >> light.inverseSquare >> light.focus;
    } else {
        short dimmer = 0, linear = 0, square = 0;
        BYTE focus = 0, spare = 0;
        ar >> dimmer >> linear >> square >> focus >> spare;
        light.dimmer = dimmer;
        light.linearLoss = linear;
        light.inverseSquare = square;
        light.focus = focus;
    }
    ar >> light.on;
}
