#include "animation/CarBody.h"
#include "animation/CarDrawing.h"
#include "animation/CarPlacement.h"
#include "animation/CarSpeed.h"
#include "animation/DocumentAnimation.h"
#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/ScriptEvents.h"
#include "objects/ScriptManager.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"
#include "platform/core/MessageBox.h"
#include "scenery/text/WZText.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The animation folder sees scripts only through the document's interfaces: a stand-in script.
class CLuaScript {};

namespace {

constexpr double kTrainPi = 3.14159265358979323846;

// A document with pieces of track and cars made of two pivot points and two couplers.
class TrainMotionTest : public ::testing::Test {
protected:
    TrainMotionTest()
    {
        doc.SetServices(&services);
        // The fixture lists its track itself: no track work collects it.
        doc.mConnectionsDirty = doc.mTrackListDirty = doc.mConformListDirty = false;
    }
    ~TrainMotionTest() override
    {
        doc.mTrackObjects.RemoveAll();
        while (!doc.mCurrentList->IsEmpty())
            delete static_cast<WZObject*>(doc.mCurrentList->RemoveHead());
    }

    WZObject* AddLine(const WZVector3& a, const WZVector3& b)
    {
        auto* line = new WZLine(&doc);
        line->mStart = a;
        line->mEnd = b;
        line->SetNumber(mNextNumber++);
        line->SetTrack(TRUE, FALSE);
        doc.mCurrentList->AddTail(line);
        doc.mTrackObjects.AddTail(line);
        return line;
    }

    // Counter-clockwise from angle a0 to a1 about the centre.
    WZObject* AddArc(const WZVector3& centre, double radius, double a0, double a1)
    {
        auto* arc = new WZCircle(&doc);
        arc->mArcCenter = centre;
        arc->mArcRadius = radius;
        arc->mStartAngle = a0;
        arc->mEndAngle = a1;
        arc->mStart = centre + WZVector3(radius * std::cos(a0), radius * std::sin(a0), 0);
        arc->mEnd = centre + WZVector3(radius * std::cos(a1), radius * std::sin(a1), 0);
        arc->SetNumber(mNextNumber++);
        arc->SetTrack(TRUE, FALSE);
        doc.mCurrentList->AddTail(arc);
        doc.mTrackObjects.AddTail(arc);
        return arc;
    }

    // A car whose pivot 1 (front) stands at front and pivot 2 one unit behind along -heading;
    // couplers 0.1 long start 0.2 beyond each pivot.
    WZGroup* AddCar(const WZVector3& front, double heading = 0.0)
    {
        const WZVector3 u(std::cos(heading), std::sin(heading), 0);
        auto* car = new WZGroup(&doc);
        car->SetNumber(mNextNumber++);
        auto* record = new WZRollingStockData();
        car->mRollingStock = record;
        car->SetRollingStock(TRUE);
        const auto point = [&](const WZVector3& at) {
            auto* p = new WZPoint(&doc);
            p->mStart = p->mEnd = at;
            p->SetNumber(mNextNumber++);
            car->AddMember(p);
            return p;
        };
        const auto coupler = [&](const WZVector3& base, const WZVector3& way) {
            auto* line = new WZLine(&doc);
            line->mStart = base;
            line->mEnd = base + way * 0.1;
            line->SetNumber(mNextNumber++);
            car->AddMember(line);
            return line;
        };
        record->mPivotNumber1 = point(front)->GetNumber();
        record->mPivotNumber2 = point(front - u)->GetNumber();
        record->mPivot1.mHeight = record->mPivot2.mHeight = 0.0;
        record->mFrontCoupler = coupler(front + u * 0.2, u);
        record->mRearCoupler = coupler(front - u * 1.2, u * -1.0);
        record->mFrontCouplerLength = record->mRearCouplerLength = 0.1;
        record->mFrontNeighbour = record->mRearNeighbour = 0;
        record->mMaxSpeed = 1.0;
        doc.mCurrentList->AddTail(car);
        return car;
    }

    // A truck of the car: its point at the given place and a short aligning line through it along
    // the heading, as the truck's pivots.
    WZGroup* AddTruck(WZGroup* car, const WZVector3& at, double heading)
    {
        auto* truck = new WZGroup(&doc);
        truck->SetNumber(mNextNumber++);
        truck->SetTruck(TRUE);
        auto* record = new WZRollingStockData();
        truck->mRollingStock = record;
        auto* point = new WZPoint(&doc);
        point->mStart = point->mEnd = at;
        point->SetNumber(mNextNumber++);
        truck->AddMember(point);
        const WZVector3 u(std::cos(heading) * 0.1, std::sin(heading) * 0.1, 0);
        auto* line = new WZLine(&doc);
        line->mStart = at - u;
        line->mEnd = at + u;
        line->SetNumber(mNextNumber++);
        truck->AddMember(line);
        record->mPivotNumber1 = point->GetNumber();
        record->mPivotNumber2 = line->GetNumber();
        car->AddMember(truck);
        return truck;
    }
    // The plan direction of a truck's aligning line.
    static WZVector3 TruckWay(WZGroup* truck)
    {
        const WZObject* line = truck->FindByNumber(Record(truck).mPivotNumber2);
        WZVector3 way = line->GetEndPoint() - line->GetStartPoint();
        way.z = 0.0;
        return way * (1.0 / way.Length());
    }

    static WZRollingStockData& Record(WZGroup* car) { return *dynamic_cast<WZRollingStockData*>(car->GetRollingStockData()); }
    static WZVector3 Pivot(WZGroup* car, int which)
    {
        const WZRollingStockData& r = Record(car);
        return car->FindByNumber(which == 1 ? r.mPivotNumber1 : r.mPivotNumber2)->GetStartPoint();
    }

    static void Couple(WZGroup* front, WZGroup* rear)
    {
        Record(front).mRearNeighbour = rear->GetNumber();
        Record(rear).mFrontNeighbour = front->GetNumber();
    }

    // A trigger text on the piece at a parameter, watching the car point named by its switches.
    WZText* AddTrigger(WZObject& piece, double parameter, const char* chunk)
    {
        auto* text = new WZText(&doc);
        text->SetNumber(mNextNumber++);
        text->mText = chunk;
        doc.mCurrentList->AddTail(text);
        text->AttachTo(piece, static_cast<int>(parameter * WZText::kPositionScale), WZText::kTrigger);
        return text;
    }

