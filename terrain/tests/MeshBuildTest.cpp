// Building a mesh's surface from polygons and from an outline path drawn in the plan: the surface
// fills exactly the region, boundary nodes are flagged, holes stay empty, the surface lies at the
// elevation the build takes, and failures tell the user and leave the mesh empty.
#include "objects/DrawContext.h"
#include "objects/tests/RecordingProgramServices.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Collects the message texts and answers IDOK at once, so a failing build can be checked without a
// dialog waiting for the user.
class BuildMessageServices : public qvx::test::RecordingProgramServices {
public:
    int MessageBox(const CString& text, UINT, UINT) override
    {
        messages.push_back(text.str());
        return IDOK;
    }
    std::vector<std::string> messages;
};

class MeshBuildTest : public ::testing::Test {
protected:
    MeshBuildTest() { doc.SetServices(&services); }

    // The points are taken as they come; the last one does not repeat the first, and the build
    // closes the loop itself.
    std::unique_ptr<WZPolygon> Loop(const std::vector<WZVector3>& points)
    {
        auto polygon = std::make_unique<WZPolygon>(&doc);
        for (const WZVector3& p : points)
            polygon->AppendPoint(p);
        return polygon;
    }

    // Corners run anticlockwise from (x0, y0), all at height z; a test that needs the other
    // direction reverses the list.
    static std::vector<WZVector3> Square(double x0, double y0, double side, double z = 0.0)
    {
        return {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
    }

    // Summed plan area of the faces; each owned once, so this also finds faces listed twice.
    static double PlanArea(const WZMesh& mesh)
    {
        double area = 0.0;
        for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
            for (const MeshFace* f : n->mOwnedFaces) {
                const WZVector3 a = f->Corner(0), b = f->Corner(1), c = f->Corner(2);
                // Half the cross product of two sides, which has a sign: the corners (0,0), (1,0),
                // (1,1) give (1 * 1 - 1 * 0) / 2 = 0.5, and the same face listed clockwise gives
                // -0.5. A face turned over therefore lowers the sum instead of going unnoticed.
                area += ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
            }
        }
        return area;
    }

    // A point must lie on the line of a side and also within that side's span: for the square from
    // 0 to 10, (4, 0) is on the edge but (12, 0) is not, although its y matches. The tolerance of
    // 1e-9 absorbs rounding in points placed along a side.
    static bool OnSquareEdge(const WZVector3& p, double x0, double y0, double side)
    {
        const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
        const bool inX = p.x > x0 - 1e-9 && p.x < x0 + side + 1e-9;
        const bool inY = p.y > y0 - 1e-9 && p.y < y0 + side + 1e-9;
        return (inX && (near(p.y, y0) || near(p.y, y0 + side))) || (inY && (near(p.x, x0) || near(p.x, x0 + side)));
    }

    // Declared before doc, so it is built first and destroyed last; the document is given a
    // pointer to it and must not outlive it.
    BuildMessageServices services;
    IDocumentModel doc;
};

