/*
 * Checks qvx::SampleTrack and qvx::TrackPathLength against values worked out separately: closed
 * formulas for lines, arcs and helices, Simpson's rule for spirals and clothoids. SampleTrack
 * takes a piece, the end to measure from (0 for the start, 1 for the end) and a distance along the
 * path, and fills in point, direction and curvature. The curved pieces are sampled at the same
 * spot from both ends, with d from one and the length less d from the other. Seen from the far end
 * the point must be the same, while direction and curvature change sign.
 */
#include "track/TrackSample.h"
#include "track/circle/WZHelix.h"
#include "track/clothoid/WZClothoid.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNearVector(const WZVector3& a, const WZVector3& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(TrackSampleTest, LineFromEitherEnd)
{
    WZLine line;
    line.mStart = WZVector3(1, 2, 0);
    line.mEnd = WZVector3(4, 6, 1);
    // The line runs 3, 4 and 1 along the axes, so distances are measured in space and not in plan.
    const double length = std::sqrt(26.0);
    qvx::TrackSample s;
    ASSERT_TRUE(qvx::SampleTrack(line, 0, 2.0, s));
    const WZVector3 u(3 / length, 4 / length, 1 / length);
    ExpectNearVector(s.point, WZVector3(1, 2, 0) + u * 2.0, 1e-12);
    ExpectNearVector(s.direction, u, 1e-12);
    EXPECT_EQ(s.curvature, 0.0);
    ASSERT_TRUE(qvx::SampleTrack(line, 1, length, s));
    ExpectNearVector(s.point, line.mStart, 1e-12);
    ExpectNearVector(s.direction, u * -1.0, 1e-12);
    EXPECT_FALSE(qvx::SampleTrack(line, 0, length + 1e-6, s));
    EXPECT_FALSE(qvx::SampleTrack(line, 0, -1.0, s));
    // A NaN compares false with everything, so a range check has to be written in a way that still
    // refuses it.
    EXPECT_FALSE(qvx::SampleTrack(line, 0, std::nan(""), s));
    // Without length there is no direction, so even distance 0 is refused.
    line.mEnd = line.mStart;
    EXPECT_FALSE(qvx::SampleTrack(line, 0, 0.0, s));
}

TEST(TrackSampleTest, ArcAndHelixAgainstTheirClosedForms)
{
    struct Case {
        const char* name;
        int wholeTurns; // -1: a plain arc
        double rise;
    };
    for (const Case& c : {Case{"arc", -1, 0.0}, Case{"rising arc", -1, 0.3}, Case{"helix", 2, 0.6}}) {
        SCOPED_TRACE(c.name);
        WZHelix helix;
        WZCircle plain;
        // One body serves all the cases through the base class; for a plain arc the helix is left
        // unused with 0 turns.
        WZCircle& arc = c.wholeTurns < 0 ? plain : helix;
        helix.SetWholeTurns(std::max(c.wholeTurns, 0));
        const double r = 2.0;
        arc.mArcRadius = r;
        arc.mArcCenter = WZVector3(1, -1, 0);
        arc.mStartAngle = 0.25;
        arc.mEndAngle = 1.75;
        // The end points are set by hand because they carry the heights; in plan they must agree
        // with the centre, radius and angles above.
        arc.mStart = WZVector3(1 + r * std::cos(0.25), -1 + r * std::sin(0.25), 0.1);
        arc.mEnd = WZVector3(1 + r * std::cos(1.75), -1 + r * std::sin(1.75), 0.1 + c.rise);
        const double turn = 1.5 + std::max(c.wholeTurns, 0) * 2.0 * M_PI;
        // Unrolled, the path is the long side of a right triangle. For the helix the turn is 1.5 +
        // 4 pi, about 14.07, so the base is about 28.13 and the height 0.6.
        const double pathLength = std::hypot(r * turn, c.rise);
        EXPECT_NEAR(qvx::TrackPathLength(arc), pathLength, 1e-12);
        for (double share : {0.0, 0.3, 1.0}) {
            SCOPED_TRACE(share);
            const double theta = 0.25 + turn * share;
            const WZVector3 expected(1 + r * std::cos(theta), -1 + r * std::sin(theta), 0.1 + c.rise * share);
            // The derivative of the point by the angle; the height gains rise / turn for each
            // radian.
            WZVector3 tangent(-r * std::sin(theta), r * std::cos(theta), c.rise / turn);
            tangent.Normalize();
            qvx::TrackSample s;
            ASSERT_TRUE(qvx::SampleTrack(arc, 0, share * pathLength, s));
            ExpectNearVector(s.point, expected, 1e-9);
            ExpectNearVector(s.direction, tangent, 1e-9);
            // This is the curvature in plan, 1 / r, for the rising cases too; measured in space it
            // would be smaller.
            EXPECT_NEAR(s.curvature, 1.0 / r, 1e-12);
            ASSERT_TRUE(qvx::SampleTrack(arc, 1, (1.0 - share) * pathLength, s));
            ExpectNearVector(s.point, expected, 1e-9);
            ExpectNearVector(s.direction, tangent * -1.0, 1e-9);
            // Travelled from the other end, the same arc bends to the other side, hence the minus
            // sign.
            EXPECT_NEAR(s.curvature, -1.0 / r, 1e-12);
        }
    }
}

