// The connection curve's solver: from two ends, two directions and the connection settings to a
// lead-in, two easements, an arc and a lead-out; and the evaluation of the solved chain.

#include "track/curve/WZCurve.h"

#include "foundation/Equation.h"
#include "foundation/TableValue.h"
#include "track/curve/CurveGeometry.h"
#include "track/curve/CurveSettings.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

namespace {

using qvx::curve::Segment;
using qvx::kPi;
constexpr double kShortest = 1e-7;
constexpr int kSearchPasses = 10000;
constexpr int kBalancePasses = 500;
constexpr int kParallelPasses = 1000;
const WZVector3 kUp{0.0, 0.0, 1.0};

using qvx::track::Flat;
using qvx::track::PlanDistance;

// Plan distance of p from the line through base along direction (from base when it has none).
double DistanceFromLine(const WZVector3& p, const WZVector3& base, const WZVector3& direction)
{
    const WZVector3 d = Flat(direction);
    const double lengthSq = d.LengthSq();
    if (lengthSq <= 1e-32)
        return PlanDistance(p, base);
    return std::fabs(qvx::curve::PlanCross(Flat(p - base), d)) / std::sqrt(lengthSq);
}

// The foot of p on the line through base along direction, in plan (the base when it has none).
WZVector3 FootOnLine(const WZVector3& p, const WZVector3& base, const WZVector3& direction)
{
    const WZVector3 d = Flat(direction), b = Flat(base);
    const double lengthSq = d.LengthSq();
    if (lengthSq <= 1e-32)
        return b;
    return b + d * (WZVector3::Dot(Flat(p) - b, d) / lengthSq);
}

// Distance from a to b, negative unless b lies ahead of a along u; a squared distance below 1e-16
// counts as none.
double SignedAlong(const WZVector3& a, const WZVector3& b, const WZVector3& u)
{
    const WZVector3 d = Flat(b - a);
    if (d.LengthSq() < 1e-16)
        return 0.0;
    const double length = d.Length();
    return WZVector3::Dot(d, u) > 0.0 ? length : -length;
}

double Sign(double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; }

// One step of the search toward the radius bound b from the radius r: the scale's factor, or the
// bound itself once the factor would not be positive.
double TowardBound(double r, double b)
{
    const double factor = 1.0 - 0.1 * (r - b);
    return factor > 0.0 ? r * factor : b;
}

// Whether the steps toward the bound come within 1e-10 of it in fewer than limit steps without
// ever exceeding both r and b (where the straights could run out on the way).
bool StepsReachBound(double r, double b, int limit)
{
    const double top = std::max(r, b) + 1e-10;
    for (int n = 0; n < limit; ++n) {
        if (std::fabs(r - b) <= 1e-10)
            return true;
        r = TowardBound(r, b);
        if (!(r <= top))
            return false;
    }
    return false;
}

// Whether the radius lies below its bound. The search puts the radius on the bound by scaling the
// seed, which can leave it a rounding error below; taken as below, the search then shortened the
// easements step after step and ran past the bound.
bool BelowBound(double r, double bound) { return bound - r > 1e-10; }

// Which way each of the search's radius tests goes: below the floor, below the bound, above the
// shortest radius.
int RadiusSides(double r, double floor, double bound)
{
    return (r < floor ? 1 : 0) | (BelowBound(r, bound) ? 2 : 0) | (r > kShortest ? 4 : 0);
}

// Whether the easement balance would only circle back to r: uncut, the shifts are r times the
// unit shifts, so J = r (1 + unit) and the balance's fixed point J / (1 + unit) is r itself. Its
// radii stay between r (1 - unit) and r (1 + unit^2) and converge while unit is below 1; the
// balance matters only where the arc budget cuts the easements at one of them.
bool BalanceReturnsToRadius(double r, double unit, double ratioSum, double budget)
{
    if (!(r > 0.0) || !(unit >= 0.0 && unit < 0.5))
        return false;
    const double highest = r * (1.0 + unit * unit) * (1.0 + 1e-12);
    return !(ratioSum * highest > 0.0 && budget < ratioSum * highest / 2.0);
}

// The signed straights before and after the curve for a centre at a distance from the vertex
// along the bisector and easements of a tangent offset xm. Each spiral point is the centre's foot
// on its tangent line moved by xm along it, so each straight is linear in the two values; the
// search measures thousands of centres and places the points only for the one it keeps. A
// straight shorter than 1e-8 counts as none.
class Straights {
public:
    Straights(const WZVector3& p0, const WZVector3& u0, const WZVector3& p1, const WZVector3& u1,
        const WZVector3& vertex, const WZVector3& bisector)
        : mVertexIn(PlanDot(vertex - p0, u0)),
          mBisectorIn(PlanDot(bisector, u0)),
          mVertexOut(PlanDot(vertex - p1, u1)),
          mBisectorOut(PlanDot(bisector, u1))
    {
    }
    double Shorter(double distance, double xm) const
    {
        const double in = mVertexIn - distance * mBisectorIn - xm;
        const double out = -(mVertexOut - distance * mBisectorOut) - xm;
        return std::min(AtLeastLength(in), AtLeastLength(out));
    }

private:
    static double PlanDot(const WZVector3& a, const WZVector3& b) { return a.x * b.x + a.y * b.y; }
    static double AtLeastLength(double t) { return t * t < 1e-16 ? 0.0 : t; }
    double mVertexIn, mBisectorIn, mVertexOut, mBisectorOut;
};

// The shift and tangent offset of a temporary easement of length ratio x r ending in radius r.
// For one ratio both grow in proportion to r, so a clothoid of radius 1 is built only when the
// ratio changes; the search tries thousands of radii at a handful of ratios.
class EasementShape {
public:
    // The same easement at the other end: no second clothoid when both ends have one shape.
    void Measure(double ratio, double r, const EasementShape& other)
    {
        if (ratio == other.mRatio && r > 0.0) {
            mRatio = ratio;
            mUnitShift = other.mUnitShift;
            mUnitOffset = other.mUnitOffset;
            mShift = r * mUnitShift;
            mOffset = r * mUnitOffset;
            return;
        }
        Measure(ratio, r);
    }
    void Measure(double ratio, double r)
    {
        if (!(r > 0.0)) {
            const CClothoid direct(ratio * r, r);
            mShift = direct.GetShift();
            mOffset = direct.GetCentreX();
            return;
        }
        if (ratio != mRatio) {
            if (!CClothoid::UnitShiftAndOffset(ratio, mUnitShift, mUnitOffset)) {
                const CClothoid unit(ratio, 1.0);
                mUnitShift = unit.GetShift();
                mUnitOffset = unit.GetCentreX();
            }
            mRatio = ratio;
        }
        mShift = r * mUnitShift;
        mOffset = r * mUnitOffset;
    }
    double Shift() const { return mShift; }
    double UnitShift() const { return mUnitShift; }
    double UnitOffset() const { return mUnitOffset; }
    double Offset() const { return mOffset; }

private:
    double mRatio = std::numeric_limits<double>::quiet_NaN();
    double mUnitShift = 0.0, mUnitOffset = 0.0;
    double mShift = 0.0, mOffset = 0.0;
};

// The easement balance of a pass, worked at a radius of 1. Every quantity in it grows in
// proportion to the pass's radius (the shifts, J, the arc budget and the cut lengths), so its
// result is the pass's radius times this one; the search meets the same easement ratios for
// thousands of radii and balances them once. Worked to 1e-14 of the unit radius, which is
// closer than the 1e-10 the balance asks of any radius below 10,000.
struct UnitBalance {
    double ratioIn = std::numeric_limits<double>::quiet_NaN(), ratioOut = 0.0;
    bool settled = false; // converged within the pass limit at positive radii
    bool cut = false;
    double radius = 1.0, lowest = 1.0;
    double shiftIn = 0.0, shiftOut = 0.0, offsetIn = 0.0, offsetOut = 0.0;
};

class UnitBalances {
public:
    // budget: the arc budget per unit radius. in and out hold the uncut shapes of these ratios.
    const UnitBalance& For(double ratioIn, double ratioOut, double budget, const EasementShape& in,
        const EasementShape& out)
    {
        if (mLast.ratioIn == ratioIn && mLast.ratioOut == ratioOut)
            return mLast;
        mLast = Work(ratioIn, ratioOut, budget, in, out);
        return mLast;
    }

private:
    static UnitBalance Work(double ratioIn, double ratioOut, double budget, const EasementShape& in,
        const EasementShape& out)
    {
        UnitBalance b;
        b.ratioIn = ratioIn;
        b.ratioOut = ratioOut;
        const double jRadius = 1.0 + (in.UnitShift() + out.UnitShift()) / 2.0;
        EasementShape cutShape;
        double r = 1.0, e = -(in.UnitShift() + out.UnitShift()) / 2.0;
        for (int pass = 0; pass < kBalancePasses && std::fabs(e) > 1e-14 * jRadius; ++pass) {
            r += e;
            if (!(r > 0.0))
                return b;
            b.lowest = std::min(b.lowest, r);
            const double sum = (ratioIn + ratioOut) * r;
            b.cut = sum > 0.0 && budget < sum / 2.0;
            double shifts = r * (in.UnitShift() + out.UnitShift());
            if (b.cut) {
                cutShape.Measure(budget / r, r);
                shifts = 2.0 * cutShape.Shift();
            }
            e = jRadius - (r + shifts / 2.0);
        }
        if (std::fabs(e) > 1e-14 * jRadius)
            return b;
        b.settled = true;
        b.radius = r;
        if (b.cut) {
            cutShape.Measure(budget / r, 1.0);
            b.shiftIn = b.shiftOut = cutShape.UnitShift();
            b.offsetIn = b.offsetOut = cutShape.UnitOffset();
        } else {
            b.shiftIn = in.UnitShift();
            b.shiftOut = out.UnitShift();
            b.offsetIn = in.UnitOffset();
            b.offsetOut = out.UnitOffset();
        }
        return b;
    }

