/*
 * Checks the parsing and formatting of text, mostly with tables of inputs and expected results,
 * along with the rounding to table values. The line splitters return 0 or an error code and keep
 * their fields for lookup by index, and one object is split repeatedly, so nothing of the previous
 * line may remain. Output variables often start with other values, to show whether a refused input
 * clears them or leaves them alone.
 */
#include "foundation/ErrorCodes.h"
#include "foundation/TableValue.h"
#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

TEST(CsvLine, QuotedFieldWithComma)
{
    CsvLine line;
    // The comma inside quotes does not split. Blanks around the quoted field and the line end are
    // dropped, but the blank after four belongs to that unquoted field and stays.
    ASSERT_EQ(line.Split("one, \"two, three\" ,four \r\n"), 0);
    ASSERT_EQ(line.GetCount(), 3);
    EXPECT_STREQ(line.GetField(0), "one");
    EXPECT_STREQ(line.GetField(1), "two, three");
    EXPECT_STREQ(line.GetField(2), "four ");
    EXPECT_EQ(line.GetField(3), nullptr);
}

TEST(CsvLine, FieldCasesTable)
{
    struct Case {
        const char* text;
        int rc;
        int count;
    };
    // A field with an unclosed quote is not counted, so only the a before it remains. An empty
    // field between commas counts, while an empty line has no fields at all.
    const Case cases[] = {
        {"a,\"b,c", qvx::kErrImproperlyTerminated, 1},
        {"a,\"", qvx::kErrImproperlyTerminated, 1},
        {"a,,b", 0, 3},
        {"", 0, 0},
        {"\n", 0, 0},
    };
    CsvLine line;
    for (const auto& c : cases) {
        EXPECT_EQ(line.Split(c.text), c.rc) << c.text;
        EXPECT_EQ(line.GetCount(), c.count) << c.text;
        EXPECT_EQ(line.GetStatus(), c.rc);
    }
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += std::to_string(i) + (i < 39 ? "," : "");
    EXPECT_EQ(line.Split(forty.c_str()), 0);
    // The first 32 fields are kept and the other 8 are dropped without an error.
    EXPECT_EQ(line.GetCount(), 32);
    EXPECT_STREQ(line.GetField(31), "31");
    line.SetDelimiter('\t');
    ASSERT_EQ(line.Split("x y\tz"), 0);
    EXPECT_STREQ(line.GetField(0), "x y");
    EXPECT_STREQ(line.GetField(1), "z");
}

TEST(TextFile, ReadsLinesUntilEnd)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("a,b\n\"open\n", f);
    std::fputs((std::string(3000, 'x') + "\n").c_str(), f);
    // Besides going back to the start, C requires a reposition between writing to a stream and
    // reading from it.
    std::rewind(f);
    TextFile tf;
    tf.Attach(f);
    EXPECT_EQ(tf.ReadLine(), 0);
    EXPECT_EQ(tf.Line().GetCount(), 2);
    // The unclosed quote is reported for its own line only; the next read goes on with the line
    // after it.
    EXPECT_EQ(tf.ReadLine(), qvx::kErrImproperlyTerminated);
    EXPECT_EQ(tf.ReadLine(), 0);
    // One read takes at most 2047 characters, which leaves 3000 - 2047 = 953 for the next.
    EXPECT_EQ(std::string(tf.Line().GetField(0)).size(), 2047u);
    EXPECT_EQ(tf.ReadLine(), 0);  // the rest of the long line
    EXPECT_EQ(tf.ReadLine(), qvx::kErrEndOfFile);
    tf.Close();
}

TEST(TokenLine, QuotingCommasAndLimits)
{
    TokenLine t;
    // Blanks and commas both separate tokens, and a comma with blanks around it does not make an
    // empty one.
    ASSERT_EQ(t.Split("   word \"quoted text\" , 42\r\n"), 0);
    ASSERT_EQ(t.GetCount(), 3);
    EXPECT_STREQ(t.GetField(0), "word");
    EXPECT_STREQ(t.GetField(1), "quoted text");
    EXPECT_STREQ(t.GetField(2), "42");
    EXPECT_EQ(t.GetField(3), nullptr);
    EXPECT_EQ(t.GetField(100), nullptr);

    // A doubled quote does not end the field, and both characters are kept in it.
    ASSERT_EQ(t.Split("\"say \"\"hi\"\"\" x"), 0);
    EXPECT_STREQ(t.GetField(0), "say \"\"hi\"\"");
    EXPECT_STREQ(t.GetField(1), "x");

    // Unlike CsvLine, an unclosed quote is accepted and takes the rest of the line.
    ASSERT_EQ(t.Split("a \"unclosed b c"), 0);
    EXPECT_EQ(t.GetCount(), 2);
    EXPECT_STREQ(t.GetField(1), "unclosed b c");

    std::string many;
    for (int i = 0; i < 120; ++i)
        many += "t ";
    // Of the 120 tokens the first 100 stay readable although the call reports an error.
    EXPECT_EQ(t.Split(many.c_str()), qvx::kErrTooManyArguments);
    EXPECT_EQ(t.GetCount(), 100);
    t.Free();
    EXPECT_EQ(t.GetField(0), nullptr);
}

