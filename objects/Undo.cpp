/*
 * Keeps undo and redo steps in a ring of slots, each pairing an added object with a removed one.
 * Done steps run from mFirst up to mCurrent, undone ones from mCurrent up to mTop; equal indices
 * mean there are none. A step with mContinues set belongs to the same action as the next step. A
 * done step owns its removed object and an undone step its added one, so moving mCurrent also
 * changes ownership. Record writes steps; Unstack and Restack only hand out the two objects, and
 * the caller makes the swap in the document.
 */
#include "objects/Undo.h"

#include "foundation/ErrorCodes.h"
#include "foundation/LogFile.h"
#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

IProgramServices& ServicesOf(const IDocumentModel* doc)
{
    return doc != nullptr ? doc->Services() : NullServices();
}

} // namespace

// Without preferences 50 levels apply. A negative setting counts as 0, and with 0 Record keeps no
// steps.
int UndoLevelsSetting()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int levels = prefs ? prefs->mUndoLevels : 50;
    return levels < 0 ? 0 : levels;
}

unsigned int UndoSizeSetting()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return static_cast<unsigned int>(prefs ? prefs->mUndoSize : 20480000);
}

// The arrays must start zeroed because Clear and the searches visit each slot of the ring, used or
// not.
Undo::Undo()
{
    std::memset(addedObject, 0, sizeof addedObject);
    std::memset(removedObject, 0, sizeof removedObject);
    std::memset(mUndone, 0, sizeof mUndone);
    std::memset(mContinues, 0, sizeof mContinues);
    std::memset(mSizes, 0, sizeof mSizes);
}

Undo::~Undo()
{
    Clear();
    DeleteDeferred();
    // Parked removals belong to the ring as well; nothing else would free them.
    FreeUnrecorded();
}

// Frees objects that left the ring or never entered it. Nobody may still hold pointers to them
// when this runs, which is why other methods queue objects here instead of deleting them at once.
void Undo::DeleteDeferred()
{
    mDeferredDeletes.DeleteAll();
}

bool Undo::IsExcluded(const WZObject* object)
{
    // Null is not excluded, so a step that only adds or only removes is not mistaken for one with
    // an excluded object.
    if (object == nullptr)
        return false;
    const int kind = object->GetKind();
    return kind == qvx::kKindOrigin || kind == qvx::kKindCamera || object->IsSectionLine();
}

int Undo::CountActions() const
{
    int count = 0;
    // Only the last step of an action has mContinues clear, so steps marked 1, 1, 0, 0 count as
    // two actions and a still open action is not counted.
    for (int i = mFirst; i != mCurrent; i = Next(i)) {
        if (!mContinues[i])
            ++count;
    }
    return count;
}

unsigned int Undo::UndoMemory() const
{
    unsigned long long sum = 0;
    for (int i = mFirst; i != mCurrent; i = Next(i)) {
        if (removedObject[i] != nullptr)
            sum += static_cast<unsigned int>(removedObject[i]->GetObjectSize());
    }
    return static_cast<unsigned int>(sum > 0xFFFFFFFFull ? 0xFFFFFFFFull : sum);
}

// Frees the oldest done step: deletes what the ring owns there and forgets the step.
void Undo::FreeSlot(int i)
{
    // Only done steps are part of the totals; Unstack has already taken an undone step out of
    // them. Owned depends on the pointers and has to be asked before they are cleared.
    if (!mUndone[i]) {
        mDoneBytes -= mSizes[i];
        if (!mContinues[i])
            --mDoneActions;
    }
    delete Owned(i);
    addedObject[i] = removedObject[i] = nullptr;
    mSizes[i] = 0;
}

