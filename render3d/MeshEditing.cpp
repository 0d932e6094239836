/*
 * Works out the mesh editor's numbers without GL: smoothing strength, drag height and spread, the
 * hover's pick window and the pick regions that window sees. QuadSelector multiplies its two
 * matrices once; each quadrilateral offered is then moved to clip space, tested against the six
 * planes, culled by its winding and clipped where needed before its name is kept. NearestVertex
 * reduces a list of such names to the one vertex closest to the eye.
 */
#include "render3d/MeshEditing.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

// Negative because client y grows downwards: at edit size 2 a drag of -20 pixels gives 2 x -0.1 x
// -20 = +4.
constexpr double kDragPerPixel = -0.1;
// Words of one selection record that carries one name: count, two depths and the name.
constexpr std::size_t kWordsPerNamedRecord = 4;
// A quadrilateral clipped by six planes has at most ten corners.
constexpr std::size_t kMaxClippedCorners = 10;

using ClipPoint = QuadSelector::ClipPoint;

struct ClipPolygon {
    std::array<ClipPoint, kMaxClippedCorners> points{};
    std::size_t count = 0;
};

// The signed distance of a clip-space point inside a plane of the view volume: -w <= x, y, z <= w.
double InsideBy(const ClipPoint& p, int plane)
{
    // Planes come in pairs, 0 and 1 for x, 2 and 3 for y, 4 and 5 for z; the even one is the low
    // side (w + x), the odd one the high side (w - x).
    const double coordinate = p[static_cast<std::size_t>(plane / 2)];
    return plane % 2 == 0 ? p[3] + coordinate : p[3] - coordinate;
}

// Bit n stands for plane n. A point exactly on a plane counts as inside, the same rule ClipToPlane
// and Offer use.
unsigned OutsidePlanes(const ClipPoint& p)
{
    unsigned bits = 0;
    for (int plane = 0; plane < 6; ++plane)
        bits |= InsideBy(p, plane) < 0.0 ? 1u << plane : 0u;
    return bits;
}

// Walks the edges in order, keeps the corners inside and adds a point where an edge crosses the
// plane, so the winding survives for the later area test.
ClipPolygon ClipToPlane(const ClipPolygon& in, int plane)
{
    ClipPolygon out;
    for (std::size_t i = 0; i < in.count; ++i) {
        const ClipPoint& a = in.points[i];
        const ClipPoint& b = in.points[(i + 1) % in.count];
        const double da = InsideBy(a, plane);
        const double db = InsideBy(b, plane);
        if (da >= 0.0)
            out.points[out.count++] = a;
        if ((da >= 0.0) != (db >= 0.0)) {
            // The ends lie on opposite sides, so the divisor is not zero. With da = 3 and db = -1,
            // t is 0.75: the cut lies three quarters of the way from a to b.
            const double t = da / (da - db);
            ClipPoint cut;
            for (std::size_t k = 0; k < 4; ++k)
                cut[k] = a[k] + t * (b[k] - a[k]);
            out.points[out.count++] = cut;
        }
    }
    return out;
}

// Twice the signed area on the screen (counter-clockwise positive).
double ScreenArea(const ClipPolygon& polygon)
{
    double area = 0.0;
    for (std::size_t i = 0; i < polygon.count; ++i) {
        const ClipPoint& a = polygon.points[i];
        const ClipPoint& b = polygon.points[(i + 1) % polygon.count];
        // A corner with w at or below zero has no place on the screen, so its edges add nothing.
        if (a[3] <= 0.0 || b[3] <= 0.0)
            continue;
        area += a[0] / a[3] * (b[1] / b[3]) - b[0] / b[3] * (a[1] / a[3]);
    }
    return area;
}

} // namespace

QuadSelector::ClipPoint QuadSelector::Transform(const WZVector3& v) const
{
    ClipPoint p;
    // The point counts as having w = 1, so the matrix's last column is added whole.
    for (std::size_t row = 0; row < 4; ++row)
        p[row] = mMatrix[row] * v.x + mMatrix[4 + row] * v.y + mMatrix[8 + row] * v.z + mMatrix[12 + row];
    return p;
}

