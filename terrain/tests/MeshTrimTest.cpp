// Trimming a mesh to an outline: the faces left cover exactly the mesh inside the outline, stay on the
// surface and share their cut edges; the outline is closed first; progress and stops; bad outlines.
// Tunnel cuts open the notch in front of an opening; taking them out brings the surface back as it was.
#include "objects/tests/RecordingProgramServices.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/TunnelOpeningCut.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Height of the test terrain, for example 0.2 + 0.2 + 1 = 1.4 at (2, 1). Interpolating along an
// edge or across a face of a plane stays on the plane, so nodes added by a cut can be checked
// against this formula almost exactly.
double TrimPlaneZ(double x, double y)
{
    return 0.1 * x + 0.2 * y + 1.0;
}

// The loop is given without repeating its first point, as the modulo joins the last point to the
// first. The absolute value makes the winding irrelevant. The square from (1, 1) to (3, 3) sums -2
// + 6 + 6 - 2 = 8, which gives an area of 4.
double ShoelaceArea(const std::vector<WZVector3>& loop)
{
    double area = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const WZVector3& a = loop[i];
        const WZVector3& b = loop[(i + 1) % loop.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2.0;
}

// Measured in plan, like the boundary length it is compared with, and closed by the same modulo
// step.
double PerimeterOf(const std::vector<WZVector3>& loop)
{
    double length = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i)
        length += std::sqrt(WZVector3::PlanDistanceSq(loop[i], loop[(i + 1) % loop.size()]));
    return length;
}

// A progress that stops the run once it has been told of the given number of nodes.
class StoppingProgress : public qvx::SilentProgress {
public:
    explicit StoppingProgress(int stopAfter) : mStopAfter(stopAfter) {}
    // The answer depends on the nodes counted so far. With a limit of 0 the run is already
    // cancelled before the first node, since 0 >= 0.
    bool IsCancelled() const override { return GetDone() >= mStopAfter; }

private:
    int mStopAfter;
};

