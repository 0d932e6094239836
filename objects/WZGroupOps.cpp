/*
 * Moves, turns, scales, mirrors and measures a group together with everything inside it. The
 * changing functions update the group's own points, records or texture mapping and walk its
 * children; a child that is exactly a WZGroup re-enters the same function, and other children get
 * their own object method. Full translation and the three rotations pass over anchored nested
 * groups, while the remaining changes reach them too. The queries walk the same tree, some through
 * members alone and some through attached objects as well, and compare squared distances. Their
 * results on an empty group are start values or the group's own points, so callers must expect
 * those.
 */
#include "objects/WZGroupOps.h"

#include "objects/GroupInterfaces.h"
#include "objects/ObjectListSerial.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZGroupWalk.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qvx {

namespace {

// One bit of mGroupFlags2; the other bits of that byte must survive a change to this one.
constexpr BYTE kAnchoredBit = 0x40;
// Radians per degree, so a stored angle of 90 becomes about 1.5708 before it reaches the rotation
// calls and sin/cos.
constexpr double kDegree = 0.017453292519943295;

// Nested groups take the group operations here until the class dispatches to them itself.
WZGroup* AsGroup(WZObject& object)
{
    // The match is on the exact class. An object of a class derived from WZGroup gives null here,
    // so the callers treat it as a single object and call its own methods.
    return object.GetRuntimeClass() == RUNTIME_CLASS(WZGroup) ? static_cast<WZGroup*>(&object) : nullptr;
}

// Tests the kind rather than the exact class, so it can also recognise groups for which AsGroup
// returns null.
bool IsAnchoredGroup(const WZObject& object)
{
    return object.GetKind() == kKindGroup && IsAnchored(static_cast<const WZGroup&>(object));
}

// Turns the pair (a, b) about (ca, cb), moving the a axis towards the b axis. With cosine 0 and
// sine 1 about (0, 0), the pair (1, 0) becomes (0, 1).
void RotatePlane(double& a, double& b, double ca, double cb, const WZRotation& r)
{
    // Both differences are taken before a is overwritten, because the formula for b still needs
    // the old a.
    const double da = a - ca;
    const double db = b - cb;
    a = ca + da * r.cosine - db * r.sine;
    b = cb + db * r.cosine + da * r.sine;
}

// The coordinates a rotation about an axis turns, in the order of its formula (the same turn as
// every drawing object's RotateX and RotateY).
void RotateAbout(int axis, WZVector3& p, const WZVector3& c, const WZRotation& r)
{
    // The order of the arguments sets the sense of the turn: axis 0 carries z towards y, axis 1
    // carries x towards z, and any other value carries x towards y. Swapping a pair would reverse
    // that rotation.
    switch (axis) {
    case 0:
        RotatePlane(p.z, p.y, c.z, c.y, r);
        break;
    case 1:
        RotatePlane(p.x, p.z, c.x, c.z, r);
        break;
    default:
        RotatePlane(p.x, p.y, c.x, c.y, r);
        break;
    }
}

// Keeps a texture fixed to the geometry while it turns. A null texture is accepted and does
// nothing.
void RotateMapping(WZTextureRef* texture, int axis, const WZRotation& r)
{
    if (texture == nullptr)
        return;
    const WZVector3 zero;
    WZVector3 u(texture->mPlaneS[0], texture->mPlaneS[1], texture->mPlaneS[2]);
    WZVector3 v(texture->mPlaneT[0], texture->mPlaneT[1], texture->mPlaneT[2]);
    WZVector3 o(texture->mOrigin[0], texture->mOrigin[1], texture->mOrigin[2]);
    // The two plane vectors are directions, so they turn about zero and the rotation centre cannot
    // shift them. The origin is a position and turns about the real centre.
    RotateAbout(axis, u, zero, r);
    RotateAbout(axis, v, zero, r);
    RotateAbout(axis, o, r.center, r);
    for (int i = 0; i < 3; ++i) {
        // Indexing from the address of x relies on x, y and z lying next to each other as doubles.
        // The same layout is assumed wherever this form appears.
        texture->mPlaneS[i] = (&u.x)[i];
        texture->mPlaneT[i] = (&v.x)[i];
        texture->mOrigin[i] = (&o.x)[i];
    }
}

// Widens corner by the start and end points of the leaves, descending through nested groups. It
// doesn't reset corner, so the caller must seed it, and it doesn't look at the attached objects of
// any group.
void CollectLeafEnds(const WZGroup& group, WZVector3& corner, bool maximum)
{
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        const auto* member = static_cast<const WZObject*>(group.Members().GetNext(pos));
        if (member->GetKind() == kKindGroup) {
            CollectLeafEnds(*static_cast<const WZGroup*>(member), corner, maximum);
            continue;
        }
        for (const WZVector3& p : {member->GetStartPoint(), member->GetEndPoint()}) {
            for (int axis = 0; axis < 3; ++axis) {
                double& c = (&corner.x)[axis];
                const double v = (&p.x)[axis];
                c = maximum ? std::max(c, v) : std::min(c, v);
            }
        }
    }
}

} // namespace

