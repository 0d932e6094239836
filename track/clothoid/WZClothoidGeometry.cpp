// Clothoid evaluation, placement of its start and end, measures, nearest points and transforms.

#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/PlanSphere.h"
#include "track/TrackDocument.h"
#include "track/clothoid/WZClothoid.h"
#include "track/easement/EasementMath.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kSqrtPi;

} // namespace

// ------------------------------------------------------------------------------------------- inputs

void WZClothoid::SetHeading(double a)
{
    mHeading = a;
    mHeadingCos = std::cos(a);
    mHeadingSin = std::sin(a);
}

// The heading's cosine and sine are refreshed first because mEquation.Set takes them as arguments.
// mEquation copies its inputs here, so a later change to length, radius, start, heading or hand
// reaches it through another Rebuild.
void WZClothoid::Rebuild()
{
    mHeadingCos = std::cos(mHeading);
    mHeadingSin = std::sin(mHeading);
    mEquation.Set(mTotalLength, mEndRadius, mStart, mEnd.z, mHeading, mStartArcLength, mHand, mHeadingSin,
                  mHeadingCos, 1e-8);
}

void WZClothoid::Mark3DPrepared()
{
    MarkDisplayListStale();
    mFlags |= qvx::kFlagPrepared3D;
    Rebuild();
}

// Builds a scratch equation for the whole curve from its origin: the start offset is 0 rather than
// mStartArcLength, and sine and cosine come straight from mHeading, so the result does not depend
// on an earlier Rebuild.
CClothoid WZClothoid::MakeEquation() const
{
    CClothoid equation;
    equation.Set(mTotalLength, mEndRadius, mStart, mEnd.z, mHeading, 0.0, mHand, std::sin(mHeading),
                 std::cos(mHeading), 1e-8);
    return equation;
}

// Copies the trimmed start out of an equation. mStart stays the curve's origin, where curvature is
// zero; mStartPoint is where the visible part begins, mStartArcLength further along.
void WZClothoid::TakeStartFrom(const CClothoid& equation)
{
    mStartArcLength = equation.GetStartOffset();
    mStartOffset = equation.GetStartOffsetVector();
    mStartPoint = mStart + mStartOffset;
    mStartTangentChange = equation.GetStartHeadingOffset();
}

void WZClothoid::SetStartArcLength(double s)
{
    CClothoid equation = MakeEquation();
    equation.SetStartOffset(s, mStart);
    TakeStartFrom(equation);
    mStartRadius = equation.GetStartRadius();
}

// The counterpart of SetStartArcLength: the equation finds the arc length that has this radius,
// and the radius is stored exactly as given instead of being read back.
void WZClothoid::SetStartRadius(double r)
{
    CClothoid equation = MakeEquation();
    equation.SetStartRadius(r, mStart);
    TakeStartFrom(equation);
    mStartRadius = r;
}

// A new length discards any trimmed start, so set the length before SetStartArcLength or
// SetStartRadius. A start radius of 0 goes with an untrimmed start.
void WZClothoid::SetTotalLength(double length)
{
    mTotalLength = length;
    mStartRadius = mStartArcLength = mStartTangentChange = 0.0;
    mStartOffset = WZVector3();
    mStartPoint = mStart;
}

void WZClothoid::SetEndRadius(double r)
{
    mEndRadius = r;
    // The length is held to one circumference of the end circle, which limits the total turn,
    // length / (2 * radius), to half a turn. With r = 10 a length of 100 becomes 62.83.
    if (2.0 * M_PI * r < mTotalLength)
        mTotalLength = 2.0 * M_PI * r;
    mShift = GetShift();
}

// ------------------------------------------------------------------------------------------- evaluation

