/*
 * Checks how a group's animation records turn elapsed milliseconds into moves and turns, and how
 * phases start, stop, get renamed and get removed. The fixture builds one group whose numbered
 * members the records refer to; a test adds a record, adjusts its fields, resets it so that the
 * numbers become object pointers, and then ticks it. Results are read from the moved point, the
 * record's own state and a count of bar refills. Fields have to be set before the reset, and a
 * record removed in mid-test has to leave the rotator chain too. A derived fixture does the same
 * for the older velocity-based records.
 */
#include "animation/GroupPhases.h"
#include "animation/Smoothing.h"
#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A straight line as the stepping asks of it: kind 1, its centre, a translation.
class StepTestLine : public WZObject {
public:
    StepTestLine(const WZVector3& start, const WZVector3& end)
    {
        mKind = qvx::kKindLine;
        mStart = start;
        mEnd = end;
    }
    void GetCenter(WZVector3& out) const override { out = (mStart + mEnd) * 0.5; }
    void Translate(const WZVector3& v) override
    {
        mStart += v;
        mEnd += v;
    }
};

// Counts the animation bar refills the records ask for.
class RecordingEvents : public qvx::IAnimationEvents {
public:
    void RefillAnimationBar() override { ++refills; }
    bool RunRecordScript(const CString&, WZAnimation&, WZGroup*, WZObject*, double&, bool&) override { return false; }
    int refills = 0;
};

// A group holding an axis line (2), a motion point (3), an index point (4) and a target point (5).
class AnimationStepTest : public ::testing::Test {
protected:
    // The members declared further down are already constructed when this body runs, so group and
    // events can be used here. The objects made with new are handed to the group, and the fixture
    // does not delete them itself.
    AnimationStepTest()
    {
        group.SetNumber(1);
        axis = Add(new StepTestLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0)), 2);
        motion = Add(new WZPoint(), 3);
        index = Add(new WZPoint(), 4);
        target = Add(new WZPoint(), 5);
        tick.events = &events;
    }
    template <class T> T* Add(T* object, int number)
    {
        object->SetNumber(number);
        group.AddMember(object);
        return object;
    }
    // A record of the group, owned by it, running its phase.
    WZAnimation& AddRecord(int kind)
    {
        // The list is made on first use, so a test without records leaves the pointer null.
        if (group.mAnimations == nullptr)
            group.mAnimations = new CObList;
        auto* a = new WZAnimation();
        a->mKind = kind;
        a->mPhase = "Open";
        // With a period of 10 ms and a delta of 0.1, a tick of 10 ms moves 0.1. The expected
        // values in the move tests rest on these two numbers.
        a->mPeriod = 10;
        a->mAcceleration = 0.0;
        a->mDeceleration = 0.0;
        a->mDelta = 0.1;
        // These numbers refer to the members added in the constructor. Tests that need alignment
        // replace the two zeros below with 4 (index) and 5 (target).
        a->mAxisNumber = 2;
        a->mMotionNumber = 3;
        a->mReferenceNumber = 0;
        a->mAlignmentNumber = 0;
        a->mVirtualMove = false;
        group.mAnimations->AddTail(a);
        return *a;
    }
    // The reset looks up the numbered objects, so it must follow all changes to the record's
    // fields. Setting mRunning by hand starts the record without going through a phase change.
    void Start(WZAnimation& a)
    {
        a.ResetForGroup(&group);
        a.mRunning = true;
    }
    void Tick(WZAnimation& a, double ms) { a.Advance(&group, ms, tick); }
    // Takes the last record out of the group, as the group does: its chain is built again.
    void RemoveLastRecord()
    {
        delete group.mAnimations->RemoveTail();
        // The chain may still point at the record just deleted, so it is dropped rather than
        // repaired.
        group.mRotatorChain = nullptr;
    }
    ~AnimationStepTest() override
    {
        // Records are deleted before their lists, and both pointers are then cleared so that the
        // group's own destructor, which runs later, finds nothing left to free.
        for (CObList* list : {group.mAnimations, group.mAnimationData}) {
            if (list == nullptr)
                continue;
            while (!list->IsEmpty())
                delete list->RemoveHead();
        }
        delete group.mAnimations;
        delete group.mAnimationData;
        group.mAnimations = group.mAnimationData = nullptr;
    }

    WZGroup group;
    StepTestLine* axis = nullptr;
    WZPoint* motion = nullptr;
    WZPoint* index = nullptr;
    WZPoint* target = nullptr;
    RecordingEvents events;
    // Passed to each step: it carries the event receiver in and brings the applied step factor
    // back out.
    qvx::AnimationTick tick;
};

