// WZSpline: plan and 3D drawing, sampled along the spline by curvature, and the bounds every drawing
// relies on.

#include "foundation/ZelThread.h"
#include "objects/DrawContext.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDisplayList.h"
#include "track/TrackBody.h"
#include "track/TrackChain.h"
#include "track/TrackDocument.h"
#include "track/TrackTies.h"
#include "track/spline/WZSpline.h"
#include "track/TrackCodes.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kTrackOnlyMode;
using qvx::track::kFreeEndMarker;
using qvx::track::kEmphasisedMarker;
constexpr int kStubPixels = 12;
constexpr int kSplineStripBatch = 124;
using qvx::track::kFirstSegment;
constexpr double kBoundsPrecision = 25.0;
constexpr int kBoundsMargin = 40;
constexpr COLORREF kTooTight = RGB(0, 255, 255);
constexpr COLORREF kAtFixedRadius = RGB(0, 63, 255);
constexpr COLORREF kMarkColour = RGB(255, 192, 0);
constexpr COLORREF kTooTight3D = RGB(255, 0, 0);
constexpr COLORREF kAtFixedRadius3D = 5949930;
constexpr COLORREF kFailedRoute = RGB(255, 0, 0);

// Brings an angle into -pi to pi: 1.5 pi becomes -0.5 pi. Heading differences across the jump at
// pi thus stay small.
double Wrapped(double a)
{
    return std::remainder(a, 2.0 * M_PI);
}

} // namespace

// ------------------------------------------------------------------------------------------- sampling

std::vector<WZSpline::Sample> WZSpline::SampleCurve(double precision, bool plan) const
{
    // The result is empty when the length is zero or not a finite number; callers draw nothing
    // with fewer than two samples.
    std::vector<Sample> samples;
    const double length = Length3D();
    if (!(length > 0.0) || !std::isfinite(length))
        return samples;
    // Up to a length of 1 the length itself is passed, above it the square: 0.5 gives 0.5, and 20
    // gives 400.
    CurveDrawingStep limits(std::max(length, length * length), precision);
    WZVector3 direction;
    double previousHeading = 0.0;
    // Adds the sample at fraction f and returns its curvature, from which the walk chooses its
    // next step. A point that is not finite adds no sample, returns 0 and leaves previousHeading
    // alone, so the next turn is measured from the last good sample.
    const auto take = [&](double f) {
        Sample s;
        s.fraction = f;
        s.piece = PointAtFraction(f, s.point, &s.curvature, &direction);
        // A damaged curve draws nothing where it is not a number.
        if (!std::isfinite(s.point.x) || !std::isfinite(s.point.y) || !std::isfinite(s.point.z))
            return 0.0;
        if (!std::isfinite(s.curvature))
            s.curvature = 0.0;
        double heading = Wrapped(std::atan2(direction.y, direction.x));
        if (!std::isfinite(heading))
            heading = previousHeading;
        if (!samples.empty()) {
            // Half the change of heading since the previous sample, wrapped first: from 3.1 to
            // -3.1 the raw difference is -6.2, the wrapped one about 0.083, and the half about
            // 0.042. The first sample gets no turn, and the drawing loops start at index 1.
            double half = Wrapped(heading - previousHeading) / 2.0;
            // A half turn beyond one radian is replaced by the equivalent one half a circle away,
            // so 1.5 becomes about -1.64.
            if (std::fabs(half) > 1.0)
                half -= std::copysign(M_PI, half);
            // Plan drawing takes the turn with the opposite sign to 3D, so the plan flag must
            // match the consumer of the samples.
            s.halfTurn = Wrapped(plan ? -half : half);
        }
        previousHeading = heading;
        samples.push_back(s);
        return s.curvature;
    };
    double k = take(0.0);
    // The walk is bounded: a step never falls below the rules' smallest.
    for (double f = limits.Next(std::fabs(k)); f <= limits.end; f = limits.Next(std::fabs(k)))
        k = take(f);
    // The steps seldom land exactly on 1, so the end is sampled separately; otherwise the drawing
    // would stop short of the last point.
    if (samples.empty() || samples.back().fraction < 1.0)
        take(1.0);
    return samples;
}

