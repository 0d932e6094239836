/*
 * Builds short paths from hand-picked nodes, fits them, and compares the fitted curve with values
 * worked out separately, such as chord lengths, fine sampling and finite differences. The usual
 * order is Init, AddNode for the nodes, Fit, and then the queries. Evaluate takes a fraction from
 * 0 to 1 of the summed chord length, so a node's own fraction is the sum of the segments before it
 * divided by GetChordTotal. The tridiagonal solver, the two blend functions and the drawing step
 * are also tested directly, without a path.
 */
#include "foundation/SplinePath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stops short of Fit, so that each test can set its options first and check the result of the fit
// itself.
SplinePath MakePath(const std::vector<WZVector3>& pts, bool quintic = false)
{
    SplinePath path;
    // The capacity is exactly the number of points. EXPECT is used because ASSERT returns without
    // a value and would not compile in a function that returns a path.
    EXPECT_EQ(path.Init(static_cast<int>(pts.size()), quintic), 0);
    for (const auto& p : pts)
        path.AddNode(p);
    return path;
}

// Bends left, then right, while x keeps growing. The heights differ from node to node, which the
// length test needs to tell the plan length from the spatial one.
std::vector<WZVector3> Wiggle()
{
    return {{0, 0, 0}, {10, 2, 0.5}, {18, 9, 1}, {22, 20, 1.2}, {30, 24, 1}, {41, 22, 0.5}};
}

}  // namespace

TEST(SplinePath, EmptyAndSingleNode)
{
    SplinePath path;
    ASSERT_EQ(path.Init(4, false), 0);
    // Starts away from zero, so the check below shows that Evaluate on an empty path writes a zero
    // point instead of leaving the argument alone.
    WZVector3 p(5, 5, 5);
    EXPECT_EQ(path.Evaluate(0.5, nullptr, nullptr, nullptr, p), 0);
    EXPECT_TRUE(p.IsZero());
    path.AddNode({1, 2, 3});
    path.Evaluate(0.5, nullptr, nullptr, nullptr, p);
    EXPECT_EQ(p.x, 1.0);
}

TEST(SplinePath, CoincidentNodeIsNudgedAndCapacityIsKept)
{
    SplinePath path;
    ASSERT_EQ(path.Init(3, false), 0);
    path.AddNode({1, 1, 0});
    path.AddNode({1, 1, 0});
    // There is no earlier segment to give a direction here, so the repeated node moves 0.00001
    // along x, from 1 to 1.00001.
    EXPECT_NEAR(path.Node(1).position.x, 1.00001, 1e-12);
    path.AddNode({1.00001, 1, 0});
    EXPECT_NEAR(path.Node(2).position.x, 1.00002, 1e-12);  // along the previous segment
    // The capacity of 3 is used up, so this node is dropped and the count stays at 3.
    path.AddNode({9, 9, 9});
    EXPECT_EQ(path.GetCount(), 3);
}

TEST(SplinePath, TwoNodesAlongTheChordGetUnitMagnitudes)
{
    // The chord is sqrt(16 + 9) = 5, and a curve that leaves and arrives along it is straight, so
    // its length is 5 as well.
    SplinePath path = MakePath({{0, 0, 0}, {4, 3, 0}});
    ASSERT_EQ(path.Fit(true), 0);
    EXPECT_NEAR(path.Node(0).tangent.Length(), 1.0, 1e-12);
    EXPECT_NEAR(path.Node(1).tangent.Length(), 1.0, 1e-12);
    EXPECT_NEAR(path.GetSpatialLength(), 5.0, 1e-9);
}