bool IsAnchored(const WZGroup& group)
{
    return (group.mGroupFlags2 & kAnchoredBit) != 0;
}

// Sets or clears the anchored bit. A group that becomes anchored while the document has an
// animating group is first turned by that group's angles and takes over its offset and motion
// value. A group already anchored is not turned a second time.
void SetAnchored(WZGroup& group, int on)
{
    const WZGroup* moving = group.mDoc != nullptr ? group.mDoc->GetAnimatingGroup() : nullptr;
    if (!IsAnchored(group) && on != 0 && moving != nullptr) {
        const WZVector3 origin;
        // The turns run in the order Y, X, Z, and rotations about different axes cannot be swapped
        // without changing the result. Y and X are passed negated, Z with its own sign.
        group.RotateYByAngle(-moving->mAnimAngleY * kDegree, origin);
        group.RotateXByAngle(-moving->mAnimAngleX * kDegree, origin);
        const double angleZ = moving->mAnimAngleZ * kDegree;
        group.RotateZParams(angleZ, std::sin(angleZ), std::cos(angleZ), origin);
        group.mAnimOffset = moving->mAnimOffset;
        group.mStoredMotionValue = moving->mStoredMotionValue;
    }
    // Only the anchored bit changes: flags 0x41 with on equal to 0 become 0x01. The cast is needed
    // because the bit operations produce an int.
    group.mGroupFlags2 = static_cast<BYTE>((on & 1) ? (group.mGroupFlags2 | kAnchoredBit)
                                                    : (group.mGroupFlags2 & ~kAnchoredBit));
}

// The anchored test applies to children only, so an anchored group passed in directly does move.
void GroupTranslate(WZGroup& group, const WZVector3& offset)
{
    for (WZVector3* p : {&group.mStart, &group.mEnd, &group.mGroupCenter, &group.mMid, &group.mCenter})
        *p += offset;
    // Runs after the group's own points have moved, so that it works from their new positions.
    PlaceCarBody(group);
    if (group.mTexture != nullptr) {
        for (int i = 0; i < 3; ++i)
            group.mTexture->mOrigin[i] += (&offset.x)[i];
    }
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (IsAnchoredGroup(child))
            return;
        if (WZGroup* inner = AsGroup(child))
            GroupTranslate(*inner, offset);
        else
            child.Translate(offset);
    });
}

// Shifts x and y only and leaves heights alone. Unlike GroupTranslate, it also moves anchored
// nested groups.
void GroupTranslate2D(WZGroup& group, double dx, double dy)
{
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (WZGroup* inner = AsGroup(child))
            GroupTranslate2D(*inner, dx, dy);
        else
            child.Translate2D(dx, dy);
    });
    if (group.mTexture != nullptr) {
        group.mTexture->mOrigin[0] += dx;
        group.mTexture->mOrigin[1] += dy;
    }
    for (WZVector3* p : {&group.mStart, &group.mEnd, &group.mGroupCenter, &group.mMid, &group.mCenter}) {
        p->x += dx;
        p->y += dy;
    }
}