// ------------------------------------------------------------------------------------------- plan

int WZSpline::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    // A spline that is not track is drawn in the first passes only, and not at all in the
    // track-only view.
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    const int count = GetVertexCount();
    if (count == 0 || count > qvx::spline::kMaxDrawnPoints)
        return 0;
    // Must outlive the drawing: GetPen may hand back this pen, and it has to stay valid until the
    // previous pen is selected again below.
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    CPen* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    // A single vertex has no curve yet, so a short horizontal stub shows where it lies.
    if (count == 1) {
        const POINT p = view.WorldToPlan(ControlPoint(0));
        view.DrawLine2D(dc, p.x, p.y, p.x + kStubPixels, p.y);
    } else {
        DrawSamples2D(view, pen, dc);
    }
    DrawEndMarkers(view, dc);
    if (previous != nullptr)
        dc->SelectObject(previous);
    return 1;
}

void WZSpline::DrawSamples2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    // Precision grows with the size on screen but does not fall below 4: a zoomed length of 600
    // gives 40, and one of 30 would give 2 and is raised to 4.
    const std::vector<Sample> samples = SampleCurve(std::max(4.0, view.Zoom() * Length2D() / 15.0), true);
    if (samples.size() < 2)
        return;
    LOGPEN shape{};
    // The warning pens take the width of the normal pen, at least 1, so a coloured stretch is as
    // thick as the rest. Only the end mark is made three times as wide when two or more objects
    // are selected.
    const int width = pen != nullptr && pen->GetLogPen(&shape) != 0 ? std::max(1, static_cast<int>(shape.lopnWidth.x)) : 1;
    CPen tight(PS_SOLID, width, kTooTight);
    CPen fixed(PS_SOLID, width, kAtFixedRadius);
    const bool several = mDoc != nullptr && mDoc->mSelection.GetCount() >= 2;
    CPen mark(PS_SOLID, width * (several ? 3 : 1), kMarkColour);
    const bool body = doc != nullptr && qvx::track::DrawsTrackBody(*this);
    // Passed by address to every piece and kept across the loop, so that drawing carries on from
    // one short piece to the next instead of starting anew.
    double carry = kFirstSegment;
    for (size_t i = 1; i < samples.size(); ++i) {
        CPen* chosen = pen;
        // A piece takes the colour of the sample at its far end.
        const int colour = SampleColour(view, samples[i], false);
        if (colour == 1)
            chosen = &tight;
        else if (colour == 2)
            chosen = &fixed;
        else if (colour == 3)
            chosen = &mark;
        if (chosen != nullptr)
            dc->SelectObject(chosen);
        const WZVector3& a = samples[i - 1].point;
        const WZVector3& b = samples[i].point;
        if (doc == nullptr) {
            const POINT p = view.WorldToPlan(a);
            const POINT q = view.WorldToPlan(b);
            view.DrawLine2D(dc, p.x, p.y, q.x, q.y);
        } else if (body) {
            qvx::track::DrawTrack2D(*doc, view, dc, a, b, this, &carry, &samples[i].halfTurn);
        } else {
            qvx::track::DrawTrackEdges2D(view, this, a, b, dc);
        }
    }
    // The coloured pens are destroyed when this method returns, and a pen must not be deleted
    // while it is selected in a device context.
    if (pen != nullptr)
        dc->SelectObject(pen);
}

