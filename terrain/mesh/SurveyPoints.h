#pragma once
// The survey points a mesh vertex's elevation is worked out from: the four nearest in plan in each
// quadrant around it, merged nearest first by rank (the fourth rank only while fewer than ten are
// found). Ties in distance go to the point listed first.

#include "foundation/WZVector3.h"

#include <cstdint>
#include <vector>

namespace qvx::terrain {

// Every point looked at for every query: the reference the grid answers exactly as.
std::vector<WZVector3> NearestSurveyPoints(const WZVector3& p, const std::vector<WZVector3>& points);

// The same answer from a plan grid of the points, looked at ring by ring outward from the query
// until no point outside the rings can be nearer; falls back to every point for input a grid cannot
// hold (non-finite coordinates, too few points).
class SurveyPointGrid {
public:
    explicit SurveyPointGrid(const std::vector<WZVector3>& points);
    std::vector<WZVector3> Nearest(const WZVector3& p) const;

private:
    const std::vector<WZVector3>& mPoints;
    bool mUsable = false;
    double mLeft = 0.0;
    double mBottom = 0.0;
    double mCell = 1.0;
    long mColumns = 0;
    long mRows = 0;
    std::vector<std::uint32_t> mCellStart;  // mColumns * mRows + 1 offsets into mOrder
    std::vector<std::uint32_t> mOrder;      // point indices, cell by cell, in list order within a cell
};

} // namespace qvx::terrain
