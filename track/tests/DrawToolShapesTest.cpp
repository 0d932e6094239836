// The draw tool making shapes at a scrolled and zoomed view: every kind it makes by dragging or
// clicking lands where the mouse was, so the stored geometry equals the clicks mapped through the view.

#include "document/tests/QvxTestFolder.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/tests/ToolFakes.h"
#include "objects/WZHandle.h"
#include "objects/tools/WZDrawTool.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"
#include "platform/user/WinMessages.h"
#include "track/circle/WZCircle.h"
#include "track/circle/WZHelix.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace qvx::test;

namespace {

// The zoom is not 1 and the scroll is negative in x and positive in y, so a shape that ignores
// either one, or takes the scroll with the wrong sign, lands far from the expected spot. At this
// view the device point (100, 120) is ((100 - 1234) / 250, (120 + 5678) / 250) = (-4.536, 23.192)
// in the world.
constexpr double kViewZoom = 250.0;
const CPoint kViewScroll(-1234, 5678);

// Starts inside out, with left above right and bottom above top, so the first point added sets all
// four sides. A box that never got a point keeps the 1e300 limits and fails any comparison with a
// real drag.
struct PlanBox {
    double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
    void Add(const WZVector3& p)
    {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
};

// Drives the tools of a real document through a fake view. A test selects a tool with Draw, feeds
// it mouse messages in device points, then reads the document's object list and compares the
// geometry with World of those same points. NewDocument can be called again inside a test to give
// each case an empty document.
class DrawToolShapesTest : public QvxTestFolder {
protected:
    // The document has to exist before ShowAt, which writes into it. The preferences are put in
    // place before the document is created.
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        NewDocument();
        ShowAt(kViewZoom);
    }
    // The document goes first, while the process state and the test folder it was created under
    // are still there. The base class is torn down last, in reverse of SetUp.
    void TearDown() override
    {
        doc.reset();
        WZObject::ResetProcessState();
        QvxTestFolder::TearDown();
    }
    // Any earlier document is destroyed before the next is constructed, so two never exist
    // together; assigning the new one directly would build it while the old one still lived.
    // Pointers to objects or tools of the old document must not be used afterwards. The zoom in
    // force is kept, so a test that called ShowAt(100.0) still has 100 after this.
    void NewDocument()
    {
        doc.reset();
        doc = std::make_unique<CQvxDoc>();
        doc->mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc->OnNewDocument());
        ShowAt(view.context.mZoom);
    }
    // The view and the document's plan mapping at one zoom and scroll, as the plan view keeps them.
    void ShowAt(double zoom)
    {
        // Both copies of the mapping are written together, because World and Device read the
        // view's copy and would disagree with the document if only one changed. The scroll is the
        // same at every zoom, so one device point means different places: x = 100 is -4.536 at
        // zoom 250 and -11.34 at zoom 100.
        view.context.mZoom = doc->mDocInfo.mZoom = zoom;
        view.context.mScrollOrigin = doc->mDocInfo.mScrollOrigin = kViewScroll;
    }
    // Where a point the view hands to tools lies in the world, worked out here from the mapping.
    WZVector3 World(CPoint p) const
    {
        const CDrawContext& c = view.context;
        return WZVector3((p.x + c.mScrollOrigin.x) / c.mZoom, (p.y + c.mScrollOrigin.y) / c.mZoom, 0.0);
    }
    // The inverse of World, rounded to the nearest whole device unit. A point that came from World
    // returns exactly, for instance -4.536 * 250 + 1234 = 100, but an arbitrary world point can
    // move by up to half a unit, which is 0.005 at zoom 100.
    CPoint Device(const WZVector3& w) const
    {
        const CDrawContext& c = view.context;
        return CPoint(static_cast<int>(std::lround(w.x * c.mZoom - c.mScrollOrigin.x)),
                      static_cast<int>(std::lround(w.y * c.mZoom - c.mScrollOrigin.y)));
    }
    // The returned tool belongs to the document, so the reference must not outlive the next
    // NewDocument.
    WZTool& Draw(int kind, int command)
    {
        doc->SelectTool(qvx::kToolDraw, kind, command);
        return *doc->Tools().CurrentTool();
    }
    // Sends press, a move to the halfway point, a move to the end, and the release, so the tool
    // sees an intermediate position before the final one. From (100, 120) to (300, 260) the
    // halfway move is at (200, 190). With equal ends it is a click that does not travel. The
    // release carries no button flag, since the button is already up.
    void Drag(WZTool& tool, CPoint from, CPoint to)
    {
        tool.OnLButtonDown(view, MK_LBUTTON, from.x, from.y);
        tool.OnMouseMove(view, MK_LBUTTON, (from.x + to.x) / 2, (from.y + to.y) / 2);
        tool.OnMouseMove(view, MK_LBUTTON, to.x, to.y);
        tool.OnLButtonUp(view, 0, to.x, to.y);
    }
    // Clicks at every point, then a double click on the last, as a user ends an outline; without
    // moves the view passed over every move between the clicks.
    void Clicks(WZTool& tool, const std::vector<CPoint>& points, bool moves = true)
    {
        // The last point gets its own press and release here and then the double click below,
        // which is the order in which Windows reports a double click: down, up, double click, up.
        // The tool therefore meets that position twice and must keep it once. The list must not be
        // empty, because back() is taken from it.
        for (const CPoint& p : points) {
            if (moves)
                tool.OnMouseMove(view, 0, p.x, p.y);
            tool.OnLButtonDown(view, MK_LBUTTON, p.x, p.y);
            tool.OnLButtonUp(view, 0, p.x, p.y);
        }
        const CPoint last = points.back();
        tool.OnLButtonDblClk(view, MK_LBUTTON, last.x, last.y);
        tool.OnLButtonUp(view, 0, last.x, last.y);
    }
    std::vector<WZObject*> Objects()
    {
        std::vector<WZObject*> all;
        // GetNext returns the current object and moves the position on, so the loop has no step of
        // its own. The result is a snapshot of plain pointers, which stay usable only as long as
        // the document keeps those objects.
        for (POSITION pos = doc->mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
            all.push_back(static_cast<WZObject*>(doc->mDocInfo.mObjects.GetNext(pos)));
        return all;
    }
    // The plan box of every vertex of every object the document holds, members of groups too.
    PlanBox VertexBox()
    {
        PlanBox box;
        // A std::function is used because the lambda calls itself for group members, so groups
        // inside groups are followed to any depth. Objects that are neither group nor polygon add
        // nothing to the box.
        std::function<void(WZObject*)> add = [&](WZObject* o) {
            if (const auto* group = dynamic_cast<const WZGroup*>(o))
                for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
                    add(group->GetNextMember(pos));
            if (auto* polygon = dynamic_cast<WZPolygon*>(o))
                for (int i = 0; i < polygon->GetVertexCount(); ++i)
                    box.Add(*polygon->GetVertexAt(i));
        };
        for (WZObject* o : Objects())
            add(o);
        return box;
    }
    // A wrong count is recorded without stopping the test, and the first object is still returned
    // if there is one. An empty document gives nullptr, so callers check the pointer before they
    // use it.
    WZObject* Only()
    {
        const std::vector<WZObject*> all = Objects();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all.front();
    }

    // Declared before the document, which is given its address: members are destroyed in reverse
    // order, so the services outlive the document even without TearDown.
    ToolServices services;
    std::unique_ptr<CQvxDoc> doc;
    FakeToolView view;
};

// Compares in plan only, leaving z out. The tolerance of 1e-9 is far below one device unit, which
// is 0.004 at zoom 250, so a result that is a single unit off fails.
void ExpectAt(const WZVector3& got, const WZVector3& want, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}

// The release is right of and above the press in world terms, so the press gives the left and
// bottom of a box and the release its right and top. At zoom 250 the drag covers 0.8 by 0.56, and
// at zoom 100 it covers 2.0 by 1.4.
const CPoint kPress(100, 120);
const CPoint kRelease(300, 260);

} // namespace

