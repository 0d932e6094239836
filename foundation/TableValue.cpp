/*
 * A linear scan keeps the largest qualifying entry, so the table needs no particular order.
 */
#include "foundation/TableValue.h"

double RoundDownToTableValue(double x, std::span<const double> table)
{
    constexpr double kTolerance = 0.00001;
    double best = 0.0;
    for (const double entry : table) {
        if (best < entry && entry <= x + kTolerance)
            best = entry;
    }
    return best > 0.0 ? best : x;
}