// The clothoid by Simpson's rule over its heading, hand * s^2 / (2 R L), turned by the heading.
WZVector3 IntegratedSpiralPoint(const WZSpiral& spiral, double s)
{
    // Simpson's rule needs an even number of steps. The weights below run 1, 4, 2, 4, ... 4, 1.
    const int n = 2000;
    const double h = s / n;
    double x = 0.0;
    double y = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double u = i * h;
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        const double theta = spiral.mHand * u * u / (2.0 * spiral.mArcRadius * spiral.mLength);
        x += w * std::cos(theta);
        y += w * std::sin(theta);
    }
    x *= h / 3.0;
    y *= h / 3.0;
    const double c = std::cos(spiral.mHeading);
    const double sn = std::sin(spiral.mHeading);
    // The sums describe a spiral leaving the origin along the x axis; this turns it by the heading
    // and moves it to the start. For s = 0 the sums vanish and the start itself comes back.
    return WZVector3(spiral.mStart.x + x * c - y * sn, spiral.mStart.y + x * sn + y * c, 0.0);
}

TEST(TrackSampleTest, SpiralAgainstNumericIntegration)
{
    for (double hand : {1.0, -1.0}) {
        SCOPED_TRACE(hand);
        WZSpiral spiral;
        spiral.mLength = 3.0;
        spiral.mArcRadius = 2.0;
        spiral.mHand = hand;
        spiral.mStart = WZVector3(0.5, 0.25, 0.0);
        spiral.SetHeading(0.4);
        for (double d : {0.0, 1.2, 3.0}) {
            SCOPED_TRACE(d);
            qvx::TrackSample s;
            ASSERT_TRUE(qvx::SampleTrack(spiral, 0, d, s));
            const WZVector3 expected = IntegratedSpiralPoint(spiral, d);
            EXPECT_NEAR(s.point.x, expected.x, 1e-9);
            EXPECT_NEAR(s.point.y, expected.y, 1e-9);
            // The curvature grows evenly from 0 to 1 / R at the end: at d = 1.2 it is 1.2 / 6 =
            // 0.2, with the sign of the hand.
            EXPECT_NEAR(s.curvature, hand * d / (2.0 * 3.0), 1e-12);
            // At d = 1.2 and hand 1 this is 0.4 + 1.44 / 12 = 0.52.
            const double heading = 0.4 + hand * d * d / (2.0 * 2.0 * 3.0);
            EXPECT_NEAR(s.direction.x, std::cos(heading), 1e-9);
            EXPECT_NEAR(s.direction.y, std::sin(heading), 1e-9);
            ASSERT_TRUE(qvx::SampleTrack(spiral, 1, 3.0 - d, s));
            EXPECT_NEAR(s.point.x, expected.x, 1e-9);
            EXPECT_NEAR(s.curvature, -hand * d / (2.0 * 3.0), 1e-12);
        }
    }
}

TEST(TrackSampleTest, ClothoidMeasuredAlongItsPathAgainstNumericIntegration)
{
    // The unit clothoid: curvature s, heading s^2 / 2 at path distance s from its start.
    WZClothoid clothoid;
    clothoid.mTotalLength = 1.0;
    clothoid.mEndRadius = 1.0;
    clothoid.mHand = 1.0;
    clothoid.RefreshPlanBounds();
    // The path length is met only to within 1e-6, so the tolerances below are wider than for the
    // spiral.
    EXPECT_NEAR(qvx::TrackPathLength(clothoid), 1.0, 1e-6);
    for (double d : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(d);
        const int n = 2000;
        double x = 0.0;
        double y = 0.0;
        for (int i = 0; i <= n; ++i) {
            const double u = d * i / n;
            const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
            x += w * std::cos(u * u / 2.0);
            y += w * std::sin(u * u / 2.0);
        }
        x *= d / n / 3.0;
        y *= d / n / 3.0;
        qvx::TrackSample s;
        // The length found may fall just short of 1, and a distance beyond it would be refused, so
        // d is held to it.
        ASSERT_TRUE(qvx::SampleTrack(clothoid, 0, std::min(d, qvx::TrackPathLength(clothoid)), s));
        EXPECT_NEAR(s.point.x, x, 1e-6);
        EXPECT_NEAR(s.point.y, y, 1e-6);
        EXPECT_NEAR(s.direction.x, std::cos(d * d / 2.0), 1e-5);
        EXPECT_NEAR(s.direction.y, std::sin(d * d / 2.0), 1e-5);
        // The curvature is compared only inside the piece; at the two ends just the point and the
        // direction are checked.
        if (d > 0.0 && d < 1.0) {
            EXPECT_NEAR(s.curvature, d, 1e-3);
        }
        ASSERT_TRUE(qvx::SampleTrack(clothoid, 1, qvx::TrackPathLength(clothoid) - std::min(d, qvx::TrackPathLength(clothoid)), s));
        EXPECT_NEAR(s.point.x, x, 1e-6);
        EXPECT_NEAR(s.direction.x, -std::cos(d * d / 2.0), 1e-5);
    }
}

} // namespace
