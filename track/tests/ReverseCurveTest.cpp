// The halves of a reverse curve: each ends where it is asked to, and its end is where an easement,
// an arc and an easement of its radius and length actually lead.

#include "track/circle/ReverseCurve.h"
#include "track/circle/WZCircle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qvx::track::ReverseHalf;

// Walks the half's curvature (rising over the easement, held over the arc, falling over the
// easement) in small steps: the end point and heading reached.
WZVector3 Walk(const ReverseHalf& h, double& heading)
{
    const double k = 1.0 / h.radius;
    const double arcLength = h.radius * h.turn - h.easement;
    const double total = 2.0 * h.easement + arcLength;
    const auto curvature = [&](double s) {
        if (s < h.easement)
            return k * s / h.easement;
        if (s > h.easement + arcLength)
            return k * (total - s) / h.easement;
        return k;
    };
    const int steps = 200000;
    const double ds = total / steps;
    WZVector3 p;
    heading = 0.0;
    for (int i = 0; i < steps; ++i) {
        const double s = (i + 0.5) * ds;
        // Midpoint rule: the heading halfway through the step.
        const double mid = heading + 0.5 * curvature(s) * ds;
        p.x += std::cos(mid) * ds;
        p.y += std::sin(mid) * ds;
        heading += curvature(s) * ds;
    }
    return p;
}

TEST(ReverseCurveTest, HalfEndsWhereItsPiecesLead)
{
    WZCircle arc(nullptr);
    for (const double turn : {0.2, 0.9, 1.5707963267948966}) {
        const ReverseHalf h = qvx::track::MakeReverseHalf(arc, 2.0, turn);
        ASSERT_GT(h.easement, 0.0);
        ASSERT_LE(h.easement, h.radius * h.turn);
        double heading = 0.0;
        const WZVector3 end = Walk(h, heading);
        EXPECT_NEAR(heading, turn, 1e-9);
        EXPECT_NEAR(end.x, h.end.x, 1e-6) << "turn " << turn;
        EXPECT_NEAR(end.y, h.end.y, 1e-6) << "turn " << turn;
    }
}

TEST(ReverseCurveTest, HalfThroughAPointEndsThere)
{
    WZCircle arc(nullptr);
    struct Case {
        double x, y;
    };
    for (const Case c : {Case{1.0, 0.1}, Case{0.5, 0.5}, Case{3.0, 0.02}, Case{0.3, 0.25}}) {
        const ReverseHalf h = qvx::track::ReverseHalfThrough(arc, c.x, c.y);
        EXPECT_NEAR(h.end.x, c.x, 1e-9) << c.x << ", " << c.y;
        EXPECT_NEAR(h.end.y, c.y, 1e-9) << c.x << ", " << c.y;
        EXPECT_GT(h.turn, 0.0);
        EXPECT_LE(h.turn, 1.5707963267948966);
    }
}

TEST(ReverseCurveTest, TooShortASpanTurnsARightAngleAndReachesTheOffset)
{
    WZCircle arc(nullptr);
    const ReverseHalf h = qvx::track::ReverseHalfThrough(arc, 0.01, 1.0);
    EXPECT_NEAR(h.turn, 1.5707963267948966, 1e-12);
    EXPECT_NEAR(h.end.y, 1.0, 1e-9);
    EXPECT_GT(h.end.x, 0.01);
}

TEST(ReverseCurveTest, FixedRadiusKeepsItUnlessTooSmallForTheOffset)
{
    WZCircle arc(nullptr);
    const ReverseHalf kept = qvx::track::ReverseHalfOfRadius(arc, 2.0, 0.3);
    EXPECT_DOUBLE_EQ(kept.radius, 2.0);
    EXPECT_NEAR(kept.end.y, 0.3, 1e-9);
    const ReverseHalf grown = qvx::track::ReverseHalfOfRadius(arc, 0.1, 3.0);
    EXPECT_GT(grown.radius, 0.1);
    EXPECT_NEAR(grown.turn, 1.5707963267948966, 1e-12);
    EXPECT_NEAR(grown.end.y, 3.0, 1e-9);
}

} // namespace
