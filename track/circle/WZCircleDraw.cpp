// Plan and 3D drawing of arcs, and their export as drawing entities.

#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackChain.h"
#include "track/TrackTies.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitRecords.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "objects/DwgEntity.h"
#include "track/TrackDisplayList.h"
#include "track/circle/WZCircle.h"
#include "track/TrackCodes.h"
#include "track/TrackLabel.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using qvx::track::kFreeEndMarker;
using qvx::track::kEmphasisedMarker;
using qvx::track::kTrackOnlyMode;
using qvx::track::kFirstSegment;
// The strips of the 3D body are drawn and begun again after this many segments.
constexpr int kCircleStripBatch = 125;

// Falls back to 3 when no preferences exist. SegmentPoints clamps the result to 0..3, so a stored
// value out of range cannot read past its table of four scales.
int Visibility()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->mVisibility : 3;
}

} // namespace

// The points of the arc for one pass: the count follows the detail scale (the zoom in plan, the
// 3D detail preference in 3D) and is held within the pass's bounds. step: out, the angular step.
std::vector<WZVector3> WZCircle::SegmentPoints(const CDrawContext& view, bool plan, double* step) const
{
    const double r = mArcRadius;
    const double dz = mEnd.z - mStart.z;
    const double l2 = r * SingleSweep();
    const double l = std::sqrt(dz * dz + l2 * l2);
    static const double kVisibilityScale[4] = {16.0, 32.0, 64.0, 128.0};
    const double e = plan ? view.Zoom() : kVisibilityScale[std::clamp(Visibility(), 0, 3)];
    const double c0 = std::max(l, 1e-8) * M_PI;
    const double a = 0.5 / (c0 * e);
    const double b = std::max(std::sqrt(c0) * 1e-6, 0.0001);
    const double q = std::max(1.0 / std::max(c0, 4.0), b);
    const double m = std::fabs(M_PI_2 / r);
    // f is the share of the arc that one segment covers, so 1 / f sets the count. With m below
    // 0.1, a radius above about 15.7, the scale e plays no part; on tighter arcs it does, held
    // between b and q. A level quarter arc of radius 10 at zoom 10 has o = 0.080 and q = 0.0203,
    // which gives n = 50; at zoom 1000 o = 0.0080 is the smaller and n = 124.
    double f = 0.0;
    if (m < 0.1) {
        f = std::min(q, 0.05);
    } else {
        const double o = std::sqrt(a / m);
        f = o < b ? b : std::min(o, q);
    }
    int n = 0;
    // The cap of 1e6 comes before the cast, since a double beyond the int range cannot be
    // converted. Clearing the low bit makes the plan count even.
    if (plan)
        n = std::clamp(static_cast<int>(std::min(1.0 + 1.0 / f, 1e6)) & ~1, 4, 3600);
    else
        n = std::clamp(static_cast<int>(std::min(1.0 / f, 1e6)), 3, 1440);
    // l / n runs along the slope, and the cosine brings the angle down to plan. For the quarter
    // arc of radius 10 with n = 50 this is atan(0.031416) = 0.031406, slightly under sweep / n, so
    // the list has to close with mEnd itself to reach the end exactly.
    const double delta = std::atan2(l / n, r) * std::cos(std::atan2(dz, l2));
    if (step != nullptr)
        *step = delta;
    std::vector<WZVector3> points;
    points.reserve(static_cast<size_t>(n) + 1);
    points.push_back(mStart);
    // Each point turns the last by delta instead of taking a sine and cosine of its own; every
    // kAnchorEvery points start again from the exact angle, so rounding cannot build up.
    constexpr int kAnchorEvery = 16;
    const double turnCos = std::cos(delta);
    const double turnSin = std::sin(delta);
    double c = 1.0;
    double s = 0.0;
    for (int i = 1; i < n; ++i) {
        if (i % kAnchorEvery == 1) {
            const double angle = mStartAngle + i * delta;
            c = std::cos(angle);
            s = std::sin(angle);
        } else {
            const double turned = c * turnCos - s * turnSin;
            s = s * turnCos + c * turnSin;
            c = turned;
        }
        points.emplace_back(mArcCenter.x + mArcRadius * c, mArcCenter.y + mArcRadius * s,
                            mStart.z + static_cast<double>(i) / n * dz);
    }
    points.push_back(mEnd);
    return points;
}