// The direction of the outline must not matter: a clockwise loop has to give the same positive
// area and upward normals as an anticlockwise one.
TEST_F(MeshBuildTest, OneOutlineFillsItsRegionWithFlaggedBoundaryNodesFacingUp)
{
    struct Case {
        const char* name;
        bool clockwise;
        double spacing;
    };
    for (const Case& c : {Case{"anticlockwise", false, 1.0}, Case{"clockwise", true, 1.0},
                          Case{"spacing above the perimeter's", false, 50.0}}) {
        SCOPED_TRACE(c.name);
        std::vector<WZVector3> points = Square(0, 0, 10, 0.5);
        if (c.clockwise)
            std::reverse(points.begin(), points.end());
        const auto outline = Loop(points);
        WZMesh mesh(&doc);
        mesh.mSpacing = c.spacing;
        // Set beforehand so that the check after the build can show that the build clears it.
        mesh.SetFlagA(WZMesh::kHideUnderside, true);
        // A leftover path point, as if a drawing had been started; the build has to empty the path
        // even though it takes its outline from the polygons.
        mesh.mOutlinePath.push_back(MeshNodePool::New({1, 1, 0}, 0, &mesh));
        const WZPolygon* polygons[] = {outline.get()};
        ASSERT_EQ(mesh.BuildFromPolygons(polygons, 1), 0);
        EXPECT_NEAR(PlanArea(mesh), 100.0, 1e-9);
        int boundary = 0;
        for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
            // Compares both ways: each node on the square's edge carries the flag, and no interior
            // node does.
            EXPECT_EQ(n->Has(qvx::kNodePerimeter), OnSquareEdge(n->pos, 0, 0, 10)) << n->pos.x << " " << n->pos.y;
            EXPECT_DOUBLE_EQ(n->pos.z, 0.5);
            boundary += n->Has(qvx::kNodePerimeter) ? 1 : 0;
            for (const MeshFace* f : n->mOwnedFaces)
                EXPECT_GT(f->normal[2], 0.0f);
        }
        // A side of 10 at spacing 1 gets ten new points; at the perimeter's own spacing (12.7) none.
        if (c.spacing < 10.0) {
            // Four corners and ten new points on each of four sides make 4 + 4 * 10 = 44.
            EXPECT_GE(boundary, 44);
        } else {
            EXPECT_LT(boundary, 20);
        }
        EXPECT_FALSE(mesh.mSurface.Outline().empty());
        for (const WZMeshNode* n : mesh.mSurface.Outline())
            EXPECT_TRUE(n->Has(qvx::kNodeFascia));
        EXPECT_TRUE(mesh.Has(mesh.mFlagsB, WZMesh::kShowFascia));
        EXPECT_FALSE(mesh.Has(mesh.mFlagsA, WZMesh::kHideUnderside));
        EXPECT_TRUE(mesh.mOutlinePath.empty());
        // The base height for colouring follows the elevation the surface was built at, here the
        // 0.5 of the outline's points.
        EXPECT_DOUBLE_EQ(mesh.mColouring.mBaseHeight, 0.5);
        EXPECT_TRUE(services.messages.empty());
    }
}

TEST_F(MeshBuildTest, AHoleStaysEmptyAndSetsTheElevation)
{
    // The hole's heights run from 1.0 to 3.0, so the surface should lie at (1.0 + 3.0) / 2 = 2.0.
    // The outline's 7.0 must have no influence, and the average of the four points, 1.875, would
    // be wrong too.
    const auto hole = Loop({{2, 2, 1.0}, {2, 4, 3.0}, {4, 4, 2.0}, {4, 2, 1.5}});
    const auto outline = Loop(Square(0, 0, 10, 7.0));
    WZMesh mesh(&doc);
    mesh.mSpacing = 0.5;
    // The hole comes first in the array, so the build cannot take the first polygon for the outer
    // boundary.
    const WZPolygon* polygons[] = {hole.get(), outline.get()};
    ASSERT_EQ(mesh.BuildFromPolygons(polygons, 2), 0);
    // The square of 10 by 10 less the hole of 2 by 2: 100 - 4 = 96.
    EXPECT_NEAR(PlanArea(mesh), 96.0, 1e-9);
    for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
        EXPECT_DOUBLE_EQ(n->pos.z, 2.0) << "the middle of the hole's lowest and highest points";
        // Nodes around the hole count as perimeter just like those on the outer edge.
        EXPECT_EQ(n->Has(qvx::kNodePerimeter), OnSquareEdge(n->pos, 0, 0, 10) || OnSquareEdge(n->pos, 2, 2, 2));
        for (const MeshFace* f : n->mOwnedFaces) {
            // Testing the centre of each face allows faces that merely touch the hole's edge. The
            // area alone would not tell a filled hole from a gap of equal size elsewhere.
            const WZVector3 centre = (f->Corner(0) + f->Corner(1) + f->Corner(2)) * (1.0 / 3.0);
            EXPECT_FALSE(centre.x > 2 && centre.x < 4 && centre.y > 2 && centre.y < 4);
        }
    }
    // Unlike the build from a single outline, one with a hole does not switch the fascia on.
    EXPECT_FALSE(mesh.Has(mesh.mFlagsB, WZMesh::kShowFascia));
}

