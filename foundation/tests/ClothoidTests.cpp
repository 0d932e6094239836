/*
 * Checks the clothoid code against independent results: tabulated Fresnel values, Simpson
 * integration, a dense search along the curve and closed formulas. Most tests build a curve from
 * length L and end radius R, where A^2 = L * R, and compare points, angles or distances within a
 * tolerance. World points are obtained by adding an offset to a point the caller has set to the
 * origin, so that point must be reset before it is used again. The last test runs Newton's method
 * on a curve made to defeat it and reads the solver's shared statistics.
 */
#include "foundation/Clothoid.h"
#include "foundation/ErrorCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Local point of a left-turning clothoid of parameter A at arc length s, by Simpson's rule.
WZVector3 IntegratedPoint(double A, double s)
{
    // Simpson's rule needs an even number of intervals. For s = 40 the step is 0.002.
    const int n = 20000;
    const double h = s / n;
    double x = 0.0, y = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double u = i * h;
        // The weights run 1, 4, 2, 4, ..., 2, 4, 1; the division by 3 and the factor h follow
        // after the loop.
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        // The curvature grows as u / A^2, so the heading at arc length u is its integral, u^2 / (2
        // A^2). The coordinates are the integrals of the cosine and sine of that heading.
        const double psi = u * u / (2.0 * A * A);
        x += w * std::cos(psi);
        y += w * std::sin(psi);
    }
    return {x * h / 3.0, y * h / 3.0, 0.0};
}

}  // namespace

struct FresnelCase {
    double t, C, S;
};

TEST(Fresnel, PublishedValuesBySeriesAndContinuedFraction)
{
    const FresnelCase cases[] = {{0.5, 0.49234, 0.06473}, {2.0, 0.48825, 0.34342}, {1.0, 0.77989, 0.43826},
                                 {1.5, 0.44526, 0.69750}, {3.0, 0.60572, 0.49631}};
    CClothoid c;
    for (const auto& fc : cases) {
        double C = 0, S = 0;
        ASSERT_EQ(c.Fresnel(fc.t, C, S), 0);
        EXPECT_NEAR(C, fc.C, 5e-6) << fc.t;
        EXPECT_NEAR(S, fc.S, 5e-6) << fc.t;
        double nc = 0, ns = 0;
        // Both integrals are odd functions, so a negative argument must give the same values with
        // the sign turned.
        c.Fresnel(-fc.t, nc, ns);
        EXPECT_DOUBLE_EQ(nc, -C);
        EXPECT_DOUBLE_EQ(ns, -S);
    }
}

TEST(Fresnel, HugeArgumentsGiveTheLimitAndNotANumberIsRefused)
{
    CClothoid c;
    const double cases[] = {1e9, 1e200, INFINITY};
    for (double t : cases) {
        double C = 0, S = 0;
        ASSERT_EQ(c.Fresnel(t, C, S), 0) << t;
        EXPECT_DOUBLE_EQ(C, 0.5) << t;
        EXPECT_DOUBLE_EQ(S, 0.5) << t;
        c.Fresnel(-t, C, S);
        EXPECT_DOUBLE_EQ(C, -0.5) << t;
    }
    // Just below the cut the continued fraction agrees with the limit within 1 / (pi t).
    double C = 0, S = 0;
    ASSERT_EQ(c.Fresnel(0.999e8, C, S), 0);
    // At t = 0.999e8 the remaining oscillation is about 3.2e-9, which explains the tolerance of
    // 4e-9.
    EXPECT_NEAR(C, 0.5, 4e-9);
    EXPECT_NEAR(S, 0.5, 4e-9);
    EXPECT_EQ(c.Fresnel(NAN, C, S), qvx::kErrNotFound);
}

TEST(Fresnel, GaussRulesAgreeForSmallArgumentsOnly)
{
    CClothoid c;
    double C = 0, S = 0, C8 = 0, S8 = 0, C4 = 0, S4 = 0;
    c.Fresnel(0.5, C, S);
    CClothoid::FresnelGauss8(0.5, C8, S8);
    CClothoid::FresnelGauss4(0.5, C4, S4);
    EXPECT_NEAR(C8, C, 1e-9);
    EXPECT_NEAR(S8, S, 1e-9);
    EXPECT_NEAR(C4, C, 1e-6);
    EXPECT_NEAR(S4, S, 1e-6);
    c.Fresnel(5.0, C, S);
    CClothoid::FresnelGauss8(5.0, C8, S8);
    // At t = 5 the phase pi t^2 / 2 reaches about 39 radians, over six full turns, which a fixed
    // Gauss rule cannot follow. At t = 0.5 it is only about 0.39 radians.
    EXPECT_GT(std::fabs(C8 - C) + std::fabs(S8 - S), 0.05);
}

