// Elevations on a triangulated surface against matplotlib's linear interpolation on the same triangles.
#include "terrain/mesh/MeshElevationIndex.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/MeshSurface.h"
#include "terrain/triangulate/MeshTriangulate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Curved in x and straight in y. The triangles only approximate the sine, so answers have to be
// compared with interpolation on the same triangles and not with this function.
double Terrain(double x, double y)
{
    return 0.3 * std::sin(x) + 0.2 * y;
}

}  // namespace

TEST(MeshElevationOracle, AgreesWithMatplotlibsLinearInterpolation)
{
    // The script needs matplotlib, so the test is skipped, not failed, where it cannot be
    // imported.
    if (std::system("/usr/bin/python3 -c 'import matplotlib.tri' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-matplotlib is not installed";
    // An L-shaped region, resampled every half metre.
    const WZVector3 corners[] = {{0, 0, 0}, {8, 0, 0}, {8, 3, 0}, {3, 3, 0}, {3, 8, 0}, {0, 8, 0}};
    std::vector<WZVector3> ring;
    for (int i = 0; i < 6; ++i) {
        const WZVector3& a = corners[i];
        const WZVector3& b = corners[(i + 1) % 6];
        // Rounding absorbs any error in the division: the 8 m side gives 16 parts, the 3 m sides
        // 6, the 5 m sides 10.
        const int parts = static_cast<int>(std::lround(std::hypot(b.x - a.x, b.y - a.y) / 0.5));
        // k stops before parts, so the end of a side is left to the next side as its start and no
        // ring point appears twice. The sides give 64 points together.
        for (int k = 0; k < parts; ++k)
            ring.push_back(a + (b - a) * (static_cast<double>(k) / parts) + WZVector3(0, 0, 0.5));
    }
    // Ring limits are numbered from 1 and include the last point, here 1 to 64.
    const int first = 1, last = static_cast<int>(ring.size());
    qvx::TriangulationOutput out;
    ASSERT_EQ(qvx::MeshTriangulate(ring.data(), 1, &first, &last, last, out, 1.01, 0.99), qvx::kTriangulateOk);

    MeshSurface surface;
    std::vector<WZMeshNode*> nodes;
    for (int i = 0; i < out.pointCount; ++i) {
        // The output holds three numbers per point. The third is not used, as the height comes
        // from Terrain.
        const double x = out.points[i * 3], y = out.points[i * 3 + 1];
        WZMeshNode* n = MeshNodePool::New({x, y, Terrain(x, y)}, 0, nullptr);
        // Triangles name their corners by numbers from 1, so the identity must be i + 1 for
        // LinkAfterLoad to find the right node.
        n->mIdentity = static_cast<std::uint32_t>(i + 1);
        surface.AddVertex(n, nullptr);
        nodes.push_back(n);
    }
    for (int t = 0; t < out.triangleCount; ++t) {
        MeshFace* f = MeshFacePool::NewBlank();
        for (int k = 0; k < 3; ++k)
            f->cornerIds[k] = static_cast<std::uint32_t>(out.triangles[t * 3 + k]);
        // The face is handed to its first corner as owner; the 1 is taken off to turn the number
        // into an index.
        nodes[out.triangles[t * 3] - 1]->mOwnedFaces.push_back(f);
    }
    // Until now the faces know their corners only by number. Linking turns these into nodes, so it
    // must come after the last node and face and before the normals, which need the positions.
    surface.LinkAfterLoad();
    ASSERT_EQ(surface.FaceCount(), out.triangleCount);
    for (WZMeshNode* n : surface.Vertices())
        n->ComputeFaceNormals();

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("elevations_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream s(file);
        s.precision(17);
        s << surface.Vertices().size() << '\n';
        for (std::size_t i = 0; i < surface.Vertices().size(); ++i) {
            const WZVector3& p = surface.Vertices()[i]->pos;
            s << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
        s << surface.FaceCount() << '\n';
        for (const WZMeshNode* n : surface.Vertices()) {
            for (const MeshFace* f : n->mOwnedFaces) {
                // Corners are written as positions in the vertex list, counted from 0, and not as
                // identities.
                for (const WZMeshNode* c : f->corners)
                    s << (std::find(surface.Vertices().begin(), surface.Vertices().end(), c) -
                          surface.Vertices().begin())
                      << ' ';
                s << '\n';
            }
        }
        const MeshElevationIndex index(surface);
        // A fixed seed repeats the same queries within one C library, so a failure can be
        // reproduced.
        std::srand(11);
        const int queries = 400;
        s << queries << '\n';
        for (int i = 0; i < queries; ++i) {
            // Points fall between -0.5 and 8.5, so some lie outside the region or in the notch of
            // the L. There the fallback of -999 is written for the script to see.
            const double x = -0.5 + 9.0 * std::rand() / RAND_MAX, y = -0.5 + 9.0 * std::rand() / RAND_MAX;
            const double z = index.ElevationAt({x, y, 0}, -999.0);
            // The index is only a faster way to the same answer, so it must equal the surface's
            // own search exactly, without a tolerance.
            EXPECT_EQ(z, surface.ElevationAtPoint({x, y, 0}, nullptr, -999.0));
            s << x << ' ' << y << ' ' << z << '\n';
        }
    }
    const std::string command = std::string("/usr/bin/python3 ") + ELEVATION_ORACLE_SCRIPT + " " + file.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(file);
}
