// Route symbols: filled shapes between a turnout's routes near its points, so that a turnout is told
// from two crossing tracks at a glance.

#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "track/circle/WZCircle.h"
#include "track/turnout/WZTurnout.h"
#include "track/PlanMath.h"
#include "track/KindChecks.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using qvx::kPi;
// Lies just below 32767, the largest signed 16-bit coordinate.
constexpr LONG kPixelLimit = 32000;

using qvx::track::PlanDistance;
using qvx::track::NearestOn;

// The point of o nearest p, or o's nearest end when that point is not on it.
WZVector3 NearestOnOrEnd(const WZObject& o, const WZVector3& p)
{
    const WZVector3 q = NearestOn(o, p);
    return o.IsPointInside(q) ? q : o.NearestVertex(p);
}

} // namespace

// Draws the whole polygon or nothing: a single corner beyond the limit drops the shape, since
// leaving out just that corner would change its outline. Corners come in plan order around the
// shape and are shifted by the scroll origin.
void WZTurnout::FillShape(const CDrawContext& view, CDC* dc, COLORREF colour, const std::vector<WZVector3>& corners) const
{
    std::vector<POINT> points;
    for (const WZVector3& c : corners) {
        const POINT p = view.WorldToPlan(c);
        const POINT q{p.x - view.mScrollOrigin.x, p.y - view.mScrollOrigin.y};
        // Far off the surface GDI would wrap the coordinates.
        if (std::labs(q.x) > kPixelLimit || std::labs(q.y) > kPixelLimit)
            return;
        points.push_back(q);
    }
    CPen pen(PS_SOLID, 0, colour);
    CBrush brush(colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(points.data(), static_cast<int>(points.size()));
    // The old objects go back before the pen and brush are destroyed at the end of the scope,
    // because GDI does not delete an object still selected into a device context.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void WZTurnout::FillRouteWedge(const CDrawContext& view, CDC* dc, COLORREF colour, const WZObject* curve,
                               const WZObject* leg) const
{
    if (leg == nullptr || Part(kMainLine) == nullptr)
        return;
    // Without a closure curve the leg serves as the curve too, so the wedge then runs along a
    // single piece.
    const WZObject& c = curve != nullptr ? *curve : *leg;
    const WZObject* side = leg;
    const WZVector3 p0 = c.NearestVertex(mStart);
    // Three quarters of the way from p0 to mEnd: with p0 at 0 and mEnd at 40, m is at 30, and the
    // midpoint used for q1 is at 15.
    const WZVector3 m = ((p0 + mEnd) * 0.5 + mEnd) * 0.5;
    WZVector3 r = NearestOn(*leg, m);
    // If the nearest point falls outside the leg, the curve takes over, and side changes with it
    // so that the corner between q1 and r lies on the same piece as r.
    if (!leg->IsPointInside(r)) {
        r = NearestOn(c, m);
        side = &c;
    }
    const WZVector3 q1 = NearestOn(c, (m + p0) * 0.5);
    const WZVector3 h1 = (q1 + p0) * 0.5;
    const WZVector3 h2 = (q1 + r) * 0.5;
    FillShape(view, dc, colour,
              {p0, NearestOn(c, h1), q1, NearestOn(*side, h2), r, NearestOn(*Part(kMainLine), r)});
}

// Returns 0 when the type has a symbol of its own and 1 when the view direction or type has none.
// A missing part still gives 0, though nothing is drawn. The part checks in the switch matter,
// because FillRouteBand and FillSlipMarks use those parts without testing them.
int WZTurnout::DrawRouteSymbols(const CDrawContext& view, CDC* dc, COLORREF colour) const
{
    if (view.mViewDirection != 2 && view.mViewDirection != 5)
        return 1;
    const WZObject* main = Part(kMainLine);
    const WZObject* leg = Part(kDivergingLeg);
    switch (mData.type) {
    case WZTurnoutData::Straight:
    case WZTurnoutData::Snap: FillRouteWedge(view, dc, colour, Part(kClosureCurve), leg); return 0;
    case WZTurnoutData::Wye:
    case WZTurnoutData::ThreeWay:
        FillRouteWedge(view, dc, colour, Part(kClosureCurve), leg);
        FillRouteWedge(view, dc, colour, Part(kClosureCurve2), Part(kDivergingLeg2));
        return 0;
    case WZTurnoutData::Curved:
    case WZTurnoutData::Offset:
        if (main != nullptr && leg != nullptr)
            FillRouteBand(view, dc, colour);
        return 0;
    case WZTurnoutData::SingleSlip:
    case WZTurnoutData::DoubleSlip:
        if (main != nullptr && leg != nullptr && Part(kClosureCurve) != nullptr)
            FillSlipMarks(view, dc, colour);
        return 0;
    default: return 1;
    }
}

void WZTurnout::FillRouteBand(const CDrawContext& view, CDC* dc, COLORREF colour) const
{
    const bool offset = mData.type == WZTurnoutData::Offset;
    const WZObject& inner = offset ? *Part(kMainLine) : *Part(kDivergingLeg);
    const WZObject& outer = offset ? *Part(kDivergingLeg) : *Part(kMainLine);
    WZVector3 a = inner.NearestVertex(mStart);
    WZVector3 b = outer.FarthestVertex(mStart);
    if (offset)
        b = NearestOn(inner, b);
    const WZVector3 ab = b - a;
    const double length = std::sqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
    if (!(length > 0.0))
        return;
    // Ten steps of 8.5% of the plan distance stop the band at 85% of the way from a to b; over a
    // distance of 100 the samples lie at 8.5, 17 and so on to 85. For an offset turnout the steps
    // shrink to 6.8%, ending at 68.
    WZVector3 step = ab * (0.085 * PlanDistance(a, b) / length);
    if (offset)
        step = step * 0.8;
    std::vector<WZVector3> outerPoints;
    std::vector<WZVector3> innerPoints;
    for (int i = 0; i < 10; ++i) {
        a = a + step;
        const WZVector3 v = NearestOnOrEnd(outer, a);
        outerPoints.push_back(v);
        // Taken from the outer point v rather than from a, so each pair of points faces the other
        // across the band.
        innerPoints.push_back(NearestOnOrEnd(inner, v));
    }
    // Out along one track and back along the other: the inner points go in reversed, as the
    // outline would otherwise cross itself.
    std::vector<WZVector3> ring{mStart};
    ring.insert(ring.end(), outerPoints.begin(), outerPoints.end());
    ring.insert(ring.end(), innerPoints.rbegin(), innerPoints.rend());
    FillShape(view, dc, colour, ring);
}

void WZTurnout::FillSlipMarks(const CDrawContext& view, CDC* dc, COLORREF colour) const
{
    const WZObject& main = *Part(kMainLine);
    const WZObject& leg = *Part(kDivergingLeg);
    const WZVector3 t = NearestOn(main, Part(kClosureCurve)->NearestVertex(mStart));
    const WZVector3 l = (mStart + t) * 0.5;
    WZVector3 z;
    main.GetCenter(z);
    // Both marks are triangles with their tip at the main line's centre and two corners at
    // distance rho from it, one towards the main line and one towards the leg. Adding half a turn
    // to both angles gives the opposite mark.
    const double rho = PlanDistance(z, l);
    const double phi1 = std::atan2(l.y - z.y, l.x - z.x);
    const WZVector3 onLeg = NearestOn(leg, l);
    const double phi2 = std::atan2(onLeg.y - z.y, onLeg.x - z.x);
    const auto around = [&](double angle) {
        return WZVector3(z.x + rho * std::cos(angle), z.y + rho * std::sin(angle), z.z);
    };
    const WZVector3 k = around(phi2);
    FillShape(view, dc, colour, {l, z, k});
    const WZVector3 l2 = around(phi1 + kPi);
    const WZVector3 k2 = around(phi2 + kPi);
    FillShape(view, dc, colour, {l2, z, k2});
    // The slip curves, drawn again beside the crossing.
    const WZVector3 from = (l + k) * 0.5;
    const WZVector3 to = (l2 + k2) * 0.5;
    const double d = PlanDistance(from, to);
    if (!(d > 0.0))
        return;
    // Points from one mark to the other with a length of two thirds of the mark's width: if k2 and
    // l2 are 3 apart, the shift is 2. The sign below sends the two curves in opposite directions.
    const WZVector3 o = WZVector3(to.x - from.x, to.y - from.y, 0.0) * (PlanDistance(k2, l2) / 1.5 / d);
    for (auto [slot, sign] : {std::pair{kClosureCurve, 1.0}, std::pair{kClosureCurve2, -1.0}}) {
        const auto* arc = dynamic_cast<const WZCircle*>(Part(slot));
        // The cast also accepts classes derived from WZCircle; the kind test leaves only plain
        // circles.
        if (arc == nullptr || arc->GetKind() != qvx::kKindCircle)
            continue;
        // A temporary copy is moved, so the turnout's own curve stays in place. Its bounds are
        // worked out again after the move and before it is drawn.
        std::unique_ptr<WZObject> copy(arc->CreateSame());
        copy->Translate(o * sign);
        copy->SetTurnoutPart(TRUE);
        copy->RefreshPlanBounds();
        copy->GetBounds(view);
        copy->DrawFeedback(view, colour, dc);
    }
}
