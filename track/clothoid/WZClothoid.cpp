/*
 * Holds the clothoid's data handling: defaults, copying, file and state. One field table drives
 * these, so a stored member is described in one place. Loaded values pass through a repair step
 * before the curve is rebuilt from them, because the rebuild relies on usable radii, lengths and
 * heading terms. A factory registered at the end lets a clothoid be created from its kind number.
 */
#include "track/clothoid/WZClothoid.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "track/TrackDocument.h"
#include "track/easement/EasementRecord.h"

#include <cmath>

IMPLEMENT_SERIAL(WZClothoid, CObject, 3)

// Named in full: in a batch of sources, another file's helper of the same name is in view.
namespace easement = qvx::track::easement;

namespace {

// The length carries the hand in its sign.
void PutSignedLength(CArchive& ar, const WZClothoid& c, int)
{
    // A length of 50 with hand -1 is stored as -50.
    ar << c.mTotalLength * c.mHand;
}

void GetSignedLength(CArchive& ar, WZClothoid& c, int)
{
    double v = 0.0;
    ar >> v;
    // Zero counts as positive, so the hand is 1 or -1 and cannot become 0, which would wipe out
    // the length on the next save.
    c.mHand = v < 0.0 ? -1.0 : 1.0;
    c.mTotalLength = std::fabs(v);
}

} // namespace

const qvx::fields::Table<WZClothoid>& WZClothoid::Fields()
{
    using R = WZClothoid;
    // Built once on first use and shared by the clothoids. In the file, length and hand travel
    // together as the signed length; the state keeps them apart, as entries 3 and 4.
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mEndRadius).Default(easement::kDefaultRadius).State(0),
        qvx::fields::Custom<R>("signedLength", PutSignedLength, GetSignedLength),
        QVX_FIELD(R, mHeading).State(2),
        easement::UnusedPairField<R>(),
        QVX_FIELD(R, mStart.x).NoState(),
        QVX_FIELD(R, mStart.y).NoState(),
        QVX_FIELD(R, mStart.z).NoState(),
        QVX_FIELD(R, mEnd.z).NoState(),
        QVX_FIELD(R, mStartRadius).Since(easement::kStartRadiusVersion).State(1),
        easement::CutAndFillField<R>(),
        QVX_FIELD(R, mTotalLength).Default(easement::kDefaultLength).NoFile().State(3),
        QVX_FIELD(R, mHand).Default(1.0).NoFile().State(4),
        QVX_FIELD(R, mStartPoint).NoFile().State(5),
        QVX_FIELD(R, mMidPoint).NoFile().State(6),
        QVX_FIELD(R, mStartOffset).NoFile().State(7),
        QVX_FIELD(R, mStartArcLength).NoFile().State(8),
        QVX_FIELD(R, mStartTangentChange).NoFile().State(9),
        QVX_FIELD(R, mShift).NoFile().NoState(),
    };
    return table;
}

void WZClothoid::InitClothoid(IDocumentModel* doc)
{
    // The defaults come first and Rebuild last, since it works from the values set in between.
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindClothoid;
    mStartScreen = mEndScreen = POINT{0, 0};
    mStartNeighbour = mEndNeighbour = nullptr;
    mCutAndFill = nullptr;
    TakeNewObjectLook(doc, easement::kMaxStyle);
    Rebuild();
}

WZClothoid::WZClothoid() : WZEasement()
{
    InitClothoid(nullptr);
}

WZClothoid::WZClothoid(IDocumentModel* doc) : WZEasement(doc)
{
    InitClothoid(doc);
}

WZClothoid::WZClothoid(const WZClothoid& source) : WZEasement()
{
    InitClothoid(nullptr);
    CopyFrom(&source);
}

void WZClothoid::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    const auto* other = dynamic_cast<const WZClothoid*>(source);
    // From another kind of object only the common WZObject part is taken.
    if (other == nullptr)
        return;
    qvx::fields::Copy(Fields(), *this, *other);
    mStartScreen = other->mStartScreen;
    mEndScreen = other->mEndScreen;
    mCutAndFill = other->mCutAndFill;
    if (mStyle > easement::kMaxStyle)
        mStyle = 0;
    // The copy is not joined to the source's neighbours.
    mStartNeighbour = mEndNeighbour = nullptr;
    Rebuild();
}

void WZClothoid::RepairLoaded()
{
    mEndRadius = easement::Finite(mEndRadius);
    if (mEndRadius == 0.0)
        mEndRadius = easement::kDefaultRadius;
    mTotalLength = easement::Finite(mTotalLength);
    if (mTotalLength == 0.0)
        mTotalLength = easement::kDefaultLength;
    mHeading = easement::Finite(mHeading);
    mHand = mHand < 0.0 ? -1.0 : 1.0;
    mStartRadius = easement::Finite(mStartRadius);
    mStartArcLength = easement::Finite(mStartArcLength);
    mStartTangentChange = easement::Finite(mStartTangentChange);
    for (WZVector3* p : {&mStart, &mEnd, &mStartPoint, &mMidPoint, &mStartOffset})
        easement::RepairPoint(*p);
    // Written as a negation so that a value that is not a number also falls back to 0. The start
    // must lie before the end of the total length.
    if (!(mStartArcLength >= 0.0 && mStartArcLength < mTotalLength))
        mStartArcLength = 0.0;
    // The cached cosine and sine have to follow each change of the heading.
    mHeadingCos = std::cos(mHeading);
    mHeadingSin = std::sin(mHeading);
}

void WZClothoid::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        qvx::track::easement::Store(*this, ar);
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    // Files from before the start radius was introduced do not supply it, so it is cleared ahead
    // of the load.
    mStartRadius = 0.0;
    qvx::fields::Load(Fields(), ar, *this, version);
    // The order matters: repair first, then the start radius, then the rebuild, and the bounds
    // last from the finished curve.
    RepairLoaded();
    SetStartRadius(mStartRadius);
    Rebuild();
    RefreshPlanBounds();
    // Older files take the document's current cut and fill setting instead.
    if (version < easement::kCutAndFillVersion)
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
}

int WZClothoid::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    return qvx::track::easement::WriteState(*this, buffer, firstMarker, secondMarker);
}

const BYTE* WZClothoid::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = qvx::track::easement::ReadState(*this, pos, end, kStateSize);
    if (p == nullptr)
        return nullptr;
    RepairLoaded();
    return p;
}

void qvx::track::RegisterClothoidKind()
{
    // Each call makes a new object that belongs to the caller.
    RegisterObjectFactory(qvx::kKindClothoid, [](IDocumentModel* d) -> WZObject* { return new WZClothoid(d); });
}
