// Spiral evaluation, the start part, measures, nearest points, bounds and transforms.

#include "foundation/SplinePath.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/PlanSphere.h"
#include "track/TrackDocument.h"
#include "track/easement/EasementMath.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kSqrtPi;

// The foot of q on the line through a along t.
WZVector3 ProjectOnLine(const WZVector3& a, const WZVector3& t, const WZVector3& q)
{
    // A zero direction vector has no line to project on, so a itself is returned instead of
    // dividing by zero.
    const double tt = t.LengthSq();
    return tt > 0.0 ? a + t * (WZVector3::Dot(q - a, t) / tt) : a;
}

} // namespace

// ------------------------------------------------------------------------------------------- inputs

void WZSpiral::UpdateClothoid()
{
    // The cached sine and cosine feed PointAtLength, and mClothoid copies the length, radius,
    // start, end height, heading, start length and hand. A change to one of these reaches
    // mClothoid only when this runs again.
    mCosHeading = std::cos(mHeading);
    mSinHeading = std::sin(mHeading);
    mClothoid.Set(mLength, mArcRadius, mStart, mEnd.z, mHeading, mStartLength, mHand, mSinHeading, mCosHeading,
                  1e-8);
}

void WZSpiral::Mark3DPrepared()
{
    MarkDisplayListStale();
    mFlags |= qvx::kFlagPrepared3D;
    UpdateClothoid();
}

void WZSpiral::SetHeading(double a)
{
    mHeading = a;
    UpdateClothoid();
}

void WZSpiral::SetLength(double length)
{
    mLength = length;
    // A new length drops the cut-off start part, so the visible spiral begins at its origin mStart
    // again. A caller that wants a start part has to set it after the length.
    mStartRadius = mStartLength = mStartAngle = 0.0;
    mStartOffset = WZVector3();
    mSpiralStart = mStart;
}

void WZSpiral::SetRadius(double r)
{
    mArcRadius = r;
    // The length is capped at one full circumference, which keeps the turn at the end, length / (2
    // * radius), at pi or less. With r = 100 a length of 700 becomes 628.3.
    if (2.0 * M_PI * r < mLength)
        mLength = 2.0 * M_PI * r;
    mShift = GetShift();
}

CClothoid WZSpiral::MakeEquation() const
{
    // The start length passed here is 0.0, unlike in UpdateClothoid, so lengths along this
    // equation count from the origin mStart. Sine and cosine are computed afresh, so the result
    // does not depend on the cached pair.
    CClothoid clothoid;
    clothoid.Set(mLength, mArcRadius, mStart, mEnd.z, mHeading, 0.0, mHand, std::sin(mHeading), std::cos(mHeading),
                 1e-8);
    return clothoid;
}

void WZSpiral::TakeStartFrom(const CClothoid& clothoid)
{
    // The offset has to be stored first, because mSpiralStart is derived from it.
    mStartOffset = clothoid.GetStartOffsetVector();
    mSpiralStart = mStart + mStartOffset;
    mStartAngle = clothoid.GetStartHeadingOffset();
}

void WZSpiral::SetStartLength(double s)
{
    // Negative lengths count as no start part. The start length is the given value here and the
    // radius at that place is derived from it; SetStartRadius works the other way round.
    mStartLength = std::max(s, 0.0);
    CClothoid clothoid = MakeEquation();
    clothoid.SetStartOffset(mStartLength, mStart);
    TakeStartFrom(clothoid);
    mStartRadius = clothoid.GetStartRadius();
}

void WZSpiral::SetStartRadius(double r)
{
    mStartRadius = r;
    CClothoid clothoid = MakeEquation();
    clothoid.SetStartRadius(r, mStart);
    TakeStartFrom(clothoid);
    mStartLength = clothoid.GetStartOffset();
}

// ------------------------------------------------------------------------------------------- evaluation

