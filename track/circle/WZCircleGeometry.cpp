// Measures, nearest points, transforms and bounds of arcs.

#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/PlanSphere.h"
#include "track/circle/WZCircle.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::kTwoPi;
using qvx::track::PlanAngle;

bool ResizesLineWidths()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs == nullptr || prefs->mResizeLineWidths != 0;
}

// Rounds to the nearest integer, halves away from zero, held within the 32-bit range.
LONG RoundPixel(double v)
{
    return WZObject::ToLogical(v < 0.0 ? v - 0.5 : v + 0.5);
}

// A negative radiusSq marks an empty sphere, which the first point then fills with radius 0.
// Otherwise the centre moves to the middle between p and the point opposite it, and the radius
// becomes the distance from the old centre to p. Centre 0 with radius 1 and a point at 3 gives
// centre 1 and radius 3: more than the tightest fit of 2, but it covers both.
void GrowArcSphere(WZSphere& s, const WZVector3& p)
{
    if (s.radiusSq < 0.0) {
        s.center = p;
        s.radius = 0.0;
        s.radiusSq = 0.0;
        return;
    }
    const double d2 = WZVector3::DistanceSq(p, s.center);
    if (d2 < s.radiusSq)
        return;
    const double d = std::sqrt(d2);
    WZVector3 far = s.center;
    // With no radius or no distance there is no direction to divide by, so the old centre itself
    // serves as the opposite point.
    if (s.radius >= 1e-11 && d > 0.0)
        far = s.center - (p - s.center) * (s.radius / d);
    s.center = (far + p) * 0.5;
    s.radius = d;
    s.radiusSq = d2;
}

} // namespace

// ------------------------------------------------------------------------------------------- sweeps

double WZCircle::GetSweepAngle() const
{
    double e = mEndAngle;
    if (!(e > mStartAngle) && std::isfinite(e) && std::isfinite(mStartAngle)) {
        const double k = std::floor((mStartAngle - e) / kTwoPi) + 1.0;
        e += k * kTwoPi;
        while (!(e > mStartAngle))
            e += kTwoPi;
    }
    return e - mStartAngle;
}

// Adds one turn at most, unlike GetSweepAngle, so the result is positive only while the end lies
// less than a turn below the start. Equal angles again mean a full circle.
double WZCircle::SingleSweep() const
{
    const double e = mEndAngle <= mStartAngle ? mEndAngle + kTwoPi : mEndAngle;
    return e - mStartAngle;
}

// The elevation is that of the arc's centre, whatever the angle; callers that need the height on a
// rising arc overwrite z.
WZVector3 WZCircle::ArcPoint(double angle) const
{
    return WZVector3(mArcCenter.x + mArcRadius * std::cos(angle), mArcCenter.y + mArcRadius * std::sin(angle),
                     mArcCenter.z);
}

// ------------------------------------------------------------------------------------------- measures

double WZCircle::Length2D() const
{
    return mArcRadius * SingleSweep();
}

double WZCircle::LengthSquared2D() const
{
    const double l = Length2D();
    return l * l;
}

// Unrolled, a rising arc is the long side of a right triangle with the plan length and the rise as
// its other sides.
double WZCircle::LengthSquared3D() const
{
    const double dz = mEnd.z - mStart.z;
    return dz * dz + LengthSquared2D();
}

double WZCircle::Length3D() const
{
    return std::sqrt(LengthSquared3D());
}

// Measures along a radius larger by half the gauge, not along the centre line. A level quarter arc
// of radius 10 with a gauge of 1.435 gives 10.7175 * 1.5708 = 16.835, against a Length3D of
// 15.708.
double WZCircle::GetTrackLength() const
{
    if (!IsTrack())
        return 0.0;
    const double g = qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kRailGauge);
    const double dz = mEnd.z - mStart.z;
    const double l = (g * 0.5 + mArcRadius) * SingleSweep();
    return std::sqrt(dz * dz + l * l);
}

// Returns the point halfway along the arc, not mArcCenter. Going through the sweep matters where
// the angles wrap: start 3 and end -3 give 3.1416, while their plain average of 0 lies on the
// opposite side.
void WZCircle::GetCenter(WZVector3& out) const
{
    const double mid = (mStartAngle + mStartAngle + SingleSweep()) * 0.5;
    out = ArcPoint(mid);
    out.z = (mStart.z + mEnd.z) * 0.5;
}

