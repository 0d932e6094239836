// Feeds arbitrary bytes to the readers of /etc/os-release and /proc/cpuinfo and to the report's lines.

#include "ui/system/SystemReport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qvx::ui::SystemFacts facts;
    facts.os = qvx::ui::ReadOsReleaseName(text);
    facts.cpu = qvx::ui::ReadCpuName(text);
    if (facts.os.size() > qvx::ui::kLongestReportField || facts.cpu.size() > qvx::ui::kLongestReportField)
        __builtin_trap();
    facts.display = text;
    const std::string report = qvx::ui::WithMeasuredTimer(qvx::ui::BuildSystemReport(facts), text, text);
    if (report.find("[qvy5]") == std::string::npos)
        __builtin_trap();
    return 0;
}
