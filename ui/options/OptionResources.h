#pragma once
// Templates and texts of the Options dialog and its pages.

namespace qvx::options {

constexpr unsigned kOptionsTemplate = 600;
constexpr int kPageAreaId = 606;
constexpr int kPageListId = 607;
// The page area in dialog units; every page's template has this size.
constexpr int kPageAreaX = 86;
constexpr int kPageAreaY = 6;
constexpr int kPageAreaWidth = 520;
constexpr int kPageAreaHeight = 236;

constexpr unsigned kChangeLibraryTitle = 5158;
constexpr unsigned kSectionalLibraryTitle = 5290;
constexpr unsigned kNo3DYet = 5404;
constexpr unsigned kBadMruCount = 5565;

// Loads them into the window system; later calls do nothing.
void LoadOptionResources();

} // namespace qvx::options
