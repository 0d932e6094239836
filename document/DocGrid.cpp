// The drawing grid in the plan: minor and major lines over the layout area.

#include "document/CDocInfo.h"

#include "document/Housekeeping.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kDefaultMajor = 0.1;
constexpr double kDefaultMinor = 0.01;
// Stretches the far limit a little so that a line lying exactly on the area's edge survives
// rounding: with origin 0, a size of 10 gives a limit of 10.01 and the line at 10 is kept.
constexpr double kLimitFactor = 1.001;
// Far more lines than any window shows: a guard against absurd settings, not a drawing rule.
constexpr double kMaxLines = 100000.0;

// The sign is dropped, and a zero, infinite or NaN value gives the fallback.
double Spacing(double value, double fallback)
{
    const double a = std::fabs(value);
    return a > 0.0 && std::isfinite(a) ? a : fallback;
}

// The plan axes of a view: which model coordinate runs across (h) and up (v), and the sign across.
struct GridAxes {
    int h = 0, v = 1;
    double sign = 1.0;
};

// Views 1 and 4 run x across and z up, 0 and 3 run y across and z up, the others x and y. Views 1,
// 3 and 5 are mirrored across.
GridAxes AxesOf(int view)
{
    GridAxes axes;
    if (view == 1 || view == 4)
        axes = {0, 2, 1.0};
    else if (view == 0 || view == 3)
        axes = {1, 2, 1.0};
    if (view == 1 || view == 3 || view == 5)
        axes.sign = -1.0;
    return axes;
}

double Component(const WZVector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

LONG Logical(double v)
{
    return WZObject::ToLogical(v);
}

} // namespace

CDocInfo::GridSpacing CDocInfo::GetGridSpacing() const
{
    GridSpacing g;
    if (mGridMode == 1) {
        // With a centre distance of 0.05 and a radius of 0.4 the major square is 0.5, and the
        // minor one 0.25 in minor mode 2 or 0.125 otherwise.
        const double square = Spacing(2.0 * mCenterToCenter + mFavoriteMinimumRadius, kDefaultMajor);
        g.majorX = g.majorY = square;
        g.minorX = g.minorY = mTessaryMinorMode == 2 ? square / 2.0 : square / 4.0;
        g.minorOn = mTessaryMinorMode != 0;
        return g;
    }
    g.majorX = Spacing(mGridMajorX, kDefaultMajor);
    g.majorY = Spacing(mGridMajorY, kDefaultMajor);
    g.minorX = Spacing(mGridMinorX, kDefaultMinor);
    g.minorY = Spacing(mGridMinorY, kDefaultMinor);
    g.minorOn = mShowGridMinor != 0;
    return g;
}

void CDocInfo::GridLines(double origin, double size, double step, bool negative, double visibleLow,
                         double visibleHigh, std::vector<double>& out)
{
    out.clear();
    if (!(step > 0.0) || !std::isfinite(origin) || !std::isfinite(size))
        return;
    const double upper = (size - origin) * kLimitFactor;
    // With size 10, origin 2 and step 1, upper is 8.008. With the negative extension lower is
    // -12.008 and the lines run from -12 to 8; without it lower is -2 and they run from -2 to 8.
    const double lower = negative ? -(upper + 2.0 * origin) : -origin;
    // Line k lies at -origin + k step; the first and last k inside both the area and the window.
    double first = std::ceil((std::max(lower, visibleLow) + origin) / step);
    if (negative && -origin + first * step <= lower)
        first += 1.0;
    if (!negative)
        first = std::max(first, 0.0);
    double last = std::floor((std::min(upper, visibleHigh) + origin) / step);
    if (-origin + last * step >= upper)
        last -= 1.0;
    // Written as a negated test so that a NaN bound also ends here. A range with too many lines is
    // dropped whole, not thinned out.
    if (!(last >= first) || last - first > kMaxLines)
        return;
    // Each position is computed from k, so rounding errors do not add up along the grid.
    for (double k = first; k <= last; k += 1.0)
        out.push_back(-origin + k * step);
}

