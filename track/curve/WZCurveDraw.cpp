// Drawing of the connection curve: it walks fractions of its length through Evaluate, with steps
// that shrink where it bends, and hands straight pieces to the document's shared track drawing.
// Also its plan rectangles, bounding sphere and its conversions into polylines and line pieces.

#include "track/curve/WZCurve.h"

#include "foundation/Angles.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/PlanSphere.h"
#include "track/TrackDisplayList.h"
#include "track/TrackBody.h"
#include "track/TrackChain.h"
#include "track/TrackDocument.h"
#include "track/curve/CurveColouring.h"
#include "track/curve/CurveSettings.h"
#include "track/curve/CurveWalk.h"
#include "track/TrackCodes.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using qvx::track::kTrackOnlyMode;
constexpr int kByType = 2;
using qvx::track::kFirstSegment;
// Number of walk segments Draw3D gathers in the quad strips before it draws them and fetches fresh
// ones.
constexpr int kCurveStripBatch = 124;
using qvx::track::kFreeEndMarker;
using qvx::track::kEmphasisedMarker;
// DrawTies3D draws no ties at all for a piece that would need this many or more, which bounds its
// loop.
constexpr double kMostTies = 50000.0;
constexpr double kDetail[4] = {16.0, 32.0, 64.0, 128.0};

// Detail for the curve walk, picked by the visibility preference. Missing preferences or a value
// outside 0 to 3 fall back to the first entry, 16.
double PlanDetail()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int visibility = prefs != nullptr ? prefs->mVisibility : 0;
    return kDetail[visibility >= 0 && visibility <= 3 ? visibility : 0];
}

} // namespace

namespace qvx::curve {

// The larger of the length and its square sets the step: a length of 20 gives 400, while 0.5 stays
// 0.5 because its square would be smaller.
CurveDrawingStep DrawingStep(double length, double detail)
{
    return CurveDrawingStep(std::max(length, length * length), detail);
}

// Samples the curve from fraction 0 to exactly 1. With chain set, fractions run over the whole
// chain through Evaluate; otherwise they cover this piece alone through EvaluatePiece. The result
// has at least two points, so callers can start at index 1 and look back one.
std::vector<qvx::curve::WalkPoint> WalkCurve(const WZCurve& curve, double detail, bool chain)
{
    const double total = chain ? curve.Length3D() : curve.mLength;
    CurveDrawingStep step = DrawingStep(total, detail);
    const auto at = [&](double t) {
        WalkPoint w;
        w.fraction = t;
        if (chain)
            curve.Evaluate(t, &w.curvature, nullptr, nullptr, w.point);
        else
            curve.EvaluatePiece(t, &w.curvature, nullptr, nullptr, w.point);
        return w;
    };
    std::vector<qvx::curve::WalkPoint> points{at(0.0)};
    // Straight lengths become fractions of the total, since the walk's parameter is a fraction. A
    // zero total gives 0 and 1, so neither straight shortcut below applies.
    const double leadIn = total > 0.0 ? curve.mLeadInLength / total : 0.0;
    const double leadOut = total > 0.0 ? (total - curve.Last().mLeadOutLength) / total : 1.0;
    double t = 0.0;
    while (t < 1.0) {
        double s = step.Step(points.back().curvature);
        // A straight lead-in needs no points between its ends, so one step crosses it. The extra
        // 0.0001 lands just beyond the joint: with a lead-in of 10 in a total of 40, the step from
        // 0 goes to 0.2501, and stepping by curvature resumes from there.
        if (points.back().curvature == 0.0 && t < leadIn)
            s = leadIn - t + 0.0001;
        else if (points.back().curvature == 0.0 && !chain && t > leadOut)
            s = 1.0 - t;
        // The minimum step guarantees progress even if the computed step is zero or negative. The
        // cap makes the last fraction exactly 1.0, which ends the loop and puts a point on the
        // end.
        t = std::min(t + std::max(s, 0.0001), 1.0);
        points.push_back(at(t));
    }
    return points;
}

} // namespace qvx::curve

