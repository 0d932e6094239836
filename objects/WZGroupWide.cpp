// Operations a group performs over all its members: back-to-front order along a view axis, the
// marked members' colours, wood lines to solids, dissolving into the document, moving to a layer.

#include "objects/EditInterfaces.h"
#include "objects/ObjectHelpers.h"
#include "objects/ObjectListSerial.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"

#include <map>
#include <unordered_map>

namespace {

constexpr int kHiddenLayerNotice = 5633;

// Rebuilds list in key order (descending for directions 1, 3 and 5, equal keys then reversed).
void SortList(CObList& list, int d, WZGroup* parent)
{
    std::multimap<double, WZObject*> byKey;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        // A nested group is one entry in this list, so its own lists are sorted by the recursive
        // call, for the same direction.
        if (object->GetKind() == qvx::kKindGroup)
            static_cast<WZGroup*>(object)->SortAlongViewAxis(d);
        byKey.emplace(qvx::ViewAxisSortKey(*object, d), object);
    }
    // RemoveAll drops the list's pointers without deleting the objects. The map still holds them,
    // so the list can be refilled from it.
    list.RemoveAll();
    qvx::NoteObjectListChange(); // the order too decides which trigger text runs first
    const auto append = [&](WZObject* object) {
        list.AddTail(object);
        object->SetParent(parent);
    };
    if (d % 2 == 0) {
        for (const auto& entry : byKey)
            append(entry.second);
    } else {
        for (auto it = byKey.rbegin(); it != byKey.rend(); ++it)
            append(it->second);
    }
}

// Each colour's swatch by colour: a large group holds thousands of colours.
using SwatchIndex = std::unordered_map<COLORREF, std::size_t>;

// The index maps a colour to its position in table. A new colour is given table.size(), the
// position push_back is about to fill: with two swatches present it gets 2. A known colour just
// gains another object. Table entries must not be reordered while the index is in use.
void EnterColour(std::vector<WZGroup::ColorEntry>& table, SwatchIndex& index, COLORREF colour, WZObject* object)
{
    const auto [at, added] = index.try_emplace(colour, table.size());
    if (added)
        table.push_back({colour, {object}});
    else
        table[at->second].objects.push_back(object);
}

bool IsMarked(const WZObject& object)
{
    return (object.mFlags4 & qvx::kFlag4Selected) != 0;
}

// Descends into groups whether or not they are marked themselves, and enters marked objects that
// are not groups. One object can be entered up to three times, for line, fill and back colour, and
// twice under one swatch when two of these match.
void CollectMarkedColorsInto(const WZGroup& group, std::vector<WZGroup::ColorEntry>& table, SwatchIndex& index,
                             BOOL lines, BOOL fronts, BOOL backs)
{
    const auto enter = [&](WZObject* object) {
        if (lines)
            EnterColour(table, index, object->GetLineColor(), object);
        if (fronts && object->HasFill())
            EnterColour(table, index, object->GetFillColor(), object);
        if (backs && object->HasBackColor())
            EnterColour(table, index, object->GetBackColor(), object);
    };
    for (POSITION pos = group.mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.mMembers.GetNext(pos));
        if (member->GetKind() == qvx::kKindGroup)
            CollectMarkedColorsInto(static_cast<const WZGroup&>(*member), table, index, lines, fronts, backs);
        else if (IsMarked(*member))
            enter(member);
    }
    if (group.mAttachedObjects == nullptr)
        return;
    for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
        auto* attached = static_cast<WZObject*>(group.mAttachedObjects->GetNext(pos));
        if (!IsMarked(*attached))
            continue;
        if (attached->GetKind() == qvx::kKindGroup)
            CollectMarkedColorsInto(static_cast<const WZGroup&>(*attached), table, index, lines, fronts, backs);
        else
            enter(attached);
    }
}

// A member's solid: a member group answers with its converted copy.
WZObject* SolidOf(WZObject& member)
{
    if (member.GetKind() == qvx::kKindGroup)
        return static_cast<WZGroup&>(member).ConvertWoodLines();
    // Objects without the wood line interface give null, which the caller takes as nothing to
    // convert.
    auto* wood = dynamic_cast<qvx::IWoodLine*>(&member);
    return wood != nullptr ? wood->ConvertWoodLines() : nullptr;
}

// Takes the object out of whichever list of its parent holds it and deletes it.
void DeleteFromParent(WZObject* object)
{
    // The member list is tried first, and the attached list when RemoveMember reports that the
    // object was not there. The object has to leave its list before the delete, or the list would
    // keep a dangling pointer.
    if (WZGroup* parent = object->GetParent()) {
        if (!parent->RemoveMember(object) && parent->mAttachedObjects != nullptr)
            object->RemoveFromList(*parent->mAttachedObjects);
    }
    object->SetParent(nullptr);
    delete object;
}

} // namespace

// Directions outside 0 to 5 leave the order as it is. Members and attached objects are sorted as
// two separate lists, so an attached object does not move in among the members.
void WZGroup::SortAlongViewAxis(int d)
{
    if (d < 0 || d > 5)
        return;
    SortList(mMembers, d, this);
    if (mAttachedObjects != nullptr)
        SortList(*mAttachedObjects, d, this);
}

