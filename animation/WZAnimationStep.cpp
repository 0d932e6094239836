// The stepping of animation records: timing, the smoothed delta, turns, moves and end actions.

#include "animation/GroupPhases.h"
#include "animation/Smoothing.h"
#include "animation/WZAnimation.h"
#include "animation/WZRollingStockData.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps animation records for a group: ResetForGroup binds the record to the group and resolves
// its objects, Advance collects time and, when a step is due, smooths the speed and then turns,
// moves or runs the script. A turn or move passes through the record's script, which may replace
// the step, and is applied to the object's geometry or only summed in the record for a virtual
// move. Records with both a reference and an alignment object steer toward the alignment and run
// their end actions on arrival. ResetForGroup must come first, since the steps use the objects and
// the running state it sets.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Two directions count as aligned when they are within about 0.26 degrees of each other.
constexpr double kAlignedCos = 0.99999;

bool IsLineOrPoint(const WZObject* object)
{
    return object != nullptr && (object->GetKind() == qvx::kKindLine || object->GetKind() == qvx::kKindPoint);
}

WZVector3 WorldStartOf(const WZObject& object)
{
    WZVector3 p;
    object.WorldStart(p);
    return p;
}

WZVector3 WorldEndOf(const WZObject& object)
{
    WZVector3 p;
    object.WorldEnd(p);
    return p;
}

// p projected onto the line through a and b; a when the line is degenerate.
WZVector3 ProjectOntoLine(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const WZVector3 d = b - a;
    const double lengthSq = d.LengthSq();
    // Written as a negated comparison so that a NaN length also takes this way out.
    if (!(lengthSq > 1e-32))
        return a;
    // The result is not confined to the stretch between a and b: (3, 4, 0) on the line from the
    // origin to (2, 0, 0) gives a factor of 1.5 and the point (3, 0, 0).
    return a + d * (WZVector3::Dot(p - a, d) / lengthSq);
}

bool IsFinite(const WZVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Cuts toward zero, so 250.9 gives 250 and 0.9 gives 0; SmoothSpeed treats a deceleration that
// comes out as 0 as none when it decides whether a scripted record stops.
double WholeMilliseconds(double value)
{
    return std::isfinite(value) ? std::trunc(value) : 0.0;
}

// Null for a missing group, for one that is not rolling stock and for a record of another type, so
// callers can test the result alone.
WZRollingStockData* CarRecord(const WZGroup* group)
{
    return group != nullptr && group->IsRollingStock() ? dynamic_cast<WZRollingStockData*>(group->GetRollingStockData())
                                                       : nullptr;
}

WZGroup* AsGroup(WZObject* object)
{
    return object != nullptr && object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
}

} // namespace

struct WZAnimation::Approach {
    WZVector3 unit;      // along the axis
    WZVector3 toTarget;  // P - W
    double remaining = 0.0;
};

// Zero means no object and a negative number the group itself. The search needs mGroup, so
// ResetForGroup sets that before it resolves anything.
WZObject* WZAnimation::ResolveNumber(int number) const
{
    if (number == 0 || mGroup == nullptr)
        return nullptr;
    if (number < 0)
        return mGroup;
    WZObject* found = mGroup->FindByNumber(number);
    // The group's own ancestors are no motion or axis objects; the group itself stands for them.
    return found;
}

