#pragma once
// Adding objects of a document to a part library, which commands run and tests call directly.

#include <vector>

class CDocInfo;
class CLibrary;
class WZObject;

namespace qvx {

// Copies of the objects (each with copies of the textures it uses, shared with an equal texture the
// library holds) go into the open library on its current layer, which is then saved. The objects stay as
// they were. False when the library could not be saved.
bool AddObjectsToLibrary(CDocInfo& from, const std::vector<WZObject*>& objects, CLibrary& library);

} // namespace qvx