void CDocInfo::DrawGrid(const CDrawContext& view, CDC* dc)
{
    if (dc == nullptr || mIn3DMode || !mShowGrid || (!mShowGridMajor && !mShowGridMinor))
        return;
    const double zoom = view.Zoom();
    const GridAxes axes = AxesOf(view.mViewDirection);
    const double oH = Component(mDisplayOrigin, axes.h), oV = Component(mDisplayOrigin, axes.v);
    const double sH = Component(mDrawingSize, axes.h), sV = Component(mDrawingSize, axes.v);

    // The window in logical units, and how many of them one pixel covers.
    CRect clip;
    dc->GetClipBox(&clip);
    CDocInfo::OffsetClamped(clip, view.mScrollOrigin);
    CSize pixel(1, 1);
    dc->DPtoLP(&pixel);
    const double pixelUnits = std::max(std::abs(pixel.cx), std::abs(pixel.cy)) > 0
                                  ? std::max(std::abs(pixel.cx), std::abs(pixel.cy))
                                  : 1.0;
    double hLow = clip.left / zoom, hHigh = clip.right / zoom;
    // A line's logical x is sign times zoom times h, so on a mirrored axis a window from 2 to 5
    // shows h from -5 to -2. The ends swap to keep hLow the smaller one.
    if (axes.sign < 0.0) {
        const double low = -hHigh;
        hHigh = -hLow;
        hLow = low;
    }
    const double vLow = clip.top / zoom, vHigh = clip.bottom / zoom;

    const int style = mGridLineStyle == 1 ? PS_DASH : mGridLineStyle == 2 ? PS_DOT : PS_SOLID;
    // Width 0 is GDI's one-pixel pen whatever the mapping; printing takes the view's minimum width
    // instead.
    const int width = view.mPrinting ? view.mPrintMinPenWidth : 0;
    const auto colour = [&](COLORREF c) { return view.mColorMode == 0 ? qvx::ColorToGray(c) : c; };
    CPen minorPen(style, width, colour(mGridMinorColor));
    CPen majorPen(style, width, colour(mGridMajorColor));
    const GridSpacing spacing = GetGridSpacing();

    const double vFrom = mNegativeExtension ? -zoom * (oV + sV) : zoom * -oV;
    const double vTo = zoom * (sV - oV);
    const double hFrom = mNegativeExtension ? -(zoom * (sH + oH) * axes.sign) : -(zoom * oH * axes.sign);
    const double hTo = zoom * (sH - oH) * axes.sign;
    std::vector<double> lines;
    // The two directions are tested separately, so unequal steps can leave only one set drawn. At
    // zoom 50 and one unit per pixel, a step of 0.01 gives 0.5 and is skipped, while 0.1 gives 5
    // and is drawn.
    const auto drawGroup = [&](CPen* pen, double stepH, double stepV) {
        dc->SelectObject(pen);
        // Lines closer than a pixel would only fill the window.
        if (stepH * zoom >= pixelUnits) {
            GridLines(oH, sH, stepH, mNegativeExtension, hLow, hHigh, lines);
            for (double h : lines) {
                const LONG x = Logical(axes.sign * zoom * h);
                view.DrawLine2D(dc, x, Logical(vFrom), x, Logical(vTo));
            }
        }
        if (stepV * zoom >= pixelUnits) {
            GridLines(oV, sV, stepV, mNegativeExtension, vLow, vHigh, lines);
            for (double v : lines) {
                const LONG y = Logical(zoom * v);
                view.DrawLine2D(dc, Logical(hFrom), y, Logical(hTo), y);
            }
        }
    };
    // The pens are locals, so the old pen has to be back in dc before they are destroyed.
    CPen* old = dc->GetCurrentPen();
    // Minor lines go first so that major lines cover them where both fall on the same place.
    if (spacing.minorOn)
        drawGroup(&minorPen, spacing.minorX, spacing.minorY);
    if (mShowGridMajor)
        drawGroup(&majorPen, spacing.majorX, spacing.majorY);
    dc->SelectObject(old);
}

// Returns the end points in pairs, two per line, on the plane z = 0. Unlike DrawGrid it applies no
// window and no pixel test, so the number of lines follows from area, spacing and extension alone.
// The result is reset first, so a false return leaves it cleared.
bool CDocInfo::GetGridLines3D(GridLines3D& out) const
{
    out = {};
    if (!mGrid3D || (!mShowGridMajor && !mShowGridMinor))
        return false;
    const double oX = mDisplayOrigin.x, oY = mDisplayOrigin.y;
    const double sX = mDrawingSize.x, sY = mDrawingSize.y;
    const double xFrom = mNegativeExtension ? -(sX + oX) : -oX;
    const double yFrom = mNegativeExtension ? -(sY + oY) : -oY;
    // Infinite window bounds drop out of the max and min in GridLines, which leaves the area's own
    // limits.
    const double everywhere = std::numeric_limits<double>::infinity();
    std::vector<double> lines;
    const auto addGroup = [&](std::vector<WZVector3>& ends, double stepX, double stepY) {
        GridLines(oX, sX, stepX, mNegativeExtension, -everywhere, everywhere, lines);
        for (double x : lines) {
            ends.emplace_back(x, yFrom, 0.0);
            ends.emplace_back(x, sY - oY, 0.0);
        }
        GridLines(oY, sY, stepY, mNegativeExtension, -everywhere, everywhere, lines);
        for (double y : lines) {
            ends.emplace_back(xFrom, y, 0.0);
            ends.emplace_back(sX - oX, y, 0.0);
        }
    };
    const GridSpacing spacing = GetGridSpacing();
    if (spacing.minorOn)
        addGroup(out.minor, spacing.minorX, spacing.minorY);
    if (mShowGridMajor)
        addGroup(out.major, spacing.majorX, spacing.majorY);
    const auto colour = [&](COLORREF c) { return mColorMode == 0 ? qvx::ColorToGray(c) : c; };
    out.minorColour = colour(mGridMinorColor);
    out.majorColour = colour(mGridMajorColor);
    return true;
}