WZVector3& WZSpiral::PointAtLength(WZVector3& p, double s, bool placed) const
{
    // The curve is evaluated as a unit Fresnel spiral and scaled by k, which depends only on the
    // product of length and radius. Two spirals with the same product therefore lie on the same
    // curve.
    const double k = std::sqrt(mLength * mArcRadius) * kSqrtPi;
    // The lower bound avoids a division by zero for a spiral without length or radius; x and y
    // still come out as zero because they are multiplied by k itself.
    const double t = s / std::max(k, 1e-10);
    double c = 0.0;
    double f = 0.0;
    // A nonzero return means that the first method gave no result, and the Gauss integration
    // supplies the pair instead.
    if (mClothoid.Fresnel(t, c, f) != 0)
        CClothoid::FresnelGauss8(t, c, f);
    const double x = k * c;
    const double y = mHand * k * f;
    // The offsets are added to what p already holds, so the caller chooses the origin: PlacedPoint
    // passes mStart, RefreshStart a zero vector. Without placed the heading is left out and x runs
    // along the start tangent.
    if (placed) {
        p.x += x * mCosHeading - y * mSinHeading;
        p.y += x * mSinHeading + y * mCosHeading;
    } else {
        p.x += x;
        p.y += y;
    }
    // Unlike x and y, the height is assigned and not added. It runs linearly from mStart.z to
    // mEnd.z over the whole length, the cut-off start part included.
    p.z = mLength > 0.0 ? mStart.z + s / mLength * (mEnd.z - mStart.z) : mStart.z;
    return p;
}

WZVector3 WZSpiral::PlacedPoint(double s) const
{
    WZVector3 p = mStart;
    return PointAtLength(p, s, true);
}

WZVector3 WZSpiral::PointAndCurvatureAt(double s, double& curvature) const
{
    // Curvature grows in proportion to the length from the origin and carries the sign of the
    // hand. With length 100 and radius 400, s = 50 gives 50 / 40000 = 0.00125, half of the final 1
    // / 400.
    const double a2 = mLength * mArcRadius;
    curvature = a2 > 0.0 ? mHand * s / a2 : 0.0;
    return PlacedPoint(s);
}

void WZSpiral::PointAtParameter(WZVector3& out, double t) const
{
    out = PlacedPoint(std::clamp(t, 0.0, 1.0) * mLength);
}

WZVector3 WZSpiral::PlanNormalAt(double s) const
{
    const WZVector3 t = TangentAt(s);
    double length = 0.0;
    // This is the tangent turned a quarter clockwise in plan, whatever the hand. The fallback for
    // a tangent without plan length is the normal that a tangent along +x would have.
    const WZVector3 n = WZVector3(t.y, -t.x, 0.0).NormalizeWithLength(length);
    return length > 0.0 ? n : WZVector3(0.0, -1.0, 0.0);
}

// Looks for the foot of q on the spiral and otherwise falls back to the nearer end: clamp returns
// that end itself, no clamp the foot on the tangent line through it. The length is counted from
// the origin mStart, except on the extension before the start, where it is the distance from
// mSpiralStart.
WZVector3 WZSpiral::NearestPoint(const WZVector3& q, bool clamp, bool use3D, double* length,
                                 WZVector3* tangent) const
{
    // A spiral without radius has no usable equation. The length output is left untouched here, so
    // callers have to initialise it.
    if (mArcRadius < 1e-10) {
        if (tangent != nullptr)
            *tangent = WZVector3(1.0, 0.0, 0.0);
        return mStart;
    }
    const bool in3D = use3D || (mDoc != nullptr && mDoc->mIn3DMode);
    EquationPoint rec;
    WZVector3 found = mStart;
    CClothoid clothoid = MakeEquation();
    bool ok = false;
    // A long spiral can curl so far that its chord says little about where the foot lies, so the
    // solver runs at once and its parameter is checked against the visible range. Otherwise the
    // chord test comes first and spares the solver points beyond the ends.
    if (mLength > 2.0 * mArcRadius || qvx::track::SnapsToTrack()) {
        ok = clothoid.NearestPoint(q, found, rec, in3D) == 0 && rec.parameter >= mStartLength &&
             rec.parameter <= mLength;
    } else {
        const double u = qvx::track::ChordParameter(clamp ? mSpiralStart : mStart, mEnd, q);
        ok = u > 0.0 && u < 1.0 && clothoid.NearestPoint(q, found, rec, in3D) == 0;
    }
    if (ok) {
        if (length != nullptr)
            *length = rec.parameter;
        if (tangent != nullptr)
            *tangent = TangentAt(rec.parameter);
        // The point is evaluated again from its parameter, so its height follows the linear grade
        // of PointAtLength.
        return PlacedPoint(rec.parameter);
    }
    // The nearer end is chosen in plan even for a 3D query, and a tie goes to the end of the
    // spiral.
    const bool nearStart = WZVector3::PlanDistanceSq(q, mSpiralStart) < WZVector3::PlanDistanceSq(q, mEnd);
    const WZVector3 t = TangentAt(nearStart ? mStartLength : mLength);
    if (tangent != nullptr)
        *tangent = t;
    if (clamp) {
        if (length != nullptr)
            *length = nearStart ? mStartLength : mLength;
        return nearStart ? mSpiralStart : mEnd;
    }
    if (nearStart) {
        const WZVector3 out = ProjectOnLine(mSpiralStart, t * -1.0, q);
        if (length != nullptr)
            *length = WZVector3::Distance(mSpiralStart, out);
        return out;
    }
    if (length != nullptr)
        *length = mLength;
    return ProjectOnLine(mEnd, t, q);
}

