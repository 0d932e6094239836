// The document's list of running view animations: hiding and showing them around a repaint,
// stepping them on the timer, and the hover highlight.

#include "document/CDocInfo.h"
#include "document/ViewAnimationItem.h"
#include "foundation/Locks.h"
#include "objects/WZObject.h"

#include <vector>

namespace {

template <class Action>
void ForEachAnimation(qvx::OwningObList& list, Action action)
{
    // GetNext moves pos on before the action runs. Entries that are not an IViewAnimation are
    // passed over.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if (auto* animation = dynamic_cast<IViewAnimation*>(list.GetNext(pos)))
            action(*animation);
}

} // namespace

bool CDocInfo::DeleteAnimation(CObject* animation)
{
    CInScopeLock lock(&AnimationLock());
    // Looked up by address, so an animation that StepAnimations has already ended and deleted is
    // normally not found, and the caller gets false instead of a second delete.
    POSITION pos = animation != nullptr ? mViewAnimations.Find(animation) : nullptr;
    if (pos == nullptr)
        return false;
    mViewAnimations.RemoveAt(pos);
    delete animation;
    return true;
}

void CDocInfo::HideAnimations(const AnimationFrame& frame)
{
    CInScopeLock lock(&AnimationLock());
    if (mViewAnimations.IsEmpty())
        return;
    // Raised before the first Hide, while ShowAnimations lowers it after the last Show. The flag
    // therefore stays on while the animations change over.
    mAnimationsHidden = true;
    ForEachAnimation(mViewAnimations, [&](IViewAnimation& a) { a.Hide(frame); });
    mAnimationStepPending = false;
}

void CDocInfo::ShowAnimations(const AnimationFrame& frame)
{
    CInScopeLock lock(&AnimationLock());
    if (mViewAnimations.IsEmpty())
        return;
    ForEachAnimation(mViewAnimations, [&](IViewAnimation& a) { a.Show(frame); });
    mAnimationsHidden = false;
    mAnimationStepPending = false;
}

void CDocInfo::StepAnimations(const AnimationFrame& frame)
{
    CInScopeLock lock(&AnimationLock());
    if (mViewAnimations.IsEmpty())
        return;
    // In 3D the markers have no plan to be drawn on.
    AnimationFrame step = frame;
    // Changes the local copy; the caller's frame keeps its dc.
    if (mIn3DMode)
        step.dc = nullptr;
    // Ended animations are collected first and removed after the walk, so neither the position nor
    // an item still to be stepped is lost on the way. A false from Step marks the end.
    std::vector<CObject*> ended;
    for (POSITION pos = mViewAnimations.GetHeadPosition(); pos != nullptr;) {
        CObject* item = mViewAnimations.GetNext(pos);
        auto* animation = dynamic_cast<IViewAnimation*>(item);
        if (animation != nullptr && !animation->Step(step))
            ended.push_back(item);
    }
    for (CObject* item : ended) {
        // Taken off the list before the delete, so the list holds no freed pointer.
        mViewAnimations.RemoveAt(mViewAnimations.Find(item));
        delete item;
    }
    mAnimationStepPending = false;
}

void CDocInfo::PaintAnimations(const AnimationFrame& frame)
{
    CInScopeLock lock(&AnimationLock());
    ForEachAnimation(mViewAnimations, [&](IViewAnimation& a) { a.Repainted(frame); });
}

bool CDocInfo::HasPlanAnimations() const
{
    CInScopeLock lock(&AnimationLock());
    for (POSITION pos = mViewAnimations.GetHeadPosition(); pos != nullptr;) {
        const auto* animation = dynamic_cast<const IViewAnimation*>(mViewAnimations.GetNext(pos));
        if (animation != nullptr && animation->IsPlanAnimation())
            return true;
    }
    return false;
}

void CDocInfo::ClearHighlight()
{
    // The highlight is switched off through the pointer, so the object must still exist.
    // RecordChange and RemoveForUndo reset mHoverObject for objects they take out for this reason.
    if (mHoverObject != nullptr)
        mHoverObject->SetTemporaryHighlight(FALSE);
    mHoverObject = nullptr;
    mHoverSecondary = nullptr;
}