TEST_F(MeshBuildTest, FailuresTellTheUserAndLeaveTheMeshEmpty)
{
    // A code of 0 in this table means that any failure code will do; the build itself returns 0
    // for success.
    struct Case {
        const char* name;
        std::vector<WZVector3> points;
        double spacing;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"too many points", Square(0, 0, 100), 0.001, -2, "Mesh is too large, or mesh spacing is too small."},
        {"crossing itself", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, 1.0, 0,
         "Cannot make mesh from the selected polygon or path.\nMake sure the mesh boundary does not cross itself."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's services collect messages across all cases, so the list is emptied before
        // each one.
        services.messages.clear();
        const auto outline = Loop(c.points);
        WZMesh mesh(&doc);
        mesh.mSpacing = c.spacing;
        mesh.mOutlinePath.push_back(MeshNodePool::New({1, 1, 0}, 0, &mesh));
        const WZPolygon* polygons[] = {outline.get()};
        const int code = mesh.BuildFromPolygons(polygons, 1);
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        } else {
            EXPECT_NE(code, 0);
        }
        // Comparing the whole list also shows that the user is told once and not several times.
        EXPECT_EQ(services.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(mesh.mSurface.Vertices().empty());
        EXPECT_TRUE(mesh.mOutlinePath.empty());
    }
}

// The plan-view hooks as the draw tool calls them.
class MeshDrawingTest : public MeshBuildTest {
protected:
    // The spacing is small against the outlines drawn at this zoom, so a dragged shape gets more
    // than its two minimal triangles.
    MeshDrawingTest()
    {
        view.mZoom = 100.0;
        mesh.mSpacing = 0.1;
    }

    // These three pass pixel positions to the mesh's own handlers. The tests turn the same pixels
    // into world points with ToolPointToWorld, so no expected size depends on a scale written into
    // the test.
    void Press(int x, int y) { mesh.OnPlanButton(view, 0, nullptr, 0, x, y); }
    void Move(int x, int y) { mesh.OnPlanDrag(view, 0, nullptr, 0, x, y); }
    void Release(int x, int y) { mesh.OnPlanRelease(view, 0, nullptr, 0, x, y); }

    CDrawContext view;
    // As a member of the derived fixture it is built after doc and destroyed before it, so its
    // document pointer stays valid.
    WZMesh mesh{&doc};
};

TEST_F(MeshDrawingTest, ARectangleDraggedOutBecomesASurface)
{
    // The draw method has to be chosen before the first press, which starts the outline.
    services.drawMethod = WZMesh::kMethodRectangle;
    Press(100, 100);
    Move(200, 150);
    EXPECT_EQ(mesh.GetVertexCount(), 4) << "the rubber band is the rectangle's four corners";
    EXPECT_FALSE(mesh.WantsMoreClicks());
    Move(300, 200);
    Release(300, 200);
    const WZVector3 a = view.ToolPointToWorld(100, 100);
    const WZVector3 b = view.ToolPointToWorld(300, 200);
    // The absolute value is needed because the world coordinates need not grow in the same
    // direction as the pixels.
    EXPECT_NEAR(PlanArea(mesh), std::fabs((b.x - a.x) * (b.y - a.y)), 1e-9);
    EXPECT_TRUE(mesh.mOutlinePath.empty());
    EXPECT_GT(mesh.TriangleCount(), 2);
    // Start and end are the low and high corners of the surface, whatever the direction of the
    // drag.
    EXPECT_NEAR(mesh.GetStartPoint().x, std::min(a.x, b.x), 1e-9);
    EXPECT_NEAR(mesh.GetEndPoint().y, std::max(a.y, b.y), 1e-9);
}

