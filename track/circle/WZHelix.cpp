/*
 * Extends the circle with whole turns and an even climb, so that one plan direction can lie under
 * several coils. The measures rest on the total angle, which is the arc's own sweep plus 2 pi for
 * each whole turn. Nearest-point queries project onto the circle in plan, count the coils there
 * and choose the elevation closest to the wanted one. Plan views draw a full circle and then the
 * arc through WZCircle, while side views and 3D follow the coils as a chain of points. Files and
 * state hold the circle's part first and the turn count after it, and reading depends on that
 * order.
 */
#include "track/circle/WZHelix.h"

#include "objects/ByteBuffer.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDisplayList.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(WZHelix, CObject, 2)

namespace {

using qvx::kTwoPi;
// InitHelix and CopyFrom replace a style above this by 0.
constexpr int kMaxHelixStyle = 4;
// The total angle below which a helix has no length to spread its climb over.
constexpr double kNoAngle = 1e-12;

// Scales the segment count in PathPoints. Without preferences the setting counts as 3, which gives
// 36; a setting outside 0 to 3 gives 12.
int VisibilityFactor()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    switch (prefs != nullptr ? prefs->mVisibility : 3) {
    case 0: return 12;
    case 1: return 16;
    case 2: return 24;
    case 3: return 36;
    default: return 12;
    }
}

} // namespace

int WZHelix::CoilCount(const WZVector3& q) const
{
    // The sum is made in 64 bits because the extra coil would overflow an int at the largest turn
    // count. Three whole turns give 3 coils at an end point and 4 elsewhere; a negative count is
    // taken as 0.
    const long long coils = std::max(0, mWholeTurns) + (IsPointInside(q) ? 1LL : 0LL);
    return static_cast<int>(std::min<long long>(coils, std::numeric_limits<int>::max()));
}

void WZHelix::InitHelix(IDocumentModel* doc)
{
    mKind = qvx::kKindHelix;
    mWholeTurns = 1;
    // Without a document there is no template to ask, so the style stays as the base constructor
    // left it.
    if (doc == nullptr)
        return;
    const int style = TemplateStyle(qvx::kKindHelix);
    if (style >= 0)
        mStyle = static_cast<BYTE>(style);
    if (mStyle > kMaxHelixStyle)
        mStyle = 0;
}

WZHelix::WZHelix(IDocumentModel* doc) : WZCircle(doc)
{
    InitHelix(doc);
}

WZHelix::WZHelix() : WZCircle()
{
    InitHelix(nullptr);
}

WZHelix::WZHelix(const WZHelix& source) : WZCircle()
{
    // Sets the helix kind and one whole turn first; CopyFrom then overwrites the turns, the source
    // being a helix.
    InitHelix(nullptr);
    CopyFrom(&source);
}

// Links stay as the destination had them; the creation scratch objects belong to the creation.
void WZHelix::CopyFrom(const WZObject* source)
{
    WZObject* const startNeighbour = mStartNeighbour;
    WZObject* const endNeighbour = mEndNeighbour;
    WZCircle::CopyFrom(source);
    mStartNeighbour = startNeighbour;
    mEndNeighbour = endNeighbour;
    // A source that is not a helix has no turn count, so the present one stays.
    if (const auto* other = dynamic_cast<const WZHelix*>(source))
        mWholeTurns = other->mWholeTurns;
    if (mStyle > kMaxHelixStyle)
        mStyle = 0;
}

void WZHelix::Serialize(CArchive& ar)
{
    WZCircle::Serialize(ar);
    if (ar.IsStoring()) {
        ar << mWholeTurns;
        return;
    }
    ar >> mWholeTurns;
}

// Writes everything or nothing: if the turn count does not fit, the circle's part is cut off
// again, so the buffer is back at its former length.
int WZHelix::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZCircle::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (!buffer.PushInt(mWholeTurns)) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

const BYTE* WZHelix::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZCircle::ReadState(pos, end);
    int turns = 0;
    p = ReadInt(p, end, turns);
    // The turn count changes only when its integer was read in full.
    if (p != nullptr)
        mWholeTurns = turns;
    return p;
}

// ------------------------------------------------------------------------------------------- measures

double WZHelix::TotalAngle() const
{
    return mWholeTurns * kTwoPi + SingleSweep();
}

double WZHelix::GetTurns() const
{
    return SingleSweep() / kTwoPi + mWholeTurns;
}

