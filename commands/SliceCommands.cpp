// Slicing at the plan's last click; slice into segments of equal length; slicing at the end or the
// crossing of the object picked next; slicing the path, or marking stations on it, at equal distances.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZObject.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/line/WZLine.h"
#include "track/path/WZTrackPath.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr UINT kSegmentsPrompt = 5134;
constexpr int kFewestSegments = 2;
constexpr int kMostSegments = 16383;
constexpr int kSliceHere = 34206;
constexpr int kSliceAtIntersection = 34207;
constexpr int kSliceAtNearestVertex = 34515;
// The mark left where a slice cut.
constexpr COLORREF kCutMarkColour = 0xFFFF00;

// Points one slice or station command may place: the path is walked once per point.
constexpr int kMostPathPoints = 100000;
// A station mark stands across the track, a quarter longer than its ties.
constexpr double kStationMarkFactor = 1.25;

// Within the object's plan extent too: a straight's nearest point lies on its whole line.
bool LiesOn(const WZObject& object, const WZVector3& p)
{
    constexpr double kTolerance = 1e-6;
    WZVector3 upper;
    WZVector3 lower;
    object.GetExtents(upper, lower);
    if (p.x < lower.x - kTolerance || p.x > upper.x + kTolerance || p.y < lower.y - kTolerance ||
        p.y > upper.y + kTolerance)
        return false;
    WZVector3 nearest;
    object.NearestPointOnObject(nearest, p);
    return WZVector3::PlanDistanceSq(nearest, p) < kTolerance * kTolerance;
}

bool SlicesIntoSegments(const WZObject& object)
{
    const int kind = object.GetKind();
    return kind == qvx::kKindLine || kind == qvx::kKindCircle || kind == qvx::kKindSpiral || kind == qvx::kKindClothoid;
}

// Cuts the piece where one of the pieces still to make ends; null when it cannot be cut.
WZObject* CutNextSegment(WZObject& rest, int piecesLeft)
{
    WZVector3 at;
    rest.PointAtParameter(at, 1.0 / static_cast<double>(piecesLeft));
    return rest.SplitAt(at);
}

bool SlicesAtClick(const WZObject& object, int id)
{
    const int kind = object.GetKind();
    if (id == kSliceAtNearestVertex)
        return kind == qvx::kKindPolygon;
    return kind == qvx::kKindLine || kind == qvx::kKindCircle || kind == qvx::kKindSpline ||
           kind == qvx::kKindPolygon || kind == qvx::kKindSpiral || kind == qvx::kKindClothoid;
}

} // namespace

WZSelectTool* DocCommands::SelectTool() const
{
    return dynamic_cast<WZSelectTool*>(mDoc.Tools().ToolOfKind(qvx::kToolSelect));
}

void DocCommands::OnSliceAtClick(int id)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const WZSelectTool* tool = SelectTool();
    if (selected.size() != 1 || tool == nullptr || !SlicesAtClick(*selected.front(), id))
        return;
    WZObject* object = selected.front();
    const WZLayer* layer = object->GetLayer();
    if (layer != nullptr && layer->IsEditLocked())
        return;
    WZVector3 at;
    if (id == kSliceAtNearestVertex)
        at = object->NearestVertex(tool->ClickPoint());
    else
        object->NearestPointOnObject(at, tool->ClickPoint());
    // A straight answers the nearest point of its whole line: a click beyond an end cuts nothing.
    if (!LiesOn(*object, at))
        return;
    std::unique_ptr<WZObject> first(object->CreateSame());
    WZObject* second = first != nullptr ? first->SplitAt(at) : nullptr;
    if (second == nullptr)
        return;
    for (WZObject* part : {first.get(), second}) {
        part->RefreshPlanBounds();
        part->SetSelectionMark(FALSE, FALSE, FALSE);
    }
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZObject* kept = first.release();
    info.ReplaceObject(kept, object, TRUE);
    info.AddObject(second, TRUE, TRUE);
    info.RecordChange(object, kept, TRUE);
    info.RecordChange(nullptr, second, FALSE);
    info.FixDuplicateObjectNumbers();
    info.SelectObject(kept, TRUE, FALSE, TRUE);
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
    info.Services().ShowShrinkingCircle(at, kCutMarkColour);
}

void DocCommands::OnSliceAtRememberedPoint(int)
{
    WZSelectTool* tool = SelectTool();
    if (tool == nullptr || mDoc.mDocInfo.mIn3DMode || mDoc.SelectedObjects().size() != 1)
        return;
    // The point goes through the plan's whole pixels, as a click would.
    const double zoom = mDoc.mDocInfo.mZoom;
    const WZVector3& pressed = mDoc.Tools().mInput.selectPressPoint;
    if (!(zoom > 0.0))
        return;
    tool->SetClickPoint(WZVector3(std::trunc(pressed.x * zoom) / zoom, std::trunc(pressed.y * zoom) / zoom, pressed.z));
    OnSliceAtClick(kSliceHere);
}

void DocCommands::OnSliceWithTool(int id)
{
    if (mDoc.IsEditInProgress())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    WZTool* tool = mDoc.Tools().CurrentTool();
    WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    if (entry == nullptr)
        return;
    entry->SelectSubItem(entry->GetSubItem(), id == kSliceAtIntersection ? qvx::kVariantSliceAtCrossing
                                                                         : qvx::kVariantSliceAtEnd);
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    tool->SetObject(selected.empty() ? nullptr : selected.front());
}

