// Route bounds and drawing (through the pieces, with radius warnings while the route is edited),
// vertex dragging, the context commands, the grid rows that differ from a polygon's and the
// conversion into independent objects.

#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/PlanSphere.h"
#include "track/TrackDocument.h"
#include "track/line/WZLine.h"
#include "track/route/WZTrack.h"
#include "track/TrackCodes.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kTrackOnlyMode;
using qvx::track::kInvalidValueMessage;
// Starting value for the smallest and largest plan coordinates in GetBounds, so that the first
// piece replaces it whatever its position within this range.
constexpr double kRouteFar = 999999999999.9;
constexpr COLORREF kBelowLayerRadius2D = RGB(0, 255, 255);
constexpr COLORREF kBelowFixedRadius2D = RGB(0, 63, 255);
constexpr COLORREF kBelowLayerRadius3D = RGB(255, 0, 0);
constexpr COLORREF kBelowFixedRadius3D = RGB(255, 192, 0);

// Grows one rectangle to hold another, where left > right or top > bottom marks an empty one. An
// empty r is ignored and an empty target is replaced outright. Without that, {1,1,0,0} united with
// {5,5,9,9} would give {1,1,9,9} and drag the result towards the origin.
void Unite(RECT& into, const RECT& r)
{
    if (r.left > r.right || r.top > r.bottom)
        return;
    if (into.left > into.right || into.top > into.bottom) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

} // namespace

// Radius that Draw2D and Draw3D compare with the layer's minimum and the fixed radius. Kinds
// without a curve answer 99999.9, so they raise no warning for limits up to that size.
double WZTrack::WarnedRadius(const WZObject& piece)
{
    const int kind = piece.GetKind();
    return kind == qvx::kKindCircle || kind == qvx::kKindSpiral ? piece.GetRadius() : 99999.9;
}

// Gathers the route's extents and rectangles from its pieces. Afterwards mStart and mEnd hold the
// smallest and largest plan x and y, while their z stays the height of the first and last vertex,
// so they are not a plain bounding box.
void WZTrack::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    // Pieces are rebuilt only when they are missing or the route is being edited; otherwise the
    // existing ones are measured again.
    if ((!mVertices.empty() && mPieces.empty()) || IsToolFeedback() || GetEditedObject() == this)
        BuildPieces();
    // The polygon's pass may change both points, so they are saved and put back before the pieces
    // are measured.
    const WZVector3 start = mStart;
    const WZVector3 end = mEnd;
    WZPolygon::GetBounds(view);
    mStart = start;
    mEnd = end;
    if (!mVertices.empty()) {
        mStart.z = mVertices.front().pos.z;
        mEnd.z = mVertices.back().pos.z;
    }
    if (mPieces.empty()) {
        mStart = WZVector3(0.0, 0.0, mStart.z);
        mEnd = WZVector3(0.0, 0.0, mEnd.z);
    } else {
        mStart.x = mStart.y = kRouteFar;
        mEnd.x = mEnd.y = -kRouteFar;
    }
    // Both rectangles start empty in the sense Unite uses, so the first piece with a real
    // rectangle sets them.
    RECT screen{1, 1, 0, 0};
    RECT paint{1, 1, 0, 0};
    for (const auto& piece : mPieces) {
        piece->SetSimpleDrawing(IsSimpleDrawing());
        piece->GetBounds(view);
        WZVector3 upper;
        WZVector3 lower;
        piece->GetExtents(upper, lower);
        // One track piece is enough to mark the whole route as track. The flag is only set here,
        // not cleared when no piece is track.
        if (piece->IsTrack())
            SetBit(mFlags, qvx::kFlagTrack, TRUE);
        mStart.x = std::min(mStart.x, lower.x);
        mStart.y = std::min(mStart.y, lower.y);
        mEnd.x = std::max(mEnd.x, upper.x);
        mEnd.y = std::max(mEnd.y, upper.y);
        Unite(screen, piece->GetScreenRect());
        Unite(paint, piece->GetPaintRect());
    }
    // With no pieces, the rectangles left by the polygon's pass stay in place.
    if (!mPieces.empty()) {
        mScreenRect = screen;
        mPaintRect = paint;
    }
    if (mDoc != nullptr && mDoc->mIn3DMode)
        return;
    qvx::track::SetSphereFromPlanRect(*this, view, mPaintRect);
}

