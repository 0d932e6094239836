// The archive form of a picture, as a document hands it over.

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "uikit/images/SECDib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Caps picture memory at 64 MiB once, before any input is loaded as an archived picture; an
// archive exception then counts as an ordinary refusal.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dib::SetMaxImageBytes(std::size_t {64} << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // CMemFile works on a writable buffer it does not own, so the const input is copied and the
    // copy outlives the file.
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    SECDib image;
    try {
        image.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
