#include "foundation/BlackBody.h"
#include "foundation/CoordGuard.h"
#include "foundation/PlanProjection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

struct Pt {
    LONG x;
    LONG y;
};

bool Inside(const Pt& p)
{
    return std::abs(p.x) <= 32000 && std::abs(p.y) <= 32000;
}

}  // namespace

TEST(CoordGuard, SegmentCases)
{
    Pt a{-40000, 0}, b{40000, 0};
    EXPECT_TRUE(ClipSegment(a, b));
    EXPECT_EQ(a.x, -32000);
    EXPECT_EQ(b.x, 32000);

    Pt c{40000, -5}, d{40000, 70000};
    EXPECT_FALSE(ClipSegment(c, d));
    EXPECT_EQ(c.x, 32000);
    EXPECT_EQ(d.y, 32000);

    Pt e{10, 20}, f{30, 40};
    EXPECT_TRUE(ClipSegment(e, f));
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(f.y, 40);

    Pt g{-64000, -64000}, h{64000, 64000};
    EXPECT_TRUE(ClipSegment(g, h));
    EXPECT_EQ(g.x, -32000);
    EXPECT_EQ(g.y, -32000);
    EXPECT_EQ(h.x, 32000);
    EXPECT_EQ(h.y, 32000);
}

TEST(CoordGuard, ExtremeValuesStayDefinedAndInside)
{
    // Nearly horizontal segment far outside: the computed crossings are huge.
    Pt a{INT_MIN + 1, 40000}, b{INT_MAX, 40001};
    EXPECT_FALSE(ClipSegment(a, b));
    EXPECT_TRUE(Inside(a) && Inside(b));
    Pt c{-2000000000, -1999999999}, d{2000000000, 1999999999};
    EXPECT_TRUE(ClipSegment(c, d));
    EXPECT_TRUE(Inside(c) && Inside(d));
    // Misses the square past a corner.
    Pt e{31000, 90000}, f{90000, 31000};
    EXPECT_FALSE(ClipSegment(e, f));
}

double Area(const Pt* p, int n)
{
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) / 2;
}

bool Contains(const Pt* p, int n, Pt q)
{
    for (int i = 0; i < n; ++i)
        if (p[i].x == q.x && p[i].y == q.y)
            return true;
    return false;
}

TEST(CoordGuard, PolygonOutputStaysInsideAndKeepsCoveredCorners)
{
    const double full = 64000.0 * 64000.0;

    const Pt square[4] = {{-40000, -40000}, {40000, -40000}, {40000, 40000}, {-40000, 40000}};
    Pt out[20];
    const int n = ClipPolygon(out, square, 4);
    ASSERT_EQ(n, 4);
    EXPECT_DOUBLE_EQ(Area(out, n), full);

    // Encloses the whole square without any edge crossing it.
    const Pt huge[3] = {{-1000000, -1000000}, {1000000, -1000000}, {0, 1000000}};
    Pt out1[15];
    const int k = ClipPolygon(out1, huge, 3);
    ASSERT_EQ(k, 4);
    EXPECT_DOUBLE_EQ(Area(out1, k), full);

    // Covers the upper right corner of the square, which must stay in the outline.
    const Pt tri[3] = {{0, 0}, {100000, 10}, {10, 100000}};
    Pt out2[15];
    const int m = ClipPolygon(out2, tri, 3);
    EXPECT_GE(m, 3);
    for (int i = 0; i < m; ++i)
        EXPECT_TRUE(Inside(out2[i]));
    EXPECT_TRUE(Contains(out2, m, Pt{32000, 32000}));

    // Wholly outside: nothing to draw.
    const Pt away[3] = {{40000, 40000}, {50000, 40000}, {40000, 50000}};
    Pt out4[15];
    EXPECT_EQ(ClipPolygon(out4, away, 3), 0);

    const Pt small[3] = {{0, 0}, {10, 0}, {0, 10}};
    Pt out3[15];
    EXPECT_EQ(GdiClampPoints(out3, small, 3), 3);
    EXPECT_TRUE(ArePointsInRange(small, 3));
    EXPECT_TRUE(ArePointsInRange(small, 0));
    EXPECT_FALSE(IsPointInRange(Pt{32000, 0}));
}

struct TempCase {
    double kelvin;
    int r, g, b;
};

TEST(BlackBody, TemperatureColours)
{
    const TempCase cases[] = {{5770, 255, 250, 207}, {3000, 255, 166, 54}, {10000, 178, 199, 255}};
    for (const auto& c : cases) {
        const COLORREF col = TemperatureToColour(c.kelvin, 255);
        EXPECT_NEAR(GetRValue(col), c.r, 1) << c.kelvin;
        EXPECT_NEAR(GetGValue(col), c.g, 1) << c.kelvin;
        EXPECT_NEAR(GetBValue(col), c.b, 1) << c.kelvin;
    }
    const COLORREF dim = TemperatureToColour(5770, 100);
    EXPECT_EQ(GetRValue(dim), 100);
}