WZVector3& WZClothoid::PointAtArcLength(WZVector3& p, double s, bool rotate) const
{
    // Fresnel integrals scaled by sqrt(pi * R * L). For R = 200, L = 50 and s = 50 the scale is
    // 177.25 and t is 0.282, giving about 49.92 along the start tangent and 2.08 to the side.
    const double scale = std::sqrt(mEndRadius * mTotalLength) * kSqrtPi;
    const double t = s / std::max(1e-10, scale);
    double c = 0.0;
    double f = 0.0;
    // A nonzero return means no usable values, so FresnelGauss8 supplies c and f instead.
    if (mEquation.Fresnel(t, c, f) != 0)
        CClothoid::FresnelGauss8(t, c, f);
    const double l = scale * c;
    const double m = mHand * scale * f;
    // x and y are added to what p already holds, so the caller chooses the origin by what it
    // passes in. Without rotation the result stays in the curve's own frame, with the start
    // tangent along x.
    if (rotate) {
        p.x += l * mHeadingCos - m * mHeadingSin;
        p.y += l * mHeadingSin + m * mHeadingCos;
    } else {
        p.x += l;
        p.y += m;
    }
    // Unlike x and y, z is overwritten with an absolute height, linear in arc length from mStart
    // to mEnd. A zero length keeps the origin's height instead of dividing by zero.
    p.z = mTotalLength > 0.0 ? mStart.z + s / mTotalLength * (mEnd.z - mStart.z) : mStart.z;
    return p;
}

WZVector3 WZClothoid::PlacedPoint(double s) const
{
    WZVector3 p = mStart;
    return PointAtArcLength(p, s, true);
}

// Arc lengths here count from the origin mStart, not from the visible start. If the search yields
// no point on the visible curve, the answer comes from one of its ends: the end itself when
// clamped, otherwise the foot on the tangent line there.
WZVector3 WZClothoid::NearestPoint(const WZVector3& q, bool clamp, bool use3D, double* arcLength,
                                   WZVector3* direction) const
{
    const double length = mTotalLength;
    const double s0 = mStartArcLength;
    CClothoid equation = MakeEquation();
    EquationPoint rec;
    WZVector3 found = mStart;
    double s = 0.0;
    bool ok = false;
    // length / (2 * mEndRadius) is the total turn, so this branch takes curves turning more than
    // one radian, where the chord is a poor guide to what lies beside the curve. The result is
    // then checked against the visible range of arc length.
    if (2.0 * mEndRadius < length || qvx::track::SnapsToTrack()) {
        ok = equation.NearestPoint(q, found, rec, use3D) == 0 && rec.parameter >= s0 && rec.parameter <= length;
    } else {
        // For flatter curves the chord from visible start to end decides first: a point at or
        // beyond either chord end skips the search and goes to the end handling below.
        const double u = qvx::track::ChordParameter(mStartPoint, mEnd, q);
        ok = u > 0.0 && u < 1.0 && equation.NearestPoint(q, found, rec, use3D) == 0;
    }
    if (ok) {
        s = rec.parameter;
        // The point is evaluated again from the arc length, so its height follows this object's
        // own grade rather than whatever the search left in found.
        found = PlacedPoint(s);
        if (arcLength != nullptr)
            *arcLength = s;
        if (direction != nullptr)
            *direction = TangentAt(s);
        return found;
    }
    const bool startFarther = WZVector3::PlanDistanceSq(q, mStartPoint) > WZVector3::PlanDistanceSq(q, mEnd);
    // The two tests differ on a tie: at equal distances a clamped query takes the start, an
    // unclamped one the end.
    const bool atEnd = clamp ? startFarther : !(WZVector3::PlanDistanceSq(q, mEnd) > WZVector3::PlanDistanceSq(q, mStartPoint));
    s = atEnd ? length : s0;
    const WZVector3 tangent = TangentAt(s);
    const WZVector3& end = atEnd ? mEnd : mStartPoint;
    if (direction != nullptr)
        *direction = tangent;
    if (clamp) {
        if (arcLength != nullptr)
            *arcLength = s;
        return end;
    }
    // Along the tangent line beyond that end.
    const WZVector3 outward = atEnd ? tangent : tangent * -1.0;
    // Dividing by the squared length makes the projection right for a tangent of any length; the
    // tiny floor prevents division by zero.
    const double along = WZVector3::Dot(q - end, outward) / std::max(outward.LengthSq(), 1e-300);
    const WZVector3 out = end + outward * along;
    // Arc length runs on past the ends: with a length of 50, a foot 3 beyond the end gives 53;
    // with the visible start at 10, a foot 3 before it gives 7. Callers must expect values outside
    // the curve's range.
    if (arcLength != nullptr)
        *arcLength = atEnd ? length + WZVector3::Distance(end, out) : s0 - WZVector3::Distance(end, out);
    return out;
}

