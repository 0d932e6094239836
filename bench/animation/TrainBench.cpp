// Trains on track: one frame of 100 trains of 20 cars (two trucks, two couplers and 40 polygons
// each) on 10,000 pieces of track, and the bodies of those 2,000 cars; the search for the nearest
// piece among 10,000; the clearance check of 10,000 and 40,000 pieces.

#include "animation/CarBody.h"
#include "animation/ClearanceCheck.h"
#include "animation/DocumentAnimation.h"
#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds synthetic layouts in memory and times work on them. AddLoops lays the track, AddCar
// places cars on it, and TrainLayout joins both into a document with its animation for the frame
// and car body benchmarks; the nearest-piece search uses the loops alone, and the clearance check
// makes its own straight pieces. One running number is passed by reference through the builders,
// so track, cars and their parts get distinct numbers. Arcs sit in two lists of the document but
// are deleted through mCurrentList only.
constexpr double kTwoPi = 6.283185307179586;

// Loops of 100 arcs, each loop 100 long, laid out on a grid 40 apart.
void AddLoops(CDocInfo& doc, int loops, int& number)
{
    // A circumference of 100 gives a radius of about 15.92, so each arc is 1 long and loops 40
    // apart leave a gap of about 8.2 between them.
    const double radius = 100.0 / kTwoPi;
    for (int l = 0; l < loops; ++l) {
        const WZVector3 centre(40.0 * (l % 10), 40.0 * (l / 10), 0.0);
        for (int i = 0; i < 100; ++i) {
            auto* arc = new WZCircle(&doc);
            arc->mArcCenter = centre;
            arc->mArcRadius = radius;
            arc->mStartAngle = kTwoPi * i / 100;
            arc->mEndAngle = kTwoPi * (i + 1) / 100;
            arc->mStart = centre + WZVector3(radius * std::cos(arc->mStartAngle), radius * std::sin(arc->mStartAngle), 0);
            arc->mEnd = centre + WZVector3(radius * std::cos(arc->mEndAngle), radius * std::sin(arc->mEndAngle), 0);
            arc->SetNumber(number++);
            arc->SetTrack(TRUE, FALSE);
            // The same pointer goes into both lists. Clean-up must delete it through one of them
            // only.
            doc.mCurrentList->AddTail(arc);
            doc.mTrackObjects.AddTail(arc);
        }
    }
}

// Makes a 0.05 square standing upright in the x-z plane, whatever the heading of the car. The
// caller takes the panel over.
WZPolygon* BodyPanel(CDocInfo& doc, const WZVector3& at, int& number)
{
    auto* panel = new WZPolygon(&doc);
    panel->AppendPoint(at);
    panel->AppendPoint(at + WZVector3(0.05, 0, 0));
    panel->AppendPoint(at + WZVector3(0.05, 0, 0.05));
    panel->AppendPoint(at + WZVector3(0, 0, 0.05));
    panel->SetNumber(number++);
    return panel;
}

// A car along the heading with its front pivot at front: two trucks with a pivot each, two couplers
// and 40 body panels.
WZGroup* AddCar(CDocInfo& doc, const WZVector3& front, double heading, int& number)
{
    // Unit vector along the heading; pivots, couplers and panels are all placed along it. A car
    // takes 47 numbers: itself, two trucks, two pivots, two couplers and 40 panels.
    const WZVector3 u(std::cos(heading), std::sin(heading), 0);
    auto* car = new WZGroup(&doc);
    car->SetNumber(number++);
    auto* record = new WZRollingStockData();
    car->mRollingStock = record;
    car->SetRollingStock(TRUE);
    for (int t = 0; t < 2; ++t) {
        auto* truck = new WZGroup(&doc);
        truck->SetNumber(number++);
        auto* pivot = new WZPoint(&doc);
        // The first pivot lies at front and the second 1 behind it, the distance TrainLayout uses
        // for its span angle.
        pivot->mStart = pivot->mEnd = front - u * static_cast<double>(t);
        pivot->SetNumber(number++);
        truck->AddMember(pivot);
        car->AddMember(truck);
        (t == 0 ? record->mPivotNumber1 : record->mPivotNumber2) = pivot->GetNumber();
    }
    for (int c = 0; c < 2; ++c) {
        auto* coupler = new WZLine(&doc);
        // The front coupler points ahead and the rear one back. Each starts 0.2 beyond its pivot
        // and is 0.1 long, so a car measures 0.3 + 1 + 0.3 = 1.6 from tip to tip.
        const WZVector3 way = c == 0 ? u : u * -1.0;
        coupler->mStart = (c == 0 ? front : front - u) + way * 0.2;
        coupler->mEnd = coupler->mStart + way * 0.1;
        coupler->SetNumber(number++);
        car->AddMember(coupler);
        (c == 0 ? record->mFrontCoupler : record->mRearCoupler) = coupler;
    }
    record->mFrontCouplerLength = record->mRearCouplerLength = 0.1;
    // Zero stands until TrainLayout links the cars; it remains at the front of the first car and
    // the rear of the last.
    record->mFrontNeighbour = record->mRearNeighbour = 0;
    record->mMaxSpeed = 0.05;
    // Panels start every 0.025 and are 0.05 wide. The last starts 0.975 behind the front pivot, so
    // they cover the length between the pivots.
    for (int p = 0; p < 40; ++p)
        car->AddMember(BodyPanel(doc, front - u * (0.025 * p), number));
    doc.mCurrentList->AddTail(car);
    return car;
}

