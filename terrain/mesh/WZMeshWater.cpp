// Where a water lying in the terrain can stand: each grid point of the water is looked up on the
// surface (every one, not only those near a mesh vertex, so that faces wider than the water's cells
// leave no gap in the middle).

#include "terrain/mesh/MeshElevationIndex.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/mesh/WaterCells.h"

#include <algorithm>
#include <cmath>
#include <limits>

int WZMesh::MarkWaterCells(qvx::WaterCells& water)
{
    const double level = water.start.z;
    if (!(water.spacing > 0.0) || !std::isfinite(water.spacing) || !std::isfinite(level) || water.rows < 1 ||
        water.columns < 1)
        return 0;
    if (water.mask.size() != static_cast<std::size_t>(water.rows) * static_cast<std::size_t>(water.columns))
        return 0;
    const double lowX = std::min(water.start.x, water.end.x), highX = std::max(water.start.x, water.end.x);
    const double lowY = std::min(water.start.y, water.end.y), highY = std::max(water.start.y, water.end.y);
    UpdateNormals();  // the face planes give the heights
    const MeshElevationIndex ground(mSurface);
    constexpr double kOffSurface = std::numeric_limits<double>::quiet_NaN();
    int marked = 0;
    for (int r = 0; r < water.rows; ++r) {
        for (int c = 0; c < water.columns; ++c) {
            const WZVector3 p(water.start.x + c * water.spacing, water.start.y + r * water.spacing, level);
            if (p.x < lowX || p.x > highX || p.y < lowY || p.y > highY)
                continue;
            const double z = ground.ElevationAt(p, kOffSurface);
            if (std::isnan(z))
                continue;
            water.mask[static_cast<std::size_t>(r) * water.columns + c] = level <= z ? 0.0 : 1.0;
            ++marked;
        }
    }
    return marked;
}
