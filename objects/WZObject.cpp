/*
 * Implements the behaviour common to the document's drawing objects: start-up and copying, plan
 * and 3D geometry, end-to-end links by object number, selection and the settings shared by a kind.
 * Most geometry works from the two end points, and the pixel variants turn a device point into
 * world coordinates and hand on to the world variant. Changes to coordinates do not by themselves
 * update cached data, so plan bounds, the zoomed plan points and the bounding sphere are refreshed
 * by separate steps. Objects refer to their document, layer and parent group by plain pointer, and
 * the destructor takes a dying object out of the selection lists and the static pointers.
 */
#include "objects/WZObject.h"
#include "objects/ObjectListSerial.h"

#include "foundation/ZelThread.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/ParallelCopy.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/mfc/PropertySheet.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>

// These pointers are shared by all objects and own nothing. The destructor clears each one that
// points at the dying object, so another static pointer of this sort needs a matching test there.
WZObject* WZObject::sHoverObject = nullptr;
WZObject* WZObject::sEditedObject = nullptr;
WZObject* WZObject::sConnectFrom = nullptr;
WZObject* WZObject::sConnectTo = nullptr;
WZVector3 WZObject::sDragAnchor;
COLORREF WZObject::sFeedbackColour = kFeedbackWhite;

// Puts the statics back to the values they are defined with above. A new static has to be added
// here as well, or its old value outlives the reset.
void WZObject::ResetProcessState()
{
    sHoverObject = nullptr;
    sEditedObject = nullptr;
    sConnectFrom = nullptr;
    sConnectTo = nullptr;
    sDragAnchor = WZVector3();
    sFeedbackColour = kFeedbackWhite;
}

// Works out the sine and cosine once, so that a rotation applied to many points does not repeat
// the trigonometry. The angle is in radians, as std::cos and std::sin expect.
WZRotation WZRotation::FromAngle(double angle, const WZVector3& center)
{
    WZRotation r;
    r.angle = angle;
    r.cosine = std::cos(angle);
    r.sine = std::sin(angle);
    r.center = center;
    return r;
}

// ------------------------------------------------------------------------------------------- lifecycle

WZObject::WZObject(IDocumentModel* doc)
{
    mRadius = 0.0;
    // A negative squared radius marks a sphere with nothing in it. MergeBoundingSphere skips such
    // an object, whereas a value of 0 would count as a real point at the centre.
    mRadiusSq = -1e-9;
    InitObject(doc);
}

WZObject::WZObject()
{
    mRadius = 0.0;
    mRadiusSq = -1e-9;
    InitObject(nullptr);
}

// Leaves mKind, mFillColor, mInSelectionList and the sphere alone. The constructors set the radius
// pair themselves before calling it.
void WZObject::InitObject(IDocumentModel* doc)
{
    // The masks keep some bits and clear the rest: mFlags4 retains bit 0x10, mFlags2 the bits in
    // 0x0D9E, and mFlags just the closed-outline bit, after which the pending-midpoint bit is
    // switched on. A new flag therefore starts cleared or kept according to these masks.
    mFlags3 &= static_cast<BYTE>(~(qvx::kFlag3CullFace | qvx::kFlag3ListStale | qvx::kFlag3KinkAllowed));
    mFlags4 &= 0x10;
    mFlags2 &= 0x0D9E;
    mFlags = static_cast<unsigned short>((mFlags & qvx::kFlagClosedOutline) | qvx::kFlagMidPending);
    mDoc = doc;
    mLayer = doc ? doc->mCurrentLayer : nullptr;
    mStart = mEnd = mMid = WZVector3();
    mNumber = 0;
    mScreenRect = RECT{0, 0, 0, 0};
    mPaintRect = RECT{0, 0, 0, 0};
    mDisplayList = 0;
    mDeferredRef = nullptr;
    mStartLink = mEndLink = 0;
    mColor = 0;
    mWidth = 0.0f;
    mStartMarkerZoom = mEndMarkerZoom = 0.0f;
    mInsertBefore = nullptr;
    mParent = nullptr;
    mStrips.reset();
    mStartPlan = POINT{0, 0};
    mEndPlan = POINT{0, 0};
    mTrackDrawMode = 0;
    mStyle = 0;
    mStartMarker = mEndMarker = 0;
}