TEST_F(DrawToolShapesTest, ShapesDraggedOutSpanTheDrag)
{
    struct Case {
        const char* name;
        int kind;
        int command;
    };
    const Case cases[] = {
        {"rectangle", qvx::kKindPolygon, 34037},
        {"triangle", qvx::kKindPolygon, 34036},
        {"terrain sheet", qvx::kKindPolygon, 34045},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument();
        Drag(Draw(c.kind, c.command), kPress, kRelease);
        ASSERT_FALSE(Objects().empty());
        // The box is taken over all vertices, so one check serves shapes with different numbers of
        // corners and shapes built from several polygons. Expected sides are -4.536 to -3.736 in x
        // and 23.192 to 23.752 in y.
        const PlanBox box = VertexBox();
        const WZVector3 a = World(kPress), b = World(kRelease);
        EXPECT_NEAR(box.left, a.x, 1e-9);
        EXPECT_NEAR(box.right, b.x, 1e-9);
        EXPECT_NEAR(box.bottom, a.y, 1e-9);
        EXPECT_NEAR(box.top, b.y, 1e-9);
    }
}

TEST_F(DrawToolShapesTest, LinesArcsHelicesAndPointsLandUnderTheMouse)
{
    Drag(Draw(qvx::kKindLine, 34000), kPress, kRelease);
    WZObject* line = Only();
    ASSERT_NE(line, nullptr);
    ExpectAt(line->GetStartPoint(), World(kPress), "line start");
    ExpectAt(line->GetEndPoint(), World(kRelease), "line end");

    NewDocument();
    Drag(Draw(qvx::kKindCircle, 34009), kPress, kRelease);
    auto* circle = dynamic_cast<WZCircle*>(Only());
    ASSERT_NE(circle, nullptr);
    ExpectAt(circle->mArcCenter, World(kPress), "circle centre");
    // The press is the centre and the release lies on the circle, so the radius is the length of
    // the drag: the square root of 0.8 squared plus 0.56 squared, about 0.9765.
    EXPECT_NEAR(circle->GetRadius(), std::sqrt(WZVector3::PlanDistanceSq(World(kPress), World(kRelease))), 1e-9);

    NewDocument();
    Drag(Draw(qvx::kKindHelix, 34033), kPress, kRelease);
    auto* helix = dynamic_cast<WZHelix*>(Only());
    ASSERT_NE(helix, nullptr);
    ExpectAt(helix->mArcCenter, World(kPress), "helix centre");
    // A helix dragged with no angle set beforehand gets one whole turn.
    EXPECT_EQ(helix->GetWholeTurns(), 1);

    NewDocument();
    // Press and release coincide, so this is a plain click at the release position.
    Drag(Draw(qvx::kKindPoint, 34014), kRelease, kRelease);
    WZObject* point = Only();
    ASSERT_NE(point, nullptr);
    ExpectAt(point->GetStartPoint(), World(kRelease), "point");
}

