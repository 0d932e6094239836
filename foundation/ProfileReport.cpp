/*
 * Turns the samples held by the profilers into a text report and a matching csv file, and supplies
 * the statistics for both. A first pass over the points repairs and flags samples and measures
 * column widths; the samples that pass are then merged into one list, sorted by frame and time,
 * and laid out in rows. Statistics follow the rows, and the randomness test comes last because its
 * counts are gathered while the rows are written. Those counts are shared by the whole process and
 * cleared at the start of a report. Flags set on samples stay in the profilers' rings afterwards.
 */
#include "foundation/Profiler.h"

#include "foundation/LogFile.h"
#include "foundation/ProgramName.h"
#include "foundation/TextHelpers.h"
#include "foundation/ZelThread.h"

#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

std::atomic<bool> gShuttingDown{false};
// Set once a report has been started, even if no file came of it; it matters only during shutdown,
// when it blocks a further report.
std::atomic<bool> gReportWritten{false};

// Randomness test counts, filled while the sample lines are written.
std::vector<int> gSets(10000);
// Counts of the single digits 0 to 9 that make up the sets counted in gSets.
int gDigits[10] = {};

// The order is shared with kFormulas and with the statistics arrays filled in ComputeStatistics,
// so a row index means the same in all three.
const char* const kLabels[7] = {"Samples", "Maximum", "Minimum", "Mean", "Median", "Variance", "StdDev"};
// Spreadsheet formulas in relative row notation. Each row down reaches one row further back, to
// the sample count and to the last data row, so the seven rows must stay adjacent and directly
// below the data.
const char* const kFormulas[7] = {
    "\"=COUNTIF(R3C:R[-1]C,\"\">0.0\"\")\"",
    "\"=IF(R[-1]C>0.0,MAX(R3C:R[-2]C),0.0)\"",
    "\"=IF(R[-2]C>0.0,MIN(R3C:R[-3]C),0.0)\"",
    "\"=IF(R[-3]C>0.0,AVERAGE(R3C:R[-4]C),0.0)\"",
    "\"=IF(R[-4]C>0.0,MEDIAN(R3C:R[-5]C),0.0)\"",
    "\"=IF(R[-5]C>1.0,VAR(R3C:R[-6]C),\"\"\"\")\"",
    "\"=IF(R[-6]C>1.0,STDEV(R3C:R[-7]C),\"\"\"\")\"",
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Longer results are cut at 1023 characters, so this suits single cells; whole rows are built
    // up by appending.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Centred(const char* text, int width)
{
    std::string s = text;
    CentreInField(s, width);
    return s;
}

bool Reportable(const CProfileSample& s)
{
    // Depends on the flags that ComputeWidths sets, so that pass has to run first.
    return s.frame != 0 && !(s.flags & (0x1Fu | kSampleBelow | kSampleAbove | kSampleInvalid));
}

bool HasTimeColumn(const CProfilePoint& p) { return !(p.GetFlags() & kPointValueOnly); }
bool HasValueField(const CProfilePoint& p) { return (p.GetFlags() & kPointValueField) != 0; }

double SampleValue(const CProfileSample& s)
{
    if (s.flags & kSampleDouble)
        return s.value.d;
    if (s.flags & kSampleText) {
        // The text fills up to 8 bytes and may lack a terminator; the ninth byte supplies it. Text
        // that does not start with a number counts as 0.
        char text[9] = {};
        std::memcpy(text, s.value.text, 8);
        return std::atof(text);
    }
    return s.value.count;
}

// Tallies the digits after each decimal point, four at most. "7.1234" adds one to set 1234 and one
// each to digits 1, 2, 3 and 4.
void CountDigits(const std::string& line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '.')
            continue;
        int value = 0, n = 0;
        bool ok = true;
        for (std::size_t k = i + 1; k < line.size() && n < 4; ++k, ++n) {
            if (!std::isdigit(static_cast<unsigned char>(line[k]))) {
                // A fraction that breaks off within four places, such as the "0.0" with blanks
                // written for tiny times, is dropped as a whole.
                ok = false;
                break;
            }
            value = value * 10 + (line[k] - '0');
        }
        if (!ok || n == 0)
            continue;
        // Four digits at most keep the index within 0 to 9999, the size of the table.
        ++gSets[static_cast<std::size_t>(value)];
        for (std::size_t k = i + 1; k < i + 1 + static_cast<std::size_t>(n); ++k)
            ++gDigits[line[k] - '0'];
    }
}

