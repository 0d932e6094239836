// Feeds arbitrary bytes to the DWG reader (every version and the audit): it must fail cleanly or
// load, never crash or hang.
#include "FuzzInit.h"

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/dwg/DwgR12Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = fuzzinit::StartToolkitForFuzzing();
    if (!started)
        return 0;
    DwgKitAuditDwg(data, size, kDwgKitAuditFull);
    DwgKitDrawing* d = DwgKitLoadDrawingFromMemory(data, size);
    DwgKitFreeDrawing(d);
    return 0;
}