void WZAnimation::ResetForGroup(WZGroup* group)
{
    mCurDelta = mCurDeltaRate = mElapsed = mDriveRate = mSavedAcceleration = 0.0;
    mMaxFired = mMinFired = mSpeedActionFired = 0;
    mStopping = mBraking = false;
    mSpeedFactor = 1.0;
    mAngle = mTotalRotation = mUserValue = 0.0;
    mTranslation = WZVector3();
    // The link to the next rotator stays: a record already in its chain keeps the chain whole.
    mRotatorAxis = nullptr;
    mLastStep = mLastDriveValue = mApproachRate = 0.0;
    mGroup = group;
    // The record runs only while the group carries the flag and is in this record's phase. A null
    // group leaves it stopped, with its object pointers cleared.
    mRunning = group != nullptr && group->GetFlag3Bit0100() && group->mPhaseName == mPhase;
    mReference = mAlignment = mMotion = mAxis = nullptr;
    mAligned = false;
    if (group == nullptr)
        return;
    mDocument = group->GetDocument();
    mAlignment = ResolveNumber(mAlignmentNumber);
    mMotion = ResolveNumber(mMotionNumber);
    mReference = ResolveNumber(mReferenceNumber);
    mAxis = ResolveNumber(mAxisNumber);
    // Only a line or a math object can serve as the axis; otherwise a reference line takes its
    // place.
    if (mAxis != nullptr && mAxis->GetKind() != qvx::kKindLine && mAxis->GetKind() != qvx::kKindMath)
        mAxis = nullptr;
    if (mAxis == nullptr && mReference != nullptr && mReference->GetKind() == qvx::kKindLine)
        mAxis = mReference;
    // An axis shorter than about 1e-6 has no usable direction. With it dropped, StepRotate and
    // StepMove do nothing.
    if (mAxis != nullptr && WZVector3::DistanceSq(WorldStartOf(*mAxis), WorldEndOf(*mAxis)) <= 1e-12)
        mAxis = nullptr;
    // Lines and points are required because the aligned turn measures from their start points.
    mAligned = IsLineOrPoint(mReference) && IsLineOrPoint(mAlignment);
    // A record that drives another group joins that group's chain, not the chain of the group it
    // belongs to.
    WZGroup* chainOwner = AsGroup(mMotion) != nullptr ? AsGroup(mMotion) : group;
    JoinChain(chainOwner->mRotatorChain, mPrimary);
}

void WZAnimation::Advance(WZGroup* group, double elapsed, qvx::AnimationTick& tick)
{
    if (!mRunning) {
        // Time from before the stop is dropped, so a restart does not open with an oversized step.
        mElapsed = 0.0;
        return;
    }
    tick.stepFactor = 1.0;
    if (!std::isfinite(elapsed) || mPeriod <= 0)
        return;
    if (elapsed < 0.0) {
        mElapsed = 0.0;
        elapsed = -elapsed;
    }
    mElapsed += elapsed;
    // Virtual moves and records scaled by change step on each call, with a fraction as factor: 10
    // ms of a 40 ms period gives 0.25. The others wait for a full period, and 100 ms then gives
    // 2.5.
    if (!mVirtualMove && !mScaleByChange && mElapsed < mPeriod)
        return;
    tick.stepFactor = mElapsed / mPeriod;
    mElapsed = 0.0;
    // The flag on the group lets this happen once while it stays set: the first independent record
    // to step starts from the car's current speed instead of its own.
    if (mIndependentMotion && group != nullptr && !group->mPhaseState.independent) {
        group->mPhaseState.independent = true;
        if (WZRollingStockData* car = CarRecord(tick.motionGroup))
            mCurDelta = car->mSpeed;
    }
    const double factor = tick.stepFactor;
    switch (mKind) {
    case kRotate:
    case kMove:
        // While braking, AlignedTurn adjusts mCurDelta itself, so the smoothing must not pull it
        // back to the target.
        if (!mBraking)
            SmoothSpeed(group, tick);
        // A stop completed by the smoothing ends the record's step.
        if (!mRunning)
            return;
        if (mKind == kRotate)
            StepRotate(group, factor, tick);
        else
            StepMove(group, factor, tick);
        break;
    case kScript: {
        bool stepSet = false;
        // A script record has no step of its own, so the value the script returns is not used.
        RunScript(0.0, group, tick, stepSet);
        break;
    }
    default:
        break;
    }
    // Publishes the speed in the group's phase state; rolling stock is left out.
    if (group != nullptr && !group->IsRollingStock())
        group->mPhaseState.phaseDelta = mCurDelta;
}

