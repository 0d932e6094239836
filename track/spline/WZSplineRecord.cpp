// WZSpline: the file record with its version gates and older save forms, the state record and copies.

#include "track/spline/WZSpline.h"

#include "objects/ByteBuffer.h"
#include "objects/FieldTable.h"
#include "objects/TransferContext.h"
#include "platform/core/CFile.h"
#include "preferences/CWZPreferences.h"
#include "track/route/WZTrack.h"
#include "track/TrackPreferences.h"

#include <cmath>

namespace {

// File versions that changed the record.
constexpr int kVersionPlainFlag = 206;
// Tangents enter the record here. The version constants rise in step with the record's growth, and
// the field table and the fixes in UnpackOptionBits and ReadFileRecord compare against them.
constexpr int kVersionTangents = 207;
constexpr int kVersionStraightenFraction = 218;
constexpr int kVersionMinRadius = 219;
constexpr int kVersionFixedRadius = 220;
constexpr int kVersionMaxRadius = 222;
constexpr int kVersionFixedRadiusFlag = 223;
constexpr int kVersionCurvatures = 226;
// Files of exactly this version hold four doubles per control record, later ones seven, so
// GetControlRecords tests for equality rather than for a range.
constexpr int kVersionControlRecords = 230;
constexpr int kVersionReserved = 231;
// The older releases a save may be written for: before the spline's own fields, and before curvatures.
constexpr int kExportPolygonOnly = 191;
// One below kVersionCurvatures. PutOptions compares the export version with this number for
// equality, and only then drops the quintic bit.
constexpr int kExportNoCurvatures = 225;

// The option word.
constexpr DWORD kOptCatmullRom = 1u << 0;
constexpr DWORD kOptStraighten = 1u << 1;
// A two-bit field in bits 2 and 3. The next flag starts at bit 4, so the field cannot grow without
// moving it.
constexpr int kOptBendsShift = 2;
constexpr DWORD kOptOptimize = 1u << 4;
// Read but not written: PackOptionBits stores the route type in the three-bit type field, while
// UnpackOptionBits still honours this bit when it finds it set.
constexpr DWORD kOptRoute = 1u << 5;
constexpr DWORD kOptNoEasements = 1u << 6;
constexpr DWORD kOptFixedRadius = 1u << 7;
constexpr int kOptTypeShift = 8;
constexpr DWORD kOptStartFree = 1u << 12;
constexpr DWORD kOptEndFree = 1u << 13;
constexpr DWORD kOptQuinticEnds = 1u << 14;

// Applied to every direction vector and control record value as well as to the curvatures, always
// by absolute value.
constexpr double kCurvatureLimit = 1e10;
constexpr int kRecordDoubles = 7;
// Four doubles and one int as they lie in the archive, 36 bytes. It serves only to bound the
// record count before memory is reserved.
constexpr int kReservedRecordBytes = 4 * 8 + 4;

// A value of exactly 1e10 is kept. Infinity fails the comparison as well as NaN, so the result is
// always finite.
double FiniteCurvature(double v)
{
    return std::fabs(v) <= kCurvatureLimit ? v : 0.0; // NaN fails the test
}

// Each component is judged alone: (NaN, 2, 0) becomes (0, 2, 0), not a zero vector.
WZVector3 RepairedCurvature(const WZVector3& v)
{
    return WZVector3(FiniteCurvature(v.x), FiniteCurvature(v.y), FiniteCurvature(v.z));
}

using qvx::track::MetricDefaults;
using R = WZSpline;

// An export version of 0, an ordinary save, keeps the quintic bit.
void PutOptions(CArchive& ar, const R& s, int exportVersion)
{
    ar << s.PackOptionBits(exportVersion == kExportNoCurvatures);
}

void GetOptions(CArchive& ar, R& s, int version)
{
    DWORD bits = 0;
    ar >> bits;
    s.UnpackOptionBits(bits, version);
}

// No count is written, since the reader takes it from the vertices the polygon part has already
// restored. Exactly one record per vertex must therefore go out: missing ones are filled with
// default records, and surplus ones are left out.
void PutControlRecords(CArchive& ar, const R& s, int)
{
    for (int i = 0; i < s.GetVertexCount(); ++i) {
        const size_t at = static_cast<size_t>(i);
        const R::SplineRecord record = at < s.mSplineRecords.size() ? s.mSplineRecords[at] : R::SplineRecord{};
        for (double v : record)
            ar << v;
    }
}

void GetControlRecords(CArchive& ar, R& s, int version)
{
    // Old records are dropped first, so a vertex cannot keep values from an earlier shape. The
    // vertex count must already be that of the file.
    s.mSplineRecords.assign(static_cast<size_t>(s.GetVertexCount()), R::SplineRecord{});
    for (R::SplineRecord& record : s.mSplineRecords) {
        for (int k = 0; k < 4; ++k)
            ar >> record[static_cast<size_t>(k)];
        // The fourth double is read to keep the archive in step, then discarded. Three vertices
        // take 12 doubles in version 230 and 21 from version 231 on.
        if (version == kVersionControlRecords) {
            record[3] = 0.0;
            continue;
        }
        for (int k = 4; k < kRecordDoubles; ++k)
            ar >> record[static_cast<size_t>(k)];
    }
}

// Unlike the control records, these are not tied to the vertices, so their number has to be stored
// in front of them.
void PutReservedRecords(CArchive& ar, const R& s, int)
{
    ar << static_cast<int>(s.mReservedRecords.size());
    for (const R::ReservedRecord& r : s.mReservedRecords)
        ar << r.values[0] << r.values[1] << r.values[2] << r.values[3] << r.number;
}

// The count is checked against what the file can hold before anything is made for it.
void GetReservedRecords(CArchive& ar, R& s, int)
{
    int count = 0;
    ar >> count;
    // An archive without a file counts as 0 bytes, so any positive count is refused there and only
    // an empty list is accepted.
    const ULONGLONG fileBytes = ar.GetFile() != nullptr ? ar.GetFile()->GetLength() : 0;
    // The negative test must come first, because the cast would turn -1 into a huge unsigned
    // number. The product is taken in 64 bits: a count of 1000 needs 36000 bytes, and a shorter
    // file raises the archive exception.
    if (count < 0 || static_cast<ULONGLONG>(count) * kReservedRecordBytes > fileBytes)
        AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    // Reading goes into a local list, so an exception in the middle leaves the member list and its
    // count as they were.
    std::vector<R::ReservedRecord> records(static_cast<size_t>(count));
    for (R::ReservedRecord& r : records)
        ar >> r.values[0] >> r.values[1] >> r.values[2] >> r.values[3] >> r.number;
    s.mReservedRecords = std::move(records);
    s.mReservedRecordCount = count;
}

// One table serves Store, Load, WriteState, ReadState and Copy, so a change to a row can affect
// files, saved states and copies together. It is built on the first call and shared by all
// splines.
const qvx::fields::Table<R>& Fields()
{
    using qvx::fields::Custom;
    // The State numbers 6 to 29 are each taken once and do not follow the order of the rows, so a
    // new state field needs a number outside that range. The flags packed into the option word
    // have rows of their own marked NoFile, because the file already holds them through "options".
    static const qvx::fields::Table<R> table{
        Custom<R>("options", PutOptions, GetOptions),
        QVX_FIELD(R, mStraightenFraction).Default(0.5).Since(kVersionStraightenFraction).State(12),
        QVX_FIELD(R, mMinRadius).Default(WZTrackPath::kNoRadius).Since(kVersionMinRadius).State(13),
        QVX_FIELD(R, mFixedRadius).Default(1.0).Since(kVersionFixedRadius).State(14),
        QVX_FIELD(R, mMaxRadius).Default(2.0).Since(kVersionMaxRadius).State(15),
        QVX_FIELD(R, mEntryEasementFactor).Default(0.5).Since(kVersionMaxRadius).State(16),
        QVX_FIELD(R, mExitEasementFactor).Default(0.5).Since(kVersionMaxRadius).State(17),
        QVX_FIELD(R, mStartLinkNumber).Since(kVersionMaxRadius).NoState(),
        QVX_FIELD(R, mEndLinkNumber).Since(kVersionMaxRadius).NoState(),
        QVX_FIELD(R, mStartTangent).Since(kVersionTangents).State(6),
        QVX_FIELD(R, mEndTangent).Since(kVersionTangents).State(7),
        QVX_FIELD(R, mStartCurvature).Since(kVersionCurvatures).ExportFrom(kVersionCurvatures).State(8),
        QVX_FIELD(R, mEndCurvature).Since(kVersionCurvatures).ExportFrom(kVersionCurvatures).State(9),
        Custom<R>("controlRecords", PutControlRecords, GetControlRecords)
            .Since(kVersionControlRecords)
            .ExportFrom(kVersionCurvatures),
        QVX_ARRAY(R, mReserved).Since(kVersionReserved).ExportFrom(kVersionCurvatures).NoState().NoCopy(),
        Custom<R>("reservedRecords", PutReservedRecords, GetReservedRecords)
            .Since(kVersionReserved)
            .ExportFrom(kVersionCurvatures),
        // Not in the file.
        QVX_FIELD(R, mJointTangent).NoFile().State(10),
        QVX_FIELD(R, mJointPoint).NoFile().State(11).NoCopy(),
        QVX_FIELD(R, mSplineType).NoFile().State(18),
        QVX_FIELD(R, mEditEnd).NoFile().State(19),
        QVX_FIELD(R, mReoptimize).NoFile().State(20),
        QVX_FIELD(R, mNoEasements).NoFile().State(21),
        QVX_FIELD(R, mFixedRadiusOn).NoFile().State(22),
        QVX_FIELD(R, mStartFree).Default(1).NoFile().State(23),
        QVX_FIELD(R, mEndFree).Default(1).NoFile().State(24),
        QVX_FIELD(R, mQuinticEnds).NoFile().State(25),
        QVX_FIELD(R, mOptimize).NoFile().State(26),
        QVX_FIELD(R, mBendsPerSegment).NoFile().State(27),
        QVX_FIELD(R, mStraighten).NoFile().State(28),
        QVX_FIELD(R, mCatmullRom).NoFile().State(29),
        QVX_FIELD(R, mTangentScale).Default(1.0).NoFile().NoState(),
        QVX_FIELD(R, mFreeEndsFromLinks).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mMarkStart).Default(1).NoFile().NoState().NoCopy(),
        QVX_FIELD(R, mMarkEnd).Default(1).NoFile().NoState().NoCopy(),
    };
    return table;
}

} // namespace