// One frame of 16.67 ms with a smoothing time of 100 ms covers about 4.4 percent of the way from 0
// to 1. The rate is both input and output, so a caller has to keep it from one call to the next.
TEST(SmoothingTest, ApproachesTheTargetCriticallyDamped)
{
    double rate = 0.0;
    EXPECT_NEAR(qvx::SmoothToward(0.0, rate, 1.0, 100.0, 1000.0 / 60.0), 0.0444592, 1e-7);
    EXPECT_NEAR(rate, 0.0047777, 1e-7);
    // A time that is zero, negative or NaN jumps straight to the target and clears the rate, so no
    // old speed of 3.0 leaks into a later call.
    for (double time : {0.0, -5.0, std::nan("")}) {
        SCOPED_TRACE(time);
        rate = 3.0;
        EXPECT_EQ(qvx::SmoothToward(0.25, rate, 1.0, time, 16.0), 1.0);
        EXPECT_EQ(rate, 0.0);
    }
}

// A stored move waits for a full period: 7 ms gives nothing, then 7 + 5 = 12 ms gives a factor of
// 1.2 and a step of 0.12. A virtual move steps at once by 0.7 and then 0.5, which adds up to the
// same 1.2.
TEST_F(AnimationStepTest, MovesStepOncePerPeriodUnlessVirtual)
{
    struct Case {
        bool virtualMove;
        double factors[2]; // 0: no step
    };
    for (const Case& c : {Case{false, {0.0, 1.2}}, Case{true, {0.7, 0.5}}}) {
        SCOPED_TRACE(c.virtualMove);
        WZAnimation& a = AddRecord(WZAnimation::kMove);
        a.mVirtualMove = c.virtualMove;
        Start(a);
        double moved = 0.0;
        const double ticks[2] = {7.0, 5.0};
        for (int i = 0; i < 2; ++i) {
            // Adding the stored point and the transform measures both kinds of move with one
            // expression, whichever of the two has changed.
            const double before = motion->mStart.x + a.mTranslation.x;
            Tick(a, ticks[i]);
            const double step = motion->mStart.x + a.mTranslation.x - before;
            EXPECT_NEAR(step, 0.1 * c.factors[i], 1e-12);
            // The factor is compared only after a tick that steps; on a waiting tick the test
            // makes no claim about it.
            if (c.factors[i] != 0.0) {
                EXPECT_NEAR(tick.stepFactor, c.factors[i], 1e-12);
            }
            moved += step;
        }
        // A virtual move changes the transform only; the stored point stays.
        EXPECT_EQ(motion->mStart.x != 0.0, !c.virtualMove);
        // Both cases share the fixture, so the point returns to the origin and the record goes
        // away before the next case.
        motion->mStart = WZVector3();
        RemoveLastRecord();
    }
}

// The negative tick moves nothing. After the last tick the times sum to 8 - 4 + 6 = 10 ms, one
// period, and the point has moved by one delta of 0.1.
TEST_F(AnimationStepTest, NegativeElapsedTimeRestartsThePeriod)
{
    WZAnimation& a = AddRecord(WZAnimation::kMove);
    Start(a);
    Tick(a, 8.0);
    Tick(a, -4.0);
    EXPECT_EQ(motion->mStart.x, 0.0);
    Tick(a, 6.0);
    EXPECT_NEAR(motion->mStart.x, 0.1, 1e-12);
}

TEST_F(AnimationStepTest, VirtualTurnWrapsTheAngleOnceAndKeepsTheTotal)
{
    WZAnimation& a = AddRecord(WZAnimation::kRotate);
    a.mVirtualMove = true;
    // The delta is in radians while mAngle and mTotalRotation are in degrees, so this is a turn of
    // 20 degrees per period.
    a.mDelta = 20.0 / 57.29577951308232;
    Start(a);
    // Starting at 350, the turn reaches 370: mAngle wraps to 10 while mTotalRotation keeps 370.
    // The values are set after Start, so the reset cannot overwrite them.
    a.mAngle = a.mTotalRotation = 350.0;
    Tick(a, 10.0);
    EXPECT_NEAR(a.mAngle, 10.0, 1e-9);
    EXPECT_NEAR(a.mTotalRotation, 370.0, 1e-9);
    EXPECT_EQ(a.mRotatorAxis, axis);
}

