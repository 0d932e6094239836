// The shipped rolling stock against the table it is made from: every vehicle of every gauge family
// is a car with pivots over its trucks and couplers at its length, wheels on its gauge, and a
// locomotive with two cars of each family runs a lap of an oval of that scale coupled and on the track.

#include "animation/CarBody.h"
#include "animation/CarPlacement.h"
#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "document/Library.h"
#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/ObjectKinds.h"
#include "objects/WZMath.h"
#include "partlib/tool/RollingStockBuild.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "testsupport/TempFolder.h"
#include "track/circle/WZCircle.h"
#include "track/TrackWork.h"
#include "track/line/WZLine.h"
#include "ui/bars/PartPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using qvx::content::RollingStockFamily;
using qvx::content::RollingStockTable;
using qvx::content::RollingStockVehicle;

// Plan lengths are in metres, so this allows a micrometre. It suits cars that have just been built
// or set down; running cars get the wider limit below.
constexpr double kOnTrack = 1e-6;
// How far a running car's pivots may stray from the centre line: a tenth of a millimetre in H0.
constexpr double kOffTrackH0 = 1e-4;

// The read is checked with EXPECT because GoogleTest's fatal ASSERT macros need a void function. A
// failed read is reported with its error text, and the table is returned as it stands.
RollingStockTable ReadVehicleTable()
{
    RollingStockTable table;
    std::string error;
    EXPECT_TRUE(qvx::content::ReadRollingStockTable(CONTENT_ROLLING_STOCK_TABLE, table, error)) << error;
    return table;
}

// The services are declared before the document that points to them, so they are destroyed after
// it. A test has to check opened before it uses Find.
struct StockLibrary {
    NullProgramServices services;
    CQvxDoc doc;
    // The path is put together from the family's library name: H0 gives "Rolling Stock H0.qvx" in
    // the library folder. The result of opening is kept in a flag, since a constructor cannot
    // return it or use ASSERT.
    explicit StockLibrary(const RollingStockFamily& family)
    {
        doc.mDocInfo.SetServices(&services);
        const std::string path = std::string(CONTENT_LIBRARY_FOLDER) + "Rolling Stock " + family.library + ".qvx";
        opened = doc.OnOpenDocument(path.c_str()) != FALSE;
    }
    // The walk stops at the first object of that name. The result is null if no object has the
    // name, and also if that first match is not a group.
    WZGroup* Find(const std::string& name)
    {
        for (POSITION pos = doc.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(doc.mDocInfo.mObjects.GetNext(pos));
            CString text;
            if (object->GetName(text) == name.c_str())
                return dynamic_cast<WZGroup*>(object);
        }
        return nullptr;
    }
    bool opened = false;
};

// The car must carry a WZRollingStockData, because the cast is dereferenced straight away. The
// reference lets tests write speeds into the car as well as read from it.
WZRollingStockData& Record(WZGroup& car) { return *dynamic_cast<WZRollingStockData*>(car.mRollingStock); }

// The record holds member numbers, not pointers, so each call looks the pivot up among the car's
// members. A number that finds no member gives NaN, and as comparisons with NaN are false, the
// EXPECT_NEAR and EXPECT_GT checks on it fail instead of the test crashing.
WZVector3 Pivot(WZGroup& car, int which)
{
    const WZRollingStockData& r = Record(car);
    const WZObject* pivot = car.FindByNumber(which == 1 ? r.mPivotNumber1 : r.mPivotNumber2);
    return pivot != nullptr ? pivot->GetStartPoint() : WZVector3(NAN, NAN, NAN);
}

// This is the length over couplers, measured in a straight line between the couplers' outer
// points. Both couplers must be present in the record.
double CouplerTips(WZGroup& car)
{
    const WZRollingStockData& r = Record(car);
    return WZVector3::Distance(r.mFrontCoupler->GetEndPoint(), r.mRearCoupler->GetEndPoint());
}

} // namespace