TEST(Formatting, FormatMsAndCentre)
{
    // The result is padded to 6 characters with true and to 4 with false. Longer numbers widen it,
    // and values are held between 0.0 and 9999.9.
    EXPECT_EQ(FormatMs(12.34, true), "  12.3");
    EXPECT_EQ(FormatMs(12.34, false), "12.3");
    EXPECT_EQ(FormatMs(5.0, true), "   5.0");
    EXPECT_EQ(FormatMs(5.0, false), " 5.0");
    EXPECT_EQ(FormatMs(1234.56, false), "1234.6");
    EXPECT_EQ(FormatMs(99999.0, false), "9999.9");
    EXPECT_EQ(FormatMs(-3.0, false), " 0.0");
    std::string s = "ab";
    // Three blanks are spare; one goes to the left and two to the right. Text longer than the
    // field is left as it is.
    CentreInField(s, 5);
    EXPECT_EQ(s, " ab  ");
    s = "toolong";
    CentreInField(s, 3);
    EXPECT_EQ(s, "toolong");
}

TEST(CommandLine, SwitchValues)
{
    // A value starting with a slash is the next switch, so it counts as absent, as do an empty
    // value and an index past the end. Otherwise the value ends at a slash or at its closing
    // quote, and the quotes are removed.
    const std::vector<std::string> values = {"Zeltor", "/x", "\"My Co\"/y", "abc/def", ""};
    std::string out = "junk";
    EXPECT_EQ(CopySwitchValue(values, out, 0), 0);
    EXPECT_EQ(out, "Zeltor");
    EXPECT_EQ(CopySwitchValue(values, out, 1), qvx::kErrNotPresent);
    EXPECT_EQ(out, "");
    EXPECT_EQ(CopySwitchValue(values, out, 2), 0);
    EXPECT_EQ(out, "My Co");
    EXPECT_EQ(CopySwitchValue(values, out, 3), 0);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(CopySwitchValue(values, out, 4), qvx::kErrNotPresent);
    EXPECT_EQ(CopySwitchValue(values, out, 9), qvx::kErrNotPresent);
}

TEST(Gps, Positions)
{
    struct Case {
        const char* text;
        int result;
        double latitude;
        double longitude;
    };
    // Minutes are divided by 60 and south and west are negative: W122 15.0 gives -(122 + 15 / 60)
    // = -122.25. Missing minutes and an unreadable letter or number give different errors.
    const Case cases[] = {
        {"N47 30.0 W122 15.0", 0, 47.5, -122.25},
        {"n47 30 w8 15", 0, 47.5, -8.25},
        {"S1 0 E2 30", 0, -1.0, 2.5},
        {"N47 30.0 W122", qvx::kErrOutOfRange, 0, 0},
        {"X47 30.0 W122 15.0", qvx::kErrInvalidArgument, 0, 0},
        {"N47 30.0 Q122 15.0", qvx::kErrInvalidArgument, 0, 0},
        {"N47 3x E8 1", qvx::kErrInvalidArgument, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GeoPosition position{1.0, 2.0, 3.0};
        EXPECT_EQ(ParseGpsPosition(position, c.text), c.result);
        if (c.result != 0) {
            // A refused line fills nothing, not even the latitude it read first.
            EXPECT_EQ(position.longitude, 1.0);
            EXPECT_EQ(position.latitude, 2.0);
            EXPECT_EQ(position.radius, 3.0);
            continue;
        }
        EXPECT_DOUBLE_EQ(position.latitude, c.latitude);
        EXPECT_DOUBLE_EQ(position.longitude, c.longitude);
        EXPECT_EQ(position.radius, 6378100.0);
    }
}

TEST(TableValue, RoundsDownToTheLargestEntryWithinTheTolerance)
{
    struct Case {
        const char* what;
        double x;
        std::vector<double> table;
        double expected;
    };
    // 9.999995 is 0.000005 below 10 and still takes it, while 9.99998 is 0.00002 below and does
    // not. When no entry qualifies, the value itself comes back.
    const Case cases[] = {
        {"empty table", 3.0, {}, 3.0},
        {"every entry above", 3.0, {4.0, 5.0}, 3.0},
        {"a hair below an entry", 9.999995, {10.0}, 10.0},
        {"just outside the tolerance, next lower", 9.99998, {8.0, 10.0}, 8.0},
        {"just outside the tolerance, none lower", 9.99998, {10.0}, 9.99998},
        {"largest qualifying, any order", 7.5, {2.0, 7.0, 3.0, 9.0}, 7.0},
        {"zero and negative entries never chosen", 1.0, {0.0, -2.0}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RoundDownToTableValue(c.x, c.table), c.expected);
    }
}

TEST(Formatting, ValuesThatAreNotNumbers)
{
    EXPECT_EQ(FormatMs(std::nan(""), false), " 0.0");
    // Without the cap this number would print with about 300 digits.
    EXPECT_EQ(FormatMs(1e300, true), "9999.9");
}
