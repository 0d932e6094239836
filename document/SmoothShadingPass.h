#pragma once
// Smooth shading of a whole drawing before the 3D view draws it: every object visible in 3D first
// shares its vertex normals with its neighbours, then computes its shading. Large drawings report
// their progress to a wait dialog the caller opens.

class CDocInfo;

namespace qvx {

class IProgress;

// Drawings of more objects than this show a wait dialog while they are shaded.
constexpr int kShadingDialogThreshold = 1000;

// The steps of the wait dialog for a drawing of count objects; 0 when it needs none.
int ShadingDialogSteps(int count);

// The two passes over the top-level objects on layers shown in 3D. progress (may be null) is the
// wait dialog: its cancel is the document's, and its count follows the objects' own steps.
// Stops between objects when the program shuts down.
void ComputeSmoothShading(CDocInfo& doc, IProgress* progress);

} // namespace qvx