    qvx::test::RecordingProgramServices services;
    CDocInfo doc;
    qvx::Trains trains{doc};
    int mNextNumber = 1;
};

TEST_F(TrainMotionTest, FollowingRunsOverLinkedEndsSnapsAtZeroAndStopsOffTheTrack)
{
    AddLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    WZObject* arc = AddArc(WZVector3(10, 5, 0), 5.0, -kTrainPi / 2, 0.0);
    trains.Reset();
    qvx::TrackFollower& follow = trains.Follower();

    qvx::TrackContact c;
    c.mPosition = WZVector3(2, 0.01, 0);
    c.mDirection = WZVector3(1, 0, 0);
    ASSERT_EQ(follow.Follow(c, 0.0), 0);
    EXPECT_NEAR(c.mPosition.y, 0.0, 1e-9);
    EXPECT_NEAR(c.mPosition.x, 2.0, 1e-9);

    // 8 to the line's end, then a quarter of the arc's length along it.
    const double quarter = 5.0 * kTrainPi / 2 / 4;
    ASSERT_EQ(follow.Follow(c, 8.0 + quarter), 0);
    EXPECT_EQ(c.mTrack, arc);
    const double angle = -kTrainPi / 2 + kTrainPi / 8;
    EXPECT_NEAR(c.mPosition.x, 10 + 5 * std::cos(angle), 1e-9);
    EXPECT_NEAR(c.mPosition.y, 5 + 5 * std::sin(angle), 1e-9);
    EXPECT_NEAR(c.mCurvature, 0.2, 1e-12);

    const qvx::TrackContact before = c;
    EXPECT_EQ(follow.Follow(c, 100.0), qvx::kFollowNoTrack);
    EXPECT_EQ(c.mTrack, nullptr);
    EXPECT_NEAR(c.mPosition.x, before.mPosition.x, 1e-12);
    EXPECT_NEAR(c.mPosition.y, before.mPosition.y, 1e-12);

    qvx::TrackContact far;
    far.mPosition = WZVector3(3, 2, 0);
    EXPECT_EQ(follow.Follow(far, 0.0), qvx::kFollowNoTrack);
}

TEST_F(TrainMotionTest, ALoopIsWalkedOnceAndBackwardsTravelReversesCurvature)
{
    // Two half circles closing a loop of length 2 pi.
    AddArc(WZVector3(0, 0, 0), 1.0, 0.0, kTrainPi);
    AddArc(WZVector3(0, 0, 0), 1.0, kTrainPi, 2 * kTrainPi);
    trains.Reset();
    qvx::TrackFollower& follow = trains.Follower();
    qvx::TrackContact c;
    c.mPosition = WZVector3(1, 0, 0);
    c.mDirection = WZVector3(0, 1, 0);
    ASSERT_EQ(follow.Follow(c, 1.5 * kTrainPi), 0);
    EXPECT_NEAR(c.mPosition.x, 0.0, 1e-9);
    EXPECT_NEAR(c.mPosition.y, -1.0, 1e-9);
    EXPECT_NEAR(c.mCurvature, 1.0, 1e-12);
    // Beyond one whole turn the walk would take the first half again.
    EXPECT_EQ(follow.Follow(c, 2.0 * kTrainPi), qvx::kFollowNoTrack);
    qvx::TrackFollower::Reverse(c);
    c.mTrack = nullptr;
    ASSERT_EQ(follow.Follow(c, 0.5 * kTrainPi), 0);
    EXPECT_NEAR(c.mPosition.x, -1.0, 1e-9);
    EXPECT_NEAR(c.mCurvature, -1.0, 1e-12);
}

TEST_F(TrainMotionTest, ACarRunHalfRoundACircleKeepsBothPivotsOnIt)
{
    const double radius = 3.0;
    AddArc(WZVector3(0, 0, 0), radius, 0.0, kTrainPi);
    AddArc(WZVector3(0, 0, 0), radius, kTrainPi, 2 * kTrainPi);
    // Front pivot on the circle, heading round it counter-clockwise.
    WZGroup* car = AddCar(WZVector3(radius, 0.3, 0), kTrainPi / 2);
    trains.Reset();
    ASSERT_TRUE(trains.PlaceOnTrack(*car, nullptr));
    Record(car).mTargetSpeed = Record(car).mSpeed = 0.05;
    double run = 0.0;
    while (run < radius * kTrainPi) {
        trains.BeginFrame();
        ASSERT_TRUE(trains.StepTrain(*car, 1.0));
        run += trains.RunOf(*car)->lastMove;
    }
    for (int which : {1, 2}) {
        const WZVector3 p = Pivot(car, which);
        EXPECT_NEAR(std::hypot(p.x, p.y), radius, 1e-6 * radius) << which;
    }
    EXPECT_NEAR(WZVector3::Distance(Pivot(car, 1), Pivot(car, 2)), 1.0, 1e-9);
    EXPECT_LT(Pivot(car, 1).x, 0.0);
    EXPECT_NEAR(Record(car).mOdometer, run, 1e-9);
}

TEST_F(TrainMotionTest, TrucksTurnToTheTrackUnderThemAndForcedToAngleZero)
{
    const double radius = 3.0;
    AddArc(WZVector3(0, 0, 0), radius, 0.0, kTrainPi);
    AddArc(WZVector3(0, 0, 0), radius, kTrainPi, 2 * kTrainPi);
    WZGroup* car = AddCar(WZVector3(radius, 0.3, 0), kTrainPi / 2);
    WZGroup* trucks[2] = {AddTruck(car, Pivot(car, 1), kTrainPi / 2), AddTruck(car, Pivot(car, 2), kTrainPi / 2)};
    const auto tangentAtPivot = [&](WZGroup* truck) {
        const WZVector3 at = truck->FindByNumber(Record(truck).mPivotNumber1)->GetStartPoint();
        return std::fabs(WZVector3::Dot(TruckWay(truck), at) / std::hypot(at.x, at.y));
    };
    trains.Reset();
    ASSERT_TRUE(trains.PlaceOnTrack(*car, nullptr));
    // The car's chord is 9.6 degrees off each tangent; the trucks lie along them.
    for (WZGroup* truck : trucks)
        EXPECT_LT(tangentAtPivot(truck), 1e-7);
    Record(car).mTargetSpeed = Record(car).mSpeed = 0.05;
    for (int i = 0; i < 20; ++i) {
        trains.BeginFrame();
        ASSERT_TRUE(trains.StepTrain(*car, 1.0));
    }
    for (WZGroup* truck : trucks) {
        EXPECT_LT(tangentAtPivot(truck), 1e-7);
        EXPECT_NEAR(std::hypot(Pivot(truck, 1).x, Pivot(truck, 1).y), radius, 1e-6);
    }
    trains.AlignTrucks(*car, true);
    for (WZGroup* truck : trucks)
        EXPECT_NEAR(std::fabs(TruckWay(truck).x), 1.0, 1e-12);
}

TEST_F(TrainMotionTest, ACarsBodyStandsInItsOwnFrameLevelWithItsTrucksSquareAndCouplersAimed)
{
    const double heading = 0.5;
    WZGroup* car = AddCar(WZVector3(3, 2, 0.5), heading);
    WZRollingStockData& record = Record(car);
    record.mPivot1.mHeight = 0.04;
    // The rear pivot stands 0.2 higher: the car climbs toward it.
    car->FindByNumber(record.mPivotNumber2)->mStart.z = car->FindByNumber(record.mPivotNumber2)->mEnd.z = 0.7;
    for (WZObject* coupler : {record.mFrontCoupler, record.mRearCoupler})
        coupler->mFlags |= qvx::kFlagCoupler;
    WZGroup* trucks[2] = {AddTruck(car, Pivot(car, 1), heading + 0.3), AddTruck(car, Pivot(car, 2), heading - 0.2)};
    // Only rolling stock keeps its record in a copy: the body's trucks need theirs to be turned.
    for (WZGroup* truck : trucks)
        truck->SetRollingStock(TRUE);
    // Panels, one on the car and one on a truck: the body shares them rather than copying them.
    std::vector<WZPolygon*> panels;
    for (WZGroup* owner : {car, trucks[0]}) {
        auto* panel = new WZPolygon(&doc);
        for (const WZVector3& at : {WZVector3(3, 2, 0.6), WZVector3(3.1, 2, 0.6), WZVector3(3.1, 2, 0.7)})
            panel->AppendPoint(at);
        panel->SetNumber(mNextNumber++);
        owner->AddMember(panel);
        panels.push_back(panel);
    }
    const WZVector3 standing = Pivot(car, 1);

    WZGroup* body = qvx::BuildCarBody(*car);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(record.mCompanion, body);
    EXPECT_NEAR(record.mHeading, heading - kTrainPi, 1e-12);
    EXPECT_EQ(body->GetLinkedGroup(), car);
    EXPECT_EQ(car->GetLinkedGroup(), body);
    EXPECT_TRUE(body->FollowsLinkedGroup());
    for (WZGroup* truck : trucks) {
        auto* twin = static_cast<WZGroup*>(body->FindByNumber(truck->GetNumber()));
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(truck->GetLinkedGroup(), twin);
        EXPECT_EQ(twin->GetLinkedGroup(), truck);
        // Square to the body, which runs along x.
        EXPECT_NEAR(std::fabs(TruckWay(twin).x), 1.0, 1e-12);
    }
    // Pivot 1 at the origin under the railhead, pivot 2 along +x at the pivots' 3D distance, level.
    const WZVector3 p1 = Pivot(body, 1);
    const WZVector3 p2 = Pivot(body, 2);
    const double span = std::sqrt(1.0 + 0.2 * 0.2);
    EXPECT_NEAR(p1.x, 0.0, 1e-12);
    EXPECT_NEAR(p1.y, 0.0, 1e-12);
    EXPECT_NEAR(p1.z, -0.04, 1e-12);
    EXPECT_NEAR(p2.x, span, 1e-12);
    EXPECT_NEAR(p2.y, 0.0, 1e-12);
    EXPECT_NEAR(p2.z, -0.04, 1e-12);
    // The body found its own couplers and points each away from the car along x.
    const WZRollingStockData& own = Record(body);
    ASSERT_NE(own.mFrontCoupler, nullptr);
    ASSERT_NE(own.mRearCoupler, nullptr);
    EXPECT_EQ(own.mFrontCoupler->GetNumber(), record.mFrontCoupler->GetNumber());
    for (const auto& [coupler, way] : {std::pair{own.mFrontCoupler, -1.0}, std::pair{own.mRearCoupler, 1.0}}) {
        const WZVector3 d = coupler->GetEndPoint() - coupler->GetStartPoint();
        EXPECT_NEAR(d.x, way * coupler->Length2D(), 1e-12);
        EXPECT_NEAR(d.y, 0.0, 1e-12);
    }
    for (WZPolygon* panel : panels) {
        EXPECT_EQ(body->FindByNumber(panel->GetNumber()), nullptr);
        EXPECT_EQ(car->FindByNumber(panel->GetNumber()), panel);
    }
    EXPECT_EQ(body->GetMemberCount(), car->GetMemberCount() - 1);
    // The car itself has not moved.
    EXPECT_EQ(Pivot(car, 1).x, standing.x);
    EXPECT_EQ(Pivot(car, 1).z, standing.z);

    // In 3D the body is kept; in the plan it is made again.
    doc.mIn3DMode = true;
    EXPECT_EQ(qvx::BuildCarBody(*car), body);
    doc.mIn3DMode = false;
    WZGroup* again = qvx::BuildCarBody(*car);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(car->GetLinkedGroup(), again);
    EXPECT_EQ(trucks[0]->GetLinkedGroup(), again->FindByNumber(trucks[0]->GetNumber()));

    // A truck, or a car without a pivot, gets none.
    EXPECT_EQ(qvx::BuildCarBody(*trucks[0]), nullptr);
    WZGroup* lame = AddCar(WZVector3(9, 9, 0));
    Record(lame).mPivotNumber2 = 9999;
    EXPECT_EQ(qvx::BuildCarBody(*lame), nullptr);
}

TEST_F(TrainMotionTest, ACarDrawsItsTrucksAndCouplerLinesOnlyNearEnough)
{
    WZGroup* car = AddCar(WZVector3(3, 2, 0));
    WZGroup* trucks[2] = {AddTruck(car, Pivot(car, 1), 0.0), AddTruck(car, Pivot(car, 2), 0.0)};
    // Couplers 0.1 long: with "Typical" coupler lines reach sqrt(0.1) x 400 = 126.5 at projection 1,
    // trucks 700; "Nearest" and "Farthest" move both nearer and farther; "Always" keeps both.
    const struct {
        int visibility;
        double distance, projection;
        bool trucks, couplers;
    } cases[] = {
        {1, 50.0, 1.0, true, true},
        {1, 50.0, 4.0, true, false}, // a wide view shows them small
        {1, 300.0, 1.0, true, false},
        {1, 700.0, 1.0, false, false},
        {1, 5000.0, 1.0, false, false},
        {0, 300.0, 1.0, false, false},
        {0, 40.0, 1.0, true, true},
        {2, 1500.0, 1.0, true, false},
        {2, 300.0, 1.0, true, true},
        {3, 1e9, 4.0, true, true},
        {-5, 300.0, 1.0, false, false}, // held to "Nearest"
        {9, 1e9, 1.0, true, true},      // held to "Always"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visibility << " at " << c.distance << " x " << c.projection);
        const qvx::CarDetail detail =
            qvx::CarDetailAt(*car, c.distance, c.projection, qvx::CarDetailLimitsFor(c.visibility));
        EXPECT_EQ(detail.hiddenTrucks[0], c.trucks ? nullptr : trucks[0]);
        EXPECT_EQ(detail.hiddenTrucks[1], c.trucks ? nullptr : trucks[1]);
        EXPECT_EQ(detail.couplerLines, c.couplers);
    }
    // Without couplers there are no lines to draw.
    Record(car).mFrontCoupler = Record(car).mRearCoupler = nullptr;
    EXPECT_FALSE(qvx::CarDetailAt(*car, 1.0, 1.0, qvx::CarDetailLimitsFor(3)).couplerLines);

    // The distance measure: model scale x projection x squared distance to the car's middle; a
    // 20 degree cone (half the usual) halves the projection, roughly.
    CDrawContext view;
    WZVector3 middle;
    car->GetCenter(middle);
    view.mEyePoint = middle + WZVector3(0.0, 3.0, 4.0);
    doc.mModelScale = 10.0;
    EXPECT_NEAR(qvx::CarDistanceMeasure(*car, view), 250.0, 1e-9);
    view.mConePlaced = true;
    const double half = 10.0 * kTrainPi / 180.0;
    view.mCone.cos2 = std::cos(half) * std::cos(half);
    view.mCone.sin2 = std::sin(half) * std::sin(half);
    EXPECT_NEAR(qvx::ProjectionFactor(view), std::tan(half) / std::tan(2.0 * half), 1e-12);
}

TEST_F(TrainMotionTest, ACarsPickBoxesRunBetweenItsCouplersAsWideAndTallAsItsBody)
{
    // Front pivot at the origin, rear one at x -1; the couplers start at x 0.2 and -1.2, 0.1 long.
    WZGroup* car = AddCar(WZVector3(0, 0, 0));
    car->SetNumber(700);
    WZRollingStockData& record = Record(car);
    auto* side = new WZLine(&doc);
    side->mStart = WZVector3(-0.5, -0.15, 0.0);
    side->mEnd = WZVector3(-0.5, 0.15, 0.3);
    car->AddMember(side);
    EXPECT_FALSE(qvx::CarPickBoxes(*car)) << "no body yet";
    ASSERT_NE(qvx::BuildCarBody(*car), nullptr);

    const auto halves = qvx::CarPickBoxes(*car);
    ASSERT_TRUE(halves);
    EXPECT_EQ(record.mPivotObject1, car->FindByNumber(record.mPivotNumber1));
    struct Expected {
        int name;
        double fromX, toX, endX;
    };
    const Expected expected[2] = {{record.mFrontCoupler->GetNumber(), -0.5, 0.3, 0.3},
                                  {record.mRearCoupler->GetNumber(), -1.3, -0.5, -1.3}};
    for (int i = 0; i < 2; ++i) {
        const qvx::CarPickHalf& half = (*halves)[static_cast<size_t>(i)];
        EXPECT_EQ(half.couplerNumber, expected[i].name);
        WZVector3 low(1e9, 1e9, 1e9), high(-1e9, -1e9, -1e9);
        for (const qvx::PickQuad& face : half.faces)
            for (const WZVector3& c : face) {
                low = WZVector3(std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z));
                high = WZVector3(std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z));
            }
        EXPECT_NEAR(low.x, expected[i].fromX, 1e-12) << i;
        EXPECT_NEAR(high.x, expected[i].toX, 1e-12) << i;
        EXPECT_NEAR(low.y, -0.15, 1e-12) << i;
        EXPECT_NEAR(high.y, 0.15, 1e-12) << i;
        EXPECT_NEAR(low.z, 0.0, 1e-12) << i;
        EXPECT_NEAR(high.z, 0.3, 1e-12) << i;
        for (const WZVector3& c : half.faces[4])
            EXPECT_NEAR(c.x, expected[i].endX, 1e-12) << i;
    }

    // The railhead lies the front pivot's height below it.
    record.mPivot1.mHeight = 0.04;
    EXPECT_NEAR((*qvx::CarPickBoxes(*car))[0].faces[3][0].z, -0.04, 1e-12);
    // Without a coupler there is nothing to hit, though the car has a body.
    record.mRearCoupler = nullptr;
    EXPECT_FALSE(qvx::CarPickBoxes(*car));
}