TEST_F(DrawToolShapesTest, OutlinesClickedPointByPointKeepEveryClick)
{
    const std::vector<CPoint> clicks{{100, 120}, {400, 130}, {380, 330}, {150, 300}};
    struct Case {
        const char* name;
        int kind;
        int command;
    };
    const Case cases[] = {
        {"freehand polygon", qvx::kKindPolygon, 34048},
        {"polyline", qvx::kKindPolygon, 34049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without moves, the tool has to take each vertex from the press itself and cannot rely on
        // a position remembered from an earlier move.
        for (const bool moves : {true, false}) {
            SCOPED_TRACE(moves ? "with moves" : "clicks alone");
            NewDocument();
            WZTool& tool = Draw(c.kind, c.command);
            Clicks(tool, clicks, moves);
            auto* polygon = dynamic_cast<WZPolygon*>(Only());
            ASSERT_NE(polygon, nullptr);
            // Four clicks must give four vertices although the double click repeats the last
            // position. Only after this count holds is it valid to index the vertices below.
            ASSERT_EQ(polygon->GetVertexCount(), static_cast<int>(clicks.size()));
            for (size_t i = 0; i < clicks.size(); ++i)
                ExpectAt(*polygon->GetVertexAt(static_cast<int>(i)), World(clicks[i]), "vertex");
            EXPECT_FALSE(polygon->IsBeingCreated());
            EXPECT_EQ(doc->Tools().CurrentTool(), &tool) << "the draw tool stays for the next outline";
        }
    }
}

TEST_F(DrawToolShapesTest, ASplineStartsAndEndsAtItsClicks)
{
    const std::vector<CPoint> clicks{{100, 120}, {400, 130}, {380, 330}};
    Clicks(Draw(qvx::kKindSpline, 34083), clicks);
    WZObject* spline = Only();
    ASSERT_NE(spline, nullptr);
    ExpectAt(spline->GetStartPoint(), World(clicks.front()), "first vertex");
    ExpectAt(spline->GetEndPoint(), World(clicks.back()), "last vertex");
    // The clicks fix only the ends here. The curve between them is tested by taking the point at
    // parameter 0.5 from the spline and asking the document what lies there, so evaluation and
    // picking have to agree.
    WZVector3 onIt;
    spline->PointAtParameter(onIt, 0.5);
    EXPECT_EQ(doc->mDocInfo.FindObjectAt(doc->mDocInfo.PlanContext(), onIt), spline) << "a click on it finds it";
}

// A double click with the select tool edits a copy through handles on its vertices: they are in the
// document while the edit lasts (drawn and picked there), a drag moves the vertex under them, and
// they leave with the edit, also when the document is emptied in the middle of it.
TEST_F(DrawToolShapesTest, ASplinesVertexIsDraggedByItsHandle)
{
    // Both endings run the same edit and drag first and differ only in how the edit stops: Escape
    // must restore the original vertex, while emptying the document must cope with handles that
    // are still listed in it.
    enum Ending { Escape, Emptied };
    for (const Ending ending : {Escape, Emptied}) {
        SCOPED_TRACE(ending);
        NewDocument();
        ManualClock clock;
        // The tool's time comes from this clock, so time passes only where the test advances it
        // and the result does not depend on how fast the machine runs.
        doc->Tools().UseClock(clock.clock);
        const std::vector<CPoint> clicks{{100, 120}, {400, 130}, {380, 330}};
        Clicks(Draw(qvx::kKindSpline, 34083), clicks);
        doc->SelectTool(qvx::kToolSelect, qvx::kMethodSelect, 0);
        auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().CurrentTool());
        ASSERT_NE(tool, nullptr);
        const CPoint middle = clicks[1];
        ASSERT_EQ(tool->OnLButtonDblClk(view, 0, middle.x, middle.y), 1);
        // The edit works on a copy, so the vertex checks during the drag read the copy, while the
        // check after Escape looks up the object the document holds.
        auto* copy = dynamic_cast<WZPolygon*>(tool->EditedCopy());
        ASSERT_NE(copy, nullptr);
        // Counts afresh from the document at each call, so the same lambda shows the handles being
        // present during the edit and gone after it.
        const auto handles = [&] {
            const std::vector<WZObject*> all = Objects();
            return std::count_if(all.begin(), all.end(), [](WZObject* o) { return o->GetKind() == qvx::kKindHandle; });
        };
        EXPECT_GE(handles(), 3) << "a handle on every vertex";

        // A move of 60 device units in y only, which is 60 / 250 = 0.24 in the world: the vertex
        // goes from y 23.232 to 23.472 and keeps its x. The first vertex is checked as well, to
        // show that the drag moves one vertex and not the whole curve.
        const CPoint to(middle.x, middle.y + 60);
        tool->OnLButtonDown(view, MK_LBUTTON, middle.x, middle.y);
        // Time is advanced between the press and the first move, so the moves come as a deliberate
        // drag and not at the same instant as the press.
        clock.Advance(200);
        tool->OnMouseMove(view, MK_LBUTTON, middle.x, middle.y + 30);
        tool->OnMouseMove(view, MK_LBUTTON, to.x, to.y);
        tool->OnLButtonUp(view, 0, to.x, to.y);
        ExpectAt(*copy->GetVertexAt(1), World(to), "dragged vertex");
        ExpectAt(*copy->GetVertexAt(0), World(clicks[0]), "first vertex");

        if (ending == Escape) {
            tool->OnEscape(view);
            EXPECT_EQ(handles(), 0);
            ASSERT_EQ(Objects().size(), 1u);
            ExpectAt(*dynamic_cast<WZPolygon*>(Objects().front())->GetVertexAt(1), World(middle), "put back");
        } else {
            doc->DeleteContents();
            EXPECT_TRUE(Objects().empty());
        }
    }
}

