/*
 * Looks up metres per drawing unit in a table, replacing an out-of-range index first.
 */
#include "formats/dwg/DxfUnits.h"

namespace qvx {

double DxfMetresPerUnit(int unit)
{
    constexpr double kMetres[kDxfUnitCount] = {0.0254, 0.3048, 0.9144, 0.001, 0.01, 0.1, 1.0};
    if (unit < 0 || unit >= kDxfUnitCount)
        unit = kDxfDefaultUnit;
    return kMetres[unit];
}

} // namespace qvx
