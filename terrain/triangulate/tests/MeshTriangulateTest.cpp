/*
 * Checks MeshTriangulate on small outlines whose areas, point counts or result codes can be worked
 * out by hand. Rings of corners are resampled, gathered in an Outline that adds the spacings and
 * the 1-based ranges, and triangulated; helpers then read points and triangles back by their
 * 1-based numbers. The tests cover area and winding, numbering order, interior points, split
 * boundary edges and refused input. The last two tests write rings and result to a text file for
 * an outside Python script, and skip themselves when the module they need cannot be imported.
 */
#include "terrain/triangulate/MeshTriangulate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Ring = std::vector<WZVector3>;

// Polylines as the mesh hands them over: closed, each point's spacing the mean of its two sides.
struct Outline {
    // Here z is the target spacing at the point, not a height.
    std::vector<WZVector3> points;
    // Ranges are 1-based and include both ends: a first ring of four points gives 1 and 4, and the
    // next ring starts at 5.
    std::vector<int> first;
    std::vector<int> last;

    // The order of the calls decides the polyline number that comes back in each output point's z:
    // the first ring added is 1, the second 2. An empty ring would leave last one below first.
    void Add(const Ring& ring, double spacingScale = 1.0)
    {
        const int n = static_cast<int>(ring.size());
        first.push_back(static_cast<int>(points.size()) + 1);
        for (int i = 0; i < n; ++i) {
            // Adding n before the modulo keeps the index from going negative at i = 0, where it
            // wraps to the last point.
            const WZVector3& prev = ring[(i + n - 1) % n];
            const WZVector3& next = ring[(i + 1) % n];
            // A corner of the 10 by 10 square gets 0.5 * (10 + 10) = 10; a point that repeats its
            // predecessor, with a side of 10 after it, gets 5.
            const double spacing = 0.5 * (std::hypot(ring[i].x - prev.x, ring[i].y - prev.y) +
                                          std::hypot(ring[i].x - next.x, ring[i].y - next.y));
            points.push_back({ring[i].x, ring[i].y, spacing * spacingScale});
        }
        last.push_back(static_cast<int>(points.size()));
    }
    int Triangulate(qvx::TriangulationOutput& out) const
    {
        return qvx::MeshTriangulate(points.data(), static_cast<int>(first.size()), first.data(), last.data(),
                                    static_cast<int>(points.size()), out, 1.01, 0.99);
    }
};

// The corners of a polygon resampled at the given step along its sides.
Ring Resampled(const Ring& corners, double step)
{
    // Each side contributes its start corner and inner points but not its end, which the next side
    // adds, so no corner appears twice. The ring stays open in storage; the modulo supplies the
    // closing side.
    Ring ring;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const WZVector3& a = corners[i];
        const WZVector3& b = corners[(i + 1) % corners.size()];
        // The step is rounded to a whole number of parts: a side of 3 at step 0.75 gives 4. At
        // least one part is kept, so a side much shorter than the step still yields its start
        // corner.
        const int parts = std::max(1, static_cast<int>(std::lround(std::hypot(b.x - a.x, b.y - a.y) / step)));
        for (int k = 0; k < parts; ++k)
            ring.push_back(a + (b - a) * (static_cast<double>(k) / parts));
    }
    return ring;
}

