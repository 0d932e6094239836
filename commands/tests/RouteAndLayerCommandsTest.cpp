/*
 * Runs the path, layer, font and diagnostic commands against the fixture's document and checks the
 * objects, selection, path, undo steps and preferences they leave. RouteCommands puts pieces on
 * the path, PathPolygons builds on it and also serves the slicing tests, and FontCommands adds
 * selected texts. The answers of a dialog, such as trackSides, sliceAtDistance, layerSheet or
 * fontSheet, must be set on the host before Run, because the command asks for them while it runs.
 * An answer left unset acts as a cancel. The plan picture test needs no document and calls its
 * functions directly.
 */
#include "commands/CommandTable.h"
#include "commands/PlanPicture.h"
#include "commands/tests/CommandFixture.h"

#include "platform/core/Paths.h"
#include "track/circle/WZCircle.h"
#include "terrain/mesh/WZMesh.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/route/WZTrack.h"
#include "objects/WZGroup.h"
#include "objects/WZMath.h"
#include "objects/tools/WZPrototypeObject.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using qvx::test::CommandFixture;

constexpr int kPathToRoute = 35256;

class RouteCommands : public CommandFixture {
protected:
    // A straight on the path (and selected), on the layer given or the current one.
    WZLine* AddPathLine(const WZVector3& a, const WZVector3& b, WZLayer* layer = nullptr)
    {
        auto* line = new WZLine(a, b, &Info());
        // A null layer means the document's current one. The layer is set before OnPath adds the
        // line to the document.
        line->SetLayer(layer != nullptr ? layer : Info().mCurrentLayer, FALSE);
        line->SetTrack(TRUE, TRUE);
        return OnPath(line);
    }
    // A quarter circle of radius 2 about the origin from (2, 0) to (0, 2), on the path.
    WZCircle* AddPathQuarter()
    {
        auto* arc = new WZCircle(&Info());
        arc->SetCentre({0, 0, 0});
        arc->SetRadius(2.0);
        // Angles and end points describe the same arc twice and have to agree: angle 0 with radius
        // 2 is (2, 0), and a quarter turn on is (0, 2).
        arc->SetArcStartAngle(0.0);
        arc->SetArcEndAngle(std::numbers::pi / 2);
        arc->SetStartPoint({2, 0, 0});
        arc->SetEndPoint({0, 2, 0});
        arc->SetLayer(Info().mCurrentLayer, FALSE);
        return OnPath(arc);
    }
    template <class T>
    T* OnPath(T* object)
    {
        // The object gets its number and its plan bounds before it goes into the document, and
        // joins the selection and the path after that. The path keeps the order of the calls, so a
        // test has to add its pieces in the order in which they are to be walked.
        Info().AssignObjectNumber(object, TRUE, nullptr);
        object->RefreshPlanBounds();
        Info().AddObject(object, TRUE, TRUE);
        Info().SelectObject(object, FALSE, TRUE, FALSE);
        Info().mPath.AddTail(object);
        return object;
    }
    std::vector<WZObject*> Objects()
    {
        // A copy of the top level of the document's list. Members of groups are not looked into;
        // CollectDeep further down does that.
        std::vector<WZObject*> objects;
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;)
            objects.push_back(static_cast<WZObject*>(Info().mObjects.GetNext(pos)));
        return objects;
    }
    // The one route of the document; null (with a failure) when there is not exactly one object.
    WZTrack* OnlyRoute()
    {
        const std::vector<WZObject*> objects = Objects();
        EXPECT_EQ(objects.size(), 1u);
        // Null has two causes: a count other than one, which is also reported as a failure, or a
        // single object that is not a route. The callers assert on the pointer before they use it.
        return objects.size() == 1 ? dynamic_cast<WZTrack*>(objects[0]) : nullptr;
    }
};

void ExpectPlanPoint(const WZColorVertex& vertex, double x, double y)
{
    // Compares the plan position alone. Heights need a check of their own where they matter, as
    // the ballast contours do.
    EXPECT_NEAR(vertex.pos.x, x, 1e-9);
    EXPECT_NEAR(vertex.pos.y, y, 1e-9);
}

TEST_F(RouteCommands, AClosedLoopBecomesOneRouteWithoutItsFirstVertexRepeated)
{
    AddPathLine({0, 0, 0}, {4, 0, 0});
    AddPathLine({4, 0, 0}, {4, 3, 0});
    AddPathLine({4, 3, 0}, {0, 0, 0});
    ASSERT_TRUE(Run(kPathToRoute));

    WZTrack* route = OnlyRoute();
    ASSERT_NE(route, nullptr);
    const auto& vertices = route->GetVertices();
    // Three straights give four points, the last of which is again (0, 0). It is dropped, and the
    // closed outline flag carries the closing side from (4, 3) back to the start.
    ASSERT_EQ(vertices.size(), 3u);
    ExpectPlanPoint(vertices[0], 0, 0);
    ExpectPlanPoint(vertices[1], 4, 0);
    ExpectPlanPoint(vertices[2], 4, 3);
    EXPECT_TRUE(route->IsClosedOutline());
    EXPECT_TRUE(route->IsTrack());
    EXPECT_EQ(route->GetLayer(), Info().mCurrentLayer);
    EXPECT_GT(route->GetPieceCount(), 0);
    ASSERT_EQ(Info().mSelection.GetCount(), 1);
    EXPECT_EQ(Info().mSelection.GetHead(), route);

    // One step brings the three straights back.
    ASSERT_TRUE(Run(cmd::kUndo));
    // Three objects and not four: undoing takes the route away in the same step in which the
    // straights return.
    EXPECT_EQ(Objects().size(), 3u);
}