namespace qvx {

namespace {
// Commands change the lists under the document's lock while a frame may read it on another thread.
std::atomic<std::uint64_t> gObjectListSerial{0};
} // namespace

// The acquire load pairs with the increment in NoteObjectListChange: a thread that sees a new
// serial also sees the writes made before that increment. The serial tells that something changed,
// not what, and it does not replace the document's lock.
std::uint64_t ObjectListSerial()
{
    return gObjectListSerial.load(std::memory_order_acquire);
}

void NoteObjectListChange()
{
    gObjectListSerial.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace qvx

// The serial is raised before anything else, so a reader holding an earlier serial can tell that
// its list of objects may be out of date. SetSelected then removes the object from the selection
// list while mDoc is still usable.
WZObject::~WZObject()
{
    qvx::NoteObjectListChange();
    SetSelected(FALSE);
    if (!IsShuttingDown()) {
        mFlags4 &= static_cast<BYTE>(~qvx::kFlag4Secondary);
        // The list search is linear, so it is skipped while the document is being emptied as a
        // whole.
        if (mDoc != nullptr && !mDoc->mEmptying) {
            POSITION pos = mDoc->mSecondaryObjects.Find(this);
            if (pos != nullptr)
                mDoc->mSecondaryObjects.RemoveAt(pos);
        }
    }
    if (sHoverObject == this)
        sHoverObject = nullptr;
    if (sEditedObject == this)
        sEditedObject = nullptr;
    // A picked object that goes away is no longer a connection end.
    if (sConnectFrom == this)
        sConnectFrom = nullptr;
    if (sConnectTo == this)
        sConnectTo = nullptr;
}

// Takes over geometry, links, style and the source's number, but not its place in a group. A
// document already set on this object is kept, and the source's is adopted only when there is
// none. The links are copied as numbers and the linked objects are not told, so they go on naming
// whatever they named before.
void WZObject::CopyFrom(const WZObject* s)
{
    if (s == nullptr || s == this)
        return;
    mScreenRect = s->mScreenRect;
    mPaintRect = s->mPaintRect;
    mStartPlan = s->mStartPlan;
    mEndPlan = s->mEndPlan;
    mKind = s->mKind;
    mNumber = s->mNumber;
    std::copy(std::begin(s->mModelView), std::end(s->mModelView), std::begin(mModelView));
    mCenter = s->mCenter;
    mRadius = s->mRadius;
    mRadiusSq = s->mRadiusSq;
    mStart = s->mStart;
    mEnd = s->mEnd;
    mMid = s->mMid;
    mStartLink = s->mStartLink;
    mEndLink = s->mEndLink;
    mStyle = s->mStyle;
    mTrackDrawMode = s->mTrackDrawMode;
    mStartMarker = s->mStartMarker;
    mEndMarker = s->mEndMarker;
    mWidth = s->mWidth;
    mStartMarkerZoom = s->mStartMarkerZoom;
    mEndMarkerZoom = s->mEndMarkerZoom;
    mColor = s->mColor;
    mFillColor = s->mFillColor;

    constexpr unsigned short kCopied1 = 0x0002 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0080 | 0x0100 | 0x0200 |
                                        0x0800 | 0x4000;
    // Together these masks cover every bit but 0x0004, which is the one bit the target keeps. With
    // a target of 0x0005 and a source of 0x0003, 0x0004 stays, 0x0002 is copied and 0x0001 is
    // dropped, giving 0x0006.
    constexpr unsigned short kCleared1 = 0x0001 | 0x0400 | 0x1000 | 0x2000 | 0x8000 | kCopied1;
    mFlags = static_cast<unsigned short>((mFlags & ~kCleared1) | (s->mFlags & kCopied1));
    constexpr unsigned short kCopied2 = 0x2000 | 0x4000;
    // Once the copied bits are taken out, the mask 0x6D9E leaves 0x0D9E, the same bits that
    // InitObject keeps. The two places have to be changed together.
    mFlags2 = static_cast<unsigned short>((mFlags2 & 0x6D9E & ~kCopied2) | (s->mFlags2 & kCopied2));
    mFlags3 = static_cast<BYTE>((mFlags3 & ~(0x01 | 0x02 | 0x04)) | (s->mFlags3 & 0x04));
    mFlags4 = static_cast<BYTE>((mFlags4 & 0x52 & ~(0x02 | 0x40)) | (s->mFlags4 & (0x02 | 0x40)));

    // What belongs to one particular object is reset instead of shared: the display list, the
    // parent, the insertion position, the deferred reference and the strips.
    mDisplayList = 0;
    mParent = nullptr;
    mInsertBefore = nullptr;
    mDeferredRef = nullptr;
    mStrips.reset();
    if (mDoc == nullptr)
        mDoc = s->mDoc;
    mLayer = s->mLayer;
    // A source without a layer would leave this object without one too, so the document's current
    // layer steps in.
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
}

// ------------------------------------------------------------------------------------------- helpers

const CDrawContext& WZObject::PlanContext() const
{
    if (mDoc != nullptr)
        return mDoc->PlanContext();
    // Gives callers a valid reference even without a document. Each thread has its own
    // default-built context, so the reference should not be handed to another thread.
    static thread_local const CDrawContext sNoDocument;
    return sNoDocument;
}

// GetBounds has to run first, because the document is told of the change only after the object's
// bounds are up to date.
void WZObject::RefreshPlanBounds()
{
    GetBounds(PlanContext());
    if (mDoc != nullptr)
        mDoc->PlanBoundsChanged(this);
}

// Extends s to take in p. The new centre lies midway between p and the far side of the old sphere,
// and the new radius is the full distance from the old centre to p, which leaves some slack. For a
// centre at 0, radius 1 and p at 3, the far side is -1, the centre becomes 1 and the radius 3,
// covering -2 to 4.
void WZObject::GrowSphereByPoint(WZSphere& s, const WZVector3& p) const
{
    if (s.radiusSq < 0.0) {
        s.center = p;
        s.radius = s.radiusSq = 0.0;
        return;
    }
    const double a = WZVector3::DistanceSq(p, s.center);
    if (a < s.radiusSq)
        return;
    const double b = std::sqrt(a);
    WZVector3 start = s.center;
    // Here b is at least the old radius, so this test also keeps the division away from zero. For
    // a sphere that is still a point, its centre serves as the far side.
    if (s.radius >= 1e-11)
        start = s.center - (p - s.center) * (s.radius / b);
    s.center = (start + p) * 0.5;
    s.radiusSq = a;
    s.radius = b;
}

// Returns null for an object outside any group, which lets callers skip the transform. Otherwise
// the result points to the caller's storage and is valid as long as that is. The walk goes from
// the innermost group outwards, premultiplying each outer matrix, and this order matters because
// matrix products do not commute.
const WZMatrix* WZObject::ParentWorldMatrix(WZMatrix& storage) const
{
    const WZGroup* parent = mParent;
    if (parent == nullptr)
        return nullptr;
    storage = parent->mMatrix;
    for (const WZGroup* outer = parent->mParent; outer != nullptr; outer = outer->mParent)
        WZMatrix::PreMultiply(outer->mMatrix, storage);
    return &storage;
}

// ------------------------------------------------------------------------------------------- distances

double WZObject::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

// Measures to the nearer end point, not to the line between the ends, and ignores clamp. With ends
// at (0,0,0) and (10,0,0), the point (5,3,0) gives 34, a distance of about 5.83, although it lies
// 3 from the line.
double WZObject::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    return WZVector3::DistanceSq(p, NearestVertex3D(p));
}

double WZObject::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

double WZObject::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    return WZVector3::PlanDistanceSq(p, NearestVertex(p));
}

// An object that is not track yields the kNoDistance marker, which callers have to tell apart from
// a measured distance.
double WZObject::TrackDistance2D(const WZVector3& p, BOOL clamp) const
{
    return IsTrack() ? Distance2D(p, clamp) : kNoDistance;
}

// ------------------------------------------------------------------------------------------- spheres

void WZObject::ComputeBoundingSphere(WZSphere* accumulate)
{
    // The layer's setting counts only for an object outside a group; a grouped object still gets
    // its sphere. The kinds and objects caught here write their own sphere and do not grow the
    // caller's, so they cannot enlarge it.
    const bool hiddenIn3D = mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr;
    const int kind = mKind;
    if (hiddenIn3D || kind == qvx::kKindOrigin || kind == qvx::kKindReferencePoint || kind == qvx::kKindLight ||
        kind == qvx::kKindCamera || kind == qvx::kKindViewPoint) {
        mCenter = (mStart + mEnd) * 0.5;
        if (kind == qvx::kKindLight) {
            // The radius and its square are stored separately and must agree: 100000 squared is
            // 1e10.
            mRadius = 100000.0;
            mRadiusSq = 1e10;
        } else {
            mRadius = 0.0;
            // Negative again, so MergeBoundingSphere passes over this object while its centre can
            // still be used.
            mRadiusSq = -1e-7;
        }
        return;
    }
    if (accumulate == nullptr) {
        mCenter = (mStart + mEnd) * 0.5;
        mRadius = WZVector3::Distance(mStart, mEnd) * 0.5;
        mRadiusSq = mRadius * mRadius;
        return;
    }
    GrowSphereByPoint(*accumulate, mStart);
    GrowSphereByPoint(*accumulate, mEnd);
}

