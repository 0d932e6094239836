#include "animation/WZAnimationData.h"

#include "animation/RecordFields.h"
#include "animation/WZAnimation.h"
#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"

#include <array>

IMPLEMENT_SERIAL(WZAnimationData, CObject, 1)

namespace qvx {

const char* AnimationKindName(int kind)
{
    static const char* const names[] = {" Rotate", " Translate", " Script"};
    return kind >= 0 && kind < 3 ? names[kind] : "None";
}

const char* AnimationKindDescription(int kind)
{
    static const char* const texts[] = {"Rotate the group around the Axis Object", "Move the group in 3-space",
                                        "Perform the actions in a Script"};
    return kind >= 0 && kind < 3 ? texts[kind] : "None";
}

} // namespace qvx

namespace {

constexpr double kOldLimit = 999999999.9;

using qvx::FlagByte;

// The vectors and texts of state and file records, in their stored order.
template <class Record>
auto StoredVectors(Record& r)
{
    return std::array{&r.mInitialVelocity,    &r.mLimitMaxVec,        &r.mLimitMinVec,     &r.mNewVelocityMax,
                      &r.mNewVelocityMin,     &r.mNewAccelerationMax, &r.mNewAccelerationMin,
                      &r.mInitialAcceleration, &r.mVelocityMax,       &r.mVelocityMin};
}

template <class Record>
auto StoredTexts(Record& r)
{
    return std::array{&r.mPhase, &r.mNextPhaseMax, &r.mNextPhaseMin, &r.mNextPhaseVelocityMax,
                      &r.mNextPhaseVelocityMin};
}

void PutVector(CArchive& ar, const WZVector3& v)
{
    ar << v.x << v.y << v.z;
}

// Files before version 44 hold only the x of each vector.
void GetVector(CArchive& ar, WZVector3& v, bool xOnly)
{
    v = WZVector3();
    ar >> v.x;
    if (!xOnly)
        ar >> v.y >> v.z;
}

// A phase read as "Name [first]..." is "Name".
void DropFirstSuffix(CString& phase)
{
    const int at = phase.Find(" [first]");
    if (at >= 0)
        phase = phase.Left(at);
}

} // namespace

WZAnimationData::WZAnimationData(const WZAnimationData& source) : CObject(), WZRotator(), IGroupRecord()
{
    SetDefaults();
    CopyFrom(source);
}

std::array<WZVector3*, WZAnimationData::kVectorCount> WZAnimationData::AllVectors()
{
    return {&mVelocity,       &mOffset,           &mInitialVelocity,    &mLimitMaxVec,       &mLimitMinVec,
            &mNewVelocityMax, &mNewVelocityMin,   &mInitialAcceleration, &mAccelerationVec,  &mVelocityMax,
            &mVelocityMin,    &mNewAccelerationMax, &mNewAccelerationMin};
}

void WZAnimationData::SetDefaults()
{
    for (WZVector3* v : AllVectors())
        *v = WZVector3();
    mLastAngle = mLastStep = mLastDriveValue = mDriveValue = mDriveRate = 0.0;
    mKind = kRotate;
    mEndActionMax = mEndActionMin = mVelocityEndActionMax = mVelocityEndActionMin = 0;
    mPhase = "First phase";
    mNextPhaseMax.Empty();
    mNextPhaseMin.Empty();
    mNextPhaseVelocityMax.Empty();
    mNextPhaseVelocityMin.Empty();
    mReferenceNumber = mMotionNumber = mThirdNumber = 0;
    mPeriod = 10;
    mElapsed = 0.0;
    mFileInts[0] = mFileInts[1] = 0;
    for (BYTE& fired : mFired)
        fired = 0;
    mWrapped = mHidden = mStoredFlag = false;
    mFirstStep = true;
    for (bool& maintain : mMaintain)
        maintain = false;
    mScaleByTurn = mScaleByGrade = mThirdDrive = mSpeedDrive = mScaleByChange = false;
    mCarriedDrive1 = mCarriedDrive2 = false;
    Reset();
    mRotatorAxis = nullptr;
}