void WZGroup::CollectMarkedColors(std::vector<ColorEntry>& table, BOOL lines, BOOL fronts, BOOL backs) const
{
    // Swatches already in the caller's table are indexed first, so repeated calls add to them
    // instead of starting second entries. If the table holds a colour twice, try_emplace keeps the
    // first position.
    SwatchIndex index;
    for (std::size_t i = 0; i < table.size(); ++i)
        index.try_emplace(table[i].colour, i);
    CollectMarkedColorsInto(*this, table, index, lines, fronts, backs);
}

// Builds a converted copy and leaves this group's own objects in place. The copy is made at the
// first object that yields a solid, so null means that nothing could be converted. Otherwise the
// caller receives a group that has not been added to the document here.
WZObject* WZGroup::ConvertWoodLines()
{
    WZGroup* result = nullptr;
    bool replaced = false;
    const auto convert = [&](CObList& list) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(list.GetNext(pos));
            WZObject* solid = SolidOf(*object);
            if (solid == nullptr)
                continue;
            if (result == nullptr)
                result = static_cast<WZGroup*>(CreateSame());
            // The copied object to replace is found through the source object's number, so
            // CreateSame has to carry the numbers over to the copy.
            WZObject* counterpart = result->FindByNumber(object->GetNumber());
            // The search can miss, or can return the result group itself, which must not be
            // deleted as if it were a member. The solid has no owner at this point, so it is
            // deleted here.
            if (counterpart == nullptr || counterpart == result) {
                delete solid;
                continue;
            }
            // DeleteFromParent finds the list through the counterpart's own parent, so this also
            // works for one that sits deeper in the copy.
            DeleteFromParent(counterpart);
            result->AddMember(solid);
            replaced = true;
        }
    };
    convert(mMembers);
    if (mAttachedObjects != nullptr)
        convert(*mAttachedObjects);
    if (replaced && mDoc != nullptr)
        mDoc->AssignObjectNumber(result, TRUE, nullptr);
    return result;
}

// Adds copies of the members to the document as separate objects; the originals stay in this
// group. Without a document it does nothing.
void WZGroup::Dissolve(BOOL selectMembers, BOOL recordUndo)
{
    if (mDoc == nullptr)
        return;
    const bool select = selectMembers && !mDoc->IsObjectListOpen();
    // The members take the group's place in the drawing order, which its removal remembered.
    WZObject* const place = GetInsertBefore();
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
        WZObject* copy = member->CreateSame();
        if (copy == nullptr)
            continue;
        // The copy becomes an object of the document itself, so it must not point to a group as
        // its parent. Its insert position is set before AddObject puts it in the list.
        copy->SetParent(nullptr);
        copy->RefreshPlanBounds();
        copy->SetInsertBefore(place);
        mDoc->AddObject(copy, TRUE, TRUE);
        // GetNext has already moved pos on, so the third argument is true while more members
        // follow: for three members it is true, true, false.
        if (select)
            mDoc->SelectObject(copy, TRUE, pos != nullptr, !recordUndo);
        if (recordUndo) {
            // In 3D mode the copy's geometry is refreshed before its shading is computed, and both
            // happen before the copy is recorded.
            if (mDoc->mIn3DMode) {
                copy->Refresh3D();
                if (auto* shading = dynamic_cast<qvx::ISmoothShading*>(copy)) {
                    shading->PrepareSmoothShading(0);
                    shading->ComputeShading(0);
                }
            }
            // Both flags are cleared before RecordChange receives the copy, so it is not recorded
            // as highlighted or in mid-drag.
            copy->SetHighlighted(FALSE);
            copy->SetDragging(FALSE);
            mDoc->RecordChange(nullptr, copy, TRUE);
        }
        WZLayer* layer = copy->GetLayer();
        // The flag sits on the document and is set before the message box opens, so dissolving
        // many members shows one notice per document.
        if (layer != nullptr && !layer->mVisible && !mDoc->mHiddenLayerNoticeShown) {
            mDoc->mHiddenLayerNoticeShown = true;
            // The built-in English text is a fallback: a text already in the table under this id
            // is kept.
            if (!StringTable::Contains(kHiddenLayerNotice))
                StringTable::Set(kHiddenLayerNotice, "Objects are being added to layers that are not visible.\nMake "
                                                     "sure to make the necessary layers visible.");
            mDoc->Services().MessageBoxOf(kHiddenLayerNotice, MB_OK);
        }
    }
}

// Moves the group first, then passes the same name to its members and attached objects, so the
// whole group ends up with one layer name.
void WZGroup::MoveToLayer(const CString* name)
{
    WZObject::MoveToLayer(name);
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mMembers.GetNext(pos))->MoveToLayer(name);
    if (mAttachedObjects == nullptr)
        return;
    for (POSITION pos = mAttachedObjects->GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mAttachedObjects->GetNext(pos))->MoveToLayer(name);
}
