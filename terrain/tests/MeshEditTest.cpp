// The mesh editor's vertex edit: how far each shape moves the centre and its neighbours, the random
// falloff of the fractal shape, smoothing towards the neighbours, and nodes that stop the spread.
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Nodes along x at the given spacing, each linked to the next: the edit spreads along the chain.
std::vector<WZMeshNode*> Chain(WZMesh& mesh, const std::vector<double>& xs, double z = 0.0)
{
    // The chain has no faces. The neighbour lists are filled by hand, which is enough for an edit
    // that spreads from node to node.
    std::vector<WZMeshNode*> nodes;
    for (double x : xs) {
        WZMeshNode* n = MeshNodePool::New({x, 0, z}, 0, &mesh);
        mesh.mSurface.AddVertex(n, &mesh);
        nodes.push_back(n);
    }
    // Writing i + 1 < size instead of i < size - 1 keeps the unsigned index from wrapping when the
    // list is empty. Links go both ways so the edit can spread from either end.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        nodes[i]->mNeighbours.push_back(nodes[i + 1]);
        nodes[i + 1]->mNeighbours.push_back(nodes[i]);
    }
    return nodes;
}

// The draws are fixed shares of the 32-bit range, about 0.5 here and 0.1 below, which puts them on
// different sides of the fractal shape's choice.
std::uint32_t DrawHalf() { return 0x7FFFFFFFu; }
std::uint32_t DrawTenth() { return 429496729u; }

TEST(MeshEditTest, TheCentreMovesByTheShapesChange)
{
    struct Case {
        const char* name;
        int shape;
        double spread;
    };
    for (const Case& c : {Case{"fractal", WZMesh::kShapeFractal, 0.5}, Case{"mound", WZMesh::kShapeMound, 0.5},
                          Case{"peak", WZMesh::kShapePeak, 0.5}}) {
        SCOPED_TRACE(c.name);
        WZMesh mesh;
        mesh.mSpacing = 0.5;
        auto nodes = Chain(mesh, {0.0, 0.501, 1.002});
        const WZMesh::VertexEdit e = mesh.MakeVertexEdit(0.2, c.spread, c.shape, 1.0, false);
        mesh.EditVertex(nodes[0], e);
        // Fractal and mound move the centre by the plain change of 0.2. The peak shape multiplies
        // it by (radius + 0.85) to the power of the scale, so the expectation takes both numbers
        // from the edit itself.
        const double expected = c.shape == WZMesh::kShapePeak ? 0.2 * std::pow(e.radius + 0.85, e.scale) : 0.2;
        EXPECT_NEAR(nodes[0]->pos.z, expected, 1e-12);
        // The edit marks nodes while it works, and no mark may remain on any of them afterwards.
        for (const WZMeshNode* n : nodes)
            EXPECT_FALSE(n->Has(qvx::kNodeWorkMark));
    }
}

TEST(MeshEditTest, AFractalDrawDecidesTheFalloffOneReachAway)
{
    // The second number is the expected power of the radius factor: the half draw gives one
    // factor, the tenth draw gives power 0 and so the full 0.3.
    for (const auto& [draw, steps] : {std::pair{&DrawHalf, 1}, {&DrawTenth, 0}}) {
        SCOPED_TRACE(steps);
        WZMesh mesh;
        mesh.mSpacing = 0.5;
        // One reach (the spacing and a millimetre) from the centre: d = 1.
        auto nodes = Chain(mesh, {0.0, 0.501});
        WZMesh::VertexEdit e = mesh.MakeVertexEdit(0.3, 0.5, WZMesh::kShapeFractal, 1.0, false);
        // The random source is a member of the edit, so replacing it after MakeVertexEdit makes
        // the falloff repeatable.
        e.draw = draw;
        mesh.EditVertex(nodes[0], e);
        EXPECT_NEAR(nodes[1]->pos.z, 0.3 * std::pow(e.radius, steps), 1e-12);
    }
}