// Makes s the smallest sphere around both by spanning the line through the two centres. With s at
// 0 and radius 2, and this object at 10 with radius 1, the far points are -2 and 11, so the centre
// becomes 4.5 and the radius 6.5.
void WZObject::MergeBoundingSphere(WZSphere* s) const
{
    if (s == nullptr || mRadiusSq < 0.0)
        return;
    if (s->radiusSq < 0.0) {
        s->center = mCenter;
        s->radius = mRadius;
        s->radiusSq = mRadiusSq;
        return;
    }
    const WZVector3 d = mCenter - s->center;
    const double distSq = d.LengthSq();
    const double dist = std::sqrt(distSq);
    if (dist + mRadius <= s->radius)
        return;
    // With practically equal centres there is no direction to normalise, and dividing by dist
    // below would fail. The larger radius is enough.
    if (distSq < 1e-32) {
        s->radius = std::max(s->radius, mRadius);
        s->radiusSq = s->radius * s->radius;
        return;
    }
    const WZVector3 u = d * (1.0 / dist);
    // The second term counts when this object's sphere encloses s. With radii 5 here and 1 in s,
    // and centres 2 apart, q is 3, the span runs from -3 to 7, and the result is this object's own
    // sphere with centre 2 and radius 5.
    const double q = std::max(s->radius, mRadius - dist);
    const WZVector3 p1 = s->center - u * q;
    const WZVector3 p2 = s->center + u * (dist + mRadius);
    s->center = (p1 + p2) * 0.5;
    s->radiusSq = WZVector3::DistanceSq(s->center, p1);
    s->radius = std::sqrt(s->radiusSq);
}

// ------------------------------------------------------------------------------------------- moves

WZObject* WZObject::SplitAtPixel(const CDrawContext& view, CPoint device)
{
    return SplitAt(view.DeviceToWorld(device));
}

void WZObject::ProjectPixelOntoObject(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    ProjectOntoLine(out, view.DeviceToWorld(device));
}

void WZObject::RotateZParams(double angle, double sine, double cosine, const WZVector3& center)
{
    WZRotation r;
    r.angle = angle;
    r.sine = sine;
    r.cosine = cosine;
    r.center = center;
    RotateZ(r);
}

// Refreshes the plan bounds itself, unlike RotateZParams above and the X and Y forms below.
void WZObject::RotateZByAngle(double angle, const WZVector3& center)
{
    RotateZ(WZRotation::FromAngle(angle, center));
    RefreshPlanBounds();
}

void WZObject::RotateXByAngle(double angle, const WZVector3& center)
{
    RotateX(WZRotation::FromAngle(angle, center));
}

void WZObject::RotateYByAngle(double angle, const WZVector3& center)
{
    RotateY(WZRotation::FromAngle(angle, center));
}

// Builds the turn from simple moves: the axis point goes to the origin, yaw and pitch are taken
// out so that the axis lies along X, the object turns about X, and the steps are undone in reverse
// order. The signs rely on RotateY taking a positive angle from +X towards +Z. The bounds are
// refreshed after each move, so none starts from the bounds of the previous pose.
WZObject* WZObject::RotateAboutAxis(double angle, const WZVector3& point, const WZVector3& direction)
{
    const WZVector3 origin;
    const double yaw = std::atan2(direction.y, direction.x);
    const double pitch = std::atan2(direction.z, std::sqrt(direction.x * direction.x + direction.y * direction.y));
    // For a practically vertical axis the yaw would come from rounding noise in x and y. Both yaw
    // steps are then left out, and they must be left out together or the object ends up turned.
    const bool flat = direction.x * direction.x + direction.y * direction.y < 1e-16;
    Translate(origin - point);
    RefreshPlanBounds();
    if (!flat) {
        RotateZ(WZRotation::FromAngle(-yaw, origin));
        RefreshPlanBounds();
    }
    RotateY(WZRotation::FromAngle(-pitch, origin));
    RefreshPlanBounds();
    RotateX(WZRotation::FromAngle(angle, origin));
    RefreshPlanBounds();
    RotateY(WZRotation::FromAngle(pitch, origin));
    RefreshPlanBounds();
    if (!flat) {
        RotateZ(WZRotation::FromAngle(yaw, origin));
        RefreshPlanBounds();
    }
    Translate(point);
    RefreshPlanBounds();
    return this;
}

// A half turn about the line through the other object's start, along its direction. Null leaves
// this object as it is, and UnitDirection3D supplies +X if the other has no length.
WZObject* WZObject::FlipAboutObject(WZObject* other)
{
    if (other == nullptr)
        return this;
    WZVector3 direction;
    other->UnitDirection3D(direction);
    return RotateAboutAxis(qvx::kPi, other->GetStartPoint(), direction);
}

void WZObject::TransformByMatrixInverse(const WZMatrix& m)
{
    WZMatrix inverse;
    // A nonzero result means that no inverse was obtained, and the object is left untouched. The
    // helper delivers the inverse transposed, so the loop below swaps rows and columns back before
    // the matrix is applied.
    if (WZMatrix::InverseTranspose(m, inverse) != 0)
        return;
    WZMatrix transposed;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            transposed.at(r, c) = inverse.at(c, r);
    }
    TransformByMatrix(transposed);
}

// ------------------------------------------------------------------------------------------- ends

WZVector3 WZObject::NearestVertex(const WZVector3& p) const
{
    const double ds = WZVector3::PlanDistanceSq(p, GetStartPoint());
    const double de = WZVector3::PlanDistanceSq(p, GetEndPoint());
    return ds < de ? GetStartPoint() : GetEndPoint();
}

WZVector3 WZObject::NearestVertexPixels(const CDrawContext& view, CPoint device) const
{
    return NearestVertex(view.DeviceToWorld(device));
}

WZVector3 WZObject::NearestVertex3D(const WZVector3& p) const
{
    const double ds = WZVector3::DistanceSq(p, GetStartPoint());
    const double de = WZVector3::DistanceSq(p, GetEndPoint());
    return ds < de ? GetStartPoint() : GetEndPoint();
}

WZVector3 WZObject::FarthestVertexPixels(const CDrawContext& view, CPoint device) const
{
    return FarthestVertex(view.DeviceToWorld(device));
}

WZVector3 WZObject::FarthestVertex(const WZVector3& p) const
{
    const double ds = WZVector3::PlanDistanceSq(p, GetStartPoint());
    const double de = WZVector3::PlanDistanceSq(p, GetEndPoint());
    return ds > de ? GetStartPoint() : GetEndPoint();
}

WZVector3 WZObject::FarthestVertex3D(const WZVector3& p) const
{
    const double ds = WZVector3::DistanceSq(p, GetStartPoint());
    const double de = WZVector3::DistanceSq(p, GetEndPoint());
    return ds > de ? GetStartPoint() : GetEndPoint();
}

void WZObject::CollectIfTrack(CObList& list)
{
    if (IsTrack())
        list.AddTail(this);
}

void WZObject::NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    NearestPointOnObject(out, view.DeviceToWorld(device));
}

void WZObject::FarthestPointPixels(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    FarthestPoint(out, view.DeviceToWorld(device));
}

double WZObject::NearestEndAngle(const WZVector3& p, WZVector3& end) const
{
    end = NearestVertex(p);
    return AngleAtPoint(p);
}

double WZObject::AngleAtPixel(const CDrawContext& view, CPoint device) const
{
    return AngleAtPoint(view.DeviceToWorld(device));
}

BOOL WZObject::TouchesPoint(const WZVector3& p) const
{
    return IsPointInside(p) || Coincides2D(p);
}

