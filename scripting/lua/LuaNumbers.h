#pragma once
// Numbers from scripts reach integers clamped first: NaN, infinities and 1e300 never reach an int.

#include <cmath>
#include <limits>

inline int LuaInteger(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::fmax(kLowest, std::fmin(kHighest, value))));
}