void GroupTranslatePixels(const CDrawContext& view, WZGroup& group, double dx, double dy)
{
    // Turns a pixel distance into drawing units: 10 pixels at zoom 2 are 5 units. A zoom of 0
    // counts as 1 to avoid dividing by zero.
    const double zoom = view.mZoom != 0.0 ? view.mZoom : 1.0;
    GroupTranslate2D(group, dx / zoom, dy / zoom);
}

// The factor comes from the widths alone; heights play no part. Going from a width of 200 to one
// of 300 scales by 1.5, and an old width of zero leaves the group unchanged.
void GroupScaleByRectRatio(WZGroup& group, const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    if (oldRect.right == oldRect.left)
        return;
    const double factor = static_cast<double>(newRect.right - newRect.left) / static_cast<double>(oldRect.right - oldRect.left);
    GroupScaleAbout(group, factor, center);
}

// Picks the fixed point for a scale: the corner of largest coordinates when mResizeBasedOn is 2,
// otherwise the smallest, which is also the choice without preferences. Leaves of nested member
// groups are counted, but an attached object adds just its own start and end. With no points at
// all, the start value comes back in each coordinate.
WZVector3 GroupScaleCentre(const WZGroup& group)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool maximum = prefs != nullptr && prefs->mResizeBasedOn == 2;
    // The start lies at the opposite extreme, so the first ordinary coordinate replaces it.
    const double start = maximum ? -99999999.9 : 99999999.9;
    WZVector3 corner(start, start, start);
    CollectLeafEnds(group, corner, maximum);
    if (group.mAttachedObjects != nullptr) {
        for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
            const auto* object = static_cast<const WZObject*>(group.mAttachedObjects->GetNext(pos));
            for (const WZVector3& p : {object->GetStartPoint(), object->GetEndPoint()}) {
                for (int axis = 0; axis < 3; ++axis) {
                    double& c = (&corner.x)[axis];
                    c = maximum ? std::max(c, (&p.x)[axis]) : std::min(c, (&p.x)[axis]);
                }
            }
        }
    }
    return corner;
}

// Scales evenly in all directions. With a null center the point comes from GroupScaleCentre.
void GroupScaleAbout(WZGroup& group, double factor, const WZVector3* center)
{
    // Resolved once, before anything changes, and handed down to nested groups. If each nested
    // group chose its own centre, the parts would drift apart. The copy also protects against
    // center pointing at a point that the scaling alters.
    const WZVector3 c = center != nullptr ? *center : GroupScaleCentre(group);
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (WZGroup* inner = AsGroup(child))
            GroupScaleAbout(*inner, factor, &c);
        else
            child.ScaleAbout(factor, &c);
    });
    ScaleGroupRecords(group, factor);
    if (group.mTexture != nullptr) {
        for (int i = 0; i < 3; ++i) {
            double& o = group.mTexture->mOrigin[i];
            // The origin moves away from the centre while the plane vectors shrink by the same
            // factor, so the product of an offset and a plane vector stays the same. With factor 2
            // and centre 4, an origin of 10 becomes 16 and a vector component of 1 becomes 0.5. A
            // zero factor skips the division.
            o = (&c.x)[i] + factor * (o - (&c.x)[i]);
            if (factor != 0.0) {
                group.mTexture->mPlaneS[i] /= factor;
                group.mTexture->mPlaneT[i] /= factor;
            }
        }
    }
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences the line width scales too. Nested groups apply the same rule to their
    // own widths as the recursion reaches them.
    if (prefs == nullptr || prefs->mResizeLineWidths != 0)
        group.mWidth = static_cast<float>(group.mWidth * factor);
}

// Stretches along one axis: 0 is X, 1 is Y, anything else Z. The default centre is the group's
// start point, not the corner that GroupScaleAbout uses.
void GroupScaleAxis(WZGroup& group, int axis, double factor, const WZVector3* center)
{
    // A copy, so members and attached objects use the same centre even if the start point changes
    // in between.
    const WZVector3 c = center != nullptr ? *center : group.mStart;
    const auto scale = [&](WZObject& child) {
        if (WZGroup* inner = AsGroup(child))
            GroupScaleAxis(*inner, axis, factor, &c);
        else if (axis == 0)
            child.ScaleX(factor, &c);
        else if (axis == 1)
            child.ScaleY(factor, &c);
        else
            child.ScaleZ(factor, &c);
    };
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
        scale(*static_cast<WZObject*>(group.Members().GetNext(pos)));
    // The records are scaled between the members and the attached objects, which is why the two
    // lists are walked separately here.
    ScaleGroupRecordsAxis(group, axis, factor);
    if (group.mAttachedObjects == nullptr)
        return;
    for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;)
        scale(*static_cast<WZObject*>(group.mAttachedObjects->GetNext(pos)));
}

