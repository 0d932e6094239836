#include "track/clothoid/WZClothoid.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "track/TrackDocument.h"

#include <cmath>

IMPLEMENT_SERIAL(WZClothoid, CObject, 3)

namespace {

constexpr int kStartRadiusVersion = 83;
constexpr int kNoUnusedPairVersion = 84;
constexpr int kCutAndFillVersion = 97;
constexpr int kMaxClothoidStyle = 4;
constexpr double kDefaultRadius = 1.0;
constexpr double kDefaultLength = 0.25;
// Coordinates and sizes beyond this are damage, not geometry.
constexpr double kLimit = 999999999.9;

// The length carries the hand in its sign.
void PutSignedLength(CArchive& ar, const WZClothoid& c, int)
{
    ar << c.mTotalLength * c.mHand;
}

void GetSignedLength(CArchive& ar, WZClothoid& c, int)
{
    double v = 0.0;
    ar >> v;
    c.mHand = v < 0.0 ? -1.0 : 1.0;
    c.mTotalLength = std::fabs(v);
}

void PutNothing(CArchive&, const WZClothoid&, int) {}

// Old files hold two values nothing uses.
void SkipUnusedPair(CArchive& ar, WZClothoid&, int version)
{
    if (version >= kNoUnusedPairVersion)
        return;
    double unused = 0.0;
    ar >> unused >> unused;
}

void PutCutAndFillNumber(CArchive& ar, const WZClothoid& c, int)
{
    ar << c.CutAndFillNumberOf();
}

void GetCutAndFillNumber(CArchive& ar, WZClothoid& c, int)
{
    int number = 0;
    ar >> number;
    c.mCutAndFill = c.mDoc != nullptr ? c.mDoc->FindCutAndFill(number) : nullptr;
}

double Finite(double v, double fallback = 0.0)
{
    return std::isfinite(v) && std::fabs(v) <= kLimit ? v : fallback;
}

void RepairPoint(WZVector3& p)
{
    p = WZVector3(Finite(p.x), Finite(p.y), Finite(p.z));
}

} // namespace

const qvx::fields::Table<WZClothoid>& WZClothoid::Fields()
{
    using R = WZClothoid;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mEndRadius).Default(kDefaultRadius).State(0),
        qvx::fields::Custom<R>("signedLength", PutSignedLength, GetSignedLength),
        QVX_FIELD(R, mHeading).State(2),
        qvx::fields::Custom<R>("unusedPair", PutNothing, SkipUnusedPair),
        QVX_FIELD(R, mStart.x).NoState(),
        QVX_FIELD(R, mStart.y).NoState(),
        QVX_FIELD(R, mStart.z).NoState(),
        QVX_FIELD(R, mEnd.z).NoState(),
        QVX_FIELD(R, mStartRadius).Since(kStartRadiusVersion).State(1),
        qvx::fields::Custom<R>("cutAndFill", PutCutAndFillNumber, GetCutAndFillNumber).Since(kCutAndFillVersion),
        QVX_FIELD(R, mTotalLength).Default(kDefaultLength).NoFile().State(3),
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
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindClothoid;
    mStartScreen = mEndScreen = POINT{0, 0};
    mStartNeighbour = mEndNeighbour = nullptr;
    mCutAndFill = nullptr;
    if (doc != nullptr) {
        // New easements look like the toolkit's spiral.
        const WZObject* prototype = qvx::track::TemplateOf(doc, qvx::kKindSpiral);
        mStyle = prototype != nullptr ? static_cast<BYTE>(prototype->GetStyleIndex()) : 0;
        if (mStyle > kMaxClothoidStyle)
            mStyle = 0;
        if (doc->mCurrentLayer != nullptr)
            SetBit(mFlags, qvx::kFlagTrack, (doc->mCurrentLayer->mNewObjectsAsTrack & 1) != 0);
        mCutAndFill = qvx::track::CurrentCutAndFill(doc);
    }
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
    if (other == nullptr)
        return;
    qvx::fields::Copy(Fields(), *this, *other);
    mStartScreen = other->mStartScreen;
    mEndScreen = other->mEndScreen;
    mCutAndFill = other->mCutAndFill;
    if (mStyle > kMaxClothoidStyle)
        mStyle = 0;
    mStartNeighbour = mEndNeighbour = nullptr;
    Rebuild();
}

void WZClothoid::RepairLoaded()
{
    mEndRadius = Finite(mEndRadius);
    if (mEndRadius == 0.0)
        mEndRadius = kDefaultRadius;
    mTotalLength = Finite(mTotalLength);
    if (mTotalLength == 0.0)
        mTotalLength = kDefaultLength;
    mHeading = Finite(mHeading);
    mHand = mHand < 0.0 ? -1.0 : 1.0;
    mStartRadius = Finite(mStartRadius);
    mStartArcLength = Finite(mStartArcLength);
    mStartTangentChange = Finite(mStartTangentChange);
    for (WZVector3* p : {&mStart, &mEnd, &mStartPoint, &mMidPoint, &mStartOffset})
        RepairPoint(*p);
    if (!(mStartArcLength >= 0.0 && mStartArcLength < mTotalLength))
        mStartArcLength = 0.0;
    mHeadingCos = std::cos(mHeading);
    mHeadingSin = std::sin(mHeading);
}

void WZClothoid::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        if (mCutAndFill == nullptr && mDoc != nullptr)
            mCutAndFill = mDoc->FirstCutAndFill();
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    mStartRadius = 0.0;
    qvx::fields::Load(Fields(), ar, *this, version);
    RepairLoaded();
    SetStartRadius(mStartRadius);
    Rebuild();
    RefreshPlanBounds();
    if (version < kCutAndFillVersion)
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
}

int WZClothoid::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (mCutAndFill == nullptr && mDoc != nullptr)
        const_cast<WZClothoid*>(this)->mCutAndFill = mDoc->FirstCutAndFill();
    if (!qvx::fields::WriteState(Fields(), buffer, *this) || !buffer.PushInt(CutAndFillNumberOf())) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

const BYTE* WZClothoid::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr || end - p < kStateSize)
        return nullptr;
    p = qvx::fields::ReadState(Fields(), p, end, *this);
    int number = 0;
    p = ReadInt(p, end, number);
    if (p == nullptr)
        return nullptr;
    mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
    RepairLoaded();
    return p;
}

void qvx::track::RegisterClothoidKind()
{
    RegisterObjectFactory(qvx::kKindClothoid, [](IDocumentModel* d) -> WZObject* { return new WZClothoid(d); });
}
