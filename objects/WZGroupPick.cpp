// Group bounds, picking for snapping (the member that carries trains under the point answers), the matrix
// composition through enclosing groups, and the searches by name and the tree listing.

#include "objects/PlanRect.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupOps.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZGroupWalk.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

// Computes a group's box, screen rectangles, sphere and matrix from its members and attached
// objects, and answers point queries by handing them to one chosen child. GroupGetBounds has the
// children refresh their bounds before it gathers them; track picking tests those stored screen
// rectangles before it measures a distance, so they must be current when a query comes. Matrices
// start from ResetGroupMatrix, take in the enclosing matrices and are then passed down to the
// children, whose spheres are merged back up. A squared radius below zero marks an empty sphere
// throughout.
constexpr double kNoNearest = 999999999.9;

// The object of the list with the smallest squared plan distance (the later among equals), passing
// over unpickable texts and, when screen is given, objects whose screen rectangle misses it.
void NearestInList(const CObList& list, const WZVector3& p, bool textsPickable, const POINT* screen,
                   WZObject*& best, double& bestDistance)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        if (qvx::IsUnpickableText(*object, textsPickable))
            continue;
        if (screen != nullptr && !qvx::ScreenRectHolds(object->GetScreenRect(), screen->x, screen->y))
            continue;
        const double distance = object->DistanceSquared2D(p, TRUE);
        // best and bestDistance carry over between calls, so an object in a list searched later
        // also wins a tie against one from an earlier list.
        if (distance <= bestDistance) {
            best = object;
            bestDistance = distance;
        }
    }
}

// The casts drop the fraction toward zero: at zoom 2 the point (12.7, -3.2) becomes pixel (25,
// -6).
POINT ScreenPoint(const CDrawContext& plan, const WZVector3& p)
{
    const double zoom = plan.mZoom;
    return POINT{static_cast<LONG>(p.x * zoom), static_cast<LONG>(p.y * zoom)};
}

// The member the snapping queries ask: the picked track member, else the leaf under the point.
WZObject* SnapMember(const WZGroup& group, const WZVector3& p)
{
    // Track takes precedence even when another object lies nearer to the point; the hit test runs
    // only when no track member is within tolerance. Its result may be null too, so callers need a
    // fallback of their own.
    if (WZObject* member = group.FindMemberAt(p))
        return member;
    return qvx::GroupHitTest(group, p, nullptr, FALSE);
}

// The sphere from the members given the group's composed matrix; with the "include subgroups only"
// switch, other members take the matrix but stay out of the sphere.
void MergeTransformedMembers(WZGroup& group)
{
    WZSphere sphere;
    sphere.center = group.mGroupCenter;
    sphere.radius = 0.0;
    // Negative means empty, so the first sphere merged replaces this one instead of being united
    // with the group centre. If nothing is merged, the value reaches the group and an enclosing
    // group's merge passes over it.
    sphere.radiusSq = -1e-7;
    const bool groupsOnly = (group.mGroupFlags3 & 0x0004) != 0;
    qvx::ForEachMemberThenAttached(group, [&](WZObject& child) {
        // Must precede the reads of the child's sphere below, and the switch test as well, so that
        // children kept out of the sphere still move with the group.
        child.UpdateTransform(group.mMatrix);
        if (groupsOnly && child.GetKind() != qvx::kKindGroup)
            return;
        WZSphere own;
        own.center = child.mCenter;
        own.radius = child.mRadius;
        own.radiusSq = child.mRadiusSq;
        qvx::MergeSphere(sphere, own);
    });
    group.mCenter = sphere.center;
    group.mRadius = sphere.radius;
    group.mRadiusSq = sphere.radiusSq;
}

// One tree item for the object: its display name, the state image 2 when marked (else 1), itself as
// data and its tree image.
ObjectTreeItem InsertObjectItem(IObjectTree& tree, ObjectTreeItem parent, WZObject& object)
{
    CString name;
    object.GetDisplayName(name);
    // The image index sits in bits 12 to 15, the ones the mask 0xF000 selects: a marked object
    // gives 0x2000, an unmarked one 0x1000.
    const UINT state = static_cast<UINT>(object.IsSelected() ? 2 : 1) << 12;
    return tree.InsertLast(parent, name, state, 0xF000, &object, object.GetTreeImage());
}