// Reflects the contents across the plane through point that is perpendicular to the axis.
void GroupMirror(WZGroup& group, int axis, const WZVector3& point)
{
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (WZGroup* inner = AsGroup(child))
            GroupMirror(*inner, axis, point);
        else if (axis == 0)
            child.MirrorX(point);
        else if (axis == 1)
            child.MirrorY(point);
        else
            child.MirrorZ(point);
    });
    MirrorGroupRecords(group, axis);
    // Only X and Y mirrors move the texture origin: with the plane at 5, an origin of 3 goes to 7.
    // The plane vectors stay as they are.
    if (group.mTexture != nullptr && axis < 2) {
        double& o = group.mTexture->mOrigin[axis];
        o = 2.0 * (&point.x)[axis] - o;
    }
    // Comes last, once the members and attached objects are in their mirrored places.
    group.RefreshPlanBounds();
}

// Turns all five of the group's points, whereas the X and Y versions turn only start, end and
// group centre. The rotation's own centre is used at each level, so nested parts keep their
// relative positions.
void GroupRotateZ(WZGroup& group, const WZRotation& rotation)
{
    for (WZVector3* p : {&group.mStart, &group.mEnd, &group.mGroupCenter, &group.mMid, &group.mCenter})
        RotateAbout(2, *p, rotation.center, rotation);
    PlaceCarBody(group);
    RotateMapping(group.mTexture, 2, rotation);
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (IsAnchoredGroup(child))
            return;
        if (WZGroup* inner = AsGroup(child))
            GroupRotateZ(*inner, rotation);
        else
            child.RotateZ(rotation);
    });
    RotateGroupRecordsZ(group, rotation);
}

void GroupRotateX(WZGroup& group, const WZRotation& rotation)
{
    for (WZVector3* p : {&group.mStart, &group.mEnd, &group.mGroupCenter})
        RotateAbout(0, *p, rotation.center, rotation);
    // Called after the group's points have turned and before its children do. GroupRotateY keeps
    // the same sequence for its axis, so a change to one should be weighed for the other.
    RotateRollingStockUp(group, 0, rotation);
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (IsAnchoredGroup(child))
            return;
        if (WZGroup* inner = AsGroup(child))
            GroupRotateX(*inner, rotation);
        else
            child.RotateX(rotation);
    });
    RotateAnimationRecords(group, 0, rotation);
    RotateMapping(group.mTexture, 0, rotation);
}

void GroupRotateY(WZGroup& group, const WZRotation& rotation)
{
    for (WZVector3* p : {&group.mStart, &group.mEnd, &group.mGroupCenter})
        RotateAbout(1, *p, rotation.center, rotation);
    RotateRollingStockUp(group, 1, rotation);
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (IsAnchoredGroup(child))
            return;
        if (WZGroup* inner = AsGroup(child))
            GroupRotateY(*inner, rotation);
        else
            child.RotateY(rotation);
    });
    RotateAnimationRecords(group, 1, rotation);
    RotateMapping(group.mTexture, 1, rotation);
}

