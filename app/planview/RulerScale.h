#pragma once
// What a ruler shows, apart from any window: the unit of each length mode, the label text of a
// value, the tick passes for the width shown and the positions of one pass.

#include "platform/core/CString.h"

#include <vector>

namespace qvx::ruler {

// unit: the ruler's unit in metres; factor: metres to label units; the step is divided by
// firstDivisor on the first refinement and by divisor on later ones.
struct Unit {
    double unit;
    double factor;
    double firstDivisor;
    double divisor;
};

// The row of a length mode 0..10; other modes use metres.
const Unit& UnitFor(int mode);

// The label of a value in label units: feet and inches "2'6", fractions "3 1/4", "1 234" in mode 9.
CString FormatLabel(double value, int mode);

struct TickPass {
    int offset;  // pixels from the ruler's edge where the tick starts
    bool labels;
    double step; // metres
};

// The passes for a ruler showing extent metres across widthPixels; none for an empty (below 1e-16) or
// non-finite extent or a width of no pixels.
std::vector<TickPass> ChoosePasses(double extent, int widthPixels, const Unit& unit);

// Tick positions of one pass from low to high (metres, either order): from the whole metre below
// the range to the whole metre above it and a tenth of a step more; none when the range or step is
// empty or not finite, or when the pass would be absurdly long.
std::vector<double> Positions(double low, double high, double step);

} // namespace qvx::ruler
