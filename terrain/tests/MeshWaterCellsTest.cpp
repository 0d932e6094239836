// A water lying in the terrain: its cells over ground at or above its level are dry, those over lower
// ground wet, the rest as the water had them; grids the terrain cannot address are left alone.
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/mesh/WaterCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kUntouched = 0.5;

// 10 m x 10 m rising 0.1 m per metre in x, in faces eight water cells wide.
void SlopingGrid(WZMesh& mesh)
{
    mesh.mSpacing = 0.4;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        mesh.mOutlinePath.push_back(MeshNodePool::New({x, y, 0.1 * x}, 0, &mesh));
    ASSERT_EQ(mesh.BuildRegularGrid(false, false), 0);
}

qvx::WaterCells Pond(int rows, int columns)
{
    return {WZVector3(-1.0, 2.0, 0.45), WZVector3(5.0, 7.0, 0.45), 0.05, rows, columns,
            std::vector<double>(static_cast<std::size_t>(rows) * columns, kUntouched)};
}

TEST(MeshWaterCells, GroundAtOrAboveTheLevelIsDryLowerGroundWetOffTheSurfaceUntouched)
{
    WZMesh mesh;
    SlopingGrid(mesh);
    qvx::WaterCells pond = Pond(121, 121);
    EXPECT_GT(mesh.MarkWaterCells(pond), 0);
    for (int r = 0; r < pond.rows; ++r) {
        for (int c = 0; c < pond.columns; ++c) {
            const double x = pond.start.x + c * pond.spacing, y = pond.start.y + r * pond.spacing;
            const double ground = 0.1 * x;
            if (std::fabs(ground - pond.start.z) < 1e-4)
                continue;  // on the shore line itself
            double expected = ground >= pond.start.z ? 0.0 : 1.0;
            if (x < 0.0 || y > pond.end.y + 1e-9)
                expected = kUntouched;  // no ground there, or outside the water
            ASSERT_EQ(pond.mask[static_cast<std::size_t>(r) * pond.columns + c], expected) << x << ", " << y;
        }
    }
}

TEST(MeshWaterCells, GridsThatCannotBeAddressedAreLeftAlone)
{
    WZMesh mesh;
    SlopingGrid(mesh);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double spacing;
        double level;
        int rows;
        int columns;
        std::size_t maskSize;
    };
    const Case cases[] = {
        {"no spacing", 0.0, 0.45, 10, 10, 100},
        {"negative spacing", -0.05, 0.45, 10, 10, 100},
        {"spacing not a number", nan, 0.45, 10, 10, 100},
        {"level not a number", 0.05, nan, 10, 10, 100},
        {"mask short of the far edge", 0.05, 0.45, 10, 10, 99},
        {"no rows", 0.05, 0.45, 0, 10, 0},
        {"negative columns", 0.05, 0.45, 10, -10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvx::WaterCells pond = Pond(1, 1);
        pond.spacing = c.spacing;
        pond.start.z = c.level;
        pond.rows = c.rows;
        pond.columns = c.columns;
        pond.mask.assign(c.maskSize, kUntouched);
        EXPECT_EQ(mesh.MarkWaterCells(pond), 0);
        EXPECT_EQ(pond.mask, std::vector<double>(c.maskSize, kUntouched));
    }
}

}  // namespace
