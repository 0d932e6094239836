/*
 * Plays a group's animation phases by name over two kinds of record: WZAnimation, which carries
 * its own running flags, and WZAnimationData, which plays under one switch per group,
 * mPhaseState.dataRunning. StartPhase acts on the WZAnimation records at once and also files a
 * request in mPhaseState. AdvanceAnimations takes up that request at the start of the group's next
 * step, makes the phase current, starts its records and then advances what runs. ResetAnimations
 * clears run-time state and rebinds records, while RenamePhase and RemovePhase edit the names by
 * which records refer to each other.
 */
#include "animation/GroupPhases.h"

#include "animation/WZRollingStockData.h"

#include <cmath>

namespace qvx {

namespace {

// Gives the group that plays in place of a car. The cast yields null for data of another class, so
// a group that is not rolling stock, or has no companion, is handled with its own records.
WZGroup* CarBodyOf(const WZGroup& group)
{
    auto* record = dynamic_cast<WZRollingStockData*>(group.GetRollingStockData());
    return record != nullptr && group.IsRollingStock() ? record->mCompanion : nullptr;
}

void Refill(IAnimationEvents* events)
{
    if (events != nullptr)
        events->RefillAnimationBar();
}

// Every step walks every car's members: the kind, not a cast, tells the groups among them.
template <class Visit> void ForEachMemberGroup(const WZGroup& group, Visit visit)
{
    for (POSITION pos = group.GetFirstMemberPosition(); pos != nullptr;) {
        WZObject* member = group.GetNextMember(pos);
        if (member != nullptr && member->GetKind() == kKindGroup)
            visit(*static_cast<WZGroup*>(member));
    }
}

// The groups a step reaches below this one: its member groups, then the groups attached to it.
template <class Visit> void ForEachSteppedGroup(const WZGroup& group, Visit visit)
{
    // Member groups come before attached ones, and the walks that step, clear and reset groups
    // share this order. A group without attached objects may have no list at all.
    ForEachMemberGroup(group, visit);
    if (group.mAttachedObjects == nullptr)
        return;
    for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
        auto* attached = static_cast<WZObject*>(group.mAttachedObjects->GetNext(pos));
        if (attached != nullptr && attached->GetKind() == kKindGroup)
            visit(*static_cast<WZGroup*>(attached));
    }
}

// Puts the record at rest and clears the fired marks and the carried delta, so nothing from this
// run leaks into the next start.
void StopRecord(WZAnimation& a)
{
    a.mRunning = a.mStopping = a.mBraking = false;
    a.mMaxFired = a.mMinFired = a.mSpeedActionFired = 0;
    a.mCurDelta = a.mCurDeltaRate = 0.0;
    a.mElapsed = 0.0;
}

// Restarts a record even if it already runs: time goes back to 0 and the fired marks are cleared.
// A delta that is NaN or infinite becomes 0, because it would otherwise spread through every later
// step.
void StartRecord(WZAnimation& a, double delta)
{
    a.mRunning = true;
    a.mElapsed = 0.0;
    a.mStopping = a.mBraking = false;
    a.mMaxFired = a.mMinFired = a.mSpeedActionFired = 0;
    a.mCurDelta = std::isfinite(delta) ? delta : 0.0;
    a.mCurDeltaRate = 0.0;
    a.mSavedAcceleration = a.mAcceleration;
}

// The phase change the records asked for, carried out at the start of the group's step.
// True when a phase started.
bool StartPendingPhase(WZGroup& group)
{
    GroupPhaseState& state = group.mPhaseState;
    if (!state.changePending)
        return false;
    // Cleared before anything starts, so a request filed for this group while its records advance
    // stays pending and is taken up by its next step.
    state.changePending = false;
    const CString phase = state.pendingPhase;
    // The delta counts only with maintainSpeed: a request with delta 5 and maintainSpeed false
    // starts at 0.
    const double delta = state.maintainSpeed ? state.pendingDelta : 0.0;
    group.mCurrentPhase = phase;
    // Starts the records of the phase but stops no others; stopping the rest is done by
    // StartPhase. An empty phase name starts nothing, yet still becomes the current phase and
    // turns dataRunning off below.
    ForEachAnimation(group, [&](WZAnimation& a) {
        if (!phase.IsEmpty() && a.mPhase == phase)
            StartRecord(a, delta);
    });
    bool anyData = false;
    ForEachAnimationData(group, [&](WZAnimationData& d) {
        if (phase.IsEmpty() || d.mPhase != phase)
            return;
        d.Reset(&group);
        // Written after Reset, so that the carried velocity is the value the record starts with.
        if (state.maintainSpeed)
            d.mVelocity = state.pendingVelocity;
        anyData = true;
    });
    state.dataRunning = anyData;
    // True for every request taken up, including one with an empty name or a name no record has.
    return true;
}

} // namespace

// Only the switch goes off. The current phase stays, so switching on again resumes the same
// records, and a pending request can still switch it on at the next step.
void StopAnimation(WZGroup& group)
{
    group.mPhaseState.dataRunning = false;
}

