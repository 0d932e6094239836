// Undo levels: one ring per open group, recording changes, undo and redo with the document's repairs.

#include "document/CDocInfo.h"

#include "foundation/ErrorCodes.h"
#include "objects/AnimationInterfaces.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZObject.h"

int CDocInfo::PushUndoLevel()
{
    // The check comes before the increment, so the highest ring index reached is kMaxUndoLevel
    // itself. On 5108 neither the level nor the rings have changed.
    if (mUndoLevel >= kMaxUndoLevel)
        return 5108;
    ++mUndoLevel;
    mUndoRings[mUndoLevel] = std::make_unique<Undo>();
    mUndoRings[mUndoLevel]->Attach(this, nullptr);
    return 0;
}

void CDocInfo::PopUndoLevel()
{
    // The ring is emptied before the level test, so at level 0 the call clears the base ring and
    // keeps it. Higher levels are cleared, destroyed and left.
    if (Undo* ring = CurrentUndo())
        ring->Clear();
    if (mUndoLevel < 1)
        return;
    mUndoRings[mUndoLevel].reset();
    --mUndoLevel;
}

void CDocInfo::RecordChange(WZObject* removed, WZObject* added, BOOL continued)
{
    // The removed object may be freed further down, so pointers the document holds to it are
    // dropped while it is still alive.
    if (removed != nullptr && removed == mHoverObject)
        mHoverObject = nullptr;
    if (removed != nullptr)
        ForgetClearanceConflict(*removed);
    // Both objects are asked before the ring takes them over, because removed may no longer exist
    // after the next step.
    if ((added && added->CanCarryTrains()) || (removed && removed->CanCarryTrains()))
        mConnectionsDirty = true;
    // The ring takes charge of the removed object. Without a ring nothing else would free it, so
    // it is deleted here. Either way the caller must not use removed afterwards.
    if (Undo* ring = CurrentUndo())
        ring->RecordChange(removed, added, continued);
    else
        delete removed;
    if (!continued)
        CheckObjectNumbers();
}

namespace {

void ClearMarks(WZObject* object)
{
    object->SetDragging(FALSE);
    object->SetHighlighted(FALSE);
}

} // namespace

// An object coming back from the ring: it left the document with its number, and numbers held by
// the rings are never handed out again, so it needs no duplicate check of its own.
void CDocInfo::AddFromUndo(WZObject* arriving, WZObject* leaving)
{
    if (arriving->CanCarryTrains())
        mConnectionsDirty = true;
    // The leaving object is already out of the drawing but still alive, so its insert position can
    // be read. It has to be copied before AddObject runs.
    if (leaving != nullptr && leaving->GetNumber() == arriving->GetNumber())
        arriving->SetInsertBefore(leaving->GetInsertBefore());
    // Raised around this single AddObject call. If it stayed on, later additions that did not come
    // from a ring would be trusted too.
    mTrustEntering = true;
    AddObject(arriving, TRUE, TRUE);
    mTrustEntering = false;
    if (mIn3DMode) {
        arriving->Refresh3D();
        if (auto* shading = dynamic_cast<qvx::ISmoothShading*>(arriving)) {
            shading->PrepareSmoothShading(0);
            shading->ComputeShading(0);
        }
    }
    ClearMarks(arriving);
}

// Takes out the object an undo or redo step replaces; only undo drops its display list.
void CDocInfo::RemoveForUndo(WZObject* leaving, bool dropDisplayList)
{
    if (leaving->CanCarryTrains())
        mConnectionsDirty = true;
    // The hover pointer, the clearance conflict and the selection are all released before
    // RemoveObject, so none of them keeps pointing to an object that is no longer in the drawing.
    if (leaving == mHoverObject)
        mHoverObject = nullptr;
    ForgetClearanceConflict(*leaving);
    ClearMarks(leaving);
    if (auto* animated = dynamic_cast<qvx::IAnimatedContents*>(leaving); animated != nullptr && mIn3DMode)
        animated->ResetAnimation();
    if (dropDisplayList)
        leaving->DeleteDisplayList();
    DeselectObject(leaving, FALSE);
    RemoveObject(leaving, TRUE, TRUE);
}