    UnitBalance mLast;
};

// The last three of a run of like records (passes or cycles of the search), each continuing the
// one before; a record that does not continue the run starts a new one.
template <class Record>
class LastThree {
public:
    void Reset() { mCount = 0; }
    // Adds r; true once three records of one run are held.
    bool Add(const Record& r, bool continues)
    {
        if (mCount > 0 && !continues)
            mCount = 0;
        mLast[0] = mLast[1];
        mLast[1] = mLast[2];
        mLast[2] = r;
        return ++mCount >= 3;
    }
    bool Empty() const { return mCount == 0; }
    const Record& Latest() const { return mLast[2]; }
    const Record& operator[](int i) const { return mLast[i]; }

private:
    Record mLast[3]{};
    int mCount = 0;
};

// Runs of plain steps: passes that only move the radius by the shorter straight. With the
// easement ratios fixed every length of the construction scales with the radius, so the straight
// is linear in the scale and each step multiplies its distance from zero by one factor; a slow
// approach (or a hopeless one that runs to the pass limit) takes thousands of such passes. The
// run is continued in closed form where the last three passes lie on one line, the factor lies
// between 0 and 1 and every skipped pass keeps each test of the search on the side it was on:
// the radius against its floor, its bound and the shortest radius, the straight's sign and its
// size against 1e-8 and the step's cap.
class PlainSteps {
public:
    struct Pass {
        int number;
        double scale, f, x;
        bool lockedBefore, lockedAfter;
    };
    struct Limits {
        double radiusPerScale, floor, bound, stepFactor; // a step moves the scale by stepFactor x f
        int passesLeft; // passes the search may still take
    };
    struct Skip {
        int passes;
        double scale, f;
    };

