#pragma once
// Fills the region that closed polylines enclose with triangles: Delaunay insertion inside an
// enclosing rectangle, boundary edges recovered by midpoint splitting, interior points spaced to the
// boundary, three smoothing passes and a numbering that grows outwards from the region's centre.
// Every call takes its own work tables; calls on different threads do not meet.

#include "foundation/WZVector3.h"

#include <vector>

namespace qvx {

constexpr int kTriangulateOk = 0;
constexpr int kTriangulateFailed = -1;     // a point not located, a boundary edge missing, a count check
constexpr int kTriangulateTooLarge = -2;   // the work tables cannot hold the input
constexpr int kTriangulateUnnumbered = -3; // no triangle inside, nodes unreachable, refinement full

constexpr int kTriangulateNodeCapacity = 100000;
constexpr int kTriangulateTriangleCapacity = 250000;

struct TriangulationOutput {
    std::vector<double> points;  // per point: x, y and its polyline number (0 inside the region)
    std::vector<int> triangles;  // per triangle: three 1-based point numbers, anticlockwise
    int pointCount = 0;
    int triangleCount = 0;
};

// points: x, y and the target spacing (z) of every polyline point. Polyline i runs from the 1-based
// positions firstIndex[i] to lastIndex[i]; closed, anticlockwise around what it keeps (holes
// clockwise). alpha and beta scale the spacing below which a new interior point is refused near a
// vertex and near a point made in the same pass (the mesh passes 1.01 and 0.99).
int MeshTriangulate(const WZVector3* points, int polylineCount, const int* firstIndex, const int* lastIndex,
                    int pointCount, TriangulationOutput& out, double alpha, double beta);

}  // namespace qvx
