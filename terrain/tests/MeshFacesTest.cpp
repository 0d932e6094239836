// Passes over a mesh's faces that keep its vertices: the diagonal swap, strips between rows of nodes,
// compacting the texture table and the perimeter flags. After each the faces must be owned once and
// listed by their other corners.
#include "objects/tests/RecordingProgramServices.h"
#include "preferences/CWZPreferences.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <vector>

namespace {

using Corners = std::array<const WZMeshNode*, 3>;

WZMeshNode* FacesNode(WZMesh& mesh, const WZVector3& p)
{
    WZMeshNode* n = MeshNodePool::New(p, RGB(90, 90, 90), &mesh);
    mesh.mSurface.AddVertex(n, &mesh);
    return n;
}

// The normal is computed before the owner takes the face. Links are not touched, so LinkAll has to
// follow once the faces are in place.
void OwnedFace(WZMeshNode* owner, WZMeshNode* b, WZMeshNode* c)
{
    MeshFace* f = MeshFacePool::New(owner, b, c);
    f->ComputeNormal();
    owner->AddFace(f);
}

void LinkAll(WZMesh& mesh)
{
    for (WZMeshNode* n : mesh.mSurface.Vertices())
        n->RebuildLinks();
}

// Every face owned by one node, which is one of its corners, and listed once by each other corner.
void ExpectFacesConsistent(const WZMesh& mesh)
{
    // The owner does not list its own face among the referencing ones; the two other corners list
    // it exactly once each. A pass that moves a face without updating these lists leaves a
    // missing, double or stale entry, and the last loop catches the stale ones.
    for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
        for (const MeshFace* f : n->mOwnedFaces) {
            EXPECT_TRUE(f->HasCorner(n));
            for (const WZMeshNode* c : f->corners) {
                if (c != n) {
                    EXPECT_EQ(std::count(c->mReferencingFaces.begin(), c->mReferencingFaces.end(), f), 1);
                }
            }
        }
        for (const MeshFace* f : n->mReferencingFaces)
            EXPECT_TRUE(f->HasCorner(n));
    }
}

// The order of the corners within a face is kept, so comparing two results also notices a changed
// winding or starting corner.
std::vector<Corners> CornersOfFaces(const WZMesh& mesh)
{
    std::vector<Corners> faces;
    for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
        for (const MeshFace* f : n->mOwnedFaces)
            faces.push_back({f->corners[0], f->corners[1], f->corners[2]});
    }
    return faces;
}

