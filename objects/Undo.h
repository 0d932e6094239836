#pragma once
// Undo: a ring of 5000 slots (at most 4999 steps) of changes to one editing level of a document.
// A step is the object that left the document (removed) and the one that took its place (added),
// either of which may be absent. The ring owns whichever of the two is outside the document: the
// removed object while the step is done, the added object while it is undone.

#include "objects/OwningObList.h"
#include "platform/core/Afx.h"

class IDocumentModel;
class WZObject;
class WZTextureBase;
class WZCutAndFill;

class Undo {
public:
    static constexpr int kSlots = 5000;

    Undo();
    virtual ~Undo();
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    virtual int CountActions() const;
    virtual unsigned int UndoMemory() const;
    virtual void Advance();
    virtual void FreeUnrecorded();
    virtual void Clear();
    virtual void flushIntermediateActions();
    virtual bool IsUndoEmpty() const { return mCurrent == mFirst; }
    virtual bool CanRedo() const { return mCurrent != mTop; }
    virtual bool UndoContinues() const;
    virtual bool RedoContinues() const;
    virtual bool UsesTexture(const WZTextureBase* texture) const;
    virtual void NotifyWindows(WZObject* added, WZObject* removed, bool undoing);
    virtual void ForgetCutAndFill(WZCutAndFill* record);
    // (removed object or null, added object or null, more steps of the same action follow)
    virtual void RecordChange(WZObject* removed, WZObject* added, BOOL moreFollows);
    virtual void DropOldestAction();
    // Redo one step: out the object leaving the document (removed) and the one coming back (added).
    virtual int Restack(WZObject*& removed, WZObject*& added);
    // Undo one step: out the object coming back (removed) and the one leaving (added).
    virtual int Unstack(WZObject*& removed, WZObject*& added);
    virtual void stackAction();
    virtual void Attach(IDocumentModel* doc, const char* name) { mDocInfo = doc; }
    virtual int CountHeldObjects() const;
    // Releases (without deleting) the given object when the ring owns it; false when it does not.
    virtual bool ReleaseHeldObject(WZObject* object);
    virtual void CollectHeldNumbers(WZObject**& objects, int*& numbers);
    // The largest object number among the objects the ring owns (members included), 0 when none.
    int MaxHeldNumber() const;
    // Deletes the objects that left the document for good (redo parts discarded, excluded kinds).
    virtual void DeletePending() { DeleteDeferred(); }
    virtual bool IsRecording() const { return mRecording != 0; }
    virtual void SetRecording(bool on) { mRecording = on ? 1 : 0; }

    // State for tests and the document.
    int StepCount() const { return (mCurrent - mFirst + kSlots) % kSlots; }
    int RedoCount() const { return (mTop - mCurrent + kSlots) % kSlots; }
    int DeferredCount() const { return static_cast<int>(mDeferredDeletes.GetCount()); }
    int UnrecordedCount() const { return static_cast<int>(mUnrecorded.GetCount()); }
    bool IsOverflowed() const { return mOverflowed != 0; }

private:
    static int Next(int i) { return i + 1 == kSlots ? 0 : i + 1; }
    static int Prev(int i) { return i == 0 ? kSlots - 1 : i - 1; }
    WZObject* Owned(int i) const { return mUndone[i] ? addedObject[i] : removedObject[i]; }
    void FreeSlot(int i);
    void DeleteDeferred();
    bool ActionFillsRing() const;
    bool HasOpenAction() const;
    static bool IsExcluded(const WZObject* object);
    void Record(WZObject* removed, WZObject* added, BOOL moreFollows);
    void RecordStep(WZObject* removed, WZObject* added, BOOL moreFollows);

    WZObject* addedObject[kSlots];
    WZObject* removedObject[kSlots];
    qvx::OwningObList mDeferredDeletes;
    BYTE mUndone[kSlots];
    BYTE mContinues[kSlots];
    unsigned int mSizes[kSlots];
    int mCurrent = 0;
    int mFirst = 0;
    int mTop = 0;
    IDocumentModel* mDocInfo = nullptr;
    int mRecording = 1;
    int mLastMoreFollows = 0;
    int mLastUnrecordedMoreFollows = 0;
    int mOverflowed = 0;
    qvx::OwningObList mUnrecorded;
    // Running totals over the done steps, so that trimming does not walk the ring per change.
    int mDoneActions = 0;
    unsigned long long mDoneBytes = 0;
};

// The limits the rings trim to: the preferences, or their defaults without a preferences object.
int UndoLevelsSetting();
unsigned int UndoSizeSetting();