    void Reset() { mRun.Reset(); }

    // Records the plain pass p, whose step left the scale at next.
    std::optional<Skip> Record(const Pass& p, double next, const Limits& limits)
    {
        if (!mRun.Add(p, !mRun.Empty() && Continues(mRun.Latest(), p)))
            return std::nullopt;
        const std::optional<Skip> skip = Forecast(mRun[0], mRun[1], mRun[2], next, limits);
        if (skip)
            mRun.Reset();
        return skip;
    }

private:
    static bool Continues(const Pass& a, const Pass& b)
    {
        return b.number == a.number + 1 && b.x == a.x && b.lockedBefore == a.lockedBefore &&
            b.lockedAfter == b.lockedBefore && Sign(b.f) == Sign(a.f) && b.scale != a.scale;
    }

    static int Sides(double scale, const Limits& limits)
    {
        return RadiusSides(scale * limits.radiusPerScale, limits.floor, limits.bound);
    }

    static std::optional<Skip> Forecast(const Pass& z, const Pass& a, const Pass& b, double next, const Limits& limits)
    {
        const double slope = (b.f - a.f) / (b.scale - a.scale);
        const double before = (a.f - z.f) / (a.scale - z.scale);
        if (!(std::fabs(slope - before) <= 1e-6 * std::fabs(slope)))
            return std::nullopt;
        const double factor = 1.0 + limits.stepFactor * slope;
        const double f = b.f * factor; // the straight at next
        if (!(factor > 0.0 && factor < 1.0 - 1e-9) || !(std::fabs(limits.stepFactor * b.f) < 0.1) ||
            !(std::fabs(f) > 2e-8))
            return std::nullopt;
        const double target = b.scale - b.f / slope;
        const auto scaleAfter = [&](int n) { return target + (next - target) * std::pow(factor, n); };
        int n = std::min(limits.passesLeft, 1 + static_cast<int>(std::log(2e-8 / std::fabs(f)) / std::log(factor)));
        const int sides = Sides(b.scale, limits);
        if (Sides(next, limits) != sides)
            return std::nullopt;
        while (n >= 4 && Sides(scaleAfter(n - 1), limits) != sides)
            n /= 2;
        if (n < 4)
            return std::nullopt;
        const double last = f * std::pow(factor, n - 1);
        if (!(std::fabs(last) > 2e-8))
            return std::nullopt;
        return Skip{n, scaleAfter(n), last};
    }

    LastThree<Pass> mRun;
};

// Cycles at the radius bound: with the straights short at the bound, the search steps the radius
// down until it finds the bound above it, shortens the easements by a thousandth (x) and returns
// to the bound: a few passes per thousandth, up to 1,700 thousandths. Along such a run the
// straights and radii of the cycle's passes change smoothly with x. Where the last three cycles
// agree, the run is continued to where a straight has gone at most half its way to zero, and no
// further than the cycle before x reaches 0.15 or a radius changes sides of the floor, the bound
// or the shortest radius; the cycles near any change are taken one by one.
class BoundCycles {
public:
    struct Cycle {
        int number, length; // of the pass at the bound, and of passes to the one shortening x
        double scale; // the bound's
        double x; // the ratio scale of the cycle's passes
        bool locked; // at the start of the pass at the bound
        double fA, rA; // the pass at the bound
        double rBefore; // the pass before the last
        double fB, rB; // the last pass, which shortens x
    };
    struct Limits {
        double floor, bound;
        int passesLeft;
    };
    struct Skip {
        int passes;
        double x, f;
    };

    void Reset() { mRun.Reset(); }

    // Records cycle c, after which the ratio scale is next.
    std::optional<Skip> Record(const Cycle& c, double next, const Limits& limits)
    {
        if (!mRun.Add(c, !mRun.Empty() && Continues(mRun.Latest(), c)))
            return std::nullopt;
        const std::optional<Skip> skip = Forecast(next, limits);
        if (skip)
            mRun.Reset();
        return skip;
    }

private:
    static bool Continues(const Cycle& a, const Cycle& b)
    {
        return b.number == a.number + a.length && b.length == a.length && b.scale == a.scale && b.x < a.x &&
            b.locked == a.locked && Sign(b.fA) == Sign(a.fA) && Sign(b.fB) == Sign(a.fB);
    }

    static int Sides(double r, const Limits& limits) { return RadiusSides(r, limits.floor, limits.bound); }

    // A quantity of the cycles as a line in the cycle count, where its steps agree.
    struct Trend {
        double now, step;
        bool smooth;
        double At(int cycles) const { return now + cycles * step; }
        // Cycles before the value has gone half its way to zero.
        int HalfWay() const
        {
            if (step * now >= 0.0)
                return std::numeric_limits<int>::max();
            return static_cast<int>(std::min(1e9, 0.5 * std::fabs(now) / std::fabs(step)));
        }
    };
    Trend Along(double Cycle::*q) const
    {
        const double step = mRun[2].*q - mRun[1].*q, before = mRun[1].*q - mRun[0].*q;
        return {mRun[2].*q, step, std::fabs(step - before) <= 0.01 * std::fabs(step) + 1e-15 * std::fabs(mRun[2].*q)};
    }

