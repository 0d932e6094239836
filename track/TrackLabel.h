#pragma once
// The document's label for texts that track pieces write into the plan (a straight's length, an
// arc's radius): its default label symbol, the dimension style kept with the plan.

#include "objects/WZSymbol.h"

#include <optional>

class IDocumentModel;

namespace qvx::track {

// The label with text in the document's style: font, size, colour, side and distance from the
// line, and whether the document hides it. None outside a document or without its label.
std::optional<WZSymbol> DocumentLabel(const IDocumentModel* model, const CString& text);

} // namespace qvx::track
