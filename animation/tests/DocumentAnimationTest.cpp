/*
 * Drives a document's animation clock with AnimationTick and checks what it does to phases, cars
 * and waters. The fixture builds a document with one group, whose record finds the moved point and
 * its axis by number, so a test needs only to start a phase or set a throttle on the group and
 * then tick. Phase records, the group's car and the collected waters are stepped by that same
 * call.
 */
#include "animation/AnimationOperations.h"
#include "animation/DocumentAnimation.h"
#include "animation/WZAnimation.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"
#include "scenery/water/WZWater.h"

#include <gtest/gtest.h>

namespace {

// A line along x as the move asks of its axis.
class DocTestAxis : public WZObject {
public:
    explicit DocTestAxis(IDocumentModel* doc) : WZObject(doc)
    {
        // The kind is set by hand, so a bare WZObject passes for a line without a real line class.
        mKind = qvx::kKindLine;
        mEnd = WZVector3(1, 0, 0);
    }
};

// A document holding one group whose move record shifts a point along a line, and a car.
class DocumentAnimationTest : public ::testing::Test {
protected:
    DocumentAnimationTest()
    {
        qvx::RegisterAnimationParts();
        doc.SetServices(&services);
        doc.mAnimation = qvx::CreateDocumentAnimation(doc);
        group = new WZGroup(&doc);
        group->SetNumber(1);
        auto* axis = new DocTestAxis(&doc);
        axis->SetNumber(2);
        group->AddMember(axis);
        point = new WZPoint(&doc);
        point->SetNumber(3);
        group->AddMember(point);
        group->mAnimations = new CObList;
        record = new WZAnimation();
        record->mKind = WZAnimation::kMove;
        record->mPhase = "Open";
        // A tick of 16.67 ms is 1.67 of these periods, so with a delta of 0.5 the point moves
        // about 0.833 along x.
        record->mPeriod = 10;
        record->mAcceleration = 0.0;
        record->mDelta = 0.5;
        // The record refers to its parts by object number: 3 is the point and 2 the axis. These
        // must match the SetNumber calls above.
        record->mMotionNumber = 3;
        record->mAxisNumber = 2;
        record->mReferenceNumber = 0;
        record->mAlignmentNumber = 0;
        record->mVirtualMove = false;
        group->mAnimations->AddTail(record);
        doc.mCurrentList->AddTail(group);
    }
    ~DocumentAnimationTest() override
    {
        // The document's list is emptied first, because it holds a bare pointer to the group
        // deleted below and the document is destroyed only after this body. The records go before
        // the group, and the cleared pointer leaves the group no dangling list.
        doc.mCurrentList->RemoveAll();
        while (!group->mAnimations->IsEmpty())
            delete group->mAnimations->RemoveHead();
        delete group->mAnimations;
        group->mAnimations = nullptr;
        delete group;
    }

    // Declared before the document, which keeps a pointer to it, and therefore destroyed after it.
    qvx::test::RecordingProgramServices services;
    CDocInfo doc;
    WZGroup* group = nullptr;
    WZPoint* point = nullptr;
    WZAnimation* record = nullptr;
};

TEST_F(DocumentAnimationTest, TheClockStepsTheStartedPhaseAndTheBarHearsOfIt)
{
    group->StartPhase("Open", FALSE);
    ASSERT_EQ(services.posted.size(), 1u);
    EXPECT_EQ(services.posted[0].message, qvx::kMsgRefillAnimationBar);
    doc.mAnimation->Reset(doc);
    group->StartPhase("Open", TRUE);
    doc.AnimationTick(1);
    EXPECT_TRUE(group->IsAnimating(nullptr));
    EXPECT_EQ(group->mCurrentPhase, CString("Open"));
    EXPECT_EQ(doc.mAnimationSteps, 1);
    // One frame of 1000/60 ms is 1.67 periods of 10 ms.
    EXPECT_NEAR(point->GetStartPoint().x, 0.5 * 100.0 / 60.0, 1e-12);

    BOOL stopping = FALSE;
    // Toggling a running phase once only asks it to stop: it still counts as animating, with the
    // stopping flag set. A second toggle, with no tick between, ends it.
    group->TogglePhase("Open", FALSE, TRUE);
    EXPECT_TRUE(group->IsAnimating(&stopping));
    EXPECT_TRUE(stopping);
    group->TogglePhase("Open", FALSE, TRUE);
    EXPECT_FALSE(group->IsAnimating(nullptr));
}

TEST_F(DocumentAnimationTest, CarsTakeTheirThrottleThroughTheGroup)
{
    auto* car = new WZRollingStockData();
    group->mRollingStock = car;
    group->SetRollingStock(TRUE);
    doc.mUnitMode = 6;
    doc.mModelScale = 87.0;
    group->SetMaximumSpeed(60.0);
    // 60 at scale 87 becomes 60 / 18792, about 0.00319; a throttle of 0.5 then targets half of
    // that.
    EXPECT_NEAR(car->mMaxSpeed, 60.0 / (87.0 * 216.0), 1e-15);
    group->SetThrottle(0.5);
    EXPECT_DOUBLE_EQ(car->mTargetSpeed, car->mMaxSpeed * 0.5);
    // Without momentum one tick takes the car from rest straight to its target speed.
    doc.mThrottleMomentum = 0.0;
    doc.AnimationTick(1);
    EXPECT_DOUBLE_EQ(car->mSpeed, car->mTargetSpeed);
    // Reversing must turn the speed negative at once, as no tick follows.
    group->SetReversed();
    EXPECT_TRUE(group->IsReversed());
    EXPECT_LT(car->mSpeed, 0.0);
    group->StopMotion();
    EXPECT_EQ(car->mSpeed, 0.0);
    EXPECT_EQ(car->mTargetSpeed, 0.0);
}

TEST_F(DocumentAnimationTest, CollectedWatersMoveWithTheClockUntilTheyLeaveTheDocument)
{
    auto* water = new WZWater(&doc);
    water->mEnd = WZVector3(1.0, 1.0, 0.0);
    water->SetRows(32);
    water->SetColumns(32);
    water->Rebuild();
    CFluidSurface& surface = *water->Simulation().Surface();
    // A disturbance in one cell has to reach the height three cells away within a single tick.
    surface.mPotential.At(16, 16) = 1.0;
    doc.mCurrentList->AddTail(water);
    doc.mWatersToStep.AddTail(water);
    doc.AnimationTick(1);
    EXPECT_NE(surface.mHeight.At(16, 19), 0.0);

    // Removal must also drop the water from the list the clock steps, or a later tick would use
    // the object deleted here. The fixture never deletes it, so the test does.
    doc.RemoveObject(water, TRUE, FALSE);
    EXPECT_TRUE(doc.mWatersToStep.IsEmpty());
    delete water;
}

} // namespace
