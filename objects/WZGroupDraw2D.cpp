// A group in the plan: its members, drawn in their order, and its label, which the 3D view shows
// too.

#include "objects/WZGroup.h"

#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/WZSymbol.h"

namespace {

constexpr unsigned short kMarkTrackMembers = 0x0010;

} // namespace

bool WZGroup::IsCarPoint(const WZObject& member) const
{
    // A car's points mark its pivots and couplings for the program, not for the plan or the 3D view.
    return IsRollingStock() && member.GetKind() == qvx::kKindPoint;
}

int WZGroup::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    const bool markTrack = (mGroupFlags & kMarkTrackMembers) != 0 && IsSelected();
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
        if (member == nullptr || IsCarPoint(*member))
            continue;
        const bool mark = markTrack && !member->IsSelected() && member->CanCarryTrains();
        if (mark)
            member->SetSelectionMark(TRUE, FALSE, FALSE);
        member->Draw2D(view, pen, dc);
        if (mark)
            member->SetSelectionMark(FALSE, FALSE, FALSE);
    }
    // Outlines drawn in a given pen leave the label out: text drawn twice is not taken back as XOR
    // lines are.
    if (pen == nullptr)
        DrawLabel2D(view, dc);
    return 0;
}

void WZGroup::DrawFeedback(const CDrawContext& view, COLORREF colour, CDC* dc)
{
    // Each member outlines itself as it would alone: a terrain its edge, not its faces filled over
    // what is drawn on it.
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
        if (member != nullptr && !IsCarPoint(*member))
            member->DrawFeedback(view, colour, dc);
    }
}

const WZSymbol* WZGroup::ShownLabel(const CDrawContext& view) const
{
    const auto* label = dynamic_cast<const WZSymbol*>(mSymbol.get());
    if (label == nullptr || label->mText.IsEmpty() || label->mHidden)
        return nullptr;
    // Not in previews, not while the document hides labels, not while the group is picked up.
    if (view.mPreviewA || view.mPreviewB || mDoc == nullptr || !mDoc->mSymbolDisplay || IsPicked())
        return nullptr;
    return label;
}

void WZGroup::DrawLabel2D(const CDrawContext& view, CDC* dc) const
{
    const WZSymbol* label = ShownLabel(view);
    if (label == nullptr || dc == nullptr)
        return;
    // A group has no direction of its own: its label stands level at its centre, as its bounds
    // reckon it.
    label->Draw2D(view, dc, mGroupCenter, 0.0);
}

void WZGroup::DrawLabel3D(const CDrawContext& view)
{
    const WZSymbol* label = ShownLabel(view);
    if (label == nullptr || view.mPicking)
        return;
    // Flat over the group's top, where the view from above reads it as the plan does.
    WZVector3 top;
    GetMaxCorner(top);
    const WZVector3 at(mGroupCenter.x, mGroupCenter.y, top.z + label->mHeight / 4.0);
    SetGlColor(view, label->mColor);
    view.DrawFlatText3D(label->mText, label->mFontName, label->mBold, label->mItalic, label->mHeight, at, 0.0);
}
