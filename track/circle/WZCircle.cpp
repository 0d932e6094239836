/*
 * Sets up, copies, stores and repairs circular arcs. One field table drives the defaults, copying,
 * file format and in-memory state record, so a field added there reaches all four unless its entry
 * opts out. Construction runs through InitCircle, and both readers finish by cleaning the numbers
 * they took in. The cut-and-fill record is a pointer in memory but a number in storage, so reading
 * looks it up again through the document. Registration at the end lets other code create circles
 * and helices by kind.
 */
#include "track/circle/WZCircle.h"

#include "document/QvxDoc.h"
#include "objects/ByteBuffer.h"
#include "objects/CircleMaker.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "objects/tools/DragScratch.h"
#include "track/circle/WZHelix.h"

#include <cmath>

IMPLEMENT_SERIAL(WZCircle, CObject, 2)

namespace {

// Files below this version carry no cut-and-fill number; the field table and Serialize must use
// the same limit.
constexpr int kCutAndFillVersion = 97;
constexpr int kMaxCircleStyle = 9;
// Coordinates beyond this are damage, not geometry.
constexpr double kArcCoordinateLimit = 999999999.9;

void PutCutAndFillNumber(CArchive& ar, const WZCircle& c, int)
{
    ar << c.CutAndFillNumberOf();
}

void GetCutAndFillNumber(CArchive& ar, WZCircle& c, int)
{
    int number = 0;
    ar >> number;
    c.mCutAndFill = c.mDoc != nullptr ? c.mDoc->FindCutAndFill(number) : nullptr;
}

// Values exactly at the limit are kept; not-a-number, infinity and anything larger give the
// fallback.
double Finite(double v, double fallback = 0.0)
{
    return std::isfinite(v) && std::fabs(v) <= kArcCoordinateLimit ? v : fallback;
}

} // namespace

// The State numbers fix the record order separately from the file order: start, end, radius, two
// angles, centre. That is 24 + 24 + 8 + 16 + 24 = 96 bytes, and the cut-and-fill number written
// after the table makes up kStateSize, 100. Files hold just the z of the end points, since their
// plan position follows from centre, radius and angles. The box corners are listed for defaults
// and copying alone.
const qvx::fields::Table<WZCircle>& WZCircle::Fields()
{
    using R = WZCircle;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mArcRadius).State(2),
        QVX_FIELD(R, mStartAngle).State(3),
        QVX_FIELD(R, mEndAngle).State(4),
        QVX_FIELD(R, mArcCenter.x).NoState(),
        QVX_FIELD(R, mArcCenter.y).NoState(),
        QVX_FIELD(R, mStart.z).NoState(),
        QVX_FIELD(R, mEnd.z).NoState(),
        qvx::fields::Custom<R>("cutAndFill", PutCutAndFillNumber, GetCutAndFillNumber).Since(kCutAndFillVersion),
        QVX_FIELD(R, mStart).NoFile().State(0),
        QVX_FIELD(R, mEnd).NoFile().State(1),
        QVX_FIELD(R, mArcCenter).NoFile().State(5),
        QVX_FIELD(R, mBoxMin).NoFile().NoState(),
        QVX_FIELD(R, mBoxMax).NoFile().NoState(),
    };
    return table;
}

int WZCircle::TemplateStyle(int kind) const
{
    const WZObject* prototype = qvx::track::TemplateOf(mDoc, kind);
    return prototype != nullptr ? prototype->GetStyleIndex() : -1;
}

void WZCircle::InitCircle(IDocumentModel* doc)
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindCircle;
    mFlags2 = static_cast<unsigned short>((mFlags2 | kSideBit) & ~kToggleRequest);
    mStartScreen = mEndScreen = POINT{0, 0};
    mStartNeighbour = mEndNeighbour = nullptr;
    mCutAndFill = nullptr;
    // Without a document there is no template, layer or current record to draw on, so the plain
    // defaults stand.
    if (doc == nullptr)
        return;
    const int style = TemplateStyle(qvx::kKindCircle);
    if (style >= 0)
        mStyle = static_cast<BYTE>(style);
    if (mStyle > kMaxCircleStyle)
        mStyle = 0;
    if (doc->mCurrentLayer != nullptr)
        SetBit(mFlags, qvx::kFlagTrack, (doc->mCurrentLayer->mNewObjectsAsTrack & 1) != 0);
    mCutAndFill = qvx::track::CurrentCutAndFill(doc);
}

WZCircle::WZCircle(IDocumentModel* doc) : WZObject(doc)
{
    InitCircle(doc);
}

WZCircle::WZCircle() : WZObject()
{
    InitCircle(nullptr);
}

WZCircle::WZCircle(const WZCircle& source) : WZObject()
{
    InitCircle(nullptr);
    CopyFrom(&source);
}