WZVector3 WZClothoid::ProjectPoint(const WZVector3& q, bool clamp) const
{
    return NearestPoint(q, clamp, mDoc != nullptr && mDoc->mHas3DView);
}

// ------------------------------------------------------------------------------------------- measures

double WZClothoid::GetGradePercent() const
{
    // Measured over the visible part, from mStartPoint rather than the origin: a rise of 2 over a
    // plan length of 40 gives 5. A vanishing plan length or a grade beyond 100000 percent returns
    // kVertical.
    const double p = Length2D();
    if (std::fabs(p) < 1e-7)
        return kVertical;
    const double g = 100.0 * (mEnd.z - mStartPoint.z) / p;
    return std::fabs(g) > 100000.0 ? kVertical : g;
}

double WZClothoid::GetTrackLength() const
{
    if (!IsTrack())
        return 0.0;
    const double a = mTotalLength - mStartArcLength;
    const double w = qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kRailGauge);
    const double dz = mEnd.z - mStart.z;
    // The mean of the visible centre line length and the same length stretched to a rail half a
    // gauge outside the end radius. For a = 40, radius 10 and gauge 1 it is (40 + 42) / 2 = 41.
    const double l = (a + a * (mEndRadius + w / 2.0) / mEndRadius) / 2.0;
    return std::sqrt(dz * dz + l * l);
}

// Both angles point away from the curve, hence the added half turn at the start. The end has
// turned by length / (2 * radius), 0.125 radians for 50 and 200. Results are not wrapped to one
// turn.
double WZClothoid::GetEndAngle(BOOL atEnd) const
{
    if (!atEnd)
        return mHeading + M_PI + mStartTangentChange;
    return mHeading + mHand * mTotalLength / (2.0 * mEndRadius);
}

double WZClothoid::AngleAtPoint(const WZVector3& p) const
{
    // Any point is accepted and takes the angle of the nearer end in plan; a tie goes to the end.
    const bool startNearer = WZVector3::PlanDistanceSq(p, mStartPoint) < WZVector3::PlanDistanceSq(p, mEnd);
    return GetEndAngle(startNearer ? FALSE : TRUE);
}

// Yields the centre of the circle the curve eases into, not a point on the curve: from mEnd, a
// quarter turn to the side of the hand, one end radius away. With the end at (0, 0), angle 0, hand
// +1 and radius 200 it is (0, 200).
void WZClothoid::GetMidPoint(WZVector3& out) const
{
    const double b = AngleAtPoint(mEnd) + mHand * M_PI_2;
    out = WZVector3(mEnd.x + mEndRadius * std::cos(b), mEnd.y + mEndRadius * std::sin(b), mEnd.z);
}

// The fraction is of the full length from the origin. On a trimmed curve the lowest result is
// therefore mStartArcLength / mTotalLength, not 0.
double WZClothoid::ParameterOfPoint(const WZVector3& p) const
{
    if (mTotalLength < 1e-9)
        return 0.0;
    double s = 0.0;
    NearestPoint(p, true, true, &s);
    return s / mTotalLength;
}

double WZClothoid::CurvatureAt(const WZVector3& p) const
{
    // A clothoid's curvature grows linearly with arc length, so the fraction scales the end
    // curvature: halfway to a radius of 200 it is 0.0025, signed by the hand.
    return mHand * ParameterOfPoint(p) / mEndRadius;
}

void WZClothoid::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                         double* curvature) const
{
    double s = 0.0;
    WZVector3 direction;
    out = NearestPoint(p, false, true, &s, &direction);
    if (tangent != nullptr) {
        // The tangent is input as well as output: a nonzero incoming vector sets the sense of
        // travel, and the result is reversed to agree with it. A zero vector accepts the curve's
        // own direction.
        if (tangent->LengthSq() >= 1e-16 && WZVector3::Dot(direction, *tangent) < 0.0)
            direction = direction * -1.0;
        *tangent = direction;
    }
    // The query is not clamped, so beyond the end s / mTotalLength exceeds 1 and the curvature
    // keeps growing along the tangent extension.
    if (curvature != nullptr)
        *curvature = s == 0.0 || mTotalLength <= 0.0 ? 0.0 : mHand * (s / mTotalLength) / mEndRadius;
}