    std::optional<Skip> Forecast(double next, const Limits& limits) const
    {
        const Trend fA = Along(&Cycle::fA), fB = Along(&Cycle::fB), rA = Along(&Cycle::rA), rB = Along(&Cycle::rB);
        const Trend rBefore = Along(&Cycle::rBefore);
        const int length = mRun[2].length;
        // Between the first and the last pass of a longer cycle the straight must stay negative,
        // so that each of them steps down.
        const bool between = length < 3 || mRun[2].fB < 0.0;
        if (!(mRun[2].fA < 0.0) || !between || !fA.smooth || !fB.smooth || !rA.smooth || !rB.smooth ||
            !rBefore.smooth || !(std::fabs(fA.now) > 1e-6 && std::fabs(fB.now) > 1e-6))
            return std::nullopt;
        int n = std::min({CyclesAbove(next) - 1, limits.passesLeft / length - 2, fA.HalfWay(), fB.HalfWay()});
        const auto sameSides = [&](const Trend& r) { return Sides(r.At(n), limits) == Sides(r.now, limits); };
        while (n >= 2 && !(sameSides(rA) && sameSides(rBefore) && sameSides(rB)))
            n /= 2;
        if (n < 2)
            return std::nullopt;
        double x = next;
        for (int i = 0; i < n; ++i)
            x -= 0.001;
        return Skip{length * n, x, fB.At(n)};
    }

    // The coming cycles that shorten the easements: the search takes 0.001 off the ratio scale
    // while it is above 0.15, starting from x.
    static int CyclesAbove(double x)
    {
        int cycles = 0;
        for (; x > 0.15 && cycles < 2000; x -= 0.001)
            ++cycles;
        return cycles;
    }

    LastThree<Cycle> mRun;
};

} // namespace

void WZCurve::MakeStraight()
{
    mStraight = 1;
    mLength = WZVector3::Distance(mStart, mEnd);
    mEntrySpiralLength = mExitSpiralLength = mLeadInLength = mLeadOutLength = 0.0;
    const WZVector3 chord = mEnd - mStart;
    mVertexAngle = std::atan2(chord.y, chord.x);
    muvStart = chord;
    if (mEditEnd != 1)
        muvEnd = chord;
    for (WZVector3* u : {&muvStart, &muvEnd}) {
        if (u->LengthSq() >= 1e-32)
            u->Normalize();
    }
}

double WZCurve::ClampRadius(bool rounding, double r) const
{
    const qvx::curve::CurveSettings settings = Settings();
    if (rounding && !settings.preferredRadii.empty())
        return RoundDownToTableValue(r, settings.preferredRadii);
    const double m = std::max(mFixedRadius, settings.layerMinRadius + 1e-9);
    if (mFixedRadiusOn && (r > m || IsTemporary()))
        return m;
    if (mMaxRadius > 0.0 && r > mMaxRadius)
        return mMaxRadius;
    return r;
}

int WZCurve::Solve(bool allowSplit)
{
    const qvx::curve::CurveSettings settings = Settings();
    const double fIn = mNoEasements ? 0.0 : mEntryEasementFactor;
    const double fOut = mNoEasements ? 0.0 : mExitEasementFactor;
    mStraight = 0;
    if (PlanDistance(mStart, mEnd) < kShortest) {
        const WZVector3 along = muvStart.Length() < 1e-8 ? WZVector3(1.0, 0.0, 0.0) : muvStart;
        mEnd = mStart + along * 0.0001;
        MakeStraight();
        return 0;
    }
    const WZVector3 u0 = qvx::curve::NormalisePlan(muvStart);
    const WZVector3 u1 = qvx::curve::NormalisePlan(muvEnd);
    mVertexAngle = std::acos(std::clamp(-(u0.x * u1.x + u0.y * u1.y), -1.0, 1.0));
    muvStart = u0;
    muvEnd = u1;
    const WZVector3 p0 = Flat(mStart), p1 = Flat(mEnd);
    const WZVector3 m = qvx::curve::MidPoint(p0, p1);
    const bool onTangent = DistanceFromLine(m, p0, u0) < 1e-11 || DistanceFromLine(m, p1, u1) < 1e-11;
    const bool straightOrTurnedBack = std::fabs(mVertexAngle - kPi) < 1e-11 || std::fabs(mVertexAngle) < 1e-11;
    if (onTangent && straightOrTurnedBack && !mParallel) {
        MakeStraight();
        return 0;
    }
    WZVector3 v;
    mParallel = qvx::curve::ClosestApproachOfLines(Segment{p0, p0 + u0}, Segment{p1, p1 + u1}, v) < 0.0 ? 1 : 0;
    mExtend = settings.extend && IsTemporary() && !mParallel ? 1 : 0;
    double t = 1.0;
    if (mParallel) {
        v = m;
        mAxis = WZVector3::Cross(WZVector3::Cross(u0, kUp), u0);
        mBisector = u0;
        mCentre = qvx::curve::MidPoint(p0, FootOnLine(p0, p1, u1));
        t = WZVector3::Cross(u0, mCentre - p0).z < 0.0 ? -1.0 : 1.0;
    } else {
        mCentre = m;
        if (WZVector3::Dot(u0, u1) < -0.9 && DistanceFromLine(p1, p0, u0) < 1e-6) {
            MakeStraight();
            return 0;
        }
        mAxis = WZVector3::Cross(u0, u1);
        t = mSweep;
    }
    v.z = 0.0;
    mVertex = v;
    if (mAxis.z < 0.0)
        t = -t;
    mTurn = -t;
    if (mAxis.LengthSq() < 1e-16) {
        mAxis = kUp;
        MakeStraight();
        return 0;
    }
    mAxis.Normalize();
    mEntryShift = mExitShift = mEntrySpiralLength = mExitSpiralLength = 0.0;
    const int result =
        mParallel ? SolveParallel(allowSplit, fIn, fOut, settings) : SolveMeeting(allowSplit, fIn, fOut, settings);
    if (result != 0 || mStraight)
        return result;
    BuildPieces();
    return 0;
}

