/*
 * Gives one light's settings their defaults and moves them through an archive. A single field
 * table drives the constructor, Store and Load, so a setting is described in one place for all
 * three. Four of the settings have two file forms, floats or packed integers, and the version
 * picks the form through two hooks that sit in the table as one custom entry.
 */
#include "render3d/WZLightData.h"

#include "platform/core/CArchive.h"

#include <algorithm>
#include <cmath>

namespace {

// The old settings form: the nearest integer, halves away from zero, within 16 bits.
short ToShort(float value)
{
    // NaN and infinity have no nearest integer, so they become 0.
    if (!std::isfinite(value))
        return 0;
    // Clamped before the cast, so 40000 is stored as 32767 and does not wrap to a negative number.
    return static_cast<short>(std::clamp(std::lround(value), -32768L, 32767L));
}

BYTE ToByte(float value)
{
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0.0f))
        return 0;
    // The fraction is cut, not rounded: 7.9 gives 7, and 300 gives 255.
    return static_cast<BYTE>(std::min(value, 255.0f));
}

// Exports to version 119 and files from 36 to 135 hold the settings as integers.
void PutIntegerSettings(CArchive& ar, const WZLightData& light, int exportVersion)
{
    if (exportVersion == 119)
        light.StoreSettingsAsIntegers(ar);
}

void GetIntegerSettings(CArchive& ar, WZLightData& light, int version)
{
    // The upper bound meets Since(136) on the float entries: a version 135 file brings integers
    // here, a version 136 file brings floats there.
    if (version >= 36 && version < 136)
        light.LoadSettingsAsIntegers(ar);
}

} // namespace

// The order of the entries is part of the file form. The reserved vector has to keep its place
// after the direction, or whatever follows it would be read from the wrong bytes.
const qvx::fields::Table<WZLightData>& WZLightData::Fields()
{
    using R = WZLightData;
    using qvx::fields::Reserved;
    // Files before version 36 end after the position and keep the defaults of the rest.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, name),
        QVX_FIELD(R, ambient).Default(0x8C8C8C),
        QVX_FIELD(R, diffuse).Default(0xB4B4B4),
        QVX_FIELD(R, specular).Default(0x606060),
        QVX_FIELD(R, name).Again(),
        QVX_FIELD(R, position),
        QVX_FIELD(R, direction).Default(WZVector3(0.0, 0.0, -1.0)).Since(36),
        Reserved<R, WZVector3>("unused").Since(36),
        QVX_FIELD(R, dimmer).Default(static_cast<double>(3.529411792755127f)).Since(136).ExportFrom(120),
        QVX_FIELD(R, linearLoss).Since(136).ExportFrom(120),
        QVX_FIELD(R, inverseSquare).Since(136).ExportFrom(120),
        QVX_FIELD(R, focus).Since(136).ExportFrom(120),
        qvx::fields::Custom<R>("settings as integers", PutIntegerSettings, GetIntegerSettings),
        QVX_FIELD(R, on).Default(1).Since(36),
        QVX_FIELD(R, spotAngle).Default(90).NoFile(),
    };
    return table;
}

WZLightData::WZLightData()
{
    qvx::fields::SetDefaults(Fields(), *this);
}

void WZLightData::Store(CArchive& ar, int exportVersion) const
{
    qvx::fields::Store(Fields(), ar, *this, exportVersion);
}

void WZLightData::StoreSettingsAsIntegers(CArchive& ar) const
{
    // Whole numbers only survive this form: the default dimmer of about 3.53 is written as 4 and
    // comes back as 4.0.
    ar << ToShort(dimmer) << ToShort(linearLoss) << ToShort(inverseSquare);
    ar << ToByte(focus) << static_cast<BYTE>(0);
}

void WZLightData::LoadSettingsAsIntegers(CArchive& ar)
{
    // The fields are floats, so the values pass through locals of the stored widths; reading
    // straight into the fields would take the wrong number of bytes.
    short dimmerValue = 0, linear = 0, square = 0;
    BYTE focusValue = 0, spare = 0;
    ar >> dimmerValue >> linear >> square >> focusValue >> spare;
    dimmer = dimmerValue;
    linearLoss = linear;
    inverseSquare = square;
    focus = focusValue;
}

void WZLightData::Load(CArchive& ar, int fileVersion)
{
    qvx::fields::Load(Fields(), ar, *this, fileVersion);
    const WZVector3& d = direction;
    // A direction shorter than 1e-8 gives no usable heading, so it is made to point along negative
    // z. Files before version 36 hold no direction and are left alone.
    if (fileVersion >= 36 && d.x * d.x + d.y * d.y + d.z * d.z < 1e-16)
        direction.z = -1.0;
}