void WZClothoid::TangentAtPoint(WZVector3& out, const WZVector3& p) const
{
    NearestPoint(p, false, true, nullptr, &out);
}

double WZClothoid::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    return WZVector3::DistanceSq(p, NearestPoint(p, clamp != FALSE, true));
}

double WZClothoid::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    return WZVector3::PlanDistanceSq(p, NearestPoint(p, clamp != FALSE, false));
}

// ------------------------------------------------------------------------------------------- ends

void WZClothoid::RefreshStart()
{
    if (mStartArcLength == 0.0) {
        mStartOffset = WZVector3();
    } else {
        // Starting from a zero vector makes x and y a pure offset, but PointAtArcLength writes an
        // absolute z, so the origin's height has to be taken off again.
        WZVector3 offset;
        PointAtArcLength(offset, mStartArcLength, true);
        offset.z -= mStart.z;
        mStartOffset = offset;
    }
    mStartPoint = mStart + mStartOffset;
}

// Sets the origin's height so that the straight grade to mEnd passes startZ at the visible start.
// With length 50, start at 10, end height 4 and startZ 0, the origin goes to 4 + 50 * (-4 / 40) =
// -1. If nothing is visible, the height stays.
void WZClothoid::LevelOriginThrough(double startZ)
{
    const double visible = mTotalLength - mStartArcLength;
    if (visible > 0.0)
        mStart.z = mEnd.z + mTotalLength * ((startZ - mEnd.z) / visible);
}

void WZClothoid::RaiseBy(double dz)
{
    mStart.z += dz;
    mEnd.z += dz;
    mStartPoint.z += dz;
    mMidPoint.z += dz;
}

void WZClothoid::SetElevation(double z)
{
    // The shift brings the origin to z; giving the end the same height then flattens the grade, so
    // the visible start has to be derived anew.
    RaiseBy(z - mStart.z);
    mEnd.z = z;
    RefreshStart();
}

// ------------------------------------------------------------------------------------------- transforms

void WZClothoid::Translate(const WZVector3& v)
{
    for (WZVector3* p : {&mStart, &mEnd, &mStartPoint, &mCenter, &mMidPoint, &mMid})
        *p = *p + v;
    // mEquation holds its own start point and would otherwise still evaluate at the old place.
    Rebuild();
}

void WZClothoid::Translate2D(double dx, double dy)
{
    for (WZVector3* p : {&mStart, &mEnd, &mStartPoint, &mMid}) {
        p->x += dx;
        p->y += dy;
    }
}

void WZClothoid::ScaleAbout(double factor, const WZVector3* center)
{
    // The centre is copied before the loop because it may be mStart itself, which the first pass
    // overwrites.
    const WZVector3 c = center != nullptr ? *center : mStart;
    for (WZVector3* p : {&mStart, &mStartPoint, &mEnd})
        *p = c + (*p - c) * factor;
    // Radii and lengths scale while the heading and the start's tangent change stay: the turn,
    // length / (2 * radius), is the same at any size.
    mEndRadius *= factor;
    mTotalLength *= factor;
    mShift *= factor;
    mStartRadius *= factor;
    mStartOffset = mStartOffset * factor;
    mStartArcLength *= factor;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs != nullptr && prefs->mResizeLineWidths)
        mWidth = static_cast<float>(mWidth * factor);
}

void WZClothoid::MirrorX(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mStartPoint, &mEnd})
        q->x = 2.0 * p.x - q->x;
    // The offset is a vector, not a position, so it changes sign without regard to the mirror's
    // place.
    mStartOffset.x = -mStartOffset.x;
    // Negating the cosine reflects the direction, so 30 degrees becomes 150. A reflection also
    // reverses the sense of turning, which is why the hand flips with it.
    SetHeading(std::atan2(mHeadingSin, -mHeadingCos));
    mHand = -mHand;
    RefreshPlanBounds();
}

