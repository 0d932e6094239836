// WZLine: the line as a polygon, and the solid of a lumber style.

#include "track/line/WZLine.h"

#include "track/polygon/WZPolygon.h"

// The list stores bare pointers and never deletes them, so the new open, two-point polygon becomes
// the caller's to free.
void WZLine::ConvertToPolygons(CObList& list)
{
    auto* polygon = new WZPolygon(mDoc);
    polygon->mLayer = mLayer;
    polygon->SetOpen(TRUE);
    polygon->AppendPoint(mStart, mColor);
    polygon->AppendPoint(mEnd, mColor);
    polygon->RefreshPlanBounds();
    list.AddTail(polygon);
}

// The line keeps ownership of the returned group; a style without a solid discards it and gives
// null.
WZGroup* WZLine::BuildSolid(int sides, double endSize)
{
    if (!IsSolidStyle()) {
        mSolid.reset();
        return nullptr;
    }
    if (!mSolid)
        mSolid = std::make_unique<WZGroup>(mDoc);
    mSolid->BuildLumberSolid(this, 0, sides, endSize);
    return mSolid.get();
}

// Builds only when no solid exists yet, otherwise hands back the present one.
WZGroup* WZLine::EnsureSolid(const CDrawContext& view)
{
    if (mSolid || BuildSolid(0, 0.0) == nullptr)
        return mSolid.get();
    mSolid->GetBounds(view);
    return mSolid.get();
}

WZObject* WZLine::ConvertWoodLines()
{
    if (BuildSolid(0, 0.0) == nullptr || mSolid->GetMemberCount() == 0)
        return nullptr;
    // A detached copy is given out, so the line's own solid stays with the line.
    WZObject* group = mSolid->CreateSame();
    group->SetParent(nullptr);
    group->SetLayer(mLayer, TRUE);
    group->RefreshPlanBounds();
    if (mDoc != nullptr) {
        mDoc->AssignObjectNumber(group, TRUE, nullptr);
        mDoc->UpdateAllViews(1, group);
    }
    return group;
}