// A source that is not a circle passes on its base part only, leaving the arc as it was.
void WZCircle::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    const auto* other = dynamic_cast<const WZCircle*>(source);
    if (other == nullptr)
        return;
    qvx::fields::Copy(Fields(), *this, *other);
    mStartScreen = other->mStartScreen;
    mEndScreen = other->mEndScreen;
    mCutAndFill = other->mCutAndFill;
    if (mStyle > kMaxCircleStyle)
        mStyle = 0;
    // Links belong to the original's place in the track, so a copy starts unconnected.
    mStartNeighbour = mEndNeighbour = nullptr;
}

void WZCircle::ForgetCutAndFill(WZCutAndFill* record)
{
    // The current record may be the very one being dropped; then the pointer becomes null rather
    // than dangling.
    if (mCutAndFill == record)
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc) != record ? qvx::track::CurrentCutAndFill(mDoc) : nullptr;
}

int WZCircle::CutAndFillNumberOf() const
{
    const WZCutAndFill* record = mCutAndFill;
    if (record == nullptr && mDoc != nullptr)
        record = mDoc->FirstCutAndFill();
    if (record == nullptr || mDoc == nullptr)
        return 0;
    // The cast wraps large numbers: 40000 comes out as -25536.
    return static_cast<short>(mDoc->CutAndFillNumber(record));
}

// Both limits are kept as they are. For example, 4.0 becomes about -2.283, and 100 is first
// reduced to about 5.752, then to -0.531.
double WZCircle::NormaliseAngle(double a)
{
    if (!std::isfinite(a))
        return 0.0;
    // Far-off values are brought near first so that the stepping below stays short.
    if (std::fabs(a) > 64.0)
        a = std::fmod(a, 2.0 * M_PI);
    while (a < -M_PI)
        a += 2.0 * M_PI;
    while (a > M_PI)
        a -= 2.0 * M_PI;
    return a;
}

void WZCircle::RepairLoaded()
{
    // Zero is tested first because it becomes 1, while other radii below 1e-9, negative ones
    // included, become 0.01.
    if (mArcRadius == 0.0)
        mArcRadius = 1.0;
    if (mArcRadius < 1e-9)
        mArcRadius = 0.01;
    RepairNonFinite();
}

void WZCircle::RepairNonFinite()
{
    if (!std::isfinite(mArcRadius) || mArcRadius > kArcCoordinateLimit)
        mArcRadius = 0.0;
    mStartAngle = std::isfinite(mStartAngle) ? mStartAngle : 0.0;
    mEndAngle = std::isfinite(mEndAngle) ? mEndAngle : 0.0;
    for (WZVector3* p : {&mArcCenter, &mStart, &mEnd}) {
        p->x = Finite(p->x);
        p->y = Finite(p->y);
        p->z = Finite(p->z);
    }
    // Files do not carry the centre's z. It is the mean of the end heights, 2 and 6 giving 4, so
    // it must follow their cleaning above.
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
}

void WZCircle::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        // Storing changes the object too: a circle without a record adopts the document's first.
        if (mCutAndFill == nullptr && mDoc != nullptr)
            mCutAndFill = mDoc->FirstCutAndFill();
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    qvx::fields::Load(Fields(), ar, *this, version);
    if (version < kCutAndFillVersion)
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
    RepairLoaded();
}

int WZCircle::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (!qvx::fields::WriteState(Fields(), buffer, *this) || !buffer.PushInt(CutAndFillNumberOf())) {
        // Dropping the partial output, base part included, keeps the buffer aligned for the next
        // record.
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

const BYTE* WZCircle::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    // Checking the whole size up front covers both the table fields and the number read after
    // them.
    if (p == nullptr || end - p < kStateSize)
        return nullptr;
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    int number = 0;
    p = ReadInt(p, end, number);
    if (p == nullptr)
        return nullptr;
    mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
    RepairNonFinite();
    return p;
}

void qvx::track::RegisterCircleKinds()
{
    RegisterObjectFactory(qvx::kKindCircle, [](IDocumentModel* d) -> WZObject* { return new WZCircle(d); });
    RegisterObjectFactory(qvx::kKindHelix, [](IDocumentModel* d) -> WZObject* { return new WZHelix(d); });
    RegisterCircleMaker([](IDocumentModel* d, const WZVector3& centre, double radius) -> WZObject* {
        auto* circle = new WZCircle(d);
        circle->mArcCenter = WZVector3(centre.x, centre.y, 0.0);
        circle->mArcRadius = radius;
        // Equal angles mean a full turn, so both ends lie due east of the centre: centre (10, 5)
        // with radius 3 gives (13, 5).
        circle->mStartAngle = circle->mEndAngle = 0.0;
        circle->mStart = circle->mEnd = WZVector3(centre.x + radius, centre.y, 0.0);
        circle->SetElevation(centre.z);
        return circle;
    });
    qvx::RegisterDragScratch(qvx::kKindCircle, &WZCircle::FreeDragScratchObjects);
}
