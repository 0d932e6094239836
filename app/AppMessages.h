#pragma once
// Private messages of the main frame that start-up and the idle loop use.

#include "platform/core/Types.h"

namespace appmsg {
constexpr UINT kStartupAction = 0x8848;
constexpr UINT kReloadLibraryBar = 0x884D;
constexpr UINT kRestartTimer = 0x885A;
constexpr UINT kSectionalBuilder = 0x885D;
constexpr UINT kStartupStep = 0x8861;
constexpr UINT kHandCursor = 0x886A;
constexpr UINT kVersionCheck = 0x886C;
constexpr UINT kPlanTick = 0x8866;
} // namespace appmsg
