/*
 * Reads and writes turnout designs as text lines. Loading takes the whole file into memory, splits
 * it into views of that text and parses line after line into one scratch record, which is copied
 * into the library when the line is good. Saving builds the full text first and then replaces the
 * file. Both directions walk one table of member pointers, which sets the order of the values.
 * Complaints go through a LibraryMessages object that lives for one load or save and reports the
 * surplus of bad lines when it is destroyed.
 */
#include "track/turnout/TurnoutLibrary.h"

#include "foundation/LogFile.h"
#include "objects/ObjectHelpers.h"
#include "objects/ProgramServices.h"
#include "platform/core/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <mutex>
#include <unistd.h>

namespace qvx::turnout {

namespace {

constexpr unsigned int kBadName = 5002;
constexpr unsigned int kBadData = 5003;
constexpr unsigned int kCannotOpen = 5075;

// Sets the message texts once per process, and only where the string table has nothing under that
// id, so a text already there wins. It must run before an id is used.
void EnsureLibraryStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::pair<unsigned int, const char*> texts[] = {{kBadName, "Bad turnout name field, line %1"},
            {kBadData, "Bad turnout data, line %1"}, {kCannotOpen, "Could not open file %1"}};
        for (const auto& [id, text] : texts) {
            if (!StringTable::Contains(id))
                StringTable::Set(id, CString(text));
        }
    });
}

// The fourteen values in line order; the int ones are the type and the frog flag.
struct Value {
    double WZTurnoutData::*real;
    int WZTurnoutData::*whole;
};
// The row order is the file format: moving a row changes the meaning of existing files.
// ParseTurnoutCsvLine also counts on the positions, since a line of ten values ends after
// frogIsNumber and one of thirteen lacks just closureRadius2.
constexpr Value kValues[14] = {{&WZTurnoutData::frogValue, nullptr}, {&WZTurnoutData::entryLength, nullptr},
    {&WZTurnoutData::normalLength, nullptr}, {&WZTurnoutData::routingLength, nullptr},
    {&WZTurnoutData::closureRadius, nullptr}, {&WZTurnoutData::radiusN, nullptr},
    {&WZTurnoutData::radiusR, nullptr}, {&WZTurnoutData::cost, nullptr}, {nullptr, &WZTurnoutData::type},
    {nullptr, &WZTurnoutData::frogIsNumber}, {&WZTurnoutData::frogValue2, nullptr},
    {&WZTurnoutData::entryLength2, nullptr}, {&WZTurnoutData::routingLength2, nullptr},
    {&WZTurnoutData::closureRadius2, nullptr}};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

enum class Scan { Read, NoMatch, NotFinite };

// One number as the scan format takes it: blanks, an optional sign, the digits; the text after it
// is left in rest. An infinite or undefined number spoils the whole line.
template <typename T> Scan ScanNumber(std::string_view& rest, T& out)
{
    // from_chars takes neither leading blanks nor a plus sign, so both are stepped over here.
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    if (i < rest.size() && rest[i] == '+')
        ++i;
    const char* first = rest.data() + i;
    const char* last = rest.data() + rest.size();
    if (first != last && *first == '+')
        return Scan::NoMatch;
    T value{};
    std::from_chars_result r{};
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(first, last, value, std::chars_format::general);
    else
        r = std::from_chars(first, last, value);
    // A number too large for T, such as 1e400, also ends here, with out and rest unchanged.
    if (r.ec != std::errc())
        return Scan::NoMatch;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts the words inf and nan, so they have to be caught after the scan.
        if (!std::isfinite(value))
            return Scan::NotFinite;
    }
    out = value;
    rest = std::string_view(r.ptr, static_cast<size_t>(last - r.ptr));
    return Scan::Read;
}

// Scans up to fourteen values straight into the record; the number read, -1 after a value that
// is not finite.
int ScanValues(std::string_view rest, WZTurnoutData& record)
{
    int read = 0;
    for (const Value& v : kValues) {
        // A comma must follow the previous number directly. With 1.5 in the type column the scan
        // takes 1 and leaves .5, the next round finds no comma, and the count ends at 9.
        if (read > 0) {
            if (rest.empty() || rest.front() != ',')
                break;
            rest.remove_prefix(1);
        }
        const Scan scan = v.real != nullptr ? ScanNumber(rest, record.*v.real) : ScanNumber(rest, record.*v.whole);
        if (scan == Scan::NotFinite)
            return -1;
        if (scan == Scan::NoMatch)
            break;
        ++read;
    }
    return read;
}

bool HoldsSeparator(const CString& text)
{
    return text.str().find_first_of("|\r\n") != std::string::npos;
}

void AppendNumber(std::string& out, double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, so the buffer is long enough.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, r.ptr);
}

