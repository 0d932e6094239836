#pragma once
// Joining a new piece of track to the pieces already in the plan: the free end a press lands near,
// and the neighbour numbers of pieces whose ends meet smoothly.

#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/WZObject.h"

#include <optional>
#include <utility>

namespace qvx::track {

// A free end a press may start from: the piece, the end (0 start, 1 end, -1 another route end of a
// turnout), its point and the simple piece that ends there (a turnout's route part).
struct FreeEnd {
    WZObject* piece = nullptr;
    int end = 0;
    WZVector3 point;
    WZObject* part = nullptr;
};

// How near (in metres) a press must come to a free end of track to start from it: six pixels of
// the view, through its window's mapping (one logical unit a pixel without a window).
double EndCaptureReach(const CDrawContext& view);

// The nearest free end of a visible track piece of the document's current list within reach of p
// (metres, in plan); none when no such end is that near.
std::optional<FreeEnd> FreeTrackEndNear(const IDocumentModel& doc, const WZVector3& p, double reach);

// The end of the piece (of a turnout, one of its route ends) nearest p when that end is free, and
// the direction the track runs on out of it; none when the nearest end is joined.
std::optional<std::pair<FreeEnd, double>> NearestEndIfFree(const IDocumentModel& doc, WZObject& piece,
                                                           const WZVector3& p);

// The widest gap an open joint may have (metres): half the gauge of the piece's layer, at most a
// centimetre. Ends nearer than that look joined in the plan.
double OpenJointReach(const IDocumentModel& doc, const WZObject& piece);

// Marks the pieces at every open joint among the track pieces: two ends nearer than the reach in
// plan and level within the gauge that do not run on into each other, where neither end is joined to
// another piece. A turnout offers its outer route ends. Clears every other piece's mark; answers the
// number of open joints.
int MarkOpenJoints(const IDocumentModel& doc, const CObList& pieces);

// One end of an open joint: the top-level piece the user picked (a turnout or group as a whole),
// the track piece under the pick and the end point.
struct JointEnd {
    WZObject* piece = nullptr;
    WZObject* leaf = nullptr;
    WZVector3 at;
};

enum class JointClosing { kClosed, kNotNear, kTooSharp, kHeld };

// Whether the two ends lie within the open-joint reach of each other.
bool FormOpenJoint(const IDocumentModel& doc, const JointEnd& first, const JointEnd& second);

// Closes an open joint: the second piece (else the first) moves onto the other end when its other
// ends are free, or a straight held elsewhere has its end moved; the joint links, a small kink left
// by the pieces' own geometry is allowed on both. The moved piece is replaced with an undo record.
// Refuses a joint whose kink exceeds the play a track joint has, or whose pieces are both held
// at their other ends and are not straights.
JointClosing CloseOpenJoint(IDocumentModel& doc, const JointEnd& first, const JointEnd& second);

// Records piece and each track piece of the current list whose end meets one of its ends (same
// point, continuing direction) as neighbours of each other. Only for a track piece.
void JoinTouchingEnds(WZObject& piece, IDocumentModel& doc);

} // namespace qvx::track
