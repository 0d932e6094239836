#pragma once
// Colouring a mesh by height: colour stops across a band of twice the colour range around the base
// height, -1 at the bottom, +1 at the top. The stops are kept in ascending order of value, each value
// once; a range of 0, no stops or damaged values never divide by zero.

#include "platform/core/Afx.h"

#include <cstddef>
#include <vector>

struct WZColorPt {
    COLORREF colour = 0x248C2F;
    double value = 1.0;
};

class MeshColouring {
public:
    MeshColouring();

    COLORREF ColorForElevation(double z) const;
    // The stop of that value, given the colour, or a new stop; a value outside -1..1 (or no number)
    // changes nothing and returns the end stop on that side. Null only when there are no stops.
    WZColorPt* AddColorStop(COLORREF colour, double value);
    // Stops as a file or state record lists them: values that are not finite are dropped, the rest
    // sorted, and of equal values the first read is kept.
    void SetStops(const std::vector<WZColorPt>& stops);
    const std::vector<WZColorPt>& Stops() const { return mStops; }
    // Stop i takes the colour and value; the value must lie strictly between its neighbours' and an
    // end stop keeps its value, so the order holds. False when refused.
    bool SetStop(std::size_t i, const WZColorPt& stop);
    // Takes out stop i; the two end stops stay. False when refused.
    bool RemoveStop(std::size_t i);

    double mBaseHeight = 0.0;
    double mColorRange = 0.3048;

private:
    std::vector<WZColorPt> mStops;
};
