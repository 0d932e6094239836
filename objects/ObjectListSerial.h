#pragma once
// A count that moves whenever an object enters or leaves a document's or a group's list, or is
// destroyed. Whoever keeps pointers into the document between frames lists them afresh when the
// count moved, rather than walking every object every frame; a stale pointer cannot survive it.

#include <cstdint>

namespace qvx {

std::uint64_t ObjectListSerial();
void NoteObjectListChange();

} // namespace qvx
