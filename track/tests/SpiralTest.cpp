// Spiral easements: records and their repairs, the start part, evaluation, drawing walk, grid edits,
// splitting and fitting between a straight and an arc and between two arcs.

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/tests/RecordBytes.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"
#include "track/tests/PlanChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

using qvx::test::kNaN;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Takes the record of a default spiral, cuts off its last 68 bytes (eight doubles and an int) and
// appends its own. This holds only while those fields close the record. The length is signed,
// because its sign carries the hand.
std::string SpiralRecord(qvx::TransferContext& transfer, double r, double signedLength, double heading,
                         double startRadius)
{
    WZSpiral base;
    const std::string whole = WriteBytes(transfer, base);
    const size_t basePart = whole.size() - 8 * sizeof(double) - sizeof(int);
    Bytes b;
    b.Doubles({r, signedLength, heading, 1.0, 2.0, 0.5, 1.5, startRadius});
    b.Put(static_cast<int>(0));
    return whole.substr(0, basePart) + b.data;
}

// Writes the fields directly, past the setters and their limits, so the refresh is needed before
// the end point and arc centre match the new values.
WZSpiral Spiral(double length, double radius, double hand = 1.0)
{
    WZSpiral s;
    s.mLength = length;
    s.mArcRadius = radius;
    s.mHand = hand;
    s.RefreshPlanBounds();
    return s;
}

using qvx::test::Near;

// The third point goes in after the refresh, so it is exactly the one passed. It need not lie
// within the swept angles: the tests pass (0, 10) for an arc running from 0 to 1 radian.
WZCircle ArcWithThirdPoint(double r, WZVector3 centre, double a0, double a1, WZVector3 third)
{
    WZCircle c;
    c.mArcRadius = r;
    c.mArcCenter = centre;
    c.mStartAngle = a0;
    c.mEndAngle = a1;
    c.RefreshPlanBounds();
    c.mMid = third;
    return c;
}

} // namespace

// Curvature grows evenly along the spiral, so the radius at length s is R·L / s. With L = 2 and R
// = 1 a start radius of 4 lies at s = 0.5, leaving 1.5 visible.
TEST(SpiralTest, StartPartFromRadiusOrLength)
{
    WZSpiral s = Spiral(2.0, 1.0);
    EXPECT_EQ(s.Length2D(), 2.0);
    EXPECT_TRUE(Near(s.GetStartPoint(), s.mStart, 0.0));
    s.SetStartRadius(4.0);
    EXPECT_DOUBLE_EQ(s.mStartLength, 0.5);
    EXPECT_DOUBLE_EQ(s.Length2D(), 1.5);
    EXPECT_TRUE(Near(s.GetStartPoint(), s.PlacedPoint(0.5), 1e-12));
    // The start length is worked out with 2R = 2, giving s = 1, while the field keeps the 0.5 it
    // was given.
    s.SetStartRadius(0.5);
    EXPECT_DOUBLE_EQ(s.mStartLength, 1.0) << "a start radius not above R counts as 2R";
    EXPECT_EQ(s.mStartRadius, 0.5);
    // A start length beyond the whole spiral is stored as given. Only the start point is held
    // back, to 0.0001 before the end, so a little of the curve remains.
    s.SetStartLength(5.0);
    EXPECT_EQ(s.mStartLength, 5.0);
    EXPECT_TRUE(Near(s.GetStartPoint(), s.PlacedPoint(2.0 - 0.0001), 1e-12));
    // A new total length discards the start part altogether.
    s.SetLength(3.0);
    EXPECT_EQ(s.mStartLength, 0.0);
    EXPECT_EQ(s.mStartRadius, 0.0);
}