// ------------------------------------------------------------------------------------------- points

WZVector3 WZCircle::NearestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(p, mStart) < WZVector3::PlanDistanceSq(p, mEnd) ? mStart : mEnd;
}

WZVector3 WZCircle::FarthestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(p, mEnd) > WZVector3::PlanDistanceSq(p, mStart) ? mEnd : mStart;
}

WZVector3 WZCircle::NearestEndOrMiddle(const WZVector3& p) const
{
    WZVector3 mid;
    GetCenter(mid);
    const double ds = WZVector3::PlanDistanceSq(p, mStart);
    const double de = WZVector3::PlanDistanceSq(p, mEnd);
    // The factor of 4 on the square makes the middle win only when it is less than half as far
    // away as the nearer end. At 3 from an end and 2 from the middle, 9 stands against 16 and the
    // end is taken.
    const double dm = WZVector3::PlanDistanceSq(p, mid) * 4.0;
    if (de < ds)
        return dm < de ? mid : mEnd;
    return dm < ds ? mid : mStart;
}

// Takes the far side of the whole circle; the result may lie outside the arc's sweep.
void WZCircle::FarthestPoint(WZVector3& out, const WZVector3& p) const
{
    out = ArcPoint(PlanAngle(mArcCenter, p) + M_PI);
}

void WZCircle::FarthestPointPixels(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    const double z = view.Zoom();
    FarthestPoint(out, WZVector3(device.x / z, device.y / z, mArcCenter.z));
}

void WZCircle::NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    const double z = view.Zoom();
    NearestPointOnObject(out, WZVector3(device.x / z, device.y / z, mArcCenter.z));
}

// Projects q radially onto the full circle, then finds an elevation from the angle. Between the
// ends the height follows the slope; beyond them the same slope runs on from the end with the
// smaller angular difference. For an arc from 0 to 90 degrees rising by 2, a point at 135 degrees
// comes out 1 above the end.
void WZCircle::ClosestPoint3D(WZVector3& out, const WZVector3& q) const
{
    const double a = PlanAngle(mArcCenter, q);
    out = ArcPoint(a);
    const double dz = mEnd.z - mStart.z;
    double c = mStartAngle;
    for (int i = 0; i < 8 && a + kTwoPi < c; ++i)
        c -= kTwoPi;
    double d = mEndAngle + kTwoPi;
    for (int i = 0; i < 8 && c + kTwoPi < d; ++i)
        d -= kTwoPi;
    // After the two loops g is the sweep. Start 0 and end 90 degrees begin with d at 450, which
    // one step brings back to 90. A full circle keeps its 360. The limit of 8 steps stops the
    // loops on extreme angles.
    double g = d - c;
    if (g < 1e-12)
        g = kTwoPi;
    double h = a - mStartAngle;
    if (IsPointInside(q) || WZVector3::PlanDistanceSq(q, mStart) < qvx::kCoincideSq ||
        WZVector3::PlanDistanceSq(q, mEnd) < qvx::kCoincideSq) {
        if (h < 0.0)
            h += kTwoPi;
        out.z = mStart.z + dz * h / g;
    } else if (std::fabs(h) > std::fabs(a - mEndAngle)) {
        out.z = mEnd.z + dz * (a - mEndAngle) / g;
    } else {
        out.z = mStart.z + dz * h / g;
    }
}