TEST(Clothoid, TenByFiveHasStatedParameters)
{
    // A^2 = 10 * 5 = 50. The curvature rises linearly to 1 / 5 = 0.2 at the end, so halfway it is
    // 0.1 and the radius is 10.
    CClothoid c(10.0, 5.0);
    EXPECT_NEAR(c.GetA(), std::sqrt(50.0), 1e-12);
    EXPECT_NEAR(c.GetScale(), std::sqrt(50.0) * std::sqrt(std::numbers::pi), 1e-12);
    EXPECT_NEAR(c.CurvatureAtFraction(1.0), 0.2, 1e-12);
    EXPECT_NEAR(c.RadiusAtFraction(0.5), 10.0, 1e-12);
    WZVector3 t;
    c.TangentAt(t, 10.0);
    EXPECT_NEAR(std::atan2(t.y, t.x), 1.0, 1e-12);  // end turn L / 2R
    EXPECT_NEAR(c.TangentSlopeAt(10.0), std::tan(1.0), 1e-12);
    // The end circle is tangent at the end point.
    WZVector3 end;
    c.LocalPointAt(10.0, end);
    EXPECT_NEAR(std::hypot(end.x - c.GetCentreX(), end.y - c.GetCentreY()), 5.0, 1e-9);
    // The shift is the gap between the start tangent and the end circle: the height of the centre
    // less the radius 5.
    EXPECT_NEAR(c.GetShift(), c.GetCentreY() - 5.0, 1e-15);
}

TEST(Clothoid, PointsMatchNumericalIntegration)
{
    const double L = 40.0, R = 12.0;
    const WZVector3 origin(3, -2, 1);
    for (double dir : {1.0, -1.0}) {
        CClothoid c(L, R, 5.0, 0.4, 0.0, dir, origin);
        for (double s : {0.5, 7.0, 20.0, 33.3, 40.0}) {
            const WZVector3 local = IntegratedPoint(std::sqrt(L * R), s);
            // The mirroring for a right turn acts on the local y, before the rotation by the start
            // heading 0.4. Mirroring after the rotation would reflect about the wrong axis.
            const double ly = dir * local.y;
            WZVector3 p = origin;
            ASSERT_EQ(c.AddWorldOffsetAt(s, p), 0);
            EXPECT_NEAR(p.x, origin.x + local.x * std::cos(0.4) - ly * std::sin(0.4), 1e-8);
            EXPECT_NEAR(p.y, origin.y + local.x * std::sin(0.4) + ly * std::cos(0.4), 1e-8);
            // The height runs linearly from the origin's 1 to the end height 5, so halfway, at s =
            // 20, it has risen by 2.
            EXPECT_NEAR(p.z, origin.z + s * (5.0 - 1.0) / L, 1e-12);
        }
    }
}

// The unit easement's series against the integrated clothoid of radius 1 and against the clothoid
// object itself; lengths outside the series' range are refused and leave the outputs alone.
TEST(Clothoid, UnitShiftAndOffsetMatchIntegration)
{
    for (double L : {1e-3, 0.1, 0.45, 1.0, 2.5, 4.0}) {
        SCOPED_TRACE(L);
        double shift = 0.0, offset = 0.0;
        ASSERT_TRUE(CClothoid::UnitShiftAndOffset(L, shift, offset));
        // With radius 1, A is sqrt(L) and the heading at the end is L / 2. The centre therefore
        // lies at (x - sin(L / 2), y + cos(L / 2)); taking the radius 1 off its height gives the
        // shift.
        const WZVector3 end = IntegratedPoint(std::sqrt(L), L);
        EXPECT_NEAR(shift, end.y + std::cos(L / 2.0) - 1.0, 1e-12);
        EXPECT_NEAR(offset, end.x - std::sin(L / 2.0), 1e-12);
        const CClothoid reference(L, 1.0);
        EXPECT_NEAR(shift, reference.GetShift(), 1e-10);
        EXPECT_NEAR(offset, reference.GetCentreX(), 1e-10);
    }
    for (double L : {4.01, -0.5, std::nan("")}) {
        // The value 7 marks the outputs, so that any write by a refused call would show.
        double shift = 7.0, offset = 7.0;
        EXPECT_FALSE(CClothoid::UnitShiftAndOffset(L, shift, offset));
        EXPECT_EQ(shift, 7.0);
        EXPECT_EQ(offset, 7.0);
    }
}

