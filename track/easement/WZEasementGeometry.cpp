// WZEasement: measures, ends, nearest points and transforms that hold for any stretch of a clothoid.

#include "track/easement/WZEasement.h"

#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/easement/EasementMath.h"

#include <algorithm>
#include <cmath>

// Answers geometric questions about an easement and moves its ends, for a piece that may begin
// part way along its clothoid. In that case mStart is the curve's origin, GetStartPoint() is the
// visible start, and the arc lengths given to TangentAt count from the origin. SetStartPoint and
// SetEndPoint finish with RefreshStart, so the start is refreshed only after the stored points
// have changed. Nearest-end choices compare squared plan distances and ignore elevation.
bool qvx::track::SnapsToTrack()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mSnapCameraToTrack != 0;
}

// Grows with the square root of length over radius, held between 10 and 100000: a length four
// times the radius gives 20.
int qvx::track::SphereSampleCount(double length, double radius)
{
    const double n = 10.0 * std::sqrt(length / radius);
    // Written as a negated test so that NaN, as from 0/0, also lands on 10. The upper limit is
    // applied before the cast, because converting an infinite or huge double to int is undefined.
    if (!(n >= 10.0))
        return 10;
    return n >= 100000.0 ? 100000 : static_cast<int>(n);
}

// Projects q onto the chord in plan, giving 0 at a and 1 at b without clamping. From (0,0) to
// (10,0), the point (2.5,3) gives 25/100 = 0.25. A chord without length gives 0, which
// IsPointInside counts as outside.
double qvx::track::ChordParameter(const WZVector3& a, const WZVector3& b, const WZVector3& q)
{
    const WZVector3 d = b - a;
    const double dd = d.PlanLengthSq();
    if (dd <= 1e-32)
        return 0.0;
    return ((q.x - a.x) * d.x + (q.y - a.y) * d.y) / dd;
}

// ------------------------------------------------------------------------------------------- the curve

double WZEasement::GetShift() const
{
    return CClothoid(CurveLengthOf(), GetRadius(), 0.0, 0.0).GetShift();
}

WZVector3 WZEasement::TangentAt(double s) const
{
    const double length = CurveLengthOf();
    // The heading turns by s²/(2RL), so radius 100 and length 50 turn 2500/10000 = 0.25 rad at the
    // end. The floor keeps the division defined when radius or length is zero.
    const double a2 = std::max(GetRadius() * length, 1e-300);
    const double angle = mHeading + mHand * s * s / (2.0 * a2);
    const double grade = length > 0.0 ? (mEnd.z - mStart.z) / length : 0.0;
    double size = 0.0;
    const WZVector3 unit = WZVector3(std::cos(angle), std::sin(angle), grade).NormalizeWithLength(size);
    return size > 0.0 ? unit : WZVector3(1.0, 0.0, 0.0);
}

// ------------------------------------------------------------------------------------------- measures

double WZEasement::LengthSquared3D() const
{
    // The rise is treated as even along the curve, so plan length and rise are the legs of a right
    // triangle: 30 and 40 give 2500.
    const double l = Length2D();
    const double dz = mEnd.z - GetStartPoint().z;
    return l * l + dz * dz;
}

double WZEasement::FormatGrade(CString& out) const
{
    const double rise = mEnd.z - GetStartPoint().z;
    const double g = GetGradePercent();
    if (g == kVertical) {
        // A piece with neither length nor rise also reports kVertical. It is shown as zero
        // percent, yet the return value stays kVertical.
        const bool level = std::fabs(Length2D()) < 1e-7 && std::fabs(rise) < 1e-7;
        out = !level ? CString("Vertical") : mDoc != nullptr ? mDoc->FormatPercent(0.0) : CString("0.00%");
        return kVertical;
    }
    if (mDoc != nullptr)
        out = mDoc->FormatPercent(g);
    else
        out.Format("%.2f%%", g);
    return g;
}

// ------------------------------------------------------------------------------------------- nearest points

WZVector3 WZEasement::NearestVertex(const WZVector3& p) const
{
    const WZVector3& start = GetStartPoint();
    // On a tie the end wins, here and in FarthestVertex, so both then return the same point.
    return WZVector3::PlanDistanceSq(p, mEnd) > WZVector3::PlanDistanceSq(p, start) ? start : mEnd;
}

WZVector3 WZEasement::FarthestVertex(const WZVector3& p) const
{
    const WZVector3& start = GetStartPoint();
    return WZVector3::PlanDistanceSq(p, mEnd) < WZVector3::PlanDistanceSq(p, start) ? start : mEnd;
}

WZVector3 WZEasement::NearestEndOrMiddle(const WZVector3& p) const
{
    const WZVector3& start = GetStartPoint();
    const double ds = WZVector3::PlanDistanceSq(p, start);
    const double de = WZVector3::PlanDistanceSq(p, mEnd);
    const WZVector3 end = de < ds ? mEnd : start;
    // The factor 4 on squares means the middle must be less than half as far as the nearer end.
    // With that end 10 away, a middle at 4 wins (64 < 100) and one at 6 loses (144).
    return 4.0 * WZVector3::PlanDistanceSq(p, mMidPoint) < std::min(ds, de) ? mMidPoint : end;
}

BOOL WZEasement::Coincides2D(const WZVector3& p) const
{
    // Squared tolerance: the points must lie within 1e-8 of each other.
    return WZVector3::PlanDistanceSq(p, GetStartPoint()) < 1e-16 || WZVector3::PlanDistanceSq(p, mEnd) < 1e-16;
}