TEST_F(RouteCommands, APathStartingWithACurveBeginsWithALeadInOnItsTangent)
{
    AddPathQuarter();
    AddPathLine({0, 2, 0}, {-3, 2, 0});
    ASSERT_TRUE(Run(kPathToRoute));

    WZTrack* route = OnlyRoute();
    ASSERT_NE(route, nullptr);
    const auto& vertices = route->GetVertices();
    ASSERT_EQ(vertices.size(), 4u);
    // The quarter circle leaves (2, 0) straight up, so the lead-in starts 0.05 below that point,
    // at (2, -0.05). It adds one vertex to the three of the path itself.
    ExpectPlanPoint(vertices[0], 2, -0.05);
    ExpectPlanPoint(vertices[1], 2, 0);
    ExpectPlanPoint(vertices[2], 0, 2);
    ExpectPlanPoint(vertices[3], -3, 2);
}

TEST_F(RouteCommands, AnInvalidRouteChangesNothing)
{
    // Start and end are the same point, so the piece has no length and no direction from which a
    // route could be made.
    WZLine* dot = AddPathLine({1, 1, 0}, {1, 1, 0});
    ASSERT_TRUE(Run(kPathToRoute));
    const std::vector<WZObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], dot);
    // The helpers add their objects without an undo step. An undo list still at its bottom
    // therefore means that the command recorded nothing.
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

TEST_F(RouteCommands, PiecesOnALockedLayerStay)
{
    WZLayer* frozen = AddLayer("frozen");
    frozen->mFrozen = 1;
    AddPathLine({0, 0, 0}, {4, 0, 0});
    // The second straight is on the frozen layer and so has to survive the command. It moves to
    // the front of the list when the first straight goes, and the new route is added behind it.
    WZLine* kept = AddPathLine({4, 0, 0}, {8, 0, 0}, frozen);
    ASSERT_TRUE(Run(kPathToRoute));
    const std::vector<WZObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], kept);
    EXPECT_NE(dynamic_cast<WZTrack*>(objects[1]), nullptr);
}

constexpr int kPolygonFromPath = 34482;
constexpr int kPathToContourLine = 34275;
constexpr int kBallastContours = 34277;
constexpr int kLeftBallastContour = 34278;
constexpr int kRightBallastContour = 34279;
constexpr int kChangeToMesh = 34517;

class PathPolygons : public RouteCommands {
protected:
    // Three straights round the triangle (0,0) (4,0) (4,3), back to the start.
    void AddTriangleLoop()
    {
        AddPathLine({0, 0, 0}, {4, 0, 0});
        AddPathLine({4, 0, 0}, {4, 3, 0});
        AddPathLine({4, 3, 0}, {0, 0, 0});
    }
    std::vector<WZPolygon*> Polygons()
    {
        std::vector<WZPolygon*> polygons;
        // Objects of other kinds are passed over, so a test can count the polygons alone while the
        // track is still in the document.
        for (WZObject* object : Objects())
            if (auto* polygon = dynamic_cast<WZPolygon*>(object))
                polygons.push_back(polygon);
        return polygons;
    }
};

TEST_F(PathPolygons, AClosedPathBecomesOnePolygonInItsPlaceWithoutItsStartRepeated)
{
    // The preference asks for contour planes, and IsContourPlane below checks that the new polygon
    // follows it.
    mPreferences->mDefaultContourPlanes = 1;
    AddTriangleLoop();
    EXPECT_EQ(Query(kPolygonFromPath).enabled, 1);
    ASSERT_TRUE(Run(kPolygonFromPath));

    const std::vector<WZObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    auto* polygon = dynamic_cast<WZPolygon*>(objects[0]);
    ASSERT_NE(polygon, nullptr);
    const auto& vertices = polygon->GetVertices();
    ASSERT_EQ(vertices.size(), 3u);
    ExpectPlanPoint(vertices[0], 0, 0);
    ExpectPlanPoint(vertices[1], 4, 0);
    ExpectPlanPoint(vertices[2], 4, 3);
    EXPECT_FALSE(polygon->IsOpen());
    EXPECT_TRUE(polygon->IsContourPlane());
    ASSERT_EQ(Info().mSelection.GetCount(), 1);
    EXPECT_EQ(Info().mSelection.GetHead(), polygon);
    // The command uses the path up, and that is also why its menu item is disabled on the next
    // line.
    EXPECT_TRUE(Info().mPath.IsEmpty());
    EXPECT_EQ(Query(kPolygonFromPath).enabled, 0);

    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Objects().size(), 3u);
    EXPECT_TRUE(Polygons().empty());
}

TEST_F(PathPolygons, AContourLineFollowsAPathWalkedAgainstItsPiecesAndStaysOpen)
{
    // The second straight is drawn backwards; the search leaves its third point at the end it left by.
    AddPathLine({0, 0, 0}, {4, 0, 0})->SetMidPoint({4, 0, 0});
    // The third point at (4, 3) marks that end as the one the walk leaves by. The piece is thus
    // entered at its end (4, 0) and left at its start, and the vertices run (0, 0), (4, 0), (4,
    // 3).
    AddPathLine({4, 3, 0}, {4, 0, 0})->SetMidPoint({4, 3, 0});
    ASSERT_TRUE(Run(kPathToContourLine));

    const std::vector<WZPolygon*> polygons = Polygons();
    ASSERT_EQ(Objects().size(), 1u);
    ASSERT_EQ(polygons.size(), 1u);
    const auto& vertices = polygons[0]->GetVertices();
    ASSERT_EQ(vertices.size(), 3u);
    ExpectPlanPoint(vertices[0], 0, 0);
    ExpectPlanPoint(vertices[1], 4, 0);
    ExpectPlanPoint(vertices[2], 4, 3);
    EXPECT_TRUE(polygons[0]->IsOpen());
    EXPECT_FALSE(polygons[0]->IsContourPlane());
    EXPECT_EQ(Info().mSelection.GetHead(), polygons[0]);
}

