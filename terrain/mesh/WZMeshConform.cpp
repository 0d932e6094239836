// WZMesh: conforming the terrain to surveyed points, contour lines and track. Only vertex elevations
// and colours change; plan positions and faces stay.

#include "terrain/mesh/WZMesh.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "terrain/mesh/MeshProgress.h"
#include "terrain/mesh/SurveyPoints.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Sets vertex elevations and colours from outside data. Each of the three ConformTo methods passes
// a rule for a single vertex to ConformNodes, which saves the original mesh, runs the rule on the
// vertices it may move, smooths if the mesh asks for it and refreshes what depends on the heights.
// Survey points give a mean of triangle planes, while contours and objects go through
// ApplySection, each change starting from the height the previous one left, so the order of the
// input matters. DocumentContours and DocumentConformTargets collect such input from the
// document's objects, filtered by layer and by cut and fill record.
constexpr int kEnoughTriangles = 5;

// The elevation at p's plan position of the plane through a, b and d when p lies strictly inside
// the triangle in plan; false for collinear corners or a point outside.
bool PlaneElevationInside(const WZVector3& a, const WZVector3& b, const WZVector3& d, const WZVector3& p, double& z)
{
    const double abx = b.x - a.x;
    const double aby = b.y - a.y;
    const double abSq = abx * abx + aby * aby;
    // The distance of d from the line a-b in plan. When a and b practically coincide there is no
    // line to measure from, so the distance from a to d stands in and the division by zero is
    // avoided.
    const double offLine = abSq <= 1e-32 ? std::sqrt(WZVector3::PlanDistanceSq(d, a))
                                         : std::fabs(abx * (d.y - a.y) - aby * (d.x - a.x)) / std::sqrt(abSq);
    if (offLine < 1e-11)
        return false;
    const double adx = d.x - a.x;
    const double ady = d.y - a.y;
    const double det = abx * ady - aby * adx;
    // Solves p - a = u(b - a) + v(d - a) in plan. With a (0,0), b (4,0), d (0,4) and p (1,1), det
    // is 16 and u and v are both 4/16 = 0.25, which is inside.
    const double u = ((p.x - a.x) * ady - (p.y - a.y) * adx) / det;
    const double v = (abx * (p.y - a.y) - aby * (p.x - a.x)) / det;
    // Written as a negated condition so that NaN fails it too: if a equals b, det is 0 and v
    // becomes 0/0. Points on an edge or corner are turned away as well.
    if (!(u > 1e-20 && v > 1e-20 && u + v < 1.0))
        return false;
    const WZVector3 n = WZVector3::Cross(b - a, d - a);
    // The plane through a with normal n, solved for z; n.z equals det. If a, b and d above have
    // elevations 10, 14 and 10, n is (-16, 0, 16) and z is 10 + 16/16 = 11.
    z = a.z - (n.x * (p.x - a.x) + n.y * (p.y - a.y)) / n.z;
    return std::isfinite(z);
}

// The mean of the planes of the first triangles of candidates around p, widening the candidates
// until five are found; false when none holds p.
bool SurveyElevation(const WZVector3& p, const std::vector<WZVector3>& c, double& z)
{
    const std::size_t j = c.size();
    // With fewer than four candidates n starts at 3 and the loop below never runs, so the result
    // is false. From five candidates on it starts with four points, which make at most four
    // triangles.
    std::size_t n = j < 4 ? 3 : std::min<std::size_t>(j - 1, 4);
    double sum = 0.0;
    int found = 0;
    while (n < j) {
        // Each wider round begins again with the first candidates, so the totals are cleared;
        // otherwise triangles of the previous round would count twice.
        sum = 0.0;
        found = 0;
        for (std::size_t a = 0; a < n && found < kEnoughTriangles; ++a) {
            for (std::size_t b = a + 1; b < n && found < kEnoughTriangles; ++b) {
                for (std::size_t d = b + 1; d < n && found < kEnoughTriangles; ++d) {
                    double plane = 0.0;
                    if (PlaneElevationInside(c[a], c[b], c[d], p, plane)) {
                        sum += plane;
                        ++found;
                    }
                }
            }
        }
        if (found >= kEnoughTriangles)
            break;
        ++n;
    }
    if (found == 0)
        return false;
    // The loop may also run out of candidates before the limit is met; the mean is then taken over
    // what its last round found.
    z = sum / found;
    return true;
}

