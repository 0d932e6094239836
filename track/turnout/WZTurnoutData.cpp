/*
 * Keeps the design values of a turnout and derives most of their handling from one field table.
 * Construction, copying, comparison, the file form and the state form all go through that table,
 * so a member takes part in them by having an entry there. Loading adds a step of its own,
 * translating the type codes of older files once the table has filled the record. Frog angles and
 * length scaling work on the members directly and need frogIsNumber and type to be set first.
 */
#include "track/turnout/WZTurnoutData.h"

#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"

#include <cmath>
#include <iterator>

IMPLEMENT_SERIAL(WZTurnoutData, CObject, 1)

namespace {

using qvx::FileVersionOf;

// Files up to version 105 knew neither Snap nor Offset; an unknown code leaves the type as it was.
int RenumberOldType(int stored, int before)
{
    // The index is the stored code: 1 becomes 2 (Curved) and 3 becomes 5 (ThreeWay), while 7 lies
    // past the end and yields before.
    static constexpr int kNewCode[] = {0, 2, 4, 5, 6, 7, 8};
    return stored >= 0 && stored < static_cast<int>(std::size(kNewCode)) ? kNewCode[stored] : before;
}

} // namespace

// State numbers are independent of the listing order and run from 0 to 16 without gap or repeat,
// so a new field needs a number of its own.
const qvx::fields::Table<WZTurnoutData>& WZTurnoutData::Fields()
{
    using R = WZTurnoutData;
    // The second route's values came with version 16 (its frog with 17), the part numbers with 23.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, name).State(0),
        QVX_FIELD(R, frogValue).Default(6.0).State(3),
        QVX_FIELD(R, entryLength).Default(0.0920748984).State(4),
        QVX_FIELD(R, normalLength).Default(0.219075).State(5),
        QVX_FIELD(R, routingLength).Default(0.219075).State(6),
        QVX_FIELD(R, closureRadius).Default(1.09219998984).State(7),
        QVX_FIELD(R, radiusN).Default(0.9144).State(12),
        QVX_FIELD(R, radiusR).Default(0.8382).State(13),
        QVX_FIELD(R, cost).State(14),
        QVX_FIELD(R, type).Default(Straight).State(15),
        QVX_FIELD(R, frogIsNumber).Default(1).State(16),
        QVX_FIELD(R, frogValue2).Default(6.0).Range(0.0, 100000.0).Since(17).State(11),
        QVX_FIELD(R, entryLength2).Default(0.0920748984).Range(0.0, 100000.0).Since(16).State(8),
        QVX_FIELD(R, routingLength2).Default(0.219075).Range(0.0, 100000.0).Since(16).State(9),
        QVX_FIELD(R, closureRadius2).Default(1.09219998984).Range(0.0, 100000.0).Since(16).State(10),
        QVX_FIELD(R, partLeft).Since(23).State(1),
        QVX_FIELD(R, partRight).Since(23).State(2),
    };
    return table;
}

WZTurnoutData::WZTurnoutData()
{
    qvx::fields::SetDefaults(Fields(), *this);
}

void WZTurnoutData::CopyFrom(const WZTurnoutData& source)
{
    // The copy constructor relies on this alone: a numeric member missing from the table would
    // stay uninitialised in the copy.
    qvx::fields::Copy(Fields(), *this, source);
}

bool WZTurnoutData::operator==(const WZTurnoutData& other) const
{
    return qvx::fields::Equal(Fields(), *this, other);
}

void WZTurnoutData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, 0);
        return;
    }
    const int version = FileVersionOf(ar);
    // Taken before Load overwrites type, as the fallback for a code the renumbering does not know.
    const int before = type;
    qvx::fields::Load(Fields(), ar, *this, version);
    if (version <= 105)
        type = RenumberOldType(type, before);
}

bool WZTurnoutData::WriteState(ByteBuffer& buffer) const
{
    return qvx::fields::WriteState(Fields(), buffer, *this);
}

const BYTE* WZTurnoutData::ReadState(const BYTE* pos, const BYTE* end)
{
    return qvx::fields::ReadState(Fields(), pos, end, *this);
}

double WZTurnoutData::FrogAngle(double frogValue, int frogIsNumber)
{
    if (frogIsNumber == 1)
        return 2.0 * std::atan(1.0 / (2.0 * frogValue));
    return frogValue * 3.141592653589793 / 180.0;
}

void WZTurnoutData::ComputeFrogAngles(double& first, double& second) const
{
    constexpr double kFloor = 0.001;
    if (frogIsNumber != 0) {
        // atan2 needs no division, so a frog value of 0 gives pi; a value of 6 gives about 0.166
        // rad.
        first = 2.0 * std::atan2(1.0, 2.0 * frogValue);
        second = 2.0 * std::atan2(1.0, 2.0 * frogValue2);
    } else {
        first = frogValue * 0.017453292519943295;
        second = frogValue2 * 0.017453292519943295;
    }
    // A NaN compares false: the floor takes it too.
    if (!(first >= kFloor))
        first = kFloor;
    if (!(second >= kFloor))
        second = kFloor;
}

void WZTurnoutData::ScaleLengths(double factor)
{
    using R = WZTurnoutData;
    static constexpr double R::*kLengths[] = {&R::entryLength, &R::normalLength, &R::routingLength,
        &R::closureRadius, &R::entryLength2, &R::routingLength2, &R::closureRadius2, &R::radiusN, &R::radiusR};
    for (double R::*field : kLengths) {
        // With type Offset and a factor of 2, entryLength doubles while normalLength and
        // routingLength stay, because scaling an arc does not change its angle.
        const bool isAngle = (field == &WZTurnoutData::routingLength && (type == Snap || type == Offset)) ||
                             (field == &WZTurnoutData::normalLength && type == Offset);
        if (!isAngle)
            this->*field *= factor;
    }
}
