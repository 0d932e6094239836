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
#include "track/spiral/WZSpiral.h"
#include "track/turnout/WZTurnout.h"
#include "track/tests/PlanChecks.h"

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
    // A turnout of the type from (0.5, y) eastwards, built and in the document; null when it does not
    // build.
    WZTurnout* AddTurnout(int type, double y)
    {
        WZTurnoutData record;
        record.type = type;
        auto* turnout = new WZTurnout(doc.get());
        turnout->SetStartPoint({0.5, y, 0});
        turnout->SetEndPoint({0.5 + record.normalLength, y, 0});
        if (turnout->Rebuild(&record) != 0) {
            delete turnout;
            return nullptr;
        }
        turnout->TakeNewNumbers(*doc);
        doc->AddObject(turnout, TRUE, FALSE);
        turnout->RefreshPlanBounds();
        return turnout;
    }
    // A counter-clockwise arc, not yet in the document.
    WZCircle* NewArc(const WZVector3& centre, double radius, double from, double to)
    {
        auto* arc = new WZCircle(doc.get());
        arc->mLayer = doc->mCurrentLayer;
        arc->mArcCenter = centre;
        arc->mArcRadius = radius;
        arc->mStartAngle = from;
        arc->mEndAngle = to;
        arc->RefreshPlanBounds();
        return arc;
    }
    // Draw as the draw tool does it: the kept line joins the document as the last step of the action.
    WZLine* DrawIntoDocument(int method, POINT a, POINT b)
    {
        services.drawMethod = method;
        auto* line = new WZLine(doc.get());
        line->mLayer = doc->mCurrentLayer;
        line->OnPlanButton(view, 0, nullptr, 0, a.x, a.y);
        line->OnPlanDrag(view, 0, nullptr, 0, b.x, b.y);
        line->OnPlanRelease(view, 0, nullptr, 0, b.x, b.y);
        doc->AddObject(line, TRUE, TRUE);
        doc->RecordChange(nullptr, line, FALSE);
        return line;
    }
    std::vector<WZObject*> Objects() const
    {
        std::vector<WZObject*> list;
        for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
            list.push_back(static_cast<WZObject*>(doc->mObjects.GetNext(pos)));
        return list;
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

using qvx::test::Kink;
using qvx::test::PlanGap;

// Curve and line: the straight leaves the arc through a spiral of 0.65 R. It lies on the arc's
// tangent moved out by the clothoid's shift (series of L and R), the spiral ends on the arc without a
// kink, and the arc is trimmed there, all undone by one step.
TEST_F(LineCreateTest, CurveAndLineEasesTheStraightOutOfTheArc)
{
    const double r = 4.0;
    const double l = 0.65 * r;
    const double shift =
        l * l / (24 * r) - std::pow(l, 4) / (2688 * std::pow(r, 3)) + std::pow(l, 6) / (506880 * std::pow(r, 5));
    struct Case {
        const char* what;
        WZVector3 centre;
        POINT press, drag;
        WZVector3 outward;
    };
    const Case cases[] = {
        {"from the end", {0, 0, 0}, {69, 394}, {-300, 420}, {-1, 0, 0}},
        {"from the start", {20, 0, 0}, {2394, 69}, {2420, -300}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WZCircle* arc = Add(NewArc(c.centre, r, 0.0, M_PI_2));
        const WZVector3 pick = arc->NearestVertex(WZVector3(c.press.x / 100.0, c.press.y / 100.0, 0));
        const WZVector3 farEnd = arc->FarthestVertex(pick);
        const std::vector<WZObject*> before = Objects();
        WZLine* line = DrawIntoDocument(WZLine::kMethodCurveAndLine, c.press, c.drag);
        EXPECT_FALSE(Noted("beep"));

        const std::vector<WZObject*> after = Objects();
        ASSERT_EQ(after.size(), before.size() + 2) << "the arc's trimmed copy took its place";
        EXPECT_EQ(std::find(after.begin(), after.end(), arc), after.end());
        auto* copy = dynamic_cast<WZCircle*>(after[after.size() - 3]);
        auto* spiral = dynamic_cast<WZSpiral*>(after[after.size() - 2]);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(spiral, nullptr);
        EXPECT_NE(copy->GetNumber(), arc->GetNumber());
        EXPECT_NEAR(spiral->GetRadius(), r, 1e-12);
        EXPECT_NEAR(spiral->Length2D(), l, 1e-9);

        const WZVector3 s = line->mStart, e = line->mEnd;
        const double run = PlanGap(s, e);
        ASSERT_GT(run, 0.1);
        EXPECT_NEAR(((e.x - s.x) * c.outward.x + (e.y - s.y) * c.outward.y) / run, 1.0, 1e-9) << "it leaves outward";
        const double offCentre = std::fabs((e.x - s.x) * (c.centre.y - s.y) - (e.y - s.y) * (c.centre.x - s.x)) / run;
        EXPECT_NEAR(offCentre, r + shift, 1e-6) << "on the tangent moved out by the shift";
        EXPECT_LT(PlanGap(spiral->GetStartPoint(), s), 1e-9);
        EXPECT_NEAR(std::remainder(spiral->AngleAtPoint(s) - std::atan2(c.outward.y, c.outward.x), 2 * M_PI), 0.0,
            1e-9);

        const WZVector3 joint = spiral->GetEndPoint();
        EXPECT_NEAR(PlanGap(joint, c.centre), r, 1e-9);
        EXPECT_LT(PlanGap(copy->NearestVertex(joint), joint), 1e-9);
        EXPECT_LT(PlanGap(copy->FarthestVertex(joint), farEnd), 1e-9);
        EXPECT_LT(Kink(*copy, *spiral, joint), 1e-6);

        ASSERT_EQ(doc->UndoAction(), 0);
        EXPECT_EQ(Objects(), before);
        EXPECT_LT(PlanGap(arc->NearestVertex(pick), pick), 1e-12) << "the arc is whole again";
    }
}

// Dragged back over the arc, the line still leaves it: a tenth of the radius outward.
TEST_F(LineCreateTest, CurveAndLineDraggedBackwardLeavesOutward)
{
    Add(NewArc(WZVector3(0, 0, 0), 4.0, 0.0, M_PI_2));
    WZLine* line = Draw(WZLine::kMethodCurveAndLine, POINT{69, 394}, POINT{300, 420});
    EXPECT_NEAR(line->mEnd.x - line->mStart.x, -0.4, 1e-9);
    EXPECT_NEAR(line->mEnd.y - line->mStart.y, 0.0, 1e-9);
}

// Only an arc can be eased out of; anything else beeps and leaves the document as it was.
TEST_F(LineCreateTest, CurveAndLineFromAStraightBeepsAndCancels)
{
    Add(new WZLine(WZVector3(0, 0, 0), WZVector3(4, 0, 0), doc.get()));
    const std::vector<WZObject*> before = Objects();
    Draw(WZLine::kMethodCurveAndLine, POINT{398, 0}, POINT{600, 20});
    EXPECT_TRUE(Noted("beep"));
    EXPECT_TRUE(Noted("release capture"));
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(TheLineCreation().spirals[0], nullptr);
}

// An arc shorter than the spiral needs would be trimmed away: the release refuses and keeps it.
TEST_F(LineCreateTest, CurveAndLineRefusesAnArcTooShortForTheSpiral)
{
    WZCircle* arc = Add(NewArc(WZVector3(0, 0, 0), 4.0, M_PI_2 - 0.2, M_PI_2));
    const std::vector<WZObject*> before = Objects();
    Draw(WZLine::kMethodCurveAndLine, POINT{7, 400}, POINT{-300, 420});
    EXPECT_TRUE(Noted("beep"));
    EXPECT_EQ(Objects(), before);
    EXPECT_NEAR(arc->mStartAngle, M_PI_2 - 0.2, 1e-12);
    EXPECT_EQ(TheLineCreation().spirals[0], nullptr);
}

// An arc inside a group: the group, copied whole with the arc trimmed, takes the group's place.
TEST_F(LineCreateTest, CurveAndLineInsideAGroupReplacesTheGroup)
{
    auto* group = new WZGroup(doc.get());
    group->mLayer = doc->mCurrentLayer;
    auto* inner = new WZGroup(doc.get());
    inner->mLayer = doc->mCurrentLayer;
    WZCircle* arc = NewArc(WZVector3(0, 0, 0), 4.0, 0.0, M_PI_2);
    inner->AddMember(new WZLine(WZVector3(10, 0, 0), WZVector3(12, 0, 0), doc.get()));
    inner->AddMember(arc);
    group->AddMember(inner);
    Add(group);
    const std::vector<WZObject*> before = Objects();
    DrawIntoDocument(WZLine::kMethodCurveAndLine, POINT{69, 394}, POINT{-300, 420});
    EXPECT_FALSE(Noted("beep"));

    const std::vector<WZObject*> after = Objects();
    ASSERT_EQ(after.size(), before.size() + 2);
    auto* replaced = dynamic_cast<WZGroup*>(after.front());
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, group);
    auto* spiral = dynamic_cast<WZSpiral*>(after[after.size() - 2]);
    ASSERT_NE(spiral, nullptr);
    auto* copiedInner = static_cast<WZGroup*>(replaced->Members().GetHead());
    auto* trimmed = dynamic_cast<WZCircle*>(copiedInner->Members().GetTail());
    ASSERT_NE(trimmed, nullptr);
    const WZVector3 joint = spiral->GetEndPoint();
    EXPECT_LT(PlanGap(trimmed->NearestVertex(joint), joint), 1e-9);
    EXPECT_LT(Kink(*trimmed, *spiral, joint), 1e-6);
    EXPECT_NEAR(arc->mEndAngle, M_PI_2, 1e-12) << "the group that left is untouched";

    ASSERT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(Objects(), before);
}

// The spiral is exclusive-or feedback: each drag erases the last image before drawing, and a tool
// switched off frees it.
TEST_F(LineCreateTest, CurveAndLineSpiralIsDrawnOncePerDrag)
{
    constexpr int kWhite = 0xFFFFFF;
    Add(NewArc(WZVector3(0.5, 0, 0), 0.4, 0.0, M_PI_2));
    qvx::test::WhiteSurface surface;
    const auto spiralShows = [&surface] {
        for (int x = 45; x <= 55; ++x)
            for (int y = 36; y <= 44; ++y)
                if (surface.Dark(x, y))
                    return true;
        return false;
    };
    services.drawMethod = WZLine::kMethodCurveAndLine;
    WZLine line(doc.get());
    line.mLayer = doc->mCurrentLayer;
    line.OnPlanButton(view, kWhite, &surface.dc, 0, 57, 39);
    EXPECT_TRUE(spiralShows());
    line.OnPlanDrag(view, kWhite, &surface.dc, 0, 10, 45);
    EXPECT_TRUE(spiralShows());
    line.OnPlanDrag(view, kWhite, &surface.dc, 0, 20, 45);
    EXPECT_TRUE(spiralShows());
    ASSERT_NE(TheLineCreation().spirals[0], nullptr);
    WZLine::FreeDragScratchObjects();
    EXPECT_EQ(TheLineCreation().spirals[0], nullptr);
}

// The circle's transition method takes the piece of a group under the press, as the line does.
TEST_F(LineCreateTest, CircleTransitionPressDescendsIntoAGroup)
{
    auto* group = new WZGroup(doc.get());
    group->mLayer = doc->mCurrentLayer;
    WZCircle* arc = NewArc(WZVector3(0, 0, 0), 2.0, 0.0, M_PI_2);
    group->AddMember(arc);
    Add(group);
    services.drawMethod = 50;
    WZCircle circle(doc.get());
    circle.OnPlanButton(view, 0, nullptr, 0, 0, 200);
    EXPECT_FALSE(Noted("beep"));
    EXPECT_EQ(TheCircleCreation().firstPicked, arc);
    WZCircle::FreeDragScratchObjects();
}

} // namespace