// A spline's direction handles stand for no vertex of their own: chosen with a point's handle,
// Delete removes that point only. The handles are put anew after each vertex command, and the
// document lists exactly the copy's handles while the edit lasts.
TEST_F(DrawToolShapesTest, ASplinesVerticesAreDeletedAndAddedInItsEdit)
{
    const std::vector<CPoint> clicks{{100, 120}, {400, 130}, {380, 330}};
    Clicks(Draw(qvx::kKindSpline, 34083), clicks);
    doc->SelectTool(qvx::kToolSelect, qvx::kMethodSelect, 0);
    auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().CurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->OnLButtonDblClk(view, 0, clicks[1].x, clicks[1].y), 1);
    auto* copy = dynamic_cast<WZPolygon*>(tool->EditedCopy());
    ASSERT_NE(copy, nullptr);
    // Compares the document's handles with the copy's own list by count and then by identity.
    // Equal counts rule out stale handles left behind in the document, and the search rules out a
    // handle the copy holds that was not listed.
    const auto expectHandlesListed = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<WZObject*> listed;
        for (WZObject* o : Objects()) {
            if (o->GetKind() == qvx::kKindHandle)
                listed.push_back(o);
        }
        ASSERT_EQ(listed.size(), copy->GetHandles().size());
        for (const auto& handle : copy->GetHandles())
            EXPECT_NE(std::find(listed.begin(), listed.end(), handle.get()), listed.end());
    };
    expectHandlesListed("at the start");
    for (const auto& handle : copy->GetHandles()) {
        // A handle's linked object tells the two sorts apart: a point's handle links to the copy
        // and its value is the vertex index, while a direction handle links to something else.
        // Selecting point 1 together with all direction handles shows that the latter do not cause
        // further vertices to be deleted.
        const bool pointOne = handle->GetValue() == 1 && handle->GetLinkedObject() == copy;
        const bool direction = handle->GetLinkedObject() != copy;
        if (pointOne || direction)
            doc->mDocInfo.SelectObject(handle.get(), FALSE, TRUE, FALSE);
    }
    ASSERT_TRUE(tool->RunVertexCommand(qvx::IVertexCommands::kDeleteVertices));
    // Vertices 0 and 2 remain, so the former last point is now at index 1. The copy itself stays
    // the same object through the command, but its handles do not, so no handle pointer is kept
    // from before.
    ASSERT_EQ(copy->GetVertexCount(), 2);
    ExpectAt(*copy->GetVertexAt(0), World(clicks[0]), "first point stays");
    ExpectAt(*copy->GetVertexAt(1), World(clicks[2]), "last point stays");
    expectHandlesListed("after Delete");

    WZVector3 onCurve;
    // The device point (240, 230) is close to the middle of the line between the remaining clicks
    // (100, 120) and (380, 330), so the nearest point on the curve falls between them and the new
    // vertex must get index 1.
    copy->NearestPointOnObject(onCurve, World(CPoint(240, 230)));
    tool->SetClickPoint(onCurve);
    ASSERT_TRUE(tool->RunVertexCommand(qvx::IVertexCommands::kAddVertex));
    ASSERT_EQ(copy->GetVertexCount(), 3);
    ExpectAt(*copy->GetVertexAt(1), onCurve, "between the two");
    expectHandlesListed("after Add vertex");

    tool->OnEscape(view);
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(dynamic_cast<WZPolygon*>(Objects().front())->GetVertexCount(), 3);
    // With the edit ended there is no copy to work on, so the command has to report that it did
    // nothing.
    EXPECT_FALSE(tool->RunVertexCommand(qvx::IVertexCommands::kDeleteVertices)) << "no edit";
}

