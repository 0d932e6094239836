#include "render3d/MeshEditing.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

constexpr double kDragPerPixel = -0.1;

} // namespace

int SmoothingOfSlider(int position, int low, int high)
{
    if (high <= low)
        return 0;
    const double value = static_cast<double>(position - low) / static_cast<double>(high - low) * 255.0;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

DragFactors DragFactorsFor(int shape, bool shift, bool ctrl)
{
    // Shape 1 (mound) spreads widely with or without Shift.
    if (shape == 1)
        return {1.0, ctrl ? 3.0 : 1.0};
    if (!shift)
        return {1.0, ctrl ? 0.5 : 1.0};
    switch (shape) {
    case 0: return {1.05, 1.0};
    case 2: return {1.05, ctrl ? 1.0 : 0.5};
    case 3: return {3.0, ctrl ? 0.25 : 1.0};
    case kSmoothShape: return {10.0, 1.0};
    default: return {1.0, 1.0};
    }
}

double DragHeight(double editSize, int dyPixels)
{
    return editSize * kDragPerPixel * static_cast<double>(dyPixels);
}

PickWindow HoverPickWindow(double size, int cursorX, int cursorY, int clientWidth, int clientHeight)
{
    PickWindow w;
    if (clientWidth <= 0 || clientHeight <= 0)
        return w;
    const double wanted = std::isfinite(size) ? std::clamp(size, 1.0, 4096.0) : 1.0;
    const int side = std::min({static_cast<int>(wanted), clientWidth, clientHeight});
    w.width = side;
    w.height = side;
    w.x = std::clamp(cursorX - side / 2, 0, clientWidth - side);
    w.y = std::clamp(cursorY - side / 2, 0, clientHeight - side);
    return w;
}

bool NearestVertex(const std::vector<std::uint32_t>& names, const WZVector3& eye,
                   const std::function<bool(std::uint32_t, WZVector3&)>& position, std::uint32_t& name,
                   WZVector3& where)
{
    bool found = false;
    double best = 0.0;
    for (std::uint32_t candidate : names) {
        WZVector3 p;
        if (candidate == 0 || !position(candidate, p))
            continue;
        const double d = WZVector3::PlanDistanceSq(p, eye);
        if (!found || d < best) {
            found = true;
            best = d;
            name = candidate;
            where = p;
        }
    }
    return found;
}

} // namespace qvx::view3d