void WZClothoid::MirrorY(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mStartPoint, &mEnd})
        q->y = 2.0 * p.y - q->y;
    mStartOffset.y = -mStartOffset.y;
    SetHeading(std::atan2(-mHeadingSin, mHeadingCos));
    mHand = -mHand;
    RefreshPlanBounds();
}

void WZClothoid::MirrorZ(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mStartPoint, &mEnd})
        q->z = 2.0 * p.z - q->z;
    // Mirroring heights leaves the plan shape alone, so heading and hand stay as they are.
    mStartOffset.z = -mStartOffset.z;
    RefreshPlanBounds();
}

void WZClothoid::RotateZ(const WZRotation& r)
{
    const auto turn = [&](WZVector3& p) {
        const double x = p.x - r.center.x;
        const double y = p.y - r.center.y;
        p.x = r.center.x + x * r.cosine - y * r.sine;
        p.y = r.center.y + x * r.sine + y * r.cosine;
    };
    for (WZVector3* p : {&mStart, &mStartPoint, &mEnd, &mMidPoint, &mCenter})
        turn(*p);
    // The old x is needed for both components and is saved before being overwritten. The offset
    // turns without the centre because it is a difference of two points.
    const double x = mStartOffset.x;
    mStartOffset.x = x * r.cosine - mStartOffset.y * r.sine;
    mStartOffset.y = x * r.sine + mStartOffset.y * r.cosine;
    mHeading += r.angle;
    if (mHeading <= -M_PI)
        mHeading += 2.0 * M_PI;
    Rebuild();
}

void WZClothoid::TransformByMatrix(const WZMatrix& m)
{
    // A probe one end radius from the start along x, taken before mStart moves. Once both are
    // transformed, its direction from mStart gives the rotation to add and its plan distance the
    // new radius: a quarter turn at double size puts a probe of 200 at 400 and adds pi / 2.
    WZVector3 p = mStart + WZVector3(mEndRadius, 0.0, 0.0);
    WZMatrix::TransformPoint(p, m);
    WZMatrix::TransformPoint(mStart, m);
    mHeading += std::atan2(p.y - mStart.y, p.x - mStart.x);
    for (WZVector3* q : {&mEnd, &mCenter, &mStartPoint, &mMid, &mMidPoint})
        WZMatrix::TransformPoint(*q, m);
    mStartOffset = mStartPoint - mStart;
    Rebuild();
    mEndRadius = std::sqrt(WZVector3::PlanDistanceSq(mStart, p));
}

// ------------------------------------------------------------------------------------------- splitting

WZObject* WZClothoid::SplitAt(const WZVector3& p)
{
    WZVector3 m;
    NearestPointOnObject(m, p);
    const double t = ParameterOfPoint(m);
    double z = mEnd.z;
    if (mTotalLength > 1e-7)
        z = mStart.z + (mEnd.z - mStart.z) * t;
    // Until this copy exists nothing in this object has changed, so a failed copy leaves the curve
    // whole.
    auto* second = static_cast<WZClothoid*>(CreateSame());
    if (second == nullptr)
        return nullptr;
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(second, TRUE, nullptr);
    mEndLink = second->mNumber;
    // Both pieces keep the same origin: this one ends at arc length f, the second is trimmed to
    // start there. The product must use the old length, so it is formed before mTotalLength is
    // replaced.
    const double f = second->ParameterOfPoint(m) * mTotalLength;
    mTotalLength = f;
    second->SetStartArcLength(f);
    second->mStartLink = mNumber;
    second->RefreshPlanBounds();
    // The radius at the cut becomes this piece's end radius, which keeps radius times length, and
    // so the shape, unchanged: cutting R = 200, L = 50 at 25 gives 400, and 400 * 25 = 200 * 50.
    // It needs SetStartArcLength to have run on the second piece.
    mEndRadius = second->mStartRadius;
    mEnd.z = z;
    RefreshPlanBounds();
    // The neighbour at the old far end now adjoins the second piece, so it is looked up by number
    // and linked to that piece.
    if (mDoc != nullptr && mDoc->mCurrentList != nullptr) {
        for (POSITION pos = mDoc->mCurrentList->GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(mDoc->mCurrentList->GetNext(pos));
            if (object != nullptr && second->mEndLink != 0 && object->GetNumber() == second->mEndLink) {
                second->LinkEnds(object);
                break;
            }
        }
    }
    return second;
}

