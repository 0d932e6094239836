#pragma once
// The rules of the 3D view's small set-up dialogs, ahead of the view they serve: the stereo
// adjustment's slider mapping, the transparency set-up's preview and method list, and the size a 3D
// view is printed at with its page preview. Registry values out of range fall back to defaults here.

#include "platform/gdi/Geometry.h"

namespace qvx::ui {

// Stereo depth (0..10000) and the depth slider (1..100, "Full" at the top): p = 100 - sqrt(d).
int DepthFromSlider(int position);
int SliderFromDepth(int depth);
// The focal slider (0..100) shows 100 - the focal setting.
double FocalFromSlider(int position);
// The focal setting whose focus distance, 0.1 * ((t / 10)^2 + 1.5), is the camera's eye-to-target
// distance: bisection over 0.1..100 from 50, within max(distance / 10000, 0.0005).
double FocalForDistance(double distance);

// Transparency methods in list order; the stored mode is the index + 1.
inline constexpr const char* kAlphaMethods[] = {"Brightest is clear", "Darkest is clear", "Selected color",
                                                "Brighter than color", "Darker than color"};
inline constexpr int kDefaultAlphaMode = 3;
int AlphaIndexFromMode(int mode);
inline int AlphaModeFromIndex(int index) { return index + 1; }
// Only the three colour methods use the target colour.
inline bool AlphaUsesColour(int index) { return index > 1; }
// A picture scaled to fit 128 x 128 with its aspect kept, the shorter side to the nearest pixel.
SIZE AlphaPreviewSize(int width, int height);

struct PrinterPage {
    int printableWidth = 0;
    int printableHeight = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
};

inline constexpr int kSmallestPrintPercent = 10;
inline constexpr int kLargestPrintPercent = 100;
// A stored size outside 10..100 percent prints at full size.
int PrintPercent(int stored);
// The printed image in printer pixels: the whole printable area with fillPage, else the view's
// aspect across the printable width (or height when too tall); then scaled by the percentage.
SIZE Print3DOutputSize(bool fillPage, const PrinterPage& page, SIZE viewClient, int percent);
// The page drawn in the dialog: the area left of margins, shrunk to the page's aspect and centred.
RECT Print3DPageRect(const RECT& client, const PrinterPage& page);
// The image inside that page picture, inset by half the unused paper on each side.
RECT Print3DImageRect(const RECT& pageRect, const PrinterPage& page, SIZE output);

} // namespace qvx::ui