// Falls back to the given step when there is no script, nobody to run it, a failed run or a result
// that is not finite. StepRotate uses the result only when stepSet is true, while StepMove takes
// the returned value as it is.
double WZAnimation::RunScript(double stepValue, WZGroup* group, qvx::AnimationTick& tick, bool& stepSet)
{
    stepSet = false;
    if (mScript.IsEmpty() || tick.events == nullptr)
        return stepValue;
    // The script works on a copy, so a failed run cannot leave a half-changed step behind.
    double value = stepValue;
    if (!tick.events->RunRecordScript(mScript, *this, group, mMotion, value, stepSet) || !std::isfinite(value))
        return stepValue;
    return value;
}

void WZAnimation::SmoothSpeed(WZGroup* group, qvx::AnimationTick& tick)
{
    // While stopping the target is zero and the deceleration sets the pace; otherwise it is mDelta
    // with the sign and size of mSpeedFactor.
    double target = mStopping ? 0.0 : mSpeedFactor * mDelta;
    if (!std::isfinite(target))
        target = 0.0;
    // A quarter of the stored time goes to the smoothing: 1000 gives 250.
    const double time = WholeMilliseconds(mStopping ? mDeceleration : mAcceleration) * 0.25;
    mCurDelta = qvx::SmoothToward(mCurDelta, mCurDeltaRate, target, time, tick.frameInterval);
    // A bad value would feed into later steps through the stored rate, so both are replaced at
    // once.
    if (!std::isfinite(mCurDelta) || !std::isfinite(mCurDeltaRate)) {
        mCurDelta = target;
        mCurDeltaRate = 0.0;
    }
    // Smoothing may never land exactly on the target, so a gap below this counts as arrival and
    // the value snaps to it.
    if (std::fabs(mCurDelta - target) >= 0.00001)
        return;
    mCurDelta = target;
    mCurDeltaRate = 0.0;
    // A scripted record with no whole millisecond of deceleration is not ended here; it keeps
    // running at zero speed, and its speed action may still fire.
    if (mStopping && (mScript.IsEmpty() || WholeMilliseconds(mDeceleration) != 0.0)) {
        CompleteStop(group, tick);
        return;
    }
    if (mSpeedAction != 0 && !mSpeedActionFired)
        RunStopAction(group, tick);
}

// Ends a record that has come to rest. The phase is toggled on the owner for a primary record and
// otherwise on the record's own group, which may be a different one.
void WZAnimation::CompleteStop(WZGroup* group, qvx::AnimationTick& tick)
{
    WZGroup* owner = group != nullptr ? group : mGroup;
    if (owner == nullptr)
        return;
    qvx::StopAnimation(*owner);
    WZGroup* toggled = mPrimary ? owner : (mGroup != nullptr ? mGroup : owner);
    qvx::TogglePhase(*toggled, mPhase, true, true, tick.events);
    qvx::RequestPhaseChange(*owner, CString(), 0.0, false);
    // Advance tests mRunning right after the smoothing and leaves without a further turn or move.
    mStopping = mBraking = mRunning = false;
    if (tick.events != nullptr)
        tick.events->RefillAnimationBar();
}

void WZAnimation::RunStopAction(WZGroup* group, qvx::AnimationTick& tick)
{
    // Marked first, so the action runs once until ResetForGroup clears the mark.
    mSpeedActionFired = 1;
    WZGroup* owner = group != nullptr ? group : mGroup;
    if (owner == nullptr)
        return;
    switch (mSpeedAction) {
    case 1:
        StopPhase(owner, tick);
        break;
    case 2:
        mSavedAcceleration = mSpeedValue;
        break;
    case 3:
        qvx::RequestPhaseChange(*owner, mNextPhaseSpeed, mCurDelta, mSpeedActionMaintain);
        break;
    case 4:
        mSavedAcceleration = 0.0;
        break;
    default:
        break;
    }
}

void WZAnimation::StopPhase(WZGroup* group, qvx::AnimationTick& tick)
{
    if (group == nullptr)
        return;
    qvx::TogglePhase(*group, mPhase, false, true, tick.events);
    if (tick.events != nullptr)
        tick.events->RefillAnimationBar();
}