void WZAnimationData::CopyFrom(const WZAnimationData& s)
{
    if (&s == this)
        return;
    mPeriod = s.mPeriod;
    mKind = s.mKind;
    mHidden = s.mHidden;
    mVelocity = s.mVelocity;
    mInitialVelocity = s.mInitialVelocity;
    mLimitMaxVec = s.mLimitMaxVec;
    mLimitMinVec = s.mLimitMinVec;
    mNewVelocityMax = s.mNewVelocityMax;
    mNewVelocityMin = s.mNewVelocityMin;
    mInitialAcceleration = s.mInitialAcceleration;
    mVelocityMax = s.mVelocityMax;
    mVelocityMin = s.mVelocityMin;
    mNewAccelerationMax = s.mNewAccelerationMax;
    mNewAccelerationMin = s.mNewAccelerationMin;
    mEndActionMax = s.mEndActionMax;
    mEndActionMin = s.mEndActionMin;
    mVelocityEndActionMax = s.mVelocityEndActionMax;
    mVelocityEndActionMin = s.mVelocityEndActionMin;
    mPhase = s.mPhase;
    mNextPhaseMax = s.mNextPhaseMax;
    mNextPhaseMin = s.mNextPhaseMin;
    mNextPhaseVelocityMax = s.mNextPhaseVelocityMax;
    mNextPhaseVelocityMin = s.mNextPhaseVelocityMin;
    mReferenceNumber = s.mReferenceNumber;
    mMotionNumber = s.mMotionNumber;
    mThirdNumber = s.mThirdNumber;
    mWrapped = s.mWrapped;
    mFirstStep = s.mFirstStep;
    mStoredFlag = s.mStoredFlag;
    for (int i = 0; i < 4; ++i)
        mMaintain[i] = s.mMaintain[i];
    mScaleByTurn = s.mScaleByTurn;
    mScaleByGrade = s.mScaleByGrade;
    mThirdDrive = s.mThirdDrive;
    mSpeedDrive = s.mSpeedDrive;
    mScaleByChange = s.mScaleByChange;
    mCarriedDrive1 = s.mCarriedDrive1;
    mCarriedDrive2 = s.mCarriedDrive2;
    mDriveValue = mDriveRate = 0.0;
    mRotatorAxis = nullptr;
}

void WZAnimationData::CopyRecord(const CObject& source)
{
    if (const auto* data = dynamic_cast<const WZAnimationData*>(&source))
        CopyFrom(*data);
}

CString WZAnimationData::Describe(const IDocumentModel* doc) const
{
    if (mKind != kRotate && mKind != kMove)
        return CString();
    CString period;
    period.Format("every %d ms", mPeriod);
    CString text;
    if (mKind == kMove) {
        CString axes;
        const char* const names[3] = {"X", "Y", "Z"};
        const double components[3] = {mInitialVelocity.x, mInitialVelocity.y, mInitialVelocity.z};
        for (int i = 0; i < 3; ++i) {
            if (components[i] == 0.0)
                continue;
            axes += axes.IsEmpty() ? "in " : ", ";
            axes += names[i];
        }
        text.Format("Move %s %s", axes.IsEmpty() ? "(none)" : axes.c_str(), period.c_str());
    } else {
        const CString angle = qvx::AngleText(doc, -mInitialVelocity.x);
        text.Format("Rotate %s %s", angle.c_str(), period.c_str());
    }
    if (mEndActionMax != 0 || mEndActionMin != 0) {
        text += ", limited (";
        text += qvx::EndActionsText(mEndActionMin, mEndActionMax);
        text += ")";
    }
    return text;
}

void WZAnimationData::MirrorAxis(int axis)
{
    for (WZVector3* v : AllVectors())
        (&v->x)[axis] = -(&v->x)[axis];
}