int WZCurve::SolveMeeting(bool allowSplit, double fIn, double fOut, const qvx::curve::CurveSettings& settings)
{
    const WZVector3 u0 = muvStart, u1 = muvEnd;
    const WZVector3 p0 = Flat(mStart), p1 = Flat(mEnd);
    const WZVector3 m = qvx::curve::MidPoint(p0, p1);
    double s = mSweep;
    WZVector3& v = mVertex;

    // The bisector and the directions to and from the vertex.
    WZVector3 bisector = u0 - u1;
    if (bisector.LengthSq() < 1e-16)
        bisector = WZVector3(u0.y, -u0.x, 0.0);
    if (bisector.LengthSq() < 1e-16)
        bisector = WZVector3(-u0.z, 0.0, u0.x);
    mBisector = qvx::curve::Normalise(bisector);
    if (WZVector3::DistanceSq(v, p0) <= 1e-32)
        v = m;
    WZVector3 d1 = qvx::curve::Normalise(v - p0);
    WZVector3 d2 = qvx::curve::Normalise(p1 - v);
    if (WZVector3::DistanceSq(v, p1) <= 1e-32) {
        v = m;
        d2 = qvx::curve::Normalise(v - p1);
        d1 = qvx::curve::Normalise(v - p0);
    }

    // A vertex behind the start or beyond the end asks for a reverse curve.
    if (mOwner == nullptr && (WZVector3::Dot(u0, d1) < 0.0 || WZVector3::Dot(u1, d2) < 0.0) && allowSplit) {
        const int split = SplitIntoReverse();
        if (split != 0)
            return split;
        s = mSweep = -1.0;
        // The turn sign follows the sweep it was derived from; left as it was, the first solve of
        // a loop ran its arc the wrong way round (a cusp at both easements).
        mTurn = mAxis.z < 0.0 ? s : -s;
    }

    // The seed radius of the arc touching both tangents at the nearer tangent distance.
    const double ts = PlanDistance(p0, v), te = PlanDistance(p1, v);
    const double tMin = std::min(ts, te);
    const WZVector3 a = v - d1 * tMin, b = v + d2 * tMin;
    const double c = WZVector3::Dot(qvx::curve::Normalise(v - a), qvx::curve::Normalise(b - v));
    if (PlanDistance(a, b) < kShortest &&
        (std::fabs(mVertexAngle - kPi / 2) < 1e-11 || std::fabs(mVertexAngle + kPi / 2) < 1e-11)) {
        MakeStraight();
        return 0;
    }
    const double delta = std::acos(std::clamp(c, -1.0, 1.0));
    const double h = delta / 2.0;
    if (std::sin(h) < 0.0001) {
        MakeStraight();
        return 0;
    }
    const auto seed = [&](const WZVector3& p, const WZVector3& q) {
        return ((p + q) * 0.5 - v).Length() + ((q - p).Length() / 2.0) / std::tan(h);
    };
    double y = seed(a, b);
    mArcRadius = y;
    if (y < kShortest) {
        MakeStraight();
        return 0;
    }
    if (mNoEasements)
        mArcRadius = ClampRadius(true, y);

    // The second seed from the points the easements start at.
    const double dS = std::max(ts, 1e-9), dE = std::max(te, 1e-9);
    const double d = s < 0.0 ? std::max(dS, dE) : std::min(dS, dE);
    const WZVector3 p = mNoEasements ? a : v - d1 * (d * s);
    const WZVector3 q = mNoEasements ? b : v - d2 * (d * s);
    if (s > 0.0) {
        mArcRadius = ClampRadius(mNoEasements != 0, seed(p, q));
    } else if (!mNoEasements) {
        mArcRadius = ClampRadius(false, DistanceFromLine(mCentre, p0, u0));
    }
    if (std::isnan(mArcRadius))
        mArcRadius = 0.01;
    const double w = mArcRadius;

    // The radius search.
    const double k = settings.lengthMultiple;
    const double tanHalf = std::fabs(std::tan(mVertexAngle / 2.0));
    double scale = 1.0, x = 1.0, change = -1.0;
    bool fixedSeen = false, locked = false;
    int j = 0;
    // The scale the step toward the bound would have taken, while the bound itself is tried instead.
    double stepped = std::numeric_limits<double>::quiet_NaN();
    // The centre lies sqrt(T^2 + J^2) = J sqrt(1 + 1 / tan^2) from the vertex, T = J / tan.
    const double secantHalf = std::sqrt(1.0 + 1.0 / (tanHalf * tanHalf));
    const Straights straights(p0, u0, p1, u1, v, mBisector);
    struct Placement {
        double distance, xm;
    };
    std::optional<Placement> placed;
    EasementShape in, out;
    UnitBalances balances;
    PlainSteps plain;
    BoundCycles cycles;
    // The last plain pass at the bound, where a cycle at the bound starts, and the last plain pass.
    struct {
        int number = -2;
        double scale = 0.0, x = 0.0;
        bool locked = false;
        double f = 0.0, r = 0.0;
    } atBound;
    struct {
        int number = -2, run = 0; // run: plain passes in a row up to this one
        double r = 0.0;
    } lastPlain;
    for (int passes = 0; std::fabs(change) > 1e-8 && passes < kSearchPasses; ++passes) {
        const bool lockedBefore = locked;
        double r = w * scale;
        mArcRadius = r;
        if (r < kShortest)
            break;
        if (std::isnan(r)) {
            mArcRadius = 0.001;
            MakeStraight();
            return 0;
        }
        const double ratioIn = x * fIn * k, ratioOut = x * fOut * k;
        mEntrySpiralLength = ratioIn * r;
        mExitSpiralLength = ratioOut * r;
        in.Measure(ratioIn, r);
        out.Measure(ratioOut, r, in);
        mEntryShift = in.Shift();
        mExitShift = out.Shift();
        const double jRadius = r + (mEntryShift + mExitShift) / 2.0;
        const double budget = (kPi - mVertexAngle * s) * r;

        // The radius whose shifted circle keeps the distance jRadius from the tangents. While
        // the easements keep their length ratios the shifts are the measured unit shifts times the
        // radius, so those passes need no measuring and no stores; only easements cut to the arc
        // budget change shape.
        const double unitIn = in.UnitShift(), unitOut = out.UnitShift();
        bool cut = false;
        double e = -(mEntryShift + mExitShift) / 2.0;
        int balance = 0;
        double offsetIn = in.Offset(), offsetOut = out.Offset();
        if (BalanceReturnsToRadius(r, (unitIn + unitOut) / 2.0, ratioIn + ratioOut, budget))
            e = 0.0;
        if (std::fabs(e) > 1e-10) {
            const UnitBalance& unit = balances.For(ratioIn, ratioOut, kPi - mVertexAngle * s, in, out);
            if (unit.settled && r * unit.lowest > kShortest) {
                r *= unit.radius;
                mArcRadius = r;
                mEntrySpiralLength = unit.cut ? budget : ratioIn * r;
                mExitSpiralLength = unit.cut ? budget : ratioOut * r;
                mEntryShift = r * unit.shiftIn;
                mExitShift = r * unit.shiftOut;
                offsetIn = r * unit.offsetIn;
                offsetOut = r * unit.offsetOut;
                e = 0.0;
            }
        }
        for (; std::fabs(e) > 1e-10 && r > kShortest && balance < kBalancePasses; ++balance) {
            r += e;
            const double sum = ratioIn * r + ratioOut * r;
            cut = sum > 0.0 && budget < sum / 2.0;
            double shiftIn = r * unitIn, shiftOut = r * unitOut;
            if (cut || !(r > 0.0)) {
                in.Measure(cut ? budget / r : ratioIn, r);
                out.Measure(cut ? budget / r : ratioOut, r, in);
                shiftIn = in.Shift();
                shiftOut = out.Shift();
            }
            e = jRadius - (r + (shiftIn + shiftOut) / 2.0);
        }
        if (balance > 0) {
            mArcRadius = r;
            if (cut) {
                mEntrySpiralLength = mExitSpiralLength = budget;
            } else {
                mEntrySpiralLength = ratioIn * r;
                mExitSpiralLength = ratioOut * r;
                in.Measure(ratioIn, r);
                out.Measure(ratioOut, r, in);
            }
            mEntryShift = in.Shift();
            mExitShift = out.Shift();
            offsetIn = in.Offset();
            offsetOut = out.Offset();
        }

        // Centre, easement ends and the signed straights.
        placed = {s * jRadius * secantHalf, std::max(offsetIn, offsetOut)};
        const double f = straights.Shorter(placed->distance, placed->xm);
        if (!std::isnan(stepped)) {
            // The bound leaves no room after all: step toward it as usual; this trial is no pass.
            const double back = stepped;
            stepped = std::numeric_limits<double>::quiet_NaN();
            if (!(f > 0.0)) {
                scale = back;
                --passes;
                continue;
            }
        }

        // The bound the radius is driven to.
        double bound = mFixedRadiusOn ? mFixedRadius : (mMaxRadius > 0.0 ? mMaxRadius : 0.0);
        double lo = settings.layerMinRadius + 0.00001;
        if (s < 0.0 && !mFixedRadiusOn)
            bound = lo;
        if (bound > 0.0)
            fixedSeen = true;

        // Room to spare: move toward the bound. A radius 10 or more above it would make the
        // scale zero or negative; the bound itself is taken then.
        if (f > 0.0 && j == 0 && fixedSeen && std::fabs(r - bound) > 1e-10) {
            const double factor = 1.0 - 0.1 * (r - bound);
            const double next = factor > 0.0 ? scale * factor : bound / w;
            // With X fixed the whole construction scales with the radius, so the straights only
            // shrink as it grows: when they are positive at the bound they are on every step between,
            // and the steps end within 1e-10 of the bound. Take it at once (the next pass checks);
            // a radius still a hair off after that takes the ordinary steps.
            if (s > 0.0 && scale != bound / w && StepsReachBound(r, bound, kSearchPasses - passes - 10)) {
                stepped = next;
                scale = bound / w;
            } else {
                scale = next;
            }
            change = 0.001;
            continue;
        }
        bool step = false;
        if (f < 0.0) {
            // Too little room: shorten the easements where the radius meets its lower limit.
            if (bound > 0.0 && bound < lo)
                lo = bound;
            if (r < lo || x != 1.0) {
                if (!locked && WZVector3::Dot(u1, u0) >= 0.0 && r < lo && x > 0.1) {
                    if (s < 0.0) {
                        const double q2 = std::copysign(std::min(1e-7 + 10.0 * std::fabs(r - lo), 0.01), r - lo);
                        if (std::fabs(q2) < 0.0001)
                            x *= q2 < 0.0 ? 0.9999 : 1.0001;
                        else
                            x *= 1.0 + q2;
                    } else {
                        x -= 0.001;
                        mArcRadius = lo;
                        scale = lo / w;
                    }
                    change = 0.001;
                    continue;
                }
                locked = true;
                j = 0;
            }
            step = true;
        } else {
            // Room enough: below the bound after a step the search goes on, else it ends here.
            step = j > 0 && BelowBound(r, bound);
            if (!step)
                change = 0.0;
        }
        if (!step)
            continue;
        // Move the radius by the shorter straight.
        if (r > kShortest) {
            const double evaluated = scale, before = x;
            scale += std::min(0.1, tanHalf * 0.1 * std::fabs(f)) * s * Sign(f);
            change = f;
            if (s > 0.0 && BelowBound(r, bound) && x > 0.15) {
                x -= 0.001;
                scale = bound / w;
            }
            if (s < 0.0 && x > 0.15) {
                x -= BelowBound(r, bound) ? 0.001 : 0.01;
                scale = bound / w;
            }
            if (s > 0.0)
                locked = false;
            ++j;
            if (x != before) {
                plain.Reset();
                const int length = passes - atBound.number + 1;
                const bool cycle = s > 0.0 && atBound.scale == scale && atBound.x == before && length >= 2 &&
                    lastPlain.number == passes - 1 && lastPlain.run >= length - 1;
                if (!cycle) {
                    cycles.Reset();
                    continue;
                }
                const BoundCycles::Cycle c{atBound.number, length, scale, before, atBound.locked, atBound.f, atBound.r,
                    lastPlain.r, f, r};
                const auto skip = cycles.Record(c, x, {lo, bound, kSearchPasses - passes - 2});
                if (skip) {
                    x = skip->x;
                    change = skip->f;
                    passes += skip->passes;
                }
                continue;
            }
            lastPlain = {passes, lastPlain.number == passes - 1 ? lastPlain.run + 1 : 1, r};
            if (evaluated == bound / w)
                atBound = {passes, evaluated, x, lockedBefore, f, r};
            const PlainSteps::Limits limits{r / evaluated, lo, bound, tanHalf * 0.1 * s, kSearchPasses - passes - 2};
            const auto skip = plain.Record({passes, evaluated, f, x, lockedBefore, locked}, scale, limits);
            if (skip) {
                scale = skip->scale;
                change = skip->f;
                passes += skip->passes;
            }
        } else {
            change = 0.0;
        }
    }
    if (placed) {
        mCentre = v - mBisector * placed->distance;
        PlaceSpiralEnds(placed->xm);
    }
    if (!(mArcRadius >= 0.001))
        MakeStraight();
    return 0;
}

