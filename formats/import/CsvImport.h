#pragma once
// Plain comma-separated coordinate files, typically survey data for terrain: a group of points, or a
// group of contour lines (blocks of vertex lines separated by empty lines).

#include "foundation/WZVector3.h"

#include <string>
#include <string_view>
#include <vector>

class CDocInfo;
class WZGroup;

namespace qvx {

// One point per line: x, then y and z after commas where present (missing values 0). Lines that
// begin with no number are passed over.
std::vector<WZVector3> ReadCsvPointValues(std::string_view text);
// The contour lines of a file: a line whose fields (the first, and the second and third where present)
// each begin with '-' or a digit is a vertex; an empty line ends the current line; others are passed over.
std::vector<std::vector<WZVector3>> ReadCsvContourValues(std::string_view text);

// The points of the file times scale as a group of points on the current layer, added to the
// document as one undo step; null after telling the user when the file cannot be read or holds none.
WZGroup* ImportCsvPoints(CDocInfo& doc, const std::string& path, double scale);
// The same for contour lines.
WZGroup* ReadCsvContourLines(const std::string& path, CDocInfo& doc, double scale);

} // namespace qvx
