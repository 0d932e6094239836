// WZMesh: a flat surface filled into polygons. The polygons are copied, cleaned, turned so that the
// outline runs anticlockwise and the holes clockwise, resampled at a working spacing and handed to
// the triangulation, whose nodes and triangles become the mesh's nodes and faces at one elevation.

#include "terrain/mesh/WZMesh.h"

#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/triangulate/MeshTriangulate.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kSpacingAlpha = 1.01;
constexpr double kSpacingBeta = 0.99;
constexpr double kCoincidentSq = 1e-16;
constexpr int kMaxRetries = 3;
// Plan area per node of a surface of equilateral faces with edges of one spacing.
constexpr double kAreaPerNode = 0.8660254037844386;

const char* const kTooLargeText = "Mesh is too large, or mesh spacing is too small.";
const char* const kCannotBuildText =
    "Cannot make mesh from the selected polygon or path.\nMake sure the mesh boundary does not cross itself.";

using PolygonCopy = std::unique_ptr<WZPolygon>;

bool SamePlanPlace(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b) < kCoincidentSq;
}

// Twice the signed plan area: positive for an anticlockwise loop.
double SignedPlanArea(const std::vector<WZColorVertex>& v)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const WZVector3& a = v[i].pos;
        const WZVector3& b = v[(i + 1) % v.size()].pos;
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

void DropRepeatedClosingVertex(WZPolygon& copy)
{
    auto& v = copy.GetVertices();
    while (v.size() > 1 && SamePlanPlace(v.back().pos, v.front().pos))
        v.pop_back();
}

// The copy a build works on: a closed plain loop, turned the way the triangulation wants it (from
// above, the outline anticlockwise and holes clockwise) and resampled at the spacing.
PolygonCopy WorkingCopy(const WZPolygon& source, bool outline, double spacing, double& low, double& high)
{
    PolygonCopy copy(static_cast<WZPolygon*>(source.CreateSame()));
    copy->SetOpen(FALSE);
    copy->SetContourPlane(FALSE);
    copy->RemoveDuplicateVertices();
    copy->RemoveRedundantVertices();
    DropRepeatedClosingVertex(*copy);
    const double area = SignedPlanArea(copy->GetVertices());
    if ((outline && area < 0.0) || (!outline && area > 0.0))
        copy->Reverse();
    copy->Subdivide(spacing);
    copy->Simplify(spacing / 2.0);
    DropRepeatedClosingVertex(*copy);
    low = 0.0;
    high = 0.0;
    const auto& v = copy->GetVertices();
    if (!v.empty()) {
        low = high = v.front().pos.z;
        for (const WZColorVertex& p : v) {
            low = std::min(low, p.pos.z);
            high = std::max(high, p.pos.z);
        }
    }
    return copy;
}

struct BoundaryInput {
    std::vector<WZVector3> points;  // x, y and the local spacing
    std::vector<int> first;
    std::vector<int> last;
};

// Every loop's points with the mean distance to their two neighbours as the spacing wanted there.
BoundaryInput BoundaryPoints(const std::vector<PolygonCopy>& copies)
{
    BoundaryInput in;
    for (const PolygonCopy& copy : copies) {
        const auto& v = copy->GetVertices();
        const std::size_t m = v.size();
        in.first.push_back(static_cast<int>(in.points.size()) + 1);
        for (std::size_t j = 0; j < m; ++j) {
            const WZVector3& p = v[j].pos;
            const WZVector3& before = v[(j + m - 1) % m].pos;
            const WZVector3& after = v[(j + 1) % m].pos;
            const double h = (std::sqrt(WZVector3::PlanDistanceSq(p, before)) +
                              std::sqrt(WZVector3::PlanDistanceSq(p, after))) / 2.0;
            in.points.emplace_back(p.x, p.y, h);
        }
        in.last.push_back(static_cast<int>(in.points.size()));
    }
    return in;
}

// Whether the region would need far more nodes than the triangulation holds; it would fill its tables
// for a long time before it found out. Near the limit the triangulation decides.
bool TooLarge(const std::vector<PolygonCopy>& copies, const BoundaryInput& in, double spacing)
{
    double area = 0.0;
    for (const PolygonCopy& copy : copies)
        area += SignedPlanArea(copy->GetVertices()) / 2.0;
    const double inner = std::fabs(area) / (kAreaPerNode * spacing * spacing);
    return static_cast<double>(in.points.size()) + inner > 2.0 * qvx::kTriangulateNodeCapacity;
}

