// The commands on track: sorting the drawing, turning a turnout onto its next end or its other hand,
// closing a route, the railroad-track style and taking routes apart.

#include "commands/CommandTable.h"
#include "commands/tests/CommandFixture.h"
#include "objects/tools/WZSelectTool.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/route/WZTrack.h"
#include "track/spline/WZSpline.h"
#include "track/turnout/WZTurnout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using qvx::test::CommandFixture;
using qvx::test::NotedItem;

// Ids for Run and Query. Commands that have a name in cmd, such as kUndo, are used by that name.
constexpr int kSortDrawing = 34503;
constexpr int kRotateToNextEnd = 34819;
constexpr int kMoveRoutingSide = 35221;
constexpr int kRouteClosed = 35257;
constexpr int kToggleTrackStyle = 35234;
constexpr int kRouteToCurves = 35320;
constexpr int kRouteToObjects = 35254;
constexpr int kFlipRightLeft = 34214;

class TrackEditCommands : public CommandFixture {
protected:
    // Gives the object its layer, number and plan bounds before the document lists it. Selecting
    // adds to what is already selected, so the order of the Add calls is also the order of the
    // selection, and several tests depend on which object comes first.
    template <class T>
    T* Add(T* object, bool select = true)
    {
        object->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(object, TRUE, nullptr);
        object->RefreshPlanBounds();
        Info().AddObject(object, TRUE, TRUE);
        if (select)
            Info().SelectObject(object, TRUE, TRUE, FALSE);
        return object;
    }
    WZLine* AddLine(const WZVector3& a, const WZVector3& b, bool select = true)
    {
        return Add(new WZLine(a, b, &Info()), select);
    }
    // A straight turnout whose through route starts at the origin heading along x.
    WZTurnout* AddTurnout(bool select = true)
    {
        auto* turnout = new WZTurnout(&Info());
        // Only type and name are set; the other fields keep their defaults.
        WZTurnoutData data;
        data.type = WZTurnoutData::Straight;
        data.name = "No. 6";
        turnout->SetStartPoint(WZVector3(0, 0, 0));
        turnout->Rebuild(&data);
        turnout->SetTrack(TRUE, TRUE);
        return Add(turnout, select);
    }
    WZTrack* AddRoute(std::initializer_list<WZVector3> points, bool select = true)
    {
        auto* route = new WZTrack(&Info());
        for (const WZVector3& p : points)
            route->AppendPoint(p);
        route->SetTrack(TRUE, TRUE);
        // Built once all points are in and the track flag is set, because the tests count and read
        // the pieces straight away.
        route->BuildPieces();
        return Add(route, select);
    }
    // A snapshot of the plan's list in its order. Comparing two of them checks both the identity
    // of the objects and their places.
    std::vector<WZObject*> Listed()
    {
        std::vector<WZObject*> objects;
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;)
            objects.push_back(static_cast<WZObject*>(Info().mObjects.GetNext(pos)));
        return objects;
    }
    // A wrong count is noted as a failure but does not stop the test. With nothing selected the
    // result is null, so callers assert on it before using it.
    WZObject* OnlySelected()
    {
        EXPECT_EQ(Info().mSelection.GetCount(), 1);
        return Info().mSelection.IsEmpty() ? nullptr : static_cast<WZObject*>(Info().mSelection.GetHead());
    }
    void Deselect() { Info().DeselectAll(TRUE, nullptr, nullptr, TRUE); }
};

// Brings an angle into the range from -pi to pi, so that headings a full turn apart compare as
// equal: -pi - pi = -2 pi becomes 0.
double Wrapped(double a)
{
    return std::remainder(a, 2 * std::numbers::pi);
}

// Compares x and y only; the height is left out.
void ExpectPlanNear(const WZVector3& p, const WZVector3& want, const char* what)
{
    EXPECT_NEAR(p.x, want.x, 1e-6) << what;
    EXPECT_NEAR(p.y, want.y, 1e-6) << what;
}