void GroupTransformByMatrix(WZGroup& group, const WZMatrix& points)
{
    WZMatrix directions = points;
    // Clearing the fourth column removes the translation and leaves the part that applies to
    // directions. For a matrix that only shifts x by 10, a texture origin at 2 moves to 12 while
    // the plane vectors stay unchanged.
    directions.at(0, 3) = directions.at(1, 3) = directions.at(2, 3) = 0.0;
    for (WZVector3* p : {&group.mStart, &group.mEnd, &group.mGroupCenter, &group.mCenter})
        WZMatrix::TransformPoint(*p, points);
    TransformGroupRecords(group, directions);
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (WZGroup* inner = AsGroup(child))
            GroupTransformByMatrix(*inner, points);
        else
            child.TransformByMatrix(points);
    });
    if (group.mTexture != nullptr) {
        WZTextureRef& t = *group.mTexture;
        WZVector3 u(t.mPlaneS[0], t.mPlaneS[1], t.mPlaneS[2]);
        WZVector3 v(t.mPlaneT[0], t.mPlaneT[1], t.mPlaneT[2]);
        WZVector3 o(t.mOrigin[0], t.mOrigin[1], t.mOrigin[2]);
        WZMatrix::TransformPoint(u, directions);
        WZMatrix::TransformPoint(v, directions);
        WZMatrix::TransformPoint(o, points);
        for (int i = 0; i < 3; ++i) {
            t.mPlaneS[i] = (&u.x)[i];
            t.mPlaneT[i] = (&v.x)[i];
            t.mOrigin[i] = (&o.x)[i];
        }
    }
}

// Changes heights only, and unlike GroupTranslate also lifts anchored nested groups.
void GroupRaise(WZGroup& group, double dz)
{
    group.mStart.z += dz;
    group.mEnd.z += dz;
    group.mGroupCenter.z += dz;
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (WZGroup* inner = AsGroup(child))
            GroupRaise(*inner, dz);
        else
            child.RaiseBy(dz);
    });
    if (group.mTexture != nullptr)
        group.mTexture->mOrigin[2] += dz;
}

} // namespace qvx

namespace qvx {

namespace {

// Stands for "nothing found" among squared distances. It has to exceed any real one, since
// searches begin with it as the best so far.
constexpr double kNoHit = 9999999999999.9;

// A member's squared distance (a group answers with the distance of its member under the point).
double MemberDistanceSq(WZObject& object, const WZVector3& point, BOOL passThrough, bool plan)
{
    return plan ? object.DistanceSquared2D(point, passThrough) : object.DistanceSquared3D(point, passThrough);
}

// One pass of the hit test over a list, from its tail: the leaf under the point, a plain group's
// found inside it; null when nothing is under the point. A group is searched once, its leaf giving
// both its distance and the answer (searching it again to resolve it doubled the work per level).
WZObject* HitInList(const CObList& list, const WZVector3& point, long x, long y, BOOL passThrough, bool textsPickable)
{
    WZObject* best = nullptr;
    double bestDistance = kNoHit;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetPrev(pos));
        // The rectangle test in pixels comes first, so objects away from the point never reach the
        // distance calculation.
        if (!ScreenRectHolds(object->GetScreenRect(), x, y))
            continue;
        if (object->GetKind() == kKindText && !textsPickable)
            continue;
        WZObject* leaf = object;
        double distance = 0.0;
        if (object->GetRuntimeClass() == RUNTIME_CLASS(WZGroup)) {
            // The nested group receives the point in drawing units and works out its own pixel
            // position. No vertex is requested, because the outermost call takes it from the final
            // leaf.
            leaf = GroupHitTest(static_cast<const WZGroup&>(*object), point, nullptr, passThrough);
            distance = leaf != nullptr ? leaf->DistanceSquared2D(point, passThrough) : kNoHit;
        } else {
            distance = MemberDistanceSq(*object, point, passThrough, true);
        }
        // Ties go to the object nearer the head of the list, since the walk starts at the tail and
        // accepts equal distances. A group without a hit carries kNoHit and so cannot displace a
        // closer find.
        if (distance <= bestDistance) {
            best = leaf;
            bestDistance = distance;
        }
    }
    return best;
}

void GrowCorner(WZVector3& corner, const WZVector3& p, bool maximum)
{
    for (int axis = 0; axis < 3; ++axis) {
        double& c = (&corner.x)[axis];
        c = maximum ? std::max(c, (&p.x)[axis]) : std::min(c, (&p.x)[axis]);
    }
}