int Triangulate(const std::vector<PolygonCopy>& copies, double spacing, qvx::TriangulationOutput& out)
{
    const BoundaryInput in = BoundaryPoints(copies);
    if (TooLarge(copies, in, spacing))
        return qvx::kTriangulateTooLarge;
    for (std::size_t k = 0; k < copies.size(); ++k) {
        if (in.last[k] - in.first[k] < 2)
            return qvx::kTriangulateFailed;
    }
    out = qvx::TriangulationOutput();
    return qvx::MeshTriangulate(in.points.data(), static_cast<int>(copies.size()), in.first.data(),
                                in.last.data(), static_cast<int>(in.points.size()), out, kSpacingAlpha,
                                kSpacingBeta);
}

// Tries again as the build allows: a single loop that would not close gets the same points once more,
// then its resampling at the mesh spacing, then once more; a loop found inside out is turned once.
int TriangulateWithRetries(std::vector<PolygonCopy>& copies, double spacing, double meshSpacing,
                           qvx::TriangulationOutput& out)
{
    int retry = 0;
    bool turned = false;
    for (;;) {
        const int code = Triangulate(copies, spacing, out);
        if (code == qvx::kTriangulateOk)
            return code;
        if (code == qvx::kTriangulateUnnumbered && !turned) {
            turned = true;
            copies.front()->Reverse();
            continue;
        }
        const bool retried = code == qvx::kTriangulateFailed || code > 0;
        if (!retried || copies.size() != 1 || retry >= kMaxRetries)
            return code;
        if (retry % 2 == 1)
            copies.front()->Subdivide(meshSpacing);
        ++retry;
    }
}

}  // namespace

int WZMesh::ReportBuildFailure(int code)
{
    ReleaseOutlinePath();
    SetFlagA(kHideUnderside, false);
    if (mDoc != nullptr) {
        const char* text = code == qvx::kTriangulateTooLarge ? kTooLargeText : kCannotBuildText;
        mDoc->Services().MessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
    }
    return code;
}

int WZMesh::BuildFromPolygons(const WZPolygon* const* polygons, int count)
{
    if (polygons == nullptr || count < 1)
        return ReportBuildFailure(qvx::kTriangulateFailed);
    double shortest = 999999999.9;
    for (int k = 0; k < count; ++k)
        shortest = std::min(shortest, polygons[k]->Length3D());
    if (count == 1)
        shortest /= 2.0;
    const double spacing = std::min(shortest / kHalfPi, mSpacing);
    SetFlagB(kShowFascia, count == 1);
    if (!(spacing > 0.0))
        return ReportBuildFailure(qvx::kTriangulateFailed);

    std::vector<PolygonCopy> copies;
    double low = 0.0;
    double high = 0.0;
    for (int k = 0; k < count; ++k) {
        double copyLow = 0.0;
        double copyHigh = 0.0;
        copies.push_back(WorkingCopy(*polygons[k], k == count - 1, spacing, copyLow, copyHigh));
        if (k == 0) {
            low = copyLow;
            high = copyHigh;
        }
    }
    qvx::TriangulationOutput out;
    const int code = TriangulateWithRetries(copies, spacing, mSpacing, out);
    if (code != qvx::kTriangulateOk)
        return ReportBuildFailure(code);

    double elevation = (low + high) / 2.0;
    if (count == 1 && mLayer != nullptr && mLayer->mNewObjectsAsTrack != 0)
        elevation = mLayer->mDefaultElevation - LayerTrackStructure();
    const int built = BuildSurface(out, elevation);
    ReleaseOutlinePath();
    SetFlagA(kHideUnderside, false);
    if (built != qvx::kTriangulateOk) {
        mSurface.Clear();
        return ReportBuildFailure(built);
    }
    return qvx::kTriangulateOk;
}

