#pragma once
// The main frame's toolbars, button pictures, status-bar pictures and bar titles.

#include <vector>

#include "platform/core/Types.h"

namespace frameres {

// Toolbar resources (button ids with their pictures).
constexpr UINT kFileBar = 128;
constexpr UINT kDocumentBar = 493;
constexpr UINT kPropertiesBar = 494;
constexpr UINT kViewBar = 495;
constexpr UINT kToolKit = 196;
constexpr UINT kLineStyles = 137;
constexpr UINT kSpiralLengths = 155;
constexpr UINT kSpiralLengthLabels = 483;
// The pictures of the Document bar's spiral-length button for each length, without and with labels.
constexpr UINT kSpiralLengthShown = 484;
// The same toolbar with the large pictures: a resource of its own.
constexpr UINT LargeOf(UINT toolbar) { return toolbar + 30000; }
// The tool families, the toolkit entries and the entries' methods.
constexpr UINT kFirstToolCommand = 33000;
constexpr UINT kLastToolCommand = 34085;
// Status-bar pictures: the 3D button in 2D and in 3D, then six plan orientations.
constexpr UINT kIndicator2D = 7148;
constexpr UINT kIndicator3D = 7149;
constexpr UINT kFirstOrientation = 7150;
// The frame's own pictures (MainFrm1): 24 of 16 x 17, the background in the mask colour.
constexpr UINT kFrameImages = 7140;
constexpr int kFrameImageCount = 24;

// Bar titles (string ids).
constexpr UINT kTitleFile = 3601;
constexpr UINT kTitleProperties = 3602;
constexpr UINT kTitleDocument = 3603;
constexpr UINT kTitleDiagnostics = 3613;
constexpr UINT kTitleToolKit = 5176;
constexpr UINT kTitleSpiralLength = 5179;
constexpr UINT kTitleSnapshots = 5182;
constexpr UINT kTitleAnimations = 5183;
constexpr UINT kTitleLibraryBar = 5184;
constexpr UINT kTitleData = 5185;
constexpr UINT kTitleLineStyles = 5186;
constexpr UINT kTitleView = 5585;
constexpr UINT kTitleUserTools = 5601;
constexpr UINT kTitleInfoBar = 5677;

// Registers the resources once; false when the script does not load.
bool LoadFrameResources();
// The buttons of a toolbar resource, in order; empty for an id that is none.
std::vector<UINT> BarButtons(UINT toolbar);
// The buttons of the Tool Kit's resource: the four families, then every entry and method with a picture.
std::vector<UINT> ToolKitButtons();

} // namespace frameres