TEST(Clothoid, RightTurningIsMirrorInStartTangent)
{
    const WZVector3 o(0, 0, 0);
    CClothoid left(10.0, 5.0, 0.0, 0.0, 0.0, 1.0, o);
    CClothoid right(10.0, 5.0, 0.0, 0.0, 0.0, -1.0, o);
    for (double s : {1.0, 5.0, 10.0}) {
        WZVector3 a = o, b = o;
        left.AddWorldOffsetAt(s, a);
        right.AddWorldOffsetAt(s, b);
        EXPECT_DOUBLE_EQ(a.x, b.x);
        EXPECT_DOUBLE_EQ(a.y, -b.y);
    }
}

TEST(Clothoid, StartOffsetAndStartRadiusLimits)
{
    const WZVector3 o(1, 1, 0);
    CClothoid c(10.0, 5.0, 0.0, 0.0, 0.0, 1.0, o);
    c.SetStartOffset(12.0, o);
    // A start offset beyond the length is held 0.0001 short of the end, so 12 becomes 9.9999 on
    // this curve of length 10.
    EXPECT_NEAR(c.GetStartOffset(), 10.0 - 0.0001, 1e-12);
    c.SetStartOffset(4.0, o);
    // The radius at arc length s is A^2 / s, here 50 / 4 = 12.5. The heading there is 16 / 100 =
    // 0.16 radians.
    EXPECT_NEAR(c.GetStartRadius(), 50.0 / 4.0, 1e-12);
    EXPECT_NEAR(c.GetStartHeadingOffset(), 16.0 / 100.0, 1e-9);  // s0^2 / 2A^2
    WZVector3 p = o;
    c.AddWorldOffsetAt(4.0, p);
    EXPECT_NEAR(c.GetStartPoint().x, p.x, 1e-12);
    EXPECT_NEAR(c.GetStartOffsetVector().y, p.y - o.y, 1e-12);
    // Only the part after the start offset counts: 10 - 4 = 6.
    EXPECT_NEAR(c.Length2D(), 6.0, 1e-12);
    c.SetStartRadius(3.0, o);  // not above R: taken as 2R
    // The radius used is 2 * 5 = 10, which the curve has at 50 / 10 = 5, its midpoint.
    EXPECT_NEAR(c.GetStartOffset(), 10.0 * 5.0 / 10.0, 1e-12);
    // A start radius of 0 stands for a straight start: the offset and the heading offset both
    // return to 0.
    c.SetStartRadius(0.0, o);
    EXPECT_EQ(c.GetStartOffset(), 0.0);
    EXPECT_EQ(c.GetStartHeadingOffset(), 0.0);
}

TEST(Clothoid, ZeroLengthGivesZeroGrade)
{
    CClothoid c(0.0, 5.0, 1.0, 2.0);
    // The grade is height difference over length, so a length of 0 has to be answered with 0
    // instead of a division.
    EXPECT_EQ(c.GetGrade(), 0.0);
    CClothoid d(10.0, 5.0, 1.0, 2.0);
    EXPECT_NEAR(d.GetGrade(), 0.1, 1e-15);
    // A grade of 0.1 stretches the plan length by sqrt(1 + 0.1^2).
    EXPECT_NEAR(d.Length3D(), 10.0 * std::sqrt(1.01), 1e-12);
}

