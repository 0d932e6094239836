// script.log's formats: one fitting conversion is applied, anything else is written as text.

#include "scripting/lua/LuaLogFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Compares the number and text formatters with expected lines, covering formats they apply and
// formats they return as plain text.
TEST(LuaLogFormat, OneFittingConversionIsAppliedOtherwiseTheFormatIsText)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // Integer conversions drop the fraction (42.9 gives 42), hold 1e300 at 9.2e18 and turn NaN
    // into 0. Length modifiers, star widths and huge widths leave the format unconverted.
    const Case cases[] = {
        {"%f", 2, "2.000000"},
        {"speed %5.1f km/h", 12.34, "speed  12.3 km/h"},
        {"%d%%", 42.9, "42%"},
        {"%x", 255, "ff"},
        {"%d", 1e300, "9200000000000000000"},
        {"%d", std::nan(""), "0"},
        {"%n", 1, "%n"},
        {"%s", 1, "%s"},
        {"%d %d", 1, "%d %d"},
        {"%*d", 1, "%*d"},
        {"%99999d", 1, "%99999d"},
        {"%ld", 1, "%ld"},
        {"plain", 1, "plain"},
        {"100%%", 1, "100%"},
        {"%", 1, "%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLogNumber(c.format, c.value), c.expected) << c.format;
}

TEST(LuaLogFormat, TextTakesOnlyAStringConversionAndMayHoldNulBytes)
{
    EXPECT_EQ(FormatLogText("name: %s.", "track"), "name: track.");
    EXPECT_EQ(FormatLogText("%-6s|", "ab"), "ab    |");
    EXPECT_EQ(FormatLogText("%d", "ab"), "%d");
    // The explicit length 3 keeps the NUL inside the argument; the formatted text ends before it.
    EXPECT_EQ(FormatLogText("%s", std::string("a\0b", 3)), "a");
}
