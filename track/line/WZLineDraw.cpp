// WZLine: bounds, bounding sphere, plan and 3D drawing and the drawing export.

#include "track/line/WZLine.h"

#include "track/line/LinePlanLine.h"

#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackDocument.h"
#include "track/TrackLabel.h"
#include "track/TrackTies.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZSymbol.h"
#include "preferences/CWZPreferences.h"
#include "objects/DrawingPalette.h"
#include "track/TrackDisplayList.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <typeinfo>

namespace {

// S may lie to the right of or below E in plan, which gives a rectangle with swapped sides.
// Growing such a rectangle would shrink it instead.
RECT Normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

RECT Grown(const RECT& r, LONG by)
{
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

int PenWidthOfStyle(int style)
{
    // Styles 1 to 4 give widths 2 to 5, and other styles add no width to the bounds.
    return style >= 1 && style <= 4 ? style + 1 : 0;
}

// The length label in the document's dimension style; null while the document hides its dimensions.
std::optional<WZSymbol> LengthLabel(const IDocumentModel* model, double length)
{
    std::optional<WZSymbol> label = qvx::track::DocumentLabel(model, model != nullptr ? model->FormatLength(length) : CString());
    if (!label || label->mHidden)
        return std::nullopt;
    return label;
}

// The plan points a length label may reach, beside both ends on its side (both sides while centred),
// so that the label is repainted with its line.
void GrowByLengthLabel(const CDrawContext& view, const WZSymbol& label, const WZVector3& s, const WZVector3& e,
                       RECT& rect)
{
    // The step w goes q to the label's side and q / 2 along the line. For a level line with q = 2
    // and the label above, w is (1,2), and the rectangle grows to S + (2,4) and E + (2,4).
    const double heading = std::atan2(e.y - s.y, e.x - s.x);
    const double q = label.mOffset;
    // The side is negative only for a label that is below and not also above; a centred one starts
    // on the positive side and gets the opposite points further down.
    const double side = label.mBelow && !label.mAbove ? -1.0 : 1.0;
    const WZVector3 w(side * q * -std::sin(heading) + q / 2.0 * std::cos(heading),
                      side * q * std::cos(heading) + q / 2.0 * std::sin(heading), 0.0);
    const auto grow = [&](const WZVector3& p) {
        const POINT plan = view.WorldToPlan(p);
        rect.left = std::min<LONG>(rect.left, plan.x - 1);
        rect.top = std::min<LONG>(rect.top, plan.y - 1);
        rect.right = std::max<LONG>(rect.right, plan.x + 1);
        rect.bottom = std::max<LONG>(rect.bottom, plan.y + 1);
    };
    grow(s + w * 2.0);
    grow(e + w * 2.0);
    if (!label.mAbove && !label.mBelow) {
        grow(s - w);
        grow(e - w);
    }
}

void GrowSphere(WZSphere& s, const WZVector3& x)
{
    // An empty sphere becomes a point at x, so the first point does not get mixed with a
    // meaningless centre.
    if (s.IsEmpty()) {
        s.center = x;
        s.radius = 0.0;
        s.radiusSq = 0.0;
        return;
    }
    const WZVector3 d = x - s.center;
    const double dd = d.LengthSq();
    if (dd < s.radiusSq)
        return;
    const double l = std::sqrt(dd);
    // The point of the old sphere opposite x. The new centre lies halfway between it and x; a
    // sphere without a radius uses its centre instead, which also avoids dividing by zero.
    const WZVector3 far = s.radius < 1e-11 || l == 0.0 ? s.center : s.center - d * (s.radius / l);
    s.center = (far + x) * 0.5;
    // The radius is the distance from the old centre to x, which is at least as large as needed.
    // Centre 0 with radius 1 and x at 3 gives centre 1 and radius 3, covering -2 to 4.
    s.radiusSq = dd;
    s.radius = l;
}

} // namespace

WZVector3 WZLine::DrawnEnd() const
{
    const WZVector3 d = mEnd - mStart;
    const double l = d.Length();
    // A line without length has no direction to extend, so E is returned before the division.
    if (!IsExtendedEnd() || l <= 0.0)
        return mEnd;
    // Lengthens the line by 0.2 past E along its own direction: a length of 10 is scaled by 1.02.
    // E itself is unchanged.
    return mStart + d * ((l + 0.2) / l);
}

void WZLine::GetBounds(const CDrawContext& view)
{
    // Once prepared, the bounds are left alone while the document freezes them in 3D mode.
    if ((mFlags & qvx::kFlagPrepared3D) && mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
    if (mLayer == nullptr)
        return;
    // Repairs come first so that no damaged value reaches the mapping or the document.
    if (RepairCoordinates()) {
        CWZPreferences* prefs = CWZPreferences::Instance();
        if (prefs != nullptr)
            prefs->SetHighlightZeroLengthLines(1);
        // The counter belongs to the document, so at most four such messages appear for it,
        // however many lines are damaged.
        if (mDoc != nullptr && mDoc->mIllegalLineReports < 4) {
            ++mDoc->mIllegalLineReports;
            CString text;
            text.Format("An illegal line with zero length was found.\nIt has been made visible as Object Number %d.\n",
                        mNumber);
            mDoc->Services().MessageBox(text, MB_OK, 5345);
        }
    }
    // Measured after the repair, which may have given the line a length again.
    const bool zero = LengthSquared3D() < 1e-24;
    SetBit(mFlags4, qvx::kFlag4Degenerate, zero);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // E is really moved, by (0.5, 0.5) in plan, so the line can be seen and picked. A line in
    // creation is left out because its ends may still coincide.
    if (zero && prefs != nullptr && prefs->mHighlightZeroLengthLines && !(mFlags2 & qvx::kLineCreating)) {
        mEnd.x = mStart.x + 0.5;
        mEnd.y = mStart.y + 0.5;
    }
    // A line under about 0.0003 long in plan that rises by more than 0.01 is a vertical one and
    // cannot carry track. This has to precede the track tests below.
    if (LengthSquared2D() < 1e-7 && mEnd.z - mStart.z > 0.01)
        SetBit(mFlags, qvx::kFlagTrack, FALSE);
    if (IsTrack())
        mLayer->mHasTrackMark = 1;

    const WZVector3 drawn = DrawnEnd();
    mStartPlan = view.WorldToPlan(mStart);
    mEndPlan = view.WorldToPlan(drawn);
    mScreenRect = Normalised(RECT{mStartPlan.x, mStartPlan.y, mEndPlan.x, mEndPlan.y});
    const double zoom = view.Zoom();
    LONG g = ToLogical(PenWidthOfStyle(mStyle) * zoom * view.mLineWidthFactor + 0.1);
    if (mTrackDrawMode != 0)
        g += ToLogical(0.5 * (0.5 + zoom) * mWidth);
    // Thin lines keep a margin of at least 28 logical units around them.
    g = std::max<LONG>(g, 28);
    if (IsTrack()) {
        const LONG o = ToLogical(0.5 * qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kTieLength) * zoom + 0.9);
        // The margin covers half a tie plus 14 units and is at least 40 for track: half a tie of
        // 100 gives 114, one of 20 gives 40.
        g = std::max<LONG>(g, o >= 26 ? o + 14 : 40);
    }
    mScreenRect = Grown(mScreenRect, g);
    mPaintRect = Grown(mScreenRect, 20);
    // Markers reach beyond the line, so the paint area grows by a tenth of the line's length in
    // view units.
    if (mStartMarker != 0 || mEndMarker != 0)
        mPaintRect = Grown(mPaintRect, ToLogical(zoom * std::sqrt(LengthSquared3D())) / 10);
    mPaintRect = Normalised(mPaintRect);
    // A solid follows every change of its line.
    if (IsSolidStyle())
        BuildSolid(0, 0.0);
    else
        mSolid.reset();
    // The solid's rectangles replace the ones worked out above. BuildSolid may leave no solid, and
    // then the line's own remain.
    if (mSolid) {
        mSolid->GetBounds(view);
        mScreenRect = mSolid->GetScreenRect();
        mPaintRect = mSolid->GetPaintRect();
    }
    // Comes after the solid has set the paint rectangle, or the room for the label would be lost.
    // The screen rectangle stays without the label.
    if (GetShowLength()) {
        if (const std::optional<WZSymbol> label = LengthLabel(mDoc, Length3D()))
            GrowByLengthLabel(view, *label, mStart, drawn, mPaintRect);
    }
    if (mDoc != nullptr && mDoc->mIn3DMode)
        mFlags |= qvx::kFlagPrepared3D;
    // The middle is worked out once on request; clearing the bit keeps a later call from
    // overwriting it.
    if (mFlags & qvx::kFlagMidPending) {
        mFlags &= static_cast<unsigned short>(~qvx::kFlagMidPending);
        mMid = (mStart + mEnd) * 0.5;
    }
    // In 3D mode the sphere does not come from the flat rectangle, so the one already held is
    // kept.
    if (mDoc != nullptr && mDoc->mIn3DMode)
        return;
    // Dividing by the zoom turns the view units of the paint rectangle back into model units.
    const double l = mPaintRect.left / zoom, r = mPaintRect.right / zoom;
    const double t = mPaintRect.top / zoom, b = mPaintRect.bottom / zoom;
    const double u = (l + r) / 2.0, v = (t + b) / 2.0;
    // The rectangle has two axes, and the view direction says which: x and y for 2 and 5, y and z
    // for 0 and 3, otherwise x and z. The third coordinate is 0.
    switch (view.mViewDirection) {
    case 2:
    case 5: mCenter = WZVector3(u, v, 0.0); break;
    case 0:
    case 3: mCenter = WZVector3(0.0, u, v); break;
    default: mCenter = WZVector3(u, 0.0, v); break;
    }
    // Half the diagonal, squared: a paint area of 6 by 8 gives 100 / 4 = 25, so the radius is 5.
    mRadiusSq = ((l - r) * (l - r) + (t - b) * (t - b)) / 4.0;
    mRadius = std::sqrt(mRadiusSq);
}

void WZLine::ComputeBoundingSphere(WZSphere* accumulate)
{
    const bool hiddenLayer = mLayer != nullptr && !mLayer->mVisible;
    if (hiddenLayer) {
        mCenter = (mStart + mEnd) * 0.5;
        mRadius = 0.0;
        // The negative square marks a line that takes up no room, and MergeBoundingSphere skips
        // it. A sphere passed in by the caller stays untouched.
        mRadiusSq = -1e-7;
        return;
    }
    if (mSolid) {
        // With a sphere to add to, only that sphere changes; without one, the line takes over the
        // solid's values as its own.
        if (accumulate != nullptr) {
            mSolid->MergeBoundingSphere(accumulate);
        } else {
            mSolid->ComputeBoundingSphere(nullptr);
            mCenter = mSolid->mCenter;
            mRadius = mSolid->mRadius;
            mRadiusSq = mSolid->mRadiusSq;
        }
        return;
    }
    WZSphere own;
    WZSphere& s = accumulate != nullptr ? *accumulate : own;
    if (accumulate == nullptr) {
        own.center = (mStart + mEnd) * 0.5;
        // Starts with a small sphere in the middle and grows it over both ends. A line from 0 to 8
        // starts at 4 with radius 2, becomes 3 with 4, then 3.5 with 5, which covers -1.5 to 8.5.
        own.radius = std::sqrt(LengthSquared3D()) / 4.0;
        own.radiusSq = own.radius * own.radius;
    }
    GrowSphere(s, mStart);
    // The drawn end is used, so the extension of a coupler also lies inside the sphere.
    GrowSphere(s, DrawnEnd());
    if (accumulate == nullptr) {
        mCenter = own.center;
        mRadius = own.radius;
        mRadiusSq = own.radiusSq;
    }
}

void WZLine::MergeBoundingSphere(WZSphere* accumulate) const
{
    if (accumulate == nullptr)
        return;
    if (mSolid)
        mSolid->MergeBoundingSphere(accumulate);
    // A negative square comes from a hidden layer, and such a line adds nothing of its own.
    if (mRadiusSq < 0.0)
        return;
    if (accumulate->IsEmpty()) {
        accumulate->center = mCenter;
        accumulate->radius = mRadius;
        accumulate->radiusSq = mRadiusSq;
        return;
    }
    const double d = WZVector3::Distance(mCenter, accumulate->center);
    const double big = accumulate->radius;
    if (d + mRadius <= big)
        return;
    // With the centres together there is no direction between them, and the larger radius covers
    // both.
    if (d * d < 1e-32) {
        accumulate->radius = std::max(big, mRadius);
        accumulate->radiusSq = accumulate->radius * accumulate->radius;
        return;
    }
    const WZVector3 u = (mCenter - accumulate->center) * (1.0 / d);
    // Finds how far the two spheres reach backwards from the old centre. Radius 2 at 0 and radius
    // 1 at 5 give f = 2, ends at -2 and 6, and so centre 2 with radius 4.
    const double f = std::max(big, mRadius - d);
    const WZVector3 p1 = accumulate->center - u * f;
    const WZVector3 p2 = accumulate->center + u * (d + mRadius);
    accumulate->center = (p1 + p2) * 0.5;
    accumulate->radius = WZVector3::Distance(accumulate->center, p1);
    accumulate->radiusSq = accumulate->radius * accumulate->radius;
}

int WZLine::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    // Like every other plain object, a line that is no track shows in the last pass only: the
    // ballast passes before it would draw the same pixels that the last pass draws over again.
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == 5))
        return 0;
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
    const double length = Length3D();
    // Written as a negated comparison so that a length that is not a number is refused as well.
    if (!(length >= 1e-12))
        return 0;
    // The pen made here lives only in this call, so the previous pen must be selected again before
    // the function returns and destroys it.
    CPen own;
    CPen* previous = dc->SelectObject(pen != nullptr ? pen : GetPen(view, nullptr, &own));
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc != nullptr) {
        // The track drawing below reads its tie spacing from this shared state, so it must be set
        // for this line first.
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(length, qvx::track::Dimension(doc, mLayer, IDocumentModel::kTieSpacing));
        // The members of the solid are drawn in addition to the line, which still gets its edges
        // below. A preview leaves them out to keep dragging light.
        if (IsSolidStyle() && !(mFlags2 & qvx::kLinePreview)) {
            if (WZGroup* solid = EnsureSolid(view)) {
                for (POSITION pos = solid->Members().GetHeadPosition(); pos != nullptr;)
                    static_cast<WZObject*>(solid->Members().GetNext(pos))->Draw2D(view, pen, dc);
            }
        }
        // Full track is drawn only in track draw mode 0 and outside a preview; everything else is
        // shown by its edges.
        if (IsTrack() && mTrackDrawMode == 0 && !(mFlags2 & qvx::kLinePreview))
            qvx::track::DrawTrack2D(*doc, view, dc, mStart, mEnd, this, nullptr, nullptr);
        else
            qvx::track::DrawTrackEdges2D(view, this, mStart, mEnd, dc);
    } else {
        view.DrawLine2D(dc, mStartPlan.x, mStartPlan.y, mEndPlan.x, mEndPlan.y);
    }
    // Markers belong to the passes below 2, so they are not repeated over each ballast pass. The
    // line under the mouse shows marker 8 in place of its own.
    if (view.mDrawingPass < 2) {
        const bool emphasised = this == GetHoverObject();
        if (!HasNoStartMark() && (mStartMarker != 0 || emphasised))
            DrawEndMarker2D(view, dc, 0, emphasised ? 8 : mStartMarker, GetHeading());
        // The heading is turned by half a circle because the marker at E faces the opposite way to
        // the one at S.
        if (!(mFlags & qvx::kFlagTurnoutPart) && (mEndMarker != 0 || emphasised))
            DrawEndMarker2D(view, dc, 1, emphasised ? 8 : mEndMarker, GetHeading() + qvx::kPi);
        // View mode 5 puts marker 12 on open ends, those with neither a joined object nor a stored
        // link.
        if (view.mViewMode == 5) {
            if (mStartObject == nullptr && mStartLink == 0)
                DrawEndMarker2D(view, dc, 0, 12, GetHeading());
            if (mEndObject == nullptr && mEndLink == 0)
                DrawEndMarker2D(view, dc, 1, 12, GetHeading() + qvx::kPi);
        }
    }
    // From here on the pen made above is no longer in use, so it can be destroyed on return.
    dc->SelectObject(previous);
    if (GetShowLength() && view.mOutputOrigin.x == 0 && view.mOutputOrigin.y == 0)
        DrawLengthLabel2D(view, dc, length);
    return 1;
}

