/*
 * Fits a smooth curve through a row of nodes and then measures, searches and samples it. Init
 * comes first, then AddNode for the nodes, then Fit, FitBisector or Refit, which set the node
 * tangents; Evaluate blends two neighbouring nodes, and the measuring methods walk the curve
 * through it. Positions are fractions of the summed chord lengths, not of the curve's own length.
 * CurveStepLimits turns curvature into step sizes, and Sample relies on curvatures that Analyse
 * left in the nodes.
 */
#include "foundation/SplinePath.h"

#include "foundation/ErrorCodes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace {

constexpr double kGolden = 0.618033988749895;
constexpr double kTinyDirSq = 1e-32;
constexpr double kAbsentSq = 1e-11;

std::atomic<double> gSearchPrecision{1e-10};

WZVector3 Unit(const WZVector3& v)
{
    WZVector3 u = v;
    return u.Normalize();
}

// Computes |d x d2| / |d|^3, signed by the plan view: a turn from x towards y is positive, so d =
// (1, 0) with d2 = (0, 1) gives +1. The sign stays a plan one even for spatial curvature; without
// spatial, z is dropped before the lengths are taken.
void Curvature(const WZVector3& d, const WZVector3& d2, bool spatial, double* curvature)
{
    if (!curvature)
        return;
    if (d2.LengthSq() < qvx::kCoincideSq) {
        *curvature = 0.0;
        return;
    }
    WZVector3 a = d, b = d2;
    if (!spatial) {
        a.z = 0.0;
        b.z = 0.0;
    }
    const double len = a.Length();
    const double cube = len * len * len;
    if (cube <= 1e-19) {
        *curvature = 0.0;
        return;
    }
    const double sign = (d.y * d2.x - d.x * d2.y < 0.0) ? 1.0 : -1.0;
    *curvature = sign * WZVector3::Cross(a, b).Length() / cube;
}

void TangentOut(const WZVector3& d, WZVector3* tangent)
{
    if (!tangent)
        return;
    const double len = d.Length();
    *tangent = len < 1e-16 ? d : d * (1.0 / len);
}

}  // namespace

void SetCurveSearchPrecision(double precision) { gSearchPrecision.store(precision); }
double GetCurveSearchPrecision() { return gSearchPrecision.load(); }

TridiagonalSystem::TridiagonalSystem(int size)
    : n(size), sub(size), diag(size), super(size), rhs(size), scratch(size), solution(size)
{
}

// Eliminates downwards, keeping the changed upper diagonal in scratch, then substitutes back. With
// diagonal 2, 2, off-diagonals 1 and right sides 3, 3 the first pass gives 1.5 and 1, and the
// second turns 1.5 into 1.5 - 0.5 * 1 = 1. A zero pivot yields zero for its row.
void TridiagonalSystem::Solve()
{
    if (n <= 0)
        return;
    double beta = diag[0];
    solution[0] = beta != 0.0 ? rhs[0] / beta : 0.0;
    for (int i = 1; i < n; ++i) {
        scratch[i] = beta != 0.0 ? super[i - 1] / beta : 0.0;
        beta = diag[i] - sub[i] * scratch[i];
        solution[i] = beta != 0.0 ? (rhs[i] - sub[i] * solution[i - 1]) / beta : 0.0;
    }
    for (int i = n - 2; i >= 0; --i)
        solution[i] -= scratch[i + 1] * solution[i + 1];
}

// The steps are fractions of the path. For length 10 and 25 samples e is 31.4, which gives a
// largest step of about 0.032 and a smallest of 0.0001.
CurveStepLimits::CurveStepLimits(double length, double samples)
{
    const double e = qvx::kPi * std::max(length, 1e-8);
    curvatureConstant = 0.5 / (samples * e);
    smallest = std::max(1e-6 * std::sqrt(e), 0.0001);
    largest = std::max(1.0 / std::max(e, 4.0), smallest);
    step = largest;
}

double CurveStepLimits::Step(double curvature) const
{
    const double k = std::fabs(curvature);
    if (!(k >= 0.1))  // also a curvature that is not a number
        return std::min(largest, 0.05);
    // The step falls with the square root of the curvature: for length 10 and 25 samples,
    // curvature 1 gives about 0.025 and curvature 4 half of that.
    return std::clamp(std::sqrt(curvatureConstant / k), smallest, largest);
}

double CurveStepLimits::Next(double curvature)
{
    step = Step(curvature);
    // The position first stops exactly on end; the call after that goes beyond it, by which a loop
    // can tell that it is done.
    if (position >= end)
        position = end + step;
    else
        position = std::min(position + step, end);
    return position;
}