int WZMesh::BuildSurface(const qvx::TriangulationOutput& out, double elevation)
{
    const bool coloured = IsColouredByHeight();
    const COLORREF colour = coloured ? mColouring.ColorForElevation(elevation) : 0;
    std::vector<WZMeshNode*> nodes;
    nodes.reserve(static_cast<std::size_t>(out.pointCount));
    for (int i = 0; i < out.pointCount; ++i) {
        const double* p = &out.points[static_cast<std::size_t>(i) * 3];
        WZMeshNode* node = MeshNodePool::New(WZVector3(p[0], p[1], elevation), colour, this);
        if (node == nullptr)
            return qvx::kTriangulateTooLarge;
        node->Set(qvx::kNodePerimeter, static_cast<int>(p[2]) != 0);
        mSurface.AddVertex(node, this);
        nodes.push_back(node);
    }
    for (int t = 0; t < out.triangleCount; ++t) {
        const int* c = &out.triangles[static_cast<std::size_t>(t) * 3];
        WZMeshNode* owner = nodes[static_cast<std::size_t>(c[0] - 1)];
        MeshFace* face = MeshFacePool::New(owner, nodes[static_cast<std::size_t>(c[1] - 1)],
                                           nodes[static_cast<std::size_t>(c[2] - 1)]);
        if (face == nullptr)
            return qvx::kTriangulateTooLarge;
        face->ComputeNormal();
        if (face->normal[2] < 0.0f)
            std::swap(face->corners[0], face->corners[2]);
        owner->AddFace(face);
    }
    SetBaseHeightToMean();
    // The faces were coloured before the base height moved to the surface; the plan shows them now.
    for (WZMeshNode* node : mSurface.Vertices()) {
        if (coloured)
            node->ColourFacesFromCorners();
        node->RebuildLinks();
    }
    mSurface.RebuildOutline();
    MarkOutlineFascia();
    return qvx::kTriangulateOk;
}

double WZMesh::LayerTrackStructure() const
{
    return TrackStructureOf(mLayer);
}

double WZMesh::TrackStructureOf(const WZLayer* layer) const
{
    if (layer == nullptr)
        return 0.0;
    // Rails and ties on the ballast layers in use.
    double depth = 0.0;
    if (mDoc != nullptr) {
        depth += mDoc->TrackDimension(layer, IDocumentModel::kRailHeight) +
                 mDoc->TrackDimension(layer, IDocumentModel::kTieAboveBallast);
    }
    if (layer->mBallast != 0)
        depth += layer->mBallastHeight;
    if (layer->mSecondBallast != 0)
        depth += layer->mLowerBallastHeight;
    return depth;
}

int WZMesh::TriangulatePath()
{
    if (mOutlinePath.size() < 3)
        return kTooFewPathPoints;
    WZPolygon outline(mDoc);
    for (const WZMeshNode* node : mOutlinePath)
        outline.AppendPoint(node->pos, node->colour);
    const WZPolygon* polygons[] = {&outline};
    return BuildFromPolygons(polygons, 1);
}

void WZMesh::ReleaseOutlinePath()
{
    for (WZMeshNode* node : mOutlinePath)
        MeshNodePool::Release(node);
    mOutlinePath.clear();
}

void WZMesh::MarkOutlineFascia()
{
    for (WZMeshNode* node : mSurface.Outline())
        node->Set(qvx::kNodeFascia, true);
}

void WZMesh::SetBaseHeightToMean()
{
    const auto& nodes = mSurface.Vertices();
    double sum = 0.0;
    for (const WZMeshNode* node : nodes)
        sum += node->pos.z;
    mColouring.mBaseHeight = nodes.empty() ? 0.0 : sum / static_cast<double>(nodes.size());
    for (WZMeshNode* node : nodes)
        node->colour = mColouring.ColorForElevation(node->pos.z);
}

void WZMesh::RecolourByHeight()
{
    if (!IsColouredByHeight())
        return;
    ReleaseDrawCaches();
    for (WZMeshNode* node : mSurface.Vertices())
        node->colour = mColouring.ColorForElevation(node->pos.z);
    for (WZMeshNode* node : mSurface.Vertices())
        node->ColourFacesFromCorners();
}

void WZMesh::SetFasciaHeight(double height)
{
    mFasciaHeight = height;
    MarkOutlineFascia();
}
