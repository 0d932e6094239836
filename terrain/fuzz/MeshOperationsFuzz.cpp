// Small meshes built from arbitrary outlines, then arbitrary operations: diagonal swaps, contour
// lines, vertex edits, conforming to points, contours and track, smoothing, trimming, tunnel cuts and
// their repair. After each the surface must stay whole: every face owned by one node and listed by its
// other corners, no position NaN, and faces a cut took out keep corners of the mesh.

#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/TunnelOpeningCut.h"
#include "terrain/mesh/WaterCells.h"
#include "terrain/mesh/WZMesh.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Hands out the input one byte at a time. Once it is used up Byte gives 0 without moving on, so an
// operation begun on the last byte still gets all its arguments; callers test Empty between
// operations.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool Empty() const { return mAt >= mSize; }
    std::uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // 0..10 m in centimetre steps, or now and then a value no caller should trust.
    double Coordinate()
    {
        // Byte 25 gives 1.0 and byte 253, the largest ordinary one, 10.12; 254 and 255 are kept
        // for the two odd values.
        const std::uint8_t b = Byte();
        if (b == 255)
            return std::nan("");
        if (b == 254)
            return 1e300;
        return b * 0.04;
    }
    // The braces fix the reading order as x, y, z. Ordinary heights run from -5 to 5.12, on both
    // sides of zero.
    WZVector3 Point() { return {Coordinate(), Coordinate(), Coordinate() - 5.0}; }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mAt = 0;
};

struct FuzzOpening : qvx::ITunnelOpening {
    WZVector3 start, end;
    bool flipped = false, covered = false;
    double portal = 0.0;  // the top edge's height above the start
    WZVector3 OpeningStart() const override { return start; }
    WZVector3 OpeningEnd() const override { return end; }
    bool IsFlipped() const override { return flipped; }
    bool IsCovered() const override { return covered; }
    bool UsesTerrainColor() const override { return false; }
    COLORREF GetFaceColor() const override { return RGB(1, 2, 3); }
    // The top edge is level: the height is the same whatever point is asked for.
    double TopHeightAt(const WZVector3&) const override { return start.z + portal; }
};

// Aborts at the first broken rule, which is how the fuzzer learns of a failure; a return means
// that every check held.
void CheckSurface(const WZMesh& mesh)
{
    const std::unordered_set<const WZMeshNode*> nodes(mesh.mSurface.Vertices().begin(), mesh.mSurface.Vertices().end());
    for (const MeshFace* f : mesh.mSurface.RemovedFaces()) {
        for (const WZMeshNode* c : f->corners) {
            // A removed face may have null corners, unlike an owned face below, but a corner that
            // is set must still be a node of the surface.
            if (c != nullptr && nodes.count(c) == 0)
                std::abort();
        }
    }
    std::unordered_map<const MeshFace*, int> owners;
    for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
        if (!std::isfinite(n->pos.x) || !std::isfinite(n->pos.y) || !std::isfinite(n->pos.z))
            std::abort();
        for (const MeshFace* f : n->mOwnedFaces) {
            // The count passes 1 when a second node owns the face and also when one node lists it
            // twice.
            if (++owners[f] != 1 || !f->HasCorner(n))
                std::abort();
            for (const WZMeshNode* c : f->corners) {
                if (c == nullptr)
                    std::abort();
                const auto& listed = c->mReferencingFaces;
                // The owner is exempt: it holds the face in mOwnedFaces and need not list it as a
                // reference too.
                if (c != n && std::find(listed.begin(), listed.end(), f) == listed.end())
                    std::abort();
            }
        }
    }
}

WZMeshNode* PickNode(WZMesh& mesh, FuzzBytes& in)
{
    const auto& nodes = mesh.mSurface.Vertices();
    // One byte picks the node, so in a larger mesh only the first 256 can be chosen.
    return nodes.empty() ? nullptr : nodes[in.Byte() % nodes.size()];
}

