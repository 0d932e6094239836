#pragma once
// The group operations of animation phases and rolling-stock cars. They live in the animation
// folder above this one, which registers them at start-up; without it they do nothing.

#include "platform/core/Afx.h"

class WZGroup;

namespace qvx {

class IGroupAnimationOperations {
public:
    virtual ~IGroupAnimationOperations() = default;
    virtual void StartPhase(WZGroup& group, const CString& phase, bool quiet) = 0;
    virtual void TogglePhase(WZGroup& group, const CString& phase, bool recurse, bool quiet) = 0;
    virtual bool IsAnimating(const WZGroup& group, bool* stopping) = 0;
    virtual void ResetAnimations(WZGroup& group) = 0;
    // Scale speed in km/h (metric documents) or mph.
    virtual void SetMaximumSpeed(WZGroup& group, double scaleSpeed) = 0;
    virtual void SetThrottle(WZGroup& group, double fraction) = 0;
    virtual void StopMotion(WZGroup& group) = 0;
    virtual void SetDirection(WZGroup& group, bool reversed) = 0;
    // Draws a car's pick boxes; false when the group has no car record or no body.
    virtual bool DrawCarPickBoxes(WZGroup& group) = 0;
};

// The registered implementation, or null.
IGroupAnimationOperations* GroupAnimationOperations();
void RegisterGroupAnimationOperations(IGroupAnimationOperations* operations);

} // namespace qvx
