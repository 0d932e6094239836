// Clothoid drawing: chains of straight segments handed to the document's shared track body, the
// track-sides outline and the export as line entities.

#include "track/TrackTies.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDisplayList.h"
#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackChain.h"
#include "track/TrackDocument.h"
#include "track/clothoid/WZClothoid.h"
#include "track/polygon/WZColorVertex.h"
#include "track/polygon/WZPolygon.h"
#include "track/TrackCodes.h"
#include "track/TrackPreferences.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kFreeEndMarker;
using qvx::track::kEmphasisedMarker;
using qvx::track::kTrackOnlyMode;

// Brings an angle into [-pi, pi] with the slack the bend bookkeeping has always used.
double IntoHalfTurn(double a)
{
    // A non-finite angle counts as 0, so one bad direction can't turn the bends built on it into
    // not-a-number.
    if (!std::isfinite(a))
        return 0.0;
    a = std::remainder(a, 2.0 * M_PI);
    // remainder has already brought the angle within half a turn, so 3.5 is now about -2.783. This
    // lower limit sits just above -pi, so an angle of exactly -pi comes out as +pi and a reversed
    // direction has one form.
    while (a < -3.141592653489793)
        a += 2.0 * M_PI;
    while (a > 3.141592653689793)
        a -= 2.0 * M_PI;
    return a;
}

// The bend of each segment against the one before: half-turn jumps are undone first.
std::vector<double> Bends(const std::vector<WZVector3>& points, double firstDirection)
{
    // Gives one bend fewer than there are points, and none for a single point. The first segment
    // is measured against firstDirection, the later ones against the segment before them.
    std::vector<double> bends;
    double previous = IntoHalfTurn(firstDirection);
    for (size_t i = 1; i < points.size(); ++i) {
        const double w = std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x);
        // atan2 jumps by a full turn where a direction crosses the negative x axis. With previous
        // 3.0 and w -3.0, previous becomes about -3.283, so the turn is 0.283 and not -6.0, and
        // the stored bend is 0.157.
        if (w < -M_PI_2 && previous > M_PI_2)
            previous -= 2.0 * M_PI;
        else if (w > M_PI_2 && previous < -M_PI_2)
            previous += 2.0 * M_PI;
        bends.push_back((w - previous) / 1.8);
        // The raw direction is kept, not the shifted one, so the jump test starts each time from a
        // value in atan2's own range.
        previous = w;
    }
    return bends;
}

using qvx::track::LineConversion;

} // namespace

std::vector<WZVector3> WZClothoid::SegmentPoints(double step) const
{
    // Both ends are exact whatever the step: the first point is the stored start and the last is
    // placed at the total length. Only the points between follow the step.
    std::vector<WZVector3> points{mStartPoint};
    // The count is rounded, and the last segment takes up the remainder. A plan length of 10 with
    // a step of 3 gives n = 3: points 3 and 6 past the start, then the end. The cap is applied
    // before the cast, so a tiny step can't overflow the int.
    const int n = static_cast<int>(std::min(Length2D() / step + 0.5, 100000.0));
    for (int k = 1; k < n; ++k)
        points.push_back(PlacedPoint(mStartArcLength + k * step));
    points.push_back(PlacedPoint(mTotalLength));
    return points;
}

void WZClothoid::DrawEndMarkers(const CDrawContext& view, CDC* dc)
{
    const bool emphasised = qvx::track::EndMarkersEmphasised(*this);
    const auto mark = [&](int which, int code, double angle) {
        qvx::track::DrawEndMarker(*this, view, dc, which, code, angle);
    };
    if (mStartMarker != 0 || mEndMarker != 0 || emphasised) {
        // Each end has its own flag that holds its marker back. The free-end markers further down
        // test neither flag.
        if (!(mFlags & qvx::kFlagPrepared3D))
            mark(0, emphasised ? kEmphasisedMarker : mStartMarker, AngleAtPoint(mStartPoint) + M_PI);
        if (!(mFlags2 & qvx::kFlag2FeedbackDrawn))
            mark(1, emphasised ? kEmphasisedMarker : mEndMarker, AngleAtPoint(mEnd) + M_PI);
    }
    if (view.mViewMode != kTrackOnlyMode)
        return;
    // In track-only mode an end without a neighbour gets the free-end marker as well, on top of
    // any marker drawn above.
    if (mStartNeighbour == nullptr)
        mark(0, kFreeEndMarker, AngleAtPoint(mStartPoint) + M_PI);
    if (mEndNeighbour == nullptr)
        mark(1, kFreeEndMarker, AngleAtPoint(mEnd) + M_PI);
}