BOOL WZEasement::Coincides3D(const WZVector3& p) const
{
    return WZVector3::DistanceSq(p, GetStartPoint()) < 1e-16 || WZVector3::DistanceSq(p, mEnd) < 1e-16;
}

BOOL WZEasement::IsPointInside(const WZVector3& p) const
{
    if (Coincides2D(p))
        return FALSE;
    const double length = CurveLengthOf();
    // Up to L = 2R the whole curve turns at most 1 rad, and the cheap chord test stands in for the
    // solver unless snapping is on. It only checks that p falls between the perpendiculars at the
    // two ends, not that it lies on the curve.
    if (2.0 * GetRadius() >= length && !qvx::track::SnapsToTrack()) {
        const double u = qvx::track::ChordParameter(GetStartPoint(), mEnd, p);
        return u > 0.0 && u < 1.0;
    }
    CClothoid equation = MakeEquation();
    EquationPoint rec;
    WZVector3 found = mStart;
    if (equation.NearestPoint(p, found, rec, false) != 0)
        return FALSE;
    // The parameter counts from the curve's origin, so the part before the visible start has to be
    // excluded too.
    return rec.parameter > StartLengthOf() && rec.parameter < length;
}

void WZEasement::TangentAtEnd(WZVector3& out, int whichEnd) const
{
    // The start tangent is reversed so that both directions point out of the piece. Any whichEnd
    // other than 1 means the start.
    out = whichEnd == 1 ? TangentAt(CurveLengthOf()) : TangentAt(StartLengthOf()) * -1.0;
}

// ------------------------------------------------------------------------------------------- ends

void WZEasement::SetStartPoint(const WZVector3& p)
{
    if (StartLengthOf() != 0.0 && CurveLengthOf() != 0.0) {
        // p is where the visible start must land, so the origin is set back by the offset between
        // the two.
        mStart = p - mStartOffset;
        LevelOriginThrough(p.z);
    } else {
        mStart = p;
    }
    RefreshStart();
}

void WZEasement::SetEndPoint(const WZVector3& p)
{
    mEnd = p;
    if (StartLengthOf() != 0.0)
        LevelOriginThrough(GetStartPoint().z);
    RefreshStart();
}

bool WZEasement::SetEndZ(const WZVector3& p)
{
    const WZVector3 start = GetStartPoint();
    // The start is tested first, so it takes the new elevation when both ends share a plan
    // position.
    if (WZVector3::PlanDistanceSq(p, start) < 1e-16) {
        SetStartPoint(WZVector3(start.x, start.y, p.z));
        return true;
    }
    if (WZVector3::PlanDistanceSq(p, mEnd) < 1e-16) {
        mEnd.z = p.z;
        return true;
    }
    return false;
}

void WZEasement::SetNearEndElevation(double z)
{
    const WZVector3 start = GetStartPoint();
    // The end closer to mMid in plan gets the elevation and keeps its x and y. On a tie the end
    // point is changed, as in SetFarEndElevation.
    if (WZVector3::PlanDistanceSq(mMid, start) < WZVector3::PlanDistanceSq(mMid, mEnd))
        SetStartPoint(WZVector3(start.x, start.y, z));
    else
        SetEndPoint(WZVector3(mEnd.x, mEnd.y, z));
}

void WZEasement::SetFarEndElevation(double z)
{
    const WZVector3 start = GetStartPoint();
    if (WZVector3::PlanDistanceSq(mMid, start) > WZVector3::PlanDistanceSq(mMid, mEnd))
        SetStartPoint(WZVector3(start.x, start.y, z));
    else
        SetEndPoint(WZVector3(mEnd.x, mEnd.y, z));
}

// ------------------------------------------------------------------------------------------- transforms and bounds

void WZEasement::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    // Screen distances shrink by the zoom: 20 pixels at zoom 4 move the piece 5 units.
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

void WZEasement::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    if (oldRect.right != oldRect.left)
        ScaleAbout(static_cast<double>(newRect.right - newRect.left) / (oldRect.right - oldRect.left), center);
}

void WZEasement::RotateZByAngle(double angle, const WZVector3& center)
{
    RotateZ(WZRotation::FromAngle(angle, center));
    RefreshPlanBounds();
}

void WZEasement::ComputeBoundingSphere(WZSphere* accumulate)
{
    const bool hidden = (mFlags4 & qvx::kFlag4InvisibleLines) != 0 ||
                        (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr);
    if (hidden) {
        mCenter = mMidPoint;
        mRadius = 0.0;
        // A negative squared radius marks an empty sphere, since no squared distance can be that
        // small. The caller's accumulate sphere is left untouched.
        mRadiusSq = -1e-7;
        return;
    }
    WZSphere own;
    // With accumulate given, only that sphere grows and the object's own one keeps its values.
    // Otherwise a local sphere is grown and stored at the end.
    WZSphere* s = accumulate;
    if (s == nullptr) {
        own.center = mMidPoint;
        own.radius = Length3D() / 2.0;
        own.radiusSq = own.radius * own.radius;
        s = &own;
    }
    for (const WZVector3& p : SpherePoints())
        GrowSphereByPoint(*s, p);
    if (accumulate == nullptr) {
        mCenter = own.center;
        mRadius = own.radius;
        mRadiusSq = own.radiusSq;
    }
}
