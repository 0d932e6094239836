// WZPolygon: vertex handles and the edits made through them, notches, offset copies, splitting at
// intersections and the elevations taken from terrain polygons.

#include "track/polygon/WZPolygon.h"

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"
#include "track/TrackDocument.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Edits polygon vertices through handles and builds new geometry from them: notches, offset
// copies, split pieces, squares and heights taken from meshes. While handles exist, mHandles runs
// parallel to mVertices and each handle's value is its vertex index, so insertions and deletions
// must renumber the handles that follow. Handle commands change the vertices first and then
// rebuild the handles. Splitting works recursively, handing finished pieces and crossing points to
// the caller's containers.
constexpr UINT kNeedsOneVertex = 5362;

using qvx::track::PlanAngle;

// The angle is in radians, and z is zero so that adding the result to a point keeps its height.
WZVector3 Polar(double length, double angle)
{
    return WZVector3(length * std::cos(angle), length * std::sin(angle), 0.0);
}

} // namespace

void WZPolygon::CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    PlaceVertexHandles();
}

// Destroys the old handles and makes new ones, so earlier pointers from OwnHandles become invalid
// and any selection held by the old handles is lost.
void WZPolygon::PlaceVertexHandles()
{
    mHandles.clear();
    for (int i = 0; i < GetVertexCount(); ++i) {
        auto handle = std::make_unique<WZHandle>(mDoc);
        handle->mStart = handle->mEnd = mVertices[static_cast<size_t>(i)].pos;
        handle->SetValue(i);
        handle->SetLinkedObject(this);
        mHandles.push_back(std::move(handle));
    }
}

// The pointers are borrowed; mHandles keeps ownership.
std::vector<WZHandle*> WZPolygon::OwnHandles()
{
    std::vector<WZHandle*> handles;
    for (const auto& handle : mHandles)
        handles.push_back(handle.get());
    return handles;
}

void WZPolygon::DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p)
{
    WZHandle* handle = DraggedOwnHandle(tool);
    if (handle == nullptr)
        return;
    // The real vertex follows the cursor during the drag. DragHandle moves the handle without
    // replacing it, so the pointer is still valid for the bounds call below.
    DragHandle(handle->GetValue(), p);
    GetBounds(view);
    handle->GetBounds(view);
}

// An index outside the vertices is ignored. The handle is updated only if one exists, since a
// vertex may be moved while no handles are shown.
void WZPolygon::DragHandle(int index, const WZVector3& p)
{
    if (index < 0 || index >= GetVertexCount())
        return;
    mVertices[static_cast<size_t>(index)].pos = p;
    if (static_cast<size_t>(index) < mHandles.size())
        mHandles[static_cast<size_t>(index)]->mStart = mHandles[static_cast<size_t>(index)]->mEnd = p;
    DropTriangles();
    RefreshPlanBounds();
}

// Returns how many vertices went. The loop advances only when nothing is erased, because an erase
// brings the next handle to the same position. With three vertices all selected, two are removed,
// the last is deselected and the result is 2.
int WZPolygon::DeleteSelectedVertices()
{
    int removed = 0;
    bool told = false;
    for (size_t h = 0; h < mHandles.size();) {
        // A handle tied to another handle (a spline's direction) stands for no vertex of its own.
        if (!mHandles[h]->IsSelected() || mHandles[h]->GetLinkedObject() != this) {
            ++h;
            continue;
        }
        if (GetVertexCount() <= 1) {
            // The flag limits the message to one per call, however many selected handles remain.
            if (!told && mDoc != nullptr)
                mDoc->Services().MessageBox("A polygon needs at least 1 vertex", MB_OK, kNeedsOneVertex);
            told = true;
            mHandles[h]->SetSelected(FALSE);
            ++h;
            continue;
        }
        // The vertex index must be read from the handle before the handle is erased.
        RemoveVertex(mHandles[h]->GetValue());
        mHandles.erase(mHandles.begin() + static_cast<std::ptrdiff_t>(h));
        // Later vertices have moved down by one: removing vertex 1 of four turns handle values 2
        // and 3 into 1 and 2.
        for (size_t k = h; k < mHandles.size(); ++k)
            mHandles[k]->SetValue(mHandles[k]->GetValue() - 1);
        ++removed;
    }
    RefreshPlanBounds();
    return removed;
}

// Returns 0 when the command was carried out, otherwise the code's distance from kDeleteVertices.
// A delete command counts as carried out even if no vertex was removed.
int WZPolygon::HandleCommand(const CDrawContext& view, CDC* dc, int code, const WZVector3& p)
{
    if (code == kAddVertex) {
        if (AddPoint(p, TRUE) < 0)
            return code - kDeleteVertices;
    } else if (code == kDeleteVertices) {
        DeleteSelectedVertices();
    } else {
        return code - kDeleteVertices;
    }
    // In a handle edit every vertex keeps a handle, the new one too.
    if (!mHandles.empty())
        PlaceVertexHandles();
    DropTriangles();
    GetBounds(view);
    return 0;
}