WZVector3 WZSpiral::NearestPointClamped(const WZVector3& q, bool clamp) const
{
    return NearestPoint(q, clamp, mDoc != nullptr && mDoc->mIn3DMode);
}

// ------------------------------------------------------------------------------------------- measures

double WZSpiral::GetGradePercent() const
{
    const double l = Length2D();
    if (std::fabs(l) < 1e-7)
        return kVertical;
    // Rise over plan length in percent, measured from the visible start: 2 up over a length of 100
    // gives 2. Near-zero lengths and grades beyond 100000 percent are both reported as kVertical.
    const double g = (mEnd.z - mSpiralStart.z) * 100.0 / l;
    return std::fabs(g) > 100000.0 ? kVertical : g;
}

double WZSpiral::GetTrackLength() const
{
    if (!IsTrack())
        return 0.0;
    const double a = mLength - mStartLength;
    const double w = qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kRailGauge);
    // Averages the centre line length with the same stretch scaled to a radius wider by half the
    // gauge. For a = 100, radius 400 and gauge 1.6 this is (100 + 100.2) / 2 = 100.1.
    const double along = (a + (w / 2.0 + mArcRadius) * a / mArcRadius) / 2.0;
    const double dz = mEnd.z - mStart.z;
    return std::sqrt(dz * dz + along * along);
}

double WZSpiral::GetEndAngle(BOOL atEnd) const
{
    // Both angles point away from the spiral, hence the half turn at the start. At the end the
    // heading has turned by length / (2 * radius), so 100 and 400 give 0.125 rad towards the hand.
    if (!atEnd)
        return mHeading + M_PI + mStartAngle;
    return mHeading + mHand * mLength / (2.0 * mArcRadius);
}

double WZSpiral::AngleAtPoint(const WZVector3& p) const
{
    // Equal distances count as the end, so a closed or degenerate spiral reports its end angle.
    const bool endNearer = !(WZVector3::PlanDistanceSq(p, mEnd) > WZVector3::PlanDistanceSq(p, mSpiralStart));
    return GetEndAngle(endNearer ? TRUE : FALSE);
}

double WZSpiral::ParameterOfPoint(const WZVector3& p) const
{
    if (mLength < 1e-8)
        return 0.0;
    // The initial zero is the answer for a spiral without radius, where NearestPoint writes no
    // length. The result is a fraction of the whole length, so the visible start lies at
    // mStartLength / mLength and not at 0.
    double s = 0.0;
    NearestPoint(p, true, mDoc != nullptr && mDoc->mIn3DMode, &s);
    return s / mLength;
}

double WZSpiral::CurvatureAt(const WZVector3& p) const
{
    const double x = ParameterOfPoint(p);
    if (x < 1e-12)
        return 0.0;
    // Curvature is linear in the parameter, so 0.5 on a radius of 400 gives 0.00125. The value
    // carries no sign, unlike that of PointAndCurvatureAt.
    return x > 0.999999999999 ? 1.0 / mArcRadius : x / mArcRadius;
}

