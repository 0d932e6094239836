/*
 * Puts the camera on the track and turns its target along the rails. The eye is snapped to the
 * last track used or else to the nearest piece, moved along by the length of the offset, and only
 * then written back to the document and its marker objects. The follower's result code passes
 * through, with 0 for success.
 */
#include "animation/EngineerCamera.h"

#include "animation/TrackFollow.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"

#include <cmath>

namespace qvx {

namespace {

constexpr double kTargetAhead = 1.0;
// Compared with a squared length, so it stands for a plan direction of length 1e-16. Below that
// there is no usable heading and the target stays as it was.
constexpr double kLevelDirection = 1e-32;

WZObject* FirstOfKindIn(const CObList& list, int kind)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        if (object->GetKind() == kind)
            return object;
    }
    return nullptr;
}

// Moves a marker object; the plan views are told before and after while the plan shows.
void MoveMarker(CDocInfo& doc, WZObject& marker, const WZVector3& to)
{
    if (!doc.mIn3DMode)
        doc.UpdateAllViews(1, &marker);
    marker.SetStartPoint(to);
    marker.SetEndPoint(to);
    marker.RefreshPlanBounds();
    if (!doc.mIn3DMode)
        doc.UpdateAllViews(1, &marker);
}

// The contact on the track piece nearest the point in plan, when none lies within snapping reach.
int SnapToNearest(TrackFollower& follower, const TrackIndex& index, TrackContact& contact)
{
    // The contact carries the eye's position, so its height is taken off to search at rail level
    // and added again before snapping.
    const WZVector3 ground = contact.mPosition - WZVector3(0, 0, contact.mHeight);
    WZObject* nearest = nullptr;
    WZVector3 nearestPoint;
    double best = INFINITY;
    for (WZObject* piece : index.Pieces()) {
        WZVector3 at;
        piece->NearestPointOnObject(at, ground);
        const double d = WZVector3::PlanDistanceSq(at, ground);
        if (d < best) {
            best = d;
            nearest = piece;
            nearestPoint = at;
        }
    }
    // Happens only when no piece gave a finite distance, for example with an empty index.
    if (nearest == nullptr)
        return kFollowNoTrack;
    contact.mPosition = WZVector3(nearestPoint.x, nearestPoint.y, nearestPoint.z + contact.mHeight);
    return follower.Snap(contact, nearest);
}

} // namespace

int PlaceCameraOnTrack(CDocInfo& doc, const WZVector3* offset)
{
    if (!doc.mIn3DMode)
        doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZObject* camera = FirstOfKindIn(*doc.mCurrentList, kKindCamera);
    WZObject* origin = FirstOfKindIn(*doc.mCurrentList, kKindOrigin);
    if (camera == nullptr) {
        doc.mEngineerTrack = nullptr;
        return kFollowNoTrack;
    }
    // In 3D the eye leads and the marker follows it; in plan the marker is what the user sees, so
    // the eye is read from it.
    if (doc.mIn3DMode)
        MoveMarker(doc, *camera, doc.mCameraEye);
    else
        doc.mCameraEye = camera->GetStartPoint();

    const CWZPreferences* prefs = CWZPreferences::Instance();
    TrackContact contact;
    contact.mHeight = prefs != nullptr ? prefs->mCabOverRailheadHeight : 0.0;
    contact.mPosition = doc.mCameraEye;
    contact.mDirection = doc.mCameraTarget - doc.mCameraEye;
    // The heading is levelled so that looking up or down does not affect the direction given to
    // the follower.
    contact.mDirection.z = 0.0;
    TrackIndex index;
    index.Build(doc.mTrackObjects);
    TrackFollower follower(doc, index);
    int result = follower.Snap(contact, doc.mEngineerTrack);
    if (result != 0)
        result = SnapToNearest(follower, index, contact);
    // Only the offset's length counts, not its direction. Without an offset the distance is 0.
    if (result == 0)
        result = follower.Follow(contact, offset != nullptr ? offset->Length() : 0.0);
    // Stored even when following failed, so the next call starts from the piece the contact last
    // held.
    doc.mEngineerTrack = contact.mTrack;
    if (result != 0)
        return result;
    const WZVector3 eye = contact.mPosition;
    MoveMarker(doc, *camera, eye);

    WZVector3 along = contact.mDirection;
    along.z = 0.0;
    if (WZVector3::Dot(along, along) > kLevelDirection) {
        // The old target's foot on the line of travel says which way the engineer looks.
        const WZVector3 toTarget = doc.mCameraTarget - eye;
        // With the eye at (0,0), a heading of (1,0) and the old target at (-3,4), t is -3 and the
        // foot (-3,0). The new target becomes (-1,0), so an engineer looking back keeps looking
        // back. A target straight to the side gives a look of length 0, and the heading is used
        // instead.
        const double t = (toTarget.x * along.x + toTarget.y * along.y) / WZVector3::Dot(along, along);
        const WZVector3 foot = eye + along * t;
        WZVector3 look = foot - eye;
        look.z = 0.0;
        const double length = look.Length();
        if (length > 0.0 && std::isfinite(length))
            doc.mCameraTarget = eye + look * (kTargetAhead / length);
        else
            doc.mCameraTarget = eye + along * (kTargetAhead / along.Length());
        doc.mCameraTarget.z = eye.z;
    }
    if (origin != nullptr)
        MoveMarker(doc, *origin, doc.mCameraTarget);
    doc.mCameraEye = eye;
    return 0;
}

} // namespace qvx
