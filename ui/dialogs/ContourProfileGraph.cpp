/*
 * Holds the arithmetic behind the profile graph, apart from any window: fitting a height range to
 * the vertices, listing grid heights and converting between heights or distances and pixels.
 * WidenedRange supplies the range from which MakeContourPlot derives the scales, and ContourPlot's
 * methods then use those scales. Heights are in metres whichever unit system sets the grid.
 */
#include "ui/dialogs/ContourProfileGraph.h"

#include <algorithm>
#include <cmath>

namespace qvx::ui {

namespace {

constexpr double kHalfFoot = 0.1524;
constexpr double kQuarterMetre = 0.25;
constexpr double kFoot = 0.3048;
constexpr double kUnlockedLow = 999999.9;
// A height exactly on the grid stays there, not one step further out.
constexpr double kOnGridSlack = 0.01;

double GridStep(bool metric) { return metric ? kQuarterMetre : kHalfFoot; }

// The grid height at or above z (truncated towards zero as the steps are counted).
double GridAbove(double z, double step) { return std::trunc((z + step) / step + kOnGridSlack) * step; }
// This mirrors GridAbove: for z = -0.3 and a step of 0.25 the count is 0.55 / 0.25 + 0.01 = 2.21,
// cut to 2, which gives -0.5.
double GridBelow(double z, double step) { return -std::trunc((step - z) / step + kOnGridSlack) * step; }

int RoundPixel(double value)
{
    // Limited first, because converting a double that does not fit into an int is undefined.
    const double limited = std::clamp(value, -1.0e9, 1.0e9);
    return static_cast<int>(std::floor(limited + 0.5));
}

} // namespace

ContourHeightRange WidenedRange(ContourHeightRange range, std::span<const double> heights, bool metric)
{
    const double step = GridStep(metric);
    // An unlocked end starts far on the wrong side, so the first finite height within those bounds
    // replaces it.
    if (!range.lockMax || !std::isfinite(range.maximum))
        range.maximum = -kUnlockedLow;
    if (!range.lockMin || !std::isfinite(range.minimum))
        range.minimum = kUnlockedLow;
    const double none[] = {0.0};
    for (double z : heights.empty() ? std::span<const double>(none) : heights) {
        if (!std::isfinite(z))
            continue;
        if (!range.lockMax && range.maximum < z)
            range.maximum = GridAbove(z, step);
        if (!range.lockMin && range.minimum > z)
            range.minimum = GridBelow(z, step);
    }
    // Callers clamp to this range, so minimum must stay below maximum. The maximum is the end that
    // moves: a metric minimum locked at 2.0 over a fitted maximum of 0.5 gives 3.0.
    if (range.minimum >= range.maximum)
        range.maximum = range.minimum + (metric ? 1.0 : kFoot);
    return range;
}

double SnappedHeight(double height, double step)
{
    // Written as a negated test so that NaN, like zero or a negative step, leaves the height
    // unchanged.
    if (!(step > 0.0) || !std::isfinite(step))
        return height;
    return std::round(height / step) * step;
}

std::vector<double> GridHeights(const ContourHeightRange& range, bool metric)
{
    std::vector<double> heights;
    const double step = metric ? kQuarterMetre : 0.5 * kFoot;
    // Grid lines exist from -50 to 50 metres, or -100 to 100 feet.
    for (int i = -200; i <= 200; ++i) {
        const double h = metric ? i * step : (i * 0.5) * kFoot;
        if (h >= range.minimum && h <= range.maximum)
            heights.push_back(h);
    }
    return heights;
}

int ContourPlot::XAt(double distance) const { return left + RoundPixel(distance * horizontalScale); }

int ContourPlot::YAt(double height) const { return bottom - RoundPixel((height - minimum) * verticalScale); }

double ContourPlot::HeightAtY(int y) const
{
    if (!(verticalScale > 0.0))
        return minimum;
    // The pointer is taken to hold the marker 3 pixels above its tip: with bottom 200, scale 100
    // and minimum 0, y = 97 gives 1.0, whose tip is drawn at 100.
    return std::clamp((bottom - y - 3) / verticalScale + minimum, minimum, maximum);
}

ContourPlot MakeContourPlot(const RECT& frame, int labelWidth, double length, const ContourHeightRange& range)
{
    ContourPlot plot;
    // DrawGraph's label box runs from x 4 to 6 pixels before the plot, so with the frame at 0
    // these 11 pixels leave the widest label one to spare.
    plot.left = frame.left + labelWidth + 11;
    plot.right = std::max(plot.left, static_cast<int>(frame.right) - 10);
    plot.top = frame.top + 10;
    plot.bottom = std::max(plot.top, static_cast<int>(frame.bottom) - 10);
    plot.minimum = range.minimum;
    plot.maximum = range.maximum;
    if (length > 0.0 && std::isfinite(length))
        plot.horizontalScale = (plot.right - plot.left) / length;
    const double span = range.maximum - range.minimum;
    if (span > 0.0 && std::isfinite(span))
        plot.verticalScale = (plot.bottom - plot.top) / span;
    return plot;
}

} // namespace qvx::ui
