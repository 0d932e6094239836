/*
 * Finds where two lines cross in plan by comparing their slopes, and clamps numbers and trims text
 * for other code. The slope routines report failure through their return code, so the result
 * argument counts only after a 0. The routines share no state and can be called in any order.
 */
#include "foundation/PlanLines.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

constexpr double kVerticalDx = 1e-16;

} // namespace

int IntersectLines2D(WZVector3& out, const WZVector3& a0, const WZVector3& a1, const WZVector3& b0,
                     const WZVector3& b1)
{
    const double dxa = a1.x - a0.x;
    const double dxb = b1.x - b0.x;
    if (std::fabs(dxa) < kVerticalDx) {
        if (std::fabs(dxb) < kVerticalDx)
            return kLinesParallel;
        // Line a has no slope here, so x comes from a and y from b: a at x = 2 with b from (0, 0)
        // to (4, 2) gives (2, 1).
        out.x = a0.x;
        const double mb = (b1.y - b0.y) / dxb;
        out.y = b0.y + mb * (out.x - b0.x);
    } else {
        const double ma = (a1.y - a0.y) / dxa;
        if (std::fabs(dxb) < kVerticalDx) {
            out.x = b0.x;
        } else {
            const double mb = (b1.y - b0.y) / dxb;
            if (std::fabs(ma - mb) < kVerticalDx)
                return kLinesParallel;
            // Both lines are taken as y = m * x + c and set equal: slope 1 through (0, 0) and
            // slope -1 through (0, 4) give x = 4 / 2 = 2.
            out.x = (b0.y - mb * b0.x - (a0.y - ma * a0.x)) / (ma - mb);
        }
        out.y = a0.y + ma * (out.x - a0.x);
    }
    const double length = std::sqrt(dxa * dxa + (a1.y - a0.y) * (a1.y - a0.y) + (a1.z - a0.z) * (a1.z - a0.z));
    if (length > 1e-11) {
        const double d = std::hypot(out.x - a0.x, out.y - a0.y);
        out.z = a0.z + d / length * (a1.z - a0.z);
    }
    return 0;
}

int LineSlope(double& slope, double x0, double y0, double x1, double y1)
{
    if (std::fabs(x1 - x0) < kVerticalDx)
        return kLinesParallel;
    slope = (y1 - y0) / (x1 - x0);
    return 0;
}

double ClampedAsin(double x)
{
    return std::asin(ClampToRange(x, -1.0, 1.0));
}

double ClampedAcos(double x)
{
    return std::acos(ClampToRange(x, -1.0, 1.0));
}

double ClampToRange(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

std::string TrimBlanks(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

void DropTrailingLineBreak(std::string& text)
{
    // Stops after two characters, so a text ending in three line feeds keeps one.
    for (int i = 0; i < 2 && !text.empty() && (text.back() == '\r' || text.back() == '\n'); ++i)
        text.pop_back();
}

} // namespace qvx
