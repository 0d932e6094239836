/*
 * Pins the helpers that turn preferences into registry value names and texts and back, without
 * touching a store. Reading a double has two stages: the leading number is parsed, then checked
 * against a range that decides between it and the default.
 */
#include "preferences/PreferenceValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pv = preference_values;

TEST(PreferenceValues, ValueNamesUseFixedWidths)
{
    EXPECT_EQ(pv::MenuButtonValueName(1, 7), "MenuBtnID-1-07");
    EXPECT_EQ(pv::MenuButtonValueName(0, 47), "MenuBtnID-0-47");
    EXPECT_EQ(pv::WindowSizeValueName(5, 0), "WindowSize-05-0");
    EXPECT_EQ(pv::WindowSizeValueName(99, 1), "WindowSize-99-1");
    EXPECT_EQ(pv::SettingValueName("Layers", 1), "Layers-1");
    EXPECT_EQ(pv::SettingValueName(nullptr, 0), "-0");
}

TEST(PreferenceValues, StoredDoubleTakesTheLeadingNumber)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Blanks in front are skipped and parsing stops at the first character that does not fit, so
    // 1,5 gives 1 and 1e3x gives 1000. Text without a number gives 0, not an error.
    const Case cases[] = {
        {"1,5", 1.0},       {"   2.5", 2.5},  {"\t-1.0", -1.0},    {"abc", 0.0},      {"", 0.0},
        {"91.440000", 91.44}, {"+3.00", 3.0},  {"0.000254", 0.000254}, {"1e3x", 1000.0}, {"--1", 0.0},
        {".5", 0.5},        {"-", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(pv::ParseLeadingDouble(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(pv::ParseLeadingDouble(nullptr), 0.0);
}

TEST(PreferenceValues, StoredDoubleOutsideItsRangeGivesTheDefault)
{
    EXPECT_DOUBLE_EQ(pv::ParseStoredDouble("abc", 0.0, 10.0, 7.0), 0.0);
    // Unreadable text counts as 0, so the range decides: 0 to 10 accepts it, while a lower bound
    // of 1e-9 turns it into the default 7.
    EXPECT_DOUBLE_EQ(pv::ParseStoredDouble("abc", 1e-9, 10.0, 7.0), 7.0);
    EXPECT_DOUBLE_EQ(pv::ParseStoredDouble("-2", 0.0, 10.0, 7.0), 7.0);
    // NaN compares false with both bounds, so a test for below or above alone would let it
    // through.
    EXPECT_DOUBLE_EQ(pv::ParseStoredDouble("nan", -1e9, 1e9, 7.0), 7.0);
    EXPECT_DOUBLE_EQ(pv::ParseStoredDouble("inf", -1e9, 1e9, 7.0), 7.0);
    EXPECT_DOUBLE_EQ(pv::ParseStoredDouble("1e999", -1e300, 1e300, 7.0), 7.0);
    // The bounds themselves are allowed.
    EXPECT_DOUBLE_EQ(pv::ParseStoredDouble("10", 0.0, 10.0, 7.0), 10.0);
}

TEST(PreferenceValues, DoublesAreWrittenWithSixDecimals)
{
    EXPECT_EQ(pv::FormatStoredDouble(91.44), "91.440000");
    EXPECT_EQ(pv::FormatStoredDouble(0.000254), "0.000254");
    // Six decimals are all that is kept, so a value under half a millionth is stored as zero.
    EXPECT_EQ(pv::FormatStoredDouble(0.0000004), "0.000000");
    EXPECT_EQ(pv::FormatStoredDouble(-1.0), "-1.000000");
}

TEST(PreferenceValues, TruncationGoesTowardZeroAndSaturates)
{
    EXPECT_EQ(pv::TruncateToInt(59.94), 59);
    EXPECT_EQ(pv::TruncateToInt(29.97), 29);
    EXPECT_EQ(pv::TruncateToInt(-1.5), -1);
    // Converting NaN or a value beyond int is undefined in C++, so these cases need an answer
    // before the cast.
    EXPECT_EQ(pv::TruncateToInt(std::nan("")), 0);
    EXPECT_EQ(pv::TruncateToInt(1e20), INT_MAX);
    EXPECT_EQ(pv::TruncateToInt(-1e20), INT_MIN);
}
