// Arcs meeting other track: straight pieces along an arc, an end fitted onto another piece, the
// lines touching two circles and the fillet between two straights.

#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

using qvx::track::PlanAngle;
using qvx::track::PlanDistance;

// The angle one straight piece of an arc may turn through, by the preference LineConversion.
double PieceAngleDegrees()
{
    // With no preferences object the switch gets 1, which like every value other than 0 and 2 ends
    // in the default of 4 degrees.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    switch (prefs != nullptr ? prefs->mLineConversion : 1) {
    case 0: return 10.0;
    case 2: return 1.0;
    default: return 4.0;
    }
}

WZVector3 Turned(const WZVector3& v, double cosA, double sinA)
{
    return WZVector3(cosA * v.x - sinA * v.y, cosA * v.y + sinA * v.x, 0.0);
}

// The segment of the line from a along u that touches both circles: a's tangent point and the foot
// of b's centre, both moved by the offset across u.
std::array<WZVector3, 2> TouchingSegment(const WZVector3& a, const WZVector3& b, const WZVector3& u,
                                         const WZVector3& offset)
{
    const double t = (b.x - a.x) * u.x + (b.y - a.y) * u.y;
    const WZVector3 foot(a.x + t * u.x, a.y + t * u.y, a.z);
    return {WZVector3(a.x + offset.x, a.y + offset.y, a.z), WZVector3(foot.x + offset.x, foot.y + offset.y, a.z)};
}

} // namespace

std::vector<WZVector3> WZCircle::PiecePoints() const
{
    std::vector<WZVector3> points;
    const double sweep = GetSweepAngle();
    // The negated test also turns away a NaN sweep, and the empty result makes CollectPieces add
    // nothing.
    if (!(sweep > 0.0) || !std::isfinite(sweep))
        return points;
    const double degrees = sweep * 180.0 / M_PI;
    // A 90 degree arc at 4 degrees a piece gives floor(22.5) + 2 = 24 pieces of 3.75 degrees, so
    // no piece exceeds the preference until kMaxSegments caps the count. Clamping happens while k
    // is still a double, so a huge sweep cannot overflow the int.
    const double k = std::floor(degrees / PieceAngleDegrees()) + 2.0;
    const int n = static_cast<int>(std::clamp(k, 3.0, static_cast<double>(kMaxSegments)));
    const double step = sweep / n;
    const double last = mStartAngle + sweep;
    const double dz = mEnd.z - mStart.z;
    points.push_back(mStart);
    // Only the inner points are computed; the ends are the stored mStart and mEnd, so the chain
    // begins and finishes exactly there. Heights rise evenly from one to the other.
    for (int i = 1; i < n && mStartAngle + i * step < last - step / 2.0; ++i) {
        WZVector3 p = ArcPoint(mStartAngle + i * step);
        p.z = mStart.z + static_cast<double>(i) / n * dz;
        points.push_back(p);
    }
    points.push_back(mEnd);
    return points;
}

void WZCircle::CollectPieces(CObList& list)
{
    const std::vector<WZVector3> points = PiecePoints();
    for (size_t i = 1; i < points.size(); ++i) {
        auto piece = std::make_unique<WZLine>(points[i - 1], points[i], mDoc);
        piece->RefreshPlanBounds();
        // CObList does not delete its elements, so the lines belong to whoever empties the list.
        list.AddTail(piece.release());
    }
}

int WZCircle::JoinEndToObject(WZObject* other, int whichEnd)
{
    if (other == nullptr)
        return 0;
    WZVector3 p = other->GetStartPoint();
    WZVector3 q = other->GetEndPoint();
    if (whichEnd == 1)
        std::swap(p, q);
    if (other->GetKind() == qvx::kKindSpiral) {
        // For a spiral the far end is replaced by a point one unit from p along its heading plus
        // half a turn.
        const double h = other->AngleAtPoint(p) + M_PI;
        q = WZVector3(p.x + std::cos(h), p.y + std::sin(h), p.z);
    }
    WZVector3 onArc;
    NearestPointOnObject(onArc, p);
    const double w = PlanAngle(mArcCenter, onArc);
    WZVector3 probe;
    // The probe follows other's nearest point as the arc angle grows slightly past w. If that
    // brings it nearer to the far end q, the arc's end is set to w, otherwise its start.
    other->NearestPointOnObject(probe, ArcPoint(w + mArcRadius * 0.0001));
    const bool degenerate = std::fabs(mEndAngle - mStartAngle) < 0.001;
    if (WZVector3::Distance(p, q) > WZVector3::Distance(probe, q)) {
        mEndAngle = w;
        // An arc with almost no sweep gets its opposite angle one radian away, so the join does
        // not leave it collapsed.
        if (degenerate)
            mStartAngle = w + 1.0;
    } else {
        mStartAngle = w;
        if (degenerate)
            mEndAngle = w - 1.0;
    }
    RefreshPlanBounds();
    LinkEnds(other);
    return 0;
}

