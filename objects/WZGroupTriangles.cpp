// The group's triangle arrays: one per group, built from the group's own closed polygons.

#include "objects/GroupPolygonOperations.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

namespace {

template <class Visit> void ForEachMemberGroup(const WZGroup& group, Visit visit)
{
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        if (member->GetKind() == qvx::kKindGroup)
            visit(*static_cast<WZGroup*>(member));
    }
}

} // namespace

// Rebuilds this group's array and count, then recurses into member groups. With no polygon
// operations registered, the array stays empty and the count is 0.
void WZGroup::BuildTriangleList()
{
    mTriangles = {};
    if (qvx::IGroupPolygonOperations* ops = qvx::GroupPolygonOperations())
        ops->AppendTriangles(*this, mTriangles);
    mTriangleCount = static_cast<int>(mTriangles.size());
    ForEachMemberGroup(*this, [](WZGroup& member) { member.BuildTriangleList(); });
}

void WZGroup::FreeTriangleLists()
{
    mTriangles = {};
    ForEachMemberGroup(*this, [](WZGroup& member) { member.FreeTriangleLists(); });
}

void WZGroup::CollectTriangleGroups(CObList& list, int depth)
{
    if (mTriangleCount != 0)
        list.AddTail(this);
    // The depth counts group levels below this one: 0 lists this group alone, 3 reaches groups
    // nested three levels down.
    if (depth <= 0)
        return;
    ForEachMemberGroup(*this, [&](WZGroup& member) { member.CollectTriangleGroups(list, depth - 1); });
}

// Fills the caller's work list and returns the first non-empty array. The caller passes the same
// work and pos to NextTriangleList until it returns null. The arrays still belong to the groups,
// so rebuilding or freeing them ends the walk.
const SurfaceTriangleRecord* WZGroup::FirstTriangleList(CObList& work, int& count, POSITION& pos, BOOL deep)
{
    work.RemoveAll();
    CollectTriangleGroups(work, deep ? 3 : 0);
    pos = work.GetHeadPosition();
    return NextTriangleList(work, count, pos);
}

const SurfaceTriangleRecord* WZGroup::NextTriangleList(const CObList& work, int& count, POSITION& pos)
{
    while (pos != nullptr) {
        const auto* group = static_cast<const WZGroup*>(work.GetNext(pos));
        // FreeTriangleLists empties the array but leaves mTriangleCount, so a listed group can
        // have nothing to return.
        if (!group->mTriangles.empty()) {
            count = group->mTriangleCount;
            return group->mTriangles.data();
        }
    }
    count = 0;
    return nullptr;
}
