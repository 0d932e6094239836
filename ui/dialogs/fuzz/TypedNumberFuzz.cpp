// Feeds arbitrary bytes to the check of typed numbers: it answers, and a number it accepts is finite.

#include "ui/dialogs/TypedNumber.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double value = 0.0;
    if (qvx::ui::ParseTypedNumber(std::string(reinterpret_cast<const char*>(data), size), value) &&
        !std::isfinite(value))
        __builtin_trap();
    return 0;
}
