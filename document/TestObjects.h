#pragma once
// Diagnostic objects that show the document's bounding sphere and the outline of what the 3D view
// saw in a frame, made of ordinary plan objects on the first editable layer.

#include "foundation/WZVector3.h"
#include "objects/DocumentModel.h"

class CDocInfo;
class CObList;
class WZObject;

namespace qvx {

// The camera and projection of a 3D frame.
struct ViewFrustum {
    WZVector3 eye;
    // Unit viewing direction; its plan part sets the width of the outline's edges.
    WZVector3 axis{0.0, 0.0, -1.0};
    WZVector3 forward{0.0, 0.0, -1.0};
    double nearClip = 0.025;
    double farClip = 10.0;
    // Half the diagonal of the far clipping plane's rectangle.
    double farHalfDiagonal = 0.0;
    // The sphere round what the frame can show.
    WZSphere sphere;
};

// A whole circle round the centre's plan place, at its height; not track. Null when the circle
// class is not linked in.
WZObject* AddTestCircle(CDocInfo& doc, const WZVector3& centre, double radius);

// Appends, in order, the point and circle of the document's sphere (red), its group "Document
// sphere" (which also takes whatever was selected) and the group "View frustum" (blue) outlining the
// frame: its sphere, far and near edges (as long as each other) and the lines from the eye to the
// far corners.
void ShowTestSpheres(CDocInfo& doc, const ViewFrustum& frustum, CObList& list);

} // namespace qvx