TEST(ShippedRollingStock, EveryVehicleIsACarWithItsPivotsCouplersAndWheels)
{
    const RollingStockTable table = ReadVehicleTable();
    // Stopping here keeps a table that was not read from passing the test with a loop that runs
    // zero times.
    ASSERT_EQ(table.families.size(), 6u);
    for (const RollingStockFamily& family : table.families) {
        SCOPED_TRACE(family.library);
        StockLibrary library(family);
        ASSERT_TRUE(library.opened);
        int locomotives = 0;
        for (const RollingStockVehicle& vehicle : table.vehicles) {
            SCOPED_TRACE(vehicle.name);
            WZGroup* car = library.Find(vehicle.name);
            ASSERT_NE(car, nullptr);
            ASSERT_TRUE(car->IsRollingStock());
            EXPECT_EQ(car->IsLocomotive() != FALSE, vehicle.locomotive);
            locomotives += vehicle.locomotive ? 1 : 0;
            const WZRollingStockData& r = Record(*car);
            // Reopened, the pivots and couplers are found again among the members.
            ASSERT_NE(r.mFrontCoupler, nullptr);
            ASSERT_NE(r.mRearCoupler, nullptr);
            const WZVector3 p1 = Pivot(*car, 1), p2 = Pivot(*car, 2);
            // The table gives full-size metres and the model is smaller by the scale: 8.708571 m
            // at a scale of 87.08571 must measure 0.1 m between the pivots.
            EXPECT_NEAR(WZVector3::Distance(p1, p2), vehicle.truckCentres / family.scale, kOnTrack);
            // A library car faces east, towards positive x. The drive-up test further down relies
            // on this when it compares pivot 1 of one car with pivot 2 of the next.
            EXPECT_GT(p1.x, p2.x) << "pivot 1 leads";
            EXPECT_NEAR(CouplerTips(*car), vehicle.length / family.scale, kOnTrack);
            EXPECT_GT(r.mPivot1.mHeight, 0.0);
            // The factor 216 is 3.6 times 60: 3.6 turns metres a second into km/h, so the stored
            // speed is metres per sixtieth of a second. At a scale of 87.08571, 100 km/h is stored
            // as about 0.00532.
            EXPECT_NEAR(r.mMaxSpeed * family.scale * 216.0, 100.0, 1e-9) << "km/h at the family's scale";
            // The wheels stand on the rails: their middles are half the gauge off the centre line.
            int wheels = 0;
            for (POSITION pos = car->GetFirstMemberPosition(); pos != nullptr;) {
                const auto* body = dynamic_cast<const WZMath*>(static_cast<WZObject*>(car->mMembers.GetNext(pos)));
                // The car lies along x, so a wheel is a body whose axis points mainly along y.
                // Members of other kinds, and bodies that stand upright or lie lengthwise, are not
                // counted.
                if (body == nullptr || std::fabs(body->GetAxis().y) < 0.5)
                    continue;
                ++wheels;
                // Dividing by 2000 halves the gauge and turns millimetres into metres: a gauge of
                // 16.5 mm puts the wheel middles 0.00825 m to either side of pivot 1.
                EXPECT_NEAR(std::fabs(body->mBodyCentre.y - p1.y), family.gauge / 2000.0, kOnTrack);
                // A centre one radius up means that the wheel's lowest point is at z = 0, the
                // height of the railhead in the library.
                EXPECT_NEAR(body->mBodyCentre.z, body->GetRadius(), kOnTrack) << "on the railhead";
            }
            EXPECT_EQ(wheels, 8) << "two trucks of two wheel sets of two wheels";
        }
        EXPECT_EQ(locomotives, 1);
        EXPECT_GE(table.vehicles.size(), 4u) << "a locomotive and three cars at least";
    }
}

