// The stepping of the older animation records: velocity, position and angle limits per axis.

#include "animation/GroupPhases.h"
#include "animation/Smoothing.h"
#include "animation/WZAnimationData.h"
#include "animation/WZRollingStockData.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <cmath>

namespace {

// Steps an animation record once a full period of time has built up: Advance turns the elapsed
// time into a factor, UpdateVelocity adds the acceleration and applies the velocity limits, and
// StepRotate or StepMove then changes the geometry and checks the angle or position limits.
// Reaching a limit runs a numbered end action that can stop the animation, change velocity or
// acceleration, or request another phase. The marks in mFired keep an action from repeating while
// its limit is still held; Reset clears them with the motion state. UpdateVelocity has to run
// first, because both steps read mVelocity.
constexpr double kLimitSlack = 1e-7;

double& Component(WZVector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

double Component(const WZVector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

bool IsLineOrPointObject(const WZObject* object)
{
    return object != nullptr && (object->GetKind() == qvx::kKindLine || object->GetKind() == qvx::kKindPoint);
}

// The position limits are compared with this offset, so they count from the start point of the
// reference. StepMove drags only the end point of a reference line, which leaves this origin in
// place.
WZVector3 PositionOf(const WZObject& motion, const WZObject& reference)
{
    WZVector3 centre;
    motion.GetCenter(centre);
    return centre - reference.GetStartPoint();
}

// The angle of p about the line from s along the unit direction a: atan2(z, y) once the line runs
// along x from the origin.
double AngleAboutLine(const WZVector3& p, const WZVector3& s, const WZVector3& a)
{
    const WZVector3 v = p - s;
    const double heading = std::atan2(a.y, a.x);
    const double pitch = std::atan2(a.z, std::sqrt(a.x * a.x + a.y * a.y));
    // For a line pointing straight up the heading is 0 and the pitch a quarter turn, so a point at
    // (-1, 0, 0) from s gives atan2(1, 0), a quarter turn.
    const double ch = std::cos(heading), sh = std::sin(heading);
    const double x1 = v.x * ch + v.y * sh;
    const double y1 = -v.x * sh + v.y * ch;
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    // The coordinate along the line is not worked out, because the angle does not depend on it.
    const double z2 = -x1 * sp + v.z * cp;
    return std::atan2(z2, y1);
}

} // namespace

// Zero means no object, a negative number the group itself, and a positive one is looked up in the
// group. Callers must expect null.
WZObject* WZAnimationData::FindInGroup(WZGroup& group, int number) const
{
    if (number == 0)
        return nullptr;
    return number < 0 ? &group : group.FindByNumber(number);
}

// The end actions pass null, which restores the motion state without touching the rotator chain.
// With a group, a rotation also joins that group's chain.
void WZAnimationData::Reset(WZGroup* group)
{
    mElapsed = 0.0;
    mVelocity = mInitialVelocity;
    mOffset = WZVector3();
    mAccelerationVec = mInitialAcceleration;
    for (BYTE& fired : mFired)
        fired = 0;
    mWrapped = false;
    mDriveValue = mDriveRate = 0.0;
    // On its first step StepRotate takes the measured angle as the previous one, so mLastAngle
    // needs no reset here.
    mFirstStep = true;
    mRotatorAxis = nullptr;
    if (mKind == kRotate && group != nullptr)
        JoinChain(group->mRotatorChain, true);
}

void WZAnimationData::Advance(WZGroup& group, double elapsed, WZGroup& origin, qvx::AnimationTick& tick)
{
    // The period is a divisor below, so zero or less has to leave before that.
    if (!std::isfinite(elapsed) || mPeriod <= 0)
        return;
    // Negative time drops what had built up and counts by its size: -50 after 30 stored gives 50,
    // not 80.
    if (elapsed < 0.0) {
        mElapsed = 0.0;
        elapsed = -elapsed;
    }
    mElapsed += elapsed;
    if (mElapsed < mPeriod)
        return;
    // Time beyond the period is not carried over but enlarges the step: 100 ms with a period of 40
    // gives a factor of 2.5.
    const double factor = mElapsed / mPeriod;
    mElapsed = 0.0;
    // Velocity limits act on the group the tick started from, while the turn or move below acts on
    // the owning group.
    UpdateVelocity(origin, factor, tick);
    if (mKind == kRotate)
        StepRotate(group, factor, tick);
    else if (mKind == kMove)
        StepMove(group, factor, tick);
    mFirstStep = false;
}

void WZAnimationData::StopAndReset(WZGroup& group, qvx::AnimationTick& tick)
{
    qvx::StopAnimation(group);
    Reset(nullptr);
    if (tick.events != nullptr)
        tick.events->RefillAnimationBar();
}

// Action 1 stops, 2 swaps in another acceleration, 3 requests a phase and hands over the velocity,
// and 4 drops the acceleration so that the clamped velocity is held.
void WZAnimationData::RunVelocityAction(WZGroup& group, bool maximum, qvx::AnimationTick& tick)
{
    switch (maximum ? mVelocityEndActionMax : mVelocityEndActionMin) {
    case 1:
        StopAndReset(group, tick);
        break;
    case 2:
        mAccelerationVec = maximum ? mNewAccelerationMax : mNewAccelerationMin;
        break;
    case 3:
        qvx::RequestPhaseChangeVector(group, maximum ? mNextPhaseVelocityMax : mNextPhaseVelocityMin, mVelocity,
                                      mMaintain[maximum ? kVelocityMax : kVelocityMin]);
        Reset(nullptr);
        break;
    case 4:
        mAccelerationVec = WZVector3();
        break;
    default:
        break;
    }
}

void WZAnimationData::UpdateVelocity(WZGroup& group, double factor, qvx::AnimationTick& tick)
{
    mVelocity += mAccelerationVec * factor;
    // Rolling stock runs velocity actions for the x axis alone; the clamp below still covers all
    // three axes.
    const int axes = group.IsRollingStock() ? 1 : 3;
    for (int side = 0; side < 2; ++side) {
        const bool maximum = side == 1;
        if ((maximum ? mVelocityEndActionMax : mVelocityEndActionMin) == 0)
            continue;
        const WZVector3& limit = maximum ? mVelocityMax : mVelocityMin;
        for (int axis = 0; axis < 3; ++axis) {
            double& v = Component(mVelocity, axis);
            const double bound = Component(limit, axis);
            // Taken before the clamp, and equality counts: 4.8 plus 0.2 at factor 2 gives 5.2,
            // which a maximum of 5 cuts to 5 and reports as reached.
            const bool beyond = maximum ? v >= bound : v <= bound;
            if (maximum ? v > bound : v < bound)
                v = bound;
            BYTE& fired = Fired(axis, maximum ? kVelocityMax : kVelocityMin);
            if (axis < axes && beyond && Component(mInitialVelocity, axis) != 0.0 && !fired) {
                // Marked before the action runs, because actions 1 and 3 clear the marks through
                // Reset; marking afterwards would undo that.
                fired = 1;
                RunVelocityAction(group, maximum, tick);
            }
        }
    }
}

void WZAnimationData::RunPositionAction(WZGroup& group, int axis, bool maximum, qvx::AnimationTick& tick)
{
    // Reaching a position limit ends an acceleration set earlier by a velocity action. Actions 2
    // and 4 then change the velocity of the one axis that hit its limit.
    mAccelerationVec = mInitialAcceleration;
    switch (maximum ? mEndActionMax : mEndActionMin) {
    case 1:
        StopAndReset(group, tick);
        break;
    case 2:
        Component(mVelocity, axis) = Component(maximum ? mNewVelocityMax : mNewVelocityMin, axis);
        break;
    case 3:
        qvx::RequestPhaseChangeVector(group, maximum ? mNextPhaseMax : mNextPhaseMin, mVelocity,
                                      mMaintain[maximum ? kPositionMax : kPositionMin]);
        Reset(nullptr);
        break;
    case 4:
        Component(mVelocity, axis) = 0.0;
        break;
    default:
        break;
    }
}

// Unlike a position action this replaces the whole velocity vector and leaves the acceleration as
// it is.
void WZAnimationData::RunAngleAction(WZGroup& group, bool maximum, qvx::AnimationTick& tick)
{
    switch (maximum ? mEndActionMax : mEndActionMin) {
    case 1:
        StopAndReset(group, tick);
        break;
    case 2:
        mVelocity = maximum ? mNewVelocityMax : mNewVelocityMin;
        break;
    case 3:
        qvx::RequestPhaseChangeVector(group, maximum ? mNextPhaseMax : mNextPhaseMin, mVelocity,
                                      mMaintain[maximum ? kPositionMax : kPositionMin]);
        Reset(nullptr);
        break;
    case 4:
        mVelocity = WZVector3();
        break;
    default:
        break;
    }
}

void WZAnimationData::StepMove(WZGroup& group, double factor, qvx::AnimationTick& tick)
{
    WZObject* reference = FindInGroup(group, mReferenceNumber);
    WZObject* motion = FindInGroup(group, mMotionNumber);
    // Without a reference the object still moves, but no limits are checked.
    if (motion == nullptr || motion == reference)
        return;
    WZVector3 step = mVelocity * factor;
    if (!std::isfinite(step.x) || !std::isfinite(step.y) || !std::isfinite(step.z))
        return;
    const bool measured = IsLineOrPointObject(reference);
    if (measured) {
        const WZVector3 position = PositionOf(*motion, *reference);
        for (int axis = 0; axis < 3; ++axis) {
            // An axis with no initial velocity takes no part in the limits, neither here nor after
            // the move.
            if (Component(mInitialVelocity, axis) == 0.0)
                continue;
            double& d = Component(step, axis);
            const double p = Component(position, axis);
            // The step is cut so that the object lands on the minimum: at 3 with a step of -5 and
            // a minimum of 0 it becomes -3. The maximum is cut this way only when no minimum
            // action is set; otherwise the check after the move catches it.
            if (mEndActionMin != 0 && p + d < Component(mLimitMinVec, axis))
                d = Component(mLimitMinVec, axis) - p;
            else if (mEndActionMin == 0 && mEndActionMax != 0 && p + d > Component(mLimitMaxVec, axis))
                d = Component(mLimitMaxVec, axis) - p;
        }
    }
    motion->Translate(step);
    motion->MarkDisplayListStale();
    if (!measured || step.IsZero())
        return;
    // Measured again after the move, since the limits are judged by where the object now stands.
    const WZVector3 position = PositionOf(*motion, *reference);
    for (int axis = 0; axis < 3; ++axis) {
        if (Component(mInitialVelocity, axis) == 0.0)
            continue;
        const double p = Component(position, axis);
        const double low = Component(mLimitMinVec, axis);
        const double high = Component(mLimitMaxVec, axis);
        BYTE& minFired = Fired(axis, kPositionMin);
        BYTE& maxFired = Fired(axis, kPositionMax);
        // The slack accepts a position that rounding left just short of the limit.
        if (mEndActionMin != 0 && !minFired && p <= low + kLimitSlack) {
            minFired = 1;
            RunPositionAction(group, axis, false, tick);
        } else if (p >= low) {
            // The mark holds while the object rests within the slack and is dropped once it has
            // moved further inside, so that a later return fires again.
            minFired = minFired && p <= low + kLimitSlack;
        }
        if (mEndActionMax != 0 && !maxFired && p >= high - kLimitSlack) {
            maxFired = 1;
            RunPositionAction(group, axis, true, tick);
        } else if (p <= high) {
            maxFired = maxFired && p >= high - kLimitSlack;
        }
    }
    if (reference->GetKind() == qvx::kKindLine) {
        WZVector3 centre;
        motion->GetCenter(centre);
        reference->SetEndPoint(centre);
        reference->MarkDisplayListStale();
    }
}

void WZAnimationData::StepRotate(WZGroup& group, double factor, qvx::AnimationTick& tick)
{
    WZObject* axisLine = FindInGroup(group, mReferenceNumber);
    if (axisLine == nullptr || axisLine->GetKind() != qvx::kKindLine)
        return;
    auto* car = group.IsRollingStock() ? dynamic_cast<WZRollingStockData*>(group.GetRollingStockData()) : nullptr;
    if (car != nullptr && !car->mMoving)
        return;
    // A rotation uses only the x component of the velocity.
    double step = factor * mVelocity.x;
    double lastApplied = 0.0;
    if (car != nullptr && (mScaleByTurn || mScaleByGrade)) {
        // The grade no group keeps yet drives nothing.
        const double source = mScaleByTurn && (mScaleByChange || factor != 0.0) ? car->mTurnRate * 100.0 : 0.0;
        mDriveValue = qvx::SmoothTowardOmega(mDriveValue, mDriveRate, source, 0.1, tick.frameInterval);
        // Here the change of the drive value sets the step: from 1.0 to 1.5 with a velocity of 2
        // gives 1.0. The speed ratio is applied only above 0.01, which keeps the divisor away from
        // zero.
        if (mScaleByChange) {
            step = (mDriveValue - mLastDriveValue) * mVelocity.x;
            if (car->mSpeed > 0.01)
                step *= car->mMaxSpeed / car->mSpeed;
        } else {
            step = mDriveValue * mVelocity.x / 100.0;
        }
        // For a driven car the step is compared with the one applied last, and only the difference
        // is turned. Otherwise lastApplied stays 0 and the whole step is turned.
        lastApplied = mLastStep;
    }
    if (!std::isfinite(step))
        return;
    const WZVector3 s = axisLine->GetStartPoint();
    WZVector3 direction = axisLine->GetEndPoint() - s;
    if (direction.IsZero())
        return;
    direction.Normalize();
    WZObject* motion = FindInGroup(group, mMotionNumber);
    double current = mLastAngle;
    // A skipped small turn leaves mLastStep as it was.
    if (car == nullptr || std::fabs(step - lastApplied) > 0.0001 || mFirstStep) {
        const double turn = -(step - lastApplied);
        // A line with almost no length in plan is upright, so the turn is a plain one about z.
        if (WZVector3::PlanDistanceSq(s, axisLine->GetEndPoint()) < 1e-10)
            group.RotateZ(WZRotation::FromAngle(turn, s));
        else
            group.TiltAboutLine(turn, axisLine);
        group.MarkDisplayListStale();
        if (car != nullptr)
            mLastStep = step;
        if (motion != nullptr)
            current = AngleAboutLine(motion->GetStartPoint(), axisLine->GetStartPoint(), direction);
    }
    mLastDriveValue = mDriveValue;
    if (mFirstStep)
        mLastAngle = current;
    // The angle limits need a line or point to measure; without one the group has turned but no
    // limit is checked.
    if (!IsLineOrPointObject(motion))
        return;
    const bool wrappedBefore = mWrapped;
    mWrapped = false;
    // Measured angles jump between pi and -pi. From 3.1 a small positive step may read -3.083,
    // which becomes 3.2 here, so a limit near pi can still be compared. This lasts one step: the
    // next keeps the raw angle.
    if (!wrappedBefore && !mFirstStep) {
        if (step > 0.0 && step < qvx::kPi && current < 0.0 && mLastAngle > 0.0) {
            current += qvx::kTwoPi;
            mWrapped = true;
        } else if (step < 0.0 && step > -qvx::kPi && current > 0.0 && mLastAngle < 0.0) {
            current -= qvx::kTwoPi;
            mWrapped = true;
        }
    }
    BYTE& minFired = Fired(0, kPositionMin);
    BYTE& maxFired = Fired(0, kPositionMax);
    // The sign test on the last angle stops a jump across pi from firing the opposite limit: going
    // from 3.1 to -3.08 must not count as falling below a minimum of -1.
    if (mEndActionMin != 0 && !minFired && current <= mLimitMinVec.x + kLimitSlack && mLastAngle <= 0.0) {
        minFired = 1;
        RunAngleAction(group, false, tick);
    } else if (mEndActionMax != 0 && !maxFired && current >= mLimitMaxVec.x - kLimitSlack && mLastAngle >= 0.0) {
        maxFired = 1;
        RunAngleAction(group, true, tick);
    }
    // An angle carried past pi is outside the normal range, so it releases no mark.
    if (!mWrapped) {
        if (current < mLimitMaxVec.x)
            maxFired = 0;
        if (current > mLimitMinVec.x)
            minFired = 0;
    }
    mLastAngle = current;
}