void WZSpiral::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                       double* curvature) const
{
    // The tangent argument is both input and output: its old value is the direction the result has
    // to agree with, and it must be saved before it is overwritten. A near-zero vector means that
    // there is no preference.
    const WZVector3 reference = tangent != nullptr ? *tangent : WZVector3();
    double s = 0.0;
    WZVector3 direction;
    out = NearestPoint(p, false, true, &s, &direction);
    const bool referenced = reference.LengthSq() >= 1e-16;
    if (tangent != nullptr) {
        if (referenced && WZVector3::Dot(direction, reference) < 0.0)
            direction = direction * -1.0;
        *tangent = direction;
    }
    if (curvature == nullptr)
        return;
    *curvature = s == 0.0 || mLength <= 0.0 ? 0.0 : mHand * (s / mLength) / mArcRadius;
    const WZVector3 toCentre = mArcCentre - out;
    if (referenced && reference.x * toCentre.y - reference.y * toCentre.x < 0.0)
        *curvature = -*curvature;
}

void WZSpiral::TangentAtPoint(WZVector3& out, const WZVector3& p) const
{
    out = TangentAt(ParameterOfPoint(p) * mLength);
}

double WZSpiral::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    return WZVector3::DistanceSq(p, NearestPoint(p, clamp != FALSE, true));
}

double WZSpiral::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    return WZVector3::PlanDistanceSq(p, NearestPoint(p, clamp != FALSE, false));
}

// ------------------------------------------------------------------------------------------- ends

void WZSpiral::RefreshStart()
{
    if (mStartLength == 0.0) {
        mStartOffset = WZVector3();
    } else {
        WZVector3 offset;
        // Staying 0.0001 short of the end keeps a start length that reaches or passes the end from
        // placing the start on it. PointAtLength adds x and y to the zero vector but sets an
        // absolute z, which is why mStart.z is taken off afterwards.
        PointAtLength(offset, std::min(mStartLength, mLength - 0.0001), true);
        offset.z -= mStart.z;
        mStartOffset = offset;
    }
    mSpiralStart = mStart + mStartOffset;
}

void WZSpiral::LevelOriginThrough(double startZ)
{
    // Extends the grade between the visible start and the end back to the origin. With length 100,
    // start length 20, startZ = 2 and end height 10, the origin gets 10 + 100 * (2 - 10) / 80 = 0,
    // and the linear height at 20 is 2 again. Without a visible part the origin keeps its height.
    const double visible = mLength - mStartLength;
    if (visible > 0.0)
        mStart.z = mEnd.z + mLength * (startZ - mEnd.z) / visible;
}

void WZSpiral::RaiseBy(double dz)
{
    // mStartOffset is a difference of two points, so a common rise leaves it alone.
    for (WZVector3* p : {&mStart, &mEnd, &mSpiralStart, &mMidPoint, &mArcCentre})
        p->z += dz;
}

void WZSpiral::Flatten()
{
    for (WZVector3* p : {&mStart, &mEnd, &mMid, &mSpiralStart, &mMidPoint})
        p->z = 0.0;
    // With both points at height zero their difference must be zero too, or a later mStart +
    // mStartOffset would lift the start again.
    mStartOffset.z = 0.0;
}

// ------------------------------------------------------------------------------------------- transforms

void WZSpiral::Translate(const WZVector3& v)
{
    for (WZVector3* p : {&mStart, &mEnd, &mSpiralStart, &mCenter, &mMidPoint, &mArcCentre, &mMid})
        *p = *p + v;
    // The clothoid holds its own copy of the start point and end height, so it has to be set again
    // after the move.
    UpdateClothoid();
}

void WZSpiral::Translate2D(double dx, double dy)
{
    for (WZVector3* p : {&mStart, &mEnd, &mSpiralStart, &mMid, &mCenter, &mMidPoint, &mArcCentre}) {
        p->x += dx;
        p->y += dy;
    }
}

