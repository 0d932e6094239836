/*
 * Creates, copies, loads and saves spiral easements. One field table drives defaults, copying, the
 * file format and the saved state, so a new persistent value belongs there first. The remaining
 * geometry is derived by UpdateClothoid, which has to run after the basic values change. Data read
 * from a file or a state passes through RepairLoaded before that, so the computation starts from
 * finite, usable numbers. A spiral can also be made from a circle, whose ends, radius and look it
 * takes over.
 */
#include "track/spiral/WZSpiral.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/easement/EasementRecord.h"

#include <cmath>

// MFC creates the object through the default constructor when reading an archive, and 3 is the
// schema number it checks.
IMPLEMENT_SERIAL(WZSpiral, CObject, 3)

// Named in full: in a batch of sources, another file's helper of the same name is in view.
namespace easement = qvx::track::easement;

namespace {

// Length given to a spiral made from an arc, as a share of the radius: a radius of 300 gives a
// length of about 200.
constexpr double kArcShare = 0.6666666667;
constexpr double kLargestStartRadius = 999999999999.9;

// The length carries the hand in its sign.
void PutSignedLength(CArchive& ar, const WZSpiral& s, int)
{
    ar << s.mLength * s.mHand;
}

void GetSignedLength(CArchive& ar, WZSpiral& s, int)
{
    double v = 0.0;
    ar >> v;
    // A stored -30 becomes hand -1 and length 30. A stored 0 also gives hand -1, with a length
    // that RepairLoaded replaces by the default.
    s.mHand = v > 0.0 ? 1.0 : -1.0;
    s.mLength = std::fabs(v);
}

} // namespace

const qvx::fields::Table<WZSpiral>& WZSpiral::Fields()
{
    using R = WZSpiral;
    // Length and hand share one signed value in the file, so their own entries are marked NoFile,
    // yet each has its own place in the state. The state numbers run from 0 to 10 and do not
    // follow the order of the entries.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mArcRadius).Default(easement::kDefaultRadius).State(0),
        qvx::fields::Custom<R>("signedLength", PutSignedLength, GetSignedLength),
        QVX_FIELD(R, mHeading).State(2),
        easement::UnusedPairField<R>(),
        QVX_FIELD(R, mStart.x).NoState(),
        QVX_FIELD(R, mStart.y).NoState(),
        QVX_FIELD(R, mStart.z).NoState(),
        QVX_FIELD(R, mEnd.z).NoState(),
        QVX_FIELD(R, mStartRadius).Since(easement::kStartRadiusVersion).State(1),
        easement::CutAndFillField<R>(),
        QVX_FIELD(R, mLength).Default(easement::kDefaultLength).NoFile().State(3),
        QVX_FIELD(R, mHand).Default(1.0).NoFile().State(4),
        QVX_FIELD(R, mSpiralStart).NoFile().State(5),
        QVX_FIELD(R, mMidPoint).NoFile().State(6),
        QVX_FIELD(R, mArcCentre).NoFile().State(7),
        QVX_FIELD(R, mStartOffset).NoFile().State(8),
        QVX_FIELD(R, mStartLength).NoFile().State(9),
        QVX_FIELD(R, mStartAngle).NoFile().State(10),
        QVX_FIELD(R, mShift).NoFile().NoState(),
    };
    return table;
}

// Shared by the constructors. The defaults must be in place before UpdateClothoid, which would
// otherwise work on uninitialised values.
void WZSpiral::InitSpiral(IDocumentModel* doc)
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindSpiral;
    mStartNeighbour = mEndNeighbour = nullptr;
    mCutAndFill = nullptr;
    TakeNewObjectLook(doc, easement::kMaxStyle);
    UpdateClothoid();
}

WZSpiral::WZSpiral() : WZEasement()
{
    InitSpiral(nullptr);
}

WZSpiral::WZSpiral(IDocumentModel* doc) : WZEasement(doc)
{
    InitSpiral(doc);
}

WZSpiral::WZSpiral(const WZCircle& arc) : WZEasement(arc.GetDocument())
{
    InitSpiral(nullptr);
    TakeArc(arc);
    UpdateClothoid();
}

WZSpiral::WZSpiral(const WZSpiral& source) : WZEasement()
{
    InitSpiral(nullptr);
    CopyFrom(&source);
}

