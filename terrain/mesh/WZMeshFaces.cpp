// WZMesh: passes over the faces that keep the vertices where they are: swapping the diagonal of two
// faces for the smaller surface, joining rows of nodes with strips of faces, normals and upkeep.

#include "terrain/mesh/WZMesh.h"

#include "terrain/mesh/MeshPools.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>

namespace {

// This is compared with squared distances, so two corners count as the same place when they lie
// less than 1e-8 apart.
constexpr double kSamePlaceSq = 1e-16;
// JoinRows allows 1.5 spacings in plan between nodes it joins. The diagonal of a square cell,
// about 1.41 spacings, still passes, while a node two columns away does not.
constexpr double kRowGapFactor = 1.5;
constexpr double kFacingDownZ = -0.1;

double HalfCrossLength(const WZVector3& a, const WZVector3& b, const WZVector3& c)
{
    return WZVector3::Cross(b - a, c - a).Length() / 2.0;
}

double FaceArea(const MeshFace& f)
{
    return HalfCrossLength(f.Corner(0), f.Corner(1), f.Corner(2));
}

bool SamePlace(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::DistanceSq(a, b) < kSamePlaceSq;
}

// The corner of the face after the edge n-m, by position; -1 when the face has no such edge.
int OppositeCorner(const MeshFace& f, const WZVector3& n, const WZVector3& m)
{
    // The edges are tried as corners 0-1, 1-2 and 2-0, in both directions. A match at i = 1 uses
    // corners 1 and 2 and returns (1 + 2) % 3 = 0. Positions are compared instead of pointers, so
    // separate nodes at one place also match.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const bool forward = SamePlace(f.Corner(i), n) && SamePlace(f.Corner(j), m);
        const bool backward = SamePlace(f.Corner(i), m) && SamePlace(f.Corner(j), n);
        if (forward || backward)
            return (i + 2) % 3;
    }
    return -1;
}

float NormalDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A face's replacement: its corners, and its normal turned the way the face it replaces faced.
MeshFace Replacement(WZMeshNode* a, WZMeshNode* b, WZMeshNode* c, const MeshFace& replaced)
{
    MeshFace f;
    f.corners[0] = a, f.corners[1] = b, f.corners[2] = c;
    f.ComputeNormal();
    // Exchanging the first and last corner reverses the winding, so the second ComputeNormal gives
    // the opposite normal. Without this a swapped pair could show its back among faces that show
    // their front.
    if (NormalDot(f.normal, replaced.normal) < 0.0f) {
        std::swap(f.corners[0], f.corners[2]);
        f.ComputeNormal();
    }
    return f;
}

void TakeCorners(MeshFace& face, const MeshFace& from)
{
    // The face object stays in place and only its contents change, so pointers to it remain valid.
    // Texture corners belonged to the old corner nodes and are cleared. A face whose corners are
    // all fixed keeps colour 0.
    std::copy(std::begin(from.corners), std::end(from.corners), std::begin(face.corners));
    std::copy(std::begin(from.normal), std::end(from.normal), std::begin(face.normal));
    face.texture = nullptr;
    face.textureId = 0;
    std::fill(std::begin(face.texCorners), std::end(face.texCorners), 0);
    face.colour = 0;
    if (!face.AllFixed())
        face.ColourFromCorners();
}

void ShareWithCorners(MeshFace* face, const WZMeshNode* owner)
{
    // A face is held by exactly one owner in mOwnedFaces and by its other corners in
    // mReferencingFaces, so the owner is passed over here.
    for (WZMeshNode* c : face->corners) {
        if (c != owner)
            c->mReferencingFaces.push_back(face);
    }
}

}  // namespace

double WZMesh::AreaOfTwoFaces(const MeshFace& a, const MeshFace& b)
{
    return FaceArea(a) + FaceArea(b);
}

double WZMesh::Area() const
{
    return mSurface.Area();
}