// Quintic Hermite blend: point, first and second derivative match P0, V0, A0 at t = 0 and P1, V1,
// A1 at t = 1. The derivatives are per unit of t, so velocities must already be scaled by the
// segment length, as Evaluate does.
void WZQuinticBlend(double t, const WZVector3& P0, const WZVector3& V0, const WZVector3& A0, const WZVector3& A1,
                    const WZVector3& V1, const WZVector3& P1, bool spatialCurvature, double* curvature,
                    WZVector3* tangent, WZVector3* third, WZVector3& point)
{
    const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
    const double h0 = 1 - 10 * t3 + 15 * t4 - 6 * t5;
    const double h1 = t - 6 * t3 + 8 * t4 - 3 * t5;
    const double h2 = (t2 - 3 * t3 + 3 * t4 - t5) / 2;
    const double h3 = (t3 - 2 * t4 + t5) / 2;
    const double h4 = -4 * t3 + 7 * t4 - 3 * t5;
    const double h5 = 10 * t3 - 15 * t4 + 6 * t5;
    point = P0 * h0 + V0 * h1 + A0 * h2 + A1 * h3 + V1 * h4 + P1 * h5;
    if (!curvature && !tangent && !third)
        return;
    const WZVector3 d = P0 * (-30 * t2 + 60 * t3 - 30 * t4) + V0 * (1 - 18 * t2 + 32 * t3 - 15 * t4) +
                        A0 * ((2 * t - 9 * t2 + 12 * t3 - 5 * t4) / 2) + A1 * ((3 * t2 - 8 * t3 + 5 * t4) / 2) +
                        V1 * (-12 * t2 + 28 * t3 - 15 * t4) + P1 * (30 * t2 - 60 * t3 + 30 * t4);
    const WZVector3 d2 = P0 * (-60 * t + 180 * t2 - 120 * t3) + V0 * (-36 * t + 96 * t2 - 60 * t3) +
                         A0 * ((2 - 18 * t + 36 * t2 - 20 * t3) / 2) + A1 * ((6 * t - 24 * t2 + 20 * t3) / 2) +
                         V1 * (-24 * t + 84 * t2 - 60 * t3) + P1 * (60 * t - 180 * t2 + 120 * t3);
    TangentOut(d, tangent);
    // Here third receives a cross product with UpVector, not normalised, whereas WZCubicBlend
    // stores the second derivative in it; callers must know which blend is in use.
    if (third)
        *third = WZVector3::Cross(d, UpVector);
    Curvature(d, d2, spatialCurvature, curvature);
}

void WZCubicBlend(double t, const WZVector3& P0, const WZVector3& V0, const WZVector3& V1, const WZVector3& P1,
                  double* curvature, WZVector3* tangent, WZVector3* third, WZVector3& point)
{
    const double t2 = t * t, t3 = t2 * t;
    point = P0 * (2 * t3 - 3 * t2 + 1) + V0 * (t3 - 2 * t2 + t) + V1 * (t3 - t2) + P1 * (3 * t2 - 2 * t3);
    if (!curvature && !tangent && !third)
        return;
    const WZVector3 d = P0 * (6 * t2 - 6 * t) + V0 * (3 * t2 - 4 * t + 1) + V1 * (3 * t2 - 2 * t) + P1 * (6 * t - 6 * t2);
    const WZVector3 d2 = P0 * (12 * t - 6) + V0 * (6 * t - 4) + V1 * (6 * t - 2) + P1 * (6 - 12 * t);
    TangentOut(d, tangent);
    if (third)
        *third = d2;
    // Plan curvature without a sign, unlike the quintic blend, so the sign changes that Analyse
    // counts do not arise on cubic segments.
    if (curvature) {
        const double plan = std::sqrt(d.x * d.x + d.y * d.y);
        const double cube = plan * plan * plan;
        *curvature = cube <= 1e-19 ? 0.0 : std::fabs(d.x * d2.y - d.y * d2.x) / cube;
    }
}

int SplinePath::Init(int capacity, bool quintic)
{
    mQuintic = quintic;
    mBusy = false;
    mStartSecond = {};
    mEndSecond = {};
    mCount = 0;
    mChordTotal = 0.0;
    mFittedTotal = 0.0;
    mSpatialLength = 0.0;
    mPlanLength = 0.0;
    capacity = std::max(capacity, 0);
    // With an unchanged capacity the arrays are kept: old nodes are hidden by the zero count, but
    // tangents from SetGivenNodeTangent stay in force.
    if (capacity == mCapacity)
        return 0;
    try {
        mNodes.assign(static_cast<std::size_t>(capacity), SplineNode{});
        mGivenTangents.assign(static_cast<std::size_t>(capacity), WZVector3{});
        mBefore.assign(static_cast<std::size_t>(capacity), 0.0);
        mCapacity = capacity;
    } catch (const std::bad_alloc&) {
        mNodes.clear();
        mGivenTangents.clear();
        mBefore.clear();
        mCapacity = 0;
        return qvx::kErrNoMemory;
    }
    return 0;
}