TEST(BlackBody, ChromaticityHelpers)
{
    double up = 0, vp = 0, x = 0, y = 0;
    XyToUpVp(0.3127, 0.3290, up, vp);
    UpVpToXy(up, vp, x, y);
    EXPECT_NEAR(x, 0.3127, 1e-12);
    EXPECT_NEAR(y, 0.3290, 1e-12);
    double r = 0, g = 0, b = 0;
    XyzToRgb(kNtscSystem, 0.3101, 0.3162, 1 - 0.3101 - 0.3162, r, g, b);
    EXPECT_NEAR(r, g, 1e-12);  // the white point maps to equal components
    EXPECT_NEAR(g, b, 1e-12);
    double v = 0.5;
    GammaCorrect(kNtscSystem, v);
    EXPECT_NEAR(v, 1.099 * std::pow(0.5, 0.45) - 0.099, 1e-12);
    double rr = -0.2, gg = 0.5, bb = 1.0;
    EXPECT_FALSE(IsInsideGamut(rr, gg, bb));
    EXPECT_TRUE(ConstrainRgb(rr, gg, bb));
    EXPECT_NEAR(rr, 0.0, 1e-15);
    EXPECT_FLOAT_EQ(ReciprocalTemperatureScale(0.5f), 6000.0f);
}

TEST(PlanProjection, ViewsAndInverse)
{
    const WZVector3 p(1.5, -2.25, 3.0);
    for (int view = 0; view < 6; ++view) {
        PlanPair d;
        ModelToDevice(100.0, view, d, p);
        WZVector3 back;
        const double third = view == 0 || view == 3 ? p.x : (view == 1 || view == 4 ? p.y : p.z);
        EXPECT_EQ(DeviceToModel(d, 100.0, third, view, back), view);
        EXPECT_NEAR(back.x, p.x, 1e-12) << view;
        EXPECT_NEAR(back.y, p.y, 1e-12) << view;
        EXPECT_NEAR(back.z, p.z, 1e-12) << view;
    }
    PlanPair far;
    ModelToDevice(1e9, 2, far, WZVector3(1e9, -1e9, 0));
    EXPECT_EQ(far.x, INT_MAX);
    EXPECT_EQ(far.y, INT_MIN);
}

