#include "animation/WZAnimation.h"

#include "animation/RecordFields.h"
#include "animation/WZAnimationData.h"
#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/TransferContext.h"
#include "objects/WZGroup.h"
#include "platform/core/CArchive.h"
#include "preferences/CWZPreferences.h"

#include <array>
#include <cmath>

IMPLEMENT_SERIAL(WZAnimation, CObject, 1)

namespace qvx {

const char* EndActionPageText(int code)
{
    static const char* const texts[] = {"No limit", "Stop animation", "Set new delta", "Change phase", "Hold position"};
    return code >= 0 && code < 5 ? texts[code] : "None";
}

const char* EndActionDescription(int code)
{
    static const char* const texts[] = {"None", "Stop", "Reset", "New phase", "Continue"};
    return code >= 0 && code < 5 ? texts[code] : "None";
}

const char* AnimationKindText(int kind)
{
    static const char* const texts[] = {"Rotate the group around Axis Object", "Move the group along Axis Object",
                                        "Run a script"};
    return kind >= 0 && kind < 3 ? texts[kind] : "";
}

CString EndActionsText(int actionMin, int actionMax)
{
    CString text = EndActionDescription(actionMin);
    text += " / ";
    text += EndActionDescription(actionMax);
    return text;
}

CString AngleText(const IDocumentModel* doc, double radians)
{
    constexpr double kDegreesPerRadian = 57.29577951308232;
    const double degrees = radians * kDegreesPerRadian;
    if (const auto* info = dynamic_cast<const CDocInfo*>(doc))
        return info->FormatAngle(degrees);
    CString text;
    text.Format("%.3f\xC2\xB0", degrees);
    return text;
}

} // namespace qvx

namespace {

using qvx::FlagByte;

// The doubles, flags, texts and object numbers of state records, in their stored order. The flag
// bytes at 3 and 11 hold the flag word and the short value.
template <class Record>
auto StateDoubles(Record& r)
{
    return std::array{&r.mDelta,      &r.mLimitMax,   &r.mLimitMin,     &r.mNewDeltaMax, &r.mNewDeltaMin,
                      &r.mSpeedValue, &r.mKeptValue3, &r.mAcceleration, &r.mDeceleration};
}

template <class Record>
auto StateFlags(Record& r)
{
    using Flag = decltype(&r.mHidden);
    return std::array<Flag, 16>{&r.mVirtualMove, &r.mHidden, &r.mIndependentMotion, nullptr,
                                &r.mScaleByGrade, &r.mScaleByTurn, &r.mScaleBySpeed, &r.mScaleByChange,
                                &r.mCarriedDrive2, &r.mCarriedDrive1, &r.mThirdDrive, nullptr,
                                &r.mMaintainSpeedMax, &r.mMaintainSpeedMin, &r.mSpeedActionMaintain, &r.mSecondMaintain};
}

template <class Record>
auto StateTexts(Record& r)
{
    return std::array{&r.mScript,       &r.mName,           &r.mPhase,      &r.mNextPhaseMax,
                      &r.mNextPhaseMin, &r.mNextPhaseSpeed, &r.mFourthPhase};
}

template <class Record>
auto StateNumbers(Record& r)
{
    return std::array{&r.mMotionNumber, &r.mReferenceNumber, &r.mAxisNumber, &r.mAlignmentNumber};
}

double RotationDirection()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->mRotationDirection : -1.0;
}

// The first line of a script, without leading blanks and line breaks.
CString FirstScriptLine(const CString& script)
{
    const std::string& s = script.str();
    const size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return CString();
    const size_t newline = s.find('\n', start);
    std::string line = newline == std::string::npos ? s.substr(start) : s.substr(start, newline - start);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return CString(line);
}

} // namespace

WZAnimation::WZAnimation()
{
    SetDefaults();
}

WZAnimation::WZAnimation(WZGroup* group) : mGroup(group), mDocument(group != nullptr ? group->mDoc : nullptr)
{
    SetDefaults();
}

WZAnimation::WZAnimation(const WZAnimation& source) : CObject(), WZRotator(), IGroupRecord(), INamedRecord()
{
    SetDefaults();
    CopyFrom(source);
}