// ------------------------------------------------------------------------------------------- bounds

void WZClothoid::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (IsTrack() && mLayer != nullptr)
        mLayer->mHasTrackMark = 1;
    // Sizes are raised to the minimum before Rebuild, since evaluation divides by values derived
    // from them.
    mEndRadius = std::max(mEndRadius, kMinSize);
    mTotalLength = std::max(mTotalLength, kMinSize);
    Rebuild();
    RECT rect{99999999, -99999999, -99999999, 99999999};
    const auto grow = [&](const WZVector3& p) {
        const POINT q = view.WorldToPlan(p);
        rect.left = std::min(rect.left, q.x);
        rect.right = std::max(rect.right, q.x);
        rect.bottom = std::min(rect.bottom, q.y);
        rect.top = std::max(rect.top, q.y);
    };
    grow(mStartPoint);
    // The end's x and y are derived from length, radius and heading; its height is an input and is
    // left alone.
    const WZVector3 end = PlacedPoint(mTotalLength);
    mEnd.x = end.x;
    mEnd.y = end.y;
    constexpr double kBoundsStep = 0.03125;
    // Sample counts are held so that a damaged size cannot stall the program.
    const double step = std::max(kBoundsStep, mTotalLength / 100000.0);
    for (double s = step; s < mTotalLength; s += step) {
        if (s >= mStartArcLength)
            grow(PlacedPoint(s));
    }
    grow(mEnd);
    mMidPoint = PlacedPoint(mTotalLength / 2.0);
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    // grow collects the smallest y in bottom and the largest in top, so the two are normally
    // exchanged here to make an ordinary screen rectangle.
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    const double zoom = view.Zoom();
    int d = 20;
    if (IsTrack()) {
        const double w = qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kTieLength);
        // Half a tie in pixels, nearly rounded up, plus 14: 30.5 pixels give 31 + 14 = 45. The cap
        // at 1e6 keeps the conversion to int in range at extreme zoom.
        d = std::max(20, static_cast<int>(std::min(w * 0.5 * zoom + 0.9, 1e6)) + 14);
    }
    mScreenRect = RECT{rect.left - 20, rect.top - 20, rect.right + 20, rect.bottom + 20};
    mPaintRect = RECT{rect.left - d, rect.top - d, rect.right + d, rect.bottom + d};
    mStartPlan = view.WorldToPlan(mStartPoint);
    mEndPlan = view.WorldToPlan(mEnd);
    if (mDoc == nullptr || !mDoc->mHas3DView)
        qvx::track::SetSphereFromPlanRect(*this, view, mScreenRect);
    // Done once per request, and after mEnd has been placed, because GetMidPoint measures from it.
    if (mFlags & kThirdPointPending) {
        mFlags &= static_cast<unsigned short>(~kThirdPointPending);
        GetMidPoint(mMid);
    }
}

std::vector<WZVector3> WZClothoid::SpherePoints() const
{
    return PiecePoints(qvx::track::SphereSampleCount(mTotalLength, mEndRadius));
}

std::vector<WZVector3> WZClothoid::PiecePoints(int n) const
{
    std::vector<WZVector3> points;
    // The step divides the full length although sampling begins at the visible start, so a trimmed
    // curve yields fewer points: length 50, start 20 and n = 5 give samples at 30 and 40 between
    // the two ends.
    const double step = mTotalLength / std::max(n, 1);
    points.reserve(static_cast<size_t>(n) + 2);
    points.push_back(mStartPoint);
    for (int k = 1; k <= n; ++k) {
        const double s = mStartArcLength + k * step;
        // Stopping short of the length keeps the end point, added below, from appearing twice.
        if (!(s < mTotalLength))
            break;
        points.push_back(PlacedPoint(s));
    }
    points.push_back(PlacedPoint(mTotalLength));
    return points;
}

