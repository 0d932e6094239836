// Mesh nodes and faces: the pools they come from, the lists that keep their connectivity, shading,
// and the plan tests on one face.
#include "terrain/mesh/MeshPools.h"
#include "terrain/tests/MeshTestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The node belongs to no mesh (the last argument is null), and the returned pointer gives it back
// to the pool together with the faces it owns.
MeshNodePtr Node(double x, double y, double z, COLORREF c = 0)
{
    return MeshNodePtr(MeshNodePool::New({x, y, z}, c, nullptr));
}

// A square of four nodes split into two faces, both owned by a.
struct Square {
    // The colours make the average of lower easy to check: green (0 + 0 + 90) / 3 = 30 and blue
    // (30 + 60 + 0) / 3 = 30.
    MeshNodePtr a = Node(0, 0, 0, RGB(255, 0, 30));
    MeshNodePtr b = Node(1, 0, 0, RGB(255, 0, 60));
    MeshNodePtr c = Node(1, 1, 0, RGB(0, 90, 0));
    MeshNodePtr d = Node(0, 1, 0, RGB(0, 30, 0));
    // Plain pointers into a's face list: they go back to the pool with a, so a test must not
    // release one while a still owns it.
    MeshFace* lower = nullptr;
    MeshFace* upper = nullptr;

    Square()
    {
        lower = MeshFacePool::New(a.get(), b.get(), c.get());
        upper = MeshFacePool::New(a.get(), c.get(), d.get());
        a->AddFace(lower);
        a->AddFace(upper);
        // Links are rebuilt once both faces hang on a. Then a has b, c and d as neighbours, while
        // b has just a and c.
        for (WZMeshNode* n : {a.get(), b.get(), c.get(), d.get()})
            n->RebuildLinks();
    }
};

// Builds a face by value, outside the pool and unknown to its nodes' lists, so the geometry tests
// depend on nothing but the corners. The normal comes last because it is worked out from them.
MeshFace Face(WZMeshNode* a, WZMeshNode* b, WZMeshNode* c)
{
    MeshFace f;
    f.corners[0] = a, f.corners[1] = b, f.corners[2] = c;
    f.ComputeNormal();
    return f;
}

}  // namespace

TEST(MeshPools, HandOutTheLastReleasedRecordFirst)
{
    MeshFace* first = MeshFacePool::NewBlank();
    // Counts are compared with this one and not with fixed numbers, because the pool is shared and
    // other tests may hold records.
    const std::size_t inUse = MeshFacePool::Pool().InUse();
    MeshFacePool::Release(first);
    EXPECT_EQ(MeshFacePool::Pool().InUse(), inUse - 1);
    MeshFace* again = MeshFacePool::NewBlank();
    EXPECT_EQ(again, first);
    MeshFacePool::Release(again);
    // Releasing null must be accepted and must leave the count alone.
    MeshFacePool::Release(nullptr);
    EXPECT_EQ(MeshFacePool::Pool().InUse(), inUse - 1);

    // A node built in a recycled record shows nothing of the node before it.
    MeshNodePtr used = Node(1, 2, 3, 77);
    // Flags and a face are left on the node on purpose, so that anything carried over into the
    // next node shows up below.
    used->mNodeFlags = qvx::kNodePerimeter;
    used->mOwnedFaces.push_back(MeshFacePool::NewBlank());
    WZMeshNode* record = used.get();
    const std::uint32_t oldIdentity = used->mIdentity;
    used.reset();
    MeshNodePtr fresh = Node(4, 5, 6, 8);
    EXPECT_EQ(fresh.get(), record);
    EXPECT_EQ(fresh->mNodeFlags, 0u);
    EXPECT_TRUE(fresh->mOwnedFaces.empty());
    // The address is the same but the identity must differ, or something that remembers the old
    // node by identity would take the new one for it.
    EXPECT_NE(fresh->mIdentity, oldIdentity);
    EXPECT_NE(fresh->mIdentity, 0u);
    EXPECT_EQ(fresh->normal[2], 1.0f);
    EXPECT_EQ(fresh->colour, 8u);
}

TEST(MeshPools, FirstBlockHandsOutItsLastRecordFirst)
{
    // A pool of its own, so that the first Take is sure to open the first block.
    RecordPool pool(sizeof(MeshFace));
    char* first = static_cast<char*>(pool.Take());
    EXPECT_EQ(pool.Total(), 256u);
    char* second = static_cast<char*>(pool.Take());
    // Records go out from the end of the block downwards: the second lies exactly one record below
    // the first.
    EXPECT_EQ(first - second, static_cast<std::ptrdiff_t>(pool.RecordSize()));
}

