// WZMesh: the mesh editor's vertex edit. It starts at a centre node and spreads breadth-first over the
// linked nodes, changing each by the edit's shape until the change fades out or the shape's reach
// ends; the parameters of one edit travel in its own context.

#include "terrain/mesh/WZMesh.h"

#include "foundation/RandomMT.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Added to the spacing so that the reach, which distances are divided by, stays above zero even
// with a spacing of 0.
constexpr double kReachMargin = 0.001;
// Shapes that fade have no fixed edge; the spread ends at nodes where the change drops below this.
constexpr double kSmallestChange = 1e-11;
constexpr double kFullDraw = 4294967295.0;

double PlanDistance(const WZVector3& a, const WZVector3& b)
{
    return std::sqrt(WZVector3::PlanDistanceSq(a, b));
}

}  // namespace

// Turns the editor's settings into the figures ChangeElevation uses, each shape scaling them its
// own way. A fractal spread of 2 is capped at 0.85 and gives a radius of 0.935, below 1, so its
// powers shrink. The centre is filled in later by EditVertex.
WZMesh::VertexEdit WZMesh::MakeVertexEdit(double h, double spread, int shape, double strength, bool shift) const
{
    VertexEdit e;
    e.shape = shape;
    e.height = h;
    e.shift = shift;
    e.size = shift ? 0.8 : 0.5;
    switch (shape) {
    case kShapeFractal: e.radius = std::min(spread, 0.85) * 1.1, e.rate = strength; break;
    case kShapeMound: e.radius = std::max(10.0 * spread, 0.001), e.rate = strength; break;
    case kShapePeak: e.radius = std::max(0.1 * spread, 0.001), e.rate = 0.1 * strength; break;
    default: e.radius = 0.25 * spread, e.rate = strength; break;
    }
    e.reach = mSpacing + kReachMargin;
    e.scale = mSpacing / (e.rate * e.radius);
    return e;
}

// Visits one node; false means the spread does not go on from it. Even then the node is marked and
// recorded, so it is not visited again and its normal is recomputed at the end.
bool WZMesh::EditVertexStep(WZMeshNode* node, const VertexEdit& e, std::vector<WZMeshNode*>& changed,
                            std::deque<WZMeshNode*>& queue)
{
    changed.push_back(node);
    node->Set(qvx::kNodeWorkMark, true);
    if (node->Has(qvx::kNodeObject))
        return false;
    // A locked perimeter node keeps its height but still passes the edit on to its neighbours.
    const bool locked = Has(mFlagsB, kLockPerimeter) && node->Has(qvx::kNodePerimeter);
    if (!locked) {
        if (!ChangeElevation(*node, e))
            return false;
        if (IsColouredByHeight())
            node->colour = mColouring.ColorForElevation(node->pos.z);
    }
    for (WZMeshNode* next : node->mNeighbours) {
        // A node can be queued by several neighbours before its turn comes, so EditVertex tests
        // the mark again when taking it out.
        if (!next->Has(qvx::kNodeWorkMark))
            queue.push_back(next);
    }
    return true;
}

bool WZMesh::ChangeElevation(WZMeshNode& node, const VertexEdit& e) const
{
    const double distance = PlanDistance(e.centre, node.pos);
    const double d = distance / e.reach;
    double& z = node.pos.z;
    double change = 0.0;
    switch (e.shape) {
    case kShapeFractal: {
        const double u = static_cast<double>(e.draw()) / kFullDraw;
        // Random step width. With rate 1, size 0.5 and u = 0.5, w is 0.9; at d = 2 that gives j =
        // 2 and n = trunc(2.9) = 2, so the change is height * radius squared.
        const double w = 0.15 + e.rate - u * e.size * e.rate;
        const double j = std::trunc(d / w);
        const int n = static_cast<int>(std::trunc(j + 0.1 * (1.0 + d) * (1.0 + d)));
        change = e.height * std::pow(e.radius, n);
        break;
    }
    case kShapeMound: {
        // The cap of 9.9 keeps the last factor at 1.1 or more, so the mound always falls off. At x
        // = 1 the change is about 0.78 of the height; shift halves x and so doubles the width.
        double x = distance * e.rate * (11.0 - std::min(e.radius, 9.9));
        if (e.shift)
            x /= 2.0;
        change = e.height * std::sqrt(std::exp(-x * x * x / 2.0));
        break;
    }
    case kShapePeak: change = e.height * std::pow(e.radius + 0.85, (d + 1.0) * e.scale); break;
    case kShapeFlat:
        // The second limit matters for small spreads: spread 0.2 gives radius 0.05, and at rate 1
        // the edit ends beyond d = 1.25 instead of 4.
        if (d > 4.0 * e.rate || d > 500.0 * e.radius * e.radius * e.rate)
            return false;
        z = e.flatElevation;
        return true;
    case kShapeSmooth: return SmoothTowardsNeighbours(node, e, d);
    default: return d <= 4.0 * e.rate;
    }
    // Written as a negation so that a NaN also ends the spread instead of reaching the height.
    if (!(std::fabs(change) >= kSmallestChange))
        return false;
    z += change;
    return true;
}