// A freehand track line pressed a few pixels from a free end of track starts exactly there, keeps
// the piece's direction and names it as neighbour, as the piece names the new line.
TEST_F(LineCreateTest, FreehandTrackPressedNearAFreeEndRunsOnFromIt)
{
    doc->mCurrentLayer->mNewObjectsAsTrack = 1;
    WZLine* first = DrawIntoDocument(WZLine::kMethodFreehand, POINT{0, 0}, POINT{200, 100});
    ASSERT_TRUE(first->IsTrack());
    struct Case {
        const char* what;
        POINT press;
        bool joins;
    };
    const Case cases[] = {
        {"two pixels off the end", POINT{202, 98}, true},
        {"five pixels off the end", POINT{205, 100}, true},
        {"eight pixels off the end", POINT{208, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WZLine* second = Draw(WZLine::kMethodFreehand, c.press, POINT{400, 150});
        EXPECT_EQ(WZVector3::DistanceSq(second->mStart, first->mEnd) < 1e-18, c.joins);
        if (!c.joins)
            continue;
        // Along the first piece's direction, however the mouse went.
        WZVector3 along = second->mEnd - second->mStart;
        EXPECT_NEAR(along.y / along.x, 0.5, 1e-9);
        EXPECT_GT(along.x, 0.0);
        EXPECT_EQ(second->GetStartLink(), first->GetNumber());
        EXPECT_EQ(first->GetEndLink(), second->GetNumber());
        first->SetEndLink(0);
    }

    // An end that is already joined is not free: the press stays where it was.
    WZLine* joined = DrawIntoDocument(WZLine::kMethodFreehand, POINT{202, 98}, POINT{400, 200});
    ASSERT_EQ(first->GetEndLink(), joined->GetNumber());
    WZLine* third = Draw(WZLine::kMethodFreehand, POINT{201, 99}, POINT{300, 300});
    EXPECT_NEAR(third->mStart.x, 2.01, 1e-9);
    EXPECT_EQ(third->GetStartLink(), 0);
}

// From an arc's free end the line keeps the arc's tangent there wherever the mouse goes, as from a
// straight: its start does not slide round the arc to the tangent from the mouse.
TEST_F(LineCreateTest, FreehandTrackPressedNearAnArcsFreeEndRunsOnAlongItsTangent)
{
    doc->mCurrentLayer->mNewObjectsAsTrack = 1;
    // A quarter circle of radius 3 m ending at (0, 3), heading west there.
    WZCircle* arc = Add(NewArc(WZVector3(0.0, 0.0, 0.0), 3.0, 0.0, M_PI_2));
    arc->SetTrack(TRUE, TRUE);
    arc->GetBounds(view);
    for (const POINT drag : {POINT{-300, 330}, POINT{-300, 280}, POINT{-100, 305}}) {
        SCOPED_TRACE(drag.y);
        WZLine* line = Draw(WZLine::kMethodFreehand, POINT{2, 301}, drag);
        EXPECT_LT(WZVector3::PlanDistanceSq(line->mStart, arc->mEnd), 1e-18);
        EXPECT_NEAR(line->mEnd.y, 3.0, 1e-9);
        EXPECT_NEAR(line->mEnd.x, drag.x / 100.0, 1e-9);
        EXPECT_EQ(line->GetStartLink(), arc->GetNumber());
        arc->SetEndLink(0);
    }
}

TEST_F(LineCreateTest, AnArcProjectedFromATrackEndIsItsNeighbour)
{
    doc->mCurrentLayer->mNewObjectsAsTrack = 1;
    struct Case {
        const char* what;
        bool alt;
        POINT press;
    };
    // Projecting, pressed with Alt on the straight, or without it a couple of pixels off its free end:
    // the arc leaves the end tangentially.
    const Case cases[] = {{"Alt on the straight", true, POINT{298, 0}}, {"near the free end", false, POINT{302, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WZLine* straight = DrawIntoDocument(WZLine::kMethodFreehand, POINT{0, 0}, POINT{300, 0});
        services.drawMethod = 49;
        services.altHeld = c.alt;
        auto arc = std::make_unique<WZCircle>(doc.get());
        arc->mLayer = doc->mCurrentLayer;
        arc->SetTrack(TRUE, TRUE);
        arc->OnPlanButton(view, 0, nullptr, 0, c.press.x, c.press.y);
        arc->OnPlanDrag(view, 0, nullptr, 0, 350, 60);
        arc->OnPlanRelease(view, 0, nullptr, 0, 350, 60);
        services.altHeld = false;
        ASSERT_FALSE(arc->IsDegenerate());
        const bool startThere = WZVector3::PlanDistanceSq(arc->mStart, straight->mEnd) < 1e-14;
        const bool endThere = WZVector3::PlanDistanceSq(arc->mEnd, straight->mEnd) < 1e-14;
        ASSERT_TRUE(startThere || endThere);
        EXPECT_EQ(straight->GetEndLink(), arc->GetNumber());
        EXPECT_EQ(startThere ? arc->GetStartLink() : arc->GetEndLink(), straight->GetNumber());
        WZCircle::FreeDragScratchObjects();
        doc->RemoveObject(straight, TRUE, FALSE);
        delete straight;
    }
}

// A projecting curve pressed with Alt on a turnout's diverging end leaves that end along the
// diverging route, with the radius of the Connect settings: the turnout stands for its piece there.
TEST_F(LineCreateTest, AnArcProjectedFromATurnoutsEndLeavesItsRoute)
{
    doc->mCurrentLayer->mNewObjectsAsTrack = 1;
    struct Case {
        const char* what;
        bool alt;
        int offPixels; // the press beside the end, along x
    };
    const Case cases[] = {{"Alt on the end", true, 0}, {"near the free end", false, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const double y = k.alt ? 0.5 : 2.5;
        WZTurnout* turnout = AddTurnout(WZTurnoutData::Straight, y);
        ASSERT_NE(turnout, nullptr);
        const WZVector3 end = turnout->GetRouteEndPoint(2);
        WZObject* leg = turnout->Part(WZTurnout::kDivergingLeg);
        ASSERT_NE(leg, nullptr);
        const double heading = leg->AngleAtPoint(end);
        services.drawMethod = 49;
        services.altHeld = k.alt;
        auto arc = std::make_unique<WZCircle>(doc.get());
        arc->mLayer = doc->mCurrentLayer;
        arc->SetTrack(TRUE, TRUE);
        const POINT press{int(std::lround(end.x * 100)) + k.offPixels, int(std::lround(end.y * 100))};
        const POINT ahead{press.x + int(std::lround(80 * std::cos(heading))),
                          press.y + int(std::lround(80 * std::sin(heading)))};
        arc->OnPlanButton(view, 0, nullptr, 0, press.x, press.y);
        arc->OnPlanDrag(view, 0, nullptr, 0, ahead.x, ahead.y);
        arc->OnPlanRelease(view, 0, nullptr, 0, ahead.x, ahead.y);
        services.altHeld = false;
        ASSERT_FALSE(arc->IsDegenerate());
        EXPECT_GT(arc->mArcRadius, 0.01);
        const bool startThere = WZVector3::PlanDistanceSq(arc->mStart, end) < 1e-14;
        const bool endThere = WZVector3::PlanDistanceSq(arc->mEnd, end) < 1e-14;
        ASSERT_TRUE(startThere || endThere) << "the arc leaves the diverging end";
        // Leaving the end, the arc runs on along the route: its outward direction there is opposite.
        EXPECT_NEAR(std::fabs(std::remainder(arc->AngleAtPoint(end) - heading, 2.0 * M_PI)), M_PI, 1e-6);
        WZCircle::FreeDragScratchObjects();
    }
}

// A projecting line from a turnout's ends runs on along each route, exactly.
TEST_F(LineCreateTest, ALineProjectedFromATurnoutsEndsRunsOnAlongTheRoute)
{
    for (const int type : {0, 1, 2, 3, 4, 5}) {
        for (const int index : {1, 2}) {
            // A wye has no through route.
            if (type == WZTurnoutData::Wye && index == 1)
                continue;
            SCOPED_TRACE(testing::Message() << "type " << type << " end " << index);
            // Each turnout a metre above the one before, clear of it.
            const double y = 2.5 + 2 * type + index;
            WZTurnout* turnout = AddTurnout(type, y);
            ASSERT_NE(turnout, nullptr);
            const WZVector3 end = turnout->GetRouteEndPoint(index);
            WZVector3 at = end;
            WZObject* piece = turnout->PartUnder(at);
            ASSERT_NE(piece, nullptr);
            const double heading = piece->AngleAtPoint(end);
            services.altHeld = true;
            const POINT press{int(std::lround(end.x * 100)), int(std::lround(end.y * 100))};
            WZLine* line = Draw(WZLine::kMethodProjecting, press,
                                POINT{press.x + int(std::lround(80 * std::cos(heading))),
                                      press.y + int(std::lround(80 * std::sin(heading)))});
            services.altHeld = false;
            ASSERT_LT(WZVector3::PlanDistanceSq(line->mStart, end), 1e-14);
            const double along = std::atan2(line->mEnd.y - line->mStart.y, line->mEnd.x - line->mStart.x);
            EXPECT_NEAR(std::remainder(along - heading, 2.0 * M_PI), 0.0, 1e-9);
        }
    }
}
