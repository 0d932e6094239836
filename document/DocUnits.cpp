// Lengths, angles and percentages as the user reads and types them, in the document's units.

#include "document/CDocInfo.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One foot is 0.3048 m, and this is 1 / 0.3048.
constexpr double kFeetPerMetre = 3.2808398950131235;
// ParseLength refuses longer text before it looks at any of it.
constexpr size_t kMaxInput = 511;

// Removes a "." followed only by zeros up to the end or the unit mark.
void DropZeroDecimals(std::string& s)
{
    const size_t dot = s.find('.');
    if (dot == std::string::npos)
        return;
    size_t i = dot + 1;
    while (i < s.size() && s[i] == '0')
        ++i;
    // A digit from 1 to 9 after the zeros means the decimals count, so "12.05'" stays as it is.
    if (i < s.size() && s[i] >= '1' && s[i] <= '9')
        return;
    // Erases the point and its zeros and keeps what follows: "5.00 mi" becomes "5 mi".
    s.erase(dot, i - dot);
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text at 127 characters instead of writing past the buffer.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Reduces a fraction by halving while the numerator is even.
void Reduce(long& numerator, long& denominator)
{
    // Removes factors of two and no others: 12/16 becomes 3/4, while 3/12 stays 3/12. A zero
    // numerator is left alone, as callers then print no fraction.
    while (numerator != 0 && numerator % 2 == 0 && denominator % 2 == 0) {
        numerator /= 2;
        denominator /= 2;
    }
}

// Reads a decimal number at the start of s (spaces skipped); false when no digit is there.
bool ReadNumber(const char* s, double& out)
{
    while (*s == ' ')
        ++s;
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // strtod stops at the first character it can't use, so trailing text is no error. It also
    // accepts "inf" and "nan", which ParseLength filters out at its end.
    if (end == s)
        return false;
    out = v;
    return true;
}

// Reads a whole number at the start of s (spaces skipped); false when no digit is there.
bool ReadWhole(const char* s, long& out)
{
    while (*s == ' ')
        ++s;
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s)
        return false;
    out = v;
    return true;
}

std::string CutAt(const std::string& s, const char* mark)
{
    const size_t at = s.find(mark);
    return at == std::string::npos ? s : s.substr(0, at);
}

std::string SkipSpaces(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

// The inch part: decimal inches, or whole inches and a fraction ("6 1/2", "3/8").
bool ReadInches(std::string text, double& inches)
{
    text = CutAt(SkipSpaces(text), "\"");
    inches = 0.0;
    if (text.empty())
        return false;
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return ReadNumber(text.c_str(), inches);
    bool any = false;
    std::string fraction = text;
    const size_t space = text.find(' ');
    // A space before the slash parts whole inches from the fraction. "6 1/2" gives whole 6 and
    // fraction "1/2", so 6.5; "3/8" has no such space and is a fraction throughout.
    if (space != std::string::npos && space < slash) {
        long whole = 0;
        if (ReadWhole(text.substr(0, space).c_str(), whole)) {
            inches = static_cast<double>(whole);
            any = true;
        }
        fraction = SkipSpaces(text.substr(space));
    }
    const size_t fs = fraction.find('/');
    long numerator = 0;
    long denominator = 0;
    const bool hasNumerator = ReadWhole(fraction.substr(0, fs).c_str(), numerator);
    const bool hasDenominator = ReadWhole(fraction.substr(fs + 1).c_str(), denominator);
    // A zero denominator is not divided by; the fraction then adds nothing.
    if (hasNumerator && hasDenominator && denominator != 0)
        inches += static_cast<double>(numerator) / static_cast<double>(denominator);
    return any || (hasNumerator && hasDenominator);
}

} // namespace