// Needs a car whose record is a WZRollingStockData, as AddCar makes it: the result of the cast is
// dereferenced without a test.
WZRollingStockData& RecordOf(WZGroup* car)
{
    return *dynamic_cast<WZRollingStockData*>(car->GetRollingStockData());
}

// Holds the document and its animation together, so that a benchmark can build the whole scene
// outside its timed part.
struct TrainLayout {
    CDocInfo doc;
    std::unique_ptr<qvx::DocumentAnimation> animation;
    TrainLayout()
    {
        doc.mConnectionsDirty = doc.mTrackListDirty = doc.mConformListDirty = false;
        int number = 1;
        AddLoops(doc, 100, number);
        const double radius = 100.0 / kTwoPi;
        // Cars 1.6 apart along the loop (couplers meet tip to tip along the chord).
        const double step = 2.0 * std::asin(0.8 / radius);
        // Angle between the two pivots of a car, from a chord of 1: half the chord over the radius
        // is the sine of half the angle. The step above follows the same rule with a chord of 1.6.
        const double span = 2.0 * std::asin(0.5 / radius);
        for (int l = 0; l < 100; ++l) {
            const WZVector3 centre(40.0 * (l % 10), 40.0 * (l / 10), 0.0);
            WZGroup* previous = nullptr;
            for (int c = 0; c < 20; ++c) {
                // Cars follow the first one clockwise while their headings point
                // counter-clockwise, so car 0 leads from angle 0.
                const double a = -step * c;
                const WZVector3 front = centre + WZVector3(radius * std::cos(a), radius * std::sin(a), 0);
                // The tangent at the front pivot is a plus a quarter turn. Turning back by half
                // the span gives the direction of the chord, which puts the rear pivot on the
                // circle too, at a - span.
                WZGroup* car = AddCar(doc, front, a + kTwoPi / 4 - span / 2, number);
                if (previous != nullptr) {
                    RecordOf(previous).mRearNeighbour = car->GetNumber();
                    RecordOf(car).mFrontNeighbour = previous->GetNumber();
                } else {
                    // Only the leading car of each train is given a speed here, 0.01 against a
                    // maximum of 0.05.
                    RecordOf(car).mTargetSpeed = RecordOf(car).mSpeed = 0.01;
                }
                previous = car;
            }
        }
        animation = std::make_unique<qvx::DocumentAnimation>(doc);
        // Track, cars and neighbour links must all be in place before the animation is built and
        // reset from the document.
        animation->Reset(doc);
    }
    ~TrainLayout()
    {
        // Emptied without deleting, since the arcs are also in mCurrentList, where the loop below
        // deletes each object once.
        doc.mTrackObjects.RemoveAll();
        while (!doc.mCurrentList->IsEmpty())
            delete static_cast<WZObject*>(doc.mCurrentList->RemoveHead());
    }
};

// The layout is built once, so each round steps the trains on from where the previous round left
// them.
void BM_TrainFrame(benchmark::State& state)
{
    TrainLayout layout;
    for (auto _ : state)
        layout.animation->Step(layout.doc, 1);
    state.counters["cars_moved"] = static_cast<double>(layout.animation->TrainsOnTrack().Moved().size());
}
BENCHMARK(BM_TrainFrame)->Unit(benchmark::kMillisecond);

