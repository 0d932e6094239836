/*
 * Fills the header and manufacturer records one field at a time, comparing field names without
 * case. Scale names and currency texts become factors through lookups in which 0 means unknown.
 * ParseHeaderLine then keeps the earlier factor, and its result tells the caller whether the scale
 * was set.
 */
#include "partlib/BdfHeader.h"

#include <cstdlib>
#include <strings.h>

namespace qvx::partlib {

namespace {

struct ScaleEntry {
    const char* name;
    double factor;
};

// Factors are the divisor of the scale, 160 for 1:160. Letter O and digit 0 need separate entries,
// as the lookup ignores case only.
constexpr ScaleEntry kScales[] = {
    {"Z", 220.0}, {"N", 160.0}, {"TT", 120.0}, {"HO", kH0Scale}, {"H0", kH0Scale}, {"H0m", kH0Scale},
    {"OO", 76.2}, {"O0", 76.2}, {"S", 64.0},   {"O", 48.0},      {"0", 48.0},      {"O17", 45.2},
    {"I", 32.0},  {"7/16", 27.5}, {"1/2", 24.1}, {"II", 22.5},   {"G", 22.5},      {"GU", 20.3},
};

bool SameNoCase(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// "Maßstab" in Windows-1252 (sharp s 0xDF) or in UTF-8 (0xC3 0x9F), compared without case.
bool IsGermanScale(const std::string& name)
{
    // The "s" after each escape is no hex digit and so ends it.
    return SameNoCase(name, "Ma\xDFstab") || SameNoCase(name, "Ma\xC3\x9Fstab");
}

} // namespace

double ScaleFactorOf(const std::string& name)
{
    for (const ScaleEntry& e : kScales) {
        if (SameNoCase(name, e.name))
            return e.factor;
    }
    return 0.0;
}

// Compared exactly, unlike the scale names: "dm" gives 0. The pound sign is accepted in
// Windows-1252 and in UTF-8.
double CurrencyFactorOf(const std::string& text)
{
    if (text == "DM")
        return 0.5;
    if (text == "EU")
        return 1.25;
    if (text == "\xA3" || text == "\xC2\xA3")
        return 2.0;
    if (text == "$")
        return 1.0;
    return 0.0;
}

HeaderLineResult ParseHeaderLine(BdfHeader& header, const std::string& fieldName, const std::string& value)
{
    if (SameNoCase(fieldName, "Name")) {
        header.name = value;
    } else if (SameNoCase(fieldName, "Version")) {
        // Reads leading digits only: "2.5" gives 2, and text without a number gives 0.
        header.version = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    } else if (SameNoCase(fieldName, "Currency")) {
        header.currency = value;
        // An unknown currency is stored as text but leaves the factor alone.
        if (const double factor = CurrencyFactorOf(value); factor > 0.0)
            header.currencyFactor = factor;
    } else if (SameNoCase(fieldName, "Author")) {
        header.author = value;
    } else if (SameNoCase(fieldName, "Scale") || IsGermanScale(fieldName)) {
        header.scaleName = value;
        const double factor = ScaleFactorOf(value);
        // The name has already been replaced at this point, while the factor stays.
        if (factor <= 0.0)
            return HeaderLineResult::kUnknownScale;
        header.scaleFactor = factor;
        return HeaderLineResult::kScaleSet;
    }
    return HeaderLineResult::kOther;
}

void ParseManufacturerLine(BdfManufacturer& manufacturer, const std::string& value, const std::string& fieldName)
{
    struct Field {
        const char* name;
        std::string BdfManufacturer::*member;
    };
    // Maps names to members, so a new field needs just an entry here; names not listed are
    // ignored.
    static constexpr Field kFields[] = {
        {"Name", &BdfManufacturer::name},   {"Street", &BdfManufacturer::street},
        {"City", &BdfManufacturer::city},   {"Zip", &BdfManufacturer::zip},
        {"Country", &BdfManufacturer::country},
    };
    for (const Field& f : kFields) {
        if (SameNoCase(fieldName, f.name)) {
            manufacturer.*f.member = value;
            return;
        }
    }
}

} // namespace qvx::partlib