// A rectangle without width or height counts as empty, as does one with its sides swapped.
bool IsEmptyRect(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

void UniteRect(RECT& into, const RECT& other)
{
    const RECT o = Normalised(other);
    if (IsEmptyRect(o))
        return;
    // A rectangle still at {0,0,0,0} is replaced rather than united; otherwise the result would
    // stretch to the screen origin. Uniting it with {10,10,20,20} gives {10,10,20,20}.
    if (IsEmptyRect(into)) {
        into = o;
        return;
    }
    into = RECT{std::min(into.left, o.left), std::min(into.top, o.top), std::max(into.right, o.right),
                std::max(into.bottom, o.bottom)};
}

// Works from an inverted start box (lo far positive, hi far negative), where the first box added
// sets both corners.
void GrowBox(WZVector3& lo, WZVector3& hi, const WZVector3& otherLo, const WZVector3& otherHi)
{
    lo = WZVector3(std::min(lo.x, otherLo.x), std::min(lo.y, otherLo.y), std::min(lo.z, otherLo.z));
    hi = WZVector3(std::max(hi.x, otherHi.x), std::max(hi.y, otherHi.y), std::max(hi.z, otherHi.z));
}

// The plan sphere of the screen rectangle, placed in the plane of the view direction.
void SphereFromScreenRect(const CDrawContext& view, WZGroup& group, const RECT& r)
{
    // A zoom of 0 is replaced by 1 to keep the divisions below finite.
    const double zoom = view.mZoom != 0.0 ? view.mZoom : 1.0;
    const int direction = view.mViewDirection;
    const double h = (r.left + r.right) * 0.5 / zoom;
    const double v = (r.top + r.bottom) * 0.5 / zoom;
    // The rectangle's two directions stand for y and z in views 0 and 3, x and y in views 2 and 5,
    // and x and z otherwise. The coordinate along the view is unknown from a rectangle and set to
    // 0.
    if (direction == 0 || direction == 3)
        group.mCenter = WZVector3(0.0, h, v);
    else if (direction == 2 || direction == 5)
        group.mCenter = WZVector3(h, v, 0.0);
    else
        group.mCenter = WZVector3(h, 0.0, v);
    const double width = (r.right - r.left) / zoom;
    const double height = (r.bottom - r.top) / zoom;
    // Half the diagonal, squared: a width of 6 and a height of 8 give 100 / 4 = 25, hence radius
    // 5.
    group.mRadiusSq = (width * width + height * height) / 4.0;
    group.mRadius = std::sqrt(group.mRadiusSq);
}

} // namespace

