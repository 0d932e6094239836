// A group's refresh for 3D drawing: the nesting guard, then its members and attached objects.

#include "foundation/LogFile.h"
#include "objects/DocumentModel.h"
#include "objects/GroupRefresh.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupWalk.h"

void WZGroup::PrepareFor3D()
{
    qvx::RefreshDepthScope depth;
    mNestedTooDeep = depth.Depth() >= qvx::RefreshDepthLimit() - 1;
    // One message for the outermost group found too deep, once per rendering context.
    if (mNestedTooDeep && mParent != nullptr && !mParent->IsNestedTooDeep() && qvx::TakeDepthWarning())
        WarnStackedTooDeeply();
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
