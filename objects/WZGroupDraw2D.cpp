// A group in the plan: its members, drawn in their order.

#include "objects/WZGroup.h"

namespace {

constexpr unsigned short kMarkTrackMembers = 0x0010;

} // namespace

int WZGroup::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    const bool markTrack = (mGroupFlags & kMarkTrackMembers) != 0 && IsSelected();
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
        if (member == nullptr)
            continue;
        const bool mark = markTrack && !member->IsSelected() && member->CanCarryTrains();
        if (mark)
            member->SetSelectionMark(TRUE, FALSE, FALSE);
        member->Draw2D(view, pen, dc);
        if (mark)
            member->SetSelectionMark(FALSE, FALSE, FALSE);
    }
    return 0;
}
