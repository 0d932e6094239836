#pragma once
// What the document and its objects ask of the track layer about the whole drawing: links between
// the ends of track pieces that meet, heights carried over to touching pieces and the sectional
// builder's placing. The track layer implements it for one document; the program sets it on each
// document it makes (IDocumentModel::SetTrackWork), and a document without it links nothing.

#include "foundation/WZVector3.h"

class WZObject;

namespace qvx {

class ITrackWork {
public:
    virtual ~ITrackWork() = default;

    // Links the ends of the track pieces that meet (plan, height within the gauge or anyHeight,
    // opposed directions); only while the links are stale.
    virtual void ConnectTrackEnds(bool anyHeight) = 0;
    // The neighbour numbers among the selected pieces whose ends meet.
    virtual void RelinkSelection() = 0;
    // With automatic elevation, the ends of track touching the changed piece take its end heights.
    virtual void SnapNeighbourEnds(WZObject* changed, const WZObject* alsoSkip) = 0;
    // The sectional builder: the piece to attach to (the given piece, or the track nearest the point,
    // a group by its member there) with the attach marker moved onto its end there; null when there
    // is no track.
    virtual WZObject* FindSectionalAttachPoint(WZObject* piece, const WZVector3& point, bool keepFreeEnd) = 0;
    // Marks the pieces at every open joint: two free ends that look joined (a gap narrower than half
    // the gauge, or ends that meet with a kink) but are not. Clears the marks of every other piece;
    // answers the number of open joints.
    virtual int MarkOpenJoints() = 0;
};

} // namespace qvx