void WZAnimation::SetDefaults()
{
    mElapsed = mLastStep = mLastDriveValue = mCurDelta = mCurDeltaRate = mStepValue = 0.0;
    mDelta = mLimitMax = mLimitMin = mNewDeltaMax = mNewDeltaMin = mDriveValue = mDriveRate = 0.0;
    mSpeedFactor = 1.0;
    mAcceleration = mDeceleration = 100.0;
    mSavedAcceleration = mKeptValue1 = mKeptValue2 = mSpeedValue = mKeptValue3 = 0.0;
    mApproachRate = mApproachSpare[0] = mApproachSpare[1] = 0.0;
    mKind = kRotate;
    mEndActionMax = mEndActionMin = mSpeedAction = mSpeedAction2 = 0;
    mPhase = "First phase";
    mNextPhaseMax.Empty();
    mNextPhaseMin.Empty();
    mNextPhaseSpeed.Empty();
    mFourthPhase.Empty();
    mScript.Empty();
    mName.Empty();
    mReferenceNumber = mAlignmentNumber = mMotionNumber = mAxisNumber = 0;
    mPeriod = 10;
    mFlagWord = 0;
    mReference = mAlignment = mMotion = mAxis = nullptr;
    mExtraInt = 0;
    for (int& value : mInts)
        value = 0;
    mMaxFired = mMinFired = mSpeedActionFired = mFiredSpare = 0;
    mJoint = 0;
    mAligned = mHidden = false;
    mVirtualMove = true;
    mMaintainSpeedMax = mMaintainSpeedMin = mSpeedActionMaintain = mSecondMaintain = false;
    mScaleByTurn = mScaleByGrade = mThirdDrive = mScaleBySpeed = mScaleByChange = false;
    mCarriedDrive1 = mCarriedDrive2 = mIndependentMotion = mScaleByThrottle = mIncludeSubgroups = false;
    mShortValue = 0;
    mStopping = mBraking = mRunning = mPrimary = false;
    mFinalInt = 0;
    Reset();
    mRotatorAxis = nullptr;
}

void WZAnimation::CopyFrom(const WZAnimation& s)
{
    if (&s == this)
        return;
    mKind = s.mKind;
    mPeriod = s.mPeriod;
    mHidden = s.mHidden;
    mCurDelta = s.mCurDelta;
    mCurDeltaRate = s.mCurDeltaRate;
    mApproachRate = s.mApproachRate;
    mApproachSpare[0] = s.mApproachSpare[0];
    mApproachSpare[1] = s.mApproachSpare[1];
    mDelta = s.mDelta;
    mLimitMax = s.mLimitMax;
    mLimitMin = s.mLimitMin;
    mNewDeltaMax = s.mNewDeltaMax;
    mNewDeltaMin = s.mNewDeltaMin;
    mDriveValue = s.mDriveValue;
    mDriveRate = s.mDriveRate;
    mAcceleration = s.mAcceleration;
    mDeceleration = s.mDeceleration;
    mSavedAcceleration = s.mSavedAcceleration;
    mKeptValue1 = s.mKeptValue1;
    mKeptValue2 = s.mKeptValue2;
    mSpeedValue = s.mSpeedValue;
    mKeptValue3 = s.mKeptValue3;
    mLastStep = s.mLastStep;
    mLastDriveValue = s.mLastDriveValue;
    mStepValue = s.mStepValue;
    mEndActionMax = s.mEndActionMax;
    mEndActionMin = s.mEndActionMin;
    mSpeedAction = s.mSpeedAction;
    mSpeedAction2 = s.mSpeedAction2;
    mShortValue = s.mShortValue;
    mPhase = s.mPhase;
    mNextPhaseMax = s.mNextPhaseMax;
    mNextPhaseMin = s.mNextPhaseMin;
    mNextPhaseSpeed = s.mNextPhaseSpeed;
    mFourthPhase = s.mFourthPhase;
    mScript = s.mScript;
    mName = s.mName;
    mReferenceNumber = s.mReferenceNumber;
    mAlignmentNumber = s.mAlignmentNumber;
    mMotionNumber = s.mMotionNumber;
    mAxisNumber = s.mAxisNumber;
    mMaintainSpeedMax = s.mMaintainSpeedMax;
    mMaintainSpeedMin = s.mMaintainSpeedMin;
    mSpeedActionMaintain = s.mSpeedActionMaintain;
    mSecondMaintain = s.mSecondMaintain;
    mScaleByTurn = s.mScaleByTurn;
    mScaleByGrade = s.mScaleByGrade;
    mThirdDrive = s.mThirdDrive;
    mScaleBySpeed = s.mScaleBySpeed;
    mScaleByChange = s.mScaleByChange;
    mCarriedDrive1 = s.mCarriedDrive1;
    mCarriedDrive2 = s.mCarriedDrive2;
    mIndependentMotion = s.mIndependentMotion;
    mScaleByThrottle = s.mScaleByThrottle;
    mIncludeSubgroups = s.mIncludeSubgroups;
    mPrimary = s.mPrimary;
    mVirtualMove = s.mVirtualMove;
    mFlagWord = s.mFlagWord;
    mFinalInt = s.mFinalInt;
    mJoint = s.mJoint;
    mDocument = s.mDocument;

    mSpeedFactor = 1.0;
    mRotatorAxis = nullptr;
    mElapsed = 0.0;
    mExtraInt = 0;
    mMaxFired = mMinFired = mSpeedActionFired = mFiredSpare = 0;
    mStopping = mBraking = mRunning = false;
    mReference = mAlignment = mMotion = mAxis = nullptr;
    mGroup = nullptr;
    for (int& value : mInts)
        value = 0;
}

