#pragma once
// The name of a cut-and-fill record, which the document defines: objects below it ask through here.

#include "platform/core/CString.h"

class WZCutAndFill;

namespace qvx {

using CutAndFillNamer = CString (*)(const WZCutAndFill* record);

// The document hands in its namer; until then every record reads as unnamed.
void RegisterCutAndFillNamer(CutAndFillNamer namer);
CString CutAndFillNameOf(const WZCutAndFill* record);

} // namespace qvx