bool AddDateTimeToProfile()
{
    const std::string keyName = GetProductRegistryBranch() + "\\Preferences";
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, data = 0, size = sizeof(data);
    const LONG rc = RegQueryValueEx(key, "AddDateTimeToProfile", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    // A missing value, one of another type or a zero all leave the option off.
    return rc == ERROR_SUCCESS && type == REG_DWORD && data != 0;
}

// One sample to be printed. The pointers lead into the profiler's own data, so an entry holds only
// while the points and their rings stay in place.
struct Entry {
    double startMs;
    CProfilePoint* point;
    CProfileSample* sample;
    int profilerIndex;
};

// The widths are copies of the point's time and value widths, taken after ComputeWidths has set
// them.
struct Column {
    CProfilePoint* point;
    CProfiler* profiler;
    int w;
    int v;
};

}  // namespace

void SetProfilerShuttingDown(bool on) { gShuttingDown = on; }

double Median(const double* values, int n)
{
    if (n <= 0)
        return 0.0;
    // Sorts a copy, so the caller's order is kept. An even count averages the middle two: 1, 2, 3,
    // 10 gives 2.5.
    std::vector<double> v(values, values + n);
    std::sort(v.begin(), v.end());
    return n % 2 ? v[static_cast<std::size_t>(n / 2)] : (v[static_cast<std::size_t>(n / 2 - 1)] + v[static_cast<std::size_t>(n / 2)]) / 2.0;
}

// An empty range has no largest element to read, so it gives 0.
double Maximum(const double* values, int n) { return n > 0 ? *std::max_element(values, values + n) : 0.0; }
double Minimum(const double* values, int n) { return n > 0 ? *std::min_element(values, values + n) : 0.0; }

double Mean(const double* values, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return n > 0 ? sum / n : 0.0;
}

double SampleVariance(const double* values, int n)
{
    if (n < 2)
        return 0.0;
    double sum = 0.0, sq = 0.0;
    for (int i = 0; i < n; ++i) {
        sum += values[i];
        sq += values[i] * values[i];
    }
    // Needs only the two running sums: 1, 2, 3 gives (3 * 14 - 36) / 6 = 1. Rounding can leave a
    // tiny negative result for nearly equal values, and the floor of 0 keeps the square root
    // valid.
    return std::max((n * sq - sum * sum) / (static_cast<double>(n) * (n - 1)), 0.0);
}

double StandardDeviation(const double* values, int n) { return std::sqrt(SampleVariance(values, n)); }

// Measures how far counts stray from an even spread: 1 and 3 have the expected count 2, which
// gives 1/2 + 1/2 = 1.
double ChiSquare(const int* counts, int k)
{
    double total = 0.0;
    for (int i = 0; i < k; ++i)
        total += counts[i];
    const double e = k > 0 ? total / k : 0.0;
    // Without any counts the expected count is 0 and could not be divided by.
    if (e < 1e-7)
        return 0.0;
    double chi = 0.0;
    for (int i = 0; i < k; ++i)
        chi += (counts[i] - e) * (counts[i] - e) / e;
    return chi;
}

double LetterChiSquare(const char* text, bool withDigits)
{
    int letters[26] = {}, digits[10] = {};
    for (const char* p = text; p && *p; ++p) {
        const int c = std::tolower(static_cast<unsigned char>(*p));
        if (c >= 'a' && c <= 'z')
            ++letters[c - 'a'];
        else if (c >= '0' && c <= '9')
            ++digits[c - '0'];
    }
    const double chi = ChiSquare(letters, 26);
    // Letters and digits are each compared with their own even spread and the two results added,
    // so the share of digits in the text has no effect.
    return withDigits ? chi + ChiSquare(digits, 10) : chi;
}

