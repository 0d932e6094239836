// Feeds arbitrary bytes to the DXF reader: it must fail cleanly or load, never crash.
#include "FuzzInit.h"

#include "dwgkit/core/DwgKitDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = fuzzinit::StartToolkitForFuzzing();
    if (!started)
        return 0;
    DwgKitDrawing* d = DwgKitLoadDrawingFromMemory(data, size);
    DwgKitFreeDrawing(d);
    return 0;
}