// Records the trigger chunks run and where the car's front pivot stood when each ran.
class TriggerRecordingManager : public IScriptManager, public IScriptEvents {
public:
    struct Fired {
        std::string chunk;
        WZObject* car;
        double frontX;
    };
    std::vector<Fired> fired;
    // What the chunk does to the document.
    std::function<void()> whenFired;
    // A chunk that fails when run.
    std::string failing;

    CLuaScript* CreateScript() override { return &mConsole; }
    int RunText(CLuaScript*, const char*, const char*) override { return 0; }
    void RemoveScript(CLuaScript*) override {}
    void DestroyScript(CLuaScript*) override {}
    void Update(double) override {}
    int RunTrigger(CLuaScript*, const char* text, WZObject* car) override
    {
        auto* group = dynamic_cast<WZGroup*>(car);
        const auto* record = dynamic_cast<WZRollingStockData*>(group->GetRollingStockData());
        fired.push_back({text, car, group->FindByNumber(record->mPivotNumber1)->GetStartPoint().x});
        if (whenFired)
            whenFired();
        return text == failing ? 1 : 0;
    }
    void FrameStepped(CLuaScript*, double) override {}
    void Left3D() override {}
    void SetAnimationTimeFactor(double) override {}

private:
    CLuaScript mConsole;
};

