// The connection curve turned into other objects: a polyline, short straight pieces, separate
// track objects (lines, an arc and spirals) and the points of the track-sides outline.

#include "track/curve/WZCurve.h"

#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/curve/CurveGeometry.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZColorVertex.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <new>

namespace {

constexpr double kShortestPiece = 1e-8;
constexpr double kShortestSpiral = 1e-7;
constexpr double kSmallestOutlineStep = 1e-5;

double OutlineFactor()
{
    static constexpr double kFactor[3] = {0.75, 1.0, 1.5};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return kFactor[prefs != nullptr ? std::clamp(prefs->mLineConversion, 0, 2) : 1];
}

// +1 when the centre lies to the left of travel along u from o, else -1.
double HandOf(const WZVector3& o, const WZVector3& u, const WZVector3& centre)
{
    return qvx::curve::PlanCross(centre - o, u) >= 0.0 ? 1.0 : -1.0;
}

} // namespace

void WZCurve::ConvertToPolygons(CObList& list)
{
    auto* polygon = new (std::nothrow) WZPolygon(mDoc);
    if (polygon == nullptr)
        return;
    polygon->mLayer = mLayer;
    polygon->SetOpen(TRUE);
    WZVector3 p;
    polygon->AppendPoint(Evaluate(0.0, nullptr, nullptr, nullptr, p), mColor);
    for (double t = 0.01; t < 1.0; t += 0.01)
        polygon->AppendPoint(Evaluate(t, nullptr, nullptr, nullptr, p), mColor);
    polygon->AppendPoint(Evaluate(1.0, nullptr, nullptr, nullptr, p), mColor);
    polygon->RefreshPlanBounds();
    list.AddTail(polygon);
}

void WZCurve::CollectPieces(CObList& list)
{
    WZVector3 previous;
    Evaluate(0.0, nullptr, nullptr, nullptr, previous);
    const auto add = [&](const WZVector3& to) {
        auto* line = new (std::nothrow) WZLine(previous, to, mDoc);
        if (line == nullptr)
            return;
        line->RefreshPlanBounds();
        list.AddTail(line);
        previous = to;
    };
    WZVector3 p;
    for (double t = 0.01; t < 1.0; t += 0.01)
        add(Evaluate(t, nullptr, nullptr, nullptr, p));
    add(Evaluate(1.0, nullptr, nullptr, nullptr, p));
}

// The point at a distance along this piece, with its height.
WZVector3 WZCurve::PointAtDistance(double d) const
{
    WZVector3 p;
    EvaluatePiece(mLength > 0.0 ? std::clamp(d / mLength, 0.0, 1.0) : 0.0, nullptr, nullptr, nullptr, p);
    return p;
}

void WZCurve::ExplodeIntoPieces(CObList& list)
{
    const auto add = [&](WZObject* piece) {
        if (piece == nullptr)
            return;
        piece->CopyStyleFrom(this);
        piece->mLayer = mLayer;
        piece->RefreshPlanBounds();
        list.AddTail(piece);
    };
    const auto line = [&](const WZVector3& a, const WZVector3& b) {
        if (WZVector3::DistanceSq(a, b) > kShortestPiece * kShortestPiece)
            add(new (std::nothrow) WZLine(a, b, mDoc));
    };
    if (mStraight || !(mLength > 0.0)) {
        line(mStart, mEnd);
    } else {
        const double arcStart = mLeadInLength + mEntrySpiralLength;
        const double arcEnd = mLength - mExitSpiralLength - mLeadOutLength;
        line(mStart, PointAtDistance(mLeadInLength));
        if (mEntrySpiralLength > kShortestSpiral)
            add(MakeEasementPiece(PointAtDistance(mLeadInLength), muvStart, mEntrySpiralLength, PointAtDistance(arcStart)));
        if (arcEnd - arcStart > kShortestPiece)
            add(MakeArcPiece(PointAtDistance(arcStart), PointAtDistance(arcEnd)));
        if (mExitSpiralLength > kShortestSpiral)
            add(MakeEasementPiece(PointAtDistance(mLength - mLeadOutLength), muvEnd * -1.0, mExitSpiralLength,
                                  PointAtDistance(arcEnd)));
        line(PointAtDistance(mLength - mLeadOutLength), mEnd);
    }
    if (mPartner != nullptr)
        mPartner->ExplodeIntoPieces(list);
}