double WZCurve::PlaceSpiralEnds(double xm)
{
    const WZVector3 p0 = Flat(mStart), p1 = Flat(mEnd);
    mEntrySpiralStart = FootOnLine(mCentre, p0, muvStart) - muvStart * xm;
    mExitSpiralEnd = FootOnLine(mCentre, p1, muvEnd) + muvEnd * xm;
    const double lIn = SignedAlong(p0, mEntrySpiralStart, muvStart);
    const double lOut = SignedAlong(mExitSpiralEnd, p1, muvEnd);
    return std::min(lIn, lOut);
}

int WZCurve::SolveParallel(bool allowSplit, double fIn, double fOut, const qvx::curve::CurveSettings& settings)
{
    const WZVector3 u0 = muvStart, u1 = muvEnd;
    const WZVector3 p1 = Flat(mEnd);
    double r = DistanceFromLine(mCentre, p1, u1);
    mArcRadius = r;
    if (r < kShortest) {
        MakeStraight();
        return 0;
    }
    if (mOwner == nullptr && allowSplit && WZVector3::Dot(u1, u0) >= 0.0) {
        const int split = SplitIntoReverse();
        if (split != 0)
            return split;
    }
    const double k = settings.lengthMultiple;
    mEntrySpiralLength = r * fIn * k;
    mExitSpiralLength = r * fOut * k;
    EasementShape in, out;
    in.Measure(fIn * k, r);
    out.Measure(fOut * k, r, in);
    mEntryShift = in.Shift();
    mExitShift = out.Shift();
    const double target = r;
    double f = -1.0;
    for (int pass = 0; pass < kParallelPasses && f < 0.0 && f > -9999.9; ++pass) {
        r = target - mEntryShift;
        mArcRadius = r;
        mEntrySpiralLength = r * fIn * k;
        mExitSpiralLength = r * fOut * k;
        in.Measure(fIn * k, r);
        out.Measure(fOut * k, r, in);
        mEntryShift = in.Shift();
        mExitShift = out.Shift();
        f = PlaceSpiralEnds(std::max(in.Offset(), out.Offset()));
        if (f < 0.0)
            mCentre = mCentre + mBisector * (-0.1 * f);
    }
    if (!(mArcRadius >= 0.001))
        MakeStraight();
    return 0;
}

