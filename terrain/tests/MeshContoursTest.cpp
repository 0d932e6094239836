// Contour lines of a mesh: the levels made, their colours, lines lying on their level and closed
// lines ending where they start; ranges that would never end are refused.
#include "objects/WZGroup.h"
#include "terrain/mesh/MeshContours.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <limits>
#include <memory>
#include <ostream>
#include <set>

namespace {

// A grid mesh over 10 m x 10 m whose heights the function gives.
template <class Height>
void HeightGrid(WZMesh& mesh, Height height)
{
    // For a 10 m side 0.4 is the coarsest spacing the grid keeps, 10 / 25, so the value set here
    // is also the one used.
    mesh.mSpacing = 0.4;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        mesh.mOutlinePath.push_back(MeshNodePool::New({x, y, 0}, 0, &mesh));
    // ASSERT_EQ returns from the enclosing function without a value, so this helper has to be void
    // and fills the mesh through a reference.
    ASSERT_EQ(mesh.BuildRegularGrid(true, true), 0);
    // The grid is laid out flat first and only z changes here, so the triangles keep the plan
    // layout they were built with whatever the height function is.
    for (WZMeshNode* n : mesh.mSurface.Vertices())
        n->pos.z = height(n->pos.x, n->pos.y);
}

// The levels, then each level's traced lines, as both oracle scripts read them.
void WriteLevelsAndLines(std::ostream& s, const std::vector<double>& levels, const std::vector<qvx::ContourLine>& lines)
{
    // The number of levels and the levels share the first line. Then each level gives its line
    // count, and each line its point count followed by one "x y" pair per row. The stream's
    // precision is left to the caller.
    s << levels.size();
    for (double level : levels)
        s << ' ' << level;
    s << '\n';
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // ContourLine::level is an index into the levels, not a height, hence the comparison with
        // k. A level without lines still writes its 0, so the reader stays in step.
        const auto count = std::count_if(lines.begin(), lines.end(),
                                         [k](const qvx::ContourLine& l) { return l.level == static_cast<int>(k); });
        s << count << '\n';
        // Picking the lines by level here means the tracer need not return them grouped.
        for (const qvx::ContourLine& line : lines) {
            if (line.level != static_cast<int>(k))
                continue;
            s << line.points.size() << '\n';
            for (const WZVector3& p : line.points)
                s << p.x << ' ' << p.y << '\n';
        }
    }
}

TEST(MeshContoursTest, LevelsBelowTheMaximumWithMajorLinesRed)
{
    WZMesh slope;
    HeightGrid(slope, [](double x, double) { return 0.2 * x; });
    // Range 0 to 1 in steps of 0.25, with every fourth line a major one. The caller owns the
    // returned group.
    std::unique_ptr<WZGroup> group(slope.CreateContourLines(0.0, 1.0, 0.25, 4));
    ASSERT_NE(group, nullptr);
    std::set<double> levels;
    // GetNext returns the current member and moves pos on, which is why the loop header has no
    // step.
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;) {
        const auto* line = static_cast<const WZPolygon*>(group->Members().GetNext(pos));
        ASSERT_GE(line->GetVertexCount(), 2);
        EXPECT_TRUE(line->IsOpen());
        const double z = line->GetVertices().front().pos.z;
        // Rounding to a thousandth lets the heights compare equal to the literals in the set
        // below, and merges several lines of one level into one entry.
        levels.insert(std::round(z * 1000) / 1000);
        // Only the level at 0 is below 0.1. Major lines are those of index 0, 4 and so on, and
        // index 4 would be the excluded 1.0, so one level is red and the others black.
        EXPECT_EQ(line->GetColor(), z < 0.1 ? RGB(255, 0, 0) : RGB(0, 0, 0));
        for (const WZColorVertex& v : line->GetVertices()) {
            EXPECT_NEAR(v.pos.z, z, 1e-9);
            EXPECT_NEAR(v.pos.x, z / 0.2, 1e-9);
        }
    }
    // 1.0 is missing although the slope reaches about 2: the upper end of the range is not drawn.
    EXPECT_EQ(levels, (std::set<double>{0.0, 0.25, 0.5, 0.75}));
    // The range lies wholly above the slope. The result is a null pointer, not an empty group, so
    // callers have to test for it.
    EXPECT_EQ(slope.CreateContourLines(5.0, 9.0, 0.5, 1), nullptr) << "nothing in range";
}

// The hill is a cone of height 3 around (5, 5), so the line at height h is close to a circle of
// radius 3 - h. The range 1.0 to 2.5 in steps of 0.5 gives 1.0, 1.5 and 2.0, with 2.5 left out.
TEST(MeshContoursTest, AHillGivesOneClosedLinePerLevel)
{
    WZMesh hill;
    HeightGrid(hill, [](double x, double y) { return std::max(0.0, 3.0 - std::hypot(x - 5, y - 5)); });
    std::vector<qvx::ContourLine> lines;
    ASSERT_EQ(qvx::TraceContours(hill.mSurface, 1.0, 2.5, 0.5, lines, nullptr), qvx::ContourResult::Made);
    ASSERT_EQ(lines.size(), 3u);
    for (const qvx::ContourLine& line : lines) {
        SCOPED_TRACE(line.level);
        EXPECT_GT(line.points.size(), 8u);
        // The distance is squared, so 1e-16 allows the ends to be 1e-8 apart. A closed line thus
        // repeats its first point at the end.
        EXPECT_LT(WZVector3::PlanDistanceSq(line.points.front(), line.points.back()), 1e-16);
        // Level index 0 is height 1.0 and may reach radius 2.0, index 2 is height 2.0 and may
        // reach 1.0, each with 0.1 to spare. Straight interpolation across a cone falls inside the
        // true circle, so an upper bound is enough.
        for (const WZVector3& p : line.points)
            EXPECT_LE(std::hypot(p.x - 5, p.y - 5), 3.0 - (1.0 + 0.5 * line.level) + 0.1);
    }
}