// The masks keep a value too large for its field from spilling into neighbouring flags. For
// example, 2 bends, type 3 and both ends free give 8 + 768 + 4096 + 8192 = 13064, or 0x3308.
DWORD WZSpline::PackOptionBits(bool olderForm) const
{
    DWORD bits = static_cast<DWORD>(mBendsPerSegment & 3) << kOptBendsShift;
    bits |= static_cast<DWORD>(mSplineType & 7) << kOptTypeShift;
    bits |= mCatmullRom != 0 ? kOptCatmullRom : 0;
    bits |= mStraighten != 0 ? kOptStraighten : 0;
    bits |= mOptimize != 0 ? kOptOptimize : 0;
    bits |= mNoEasements != 0 ? kOptNoEasements : 0;
    bits |= mFixedRadiusOn != 0 ? kOptFixedRadius : 0;
    bits |= mStartFree != 0 ? kOptStartFree : 0;
    bits |= mEndFree != 0 ? kOptEndFree : 0;
    // Both conditions must hold: the older form loses the quintic setting instead of carrying a
    // bit that UnpackOptionBits ignores below version 226.
    bits |= mQuinticEnds != 0 && !olderForm ? kOptQuinticEnds : 0;
    return bits;
}

// The bits are taken first and the version rules applied after them, since some rules overwrite
// what was just read.
void WZSpline::UnpackOptionBits(DWORD bits, int version)
{
    mCatmullRom = (bits & kOptCatmullRom) != 0;
    mStraighten = (bits & kOptStraighten) != 0;
    mBendsPerSegment = static_cast<BYTE>((bits >> kOptBendsShift) & 3);
    mOptimize = (bits & kOptOptimize) != 0;
    mNoEasements = (bits & kOptNoEasements) != 0;
    mFixedRadiusOn = (bits & kOptFixedRadius) != 0;
    mSplineType = static_cast<BYTE>((bits >> kOptTypeShift) & 7);
    // This flag outranks the type field, so it has to be tested after that field is unpacked.
    if ((bits & kOptRoute) != 0)
        mSplineType = qvx::spline::kRoute;
    mStartFree = (bits & kOptStartFree) != 0;
    mEndFree = (bits & kOptEndFree) != 0;
    mQuinticEnds = version >= kVersionCurvatures && (bits & kOptQuinticEnds) != 0;
    // The limit is inclusive here and exclusive in the next test: version 223 sets this flag but
    // keeps its own fixed radius bit, while version 222 gets both.
    if (version <= kVersionFixedRadiusFlag)
        mFreeEndsFromLinks = 1;
    if (version < kVersionFixedRadiusFlag)
        mFixedRadiusOn = 1;
    // Copies the straighten flag read above, replacing whatever the optimize bit said.
    if (version < kVersionStraightenFraction)
        mOptimize = mStraighten;
}