// The arc of the curve between two of its points, counter-clockwise as arcs run.
WZObject* WZCurve::MakeArcPiece(const WZVector3& from, const WZVector3& to) const
{
    auto* arc = new (std::nothrow) WZCircle(mDoc);
    if (arc == nullptr)
        return nullptr;
    // A curve turning clockwise (mTurn > 0) meets its arc's end first.
    const WZVector3& a = mTurn > 0.0 ? to : from;
    const WZVector3& b = mTurn > 0.0 ? from : to;
    arc->SetCentre(WZVector3(mCentre.x, mCentre.y, a.z));
    arc->SetRadius(mArcRadius);
    arc->SetArcStartAngle(std::atan2(a.y - mCentre.y, a.x - mCentre.x));
    arc->SetArcEndAngle(std::atan2(b.y - mCentre.y, b.x - mCentre.x));
    arc->mStart = a;
    arc->mEnd = b;
    return arc;
}

// An easement from its straight end o, entered along u, to the arc point where it ends.
WZObject* WZCurve::MakeEasementPiece(const WZVector3& o, const WZVector3& u, double length,
                                     const WZVector3& onArc) const
{
    auto* spiral = new (std::nothrow) WZSpiral(mDoc);
    if (spiral == nullptr)
        return nullptr;
    spiral->mStart = WZVector3(0.0, 0.0, o.z);
    spiral->mEnd = WZVector3(0.0, 0.0, onArc.z);
    spiral->SetHeading(std::atan2(u.y, u.x));
    spiral->SetLength(length);
    spiral->SetRadius(mArcRadius);
    spiral->SetHandFromSign(HandOf(o, u, mCentre));
    qvx::curve::MoveSpiralOriginTo(*spiral, o);
    return spiral;
}

void WZCurve::ConvertRouteToObjects(CObList& list)
{
    ExplodeIntoPieces(list);
}

void WZCurve::ConvertRouteToCurves(CObList& list)
{
    // A curve is one already: it comes back as it was.
    if (WZObject* copy = CreateSame())
        list.AddTail(copy);
}

void WZCurve::AppendSideOutline(WZPolygon& target) const
{
    const double total = Length3D();
    if (!(total > 0.0) || !std::isfinite(total))
        return;
    const double base = OutlineFactor() * 0.05 * (1.0 / std::min(total, 1.0)) / std::max(std::sqrt(total), 1.0);
    std::deque<WZColorVertex> points;
    // The end nearer the third point is handed over last: the outline runs away from it.
    const bool fromEnd = WZVector3::PlanDistanceSq(mStart, mMid) < WZVector3::PlanDistanceSq(GetEndPoint(), mMid);
    const auto put = [&](const WZVector3& p) {
        if (fromEnd)
            points.push_front(WZColorVertex(p, mColor));
        else
            points.push_back(WZColorVertex(p, mColor));
    };
    for (double t = 0.0;;) {
        WZVector3 p;
        double curvature = 0.0;
        Evaluate(t, &curvature, nullptr, nullptr, p);
        // Bounded: a curve from a damaged file never asks for more than the piece limit of points.
        const double step = std::max(base / (std::sqrt(std::fabs(curvature)) + 2.0), kSmallestOutlineStep);
        if (!(t < 1.0 - step / 2.0))
            break;
        if (!fromEnd || t > 0.0)
            put(p);
        t += step;
    }
    if (fromEnd) {
        WZVector3 p;
        put(Evaluate(1.0, nullptr, nullptr, nullptr, p));
    }
    for (const WZColorVertex& v : points)
        target.AppendVertex(v);
}