void Undo::Advance()
{
    mCurrent = Next(mCurrent);
    if (mCurrent != mFirst)
        return;
    // With mCurrent on mFirst a full ring would look empty, so the oldest action gives up its
    // slots, whole, since part of an action could not be undone sensibly. If the oldest steps are
    // marked 1, 1, 0, three slots are freed and mFirst moves on by three. The loop stops short of
    // the step just recorded.
    bool continues = true;
    while (continues && mFirst != Prev(mCurrent)) {
        continues = mContinues[mFirst] != 0;
        FreeSlot(mFirst);
        mFirst = Next(mFirst);
    }
}

void Undo::DropOldestAction()
{
    bool continues = true;
    while (continues && mFirst != mCurrent) {
        continues = mContinues[mFirst] != 0;
        FreeSlot(mFirst);
        mFirst = Next(mFirst);
    }
}

void Undo::FreeUnrecorded()
{
    mUnrecorded.DeleteAll();
}

void Undo::Clear()
{
    for (int i = 0; i < kSlots; ++i) {
        delete Owned(i);
        addedObject[i] = removedObject[i] = nullptr;
        mUndone[i] = mContinues[i] = 0;
        mSizes[i] = 0;
    }
    mRecording = 1;
    mCurrent = mFirst = mTop = 0;
    mLastMoreFollows = mLastUnrecordedMoreFollows = mOverflowed = 0;
    mDoneActions = 0;
    mDoneBytes = 0;
}

// Meant to be asked after Unstack: true when the step before the one just undone belongs to the
// same action. For steps A (1) and B (0), undoing B leaves mCurrent on B, and A's mark says to go
// on.
bool Undo::UndoContinues() const
{
    if (mCurrent == mTop || mCurrent == mFirst)
        return false;
    return mContinues[Prev(mCurrent)] != 0;
}

// Looks at the step the next Restack will take, so it has to be asked before that call: for A (1)
// and B (0) it is true at A and false at B.
bool Undo::RedoContinues() const
{
    if (mCurrent == mTop)
        return false;
    return mContinues[mCurrent] != 0;
}

bool Undo::UsesTexture(const WZTextureBase* texture) const
{
    for (int i = 0; i < kSlots; ++i) {
        if ((addedObject[i] && addedObject[i]->UsesTexture(texture)) ||
            (removedObject[i] && removedObject[i]->UsesTexture(texture)))
            return true;
    }
    return false;
}

void Undo::ForgetCutAndFill(WZCutAndFill* record)
{
    for (int i = 0; i < kSlots; ++i) {
        if (addedObject[i])
            addedObject[i]->ForgetCutAndFill(record);
        if (removedObject[i])
            removedObject[i]->ForgetCutAndFill(record);
    }
}

void Undo::NotifyWindows(WZObject* added, WZObject* removed, bool undoing)
{
    IDocWindows* windows = mDocInfo != nullptr ? mDocInfo->Services().WindowsOf(*mDocInfo) : nullptr;
    if (windows == nullptr)
        return;
    WZObject* incoming = undoing ? removed : added;
    WZObject* outgoing = undoing ? added : removed;
    if (windows->IsOpen(DocWindow::ObjectList)) {
        const bool bothTurnouts = incoming && outgoing && incoming->GetKind() == qvx::kKindTurnout &&
                                  outgoing->GetKind() == qvx::kKindTurnout;
        const bool sameNumber = incoming && outgoing && incoming->GetNumber() == outgoing->GetNumber();
        // An object replaced by one of the same number is updated in place in the list. Two
        // turnouts of the same number are instead removed and added, with 1 as the message's first
        // parameter.
        if (sameNumber && !bothTurnouts) {
            windows->Send(DocWindow::ObjectList, qvx::kMsgObjectListUpdate, 0, reinterpret_cast<LPARAM>(incoming));
        } else {
            if (outgoing)
                windows->Send(DocWindow::ObjectList, qvx::kMsgObjectListRemove, 0, reinterpret_cast<LPARAM>(outgoing));
            if (incoming)
                windows->Send(DocWindow::ObjectList, qvx::kMsgObjectListAdd, sameNumber && bothTurnouts ? 1 : 0,
                              reinterpret_cast<LPARAM>(incoming));
        }
    }
    if (windows->IsOpen(DocWindow::MapWindow)) {
        for (WZObject* object : {added, removed}) {
            if (object)
                windows->Post(DocWindow::MapWindow, qvx::kMsgMapObjectChanged, 0, reinterpret_cast<LPARAM>(object));
        }
    }
}