TEST_F(TrainMotionTest, ATrainPassingTriggerTextsRunsEachChunkOnceUntilAnotherFiresWithTheCarAsTrigger)
{
    auto owned = std::make_unique<TriggerRecordingManager>();
    TriggerRecordingManager& scripts = *owned;
    doc.mScriptManager = std::move(owned);
    WZObject* line = AddLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    WZGroup* car = AddCar(WZVector3(1, 0, 0));
    // The lead coupler ends 0.3 before the front pivot, the rear pivot stands 1 behind it.
    AddTrigger(*line, 0.4, "lead = 1");
    AddTrigger(*line, 0.4, "rear = 1")->mTriggerRearPivot = true;
    WZText* lost = AddTrigger(*line, 0.5, "");
    trains.Reset();
    Record(car).mTargetSpeed = Record(car).mSpeed = 0.05;
    for (int frame = 0; frame < 80; ++frame) {
        trains.BeginFrame();
        trains.StepTrain(*car, 1.0);
        if (frame == 20) {
            // A trigger whose object is gone keeps its chunk and never fires.
            lost->SetStartLink(9999);
        }
    }
    ASSERT_EQ(scripts.fired.size(), 2u);
    EXPECT_EQ(scripts.fired[0].chunk, "lead = 1");
    EXPECT_NEAR(scripts.fired[0].frontX, 3.7, 0.08);
    EXPECT_EQ(scripts.fired[1].chunk, "rear = 1");
    EXPECT_NEAR(scripts.fired[1].frontX, 5.0, 0.08);
    for (const auto& f : scripts.fired)
        EXPECT_EQ(f.car, car);

    // Back over the text it fired last: nothing. Forward again the other text fires first, which
    // arms the last one again.
    const auto run = [&](double speed, int frames) {
        Record(car).mTargetSpeed = Record(car).mSpeed = speed;
        for (int frame = 0; frame < frames; ++frame) {
            trains.BeginFrame();
            trains.StepTrain(*car, 1.0);
        }
    };
    run(-0.05, 40);
    EXPECT_EQ(scripts.fired.size(), 2u) << "the same text twice in a row fires once";
    run(0.05, 40);
    ASSERT_EQ(scripts.fired.size(), 4u);
    EXPECT_EQ(scripts.fired[2].chunk, "lead = 1");
    EXPECT_EQ(scripts.fired[3].chunk, "rear = 1");
    EXPECT_NEAR(scripts.fired[3].frontX, 5.0, 0.08);

    // A chunk that fails is reported once: its text does not run again.
    scripts.failing = "broken";
    WZText* broken = AddTrigger(*line, 0.9, "broken");
    EXPECT_NE(broken->RunScript(car), 0);
    EXPECT_EQ(broken->RunScript(car), 0);
    EXPECT_EQ(scripts.fired.size(), 5u);
}