TEST(MeshTopology, AddingAFaceTwiceInAnyOrderFreesTheCopy)
{
    Square s;
    const std::size_t inUse = MeshFacePool::Pool().InUse();
    WZMeshNode* a = s.a.get();
    WZMeshNode* b = s.b.get();
    WZMeshNode* c = s.c.get();
    // The same corners in the same order, rotated, and with the winding reversed. All three must
    // count as the face the square already has.
    const WZMeshNode* orders[][3] = {{a, b, c}, {c, a, b}, {b, a, c}};
    for (const auto& order : orders) {
        MeshFace* copy = MeshFacePool::New(const_cast<WZMeshNode*>(order[0]), const_cast<WZMeshNode*>(order[1]),
                                           const_cast<WZMeshNode*>(order[2]));
        // Added at another corner: the duplicate is still found among a's faces.
        s.b->AddFace(copy);
        // AddFace has given the copy back to the pool, so the pointer must not be used after the
        // call.
        EXPECT_EQ(MeshFacePool::Pool().InUse(), inUse);
        EXPECT_TRUE(s.b->mOwnedFaces.empty());
        EXPECT_EQ(s.b->mReferencingFaces.size(), 1u);
    }
}

TEST(MeshTopology, ListsFollowFacesAddedAndDeleted)
{
    Square s;
    EXPECT_EQ(s.a->mNeighbours.size(), 3u);
    EXPECT_EQ(s.c->mReferencingFaces.size(), 2u);
    EXPECT_EQ(s.b->mNeighbours.size(), 2u);
    // Corner average, channel by channel, truncated: red 255, 255, 0 -> 170.
    EXPECT_EQ(s.lower->colour, RGB(170, 30, 30));

    std::vector<MeshFace*> removed;
    // RemoveFace unhooks the face from its corners and hands it over in the list without freeing
    // it, which is why the test releases it itself.
    s.a->RemoveFace(s.upper, removed);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(s.c->mReferencingFaces.size(), 1u);
    EXPECT_TRUE(s.d->mReferencingFaces.empty());
    MeshFacePool::Release(removed[0]);

    // Detaching b takes lower with it, since b is one of its corners. Of the three neighbours a
    // had, two remain.
    s.a->DetachNode(s.b.get());
    EXPECT_TRUE(s.a->mOwnedFaces.empty());
    EXPECT_TRUE(s.c->mReferencingFaces.empty());
    EXPECT_EQ(s.a->mNeighbours.size(), 2u);
}

TEST(MeshTopology, FixedCornersKeepTheFaceColour)
{
    MeshNodePtr a = Node(0, 0, 0, RGB(255, 0, 0)), b = Node(1, 0, 0), c = Node(0, 1, 0);
    for (WZMeshNode* n : {a.get(), b.get(), c.get()})
        n->Set(qvx::kNodeFixedFace, true);
    // The colour is set after New and before AddFace, so a recalculation in AddFace would show:
    // the corners average to a red of 255 / 3 = 85.
    MeshFace* f = MeshFacePool::New(a.get(), b.get(), c.get());
    f->colour = RGB(1, 2, 3);
    a->AddFace(f);
    EXPECT_EQ(f->colour, RGB(1, 2, 3));
}

TEST(MeshTopology, PerimeterWalkTakesBorderEdgesOnce)
{
    Square s;
    for (WZMeshNode* n : {s.a.get(), s.b.get(), s.c.get(), s.d.get()})
        n->Set(qvx::kNodePerimeter, true);
    // The list is both input and output. The walk skips the nodes in it and adds the one it
    // returns, so the second call moves on to d and the third finds nothing.
    std::vector<WZMeshNode*> visited{s.a.get()};
    // a-c is the inner diagonal (two faces); a-b is the first border edge.
    EXPECT_EQ(s.a->NextPerimeterNode(visited), s.b.get());
    EXPECT_EQ(s.a->NextPerimeterNode(visited), s.d.get());
    EXPECT_EQ(s.a->NextPerimeterNode(visited), nullptr);
}