TEST(SplinePath, InterpolatesItsNodesCubicAndQuintic)
{
    for (bool quintic : {false, true}) {
        const auto pts = Wiggle();
        SplinePath path = MakePath(pts, quintic);
        ASSERT_EQ(path.Fit(true), 0);
        // Chord length up to node i. Divided by the total it gives the fraction at which the curve
        // must pass through that node, 0 for the first.
        double before = 0.0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            WZVector3 p;
            path.Evaluate(before / path.GetChordTotal(), nullptr, nullptr, nullptr, p);
            EXPECT_NEAR(WZVector3::Distance(p, path.Node(static_cast<int>(i)).position), 0.0, 1e-9) << i;
            before += path.Node(static_cast<int>(i)).segmentLength;
        }
        WZVector3 end;
        // Asked with exactly 1.0, because the summed quotient for the last node can be a rounding
        // error away from it.
        path.Evaluate(1.0, nullptr, nullptr, nullptr, end);
        EXPECT_NEAR(WZVector3::Distance(end, pts.back()), 0.0, 1e-9);
    }
}

TEST(SplinePath, CubicTangentIsContinuousAcrossNodes)
{
    const auto pts = Wiggle();
    SplinePath path = MakePath(pts);
    ASSERT_EQ(path.Fit(true), 0);
    double before = 0.0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        before += path.Node(static_cast<int>(i)).segmentLength;
        // The last segment ends at the end of the path, where u + 1e-9 would lie beyond 1. Of the
        // six nodes, the four inner ones are tested.
        if (i + 2 == pts.size())
            break;
        const double u = before / path.GetChordTotal();
        WZVector3 a, b, p;
        path.Evaluate(u - 1e-9, nullptr, &a, nullptr, p);
        path.Evaluate(u + 1e-9, nullptr, &b, nullptr, p);
        // For unit tangents, a dot product above 0.999999 allows a kink of about 0.08 degrees.
        EXPECT_GT(WZVector3::Dot(a, b), 0.999999) << i;
    }
}

TEST(SplinePath, LengthAgreesWithFineSampling)
{
    SplinePath path = MakePath(Wiggle());
    ASSERT_EQ(path.Fit(false), 0);
    double plan = 0.0;
    const double spatial = path.ComputeLength(&plan);
    double fine = 0.0, finePlan = 0.0;
    WZVector3 prev;
    path.Evaluate(0.0, nullptr, nullptr, nullptr, prev);
    // Sums 100000 short chords as an independent measure of the length, once in space and once in
    // plan.
    for (int i = 1; i <= 100000; ++i) {
        WZVector3 p;
        path.Evaluate(i / 100000.0, nullptr, nullptr, nullptr, p);
        fine += WZVector3::Distance(p, prev);
        finePlan += std::sqrt(WZVector3::PlanDistanceSq(p, prev));
        prev = p;
    }
    EXPECT_NEAR(spatial, fine, 1e-3 * fine);
    EXPECT_NEAR(plan, finePlan, 1e-3 * finePlan);
    EXPECT_LT(plan, spatial);
}

