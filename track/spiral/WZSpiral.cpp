#include "track/spiral/WZSpiral.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"

#include <cmath>

IMPLEMENT_SERIAL(WZSpiral, CObject, 3)

namespace {

constexpr int kStartRadiusVersion = 83;
constexpr int kNoUnusedPairVersion = 84;
constexpr int kCutAndFillVersion = 97;
constexpr int kMaxSpiralStyle = 4;
constexpr double kDefaultRadius = 1.0;
constexpr double kDefaultLength = 0.25;
constexpr double kArcShare = 0.6666666667;
constexpr double kLargestStartRadius = 999999999999.9;
constexpr double kLimit = 999999999.9;

void PutSignedLength(CArchive& ar, const WZSpiral& s, int)
{
    ar << s.mLength * s.mHand;
}

void GetSignedLength(CArchive& ar, WZSpiral& s, int)
{
    double v = 0.0;
    ar >> v;
    s.mHand = v > 0.0 ? 1.0 : -1.0;
    s.mLength = std::fabs(v);
}

void PutNothing(CArchive&, const WZSpiral&, int) {}

void SkipUnusedPair(CArchive& ar, WZSpiral&, int version)
{
    if (version >= kNoUnusedPairVersion)
        return;
    double unused = 0.0;
    ar >> unused >> unused;
}

void PutCutAndFillNumber(CArchive& ar, const WZSpiral& s, int)
{
    ar << s.CutAndFillNumberOf();
}

void GetCutAndFillNumber(CArchive& ar, WZSpiral& s, int)
{
    int number = 0;
    ar >> number;
    s.mCutAndFill = s.mDoc != nullptr ? s.mDoc->FindCutAndFill(number) : nullptr;
}

double Finite(double v, double fallback = 0.0)
{
    return std::isfinite(v) && std::fabs(v) <= kLimit ? v : fallback;
}

} // namespace

const qvx::fields::Table<WZSpiral>& WZSpiral::Fields()
{
    using R = WZSpiral;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mArcRadius).Default(kDefaultRadius).State(0),
        qvx::fields::Custom<R>("signedLength", PutSignedLength, GetSignedLength),
        QVX_FIELD(R, mHeading).State(2),
        qvx::fields::Custom<R>("unusedPair", PutNothing, SkipUnusedPair),
        QVX_FIELD(R, mStart.x).NoState(),
        QVX_FIELD(R, mStart.y).NoState(),
        QVX_FIELD(R, mStart.z).NoState(),
        QVX_FIELD(R, mEnd.z).NoState(),
        QVX_FIELD(R, mStartRadius).Since(kStartRadiusVersion).State(1),
        qvx::fields::Custom<R>("cutAndFill", PutCutAndFillNumber, GetCutAndFillNumber).Since(kCutAndFillVersion),
        QVX_FIELD(R, mLength).Default(kDefaultLength).NoFile().State(3),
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

void WZSpiral::InitSpiral(IDocumentModel* doc)
{
    qvx::fields::SetDefaults(Fields(), *this);
    mKind = qvx::kKindSpiral;
    mStartNeighbour = mEndNeighbour = nullptr;
    mCutAndFill = nullptr;
    if (doc != nullptr) {
        const WZObject* prototype = qvx::track::TemplateOf(doc, qvx::kKindSpiral);
        mStyle = prototype != nullptr ? static_cast<BYTE>(prototype->GetStyleIndex()) : 0;
        if (mStyle > kMaxSpiralStyle)
            mStyle = 0;
        if (doc->mCurrentLayer != nullptr)
            SetBit(mFlags, qvx::kFlagTrack, (doc->mCurrentLayer->mNewObjectsAsTrack & 1) != 0);
        mCutAndFill = qvx::track::CurrentCutAndFill(doc);
    }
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

void WZSpiral::TakeArc(const WZCircle& arc)
{
    mStart = arc.GetStartPoint();
    mEnd = arc.GetEndPoint();
    mArcRadius = arc.GetRadius();
    mStyle = static_cast<BYTE>(arc.GetStyleIndex() > kMaxSpiralStyle ? 0 : arc.GetStyleIndex());
    mLayer = arc.GetLayer();
    mScreenRect = arc.GetScreenRect();
    mLength = kArcShare * mArcRadius;
    mHeading = 0.0;
    mHand = 1.0;
    mShift = mStartRadius = mStartLength = mStartAngle = 0.0;
    mStartOffset = WZVector3();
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
    mKind = qvx::kKindSpiral;
    TakeArc(arc);
    UpdateClothoid();
}

void WZSpiral::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    const auto* other = dynamic_cast<const WZSpiral*>(source);
    if (other == nullptr)
        return;
    qvx::fields::Copy(Fields(), *this, *other);
    mCutAndFill = other->mCutAndFill;
    if (mStyle > kMaxSpiralStyle)
        mStyle = 0;
    mStartNeighbour = mEndNeighbour = nullptr;
    UpdateClothoid();
}

// Values that are not numbers or out of all measure take what a stored 0 gives.
void WZSpiral::RepairLoaded()
{
    mArcRadius = Finite(mArcRadius);
    if (mArcRadius == 0.0)
        mArcRadius = kDefaultRadius;
    mLength = Finite(mLength);
    if (mLength == 0.0)
        mLength = kDefaultLength;
    mHeading = Finite(mHeading);
    mHand = mHand < 0.0 ? -1.0 : 1.0;
    if (!(mStartRadius >= 0.0 && mStartRadius <= kLargestStartRadius))
        mStartRadius = 0.0;
    mStartLength = Finite(mStartLength);
    mStartAngle = Finite(mStartAngle);
    for (WZVector3* p : {&mStart, &mEnd, &mSpiralStart, &mMidPoint, &mArcCentre, &mStartOffset})
        *p = WZVector3(Finite(p->x), Finite(p->y), Finite(p->z));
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
        if (mCutAndFill == nullptr && mDoc != nullptr)
            mCutAndFill = mDoc->FirstCutAndFill();
        qvx::fields::Store(Fields(), ar, *this, qvx::ExportVersionOf(ar));
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    mStartRadius = 0.0;
    qvx::fields::Load(Fields(), ar, *this, version);
    RepairLoaded();
    UpdateClothoid();
    RefreshPlanBounds();
    SetStartRadius(mStartRadius);
    if (version < kCutAndFillVersion)
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
    UpdateClothoid();
    RefreshPlanBounds();
}

int WZSpiral::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (mCutAndFill == nullptr && mDoc != nullptr)
        const_cast<WZSpiral*>(this)->mCutAndFill = mDoc->FirstCutAndFill();
    if (!qvx::fields::WriteState(Fields(), buffer, *this) || !buffer.PushInt(CutAndFillNumberOf())) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

const BYTE* WZSpiral::ReadState(const BYTE* pos, const BYTE* end)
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
    UpdateClothoid();
    return p;
}

void qvx::track::RegisterSpiralKind()
{
    RegisterObjectFactory(qvx::kKindSpiral, [](IDocumentModel* d) -> WZObject* { return new WZSpiral(d); });
}
