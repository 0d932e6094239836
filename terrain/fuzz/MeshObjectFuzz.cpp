// Arbitrary bytes as a mesh's file record, at the file version byte 0 picks (older layouts and the
// older releases' forms included), or as a mesh's state record: a failure must be the archive's or a
// refused state, and nothing half-read may stay behind.

#include "objects/ByteBuffer.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"
#include "terrain/mesh/WZMesh.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kMeshVersions[] = {89, 93, 95, 119, 122, 134, 140, 150, 158, 183, 191, 200, 225, 226, 231, 231};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    WZMesh mesh;
    if (data[0] & 0x80) {
        const BYTE* begin = reinterpret_cast<const BYTE*>(data + 1);
        mesh.ReadState(begin, begin + (size - 1));
        return 0;
    }
    qvx::TransferContext transfer;
    transfer.mFileVersion = kMeshVersions[data[0] % 16];
    std::string copy(reinterpret_cast<const char*>(data + 1), size - 1);
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&memory, CArchive::load);
    ar.SetContext(&transfer);
    try {
        mesh.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
