// Arbitrary bytes as mesh node records and as the vertex objects of older files, at the file version
// byte 0 picks, or as the nodes part of a state record; every failure must be the archive's (or a
// refused state) and leave no record behind.

#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"
#include "terrain/mesh/MeshNodeRecord.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/MeshSurfaceState.h"
#include "terrain/mesh/WZMeshVertex.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kVersions[] = {95, 120, 140, 160, 185, 200, 226, 231};

void ReadAll(CArchive& ar, bool texCorners, bool objects)
{
    for (int i = 0; i < 8; ++i) {
        if (objects) {
            WZMeshVertex vertex;
            vertex.Serialize(ar);
            MeshNodePool::Release(qvx::NodeFromMeshVertex(vertex));
        } else {
            MeshNodePool::Release(qvx::ReadMeshNodeRecord(ar, texCorners, nullptr, i));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 32) {
        MeshSurface surface;
        const BYTE* begin = reinterpret_cast<const BYTE*>(data + 1);
        qvx::ReadSurfaceState(begin, begin + (size - 1), surface, nullptr);
        return 0;
    }
    qvx::TransferContext transfer;
    transfer.mFileVersion = kVersions[data[0] % 8];
    std::string copy(reinterpret_cast<const char*>(data + 1), size - 1);
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&memory, CArchive::load);
    ar.SetContext(&transfer);
    try {
        ReadAll(ar, (data[0] & 8) != 0, (data[0] & 16) != 0);
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
