/*
 * Checks the turnout record through the forms it is kept in: the versioned file record, the state
 * record in a byte buffer, and plain copies. The file tests either store a filled sample and load
 * it back, or build by hand the bytes an older version held and load those under that version
 * number. The remaining tests cover the default values, the frog angle arithmetic and scaling.
 * Comparisons between whole records go through the record's own equality operator, so a field
 * counts as kept as far as that operator compares it.
 */
#include "track/turnout/WZTurnoutData.h"

#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>

using qvx::test::Bytes;
using qvx::test::RecordArchive;

namespace {

// Its twelve doubles all differ from one another, so two fields swapped on the way through a file
// or buffer show up as a mismatch. Where the defaults are tested below, the values here differ
// from them too, so a field that was skipped cannot pass as one that was read.
WZTurnoutData Sample()
{
    WZTurnoutData d;
    d.frogValue = 8.0;
    d.entryLength = 0.1;
    d.normalLength = 0.2;
    d.routingLength = 0.3;
    d.closureRadius = 1.5;
    d.entryLength2 = 0.11;
    d.routingLength2 = 0.33;
    d.closureRadius2 = 1.25;
    d.frogValue2 = 10.0;
    d.radiusN = 0.75;
    d.radiusR = 0.625;
    d.cost = 12.5;
    d.type = WZTurnoutData::ThreeWay;
    d.frogIsNumber = 0;
    d.name = "No. 8 three-way";
    d.partLeft = "L-808";
    d.partRight = "R-808";
    return d;
}

// A record as an older file holds it: second-route fields from 16 (frogValue2 from 17), parts from 23.
std::string OldRecord(int version, int type, double frogValue2 = 7.0, double closureRadius2 = 1.5)
{
    Bytes b;
    // After the name, the second double is the entry length and the eighth the cost, 3.0. The type
    // and the frog-is-number flag follow as integers.
    b.Text("old").Doubles({5.0, 0.09, 0.2, 0.21, 1.0, 0.8, 0.7, 3.0}).Put(type).Put(1);
    // The field added in 17 stands before the three added in 16, so the version tests run in the
    // order of the bytes, not of the versions.
    if (version >= 17)
        b.Put(frogValue2);
    if (version >= 16)
        b.Doubles({0.05, 0.25, closureRadius2});
    if (version >= 23)
        b.Text("LP").Text("RP");
    return b.data;
}

} // namespace

TEST(WZTurnoutData, DefaultsAreTheStatedOnes)
{
    const WZTurnoutData d;
    EXPECT_EQ(d.frogValue, 6.0);
    EXPECT_EQ(d.entryLength, 0.0920748984);
    EXPECT_EQ(d.closureRadius2, 1.09219998984);
    EXPECT_EQ(d.radiusN, 0.9144);
    EXPECT_EQ(d.radiusR, 0.8382);
    EXPECT_EQ(d.type, WZTurnoutData::Straight);
    EXPECT_EQ(d.frogIsNumber, 1);
    EXPECT_TRUE(d.name.IsEmpty() && d.partLeft.IsEmpty() && d.partRight.IsEmpty());
}

