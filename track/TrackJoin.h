#pragma once
// Joining a new piece of track to the pieces already in the plan: the free end a press lands near,
// and the neighbour numbers of pieces whose ends meet smoothly.

#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/WZObject.h"

#include <optional>

namespace qvx::track {

// A free end a press may start from: the piece and the end (0 start, 1 end).
struct FreeEnd {
    WZObject* piece = nullptr;
    int end = 0;
    WZVector3 point;
};

// How near (in metres) a press must come to a free end of track to start from it: six pixels of
// the view, through its window's mapping (one logical unit a pixel without a window).
double EndCaptureReach(const CDrawContext& view);

// The nearest free end of a visible track piece of the document's current list within reach of p
// (metres, in plan); none when no such end is that near.
std::optional<FreeEnd> FreeTrackEndNear(const IDocumentModel& doc, const WZVector3& p, double reach);

// Records piece and each track piece of the current list whose end meets one of its ends (same
// point, continuing direction) as neighbours of each other. Only for a track piece.
void JoinTouchingEnds(WZObject& piece, IDocumentModel& doc);

} // namespace qvx::track
