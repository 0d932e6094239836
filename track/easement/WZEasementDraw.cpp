// WZEasement: a chain of points drawn through the document's shared track body in plan and in 3D,
// the end markers, and the chain as export lines, pieces and polygons.

#include "track/easement/WZEasement.h"

#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackTies.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDisplayList.h"
#include "track/TrackDocument.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/TrackCodes.h"

#include <GL/gl.h>

namespace {

using qvx::track::kFirstSegment;
constexpr int kEasementStripBatch = 125;

} // namespace

int WZEasement::DrawChain2D(const CDrawContext& view, CPen* pen, CDC* dc, const std::vector<WZVector3>& points)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    CPen* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    const bool body = IsTrack() && GetTrackDrawMode() == 0 && !(mFlags2 & qvx::kFlag2SimpleDrawing);
    if (doc != nullptr && body && !qvx::track::DrawsCourses(*doc, view, mLayer) &&
        !qvx::track::DrawsTrackDetail(*doc, view, mLayer)) {
        qvx::track::DrawTrackCentreLine2D(view, dc, points.data(), static_cast<int>(points.size()));
    } else {
        const std::vector<double> bends = body ? PlanBends(points) : std::vector<double>();
        double carry = kFirstSegment;
        for (size_t i = 1; i < points.size(); ++i) {
            if (doc == nullptr) {
                const POINT a = view.WorldToPlan(points[i - 1]);
                const POINT b = view.WorldToPlan(points[i]);
                view.DrawLine2D(dc, a.x, a.y, b.x, b.y);
            } else if (body) {
                qvx::track::DrawTrack2D(*doc, view, dc, points[i - 1], points[i], this, &carry, &bends[i - 1]);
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

void WZEasement::DrawChain3D(CDrawContext& view, COLORREF colour, const std::vector<WZVector3>& points,
                             const std::vector<double>& bends, bool cullFaces)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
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
        if (cullFaces)
            glEnable(GL_CULL_FACE);
        CQuadStrip* strips = GetStrips();
        double carry = kFirstSegment;
        for (size_t i = 1; i < points.size(); ++i) {
            qvx::track::BuildTrack3D(*doc, view, points[i - 1], &bends[i - 1], shown, points[i], this, strips, &carry);
            if (i % kEasementStripBatch == 0) {
                DrawTrackStrips(view);
                strips = GetStrips();
            }
        }
        view.TrackState().tiesAsLines = false;
        DrawTrackStrips(view);
        if (cullFaces)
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

void WZEasement::MarkEnd(const CDrawContext& view, CDC* dc, int which, int code, double angle)
{
    if (dc != nullptr)
        DrawEndMarker2D(view, dc, which, code, angle);
    else
        DrawEndMarker3D(view, mColor, which, code, angle);
}

bool WZEasement::EndMarkersEmphasised() const
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return IsTrack() && mDoc != nullptr &&
           (mDoc->mMarkerSwitch || (IsSelected() && prefs != nullptr && prefs->mShowStartEnd));
}

int WZEasement::ExportChain(const std::vector<WZVector3>& points, void* context, void* record, void* entity,
                            void* common, double scale)
{
    WZLine line(mDoc);
    line.mColor = mColor;
    line.mLayer = mLayer;
    int result = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        line.mStart = points[i - 1];
        line.mEnd = points[i];
        line.RefreshPlanBounds();
        result = line.ExportToDwg(context, record, entity, common, scale);
    }
    return result;
}

void WZEasement::AddChainLines(CObList& list, const std::vector<WZVector3>& points)
{
    for (size_t i = 1; i < points.size(); ++i) {
        auto* line = new WZLine(points[i - 1], points[i], mDoc);
        line->RefreshPlanBounds();
        list.AddTail(line);
    }
}

void WZEasement::AddChainPolygon(CObList& list, const std::vector<WZVector3>& points)
{
    auto* polygon = new WZPolygon(mDoc);
    polygon->SetOpen(1);
    for (const WZVector3& p : points)
        polygon->AddPoint(p, FALSE);
    list.AddTail(polygon);
}
