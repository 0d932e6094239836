// Spiral drawing: the curve walked from its end back to its start in curvature-driven steps, each
// step handed to the document's shared track body; the track-sides outline and the export.

#include "track/TrackTies.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDisplayList.h"
#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackDocument.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZColorVertex.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kFreeEndMarker = 12;
constexpr int kEmphasisedMarker = 8;
constexpr int kTrackOnlyMode = 5;
constexpr double kFirstSegment = -10.0;
constexpr int kStripBatch = 125;

int LineConversion()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? std::clamp(prefs->mLineConversion, 0, 2) : 1;
}

// The direction change between consecutive segments of a walk from the end, the first measured
// against the direction pointing back at the end.
std::vector<double> Turns(const std::vector<WZVector3>& points, double backAtEnd)
{
    std::vector<double> turns;
    double previous = std::remainder(backAtEnd, 2.0 * M_PI);
    for (size_t i = 1; i < points.size(); ++i) {
        const double d = std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x);
        if (d < -M_PI_2 && previous > M_PI_2)
            previous -= 2.0 * M_PI;
        else if (d > M_PI_2 && previous < -M_PI_2)
            previous += 2.0 * M_PI;
        turns.push_back(d - previous);
        previous = d;
    }
    return turns;
}

} // namespace

void WZSpiral::DrawEndMarkers(const CDrawContext& view, CDC* dc)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool emphasised = IsTrack() && mDoc != nullptr &&
                            (mDoc->mMarkerSwitch || (IsSelected() && prefs != nullptr && prefs->mShowStartEnd));
    const auto mark = [&](int which, int code, double angle) {
        if (dc != nullptr)
            DrawEndMarker2D(view, dc, which, code, angle);
        else
            DrawEndMarker3D(view, mColor, which, code, angle);
    };
    if ((mStartMarker != 0 || emphasised) && !HasNoStartMark())
        mark(0, emphasised ? kEmphasisedMarker : mStartMarker, AngleAtPoint(mSpiralStart) + M_PI);
    if ((mEndMarker != 0 || emphasised) && !IsTurnoutPart())
        mark(1, emphasised ? kEmphasisedMarker : mEndMarker, AngleAtPoint(mEnd) + M_PI);
    if (view.mViewMode != kTrackOnlyMode)
        return;
    if (mStartNeighbour == nullptr)
        mark(0, kFreeEndMarker, AngleAtPoint(mStart) + M_PI);
    if (mEndNeighbour == nullptr)
        mark(1, kFreeEndMarker, AngleAtPoint(mEnd) + M_PI);
}

int WZSpiral::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    if (!IsTrack() && (view.mDrawingPass > 1 || view.mViewMode == kTrackOnlyMode))
        return 0;
    if (!(mLength >= 1e-8) || !(Length2D() > 0.0))
        return 0;
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc != nullptr)
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(Length3D(), doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing));
    const std::vector<WZVector3> points = WalkFromEnd(view.Zoom());
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    CPen* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    const bool body = IsTrack() && GetTrackDrawMode() == 0 && !(mFlags2 & qvx::kFlag2SimpleDrawing);
    if (doc != nullptr && body && !qvx::track::DrawsCourses(*doc, view, mLayer) &&
        !qvx::track::DrawsTrackDetail(*doc, view, mLayer)) {
        qvx::track::DrawTrackCentreLine2D(view, dc, points.data(), static_cast<int>(points.size()));
    } else {
        const std::vector<double> turns = body ? Turns(points, GetEndAngle(TRUE) - M_PI) : std::vector<double>();
        double carry = kFirstSegment;
        for (size_t i = 1; i < points.size(); ++i) {
            const double bend = body ? turns[i - 1] / -1.8 : 0.0;
            if (doc == nullptr) {
                const POINT a = view.WorldToPlan(points[i - 1]);
                const POINT b = view.WorldToPlan(points[i]);
                view.DrawLine2D(dc, a.x, a.y, b.x, b.y);
            } else if (body) {
                qvx::track::DrawTrack2D(*doc, view, dc, points[i - 1], points[i], this, &carry, &bend);
            } else {
                qvx::track::DrawTrackEdges2D(view, this, points[i - 1], points[i], dc);
            }
        }
    }
    DrawEndMarkers(view, dc);
    if (previous != nullptr)
        dc->SelectObject(previous);
    return 1;
}