// Checked against the capacity and not the count, so tangents may be set before their nodes. Fit
// reads them for inner nodes; the ends use mGivenStart and mGivenEnd.
void SplinePath::SetGivenNodeTangent(int i, const WZVector3& t)
{
    if (i >= 0 && i < mCapacity)
        mGivenTangents[static_cast<std::size_t>(i)] = t;
}

void SplinePath::AddNode(const WZVector3& p)
{
    if (mCount >= mCapacity)
        return;
    SplineNode node;
    node.position = p;
    if (mCount > 0) {
        SplineNode& prev = mNodes[static_cast<std::size_t>(mCount - 1)];
        // A repeated point is moved by 0.00001 so that its segment keeps a length; a zero chord
        // would have no direction for the tangent fit.
        if (WZVector3::Coincide(p, prev.position)) {
            WZVector3 dir(1, 0, 0);
            if (mCount > 1)
                WZVector3::UnitDirection(prev.position, mNodes[static_cast<std::size_t>(mCount - 2)].position, dir);
            node.position = prev.position + dir * 0.00001;
        }
        // The length belongs to the node that starts the segment, while mBefore holds the chord
        // sum up to a node: nodes at 0, 3 and 7 on a line give lengths 3 and 4, and mBefore 0, 3,
        // 7.
        prev.segmentLength = WZVector3::Distance(node.position, prev.position);
        mChordTotal += prev.segmentLength;
        mBefore[static_cast<std::size_t>(mCount)] = mBefore[static_cast<std::size_t>(mCount - 1)] + prev.segmentLength;
    } else {
        mBefore[0] = 0.0;
    }
    mNodes[static_cast<std::size_t>(mCount++)] = node;
}

WZVector3 SplinePath::UnitChord(int i) const
{
    if (i < 0 || i >= mCount - 1)
        return {};
    return Unit(mNodes[static_cast<std::size_t>(i + 1)].position - mNodes[static_cast<std::size_t>(i)].position);
}

void SplinePath::StartTangentEstimate(WZVector3& out) const
{
    if (mCount < 2) {
        out = {1, 0, 0};
        return;
    }
    const WZVector3 e = UnitChord(0);
    if (mCount == 2) {
        out = e;
        return;
    }
    WZVector3 tn = mNodes[1].tangent;
    const double planSq = tn.PlanLengthSq();
    // Scaled by its plan length, so a sloping tangent keeps its gradient; a vertical one has no
    // plan length and gives way to the chord.
    tn = planSq <= kTinyDirSq ? e : tn * (1.0 / std::sqrt(planSq));
    out = Unit(tn - e * (2.0 * WZVector3::Dot(e, tn)) - e);
}

void SplinePath::EndTangentEstimate(WZVector3& out) const
{
    if (mCount < 2) {
        out = {1, 0, 0};
        return;
    }
    const WZVector3 e = UnitChord(mCount - 2);
    if (mCount == 2) {
        out = e;
        return;
    }
    WZVector3 tn = mNodes[static_cast<std::size_t>(mCount - 2)].tangent;
    const double planSq = tn.PlanLengthSq();
    tn = planSq <= kTinyDirSq ? e : tn * (1.0 / std::sqrt(planSq));
    out = Unit(tn - e * (2.0 * WZVector3::Dot(e, tn)) - e);
}

void SplinePath::EstimateEnds()
{
    SplineNode& first = mNodes[0];
    SplineNode& last = mNodes[static_cast<std::size_t>(mCount - 1)];
    if (!mGivenStart.IsZero())
        first.tangent = mGivenStart;
    else
        StartTangentEstimate(first.tangent);
    if (!mGivenEnd.IsZero())
        last.tangent = mGivenEnd;
    else
        EndTangentEstimate(last.tangent);
}

