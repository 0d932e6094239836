// Clothoids: records and their repairs, evaluation against published values, placing the start,
// splitting, grades, fitting to a straight and an arc, drawing and export.

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/tests/RecordBytes.h"
#include "track/circle/WZCircle.h"
#include "track/clothoid/WZClothoid.h"
#include "track/line/WZLine.h"
#include "track/tests/PlanChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

using qvx::test::kNaN;

// The clothoid part of a file record: radius, signed length, heading, origin, end height, start
// radius and cut-and-fill number.
Bytes ClothoidFields(double r, double signedLength, double heading, double startRadius)
{
    // The layout has to match what the reader takes for the current version: eight doubles (64
    // bytes) and one int (4 bytes), 68 bytes in all. In the middle 1.0, 2.0, 0.5 are the origin
    // and 1.5 the end height, so a shifted field shows up as a wrong value.
    Bytes b;
    b.Doubles({r, signedLength, heading, 1.0, 2.0, 0.5, 1.5, startRadius});
    b.Put(static_cast<int>(0));
    return b;
}

// Writes a default clothoid, cuts off its last 68 bytes (8 * 8 + 4) and puts fields there, so the
// base object's part is just what the program writes. fields must have the size of that tail, or
// the unread count is no longer 0.
std::string ClothoidRecord(qvx::TransferContext& transfer, const Bytes& fields)
{
    WZClothoid base;
    const std::string whole = WriteBytes(transfer, base);
    const size_t basePart = whole.size() - 8 * sizeof(double) - sizeof(int);
    return whole.substr(0, basePart) + fields.data;
}

// Sets the members directly, past the setters and their limits. RefreshPlanBounds must come last,
// because the tests read mEnd straight from the result and it is derived from the three values set
// here.
WZClothoid Easement(double length, double radius, double hand = 1.0)
{
    WZClothoid c;
    c.mTotalLength = length;
    c.mEndRadius = radius;
    c.mHand = hand;
    c.RefreshPlanBounds();
    return c;
}

using qvx::test::Near;

} // namespace

TEST(ClothoidTest, PublishedShapeOfUnitClothoid)
{
    // With R = L = 1 the end heading is L / 2R = 0.5. The end is x = 1 - 1/40 + 1/3456 and y = 1/6
    // - 1/336 + 1/42240. The centre of the end circle follows as 0.975288 - sin 0.5 = 0.495862 and
    // 0.163714 + cos 0.5 = 1.041297, and the shift is that height less the radius, 0.041297.
    WZClothoid c = Easement(1.0, 1.0);
    EXPECT_TRUE(Near(c.mEnd, WZVector3(0.975288, 0.163714, 0.0), 1e-6));
    WZVector3 centre;
    c.GetMidPoint(centre);
    EXPECT_TRUE(Near(centre, WZVector3(0.495862, 1.041297, 0.0), 1e-6));
    EXPECT_NEAR(c.GetShift(), 0.041297, 1e-6);
    // The first term gives 0.25 / 240 = 0.00104167 and the second only 2.3e-8. The tolerance of
    // 1e-7 here cannot see the second term; the 1e-11 of the next check can.
    EXPECT_NEAR(Easement(0.5, 10.0).GetShift(), 0.0010416, 1e-7);
    // The series of the shift: L^2 / 24R - L^4 / 2688R^3 + ...
    EXPECT_NEAR(Easement(0.5, 10.0).GetShift(), 0.25 / 240.0 - 0.0625 / 2688000.0, 1e-11);
    // A right-hand clothoid is the mirror image.
    WZClothoid right = Easement(1.0, 1.0, -1.0);
    EXPECT_TRUE(Near(right.mEnd, WZVector3(0.975288, -0.163714, 0.0), 1e-6));
}

TEST(ClothoidTest, EndRadiusLimitsLengthToOneTurn)
{
    WZClothoid c = Easement(1.0, 1.0);
    // One turn is the circumference of the end circle: 2 * pi * 0.1 = 0.628, so the length of 1.0
    // is cut. The stored mShift must be renewed by the same setter, or it would still belong to
    // the old radius.
    c.SetEndRadius(0.1);
    EXPECT_DOUBLE_EQ(c.mTotalLength, 0.6283185307179586);
    EXPECT_NEAR(c.mShift, c.GetShift(), 1e-15);
}