TEST(SpiralTest, RecordsRoundTripAndRepair)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    const std::string negative = SpiralRecord(transfer, 1.0, -2.0, 0.0, 0.0);
    WZSpiral back;
    // Starts at a value the reader would not leave behind, so the zero below proves that the count
    // was written and that the whole record was used up.
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, negative, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(back.mHand, -1.0);
    EXPECT_EQ(back.mLength, 2.0);
    EXPECT_EQ(WriteBytes(transfer, back), negative);

    // A zero, NaN or infinite radius or length falls back to 1 and 0.25. The second row has a good
    // radius and length, and there only the huge start radius is dropped.
    struct Case {
        double radius, length, startRadius, wantRadius, wantLength;
    } cases[] = {
        {0.0, 0.0, -5.0, 1.0, 0.25},
        {3.0, 2.0, 1e13, 3.0, 2.0},
        {kNaN, kNaN, kNaN, 1.0, 0.25},
        {kInf, -kInf, kInf, 1.0, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startRadius);
        WZSpiral s;
        ASSERT_EQ(ReadBytes(transfer, SpiralRecord(transfer, c.radius, c.length, 0.0, c.startRadius), s), 0);
        EXPECT_EQ(s.mArcRadius, c.wantRadius);
        EXPECT_EQ(s.mLength, c.wantLength);
        EXPECT_EQ(s.mStartRadius, 0.0);
        EXPECT_EQ(s.mStartLength, 0.0);
        EXPECT_TRUE(std::isfinite(s.mEnd.x) && std::isfinite(s.mArcCentre.y));
    }

    // A radius below zero put the start far before the spiral, and the bounds walked from there.
    WZSpiral s;
    ASSERT_EQ(ReadBytes(transfer, SpiralRecord(transfer, -3.0, 2.0, 0.0, 1e-300), s), 0);
    EXPECT_EQ(s.mArcRadius, 1.0);
    EXPECT_GE(s.mStartLength, 0.0);
    EXPECT_LT(s.mStartLength, s.mLength);
    // Plants a start length no reader would produce: the refresh must cope with it on its own and
    // still finish with a finite end.
    s.mStartLength = -1e300;
    s.RefreshPlanBounds();
    EXPECT_TRUE(std::isfinite(s.mEnd.x));
}

TEST(SpiralTest, StateRecordHolds156BytesAndCutRecordsFail)
{
    WZSpiral s = Spiral(2.0, 1.0, -1.0);
    s.SetHeading(0.75);
    s.SetStartRadius(4.0);
    s.RefreshPlanBounds();
    ByteBuffer buffer;
    ASSERT_TRUE(s.WriteState(buffer, 0, 0));
    EXPECT_EQ(buffer.GetLength(),
              static_cast<UINT>(WZObject::kStateHeaderSize + WZObject::kStateImageSize + 156));
    // ReadState begins after the header, whereas CreateObjectOfKind further down is given the
    // buffer from its first byte.
    const BYTE* begin = buffer.GetData() + WZObject::kStateHeaderSize;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    WZSpiral back;
    ASSERT_EQ(back.ReadState(begin, end), end);
    EXPECT_EQ(back.mHeading, 0.75);
    EXPECT_EQ(back.mHand, -1.0);
    EXPECT_EQ(back.mStartLength, s.mStartLength);
    EXPECT_EQ(back.mStartAngle, s.mStartAngle);
    EXPECT_TRUE(Near(back.mArcCentre, s.mArcCentre, 0.0));
    EXPECT_TRUE(Near(back.mSpiralStart, s.mSpiralStart, 0.0));
    // Cuts the record at every fifth byte, starting with no bytes at all. Each shortened record
    // must be refused with a null result and not read past its end.
    for (const BYTE* cut = begin; cut < end; cut += 5) {
        WZSpiral partial;
        EXPECT_EQ(partial.ReadState(begin, cut), nullptr);
    }
    WZObject* made = nullptr;
    CreateObjectOfKind(buffer.GetData(), end, WZVector3(), nullptr, &made, nullptr);
    // Takes ownership before the check, so the object is freed whether or not it has the right
    // type.
    std::unique_ptr<WZObject> owner(made);
    EXPECT_NE(dynamic_cast<WZSpiral*>(made), nullptr);
}

TEST(SpiralTest, CopyKeepsStartPartAndDropsNeighbours)
{
    WZSpiral s = Spiral(2.0, 1.0);
    s.SetStartRadius(4.0);
    s.mStyle = 7;
    // A neighbour is just a pointer here, so the spiral can name itself. What matters is that it
    // is not null before the copy.
    s.mEndNeighbour = &s;
    WZSpiral copy(s);
    EXPECT_EQ(copy.mStartRadius, 4.0);
    EXPECT_EQ(copy.mStartLength, 0.5);
    EXPECT_EQ(copy.mStartAngle, s.mStartAngle);
    EXPECT_EQ(copy.mStyle, 0);
    EXPECT_EQ(copy.mEndNeighbour, nullptr);
}

