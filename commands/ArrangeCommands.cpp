// Align, space evenly, centre at an axis and drawing order of the selection.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Lower and Upper go by coordinate, not by what is seen: plan y grows towards the bottom, so Upper
// in y is the bottom edge on the screen.
enum class Edge { Lower, Middle, Upper };

struct AlignRule {
    int id;
    int axis;
    Edge edge;
};

// The y rules run from Upper to Lower, those for x and z from Lower to Upper, so axis and edge
// cannot be computed from the id and are looked up.
constexpr AlignRule kAlignRules[] = {
    {34389, 1, Edge::Upper},
    {34390, 1, Edge::Middle},
    {34391, 1, Edge::Lower},
    {34392, 0, Edge::Lower},
    {34393, 0, Edge::Middle},
    {34394, 0, Edge::Upper},
    {34395, 2, Edge::Lower},
    {34396, 2, Edge::Middle},
    {34397, 2, Edge::Upper},
};

// Axis 0 is x and 1 is y; any other number reads z, so callers must keep the axis within 0 to 2.
double Along(const WZVector3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

WZVector3 OnAxis(int axis, double d)
{
    return WZVector3(axis == 0 ? d : 0.0, axis == 1 ? d : 0.0, axis == 2 ? d : 0.0);
}

// The corners and the middle come from separate queries of the object; just the coordinate along
// the axis is used, the other two are dropped.
double EdgeOf(const WZObject& object, int axis, Edge edge)
{
    WZVector3 p;
    if (edge == Edge::Upper)
        object.GetMaxCorner(p);
    else if (edge == Edge::Lower)
        object.GetMinCorner(p);
    else
        object.GetMidPoint(p);
    return Along(p, axis);
}

// x and y move in the plan, z raises: the objects' own operations for each.
void MoveAlong(WZObject& copy, int axis, double d)
{
    if (axis == 0)
        copy.Translate2D(d, 0.0);
    else if (axis == 1)
        copy.Translate2D(0.0, d);
    else
        copy.RaiseBy(d);
}

// The value space evenly places: lower edge, middle or upper edge by the preference.
double SpacingKey(const WZObject& object, int axis)
{
    // Without preferences the lower edge counts, as for setting 0. Setting 1 takes the middle, and
    // any other value falls through to the upper edge.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int basedOn = prefs != nullptr ? prefs->mSpaceBasedOn : 0;
    WZVector3 upper;
    WZVector3 lower;
    object.GetExtents(upper, lower);
    if (basedOn == 0)
        return Along(lower, axis);
    if (basedOn == 1)
        return (Along(lower, axis) + Along(upper, axis)) * 0.5;
    return Along(upper, axis);
}

} // namespace

void DocCommands::OnAlign(int id)
{
    const auto* rule =
        std::find_if(std::begin(kAlignRules), std::end(kAlignRules), [id](const AlignRule& r) { return r.id == id; });
    // An id outside the table leaves here, before the lock is taken.
    if (rule == std::end(kAlignRules) || !mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty())
        return;
    WZVector3 upper, lower, size, centre;
    // The box is read once before anything moves, so the objects share one reference and the order
    // of replacement does not matter.
    mDoc.mDocInfo.GetWorkingExtents(upper, lower, size, centre);
    const WZVector3& box = rule->edge == Edge::Upper ? upper : rule->edge == Edge::Lower ? lower : centre;
    const double reference = Along(box, rule->axis);
    // Every object is replaced, also one already on the edge, so that the step restores them all.
    mDoc.ReplaceByCopies(selected, [rule, reference](const WZObject& source, WZObject& copy) {
        // The distance is measured on the source and applied to the copy: with the reference at 10
        // and the source's edge at 7, the copy moves by +3.
        MoveAlong(copy, rule->axis, reference - EdgeOf(source, rule->axis, rule->edge));
        return true;
    });
}