void SetAnimationDataRunning(WZGroup& group, bool running)
{
    group.mPhaseState.dataRunning = running;
}

// There is one slot per group: a second request before the next step replaces the first. Nothing
// starts here; the records stay as they are until AdvanceAnimations reaches the group.
void RequestPhaseChange(WZGroup& group, const CString& phase, double delta, bool maintainSpeed)
{
    GroupPhaseState& state = group.mPhaseState;
    state.pendingPhase = phase;
    state.pendingDelta = std::isfinite(delta) ? delta : 0.0;
    // Drops the velocity of an earlier request, which would otherwise be carried into this one.
    state.pendingVelocity = WZVector3();
    state.maintainSpeed = maintainSpeed;
    state.changePending = true;
}

void RequestPhaseChangeVector(WZGroup& group, const CString& phase, const WZVector3& velocity, bool maintainSpeed)
{
    RequestPhaseChange(group, phase, 0.0, maintainSpeed);
    // Must follow the call above, which sets the pending velocity to zero.
    group.mPhaseState.pendingVelocity = velocity;
}

void StartPhase(WZGroup& group, const CString& phase, bool quiet, IAnimationEvents* events)
{
    // The car's own records and phase state are left alone; only the body's change.
    if (WZGroup* body = CarBodyOf(group)) {
        StartPhase(*body, phase, true, events);
        return;
    }
    ForEachAnimation(group, [&](WZAnimation& a) {
        if (a.mPhase == phase)
            StartRecord(a, 0.0);
        else if (a.mRunning)
            StopRecord(a);
    });
    // The data records and mCurrentPhase wait for the next step. That step also starts the
    // WZAnimation records again from zero, but before it advances them, so the double start costs
    // no motion.
    RequestPhaseChangeVector(group, phase, WZVector3(), false);
    if (!quiet)
        Refill(events);
}

// Brings a phase to rest and never starts one. For a running WZAnimation record, the first call
// sets mStopping and lets it run out, and a second call while it is stopping or braking halts it
// on the spot and clears the current phase. Records of other phases are not touched.
void TogglePhase(WZGroup& group, const CString& phase, bool recurse, bool quiet, IAnimationEvents* events)
{
    if (WZGroup* body = CarBodyOf(group)) {
        TogglePhase(*body, phase, recurse, true, events);
        return;
    }
    ForEachAnimation(group, [&](WZAnimation& a) {
        if (a.mPhase != phase || !a.mRunning)
            return;
        if (a.mStopping || a.mBraking) {
            StopRecord(a);
            group.mCurrentPhase.Empty();
            return;
        }
        a.mStopping = true;
        a.mBraking = false;
    });
    // Data records have no coming to rest: if the phase is the current one, the group's switch
    // goes off at the first call.
    bool dataPhase = false;
    ForEachAnimationData(group, [&](WZAnimationData& d) { dataPhase = dataPhase || d.mPhase == phase; });
    if (dataPhase && group.mCurrentPhase == phase) {
        group.mCurrentPhase.Empty();
        group.mPhaseState.dataRunning = false;
    }
    // Members are called quietly, so the bar is refilled at most once, by the outermost call.
    if (recurse)
        ForEachMemberGroup(group, [&](WZGroup& member) { TogglePhase(member, phase, true, true, events); });
    if (!quiet)
        Refill(events);
}

bool IsAnimating(const WZGroup& group, bool* stopping)
{
    if (stopping != nullptr)
        *stopping = false;
    // With such entries the group's switch alone gives the answer, and stopping stays false.
    if (group.HasAnimationList2Entries())
        return group.mPhaseState.dataRunning;
    bool running = false;
    // The first running record in list order decides what stopping reports; later ones are passed
    // over.
    ForEachAnimation(group, [&](WZAnimation& a) {
        if (running || !a.mRunning)
            return;
        running = true;
        if (stopping != nullptr)
            *stopping = a.mStopping;
    });
    if (running)
        return true;
    // Each nested call first sets stopping to false, so the search must end at the first running
    // member. The test on the left does that and keeps the flag that member reported.
    ForEachMemberGroup(group, [&](WZGroup& member) { running = running || IsAnimating(member, stopping); });
    return running;
}

// One step for a group and what hangs below it: take up a pending phase, advance the WZAnimation
// records, then either the data records or the groups below. The origin is handed down unchanged,
// so only a phase change in the group where the step began refills the bar.
bool AdvanceAnimations(WZGroup& group, double elapsed, WZGroup& origin, AnimationTick& tick)
{
    // The animation bar shows what runs, so a phase the records started is shown there.
    if (StartPendingPhase(group) && &group == &origin)
        Refill(tick.events);
    bool running = false;
    ForEachAnimation(group, [&](WZAnimation& a) {
        if (!a.mRunning)
            return;
        a.Advance(&origin, elapsed, tick);
        // Read again after Advance, since a record may have finished during this very step and
        // then no longer counts.
        running = running || a.mRunning;
    });
    // A group with such entries ends its step here, so its member and attached groups are not
    // reached.
    if (group.HasAnimationList2Entries()) {
        if (group.mPhaseState.dataRunning)
            ForEachAnimationData(group, [&](WZAnimationData& d) {
                if (d.mPhase == group.mCurrentPhase)
                    d.Advance(group, elapsed, origin, tick);
            });
        return running || group.mPhaseState.dataRunning;
    }
    ForEachSteppedGroup(group, [&](WZGroup& member) {
        // The call must stand left of the operator. The other way round, once one record or member
        // runs, the remaining groups would be skipped and stand still.
        running = AdvanceAnimations(member, elapsed, origin, tick) || running;
    });
    return running;
}

