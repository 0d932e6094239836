// WZLine: intersections and constructions against other objects, splitting, end handles and
// placing a turnout on the line.

#include "track/line/WZLine.h"

#include "document/CDocInfo.h"
#include "objects/WZHandle.h"
#include "track/line/LinePolygonCases.h"
#include "track/line/TurnoutPlacement.h"
#include "track/KindChecks.h"

#include <cmath>

namespace {

// A polygon's outline (kind 11; routes and splines answer their own way).
const qvx::IPolygonEdges* PolygonEdgesOf(const WZObject* object)
{
    return object != nullptr && object->GetKind() == qvx::kKindPolygon ? dynamic_cast<const qvx::IPolygonEdges*>(object)
                                                                         : nullptr;
}

using qvx::track::IsArcKind;

// Null and any other kind give false. The methods below cast to WZLine on the strength of this
// test alone, so a kind added here must be a class derived from WZLine.
bool IsLineOrTunnelOpening(const WZObject* o)
{
    return o != nullptr && (o->GetKind() == qvx::kKindLine || o->GetKind() == qvx::kKindTunnelOpening);
}


double ArcRadius(const WZObject* arc)
{
    return arc->GetRadius();
}

// An arc answers its centre as its third point (its own GetCenter is the middle of the arc).
WZVector3 ArcCentre(const WZObject* arc)
{
    WZVector3 c;
    arc->GetMidPoint(c);
    return c;
}

} // namespace

// Gives how far an easement of this length moves the curve sideways from the straight. With length
// 100 and radius 500 the first term is 0.83333, the second takes off 0.00030 and the third adds
// less than a millionth, so the result is about 0.8330.
double WZLine::EasementShift(double length, double radius)
{
    // Written as negated comparisons so that a NaN also gives 0, along with zero and negative
    // values.
    if (!(length > 0.0) || !(radius > 0.0))
        return 0.0;
    // The series of the clothoid's shift; its terms fall fast for easements shorter than the radius.
    const double l2 = length * length, r2 = radius * radius;
    return l2 / (24.0 * radius) - l2 * l2 / (2688.0 * radius * r2) + l2 * l2 * l2 / (506880.0 * radius * r2 * r2);
}