TEST(ClothoidTest, StartPlacedOnTheCurveAndResetByLength)
{
    // R * L is 2 all along this curve, so the radius is 4 at arc length 2 / 4 = 0.5. That leaves
    // 2.0 - 0.5 = 1.5 of length, and the start lies at parameter 0.5 / 2.0 = 0.25. A new total
    // length drops the placed start, and the curve begins at mStart again.
    WZClothoid c = Easement(2.0, 1.0);
    c.SetStartRadius(4.0);
    EXPECT_DOUBLE_EQ(c.mStartRadius, 4.0);
    EXPECT_DOUBLE_EQ(c.mStartArcLength, 0.5);
    EXPECT_DOUBLE_EQ(c.Length2D(), 1.5);
    EXPECT_TRUE(Near(c.GetStartPoint(), c.PlacedPoint(0.5), 1e-12));
    EXPECT_NEAR(c.ParameterOfPoint(c.GetStartPoint()), 0.25, 1e-6);
    c.SetTotalLength(3.0);
    EXPECT_EQ(c.mStartArcLength, 0.0);
    EXPECT_TRUE(Near(c.GetStartPoint(), c.mStart, 0.0));
    EXPECT_EQ(c.ParameterOfPoint(c.mStart), 0.0);
}

TEST(ClothoidTest, NegativeStoredLengthKeepsItsHand)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    // The sign of the stored length carries the hand: -2.0 loads as hand -1 and length 2.0, and
    // writing must join the two again to give the same bytes. unread starts at 99 so that a reader
    // which leaves it alone fails the check.
    const std::string bytes = ClothoidRecord(transfer, ClothoidFields(1.0, -2.0, 0.25, 0.0));
    WZClothoid back;
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, bytes, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(back.mHand, -1.0);
    EXPECT_EQ(back.mTotalLength, 2.0);
    EXPECT_EQ(WriteBytes(transfer, back), bytes);
}

TEST(ClothoidTest, DamagedStoredValuesLoadAsDefaults)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    struct Case {
        double radius, length, heading, startRadius;
        double wantRadius, wantLength;
    } cases[] = {
        {0.0, 0.0, 0.0, 0.0, 1.0, 0.25},
        {kNaN, kNaN, kNaN, kNaN, 1.0, 0.25},
        {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300, 1e300, 1.0, 0.25},
        {3.0, 1.0, 0.0, -5.0, 3.0, 1.0},
    };
    // Radius and length fall back to 1.0 and 0.25 when they are zero, NaN or infinite. The last
    // case has a good radius and length, which stay, while its negative start radius gives a start
    // at arc length 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        WZClothoid back;
        ASSERT_EQ(ReadBytes(transfer, ClothoidRecord(transfer, ClothoidFields(c.radius, c.length, c.heading, c.startRadius)), back), 0);
        EXPECT_EQ(back.mEndRadius, c.wantRadius);
        EXPECT_EQ(back.mTotalLength, c.wantLength);
        EXPECT_TRUE(std::isfinite(back.mHeading));
        EXPECT_EQ(back.mStartArcLength, 0.0);
        EXPECT_TRUE(std::isfinite(back.mEnd.x) && std::isfinite(back.mEnd.y));
    }
}

TEST(ClothoidTest, OldFilesCarryUnusedPairAndNoStartRadius)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    // The number of doubles differs by version: 82 has 3 + 2 + 4 = 9, 83 adds the start radius for
    // 10, and 84 drops the unused pair for 8. None of these records ends in the int, and still
    // nothing may be left unread.
    for (const int version : {82, 83, 84}) {
        SCOPED_TRACE(version);
        transfer.mFileVersion = version;
        WZClothoid base;
        const std::string whole = WriteBytes(transfer, base);
        Bytes fields;
        fields.Doubles({1.0, 1.0, 0.0});
        if (version < 84)
            fields.Doubles({7.0, 7.0});
        fields.Doubles({0.0, 0.0, 0.0, 0.0});
        if (version >= 83)
            fields.Doubles({4.0});
        const size_t basePart = whole.size() - 8 * sizeof(double) - sizeof(int);
        WZClothoid back;
        size_t unread = 99;
        ASSERT_EQ(ReadBytes(transfer, whole.substr(0, basePart) + fields.data, back, &unread), 0);
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(back.mStartRadius, version >= 83 ? 4.0 : 0.0);
    }
}