void WZSpiral::ScaleAbout(double factor, const WZVector3* center)
{
    // Without a given centre the origin of the spiral stays where it is.
    const WZVector3 c = center != nullptr ? *center : mStart;
    for (WZVector3* p : {&mStart, &mSpiralStart, &mEnd})
        *p = c + (*p - c) * factor;
    // Radius and length have to grow by the same factor: the scale k in PointAtLength then grows
    // by it too, while the turn length / (2 * radius) and with it the heading and start angle stay
    // the same.
    mArcRadius *= factor;
    mLength *= factor;
    mShift *= factor;
    mStartRadius *= factor;
    mStartOffset = mStartOffset * factor;
    mStartLength *= factor;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs != nullptr && prefs->mResizeLineWidths)
        mWidth = static_cast<float>(mWidth * factor);
}

void WZSpiral::MirrorX(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mSpiralStart, &mEnd})
        q->x = 2.0 * p.x - q->x;
    mStartOffset.x = -mStartOffset.x;
    // Negating the cosine mirrors the direction, so a heading of 0.5 becomes pi - 0.5, and atan2
    // returns it within -pi to pi. A mirrored curve bends the other way, so the hand has to change
    // along with the heading.
    mHeading = std::atan2(std::sin(mHeading), -std::cos(mHeading));
    mHand = -mHand;
    RefreshPlanBounds();
}

void WZSpiral::MirrorY(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mSpiralStart, &mEnd})
        q->y = 2.0 * p.y - q->y;
    mStartOffset.y = -mStartOffset.y;
    // Here the sine changes sign, so a heading of 0.5 becomes -0.5.
    mHeading = std::atan2(-std::sin(mHeading), std::cos(mHeading));
    mHand = -mHand;
    RefreshPlanBounds();
}

void WZSpiral::MirrorZ(const WZVector3& p)
{
    for (WZVector3* q : {&mStart, &mSpiralStart, &mEnd})
        q->z = 2.0 * p.z - q->z;
    // Only heights are mirrored; the plan curve stays, so heading and hand are kept.
    mStartOffset.z = -mStartOffset.z;
    RefreshPlanBounds();
}

void WZSpiral::RotateZ(const WZRotation& r)
{
    const auto turn = [&](WZVector3& p) {
        const double x = p.x - r.center.x;
        const double y = p.y - r.center.y;
        p.x = r.center.x + x * r.cosine - y * r.sine;
        p.y = r.center.y + x * r.sine + y * r.cosine;
    };
    for (WZVector3* p : {&mStart, &mSpiralStart, &mEnd, &mMidPoint, &mArcCentre, &mCenter})
        turn(*p);
    if (mStartOffset.PlanLengthSq() >= 1e-16) {
        // The old x is kept because the next line overwrites it while the new y still needs it.
        const double x = mStartOffset.x;
        mStartOffset.x = x * r.cosine - mStartOffset.y * r.sine;
        mStartOffset.y = x * r.sine + mStartOffset.y * r.cosine;
    }
    mHeading += r.angle;
    // Keeps the heading above -2 pi and up to 2 pi: 6.0 turned by 1.0 gives 7.0 and is stored as
    // about 0.717. Only one turn is taken off or added, which is enough for rotation angles of up
    // to a full turn.
    if (mHeading <= -2.0 * M_PI)
        mHeading += 2.0 * M_PI;
    else if (mHeading > 2.0 * M_PI)
        mHeading -= 2.0 * M_PI;
    UpdateClothoid();
}

void WZSpiral::TransformByMatrix(const WZMatrix& m)
{
    // A probe point one radius along +x from the origin shows how far the matrix turns the plan.
    // It has to be built from the old mStart and radius, so this comes before both are changed.
    WZVector3 q(mStart.x + mArcRadius, mStart.y, mStart.z);
    WZVector3 k = mArcCentre;
    WZMatrix::TransformPoint(q, m);
    WZMatrix::TransformPoint(k, m);
    WZMatrix::TransformPoint(mStart, m);
    mHeading += std::atan2(q.y - mStart.y, q.x - mStart.x);
    WZMatrix::TransformPoint(mEnd, m);
    // The radius is measured between the transformed end and the transformed copy k of the arc
    // centre, since mArcCentre itself is transformed only in the loop below.
    mArcRadius = std::sqrt(WZVector3::PlanDistanceSq(mEnd, k));
    for (WZVector3* p : {&mCenter, &mSpiralStart, &mMid, &mMidPoint, &mArcCentre})
        WZMatrix::TransformPoint(*p, m);
    mStartOffset = mSpiralStart - mStart;
    UpdateClothoid();
}