TEST_F(PathPolygons, BallastContoursLieBesideTheTrackByTheSidesChosen)
{
    struct Case {
        int id;
        std::vector<double> sideY;  // plan y of each contour made, in order
    };
    // Left distance, right distance, left height and right height, in this order. The track runs
    // towards larger x, so left is y +1.0 at height -0.1 and right is y -2.0 at height -0.2.
    host.trackSides = std::array<double, 4>{1.0, 2.0, -0.1, -0.2};
    WZLine* track = AddPathLine({0, 0, 0}, {10, 0, 0});
    for (const Case& c : {Case{kBallastContours, {1.0, -2.0}}, Case{kLeftBallastContour, {1.0}},
                          Case{kRightBallastContour, {-2.0}}}) {
        SCOPED_TRACE(c.id);
        // The path is set up again for each case, so that it holds the track once whatever the
        // command and the undo before have left in it.
        Info().mPath.RemoveAll();
        Info().mPath.AddTail(track);
        ASSERT_TRUE(Run(c.id));
        // The track stays; the contours are open lines beside it, selected.
        const std::vector<WZPolygon*> polygons = Polygons();
        // The 1 is the track itself, which a ballast contour leaves in the document, unlike the
        // polygon made from a path.
        EXPECT_EQ(Objects().size(), 1 + c.sideY.size());
        ASSERT_EQ(polygons.size(), c.sideY.size());
        for (size_t i = 0; i < polygons.size(); ++i) {
            const auto& vertices = polygons[i]->GetVertices();
            ASSERT_EQ(vertices.size(), 2u);
            ExpectPlanPoint(vertices[1], 10, c.sideY[i]);
            EXPECT_NEAR(vertices[1].pos.z, c.sideY[i] > 0 ? -0.1 : -0.2, 1e-12);
            EXPECT_TRUE(polygons[i]->IsOpen());
            EXPECT_TRUE(polygons[i]->IsSelected());
        }
        // One undo must be enough for both contours of the two-sided case as well as for a single
        // one.
        ASSERT_TRUE(Run(cmd::kUndo));
        EXPECT_TRUE(Polygons().empty());
    }
}

TEST_F(PathPolygons, ABallastContourOfALoopKeepsItsEndOnItsStart)
{
    host.trackSides = std::array<double, 4>{0.5, 0.5, 0.0, 0.0};
    AddTriangleLoop();
    ASSERT_TRUE(Run(kLeftBallastContour));
    const std::vector<WZPolygon*> polygons = Polygons();
    ASSERT_EQ(polygons.size(), 1u);
    const auto& vertices = polygons[0]->GetVertices();
    // Three corners make four vertices here, because the contour is an open line that has to
    // repeat its start. The closed polygon made from the same loop has three.
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_NEAR(vertices.back().pos.x, vertices.front().pos.x, 1e-12);
    EXPECT_NEAR(vertices.back().pos.y, vertices.front().pos.y, 1e-12);
}

TEST_F(PathPolygons, CancelledTrackSidesChangeNothing)
{
    // Remembered to show that a cancelled dialog does not write its numbers into the document's
    // profile. The test sets no trackSides, and that plays the cancel.
    const double before = Info().mProfileDims[0];
    AddPathLine({0, 0, 0}, {10, 0, 0});
    // Adding the straight may already have marked the document as modified, so the flag is cleared
    // to watch the command alone.
    doc->SetModifiedFlag(FALSE);
    ASSERT_TRUE(Run(kBallastContours));
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_TRUE(Info().IsUndoAtBottom());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Info().mProfileDims[0], before);
    EXPECT_EQ(Info().mPath.GetCount(), 1);
}

TEST_F(PathPolygons, APathSearchMakesItsSelectionThePathUntilAPieceLeaves)
{
    WZLine* first = AddPathLine({0, 0, 0}, {4, 0, 0});
    WZLine* second = AddPathLine({4, 0, 0}, {8, 0, 0});
    // The connect tool's path search makes the pieces it selected the path.
    Info().mPath.RemoveAll();
    // Passing the whole list appends each selected object in selection order, which is why the
    // path has to be emptied first.
    Info().mPath.AddTail(&Info().mSelection);
    ASSERT_EQ(Info().mPath.GetCount(), 2);
    EXPECT_EQ(Info().mPath.GetHead(), first);
    EXPECT_EQ(Info().mPath.GetTail(), second);
    Info().DeselectAll(FALSE, nullptr, nullptr, FALSE);
    EXPECT_EQ(Info().mPath.GetCount(), 2);
    // Deselecting left the path alone, but taking one piece out of the document empties it
    // altogether, including the piece that is still there. The removed straight now belongs to the
    // test, which deletes it.
    ASSERT_NE(Info().RemoveObject(second, TRUE, TRUE), nullptr);
    EXPECT_TRUE(Info().mPath.IsEmpty());
    delete second;
}