CString CDocInfo::FormatLength(double metres) const
{
    double v = metres;
    // Turns a model length into the full-size one: at scale 100, 0.5 m is shown as 50 m.
    // ParseLength divides by the same factor on the way back.
    if (mPrototypeUnits)
        v *= mModelScale;
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // ends up as "Overflow".
    if (!(std::fabs(v) <= 1e13))
        return CString("Overflow");
    // From here v is in feet for modes 0 to 5 and in metres for the others.
    if (mUnitMode >= 0 && mUnitMode <= 5)
        v *= kFeetPerMetre;
    // Small values get six decimals so that they don't round to zero. Zero itself takes this path
    // as well, and DropZeroDecimals trims it back to "0".
    const int p = std::fabs(v) < 0.001 ? 6 : mPrecision;
    const bool negative = v < 0.0;
    const char* sign = negative ? "-" : "";
    const double a = std::fabs(v);
    // Whole feet, inches and metres must fit the 32-bit fields of their texts.
    const bool wholeFits = a < static_cast<double>(INT_MAX) / 12.0;
    std::string s;
    switch (mUnitMode) {
    case 0: s = Printf("%.*lf'", p, v); break;
    case 1: {
        if (!wholeFits)
            return CString("Overflow");
        long feet = static_cast<long>(a);
        const double scale = std::pow(10.0, p);
        // Inches are rounded before printing, because printf's own rounding could show 12 inches.
        // With p = 2, 5.9999 ft leaves 11.9988 in, which rounds to 12.00 and carries over to 6'0".
        double inches = std::trunc((a - static_cast<double>(feet)) * 12.0 * scale + 0.5) / scale;
        if (inches >= 12.0) {
            ++feet;
            inches -= 12.0;
        }
        s = Printf("%s%ld'%.*lf\"", sign, feet, p, inches);
        break;
    }
    case 2: s = Printf("%.*lf\"", p, v * 12.0); break;
    case 3:
    case 4: {
        if (!wholeFits)
            return CString("Overflow");
        long denominator = mFractionDenominator > 0 ? mFractionDenominator : 1;
        // Mode 3 splits off whole feet. Mode 4 leaves feet at 0 and puts the whole length into
        // inches, so its inches may pass 12 without a carry.
        long feet = mUnitMode == 3 ? static_cast<long>(a) : 0;
        const double fraction = mUnitMode == 3 ? a - static_cast<double>(feet) : a;
        long inches = static_cast<long>(fraction * 12.0);
        // The rest beyond whole inches, rounded to the nearest step of the denominator. For 5.998
        // ft with denominator 16 there are 11 in and 15.6 steps, rounded to 16; the carry below
        // turns that into 12 in and then 6' 0".
        long numerator =
            static_cast<long>((fraction - static_cast<double>(inches) / 12.0) * static_cast<double>(denominator) * 12.0 + 0.5);
        if (numerator >= denominator) {
            ++inches;
            numerator -= denominator;
            if (mUnitMode == 3 && inches >= 12) {
                ++feet;
                inches -= 12;
            }
        }
        Reduce(numerator, denominator);
        if (mUnitMode == 3) {
            if (feet != 0)
                s = numerator == 0 ? Printf("%s%ld' %ld\"", sign, feet, inches)
                                   : Printf("%s%ld' %ld %ld/%ld\"", sign, feet, inches, numerator, denominator);
            else
                s = numerator == 0 ? Printf("%s%ld\"", sign, inches)
                                   : Printf("%s%ld %ld/%ld\"", sign, inches, numerator, denominator);
        } else if (numerator == 0) {
            s = Printf("%s%ld\"", sign, inches);
        } else if (inches == 0 && !negative) {
            // Below one inch the zero is left out, as in 1/2". A negative value takes the last
            // branch instead and keeps it: -0 1/2".
            s = Printf("%ld/%ld\"", numerator, denominator);
        } else {
            s = Printf("%s%ld %ld/%ld\"", sign, inches, numerator, denominator);
        }
        break;
    }
    case 5: s = Printf("%.*lf mi", p, v / 5280.0); break;
    case 6: s = Printf("%.*lfm", p, v); break;
    case 7: s = Printf("%.*lfcm", p, v * 100.0); break;
    case 8: s = Printf("%.*lfmm", p, v * 1000.0); break;
    case 9: {
        if (a >= static_cast<double>(INT_MAX))
            return CString("Overflow");
        int whole = static_cast<int>(a);
        // Rounding can reach a full metre: 2.9996 gives 1000 mm, which is carried to 3m 0mm.
        int millimetres = static_cast<int>((a - whole) * 1000.0 + 0.5);
        if (millimetres >= 1000) {
            ++whole;
            millimetres -= 1000;
        }
        s = Printf("%s%dm %dmm", sign, whole, millimetres);
        break;
    }
    case 10: s = Printf("%.*lf km", p, v / 1000.0); break;
    default: return CString("Invalid Mode");
    }
    // Must run before the point is changed to a comma, since it looks for the point.
    DropZeroDecimals(s);
    if (mNumberFormat == 1) {
        const size_t dot = s.find('.');
        if (dot != std::string::npos)
            s[dot] = ',';
    }
    return CString(s);
}

