/*
 * Forwards a group's animation calls to the one registered implementation, shared by all groups.
 * The WZGroup methods look the pointer up on each call, so a registration takes effect at once.
 * While none is registered, commands do nothing, IsAnimating answers FALSE and pick boxes fall
 * back to Draw3D.
 */
#include "objects/GroupAnimationOperations.h"

#include "objects/WZGroup.h"

namespace qvx {

namespace {

IGroupAnimationOperations*& RegisteredAnimationOperations()
{
    // A function-local static is null before a caller can reach it, so registering from another
    // file's static initialiser works in any link order.
    static IGroupAnimationOperations* operations = nullptr;
    return operations;
}

} // namespace

IGroupAnimationOperations* GroupAnimationOperations()
{
    return RegisteredAnimationOperations();
}

void RegisterGroupAnimationOperations(IGroupAnimationOperations* operations)
{
    // Kept, not owned: a later call replaces it, null unregisters, and the object must outlive its
    // registration.
    RegisteredAnimationOperations() = operations;
}

} // namespace qvx

void WZGroup::StartPhase(const CString& phase, BOOL quiet)
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->StartPhase(*this, phase, quiet != 0);
}

void WZGroup::TogglePhase(const CString& phase, BOOL recurse, BOOL quiet)
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->TogglePhase(*this, phase, recurse != 0, quiet != 0);
}

BOOL WZGroup::IsAnimating(BOOL* stopping) const
{
    qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations();
    bool isStopping = false;
    // With nothing registered the call is skipped, so isStopping stays false and the caller's flag
    // is still written.
    const bool running = ops != nullptr && ops->IsAnimating(*this, &isStopping);
    if (stopping != nullptr)
        *stopping = isStopping ? TRUE : FALSE;
    return running ? TRUE : FALSE;
}

void WZGroup::ResetAnimations()
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->ResetAnimations(*this);
}

void WZGroup::SetMaximumSpeed(double scaleSpeed)
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->SetMaximumSpeed(*this, scaleSpeed);
}

void WZGroup::SetThrottle(double fraction)
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->SetThrottle(*this, fraction);
}

void WZGroup::StopMotion()
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->StopMotion(*this);
}

void WZGroup::SetReversed()
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->SetDirection(*this, true);
}

void WZGroup::SetForward()
{
    if (qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations())
        ops->SetDirection(*this, false);
}

void WZGroup::DrawCarPickBoxes(CDrawContext& view, int mode, COLORREF colour)
{
    qvx::IGroupAnimationOperations* ops = qvx::GroupAnimationOperations();
    // The fallback also covers a group without a car record or body; only it uses view, mode and
    // colour.
    if (ops == nullptr || !ops->DrawCarPickBoxes(*this))
        Draw3D(view, mode, colour);
}