// An object without a layer takes part; one on a hidden or edit-locked layer does not.
bool LayerTakesPart(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer == nullptr || (layer->mVisible != 0 && !layer->IsEditLocked());
}

// Track only: a room's walls drawn as plain lines, an outline or a contour line are not ground the
// terrain follows. A polygon counts as a closed, plain area carrying track.
bool IsGroundToFollow(const WZObject& object)
{
    if (!object.IsTrack())
        return false;
    if (object.GetKind() != qvx::kKindPolygon)
        return true;
    // The cast relies on the kind test above; other kinds of track have already been accepted.
    const auto& polygon = static_cast<const WZPolygon&>(object);
    return !polygon.IsOpen() && polygon.IsPlain();
}

// A mesh that others conform to, or a group that asks for it: whatever lies under it in plan is on it.
bool IsConformArea(const WZObject& object)
{
    if (const auto* mesh = dynamic_cast<const WZMesh*>(&object))
        return mesh->IsConformSource() != FALSE;
    if (const auto* group = dynamic_cast<const WZGroup*>(&object))
        return group->IsConformTarget() != FALSE;
    return false;
}

// Nested groups are searched recursively and the first member holding p settles it. A group
// without members covers nothing.
bool GroupCovers(const WZGroup& group, const WZVector3& p)
{
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        const auto* member = static_cast<const WZObject*>(group.Members().GetNext(pos));
        const auto* inner = dynamic_cast<const WZGroup*>(member);
        if (inner != nullptr ? GroupCovers(*inner, p) : member->ContainsPlanPoint(p) != FALSE)
            return true;
    }
    return false;
}

// Whether p lies inside the object's plan area; a mesh also gives its surface elevation there.
bool InsideArea(const WZObject& object, const WZVector3& p, double& surface)
{
    if (const auto* mesh = dynamic_cast<const WZMesh*>(&object)) {
        // Minus infinity marks a miss, because zero and negative values are ordinary elevations.
        // For groups and other objects surface is left as the caller set it.
        const double outside = -std::numeric_limits<double>::infinity();
        surface = mesh->mSurface.ElevationAtPoint(p, nullptr, outside);
        return surface != outside;
    }
    if (const auto* group = dynamic_cast<const WZGroup*>(&object))
        return GroupCovers(*group, p);
    return object.ContainsPlanPoint(p) != FALSE;
}

// The object's point nearest p in plan, kept on the object: a projection beyond its ends gives way to
// the nearer end.
WZVector3 NearestOnObject(const WZObject& object, const WZVector3& p, double distance)
{
    WZVector3 q;
    object.NearestPointOnObject(q, p);
    // A projection nearer than the object itself must lie on the extension of its line. For a
    // track from (0,0) to (10,0) and p (13,4), distance is 5 but the projection (13,0) is only 4
    // away, so the end (10,0) is returned. The 1e-9 absorbs rounding, and a distance of 0 keeps
    // the projection.
    if (std::sqrt(WZVector3::PlanDistanceSq(p, q)) >= distance - 1e-9)
        return q;
    const WZVector3& s = object.GetStartPoint();
    const WZVector3& e = object.GetEndPoint();
    return WZVector3::PlanDistanceSq(p, s) <= WZVector3::PlanDistanceSq(p, e) ? s : e;
}

// The contour segments by cell of a grid over the mesh's plan extent, each cell listing the segments
// within reach of it in contour order: a vertex looks only at those, and still in order.
class SegmentGrid {
public:
    using Entry = std::pair<std::uint32_t, std::uint32_t>;  // path, segment end

