/*
 * Walks the undo rings, the objects and the layers of a document so that each drops its pointer to
 * something about to be freed. Nothing is deleted here; the caller frees the item after the call.
 * For a texture the result must be checked first, because undo rings are not changed for it and
 * may still need it. A null argument does nothing.
 */
#include "document/ForgetEverywhere.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureRef.h"

namespace qvx {

void ForgetObjectEverywhere(CDocInfo& doc, WZObject* object)
{
    if (object == nullptr)
        return;
    for (const auto& ring : doc.mUndoRings) {
        if (ring != nullptr)
            ring->ReleaseHeldObject(object);
    }
    // The whole drawing, also while a group is open for editing.
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(doc.mObjects.GetNext(pos))->ForgetReference(object);
}

void ForgetObjectEverywhere(CDocInfo& doc, WZCutAndFill* record)
{
    if (record != nullptr)
        doc.ForgetCutAndFillEverywhere(record);
}

bool ForgetObjectEverywhere(CDocInfo& doc, WZTextureBase* texture)
{
    if (texture == nullptr)
        return true;
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(doc.mObjects.GetNext(pos))->ReplaceTexture(texture, nullptr);
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(doc.mLayers.GetNext(pos));
        // A layer's two ballast references are cleared directly, as ReplaceTexture above reaches
        // only the objects.
        for (WZTextureRef* ref : {layer->mBallastTexture.get(), layer->mLowerBallastTexture.get()}) {
            if (ref != nullptr && ref->RefersTo(texture))
                ref->mTexture = nullptr;
        }
    }
    return !doc.IsTextureInUse(texture);
}

} // namespace qvx
