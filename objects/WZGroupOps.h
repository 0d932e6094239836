#pragma once
// Group transforms: moving, turning, mirroring and scaling a group moves its members, attached
// objects, own points and texture mapping; the group's matrix stays as it is. Anchored sub-groups
// keep their place under Translate and the three rotations.
//
// The group's overrides of the WZObject transforms and queries call the functions of their name here
// (transforms and point queries in WZGroupOps.cpp; bounds, picking and names in WZGroupPick.cpp).

#include "foundation/WZMatrix.h"
#include "foundation/WZVector3.h"
#include "platform/gdi/Geometry.h"

#include "platform/core/CString.h"

#include <map>

class CDrawContext;
class WZGroup;
class WZObject;
struct WZRotation;
struct WZSphere;

namespace qvx {

bool IsAnchored(const WZGroup& group);
// Sets the anchored bit to the lowest bit of on. Anchoring inside the animation step first turns the
// group back by the animating group's y and x angles, turns it by its z angle about the origin and
// takes its animation offset and motion value.
void SetAnchored(WZGroup& group, int on);

void GroupTranslate(WZGroup& group, const WZVector3& offset);
void GroupTranslate2D(WZGroup& group, double dx, double dy);
void GroupTranslatePixels(const CDrawContext& view, WZGroup& group, double dx, double dy);
void GroupScaleByRectRatio(WZGroup& group, const RECT& newRect, const RECT& oldRect, const WZVector3* center);
void GroupScaleAbout(WZGroup& group, double factor, const WZVector3* center);
// axis 0 x, 1 y, 2 z; without a centre, the group's start point coordinate on that axis.
void GroupScaleAxis(WZGroup& group, int axis, double factor, const WZVector3* center);
// Mirrors about the plane through point normal to axis (0 x, 1 y, 2 z), then recomputes the bounds.
void GroupMirror(WZGroup& group, int axis, const WZVector3& point);
void GroupRotateZ(WZGroup& group, const WZRotation& rotation);
void GroupRotateX(WZGroup& group, const WZRotation& rotation);
void GroupRotateY(WZGroup& group, const WZRotation& rotation);
void GroupTransformByMatrix(WZGroup& group, const WZMatrix& points);
void GroupRaise(WZGroup& group, double dz);

// ---------------------------------------------------------------- bounds, picking and names
// The member that carries trains nearest the plan point within tolerance (metres), searched through
// member groups; among equal distances the later member wins. Null when none.
WZObject* FindMemberAt(const WZGroup& group, const WZVector3& point, double tolerance);
// Plan distance of the picked member, or 99999999999.9 when nothing is picked.
double GroupPickDistance(const WZGroup& group, const WZVector3& point, double tolerance);
// Unites sphere into accumulator (a negative squared radius is empty).
void MergeSphere(WZSphere& accumulator, const WZSphere& sphere);
// The group's sphere from its members' and attached objects' spheres, starting empty at its centre.
void GroupComputeBoundingSphere(WZGroup& group, WZSphere* out);
// M := the transform chain's records, then the translation and rotations of the group's animation
// angles (degrees), about z, then y and x.
void BuildGroupMatrix(const WZGroup& group, WZMatrix& m, bool withYAndX);
// The group's matrix from identity, with the y and x angles only when it holds no track.
void ResetGroupMatrix(WZGroup& group);
// A member group named name (searching member groups too when recursive); container receives the
// member group holding a hit found below the first level.
WZObject* FindGroupByName(const WZGroup& group, const CString& name, bool recursive, WZGroup** container);
// The number the map gives it, or the number unchanged.
int RemapObjectNumber(int number, const std::map<int, int>& numbers);
// Box, screen rectangles and (outside 3D) sphere from the members and attached objects; the track bit
// when a member carries trains; the large-group bit; the third point when it is stale.
void GroupGetBounds(const CDrawContext& view, WZGroup& group);
// Moves the first member to the document's current list.
void ReleaseFirstMember(WZGroup& group);

// ---------------------------------------------------------------- geometric queries
// The leaf object under the plan point (attached objects first, each list from its tail; among equal
// distances the one nearer the head wins); vertex, when given, receives its nearest vertex. A group is
// never the answer. Texts take part only while the document makes them pickable.
WZObject* GroupHitTest(const WZGroup& group, const WZVector3& point, WZVector3* vertex, BOOL passThrough);
// The nearest vertex to the plan point: first among the track objects (searched through member
// groups, from the last), then among the members, within tolerance (metres); the group's start point
// when nothing is that near.
WZVector3 GroupNearestVertex(const WZGroup& group, const WZVector3& point, double tolerance);
// The direction at the plan point of the object found as for GroupNearestVertex; without one, the
// group's own direction from its start to its end point.
double GroupAngleAtPoint(const WZGroup& group, const WZVector3& point, double tolerance);
// As GroupAngleAtPoint with every object qualifying; vertex receives the nearest vertex only of a
// track object found in the first pass.
double GroupNearestVertexAndAngle(const WZGroup& group, const WZVector3& point, WZVector3& vertex);
// The angle at the end point (whichEnd 1) or the start point.
double GroupEndAngle(const WZGroup& group, int whichEnd, double tolerance);
// The farthest vertex of the member farthest from the plan point (the last among equals); the start
// point when there is no member.
WZVector3 GroupFarthestPoint(const WZGroup& group, const WZVector3& point);
// Per-axis minimum (maximum) of the members' and attached objects' corners.
WZVector3 GroupMinCorner(const WZGroup& group);
WZVector3 GroupMaxCorner(const WZGroup& group);
// The farthest vertex of the member (or attached object) farthest from the point in 3D; the start
// point when there is nothing to ask.
WZVector3 GroupFarthestVertex(const WZGroup& group, const WZVector3& point);
// The member of that kind nearest the point in 3D (member groups searched too when recursive).
WZObject* FindNearestMemberOfType(const WZGroup& group, int kind, const WZVector3& point, bool recursive);
// Whether a member or attached object other than excluded has an end on the plan point.
bool EndsTouchAt(const WZGroup& group, const WZObject* excluded, const WZVector3& point);

// ---------------------------------------------------------------- answers on behalf of the members
// The hit member's squared distance (plan or 3D), or 9999999999999.9 when no member is at the point.
double GroupDistanceSquared(const WZGroup& group, const WZVector3& point, BOOL passThrough, bool plan);
// Lowest and highest elevation of members and attached objects; the sentinels 999999999999999.0
// and -999999999999999.0 for an empty group.
double GroupLowestElevation(const WZGroup& group);
double GroupHighestElevation(const WZGroup& group);
// Track length: member groups always, other members unless the group is sectional track.
double GroupTrackLength(const WZGroup& group);
// Part length: member groups always, other members' 3D length only for sectional track.
double GroupPartLength(const WZGroup& group);
// Unlinks object from the member list (not deleted) or has a member forget it; whether one did.
bool GroupForgetReference(WZGroup& group, WZObject* object);
// 1 for the group itself, a member or attached object, or one inside a member or attached group.
bool GroupContainsObject(const WZGroup& group, const WZObject* object);

// The centre ScaleAbout takes without one: the per-axis minimum (or, with the preference ResizeBasedOn
// at 2, maximum) of the leaves' start and end points.
WZVector3 GroupScaleCentre(const WZGroup& group);

} // namespace qvx