// ------------------------------------------------------------------------------------------- splitting

WZObject* WZSpiral::SplitAt(const WZVector3& p)
{
    WZVector3 m;
    NearestPointOnObject(m, p);
    const double t = ParameterOfPoint(m);
    // The height at the cut needs the old end height and length, so it is taken before either is
    // changed.
    const double z = mLength > 1e-7 ? mStart.z + (mEnd.z - mStart.z) * t : m.z;
    auto* second = static_cast<WZSpiral*>(CreateSame());
    if (second == nullptr)
        return nullptr;
    // The number has to be assigned before the links below store it.
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(second, TRUE, nullptr);
    mEndLink = second->mNumber;
    // The shortened length is also the start length of the second piece, so both meet at the cut.
    // The second piece is trimmed by its start length and not given a new origin.
    mLength = t * mLength;
    second->SetStartLength(mLength);
    second->mStartLink = mNumber;
    second->RefreshPlanBounds();
    // The radius at the cut becomes the end radius of this piece. Cutting length 100, radius 400
    // at 50 gives radius 800, and 50 * 800 equals 100 * 400, so this piece stays on the same
    // curve.
    mArcRadius = second->mStartRadius;
    mEnd.z = z;
    RefreshPlanBounds();
    // This object's own end link already points to the second piece, so the former neighbour is
    // looked up through the second piece's link.
    if (mDoc != nullptr && second->mEndLink != 0) {
        if (WZObject* next = mDoc->FindObjectByNumber(second->mEndLink))
            second->LinkEnds(next);
    }
    return second;
}

// ------------------------------------------------------------------------------------------- bounds

std::vector<WZVector3> WZSpiral::WalkFromEnd(double detail) const
{
    CurveDrawingStep steps(Length3D(), detail);
    std::vector<WZVector3> points;
    // The reservation is only an estimate, and the cap keeps a tiny smallest step from asking for
    // a huge block.
    points.reserve(static_cast<size_t>(std::min(2.0 / steps.smallest, 1e5)) / 8 + 8);
    points.push_back(mEnd);
    double curvature = mArcRadius > 0.0 ? mHand / mArcRadius : 0.0;
    const double first = mLength > 0.0 ? mStartLength / mLength : 0.0;
    double f = std::max(1.0 - steps.Step(curvature), 0.0);
    while (f > first) {
        // The call also refreshes curvature, and the next step is chosen from it. The fraction f
        // runs from 1 down to the visible start, so the points are ordered from end to start.
        points.push_back(PointAndCurvatureAt(f * mLength, curvature));
        f -= steps.Step(curvature);
    }
    points.push_back(mSpiralStart);
    return points;
}