TEST_F(TrainMotionTest, TriggerTextsInsideGroupsAndAttachedToThemFireToo)
{
    auto owned = std::make_unique<TriggerRecordingManager>();
    TriggerRecordingManager& scripts = *owned;
    doc.mScriptManager = std::move(owned);
    WZObject* line = AddLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    WZGroup* car = AddCar(WZVector3(1, 0, 0));
    const auto grouped = [&](double parameter, const char* chunk, bool attached) {
        WZText* text = AddTrigger(*line, parameter, chunk);
        doc.mCurrentList->RemoveAt(doc.mCurrentList->Find(text));
        auto* outer = new WZGroup(&doc);
        auto* inner = new WZGroup(&doc);
        outer->AddMember(inner);
        if (attached)
            (inner->mAttachedObjects = new CObList)->AddTail(text);
        else
            inner->AddMember(text);
        doc.mCurrentList->AddTail(outer);
    };
    grouped(0.4, "member", false);
    grouped(0.6, "attached", true);
    trains.Reset();
    Record(car).mTargetSpeed = Record(car).mSpeed = 0.05;
    for (int frame = 0; frame < 100; ++frame) {
        trains.BeginFrame();
        trains.StepTrain(*car, 1.0);
    }
    ASSERT_EQ(scripts.fired.size(), 2u);
    EXPECT_EQ(scripts.fired[0].chunk, "member");
    EXPECT_EQ(scripts.fired[1].chunk, "attached");
}

// A fresh document of its own for each case of a table.
struct TrainScene : TrainMotionTest {
    void TestBody() override {}
    void Frame(WZGroup& car)
    {
        trains.BeginFrame();
        trains.StepTrain(car, 1.0);
    }
    using TrainMotionTest::AddCar;
    using TrainMotionTest::AddLine;
    using TrainMotionTest::AddTrigger;
    using TrainMotionTest::doc;
    using TrainMotionTest::Record;
    using TrainMotionTest::trains;
};

// The texts are listed once and kept while the document's objects stay as they are: an edit between
// frames must reach the next frame, and a deleted text must never be touched again.
TEST(TriggerTextsTest, TextsEditedBetweenFramesAreSeenByTheNextFrame)
{
    struct Case {
        const char* name;
        bool fires;
        std::function<void(TrainScene&, WZGroup&, WZText*&)> edit;
    };
    const auto takeOut = [](TrainScene& t, WZText* text) { t.doc.mCurrentList->RemoveAt(t.doc.mCurrentList->Find(text)); };
    const Case cases[] = {
        {"removed, kept by undo", false, [](TrainScene& t, WZGroup&, WZText*& text) { t.doc.RemoveObject(text, TRUE, TRUE); }},
        {"taken out and deleted", false,
         [&](TrainScene& t, WZGroup&, WZText*& text) {
             takeOut(t, text);
             delete text;
             text = nullptr;
         }},
        {"deleted from its group", false,
         [&](TrainScene& t, WZGroup& car, WZText*& text) {
             auto* group = new WZGroup(&t.doc);
             takeOut(t, text);
             group->AddMember(text);
             t.doc.mCurrentList->AddTail(group);
             t.Frame(car);
             group->RemoveMember(text);
             delete text;
             text = nullptr;
         }},
        {"added", true,
         [&](TrainScene& t, WZGroup& car, WZText*& text) {
             takeOut(t, text);
             t.Frame(car);
             t.doc.AddObject(text, FALSE, TRUE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainScene t;
        auto owned = std::make_unique<TriggerRecordingManager>();
        TriggerRecordingManager& scripts = *owned;
        t.doc.mScriptManager = std::move(owned);
        WZObject* line = t.AddLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0));
        WZGroup* car = t.AddCar(WZVector3(1, 0, 0));
        t.AddTrigger(*line, 0.4, "stays");
        WZText* edited = t.AddTrigger(*line, 0.6, "edited");
        t.trains.Reset();
        t.Record(car).mTargetSpeed = t.Record(car).mSpeed = 0.05;
        for (int frame = 0; frame < 120; ++frame) {
            if (frame == 5)
                c.edit(t, *car, edited);
            t.Frame(*car);
        }
        std::vector<std::string> chunks;
        for (const auto& f : scripts.fired)
            chunks.push_back(f.chunk);
        const std::vector<std::string> expected =
            c.fires ? std::vector<std::string>{"stays", "edited"} : std::vector<std::string>{"stays"};
        EXPECT_EQ(chunks, expected);
        if (!c.fires)
            delete edited;
    }
}

TEST_F(TrainMotionTest, AChunkThatDeletesGroupsLeavesTheRestOfTheStepSound)
{
    auto owned = std::make_unique<TriggerRecordingManager>();
    TriggerRecordingManager& scripts = *owned;
    doc.mScriptManager = std::move(owned);
    WZObject* line = AddLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    WZGroup* loco = AddCar(WZVector3(1, 0, 0));
    // Listed after the locomotive: the step reaches them after the chunk ran.
    WZGroup* standing = AddCar(WZVector3(8, 0, 0));
    auto* shed = new WZGroup(&doc);
    shed->SetNumber(mNextNumber++);
    doc.mCurrentList->AddTail(shed);
    AddTrigger(*line, 0.3, "delete");
    scripts.whenFired = [&] {
        for (WZGroup* gone : {standing, shed}) {
            doc.mCurrentList->RemoveAt(doc.mCurrentList->Find(gone));
            delete gone;
        }
    };
    qvx::DocumentAnimation animation(doc);
    animation.Reset(doc);
    Record(loco).mTargetSpeed = Record(loco).mSpeed = 0.05;
    for (int frame = 0; frame < 60; ++frame)
        animation.Step(doc, 1);
    ASSERT_EQ(scripts.fired.size(), 1u);
    EXPECT_EQ(doc.mCurrentList->GetCount(), 3);
    EXPECT_GT(Pivot(loco, 1).x, 3.5);
}

TEST_F(TrainMotionTest, AtTheEndOfTheTrackMovesShortenThenTheTrainStopsAndReports)
{
    AddLine(WZVector3(0, 0, 0), WZVector3(5, 0, 0));
    WZGroup* car = AddCar(WZVector3(4.8955, 0, 0));
    int throttle = 0;
    Record(car).mThrottleLink = &throttle;
    trains.Reset();
    Record(car).mTargetSpeed = Record(car).mSpeed = 0.03;
    // 0.1045 left: the largest of 30/30 .. 1/30 of 0.03 that fits is 30/30 three times, then 14/30;
    // the unmade part is carried (0.03 + 0.016), of which not even 1/30 fits in what is left.
    const double expected[] = {0.03, 0.03, 0.03, 0.014};
    for (double moved : expected) {
        trains.BeginFrame();
        trains.StepTrain(*car, 1.0);
        EXPECT_NEAR(trains.RunOf(*car)->lastMove, moved, 1e-12);
    }
    trains.BeginFrame();
    EXPECT_FALSE(trains.StepTrain(*car, 1.0));
    EXPECT_TRUE(trains.RunOf(*car)->blocked);
    EXPECT_EQ(Record(car).mSpeed, 0.0);
    EXPECT_NEAR(Pivot(car, 1).x, 4.9995, 1e-9);
    const auto reports = trains.Reports().TryTake();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().kind, qvx::ThrottleReport::kStopped);
    EXPECT_EQ(reports.back().throttle, &throttle);
    // The throttle is locked until the train is reversed; running on the same way keeps it locked.
    EXPECT_TRUE(Record(car).mThrottleLocked);
    qvx::SetDirection(*car, false);
    EXPECT_TRUE(Record(car).mThrottleLocked);
    qvx::SetDirection(*car, true);
    EXPECT_FALSE(Record(car).mThrottleLocked);

    // A standing car stopped (one not yet placed on its track) keeps its throttle free.
    Record(car).mSpeed = Record(car).mTargetSpeed = 0.0;
    trains.EmergencyStop(*car, nullptr);
    EXPECT_FALSE(Record(car).mThrottleLocked);
}