// With a sphere passed in, the pieces are merged into it and the route's own centre and radius
// stay untouched. Without one, the route's own sphere is computed from the pieces.
void WZTrack::ComputeBoundingSphere(WZSphere* accumulate)
{
    if (IsInvisibleIn3D() || (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr)) {
        GetCenter(mCenter);
        mRadius = 0.0;
        // A squared distance cannot be negative, so a test against this value fails even for a
        // point exactly at the centre.
        mRadiusSq = -1e-7;
        return;
    }
    if (accumulate != nullptr) {
        for (const auto& piece : mPieces)
            piece->MergeBoundingSphere(accumulate);
        return;
    }
    WZSphere own;
    // The seed sphere has half the distance from mStart to mEnd as its radius: for (0,0,0) and
    // (30,40,0) the distance is 50 and the radius 25. The pieces can then enlarge it.
    own.center = mAnchor;
    own.radius = WZVector3::Distance(mStart, mEnd) / 2.0;
    own.radiusSq = own.radius * own.radius;
    for (const auto& piece : mPieces) {
        piece->ComputeBoundingSphere(nullptr);
        if (piece->mRadius > 0.0)
            piece->MergeBoundingSphere(&own);
    }
    mCenter = own.center;
    mRadius = own.radius;
    mRadiusSq = own.radiusSq;
}

int WZTrack::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    // Routes that are not track are left out of drawing passes after the first and of the
    // track-only view.
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    const size_t count = mVertices.size();
    if (count == 0 || count > kMaxDrawnVertices)
        return 0;
    // A single vertex has no piece to draw, so a short horizontal stroke marks it, 12 units long
    // or 1 in the previews.
    if (count == 1) {
        const POINT p = view.WorldToPlan(mVertices.front().pos);
        const int length = view.mPreviewA || view.mPreviewB ? 1 : 12;
        view.DrawLine2D(dc, p.x, p.y, p.x + length, p.y);
        return 1;
    }
    const bool edited = IsToolFeedback() || GetEditedObject() == this;
    // This comes down to two cases: there are no pieces yet, or the route is both edited and being
    // dragged. GetBounds then builds the pieces drawn below.
    if (((!mVertices.empty() && mPieces.empty()) || edited) && (mBeingDragged || mPieces.empty()))
        GetBounds(view);
    const double fixed = qvx::track::ConnectionSettingsOf(mDoc).fixedRadius;
    const double layerRadius = mLayer != nullptr ? mLayer->mMinRadius : 0.0;
    for (const auto& piece : mPieces) {
        piece->SetSimpleDrawing(IsSimpleDrawing());
        // The layer's limit is tested first and wins when a radius is below both. With a layer
        // minimum of 10 and a fixed radius of 15, a curve of 8 gets the layer colour, one of 12
        // the fixed-radius colour and one of 20 the normal pen. Without a layer the limit is 0,
        // which a positive radius cannot fall below.
        if (mBeingDragged && edited && WarnedRadius(*piece) < layerRadius)
            piece->DrawFeedback(view, kBelowLayerRadius2D, dc);
        else if (mBeingDragged && edited && WarnedRadius(*piece) < fixed)
            piece->DrawFeedback(view, kBelowFixedRadius2D, dc);
        else
            piece->Draw2D(view, pen, dc);
    }
    return 1;
}

void WZTrack::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    // A selected route is drawn in the colour passed in, even where a radius is too small. Unlike
    // in the plan, the warning here does not depend on a drag.
    const bool warn = (IsToolFeedback() || view.mViewMode == kTrackOnlyMode) && !IsSelected() && IsTrack();
    const double fixed = qvx::track::ConnectionSettingsOf(mDoc).fixedRadius;
    const double layerRadius = mLayer != nullptr ? mLayer->mMinRadius : 0.0;
    for (const auto& piece : mPieces) {
        COLORREF shown = colour;
        if (warn && WarnedRadius(*piece) < layerRadius)
            shown = kBelowLayerRadius3D;
        else if (warn && WarnedRadius(*piece) < fixed)
            shown = kBelowFixedRadius3D;
        piece->Draw3D(view, mode, shown);
    }
}

// ------------------------------------------------------------------------------------------- editing

int WZTrack::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    TakeFixedRadiusRequest();
    return WZPolygon::OnPlanButton(view, code, dc, flags, x, y);
}

void WZTrack::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    TakeFixedRadiusRequest();
    WZPolygon::OnPlanRelease(view, code, dc, flags, x, y);
    // Set after the base class has handled the release, so the flag is not raised by this method
    // while that call runs.
    mSkipNextBuild = true;
}