// The polygon part goes first both ways, because the control records are read by the vertex count
// it restores.
void WZSpline::Serialize(CArchive& ar)
{
    WZPolygon::Serialize(ar);
    if (ar.IsStoring()) {
        const int exportVersion = qvx::ExportVersionOf(ar);
        // Zero means no older release was asked for and must not be caught by the comparison. For
        // 191 and below, the record ends after the polygon part.
        if (exportVersion != 0 && exportVersion <= kExportPolygonOnly)
            return;
        qvx::fields::Store(Fields(), ar, *this, exportVersion);
        return;
    }
    ReadFileRecord(ar, qvx::FileVersionOf(ar));
}

void WZSpline::ReadFileRecord(CArchive& ar, int version)
{
    if (version < kVersionPlainFlag)
        SetPlain(TRUE);
    // Types and counts outside what the program makes are damage.
    qvx::fields::Load(Fields(), ar, *this, version);
    if (mSplineType > qvx::spline::kRoute)
        mSplineType = qvx::spline::kRounded;
    if (mBendsPerSegment > 2)
        mBendsPerSegment = 0;
    // The negated comparison also catches NaN. Only versions 222 and 223 are corrected; in later
    // files a maximum radius near 0 is kept, and FillPropertyGrid shows it as unlimited.
    if (version >= kVersionMaxRadius && version <= kVersionFixedRadiusFlag && !(mMaxRadius >= 0.001))
        mMaxRadius = MetricDefaults() ? 2.0 : 1.524;
    RepairDirections();
}

