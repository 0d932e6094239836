// Feeds arbitrary bytes to the view point's readers: file records of versions before and after its
// second and third distances, as a damaged document holds them, and state records, as a clipboard of
// another process could. The first byte picks the reader and version; the rest is the record.

#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "render3d/WZViewPoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kViewPointVersions[] = {100, 117, 118, 231};

void ReadViewPointFile(WZViewPoint& point, const BYTE* data, std::size_t size, IDocumentModel& doc, int version)
{
    std::vector<BYTE> copy(data, data + size);
    CMemFile memory(copy.data(), static_cast<UINT>(copy.size()));
    qvx::TransferContext transfer(&doc);
    transfer.mFileVersion = version;
    try {
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        point.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    IDocumentModel doc;
    WZViewPoint point(&doc);
    const BYTE* record = data + 1;
    if (data[0] % 2 == 0)
        ReadViewPointFile(point, record, size - 1, doc, kViewPointVersions[(data[0] / 2) % std::size(kViewPointVersions)]);
    else
        point.ReadState(record, data + size);
    // What was read must write out again whole.
    ByteBuffer buffer;
    point.WriteState(buffer, 0, 0);
    return 0;
}
