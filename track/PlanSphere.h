#pragma once
// The view-independent bounds that a track piece keeps from its plan rectangle.

#include "objects/DrawContext.h"
#include "objects/WZObject.h"

namespace qvx::track {

// Sets the object's centre and radius from a rectangle in the view's plan units: the centre in the
// view's plane, the radius half the diagonal.
void SetSphereFromPlanRect(WZObject& object, const CDrawContext& view, const RECT& r);

} // namespace qvx::track
