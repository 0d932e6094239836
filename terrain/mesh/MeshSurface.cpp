/*
 * Keeps a triangle surface as nodes that each own some faces and share the others, and repairs
 * these relations after bulk changes. Copying and replacing reduce corner pointers to identifiers;
 * LinkAfterLoad turns them back into pointers, then fills the shared lists, the neighbour links
 * and the outline, in that order because each step reads the one before. Faces taken out wait in
 * their own list and still point at their corners, so the sweeps for faceless nodes spare those
 * nodes. Totals such as area and face count walk the owned lists only, so that a shared face
 * enters once.
 */
#include "terrain/mesh/MeshSurface.h"

#include "terrain/mesh/MeshPools.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr double kLeftOffset = 0.01;
// A pass counts as a decrease only when the area falls by more than this; a fall of 0.00000005 is
// still a quiet pass.
constexpr double kRealDecrease = -1e-7;
constexpr int kQuietPasses = 20;
constexpr int kMostPasses = 10000;

// Corners already set are left alone, so whoever wants identifiers looked up must null the
// pointers first. One unknown identifier fails the whole face, possibly after other corners were
// filled in; LinkAfterLoad releases such a face.
bool ResolveCorners(MeshFace& face, const std::unordered_map<std::uint32_t, WZMeshNode*>& byId)
{
    for (int i = 2; i >= 0; --i) {
        if (face.corners[i])
            continue;
        const auto it = byId.find(face.cornerIds[i]);
        if (it == byId.end())
            return false;
        face.corners[i] = it->second;
    }
    return true;
}

bool HasCoincidingCorners(const MeshFace& f)
{
    return WZVector3::Coincide(f.Corner(0), f.Corner(1)) || WZVector3::Coincide(f.Corner(1), f.Corner(2)) ||
           WZVector3::Coincide(f.Corner(2), f.Corner(0));
}

}  // namespace

MeshSurface::~MeshSurface()
{
    Clear();
}

// The outline only refers to nodes of the vertex list, so it is emptied without releasing
// anything; nodes and removed faces are owned and go back to their pools.
void MeshSurface::Clear()
{
    mOutline.clear();
    for (WZMeshNode* n : mVertices)
        MeshNodePool::Release(n);
    mVertices.clear();
    for (MeshFace* f : mRemovedFaces)
        MeshFacePool::Release(f);
    mRemovedFaces.clear();
}

void MeshSurface::AddVertex(WZMeshNode* node, WZMesh* mesh)
{
    node->mOwnerMesh = mesh;
    mVertices.push_back(node);
}

// Only the vertex and outline lists are searched. Neighbour links, shared faces and removed faces
// that still use the node must be dealt with by the caller beforehand, or they keep a pointer to a
// released node.
void MeshSurface::ReleaseVertex(WZMeshNode* node)
{
    mVertices.erase(std::remove(mVertices.begin(), mVertices.end(), node), mVertices.end());
    mOutline.erase(std::remove(mOutline.begin(), mOutline.end(), node), mOutline.end());
    MeshNodePool::Release(node);
}

void MeshSurface::RestoreRemovedFaces()
{
    RestoreRemovedFaces([](const MeshFace&) { return true; });
}

// A face that lacks a corner is released without asking the test, since it can be neither coloured
// nor owned. AddFace may release a face that the surface already has, so pointers to restored
// faces must not be relied on afterwards. Neighbour links and the outline are not updated here.
void MeshSurface::RestoreRemovedFaces(const std::function<bool(const MeshFace&)>& which)
{
    std::vector<MeshFace*> left;
    for (MeshFace* face : mRemovedFaces) {
        if (face->corners[0] == nullptr || face->corners[1] == nullptr || face->corners[2] == nullptr) {
            MeshFacePool::Release(face);
            continue;
        }
        if (!which(*face)) {
            left.push_back(face);
            continue;
        }
        // AddFace colours the face from its corners unless they all keep their own colour.
        face->corners[0]->AddFace(face);
    }
    mRemovedFaces.swap(left);
}

