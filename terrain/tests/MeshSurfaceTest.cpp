// The surface of a mesh after reading: references resolved by identifier, damaged faces dropped, the
// boundary loops found and turned, and the plan queries on it.
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/MeshElevationIndex.h"
#include "terrain/mesh/MeshSurface.h"
#include "terrain/mesh/MeshSurfaceState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Nodes on a grid of unit cells, with identifiers 1 + x + 10 y; faces as a file holds them: corner
// identifiers, owned by their first corner.
struct GridSurface {
    MeshSurface surface;

    WZMeshNode* Add(int x, int y, double z = 0.0)
    {
        WZMeshNode* n = MeshNodePool::New({static_cast<double>(x), static_cast<double>(y), z}, 0, nullptr);
        // The identifier is set by hand because Face refers to corners by number, as a file does.
        n->mIdentity = Id(x, y);
        surface.AddVertex(n, nullptr);
        return n;
    }
    // Node (1, 2) gets 1 + 1 + 20 = 22. The leading 1 keeps node (0, 0) from having identifier 0.
    static std::uint32_t Id(int x, int y) { return static_cast<std::uint32_t>(1 + x + 10 * y); }
    void Face(WZMeshNode* owner, std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        // The corner pointers are left for LinkAfterLoad to fill in. The identifiers are not
        // checked here, which lets a test add a face that names a node that does not exist.
        MeshFace* f = MeshFacePool::NewBlank();
        f->cornerIds[0] = a, f->cornerIds[1] = b, f->cornerIds[2] = c;
        owner->mOwnedFaces.push_back(f);
    }
    // A patch of w by h cells with its lower left corner at (x0, y0), anticlockwise faces.
    void Patch(int x0, int y0, int w, int h, double slope = 0.0)
    {
        std::vector<std::vector<WZMeshNode*>> nodes(static_cast<std::size_t>(w + 1));
        // Nodes are added column by column, upwards in y. In a patch of height 2 at the origin,
        // index 1 is (0, 1), index 3 is (1, 0) and index 4 is (1, 1); tests that index Vertices()
        // depend on this order.
        for (int i = 0; i <= w; ++i)
            for (int j = 0; j <= h; ++j)
                nodes[i].push_back(Add(x0 + i, y0 + j, slope * (x0 + i)));
        for (int i = 0; i < w; ++i) {
            for (int j = 0; j < h; ++j) {
                const int x = x0 + i, y = y0 + j;
                // The cell is split along the diagonal from lower left to upper right, and its
                // lower left node owns both halves. Nodes on the top and right sides of a patch
                // therefore own no face and are merely referred to.
                Face(nodes[i][j], Id(x, y), Id(x + 1, y), Id(x + 1, y + 1));
                Face(nodes[i][j], Id(x, y), Id(x + 1, y + 1), Id(x, y + 1));
            }
        }
    }
    void Finish()
    {
        // Linking comes first: until it has run, faces know their corners by identifier alone, and
        // a normal needs the corner positions.
        surface.LinkAfterLoad();
        for (WZMeshNode* n : surface.Vertices())
            n->ComputeFaceNormals();
        surface.MarkEdgeVertices();
    }
};

bool OnSurface(const MeshSurface& s, double x, double y)
{
    // The fallback height -99 marks a miss, so this works for surfaces that do not reach that
    // height.
    return s.ElevationAtPoint({x, y, 0.0}, nullptr, -99.0) != -99.0;
}

}  // namespace