namespace {

double BruteNearest(CClothoid& c, const WZVector3& origin, const WZVector3& q)
{
    double best = 0.0, bestD = 1e300;
    const int n = 200000;
    for (int i = 0; i <= n; ++i) {
        const double s = c.GetLength() * i / n;
        // AddWorldOffsetAt adds to the point it is given, so each sample must start from the
        // origin again. Without this the offsets would pile up.
        WZVector3 p = origin;
        c.AddWorldOffsetAt(s, p);
        const double d = WZVector3::PlanDistanceSq(p, q);
        // The strict comparison keeps the first of several equally near samples. With 200,000
        // intervals on a curve of length 40 the samples lie 0.0002 apart.
        if (d < bestD) {
            bestD = d;
            best = s;
        }
    }
    return best;
}

void ExpectNearestMatchesBruteForce(double L, double R, double dir, const WZVector3& q)
{
    const WZVector3 origin(2, 3, 0);
    CClothoid c(L, R, 0.0, 0.3, 0.0, dir, origin);
    // The point goes in as the curve's origin and comes back as the nearest point in world
    // coordinates.
    WZVector3 p = origin;
    EquationPoint rec;
    ASSERT_EQ(c.NearestPoint(q, p, rec, false), 0);
    const double expected = BruteNearest(c, origin, q);
    WZVector3 bp = origin;
    c.AddWorldOffsetAt(expected, bp);
    // Compare the distances: equally near points may lie apart.
    EXPECT_NEAR(std::sqrt(WZVector3::PlanDistanceSq(p, q)), std::sqrt(WZVector3::PlanDistanceSq(bp, q)), 1e-4)
        << "L=" << L << " R=" << R << " q=" << q.x << "," << q.y << " got s=" << rec.parameter
        << " brute s=" << expected;
}

}  // namespace

TEST(Clothoid, NearestPointMatchesBruteForce)
{
    const WZVector3 queries[] = {{5, 5, 0}, {12, 4, 0}, {0, 8, 0}, {8, -1, 0}, {20, 20, 0}};
    for (const auto& q : queries) {
        // With R = 5 the bounds are about 15.7, 27.8 and 47.1, so the lengths 10, 20 and 40 fall
        // into three different ranges. The middle call also turns right, which covers the mirrored
        // case.
        ExpectNearestMatchesBruteForce(10.0, 5.0, 1.0, q);    // L < pi R
        ExpectNearestMatchesBruteForce(20.0, 5.0, -1.0, q);   // pi R <= L <= pi^1.5 R
        ExpectNearestMatchesBruteForce(40.0, 5.0, 1.0, q);    // up to 3 pi R
    }
}

TEST(Clothoid, NearestPointCoversLongCurvesToTheEnd)
{
    // L > 3 pi R: the old sample step covered only a short stretch from the start.
    const WZVector3 origin(2, 3, 0);
    // 3 pi R is about 37.7 here, so a length of 200 is far beyond the bound. The curve winds round
    // itself several times before s = 190.
    CClothoid c(200.0, 4.0, 0.0, 0.3, 0.0, 1.0, origin);
    WZVector3 end = origin, beyond;
    c.AddWorldOffsetAt(190.0, end);
    WZVector3 n;
    c.RightNormalAt(n, 190.0);
    // Moving 0.05 along the normal gives a query point with a known answer: its foot is at s = 190
    // and its distance is 0.05.
    beyond = end + n * 0.05;
    WZVector3 p = origin;
    EquationPoint rec;
    ASSERT_EQ(c.NearestPoint(beyond, p, rec, false), 0);
    EXPECT_NEAR(rec.parameter, 190.0, 0.01);
    EXPECT_NEAR(std::sqrt(WZVector3::PlanDistanceSq(p, beyond)), 0.05, 1e-6);
}

TEST(Clothoid, NearestPointOnShortCurveBeyondEndCircleTakesAnEnd)
{
    const WZVector3 origin(0, 0, 0);
    CClothoid c(10.0, 5.0, 0.0, 0.0, 0.0, 1.0, origin);
    EquationPoint rec;
    WZVector3 p = origin;
    ASSERT_EQ(c.NearestPoint(WZVector3(c.GetCentreX() + 1, c.GetCentreY() + 1, 0), p, rec, false), 0);
    EXPECT_EQ(rec.parameter, 10.0);
    // The previous call left its result in p, and the next one expects the origin there.
    p = origin;
    ASSERT_EQ(c.NearestPoint(WZVector3(c.GetCentreX() - 1, c.GetCentreY() + 1, 0), p, rec, false), 0);
    EXPECT_EQ(rec.parameter, 0.0);
    EXPECT_EQ(p.x, 0.0);
}