// Turns the two end directions into tangent lengths. D is the cosine of the angle between them
// when both are unit vectors, and it picks one of three formulas: for nearly opposite directions,
// for a milder bend past a right angle, and for the rest.
void SplinePath::SolveMagnitudesTwo()
{
    SplineNode& n0 = mNodes[0];
    SplineNode& n1 = mNodes[1];
    const WZVector3 T0 = n0.tangent, T1 = n1.tangent;
    const WZVector3 u0 = UnitChord(0);
    const WZVector3 u = mOptimise ? u0 * (1.0 + kGolden * mTension) : u0;
    const double D = WZVector3::Dot(T0, T1);
    const double t0u = WZVector3::Dot(T0, u), t1u = WZVector3::Dot(T1, u);
    double b = 0.0, a = 0.0;
    if (D < -0.5) {
        const double F = std::fabs(1.0 - D * D);
        if (F < 0.00001) {
            b = a = std::max(qvx::kPi * mTension, 1.0);
        } else {
            const double t0u0 = WZVector3::Dot(T0, u0), t1u0 = WZVector3::Dot(T1, u0);
            // Scales the pair so that with an unstretched chord b + a = pi, shared in proportion
            // to the two numerators; a symmetric bend gets pi/2 each.
            const double c = 2.0 / (std::fabs(2 * (t1u0 - D * t0u0) / F) + std::fabs(2 * (t0u0 - D * t1u0) / F));
            b = std::fabs((t0u - D * t1u) * qvx::kPi / F) * c;
            a = std::fabs((t1u - D * t0u) * qvx::kPi / F) * c;
        }
    } else if (D < 0.0) {
        const double F = 4.0 - D * D;
        if (F < 0.00001) {
            b = a = qvx::kPi;
        } else {
            const double w = -D;
            // Blends towards pi as the directions oppose each other. At D = 0 it would give 1.5 *
            // |t0u|, the same size as the formula of the last case.
            b = std::fabs(6 * t0u / 4) * (1 - w) + qvx::kPi * w;
            a = std::fabs(6 * t1u / 4) * (1 - w) + qvx::kPi * w;
        }
    } else {
        const double F = 4.0 - D * D;
        if (F < 0.00001) {
            b = a = qvx::kPi;
        } else {
            // On a straight segment with an unstretched chord D = 1 and F = 3, and both lengths
            // come out as 3 * (2 - 1) / 3 = 1.
            b = 3 * (2 * t0u - D * t1u) / F;
            a = 3 * (2 * t1u - D * t0u) / F;
            auto fix = [&](double v, double xu) {
                // Below D = 0.95 a negative length is mirrored, since it would reverse the
                // tangent; what is still too small is replaced by a blend that tends to 2 pi for
                // equal directions.
                if (v < 0.00001 && D < 0.95)
                    v = -v;
                if (v < 0.00001)
                    v = std::fabs(6 * xu / F) * (1 - D) + 2 * qvx::kPi * D;
                return v;
            };
            b = fix(b, t0u);
            a = fix(a, t1u);
        }
    }
    n0.tangent *= b;
    n1.tangent *= a;
}

// Solves one linear system for the tangent lengths, since each depends on those of its neighbours.
// On a straight row of unit tangents with unstretched chords an inner row reads 1 + 4 + 1 = 3 * 2
// and an end row 2 + 1 = 3 * 1, so the factors are 1.
void SplinePath::SolveMagnitudesMany()
{
    const int n = mCount;
    TridiagonalSystem sys(n);
    std::vector<WZVector3> chords(static_cast<std::size_t>(n - 1));
    for (int i = 0; i < n - 1; ++i) {
        WZVector3 c = UnitChord(i);
        if (mOptimise) {
            const double len = mNodes[static_cast<std::size_t>(i)].segmentLength;
            // The first factor favours long segments: one that makes up half of the total gets 1 +
            // 0.5 / pi, about 1.16.
            c *= (1.0 + len / (qvx::kPi * std::max(mFittedTotal, 1e-300))) * (1.0 + kGolden * mTension);
        }
        chords[static_cast<std::size_t>(i)] = c;
    }
    for (int i = 0; i < n; ++i) {
        const WZVector3& Ti = mNodes[static_cast<std::size_t>(i)].tangent;
        const WZVector3 cPrev = i > 0 ? chords[static_cast<std::size_t>(i - 1)] : WZVector3{};
        const WZVector3 cNext = i < n - 1 ? chords[static_cast<std::size_t>(i)] : WZVector3{};
        const double w = (i == 0 || i == n - 1) ? 2.0 : 4.0;
        sys.sub[static_cast<std::size_t>(i)] = i > 0 ? WZVector3::Dot(mNodes[static_cast<std::size_t>(i - 1)].tangent, Ti) : 0.0;
        sys.diag[static_cast<std::size_t>(i)] = w * Ti.LengthSq();
        sys.super[static_cast<std::size_t>(i)] = i < n - 1 ? WZVector3::Dot(Ti, mNodes[static_cast<std::size_t>(i + 1)].tangent) : 0.0;
        sys.rhs[static_cast<std::size_t>(i)] = 3.0 * WZVector3::Dot(Ti, cPrev + cNext);
    }
    sys.Solve();
    for (int i = 0; i < n; ++i) {
        // A given tangent keeps its own length; the others take their factor, whose sign may also
        // turn them round.
        const WZVector3& given = i == 0 ? mGivenStart : (i == n - 1 ? mGivenEnd : mGivenTangents[static_cast<std::size_t>(i)]);
        if (given.LengthSq() < kAbsentSq)
            mNodes[static_cast<std::size_t>(i)].tangent *= sys.solution[static_cast<std::size_t>(i)];
    }
    if (mFitMethod == 3) {
        if (!mGivenStart.IsZero())
            mNodes[0].tangent = mGivenStart;
        if (!mGivenEnd.IsZero())
            mNodes[static_cast<std::size_t>(n - 1)].tangent = mGivenEnd;
    }
}

