#pragma once
// The dialog templates of the track pieces' "Data" pages and of the line's height entry.

namespace qvx::track {

constexpr unsigned kLinePageTemplate = 320;
constexpr unsigned kCirclePageTemplate = 3176;
constexpr unsigned kZInputTemplate = 288;

// Registers the templates with the window system; later calls do nothing.
void LoadTrackDialogResources();

} // namespace qvx::track