void RunOperation(WZMesh& mesh, IDocumentModel& doc, FuzzBytes& in, std::vector<FuzzOpening>& openings)
{
    // Gives 0 to 10; 7 has no case of its own and goes to default, which smooths.
    switch (in.Byte() % 11) {
    case 0: mesh.SwapDiagonalsPass(); break;
    case 1: {
        const double lowest = in.Coordinate() - 5.0;
        WZGroup* lines = mesh.CreateContourLines(lowest, lowest + in.Coordinate(), in.Coordinate() / 4.0, 1 + in.Byte() % 5);
        // Emptied before the delete, so that the document's list cannot keep a pointer to the
        // freed group.
        doc.mObjects.RemoveAll();
        delete lines;
        break;
    }
    case 2:
        if (WZMeshNode* n = PickNode(mesh, in))
            mesh.EditVertex(n, in.Coordinate() - 5.0, in.Byte() / 255.0, in.Byte() % 5, in.Byte() / 128.0, false);
        break;
    case 3: {
        std::vector<WZVector3> points(in.Byte() % 12);
        for (WZVector3& p : points)
            p = in.Point();
        mesh.ConformToTopography(points);
        break;
    }
    case 4: {
        qvx::ConformPath path;
        // Gives 0 to 5 points, so empty and single-point paths occur.
        path.points.resize(in.Byte() % 6);
        for (WZVector3& p : path.points)
            p = in.Point();
        path.section.halfWidth = in.Coordinate() / 4.0;
        path.section.cutSlope = in.Coordinate();
        path.section.cutWidth = in.Coordinate() / 4.0;
        path.section.fillSlope = in.Coordinate();
        path.section.fillWidth = in.Coordinate() / 4.0;
        mesh.ConformToContours({path});
        break;
    }
    case 5: {
        WZLine line(in.Point(), in.Point(), &doc);
        qvx::ConformTarget target;
        // The target only points at the line, which lives until the end of this case.
        target.object = &line;
        target.section.halfWidth = in.Coordinate() / 4.0;
        target.section.fillSlope = 1.0;
        target.section.fillWidth = in.Coordinate() / 4.0;
        target.section.tunnel = (in.Byte() & 1) != 0;
        mesh.ConformToObjects({target});
        break;
    }
    case 6: {
        WZPolygon outline(&doc);
        // Up to 8 points in no particular order, so unlike the outline the mesh is built from,
        // this one often crosses itself.
        for (int i = 0, n = in.Byte() % 9; i < n; ++i)
            outline.AppendPoint(in.Point());
        mesh.TrimToSize(outline);
        break;
    }
    case 8: {
        FuzzOpening opening;
        opening.start = in.Point();
        opening.end = in.Point();
        const int shape = in.Byte();
        opening.flipped = (shape & 1) != 0;
        // The low bit of shape is the flip and the other seven give the height: 41 means flipped,
        // with the top edge 20 * 0.05 = 1.0 above the start.
        opening.portal = (shape >> 1) * 0.05;
        opening.covered = (in.Byte() & 1) != 0;
        // The cut is given the local object and case 9 the stored copy, so the two calls see equal
        // values at different addresses.
        openings.push_back(opening);
        mesh.CutTunnelOpening(opening);
        break;
    }
    case 9:
        // Openings stay in the list after a removal, so the same one may be removed twice, or
        // after case 10 has run.
        if (!openings.empty())
            mesh.RemoveTunnelOpening(openings[in.Byte() % openings.size()]);
        break;
    case 10: mesh.RemoveAllTunnels(); break;
    default: mesh.SmoothTerrain(); break;
    }
}

// A water over the terrain after the operations: its mask keeps its size and holds only 0 and 1.
void MarkWater(WZMesh& mesh, FuzzBytes& in)
{
    // Either count may be 0, which makes the mask empty; the largest grid is 39 by 39.
    const int rows = in.Byte() % 40, columns = in.Byte() % 40;
    qvx::WaterCells water{in.Point(), in.Point(), in.Coordinate() / 8.0, rows, columns,
                          std::vector<double>(static_cast<std::size_t>(rows) * columns, 1.0)};
    mesh.MarkWaterCells(water);
    if (water.mask.size() != static_cast<std::size_t>(rows) * columns)
        std::abort();
    for (double cell : water.mask) {
        if (cell != 0.0 && cell != 1.0)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NullProgramServices services;
    // Declared before the outline and the mesh, and so destroyed after them, because both are
    // given its address.
    IDocumentModel doc;
    doc.SetServices(&services);
    FuzzBytes in(data, size);
    WZPolygon outline(&doc);
    const int corners = 3 + in.Byte() % 12;
    // Corners around a centre in turn, so that most outlines do not cross themselves.
    for (int i = 0; i < corners; ++i) {
        const double angle = 6.283185307179586 * i / corners;
        const double radius = 0.5 + in.Coordinate() / 2.0;
        outline.AppendPoint({5.0 + radius * std::cos(angle), 5.0 + radius * std::sin(angle), in.Coordinate() - 5.0});
    }
    WZMesh mesh(&doc);
    // Spacings run from 0.25 to about 4.23.
    mesh.mSpacing = 0.25 + in.Byte() / 64.0;
    const WZPolygon* polygons[] = {&outline};
    if (mesh.BuildFromPolygons(polygons, 1) != 0)
        return 0;
    CheckSurface(mesh);
    std::vector<FuzzOpening> openings;
    // At most eight operations, with a check after each, so that an abort points at the operation
    // that broke the surface.
    for (int step = 0; step < 8 && !in.Empty(); ++step) {
        RunOperation(mesh, doc, in, openings);
        CheckSurface(mesh);
    }
    if (!in.Empty())
        MarkWater(mesh, in);
    return 0;
}
