#pragma once
// What the scenery record fuzz targets share: a record read from bytes as a file record at a version
// or as a state record; a failure may only be the archive's exception or a refused state.

#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvx::fuzz {

inline void ReadFileRecord(CObject& record, const std::uint8_t* data, std::size_t size, int version)
{
    qvx::TransferContext transfer;
    transfer.mFileVersion = version;
    std::string copy(reinterpret_cast<const char*>(data), size);
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&memory, CArchive::load);
    ar.SetContext(&transfer);
    try {
        record.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
    }
}

template <class R>
void ReadRecord(const std::uint8_t* data, std::size_t size, bool state, int version)
{
    R record;
    if (state) {
        const BYTE* begin = reinterpret_cast<const BYTE*>(data);
        record.ReadState(begin, begin + size);
        return;
    }
    ReadFileRecord(record, data, size, version);
}

} // namespace qvx::fuzz