namespace {

// A plan at the family's scale with an oval like the H0 sample's (1 m straights, 480 mm half
// circles in H0), scaled to the family.
struct OvalPlan {
    NullProgramServices services;
    CQvxDoc plan;
    double factor = 1.0;
    double lap = 0.0;
    // Pieces are kept in the order they are laid, so front() is the south straight on which Place
    // sets its cars.
    std::vector<WZObject*> track;
    explicit OvalPlan(const RollingStockFamily& family)
    {
        qvx::test::RegisterSceneryKindsForTests();
        plan.mDocInfo.SetServices(&services);
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failure here is
        // reported and building the oval goes on.
        EXPECT_TRUE(plan.OnNewDocument());
        CDocInfo& doc = plan.mDocInfo;
        doc.SetTrackWork(std::make_unique<qvx::track::TrackWork>(doc));
        doc.mModelScale = family.scale;
        doc.ApplyScale();
        // The factor is 1 for H0. At a scale of 160 it is about 0.544, which makes the straights
        // 0.544 m long and the radius 0.261 m.
        factor = 87.08571428571 / family.scale;
        const double straight = 1.0 * factor, radius = 0.48 * factor;
        constexpr double pi = std::numbers::pi;
        // The four pieces run anticlockwise, each starting where the one before ends: east along y
        // = 0, round the east end, back west along y = 2 * radius, then round the west end to the
        // origin.
        AddStraight(WZVector3(0.0, 0.0, 0.0), WZVector3(straight, 0.0, 0.0));
        AddHalfCircle(WZVector3(straight, radius, 0.0), radius, -pi / 2.0);
        AddStraight(WZVector3(straight, 2.0 * radius, 0.0), WZVector3(0.0, 2.0 * radius, 0.0));
        AddHalfCircle(WZVector3(0.0, radius, 0.0), radius, pi / 2.0);
        // The ends are connected after all four pieces are in the plan, because the last curve is
        // what closes the loop.
        plan.ConnectTrackEnds();
        // Two straights and two half circles: in H0 this is 2 + 2 * pi * 0.48, about 5.016 m.
        lap = 2.0 * straight + 2.0 * pi * radius;
    }
    // The caller must have set the piece's points, radius and angles before this, since the bounds
    // and the bounding sphere are worked out here from its shape.
    void AddTrack(WZObject* piece)
    {
        piece->SetTrack(TRUE, FALSE);
        piece->RefreshPlanBounds();
        piece->ComputeBoundingSphere(nullptr);
        plan.mDocInfo.AssignObjectNumber(piece, TRUE, nullptr);
        plan.mDocInfo.AddObject(piece, TRUE, TRUE);
        track.push_back(piece);
    }
    void AddStraight(const WZVector3& from, const WZVector3& to)
    {
        auto* line = new WZLine(&plan.mDocInfo);
        line->SetStartPoint(from);
        line->SetEndPoint(to);
        AddTrack(line);
    }
    // The arc runs anticlockwise through pi radians from a0, and its end points are computed from
    // the same angles so that they agree with it. With centre (1, 0.48), radius 0.48 and a0 = -pi
    // / 2 it goes from (1, 0) to (1, 0.96).
    void AddHalfCircle(const WZVector3& centre, double radius, double a0)
    {
        auto* arc = new WZCircle(&plan.mDocInfo);
        arc->SetCentre(centre);
        arc->SetRadius(radius);
        arc->SetStartPoint(centre + WZVector3(radius * std::cos(a0), radius * std::sin(a0), 0.0));
        arc->SetEndPoint(centre + WZVector3(radius * std::cos(a0 + std::numbers::pi),
                                            radius * std::sin(a0 + std::numbers::pi), 0.0));
        arc->SetArcStartAngle(a0);
        arc->SetArcEndAngle(a0 + std::numbers::pi);
        AddTrack(arc);
    }
    // A copy of the library's vehicle with the middle of its pivots at (x, 0), put on the track.
    WZGroup* Place(const WZGroup& part, double x)
    {
        CDocInfo& doc = plan.mDocInfo;
        // Working on a copy leaves the library's vehicle where it is, so the same part can be
        // placed more than once, as the drive-up test does with the locomotive.
        auto* car = static_cast<WZGroup*>(part.CreateSame());
        car->SetDocument(&doc, TRUE);
        car->SetLayer(doc.GetCurrentLayer(), TRUE);
        // Fresh numbers for the copy's members: its record still names the pivots over its trucks.
        doc.AssignObjectNumber(car, TRUE, nullptr);
        const double truckCentres = WZVector3::Distance(Pivot(*car, 1), Pivot(*car, 2));
        // If renumbering had left the record naming members that no longer exist, Pivot would give
        // NaN and this check would fail. The const_cast serves for reading alone, as Pivot takes a
        // non-const car.
        EXPECT_NEAR(truckCentres, WZVector3::Distance(Pivot(const_cast<WZGroup&>(part), 1),
                                                      Pivot(const_cast<WZGroup&>(part), 2)), kOnTrack);
        const WZVector3 middle = (Pivot(*car, 1) + Pivot(*car, 2)) * 0.5;
        // The car is moved in y and z too, which brings the middle of its pivots onto the south
        // straight's line before PutCarOnTrack is called.
        car->Translate(WZVector3(x - middle.x, -middle.y, -middle.z));
        car->RefreshPlanBounds();
        doc.AddObject(car, TRUE, TRUE);
        EXPECT_TRUE(qvx::PutCarOnTrack(doc, *car, track.front()));
        return car;
    }
    // The nearest of all the pieces counts, because a car crossing a joint has its pivots on
    // different pieces. Without any track the result is infinite, which fails an upper limit.
    double DistanceToTrack(const WZVector3& p) const
    {
        double nearest = HUGE_VAL;
        for (const WZObject* piece : track)
            nearest = std::min(nearest, piece->Distance2D(p, TRUE));
        return nearest;
    }
};

} // namespace

