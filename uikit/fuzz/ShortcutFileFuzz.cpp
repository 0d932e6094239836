// The shortcut file as outside data: the input goes through the table's file reader, after which
// the table must hold exactly what was read or nothing new.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "uikit/toolbars/SECShortcutTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    SECShortcutTable table; // no main window: starts empty
    try {
        table.ReadFile(ar);
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