namespace qvx {

namespace {

constexpr double kNothingPicked = 99999999999.9;

WZObject* FindMemberAtScreen(const WZGroup& group, const WZVector3& point, long x, long y, double tolerance)
{
    WZObject* best = nullptr;
    double bestDistance = 9999999999999.9;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* candidate = static_cast<WZObject*>(group.Members().GetNext(pos));
        // A member group whose rectangle misses the pixel is skipped with everything inside it, so
        // a stale group rectangle hides its members from picking.
        if (!ScreenRectHolds(candidate->GetScreenRect(), x, y))
            continue;
        // The group is replaced by the track object found inside it, or by null. That object then
        // competes here on its own distance, and the group itself is not returned.
        if (candidate->GetRuntimeClass() == RUNTIME_CLASS(WZGroup))
            candidate = FindMemberAtScreen(static_cast<const WZGroup&>(*candidate), point, x, y, tolerance);
        if (candidate == nullptr)
            continue;
        const double distance = candidate->Distance2D(point, FALSE);
        // Tolerance is tested on the distance in plan units, while the rectangle test above works
        // in pixels; a candidate has to pass both.
        if (distance <= bestDistance && distance <= tolerance && candidate->CanCarryTrains()) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

WZObject* FindMemberAt(const WZGroup& group, const WZVector3& point, double tolerance)
{
    const double zoom = group.PlanContext().mZoom;
    // The pixel is worked out once, with this group's zoom, and handed unchanged to the search of
    // the nested groups.
    return FindMemberAtScreen(group, point, static_cast<long>(point.x * zoom), static_cast<long>(point.y * zoom), tolerance);
}

double GroupPickDistance(const WZGroup& group, const WZVector3& point, double tolerance)
{
    const WZObject* member = FindMemberAt(group, point, tolerance);
    return member != nullptr ? member->Distance2D(point, FALSE) : kNothingPicked;
}

void MergeSphere(WZSphere& accumulator, const WZSphere& sphere)
{
    if (sphere.radiusSq < 0.0)
        return;
    if (accumulator.radiusSq < 0.0) {
        accumulator = sphere;
        return;
    }
    const WZVector3 toward = sphere.center - accumulator.center;
    const double d = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
    // The new sphere lies wholly inside the accumulated one, which therefore stays as it is.
    if (d + sphere.radius <= accumulator.radius)
        return;
    // With the centres practically together there is no direction to divide out, so the larger
    // radius is taken about the existing centre.
    if (d * d < 1e-32) {
        accumulator.radius = std::max(accumulator.radius, sphere.radius);
        accumulator.radiusSq = accumulator.radius * accumulator.radius;
        return;
    }
    const WZVector3 u = toward * (1.0 / d);
    // The new diameter runs along the line of centres. Radius 1 at x = 0 and radius 2 at x = 5
    // give ends -1 and 7, so centre 3 and radius 4. The max covers a new sphere that encloses the
    // old one: radius 5 at x = 1 gives ends -4 and 6, which is that sphere again.
    const WZVector3 nearEnd = accumulator.center - u * std::max(accumulator.radius, sphere.radius - d);
    const WZVector3 farEnd = accumulator.center + u * (d + sphere.radius);
    accumulator.center = (nearEnd + farEnd) * 0.5;
    const WZVector3 half = accumulator.center - nearEnd;
    accumulator.radiusSq = half.x * half.x + half.y * half.y + half.z * half.z;
    accumulator.radius = std::sqrt(accumulator.radiusSq);
}

// Even when out is given and the group's own sphere stays untouched, the group's matrix is reset
// and the children recompute their stored spheres.
void GroupComputeBoundingSphere(WZGroup& group, WZSphere* out)
{
    ResetGroupMatrix(group);
    WZSphere sphere;
    sphere.center = group.mGroupCenter;
    sphere.radius = 0.0;
    sphere.radiusSq = -1e-7;
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        // Null makes a child store the result in its own fields, which are read just below.
        child.ComputeBoundingSphere(nullptr);
        WZSphere own;
        own.center = child.mCenter;
        own.radius = child.mRadius;
        own.radiusSq = child.mRadiusSq;
        MergeSphere(sphere, own);
    });
    if (out != nullptr) {
        *out = sphere;
        return;
    }
    group.mCenter = sphere.center;
    group.mRadius = sphere.radius;
    group.mRadiusSq = sphere.radiusSq;
}

// Composes onto whatever m already holds and does not clear it, so the caller supplies the
// starting matrix. The order of the steps matters: swapping the translation and the rotations
// gives a different placement.
void BuildGroupMatrix(const WZGroup& group, WZMatrix& m, bool withYAndX)
{
    constexpr double kDegree = 0.017453292519943295;
    if (group.mRotatorChain != nullptr)
        group.mRotatorChain->ApplyTo(m);
    // Column 3 holds the translation. Adding keeps what the chain put there: 2 from the chain and
    // an offset of 3 give 5.
    m.at(0, 3) += group.mAnimOffset.x;
    m.at(1, 3) += group.mAnimOffset.y;
    m.at(2, 3) += group.mAnimOffset.z;
    if (group.mAnimAngleZ != 0.0)
        WZMatrix::PreRotateZ(m, group.mAnimAngleZ * kDegree);
    if (!withYAndX)
        return;
    if (group.mAnimAngleY != 0.0)
        WZMatrix::PreRotateY(m, group.mAnimAngleY * kDegree);
    if (group.mAnimAngleX != 0.0)
        WZMatrix::PreRotateX(m, group.mAnimAngleX * kDegree);
}

void ResetGroupMatrix(WZGroup& group)
{
    constexpr BYTE kContainsTrack = 0x80;
    group.mMatrix = WZMatrix::Identity();
    // A group with this bit turns about z alone. The bit belongs to mGroupFlags2 and is separate
    // from kFlagTrack in mFlags, which GroupGetBounds maintains.
    BuildGroupMatrix(group, group.mMatrix, (group.mGroupFlags2 & kContainsTrack) == 0);
}

// Searches depth first in list order, so a match deep inside an early member comes before a match
// on a later sibling. Attached objects are not searched.
WZObject* FindGroupByName(const WZGroup& group, const CString& name, bool recursive, WZGroup** container)
{
    if (container != nullptr)
        *container = nullptr;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        // Members of this kind answer to the name as well, so the result is not necessarily a
        // WZGroup; check its kind before casting.
        if (member->GetKind() == kKindMath) {
            CString own;
            if (member->GetName(own) == name)
                return member;
            continue;
        }
        if (member->GetKind() != kKindGroup)
            continue;
        auto* inner = static_cast<WZGroup*>(member);
        if (inner->mName == name)
            return inner;
        if (!recursive)
            continue;
        if (WZObject* found = FindGroupByName(*inner, name, true, nullptr)) {
            // The recursive call gets a null container, so this reports the first-level group
            // however deep the hit is. If A holds B and B holds C, searching for C from A's parent
            // yields A, not B.
            if (container != nullptr)
                *container = inner;
            return found;
        }
    }
    return nullptr;
}