// Splits the turns into whole ones and a rest for the arc. 2.25 turns give 2 whole turns and a
// sweep of 90 degrees. Only the turn count and one angle change here; the points mStart and mEnd
// are not moved.
void WZHelix::SetTurns(double turns, bool keepStart)
{
    // The clamp keeps the cast below within the range of an int.
    const double whole = std::trunc(std::clamp(turns, -1e9, 1e9));
    double fraction = turns - whole;
    mWholeTurns = static_cast<int>(whole);
    // Exactly 2 turns become 1 whole turn plus a fraction of 1, because equal angles stand for a
    // full arc and would otherwise add a third turn.
    if (fraction == 0.0 && whole > 0.0) {
        --mWholeTurns;
        fraction = 1.0;
    }
    // Reached with 0 turns: the count is now 0 and the angles stay as they were.
    if (fraction == 0.0)
        return;
    if (fraction == 1.0) {
        // Ends met exactly: a sum of 2 pi could land a hair past the start and read as no arc.
        if (keepStart)
            mEndAngle = mStartAngle;
        else
            mStartAngle = mEndAngle;
        return;
    }
    if (keepStart)
        mEndAngle = mStartAngle + fraction * kTwoPi;
    else
        mStartAngle = mEndAngle - fraction * kTwoPi;
}

double WZHelix::GetRisePerTurn() const
{
    const double turns = GetTurns();
    // Avoids dividing by a vanishing number of turns. Otherwise a height difference of 0.3 over
    // 1.5 turns gives 0.2, without a sign for the direction.
    if (turns < 0.00001)
        return 0.0;
    return std::fabs(mStart.z - mEnd.z) / turns;
}

double WZHelix::Length2D() const
{
    return mArcRadius * TotalAngle();
}

double WZHelix::Length3D() const
{
    const double dz = mEnd.z - mStart.z;
    const double l2 = Length2D();
    // Unrolled, an even climb is the slope of a right triangle whose legs are the plan length and
    // the height difference.
    return std::sqrt(dz * dz + l2 * l2);
}

double WZHelix::GetTrackLength() const
{
    if (!IsTrack())
        return 0.0;
    const double g = qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kRailGauge);
    const double dz = mEnd.z - mStart.z;
    // Measured at the radius plus half the gauge, so along the outer rail and not the centre line.
    const double l = (g * 0.5 + mArcRadius) * TotalAngle();
    return std::sqrt(dz * dz + l * l);
}

BOOL WZHelix::IsPointInside(const WZVector3& p) const
{
    // The whole turns cover the full circle, so no angle is tested: a point counts as inside
    // unless it coincides in plan with one of the ends.
    return WZVector3::PlanDistanceSq(p, mStart) >= qvx::kCoincideSq &&
           WZVector3::PlanDistanceSq(p, mEnd) >= qvx::kCoincideSq;
}

double WZHelix::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    // The caller's clamp is dropped, since the coils run round the whole circle and not just from
    // the start angle to the end angle.
    return WZCircle::DistanceSquared3D(p, FALSE);
}

double WZHelix::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    return WZCircle::DistanceSquared2D(p, FALSE);
}

// Returns the height of the coil nearest to the wanted one, or the wanted height itself when there
// are no coils. With first 0, climb 0.1, 5 coils and 0.27 wanted, the quotient is 2.7, coils 1 to
// 4 are compared and 0.3 wins. On a tie the lower index stays.
double WZHelix::NearestCoilElevation(double first, double climbPerTurn, int coils, double wanted) const
{
    if (coils <= 0)
        return wanted;
    // Only the coils around the one the wanted elevation falls on can be nearest, so a huge turn
    // count costs nothing. Without a climb (or a quotient that is no number) every coil lies at
    // the same height and the first is as near as any.
    const double k = (wanted - first) / climbPerTurn;
    const double centre = std::isnan(k) ? 0.0 : std::clamp(std::floor(k), 0.0, static_cast<double>(coils - 1));
    const int from = static_cast<int>(std::max(centre - 1.0, 0.0));
    const int to = static_cast<int>(std::min(centre + 3.0, static_cast<double>(coils)));
    double best = wanted;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = from; i < to; ++i) {
        const double z = first + climbPerTurn * i;
        const double d = std::fabs(z - wanted);
        if (d < bestDistance) {
            bestDistance = d;
            best = z;
        }
    }
    return best;
}