// Picks one source for the step, in the order turn or grade, speed, throttle. A group without a
// car record, or a car with none of these drives, moves by its smoothed speed times the factor.
double WZAnimation::DrivenStep(WZGroup* group, double factor, const qvx::AnimationTick& tick)
{
    WZRollingStockData* car = CarRecord(group);
    if (car == nullptr)
        return factor * mCurDelta;
    if (mScaleByTurn || mScaleByGrade) {
        // The grade drive reads the lead group's grade, which no group keeps yet: it drives nothing.
        const double source = mScaleByTurn ? car->mTurnValue : 0.0;
        // Drives by the change since the value StepRotate last stored, so a steady turn value
        // settles to no motion.
        if (mScaleByChange) {
            mDriveValue = qvx::SmoothToward(mDriveValue, mDriveRate, source * (mScaleByTurn ? 1000.0 : qvx::kPi),
                                            mAcceleration * 0.5, tick.framesPerSecond);
            return (mDriveValue - mLastDriveValue) * mDelta;
        }
        mDriveValue = qvx::SmoothToward(mDriveValue, mDriveRate, source * (mScaleByTurn ? qvx::kPi : 1.0),
                                        mAcceleration, factor);
        // This is a position rather than a change: StepRotate subtracts the step applied last and
        // turns only the difference.
        double step = mDriveValue * mDelta;
        if (mScaleBySpeed) {
            // The speed comes from the master car; a car without one, or whose master has no car
            // record, uses its own.
            const WZRollingStockData* master = car->mMaster != nullptr ? CarRecord(car->mMaster) : car;
            if (master == nullptr)
                master = car;
            // Scales by the share of top speed: 30 of 120 gives a quarter. A top speed of zero
            // gives no step instead of a division by zero.
            step *= master->mMaxSpeed != 0.0 ? master->mSpeed / master->mMaxSpeed : 0.0;
        }
        return step;
    }
    if (mScaleBySpeed) {
        mDriveValue = tick.frameFactor * car->mSpeed;
        const double sign = group->IsReversed() ? -1.0 : 1.0;
        if (mScaleByChange)
            return (mDriveValue - mLastDriveValue) * sign * mDelta * 188.0;
        // Here mDelta is a divisor, so a larger value turns more slowly: a drive value of 2 with
        // mDelta 1 gives about 0.035. Zero gives no turn.
        return mDelta != 0.0 ? mDriveValue / (sign * mDelta * kDegreesPerRadian) : 0.0;
    }
    if (mScaleByThrottle) {
        mDriveValue = car->mTargetSpeed;
        double step = mScaleByChange ? (car->mTargetSpeed - mLastDriveValue) * mDelta * kRadiansPerDegree * 10000.0
                                     : car->mTargetSpeed * mDelta * kRadiansPerDegree * 100.0;
        // The linked object may be absent or not a group; the step then keeps its sign.
        auto* link = dynamic_cast<WZGroup*>(car->mDirectionLink);
        if (link != nullptr && link->IsReversed())
            step = -step;
        return step;
    }
    return factor * mCurDelta;
}

// Compares the directions in which the reference and the alignment object stand off the axis, and
// returns the cosine between them. The increment is changed in place, so the caller's turn already
// reflects the alignment.
double WZAnimation::AlignedTurn(double& increment, const qvx::AnimationTick& tick)
{
    const WZVector3 s = WorldStartOf(*mAxis);
    const WZVector3 e = WorldEndOf(*mAxis);
    const WZVector3 target = WorldStartOf(*mAlignment);
    const WZVector3 index = WorldStartOf(*mReference);
    WZVector3 u = target - ProjectOntoLine(target, s, e);
    WZVector3 w = index - ProjectOntoLine(index, s, e);
    u.Normalize();
    w.Normalize();
    // Rounding can push the product slightly past 1, for which acos would give NaN.
    const double cosine = std::clamp(WZVector3::Dot(w, u), -1.0, 1.0);
    // The angle left, less a lead that grows with the step: a deceleration of 200 and an increment
    // of 0.01 give a lead of 0.1 radians.
    double a = std::acos(cosine) - std::fabs(mDeceleration * increment) * 0.05;
    if (mBraking && !mStopping) {
        a = a * std::fabs(mCurDelta) * 50.0 / (tick.frameFactor + 1.0);
        mCurDelta += std::copysign(a, mCurDelta);
        increment += std::copysign(a, increment);
    } else if (a < 0.0 && !mStopping) {
        // The angle left has fallen below the lead. From the next step on Advance leaves out the
        // smoothing.
        mBraking = true;
    }
    // The goal is reached, so this step turns no further; StepRotate then runs the end actions.
    if (cosine > kAlignedCos)
        increment = 0.0;
    return cosine;
}

