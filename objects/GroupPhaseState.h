#pragma once
// A group's animation run state between steps: the phase change the running records asked for,
// the delta they report, whether the older records play, and the motion switches. Never stored.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

namespace qvx {

struct GroupPhaseState {
    CString pendingPhase;
    double pendingDelta = 0.0;
    WZVector3 pendingVelocity;
    bool maintainSpeed = false;
    bool changePending = false;
    double phaseDelta = 0.0;
    bool dataRunning = false;       // the older records of the current phase play
    bool independent = false;       // moves on its own, apart from the car that carries it
    bool needsGeometryMove = false; // records move the geometry instead of the transform chain
};

} // namespace qvx
