/*
 * Pins down the string class's behaviour at its edges: positions outside the text, empty
 * arguments, bytes beyond ASCII and embedded zeros. Calls that cut or search return new values or
 * indexes, while editing calls change the string in place and return a count or the new length.
 * Formatting is checked under a changed process locale, and loading by number relies on a string
 * table filled first by the test.
 */
#include "platform/core/CString.h"
#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(CString, ExtractionClampsToTheString)
{
    const CString s("Hello world");
    EXPECT_EQ(s.Mid(6), "world");
    EXPECT_EQ(s.Mid(6, 3), "wor");
    // A negative start is moved to 0 while the count stays 2.
    EXPECT_EQ(s.Mid(-3, 2), "He");
    EXPECT_EQ(s.Mid(20), "");
    EXPECT_EQ(s.Mid(3, -1), "");
    EXPECT_EQ(s.Left(5), "Hello");
    EXPECT_EQ(s.Left(50), "Hello world");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(5), "world");
    EXPECT_EQ(s.Right(50), "Hello world");
    // The argument is a set of characters, not a prefix: H, e, l and l belong to it, and 'o' ends
    // the span.
    EXPECT_EQ(s.SpanIncluding("leH"), "Hell");
    EXPECT_EQ(s.SpanExcluding(" "), "Hello");
    EXPECT_EQ(s.GetAt(1), 'e');
    EXPECT_EQ(s[4], 'o');
    EXPECT_EQ(s[static_cast<size_t>(4)], 'o');
    EXPECT_EQ(s.GetAt(99), '\0');
}

TEST(CString, Search)
{
    const CString s("a,b;;c,d");
    EXPECT_EQ(s.Find(','), 1);
    EXPECT_EQ(s.Find(',', 2), 6);
    EXPECT_EQ(s.Find("c,"), 5);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.Find('a', 100), -1);
    EXPECT_EQ(s.ReverseFind(','), 6);
    // Finds the earliest match of either character: ';' at 3 comes before 'd' at 7.
    EXPECT_EQ(s.FindOneOf(";d"), 3);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(CString, TokenizeSkipsEmptyFieldsAndEnds)
{
    const CString s(";;a;bb;;c;");
    std::string joined;
    int pos = 0;
    // Each call moves pos past the token it returns, and pos turns negative when no token is left.
    // It must still be non-negative after the last token, or "c" would be lost.
    for (CString token = s.Tokenize(";", pos); pos >= 0; token = s.Tokenize(";", pos))
        joined += std::string(token) + "|";
    EXPECT_EQ(joined, "a|bb|c|");

    int all = 0;
    // With no separators the whole string is one token; the next call finds nothing and sets the
    // position to -1.
    EXPECT_EQ(CString("abc").Tokenize("", all), "abc");
    EXPECT_EQ(CString("abc").Tokenize("", all), "");
    EXPECT_EQ(all, -1);
}

TEST(CString, ChangesReturnCountsOrLengths)
{
    CString s("one two one two one");
    EXPECT_EQ(s.Replace("one", "three"), 3);
    EXPECT_EQ(s, "three two three two three");
    EXPECT_EQ(s.Replace("", "x"), 0);
    // Three from "three" and two from "two" make five.
    EXPECT_EQ(s.Replace('t', 'T'), 5);
    EXPECT_EQ(s.Remove('e'), 6);
    EXPECT_EQ(s, "Thr Two Thr Two Thr");

    CString t("abc");
    EXPECT_EQ(t.Insert(1, "XY"), 5);
    // A position past the end is moved to the end, so '!' is appended.
    EXPECT_EQ(t.Insert(99, '!'), 6);
    EXPECT_EQ(t, "aXYbc!");
    EXPECT_EQ(t.Delete(1, 2), 4);
    EXPECT_EQ(t.Delete(3, 50), 3);
    EXPECT_EQ(t, "abc");
    // The start is moved to 0 and the default count is 1, so just 'a' goes.
    EXPECT_EQ(t.Delete(-5), 2);
    EXPECT_EQ(t, "bc");
}