// A unit mark in the text decides how it is read, and the document's unit mode steps in when there
// is none. Each branch leaves value in metres. On false, metres keeps its old content.
bool CDocInfo::ParseLength(const CString& text, double& metres) const
{
    std::string s(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (s.size() > kMaxInput)
        return false;
    const size_t comma = s.find(',');
    if (comma != std::string::npos)
        s[comma] = '.';
    bool negative = false;
    // What stands before the minus sign is dropped. The sign is applied to the finished sum, so
    // -5'6" means minus 5.5 ft and not -5 ft plus 6 in.
    const size_t minus = s.find('-');
    if (minus != std::string::npos) {
        negative = true;
        s = s.substr(minus + 1);
    }
    s = SkipSpaces(s);
    // The letter m covers mi, km, cm, dm and mm as well. A slash alone doesn't count as a unit.
    const bool hasUnit = s.find_first_of("m\"'") != std::string::npos;
    auto has = [&](const char* mark) { return s.find(mark) != std::string::npos; };
    double value = 0.0;
    bool ok = false;
    // The order of the tests matters: the two-letter marks contain an m, so they have to be tried
    // before plain metres.
    if (has("mi") || (!hasUnit && mUnitMode == 5)) {
        ok = ReadNumber(CutAt(s, "mi").c_str(), value);
        // Miles go through feet to metres: 1 mi is 5280 ft, which is 1609.344 m.
        value = value * 5280.0 / kFeetPerMetre;
    } else if (has("km") || (!hasUnit && mUnitMode == 10)) {
        ok = ReadNumber(CutAt(s, "km").c_str(), value);
        value *= 1000.0;
    } else if (has("cm") || (!hasUnit && mUnitMode == 7)) {
        ok = ReadNumber(CutAt(s, "cm").c_str(), value);
        value /= 100.0;
    } else if (has("dm")) {
        ok = ReadNumber(CutAt(s, "dm").c_str(), value);
        value /= 10.0;
    } else if (!has("'") && !has("\"") && !has("/") && (has("m") || mUnitMode == 6 || mUnitMode == 8 || mUnitMode == 9)) {
        const size_t m = s.find('m');
        const size_t mm = s.find("mm");
        if (mm != std::string::npos || (!hasUnit && mUnitMode == 8)) {
            // When the first m already begins "mm", the text is millimetres alone: "250mm" gives
            // 0.25.
            if (m == mm || m == std::string::npos) {
                ok = ReadNumber(CutAt(s, "mm").c_str(), value);
                value /= 1000.0;
            } else {
                // An earlier m marks whole metres: "2m 350mm" splits into 2 and 350, giving 2.35.
                long whole = 0;
                double millimetres = 0.0;
                const bool hasWhole = ReadWhole(s.substr(0, m).c_str(), whole);
                const bool hasMillimetres = ReadNumber(CutAt(s.substr(m + 1), "mm").c_str(), millimetres);
                ok = hasWhole || hasMillimetres;
                value = static_cast<double>(whole) + millimetres / 1000.0;
            }
        } else {
            // Also reached without a mark in modes 6 and 9, where a bare number counts as metres.
            ok = ReadNumber(CutAt(s, "m").c_str(), value);
        }
    } else {
        double feet = 0.0;
        double inches = 0.0;
        const size_t tick = s.find('\'');
        if (tick != std::string::npos) {
            // Either part may be missing, but not both. For 5'6 1/2" this gives 5 ft and 6.5 in,
            // about 1.689 m.
            const bool hasFeet = ReadNumber(s.substr(0, tick).c_str(), feet);
            const bool hasInches = ReadInches(s.substr(tick + 1), inches);
            ok = hasFeet || hasInches;
        } else if (has("\"") || has("/") || mUnitMode == 2 || mUnitMode == 4) {
            ok = ReadInches(s, inches);
        } else {
            // A bare number in the remaining modes counts as feet.
            ok = ReadNumber(s.c_str(), feet);
        }
        value = (feet + inches / 12.0) / kFeetPerMetre;
    }
    // Rejects text without a number, and also infinities and NaN, which strtod can return for
    // overlarge or literal input.
    if (!ok || !std::isfinite(value))
        return false;
    if (negative)
        value = -value;
    if (mPrototypeUnits && mModelScale != 0.0)
        value /= mModelScale;
    metres = value;
    return true;
}

namespace {

// Drops a leading "-" when the text shows no digit from 1 to 9.
std::string DropNegativeZero(std::string s)
{
    // Values that round to zero would otherwise keep their sign: "-0.00" becomes "0.00", while
    // "-0.01" is left alone.
    if (!s.empty() && s[0] == '-' && s.find_first_of("123456789") == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

CString CDocInfo::FormatNumber(double value) const
{
    // Trailing zeros stay here, unlike in FormatLength, so a number shows all its mPrecision
    // decimals.
    std::string s = Printf("%.*lf", static_cast<int>(mPrecision), value);
    if (mNumberFormat == 1) {
        const size_t dot = s.find('.');
        if (dot != std::string::npos)
            s[dot] = ',';
    }
    return CString(DropNegativeZero(s));
}

CString CDocInfo::FormatAngle(double degrees) const
{
    // The two bytes are the degree sign in UTF-8.
    return FormatNumber(degrees) + "\xC2\xB0";
}

CString CDocInfo::FormatPercent(double value) const
{
    return FormatNumber(value) + "%";
}
