// A rule on one pixel's colour, written as the journeys write ImageMagick's -fx tests, such as
// "(r + g + b < 0.4) ? 1 : 0": the channels r, g, b from 0 to 1, numbers, + - * /, abs(), comparisons,
// !, && and ||, brackets and ?:. Counting a screen region with it takes milliseconds; ImageMagick reads
// the expression anew at every pixel and spends more than a second of CPU on a few hundred thousand.

#pragma once

#include <memory>
#include <optional>
#include <string>

struct PixelRuleNode;

class PixelRule {
public:
    // Nothing for a text that is not such a rule.
    static std::optional<PixelRule> Parse(const std::string& text);

    PixelRule(PixelRule&&) noexcept;
    PixelRule& operator=(PixelRule&&) noexcept;
    ~PixelRule();

    // True where the rule's value is not zero; r, g, b from 0 to 255.
    bool Holds(unsigned r, unsigned g, unsigned b) const;

private:
    explicit PixelRule(std::unique_ptr<PixelRuleNode> root);
    std::unique_ptr<PixelRuleNode> mRoot;
};
