// Feeds arbitrary bytes to the texture and texture-reference readers: file records of any version,
// as a damaged document holds them, and state records, as a clipboard of another process could.
// The first byte picks the file version, the second the reader; the rest is the record.

#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "objects/WZTextureRef.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "render3d/WZTexture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kVersions[] = {100, 112, 152, 153, 191, 192, 197, 198, 231};

// A document listing one texture of key 7, taking new ones from state records.
struct FuzzTextureDoc : IDocumentModel {
    FuzzTextureDoc() { mListed.push_back(std::make_unique<WZTexture>()); }
    WZTextureBase* FindTextureByKey(int key) const override { return key == 7 ? mListed.front().get() : nullptr; }
    WZTextureBase* AddTexture(WZTextureBase* texture) override
    {
        auto* mine = dynamic_cast<WZTexture*>(texture);
        if (mine == nullptr)
            return nullptr;
        mListed.emplace_back(mine);
        return texture;
    }
    std::vector<std::unique_ptr<WZTexture>> mListed;
};

void ReadFileRecord(CObject& record, const BYTE* data, std::size_t size, FuzzTextureDoc& doc, int version)
{
    std::vector<BYTE> copy(data, data + size);
    CMemFile memory(copy.data(), static_cast<UINT>(copy.size()));
    qvx::TransferContext transfer(&doc);
    transfer.mFileVersion = version;
    try {
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        record.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int version = kVersions[data[0] % std::size(kVersions)];
    const int reader = data[1] % 4;
    const BYTE* record = data + 2;
    const BYTE* end = data + size;
    FuzzTextureDoc doc;
    WZTexture texture;
    WZTextureRef reference;
    switch (reader) {
    case 0: ReadFileRecord(texture, record, size - 2, doc, version); break;
    case 1: ReadFileRecord(reference, record, size - 2, doc, version); break;
    case 2: texture.ReadState(record, end); break;
    default: reference.ReadState(record, end, &doc); break;
    }
    // What was read must write out again whole.
    ByteBuffer buffer;
    texture.WriteState(buffer);
    reference.WriteState(buffer);
    return 0;
}