// Whether recording one more step would need the oldest slot while the oldest action is the one
// still being recorded: every done step continues into the next.
bool Undo::ActionFillsRing() const
{
    // One slot always stays free to tell full from empty. If a step in the ring ends an action,
    // Advance can make room by dropping the oldest action; otherwise it would eat the beginning of
    // the action being recorded.
    if (Next(mCurrent) != mFirst)
        return false;
    for (int f = mFirst; f != mCurrent; f = Next(f)) {
        if (!mContinues[f])
            return false;
    }
    return true;
}

bool Undo::HasOpenAction() const
{
    return mCurrent != mFirst && mContinues[Prev(mCurrent)] != 0;
}

void Undo::RecordChange(WZObject* removed, WZObject* added, BOOL moreFollows)
{
    try {
        Record(removed, added, moreFollows);
    } catch (...) {
        ServicesOf(mDocInfo).MessageBox("Illegal stacked object", MB_OK, 0);
    }
}

// Takes over the removed object on each normal path: it ends in the ring, among the deferred
// deletes or among the parked removals. The added object stays the document's while its step is
// done.
void Undo::Record(WZObject* removed, WZObject* added, BOOL moreFollows)
{
    const int levels = UndoLevelsSetting();
    if (levels == 0 || mOverflowed) {
        // The previous unrecorded action has ended, so its objects can go and an overflow is over.
        // Until then, the remaining steps of an overflowed action are passed over.
        if (!mLastUnrecordedMoreFollows) {
            DeleteDeferred();
            mOverflowed = 0;
        }
        if (levels == 0 || mOverflowed) {
            if (removed)
                mDeferredDeletes.AddTail(removed);
            mLastUnrecordedMoreFollows = moreFollows ? 1 : 0;
            return;
        }
    }

    // The action is too long for the ring, so the whole history is given up rather than keeping an
    // action without its beginning. Objects the ring owns are queued for deletion; the added
    // objects of done steps stay in the document.
    if (ActionFillsRing()) {
        for (int i = 0; i < kSlots; ++i) {
            if (WZObject* owned = Owned(i)) {
                // Undone steps' added objects are outside the document as well.
                mDeferredDeletes.AddTail(owned);
            }
            addedObject[i] = removedObject[i] = nullptr;
            mUndone[i] = mContinues[i] = 0;
            mSizes[i] = 0;
        }
        mCurrent = mFirst = mTop = 0;
        mDoneActions = 0;
        mDoneBytes = 0;
        if (removed)
            mDeferredDeletes.AddTail(removed);
        ServicesOf(mDocInfo).MessageBoxOf(5349u, MB_OK);
        mOverflowed = 1;
        mLastUnrecordedMoreFollows = moreFollows ? 1 : 0;
        return;
    }

    // Limits are applied only between actions, so an action never loses its own first steps. With
    // 50 levels and 50 done actions one is dropped, and the new one makes 50 again. The size is
    // compared before the new step is added, so the newest action may exceed the limit.
    if (!mLastMoreFollows) {
        const unsigned long long sizeLimit = UndoSizeSetting();
        while (mFirst != mCurrent && (mDoneActions >= levels || mDoneBytes > sizeLimit))
            DropOldestAction();
    }
    mLastMoreFollows = moreFollows ? 1 : 0;

    bool excluded = false;
    if (removed != nullptr) {
        if (IsExcluded(removed)) {
            mDeferredDeletes.AddTail(removed);
            removed = nullptr;
            excluded = true;
        } else if (mDocInfo != nullptr && mDocInfo->Services().IsSectionalPaletteOpen() &&
                   removed->Coincides3D(mDocInfo->SectionalAttachPoint())) {
            // The sectional builder attaches its next piece where the replacing piece ends.
            const WZVector3 attach = mDocInfo->SectionalAttachPoint();
            // An equal number means the added object replaces the removed one, so the attach point
            // follows the replacement's nearest vertex; otherwise it falls back to the far end of
            // the removed piece.
            const WZVector3 point = added != nullptr && added->GetNumber() == removed->GetNumber()
                                        ? added->NearestVertex(attach)
                                        : removed->FarthestVertex(attach);
            mDocInfo->FindSectionalAttachPoint(removed, point, true);
        }
    }
    if (IsExcluded(added)) {
        added = nullptr;
        excluded = true;
    }
    // A step with nothing but excluded objects is skipped, unless it is the last of an open
    // action. Then an empty step is recorded to close it; otherwise the next action would be
    // joined to this one.
    if (excluded && removed == nullptr && added == nullptr && (moreFollows || !HasOpenAction()))
        return;

    if (!mRecording && removed != nullptr) {
        mUnrecorded.AddTail(removed);
        return;
    }
    // A new change makes the undone steps unreachable, so they are discarded before their slots
    // are written again.
    stackAction();
    if (removed == nullptr && added == nullptr && moreFollows)
        return;
    RecordStep(removed, added, moreFollows);
}

