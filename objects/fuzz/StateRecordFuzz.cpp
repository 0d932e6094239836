// Feeds arbitrary bytes to the state-record reader, as a clipboard of another process could.

#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Doc : IDocumentModel {
    Doc()
    {
        mLayers.AddTail(&layer);
        mCurrentLayer = &layer;
    }
    ~Doc() override
    {
        // The list holds the address of a member, so it is emptied before the base class is
        // destroyed. The objects are deleted while the layer still exists.
        mLayers.RemoveAll();
        while (!mObjects.IsEmpty())
            delete static_cast<WZObject*>(mObjects.RemoveHead());
    }
    WZLayer layer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Doc doc;
    const BYTE* pos = data;
    const BYTE* end = data + size;
    // The guard ends the loop even if a record is accepted without moving the position.
    for (int guard = 0; pos != nullptr && guard < 64; ++guard) {
        WZObject* object = nullptr;
        pos = CreateObjectOfKind(pos, end, WZVector3(), &doc, &object, nullptr);
        delete object;
    }
    // The second pass takes no object back; whatever the document has listed is freed by its
    // destructor.
    pos = data;
    for (int guard = 0; pos != nullptr && guard < 64; ++guard)
        pos = CreateObjectOfKind(pos, end, WZVector3(1.0, 2.0, 0.0), &doc, nullptr, nullptr);
    return 0;
}