// A virtual move only sums the angle in degrees and leaves the object alone, unless its group asks
// for real geometry moves.
void WZAnimation::TurnMotion(double increment)
{
    WZGroup* motionGroup = AsGroup(mMotion);
    const bool geometry = motionGroup != nullptr && motionGroup->mPhaseState.needsGeometryMove;
    if (mVirtualMove && !geometry) {
        const double d = increment * kDegreesPerRadian;
        mTotalRotation += d;
        mAngle += d;
        // Keeps mAngle within one turn, so 350 plus 15 becomes 5, while mTotalRotation goes on
        // counting. One correction is enough for increments of up to a full turn.
        if (mAngle > 360.0)
            mAngle -= 360.0;
        else if (mAngle < -360.0)
            mAngle += 360.0;
        return;
    }
    const WZVector3 s = WorldStartOf(*mAxis);
    const WZVector3 e = WorldEndOf(*mAxis);
    // An axis with almost no length in plan is upright and gives a plain turn about z. Another
    // slope is applied only when the motion object is a group and the axis is a line.
    if (WZVector3::PlanDistanceSq(s, e) < 0.00001 * 0.00001) {
        const WZRotation rotation = WZRotation::FromAngle(increment, s);
        mMotion->RotateZ(rotation);
        if (geometry)
            mMotion->RotateAttached(rotation);
    } else if (motionGroup != nullptr && mAxis->GetKind() == qvx::kKindLine) {
        motionGroup->TiltAboutLine(-increment, mAxis);
    }
    mMotion->MarkDisplayListStale();
}

void WZAnimation::StepRotate(WZGroup* group, double factor, qvx::AnimationTick& tick)
{
    if (mAxis == nullptr || mMotion == nullptr)
        return;
    // Set before the early return, so a standing car still shows its smoothed speed here.
    mStepValue = mCurDelta;
    WZRollingStockData* car = CarRecord(group);
    if (car != nullptr && !car->mMoving)
        return;
    mStepValue = DrivenStep(group, factor, tick);
    if (!std::isfinite(mStepValue))
        mStepValue = 0.0;
    // mLastStep is stored below only for the turn and grade drives, where 0.30 after 0.25 turns by
    // 0.05. For the others it stays at the 0 set by the reset, and the step is the increment.
    double increment = mStepValue - mLastStep;
    double cosine = 0.0;
    if (mAligned)
        cosine = AlignedTurn(increment, tick);
    bool stepSet = false;
    // Runs after the alignment, so a script can override even an increment that was set to zero
    // there.
    const double scripted = RunScript(increment, group, tick, stepSet);
    if (stepSet)
        increment = scripted;
    mRotatorAxis = mAxis;
    if (increment != 0.0 && std::isfinite(increment)) {
        TurnMotion(increment);
        if (car != nullptr && (mScaleByTurn || mScaleByGrade)) {
            mLastStep = std::fabs(mDriveValue) < 1e-12 ? 0.9 * mStepValue : mStepValue;
            mLastDriveValue = mDriveValue;
        }
    }
    // The magnitude is tested, so a reference standing opposite the alignment object counts as
    // well.
    if (mAligned && std::fabs(cosine) > kAlignedCos)
        RunEndActions(group, tick);
}