// Chooses the colour class of one sample for both plan and 3D: 1 for tighter than the layer's
// minimum radius, 2 for tighter than the fixed radius, 3 for a marked end stretch, 0 for the
// normal colour. The tests run in that order, so a radius warning hides an end mark.
int WZSpline::SampleColour(const CDrawContext& view, const Sample& s, bool in3D) const
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    const bool trackOnly = view.mViewMode == kTrackOnlyMode;
    const bool current = doc != nullptr && doc->mCurrentObject == this;
    if (IsTrack() && (current || trackOnly)) {
        const double layerRadius = mLayer != nullptr ? mLayer->mMinRadius : 0.0;
        // Radii are compared as curvatures, with 1e-7 of slack so that a curve exactly at the
        // limit passes. For a layer radius of 500 the limit is 0.0020001: radius 500 gives 0.002
        // and passes, while 499 gives about 0.002004 and is flagged. Without a layer radius the
        // limit is infinite.
        double tooTight = layerRadius > 0.0 ? 1e-7 + 1.0 / layerRadius : HUGE_VAL;
        const double fixedRadius = trackOnly ? WZTrackPath::kNoRadius : mFixedRadius;
        double atFixed = fixedRadius > 0.0 ? 1e-7 + 1.0 / fixedRadius : HUGE_VAL;
        // A built path below the limit shows even where sampling misses its tightest point.
        if (IsPathMode() && mPath.mMinRadius < layerRadius - 1e-11)
            tooTight *= 0.9999;
        if (IsPathMode() && mPath.mMinRadius < fixedRadius - 1e-11)
            atFixed *= 0.9999;
        const double k = std::fabs(s.curvature);
        if (k > tooTight)
            return 1;
        if (k > atFixed)
            return 2;
    }
    if (mDoc == nullptr || mDoc->mSelection.IsEmpty() || mEditEnd != qvx::spline::kEditNone || trackOnly)
        return 0;
    const double length = Length3D();
    const double unit = doc != nullptr ? doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing) : 0.0;
    if (!(length > 0.0) || !(unit > 0.0))
        return 0;
    // The mark covers 18 tie spacings at an end, expressed as a fraction of the length. With a
    // spacing of 0.5 and a length of 90, f is 0.1, so the start mark runs to 0.1 and the end mark
    // from 0.9. In 3D it is one percent longer.
    const double f = 18.0 * unit / length * (in3D ? 1.01 : 1.0);
    if ((mMarkStart && s.fraction <= f) || (mMarkEnd && s.fraction >= 1.0 - f))
        return 3;
    return 0;
}

// Draw3D calls this with a null dc, so the device context must not be used directly here.
void WZSpline::DrawEndMarkers(const CDrawContext& view, CDC* dc)
{
    const bool emphasised = qvx::track::EndMarkersEmphasised(*this);
    const auto mark = [&](int which, int code) {
        qvx::track::DrawEndMarker(*this, view, dc, which, code, GetEndAngle(which == 1) + M_PI);
    };
    // Part of a turnout shows no markers of its own, yet its unlinked ends are still marked below
    // in the track-only view.
    if ((mFlags & qvx::kFlagTurnoutPart) == 0) {
        if (mStartMarker != 0 || emphasised)
            mark(0, emphasised ? kEmphasisedMarker : mStartMarker);
        if (mEndMarker != 0 || emphasised)
            mark(1, emphasised ? kEmphasisedMarker : mEndMarker);
    }
    if (view.mViewMode != kTrackOnlyMode)
        return;
    if (mStartLink == nullptr)
        mark(0, kFreeEndMarker);
    if (mEndLink == nullptr)
        mark(1, kFreeEndMarker);
}

// ------------------------------------------------------------------------------------------- 3D

