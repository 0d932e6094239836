#pragma once
// A track object drawn as a chain of straight segments, and the end-marker emphasis every track
// piece shares: one place for the loops that arcs, easements and curves would each write again.

#include "foundation/WZVector3.h"

#include <vector>

class CDC;
class CDrawContext;
class IDocumentModel;
class WZLayer;
class WZObject;

namespace qvx::track {

// Whether the object is drawn with the track body: a track piece in the body mode, not drawn plain.
bool DrawsTrackBody(const WZObject& object);
// The plan chain of an object: one stroke of centre line where the body would draw nothing more in
// this pass, else each segment through the track body (body; mitres[i - 1] for the segment that ends
// at points[i]) or as track edges; plain lines outside a document (doc null).
void DrawTrackChain2D(const IDocumentModel* doc, const CDrawContext& view, CDC* dc, WZObject* object,
                      const WZLayer* layer, bool body, const std::vector<WZVector3>& points,
                      const std::vector<double>& mitres);
// One segment of an object without a 3D body: through the document's line look, or a bare GL line
// outside a document (doc null).
void DrawPlainSegment3D(const IDocumentModel* doc, const CDrawContext& view, WZObject* object, const WZVector3& a,
                        const WZVector3& b);
// The same for every segment of a chain of points.
void DrawPlainChain3D(const IDocumentModel* doc, const CDrawContext& view, WZObject* object,
                      const std::vector<WZVector3>& points);
// A track piece's end markers are emphasised while the document's marker switch is on, or while it
// is selected and the preferences show starts and ends.
bool EndMarkersEmphasised(const WZObject& object);
// One end marker: in plan with a device context, else in 3D in the object's own colour.
void DrawEndMarker(WZObject& object, const CDrawContext& view, CDC* dc, int which, int kind, double angle);

} // namespace qvx::track
