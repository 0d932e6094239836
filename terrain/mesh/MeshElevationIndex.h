#pragma once
// A plan grid over a surface's faces for many elevation queries in a row (placing objects, sampling):
// each query looks only at the faces over its cell, and of the faces containing the point the first
// in vertex-list order answers, as a walk over every face would. A snapshot: build it again after
// the surface changes.

#include "terrain/mesh/MeshSurface.h"

#include <vector>

class MeshElevationIndex {
public:
    explicit MeshElevationIndex(const MeshSurface& surface);
    // The surface's z above the plan point, or outside when no face contains it.
    double ElevationAt(const WZVector3& p, double outside) const;

private:
    int CellOf(double x, double y) const;

    std::vector<const MeshFace*> mFaces;  // in vertex-list order
    std::vector<int> mCellStart;          // per cell, its range in mEntries
    std::vector<int> mEntries;            // face numbers, ascending within a cell
    double mMinX = 0.0, mMinY = 0.0, mCellSize = 1.0;
    int mColumns = 0, mRows = 0;
};