int WZPolygon::InsertVertexWithHandle(const WZVector3& p, int index)
{
    InsertVertex(index, p, GetLineColor());
    RefreshPlanBounds();
    // Clamped after the insertion, so the count includes the new vertex: index 9 on a polygon that
    // had four vertices gives 4.
    const int at = std::clamp(index, 0, GetVertexCount() - 1);
    if (!mHandles.empty()) {
        auto handle = std::make_unique<WZHandle>(mDoc);
        handle->mStart = handle->mEnd = p;
        handle->SetLinkedObject(this);
        mHandles.insert(mHandles.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(mHandles.size())),
                        std::move(handle));
        // All handles are renumbered, as every one after the insertion point now stands for a
        // later vertex.
        for (size_t k = 0; k < mHandles.size(); ++k)
            mHandles[k]->SetValue(static_cast<int>(k));
    }
    return at;
}

// Inserts a step into the segment nearest to p: seven points, or five when offset is zero. The
// step is centred on the foot of p, and its middle part is raised by rise.
void WZPolygon::InsertNotch(const WZVector3& p, double length, double offset, double rise)
{
    if (mVertices.size() < 2)
        return;
    int best = 0;
    double bestDist = 9999999999999.0;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        // A temporary open polygon of two points measures the distance to this segment alone. On a
        // tie the earlier segment wins.
        WZPolygon segment;
        segment.AppendPoint(s);
        segment.AppendPoint(e);
        segment.SetOpen(TRUE);
        const double d = segment.DistanceSquared2D(p, TRUE);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    GetSegment(best, s, e);
    const double dd = WZVector3::PlanDistanceSq(s, e);
    // Projects p onto the segment: from (0,0) to (10,0) with p at (4,3), t is 0.4 and the foot is
    // (4,0). A segment with no plan length uses its start.
    const double t = dd > 0.0 ? ((p.x - s.x) * (e.x - s.x) + (p.y - s.y) * (e.y - s.y)) / dd : 0.0;
    const WZVector3 foot = s + (e - s) * t;
    const double h = foot.z;
    const double a = PlanAngle(s, e);
    // u runs along the segment and n points to its left, so a negative offset puts the notch on
    // the right.
    const WZVector3 u = Polar(1.0, a), n = Polar(1.0, a + qvx::kPi / 2.0);
    const auto at = [](WZVector3 q, double z) {
        q.z = z;
        return q;
    };
    const WZVector3 p0 = at(foot - u * (length / 2.0), h);
    const WZVector3 p1 = at(p0 + n * offset, h);
    // The small shift along u keeps the raised point from sharing its plan position with the one
    // below it. With foot (4,0), length 2 and offset 1, p0 is (3,0), p1 is (3,1) and p2 is
    // (3.001,1).
    const WZVector3 p2 = at((offset != 0.0 ? p1 : p0) + u * 0.001, h + rise);
    const WZVector3 q0 = at(foot + u * (length / 2.0), h);
    const WZVector3 q1 = at(foot + u * (length / 2.0) + n * offset, h);
    const WZVector3 q2 = at(q1 - u * 0.001, h + rise);
    std::vector<WZVector3> points{p0};
    // With no offset p1 would repeat p0, so it is left out; q1 is skipped likewise.
    if (offset != 0.0)
        points.push_back(p1);
    points.push_back(p2);
    points.push_back(at((p2 + q2) * 0.5, h + rise));
    points.push_back(q2);
    if (offset != 0.0)
        points.push_back(q1);
    points.push_back(q0);
    int index = best + 1;
    for (const WZVector3& q : points)
        InsertVertex(index++, q, GetLineColor());
    DropTriangles();
    RefreshPlanBounds();
}

// The returned polygon is the right-hand side, while this polygon itself is moved to the left. The
// caller receives a raw pointer to a new object. With fewer than two vertices the copy comes back
// empty and this polygon stays unchanged.
WZPolygon* WZPolygon::MakeOffsetCopy(double leftOffset, double rightOffset, double leftRise, double rightRise)
{
    const int n = GetVertexCount();
    auto* copy = new WZPolygon(mDoc);
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(copy, FALSE, nullptr);
    copy->mLayer = mLayer;
    copy->SetOpen(IsOpen());
    if (n < 2)
        return copy;
    const bool ring = WZVector3::CoincidePlan(mVertices.back().pos, mVertices.front().pos);
    // The new positions wait here because the direction at each vertex is computed from its
    // neighbours' original positions.
    std::vector<WZVector3> left(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const WZVector3& p = mVertices[static_cast<size_t>(i)].pos;
        // Each vertex uses the direction of its outgoing segment, the last one that of its
        // incoming segment. On a line along +x, a left offset of 2 gives y = 2 and a right offset
        // of 3 gives y = -3.
        const double a = i + 1 < n ? PlanAngle(p, mVertices[static_cast<size_t>(i + 1)].pos)
                                   : PlanAngle(mVertices[static_cast<size_t>(i - 1)].pos, p);
        WZVector3 right = p + Polar(rightOffset, a - qvx::kPi / 2.0);
        right.z = p.z + rightRise;
        copy->AppendPoint(right, mVertices[static_cast<size_t>(i)].colour);
        left[static_cast<size_t>(i)] = p + Polar(leftOffset, a + qvx::kPi / 2.0);
        left[static_cast<size_t>(i)].z = p.z + leftRise;
    }
    for (int i = 0; i < n; ++i)
        mVertices[static_cast<size_t>(i)].pos = left[static_cast<size_t>(i)];
    // First and last vertex were offset along different segments and may have parted, so the ring
    // is joined again on both sides.
    if (ring) {
        copy->mVertices.back().pos = copy->mVertices.front().pos;
        mVertices.back().pos = mVertices.front().pos;
    }
    DropTriangles();
    RefreshPlanBounds();
    copy->RefreshPlanBounds();
    return copy;
}