namespace {

// The run-time state goes, and with it where the animation (or a script) had moved the group.
void ClearChains(WZGroup& group)
{
    group.mRotatorChain = nullptr;
    // A pending request goes too, together with the switch of the data records; mCurrentPhase
    // keeps its name.
    group.mPhaseState = GroupPhaseState();
    group.mAnimOffset = WZVector3();
    group.mAnimAngleZ = group.mAnimAngleY = group.mAnimAngleX = 0.0;
    ForEachSteppedGroup(group, [](WZGroup& member) { ClearChains(member); });
}

// Records may join the chains of member groups, so every chain is cleared before any record joins.
void ResetRecords(WZGroup& group)
{
    ForEachAnimation(group, [&](WZAnimation& a) { a.ResetForGroup(&group); });
    ForEachAnimationData(group, [&](WZAnimationData& d) { d.Reset(&group); });
    ForEachSteppedGroup(group, [](WZGroup& member) { ResetRecords(member); });
}

} // namespace

void ResetAnimations(WZGroup& group)
{
    // Two full walks, not one: in a single walk, clearing a member group would wipe out the chain
    // that its parent's records had just joined.
    ClearChains(group);
    ResetRecords(group);
}

namespace {

// Compares the whole name: renaming "Door" leaves "Door 2" as it is. With an empty newName it
// clears a reference.
void RenameIn(CString& name, const CString& newName, const CString& oldName)
{
    if (name == oldName)
        name = newName;
}

// Deletes the list's records of the phase; a record of another class stays.
template <class Record> void DeleteRecordsOf(CObList* list, const CString& phase)
{
    if (list == nullptr)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        // Keeps the node of the current record, because GetNext moves pos on before the record is
        // looked at. Removing the node kept here leaves pos valid for the next round.
        const POSITION at = pos;
        auto* record = dynamic_cast<Record*>(list->GetNext(pos));
        if (record != nullptr && record->mPhase == phase) {
            list->RemoveAt(at);
            delete record;
        }
    }
}

// Drops just the pointers. Phase state and offsets stay, unlike in ClearChains.
void ForgetChains(WZGroup& group)
{
    group.mRotatorChain = nullptr;
    ForEachMemberGroup(group, [](WZGroup& member) { ForgetChains(member); });
}

} // namespace

void RenamePhase(WZGroup& group, const CString& newName, const CString& oldName)
{
    RenameIn(group.mPhaseName, newName, oldName);
    RenameIn(group.mCurrentPhase, newName, oldName);
    ForEachAnimation(group, [&](WZAnimation& a) {
        // The next-phase names change along with the phase itself, so a record that goes on to the
        // renamed phase still finds it. Member groups are not visited.
        for (CString* name : {&a.mPhase, &a.mNextPhaseMax, &a.mNextPhaseMin, &a.mNextPhaseSpeed, &a.mFourthPhase})
            RenameIn(*name, newName, oldName);
    });
    ForEachAnimationData(group, [&](WZAnimationData& d) {
        for (CString* name : {&d.mPhase, &d.mNextPhaseMax, &d.mNextPhaseMin, &d.mNextPhaseVelocityMax,
                              &d.mNextPhaseVelocityMin})
            RenameIn(*name, newName, oldName);
    });
}

void RemovePhase(WZGroup& group, const CString& phase)
{
    // Transform chains (the group's and its member groups') may hold the records that go; the next
    // reset builds them again.
    ForgetChains(group);
    DeleteRecordsOf<WZAnimation>(group.mAnimations, phase);
    DeleteRecordsOf<WZAnimationData>(group.mAnimationData, phase);
    // An empty name stands for no next phase: StartPendingPhase starts no record for it.
    const CString none;
    ForEachAnimation(group, [&](WZAnimation& a) {
        for (CString* name : {&a.mNextPhaseMax, &a.mNextPhaseMin, &a.mNextPhaseSpeed, &a.mFourthPhase})
            RenameIn(*name, none, phase);
    });
    ForEachAnimationData(group, [&](WZAnimationData& d) {
        for (CString* name : {&d.mNextPhaseMax, &d.mNextPhaseMin, &d.mNextPhaseVelocityMax, &d.mNextPhaseVelocityMin})
            RenameIn(*name, none, phase);
    });
}

} // namespace qvx