TEST(ShippedRollingStock, ALocomotiveAndTwoCarsOfEveryFamilyRunALapCoupledOnTheTrack)
{
    const RollingStockTable table = ReadVehicleTable();
    for (const RollingStockFamily& family : table.families) {
        SCOPED_TRACE(family.library);
        StockLibrary library(family);
        ASSERT_TRUE(library.opened);
        OvalPlan oval(family);
        // The locomotive near the straight's east end, each car behind the one before, coupler to coupler.
        std::vector<WZGroup*> train;
        double x = 0.8 * oval.factor;
        for (const char* name : {"Diesel locomotive", "Box car", "Passenger coach"}) {
            const WZGroup* part = library.Find(name);
            ASSERT_NE(part, nullptr) << name;
            const double length = CouplerTips(*const_cast<WZGroup*>(part));
            // The first car's middle stands at x itself; each later car first steps back by half
            // its own length, after the step of half the previous one. With lengths of 0.20 and
            // 0.16, a locomotive at 0.80 has its rear coupler at 0.70 and the next car's middle
            // goes to 0.62.
            if (!train.empty())
                x -= length / 2.0;
            train.push_back(oval.Place(*part, x));
            x -= length / 2.0;
        }
        // No call in this test couples the cars, so the neighbour numbers must already have been
        // set while Place put each car down.
        for (std::size_t i = 1; i < train.size(); ++i)
            EXPECT_EQ(Record(*train[i]).mFrontNeighbour, train[i - 1]->GetNumber()) << "coupled where set down";
        WZGroup& loco = *train.front();
        qvx::Trains trains(oval.plan.mDocInfo);
        trains.Reset();
        constexpr int kFrames = 400;
        // The speed is a distance per step, so 400 steps cover 1.05 laps; in H0 that is about
        // 0.0132 m a step. The extra twentieth takes the odometer clearly past one lap. Speed and
        // target are set alike so that the train has no speed to gain first.
        Record(loco).mTargetSpeed = Record(loco).mSpeed = oval.lap * 1.05 / kFrames;
        for (int frame = 0; frame < kFrames; ++frame) {
            trains.BeginFrame();
            // The locomotive is the one car stepped here. The two others have to come along
            // through their couplings, which is what the checks after the loop look at.
            ASSERT_TRUE(trains.StepTrain(loco, 1.0)) << "frame " << frame;
        }
        EXPECT_GT(Record(loco).mOdometer, oval.lap) << "round the whole oval";
        for (std::size_t i = 0; i < train.size(); ++i) {
            SCOPED_TRACE(i);
            for (int which : {1, 2})
                EXPECT_LT(oval.DistanceToTrack(Pivot(*train[i], which)), kOffTrackH0 * oval.factor);
            if (i > 0) {
                EXPECT_EQ(Record(*train[i]).mFrontNeighbour, train[i - 1]->GetNumber()) << "still coupled";
            }
        }
    }
}