// Answers 0 with the crossing in out, 3 for parallel lines with no common point, or an error code.
// Lines are crossed as endless lines in plan first; check then limits the result to the extent of
// this line.
int WZLine::Intersect(WZVector3& out, WZObject* other, BOOL check)
{
    if (other == nullptr)
        return qvx::kErrInvalidArgument;
    if (!IsLineOrTunnelOpening(other)) {
        const int kind = other->GetKind();
        // A point has no crossing, so the nearest place on this line to it is the answer, whatever
        // check says.
        if (kind == qvx::kKindPoint) {
            NearestPointOnObject(out, other->GetStartPoint());
            return 0;
        }
        if (kind == qvx::kKindSpiral || kind == qvx::kKindClothoid || kind == qvx::kKindCircle ||
            kind == qvx::kKindPolygon || kind == qvx::kKindSpline || kind == qvx::kKindHelix) {
            // Curved and many-sided kinds work out the crossing themselves, with this line as the
            // argument. With check set, the point they give must also lie on them.
            const int answer = other->Intersect(out, this, check);
            if (answer != 0 || !check)
                return answer;
            return other->IsPointInside(out) ? 0 : qvx::kErrInvalidArgument;
        }
        return qvx::kErrInvalidArgument;
    }
    auto* line = static_cast<WZLine*>(other);
    double m1 = 0.0, m2 = 0.0;
    // A non-zero answer from GetSlope marks a vertical line, whose slope cannot be used. Its
    // constant x is then the crossing's x, and y comes from the equation of the other line.
    const bool vertical1 = GetSlope(m1, 2) != 0;
    const bool vertical2 = line->GetSlope(m2, 2) != 0;
    const WZLine* equation = nullptr;
    double slope = 0.0;
    if (vertical1) {
        if (vertical2)
            return 3;
        out.x = mStart.x;
        equation = line;
        slope = m2;
    } else if (vertical2) {
        out.x = line->mStart.x;
        equation = this;
        slope = m1;
    } else if (std::fabs(m1 - m2) < 1e-8) {
        if (line->Distance3D(mStart, FALSE) >= 1e-8)
            return 3;
        // The lines lie on one another, so there is no single crossing and the first candidate
        // that fits is taken. Order matters: points inside the other segment are tried before ends
        // that merely touch it.
        const WZVector3 mid = (mStart + mEnd) * 0.5, otherMid = (line->mStart + line->mEnd) * 0.5;
        const struct {
            const WZLine* on;
            WZVector3 p;
            bool touch;
        } tries[] = {{line, mStart, false},       {line, mEnd, false},         {line, mid, false},
                     {this, line->mStart, false}, {this, line->mEnd, false},   {this, otherMid, false},
                     {line, mStart, true},        {line, mEnd, true},          {this, line->mStart, true},
                     {this, line->mEnd, true}};
        for (const auto& t : tries) {
            if (t.touch ? t.on->TouchesPoint(t.p) : t.on->IsPointInside(t.p)) {
                out = t.p;
                return 0;
            }
        }
        return 3;
    } else {
        // Both equations y = m * x + c are set equal. With m1 = 1, c1 = 0 and m2 = -1, c2 = 4, x
        // is 4 / 2 = 2 and y becomes 2. The parallel branch above keeps the divisor away from
        // zero.
        out.x = (line->GetIntercept(m2, 2) - GetIntercept(m1, 2)) / (m1 - m2);
        equation = this;
        slope = m1;
    }
    out.y = equation->GetIntercept(slope, 2) + slope * out.x;
    const double length = Length3D();
    // A line of almost no length cannot be divided by, so out.z then keeps the value the caller
    // passed in.
    if (length > 1e-11)
        out.z = mStart.z + std::sqrt(WZVector3::PlanDistanceSq(mStart, out)) / length * (mEnd.z - mStart.z);
    if (check && !IsWithinPlanSpan(out))
        return qvx::kErrOutOfRange;
    return 0;
}

// Turns this line into the one halfway between a and b. If they cross it starts at the crossing
// and the answer is 0; if they do not, it runs midway between them and the answer is kErrNotFound,
// with the line still set.
int WZLine::SetToBisector(WZLine* a, WZLine* b, BOOL usePickPoints, WZVector3* out)
{
    if (a == nullptr || b == nullptr)
        return qvx::kErrInvalidArgument;
    WZVector3 crossing = mStart;
    if (a->Intersect(crossing, b, FALSE) != 0) {
        // Without a crossing, half the distance from the start of a to its nearest point on b is
        // the shift. Both ends of a are moved by it in plan, while this line keeps its own
        // heights.
        WZVector3 foot;
        b->NearestPointOnObject(foot, a->mStart);
        const double h = std::sqrt(WZVector3::PlanDistanceSq(a->mStart, foot)) / 2.0;
        const double theta = PlanAngle(a->mStart, foot);
        const WZVector3 shift(h * std::cos(theta), h * std::sin(theta), 0.0);
        mStart = WZVector3(a->mStart.x + shift.x, a->mStart.y + shift.y, mStart.z);
        mEnd = WZVector3(a->mEnd.x + shift.x, a->mEnd.y + shift.y, mEnd.z);
        if (out != nullptr)
            *out = mStart + WZVector3(999.9 * std::cos(theta + qvx::kPi / 2), 999.9 * std::sin(theta + qvx::kPi / 2), 0.0);
        return qvx::kErrNotFound;
    }
    mStart = crossing;
    // The pick decides which of the angles at the crossing is halved. CopyPickedPiece stores the
    // picked place as the middle point, which is what is read here; otherwise the vertex farthest
    // from the crossing gives a direction of usable length.
    const WZVector3 toA = usePickPoints ? a->GetMidPoint3() : a->FarthestVertex(mStart);
    const WZVector3 toB = usePickPoints ? b->GetMidPoint3() : b->FarthestVertex(mStart);
    const double a1 = PlanAngle(mStart, toA) + qvx::kTwoPi, a2 = PlanAngle(mStart, toB) + qvx::kTwoPi;
    // A full turn was added above so both angles are positive. Directions of 10 and 50 degrees
    // become 370 and 410, giving 390, then 30 after the loop. Directions of -170 and 170 become
    // 190 and 530, which are half a turn or more apart, so 530 + 20 / 2 = 540 gives 180, not 0.
    double angle = a2 < a1 + qvx::kPi ? a1 + (a2 - a1) / 2.0 : a2 + (qvx::kTwoPi - (a2 - a1)) / 2.0;
    while (angle > qvx::kTwoPi)
        angle -= qvx::kTwoPi;
    // The end is one unit away in plan: it fixes the direction and not a useful length. Its height
    // is left alone.
    mEnd.x = mStart.x + std::cos(angle);
    mEnd.y = mStart.y + std::sin(angle);
    if (out != nullptr)
        *out = mStart;
    return 0;
}

