#pragma once
// Control ids that the Data pages of several track pieces share.

namespace qvx::track {

enum TrackDataControl : int {
    kStartX = 2659, kEndX = 2661, kStartY = 2663, kEndY = 2665, kStartZ = 2667, kEndZ = 2669,
    kLength = 2672, kRadius = 2676, kAzimuth = 2679, kCentreX = 3195, kCentreY = 3196,
};

} // namespace qvx::track
