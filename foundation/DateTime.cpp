/*
 * Turns calendar records into Julian day numbers and back, and writes them as text. Time
 * arithmetic takes the same route: AddMs puts the time on a fixed day, adds a fraction of a day to
 * its Julian number and reads the clock fields back. The formatters hold numeric fields to two
 * digits, so out-of-range values cannot break the layout.
 */
#include "foundation/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1 to 12 counts as 31 days, which keeps the table index in range.
int MonthLength(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

const char* MonthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : "???"; }
const char* MonthShortName(int month) { return month >= 1 && month <= 12 ? kShort[month - 1] : "???"; }

std::string TwoDigits(int value)
{
    value = std::clamp(value, 0, 99);
    const char text[3] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10), '\0'};
    return text;
}

double JulianDay(const DateTime& d)
{
    int y = d.year, m = d.month;
    // January and February count as months 13 and 14 of the year before, so that a leap day ends
    // the counted year. 2000-01-01 becomes month 13 of 1999.
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    const double f = d.day + (d.hour + d.minute / 60.0 + d.second / 3600.0 + d.hundredths / 360000.0) / 24.0;
    double b = 0.0;
    // The Gregorian correction stays 0 up to 1582-10-14. For 2000-01-01, a is 19 and b is 4 - 19 +
    // 2 = -13; the sum 730134 + 428 - 13 + 1 + 1720994.5 gives 2451544.5.
    if (d.year > 1582 || (d.year == 1582 && (d.month > 10 || (d.month == 10 && d.day > 14)))) {
        const int a = y / 100;
        b = a / 4 - a + 2;
    }
    double g = 365.25 * y;
    if (y < 0)
        g -= 0.75;
    g = g < 0 ? std::ceil(g) : std::floor(g);
    return g + std::floor(30.6001 * (m + 1)) + b + f + 1720994.5;
}

DateTime DateTime::FromJulian(double jd)
{
    // Days outside the years -4712..30000 (or not numbers) are held at the ends of that range.
    if (!std::isfinite(jd))
        jd = 0.0;
    jd = std::clamp(jd, 0.0, 12678419.5);
    DateTime d;
    // Julian days begin at noon, so the added half moves the boundary to midnight: 2451544.5 gives
    // 2451545.
    const double z = std::floor(jd + 0.5);
    double a = z;
    // Undoes the correction b of JulianDay from 1582-10-15 on: 2451545 gives alpha 15 and a =
    // 2451545 + 1 + 15 - 3 = 2451558.
    if (z >= 2299161) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::floor(alpha / 4);
    }
    const double b = a + 1524;
    const double c = std::floor((b - 122.1) / 365.25);
    const double dd = std::floor(365.25 * c);
    const double e = std::floor((b - dd) / 30.6001);
    d.day = static_cast<std::uint8_t>(b - dd - std::floor(30.6001 * e));
    d.month = static_cast<std::uint8_t>(e > 13 ? e - 13 : e - 1);
    d.year = static_cast<std::int16_t>(c - 4716 + (d.month < 3 ? 1 : 0));
    // Hundredths of a second since midnight. The extra 0.1 keeps a value that rounding left just
    // below a whole hundredth from being cut to the one before.
    const long t = static_cast<long>((jd + 0.5 - z) * 8640000.0 + 0.1);
    d.hour = static_cast<std::int8_t>(std::min(t / 360000, 23L));
    d.minute = static_cast<std::int8_t>((t % 360000) / 6000);
    d.second = static_cast<std::int8_t>((t % 6000) / 100);
    d.hundredths = static_cast<std::int8_t>(t % 100);
    return d;
}

DateTime DateTime::Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    DateTime d;
    d.year = static_cast<std::int16_t>(tm.tm_year + 1900);
    d.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
    d.day = static_cast<std::uint8_t>(tm.tm_mday);
    d.hour = static_cast<std::int8_t>(tm.tm_hour);
    d.minute = static_cast<std::int8_t>(tm.tm_min);
    d.second = static_cast<std::int8_t>(std::min(tm.tm_sec, 59));
    d.hundredths = static_cast<std::int8_t>(ms / 10);
    return d;
}