int RemapObjectNumber(int number, const std::map<int, int>& numbers)
{
    // A single lookup, not a chain: with 5 to 12 and 12 to 20 in the map, 5 gives 12.
    const auto found = numbers.find(number);
    return found != numbers.end() ? found->second : number;
}

void ReleaseFirstMember(WZGroup& group)
{
    if (group.Members().IsEmpty())
        return;
    auto* first = static_cast<WZObject*>(group.Members().RemoveHead());
    // The member is already off the list and loses its parent before the document receives it, so
    // it does not belong to two places at once.
    first->SetParent(nullptr);
    // Without a document to take it the object is deleted, so pointers to the first member must
    // not be used after this call unless a document is set.
    if (group.mDoc != nullptr)
        group.mDoc->AddObject(first, TRUE, TRUE);
    else
        delete first;
}

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// A plan coordinate in pixels, kept inside what a rectangle can hold.
LONG ToPixel(double metres, double zoom)
{
    const double pixels = metres * zoom;
    // NaN would pass through clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(pixels))
        return 0;
    // The limit of 2.0e9 lies below the 32-bit maximum of 2147483647, which also leaves room for
    // the x + 1 and y + 1 of the label marks.
    return static_cast<LONG>(std::clamp(pixels, -2.0e9, 2.0e9));
}

// A label drawn beside the group widens its paint rectangle by a one-pixel mark beyond each end,
// twice the label's distance off the group (a group has no direction of its own: angle 0).
void UniteLabelMarks(const CDrawContext& view, WZGroup& group)
{
    const IGroupRecord* symbol = AsGroupRecord(group.mSymbol.get());
    if (symbol == nullptr || !symbol->HasLabelText() || group.mDoc == nullptr)
        return;
    const double angle = 0.0;
    const double side = symbol->LabelSideOffset();
    // At angle 0 this is in effect (0, side, 0). With side 1.5, zoom 10 and an end at (10, 4), the
    // mark is at (10, 7), pixel (100, 70).
    const WZVector3 offset(std::cos(angle + kHalfPi) * side, std::sin(angle + kHalfPi) * side, 0.0);
    const double zoom = view.mZoom;
    for (const WZVector3& end : {group.mStart, group.mEnd}) {
        const WZVector3 mark = end + offset * 2.0;
        const LONG x = ToPixel(mark.x, zoom);
        const LONG y = ToPixel(mark.y, zoom);
        // The mark needs its one pixel of width and height, because UniteRect drops empty
        // rectangles.
        UniteRect(group.mPaintRect, RECT{x, y, x + 1, y + 1});
    }
}

} // namespace

} // namespace qvx