void WZSpline::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    const int count = GetVertexCount();
    if (count < 2 || count > qvx::spline::kMaxDrawnPoints)
        return;
    // A stored display list replaces all the work below, including the sampling.
    if (qvx::track::CallDisplayList(*this, view))
        return;
    static const double kVisibility[4] = {16.0, 32.0, 64.0, 128.0};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The preference is held to the table's range, so an odd value can't read outside it; without
    // preferences the finest detail is used.
    const double detail = kVisibility[std::clamp(prefs != nullptr ? prefs->mVisibility : 3, 0, 3)];
    const std::vector<Sample> samples = SampleCurve(detail, false);
    if (samples.size() < 2)
        return;
    // The name is pushed before the list is opened, so it does not become part of the list. It
    // needs the matching glPopName at the end; any early return must stay above this line.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    // A route with a non-zero status is drawn red, unless it is selected, when the selection
    // colour has to show.
    const bool failedRoute = mSplineType == qvx::spline::kRoute && mPath.mStatus != 0 && !IsSelected();
    const COLORREF shown = failedRoute ? kFailedRoute : SetGlColor(view, colour);
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    const bool body = doc != nullptr && qvx::track::DrawsTrackBody(*this);
    const auto colourOf = [&](const Sample& s) {
        switch (SampleColour(view, s, true)) {
        case 1:
            return kTooTight3D;
        case 2:
            return kAtFixedRadius3D;
        case 3:
            return kMarkColour;
        default:
            return shown;
        }
    };
    // Without a track body the spline is one line strip, with the colour set again at each vertex.
    if (!body) {
        glLineWidth(1.0f);
        glBegin(GL_LINE_STRIP);
        for (const Sample& s : samples) {
            const COLORREF c = colourOf(s);
            glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
            glVertex3d(s.point.x, s.point.y, s.point.z);
        }
        glEnd();
    } else {
        glEnable(GL_CULL_FACE);
        CQuadStrip* strips = GetStrips();
        double carry = kFirstSegment;
        for (size_t i = 1; i < samples.size(); ++i) {
            qvx::track::BuildTrack3D(*doc, view, samples[i - 1].point, &samples[i].halfTurn, colourOf(samples[i]),
                                     samples[i].point, this, strips, &carry);
            // The strips are drawn and fetched anew after every 124 pieces, while carry runs on
            // across the batches. With 300 pieces this happens at 124 and 248, and the call after
            // the loop draws the remaining 52.
            if (i % kSplineStripBatch == 0) {
                DrawTrackStrips(view);
                strips = GetStrips();
            }
        }
        DrawTrackStrips(view);
        glDisable(GL_CULL_FACE);
        DrawTies3D(view, *doc);
    }
    if (mDoc != nullptr && mDoc->mIn3DMode)
        DrawEndMarkers(view, nullptr);
    // The list is closed after the ties and end markers, so they are part of it and come back when
    // it is called.
    if (compiling)
        glEndList();
    if (view.mPicking)
        glPopName();
}

// Tie lines across the spline, evenly spaced along its length from half a spacing on.
void WZSpline::DrawTies3D(const CDrawContext& view, const IDocumentModel& doc)
{
    const double length = Length3D();
    if (!qvx::track::TieLinesShown(doc, view, mLayer) || !(length > 0.0))
        return;
    const double grade = std::atan2(mEnd.z - mStart.z, length);
    // The spacing as a fraction of the length, reduced by the cosine of the overall grade. On the
    // level, a length of 10 with a spacing of 0.5 gives 0.05: ties at 0.025, 0.075 and so on to
    // 0.975, twenty in all.
    const double step = std::cos(grade) * doc.TrackDimension(mLayer, IDocumentModel::kTieSpacing) / length;
    // A step of zero or not a number would never carry the loop to the end.
    if (!(step > 0.0))
        return;
    const double depth = doc.TrackDimension(mLayer, IDocumentModel::kRailHeight);
    // Opens the line drawing that glEnd closes below, so nothing may return between the two.
    qvx::track::BeginTieLines();
    int drawn = 0;
    for (double f = step / 2.0; f < 1.0 && drawn < qvx::kMaxTies; f += step, ++drawn) {
        WZVector3 centre;
        WZVector3 direction;
        PointAtFraction(f, centre, nullptr, &direction);
        qvx::track::EmitTieAcross(doc, centre, this, direction, depth);
    }
    glEnd();
}

