// The side walls of an extruded outline.

#include "objects/WZGroup.h"
#include "track/polygon/WZPolygon.h"

WZGroup* WZPolygon::MakeSolid(const WZPolygon& bottom, bool smooth) const
{
    const size_t n = mVertices.size();
    if (n < 2 || bottom.mVertices.size() != n)
        return nullptr;
    auto* solid = new WZGroup(mDoc);
    solid->mLayer = mLayer;
    solid->mColor = mColor;
    solid->mFillColor = GetFillColor();
    // The bottom runs the other way round, so top vertex i stands above bottom vertex n - 1 - i.
    const auto lower = [&](size_t i) -> const WZColorVertex& { return bottom.mVertices[n - 1 - i]; };
    const size_t edges = IsOpen() || n == 2 ? n - 1 : n;
    for (size_t i = 0; i < edges; ++i) {
        const size_t j = (i + 1) % n;
        // A repeated vertex would give a side with no width.
        if (WZVector3::DistanceSq(mVertices[i].pos, mVertices[j].pos) < 1e-16)
            continue;
        auto* side = new WZPolygon(mDoc);
        side->mLayer = mLayer;
        side->mColor = mColor;
        side->mBackColor = mBackColor;
        side->AppendVertex(lower(i));
        side->AppendVertex(lower(j));
        side->AppendVertex(mVertices[j]);
        side->AppendVertex(mVertices[i]);
        side->UpdateNormal();
        side->SetSmoothShaded(smooth ? TRUE : FALSE);
        side->RefreshPlanBounds();
        solid->AddMember(side);
    }
    solid->RefreshPlanBounds();
    return solid;
}