TEST_F(PathPolygons, ChangeToMeshWantsOnlyPolygonsAndFillsTheWidestAsOutline)
{
    // Makes a selected square with its lower left corner at (at, at), drawn counter-clockwise. It
    // is not put on the path, since the command under test works on the selection.
    auto addSquare = [this](double at, double side) {
        auto* square = new WZPolygon(&Info());
        for (const WZVector3& p : {WZVector3(at, at, 0), WZVector3(at + side, at, 0), WZVector3(at + side, at + side, 0),
                                   WZVector3(at, at + side, 0)})
            square->AppendPoint(p);
        square->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(square, TRUE, nullptr);
        square->RefreshPlanBounds();
        Info().AddObject(square, TRUE, TRUE);
        Info().SelectObject(square, FALSE, TRUE, FALSE);
        return square;
    };
    addSquare(0.0, 2.0);
    auto* line = new WZLine({0, 0, 0}, {1, 0, 0}, &Info());
    line->SetLayer(Info().mCurrentLayer, FALSE);
    Info().AssignObjectNumber(line, TRUE, nullptr);
    Info().AddObject(line, TRUE, TRUE);
    Info().SelectObject(line, FALSE, TRUE, FALSE);
    // The selection holds a square and a straight. One object that is no polygon is enough to
    // refuse the whole command, so the two objects stay and nothing is recorded for undo.
    ASSERT_TRUE(Run(kChangeToMesh));
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_TRUE(Info().IsUndoAtBottom());

    Info().DeselectAll(TRUE, nullptr, nullptr, FALSE);
    // Picked first, the outline must still go last, the small square becoming a hole.
    WZPolygon* outer = addSquare(0.0, 2.0);
    addSquare(0.5, 0.5);
    ASSERT_TRUE(Run(kChangeToMesh));
    ASSERT_EQ(Info().mSelection.GetCount(), 1);
    auto* mesh = dynamic_cast<WZMesh*>(static_cast<WZObject*>(Info().mSelection.GetHead()));
    ASSERT_NE(mesh, nullptr);
    // The big square is the outline, whichever order the squares were picked in.
    WZVector3 upper;
    WZVector3 lower;
    // The upper corner is the first argument and the lower one the second. Swapping them would
    // make the checks below compare the wrong corners.
    mesh->GetExtents(upper, lower);
    WZVector3 outerUpper;
    WZVector3 outerLower;
    outer->GetExtents(outerUpper, outerLower);
    EXPECT_NEAR(upper.x, outerUpper.x, 1e-6);
    EXPECT_NEAR(lower.y, outerLower.y, 1e-6);
    // Five are the square and the straight from the refused attempt, the two squares of this one
    // and the mesh. The polygons therefore stay beside the mesh, and undo takes away the mesh
    // alone.
    EXPECT_EQ(Objects().size(), 5u);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Objects().size(), 4u);
}

constexpr int kSliceAtDistance = 35191;

using SliceAtDistance = PathPolygons;

// The plan x of each straight's ends, in the document's order.
std::vector<std::pair<double, double>> LineSpans(const std::vector<WZObject*>& objects)
{
    std::vector<std::pair<double, double>> spans;
    for (WZObject* object : objects)
        if (object->GetKind() == qvx::kKindLine)
            spans.emplace_back(object->GetStartPoint().x, object->GetEndPoint().x);
    // Sorted by x, so that a test can compare the spans from left to right whatever the order in
    // which the command put the parts into the document.
    std::sort(spans.begin(), spans.end());
    return spans;
}

TEST_F(SliceAtDistance, ThreePointsTenMetresApartCutA25MetrePathAt10And20AsOneStep)
{
    // Two straights of 15 and 10 m: the cuts fall one on each.
    AddPathLine({0, 0, 0}, {15, 0, 0});
    AddPathLine({15, 0, 0}, {25, 0, 0});
    // Spacing, number of points and whether to set marks instead of cutting. The points lie at 10,
    // 20 and 30. The last is beyond the path's 25 and makes no cut, while with marks the same
    // answer is refused.
    host.sliceAtDistance = std::make_tuple(10.0, 3, false);
    ASSERT_TRUE(Run(kSliceAtDistance));
    const std::vector<std::pair<double, double>> spans = LineSpans(Objects());
    ASSERT_EQ(spans.size(), 4u);
    // The joint at 15 was there before. The cut at 10 falls on the first straight and the one at
    // 20 lies 5 into the second.
    const double expected[][2] = {{0, 10}, {10, 15}, {15, 20}, {20, 25}};
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_NEAR(spans[i].first, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(spans[i].second, expected[i][1], 1e-9) << i;
    }
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(LineSpans(Objects()).size(), 2u);
}

TEST_F(SliceAtDistance, TwoCutsOnOnePieceFindTheSecondOnItsPart)
{
    // A single straight takes both cuts. After the first, at 10, the point at 20 lies on the new
    // part from 10 to 25 and no longer on the piece the path began with.
    AddPathLine({0, 0, 0}, {25, 0, 0});
    host.sliceAtDistance = std::make_tuple(10.0, 3, false);
    ASSERT_TRUE(Run(kSliceAtDistance));
    const std::vector<std::pair<double, double>> spans = LineSpans(Objects());
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_NEAR(spans[1].first, 10, 1e-9);
    EXPECT_NEAR(spans[2].first, 20, 1e-9);
}

