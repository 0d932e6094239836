#pragma once
// The dialog templates of the layer dialogs.

namespace qvx::ui {

constexpr unsigned kLayerListNameTemplate = 427;
constexpr int kLayerListNameEdit = 3101;

constexpr unsigned kLayerSelectTemplate = 401;
constexpr int kLayerSelectCombo = 2967;
constexpr unsigned kLayerChooseTemplate = 3421;

constexpr unsigned kLayerEnableTemplate = 453;
namespace layerdlg {
constexpr int kAddLayer = 2566;
constexpr int kModifyLayer = 2568;
constexpr int kMoveUp = 2570;
constexpr int kMoveDown = 2573;
constexpr int kEditActiveOnly = 2975;
constexpr int kGroupLayer = 2976;
constexpr int kExport = 3117;
constexpr int kSetCombo = 3100;
constexpr int kUpdateCombo = 3101;
constexpr int kNewSet = 204;
constexpr int kRemoveSet = 206;
constexpr int kKeepVisible = 3102;
constexpr int kKeepFrozen = 3104;
constexpr int kReactivate = 3103;
constexpr int kList = 2514;
constexpr int kApply = 497;
constexpr int kUpdate = 202;
constexpr int kSetsGroup = 3098;
} // namespace layerdlg

constexpr unsigned kLayerPageTemplate = 254;
constexpr unsigned kLayerQuestionableTemplate = 421;

constexpr unsigned kObjectListTemplate = 461;
namespace objectlistdlg {
constexpr int kList = 2560;
constexpr int kType = 2562;
constexpr int kSummarize = 2564;
constexpr int kVisibleOnly = 2565;
constexpr int kRecursive = 3719;
constexpr int kExport = 2743;
} // namespace objectlistdlg

// Registers the templates with the window system; later calls do nothing.
void LoadLayerDialogResources();

} // namespace qvx::ui
