#pragma once
// The dialog templates of the track pieces' "Data" pages, the line's height entry and the turnout's
// and label's pages.

namespace qvx::track {

constexpr unsigned kLinePageTemplate = 320;
constexpr unsigned kCirclePageTemplate = 3176;
constexpr unsigned kCurvePageTemplate = 7324;
constexpr unsigned kZInputTemplate = 288;
constexpr unsigned kTurnoutPageTemplate = 3184;
constexpr unsigned kSymbolPageTemplate = 3365;
constexpr unsigned kPolygonPageTemplate = 347;

// Registers the templates with the window system; later calls do nothing.
void LoadTrackDialogResources();

} // namespace qvx::track