std::unordered_set<const WZMeshNode*> MeshSurface::RemovedFaceCorners() const
{
    std::unordered_set<const WZMeshNode*> corners;
    for (const MeshFace* face : mRemovedFaces)
        corners.insert(face->corners, face->corners + 3);
    return corners;
}

void MeshSurface::ReleaseRemovedFacesOf(const WZMeshNode* node)
{
    // Split off first: a released face no longer names its corners.
    const auto firstUsing = std::stable_partition(mRemovedFaces.begin(), mRemovedFaces.end(),
                                                  [node](const MeshFace* f) { return !f->HasCorner(node); });
    for (auto it = firstUsing; it != mRemovedFaces.end(); ++it)
        MeshFacePool::Release(*it);
    mRemovedFaces.erase(firstUsing, mRemovedFaces.end());
}

void MeshSurface::ReleaseUnusedVertices()
{
    // Taken once for the whole sweep: releasing nodes does not change the list of removed faces,
    // so the set stays valid.
    const auto kept = RemovedFaceCorners();
    const auto unused = [&kept](const WZMeshNode* n) {
        return n->mOwnedFaces.empty() && n->mReferencingFaces.empty() && kept.count(n) == 0;
    };
    // The outline is filtered while all nodes are still alive, because the test reads the node's
    // face lists.
    mOutline.erase(std::remove_if(mOutline.begin(), mOutline.end(), unused), mOutline.end());
    const auto firstUnused = std::stable_partition(mVertices.begin(), mVertices.end(),
                                                   [&](const WZMeshNode* n) { return !unused(n); });
    for (auto it = firstUnused; it != mVertices.end(); ++it)
        MeshNodePool::Release(*it);
    mVertices.erase(firstUnused, mVertices.end());
}

// The result is not usable yet: corners are identifiers, and shared lists, links and outline are
// unset until LinkAfterLoad runs. When a clone fails, the nodes and faces copied so far stay in
// this surface. The other surface must be a different object, because this one is emptied first.
bool MeshSurface::CopyFrom(const MeshSurface& other, WZMesh* mesh)
{
    Clear();
    for (const WZMeshNode* n : other.mVertices) {
        WZMeshNode* copy = MeshNodePool::Clone(*n, mesh);
        if (!copy)
            return false;
        // The copies refer to the other surface's nodes: resolve again by identifier, here.
        for (MeshFace* f : copy->mOwnedFaces) {
            for (int i = 0; i < 3; ++i) {
                f->cornerIds[i] = f->corners[i] ? f->corners[i]->mIdentity : f->cornerIds[i];
                // Without the null, ResolveCorners would skip this corner and the copy would go on
                // pointing into the other surface.
                f->corners[i] = nullptr;
            }
        }
        mVertices.push_back(copy);
    }
    for (const MeshFace* f : other.mRemovedFaces) {
        MeshFace* copy = MeshFacePool::Clone(*f);
        if (!copy)
            return false;
        for (int i = 0; i < 3; ++i) {
            copy->cornerIds[i] = copy->corners[i] ? copy->corners[i]->mIdentity : copy->cornerIds[i];
            copy->corners[i] = nullptr;
        }
        mRemovedFaces.push_back(copy);
    }
    return true;
}

void MeshSurface::ReplaceVertices(std::vector<WZMeshNode*> nodes, WZMesh* mesh)
{
    // The removed faces point at the nodes going away: keep their identifiers instead.
    for (MeshFace* f : mRemovedFaces) {
        for (int i = 0; i < 3; ++i) {
            if (f->corners[i])
                f->cornerIds[i] = f->corners[i]->mIdentity;
            f->corners[i] = nullptr;
        }
    }
    mOutline.clear();
    for (WZMeshNode* n : mVertices)
        MeshNodePool::Release(n);
    mVertices = std::move(nodes);
    for (WZMeshNode* n : mVertices)
        n->mOwnerMesh = mesh;
    LinkAfterLoad();
}