// Leaves the spacing in the view's shared track state, where TiesAlong picks it up, so it has to
// run first for each arc. Without a document the earlier value stays.
void WZCircle::StoreTieSpacing(const CDrawContext& view, double length) const
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc != nullptr)
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(length, doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing));
}

// Every segment goes to the document's track body, with the ties running on across the joints and
// both ends of each segment mitred by the bend.
void WZCircle::DrawSegments2D(const CDrawContext& view, CDC* dc, const std::vector<WZVector3>& points, double bend)
{
    const bool body = qvx::track::DrawsTrackBody(*this);
    const std::vector<double> mitres = body ? std::vector<double>(points.size(), bend) : std::vector<double>();
    qvx::track::DrawTrackChain2D(qvx::track::TrackDocumentOf(mDoc), view, dc, this, mLayer, body, points, mitres);
}

// bend and carry go to BuildTrack3D by address, so both persist from one segment to the next. The
// fallback to a plain chain returns before face culling is switched on.
void WZCircle::DrawSegments3D(CDrawContext& view, const std::vector<WZVector3>& points, double bend,
                              COLORREF colour, const TieLayout& ties)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc == nullptr || !qvx::track::DrawsTrackBody(*this)) {
        qvx::track::DrawPlainChain3D(doc, view, this, points);
        return;
    }
    view.TrackState().tiesAsLines = doc->TrackDrawing()->tieMode == 2;
    glEnable(GL_CULL_FACE);
    CQuadStrip* strips = GetStrips();
    double carry = kFirstSegment;
    bend = std::fabs(bend);
    // The end-face bit closes the body at the arc's two ends only: the first and the final segment.
    const BOOL endFaces = GetFlagBit14();
    // Bit 14 still has its incoming value for the first segment, is cleared after each one and
    // comes back for the last: of 50 segments, 1 and 50 see it and 2 to 49 see FALSE. It is state
    // of the object, so it must be restored after the loop.
    for (size_t i = 1; i < points.size(); ++i) {
        if (i + 1 == points.size())
            SetFlagBit14(endFaces);
        qvx::track::BuildTrack3D(*doc, view, points[i - 1], &bend, colour, points[i], this, strips, &carry);
        SetFlagBit14(FALSE);
        // Of 300 segments, batches end at 125 and 250, and the call after the loop draws the other
        // 50. The strips are fetched again before the next segment is built.
        if (i % kCircleStripBatch == 0) {
            DrawTrackStrips(view);
            strips = GetStrips();
        }
    }
    SetFlagBit14(endFaces);
    view.TrackState().tiesAsLines = false;
    DrawTrackStrips(view);
    DrawTieLines3D(view, *doc, ties);
    glDisable(GL_CULL_FACE);
}

// Ties drawn as lines across the track while the document shows them so: the body leaves them out.
void WZCircle::DrawTieLines3D(const CDrawContext& view, const IDocumentModel& doc, const TieLayout& ties)
{
    // Leave before BeginTieLines, because the glEnd below must match a primitive already begun.
    // The count test also protects the division by ties.count.
    if (!qvx::track::TieLinesShown(doc, view, mLayer) || ties.count < 1)
        return;
    qvx::track::BeginTieLines();
    const double dz = mEnd.z - mStart.z;
    const double railHeight = doc.TrackDimension(mLayer, IDocumentModel::kRailHeight);
    const int count = std::min(ties.count, qvx::kMaxTies);
    for (int j = 0; j < count; ++j) {
        const double angle = mStartAngle + ties.firstAngle + j * ties.angleStep;
        WZVector3 centre = ArcPoint(angle);
        // ArcPoint gives the elevation of the arc's centre, so it is replaced here by the height
        // at the middle of the tie's share of the rise. With 10 ties and dz = 2 the first lies 0.1
        // and the last 1.9 above the start, less the rail height.
        centre.z = (j + 0.5) / ties.count * dz + mStart.z - railHeight;
        qvx::track::EmitTieVertices(doc, centre, this, WZVector3(std::cos(angle), std::sin(angle), 0.0));
    }
    glEnd();
}