// Coordinates that are not numbers or out of all measure become 0: a direction that is not given.
void WZSpline::RepairDirections()
{
    for (WZVector3* v : DirectionVectors())
        *v = RepairedCurvature(*v);
    for (SplineRecord& record : mSplineRecords) {
        for (double& value : record)
            value = FiniteCurvature(value);
    }
    // Handed over after the repair, so the curve receives finite curvatures only.
    mCurve.SetStartCurvature(mStartCurvature);
    mCurve.SetEndCurvature(mEndCurvature);
}

// Writes the polygon state, then the records without a count, then the table fields; ReadState
// depends on that order.
int WZSpline::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZPolygon::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    bool ok = true;
    for (int i = 0; i < GetVertexCount() && ok; ++i) {
        const size_t at = static_cast<size_t>(i);
        const SplineRecord record = at < mSplineRecords.size() ? mSplineRecords[at] : SplineRecord{};
        // After the first failed push the remaining ones are skipped, and the outer loop stops as
        // well.
        for (double v : record)
            ok = ok && buffer.PushDouble(v) != 0;
    }
    if (!ok || !qvx::fields::WriteState(Fields(), buffer, *this)) {
        // Cuts back to the length before the polygon part, so a failed call leaves no half-written
        // state behind.
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

const BYTE* WZSpline::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZPolygon::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // Sized by the vertex count just restored, which is why the polygon state must be read first.
    std::vector<SplineRecord> records(static_cast<size_t>(GetVertexCount()));
    for (SplineRecord& record : records) {
        for (double& v : record)
            p = ReadDouble(p, end, v);
    }
    if (p == nullptr)
        return nullptr;
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    if (p == nullptr)
        return nullptr;
    // Taken over only once the table fields have been read; a failure before this point leaves the
    // previous records in place.
    mSplineRecords = std::move(records);
    // The state holds type and bend count as fields of their own, not as packed bits, so the
    // limits used for files are applied again.
    if (mSplineType > qvx::spline::kRoute)
        mSplineType = qvx::spline::kRounded;
    if (mBendsPerSegment > 2)
        mBendsPerSegment = 0;
    RepairDirections();
    return p;
}