TEST(MeshSurface, OutlineLoopsRunWithTheSurfaceOnTheirRight)
{
    GridSurface g;
    g.Patch(0, 0, 2, 2);
    g.Patch(5, 0, 1, 1);
    g.Finish();
    const std::vector<WZMeshNode*>& outline = g.surface.Outline();
    // A patch of 2 by 2 cells has nine nodes, eight of them on the border, and the single cell has
    // four. Both loops lie one after the other in the same list.
    ASSERT_EQ(outline.size(), 8u + 4u);
    int loopStarts = 0;
    std::size_t secondLoop = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (outline[i]->Has(qvx::kNodeLoopStart)) {
            ++loopStarts;
            secondLoop = i;
        }
    }
    // The mark appears where a further loop begins. The first loop starts at index 0 without it,
    // so two loops give one mark, at index 8.
    EXPECT_EQ(loopStarts, 1);
    EXPECT_EQ(secondLoop, 8u);
    const auto checkLoop = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const WZVector3& a = outline[i]->pos;
            // The last node is followed by the loop's first one, because the closing node is not
            // repeated in the list.
            const WZVector3& b = outline[i + 1 < end ? i + 1 : begin]->pos;
            EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 1.0, 1e-12) << "consecutive boundary nodes";
            const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            // Turning the edge direction (dx, dy) to (dy, -dx) gives its right side. For a = (0,
            // 0) and b = (0, 1) that is (0.1, 0), so the probe at (0.1, 0.5) must hit and the one
            // at (-0.1, 0.5) must miss. Outer loops thus run clockwise, against the turn of the
            // faces.
            const double rx = (b.y - a.y) * 0.1, ry = (a.x - b.x) * 0.1;  // right of a->b
            EXPECT_TRUE(OnSurface(g.surface, mx + rx, my + ry)) << i;
            EXPECT_FALSE(OnSurface(g.surface, mx - rx, my - ry)) << i;
        }
    };
    checkLoop(0, 8);
    checkLoop(8, 12);
}

TEST(MeshSurface, SingleTriangleHasNoOutline)
{
    GridSurface g;
    WZMeshNode* a = g.Add(0, 0);
    g.Add(1, 0);
    g.Add(1, 1);
    g.Face(a, GridSurface::Id(0, 0), GridSurface::Id(1, 0), GridSurface::Id(1, 1));
    g.Finish();
    // The face itself must survive, so the empty outline is not the result of a dropped triangle.
    EXPECT_EQ(g.surface.FaceCount(), 1);
    EXPECT_TRUE(g.surface.Outline().empty());
}

TEST(MeshSurface, DamagedFacesAndLoneNodesGo)
{
    GridSurface g;
    g.Patch(0, 0, 1, 1);
    WZMeshNode* a = g.surface.Vertices()[0];
    g.Face(a, GridSurface::Id(0, 0), 999, GridSurface::Id(1, 1));  // names no node
    WZMeshNode* twin = g.Add(3, 3);
    // The twin keeps its own identifier, so the next face names three different nodes, but two of
    // them coincide and the face has no area.
    twin->pos = a->pos;                                              // same place as a
    g.Face(a, GridSurface::Id(0, 0), GridSurface::Id(1, 0), GridSurface::Id(3, 3));
    g.Add(7, 7);                                                     // no faces
    MeshFace* removed = MeshFacePool::NewBlank();
    // Identifier 998 belongs to no node, so linking cannot resolve this face and the list of
    // removed faces must end up empty.
    removed->cornerIds[0] = 998;
    g.surface.AddRemovedFace(removed);
    g.Finish();
    // Of four faces the two of the patch remain, and of six nodes its four corners.
    EXPECT_EQ(g.surface.FaceCount(), 2);
    EXPECT_EQ(g.surface.Vertices().size(), 4u) << "the twin and the lone node are released";
    EXPECT_TRUE(g.surface.RemovedFaces().empty());
    for (const WZMeshNode* n : g.surface.Vertices())
        EXPECT_EQ(n->mOwnedFaces.size() + n->mReferencingFaces.size() > 0, true);
}

TEST(MeshSurface, MeanEdgeLengthAndElevation)
{
    GridSurface g;
    EXPECT_EQ(g.surface.MeanEdgeLength(0.05), 0.05) << "without faces the spacing stays";
    g.Patch(0, 0, 1, 1, 1.0);  // z = x
    g.Finish();
    // Lengths are measured in plan: a face has sides 1, 1 and 1.414, with a mean of 1.138. The
    // slope z = x would make the sides longer if height counted.
    EXPECT_NEAR(g.surface.MeanEdgeLength(0.05), (2.0 + std::sqrt(2.0)) / 3.0, 1e-12);
    WZMeshNode* hint = nullptr;
    EXPECT_NEAR(g.surface.ElevationAtPoint({0.25, 0.5, 0}, &hint, -5.0), 0.25, 1e-6);
    ASSERT_NE(hint, nullptr);
    // The first query filled the hint from the upper left face, while this point lies in the lower
    // right one. The hint is a place to start from and must not decide the answer; the next query,
    // off the surface, still gets the fallback.
    EXPECT_NEAR(g.surface.ElevationAtPoint({0.75, 0.25, 0}, &hint, -5.0), 0.75, 1e-6);
    EXPECT_EQ(g.surface.ElevationAtPoint({2.0, 0.5, 0}, &hint, -5.0), -5.0);
    EXPECT_EQ(g.surface.NearestVertexRecord({0.9, 0.2, 0})->pos.x, 1.0);
}

