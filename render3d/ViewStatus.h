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
// Shown in place of the hint on following while nothing is followed.
constexpr int kHintFollowSomething = 5433;
constexpr int kHintNoObjects = 5473;
// The mesh editor's own hints.
constexpr int kMeshHintCount = 7;
constexpr int kFirstMeshHint = 5488;
// The text of a hint string id; empty for an id without one.
const char* HintText(int id);
// The index after (direction >= 0) or before index, wrapping, whose hint applies; index itself
// when none does.
int NextHintIndex(int index, int direction, const std::function<bool(int id)>& applies);

// The camera's tie to a moving object: "Look from" ties it (look-at choice 0), "Look at" ties
// it looking at the object (choice 1), and either again unties it.
struct FollowState {
    bool following = false;
    bool tied = false;
    int lookAtChoice = 1;
};
void ToggleLookAt(FollowState& state);
void ToggleLookFrom(FollowState& state);

constexpr int kCommandFollowMovingObject = 34386;
constexpr int kCommandLookFromMovingObject = 34455;
constexpr int kCommandLookAtMovingObject = 35249;
struct ItemState {
    bool enabled = false;
    bool checked = false;
};
// The menu items of following, by the number of objects that can be followed.
ItemState CameraItemState(int command, int followable, const FollowState& state);

// A stereo separation as stored: within 0..1000.
double ClampStereoSeparation(double value);
// The eyes' distance in metres for a stored separation: anaglyphs 0.001 / 100 per step, side by side
// 0.0015 / 100.
double EyeSeparationOf(bool anaglyph, double separation);
// The stored separation that gives the eyes' distance in metres (the slider's start for a
// document that stored none).
double SeparationForEyes(bool anaglyph, double metres);

} // namespace qvx::view3d
