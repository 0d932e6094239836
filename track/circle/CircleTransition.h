#pragma once
// Method 50 of the circle entries: a transition spiral from a picked curve, line or spiral and a
// projecting arc that continues it. The arc's plan hooks hand the method's own steps to these.

#include "platform/core/Afx.h"

class CDC;
class CDrawContext;
class WZCircle;
class WZObject;
struct WZVector3;

namespace qvx::track {

constexpr int kTransitionMethod = 50;

// The press on the picked object: the anchor and the arc's radius there. False when the object
// cannot carry a transition (nothing is then started).
bool TransitionPress(WZCircle& arc, WZObject& picked, const WZVector3& press);
// One drag step: lays the spiral from the anchor and the arc on from it; colour receives the warning
// colour when the arc is tighter than the layer allows.
void TransitionDrag(WZCircle& arc, const CDrawContext& view, CDC* dc, const WZVector3& mouse, COLORREF& colour);
// The release hands the spirals to the document (the second only while it is wanted) as the start
// of the creation's undo step.
void TransitionRelease(WZCircle& arc);

} // namespace qvx::track