// tangent works both ways: on entry it is the direction of travel, on return the unit tangent
// turned to agree with it. The curvature takes its sign from that direction. At the arc's centre
// no direction exists, so out becomes mStart and the other two outputs stay untouched.
void WZCircle::NearestPointWithSegment(WZVector3& out, const WZVector3& q, WZVector3* tangent,
                                       double* curvature) const
{
    WZVector3 u(q.x - mArcCenter.x, q.y - mArcCenter.y, 0.0);
    const double len2 = u.x * u.x + u.y * u.y;
    if (len2 < 1e-32) {
        out = mStart;
        return;
    }
    const double r = mArcRadius < 1e-12 ? 1e-11 : mArcRadius;
    double k = 1.0 / r;
    const double a = std::atan2(u.y, u.x);
    double u0 = mStartAngle;
    for (int i = 0; i < 8 && a < u0 && u0 > -kTwoPi; ++i)
        u0 -= kTwoPi;
    const double v = GetSweepAngle();
    const double len = std::sqrt(len2);
    u.x /= len;
    u.y /= len;
    WZVector3 t(-u.y, u.x, 0.0);
    const double sweep = v < 1e-12 ? kTwoPi : v;
    out = WZVector3(mArcCenter.x + u.x * mArcRadius, mArcCenter.y + u.y * mArcRadius,
                    mStart.z + (mEnd.z - mStart.z) / sweep * (a - u0));
    // Copied now because *tangent is overwritten below. Without a tangent the reference is zero,
    // so neither sign is turned.
    const WZVector3 reference = tangent != nullptr ? *tangent : WZVector3();
    const WZVector3 inward = WZVector3(-u.x, -u.y, 0.0);
    // At angle 0 inward is (-1, 0). Travel along (0, 1), counter-clockwise, gives a cross product
    // of -1 and a negative curvature; clockwise travel gives a positive one.
    if (WZVector3::Cross(inward, reference).z < 0.0)
        k = -k;
    if (WZVector3::Dot(t, reference) < 0.0 && reference.LengthSq() >= 1e-16)
        t = t * -1.0;
    if (tangent != nullptr)
        *tangent = t;
    if (curvature != nullptr)
        *curvature = k;
}

// From t = 0 at the start to t = 1 at the end, with a height proportional to t. A negative t asks
// for the centre of the arc.
void WZCircle::PointAtParameter(WZVector3& out, double t) const
{
    if (t < 0.0) {
        out = mArcCenter;
        return;
    }
    const double sweep = GetSweepAngle();
    const double angle = mStartAngle + t * sweep;
    out = ArcPoint(angle);
    out.z = mStart.z + (angle - mStartAngle) / sweep * (mEnd.z - mStart.z);
    // IsPointInside is false at the ends as well as beyond them. The ends therefore get their
    // exact stored heights, and a point past the end keeps that end's height instead of running on
    // along the slope.
    if (!IsPointInside(out))
        out.z = NearestVertex(out).z;
}

double WZCircle::GetEndAngle(BOOL atEnd) const
{
    return atEnd ? mEndAngle + M_PI_2 : mStartAngle - M_PI_2;
}

// The direction leads out of the arc at the nearer end. A quarter arc from 0 to 90 degrees gives
// -90 at its start and 180 at its end. When both ends are equally near, as on a closed circle, the
// end's direction is used.
double WZCircle::AngleAtPoint(const WZVector3& p) const
{
    if (WZVector3::PlanDistanceSq(p, mStart) < WZVector3::PlanDistanceSq(p, mEnd))
        return mStartAngle - M_PI_2;
    return mEndAngle + M_PI_2;
}

// Inverse of PointAtParameter for points on the arc. For an arc from 350 to 10 degrees and a point
// at 0, f = 350, c = 360 and g = 370, which gives 0.5. The result is never negative: a point at
// 340, just before the start, is lifted to 700 and gives 17.5.
double WZCircle::ParameterOfPoint(const WZVector3& q) const
{
    const auto wrap = [](double a) {
        a = NormaliseAngle(a);
        if (a < -M_PI + 1e-10)
            a += kTwoPi;
        return a;
    };
    double c = PlanAngle(mArcCenter, q);
    double f = wrap(mStartAngle);
    double g = wrap(mEndAngle);
    if (f < 0.0)
        f += kTwoPi;
    while (c < f)
        c += kTwoPi;
    while (f > g)
        g += kTwoPi;
    // Equal angles are a whole circle, so the share is taken of a full turn; g - f would divide by
    // zero.
    if (std::fabs(f - g) < 1e-9)
        return std::fabs((c - f) / kTwoPi);
    return std::fabs((c - f) / (g - f));
}

// Points away from the arc at the chosen end, with the slope as its z before normalising. With a
// rise of 1 over a plan length of 10, z is 0.1 at the higher end and -0.1 at the lower.
void WZCircle::TangentAtEnd(WZVector3& out, int whichEnd) const
{
    const WZVector3& nearEnd = whichEnd == 1 ? mEnd : mStart;
    const WZVector3& farEnd = whichEnd == 1 ? mStart : mEnd;
    const double a = AngleAtPoint(nearEnd);
    const double l = std::max(Length2D(), 1e-15);
    out = WZVector3(std::cos(a), std::sin(a), (nearEnd.z - farEnd.z) / l);
    out.Normalize();
}

