#pragma once
// What the clothoid's and the spiral's records share: their version gates and defaults, the fields
// both tables hold alike, the repair of damaged numbers, and the state record's walk with the
// cut-and-fill number behind it.

#include "objects/ByteBuffer.h"
#include "objects/FieldTable.h"
#include "objects/TransferContext.h"
#include "track/easement/WZEasement.h"

#include <cmath>

namespace qvx::track::easement {

constexpr int kStartRadiusVersion = 83;
constexpr int kNoUnusedPairVersion = 84;
constexpr int kCutAndFillVersion = 97;
constexpr int kMaxStyle = 4;
constexpr double kDefaultRadius = 1.0;
constexpr double kDefaultLength = 0.25;
// Coordinates and sizes beyond this are damage, not geometry.
constexpr double kLimit = 999999999.9;

inline double Finite(double v, double fallback = 0.0)
{
    return std::isfinite(v) && std::fabs(v) <= kLimit ? v : fallback;
}

inline void RepairPoint(WZVector3& p)
{
    p = WZVector3(Finite(p.x), Finite(p.y), Finite(p.z));
}

template <class R>
void PutNothing(CArchive&, const R&, int)
{
}

// Old files hold two values nothing uses.
template <class R>
void SkipUnusedPair(CArchive& ar, R&, int version)
{
    if (version >= kNoUnusedPairVersion)
        return;
    double unused = 0.0;
    ar >> unused >> unused;
}

template <class R>
void PutCutAndFillNumber(CArchive& ar, const R& e, int)
{
    ar << e.CutAndFillNumberOf();
}

template <class R>
void GetCutAndFillNumber(CArchive& ar, R& e, int)
{
    int number = 0;
    ar >> number;
    e.mCutAndFill = e.mDoc != nullptr ? e.mDoc->FindCutAndFill(number) : nullptr;
}

template <class R>
qvx::fields::Field<R> UnusedPairField()
{
    return qvx::fields::Custom<R>("unusedPair", PutNothing<R>, SkipUnusedPair<R>);
}

template <class R>
qvx::fields::Field<R> CutAndFillField()
{
    return qvx::fields::Custom<R>("cutAndFill", PutCutAndFillNumber<R>, GetCutAndFillNumber<R>)
        .Since(kCutAndFillVersion);
}

// The base state, the fields and the cut-and-fill number (the document's first where none is set);
// 0 with the buffer as it was when it cannot grow.
template <class R>
int WriteState(const R& e, ByteBuffer& buffer, int firstMarker, int secondMarker)
{
    const UINT before = buffer.GetLength();
    if (!e.WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    R& own = const_cast<R&>(e);
    if (own.mCutAndFill == nullptr && own.mDoc != nullptr)
        own.mCutAndFill = own.mDoc->FirstCutAndFill();
    if (!qvx::fields::WriteState(R::Fields(), buffer, e) || !buffer.PushInt(e.CutAndFillNumberOf())) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

// Reads what WriteState wrote (the record is at least stateSize bytes behind the base state); null
// on a short record. The caller repairs what was read.
template <class R>
const BYTE* ReadState(R& e, const BYTE* pos, const BYTE* end, int stateSize)
{
    const BYTE* p = e.WZObject::ReadState(pos, end);
    if (p == nullptr || end - p < stateSize)
        return nullptr;
    p = qvx::fields::ReadState(R::Fields(), p, end, e);
    int number = 0;
    p = ReadInt(p, end, number);
    if (p == nullptr)
        return nullptr;
    e.mCutAndFill = e.mDoc != nullptr ? e.mDoc->FindCutAndFill(number) : nullptr;
    return p;
}

// Stores the fields of a file record; the document's first cut-and-fill record where none is set.
template <class R>
void Store(R& e, CArchive& ar)
{
    if (e.mCutAndFill == nullptr && e.mDoc != nullptr)
        e.mCutAndFill = e.mDoc->FirstCutAndFill();
    qvx::fields::Store(R::Fields(), ar, e, qvx::ExportVersionOf(ar));
}

} // namespace qvx::track::easement
