#pragma once
// What held arrow keys, Alt+arrow keys and wheel turns do to the camera in each camera mode, and the
// engineer's speed keys. The view records the input; these apply it once per frame.

#include "render3d/CameraMoves.h"

namespace qvx::view3d {

struct NavigationModes {
    bool following = false;
    // An object to follow exists.
    bool followed = false;
    bool lookFrom = false;
    // Caps Lock: arrows fly along the view line instead of walking.
    bool flyMode = false;
    bool flyover = false;
    // ArrowsRotateCamera4: arrows turn instead of strafing.
    bool arrowsRotate = false;
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool middleButton = false;
};

enum class Arrow { kLeft, kUp, kRight, kDown };

// Arrow from a virtual-key code; false for any other key.
bool ArrowOfKey(unsigned key, Arrow& arrow);

// One step of a held arrow key (without Alt: StepArrowKey; with Alt: StepSystemArrowKey) at camera
// speed s. True when the camera moved.
bool StepArrow(CameraRecord& camera, Arrow arrow, const KeyModifiers& keys, const NavigationModes& modes, double s);
bool StepSystemArrow(CameraRecord& camera, Arrow arrow, const KeyModifiers& keys, const NavigationModes& modes,
                     double s);
// One wheel step of n notches.
bool StepWheel(CameraRecord& camera, double notches, const KeyModifiers& keys, const NavigationModes& modes,
               double s);

// Engineer mode: the train's speed under Up and Down.
struct EngineerDrive {
    double speed = 0.0;
    bool backing = false;
    bool motionRunning = false;
};
enum class DriveAction { kNone, kStartMotion, kStopTrain };
DriveAction EngineerUp(EngineerDrive& drive, bool shift);
DriveAction EngineerDown(EngineerDrive& drive, bool shift);

} // namespace qvx::view3d
