#pragma once
// Texts and numbers of the easements' data-bar rows.

#include "objects/DocumentModel.h"
#include "platform/core/CString.h"

namespace qvx::track {

// The sense headings are shown in (the preference; clockwise without one).
double RotationSense();
// A length in the document's units (metres with four places without a document).
CString LengthText(const IDocumentModel* doc, double metres);
// An angle as the document shows angles (degrees with two places without one).
CString AngleText(const IDocumentModel* doc, double degrees);
// A plain finite number at the start of text; false when there is none.
bool ParsePlain(const CString& text, double& value);

} // namespace qvx::track
