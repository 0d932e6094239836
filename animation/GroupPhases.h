#pragma once
// A group's animation phases: starting, stopping and toggling a phase by name, phase changes the
// records ask for, and the group's part of each animation step.

#include "animation/AnimationTick.h"
#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

class WZAnimation;
class WZAnimationData;
class WZGroup;

namespace qvx {

// The group's records of each class, in list order (records of other classes are skipped).
template <class Visit> void ForEachAnimation(const WZGroup& group, Visit visit);
template <class Visit> void ForEachAnimationData(const WZGroup& group, Visit visit);

// The older records of the group stop playing.
void StopAnimation(WZGroup& group);
// The older records play (or stop) as the group's "Animation is running" switch says.
void SetAnimationDataRunning(WZGroup& group, bool running);
// The phase the next step starts, with the delta (or velocity) to start at and whether the running
// speed carries over.
void RequestPhaseChange(WZGroup& group, const CString& phase, double delta, bool maintainSpeed);
void RequestPhaseChangeVector(WZGroup& group, const CString& phase, const WZVector3& velocity, bool maintainSpeed);
// Every record of the phase starts; other running records stop and reset. A car with a body passes
// the call to the body (quietly). Unless quiet, the animation bar is refilled.
void StartPhase(WZGroup& group, const CString& phase, bool quiet, IAnimationEvents* events);
// Running records of the phase begin to come to rest; records already stopping stop at once. With
// recurse, member groups get the call too.
void TogglePhase(WZGroup& group, const CString& phase, bool recurse, bool quiet, IAnimationEvents* events);
// True while a record of the group (or, without records, of a member group) runs; stopping reports
// whether the running record is coming to rest.
bool IsAnimating(const WZGroup& group, bool* stopping);
// Starts a pending phase and advances the running records by the elapsed milliseconds; member
// groups follow when the group has no older records. True while something runs.
bool AdvanceAnimations(WZGroup& group, double elapsed, WZGroup& origin, AnimationTick& tick);
// Every record back to its state before the first step, bound to the group's objects.
void ResetAnimations(WZGroup& group);
// The phase name wherever it stands exactly (the group's first and current phase, the records'
// phases and the phases they go on to); longer names that start with it stay.
void RenamePhase(WZGroup& group, const CString& newName, const CString& oldName);
// Every record of the phase (of either class) is deleted; the others forget it as a next phase.
void RemovePhase(WZGroup& group, const CString& phase);

} // namespace qvx

#include "animation/GroupPhases.inl"