void DocCommands::OnSliceIntoSegments(int)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty() || !SlicesIntoSegments(*selected.front()))
        return;
    CWZPreferences* prefs = CWZPreferences::Instance();
    int count = prefs != nullptr ? prefs->mSliceSegments : kFewestSegments;
    if (!info.Services().PromptInteger(kSegmentsPrompt, count) || count < kFewestSegments || count > kMostSegments)
        return;
    if (prefs != nullptr)
        prefs->SetSliceSegments(count);
    WZObject* object = selected.front();
    WZObject* rest = object->CreateSame();
    if (rest == nullptr)
        return;
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.RemoveObject(object, TRUE, TRUE);
    info.RecordChange(object, nullptr, TRUE);
    for (int left = count; left > 1; --left) {
        WZObject* next = CutNextSegment(*rest, left);
        // A piece that cannot be cut stays whole: what was cut so far is kept.
        if (next == nullptr)
            break;
        rest->RefreshPlanBounds();
        info.AddObject(rest, TRUE, TRUE);
        info.RecordChange(nullptr, rest, TRUE);
        rest = next;
    }
    rest->RefreshPlanBounds();
    rest->SetSelectionMark(FALSE, FALSE, FALSE);
    info.AddObject(rest, TRUE, TRUE);
    info.RecordChange(nullptr, rest, FALSE);
    info.FixDuplicateObjectNumbers();
    info.SelectObject(rest, TRUE, FALSE, TRUE);
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}

// The mark across the path at a station: from the station to its left, by the direction of the path
// just before it.
WZLine* DocCommands::StationMark(const WZTrackPath& path, double distance, double spacing, const WZObject& piece)
{
    CDocInfo& info = mDoc.mDocInfo;
    const double length = path.mLength3D;
    const double before = distance - spacing * 0.01;
    if (!(before >= 0.0))
        return nullptr;
    WZVector3 station;
    WZVector3 earlier;
    path.PointAndFrameAtFraction(distance / length, station);
    path.PointAndFrameAtFraction(before / length, earlier);
    const double dx = station.x - earlier.x;
    const double dy = station.y - earlier.y;
    const double run = std::hypot(dx, dy);
    if (!(run > 0.0))
        return nullptr;
    const double size = kStationMarkFactor * info.TrackDimension(piece.GetLayer(), IDocumentModel::kTieLength);
    auto* mark = new WZLine(station, WZVector3(station.x - dy / run * size, station.y + dx / run * size, station.z), &info);
    mark->SetLayer(piece.GetLayer(), FALSE);
    return mark;
}

void DocCommands::OnSliceAtDistance(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (info.mPath.IsEmpty() || !mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    double spacing = 0.0;
    int count = 0;
    bool stations = false;
    if (!mHost->AskSliceAtDistance(mDoc, spacing, count, stations))
        return;
    // A spacing of nothing would stack every point on the start; too many points would flood the plan.
    if (!std::isfinite(spacing) || spacing <= 0.0 || count < 0 || count > kMostPathPoints) {
        info.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    WZTrackPath path;
    path.InitFromList(info.mPath);
    const double length = path.mLength3D;
    const int points = stations ? count : count - 1;
    std::vector<std::pair<double, WZObject*>> at;
    for (int i = 1; i <= points; ++i) {
        const double distance = i * spacing;
        if (distance > length || path.mCount == 0 || !(length > 0.0)) {
            info.Services().MessageBox("Error processing Cut At Distance", MB_OK, 0);
            return;
        }
        WZVector3 point;
        at.emplace_back(distance, path.PointAndFrameAtFraction(distance / length, point));
    }
    if (at.empty())
        return;
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    std::vector<WZObject*> made;
    if (stations) {
        for (const auto& [distance, piece] : at) {
            if (WZLine* mark = piece != nullptr ? StationMark(path, distance, spacing, *piece) : nullptr) {
                info.AssignObjectNumber(mark, TRUE, nullptr);
                info.AddObject(mark, TRUE, TRUE);
                info.RecordChange(nullptr, mark, TRUE);
                made.push_back(mark);
            }
        }
    } else {
        made = SlicePathAt(path, at);
    }
    info.RecordChange(nullptr, nullptr, FALSE);
    info.FixDuplicateObjectNumbers();
    for (WZObject* object : made)
        info.SelectObject(object, TRUE, object != made.back(), TRUE);
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}

// Each cut replaces the piece holding the point by its two parts; a later point on the same piece is
// looked for among the parts.
std::vector<WZObject*> DocCommands::SlicePathAt(const WZTrackPath& path, const std::vector<std::pair<double, WZObject*>>& at)
{
    CDocInfo& info = mDoc.mDocInfo;
    std::vector<WZObject*> parts;
    for (const auto& [distance, piece] : at) {
        WZVector3 point;
        path.PointAndFrameAtFraction(distance / path.mLength3D, point);
        WZObject* target = piece;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            if (LiesOn(**it, point)) {
                target = *it;
                break;
            }
        }
        if (target == nullptr)
            continue;
        std::unique_ptr<WZObject> first(target->CreateSame());
        WZObject* second = first != nullptr ? first->SplitAt(point) : nullptr;
        if (second == nullptr || info.RemoveObject(target, TRUE, TRUE) == nullptr) {
            delete second;
            continue;
        }
        info.RecordChange(target, nullptr, TRUE);
        std::erase(parts, target);
        for (WZObject* part : {first.release(), second}) {
            part->RefreshPlanBounds();
            part->SetSelectionMark(FALSE, FALSE, FALSE);
            info.AddObject(part, TRUE, TRUE);
            info.RecordChange(nullptr, part, TRUE);
            parts.push_back(part);
        }
    }
    return parts;
}