// A car pushed against the end of the track stops the train: the locomotive pushing it does not run
// into it, and its throttle is stopped as at the end of the track.
TEST_F(TrainMotionTest, ACarPushedThatCannotMoveStopsTheTrainBehindIt)
{
    AddLine(WZVector3(-20, 0, 0), WZVector3(3, 0, 0));
    WZGroup* ahead = AddCar(WZVector3(2.9, 0, 0));
    WZGroup* loco = AddCar(WZVector3(1.3, 0, 0));
    Couple(ahead, loco);
    int throttle = 0;
    Record(loco).mThrottleLink = &throttle;
    trains.Reset();
    Record(loco).mTargetSpeed = Record(loco).mSpeed = 0.04;
    for (int frame = 0; frame < 20; ++frame) {
        trains.BeginFrame();
        trains.StepTrain(*loco, 1.0);
        ASSERT_GE(Pivot(ahead, 1).x - Pivot(loco, 1).x, 1.6 - 1e-9) << "frame " << frame;
    }
    EXPECT_GT(Pivot(ahead, 1).x, 2.95) << "pushed up to the end";
    EXPECT_EQ(Record(loco).mSpeed, 0.0);
    EXPECT_TRUE(Record(loco).mThrottleLocked);
}

TEST_F(TrainMotionTest, ACoupledConsistFollowsItsLocomotiveAndARingOfCouplingsEnds)
{
    AddLine(WZVector3(-20, 0, 0), WZVector3(20, 0, 0));
    // Cars 1.6 apart: pivot spacing 1, couplers 0.2 off and 0.1 long meet tip to tip.
    WZGroup* loco = AddCar(WZVector3(0, 0, 0));
    WZGroup* second = AddCar(WZVector3(-1.6, 0, 0));
    WZGroup* third = AddCar(WZVector3(-3.2, 0, 0));
    Couple(loco, second);
    Couple(second, third);
    // A train's length over its couplers: the cars stand tip to tip, 1.6 apart.
    const auto carByNumber = [&](int number) -> const WZGroup* {
        for (WZGroup* car : {loco, second, third})
            if (car->GetNumber() == number)
                return car;
        return nullptr;
    };
    EXPECT_NEAR(qvx::TrainLength(*loco, carByNumber), 4.8, 1e-9);
    EXPECT_NEAR(qvx::TrainLength(*third, carByNumber), 4.8, 1e-9);
    trains.Reset();
    Record(loco).mTargetSpeed = Record(loco).mSpeed = 0.02;
    for (int i = 0; i < 10; ++i) {
        trains.BeginFrame();
        ASSERT_TRUE(trains.StepTrain(*loco, 1.0));
        // Another car's own step does nothing in a frame that moved it already.
        Record(third).mSpeed = 0.5;
        EXPECT_FALSE(trains.StepTrain(*third, 1.0));
        Record(third).mSpeed = 0.0;
    }
    EXPECT_NEAR(Pivot(loco, 1).x, 0.2, 1e-9);
    EXPECT_NEAR(Pivot(second, 1).x, -1.4, 1e-9);
    EXPECT_NEAR(Pivot(third, 1).x, -3.0, 1e-9);
    // The last car coupled back to the first: every car still moves once per frame.
    Record(third).mRearNeighbour = loco->GetNumber();
    Record(loco).mFrontNeighbour = third->GetNumber();
    trains.BeginFrame();
    ASSERT_TRUE(trains.StepTrain(*loco, 1.0));
    EXPECT_EQ(trains.Moved().size(), 3u);
    EXPECT_NEAR(qvx::TrainLength(*loco, carByNumber), 4.8, 1e-9) << "a ring counts each car once";
}

TEST_F(TrainMotionTest, HeadOnCarsCoupleFrontToFrontOnceAndAPassedCarDoesNot)
{
    AddLine(WZVector3(-20, 0, 0), WZVector3(20, 0, 0));
    WZGroup* left = AddCar(WZVector3(0, 0, 0));
    // Facing left, front tip 0.02 from the other's front tip.
    WZGroup* right = AddCar(WZVector3(0.62, 0, 0), kTrainPi);
    // The moving car's throttle hears of each coupling and uncoupling: its train's length changed.
    int throttle = 0;
    Record(left).mThrottleLink = &throttle;
    const auto trainChanges = [&] {
        int n = 0;
        for (const qvx::ThrottleReport& report : trains.Reports().TryTake())
            n += report.kind == qvx::ThrottleReport::kCoupled && report.throttle == &throttle ? 1 : 0;
        return n;
    };
    trains.Reset();
    const WZVector3 east(1, 0, 0);
    EXPECT_TRUE(trains.Couple(*right, *left, &east, 0.01));
    EXPECT_EQ(Record(right).mFrontNeighbour, left->GetNumber());
    EXPECT_EQ(Record(left).mFrontNeighbour, right->GetNumber());
    EXPECT_EQ(trains.NewCouplings(), 1);
    EXPECT_EQ(trainChanges(), 1);
    EXPECT_TRUE(trains.Couple(*right, *left, &east, 0.01));
    EXPECT_EQ(trains.NewCouplings(), 1);

    trains.Uncouple(*left, nullptr);
    EXPECT_EQ(Record(right).mFrontNeighbour, 0);
    EXPECT_EQ(Record(left).mFrontNeighbour, 0);
    EXPECT_EQ(trainChanges(), 1);
    Record(left).mThrottleLink = nullptr;
    // Moving west, the left car's bases draw apart: it has passed and does not couple.
    const WZVector3 west(-1, 0, 0);
    EXPECT_FALSE(trains.Couple(*right, *left, &west, 0.01));
    EXPECT_EQ(Record(right).mFrontNeighbour, 0);
}

// The cars a coupler may reach are listed once: a car uncoupled after that is a partner again.
TEST_F(TrainMotionTest, ACarUncoupledWithinAFrameCanCoupleAgainInIt)
{
    AddLine(WZVector3(-20, 0, 0), WZVector3(20, 0, 0));
    AddLine(WZVector3(-20, 10, 0), WZVector3(20, 10, 0));
    // Tip to tip: front, middle and rear car of a consist, and a lone car on another line.
    WZGroup* front = AddCar(WZVector3(5, 0, 0));
    WZGroup* middle = AddCar(WZVector3(3.4, 0, 0));
    WZGroup* rear = AddCar(WZVector3(1.8, 0, 0));
    WZGroup* lone = AddCar(WZVector3(0, 10, 0));
    Record(front).mRearNeighbour = middle->GetNumber();
    Record(middle).mFrontNeighbour = front->GetNumber();
    Record(middle).mRearNeighbour = rear->GetNumber();
    Record(rear).mFrontNeighbour = middle->GetNumber();
    trains.Reset();
    Record(lone).mTargetSpeed = Record(lone).mSpeed = 0.01;
    trains.StepTrain(*lone, 1.0);
    trains.Uncouple(*middle, front);
    ASSERT_EQ(Record(middle).mFrontNeighbour, 0);
    // The front car backs into the middle one, which had no free side when the cars were listed.
    Record(front).mTargetSpeed = Record(front).mSpeed = -0.01;
    trains.StepTrain(*front, 1.0);
    EXPECT_EQ(Record(middle).mFrontNeighbour, front->GetNumber());
    EXPECT_EQ(Record(front).mRearNeighbour, middle->GetNumber());
}