// With L = R = 1 the spiral turns through L / 2R = 0.5 radian. The centre lies R to the left of
// the end: (0.975288 - sin 0.5, 0.163714 + cos 0.5) = (0.495862, 1.041297). The shift is what its
// y has beyond R.
TEST(SpiralTest, EndCircleAndCurvature)
{
    WZSpiral s = Spiral(1.0, 1.0);
    EXPECT_TRUE(Near(s.mEnd, WZVector3(0.975288, 0.163714, 0.0), 1e-6));
    EXPECT_TRUE(Near(s.mArcCentre, WZVector3(0.495862, 1.041297, 0.0), 1e-6));
    EXPECT_NEAR(s.GetShift(), 0.041297, 1e-6);
    EXPECT_EQ(s.CurvatureAt(s.mStart), 0.0);
    // A point past the end gets the curvature of the end, 1 / R, and not a value carried on
    // further.
    EXPECT_EQ(s.CurvatureAt(s.mEnd + WZVector3(1.0, 0.0, 0.0)), 1.0);
    // A spiral may be no longer than a full circle of its radius, so shrinking R to 0.1 cuts the
    // length from 1 to about 0.628.
    s.SetRadius(0.1);
    EXPECT_DOUBLE_EQ(s.mLength, 2.0 * M_PI * 0.1);
}

// The grade is rise over plan length: 0.25 over 10 is 2.5 %. With no length the number is
// kVertical in any case, but the text says so only if there is a rise.
TEST(SpiralTest, GradeText)
{
    WZSpiral s = Spiral(10.0, 20.0);
    s.mEnd.z = 0.25;
    CString text;
    EXPECT_NEAR(s.FormatGrade(text), 2.5, 1e-12);
    EXPECT_STREQ(text.GetString(), "2.50%");
    WZSpiral flat;
    flat.mLength = 0.0;
    EXPECT_EQ(flat.FormatGrade(text), WZSpiral::kVertical);
    EXPECT_STREQ(text.GetString(), "0.00%");
    flat.mEnd.z = 1.0;
    flat.FormatGrade(text);
    EXPECT_STREQ(text.GetString(), "Vertical");
}

TEST(SpiralTest, RotationWrapsHeadingOnce)
{
    WZSpiral s = Spiral(1.0, 1.0);
    // 7π/4 plus a quarter turn is 9π/4, one full turn too many, and comes back as π/4.
    s.SetHeading(7.0 * M_PI / 4.0);
    s.RotateZ(WZRotation::FromAngle(M_PI / 2.0, WZVector3()));
    EXPECT_NEAR(s.mHeading, M_PI / 4.0, 1e-15);
    WZSpiral m = Spiral(1.0, 1.0);
    m.MirrorX(WZVector3());
    EXPECT_NEAR(m.mHeading, M_PI, 1e-15);
    EXPECT_EQ(m.mHand, -1.0);
    EXPECT_TRUE(Near(m.mEnd, WZVector3(-0.975288, 0.163714, 0.0), 1e-6));
}

TEST(SpiralTest, NearestPointsBeyondTheEnds)
{
    WZSpiral s = Spiral(1.0, 1.0);
    WZVector3 t;
    s.TangentAtEnd(t, 1);
    // Lies half a unit out on the tangent at the end. Unless the search is limited to the spiral,
    // the tangent counts as its continuation and the point is its own nearest, yet the length
    // reported stays at the spiral's 1.
    const WZVector3 beyond = s.mEnd + t * 0.5;
    double length = 0.0;
    EXPECT_TRUE(Near(s.NearestPoint(beyond, false, false, &length), beyond, 1e-9));
    EXPECT_EQ(length, 1.0);
    EXPECT_TRUE(Near(s.NearestPoint(beyond, true, false, &length), s.mEnd, 0.0));
    EXPECT_FALSE(s.IsPointInside(s.mEnd));
    EXPECT_FALSE(s.IsPointInside(s.GetStartPoint()));
    EXPECT_TRUE(s.IsPointInside(s.PlacedPoint(0.5)));
}