// Each record is reset again after the whole group has been, which must not link it twice: a
// repeated entry could make the chain run in a circle. The primary record ends up at the head
// although it was added last.
TEST_F(AnimationStepTest, ARotatorJoinsItsChainOnce)
{
    WZAnimation& first = AddRecord(WZAnimation::kRotate);
    WZAnimation& primary = AddRecord(WZAnimation::kRotate);
    primary.mPrimary = true;
    qvx::ResetAnimations(group);
    first.ResetForGroup(&group);
    primary.ResetForGroup(&group);
    EXPECT_EQ(group.mRotatorChain, &primary);
    EXPECT_EQ(primary.mNextRotator, &first);
    EXPECT_EQ(first.mNextRotator, nullptr);
}

TEST_F(AnimationStepTest, ChainTurnsAboutTheAxisCentreThenMoves)
{
    // A vertical axis through (1, 0): a quarter turn takes (2, 0, 0) to (1, 1, 0); then the move.
    StepTestLine vertical(WZVector3(1, 0, 0), WZVector3(1, 0, 2));
    WZRotator turn;
    turn.mRotatorAxis = &vertical;
    turn.mAngle = 90.0;
    WZRotator shift;
    shift.mTranslation = WZVector3(0, 0, 5);
    // The head is applied first. Relative to the axis, (2, 0, 0) is (1, 0), which a quarter turn
    // makes (0, 1), giving (1, 1, 0); the second link then adds 5 to z. In the other order this
    // case would give the same point, because the shift runs along the axis.
    turn.mNextRotator = &shift;
    WZMatrix m;
    turn.ApplyTo(m);
    WZVector3 p(2, 0, 0);
    WZMatrix::TransformPoint(p, m);
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 1.0, 1e-12);
    EXPECT_NEAR(p.z, 5.0, 1e-12);
}

TEST_F(AnimationStepTest, AlignedMoveLeadingAwayTurnsBackInTheSameTick)
{
    index->mStart = WZVector3(0, 0, 0);
    target->mStart = WZVector3(5, 0, 0);
    motion->mStart = WZVector3(0, 1, 0);
    WZAnimation& a = AddRecord(WZAnimation::kMove);
    a.mReferenceNumber = 4;
    a.mAlignmentNumber = 5;
    // The target lies at larger x than the index point, so a negative delta leads away from it.
    // The step has to flip mSpeedFactor to -1 within the tick, which makes the movement positive.
    a.mDelta = -0.1;
    a.mDeceleration = 1000.0;
    Start(a);
    // Without alignment the rest would test an ordinary move, so the test stops here if the reset
    // did not set it up.
    ASSERT_TRUE(a.mAligned);
    Tick(a, 10.0);
    EXPECT_GT(motion->mStart.x, 0.0);
    EXPECT_LE(motion->mStart.x, 5.0);
    EXPECT_EQ(a.mSpeedFactor, -1.0);
}

// Returning from Tick is itself part of the check, since a search that insisted on a direction
// toward the target would not end. Where the point comes to lie is left open; it just has to be
// finite.
TEST_F(AnimationStepTest, AlignedMoveThatCannotSettleEndsTheStep)
{
    // The target on the index point: every pass finds nothing left and none leads toward it.
    index->mStart = target->mStart = WZVector3(3, 0, 0);
    WZAnimation& a = AddRecord(WZAnimation::kMove);
    a.mReferenceNumber = 4;
    a.mAlignmentNumber = 5;
    a.mDeceleration = 1000.0;
    Start(a);
    Tick(a, 10.0);
    EXPECT_TRUE(std::isfinite(motion->mStart.x));
    EXPECT_TRUE(std::isfinite(a.mCurDelta));
}

