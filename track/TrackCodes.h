#pragma once
// Codes and colours that several kinds of track piece use alike.

#include "platform/core/Types.h"

namespace qvx::track {

// The view mode that draws track only and marks the free ends of pieces.
constexpr int kTrackOnlyMode = 5;
// End marker kinds: at a free end in that mode, and at both ends of an emphasised piece.
constexpr int kFreeEndMarker = 12;
constexpr int kEmphasisedMarker = 8;
// What the walk along a piece's segments carries into its first segment.
constexpr double kFirstSegment = -10.0;
// The current-object codes of a piece being dragged out and of one just released.
constexpr int kDraggingCode = 70;
constexpr int kReleasedCode = 72;
// The circle shown round a picked point, and a piece drawn where it cannot be built as asked.
constexpr COLORREF kPickedColour = RGB(0, 255, 255);
constexpr COLORREF kWarningColour = RGB(0, 210, 255);
// The message box for a value the property grid cannot take.
constexpr unsigned kInvalidValueMessage = 5364;

} // namespace qvx::track
