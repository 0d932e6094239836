#pragma once
// The 3D view's status texts by camera mode, the rotating hints and the stereo separation rule.

#include <functional>

namespace qvx::view3d {

struct CameraModeState {
    bool engineer = false;
    bool motionRunning = false;
    double speed = 0.0;
    bool backing = false;
    double lookAside = 0.0;
    bool followed = false;
    bool following = false;
    bool flyover = false;
    bool tied = false;
    bool useViewPoints = false;
};

// String ids of the mode texts.
constexpr int kTextEngineer = 5447;
constexpr int kTextEngineerF = 5449;
constexpr int kTextEngineerR = 5450;
constexpr int kTextBacking = 5451;
constexpr int kTextBackingF = 5452;
constexpr int kTextBackingR = 5453;
constexpr int kTextFlyover = 5471;
constexpr int kTextExplore = 5442;
constexpr int kTextLookFrom = 5441;
constexpr int kTextFollowing = 3620;
constexpr int kTextViewpoints = 5439;

// The string id status pane 34259 shows; "Following" is joined by the object's name in pane 34260.
int CameraModeTextId(const CameraModeState& state);
// The English text of a mode string id.
const char* CameraModeText(int id);

constexpr int kHintCount = 17;
// The hint string ids by index.
int HintId(int index);
// The index after (direction >= 0) or before index, wrapping, whose hint applies; index itself
// when none does.
int NextHintIndex(int index, int direction, const std::function<bool(int id)>& applies);

// A stereo separation as stored: within 0..1000.
double ClampStereoSeparation(double value);

} // namespace qvx::view3d
