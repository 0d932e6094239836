/*
 * Evaluation is checked here as a pair of outcomes: the number returned and the lines left in a
 * BdfMessages log. An expression goes through textual replacement of its defines, then spacing of
 * its operators, then evaluation, and separate tests look at the first two steps on their own.
 * Failures come back as the value 0, so only the log tells a failed expression from one that is
 * really 0. The last test compares results with those printed by a Python script.
 */
#include "partlib/BdfExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using qvx::partlib::BdfMessages;
using qvx::partlib::DefineList;
using qvx::partlib::ExpressionEvaluator;

namespace {

// Ends each message with a newline, so one string comparison checks the text, the order and the
// number of messages.
std::string AllLines(const BdfMessages& messages)
{
    std::string all;
    for (const std::string& line : messages.Lines())
        all += line + "\n";
    return all;
}

} // namespace

TEST(BdfExpression, ValuesAndScriptErrors)
{
    struct Case {
        const char* text;
        double value;
        const char* message; // the one message logged, or null
    };
    // Functions bind tighter than operators: "sin 30*2" is 0.5 times 2. Angles are in degrees,
    // except that atan2 answers radians, here pi/4. An acos or asin argument outside -1 to 1 acts
    // as the nearer bound, so acos(2) is 0. The remainder works on whole parts: -7.9 % 3.9 becomes
    // -7 % 3, which is -1, and a divisor of 0.5 becomes 0 and quietly gives 0. Arguments are
    // parted by spaces, so "pow(2,3)" lacks one.
    const Case cases[] = {
        {"2*3+4", 10, nullptr},
        {"2+3*4", 14, nullptr},
        {"(2+3)*4", 20, nullptr},
        {"-5+2", -3, nullptr},
        {"2*-3", -6, nullptr},
        {"sin 30", 0.5, nullptr},
        {"sin(30)", 0.5, nullptr},
        {"sin 30*2", 1, nullptr},
        {"atan2(1 1)", 0.7853981633974483, nullptr},
        {"atan(1)", 45, nullptr},
        {"ArcTan(1)", 45, nullptr},
        {"acos(2)", 0, nullptr},
        {"asin(-7)", -90, nullptr},
        {"pow(2, 3)", 8, nullptr},
        {"7 % 3", 1, nullptr},
        {"-7.9 % 3.9", -1, nullptr},
        {"7 % 0.5", 0, nullptr},
        {"12.5", 12.5, nullptr},
        {"+7", 7, nullptr},
        {"2*+3", 6, nullptr},
        {"  3.5e2xyz", 350, nullptr},
        {"abc", 0, nullptr},
        {"pow(2,3)", 0, "Script error: Missing argument(s) for function"},
        {"((((((((1))))))))", 0, "Script error: Parantheses nested too deeply"},
        {"(((((((1)))))))", 1, nullptr},
        {"(1", 0, "Script error: Lonely left paranthesis"},
        {"1)", 0, "Script error: Missing left paranthesis"},
        {"1 2", 0, "Script error: Illegal expression"},
        {"* 2", 0, "Script error: Illegal expression"},
        {"atan2(1 2 3)", 0, "Script error: Too many arguments in function call"},
        {"1/0", 0, "Script error: Value out of range"},
        {"sqrt(-1)", 0, "Script error: Value out of range"},
        {"1e999", 0, "Script error: Value out of range"},
        {"atan(1/0)", 0, "Script error: Value out of range"},
    };
    const DefineList none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh log for each case keeps one case's error from being counted against the next.
        BdfMessages messages;
        EXPECT_NEAR(qvx::partlib::EvaluateExpression(c.text, none, messages), c.value, 1e-12);
        // A null message demands an empty log, so a case that is 0 without an error, such as
        // "abc", is told apart from a failure.
        EXPECT_EQ(AllLines(messages), c.message ? std::string(c.message) + "\n" : std::string());
    }
}

TEST(BdfExpression, LimitsOfTheTranslation)
{
    const DefineList none;
    BdfMessages messages;
    // 31 pending operators on one level are the most.
    std::string many = "1";
    // An odd number of minus signs leaves -1. One more sign, added below, would give 1 if it were
    // accepted, so the 0 there shows the refusal.
    for (int i = 0; i < 31; ++i)
        many = "-" + many;
    EXPECT_EQ(qvx::partlib::EvaluateExpression(many, none, messages), -1);
    EXPECT_EQ(qvx::partlib::EvaluateExpression("-" + many, none, messages), 0);
    // The log is shared by the whole test, so it has to be compared before the later refusals can
    // add lines to it.
    EXPECT_EQ(AllLines(messages), "Script error: Too many operators\n");
    // 32 values waiting on the evaluation stack run out of room: no overrun, the value 0.
    std::string deep;
    // Each "atan2 1 " leaves one value waiting for its second argument: 30 of them and the final
    // "1 1" make 32.
    for (int i = 0; i < 30; ++i)
        deep += "atan2 1 ";
    EXPECT_EQ(qvx::partlib::EvaluateExpression(deep + "1 1", none, messages), 0);
    // More than 100 tokens, or a spaced-out text over 2 KB, is refused.
    std::string longSum = "1";
    // The leading 1 and 60 pairs of "+" and "1" make 121 tokens.
    for (int i = 0; i < 60; ++i)
        longSum += "+1";
    EXPECT_EQ(qvx::partlib::EvaluateExpression(longSum, none, messages), 0);
    EXPECT_EQ(qvx::partlib::EvaluateExpression(std::string(3000, '7'), none, messages), 0);
    // 1500 characters fit in 2 KB as typed, and pass it only once spaces are put between the
    // operators.
    EXPECT_EQ(qvx::partlib::EvaluateExpression(std::string(1500, '+'), none, messages), 0);
}