TEST(MeshEditTest, SmoothingLimitsTheOffsetFromTheNeighbours)
{
    // Both neighbours are at height 0 and the limit works out at 0.1. A node at 1.0 is brought
    // down to 0.1, while one at 0.05 is already within the limit and stays.
    for (const auto& [above, after] : {std::pair{1.0, 0.1}, {0.05, 0.05}}) {
        SCOPED_TRACE(above);
        WZMesh mesh;
        mesh.mSpacing = 0.5;
        auto nodes = Chain(mesh, {-0.5, 0.0, 0.5});
        nodes[1]->pos.z = above;
        // Spread 0.8 gives the radius factor 0.2.
        mesh.EditVertex(nodes[1], 0.0, 0.8, WZMesh::kShapeSmooth, 0.1, false);
        EXPECT_NEAR(nodes[1]->pos.z, after, 1e-12);
    }
}

// The chain has one node between the centre and the far end, so the far node moves only if the
// middle one passes the edit on.
TEST(MeshEditTest, ObjectNodesStopTheSpreadAndLockedPerimetersPassItOn)
{
    struct Case {
        const char* name;
        std::uint32_t middleFlags;
        bool lockPerimeter;
        bool middleMoves, farMoves;
    };
    // A locked perimeter node holds its height but lets the edit through, whereas an object node
    // does neither. The perimeter flag has no effect while the mesh is not locked.
    const Case cases[] = {
        {"plain", 0, false, true, true},
        {"object node", qvx::kNodeObject, false, false, false},
        {"locked perimeter", qvx::kNodePerimeter, true, false, true},
        {"perimeter unlocked", qvx::kNodePerimeter, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WZMesh mesh;
        mesh.mSpacing = 0.5;
        mesh.SetFlagB(WZMesh::kLockPerimeter, c.lockPerimeter);
        auto nodes = Chain(mesh, {0.0, 0.5, 1.0});
        // The assignment replaces the whole set of flags, so each case starts from exactly the
        // bits listed.
        nodes[1]->mNodeFlags = c.middleFlags;
        mesh.EditVertex(nodes[0], 1.0, 1.0, WZMesh::kShapeMound, 1.0, false);
        EXPECT_DOUBLE_EQ(nodes[0]->pos.z, 1.0);
        // Only whether a node moved is checked, so the test does not depend on the falloff.
        EXPECT_EQ(nodes[1]->pos.z != 0.0, c.middleMoves);
        EXPECT_EQ(nodes[2]->pos.z != 0.0, c.farMoves);
    }
}

}  // namespace

namespace {

TEST(MeshEditTest, SmoothingTheTerrainLowersASpikeAndStopsWhenCancelled)
{
    struct Case {
        const char* name;
        int cancelAfter;  // steps; 0 never
    };
    for (const Case& c : {Case{"whole", 0}, Case{"cancelled", 3}}) {
        SCOPED_TRACE(c.name);
        WZMesh mesh;
        mesh.mSpacing = 0.5;
        mesh.mSmoothing = 255;
        // A spike in the middle of a flat row, every node linked to its neighbours.
        auto nodes = Chain(mesh, {0.0, 0.5, 1.0, 1.5, 2.0});
        nodes[2]->pos.z = 1.0;
        // The count of finished steps decides the stop, which makes the cancelled run end at the
        // same step each time.
        struct Stopping : qvx::SilentProgress {
            int after = 0;
            bool IsCancelled() const override { return after != 0 && GetDone() >= after; }
        } progress;
        progress.after = c.cancelAfter;
        // The return value is true only for a run that was completed.
        EXPECT_EQ(mesh.SmoothTerrain(progress), c.cancelAfter == 0);
        EXPECT_EQ(progress.GetTotal(), 10);
        // Five nodes make ten steps in all. The cancelled run stops at exactly three, so the flag
        // is looked at between single steps.
        EXPECT_EQ(progress.GetDone(), c.cancelAfter == 0 ? 10 : 3);
        // This holds for the cancelled run too: what was smoothed before the stop is not undone.
        // The spike may not fall to 0 or below either.
        EXPECT_LT(nodes[2]->pos.z, 1.0);
        EXPECT_GT(nodes[2]->pos.z, 0.0);
    }
}

}  // namespace