// The size of 132 is pinned so that a change to the record's layout cannot go unnoticed. ReadState
// starts behind the header and returns the position after what it read; for a record cut short at
// any of the tried lengths, from 0 bytes up in steps of 7, it must return null. CreateObjectOfKind
// gets the record with its header, and the test owns the object it makes.
TEST(ClothoidTest, StateRecordRoundTripsAndCutRecordsFail)
{
    WZClothoid c = Easement(2.0, 1.0, -1.0);
    c.SetHeading(0.5);
    c.SetStartRadius(4.0);
    c.mEnd.z = 0.25;
    c.RefreshPlanBounds();
    ByteBuffer buffer;
    ASSERT_TRUE(c.WriteState(buffer, 0, 0));
    EXPECT_EQ(buffer.GetLength(),
              static_cast<UINT>(WZObject::kStateHeaderSize + WZObject::kStateImageSize + WZClothoid::kStateSize));
    EXPECT_EQ(WZClothoid::kStateSize, 132);
    const BYTE* begin = buffer.GetData() + WZObject::kStateHeaderSize;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    WZClothoid back;
    ASSERT_EQ(back.ReadState(begin, end), end);
    EXPECT_EQ(back.mHand, -1.0);
    EXPECT_EQ(back.mHeading, 0.5);
    EXPECT_EQ(back.mStartRadius, 4.0);
    EXPECT_EQ(back.mStartArcLength, c.mStartArcLength);
    EXPECT_TRUE(Near(back.mStartPoint, c.mStartPoint, 0.0));
    EXPECT_TRUE(Near(back.mMidPoint, c.mMidPoint, 0.0));
    for (const BYTE* cut = begin; cut < end; cut += 7) {
        WZClothoid partial;
        EXPECT_EQ(partial.ReadState(begin, cut), nullptr);
    }
    // The document builds a clothoid of its kind from a state record.
    WZObject* made = nullptr;
    CreateObjectOfKind(buffer.GetData(), end, WZVector3(), nullptr, &made, nullptr);
    std::unique_ptr<WZObject> owner(made);
    ASSERT_NE(dynamic_cast<WZClothoid*>(made), nullptr);
}

// A neighbour pointer belongs to the place of the original in its track, so a copy starts without
// one. Style 7 becomes 0 in the copy, while the length is carried over.
TEST(ClothoidTest, CopiesDropNeighboursAndWideStyles)
{
    WZClothoid c = Easement(1.0, 2.0);
    c.mStyle = 7;
    c.mStartNeighbour = &c;
    WZClothoid copy(c);
    EXPECT_EQ(copy.mStyle, 0);
    EXPECT_EQ(copy.mStartNeighbour, nullptr);
    EXPECT_EQ(copy.mTotalLength, 1.0);
}

TEST(ClothoidTest, GradeAndVerticalPieces)
{
    // The rise of 0.25 over a length of 10 is 2.5 per cent.
    WZClothoid c = Easement(10.0, 20.0);
    c.mEnd.z = 0.25;
    c.RefreshPlanBounds();
    EXPECT_NEAR(c.GetGradePercent(), 2.5, 1e-12);
    WZClothoid flat = Easement(0.0, 1.0);
    // The length is set to zero once more after Easement has refreshed the object, and no refresh
    // follows, so FormatGrade meets a length of exactly zero. It returns kVertical with and
    // without a rise; only the text tells the two apart.
    flat.mTotalLength = 0.0;
    CString text;
    EXPECT_EQ(flat.FormatGrade(text), WZClothoid::kVertical);
    EXPECT_STREQ(text.GetString(), "0.00%");
    flat.mEnd.z = 1.0;
    flat.FormatGrade(text);
    EXPECT_STREQ(text.GetString(), "Vertical");
}

TEST(ClothoidTest, SplitHalvesLieOnTheSameCurve)
{
    WZClothoid c = Easement(2.0, 1.0);
    c.mEnd.z = 1.0;
    c.RefreshPlanBounds();
    const WZVector3 middle = c.PlacedPoint(1.0);
    // Taken before the split, because c itself becomes the first half and its mEnd moves. With R *
    // L = 2 the cut at length 1 gives the first half the end radius 2, and half of the rise of 1.0
    // makes its end height 0.5.
    const WZVector3 end = c.mEnd;
    std::unique_ptr<WZObject> second(c.SplitAt(middle));
    auto* tail = dynamic_cast<WZClothoid*>(second.get());
    ASSERT_NE(tail, nullptr);
    EXPECT_NEAR(c.mTotalLength, 1.0, 1e-6);
    EXPECT_NEAR(c.mEndRadius, 2.0, 1e-5) << "R L stays, so both pieces are one clothoid";
    EXPECT_TRUE(Near(c.mEnd, WZVector3(middle.x, middle.y, 0.5), 1e-6));
    EXPECT_TRUE(Near(tail->GetStartPoint(), c.mEnd, 1e-6));
    EXPECT_TRUE(Near(tail->mEnd, end, 1e-9));
}

