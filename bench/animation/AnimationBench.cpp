// The animation step's own work: animated groups advancing their records, and the speed of every
// car of many trains.

#include "animation/CarSpeed.h"
#include "animation/GroupPhases.h"
#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "animation/WZRollingStockData.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A minimal axis: a plain object given the line kind and an end at (0, 0, 1), with everything else
// left as WZObject sets it.
class BenchAxis : public WZObject {
public:
    BenchAxis()
    {
        mKind = qvx::kKindLine;
        mEnd = WZVector3(0, 0, 1);
    }
};

// A group with an axis (2) and a point (3), turned by two records and moved by two older ones.
std::unique_ptr<WZGroup> AnimatedGroup()
{
    auto group = std::make_unique<WZGroup>();
    auto* axis = new BenchAxis();
    axis->SetNumber(2);
    group->AddMember(axis);
    auto* point = new WZPoint();
    point->SetNumber(3);
    group->AddMember(point);
    group->mAnimations = new CObList;
    group->mAnimationData = new CObList;
    for (int i = 0; i < 2; ++i) {
        auto* a = new WZAnimation();
        // The first pass makes a rotating record and the second a moving one. Both name their
        // objects by number, so 2 and 3 here must match the members added above.
        a->mKind = i == 0 ? WZAnimation::kRotate : WZAnimation::kMove;
        a->mPhase = group->mPhaseName;
        a->mPeriod = 10;
        a->mDelta = 0.01;
        a->mAxisNumber = 2;
        a->mMotionNumber = 3;
        a->mReferenceNumber = a->mAlignmentNumber = 0;
        group->mAnimations->AddTail(a);
        auto* d = new WZAnimationData();
        d->mKind = WZAnimationData::kMove;
        d->mPhase = group->mPhaseName;
        d->mPeriod = 10;
        d->mMotionNumber = 3;
        d->mInitialVelocity = WZVector3(0.001, 0, 0);
        group->mAnimationData->AddTail(d);
    }
    qvx::ResetAnimations(*group);
    // The records carry the group's own phase name, the same one started here. With another name
    // they would not belong to the started phase, and the benchmark would time idle records.
    qvx::StartPhase(*group, group->mPhaseName, true, nullptr);
    return group;
}

void DeleteRecords(WZGroup& group)
{
    // Going through the addresses of the two members lets the loop set the group's own pointers to
    // null. A CObList does not own its elements, so each record is deleted before its list.
    for (CObList** list : {&group.mAnimations, &group.mAnimationData}) {
        while (!(*list)->IsEmpty())
            delete (*list)->RemoveHead();
        delete *list;
        *list = nullptr;
    }
}

void BM_ThousandAnimatedGroupsOneStep(benchmark::State& state)
{
    // Groups are built and deleted outside the timed loop, and each pass carries on from the state
    // the last one left. One pass covers 1000 groups, so 1 ms reported means 1 µs a group.
    std::vector<std::unique_ptr<WZGroup>> groups;
    for (int i = 0; i < 1000; ++i)
        groups.push_back(AnimatedGroup());
    qvx::AnimationTick tick;
    for (auto _ : state) {
        for (auto& group : groups)
            benchmark::DoNotOptimize(qvx::AdvanceAnimations(*group, 1000.0 / 60.0, *group, tick));
    }
    for (auto& group : groups)
        DeleteRecords(*group);
}
BENCHMARK(BM_ThousandAnimatedGroupsOneStep)->Unit(benchmark::kMillisecond);

void BM_SpeedOfTwoThousandCars(benchmark::State& state)
{
    std::vector<WZRollingStockData> cars(2000);
    for (auto& car : cars)
        car.mTargetSpeed = 0.005;
    qvx::SpeedStepSettings settings;
    settings.momentum = 12.0;
    for (auto _ : state) {
        for (auto& car : cars)
            qvx::StepCarSpeed(car, settings);
        // Makes the compiler treat the cars' memory as read here, so the speed updates cannot be
        // optimised away. One pass steps 2000 cars: 200 µs reported means 100 ns a car.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpeedOfTwoThousandCars)->Unit(benchmark::kMicrosecond);

} // namespace