void WZAnimationData::ScaleAxis(int axis, double factor)
{
    for (WZVector3* v : AllVectors())
        (&v->x)[axis] *= factor;
}

void WZAnimationData::Scale(double factor)
{
    if (mKind != kMove)
        return;
    for (WZVector3* v : AllVectors())
        *v *= factor;
}

void WZAnimationData::RotateAbout(int axis, double sine, double cosine)
{
    if (mKind != kMove)
        return;
    for (WZVector3* v : AllVectors())
        qvx::TurnDirection(axis, *v, sine, cosine);
}

bool WZAnimationData::WriteState(ByteBuffer& b) const
{
    bool ok = b.PushInt(mKind) && b.PushInt(mPeriod);
    for (const WZVector3* v : StoredVectors(*this))
        ok = ok && b.PushVector3(*v);
    const BYTE actions[4] = {static_cast<BYTE>(mEndActionMax), static_cast<BYTE>(mEndActionMin),
                             static_cast<BYTE>(mVelocityEndActionMax), static_cast<BYTE>(mVelocityEndActionMin)};
    const BYTE flags[12] = {FlagByte(mStoredFlag),   FlagByte(mHidden),       FlagByte(mScaleByChange),
                            FlagByte(mScaleByTurn),  FlagByte(mScaleByGrade), 0,
                            0,                       0,                       FlagByte(mMaintain[0]),
                            FlagByte(mMaintain[1]),  FlagByte(mMaintain[2]),  FlagByte(mMaintain[3])};
    ok = ok && b.PushBytes(4, actions) && b.PushBytes(12, flags) && b.PushBytes(4, actions);
    for (const CString* t : StoredTexts(*this))
        ok = ok && b.PushString(*t);
    return ok && b.PushInt(mThirdNumber) && b.PushInt(mReferenceNumber) && b.PushInt(mMotionNumber);
}

const BYTE* WZAnimationData::ReadState(const BYTE* p, const BYTE* end)
{
    WZAnimationData r;
    p = ReadInt(p, end, r.mKind);
    p = ReadInt(p, end, r.mPeriod);
    for (WZVector3* v : StoredVectors(r))
        p = ReadVector3(p, end, *v);
    BYTE actions[4] = {};
    BYTE flags[12] = {};
    p = ReadBytes(p, end, 4, actions);
    p = ReadBytes(p, end, 12, flags);
    p = ReadBytes(p, end, 4, actions);
    for (CString* t : StoredTexts(r))
        p = ReadCountedString(p, end, *t);
    p = ReadInt(p, end, r.mThirdNumber);
    p = ReadInt(p, end, r.mReferenceNumber);
    p = ReadInt(p, end, r.mMotionNumber);
    if (p == nullptr)
        return nullptr;
    mKind = r.mKind;
    mPeriod = r.mPeriod;
    qvx::CopyFields(StoredVectors(*this), StoredVectors(r));
    mEndActionMax = actions[0];
    mEndActionMin = actions[1];
    mVelocityEndActionMax = actions[2];
    mVelocityEndActionMin = actions[3];
    mStoredFlag = flags[0] != 0;
    mHidden = flags[1] != 0;
    mScaleByChange = flags[2] != 0;
    mScaleByTurn = flags[3] != 0;
    mScaleByGrade = flags[4] != 0;
    for (int i = 0; i < 4; ++i)
        mMaintain[i] = flags[8 + i] != 0;
    qvx::CopyFields(StoredTexts(*this), StoredTexts(r));
    mThirdNumber = r.mThirdNumber;
    mReferenceNumber = r.mReferenceNumber;
    mMotionNumber = r.mMotionNumber;
    return p;
}

