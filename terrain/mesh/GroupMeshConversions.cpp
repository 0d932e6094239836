/*
 * Turns meshes into groups of polygons and polygons back into meshes. Towards polygons, each owned
 * face is copied into a polygon of its own, and the mesh is deleted only after its copy is
 * complete. Towards meshes, polygons are first cut into a flat list of triangle records, the
 * records are split into connected sets, and each set becomes one mesh whose nodes are shared
 * through rounded corner positions. The records only borrow the polygons and textures, so these
 * must outlive the whole conversion.
 */
#include "terrain/mesh/GroupMeshConversions.h"

#include "objects/DocumentModel.h"
#include "objects/WZGroup.h"
#include "objects/WZTextureRef.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>
#include <vector>

namespace qvx {

namespace {

// A squared distance: corners nearer than 1e-8 count as the same point.
constexpr double kDegenerateSq = 1e-16;
// Corners closer than sqrt(1e-9) m are one: positions are compared on a grid of this step.
constexpr double kCornerStep = 1e-5;

using CornerKey = std::tuple<long long, long long, long long>;

// Two corners are one exactly when all three coordinates round to the same grid step. An x of
// 1.000004 gives 100000 and 1.000006 gives 100001, so being near is not enough when a rounding
// boundary lies between them.
CornerKey KeyOf(const WZVector3& p)
{
    return {std::llround(p.x / kCornerStep), std::llround(p.y / kCornerStep), std::llround(p.z / kCornerStep)};
}

// The corners are copies, but polygon and texture are borrowed. The polygon is kept for its fill
// colour, which a face may need later.
struct TriangleRecord {
    std::array<WZColorVertex, 3> corners;
    const WZPolygon* polygon = nullptr;
    const WZTextureRef* texture = nullptr;
};

// Sets of records joined by shared edges and equal textures.
class TriangleSets {
public:
    explicit TriangleSets(std::size_t count) : mParent(count) { std::iota(mParent.begin(), mParent.end(), 0); }
    std::size_t Find(std::size_t i)
    {
        // Each step points an entry at its grandparent and so shortens later walks. With the chain
        // 0, 1, 2, 3 and root 3, Find(0) sets the parent of 0 to 2, goes to 2 and then to 3.
        while (mParent[i] != i)
            i = mParent[i] = mParent[mParent[i]];
        return i;
    }
    // Joining two members of one set writes the root's own index back to it and changes nothing.
    void Join(std::size_t a, std::size_t b) { mParent[Find(a)] = Find(b); }

private:
    std::vector<std::size_t> mParent;
};

// Joins every triangle with the first one seen on the same edge and texture, then gathers the
// records by root. No set is empty, and each lists its records in ascending order.
std::vector<std::vector<std::size_t>> SplitIntoSets(const std::vector<TriangleRecord>& records)
{
    TriangleSets sets(records.size());
    std::map<std::tuple<CornerKey, CornerKey, const WZTextureRef*>, std::size_t> edges;
    for (std::size_t r = 0; r < records.size(); ++r) {
        for (int e = 0; e < 3; ++e) {
            CornerKey a = KeyOf(records[r].corners[static_cast<std::size_t>(e)].pos);
            CornerKey b = KeyOf(records[r].corners[static_cast<std::size_t>((e + 1) % 3)].pos);
            // Neighbours may run along a shared edge in opposite directions; ordering the ends
            // gives both the same key.
            if (b < a)
                std::swap(a, b);
            // The texture is compared by address, so triangles join only across an edge where both
            // records hold the same pointer.
            const auto [at, fresh] = edges.emplace(std::make_tuple(a, b, records[r].texture), r);
            if (!fresh)
                sets.Join(r, at->second);
        }
    }
    std::map<std::size_t, std::size_t> setOfRoot;
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t r = 0; r < records.size(); ++r) {
        // Sets are numbered by their first record. If only records 0 and 2 share an edge, the
        // result is {0, 2} and {1}.
        const auto [at, fresh] = setOfRoot.emplace(sets.Find(r), out.size());
        if (fresh)
            out.emplace_back();
        out[at->second].push_back(r);
    }
    return out;
}

// One mesh of a set of triangles; null when the pools are exhausted.
std::unique_ptr<WZMesh> MeshOfSet(WZGroup& group, const std::vector<TriangleRecord>& records,
                                  const std::vector<std::size_t>& set)
{
    auto mesh = std::make_unique<WZMesh>(group.mDoc);
    mesh->mLayer = group.mLayer;
    mesh->SetColor(group.GetColor());
    mesh->mFillColor = group.GetFillColor();
    mesh->SetFlagB(WZMesh::kNotColouredByHeight, true);
    if (group.mName != "Group")
        mesh->mName = group.mName;
    // The first record stands for the whole set, since joining needs the same texture pointer. The
    // mesh gets a copy of its own.
    if (const WZTextureRef* texture = records[set.front()].texture)
        mesh->mTextureRef = std::make_unique<WZTextureRef>(*texture);
    std::map<CornerKey, WZMeshNode*> nodes;
    std::vector<WZMeshNode*> order;
    for (const std::size_t r : set) {
        for (const WZColorVertex& c : records[r].corners) {
            // The first corner at a position supplies the node's place and colour; the colours of
            // later corners there are dropped.
            const auto [at, fresh] = nodes.emplace(KeyOf(c.pos), nullptr);
            if (!fresh)
                continue;
            at->second = MeshNodePool::New(c.pos, c.colour, mesh.get());
            if (at->second == nullptr)
                return nullptr;
            mesh->mSurface.AddVertex(at->second, mesh.get());
            order.push_back(at->second);
        }
    }
    for (const std::size_t r : set) {
        // Every corner was given its node above.
        WZMeshNode* corner[3];
        for (int i = 0; i < 3; ++i)
            corner[i] = nodes.at(KeyOf(records[r].corners[static_cast<std::size_t>(i)].pos));
        MeshFace* face = MeshFacePool::New(corner[0], corner[1], corner[2]);
        if (face == nullptr)
            return nullptr;
        face->ComputeNormal();
        face->colour = face->AllFixed() ? records[r].polygon->GetFillColor()
                                       : CornerAverage(corner[0]->colour, corner[1]->colour, corner[2]->colour);
        // The first corner's node becomes the owner of the face, which belongs to no node until
        // this call.
        corner[0]->AddFace(face);
    }
    // Links are rebuilt in a pass of their own, once every face of the set has been added, and in
    // the order the nodes were made.
    for (WZMeshNode* n : order)
        n->RebuildLinks();
    mesh->mSurface.MarkEdgeVertices();
    mesh->MarkOutlineFascia();
    mesh->UpdateNormals();
    mesh->RefreshExtent();
    return mesh;
}

}  // namespace