TEST(PlanProjection, OrientationsOfOnePointAndTruncation)
{
    struct Case {
        int view;
        PlanPair expected;
    };
    const Case cases[] = {{0, {2000, 3000}}, {1, {-1000, 3000}}, {2, {1000, 2000}},
                          {3, {-2000, 3000}}, {4, {1000, 3000}}, {5, {-1000, 2000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        PlanPair d;
        ModelToDevice(1000.0, c.view, d, WZVector3(1, 2, 3));
        EXPECT_EQ(d.x, c.expected.x);
        EXPECT_EQ(d.y, c.expected.y);
        WZVector3 back;
        DeviceToModel(d, 1000.0, 7.0, c.view, back);
        // The third coordinate lands on the hidden axis.
        const double hidden = c.view == 0 || c.view == 3 ? back.x : c.view == 1 || c.view == 4 ? back.y : back.z;
        EXPECT_EQ(hidden, 7.0);
    }
    PlanPair t;
    ModelToDevice(1.0, 2, t, WZVector3(1.9999, -1.9999, 0));
    EXPECT_EQ(t.x, 1);
    EXPECT_EQ(t.y, -1);
}

TEST(PlanProjection, ViewsOutsideTheSixLeaveOutputsUntouched)
{
    PlanPair d{11, 12};
    ModelToDevice(1000.0, 6, d, WZVector3(1, 2, 3));
    EXPECT_EQ(d.x, 11);
    EXPECT_EQ(d.y, 12);
    WZVector3 m(4, 5, 6);
    EXPECT_EQ(DeviceToModel(PlanPair{100, 100}, 10.0, 0.0, 6, m), 6);
    EXPECT_EQ(m.x, 4.0);
    EXPECT_EQ(m.z, 6.0);
    // A zoom of 0 divides nothing.
    EXPECT_EQ(DeviceToModel(PlanPair{100, 100}, 0.0, 0.0, 2, m), 2);
    EXPECT_EQ(m.x, 0.0);
}

TEST(PlanProjection, ViewCircleCullsInThePlaneOfTheView)
{
    // Plan metres 10..14 across, -3..0 down; view 1 negates the horizontal axis.
    const ViewCircle top = ViewBoundingCircle(10, 0, 14, -3, 2);
    EXPECT_DOUBLE_EQ(top.centre.x, 12.0);
    EXPECT_DOUBLE_EQ(top.centre.y, -1.5);
    EXPECT_DOUBLE_EQ(top.radius, 2.5);
    EXPECT_TRUE(CircleReachesView(top, 2, WZVector3(12, 2, 100), 1.0));   // 3.5 = 2.5 + 1 reaches
    EXPECT_FALSE(CircleReachesView(top, 2, WZVector3(12, 2.1, 0), 1.0));
    const ViewCircle side = ViewBoundingCircle(10, 0, 14, -3, 1);
    EXPECT_DOUBLE_EQ(side.centre.x, -12.0);
    EXPECT_DOUBLE_EQ(side.centre.z, -1.5);
    // A point far out along the hidden axis still lies in a side view.
    EXPECT_TRUE(CircleReachesView(side, 1, WZVector3(-12, 1e6, -1.5), 0.0));
    EXPECT_FALSE(CircleReachesView(side, 1, WZVector3(12, 0, -1.5), 0.0));
    EXPECT_DOUBLE_EQ(PlaneDistance(WZVector3(0, 3, 4), 0, WZVector3(50, 0, 0)), 5.0);
}

TEST(PlanProjection, ViewBoxCullsTheCornersTheCircleKeeps)
{
    // Plan metres 10..14 across, -3..0 down: 2 by 1.5 either side of (12, -1.5).
    const ViewBox top = ViewBoundingBox(10, 0, 14, -3, 2);
    EXPECT_DOUBLE_EQ(top.centre.x, 12.0);
    EXPECT_DOUBLE_EQ(top.centre.y, -1.5);
    EXPECT_DOUBLE_EQ(top.halfWidth, 2.0);
    EXPECT_DOUBLE_EQ(top.halfHeight, 1.5);
    // Above the top edge by 1: inside the circle of radius 2.5, outside the box unless the radius reaches.
    EXPECT_TRUE(CircleReachesView(ViewBoundingCircle(10, 0, 14, -3, 2), 2, WZVector3(12, 1, 0), 0.0));
    EXPECT_FALSE(BoxReachesView(top, 2, WZVector3(12, 1, 0), 0.5));
    EXPECT_TRUE(BoxReachesView(top, 2, WZVector3(12, 1, 100), 1.0));
    EXPECT_TRUE(BoxReachesView(top, 2, WZVector3(9.5, -3.4, 0), 0.5));
    // Side views take (x, z) and (y, z); the hidden axis does not count.
    const ViewBox side = ViewBoundingBox(10, 0, 14, -3, 1);
    EXPECT_DOUBLE_EQ(side.centre.x, -12.0);
    EXPECT_TRUE(BoxReachesView(side, 1, WZVector3(-12, 1e6, -1.5), 0.0));
    EXPECT_FALSE(BoxReachesView(side, 1, WZVector3(12, 0, -1.5), 0.0));
    const ViewBox end = ViewBoundingBox(10, 0, 14, -3, 0);
    EXPECT_TRUE(BoxReachesView(end, 0, WZVector3(1e6, 13.9, -0.1), 0.0));
    EXPECT_FALSE(BoxReachesView(end, 0, WZVector3(0, 13.9, 0.1), 0.0));
}

TEST(PlanProjection, PointSegmentDistanceInTheViewPlane)
{
    struct Case {
        WZVector3 a, b, p;
        int view;
        bool clamp;
        double expected;
    };
    const Case cases[] = {
        // Beyond B: clamped the end, unclamped the line.
        {{0, 0, 0}, {2, 0, 0}, {5, 3, 7}, 2, true, 9.0 + 9.0},
        {{0, 0, 0}, {2, 0, 0}, {5, 3, 7}, 2, false, 9.0},
        // Between the ends the height does not count from above.
        {{0, 0, 0}, {2, 0, 0}, {1, 4, 9}, 2, true, 16.0},
        // Seen from the side (x, z) the same point is 9 off the line.
        {{0, 0, 0}, {2, 0, 0}, {1, 4, 9}, 1, false, 81.0},
        // A vertical segment from above is a point: the distance to A.
        {{1, 1, 0}, {1, 1, 5}, {4, 5, 2}, 2, false, 25.0},
        {{1, 1, 0}, {1, 1, 5}, {4, 5, 2}, 5, false, 25.0},
        // A segment of no length at all.
        {{1, 1, 1}, {1, 1, 1}, {1, 4, 5}, 0, true, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(PointSegmentDistance(c.a, c.b, c.p, c.view, c.clamp), c.expected, 1e-12);
    }
}