namespace {

// Segments of a conversion: more with the zoom and the conversion preference, at least three.
int ConversionCount(const IDocumentModel* doc, double length)
{
    static const double kFactor[3] = {0.1, 0.3, 0.5};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int conversion = prefs != nullptr ? std::clamp(prefs->mLineConversion, 0, 2) : 1;
    const double zoom = doc != nullptr ? doc->PlanContext().Zoom() : 1.0;
    // At zoom 10, length 300 and the middle factor this is 10.2, so 10 segments. The result is
    // capped while still a double, before the conversion to int could overflow.
    const double n = zoom * 0.17 * length / 15.0 * kFactor[conversion];
    return std::clamp(static_cast<int>(std::min(n, 100000.0)), 3, 100000);
}

} // namespace

void WZClothoid::CollectPieces(CObList& list)
{
    if (mTotalLength < 1e-7)
        return;
    AddChainLines(list, PiecePoints(ConversionCount(mDoc, mTotalLength)));
}

void WZClothoid::ConvertToPolygons(CObList& list)
{
    if (mTotalLength < 1e-7)
        return;
    AddChainPolygon(list, PiecePoints(ConversionCount(mDoc, mTotalLength)));
}

// ------------------------------------------------------------------------------------------- intersections

int WZClothoid::Intersect(WZVector3& point, WZObject* other, BOOL inside)
{
    if (other == nullptr)
        return qvx::kErrInvalidArgument;
    WZLine line(mDoc);
    // The tangent line at the clothoid's point nearest q (plan, clamped), and that point.
    const auto tangentThrough = [&](const WZVector3& q) {
        WZVector3 t;
        const WZVector3 p = NearestPoint(q, true, false, nullptr, &t);
        line.mStart = p;
        line.mEnd = p + t;
        return p;
    };
    // The incoming point is the starting guess and selects which crossing is found when there are
    // several.
    point = ProjectPoint(point, true);
    WZVector3 q;
    other->NearestPointOnObject(q, point);
    point = tangentThrough(q);
    int r = line.Intersect(point, other, TRUE);
    // Zero and out of range both leave an estimate worth refining; other results go on to the test
    // for two clothoids sharing a curve.
    if (r == 0 || r == qvx::kErrOutOfRange) {
        if (!other->IsPointInside(point))
            return qvx::kErrInvalidArgument;
        // Each round replaces the curve by its tangent at the current estimate and intersects
        // again, as in Newton's method.
        for (int refinement = 0; refinement < 2; ++refinement) {
            point = tangentThrough(ProjectPoint(point, true));
            r = line.Intersect(point, other, FALSE);
            if (r != 0)
                return r;
        }
        // Projecting in turn onto the other object and this curve draws the estimate onto both
        // before the final test.
        for (int i = 0; i < 3; ++i) {
            other->NearestPointOnObject(q, point);
            point = ProjectPoint(q, true);
        }
        return IsPointInside(point) ? 0 : qvx::kErrInvalidArgument;
    }
    // Two clothoids easing into one circle run on one curve: a shared stretch gives the point.
    const auto* clothoid = dynamic_cast<const WZClothoid*>(other);
    if (clothoid == nullptr)
        return r;
    WZVector3 own;
    WZVector3 theirs;
    GetMidPoint(own);
    clothoid->GetMidPoint(theirs);
    // The centres from GetMidPoint must agree to 1e-8 in plan and the radii to 1e-10; otherwise
    // the line's result stands.
    if (WZVector3::PlanDistanceSq(own, theirs) >= 1e-16 || std::fabs(clothoid->mEndRadius - mEndRadius) > 1e-10)
        return r;
    const std::pair<const WZObject*, WZVector3> inner[] = {
        {other, mStart}, {other, mEnd}, {other, mMidPoint},
        {this, clothoid->GetStartPoint()}, {this, clothoid->mEnd}, {this, clothoid->mMidPoint},
    };
    for (const auto& [host, p] : inner) {
        if (host->IsPointInside(p)) {
            point = p;
            return 0;
        }
    }
    // Tried after the inside tests, so a real overlap is preferred to curves that merely meet at
    // an end.
    const std::pair<const WZObject*, WZVector3> touching[] = {
        {other, mStart}, {other, mEnd}, {this, clothoid->GetStartPoint()}, {this, clothoid->mEnd}};
    for (const auto& [host, p] : touching) {
        if (host->TouchesPoint(p)) {
            point = p;
            return 0;
        }
    }
    return r;
}
