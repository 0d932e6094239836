#pragma once
// The Properties command: each selected object's sheet runs on a copy of it, and the copies of the
// sheets ended with OK take their objects' places as one undo step.

class CDocInfo;

namespace qvx {

// False when nothing was selected or every sheet was cancelled; the document is then unchanged.
// elevationOnly: each sheet holds the Elevation page alone (Set Elevation and Grade).
bool EditSelectedProperties(CDocInfo& doc, bool elevationOnly = false);

} // namespace qvx