void WZCircle::TangentAtPoint(WZVector3& out, const WZVector3& p) const
{
    WZVector3 u(p.x - mArcCenter.x, p.y - mArcCenter.y, 0.0);
    const double len2 = u.x * u.x + u.y * u.y;
    if (len2 < 1e-32) {
        out = mStart;
        return;
    }
    const double len = std::sqrt(len2);
    double sweep = GetSweepAngle();
    if (sweep < 1e-12)
        sweep = kTwoPi;
    out = WZVector3(-u.y / len, u.x / len, (mEnd.z - mStart.z) / sweep);
    out.Normalize();
}

// Tests the angle only; the distance from the centre does not matter. Points at either end count
// as outside, even on a full circle, so callers that want the ends included must test for them as
// ClosestPoint3D does.
BOOL WZCircle::IsPointInside(const WZVector3& p) const
{
    if (WZVector3::PlanDistanceSq(p, mStart) < qvx::kCoincideSq || WZVector3::PlanDistanceSq(p, mEnd) < qvx::kCoincideSq)
        return FALSE;
    const auto positive = [](double a) {
        a = NormaliseAngle(a);
        return a < 0.0 ? a + kTwoPi : a;
    };
    const double angle = positive(PlanAngle(mArcCenter, p));
    const double s = positive(mStartAngle);
    const double e = positive(mEndAngle);
    if (std::fabs(s - e) < 1e-9)
        return TRUE;
    if (e > s)
        return s < angle && angle < e;
    // The arc passes through angle 0 here. From 350 to 10 degrees, 5 is inside because it lies
    // below e, and 180 fails both tests.
    return angle > s || angle < e;
}

// Without clamp the whole circle is measured; with it, a point beyond the sweep is measured to the
// nearer end. At the centre the whole rim is equally far, so the answer is the radius squared and
// no direction is needed.
double WZCircle::DistanceSquared3D(const WZVector3& q, BOOL clamp) const
{
    const WZVector3 u(q.x - mArcCenter.x, q.y - mArcCenter.y, 0.0);
    const double len2 = u.x * u.x + u.y * u.y;
    if (len2 <= 1e-24)
        return mArcRadius * mArcRadius;
    const double len = std::sqrt(len2);
    const WZVector3 p(mArcCenter.x + u.x / len * mArcRadius, mArcCenter.y + u.y / len * mArcRadius, mArcCenter.z);
    if (!clamp || IsPointInside(p))
        return WZVector3::DistanceSq(q, p);
    return WZVector3::DistanceSq(q, NearestVertex(q));
}

double WZCircle::DistanceSquared2D(const WZVector3& q, BOOL clamp) const
{
    const WZVector3 u(q.x - mArcCenter.x, q.y - mArcCenter.y, 0.0);
    const double len2 = u.x * u.x + u.y * u.y;
    if (len2 <= 1e-24)
        return mArcRadius * mArcRadius;
    const double len = std::sqrt(len2);
    const WZVector3 p(mArcCenter.x + u.x / len * mArcRadius, mArcCenter.y + u.y / len * mArcRadius, 0.0);
    if (!clamp || IsPointInside(p))
        return WZVector3::PlanDistanceSq(q, p);
    return WZVector3::PlanDistanceSq(q, NearestVertex(q));
}

double WZCircle::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

double WZCircle::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

// ------------------------------------------------------------------------------------------- transforms

void WZCircle::Translate(const WZVector3& v)
{
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mMid, &mCenter})
        *p += v;
    // A compiled list still has the old coordinates, so it must go when the arc moves in 3D mode.
    if (mDoc != nullptr && mDoc->mIn3DMode)
        DeleteDisplayList();
}

void WZCircle::Translate2D(double dx, double dy)
{
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mMid, &mCenter}) {
        p->x += dx;
        p->y += dy;
    }
}

void WZCircle::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

void WZCircle::RaiseBy(double dz)
{
    mStart.z += dz;
    mEnd.z += dz;
    mArcCenter.z += dz;
}

void WZCircle::Flatten()
{
    mStart.z = mEnd.z = mArcCenter.z = mMid.z = 0.0;
}

void WZCircle::SetElevation(double z)
{
    mStart.z = mEnd.z = mArcCenter.z = z;
}

// The base method may change either end, so the centre's height is set again to their mean, the
// value ArcPoint hands out.
BOOL WZCircle::SetElevationAtEnd(const WZVector3& p)
{
    const BOOL any = WZObject::SetElevationAtEnd(p);
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
    return any;
}