// An opening as the terrain sees it.
struct TestOpening : qvx::ITunnelOpening {
    WZVector3 start, end;
    bool flipped = false;
    bool covered = false;
    WZVector3 OpeningStart() const override { return start; }
    WZVector3 OpeningEnd() const override { return end; }
    bool IsFlipped() const override { return flipped; }
    bool IsCovered() const override { return covered; }
    bool UsesTerrainColor() const override { return false; }
    COLORREF GetFaceColor() const override { return RGB(210, 210, 160); }
    // The top edge runs from topAtStart to topAtEnd above the base line.
    double topAtStart = 0.0, topAtEnd = 0.0;
    double TopHeightAt(const WZVector3& p) const override
    {
        // Projects p onto the base line and clamps the result to its ends, so points beyond an end
        // take that end's height. With tops 1.0 and 2.0 over a base from x = 1.1 to 2.9, a point
        // at x = 2 gives t = 0.5 and height 1.5. Start and end must differ in plan, because the
        // squared length is the divisor.
        const double ex = end.x - start.x, ey = end.y - start.y;
        const double t = std::clamp(((p.x - start.x) * ex + (p.y - start.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        return topAtStart + (topAtEnd - topAtStart) * t;
    }
};

// Gives every test its own sloping mesh together with the checks that hold for a sound surface,
// whatever was cut from it.
class MeshTrimTest : public ::testing::Test {
protected:
    MeshTrimTest()
    {
        // The document gets its services before a mesh is built on it.
        doc.SetServices(&services);
        MakePlaneMesh();
    }

    // A 4 m square of unit cells on a sloping plane.
    void MakePlaneMesh()
    {
        // Replaces any earlier mesh, so pointers to its nodes and faces are dead after this call.
        // Tests that loop over cases call it to start each one on uncut terrain.
        mesh = std::make_unique<WZMesh>(&doc);
        mesh->mSpacing = 1.0;
        // Five rows of five nodes, 25 in all, spanning 0 to 4 both ways, so the whole mesh has a
        // plan area of 16 and a boundary of 16.
        std::vector<std::vector<WZMeshNode*>> rows(5);
        for (int r = 0; r <= 4; ++r) {
            for (int i = 0; i <= 4; ++i)
                rows[static_cast<std::size_t>(r)].push_back(MeshNodePool::New({double(i), double(r), TrimPlaneZ(i, r)}, 0, mesh.get()));
        }
        EXPECT_EQ(mesh->BuildFacesFromRows(std::move(rows)), 0);
    }

    // Adds the points just as given, without repeating the first, so most tests also rely on the
    // trim to close the outline.
    std::unique_ptr<WZPolygon> Outline(const std::vector<WZVector3>& points)
    {
        auto polygon = std::make_unique<WZPolygon>(&doc);
        for (const WZVector3& p : points)
            polygon->AppendPoint(p);
        return polygon;
    }

    // Collects faces through the nodes that own them, so a face with one owner is listed once. The
    // pointers last only until the mesh is next cut or replaced.
    std::vector<const MeshFace*> Faces() const
    {
        std::vector<const MeshFace*> faces;
        for (const WZMeshNode* n : mesh->mSurface.Vertices())
            faces.insert(faces.end(), n->mOwnedFaces.begin(), n->mOwnedFaces.end());
        return faces;
    }

    // The areas are signed: a face turned upside down would subtract and an overlapping one would
    // add twice, so either spoils the total. An upright face has no plan area and adds nothing.
    double PlanArea() const
    {
        double area = 0.0;
        for (const MeshFace* f : Faces()) {
            const WZVector3 a = f->Corner(0), b = f->Corner(1), c = f->Corner(2);
            area += ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        return area;
    }

    // Every face owned once by one of its corners and listed by the others, facing up, on the plane;
    // every edge has one face (the boundary, flagged when asked) or two. Returns the boundary's length.
    double ExpectWholeSurface(bool boundaryFlagged = true) const
    {
        // Keyed by node pointers in sorted order, so a-b and b-a count as one edge. Two separate
        // nodes at the same place give different keys, and a seam that only looks closed is
        // therefore counted as boundary.
        std::map<std::pair<const WZMeshNode*, const WZMeshNode*>, int> edges;
        for (const WZMeshNode* n : mesh->mSurface.Vertices()) {
            // Nodes marked as part of an object stand at heights set by the opening, not on the
            // plane.
            if (!n->Has(qvx::kNodeObject)) {
                EXPECT_NEAR(n->pos.z, TrimPlaneZ(n->pos.x, n->pos.y), 1e-9);
            }
            for (const MeshFace* f : n->mOwnedFaces) {
                EXPECT_TRUE(f->HasCorner(n));
                // A covering face (all corners fixed) stands upright.
                EXPECT_TRUE(f->normal[2] > 0.0f || f->AllFixed()) << "pieces wind like the face they replace";
                for (int i = 0; i < 3; ++i) {
                    const WZMeshNode* c = f->corners[i];
                    // The owner is left out, because it keeps the face in its owned list and not
                    // among the referencing ones.
                    if (c != n) {
                        EXPECT_EQ(std::count(c->mReferencingFaces.begin(), c->mReferencingFaces.end(), f), 1);
                    }
                    const WZMeshNode* d = f->corners[(i + 1) % 3];
                    ++edges[{std::min(c, d), std::max(c, d)}];
                }
            }
        }
        double boundary = 0.0;
        for (const auto& [edge, count] : edges) {
            // More than two faces on an edge would mean that pieces overlap or that a replaced
            // face was left in place.
            EXPECT_LE(count, 2);
            if (count != 1)
                continue;
            // Plan length again: an edge that stands straight up adds nothing to the boundary.
            boundary += std::sqrt(WZVector3::PlanDistanceSq(edge.first->pos, edge.second->pos));
            for (const WZMeshNode* end : {edge.first, edge.second}) {
                // Tests of tunnel cuts pass false, as they look at edges that no trim has marked.
                EXPECT_TRUE(end->Has(qvx::kNodePerimeter) || !boundaryFlagged);
                EXPECT_TRUE(end->Has(qvx::kNodeFascia) || !boundaryFlagged);
            }
        }
        return boundary;
    }

    qvx::test::RecordingProgramServices services;
    IDocumentModel doc;
    std::unique_ptr<WZMesh> mesh;
};

TEST_F(MeshTrimTest, WhatStaysCoversTheMeshInsideTheOutlineWithSharedCutEdges)
{
    struct Case {
        const char* name;
        std::vector<WZVector3> outline;
    };
    // The shapes aim at different ways of crossing a face. The L has an inward corner, with area
    // 3.0 * 1.2 + 0.8 * 1.8 = 5.04 and perimeter 12. The diamond and the square run through
    // existing nodes and along edges, where a cut must not leave empty slivers. The notch enters
    // and leaves one column of cells between x = 2 and 3.
    const Case cases[] = {
        {"an L across the cells", {{0.5, 0.5, 0}, {3.5, 0.5, 0}, {3.5, 1.7, 0}, {1.3, 1.7, 0}, {1.3, 3.5, 0}, {0.5, 3.5, 0}}},
        {"a triangle with corners inside faces", {{0.3, 0.2, 0}, {3.7, 0.6, 0}, {1.9, 3.3, 0}}},
        {"a diamond through the nodes", {{2, 0.5, 0}, {3.5, 2, 0}, {2, 3.5, 0}, {0.5, 2, 0}}},
        {"a square along the cell edges", {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}},
        {"a narrow notch within one cell", {{0.2, 0.2, 0}, {3.8, 0.2, 0}, {3.8, 3.8, 0}, {2.6, 3.8, 0}, {2.5, 1.4, 0}, {2.4, 3.8, 0}, {0.2, 3.8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePlaneMesh();
        auto outline = Outline(c.outline);
        ASSERT_TRUE(mesh->TrimToSize(*outline));
        EXPECT_NEAR(PlanArea(), ShoelaceArea(c.outline), 1e-9);
        // Area alone would miss a crack. If one face kept a long edge while its neighbour had it
        // split at a cut node, the long edge and both halves would each count a single face, and
        // the boundary would come out longer than the outline.
        EXPECT_NEAR(ExpectWholeSurface(), PerimeterOf(c.outline), 1e-9) << "no face across a cut edge lacks its node";
        EXPECT_FALSE(mesh->mSurface.Outline().empty());
    }
}

TEST_F(MeshTrimTest, AnEnclosingOutlineKeepsEveryFaceAndOneOutsideLeavesNothing)
{
    const auto before = Faces();
    auto around = Outline({{-1, -1, 0}, {5, -1, 0}, {5, 5, 0}, {-1, 5, 0}});
    ASSERT_TRUE(mesh->TrimToSize(*around));
    // Compares pointers and their order: faces wholly inside must be left alone, not rebuilt as
    // equal ones.
    EXPECT_EQ(Faces(), before);
    EXPECT_NEAR(ExpectWholeSurface(), 16.0, 1e-9) << "the outline nodes carry the fascia";

    auto away = Outline({{10, 10, 0}, {11, 10, 0}, {11, 11, 0}});
    // Ending up with an empty mesh still counts as success. False is kept for outlines that cannot
    // be used.
    ASSERT_TRUE(mesh->TrimToSize(*away));
    EXPECT_TRUE(mesh->mSurface.Vertices().empty());
    EXPECT_TRUE(mesh->mSurface.Outline().empty());
}

TEST_F(MeshTrimTest, TheOutlineIsClosedFirstAndKeepsThePolylineMark)
{
    auto open = Outline({{0.5, 0.5, 0}, {3.5, 0.5, 0}, {2, 3, 0}});
    ASSERT_TRUE(mesh->TrimToSize(*open));
    // Three points become four, because the first is repeated at the end. The second outline below
    // already ends on its start and must not get another point.
    EXPECT_EQ(open->GetVertexCount(), 4);
    EXPECT_TRUE(WZVector3::Coincide(open->GetVertices().back().pos, open->GetVertices().front().pos));
    EXPECT_TRUE(open->IsClosedOutline());
    // The two marks are separate: the outline now counts as closed for trimming and yet remains a
    // polyline.
    EXPECT_TRUE(open->IsOpen());

    auto closed = Outline({{0.5, 0.5, 0}, {3.5, 0.5, 0}, {2, 3, 0}, {0.5, 0.5, 0}});
    closed->SetClosedOutline(TRUE);
    ASSERT_TRUE(mesh->TrimToSize(*closed));
    EXPECT_EQ(closed->GetVertexCount(), 4);
    EXPECT_TRUE(closed->IsOpen());
}

TEST_F(MeshTrimTest, ProgressCountsTheFirstNodesAndAStopLeavesAConsistentMesh)
{
    // Taken before any trim, because cutting adds nodes and those must not enter the progress
    // total.
    const int nodes = static_cast<int>(mesh->mSurface.Vertices().size());
    const std::vector<WZVector3> triangle{{0.3, 0.2, 0}, {3.7, 0.6, 0}, {1.9, 3.3, 0}};
    {
        // The same mesh serves both runs, which works because this first one must leave it
        // untouched.
        StoppingProgress stopAtOnce(0);
        auto outline = Outline(triangle);
        ASSERT_TRUE(mesh->TrimToSize(*outline, stopAtOnce));
        EXPECT_EQ(stopAtOnce.GetTotal(), nodes);
        EXPECT_EQ(stopAtOnce.GetDone(), nodes) << "the walk runs to the end even when stopped";
        EXPECT_NEAR(PlanArea(), 16.0, 1e-9) << "a run stopped before it starts trims nothing";
    }
    // Half of 25 nodes is 12, so the stop falls in the middle of the walk, with some faces trimmed
    // and others still whole.
    StoppingProgress stopHalfWay(nodes / 2);
    auto outline = Outline(triangle);
    ASSERT_TRUE(mesh->TrimToSize(*outline, stopHalfWay));
    EXPECT_EQ(stopHalfWay.GetDone(), nodes);
    const double area = PlanArea();
    // The area must lie strictly between the triangle's 4.95 and the full 16, which shows that
    // some trimming was done and that it did not finish.
    EXPECT_LT(area, 16.0);
    EXPECT_GT(area, ShoelaceArea(triangle));
    // The boundary's length is not known for a half-trimmed mesh, so the result is dropped and
    // only the checks inside matter.
    ExpectWholeSurface();
}

TEST_F(MeshTrimTest, AnOutlineThatCannotBeCutAlongChangesNothing)
{
    const auto before = Faces();
    // Two points enclose nothing, one coordinate is not a number, and three points coincide. Each
    // must be refused before the first face is touched, as the comparison of face pointers below
    // shows.
    const std::vector<std::vector<WZVector3>> outlines{
        {{0, 0, 0}, {3, 3, 0}},
        {{0, 0, 0}, {3, 0, 0}, {std::nan(""), 2, 0}},
        {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
    };
    for (const auto& points : outlines) {
        auto outline = Outline(points);
        EXPECT_FALSE(mesh->TrimToSize(*outline));
        EXPECT_EQ(Faces(), before);
    }
}

TEST_F(MeshTrimTest, RemovingTunnelCutsBringsTheFacesBackInTheirCornersColours)
{
    EXPECT_FALSE(mesh->RemoveAllTunnels()) << "a mesh without cuts stays as it is";
    // Corner nodes are noted instead of face pointers, so the comparison does not depend on which
    // corner owns a face afterwards.
    std::vector<std::array<const WZMeshNode*, 3>> before;
    for (const MeshFace* f : Faces())
        before.push_back({f->corners[0], f->corners[1], f->corners[2]});
    const std::size_t nodes = mesh->mSurface.Vertices().size();
    // A cut as openings leave it: a face taken out of the surface, split round a node on the opening.
    WZMeshNode* owner = mesh->mSurface.Vertices()[6];
    MeshFace* face = owner->mOwnedFaces.front();
    // The corners get one colour and the face another, so the final check can tell a recalculated
    // colour from one that was merely kept.
    for (WZMeshNode* c : face->corners)
        c->colour = RGB(30, 60, 90);
    face->colour = RGB(1, 2, 3);
    // The average of the corners lies inside the face and on its plane, so the three pieces fill
    // the face exactly.
    const WZVector3 middle = (face->Corner(0) + face->Corner(1) + face->Corner(2)) * (1.0 / 3.0);
    WZMeshNode* cut = MeshNodePool::New(middle, 0, mesh.get());
    // This mark tells nodes brought in by a cut from those of the terrain. The node count
    // afterwards shows that the marked node is gone again.
    cut->Set(qvx::kNodeObject, true);
    mesh->mSurface.AddVertex(cut, mesh.get());
    std::vector<MeshFace*> removed;
    // The face is unhooked from its corners first and then handed to the surface's list of removed
    // faces. RemoveFace does not free it, so it is still there to be put back.
    owner->RemoveFace(face, removed);
    mesh->mSurface.AddRemovedFace(face);
    // Each piece takes two corners in the face's own order and the new node as the third, which
    // keeps the winding. All three belong to the new node.
    for (int i = 0; i < 3; ++i)
        cut->AddFace(MeshFacePool::New(face->corners[i], face->corners[(i + 1) % 3], cut));

    EXPECT_TRUE(mesh->RemoveAllTunnels());
    EXPECT_EQ(mesh->mSurface.Vertices().size(), nodes);
    EXPECT_TRUE(mesh->mSurface.RemovedFaces().empty());
    std::vector<std::array<const WZMeshNode*, 3>> after;
    for (const MeshFace* f : Faces())
        after.push_back({f->corners[0], f->corners[1], f->corners[2]});
    // Restored faces may hang on a different corner or come later in a list, so both lists are
    // sorted. The order of corners within a face still has to match.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(face->colour, RGB(30, 60, 90));
    // This mesh was never trimmed, so its border nodes are not asked for the perimeter and fascia
    // marks.
    EXPECT_NEAR(ExpectWholeSurface(false), 16.0, 1e-9);
}

using TripleList = std::vector<std::array<const WZMeshNode*, 3>>;

// Makes a face list comparable before and after a cut: the triples are sorted, but the corners
// inside each triple keep their order, so a face that came back with another winding or starting
// corner would differ.
TripleList CornersOf(const std::vector<const MeshFace*>& faces)
{
    TripleList corners;
    for (const MeshFace* f : faces)
        corners.push_back({f->corners[0], f->corners[1], f->corners[2]});
    std::sort(corners.begin(), corners.end());
    return corners;
}

TEST_F(MeshTrimTest, AnOpeningCutsItsNotchOutOfTheSurfaceAndGivesItBack)
{
    struct Case {
        const char* name;
        WZVector3 start, end;
        bool flipped;
        // For a notch wholly inside this is base times tick length, 1.8 * 0.3 = 0.54. The last
        // case keeps the part up to the mesh's corner at (4, 4), which is 0.9 by 0.15.
        double notchArea;   // inside the mesh
        // A notch inside adds its whole outline, 2 * (1.8 + 0.3) = 4.2. At the mesh's corner it
        // takes away 0.9 + 0.15 of the old boundary and adds the same length again, so nothing
        // changes.
        double cutEdges;    // boundary the notch adds
    };
    // A base 1.8 long has ticks 0.3 long.
    const Case cases[] = {
        {"inside, ticks up", {1.1, 1.3, 0.5}, {2.9, 1.3, 0.5}, false, 0.54, 4.2},
        {"inside, flipped: ticks down", {1.1, 1.3, 0.5}, {2.9, 1.3, 0.5}, true, 0.54, 4.2},
        {"through the nodes", {1.0, 2.0, 0.5}, {2.8, 2.0, 0.5}, false, 0.54, 4.2},
        {"over the mesh's edge", {3.1, 3.85, 0.5}, {4.9, 3.85, 0.5}, false, 0.9 * 0.15, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePlaneMesh();
        const TripleList before = CornersOf(Faces());
        const std::size_t nodes = mesh->mSurface.Vertices().size();
        TestOpening opening;
        opening.start = c.start;
        opening.end = c.end;
        opening.flipped = c.flipped;
        ASSERT_TRUE(mesh->CutTunnelOpening(opening));
        EXPECT_NEAR(PlanArea(), 16.0 - c.notchArea, 1e-9);
        EXPECT_NEAR(ExpectWholeSurface(false), 16.0 + c.cutEdges, 1e-9) << "the cut's faces share its nodes";
        // The faces taken out are kept, since repairing the opening later depends on them.
        EXPECT_FALSE(mesh->mSurface.RemovedFaces().empty());
        for (const WZMeshNode* n : mesh->mSurface.Vertices()) {
            if (n->Has(qvx::kNodeObject)) {
                EXPECT_DOUBLE_EQ(n->pos.z, 0.5) << "nodes of the cut stand at the opening's elevation";
            }
        }
        // With the base running towards greater x, the ticks point towards greater y unless the
        // opening is flipped.
        const double sideSign = c.flipped ? -1.0 : 1.0;
        // The probe starts at the middle of the base and moves half a tick length into the notch,
        // from y = 1.3 to 1.45 in the first case. The later step of 0.3 takes it equally far to
        // the other side, to 1.15. In the last case x is 4, so that second point lies on the
        // mesh's very edge and must still count as covered.
        WZVector3 probe = (c.start + c.end) * 0.5;
        probe.y += sideSign * 0.15;
        EXPECT_EQ(mesh->FindMeshCovering(probe), nullptr) << "the notch lies on the ticks' side";
        probe.y -= sideSign * 0.3;
        EXPECT_EQ(mesh->FindMeshCovering(probe), mesh.get());

        // Cutting again without a repair in between must not take a second notch or lose the faces
        // kept from the first.
        ASSERT_TRUE(mesh->CutTunnelOpening(opening));
        EXPECT_NEAR(PlanArea(), 16.0 - c.notchArea, 1e-9) << "a second cut of one opening replaces the first";
        ExpectWholeSurface(false);

        // A copy keeps the faces the cut took out with their corners.
        std::unique_ptr<WZMesh> copy(static_cast<WZMesh*>(mesh->CreateSame()));
        // The test owns the copy. Repairing it must leave the original cut, because the original
        // is repaired separately just below.
        ASSERT_TRUE(copy->RemoveAllTunnels());
        EXPECT_EQ(copy->mSurface.Vertices().size(), nodes);

        ASSERT_TRUE(mesh->RemoveTunnelOpening(opening));
        // Not merely the same area: the same faces on the same nodes, with nothing left over from
        // either cut.
        EXPECT_EQ(CornersOf(Faces()), before);
        EXPECT_EQ(mesh->mSurface.Vertices().size(), nodes);
        EXPECT_TRUE(mesh->mSurface.RemovedFaces().empty());
        EXPECT_FALSE(mesh->RemoveTunnelOpening(opening)) << "nothing left to repair";
        EXPECT_NEAR(ExpectWholeSurface(false), 16.0, 1e-9);
    }
}

TEST_F(MeshTrimTest, ACoveredOpeningHangsAFaceFromTheTerrainDownToThePortalsTop)
{
    struct Case {
        const char* name;
        WZVector3 start, end;
        // The flipped case also swaps start and end. The two changes cancel out, so the ticks
        // point towards greater y in all cases and one check of the facing direction fits them
        // all.
        bool flipped;
        double topAtStart, topAtEnd;
        // The area is the gap between terrain and top edge, summed along the base. In the first
        // case the gap is 0.26 + 0.1 x from x = 1.1 to 2.9, giving 0.468 + 0.36 = 0.828. In the
        // last case the top edge passes the terrain near x = 1.91 and the face ends there, so its
        // area is left unchecked.
        double wallArea;  // 0: not worked out
    };
    // Along y = 1.3 the plane stands at 1.26 + 0.1 x, along y = 2 at 1.4 + 0.1 x.
    const Case cases[] = {
        {"below the terrain all along", {1.1, 1.3, 0.5}, {2.9, 1.3, 0.5}, false, 1.0, 1.0, 0.26 * 1.8 + 0.05 * (2.9 * 2.9 - 1.1 * 1.1)},
        {"flipped", {2.9, 1.3, 0.5}, {1.1, 1.3, 0.5}, true, 1.0, 1.0, 0.26 * 1.8 + 0.05 * (2.9 * 2.9 - 1.1 * 1.1)},
        {"through the nodes", {1.0, 2.0, 0.5}, {2.8, 2.0, 0.5}, false, 1.2, 1.2, 0.2 * 1.8 + 0.05 * (2.8 * 2.8 - 1.0)},
        {"the top edge rises above the terrain", {1.1, 1.3, 0.5}, {2.9, 1.3, 0.5}, false, 1.0, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePlaneMesh();
        const TripleList before = CornersOf(Faces());
        const std::size_t nodes = mesh->mSurface.Vertices().size();
        TestOpening opening;
        opening.start = c.start, opening.end = c.end, opening.flipped = c.flipped, opening.covered = true;
        opening.topAtStart = c.topAtStart, opening.topAtEnd = c.topAtEnd;
        ASSERT_TRUE(mesh->CutTunnelOpening(opening));
        ASSERT_TRUE(mesh->CutTunnelOpening(opening)) << "cutting again replaces the cut and its face";
        // The covering face stands upright and has no plan area, so the total is the same as for
        // an uncovered opening.
        EXPECT_NEAR(PlanArea(), 16.0 - 0.54, 1e-9);
        ExpectWholeSurface(false);

        double wallArea = 0.0;
        int wallFaces = 0;
        for (const MeshFace* f : Faces()) {
            // The terrain slopes gently, so a normal with almost no z part marks a covering face.
            // The rest must not have all corners fixed, or they would stop following their
            // corners' colours.
            if (std::fabs(f->normal[2]) > 1e-5) {
                EXPECT_FALSE(f->AllFixed());
                continue;
            }
            ++wallFaces;
            EXPECT_TRUE(f->AllFixed()) << "the covering face keeps its colour";
            EXPECT_EQ(f->colour, RGB(210, 210, 160));
            EXPECT_GT(f->normal[1], 0.9f) << "it looks out to the open side, where the ticks are";
            // The length of this cross product is twice the face's area, so a value near zero
            // means its corners are nearly in line.
            const WZVector3 cross = WZVector3::Cross(f->Corner(1) - f->Corner(0), f->Corner(2) - f->Corner(0));
            EXPECT_GT(cross.Length(), 1e-9) << "no sliver where the terrain meets the portal's top";
            wallArea += cross.Length() / 2.0;
        }
        // Without this the checks in the loop would pass when no covering face had been made at
        // all.
        EXPECT_GT(wallFaces, 0);
        if (c.wallArea > 0.0) {
            EXPECT_NEAR(wallArea, c.wallArea, 1e-9) << "the face fills the gap from the terrain's edge to the top edge";
        }
        int below = 0;
        for (const WZMeshNode* n : mesh->mSurface.Vertices()) {
            if (!n->Has(qvx::kNodeObject))
                continue;
            const double plane = TrimPlaneZ(n->pos.x, n->pos.y);
            // Tells nodes on the base line from those at the ticks' ends. All bases here run
            // parallel to x, so comparing y is enough, and min and max are needed because the
            // flipped case runs from right to left.
            const bool onBase = std::fabs(n->pos.y - c.start.y) < 1e-9 && n->pos.x > std::min(c.start.x, c.end.x) - 1e-9 &&
                                n->pos.x < std::max(c.start.x, c.end.x) + 1e-9;
            if (!onBase) {
                EXPECT_DOUBLE_EQ(n->pos.z, 0.5) << "the ticks' nodes stand at the opening's elevation";
            } else if (n->pos.z < plane - 1e-9) {
                ++below;
                EXPECT_NEAR(n->pos.z, opening.TopHeightAt(n->pos), 1e-12) << "a node below the terrain's edge stands on the top edge";
            } else {
                EXPECT_NEAR(n->pos.z, plane, 1e-12) << "the terrain keeps its elevation at the base line";
            }
        }
        // Makes sure the lower row exists, since the loop would accept a base line with terrain
        // nodes alone.
        EXPECT_GT(below, 0);

        ASSERT_TRUE(mesh->RemoveTunnelOpening(opening));
        EXPECT_EQ(CornersOf(Faces()), before);
        EXPECT_EQ(mesh->mSurface.Vertices().size(), nodes);
        for (const WZMeshNode* n : mesh->mSurface.Vertices())
            EXPECT_FALSE(n->Has(qvx::kNodeFixedFace)) << "repaired terrain takes its corners' colours again";
        EXPECT_NEAR(ExpectWholeSurface(false), 16.0, 1e-9);
    }
}

TEST_F(MeshTrimTest, RepairingOneOpeningLeavesTheOthersCut)
{
    TestOpening left, right;
    left.start = {0.4, 1.2, 0.2}, left.end = {1.6, 1.2, 0.2};
    right.start = {2.4, 2.6, 0.2}, right.end = {3.6, 2.6, 0.2};
    right.covered = true;
    ASSERT_TRUE(mesh->CutTunnelOpening(left));
    ASSERT_TRUE(mesh->CutTunnelOpening(right));
    // A base of 1.2 has ticks of 0.2, so each notch takes 0.24 and both leave 15.52.
    EXPECT_NEAR(PlanArea(), 16.0 - 2 * 1.2 * 0.2, 1e-9);
    for (const WZMeshNode* n : mesh->mSurface.Vertices()) {
        // The right opening lies between y = 2.6 and 2.8 and the left one below 1.5, so this picks
        // the covered opening's nodes.
        if (n->Has(qvx::kNodeObject) && n->pos.y > 2.0) {
            EXPECT_TRUE(n->Has(qvx::kNodeFixedFace)) << "a covered opening's nodes keep their own colour";
            EXPECT_EQ(n->colour, RGB(210, 210, 160));
        }
    }
    ASSERT_TRUE(mesh->RemoveTunnelOpening(left));
    // The left notch has come back and the right one is still missing: 16 - 0.24 = 15.76.
    EXPECT_NEAR(PlanArea(), 16.0 - 1.2 * 0.2, 1e-9);
    ExpectWholeSurface(false);
    // Trimming keeps what a cut took out and its corners.
    auto outline = Outline({{0, 0, 0}, {4, 0, 0}, {4, 3.5, 0}, {0, 3.5, 0}});
    ASSERT_TRUE(mesh->TrimToSize(*outline));
    ASSERT_TRUE(mesh->RemoveAllTunnels());
    // The trim at y = 3.5 passes clear of the right notch. Once that is repaired, the full 4 by
    // 3.5 rectangle must be there; faces lost in the trim would leave a hole of 0.24.
    EXPECT_NEAR(PlanArea(), 14.0, 1e-9);
    ExpectWholeSurface(false);
}

TEST_F(MeshTrimTest, AnOpeningAwayFromTheMeshOrTooShortCutsNothing)
{
    const TripleList before = CornersOf(Faces());
    TestOpening away;
    // This base lies wholly outside the mesh, which ends at 4. The second opening has no length,
    // and so no direction for its ticks.
    away.start = {6, 6, 0}, away.end = {8, 6, 0};
    TestOpening point;
    point.start = point.end = {2, 2, 0};
    const std::array<const TestOpening*, 2> openings{&away, &point};
    for (const TestOpening* opening : openings) {
        EXPECT_FALSE(mesh->CutTunnelOpening(*opening));
        // With nothing cut there is nothing to repair, and false reports just that.
        EXPECT_FALSE(mesh->RemoveTunnelOpening(*opening));
        EXPECT_EQ(CornersOf(Faces()), before);
        EXPECT_TRUE(mesh->mSurface.RemovedFaces().empty());
    }
}

TEST_F(MeshTrimTest, ShapelyFindsTheTrimmedAreaInsideTheMeshAndTheOutline)
{
    // The command exits with a non-zero status when Python or the module is missing, and the test
    // is then skipped, not failed.
    if (std::system("/usr/bin/python3 -c 'import shapely' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-shapely is not installed";
    // Outlines reaching past the mesh's edges, crossing cells at odd places.
    const std::vector<std::vector<WZVector3>> outlines{
        {{-1.3, 0.7, 0}, {2.9, -0.6, 0}, {5.2, 1.9, 0}, {2.2, 1.3, 0}, {3.1, 4.8, 0}, {0.4, 2.6, 0}},
        {{1.05, 1.05, 0}, {6.0, 2.0, 0}, {1.5, 3.3, 0}},
    };
    // The process number in the name keeps test runs going on at the same time from writing to one
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("trim_oracle_" + std::to_string(getpid()));
    for (const auto& points : outlines) {
        MakePlaneMesh();
        std::ofstream s(file);
        // Seventeen significant digits are enough to read a double back unchanged, so the script
        // works on the same coordinates.
        s.precision(17);
        // The faces are written before the trim, because the script needs the untrimmed mesh and
        // the trim replaces some of them. The file holds the face count, six plan coordinates per
        // face, the point count, the points, and last the area after trimming.
        const auto faces = Faces();
        s << faces.size() << '\n';
        for (const MeshFace* f : faces) {
            for (int i = 0; i < 3; ++i)
                s << f->Corner(i).x << ' ' << f->Corner(i).y << ' ';
            s << '\n';
        }
        s << points.size() << '\n';
        for (const WZVector3& p : points)
            s << p.x << ' ' << p.y << '\n';
        auto outline = Outline(points);
        ASSERT_TRUE(mesh->TrimToSize(*outline));
        s << PlanArea() << '\n';
        // Closing writes out what is still buffered. Otherwise the script could read a file
        // without its last lines.
        s.close();
        ExpectWholeSurface();
        const std::string command = std::string("/usr/bin/python3 ") + TRIM_ORACLE_SCRIPT + " " + file.string();
        // The script's exit status is the verdict: zero means its own intersection of mesh and
        // outline agrees with the area in the file.
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::filesystem::remove(file);
}

}  // namespace
