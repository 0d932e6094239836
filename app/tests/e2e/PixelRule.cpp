/*
 * Turns the text of a pixel rule into an expression tree once, then evaluates that tree for each
 * pixel asked about. PixelRule::Parse runs a Parser over the text and keeps the root only if the
 * whole text was understood. Holds scales the channels to 0..1 and has Evaluate walk the tree,
 * which evaluation does not change. Truth values are plain numbers, 1 and 0, so comparisons can be
 * added or multiplied like any other value.
 */
#include "app/tests/e2e/PixelRule.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

struct PixelRuleNode {
    enum class Op { Number, Red, Green, Blue, Abs, Negate, Not, Add, Sub, Mul, Div, Less, Greater, LessEq,
                    GreaterEq, Equal, NotEqual, And, Or, Choose };
    Op op = Op::Number;
    double value = 0;
    // Operands, owned by this node: a alone for one-operand operators, a and b for two, and for
    // Choose the test, the yes value and the no value. Unused ones stay null.
    std::unique_ptr<PixelRuleNode> a, b, c;
};

namespace {

using Node = PixelRuleNode;
using NodePtr = std::unique_ptr<Node>;
using Op = Node::Op;

NodePtr Make(Op op, NodePtr a = nullptr, NodePtr b = nullptr, NodePtr c = nullptr)
{
    auto node = std::make_unique<Node>();
    node->op = op;
    node->a = std::move(a);
    node->b = std::move(b);
    node->c = std::move(c);
    return node;
}

// Recursive descent over the text, lowest precedence first; any fault leaves a null tree.
class Parser {
public:
    explicit Parser(const std::string& text) : mText(text) {}

    NodePtr Whole()
    {
        NodePtr root = Choice();
        SkipSpace();
        // Text left over is a fault too: "r < g < b" stops before the second "<", because
        // Comparison takes one operator at most.
        return mAt == mText.size() ? std::move(root) : nullptr;
    }

private:
    void SkipSpace()
    {
        while (mAt < mText.size() && std::isspace(static_cast<unsigned char>(mText[mAt])))
            ++mAt;
    }
    bool Take(const char* token)
    {
        SkipSpace();
        const std::string t(token);
        // mAt may equal the size here: compare then sees an empty rest, which matches no token.
        // Spaces stay skipped even when the token is not found.
        if (mText.compare(mAt, t.size(), t) != 0)
            return false;
        mAt += t.size();
        return true;
    }

    NodePtr Choice()
    {
        NodePtr test = Either();
        if (!test || !Take("?"))
            return test;
        // Both branches may hold a further choice, so "r ? 1 : g ? 2 : 3" groups as "r ? 1 : (g ?
        // 2 : 3)".
        NodePtr yes = Choice();
        if (!yes || !Take(":"))
            return nullptr;
        NodePtr no = Choice();
        return no ? Make(Op::Choose, std::move(test), std::move(yes), std::move(no)) : nullptr;
    }
    NodePtr Either()
    {
        NodePtr left = Both();
        while (left && Take("||")) {
            NodePtr right = Both();
            left = right ? Make(Op::Or, std::move(left), std::move(right)) : nullptr;
        }
        return left;
    }
    NodePtr Both()
    {
        NodePtr left = Comparison();
        while (left && Take("&&")) {
            NodePtr right = Comparison();
            left = right ? Make(Op::And, std::move(left), std::move(right)) : nullptr;
        }
        return left;
    }
    NodePtr Comparison()
    {
        NodePtr left = Sum();
        if (!left)
            return nullptr;
        // Two-character operators are tried before their one-character starts.
        static const struct {
            const char* token;
            Op op;
        } kOps[] = {{"<=", Op::LessEq}, {">=", Op::GreaterEq}, {"==", Op::Equal}, {"!=", Op::NotEqual},
                    {"<", Op::Less},    {">", Op::Greater}};
        for (const auto& candidate : kOps) {
            if (!Take(candidate.token))
                continue;
            NodePtr right = Sum();
            return right ? Make(candidate.op, std::move(left), std::move(right)) : nullptr;
        }
        return left;
    }
    NodePtr Sum()
    {
        NodePtr left = Product();
        while (left) {
            // Op::Number stands for "no operator here" and ends the loop. Each round wraps the
            // tree so far as the left operand, so "1 - 2 - 3" is (1 - 2) - 3 = -4.
            const Op op = Take("+") ? Op::Add : Take("-") ? Op::Sub : Op::Number;
            if (op == Op::Number)
                break;
            NodePtr right = Product();
            left = right ? Make(op, std::move(left), std::move(right)) : nullptr;
        }
        return left;
    }
    NodePtr Product()
    {
        NodePtr left = Unary();
        while (left) {
            const Op op = Take("*") ? Op::Mul : Take("/") ? Op::Div : Op::Number;
            if (op == Op::Number)
                break;
            NodePtr right = Unary();
            left = right ? Make(op, std::move(left), std::move(right)) : nullptr;
        }
        return left;
    }
    NodePtr Unary()
    {
        // Signs and "!" bind tighter than every two-operand operator: "!r < 0.5" means "(!r) <
        // 0.5", so negating a comparison takes brackets.
        if (Take("-")) {
            NodePtr inner = Unary();
            return inner ? Make(Op::Negate, std::move(inner)) : nullptr;
        }
        // "!=" is a comparison, never a not before "=".
        SkipSpace();
        if (mText.compare(mAt, 1, "!") == 0 && mText.compare(mAt, 2, "!=") != 0) {
            ++mAt;
            NodePtr inner = Unary();
            return inner ? Make(Op::Not, std::move(inner)) : nullptr;
        }
        return Primary();
    }
    NodePtr Primary()
    {
        if (Take("(")) {
            NodePtr inner = Choice();
            return inner && Take(")") ? std::move(inner) : nullptr;
        }
        // The bracket is part of the token, so "abs (r)" with a space is refused.
        if (Take("abs(")) {
            NodePtr inner = Choice();
            return inner && Take(")") ? Make(Op::Abs, std::move(inner)) : nullptr;
        }
        SkipSpace();
        if (mAt < mText.size() && (std::isdigit(static_cast<unsigned char>(mText[mAt])) || mText[mAt] == '.'))
            return Number();
        for (const auto& [name, op] : {std::pair{'r', Op::Red}, std::pair{'g', Op::Green}, std::pair{'b', Op::Blue}}) {
            // A letter or digit straight after the channel name makes it another word, so "rg" and
            // "r2" are refused.
            const bool alone = mAt + 1 >= mText.size() || !std::isalnum(static_cast<unsigned char>(mText[mAt + 1]));
            if (mAt < mText.size() && mText[mAt] == name && alone) {
                ++mAt;
                return Make(op);
            }
        }
        return nullptr;
    }
    NodePtr Number()
    {
        const char* start = mText.c_str() + mAt;
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        // A lone "." gets this far but holds no number.
        if (end == start)
            return nullptr;
        mAt += static_cast<size_t>(end - start);
        NodePtr node = Make(Op::Number);
        node->value = value;
        return node;
    }