bool SplinePath::StartFit()
{
    if (mCount == 0)
        return false;
    mFittedTotal = 0.0;
    for (int i = 0; i < mCount - 1; ++i)
        mFittedTotal += mNodes[static_cast<std::size_t>(i)].segmentLength;
    if (mCount == 1) {
        mNodes[0].tangent = {1, 0, 0};
        return false;
    }
    return true;
}

// Sets directions first, then lengths, then measures. Refit passes false for analyse, which stops
// SolveTension, working through Refit, from starting itself again.
int SplinePath::Fit(bool analyse)
{
    if (!StartFit())
        return 0;
    EstimateEnds();
    for (int i = 1; i < mCount - 1; ++i) {
        SplineNode& node = mNodes[static_cast<std::size_t>(i)];
        const WZVector3& given = mGivenTangents[static_cast<std::size_t>(i)];
        if (!given.IsZero()) {
            node.tangent = given;
            continue;
        }
        const WZVector3& prev = mNodes[static_cast<std::size_t>(i - 1)].position;
        const WZVector3& next = mNodes[static_cast<std::size_t>(i + 1)].position;
        if (mCentral) {
            node.tangent = Unit((next - prev) * 0.5);
            continue;
        }
        // The difference of the two unit directions halves the corner: from (0,0) through (1,0) to
        // (1,1) it is (0,1) - (-1,0) = (1,1), a 45 degree tangent. It vanishes when the path
        // doubles back on itself, and then the line between the neighbours serves.
        const WZVector3 bis = Unit(next - node.position) - Unit(prev - node.position);
        if (bis.LengthSq() > kTinyDirSq)
            node.tangent = Unit(bis);
        else if ((next - prev).LengthSq() > kTinyDirSq)
            node.tangent = Unit(next - prev);
    }
    // Runs after the loop because the end estimates read the inner tangents beside them.
    EstimateEnds();
    if (!mQuintic || mOptimise) {
        if (mCount == 2)
            SolveMagnitudesTwo();
        else
            SolveMagnitudesMany();
    }
    ComputeLength(&mPlanLength);
    if (!analyse)
        return 0;
    if (mSolveTension && mOptimise) {
        // Radius limits become curvature limits; an unset radius counts as curvature 1. No Analyse
        // follows, because Refit has already run it.
        const double a = mRadiusLimit[0] > 0.0 ? 1.0 / mRadiusLimit[0] : 1.0;
        const double b = mRadiusLimit[1] > 0.0 ? 1.0 / mRadiusLimit[1] : 1.0;
        mTension = SolveTension(a, b);
        return 0;
    }
    return Analyse();
}

int SplinePath::FitBisector()
{
    if (!StartFit())
        return 0;
    for (int i = 1; i < mCount - 1; ++i) {
        SplineNode& node = mNodes[static_cast<std::size_t>(i)];
        node.tangent = Unit(Unit(mNodes[static_cast<std::size_t>(i + 1)].position - node.position) -
                            Unit(mNodes[static_cast<std::size_t>(i - 1)].position - node.position));
    }
    const WZVector3 first = UnitChord(0), last = UnitChord(mCount - 2);
    mNodes[0].tangent = first;
    mNodes[static_cast<std::size_t>(mCount - 1)].tangent = last;
    // On a closed path both ends take the mean direction of the first and last chord, so the curve
    // passes the joint without a corner.
    if (mClosed && !first.IsZero() && !last.IsZero()) {
        const WZVector3 shared = Unit(first + last);
        mNodes[0].tangent = shared;
        mNodes[static_cast<std::size_t>(mCount - 1)].tangent = shared;
    }
    // Allows one more change of curvature sign per segment than mode 0, and stays in force for
    // later Analyse calls.
    mAnalysisMode = 2;
    ComputeLength(&mPlanLength);
    return Analyse();
}

