/*
 * Turns the text of a field into a number in stages: text, tokens, postfix items, value.
 * ExpressionEvaluator drives them: Split substitutes the definitions, puts blanks around operators
 * and cuts the result into tokens, CompileExpression passes these to Translation, which orders
 * operators by priority within each bracket level, and RunExpression works the items off on a
 * value stack. A field of one token skips the last two stages. The spacing, the translation and
 * the run share one operator table, and the evaluator's buffers hold the result of its latest
 * Split only.
 */
#include "partlib/BdfExpression.h"

#include "partlib/BdfSections.h"

#include "foundation/LogFile.h"
#include "foundation/PlanLines.h"
#include "foundation/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qvx::partlib {

namespace {

// The priority of functions, negation and brackets, above the 11 and 10 of the infix operators.
// The code also compares against it to tell infix operators from the rest.
constexpr int kFunction = 98;
// Counts the level outside brackets too, so brackets can nest 7 deep.
constexpr int kMaxLevels = 8;
constexpr int kMaxPending = 31;
constexpr int kMaxStack = 31;
constexpr int kMaxPasses = 100;

// The values index kOperators, so the order here and in the table must stay the same.
enum Op : int { kAcos, kAsin, kAtan2, kAtan, kArcTan, kSqrt, kAbs, kCos, kSin, kTan, kPow, kMul, kDiv, kRem, kAdd,
                kSub, kNeg, kOpen, kClose, kOpCount };

struct OperatorEntry {
    const char* text;
    std::size_t length;
    int priority;
    // For a function, the operands it takes. An infix operator has 1, the right-hand operand still
    // to come, although it works on two values.
    int arguments;
};

// In the order of lookup: "atan2" before "atan", "acos" before "cos"; a "-" token is subtraction and,
// where no operand came before it, the negation that follows it.
constexpr OperatorEntry kOperators[kOpCount] = {
    {"acos", 4, kFunction, 1}, {"asin", 4, kFunction, 1}, {"atan2", 5, kFunction, 2}, {"atan", 4, kFunction, 1},
    {"ArcTan", 6, kFunction, 1}, {"sqrt", 4, kFunction, 1}, {"abs", 3, kFunction, 1}, {"cos", 3, kFunction, 1},
    {"sin", 3, kFunction, 1}, {"tan", 3, kFunction, 1}, {"pow", 3, kFunction, 2}, {"*", 1, 11, 1}, {"/", 1, 11, 1},
    {"%", 1, 11, 1}, {"+", 1, 10, 1}, {"-", 1, 10, 1}, {"-", 1, kFunction, 0}, {"(", 1, kFunction, 0},
    {")", 1, kFunction, 0},
};

// Changes ASCII letters only and ignores the locale. The unsigned result also serves as the bucket
// index in DefineList.
unsigned char Lower(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

bool IsIdentifierChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '$' || c == '.' ||
           c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// For each first character, the operators whose text begins with it, in table order (-1 ends).
using FirstCharIndex = std::array<std::array<signed char, 6>, 256>;

// Five operators begin with "a", so a row of six still ends in -1. A seventh with the same first
// character would run past the row, which constant evaluation rejects at compile time.
constexpr FirstCharIndex MakeFirstCharIndex()
{
    FirstCharIndex index{};
    for (auto& row : index)
        row = {-1, -1, -1, -1, -1, -1};
    for (int i = 0; i < kOpCount; ++i) {
        auto& row = index[static_cast<unsigned char>(kOperators[i].text[0])];
        std::size_t slot = 0;
        while (row[slot] >= 0)
            ++slot;
        row[slot] = static_cast<signed char>(i);
    }
    return index;
}

constexpr FirstCharIndex kByFirstChar = MakeFirstCharIndex();

// The operator whose text starts text, in table order; -1 when none does.
int OperatorAt(std::string_view text)
{
    // Reads the first character, so text must not be empty. The comparison respects case: "sin" is
    // found, "SIN" is not.
    for (const signed char i : kByFirstChar[static_cast<unsigned char>(text[0])]) {
        if (i < 0)
            break;
        const OperatorEntry& e = kOperators[i];
        if (text.size() >= e.length && std::memcmp(text.data(), e.text, e.length) == 0)
            return i;
    }
    return -1;
}

// The first table entry whose whole text is the token; -1 when none is.
int OperatorToken(const char* token)
{
    // An empty token looks up the row of the zero character, which holds no operator, and gives
    // -1. For "-" the subtraction entry comes first; Translation turns it into negation where
    // needed.
    for (const signed char i : kByFirstChar[static_cast<unsigned char>(token[0])]) {
        if (i < 0)
            break;
        if (std::strcmp(token, kOperators[i].text) == 0)
            return i;
    }
    return -1;
}

// One pass of substitution; whether anything was substituted.
bool ExpandOnce(std::string_view text, const DefineList& defines, std::string& out)
{
    // A pass need not reach each name. With A defined as 5, "A*A" becomes "5*A", because the "*"
    // takes the word after it along unexamined; the next pass gives "5*5", and a third finds
    // nothing left.
    bool substituted = false;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    // Stops soon after the limit is passed; the caller recognises the overrun by the length of
    // out.
    while (pos < n && out.size() <= kMaxExpressionText) {
        const char c = text[pos];
        // Copied singly, so that a name directly after a blank or a minus is looked up in the same
        // pass.
        if (c == ' ' || c == '\t' || c == '-') {
            out += c;
            ++pos;
            continue;
        }
        if (const Define* d = defines.MatchAt(text.substr(pos))) {
            out += d->value;
            pos += d->name.size();
            substituted = true;
            continue;
        }
        out += c;
        ++pos;
        // Takes the rest of the word along, so that a definition B does not match inside "AB".
        while (pos < n && IsIdentifierChar(text[pos]))
            out += text[pos++];
        while (pos < n && !IsIdentifierChar(text[pos]))
            out += text[pos++];
    }
    return substituted;
}

// Angles are scaled to radians before the call and back to degrees after the inverse functions, so
// atan of 1 gives 45.
double Apply1(int op, double x)
{
    switch (op) {
    case kAcos: return qvx::ClampedAcos(x) * kRadian;
    case kAsin: return qvx::ClampedAsin(x) * kRadian;
    case kAtan:
    case kArcTan: return std::atan(x) * kRadian;
    case kSqrt: return std::sqrt(x);
    case kAbs: return std::fabs(x);
    case kCos: return std::cos(x * kDegree);
    case kSin: return std::sin(x * kDegree);
    case kTan: return std::tan(x * kDegree);
    case kNeg: return -x;
    default: return x;
    }
}

// a is the left operand or first argument. Division by zero is let through as a non-finite value,
// which RunExpression reports.
double Apply2(int op, double a, double b)
{
    switch (op) {
    case kAtan2: return std::atan2(a, b);
    case kPow: return std::pow(a, b);
    case kMul: return a * b;
    case kDiv: return a / b;
    case kRem: {
        // Remainder of the truncated integers; fmod keeps it exact without an integer overflow.
        const double divisor = std::trunc(b);
        // A divisor between -1 and 1 truncates to 0 and gives 0. Otherwise 7.9 % 3.5 is fmod(7, 3)
        // = 1, and the sign follows the dividend.
        return divisor == 0.0 ? 0.0 : std::fmod(std::trunc(a), divisor);
    }
    case kAdd: return a + b;
    case kSub: return a - b;
    default: return a;
    }
}

// Translation state: one pending-operator stack per nesting level.
class Translation {
public:
    Translation(ExpressionProgram& program, BdfMessages& messages) : mProgram(program), mMessages(messages)
    {
        // The evaluator reuses one program, so the items of the previous expression are dropped
        // first.
        mProgram.count = 0;
    }

    // Operands go straight to the program while operators wait. For "2 + 3 * 4" the "*" outranks
    // the waiting "+", so both stay until Finish, which gives 2 3 4 * +. Returns 0 on success.
    int Token(const char* token)
    {
        const int op = OperatorToken(token);
        return op >= 0 ? Operator(op) : Operand(token);
    }

    int Finish()
    {
        if (mLevel != 0)
            return Fail("Lonely left paranthesis");
        return FlushLevel() ? 0 : Fail("Expression too long");
    }

private:
    int Operator(int op)
    {
        // A sign before an operand: minus negates, plus changes nothing (so "+7" stays a number).
        if (!mAfterOperand && op == kAdd)
            return 0;
        // Negation has function priority and so binds before any infix operator: "2 * - 3" becomes
        // 2 3 neg *.
        if (!mAfterOperand && op == kSub)
            op = kNeg;
        if (!mAfterOperand && kOperators[op].priority != kFunction)
            return Fail("Illegal expression");
        if (op == kOpen) {
            if (mLevel == kMaxLevels - 1)
                return Fail("Parantheses nested too deeply");
            // Operators before the bracket stay on the outer level until its content is out: "2 *
            // ( 3 + 4 )" gives 2 3 4 + *.
            mPending[static_cast<std::size_t>(++mLevel)] = 0;
            return 0;
        }
        if (op == kClose) {
            if (mLevel == 0)
                return Fail("Missing left paranthesis");
            // Catches "( 3 + )" as well as "pow ( 2 )", where one of two arguments is still
            // wanted.
            if (mWanted != 0)
                return Fail("Missing argument(s) for function");
            if (!FlushLevel())
                return Fail("Expression too long");
            --mLevel;
            // An operand straight after the bracket is then reported as an illegal expression, not
            // as one argument too many.
            mLastArguments = 0;
            return 0;
        }
        const int priority = kOperators[op].priority;
        int& pending = mPending[static_cast<std::size_t>(mLevel)];
        auto& stack = mStacks[static_cast<std::size_t>(mLevel)];
        // Waiting operators of higher priority go out first, and infix ones of equal priority too,
        // which groups from the left: "8 - 3 - 2" gives 8 3 - 2 - = 3. Functions of equal priority
        // stay, so in "sin cos 60" the cosine is applied first.
        while (pending > 0) {
            const int top = kOperators[stack[static_cast<std::size_t>(pending - 1)]].priority;
            if (!(top > priority || (top == priority && priority != kFunction)))
                break;
            if (!Emit(stack[static_cast<std::size_t>(--pending)], 0.0))
                return Fail("Expression too long");
        }
        if (pending == kMaxPending)
            return Fail("Too many operators");
        stack[static_cast<std::size_t>(pending++)] = op;
        mWanted = mLastArguments = kOperators[op].arguments;
        if (priority != kFunction)
            mAfterOperand = false;
        return 0;
    }

    int Operand(const char* token)
    {
        // Two operands in a row pass only while a function wants more, as in "pow ( 2 3 )"; "2 3"
        // fails.
        if (mAfterOperand && mWanted <= 0)
            return Fail(mLastArguments != 0 ? "Too many arguments in function call" : "Illegal expression");
        // A token that does not begin with a number counts as 0, so an undefined name gives "abc +
        // 1" the value 1.
        if (!Emit(-1, LeadingNumber(token)))
            return Fail("Expression too long");
        mAfterOperand = true;
        if (mWanted > 0)
            --mWanted;
        return 0;
    }

    // Writes out the current level's operators, last one first; used at a closing bracket and at
    // the end.
    bool FlushLevel()
    {
        int& pending = mPending[static_cast<std::size_t>(mLevel)];
        auto& stack = mStacks[static_cast<std::size_t>(mLevel)];
        while (pending > 0) {
            if (!Emit(stack[static_cast<std::size_t>(--pending)], 0.0))
                return false;
        }
        return true;
    }

    // Keeps one item free for the end marker.
    bool Emit(int op, double value)
    {
        if (mProgram.count >= ExpressionProgram::kMaxItems - 1)
            return false;
        mProgram.items[static_cast<std::size_t>(mProgram.count++)] = {op, value};
        return true;
    }

    int Fail(const char* text)
    {
        // Empties the half-built program, so that running it would give 0. The callers test for a
        // non-zero result, which comes from ScriptError.
        mProgram.count = 0;
        return mMessages.ScriptError(text);
    }

    ExpressionProgram& mProgram;
    BdfMessages& mMessages;
    std::array<std::array<int, kMaxPending>, kMaxLevels> mStacks{};
    std::array<int, kMaxLevels> mPending{};
    int mLevel = 0;
    // Decides whether "+" or "-" is a sign or an infix operator.
    bool mAfterOperand = false;
    // Operands the latest operator still expects.
    int mWanted = 0;
    // Only selects the message when an operand is one too many.
    int mLastArguments = 0;
};

} // namespace

bool DefineList::Define(const std::string& name, const std::string& value)
{
    // An empty name would match at each position of a text, so it is dropped and still counts as
    // success.
    if (name.empty())
        return true;
    for (int index : mByFirst[Lower(name[0])]) {
        qvx::partlib::Define& d = mDefines[static_cast<std::size_t>(index)];
        // A text that starts with the longer new name also starts with the earlier one, so MatchAt
        // would never reach a separate entry for it. With "R" defined, defining "R2" therefore
        // changes "R".
        if (StartsWithNoCase(name, d.name)) {
            d.value = value;
            return true;
        }
    }
    if (mDefines.size() >= kMaxDefines)
        return false;
    // The index is the list size before the append below, so the two lines must keep this order.
    mByFirst[Lower(name[0])].push_back(static_cast<int>(mDefines.size()));
    mDefines.push_back({name, value});
    return true;
}

const Define* DefineList::MatchAt(std::string_view text) const
{
    if (text.empty())
        return nullptr;
    // Indices are appended in ascending order, so the first hit in the bucket is also the first in
    // the list. The pointer returned holds until the next Define or Clear.
    for (int index : mByFirst[Lower(text[0])]) {
        const qvx::partlib::Define& d = mDefines[static_cast<std::size_t>(index)];
        if (StartsWithNoCase(text, d.name))
            return &d;
    }
    return nullptr;
}

void DefineList::Clear()
{
    // List and buckets are emptied together; indices left over would point past the end of the
    // list.
    mDefines.clear();
    for (auto& bucket : mByFirst)
        bucket.clear();
}

namespace {

// ExpandDefines into out, with scratch as the second buffer of the passes.
void ExpandDefinesInto(std::string_view text, const DefineList& defines, BdfMessages& messages, std::string& out,
                       std::string& scratch)
{
    out.assign(text);
    // Without definitions the text passes at whatever length; the evaluator's Split checks it
    // after spacing.
    if (defines.Size() == 0)
        return;
    // Values may contain names themselves: with A defined as "B+1" and B as "2", "A" becomes
    // "B+1", then "2+1", and a third pass without a substitution ends the loop.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        scratch.clear();
        const bool substituted = ExpandOnce(out, defines, scratch);
        if (scratch.size() > kMaxExpressionText) {
            messages.ScriptError("Expression too long");
            out.clear();
            return;
        }
        out.swap(scratch);
        if (!substituted)
            return;
    }
    // Reached by definitions that lead back to themselves, such as A defined as A; no message is
    // given.
    out.clear();
}

// Lets the tokens be split at blanks: "2*sin(30)" becomes "2 * sin ( 30 ) ", with a blank at the
// end.
void SpaceOutOperatorsInto(std::string_view text, std::string& out)
{
    out.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        // Quoted text is copied unchanged, up to the end if the closing quote is absent.
        if (c == '"') {
            const std::size_t close = text.find('"', pos + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            out.append(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const int op = OperatorAt(text.substr(pos));
        if (op < 0) {
            out += c;
            ++pos;
            continue;
        }
        if (out.empty() || out.back() != ' ')
            out += ' ';
        out.append(kOperators[op].text, kOperators[op].length);
        out += ' ';
        pos += kOperators[op].length;
        // The operator already has its blank, so one that follows in the text is dropped.
        if (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
}

} // namespace

std::string ExpandDefines(std::string_view text, const DefineList& defines, BdfMessages& messages)
{
    std::string out, scratch;
    ExpandDefinesInto(text, defines, messages, out, scratch);
    return out;
}

std::string SpaceOutOperators(std::string_view text)
{
    std::string out;
    SpaceOutOperatorsInto(text, out);
    return out;
}

// Finds the extent of the number first and converts just that part, because from_chars accepts
// neither leading blanks nor a plus sign. "100mm" gives 100 and "-.5" gives -0.5.
double LeadingNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    bool digits = pos > start;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t fraction = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
        digits = digits || pos > fraction;
    }
    if (!digits)
        return 0.0;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t e = pos + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            negativeExponent = text[e++] == '-';
        // An "e" counts as an exponent only with a digit after it or its sign; "3em" reads as 3.
        if (e < text.size() && IsDigit(text[e])) {
            while (e < text.size() && IsDigit(text[e]))
                ++e;
            pos = e;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + pos, value);
    // from_chars leaves the value untouched here, so the exponent's sign decides: 1e-999 becomes 0
    // and 1e999 infinity, which the evaluator reports as out of range.
    if (error == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : HUGE_VAL;
    return negative ? -value : value;
}

// Stops at the first error. No tokens at all give an empty program, which runs to 0.
int CompileExpression(const TokenLine& tokens, ExpressionProgram& program, BdfMessages& messages)
{
    Translation translation(program, messages);
    for (int i = 0; i < tokens.GetCount(); ++i) {
        if (translation.Token(tokens.GetField(i)) != 0)
            return -1;
    }
    return translation.Finish();
}

double RunExpression(const ExpressionProgram& program, BdfMessages& messages)
{
    std::array<double, kMaxStack> stack{};
    int size = 0;
    // Popping an empty stack gives 0.
    const auto pop = [&]() { return size > 0 ? stack[static_cast<std::size_t>(--size)] : 0.0; };
    for (int i = 0; i < program.count; ++i) {
        const ExpressionItem& item = program.items[static_cast<std::size_t>(i)];
        double result = item.value;
        if (item.op < 0) {
            // Operators pop before they push, so only an operand can meet a full stack.
            if (size == kMaxStack)
                return ReportExpressionError();
        } else if (kOperators[item.op].arguments == 2 || kOperators[item.op].priority != kFunction) {
            // The right operand was pushed last and comes off first: 8 3 - is 8 - 3.
            const double b = pop();
            const double a = pop();
            result = Apply2(item.op, a, b);
        } else {
            result = Apply1(item.op, pop());
        }
        // Checked after each item, since a later step could hide an infinity: 1 / ( 1 / 0 ) would
        // end as 0.
        if (!std::isfinite(result)) {
            messages.ScriptError("Value out of range");
            return 0.0;
        }
        stack[static_cast<std::size_t>(size++)] = result;
    }
    return size > 0 ? stack[0] : 0.0;
}

// Keeps references, so definitions made later take effect, and both objects must outlive the
// evaluator.
ExpressionEvaluator::ExpressionEvaluator(const DefineList& defines, BdfMessages& messages)
    : mDefines(defines), mMessages(messages), mTokens(std::make_unique<TokenLine>()),
      mProgram(std::make_unique<ExpressionProgram>())
{
}

// Defined here because the header only declares TokenLine, and unique_ptr needs the complete type
// to delete it.
ExpressionEvaluator::~ExpressionEvaluator() = default;

bool ExpressionEvaluator::Split(std::string_view text)
{
    ExpandDefinesInto(text, mDefines, mMessages, mExpanded, mScratch);
    SpaceOutOperatorsInto(mExpanded, mSpaced);
    // Spacing lengthens the text, so the limit is checked again after substitution.
    if (mSpaced.size() > kMaxExpressionText) {
        mMessages.ScriptError("Expression too long");
        return false;
    }
    if (mTokens->Split(mSpaced.c_str()) != 0) {
        mMessages.ScriptError("Expression too long");
        return false;
    }
    return true;
}

double ExpressionEvaluator::Evaluate(const char* text)
{
    if (text == nullptr || !Split(text))
        return 0.0;
    double value = 0.0;
    if (mTokens->GetCount() < 2) {
        value = LeadingNumber(mSpaced);
    } else {
        if (CompileExpression(*mTokens, *mProgram, mMessages) != 0)
            return 0.0;
        value = RunExpression(*mProgram, mMessages);
    }
    // Needed for the single token, where LeadingNumber may return infinity; RunExpression has
    // checked its own result.
    if (!std::isfinite(value)) {
        mMessages.ScriptError("Value out of range");
        return 0.0;
    }
    return value;
}

bool ExpressionEvaluator::IsNumericOrExpression(const char* text)
{
    if (text == nullptr || *text == '\0' || !Split(text))
        return false;
    // Translating is the test, so an invalid expression also leaves a script error behind.
    if (mTokens->GetCount() >= 2)
        return CompileExpression(*mTokens, *mProgram, mMessages) == 0;
    // A single token is judged by the text as given, before substitution, whereas GivesNumber
    // looks at the substituted token.
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    int points = 0, pluses = 0, minuses = 0;
    for (; *p != '\0'; ++p) {
        if (IsDigit(*p))
            continue;
        // After a leading sign, one each of point, plus and minus may follow, and an exponent is
        // refused. Other characters borrow the point counter, but the test below rejects them
        // before counting.
        int& seen = *p == '.' ? points : *p == '+' ? pluses : *p == '-' ? minuses : points;
        if ((*p != '.' && *p != '+' && *p != '-') || seen++ > 0)
            return false;
    }
    return true;
}

bool ExpressionEvaluator::GivesNumber(const char* text)
{
    if (text == nullptr || *text == '\0' || !Split(text) || mTokens->GetCount() == 0)
        return false;
    if (mTokens->GetCount() >= 2)
        return CompileExpression(*mTokens, *mProgram, mMessages) == 0;
    std::string_view token = mTokens->GetField(0);
    if (token.size() > 1 && token.front() == '+')
        token.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The number must fill the token and fit a double, so "1e999" is refused.
    return error == std::errc() && end == token.data() + token.size();
}

// Creates its buffers anew on each call; for many fields, one ExpressionEvaluator reuses them. The
// copy supplies the terminating zero that Evaluate needs.
double EvaluateExpression(std::string_view text, const DefineList& defines, BdfMessages& messages)
{
    ExpressionEvaluator evaluator(defines, messages);
    return evaluator.Evaluate(std::string(text).c_str());
}

bool IsNumericOrExpression(std::string_view text, const DefineList& defines, BdfMessages& messages)
{
    ExpressionEvaluator evaluator(defines, messages);
    return evaluator.IsNumericOrExpression(std::string(text).c_str());
}

} // namespace qvx::partlib