TEST_F(TrackEditCommands, SortDrawingOrdersTheWholePlanAlongTheViewAxisOutsideThe3DView)
{
    // The lines go in at x = 5, 1 and 3, in neither rising nor falling order, and unselected,
    // since sorting takes the whole plan.
    WZLine* right = AddLine({5, 0, 0}, {6, 0, 0}, false);
    WZLine* left = AddLine({1, 0, 0}, {2, 0, 0}, false);
    WZLine* middle = AddLine({3, 0, 0}, {4, 0, 0}, false);
    // Cleared so that the flag checked below comes from sorting and not from setting up the plan.
    doc->SetModifiedFlag(FALSE);

    Info().mIn3DMode = true;
    EXPECT_EQ(Query(kSortDrawing).enabled, 0);
    // The command is handled even while its menu item is disabled, so the list itself has to show
    // that the 3D check holds there too.
    ASSERT_TRUE(Run(kSortDrawing));
    EXPECT_EQ(Listed(), (std::vector<WZObject*>{right, left, middle})) << "nothing is sorted in 3D";
    Info().mIn3DMode = false;

    struct Case {
        int direction;
        std::vector<WZObject*> order;
    };
    // Direction 0 sorts by rising x and 3 by falling x. The second pass starts from the order the
    // first one left.
    for (const Case& c : {Case{0, {left, middle, right}}, Case{3, {right, middle, left}}}) {
        SCOPED_TRACE(c.direction);
        Info().mViewDirection = c.direction;
        EXPECT_EQ(Query(kSortDrawing).enabled, 1);
        ASSERT_TRUE(Run(kSortDrawing));
        EXPECT_EQ(Listed(), c.order);
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(TrackEditCommands, RotateToNextEndStepsThroughTheTurnoutsEndsAtTheTrackEnd)
{
    // The track comes from negative x and ends at the origin, just where the turnout starts. It
    // stays unselected so that the turnout is the only object the command acts on.
    AddLine({-2, 0, 0}, {0, 0, 0}, false)->SetTrack(TRUE, TRUE);
    WZTurnout* original = AddTurnout();
    ExpectPlanNear(original->GetRouteEndPoint(0), {0, 0, 0}, "the turnout starts at the track's end");
    // Kept from before the first turn, to be compared after the third.
    const WZVector3 diverging = original->GetRouteEndPoint(2);
    EXPECT_EQ(Query(kRotateToNextEnd).enabled, 1);

    // Ends 2, 1 and 0 in turn stand on the track's end, each pointing back along the track.
    for (int end : {2, 1, 0}) {
        SCOPED_TRACE(end);
        ASSERT_TRUE(Run(kRotateToNextEnd));
        // Fetched from the selection after each run, because the command may put another object in
        // the turnout's place.
        auto* turned = dynamic_cast<WZTurnout*>(OnlySelected());
        ASSERT_NE(turned, nullptr);
        ExpectPlanNear(turned->GetRouteEndPoint(end), {0, 0, 0}, "the next end at the track's end");
        WZVector3 atEnd;
        const WZObject* part = turned->FindNearestRouteEnd({0, 0, 0}, &atEnd);
        ASSERT_NE(part, nullptr);
        // The part may meet the track with its start or its end. A squared distance below 1e-12
        // means within 1e-6 of its end, and that choice picks the angle to read.
        const bool partEnd = WZVector3::PlanDistanceSq(part->GetEndPoint(), atEnd) < 1e-12;
        // The track lies towards negative x, so the heading at this end must be pi. Wrapped also
        // accepts -pi.
        EXPECT_NEAR(Wrapped(part->GetEndAngle(partEnd ? TRUE : FALSE) - std::numbers::pi), 0, 1e-6);
    }
    auto* back = dynamic_cast<WZTurnout*>(OnlySelected());
    ASSERT_NE(back, nullptr);
    ExpectPlanNear(back->GetRouteEndPoint(2), diverging, "three turns bring it back");

    // Each turn is one step.
    ASSERT_TRUE(Run(cmd::kUndo));
    // The track line and one turnout.
    ASSERT_EQ(Listed().size(), 2u);
    auto* undone = dynamic_cast<WZTurnout*>(Listed()[1]);
    ASSERT_NE(undone, nullptr);
    // The last turn had put end 0 on the track; undoing it alone puts end 1 back there.
    ExpectPlanNear(undone->GetRouteEndPoint(1), {0, 0, 0}, "the turn before");
}

TEST_F(TrackEditCommands, MoveRoutingSideSwitchesTheTurnoutsHand)
{
    WZTurnout* original = AddTurnout();
    const bool left = original->IsLeftRoute();
    // The through route runs along x, so the sign of the diverging end's y tells the hand.
    const double side = original->GetRouteEndPoint(2).y;
    // With a side of zero the comparison with -side below would pass without a flip.
    ASSERT_GT(std::fabs(side), 1e-3) << "the diverging end lies to one side";

    // Selected: flipped right/left, in its place.
    ASSERT_TRUE(Run(kMoveRoutingSide));
    auto* flipped = dynamic_cast<WZTurnout*>(OnlySelected());
    ASSERT_NE(flipped, nullptr);
    EXPECT_NE(flipped->IsLeftRoute(), left);
    EXPECT_NEAR(flipped->GetRouteEndPoint(2).y, -side, 1e-6);
    ExpectPlanNear(flipped->GetRouteEndPoint(0), original->GetRouteEndPoint(0), "the start stays");
    ASSERT_TRUE(Run(cmd::kUndo));
    // Undo puts back the same object, not a copy, which is why original can be used again below.
    EXPECT_EQ(Listed(), std::vector<WZObject*>{original});

    // Nothing selected: the turnout under the last click, which names its nearest end.
    Deselect();
    // The select tool holds the last click. Setting its point stands for a click of the mouse.
    auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().ToolOfKind(qvx::kToolSelect));
    ASSERT_NE(tool, nullptr);
    // End 1 is the far end of the through route, so the test can tell it from the start when the
    // command picks the nearest end.
    const WZVector3 near = original->GetRouteEndPoint(1);
    tool->SetClickPoint(near);
    ASSERT_TRUE(Run(kMoveRoutingSide));
    ASSERT_EQ(Listed().size(), 1u);
    auto* switched = dynamic_cast<WZTurnout*>(Listed()[0]);
    ASSERT_NE(switched, nullptr);
    EXPECT_NE(switched, original);
    EXPECT_NE(switched->IsLeftRoute(), left);
    ExpectPlanNear(switched->GetThirdPoint(), near, "the end nearest the click");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{original});
}