// ------------------------------------------------------------------------------------------- bounds

void WZSpline::GetBounds(const CDrawContext& view)
{
    if (IsShuttingDown())
        return;
    // Runs before the count is read, because it can remove vertices.
    RemoveRepeatedControlPoints();
    const int count = GetVertexCount();
    // The rectangle starts inside out, beyond any real coordinate, so that the first point added
    // sets all four sides.
    mScreenRect = RECT{99999999, -99999999, -99999999, 99999999};
    if (count > 0) {
        mStart = ControlPoint(0);
        mEnd = ControlPoint(count - 1);
    }
    // The midpoint of the ends serves while there are fewer than two vertices; after that the mean
    // of all control points replaces it.
    mAnchor = (mStart + mEnd) * 0.5;
    GrowScreenRectBy3D(view, mStart);
    GrowScreenRectBy3D(view, mEnd);
    // The curve must be current before it is sampled below. While a document is loading the
    // rebuild is left out.
    if (mDoc == nullptr || !mDoc->mLoading)
        Rebuild();
    if (count >= 2) {
        // Samples cover the places where the curve bulges past its control points, and the control
        // points are added because they can lie off the curve.
        for (const Sample& s : SampleCurve(kBoundsPrecision, true))
            GrowScreenRectBy3D(view, s.point);
        WZVector3 sum;
        for (int i = 0; i < count; ++i) {
            sum = sum + ControlPoint(i);
            GrowScreenRectBy3D(view, ControlPoint(i));
        }
        mAnchor = sum * (1.0 / count);
    }
    RECT r = mScreenRect;
    // The sides may have grown in either order, so they are put right before the pieces are merged
    // by minimum and maximum.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    ForEachPiece([&](WZObject& piece) {
        piece.GetBounds(view);
        const RECT& p = piece.GetScreenRect();
        r.left = std::min({r.left, p.left, p.right});
        r.right = std::max({r.right, p.left, p.right});
        r.top = std::min({r.top, p.top, p.bottom});
        r.bottom = std::max({r.bottom, p.top, p.bottom});
    });
    // The screen rectangle gets a margin of 40 and the paint rectangle another 40 around that: a
    // left side at 100 becomes 60 and then 20.
    mScreenRect = RECT{r.left - kBoundsMargin, r.top - kBoundsMargin, r.right + kBoundsMargin, r.bottom + kBoundsMargin};
    mPaintRect = RECT{mScreenRect.left - kBoundsMargin, mScreenRect.top - kBoundsMargin,
                      mScreenRect.right + kBoundsMargin, mScreenRect.bottom + kBoundsMargin};
}

// Consecutive repeats go, each followed by a rebuild, until none is left.
void WZSpline::RemoveRepeatedControlPoints()
{
    // A spline of two vertices keeps both even when they coincide, and one being created is left
    // alone, since its newest point may still lie on the one before.
    if (GetVertexCount() <= 2 || IsBeingCreated())
        return;
    for (int i = 1; i < GetVertexCount();) {
        // Points within 1e-8 of each other in plan count as repeats, whatever their heights. The
        // index moves on only when nothing is removed, because the next vertex slides into place i
        // and has to be tested against the same neighbour.
        if (WZVector3::PlanDistanceSq(ControlPoint(i), ControlPoint(i - 1)) >= 1e-16) {
            ++i;
            continue;
        }
        // For a repeat at the very end, the last vertex and its record are copied over the one
        // before, so the data of the true end survive the removal.
        if (i == GetVertexCount() - 1) {
            mVertices[static_cast<size_t>(i - 1)] = mVertices[static_cast<size_t>(i)];
            if (static_cast<size_t>(i) < mSplineRecords.size())
                mSplineRecords[static_cast<size_t>(i - 1)] = mSplineRecords[static_cast<size_t>(i)];
        }
        RemoveVertex(i);
        Rebuild();
    }
}