// Four nodes form a unit square cut along n to m. A swap cuts it along x1 to x2 instead, and
// happens only if that makes the total area strictly smaller and both faces have the same owner.
TEST(MeshSwapTest, TheDiagonalGoesWhereTheSurfaceIsSmaller)
{
    struct Case {
        const char* name;
        double nHeight, mHeight;
        bool sameOwner;
        double areaAfter;
        bool swaps;
    };
    const double root2 = std::sqrt(2.0);
    // With n raised by 1 the first cut has area sqrt(2), about 1.414, and the other 0.5 + 0.5
    // sqrt(3), about 1.366, so it swaps. With n and m both raised each cut gives sqrt(3), and flat
    // both give 1.0: a tie leaves the faces alone.
    const Case cases[] = {
        {"a raised corner", 1.0, 0.0, true, 0.5 + 0.5 * std::sqrt(3.0), true},
        {"flat", 0.0, 0.0, true, 1.0, false},
        {"both ends of the diagonal raised alike", 1.0, 1.0, true, std::sqrt(3.0), false},
        {"a raised corner, faces of two owners", 1.0, 0.0, false, root2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WZMesh mesh;
        WZMeshNode* n = FacesNode(mesh, {0, 0, c.nHeight});
        WZMeshNode* x1 = FacesNode(mesh, {1, 0, 0});
        WZMeshNode* m = FacesNode(mesh, {1, 1, c.mHeight});
        WZMeshNode* x2 = FacesNode(mesh, {0, 1, 0});
        x1->mIdentity = 77;
        mesh.mTexCoords = {{0, 0}, {0.5f, 0.5f}};
        OwnedFace(n, x1, m);
        if (c.sameOwner)
            OwnedFace(n, m, x2);
        else
            OwnedFace(m, x2, n);
        // One corner gets a texture entry so that the check after the swap can see it reset to 0.
        n->mOwnedFaces.front()->texCorners[0] = 1;
        LinkAll(mesh);
        // The snapshot holds node pointers, which stay comparable because the pass keeps the
        // vertices.
        const auto before = CornersOfFaces(mesh);
        EXPECT_NEAR(mesh.SwapDiagonalsPass(), c.areaAfter, 1e-6);
        ExpectFacesConsistent(mesh);
        const bool swapped = CornersOfFaces(mesh) != before;
        EXPECT_EQ(swapped, c.swaps);
        for (const WZMeshNode* node : mesh.mSurface.Vertices()) {
            for (const MeshFace* f : node->mOwnedFaces) {
                // This applies to swapped faces as well, so they must be wound anticlockwise and
                // have their normals recomputed.
                EXPECT_GT(f->normal[2], 0.0f);
                if (swapped) {
                    EXPECT_FALSE(f->HasCorner(n) && f->HasCorner(m)) << "the old diagonal is gone";
                    EXPECT_EQ(f->texCorners[0], 0);
                }
            }
        }
        if (swapped) {
            // Before the swap n was linked to x1, m and x2. Losing the diagonal leaves x1 and x2,
            // so the pass must refresh the links too.
            EXPECT_EQ(n->mNeighbours.size(), 2u);
        }
    }
}

// A strip is built by stepping forward on one row and then the other, each new node closing a
// triangle with the last rung. The expected faces list the new node first.
TEST(MeshRowsTest, StripsJoinRowsLikeTheRungsOfALadder)
{
    struct Case {
        const char* name;
        std::vector<WZVector3> p, q;
        // Faces as (row, index) triples: row 0 is p, row 1 is q; indices from 1.
        std::vector<std::array<std::pair<int, int>, 3>> faces;
        // In the case of 3 and 5 the first row ends at x = 2. The node at x = 3 still gets a face,
        // the one at x = 4 does not, so 7 of the 8 nodes remain.
        std::size_t nodesKept;
    };
    const Case cases[] = {
        {"rows of 3 and 3",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
         {{{{0, 2}, {1, 1}, {0, 1}}}, {{{1, 2}, {1, 1}, {0, 2}}}, {{{0, 3}, {1, 2}, {0, 2}}}, {{{1, 3}, {1, 2}, {0, 3}}}},
         6},
        {"rows of 3 and 5",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}},
         {{{{0, 2}, {1, 1}, {0, 1}}},
          {{{1, 2}, {1, 1}, {0, 2}}},
          {{{0, 3}, {1, 2}, {0, 2}}},
          {{{1, 3}, {1, 2}, {0, 3}}},
          {{{1, 4}, {1, 3}, {0, 3}}}},
         7},
        {"a later row starting two spacings away",
         {{0, 0, 0}, {1, 0, 0}},
         {{-2, 1, 0}, {0, 1.2, 0}, {1, 1, 0}},
         {{{{1, 2}, {1, 1}, {0, 1}}}, {{{0, 2}, {1, 2}, {0, 1}}}, {{{1, 3}, {1, 2}, {0, 2}}}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WZMesh mesh;
        mesh.mSpacing = 1.0;
        std::vector<std::vector<WZMeshNode*>> rows(2);
        for (int r = 0; r < 2; ++r) {
            for (const WZVector3& p : r == 0 ? c.p : c.q)
                rows[static_cast<std::size_t>(r)].push_back(MeshNodePool::New(p, 0, &mesh));
        }
        // The rows are moved into the builder, so this copy of the pointers is what lets the
        // expected indices be turned into nodes.
        const auto nodes = rows;
        ASSERT_EQ(mesh.BuildFacesFromRows(std::move(rows)), 0);
        std::vector<Corners> expected;
        for (const auto& f : c.faces) {
            Corners corners{};
            // Indices in the table count from 1, hence the - 1 on the second number.
            for (int i = 0; i < 3; ++i)
                corners[static_cast<std::size_t>(i)] = nodes[static_cast<std::size_t>(f[static_cast<std::size_t>(i)].first)]
                                                            [static_cast<std::size_t>(f[static_cast<std::size_t>(i)].second - 1)];
            expected.push_back(corners);
        }
        // The rows run along x with the later one on their left: the faces face up and stay as made.
        auto made = CornersOfFaces(mesh);
        // Sorting by address removes the order in which the faces were made, while the corner
        // order inside each face still counts.
        std::sort(made.begin(), made.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(made, expected);
        EXPECT_EQ(mesh.mSurface.Vertices().size(), c.nodesKept) << "nodes without faces are removed";
        ExpectFacesConsistent(mesh);
    }
}

TEST(MeshRowsTest, RowsThatMakeNoFaceFailAndARightHandRowIsTurnedUp)
{
    WZMesh one;
    std::vector<std::vector<WZMeshNode*>> single{{MeshNodePool::New({0, 0, 0}, 0, &one)}};
    // A single row has no partner to form a strip with, and that is reported with the same code as
    // rows too far apart.
    EXPECT_EQ(one.BuildFacesFromRows(std::move(single)), WZMesh::kTooFewPathPoints);
    one.mSpacing = 1.0;
    // The nearest nodes of the two rows are 5 m apart at a spacing of 1, too far for any face.
    std::vector<std::vector<WZMeshNode*>> apart{{MeshNodePool::New({0, 0, 0}, 0, &one)},
                                                {MeshNodePool::New({5, 0, 0}, 0, &one),
                                                 MeshNodePool::New({6, 0, 0}, 0, &one)}};
    EXPECT_EQ(one.BuildFacesFromRows(std::move(apart)), WZMesh::kTooFewPathPoints);

    WZMesh right;
    right.mSpacing = 1.0;
    std::vector<std::vector<WZMeshNode*>> rows(3);
    for (int r = 0; r < 3; ++r) {
        // Later rows lie at lower y, to the right of the direction of x, so strips made in the
        // usual order would face down and have to be turned over.
        for (int i = 0; i < 4; ++i)
            rows[static_cast<std::size_t>(r)].push_back(MeshNodePool::New({double(i), -double(r), 0}, 0, &right));
    }
    ASSERT_EQ(right.BuildFacesFromRows(std::move(rows)), 0);
    // Two strips of three cells with two triangles each make 12 faces.
    EXPECT_EQ(CornersOfFaces(right).size(), 12u);
    for (const WZMeshNode* n : right.mSurface.Vertices()) {
        for (const MeshFace* f : n->mOwnedFaces)
            EXPECT_GT(f->normal[2], 0.0f);
    }
    ExpectFacesConsistent(right);
}

// Entry 0 of the table stands for "no texture" and keeps its place. The used entries follow in the
// order the faces first name them: 5 becomes 1 and 2 becomes 2.
TEST(MeshUpkeepTest, TexturesCompactToTheEntriesUsedAndEdgesFollowTheFaceCount)
{
    WZMesh mesh;
    WZMeshNode* a = FacesNode(mesh, {0, 0, 0});
    WZMeshNode* b = FacesNode(mesh, {1, 0, 0});
    WZMeshNode* c = FacesNode(mesh, {1, 1, 0});
    WZMeshNode* d = FacesNode(mesh, {0, 1, 0});
    OwnedFace(a, b, c);
    OwnedFace(a, c, d);
    for (int i = 0; i < 11; ++i)
        mesh.mTexCoords.emplace_back(static_cast<float>(i), 0.0f);
    a->mOwnedFaces[0]->texCorners[0] = 5;
    a->mOwnedFaces[0]->texCorners[1] = 2;
    a->mOwnedFaces[1]->texCorners[2] = 5;
    // The return value counts the entries in use without entry 0, so the table is one longer, 3.
    EXPECT_EQ(mesh.CompactTextureCoordinates(), 2);
    ASSERT_EQ(mesh.mTexCoords.size(), 3u);
    EXPECT_EQ(mesh.mTexCoords[1].first, 5.0f);
    EXPECT_EQ(mesh.mTexCoords[2].first, 2.0f);
    EXPECT_EQ(a->mOwnedFaces[0]->texCorners[0], 1);
    EXPECT_EQ(a->mOwnedFaces[0]->texCorners[1], 2);
    // Both faces referred to the old entry 5 and must share the new entry 1 rather than get a copy
    // each.
    EXPECT_EQ(a->mOwnedFaces[1]->texCorners[2], 1);
    // With no reference left even entry 0 goes, and the table is empty.
    for (MeshFace* f : a->mOwnedFaces)
        std::fill(std::begin(f->texCorners), std::end(f->texCorners), 0);
    EXPECT_EQ(mesh.CompactTextureCoordinates(), 0);
    EXPECT_TRUE(mesh.mTexCoords.empty());
}

TEST(MeshUpkeepTest, FiveFacesAndSixNeighboursMakeAPerimeterVertex)
{
    // A hexagon fan around a centre vertex: six faces; one left out gives five.
    for (int faces : {5, 6}) {
        SCOPED_TRACE(faces);
        WZMesh mesh;
        WZMeshNode* centre = FacesNode(mesh, {0, 0, 0});
        std::vector<WZMeshNode*> ring;
        for (int i = 0; i < 6; ++i)
            ring.push_back(FacesNode(mesh, {std::cos(i * M_PI / 3), std::sin(i * M_PI / 3), 0}));
        // Five faces still touch all six ring nodes, faces 0 to 4 using nodes 0 to 5. Six
        // neighbours but only five faces means an open fan; with the sixth face the counts are
        // equal and the centre is an inner vertex.
        for (int i = 0; i < faces; ++i)
            OwnedFace(centre, ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>((i + 1) % 6)]);
        // The comparison needs the neighbour lists, so they must be built before the marking.
        LinkAll(mesh);
        mesh.MarkEdgeVertices();
        EXPECT_EQ(centre->Has(qvx::kNodePerimeter), faces == 5);
    }
}

}  // namespace

