/*
 * Tests a wave simulation on a grid, from the weights of its kernel through single steps to the
 * mesh built from the heights. A step smooths the potential with the kernel, moves the heights,
 * adds the linked disturbances and applies the shore marks; updating the mesh then turns heights
 * into vertices and normals. The tests write into the fields directly and read them after the call
 * that uses them. Disturbances are linked to the surface by pointer, so tests that add them clear
 * the links before leaving.
 */
#include "scenery/water/CFluidSurface.h"
#include "scenery/water/FluidArray.h"
#include "scenery/water/FluidObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include <unistd.h>

namespace {

using Grid = SmoothArray<double>;

CFluidSurface StillGrid(int rows, int cols)
{
    return CFluidSurface(rows, cols, 0.01, 1.0, 100.0);
}

// A disturbance of fixed values at an offset.
class Stamp : public FluidObject<double> {
public:
    // The base class takes columns first and rows second, the reverse of this constructor and of
    // the surface. The offsets name the grid cell under the stamp's first cell and may lie outside
    // the grid.
    Stamp(int rows, int cols, double value, int r0, int c0) : FluidObject<double>(cols, rows)
    {
        Fill(value);
        mRowOffset = r0;
        mColOffset = c0;
    }
};

// The cells of a field that are not zero, as the smallest box around them.
struct Box {
    int rows = 0;
    int cols = 0;
};
Box NonZeroBox(const Grid& g)
{
    // The limits start inside out, so the first cell found sets all four. If none is found, r1
    // stays -1 and the box is 0 by 0.
    int r0 = g.mRows, r1 = -1, c0 = g.mCols, c1 = -1;
    for (int r = 0; r < g.mRows; ++r) {
        for (int c = 0; c < g.mCols; ++c) {
            // Compared exactly, so even the faintest trace of a wave belongs to the box.
            if (g.At(r, c) == 0.0)
                continue;
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
        }
    }
    return r1 < 0 ? Box{} : Box{r1 - r0 + 1, c1 - c0 + 1};
}

}  // namespace

TEST(WaveKernel, WeightsOfStiffness100)
{
    // Smoothing adds each weight for both signs of its row and column distance. On an axis the two
    // signs meet in one cell and count twice, which the halving makes up for.
    CFluidSurface grid(3, 3, 0.01, 1.0, 100.0);
    EXPECT_NEAR(grid.mKernel.At(0, 0), 11.3395, 1e-4);  // not halved
    EXPECT_NEAR(grid.mKernel.At(0, 1), 3.3171, 1e-4);   // halved
    EXPECT_NEAR(grid.mKernel.At(1, 0), 3.3171, 1e-4);
    EXPECT_NEAR(grid.mKernel.At(1, 1), 3.4556, 1e-4);
}

TEST(WaveKernel, AgreesWithScipyBessel)
{
    const CFluidSurface grid(1, 1, 0.01, 1.0, 100.0);
    const auto file = std::filesystem::temp_directory_path() / ("qvx_kernel_" + std::to_string(::getpid()));
    {
        // The inner block closes the stream, so the values are on disk before the script reads
        // them. Seventeen digits are enough to restore a double exactly.
        std::ofstream out(file);
        out.precision(17);
        for (int i = 0; i < CFluidSurface::kKernelSize; ++i) {
            for (int j = 0; j < CFluidSurface::kKernelSize; ++j)
                out << grid.mKernel.At(i, j) << '\n';
        }
    }
    const std::string command = std::string("/usr/bin/python3 ") + KERNEL_ORACLE_SCRIPT + " " + file.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(file);
}

TEST(WaveStep, StillWaterStaysExactlyZero)
{
    // Unequal sides would expose swapped rows and columns. With no source, each sum is made of
    // zeros, so no tolerance is needed.
    CFluidSurface grid = StillGrid(20, 17);
    for (int i = 0; i < 5; ++i)
        grid.Step();
    for (int i = 0; i < grid.mCellCount; ++i) {
        ASSERT_EQ(grid.mHeight.mData[static_cast<size_t>(i)], 0.0);
        ASSERT_EQ(grid.mPotential.mData[static_cast<size_t>(i)], 0.0);
    }
}

TEST(WaveStep, OnePotentialCellSpreadsThirteenWideInOneStep)
{
    CFluidSurface grid = StillGrid(31, 31);
    // Cell 15 is the middle of 31, so the six cells of reach on each side, 9 to 21, stay clear of
    // the reflecting edges.
    grid.mPotential.At(15, 15) = 1.0;
    grid.Step();
    const Box box = NonZeroBox(grid.mHeight);
    EXPECT_EQ(box.rows, 13);
    EXPECT_EQ(box.cols, 13);
    // The centre takes the unhalved weight four times.
    EXPECT_NEAR(grid.mDerivative.At(15, 15), 4.0 * grid.mKernel.At(0, 0), 1e-12);
}