TEST(MeshSurface, CopiesAreIndependent)
{
    GridSurface g;
    g.Patch(0, 0, 2, 1);
    g.Finish();
    MeshSurface copy;
    ASSERT_TRUE(copy.CopyFrom(g.surface, nullptr));
    // Linked again after copying, as after a load, before faces and corners are examined.
    copy.LinkAfterLoad();
    EXPECT_EQ(copy.FaceCount(), g.surface.FaceCount());
    EXPECT_EQ(copy.Outline().size(), g.surface.Outline().size());
    for (const WZMeshNode* n : copy.Vertices()) {
        for (const MeshFace* f : n->mOwnedFaces) {
            // A corner found outside the copy's own list would still point into the source
            // surface, and the two would not be independent.
            for (const WZMeshNode* c : f->corners)
                EXPECT_NE(std::find(copy.Vertices().begin(), copy.Vertices().end(), c), copy.Vertices().end());
        }
    }
    // Copying again empties the copy first.
    ASSERT_TRUE(copy.CopyFrom(g.surface, nullptr));
    copy.LinkAfterLoad();
    // Six nodes are expected, as in the source; a copy that was not emptied first would hold
    // twelve.
    EXPECT_EQ(copy.Vertices().size(), g.surface.Vertices().size());
}

TEST(MeshSurface, IndexAnswersAsTheWalkOverEveryFace)
{
    GridSurface g;
    g.Patch(0, 0, 6, 4, 0.5);
    g.Patch(8, 0, 2, 2, -1.0);
    g.Finish();
    const MeshElevationIndex index(g.surface);
    // Points inside faces, on shared edges and corners, and off the surface.
    for (double x = -0.5; x <= 10.5; x += 0.25) {
        // Steps of 0.25 are exact in binary, so points fall exactly on nodes and cell edges. The
        // comparison is exact too: the index must give the same number as the walk, not one close
        // to it.
        for (double y = -0.5; y <= 4.5; y += 0.25) {
            const WZVector3 p(x, y, 0.0);
            EXPECT_EQ(index.ElevationAt(p, -7.0), g.surface.ElevationAtPoint(p, nullptr, -7.0)) << x << "," << y;
        }
    }
    // The extra parentheses matter: without them the line would declare a function. An index
    // without faces answers with the fallback.
    const MeshElevationIndex empty((MeshSurface()));
    EXPECT_EQ(empty.ElevationAt({0, 0, 0}, 3.0), 3.0);
}

namespace {

class CountingProgress : public qvx::IProgress {
public:
    explicit CountingProgress(int cancelAfter) : mCancelAfter(cancelAfter) {}
    void SetMessage(const CString&) override {}
    void SetSubMessage(const CString&) override {}
    void SetTotal(int steps) override { mTotal = steps; }
    // Update receives the number of steps done so far, not an increment, so the last value is kept
    // and compared with the cancel limit.
    void Update(int steps) override { mSteps = steps; }
    bool IsCancelled() const override { return mSteps >= mCancelAfter; }
    int mTotal = 0;
    int mSteps = 0;
    int mCancelAfter;
};

}  // namespace

