#pragma once
// Telling a whole document that an object, a cut-and-fill record or a texture goes away, so that
// nothing keeps a pointer to it once the caller frees it.

class CDocInfo;
class WZCutAndFill;
class WZObject;
class WZTextureBase;

namespace qvx {

// The caller has taken the object out of the drawing. Every undo level stops owning it and every
// object of the drawing (groups down to their members) drops its reference to it.
void ForgetObjectEverywhere(CDocInfo& doc, WZObject* object);
// Every undo level and every object forgets the record (lines take the document's current one).
void ForgetObjectEverywhere(CDocInfo& doc, WZCutAndFill* record);
// Every object and layer of the drawing stops using the texture. True when nothing uses it any
// more; false while an undo level still holds an object that uses it (the texture must then stay).
bool ForgetObjectEverywhere(CDocInfo& doc, WZTextureBase* texture);

} // namespace qvx