TEST_F(TrackEditCommands, FlipTopBottomTurnsOneTurnoutHalfRoundOnItsOtherHand)
{
    WZTurnout* original = AddTurnout();
    WZVector3 centre;
    original->GetCenter(centre);
    const WZVector3 start = original->GetRouteEndPoint(0);
    // The menu text follows the selection: one turnout alone gets its own wording, and with a line
    // before it the general one appears below.
    EXPECT_EQ(Query(cmd::kFlipTopBottom).text, "Flip entry/exit\tF11");
    ASSERT_TRUE(Run(cmd::kFlipTopBottom));
    auto* flipped = dynamic_cast<WZTurnout*>(OnlySelected());
    ASSERT_NE(flipped, nullptr);
    EXPECT_NE(flipped->IsLeftRoute(), original->IsLeftRoute());
    // Half a turn about c takes a point p to 2c - p: with the centre at (1, 0), a start at (0, 0)
    // would land on (2, 0).
    ExpectPlanNear(flipped->GetRouteEndPoint(0), {2 * centre.x - start.x, 2 * centre.y - start.y, 0},
                   "the start half round about the centre");

    // With a line selected first the two are flipped as any objects.
    Deselect();
    WZLine* line = AddLine({0, 5, 0}, {2, 5, 0});
    Info().SelectObject(flipped, TRUE, TRUE, FALSE);
    EXPECT_EQ(Query(cmd::kFlipTopBottom).text, "Flip top/bottom\tF11") << "a turnout among others";
    ASSERT_TRUE(Run(kFlipRightLeft));
    ASSERT_EQ(Info().mSelection.GetCount(), 2);
    // The head of the selection stands for the line, which was selected first.
    const auto* mirrored = static_cast<WZObject*>(Info().mSelection.GetHead());
    // Mirrored about its own middle, the line from x = 0 to x = 2 now starts at x = 2, where it
    // used to end.
    ExpectPlanNear(mirrored->GetStartPoint(), line->GetEndPoint(), "the line mirrored in place");
}

TEST_F(TrackEditCommands, RouteClosedClosesAndOpensTheOneSelectedRoute)
{
    // Three sides of a square. Closing it has to add the fourth, from (0, 10) back to (0, 0).
    WZTrack* route = AddRoute({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    ASSERT_FALSE(route->IsClosedOutline());
    const int openPieces = route->GetPieceCount();
    NotedItem item = Query(kRouteClosed);
    EXPECT_EQ(item.enabled, 1);
    EXPECT_EQ(item.checked, 0);

    ASSERT_TRUE(Run(kRouteClosed));
    auto* closed = dynamic_cast<WZTrack*>(OnlySelected());
    ASSERT_NE(closed, nullptr);
    EXPECT_NE(closed, route);
    EXPECT_TRUE(closed->IsClosedOutline());
    EXPECT_GT(closed->GetPieceCount(), openPieces) << "the loop runs back to the start";
    EXPECT_EQ(Query(kRouteClosed).checked, 1);

    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{route});
    Deselect();
    // Selected explicitly after undo, so that the next runs do not depend on what undo leaves
    // selected.
    Info().SelectObject(route, TRUE, TRUE, FALSE);
    ASSERT_TRUE(Run(kRouteClosed));
    // The second run acts on the closed route that the first one left selected, and opens it
    // again.
    ASSERT_TRUE(Run(kRouteClosed));
    auto* opened = dynamic_cast<WZTrack*>(OnlySelected());
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsClosedOutline());
    EXPECT_EQ(opened->GetPieceCount(), openPieces);

    // With a second object selected nothing happens.
    AddLine({20, 0, 0}, {21, 0, 0});
    EXPECT_EQ(Query(kRouteClosed).enabled, 0);
    ASSERT_TRUE(Run(kRouteClosed));
    // The line was added after the route, so the route is still first in the list, and the same
    // pointer shows it was not replaced.
    EXPECT_EQ(Listed()[0], opened);
    EXPECT_FALSE(opened->IsClosedOutline());
}