TEST_F(SliceAtDistance, StationMarksPointLeftOfAnEastGoingPathOrNoneWhenOneFallsBeyondIt)
{
    AddPathLine({0, 0, 0}, {25, 0, 0});
    // The third mark would fall at 30 on a path of 25. With marks this refuses the whole request,
    // so not even those at 10 and 20 are set.
    host.sliceAtDistance = std::make_tuple(10.0, 3, true);
    ASSERT_TRUE(Run(kSliceAtDistance));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0], CString("Error processing Cut At Distance"));
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_TRUE(Info().IsUndoAtBottom());

    host.sliceAtDistance = std::make_tuple(10.0, 2, true);
    ASSERT_TRUE(Run(kSliceAtDistance));
    const std::vector<WZObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 3u);
    // A mark is a quarter longer than a tie of the current layer. It starts on the track at y 0
    // and ends at y = size, to the left of a path that runs towards larger x.
    const double size = 1.25 * Info().TrackDimension(Info().mCurrentLayer, IDocumentModel::kTieLength);
    ASSERT_GT(size, 0.0);
    // Index 0 is the uncut straight, so the marks are at 1 and 2, and the index times 10 gives the
    // distance.
    for (int i = 1; i <= 2; ++i) {
        const WZObject& mark = *objects[static_cast<size_t>(i)];
        EXPECT_NEAR(mark.GetStartPoint().x, 10.0 * i, 1e-9);
        EXPECT_NEAR(mark.GetStartPoint().y, 0.0, 1e-9);
        EXPECT_NEAR(mark.GetEndPoint().x, 10.0 * i, 1e-9);
        EXPECT_NEAR(mark.GetEndPoint().y, size, 1e-9);
    }
}

TEST_F(SliceAtDistance, SpacingsAndCountsThatCannotWorkAreRefused)
{
    AddPathLine({0, 0, 0}, {25, 0, 0});
    // A zero, a negative and a not-a-number spacing, then a count too large. In the last case
    // 100001 points at 1e-6 cover about 0.1 and would fit on the path, so it is the count that
    // gets refused.
    for (const auto& answer : {std::make_tuple(0.0, 3, false), std::make_tuple(-1.0, 2, true),
                               std::make_tuple(std::nan(""), 2, false), std::make_tuple(1e-6, 100001, true)}) {
        host.sliceAtDistance = answer;
        ASSERT_TRUE(Run(kSliceAtDistance));
    }
    EXPECT_EQ(services.boxes.size(), 4u);
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

constexpr int kNewLayer = 32793;
constexpr int kModifyActiveLayer = 34621;
constexpr int kChangeFont = 34232;

using LayerCommands = CommandFixture;

TEST_F(LayerCommands, ANewLayerComesAfterTheCurrentOneAndBecomesCurrent)
{
    WZLayer* first = Info().mCurrentLayer;
    const INT_PTR before = Info().mLayers.GetCount();
    // The sheet is played by this function, which runs in the middle of the command. It is the one
    // place where the state during the dialog can be checked.
    host.layerSheet = [this](WZLayer& layer, bool newLayer) {
        EXPECT_TRUE(newLayer);
        // While its sheet is open the new layer is the active one.
        EXPECT_EQ(Info().mCurrentLayer, &layer);
        layer.mName = "Scenery";
        return true;
    };
    ASSERT_TRUE(Run(kNewLayer));
    ASSERT_EQ(Info().mLayers.GetCount(), before + 1);
    WZLayer* added = Info().mCurrentLayer;
    ASSERT_NE(added, first);
    EXPECT_EQ(added->mName, CString("Scenery"));
    EXPECT_TRUE(added->mIsCurrent);
    EXPECT_FALSE(first->mIsCurrent);
    // Find gives the old layer's position and GetNext moves on by one, so the check is on the
    // place directly behind it and not merely on the end of the list.
    POSITION at = Info().mLayers.Find(first);
    Info().mLayers.GetNext(at);
    EXPECT_EQ(Info().mLayers.GetAt(at), added);
}

TEST_F(LayerCommands, ACancelledNewLayerKeepsTheOldLayerCurrent)
{
    WZLayer* first = Info().mCurrentLayer;
    const INT_PTR before = Info().mLayers.GetCount();
    // No layerSheet is set, which the host answers as a cancel. The layer that was current while
    // the sheet was open must be gone again and the old one restored.
    ASSERT_TRUE(Run(kNewLayer));
    EXPECT_EQ(host.calls.back(), "new layer sheet");
    EXPECT_EQ(Info().mLayers.GetCount(), before);
    EXPECT_EQ(Info().mCurrentLayer, first);
    EXPECT_TRUE(first->mIsCurrent);
}

TEST_F(LayerCommands, ModifyActiveLayerWritesTheSheetBackOnlyOnOk)
{
    WZLayer* layer = Info().mCurrentLayer;
    const CString name = layer->mName;
    // The sheet edits a copy. Returning false after changing it shows that the changes reach the
    // real layer only when the sheet is accepted.
    host.layerSheet = [](WZLayer& copy, bool) {
        copy.mName = "Renamed";
        copy.mMinRadius = 0.5;
        return false;
    };
    ASSERT_TRUE(Run(kModifyActiveLayer));
    EXPECT_EQ(layer->mName, name);
    EXPECT_FALSE(doc->IsModified());

    host.layerSheet = [](WZLayer& copy, bool newLayer) {
        EXPECT_FALSE(newLayer);
        copy.mName = "Renamed";
        copy.mMinRadius = 0.5;
        return true;
    };
    ASSERT_TRUE(Run(kModifyActiveLayer));
    EXPECT_EQ(layer->mName, CString("Renamed"));
    EXPECT_DOUBLE_EQ(layer->mMinRadius, 0.5);
    // The values are written back into the same layer object, so pointers to the layer stay good
    // after the change.
    EXPECT_EQ(Info().mCurrentLayer, layer);
    EXPECT_TRUE(doc->IsModified());
}

class FontCommands : public CommandFixture {
protected:
    WZText* AddSelectedText(const char* words)
    {
        auto* text = new WZText(&Info());
        text->SetText(words);
        text->SetFontName("Arial");
        text->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(text, TRUE, nullptr);
        Info().AddObject(text, TRUE, TRUE);
        Info().SelectObject(text, FALSE, TRUE, FALSE);
        return text;
    }
    // The font sheet answers OK with this face and words.
    void AnswerFont(const char* face, const char* words)
    {
        // Only the two pointers are captured, so the strings must live until the command has run;
        // the tests pass literals. The cast is unchecked and relies on the command handing the
        // sheet a text as sample.
        host.fontSheet = [face, words](WZObject& sample) {
            auto& text = static_cast<WZText&>(sample);
            text.SetFontName(face);
            text.SetText(words);
            text.mBold = true;
            return true;
        };
    }
    std::vector<WZText*> SelectedTextsNow()
    {
        std::vector<WZText*> texts;
        // An object that is not a text goes in as null and is not skipped, so the size is that of
        // the whole selection. Check an entry before using it if other kinds could be selected.
        for (POSITION pos = Info().mSelection.GetHeadPosition(); pos != nullptr;)
            texts.push_back(dynamic_cast<WZText*>(Info().mSelection.GetNext(pos)));
        return texts;
    }
};

TEST_F(FontCommands, OneSelectedTextIsTheSampleAndTakesTheWordsTyped)
{
    AddSelectedText("Main street");
    AnswerFont("Courier New", "High street");
    EXPECT_EQ(Query(kChangeFont).enabled, 1);
    ASSERT_TRUE(Run(kChangeFont));
    EXPECT_EQ(host.fontSample, CString("Main street"));
    // The texts are read from the selection again, since the command may have put changed copies
    // in place of the objects the test added.
    const std::vector<WZText*> texts = SelectedTextsNow();
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_NE(texts[0], nullptr);
    EXPECT_EQ(texts[0]->GetText(), CString("High street"));
    EXPECT_EQ(texts[0]->GetFontName(), CString("Courier New"));
    EXPECT_TRUE(texts[0]->mBold);
}

TEST_F(FontCommands, SeveralTextsKeepTheirWordsAndUndoAsOneStep)
{
    WZText* a = AddSelectedText("North");
    AddSelectedText("South");
    AnswerFont("Courier New", "typed");
    ASSERT_TRUE(Run(kChangeFont));
    // With more than one text selected the sheet shows a neutral sample. The words typed into it
    // are dropped, and font and boldness are what the texts can take over.
    EXPECT_EQ(host.fontSample, CString("Sample text"));
    const std::vector<WZText*> texts = SelectedTextsNow();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetText(), CString("North"));
    EXPECT_EQ(texts[1]->GetText(), CString("South"));
    EXPECT_EQ(texts[1]->GetFontName(), CString("Courier New"));

    ASSERT_TRUE(Run(cmd::kUndo));
    // Undo has to bring back this very object with its old font. It is looked up in the list
    // before it is read, because the command had taken it out in exchange for a changed one.
    EXPECT_NE(Info().mObjects.Find(a), nullptr);
    EXPECT_EQ(a->GetFontName(), CString("Arial"));
}

