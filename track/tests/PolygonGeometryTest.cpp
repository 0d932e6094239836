// Polygons: triangulation and containment, normals, measures, intersections, parallel copies,
// vertex editing, shapes, creation with the mouse and the property page's model.

#include "document/CDocInfo.h"
#include "track/line/WZLine.h"
#include "track/polygon/PolygonPageModel.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

// Builds a flat outline at height 0. Open and closed are set as opposites, and the plan bounds are
// refreshed last, once all vertices are in. A test that writes to mVertices afterwards changes the
// points without passing through this refresh.
WZPolygon Outline(std::initializer_list<std::pair<double, double>> points, bool open = false)
{
    WZPolygon p;
    for (const auto& [x, y] : points)
        p.AppendPoint(WZVector3(x, y, 0.0));
    p.SetOpen(open);
    p.SetClosedOutline(!open);
    p.RefreshPlanBounds();
    return p;
}

// Places n points counter-clockwise. The jitter moves each radius by up to half its value either
// way: 0.05 at radius 10 keeps it between 9.75 and 10.25. It comes from a sine of the index and
// not from a random source, so each run gets the same outline. Unlike Outline, it sets no flags
// and refreshes no bounds.
WZPolygon Circle(int n, double radius, double jitter = 0.0)
{
    WZPolygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * qvx::kPi * i / n;
        const double r = radius * (1.0 + jitter * std::sin(i * 12.9898) * 0.5);
        p.AppendPoint(WZVector3(r * std::cos(a), r * std::sin(a), 0.0));
    }
    return p;
}

// Compares the plan position only; height is ignored, so tests that care about z check it
// themselves.
void ExpectPoint(const WZVector3& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

} // namespace

TEST(PolygonTriangulationTest, UnitSquareAndContainment)
{
    WZPolygon square = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    std::vector<PolygonTriangle> triangles;
    float normal[3];
    ASSERT_EQ(square.Triangulate(triangles, normal, 3), 2);
    ASSERT_EQ(triangles.size(), 2u);
    // The order of the indices is part of the check. The first triangle cuts off vertex 0 between
    // its neighbours 3 and 1; what remains is 3, 1, 2. The shared diagonal thus runs from (0, 1)
    // to (1, 0).
    EXPECT_EQ(std::vector<int>(triangles[0].v, triangles[0].v + 3), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(std::vector<int>(triangles[1].v, triangles[1].v + 3), (std::vector<int>{3, 1, 2}));
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
    EXPECT_TRUE(square.ContainsPointPlan(WZVector3(0.25, 0.5, 0.0)));
    EXPECT_FALSE(square.ContainsPointPlan(WZVector3(1.5, 0.5, 0.0)));
    // On the shared diagonal: inside neither triangle's strict test.
    EXPECT_FALSE(square.ContainsPointPlan(WZVector3(0.5, 0.5, 0.0)));
    // Despite the similar name this is a second containment method, and it is checked for an
    // inside point only.
    EXPECT_TRUE(square.ContainsPlanPoint(WZVector3(0.25, 0.5, 0.0)));

    // The first point comes twice more at the end, six vertices in all. The repeats add no
    // triangles, and the indices still refer to the four distinct corners. The normal may be left
    // out by passing null.
    WZPolygon repeated;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}, {0.0, 0.0}})
        repeated.AppendPoint(WZVector3(x, y, 0.0));
    std::vector<PolygonTriangle> again;
    ASSERT_EQ(repeated.Triangulate(again, nullptr, 3), 2);
    EXPECT_EQ(again[1].v[0], 3);
}

