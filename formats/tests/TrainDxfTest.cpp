// A train run on the track and written out: ezdxf reads the drawing strictly and finds the car
// standing on the track where it stopped.

#include "DxfTestSupport.h"

#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfExport.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

class TrainDxfTest : public qvx::test::DxfDocTest {
protected:
    void AddArc(WZLayer* layer, double radius, double a0, double a1)
    {
        auto* arc = new WZCircle(doc.get());
        arc->mArcCenter = WZVector3();
        arc->mArcRadius = radius;
        arc->mStartAngle = a0;
        arc->mEndAngle = a1;
        arc->mStart = WZVector3(radius * std::cos(a0), radius * std::sin(a0), 0);
        arc->mEnd = WZVector3(radius * std::cos(a1), radius * std::sin(a1), 0);
        arc->SetTrack(TRUE, FALSE);
        Add(layer, arc);
        doc->mTrackObjects.AddTail(arc);
    }

    void Add(WZLayer* layer, WZObject* object)
    {
        object->SetLayer(layer, TRUE);
        doc->AssignObjectNumber(object, TRUE, nullptr);
        doc->AddObject(object, FALSE, FALSE);
    }
};

TEST_F(TrainDxfTest, ACarRunHalfRoundACircleStandsOnItInTheWrittenDrawing)
{
    if (!qvx::test::HasEzdxf())
        GTEST_SKIP() << "no ezdxf";
    const double radius = 3.0;
    WZLayer* layer = AddLayer("Track");
    AddArc(layer, radius, 0.0, kPi);
    AddArc(layer, radius, kPi, 2 * kPi);
    // A car with its front pivot on the circle heading round it counter-clockwise, the rear one 1
    // behind, and a line from pivot to pivot: the line's ends show in the drawing where the pivots are.
    auto* car = new WZGroup(doc.get());
    auto* record = new WZRollingStockData();
    car->mRollingStock = record;
    car->SetRollingStock(TRUE);
    const WZVector3 front(radius, 0.3, 0);
    const WZVector3 rear = front - WZVector3(0, 1, 0);
    WZPoint* pivots[2] = {new WZPoint(doc.get()), new WZPoint(doc.get())};
    pivots[0]->mStart = pivots[0]->mEnd = front;
    pivots[1]->mStart = pivots[1]->mEnd = rear;
    for (WZPoint* p : pivots)
        car->AddMember(p);
    car->AddMember(new WZLine(front, rear, doc.get()));
    Add(layer, car);
    record->mPivotNumber1 = pivots[0]->GetNumber();
    record->mPivotNumber2 = pivots[1]->GetNumber();
    record->mMaxSpeed = 1.0;
    // The fixture lists its track itself.
    doc->mConnectionsDirty = doc->mTrackListDirty = doc->mConformListDirty = false;

    {
        qvx::Trains trains(*doc);
        trains.Reset();
        ASSERT_TRUE(trains.PlaceOnTrack(*car, nullptr));
        record->mTargetSpeed = record->mSpeed = 0.05;
        double run = 0.0;
        while (run < radius * kPi) {
            trains.BeginFrame();
            ASSERT_TRUE(trains.StepTrain(*car, 1.0));
            run += trains.RunOf(*car)->lastMove;
        }
    }
    // Out of 3D, written in millimetres.
    doc->mIn3DMode = false;
    qvx::FixedDxfChoices millimetres(qvx::test::kMillimetres);
    const std::string dxf = folder.File("train.dxf");
    ASSERT_TRUE(qvx::WriteDxfDwgFile(dxf.c_str(), *doc, true, millimetres).saved);
    const std::vector<std::string> seen = qvx::test::RunEzdxf(
        "import sys, ezdxf, math\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace().query(\"LINE\"):\n"
        "    for p in (e.dxf.start, e.dxf.end):\n"
        "        print(\"%.9f %.9f\" % (math.hypot(p[0], p[1]), p[0]))\n",
        dxf);
    ASSERT_EQ(seen.size(), 2u) << (seen.empty() ? "" : seen.front());
    for (const std::string& line : seen) {
        SCOPED_TRACE(line);
        double distance = 0.0;
        double x = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf", &distance, &x), 2);
        EXPECT_NEAR(distance, radius * 1000.0, 1e-6 * radius * 1000.0);
        // Half round from the east: both pivots stand on the west side.
        EXPECT_LT(x, 0.0);
    }
}

} // namespace