void Undo::RecordStep(WZObject* removed, WZObject* added, BOOL moreFollows)
{
    const int i = mCurrent;
    addedObject[i] = added;
    removedObject[i] = removed;
    mUndone[i] = 0;
    mContinues[i] = moreFollows ? 1 : 0;
    // Only the removed object counts, since the added one belongs to the document while the step
    // is done.
    mSizes[i] = removed ? static_cast<unsigned int>(removed->GetObjectSize()) : 0;
    mDoneBytes += mSizes[i];
    if (!mContinues[i])
        ++mDoneActions;
    Advance();
    mTop = mCurrent;
    NotifyWindows(added, removed, false);
}

int Undo::Unstack(WZObject*& removed, WZObject*& added)
{
    removed = added = nullptr;
    if (WZObject::sEditedObject != nullptr || mCurrent == mFirst)
        return qvx::kErrNotFound;
    mCurrent = Prev(mCurrent);
    const int i = mCurrent;
    added = addedObject[i];
    if (added != nullptr) {
        added->RefreshPlanBounds();
        if (mDocInfo != nullptr && mDocInfo->Services().IsSectionalPaletteOpen()) {
            const WZVector3 attach = mDocInfo->SectionalAttachPoint();
            if (added->Coincides3D(attach))
                mDocInfo->FindSectionalAttachPoint(added, added->FarthestVertex(attach), true);
        }
    }
    removed = removedObject[i];
    if (removed != nullptr)
        removed->RefreshPlanBounds();
    // From here the slot owns the added object instead of the removed one, so the caller must take
    // the first out of the document and put the second back.
    mUndone[i] = 1;
    mDoneBytes -= mSizes[i];
    if (!mContinues[i])
        --mDoneActions;
    NotifyWindows(added, removed, true);
    return 0;
}

int Undo::Restack(WZObject*& removed, WZObject*& added)
{
    removed = added = nullptr;
    if (WZObject::sEditedObject != nullptr || mCurrent == mTop)
        return qvx::kErrNotFound;
    const int i = mCurrent;
    removed = removedObject[i];
    added = addedObject[i];
    if (removed)
        removed->RefreshPlanBounds();
    if (added)
        added->RefreshPlanBounds();
    mUndone[i] = 0;
    mDoneBytes += mSizes[i];
    if (!mContinues[i])
        ++mDoneActions;
    mCurrent = Next(mCurrent);
    NotifyWindows(added, removed, false);
    return 0;
}