// Pieces added to the list are released from their smart pointer, so whoever holds the list must
// delete them. The map sorts crossings by their parameter along the other object.
void WZPolygon::SplitAtIntersections(WZObject* other, CObList& pieces, std::map<double, WZVector3>& points,
                                     int depth)
{
    WZVector3 at;
    // Intersect returns 0 for a hit. The depth limit bounds the recursion.
    if (other == nullptr || depth > qvx::kPolyMaxVertices || Intersect(at, other, FALSE) != 0)
        return;
    WZVector3 onOutline;
    NearestPointOnObject(onOutline, at);
    std::unique_ptr<WZObject> piece(SplitAt(onOutline));
    auto* polygon = dynamic_cast<WZPolygon*>(piece.get());
    if (polygon == nullptr)
        return;
    if (mDoc != nullptr) {
        // The number is read before a new one is assigned, so that NoteNewNumber receives both.
        const int split = polygon->GetNumber();
        mDoc->AssignObjectNumber(polygon, FALSE, nullptr);
        mDoc->NoteNewNumber(split, polygon->GetNumber(), false);
    }
    RefreshPlanBounds();
    polygon->RefreshPlanBounds();
    if (Length3D() <= 0.0 || polygon->Length3D() <= 0.0)
        return;
    points[other->ParameterOfPoint(at)] = at;
    pieces.AddTail(piece.release());
    // A part is searched again only if it has no vertex at the crossing just found.
    if (!WZVector3::CoincidePlan(NearestVertex(at), at))
        SplitAtIntersections(other, pieces, points, depth + 1);
    if (!WZVector3::CoincidePlan(polygon->NearestVertex(at), at))
        polygon->SplitAtIntersections(other, pieces, points, depth + 1);
}

int WZPolygon::MakeSquareAbout(const WZVector3& direction, const WZVector3& centre, double size)
{
    const double length = std::sqrt(direction.PlanLengthSq());
    // Written as a negation so that a NaN size is refused too.
    if (!(size > 0.0) || length < 1e-12)
        return qvx::kErrInvalidArgument;
    // u is half a side along the direction and v is u turned left, giving counter-clockwise
    // corners. Centre (10,10), direction +x and size 4 give (8,8), (12,8), (12,12) and (8,12).
    // They are appended after any existing vertices.
    const WZVector3 u = WZVector3(direction.x / length, direction.y / length, 0.0) * (size / 2.0);
    const WZVector3 v(-u.y, u.x, 0.0);
    for (const WZVector3& corner : {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
        AppendPoint(corner, mColor);
    return 0;
}

void WZPolygon::ConformToMeshes(qvx::IProgress* progress)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc == nullptr || doc->mCurrentList == nullptr)
        return;
    if (progress != nullptr) {
        progress->SetMessage("Conforming Contour Line to Meshes...");
        progress->SetTotal(GetVertexCount());
    }
    std::vector<WZPolygon*> planes;
    for (POSITION pos = doc->mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* group = dynamic_cast<WZGroup*>(static_cast<WZObject*>(doc->mCurrentList->GetNext(pos)));
        if (group == nullptr || !group->FollowsLinkedGroup() ||
            (group->GetLayer() != nullptr && !group->GetLayer()->mVisible))
            continue;
        CObList members;
        group->CollectPolygons(members, TRUE);
        for (POSITION m = members.GetHeadPosition(); m != nullptr;) {
            auto* p = dynamic_cast<WZPolygon*>(members.GetNext(m));
            // Only three-cornered polygons are kept, since three points fix the plane used for the
            // height.
            if (p != nullptr && p->GetVertexCount() == 3)
                planes.push_back(p);
        }
    }
    for (int i = 0; i < GetVertexCount(); ++i) {
        if (progress != nullptr) {
            // Cancelling keeps the heights already set, and the bounds are still refreshed below.
            if (progress->IsCancelled())
                break;
            progress->Update(i);
        }
        WZColorVertex& v = mVertices[static_cast<size_t>(i)];
        bool found = false;
        double highest = 0.0;
        for (WZPolygon* plane : planes) {
            if (!plane->ContainsPointPlan(v.pos))
                continue;
            const double h = plane->PlaneHeightAt(v.pos);
            // The first hit replaces the starting zero, so terrain below zero works: heights -8
            // and -5 give -5.
            highest = found ? std::max(highest, h) : h;
            found = true;
        }
        // A vertex over no triangle keeps its height.
        if (found)
            v.pos.z = highest;
    }
    RefreshPlanBounds();
}