// Projects q onto the circle in plan, then takes the height from the coil nearest to q.z. A point
// exactly on the axis has no direction and is given the positive x one.
void WZHelix::ClosestPoint3D(WZVector3& out, const WZVector3& q) const
{
    WZVector3 u(q.x - mArcCenter.x, q.y - mArcCenter.y, 0.0);
    const double len = std::sqrt(u.x * u.x + u.y * u.y);
    if (len > 0.0)
        u = u * (1.0 / len);
    else
        u = WZVector3(1.0, 0.0, 0.0);
    const double a = std::atan2(u.y, u.x);
    // Brings the start to or below the point's angle, and the end to within one turn after that
    // start. With the start at 90 degrees, the end at 180 and the point at 0, f becomes -270 and l
    // -180: the sweep is 90 and the point lies 270 past the start. The limit of 8 rounds bounds
    // the work for angles far out of range.
    double f = mStartAngle;
    for (int i = 0; i < 8 && a < f; ++i)
        f -= kTwoPi;
    double l = mEndAngle + kTwoPi;
    for (int i = 0; i < 8 && f + kTwoPi < l; ++i)
        l -= kTwoPi;
    const double angle = l - f + mWholeTurns * kTwoPi;
    // Climb per radian; a helix without an angle is treated as level instead of dividing by zero.
    const double w = std::fabs(angle) > kNoAngle ? (mEnd.z - mStart.z) / angle : 0.0;
    const int coils = CoilCount(q);
    const double z = NearestCoilElevation(mStart.z + w * (a - f), w * kTwoPi, coils, q.z);
    out = WZVector3(mArcCenter.x + mArcRadius * u.x, mArcCenter.y + mArcRadius * u.y, z);
}

// Works like ClosestPoint3D but can also give direction and curvature. The tangent goes both ways:
// its incoming value picks the sense of travel, and it leaves as a unit vector in plan.
void WZHelix::NearestPointWithSegment(WZVector3& out, const WZVector3& q, WZVector3* tangent,
                                      double* curvature) const
{
    // Keeps the curvature finite when the radius is practically zero.
    const double rho = mArcRadius < 1e-12 ? 1e-11 : mArcRadius;
    WZVector3 u(q.x - mArcCenter.x, q.y - mArcCenter.y, 0.0);
    const double len = std::sqrt(u.x * u.x + u.y * u.y);
    u = len > 0.0 ? u * (1.0 / len) : WZVector3(1.0, 0.0, 0.0);
    const double a = std::atan2(u.y, u.x);
    WZVector3 t(-u.y, u.x, 0.0);
    const WZVector3 reference = tangent != nullptr ? *tangent : WZVector3();
    // The tangent is counterclockwise by default and turns round only against a reference long
    // enough to have a direction.
    if (WZVector3::Dot(t, reference) < 0.0 && reference.LengthSq() >= 1e-16)
        t = t * -1.0;
    const double angle = SingleSweep() + mWholeTurns * kTwoPi;
    const double d = std::fabs(angle) > kNoAngle ? (mEnd.z - mStart.z) / angle : 0.0;
    // An angle at or below the start is read one turn on: with the start at 90 degrees, 45 becomes
    // 405, which is 315 along the path.
    const double a1 = a <= mStartAngle ? a + kTwoPi : a;
    const int coils = CoilCount(q);
    const double z = NearestCoilElevation(mStart.z + d * (a1 - mStartAngle), kTwoPi * d, coils, q.z);
    out = WZVector3(mArcCenter.x + rho * u.x, mArcCenter.y + rho * u.y, z);
    if (tangent != nullptr)
        *tangent = t;
    if (curvature != nullptr)
        *curvature = 1.0 / rho;
}

// Gives the position as a share of the total angle, found from the angle still left to the end;
// q.z plays no part. On a rising helix from 0 to 90 degrees with one whole turn, the total is 450:
// a point at 45 has 45 left and gives 0.9, a point at 180 has 270 left and gives 0.4.
double WZHelix::ParameterOfPoint(const WZVector3& q) const
{
    const double total = TotalAngle();
    if (!(std::fabs(total) > kNoAngle))
        return 0.0;
    double c = std::atan2(q.y - mArcCenter.y, q.x - mArcCenter.x);
    while (!(c > 0.0))
        c += kTwoPi;
    double e = NormaliseAngle(mEndAngle);
    while (!(e > 0.0))
        e += kTwoPi;
    if (mEnd.z >= mStart.z) {
        if (e < c)
            e += kTwoPi;
    } else if (e >= c || c < M_PI) {
        e += kTwoPi;
    } else {
        e += 2.0 * kTwoPi;
    }
    return (total - (e - c)) / total;
}

