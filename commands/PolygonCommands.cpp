// Edits of the selected polygons and groups: simplify, interpolate, splines through polygons and
// triangles of a group's polygons.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/DocumentModel.h"
#include "objects/EditInterfaces.h"
#include "objects/GroupVertexAlign.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "objects/tools/WZSelectTool.h"
#include "track/polygon/WZPolygon.h"
#include "track/spline/WZSpline.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr UINT kInterpolationLabel = 5132;
constexpr UINT kInterpolationCaption = 5133;
// Vertices one command may add: beyond this a short distance over a large outline would fill memory.
constexpr long long kMostAddedVertices = 1000000;

constexpr int kOpenPolygon = 34513;
constexpr int kSmoothPolygonTight = 35278;

bool IsPolygonOrGroup(const WZObject& object)
{
    return object.GetKind() == qvx::kKindPolygon || object.GetKind() == qvx::kKindGroup;
}

} // namespace

// Removes vertices that lie on a straight line between their neighbours, on copies of the selected
// polygons and groups. Selected objects of other kinds are left out of the replacement.
void DocCommands::OnSimplifyPolygon(int)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZObject*> sources;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (IsPolygonOrGroup(*object))
            sources.push_back(object);
    }
    mDoc.ReplaceByCopies(sources, [](const WZObject&, WZObject& copy) {
        // Returning true puts the copy in the original's place even when no vertex was removed;
        // returning false would leave the original.
        if (auto* edits = dynamic_cast<qvx::IVertexEdits*>(&copy))
            edits->RemoveCollinearVertices();
        return true;
    });
}

void DocCommands::OnInterpolateVertices(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!mDoc.MayEditSelection() || info.OpenGroupCount() > 0)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CString text = info.FormatLength(info.mInterpolationDistance);
    // The offered text is kept to tell whether the user changed it. If not, the stored distance is
    // used as it is, so rounding in the formatted text cannot creep into it.
    const CString offered = text;
    if (!info.Services().PromptText(kInterpolationCaption, kInterpolationLabel, text))
        return;
    double distance = info.mInterpolationDistance;
    // Text that cannot be read becomes 0 and so falls under the same message as a distance of zero
    // or less.
    if (text != offered && !info.ParseLength(text, distance))
        distance = 0.0;
    // A distance of nothing would insert vertices without end.
    if (!std::isfinite(distance) || distance <= 0.0) {
        info.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // Stored only after the checks, so a bad entry is not offered the next time.
    info.mInterpolationDistance = distance;
    long long added = 0;
    bool capped = false;
    mDoc.ReplaceByCopies(mDoc.SelectedObjects(), [&](const WZObject&, WZObject& copy) {
        auto* edits = dynamic_cast<qvx::IVertexEdits*>(&copy);
        if (edits == nullptr || capped)
            return true;
        added += edits->InterpolateVertices(distance);
        // The limit is tested after each object, so the one that reaches it is still finished. If
        // each adds 600000, the second brings the count to 1200000 and the third is copied without
        // new vertices.
        capped = added >= kMostAddedVertices;
        return true;
    });
    if (capped)
        info.Services().MessageBox("Too many vertices: the objects after the first million new vertices were left "
                                   "as they were.",
            MB_OK | MB_ICONEXCLAMATION, 0);
}

void DocCommands::OnRandomizeHeight(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!mDoc.MayEditSelection() || info.OpenGroupCount() > 0)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    double maximum = 0.0;
    double minimum = 0.0;
    double between = 0.0;
    // The three values are used only when the dialog is accepted; a refusal leaves the plan as it
    // was.
    if (!mHost->AskRandomElevations(mDoc, maximum, minimum, between))
        return;
    // Every selected object is replaced, changed or not, so the step always undoes the whole selection.
    mDoc.ReplaceByCopies(mDoc.SelectedObjects(), [&](const WZObject&, WZObject& copy) {
        auto* edits = dynamic_cast<qvx::IVertexEdits*>(&copy);
        // Heights change in groups and in objects that are lines only; the other copies go in as
        // they are.
        if (edits != nullptr && (copy.GetKind() == qvx::kKindGroup || copy.IsLineOnly()))
            edits->RandomizeHeights(maximum, minimum, between);
        return true;
    });
}

// Picks a cut and fill record and gives it to the selected objects, or to the draw tool's template
// when nothing is selected. Either way the main frame is then told that object data changed.
void DocCommands::OnChangeCutAndFill(int)
{
    if (mDoc.IsEditInProgress())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    if (info.Services().IsToolKitVisible())
        info.Services().HideToolKit();
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    // Without a selection the record goes to what the draw tool draws next.
    WZObject* target = selected.empty() ? info.DrawToolTemplate() : selected.front();
    // With several objects selected, the first one alone decides whether the command runs and
    // supplies the record the dialog starts from.
    if (target == nullptr || !target->HasCutAndFill())
        return;
    WZCutAndFill* record = target->GetCutAndFill();
    if (!mHost->ChooseCutAndFill(mDoc, record))
        return;
    if (selected.empty()) {
        // The template is changed in place, without a copy, and the record also becomes the
        // document's current one.
        target->SetCutAndFill(record);
        info.SetCurrentCutAndFill(record);
    } else {
        // The pointer is captured after the dialog has closed, and the same record is handed to
        // each copy.
        mDoc.ReplaceByCopies(selected, [record](const WZObject&, WZObject& copy) {
            copy.SetCutAndFill(record);
            return true;
        });
    }
    info.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}

