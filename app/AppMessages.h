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
constexpr UINT kShowTip = 0x8863;
constexpr UINT kLayoutWizard = 0x8865;
constexpr UINT kTexturesMissing = 0x8875;
constexpr UINT kVersionCheckDone = 0x8876; // lParam: a versioncheck::Result the frame deletes
constexpr UINT kSetPlanViewSize = 0x8006;  // width / height
} // namespace appmsg