void WZSpiral::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (qvx::track::CallDisplayList(*this, view))
        return;
    if (!IsTrack() && view.mViewMode == kTrackOnlyMode)
        return;
    if (!(mLength >= 1e-7) || !(Length2D() > 0.0) || (mFlags4 & qvx::kFlag4InvisibleLines))
        return;
    static const double kVisibility[4] = {8.0, 16.0, 32.0, 64.0};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const double detail = kVisibility[std::clamp(prefs != nullptr ? prefs->mVisibility : 3, 0, 3)];
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc != nullptr)
        view.TrackState().segmentTieSpacing =
            qvx::EvenTieSpacing(Length3D(), doc->TrackDimension(mLayer, IDocumentModel::kTieSpacing));
    const std::vector<WZVector3> points = WalkFromEnd(detail);
    const std::vector<double> turns = Turns(points, GetEndAngle(TRUE) - M_PI);
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    const COLORREF shown = SetGlColor(view, colour);
    const bool body = doc != nullptr && IsTrack() && GetTrackDrawMode() == 0 && !(mFlags2 & qvx::kFlag2SimpleDrawing);
    if (!body) {
        for (size_t i = 1; i < points.size(); ++i) {
            if (doc != nullptr) {
                qvx::track::DrawTrackLine3D(*doc, view, this, points[i - 1], points[i]);
                continue;
            }
            glBegin(GL_LINES);
            glVertex3d(points[i - 1].x, points[i - 1].y, points[i - 1].z);
            glVertex3d(points[i].x, points[i].y, points[i].z);
            glEnd();
        }
    } else {
        view.TrackState().tiesAsLines = doc->TrackDrawing()->tieMode == 2;
        glEnable(GL_CULL_FACE);
        CQuadStrip* strips = GetStrips();
        double carry = kFirstSegment;
        for (size_t i = 1; i < points.size(); ++i) {
            const double divisor = i + 1 == points.size() ? 1.86 : 1.8;
            const double bend = std::fabs(turns[i - 1]) * mHand / divisor;
            qvx::track::BuildTrack3D(*doc, view, points[i - 1], &bend, shown, points[i], this, strips, &carry);
            if (i % kStripBatch == 0) {
                DrawTrackStrips(view);
                strips = GetStrips();
            }
        }
        view.TrackState().tiesAsLines = false;
        DrawTrackStrips(view);
        glDisable(GL_CULL_FACE);
    }
    if (mDoc != nullptr && mDoc->mIn3DMode) {
        SetGlColor(view, colour);
        DrawEndMarkers(view, nullptr);
    }
    if (compiling)
        glEndList();
    if (view.mPicking)
        glPopName();
}

void WZSpiral::AppendSideOutline(WZPolygon& target) const
{
    if (mLength < 1e-7)
        return;
    static const double kFactor[3] = {0.125, 0.25, 0.5};
    const double zoom = PlanContext().Zoom();
    const int n = std::clamp(static_cast<int>(std::min(zoom * mLength / 15.0 * 0.5 * kFactor[LineConversion()], 1e5)), 3,
                             100000);
    const double step = mLength / n;
    std::vector<WZVector3> inner;
    for (int k = 1; mStartLength + k * step < mLength; ++k)
        inner.push_back(PlacedPoint(mStartLength + k * step));
    // The end nearer the third point is left out: the neighbouring piece supplies it.
    const bool endIsNear = WZVector3::PlanDistanceSq(mEnd, mMid) < WZVector3::PlanDistanceSq(mSpiralStart, mMid);
    if (endIsNear) {
        target.AppendVertex(WZColorVertex(mSpiralStart, mColor));
        for (const WZVector3& p : inner)
            target.AppendVertex(WZColorVertex(p, mColor));
        return;
    }
    target.AppendVertex(WZColorVertex(mEnd, mColor));
    for (auto p = inner.rbegin(); p != inner.rend(); ++p)
        target.AppendVertex(WZColorVertex(*p, mColor));
}

int WZSpiral::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    const double zoom = PlanContext().Zoom();
    const int n = static_cast<int>(std::min(std::max(20.0, zoom * mLength / 15.0), 100000.0));
    // The steps cover the visible piece, so that it is never exported in fewer than n lines.
    const double step = Length2D() / n;
    WZLine line(mDoc);
    line.mColor = mColor;
    line.mLayer = mLayer;
    int result = 0;
    WZVector3 previous = mSpiralStart;
    const auto send = [&](const WZVector3& p) {
        line.mStart = previous;
        line.mEnd = p;
        line.RefreshPlanBounds();
        result = line.ExportToDwg(context, record, entity, common, scale);
        previous = p;
    };
    for (int k = 1; k < n; ++k)
        send(PlacedPoint(mStartLength + k * step));
    send(mEnd);
    return result;
}