// Replaces faces (n, m, c1) and (n, m, c2) by (n, c1, c2) and (m, c2, c1), and returns true only
// when that was done. Only the faces n owns are searched, so an edge with fewer than two of them
// there is left alone.
bool WZMesh::SwapDiagonalAt(WZMeshNode* n, WZMeshNode* m)
{
    MeshFace* f1 = nullptr;
    MeshFace* f2 = nullptr;
    int x1 = -1;
    int x2 = -1;
    for (MeshFace* f : n->mOwnedFaces) {
        const int opposite = OppositeCorner(*f, n->pos, m->pos);
        if (opposite < 0)
            continue;
        if (f1 == nullptr) {
            f1 = f, x1 = opposite;
        } else {
            f2 = f, x2 = opposite;
            break;
        }
    }
    if (f2 == nullptr)
        return false;
    WZMeshNode* c1 = f1->corners[x1];
    WZMeshNode* c2 = f2->corners[x2];
    const MeshFace a = Replacement(n, c1, c2, *f1);
    const MeshFace b = Replacement(m, c2, c1, *f2);
    // The new pair must be strictly smaller. Both diagonals of a flat convex quadrilateral give
    // equal areas, so it is not swapped back and forth. The negated form also refuses a NaN area.
    if (!(AreaOfTwoFaces(a, b) < AreaOfTwoFaces(*f1, *f2)))
        return false;
    // The faces are taken off their old corners before TakeCorners overwrites the corner pointers;
    // afterwards c1, c2, n and m could no longer be reached through them in their old roles.
    for (WZMeshNode* c : f1->corners)
        c->UnshareFace(f1);
    for (WZMeshNode* c : f2->corners)
        c->UnshareFace(f2);
    TakeCorners(*f1, a);
    TakeCorners(*f2, b);
    // After the change f2 has corners m, c2 and c1, so its ownership moves from n to m. f1 still
    // has n as a corner and stays with it.
    n->mOwnedFaces.erase(std::find(n->mOwnedFaces.begin(), n->mOwnedFaces.end(), f2));
    m->mOwnedFaces.push_back(f2);
    ShareWithCorners(f1, n);
    ShareWithCorners(f2, m);
    // Every corner of the two faces, so that the new diagonal's ends know each other too.
    for (WZMeshNode* c : {n, m, c1, c2})
        c->RebuildLinks();
    return true;
}

// Makes at most one swap for each node, then returns the area left so that a caller can compare
// passes. Swaps neither add nor remove vertices, so the outer walk stays valid.
double WZMesh::SwapDiagonalsPass()
{
    for (WZMeshNode* n : mSurface.Vertices()) {
        // A swap changes the links walked here; they are copied first.
        const std::vector<WZMeshNode*> linked = n->mNeighbours;
        for (WZMeshNode* m : linked) {
            // A null entry ends the list of neighbours.
            if (m == nullptr)
                break;
            if (SwapDiagonalAt(n, m))
                break;
        }
    }
    return Area();
}

// Takes over the nodes in the rows: with fewer than two rows they go back to the pool, otherwise
// they join the surface. The result is 0 on success and kTooFewPathPoints when no face could be
// made.
int WZMesh::BuildFacesFromRows(std::vector<std::vector<WZMeshNode*>> rows)
{
    if (rows.size() < 2) {
        for (auto& row : rows) {
            for (WZMeshNode* node : row)
                MeshNodePool::Release(node);
        }
        return kTooFewPathPoints;
    }
    for (auto& row : rows) {
        for (WZMeshNode* node : row) {
            node->TearDown();
            mSurface.AddVertex(node, this);
        }
    }
    int made = 0;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        made += JoinRows(rows[r], rows[r + 1]);
    if (made == 0)
        return kTooFewPathPoints;
    // Nodes that no strip reached have no face and are dropped before links are built. From here
    // on the pointers in rows must not be used.
    RemoveUnusedVertices();
    for (WZMeshNode* node : mSurface.Vertices())
        node->RebuildLinks();
    if (mNormalsReady)
        return 0;
    UpdateNormals();
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (const WZMeshNode* node : mSurface.Vertices()) {
        for (int i = 0; i < 3; ++i)
            sum[i] += node->normal[i];
    }
    // The summed node normals give the overall facing. A sum of (0, 0, -50) yields -1 and flips
    // the mesh; (40, 0, -3) yields about -0.07 and does not. The length test avoids dividing by
    // zero when the normals cancel out.
    const double length = std::sqrt(static_cast<double>(NormalDot(sum, sum)));
    if (length > 1e-12 && sum[2] / length < kFacingDownZ)
        FlipFaces();
    return 0;
}

// The owner has to be one of the three corners, as ShareWithCorners then registers the face with
// the other two. The result is 0 when the pool has no face to give, so sums of it count real
// faces.
int WZMesh::MakeRowFace(WZMeshNode* owner, WZMeshNode* a, WZMeshNode* b, WZMeshNode* c)
{
    MeshFace* face = MeshFacePool::New(a, b, c);
    if (face == nullptr)
        return 0;
    if (!face->AllFixed())
        face->ColourFromCorners();
    owner->mOwnedFaces.push_back(face);
    ShareWithCorners(face, owner);
    return 1;
}

