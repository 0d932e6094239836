// Arcs against other objects: intersections, concentric copies, splitting, trimming and easements.

#include "foundation/Clothoid.h"
#include "track/circle/WZCircle.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::PlanAngle;

// The foot of p on the carrier of a straight piece.
WZVector3 FootOnCarrier(const WZObject& line, const WZVector3& p)
{
    const WZVector3& a = line.GetStartPoint();
    const WZVector3& b = line.GetEndPoint();
    const double dx = b.x - a.x, dy = b.y - a.y;
    // t is not clamped below, so the foot may lie beyond either end, with the height carried on at
    // the same slope; a piece shorter than 1e-12 in plan gives its start.
    const double len2 = dx * dx + dy * dy;
    if (len2 < 1e-24)
        return a;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    return WZVector3(a.x + t * dx, a.y + t * dy, a.z + t * (b.z - a.z));
}

} // namespace

// For circles and lines, out on entry is the guess that picks between two crossings; on success it
// holds the point and 0 is returned. A line whose carrier misses the whole circle returns 3. With
// inside set, other's extent is consulted before nearness.
int WZCircle::Intersect(WZVector3& out, WZObject* other, BOOL inside)
{
    if (other == nullptr)
        return qvx::kErrInvalidArgument;
    switch (other->GetKind()) {
    case qvx::kKindPoint:
        NearestPointOnObject(out, other->GetStartPoint());
        return 0;
    case qvx::kKindCircle: {
        const WZVector3 c1 = mArcCenter;
        WZVector3 c2;
        other->GetMidPoint(c2);
        const double r1 = mArcRadius, r2 = other->GetRadius();
        const double d = std::sqrt(WZVector3::PlanDistanceSq(c1, c2));
        if (r1 + r2 < d || d < std::fabs(r1 - r2) || d < 1e-12) {
            // Only two arcs of one and the same circle share points without crossing.
            if (other->Distance3D(mStart, TRUE) >= 1e-8 || !WZVector3::CoincidePlan(c1, c2) ||
                std::fabs(r1 - r2) >= 1e-10)
                return qvx::kErrNotFound;
            WZVector3 mine, theirs;
            GetCenter(mine);
            other->GetCenter(theirs);
            // The IsPointInside tests run for both arcs before the TouchesPoint tests, so points
            // within an arc are reported ahead of mere contact at the ends. The comma expression
            // stores the point and returns 0.
            for (const WZVector3& p : {mStart, mEnd, mine}) {
                if (other->IsPointInside(p))
                    return out = p, 0;
            }
            for (const WZVector3& p : {other->GetStartPoint(), other->GetEndPoint(), theirs}) {
                if (IsPointInside(p))
                    return out = p, 0;
            }
            for (const WZVector3& p : {mStart, mEnd}) {
                if (other->TouchesPoint(p))
                    return out = p, 0;
            }
            for (const WZVector3& p : {other->GetStartPoint(), other->GetEndPoint()}) {
                if (TouchesPoint(p))
                    return out = p, 0;
            }
            return qvx::kErrNotFound;
        }
        const WZVector3 v = c2 - c1;
        // m is where the common chord cuts the line of centres and h is half that chord: radii 3
        // and 4 with centres 5 apart give k = -0.14, m 1.8 from c1 and h = 2.4.
        const double k = (r1 * r1 - r2 * r2) / (2.0 * d * d);
        const WZVector3 m(c1.x + v.x * (0.5 + k), c1.y + v.y * (0.5 + k), 0.0);
        const double h = std::sqrt(std::max(0.0, r1 * r1 - WZVector3::PlanDistanceSq(m, c1)));
        const WZVector3 n(-v.y / d, v.x / d, 0.0);
        const WZVector3 first(m.x + h * n.x, m.y + h * n.y, 0.0);
        const WZVector3 second(m.x - h * n.x, m.y - h * n.y, 0.0);
        if (inside && !other->IsPointInside(first))
            return out = second, 0;
        if (inside && !other->IsPointInside(second))
            return out = first, 0;
        out = WZVector3::PlanDistanceSq(first, out) < WZVector3::PlanDistanceSq(second, out) ? first : second;
        return 0;
    }
    case qvx::kKindLine:
    case qvx::kKindTunnelOpening: {
        const WZVector3 f = FootOnCarrier(*other, mArcCenter);
        const double h = std::sqrt(WZVector3::PlanDistanceSq(f, mArcCenter));
        if (h > mArcRadius)
            return 3;
        // w is half the chord: radius 5 and a carrier 3 from the centre put the crossings 4 either
        // side of the foot.
        const double w = std::sqrt(mArcRadius * mArcRadius - h * h);
        const double a = PlanAngle(other->GetStartPoint(), other->GetEndPoint());
        const WZVector3 p1(f.x + w * std::cos(a), f.y + w * std::sin(a), out.z);
        const WZVector3 p2(f.x + w * std::cos(a + M_PI), f.y + w * std::sin(a + M_PI), out.z);
        const bool nearerFirst = WZVector3::PlanDistanceSq(p1, out) < WZVector3::PlanDistanceSq(p2, out);
        WZVector3 chosen = nearerFirst ? p1 : p2;
        if (inside) {
            // If both crossings are inside, the nearer one stands; if neither is, p2 is taken.
            const bool in1 = other->IsPointInside(p1), in2 = other->IsPointInside(p2);
            if (in1 && !in2)
                chosen = p1;
            else if (!in1)
                chosen = p2;
        }
        NearestPointOnObject(out, chosen);
        return 0;
    }
    default: return qvx::kErrInvalidArgument;
    }
}

