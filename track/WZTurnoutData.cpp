/*
 * Holds the dimensions, names and type of a turnout and moves them between objects, archives and
 * undo-style state buffers. Serialize reads several file versions and repairs some values on the
 * way, while WriteState and ReadState use one fixed layout with no version in it. CopyFrom, the
 * comparison and both storage forms each spell out the fields, so a new field has to be added to
 * all of them. FrogAngle stands apart and turns a frog value into radians.
 */
#include "track/WZTurnoutData.h"

#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"

#include <cmath>
#include <iterator>

IMPLEMENT_SERIAL(WZTurnoutData, CObject, 1)

namespace {

// Files up to version 105 knew neither Snap nor Offset.
void RenumberOldType(int stored, int& type)
{
    // The index is the old code and the entry the present one, so 1 becomes 2 and 3 becomes 5. A
    // stored value outside the table leaves type as it was.
    static constexpr int kNewCode[] = {0, 2, 4, 5, 6, 7, 8};
    if (stored >= 0 && stored < static_cast<int>(std::size(kNewCode)))
        type = kNewCode[stored];
}

void KeepInRange(double& value, double replacement)
{
    // Written as a negated range test so that NaN is replaced too.
    if (!(value >= 0.0 && value <= 100000.0))
        value = replacement;
}

} // namespace

void WZTurnoutData::CopyFrom(const WZTurnoutData& source)
{
    if (this == &source)
        return;
    frogValue = source.frogValue;
    entryLength = source.entryLength;
    normalLength = source.normalLength;
    routingLength = source.routingLength;
    closureRadius = source.closureRadius;
    entryLength2 = source.entryLength2;
    routingLength2 = source.routingLength2;
    closureRadius2 = source.closureRadius2;
    frogValue2 = source.frogValue2;
    radiusN = source.radiusN;
    radiusR = source.radiusR;
    cost = source.cost;
    type = source.type;
    frogIsNumber = source.frogIsNumber;
    name = source.name;
    partLeft = source.partLeft;
    partRight = source.partRight;
}

bool WZTurnoutData::operator==(const WZTurnoutData& other) const
{
    // Doubles are compared exactly, so the smallest rounding difference counts as a change, and a
    // NaN makes an object unequal even to itself.
    return frogValue == other.frogValue && entryLength == other.entryLength && normalLength == other.normalLength &&
           routingLength == other.routingLength && closureRadius == other.closureRadius &&
           entryLength2 == other.entryLength2 && routingLength2 == other.routingLength2 &&
           closureRadius2 == other.closureRadius2 && frogValue2 == other.frogValue2 && radiusN == other.radiusN &&
           radiusR == other.radiusR && cost == other.cost && type == other.type &&
           frogIsNumber == other.frogIsNumber && name == other.name && partLeft == other.partLeft &&
           partRight == other.partRight;
}

void WZTurnoutData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order here is the file layout and must match the reading branch below item for item.
        ar << name << frogValue << entryLength << normalLength << routingLength << closureRadius;
        ar << radiusN << radiusR << cost << type << frogIsNumber;
        ar << frogValue2 << entryLength2 << routingLength2 << closureRadius2;
        ar << partLeft << partRight;
        return;
    }
    // Branches go by the document's file version, not by the class schema number given above.
    const int version = qvx::FileVersionOf(ar);
    int stored = 0;
    ar >> name >> frogValue >> entryLength >> normalLength >> routingLength >> closureRadius;
    ar >> radiusN >> radiusR >> cost >> stored;
    if (version <= 105)
        RenumberOldType(stored, type);
    else
        type = stored;
    ar >> frogIsNumber;
    // Older files end the record here. Reading on would eat into the next object's data, so the
    // second set of dimensions keeps the values it had.
    if (version < 16)
        return;
    if (version >= 17)
        ar >> frogValue2;
    ar >> entryLength2 >> routingLength2 >> closureRadius2;
    // The checks also cover version 16, which stores the other three values but not frogValue2.
    KeepInRange(frogValue2, 6.0);
    KeepInRange(entryLength2, 0.0920748984);
    KeepInRange(routingLength2, 0.219075);
    KeepInRange(closureRadius2, 1.09219998984);
    if (version >= 23)
        ar >> partLeft >> partRight;
}

bool WZTurnoutData::WriteState(ByteBuffer& buffer) const
{
    // Strings, then twelve doubles, then two integers: ReadState takes them in just this order. A
    // failed push returns at once and may leave part of the state in the buffer.
    if (!buffer.PushString(name) || !buffer.PushString(partLeft) || !buffer.PushString(partRight))
        return false;
    for (double v : {frogValue, entryLength, normalLength, routingLength, closureRadius, entryLength2, routingLength2,
                     closureRadius2, frogValue2, radiusN, radiusR, cost}) {
        if (!buffer.PushDouble(v))
            return false;
    }
    return buffer.PushInt(type) && buffer.PushInt(frogIsNumber);
}

const BYTE* WZTurnoutData::ReadState(const BYTE* pos, const BYTE* end)
{
    // Reading goes into a temporary, so a short or broken buffer leaves this object unchanged.
    // Only the final pos is tested, which relies on a null from one read carrying through the
    // later ones.
    WZTurnoutData read;
    pos = ReadCountedString(pos, end, read.name);
    pos = ReadCountedString(pos, end, read.partLeft);
    pos = ReadCountedString(pos, end, read.partRight);
    for (double* v : {&read.frogValue, &read.entryLength, &read.normalLength, &read.routingLength,
                      &read.closureRadius, &read.entryLength2, &read.routingLength2, &read.closureRadius2,
                      &read.frogValue2, &read.radiusN, &read.radiusR, &read.cost})
        pos = ReadDouble(pos, end, *v);
    pos = ReadInt(pos, end, read.type);
    pos = ReadInt(pos, end, read.frogIsNumber);
    if (pos != nullptr)
        CopyFrom(read);
    return pos;
}

double WZTurnoutData::FrogAngle(double frogValue, int frogIsNumber)
{
    // A frog number N is the length over the spread, halved about the centre line: 6 gives 2
    // atan(1/12), about 0.166 radians or 9.5 degrees. With any other flag the value is taken as
    // degrees.
    if (frogIsNumber == 1)
        return 2.0 * std::atan(1.0 / (2.0 * frogValue));
    return frogValue * 3.141592653589793 / 180.0;
}
