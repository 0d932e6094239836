/*
 * Checks the toolkit's small helpers (handles, hex text, dates, version tags, plane geometry) and
 * its in-memory blob. The tests call free functions and compare with fixed values, with a round
 * trip, or with a second way of finding the answer. None of them starts the toolkit, so the
 * helpers have to work without DwgKitInit. The blob tests pass one blob through a series of
 * cursors, closing the writing cursor before a reading one is opened.
 */
#include "dwgkit/core/DwgKitBlob.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

TEST(DwgKitUtil, HandleIncrementAndHex)
{
    // Incrementing the all-ones handle wraps round: the call reports 0 and leaves the null handle.
    // The 0xFF case below checks the carry into the next byte.
    DwgKitHandle h = DwgKitHandle::FromValue(0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(DwgKitHandleIncrement(h), 0);
    EXPECT_TRUE(h.IsNull());
    h = DwgKitHandle::FromValue(0xFF);
    EXPECT_EQ(DwgKitHandleIncrement(h), 1);
    EXPECT_EQ(h.Value(), 0x100u);

    DwgKitHandle parsed;
    // An odd number of digits is read as if a zero stood in front: "1A2" becomes 01 A2, two bytes
    // in both the handle and the byte form.
    DwgKitHexToHandle("1A2", &parsed);
    EXPECT_EQ(parsed.Value(), 0x1A2u);
    EXPECT_EQ(DwgKitHandleByteCount(parsed), 2);
    uint8_t bytes[8];
    int count = 0;
    DwgKitHexToBytes("1A2", bytes, &count, 8);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0xA2);

    char text[20];
    DwgKitHandleToHex(DwgKitHandle::FromValue(0x12F), text);
    EXPECT_STREQ(text, "12F");
    // A handle's text drops leading zeros but never becomes empty, so null gives "0".
    // DwgKitBytesToHex below keeps two digits a byte: 1 and 171 give "01AB".
    DwgKitHandleToHex(DwgKitHandle(), text);
    EXPECT_STREQ(text, "0");
    DwgKitHandleToHex(DwgKitHandle::FromValue(0xA), text);
    EXPECT_STREQ(text, "A");
    uint8_t pair[2] = {1, 171};
    DwgKitBytesToHex(pair, 2, text);
    EXPECT_STREQ(text, "01AB");
}

TEST(DwgKitUtil, Dates)
{
    EXPECT_EQ(DwgKitJulianDay(1, 1, 2000), 2451545);
    int16_t day, month, year;
    DwgKitJulianToDate(2451545, &day, &month, &year);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(year, 2000);
    // Converting to a date and back must return the same day number, which also ties the argument
    // order (day, month, year) of the two calls together.
    for (int32_t j : {2440000, 2450000, 2460123})
    {
        DwgKitJulianToDate(j, &day, &month, &year);
        EXPECT_EQ(DwgKitJulianDay(day, month, year), j);
    }
    int16_t hours, minutes, seconds, ms;
    // The expected seconds are 2, not 1: the 1.5 seconds go up while the milliseconds keep the
    // remainder 500, so the parts don't add up to the input again.
    DwgKitMsToTime(1500, &hours, &minutes, &seconds, &ms);
    EXPECT_EQ(hours, 0);
    EXPECT_EQ(minutes, 0);
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(ms, 500);
    // A pair of zeros stands for no date and decodes to the year 1990.
    int32_t unset[2] = {0, 0};
    DwgKitDecodeDateTime(unset, &day, &month, &year, &hours, &minutes, &seconds);
    EXPECT_EQ(year, 1990);
}

TEST(DwgKitUtil, TextAndVersions)
{
    EXPECT_EQ(DwgKitCompareNoCase("Layer", "LAYER"), 0);
    EXPECT_NE(DwgKitCompareNoCase("Layer1", "LAYER"), 0);
    // The result is the version's place in the toolkit's order, the same index the tag list of the
    // next test uses; unlike layer names, tags are matched with their case.
    EXPECT_EQ(DwgKitLookupVersionTag("AC1009"), 4);
    EXPECT_EQ(DwgKitLookupVersionTag("ac1009"), -1);
    const char* none = "nothing to see here at all";
    EXPECT_EQ(DwgKitSniffVersion(reinterpret_cast<const uint8_t*>(none), 26), -1);
}

