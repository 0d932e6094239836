#include "scenery/WZCatenary.h"

#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(WZCatenary, CObject, 1)

const qvx::fields::Table<WZCatenary>& WZCatenary::Fields()
{
    using R = WZCatenary;
    static const qvx::fields::Table<R> table{
        QVX_ARRAY(R, mValues).NoState(),
        QVX_ARRAY(R, mCounts).NoState(),
    };
    return table;
}

void WZCatenary::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        qvx::fields::Store(Fields(), ar, *this, 0);
        return;
    }
    // A record cut short changes nothing.
    WZCatenary read;
    qvx::fields::Load(Fields(), ar, read, 0);
    qvx::fields::Copy(Fields(), *this, read);
}

// Bit for bit, so that a NaN read from a file still counts as kept.
bool WZCatenary::operator==(const WZCatenary& other) const
{
    return qvx::fields::Equal(Fields(), *this, other, true);
}