BOOL WZObject::TouchesPointStrict(const WZVector3& p) const
{
    return IsPointInsideStrict(p) || Coincides2D(p);
}

BOOL WZObject::Coincides3D(const WZVector3& p) const
{
    return WZVector3::DistanceSq(GetStartPoint(), p) < qvx::kCoincideSq ||
           WZVector3::DistanceSq(GetEndPoint(), p) < qvx::kCoincideSq;
}

// Both ends inside: a piece half on the mesh is not carried along with it.
void WZObject::CollectInside(const WZObject& mesh, CObList& list)
{
    if (&mesh != this && mesh.ContainsPlanPoint(GetStartPoint()) && mesh.ContainsPlanPoint(GetEndPoint()))
        list.AddTail(this);
}

BOOL WZObject::Coincides2D(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(GetStartPoint(), p) < qvx::kCoincideSq ||
           WZVector3::PlanDistanceSq(GetEndPoint(), p) < qvx::kCoincideSq;
}

// Equality counts as nearer to the end, which matches the tie rule in NearestVertex.
BOOL WZObject::IsNearerEnd(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(p, GetEndPoint()) <= WZVector3::PlanDistanceSq(p, GetStartPoint());
}

// Depends on mMid being up to date, since it compares the stored midpoint with the stored ends. On
// a tie this and NearerEndToMid both give mEnd.
WZVector3 WZObject::FartherEndFromMid() const
{
    return WZVector3::PlanDistanceSq(mMid, mStart) > WZVector3::PlanDistanceSq(mMid, mEnd) ? mStart : mEnd;
}

WZVector3 WZObject::NearerEndToMid() const
{
    return WZVector3::PlanDistanceSq(mMid, mStart) < WZVector3::PlanDistanceSq(mMid, mEnd) ? mStart : mEnd;
}

// Changes z only. The comparison uses plan distance, so a new height does not alter which end is
// picked next time. On a tie this method and SetFarEndElevation both write mEnd.
void WZObject::SetNearEndElevation(double z)
{
    if (WZVector3::PlanDistanceSq(mMid, mStart) < WZVector3::PlanDistanceSq(mMid, mEnd))
        mStart.z = z;
    else
        mEnd.z = z;
}

void WZObject::SetFarEndElevation(double z)
{
    if (WZVector3::PlanDistanceSq(mMid, mStart) > WZVector3::PlanDistanceSq(mMid, mEnd))
        mStart.z = z;
    else
        mEnd.z = z;
}

// The ends are tested independently, so where both lie at p in plan both receive the height. The
// squared limit 1e-14 corresponds to a distance of 1e-7. FALSE means that neither end matched and
// nothing was written.
BOOL WZObject::SetElevationAtEnd(const WZVector3& p)
{
    BOOL any = FALSE;
    if (WZVector3::PlanDistanceSq(mStart, p) < 1e-14) {
        mStart.z = p.z;
        any = TRUE;
    }
    if (WZVector3::PlanDistanceSq(mEnd, p) < 1e-14) {
        mEnd.z = p.z;
        any = TRUE;
    }
    return any;
}

void WZObject::GetMinCorner(WZVector3& out) const
{
    out = WZVector3(std::min(mStart.x, mEnd.x), std::min(mStart.y, mEnd.y), std::min(mStart.z, mEnd.z));
}

void WZObject::GetMaxCorner(WZVector3& out) const
{
    out = WZVector3(std::max(mStart.x, mEnd.x), std::max(mStart.y, mEnd.y), std::max(mStart.z, mEnd.z));
}

// Answers only for a point within 0.00001 of the object in plan; elsewhere it returns the
// kNoDistance marker. GetLowestAt uses the negated marker, so callers must test for the one that
// belongs to the method they called.
double WZObject::GetHighestAt(const WZVector3& p) const
{
    if (Distance2D(p, TRUE) >= 0.00001)
        return kNoDistance;
    WZVector3 nearest;
    NearestPointOnObject(nearest, p);
    return nearest.z;
}

double WZObject::GetLowestAt(const WZVector3& p) const
{
    if (Distance2D(p, TRUE) >= 0.00001)
        return -kNoDistance;
    WZVector3 nearest;
    NearestPointOnObject(nearest, p);
    return nearest.z;
}

BOOL WZObject::IsNearEnd(const WZObject* object, const WZVector3& p, BOOL exact) const
{
    // A group that passes this test and holds p counts as near an end whatever exact says. The
    // order matters: the number comparison below would otherwise turn some of these cases into
    // FALSE.
    if (object != nullptr && object->GetKind() == qvx::kKindGroup && object->IsInside(nullptr) &&
        object->ContainsPlanPoint(p))
        return TRUE;
    if (!exact && object != nullptr && object->GetNumber() == mNumber)
        return FALSE;
    const double length = Length3D();
    // Without length there is no inside to speak of, and the division below must not see zero.
    if (length <= 0.0)
        return TRUE;
    const double t = ParameterOfPoint(p);
    // Turns 60 pixels into a fraction of the length, to compare with t, which runs from 0 to 1.
    // With a factor of 0.1 and a length of 60, d is 0.1, so t below 0.1 or above 0.9 is near. With
    // a length of 10, d is 0.6 and every point counts as near.
    const double d = 60.0 * PlanContext().mLineWidthFactor / length;
    return t < d || t > 1.0 - d;
}

// ------------------------------------------------------------------------------------------- directions

namespace {

// Returns +X for a vector no longer than 1e-12, so callers get a usable direction instead of a
// division by zero.
WZVector3 UnitOr(const WZVector3& v)
{
    const double lengthSq = v.LengthSq();
    if (lengthSq <= 1e-24)
        return WZVector3(1.0, 0.0, 0.0);
    return v * (1.0 / std::sqrt(lengthSq));
}

} // namespace

void WZObject::UnitDirection3D(WZVector3& out) const
{
    out = UnitOr(mEnd - mStart);
}

void WZObject::UnitDirection2D(WZVector3& out) const
{
    const WZVector3 d = mEnd - mStart;
    out = UnitOr(WZVector3(d.x, d.y, 0.0));
}

void WZObject::UnitNormal3D(WZVector3& out) const
{
    const WZVector3 d = mEnd - mStart;
    if (d.LengthSq() <= 1e-24) {
        out = WZVector3(1.0, 0.0, 0.0);
        return;
    }
    out = WZVector3::Cross(UnitOr(d), UpVector);
}

// Drops the height before taking the cross product, so the normal stays in the plan. With UpVector
// along +Z, an object running along +X gets (0,-1,0), the side to its right.
void WZObject::UnitNormal2D(WZVector3& out) const
{
    const WZVector3 d = mEnd - mStart;
    const WZVector3 plan(d.x, d.y, 0.0);
    if (plan.LengthSq() <= 1e-24) {
        out = WZVector3(1.0, 0.0, 0.0);
        return;
    }
    out = WZVector3::Cross(UnitOr(plan), UpVector);
}