// Works out the plan rectangles and cached plan end points by sampling the chain. Outside 3D mode
// it also solves the curve again, so calling it can change the geometry and the partner.
void WZCurve::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (IsTrack() && mLayer != nullptr)
        mLayer->mHasTrackMark = 1;
    // Must come before the sampling below, because the solve moves the points that Evaluate
    // returns and may split the curve into a chain.
    if (mDoc == nullptr || !mDoc->mIn3DMode)
        Solve(true);
    // Starts inside out so that the first point sets all four sides. Here top collects the largest
    // y and bottom the smallest; the swap further down puts them in pixel order.
    RECT rect{99999999, -99999999, -99999999, 99999999};
    const auto grow = [&](const WZVector3& p) {
        const POINT q = view.WorldToPlan(p);
        rect.left = std::min(rect.left, q.x);
        rect.right = std::max(rect.right, q.x);
        rect.bottom = std::min(rect.bottom, q.y);
        rect.top = std::max(rect.top, q.y);
    };
    for (int i = 0; i < 100; ++i) {
        WZVector3 p;
        Evaluate(i * 0.01, nullptr, nullptr, nullptr, p);
        grow(p);
    }
    WZVector3 last;
    Evaluate(1.0, nullptr, nullptr, nullptr, last);
    grow(last);
    grow(mStart);
    grow(GetEndPoint());
    // The samples above already run over the whole chain, so this rectangle covers the partner
    // too; the call gives the partner rectangles of its own.
    if (mPartner != nullptr)
        mPartner->GetBounds(view);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    int inflate = 40;
    if (IsTrack()) {
        const double w = qvx::track::TrackBodyWidth(mDoc, mLayer);
        // Half the track body's width in pixels plus a margin, and never below 40. A half width of
        // 60 pixels gives 74, one of 20 gives 34 and so stays at 40. The cap at 1e6 keeps the
        // conversion to int in range at extreme zoom.
        inflate = std::max(40, static_cast<int>(std::min(w * 0.5 * view.Zoom() + 0.9, 1e6)) + 14);
    }
    mScreenRect = RECT{rect.left - 40, rect.top - 40, rect.right + 40, rect.bottom + 40};
    // Grown from the already padded screen rectangle, so the paint rectangle lies at least 80
    // pixels outside the sampled points.
    mPaintRect = RECT{mScreenRect.left - inflate, mScreenRect.top - inflate, mScreenRect.right + inflate,
                      mScreenRect.bottom + inflate};
    mStartPlan = view.WorldToPlan(mStart);
    mEndPlan = view.WorldToPlan(GetEndPoint());
    if (mDoc != nullptr && mDoc->mIn3DMode)
        return;
    qvx::track::SetSphereFromPlanRect(*this, view, mPaintRect);
}

// Grows a sphere from the chain's middle outwards over sampled points. The result goes either into
// the curve's own sphere members or into the accumulator, not both.
void WZCurve::ComputeBoundingSphere(WZSphere* accumulate)
{
    // An invisible curve gets an empty sphere: the negative squared radius cannot be reached by
    // any squared distance. The accumulator is left as it was.
    if ((mFlags4 & qvx::kFlag4InvisibleLines) != 0) {
        mCenter = mPartner != nullptr ? GetEndPoint() : mCentre;
        mRadius = 0.0;
        mRadiusSq = -1e-7;
        return;
    }
    WZSphere own;
    Evaluate(0.5, nullptr, nullptr, nullptr, own.center);
    own.radius = WZVector3::Distance(GetEndPoint(), mStart) / 4.0;
    own.radiusSq = own.radius * own.radius;
    // Takes samples in pairs on both sides of the middle, 0.01 apart. The limit is slightly above
    // 0.5 so that rounding in the summed k does not drop the two ends, and the clamp below keeps
    // the fraction within 0 to 1.
    for (double k = 0.0; k < 0.5001; k += 0.01) {
        for (double t : {0.5 + k, 0.5 - k}) {
            WZVector3 p;
            Evaluate(std::clamp(t, 0.0, 1.0), nullptr, nullptr, nullptr, p);
            const double d = WZVector3::Distance(p, own.center);
            if (d < own.radius)
                continue;
            if (own.radius >= 1e-11) {
                // The point of the old sphere directly opposite p. The new centre is halfway
                // between the two, and the radius d covers both p and the old sphere. With radius
                // 4 and p at distance 6, the centre moves 1 towards p and the radius becomes 6.
                const WZVector3 far = own.center + (own.center - p) * (own.radius / std::max(d, 1e-300));
                own.center = (p + far) * 0.5;
            }
            own.radius = d;
            own.radiusSq = d * d;
        }
    }
    if (accumulate != nullptr) {
        GrowSphereByPoint(*accumulate, own.center + WZVector3(own.radius, 0.0, 0.0));
        GrowSphereByPoint(*accumulate, own.center - WZVector3(own.radius, 0.0, 0.0));
        return;
    }
    mCenter = own.center;
    mRadius = own.radius;
    mRadiusSq = own.radiusSq;
}