TEST(WZTurnoutData, FileRoundTripAtTheCurrentVersionKeepsEveryField)
{
    RecordArchive archive;
    WZTurnoutData written = Sample();
    const std::string bytes = archive.Store(written);
    // Each string takes one length byte and its characters: 16 for the name and 6 for each part
    // number. With 96 bytes of doubles and 8 of integers the record is 132 bytes.
    EXPECT_EQ(bytes.size(), 1u + 15 + 12 * 8 + 2 * 4 + 1 + 5 + 1 + 5);
    WZTurnoutData read;
    size_t unread = 99;
    ASSERT_EQ(archive.Load(bytes, read, 231, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(read == written);
}

TEST(WZTurnoutData, OlderVersionsReadOnlyTheFieldsTheyHold)
{
    const WZTurnoutData before = Sample();
    // The versions sit on both sides of each change: 15 and 16 for the second route, 16 and 17 for
    // its frog value, 22 and 23 for the part numbers. The target starts as the sample, so a field
    // the version lacks must still hold the sample's value afterwards, not a default.
    struct Case {
        int version;
        bool frog2, route2, parts;
    } cases[] = {{15, false, false, false}, {16, false, true, false}, {17, true, true, false},
                 {22, true, true, false},   {23, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordArchive archive;
        WZTurnoutData read = before;
        size_t unread = 99;
        ASSERT_EQ(archive.Load(OldRecord(c.version, 0), read, c.version, &unread), "");
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(read.name, "old");
        EXPECT_EQ(read.cost, 3.0);
        EXPECT_EQ(read.frogValue2, c.frog2 ? 7.0 : before.frogValue2);
        EXPECT_EQ(read.closureRadius2, c.route2 ? 1.5 : before.closureRadius2);
        EXPECT_EQ(read.entryLength2, c.route2 ? 0.05 : before.entryLength2);
        EXPECT_EQ(read.partLeft, c.parts ? "LP" : before.partLeft);
        EXPECT_EQ(read.partRight, c.parts ? "RP" : before.partRight);
    }
}

TEST(WZTurnoutData, TypesOfVersion105AndOlderAreRenumbered)
{
    // Up to version 105 the stored types 0 to 6 map to 0, 2, 4, 5, 6, 7 and 8, and a value outside
    // that range, such as 7 or -1, ends as 3. From 106 on the number is taken as stored.
    struct Case {
        int version, stored, expected;
    } cases[] = {{105, 0, 0}, {105, 1, 2}, {105, 2, 4}, {105, 3, 5}, {105, 4, 6}, {105, 5, 7},
                 {105, 6, 8}, {105, 7, 3}, {105, -1, 3}, {106, 1, 1}, {231, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << "/" << c.stored);
        RecordArchive archive;
        WZTurnoutData read;
        read.type = WZTurnoutData::Offset;
        ASSERT_EQ(archive.Load(OldRecord(c.version, c.stored), read, c.version), "");
        EXPECT_EQ(read.type, c.expected);
    }
}

TEST(WZTurnoutData, SecondRouteValuesOutOfRangeTakeTheirDefaults)
{
    // Both limits, 0 and 100000, are still accepted. Each value is judged by itself: in the first
    // row the frog value 7.0 stays while the radius -0.5 is replaced. NaN and infinity count as
    // out of range.
    struct Case {
        double frog2, closure2, expectedFrog2, expectedClosure2;
    } cases[] = {{7.0, -0.5, 7.0, 1.09219998984},
                 {100000.0, 100000.0, 100000.0, 100000.0},
                 {0.0, 0.0, 0.0, 0.0},
                 {-1.0, 100000.5, 6.0, 1.09219998984},
                 {NAN, INFINITY, 6.0, 1.09219998984}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closure2);
        RecordArchive archive;
        WZTurnoutData read;
        ASSERT_EQ(archive.Load(OldRecord(231, 0, c.frog2, c.closure2), read, 231), "");
        EXPECT_EQ(read.frogValue2, c.expectedFrog2);
        EXPECT_EQ(read.closureRadius2, c.expectedClosure2);
    }
}

TEST(WZTurnoutData, CutShortRecordsEndInAnArchiveError)
{
    RecordArchive archive;
    WZTurnoutData written = Sample();
    const std::string bytes = archive.Store(written);
    // The first length that loads must be the full one, so at version 231 the record has no
    // optional tail.
    EXPECT_EQ(archive.FirstCutWithoutEndOfData<WZTurnoutData>(bytes, 231), bytes.size());
}

TEST(WZTurnoutData, CopiesAndStateRecordsKeepEveryField)
{
    const WZTurnoutData source = Sample();
    WZTurnoutData copy;
    copy.CopyFrom(source);
    EXPECT_TRUE(copy == source);
    WZTurnoutData constructed(source);
    EXPECT_TRUE(constructed == source);

    ByteBuffer buffer;
    ASSERT_TRUE(source.WriteState(buffer));
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // Each string costs two bytes beyond its characters here, against one in the file form. The
    // 104 that follow are twelve doubles and two 4-byte integers, which makes 135 in all.
    const UINT strings = 3 * 2 + 15 + 5 + 5;
    EXPECT_EQ(buffer.GetLength(), strings + 104);
    WZTurnoutData restored;
    EXPECT_EQ(restored.ReadState(begin, end), end);
    EXPECT_TRUE(restored == source);

    // Dropping the last byte tests the hardest case, where nearly the whole record could be read
    // before the lack is noticed.
    WZTurnoutData untouched;
    EXPECT_EQ(untouched.ReadState(begin, end - 1), nullptr);
    EXPECT_TRUE(untouched == WZTurnoutData()) << "a cut-short state record changes nothing";
}

TEST(WZTurnoutData, StateRecordReportsABufferThatCannotGrow)
{
    ByteBuffer buffer;
    buffer.SetLimit(1);
    EXPECT_FALSE(Sample().WriteState(buffer));
}

TEST(WZTurnoutData, FrogAngleFromNumberOrDegrees)
{
    // A frog number N stands for the angle 2·atan(1/(2N)), so 6 gives 2·atan(1/12). With the flag
    // at 0 the value is in degrees.
    EXPECT_DOUBLE_EQ(WZTurnoutData::FrogAngle(6.0, 1), 2.0 * std::atan(1.0 / 12.0));
    EXPECT_DOUBLE_EQ(WZTurnoutData::FrogAngle(90.0, 0), 3.141592653589793 / 2.0);
}

TEST(WZTurnoutData, FrogAnglesFromNumbersAndDegrees)
{
    WZTurnoutData d;
    double first = 0.0;
    double second = 0.0;
    d.ComputeFrogAngles(first, second);
    EXPECT_NEAR(first, 0.16628246, 1e-8);
    EXPECT_NEAR(first * 180.0 / 3.141592653589793, 9.527283, 1e-6);
    // The page's switch to an angle and back gives the number again.
    const double degrees = WZTurnoutData::FrogAngle(6.0, 1) * 180.0 / 3.141592653589793;
    EXPECT_NEAR(1.0 / (2.0 * std::tan(WZTurnoutData::FrogAngle(degrees, 0) / 2.0)), 6.0, 1e-12);
    // Both angles have a floor of 0.001 radians. Zero degrees and NaN reach it directly, and the
    // number 1e6 below would otherwise give about 0.000001.
    d.frogIsNumber = 0;
    d.frogValue = 0.0;
    d.frogValue2 = std::nan("");
    d.ComputeFrogAngles(first, second);
    EXPECT_EQ(first, 0.001);
    EXPECT_EQ(second, 0.001);
    d.frogIsNumber = 1;
    d.frogValue = 1e6;
    d.ComputeFrogAngles(first, second);
    EXPECT_EQ(first, 0.001);
}

TEST(WZTurnoutData, ScalingLeavesArcAnglesAlone)
{
    WZTurnoutData d;
    // For this type the normal and routing lengths hold arc angles, so they keep 0.219075 while
    // true lengths double. The frog value is a ratio or an angle and never scales.
    d.type = WZTurnoutData::Offset;
    d.ScaleLengths(2.0);
    EXPECT_EQ(d.normalLength, 0.219075);
    EXPECT_EQ(d.routingLength, 0.219075);
    EXPECT_EQ(d.entryLength, 2 * 0.0920748984);
    EXPECT_EQ(d.radiusR, 2 * 0.8382);
    EXPECT_EQ(d.frogValue, 6.0);
}
