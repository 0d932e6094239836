// Spiral drawing: the curve walked from its end back to its start in curvature-driven steps, each
// step handed to the document's shared track body; the track-sides outline and the export.

#include "track/TrackTies.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDisplayList.h"
#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackChain.h"
#include "track/TrackDocument.h"
#include "track/polygon/WZColorVertex.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"
#include "track/TrackCodes.h"
#include "track/TrackPreferences.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kFreeEndMarker;
using qvx::track::kEmphasisedMarker;
using qvx::track::kTrackOnlyMode;
using qvx::track::LineConversion;

// The direction change between consecutive segments of a walk from the end, the first measured
// against the direction pointing back at the end.
std::vector<double> Turns(const std::vector<WZVector3>& points, double backAtEnd)
{
    std::vector<double> turns;
    double previous = std::remainder(backAtEnd, 2.0 * M_PI);
    for (size_t i = 1; i < points.size(); ++i) {
        const double d = std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x);
        // atan2 jumps between pi and -pi, so the previous direction is shifted by a full turn
        // before subtracting. From 3.1 to -3.1 it becomes -3.183 and the turn is 0.083 instead of
        // -6.2.
        if (d < -M_PI_2 && previous > M_PI_2)
            previous -= 2.0 * M_PI;
        else if (d > M_PI_2 && previous < -M_PI_2)
            previous += 2.0 * M_PI;
        turns.push_back(d - previous);
        previous = d;
    }
    return turns;
}

} // namespace

void WZSpiral::DrawEndMarkers(const CDrawContext& view, CDC* dc)
{
    // Emphasis replaces an end's own marker code and also marks an end that has none, but
    // HasNoStartMark and IsTurnoutPart still suppress their marks.
    const bool emphasised = qvx::track::EndMarkersEmphasised(*this);
    const auto mark = [&](int which, int code, double angle) {
        qvx::track::DrawEndMarker(*this, view, dc, which, code, angle);
    };
    if ((mStartMarker != 0 || emphasised) && !HasNoStartMark())
        mark(0, emphasised ? kEmphasisedMarker : mStartMarker, AngleAtPoint(mSpiralStart) + M_PI);
    if ((mEndMarker != 0 || emphasised) && !IsTurnoutPart())
        mark(1, emphasised ? kEmphasisedMarker : mEndMarker, AngleAtPoint(mEnd) + M_PI);
    // Free ends are marked only in the track-only view, in addition to the marks above.
    if (view.mViewMode != kTrackOnlyMode)
        return;
    if (mStartNeighbour == nullptr)
        mark(0, kFreeEndMarker, AngleAtPoint(mStart) + M_PI);
    if (mEndNeighbour == nullptr)
        mark(1, kFreeEndMarker, AngleAtPoint(mEnd) + M_PI);
}

int WZSpiral::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    // Objects that are not track are left out of the later passes and of the track-only view.
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    // The negated comparisons also reject NaN lengths.
    if (!(mLength >= 1e-8) || !(Length2D() > 0.0))
        return 0;
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    // The spacing goes into the view's shared state, so it has to be set before the chain is
    // drawn. It is evened over the 3D length of this piece.
    if (doc != nullptr)
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(Length3D(), doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing));
    return DrawChain2D(view, pen, dc, WalkFromEnd(view.Zoom()));
}

std::vector<double> WZSpiral::PlanBends(const std::vector<WZVector3>& points) const
{
    // The walk begins at the end, so the first segment is compared with the end direction turned
    // by pi, which points back along the curve.
    std::vector<double> bends = Turns(points, GetEndAngle(TRUE) - M_PI);
    for (double& bend : bends)
        bend = bend / -1.8;
    return bends;
}

void WZSpiral::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    // When the display list call succeeds the spiral is already drawn, and none of the work below
    // is done.
    if (qvx::track::CallDisplayList(*this, view))
        return;
    if (!IsTrack() && view.mViewMode == kTrackOnlyMode)
        return;
    if (!(mLength >= 1e-7) || !(Length2D() > 0.0) || (mFlags4 & qvx::kFlag4InvisibleLines))
        return;
    static const double kVisibility[4] = {8.0, 16.0, 32.0, 64.0};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The visibility preference picks the detail of the walk; the clamp keeps the index inside the
    // table, and without preferences the finest entry, 64, is used.
    const double detail = kVisibility[std::clamp(prefs != nullptr ? prefs->mVisibility : 3, 0, 3)];
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc != nullptr)
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(Length3D(), doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing));
    const std::vector<WZVector3> points = WalkFromEnd(detail);
    const std::vector<double> turns = Turns(points, GetEndAngle(TRUE) - M_PI);
    std::vector<double> bends;
    for (size_t i = 1; i < points.size(); ++i) {
        const double divisor = i + 1 == points.size() ? 1.86 : 1.8;
        // The sign comes from the hand alone, so a small wobble in a computed turn cannot reverse
        // a bend. A turn of -0.018 with hand 1 gives 0.01, or about 0.0097 on the last segment
        // with its larger divisor.
        bends.push_back(std::fabs(turns[i - 1]) * mHand / divisor);
    }
    DrawChain3D(view, colour, points, bends, true);
}

void WZSpiral::AppendSideOutline(WZPolygon& target) const
{
    if (mLength < 1e-7)
        return;
    static const double kFactor[3] = {0.125, 0.25, 0.5};
    const double zoom = PlanContext().Zoom();
    // The cap at 1e5 comes before the cast so that a huge zoom cannot overflow the int. Zoom 3,
    // length 100 and factor 0.5 give 5 steps of 20.
    const int n = std::clamp(static_cast<int>(std::min(zoom * mLength / 15.0 * 0.5 * kFactor[LineConversion()], 1e5)), 3,
                             100000);
    const double step = mLength / n;
    std::vector<WZVector3> inner;
    // Steps are sized on the whole length but counted from the start length, so a late start gets
    // fewer points: from 30, with steps of 20 and length 100, they are 50, 70 and 90.
    for (int k = 1; mStartLength + k * step < mLength; ++k)
        inner.push_back(PlacedPoint(mStartLength + k * step));
    // The end nearer the third point is left out: the neighbouring piece supplies it.
    const bool endIsNear = WZVector3::PlanDistanceSq(mEnd, mMid) < WZVector3::PlanDistanceSq(mSpiralStart, mMid);
    if (endIsNear) {
        target.AppendVertex(WZColorVertex(mSpiralStart, mColor));
        for (const WZVector3& p : inner)
            target.AppendVertex(WZColorVertex(p, mColor));
        return;
    }
    // Here the outline runs backwards, from the end toward the start, and stops short of the
    // start.
    target.AppendVertex(WZColorVertex(mEnd, mColor));
    for (auto p = inner.rbegin(); p != inner.rend(); ++p)
        target.AppendVertex(WZColorVertex(*p, mColor));
}

int WZSpiral::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    const double zoom = PlanContext().Zoom();
    // At least 20 lines and at most 100000; zoom 3 and length 150 give 30.
    const int n = static_cast<int>(std::min(std::max(20.0, zoom * mLength / 15.0), 100000.0));
    // The steps cover the visible piece, so that it is never exported in fewer than n lines.
    const double step = Length2D() / n;
    std::vector<WZVector3> points{mSpiralStart};
    for (int k = 1; k < n; ++k)
        points.push_back(PlacedPoint(mStartLength + k * step));
    // The stored end closes the chain instead of a computed point, so the exported lines finish
    // exactly on it.
    points.push_back(mEnd);
    return ExportChain(points, context, record, entity, common, scale);
}
