#pragma once
// Moving a point (a truck of a car) along connected track: from piece to piece over their linked
// ends, through turnouts by the route they are set for, and the search for the nearest piece when a
// point is first put on the track.

#include "foundation/WZVector3.h"

#include <unordered_map>
#include <vector>

class CDocInfo;
class CObList;
class WZObject;

namespace qvx {

// A point on the track and the way it travels.
struct TrackContact {
    double mHeight = 0.0;   // above the railhead; the moved point is the track point plus this in z
    WZVector3 mPosition;    // the moved point
    WZVector3 mDirection;   // unit, the way of travel
    double mCurvature = 0.0;
    WZObject* mTrack = nullptr; // the piece (a turnout's route part), null when off the track
    WZObject* mOwner = nullptr; // the turnout mTrack belongs to, or null
    double mAlong = 0.0;        // path distance of the point from mTrack's start
    bool mForward = true;       // travel runs from mTrack's start toward its end
};

constexpr int kFollowNoTrack = 5032;

// The pieces of one document that trains may run on, indexed by plan cells for the searches.
class TrackIndex {
public:
    // Takes the document's track list (every piece that can carry trains).
    void Build(const CObList& pieces);
    // The pieces with an end within the tolerance of p in plan.
    void PiecesWithEndNear(const WZVector3& p, std::vector<WZObject*>& out) const;
    // The pieces whose plan box, grown by the tolerance, holds p.
    void PiecesNear(const WZVector3& p, std::vector<WZObject*>& out) const;
    bool Empty() const { return mPieces.empty(); }
    const std::vector<WZObject*>& Pieces() const { return mPieces; }

private:
    std::vector<WZObject*> mPieces;
    std::unordered_map<unsigned long long, std::vector<int>> mEnds;
    std::unordered_map<unsigned long long, std::vector<int>> mBoxes;
    std::vector<int> mLarge; // pieces too large for the box cells
};

// Follows the track of one document. Distances are along the path (plan and rise).
class TrackFollower {
public:
    static constexpr int kTrailSize = 1024;

    TrackFollower(CDocInfo& doc, const TrackIndex& index) : mDoc(doc), mIndex(index) {}

    // Moves the contact by distance >= 0 along its direction, passing onto linked pieces; distance 0
    // only snaps it onto the track. 0 when on track afterwards, else kFollowNoTrack with the contact
    // left where it was and mTrack null.
    int Follow(TrackContact& contact, double distance);
    // Puts the contact onto the nearest piece within tolerance (the hint first, when it carries
    // trains); 0 or kFollowNoTrack.
    int Snap(TrackContact& contact, WZObject* hint);
    // Turns the contact round on its piece.
    static void Reverse(TrackContact& contact);
    // The pieces walked by the last Follow, in order.
    const std::vector<WZObject*>& Trail() const { return mTrail; }

private:
    bool SnapOnto(TrackContact& contact, WZObject* piece) const;
    WZObject* ResolveRoute(WZObject* piece, const WZVector3& end, const WZVector3& travel) const;
    bool EnterNext(TrackContact& contact, const WZVector3& end, const WZVector3& travel);
    bool Accepts(const WZObject* part, const WZVector3& end) const;
    void Settle(TrackContact& contact) const;

    CDocInfo& mDoc;
    const TrackIndex& mIndex;
    std::vector<WZObject*> mTrail;
};

} // namespace qvx