// Discards the undone steps from mTop down to mCurrent. Their added objects are outside the
// document and are queued for deletion; the byte total needs no change because Unstack already
// reduced it.
void Undo::stackAction()
{
    while (mTop != mCurrent) {
        mTop = Prev(mTop);
        WZObject* owned = Owned(mTop);
        if (owned != nullptr)
            mDeferredDeletes.AddTail(owned);
        addedObject[mTop] = removedObject[mTop] = nullptr;
        mSizes[mTop] = 0;
    }
}

// Rolls back an action that was begun but not closed, newest step first, and stops at the first
// step that ends an action. With a closed step in slot 0 and open ones in 1 and 2, mCurrent and
// mTop end at 1. Objects added are deleted, and objects removed return to the document, which owns
// them again.
void Undo::flushIntermediateActions()
{
    if (WZObject::sEditedObject != nullptr || mCurrent == mFirst)
        return;
    mLastMoreFollows = 0;
    stackAction();
    while (mCurrent != mFirst) {
        const int i = Prev(mCurrent);
        if (!mContinues[i])
            break;
        if (WZObject* added = addedObject[i]) {
            if (mDocInfo != nullptr) {
                mDocInfo->RemoveObject(added, FALSE, TRUE);
                mDocInfo->UpdateAllViews(1, added);
            }
            delete added;
            addedObject[i] = nullptr;
        }
        if (WZObject* removed = removedObject[i]) {
            removed->RefreshPlanBounds();
            if (mDocInfo != nullptr) {
                mDocInfo->AddObject(removed, TRUE, TRUE);
                mDocInfo->UpdateAllViews(1, removed);
            } else {
                delete removed;
            }
            removedObject[i] = nullptr;
        }
        // The action count stays as it is, since RecordStep counts an action only at its closing
        // step.
        mDoneBytes -= mSizes[i];
        mSizes[i] = 0;
        mContinues[i] = 0;
        mCurrent = mTop = i;
    }
}

int Undo::CountHeldObjects() const
{
    int count = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (Owned(i) != nullptr)
            ++count;
    }
    return count;
}

bool Undo::ReleaseHeldObject(WZObject* object)
{
    if (object == nullptr)
        return false;
    for (int i = 0; i < kSlots; ++i) {
        if (Owned(i) != object)
            continue;
        // Passes ownership to the caller by clearing the pointer without deleting. An undone
        // step's size is left alone: it measures the removed object, and Restack adds it again.
        if (mUndone[i]) {
            addedObject[i] = nullptr;
        } else {
            removedObject[i] = nullptr;
            mDoneBytes -= mSizes[i];
            mSizes[i] = 0;
        }
        return true;
    }
    return false;
}

// Both pointers are cursors passed on from object to object, so the caller's arrays need room for
// the members of held groups too, not just for CountHeldObjects entries.
void Undo::CollectHeldNumbers(WZObject**& objects, int*& numbers)
{
    for (int i = 0; i < kSlots; ++i) {
        if (WZObject* owned = Owned(i))
            owned->CollectNumbers(objects, numbers);
    }
}

int Undo::MaxHeldNumber() const
{
    int result = 0;
    for (int i = 0; i < kSlots; ++i) {
        WZObject* owned = Owned(i);
        if (owned == nullptr)
            continue;
        const int count = owned->CountObjects();
        std::vector<WZObject*> objects(static_cast<size_t>(std::max(count, 1)));
        std::vector<int> numbers(objects.size());
        WZObject** o = objects.data();
        int* n = numbers.data();
        owned->CollectNumbers(o, n);
        // CollectNumbers has moved n past the last number it wrote, so only filled entries are
        // compared. With nothing held the result stays 0.
        for (int* k = numbers.data(); k != n; ++k)
            result = std::max(result, *k);
    }
    return result;
}
