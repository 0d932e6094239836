// The sectional-track builder's attach logic and the objects a mesh carries along.

#include "track/TrackWork.h"

#include "document/CDocInfo.h"

#include "objects/EditInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Start value of the nearest-piece search. The comparison is a strict less-than, so a piece this
// far away or farther is not picked.
constexpr double kSectionalFar = 99999999999.9;

// A track object of the list other than skip whose ends touch p.
WZObject* TouchingTrack(const CObList& track, const WZObject* skip, const WZVector3& p)
{
    for (POSITION pos = track.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(track.GetNext(pos));
        // The number is compared as well as the pointer, so another object carrying skip's number
        // does not count as a neighbour. With no skip the number compared is 0, which leaves out
        // objects numbered 0.
        if (o != skip && o->GetNumber() != (skip != nullptr ? skip->GetNumber() : 0) && o->Coincides3D(p))
            return o;
    }
    return nullptr;
}

bool IsPlacedPiece(const WZGroup* builder, const WZObject* object)
{
    return builder != nullptr && const_cast<WZGroup*>(builder)->Members().Find(const_cast<WZObject*>(object)) != nullptr;
}

} // namespace

namespace qvx::track {

// Picks the given piece, or else the nearest track object, then chooses one of its vertices and
// moves the marker there. The result is the outer object, even when the vertex came from a group
// member.
WZObject* TrackWork::FindSectionalAttachPoint(WZObject* piece, const WZVector3& point, bool keepFreeEnd)
{
    CollectTrackObjects(true, 0, 0);
    WZObject* attach = piece;
    if (attach == nullptr) {
        double best = kSectionalFar;
        for (POSITION pos = mDoc.mTrackObjects.GetHeadPosition(); pos != nullptr;) {
            auto* o = static_cast<WZObject*>(mDoc.mTrackObjects.GetNext(pos));
            // Measured to the piece itself: a straight's line runs on through its neighbours.
            const double d = o->Distance2D(point, TRUE);
            if (d < best) {
                best = d;
                attach = o;
            }
        }
    }
    if (attach == nullptr)
        return nullptr;
    WZObject* candidate = attach;
    // A group (a placed assembly) attaches by its member under the point.
    for (int depth = 0; candidate->GetKind() == qvx::kKindGroup; ++depth) {
        WZObject* member = depth < 64 ? candidate->HitTest(point, nullptr, FALSE) : nullptr;
        // When no member is hit, or after 64 levels of nesting, the group is returned with the
        // marker and the stored attach number left as they were.
        if (member == nullptr || member == candidate)
            return attach;
        candidate = member;
    }
    WZVector3 at = candidate->PickVertex(point);
    // With keepFreeEnd set, a piece outside the builder's group keeps the picked vertex even if
    // another track touches it.
    if (!keepFreeEnd || IsPlacedPiece(mDoc.Services().SectionalBuilderGroup(), attach)) {
        if (TouchingTrack(mDoc.mTrackObjects, candidate, at) != nullptr) {
            // That end is taken: the other end is tried, when a third piece does not hold it too.
            const WZVector3 other = candidate->FarthestVertex(at);
            if (TouchingTrack(mDoc.mTrackObjects, candidate, other) == nullptr)
                at = other;
        }
    }
    MoveSectionalMarker(at);
    mDoc.mSectionalAttachNumber = attach->GetNumber();
    return attach;
}

void TrackWork::MoveSectionalMarker(const WZVector3& at)
{
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
        return;
    // The limit is on a squared distance, so it means 1e-8 in plan. Such a move, or one in z
    // alone, is stored without updating the views.
    if (WZVector3::PlanDistanceSq(at, mDoc.mSectionalAttachPoint) < 1e-16) {
        mDoc.mSectionalAttachPoint = at;
        return;
    }
    WZPoint marker(&mDoc);
    marker.SetStartPoint(mDoc.mSectionalAttachPoint);
    marker.SetEndPoint(mDoc.mSectionalAttachPoint);
    // The views are updated once with the marker at the old point and once at the new, and the
    // stored point changes between the two calls.
    mDoc.UpdateAllViews(1, &marker);
    mDoc.mSectionalAttachPoint = at;
    marker.SetStartPoint(at);
    marker.SetEndPoint(at);
    mDoc.UpdateAllViews(1, &marker);
}

void TrackWork::AlignSectionalPiece(WZObject* piece)
{
    if (piece == nullptr)
        return;
    WZObject* moved = piece;
    if (piece->GetKind() == qvx::kKindGroup) {
        CObList& members = static_cast<WZGroup*>(piece)->Members();
        // Only a group of exactly one member can be aligned: the member supplies the ends and
        // angles, while the group itself is moved.
        if (members.GetCount() != 1)
            return;
        piece = static_cast<WZObject*>(members.GetHead());
    }
    CollectTrackObjects(true, 0, 0);
    WZVector3 q;
    double x = 0.0;
    bool joined = false;
    std::vector<WZVector3> ends{piece->GetStartPoint(), piece->GetEndPoint()};
    if (const auto* turnout = dynamic_cast<const qvx::ITrackEnds*>(piece);
        turnout != nullptr && piece->GetKind() == qvx::kKindTurnout && turnout->CountEnds() > 2)
        ends.push_back(turnout->GetEndPointAt(2));
    for (const WZVector3& end : ends) {
        WZObject* neighbour = TouchingTrack(mDoc.mTrackObjects, piece, end);
        // The list may hold the enclosing group, which touches its own member's ends and must not
        // count as a neighbour.
        if (neighbour != nullptr && neighbour != moved) {
            q = end;
            x = neighbour->AngleAtPoint(q);
            joined = true;
            break;
        }
    }
    if (!joined) {
        q = mDoc.mSectionalAttachPoint;
        // This pi cancels the one in turn, leaving the difference between the piece's own angles
        // at q and m.
        x = piece->AngleAtPoint(q) + std::numbers::pi;
    }
    const WZVector3 m = piece->NearestVertex(q);
    const double y = piece->AngleAtPoint(m);
    // Brings the piece's angle at m to x - pi, opposite the neighbour's. With x = 0 and y = pi/2
    // the turn is -3pi/2, a quarter turn.
    const double turn = -(y - x + std::numbers::pi);
    if (!std::isfinite(turn) || !std::isfinite(m.x) || !std::isfinite(m.y))
        return;
    // The move comes first so that m lies on q in plan; turning about q then leaves the joint in
    // place.
    moved->Translate(WZVector3(q.x - m.x, q.y - m.y, 0.0));
    moved->RefreshPlanBounds();
    moved->RotateZByAngle(turn, q);
    moved->RefreshPlanBounds();
}

// The result is the document's own list, so the next call empties what an earlier caller still
// refers to.
CObList& TrackWork::CollectMeshDependents(WZObject* mesh)
{
    mDoc.mMeshDependents.RemoveAll();
    if (mesh == nullptr)
        return mDoc.mMeshDependents;
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos))->CollectInside(*mesh, mDoc.mMeshDependents);
    return mDoc.mMeshDependents;
}

} // namespace qvx::track
