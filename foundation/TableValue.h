#pragma once
// Rounding a value down to an entry of a table of preferred values (radii, lengths).

#include <span>

// The largest entry v with 0 < v <= x + 0.00001; x itself when no entry qualifies. The tolerance
// lets a value a hair below an entry take that entry.
double RoundDownToTableValue(double x, std::span<const double> table);