int WZCircle::OffsetFrom(WZObject* other, double distance, int flag, const WZVector3* reference)
{
    if (other == nullptr || other->GetKind() != GetKind())
        return qvx::kErrInvalidArgument;
    WZVector3 centre;
    other->GetMidPoint(centre);
    double radius = 0.0;
    if (!flag) {
        // The side mMid lies on decides the sign: around a radius of 100 at distance 5, mMid 120
        // from the centre gives 105 and mMid 80 from it gives 95.
        const double d = std::sqrt(WZVector3::PlanDistanceSq(mMid, centre));
        radius = other->GetRadius() < d ? other->GetRadius() + distance : other->GetRadius() - distance;
    } else {
        // Along the other's normal at an end: away from its centre or toward it.
        const auto offset = [&](const WZVector3& p, const WZVector3& toward) {
            const double t = PlanAngle(centre, p);
            const WZVector3 a(p.x + distance * std::cos(t), p.y + distance * std::sin(t), p.z);
            const WZVector3 b(p.x - distance * std::cos(t), p.y - distance * std::sin(t), p.z);
            return WZVector3::PlanDistanceSq(a, toward) < WZVector3::PlanDistanceSq(b, toward) ? a : b;
        };
        WZVector3 chosen;
        if (reference != nullptr) {
            const WZVector3 s1 = offset(other->GetStartPoint(), *reference);
            const WZVector3 s2 = offset(other->GetEndPoint(), *reference);
            chosen = WZVector3::PlanDistanceSq(s1, *reference) < WZVector3::PlanDistanceSq(s2, *reference) ? s1 : s2;
        } else {
            chosen = offset(other->NearestVertex(mMid), NearestVertex(mMid));
        }
        mStart = chosen;
        radius = std::sqrt(WZVector3::PlanDistanceSq(chosen, centre));
    }
    // The negated test rejects a NaN as well as an inward distance larger than the other radius.
    if (!(radius >= 0.0))
        return qvx::kErrInvalidArgument;
    mArcCenter.x = centre.x;
    mArcCenter.y = centre.y;
    mArcRadius = radius;
    RefreshPlanBounds();
    if (mDoc != nullptr && mNumber != 0)
        mDoc->mSecondaryObjects.AddTail(this);
    return ContinueParallel(*other, distance);
}