TEST_F(DrawToolShapesTest, EasementAndLineLeavesAnArcByASpiralAndAStraight)
{
    struct Case {
        const char* name;
        double startAngle, endAngle;
        // Where the press lands on the arc, as an angle about its centre.
        double pressAngle;
    };
    const Case cases[] = {
        {"quarter arc at its start", 0.0, M_PI / 2.0, 0.0},
        {"whole circle off its ends", 0.0, 0.0, 0.3},
    };
    const WZVector3 centre(-8.0, 59.0, 0.0);
    const double radius = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument();
        ShowAt(100.0);
        auto* arc = new WZCircle(&doc->mDocInfo);
        arc->mArcRadius = radius;
        arc->mArcCenter = centre;
        arc->mStartAngle = c.startAngle;
        arc->mEndAngle = c.endAngle;
        // The geometry is written straight into the fields, so the bounds are refreshed by hand,
        // before the arc is added to the document.
        arc->RefreshPlanBounds();
        doc->mDocInfo.AssignObjectNumber(arc, FALSE, nullptr);
        doc->mDocInfo.AddObject(arc, FALSE, FALSE);
        // For the quarter arc this is (-6, 59), device point (634, 222). For the circle it is
        // about (-6.089, 59.591), which rounds to (625, 281), so the press lies slightly off the
        // arc and the tool has to snap to it.
        const WZVector3 press = centre + WZVector3(std::cos(c.pressAngle), std::sin(c.pressAngle), 0.0) * radius;

        // The mouse comes over the arc first, as a user's does, and the hover marks it.
        WZTool& tool = Draw(qvx::kKindLine, 34007);
        tool.OnMouseMove(view, 0, Device(press).x, Device(press).y);
        Drag(tool, Device(press), Device(WZVector3(-5.9, 61.0, 0.0)));
        WZObject* line = nullptr;
        WZObject* spiral = nullptr;
        WZObject* trimmed = nullptr;
        // Whatever is neither line nor spiral counts as the trimmed arc. With exactly three
        // objects and all three pointers set, there must be one of each, since a second object of
        // one sort would leave another pointer null.
        for (WZObject* o : Objects()) {
            (o->GetKind() == qvx::kKindLine ? line : o->GetKind() == qvx::kKindSpiral ? spiral : trimmed) = o;
        }
        ASSERT_EQ(Objects().size(), 3u);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(spiral, nullptr);
        ASSERT_NE(trimmed, nullptr);
        // The spiral joins the trimmed arc at one end and the straight at the other.
        const WZVector3 toArc = spiral->NearestVertex(trimmed->NearestVertex(spiral->GetEndPoint()));
        EXPECT_LT(std::sqrt(trimmed->DistanceSquared2D(toArc, FALSE)), 1e-6);
        // This limit is on a squared distance, so 1e-12 is the same 1e-6 of length that the arc
        // joint is allowed.
        EXPECT_LT(WZVector3::PlanDistanceSq(spiral->NearestVertex(line->GetStartPoint()), line->GetStartPoint()), 1e-12);
    }
}

