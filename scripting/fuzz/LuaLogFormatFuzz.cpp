// script.log's formatting of a script's format with one value: any format, no read past the value.

#include "scripting/lua/LuaLogFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(double))
        return 0;
    double value = 0.0;
    std::memcpy(&value, data, sizeof value);
    const std::string_view format(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value);
    FormatLogNumber(format, value);
    FormatLogText(format, format);
    return 0;
}