// Sniffing takes the earliest version whose tag is anywhere in the head, as searching for each tag does.
TEST(DwgKitUtil, SniffingAgreesWithTheTagSearch)
{
    // The first seven stand at the index the sniffer returns for them. The last two are traps:
    // "AC1013" counts just at the very start of the head, and "AC10" is a bare beginning of the
    // other tags.
    const char* tags[] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009", "AC1012", "AC1014", "AC1013", "AC10"};
    // The fixed seed gives the same heads on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string head(random() % 40, '.');
        for (int k = random() % 4; k > 0 && !head.empty(); --k) {
            const std::string tag = tags[random() % 9];
            // Near the end of the head, replace removes fewer characters than it inserts: a tag
            // put at 8 in a head of 10 makes it 14 long. The cut to 40 below can then leave a
            // broken tag, and later tags can overwrite earlier ones.
            head.replace(random() % head.size(), tag.size(), tag);
        }
        head.resize(std::min<size_t>(head.size(), 40));
        const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
        const int length = static_cast<int>(head.size());
        int expected = -1;
        // The search goes by version, not by position: with AC1012 at 0 and AC1003 at 20 the
        // answer is 1.
        for (int i = 0; i < 7 && expected < 0; ++i)
            if (DwgKitFindTag(bytes, length, tags[i]))
                expected = i;
        if (expected < 0 && length >= 6 && head.compare(0, 6, "AC1013") == 0)
            expected = 6;
        ASSERT_EQ(DwgKitSniffVersion(bytes, length), expected) << head;
    }
}

TEST(DwgKitUtil, Geometry)
{
    EXPECT_DOUBLE_EQ(DwgKitVectorAngle(0, 1), M_PI / 2);
    // The negative x axis is expected at -pi, where std::atan2(0, -1) would give +pi.
    EXPECT_DOUBLE_EQ(DwgKitVectorAngle(-1, 0), -M_PI);
    double cx, cy, r;
    DwgKitArcCentre({1, 0, 0}, {-1, 0, 0}, M_PI, &cx, &cy, &r);
    EXPECT_NEAR(cx, 0, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);
    EXPECT_NEAR(r, 1, 1e-9);
    double bulge = 0;
    // A bulge is the tangent of a quarter of the arc's angle, so a half circle gives tan(pi/4) =
    // 1. The sign tells the direction, which this check leaves open.
    DwgKitBulgeFromCentre({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, &bulge);
    EXPECT_NEAR(std::fabs(bulge), 1, 1e-9);
}

TEST(DwgKitBlob, WriteAppendReadSeek)
{
    DwgKitBlob* blob = DwgKitBlobNew();
    std::vector<uint8_t> data(5000);
    // The pattern repeats after 256 bytes, so data shifted by less than that would fail the
    // comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    DwgKitBlobCursor* c = DwgKitBlobOpenWrite(blob);
    ASSERT_EQ(DwgKitBlobWrite(c, data.data(), data.size()), 1);
    DwgKitBlobCloseWrite(c);
    c = DwgKitBlobOpenAppend(blob);
    std::vector<uint8_t> more(100, 0x5A);
    DwgKitBlobWrite(c, more.data(), more.size());
    DwgKitBlobCloseWrite(c);
    EXPECT_EQ(DwgKitBlobLength(blob), 5100u);
    c = DwgKitBlobOpenRead(blob);
    std::vector<uint8_t> back(5100);
    ASSERT_EQ(DwgKitBlobRead(c, back.data(), back.size()), 1);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    EXPECT_EQ(back[5099], 0x5A);
    uint8_t b;
    // All 5100 bytes are read, so one more byte is refused. Seeking to the length itself is
    // allowed, one past it is not.
    EXPECT_EQ(DwgKitBlobReadByte(c, &b), 0);
    EXPECT_EQ(DwgKitBlobSeek(c, 5100), 1);
    EXPECT_EQ(DwgKitBlobSeek(c, 5101), 0);
    DwgKitBlobClose(c);
    DwgKitBlobFree(blob);
}

TEST(DwgKitBlob, ItemsRoundTrip)
{
    DwgKitBlob* blob = DwgKitBlobNew();
    DwgKitBlobCursor* c = DwgKitBlobOpenWrite(blob);
    DwgKitEedItem text;
    text.code = 1000;
    std::memcpy(text.value, "ABC", 4);
    DwgKitBlobWriteEedItem(c, &text);
    EXPECT_EQ(DwgKitBlobLength(blob), 11u);
    DwgKitEedItem bin;
    bin.code = 1004;
    bin.length = 5;
    DwgKitBlobWriteEedItem(c, &bin);
    auto item = std::make_unique<DwgKitGroupItem>();
    item->code = 1071;
    item->i32 = 123456;
    DwgKitBlobWriteGroupItem(c, *item);
    item->code = 400;
    EXPECT_EQ(DwgKitBlobWriteGroupItem(c, *item), 0);
    DwgKitBlobClose(c);
    c = DwgKitBlobOpenRead(blob);
    DwgKitEedItem back;
    ASSERT_EQ(DwgKitBlobReadEedItem(c, &back), 1);
    EXPECT_STREQ(back.Text(), "ABC");
    // A text item comes back with length 0, since its text ends at the zero byte; a binary item
    // below returns the length it was written with.
    EXPECT_EQ(back.length, 0);
    ASSERT_EQ(DwgKitBlobReadEedItem(c, &back), 1);
    EXPECT_EQ(back.length, 5);
    ASSERT_EQ(DwgKitBlobReadGroupItem(c, item.get()), 1);
    EXPECT_EQ(item->i32, 123456);
    DwgKitBlobClose(c);
    DwgKitBlobFree(blob);
}