// Each chord is weighted by the length of the other segment, so the shorter one counts more:
// lengths 1 and 3 give weights 3/4 and 1/4. The mean is not normalised, so it is shorter than 1 at
// a corner.
void SplinePath::SetWeightedTangents()
{
    if (mCount < 2)
        return;
    auto weighted = [&](int prevSeg, int nextSeg) {
        const double lp = mNodes[static_cast<std::size_t>(prevSeg)].segmentLength;
        const double ln = mNodes[static_cast<std::size_t>(nextSeg)].segmentLength;
        const double sum = lp + ln;
        return sum > 0.0 ? (UnitChord(prevSeg) * ln + UnitChord(nextSeg) * lp) * (1.0 / sum) : UnitChord(nextSeg);
    };
    for (int i = 1; i < mCount - 1; ++i)
        mNodes[static_cast<std::size_t>(i)].tangent = weighted(i - 1, i);
    if (mClosed && mCount > 2) {
        const WZVector3 shared = weighted(mCount - 2, 0);
        mNodes[0].tangent = shared;
        mNodes[static_cast<std::size_t>(mCount - 1)].tangent = shared;
    } else {
        mNodes[0].tangent = UnitChord(0);
        mNodes[static_cast<std::size_t>(mCount - 1)].tangent = UnitChord(mCount - 2);
    }
}

int SplinePath::SegmentAt(double b) const
{
    // First segment whose range reaches b; the last one takes anything beyond.
    const auto begin = mBefore.begin() + 1;
    const auto end = mBefore.begin() + mCount;
    // A value exactly on a node belongs to the segment that ends there: with mBefore 0, 3, 7, b =
    // 3 gives segment 0, 3.5 gives 1, and 8 finds the end and is pulled back to 1.
    const auto it = std::lower_bound(begin, end, b);
    const int i = static_cast<int>(it - begin);
    return std::min(i, mCount - 2);
}

int SplinePath::Evaluate(double u, double* curvature, WZVector3* tangent, WZVector3* third, WZVector3& point) const
{
    if (mCount < 2) {
        // The optional outputs stay untouched here, so callers give them a value beforehand.
        point = mCount == 1 ? mNodes[0].position : WZVector3{};
        return 0;
    }
    const double b = u * mChordTotal;
    const int i = SegmentAt(b);
    const SplineNode& n0 = mNodes[static_cast<std::size_t>(i)];
    const SplineNode& n1 = mNodes[static_cast<std::size_t>(i + 1)];
    const double L = n0.segmentLength;
    const double t = L > 0.0 ? (b - mBefore[static_cast<std::size_t>(i)]) / L : 0.0;
    // Node tangents are per unit of chord; times L they become derivatives over t, which runs from
    // 0 to 1 in the segment.
    const WZVector3 V0 = n0.tangent * L, V1 = n1.tangent * L;
    // mBusy selects spatial curvature, so quintic curvature is spatial while Analyse runs and plan
    // otherwise.
    if (mQuintic)
        WZQuinticBlend(t, n0.position, V0, mStartSecond, mEndSecond, V1, n1.position, mBusy, curvature, tangent, third,
                       point);
    else
        WZCubicBlend(t, n0.position, V0, V1, n1.position, curvature, tangent, third, point);
    return i;
}

double SplinePath::NextStep(double curvature, const CurveStepLimits& limits) const
{
    return limits.Step(curvature);
}

// Adds up straight pieces whose spacing follows the curvature at the point before, so the sum
// approaches the true length from below.
double SplinePath::ComputeLength(double* planLength)
{
    const CurveStepLimits limits(mFittedTotal, 25);
    double spatial = 0.0, plan = 0.0, kappa = 0.0;
    WZVector3 prev;
    Evaluate(0.0, &kappa, nullptr, nullptr, prev);
    double u = 0.0;
    while (u < 1.0 && mCount >= 2) {
        u = std::min(u + NextStep(kappa, limits), 1.0);
        WZVector3 p;
        Evaluate(u, &kappa, nullptr, nullptr, p);
        spatial += WZVector3::Distance(p, prev);
        plan += std::sqrt(WZVector3::PlanDistanceSq(p, prev));
        prev = p;
    }
    mSpatialLength = spatial;
    mPlanLength = plan;
    if (planLength)
        *planLength = plan;
    return spatial;
}