TEST_F(TrainMotionTest, BadCarsNeitherMoveNorCrash)
{
    AddLine(WZVector3(0, 0, 0), WZVector3(5, 0, 0));
    WZGroup* same = AddCar(WZVector3(2, 0, 0));
    Record(same).mPivotNumber2 = Record(same).mPivotNumber1;
    WZGroup* own = AddCar(WZVector3(3, 0, 0));
    Record(own).mPivotNumber1 = own->GetNumber();
    WZGroup* wild = AddCar(WZVector3(4, 0, 0));
    Record(wild).mSpeed = Record(wild).mTargetSpeed = std::nan("");
    WZGroup* offTrack = AddCar(WZVector3(2, 3, 0));
    trains.Reset();
    for (WZGroup* car : {same, own, wild, offTrack}) {
        trains.BeginFrame();
        Record(car).mTargetSpeed = Record(car).mSpeed = car == wild ? std::nan("") : 0.1;
        EXPECT_FALSE(trains.StepTrain(*car, 1.0));
        EXPECT_TRUE(std::isfinite(Pivot(car, 1).x));
    }
    EXPECT_FALSE(trains.PlaceOnTrack(*offTrack, nullptr));
}

TEST_F(TrainMotionTest, AContactTakesTheRouteTheTurnoutIsSetFor)
{
    auto* turnout = new WZTurnout(&doc);
    turnout->SetStartPoint(WZVector3(0, 0, 0));
    turnout->Rebuild();
    turnout->SetNumber(mNextNumber++);
    doc.mCurrentList->AddTail(turnout);
    doc.mTrackObjects.AddTail(turnout);
    AddLine(WZVector3(-5, 0, 0), WZVector3(0, 0, 0));
    WZObject* onward[2] = {};
    for (int route : {0, 1}) {
        const WZVector3 end = turnout->GetRouteEndPoint(route + 1);
        const WZVector3 way = end - turnout->GetStartPoint();
        onward[route] = AddLine(end, end + way * (1.0 / way.Length()) * 5.0);
    }
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        turnout->SetRouteState(state);
        trains.Reset();
        qvx::TrackContact c;
        c.mPosition = WZVector3(-4, 0, 0);
        c.mDirection = WZVector3(1, 0, 0);
        ASSERT_EQ(trains.Follower().Follow(c, 4.0 + turnout->Length2D() + 1.0), 0);
        EXPECT_EQ(c.mTrack, onward[state]);
        EXPECT_FALSE(doc.mRouteFollowing);
    }
}

TEST_F(TrainMotionTest, ACouplerGapWiderThanTheLayerAllowsStopsTheTrainAndTellsOncePerStay)
{
    WZLayer layer;
    layer.mStopTrainsOnCouplerGap = 1;
    layer.mCouplerTolerance = 0.5;
    AddLine(WZVector3(-20, 0, 0), WZVector3(20, 0, 0));
    WZGroup* loco = AddCar(WZVector3(0, 0, 0));
    // Tips 0.4 apart; the layer allows half the shorter coupler, 0.05.
    WZGroup* second = AddCar(WZVector3(-2.0, 0, 0));
    for (WZGroup* car : {loco, second})
        car->SetLayer(&layer, TRUE);
    Couple(loco, second);
    const auto gapMessages = [&] {
        int count = 0;
        for (const auto& p : services.posted)
            count += p.message == qvx::Trains::kMsgQueuedMessageBox && p.wParam == qvx::Trains::kCouplerGapText;
        return count;
    };
    for (int stay = 1; stay <= 2; ++stay) {
        SCOPED_TRACE(stay);
        trains.Reset();
        Record(loco).mTargetSpeed = Record(loco).mSpeed = 0.02;
        for (int i = 0; i < 5; ++i) {
            trains.BeginFrame();
            trains.StepTrain(*loco, 1.0);
        }
        EXPECT_EQ(gapMessages(), stay);
        EXPECT_EQ(Record(loco).mSpeed, 0.0);
        EXPECT_EQ(Record(loco).mTargetSpeed, 0.0);
    }
    for (WZGroup* car : {loco, second})
        car->SetLayer(nullptr, TRUE);
}

TEST_F(TrainMotionTest, CarsSharingANumberAreToldOfOnceNotEveryFrame)
{
    int boxes = 0;
    const auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest&) {
        ++boxes;
        return IDOK;
    });
    AddLine(WZVector3(-20, 0, 0), WZVector3(20, 0, 0));
    WZGroup* loco = AddCar(WZVector3(0, 0, 0));
    WZGroup* twin = AddCar(WZVector3(-5, 0, 0));
    twin->SetNumber(loco->GetNumber());
    trains.Reset();
    EXPECT_EQ(boxes, 1);
    Record(loco).mTargetSpeed = Record(loco).mSpeed = 0.01;
    for (int i = 0; i < 5; ++i) {
        trains.BeginFrame();
        trains.StepTrain(*loco, 1.0);
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_NEAR(Pivot(loco, 1).x, 0.05, 1e-9);
    qvx::SetMessageBoxHook(previous);
}

} // namespace