TEST(MeshContoursTest, RangesThatWouldNeverEndAreRefused)
{
    WZMesh slope;
    HeightGrid(slope, [](double x, double) { return 0.2 * x; });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row is minimum, maximum and step. Zero and negative steps would not advance, NaN makes
    // comparisons false, and an infinite maximum is not reached. The last row is finite but asks
    // for 2 / 1e-5 = 200000 levels.
    const double cases[][3] = {{0, 1, 0}, {0, 1, -0.5}, {nan, 1, 0.1}, {0, inf, 0.1}, {0, 1, nan}, {0, 2, 1e-5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " " << c[1] << " " << c[2]);
        std::vector<qvx::ContourLine> lines;
        EXPECT_EQ(qvx::TraceContours(slope.mSurface, c[0], c[1], c[2], lines, nullptr), qvx::ContourResult::Refused);
        // CreateContourLines answers a refused range with the same null pointer as a range without
        // lines; only TraceContours tells the two apart.
        EXPECT_EQ(slope.CreateContourLines(c[0], c[1], c[2], 1), nullptr);
    }
    // Cancelling once more than ten steps are done lets the tracer start its work, so the check
    // below covers a stop in the middle and not one before the first step.
    struct Cancelling : qvx::SilentProgress {
        bool IsCancelled() const override { return GetDone() > 10; }
    } cancelling;
    std::vector<qvx::ContourLine> lines;
    EXPECT_EQ(qvx::TraceContours(slope.mSurface, 0, 1, 0.25, lines, &cancelling), qvx::ContourResult::Cancelled);
    // A cancelled trace hands back no partial lines.
    EXPECT_TRUE(lines.empty());
}

}  // namespace

namespace {

// matplotlib's tricontour on the same triangles and levels: the same length per level, every point on
// its lines.
TEST(MeshContoursTest, MatplotlibDrawsTheSameLines)
{
    WZMesh hill;
    HeightGrid(hill, [](double x, double y) { return std::sin(x * 0.6) * std::cos(y * 0.4) + 0.05 * x; });
    // This list must match the range given to TraceContours, because a line's level is an index
    // into it. Starting at -0.5 with step 0.25, the last level under 0.8 is 0.75; the next would
    // be 1.0.
    const std::vector<double> levels = {-0.5, -0.25, 0.0, 0.25, 0.5, 0.75};
    std::vector<qvx::ContourLine> lines;
    ASSERT_EQ(qvx::TraceContours(hill.mSurface, -0.5, 0.8, 0.25, lines, nullptr), qvx::ContourResult::Made);
    // The position of a node in this vector is its number in the file, so nodes and triangle
    // corners have to be written from the same order.
    const auto& nodes = hill.mSurface.Vertices();
    // The process id keeps test processes running at the same time from writing to one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("contours_" + std::to_string(::getpid()) + ".txt");
    {
        // The stream lives in its own block so that it is flushed and closed before the script
        // opens the file. Seventeen digits bring each double back exactly.
        std::ofstream s(file);
        s.precision(17);
        s << nodes.size() << '\n';
        for (const WZMeshNode* n : nodes)
            s << n->pos.x << ' ' << n->pos.y << ' ' << n->pos.z << '\n';
        s << hill.TriangleCount() << '\n';
        // A face is owned by one node, so walking the owned faces writes each triangle once and
        // the count above holds.
        for (const WZMeshNode* n : nodes) {
            for (const MeshFace* f : n->mOwnedFaces) {
                for (const WZMeshNode* c : f->corners)
                    s << (std::find(nodes.begin(), nodes.end(), c) - nodes.begin()) << ' ';
                s << '\n';
            }
        }
        WriteLevelsAndLines(s, levels, lines);
    }
    const std::string command = std::string("/usr/bin/python3 ") + CONTOUR_ORACLE_SCRIPT + " " + file.string();
    // The script reports its verdict through its exit status, 0 meaning agreement.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(file);
}

}  // namespace

namespace {

// gdal_contour on the same heights written as a grid: on a sloping plane both trace the same lines.
TEST(MeshContoursTest, GdalContourTracesTheSameLinesOnASlopingPlane)
{
    // Heights run from 0.1 at the origin to 1.1 at (10, 10), so the four levels cross the plane. A
    // plane is reproduced exactly by linear interpolation, so it does not matter how a cell is
    // split into triangles.
    WZMesh plane;
    HeightGrid(plane, [](double x, double y) { return 0.07 * x + 0.03 * y + 0.1; });
    const std::vector<double> levels = {0.25, 0.45, 0.65, 0.85};
    std::vector<qvx::ContourLine> lines;
    // The maximum of 0.9 lets 0.85 in and keeps the next level, 1.05, out.
    ASSERT_EQ(qvx::TraceContours(plane.mSurface, 0.25, 0.9, 0.2, lines, nullptr), qvx::ContourResult::Made);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("gdal_contours_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream s(file);
        s.precision(17);
        // Only the nodes go into this file, without triangles, since the other side works on a
        // grid of heights.
        s << plane.mSurface.Vertices().size() << '\n';
        for (const WZMeshNode* n : plane.mSurface.Vertices())
            s << n->pos.x << ' ' << n->pos.y << ' ' << n->pos.z << '\n';
        WriteLevelsAndLines(s, levels, lines);
    }
    const std::string command = std::string("/usr/bin/python3 ") + GDAL_CONTOUR_ORACLE_SCRIPT + " " + file.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(file);
}

}  // namespace