double SplinePath::NearestFraction(const WZVector3& q, bool spatial) const
{
    const double eps = gSearchPrecision.load();
    if (eps >= 0.01)
        return 0.0;
    auto distance = [&](double u) {
        WZVector3 p;
        Evaluate(u, nullptr, nullptr, nullptr, p);
        return spatial ? WZVector3::DistanceSq(p, q) : WZVector3::PlanDistanceSq(p, q);
    };
    double lo = 0.0, hi = 1.0, h = 0.01, best = 0.0;
    // The first pass tries 101 points; later ones look around the best point at half the step.
    // With precision 1e-10 that takes 27 passes. The first pass decides which of several near
    // stretches is refined.
    while (true) {
        double bestD = 999999999.9;
        for (double u = lo; u < hi - h / 2; u += h) {
            const double d = distance(u);
            if (d < bestD) {
                bestD = d;
                best = u;
            }
        }
        const double dEnd = distance(hi);
        if (dEnd < bestD) {
            bestD = dEnd;
            best = hi;
        }
        // No point came within a squared distance of 999999999, about 31,600 units, or the
        // distances were NaN.
        if (bestD > 999999999.0)
            return 0.0;
        lo = std::max(best - h / 2, 0.0);
        hi = std::min(best + h / 2, 1.0);
        h /= 2;
        if (h <= eps)
            break;
    }
    return std::clamp(best, 0.0, 1.0);
}

double SplinePath::NearestFraction2D(const WZVector3& q) const { return NearestFraction(q, false); }
double SplinePath::NearestFraction3D(const WZVector3& q) const { return NearestFraction(q, true); }

void SplinePath::NearestPoint2D(const WZVector3& q, WZVector3& out, double* fraction) const
{
    const double u = NearestFraction2D(q);
    Evaluate(u, nullptr, nullptr, nullptr, out);
    if (fraction)
        *fraction = u;
}

// Walks the segments to record the largest curvature of each and to find loops: too many changes
// of curvature sign, or a total turn beyond half a circle. mBusy must be cleared at the end, since
// Evaluate takes it as the switch to spatial curvature.
int SplinePath::Analyse()
{
    mBusy = true;
    mLargestCurvature = 0.0;
    mLargestLoopExtent = 0.0;
    const CurveStepLimits limits(mFittedTotal, 25);
    const int segments = mCount - 1;
    for (int i = 0; i < segments && mChordTotal > 0.0; ++i) {
        SplineNode& node = mNodes[static_cast<std::size_t>(i)];
        const bool endSeg = i == 0 || i == segments - 1;
        int allowed = 1;
        if (mAnalysisMode == 0)
            allowed = endSeg ? 0 : 1;
        else if (mAnalysisMode == 2)
            allowed = endSeg ? 1 : 2;
        const double u0 = mBefore[static_cast<std::size_t>(i)] / mChordTotal;
        const double u1 = mBefore[static_cast<std::size_t>(i + 1)] / mChordTotal;
        node.loopExtent = 0.0;
        node.largestCurvature = 0.0;
        double kappa = 0.0, turn = 0.0;
        int signChanges = 0, lastSign = 0;
        bool loop = false;
        WZVector3 prevPoint, prevDir;
        bool haveDir = false;
        Evaluate(u0, &kappa, nullptr, nullptr, prevPoint);
        double u = u0;
        while (true) {
            node.largestCurvature = std::max(node.largestCurvature, std::fabs(kappa));
            const int sign = kappa > 0.0 ? 1 : (kappa < 0.0 ? -1 : 0);
            if (sign != 0) {
                if (lastSign != 0 && sign != lastSign)
                    ++signChanges;
                lastSign = sign;
            }
            if (!(u < u1))
                break;
            u = std::min(u + NextStep(kappa, limits), u1);
            WZVector3 p;
            if (Evaluate(u, &kappa, nullptr, nullptr, p) != i && u < u1)
                break;
            const WZVector3 step = p - prevPoint;
            if (!loop && step.LengthSq() > 0.0) {
                const WZVector3 dir = Unit(step);
                if (haveDir)
                    turn += std::acos(std::clamp(WZVector3::Dot(dir, prevDir), -1.0, 1.0));
                prevDir = dir;
                haveDir = true;
                if (signChanges > allowed || turn > qvx::kPi) {
                    loop = true;
                    // The extent runs from the segment's first node to the point where the loop
                    // was noticed; afterwards the walk goes on for the curvature alone.
                    node.loopExtent = WZVector3::Distance(p, node.position);
                    mLargestLoopExtent = std::max(mLargestLoopExtent, node.loopExtent);
                }
            }
            prevPoint = p;
        }
        mLargestCurvature = std::max(mLargestCurvature, node.largestCurvature);
    }
    mBusy = false;
    return 0;
}