void WZAnimation::RunEndActions(WZGroup* group, qvx::AnimationTick& tick)
{
    // A minimum action, when set, takes the place of the maximum one; a single arrival never runs
    // both.
    const bool useMin = mEndActionMin != 0;
    const int code = useMin ? mEndActionMin : mEndActionMax;
    BYTE& fired = useMin ? mMinFired : mMaxFired;
    // A record already coming to rest keeps its deceleration: a second stop would end it at once.
    if (code == 0 || fired) {
        if (!mStopping)
            StopPhase(group, tick);
        return;
    }
    // No step clears this mark again, so a later call while aligned takes the branch above and
    // ends the phase.
    fired = 1;
    switch (code) {
    case 1:
        StopPhase(group, tick);
        break;
    case 2:
        mCurDelta = useMin ? mNewDeltaMin : mNewDeltaMax;
        break;
    case 3:
        if (group != nullptr)
            qvx::RequestPhaseChange(*group, useMin ? mNextPhaseMin : mNextPhaseMax, mCurDelta,
                                    useMin ? mMaintainSpeedMin : mMaintainSpeedMax);
        break;
    case 4:
        mCurDelta = 0.0;
        break;
    default:
        break;
    }
}

void WZAnimation::MoveMotion(const WZVector3& step, bool geometryWhenGroup)
{
    WZGroup* motionGroup = AsGroup(mMotion);
    // Real geometry moves when the record is not virtual, when the motion group asks for it, or
    // when the caller wants it and the object is no group. In other cases the step is only added
    // to mTranslation.
    const bool geometry = !mVirtualMove || (motionGroup != nullptr && motionGroup->mPhaseState.needsGeometryMove) ||
                          (geometryWhenGroup && motionGroup == nullptr);
    if (!geometry) {
        mTranslation += step;
        return;
    }
    mMotion->Translate(step);
    mMotion->MarkDisplayListStale();
}

void WZAnimation::DragIndexLine(bool markChanged)
{
    if (mReference == nullptr || mReference->GetKind() != qvx::kKindLine || mReference == mMotion)
        return;
    WZVector3 centre;
    mMotion->GetCenter(centre);
    // The end nearer to the moved object follows it: with the centre at 2 on a line from 0 to 10
    // the start moves. Equal distances move the end point.
    const bool startNearer = WZVector3::DistanceSq(centre, mReference->GetStartPoint()) <
                             WZVector3::DistanceSq(centre, mReference->GetEndPoint());
    if (startNearer)
        mReference->SetStartPoint(centre);
    else
        mReference->SetEndPoint(centre);
    if (markChanged)
        mReference->MarkDisplayListStale();
}

// Each limit fires once until ResetForGroup clears its mark. A phase change receives the signed
// remaining distance in place of a speed.
void WZAnimation::FireMoveLimit(bool minimum, double remaining, WZGroup* group, qvx::AnimationTick& tick)
{
    BYTE& fired = minimum ? mMinFired : mMaxFired;
    if (fired)
        return;
    fired = 1;
    mSavedAcceleration = mAcceleration;
    switch (minimum ? mEndActionMin : mEndActionMax) {
    case 1:
        StopPhase(group, tick);
        break;
    case 2:
        mCurDelta = minimum ? mNewDeltaMin : mNewDeltaMax;
        break;
    case 3:
        if (group != nullptr)
            qvx::RequestPhaseChange(*group, minimum ? mNextPhaseMin : mNextPhaseMax, remaining,
                                    minimum ? mMaintainSpeedMin : mMaintainSpeedMax);
        break;
    default:
        break;
    }
}