Ring Reversed(Ring ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// Positive for an anticlockwise ring and negative for a clockwise one, so summing over an outer
// ring and its holes gives the net area.
double ShoelaceArea(const Ring& ring)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const WZVector3& a = ring[i];
        const WZVector3& b = ring[(i + 1) % ring.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5 * sum;
}

// The returned z is the polyline number, 0 for an interior point, and must not be read as a
// coordinate.
WZVector3 OutPoint(const qvx::TriangulationOutput& out, int number)
{
    const std::size_t i = static_cast<std::size_t>(number - 1) * 3;
    return {out.points[i], out.points[i + 1], out.points[i + 2]};
}

// Half the cross product of the two sides leaving the first corner; (0,0), (1,0), (0,1) gives
// +0.5, and swapping two corners flips the sign.
double SignedArea(const qvx::TriangulationOutput& out, int t)
{
    const WZVector3 a = OutPoint(out, out.triangles[t * 3]);
    const WZVector3 b = OutPoint(out, out.triangles[t * 3 + 1]);
    const WZVector3 c = OutPoint(out, out.triangles[t * 3 + 2]);
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Only x and y mean anything here; z becomes an average of polyline numbers.
WZVector3 Centroid(const qvx::TriangulationOutput& out, int t)
{
    return (OutPoint(out, out.triangles[t * 3]) + OutPoint(out, out.triangles[t * 3 + 1]) +
            OutPoint(out, out.triangles[t * 3 + 2])) *
           (1.0 / 3.0);
}

const Ring kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
const Ring kLShape = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {4, 4, 0}, {4, 10, 0}, {0, 10, 0}};
const Ring kHole = {{3, 3, 0}, {3, 6, 0}, {6, 6, 0}, {6, 3, 0}};  // clockwise

struct ShapeCase {
    const char* name;
    std::vector<Ring> rings;  // holes first, the outer boundary last
    double step;
};

// The numbering test takes the L-shape by its index, 1, so the order of this list matters.
std::vector<ShapeCase> Shapes()
{
    return {{"square", {Resampled(kSquare, 1.0)}, 1.0},
            {"L-shape", {Resampled(kLShape, 0.5)}, 0.5},
            {"holed square", {Resampled(kHole, 0.75), Resampled(kSquare, 1.0)}, 1.0}};
}

Outline OutlineOf(const ShapeCase& shape)
{
    Outline outline;
    for (const Ring& ring : shape.rings)
        outline.Add(ring);
    return outline;
}

// The import runs in a separate interpreter, and only a zero exit status counts as success. A
// missing interpreter therefore reads the same as a missing module.
bool PythonHas(const char* modules)
{
    const std::string command = std::string("/usr/bin/python3 -c 'import ") + modules + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Runs the outside check on the rings and the result; its exit status says whether it agrees.
int RunOracle(const char* mode, const std::vector<Ring>& rings, const qvx::TriangulationOutput& out)
{
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("triangulation_" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block closes the stream before the script starts, so everything is flushed to
        // disk. Seventeen significant digits let a double survive the trip through text unchanged.
        std::ofstream s(file);
        s.precision(17);
        s << rings.size() << '\n';
        for (const Ring& ring : rings) {
            s << ring.size() << '\n';
            for (const WZVector3& p : ring)
                s << p.x << ' ' << p.y << '\n';
        }
        s << out.pointCount << '\n';
        for (int i = 1; i <= out.pointCount; ++i)
            s << OutPoint(out, i).x << ' ' << OutPoint(out, i).y << '\n';
        s << out.triangleCount << '\n';
        for (int t = 0; t < out.triangleCount; ++t)
            s << out.triangles[t * 3] << ' ' << out.triangles[t * 3 + 1] << ' ' << out.triangles[t * 3 + 2] << '\n';
    }
    const std::string command =
        std::string("/usr/bin/python3 ") + TRIANGULATION_ORACLE_SCRIPT + " " + mode + " " + file.string();
    const int status = std::system(command.c_str());
    std::filesystem::remove(file);
    return status;
}

}  // namespace

TEST(MeshTriangulate, FillsOutlinesWithAnticlockwiseTrianglesOfTheRegionsArea)
{
    for (const ShapeCase& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        qvx::TriangulationOutput out;
        ASSERT_EQ(OutlineOf(shape).Triangulate(out), qvx::kTriangulateOk);
        ASSERT_GT(out.triangleCount, 0);
        double region = 0.0, covered = 0.0;
        // The expected areas are 100 for the square, 64 for the L and 100 - 9 = 91 for the holed
        // square, whose clockwise hole adds a negative term.
        for (const Ring& ring : shape.rings)
            region += ShoelaceArea(ring);
        for (int t = 0; t < out.triangleCount; ++t) {
            EXPECT_GT(SignedArea(out, t), 0.0) << "triangle " << t + 1;
            covered += SignedArea(out, t);
        }
        EXPECT_NEAR(covered, region, 1e-9);
        int interior = 0;
        for (int i = 1; i <= out.pointCount; ++i) {
            const WZVector3 p = OutPoint(out, i);
            // Boundary points carry their polyline; the enclosing corners never come out.
            EXPECT_TRUE(p.z == 0.0 || p.z == 1.0 || (shape.rings.size() == 2 && p.z == 2.0));
            EXPECT_GE(p.x, 0.0);
            EXPECT_LE(p.x, 10.0);
            EXPECT_GE(p.y, 0.0);
            EXPECT_LE(p.y, 10.0);
            interior += p.z == 0.0;
        }
        EXPECT_GT(interior, 0) << "widely spaced boundaries get interior points";
        // The area sum alone would miss a triangle in the hole if an equal area were lacking
        // elsewhere, so centroids are checked as well.
        if (shape.rings.size() == 2) {
            for (int t = 0; t < out.triangleCount; ++t) {
                const WZVector3 c = Centroid(out, t);
                EXPECT_FALSE(c.x > 3 && c.x < 6 && c.y > 3 && c.y < 6) << "triangle " << t + 1 << " in the hole";
            }
        }
    }
}

TEST(MeshTriangulate, NumbersOutwardsFromTheTriangleNearestTheCentre)
{
    qvx::TriangulationOutput out;
    ASSERT_EQ(OutlineOf(Shapes()[1]).Triangulate(out), qvx::kTriangulateOk);
    // Points are numbered along with the triangles, so the first triangle must hold points 1, 2
    // and 3 in that order.
    ASSERT_EQ(out.triangles[0], 1);
    ASSERT_EQ(out.triangles[1], 2);
    ASSERT_EQ(out.triangles[2], 3);
    // The L's box centre is (5, 5); the first triangle is the one whose centroid is nearest to it.
    const auto distance = [&](int t) {
        // The centre (5, 5) lies in the L's notch, outside the region, so no triangle can be found
        // by asking which one contains it; distance decides.
        const WZVector3 c = Centroid(out, t);
        return std::hypot(c.x - 5.0, c.y - 5.0);
    };
    for (int t = 1; t < out.triangleCount; ++t)
        EXPECT_LE(distance(0), distance(t)) << "triangle " << t + 1;
    // Every triangle after the first shares an edge with one numbered before it.
    for (int t = 1; t < out.triangleCount; ++t) {
        bool joined = false;
        for (int s = 0; s < t && !joined; ++s) {
            int shared = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    shared += out.triangles[t * 3 + i] == out.triangles[s * 3 + j];
            // Two common corners make a shared edge; one would be only a touching vertex, and
            // three the same triangle again.
            joined = shared == 2;
        }
        EXPECT_TRUE(joined) << "triangle " << t + 1;
    }
}

TEST(MeshTriangulate, CloselySpacedBoundaryGetsNoInteriorPoints)
{
    // Spacing values far above the sides: every centroid lies within the spacing of a corner.
    Outline outline;
    // Four parts on each side of 10 make 16 points, and the factor raises their spacing from 2.5
    // to 250.
    outline.Add(Resampled(kSquare, 2.5), 100.0);
    qvx::TriangulationOutput out;
    ASSERT_EQ(outline.Triangulate(out), qvx::kTriangulateOk);
    EXPECT_EQ(out.pointCount, 16);
    // A simple polygon of n points with none inside splits into n - 2 triangles, here 16 - 2.
    EXPECT_EQ(out.triangleCount, 14);
}

TEST(MeshTriangulate, SplitsBoundaryEdgesTheDelaunayTriangulationLacks)
{
    // The hole's tips almost touch the outer square's bottom and top sides, so both are missing until
    // they are split; with more than one midpoint in all the final count must still hold.
    Outline outline;
    // Added first, the hole is polyline 1 and the square polyline 2, which is why points on the
    // bottom side must carry 2.
    outline.Add({{5, 0.1, 0}, {4.5, 5, 0}, {5, 9.9, 0}, {5.5, 5, 0}}, 100.0);
    outline.Add(kSquare, 100.0);
    qvx::TriangulationOutput out;
    ASSERT_EQ(outline.Triangulate(out), qvx::kTriangulateOk);
    int onBottom = 0, boundary = 0;
    for (int i = 1; i <= out.pointCount; ++i) {
        const WZVector3 p = OutPoint(out, i);
        boundary += p.z != 0.0;
        // Exact comparison works because the midpoint of two points at y = 0 has y exactly 0; the
        // x limits leave out the square's own corners.
        if (p.y == 0.0 && p.x > 0.0 && p.x < 10.0) {
            EXPECT_EQ(p.z, 2.0);
            ++onBottom;
        }
    }
    EXPECT_GE(onBottom, 1);
    EXPECT_GE(boundary, 8 + 2) << "two midpoints or more";
    double covered = 0.0;
    for (int t = 0; t < out.triangleCount; ++t)
        covered += SignedArea(out, t);
    // The hole is a rhombus with diagonals 1 and 9.8, so its area is 4.9.
    EXPECT_NEAR(covered, 100.0 - 4.9, 1e-9);
}

TEST(MeshTriangulate, RefusesWhatItCannotFill)
{
    // The two diagonals cross at (5, 5), a point that is in neither side's list of corners.
    const Ring bowtie = {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}};
    const Ring line = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}};
    const Ring doubled = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // Ten units of empty space separate this from the other square, so numbering that spreads from
    // triangle to triangle cannot reach both.
    const Ring farSquare = {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}};
    struct Case {
        const char* name;
        std::vector<Ring> rings;
        int expected;
    } cases[] = {
        {"clockwise", {Reversed(Resampled(kSquare, 1.0))}, qvx::kTriangulateUnnumbered},
        {"two regions", {Resampled(kSquare, 2.0), Resampled(farSquare, 2.0)}, qvx::kTriangulateUnnumbered},
        {"self-crossing", {Resampled(bowtie, 1.0)}, qvx::kTriangulateFailed},
        {"flat box", {line}, qvx::kTriangulateFailed},
        {"coincident points", {doubled}, qvx::kTriangulateFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outline outline;
        for (const Ring& ring : c.rings)
            outline.Add(ring);
        qvx::TriangulationOutput out;
        EXPECT_EQ(outline.Triangulate(out), c.expected);
        EXPECT_EQ(out.pointCount, 0);
        EXPECT_TRUE(out.points.empty());
    }
}

