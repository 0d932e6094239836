#pragma once
// Command ids of the main frame's own commands.

#include "platform/core/Types.h"

namespace appcmd {
constexpr UINT kTutorial = 32787;
constexpr UINT kHelpTopics = 57667;
// The View menu's bars: each shows its bar when hidden and hides it when shown.
constexpr UINT kToolKitBar = 32785;
constexpr UINT kPropertyBar = 34216;
constexpr UINT kObjectDataBar = 34231;
constexpr UINT kDocumentBar = 34239;
constexpr UINT kLibraryBar = 34303;
constexpr UINT kSnapshotBar = 34377;
constexpr UINT kAnimationBar = 34400;
constexpr UINT kViewBar = 34837;
constexpr UINT kInfoBar = 35232;
// Toolbars the user made in Customize under these titles.
constexpr UINT kUserToolsBar = 35294;
constexpr UINT kDiagnosticsBar = 35295;
constexpr UINT kCustomize = 34767;
constexpr UINT kIncreasePositionWidth = 34251;
constexpr UINT kDecreasePositionWidth = 34252;
constexpr UINT kLayoutWizard = 34254;
constexpr UINT kOptions = 34217;
constexpr UINT kFileSettings = 34227;
constexpr UINT kRevertToSaved = 34234;
constexpr UINT kTipOfDay = 34525;
constexpr UINT kRefreshLibraries = 34526;
constexpr UINT kCheckForUpdates = 34588;
constexpr UINT kSystemInformation = 34592;
constexpr UINT kViewRecentUpdates = 34593;
constexpr UINT kCustomWindowSize = 34917;
constexpr UINT kViewTools = 34974;
constexpr UINT kUserTools = 43043;
constexpr UINT kWorkbookStyle = 34300;
constexpr UINT kShortcuts = 34773;
constexpr UINT kResetLayouts = 35099;
constexpr UINT kPortrait = 34919;
constexpr UINT kLandscape = 34920;
// Tool defaults kept as preferences: the data bar's fixed end, what spacing and resizing keep in
// place (left / bottom, centre, right / top), resizing as a group and in proportion, what the arrow
// keys do in 3D, the layer pop-up's width and the direction solids are moved in when connected.
constexpr UINT kFixedStart = 34327;
constexpr UINT kFixedEnd = 34328;
constexpr UINT kChangeDataValue = 34329;
constexpr UINT kSpaceLeft = 34942;
constexpr UINT kResizeLeft = 34946;
constexpr UINT kResizeAsGroup = 34949;
constexpr UINT kNonproportionalResizing = 34549;
constexpr UINT kProportionalResizing = 34550;
constexpr UINT kArrowsRotateCamera = 34999;
constexpr UINT kWideLayerPopup = 34718;
constexpr UINT kThinLayerPopup = 34719;
constexpr UINT kConnectSameDirection = 34457;
constexpr UINT kConnectOppositeDirection = 34458;
constexpr UINT kConnectAutomatically = 34459;
// The profiler's switches and its tracker's display.
constexpr UINT kShowActivityMap = 35104;
constexpr UINT kShowProfileTracker = 35178;
constexpr UINT kShowMiniTracker = 35179;
constexpr UINT kEnableProfiling = 35184;
constexpr UINT kWriteProfileReport = 35189;
constexpr UINT kProfileReportAtExit = 35190;
constexpr UINT kTrackerDisplayedValue = 35041;
constexpr UINT kTrackerStatistics = 35242;
// The Tools menu's user tools, one command each.
constexpr UINT kFirstUserTool = 43044;
constexpr UINT kLastUserTool = 43052;

// The window-size presets: 34906-34915 in one block, three more apart.
constexpr UINT kFirstWindowSize = 34906;
constexpr UINT kLastWindowSize = 34915;
constexpr UINT kWindowSize100 = 34918;
constexpr UINT kWindowSize240 = 34937;
constexpr UINT kWindowSize1200 = 35231;

struct WindowSizePreset {
    UINT command;
    int width;
    int height;
};
constexpr WindowSizePreset kWindowSizes[] = {
    {34912, 1600, 1200}, {34915, 1400, 1050}, {34914, 1280, 1024}, {34906, 1280, 960},
    {35231, 1200, 900},  {34908, 1024, 768},  {34909, 800, 600},   {34910, 640, 480},
    {34913, 480, 360},   {34911, 320, 240},   {34937, 240, 180},   {34918, 100, 75},
};
} // namespace appcmd