// One pass of the aligned move: false when the step leads away and the pass must be made again.
bool WZAnimation::ApproachStep(WZGroup* group, double factor, qvx::AnimationTick& tick, WZVector3& step)
{
    const double d = factor * mCurDelta * mSpeedFactor;
    const WZVector3 s = WorldStartOf(*mAxis);
    WZVector3 unit = WorldEndOf(*mAxis) - s;
    unit.Normalize();
    const WZVector3 w = ProjectOntoLine(WorldStartOf(*mReference), s, WorldEndOf(*mAxis));
    const WZVector3 t = w + unit * d;
    WZVector3 p = ProjectOntoLine(WorldStartOf(*mAlignment), w, t);
    // For an alignment line the goal is the foot of the stepped point on that line, so it can lie
    // off the axis and shift as the object moves.
    if (mAlignment->GetKind() == qvx::kKindLine)
        p = ProjectOntoLine(t, WorldStartOf(*mAlignment), WorldEndOf(*mAlignment));
    const double remaining = WZVector3::Distance(p, w);
    const double sign = d < 0.0 ? -1.0 : 1.0;
    double smoothed = 0.0;
    // The smoothed value is the distance that should be left after this step. With no deceleration
    // it is 0, and the whole remaining distance is taken.
    if (mDeceleration > 0.0)
        smoothed = qvx::SmoothToward(remaining, mApproachRate, 0.0, mDeceleration, tick.frameInterval);
    else
        mApproachRate = 0.0;
    if (remaining < smoothed) {
        // Turning the sign here makes the next pass in StepMove try the opposite direction.
        mSpeedFactor = -mSpeedFactor;
        return false;
    }
    // A floor of one percent of mDelta keeps the approach from creeping, but never more than the
    // distance still to be left. With 10 remaining, 8 smoothed and mDelta 5 the floor is 0.05 and
    // the speed becomes 2.
    const double least = std::min(std::fabs(mDelta) * 0.01, smoothed);
    const double left = std::fabs(remaining - smoothed);
    mCurDelta = sign * std::max(least, left);
    // When the coming position is closer to the limit than one step, the rest is taken at once:
    // 3.5 remaining, 1.5 smoothed and a limit of 0 give 1.5 against 2, so the speed becomes 3.5
    // and the action fires.
    if (left > 0.0 && std::fabs(smoothed - mLimitMin) < std::fabs(mCurDelta) && mEndActionMin != 0) {
        mCurDelta = remaining * sign;
        FireMoveLimit(true, remaining * sign, group, tick);
    }
    if (left > 0.0 && std::fabs(mCurDelta) > std::fabs(smoothed - mLimitMax) && mEndActionMax != 0) {
        mCurDelta = remaining * sign;
        FireMoveLimit(false, remaining * sign, group, tick);
    }
    // Built after the limits, so a new speed set by an end action already applies to this step.
    step = unit * (factor * mCurDelta);
    // Adding the step to the way to the goal shortens it only if the two point apart: 10 with a
    // step of -2 gives 8, so the direction is reversed and the pass repeated.
    if (((p - w) + step).Length() < remaining) {
        mSpeedFactor = -mSpeedFactor;
        return false;
    }
    return true;
}

void WZAnimation::StepMove(WZGroup* group, double factor, qvx::AnimationTick& tick)
{
    if (mMotion == nullptr || mAxis == nullptr)
        return;
    // A pass that leads away has reversed mSpeedFactor, so the next one runs the other way. If no
    // pass succeeds, the object stays where it is.
    for (int pass = 0; pass < kMaxApproachPasses; ++pass) {
        double d = factor * mCurDelta * mSpeedFactor;
        bool stepSet = false;
        // The script runs in each pass. Its result is the distance of a free move; an aligned move
        // uses it only to see whether to go on and works out its own step.
        d = RunScript(d, group, tick, stepSet);
        if (d == 0.0 || !std::isfinite(d))
            return;
        WZVector3 unit = WorldEndOf(*mAxis) - WorldStartOf(*mAxis);
        unit.Normalize();
        // Without both objects there is nothing to approach, so the object moves freely along the
        // axis: factor 2.5, speed 2 and speed factor 1 give 5 units.
        if (mReference == nullptr || mAlignment == nullptr) {
            MoveMotion(unit * d, false);
            DragIndexLine(true);
            return;
        }
        WZVector3 step;
        if (!ApproachStep(group, factor, tick, step))
            continue;
        if (IsFinite(step))
            MoveMotion(step, true);
        DragIndexLine(false);
        return;
    }
}