TEST(MeshSurface, MinimizeAreaStopsWhenQuietOrCancelled)
{
    GridSurface flat;
    flat.Patch(0, 0, 4, 4);
    flat.Finish();
    // The limit lies far above the 10000 steps announced, so cancelling plays no part and the stop
    // after 20 passes comes from the flat mesh itself.
    CountingProgress watch(1000000);
    EXPECT_NEAR(flat.surface.MinimizeArea(1.0, true, &watch), 16.0, 1e-12);
    EXPECT_EQ(watch.mSteps, 20) << "a flat mesh stops after twenty passes without change";
    EXPECT_EQ(watch.mTotal, 10000);

    GridSurface bumpy;
    bumpy.Patch(0, 0, 4, 4);
    bumpy.Finish();
    for (WZMeshNode* n : bumpy.surface.Vertices()) {
        // Inner nodes with an odd x + y are raised by 0.5: (1, 2), (2, 1), (2, 3) and (3, 2). The
        // perimeter marks come from Finish, which must have run before this.
        if (!n->Has(qvx::kNodePerimeter))
            n->pos.z = (static_cast<int>(n->pos.x + n->pos.y) % 2) * 0.5;
    }
    // A second loop is needed because a face normal depends on three nodes, and all heights must
    // be in place first.
    for (WZMeshNode* n : bumpy.surface.Vertices())
        n->ComputeFaceNormals();
    const double before = bumpy.surface.Area();
    CountingProgress cancel(3);
    const double after = bumpy.surface.MinimizeArea(1.0, true, &cancel);
    // Cancelling after the third pass keeps the work done so far: the area is already smaller than
    // before.
    EXPECT_EQ(cancel.mSteps, 3);
    EXPECT_LT(after, before);
    for (const WZMeshNode* n : bumpy.surface.Vertices()) {
        if (n->Has(qvx::kNodePerimeter)) {
            EXPECT_EQ(n->pos.z, 0.0) << "perimeter vertices never move";
        }
    }
}

TEST(MeshSurface, StateRecordRestoresWholeOrNotAtAll)
{
    GridSurface g;
    g.Patch(0, 0, 3, 2, 0.25);
    g.Finish();
    WZMeshNode* corner = g.surface.Vertices()[0];
    g.surface.Vertices()[1]->colour = RGB(7, 8, 9);
    // A face taken out of the surface survives a restore when the restored nodes name its corners.
    MeshFace* taken = MeshFacePool::New(corner, g.surface.Vertices()[1], g.surface.Vertices()[4]);
    g.surface.AddRemovedFace(taken);
    ByteBuffer state;
    ASSERT_TRUE(qvx::WriteSurfaceState(state, g.surface, 0));
    const BYTE* begin = state.GetData();
    const BYTE* end = begin + state.GetLength();

    MeshSurface restored;
    // On success the reader returns the position after the last byte it used, which lets a caller
    // go on from there; on failure it returns null.
    ASSERT_EQ(qvx::ReadSurfaceState(begin, end, restored, nullptr), end);
    EXPECT_EQ(restored.FaceCount(), g.surface.FaceCount());
    EXPECT_EQ(restored.Outline().size(), g.surface.Outline().size());
    EXPECT_EQ(restored.Vertices()[1]->colour, RGB(7, 8, 9));
    // At x = 2.5 the slope of 0.25 gives 0.625.
    EXPECT_NEAR(restored.ElevationAtPoint({2.5, 1.5, 0}, nullptr, -1), 0.625, 1e-6);

    // Restoring the surface into itself keeps the removed face, now on the new nodes.
    ASSERT_EQ(qvx::ReadSurfaceState(begin, end, g.surface, nullptr), end);
    ASSERT_EQ(g.surface.RemovedFaces().size(), 1u);
    for (const WZMeshNode* c : g.surface.RemovedFaces()[0]->corners)
        EXPECT_NE(std::find(g.surface.Vertices().begin(), g.surface.Vertices().end(), c), g.surface.Vertices().end());

    // Cut short anywhere, or counting more than it holds: nothing changes.
    const std::vector<WZMeshNode*> before = restored.Vertices();
    for (UINT cut = 0; cut < state.GetLength(); cut += 7) {
        EXPECT_EQ(qvx::ReadSurfaceState(begin, begin + cut, restored, nullptr), nullptr) << cut;
        EXPECT_EQ(restored.Vertices(), before);
    }
    ByteBuffer huge;
    // The count stands alone with no data behind it, so the reader must refuse it without trying
    // to make room for two thousand million entries.
    huge.PushInt(0x7FFFFFFF);
    EXPECT_EQ(qvx::ReadSurfaceState(huge.GetData(), huge.GetData() + huge.GetLength(), restored, nullptr), nullptr);
    ByteBuffer full;
    // Twelve nodes do not fit into 64 bytes, and the writer must report that by returning false.
    full.SetLimit(64);
    EXPECT_FALSE(qvx::WriteSurfaceState(full, g.surface, 0));
}
