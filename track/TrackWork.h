#pragma once
// The track layer's work over one whole document: the work lists of track objects, the links
// between track ends that meet, heights carried over to touching pieces, the sectional builder's
// attach point and alignment, and the objects a mesh carries along. The document keeps the lists
// and flags; this holds the code. The program sets one on each document it makes.

#include "objects/TrackWork.h"

#include <vector>

class CDocInfo;
class CObList;
class Undo;

namespace qvx::track {

class TrackWork final : public ITrackWork {
public:
    explicit TrackWork(CDocInfo& doc) : mDoc(doc) {}

    void ConnectTrackEnds(bool anyHeight) override;
    void RelinkSelection() override;
    void SnapNeighbourEnds(WZObject* changed, const WZObject* alsoSkip) override;
    WZObject* FindSectionalAttachPoint(WZObject* piece, const WZVector3& point, bool keepFreeEnd) override;
    int MarkOpenJoints() override;

    // Takes the conform list and the track objects in it afresh; the links become stale.
    void CollectTrackObjects(bool keepAttach, int conformArg1, int conformArg2);
    // The same links as ConnectTrackEnds by pairing every piece with every later one; the spatial
    // search must agree.
    void ConnectTrackEndsByPairs(bool anyHeight);
    // The visible line-only polygons of the current list, by the height of their middles.
    void CollectFlaggedPolygons();
    // Turns and moves a new piece to run on from the track it touches (or the attach point).
    void AlignSectionalPiece(WZObject* piece);
    // The objects of the current list inside the mesh's plan area (a group's members one by one).
    CObList& CollectMeshDependents(WZObject* mesh);

private:
    void MoveSectionalMarker(const WZVector3& at);
    bool RecordedInThisStep(const WZObject& o);
    void NoteRecorded(const WZObject& o);

    CDocInfo& mDoc;
    // The pieces whose heights the open undo step already holds.
    struct SnapRecords {
        const Undo* ring = nullptr;
        int step = -1;
        std::vector<const WZObject*> objects;
    } mSnapRecords;
};

} // namespace qvx::track