int SmoothingOfSlider(int position, int low, int high)
{
    if (high <= low)
        return 0;
    // Position 25 in a range of 0 to 100 gives 63.75, which rounds to 64.
    const double value = static_cast<double>(position - low) / static_cast<double>(high - low) * 255.0;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// Each pair is growth, then spread. Apart from shape 1, Ctrl halves the spread without Shift; with
// Shift it matters only for shapes 2 and 3.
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
    // Clamped before the integer cast, which a huge size would overflow.
    const double wanted = std::isfinite(size) ? std::clamp(size, 1.0, 4096.0) : 1.0;
    // The side never exceeds the client area, so the upper bounds below cannot fall under zero, as
    // std::clamp requires. In an 800 x 600 view, size 20 at cursor (5, 300) gives x = 0 (from -5)
    // and y = 290.
    const int side = std::min({static_cast<int>(wanted), clientWidth, clientHeight});
    w.width = side;
    w.height = side;
    w.x = std::clamp(cursorX - side / 2, 0, clientWidth - side);
    w.y = std::clamp(cursorY - side / 2, 0, clientHeight - side);
    return w;
}

// Squared distances are enough to compare by; name and where stay untouched when nothing is found.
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

// One combined matrix (projection times model-view) saves a second multiplication per corner. A
// buffer of 512 words holds 512 / 4 = 128 names.
QuadSelector::QuadSelector(const std::array<double, 16>& modelView, const std::array<double, 16>& projection,
                           bool cullBack, std::size_t words)
    : mCullBack(cullBack), mMaxNames(words / kWordsPerNamedRecord)
{
    for (std::size_t column = 0; column < 4; ++column)
        for (std::size_t row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (std::size_t k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * modelView[column * 4 + k];
            mMatrix[column * 4 + row] = sum;
        }
}

bool QuadSelector::MayKeepWithin(const WZVector3& a, const WZVector3& b, const WZVector3& c) const
{
    if (mNames.size() >= mMaxNames)
        return false;
    // Each corner's bit for a plane is set when it lies outside it; what lies within the triangle lies
    // outside every plane all three corners lie outside.
    unsigned outside = ~0u;
    // Corners beyond different planes leave no common bit, so a triangle that might still cross
    // the volume is kept.
    for (const WZVector3* v : {&a, &b, &c})
        outside &= OutsidePlanes(Transform(*v));
    return outside == 0;
}

void QuadSelector::Offer(std::uint32_t name, const PickQuad& quad)
{
    if (mNames.size() >= mMaxNames)
        return;
    ClipPolygon polygon;
    polygon.count = quad.size();
    int outside[6] = {};
    for (std::size_t i = 0; i < quad.size(); ++i) {
        ClipPoint& p = polygon.points[i];
        p = Transform(quad[i]);
        for (int plane = 0; plane < 6; ++plane)
            outside[plane] += InsideBy(p, plane) < 0.0 ? 1 : 0;
    }
    bool clipped = false;
    for (int plane = 0; plane < 6; ++plane) {
        // All four corners beyond one plane means no part can be seen.
        if (outside[plane] == static_cast<int>(quad.size()))
            return;
        clipped = clipped || outside[plane] > 0;
    }
    // Faces are culled before they are clipped: one that only touches the window still counts.
    const bool inFront = std::all_of(polygon.points.begin(), polygon.points.begin() + 4,
                                     [](const ClipPoint& p) { return p[3] > 0.0; });
    if (mCullBack && inFront && ScreenArea(polygon) <= 0.0)
        return;
    // A quadrilateral wholly inside skips the clipping.
    for (int plane = 0; clipped && plane < 6 && polygon.count > 0; ++plane)
        polygon = ClipToPlane(polygon, plane);
    if (polygon.count < 3)
        return;
    // With a corner at or behind the eye the winding can be read only from what clipping has left.
    if (mCullBack && !inFront && ScreenArea(polygon) <= 0.0)
        return;
    mNames.push_back(name);
}

} // namespace qvx::view3d