TEST(WaveStep, SmoothReflectsAboutTheEdgeSample)
{
    Grid kernel(2, 2);
    kernel.At(0, 1) = 1.0;  // only the samples one column away, left and right, twice each
    // Four columns and one row: this constructor takes columns first, while At takes the row
    // first.
    Grid source(4, 1);
    for (int c = 0; c < 4; ++c)
        source.At(0, c) = c + 1.0;
    Grid out(4, 1);
    Grid::Smooth(kernel, source, out);
    // Column 0 reads column 1 on both sides (reflected); column 3 reads column 2.
    EXPECT_DOUBLE_EQ(out.At(0, 0), 2.0 * (2.0 + 2.0));
    EXPECT_DOUBLE_EQ(out.At(0, 1), 2.0 * (1.0 + 3.0));
    EXPECT_DOUBLE_EQ(out.At(0, 3), 2.0 * (3.0 + 3.0));
    // Smoothing also notes the size of the kernel in the source field.
    EXPECT_EQ(source.mKernelSize, 2);
    EXPECT_EQ(source.mKernelHalf, 1);
}

// The mirrored sum cell by cell, indices reflected about the edge sample one at a time.
double MirroredSum(const Grid& w, const Grid& s, int r, int c)
{
    // In a field of 9, index -2 becomes 2 and index 10 becomes 2 * 8 - 10 = 6. One reflection is
    // enough only while the kernel's reach is smaller than the field.
    const auto reflect = [](int i, int n) { return i < 0 ? -i : (i >= n ? 2 * (n - 1) - i : i); };
    double sum = 0.0;
    for (int k = 0; k < w.mRows; ++k) {
        for (int m = 0; m < w.mCols; ++m) {
            // For k = 0 both entries name the same row, so axis weights count twice and the centre
            // four times, just as in Smooth.
            for (const int dr : {k, -k})
                for (const int dc : {m, -m})
                    sum += w.At(k, m) * s.At(reflect(r + dr, s.mRows), reflect(c + dc, s.mCols));
        }
    }
    return sum;
}

TEST(WaveStep, SmoothAgreesWithTheMirroredSumInsideAndAtTheEdges)
{
    Grid kernel(7, 7);
    // The weights are not symmetric, so exchanging rows and columns would change the result.
    for (int i = 0; i < 49; ++i)
        kernel.mData[static_cast<size_t>(i)] = 0.01 * (i % 5 + 1) + 0.001 * i;
    // A full neighbourhood is 13 cells wide. The first size has an inner area; the other two have
    // none, so each of their cells needs reflection on some side.
    for (const auto& size : {std::pair{40, 30}, std::pair{13, 9}, std::pair{7, 20}}) {
        Grid source(size.first, size.second);
        for (int i = 0; i < source.mCount; ++i)
            source.mData[static_cast<size_t>(i)] = std::sin(0.7 * i) + 0.1 * (i % 11);
        Grid out(size.first, size.second);
        Grid::Smooth(kernel, source, out);
        for (int r = 0; r < source.mRows; ++r) {
            for (int c = 0; c < source.mCols; ++c)
                ASSERT_NEAR(out.At(r, c), MirroredSum(kernel, source, r, c), 1e-12) << r << "," << c;
        }
    }
}

TEST(WaveStep, ConvolveNeedsASquareOddKernel)
{
    Grid source(5, 5);
    source.At(2, 2) = 16.0;
    struct Case {
        int cols, rows;
    };
    // An even size and two unequal pairs are refused; the destination must then keep both its size
    // and its values.
    for (const Case k : {Case{2, 2}, Case{3, 1}, Case{3, 5}}) {
        SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows));
        Grid destination(2, 2);
        destination.Fill(7.0);
        EXPECT_FALSE(Grid::Convolve(Grid(k.cols, k.rows), source, destination));
        EXPECT_EQ(destination.mCount, 4);
        EXPECT_EQ(destination.At(1, 1), 7.0);
    }
    Grid destination(5, 5);
    // With 16 in the middle, the results show the weights in sixteenths: 4 at the centre, 2 beside
    // it and 1 at a corner.
    Grid::SmoothBinomial(source, destination);
    EXPECT_DOUBLE_EQ(destination.At(2, 2), 4.0);
    EXPECT_DOUBLE_EQ(destination.At(1, 2), 2.0);
    EXPECT_DOUBLE_EQ(destination.At(1, 1), 1.0);
    EXPECT_EQ(destination.At(0, 0), 0.0);  // the zero border
}

