// A group's refresh for 3D drawing: the nesting guard, its footprint on a water when it floats, then
// its members and attached objects.

#include "foundation/LogFile.h"
#include "objects/DocumentModel.h"
#include "objects/FloatingFootprints.h"
#include "objects/GroupRefresh.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupWalk.h"

namespace qvx {

namespace {

IFloatingFootprints*& RegisteredFootprints()
{
    static IFloatingFootprints* footprints = nullptr;
    return footprints;
}

} // namespace

IFloatingFootprints* FloatingFootprints()
{
    return RegisteredFootprints();
}

void RegisterFloatingFootprints(IFloatingFootprints* footprints)
{
    RegisteredFootprints() = footprints;
}

} // namespace qvx

void WZGroup::PrepareFor3D()
{
    qvx::RefreshDepthScope depth;
    mNestedTooDeep = depth.Depth() >= qvx::RefreshDepthLimit() - 1;
    // One message for the outermost group found too deep, once per rendering context.
    if (mNestedTooDeep && mParent != nullptr && !mParent->IsNestedTooDeep() && qvx::TakeDepthWarning())
        WarnStackedTooDeeply();
    // Only a whole model floats (a top-level group of its own) and only when it or a member asks to.
    qvx::IFloatingFootprints* footprints = qvx::FloatingFootprints();
    if (footprints != nullptr && mParent == nullptr && !FollowsLinkedGroup() && GetNestedGroupSwitch() != 0)
        mFluidSurface = footprints->UpdateFootprint(*this, mFluidSurface);
    qvx::ForEachMemberThenAttached(*this, [](WZObject& object) { object.Refresh3D(); });
    WZObject::PrepareFor3D();
}

void WZGroup::WarnStackedTooDeeply() const
{
    CString text;
    text.Format("Group \"%s\" stacked too deeply, object number %d", mName.GetString(), GetNumber());
    LogPrintf("%s", text.GetString());
    // The refresh may run on the calculation thread: the box waits for the main thread.
    IProgramServices& services = mDoc != nullptr ? mDoc->Services() : NullServices();
    services.MessageBoxLater(text);
}