void WZCurve::BuildPieces()
{
    const WZVector3 u0 = muvStart, u1 = muvEnd;
    const double tolerance = GetSolverTolerance();
    const WZVector3 origin;
    mEntrySpiral.SetWithAngle(mEntrySpiralLength, mArcRadius, origin, 0.0, std::atan2(u0.y, u0.x), 0.0, -mTurn,
        tolerance);
    mExitSpiral.SetWithAngle(mExitSpiralLength, mArcRadius, origin, 0.0, std::atan2(u1.y, u1.x) + kPi, 0.0, mTurn,
        tolerance);
    mAxisLine[0] = mCentre - mAxis;
    mAxisLine[1] = mCentre + mAxis;
    mArcMiddle = mCentre - mBisector * mArcRadius;
    mArcStart = mEntrySpiralStart;
    if (mEntrySpiralLength > 0.0)
        mEntrySpiral.AddWorldOffsetAt(mEntrySpiralLength, mArcStart);
    mArcEnd = mExitSpiralEnd;
    if (mExitSpiralLength > 0.0)
        mExitSpiral.AddWorldOffsetAt(mExitSpiralLength, mArcEnd);
    const WZVector3 a = Flat(mArcStart - mCentre), b = Flat(mArcEnd - mCentre);
    double arc = mArcRadius * mVertexAngle;
    if (a.LengthSq() >= 1e-32 && b.LengthSq() >= 1e-32) {
        const WZVector3 ua = qvx::curve::Normalise(a), ub = qvx::curve::Normalise(b);
        const double theta = std::acos(std::clamp(WZVector3::Dot(ua, ub), -1.0, 1.0));
        const double turn = WZVector3::Cross(ua, ub).z;
        const bool longWay = mSweep < 0.0 && turn != 0.0 && Sign(turn) == Sign(mTurn);
        arc = (longWay ? 2.0 * kPi - theta : std::fabs(theta)) * mArcRadius;
    }
    mLeadInLength = PlanDistance(mStart, mEntrySpiralStart);
    mLeadOutLength = PlanDistance(mEnd, mExitSpiralEnd);
    mLength = mLeadInLength + mEntrySpiralLength + arc + mExitSpiralLength + mLeadOutLength;
}