// A source that is no spline, or this spline itself, gets the polygon copy alone. Otherwise the
// polygon copy runs first, and the spline's ends, kind and flags are then set over what it left.
void WZSpline::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZSpline*>(source);
    if (other == nullptr || other == this) {
        WZPolygon::CopyFrom(source);
        return;
    }
    const WZVector3 start = other->GetStartPoint();
    const WZVector3 end = other->GetEndPoint();
    WZPolygon::CopyFrom(source);
    mStart = start;
    mEnd = end;
    mKind = qvx::kKindSpline;
    SetPolyFlag(qvx::kPolyPlain, other->IsPlain());
    SetBit(mFlags, qvx::kFlagClosedOutline, other->IsClosedOutline());
    SetBit(mFlags4, qvx::kFlag4Degenerate, (other->mFlags4 & qvx::kFlag4Degenerate) != 0);
    SetBit(mFlags4, qvx::kFlag4Picked, (other->mFlags4 & qvx::kFlag4Picked) != 0);
    DeleteWorkCopies();
    mSplineRecords = other->mSplineRecords;
    mReservedRecords.clear();
    mReservedRecordCount = 0;
    qvx::fields::Copy(Fields(), *this, *other);
    // The curve is fed from this spline's own fields, so these calls must follow the table copy.
    mCurve.SetStartTangent(mStartTangent);
    mCurve.SetEndTangent(mEndTangent);
    mCurve.SetStartCurvature(mStartCurvature);
    mCurve.SetEndCurvature(mEndCurvature);
    // The copy is not joined to the source's neighbours.
    mStartLink = mEndLink = nullptr;
    // The next rebuild makes the pieces; the old ones described the old shape.
    mPath.Reset(true);
    mPath.mOwnsSegments = other->mPath.mOwnsSegments;
}

// The caller receives a new object and owns it.
WZObject* WZSpline::CreateSame() const
{
    auto* copy = new WZSpline();
    copy->CopyFrom(this);
    return copy;
}

// Builds a separate track from this spline, which stays as it is; the caller owns the result.
WZObject* WZSpline::TrackFromOldSpline() const
{
    return new WZTrack(*this);
}
