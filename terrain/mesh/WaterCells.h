#pragma once
// What the terrain needs of a water to mark where it can stand: its plan rectangle (the start point's
// z is the water level), the spacing of its grid points from the start, and one mask cell per grid
// point, row by row (1.0 wet, 0.0 dry). The water object lies above the terrain and fills this in.

#include "foundation/WZVector3.h"

#include <vector>

namespace qvx {

struct WaterCells {
    WZVector3 start;
    WZVector3 end;
    double spacing = 0.0;
    int rows = 0;
    int columns = 0;
    std::vector<double> mask;  // rows x columns
};

}  // namespace qvx