// Combines the plan heading with the rise from the nearer end to the farther one, then normalises.
// The cosine and sine have plan length 1, so the slope can stand directly as z: a rise of 1 over a
// length of 10 gives 0.1. The lower limit on length avoids dividing by zero.
void WZObject::TangentAtPoint(WZVector3& out, const WZVector3& p) const
{
    const double a = AngleAtPoint(p);
    const double length = std::max(Length2D(), 1e-15);
    const double slope = (FarthestVertex(p).z - NearestVertex(p).z) / length;
    out = UnitOr(WZVector3(std::cos(a), std::sin(a), slope));
}

void WZObject::TangentAtEnd(WZVector3& out, int whichEnd) const
{
    TangentAtPoint(out, GetEndByIndex(whichEnd));
}

void WZObject::TangentAtPixel(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    TangentAtPoint(out, view.DeviceToWorld(device));
}

// Gives the grade from start to end, negative when falling: a rise of 2 over 50 is 4. An object
// without plan length gives 0, and anything steeper than 100000 percent becomes DBL_MAX, which
// callers must not use in arithmetic.
double WZObject::GetGradePercent() const
{
    const double length = Length2D();
    if (length < 1e-7)
        return 0.0;
    const double grade = (mEnd.z - mStart.z) * 100.0 / length;
    return std::fabs(grade) > 100000.0 ? DBL_MAX : grade;
}

// Differs from GetGradePercent for an object without plan length: it returns DBL_MAX there, even
// when the text reads as zero because the ends share the same height. Text and return value should
// therefore be read separately.
double WZObject::FormatGrade(CString& out) const
{
    const double length = Length2D();
    const double rise = mEnd.z - mStart.z;
    if (length < 1e-7) {
        if (std::fabs(rise) < 1e-7) {
            out = mDoc ? mDoc->FormatPercent(0.0) : CString("0");
        } else {
            out = "Vertical";
        }
        return DBL_MAX;
    }
    const double grade = rise * 100.0 / length;
    if (std::fabs(grade) > 100000.0) {
        out = "Vertical";
        return DBL_MAX;
    }
    if (mDoc != nullptr) {
        out = mDoc->FormatPercent(grade);
    } else {
        out.Format("%.2f%%", grade);
    }
    return grade;
}

// Moves the centre and leaves the radius as it was, so a matrix that scales needs the sphere
// computed again.
void WZObject::TransformCenter(const WZMatrix& m)
{
    WZVector3 c;
    GetCenter(c);
    WZMatrix::TransformPoint(c, m);
    mCenter = c;
}

// ------------------------------------------------------------------------------------------- plan rectangles

void WZObject::GrowScreenRect(const CDrawContext& view, int x, int y)
{
    // With an output origin set, x is shifted and y is also mirrored, so y = 30 with an origin of
    // 100 becomes 70.
    if (view.mOutputOrigin.x != 0 || view.mOutputOrigin.y != 0) {
        x += view.mOutputOrigin.x;
        y = view.mOutputOrigin.y - y;
    }
    mScreenRect.left = std::min<LONG>(mScreenRect.left, x);
    mScreenRect.top = std::max<LONG>(mScreenRect.top, y);
    mScreenRect.right = std::max<LONG>(mScreenRect.right, x);
    mScreenRect.bottom = std::min<LONG>(mScreenRect.bottom, y);
}

void WZObject::GrowScreenRectBy3D(const CDrawContext& view, const WZVector3& p)
{
    if (view.mViewDirection < 0 || view.mViewDirection > 5)
        return;
    const POINT plan = view.WorldToPlan(p);
    GrowScreenRect(view, plan.x, plan.y);
}

// Uses the stored mPaintRect. To clear an old position and show a new one, call it before the
// rectangle changes and again afterwards. A negative erase means that the view's own setting
// decides.
void WZObject::Invalidate(const CDrawContext& view, CDC* dc, int erase)
{
    if (mDoc == nullptr || mDoc->mLoading || !view.HasWindow())
        return;
    RECT r = mPaintRect;
    view.LogicalToDevice(r);
    // The conversion to device units can reverse an axis, and mPaintRect may have top above bottom
    // in value. The sides must be in order before the margin is added, or the margin would shrink
    // the area.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    r.left -= 10;
    r.top -= 10;
    r.right += 10;
    r.bottom += 10;
    const bool doErase = erase < 0 ? !view.mNoErase : erase != 0;
    view.InvalidateDeviceRect(r, doErase);
}

// ------------------------------------------------------------------------------------------- curve editing

void WZObject::ResetPlanEdit()
{
    SetEditHighlighted(FALSE);
    SetSelected(FALSE);
    SetPicked(FALSE);
    SetFeedbackDrawn(FALSE);
}

int WZObject::PickControlPointPixels(const CDrawContext& view, int mode, CPoint device)
{
    return PickControlPoint(mode, view.DeviceToWorld(device));
}

// Index 0 selects the start and any other value the end. The point p plays no part here; the
// stored end is passed on.
void WZObject::AttachEnd(WZObject* object, const WZVector3& p, int whichEnd, int flag)
{
    AttachEndTo(object, whichEnd == 0 ? mStart : mEnd, flag);
}

// ------------------------------------------------------------------------------------------- numbers, style, layers

void WZObject::CollectNumbers(WZObject**& objects, int*& numbers)
{
    if (mNumber == 0)
        return;
    *objects++ = this;
    *numbers++ = mNumber;
}

void WZObject::CopyStyleFrom(const WZObject* other)
{
    if (other == nullptr)
        return;
    mLayer = other->mLayer;
    mStyle = other->mStyle;
    mWidth = other->mWidth;
    mStartMarkerZoom = other->mStartMarkerZoom;
    mEndMarkerZoom = other->mEndMarkerZoom;
    mColor = other->mColor;
    mFillColor = other->mFillColor;
    SetBit(mFlags, qvx::kFlagTrack, (other->mFlags & qvx::kFlagTrack) != 0);
}

// Resolves the layer by name through this object's document. A null name reuses the name of the
// present layer, and if no layer comes back the current one is taken, as in CopyFrom.
void WZObject::MoveToLayer(const CString* name)
{
    if (mDoc == nullptr)
        return;
    const CString layerName = name ? *name : (mLayer ? mLayer->mName : CString());
    WZLayer* layer = mDoc->LayerForPaste(layerName, *this);
    mLayer = layer ? layer : mDoc->mCurrentLayer;
}

WZLayer* WZObject::SetLayer(WZLayer* layer, BOOL recurse)
{
    WZLayer* previous = mLayer;
    mLayer = layer;
    return previous;
}

// An index outside 0 to kMaxStyle becomes 0. Styles 1 to 4 also supply a width, but only if none
// is set, so a width already chosen survives: 3 pixels at a factor of 0.05 give 0.15.
void WZObject::SetStyleIndex(int style)
{
    mStyle = static_cast<BYTE>(style < 0 || style > qvx::kMaxStyle ? 0 : style);
    if (style >= 1 && style <= 4 && mWidth == 0.0f && mDoc != nullptr && !mDoc->mIn3DMode) {
        // The style's width is in screen pixels; the line-width factor is a pixel's size in metres.
        const CDrawContext& plan = PlanContext();
        mWidth = static_cast<float>(LineStyleEntry(style).width * plan.mLineWidthFactor);
    }
}