// Gathers the colour rules for one drawing, which the segment loops then apply through Base and
// Shown. Plan and 3D differ because a plan drawing covers the chain and a 3D drawing only this
// piece.
qvx::curve::CurveColouring WZCurve::Colouring(const CDrawContext& view, bool plan) const
{
    qvx::curve::CurveColouring c;
    const qvx::curve::CurveSettings settings = Settings();
    const bool plain = !plan && (view.mPlainDrawingA || view.mPlainDrawingB);
    const WZObject* edited = GetEditedObject();
    c.byCurvature = IsTrack() && !plain && (IsTemporary() || edited == this || view.mViewMode == kTrackOnlyMode);
    // Radius limits are turned into curvatures, the quantity the walk points carry: a radius of 20
    // becomes 0.05. A limit of zero or less gives 0 instead of a division by zero.
    c.tooTight = settings.layerMinRadius > 0.0 ? 1.0 / settings.layerMinRadius : 0.0;
    c.atConnect = settings.connectRadius > 0.0 ? 1.0 / settings.connectRadius : 0.0;
    c.connectColour = plan ? qvx::curve::kConnectColourPlan : qvx::curve::kConnectColour3D;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // In plan, colouring by type is switched off while any object is being edited; in 3D editing
    // does not affect it.
    c.byType = view.mColorMode == kByType && !plain && prefs != nullptr && (!plan || edited == nullptr);
    if (c.byType) {
        c.straightColour = prefs->GetObjectTypeColor(qvx::kKindLine);
        c.arcColour = prefs->GetObjectTypeColor(qvx::kKindCircle);
        c.easementColour = prefs->GetObjectTypeColor(qvx::kKindSpiral);
    }
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    c.endHighlight = doc != nullptr && qvx::track::SettingsOf(doc).highlightEndPoints &&
                     (plan ? edited != this && !IsTemporary() : edited == nullptr);
    // The end zone is measured in ties, as the spline's end marks are.
    c.SetZones(qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kTieSpacing), plan ? Length3D() : mLength);
    // A partner has an owner and so leaves the start mark to it. The end mark belongs to the last
    // piece in 3D, but in plan the owner draws it for the whole chain.
    c.markStart = mMarkStart != 0 && mOwner == nullptr;
    c.markEnd = mMarkEnd != 0 && (plan || mPartner == nullptr);
    return c;
}

// Draws the chosen or emphasised end markers, then the free-end markers of the track-only view. A
// null dc means a 3D drawing.
void WZCurve::DrawEndMarkers(const CDrawContext& view, CDC* dc)
{
    const bool emphasised = qvx::track::EndMarkersEmphasised(*this);
    const auto mark = [&](int which, int kind, double angle) {
        qvx::track::DrawEndMarker(*this, view, dc, which, kind, angle);
    };
    // In 3D each piece of a chain draws the marker of its own free end.
    const bool atStart = dc != nullptr || mOwner == nullptr;
    const bool atEnd = dc != nullptr || mPartner == nullptr;
    const WZCurve& last = Last();
    if (atStart && !HasNoStartMark() && (mStartMarker != 0 || emphasised))
        mark(0, emphasised ? kEmphasisedMarker : mStartMarker, AngleAtPoint(mStart));
    if (atEnd && (mEndMarker != 0 || emphasised))
        mark(1, emphasised ? kEmphasisedMarker : mEndMarker, AngleAtPoint(GetEndPoint()));
    if (view.mViewMode != kTrackOnlyMode)
        return;
    if (atStart && mStartLinked == nullptr && GetStartLink() == 0)
        mark(0, kFreeEndMarker, AngleAtPoint(mStart));
    // The link at the chain's end is held by its last curve, not by this one. The angle is turned
    // by half a circle here, while the start marker uses it unturned.
    if (atEnd && last.mEndLinked == nullptr && last.GetEndLink() == 0)
        mark(1, kFreeEndMarker, AngleAtPoint(GetEndPoint()) + M_PI);
}

