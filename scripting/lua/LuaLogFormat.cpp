/*
 * Applies a script's printf format to one number or one text. SingleConversion parses the format
 * and accepts it when it holds exactly one conversion; the letter is then matched against the kind
 * of value. Just that conversion, rebuilt from its parsed pieces, reaches snprintf, while the text
 * around it is copied by Literal. A format that does not fit comes back as text without the value.
 */
#include "scripting/lua/LuaLogFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace {

// One conversion: its text (flags, width, precision) and its letter.
struct Conversion {
    // For "a%5.2fb", start is 1, end is 6 (one past the letter), spec is "%5.2" and letter is 'f'.
    std::size_t start = 0;
    std::size_t end = 0;
    std::string spec;
    char letter = 0;
};

// A '*' is neither flag nor digit, so in "%*d" it is taken as the letter and matches no accepted
// kind. No width is read from an argument that way.
constexpr std::string_view kFlags = "-+ #0";
// Width and precision of three digits at most keep a line bounded.
constexpr std::size_t kMaxDigits = 3;

bool ReadDigits(std::string_view format, std::size_t& at)
{
    const std::size_t first = at;
    while (at < format.size() && format[at] >= '0' && format[at] <= '9')
        ++at;
    // No digits at all is fine too, since width and precision are optional.
    return at - first <= kMaxDigits;
}

// The single conversion of the format; none when there are none, several, or one we do not take.
std::optional<Conversion> SingleConversion(std::string_view format)
{
    std::optional<Conversion> found;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%')
            continue;
        if (at + 1 < format.size() && format[at + 1] == '%') {
            ++at;
            continue;
        }
        if (found)
            return std::nullopt;
        Conversion conversion;
        conversion.start = at++;
        while (at < format.size() && kFlags.find(format[at]) != std::string_view::npos)
            ++at;
        if (!ReadDigits(format, at))
            return std::nullopt;
        if (at < format.size() && format[at] == '.') {
            ++at;
            if (!ReadDigits(format, at))
                return std::nullopt;
        }
        if (at >= format.size())
            return std::nullopt;
        // The cursor rests on the letter, and the loop's own step moves past it.
        conversion.letter = format[at];
        conversion.end = at + 1;
        conversion.spec = std::string(format.substr(conversion.start, at - conversion.start));
        found = conversion;
    }
    return found;
}

std::string Printed(const char* format, auto value)
{
    // The first pass measures and the second writes; the extra byte holds the terminating NUL.
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length < 0)
        return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, value);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

// The format's text around the conversion, with each "%%" as one "%".
std::string Literal(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A lone '%' is kept, and the second of a pair is skipped: "100%%" becomes "100%".
        out += text[at];
        if (text[at] == '%' && at + 1 < text.size() && text[at + 1] == '%')
            ++at;
    }
    return out;
}

std::string Around(std::string_view format, const Conversion& conversion, const std::string& value)
{
    return Literal(format.substr(0, conversion.start)) + value + Literal(format.substr(conversion.end));
}

long long ClampedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // Just below 2^63 (about 9.223e18), so the cast stays within long long even for infinities.
    constexpr double kHighest = 9.2e18;
    return static_cast<long long>(std::fmax(-kHighest, std::fmin(kHighest, value)));
}

} // namespace

std::string FormatLogNumber(std::string_view format, double value)
{
    const std::optional<Conversion> conversion = SingleConversion(format);
    // Also taken for several or malformed conversions: "%d %d" is written as it stands.
    if (!conversion)
        return Literal(format);
    const std::string_view floating = "eEfFgGaA";
    const std::string_view integral = "dioxXu";
    if (floating.find(conversion->letter) != std::string_view::npos)
        return Around(format, *conversion, Printed((conversion->spec + conversion->letter).c_str(), value));
    // The value is passed as long long, so "ll" goes before the letter: "%5d" with 42.7 prints
    // through "%5lld" as 42, padded to five places.
    if (integral.find(conversion->letter) != std::string_view::npos)
        return Around(format, *conversion,
            Printed((conversion->spec + "ll" + conversion->letter).c_str(), ClampedInteger(value)));
    return std::string(format);
}

std::string FormatLogText(std::string_view format, std::string_view value)
{
    const std::optional<Conversion> conversion = SingleConversion(format);
    if (!conversion)
        return Literal(format);
    if (conversion->letter != 's')
        return std::string(format);
    // The value may hold NUL bytes: printed with a precision, it is never read past its end.
    const std::string text(value);
    // The copy supplies the terminating NUL that "%s" needs and a string_view may lack.
    return Around(format, *conversion, Printed((conversion->spec + 's').c_str(), text.c_str()));
}