// Keeps width and style in agreement: width 0 forces style 0, and a positive width on style 0
// switches to style 1. Negative widths are treated as 0.
void WZObject::SetWidth(double width)
{
    mWidth = width < 0.0 ? 0.0f : static_cast<float>(width);
    if (mWidth == 0.0f)
        mStyle = 0;
    else if (mStyle == 0)
        mStyle = 1;
}

void WZObject::RoundToGrid(WZVector3& p) const
{
    if (mDoc != nullptr)
        mDoc->SnapToGrid(p);
}

// The view direction decides which two coordinates of mEnd may move; the third stays as it is, and
// for directions other than 0, 1 and 2 nothing happens. The straight case measures from
// sDragAnchor, which has to be set when the drag begins, while the diagonal case measures from
// mStart.
void WZObject::ConstrainEnd(BOOL diagonal)
{
    const int direction = PlanContext().mViewDirection;
    double* endA = nullptr;
    double* endB = nullptr;
    double startA = 0.0;
    double startB = 0.0;
    double anchorA = 0.0;
    double anchorB = 0.0;
    switch (direction) {
    case 0:
        endA = &mEnd.y, endB = &mEnd.z, startA = mStart.y, startB = mStart.z, anchorA = sDragAnchor.y,
        anchorB = sDragAnchor.z;
        break;
    case 1:
        endA = &mEnd.x, endB = &mEnd.z, startA = mStart.x, startB = mStart.z, anchorA = sDragAnchor.x,
        anchorB = sDragAnchor.z;
        break;
    case 2:
        endA = &mEnd.x, endB = &mEnd.y, startA = mStart.x, startB = mStart.y, anchorA = sDragAnchor.x,
        anchorB = sDragAnchor.y;
        break;
    default:
        return;
    }
    if (diagonal) {
        const double da = *endA - startA;
        const double db = *endB - startB;
        // The longer leg sets both. From start (0,0), an end at (5,-3) becomes (5,-5). A leg of
        // exactly 0 takes the sign of that zero, so (0,4) becomes (4,4) for a positive zero.
        const double m = std::max(std::fabs(da), std::fabs(db));
        *endA = startA + std::copysign(m, da);
        *endB = startB + std::copysign(m, db);
        return;
    }
    // Keeps the larger movement and pins the other coordinate: with the anchor at (0,0), an end at
    // (7,2) becomes (7,0). On a tie the first coordinate is pinned.
    if (std::fabs(*endA - anchorA) > std::fabs(*endB - anchorB))
        *endB = anchorB;
    else
        *endA = anchorA;
}

// The pixel serves only to find the target; the point projected onto it is the present mEnd, not
// the pixel's position.
int WZObject::SnapEndToObjectAt(const CDrawContext& view, CPoint device)
{
    WZObject* target = mDoc ? mDoc->FindObjectAt(view, view.DeviceToWorld(device)) : nullptr;
    if (target == nullptr)
        return qvx::kErrNotFound;
    WZVector3 snapped;
    target->ProjectOntoLine(snapped, mEnd);
    mEnd = snapped;
    // mEndPlan holds mEnd in zoomed logical units, so it must be computed again whenever mEnd
    // moves or the two disagree.
    mEndPlan = POINT{ToLogical(mEnd.x * view.Zoom()), ToLogical(mEnd.y * view.Zoom())};
    return 0;
}

int WZObject::SnapEndToIntersectionAt(const CDrawContext& view, CPoint device)
{
    WZObject* target = mDoc ? mDoc->FindObjectAt(view, view.DeviceToWorld(device)) : nullptr;
    if (target == nullptr || target == sEditedObject)
        return qvx::kErrNotFound;
    // A target can only come from a document, so mDoc is known to be set from here on.
    if (mDoc->Services().CurrentVariant(*mDoc) == kProjectOnlyVariant) {
        WZVector3 snapped;
        target->ProjectOntoLine(snapped, mEnd);
        mEnd = snapped;
    } else {
        WZVector3 crossing;
        // Intersect reports success with 0. Without a crossing mEnd stays where it was, and the
        // method still returns 0 because a target was found.
        if (Intersect(crossing, target, FALSE) == 0)
            mEnd = crossing;
    }
    mEndPlan = POINT{ToLogical(mEnd.x * view.Zoom()), ToLogical(mEnd.y * view.Zoom())};
    return 0;
}

// ------------------------------------------------------------------------------------------- links

namespace {

bool IsEasement(const WZObject* o)
{
    return o->GetKind() == qvx::kKindSpiral || o->GetKind() == qvx::kKindClothoid;
}
bool IsLine(const WZObject* o)
{
    return o->GetKind() == qvx::kKindLine;
}
bool IsCircle(const WZObject* o)
{
    return o->GetKind() == qvx::kKindCircle;
}

} // namespace

// Links are object numbers held on both sides, so all four fields are checked. Clearing one side
// alone would leave the other object naming a neighbour that no longer names it.
void WZObject::Unlink(WZObject* other)
{
    if (other == nullptr || mKind == qvx::kKindText || other->GetKind() == qvx::kKindGroup)
        return;
    if (mStartLink == other->GetNumber())
        mStartLink = 0;
    if (mEndLink == other->GetNumber())
        mEndLink = 0;
    if (other->GetStartLink() == mNumber)
        other->SetStartLink(0);
    if (other->GetEndLink() == mNumber)
        other->SetEndLink(0);
}

// Drops the old links between the pair first, so ends that have moved apart do not stay linked.
// Each end of this object then links to at most one end of o, whose start is tried first. An
// easement's start accepts only a line and its end only a circle, so a spiral ending on a line
// gets no link, nor do two easements. Other pairs link wherever their ends meet in plan.
void WZObject::LinkEnds(WZObject* o)
{
    if (o == nullptr || mKind == qvx::kKindText || o->GetKind() == qvx::kKindGroup)
        return;
    Unlink(o);
    const WZVector3& ts = GetStartPoint();
    const WZVector3& te = GetEndPoint();
    if (WZVector3::CoincidePlan(ts, o->GetStartPoint())) {
        if (!((IsEasement(o) && !IsLine(this)) || (IsEasement(this) && !IsLine(o)))) {
            o->SetStartLink(mNumber);
            mStartLink = o->GetNumber();
        }
    } else if (WZVector3::CoincidePlan(ts, o->GetEndPoint())) {
        if (!((IsEasement(o) && !IsCircle(this)) || (IsEasement(this) && !IsLine(o)))) {
            o->SetEndLink(mNumber);
            mStartLink = o->GetNumber();
        }
    }
    if (WZVector3::CoincidePlan(te, o->GetStartPoint())) {
        if (!((IsEasement(o) && !IsLine(this)) || (IsEasement(this) && !IsCircle(o)))) {
            o->SetStartLink(mNumber);
            mEndLink = o->GetNumber();
        }
    } else if (WZVector3::CoincidePlan(te, o->GetEndPoint())) {
        if (!((IsEasement(o) && !IsCircle(this)) || (IsEasement(this) && !IsCircle(o)))) {
            o->SetEndLink(mNumber);
            mEndLink = o->GetNumber();
        }
    }
}

