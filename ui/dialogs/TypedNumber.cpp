#include "ui/dialogs/TypedNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace qvx::ui {

namespace {

// Digits, and at most one '.', one '+' and one '-' after the leading sign.
bool HasOnlyNumberCharacters(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool point = false, plus = false, minus = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            continue;
        bool& seen = c == '.' ? point : c == '+' ? plus : minus;
        if ((c != '.' && c != '+' && c != '-') || seen)
            return false;
        seen = true;
    }
    return true;
}

// The leading number of the text as the standard conversion reads it (0 when there is none); false
// when it is too large for a double.
bool LeadingNumber(const std::string& text, double& value)
{
    std::size_t start = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        start = 1;
    }
    value = 0.0;
    if (start < text.size() && (text[start] == '-' || text[start] == '+'))
        return true;
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), magnitude);
    if (error == std::errc::result_out_of_range)
        return false;
    if (error == std::errc())
        value = negative ? -magnitude : magnitude;
    return std::isfinite(value);
}

} // namespace

bool ParseTypedNumber(const std::string& typed, double& value)
{
    std::string text = typed;
    if (const auto comma = text.find(','); comma != std::string::npos)
        text[comma] = '.';
    if (!HasOnlyNumberCharacters(text))
        return false;
    double parsed = 0.0;
    if (!LeadingNumber(text, parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace qvx::ui