TEST(CString, TrimAndCaseTouchOnlyAscii)
{
    CString s(" \t x y \r\n");
    EXPECT_EQ(CString(s).Trim(), "x y");
    EXPECT_EQ(CString(s).TrimLeft(), "x y \r\n");
    EXPECT_EQ(CString(s).TrimRight(), " \t x y");
    EXPECT_EQ(CString("xxabxx").Trim('x'), "ab");
    EXPECT_EQ(CString("-+ab+").TrimLeft("+-"), "ab+");

    // The last byte is not valid UTF-8 by itself. Case changes must leave it and the multi-byte
    // letters as they are.
    CString u("Größe é\xE9");
    u.MakeUpper();
    EXPECT_EQ(u, "GRößE é\xE9");
    u.MakeLower();
    EXPECT_EQ(u, "größe é\xE9");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
}

TEST(CString, Comparison)
{
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    // 0xE9 is 233 unsigned, above 'z' at 122; as a signed char it would be negative and sort
    // first.
    EXPECT_GT(CString("\xE9").Compare("z"), 0) << "bytes compare unsigned";
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("ab").CompareNoCase("ABC"), 0);
    EXPECT_GT(CString("abc").CompareNoCase("AB"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("a" < CString("b"));
    EXPECT_TRUE(CString("b") >= "a");
    EXPECT_TRUE("x" == CString("x"));
    EXPECT_TRUE(CString("x") != "y");
}

TEST(CString, FormatUsesTheCLocaleAndTakesStrings)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the check holds either way

    CString s;
    const CString name("track");
    // A German locale would print "1,500". The value 99.25 rounds to 99.2 and is padded to five
    // characters, which gives the two spaces before it.
    s.Format("%s %d %.3f %5.1f%%", name, 42, 1.5, 99.25);
    EXPECT_EQ(s, "track 42 1.500  99.2%");
    s.AppendFormat(" [%s]", std::string("x"));
    EXPECT_EQ(s, "track 42 1.500  99.2% [x]");

    CString big;
    big.Format("%s", std::string(1000, 'q'));
    EXPECT_EQ(big.GetLength(), 1000);
    // The argument's text must be read before the target's buffer changes.
    big.AppendFormat("%s", big);
    EXPECT_EQ(big, CString('q', 2000)) << "an argument may be the string itself";
    big.Format("%s%s", big, big);
    EXPECT_EQ(big.GetLength(), 4000);

    // The locale belongs to the whole process, so later tests would inherit the change.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CString, Buffers)
{
    CString s;
    char* p = s.GetBuffer(16);
    // GetBuffer(16) leaves room for 16 characters plus the terminator, hence 17. ReleaseBuffer
    // without a length then measures up to the terminator.
    std::snprintf(p, 17, "%s", "hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);

    p = s.GetBufferSetLength(3);
    p[0] = 'H';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "Hel");
}

TEST(CString, ConcatenationAndEmbeddedBytes)
{
    CString s = CString("a") + "b" + 'c' + CString("d");
    s += "e";
    s += 'f';
    EXPECT_EQ(s, "abcdef");
    EXPECT_EQ("x" + s, "xabcdef");
    // The explicit length keeps the zero byte; measured as a C string, the text would end after
    // 'a'.
    const CString withZero("a\0b", 3);
    EXPECT_EQ(withZero.GetLength(), 3);
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString('-', 3), "---");
}

TEST(CString, LoadStringReadsTheStringTable)
{
    StringTable::Set({{61001, "Loading \"%s\"..."}, {61002, "%d.%1d seconds"}});
    CString s("unchanged");
    EXPECT_FALSE(s.LoadString(61999));
    EXPECT_EQ(s, "unchanged");
    EXPECT_TRUE(s.LoadString(61001));
    EXPECT_EQ(s, "Loading \"%s\"...");
    // The unsigned number selects the overload that takes its format text from the string table.
    s.Format(61002u, 3, 4);
    EXPECT_EQ(s, "3.4 seconds");
}