// ------------------------------------------------------------------------------------------- bounds

void WZHelix::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    const double start = mStartAngle;
    const double end = mEndAngle;
    // Equal angles make the circle's code measure a full circle, which is what the plan shows. The
    // real angles have to be back before anything else reads them.
    mStartAngle = mEndAngle = 0.0;
    WZCircle::GetBounds(view);
    const RECT screen = mScreenRect;
    const RECT paint = mPaintRect;
    const WZVector3 sphereCenter = mCenter;
    const double radius = mRadius;
    const double radiusSq = mRadiusSq;
    mStartAngle = start;
    mEndAngle = end;
    // The second pass replaces what the first derived from the zero angles. The full circle's
    // rectangles are then put back, and outside 3D mode its sphere too.
    WZCircle::GetBounds(view);
    mScreenRect = screen;
    mPaintRect = paint;
    if (mDoc == nullptr || !mDoc->mIn3DMode) {
        mCenter = sphereCenter;
        mRadius = radius;
        mRadiusSq = radiusSq;
    }
}

void WZHelix::ComputeBoundingSphere(WZSphere* accumulate)
{
    if (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr) {
        mCenter = mArcCenter;
        mRadius = 0.0;
        // A negative square marks an empty sphere, the same sign that grow tests for. The
        // accumulated sphere is left untouched.
        mRadiusSq = -1e-7;
        return;
    }
    WZSphere own;
    WZSphere& s = accumulate != nullptr ? *accumulate : own;
    if (accumulate == nullptr) {
        s.center = mArcCenter;
        s.radius = mArcRadius;
        s.radiusSq = mArcRadius * mArcRadius;
    }
    const auto grow = [&s](const WZVector3& p) {
        if (s.radiusSq < 0.0) {
            s = WZSphere{p, 0.0, 0.0};
            return;
        }
        const double d2 = WZVector3::DistanceSq(p, s.center);
        if (d2 < s.radiusSq)
            return;
        const double d = std::sqrt(d2);
        // The far point lies on the old sphere opposite p, and the new centre is halfway between
        // them. The radius d is at least the (d + r) / 2 needed: with r = 1 and d = 3 the centre
        // moves by 1, 2 would do and 3 is stored.
        const WZVector3 far = s.radius >= 1e-11 && d > 0.0 ? s.center - (p - s.center) * (s.radius / d) : s.center;
        s.center = (far + p) * 0.5;
        s.radius = d;
        s.radiusSq = d2;
    };
    // Two opposite points of the circle, one at each end elevation, bring the climb into the
    // sphere.
    grow(WZVector3(mArcCenter.x + mArcRadius, mArcCenter.y, mStart.z));
    grow(WZVector3(mArcCenter.x - mArcRadius, mArcCenter.y, mEnd.z));
    if (accumulate == nullptr) {
        mCenter = s.center;
        mRadius = s.radius;
        mRadiusSq = s.radiusSq;
    }
}

// ------------------------------------------------------------------------------------------- drawing

int WZHelix::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == 5))
        return 0;
    if (!(mArcRadius >= 1e-8))
        return 0;
    // Declared out here because it has to outlive its selection into the device context.
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    CPen* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    const bool plan = view.mViewDirection == 2 || view.mViewDirection == 5;
    if (!plan)
        DrawSideView2D(view, dc);
    else if (std::fabs(Length2D()) >= 1e-5)
        DrawPlanCircle2D(view, dc);
    // The old pen returns before the arc is drawn, as that call receives the pen itself, and
    // before the local pen is destroyed.
    if (previous != nullptr)
        dc->SelectObject(previous);
    if (plan && std::fabs(Length2D()) >= 1e-5)
        DrawArcOverCircle2D(view, pen, dc);
    return 1;
}