void AppendNumber(std::string& out, int value)
{
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

// Appends the file to out. After a read error it gives false while out holds what came before the
// error, so callers must drop the text.
bool ReadWholeFile(const std::string& path, std::string& out)
{
    const int fd = OpenRegularFile(path.c_str());
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

// The lines of a text, LF or CR LF ended; a last line without an end counts.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    // The views point into text, which must outlive them. Empty lines are kept, because
    // LoadTurnoutLibrary takes a line's index plus one as its number.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

LibraryMessages::~LibraryMessages()
{
    const int hidden = mBadLines - kShownLineMessages;
    if (hidden <= 0)
        return;
    CString text;
    text.Format("%d more turnout library lines could not be read.", hidden);
    LogPrintfLevel(LogWarning, "%s\n", text.GetString());
    mServices.MessageBox(text, MB_OK, 0);
}

void LibraryMessages::BadLine(unsigned int stringId, int lineNumber)
{
    // Counted before the limit is tested: the tenth bad line is still shown, the eleventh goes
    // only to the log. With 13 bad lines the destructor speaks of 3 more.
    ++mBadLines;
    if (mBadLines > kShownLineMessages) {
        LogPrintfLevel(LogWarning, "Bad turnout library line %d\n", lineNumber);
        return;
    }
    EnsureLibraryStrings();
    ShowLineError(mServices, stringId, lineNumber);
}

void LibraryMessages::CannotOpen(const std::string& path)
{
    EnsureLibraryStrings();
    CString text;
    text.LoadString(kCannotOpen);
    text.Replace("%1", path.c_str());
    mServices.MessageBox(text, MB_OK, 0);
}

bool ParseTurnoutCsvLine(std::string_view line, int lineNumber, WZTurnoutData& record, LibraryMessages& messages)
{
    if (line.empty() || line.front() == '*')
        return false;
    // The field runs from the first quote mark to the last, so a name may contain quote marks
    // itself. A lone quote mark makes open equal close and is a bad name field.
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (open == std::string_view::npos || open == close) {
        messages.BadLine(kBadName, lineNumber);
        return false;
    }
    std::string_view field = line.substr(open + 1, close - open - 1);
    // The record may still hold the previous line's parts, and a field without a bar sets neither
    // of them.
    record.partLeft = CString();
    record.partRight = CString();
    const size_t bar = field.find('|');
    if (bar == std::string_view::npos) {
        record.name = CString(field);
    } else {
        record.name = CString(field.substr(0, bar));
        const std::string_view parts = field.substr(bar + 1);
        const size_t second = parts.find('|');
        record.partLeft = CString(parts.substr(0, second));
        if (second != std::string_view::npos)
            record.partRight = CString(parts.substr(second + 1));
    }
    std::string_view rest = line.substr(close + 1);
    const size_t comma = rest.find(',');
    rest = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
    // Only the counts 10, 13 and 14 are accepted; 11, 12 or the -1 for a value that is not finite
    // is a bad line. The values go straight into record, so after a false return it may hold part
    // of that line.
    switch (ScanValues(rest, record)) {
    case 14: break;
    case 13: record.closureRadius2 = record.closureRadius; break;
    case 10:
        record.entryLength2 = record.entryLength;
        record.routingLength2 = record.routingLength;
        record.closureRadius2 = record.closureRadius;
        break;
    default: messages.BadLine(kBadData, lineNumber); return false;
    }
    return true;
}

TurnoutLibrary LoadTurnoutLibrary(const std::string& path, bool feet, IProgramServices& services)
{
    TurnoutLibrary library;
    LibraryMessages messages(services);
    std::string text;
    if (!ReadWholeFile(path, text)) {
        messages.CannotOpen(path);
        library.records.resize(kSpareRecords);
        return library;
    }
    const std::vector<std::string_view> lines = SplitLines(text);
    WZTurnoutData scratch;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!ParseTurnoutCsvLine(lines[i], static_cast<int>(i + 1), scratch, messages))
            continue;
        WZTurnoutData& record = library.records.emplace_back();
        ++library.count;
        record.CopyFrom(scratch);
        if (feet) {
            // All nine fields, angles of Snap and Offset included, would be wrong: those are radians.
            record.ScaleLengths(1.0 / kFeetPerMetre);
        }
    }
    // From here the size no longer equals count: five good lines give count 5 and 15 records, so a
    // loop over the designs read must stop at count.
    library.records.resize(library.records.size() + kSpareRecords);
    return library;
}

std::string FormatTurnoutCsvLine(const WZTurnoutData& record)
{
    // The format has no escape for a bar or a line end, so such a text would be read back as other
    // fields or lines. A quote mark needs no check, because the reader takes the last one on the
    // line.
    if (HoldsSeparator(record.name) || HoldsSeparator(record.partLeft) || HoldsSeparator(record.partRight))
        return {};
    std::string line = "\"" + record.name.str() + "|" + record.partLeft.str() + "|" + record.partRight.str() + "\"";
    for (const Value& v : kValues) {
        line += ',';
        if (v.real != nullptr)
            AppendNumber(line, record.*v.real);
        else
            AppendNumber(line, record.*v.whole);
    }
    line += '\n';
    return line;
}

bool WriteTurnoutCsv(bool append, const std::string& path, const WZTurnoutData* records, int count,
                     IProgramServices& services)
{
    LibraryMessages messages(services);
    std::string text;
    // Appending to a path that does not exist starts a new file. An existing file that cannot be
    // read stops the write, since replacing it would lose its lines.
    if (append && ::access(path.c_str(), F_OK) == 0 && !ReadWholeFile(path, text)) {
        messages.CannotOpen(path);
        return false;
    }
    // Without this the first new design would be joined to an unfinished last line.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    // The lines gather in memory, so one refused record leaves the file untouched, without the
    // records before it either.
    for (int i = 0; i < count; ++i) {
        const std::string line = FormatTurnoutCsvLine(records[i]);
        if (line.empty()) {
            CString message;
            message.Format("The turnout \"%s\" cannot be written to a library: its name or a part number holds "
                           "\"|\" or a line end.",
                records[i].name.GetString());
            services.MessageBox(message, MB_OK, 0);
            return false;
        }
        text += line;
    }
    std::string error;
    if (!WriteFileAtomically(path, text, error)) {
        LogPrintfLevel(LogError, "%s\n", error.c_str());
        messages.CannotOpen(path);
        return false;
    }
    return true;
}

} // namespace qvx::turnout
