#pragma once
// Puts a copy of a library part into a document: a new number, the current layer, its middle on the
// point, one undo step, selected. The library's parts stay in the library.

#include "foundation/WZVector3.h"

#include <memory>

class CDocInfo;
class CLibrary;
class WZObject;

// The part is scaled by the library's model scale over the document's unless it keeps its size (see
// the source) or the user declines; Cancel on that question adds nothing.
// The copy as added, or null when the part is missing, cannot be copied or the user cancelled.
WZObject* AddPartToDocument(CDocInfo& doc, CLibrary& library, int objectNumber, const WZVector3& at);

// The same copy made ready for the document (scaled as above, its textures taken, on the current layer
// with new numbers) but not put into it: a drag carries it in. Null as above.
std::unique_ptr<WZObject> PreparePartCopy(CDocInfo& doc, CLibrary& library, int objectNumber);