void qvx::GroupGetBounds(const CDrawContext& view, WZGroup& group)
{
    IDocumentModel* doc = group.mDoc;
    // The prepared bit is set at the end of a pass in 3D mode, so a group without it still gets
    // computed once while the bounds are frozen.
    if ((group.mFlags & kFlagPrepared3D) != 0 && doc != nullptr && doc->mIn3DMode && doc->m3DBoundsFrozen)
        return;
    group.mScreenRect = RECT{0, 0, 0, 0};
    group.mPaintRect = RECT{0, 0, 0, 0};
    // A full pass drops the chain, so matrices built afterwards consist of the animation offset
    // and angles alone until a chain is set again.
    group.mRotatorChain = nullptr;
    // Records: rolling stock that keeps to its own layer's track stores the group's layer here.

    constexpr double kFar = 999999999999.0;
    WZVector3 lo(kFar, kFar, kFar);
    WZVector3 hi(-kFar, -kFar, -kFar);
    bool any = false;
    // Cleared first and set again by the members, so the bit disappears once the last track member
    // has left the group. Attached objects do not set it.
    group.mFlags &= static_cast<unsigned short>(~kFlagTrack);
    const auto take = [&](WZObject& object, bool member) {
        // Comes first because the extents and rectangles read below depend on it; for a member
        // group it runs this whole function one level down.
        object.GetBounds(view);
        if (member) {
            object.SetParentGroup(&group);
            // A car's coupler lines make no track of it, even when marked as track.
            if (object.CanCarryTrains() && (object.mFlags & kFlagCoupler) == 0)
                group.mFlags |= kFlagTrack;
        }
        // A group without members has no place of its own, and its default box would stretch this
        // one. It has still had its bounds refreshed and its parent set.
        if (object.GetKind() == kKindGroup && static_cast<WZGroup&>(object).Members().IsEmpty())
            return;
        WZVector3 upper;
        WZVector3 lower;
        object.GetExtents(upper, lower);
        GrowBox(lo, hi, lower, upper);
        any = true;
        UniteRect(group.mScreenRect, object.GetScreenRect());
        UniteRect(group.mPaintRect, object.GetPaintRect());
    };
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
        take(*static_cast<WZObject*>(group.Members().GetNext(pos)), true);
    if (group.mAttachedObjects != nullptr) {
        for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;)
            take(*static_cast<WZObject*>(group.mAttachedObjects->GetNext(pos)), false);
    }
    // Without this, the far start values would end up in the box of a group that has nothing to
    // measure.
    if (!any)
        lo = hi = WZVector3();
    // Start and end are the low and high box corners, not ends of a line. They must be set before
    // UniteLabelMarks, which places its marks from them.
    group.mStart = group.mBoxMin = lo;
    group.mEnd = group.mBoxMax = hi;
    group.mGroupCenter = (lo + hi) * 0.5;
    UniteLabelMarks(view, group);

    // In 3D mode the sphere is left alone here; GroupComputeBoundingSphere and the transform
    // updates maintain it.
    if (doc == nullptr || !doc->mIn3DMode) {
        if (!IsEmptyRect(group.mScreenRect)) {
            SphereFromScreenRect(view, group, group.mScreenRect);
        } else {
            // Members without a plan rectangle: the sphere of the box.
            group.mCenter = group.mGroupCenter;
            // Half the box diagonal. With nothing measured, the negative square marks the sphere
            // as empty for MergeSphere.
            group.mRadius = any ? WZVector3::Distance(lo, hi) * 0.5 : 0.0;
            group.mRadiusSq = any ? group.mRadius * group.mRadius : -1e-7;
        }
    }

    constexpr unsigned short kLargeGroup = 0x0080;
    // Reads the radius, so it has to follow the sphere step. Both conditions must hold: with a
    // document radius of 400, a group needs more than 200, and the document at least 101 objects.
    const bool large =
        doc != nullptr && doc->mObjects.GetCount() > 100 && group.mRadius > doc->GetDocumentRadius() * 0.5;
    group.mGroupFlags3 = static_cast<unsigned short>(large ? group.mGroupFlags3 | kLargeGroup
                                                           : group.mGroupFlags3 & ~kLargeGroup);
    group.FindCouplers(nullptr);
    // The document's link to a separate 3D view window is never set, so the 3D mode alone decides.
    if (doc != nullptr && doc->mIn3DMode)
        group.mFlags |= kFlagPrepared3D;
    // A one-time request: the bit is taken back as the middle point is computed, so later passes
    // leave mMid alone until the bit is set again.
    if ((group.mFlags & kFlagMidPending) != 0) {
        group.mFlags &= static_cast<unsigned short>(~kFlagMidPending);
        group.GetMidPoint(group.mMid);
    }
}