// Walks the top level of the document only; trucks are members of their cars and are not met. The
// kind is tested before the cast to WZGroup, because the list also holds the arcs.
std::vector<WZGroup*> CarsOf(TrainLayout& layout)
{
    std::vector<WZGroup*> cars;
    for (POSITION pos = layout.doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(layout.doc.mCurrentList->GetNext(pos));
        if (object->GetKind() == qvx::kKindGroup && static_cast<WZGroup*>(object)->IsRollingStock())
            cars.push_back(static_cast<WZGroup*>(object));
    }
    return cars;
}

// Each car's body made again (as in the plan, before 3D): the 2,000 cars of the train frame. After
// the first pass the bodies take the memory the previous ones gave back.
void BM_TwoThousandCarBodies(benchmark::State& state)
{
    TrainLayout layout;
    const std::vector<WZGroup*> cars = CarsOf(layout);
    for (auto _ : state) {
        for (WZGroup* car : cars)
            benchmark::DoNotOptimize(qvx::BuildCarBody(*car));
    }
    state.counters["cars"] = static_cast<double>(cars.size());
}
BENCHMARK(BM_TwoThousandCarBodies)->Unit(benchmark::kMillisecond);

// The first bodies of a fresh layout: the memory they take is new to the process (a page fault
// per 4 KB).
void BM_TwoThousandFirstCarBodies(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto layout = std::make_unique<TrainLayout>();
        const std::vector<WZGroup*> cars = CarsOf(*layout);
        state.ResumeTiming();
        for (WZGroup* car : cars)
            benchmark::DoNotOptimize(qvx::BuildCarBody(*car));
        state.PauseTiming();
        // The car pointers refer into this layout, so it goes only after the bodies are built,
        // with the clock stopped.
        layout.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TwoThousandFirstCarBodies)->Iterations(1)->Unit(benchmark::kMillisecond);

// Drops points 0.01 outside the circles and snaps them to the track. The index is built before the
// clock starts.
void BM_NearestPieceSearch(benchmark::State& state)
{
    CDocInfo doc;
    int number = 1;
    AddLoops(doc, 100, number);
    qvx::TrackIndex index;
    index.Build(doc.mTrackObjects);
    qvx::TrackFollower follower(doc, index);
    const double radius = 100.0 / kTwoPi;
    int i = 0;
    for (auto _ : state) {
        // Angle and loop both change each round, so successive searches land far apart. Round 123,
        // for example, uses column 3 and row 2 of the grid.
        const double a = 0.37 * i;
        const WZVector3 centre(40.0 * (i % 10), 40.0 * ((i / 10) % 10), 0.0);
        // A new contact each round carries nothing over from the previous search.
        qvx::TrackContact contact;
        contact.mPosition = centre + WZVector3((radius + 0.01) * std::cos(a), (radius + 0.01) * std::sin(a), 0);
        benchmark::DoNotOptimize(follower.Snap(contact, nullptr));
        ++i;
    }
    doc.mTrackObjects.RemoveAll();
    while (!doc.mCurrentList->IsEmpty())
        delete static_cast<WZObject*>(doc.mCurrentList->RemoveHead());
}
BENCHMARK(BM_NearestPieceSearch)->Unit(benchmark::kMicrosecond);

// Parallel tracks of straight pieces 0.5 long, one in twenty too close to its neighbour.
void BM_ClearanceCheck(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    WZLayer layer;
    layer.mHorizontalClearance = 0.05;
    layer.mVerticalClearance = 0.06;
    layer.mBallastHeight = 0.01;
    std::vector<std::unique_ptr<WZLine>> lines;
    CObList list;
    const int perRow = 100;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        // Rows lie 0.06 apart, above the clearance of 0.05. Row 19 moves from 1.14 to 1.12, only
        // 0.04 from row 18 at 1.08, and 0.08 from row 20. With 10,000 pieces 5 of 100 rows are
        // shifted, with 40,000 it is 20 of 400.
        const double y = 0.06 * row + (row % 20 == 19 ? -0.02 : 0.0);
        auto line = std::make_unique<WZLine>();
        line->mStart = WZVector3(0.5 * (i % perRow), y, 0);
        line->mEnd = WZVector3(0.5 * (i % perRow + 1), y, 0);
        line->SetLayer(&layer, FALSE);
        // The list borrows the piece and the vector owns it. Moving the unique_ptr, or growing the
        // vector, leaves the piece at the same address.
        list.AddTail(line.get());
        lines.push_back(std::move(line));
    }
    std::size_t found = 0;
    for (auto _ : state)
        found = qvx::CheckClearances(list, nullptr).conflicts.size();
    state.counters["conflicts"] = static_cast<double>(found);
    list.RemoveAll();
}
BENCHMARK(BM_ClearanceCheck)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