void DocCommands::OnAlignVerticesInGroup(int)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZObject*> groups;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (object->GetKind() == qvx::kKindGroup)
            groups.push_back(object);
    }
    // On copies, so that Undo brings the vertices back; a group with nothing to join is left alone.
    mDoc.ReplaceByCopies(groups, [](const WZObject&, WZObject& copy) {
        // The cast relies on the filter above, which lets only groups into the list. The count of
        // joined vertices decides: 0 gives false and keeps the original group.
        return qvx::AlignVertices(static_cast<WZGroup&>(copy)) > 0;
    });
}

void DocCommands::OnPolygonsToSplines(int id)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The conversion works on the document as a whole and not through ReplaceByCopies; the id only
    // chooses the flag it is given.
    mDoc.mDocInfo.ConvertPolygonsToSplines(id == 35280);
    mDoc.mDocInfo.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::OnTessellate(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZObject*> groups;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (object->GetKind() == qvx::kKindGroup)
            groups.push_back(object);
    }
    // Tested before the selection is cleared, so a selection without groups stays selected.
    if (groups.empty())
        return;
    // Only the groups come back selected.
    mDoc.mDocInfo.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // The groups were gathered in a vector of their own, so clearing the selection does not empty
    // the list used here.
    mDoc.ReplaceByCopies(groups, [](const WZObject&, WZObject& copy) {
        static_cast<WZGroup&>(copy).Tessellate(0);
        return true;
    });
}

void DocCommands::OnOpenOrClosePolygon(int id)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZObject*> polygons;
    for (WZObject* object : mDoc.SelectedObjects()) {
        // Both the kind and the class are tested here, because the cast on the copies below is
        // unchecked.
        if (object->GetKind() == qvx::kKindPolygon && dynamic_cast<WZPolygon*>(object) != nullptr)
            polygons.push_back(object);
    }
    const bool opening = id == kOpenPolygon;
    // One polygon alone opens where it was clicked; several open at their own closing edge.
    const WZSelectTool* tool = SelectTool();
    // The whole selection is counted, not just its polygons: one polygon selected together with a
    // line opens at its own closing edge, not at the click.
    const bool atClick = opening && mDoc.SelectedObjects().size() == 1 && tool != nullptr;
    const WZVector3 click = tool != nullptr ? tool->ClickPoint() : WZVector3();
    mDoc.ReplaceByCopies(polygons, [opening, atClick, click](const WZObject&, WZObject& copy) {
        auto& polygon = static_cast<WZPolygon&>(copy);
        // Passes over a polygon that is already as wanted. When opening, an open outline gives
        // false against true and is left alone, while a closed one gives true against true and
        // goes on.
        if ((polygon.IsClosedOutline() != FALSE) != opening)
            return false;
        if (!opening)
            polygon.Close();
        else if (atClick)
            polygon.OpenAt(click);
        else
            polygon.Open();
        return true;
    });
}

// Turns each selected spline into a polygon; null for any other kind makes ReplaceEachSelected
// pass it over. The new polygon is handed over by plain pointer, and ReplaceEachSelected then
// answers for it.
void DocCommands::OnChangeToPolygon(int)
{
    ReplaceEachSelected([](const WZObject& object) -> WZObject* {
        const auto* spline = dynamic_cast<const WZSpline*>(&object);
        if (object.GetKind() != qvx::kKindSpline || spline == nullptr)
            return nullptr;
        auto* polygon = new WZPolygon(object.GetDocument());
        // The look and the number carry over; links and the spline's own state do not.
        polygon->CopyStyleFrom(spline);
        polygon->SetNumber(spline->GetNumber());
        spline->ConvertToPolygon(*polygon);
        // Repeated vertices are removed before the outline is closed, so the closing works on the
        // final vertices.
        polygon->RemoveDuplicateVertices();
        if (spline->IsClosedOutline() != FALSE) {
            polygon->SetOpen(FALSE);
            polygon->Close();
        } else {
            polygon->SetOpen(TRUE);
        }
        return polygon;
    });
}

void DocCommands::OnSmoothPolygon(int id)
{
    // The tight id gives mode 1 and any other id mode 0, which the lambda passes on to each fit.
    const int mode = id == kSmoothPolygonTight ? 1 : 0;
    ReplaceEachSelected([mode](const WZObject& object) -> WZObject* {
        const auto* polygon = dynamic_cast<const WZPolygon*>(&object);
        if (object.GetKind() != qvx::kKindPolygon || polygon == nullptr)
            return nullptr;
        return polygon->FitSpline(mode);
    });
}

// Shared by the commands that turn an object into one of another kind. The function given must
// return a new object, or null to leave the source in place, and it receives the source as const.
void DocCommands::ReplaceEachSelected(const std::function<WZObject*(const WZObject&)>& make)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    // The selection is copied first, since DeselectAll empties it. Only replacements are selected
    // again, so an object passed over stays in the plan unselected.
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    bool replaced = false;
    for (WZObject* object : selected) {
        WZObject* made = make(*object);
        if (made == nullptr)
            continue;
        // A refused replacement never entered the plan, so the new object still belongs to this
        // loop and must be deleted here.
        if (info.ReplaceObject(made, object, TRUE) == nullptr) {
            delete made;
            continue;
        }
        info.SelectObject(made, TRUE, FALSE, TRUE);
        made->RefreshPlanBounds();
        info.RecordChange(object, made, TRUE);
        replaced = true;
    }
    // Without a replacement there is no closing record and the document is not marked as modified;
    // the views are updated in both cases, because the selection has changed.
    if (replaced) {
        info.RecordChange(nullptr, nullptr, FALSE);
        info.FixDuplicateObjectNumbers();
        mDoc.SetModifiedFlag(TRUE);
    }
    info.SetCurrentObject(nullptr, 70);
    mDoc.UpdateAllViews(nullptr);
}