void WZAnimation::CopyRecord(const CObject& source)
{
    if (const auto* animation = dynamic_cast<const WZAnimation*>(&source))
        CopyFrom(*animation);
}

void WZAnimation::SetOwner(WZGroup* group, IDocumentModel* doc)
{
    mGroup = group;
    mDocument = doc;
}

WZAnimation* WZAnimation::FromAnimationData(const WZAnimationData& data, WZGroup* group)
{
    auto* a = new WZAnimation(group);
    a->mPeriod = data.mPeriod;
    a->mKind = data.mKind;
    a->mHidden = data.mHidden;
    const bool move = data.mKind == kMove;
    const auto scalar = [move](const WZVector3& v) { return move ? v.Length() : v.x; };
    a->mDelta = scalar(data.mInitialVelocity);
    a->mLimitMax = scalar(data.mLimitMaxVec);
    a->mLimitMin = scalar(data.mLimitMinVec);
    a->mNewDeltaMax = scalar(data.mNewVelocityMax);
    a->mNewDeltaMin = scalar(data.mNewVelocityMin);
    a->mAcceleration = scalar(data.mInitialAcceleration);
    a->mKeptValue1 = scalar(data.mVelocityMax);
    a->mKeptValue2 = scalar(data.mVelocityMin);
    a->mSpeedValue = scalar(data.mNewAccelerationMax);
    a->mKeptValue3 = scalar(data.mNewAccelerationMin);
    if (a->mAcceleration < 0.0)
        a->mAcceleration = 100.0;
    a->mDeceleration = a->mAcceleration;
    a->mEndActionMax = data.mEndActionMax;
    a->mEndActionMin = data.mEndActionMin;
    a->mSpeedAction = data.mVelocityEndActionMax;
    a->mSpeedAction2 = data.mVelocityEndActionMin;
    a->mPhase = data.mPhase;
    a->mNextPhaseMax = data.mNextPhaseMax;
    a->mNextPhaseMin = data.mNextPhaseMin;
    a->mNextPhaseSpeed = data.mNextPhaseVelocityMax;
    a->mFourthPhase = data.mNextPhaseVelocityMin;
    a->mMaintainSpeedMax = data.mMaintain[WZAnimationData::kPositionMax];
    a->mMaintainSpeedMin = data.mMaintain[WZAnimationData::kPositionMin];
    a->mSpeedActionMaintain = data.mMaintain[WZAnimationData::kVelocityMax];
    a->mSecondMaintain = data.mMaintain[WZAnimationData::kVelocityMin];
    a->mScaleByTurn = data.mScaleByTurn;
    a->mScaleByGrade = data.mScaleByGrade;
    a->mThirdDrive = data.mThirdDrive;
    a->mScaleBySpeed = data.mSpeedDrive;
    a->mScaleByChange = data.mScaleByChange;
    a->mCarriedDrive1 = data.mCarriedDrive1;
    a->mCarriedDrive2 = data.mCarriedDrive2;
    if (move) {
        a->mReferenceNumber = a->mAxisNumber = data.mReferenceNumber;
        a->mMotionNumber = data.mMotionNumber;
        WZObject* reference = a->mDocument != nullptr ? a->mDocument->FindObjectByNumber(data.mReferenceNumber) : nullptr;
        if (reference != nullptr && reference->GetKind() == qvx::kKindLine) {
            const WZVector3 line = reference->GetEndPoint() - reference->GetStartPoint();
            if (WZVector3::Dot(line, data.mInitialVelocity) < 0.0)
                a->mDelta = -a->mDelta;
        }
    } else {
        a->mAxisNumber = data.mReferenceNumber;
        a->mMotionNumber = -1;
        a->mReferenceNumber = 0;
    }
    a->mLastStep = data.mLastStep;
    a->mLastDriveValue = data.mLastDriveValue;
    return a;
}