void WZSpiral::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (IsTrack() && mLayer != nullptr)
        mLayer->mHasTrackMark = 1;
    // The minimum length keeps the divisions by mLength below defined.
    mLength = std::max(mLength, 1e-8);
    UpdateClothoid();
    // The rectangle starts inside out, so the first point sets all four sides. While it grows,
    // bottom holds the smallest y and top the largest; the swap further down restores the usual
    // screen order.
    RECT rect{99999999, -99999999, -99999999, 99999999};
    const auto grow = [&](const WZVector3& p) {
        const POINT q = view.WorldToPlan(p);
        rect.left = std::min(rect.left, q.x);
        rect.right = std::max(rect.right, q.x);
        rect.bottom = std::min(rect.bottom, q.y);
        rect.top = std::max(rect.top, q.y);
    };
    grow(mSpiralStart);
    CurveDrawingStep steps(Length3D(), 1.0);
    // From the start of the spiral at the earliest: the walk stays within its 1 / smallest steps.
    double f = std::max(mStartLength / mLength, 0.0);
    // A start at or past the end gives f above 1 and skips the walk. Otherwise the first step
    // comes from the curvature constant, held between the smallest and largest step.
    f = f >= 1.0 ? 1.0 + steps.Step(1.0) : std::min(f + std::clamp(std::sqrt(steps.curvatureConstant), steps.smallest, steps.largest), 1.0);
    while (f < 1.0) {
        double curvature = 0.0;
        grow(PointAndCurvatureAt(f * mLength, curvature));
        f = std::min(f + steps.Step(curvature), 1.0);
    }
    const WZVector3 end = PlacedPoint(mLength);
    // The plan position of the end is derived from the curve, so length, radius and heading decide
    // it; only its height is kept as stored.
    mEnd.x = end.x;
    mEnd.y = end.y;
    grow(mEnd);
    // Halfway along the visible part: length 100 with start length 20 gives the point at 60.
    mMidPoint = PlacedPoint(mStartLength + (mLength - mStartLength) / 2.0);
    // The arc centre lies a quarter turn to the hand side of the end direction, one radius away.
    // AngleAtPoint resolves ties in favour of the end, so it gives the end angle here.
    const double v = AngleAtPoint(mEnd) + mHand * M_PI_2;
    mArcCentre = WZVector3(mEnd.x + mArcRadius * std::cos(v), mEnd.y + mArcRadius * std::sin(v), mEnd.z);
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    const double zoom = view.Zoom();
    int d = 40;
    if (IsTrack()) {
        const double w = qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kTieLength);
        // Track needs room for half a tie beside the line. A tie of 2.5 at zoom 40 gives 50 + 20 =
        // 70, and 40 remains the minimum; the cap at 1e6 keeps the cast within int.
        d = std::max(40, static_cast<int>(std::min(w * 0.5 * zoom + 0.9, 1e6)) + 20);
    }
    mScreenRect = RECT{rect.left - 40, rect.top - 40, rect.right + 40, rect.bottom + 40};
    mPaintRect = RECT{rect.left - d, rect.top - d, rect.right + d, rect.bottom + d};
    mStartPlan = view.WorldToPlan(mSpiralStart);
    mEndPlan = view.WorldToPlan(mEnd);
    if (mDoc == nullptr || !mDoc->mIn3DMode)
        qvx::track::SetSphereFromPlanRect(*this, view, mPaintRect);
    // The arc centre is known only now, so a pending third point is filled in here once and the
    // flag cleared.
    if (mFlags & kThirdPointPending) {
        mFlags &= static_cast<unsigned short>(~kThirdPointPending);
        mMid = mArcCentre;
    }
}

std::vector<WZVector3> WZSpiral::SpherePoints() const
{
    const int n = qvx::track::SphereSampleCount(mLength, mArcRadius);
    const double step = mLength / n;
    std::vector<WZVector3> points{mSpiralStart};
    // The strict comparison leaves out a sample at the full length, because mEnd is appended as
    // the last point.
    for (int k = 1; mStartLength + k * step < mLength; ++k)
        points.push_back(PlacedPoint(mStartLength + k * step));
    points.push_back(mEnd);
    return points;
}

namespace {

int PieceCount(const IDocumentModel* doc, double length)
{
    static const double kFactor[3] = {0.125, 0.25, 0.5};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int conversion = prefs != nullptr ? std::clamp(prefs->mLineConversion, 0, 2) : 1;
    const double zoom = doc != nullptr ? doc->PlanContext().Zoom() : 1.0;
    // The count follows the length on screen, with a middle factor when there are no preferences.
    // Length 5000 at zoom 1 gives 56.67 * 0.25, so 14 pieces. The inner cap is applied before the
    // cast to keep it within int.
    return std::clamp(static_cast<int>(std::min(zoom * length * 0.17 / 15.0 * kFactor[conversion], 1e5)), 3, 100000);
}

} // namespace

void WZSpiral::CollectPieces(CObList& list)
{
    if (mLength < 1e-7)
        return;
    // ConversionPoints leaves out the final point, so each caller appends its own.
    std::vector<WZVector3> points = ConversionPoints();
    points.push_back(PlacedPoint(mLength));
    AddChainLines(list, points);
}

