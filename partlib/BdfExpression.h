#pragma once
// The expressions of part-library fields: named definitions substituted as text, operators spaced
// out, tokens translated to postfix with one operator stack per nesting level, then evaluated.
// Angles of the trigonometric functions are in degrees; atan2 answers in radians.

#include "partlib/BdfMessages.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TokenLine;

namespace qvx::partlib {

struct Define {
    std::string name;
    std::string value;
};

// The definitions of one read in the order they were made, with a lookup by first letter so that
// substitution does not walk the whole list at every position.
class DefineList {
public:
    static constexpr std::size_t kMaxDefines = 10000;

    // Gives the value to the first definition whose name equals the start of name (case-insensitive),
    // else appends one. False when the list is full (nothing changed).
    bool Define(const std::string& name, const std::string& value);
    // The first definition, in list order, whose whole name starts text (case-insensitive); null if none.
    const qvx::partlib::Define* MatchAt(std::string_view text) const;
    std::size_t Size() const { return mDefines.size(); }
    void Clear();

private:
    std::vector<qvx::partlib::Define> mDefines;
    std::array<std::vector<int>, 256> mByFirst;
};

// Longest text the substitution and the spacing may build; longer ones are a script error (value 0).
constexpr std::size_t kMaxExpressionText = 2048;

// The text with the definitions substituted; empty after 100 passes that all substituted, or (with a
// script error) when the text grows past kMaxExpressionText.
std::string ExpandDefines(std::string_view text, const DefineList& defines, BdfMessages& messages);
// Spaces around every operator text (outside double quotes).
std::string SpaceOutOperators(std::string_view text);

// One translated expression in postfix order.
struct ExpressionItem {
    int op = -1; // operator table index, or -1 for an operand
    double value = 0.0;
};
struct ExpressionProgram {
    static constexpr int kMaxItems = 300;
    std::array<ExpressionItem, kMaxItems> items;
    int count = 0;
};

// Translates the tokens to postfix: 0, or -1 after a script error.
int CompileExpression(const TokenLine& tokens, ExpressionProgram& program, BdfMessages& messages);
// Evaluates postfix items; a non-finite value is a script error giving 0.
double RunExpression(const ExpressionProgram& program, BdfMessages& messages);

// The leading number of a text as the C conversion reads it (blanks, sign, digits, point, exponent);
// 0 when the text does not begin with one.
double LeadingNumber(std::string_view text);

// Evaluates fields against one read's definitions, reusing its buffers from call to call.
class ExpressionEvaluator {
public:
    ExpressionEvaluator(const DefineList& defines, BdfMessages& messages);
    ~ExpressionEvaluator();
    ExpressionEvaluator(const ExpressionEvaluator&) = delete;
    ExpressionEvaluator& operator=(const ExpressionEvaluator&) = delete;

    // The value of one field; an absent field (null) is 0.
    double Evaluate(const char* text);
    // Whether a field is a plain number or a valid expression.
    bool IsNumericOrExpression(const char* text);
    // Whether a field, its definitions substituted, gives a number: a valid expression or one token
    // that is a number as a whole ("12.5", "-3e2"; not "abc" or "100mm").
    bool GivesNumber(const char* text);

private:
    // Substitutes, spaces out and splits text; false (after a script error) when it is too long.
    bool Split(std::string_view text);

    const DefineList& mDefines;
    BdfMessages& mMessages;
    std::string mExpanded;
    std::string mScratch;
    std::string mSpaced;
    std::unique_ptr<TokenLine> mTokens;
    std::unique_ptr<ExpressionProgram> mProgram;
};

double EvaluateExpression(std::string_view text, const DefineList& defines, BdfMessages& messages);
bool IsNumericOrExpression(std::string_view text, const DefineList& defines, BdfMessages& messages);

} // namespace qvx::partlib