TEST(SpiralTest, SplitAtMiddleDoublesTheRadius)
{
    WZSpiral s = Spiral(2.0, 1.0);
    // Kept before the split, which shortens this spiral in place and hands the rest back as a new
    // object for the caller to own.
    const WZVector3 end = s.mEnd;
    std::unique_ptr<WZObject> second(s.SplitAt(s.PlacedPoint(1.0)));
    auto* tail = dynamic_cast<WZSpiral*>(second.get());
    ASSERT_NE(tail, nullptr);
    // At s = 1 the radius is R·L / s = 2. The first part ends with it, and the tail takes it as
    // start radius while keeping the old end.
    EXPECT_NEAR(s.mLength, 1.0, 1e-6);
    EXPECT_NEAR(s.mArcRadius, 2.0, 1e-5);
    EXPECT_NEAR(tail->mStartRadius, 2.0, 1e-5);
    EXPECT_TRUE(Near(tail->GetStartPoint(), s.mEnd, 1e-6));
    EXPECT_TRUE(Near(tail->mEnd, end, 1e-12));
}

TEST(SpiralTest, DrawingWalkRunsFromEndToStart)
{
    WZSpiral s = Spiral(2.0, 1.0);
    s.SetStartRadius(4.0);
    s.RefreshPlanBounds();
    const std::vector<WZVector3> points = s.WalkFromEnd(100.0);
    ASSERT_GE(points.size(), 3u);
    EXPECT_TRUE(Near(points.front(), s.mEnd, 0.0));
    EXPECT_TRUE(Near(points.back(), s.GetStartPoint(), 0.0));
    // The parameter is a share of the whole spiral, hidden part included. The visible start at 0.5
    // of 2 is therefore 0.25.
    for (const WZVector3& p : points)
        EXPECT_GE(s.ParameterOfPoint(p), 0.25 - 1e-6) << "nothing before the visible start";
}

TEST(SpiralTest, GridRowsRefuseBadRadiusAndMeasureFallingLength)
{
    CDocInfo doc;
    WZSpiral s(&doc);
    s.mLength = 2.0;
    s.mArcRadius = 1.0;
    s.RefreshPlanBounds();
    for (const char* text : {"0", "-3"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(s.ApplyPropertyEdit(5, text), 0);
        EXPECT_EQ(s.mArcRadius, 1.0);
    }
    // A spiral falling by 1 gets the same plan length for a 3D length as one rising by 1.
    s.mEnd.z = -1.0;
    // A 3D length of √2 with a fall of 1 leaves a plan length of √(2 - 1) = 1. The tolerance is
    // wide because the value passes through formatted text.
    ASSERT_EQ(s.ApplyPropertyEdit(2, doc.FormatLength(std::sqrt(2.0))), 1);
    EXPECT_NEAR(s.mLength, 1.0, 1e-3);
    CString text;
    CString value;
    int kind = 0;
    BOOL readOnly = FALSE;
    EXPECT_EQ(s.FillPropertyGrid(6, text, value, kind, readOnly), 0);
    EXPECT_STREQ(value.GetString(), "Tangent");
    EXPECT_EQ(s.FillPropertyGrid(15, text, value, kind, readOnly), qvx::kErrNotFound);
}

TEST(SpiralTest, FitBetweenLineAndArc)
{
    // The straight lies R + shift below the centre of the arc, the shift of an easement as long as R.
    const double lineY = 4.0 - 2.0 - CClothoid(2.0, 2.0, 0.0, 0.0).GetShift();
    // A negative length leaves the choice to the fit, which must find 2, the length the straight
    // was placed for. A length of 100 is cut to one circumference, 2π·2, and only that limit is
    // checked for it.
    for (const double length : {-1.0, 100.0}) {
        SCOPED_TRACE(length);
        WZCircle arc = ArcWithThirdPoint(2.0, WZVector3(0.0, 4.0, 0.0), -M_PI / 2.0, 0.0, WZVector3());
        WZLine straight(WZVector3(-10.0, lineY, 0.0), WZVector3(0.0, lineY, 0.0), nullptr);
        WZSpiral s;
        ASSERT_EQ(s.FitBetweenLineAndArc(arc, straight, length), 0);
        EXPECT_DOUBLE_EQ(s.mLength, length < 0.0 ? 2.0 : 2.0 * M_PI * 2.0);
        if (length > 0.0)
            continue;
        EXPECT_LT(straight.Distance2D(s.mStart, FALSE), 1e-6);
        EXPECT_TRUE(Near(straight.mEnd, s.mStart, 1e-9));
        // The centre's own z is passed back in, so the comparison covers the plan only.
        EXPECT_TRUE(Near(s.mArcCentre, WZVector3(0.0, 4.0, s.mArcCentre.z), 1e-6));
        EXPECT_TRUE(Near(arc.mStart, s.mEnd, 1e-6)) << "the arc is trimmed to the easement's end";
    }
}

// Each easement's length belongs to its arc and not to the argument order: 0.5 on radius 10 and
// 0.25 on radius 20, in inverse proportion to the radii. The third point of the large arc decides
// which of its sides is used.
TEST(SpiralTest, FitBetweenArcsFirstPassBothWays)
{
    for (const bool opposite : {false, true}) {
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "opposite " << opposite << " swapped " << swapped);
            WZCircle small = ArcWithThirdPoint(10.0, WZVector3(), 0.0, 1.0, WZVector3(0.0, 10.0, 0.0));
            WZCircle large = ArcWithThirdPoint(20.0, WZVector3(40.0, 0.0, 0.0), 2.0, 3.0, WZVector3(40.0, opposite ? -20.0 : 20.0, 0.0));
            WZSpiral first;
            WZSpiral second;
            WZLine connector;
            const int result = swapped ? first.FitBetweenArcs(large, small, second, connector)
                                       : first.FitBetweenArcs(small, large, second, connector);
            ASSERT_EQ(result, 0);
            WZSpiral& onSmall = swapped ? second : first;
            WZSpiral& onLarge = swapped ? first : second;
            EXPECT_NEAR(onSmall.mLength, 0.5, 1e-12);
            EXPECT_NEAR(onLarge.mLength, 0.25, 1e-12);
            // Both easements must lead onto the arcs where they stand, so the centres they end on
            // are still 40 apart.
            EXPECT_NEAR(std::sqrt(WZVector3::PlanDistanceSq(onSmall.mArcCentre, onLarge.mArcCentre)), 40.0, 1e-6);
            EXPECT_TRUE(Near(onSmall.mArcCentre, WZVector3(0.0, 0.0, onSmall.mArcCentre.z), 1e-6));
        }
    }
}

