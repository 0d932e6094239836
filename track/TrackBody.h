#pragma once
// The shared track body: one straight segment of track drawn in the plan view with GDI and in 3D
// with OpenGL, for every kind of track piece. It reads the document's track dimensions and look
// through the object model and keeps what runs on from segment to segment in the view's
// TrackDrawState.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <vector>

class CDC;
class CDrawContext;
class CQuadStrip;
class IDocumentModel;
class WZLayer;
class WZObject;

namespace qvx::track {

// The colour that stands for the object's own colour, and the rail colour that draws no rails.
constexpr COLORREF kTrackObjectColour = 0x54545454;
constexpr COLORREF kNoRails = 0x54545456;

// One segment of track in the plan view: courses in the ballast passes, ties and rails below pass
// 2. carry (below -5 before an object's first segment) keeps ties running on evenly over the
// segments of one object; mitre turns the cross-sections at the ends.
void DrawTrack2D(const IDocumentModel& doc, const CDrawContext& view, CDC* dc, const WZVector3& p0,
                 const WZVector3& p1, WZObject* object, double* carry, const double* mitre);
// Whether plan segments of track on the layer get courses in this pass, and rails and ties.
bool DrawsCourses(const IDocumentModel& doc, const CDrawContext& view, const WZLayer* layer);
bool DrawsTrackDetail(const IDocumentModel& doc, const CDrawContext& view, const WZLayer* layer);
// A chain of segments that DrawTrack2D would draw as bare centre lines, in one stroke.
void DrawTrackCentreLine2D(const CDrawContext& view, CDC* dc, const WZVector3* points, int count);
// A track object without a body: centre line, edge lines or both by its line mode.
void DrawTrackEdges2D(const CDrawContext& view, WZObject* object, const WZVector3& a, const WZVector3& b, CDC* dc);
// DrawTrackEdges2D over each segment of a chain of points; bare centre lines go in one stroke.
void DrawTrackEdgesChain2D(const CDrawContext& view, WZObject* object, const std::vector<WZVector3>& points, CDC* dc);
// One segment of track in 3D: ballast and roadbed into the object's strips, ties and rails now.
// colour kTrackObjectColour stands for the object's own colour.
void BuildTrack3D(const IDocumentModel& doc, const CDrawContext& view, const WZVector3& p0, const double* mitre,
                  COLORREF colour, const WZVector3& p1, WZObject* object, CQuadStrip* strips, double* carry);
// A track object as plain coloured lines.
void DrawTrackLine3D(const IDocumentModel& doc, const CDrawContext& view, WZObject* object, const WZVector3& a,
                     const WZVector3& b);
// Whether ties show as lines of their own in 3D (the body leaves them out then): the layer shows its
// ties, the document draws them as lines, and the pass neither picks nor shows track only.
bool TieLinesShown(const IDocumentModel& doc, const CDrawContext& view, const WZLayer* layer);
// Opens the GL_LINES block of tie lines: the preference's tie colour, the normal up.
void BeginTieLines();
// One tie as a line inside an open GL_LINES block (only while ties are drawn as lines).
void EmitTieVertices(const IDocumentModel& doc, const WZVector3& centre, WZObject* object, const WZVector3& across);
// The same for a tie depth below a point of the track's centre line, square to its direction of
// travel; none where the direction has no plan part.
void EmitTieAcross(const IDocumentModel& doc, WZVector3 centre, WZObject* object, const WZVector3& direction,
                   double depth);

} // namespace qvx::track
