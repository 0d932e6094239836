#pragma once
// What one animation step of a document passes to the records it advances: the document's timing,
// the group the step is moving, and where the records report (the animation bar, scripts).

#include "platform/core/Afx.h"

class WZAnimation;
class WZGroup;
class WZObject;

namespace qvx {

// What the records ask of the program during a step. The document implements it; without one,
// nothing is posted and no script runs.
class IAnimationEvents {
public:
    virtual ~IAnimationEvents() = default;
    // Asks for the animation bar to be refilled (posted, never sent).
    virtual void RefillAnimationBar() = 0;
    // Runs a record's script text in the document's sandboxed console script when the document's
    // scripts are allowed. stepValue goes in and comes back as the script left it; stepSet tells
    // whether the script set it. False when nothing ran.
    virtual bool RunRecordScript(const CString& text, WZAnimation& record, WZGroup* group, WZObject* motion,
                                 double& stepValue, bool& stepSet) = 0;
};

struct AnimationTick {
    double frameInterval = 1000.0 / 60.0; // nominal, milliseconds
    double frameFactor = 1.0;             // real time since the last frame over the nominal interval
    double framesPerSecond = 60.0;        // measured
    double stepFactor = 1.0;              // set by each record's advance
    WZGroup* motionGroup = nullptr;       // the group the step is working on
    IAnimationEvents* events = nullptr;
};

} // namespace qvx