// A car made of a plain group (a model ticked as rolling stock, standing high beside the track) set down on a straight: it gets two pivots, stands on the rails along the track, runs from
// its throttle, and couples with the car whose coupler its own reaches.
TEST_F(TrainMotionTest, AGroupSetDownOnTrackGetsPivotsStandsOnTheRailsAndRuns)
{
    mNextNumber = 1000;
    WZObject* track = AddLine(WZVector3(0, 0, 0.1), WZVector3(10, 0, 0.1));
    auto* car = new WZGroup(&doc);
    car->SetNumber(mNextNumber++);
    car->SetRollingStock(TRUE);
    // A plate 0.8 long, 0.2 wide, 1.8 above the track and 0.15 off its centre line.
    const double turn = 0.0;
    const WZVector3 along(std::cos(turn), std::sin(turn), 0), across(-std::sin(turn), std::cos(turn), 0);
    const WZVector3 middle(3.0, 0.15, 1.9);
    auto* plate = new WZPolygon(&doc);
    for (const auto& [a, b] : {std::pair{-0.4, -0.1}, {0.4, -0.1}, {0.4, 0.1}, {-0.4, 0.1}, {-0.4, -0.1}})
        plate->AddPoint(middle + along * a + across * b, FALSE);
    plate->SetNumber(mNextNumber++);
    car->AddMember(plate);
    const auto coupler = [&](double at, double way) {
        auto* line = new WZLine(&doc);
        line->mStart = middle + along * at;
        line->mEnd = middle + along * (at + way);
        line->SetNumber(mNextNumber++);
        line->mFlags |= qvx::kFlagCoupler;
        car->AddMember(line);
    };
    coupler(0.4, 0.05);
    coupler(-0.4, -0.05);
    car->RefreshPlanBounds();
    doc.mCurrentList->AddTail(car);
    // A car with pivots east of it on the track: its rear coupler ends 0.03 beyond where the plate's
    // front coupler will end (x 3.45).
    WZGroup* other = AddCar(WZVector3(4.78, 0, 0.1));
    doc.mTrackObjects.RemoveAll();
    doc.mTrackObjects.AddTail(track);

    ASSERT_TRUE(qvx::PutCarOnTrack(doc, *car, track));
    const WZVector3 p1 = Pivot(car, 1), p2 = Pivot(car, 2);
    const double rail = doc.TrackDimension(car->GetLayer(), IDocumentModel::kRailHeight);
    for (const WZVector3& p : {p1, p2}) {
        EXPECT_NEAR(p.y, 0.0, 1e-9) << "on the centre line";
        EXPECT_NEAR(p.z, 0.1 + rail, 1e-9) << "on the rails";
    }
    // A fifth of its length (0.9 with the couplers) in from each end.
    EXPECT_NEAR(WZVector3::Distance(p1, p2), 0.9 * (1.0 - 2 * 0.2), 1e-6);
    WZVector3 upper, lower;
    plate->GetExtents(upper, lower);
    EXPECT_NEAR(upper.y - lower.y, 0.2, 1e-6) << "along the track";
    EXPECT_NEAR(lower.z, 0.1 + rail, 1e-9);
    EXPECT_EQ(Record(car).mFrontNeighbour, other->GetNumber()) << "coupled to the car it touches";
    EXPECT_EQ(Record(other).mRearNeighbour, car->GetNumber());

    // Its throttle runs it: the odometer counts.
    Record(car).mMaxSpeed = 0.01;
    Record(car).mTargetSpeed = Record(car).mSpeed = 0.01;
    trains.Reset();
    for (int i = 0; i < 10; ++i) {
        trains.BeginFrame();
        trains.StepTrain(*car, 1.0);
    }
    EXPECT_GT(Record(car).mOdometer, 0.05);
}

// A car on the rails scaled down with its handles and set down again still stands on the rails:
// only its pivots' height above the rails scales with it.
TEST_F(TrainMotionTest, ACarScaledDownStillStandsOnTheRails)
{
    mNextNumber = 3000;
    WZObject* track = AddLine(WZVector3(0, 0, 0.1), WZVector3(10, 0, 0.1));
    doc.mTrackObjects.RemoveAll();
    doc.mTrackObjects.AddTail(track);
    auto* car = new WZGroup(&doc);
    car->SetNumber(mNextNumber++);
    car->SetRollingStock(TRUE);
    auto* plate = new WZPolygon(&doc);
    for (const auto& [x, y] : {std::pair{2.6, -0.1}, {3.4, -0.1}, {3.4, 0.1}, {2.6, 0.1}, {2.6, -0.1}})
        plate->AddPoint(WZVector3(x, y, 0.5), FALSE);
    plate->SetNumber(mNextNumber++);
    car->AddMember(plate);
    car->RefreshPlanBounds();
    doc.mCurrentList->AddTail(car);
    ASSERT_TRUE(qvx::PutCarOnTrack(doc, *car, track));
    const double rail = doc.TrackDimension(car->GetLayer(), IDocumentModel::kRailHeight);
    ASSERT_GT(rail, 0.0);
    const WZVector3 middle = (Pivot(car, 1) + Pivot(car, 2)) * 0.5;
    car->ScaleAbout(0.5, &middle);
    ASSERT_TRUE(qvx::PutCarOnTrack(doc, *car, track));
    for (int which : {1, 2})
        EXPECT_NEAR(Pivot(car, which).z, 0.1 + rail, 1e-9) << "on the rails";
    WZVector3 upper, lower;
    plate->GetExtents(upper, lower);
    EXPECT_NEAR(lower.z, 0.1 + rail, 1e-9);
    // Pivots standing above the rails come down by half their height above them.
    Record(car).mPivot1.mHeight = Record(car).mPivot2.mHeight = rail + 0.02;
    car->ScaleAbout(0.5, &middle);
    EXPECT_NEAR(Record(car).mPivot1.mHeight, rail + 0.01, 1e-12);
    EXPECT_NEAR(Record(car).mPivot2.mHeight, rail + 0.01, 1e-12);
}

// Plain groups (models ticked as rolling stock, no coupler lines of their own) set down one after the
// other on a straight: each gets couplers at its ends, so two set down end to end, or a little apart or
// overlapping, couple; two set down well apart do not.
TEST_F(TrainMotionTest, PlainCarsSetDownEndToEndCouple)
{
    struct Case {
        double gap;
        bool coupled;
    };
    mNextNumber = 2000;
    // On a layer whose new lines are track the couplers still are none: the car is no track to set cars on.
    WZLayer layer(&doc);
    layer.mNewObjectsAsTrack = 1;
    doc.mCurrentLayer = &layer;
    double y = 0.0;
    for (const Case& c : {Case{0.0, true}, Case{0.05, true}, Case{-0.05, true}, Case{0.3, false}}) {
        SCOPED_TRACE(c.gap);
        // Each case on a straight of its own, far from the others.
        y += 5.0;
        WZObject* track = AddLine(WZVector3(0, y, 0), WZVector3(10, y, 0));
        const auto plain = [&](double x0) {
            auto* car = new WZGroup(&doc);
            car->SetNumber(mNextNumber++);
            car->SetRollingStock(TRUE);
            auto* plate = new WZPolygon(&doc);
            for (const auto& [px, py] : {std::pair{0.0, -0.1}, {0.8, -0.1}, {0.8, 0.1}, {0.0, 0.1}, {0.0, -0.1}})
                plate->AddPoint(WZVector3(x0 + px, y + 0.12 + py, 0.6), FALSE);
            plate->SetNumber(mNextNumber++);
            car->AddMember(plate);
            car->RefreshPlanBounds();
            doc.mCurrentList->AddTail(car);
            return car;
        };
        WZGroup* first = plain(3.0);
        ASSERT_TRUE(qvx::PutCarOnTrack(doc, *first, track));
        WZGroup* second = plain(3.8 + c.gap);
        ASSERT_TRUE(qvx::PutCarOnTrack(doc, *second, track));
        CObList couplers;
        second->FindCouplers(&couplers);
        EXPECT_EQ(couplers.GetCount(), 2);
        second->RefreshPlanBounds();
        EXPECT_FALSE(second->CanCarryTrains());
        EXPECT_EQ(Record(second).mRearNeighbour == first->GetNumber(), c.coupled);
        EXPECT_EQ(Record(first).mFrontNeighbour == second->GetNumber(), c.coupled);
    }
    doc.mCurrentLayer = nullptr;
}
