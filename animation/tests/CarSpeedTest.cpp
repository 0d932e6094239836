/*
 * Checks how a car's speed follows its target, how a maximum speed is derived from a scale speed,
 * how a change of direction affects the speed, and how throttle reports are buffered. The speed
 * tests call the step function repeatedly on a bare record, which holds the current speed, the
 * target and the working value carried between steps. The direction test needs a whole group with
 * a rolling stock record attached, while the ring buffer is tested by itself.
 */
#include "animation/CarSpeed.h"
#include "animation/ThrottleReportRing.h"
#include "animation/WZRollingStockData.h"
#include "objects/WZGroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One frame at 60 frames per second, in milliseconds.
constexpr double kFrame = 1000.0 / 60.0;

// A car whose record starts at rest with acceleration factor 100.
struct SpeedCar {
    SpeedCar()
    {
        record.mAccelerationFactor = 100.0;
        record.mDecelerationFactor = 200.0;
        // Target, speed and working value start from zero explicitly, so a test sets just what it
        // changes.
        record.mSpeed = record.mSpeedWork2 = record.mTargetSpeed = 0.0;
    }
    WZRollingStockData record;
};

TEST(CarSpeedTest, RampsUpUnderMomentumAndSettlesExactlyOnTheTarget)
{
    SpeedCar car;
    car.record.mTargetSpeed = 0.005;
    qvx::SpeedStepSettings settings;
    settings.momentum = 12.0;
    settings.frameInterval = kFrame;
    int settledAt = 0;
    for (int step = 1; step <= 400 && settledAt == 0; ++step) {
        qvx::StepCarSpeed(car.record, settings);
        // Sixty frames are one second; by then the speed has covered about 84 percent of the way
        // to the target.
        if (step == 60) {
            EXPECT_NEAR(car.record.mSpeed, 0.00422154, 1e-8);
        }
        // The comparison is exact on purpose: the step has to land on the target, not just come
        // near it. That happens at step 288, or 4.8 seconds, and the working value is zero again
        // by then.
        if (car.record.mSpeed == 0.005)
            settledAt = step;
    }
    EXPECT_EQ(settledAt, 288);
    EXPECT_EQ(car.record.mSpeedWork2, 0.0);
}

// Zero momentum takes the target over in one step. Halting overrides both momentum and target: the
// speed becomes 0 although the target is 0.004.
TEST(CarSpeedTest, WithoutMomentumOrWhenHaltedTheSpeedJumps)
{
    struct Case {
        const char* name;
        double momentum;
        bool halted;
        double expected;
    };
    for (const Case& c : {Case{"no momentum", 0.0, false, 0.004}, Case{"halted", 12.0, true, 0.0}}) {
        SCOPED_TRACE(c.name);
        SpeedCar car;
        car.record.mSpeed = 0.001;
        car.record.mTargetSpeed = 0.004;
        qvx::SpeedStepSettings settings;
        settings.momentum = c.momentum;
        settings.halted = c.halted;
        qvx::StepCarSpeed(car.record, settings);
        EXPECT_EQ(car.record.mSpeed, c.expected);
    }
}