TEST(WaveStep, SourceFactorSwitchesToTheSeriesBelowTheLimit)
{
    // The factor is (1 - exp(-t d)) / d. For tiny products the subtraction loses digits, and d = 0
    // would divide zero by zero, so the series takes over below a product of 1e-5; at exactly 1e-5
    // the exponential is still used.
    const double t = 0.5;
    const double below = 0.99e-5 / t;
    const double at = 1e-5 / t;
    const double a = t * below;
    EXPECT_DOUBLE_EQ(CFluidSurface::SourceFactor(t, below), t * (1.0 + (a / 2.0) * (1.0 - a / 3.0)));
    EXPECT_DOUBLE_EQ(CFluidSurface::SourceFactor(t, at), (1.0 - std::exp(-1e-5)) / at);
    EXPECT_DOUBLE_EQ(CFluidSurface::SourceFactor(t, 0.0), t);
}

TEST(WaveStep, DisturbancesAreClippedToTheGrid)
{
    CFluidSurface grid = StillGrid(6, 6);
    grid.mKeepSources = true;  // keep the stamped source for inspection
    Stamp corner(3, 3, 1.0, -1, 4);   // one row above, one column beyond the right edge
    Stamp outside(2, 2, 5.0, 6, 0);   // wholly below the last row
    grid.AddSource(&corner);
    grid.AddSource(&outside);
    grid.Step();
    double total = 0.0;
    for (double v : grid.mSource.mData)
        total += v;
    // The corner stamp covers rows -1 to 1 and columns 4 to 6, of which rows 0 and 1 and columns 4
    // and 5 lie on the grid: four cells of 1. The other stamp adds nothing.
    EXPECT_DOUBLE_EQ(total, 4.0);
    EXPECT_EQ(grid.mSource.At(0, 4), 1.0);
    EXPECT_EQ(grid.mSource.At(1, 5), 1.0);
    EXPECT_EQ(grid.mSource.At(2, 4), 0.0);
    // Must come before the stamps go out of scope, as the surface still points to them.
    grid.ClearDisturbances();
    EXPECT_EQ(corner.mSurface, nullptr);
    EXPECT_EQ(grid.mAddSources, nullptr);
}

TEST(WaveStep, ShoreMarkingHoldsAtEveryStep)
{
    CFluidSurface grid = StillGrid(12, 12);
    std::vector<double> shore(144, 1.0);
    for (int c = 0; c < 12; ++c)
        shore[static_cast<size_t>(c)] = 0.0;  // the first row is dry
    grid.SetShore(shore);
    // Covers rows 1 to 3, right beside the dry row, so its waves would reach that row at once if
    // the marks did not hold.
    Stamp push(3, 3, 0.001, 1, 4);
    grid.AddSource(&push);
    for (int i = 0; i < 3; ++i)
        grid.Step();
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(grid.mHeight.At(0, c), 0.0) << c;
    // Proves that the water did move; otherwise the zeros in the dry row would mean nothing.
    EXPECT_NE(grid.mHeight.At(2, 5), 0.0);
    grid.ClearDisturbances();
}

TEST(WaveMesh, GridsOfOneOrTwoRowsStayFlat)
{
    for (const int rows : {1, 2}) {
        SCOPED_TRACE(rows);
        CFluidSurface grid = StillGrid(rows, 9);
        // Gives the step something to work on, so that the flat mesh is due to the missing inner
        // rows and not to still water.
        grid.mPotential.Fill(1.0);
        grid.Step();
        grid.UpdateMesh(1.0);
        for (int i = 0; i < grid.mCellCount; ++i) {
            EXPECT_EQ(grid.mVertices[static_cast<size_t>(i) * 3 + 2], 0.0);
            EXPECT_EQ(grid.mNormals[static_cast<size_t>(i) * 3 + 2], 1.0);
        }
        // The flag is cleared even though no vertex had to move, so the mesh counts as up to date.
        EXPECT_FALSE(grid.mMeshDirty);
    }
}

TEST(WaveMesh, InteriorNormalsFollowTheSlope)
{
    CFluidSurface grid = StillGrid(5, 5);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c)
            grid.mHeight.At(r, c) = 0.01 * c;  // rising towards +x
    }
    grid.UpdateMesh(1.0);
    // Row 2, column 2 is cell 12, and with three numbers per vertex it starts at 36.
    const size_t centre = (2 * 5 + 2) * 3;
    EXPECT_DOUBLE_EQ(grid.mVertices[centre + 2], 0.02);  // the level field holds 0
    // Ground rising towards +x tilts the normal back towards -x; with no slope in y, that part
    // stays 0.
    EXPECT_LT(grid.mNormals[centre], 0.0);
    EXPECT_DOUBLE_EQ(grid.mNormals[centre + 1], 0.0);
    EXPECT_EQ(grid.mVertices[2], 0.0);  // the rim keeps its reset height
    EXPECT_DOUBLE_EQ(grid.mVertices[centre], 2 * grid.mVertexSpacing);
    // The spacing is larger than the cell size of 0.01: 6 / 5 of it, 0.012, which puts the centre
    // at x = 0.024.
    EXPECT_DOUBLE_EQ(grid.mVertexSpacing, 6.0 / 5.0 * 0.01);
}
