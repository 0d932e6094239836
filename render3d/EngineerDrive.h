#pragma once
// The engineer's view driven along the track: a move is made of short sub-steps, each snapped to
// the track by the caller, so that the camera follows curves and turnouts instead of cutting across.

#include <functional>

namespace qvx::view3d {

// The longest sub-step, in metres.
constexpr double kTrackSubStep = 0.02;
// Sub-steps of one move at most: a frame never spends longer than this on the track.
constexpr int kMaxTrackSubSteps = 5000;

// Moves distance (its size; the caller gives the direction) in sub-steps of at most kTrackSubStep,
// calling place with each; false when place fails (the rest is not moved) or the distance is not a
// finite number above 0.
bool TrackMove(double distance, const std::function<bool(double step)>& place);

// How far one frame moves the engineer: the frame's share of the nominal period (held to 0..10) x
// camera speed x 0.1 x the plan distance from eye to target.
double FrameTrackDistance(double frameFactor, double speed, double planDistance);

} // namespace qvx::view3d