TEST(SplinePath, StraightRowHasNoCurvatureAndForwardEnds)
{
    // All nodes lie on y = x but are unevenly spaced, so the curve must stay on that line whatever
    // the segment lengths.
    SplinePath path = MakePath({{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {4, 4, 0}});
    ASSERT_EQ(path.Fit(true), 0);
    EXPECT_NEAR(path.GetLargestCurvature(), 0.0, 1e-9);
    EXPECT_EQ(path.GetLargestLoopExtent(), 0.0);
    WZVector3 first;
    path.StartTangentEstimate(first);
    EXPECT_LT(first.x, 0.0);  // the estimate points against the path...
    EXPECT_GT(path.Node(0).tangent.x, 0.0);  // ...and the solved magnitude turns it round
    EXPECT_GT(path.Node(3).tangent.x, 0.0);
    for (double u : {0.1, 0.5, 0.9}) {
        // Starts at 1, so a result near 0 must have been written by Evaluate.
        double k = 1.0;
        WZVector3 p;
        path.Evaluate(u, &k, nullptr, nullptr, p);
        EXPECT_NEAR(k, 0.0, 1e-9);
        EXPECT_NEAR(p.x, p.y, 1e-9);
    }
}

TEST(SplinePath, NearestFractionFindsPointsOnTheCurve)
{
    SplinePath path = MakePath(Wiggle());
    ASSERT_EQ(path.Fit(true), 0);
    for (double u : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        WZVector3 p;
        path.Evaluate(u, nullptr, nullptr, nullptr, p);
        p.z += 100.0;  // the plan search ignores height
        EXPECT_NEAR(path.NearestFraction2D(p), u, 1e-7);
    }
    WZVector3 out;
    double u = -1;
    // The point lies behind the start of the path, so the nearest fraction is exactly 0. The -1
    // set before the call shows that it was written.
    path.NearestPoint2D({-10, -10, 0}, out, &u);
    EXPECT_EQ(u, 0.0);
}

TEST(SplinePath, LoopIsDetected)
{
    // The path doubles back on itself sharply.
    SplinePath path = MakePath({{0, 0, 0}, {10, 0, 0}, {10.5, 0.5, 0}, {10, 1, 0}, {0, 1, 0}});
    ASSERT_EQ(path.Fit(true), 0);
    // The three nodes at the turn lie on a circle of radius 0.5 around (10, 0.5), a curvature of
    // 2. The bound of 0.5 leaves room for a curve four times as wide.
    EXPECT_GT(path.GetLargestCurvature(), 0.5);
}

TEST(SplinePath, TensionSolveKeepsTensionInRange)
{
    SplinePath path = MakePath(Wiggle());
    path.SetOptimise(true);
    path.SetSolveTension(true);
    path.SetRadiusLimits(8.0, 4.0);
    ASSERT_EQ(path.Fit(true), 0);
    EXPECT_GE(path.GetTension(), 0.0);
    EXPECT_LE(path.GetTension(), 1.0);
    path.Sample();
    // ASSERT, because front and back on an empty list are undefined.
    ASSERT_GE(path.SampleFractions().size(), 2u);
    EXPECT_EQ(path.SampleFractions().front(), 0.0);
    EXPECT_EQ(path.SampleFractions().back(), 1.0);
}

TEST(SplinePath, TridiagonalSolve)
{
    // Row i reads sub[i] x[i-1] + diag[i] x[i] + super[i] x[i+1] = rhs[i], so sub[0] and super[2]
    // fall outside the matrix. With 1, 2, 3 the rows give 2 + 2 = 4, 1 + 4 + 3 = 8 and 2 + 6 = 8.
    TridiagonalSystem s(3);
    s.diag = {2, 2, 2};
    s.sub = {0, 1, 1};
    s.super = {1, 1, 0};
    s.rhs = {4, 8, 8};  // solution 1, 2, 3
    s.Solve();
    EXPECT_NEAR(s.solution[0], 1.0, 1e-12);
    EXPECT_NEAR(s.solution[1], 2.0, 1e-12);
    EXPECT_NEAR(s.solution[2], 3.0, 1e-12);
}

TEST(SplineBlends, DerivativesMatchFiniteDifferences)
{
    const WZVector3 P0(0, 0, 0), V0(3, 1, 0.5), A0(0.5, -1, 0), A1(-1, 0.5, 0), V1(2, -2, 0), P1(4, 1, 1);
    for (double t : {0.1, 0.45, 0.8}) {
        // The second difference divides by h squared, 1e-8, so a much smaller step would let
        // rounding errors swamp it.
        const double h = 1e-4;
        WZVector3 p, pa, pb, tangent, third;
        double k = 0.0;
        WZQuinticBlend(t, P0, V0, A0, A1, V1, P1, false, &k, &tangent, &third, p);
        WZQuinticBlend(t - h, P0, V0, A0, A1, V1, P1, false, nullptr, nullptr, nullptr, pa);
        WZQuinticBlend(t + h, P0, V0, A0, A1, V1, P1, false, nullptr, nullptr, nullptr, pb);
        const WZVector3 d = (pb - pa) * (1.0 / (2 * h));
        const WZVector3 d2 = (pb + pa - p * 2.0) * (1.0 / (h * h));
        WZVector3 u = d;
        u.Normalize();
        // A dot product of 1 with a unit vector shows both that the tangent has the right
        // direction and that it has length 1.
        EXPECT_NEAR(WZVector3::Dot(u, tangent), 1.0, 1e-9) << t;
        const double plan = std::sqrt(d.x * d.x + d.y * d.y);
        // Plan curvature, |x'y'' - y'x''| / (x'^2 + y'^2)^1.5; height takes no part in it.
        const double expected = std::fabs(d.x * d2.y - d.y * d2.x) / (plan * plan * plan);
        EXPECT_NEAR(std::fabs(k), expected, 1e-3 * expected + 1e-6) << t;
        // Turning left (counter-clockwise) gives a positive curvature.
        EXPECT_EQ(k > 0.0, d.x * d2.y - d.y * d2.x > 0.0) << t;

        WZCubicBlend(t, P0, V0, V1, P1, &k, &tangent, &third, p);
        WZCubicBlend(t - h, P0, V0, V1, P1, nullptr, nullptr, nullptr, pa);
        WZCubicBlend(t + h, P0, V0, V1, P1, nullptr, nullptr, nullptr, pb);
        const WZVector3 c = (pb - pa) * (1.0 / (2 * h));
        const WZVector3 c2 = (pb + pa - p * 2.0) * (1.0 / (h * h));
        // The last vector output is the second derivative. For a cubic the central second
        // difference has no truncation error, only rounding.
        EXPECT_NEAR(third.x, c2.x, 1e-3);
        const double cplan = std::sqrt(c.x * c.x + c.y * c.y);
        // The cubic blend gives the size of the curvature without a sign, unlike the quintic one
        // above.
        EXPECT_NEAR(k, std::fabs(c.x * c2.y - c.y * c2.x) / (cplan * cplan * cplan), 1e-3 * k + 1e-6);
    }
    WZVector3 start, end;
    WZCubicBlend(0.0, P0, V0, V1, P1, nullptr, nullptr, nullptr, start);
    WZQuinticBlend(1.0, P0, V0, A0, A1, V1, P1, false, nullptr, nullptr, nullptr, end);
    EXPECT_EQ(start.x, P0.x);
    EXPECT_NEAR(end.z, P1.z, 1e-15);
}

TEST(SplinePath, NodesThatAreNotNumbersDoNotHang)
{
    const double nan = std::nan("");
    // Comparisons with NaN are false, so a search that loops until a value passes a bound could
    // run for ever. Returning from these calls is what is tested, with and without the tension
    // solve.
    SplinePath path = MakePath({{0, 0, 0}, {nan, 1, 0}, {3, 3, 0}, {4, nan, 0}});
    EXPECT_EQ(path.Fit(true), 0);
    path.SetOptimise(true);
    path.SetSolveTension(true);
    EXPECT_EQ(path.Fit(true), 0);
    WZVector3 p;
    path.NearestPoint2D({1, 1, 0}, p, nullptr);
    path.Sample();
    SUCCEED();
}

// The drawing walk: steps of at most 0.05 where the curve is nearly straight, steps within the limits
// elsewhere, finer the tighter it bends; it reaches the end exactly, then leaves it so that a walk
// while position <= end ends.
TEST(CurveDrawingStepTest, WalkReachesTheEndAndStops)
{
    for (const double curvature : {0.0, 0.5, 50.0}) {
        SCOPED_TRACE(curvature);
        CurveDrawingStep steps(2.0, 1.0);
        int count = 0;
        double last = 0.0;
        // The count only stops a walk that would never end.
        while (steps.position <= steps.end && count < 100000) {
            // Holds the position before each advance, so after the loop it is the last point that
            // would be drawn.
            last = steps.position;
            steps.Next(curvature);
            ++count;
        }
        EXPECT_EQ(last, 1.0);
        EXPECT_GT(steps.position, 1.0);
        EXPECT_LE(steps.step, curvature < 0.1 ? 0.05 : steps.largest);
        EXPECT_GE(steps.step, steps.smallest);
        if (curvature == 50.0) {
            EXPECT_GT(count, 20) << "a tight curve takes more steps";
        }
    }
}
