#pragma once
// Textures that travel with objects copied from one document into another.

class CDocInfo;
class WZObject;

namespace qvx {

// A copy made from an object of another document uses copies of that document's textures listed in
// to (an equal texture listed already is used instead); one that cannot be copied is dropped rather
// than left pointing into the other document.
void TakeTexturesOf(CDocInfo& to, WZObject& copy, const CDocInfo& from);

} // namespace qvx
