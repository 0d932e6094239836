/*
 * Collects facts about the machine as text and lays them out as a tagged report. ReadLocalFacts
 * reads system files into strings and hands them to parsers that work on text alone, so these can
 * be run on any input. BuildSystemReport leaves two placeholders in the timer line, and
 * WithMeasuredTimer later finds them by tag and text, which ties both functions to the same
 * literals. Missing files or keys lead to empty or default texts, not to errors.
 */
#include "ui/system/SystemReport.h"

#include <sys/utsname.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qvx::ui {

namespace {

// More than a real os-release or cpuinfo text holds; a larger file is read only this far.
constexpr std::size_t kLongestFileRead = 1 << 20;

std::string Cut(std::string text)
{
    if (text.size() > kLongestReportField)
        text.resize(kLongestReportField);
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// An os-release value: quoted or not, with backslash escapes.
std::string Unquote(const std::string& value)
{
    std::string v = Trim(value);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Skipping the backslash keeps the character after it, so a\"b becomes a"b; a backslash at
        // the very end stays.
        if (v[i] == '\\' && i + 1 < v.size())
            ++i;
        out += v[i];
    }
    return out;
}

// The value of the first "key=value" (os-release) or "key : value" (cpuinfo) line with the key.
std::string FindValue(const std::string& text, const std::string& key, char separator)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto at = line.find(separator);
        // The whole trimmed key must match, so a search for NAME passes over PRETTY_NAME. The
        // value keeps any later separators.
        if (at == std::string::npos || Trim(line.substr(0, at)) != key)
            continue;
        return line.substr(at + 1);
    }
    return {};
}

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // Files under /proc report a size of 0, so the text is read into a full-size buffer and then
    // cut to the count that arrived.
    std::string text(kLongestFileRead, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // Searching on from the same place collapses runs: four spaces become three, two, then one.
    // The replacement must not contain the searched text, or the loop would not end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.replace(at, what.size(), with);
}

std::string TimerResolution()
{
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
        return "No sys timer";
    // Timers of the window system fire on whole milliseconds.
    const double ms = resolution.tv_sec * 1000.0 + resolution.tv_nsec / 1e6;
    // A resolution of 1 ns is 0.000001 ms and rounds up to "1ms"; a 4 ms clock gives "4ms".
    return std::to_string(std::max(1, static_cast<int>(std::ceil(ms)))) + "ms";
}

} // namespace

std::string ReadOsReleaseName(const std::string& osRelease)
{
    std::string name = Unquote(FindValue(osRelease, "PRETTY_NAME", '='));
    if (name.empty()) {
        name = Unquote(FindValue(osRelease, "NAME", '='));
        const std::string version = Unquote(FindValue(osRelease, "VERSION", '='));
        if (!version.empty())
            name += (name.empty() ? "" : " ") + version;
    }
    return name.empty() ? "Linux" : Cut(name);
}

std::string CleanProcessorName(std::string name)
{
    // The marks go before the spaces because removing one can leave two spaces: "A (R) B" becomes
    // "A  B" and then "A B".
    ReplaceAll(name, "(R)", "");
    ReplaceAll(name, "(TM)", "");
    ReplaceAll(name, "\t", " ");
    ReplaceAll(name, "  ", " ");
    return Trim(name);
}

std::string ReadCpuName(const std::string& cpuinfo)
{
    for (const char* key : {"model name", "Processor", "cpu model", "cpu"}) {
        std::string value = Trim(FindValue(cpuinfo, key, ':'));
        // The inner cut bounds the cleaning, which shifts the rest of the text at each
        // replacement, however long the line is.
        if (!value.empty())
            return Cut(CleanProcessorName(Cut(value)));
    }
    return {};
}

std::string BuildSystemReport(const SystemFacts& facts)
{
    std::string report = "[qvy1] Quorvantis v" + facts.version;
    report += "\r\n[qvy2] " + facts.cpu;
    report += "\r\n[qvy3] " + facts.display;
    report += "\r\n[qvy4]  MM-" + facts.timer + " N/A n/f";
    report += "\r\n[qvy5] " + facts.os + "\r\n";
    return report;
}

std::string WithMeasuredTimer(std::string report, const std::string& highResolution, const std::string& tickCount)
{
    // Starting at the tag leaves a " N/A" in an earlier line, such as the display text, untouched.
    const auto tag = report.find("[qvy4]");
    if (tag == std::string::npos)
        return report;
    // The + 1 keeps the leading space: " N/A n/f" with 1.00ms and 1.01ms becomes " 1.00ms 1.01ms".
    if (const auto at = report.find(" N/A", tag); at != std::string::npos)
        report.replace(at + 1, 3, highResolution);
    if (const auto at = report.find(" n/f", tag); at != std::string::npos)
        report.replace(at + 1, 3, tickCount);
    return report;
}

SystemFacts ReadLocalFacts(const std::string& version, const std::string& display)
{
    SystemFacts facts;
    facts.version = version;
    facts.display = display;
    facts.cpu = ReadCpuName(ReadFile("/proc/cpuinfo"));
    facts.os = ReadOsReleaseName(ReadFile("/etc/os-release"));
    utsname names{};
    if (uname(&names) == 0)
        facts.os += "    Version " + Cut(names.release) + ", Build " + Cut(names.version) + " " + Cut(names.machine);
    facts.timer = TimerResolution();
    return facts;
}

} // namespace qvx::ui