// Only the direction counts for lines and polygons, where the result is a short stub; for an arc
// it is the radius from the centre towards p. For a line the stub starts at p itself, for a
// polygon at the foot of p on the nearest edge.
int WZLine::SetPerpendicularThrough(WZObject* object, const WZVector3& p)
{
    if (IsLineOrTunnelOpening(object)) {
        double m = 0.0;
        mStart = p;
        if (static_cast<WZLine*>(object)->GetSlope(m, 2) != 0)
            mEnd = p + WZVector3(1.0, 0.0, 0.0);
        else if (std::fabs(m) < 1e-12)
            mEnd = p + WZVector3(0.0, 1.0, 0.0);
        else
            mEnd = WZVector3(p.x + 1.0, p.y - 1.0 / m, p.z);
        return 0;
    }
    if (IsArcKind(object)) {
        const WZVector3 k = ArcCentre(object);
        const double theta = PlanAngle(k, p);
        mStart = k;
        mEnd = k + WZVector3(ArcRadius(object) * std::cos(theta), ArcRadius(object) * std::sin(theta), 0.0);
    }
    WZVector3 s, e;
    if (const auto* edges = PolygonEdgesOf(object); edges != nullptr && qvx::track::NearestSegment(*edges, p, s, e)) {
        mStart = qvx::track::PlanFoot(s, e, p);
        const double run = e.x - s.x;
        const double m = std::fabs(run) < 1e-7 ? 0.0 : (e.y - s.y) / run;
        // The run is tested before the slope, because a vertical edge was given the slope 0 above
        // and would otherwise pass for a level one.
        if (std::fabs(run) < 1e-7)
            mEnd = mStart + WZVector3(1.0, 0.0, 0.0);
        else if (std::fabs(m) < 0.0001)
            mEnd = mStart + WZVector3(0.0, 1.0, 0.0);
        else
            mEnd = WZVector3(mStart.x + 1.0, mStart.y - 1.0 / m, mStart.z);
    }
    return 0;
}