    // Only a reference: the text must outlive the parser. The finished tree refers to nothing in
    // it.
    const std::string& mText;
    size_t mAt = 0;
};

struct Colour {
    double r, g, b;
};

double Evaluate(const Node& node, const Colour& c)
{
    // Operands are evaluated only when called for, so leaves never touch their null children, and
    // And, Or and Choose skip the operand they don't need.
    const auto a = [&] { return Evaluate(*node.a, c); };
    const auto b = [&] { return Evaluate(*node.b, c); };
    switch (node.op) {
    case Op::Number: return node.value;
    case Op::Red: return c.r;
    case Op::Green: return c.g;
    case Op::Blue: return c.b;
    case Op::Abs: return std::fabs(a());
    case Op::Negate: return -a();
    case Op::Not: return a() == 0 ? 1 : 0;
    case Op::Add: return a() + b();
    case Op::Sub: return a() - b();
    case Op::Mul: return a() * b();
    case Op::Div: {
        const double divisor = b();
        // Division by zero gives 0, so "r / b" on a pixel without blue is 0 rather than infinity.
        return divisor == 0 ? 0 : a() / divisor;
    }
    case Op::Less: return a() < b() ? 1 : 0;
    case Op::Greater: return a() > b() ? 1 : 0;
    case Op::LessEq: return a() <= b() ? 1 : 0;
    case Op::GreaterEq: return a() >= b() ? 1 : 0;
    // Exact comparison: "r == 1" holds at 255, but "r == 0.5" never holds for a whole channel
    // value, since 127.5 would be needed.
    case Op::Equal: return a() == b() ? 1 : 0;
    case Op::NotEqual: return a() != b() ? 1 : 0;
    case Op::And: return a() != 0 && b() != 0 ? 1 : 0;
    case Op::Or: return a() != 0 || b() != 0 ? 1 : 0;
    case Op::Choose: return a() != 0 ? b() : Evaluate(*node.c, c);
    }
    return 0;
}

} // namespace

std::optional<PixelRule> PixelRule::Parse(const std::string& text)
{
    NodePtr root = Parser(text).Whole();
    if (!root)
        return std::nullopt;
    return PixelRule(std::move(root));
}

PixelRule::PixelRule(std::unique_ptr<PixelRuleNode> root) : mRoot(std::move(root)) {}
PixelRule::PixelRule(PixelRule&&) noexcept = default;
PixelRule& PixelRule::operator=(PixelRule&&) noexcept = default;
// Defined here, where PixelRuleNode is complete, because unique_ptr needs the full type to delete
// the tree.
PixelRule::~PixelRule() = default;

bool PixelRule::Holds(unsigned r, unsigned g, unsigned b) const
{
    // Needs a tree, so a moved-from rule must not be asked. For "r + g + b < 0.4", a grey of 30
    // sums to 90 / 255 = 0.35 and holds; a grey of 40 gives 0.47 and does not.
    return Evaluate(*mRoot, {r / 255.0, g / 255.0, b / 255.0}) != 0;
}