TEST_F(MeshDrawingTest, AFreehandOutlineTakesAPointPerClickAndEndsOnADoubleClick)
{
    services.drawMethod = WZMesh::kMethodFreehand;
    // The last click lands on the first point again.
    const int clicks[][2] = {{300, 100}, {300, 300}, {100, 300}, {100, 100}};
    Press(100, 100);
    for (const auto& c : clicks) {
        // The draw tool's order for every further click: move, release, press.
        Move(c[0], c[1]);
        Release(c[0], c[1]);
        Press(c[0], c[1]);
        // Landing on the first point again does not finish the outline; more clicks are wanted
        // until EndCreation.
        EXPECT_TRUE(mesh.WantsMoreClicks());
    }
    Move(100, 100);
    mesh.EndCreation(view, 0, nullptr, 100, 100, 0);
    // Five clicked points and the cursor point make six; dropping the cursor point and the
    // repeated first point leaves the four corners.
    EXPECT_EQ(mesh.GetVertexCount(), 4) << "the cursor point and the point repeating the first are gone";
    EXPECT_FALSE(mesh.WantsMoreClicks());
    // This release comes at another position than the double click, and the area must still be
    // that of the clicked square.
    Release(100, 300);
    const WZVector3 a = view.ToolPointToWorld(100, 100);
    const WZVector3 b = view.ToolPointToWorld(300, 300);
    EXPECT_NEAR(PlanArea(mesh), std::fabs((b.x - a.x) * (b.y - a.y)), 1e-9);
}

TEST_F(MeshDrawingTest, AnEllipseTakesTheSidesAndTooFewPointsCancel)
{
    services.drawMethod = WZMesh::kMethodElliptical;
    Press(100, 100);
    Move(300, 200);
    EXPECT_EQ(mesh.GetVertexCount(), 32);
    Release(300, 200);
    EXPECT_GT(mesh.TriangleCount(), 0);

    WZMesh two(&doc);
    services.drawMethod = WZMesh::kMethodFreehand;
    two.OnPlanButton(view, 0, nullptr, 0, 10, 10);
    // One click and one cursor position: with the cursor point dropped, too little is left to
    // enclose an area.
    two.OnPlanDrag(view, 0, nullptr, 0, 50, 50);
    two.EndCreation(view, 0, nullptr, 50, 50, 0);
    two.OnPlanRelease(view, 0, nullptr, 0, 50, 50);
    EXPECT_EQ(two.TriangleCount(), 0);
    EXPECT_EQ(two.TriangulatePath(), WZMesh::kTooFewPathPoints);
    EXPECT_TRUE(services.messages.empty()) << "too few points cancel without a message";
}

}  // namespace

namespace {

TEST_F(MeshBuildTest, AMeshIsPickedByItsOutline)
{
    const auto outline = Loop(Square(0, 0, 10));
    WZMesh mesh(&doc);
    mesh.mSpacing = 2.0;
    const WZPolygon* polygons[] = {outline.get()};
    ASSERT_EQ(mesh.BuildFromPolygons(polygons, 1), 0);
    // The point lies 0.5 below the side y = 0, outside the mesh.
    EXPECT_NEAR(mesh.Distance2D({5, -0.5, 0}, TRUE), 0.5, 1e-9);
    EXPECT_NEAR(mesh.Distance2D({10.3, 5, 0}, TRUE), 0.3, 1e-9);
    // The nearest place is the corner (10,10), so the distance is the square root of 3 * 3 + 4 *
    // 4, which is 5.
    EXPECT_NEAR(mesh.Distance2D({13, 14, 0}, TRUE), 5.0, 1e-9) << "beyond a corner";
    // Inside, the side y = 0 is 3 away and the others 5, 5 and 7. Edges between interior triangles
    // do not count, or the answer would be smaller.
    EXPECT_NEAR(mesh.Distance2D({5, 3, 0}, TRUE), 3.0, 1e-9) << "inside, to the nearest edge";
}

}  // namespace
