// Mean curvature of a node from the cotangent weights of its fan.
#include "terrain/mesh/MeshPools.h"
#include "terrain/tests/MeshTestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A centre node owning a closed fan of n faces around it on a ring of radius 1 at height ringZ.
struct Fan {
    // The fan hangs on this node: it owns the faces, while the ring nodes are only their other
    // corners.
    MeshNodePtr centre;
    std::vector<MeshNodePtr> ring;

    Fan(int n, double centreZ, double ringZ = 0.0)
        : centre(MeshNodePool::New({0, 0, centreZ}, 0, nullptr))
    {
        // Ring nodes go round anticlockwise from (1, 0), which makes the faces built from them
        // face up.
        for (int i = 0; i < n; ++i) {
            const double a = 2 * qvx::kPi * i / n;
            ring.emplace_back(MeshNodePool::New({std::cos(a), std::sin(a), ringZ}, 0, nullptr));
        }
        // The modulo joins the last ring node to the first and closes the fan. The normal is
        // computed before the node takes the face over.
        for (int i = 0; i < n; ++i) {
            MeshFace* f = MeshFacePool::New(centre.get(), ring[i].get(), ring[(i + 1) % n].get());
            f->ComputeNormal();
            centre->AddFace(f);
        }
        // Links are derived from the faces, so this has to follow the last AddFace.
        centre->RebuildLinks();
    }
};

}  // namespace

TEST(MeshCurvature, FlatFanHasNoCurvatureAndKeepsItsNormal)
{
    Fan fan(6, 0.0);
    // The normal is given with length 2 and expected back with length 1: a flat fan keeps the
    // direction but normalises it.
    fan.centre->SetNormal({0.0, 0.0, 2.0});
    fan.centre->ComputeCurvature(false, true);
    EXPECT_NEAR(fan.centre->mSurfaceValue, 0.0f, 1e-6f);
    EXPECT_NEAR(fan.centre->normal[2], 1.0f, 1e-6f);
}

// Without height colouring the value carries no sign, so peak and pit give the same number and
// only the vector left in the normal tells them apart. With it the sign moves into the value,
// negative for a peak.
TEST(MeshCurvature, PeakAndPitBendOppositeWays)
{
    Fan peak(8, 0.5), pit(8, -0.5);
    peak.centre->ComputeCurvature(false, false);
    pit.centre->ComputeCurvature(false, false);
    EXPECT_GT(peak.centre->mSurfaceValue, 0.1f);
    EXPECT_NEAR(peak.centre->mSurfaceValue, pit.centre->mSurfaceValue, 1e-6f);
    EXPECT_LT(peak.centre->normal[2], -0.99f) << "the curvature vector of a peak points down";
    EXPECT_GT(pit.centre->normal[2], 0.99f);
    // Coloured by height the vector is turned up and the value says which way the surface bends.
    Fan peak2(8, 0.5);
    peak2.centre->ComputeCurvature(false, true);
    EXPECT_LT(peak2.centre->mSurfaceValue, -0.1f);
    EXPECT_GT(peak2.centre->normal[2], 0.99f);
}

TEST(MeshCurvature, UnmeasurableFansCountAsFlat)
{
    // In these cases the value must be exactly 0 and the old normal must stay, normalised.
    struct Case {
        const char* name;
        int faces;
        double centreZ;
        bool perimeter;
    } cases[] = {
        {"perimeter node", 6, 0.5, true},
        {"more than 16 faces", 17, 0.5, false},
        {"centre on a ring edge: a corner of cosine 1", 4, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fan fan(c.faces, c.centreZ);
        if (c.perimeter)
            fan.centre->Set(qvx::kNodePerimeter, true);
        // The case is recognised by its name, so the words "ring edge" must survive a renaming.
        // With four faces the centre moves to (0.5, 0.5), in line with ring nodes 0 and 1; the
        // angles there are 0 and their cotangent would divide by zero.
        if (std::string(c.name).find("ring edge") != std::string::npos)
            fan.centre->pos = (fan.ring[0]->pos + fan.ring[1]->pos) * 0.5;  // one face without area
        // The vector has length 5, so normalising it gives (0, 0.6, 0.8).
        fan.centre->SetNormal({0.0, 3.0, 4.0});
        fan.centre->ComputeCurvature(false, true);
        EXPECT_EQ(fan.centre->mSurfaceValue, 0.0f);
        EXPECT_TRUE(std::isfinite(fan.centre->normal[0]) && std::isfinite(fan.centre->normal[2]));
        EXPECT_NEAR(fan.centre->normal[1], 0.6f, 1e-6f);
        EXPECT_NEAR(fan.centre->normal[2], 0.8f, 1e-6f);
    }
}