void WZObject::RelinkEnds()
{
    if (mDoc == nullptr || mKind == qvx::kKindText || mKind == qvx::kKindGroup)
        return;
    // Both neighbours are looked up before any linking. LinkEnds begins by clearing the links to
    // its partner, so if both ends lead to the same object, a later look at mEndLink could already
    // find 0.
    WZObject* start = mStartLink ? mDoc->FindObjectByNumber(mStartLink) : nullptr;
    WZObject* end = mEndLink ? mDoc->FindObjectByNumber(mEndLink) : nullptr;
    if (start != nullptr && start != this)
        LinkEnds(start);
    if (end != nullptr && end != this)
        LinkEnds(end);
}

int WZObject::ContinueParallel(const WZObject& source, double distance)
{
    ParallelCopyScope scope(mDoc);
    scope.Note(source, *this);
    return scope.Walk(distance);
}

void WZObject::NoteChanged()
{
    if (mDoc == nullptr)
        return;
    // The sphere is kept current only in 3D mode. After changes in plan mode it can be out of
    // date, and GetDocumentIfReady computes it again once 3D mode is on.
    if (mDoc->mIn3DMode)
        ComputeBoundingSphere(nullptr);
}

// ------------------------------------------------------------------------------------------- world coordinates

void WZObject::ToWorld(WZVector3& p) const
{
    WZMatrix storage;
    if (const WZMatrix* m = ParentWorldMatrix(storage))
        WZMatrix::TransformPoint(p, *m);
}

void WZObject::WorldStart(WZVector3& out) const
{
    out = mStart;
    ToWorld(out);
}

void WZObject::WorldEnd(WZVector3& out) const
{
    out = mEnd;
    ToWorld(out);
}

void WZObject::WorldCenter(WZVector3& out) const
{
    GetCenter(out);
    ToWorld(out);
}

WZGroup* WZObject::GetTopParent() const
{
    WZGroup* top = mParent;
    while (top != nullptr && top->GetParent() != nullptr)
        top = top->GetParent();
    return top;
}

// On a miss the result is null and end is not written. Without insideCheck the object reports
// itself as hit for any point, so the caller must have made the choice already.
WZObject* WZObject::HitTest(const WZVector3& p, WZVector3* end, BOOL insideCheck)
{
    if (insideCheck && !IsPointInside(p))
        return nullptr;
    if (end != nullptr)
        *end = NearestVertex(p);
    return this;
}

// ------------------------------------------------------------------------------------------- selection

void WZObject::SetSelected(BOOL on)
{
    if (mDoc == nullptr || IsShuttingDown() || IsClosingAll())
        return;
    SetBit(mFlags4, qvx::kFlag4Selected, on);
    ListInSelection(on);
}

// Uses mDoc without testing it, so callers have to check it first, as SetSelected does.
void WZObject::ListInSelection(bool on)
{
    // The mark bit can be cleared by records and copies while the object stays listed, so
    // membership is kept apart from it; only a listed object is searched for.
    if (on == mInSelectionList)
        return;
    if (on) {
        mDoc->mSelection.AddTail(this);
        mInSelectionList = true;
        return;
    }
    POSITION pos = mDoc->mSelection.Find(this);
    if (pos != nullptr)
        mDoc->mSelection.RemoveAt(pos);
    mInSelectionList = false;
}

// Without updateList only the mark changes, so mark and list may differ afterwards.
// mInSelectionList still records the real membership, which lets a later SetSelected put the list
// right.
void WZObject::SetSelectionMark(BOOL on, BOOL isEditorObject, BOOL updateList)
{
    if (updateList) {
        SetSelected(on);
        return;
    }
    SetBit(mFlags4, qvx::kFlag4Selected, on);
}

// The mark is set even if the list is left alone. The search before each change prevents double
// entries and removal of an object that is not listed.
void WZObject::SetSecondarySelected(BOOL on, BOOL ignored, BOOL updateList)
{
    if (IsShuttingDown())
        return;
    SetBit(mFlags4, qvx::kFlag4Secondary, on);
    if (!updateList || mDoc == nullptr || IsClosingAll())
        return;
    POSITION pos = mDoc->mSecondaryObjects.Find(this);
    if (on && pos == nullptr)
        mDoc->mSecondaryObjects.AddTail(this);
    else if (!on && pos != nullptr)
        mDoc->mSecondaryObjects.RemoveAt(pos);
}

void WZObject::SetTemporaryHighlight(BOOL on)
{
    SetEditHighlighted(on);
}

// More than a getter: in 3D mode it also recomputes the stored sphere. The result can be null.
IDocumentModel* WZObject::GetDocumentIfReady()
{
    if (mDoc != nullptr && mDoc->mIn3DMode)
        ComputeBoundingSphere(nullptr);
    return mDoc;
}

// ------------------------------------------------------------------------------------------- names

CString& WZObject::GetDisplayName(CString& out) const
{
    return FormatDisplayName(out, CString());
}

// Builds the text "kind [number]", such as "Line [12]", with "new" in place of number 0. An empty
// own or template name falls back to the text for the kind. GetName takes this format apart again,
// so the space and bracket must not change in one place alone.
CString& WZObject::FormatDisplayName(CString& out, const CString& ownName) const
{
    CString kindText = IsTemplate() ? TemplateDisplayName() : ownName;
    if (kindText.IsEmpty())
        kindText = qvx::KindText(mKind);
    if (IsTemplate()) {
        out.Format("%s [%s]", kindText, qvx::ObjectText(5116).GetString());
        return out;
    }
    CString second;
    if (mNumber == 0)
        second = "new";
    else
        second.Format("%d", mNumber);
    if (mKind == qvx::kKindLine && IsCoupler())
        StringTable::Lookup(5120, kindText);
    out.Format("%s [%s]", kindText, second);
    return out;
}

int WZObject::DrawingEntrySubItem() const
{
    const WZToolSet* tools = mDoc != nullptr ? mDoc->Tools() : nullptr;
    const WZPrototypeObject* entry = tools != nullptr ? tools->FindPrototype(mKind) : nullptr;
    return entry != nullptr ? entry->GetSubItem() : 0;
}

CString& WZObject::GetName(CString& out) const
{
    CString display;
    GetDisplayName(display);
    // Searches from the right, so a bracket inside the name itself survives. In "Line [12]" the
    // bracket is at index 5, and Left(4) also drops the space before it.
    const int bracket = display.ReverseFind('[');
    if (bracket > 0)
        out = display.Left(bracket - 1);
    else
        out = display;
    return out;
}

// ------------------------------------------------------------------------------------------- conforming and lists