void SplinePath::Refit()
{
    if (mFitMethod >= 2) {
        Fit(false);
    } else {
        FitBisector();
        if (mFitMethod == 1) {
            for (int pass = 0; pass < 3; ++pass)
                SetWeightedTangents();
        }
    }
    // Needed on either route: Fit(false) leaves the measuring out, and SetWeightedTangents changes
    // the tangents after FitBisector has measured them.
    Analyse();
}

// Searches for the tension at which the largest curvature meets a limit. The aim is b if the curve
// at tension 0 already keeps it, otherwise a; if the curve exceeds that too, the aim is relaxed by
// a third: K = 0.5 with a = 0.2 and b = 0.1 aims at 0.267.
double SplinePath::SolveTension(double a, double b)
{
    mTension = 0.0;
    Refit();
    double K = mLargestCurvature;
    double target = b >= K ? b : a;
    if (K > target)
        target = target / 0.75;
    double step = 1.0;
    for (int pass = 0; pass < 100; ++pass) {
        if (pass > 0 && (std::fabs(target - K) <= 0.0001 || std::fabs(step) <= 1e-8))
            break;
        mTension = std::clamp(mTension, 0.0, 1.0);
        Refit();
        K = mLargestCurvature;
        // A tenth of the error, but at most half of the way to 0 or 1, which keeps the tension in
        // range: from tension 0 with target 0.5 and K = 0.2 the step is 0.03.
        step = 0.1 * (target - K);
        if (step > 0.0)
            step = std::min(step, (1.0 - mTension) / 2);
        else
            step = std::max(step, -mTension / 2);
        mTension += step;
    }
    return mTension;
}

void SplinePath::Sample()
{
    mSampleFractions.clear();
    mSampleValues.clear();
    mSampleFlags.clear();
    if (mCount < 2 || mChordTotal <= 0.0)
        return;
    // Up to seven samples per segment, more where the curvature is high; node samples flagged.
    for (int i = 0; i < mCount - 1; ++i) {
        const double u0 = mBefore[static_cast<std::size_t>(i)] / mChordTotal;
        const double u1 = mBefore[static_cast<std::size_t>(i + 1)] / mChordTotal;
        const double k = mNodes[static_cast<std::size_t>(i)].largestCurvature * mNodes[static_cast<std::size_t>(i)].segmentLength;
        // A damaged node's curvature may be NaN or huge: it is bounded before it becomes a count.
        const double extra = std::isfinite(k) ? std::clamp(k * 2.0, 0.0, 5.0) : 0.0;
        // Curvature times length grows with the angle turned: k = 1.2 gives extra 2.4 and four
        // samples. largestCurvature comes from Analyse, which must have run on this fit.
        const int n = 2 + static_cast<int>(extra);
        for (int j = 0; j < n; ++j) {
            const double u = u0 + (u1 - u0) * j / n;
            double kappa = 0.0;
            WZVector3 p;
            Evaluate(u, &kappa, nullptr, nullptr, p);
            mSampleFractions.push_back(u);
            mSampleValues.push_back(kappa);
            mSampleFlags.push_back(j == 0 ? 1 : 0);
        }
    }
    mSampleFractions.push_back(1.0);
    mSampleValues.push_back(0.0);
    mSampleFlags.push_back(1);
    // Drop unflagged samples where the direction hardly changes.
    std::vector<double> fr, va;
    std::vector<std::uint8_t> fl;
    for (std::size_t j = 0; j < mSampleFractions.size(); ++j) {
        if (!mSampleFlags[j] && j > 0 && j + 1 < mSampleFractions.size()) {
            WZVector3 a, b, c;
            // Measured from the last kept sample, so a slow bend can add up instead of vanishing
            // piece by piece. fr is not empty here because the first sample is flagged and kept.
            Evaluate(fr.back(), nullptr, nullptr, nullptr, a);
            Evaluate(mSampleFractions[j], nullptr, nullptr, nullptr, b);
            Evaluate(mSampleFractions[j + 1], nullptr, nullptr, nullptr, c);
            // A cosine of 0.999999 is an angle of about 0.0014 radians, or 0.08 degrees.
            if (WZVector3::Dot(Unit(b - a), Unit(c - b)) > 0.999999)
                continue;
        }
        fr.push_back(mSampleFractions[j]);
        va.push_back(mSampleValues[j]);
        fl.push_back(mSampleFlags[j]);
    }
    mSampleFractions.swap(fr);
    mSampleValues.swap(va);
    mSampleFlags.swap(fl);
}