// Combines the corners of members and attached objects at all levels of plain groups. An empty
// nested group returns the same start value, which changes nothing; an empty outer group hands
// that value to the caller.
WZVector3 GroupCorner(const WZGroup& group, bool maximum)
{
    const double start = maximum ? -999999999999999.0 : 999999999999999.0;
    WZVector3 corner(start, start, start);
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        WZVector3 own;
        if (WZGroup* inner = AsGroup(child))
            own = GroupCorner(*inner, maximum);
        else if (maximum)
            child.GetMaxCorner(own);
        else
            child.GetMinCorner(own);
        GrowCorner(corner, own, maximum);
    });
    return corner;
}

// Shares best and bestDistance across the recursion, so a nested find must be strictly closer than
// what is already held. Groups are searched or skipped but never returned, even when kind is the
// group kind.
void NearestOfType(const WZGroup& group, int kind, const WZVector3& point, bool recursive, WZObject*& best,
                   double& bestDistance)
{
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        if (member->GetKind() == kKindGroup) {
            if (recursive)
                NearestOfType(static_cast<const WZGroup&>(*member), kind, point, true, best, bestDistance);
            continue;
        }
        if (member->GetKind() != kind)
            continue;
        const double distance = member->DistanceSquared3D(point, FALSE);
        if (distance < bestDistance) {
            best = member;
            bestDistance = distance;
        }
    }
}

} // namespace

// Attached objects take precedence: a hit among them ends the search even if a member is closer.
// vertex is optional and is written only when something is hit.
WZObject* GroupHitTest(const WZGroup& group, const WZVector3& point, WZVector3* vertex, BOOL passThrough)
{
    const bool textsPickable = TextsPickable(group.mDoc);
    // Against the members' plan rectangles, so in the plan mapping they were made in.
    const double zoom = group.PlanContext().mZoom;
    // The cast drops the fraction: 2.6 at zoom 4 gives 10.4 and so pixel 10.
    const long x = static_cast<long>(point.x * zoom);
    const long y = static_cast<long>(point.y * zoom);
    const auto resolve = [&](WZObject* candidate) -> WZObject* {
        if (candidate != nullptr && vertex != nullptr)
            *vertex = candidate->NearestVertex(point);
        return candidate;
    };
    if (group.mAttachedObjects != nullptr) {
        if (WZObject* hit = resolve(HitInList(*group.mAttachedObjects, point, x, y, passThrough, textsPickable)))
            return hit;
    }
    return resolve(HitInList(group.Members(), point, x, y, passThrough, textsPickable));
}

WZVector3 GroupMinCorner(const WZGroup& group)
{
    return GroupCorner(group, false);
}

WZVector3 GroupMaxCorner(const WZGroup& group)
{
    return GroupCorner(group, true);
}

// Chooses the child with the greatest 3D distance and then asks only that child for its farthest
// vertex, so vertices of different children are not compared with each other.
WZVector3 GroupFarthestVertex(const WZGroup& group, const WZVector3& point)
{
    WZObject* farthest = nullptr;
    double best = -9999999999999.9;
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        const double distance = MemberDistanceSq(child, point, FALSE, false);
        if (distance > best) {
            best = distance;
            farthest = &child;
        }
    });
    // Reached when no distance compared as greater, which a NaN would cause; the first member then
    // answers. A group with no children falls through to its own start point.
    if (farthest == nullptr && !group.Members().IsEmpty())
        farthest = static_cast<WZObject*>(group.Members().GetHead());
    if (farthest == nullptr)
        return group.mStart;
    if (WZGroup* inner = AsGroup(*farthest))
        return GroupFarthestVertex(*inner, point);
    return farthest->FarthestVertex(point);
}

WZObject* FindNearestMemberOfType(const WZGroup& group, int kind, const WZVector3& point, bool recursive)
{
    WZObject* best = nullptr;
    double bestDistance = kNoHit;
    NearestOfType(group, kind, point, recursive, best, bestDistance);
    return best;
}

// Tells whether a direct child other than excluded starts or ends at the point in plan. Nested
// groups are judged by their own two ends.
bool EndsTouchAt(const WZGroup& group, const WZObject* excluded, const WZVector3& point)
{
    bool touches = false;
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        // The walk has no early exit, so later children are skipped by this flag; without it a
        // later miss would overwrite the match.
        if (touches || &child == excluded)
            return;
        // The limit applies to a squared distance, so 1e-16 means ends less than 1e-8 apart.
        touches = WZVector3::PlanDistanceSq(child.GetStartPoint(), point) < 1e-16 ||
                  WZVector3::PlanDistanceSq(child.GetEndPoint(), point) < 1e-16;
    });
    return touches;
}

} // namespace qvx

