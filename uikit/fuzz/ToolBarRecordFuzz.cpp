// A toolbar's stored buttons and toolbar resources as outside data: the first byte picks the
// "Buttons" blob, the archive form of the toolbar record, or a toolbar resource record.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "uikit/toolbars/SECBmpMgr.h"
#include "uikit/toolbars/SECCustomToolBarInfoEx.h"

namespace {

void readBlob(const std::uint8_t* data, std::size_t size)
{
    std::vector<SECBtnInfo> buttons;
    if (SECDecodeButtonsBlob(data, size, buttons) && SECEncodeButtonsBlob(buttons) != std::vector<BYTE>(data, data + size))
        __builtin_trap();
}

void readArchive(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    SECCustomToolBarInfoEx info;
    try {
        info.Serialize(ar, nullptr);
    } catch (CException* e) {
        e->Delete();
    }
}

void readToolBarRecord(const std::uint8_t* data, std::size_t size)
{
    std::vector<UINT> ids;
    int width = 0, height = 0;
    SECParseToolBarRecord(data, size, ids, width, height, TRUE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0:
        readBlob(data + 1, size - 1);
        break;
    case 1:
        readArchive(data + 1, size - 1);
        break;
    default:
        readToolBarRecord(data + 1, size - 1);
        break;
    }
    return 0;
}