// Expects faces with identifiers in place of corner pointers. An owned face is dropped if a corner
// cannot be found or if its owner is not among its corners. The identifiers inside the faces are
// not renumbered, so from here on the corner pointers are what counts.
void MeshSurface::LinkAfterLoad()
{
    // The map is filled with the old identifiers before any node gets its new one; the faces still
    // name the old ones.
    std::unordered_map<std::uint32_t, WZMeshNode*> byId;
    byId.reserve(mVertices.size());
    for (WZMeshNode* n : mVertices)
        byId.emplace(n->mIdentity, n);  // of nodes sharing an identifier the first answers
    for (WZMeshNode* n : mVertices) {
        n->mIdentity = qvx::NextMeshNodeIdentity();
        n->mReferencingFaces.clear();
        std::vector<MeshFace*> kept;
        for (MeshFace* f : n->mOwnedFaces) {
            if (f && ResolveCorners(*f, byId) && f->HasCorner(n))
                kept.push_back(f);
            else
                MeshFacePool::Release(f);
        }
        n->mOwnedFaces.swap(kept);
    }
    std::vector<MeshFace*> removed;
    for (MeshFace* f : mRemovedFaces) {
        if (f && ResolveCorners(*f, byId))
            removed.push_back(f);
        else
            MeshFacePool::Release(f);
    }
    mRemovedFaces.swap(removed);
    // A separate loop, because the one above clears the shared lists: filling them there would
    // lose entries for nodes that come later.
    for (WZMeshNode* n : mVertices) {
        for (MeshFace* f : n->mOwnedFaces) {
            for (WZMeshNode* c : f->corners) {
                if (c != n)
                    c->mReferencingFaces.push_back(f);
            }
        }
    }
    // Links are gathered from both face lists, so every shared list has to be complete by now; the
    // outline walk in turn follows these links.
    for (WZMeshNode* n : mVertices)
        n->RebuildLinks();
    RebuildOutline();
}

void MeshSurface::RemoveDegenerateFaces()
{
    // Deleting a face makes no other face degenerate: one pass finds them all.
    for (WZMeshNode* n : mVertices) {
        // Collected first because DeleteFace erases from the list being walked.
        std::vector<MeshFace*> doomed;
        for (MeshFace* f : n->mOwnedFaces) {
            if (HasCoincidingCorners(*f))
                doomed.push_back(f);
        }
        for (MeshFace* f : doomed)
            n->DeleteFace(f);
    }
}

void MeshSurface::RemoveOrphanNodes()
{
    std::vector<WZMeshNode*> kept;
    const auto removedCorners = RemovedFaceCorners();
    for (WZMeshNode* n : mVertices) {
        if (n->mOwnedFaces.empty() && n->mReferencingFaces.empty() && removedCorners.count(n) == 0) {
            // Deleting faces leaves the neighbour lists as they were, so a node without faces can
            // still be linked. The neighbours must forget it before it is released.
            for (WZMeshNode* other : n->mNeighbours)
                other->mNeighbours.erase(std::remove(other->mNeighbours.begin(), other->mNeighbours.end(), n),
                                         other->mNeighbours.end());
            MeshNodePool::Release(n);
        } else {
            kept.push_back(n);
        }
    }
    mVertices.swap(kept);
}

void MeshSurface::RebuildOutline()
{
    RemoveDegenerateFaces();
    RemoveOrphanNodes();
    mOutline.clear();
    for (WZMeshNode* n : mVertices)
        n->Set(qvx::kNodeLoopStart, false);
    std::unordered_set<const WZMeshNode*> listed;
    // Each round starts one loop at the fourth perimeter node not yet listed, and the search ends
    // when three or fewer are left. With six unlisted nodes the walk starts at the fourth; a lone
    // triangle gets no outline. Every round lists at least its start, so the search terminates.
    for (;;) {
        WZMeshNode* start = nullptr;
        int unlisted = 0;
        for (WZMeshNode* n : mVertices) {
            if (n->Has(qvx::kNodePerimeter) && !listed.count(n) && ++unlisted > 3) {
                start = n;
                break;
            }
        }
        if (!start)
            break;
        // Only the second and later loops carry the mark; the first begins at the front of the
        // list. OrderOutlineLoops splits the list at these marks.
        if (!mOutline.empty())
            start->Set(qvx::kNodeLoopStart, true);
        mOutline.push_back(start);
        listed.insert(start);
        // NextPerimeterNode appends the node it finds to the outline itself, so only the set needs
        // updating here.
        for (WZMeshNode* at = start; (at = at->NextPerimeterNode(mOutline)) != nullptr;)
            listed.insert(at);
    }
    OrderOutlineLoops();
}