TEST(MeshTopology, VertexNormalAveragesDistinctFaceNormals)
{
    Square s;
    s.c->pos.z = 1.0;  // the two faces now tilt differently
    // Face normals come first, because the node's normal is averaged from them. Before scaling,
    // lower gives (0, -1, 1) and upper (-1, 0, 1), so x and y of the average are both negative.
    s.a->ComputeFaceNormals();
    s.a->ComputeNormal(true, false);
    const float length = std::sqrt(s.a->normal[0] * s.a->normal[0] + s.a->normal[1] * s.a->normal[1] +
                                   s.a->normal[2] * s.a->normal[2]);
    EXPECT_NEAR(length, 1.0f, 1e-6f);
    EXPECT_LT(s.a->normal[0], 0.0f);
    EXPECT_LT(s.a->normal[1], 0.0f);
    // Collinear corners give the up vector.
    MeshNodePtr p = Node(0, 0, 0), q = Node(1, 1, 1), r = Node(2, 2, 2);
    // The cross product of two collinear edges is zero and cannot be scaled to unit length, hence
    // the fixed direction.
    const MeshFace line = Face(p.get(), q.get(), r.get());
    EXPECT_EQ(line.normal[0], 0.0f);
    EXPECT_EQ(line.normal[2], 1.0f);
}

TEST(MeshFaceGeometry, PlanContainmentElevationAndAngles)
{
    MeshNodePtr a = Node(0, 0, 0), b = Node(2, 0, 2), c = Node(0, 2, 0);
    MeshFace f = Face(a.get(), b.get(), c.get());
    // The same triangle wound the other way: containment in plan must not depend on which side
    // faces up.
    const MeshFace reversed = Face(c.get(), b.get(), a.get());
    struct Case {
        WZVector3 p;
        bool inside;
    } cases[] = {{{0.5, 0.5, 0}, true}, {{1, 1, 0}, true} /* on the long edge */, {{0, 0, 0}, true},
                 {{1.5, 1.5, 0}, false}, {{-0.1, 0.5, 0}, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(f.ContainsPointPlan(k.p), k.inside) << k.p.x << "," << k.p.y;
        EXPECT_EQ(reversed.ContainsPointPlan(k.p), k.inside) << "reversed " << k.p.x << "," << k.p.y;
    }
    EXPECT_TRUE(f.PointOnEdgePlan({1, 1, 0}));
    EXPECT_FALSE(f.PointOnEdgePlan({0.5, 0.5, 0}));
    // The plane z = x.
    EXPECT_NEAR(f.ElevationAt(0.5, 1.0), 0.5, 1e-6);
    WZVector3 hit;
    // Zero means a hit was found. The line is vertical at x = 1, so it meets the plane z = x at
    // height 1.
    EXPECT_EQ(f.IntersectLine({1.0, 0.5, 5.0}, {1.0, 0.5, -5.0}, hit), 0);
    EXPECT_NEAR(hit.z, 1.0, 1e-6);
    EXPECT_EQ(f.IntersectLine({0, 0, 1}, {0, 1, 1}, hit), 5007) << "parallel to the plane";
    // A flat right isosceles triangle, then one obtuse at a.
    MeshNodePtr flatB = Node(2, 0, 0);
    const MeshFace right = Face(a.get(), flatB.get(), c.get());
    EXPECT_NEAR(right.LargestAngle(), qvx::kPi / 2, 1e-12);
    // A right angle does not count as obtuse. Below, the edges from a are (2, 0) and (-3, 1) with
    // dot product -6, so that angle is obtuse: asking at a gives -1, asking at another corner
    // gives 1.
    EXPECT_EQ(right.ObtuseCorner(a.get()), 0);
    MeshNodePtr far = Node(-3, 1, 0);
    const MeshFace obtuse = Face(a.get(), flatB.get(), far.get());
    EXPECT_EQ(obtuse.ObtuseCorner(a.get()), -1);
    EXPECT_EQ(obtuse.ObtuseCorner(flatB.get()), 1);
    EXPECT_FALSE(right.IsDegenerate());

    // A vertical face contains no point and has no elevation.
    MeshNodePtr v1 = Node(0, 0, 0), v2 = Node(1, 0, 0), v3 = Node(0, 0, 1);
    // Seen in plan this face shrinks to a segment along y = 0, so even a point on that segment is
    // not contained.
    const MeshFace wall = Face(v1.get(), v2.get(), v3.get());
    EXPECT_FALSE(wall.ContainsPointPlan({0.2, 0.0, 0}));
    EXPECT_EQ(wall.ElevationAt(0.2, 0.0), qvx::kNoElevation);
}
