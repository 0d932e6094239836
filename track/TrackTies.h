#pragma once
// Where the ties of one track segment lie: offsets along the segment from its start. With a carry
// the ties of an object's segments run on at one spacing across the joints; without one the
// segment's ties are evened over it. Counts are capped so that absurd track cannot hang drawing.

namespace qvx {

// Ties and segments one call draws at most, so that damaged or absurd track cannot hang drawing.
constexpr int kMaxTies = 100000;

struct TieRun {
    double first = 0.0;   // offset of the tie at index 0
    double spacing = 0.0;
    int count = 0;
    bool firstDrawn = true; // the tie at index 0 belongs to this segment (not an earlier one)
};

// The spacing an object of the length uses for a standard spacing: the length shared out evenly
// among the whole number of spacings nearest to it, or the standard spacing below two.
double EvenTieSpacing(double length, double standardSpacing);
// The 3D rule: a chain may place its last tie a little beyond a segment's end.
TieRun PlaceTies3D(double length, double spacing, double* carry, int cap);
// The plan rule, which places a little more sparingly.
TieRun PlaceTies2D(double length, double spacing, double* carry, int cap);

} // namespace qvx
