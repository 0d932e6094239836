#pragma once
// WZAnimationData: the older animation record of a group: it moves by a vector per period with
// per-axis position and velocity limits, or turns the group about an axis line. Its stepping lives
// with the animation step.

#include "animation/AnimationTick.h"
#include "animation/WZRotator.h"
#include "objects/FieldTable.h"
#include "objects/WZGroupRecord.h"
#include "platform/core/Afx.h"

#include <array>

class IDocumentModel;
class WZGroup;
class WZObject;

class WZAnimationData : public CObject, public WZRotator, public IGroupRecord {
    DECLARE_SERIAL(WZAnimationData)
public:
    enum Kind { kRotate = 0, kMove = 1, kScript = 2 };
    // Index of the limit kinds in mMaintain.
    enum Limit { kPositionMax = 0, kPositionMin = 1, kVelocityMax = 2, kVelocityMin = 3 };
    static constexpr int kVectorCount = 13;

    WZAnimationData() { SetDefaults(); }
    WZAnimationData(const WZAnimationData& source);
    WZAnimationData& operator=(const WZAnimationData&) = delete;

    void SetDefaults();
    void CopyFrom(const WZAnimationData& source);
    CString Describe(const IDocumentModel* doc) const;

    // Every vector's component on one axis: negated or multiplied (either kind).
    void MirrorX() { MirrorAxis(0); }
    void MirrorY() { MirrorAxis(1); }
    void MirrorZ() { MirrorAxis(2); }
    void ScaleX(double f) { ScaleAxis(0, f); }
    void ScaleY(double f) { ScaleAxis(1, f); }
    void ScaleZ(double f) { ScaleAxis(2, f); }
    // Moves only: every vector scaled, or turned about an axis through the origin.
    void Scale(double factor);
    void RotateAboutZ(double angle, double sine, double cosine) { RotateAbout(2, sine, cosine); }
    void RotateAboutY(double angle, double sine, double cosine) { RotateAbout(1, sine, cosine); }
    void RotateAboutX(double angle, double sine, double cosine) { RotateAbout(0, sine, cosine); }

    bool WriteState(ByteBuffer& buffer) const;
    // The position after the record, or null when it is cut short (the record is then unchanged).
    const BYTE* ReadState(const BYTE* pos, const BYTE* end);
    void Serialize(CArchive& ar) override;
    // The description of the stored fields.
    static const qvx::fields::Table<WZAnimationData>& Fields();

    // Back to the initial velocity and acceleration; a rotation joins the group's chain at its head.
    void Reset(WZGroup* group);
    // One tick of elapsed milliseconds in the owning group; origin is the group the tick started from.
    void Advance(WZGroup& group, double elapsed, WZGroup& origin, qvx::AnimationTick& tick);

    // IGroupRecord
    void CopyRecord(const CObject& source) override;
    int WriteRecordState(ByteBuffer& buffer) const override { return WriteState(buffer) ? 1 : 0; }
    const BYTE* ReadRecordState(const BYTE* pos, const BYTE* end) override { return ReadState(pos, end); }
    void ScaleRecord(double factor) override { Scale(factor); }
    void ScaleRecordAxis(int axis, double factor) override { ScaleAxis(axis, factor); }
    void MirrorRecord(int axis) override { MirrorAxis(axis); }
    void RotateRecord(int axis, double angle, double sine, double cosine) override { RotateAbout(axis, sine, cosine); }

    WZVector3 mVelocity;
    WZVector3 mOffset;
    WZVector3 mInitialVelocity;
    WZVector3 mLimitMaxVec;
    WZVector3 mLimitMinVec;
    WZVector3 mNewVelocityMax;
    WZVector3 mNewVelocityMin;
    WZVector3 mInitialAcceleration;
    WZVector3 mAccelerationVec;
    WZVector3 mVelocityMax;
    WZVector3 mVelocityMin;
    WZVector3 mNewAccelerationMax;
    WZVector3 mNewAccelerationMin;
    double mLastAngle;
    double mLastStep;
    double mLastDriveValue;
    double mDriveValue;
    double mDriveRate;
    int mKind;
    int mEndActionMax;
    int mEndActionMin;
    int mVelocityEndActionMax;
    int mVelocityEndActionMin;
    CString mPhase;
    CString mNextPhaseMax;
    CString mNextPhaseMin;
    CString mNextPhaseVelocityMax;
    CString mNextPhaseVelocityMin;
    int mReferenceNumber;
    int mMotionNumber;
    int mThirdNumber;
    int mPeriod;
    double mElapsed;
    int mFileInts[2]; // read from files, written as 0
    BYTE mFired[12];  // per axis and limit kind
    bool mWrapped;
    bool mFirstStep;
    bool mHidden;
    bool mStoredFlag;
    bool mMaintain[4];
    bool mScaleByTurn;
    bool mScaleByGrade;
    bool mThirdDrive;
    bool mSpeedDrive;
    bool mScaleByChange;
    bool mCarriedDrive1;
    bool mCarriedDrive2;

private:
    std::array<WZVector3*, kVectorCount> AllVectors();
    BYTE& Fired(int axis, Limit limit) { return mFired[axis * 4 + limit]; }
    WZObject* FindInGroup(WZGroup& group, int number) const;
    void UpdateVelocity(WZGroup& group, double factor, qvx::AnimationTick& tick);
    void RunVelocityAction(WZGroup& group, bool maximum, qvx::AnimationTick& tick);
    void StepMove(WZGroup& group, double factor, qvx::AnimationTick& tick);
    void RunPositionAction(WZGroup& group, int axis, bool maximum, qvx::AnimationTick& tick);
    void StopAndReset(WZGroup& group, qvx::AnimationTick& tick);
    void StepRotate(WZGroup& group, double factor, qvx::AnimationTick& tick);
    void RunAngleAction(WZGroup& group, bool maximum, qvx::AnimationTick& tick);
    void ReadOlderLayout(CArchive& ar, int version);
    void MirrorAxis(int axis);
    void ScaleAxis(int axis, double factor);
    void RotateAbout(int axis, double sine, double cosine);
};

namespace qvx {

// " Rotate", " Translate", " Script" and "None" for other kinds; and their longer descriptions.
const char* AnimationKindName(int kind);
const char* AnimationKindDescription(int kind);

} // namespace qvx
