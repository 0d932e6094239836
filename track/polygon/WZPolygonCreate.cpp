// WZPolygon: creation with the mouse in the plan view: click by click (freehand polygon, contour
// line, polyline) or by one drag (rectangle, triangle, regular polygons, stars, terrain sheet).

#include "track/polygon/WZPolygon.h"

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "objects/tools/WZTool.h"

#include <algorithm>

namespace {

// The document keeps no terrain-sheet cell size yet: sheets are cut into cells of a metre.
constexpr double kSheetCellSize = 1.0;

int PreferredSides()
{
    // Limits the stored number to 3 to 360, so an entry of 1 builds a triangle and not a
    // degenerate shape. Without preferences the answer is 24.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? std::clamp(prefs->mPolygonSides, 3, 360) : 24;
}

bool NewPolygonsArePlanes()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs == nullptr || prefs->mDefaultContourPlanes != 0;
}

// Splines draw their own curve while they are drawn.
bool HasCreationBand(const WZPolygon& polygon)
{
    return polygon.GetKind() != qvx::kKindSpline;
}

} // namespace

bool WZPolygon::IsClickByClick(int method)
{
    return method == 1 || method == 25 || method == 28 || (method >= 58 && method <= 64);
}

int WZPolygon::SidesOf(int method)
{
    switch (method) {
    case 4:
    case 26: return 4;
    case 17: return 3;
    case 18:
    case 19: return 5;
    case 20:
    case 21: return 6;
    case 22:
    case 23: return 8;
    case 24:
    case 27: return PreferredSides();
    default: return 2;
    }
}

int WZPolygon::CreationMethod() const
{
    // A method stored in the polygon takes precedence, and zero means to ask for the current draw
    // tool. A polygon with neither yields 0, which counts as a drag method with two sides.
    if (mCreationMethod != 0 || mDoc == nullptr)
        return mCreationMethod;
    return mDoc->Services().CurrentDrawMethod(*mDoc);
}

WZVector3 WZPolygon::CreationPoint(const CDrawContext& view, int x, int y) const
{
    WZVector3 p = view.ToolPointToWorld(x, y);
    p.z = mLayer != nullptr ? mLayer->mDefaultElevation : 0.0;
    RoundToGrid(p);
    return p;
}

void WZPolygon::DrawCreationBand(const CDrawContext& view, CDC* dc) const
{
    if (dc == nullptr || mVertices.empty())
        return;
    std::vector<POINT> points;
    points.reserve(mVertices.size() + 1);
    for (const WZColorVertex& v : mVertices)
        points.push_back(view.WorldToPlan(v.pos));
    // The band is closed back to its first point except for an open line still being drawn. The
    // extra slot reserved above holds this point.
    if (!IsBeingCreated() || !IsOpen())
        points.push_back(points.front());
    view.LogicalToScrolledPoints(points.data(), static_cast<int>(points.size()));
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, sFeedbackColour);
    CPen* previousPen = dc->SelectObject(&pen);
    // Not-XOR, as the select tool's moving copies: the black feedback pen shows on a white plan and
    // a second drawing takes it away again.
    const int previousRop = dc->SetROP2(R2_NOTXORPEN);
    dc->Polyline(points.data(), static_cast<int>(points.size()));
    dc->SetROP2(previousRop);
    dc->SelectObject(previousPen);
}

void WZPolygon::EraseCreationBand(const CDrawContext& view, CDC* dc, UINT flags)
{
    // Drawing the band a second time removes it only if the vertices are still those it was drawn
    // with. Callers must therefore erase before they change the shape. With kFlagRedrawBand set
    // the second drawing is left out and just the flag is cleared.
    if (IsFeedbackDrawn() && (flags & qvx::kFlagRedrawBand) == 0)
        DrawCreationBand(view, dc);
    SetFeedbackDrawn(FALSE);
}

void WZPolygon::ShowCreationBand(const CDrawContext& view, CDC* dc)
{
    DrawCreationBand(view, dc);
    SetFeedbackDrawn(dc != nullptr);
}

int WZPolygon::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (IsBeingCreated())
        return 0;
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
    const int method = CreationMethod();
    mSides = SidesOf(method);
    if (method == 1)
        mPolygonFlags |= qvx::kPolyCreating | qvx::kPolyPlain;
    else if (method == 25)
        mPolygonFlags |= qvx::kPolyCreating | qvx::kPolyOpen;
    else if (IsClickByClick(method))
        mPolygonFlags |= qvx::kPolyCreating | qvx::kPolyOpen | qvx::kPolyPlain;
    mStart = CreationPoint(view, x, y);
    mEnd = mStart;
    SetFeedbackDrawn(FALSE);
    ClearVertices();
    if (IsClickByClick(method)) {
        // The first vertex is the fixed start, the second is the one that follows the mouse.
        // OnPlanDrag overwrites the last vertex on every move, so with a single one the start
        // itself would wander.
        AppendPoint(mStart);
        AppendPoint(mStart);
    }
    return OnPlanDrag(view, code, dc, flags, x, y);
}