// Moves one vertex and rebuilds the pieces. Without alt the point is rounded to the grid; with alt
// it snaps to the object found there, or else an end vertex may close the path.
void WZTrack::DragVertex(const CDrawContext& view, CDC* dc, int index, WZVector3 p, bool alt)
{
    if (index < 0 || static_cast<size_t>(index) >= mVertices.size())
        return;
    const BOOL highlighted = IsEditHighlighted();
    SetEditHighlighted(TRUE);
    if (dc != nullptr) {
        dc->SetROP2(R2_XORPEN);
        // Drawing in XOR mode a second time restores the pixels, so this call removes the old
        // image and the one after BuildPieces shows the new one. Both need the same highlight
        // state, which is why it is forced on here and restored only at the end.
        DrawFeedback(view, sFeedbackColour, dc);
    }
    mBeingDragged = true;
    TakeFixedRadiusRequest();
    WZObject* other = alt && mDoc != nullptr ? mDoc->FindObjectAt(view, p) : nullptr;
    if (!alt) {
        RoundToGrid(p);
    } else if (other != nullptr && other != this) {
        p = other->NearestVertex(p);
        // The height comes from the other object at the snapped position, so the vertex meets it
        // in elevation as well as in plan.
        p.z = other->GetHighestAt(p);
    } else if (mVertices.size() >= 3 && (index == 0 || static_cast<size_t>(index) + 1 == mVertices.size())) {
        // Close the path when the dragged end comes within half a pixel of the other end's segment.
        const bool first = index == 0;
        // The segment runs from a to b, where b is the opposite end of the path and a is its
        // neighbour. Dragging the first vertex therefore tests against the last two vertices, and
        // dragging the last one against the first two.
        const WZVector3 a = first ? mVertices[mVertices.size() - 2].pos : mVertices[1].pos;
        const WZVector3 b = first ? mVertices.back().pos : mVertices.front().pos;
        const WZVector3 d = b - a;
        const double dd = d.PlanLengthSq();
        WZVector3 foot = a;
        if (dd >= 1e-15) {
            // Projects p onto the segment, with t clamped so that the foot stays between a and b.
            // For a = (0,0), b = (10,0) and p = (4,0.01), t is 0.4 and the foot is (4,0). A
            // segment of almost no length keeps a as its foot.
            const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / std::max(dd, 1e-24), 0.0, 1.0);
            foot = a + d * t;
        }
        // Half a pixel in world units: at a zoom of 20 it is 0.025, so the 0.01 offset in the
        // example above closes the path. The vertex then takes b itself, height included, not the
        // foot.
        const double half = 0.5 / view.Zoom();
        if (WZVector3::PlanDistanceSq(p, foot) < half * half)
            p = b;
    }
    mVertices[static_cast<size_t>(index)].pos = p;
    DropTriangles();
    // Handles may be absent or fewer than the vertices, so the matching one is moved only if it
    // exists.
    if (static_cast<size_t>(index) < mHandles.size() && mHandles[static_cast<size_t>(index)] != nullptr)
        mHandles[static_cast<size_t>(index)]->SetStartPoint(p);
    BuildPieces();
    if (dc != nullptr) {
        DrawFeedback(view, sFeedbackColour, dc);
        dc->SetROP2(R2_COPYPEN);
    }
    SetEditHighlighted(highlighted);
}

// Returns 0 for the two commands handled here. Another code gives its difference from
// kDeleteVertices, which cannot be 0 at that point.
int WZTrack::HandleCommand(const CDrawContext& view, CDC* dc, int code, const WZVector3& p)
{
    if (code == kAddVertex) {
        TakeFixedRadiusRequest();
        if (dc != nullptr) {
            dc->SetROP2(R2_XORPEN);
            DrawFeedback(view, sFeedbackColour, dc);
        }
        AddPoint(p, TRUE);
        // Handles are placed again only if they were already showing, so that they match the
        // changed vertex list.
        if (!GetHandles().empty())
            PlaceVertexHandles();
        BuildPieces();
        if (dc != nullptr) {
            DrawFeedback(view, sFeedbackColour, dc);
            dc->SetROP2(R2_COPYPEN);
        }
        return 0;
    }
    if (code == kDeleteVertices) {
        TakeFixedRadiusRequest();
        DeleteSelectedVertices();
        if (!GetHandles().empty())
            PlaceVertexHandles();
        BuildPieces();
        return 0;
    }
    return code - kDeleteVertices;
}