// What Draw2D does without a pen of the caller's, when all it draws is the edge line from end to start.
bool PlainPlanLineOfLine(WZObject& object, const CDrawContext& view, qvx::PlainPlanLine& out)
{
    // The exact type is compared because a derived class may draw itself differently.
    if (typeid(object) != typeid(WZLine))
        return false;
    auto& line = static_cast<WZLine&>(object);
    // These tests mirror the branches of Draw2D. Anything new that Draw2D draws for a line must be
    // excluded here too, or it would vanish from the quick path.
    if (line.IsTrack() || view.mDrawingPass > 1 || line.IsSolidStyle() || line.GetTrackDrawMode() != 0 || line.GetShowLength())
        return false;
    if (line.mStartMarker != 0 || line.mEndMarker != 0 || &line == line.GetHoverObject())
        return false;
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(line.mDoc);
    const double length = line.Length3D();
    if (doc == nullptr || !(length >= 1e-12) || view.mViewMode == 5)
        return false;
    // The record of the pen Draw2D would make, without making it: a GDI pen per line costs more
    // than the line's pixels.
    out.pen = line.PlanPenRecord(view);
    // Only the dash style is kept for the comparison; styles beyond PS_INSIDEFRAME cannot be given
    // as a simple pen, so such a line is left to Draw2D.
    out.pen.lopnStyle &= PS_STYLE_MASK;
    if (out.pen.lopnStyle > PS_INSIDEFRAME)
        return false;
    // Draw2D leaves this value in the shared state, so the quick path does the same for whatever
    // is drawn after it.
    view.TrackState().segmentTieSpacing =
        qvx::EvenTieSpacing(length, qvx::track::Dimension(doc, line.mLayer, IDocumentModel::kTieSpacing));
    const POINT from = view.WorldToPlan(line.mEnd);
    const POINT to = view.WorldToPlan(line.mStart);
    // The points are handed out relative to the scroll origin, which the caller therefore must not
    // subtract again.
    out.from = POINT{from.x - view.mScrollOrigin.x, from.y - view.mScrollOrigin.y};
    out.to = POINT{to.x - view.mScrollOrigin.x, to.y - view.mScrollOrigin.y};
    return true;
}