int WZClothoid::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    // The comparisons are negated so that a not-a-number length is refused too, before it reaches
    // the divisions below.
    if (!(mTotalLength >= 1e-9) || !(Length2D() > 0.0))
        return 0;
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc != nullptr)
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(Length3D(), doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing));
    // One segment for every 15 units of zoomed length, from 10 to 1000 in all. A length of 300 at
    // zoom 2 gives 600 / 15 = 40. The inner limit keeps the value within int range before the
    // cast.
    const int n = std::clamp(static_cast<int>(std::min(Length2D() * view.Zoom() / 15.0, 1e6)), 10, 1000);
    return DrawChain2D(view, pen, dc, SegmentPoints(Length2D() / n));
}

std::vector<double> WZClothoid::PlanBends(const std::vector<WZVector3>& points) const
{
    // The visible piece may start after the inflection point, so the first bend is taken against
    // the heading plus the tangent change up to that start. Draw3D passes the same direction.
    return Bends(points, mHeading + mStartTangentChange);
}

void WZClothoid::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    // When the display list call succeeds the drawing is done, and none of the checks or set-up
    // below runs.
    if (qvx::track::CallDisplayList(*this, view))
        return;
    if (!IsTrack() && view.mViewMode == kTrackOnlyMode)
        return;
    if (!(mTotalLength >= 1e-7) || !(Length2D() > 0.0) || (mFlags4 & qvx::kFlag4InvisibleLines))
        return;
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    static const double kVisibility[4] = {10.0, 16.0, 24.0, 36.0};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int visibility = prefs != nullptr ? prefs->mVisibility : 3;
    const bool in3D = mDoc != nullptr && mDoc->mIn3DMode;
    // The count follows length over end radius, so tighter curves get more segments. Length 100,
    // radius 200 and visibility 2 give 0.5 * 24 = 12, or 18 in 3D after the factor pi/2 and the
    // cast. A setting outside 1 to 3 uses the first entry, and missing preferences count as 3.
    double f = Length2D() / mEndRadius * (in3D ? M_PI_2 : 1.0) * kVisibility[visibility >= 1 && visibility <= 3 ? visibility : 0];
    f = std::clamp(f, in3D ? 12.0 : 5.0, 180.0);
    const std::vector<WZVector3> points = SegmentPoints(Length2D() / static_cast<int>(f));
    const std::vector<double> bends = Bends(points, mHeading + mStartTangentChange);
    if (doc != nullptr)
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(Length2D(), doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing));
    // The 3D chain gets the size of each bend without its side, unlike the signed values PlanBends
    // returns.
    std::vector<double> solid;
    for (double bend : bends)
        solid.push_back(std::fabs(bend));
    DrawChain3D(view, colour, points, solid, false);
}

void WZClothoid::AppendSideOutline(WZPolygon& target) const
{
    if (mTotalLength < 1e-7)
        return;
    static const double kFactor[3] = {0.1, 0.3, 0.5};
    const double zoom = PlanContext().Zoom();
    // LineConversion() is used directly as an index, so it must stay within 0 to 2. At zoom 1, a
    // total length of 3000 with factor 0.5 gives 200 * 0.5 * 0.5 = 50 steps.
    const int n = std::clamp(static_cast<int>(std::min(zoom * mTotalLength / 15.0 * 0.5 * kFactor[LineConversion()], 1e5)),
                             5, 100000);
    const double step = mTotalLength / n;
    std::vector<WZVector3> inner;
    // The step divides the whole length from O, but the walk begins at the visible start, so a
    // later start gives fewer points. Length 100, start 30 and n = 5 give points at 50, 70 and 90.
    for (int k = 1; mStartArcLength + k * step < mTotalLength; ++k)
        inner.push_back(PlacedPoint(mStartArcLength + k * step));
    const bool startIsNear = WZVector3::PlanDistanceSq(mStartPoint, mMid) < WZVector3::PlanDistanceSq(mEnd, mMid);
    // The run begins at the end farther from mMid and goes towards the nearer one, whose own point
    // is not appended. On a tie, or when the ends are within 1e-8 of each other, it begins at the
    // start.
    if (!startIsNear || WZVector3::PlanDistanceSq(mStartPoint, mEnd) < 1e-16) {
        target.AppendVertex(WZColorVertex(mStartPoint, mColor));
        for (const WZVector3& p : inner)
            target.AppendVertex(WZColorVertex(p, mColor));
        return;
    }
    target.AppendVertex(WZColorVertex(mEnd, mColor));
    for (auto p = inner.rbegin(); p != inner.rend(); ++p)
        target.AppendVertex(WZColorVertex(*p, mColor));
}

int WZClothoid::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    const double zoom = PlanContext().Zoom();
    // At least 20 segments and at most 100000. Between these limits it is one for every 15 zoomed
    // units, so a total length of 600 at zoom 2 gives 80.
    const int n = static_cast<int>(std::min(std::max(20.0, zoom * mTotalLength / 15.0), 100000.0));
    return ExportChain(SegmentPoints(Length2D() / n), context, record, entity, common, scale);
}