    SegmentGrid(const std::vector<qvx::ConformPath>& paths, const WZVector3& low, const WZVector3& high)
        : mX0(low.x), mY0(low.y)
    {
        const double span = std::max(high.x - low.x, high.y - low.y);
        // Cells are square, 1/256 of the longer side, and the lower limit keeps a mesh without
        // extent from dividing by zero. An extent of 512 by 100 gives cells of 2, 256 columns and
        // 51 rows. Index already uses mCell, so it is set before the counts.
        mCell = std::max(span / kCellsAcross, 1e-6);
        mColumns = Index((high.x - low.x) / mCell, static_cast<int>(kCellsAcross)) + 1;
        mRows = Index((high.y - low.y) / mCell, static_cast<int>(kCellsAcross)) + 1;
        mCells.resize(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows));
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const double reach = paths[i].section.Reach();
            const auto& points = paths[i].points;
            // A segment is named by its end point, so j starts at 1 and a path with a single point
            // adds nothing. Inserting path by path keeps every cell's list in contour order.
            for (std::size_t j = 1; j < points.size(); ++j)
                Insert({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)}, points[j - 1], points[j], reach);
        }
    }
    // A point outside the extent is served by the nearest border cell, because Row and Column
    // clamp.
    const std::vector<Entry>& At(const WZVector3& p) const
    {
        return mCells[static_cast<std::size_t>(Row(p.y)) * mColumns + Column(p.x)];
    }

private:
    static constexpr double kCellsAcross = 256.0;

    int Column(double x) const { return Index((x - mX0) / mCell, mColumns); }
    int Row(double y) const { return Index((y - mY0) / mCell, mRows); }
    static int Index(double cell, int count)
    {
        // Catches NaN as well as zero and negative values.
        if (!(cell > 0.0))
            return 0;
        // Compared as double before the cast, since converting a value too large for int is
        // undefined.
        return cell >= count - 1 ? count - 1 : static_cast<int>(cell);
    }
    // Enters the segment in each cell touched by its bounding box grown by reach. With cells of 2
    // from origin 0, a segment from x 3 to 7 with reach 1 spans 2 to 8 and lands in columns 1 to
    // 4.
    void Insert(Entry entry, const WZVector3& a, const WZVector3& b, double reach)
    {
        const double x0 = std::min(a.x, b.x) - reach, x1 = std::max(a.x, b.x) + reach;
        const double y0 = std::min(a.y, b.y) - reach, y1 = std::max(a.y, b.y) + reach;
        if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
            return;
        // Without this test, clamping would pile segments that miss the grid into its border
        // cells.
        if (x1 < mX0 || y1 < mY0 || x0 > mX0 + mCell * mColumns || y0 > mY0 + mCell * mRows)
            return;
        for (int r = Row(y0); r <= Row(y1); ++r) {
            for (int c = Column(x0); c <= Column(x1); ++c)
                mCells[static_cast<std::size_t>(r) * mColumns + c].push_back(entry);
        }
    }

    double mX0;
    double mY0;
    double mCell = 1.0;
    int mColumns = 1;
    int mRows = 1;
    std::vector<std::vector<Entry>> mCells;
};

// A target within reach of the vertex in hand: its plan distance and the elevation it asks for.
// target_ points into the caller's vector, so a hit must not outlive that call.
struct ObjectHit {
    double distance;
    double target;
    const qvx::ConformTarget* target_;
};

}  // namespace

// The section's level colour wins on the roadbed, then colouring by height; if neither applies the
// vertex keeps its colour. The height must be set before the call, because the colour is looked up
// from it.
void WZMesh::ColourConformed(WZMeshNode& node, bool roadbed, const qvx::ConformSection& section) const
{
    if (roadbed && section.useLevelColour) {
        node.colour = section.levelColour;
        return;
    }
    if (IsColouredByHeight())
        node.colour = mColouring.ColorForElevation(node.pos.z);
}