WZCircle::TieLayout WZCircle::TiesAlong(const CDrawContext& view, double length, double firstStepShare) const
{
    TieLayout ties;
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc == nullptr || !(mArcRadius > 0.0))
        return ties;
    const double spacing = view.TrackState().segmentTieSpacing;
    if (!(spacing > 0.0) || !std::isfinite(length))
        return ties;
    const double dz = mEnd.z - mStart.z;
    const double l2 = std::sqrt(std::max(length * length - dz * dz, 0.0));
    ties.count = static_cast<int>(std::min(std::round(length / spacing), static_cast<double>(qvx::kMaxTies)));
    ties.angleStep = std::atan2(spacing, mArcRadius) * std::cos(std::atan2(dz, l2));
    ties.firstAngle = ties.angleStep * firstStepShare;
    return ties;
}

void WZCircle::DrawEndMarkers2D(const CDrawContext& view, CDC* dc)
{
    const bool emphasised = qvx::track::EndMarkersEmphasised(*this);
    if ((mStartMarker != 0 || emphasised) && !HasNoStartMark())
        DrawEndMarker2D(view, dc, 0, emphasised ? kEmphasisedMarker : mStartMarker, AngleAtPoint(mStart) + M_PI);
    if ((mEndMarker != 0 || emphasised) && !IsTurnoutPart())
        DrawEndMarker2D(view, dc, 1, emphasised ? kEmphasisedMarker : mEndMarker, AngleAtPoint(mEnd) + M_PI);
    // Free-end marks belong to the track-only view. An arc whose ends meet has no free end, so a
    // closed circle gets none even without neighbours.
    if (view.mViewMode != kTrackOnlyMode || WZVector3::PlanDistanceSq(mStart, mEnd) < qvx::kCoincideSq)
        return;
    if (mStartNeighbour == nullptr)
        DrawEndMarker2D(view, dc, 0, kFreeEndMarker, AngleAtPoint(mStart) + M_PI);
    if (mEndNeighbour == nullptr)
        DrawEndMarker2D(view, dc, 1, kFreeEndMarker, AngleAtPoint(mEnd) + M_PI);
}

// GetBounds asks this too and then takes the centre into its rectangle, so a condition changed
// here moves the drawing and its bounds together.
bool WZCircle::ShowsRadius(const CDrawContext& view) const
{
    return mDoc != nullptr && mDoc->mMarkArcCentres && view.mViewDirection == 2 && !view.mPrinting &&
           !(mFlags2 & qvx::kFlag2ToolFeedback);
}

// Dotted lines from the centre to both ends, with the radius written along the first.
void WZCircle::DrawRadius2D(const CDrawContext& view, CDC* dc, const CPen* pen)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc == nullptr || !ShowsRadius(view))
        return;
    LOGPEN shape{};
    const COLORREF colour = pen != nullptr && pen->GetLogPen(&shape) != 0 ? shape.lopnColor : mColor;
    CPen dotted(PS_DOT, 0, colour);
    CPen* previous = dc->SelectObject(&dotted);
    qvx::track::DrawTrackEdges2D(view, this, mArcCenter, mStart, dc);
    if (!(mFlags & qvx::kFlagEditHighlight)) {
        // The radius in the document's label, along the line from the start to the centre.
        if (std::optional<WZSymbol> label = qvx::track::DocumentLabel(doc, doc->FormatLength(mArcRadius))) {
            label->mHidden = false;
            const double direction = std::atan2(mArcCenter.y - mStart.y, mArcCenter.x - mStart.x);
            label->Draw2D(view, dc, (mArcCenter + mStart) * 0.5, direction);
        }
    }
    qvx::track::DrawTrackEdges2D(view, this, mArcCenter, mEnd, dc);
    // The old pen goes back before dotted is destroyed on return, because GDI must not delete a
    // pen that is still selected.
    dc->SelectObject(previous);
}