// The user's way: the sample oval opened, its south straight selected, and the library bar's
// locomotive and two cars clicked in turn. Each stands on the rails behind the one before, not on
// it, coupled to it.
TEST(ShippedRollingStock, TheLibraryBarPutsATrainOnTheSampleOval)
{
    NullProgramServices services;
    CQvxDoc plan;
    plan.mDocInfo.SetServices(&services);
    ASSERT_TRUE(plan.OnOpenDocument((std::string(CONTENT_SAMPLE_FOLDER) + "H0 oval.qvx").c_str()));
    CDocInfo& doc = plan.mDocInfo;
    WZObject* straight = nullptr;
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mObjects.GetNext(pos));
        // Among the straight pieces that can carry trains, the one whose start has the lowest y is
        // kept; on a tie the earlier one stays.
        if (object->CanCarryTrains() && object->GetKind() == qvx::kKindLine &&
            (straight == nullptr || object->GetStartPoint().y < straight->GetStartPoint().y))
            straight = object;
    }
    ASSERT_NE(straight, nullptr);
    CLibrary library;
    ASSERT_TRUE(library.Open(CString((std::string(CONTENT_LIBRARY_FOLDER) + "Rolling Stock H0.qvx").c_str())));
    const auto number = [&](const char* name) {
        for (POSITION pos = library.Doc().mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(library.Doc().mObjects.GetNext(pos));
            CString text;
            if (object->GetName(text) == name)
                return object->GetNumber();
        }
        return 0;
    };
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    doc.SelectObject(straight, FALSE, FALSE, TRUE);
    std::vector<WZGroup*> train;
    for (const char* name : {"Diesel locomotive", "Box car", "Tank car"}) {
        // All three parts are dropped at the same point, so their different places on the rails
        // must come from the selected straight and the cars already standing there.
        auto* car = dynamic_cast<WZGroup*>(AddPartToDocument(doc, library, number(name), WZVector3(1.2, 0.5, 0.0)));
        ASSERT_NE(car, nullptr) << name;
        EXPECT_FALSE(car->IsTrack()) << "no track to set cars on";
        train.push_back(car);
    }
    for (std::size_t i = 0; i < train.size(); ++i) {
        SCOPED_TRACE(i);
        for (int which : {1, 2}) {
            EXPECT_LT(straight->Distance2D(Pivot(*train[i], which), TRUE), kOnTrack);
        }
        if (i == 0)
            continue;
        const double gap = WZVector3::Distance((Pivot(*train[i], 1) + Pivot(*train[i], 2)) * 0.5,
                                               (Pivot(*train[i - 1], 1) + Pivot(*train[i - 1], 2)) * 0.5);
        // The middles of two cars that touch are half the sum of their lengths apart: 0.20 and
        // 0.16 give 0.18. A car set on top of the one before would give a gap near 0. The
        // tolerance is a centimetre.
        EXPECT_NEAR(gap, (CouplerTips(*train[i]) + CouplerTips(*train[i - 1])) / 2.0, 0.01) << "behind it";
        const WZRollingStockData& r = Record(*train[i]);
        // Either end may be the coupled one, so this check does not depend on which way the car
        // faces.
        EXPECT_TRUE(r.mFrontNeighbour == train[i - 1]->GetNumber() || r.mRearNeighbour == train[i - 1]->GetNumber());
    }
}