const WZVector3& WZCurve::EvaluatePiece(double f, double* curvature, WZVector3* side, WZVector3* direction,
    WZVector3& point) const
{
    double k = 0.0;
    WZVector3 dir, normal;
    if (mStraight || !(mLength > 0.0)) {
        const WZVector3 chord = mEnd - mStart;
        const double length = chord.Length();
        if (length < 1e-8) {
            point = mStart;
            dir = muvStart.Length() < 1e-8 ? WZVector3(1.0, 0.0, 0.0) : muvStart;
        } else {
            point = mStart + chord * f;
            dir = chord * (1.0 / length);
        }
        normal = WZVector3::Cross(dir, kUp);
    } else {
        const double d = f * mLength;
        const double grade = (mEnd.z - mStart.z) / mLength;
        const double entryEnd = mLeadInLength + mEntrySpiralLength;
        const double arcEnd = mLength - mExitSpiralLength - mLeadOutLength;
        // The clothoids' operations are not marked const; evaluating changes nothing in them.
        auto& entry = const_cast<CClothoid&>(mEntrySpiral);
        auto& exit = const_cast<CClothoid&>(mExitSpiral);
        if (d <= mLeadInLength) {
            point = mStart + muvStart * d;
            dir = muvStart * mTurn;
            normal = WZVector3::Cross(muvStart, kUp);
        } else if (d <= entryEnd) {
            const double s = d - mLeadInLength;
            point = mEntrySpiralStart;
            entry.AddWorldOffsetAt(s, point);
            WZVector3 tangent;
            entry.TangentAt(tangent, s);
            tangent = qvx::curve::NormalisePlan(tangent);
            dir = tangent * mTurn;
            k = std::fabs(entry.CurvatureAtFraction(s / mEntrySpiralLength));
            normal = WZVector3::Cross(tangent, kUp);
        } else if (d <= arcEnd) {
            const WZVector3 r0 = mArcStart - mCentre;
            const double angle = std::atan2(r0.y, r0.x) - (d - mEntrySpiralLength - mLeadInLength) * mTurn / mArcRadius;
            point = mCentre + WZVector3(std::cos(angle), std::sin(angle), 0.0) * mArcRadius;
            k = 1.0 / mArcRadius;
            dir = WZVector3(std::sin(angle), -std::cos(angle), 0.0);
            normal = WZVector3(std::cos(angle), std::sin(angle), 0.0);
        } else if (d > mLength - mLeadOutLength) {
            point = mEnd - muvEnd * (mLength - d);
            dir = muvEnd * mTurn;
            normal = WZVector3::Cross(muvEnd, kUp);
        } else {
            const double s = mLength - mLeadOutLength - d;
            point = mExitSpiralEnd;
            exit.AddWorldOffsetAt(s, point);
            WZVector3 tangent;
            exit.TangentAt(tangent, s);
            tangent = qvx::curve::NormalisePlan(tangent);
            dir = tangent * -mTurn;
            k = std::fabs(exit.CurvatureAtFraction(s / mExitSpiralLength));
            normal = WZVector3::Cross(tangent, kUp);
        }
        point.z = mStart.z + d * grade + mCentre.z;
    }
    if (curvature != nullptr)
        *curvature = k;
    if (direction != nullptr)
        *direction = dir;
    if (side != nullptr)
        *side = normal;
    return point;
}

const WZVector3& WZCurve::Evaluate(double f, double* curvature, WZVector3* side, WZVector3* direction,
    WZVector3& point) const
{
    if (mPartner == nullptr)
        return EvaluatePiece(f, curvature, side, direction, point);
    const double total = mLength + mPartner->mLength;
    const double c = f * total;
    if (c > mLength && mPartner->mLength > 0.0)
        return mPartner->EvaluatePiece((c - mLength) / mPartner->mLength, curvature, side, direction, point);
    return EvaluatePiece(mLength > 0.0 ? c / mLength : 0.0, curvature, side, direction, point);
}

int WZCurve::SplitIntoReverse()
{
    DeletePartner();
    const WZVector3 c = qvx::curve::NormalisePlan(mEnd - mStart);
    if (!(WZVector3::Dot(c, muvStart) >= 0.1 || mEditState != 0 || mEditEnd == 0))
        return 0;
    const WZVector3 m = Flat(qvx::curve::MidPoint(mStart, mEnd));
    const WZVector3 toMiddle = qvx::curve::NormalisePlan(m - mStart);
    const WZVector3 fromEnd = qvx::curve::NormalisePlan(m - mEnd);
    if (!(WZVector3::Dot(toMiddle, muvStart) >= 0.0 && WZVector3::Dot(fromEnd, muvEnd) < 0.0))
        return 0;
    const WZVector3 a = mStart + muvStart * PlanDistance(m, mStart);
    const WZVector3 b = mEnd - muvEnd * PlanDistance(m, mEnd);
    const WZVector3 middle = qvx::curve::Normalise(b - a);
    auto* partner = new (std::nothrow) WZCurve(*this);
    if (partner == nullptr)
        return 0;
    partner->CopyAttributes(this);
    mPartner = partner;
    partner->DefineWithOwner(this, m, mEnd, middle, muvEnd, mFixedRadiusOn ? mFixedRadius : 0.0);
    mEnd = m;
    muvEnd = middle;
    Solve(false);
    partner->Solve(true);
    const double l1 = mLength, l2 = partner->mLength;
    const double joint = l1 + l2 > 0.0 ? mStart.z + (partner->mEnd.z - mStart.z) * l1 / (l1 + l2) : mStart.z;
    mEnd.z = joint;
    partner->mStart.z = joint;
    return 1;
}
