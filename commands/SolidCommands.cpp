// Make 3D solid: a lumber line becomes the body of its board, a polygon is raised into a solid.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZGroup.h"
#include "objects/WZMath.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr int kFirstLumberStyle = 10;
constexpr int kFirstSheetStyle = 32;
constexpr double kHalfTurn = 1.5707963267948966;
constexpr double kSqrt2 = 1.4142135623730951;

const char* BoardName(int style)
{
    if (style >= 21 && style <= 23)
        return "Dowel";
    if (style >= 24 && style <= 27)
        return "Wall";
    if (style == 28)
        return "Cabinet";
    if (style >= kFirstSheetStyle)
        return "Plywood";
    return "Wood";
}

// A face of the extrusion: its flags cleared when it has too few vertices to enclose anything.
std::unique_ptr<WZPolygon> FaceOf(const WZPolygon& source)
{
    std::unique_ptr<WZPolygon> face(static_cast<WZPolygon*>(source.CreateSame()));
    if (face->GetVertexCount() < 3) {
        face->SetOpen(FALSE);
        face->SetPlain(FALSE);
    }
    face->SetSelectionMark(FALSE, FALSE, FALSE);
    return face;
}

} // namespace

WZMath* DocCommands::MakeLumberBody(const WZLine& line) const
{
    const int style = line.GetStyleIndex();
    double w = line.GetWidth();
    double h = line.GetDepth();
    if (style <= 20) {
        if (const std::optional<WZVector3> section = mDoc.mDocInfo.StyleSection(style, false)) {
            w = section->y;
            h = section->z;
        }
    }
    const double larger = std::max(w, h) / 2.0 * kSqrt2;
    const double smaller = std::min(w, h) / 2.0 * kSqrt2;
    const bool round = style >= 21 && style <= 23;
    WZVector3 direction;
    line.UnitDirection3D(direction);
    auto* body = new WZMath(&mDoc.mDocInfo);
    body->mLayer = line.mLayer;
    body->SetKind(3);
    body->SetName(BoardName(style));
    body->SetSegments(round ? 36 : 4);
    body->SetStartPoint(line.GetStartPoint());
    body->SetEndPoint(line.GetEndPoint());
    body->SetAxis(direction.x, direction.y, direction.z);
    // Spin about the axis; sheets lie as the line is turned, boards stand across it.
    body->SetRotation(line.GetRotation() + (style < kFirstSheetStyle ? kHalfTurn : 0.0));
    body->SetGroupSwitchB(round ? TRUE : FALSE);
    body->SetColor(line.GetColor());
    body->SetOptionBit4(TRUE);
    body->SetOptionBit5(TRUE);
    body->SetGroupSwitchD(TRUE);
    body->SetSize(larger);
    body->SetSecondSize(larger);
    // The flattening across the axis that turns the square into the board's section.
    body->mEllipticityZ = larger > 0.0 ? 1.0 - smaller / larger : 0.0;
    body->RefreshPlanBounds();
    return body;
}

void DocCommands::MakeSolidOfLine(WZLine& line)
{
    // A body the file cannot store would make every later save of the plan fail.
    if (!WZMath().GetRuntimeClass()->IsSerializable())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    WZMath* body = MakeLumberBody(line);
    info.AssignObjectNumber(body, TRUE, nullptr);
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.ClearHoverIfSame(&line);
    info.RemoveObject(&line, TRUE, TRUE);
    info.AddObject(body, TRUE, TRUE);
    info.RecordChange(&line, body, FALSE);
    info.SelectObject(body, TRUE, FALSE, TRUE);
}

void DocCommands::ExtrudePolygon(WZPolygon& polygon)
{
    CDocInfo& info = mDoc.mDocInfo;
    double thickness = 0.0;
    bool smooth = true;
    if (!mHost->AskExtrusion(mDoc, thickness, smooth))
        return;
    if (!std::isfinite(thickness) || thickness <= 0.0) {
        info.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    std::unique_ptr<WZPolygon> bottom = FaceOf(polygon);
    bottom->FlipFace();
    std::unique_ptr<WZPolygon> top = FaceOf(polygon);
    top->RaiseBy(thickness);
    top->RefreshPlanBounds();
    bottom->RefreshPlanBounds();
    std::unique_ptr<WZGroup> solid(top->MakeSolid(*bottom, smooth));
    if (solid == nullptr)
        return;
    // One step takes the polygon away and brings the faces and the solid, so Undo leaves nothing behind.
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.ClearHoverIfSame(&polygon);
    info.RemoveObject(&polygon, TRUE, TRUE);
    info.RecordChange(&polygon, nullptr, TRUE);
    // An open outline (a contour line) encloses no face: only its walls stay.
    std::vector<WZObject*> added;
    for (std::unique_ptr<WZPolygon>* face : {&bottom, &top}) {
        if (!(*face)->IsOpen())
            added.push_back(face->release());
    }
    added.push_back(solid.release());
    for (WZObject* object : added) {
        info.AssignObjectNumber(object, TRUE, nullptr);
        info.AddObject(object, TRUE, TRUE);
        info.RecordChange(nullptr, object, TRUE);
    }
    info.RecordChange(nullptr, nullptr, FALSE);
    info.SelectObject(added.back(), TRUE, FALSE, TRUE);
}

void DocCommands::OnMakeSolid(int)
{
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty())
        return;
    WZObject* first = selected.front();
    if (selected.size() == 1 && first->GetKind() == qvx::kKindPolygon)
        ExtrudePolygon(static_cast<WZPolygon&>(*first));
    else if (first->GetKind() == qvx::kKindLine && first->GetStyleIndex() >= kFirstLumberStyle)
        MakeSolidOfLine(static_cast<WZLine&>(*first));
    else
        return;
    mDoc.mDocInfo.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}