TEST(BdfExpression, DefinitionsAreSubstitutedAsText)
{
    DefineList defines;
    ASSERT_TRUE(defines.Define("L", "100"));
    struct Case {
        const char* text;
        double value;
    };
    // A name is matched at the start of a word and without regard to case, so "l" is replaced but
    // "xL" is not. In "(L+1)" the unreplaced L counts as 0, which leaves 0+1.
    const Case cases[] = {
        {"L/2", 50},
        {"Length", 100}, // becomes 100ength
        {"l", 100},
        {"2*(L+1)", 202},
        {"(L+1)", 1}, // the L is copied with the parenthesis that starts the word
        {"( L+1)", 101},
        {"3-L", -97},
        {"xL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BdfMessages messages;
        EXPECT_EQ(qvx::partlib::EvaluateExpression(c.text, defines, messages), c.value);
        EXPECT_TRUE(messages.Lines().empty());
    }
    BdfMessages messages;
    EXPECT_EQ(qvx::partlib::ExpandDefines("Length", defines, messages), "100ength");
    // A later definition that starts with a defined name changes that one.
    ASSERT_TRUE(defines.Define("Lx", "5"));
    // The size stays 1 because "Lx" lands on the entry for L and replaces its value instead of
    // adding a second entry.
    EXPECT_EQ(defines.Size(), 1u);
    EXPECT_EQ(qvx::partlib::EvaluateExpression("L", defines, messages), 5);
}

TEST(BdfExpression, SelfReferenceEndsEmptyOrAtTheCap)
{
    BdfMessages messages;
    DefineList stays;
    stays.Define("X", "X1"); // substituted again in every pass, never longer than the cap
    EXPECT_EQ(qvx::partlib::ExpandDefines("X", stays, messages), "");
    // The empty expansion evaluates to 0 and logs nothing, unlike the growing definition below.
    EXPECT_EQ(qvx::partlib::EvaluateExpression("X", stays, messages), 0);
    EXPECT_TRUE(messages.Lines().empty());

    DefineList grows;
    grows.Define("Y", "Y Y"); // doubles in every pass
    EXPECT_EQ(qvx::partlib::EvaluateExpression("Y", grows, messages), 0);
    EXPECT_EQ(AllLines(messages), "Script error: Expression too long\n");
}

TEST(BdfExpression, SpacingFindsOperatorsInsideWords)
{
    // "Distance" contains "tan", which is split out even in the middle of a word.
    EXPECT_EQ(qvx::partlib::SpaceOutOperators("Distance"), "Dis tan ce");
    EXPECT_EQ(qvx::partlib::SpaceOutOperators("atan2(1 1)"), " atan2 ( 1 1 ) ");
    EXPECT_EQ(qvx::partlib::SpaceOutOperators("acos(x)"), " acos ( x ) ");
    // The minus inside the quotes stays as it is, and only the one outside gets spaces.
    EXPECT_EQ(qvx::partlib::SpaceOutOperators("\"a-b\"-c"), "\"a-b\" - c");
}

TEST(BdfExpression, NumberOrExpression)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // This check is narrower than evaluation: "1e5" is refused although the evaluator reads
    // exponents, and "L" is refused although it is defined as 100.
    const Case cases[] = {
        {"12.5", true}, {"-3", true}, {"+7", true}, {"1e5", false}, {"3-rail", true}, {"L", false},
        {"1.2.3", false}, {"5-", true}, {"abc", false}, {"(1", false}, {"", false},
    };
    DefineList defines;
    defines.Define("L", "100");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BdfMessages messages;
        EXPECT_EQ(qvx::partlib::IsNumericOrExpression(c.text, defines, messages), c.expected);
    }
    BdfMessages sink;
    ExpressionEvaluator evaluator(defines, sink);
    EXPECT_EQ(evaluator.Evaluate(nullptr), 0.0) << "an absent field reads as 0";
    EXPECT_FALSE(evaluator.IsNumericOrExpression(nullptr));
}

TEST(BdfExpression, AgreesWithAnIndependentPythonEvaluation)
{
    const std::string command = std::string("/usr/bin/python3 ") + PARTLIB_EXPRESSION_ORACLE + " 20261214 600";
    // The deleter closes the pipe even when an ASSERT leaves the test early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    const DefineList none;
    char line[4096];
    int compared = 0;
    // Each line holds an expression, a tab and the expected value.
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::string text(line);
        const std::size_t tab = text.find('\t');
        ASSERT_NE(tab, std::string::npos) << text;
        const double expected = std::stod(text.substr(tab + 1));
        text.resize(tab);
        BdfMessages messages;
        const double value = qvx::partlib::EvaluateExpression(text, none, messages);
        // The tolerance is relative above 1 and absolute below: an expected 1000 allows 1e-6, an
        // expected 0.5 allows 1e-9.
        EXPECT_NEAR(value, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << text;
        EXPECT_TRUE(messages.Lines().empty()) << text << ": " << AllLines(messages);
        ++compared;
    }
    // popen succeeds even when the shell cannot start the command, so without this count a missing
    // interpreter would pass as agreement.
    EXPECT_GT(compared, 0) << "the oracle wrote nothing";
}