void DocCommands::OnSpaceEvenly(int id)
{
    // The three ids follow the axis order, so 34939 gives axis 1, which is y. The same scheme
    // serves OnCenterAtZero with its own base.
    const int axis = id - 34938;
    if (axis < 0 || axis > 2 || !mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    // The first and last objects stay where they are, so fewer than three leave nothing to space.
    // This also keeps the divisor below at 2 or more.
    if (selected.size() < 3)
        return;
    struct Keyed {
        WZObject* object;
        double key;
    };
    std::vector<Keyed> order;
    order.reserve(selected.size());
    for (WZObject* object : selected)
        order.push_back({object, SpacingKey(*object, axis)});
    // Equal keys keep their selection order.
    std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // The outer keys fix the range and the step divides it evenly. Keys 0, 1 and 10 give a step of
    // 5 and moves of 0, +4 and 0.
    const double first = order.front().key;
    const double step = (order.back().key - first) / static_cast<double>(order.size() - 1);
    std::vector<WZObject*> sources;
    std::vector<double> moves;
    for (size_t i = 0; i < order.size(); ++i) {
        sources.push_back(order[i].object);
        moves.push_back(first + step * static_cast<double>(i) - order[i].key);
    }
    // Each call of the lambda takes the next entry of moves, so this relies on ReplaceByCopies
    // going through sources in the given order, once per object.
    size_t next = 0;
    mDoc.ReplaceByCopies(sources, [&](const WZObject&, WZObject& copy) {
        copy.Translate(OnAxis(axis, moves[next++]));
        return true;
    });
}

void DocCommands::OnCenterAtZero(int id)
{
    const int axis = id - 34756;
    if (axis < 0 || axis > 2 || !mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mDoc.ReplaceByCopies(mDoc.SelectedObjects(), [axis](const WZObject& source, WZObject& copy) {
        // Here the middle lies between the start and end points, not between the extents. A start
        // at 2 and an end at 6 give 4, and the copy moves by -4.
        const double middle = (Along(source.GetStartPoint(), axis) + Along(source.GetEndPoint(), axis)) * 0.5;
        MoveAlong(copy, axis, -middle);
        return true;
    });
}

void DocCommands::OnMoveToFront(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    CObList moved;
    for (WZObject* object : mDoc.SelectedObjects()) {
        WZObject* copy = object->CreateSame();
        // An object that cannot be copied keeps its place, and the others still move.
        if (copy == nullptr)
            continue;
        copy->RefreshPlanBounds();
        // The copy enters the list unmarked; FinishReorder selects the moved copies together at
        // the end.
        copy->SetSelectionMark(FALSE, FALSE, FALSE);
        // The object leaves the list but must stay alive, since RecordMove hands it to the undo
        // record below.
        info.RemoveObject(object, TRUE, TRUE);
        info.AddObject(copy, TRUE, TRUE);
        moved.AddTail(copy);
        RecordMove(object, copy);
    }
    FinishReorder(moved);
}

void DocCommands::OnMoveToBack(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    CObList moved;
    for (WZObject* object : mDoc.SelectedObjects()) {
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        copy->RefreshPlanBounds();
        copy->SetSelectionMark(FALSE, FALSE, FALSE);
        info.RemoveObject(object, TRUE, TRUE);
        // This is where the command differs from OnMoveToFront: the copy goes to the head of the
        // list, before the objects already there.
        info.AddObjectAtHead(copy);
        moved.AddTail(copy);
        RecordMove(object, copy);
    }
    FinishReorder(moved);
}

// A removal and an addition rather than a replacement: Undo then puts the object back where it
// was, where a replacement would take the copy's new place.
void DocCommands::RecordMove(WZObject* object, WZObject* copy)
{
    // TRUE says that more changes of the same undo step follow, so both records stay open until
    // FinishReorder closes the step.
    mDoc.mDocInfo.RecordChange(object, nullptr, TRUE);
    mDoc.mDocInfo.RecordChange(nullptr, copy, TRUE);
}

void DocCommands::FinishReorder(CObList& moved)
{
    CDocInfo& info = mDoc.mDocInfo;
    // An empty record with FALSE ends the step that RecordMove left open. If nothing was moved, no
    // step was begun and none is ended.
    if (!moved.IsEmpty())
        info.RecordChange(nullptr, nullptr, FALSE);
    // The old selection goes first, so that just the moved copies end up selected.
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.SelectObjectList(moved);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}

// Each selected group's copy orders its members back to front along axis d (0 to 5).
void DocCommands::SortSelectedGroups(int d)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZObject*> groups;
    for (WZObject* object : mDoc.SelectedObjects()) {
        // This test is what makes the cast to WZGroup further down valid; other selected objects
        // are passed over.
        if (object->GetKind() == qvx::kKindGroup)
            groups.push_back(object);
    }
    // Only the groups come back selected.
    mDoc.mDocInfo.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // The sorting is done on the copy, so the original group keeps its member order for Undo.
    mDoc.ReplaceByCopies(groups, [d](const WZObject&, WZObject& copy) {
        static_cast<WZGroup&>(copy).SortAlongViewAxis(d);
        return true;
    });
    mDoc.SetModifiedFlag(TRUE);
}

// Direction 2 is fixed here, whatever the view currently shows, while the next command follows the
// view's own direction.
void DocCommands::OnSortInZOrder(int) { SortSelectedGroups(2); }

void DocCommands::OnSortAlongViewAxis(int) { SortSelectedGroups(mDoc.mDocInfo.mViewDirection); }

void DocCommands::OnSortDrawing(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    // Though the whole drawing is sorted, the selection must be editable; in 3D mode the command
    // does nothing.
    if (!mDoc.MayEditSelection() || info.mIn3DMode)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The hover mark belongs to an object's place in the old order.
    mDoc.ClearHighlight();
    info.SortAlongViewAxis(info.mViewDirection);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}
