#pragma once
// The support report's facts on Linux: readers of /etc/os-release and /proc/cpuinfo texts, the
// processor-name clean-up, and the report's five tagged lines.

#include <string>

namespace qvx::ui {

// Fields and lines read from outside are cut to this many characters.
constexpr std::size_t kLongestReportField = 200;

// PRETTY_NAME of an os-release text (quotes and escapes removed), else NAME and VERSION, else "Linux".
std::string ReadOsReleaseName(const std::string& osRelease);
// The processor's name from a cpuinfo text ("model name", else "Processor", "cpu model" or "cpu"), with
// every "(R)" and "(TM)" removed and double spaces collapsed; empty when none is found.
std::string ReadCpuName(const std::string& cpuinfo);
// Removes "(R)" and "(TM)" and collapses double spaces until none is left; trims the ends.
std::string CleanProcessorName(std::string name);

struct SystemFacts {
    std::string version;   // the program's version text
    std::string os;        // operating system, kernel release and build
    std::string cpu;
    std::string display;   // "name, WxH, B bits/pixel, R Hz"
    std::string timer;     // the timer resolution text, "1ms"
};

// "[qvy1] ..." to "[qvy5] ...", lines ending in "\r\n"; line 4 holds " N/A n/f" until the timer is
// measured.
std::string BuildSystemReport(const SystemFacts& facts);
// Puts the two measured values in place of "N/A" and "n/f".
std::string WithMeasuredTimer(std::string report, const std::string& highResolution, const std::string& tickCount);

// The facts of this machine: uname, /etc/os-release, /proc/cpuinfo, the clock's resolution.
SystemFacts ReadLocalFacts(const std::string& version, const std::string& display);

} // namespace qvx::ui