TEST(CarSpeedTest, ATargetOfTheOtherSignPassesExactlyZero)
{
    SpeedCar car;
    car.record.mSpeed = 0.004;
    car.record.mTargetSpeed = -0.004;
    qvx::SpeedStepSettings settings;
    settings.momentum = 12.0;
    bool sawZero = false;
    // The loop ends once the speed turns negative, or after 2000 steps if it does not. The final
    // check tells the two apart.
    for (int step = 0; step < 2000 && car.record.mSpeed >= 0.0; ++step) {
        qvx::StepCarSpeed(car.record, settings);
        sawZero = sawZero || car.record.mSpeed == 0.0;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_LT(car.record.mSpeed, 0.0);
}

// The speed starts at a valid 0.003, so the zero must come from the NaN target being caught rather
// than from the starting value.
TEST(CarSpeedTest, NonFiniteValuesStandStill)
{
    SpeedCar car;
    car.record.mTargetSpeed = std::nan("");
    car.record.mSpeed = 0.003;
    qvx::SpeedStepSettings settings;
    settings.momentum = 12.0;
    qvx::StepCarSpeed(car.record, settings);
    EXPECT_EQ(car.record.mSpeed, 0.0);
}

TEST(CarSpeedTest, MaximumSpeedFromScaleSpeed)
{
    struct Case {
        double speed;
        double scale;
        bool metric;
        bool stored;
        double expected;
    };
    // Metric: 60 / (87 * 216) = 60 / 18792 = 0.00319285. Otherwise the divisor is also multiplied
    // by the miles in a kilometre, giving 0.00513839. A zero scale, a zero speed or an infinite
    // speed is refused and leaves the earlier 0.5 in place.
    const Case cases[] = {{60.0, 87.0, true, true, 60.0 / (87.0 * 216.0)},
                          {60.0, 87.0, false, true, 60.0 / (87.0 * 216.0 * 0.621371192237334)},
                          {60.0, 0.0, true, false, 0.5},
                          {0.0, 87.0, true, false, 0.5},
                          {INFINITY, 87.0, true, false, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SpeedCar car;
        car.record.mMaxSpeed = 0.5;
        EXPECT_EQ(qvx::SetMaximumSpeed(car.record, c.speed, c.scale, c.metric), c.stored);
        EXPECT_DOUBLE_EQ(car.record.mMaxSpeed, c.expected);
    }
    SpeedCar car;
    qvx::SetMaximumSpeed(car.record, 60.0, 87.0, true);
    // Written-out results guard against an error shared by the function and the formula in the
    // table.
    EXPECT_NEAR(car.record.mMaxSpeed, 0.00319285, 1e-8);
    qvx::SetMaximumSpeed(car.record, 60.0, 87.0, false);
    EXPECT_NEAR(car.record.mMaxSpeed, 0.00513839, 1e-8);
}

TEST(CarSpeedTest, ReversingTwiceTurnsTheSpeedTwiceAndClearsTheHoldAndLockOnce)
{
    WZGroup group;
    auto* record = new WZRollingStockData();
    group.mRollingStock = record;
    group.SetRollingStock(TRUE);
    record->mSpeed = 1.0;
    record->mHold = true;
    record->mThrottleLocked = true;
    qvx::SetDirection(group, true);
    EXPECT_TRUE(group.IsReversed());
    EXPECT_FALSE(record->mHold);
    EXPECT_FALSE(record->mThrottleLocked);
    // Each turn flips the sign and scales by 0.999: 1.0 becomes -0.999, then 0.998001. The second
    // call passes the same value and still turns the speed, but leaves the hold and the lock set.
    EXPECT_DOUBLE_EQ(record->mSpeed, -0.999);
    record->mHold = true;
    record->mThrottleLocked = true;
    qvx::SetDirection(group, true);
    EXPECT_TRUE(record->mHold);
    EXPECT_TRUE(record->mThrottleLocked);
    EXPECT_DOUBLE_EQ(record->mSpeed, 0.999 * 0.999);
}

// Twenty writes into sixteen places overwrite the reports 0 to 3, so 4 to 19 remain, oldest first,
// and the write index is 20 - 16 = 4. Taking them empties the ring.
TEST(ThrottleReportRingTest, KeepsTheNewestSixteenInOrder)
{
    qvx::ThrottleReportRing ring;
    for (int i = 0; i < 20; ++i) {
        qvx::ThrottleReport report;
        report.kind = qvx::ThrottleReport::kSpeed;
        report.a = i;
        ring.Write(report);
    }
    EXPECT_EQ(ring.WriteIndex(), 4);
    const auto taken = ring.TryTake();
    ASSERT_EQ(taken.size(), 16u);
    EXPECT_EQ(taken.front().a, 4.0);
    EXPECT_EQ(taken.back().a, 19.0);
    EXPECT_TRUE(ring.TryTake().empty());
}

} // namespace
