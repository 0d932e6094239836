// Pastes the input as a clipboard block into a fresh document. A refused block must leave the
// document as it was (no object, layer or number taken); a pasted one must go again with undo.

#include "commands/ClipboardCommands.h"
#include "document/QvxDoc.h"
#include "track/testsupport/ProgramKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvx::test::RegisterKindsForTests();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQvxDoc doc;
    if (!doc.OnNewDocument())
        std::abort();
    CDocInfo& info = doc.mDocInfo;
    const INT_PTR layers = info.mLayers.GetCount();
    const int next = info.mNextObjectNumber;
    // An exact copy, so that a read past the input's end is a read past the block's.
    const std::vector<BYTE> block(data, data + size);
    const bool pasted = qvx::PasteBlock(doc, block.data(), block.size(), (size & 1) != 0);
    if (!pasted) {
        if (!info.mObjects.IsEmpty() || info.mLayers.GetCount() != layers || info.mNextObjectNumber != next)
            std::abort();
        return 0;
    }
    // One paste is one undo step.
    if (info.UndoAction() != 0 || !info.mObjects.IsEmpty())
        std::abort();
    return 0;
}
