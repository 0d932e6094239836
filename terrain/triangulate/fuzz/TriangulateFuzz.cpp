// Random polylines for the triangulation: any outline must end in a result code, within bounded time.
// Byte 0 picks the polyline count; then per point two bytes of x, two of y and one of spacing.

#include "terrain/triangulate/MeshTriangulate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kBytesPerPoint = 5;
constexpr std::size_t kMaxPoints = 64;

double Coordinate(const std::uint8_t* bytes)
{
    return ((bytes[0] << 8) | bytes[1]) / 655.35;  // 0 to 100 m
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 + 3 * kBytesPerPoint)
        return 0;
    const std::size_t count = std::min((size - 1) / kBytesPerPoint, kMaxPoints);
    std::vector<WZVector3> points;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + 1 + i * kBytesPerPoint;
        // Spacings from 2 m up keep the interior points of a 100 m box to a few thousand.
        points.push_back({Coordinate(p), Coordinate(p + 2), 2.0 + p[4] * 0.2});
    }
    const int n = static_cast<int>(count);
    const int polylines = 1 + data[0] % 3;
    std::vector<int> first, last;
    for (int j = 0; j < polylines; ++j) {
        first.push_back(1 + j * n / polylines);
        last.push_back((j + 1) * n / polylines);
    }
    qvx::TriangulationOutput out;
    const int result = qvx::MeshTriangulate(points.data(), polylines, first.data(), last.data(), n, out, 1.01, 0.99);
    if (result == qvx::kTriangulateOk) {
        for (const int corner : out.triangles) {
            if (corner < 1 || corner > out.pointCount)
                __builtin_trap();
        }
    }
    return 0;
}