void WZCircle::ScaleAbout(double factor, const WZVector3* center)
{
    // A copy, not a reference: center may point at one of the points that the loop moves, and the
    // pivot must hold still.
    const WZVector3 pivot = center != nullptr ? *center : mStart;
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mCenter})
        *p = pivot + (*p - pivot) * factor;
    mArcRadius *= factor;
    if (ResizesLineWidths())
        mWidth = static_cast<float>(mWidth * factor);
}

// Only the widths set the factor: from 200 to 300 wide is 1.5. An old rectangle of zero width
// changes nothing, as there is no ratio to form.
void WZCircle::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    const double oldWidth = oldRect.right - oldRect.left;
    if (oldWidth == 0.0)
        return;
    ScaleAbout((newRect.right - newRect.left) / oldWidth, center);
}

void WZCircle::ScaleX(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->x : mStart.x;
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mCenter})
        p->x = c + (p->x - c) * factor;
    mArcRadius *= factor;
}

void WZCircle::ScaleY(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->y : mStart.y;
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mCenter})
        p->y = c + (p->y - c) * factor;
    mArcRadius *= factor;
}

// Elevations only: a vertical scale leaves the plan, and so the radius, as it is.
void WZCircle::ScaleZ(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->z : mStart.z;
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mCenter})
        p->z = c + (p->z - c) * factor;
}

// Mirroring reverses the direction, but arcs run counter-clockwise from start to end, so the
// mirrored end gives the new start angle. An arc from 0 to 90 degrees becomes 90 to 180. The
// heights are swapped to stay with their points; SetEndsFromAngles derives x and y of the ends
// from the new angles.
void WZCircle::MirrorX(const WZVector3& p)
{
    for (WZVector3* q : {&mArcCenter, &mStart, &mEnd})
        q->x = 2.0 * p.x - q->x;
    const double start = PlanAngle(mArcCenter, mEnd);
    const double end = PlanAngle(mArcCenter, mStart);
    std::swap(mStart.z, mEnd.z);
    mStartAngle = start;
    mEndAngle = end;
    RefreshPlanBounds();
}

// Same exchange as in MirrorX: here an arc from 0 to 90 degrees becomes -90 to 0.
void WZCircle::MirrorY(const WZVector3& p)
{
    for (WZVector3* q : {&mArcCenter, &mStart, &mEnd})
        q->y = 2.0 * p.y - q->y;
    const double start = PlanAngle(mArcCenter, mEnd);
    const double end = PlanAngle(mArcCenter, mStart);
    std::swap(mStart.z, mEnd.z);
    mStartAngle = start;
    mEndAngle = end;
    RefreshPlanBounds();
}

void WZCircle::RotateZ(const WZRotation& r)
{
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mMid, &mCenter}) {
        // Both offsets are taken before either coordinate is written, since the new y still needs
        // the old x.
        const double dx = p->x - r.center.x;
        const double dy = p->y - r.center.y;
        p->x = r.center.x + dx * r.cosine - dy * r.sine;
        p->y = r.center.y + dx * r.sine + dy * r.cosine;
    }
    mStartAngle = PlanAngle(mArcCenter, mStart);
    mEndAngle = PlanAngle(mArcCenter, mEnd);
}

void WZCircle::TransformByMatrix(const WZMatrix& m)
{
    for (WZVector3* p : {&mStart, &mEnd, &mArcCenter, &mCenter, &mMid})
        WZMatrix::TransformPoint(*p, m);
    // Angles and radius are read back from the moved points, so this must follow the loop. The
    // radius comes from the start alone.
    mStartAngle = PlanAngle(mArcCenter, mStart);
    mEndAngle = PlanAngle(mArcCenter, mEnd);
    mArcRadius = std::sqrt(WZVector3::PlanDistanceSq(mArcCenter, mStart));
}

// Takes only the angle and height of p, which need not lie on the circle. Radius and plan centre
// stay, and x and y of mStart change only when SetEndsFromAngles runs.
void WZCircle::SetStartPoint(const WZVector3& p)
{
    mStartAngle = PlanAngle(mArcCenter, p);
    mStart.z = p.z;
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
}

void WZCircle::SetEndPoint(const WZVector3& p)
{
    mEndAngle = PlanAngle(mArcCenter, p);
    mEnd.z = p.z;
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
}

// ------------------------------------------------------------------------------------------- bounds