int WZCircle::GetTangentLinesToCircle(const WZCircle& other, TangentSegments& out) const
{
    const WZCircle& big = other.mArcRadius >= mArcRadius ? other : *this;
    const WZCircle& small = &big == this ? other : *this;
    const WZVector3& a = small.mArcCenter;
    const WZVector3& b = big.mArcCenter;
    const double rA = small.mArcRadius;
    const double d = PlanDistance(a, b);
    const double outer = big.mArcRadius - rA;
    // One circle inside the other, or one centre: no line touches both.
    if (!(d > 1e-12) || d <= outer)
        return 0;
    const WZVector3 v(b.x - a.x, b.y - a.y, 0.0);
    const auto unit = [d](const WZVector3& w) { return WZVector3(w.x / d, w.y / d, 0.0); };
    // Turning v by the angle puts b's centre d * sinA to one side of the line through a. Shifting
    // the line by rA away from b gives the outer pair, toward b the crossing pair; either way it
    // ends up the big radius away from b.
    const auto pair = [&](double sinA, double cosA, int first, bool firstLeft) {
        for (int side = 0; side < 2; ++side) {
            const double s = side == 0 ? sinA : -sinA;
            const WZVector3 u = unit(Turned(v, cosA, s));
            const bool left = (side == 0) == firstLeft;
            const WZVector3 offset = left ? WZVector3(-u.y * rA, u.x * rA, 0.0) : WZVector3(u.y * rA, -u.x * rA, 0.0);
            out[static_cast<size_t>(first + side)] = TouchingSegment(a, b, u, offset);
        }
    };
    pair(outer / d, std::sqrt(d * d - outer * outer) / d, 0, true);
    const double crossing = big.mArcRadius + rA;
    // With radii 1 and 3, centres 10 apart give 4 segments, centres 4 apart just the outer 2 and
    // centres 2 apart none. The crossing pair goes in slots 2 and 3.
    if (crossing >= d)
        return 2;
    pair(crossing / d, std::sqrt(d * d - crossing * crossing) / d, 2, false);
    return 4;
}

double WZCircle::MakeFillet(double radius, WZLine* first, WZLine* second, const WZVector3& reference,
                            WZLine* bisector)
{
    if (first == nullptr || second == nullptr)
        return 0.0;
    // The corner lives in the shared creation state, where GetFilletCorner reads it, and the next
    // fillet overwrites it.
    WZVector3& corner = TheCircleCreation().filletCorner;
    std::unique_ptr<WZLine> own;
    if (bisector == nullptr) {
        own = std::make_unique<WZLine>(mDoc);
        own->SetToBisector(first, second, FALSE, &corner);
        WZVector3 foot;
        own->NearestPointOnObject(foot, corner);
        own->SetMidPoint(foot);
        own->RefreshPlanBounds();
        bisector = own.get();
    } else if (first->Intersect(corner, second, FALSE) != 0) {
        corner = bisector->GetStartPoint();
    }
    mArcRadius = radius;
    const double q = bisector->GetHeading();
    const double b = first->GetHeading();
    const double sine = std::sin(b - q);
    // The centre lies radius / sin(half the corner angle) from the corner: radius 100 between
    // straights at right angles gives 141.4.
    const double t0 = std::fabs(sine) > 1e-18 ? std::fabs(radius / sine) : 0.001;
    mArcCenter.x = corner.x + t0 * std::cos(q);
    mArcCenter.y = corner.y + t0 * std::sin(q);
    const BOOL side = (mFlags2 & kSideBit) != 0;
    // This trial position with the bare radius fixes both arc ends, because the easement limit
    // needs the arc's length.
    TrimEndToObject(first, corner, side);
    TrimEndToObject(second, corner, side);
    const double easement = LimitEasementLength(Length2D());
    // The easement pushes the arc inward by its shift, so the centre moves out to radius plus
    // shift over the sine while mArcRadius stays. Nearly parallel straights leave it on the
    // corner.
    const double shifted = std::fabs(sine) > 1e-7 ? GetEasementShift(easement) + radius : 0.0;
    const double along = std::fabs(sine) > 1e-7 ? std::fabs(shifted / sine) : 0.0;
    const WZVector3 plus(corner.x + along * std::cos(q), corner.y + along * std::sin(q), mArcCenter.z);
    const WZVector3 minus(corner.x - along * std::cos(q), corner.y - along * std::sin(q), mArcCenter.z);
    mArcCenter = WZVector3::PlanDistanceSq(plus, reference) < WZVector3::PlanDistanceSq(minus, reference) ? plus : minus;
    RefreshPlanBounds();
    return easement;
}

WZVector3 WZCircle::GetFilletCorner()
{
    return TheCircleCreation().filletCorner;
}