int WZPolygon::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    WZVector3 end = CreationPoint(view, x, y);
    end.z = mStart.z;
    const int method = CreationMethod();
    const bool band = HasCreationBand(*this);
    if (band)
        EraseCreationBand(view, dc, flags);
    if (!IsClickByClick(method)) {
        mEnd = end;
        BuildShape(method, mSides, mStart, mEnd, view.mViewDirection);
        UpdateNormal();
        if (band)
            ShowCreationBand(view, dc);
        return 0;
    }
    const int n = GetVertexCount();
    // Compares with the last fixed vertex, the one before the moving vertex. If the mouse is still
    // on it, x is shifted by 0.00001 so that the two do not have exactly the same plan position.
    if (n >= 2 && WZVector3::CoincidePlan(mVertices[static_cast<size_t>(n - 2)].pos, end))
        end.x += 0.00001;
    mEnd = end;
    if (n >= 1)
        mVertices.back().pos = end;
    SetBit(mFlags, qvx::kFlagClosedOutline, FALSE);
    DropTriangles();
    if (band)
        ShowCreationBand(view, dc);
    return 0;
}

void WZPolygon::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    const int method = CreationMethod();
    if (method != 25 && method != 28)
        SetContourPlane(TRUE);
    const bool band = HasCreationBand(*this);
    if (band)
        EraseCreationBand(view, dc, flags);
    if (IsBeingCreated()) {
        // While drawing goes on, a release fixes the current point by adding a new moving vertex
        // behind it and returns. The steps below are for a finished shape.
        AddPoint(mEnd, FALSE);
        SetColor(mColor);
        if (band)
            ShowCreationBand(view, dc);
        return;
    }
    // An outline drawn click by click was finished by EndCreation; only a drag builds a shape here.
    if (!IsClickByClick(method)) {
        // BuildSphere turns its profile about mAnchor, so the centre has to be set before the
        // shape is built: corners (0, 0) and (10, 6) give (5, 3).
        mAnchor = (mStart + mEnd) * 0.5;
        BuildShape(method, mSides, mStart, mEnd, view.mViewDirection);
    }
    if (method == 26) {
        SetColor(mColor);
        IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
        for (auto& cell : MakeTerrainSheet(mStart, mEnd, kSheetCellSize)) {
            if (doc == nullptr)
                continue;
            // Copies of the rubber band: finished pieces, not feedback.
            cell->SetToolFeedback(FALSE);
            cell->SetSimpleDrawing(FALSE);
            doc->AssignObjectNumber(cell.get(), FALSE, nullptr);
            WZPolygon* added = cell.release();
            doc->AddObject(added, FALSE, TRUE);
            doc->MarkSelectedState(added);
        }
    }
    if (method == 27)
        BuildSphere(mSides);
    GetBounds(view);
    // IsFrontFacing relies on the flag that GetBounds has just set, hence the call before the test
    // and another after Reverse. Terrain sheets and spheres are left in the order they were built.
    if (method != 26 && method != 27 && !IsFrontFacing()) {
        Reverse();
        GetBounds(view);
    }
    if (method != 25 && method != 28)
        SetContourPlane(NewPolygonsArePlanes());
    const COLORREF colour = IsOpen() ? GetLineColor() : mColor;
    for (WZColorVertex& v : mVertices)
        v.colour = colour;
    if (mDoc != nullptr)
        mDoc->UpdateAllViews(1, this);
}

void WZPolygon::EndCreation(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags)
{
    if (HasCreationBand(*this))
        EraseCreationBand(view, dc, flags);
    if (IsBeingCreated()) {
        // Removes the vertex that was still following the mouse. A closed outline may then end on
        // a click at its start, and that repeated point goes too, since closing is implied.
        DropLastVertex();
        if (mVertices.size() > 1 && !IsOpen() && WZVector3::CoincidePlan(mVertices.back().pos, mVertices.front().pos))
            DropLastVertex();
    }
    if (!IsOpen() && !IsPlain())
        SetContourPlane(TRUE);
    // GetBounds returns early for tool feedback that is being created, so the creating flag has to
    // be cleared first or the bounds and the facing tested below would be out of date. Splines and
    // tracks keep the direction in which they were drawn.
    SetPolyFlag(qvx::kPolyCreating, FALSE);
    GetBounds(view);
    if (!IsFrontFacing() && mKind != qvx::kKindSpline && mKind != qvx::kKindTrack) {
        Reverse();
        GetBounds(view);
    }
    SetBit(mFlags, qvx::kFlagEditHighlight, FALSE);
}