// Lays this line beside source, as long as it in plan, on the side nearer to reference. For a
// source from (0,0) to (10,0), distance 3 and reference (4,5), the candidates are (0,3) and
// (0,-3); the first is nearer, and the end becomes (10,3). Source must be another object, since
// its heading and length are read after mStart is written.
int WZLine::MakeParallel(WZObject* source, double distance, const WZVector3* reference)
{
    if (!IsLineOrTunnelOpening(source))
        return qvx::kErrInvalidArgument;
    auto* line = static_cast<WZLine*>(source);
    WZLine normal;
    normal.SetPerpendicularThrough(line, line->mStart);
    const double theta = normal.GetHeading();
    const WZVector3 a = line->mStart + WZVector3(distance * std::cos(theta), distance * std::sin(theta), 0.0);
    const WZVector3 b = line->mStart - WZVector3(distance * std::cos(theta), distance * std::sin(theta), 0.0);
    // Without a reference the old start of this line picks the side, so it has to be copied before
    // mStart is overwritten.
    const WZVector3 ref = reference != nullptr ? *reference : mStart;
    mStart = WZVector3::PlanDistanceSq(a, ref) < WZVector3::PlanDistanceSq(b, ref) ? a : b;
    const double heading = line->GetHeading();
    const double length = std::sqrt((line->mEnd - line->mStart).PlanLengthSq());
    mEnd = WZVector3(mStart.x + length * std::cos(heading), mStart.y + length * std::sin(heading), line->mEnd.z);
    RefreshPlanBounds();
    return 0;
}

int WZLine::OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference)
{
    // ContinueParallel is reached only once the line has been placed, and its answer then becomes
    // the result.
    if (const int placed = MakeParallel(other, distance, reference); placed != 0)
        return placed;
    return ContinueParallel(*other, distance);
}

// A line hands over its whole geometry and a polygon the ends of its edge nearest to p; offset has
// a part only in the arc case.
int WZLine::PlaceChordOnTrack(WZObject* object, const WZVector3& p, double offset)
{
    if (object == nullptr)
        return qvx::kErrInvalidArgument;
    if (IsLineOrTunnelOpening(object)) {
        CopyFrom(object);
        return 0;
    }
    if (IsArcKind(object)) {
        const double dz0 = mEnd.z - mStart.z;
        const WZVector3 k = ArcCentre(object);
        const WZVector3 u = WZVector3::PlanUnitDirection(p, k);
        const double length = object->Length3D();
        mStart = k + u * (ArcRadius(object) + offset);
        mStart.z = k.z;
        mEnd = mStart + WZVector3(-u.y, u.x, length > 0.0 ? dz0 / length / qvx::kTwoPi : 0.0);
    }
    WZVector3 s, e;
    if (const auto* edges = PolygonEdgesOf(object); edges != nullptr && qvx::track::NearestSegment(*edges, p, s, e)) {
        mStart = s;
        mEnd = e;
    }
    return 0;
}

// Keeps mEnd as the fixed point and moves mStart to where a tangent from it meets the circle,
// widened by offset. The tangent, the radius and the line to the centre form a right-angled
// triangle with e as the tangent's length.
int WZLine::SetTangentFromEnd(WZObject* circle, double offset, BOOL farSide)
{
    if (!IsArcKind(circle))
        return qvx::kErrInvalidArgument;
    const WZVector3 k = ArcCentre(circle);
    const double r = ArcRadius(circle) + offset;
    const WZVector3 d(k.x - mEnd.x, k.y - mEnd.y, 0.0);
    const double e = std::sqrt(std::fabs(d.PlanLengthSq() - r * r));
    // A point on the circle itself leaves no tangent length to work with, and r / e would fail.
    // The negated test also catches NaN.
    if (!(e >= 1e-12))
        return 3;
    // With the centre 5 away along x and r = 3, e is 4 and beta about 36.87 degrees. The first
    // touching point is then (3.2, 2.4) from mEnd, which is exactly 3 from the centre.
    const double beta = std::atan(r / e), alpha = std::atan2(d.y, d.x);
    const WZVector3 t1(mEnd.x + e * std::cos(alpha + beta), mEnd.y + e * std::sin(alpha + beta), mEnd.z);
    const WZVector3 t2(mEnd.x + e * std::cos(alpha - beta), mEnd.y + e * std::sin(alpha - beta), mEnd.z);
    const bool firstNearer = WZVector3::PlanDistanceSq(t1, mStart) <= WZVector3::PlanDistanceSq(t2, mStart);
    // Unless farSide is set, the touching point nearer to the old mStart wins; farSide swaps the
    // choice.
    mStart = firstNearer != static_cast<bool>(farSide) ? t1 : t2;
    WZVector3 foot;
    NearestPointOnObject(foot, k);
    const double g = std::sqrt(WZVector3::PlanDistanceSq(k, foot));
    // If mEnd lies within the circle the line found cuts it. It is moved outwards, parallel to
    // itself, by the missing r - g, and so mEnd leaves its place too. A foot on the centre gives
    // no direction to move in, hence the second test.
    if (g < r && g > 0.0) {
        const WZVector3 n = WZVector3::PlanUnitDirection(k, foot) * (r - g);
        mStart = foot + n;
        mStart.z = mEnd.z;
        mEnd += n;
    }
    return 0;
}