// Draws the whole chain in plan and returns 1, or 0 when nothing was drawn. A partner returns at
// once because its owner's walk already covers it.
int WZCurve::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || mOwner != nullptr)
        return 0;
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    const std::vector<qvx::curve::WalkPoint> walk = qvx::curve::WalkCurve(*this, PlanDetail(), true);
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    LOGPEN shape{};
    const bool known = pen != nullptr && pen->GetLogPen(&shape) != 0;
    const COLORREF normal = known ? shape.lopnColor : mColor;
    const int width = known ? std::max(1, static_cast<int>(shape.lopnWidth.x)) : 1;
    const qvx::curve::CurveColouring colouring = Colouring(view, true);
    // One pen per colour, made on first use and kept until the function returns. A pen must not be
    // destroyed while selected, so the earlier pen is selected back before these go.
    std::map<COLORREF, std::unique_ptr<CPen>> pens;
    const auto penOf = [&](COLORREF c) -> CPen* {
        if (c == normal && pen != nullptr)
            return pen;
        std::unique_ptr<CPen>& p = pens[c];
        if (p == nullptr)
            p = std::make_unique<CPen>(PS_SOLID, width, c);
        return p.get();
    };
    CPen* const plain = penOf(normal);
    CPen* previous = dc->SelectObject(plain);
    const bool body = qvx::track::DrawsTrackBody(*this) &&
                      !view.mPreviewA && !view.mPreviewB;
    // Passed by address to each segment in turn, so it has to live outside the loop; a fresh value
    // per segment would restart the track pattern.
    double carry = kFirstSegment;
    for (size_t i = 1; i < walk.size(); ++i) {
        const WZVector3& a = walk[i - 1].point;
        const WZVector3& b = walk[i].point;
        const COLORREF base = colouring.Base(normal, walk[i].curvature, walk[i - 1].curvature);
        dc->SelectObject(penOf(colouring.Shown(base, walk[i].fraction, i == 1, i + 1 == walk.size())));
        if (doc == nullptr) {
            const POINT p = view.WorldToPlan(a), q = view.WorldToPlan(b);
            view.DrawLine2D(dc, p.x, p.y, q.x, q.y);
        } else if (body) {
            // Half the turn from the previous segment's heading to this one's. The first segment
            // has no predecessor and is compared with itself, giving 0.
            const double bend = LineAngleDifference(std::atan2(b.y - a.y, b.x - a.x),
                                                    i > 1 ? std::atan2(a.y - walk[i - 2].point.y, a.x - walk[i - 2].point.x)
                                                          : std::atan2(b.y - a.y, b.x - a.x)) * 0.5;
            qvx::track::DrawTrack2D(*doc, view, dc, a, b, this, &carry, &bend);
        } else {
            qvx::track::DrawTrackEdges2D(view, this, a, b, dc);
        }
    }
    dc->SelectObject(plain);
    if (view.mDrawingPass < 2)
        DrawEndMarkers(view, dc);
    if (previous != nullptr)
        dc->SelectObject(previous);
    return 1;
}

