#pragma once
// WZAnimation: one action of a group's animation phase: turning a motion object about an axis
// object, moving it along the axis object, or running a Lua script; with drive modes, an aligned
// approach and actions at two limit distances. Its stepping lives with the animation step.

#include "animation/WZRotator.h"
#include "objects/GroupInterfaces.h"
#include "objects/WZGroupRecord.h"
#include "platform/core/Afx.h"

class ByteBuffer;
class IDocumentModel;
class WZAnimationData;
class WZGroup;
class WZObject;

class WZAnimation : public CObject, public WZRotator, public IGroupRecord, public INamedRecord {
    DECLARE_SERIAL(WZAnimation)
public:
    enum Kind { kRotate = 0, kMove = 1, kScript = 2 };

    WZAnimation();
    explicit WZAnimation(WZGroup* group);
    WZAnimation(const WZAnimation& source);
    ~WZAnimation() override = default;
    WZAnimation& operator=(const WZAnimation&) = delete;

    // A record of the group made from an older animation data record.
    static WZAnimation* FromAnimationData(const WZAnimationData& data, WZGroup* group);

    void SetDefaults();
    void CopyFrom(const WZAnimation& source);
    CString Describe() const;
    // Moves only: every distance and rate by the factor.
    void Scale(double factor);
    bool WriteState(ByteBuffer& buffer) const;
    // The position after the record, or null when it is cut short (the record is then unchanged).
    const BYTE* ReadState(const BYTE* pos, const BYTE* end);
    void Serialize(CArchive& ar) override;

    // IGroupRecord
    void CopyRecord(const CObject& source) override;
    int WriteRecordState(ByteBuffer& buffer) const override { return WriteState(buffer) ? 1 : 0; }
    const BYTE* ReadRecordState(const BYTE* pos, const BYTE* end) override { return ReadState(pos, end); }
    void SetOwner(WZGroup* group, IDocumentModel* doc) override;

    // INamedRecord: the name FindAnimationByName compares.
    CString GetRecordName() const override { return mName; }
    void ScaleRecord(double factor) override { Scale(factor); }
    // The record's translation turns with the group.
    void RotateRecord(int axis, double angle, double sine, double cosine) override;

    double mElapsed = 0.0;
    double mLastStep = 0.0;
    double mLastDriveValue = 0.0;
    double mCurDelta = 0.0;
    double mCurDeltaRate = 0.0;
    double mStepValue = 0.0;
    double mDelta = 0.0;
    double mLimitMax = 0.0;
    double mLimitMin = 0.0;
    double mNewDeltaMax = 0.0;
    double mNewDeltaMin = 0.0;
    double mDriveValue = 0.0;
    double mDriveRate = 0.0;
    double mSpeedFactor = 1.0;
    double mAcceleration = 100.0;
    double mDeceleration = 100.0;
    double mSavedAcceleration = 0.0;
    double mKeptValue1 = 0.0;
    double mKeptValue2 = 0.0;
    double mSpeedValue = 0.0;
    double mKeptValue3 = 0.0;
    double mApproachRate = 0.0;
    double mApproachSpare[2] = {0.0, 0.0};
    int mKind = kRotate;
    int mEndActionMax = 0;
    int mEndActionMin = 0;
    int mSpeedAction = 0;
    int mSpeedAction2 = 0;
    CString mPhase = "First phase";
    CString mNextPhaseMax;
    CString mNextPhaseMin;
    CString mNextPhaseSpeed;
    CString mFourthPhase;
    CString mScript;
    CString mName;
    int mReferenceNumber = 0;
    int mAlignmentNumber = 0;
    int mMotionNumber = 0;
    int mAxisNumber = 0;
    int mPeriod = 10;
    int mFlagWord = 0;
    WZObject* mReference = nullptr;
    WZObject* mAlignment = nullptr;
    WZObject* mMotion = nullptr;
    WZObject* mAxis = nullptr;
    WZGroup* mGroup = nullptr;
    IDocumentModel* mDocument = nullptr;
    int mExtraInt = 0;
    int mInts[8] = {}; // int 1 to int 8
    BYTE mMaxFired = 0;
    BYTE mMinFired = 0;
    BYTE mSpeedActionFired = 0;
    BYTE mFiredSpare = 0;
    BYTE mJoint = 0;
    bool mAligned = false;
    bool mHidden = false;
    bool mVirtualMove = true;
    bool mMaintainSpeedMax = false;
    bool mMaintainSpeedMin = false;
    bool mSpeedActionMaintain = false;
    bool mSecondMaintain = false;
    bool mScaleByTurn = false;
    bool mScaleByGrade = false;
    bool mThirdDrive = false;
    bool mScaleBySpeed = false;
    bool mScaleByChange = false;
    bool mCarriedDrive1 = false;
    bool mCarriedDrive2 = false;
    bool mIndependentMotion = false;
    bool mScaleByThrottle = false;
    bool mIncludeSubgroups = false;
    short mShortValue = 0;
    bool mStopping = false;
    bool mBraking = false;
    bool mRunning = false;
    bool mPrimary = false;
    int mFinalInt = 0;
};

namespace qvx {

// Texts of the end-action codes: on the pages and in descriptions ("None" for unknown codes).
const char* EndActionPageText(int code);
const char* EndActionDescription(int code);
// "<action at the lower limit> / <action at the upper limit>" in descriptions.
CString EndActionsText(int actionMin, int actionMax);
// An angle given in radians, in degrees as the document writes angles, or to three decimals without
// a document; either way with its degree sign.
CString AngleText(const IDocumentModel* doc, double radians);
// The kind texts of animation records.
const char* AnimationKindText(int kind);

} // namespace qvx