TEST(ClothoidTest, TransformsKeepTheShape)
{
    WZClothoid c = Easement(1.0, 1.0);
    // A quarter turn takes (x, y) to (-y, x), so the end (0.975288, 0.163714) becomes (-0.163714,
    // 0.975288). Mirroring flips hand and heading; done twice about the same point it must give
    // back both.
    c.RotateZByAngle(M_PI / 2.0, WZVector3());
    EXPECT_NEAR(c.mHeading, M_PI / 2.0, 1e-15);
    EXPECT_TRUE(Near(c.mEnd, WZVector3(-0.163714, 0.975288, 0.0), 1e-6));
    WZClothoid m = Easement(1.0, 1.0);
    m.MirrorY(WZVector3());
    m.MirrorY(WZVector3());
    EXPECT_EQ(m.mHand, 1.0);
    EXPECT_NEAR(m.mHeading, 0.0, 1e-15);
    EXPECT_TRUE(Near(m.mEnd, WZVector3(0.975288, 0.163714, 0.0), 1e-6));
}

TEST(ClothoidTest, NearestPointBeyondTheEndFollowsItsTangent)
{
    WZClothoid c = Easement(1.0, 1.0);
    WZVector3 t;
    c.TangentAtEnd(t, 1);
    // The point lies 0.5 past the end along the tangent, so its arc length is 1.0 + 0.5 = 1.5.
    // With the second argument true the result is held to the curve and the end itself comes back.
    const WZVector3 beyond = c.mEnd + t * 0.5;
    double s = 0.0;
    const WZVector3 p = c.NearestPoint(beyond, false, false, &s);
    EXPECT_NEAR(s, 1.5, 1e-6);
    EXPECT_TRUE(Near(p, beyond, 1e-6));
    EXPECT_TRUE(Near(c.NearestPoint(beyond, true, false), c.mEnd, 1e-12));
}

TEST(ClothoidTest, InsertBetweenStraightAndArc)
{
    // Length 0 asks for the default, which is 2.0 here. 100 is cut to 3 * pi * 2 = 18.85, and 1.0
    // is kept. The end circle must keep the arc's centre (0, 4), and the straight's end is
    // compared after the call because it has to meet the clothoid's start.
    for (const double length : {0.0, 100.0, 1.0}) {
        SCOPED_TRACE(length);
        WZCircle arc;
        arc.mArcRadius = 2.0;
        arc.mArcCenter = WZVector3(0.0, 4.0, 0.0);
        arc.mStartAngle = -M_PI / 2.0;
        arc.mEndAngle = 0.0;
        arc.RefreshPlanBounds();
        WZLine straight(WZVector3(-10.0, 1.0, 0.0), WZVector3(0.0, 1.0, 0.0), nullptr);
        WZClothoid c;
        ASSERT_EQ(c.InsertBetween(arc, straight, length), 0);
        const double want = length == 0.0 ? 2.0 : std::min(length, 3.0 * M_PI * 2.0);
        EXPECT_DOUBLE_EQ(c.mTotalLength, want);
        EXPECT_EQ(c.mEndRadius, 2.0);
        // The easement leaves the straight along it and ends on the arc's circle.
        EXPECT_LT(straight.Distance2D(c.mStart, FALSE), 1e-4);
        EXPECT_TRUE(Near(straight.mEnd, c.mStart, 1e-9));
        WZVector3 centre;
        c.GetMidPoint(centre);
        EXPECT_TRUE(Near(centre, WZVector3(0.0, 4.0, centre.z), 1e-9));
    }
}

TEST(ClothoidTest, RadiusForShiftLeavesLength)
{
    WZClothoid c = Easement(1.0, 5.0);
    // For length 1 and a radius near 5 the shift is about 1 / 120 = 0.0083, so the radius found
    // lies near 4.9917: radius and shift together make 5.
    const double r = c.FitRadiusForShift(5.0, 1.0);
    EXPECT_EQ(c.mTotalLength, 1.0);
    EXPECT_NEAR(r + CClothoid(1.0, r, 0.0, 0.0).GetShift(), 5.0, 1e-9);
}