TEST(MeshTriangulate, RejectsInputOutsideItsTables)
{
    Outline square;
    square.Add(kSquare);
    qvx::TriangulationOutput out;
    // The point count is passed separately from the outline so that it can disagree with the
    // ranges.
    const auto run = [&](const Outline& o, int count) {
        return qvx::MeshTriangulate(o.points.data(), static_cast<int>(o.first.size()), o.first.data(),
                                    o.last.data(), count, out, 1.01, 0.99);
    };
    EXPECT_EQ(run(square, 3), qvx::kTriangulateFailed) << "a range past the points";
    EXPECT_EQ(run(square, 2), qvx::kTriangulateFailed) << "too few points";
    Outline notANumber = square;
    // The spacings were computed before this change, so the only bad value is this one x.
    notANumber.points[2].x = std::nan("");
    EXPECT_EQ(run(notANumber, 4), qvx::kTriangulateFailed);
    Outline backwards = square;
    // Both positions lie within 1 to 4; only their order is wrong.
    backwards.first[0] = 4;
    backwards.last[0] = 1;
    EXPECT_EQ(run(backwards, 4), qvx::kTriangulateFailed);
    Outline huge;
    // Each side splits into 25000 parts, so the ring has 100000 points, as many as
    // kTriangulateNodeCapacity.
    huge.Add(Resampled(kSquare, 10.0 / 25000.0));
    EXPECT_EQ(run(huge, static_cast<int>(huge.points.size())), qvx::kTriangulateTooLarge);
    EXPECT_EQ(out.pointCount, 0);
}