TEST(PolygonTriangulationTest, FailuresAndUndetectedSelfIntersection)
{
    std::vector<PolygonTriangle> triangles;
    // 2048 vertices are one too many; another test below shows that 2047 still work. A failure
    // returns 0 and leaves the list empty.
    WZPolygon tooMany = Circle(2048, 1.0);
    EXPECT_EQ(tooMany.Triangulate(triangles, nullptr, 3), 0);
    EXPECT_TRUE(triangles.empty());
    WZPolygon collinear = Outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(collinear.Triangulate(triangles, nullptr, 3), 0);
    EXPECT_TRUE(triangles.empty());
    // The sides (0,0)-(1,1) and (1,0)-(0,1) cross, yet two triangles come back as for any
    // four-sided outline. A count above 0 therefore doesn't prove that an outline is free of
    // crossings.
    WZPolygon bowTie = Outline({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
    EXPECT_EQ(bowTie.Triangulate(triangles, nullptr, 3), 2);
    WZPolygon triangle = Outline({{0, 0}, {1, 0}, {0, 1}});
    // The list still held the bow tie's two triangles; the new result replaces them instead of
    // following them.
    ASSERT_EQ(triangle.Triangulate(triangles, nullptr, 3), 1);
    EXPECT_EQ(std::vector<int>(triangles[0].v, triangles[0].v + 3), (std::vector<int>{2, 0, 1}));
    // The very triangle that succeeds with 3 as the last argument gives 0 with 4.
    EXPECT_EQ(triangle.Triangulate(triangles, nullptr, 4), 0);
}

TEST(PolygonTriangulationTest, ConcaveOutlinesStayInside)
{
    WZPolygon ell = Outline({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_TRUE(ell.IsConcave());
    std::vector<PolygonTriangle> triangles;
    // Six vertices give 6 - 2 = 4 triangles. The notch of the L is where x and y both exceed 1, so
    // no triangle may have its centre there.
    ASSERT_EQ(ell.Triangulate(triangles, nullptr, 3), 4);
    for (const PolygonTriangle& t : triangles) {
        // The sum relies on a default vector being zero; each corner then adds a third of its
        // position.
        WZVector3 centre;
        for (const auto i : t.v)
            centre += ell.mVertices[i].pos * (1.0 / 3.0);
        EXPECT_FALSE(centre.x > 1.0 && centre.y > 1.0) << centre.x << "," << centre.y;
    }
    EXPECT_FALSE(ell.ContainsPointPlan(WZVector3(1.5, 1.5, 0.0)));
    EXPECT_TRUE(ell.ContainsPointPlan(WZVector3(0.5, 1.5, 0.0)));
    EXPECT_FALSE(Circle(5, 1.0).IsConcave());
    // The vertex at (1, 0) lies on a straight side, and that is enough to count as concave
    // although the outline has no dent.
    EXPECT_TRUE(Outline({{0, 0}, {1, 0}, {2, 0}, {1, 1}}).IsConcave());
    // A jittered circle at the clipping's limit still comes out whole.
    WZPolygon jittered = Circle(2047, 10.0, 0.05);
    EXPECT_EQ(jittered.Triangulate(triangles, nullptr, 3), 2045);
}

TEST(PolygonTriangulationTest, SurfaceRecordsAndThreeDContainment)
{
    WZPolygon triangle = Outline({{0, 0}, {1, 0}, {0, 1}});
    std::vector<SurfaceTriangleRecord> records;
    // BuildTriangleRecords takes the index by reference and moves it on by the number of
    // triangles: 0 to 1 for the triangle, then 1 to 3 for the square.
    int index = 0;
    EXPECT_EQ(triangle.BuildTriangleRecords(records, index, FALSE), 1);
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(records[0].q2.x, 1.0);
    // Inside the prism over a horizontal triangle at any height.
    EXPECT_TRUE(triangle.ContainsPoint3D(WZVector3(0.2, 0.2, 50.0)));
    EXPECT_FALSE(triangle.ContainsPoint3D(WZVector3(0.8, 0.8, 0.0)));
    WZPolygon square = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(square.BuildTriangleRecords(records, index, FALSE), 2);
    EXPECT_EQ(index, 3);
    // Collinear: both passes fail and the reversed one's records stay.
    WZPolygon collinear = Outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    index = 0;
    EXPECT_LE(collinear.BuildTriangleRecords(records, index, FALSE), 2);
    // A vertical triangle is never inside in plan.
    WZPolygon wall;
    // This triangle stands in the plane y = 0, so in plan it shrinks to a line. The tested point
    // lies on that line and still doesn't count as inside.
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(0, 0, 1)})
        wall.AppendPoint(p);
    wall.UpdateNormal();
    EXPECT_FALSE(wall.ContainsPointPlan(WZVector3(0.2, 0.0, 0.0)));
}

TEST(PolygonNormalTest, WindingAndDegenerateOutlines)
{
    WZPolygon ccw = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_DOUBLE_EQ(ccw.ComputeNormalOf(4).z, 1.0);
    WZPolygon cw = Outline({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    EXPECT_DOUBLE_EQ(cw.ComputeNormalOf(4).z, -1.0);
    // Two points span no plane, so a fixed, slightly tilted normal comes back. Its squared length
    // is 0.04 + 0.04 + 0.8464 = 0.9264, so it isn't a unit vector.
    WZPolygon pair;
    pair.AppendPoint(WZVector3(1, 1, 0));
    pair.AppendPoint(WZVector3(1, 1, 2));
    const WZVector3 n = pair.ComputeNormalOf(2);
    EXPECT_DOUBLE_EQ(n.x, 0.2);
    EXPECT_DOUBLE_EQ(n.y, 0.2);
    EXPECT_DOUBLE_EQ(n.z, 0.92);
    // These three points run clockwise, like the outline above that gave -1, but an open polygon
    // still gets an upward normal.
    WZPolygon open = Outline({{0, 1}, {1, 1}, {1, 0}}, true);
    EXPECT_DOUBLE_EQ(open.ComputeNormalOf(3).z, 1.0);
}

TEST(PolygonNormalTest, PrimitiveModesKeepTheNormalAtTheLastVertex)
{
    WZPolygon fan = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (const int mode : {1, 2}) {
        fan.SetPrimitiveMode(mode);
        // A z of 7 can't come from a computed unit normal, so finding it again shows that the
        // value passed in was returned. That happens at the last vertex, where no further vertex
        // follows, while vertex 0 gets a computed normal of 1.
        const WZVector3 before(0.0, 0.0, 7.0);
        const WZVector3 last = fan.PrimitiveNormal(3, before);
        EXPECT_DOUBLE_EQ(last.z, 7.0) << mode;
        EXPECT_DOUBLE_EQ(fan.PrimitiveNormal(0, before).z, 1.0) << mode;
    }
}

TEST(PolygonMeasureTest, LengthsDistancesAndSnapping)
{
    // The sides are 3 and 4 long. The outline is open, so the perimeter is 7; the closing side of
    // length 5 isn't added.
    WZPolygon bend = Outline({{0, 0}, {3, 0}, {3, 4}}, true);
    EXPECT_DOUBLE_EQ(bend.Length2D(), 7.0);
    EXPECT_DOUBLE_EQ(bend.LengthSquared2D(), 49.0);
    EXPECT_DOUBLE_EQ(bend.PlanPerimeter(), 7.0);
    EXPECT_DOUBLE_EQ(bend.ShortestSegmentLength(), 3.0);
    EXPECT_DOUBLE_EQ(bend.Distance2D(WZVector3(1.5, -1.0, 0.0), FALSE), 1.0);
    // The nearest segment's end lies 4 along and the point 2.06 short of it.
    EXPECT_DOUBLE_EQ(bend.DistanceAlongPath(WZVector3(3.5, 2.0, 0.0)), 7.0 - std::sqrt(4.25));
    WZVector3 nearest;
    bend.NearestPointOnObject(nearest, WZVector3(4.0, 1.0, 0.0));
    ExpectPoint(nearest, 3.0, 1.0);

    // Two vertices share the plan position of the query, at heights 1 and 2; the one returned is
    // 2, the closer to the query's height of 9.
    WZPolygon stacked;
    stacked.AppendPoint(WZVector3(0, 0, 1));
    stacked.AppendPoint(WZVector3(0, 0, 2));
    stacked.AppendPoint(WZVector3(5, 0, 0));
    EXPECT_DOUBLE_EQ(stacked.NearestVertex(WZVector3(0, 0, 9)).z, 2.0);

    // Without vertices, snapping falls back on mStart. The nearest index is 0 even though no
    // vertex 0 exists, so a caller must check the count before using it; the record lookup returns
    // null instead.
    WZPolygon empty;
    empty.mStart = WZVector3(4.0, 5.0, 6.0);
    const WZVector3 snap = empty.NearestEndOrMiddle(WZVector3(1.0, 1.0, 0.0));
    ExpectPoint(snap, 4.0, 5.0);
    EXPECT_EQ(empty.NearestVertexIndex(WZVector3()), 0);
    EXPECT_EQ(empty.FindNearestVertexRecord(WZVector3()), nullptr);
    EXPECT_DOUBLE_EQ(empty.PlanPerimeter(), 0.0);
}

TEST(PolygonMeasureTest, HeightsAndTransforms)
{
    WZPolygon p = Outline({{1, 0}, {3, 0}, {3, 2}}, true);
    // With no base point given, scaling keeps x = 1, the left end, in place: 1 + 2 * (3 - 1) = 5.
    p.ScaleX(2.0, nullptr);
    EXPECT_DOUBLE_EQ(p.mVertices[1].pos.x, 5.0);
    WZVector3 before;
    p.GetCenter(before);
    // The vertices move but the centre that GetCenter returns stays the same. The rotation below
    // shows the move: vertex 0 went from (1, 0) to (2, 1), which a quarter turn about the origin
    // takes to (-1, 2).
    p.Translate2D(1.0, 1.0);
    WZVector3 after;
    p.GetCenter(after);
    EXPECT_DOUBLE_EQ(after.x, before.x);
    p.RotateZByAngle(qvx::kPi / 2.0, WZVector3());
    EXPECT_NEAR(p.mVertices[0].pos.x, -1.0, 1e-12);
    EXPECT_NEAR(p.mVertices[0].pos.y, 2.0, 1e-12);
    p.RaiseBy(2.0);
    EXPECT_DOUBLE_EQ(p.GetMaxElevation(), 2.0);

    WZPolygon graded = Outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, true);
    graded.mVertices.back().pos.z = 3.0;
    // The end heights of 0 and 3 stay, and the vertices between them are placed on the straight
    // slope, 1 at a third of the way.
    graded.EvenGrade();
    EXPECT_DOUBLE_EQ(graded.mVertices[1].pos.z, 1.0);
    EXPECT_DOUBLE_EQ(graded.mVertices[3].pos.z, 3.0);
    // The inner vertices held the graded heights 1 and 2. With these arguments both come out as
    // exactly 0, which lets a random method be checked by equality.
    graded.RandomHeights(-1.0, 1.0, 5.0);
    EXPECT_DOUBLE_EQ(graded.mVertices[1].pos.z, 0.0);
    EXPECT_DOUBLE_EQ(graded.mVertices[2].pos.z, 0.0);

    WZPolygon mirrored = Outline({{0, 0}, {1, 0}, {1, 1}});
    mirrored.SetNormal(WZVector3(0, 0, 1));
    // Mirroring alone would turn the winding over. Vertex 0 was at x = 0 and now has x = -1, so
    // the order of the vertices changed as well, and the normal keeps pointing up. MirrorZ below
    // does turn it down.
    mirrored.MirrorX(WZVector3());
    EXPECT_FLOAT_EQ(mirrored.GetNormal()[2], 1.0f);
    EXPECT_DOUBLE_EQ(mirrored.mVertices[0].pos.x, -1.0);
    mirrored.MirrorZ(WZVector3());
    EXPECT_FLOAT_EQ(mirrored.GetNormal()[2], -1.0f);
}

TEST(PolygonConstructionTest, SquaresIntersectAtTheirCrossing)
{
    WZPolygon a = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    WZPolygon b = Outline({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    WZVector3 at;
    // Intersect returns 0 on success. The squares cross at (10, 5) and (5, 10); the first of
    // these, on the second side of a, is the one returned. A line that misses the square gives the
    // code 5032.
    ASSERT_EQ(a.Intersect(at, &b, FALSE), 0);
    ExpectPoint(at, 10.0, 5.0);
    WZLine far(WZVector3(20, 20, 0), WZVector3(30, 20, 0), nullptr);
    EXPECT_EQ(a.Intersect(at, &far, FALSE), 5032);
}

TEST(PolygonConstructionTest, ParallelCopiesGoInsideOrOutside)
{
    const WZPolygon source = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        WZVector3 reference;
        // The reference point chooses the side. At distance 1, corner (10, 10) gives a copy
        // inside, from 1 to 9, and corner (0, 10) one outside, from -1 to 11. Each corner moves by
        // 1 in both x and y, which keeps every side exactly 1 away from its source.
        double low, high;
    } cases[] = {{{10, 10, 0}, 1.0, 9.0}, {{0, 10, 0}, -1.0, 11.0}};
    for (const Case& c : cases) {
        WZPolygon copy(source);
        ASSERT_EQ(copy.MakeParallel(const_cast<WZPolygon*>(&source), 1.0, &c.reference), 0);
        ExpectPoint(copy.mVertices[0].pos, c.low, c.low);
        ExpectPoint(copy.mVertices[1].pos, c.high, c.low);
        ExpectPoint(copy.mVertices[2].pos, c.high, c.high);
        ExpectPoint(copy.mVertices[3].pos, c.low, c.high);
    }
    WZPolygon triangle = Outline({{0, 0}, {1, 0}, {0, 1}});
    // The target has four vertices and the source three, with no reference point. The call is
    // refused and the target keeps its old vertices.
    WZPolygon copy(source);
    EXPECT_EQ(copy.MakeParallel(&triangle, 1.0, nullptr), qvx::kErrInvalidArgument);
    ExpectPoint(copy.mVertices[1].pos, 10.0, 0.0);
}

TEST(PolygonEditTest, SubdivideSplitAndOpen)
{
    WZPolygon line = Outline({{0, 0}, {3.5, 0}}, true);
    line.mVertices[0].colour = RGB(0, 0, 0);
    line.mVertices[1].colour = RGB(200, 100, 40);
    // A length of 3.5 with pieces of at most 1 needs four equal pieces of 0.875, so three vertices
    // are added. Their colours aren't graded: vertex 3 has the end vertex's colour, not three
    // quarters of it.
    line.Subdivide(1.0);
    ASSERT_EQ(line.GetVertexCount(), 5);
    EXPECT_DOUBLE_EQ(line.mVertices[1].pos.x, 3.5 / 4.0);
    EXPECT_DOUBLE_EQ(line.mVertices[3].pos.x, 3.5 * 3.0 / 4.0);
    EXPECT_EQ(line.mVertices[3].colour, RGB(200, 100, 40));

    WZPolygon five = Outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, true);
    // The middle vertex goes to both halves, so five vertices become 3 + 3. The caller owns the
    // returned half.
    std::unique_ptr<WZPolygon> half(five.SplitInHalves());
    ASSERT_EQ(five.GetVertexCount(), 3);
    ASSERT_EQ(half->GetVertexCount(), 3);
    EXPECT_DOUBLE_EQ(five.mVertices[2].pos.x, 2.0);
    EXPECT_DOUBLE_EQ(half->mVertices[0].pos.x, 2.0);

    WZPolygon square = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The point lies on the side from (1, 1) to (0, 1). That side is removed, so the open line
    // starts at its second end and runs round to its first.
    square.OpenAt(WZVector3(0.5, 1.0, 0.0));
    EXPECT_TRUE(square.IsOpen() && square.IsPlain());
    ExpectPoint(square.mVertices.front().pos, 0.0, 1.0);
    ExpectPoint(square.mVertices.back().pos, 1.0, 1.0);

    WZPolygon closed = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    // The new piece comes back as a general object that the caller owns. The perimeter of 8 must
    // be found again in the two pieces together, which shows that no side was lost.
    std::unique_ptr<WZObject> rest(closed.SplitAt(WZVector3(1.0, 2.0, 0.0)));
    auto* piece = dynamic_cast<WZPolygon*>(rest.get());
    ASSERT_NE(piece, nullptr);
    EXPECT_DOUBLE_EQ(closed.Length2D() + piece->Length2D(), 8.0);
}

TEST(PolygonShapeTest, FirstVerticesOfDraggedShapes)
{
    struct Case {
        int method, sides;
        double x, y;
    } cases[] = {{20, 6, 1.0, 0.0}, {22, 8, 0.61732, 0.07612}, {18, 5, 1.0, 2.0}};
    for (const Case& c : cases) {
        WZPolygon p;
        p.BuildShape(c.method, c.sides, WZVector3(0, 0, 0), WZVector3(2, 2, 0), 2);
        ASSERT_EQ(p.GetVertexCount(), c.sides);
        EXPECT_NEAR(p.mVertices[0].pos.x, c.x, 1e-5) << c.method;
        EXPECT_NEAR(p.mVertices[0].pos.y, c.y, 1e-5) << c.method;
    }
    WZPolygon star;
    // A star has two vertices for each of its five sides, an outer and an inner one.
    star.BuildShape(19, 5, WZVector3(0, 0, 0), WZVector3(2, 2, 0), 2);
    EXPECT_EQ(star.GetVertexCount(), 10);
    WZPolygon rectangle;
    rectangle.BuildShape(4, 4, WZVector3(0, 0, 0), WZVector3(2, 1, 0), 2);
    EXPECT_DOUBLE_EQ(rectangle.ComputeNormalOf(4).z, 1.0);

    WZPolygon model;
    // A width of 2.5 with cells of at most 1 is divided evenly into three of 0.833, in one row.
    // Each cell measures 2 * 0.833 + 2 * 1 around.
    const auto cells = model.MakeTerrainSheet(WZVector3(0, 0, 0), WZVector3(2.5, 1, 0), 1.0);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_NEAR(cells[0]->Length2D(), 2.0 * (2.5 / 3.0) + 2.0, 1e-12);
    EXPECT_TRUE(cells[2]->IsContourPlane());
    EXPECT_EQ(WZPolygon::GetShapeCaption(24), "N-sided polygon");
    EXPECT_EQ(WZPolygon::GetShapeCaption(99), "Not used");
}

TEST(PolygonCreationTest, ClickByClickAndOneDrag)
{
    CDrawContext view;
    view.mZoom = 1.0;
    WZPolygon polyline;
    polyline.SetCreationMethod(28);
    polyline.OnPlanButton(view, 0, nullptr, 0, 0, 0);
    polyline.OnPlanDrag(view, 0, nullptr, 0, 1, 0);
    polyline.OnPlanRelease(view, 0, nullptr, 0, 1, 0);
    polyline.OnPlanDrag(view, 0, nullptr, 0, 1, 1);
    polyline.OnPlanRelease(view, 0, nullptr, 0, 1, 1);
    // Ending at the position of the last release adds no further vertex, so the three positions
    // give three vertices.
    polyline.EndCreation(view, 0, nullptr, 1, 1, 0);
    ASSERT_EQ(polyline.GetVertexCount(), 3);
    EXPECT_TRUE(polyline.IsOpen() && polyline.IsPlain());
    EXPECT_FALSE(polyline.IsBeingCreated());
    ExpectPoint(polyline.mVertices[2].pos, 1.0, 1.0);

    WZPolygon twice;
    twice.SetCreationMethod(1);
    // One press already creates both ends. The second is set 0.00001 to the right, so the new line
    // has a length above zero before the mouse moves.
    twice.OnPlanButton(view, 0, nullptr, 0, 3, 3);
    EXPECT_NEAR(twice.mVertices[1].pos.x - twice.mVertices[0].pos.x, 0.00001, 1e-12);

    WZPolygon hexagon;
    hexagon.SetCreationMethod(20);
    hexagon.OnPlanButton(view, 0, nullptr, 0, 0, 0);
    hexagon.OnPlanDrag(view, 0, nullptr, 0, 2, 2);
    // A dragged shape is complete after one press, drag and release, without EndCreation.
    hexagon.OnPlanRelease(view, 0, nullptr, 0, 2, 2);
    ASSERT_EQ(hexagon.GetVertexCount(), 6);
    EXPECT_TRUE(hexagon.IsFrontFacing());
}

TEST(PolygonPageTest, TypesRowsAndApply)
{
    WZPolygon square = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    square.SetPlain(TRUE);
    // The model works on the polygon itself: Load fills its fields and rows from it and Apply
    // writes them back. The polygon must outlive the model.
    PolygonPageModel page(square, nullptr);
    page.Load();
    EXPECT_EQ(page.type, PolygonPageModel::kPolygon);
    ASSERT_EQ(page.rows.size(), 4u);
    EXPECT_EQ(page.CountText(), "4 vertices");
    EXPECT_DOUBLE_EQ(page.RowPoint(2).y, 1.0);
    // A polyline still runs along every side.
    page.type = PolygonPageModel::kPolyline;
    page.colorBlending = TRUE;
    page.Apply();
    EXPECT_TRUE(square.IsOpen() && square.IsPlain() && square.IsColorBlending());
    // Opening the square would drop its closing side, so the first point is repeated at the end:
    // five vertices for four sides. Going back to a closed type below removes the repeat again.
    ASSERT_EQ(square.GetVertexCount(), 5);
    ExpectPoint(square.mVertices[4].pos, 0.0, 0.0);
    square.SetClosedOutline(TRUE);
    PolygonPageModel::SetType(square, PolygonPageModel::kPolygon);
    EXPECT_EQ(square.GetVertexCount(), 4);
    square.SetContourPlane(TRUE);
    EXPECT_EQ(PolygonPageModel::TypeOf(square), PolygonPageModel::kContourPlane);
    // The type is read from the polygon's flags. This open line was never set plain, so it counts
    // as a contour line; the open and plain square above was a polyline.
    WZPolygon contour = Outline({{0, 0}, {1, 0}}, true);
    EXPECT_EQ(PolygonPageModel::TypeOf(contour), PolygonPageModel::kContourLine);
    WZPolygon empty;
    PolygonPageModel none(empty, nullptr);
    none.Load();
    EXPECT_EQ(none.CountText(), "0 vertices");
}