TEST(ClothoidTest, DamagedStateRecordStaysBounded)
{
    WZClothoid c = Easement(1.0, 1.0);
    ByteBuffer buffer;
    ASSERT_TRUE(c.WriteState(buffer, 0, 0));
    std::string bytes(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    const size_t part = WZObject::kStateHeaderSize + WZObject::kStateImageSize;
    const double damaged[] = {1e-300, kNaN, 1e300, 1e300, kNaN};
    // The damage covers the first five doubles of the clothoid's own part, behind the header and
    // the base image. The bounds are worked out again afterwards, because that is where a huge or
    // NaN value would spread into the end point.
    std::memcpy(&bytes[part], damaged, sizeof(damaged));
    const BYTE* begin = reinterpret_cast<const BYTE*>(bytes.data()) + WZObject::kStateHeaderSize;
    const BYTE* end = reinterpret_cast<const BYTE*>(bytes.data()) + bytes.size();
    WZClothoid back;
    ASSERT_EQ(back.ReadState(begin, end), end);
    back.RefreshPlanBounds();
    back.ComputeBoundingSphere(nullptr);
    EXPECT_TRUE(std::isfinite(back.mEnd.x) && std::isfinite(back.mEnd.y));
    EXPECT_EQ(back.mTotalLength, 0.25) << "a length out of all measure loads as the default";
}

TEST(ClothoidTest, FitBetweenCirclesEitherOrderAndRefusal)
{
    // mMid is set after RefreshPlanBounds, so the third point given here is the one the fit sees,
    // whatever the refresh worked out.
    const auto arc = [](double r, WZVector3 centre, WZVector3 third) {
        WZCircle c;
        c.mArcRadius = r;
        c.mArcCenter = centre;
        c.mStartAngle = 0.0;
        c.mEndAngle = 1.0;
        c.RefreshPlanBounds();
        c.mMid = third;
        return c;
    };
    WZCircle small = arc(10.0, WZVector3(), WZVector3(0, 10, 0));
    WZCircle large = arc(20.0, WZVector3(40, 0, 0), WZVector3(40, 20, 0));
    WZClothoid a;
    WZClothoid b;
    WZLine connector;
    ASSERT_EQ(a.FitBetweenCircles(small, large, b, connector), 0);
    WZClothoid c;
    WZClothoid d;
    WZLine other;
    ASSERT_EQ(c.FitBetweenCircles(large, small, d, other), 0);
    EXPECT_NEAR(a.mTotalLength, c.mTotalLength, 1e-12) << "the larger arc first gives the same pieces";
    EXPECT_NEAR(b.mTotalLength, d.mTotalLength, 1e-12);
    WZVector3 centreA;
    a.GetMidPoint(centreA);
    EXPECT_TRUE(Near(centreA, WZVector3(0, 0, centreA.z), 1e-6)) << "its end circle is the first arc's";

    // Concentric arcs: no fit, and every piece stays as it was.
    WZCircle inner = arc(10.0, WZVector3(), WZVector3(0, 10, 0));
    WZCircle outer = arc(20.0, WZVector3(), WZVector3(0, 20, 0));
    WZClothoid e = Easement(3.0, 7.0);
    WZClothoid f = Easement(1.5, 9.0);
    WZLine line(WZVector3(1, 2, 0), WZVector3(3, 4, 0), nullptr);
    // A failed fit must not write to its outputs: e, f and line hold odd values beforehand, so
    // that a half-finished result would show.
    EXPECT_EQ(e.FitBetweenCircles(inner, outer, f, line), qvx::kErrNotFound);
    EXPECT_EQ(e.mTotalLength, 3.0);
    EXPECT_EQ(e.mEndRadius, 7.0);
    EXPECT_EQ(f.mTotalLength, 1.5);
    EXPECT_TRUE(Near(line.mStart, WZVector3(1, 2, 0), 0.0));
}

TEST(ClothoidTest, CrossingWithAStraightLiesOnBoth)
{
    WZClothoid c = Easement(2.0, 1.0);
    const WZVector3 on = c.PlacedPoint(1.2);
    // The straight passes through the curve point at arc length 1.2 and runs about 1.04 to each
    // side. point goes in as a guess 0.07 away from the crossing and comes out as the crossing.
    WZLine across(on + WZVector3(0.3, -1.0, 0.0), on - WZVector3(0.3, -1.0, 0.0), nullptr);
    WZVector3 point = on + WZVector3(0.05, 0.05, 0.0);
    ASSERT_EQ(c.Intersect(point, &across, TRUE), 0);
    EXPECT_LT(c.Distance2D(point, TRUE), 1e-6);
    EXPECT_LT(across.Distance2D(point, TRUE), 1e-6);
}
