/*
 * Answers elevation queries over a mesh surface from a uniform plan grid. The constructor collects
 * the owned faces, takes the bounds of their corners, sizes square cells from the face count and
 * lists in each cell the faces whose plan box overlaps it. A query maps its point to one cell by
 * the same clamped arithmetic and tests only that cell's faces. With no faces, or bounds that are
 * not finite, the column count stays 0 and a query gives back its outside value.
 */
#include "terrain/mesh/MeshElevationIndex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFacesPerCell = 2.0;
constexpr int kMostCellsPerSide = 4096;

int CellIndex(double offset, double size, int count)
{
    const double v = std::floor(offset / size);
    // Written as a negation so that NaN goes to cell 0 along with negative offsets.
    if (!(v >= 0.0))
        return 0;
    // Clamped while still a double, because casting a value beyond int's range is undefined.
    return v >= count - 1 ? count - 1 : static_cast<int>(v);
}

}  // namespace

MeshElevationIndex::MeshElevationIndex(const MeshSurface& surface)
{
    double maxX = 0.0, maxY = 0.0;
    bool first = true;
    for (const WZMeshNode* n : surface.Vertices()) {
        for (const MeshFace* f : n->mOwnedFaces) {
            mFaces.push_back(f);
            for (const WZMeshNode* c : f->corners) {
                if (first || c->pos.x < mMinX)
                    mMinX = c->pos.x;
                if (first || c->pos.y < mMinY)
                    mMinY = c->pos.y;
                if (first || c->pos.x > maxX)
                    maxX = c->pos.x;
                if (first || c->pos.y > maxY)
                    maxY = c->pos.y;
                first = false;
            }
        }
    }
    if (mFaces.empty() || !std::isfinite(maxX - mMinX) || !std::isfinite(maxY - mMinY))
        return;
    // The floor keeps the cell size above zero when all corners share one x or one y.
    const double width = std::max(maxX - mMinX, 1e-9), height = std::max(maxY - mMinY, 1e-9);
    // Aims at two faces' worth of area per cell: 1000 faces over 100 by 50 give sqrt(10), about
    // 3.16, hence 32 columns and 16 rows.
    mCellSize = std::sqrt(width * height * kFacesPerCell / static_cast<double>(mFaces.size()));
    mCellSize = std::max({mCellSize, width / kMostCellsPerSide, height / kMostCellsPerSide});
    mColumns = static_cast<int>(width / mCellSize) + 1;
    mRows = static_cast<int>(height / mCellSize) + 1;
    mCellStart.assign(static_cast<std::size_t>(mColumns) * mRows + 1, 0);
    // Two passes: count the faces over each cell, then place them in face order.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> fill;
        if (pass == 1) {
            // Counts were stored one slot ahead, so the running sum turns each slot into its
            // cell's start: 0, 2, 0, 3 becomes 0, 2, 2, 5.
            for (std::size_t c = 1; c < mCellStart.size(); ++c)
                mCellStart[c] += mCellStart[c - 1];
            mEntries.resize(static_cast<std::size_t>(mCellStart.back()));
            // The write positions advance in this copy, leaving mCellStart intact for the queries.
            fill.assign(mCellStart.begin(), mCellStart.end() - 1);
        }
        for (int i = 0; i < static_cast<int>(mFaces.size()); ++i) {
            const MeshFace& f = *mFaces[i];
            const double lx = std::min({f.Corner(0).x, f.Corner(1).x, f.Corner(2).x});
            const double hx = std::max({f.Corner(0).x, f.Corner(1).x, f.Corner(2).x});
            const double ly = std::min({f.Corner(0).y, f.Corner(1).y, f.Corner(2).y});
            const double hy = std::max({f.Corner(0).y, f.Corner(1).y, f.Corner(2).y});
            const int c0 = CellOf(lx, ly), c1 = CellOf(hx, hy);
            for (int row = c0 / mColumns; row <= c1 / mColumns; ++row) {
                for (int col = c0 % mColumns; col <= c1 % mColumns; ++col) {
                    const int cell = row * mColumns + col;
                    if (pass == 0)
                        ++mCellStart[cell + 1];
                    else
                        mEntries[fill[cell]++] = i;
                }
            }
        }
    }
}

int MeshElevationIndex::CellOf(double x, double y) const
{
    return CellIndex(y - mMinY, mCellSize, mRows) * mColumns + CellIndex(x - mMinX, mCellSize, mColumns);
}

double MeshElevationIndex::ElevationAt(const WZVector3& p, double outside) const
{
    if (mColumns == 0 || !std::isfinite(p.x) || !std::isfinite(p.y))
        return outside;
    // A point beyond the grid may still sit on a face's border in the edge cell: the containment test decides.
    const int cell = CellOf(p.x, p.y);
    for (int e = mCellStart[cell]; e < mCellStart[cell + 1]; ++e) {
        const MeshFace& f = *mFaces[mEntries[e]];
        if (f.ContainsPointPlan(p))
            return f.SurfaceElevation(p);
    }
    return outside;
}