namespace {

// A mesh whose outline path is a rectangle from the origin, its corners on the plane z = a x + b y + c.
void RectanglePath(WZMesh& mesh, double w, double d, double a = 0.0, double b = 0.0, double c = 0.0)
{
    // The corners run anticlockwise. They lie on one plane, so the expected height is known at any
    // point of the grid.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, d}, {0.0, d}})
        mesh.mOutlinePath.push_back(MeshNodePool::New({x, y, a * x + b * y + c}, 0, &mesh));
}

// Distinct x of the grid's nodes, lowest first.
std::vector<double> Columns(const WZMesh& mesh)
{
    std::vector<double> xs;
    for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
        // Values within 1e-9 count as one column, which absorbs rounding between rows.
        if (std::none_of(xs.begin(), xs.end(), [n](double x) { return std::fabs(x - n->pos.x) < 1e-9; }))
            xs.push_back(n->pos.x);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

TEST(MeshGridTest, TheSpacingHoldsTwentyFiveAcrossTheSmallerExtent)
{
    struct Case {
        double w, d, spacing;
        bool tight;
        double spacingAfter;
        std::size_t columns;
        double lastColumn;
    };
    // The spacing is cut to a twenty-fifth of the smaller side if it is coarser: 4 / 25 = 0.16
    // replaces 0.5, while 20 / 25 = 0.8 leaves 0.5 alone. Columns of 0 mean that they are not
    // checked. The loose grid has two columns more than the tight one and passes the far side at
    // 10.
    const Case cases[] = {
        {10, 4, 0.5, true, 0.16, 0, 0},
        {30, 20, 0.5, true, 0.5, 0, 0},
        {10, 20, 0.4, true, 0.4, 26, 9.9999},
        {10, 20, 0.4, false, 0.4, 28, 10.79996},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.d << (c.tight ? " tight" : ""));
        WZMesh mesh;
        mesh.mSpacing = c.spacing;
        RectanglePath(mesh, c.w, c.d, 0.0, 0.0, 0.25);
        ASSERT_EQ(mesh.BuildRegularGrid(c.tight, true), 0);
        // The reduced spacing is written back into the mesh, so it does not survive a build as it
        // was set.
        EXPECT_DOUBLE_EQ(mesh.mSpacing, c.spacingAfter);
        EXPECT_DOUBLE_EQ(mesh.mColouring.mBaseHeight, 0.25);
        if (c.columns != 0) {
            const auto xs = Columns(mesh);
            EXPECT_EQ(xs.size(), c.columns);
            EXPECT_NEAR(xs.back(), c.lastColumn, 1e-9);
        }
        for (const WZMeshNode* n : mesh.mSurface.Vertices())
            ASSERT_DOUBLE_EQ(n->pos.z, 0.25);
        ExpectFacesConsistent(mesh);
    }
}

TEST(MeshGridTest, NodesTakeTheSlopeOfThePathAndRefuseWhatIsTooLarge)
{
    WZMesh sloped;
    sloped.mSpacing = 0.5;
    RectanglePath(sloped, 10, 10, 0.1, -0.05, 1.0);
    ASSERT_EQ(sloped.BuildRegularGrid(false, false), 0);
    ASSERT_GT(sloped.TriangleCount(), 100);
    // The heights come from the plane through the path, so a node beyond the rectangle lies on the
    // same slope.
    for (const WZMeshNode* n : sloped.mSurface.Vertices())
        ASSERT_NEAR(n->pos.z, 0.1 * n->pos.x - 0.05 * n->pos.y + 1.0, 1e-9);
    EXPECT_FALSE(sloped.mSurface.Outline().empty());

    // Every path point in one place: no plane, the lower corner's elevation.
    EXPECT_DOUBLE_EQ(sloped.SampledElevation(3, 3, -7.0), 0.1 * 3 - 0.05 * 3 + 1.0);
    // Three equal points span no plane, and the answer is the fallback passed in, -7, not the
    // points' own height of 2.
    WZMesh point;
    for (int i = 0; i < 3; ++i)
        point.mOutlinePath.push_back(MeshNodePool::New({1, 1, 2}, 0, &point));
    EXPECT_DOUBLE_EQ(point.SampledElevation(5, 5, -7.0), -7.0);
    // A vertical plane gives no height either.
    WZMesh wall;
    // All three points have y = 0, so their plane is upright and has no single height at a given x
    // and y.
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(0.5, 0, 1)})
        wall.mOutlinePath.push_back(MeshNodePool::New(p, 0, &wall));
    EXPECT_DOUBLE_EQ(wall.SampledElevation(0.5, 1, -7.0), -7.0);

    WZMesh huge;
    // A spacing of 0.001 over 1000 m would need a million steps each way, about 10^12 nodes. The
    // grid is refused with -2 before any node is added.
    huge.mSpacing = 0.001;
    RectanglePath(huge, 1000, 1000);
    EXPECT_EQ(huge.BuildRegularGrid(true, true), -2);
    EXPECT_TRUE(huge.mSurface.Vertices().empty());
}

}  // namespace

