#pragma once
// The connection tool's arcs: a new arc joining two straights, or a straight and a point, with or
// without an easement at each end. The arc's plan hooks hand the connection methods to these steps;
// the rest of the creation frame (feedback, numbering) stays the arc's.

#include "platform/core/Afx.h"

class CDC;
class CDrawContext;
class IDocumentModel;
class WZCircle;
struct WZVector3;

namespace qvx::track {

constexpr int kConnectMethod = 10;
constexpr int kConnectFromObjectMethod = 11;
// Refusals of a connection.
constexpr int kErrReversesObject = 5020;
constexpr int kErrInsideTurnout = 5403;
// Told, not refused: the curve is tighter than its layer's minimum radius, which the layer enforces.
constexpr int kErrBelowMinimumRadius = 5021;
// Mouse flag of the release: no refusal messages.
constexpr UINT kQuietRelease = 0x80000000u;

// Variants of the connection entries (the entry's method id).
enum ConnectionFamily : int {
    kConnectDirect = 27,
    kConnectEasements = 28,
    kConnectFixed = 29,
    kConnectFixedEasements = 30,
    kConnectLadder = 35,
    kConnectQuintic = 66,
    kConnectQuinticFixed = 67,
    kConnectQuinticSingle = 69,
};

bool IsConnectionMethod(int method);
// The family of the current connection entry (direct when there is none).
int CurrentConnectionFamily(const IDocumentModel* doc);
// The press: the bisector and corner of two straights, or the arc's start on one object.
void ConnectionPress(WZCircle& arc, const CDrawContext& view, int method, const WZVector3& p);
// One drag step: places the arc (and its easements); colour receives the warning colour when the
// connection is too tight or runs past a straight.
void ConnectionDrag(WZCircle& arc, const CDrawContext& view, CDC* dc, UINT flags, const WZVector3& mouse,
                    COLORREF& colour);
// The release: 0 when the connection is made (its straights replaced by their trimmed copies, its
// easements added), else the refusal code; a refused connection leaves the document as it was and
// marks the arc to be dropped.
int ConnectionRelease(WZCircle& arc, const CDrawContext& view, UINT flags);

} // namespace qvx::track
