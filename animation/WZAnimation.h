#pragma once
// WZAnimation: one action of a group's animation phase: turning a motion object about an axis
// object, moving it along the axis object, or running a Lua script; with drive modes, an aligned
// approach and actions at two limit distances. Its stepping lives with the animation step.

#include "animation/AnimationTick.h"
#include "animation/WZRotator.h"
#include "objects/FieldTable.h"
#include "objects/GroupInterfaces.h"
#include "objects/WZGroupRecord.h"
#include "platform/core/Afx.h"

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
    // The description of the stored fields.
    static const qvx::fields::Table<WZAnimation>& Fields();

    // Binds the record to the group's objects, joins the transform chain and clears the run state.
    void ResetForGroup(WZGroup* group);
    // One tick of elapsed milliseconds; group is the group the tick started from.
    void Advance(WZGroup* group, double elapsed, qvx::AnimationTick& tick);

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

    double mElapsed;
    double mLastStep;
    double mLastDriveValue;
    double mCurDelta;
    double mCurDeltaRate;
    double mStepValue;
    double mDelta;
    double mLimitMax;
    double mLimitMin;
    double mNewDeltaMax;
    double mNewDeltaMin;
    double mDriveValue;
    double mDriveRate;
    double mSpeedFactor;
    double mAcceleration;
    double mDeceleration;
    double mSavedAcceleration;
    double mKeptValue1;
    double mKeptValue2;
    double mSpeedValue;
    double mKeptValue3;
    double mApproachRate;
    double mApproachSpare[2];
    int mKind;
    int mEndActionMax;
    int mEndActionMin;
    int mSpeedAction;
    int mSpeedAction2;
    CString mPhase;
    CString mNextPhaseMax;
    CString mNextPhaseMin;
    CString mNextPhaseSpeed;
    CString mFourthPhase;
    CString mScript;
    CString mName;
    int mReferenceNumber;
    int mAlignmentNumber;
    int mMotionNumber;
    int mAxisNumber;
    int mPeriod;
    int mFlagWord;
    WZObject* mReference = nullptr;
    WZObject* mAlignment = nullptr;
    WZObject* mMotion = nullptr;
    WZObject* mAxis = nullptr;
    WZGroup* mGroup = nullptr;
    IDocumentModel* mDocument = nullptr;
    int mExtraInt;
    int mInts[8]; // int 1 to int 8
    BYTE mMaxFired;
    BYTE mMinFired;
    BYTE mSpeedActionFired;
    BYTE mFiredSpare;
    BYTE mJoint;
    bool mAligned = false;
    bool mHidden;
    bool mVirtualMove;
    bool mMaintainSpeedMax;
    bool mMaintainSpeedMin;
    bool mSpeedActionMaintain;
    bool mSecondMaintain;
    bool mScaleByTurn;
    bool mScaleByGrade;
    bool mThirdDrive;
    bool mScaleBySpeed;
    bool mScaleByChange;
    bool mCarriedDrive1;
    bool mCarriedDrive2;
    bool mIndependentMotion;
    bool mScaleByThrottle;
    bool mIncludeSubgroups;
    short mShortValue;
    bool mStopping;
    bool mBraking;
    bool mRunning;
    bool mPrimary;
    int mFinalInt;

private:
    // A step's remaining distance for the aligned move, with what it found.
    struct Approach;
    // Passes of an aligned move before the step gives up.
    static constexpr int kMaxApproachPasses = 8;

    WZObject* ResolveNumber(int number) const;
    void SmoothSpeed(WZGroup* group, qvx::AnimationTick& tick);
    void CompleteStop(WZGroup* group, qvx::AnimationTick& tick);
    void RunStopAction(WZGroup* group, qvx::AnimationTick& tick);
    void StepRotate(WZGroup* group, double factor, qvx::AnimationTick& tick);
    double DrivenStep(WZGroup* group, double factor, const qvx::AnimationTick& tick);
    double AlignedTurn(double& increment, const qvx::AnimationTick& tick);
    void TurnMotion(double increment);
    void RunEndActions(WZGroup* group, qvx::AnimationTick& tick);
    void StopPhase(WZGroup* group, qvx::AnimationTick& tick);
    void StepMove(WZGroup* group, double factor, qvx::AnimationTick& tick);
    bool ApproachStep(WZGroup* group, double factor, qvx::AnimationTick& tick, WZVector3& step);
    void FireMoveLimit(bool minimum, double remaining, WZGroup* group, qvx::AnimationTick& tick);
    void MoveMotion(const WZVector3& step, bool geometryWhenGroup);
    void DragIndexLine(bool markChanged);
    double RunScript(double stepValue, WZGroup* group, qvx::AnimationTick& tick, bool& stepSet);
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