void WZCircle::SetEndsFromAngles()
{
    mStart.x = mArcCenter.x + mArcRadius * std::cos(mStartAngle);
    mStart.y = mArcCenter.y + mArcRadius * std::sin(mStartAngle);
    mEnd.x = mArcCenter.x + mArcRadius * std::cos(mEndAngle);
    mEnd.y = mArcCenter.y + mArcRadius * std::sin(mEndAngle);
}

// Grows the model box in plan and the view rectangle together. In this rectangle top is the
// largest y and bottom the smallest. Side views add the heights of both ends, because ArcPoint
// knows only the mean.
void WZCircle::AddAnglePointToBounds(const CDrawContext& view, double angle, RECT& rect)
{
    const WZVector3 p = ArcPoint(angle);
    mBoxMin.x = std::min(mBoxMin.x, p.x);
    mBoxMin.y = std::min(mBoxMin.y, p.y);
    mBoxMax.x = std::max(mBoxMax.x, p.x);
    mBoxMax.y = std::max(mBoxMax.y, p.y);
    const double z = view.Zoom();
    const auto grow = [&](double u, double v) {
        const LONG x = ToLogical(u * z);
        const LONG y = ToLogical(v * z);
        rect.left = std::min(rect.left, x);
        rect.right = std::max(rect.right, x);
        rect.top = std::max(rect.top, y);
        rect.bottom = std::min(rect.bottom, y);
    };
    switch (view.mViewDirection) {
    case 2: grow(p.x, p.y); break;
    case 5: grow(-p.x, p.y); break;
    case 0: grow(p.y, mStart.z), grow(p.y, mEnd.z); break;
    case 4: grow(p.x, mStart.z), grow(p.x, mEnd.z); break;
    case 1: grow(-p.x, mStart.z), grow(-p.x, mEnd.z); break;
    default: grow(-p.y, mStart.z), grow(-p.y, mEnd.z); break;
    }
}

void WZCircle::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (IsTrack() && mLayer != nullptr)
        mLayer->mHasTrackMark = 1;
    // The negated test also catches a NaN radius.
    if (!(mArcRadius >= 1e-11) && !(mFlags2 & kSizeExempt))
        mArcRadius = kMinRadius;
    RepairNonFinite();
    mEndAngle = NormaliseAngle(mEndAngle);
    mStartAngle = NormaliseAngle(mStartAngle);
    // Gives a closed circle two identical angles, which ExportToDwg compares exactly.
    if (std::fabs(mEndAngle - mStartAngle) < 1e-12 && mKind == qvx::kKindCircle)
        mStartAngle = mEndAngle = 0.0;
    SetEndsFromAngles();
    mBoxMin = WZVector3(999999999999.9, 999999999999.9, 999999999999.9);
    mBoxMax = WZVector3(-999999999999.9, -999999999999.9, -999999999999.9);
    const double z = view.Zoom();
    const POINT origin = view.mOutputOrigin;
    const auto screen = [&](const WZVector3& p) {
        const LONG x = RoundPixel(p.x * z);
        const LONG y = RoundPixel(p.y * z);
        // With an output origin set, y is counted downwards from it; otherwise it keeps the
        // model's direction.
        if (origin.x != 0 || origin.y != 0)
            return POINT{origin.x + x, origin.y - y};
        return POINT{x, y};
    };
    mStartScreen = screen(mStart);
    mEndScreen = screen(mEnd);
    mStartPlan = mStartScreen;
    mEndPlan = mEndScreen;
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;

    RECT rect{99999999, -99999999, -99999999, 99999999};
    const double e = mStartAngle + GetSweepAngle();
    for (double a = mStartAngle; a < e + 0.001; a += M_PI_4)
        AddAnglePointToBounds(view, a, rect);
    // The furthest points of a circle lie at multiples of 90 degrees, which steps from the start
    // angle can miss. For an arc from 80 to 100 degrees the first loop adds only 80, this one adds
    // the top at 90, and the call after it adds 100.
    for (double a = -M_PI; a <= e; a += M_PI_4) {
        if (mStartAngle < a && a < e)
            AddAnglePointToBounds(view, a, rect);
    }
    AddAnglePointToBounds(view, mEndAngle, rect);
    if (ShowsRadius(view)) {
        // The radius lines reach the centre: a point of radius 0.
        const double radius = mArcRadius;
        mArcRadius = 0.0;
        AddAnglePointToBounds(view, 0.0, rect);
        mArcRadius = radius;
    }
    // Set straight from the ends, since AddAnglePointToBounds widens the box only in x and y.
    mBoxMin.z = std::min(mStart.z, mEnd.z);
    mBoxMax.z = std::max(mStart.z, mEnd.z);
    FinishPlanBounds(view, rect);
    if (mFlags & qvx::kFlagMidPending) {
        mFlags &= static_cast<unsigned short>(~qvx::kFlagMidPending);
        mMid = mArcCenter;
    }
}