// A turnout clicked onto a straight with the draw tool, as the plan view hands the mouse over (a move
// onto the straight, the press, the release where pressed): wherever along the straight, the turnout
// lies between two pieces of it, and each piece and the turnout name each other where they meet.
TEST_F(DrawToolShapesTest, ATurnoutClickedOntoAStraightIsLinkedToBothItsPieces)
{
    const CPoint from(100, 200), to(300, 200);
    for (const int percent : {20, 30, 45, 50, 55, 70, 80}) {
        SCOPED_TRACE(percent);
        NewDocument();
        ShowAt(100.0);
        auto* line = new WZLine(World(from), World(to), &doc->mDocInfo);
        line->SetTrack(TRUE, FALSE);
        line->RefreshPlanBounds();
        // The number is assigned before the line is added; links between track objects are
        // compared with these numbers further down.
        doc->mDocInfo.AssignObjectNumber(line, FALSE, nullptr);
        doc->mDocInfo.AddObject(line, FALSE, FALSE);
        // Measured along a straight of 200 device units, 2.0 in the world at zoom 100: 45 percent
        // is x = 100 + 200 * 45 / 100 = 190. At 20 and 80 percent the press is 0.4 from the nearer
        // end.
        const CPoint press(from.x + (to.x - from.x) * percent / 100, from.y);
        WZTool& tool = Draw(qvx::kKindTurnout, 34024);
        tool.OnMouseMove(view, 0, press.x, press.y - 30);
        tool.OnMouseMove(view, 0, press.x, press.y);
        tool.OnLButtonDown(view, MK_LBUTTON, press.x, press.y);
        tool.OnLButtonUp(view, 0, press.x, press.y);
        WZObject* turnout = nullptr;
        std::vector<WZObject*> pieces;
        for (WZObject* o : Objects()) {
            if (o->GetKind() == qvx::kKindTurnout)
                turnout = o;
            else
                pieces.push_back(o);
        }
        ASSERT_NE(turnout, nullptr);
        ASSERT_EQ(pieces.size(), 2u);
        for (WZObject* piece : pieces) {
            // Either end of the turnout may meet the piece, so both are tried. If the piece's
            // start touches the turnout, its start link must name the turnout; otherwise its end
            // link must.
            const bool atStart = WZVector3::CoincidePlan(piece->GetStartPoint(), turnout->GetStartPoint()) ||
                                 WZVector3::CoincidePlan(piece->GetStartPoint(), turnout->GetEndPoint());
            EXPECT_EQ(atStart ? piece->GetStartLink() : piece->GetEndLink(), turnout->GetNumber())
                << "piece " << piece->GetNumber() << " from " << piece->GetStartPoint().x << " to "
                << piece->GetEndPoint().x << ", turnout from " << turnout->GetStartPoint().x << " to "
                << turnout->GetEndPoint().x;
        }
        const std::pair<int, int> turnoutLinks(turnout->GetStartLink(), turnout->GetEndLink());
        // The order of the pieces in the document and the direction of the turnout are both left
        // open, so the two links may name the pieces either way round, but they must name both.
        EXPECT_TRUE(turnoutLinks == std::make_pair(pieces[0]->GetNumber(), pieces[1]->GetNumber()) ||
                    turnoutLinks == std::make_pair(pieces[1]->GetNumber(), pieces[0]->GetNumber()))
            << "turnout links " << turnoutLinks.first << " " << turnoutLinks.second;
    }
}