// The length as the document formats it, beside the middle of the line in the document's dimension style.
void WZLine::DrawLengthLabel2D(const CDrawContext& view, CDC* dc, double length) const
{
    const std::optional<WZSymbol> label = LengthLabel(mDoc, length);
    if (!label)
        return;
    WZVector3 at;
    GetCenter(at);
    label->Draw2D(view, dc, at, GetHeading());
}

void WZLine::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    // Makes up for a preparation that has not happened yet, so callers may draw a new line
    // directly.
    if (!(mFlags & qvx::kFlagPrepared3D))
        PrepareFor3D();
    if (!IsTrack() && view.mViewMode == 5)
        return;
    // A solid style is its solid in 3D: the line itself would show only in a plan drawn with OpenGL.
    if (IsSolidStyle()) {
        if (WZGroup* solid = EnsureSolid(view)) {
            if (!solid->IsPreparedFor3D())
                solid->PrepareFor3D();
            // Groups have no drawing of their own yet: the solid's faces draw one by one.
            for (POSITION pos = solid->Members().GetHeadPosition(); pos != nullptr;)
                static_cast<WZObject*>(solid->Members().GetNext(pos))->Draw3D(view, mode, colour);
        }
        return;
    }
    // A list compiled earlier replays the whole line, and nothing below has to be worked out
    // again.
    if (qvx::track::CallDisplayList(*this, view))
        return;
    const double lengthSq = LengthSquared3D();
    if (!(lengthSq >= 1e-13))
        return;
    // The name is pushed before the list begins and popped after it ends, so it does not become
    // part of the compiled list. The pop below must stay under the same condition.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    SetGlColor(view, colour);
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc != nullptr && IsTrack() && mTrackDrawMode == 0 && !(mFlags2 & qvx::kLinePreview)) {
        const double length = std::sqrt(lengthSq);
        const double spacing = qvx::EvenTieSpacing(length, qvx::track::Dimension(doc, mLayer, IDocumentModel::kTieSpacing));
        view.TrackState().segmentTieSpacing = spacing;
        // Culling is on only for the track's body and is turned off again below, since the state
        // would otherwise carry over to the next object.
        glEnable(GL_CULL_FACE);
        CQuadStrip* strips = GetStrips();
        // Set only around BuildTrack3D and then reset, because the view's state is shared with the
        // other pieces drawn through it.
        view.TrackState().tiesAsLines = doc->TrackDrawing()->tieMode == 2;
        qvx::track::BuildTrack3D(*doc, view, mStart, nullptr, qvx::track::kTrackObjectColour, mEnd, this, strips,
                                 nullptr);
        view.TrackState().tiesAsLines = false;
        DrawTrackStrips(view);
        const bool showTies = mLayer != nullptr && !mLayer->mHideTies && !mLayer->mHideRailsAndTies &&
                              doc->TrackDrawing()->showDetail && !view.mPicking && view.mColorMode != 5;
        // The spacing divides the length evenly, so rounding only removes the error of the
        // division: 10 / 0.625 gives 16 ties. Without a spacing there are none.
        const double n = spacing > 0.0 ? std::round(length / spacing) : 0.0;
        if (showTies && doc->TrackDrawing()->tieMode == 2 && n >= 1.0) {
            // The limit is applied before the conversion, so a huge quotient cannot overflow the
            // integer.
            const int count = static_cast<int>(std::min<double>(n, qvx::kMaxTies));
            const WZVector3 d = (mEnd - mStart) * (1.0 / length);
            // A direction at right angles in plan: a line along x gives (0,1,0), so the ties stay
            // level on a slope.
            WZVector3 across(-d.y, d.x, 0.0);
            double l = 0.0;
            across = across.NormalizeWithLength(l);
            const COLORREF ties = CWZPreferences::Instance() ? CWZPreferences::Instance()->mRailroadTieColor : 0;
            glColor3ub(GetRValue(ties), GetGValue(ties), GetBValue(ties));
            glBegin(GL_LINES);
            glNormal3d(0.0, 0.0, 1.0);
            const double railHeight = qvx::track::Dimension(doc, mLayer, IDocumentModel::kRailHeight);
            for (int i = 0; i < count; ++i) {
                // The first tie stands half a spacing from S, which leaves the same half at E: a
                // spacing of 0.5 gives 0.25, 0.75 and so on.
                WZVector3 centre = mStart + d * (spacing / 2.0 + i * spacing);
                // The line runs at the top of the rails, and the ties lie a rail's height lower.
                centre.z -= railHeight;
                qvx::track::EmitTieVertices(*doc, centre, this, across);
            }
            glEnd();
        }
        glDisable(GL_CULL_FACE);
    } else if (doc != nullptr) {
        qvx::track::DrawTrackLine3D(*doc, view, this, mEnd, mStart);
    } else {
        glBegin(GL_LINES);
        glVertex3d(mStart.x, mStart.y, mStart.z);
        glVertex3d(mEnd.x, mEnd.y, mEnd.z);
        glEnd();
    }
    // The list has to be closed on the same condition under which it was begun, and before the
    // name is popped.
    if (compiling)
        glEndList();
    if (view.mPicking)
        glPopName();
}

