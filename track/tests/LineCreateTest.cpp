// Lines made with the mouse through the plan hooks, driven as the draw tool drives them: press,
// drags and release in device units at zoom 100 (1 unit = 1 cm), with the tool's method set.

#include "document/tests/DocFixture.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "objects/tests/WhiteSurface.h"
#include "track/circle/WZCircle.h"
#include "track/circle/WZHelix.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>

namespace {

class LineCreateTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        doc->mZoom = 100.0;
        doc->SetServices(&services);
        view.mZoom = 100.0;
    }
    void TearDown() override
    {
        WZLine::FreeDragScratchObjects();
        DocTest::TearDown();
    }
    template <class T>
    T* Add(T* object)
    {
        doc->AssignObjectNumber(object, FALSE, nullptr);
        doc->AddObject(object, FALSE, FALSE);
        object->RefreshPlanBounds();
        return object;
    }
    // Press at a, drag through b and release there, with the method; the line is owned by the test.
    WZLine* Draw(int method, POINT a, POINT b, CDC* dc = nullptr, UINT keys = 0)
    {
        services.drawMethod = method;
        auto* line = new WZLine(doc.get());
        line->mLayer = doc->mCurrentLayer;
        owned.emplace_back(line);
        line->OnPlanButton(view, 0, dc, keys, a.x, a.y);
        line->OnPlanDrag(view, 0, dc, keys, b.x, b.y);
        line->OnPlanRelease(view, 0, dc, keys, b.x, b.y);
        return line;
    }
    bool Noted(const std::string& call) const
    {
        return std::find(services.calls.begin(), services.calls.end(), call) != services.calls.end();
    }
    std::unique_ptr<CDocInfo> doc;
    qvx::test::RecordingProgramServices services;
    CDrawContext view;
    std::vector<std::unique_ptr<WZLine>> owned;
};

TEST_F(LineCreateTest, FreehandStartsOnTheGridAndEndsWhereReleased)
{
    doc->mSnapToGrid = true;
    doc->mSnapDistance[0] = doc->mSnapDistance[1] = 0.5;
    WZLine* line = Draw(WZLine::kMethodFreehand, POINT{12, 138}, POINT{290, 160});
    EXPECT_DOUBLE_EQ(line->mStart.x, 0.0);
    EXPECT_DOUBLE_EQ(line->mStart.y, 1.5);
    EXPECT_DOUBLE_EQ(line->mEnd.x, 3.0);
    EXPECT_DOUBLE_EQ(line->mEnd.y, 1.5);
    EXPECT_FALSE(line->mFlags2 & qvx::kLineCreating);

    // A press without movement still starts with a length: the pixel one to the right.
    doc->mSnapToGrid = false;
    services.drawMethod = WZLine::kMethodFreehand;
    WZLine still(doc.get());
    still.OnPlanButton(view, 0, nullptr, 0, 40, 40);
    EXPECT_NEAR(still.mEnd.x - still.mStart.x, 0.01, 1e-12);
}

TEST_F(LineCreateTest, PerpendicularTangentAndProjectingStartOnTheObjectUnderThePress)
{
    Add(new WZLine(WZVector3(0, 0, 0), WZVector3(4, 0, 0), doc.get()));
    WZLine* normal = Draw(WZLine::kMethodPerpendicular, POINT{300, 0}, POINT{500, 400});
    EXPECT_NEAR(normal->mStart.x, 3.0, 1e-9);
    EXPECT_NEAR(normal->mEnd.x, 3.0, 1e-9);
    EXPECT_NEAR(normal->mEnd.y, 4.0, 1e-9);

    // Projecting from the line's end: on along the line, outward.
    WZLine* onward = Draw(WZLine::kMethodProjecting, POINT{398, 0}, POINT{700, 100});
    EXPECT_NEAR(onward->mStart.x, 4.0, 1e-9);
    EXPECT_NEAR(onward->mEnd.x, 7.0, 1e-9);
    EXPECT_NEAR(onward->mEnd.y, 0.0, 1e-9);

    // Tangent from a circle: S on the circle where the line from E touches it.
    auto* circle = Add(new WZCircle(doc.get()));
    circle->mArcCenter = WZVector3(10, 10, 0);
    circle->mArcRadius = 2.0;
    circle->RefreshPlanBounds();
    WZLine* tangent = Draw(WZLine::kMethodTangent, POINT{1200, 1000}, POINT{1500, 1500});
    const WZVector3 k = circle->mArcCenter;
    EXPECT_NEAR(std::sqrt(WZVector3::PlanDistanceSq(tangent->mStart, k)), 2.0, 1e-9);
    EXPECT_NEAR((tangent->mEnd.x - tangent->mStart.x) * (tangent->mStart.x - k.x) +
                    (tangent->mEnd.y - tangent->mStart.y) * (tangent->mStart.y - k.y),
                0.0, 1e-9);
    EXPECT_NEAR(tangent->mEnd.x, 15.0, 1e-9);
}