TEST(Clothoid, SolveLengthReachesShiftOrReports5032)
{
    CClothoid c(10.0, 50.0);
    int status = -1;
    // The radius stays at 50 and the length is solved for. The result is also stored in the
    // object, so GetShift() and GetLength() describe the solved curve.
    const double L = c.SolveLength(0.5, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(c.GetShift(), 0.5, 1e-10);
    EXPECT_EQ(c.GetLength(), L);
    // The estimate is sqrt(600), about 24.5. It drops the higher terms of the series, hence the
    // wide tolerance of 0.5.
    EXPECT_NEAR(L, std::sqrt(24.0 * 50.0 * 0.5), 0.5);  // shift is about L^2 / 24R

    CClothoid far(10.0, 5.0);
    status = 0;
    // A shift of 1e6 is not reached with radius 5. The call must report that and still leave a
    // finite, positive length in the object.
    far.SolveLength(1e6, &status);
    EXPECT_EQ(status, qvx::kErrNotFound);
    EXPECT_TRUE(std::isfinite(far.GetLength()));
    EXPECT_GT(far.GetLength(), 0.0);

    CClothoid negative(10.0, 5.0);
    status = 0;
    negative.SolveLength(-3.0, &status);
    EXPECT_EQ(status, qvx::kErrNotFound);
    // A negative shift is refused without changing the length the curve was built with.
    EXPECT_EQ(negative.GetLength(), 10.0);
}

TEST(Clothoid, TwoArcFitGivesEndPointLengthAndCentre)
{
    CClothoid ref(10.0, 5.0);
    const double P = std::sqrt(50.0);
    WZVector3 pt, centre;
    double len = 0.0;
    CClothoid c;
    // The first argument is the Fresnel parameter of the end point, sqrt(L / (pi R)), about 0.798;
    // the second is A. Multiplying both by sqrt(pi) gives back the length: 0.798 * 7.071 * 1.772 =
    // 10.
    ASSERT_EQ(c.FitTwoArcs(P / (std::sqrt(std::numbers::pi) * 5.0), P, pt, &len, &centre), 0);
    EXPECT_NEAR(len, 10.0, 1e-12);
    EXPECT_NEAR(centre.x, ref.GetCentreX(), 1e-9);
    EXPECT_NEAR(centre.y, ref.GetCentreY(), 1e-9);
}

namespace {

// A curve whose distance derivative jumps across 0.5: Newton's method keeps overshooting.
class Restless : public CEquation {
public:
    // Evaluate carries the behaviour under test. The other overrides report success and write
    // nothing.
    int LocalPointAt(double, WZVector3&) override { return 0; }
    int PointAndCentreAt(double, WZVector3&, WZVector3*) override { return 0; }
    int Evaluate(double s, EquationPoint& rec) override
    {
        rec.parameter = s;
        // The point sits at -1 below 0.5 and at 1 from there on, while the tangent stays 1. The
        // slope of the distance thus changes sign without passing through zero, and there is no
        // root to settle on.
        rec.point = {s < 0.5 ? -1.0 : 1.0, 0.0, 0.0};
        rec.d1 = {1.0, 0.0, 0.0};
        rec.d2 = {};
        return 0;
    }
    int NearestPoint(const WZVector3&, WZVector3&, EquationPoint&, bool) override { return 0; }
    int AddWorldOffsetAt(double, WZVector3&) override { return 0; }
    int EvaluateWorld(double, WZVector3&, EquationPoint&) override { return 0; }
    int Update() override { return 0; }
    void FillFrame(EquationPoint&) const override {}
};

}  // namespace

TEST(Equation, NewtonFailureIsCountedAndReported)
{
    // The statistics are shared by all solver calls in the process. Without this reset, failures
    // from earlier tests would be counted here.
    ResetSolverStatistics();
    SetSolverReportFailures(true);
    Restless curve;
    EquationPoint rec;
    double s = 0.3;
    EXPECT_EQ(curve.SolveNewton(s, 0.0, 1.0, rec, static_cast<CEquation::TermsFn>(&CEquation::DistanceTerms2D)),
              qvx::kErrNotFound);
    const SolverStatistics stats = GetSolverStatistics();
    EXPECT_EQ(stats.failures, 1);
    // More than 25 iterations show that the solver kept trying before it gave up.
    EXPECT_GT(stats.totalIterations, 25);
    // Reporting is global too, so it is switched off again for the tests that follow.
    SetSolverReportFailures(false);
    ResetSolverStatistics();
    EXPECT_EQ(GetSolverStatistics().failures, 0);
}
