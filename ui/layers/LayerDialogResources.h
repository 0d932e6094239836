/*
 * Holds the numeric ids of the layer dialogs' templates and of their controls. A dialog is created
 * from its template id, and its code then reaches each control by id. The nested namespaces keep
 * the dialogs apart, because names such as kList and kExport occur in more than one of them with
 * different numbers.
 */
#pragma once
// The dialog templates of the layer dialogs.

namespace qvx::ui {

// A control id has to be unique only within its own dialog: 3101 is the name edit here and also
// layerdlg::kUpdateCombo.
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

// The page's source file keeps more ids of this template in an enum of its own, so check a new id
// against both lists.
constexpr unsigned kLayerPageTemplate = 254;
constexpr unsigned kLayerQuestionableTemplate = 421;
namespace layerpage {
constexpr int kSuperelevate = 3191;
constexpr int kSuperelevation = 3484;
// Shown and hidden together with the bar and kRange by the kSuperelevate box.
constexpr int kRangeLow = 3488;
// A static control reports clicks only with the SS_NOTIFY style, which the range stepping depends
// on.
constexpr int kRange = 3489;
constexpr int kReferencesWhileFrozen = 3193;
constexpr int kHideContourLines = 3418;
constexpr int kSmoothShade = 2798;
constexpr int kNoTerrainConform = 3313;
constexpr int kNoFollowTrack = 3192;
constexpr int kHideRails = 2877;
constexpr int kHideTies = 3194;
constexpr int kThirdRail = 3195;
constexpr int kColour = 3201;
constexpr int kRailColour = 3692;
constexpr int kGauge = 2786;
// First button of the text display group. The exchange counts from here in tab order, so the
// stored value is a position in the group and not an id.
constexpr int kTextAlways = 3225;
constexpr int kTextHiddenFrozen = 3229;
constexpr int kTextHiddenInactive = 3231;
constexpr int kEnforceMinRadius = 3497;
} // namespace layerpage

constexpr unsigned kLayerBallastTemplate = 3361;
namespace ballastpage {
constexpr int kBallast = 2855;
constexpr int kSecondBallast = 2857;
constexpr int kRoadbed = 2874;
constexpr int kBottomSurface = 2876;
constexpr int kInnerWidth = 2858;
constexpr int kOuterWidth = 2860;
constexpr int kHeight = 2861;
constexpr int kLowerInnerWidth = 2862;
constexpr int kLowerOuterWidth = 2863;
constexpr int kLowerHeight = 2864;
constexpr int kRoadbedWidth = 2869;
constexpr int kRoadbedHeight = 2871;
// The edits of the eight lengths, upper ballast, lower ballast, roadbed.
constexpr int kLengthEdits[8] = {kInnerWidth, kOuterWidth, kHeight, kLowerInnerWidth, kLowerOuterWidth, kLowerHeight,
    kRoadbedWidth, kRoadbedHeight};
constexpr int kBallastColour = 2867;
constexpr int kLowerBallastColour = 2868;
constexpr int kRoadbedColour = 2873;
constexpr int kBallastTexture = 3069;
constexpr int kLowerBallastTexture = 3071;
// The edits' labels, enabled with them.
constexpr int kInnerWidthLabel = 2878;
// The label ids run without a gap in the order of kLengthEdits: entry 6, kRoadbedWidth, has label
// 2878 + 6 = 2884.
constexpr int kOuterWidthLabel = 2879;
constexpr int kHeightLabel = 2880;
constexpr int kLowerInnerWidthLabel = 2881;
constexpr int kLowerOuterWidthLabel = 2882;
constexpr int kLowerHeightLabel = 2883;
constexpr int kRoadbedWidthLabel = 2884;
constexpr int kRoadbedHeightLabel = 2885;
} // namespace ballastpage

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