// Year and month must be set first, as they decide the last day: 31 in February 2023 becomes 28.
void DateTime::ClampDay(int value)
{
    value = std::max(value, 1);
    day = static_cast<std::uint8_t>(std::min(value, MonthLength(year, month)));
}

// The hour has no upper limit here: 25 stays 25 until AddMs folds it into the next day as 1.
void TimeOfDay::Clamp()
{
    hour = std::max<std::int8_t>(hour, 0);
    minute = std::clamp<std::int8_t>(minute, 0, 59);
    second = std::clamp<std::int8_t>(second, 0, 59);
    hundredths = std::clamp<std::int8_t>(hundredths, 0, 99);
}

void DateTime::Set(const TimeOfDay& t, int y, int m, int d)
{
    year = static_cast<std::int16_t>(y);
    month = static_cast<std::uint8_t>(std::clamp(m, 1, 12));
    ClampDay(d);
    TimeOfDay c = t;
    c.Clamp();
    hour = c.hour;
    minute = c.minute;
    second = c.second;
    hundredths = c.hundredths;
}

TimeOfDay DateTime::Time() const
{
    TimeOfDay t;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.hundredths = hundredths;
    return t;
}

// The date serves only to carry past midnight and is then dropped: 23:59:59 plus 2000 ms gives
// 00:00:01.
void TimeOfDay::AddMs(double ms)
{
    DateTime d;
    d.Set(*this, 2000, 1, 1);
    const DateTime r = DateTime::FromJulian(JulianDay(d) + ms / 86400000.0);
    *this = r.Time();
    Clamp();
}

namespace {

int D2(int v) { return std::clamp(v, 0, 99); }

std::string TimeText(const TimeOfDay& t, double ms, bool colons)
{
    if (!std::isfinite(ms))
        ms = 0.0;
    // The last digit is the tenths of a millisecond, which the hundredths field cannot hold: 12.34
    // ms added to midnight gives 00:00:00.0103.
    const int tenths = static_cast<int>(std::fmod(std::fabs(ms) * 10.0, 10.0));
    char text[32];
    std::snprintf(text, sizeof text, colons ? "%02d:%02d:%02d.%02d0%d" : "%02d%02d%02d.%02d0%d", D2(t.hour),
                  D2(t.minute), D2(t.second), D2(t.hundredths), tenths);
    return text;
}

}  // namespace

std::string TimeOfDay::Text(double ms) const
{
    TimeOfDay t = *this;
    t.AddMs(ms);
    return TimeText(t, ms, true);
}

std::string TimeOfDay::CompactText(double ms) const
{
    TimeOfDay t = *this;
    // Outside this range, or for NaN, the time stays as it is, but TimeText still takes its last
    // digit from ms.
    if (ms > 0.0 && ms <= 100000000.0)
        t.AddMs(ms);
    return TimeText(t, ms, false);
}

std::string DateTime::FormatDate(int kind) const
{
    char text[48];
    // The short form adds 100 before the second remainder because % keeps the sign: year -5 gives
    // 95.
    if (kind == 1)
        std::snprintf(text, sizeof text, "%s %02d, %02d%02d", MonthName(month), D2(day), D2(year / 100),
                      D2(year % 100));
    else
        std::snprintf(text, sizeof text, "%02d-%s-%02d", D2(day), MonthShortName(month), D2(((year % 100) + 100) % 100));
    return text;
}

std::string DateTime::FormatTime(int kind) const
{
    char text[32];
    if (kind == 1)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", D2(hour), D2(minute), D2(second), hour > 11 ? "pm" : "am");
    else if (kind == 2)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", D2(hour), D2(minute), D2(second), D2(hundredths));
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", D2(hour), D2(minute), D2(second));
    return text;
}

// Kind 2 changes only the time part, as FormatDate knows kind 1 and a default: 05-Jan-24
// 13:45:10.07.
std::string DateTime::Format(int kind) const
{
    return FormatDate(kind).append(" ").append(FormatTime(kind));
}

std::string DateTime::FormatFromJulian(double jd)
{
    return FromJulian(jd).Format(0);
}

std::string DateTime::FormatUs(double ms) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d%02d ", D2(month), D2(day), D2(year / 100), D2(year % 100));
    return std::string(text).append(Time().Text(ms));
}