int WZCircle::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    const double l = Length3D();
    // The negated tests reject NaN as well as tiny values, and the upper limit rejects infinity,
    // before a point count is derived.
    if (!(mArcRadius >= 1e-9) || !(l >= 1e-9) || l > 1e30)
        return 0;
    StoreTieSpacing(view, l);
    double step = 0.0;
    const std::vector<WZVector3> points = SegmentPoints(view, true, &step);
    // own must live to the end of the method: pen may point to it, and DrawRadius2D still reads
    // its colour after it has been deselected.
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    CPen* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    // A joint turns by step, and the two segments that meet there each take half of it.
    DrawSegments2D(view, dc, points, step / 2.0);
    DrawEndMarkers2D(view, dc);
    if (previous != nullptr)
        dc->SelectObject(previous);
    DrawRadius2D(view, dc, pen);
    return 1;
}

void WZCircle::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (!(mArcRadius >= 1e-10) || qvx::track::CallDisplayList(*this, view))
        return;
    const double l = Length3D();
    if (!(mArcRadius >= 1e-7) || !(l >= 1e-7))
        return;
    if (!IsTrack() && view.mViewMode == kTrackOnlyMode)
        return;
    if (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr)
        return;
    StoreTieSpacing(view, l);
    double step = 0.0;
    const std::vector<WZVector3> points = SegmentPoints(view, false, &step);
    // The name is pushed before the list is begun and popped after it has ended, so it is not
    // recorded in the list. The early returns all stand above the push, which keeps the name stack
    // balanced.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    // As a COLORREF, 255 is pure red: a tool's arc tighter than the layer's minimum radius stands
    // out.
    if ((mFlags2 & qvx::kFlag2ToolFeedback) && mLayer != nullptr && mLayer->mMinRadius > mArcRadius)
        colour = 255;
    const COLORREF shown = SetGlColor(view, colour);
    DrawSegments3D(view, points, step / 2.0, shown, TiesAlong(view, l, 0.0));
    if (compiling)
        glEndList();
    if (view.mPicking)
        glPopName();
}

// Coordinates and radius are scaled, angles are not. Only the centre's elevation is written, so a
// rising arc is exported level.
int WZCircle::ExportEntity(void* context, void* record, void* entity, void* common, double scale,
                           bool fullCircle) const
{
    qvx::DwgEntity e;
    if (!e.Begin(context, record, entity, common, fullCircle ? kDwgKitCircle : kDwgKitArc))
        return 0;
    const DwgKitPoint3 centre{mArcCenter.x * scale, mArcCenter.y * scale, mArcCenter.z * scale};
    if (fullCircle) {
        e.data->circle.centre = centre;
        e.data->circle.radius = mArcRadius * scale;
    } else {
        e.data->arc.centre = centre;
        e.data->arc.radius = mArcRadius * scale;
        e.data->arc.startAngle = mStartAngle;
        e.data->arc.endAngle = mEndAngle;
    }
    return e.Finish(*this);
}

int WZCircle::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    // The exact comparison finds whole circles because GetBounds sets both angles to 0 when they
    // differ by less than 1e-12 on an object of that kind.
    return ExportEntity(context, record, entity, common, scale, mStartAngle == mEndAngle);
}
