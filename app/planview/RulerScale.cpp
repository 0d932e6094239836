#include "app/planview/RulerScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

namespace qvx::ruler {
namespace {

constexpr Unit kUnits[] = {
    {0.3048, 3.2808398950131235, 10, 10},       // decimal feet
    {0.3048, 3.2808398950131235, 12, 10},       // feet and inches
    {0.0254, 39.37007874015748, 10, 10},        // inches
    {0.3048, 3.2808398950131235, 12, 8},        // feet and inches with fractions
    {0.0254, 39.37007874015748, 8, 8},          // inch fractions
    {1609.344, 0.0006213711922373339, 10, 10},  // miles
    {1.0, 1.0, 10, 10},                         // metres
    {0.01, 100.0, 10, 10},                      // centimetres
    {0.001, 1000.0, 10, 10},                    // millimetres
    {0.001, 1000.0, 10, 10},                    // metres and millimetres, labelled in millimetres
    {1000.0, 0.001, 10, 10},                    // kilometres
};
constexpr int kMetreMode = 6;
// Far more ticks than any screen shows: a longer pass means a broken mapping, not a ruler.
constexpr double kMaxTicks = 100000.0;
// Refining a finite, non-zero extent needs far fewer rounds (each divides by at least 8).
constexpr int kMaxRefinements = 400;

std::string PrintG(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%lg", value);
    return text;
}

// "2.5" -> "2'6": the part after the point becomes the remainder in inches, with its own sign.
void FeetAndInches(std::string& text, double value)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    const double whole = std::strtod(text.substr(0, point).c_str(), nullptr);
    text = text.substr(0, point) + "'" + PrintG((value - whole) * 12.0);
}

// "3.25" -> "3 1/4": the decimals as 512ths, reduced.
void Fraction(std::string& text)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    const double fraction = std::strtod(text.substr(point).c_str(), nullptr);
    long numerator = static_cast<long>(std::trunc(fraction * 512.0 + 0.5));
    long denominator = 512;
    while (numerator != 0 && numerator % 2 == 0) {
        numerator /= 2;
        denominator /= 2;
    }
    char rest[48];
    std::snprintf(rest, sizeof rest, "%ld/%ld", numerator, denominator);
    text = text.substr(0, point) + " " + rest;
}

// "1234.5" -> "1 234.5"; the sign counts as a character of the whole part.
void GroupThousands(std::string& text)
{
    const std::size_t whole = std::min(text.find('.'), text.size());
    if (text.size() > 3 && whole > 3)
        text.insert(whole - 3, " ");
}

} // namespace

const Unit& UnitFor(int mode)
{
    if (mode < 0 || mode >= static_cast<int>(std::size(kUnits)))
        return kUnits[kMetreMode];
    return kUnits[mode];
}

CString FormatLabel(double value, int mode)
{
    std::string text = PrintG(value);
    if (mode == 1 || mode == 3)
        FeetAndInches(text, value);
    if (mode == 3 || mode == 4)
        Fraction(text);
    if (mode == 9)
        GroupThousands(text);
    return CString(text.c_str());
}

std::vector<TickPass> ChoosePasses(double extent, int widthPixels, const Unit& unit)
{
    if (!std::isfinite(extent) || extent < 1e-16 || widthPixels <= 0)
        return {};
    const double width = widthPixels;
    const double least = 1.0 + std::trunc(width / 500.0);
    double step = unit.unit;
    double sub = unit.firstDivisor;
    double count = std::trunc(extent / step);
    if (count < least + 1.0) {
        double divisor = unit.firstDivisor;
        for (int round = 0; count < least + 1.0; ++round) {
            if (round == kMaxRefinements)
                return {};
            step /= divisor;
            divisor = unit.divisor;
            count = std::trunc(extent / step);
        }
        sub = unit.divisor;
    }
    double pixels = width / count;
    while (pixels < 350.0 && count > least) {
        const double factor = step < unit.unit ? unit.firstDivisor : 10.0;
        const double coarser = std::trunc(extent / (step * factor));
        if (coarser < least)
            break;
        step *= factor;
        sub = factor;
        count = coarser;
        pixels = width / count;
    }
    const bool halfLabels = pixels > 300.0;
    if (count == 1.0) {
        std::vector<TickPass> passes{{5, true, step}, {10, false, step / 2.0}, {13, false, step / sub}};
        if (halfLabels)
            passes.push_back({13, false, step / sub / unit.divisor});
        return passes;
    }
    if (halfLabels)
        return {{5, true, step / 2.0}, {10, false, step / sub}, {13, false, step / sub / unit.divisor}};
    return {{5, true, step}, {10, false, step / 2.0}, {13, false, step / sub}};
}

std::vector<double> Positions(double low, double high, double step)
{
    if (low > high)
        std::swap(low, high);
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(step) || step <= 0.0 ||
        high - low < 1e-16)
        return {};
    // Rounded down, not towards zero: with steps longer than a metre the first tick of a negative
    // range would otherwise lie inside it.
    const double first = std::floor(std::trunc(low - 1.0) / step) * step;
    const double end = std::trunc(high + 1.0) + 0.1 * step;
    if ((end - first) / step > kMaxTicks)
        return {};
    std::vector<double> positions;
    for (double i = 0.0;; i += 1.0) {
        // Counted from the first position, so long passes do not gather rounding errors.
        double v = first + i * step;
        if (v >= end)
            break;
        if (std::fabs(v) < 1e-11)
            v = 0.0;
        positions.push_back(v);
    }
    return positions;
}

} // namespace qvx::ruler