int CDocInfo::UndoStep(WZObject*& leaving, WZObject** arrivingOut)
{
    leaving = nullptr;
    Undo* ring = CurrentUndo();
    if (ring == nullptr)
        return qvx::kErrNotFound;
    WZObject* arriving = nullptr;
    const int result = ring->Unstack(arriving, leaving);
    if (result != 0)
        return result;
    // The old object goes out before the new one comes in, since both may carry the same number.
    // AddFromUndo still reads from leaving afterwards.
    if (leaving != nullptr)
        RemoveForUndo(leaving, true);
    if (arriving != nullptr)
        AddFromUndo(arriving, leaving);
    // Asked after Unstack, when the ring stands at the next step to undo. The number check thus
    // waits until the last step of a joined action.
    if (!ring->UndoContinues())
        CheckObjectNumbers();
    if (arrivingOut != nullptr)
        *arrivingOut = arriving;
    return 0;
}

int CDocInfo::RedoStep(WZObject*& leaving, WZObject** arrivingOut)
{
    leaving = nullptr;
    Undo* ring = CurrentUndo();
    if (ring == nullptr)
        return qvx::kErrNotFound;
    WZObject* arriving = nullptr;
    // Read before Restack, because the restack moves the ring on and the answer would then belong
    // to the following step. UndoStep asks the other way round, after its move.
    const bool continues = ring->RedoContinues();
    const int result = ring->Restack(leaving, arriving);
    if (result != 0)
        return result;
    if (leaving != nullptr)
        RemoveForUndo(leaving, false);
    if (arriving != nullptr)
        AddFromUndo(arriving, leaving);
    if (!continues)
        CheckObjectNumbers();
    if (arrivingOut != nullptr)
        *arrivingOut = arriving;
    return 0;
}

namespace {

// Keeps the list to objects that are still in the drawing when the action ends. If one step
// replaces A by B and the next B by C, B is erased again and only C remains.
void NoteArrival(std::vector<WZObject*>* arrived, WZObject* leaving, WZObject* arriving)
{
    if (arrived == nullptr)
        return;
    if (leaving != nullptr)
        std::erase(*arrived, leaving);
    if (arriving != nullptr)
        arrived->push_back(arriving);
}

} // namespace

int CDocInfo::UndoAction(std::vector<WZObject*>* arrived)
{
    Undo* ring = CurrentUndo();
    if (ring == nullptr)
        return qvx::kErrNotFound;
    // Runs at least one step, so with nothing to undo the ring's error comes back with a beep.
    // When a later step fails, the steps before it stay undone and arrived lists what they brought
    // in.
    do {
        WZObject* leaving = nullptr;
        WZObject* arriving = nullptr;
        const int result = UndoStep(leaving, &arriving);
        if (result != 0) {
            Services().Beep();
            return result;
        }
        NoteArrival(arrived, leaving, arriving);
    } while (ring->UndoContinues());
    return 0;
}

int CDocInfo::RedoAction(std::vector<WZObject*>* arrived)
{
    Undo* ring = CurrentUndo();
    if (ring == nullptr)
        return qvx::kErrNotFound;
    bool continues = true;
    while (continues) {
        // Has to be fetched before RedoStep for the same reason as inside it: the step advances
        // the ring.
        continues = ring->RedoContinues();
        WZObject* leaving = nullptr;
        WZObject* arriving = nullptr;
        const int result = RedoStep(leaving, &arriving);
        if (result != 0) {
            Services().Beep();
            return result;
        }
        NoteArrival(arrived, leaving, arriving);
    }
    return 0;
}

void CDocInfo::StackAction()
{
    if (Undo* ring = CurrentUndo())
        ring->stackAction();
}

void CDocInfo::FlushIntermediateActions()
{
    if (Undo* ring = CurrentUndo())
        ring->flushIntermediateActions();
}

void CDocInfo::ClearUndo()
{
    // Empties the current ring but stays on its level, unlike PopUndoLevel.
    if (Undo* ring = CurrentUndo())
        ring->Clear();
}

void CDocInfo::DeletePendingUndo()
{
    if (::Undo* ring = CurrentUndo())
        ring->DeletePending();
}

void CDocInfo::SetUndoMark(bool on)
{
    if (::Undo* ring = CurrentUndo())
        ring->SetRecording(on);
}
