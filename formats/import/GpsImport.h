#pragma once
// Track logs of a GPS receiver exported as text: a polyline through the track points, scaled down by
// the model scale and centred on the origin, its vertices coloured by speed, and a thin three-sided
// ribbon mesh along it in the same colours.

#include "foundation/WZVector3.h"

#include <string>
#include <string_view>
#include <vector>

class CDocInfo;

namespace qvx {

struct GpsSettings {
    bool tabs = true;       // tab-separated, else comma-separated
    int positionColumn = 1; // 0-based
    int timeColumn = 2;     // kept with the settings, not used by the import
};

struct GpsTrackPoint {
    WZVector3 position; // plan units before centring
    int speed = 0;      // tenths of the speed field, or distance x 3600 without one
};

// The track points of the text: lines whose first field is "Trackpoint" with a position that parses;
// a point nearer than 0.001 in plan to the previous one is dropped. A track point whose position is
// not a finite number (nan, inf, 1e999) is refused: its 1-based line number goes to refusedLines.
std::vector<GpsTrackPoint> ReadGpsTrack(std::string_view text, const GpsSettings& settings, double modelScale,
                                        std::vector<int>* refusedLines = nullptr);

// Adds the polyline and the ribbon as two undo steps; false when the file gives fewer than two points.
// The user is told when the file cannot be opened, when it holds no track this import reads (a GPX
// file, say), and which lines were refused.
bool ImportGpsTrack(CDocInfo& doc, const std::string& path, const GpsSettings& settings);

} // namespace qvx