namespace qvx {

double GroupDistanceSquared(const WZGroup& group, const WZVector3& point, BOOL passThrough, bool plan)
{
    // The object is always selected in plan; the plan flag only decides how the distance to it is
    // then measured. No hit gives kNoHit rather than zero.
    WZObject* hit = GroupHitTest(group, point, nullptr, passThrough);
    if (hit == nullptr)
        return kNoHit;
    return plan ? hit->DistanceSquared2D(point, passThrough) : hit->DistanceSquared3D(point, passThrough);
}

// An empty group returns the large start value, so as a nested group it cannot lower the result.
// GroupHighestElevation mirrors this with a large negative value.
double GroupLowestElevation(const WZGroup& group)
{
    double lowest = 999999999999999.0;
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        const WZGroup* inner = AsGroup(child);
        lowest = std::min(lowest, inner != nullptr ? GroupLowestElevation(*inner) : child.GetMinElevation());
    });
    return lowest;
}

double GroupHighestElevation(const WZGroup& group)
{
    double highest = -999999999999999.0;
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        const WZGroup* inner = AsGroup(child);
        highest = std::max(highest, inner != nullptr ? GroupHighestElevation(*inner) : child.GetMaxElevation());
    });
    return highest;
}

// Counts the track length of members whose immediate group is not sectional track; nested groups
// decide for themselves and attached objects are left out. GroupPartLength adds up the
// complementary case. A plain group holding 80 of track and a sectional group of two 50-long
// pieces yields 80 here and 100 there.
double GroupTrackLength(const WZGroup& group)
{
    double sum = 0.0;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        if (const WZGroup* inner = AsGroup(*member))
            sum += GroupTrackLength(*inner);
        else if (!group.IsSectionalTrack())
            sum += member->GetTrackLength();
    }
    return sum;
}

double GroupPartLength(const WZGroup& group)
{
    double sum = 0.0;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        if (const WZGroup* inner = AsGroup(*member))
            sum += GroupPartLength(*inner);
        else if (group.IsSectionalTrack())
            sum += member->Length3D();
    }
    return sum;
}

// Compares addresses, and the group counts as containing itself. Attached objects are searched at
// each level of plain groups.
bool GroupContainsObject(const WZGroup& group, const WZObject* object)
{
    if (object == &group)
        return true;
    bool found = false;
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (found)
            return;
        const WZGroup* inner = AsGroup(child);
        found = &child == object || (inner != nullptr && GroupContainsObject(*inner, object));
    });
    return found;
}

// Drops the first reference found and stops, so one call removes at most one. Direct members are
// tried before anything deeper, and attached objects are not searched. Only the list entry goes;
// the object is not deleted here.
bool GroupForgetReference(WZGroup& group, WZObject* object)
{
    if (POSITION at = group.Members().Find(object)) {
        group.Members().RemoveAt(at);
        // Announces the change at the spot where the list was altered, for nested groups as well,
        // because the recursion passes through here.
        qvx::NoteObjectListChange();
        return true;
    }
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        WZGroup* inner = AsGroup(*member);
        if (inner != nullptr ? GroupForgetReference(*inner, object) : member->ForgetReference(object) != FALSE)
            return true;
    }
    return false;
}