// A user aims a turnout at a straight as drawn: a press a pixel or two off its centre line, or over
// its ties where they are drawn wide, latches on and cuts it, at every zoom; a press clearly beside
// the drawn track does not.
TEST_F(DrawToolShapesTest, ATurnoutPressedBesideTheCentreLineLatchesWhereverTheTrackIsDrawn)
{
    const double pixel = kPlanUnitsPerPixel;
    for (const double zoom : {2000.0, 10000.0, 40000.0}) {
        NewDocument();
        ShowAt(zoom);
        const double halfTie =
            doc->mDocInfo.TrackDimension(doc->mDocInfo.mCurrentLayer, IDocumentModel::kTieLength) / 2.0;
        // Half a tie in screen pixels, cut down to a whole number. A press at tiePixels - 1 is
        // therefore within the tie, and one at tiePixels + 5 is clearly outside it.
        const int tiePixels = static_cast<int>(halfTie * zoom / pixel);
        std::vector<std::pair<int, bool>> offsets = {{0, true}, {1, true}, {-2, true}, {2, true}};
        // The miss is at least 6 pixels off even where ties are drawn tiny: tiePixels 0 gives 6,
        // tiePixels 3 gives 8 and tiePixels 12 gives 17.
        offsets.emplace_back(std::max(6, tiePixels + 5), false);
        if (zoom > 20000.0) {
            ASSERT_GT(tiePixels, 6) << "the ties are drawn wider than the aperture";
            // The assertion above makes this press at least 6 pixels from the centre line, so
            // latching here has to come from the drawn width of the track. The sign puts it on the
            // opposite side from the miss.
            offsets.emplace_back(-(tiePixels - 1), true);
        }
        for (const auto& [offset, latches] : offsets) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", " << offset << " px off the line");
            NewDocument();
            ShowAt(zoom);
            // Built from the scroll so that the straight is in view at every zoom: its start is
            // always at device point (0, 400), and its middle, one unit further on, is at x equal
            // to the zoom.
            const WZVector3 a(kViewScroll.x / zoom, (kViewScroll.y + 400.0) / zoom, 0.0);
            auto* line = new WZLine(a, a + WZVector3(2.0, 0.0, 0.0), &doc->mDocInfo);
            line->SetTrack(TRUE, FALSE);
            line->RefreshPlanBounds();
            doc->mDocInfo.AssignObjectNumber(line, FALSE, nullptr);
            doc->mDocInfo.AddObject(line, FALSE, FALSE);
            const CPoint middle = Device(a + WZVector3(1.0, 0.0, 0.0));
            const CPoint press(middle.x, middle.y + static_cast<int>(std::lround(offset * pixel)));
            WZTool& tool = Draw(qvx::kKindTurnout, 34024);
            tool.OnMouseMove(view, 0, press.x, press.y);
            // The hover is checked before the press because the press is what cuts the straight;
            // after it, objects are counted by kind and the line pointer is no longer used.
            EXPECT_EQ(doc->HoverObject() == line, latches) << "the straight is highlighted before the press";
            tool.OnLButtonDown(view, MK_LBUTTON, press.x, press.y);
            tool.OnLButtonUp(view, 0, press.x, press.y);
            int turnouts = 0, linked = 0, pieces = 0;
            for (WZObject* o : Objects()) {
                if (o->GetKind() == qvx::kKindTurnout) {
                    ++turnouts;
                    // A link of 0 means that nothing is joined at that end, so a latched turnout
                    // adds 2 here and a loose one adds 0.
                    linked += (o->GetStartLink() != 0) + (o->GetEndLink() != 0);
                    if (latches) {
                        EXPECT_NEAR(o->GetStartPoint().y, a.y, 1e-9) << "lies on the straight";
                    }
                } else {
                    ++pieces;
                }
            }
            // A miss still places a turnout, but free of the track: the straight stays whole as
            // one piece and neither end is linked.
            EXPECT_EQ(turnouts, 1);
            EXPECT_EQ(pieces, latches ? 2 : 1);
            EXPECT_EQ(linked, latches ? 2 : 0);
        }
    }
}

// An arc angle fixed on the helix template is the whole angle of the new helix's path, and the Data
// bar shows it back as typed.
TEST_F(DrawToolShapesTest, HelixArcAngleFixedOnTheTemplateWindsItsTurns)
{
    struct Case {
        const char* angle;
        // Turns are the typed angle divided by 360, so 450 gives 1.25. That case shows that a part
        // turn survives, which a count of whole turns could not.
        double turns;
    } cases[] = {{"720", 2.0}, {"1080", 3.0}, {"360", 1.0}, {"450", 1.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        NewDocument();
        WZTool& tool = Draw(qvx::kKindHelix, 34033);
        WZObject* helixTemplate = tool.GetCurrentPrototype()->GetTemplate();
        ASSERT_NE(helixTemplate, nullptr);
        // The angle goes onto the template before the drag, since the new helix takes it from
        // there. Row 4 is also the row read back from the finished helix below.
        ASSERT_EQ(helixTemplate->ApplyPropertyEdit(4, CString(c.angle)), 1);
        Drag(tool, kPress, kRelease);
        auto* helix = dynamic_cast<WZHelix*>(Only());
        ASSERT_NE(helix, nullptr);
        EXPECT_NEAR(helix->GetTurns(), c.turns, 1e-9);
        CString label, shown;
        int rowKind = 0;
        BOOL readOnly = FALSE;
        helix->FillPropertyGrid(4, label, shown, rowKind, readOnly);
        EXPECT_EQ(shown, doc->mDocInfo.FormatAngle(std::atof(c.angle)));
        // Done last, once the helix has been checked, so that the angle fixed for this case does
        // not stay fixed on the template.
        helixTemplate->SetPropertyFlag(4, 0);
    }
}

// A rectangle, a terrain sheet and a sphere are each one group, selected, and one undo step: Undo
// leaves nothing behind, Redo brings the group back. The sheet's and sphere's outlines only shaped
// the pieces and are gone.
TEST_F(DrawToolShapesTest, RectanglesSheetsAndSpheresAreOneGroupAndOneUndoStep)
{
    struct Case {
        const char* name;
        int kind;
        int command;
        int members;
        int memberKind;
    };
    const Case cases[] = {
        {"rectangle", qvx::kKindLine, 34002, 4, qvx::kKindLine},
        {"terrain sheet", qvx::kKindPolygon, 34045, 4, qvx::kKindPolygon},
        {"sphere", qvx::kKindPolygon, 34044, 24, qvx::kKindGroup},
    };
    CWZPreferences& prefs = *CWZPreferences::Instance();
    // Set before the loop creates its documents, so each one is made with undo and grouping
    // already in force. The 24 sides are also the 24 members expected of the sphere, each of them
    // a group itself.
    prefs.mUndoLevels = 50;
    prefs.mGroupRectangles = 1;
    prefs.mPolygonSides = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument();
        // 2 by 1.4 metres: the sheet takes 2 by 2 cells of a metre.
        ShowAt(100.0);
        Drag(Draw(c.kind, c.command), kPress, kRelease);
        auto* group = dynamic_cast<WZGroup*>(Only());
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->IsSelected());
        ASSERT_EQ(group->Members().GetCount(), c.members);
        for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;) {
            WZObject* member = group->GetNextMember(pos);
            EXPECT_EQ(member->GetKind(), c.memberKind);
            EXPECT_FALSE(member->IsToolFeedback());
        }
        EXPECT_EQ(doc->Tools().mInput.lastCreated, group);

        // A single Undo has to empty the document; if the pieces or the outline had been recorded
        // as steps of their own, something would remain. After Redo the group is looked up again,
        // as the earlier pointer is not relied on past the Undo.
        ASSERT_EQ(doc->mDocInfo.UndoAction(), 0);
        EXPECT_TRUE(Objects().empty());
        ASSERT_EQ(doc->mDocInfo.RedoAction(), 0);
        EXPECT_NE(dynamic_cast<WZGroup*>(Only()), nullptr);
    }
}