double DigitChiSquare(const char* text)
{
    int digits[10] = {};
    // Stops at the first character that is not a digit: "12a3" counts only 1 and 2.
    for (const char* p = text; p && std::isdigit(static_cast<unsigned char>(*p)); ++p)
        ++digits[*p - '0'];
    return ChiSquare(digits, 10);
}

bool IsAllDigits(const char* text)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    }
    // An empty text also ends here and counts as all digits.
    return true;
}

// A negative count would turn into a huge size, so it is raised to 0.
std::string RepeatChar(char c, int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), c); }
const char* StatisticLabel(int row) { return row >= 0 && row < 7 ? kLabels[row] : ""; }
const char* StatisticFormula(int row) { return row >= 0 && row < 7 ? kFormulas[row] : ""; }

// Prepares a point for the report: fills in missing elapsed times, flags samples that must not be
// shown, and finds widths that fit the rest. Returns whether at least one sample passed.
bool CProfiler::ComputeWidths(CProfilePoint& p)
{
    const int nameLen = p.mOwner ? static_cast<int>(std::strlen(p.mOwner->mName)) : 0;
    const bool value = HasValueField(p);
    int w = std::max(nameLen, std::min(static_cast<int>(std::strlen(p.mDisplayName)), 6));
    int v = std::max(nameLen, value ? static_cast<int>(std::strlen(p.mUnits)) : 0);
    w = v = std::max(w, v);
    // One more character in the value width when a time cell stands to its left.
    const int a = HasTimeColumn(p) ? 1 : 0;
    bool usable = false;
    std::int64_t previous = p.mRunStart;
    for (CProfileSample& s : p.mRing) {
        if (s.frame == 0) {
            s.flags |= kSampleInvalid;
            continue;
        }
        if (s.tag == 0)
            s.tag = ' ';
        if (s.elapsed == 0) {
            // A sample without a duration is timed from the start of the sample before it, or from
            // the start of the run for the first.
            s.elapsed = s.start - previous;
            if (s.elapsed < 0) {
                s.flags |= kSampleInvalid;
                // Any value but 0 keeps a later report from working the duration out again.
                s.elapsed = 1;
            }
        }
        // Done before the limit checks, so a sample outside the limits still serves as the
        // starting point for the next one.
        previous = s.start;
        // Elapsed times are in units of 0.0001 ms, so the bound is 1e8 ms, or 100000 seconds.
        if (s.elapsed * 0.0001 >= 1e8) {
            s.flags |= kSampleInvalid;
            s.elapsed = 1;
        }
        const double time = p.SampleTimeMs(s);
        if (!(s.flags & kSampleNoLimit)) {
            if (time < p.mLower) {
                s.flags |= kSampleBelow;
                continue;
            }
            if (time > p.mUpper) {
                s.flags |= kSampleAbove;
                continue;
            }
        }
        if (s.frame == -1)
            s.frame = 0;
        usable = true;
        // Whole digits plus the point and four decimals: 123.4 gives 2.09 + 6, cut to 8, the
        // length of "123.4000". The upper bound keeps an absurd time from stretching the column.
        if (time > 0.0 && time < 1e12)
            w = std::max(w, static_cast<int>(std::log10(time) + 6));
        if (!value)
            continue;
        if (s.flags & kSampleText) {
            v = std::max(v, static_cast<int>(strnlen(s.value.text, 8)) + a);
        } else if (s.flags & kSampleDouble) {
            const double d = s.value.d;
            // The inner bound keeps the logarithm of 0 finite, the outer one gives small values a
            // whole digit, and a minus sign adds one more. Infinite values and those that are not
            // numbers do not affect the width.
            if (std::fabs(d) < 1e7)
                v = std::max(v, static_cast<int>(std::max(std::log10(std::max(std::fabs(d), 1e-300)), 0.0) + 6 + a) +
                                    (d < 0 ? 1 : 0));
            else if (std::isfinite(d))
                v = std::max(v, static_cast<int>(std::log10(std::fabs(d))) + 7 + a + (d < 0 ? 1 : 0));
        } else {
            // A count of 250 gives 2 + 1 = 3 digits; 0 is treated as 1 so that it still gets one.
            v = std::max(v, static_cast<int>(std::max(std::log10(std::max<double>(s.value.count, 1.0)), 0.0)) + a + 1);
        }
    }
    v = std::max(v, static_cast<int>(std::strlen(p.mUnits)) + 2);
    p.mTimeWidth = w;
    p.mValueWidth = v;
    // Marks points that show a time and a value side by side; the report's overhead line counts
    // them as extra fields.
    if (value && HasTimeColumn(p))
        p.mFlags |= kPointValueColumn;
    return usable;
}