TEST_F(FontCommands, CancelOrNoTextChangesNothing)
{
    EXPECT_EQ(Query(kChangeFont).enabled, 0);
    ASSERT_TRUE(Run(kChangeFont));
    // The host notes the sample when the sheet is shown. An empty one means that without a text
    // the sheet was not opened at all.
    EXPECT_TRUE(host.fontSample.IsEmpty());

    WZText* text = AddSelectedText("Depot");
    // This time the sheet does open, with the text as its sample, but no answer is set and that
    // counts as a cancel. The selection must still hold the same object.
    ASSERT_TRUE(Run(kChangeFont));
    EXPECT_EQ(host.fontSample, CString("Depot"));
    EXPECT_EQ(Info().mSelection.GetHead(), text);
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

// The draw tool lists the text method only when the text kind is known before the document's tools are made.
class FontTemplate : public FontCommands {
protected:
    void SetUp() override
    {
        qvx::test::RegisterSceneryKindsForTests();
        FontCommands::SetUp();
    }
};

TEST_F(FontTemplate, WithoutTextsTheTextTemplateTakesTheFontAndTheSettingsKeepIt)
{
    doc->SelectToolFamily(qvx::kToolDraw, false);
    WZTool* draw = doc->Tools().ToolOfKind(qvx::kToolDraw);
    ASSERT_NE(draw, nullptr);
    // The text method is found by the kind of its template and not by a fixed number. Entries
    // without a template are passed over before their kind is asked for.
    for (WZPrototypeObject* entry : draw->GetPrototypeList()) {
        if (entry->GetTemplate() != nullptr && entry->GetTemplate()->GetKind() == qvx::kKindText) {
            draw->SelectPrototype(entry->GetMethodId());
            break;
        }
    }
    auto* templ = dynamic_cast<WZText*>(Info().DrawToolTemplate());
    ASSERT_NE(templ, nullptr);
    AnswerFont("Courier New", "typed");
    ASSERT_TRUE(Run(kChangeFont));
    EXPECT_EQ(host.fontSample, CString("Sample text"));
    // The template is changed in place, so the pointer fetched before the command shows the new
    // font. As no object of the document is touched, nothing is recorded for undo.
    EXPECT_EQ(templ->GetFontName(), CString("Courier New"));
    EXPECT_EQ(mPreferences->mLastFontSelection, CString("Courier New"));
    // The size is kept in the preferences as formatted length text, so the expected value is put
    // through the same formatting.
    EXPECT_EQ(mPreferences->mLastFontSize, Info().FormatLength(templ->GetSize()));
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

using DiagnosticCommands = CommandFixture;

TEST_F(DiagnosticCommands, ProfilingTwiceRestoresTheSettingAndSaysEachState)
{
    constexpr int kProfiling = 34975;
    const int before = mPreferences->mEnableProfiling;
    ASSERT_TRUE(Run(kProfiling));
    EXPECT_NE(mPreferences->mEnableProfiling, before);
    ASSERT_TRUE(Run(kProfiling));
    EXPECT_EQ(mPreferences->mEnableProfiling, before);
    ASSERT_EQ(services.boxes.size(), 2u);
    // Which message comes first depends on the setting at the start. If profiling was off, box 0
    // says enabled and box 1 disabled; if it was on, the other way round.
    EXPECT_EQ(services.boxes[before != 0 ? 1 : 0], CString("Profiling is enabled"));
    EXPECT_EQ(services.boxes[before != 0 ? 0 : 1], CString("Profiling is disabled"));
}

TEST_F(DiagnosticCommands, FixedSpiralLengthIsModeThreeForTheDocumentAndTheSetting)
{
    for (int id : {34484, 35229}) {
        SCOPED_TRACE(id);
        // Both ids stand for the same mode. This command selects a different one first, so the
        // second round does not begin with mode 3 already set.
        Run(34269);
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(Info().mSpiralLength, 3u);
        EXPECT_EQ(mPreferences->mSpiralLength, 3);
        EXPECT_EQ(Query(id).checked, 1);
        EXPECT_EQ(Query(34269).checked, 0);
    }
}

TEST_F(DiagnosticCommands, TheConverterStartsFromTheProgramFolderWithoutArguments)
{
    constexpr int kRunConverter = 34301;
    const std::string converter = qvx::ProgramFolder() + "Converter";
    const std::string report = Path("converter report").str();
    // The test will write a program of this name and delete it afterwards, so it stops here if one
    // already exists in the program folder.
    ASSERT_FALSE(std::filesystem::exists(converter));
    ASSERT_TRUE(Run(kRunConverter));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].Find("Could not start"), 0) << services.boxes[0].str();

    {
        std::ofstream script(converter);
        // The script prints its argument count and its working folder. It writes to a ".part" file
        // and then renames it, so the report appears under its final name complete and the waiting
        // loop below cannot read half a line.
        script << "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$(pwd)/\" > '" << report << ".part'\n"
               << "mv '" << report << ".part' '" << report << "'\n";
    }
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    ASSERT_TRUE(Run(kRunConverter));
    // The started program runs on its own after Run returns, so the report has to be waited for:
    // up to 200 times 50 ms, about 10 seconds. If it does not come, the line read below is empty
    // and the comparison fails.
    for (int i = 0; i < 200 && !std::filesystem::exists(report); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::filesystem::remove(converter);
    std::ifstream in(report);
    std::string line;
    std::getline(in, line);
    // The 0 is the number of arguments. The script adds the slash to its folder because
    // ProgramFolder already ends with one.
    EXPECT_EQ(line, "0 " + qvx::ProgramFolder());
    EXPECT_EQ(services.boxes.size(), 1u);
}

TEST_F(DiagnosticCommands, RefreshMeasuresTheExtentsAnew)
{
    constexpr int kRefresh = 34211;
    auto* far = new WZLine(WZVector3(100, 100, 0), WZVector3(101, 100, 0), &Info());
    far->SetLayer(Info().mCurrentLayer, FALSE);
    far->RefreshPlanBounds();
    Info().AssignObjectNumber(far, TRUE, nullptr);
    // The straight goes into the list directly and not through AddObject, so the document has had
    // no chance to widen its extents for it. The refresh has to find it by measuring.
    Info().mObjects.AddTail(far);
    ASSERT_TRUE(Run(kRefresh));
    const WZSphere& extents = Info().mExtentsSphere;
    // The far end (101, 100) must lie inside the sphere. The 1e-9 allows for rounding when the
    // point is exactly on its surface.
    EXPECT_GE(extents.radius + 1e-9, WZVector3::Distance(extents.center, WZVector3(101, 100, 0)));
}

// Every object of a list and of the groups in it, depth first.
void CollectDeep(const CObList& list, std::vector<WZObject*>& out)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        // A group is noted before its members, so the result holds both the groups, which are
        // looked up by name, and the objects inside them.
        out.push_back(object);
        if (const auto* group = dynamic_cast<const WZGroup*>(object))
            CollectDeep(group->Members(), out);
    }
}