TEST(SpiralTest, FailedFitLeavesEveryPiece)
{
    // Concentric arcs have no easement between them.
    WZCircle inner = ArcWithThirdPoint(10.0, WZVector3(), 0.0, 1.0, WZVector3(0.0, 10.0, 0.0));
    WZCircle outer = ArcWithThirdPoint(20.0, WZVector3(), 0.0, 1.0, WZVector3(0.0, 20.0, 0.0));
    // The outputs start with values of their own, so a fit that wrote to them before failing would
    // be noticed.
    WZSpiral first = Spiral(3.0, 7.0);
    WZSpiral second = Spiral(1.5, 9.0);
    WZLine connector(WZVector3(1.0, 2.0, 0.0), WZVector3(3.0, 4.0, 0.0), nullptr);
    EXPECT_EQ(first.FitBetweenArcs(inner, outer, second, connector), qvx::kErrNotFound);
    EXPECT_EQ(first.mLength, 3.0);
    EXPECT_EQ(first.mArcRadius, 7.0);
    EXPECT_EQ(second.mLength, 1.5);
    EXPECT_TRUE(Near(connector.mStart, WZVector3(1.0, 2.0, 0.0), 0.0));
    EXPECT_TRUE(Near(inner.mEnd, ArcWithThirdPoint(10.0, WZVector3(), 0.0, 1.0, WZVector3()).mEnd, 0.0));
}

TEST(SpiralTest, CrossingWithAStraightLiesOnBoth)
{
    WZSpiral s = Spiral(2.0, 1.0);
    const WZVector3 on = s.PlacedPoint(1.2);
    WZLine across(on + WZVector3(0.3, -1.0, 0.0), on - WZVector3(0.3, -1.0, 0.0), nullptr);
    // The point is both the starting guess and the result: it begins slightly off the crossing and
    // must be moved onto both curves.
    WZVector3 point = on + WZVector3(0.05, 0.05, 0.0);
    ASSERT_EQ(s.Intersect(point, &across, TRUE), 0);
    EXPECT_LT(s.Distance2D(point, TRUE), 1e-6);
    EXPECT_LT(across.Distance2D(point, TRUE), 1e-6);
    WZLine away(WZVector3(10, 10, 0), WZVector3(11, 10, 0), nullptr);
    point = on;
    EXPECT_NE(s.Intersect(point, &away, TRUE), 0);
}