void WZObject::CollectForConform(BOOL flag, BOOL force, const WZObject* object)
{
    if (mDoc == nullptr)
        return;
    const bool layerShown = mLayer == nullptr || mLayer->mVisible || mLayer->mAlwaysVisible3D;
    if (!layerShown && !force)
        return;
    if ((mLayer != nullptr && mLayer->mDoNotFollowTrack) || (object != nullptr && object->GetNumber() == mNumber))
        return;
    bool straightToList = false;
    // With flag set, a mesh either skips the track tests or is refused outright, even under force.
    // Without flag, a mesh gets in only through force.
    if (mKind == qvx::kKindMesh) {
        if (flag)
            straightToList = !IsNoConform();
        if (flag && IsNoConform())
            return;
    }
    if (!straightToList && !force) {
        if (mKind == qvx::kKindMesh || IsSimpleDrawing() || !IsTrack() || Length2D() <= 0.00001)
            return;
    }
    if (mDoc->mHonourNoConform && IsNoConform())
        return;
    if (mKind == qvx::kKindSpiral && GetRadius() <= 0.0001)
        return;
    mDoc->mConformList.AddTail(this);
}

// Find stops at the first match, so a second entry of the same object would remain.
void WZObject::RemoveFromList(CObList& list)
{
    POSITION pos = list.Find(this);
    if (pos != nullptr)
        list.RemoveAt(pos);
}

// CObList stores bare pointers and does not delete them, so whoever empties the list must take
// charge of the copies.
void WZObject::CollectCopies(CObList& list)
{
    if (WZObject* copy = CreateSame())
        list.AddTail(copy);
}

// ------------------------------------------------------------------------------------------- property tables

namespace {

constexpr int kTableKinds[] = {qvx::kKindLine, qvx::kKindCircle, qvx::kKindPoint, qvx::kKindGroup,
                               qvx::kKindText, qvx::kKindHelix, qvx::kKindPolygon, qvx::kKindTrack,
                               qvx::kKindSpline, qvx::kKindTurnout, qvx::kKindFractalPlant, qvx::kKindMesh,
                               qvx::kKindSprite, qvx::kKindWater, qvx::kKindCurve, qvx::kKindObj,
                               qvx::kKindGrid};
constexpr int kTableRows = 64;

// One row holds a flag and a number for the same property. Both start at zero.
struct KindTable {
    int flags[kTableRows] = {};
    double values[kTableRows] = {};
};

KindTable* TableOf(int kind)
{
    // One table per kind, shared by all objects of that kind for the life of the process, so
    // setting a value through one object changes it for the others. The array is indexed by kind,
    // which requires each entry of kTableKinds to be at most kKindGrid. Nothing here locks the
    // tables.
    static KindTable tables[qvx::kKindGrid + 1];
    for (int k : kTableKinds) {
        if (k == kind)
            return &tables[kind];
    }
    return nullptr;
}

// Kinds with a table but missing from this list, such as meshes and sprites, store flags only:
// their numbers read as 0.0 and writes are ignored.
bool HasValueTable(int kind)
{
    return kind == qvx::kKindLine || kind == qvx::kKindCircle || kind == qvx::kKindPoint || kind == qvx::kKindGroup ||
           kind == qvx::kKindText || kind == qvx::kKindHelix || kind == qvx::kKindPolygon || kind == qvx::kKindTurnout ||
           kind == qvx::kKindCurve || kind == qvx::kKindWater || kind == qvx::kKindFractalPlant;
}

} // namespace

int WZObject::GetPropertyFlag(int row) const
{
    const KindTable* table = TableOf(mKind);
    if (table == nullptr || row < 0 || row >= kTableRows)
        return 0;
    return table->flags[row];
}

// Returns row for any kind in the range, whether or not the value was stored, so the result does
// not confirm a write.
int WZObject::SetPropertyFlag(int row, int value)
{
    if (mKind < qvx::kKindLine || mKind > qvx::kKindGrid)
        return mKind - 1;
    KindTable* table = TableOf(mKind);
    if (table != nullptr && row >= 0 && row < kTableRows)
        table->flags[row] = value;
    return row;
}

double WZObject::GetKindPropertyValue(int row) const
{
    const KindTable* table = TableOf(mKind);
    if (table == nullptr || !HasValueTable(mKind) || row < 0 || row >= kTableRows)
        return 0.0;
    return table->values[row];
}

void WZObject::SetKindPropertyNumber(int row, double value)
{
    KindTable* table = TableOf(mKind);
    if (table != nullptr && HasValueTable(mKind) && row >= 0 && row < kTableRows)
        table->values[row] = value;
}

void WZObject::SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc)
{
    KindTable* table = TableOf(mKind);
    if (table == nullptr || !HasValueTable(mKind) || row < 0 || row >= kTableRows)
        return;
    // Rows 0 and 1 of points and texts are not taken from typed text. SetKindPropertyNumber has no
    // such exception.
    if ((mKind == qvx::kKindPoint || mKind == qvx::kKindText) && row <= 1)
        return;
    double value = 0.0;
    IDocumentModel* d = doc ? doc : mDoc;
    // ParseLength comes from the document passed in, or else the object's own. Without either, or
    // with text it rejects, the old value stays.
    if (d != nullptr && d->ParseLength(text, value))
        table->values[row] = value;
}

int WZObject::ShowElevationPage(CPropertySheet* sheet)
{
    return mKind == qvx::kKindText ? 2 : IDCANCEL;
}

int WZObject::ShowProperties(CPropertySheet* sheet)
{
    // The object's own pages are on the sheet already; the program adds the pages every object shares.
    if (sheet == nullptr)
        return IDCANCEL;
    const int result = mDoc != nullptr ? mDoc->Services().RunObjectSheet(*sheet, *this)
                                       : static_cast<int>(sheet->DoModal());
    // The rebuild runs before the document forgets the object, and only after OK. The forgetting
    // happens on cancel too, so the document does not hold on to the object once the sheet is
    // closed.
    if (result == IDOK)
        RebuildFromVertices(nullptr);
    if (mDoc != nullptr)
        mDoc->ForgetPropertyObject();
    return result;
}

// ------------------------------------------------------------------------------------------- markers

void WZObject::FixEndMarkerZoom(BOOL on)
{
    mEndMarkerZoom = on && mDoc ? static_cast<float>(PlanContext().mZoom) : 0.0f;
}

void WZObject::FixStartMarkerZoom(BOOL on)
{
    mStartMarkerZoom = on && mDoc ? static_cast<float>(PlanContext().mZoom) : 0.0f;
}

// The pen lives on this stack frame, so Draw2D must be finished with it when it returns.
void WZObject::DrawFeedback(const CDrawContext& view, COLORREF colour, CDC* dc)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    Draw2D(view, &pen, dc);
}

// Compares addresses to see whether the tool is dragging one of this object's own handles. Empty
// entries are skipped, which also keeps a tool without an object from matching one of them.
WZHandle* WZObject::DraggedOwnHandle(const WZTool* tool)
{
    if (tool == nullptr)
        return nullptr;
    const WZObject* dragged = tool->GetObject();
    for (WZHandle* handle : OwnHandles()) {
        if (handle != nullptr && handle == dragged)
            return handle;
    }
    return nullptr;
}