// Takes over the arc's ends, radius and look, and resets the spiral to heading 0, hand 1 and no
// start section. It does not compute the curve, so callers must run UpdateClothoid afterwards.
void WZSpiral::TakeArc(const WZCircle& arc)
{
    mStart = arc.GetStartPoint();
    mEnd = arc.GetEndPoint();
    mArcRadius = arc.GetRadius();
    mStyle = static_cast<BYTE>(arc.GetStyleIndex() > easement::kMaxStyle ? 0 : arc.GetStyleIndex());
    mLayer = arc.GetLayer();
    mScreenRect = arc.GetScreenRect();
    mLength = kArcShare * mArcRadius;
    mHeading = 0.0;
    mHand = 1.0;
    mShift = mStartRadius = mStartLength = mStartAngle = 0.0;
    mStartOffset = WZVector3();
    // With no start section cut off, the spiral begins exactly at the start point.
    mSpiralStart = mStart;
    mStartNeighbour = mEndNeighbour = nullptr;
    mCutAndFill = arc.GetCutAndFill();
    mFlags4 &= static_cast<BYTE>(~qvx::kFlag4Secondary);
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTurnoutPart);
}

void WZSpiral::InitFromObject(const WZCircle& arc)
{
    // The spiral stays the object it was: its number and its links are its own.
    const int number = mNumber;
    const int startLink = mStartLink;
    const int endLink = mEndLink;
    WZObject::CopyFrom(&arc);
    mNumber = number;
    mStartLink = startLink;
    mEndLink = endLink;
    // Set again because the base copy takes its values from a circle.
    mKind = qvx::kKindSpiral;
    TakeArc(arc);
    UpdateClothoid();
}

void WZSpiral::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    const auto* other = dynamic_cast<const WZSpiral*>(source);
    // A source of another kind passes on only the common object data; the spiral's own values stay
    // as they were.
    if (other == nullptr)
        return;
    qvx::fields::Copy(Fields(), *this, *other);
    mCutAndFill = other->mCutAndFill;
    if (mStyle > easement::kMaxStyle)
        mStyle = 0;
    // Neighbours belong to the source's place in the track, so the copy starts without them.
    mStartNeighbour = mEndNeighbour = nullptr;
    UpdateClothoid();
}

// Values that are not numbers or out of all measure take what a stored 0 gives. The hand gives the
// side, so a radius or length below zero is damage too: it would put the start before the spiral.
void WZSpiral::RepairLoaded()
{
    mArcRadius = easement::Finite(mArcRadius);
    if (mArcRadius <= 0.0)
        mArcRadius = easement::kDefaultRadius;
    mLength = easement::Finite(mLength);
    if (mLength <= 0.0)
        mLength = easement::kDefaultLength;
    mHeading = easement::Finite(mHeading);
    mHand = mHand < 0.0 ? -1.0 : 1.0;
    // Written as a negated range test so that a NaN, which fails both comparisons, is reset too.
    if (!(mStartRadius >= 0.0 && mStartRadius <= kLargestStartRadius))
        mStartRadius = 0.0;
    mStartLength = easement::Finite(mStartLength);
    mStartAngle = easement::Finite(mStartAngle);
    for (WZVector3* p : {&mStart, &mEnd, &mSpiralStart, &mMidPoint, &mArcCentre, &mStartOffset})
        easement::RepairPoint(*p);
    // The start section must be shorter than the spiral: with a length of 100, a start length of
    // 100 is refused. All values of the section are then cleared together so that they still
    // agree. This test relies on mLength having been repaired above.
    if (!(mStartLength >= 0.0 && mStartLength < mLength)) {
        mStartLength = mStartAngle = mStartRadius = 0.0;
        mStartOffset = WZVector3();
        mSpiralStart = mStart;
    }
}

void WZSpiral::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::track::easement::Store(*this, ar);
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    // Files older than kStartRadiusVersion carry no start radius, so it must be 0 before loading.
    mStartRadius = 0.0;
    qvx::fields::Load(Fields(), ar, *this, version);
    RepairLoaded();
    UpdateClothoid();
    RefreshPlanBounds();
    // Applied only after the curve and bounds have been computed once from the loaded values; both
    // are then computed again below.
    SetStartRadius(mStartRadius);
    // Older files hold no cut and fill data, so the document's current one is used.
    if (version < easement::kCutAndFillVersion)
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
    UpdateClothoid();
    RefreshPlanBounds();
}

int WZSpiral::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    return qvx::track::easement::WriteState(*this, buffer, firstMarker, secondMarker);
}

const BYTE* WZSpiral::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = qvx::track::easement::ReadState(*this, pos, end, kStateSize);
    // A null result means the state could not be read, and the curve is not recomputed. On success
    // the returned position lets the caller read on from there.
    if (p == nullptr)
        return nullptr;
    RepairLoaded();
    UpdateClothoid();
    return p;
}

void qvx::track::RegisterSpiralKind()
{
    // Lets the object factory create spirals from their kind number. The function returns a plain
    // new object, so whoever requests it has to take ownership.
    RegisterObjectFactory(qvx::kKindSpiral, [](IDocumentModel* d) -> WZObject* { return new WZSpiral(d); });
}