// Uses the same triangle as SetTangentFromEnd with the ends exchanged: mStart stays put and mEnd
// goes to the touching point nearer to where it was.
int WZLine::SetTangentFromStart(WZObject* circle, double offset)
{
    if (!IsArcKind(circle))
        return qvx::kErrInvalidArgument;
    const WZVector3 k = ArcCentre(circle);
    const double r = ArcRadius(circle) + offset;
    const WZVector3 d(k.x - mStart.x, k.y - mStart.y, 0.0);
    const double e = std::sqrt(std::fabs(d.PlanLengthSq() - r * r));
    if (!(e >= 1e-12))
        return 3;
    const double beta = std::atan(r / e), alpha = std::atan2(d.y, d.x);
    const WZVector3 t1(mStart.x + e * std::cos(alpha + beta), mStart.y + e * std::sin(alpha + beta), mStart.z);
    const WZVector3 t2(mStart.x + e * std::cos(alpha - beta), mStart.y + e * std::sin(alpha - beta), mStart.z);
    mEnd = WZVector3::PlanDistanceSq(t1, mEnd) <= WZVector3::PlanDistanceSq(t2, mEnd) ? t1 : t2;
    return 0;
}

// Cuts or rebuilds this line so that it runs from p, its nearest point to the object's middle,
// along the direction given by q. With reverse set, the side away from q is used.
int WZLine::AimAtObject(WZObject* object, const WZVector3& q, BOOL reverse)
{
    if (object == nullptr)
        return qvx::kErrInvalidArgument;
    WZVector3 mid;
    object->GetMidPoint(mid);
    WZVector3 p;
    NearestPointOnObject(p, mid);
    const double sigma = reverse ? PlanAngle(q, p) : PlanAngle(p, q);
    // An end counts as lying on the wanted side if its direction from p is within 0.05 radians,
    // about 3 degrees, of sigma.
    const bool startAgrees = DirectionsAgree(PlanAngle(p, mStart), sigma, 0.05);
    const bool endAgrees = DirectionsAgree(PlanAngle(p, mEnd), sigma, 0.05);
    if (startAgrees && !endAgrees) {
        mEnd = p;
    } else if (startAgrees) {
        (WZVector3::PlanDistanceSq(mStart, p) > WZVector3::PlanDistanceSq(mEnd, p) ? mEnd : mStart) = p;
    } else if (endAgrees) {
        mStart = p;
    } else {
        // Neither end is usable, so a line one unit long is built from p in the wanted direction.
        mEnd = p;
        mStart = p + WZVector3(std::cos(sigma), std::sin(sigma), 0.0);
    }
    // Callers get the end nearer to the object as mEnd. The links belong to the ends and must
    // change places with them.
    if (WZVector3::PlanDistanceSq(mStart, mid) < WZVector3::PlanDistanceSq(mEnd, mid)) {
        std::swap(mStart, mEnd);
        std::swap(mStartLink, mEndLink);
    }
    RefreshPlanBounds();
    return 0;
}

