// Arbitrary bytes as a math body's file record (at the version the first byte picks) or state record,
// then the body brought up to date and its level of detail prepared: a failure must be the
// archive's or a refused state, and no number may loop or overflow.

#include "objects/DrawContext.h"
#include "objects/TransferContext.h"
#include "objects/WZMath.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CMemFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The versions where the body's record changed, either side.
constexpr int kBodyVersions[] = {145, 146, 147, 149, 150, 151, 152, 182, 183, 197, 198, 200, 225, 231};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    WZMath body;
    const BYTE* begin = reinterpret_cast<const BYTE*>(data + 1);
    if ((data[0] & 0x80) != 0) {
        body.ReadState(begin, begin + (size - 1));
    } else {
        qvx::TransferContext transfer;
        transfer.mFileVersion = kBodyVersions[data[0] % 14];
        std::string copy(reinterpret_cast<const char*>(begin), size - 1);
        CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        try {
            body.Serialize(ar);
        } catch (CException* e) {
            e->Delete();
        }
    }
    CDrawContext view;
    body.RefreshPlanBounds();
    body.PrepareFor3D();
    body.SegmentCount(view);
    return 0;
}