bool MeshSurface::OnSurfaceNear(const WZVector3& p, const WZMeshNode* a, const WZMeshNode* b) const
{
    // A point just beside the edge a-b lies on the surface only in a face around a or b.
    for (const WZMeshNode* n : {a, b}) {
        for (const auto* list : {&n->mOwnedFaces, &n->mReferencingFaces}) {
            for (const MeshFace* f : *list) {
                if (f->ContainsPointPlan(p))
                    return true;
            }
        }
    }
    return false;
}

void MeshSurface::OrderOutlineLoops()
{
    if (mOutline.empty())
        return;
    std::vector<WZMeshNode*> ordered;
    ordered.reserve(mOutline.size());
    std::size_t begin = 0;
    while (begin < mOutline.size()) {
        std::size_t end = begin + 1;
        while (end < mOutline.size() && !mOutline[end]->Has(qvx::kNodeLoopStart))
            ++end;
        bool reverse = false;
        // The last node is paired with the first, which closes the loop. The test point lies
        // beside the middle of the edge, to the left by a hundredth of its length: from (0,0) to
        // (10,0) it is (5, 0.1). The first edge with surface there decides for the whole loop.
        for (std::size_t i = begin; i < end && !reverse; ++i) {
            const WZMeshNode* a = mOutline[i];
            const WZMeshNode* b = mOutline[i + 1 < end ? i + 1 : begin];
            const WZVector3 left((a->pos.x + b->pos.x) * 0.5 + kLeftOffset * (a->pos.y - b->pos.y),
                                 (a->pos.y + b->pos.y) * 0.5 + kLeftOffset * (b->pos.x - a->pos.x), 0.0);
            reverse = OnSurfaceNear(left, a, b);
        }
        // The first node stays in front even when the rest is reversed, since it may carry the
        // loop mark: A B C D becomes A D C B.
        ordered.push_back(mOutline[begin]);
        if (reverse)
            ordered.insert(ordered.end(), mOutline.rbegin() + static_cast<std::ptrdiff_t>(mOutline.size() - end),
                           mOutline.rend() - static_cast<std::ptrdiff_t>(begin + 1));
        else
            ordered.insert(ordered.end(), mOutline.begin() + static_cast<std::ptrdiff_t>(begin + 1),
                           mOutline.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end;
    }
    mOutline.swap(ordered);
}

// Five faces closing around a node have five neighbours, while an open fan of five has six, so the
// neighbour count decides that case. Fewer than five faces always mark the node, six or more never
// do. The neighbour links must be current.
void MeshSurface::MarkEdgeVertices()
{
    for (WZMeshNode* n : mVertices) {
        const std::size_t faces = n->mOwnedFaces.size() + n->mReferencingFaces.size();
        n->Set(qvx::kNodePerimeter, faces < 5 || (faces == 5 && n->mNeighbours.size() == 6));
    }
    RebuildOutline();
}

// Each face adds its three edges, so an edge between two faces weighs twice as much as a boundary
// edge. A single face with plan sides 3, 4 and 5 gives 12 / 3 = 4.
double MeshSurface::MeanEdgeLength(double withoutFaces) const
{
    double sum = 0.0;
    std::size_t faces = 0;
    for (const WZMeshNode* n : mVertices) {
        for (const MeshFace* f : n->mOwnedFaces) {
            for (int i = 0; i < 3; ++i)
                sum += std::sqrt(WZVector3::PlanDistanceSq(f->Corner(i), f->Corner((i + 1) % 3)));
            ++faces;
        }
    }
    return faces ? sum / (3.0 * static_cast<double>(faces)) : withoutFaces;
}

WZMeshNode* MeshSurface::NearestVertexRecord(const WZVector3& p) const
{
    WZMeshNode* best = nullptr;
    double bestSq = 0.0;
    for (WZMeshNode* n : mVertices) {
        const double d = WZVector3::PlanDistanceSq(n->pos, p);
        if (!best || d < bestSq) {
            best = n;
            bestSq = d;
        }
    }
    return best;
}

// The hint must be null or point at a live node, as it is dereferenced. Its own faces are tried,
// then those of its neighbours, which makes queries at nearby points cheap. When no face contains
// the point, the hint keeps its old value.
double MeshSurface::ElevationAtPoint(const WZVector3& p, WZMeshNode** hint, double outside) const
{
    const auto search = [&](WZMeshNode* n, const std::vector<MeshFace*>& faces, double& z) {
        for (const MeshFace* f : faces) {
            if (f->ContainsPointPlan(p)) {
                z = f->SurfaceElevation(p);
                if (hint)
                    *hint = n;
                return true;
            }
        }
        return false;
    };
    double z = outside;
    if (hint && *hint) {
        WZMeshNode* h = *hint;
        if (search(h, h->mOwnedFaces, z) || search(h, h->mReferencingFaces, z))
            return z;
        for (WZMeshNode* n : h->mNeighbours) {
            if (search(n, n->mOwnedFaces, z) || search(n, n->mReferencingFaces, z))
                return z;
        }
    }
    // Owned faces suffice here, because each face of the surface is owned by one of the nodes.
    for (WZMeshNode* n : mVertices) {
        if (search(n, n->mOwnedFaces, z))
            return z;
    }
    return outside;
}

int MeshSurface::FaceCount() const
{
    std::size_t count = 0;
    for (const WZMeshNode* n : mVertices)
        count += n->mOwnedFaces.size();
    return static_cast<int>(count);
}

double MeshSurface::Area() const
{
    double area = 0.0;
    for (const WZMeshNode* n : mVertices) {
        for (const MeshFace* f : n->mOwnedFaces)
            area += 0.5 * std::sqrt(WZVector3::Cross(f->Corner(1) - f->Corner(0), f->Corner(2) - f->Corner(0)).LengthSq());
    }
    return area;
}

// All curvatures are computed before any node moves, so the order of the nodes does not influence
// the steps. Face normals are renewed last to fit the new heights.
double MeshSurface::SmoothingPass(double heightSpan, bool colouredByHeight)
{
    for (WZMeshNode* n : mVertices)
        n->ComputeCurvature(false, colouredByHeight);
    for (WZMeshNode* n : mVertices) {
        const double c = n->mSurfaceValue;
        if (n->Has(qvx::kNodePerimeter) || c == 0.0)
            continue;
        // The step is proportional up to a curvature of 0.5 and constant beyond, without a jump,
        // as 0.01 * 0.5 is 0.005. With a height span of 10, a curvature of 0.3 lifts the node by
        // 0.03, and 0.8 by 0.05.
        const double step = c < -0.5 ? -0.005 : (c > 0.5 ? 0.005 : 0.01 * c);
        n->pos.z += heightSpan * step;
    }
    for (WZMeshNode* n : mVertices)
        n->ComputeFaceNormals();
    return Area();
}

double MeshSurface::MinimizeArea(double heightSpan, bool colouredByHeight, qvx::IProgress* progress)
{
    double area = Area();
    if (progress)
        progress->SetTotal(kMostPasses);
    int quiet = 0;
    for (int pass = 0; pass < kMostPasses && quiet < kQuietPasses; ++pass) {
        // Cancelling is noticed between passes only, and the heights reached so far are kept.
        if (progress && progress->IsCancelled())
            break;
        const double after = SmoothingPass(heightSpan, colouredByHeight);
        quiet = after - area < kRealDecrease ? 1 : quiet + 1;
        area = after;
        if (progress)
            progress->Update(pass + 1);
    }
    return area;
}
