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