// Finds the spiral length whose sideways shift equals the gap between line and circle. The answer
// is 5101 when the line touches or cuts the circle, leaving length at the radius, and 5100 when
// the spiral found is too long for the radius, with length still set to it.
int WZLine::FitSpiralToCircle(WZObject* circle, double& length)
{
    if (!IsArcKind(circle))
        return qvx::kErrInvalidArgument;
    const double radius = ArcRadius(circle);
    length = radius;
    WZVector3 foot;
    NearestPointOnObject(foot, ArcCentre(circle));
    const double gap = std::sqrt(WZVector3::PlanDistanceSq(ArcCentre(circle), foot)) - radius;
    if (!(gap >= 1e-8))
        return 5101;
    double x = 10.0 * gap;
    for (int i = 0; i < 1000; ++i) {
        const double g = EasementShift(x, radius);
        if (g < 1e-11)
            break;
        // The shift grows nearly with the square of the length, so half the relative error is the
        // right correction. For radius 500 and gap 1, a trial of 100 gives g of about 0.833 and a
        // next value of about 110, close to the answer near 109.6.
        const double next = x + (gap - g) / (2.0 * g) * x;
        const bool settled = std::fabs(next - x) < 1e-11;
        x = next;
        if (settled)
            break;
    }
    length = x;
    return radius * SpiralLengthFactor() < x ? 5100 : 0;
}

double WZLine::PlanAngle(const WZVector3& from, const WZVector3& to)
{
    return std::atan2(to.y - from.y, to.x - from.x);
}

// Compares directions that may differ by whole turns. Each way of wrapping has a seam, one at half
// a turn and one at zero, so both are tried: 3.13 and -3.13 look far apart in the first, but
// become 3.13 and about 3.153 in the second.
bool WZLine::DirectionsAgree(double a, double b, double tolerance)
{
    if (std::fabs(a - b) < tolerance)
        return true;
    auto half = [](double v) { return std::remainder(v, qvx::kTwoPi); };
    if (std::fabs(half(a) - half(b)) < tolerance)
        return true;
    auto full = [](double v) {
        const double r = std::fmod(v, qvx::kTwoPi);
        return r < 0.0 ? r + qvx::kTwoPi : r;
    };
    return std::fabs(full(a) - full(b)) < tolerance;
}

// Made for the refusals of FitSpiralToCircle; any code other than 5100 gets the second text.
const char* WZLine::FitRefusalText(int code)
{
    return code == 5100 ? "Line is too far from curve to connect with spiral."
                        : "Line is too near the center of the curve.";
}

// Returns the part that was hit, while object is pointed at a fresh copy of it if it is a line or
// an arc. The copy is left to the caller. For other parts object stays as it was, so the return
// value alone does not tell that a copy was made.
WZObject* WZLine::CopyPickedPiece(WZObject*& object, const WZVector3& p)
{
    if (object == nullptr)
        return nullptr;
    WZObject* hit = object->HitTest(p, nullptr, FALSE);
    if (hit != nullptr && (IsLineOrTunnelOpening(hit) || IsArcKind(hit))) {
        WZObject* copy = hit->CreateSame();
        copy->RefreshPlanBounds();
        WZVector3 picked;
        copy->NearestPointOnObject(picked, p);
        copy->SetMidPoint(picked);
        object = copy;
    }
    return hit;
}

