/*
 * Converts between compass headings in degrees and plan angles in radians, each function undoing
 * the other up to whole turns.
 */
#include "foundation/Compass.h"

#include <numbers>

double HeadingToRadians(double heading, double direction)
{
    constexpr double fourPi = 4.0 * std::numbers::pi;
    const double x = (heading + 90.0 * direction) * direction * std::numbers::pi / 180.0;
    if (x == fourPi)
        return 2.0 * std::numbers::pi;
    return x > fourPi ? x - fourPi : x;
}

double RadiansToHeading(double radians, double direction)
{
    // With direction -1, pi/2 gives -360, which one added turn makes 0.
    double h = -((2.0 * std::numbers::pi - radians * direction) * 180.0 / std::numbers::pi + 90.0 * direction);
    for (int i = 0; i < 2 && h < 0.0; ++i)
        h += 360.0;
    for (int i = 0; i < 2 && h > 360.0; ++i)
        h -= 360.0;
    return h;
}