// This object keeps the part up to the split and the returned piece takes the rest. The piece is
// not passed to AddObject here, so the caller has to deal with it.
WZObject* WZCircle::SplitAt(const WZVector3& q)
{
    WZVector3 s;
    NearestPointOnObject(s, q);
    const double a = PlanAngle(mArcCenter, s);
    // The copy must be made and numbered before this end changes: it keeps the old end, and
    // mEndLink needs its number.
    auto* piece = static_cast<WZCircle*>(CreateSame());
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(piece, FALSE, nullptr);
    const int oldEndLink = mEndLink;
    mEnd = s;
    mEndAngle = a;
    mEndLink = piece->mNumber;
    RefreshPlanBounds();
    piece->mStart = s;
    piece->mStartAngle = a;
    piece->mStartLink = mNumber;
    piece->mEndLink = oldEndLink;
    piece->RefreshPlanBounds();
    // The old neighbour must be linked to the piece, since this object no longer reaches it.
    if (mDoc != nullptr && oldEndLink != 0) {
        if (WZObject* next = mDoc->FindObjectByNumber(oldEndLink))
            piece->LinkEnds(next);
    }
    return piece;
}

int WZCircle::TrimEndToObject(WZObject* other, const WZVector3& reference, BOOL flag)
{
    if (other == nullptr)
        return 0;
    const bool degenerate = std::fabs(mEndAngle - mStartAngle) < 0.01;
    WZVector3 f;
    // f is taken as the touching point and t lies a little further round. With flag clear, an arc
    // that moves away from reference past f starts there, otherwise it ends there; flag set
    // reverses the choice.
    other->NearestPointOnObject(f, mArcCenter);
    const double c = PlanAngle(mArcCenter, f);
    const WZVector3 t = ArcPoint(c + 0.0001);
    const double dF = std::sqrt(WZVector3::PlanDistanceSq(f, reference));
    const double dT = std::sqrt(WZVector3::PlanDistanceSq(t, reference));
    const bool setStart = flag ? dF > dT : dF < dT;
    if (setStart) {
        mStartAngle = c;
        if (degenerate)
            mEndAngle = c - 1.0;
    } else {
        mEndAngle = c;
        if (degenerate)
            mStartAngle = c + 1.0;
    }
    // The end's height is copied after this refresh and before LinkEnds, so linking sees the
    // height of the met object.
    RefreshPlanBounds();
    (setStart ? mStart : mEnd).z = f.z;
    LinkEnds(other);
    return 0;
}

double WZCircle::LimitEasementLength(double arcLength) const
{
    return LimitEasementLength(arcLength, qvx::track::ConnectionSettingsOf(mDoc));
}

double WZCircle::LimitEasementLength(double x, const qvx::track::ConnectionSettings& s) const
{
    if (s.spiralMode == qvx::track::kSpiralLengthFixed)
        return std::min(std::min(x, s.maxFactor * mArcRadius), s.fixedLength);
    // In percentage mode 25 percent of a 200 long arc asks for 50, but a maxFactor of 0.4 at
    // radius 100 holds it to 40.
    return std::min(s.percentage * x / 100.0, s.maxFactor * mArcRadius);
}

double WZCircle::GetEasementShift(double length) const
{
    // No length or no radius means no easement, and the clothoid is never built from such values.
    if (!(length > 0.0) || !(mArcRadius > 0.0))
        return 0.0;
    CClothoid clothoid(length, mArcRadius);
    return clothoid.GetShift();
}

// object is both input and result: on success it points to the new piece and the previous object
// is not deleted; on failure it is unchanged.
bool WZCircle::StartContinuationPiece(WZObject*& object, const WZVector3& p)
{
    if (object == nullptr)
        return false;
    WZObject* hit = object->HitTest(p, nullptr, TRUE);
    if (hit == nullptr)
        return false;
    const WZVector3 v = object->NearestVertex(p);
    WZObject* piece = hit->CreateSame();
    if (piece == nullptr)
        return false;
    const double h = hit->AngleAtPoint(v);
    piece->SetStartPoint(v);
    // The piece starts 0.001 long, enough to carry the heading at v without adding noticeable
    // track.
    piece->SetEndPoint(WZVector3(v.x + 0.001 * std::cos(h), v.y + 0.001 * std::sin(h), v.z));
    piece->RefreshPlanBounds();
    WZVector3 mid, far;
    object->GetMidPoint(mid);
    piece->FarthestPoint(far, mid);
    piece->SetMidPoint(far);
    object = piece;
    return true;
}
