// Tests put straight pieces into a document as the tools do: numbered, bounded and added.

#pragma once

#include "objects/DocumentModel.h"
#include "track/line/WZLine.h"

namespace qvx::test {

inline WZLine* AddLine(IDocumentModel& doc, WZVector3 a, WZVector3 b)
{
    auto* line = new WZLine(a, b, &doc);
    doc.AssignObjectNumber(line, FALSE, nullptr);
    line->RefreshPlanBounds();
    doc.AddObject(line, FALSE, FALSE);
    return line;
}

} // namespace qvx::test