// Shortens this line to the part before p and returns a new line for the rest, not yet added to
// the document. Null means p is at the start or the split falls at the end, and the line is then
// unchanged.
WZObject* WZLine::SplitAt(const WZVector3& p)
{
    WZVector3 f;
    NearestPointOnObject(f, p);
    const double a = std::sqrt(WZVector3::PlanDistanceSq(mStart, p));
    if (!(a >= 1e-12))
        return nullptr;
    const double planLength = Length2D();
    // Height follows the slope of the line: from height 0 to 2 over a plan length of 100, a split
    // 25 from the start gets 0.5.
    if (planLength >= 1e-12)
        f.z = mStart.z + a / planLength * (mEnd.z - mStart.z);
    auto* copy = static_cast<WZLine*>(CreateSame());
    copy->mStart = f;
    if (copy->Length2D() < 1e-12) {
        delete copy;
        return nullptr;
    }
    // The old neighbour must be remembered before mEndLink is overwritten, as it has to be joined
    // to the new piece at the end. The copy needs its number before the links are written, because
    // they hold numbers and not pointers.
    const int oldNeighbour = mEndLink;
    mEnd = f;
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(copy, FALSE, nullptr);
    mEndLink = copy->mNumber;
    copy->mStartLink = mNumber;
    RefreshPlanBounds();
    copy->RefreshPlanBounds();
    if (mDoc != nullptr && oldNeighbour != 0) {
        if (WZObject* neighbour = mDoc->FindObjectByNumber(oldNeighbour))
            neighbour->LinkEnds(copy);
    }
    return copy;
}

// ------------------------------------------------------------------------------------------- end handles

void WZLine::CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    // Handle 0 stands for the start and handle 1 for the end; DrawEndFeedback and DragHandle rely
    // on this. Assigning new handles frees any earlier pair.
    for (int i = 0; i < 2; ++i) {
        mHandles[i] = std::make_unique<WZHandle>(mDoc);
        mHandles[i]->mStart = mHandles[i]->mEnd = i == 0 ? mStart : mEnd;
    }
    // The line as it is when the handles appear is kept for DragHandle to slide along.
    mHandleLine[0] = mStart;
    mHandleLine[1] = mEnd;
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, 70);
}

void WZLine::DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p)
{
    WZHandle* handle = DraggedOwnHandle(tool);
    if (handle == nullptr)
        return;
    DragHandle(handle == mHandles[1].get() ? 1 : 0, p, FALSE);
    GetBounds(view);
    handle->GetBounds(view);
}

void WZLine::DragHandle(int index, const WZVector3& p, BOOL slide)
{
    WZVector3 target = p;
    if (slide) {
        // Sliding uses the line saved by CreateHandles, so the direction holds even if the moving
        // end reaches the other one. The height still comes from p.
        WZLine along(mHandleLine[0], mHandleLine[1], nullptr);
        along.NearestPointOnObject(target, p);
        target.z = p.z;
    }
    (index == 1 ? mEnd : mStart) = target;
    if (mHandles[index == 1 ? 1 : 0])
        mHandles[index == 1 ? 1 : 0]->mStart = mHandles[index == 1 ? 1 : 0]->mEnd = target;
    RefreshPlanBounds();
}

// ------------------------------------------------------------------------------------------- turnouts

