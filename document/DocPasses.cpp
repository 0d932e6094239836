// Passes that carry one update to every mesh, text or handle of a document, and past groups to
// their members; cut-and-fill references across the whole drawing.

#include "document/CDocInfo.h"
#include "document/Housekeeping.h"

#include "objects/MeshInterfaces.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"

#include <functional>

namespace {

using Visit = std::function<void(WZObject&)>;

// Calls visit for every object of the list that is not a group, members of groups included (members
// first, then the group's attached objects), in list order.
void ForEachLeaf(CObList& list, const Visit& visit);

void ForEachLeafOf(WZObject& object, const Visit& visit)
{
    if (object.GetKind() != qvx::kKindGroup) {
        visit(object);
        return;
    }
    auto& group = static_cast<WZGroup&>(object);
    ForEachLeaf(group.Members(), visit);
    if (group.mAttachedObjects != nullptr)
        ForEachLeaf(*group.mAttachedObjects, visit);
}

void ForEachLeaf(CObList& list, const Visit& visit)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        ForEachLeafOf(*static_cast<WZObject*>(list.GetNext(pos)), visit);
}

// Calls visit for every object of the list, groups (before their members) included.
void ForEachObject(CObList& list, const Visit& visit)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        visit(*object);
        if (object->GetKind() != qvx::kKindGroup)
            continue;
        auto* group = static_cast<WZGroup*>(object);
        ForEachObject(group->Members(), visit);
        if (group->mAttachedObjects != nullptr)
            ForEachObject(*group->mAttachedObjects, visit);
    }
}

// Points every reference to one cut-and-fill record at another (null: forgets it). A group's own
// record is set here, not through the group, which would hand it to every member.
void ReplaceCutAndFill(CObList& objects, WZCutAndFill* from, WZCutAndFill* to)
{
    ForEachObject(objects, [&](WZObject& object) {
        if (object.GetKind() == qvx::kKindGroup) {
            auto& group = static_cast<WZGroup&>(object);
            if (group.mCutAndFill == from)
                group.mCutAndFill = to;
        } else if (object.GetCutAndFill() == from) {
            if (to != nullptr)
                object.SetCutAndFill(to);
            else
                object.ForgetCutAndFill(from);
        }
    });
}

bool IsShown(const WZObject& object, bool orAlways3D)
{
    const WZLayer* layer = object.GetLayer();
    return layer != nullptr && (layer->mVisible || (orAlways3D && layer->mAlwaysVisible3D));
}

} // namespace

void CDocInfo::UpdateMeshLists(int a, int b, int c)
{
    ForEachLeaf(*mCurrentList, [&](WZObject& object) {
        auto* mesh = dynamic_cast<qvx::IMeshContents*>(&object);
        if (mesh != nullptr && object.GetKind() == qvx::kKindMesh)
            mesh->UpdateList(c, a, b);
    });
}

void CDocInfo::NoteNewNumber(int oldNumber, int newNumber, bool add)
{
    if (oldNumber == 0 || oldNumber == newNumber)
        return;
    ForEachLeaf(mObjects, [&](WZObject& object) {
        if (object.GetKind() == qvx::kKindMesh)
            object.UpdateAttachedObject(oldNumber, newNumber, add);
    });
}

void CDocInfo::RebuildMeshDisplays()
{
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr && !qvx::PassStopRequested();) {
        auto* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (!IsShown(*object, true))
            continue;
        ForEachLeafOf(*object, [](WZObject& leaf) {
            auto* shading = dynamic_cast<qvx::ISmoothShading*>(&leaf);
            if (shading != nullptr && leaf.GetKind() == qvx::kKindMesh && !qvx::PassStopRequested())
                shading->ComputeShading(FALSE);
        });
    }
}

void CDocInfo::UpdateLinkedTexts()
{
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (!IsShown(*object, false))
            continue;
        ForEachLeafOf(*object, [](WZObject& leaf) {
            if (leaf.GetKind() == qvx::kKindText)
                leaf.UpdateLinkedValues();
        });
    }
}

void CDocInfo::ForgetCutAndFillEverywhere(WZCutAndFill* record)
{
    for (const auto& ring : mUndoRings) {
        if (ring != nullptr)
            ring->ForgetCutAndFill(record);
    }
    // The whole drawing, also while a group is open: no object may keep a record that is freed.
    ReplaceCutAndFill(mObjects, record, nullptr);
}

void CDocInfo::RemoveDuplicateCutAndFills()
{
    for (POSITION pos = mCutAndFills.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        auto* earlier = static_cast<WZCutAndFill*>(mCutAndFills.GetNext(pos));
        WZCutAndFill* later = nullptr;
        for (POSITION next = pos; next != nullptr && later == nullptr;) {
            auto* candidate = static_cast<WZCutAndFill*>(mCutAndFills.GetNext(next));
            if (earlier->IsEqual(*candidate))
                later = candidate;
        }
        if (later == nullptr)
            continue;
        // What referred to the earlier record takes its equal; the undo rings forget it.
        ReplaceCutAndFill(mObjects, earlier, later);
        ForgetCutAndFillEverywhere(earlier);
        if (mCurrentCutAndFill == earlier)
            mCurrentCutAndFill = later;
        mCutAndFills.RemoveAt(at);
        delete earlier;
    }
}

void CDocInfo::RefreshHandleBounds()
{
    // Handles exist only while an object is edited; a zoom over a large plan need not walk it for none.
    if (!WZHandle::AnyAlive())
        return;
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mObjects.GetNext(pos));
        if (object->GetKind() == qvx::kKindHandle)
            object->RefreshPlanBounds();
    }
}
