#pragma once
// Compact date and time records, converted through Julian day numbers (Julian calendar
// up to 1582-10-04, Gregorian from 1582-10-15).

#include <cstdint>
#include <string>

struct TimeOfDay {
    std::int8_t hour = 0;
    std::int8_t minute = 0;
    std::int8_t second = 0;
    std::int8_t hundredths = 0;

    void Clamp();
    void AddMs(double ms);
    // hh:mm:ss.cc0t after adding ms; CompactText without the colons (ms added only in (0, 1e8]).
    std::string Text(double ms) const;
    std::string CompactText(double ms) const;
};

struct DateTime {
    std::int16_t year = 2000;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::int8_t hour = 0;
    std::int8_t minute = 0;
    std::int8_t second = 0;
    std::int8_t hundredths = 0;

    static DateTime Now();
    static DateTime FromJulian(double jd);
    void ClampDay(int d);
    void Set(const TimeOfDay& t, int year, int month, int day);
    TimeOfDay Time() const;

    std::string FormatDate(int kind) const;
    std::string FormatTime(int kind) const;
    std::string Format(int kind) const;
    static std::string FormatFromJulian(double jd);
    std::string FormatUs(double ms) const;
};

double JulianDay(const DateTime& d);
bool IsLeapYear(int year);
int MonthLength(int year, int month);
const char* MonthName(int month);
const char* MonthShortName(int month);
// Two decimal digits; 100 and above are written as 99.
std::string TwoDigits(int value);
