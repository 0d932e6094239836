// WZCircle: the arc as a polygon and as points of the track-sides outline.

#include "track/circle/WZCircle.h"

#include "preferences/CWZPreferences.h"
#include "track/polygon/WZPolygon.h"
#include "track/TrackPreferences.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::LineConversion;

} // namespace

void WZCircle::ConvertToPolygons(CObList& list)
{
    const double sweep = GetSweepAngle();
    // The negated test also turns away a sweep that is not a number.
    if (!(sweep > 0.0) || !std::isfinite(sweep))
        return;
    static constexpr double kSegmentDegrees[3] = {10.0, 4.0, 1.0};
    const double end = mStartAngle + sweep;
    // Adding 2 after the floor keeps each segment below the chosen limit: 95 degrees at 10 gives 9
    // + 2 = 11 segments of about 8.6 degrees.
    const int k = static_cast<int>(std::floor(sweep * 180.0 / qvx::kPi / kSegmentDegrees[LineConversion()])) + 2;
    const int n = std::max(k, 3);
    const double step = sweep / n;
    const double dz = mEnd.z - mStart.z;
    auto* polygon = new WZPolygon(mDoc);
    polygon->mLayer = mLayer;
    polygon->SetOpen(TRUE);
    polygon->AppendPoint(mStart, mColor);
    // Stopping half a step early keeps rounding from adding a point almost on top of mEnd, which
    // is appended exactly below.
    for (int i = 1; mStartAngle + i * step < end - step / 2.0; ++i) {
        WZVector3 p = ArcPoint(mStartAngle + i * step);
        p.z = mStart.z + static_cast<double>(i) / n * dz;
        polygon->AppendPoint(p, mColor);
    }
    polygon->AppendPoint(mEnd, mColor);
    polygon->RefreshPlanBounds();
    // CObList does not delete its elements, so whoever holds the list has to free the polygon.
    list.AddTail(polygon);
}

void WZCircle::AppendSideOutline(WZPolygon& target) const
{
    const double sweep = GetSweepAngle();
    if (!(sweep > 0.0) || !std::isfinite(sweep))
        return;
    static constexpr double kFactor[3] = {0.4, 0.75, 1.25};
    // A quarter circle at factor 0.4 gives 9 steps, at 1.25 it gives 28; short arcs still get 3.
    const int h = std::max(3, static_cast<int>(std::trunc(sweep * kFactor[LineConversion()] * 45.0 / qvx::kPi)));
    const double step = sweep / h;
    const double dz = mEnd.z - mStart.z;
    // The walk begins at the end farther from mMid and stops one step short of the nearer end,
    // which is left out. On a tie it begins at mStart.
    const bool nearEndIsStart =
        WZVector3::PlanDistanceSq(mStart, mMid) < WZVector3::PlanDistanceSq(mEnd, mMid);
    const auto inner = [&](int i) {
        WZVector3 p = ArcPoint(mStartAngle + i * step);
        p.z = mStart.z + static_cast<double>(i) / h * dz;
        return WZColorVertex(p, mColor);
    };
    if (!nearEndIsStart) {
        target.AppendVertex(WZColorVertex(mStart, mColor));
        for (int i = 1; i < h; ++i)
            target.AppendVertex(inner(i));
        return;
    }
    target.AppendVertex(WZColorVertex(mEnd, mColor));
    for (int i = h - 1; i >= 1; --i)
        target.AppendVertex(inner(i));
}
