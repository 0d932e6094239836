#pragma once
// Where an auto-hidden bar's floating frame goes as it slides out of or into its side's auto-hide
// bar: the target beside the anchor (the auto-hide bar's window rectangle), and the five steps by
// which the edge facing the frame's interior moves.

#include <vector>

#include "platform/core/Types.h"
#include "platform/mfc/ControlBar.h"

// The slid-out rectangle for a side (CBRS_ALIGN_LEFT, _TOP, _RIGHT or _BOTTOM); size is the bar's
// floating size and takes the anchor's extent across the side.
CRect SECAutoHideSlideTarget(DWORD dwSide, const CRect& anchor, CSize& size);
// The five rectangles of a slide; sliding in, the last one is empty.
std::vector<CRect> SECAutoHideSlideSteps(DWORD dwSide, const CRect& target, CSize size, BOOL bHide);