TEST_F(DrawToolShapesTest, ASphereStandsOnItsMiddleAtElevationZeroAndShadesSmoothly)
{
    CWZPreferences::Instance()->mPolygonSides = 24;
    Drag(Draw(qvx::kKindPolygon, 34044), kPress, kRelease);
    auto* sphere = dynamic_cast<WZGroup*>(Only());
    ASSERT_NE(sphere, nullptr);
    CString name;
    EXPECT_EQ(sphere->GetName(name), "Sphere");
    // The lower limit rules out a flat result, for which the symmetry check that follows would
    // hold trivially with both elevations at 0.
    EXPECT_GT(sphere->GetMaxElevation(), 0.1);
    EXPECT_NEAR(sphere->GetMinElevation(), -sphere->GetMaxElevation(), 1e-9);
    EXPECT_TRUE(sphere->GetGroupSwitchB());
    EXPECT_TRUE(sphere->GetGroupSwitchC());
    EXPECT_TRUE(sphere->GetGroupSwitchD());
    // Back faces are culled: every face must look outward.
    CObList faces;
    // The list holds plain pointers to the faces and does not own them, so the sphere must stay in
    // the document while they are used.
    sphere->CollectPolygons(faces, TRUE);
    ASSERT_FALSE(faces.IsEmpty());
    std::vector<WZVector3> middles;
    WZVector3 centre;
    for (POSITION pos = faces.GetHeadPosition(); pos != nullptr;) {
        auto* face = static_cast<WZPolygon*>(faces.GetNext(pos));
        WZVector3 middle;
        // The mean of the face's corners, summed from a default-constructed vector that has to
        // start at zero. The mean of these middles in turn serves as the sphere's centre.
        for (int i = 0; i < face->GetVertexCount(); ++i)
            middle = middle + *face->GetVertexAt(i) * (1.0 / face->GetVertexCount());
        middles.push_back(middle);
        centre = centre + middle * (1.0 / static_cast<double>(faces.GetCount()));
    }
    int inward = 0;
    size_t i = 0;
    // Walks the list in the same order as the first pass, so index i pairs each face with its own
    // middle.
    for (POSITION pos = faces.GetHeadPosition(); pos != nullptr; ++i) {
        const auto* face = static_cast<const WZPolygon*>(faces.GetNext(pos));
        const WZVector3 n = face->ComputeNormalOf(face->GetVertexCount());
        const WZVector3 out = middles[i] - centre;
        // The sum of products is the dot product of the normal with the direction from the centre
        // to the face, and is negative when the face looks inward. The addition binds tighter than
        // the comparison, so the whole sum is tested and 1 or 0 is added to the count.
        inward += n.x * out.x + n.y * out.y + n.z * out.z < 0.0 ? 1 : 0;
    }
    EXPECT_EQ(inward, 0) << "of " << faces.GetCount() << " faces";
}

// With rectangles left loose the four sides are four objects, still one undo step.
TEST_F(DrawToolShapesTest, ALooseRectangleIsFourLinesInOneUndoStep)
{
    // Only the undo depth is changed, ahead of a new document. The grouping preference is left as
    // SetUp arranged it, and the four separate objects below depend on that.
    CWZPreferences::Instance()->mUndoLevels = 50;
    NewDocument();
    Drag(Draw(qvx::kKindLine, 34002), kPress, kRelease);
    EXPECT_EQ(Objects().size(), 4u);
    ASSERT_EQ(doc->mDocInfo.UndoAction(), 0);
    EXPECT_TRUE(Objects().empty());
}
