// WZEasement: a chain of points drawn through the document's shared track body in plan and in 3D,
// the end markers, and the chain as export lines, pieces and polygons.

#include "track/easement/WZEasement.h"

#include "objects/TrackDrawState.h"
#include "track/TrackBody.h"
#include "track/TrackChain.h"
#include "track/TrackTies.h"
#include "track/TrackDisplayList.h"
#include "track/TrackDocument.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/TrackCodes.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kFirstSegment;
// Segments built between two drawings of the strips: a chain of 300 is drawn after segments 125
// and 250, and the last 50 after the loop.
constexpr int kEasementStripBatch = 125;

} // namespace

int WZEasement::DrawChain2D(const CDrawContext& view, CPen* pen, CDC* dc, const std::vector<WZVector3>& points)
{
    // Declared out here so that a pen made in it lives until the previous pen is selected back.
    CPen own;
    if (pen == nullptr)
        pen = GetPen(view, nullptr, &own);
    CPen* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    const bool body = qvx::track::DrawsTrackBody(*this);
    // Bends are worked out only when the track body is drawn; otherwise the list is empty.
    const std::vector<double> bends = body ? PlanBends(points) : std::vector<double>();
    qvx::track::DrawTrackChain2D(qvx::track::TrackDocumentOf(mDoc), view, dc, this, mLayer, body, points, bends);
    DrawEndMarkers(view, dc);
    if (previous != nullptr)
        dc->SelectObject(previous);
    return 1;
}

void WZEasement::DrawChain3D(CDrawContext& view, COLORREF colour, const std::vector<WZVector3>& points,
                             const std::vector<double>& bends, bool cullFaces)
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    // Must be matched by the glPopName at the end under the same condition, or the name stack is
    // left unbalanced.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    // When this is true, the drawing that follows goes into a display list, which glEndList closes
    // after the end markers.
    const bool compiling = qvx::track::BeginDisplayList(*this, view);
    const COLORREF shown = SetGlColor(view, colour);
    const bool body = doc != nullptr && qvx::track::DrawsTrackBody(*this);
    if (!body) {
        qvx::track::DrawPlainChain3D(doc, view, this, points);
    } else {
        view.TrackState().tiesAsLines = doc->TrackDrawing()->tieMode == 2;
        if (cullFaces)
            glEnable(GL_CULL_FACE);
        CQuadStrip* strips = GetStrips();
        // Handed to each segment by address, so what one segment leaves in it reaches the next,
        // across strip batches as well.
        double carry = kFirstSegment;
        // The end-face bit closes the body at the piece's two ends only: the first and the final segment.
        const BOOL endFaces = GetFlagBit14();
        for (size_t i = 1; i < points.size(); ++i) {
            // With five points there are four segments: the first runs with the object's own flag,
            // the second and third with it cleared, and the fourth with it set back. A single
            // segment is first and last at once.
            if (i + 1 == points.size())
                SetFlagBit14(endFaces);
            // Reads one bend per segment, so bends must hold at least one entry fewer than points.
            qvx::track::BuildTrack3D(*doc, view, points[i - 1], &bends[i - 1], shown, points[i], this, strips, &carry);
            SetFlagBit14(FALSE);
            if (i % kEasementStripBatch == 0) {
                DrawTrackStrips(view);
                strips = GetStrips();
            }
        }
        // The loop leaves the flag cleared, so the object's own value is put back here.
        SetFlagBit14(endFaces);
        view.TrackState().tiesAsLines = false;
        DrawTrackStrips(view);
        DrawTieLines3D(view, *doc);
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

// Ties drawn as lines across the track while the document shows them so: at the evened spacing from
// half a spacing on, each square to the step from the tie before it.
void WZEasement::DrawTieLines3D(const CDrawContext& view, const IDocumentModel& doc)
{
    const double spacing = view.TrackState().segmentTieSpacing;
    const double length = Length2D();
    const double curve = CurveLengthOf();
    // Written as negated comparisons so that a not-a-number value also returns, before the
    // divisions below.
    if (!qvx::track::TieLinesShown(doc, view, mLayer) || !(spacing > 0.0) || !(length > 0.0) || !(curve > 0.0))
        return;
    // The limit is applied while the count is still a double, so a tiny spacing cannot overflow
    // the conversion to int.
    const int count = static_cast<int>(std::min(std::round(length / spacing), static_cast<double>(qvx::kMaxTies)));
    const double depth = doc.TrackDimension(mLayer, IDocumentModel::kRailHeight);
    qvx::track::BeginTieLines();
    WZVector3 previous = GetStartPoint();
    for (int k = 0; k < count; ++k) {
        WZVector3 centre;
        // The parameter is a fraction of the whole clothoid, not of the visible piece. With a
        // curve of 100, a start length of 20 and a spacing of 0.5, the first tie lies at (20 +
        // 0.25) / 100 = 0.2025.
        PointAtParameter(centre, (StartLengthOf() + spacing * (k + 0.5)) / curve);
        // The first tie has none before it, so its step is taken from the visible start.
        qvx::track::EmitTieAcross(doc, centre, this, centre - previous, depth);
        previous = centre;
    }
    glEnd();
}

int WZEasement::ExportChain(const std::vector<WZVector3>& points, void* context, void* record, void* entity,
                            void* common, double scale)
{
    // One local line serves for the whole chain; its ends are written directly, so its plan bounds
    // are refreshed before each export. Fewer than two points export nothing and give 0.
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
        // The list holds plain pointers and this method keeps none, so whoever takes the list must
        // dispose of the lines. Four points give three lines.
        auto* line = new WZLine(points[i - 1], points[i], mDoc);
        line->RefreshPlanBounds();
        list.AddTail(line);
    }
}

void WZEasement::AddChainPolygon(CObList& list, const std::vector<WZVector3>& points)
{
    auto* polygon = new WZPolygon(mDoc);
    // Open, so the last point is not joined back to the first.
    polygon->SetOpen(1);
    for (const WZVector3& p : points)
        polygon->AddPoint(p, FALSE);
    list.AddTail(polygon);
}