CString WZAnimation::Describe() const
{
    if (!mName.IsEmpty())
        return mName;
    if (mKind == kScript)
        return FirstScriptLine(mScript);
    if (mKind != kRotate && mKind != kMove)
        return CString();
    CString period;
    period.Format("every %d ms", mPeriod);
    CString text;
    if (mKind == kMove) {
        const CString delta = mDocument != nullptr ? mDocument->FormatLength(mDelta) : CString();
        text.Format("Move %s %s", delta.c_str(), period.c_str());
    } else {
        const CString angle = qvx::AngleText(mDocument, mDelta * RotationDirection());
        text.Format("Rotate %s %s", angle.c_str(), period.c_str());
    }
    if (mEndActionMax != 0 || mEndActionMin != 0) {
        text += " [";
        text += qvx::EndActionsText(mEndActionMin, mEndActionMax);
        text += "]";
    }
    return text;
}

void WZAnimation::Scale(double f)
{
    if (mKind != kMove)
        return;
    for (double* v : {&mCurDelta, &mDelta, &mLimitMax, &mLimitMin, &mNewDeltaMax, &mNewDeltaMin, &mAcceleration,
                      &mDeceleration, &mSavedAcceleration, &mKeptValue1, &mKeptValue2, &mSpeedValue, &mKeptValue3})
        *v *= f;
}

void WZAnimation::RotateRecord(int axis, double angle, double sine, double cosine)
{
    qvx::TurnDirection(axis, mTranslation, sine, cosine);
}

bool WZAnimation::WriteState(ByteBuffer& b) const
{
    bool ok = b.PushInt(mKind) && b.PushInt(mPeriod);
    for (const double* v : StateDoubles(*this))
        ok = ok && b.PushDouble(*v);
    ok = ok && b.PushInt(mExtraInt) && b.PushDouble(mKeptValue1) && b.PushDouble(mKeptValue2);
    const BYTE actions[4] = {static_cast<BYTE>(mEndActionMax), static_cast<BYTE>(mEndActionMin),
                             static_cast<BYTE>(mSpeedAction), static_cast<BYTE>(mSpeedAction2)};
    const auto flagFields = StateFlags(*this);
    BYTE flags[16] = {};
    for (size_t i = 0; i < flagFields.size(); ++i)
        flags[i] = flagFields[i] != nullptr ? FlagByte(*flagFields[i]) : 0;
    flags[3] = static_cast<BYTE>(mFlagWord);
    flags[11] = static_cast<BYTE>(mShortValue);
    const BYTE tail[4] = {FlagByte(mIncludeSubgroups), FlagByte(mPrimary), mJoint, 0};
    ok = ok && b.PushBytes(4, actions) && b.PushBytes(16, flags) && b.PushBytes(4, actions) && b.PushBytes(4, tail);
    ok = ok && b.PushInt(mFinalInt);
    for (const CString* text : StateTexts(*this))
        ok = ok && b.PushString(*text);
    for (const int* number : StateNumbers(*this))
        ok = ok && b.PushInt(*number);
    return ok;
}

const BYTE* WZAnimation::ReadState(const BYTE* p, const BYTE* end)
{
    WZAnimation r;
    p = ReadInt(p, end, r.mKind);
    p = ReadInt(p, end, r.mPeriod);
    for (double* v : StateDoubles(r))
        p = ReadDouble(p, end, *v);
    p = ReadInt(p, end, r.mExtraInt);
    p = ReadDouble(p, end, r.mKeptValue1);
    p = ReadDouble(p, end, r.mKeptValue2);
    BYTE actions[4] = {};
    BYTE flags[16] = {};
    BYTE tail[4] = {};
    p = ReadBytes(p, end, 4, actions);
    p = ReadBytes(p, end, 16, flags);
    p = ReadBytes(p, end, 4, actions);
    p = ReadBytes(p, end, 4, tail);
    p = ReadInt(p, end, r.mFinalInt);
    for (CString* text : StateTexts(r))
        p = ReadCountedString(p, end, *text);
    for (int* number : StateNumbers(r))
        p = ReadInt(p, end, *number);
    if (p == nullptr)
        return nullptr;

    mKind = r.mKind;
    mPeriod = r.mPeriod;
    qvx::CopyFields(StateDoubles(*this), StateDoubles(r));
    mExtraInt = r.mExtraInt;
    mKeptValue1 = r.mKeptValue1;
    mKeptValue2 = r.mKeptValue2;
    mEndActionMax = actions[0];
    mEndActionMin = actions[1];
    mSpeedAction = actions[2];
    mSpeedAction2 = actions[3];
    const auto flagFields = StateFlags(*this);
    for (size_t i = 0; i < flagFields.size(); ++i) {
        if (flagFields[i] != nullptr)
            *flagFields[i] = flags[i] != 0;
    }
    mFlagWord = flags[3];
    mShortValue = flags[11];
    mIncludeSubgroups = tail[0] != 0;
    mPrimary = tail[1] != 0;
    mJoint = tail[2];
    mFinalInt = r.mFinalInt;
    qvx::CopyFields(StateTexts(*this), StateTexts(r));
    qvx::CopyFields(StateNumbers(*this), StateNumbers(r));
    return p;
}

