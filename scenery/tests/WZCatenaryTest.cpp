/*
 * Sends a record of ten doubles and ten 32-bit counts through the archive and checks that it
 * returns bit for bit, that its tag takes no part in comparison or storage, and that a short
 * record leaves the target alone.
 */
#include "scenery/WZCatenary.h"

#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qvx::test::RecordArchive;

TEST(WZCatenary, NewRecordsHoldZerosAndTheTagIsNeverStored)
{
    const WZCatenary plain;
    const WZCatenary tagged(7);
    EXPECT_EQ(tagged.mTag, 7);
    EXPECT_TRUE(plain == tagged);
    RecordArchive archive;
    WZCatenary a, b(42);
    EXPECT_EQ(archive.Store(a), archive.Store(b));
    EXPECT_EQ(archive.Store(a), std::string(10 * 8 + 10 * 4, '\0'));
}

TEST(WZCatenary, EveryValueSurvivesBitForBit)
{
    WZCatenary written;
    for (int i = 0; i < WZCatenary::kValueCount; ++i) {
        written.mValues[i] = 0.1 * (i + 1);
        written.mCounts[i] = -i * 1000;
    }
    written.mValues[3] = -0.0;
    // A NaN is unequal to itself as a double, so the comparison of the two records below can hold
    // only if it does not compare plain values.
    written.mValues[4] = std::numeric_limits<double>::quiet_NaN();
    written.mValues[5] = std::numeric_limits<double>::denorm_min();
    RecordArchive archive;
    const std::string bytes = archive.Store(written);
    WZCatenary read;
    size_t unread = 99;
    ASSERT_EQ(archive.Load(bytes, read, 231, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(read == written);
    EXPECT_TRUE(std::signbit(read.mValues[3]));
    EXPECT_EQ(archive.Store(read), bytes);
}

TEST(WZCatenary, ACutShortRecordIsAnArchiveErrorAndChangesNothing)
{
    WZCatenary written;
    written.mCounts[9] = 5;
    RecordArchive archive;
    const std::string bytes = archive.Store(written);
    WZCatenary read;
    read.mValues[0] = 2.5;
    // One of 120 bytes is missing, yet even the first value keeps its 2.5: nothing is taken over
    // before the whole record is read.
    EXPECT_EQ(archive.Load(bytes.substr(0, bytes.size() - 1), read, 231).rfind("archive 3", 0), 0u);
    EXPECT_EQ(read.mValues[0], 2.5);
    EXPECT_EQ(read.mCounts[9], 0);
}
