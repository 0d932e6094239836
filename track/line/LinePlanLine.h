#pragma once
// Whether a line draws as one plain plan line in a view, for the plan paint's batch of lines.

#include "objects/PlanLineBatch.h"

// True for a plain line (no track, solid, markers, length label or highlight) with the pen and
// ends its own drawing would use; the state the drawing leaves in the view is set as it would be.
bool PlainPlanLineOfLine(WZObject& object, const CDrawContext& view, qvx::PlainPlanLine& out);