void WZAnimation::Serialize(CArchive& ar)
{
    // The flags of the three flag bytes, from bit 0 up.
    const std::array<bool*, 8> limitFlags = {nullptr,          nullptr,  &mMaintainSpeedMin, &mMaintainSpeedMax,
                                             &mSecondMaintain, &mSpeedActionMaintain, &mHidden, &mVirtualMove};
    const std::array<bool*, 8> driveFlags = {&mScaleByTurn,   &mScaleByGrade,  &mThirdDrive,    &mScaleBySpeed,
                                             &mScaleByChange, &mCarriedDrive1, &mCarriedDrive2, &mIndependentMotion};
    const std::array<bool*, 3> moreFlags = {&mScaleByThrottle, &mIncludeSubgroups, &mPrimary};
    if (ar.IsStoring()) {
        const int exportVersion = qvx::ExportVersionOf(ar);
        ar << mPeriod << static_cast<BYTE>(mKind) << qvx::PackFlags(limitFlags) << mCurDelta;
        ar << mDelta << mLimitMax << mLimitMin << mNewDeltaMax << mNewDeltaMin;
        ar << mSpeedValue << mKeptValue3 << mAcceleration << mKeptValue1 << mKeptValue2;
        ar << static_cast<BYTE>(mEndActionMax) << static_cast<BYTE>(mEndActionMin) << static_cast<BYTE>(mSpeedAction)
           << static_cast<BYTE>(mSpeedAction2);
        ar << mJoint << BYTE(0) << BYTE(0) << qvx::PackFlags(driveFlags);
        ar << mInts[3] << mInts[0] << mInts[1] << mInts[2];
        ar << mPhase << mNextPhaseMax << mNextPhaseMin << mNextPhaseSpeed << mFourthPhase;
        ar << mMotionNumber << mReferenceNumber << mAlignmentNumber << mAxisNumber << mInts[3];
        ar << qvx::PackFlags(moreFlags) << BYTE(0);
        ar << mShortValue << mFlagWord << mDeceleration;
        ar << mInts[4] << mInts[5] << mInts[6] << mInts[7];
        if (exportVersion != 119)
            ar << mScript;
        if (exportVersion != 119 && exportVersion != 191)
            ar << mName << mFinalInt;
        return;
    }
    const int v = qvx::FileVersionOf(ar);
    BYTE kind = 0;
    BYTE flags = 0;
    BYTE drive = 0;
    BYTE actions[4] = {};
    BYTE ignored = 0;
    ar >> mPeriod >> kind >> flags >> mCurDelta;
    ar >> mDelta >> mLimitMax >> mLimitMin >> mNewDeltaMax >> mNewDeltaMin;
    ar >> mSpeedValue >> mKeptValue3 >> mAcceleration >> mKeptValue1 >> mKeptValue2;
    ar >> actions[0] >> actions[1] >> actions[2] >> actions[3];
    ar >> mJoint >> ignored >> ignored >> drive;
    ar >> mInts[3] >> mInts[0] >> mInts[1] >> mInts[2];
    ar >> mPhase >> mNextPhaseMax >> mNextPhaseMin >> mNextPhaseSpeed >> mFourthPhase;
    ar >> mMotionNumber >> mReferenceNumber >> mAlignmentNumber >> mAxisNumber >> mInts[3];
    mKind = kind;
    qvx::UnpackFlags(flags, limitFlags);
    mEndActionMax = actions[0];
    mEndActionMin = actions[1];
    mSpeedAction = actions[2];
    mSpeedAction2 = actions[3];
    qvx::UnpackFlags(drive, driveFlags);
    if (v >= 132) {
        BYTE more = 0;
        ar >> more >> ignored >> mShortValue >> mFlagWord >> mDeceleration;
        ar >> mInts[4] >> mInts[5] >> mInts[6] >> mInts[7];
        qvx::UnpackFlags(more, moreFlags);
        if (mDeceleration == 0.0)
            mDeceleration = mAcceleration;
    }
    if (v >= 133)
        ar >> mScript;
    if (v >= 195)
        ar >> mName;
    if (v >= 212)
        ar >> mFinalInt;
    if (v < 185 && mKind == kRotate)
        mVirtualMove = false;
}