bool WZMesh::SmoothTowardsNeighbours(WZMeshNode& node, const VertexEdit& e, double d) const
{
    if (d > 4.0 * e.rate)
        return false;
    double mean = node.pos.z;
    if (!node.mNeighbours.empty()) {
        double sum = 0.0;
        for (const WZMeshNode* n : node.mNeighbours)
            sum += n->pos.z;
        mean = sum / static_cast<double>(node.mNeighbours.size());
    }
    // Limits how far a node may stand from its neighbours' mean. With radius 0.25 and spacing 4
    // the limit is 1: at mean 10, a node at 13 drops to 11 and one at 10.5 stays.
    const double offset = node.pos.z - mean;
    const double limit = e.radius * mSpacing;
    if (std::fabs(offset) / mSpacing > e.radius)
        node.pos.z = offset >= 0.0 ? mean + limit : mean - limit;
    return true;
}

bool WZMesh::FacesAroundPointDown(WZMeshNode& centre) const
{
    if (!IsColouredByHeight()) {
        for (auto* list : {&centre.mOwnedFaces, &centre.mReferencingFaces}) {
            for (MeshFace* f : *list) {
                f->ComputeNormal();
                if (f->normal[2] < 0.0f)
                    return true;
            }
        }
    }
    return centre.normal[2] < 0.0f;
}

void WZMesh::EditVertex(WZMeshNode* centre, const VertexEdit& edit)
{
    // A downward face or normal at the centre refuses the whole edit before anything is changed.
    if (centre == nullptr || centre->Has(qvx::kNodeWorkMark) || FacesAroundPointDown(*centre))
        return;
    VertexEdit e = edit;
    e.centre = centre->pos;
    mEditCentre = centre;
    std::vector<WZMeshNode*> changed;
    std::deque<WZMeshNode*> queue;
    EditVertexStep(centre, e, changed, queue);
    while (!queue.empty()) {
        WZMeshNode* node = queue.front();
        queue.pop_front();
        if (!node->Has(qvx::kNodeWorkMark))
            EditVertexStep(node, e, changed, queue);
    }
    // Computing the normal also clears the mark.
    for (WZMeshNode* node : changed) {
        for (auto* list : {&node->mOwnedFaces, &node->mReferencingFaces}) {
            for (MeshFace* f : *list)
                f->ComputeNormal();
        }
    }
    // Has to reach every recorded node: one left marked would be passed over by the next edit, or
    // refused as its centre.
    for (WZMeshNode* node : changed)
        node->ComputeNormal(true, IsColouredByHeight());
    mEditCentre = nullptr;
}

void WZMesh::EditVertex(WZMeshNode* centre, double h, double spread, int shape, double strength, bool shift)
{
    if (centre == nullptr)
        return;
    VertexEdit e = MakeVertexEdit(h, spread, shape, strength, shift);
    // The drag began at the centre: a flat edit levels to it.
    e.flatElevation = centre->pos.z;
    EditVertex(centre, e);
}

std::uint32_t WZMesh::VertexEdit::DrawRandom()
{
    return CRandomMT::Next();
}

// Nodes are paired by position in the list, so the copy must have the same vertex order; only the
// count is checked. Colours, normals and extent follow from the heights and are refreshed
// afterwards.
bool WZMesh::RestoreHeightsFrom(const WZMesh& copy)
{
    const auto& to = mSurface.Vertices();
    const auto& from = copy.mSurface.Vertices();
    if (&copy == this || to.size() != from.size())
        return false;
    for (std::size_t i = 0; i < to.size(); ++i)
        to[i]->pos.z = from[i]->pos.z;
    RecolourByHeight();
    mNormalsReady = false;
    UpdateNormals();
    RefreshExtent();
    return true;
}