// Returns false if the user cancels, either here or while smoothing. Nothing is rolled back:
// vertices already moved keep their new heights.
template <typename Rule>
bool WZMesh::ConformNodes(const char* title, Rule&& rule)
{
    // Has to come before the first rule runs, or the saved copy would hold heights that are
    // already changed.
    SaveOriginal();
    const auto progress = qvx::MeshProgressFor(mDoc, title);
    const std::vector<WZMeshNode*> nodes = mSurface.Vertices();
    progress->SetTotal(static_cast<int>(nodes.size()));
    const bool lockPerimeter = Has(mFlagsB, kLockPerimeter);
    bool finished = true;
    int done = 0;
    for (WZMeshNode* node : nodes) {
        const bool locked = lockPerimeter && node->Has(qvx::kNodePerimeter);
        // Vertices flagged kNodeObject are never moved, and those on the perimeter only while it
        // is not locked. Skipped vertices still count as progress, so the total is reached.
        if (!locked && !node->Has(qvx::kNodeObject))
            rule(*node);
        if (progress->IsCancelled()) {
            finished = false;
            break;
        }
        progress->Update(++done);
    }
    if (finished && Has(mFlagsA, kSmoothAfterConform))
        finished = SmoothTerrain(*progress);
    // Runs after a cancel too, since some vertices may have moved and the face colours, normals
    // and extent must match them.
    FinishElevationChange();
    return finished;
}

void WZMesh::FinishElevationChange()
{
    for (WZMeshNode* node : mSurface.Vertices())
        node->ColourFacesFromCorners();
    // Marks the stored normals as out of date, because they were worked out for the old heights.
    mNormalsReady = false;
    MarkGeometryChanged();
    RefreshExtent();
}

bool WZMesh::ConformToTopography(const std::vector<WZVector3>& points)
{
    const qvx::terrain::SurveyPointGrid grid(points);
    return ConformNodes("Conforming terrain to topography...", [&](WZMeshNode& node) {
        double z = 0.0;
        // A vertex that no triangle of survey points encloses goes to the base height.
        if (!SurveyElevation(node.pos, grid.Nearest(node.pos), z)) {
            node.pos.z = mColouring.mBaseHeight;
            return;
        }
        node.pos.z = z;
        if (IsColouredByHeight())
            node.colour = mColouring.ColorForElevation(z);
    });
}

bool WZMesh::ConformToContours(const std::vector<qvx::ConformPath>& contours)
{
    // The grid takes its origin and size from mStart and mEnd, so they must match the present
    // vertices first.
    RefreshExtent();
    const SegmentGrid grid(contours, mStart, mEnd);
    return ConformNodes("Conforming terrain to contours...", [&](WZMeshNode& node) {
        // Each segment in reach works on the height left by the one before, so where contours
        // overlap the later one has the last word.
        for (const auto& [p, i] : grid.At(node.pos)) {
            const qvx::ConformPath& path = contours[p];
            double distance = 0.0;
            double target = 0.0;
            if (!qvx::SegmentTarget(node.pos, path.points[i - 1], path.points[i], path.section.Reach(), distance, target))
                continue;
            const qvx::SectionChange change = qvx::ApplySection(path.section, distance, target, node.pos.z);
            if (change != qvx::SectionChange::None)
                ColourConformed(node, change == qvx::SectionChange::Roadbed, path.section);
        }
    });
}

bool WZMesh::ConformToObjects(const std::vector<qvx::ConformTarget>& targets)
{
    // Kept outside the rule and only cleared for each vertex, so its memory is reused.
    std::vector<ObjectHit> hits;
    return ConformNodes("Conforming terrain to track and objects...", [&](WZMeshNode& node) {
        hits.clear();
        for (const qvx::ConformTarget& t : targets) {
            // Keeps the mesh from conforming to itself, also through another object carrying its
            // number; 0 means no number and matches nothing.
            if (t.object == this || (mNumber != 0 && t.object->GetNumber() == mNumber))
                continue;
            double surface = 0.0;
            const bool inside = t.areaCounts && InsideArea(*t.object, node.pos, surface);
            // Inside an area the distance is 0, so the vertex gets the section's treatment for the
            // centre rather than for a slope.
            const double distance = inside ? 0.0 : t.object->Distance2D(node.pos, TRUE);
            if (!std::isfinite(distance) || distance > t.Reach())
                continue;
            const bool onMesh = inside && t.object->GetKind() == qvx::kKindMesh;
            const double z = onMesh ? surface : NearestOnObject(*t.object, node.pos, distance).z;
            // The terrain belongs under the track structure: an object at 10.0 with a structure of
            // 0.5 asks for 9.5.
            hits.push_back({distance, z - t.structure, &t});
        }
        // The nearest decides last.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const ObjectHit& a, const ObjectHit& b) { return a.distance > b.distance; });
        // Hits at distances 0, 7 and 3 are applied as 7, 3, 0; equal distances stay in target
        // order because the sort is stable.
        for (const ObjectHit& hit : hits) {
            const qvx::ConformSection& section = hit.target_->section;
            const qvx::SectionChange change = qvx::ApplySection(section, hit.distance, hit.target, node.pos.z);
            if (change != qvx::SectionChange::None)
                ColourConformed(node, change == qvx::SectionChange::Roadbed, section);
            // Ends the run for this vertex, so the hits still waiting, which are no farther away,
            // are not applied.
            if (qvx::EndsCandidates(section, hit.distance))
                break;
        }
    });
}