TEST_F(AnimationStepTest, AlignedTurnWithoutEndActionsComesToRestAtTheTarget)
{
    // Index and target both straight above the axis: aligned at once. Without deceleration the stop
    // starts in the aligned step and completes in the next; a braking record stops at once.
    struct Case {
        double deceleration;
        int refills; // the bar is refilled when the stop starts and when it completes
    };
    for (const Case& c : {Case{0.0, 2}, Case{200.0, 1}}) {
        SCOPED_TRACE(c.deceleration);
        // The axis runs along x, so only y and z decide the angle about it. Both points have y = 0
        // and positive z, hence the same angle despite their different x.
        index->mStart = WZVector3(1, 0, 1);
        target->mStart = WZVector3(2, 0, 3);
        WZAnimation& a = AddRecord(WZAnimation::kRotate);
        a.mReferenceNumber = 4;
        a.mAlignmentNumber = 5;
        a.mVirtualMove = true;
        a.mDeceleration = c.deceleration;
        group.mCurrentPhase = "Open";
        Start(a);
        // The counter belongs to the fixture, so it is cleared to count this case alone.
        events.refills = 0;
        Tick(a, 10.0);
        EXPECT_EQ(a.mAngle, 0.0);
        EXPECT_EQ(events.refills, 1);
        // After the first tick the record is either still running and stopping (no deceleration)
        // or finished with both flags off (braking). Equal flags cover both.
        EXPECT_EQ(a.mStopping, a.mRunning);
        // The bound turns a record that does not stop into a failed expectation instead of a hang.
        for (int ticks = 0; a.mRunning && ticks < 1000; ++ticks)
            Tick(a, 10.0);
        EXPECT_FALSE(a.mRunning);
        EXPECT_EQ(a.mCurDelta, 0.0);
        EXPECT_EQ(events.refills, c.refills);
        RemoveLastRecord();
    }
}

