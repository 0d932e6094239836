#pragma once
// Private messages of the main frame that start-up and the idle loop use.

#include "platform/core/Types.h"

namespace appmsg {
constexpr UINT kDocumentChanged = 0x8834; // - / the document state that became active
constexpr UINT kStartupAction = 0x8848;
constexpr UINT kReloadLibraryBar = 0x884D;
constexpr UINT kRestartTimer = 0x885A;
constexpr UINT kSectionalBuilder = 0x885D;
constexpr UINT kStartupStep = 0x8861;
constexpr UINT kHandCursor = 0x886A;
constexpr UINT kVersionCheck = 0x886C;
constexpr UINT kPlanTick = 0x8866;
constexpr UINT kFramePlanTick = 0x886B;
constexpr UINT kToggle3DView = 0x8850;  // the view wanted (kViewEither toggles) / the CDocInfo it is for, or 0
constexpr WPARAM kViewEither = 0;
constexpr WPARAM kView3D = 1;
constexpr WPARAM kView2D = 2;
constexpr UINT kRevertToSaved = 0x8874;
constexpr UINT kShowTip = 0x8863;
constexpr UINT kKillTimer = 0x8853;
constexpr UINT kKillTimerToo = 0x885B;
constexpr UINT kThreadStatusText = 0x8858; // duration / text, or 0 / CThreadMsg
constexpr UINT kStickyStatusId = 0x8859;   // string id / duration
constexpr UINT kStatusId = 0x8860;         // - / string id
constexpr UINT kThreadMessageBox = 0x8868; // string id, or 0 / CThreadMsg
constexpr UINT kLayoutWizard = 0x8865;
constexpr UINT kTexturesMissing = 0x8875;
constexpr UINT kVersionCheckDone = 0x8876; // the release check's result is ready
constexpr UINT kSetPlanViewSize = 0x8006;  // width / height
constexpr UINT kScriptViewUpdate = 0x8877; // a script asked to redraw the active view
constexpr UINT kScriptFollow = 0x8879;     // the object number a script's 3D view follows, or 0 / -
constexpr UINT kWriteProfileReport = 0x8842;
constexpr UINT kLayersChanged = 0x884E;    // answered with 1
constexpr UINT kEarlierVersion = 0x8864;   // - / 1 when the opened file is of an earlier version
constexpr UINT kShowToolKit = 0x8871;
constexpr UINT kDockingQuery = 0x8002;     // answered with 0
} // namespace appmsg