double WZMesh::MinimizeArea()
{
    const auto progress = qvx::MeshProgressFor(mDoc, "Minimizing area...");
    const double area = mSurface.MinimizeArea(mColouring.mColorRange, IsColouredByHeight(), progress.get());
    FinishElevationChange();
    return area;
}

std::vector<qvx::ConformPath> WZMesh::DocumentContours() const
{
    std::vector<qvx::ConformPath> paths;
    if (mDoc == nullptr)
        return paths;
    for (POSITION pos = mDoc->mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* polygon = dynamic_cast<const WZPolygon*>(mDoc->mObjects.GetNext(pos));
        // Two vertices are the least that make a segment; the sort below also reads the first and
        // last point.
        if (polygon == nullptr || !polygon->IsOpen() || polygon->GetVertexCount() < 2 || !LayerTakesPart(*polygon))
            continue;
        // A contour's own record comes first, then the document's current one. Without either
        // there is no section to apply and the contour is left out.
        const WZCutAndFill* record = polygon->GetCutAndFill();
        if (record == nullptr)
            record = mDoc->CurrentCutAndFill();
        if (record == nullptr)
            continue;
        qvx::ConformPath path;
        path.section = qvx::ConformSection::FromRecord(*record);
        for (const WZColorVertex& v : polygon->GetVertices())
            path.points.push_back(v.pos);
        paths.push_back(std::move(path));
    }
    // Only the two end points count. Contours run from low to high, so one with ends at 10 and 14
    // (mean 12) is applied before one at 11 and 15 (mean 13); equal means keep document order.
    const auto mean = [](const qvx::ConformPath& p) { return (p.points.front().z + p.points.back().z) / 2.0; };
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const qvx::ConformPath& a, const qvx::ConformPath& b) { return mean(a) < mean(b); });
    return paths;
}

// The targets hold plain pointers to the document's objects, so the list is good only while those
// objects exist.
std::vector<qvx::ConformTarget> WZMesh::DocumentConformTargets() const
{
    std::vector<qvx::ConformTarget> targets;
    if (mDoc == nullptr)
        return targets;
    for (POSITION pos = mDoc->mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(mDoc->mObjects.GetNext(pos));
        if (object == this || object->IsNoConform() || !LayerTakesPart(*object))
            continue;
        const bool area = IsConformArea(*object);
        if (!area && !IsGroundToFollow(*object))
            continue;
        const bool polygon = object->GetKind() == qvx::kKindPolygon;
        // Falls back on the document's first record, where DocumentContours takes the current one.
        const WZCutAndFill* record = object->GetCutAndFill();
        if (record == nullptr)
            record = mDoc->FirstCutAndFill();
        if (record == nullptr)
            continue;
        qvx::ConformTarget target;
        target.object = object;
        target.section = qvx::ConformSection::FromRecord(*record);
        target.section.tunnel = object->IsTunnel() != 0;
        target.structure = TrackStructureOf(object->GetLayer());
        // Conform areas always count as areas; a polygon needs at least three vertices to enclose
        // anything.
        target.areaCounts = area || (polygon && object->GetVertexCount() > 2);
        targets.push_back(target);
    }
    return targets;
}