// With the line entry's alternate variant the free end goes to the nearest end or middle of the
// object under the cursor; a perpendicular then slides its start along the picked object to meet it.
TEST_F(LineCreateTest, AlternateVariantSnapsTheFreeEndToTheObjectUnderTheCursor)
{
    Add(new WZLine(WZVector3(0, 0, 0), WZVector3(4, 0, 0), doc.get()));
    Add(new WZLine(WZVector3(3, 2, 0), WZVector3(3, 5, 0), doc.get()));
    struct Case {
        int method;
        int variant;
        POINT press, release;
        WZVector3 start, end;
    };
    const Case cases[] = {
        {WZLine::kMethodFreehand, 0, {100, 300}, {390, 0}, {1, 3, 0}, {3.9, 0, 0}},
        {WZLine::kMethodFreehand, 221, {100, 300}, {390, 0}, {1, 3, 0}, {4, 0, 0}},
        {WZLine::kMethodPerpendicular, 0, {100, 0}, {300, 220}, {1, 0, 0}, {1, 2.2, 0}},
        {WZLine::kMethodPerpendicular, 221, {100, 0}, {300, 220}, {3, 0, 0}, {3, 2.2, 0}},
    };
    for (const Case& c : cases) {
        services.variant = c.variant;
        WZLine* line = Draw(c.method, c.press, c.release);
        EXPECT_NEAR(line->mStart.x, c.start.x, 1e-9) << c.method << " " << c.variant;
        EXPECT_NEAR(line->mStart.y, c.start.y, 1e-9) << c.method << " " << c.variant;
        EXPECT_NEAR(line->mEnd.x, c.end.x, 1e-9) << c.method << " " << c.variant;
        EXPECT_NEAR(line->mEnd.y, c.end.y, 1e-9) << c.method << " " << c.variant;
    }
}

// A press on a group starts on the piece inside it under the point.
TEST_F(LineCreateTest, APressOnAGroupStartsOnThePieceInside)
{
    auto* group = new WZGroup(doc.get());
    group->mLayer = doc->mCurrentLayer;
    auto* piece = new WZLine(WZVector3(0, 0, 0), WZVector3(4, 0, 0), doc.get());
    piece->mLayer = doc->mCurrentLayer;
    piece->RefreshPlanBounds();
    group->AddMember(piece);
    Add(group);
    WZLine* normal = Draw(WZLine::kMethodPerpendicular, POINT{300, 0}, POINT{500, 400});
    EXPECT_FALSE(Noted("beep"));
    EXPECT_NEAR(normal->mStart.x, 3.0, 1e-9);
    EXPECT_NEAR(normal->mEnd.x, 3.0, 1e-9);
    EXPECT_NEAR(normal->mEnd.y, 4.0, 1e-9);
}

// Inside a turnout only its ends can be joined: a press on it starts at the end nearest the press,
// even where the part under the press has its middle nearer.
TEST_F(LineCreateTest, APressInsideATurnoutStartsAtItsNearestEnd)
{
    auto* turnout = new WZTurnout(doc.get());
    turnout->SetLayer(doc->mCurrentLayer, TRUE);
    turnout->SetStartPoint(WZVector3(0, 0, 0));
    turnout->Rebuild();
    Add(turnout);
    const WZVector3 entry = turnout->GetRouteEndPoint(0);
    const WZVector3 through = turnout->GetRouteEndPoint(1);
    const WZVector3 press = entry + (through - entry) * 0.3;
    services.altHeld = true;
    WZLine* line = Draw(WZLine::kMethodFreehand, POINT{static_cast<int>(std::lround(press.x * 100)),
                                                       static_cast<int>(std::lround(press.y * 100))},
                        POINT{-200, 150});
    EXPECT_FALSE(Noted("beep"));
    EXPECT_NEAR(line->mStart.x, entry.x, 1e-9);
    EXPECT_NEAR(line->mStart.y, entry.y, 1e-9);
}