int FillFromMesh(WZGroup& group, const WZMesh& mesh)
{
    group.SetName(mesh.mName);
    group.SetColor(mesh.GetLineColor());
    group.SetFillColor(mesh.mColor);
    const bool smooth = mesh.Has(mesh.mFlagsB, WZMesh::kSmoothShading);
    for (const WZMeshNode* node : mesh.mSurface.Vertices()) {
        for (const MeshFace* f : node->mOwnedFaces) {
            // The first null entry ends the node's list of faces.
            if (f == nullptr)
                break;
            if (f->corners[0] == nullptr || f->corners[1] == nullptr || f->corners[2] == nullptr ||
                WZVector3::DistanceSq(f->Corner(2), f->Corner(0)) < kDegenerateSq)
                continue;
            auto* p = new WZPolygon(group.mDoc);
            p->mLayer = group.mLayer;
            // A polygon's face is drawn in its own colour: the face's colour, not the mesh's lines.
            p->SetFillColor(f->colour);
            for (const WZMeshNode* c : f->corners)
                p->AppendPoint(c->pos, c->colour);
            p->SetSmoothShaded(smooth);
            p->UpdateNormal();
            p->RefreshPlanBounds();
            group.AddMember(p);
        }
    }
    group.SetContourSheet(TRUE);
    group.RefreshPlanBounds();
    return 0;
}

void ConvertMeshMembers(WZGroup& group)
{
    // Meshes are gathered first and replaced afterwards, because replacing them changes the member
    // list that the loop walks.
    std::vector<WZMesh*> meshes;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        if (auto* nested = dynamic_cast<WZGroup*>(member))
            ConvertMeshMembers(*nested);
        else if (auto* mesh = dynamic_cast<WZMesh*>(member))
            meshes.push_back(mesh);
    }
    for (WZMesh* mesh : meshes) {
        auto* made = new WZGroup(group.mDoc);
        made->mLayer = group.mLayer;
        FillFromMesh(*made, *mesh);
        if (group.mDoc != nullptr)
            group.mDoc->AssignObjectNumber(made, FALSE, nullptr);
        group.RemoveMember(mesh);
        group.AddMember(made);
        delete mesh;
    }
}

WZGroup& ConvertToMeshes(WZGroup& group, bool copyMeshes, WZGroup& target, const WZTextureRef* fallback)
{
    CObList polygons;
    group.CollectPolygons(polygons, TRUE);
    std::vector<TriangleRecord> records;
    for (POSITION pos = polygons.GetHeadPosition(); pos != nullptr;) {
        auto* p = dynamic_cast<WZPolygon*>(static_cast<WZObject*>(polygons.GetNext(pos)));
        if (p == nullptr || p->IsLineOnly())
            continue;
        if (!p->IsColorBlending())
            p->SetFillColor(p->GetFillColor());
        std::vector<PolygonTriangle> triangles;
        p->Triangulate(triangles, nullptr, 3);
        // The polygon's own texture comes first, then that of the group passed in, then the
        // fallback.
        const WZTextureRef* texture = p->GetTextureRef() != nullptr ? p->GetTextureRef()
                                      : group.mTexture != nullptr   ? group.mTexture
                                                                    : fallback;
        for (const PolygonTriangle& t : triangles) {
            TriangleRecord record;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                const std::size_t at = t.v[i];
                // Once one index lies past the vertices, inside stays false and the whole triangle
                // is dropped.
                inside = inside && at < p->mVertices.size();
                if (inside)
                    record.corners[static_cast<std::size_t>(i)] = p->mVertices[at];
            }
            record.polygon = p;
            record.texture = texture;
            if (inside)
                records.push_back(record);
        }
    }
    if (copyMeshes) {
        // Both polygons and meshes are collected in lists of their own before target grows, so new
        // members are not walked even when target is the group itself.
        CObList meshes;
        group.CollectMeshes(meshes);
        for (POSITION pos = meshes.GetHeadPosition(); pos != nullptr;) {
            auto* copy = static_cast<WZMesh*>(static_cast<WZObject*>(meshes.GetNext(pos))->CreateSame());
            copy->RefreshExtent();
            target.AddMember(copy);
        }
    }
    for (const auto& set : SplitIntoSets(records)) {
        std::unique_ptr<WZMesh> mesh = MeshOfSet(group, records, set);
        // Meshes already appended stay in target; this set and those after it are left out.
        if (mesh == nullptr)
            break;
        if (group.mDoc != nullptr)
            group.mDoc->AssignObjectNumber(mesh.get(), FALSE, nullptr);
        // Ownership passes on only here; until then the mesh is deleted if anything throws.
        target.AddMember(mesh.release());
    }
    return target;
}

}  // namespace qvx
