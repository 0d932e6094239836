/*
 * Builds the names of numbered registry values and converts between stored text and numbers,
 * without touching the registry itself. Text passes through one parser that reports whether a
 * number was found; ParseLeadingDouble turns a failure into 0, and ParseStoredDouble then checks
 * that result against a range and falls back to a default. FormatStoredDouble is the way back to
 * text, and TruncateToInt narrows a double to an int without overflow. The functions share no
 * state and can be called in any order.
 */
#include "preferences/PreferenceValues.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace preference_values {

// The slot is padded to two digits, so bar 1 and slot 5 give "MenuBtnID-1-05". The widths are
// minimums: slot 123 is written in full. The text is the lookup key, so a changed format would no
// longer find values stored earlier.
CString MenuButtonValueName(int bar, int slot)
{
    CString name;
    name.Format("MenuBtnID-%01d-%02d", bar, slot);
    return name;
}

// Here the padding is on the first number, the reverse of the menu button names: index 3 and part
// 1 give "WindowSize-03-1".
CString WindowSizeValueName(int index, int part)
{
    CString name;
    name.Format("WindowSize-%02d-%01d", index, part);
    return name;
}

// The index is not padded, so "Name" with index 2 gives "Name-2".
CString SettingValueName(LPCTSTR name, int index)
{
    CString valueName;
    // A null name is replaced by an empty text, because passing null for %s is undefined; index 2
    // alone then gives "-2".
    valueName.Format("%s-%d", name ? name : "", index);
    return valueName;
}

namespace {

// Covers the six characters that isspace accepts in the C locale, but does not depend on the
// current locale and is well defined for negative char values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Parses the leading number; false when the text does not begin with one.
bool ParseNumber(LPCTSTR text, double& value)
{
    // A null text counts as having no number, and this must come before strlen, which needs a real
    // string.
    if (!text)
        return false;
    const char* first = text;
    // from_chars works on a pair of pointers and does not look for a terminating zero, so the end
    // is found first.
    const char* last = text + std::strlen(text);
    // from_chars does not skip leading blanks itself, so " 2.5" would otherwise be refused.
    while (first != last && IsBlank(*first))
        ++first;
    // The sign is taken off by hand because from_chars accepts a minus but not a plus. With it
    // removed, "+3" and "-3" both reach the conversion as "3".
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // A second sign is not a number ("+-1").
    if (first == last || *first == '+' || *first == '-')
        return false;
    // Conversion stops at the first character that cannot belong to the number, and the rest is
    // ignored: "12.5abc" gives 12.5. The decimal separator is a period whatever the locale, so
    // "12,5" gives 12. The words "inf" and "nan" are accepted too, which is why callers must be
    // ready for values that are not finite.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return false;
    // from_chars leaves the value unchanged on this error, so it has to be set here. "1e999"
    // becomes infinity, which ParseStoredDouble rejects and TruncateToInt saturates.
    if (result.ec == std::errc::result_out_of_range) {
        value = HUGE_VAL;
    }
    // The sign is applied after the range error is handled, so that "-1e999" ends as minus
    // infinity.
    if (negative)
        value = -value;
    return true;
}

} // namespace

// A text without a number and a text holding 0 give the same result, so a caller cannot tell them
// apart.
double ParseLeadingDouble(LPCTSTR text)
{
    double value = 0.0;
    return ParseNumber(text, value) ? value : 0.0;
}

// Both bounds are allowed values. With the range 1e-9 to 1e9 and the default 1.0, "0" gives 1.0,
// while "1e9" is kept. An empty text parses as 0, so it gives the default only if 0 lies outside
// the range; with 0 to 1e6 the result is 0.
double ParseStoredDouble(LPCTSTR text, double low, double high, double fallback)
{
    const double value = ParseLeadingDouble(text);
    // The finite test is needed for a NaN, since both comparisons with it are false and would let
    // it through.
    if (!std::isfinite(value) || value < low || value > high)
        return fallback;
    return value;
}

// 0.0254 becomes "0.025400". Digits past the sixth decimal are rounded off, so a value read back
// can differ slightly from the one written, and one below half a millionth is stored as zero.
CString FormatStoredDouble(double value)
{
    CString text;
    text.Format("%lf", value);
    return text;
}

// The special cases come before the cast because converting a NaN or an out-of-range double to int
// is undefined behaviour.
int TruncateToInt(double value)
{
    // This needs its own test, as a NaN fails both limit comparisons below and would reach the
    // cast.
    if (std::isnan(value))
        return 0;
    // INT_MAX is exactly representable as a double, so the comparison is exact: 2147483647.5 and
    // infinity both give INT_MAX.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // Only values strictly between the int limits arrive here, and the cast drops the fraction:
    // 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(value);
}

} // namespace preference_values