// The end moved to the object under a pixel: to its crossing with this line, or with the Alt
// variant to the object's snap point (a line or an arc offers its nearer end or its middle, never
// the foot on its extension; a helix its nearer end); nothing there answers "nothing found" and
// leaves the end.
TEST_F(LineCreateTest, SnappingTheEndToAnIntersectionFollowsTheVariant)
{
    Add(new WZLine(WZVector3(0, 0, 0), WZVector3(4, 0, 0), doc.get()));
    Add(new WZLine(WZVector3(3, 3.5, 0.5), WZVector3(3, 3.5, 0.5), doc.get()));
    // A quarter arc from (10, 0) to (8, 2) with its middle at (9.414, 1.414).
    auto* arc = new WZCircle(doc.get());
    arc->mLayer = doc->mCurrentLayer;
    arc->mArcCenter = WZVector3(8, 0, 0);
    arc->mArcRadius = 2.0;
    arc->mStartAngle = 0.0;
    arc->mEndAngle = M_PI / 2;
    Add(arc);
    // A turn and a quarter from (9, 6, 0) up to (8, 7, 1).
    auto* helix = new WZHelix(doc.get());
    helix->mLayer = doc->mCurrentLayer;
    helix->mArcCenter = WZVector3(8, 6, 0);
    helix->mArcRadius = 1.0;
    helix->mStartAngle = 0.0;
    helix->mEndAngle = M_PI / 2;
    helix->mWholeTurns = 1;
    helix->mEnd.z = 1.0;
    Add(helix);
    auto* marker = new WZPoint(doc.get());
    marker->mLayer = doc->mCurrentLayer;
    marker->mStart = marker->mEnd = WZVector3(3.5, 2, 0);
    Add(marker);
    struct Case {
        const char* what;
        int variant;
        WZVector3 end;
        POINT pixel;
        int result;
        WZVector3 snapped;
    };
    const int alternate = WZObject::kProjectOnlyVariant;
    const Case cases[] = {
        {"crossing", 0, {2, 1, 0}, {350, 0}, 0, {3, 0, 0}},
        {"point", alternate, {2, 1, 0}, {350, 200}, 0, {3.5, 2, 0}},
        {"line middle", alternate, {2, 1, 0}, {350, 0}, 0, {2, 0, 0}},
        {"line end past the extension", alternate, {5, 1, 0}, {100, 0}, 0, {4, 0, 0}},
        {"zero-length line", alternate, {2, 1, 0}, {300, 350}, 0, {3, 3.5, 0.5}},
        {"arc end", alternate, {10.2, 0.5, 0}, {996, 40}, 0, {10, 0, 0}},
        {"arc middle", alternate, {9.5, 1.5, 0}, {996, 40}, 0, {8 + M_SQRT2, M_SQRT2, 0}},
        {"helix end, never its middle", alternate, {8.6, 6.9, 0}, {871, 671}, 0, {8, 7, 1}},
        {"nothing there", 0, {2, 1, 0}, {150, 300}, 5032, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.variant = c.variant;
        WZLine edited(WZVector3(1, 2, 0), c.end, doc.get());
        EXPECT_EQ(edited.SnapEndToIntersectionAt(view, CPoint(c.pixel.x, c.pixel.y)), c.result);
        EXPECT_NEAR(edited.mEnd.x, c.snapped.x, 1e-9);
        EXPECT_NEAR(edited.mEnd.y, c.snapped.y, 1e-9);
        EXPECT_NEAR(edited.mEnd.z, c.snapped.z, 1e-9);
    }
}

TEST_F(LineCreateTest, NothingUnderThePressBeepsAndKeepsNothing)
{
    WZLine* line = Draw(WZLine::kMethodPerpendicular, POINT{300, 300}, POINT{500, 400});
    EXPECT_TRUE(Noted("beep"));
    EXPECT_TRUE(Noted("release capture"));
    EXPECT_LT(line->LengthSquared3D(), 1e-24) << "the tool drops a line of no length";
}

TEST_F(LineCreateTest, RectangleAddsThreeSidesAndKeepsTheFirst)
{
    prefs->mGroupRectangles = 0;
    const int before = doc->mObjects.GetCount();
    WZLine* line = Draw(WZLine::kMethodRectangle, POINT{0, 0}, POINT{200, 100});
    EXPECT_EQ(doc->mObjects.GetCount(), before + 3);
    EXPECT_DOUBLE_EQ(line->mEnd.x, 2.0);
    EXPECT_DOUBLE_EQ(line->mEnd.y, 0.0);
    double perimeter = line->Length2D();
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
        perimeter += static_cast<WZObject*>(doc->mObjects.GetNext(pos))->Length2D();
    EXPECT_DOUBLE_EQ(perimeter, 6.0);
}

TEST_F(LineCreateTest, CouplerIsNoTrackAndEndsInCouplerMarks)
{
    doc->mCurrentLayer->mNewObjectsAsTrack = 1;
    WZLine* coupler = Draw(WZLine::kMethodCoupler, POINT{0, 0}, POINT{100, 0});
    EXPECT_TRUE(coupler->IsExtendedEnd());
    EXPECT_FALSE(coupler->IsTrack());
    EXPECT_EQ(coupler->GetStartMarker(), 10);
    EXPECT_EQ(coupler->GetEndMarker(), 11);
}

TEST_F(LineCreateTest, TheRubberBandIsDrawnInExclusiveOrAndErasedByTheNextStep)
{
    // The tool passes the feedback colour as the code; white on white in exclusive-or shows black.
    constexpr int kWhite = 0xFFFFFF;
    qvx::test::WhiteSurface surface;
    services.drawMethod = WZLine::kMethodFreehand;
    WZLine line(doc.get());
    line.mLayer = doc->mCurrentLayer;
    line.OnPlanButton(view, kWhite, &surface.dc, 0, 10, 20);
    line.OnPlanDrag(view, kWhite, &surface.dc, 0, 90, 20);
    EXPECT_TRUE(surface.Dark(50, 20));
    line.OnPlanDrag(view, kWhite, &surface.dc, 0, 10, 80);
    EXPECT_FALSE(surface.Dark(50, 20)) << "the previous band is erased";
    EXPECT_TRUE(surface.Dark(10, 50));
    // After a repaint there is nothing to erase: the band is only drawn.
    line.OnPlanDrag(view, kWhite, &surface.dc, 0x8000, 90, 80);
    EXPECT_TRUE(surface.Dark(10, 50));
    EXPECT_TRUE(surface.Dark(50, 50));
}

TEST_F(LineCreateTest, CurvesInsideEachOthersRadiusCannotBeJoined)
{
    WZCircle big(doc.get()), small(doc.get());
    big.mArcRadius = 10.0;
    big.mStartAngle = 0.0;
    big.mEndAngle = 1.0;
    small.mArcCenter = WZVector3(2, 0, 0);
    small.mArcRadius = 1.0;
    small.mStartAngle = 0.0;
    small.mEndAngle = 1.0;
    for (WZCircle* c : {&big, &small})
        c->RefreshPlanBounds();
    LineConnection c;
    c.first = &small;
    c.firstPick = small.mEnd;
    c.second = &big;
    c.secondPick = big.mEnd;
    WZLine line(doc.get());
    EXPECT_EQ(line.CheckCurvesApart(c), WZLine::kFirstCurveInside);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The first curve lies entirely within the radius of the second."), std::string::npos);
    std::swap(c.first, c.second);
    std::swap(c.firstPick, c.secondPick);
    EXPECT_EQ(line.CheckCurvesApart(c), WZLine::kSecondCurveInside);
    c.family = LineConnection::kConnectEnds;
    EXPECT_EQ(line.CheckCurvesApart(c), 0);
}

} // namespace