int WZTrack::ApplyPropertyEdit(int row, const CString& text)
{
    // These rows go to the polygon before the text is parsed as a length, so the check below does
    // not apply to them.
    if (row >= 2 && row <= 4)
        return WZPolygon::ApplyPropertyEdit(row, text);
    double v = 0.0;
    if (mDoc == nullptr || !mDoc->ParseLength(text, v) || !std::isfinite(v)) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kInvalidValueMessage, MB_OK);
        return 0;
    }
    const WZVector3 origin = mDoc->mGridOrigin;
    switch (row) {
    case 5: {
        const double height = GetMaxElevation() - GetMinElevation();
        // A flat route has no height to scale, and dividing by it would give a useless factor.
        if (height < 1e-6)
            return 0;
        const CWZPreferences* prefs = CWZPreferences::Instance();
        // The point that stays put while scaling; without preferences it is mStart. Changing a
        // height of 4 to 6 scales by 1.5, in z alone or in all directions depending on the
        // preference.
        const WZVector3 fixedPoint = prefs == nullptr || prefs->mFixedStart ? mStart : mEnd;
        if (prefs != nullptr && prefs->mNonproportionalResizing)
            ScaleZ(v / height, &fixedPoint);
        else
            ScaleAbout(v / height, &fixedPoint);
        BuildPieces();
        break;
    }
    // Typed coordinates include the grid origin, so it is subtracted first. With an origin of 100,
    // an entry of 130 and mStart.x at 20, the target is 30 and the whole route moves by 10.
    case 6: Translate2D(v - origin.x - mStart.x, 0.0); break;
    case 7: Translate2D(0.0, v - origin.y - mStart.y); break;
    case 9: Translate2D(v - origin.x - mEnd.x, 0.0); break;
    case 10: Translate2D(0.0, v - origin.y - mEnd.y); break;
    case 8: SetStartPoint(WZVector3(mStart.x, mStart.y, v - origin.z)); break;
    case 11: SetEndPoint(WZVector3(mEnd.x, mEnd.y, v - origin.z)); break;
    default: return 0;
    }
    RefreshPlanBounds();
    return 1;
}

// Consecutive straights become one line where the piece continues an end of the last line added.
void WZTrack::ConvertToObjects(bool select, bool record)
{
    if (mDoc == nullptr)
        return;
    WZObject* last = nullptr;
    bool first = true;
    for (const auto& owned : mPieces) {
        WZObject* piece = owned.get();
        if (last != nullptr && last->GetKind() == qvx::kKindLine && piece->GetKind() == qvx::kKindLine) {
            const WZVector3 s = piece->GetStartPoint();
            const WZVector3 e = piece->GetEndPoint();
            // The limit applies to the squared distance, so two ends meet when they are less than
            // 1e-8 apart in plan. Height is not compared.
            const auto meets = [](const WZVector3& a, const WZVector3& b) { return WZVector3::PlanDistanceSq(a, b) < 1e-16; };
            // For example, a last line from (0,0) to (5,0) followed by a piece from (5,0) to (9,0)
            // becomes one line from (0,0) to (9,0).
            if (meets(s, last->GetEndPoint()))
                last->SetEndPoint(e);
            else if (meets(e, last->GetEndPoint()))
                last->SetEndPoint(s);
            else if (meets(s, last->GetStartPoint()))
                last->SetStartPoint(e);
            else if (meets(e, last->GetStartPoint()))
                last->SetStartPoint(s);
            // The line is already in the document at this point, so its bounds must follow the
            // moved end.
            last->RefreshPlanBounds();
            continue;
        }
        WZObject* copy = piece->CreateSame();
        if (copy == nullptr)
            continue;
        copy->SetToolFeedback(FALSE);
        mDoc->AssignObjectNumber(copy, TRUE, nullptr);
        copy->RefreshPlanBounds();
        mDoc->AddObject(copy, FALSE, TRUE);
        if (select) {
            // The second argument is FALSE for the first copy and TRUE for the later ones.
            mDoc->SelectObject(copy, !first, TRUE, TRUE);
            first = false;
        }
        if (record)
            mDoc->RecordChange(nullptr, copy, TRUE);
        // Points at the copy in the document, not at the route's piece, so joining straights
        // leaves the route itself unchanged.
        last = copy;
    }
}

// Appends one copy for each piece that can be copied, without joining straights or touching the
// document. The list holds plain pointers and does not delete them, so the caller must take care
// of the copies.
void WZTrack::CopyPiecesTo(CObList& list) const
{
    for (const auto& piece : mPieces) {
        if (WZObject* copy = piece->CreateSame()) {
            copy->SetToolFeedback(FALSE);
            list.AddTail(copy);
        }
    }
}