// Margins, the pick rectangle and the sphere of the plan rectangle.
void WZCircle::FinishPlanBounds(const CDrawContext& view, RECT rect)
{
    // The sides must be in ascending order before the margin is applied, or it would shrink the
    // rectangle; top and bottom arrive the other way round.
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    const double z = view.Zoom();
    int m = 28;
    if (IsTrack()) {
        const double t = qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kTieLength) * 0.375;
        // A tie length of 2.6 at zoom 100 gives t = 0.975, then 49.65, cut to 49, plus 14: a
        // margin of 63. The limit of 1e6 keeps the cast within range at extreme zooms.
        m = std::max(28, static_cast<int>(std::min(t * 0.5 * z + 0.9, 1e6)) + 14);
    }
    if (mTrackDrawMode != 0)
        m += static_cast<int>(std::min((z + 0.5) * mWidth * 0.5, 1e6));
    m = std::max(m, 28);
    mScreenRect = RECT{rect.left - m, rect.top - m, rect.right + m, rect.bottom + m};
    mPaintRect = RECT{mScreenRect.left - 20, mScreenRect.top - 20, mScreenRect.right + 20, mScreenRect.bottom + 20};
    if (mDoc != nullptr && mDoc->mIn3DMode)
        return;
    qvx::track::SetSphereFromPlanRect(*this, view, mPaintRect);
}

// With accumulate given, the caller's sphere grows and, unless the arc is hidden, the arc's own
// stays as it was. Without it, the sphere starts at the middle of the arc and is widened to the
// ends: a half circle of radius 10 starts at 10, but its ends are 14.14 away.
void WZCircle::ComputeBoundingSphere(WZSphere* accumulate)
{
    WZVector3 mid;
    GetCenter(mid);
    const bool hidden = (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr);
    if (hidden) {
        mCenter = mid;
        mRadius = 0.0;
        // The negative square marks the sphere as empty, and MergeBoundingSphere passes over it.
        mRadiusSq = -1e-7;
        return;
    }
    WZSphere own;
    WZSphere& s = accumulate != nullptr ? *accumulate : own;
    if (accumulate == nullptr) {
        s.center = mid;
        s.radius = std::min(Length3D() * 0.5, mArcRadius);
        s.radiusSq = s.radius * s.radius;
    }
    GrowArcSphere(s, mid);
    GrowArcSphere(s, mStart);
    GrowArcSphere(s, mEnd);
    if (accumulate == nullptr) {
        mCenter = s.center;
        mRadius = s.radius;
        mRadiusSq = s.radiusSq;
    }
}

void WZCircle::MergeBoundingSphere(WZSphere* s) const
{
    if (s == nullptr || mRadiusSq < 0.0)
        return;
    if (s->radiusSq < 0.0) {
        s->center = mCenter;
        s->radius = mRadius;
        s->radiusSq = mRadiusSq;
        return;
    }
    const double d = WZVector3::Distance(s->center, mCenter);
    if (d + mRadius <= s->radius)
        return;
    // With a shared centre there is no direction to divide by, so the larger radius is enough.
    if (d * d < 1e-32) {
        s->radius = std::max(s->radius, mRadius);
        s->radiusSq = s->radius * s->radius;
        return;
    }
    const WZVector3 u = (mCenter - s->center) * (1.0 / d);
    // p1 and p2 are the outermost points on the line through both centres. Radius 1 at 0 and
    // radius 2 at 5 give -1 and 7: centre 3, radius 4. The max covers an arc sphere that encloses
    // the other: radius 10 at 2 gives -8 and 12, which is that sphere itself.
    const WZVector3 p1 = s->center - u * std::max(s->radius, mRadius - d);
    const WZVector3 p2 = s->center + u * (d + mRadius);
    s->center = (p1 + p2) * 0.5;
    s->radiusSq = WZVector3::DistanceSq(s->center, p1);
    s->radius = std::sqrt(s->radiusSq);
}
