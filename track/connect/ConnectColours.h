#pragma once
// Colours the connect tool and the connections it builds draw alike.

#include "platform/core/Types.h"

namespace qvx::track {

// The hooks at the ends a connection may join.
constexpr COLORREF kHookColour = RGB(255, 255, 255);

} // namespace qvx::track
