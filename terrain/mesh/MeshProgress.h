#pragma once
// Progress of a long mesh operation: the program's progress window, also stopped by the document's
// cancel flag; counted silently without a document.

#include "foundation/Progress.h"

#include <memory>

class IDocumentModel;

namespace qvx {

std::unique_ptr<IProgress> MeshProgressFor(IDocumentModel* doc, const char* title);

}  // namespace qvx