int WZLine::BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild)
{
    // A line with an extended end gets no list, not even for its solid.
    if (IsExtendedEnd())
        return 0;
    if (mSolid)
        mSolid->BuildDisplayList(view, mode, rebuild);
    return WZObject::BuildDisplayList(view, mode, rebuild);
}

int WZLine::ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale)
{
    auto* d = static_cast<DwgKitDrawing*>(drawing);
    auto* list = static_cast<DwgKitRecordList*>(record);
    auto* e = static_cast<DwgKitEntityRecord*>(entity);
    auto* data = static_cast<DwgKitEntityData*>(common);
    // All four records are needed, and nothing has been written yet when 0 is returned.
    if (d == nullptr || list == nullptr || e == nullptr || data == nullptr)
        return 0;
    e->type = kDwgKitLine;
    // The defaults are filled in first, so that the coordinates, colour and layer set below are
    // not overwritten.
    DwgKitEntityDefaults(d, e, data);
    data->line.start = DwgKitPoint3{mStart.x * scale, mStart.y * scale, mStart.z * scale};
    // Writes the true end and not the drawn one, so the extension of 0.2 does not reach the
    // drawing. The scale applies to heights as well.
    data->line.end = DwgKitPoint3{mEnd.x * scale, mEnd.y * scale, mEnd.z * scale};
    e->colour = static_cast<int16_t>(NearestPaletteIndex(mColor, qvx::DrawingPalette()));
    DwgKitNextHandle(d, &e->handle);
    DwgKitHandle layer;
    if (mLayer != nullptr)
        std::memcpy(layer.b, mLayer->mDwgHandle, sizeof(layer.b));
    // A layer without a handle of its own leaves the entity on the layer that the defaults gave
    // it.
    if (!layer.IsNull())
        e->layer = layer;
    return DwgKitAddEntity(d, list, e, data);
}