// The plan shows one whole circle whatever the turns and the arc.
void WZHelix::DrawPlanCircle2D(const CDrawContext& view, CDC* dc)
{
    StoreTieSpacing(view, Length2D());
    // The count follows the size on screen, between 40 and 1000, and may be fractional; the
    // closing point is therefore added exactly after the loop.
    const double e = std::clamp(mArcRadius * kTwoPi * view.Zoom() / 50.0, 40.0, 1000.0);
    const double step = kTwoPi / e;
    const double dz = mEnd.z - mStart.z;
    std::vector<WZVector3> points{mStart};
    for (int i = 1; i < e; ++i) {
        WZVector3 p = ArcPoint(mStartAngle + i * step);
        p.z = mStart.z + i / e * dz;
        points.push_back(p);
    }
    points.push_back(mStart);
    DrawSegments2D(view, dc, points, step / 2.0);
}

// The arc from start to end over the circle, with its markers, drawn as an arc when its ends differ.
void WZHelix::DrawArcOverCircle2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    const bool open = WZVector3::PlanDistanceSq(mStart, mEnd) >= qvx::kCoincideSq;
    // Nothing may leave the function between this line and the restoring one, or the helix would
    // go on as a circle.
    if (open)
        mKind = qvx::kKindCircle;
    WZCircle::Draw2D(view, pen, dc);
    mKind = qvx::kKindHelix;
}

void WZHelix::DrawSideView2D(const CDrawContext& view, CDC* dc)
{
    if (view.mOutputOrigin.x != 0 || view.mOutputOrigin.y != 0)
        return;
    const double l2 = Length2D();
    const double most = std::min(1000.0 * std::max(mWholeTurns, 0), static_cast<double>(kMaxSegments));
    const double e = std::min(std::max(l2 * view.Zoom() / 50.0, 40.0), most);
    if (!(e >= 1.0) || !(mArcRadius > 0.0))
        return;
    // The plan length divided by the radius is the total angle, so this is the angle per segment,
    // and the points go round once per turn.
    const double step = l2 / e / mArcRadius;
    const double dz = mEnd.z - mStart.z;
    std::vector<WZVector3> points{mStart};
    for (int i = 1; i < e; ++i) {
        WZVector3 p = ArcPoint(mStartAngle + i * step);
        p.z = mStart.z + i / e * dz;
        points.push_back(p);
    }
    points.push_back(mEnd);
    DrawSegments2D(view, dc, points, step / 2.0);
}

std::vector<WZVector3> WZHelix::PathPoints(double* step) const
{
    std::vector<WZVector3> points;
    const double l = Length3D();
    const double r = mArcRadius;
    if (!(l >= 1e-7) || !(r >= 1e-7))
        return points;
    const double turns = std::max(0.0, static_cast<double>(mWholeTurns) + 1.0);
    // A level helix of 1.25 turns at factor 36 asks for about 735 segments, and the limit of 360
    // per started turn cuts that to 720, or fewer if kMaxSegments is lower.
    double n = (l / r + turns * kTwoPi) * VisibilityFactor();
    n = std::min({n, turns * 360.0, static_cast<double>(kMaxSegments)});
    if (!(n >= 1.0))
        return points;
    const double dz = mEnd.z - mStart.z;
    // Turns the 3D segment length into an angle, with the cosine of the slope taking it back to
    // plan. This comes very close to the total angle divided by n, and the exact mEnd at the close
    // takes up the difference.
    const double delta = std::atan2(l / n, r) * std::cos(std::atan2(dz, Length2D()));
    if (step != nullptr)
        *step = delta;
    points.reserve(static_cast<size_t>(n) + 2);
    points.push_back(mStart);
    for (int i = 1; i < n; ++i) {
        WZVector3 p = ArcPoint(mStartAngle + i * delta);
        p.z = mStart.z + i / n * dz;
        points.push_back(p);
    }
    points.push_back(mEnd);
    return points;
}

void WZHelix::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (qvx::track::CallDisplayList(*this, view))
        return;
    if (!IsTrack() && view.mViewMode == 5)
        return;
    if (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr)
        return;
    double step = 0.0;
    const std::vector<WZVector3> points = PathPoints(&step);
    if (points.empty())
        return;
    const double l = Length3D();
    StoreTieSpacing(view, l);
    // The name is pushed before the display list begins and popped after it ends, so it stays out
    // of the list. Exits belong above this line to keep the name stack balanced.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    const COLORREF shown = SetGlColor(view, colour);
    DrawSegments3D(view, points, step / 2.0, shown, TiesAlong(view, l, 0.5));
    if (compiling)
        glEndList();
    if (view.mPicking)
        glPopName();
}

int WZHelix::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    return ExportEntity(context, record, entity, common, scale, true);
}