// Draws this piece only and leaves the rest of the chain to the partner's own call.
void WZCurve::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (view.mPreviewA || view.mPreviewB)
        return;
    // Comes before this piece's display list is called or begun, so the partner is drawn even when
    // this piece is replayed from its list, and its drawing is not recorded into that list. The
    // end-mark switches are copied because Colouring reads them from the piece being drawn.
    if (mPartner != nullptr) {
        mPartner->mMarkStart = mMarkStart;
        mPartner->mMarkEnd = mMarkEnd;
        mPartner->Draw3D(view, mode, colour);
    }
    if (qvx::track::CallDisplayList(*this, view))
        return;
    if (!IsTrack() && view.mViewMode == kTrackOnlyMode)
        return;
    // From here on there must be no early return: the pushed name and the opened display list are
    // both closed at the end of the function.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    const COLORREF shown = SetGlColor(view, colour);
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    // Outside 3D mode the detail follows the zoom, so 3200 gives 32; in 3D mode the preference
    // decides. The walk gets at least 1.
    const double detail = mDoc != nullptr && !mDoc->mIn3DMode ? view.Zoom() * 0.01 : PlanDetail();
    const std::vector<qvx::curve::WalkPoint> walk = qvx::curve::WalkCurve(*this, std::max(detail, 1.0), false);
    const qvx::curve::CurveColouring colouring = Colouring(view, false);
    // Takes the index of a segment's far end, so i must be at least 1. Only the chain's outer ends
    // count as first and last; the joint between two pieces does not.
    const auto colourAt = [&](size_t i) {
        const COLORREF base = colouring.Base(shown, walk[i].curvature, walk[i - 1].curvature);
        return colouring.Shown(base, walk[i].fraction, i == 1 && mOwner == nullptr,
                               i + 1 == walk.size() && mPartner == nullptr);
    };
    const bool body = doc != nullptr && qvx::track::DrawsTrackBody(*this);
    if (!body) {
        for (size_t i = 1; i < walk.size(); ++i) {
            const COLORREF c = colourAt(i);
            glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
            qvx::track::DrawPlainSegment3D(doc, view, this, walk[i - 1].point, walk[i].point);
        }
    } else {
        glEnable(GL_CULL_FACE);
        CQuadStrip* strips = GetStrips();
        double carry = kFirstSegment;
        for (size_t i = 1; i < walk.size(); ++i) {
            const WZVector3& a = walk[i - 1].point;
            const WZVector3& b = walk[i].point;
            const double bend = i > 1 ? std::fabs(LineAngleDifference(std::atan2(b.y - a.y, b.x - a.x),
                                                                      std::atan2(a.y - walk[i - 2].point.y,
                                                                                 a.x - walk[i - 2].point.x))) * 0.5
                                      : 0.0;
            qvx::track::BuildTrack3D(*doc, view, a, &bend, colourAt(i), b, this, strips, &carry);
            // Flushes after segments 124, 248 and so on; the call after the loop draws whatever
            // remains.
            if (i % kCurveStripBatch == 0) {
                DrawTrackStrips(view);
                strips = GetStrips();
            }
        }
        DrawTrackStrips(view);
        glDisable(GL_CULL_FACE);
        DrawTies3D(view, *doc);
    }
    if (mDoc != nullptr && mDoc->mIn3DMode) {
        // The segments left their own colours set, so the object's colour is restored for the
        // markers.
        SetGlColor(view, colour);
        DrawEndMarkers(view, nullptr);
    }
    if (compiling)
        glEndList();
    if (view.mPicking)
        glPopName();
}

// Tie lines across this piece, evenly spaced along it from half a spacing on.
void WZCurve::DrawTies3D(const CDrawContext& view, const IDocumentModel& doc)
{
    // Written as a negated test so that a NaN length is refused along with zero and negative ones;
    // the length is a divisor below.
    if (!qvx::track::TieLinesShown(doc, view, mLayer) || !(mLength > 0.0))
        return;
    // A grade shortens the spacing by the cosine of its slope: a rise of three quarters of the
    // length gives a factor of 0.8.
    const double spacing = doc.TrackDimension(mLayer, IDocumentModel::kTieSpacing) *
                           std::cos(std::atan2(mEnd.z - mStart.z, mLength));
    if (!(spacing > 0.0) || !(mLength / spacing < kMostTies))
        return;
    const double depth = doc.TrackDimension(mLayer, IDocumentModel::kRailHeight);
    const double step = spacing / mLength;
    qvx::track::BeginTieLines();
    // Steps in fractions of the piece. A length of 12 with a spacing of 0.6 gives a step of 0.05
    // and ties at 0.025, 0.075 and so on to 0.975, leaving half a spacing free at both ends.
    for (double t = step / 2.0; t <= 1.0; t += step) {
        WZVector3 centre;
        WZVector3 direction;
        EvaluatePiece(t, nullptr, nullptr, &direction, centre);
        qvx::track::EmitTieAcross(doc, centre, this, direction, depth);
    }
    // Closes the primitive that BeginTieLines opened, so only vertex data may be issued between
    // the two.
    glEnd();
}