namespace {

class MeshRowsEditTest : public ::testing::Test {
protected:
    MeshRowsEditTest()
    {
        // The preferences exist before the mesh is attached to the document and edited; the tests
        // then change the resizing options through this pointer.
        prefs = std::make_unique<CWZPreferences>();
        doc.SetServices(&services);
        mesh.SetDocument(&doc, TRUE);
        mesh.mSpacing = 1.0;
        RectanglePath(mesh, 4, 2, 0.0, 0.0, 1.0);
        mesh.BuildRegularGrid(true, true);
        // A little relief, so the height row has an extent.
        mesh.mSurface.Vertices().back()->pos.z = 1.5;
        // A node was moved directly, so the extent has to be refreshed before start and end point
        // show the new height.
        mesh.RefreshExtent();
    }
    WZVector3 Extent() const { return mesh.GetEndPoint() - mesh.GetStartPoint(); }

    // Members are destroyed in reverse order, so the mesh goes first, then the document it is
    // attached to, then the services and the preferences.
    std::unique_ptr<CWZPreferences> prefs;
    qvx::test::RecordingProgramServices services;
    IDocumentModel doc;
    WZMesh mesh;
};

TEST_F(MeshRowsEditTest, TwiceTheWidthScalesEveryExtentOrOnlyX)
{
    // Both passes work on the same mesh, so the second starts from the size left by the first.
    // That is why extent and corner are read anew each time.
    for (const bool nonproportional : {false, true}) {
        SCOPED_TRACE(nonproportional);
        prefs->mNonproportionalResizing = nonproportional ? 1 : 0;
        prefs->mFixedStart = 1;
        const WZVector3 before = Extent();
        const WZVector3 low = mesh.GetStartPoint();
        // Row 2 is the width. The new value goes in as text, as if typed, in the document's own
        // length format.
        ASSERT_EQ(mesh.ApplyPropertyEdit(2, doc.FormatLength(2 * before.x)), 1);
        const WZVector3 after = Extent();
        EXPECT_NEAR(after.x, 2 * before.x, 1e-9);
        EXPECT_NEAR(after.y, nonproportional ? before.y : 2 * before.y, 1e-9);
        EXPECT_NEAR(after.z, nonproportional ? before.z : 2 * before.z, 1e-9);
        EXPECT_NEAR((mesh.GetStartPoint() - low).Length(), 0.0, 1e-9) << "scaled about the lower corner";
        ExpectFacesConsistent(mesh);
    }
}

TEST_F(MeshRowsEditTest, CornersMoveAndUnreadableSizesAreRefused)
{
    const WZVector3 low = mesh.GetStartPoint();
    // Row 7 is the height of the lower corner and row 5 its x.
    EXPECT_EQ(mesh.ApplyPropertyEdit(7, doc.FormatLength(low.z)), 1);
    EXPECT_NEAR(mesh.GetStartPoint().z, low.z, 1e-9) << "the same value raises by nothing";
    EXPECT_EQ(mesh.ApplyPropertyEdit(5, doc.FormatLength(low.x + 3)), 1);
    // The tolerance is a thousandth because the value has passed through formatted text and is
    // only as exact as its digits.
    EXPECT_NEAR(mesh.GetStartPoint().x, low.x + 3, 1e-3) << "as the typed text reads";
    const WZVector3 before = Extent();
    // Zero, a negative size and text that is no number each return 0 and leave the mesh as it was.
    for (const char* text : {"0", "-2", "abc"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(mesh.ApplyPropertyEdit(2, text), 0);
        EXPECT_NEAR((Extent() - before).Length(), 0.0, 1e-12);
    }
    EXPECT_EQ(services.Count("beep"), 0);
    CString caption, value;
    int kind = 0;
    BOOL readOnly = FALSE;
    ASSERT_EQ(mesh.FillPropertyGrid(2, caption, value, kind, readOnly), 0);
    // The row still shows the width from before the refused edits.
    EXPECT_EQ(value, doc.FormatLength(before.x));
    EXPECT_FALSE(readOnly);
    // Row 1 can only be read, unlike the width.
    mesh.FillPropertyGrid(1, caption, value, kind, readOnly);
    EXPECT_TRUE(readOnly);
}

}  // namespace