// Fills the point's statistics from its reportable samples and returns their number. With none,
// the stored figures are left as they were.
int CProfiler::ComputeStatistics(CProfilePoint& p)
{
    std::vector<double> times, values;
    for (const CProfileSample& s : p.mRing) {
        if (!Reportable(s))
            continue;
        times.push_back(s.elapsed * 0.0001);
        if (HasValueField(p))
            values.push_back(SampleValue(s));
    }
    const int n = static_cast<int>(times.size());
    if (n == 0)
        return 0;
    auto fill = [](double* stats, const std::vector<double>& x) {
        const int m = static_cast<int>(x.size());
        stats[0] = m;
        stats[1] = Maximum(x.data(), m);
        stats[2] = Minimum(x.data(), m);
        stats[3] = Mean(x.data(), m);
        stats[4] = Median(x.data(), m);
        stats[5] = SampleVariance(x.data(), m);
        stats[6] = std::sqrt(stats[5]);
    };
    fill(p.mTimeStats, times);
    if (HasValueField(p))
        fill(p.mValueStats, values);
    return n;
}

// Reports how evenly the digits counted in the rows are spread and returns the mean of both
// results. Without a file it only calculates.
double CProfiler::WriteRandomnessTest(std::FILE* f)
{
    const double sets = ChiSquare(gSets.data(), 10000);
    const double digits = ChiSquare(gDigits, 10);
    unsigned setCount = 0, digitCount = 0;
    for (int c : gSets)
        setCount += static_cast<unsigned>(c);
    for (int c : gDigits)
        digitCount += static_cast<unsigned>(c);
    if (f) {
        std::fprintf(f, "\n\nRandomness tests\n\n");
        std::fprintf(f, "Chi-square of 10000 4-digit sets: %11.02lf  %6u samples\n", sets, setCount);
        std::fprintf(f, "Chi-square of 10    1-digit sets: %11.02lf  %6u samples\n\n", digits, digitCount);
    }
    return (sets + digits) / 2.0;
}

void CProfiler::WriteReport()
{
    std::string base = GetLogFolder();
    // An empty folder gets no slash, so the report goes to the current directory rather than the
    // root.
    if (!base.empty() && base.back() != '/')
        base += '/';
    base += ProgramBaseName();
    if (AddDateTimeToProfile())
        base += DateTime::Now().Time().CompactText(0.0);
    WriteReportTo(base);
}