void WZSpiral::ConvertToPolygons(CObList& list)
{
    if (mLength < 1e-7)
        return;
    std::vector<WZVector3> points = ConversionPoints();
    points.push_back(mEnd);
    AddChainPolygon(list, points);
}

std::vector<WZVector3> WZSpiral::ConversionPoints() const
{
    const double step = mLength / PieceCount(mDoc, mLength);
    std::vector<WZVector3> points{mSpiralStart};
    // Stopping half a step before the end avoids a tiny last piece. With length 100, step 25 and
    // start length 20 the points lie at 45 and 70; 95 is past the limit of 87.5.
    for (double g = mStartLength + step; g < mLength - step / 2.0; g += step)
        points.push_back(PlacedPoint(g));
    return points;
}

// ------------------------------------------------------------------------------------------- intersections

namespace {

// The tangent line of the spiral at its point nearest q (clamped), and that point.
WZVector3 TangentThrough(const WZSpiral& s, const WZVector3& q, WZLine& line)
{
    WZVector3 t;
    const WZVector3 p = s.NearestPoint(q, true, false, nullptr, &t);
    line.mStart = p;
    line.mEnd = p + t;
    return p;
}

bool Within(const WZObject& object, const WZVector3& p)
{
    return object.IsPointInside(p) != FALSE;
}

} // namespace

int WZSpiral::Intersect(WZVector3& point, WZObject* other, BOOL inside)
{
    if (other == nullptr)
        return qvx::kErrInvalidArgument;
    WZLine line(mDoc);
    // The incoming point is the first guess and selects which crossing is found. It is put on the
    // spiral, carried to the other object and back, and the spiral's tangent there stands in for
    // the curve.
    point = NearestPointClamped(point, true);
    WZVector3 q;
    other->NearestPointOnObject(q, point);
    point = TangentThrough(*this, q, line);
    int d = line.Intersect(point, other, TRUE);
    if (d == 0 || d == qvx::kErrOutOfRange) {
        if (!Within(*other, point))
            return qvx::kErrInvalidArgument;
        // Each round takes a new tangent at the spiral point nearest to the last crossing, so the
        // straight line comes closer to the curve where they meet.
        for (int refinement = 0; refinement < 2; ++refinement) {
            point = TangentThrough(*this, NearestPointClamped(point, true), line);
            d = line.Intersect(point, other, FALSE);
            if (d != 0 && d != qvx::kErrOutOfRange)
                return d;
        }
        // Projecting in turn on the other object and on the spiral draws the point onto both. The
        // last projection is on the spiral, so the result lies there.
        for (int i = 0; i < 3; ++i) {
            other->NearestPointOnObject(q, point);
            point = NearestPointClamped(q, true);
        }
        return Within(*this, point) ? 0 : qvx::kErrInvalidArgument;
    }
    // Two spirals easing into one circle run on one curve: a shared stretch gives the point.
    const auto* spiral = dynamic_cast<const WZSpiral*>(other);
    if (spiral == nullptr || WZVector3::PlanDistanceSq(spiral->mArcCentre, mArcCentre) >= 1e-16 ||
        std::fabs(spiral->mArcRadius - mArcRadius) > 1e-10)
        return d;
    // Each spiral's ends and middle are tested against the other one. The first hit wins, so the
    // order decides which point of a shared stretch is returned.
    const std::pair<const WZObject*, WZVector3> candidates[] = {
        {other, mStart}, {other, mEnd}, {other, mMidPoint},
        {this, spiral->GetStartPoint()}, {this, spiral->mEnd}, {this, spiral->mMidPoint},
    };
    for (const auto& [host, p] : candidates) {
        if (Within(*host, p)) {
            point = p;
            return 0;
        }
    }
    // Spirals that only meet at their ends may fail the tests above, so the end points are tried
    // again with TouchesPoint. The midpoints are left out.
    for (const auto& [host, p] : {std::pair<const WZObject*, WZVector3>{other, mStart}, {other, mEnd},
                                  {this, spiral->GetStartPoint()}, {this, spiral->mEnd}}) {
        if (host->TouchesPoint(p)) {
            point = p;
            return 0;
        }
    }
    return d;
}