void WZAnimationData::Serialize(CArchive& ar)
{
    // The flags of the two flag bytes, from bit 0 up.
    const std::array<bool*, 7> limitFlags = {nullptr, &mStoredFlag, &mMaintain[kPositionMin], &mMaintain[kPositionMax],
                                             &mMaintain[kVelocityMin], &mMaintain[kVelocityMax], &mHidden};
    const std::array<bool*, 7> driveFlags = {&mScaleByTurn,   &mScaleByGrade,  &mThirdDrive,   &mSpeedDrive,
                                             &mScaleByChange, &mCarriedDrive1, &mCarriedDrive2};
    if (ar.IsStoring()) {
        ar << mPeriod << static_cast<BYTE>(mKind) << qvx::PackFlags(limitFlags) << qvx::PackFlags(driveFlags) << BYTE(0)
           << 0 << 0;
        for (const WZVector3* v : StoredVectors(*this))
            PutVector(ar, *v);
        ar << static_cast<BYTE>(mEndActionMax) << static_cast<BYTE>(mEndActionMin)
           << static_cast<BYTE>(mVelocityEndActionMax) << static_cast<BYTE>(mVelocityEndActionMin);
        ar << mPhase << mNextPhaseMax << mNextPhaseMin << mNextPhaseVelocityMax << mNextPhaseVelocityMin;
        ar << mThirdNumber << mReferenceNumber << mMotionNumber;
        return;
    }
    const int v = qvx::FileVersionOf(ar);
    const bool xOnly = v < 44;
    if (v < 62) {
        WORD hundreds = 0;
        ar >> hundreds;
        mPeriod = hundreds * 100;
    } else {
        DWORD period = 0;
        ar >> period;
        mPeriod = static_cast<int>(period & 0x3FFFFFF);
    }
    BYTE kind = 0;
    BYTE flags = 0;
    ar >> kind >> flags;
    mKind = kind;
    if (v > 50)
        qvx::UnpackFlags(flags, limitFlags);
    if (v < 62) {
        WORD ignored = 0;
        ar >> ignored;
    }
    if (v > 129 || v == 119) {
        BYTE drive = 0;
        BYTE ignored = 0;
        ar >> drive >> ignored >> mFileInts[0] >> mFileInts[1];
        qvx::UnpackFlags(drive, driveFlags);
    }
    if (v < 47) {
        WZVector3 older;
        GetVector(ar, older, xOnly);
        mVelocity = mInitialVelocity = older;
    }
    for (WZVector3* vec : {&mInitialVelocity, &mLimitMaxVec, &mLimitMinVec, &mNewVelocityMax, &mNewVelocityMin})
        GetVector(ar, *vec, xOnly);
    if (v >= 48) {
        GetVector(ar, mNewAccelerationMax, xOnly);
        GetVector(ar, mNewAccelerationMin, xOnly);
    }
    for (WZVector3* vec : {&mInitialAcceleration, &mVelocityMax, &mVelocityMin})
        GetVector(ar, *vec, xOnly);
    BYTE actions[4] = {0, 0, 0, 0};
    if (v < 44) {
        ar >> actions[0];
        actions[0] = 0;
    } else {
        ar >> actions[0] >> actions[1];
        if (v >= 48)
            ar >> actions[2] >> actions[3];
    }
    mEndActionMax = actions[0];
    mEndActionMin = actions[1];
    mVelocityEndActionMax = actions[2];
    mVelocityEndActionMin = actions[3];
    ar >> mPhase >> mNextPhaseMax;
    if (v > 49)
        ar >> mNextPhaseMin >> mNextPhaseVelocityMax >> mNextPhaseVelocityMin;
    DropFirstSuffix(mPhase);
    if (v >= 44)
        ar >> mThirdNumber >> mReferenceNumber;
    if (v > 45)
        ar >> mMotionNumber;
    if (v <= 47) {
        for (int axis = 0; axis < 3; ++axis) {
            double& high = (&mLimitMaxVec.x)[axis];
            double& low = (&mLimitMinVec.x)[axis];
            if (high > kOldLimit)
                high = 0.0;
            if (low < -kOldLimit)
                low = 0.0;
        }
    }
    if (v < 128) {
        mThirdNumber = 0;
        mLastAngle = 0.0;
    }
}
