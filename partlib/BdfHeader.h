#pragma once
// The header record of a part-library file: scale and currency (used for the layout, prices and the
// library's scale) and the texts of the header and manufacturer sections (read and kept only).

#include <string>

namespace qvx::partlib {

constexpr double kH0Scale = 87.08571428571;

struct BdfManufacturer {
    std::string name;
    std::string street;
    std::string city;
    std::string zip;
    std::string country;
};

struct BdfHeader {
    double scaleFactor = kH0Scale;
    double currencyFactor = 1.0;
    std::string scaleName;
    std::string name;
    std::string currency;
    std::string author;
    int version = 1;
    BdfManufacturer manufacturer;
};

// The factor of a scale name (case-insensitive); 0 when the name is not a known scale.
double ScaleFactorOf(const std::string& name);
// The factor of a currency text (exact); 0 when the text is not a known currency.
double CurrencyFactorOf(const std::string& text);

// The result of one header line for the caller: whether it set a known scale, or named an unknown one.
enum class HeaderLineResult { kOther, kScaleSet, kUnknownScale };
HeaderLineResult ParseHeaderLine(BdfHeader& header, const std::string& fieldName, const std::string& value);
void ParseManufacturerLine(BdfManufacturer& manufacturer, const std::string& value, const std::string& fieldName);

} // namespace qvx::partlib