TEST_F(DiagnosticCommands, TestSpheresAndCirclesFollowEachShownObjectWithinTheirLimits)
{
    constexpr int kShowTestSpheres = 34741;
    WZLayer* hidden = AddLayer("Hidden");
    hidden->mVisible = 0;
    struct Case {
        WZVector3 a;
        WZVector3 b;
        WZLayer* layer;
        bool sphere;
        bool circle;
    };
    // The layout is 5 by 5: a circle wider than 10 is refused, a sphere only beyond 10000.
    const Case cases[] = {{{1, 0, 0}, {3, 0, 0}, nullptr, true, true},
                          {{0, 0, 0}, {22, 0, 0}, nullptr, true, false},
                          {{0, 0, 0}, {30000, 0, 0}, nullptr, false, false},
                          {{1, 1, 0}, {2, 1, 0}, hidden, false, false}};
    std::vector<WZObject*> made;
    for (const Case& c : cases) {
        auto* line = new WZLine(c.a, c.b, &Info());
        line->SetLayer(c.layer != nullptr ? c.layer : Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(line, TRUE, nullptr);
        line->RefreshPlanBounds();
        // The sphere is worked out here because mRadius and mCenter are what the test objects are
        // compared with further down.
        line->ComputeBoundingSphere(nullptr);
        Info().AddObject(line, FALSE, FALSE);
        made.push_back(line);
    }
    // The item is for 3D only, so it has to be disabled in the plan and become enabled with
    // nothing but the mode changed.
    EXPECT_EQ(Query(kShowTestSpheres).enabled, 0);
    Info().mIn3DMode = true;
    EXPECT_EQ(Query(kShowTestSpheres).enabled, 1);
    ASSERT_TRUE(Run(kShowTestSpheres));

    std::vector<WZObject*> all;
    CollectDeep(Info().mObjects, all);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        const WZObject& line = *made[i];
        CString name;
        // The name ties a test sphere to its object: the object with number 12 is looked for as
        // "BS-12".
        name.Format("BS-%d", line.GetNumber());
        int spheres = 0;
        int circles = 0;
        for (const WZObject* object : all) {
            const auto* math = dynamic_cast<const WZMath*>(object);
            if (math != nullptr && math->GetBodyName() == name) {
                ++spheres;
                EXPECT_EQ(object->GetLineColor(), 0x00FF00u);
                EXPECT_DOUBLE_EQ(object->GetRadius(), line.mRadius);
                WZVector3 centre;
                math->GetCenter(centre);
                EXPECT_NEAR(WZVector3::Distance(centre, line.mCenter), 0.0, 1e-9);
            }
            // The circles are recognised by colour and radius and not by name. This works because
            // the straights of the cases differ in length and so in the size of their spheres.
            if (object->GetKind() == qvx::kKindCircle && object->GetLineColor() == 0xFF00FF &&
                std::abs(object->GetRadius() - line.mRadius) < 1e-9)
                ++circles;
        }
        EXPECT_EQ(spheres, cases[i].sphere ? 1 : 0);
        EXPECT_EQ(circles, cases[i].circle ? 1 : 0);
    }
    // One group behind everything, holding the test groups; nothing stays selected.
    auto* back = dynamic_cast<WZGroup*>(static_cast<WZObject*>(Info().mObjects.GetHead()));
    ASSERT_NE(back, nullptr);
    std::vector<CString> names;
    for (POSITION pos = back->Members().GetHeadPosition(); pos != nullptr;) {
        // The list hands out plain objects, so the cast also checks that the back group holds
        // groups alone and no loose spheres or circles.
        auto* member = dynamic_cast<WZGroup*>(static_cast<WZObject*>(back->Members().GetNext(pos)));
        ASSERT_NE(member, nullptr);
        names.push_back(member->mName);
    }
    const std::vector<CString> expected{"Bounding spheres", "Bounding circles (2D spheres)"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(Info().mSelection.IsEmpty());
    // Counts groups by name in the deep list, so it finds them at whatever level the command has
    // put them.
    const auto named = [&](const char* name) {
        return std::count_if(all.begin(), all.end(), [&](const WZObject* object) {
            const auto* group = dynamic_cast<const WZGroup*>(object);
            return group != nullptr && group->mName == name;
        });
    };
    EXPECT_EQ(named("Document sphere"), 1);
    EXPECT_EQ(named("View frustum"), 1);
}

TEST(PlanPicture, FilterGivesTheKindAndSizesAreRefusedBeforeAnyMemory)
{
    // Filter numbers outside 1 to 4, here 0 and 9, fall back to a bitmap with the extension "bmp".
    const struct {
        int filter;
        qvx::PictureKind kind;
        const char* extension;
    } kinds[] = {{1, qvx::PictureKind::kBitmap, "bmp"}, {2, qvx::PictureKind::kBitmap, "dib"},
                 {3, qvx::PictureKind::kJpeg, "jpg"},   {4, qvx::PictureKind::kTiff, "tif"},
                 {0, qvx::PictureKind::kBitmap, "bmp"}, {9, qvx::PictureKind::kBitmap, "bmp"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.filter);
        EXPECT_EQ(qvx::PictureKindOfFilter(k.filter), k.kind);
        EXPECT_STREQ(qvx::PictureExtensionOfFilter(k.filter), k.extension);
    }
    // The name's extension wins over the chosen filter; a kind not offered is refused.
    const struct {
        const char* name;
        int chosen;
        int filter;
    } names[] = {{"/tmp/plan.png", 1, 0}, {"/tmp/plan.JPEG", 1, 3}, {"/tmp/plan.Tif", 3, 4}, {"/tmp/plan.bmp", 4, 1},
                 {"/tmp/plan", 3, 3},     {"/tmp/a.b/plan", 4, 4},  {"/tmp/plan.dib", 1, 2}, {"/tmp/plan.jpg.txt", 3, 0}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(qvx::PictureFilterForName(n.name, n.chosen), n.filter);
    }
    // The limit is on the area: 8000 by 8000 is 64,000,000 pixels and allowed, while one more row
    // makes 64,008,000 and is refused. A side of zero or less is refused whatever the other side
    // is.
    const struct {
        int width;
        int height;
        bool allowed;
    } sizes[] = {{4000, 3000, true}, {8000, 8000, true}, {8000, 8001, false}, {0, 600, false},
                 {800, -1, false},   {16000, 16000, false}, {1, 1, true}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(qvx::PlanPictureSizeAllowed(c.width, c.height), c.allowed);
    }
}

} // namespace
