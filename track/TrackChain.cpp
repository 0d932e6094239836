/*
 * Turns a row of points into drawing calls for straight segments, in plan through GDI or in 3D
 * through OpenGL. The plan chain first looks for a call that can take all the points at once, and
 * only then walks them in pairs. Without a document every segment becomes a bare line.
 */
#include "track/TrackChain.h"

#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackBody.h"

#include <GL/gl.h>

namespace qvx::track {

namespace {

// Below the body's threshold: the ties start afresh at the chain's first segment.
constexpr double kChainStart = -10.0;

} // namespace

bool DrawsTrackBody(const WZObject& object)
{
    return object.IsTrack() && object.GetTrackDrawMode() == 0 && !(object.mFlags2 & qvx::kFlag2SimpleDrawing);
}

void DrawTrackChain2D(const IDocumentModel* doc, const CDrawContext& view, CDC* dc, WZObject* object,
                      const WZLayer* layer, bool body, const std::vector<WZVector3>& points,
                      const std::vector<double>& mitres)
{
    if (doc != nullptr && body && !DrawsCourses(*doc, view, layer) && !DrawsTrackDetail(*doc, view, layer)) {
        DrawTrackCentreLine2D(view, dc, points.data(), static_cast<int>(points.size()));
        return;
    }
    if (doc != nullptr && !body) {
        DrawTrackEdgesChain2D(view, object, points, dc);
        return;
    }
    // DrawTrack2D takes the carry by address so that the tie spacing runs on over the joints.
    // Declared inside the loop, it would start the ties afresh at each point.
    double carry = kChainStart;
    // Starting at 1 leaves an empty or one-point chain undrawn. Four points give three segments,
    // which use mitres from index 0 to 2; the index is not checked, so mitres needs an entry for
    // each segment.
    for (size_t i = 1; i < points.size(); ++i) {
        if (doc == nullptr) {
            const POINT a = view.WorldToPlan(points[i - 1]);
            const POINT b = view.WorldToPlan(points[i]);
            view.DrawLine2D(dc, a.x, a.y, b.x, b.y);
        } else {
            DrawTrack2D(*doc, view, dc, points[i - 1], points[i], object, &carry, &mitres[i - 1]);
        }
    }
}

void DrawPlainSegment3D(const IDocumentModel* doc, const CDrawContext& view, WZObject* object, const WZVector3& a,
                        const WZVector3& b)
{
    if (doc != nullptr) {
        DrawTrackLine3D(*doc, view, object, a, b);
        return;
    }
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
}

void DrawPlainChain3D(const IDocumentModel* doc, const CDrawContext& view, WZObject* object,
                      const std::vector<WZVector3>& points)
{
    for (size_t i = 1; i < points.size(); ++i)
        DrawPlainSegment3D(doc, view, object, points[i - 1], points[i]);
}

bool EndMarkersEmphasised(const WZObject& object)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The document test guards both alternatives, so a selected piece outside a document is not
    // emphasised.
    return object.IsTrack() && object.mDoc != nullptr &&
           (object.mDoc->mMarkerSwitch || (object.IsSelected() && prefs != nullptr && prefs->mShowStartEnd));
}

void DrawEndMarker(WZObject& object, const CDrawContext& view, CDC* dc, int which, int kind, double angle)
{
    if (dc != nullptr)
        object.DrawEndMarker2D(view, dc, which, kind, angle);
    else
        object.DrawEndMarker3D(view, object.mColor, which, kind, angle);
}

} // namespace qvx::track
