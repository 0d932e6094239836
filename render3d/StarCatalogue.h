#pragma once
// The night sky's star table: read once from a comma-separated catalogue in the support-files
// folder, brightest star first, and drawn by the 3D view.

#include "foundation/RecordPool.h"

#include <cstdint>
#include <string>

namespace qvx {

// The catalogue files, tried in this order; the first that opens is read.
constexpr const char* kStarCatalogueFiles[] = {"stars80.csv", "stars75.csv", "stars.csv"};

// A star from its catalogue values: right ascension in hours, declination in degrees, the kept
// third value, visual magnitude and colour index (blue minus visual).
StarRecord MakeStarRecord(double rightAscensionHours, double declinationDegrees, double third, double magnitude,
                          double colourIndex);

// Fills the program's star table with the stars not fainter than the magnitude limit: 0, 5032
// when no catalogue file opens, 5019 when the table cannot be had. A table that already holds
// stars is kept as it is.
int LoadStarCatalogue(const std::string& folder, double magnitudeLimit);
// Empties the table and loads it again.
int ReloadStarCatalogue(double magnitudeLimit, const std::string& folder);
// Counts the times the table was filled, so that what was drawn from an earlier table (even one of
// the same size) can tell it is stale.
std::uint64_t StarCatalogueGeneration();

} // namespace qvx