namespace {

// Flattens the tree into its train-carrying leaves, attached ones included, in walking order.
void CollectTrack(const WZGroup& group, std::vector<WZObject*>& out)
{
    ForEachMemberThenAttached(group, [&](WZObject& child) {
        if (const WZGroup* inner = AsGroup(child))
            CollectTrack(*inner, out);
        else if (child.CanCarryTrains())
            out.push_back(&child);
    });
}

// The object the nearest-vertex and angle queries answer from, or null; fromTrack, when given, tells
// whether the first pass (the track objects) found it.
WZObject* NearestAnsweringObject(const WZGroup& group, const WZVector3& point, double limit, bool* fromTrack = nullptr)
{
    const bool textsPickable = TextsPickable(group.mDoc);
    std::vector<WZObject*> track;
    CollectTrack(group, track);
    WZObject* found = nullptr;
    // Track wins over everything else: any track leaf within the limit is returned, even if
    // another member is closer. The limit is a squared distance and tightens with each find; on a
    // tie the leaf collected earlier wins.
    for (auto it = track.rbegin(); it != track.rend(); ++it) {
        if (IsUnpickableText(**it, textsPickable))
            continue;
        const double distance = (*it)->DistanceSquared2D(point, TRUE);
        if (distance <= limit) {
            found = *it;
            limit = distance;
        }
    }
    if (fromTrack != nullptr)
        *fromTrack = found != nullptr;
    if (found != nullptr)
        return found;
    // Looks at direct members only and can return a nested group itself, which the callers then
    // have to resolve.
    for (POSITION pos = group.Members().GetTailPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetPrev(pos));
        if (IsUnpickableText(*member, textsPickable))
            continue;
        const double distance = MemberDistanceSq(*member, point, FALSE, true);
        if (distance <= limit) {
            found = member;
            limit = distance;
        }
    }
    return found;
}

// Direction from start to end in plan, in radians: from (0, 0) to (0, 5) it is about 1.5708.
double OwnDirection(const WZGroup& group)
{
    return std::atan2(group.mEnd.y - group.mStart.y, group.mEnd.x - group.mStart.x);
}

} // namespace

WZVector3 GroupNearestVertex(const WZGroup& group, const WZVector3& point, double tolerance)
{
    // The tolerance is squared to match the squared distances it is compared with: 3 becomes 9.
    WZObject* found = NearestAnsweringObject(group, point, tolerance * tolerance);
    if (found == nullptr)
        return group.mStart;
    // Only the second pass can yield a group, and the search then restarts inside it with the same
    // tolerance. If nothing there is close enough, the nested group's start point is the answer.
    if (const WZGroup* inner = AsGroup(*found))
        return GroupNearestVertex(*inner, point, tolerance);
    return found->NearestVertex(point);
}

double GroupAngleAtPoint(const WZGroup& group, const WZVector3& point, double tolerance)
{
    WZObject* found = NearestAnsweringObject(group, point, tolerance * tolerance);
    if (found == nullptr)
        return OwnDirection(group);
    if (const WZGroup* inner = AsGroup(*found))
        return GroupAngleAtPoint(*inner, point, tolerance);
    return found->AngleAtPoint(point);
}

// Searches with a practically unlimited distance. vertex is written only when a track leaf
// answers; otherwise it keeps the caller's value, so it should be set beforehand.
double GroupNearestVertexAndAngle(const WZGroup& group, const WZVector3& point, WZVector3& vertex)
{
    bool fromTrack = false;
    WZObject* found = NearestAnsweringObject(group, point, 9.99999999999999e33, &fromTrack);
    if (found == nullptr)
        return OwnDirection(group);
    if (fromTrack)
        vertex = found->NearestVertex(point);
    return found->AngleAtPoint(point);
}

double GroupEndAngle(const WZGroup& group, int whichEnd, double tolerance)
{
    // Only the value 1 selects the end point; any other selects the start.
    return GroupAngleAtPoint(group, whichEnd == 1 ? group.mEnd : group.mStart, tolerance);
}

WZVector3 GroupFarthestPoint(const WZGroup& group, const WZVector3& point)
{
    const bool textsPickable = TextsPickable(group.mDoc);
    WZVector3 answer = group.mStart;
    // Below any squared distance, so a member at distance 0 is still accepted. Equal distances
    // replace the earlier find, which favours members nearer the head.
    double best = -1.0;
    for (POSITION pos = group.Members().GetTailPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetPrev(pos));
        if (IsUnpickableText(*member, textsPickable))
            continue;
        const double distance = MemberDistanceSq(*member, point, TRUE, true);
        if (distance < best)
            continue;
        best = distance;
        const WZGroup* inner = AsGroup(*member);
        answer = inner != nullptr ? GroupFarthestVertex(*inner, point) : member->FarthestVertex(point);
    }
    return answer;
}

} // namespace qvx