// Each bad record gets five ticks of 25 ms, well over its period, so a step is due if the values
// allow one. The point is not put back between cases; a NaN in it would stay and fail the later
// cases too.
TEST_F(AnimationStepTest, BadValuesGiveNoStepAndNoNaN)
{
    struct Case {
        const char* name;
        int period;
        double delta;
        double acceleration;
    };
    const Case cases[] = {{"zero period", 0, 0.1, 0.0},
                          {"negative period", -5, 0.1, 0.0},
                          {"infinite delta", 10, INFINITY, 0.0},
                          {"nan delta", 10, std::nan(""), 0.0},
                          {"nan acceleration", 10, 0.1, std::nan("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WZAnimation& a = AddRecord(WZAnimation::kMove);
        a.mPeriod = c.period;
        a.mDelta = c.delta;
        a.mAcceleration = c.acceleration;
        Start(a);
        for (int i = 0; i < 5; ++i)
            Tick(a, 25.0);
        EXPECT_TRUE(std::isfinite(motion->mStart.x));
        EXPECT_TRUE(std::isfinite(a.mCurDelta));
        RemoveLastRecord();
    }
    // Missing objects and a degenerate axis end the step without effect.
    axis->mEnd = axis->mStart;
    WZAnimation& a = AddRecord(WZAnimation::kRotate);
    // Two faults at once: no member has number 99, so mMotion is null, and axis 2 exists but has
    // no length, so mAxis is null as well. The tick has to cope with both.
    a.mMotionNumber = 99;
    Start(a);
    EXPECT_EQ(a.mMotion, nullptr);
    EXPECT_EQ(a.mAxis, nullptr);
    Tick(a, 10.0);
    EXPECT_EQ(a.mAngle, 0.0);
}

// With a deceleration the first toggle leaves the record running while it slows down. The second
// cuts that short, clears both flags and empties the group's current phase. Each toggle refills
// the bar once, which makes two.
TEST_F(AnimationStepTest, TogglingARunningPhaseStartsAStopAndASecondToggleEndsIt)
{
    WZAnimation& a = AddRecord(WZAnimation::kMove);
    a.mDeceleration = 500.0;
    group.mCurrentPhase = "Open";
    Start(a);
    qvx::TogglePhase(group, "Open", false, false, &events);
    EXPECT_TRUE(a.mStopping);
    EXPECT_TRUE(a.mRunning);
    qvx::TogglePhase(group, "Open", false, false, &events);
    EXPECT_FALSE(a.mRunning);
    EXPECT_FALSE(a.mStopping);
    EXPECT_TRUE(group.mCurrentPhase.IsEmpty());
    EXPECT_EQ(events.refills, 2);
}

TEST_F(AnimationStepTest, APhaseChangeStartsItsRecordsOnTheNextStep)
{
    WZAnimation& open = AddRecord(WZAnimation::kMove);
    WZAnimation& close = AddRecord(WZAnimation::kMove);
    close.mPhase = "Close";
    qvx::ResetAnimations(group);
    // The request is carried out by the next AdvanceAnimations call, which starts the records of
    // the named phase and leaves those of the other at rest.
    qvx::RequestPhaseChange(group, "Close", 0.3, true);
    EXPECT_TRUE(qvx::AdvanceAnimations(group, 10.0, group, tick));
    EXPECT_FALSE(open.mRunning);
    EXPECT_TRUE(close.mRunning);
    EXPECT_EQ(group.mCurrentPhase, CString("Close"));
    EXPECT_EQ(events.refills, 1) << "the bar shows the phase that started";
    // Preset to true so that the check below proves IsAnimating writes the flag.
    bool stopping = true;
    EXPECT_TRUE(qvx::IsAnimating(group, &stopping));
    EXPECT_FALSE(stopping);
}

TEST_F(AnimationStepTest, AGroupAttachedToTheGroupIsSteppedAndResetWithIt)
{
    auto* attached = new WZGroup();
    group.mAttachedObjects = new CObList;
    group.mAttachedObjects->AddTail(attached);
    // The request is put on the attached group itself, while the step and the reset below are
    // called for the outer group alone. Any effect on the attached one shows that the call was
    // passed down.
    qvx::RequestPhaseChange(*attached, "Close", 0.0, false);
    qvx::AdvanceAnimations(group, 10.0, group, tick);
    EXPECT_EQ(attached->mCurrentPhase, CString("Close"));
    EXPECT_EQ(events.refills, 0) << "only the group the step started from refills the bar";
    // A reset puts both back where the animation (or a script) found them.
    group.mAnimAngleZ = 30.0;
    attached->mAnimOffset = WZVector3(1.0, 2.0, 3.0);
    qvx::ResetAnimations(group);
    EXPECT_EQ(group.mAnimAngleZ, 0.0);
    EXPECT_EQ(attached->mAnimOffset.LengthSq(), 0.0);
}

// ------------------------------------------------------------------------------------------- older records

class AnimationDataStepTest : public AnimationStepTest {
protected:
    // Counterpart of AddRecord for the older records. The base fixture's destructor frees this
    // list as well.
    WZAnimationData& AddData()
    {
        if (group.mAnimationData == nullptr)
            group.mAnimationData = new CObList;
        auto* d = new WZAnimationData();
        d->mKind = WZAnimationData::kMove;
        d->mPhase = "Open";
        d->mPeriod = 10;
        d->mMotionNumber = 3;
        group.mAnimationData->AddTail(d);
        return *d;
    }
};

// The velocity counts per period, not per millisecond: 25 ms is 2.5 periods, so the move is 2.5 *
// 0.01 = 0.025. That uses up all 25 ms; were 5 ms left over, the next 5 ms would complete a period
// and move the point again.
TEST_F(AnimationDataStepTest, MovesByVelocityPerPeriod)
{
    WZAnimationData& d = AddData();
    d.mInitialVelocity = WZVector3(0.01, 0, 0);
    d.Reset(&group);
    d.Advance(group, 25.0, group, tick);
    EXPECT_NEAR(motion->mStart.x, 0.025, 1e-12);
    d.Advance(group, 5.0, group, tick);
    EXPECT_NEAR(motion->mStart.x, 0.025, 1e-12);
}

TEST_F(AnimationDataStepTest, AStepPastTheMinimumEndsThereAndFiresOnce)
{
    index->mStart = WZVector3(0, 0, 0);
    motion->mStart = WZVector3(-0.09, 0, 0);
    WZAnimationData& d = AddData();
    d.mReferenceNumber = 4;
    // From -0.09 a full step would reach -0.12, past the minimum of -0.1 measured from the index
    // point at the origin. The step is therefore cut to end at -0.1.
    d.mInitialVelocity = WZVector3(-0.03, 0, 0);
    d.mLimitMinVec = WZVector3(-0.1, 0, 0);
    d.mEndActionMin = 1; // stop and refill the bar
    d.Reset(&group);
    // Set by hand so that the end action has a running state to clear. The second step must
    // neither move the point nor fire again, although the point still sits on the limit.
    group.mPhaseState.dataRunning = true;
    d.Advance(group, 10.0, group, tick);
    EXPECT_NEAR(motion->mStart.x, -0.1, 1e-12);
    EXPECT_EQ(events.refills, 1);
    EXPECT_FALSE(group.mPhaseState.dataRunning);
    d.Advance(group, 10.0, group, tick);
    EXPECT_NEAR(motion->mStart.x, -0.1, 1e-12);
    EXPECT_EQ(events.refills, 1);
}

// Along x the point is at 0, below the minimum of 1, but the velocity has no x part. Only y moves,
// to 0.02, which is within -1 to 1, so no end action fires.
TEST_F(AnimationDataStepTest, NoLimitFiresOnAnAxisThatDoesNotMove)
{
    index->mStart = WZVector3(0, 0, 0);
    WZAnimationData& d = AddData();
    d.mReferenceNumber = 4;
    d.mInitialVelocity = WZVector3(0, 0.02, 0);
    d.mLimitMinVec = WZVector3(1, -1, 0); // x already below its minimum
    d.mLimitMaxVec = WZVector3(2, 1, 0);
    d.mEndActionMin = 1;
    d.Reset(&group);
    d.Advance(group, 10.0, group, tick);
    EXPECT_NEAR(motion->mStart.y, 0.02, 1e-12);
    EXPECT_EQ(events.refills, 0);
}

TEST_F(AnimationDataStepTest, BadRecordsStepNothing)
{
    WZAnimationData& d = AddData();
    d.mInitialVelocity = WZVector3(std::nan(""), 0, 0);
    d.Reset(&group);
    d.Advance(group, 25.0, group, tick);
    // The second fault is a zero period with a usable velocity. The single check at the end covers
    // both, because a NaN from the first step would remain in the coordinate and not compare equal
    // to 0.
    d.mPeriod = 0;
    d.mInitialVelocity = WZVector3(1, 0, 0);
    d.Reset(&group);
    d.Advance(group, 25.0, group, tick);
    EXPECT_EQ(motion->mStart.x, 0.0);
}

} // namespace

namespace {

// The new name is passed before the old one. Names that merely begin with the old one, such as
// "First phase 2" and "First phases", must stay, while the next-phase reference and the group's
// own phase name follow the rename.
TEST_F(AnimationStepTest, RenamingAPhaseChangesExactNamesOnly)
{
    WZAnimation& first = AddRecord(WZAnimation::kMove);
    first.mPhase = "First phase";
    WZAnimation& longer = AddRecord(WZAnimation::kMove);
    longer.mPhase = "First phase 2";
    longer.mNextPhaseMax = "First phase";
    longer.mNextPhaseMin = "First phases";
    group.mPhaseName = "First phase";
    qvx::RenamePhase(group, "Open", "First phase");
    EXPECT_EQ(first.mPhase, CString("Open"));
    EXPECT_EQ(longer.mPhase, CString("First phase 2"));
    EXPECT_EQ(longer.mNextPhaseMax, CString("Open"));
    EXPECT_EQ(longer.mNextPhaseMin, CString("First phases"));
    EXPECT_EQ(group.mPhaseName, CString("Open"));
}

// Two matching records stand next to each other in the list, so removing one while walking must
// not skip the next. Surviving records lose their references to the removed phase, and the chain
// must not keep the deleted turning record.
TEST_F(AnimationDataStepTest, ForgettingAPhaseDeletesAllItsRecords)
{
    AddRecord(WZAnimation::kMove);
    AddRecord(WZAnimation::kRotate);
    WZAnimation& other = AddRecord(WZAnimation::kMove);
    other.mPhase = "Close";
    other.mNextPhaseMax = "Open";
    AddData();
    WZAnimationData& otherData = AddData();
    otherData.mPhase = "Close";
    otherData.mNextPhaseVelocityMin = "Open";
    qvx::ResetAnimations(group);
    qvx::RemovePhase(group, "Open");
    ASSERT_EQ(group.mAnimations->GetCount(), 1);
    EXPECT_EQ(group.mAnimations->GetHead(), &other);
    ASSERT_EQ(group.mAnimationData->GetCount(), 1);
    EXPECT_EQ(group.mAnimationData->GetHead(), &otherData);
    EXPECT_TRUE(other.mNextPhaseMax.IsEmpty());
    EXPECT_TRUE(otherData.mNextPhaseVelocityMin.IsEmpty());
    EXPECT_EQ(group.mRotatorChain, nullptr);
}

} // namespace
