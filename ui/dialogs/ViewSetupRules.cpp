/*
 * Computes settings and preview geometry for the view dialogs by plain arithmetic, without windows
 * or stored state. Slider positions, modes and percentages out of range are clamped or replaced by
 * a default instead of being reported. The print functions build on each other: Print3DOutputSize
 * gives the image in printer pixels, Print3DPageRect the paper's picture in the dialog, and
 * Print3DImageRect combines both to place the image on that picture.
 */
#include "ui/dialogs/ViewSetupRules.h"

#include <algorithm>
#include <cmath>

namespace qvx::ui {

// The square makes the steps finest near the top: position 100 gives 0, 99 gives 1, 50 gives 2500.
// Position 1 gives 9801, so the slider cannot produce the full 10000.
int DepthFromSlider(int position)
{
    const int p = std::clamp(position, 1, 100);
    return (100 - p) * (100 - p);
}

// Rounds to the nearest position, so a depth that is no square does not come back exactly: 2600
// gives position 49, which maps to 2601. Depth 10000 would give 0 and is raised to 1.
int SliderFromDepth(int depth)
{
    const int d = std::clamp(depth, 0, 10000);
    return std::clamp(100 - static_cast<int>(std::lround(std::sqrt(static_cast<double>(d)))), 1, 100);
}

double FocalFromSlider(int position) { return 100.0 - std::clamp(position, 0, 100); }

// Bisection works because the reach grows steadily with t. A distance of 2.65 is met at once by t
// = 50; for 5.775 the first reach is too short and t moves to 75, which fits. The reach spans only
// about 0.15 to 10.15, so for a distance well beyond that the loop runs out of steps and t ends at
// the nearer bound.
double FocalForDistance(double distance)
{
    const double tolerance = std::max(distance / 10000.0, 0.0005);
    double low = 0.1;
    double high = 100.0;
    double t = 50.0;
    for (int step = 0; step < 5000; ++step) {
        const double reach = 0.1 * ((t / 10.0) * (t / 10.0) + 1.5);
        if (std::abs(reach - distance) <= tolerance)
            break;
        if (reach < distance) {
            low = t;
            t = (t + high) / 2.0;
        } else {
            high = t;
            t = (t + low) / 2.0;
        }
    }
    return t;
}

int AlphaIndexFromMode(int mode)
{
    constexpr int count = static_cast<int>(std::size(kAlphaMethods));
    // Modes 1 to 5 give 0 to 4; others, such as 0 or 6, give 2, the default "Selected color".
    return mode >= 1 && mode <= count ? mode - 1 : kDefaultAlphaMode - 1;
}

SIZE AlphaPreviewSize(int width, int height)
{
    constexpr int kBox = 128;
    if (width <= 0 || height <= 0)
        return SIZE{0, 0};
    // 640 x 480 becomes 128 x 96. A very flat picture such as 1000 x 2 would round to height 0, so
    // the shorter side is kept at 1 or more.
    if (width >= height)
        return SIZE{kBox, std::max(1, static_cast<int>(std::lround(static_cast<double>(kBox) * height / width)))};
    return SIZE{std::max(1, static_cast<int>(std::lround(static_cast<double>(kBox) * width / height))), kBox};
}

int PrintPercent(int stored)
{
    // Not a clamp: a stored 5 gives 100, not 10.
    return stored >= kSmallestPrintPercent && stored <= kLargestPrintPercent ? stored : kLargestPrintPercent;
}

SIZE Print3DOutputSize(bool fillPage, const PrinterPage& page, SIZE viewClient, int percent)
{
    long long width = page.printableWidth;
    long long height = page.printableHeight;
    if (!fillPage && viewClient.cx > 0 && viewClient.cy > 0) {
        height = width * viewClient.cy / viewClient.cx;
        if (height > page.printableHeight && page.physicalHeight > 0) {
            height = page.printableHeight;
            width = height * page.physicalWidth / page.physicalHeight;
        }
    }
    // The percentage applies to each side, so 50 prints a quarter of the area.
    const int p = PrintPercent(percent);
    return SIZE{static_cast<LONG>(std::max(0LL, width * p / 100)), static_cast<LONG>(std::max(0LL, height * p / 100))};
}

RECT Print3DPageRect(const RECT& client, const PrinterPage& page)
{
    RECT r{client.left + 20, client.top + 10, client.right - 20, client.bottom - 80};
    // A client area smaller than the margins would turn the rectangle inside out; it collapses to
    // zero size instead.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    if (page.physicalWidth <= 0 || page.physicalHeight <= 0)
        return r;
    const long long w = r.right - r.left, h = r.bottom - r.top;
    // Shrink the side that is too long for the paper's aspect, then centre.
    long long fitW = w, fitH = h;
    // Compares the aspects by cross-multiplying, which avoids division and rounding. An area of
    // 300 x 330 for paper of 2550 x 3300 is too wide (990000 > 841500), so the width shrinks to
    // 255.
    if (w * page.physicalHeight > h * page.physicalWidth)
        fitW = h * page.physicalWidth / page.physicalHeight;
    else
        fitH = w * page.physicalHeight / page.physicalWidth;
    const LONG left = r.left + static_cast<LONG>((w - fitW) / 2), top = r.top + static_cast<LONG>((h - fitH) / 2);
    return RECT{left, top, left + static_cast<LONG>(fitW), top + static_cast<LONG>(fitH)};
}

RECT Print3DImageRect(const RECT& pageRect, const PrinterPage& page, SIZE output)
{
    RECT r = pageRect;
    const long long pageW = pageRect.right - pageRect.left, pageH = pageRect.bottom - pageRect.top;
    if (pageW <= 0 || pageH <= 0 || page.physicalWidth <= 0 || page.physicalHeight <= 0)
        return r;
    // Printer pixels per preview pixel, truncated as the preview is in whole pixels.
    const long long perX = std::max(1LL, page.physicalWidth / pageW);
    const long long perY = std::max(1LL, page.physicalHeight / pageH);
    // With paper 2550 wide shown on 255 pixels, perX is 10, and an output of 1200 is inset by 1350
    // / 10 / 2 = 67 on each side. The clamp gives no inset to an output larger than the paper and
    // keeps the sides from crossing.
    const LONG insetX = static_cast<LONG>(std::clamp((page.physicalWidth - output.cx) / perX / 2, 0LL, pageW / 2));
    const LONG insetY = static_cast<LONG>(std::clamp((page.physicalHeight - output.cy) / perY / 2, 0LL, pageH / 2));
    r.left += insetX, r.right -= insetX, r.top += insetY, r.bottom -= insetY;
    return r;
}

} // namespace qvx::ui
