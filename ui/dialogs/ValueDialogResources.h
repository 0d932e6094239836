/*
 * Gives the dialog templates their numeric ids and declares the loader that makes them known to
 * the window system. A dialog class hands its id to the CDialog constructor and calls the loader
 * in its own constructor body. That is early enough, since the template is first needed when the
 * window is built in DoModal.
 */
#pragma once
// The templates and texts of the value entry dialogs and the choosers.

namespace qvx::ui {

// A template is found by its number alone, so these values must stay distinct and equal to the ids
// in the loaded templates.
constexpr unsigned kGetDoubleTemplate = 463;
constexpr unsigned kGetStringTemplate = 464;
constexpr unsigned kGetIntTemplate = 470;
constexpr unsigned kTextEntryTemplate = 286;
constexpr unsigned kCrossSectionTemplate = 3405;
constexpr unsigned kGridOriginTemplate = 7272;
constexpr unsigned kPortalNotchTemplate = 190;
constexpr unsigned kFixedRadiusTemplate = 7323;
constexpr unsigned kCommonScaleTemplate = 186;
constexpr unsigned kMultiLayerGroupTemplate = 435;
constexpr unsigned kSavedOriginalTemplate = 430;
constexpr unsigned kTargetGroupTemplate = 7322;
constexpr unsigned kChooseTurnoutTemplate = 7271;
constexpr unsigned kRotateTemplate = 457;
constexpr unsigned kSnapTemplate = 455;
constexpr unsigned kSliceTemplate = 7140;
constexpr unsigned kCustomWindowSizesTemplate = 7074;
constexpr unsigned kArrayTemplate = 411;
constexpr unsigned kDrawLineTemplate = 193;
constexpr unsigned kDrawCircleTemplate = 194;
constexpr unsigned kTrackSidesTemplate = 189;
constexpr unsigned kMultilineTemplate = 178;
constexpr unsigned kScaleTemplate = 424;
constexpr unsigned kContourProfileTemplate = 191;
constexpr unsigned kPathProfileTemplate = 471;
constexpr unsigned kTextEditorTemplate = 294;
constexpr unsigned kGageNamesTemplate = 195;
constexpr unsigned kExtrusionTemplate = 7018;

// Loads them into the window system; later calls do nothing.
void LoadValueDialogResources();

} // namespace qvx::ui