WZObject* WZGroup::FindMemberAt(const WZVector3& p) const
{
    return qvx::FindMemberAt(*this, p, qvx::GroupPickTolerance(*this));
}

double WZGroup::TrackDistance2D(const WZVector3& p, BOOL mode) const
{
    const WZObject* member = FindMemberAt(p);
    // mode affects the returned distance alone; the member was chosen with mode FALSE, whatever
    // the caller passes.
    return member != nullptr ? member->Distance2D(p, mode) : kNoDistance;
}

void WZGroup::NearestPointCopy(WZVector3& out, const WZVector3& p) const
{
    if (const WZObject* member = SnapMember(*this, p)) {
        member->NearestPointCopy(out, p);
        return;
    }
    out = mGroupCenter;
}

// When no member answers, out receives the group centre while segment and parameter keep their old
// contents, so the caller has to initialise them.
void WZGroup::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment, double* parameter) const
{
    if (const WZObject* member = SnapMember(*this, p)) {
        member->NearestPointWithSegment(out, p, segment, parameter);
        return;
    }
    out = mGroupCenter;
}

WZVector3 WZGroup::SnapEnd(const WZVector3& p) const
{
    const WZObject* member = SnapMember(*this, p);
    // The fallback mStart is the low corner of the box after GroupGetBounds, which need not lie on
    // a member.
    return member != nullptr ? member->SnapEnd(p) : mStart;
}

void WZGroup::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    WZObject* best = FindMemberAt(p);
    if (best == nullptr) {
        const bool textsPickable = qvx::TextsPickable(mDoc);
        // Compared with squared distances, so the search without tolerance still ends at about
        // 31,623 units; beyond that the group centre is the answer.
        double bestDistance = kNoNearest;
        if (mAttachedObjects != nullptr)
            NearestInList(*mAttachedObjects, p, textsPickable, nullptr, best, bestDistance);
        // Members come second and so win ties against attached objects. The search stays on this
        // level: if a member group is nearest, the call at the end repeats the procedure inside
        // it.
        NearestInList(mMembers, p, textsPickable, nullptr, best, bestDistance);
    }
    if (best == nullptr) {
        out = mGroupCenter;
        return;
    }
    best->NearestPointOnObject(out, p);
}

void WZGroup::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    const bool textsPickable = qvx::TextsPickable(mDoc);
    const POINT screen = ScreenPoint(PlanContext(), p);
    WZObject* best = nullptr;
    double bestDistance = kNoNearest;
    // Attached objects qualify only if their screen rectangle holds the point; members are taken
    // without that test. The choice goes by plan distance, and only the chosen object works out
    // the 3D answer.
    if (mAttachedObjects != nullptr)
        NearestInList(*mAttachedObjects, p, textsPickable, &screen, best, bestDistance);
    NearestInList(mMembers, p, textsPickable, nullptr, best, bestDistance);
    if (best == nullptr) {
        out = mGroupCenter;
        return;
    }
    best->ClosestPoint3D(out, p);
}

// ------------------------------------------------------------------------------------------- matrices

void WZGroup::BuildMatrix(WZMatrix& m, BOOL withYAndX) const
{
    qvx::BuildGroupMatrix(*this, m, withYAndX != FALSE);
}