TEST_F(TrackEditCommands, ToggleTrackStyleSwitchesLinesSplinesAndRoutesOnly)
{
    auto* polygon = new WZPolygon(&Info());
    polygon->AppendPoint({0, 0, 0}, 0);
    polygon->AppendPoint({1, 1, 0}, 0);
    Add(polygon);
    EXPECT_EQ(Query(kToggleTrackStyle).enabled, 0) << "a polygon first";
    Deselect();
    WZLine* line = AddLine({0, 0, 0}, {1, 0, 0});
    WZTrack* route = AddRoute({{0, 2, 0}, {5, 2, 0}});
    // The polygon is now selected last. The line at the head of the selection enables the command,
    // where the polygon at the head had disabled it.
    Info().SelectObject(polygon, TRUE, TRUE, FALSE);
    const BOOL lineWasTrack = line->IsTrack();
    EXPECT_EQ(Query(kToggleTrackStyle).enabled, 1);

    ASSERT_TRUE(Run(kToggleTrackStyle));
    ASSERT_EQ(Info().mSelection.GetCount(), 2) << "the polygon is left out";
    const std::vector<WZObject*> objects = Listed();
    ASSERT_EQ(objects.size(), 3u);
    // The polygon keeps its identity and its place, and the changed line and route take the places
    // of the old ones. That is why they can be read by index.
    EXPECT_EQ(objects[0], polygon);
    EXPECT_NE(objects[1]->IsTrack(), lineWasTrack);
    auto* plain = dynamic_cast<WZTrack*>(objects[2]);
    ASSERT_NE(plain, nullptr);
    // AddRoute had made the route a track, so the toggle must turn that off.
    EXPECT_FALSE(plain->IsTrack());
    EXPECT_FALSE(plain->GetPiece(0)->IsTrack()) << "the route's pieces follow it";

    ASSERT_TRUE(Run(cmd::kUndo));
    // One undo brings back both replaced objects, as the same pointers in the same order.
    EXPECT_EQ(Listed(), (std::vector<WZObject*>{polygon, line, route}));
}

TEST_F(TrackEditCommands, RouteConversionsReplaceRoutesByTheirPiecesAsOneStep)
{
    // Route to objects: the straights in line come back as one.
    WZTrack* route = AddRoute({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}});
    ASSERT_GT(route->GetPieceCount(), 0);
    EXPECT_EQ(Query(kRouteToCurves).enabled, 0) << "a route is no curve";
    EXPECT_EQ(Query(kRouteToObjects).enabled, 1);
    ASSERT_TRUE(Run(kRouteToCurves));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{route});

    ASSERT_TRUE(Run(kRouteToObjects));
    ASSERT_EQ(Listed().size(), 1u);
    auto* straight = dynamic_cast<WZLine*>(OnlySelected());
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(Listed()[0], straight);
    ExpectPlanNear(straight->GetStartPoint(), {0, 0, 0}, "the start of the route");
    ExpectPlanNear(straight->GetEndPoint(), {10, 0, 0}, "the end of the route");
    EXPECT_TRUE(straight->IsTrack());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{route});

    // A spline that is no route stands for no pieces and stays, beside a route that goes.
    Deselect();
    auto* spline = new WZSpline(&Info(), qvx::spline::kCubic);
    spline->AppendPoint({0, 20, 0}, 0);
    spline->AppendPoint({5, 25, 0}, 0);
    // The route is selected before Add selects the spline, so the route heads the selection and
    // both are offered to the command.
    Info().SelectObject(route, TRUE, TRUE, FALSE);
    Add(spline);
    ASSERT_TRUE(Run(kRouteToObjects));
    const std::vector<WZObject*> after = Listed();
    // Found by address, so the spline was neither removed nor replaced by a copy.
    EXPECT_NE(std::find(after.begin(), after.end(), spline), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), route), after.end());
}

TEST_F(TrackEditCommands, RouteToCurvesWithAPolygonFirstDoesNothing)
{
    auto* polygon = new WZPolygon(&Info());
    polygon->AppendPoint({0, 0, 0}, 0);
    polygon->AppendPoint({1, 1, 0}, 0);
    Add(polygon);
    EXPECT_EQ(Query(kRouteToCurves).enabled, 0);
    ASSERT_TRUE(Run(kRouteToCurves));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{polygon});
    // Adding the polygon records no undo step either, so a step here could only have come from the
    // command.
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

} // namespace