TEST(MeshTriangulate, AgreesWithShapelyOnAreasAndWindings)
{
    if (!PythonHas("shapely"))
        GTEST_SKIP() << "python3-shapely is not installed";
    for (const ShapeCase& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        qvx::TriangulationOutput out;
        ASSERT_EQ(OutlineOf(shape).Triangulate(out), qvx::kTriangulateOk);
        EXPECT_EQ(RunOracle("area", shape.rings, out), 0);
    }
}

TEST(MeshTriangulate, PointsOnACircleGiveScipysDelaunayTriangles)
{
    if (!PythonHas("scipy.spatial"))
        GTEST_SKIP() << "python3-scipy is not installed";
    // Random angles in order around the circle, radius jittered; spacings so wide nothing is added.
    Ring ring;
    std::srand(7);
    for (int i = 0; i < 40; ++i) {
        // Each angle strays at most 0.4 of a slot from its place, so neighbours stay at least 0.2
        // of a slot, or 1.8 degrees, apart and in anticlockwise order.
        const double a = 2.0 * qvx::kPi * (i + 0.8 * (std::rand() / (RAND_MAX + 1.0)) - 0.4) / 40.0;
        // Points exactly on one circle would leave the Delaunay triangulation ambiguous; the
        // jitter breaks the ties. At no more than 0.00005 either way it is too small to dent the
        // outline, which stays convex, so a triangulation of the bare points covers the same
        // region.
        const double r = 10.0 + 1e-4 * (std::rand() / (RAND_MAX + 1.0) - 0.5);
        ring.push_back({r * std::cos(a), r * std::sin(a), 0.0});
    }
    // Filled by hand because Add would derive the spacing from the short sides; 1000 far exceeds
    // the circle's width of about 20.
    Outline outline;
    for (const WZVector3& p : ring)
        outline.points.push_back({p.x, p.y, 1000.0});
    outline.first.push_back(1);
    outline.last.push_back(40);
    qvx::TriangulationOutput out;
    ASSERT_EQ(outline.Triangulate(out), qvx::kTriangulateOk);
    ASSERT_EQ(out.pointCount, 40);
    EXPECT_EQ(RunOracle("delaunay", {ring}, out), 0);
}