void WZGroup::ApplyTransformGL(BOOL withYAndX) const
{
    // The matrix picking and bounds use: the group is drawn where it is picked.
    WZMatrix m;
    BuildMatrix(m, withYAndX);
    // OpenGL expects the matrix column by column, so element (r, c) goes to index 4 * c + r and
    // the x translation at (0, 3) lands at index 12.
    double columns[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            columns[4 * c + r] = m.at(r, c);
    // Multiplies into the current OpenGL matrix without saving it; the caller has to push and pop
    // around the drawing.
    glMultMatrixd(columns);
}

bool WZGroup::HasAnimationTransform() const
{
    // Tells whether BuildMatrix with the y and x angles has something to apply. A chain counts by
    // its presence, even if its records move nothing.
    return mRotatorChain != nullptr || mAnimOffset.x != 0.0 || mAnimOffset.y != 0.0 || mAnimOffset.z != 0.0 ||
           mAnimAngleZ != 0.0 || mAnimAngleY != 0.0 || mAnimAngleX != 0.0;
}

// parent must already include the groups further out, since mParent is not followed here. The
// members are updated last, when mMatrix is complete.
void WZGroup::TransformCenter(const WZMatrix& parent)
{
    qvx::ResetGroupMatrix(*this);
    WZMatrix::PreMultiply(parent, mMatrix);
    MergeTransformedMembers(*this);
}

void WZGroup::UpdateTransformFromParents()
{
    qvx::ResetGroupMatrix(*this);
    // Goes from the innermost enclosing group outward, giving outermost * ... * parent * own. This
    // relies on each outer mMatrix holding just that group's own transform, as ResetGroupMatrix
    // leaves it; one already composed would apply its ancestors twice.
    for (const WZGroup* outer = mParent; outer != nullptr; outer = outer->mParent)
        WZMatrix::PreMultiply(outer->mMatrix, mMatrix);
    MergeTransformedMembers(*this);
}

// ------------------------------------------------------------------------------------------- names and trees

WZObject* WZGroup::FindGroupByName(const CString& name, BOOL recursive, WZGroup** container) const
{
    return qvx::FindGroupByName(*this, name, recursive != FALSE, container);
}

// The group's own records come first, then member groups, then attached groups, each searched to
// its full depth. With duplicate names the group's own record therefore hides a nested one.
CObject* WZGroup::FindAnimationByName(const CString& name) const
{
    if (mAnimations != nullptr) {
        for (POSITION pos = mAnimations->GetHeadPosition(); pos != nullptr;) {
            CObject* record = mAnimations->GetNext(pos);
            // Records that do not implement INamedRecord give null here and are passed over.
            const auto* named = dynamic_cast<const INamedRecord*>(record);
            if (named != nullptr && named->GetRecordName() == name)
                return record;
        }
    }
    const auto searchGroups = [&](const CObList& list) -> CObject* {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const auto* object = static_cast<const WZObject*>(list.GetNext(pos));
            if (object->GetKind() != qvx::kKindGroup)
                continue;
            if (CObject* found = static_cast<const WZGroup*>(object)->FindAnimationByName(name))
                return found;
        }
        return nullptr;
    };
    if (CObject* found = searchGroups(mMembers))
        return found;
    return mAttachedObjects != nullptr ? searchGroups(*mAttachedObjects) : nullptr;
}

ObjectTreeItem WZGroup::InsertIntoTree(IObjectTree& tree, ObjectTreeItem parent)
{
    // The group's item has to exist before its children, which hang below it. Appending at the end
    // keeps list order, with members ahead of attached objects.
    const ObjectTreeItem item = InsertObjectItem(tree, parent, *this);
    qvx::ForEachMemberThenAttached(*this, [&](WZObject& child) {
        if (child.GetKind() == qvx::kKindGroup)
            static_cast<WZGroup&>(child).InsertIntoTree(tree, item);
        else
            InsertObjectItem(tree, item, child);
    });
    return item;
}

void WZGroup::ReleaseFirstMember()
{
    qvx::ReleaseFirstMember(*this);
}