WZObject* WZLine::InsertTurnout(ITurnoutPlacement& turnout, const WZVector3& p, BOOL moreFollows)
{
    const int type = turnout.GetTypeCode();
    if (type == 2 || type == 3)
        return nullptr;
    WZObject* leg = turnout.MainLeg();
    if (leg == nullptr)
        return nullptr;
    // From type 6 upwards the diverging leg may lie on the line instead, if it is nearer to p.
    if (type >= 6) {
        WZObject* diverging = turnout.DivergingLeg();
        if (diverging != nullptr && diverging->Distance2D(p, TRUE) < leg->Distance2D(p, TRUE))
            leg = diverging;
    }
    WZVector3 legDirection;
    leg->TangentAtPoint(legDirection, p);
    // The remainder by pi gives the smallest turn that makes the leg parallel to the line,
    // whichever way it points. A heading of 170 degrees against a leg at 0 needs a turn of -10,
    // not 170.
    double delta = std::remainder(GetHeading() - std::atan2(legDirection.y, legDirection.x), qvx::kPi);
    if (delta != 0.0)
        turnout.RotateAboutStart(delta);
    WZVector3 a = leg->NearestVertex(turnout.FirstConnection());
    const WZVector3 b = leg->NearestVertex(p);
    // Both searches may find the same end of the leg. Two different ends are needed, one to bring
    // onto the line and one to mark the split.
    if (WZVector3::CoincidePlan(a, b))
        a = leg->FarthestVertex(p);
    WZVector3 f, footA;
    NearestPointOnObject(f, b);
    NearestPointOnObject(footA, a);
    turnout.TranslatePlan(footA.x - a.x, footA.y - a.y);

    // The document may free this line when it records the replacement: that happens last.
    IDocumentModel* doc = mDoc;
    auto* kept = static_cast<WZLine*>(CreateSame());
    const bool inDocument = doc != nullptr && doc->RemoveObject(this, FALSE, TRUE) != nullptr;
    // SplitAt writes the number of kept into the links of the new piece, so it must have one by
    // then.
    if (!inDocument && doc != nullptr)
        doc->AssignObjectNumber(kept, FALSE, nullptr);
    WZObject* second = kept->SplitAt(f);
    const WZLine span(leg->GetStartPoint(), leg->GetEndPoint(), nullptr);
    auto atLegEnd = [&](const WZVector3& v) {
        return WZVector3::CoincidePlan(v, span.mStart) || WZVector3::CoincidePlan(v, span.mEnd);
    };
    // Tells whether the leg takes up the whole piece, with one end of it on the leg and the other
    // at a leg end. Such a piece would only double the track of the turnout.
    auto covered = [&](const WZLine* piece) {
        return (span.Length2D() > piece->Length2D() && span.IsWithinPlanSpan(piece->mStart) && atLegEnd(piece->mEnd)) ||
               (span.IsWithinPlanSpan(piece->mEnd) && atLegEnd(piece->mStart));
    };
    // Draws the end lying on the leg back to the leg end that faces the rest of the piece. On a
    // line from 0 to 100 with a leg from 40 to 70 split at 70, the pieces become 0 to 40 and 70 to
    // 100.
    auto trim = [&](WZLine* piece) {
        if (span.IsWithinPlanSpan(piece->mStart) || atLegEnd(piece->mStart))
            piece->mStart = span.NearestVertex(piece->mEnd);
        else
            piece->mEnd = span.NearestVertex(piece->mStart);
    };
    WZLine* pieces[2] = {kept, nullptr};
    WZLine* answer = kept;
    if (auto* q = static_cast<WZLine*>(second)) {
        WZLine* coveredPiece = covered(q) ? q : covered(kept) ? kept : nullptr;
        if (coveredPiece != nullptr) {
            answer = coveredPiece == q ? kept : q;
            delete coveredPiece;
            trim(answer);
            pieces[0] = answer;
        } else {
            trim(q);
            trim(kept);
            pieces[1] = answer = q;
        }
    }
    // The refit builds the turnout's parts again, leg among them: its middle is taken once, first.
    WZVector3 mid;
    leg->GetMidPoint(mid);
    for (WZLine* piece : pieces) {
        if (piece == nullptr)
            continue;
        piece->RefreshPlanBounds();
        // The vertex nearest the middle of the leg is the end that meets the turnout, so its
        // height is the one to match.
        turnout.MatchHeightsAndRefit(piece->NearestVertex(mid));
        if (doc != nullptr)
            doc->AddObject(piece, TRUE, TRUE);
    }
    if (doc != nullptr) {
        // The second piece is recorded as a plain addition with more to follow, which leaves the
        // exchange of this line for the first piece as the closing record. After that record no
        // member may be used, only locals.
        if (pieces[1] != nullptr)
            doc->RecordChange(nullptr, pieces[1], TRUE);
        for (WZLine* piece : pieces) {
            if (piece != nullptr)
                doc->UpdateAllViews(1, piece);
        }
        doc->RecordChange(inDocument ? this : nullptr, pieces[0], moreFollows);
    }
    return answer;
}
