#pragma once
// The main frame's bars that each document shows or hides by its mode: the plan's editing bars go
// in 3D and come back in 2D, and the chosen plan's tab brings the bars of its own mode.

#include "platform/core/Types.h"

#include <span>

class CDocInfo;

namespace modebars {

// Captions of the bars both modes may show, and of those only the plan needs.
std::span<const UINT> KeptBars();
std::span<const UINT> PlanOnlyBars();

// What every bar shows now, recorded for the document's current mode.
void Record(CDocInfo& doc);
// Every bar as the document recorded it for its current mode.
void Restore(CDocInfo& doc);
// The plan whose tab was chosen brings its mode's bars when the plan left showed the other mode;
// the left one's bars are recorded first. Nothing changes without a plan left (the first one opened).
void FollowChosenPlan(CDocInfo* chosen, CDocInfo* left);

} // namespace modebars
