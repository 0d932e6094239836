// Group geometric queries that find the right member and ask it: surfaces, depths, welding of polygon
// vertices, searches over the members, and the pixel forms of the point queries.

#include "foundation/RandomMT.h"
#include "objects/FaceInterfaces.h"
#include "objects/MeshInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupOps.h"
#include "objects/WZGroupWalk.h"

#include <cmath>

namespace {

constexpr double kWeldDistance = 1e-9;

// polygon and face must be two views of the same object: the vertex count comes from one, the
// writable vertices from the other. Null slots are skipped.
void WeldOntoPoint(WZObject& polygon, qvx::IPolygonFace& face, const WZVector3& point)
{
    for (int i = 0; i < polygon.GetVertexCount(); ++i) {
        WZVector3* vertex = face.GetVertexAt(i);
        if (vertex != nullptr && WZVector3::Distance(*vertex, point) < kWeldDistance)
            *vertex = point;
    }
}

// A fresh random number from 0 to 1.
double RandomUnitDraw()
{
    // The divisor is 2^32 - 1, so the largest 32-bit value maps to exactly 1.
    return static_cast<double>(CRandomMT::Next()) / 4294967295.0;
}

// One random turn of r * 0.8 + 0.05 radians.
double RandomTurn()
{
    return RandomUnitDraw() * 0.8 + 0.05;
}

} // namespace

void WZGroup::SetAnchored(int on)
{
    qvx::SetAnchored(*this, on);
}

void WZGroup::NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    NearestPointOnObject(out, view.DeviceToWorld(device));
}

void WZGroup::FarthestPointPixels(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    FarthestPoint(out, view.DeviceToWorld(device));
}

double WZGroup::NearestEndAngle(const WZVector3& p, WZVector3& end) const
{
    return qvx::GroupNearestVertexAndAngle(*this, p, end);
}

double WZGroup::DepthBelowLevel(const WZVector3& p, double level) const
{
    // Members answer from the level already, so their answers are taken as they are.
    double depth = 0.0;
    // Starting at 0 and keeping the smaller value means the result is never positive: answers of
    // -2 and -5 give -5, and with no answers it stays 0.
    qvx::ForEachMemberThenAttached(*this, [&](WZObject& child) {
        // A child wholly above the level is skipped; one whose lowest point is exactly at the
        // level is still asked.
        if (child.LowestElevation() > level)
            return;
        if (const auto* mesh = dynamic_cast<const qvx::IMeshContents*>(&child))
            depth = std::min(depth, mesh->DepthBelowLevel(p, level));
    });
    return depth;
}

double WZGroup::SurfaceHeightAt(const WZVector3& p) const
{
    // The first covering group or polygon in list order decides, even if a later member lies
    // higher. A covering nested group ends the search with its own answer, including the 0.0 it
    // gives for finding nothing. Covering members of other kinds are passed over.
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        const auto* member = static_cast<const WZObject*>(mMembers.GetNext(pos));
        if (!member->CoversPoint(p))
            continue;
        if (member->GetKind() == qvx::kKindGroup)
            return static_cast<const WZGroup*>(member)->SurfaceHeightAt(p);
        if (member->GetKind() == qvx::kKindPolygon) {
            const auto* face = dynamic_cast<const qvx::IPolygonFace*>(member);
            return face != nullptr ? face->GetPlaneHeightAt(p) : 0.0;
        }
    }
    return 0.0;
}

void WZGroup::SetOnSurface(WZObject* object) const
{
    if (object == nullptr)
        return;
    WZVector3 middle;
    object->GetMidPoint(middle);
    // With a surface at 2.0 and a lowest point at 0.5, the object is raised by 1.5. Where no
    // member covers the midpoint, the surface height counts as 0.0.
    object->Raise(SurfaceHeightAt(middle) - object->LowestElevation());
    object->RefreshPlanBounds();
}

void WZGroup::WeldPolygonVertices(WZGroup* top, const WZVector3* point)
{
    // Without a point, each vertex in turn becomes the target of a full pass over whole. Nested
    // calls hand the outermost group down, so polygons in different nested groups are welded to
    // each other too.
    WZGroup* whole = top != nullptr ? top : this;
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
        if (member->GetKind() == qvx::kKindGroup) {
            static_cast<WZGroup*>(member)->WeldPolygonVertices(whole, point);
            continue;
        }
        auto* face = dynamic_cast<qvx::IPolygonFace*>(member);
        if (member->GetKind() != qvx::kKindPolygon || face == nullptr)
            continue;
        if (point != nullptr) {
            WeldOntoPoint(*member, *face, *point);
            continue;
        }
        for (int i = 0; i < member->GetVertexCount(); ++i) {
            const WZVector3* vertex = face->GetVertexAt(i);
            if (vertex == nullptr)
                continue;
            // The pass comes back to this polygon and may write its vertices, so the target is a
            // copy and not a pointer into the polygon.
            const WZVector3 target = *vertex;
            whole->WeldPolygonVertices(whole, &target);
        }
    }
}

void WZGroup::RandomDirection(const WZObject& polygon, WZVector3& direction, double& factor)
{
    float normal[3];
    qvx::FacingNormalOf(polygon, normal);
    // A normal facing away from the direction (or a zero one) can never be turned far enough by
    // turns of at most 0.85 radians: give up after a bounded number of draws and keep the direction.
    constexpr int kMaxDraws = 10000;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        // Each draw starts again from the polygon's normal, so turns do not add up over rejected
        // draws. The turns go about z, then x, then y.
        WZVector3 d(normal[0], normal[1], normal[2]);
        const double a = RandomTurn(), b = RandomTurn(), c = RandomTurn();
        d = WZVector3(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a), d.z);
        d = WZVector3(d.x, d.y * std::cos(b) + d.z * std::sin(b), d.z * std::cos(b) - d.y * std::sin(b));
        d = WZVector3(d.x * std::cos(c) - d.z * std::sin(c), d.y, d.z * std::cos(c) + d.x * std::sin(c));
        // The incoming direction is the yardstick here: only a result on its side is accepted and
        // then replaces it.
        if (d.x * direction.x + d.y * direction.y + d.z * direction.z > 0.01) {
            direction = d;
            break;
        }
    }
    // Drawn whether or not a new direction was found; the range is 0.1 to 0.9.
    factor = RandomUnitDraw() * 0.8 + 0.1;
}

WZObject* WZGroup::FindNearestMemberOfType(int kind, const WZVector3& p, BOOL recursive) const
{
    return qvx::FindNearestMemberOfType(*this, kind, p, recursive != FALSE);
}

BOOL WZGroup::EndsTouchAt(const WZObject* excluded, const WZVector3& p) const
{
    return qvx::EndsTouchAt(*this, excluded, p) ? TRUE : FALSE;
}