bool CProfiler::WriteReportTo(const std::string& base)
{
    if ((gShuttingDown || IsShuttingDown()) && gReportWritten)
        return false;
    gReportWritten = true;
    // The counts belong to one report; without this they would add up from one to the next.
    std::fill(gSets.begin(), gSets.end(), 0);
    std::fill(std::begin(gDigits), std::end(gDigits), 0);

    std::vector<CProfiler*> profilers;
    for (int i = 0; i < GetProfilerCount(); ++i)
        profilers.push_back(ProfilerAt(i));

    bool any = false;
    for (CProfiler* prof : profilers) {
        // The call stands on the left of the || so that it runs for every point; the other way
        // round, it would be skipped after the first success.
        for (int j = 0; j < prof->mPointCount; ++j)
            any = ComputeWidths(*prof->mPoints[j]) || any;
    }
    // Leaves before any file is opened, so an earlier report is not overwritten with an empty one.
    if (!any)
        return false;

    std::vector<Column> columns;
    std::vector<Entry> entries;
    for (CProfiler* prof : profilers) {
        for (int j = 0; j < prof->mPointCount; ++j) {
            CProfilePoint* p = prof->mPoints[j];
            // Provisional numbering over all points; it is replaced below once it is known which
            // columns are shown.
            p->mReportColumn = static_cast<int>(columns.size());
            p->mReportCount = 0;
            columns.push_back({p, prof, p->mTimeWidth, p->mValueWidth});
            for (CProfileSample& s : p->mRing) {
                if (!Reportable(s))
                    continue;
                entries.push_back({s.start * 0.0001, p, &s, prof->mIndex});
                ++p->mReportCount;
            }
        }
    }
    // Ties on frame, time and profiler keep the order in which the points and their samples were
    // gathered.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const auto fa = static_cast<unsigned>(a.sample->frame), fb = static_cast<unsigned>(b.sample->frame);
        if (fa != fb)
            return fa < fb;
        if (a.startMs != b.startMs)
            return a.startMs < b.startMs;
        return a.profilerIndex < b.profilerIndex;
    });

    std::FILE* pfl = std::fopen((base + ".pfl").c_str(), "wt");
    // The text file is essential, while the csv file is optional: if it cannot be opened, the
    // report goes on and each write to it is skipped.
    if (!pfl)
        return false;
    std::FILE* csv = std::fopen((base + ".pfl.csv").c_str(), "wt");

    int pointCount = 0, extra = 0, fields = 0, bytes = 0;
    for (const Column& c : columns) {
        ++pointCount;
        extra += (c.point->mFlags & kPointValueColumn) ? 1 : 0;
        fields += c.point->mReportCount;
    }
    for (CProfiler* prof : profilers)
        bytes += prof->MemoryUsed();
    // There is at least one profiler here, since a usable sample was found above.
    CProfiler* first = profilers.front();
    std::fprintf(pfl, "Profile for:  %s", qvx::ProgramPath().c_str());
    std::fprintf(pfl, ", file %s\n", first->mNotes);
    std::fprintf(pfl, "Run time:     %s through ", first->mRunStartDate.Format(2).c_str());
    std::fprintf(pfl, "%s\n", DateTime::Now().Format(2).c_str());
    std::fprintf(pfl, "Overhead:     %d profile points, %d with extra fields:   %d samples  (%d bytes)\n", pointCount,
                 extra, fields, bytes);
    std::fprintf(pfl, "Notes:        %s\n", "Measured times are in milliseconds, accurate to 0.1 microsecond");
    std::fprintf(pfl, "              %s\n\n\n", "Timestamp format is: <hhmmss.dddd>, accurate to 100 microseconds");

    // Secondary profilers' points without anything to show get no column.
    std::vector<Column> shown;
    for (const Column& c : columns) {
        if (c.point->mReportCount == 0 && c.profiler->IsSecondary())
            continue;
        c.point->mReportColumn = static_cast<int>(shown.size());
        shown.push_back(c);
    }
    for (const Column& c : columns) {
        if (c.point->mReportCount == 0 && c.profiler->IsSecondary())
            c.point->mReportColumn = -1;
    }

    // Both headings and the rule start with 22 characters, the width of the stamp and frame part
    // of a row: 11 + 1 + 6 + 4.
    std::string r1 = "            Profiler->", c1 = ",Profiler->";
    std::string r2 = " Timestamp    Frame   ", c2 = "Timestamp, Frame";
    std::string rule = "============" "==========";
    for (const Column& c : shown) {
        const CProfilePoint& p = *c.point;
        const bool timeCol = HasTimeColumn(p), valueCol = HasValueField(p);
        if (timeCol) {
            r1 += Format(" %*s ", c.w, Centred(c.profiler->mName, c.w - 1).c_str());
            c1 += Format(",%s,", c.profiler->mName);
            r2 += Format("%*s ", c.w + 1, Centred(p.mDisplayName, c.w - 1).c_str());
            c2 += Format(",%s,", p.mDisplayName);
            // A time cell is its width plus a leading blank and the tag character.
            rule.append(static_cast<std::size_t>(c.w + 2), '=');
        }
        if (valueCol) {
            r1 += Format(timeCol ? "%*s " : " %*s ", c.v, Centred(c.profiler->mName, c.v - 1).c_str());
            c1 += Format(timeCol ? ",%s" : ",%s,", c.profiler->mName);
            r2 += Format("%*s ", c.v + 1, Centred(p.mUnits, c.v - 1).c_str());
            c2 += Format(timeCol ? ",%s" : ",%s,", p.mUnits);
            // A value cell needs one extra character when it follows a time cell and two when it
            // stands alone; blankCells uses the same sums.
            rule.append(static_cast<std::size_t>(timeCol ? c.v + 1 : c.v + 2), '=');
        }
    }
    std::fprintf(pfl, "%s\n%s\n%s=\n", r1.c_str(), r2.c_str(), rule.c_str());
    if (csv)
        std::fprintf(csv, "%s\n%s\n\n", c1.c_str(), c2.c_str());

    std::string line, csvLine;
    int lastColumn = -1, lineFrame = -2, framesLines = 0;
    auto flush = [&] {
        // Also covers the first row, when there is nothing to write yet.
        if (line.empty())
            return;
        std::fprintf(pfl, "%s\n", line.c_str());
        if (csv)
            std::fprintf(csv, "%s\n", csvLine.c_str());
        line.clear();
        csvLine.clear();
    };
    // Fills the columns skipped between two cells of a row. The text gets blanks and the csv file
    // zeros, which the sample-count formula leaves out.
    auto blankCells = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            const Column& c = shown[static_cast<std::size_t>(k)];
            if (HasTimeColumn(*c.point)) {
                line += RepeatChar(' ', c.w + 2);
                csvLine += Format(",%.04lf,\" \"", 0.0);
            }
            if (HasValueField(*c.point)) {
                line += RepeatChar(' ', HasTimeColumn(*c.point) ? c.v + 1 : c.v + 2);
                csvLine += ",0.0";
            }
        }
    };
    for (const Entry& e : entries) {
        CProfilePoint& p = *e.point;
        CProfileSample& s = *e.sample;
        const int col = p.mReportColumn;
        if (col < 0)
            continue;
        const Column& c = shown[static_cast<std::size_t>(col)];
        // A row is filled from left to right, so a sample whose column is not to the right of the
        // last one starts a new row: columns 0, 2, 1 give one row with 0 and 2 and another with 1.
        if (line.empty() || col <= lastColumn) {
            flush();
            const double ms = (s.start - p.mRunStart) * 0.0001;
            const int seconds = static_cast<int>(ms / 1000.0);
            // What is left after the whole seconds, in tenths of a millisecond: 12345.67 ms gives
            // 12 and 3456.
            const int rest = static_cast<int>((ms - seconds * 1000.0) * 10.0);
            const std::string stamp = Format("%06d.%04d", seconds, rest);
            const int frame = s.frame == -1 ? 0 : s.frame;
            if (frame == lineFrame) {
                // Further rows of the same frame are numbered, so frame 5 appears as 5, 5.1, 5.2.
                ++framesLines;
                line = Format("%*s%s%6d.%-3d", 11, stamp.c_str(), " ", frame, framesLines);
                csvLine = Format("%s,%6d.%-3d", p.mRunStartDate.FormatUs(ms).c_str(), frame, framesLines);
            } else {
                framesLines = 0;
                line = Format("%*s%s%6d    ", 11, stamp.c_str(), " ", frame);
                csvLine = Format("%s,%6d    ", p.mRunStartDate.FormatUs(ms).c_str(), frame);
            }
            lineFrame = frame;
            lastColumn = -1;
        }
        blankCells(lastColumn + 1, col);
        if (HasTimeColumn(p)) {
            double time = p.SampleTimeMs(s);
            if (time >= 1000000.0)
                time = 0.00001;
            const char tag = s.tag ? s.tag : ' ';
            // The smallest time that still rounds to 0.0001. Below it a short zero is written,
            // padded so that the decimal points line up, and the sample is not marked as reported.
            if (time >= 0.00005) {
                s.flags |= kSampleTimeReported;
                line += Format(" %*.04lf%c", c.w, time, tag);
            } else {
                line += Format(" %*s%c", c.w, "0.0   ", tag);
            }
            csvLine += Format(",%.04lf,\"%c\"", time, tag);
            CountDigits(line);
        }
        if (HasValueField(p)) {
            s.flags |= kSampleValueReported;
            // A value with no time cell beside it carries its own leading blank and tag; otherwise
            // the time cell has already written the tag.
            const bool only = !HasTimeColumn(p);
            if (s.flags & kSampleText) {
                char text[9] = {};
                std::memcpy(text, s.value.text, 8);
                line += Format(only ? " %*s" : "%*s ", c.v, text);
                csvLine += Format(",%s", text);
            } else if (s.flags & kSampleDouble) {
                line += Format(only ? " %*.04lf" : "%*.04lf ", c.v, s.value.d);
                csvLine += Format(",%.04lf", s.value.d);
            } else {
                line += Format(only ? " %*u" : "%*u ", c.v, s.value.count);
                csvLine += Format(",%u", s.value.count);
            }
            if (only) {
                line += Format("%c", s.tag ? s.tag : ' ');
                csvLine += Format(",\"%c\"", s.tag ? s.tag : ' ');
            }
            CountDigits(line);
        }
        lastColumn = col;
    }
    // Rows are written only when the next one begins, so the last one is still pending here.
    flush();
    std::fprintf(pfl, "%s=\n", rule.c_str());

    for (const Column& c : shown)
        ComputeStatistics(*c.point);
    const int rows = shown.empty() ? 1 : 7;
    for (int row = 0; row < rows; ++row) {
        std::string rl = Format(" %-8s              ", kLabels[row]);
        // The second comma leaves the frame column empty, so the figures fall under their own
        // headings.
        std::string cl = Format("\"%s\",", kLabels[row]);
        auto number = [&](double x, int width) {
            return row == 0 ? Format("%*lu", width, static_cast<unsigned long>(x)) : Format("%*.04lf", width, x);
        };
        for (const Column& c : shown) {
            const CProfilePoint& p = *c.point;
            if (HasTimeColumn(p)) {
                rl += number(p.mTimeStats[row], c.w + 1) + " ";
                // Times get a formula, so the spreadsheet recalculates them, while values get the
                // finished number. The empty cell stands under the tag.
                cl += Format(",%s,\"\"", kFormulas[row]);
            }
            if (HasValueField(p)) {
                const std::string n = number(p.mValueStats[row], c.v);
                if (HasTimeColumn(p)) {
                    rl += Format("%s ", n.c_str());
                    cl += Format(",%s", n.c_str());
                } else {
                    rl += Format(" %s ", n.c_str());
                    cl += Format(",%s,\"\"", n.c_str());
                }
            }
        }
        std::fprintf(pfl, "%s\n", rl.c_str());
        // Blank lines after rows 0, 2, 4 and 6 set the count apart and pair maximum with minimum,
        // mean with median, and variance with deviation.
        if (row % 2 == 0)
            std::fprintf(pfl, "\n");
        if (csv)
            std::fprintf(csv, "%s\n", cl.c_str());
    }
    WriteRandomnessTest(pfl);
    std::fclose(pfl);
    if (csv)
        std::fclose(csv);
    return true;
}