int WZMesh::JoinRows(const std::vector<WZMeshNode*>& p, const std::vector<WZMeshNode*>& q)
{
    if (p.empty() || q.empty())
        return 0;
    const double gap = kRowGapFactor * mSpacing;
    const auto apart = [gap](const WZMeshNode* a, const WZMeshNode* b) {
        return WZVector3::PlanDistanceSq(a->pos, b->pos) > gap * gap;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    int made = 0;
    // When the rows start too far apart, the row that starts farther out is advanced until its
    // next node comes within the gap. With spacing 1, rows 1 apart, p starting at x = 5 and q at x
    // = 0, j stops at 3, since q[4] is the first within 1.5. One triangle q[4], q[3], p[0] then
    // opens the strip.
    if (apart(p[0], q[0])) {
        if (p.size() < 2 || q.size() < 2)
            return 0;
        const bool qSideNearer =
            WZVector3::PlanDistanceSq(q[1]->pos, p[0]->pos) < WZVector3::PlanDistanceSq(q[0]->pos, p[0]->pos);
        if (qSideNearer) {
            while (j + 1 < q.size() && apart(q[j + 1], p[i]))
                ++j;
            if (j + 1 >= q.size())
                return 0;
            made += MakeRowFace(q[j], q[j + 1], q[j], p[i]);
            ++j;
        } else {
            while (i + 1 < p.size() && apart(p[i + 1], q[j]))
                ++i;
            if (i + 1 >= p.size())
                return 0;
            made += MakeRowFace(p[i], p[i + 1], q[j], p[i]);
            ++i;
        }
    }
    // Each step fills one cell with two triangles that share the diagonal p[i + 1]-q[j]. Both are
    // owned by q[j], which lets SwapDiagonalAt find the pair from that node. Two rows of four
    // nodes give six faces.
    for (; i + 1 < p.size() && j + 1 < q.size(); ++i, ++j) {
        made += MakeRowFace(q[j], p[i + 1], q[j], p[i]);
        made += MakeRowFace(q[j], q[j + 1], q[j], p[i + 1]);
    }
    // When one row is longer, a single closing triangle uses its next node; nodes beyond that get
    // no face from this pair of rows.
    if (j + 1 < q.size())
        made += MakeRowFace(q[j], q[j + 1], q[j], p[i]);
    else if (i + 1 < p.size())
        made += MakeRowFace(q[j], p[i + 1], q[j], p[i]);
    return made;
}

void WZMesh::RemoveUnusedVertices()
{
    mSurface.ReleaseUnusedVertices();
}

void WZMesh::UpdateNormals()
{
    if (mNormalsReady)
        return;
    ReleaseDrawCaches();
    // Face normals are renewed over the whole mesh before any node normal, because a node can be a
    // corner of faces that other nodes own.
    for (WZMeshNode* node : mSurface.Vertices())
        node->ComputeFaceNormals();
    for (WZMeshNode* node : mSurface.Vertices())
        node->ComputeNormal(true, IsColouredByHeight());
    mNormalsReady = true;
}

void WZMesh::FlipFaces()
{
    // Each face has one owner, so walking the owned faces flips it once; going through referencing
    // faces as well would turn it back. The flag is cleared afterwards because UpdateNormals
    // returns at once while it is set.
    for (WZMeshNode* node : mSurface.Vertices()) {
        for (MeshFace* f : node->mOwnedFaces)
            f->Flip();
    }
    mNormalsReady = false;
    UpdateNormals();
}

void WZMesh::MarkEdgeVertices()
{
    if (mSurface.Vertices().empty())
        return;
    mSurface.MarkEdgeVertices();
}

// Entry 0 stands for no coordinate and real ones start at 1. Faces using 5, 2, 5 come out as 1, 2,
// 1, with old entries 5 and 2 stored in that order, and the result is 2.
int WZMesh::CompactTextureCoordinates()
{
    std::vector<int> renumbered(mTexCoords.size(), 0);
    std::vector<std::pair<float, float>> used{{0.0f, 0.0f}};
    for (WZMeshNode* node : mSurface.Vertices()) {
        for (MeshFace* f : node->mOwnedFaces) {
            for (std::int32_t& t : f->texCorners) {
                // Indices outside the table become 0. This also keeps the access to renumbered in
                // range, as it has the same size as the old table.
                if (t <= 0 || static_cast<std::size_t>(t) >= mTexCoords.size()) {
                    t = 0;
                    continue;
                }
                int& index = renumbered[static_cast<std::size_t>(t)];
                if (index == 0) {
                    used.push_back(mTexCoords[static_cast<std::size_t>(t)]);
                    index = static_cast<int>(used.size()) - 1;
                }
                t = index;
            }
        }
    }
    // With only the placeholder left the table is emptied, so a mesh without coordinates has an
    // empty one.
    if (used.size() == 1)
        used.clear();
    mTexCoords = std::move(used);
    return mTexCoords.empty() ? 0 : static_cast<int>(mTexCoords.size()) - 1;
}

int WZMesh::ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale)
{
    // A polygon of the mesh's layer writes each face, in the face's colour.
    WZPolygon writer(mDoc);
    writer.SetLayer(mLayer, TRUE);
    int written = 0;
    for (const WZMeshNode* node : mSurface.Vertices()) {
        for (const MeshFace* f : node->mOwnedFaces) {
            writer.SetColor(f->colour);
            written += writer.WriteDwgFace(f->Corner(0), f->Corner(1), f->Corner(2), drawing, record, entity, common,
                                           scale) > 0;
        }
    }
    // The result says whether at least one face was written, not how many.
    return written > 0 ? 1 : 0;
}