// A second locomotive set behind a standing train drives up to it: it couples with the last car and
// pushes the train, cars never running through each other; and the same once the plan has been saved
// and opened again.
TEST(ShippedRollingStock, ASecondLocomotiveCouplesWithAStandingTrainAlsoInTheReopenedPlan)
{
    const RollingStockTable table = ReadVehicleTable();
    // The test takes the table's first family as H0, and the fixed positions and speeds below are
    // not scaled for another one.
    const RollingStockFamily& h0 = table.families.front();
    StockLibrary library(h0);
    ASSERT_TRUE(library.opened);
    // The cars are found again from the document instead of being passed in, so the same run works
    // on the plan as placed and on the reopened one. The ASSERT inside leaves just this lambda.
    const auto driveUp = [](CDocInfo& doc) {
        std::vector<WZGroup*> cars; // west to east
        for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* group = dynamic_cast<WZGroup*>(doc.mObjects.GetNext(pos));
            // Groups that are trucks are left out, so that the count of three is of whole cars.
            if (group != nullptr && group->IsRollingStock() && !group->IsTruck())
                cars.push_back(group);
        }
        ASSERT_EQ(cars.size(), 3u);
        // After sorting, index 0 is the second locomotive, 1 the box car and 2 the locomotive at
        // the head of the standing train.
        std::sort(cars.begin(), cars.end(), [](WZGroup* a, WZGroup* b) { return Pivot(*a, 1).x < Pivot(*b, 1).x; });
        WZGroup& second = *cars[0];
        const double boxAt = Pivot(*cars[1], 1).x;
        qvx::Trains trains(doc);
        trains.Reset();
        // At 0.002 a step, 150 steps make 0.3 m. Up to 0.2 m of that can go into closing the gap,
        // and the box car must still be pushed more than 0.1 m.
        Record(second).mTargetSpeed = Record(second).mSpeed = 0.002;
        for (int frame = 0; frame < 150; ++frame) {
            trains.BeginFrame();
            trains.StepTrain(second, 1.0);
        }
        EXPECT_GT(Record(second).mOdometer, 0.2);
        const WZRollingStockData& box = Record(*cars[1]);
        EXPECT_TRUE(box.mFrontNeighbour == second.GetNumber() || box.mRearNeighbour == second.GetNumber())
            << "coupled with the box car";
        EXPECT_GT(Pivot(*cars[1], 1).x, boxAt + 0.1) << "the standing train pushed";
        // Pivot 1 leads (east): a car's pivot 2 stays east of the pivot 1 of the car behind it by the
        // two ends beyond the pivots.
        for (std::size_t i = 1; i < cars.size(); ++i) {
            // This is the length beyond one pivot, taking both ends as equal: a car 0.20 long with
            // pivots 0.12 apart has 0.04 at each end.
            const auto overhang = [](WZGroup& car) {
                return (CouplerTips(car) - WZVector3::Distance(Pivot(car, 1), Pivot(car, 2))) / 2.0;
            };
            const double gap = Pivot(*cars[i], 2).x - Pivot(*cars[i - 1], 1).x;
            // With ends of 0.04 and 0.03 the pivots should be about 0.07 apart, and anything up to
            // 0.063 counts as one car running into the other.
            EXPECT_GT(gap, (overhang(*cars[i]) + overhang(*cars[i - 1])) * 0.9) << "car " << i << " overruns";
        }
    };
    qvx::test::TempFolder folder;
    const std::string saved = folder.File("two trains.qvx");
    {
        // This plan lives in its own block and is gone before the file is opened, so the second
        // run depends on what was saved.
        OvalPlan oval(h0);
        double x = 0.8;
        for (const char* name : {"Diesel locomotive", "Box car"}) {
            const WZGroup* part = library.Find(name);
            const double length = CouplerTips(*const_cast<WZGroup*>(part));
            // Here x starts at the train's east coupler, not at the locomotive's middle as in the
            // lap test, so half a length is taken off before the first car too.
            x -= length / 2.0;
            oval.Place(*part, x);
            x -= length / 2.0;
        }
        oval.Place(*library.Find("Diesel locomotive"), 0.2);
        // Saving comes before the run, so the reopened plan again starts with the second
        // locomotive standing apart from the train.
        ASSERT_TRUE(oval.plan.OnSaveDocument(saved.c_str()));
        SCOPED_TRACE("as placed");
        driveUp(oval.plan.mDocInfo);
    }
    SCOPED_TRACE("reopened");
    NullProgramServices services;
    CQvxDoc plan;
    plan.mDocInfo.SetServices(&services);
    ASSERT_TRUE(plan.OnOpenDocument(saved.c_str()));
    // The reopened plan gets a TrackWork made for its own document, as OvalPlan does for a new
    // plan, before the trains run.
    plan.mDocInfo.SetTrackWork(std::make_unique<qvx::track::TrackWork>(plan.mDocInfo));
    driveUp(plan.mDocInfo);
}

// A throttle's train length: each vehicle alone measures its length over couplers as the table gives
// it, at the model's scale, in the plan and with the body the 3D view draws it by.
TEST(ShippedRollingStock, AVehicleAloneIsAsLongAsItsLengthOverCouplers)
{
    const RollingStockTable table = ReadVehicleTable();
    const RollingStockFamily& h0 = table.families.front();
    StockLibrary library(h0);
    ASSERT_TRUE(library.opened);
    OvalPlan oval(h0);
    // This stands in for the lookup of a neighbour by number. It finds no car, so TrainLength
    // measures the one vehicle even though others stand on the same straight.
    const auto none = [](int) -> const WZGroup* { return nullptr; };
    double x = 0.9;
    for (const RollingStockVehicle& vehicle : table.vehicles) {
        SCOPED_TRACE(vehicle.name);
        const WZGroup* part = library.Find(vehicle.name);
        ASSERT_NE(part, nullptr);
        WZGroup* car = oval.Place(*part, x);
        x -= 0.2;
        const double expected = vehicle.length / h0.scale;
        // This measurement has to come before BuildCarBody: the same call is made again once the
        // body exists, and both must give the table's length to a tenth of a millimetre.
        EXPECT_NEAR(qvx::TrainLength(*car, none), expected, 1e-4) << "in the plan";
        ASSERT_NE(qvx::BuildCarBody(*car), nullptr);
        EXPECT_NEAR(qvx::TrainLength(*car, none), expected, 1e-4) << "by its body";
    }
}
