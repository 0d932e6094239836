#include "foundation/PlanProjection.h"

#include <cmath>
#include <limits>

namespace {

std::int32_t Truncate(double v)
{
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(v))
        return 0;
    if (v <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (v >= hi)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

}  // namespace

PlanPair& ModelToDevice(double zoom, int view, PlanPair& out, const WZVector3& p)
{
    double a = p.x, b = p.y;
    switch (view) {
    case 0: a = p.y; b = p.z; break;
    case 1: a = -p.x; b = p.z; break;
    case 3: a = -p.y; b = p.z; break;
    case 4: a = p.x; b = p.z; break;
    case 5: a = -p.x; b = p.y; break;
    default: break;
    }
    out.x = Truncate(a * zoom);
    out.y = Truncate(b * zoom);
    return out;
}

int DeviceToModel(const PlanPair& device, double zoom, double third, int view, WZVector3& out)
{
    const double a = zoom != 0.0 ? device.x / zoom : 0.0;
    const double b = zoom != 0.0 ? device.y / zoom : 0.0;
    switch (view) {
    case 0: out = {third, a, b}; break;
    case 1: out = {-a, third, b}; break;
    case 3: out = {third, -a, b}; break;
    case 4: out = {a, third, b}; break;
    case 5: out = {-a, b, third}; break;
    default: out = {a, b, third}; break;
    }
    return view;
}
