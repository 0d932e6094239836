// DXF bytes through the toolkit into the converter: any drawing the toolkit loads converts into a
// document without a crash, a leak or a hang.
#include "document/CDocInfo.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "formats/dwg/DxfImport.h"
#include "foundation/Progress.h"
#include "objects/WZLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The toolkit starts from an init image of empty tables: the converter needs no fonts.
std::vector<uint8_t> gInit;
size_t gInitPos = 0;

void* OpenInit()
{
    gInit.assign(2 + 8 + 100 * 6 + 4998 + 103 * 6 + 4832 + 2, 0);
    gInit[0] = 'G';
    gInitPos = 0;
    return &gInit;
}

int GetcInit(void*) { return gInitPos < gInit.size() ? gInit[gInitPos++] : -1; }

int ReadInit(void* dest, int count, void*)
{
    int n = 0;
    for (auto* out = static_cast<uint8_t*>(dest); n < count && gInitPos < gInit.size(); ++n)
        out[n] = gInit[gInitPos++];
    return n;
}

int CloseInit(void*) { return 0; }

bool StartToolkit()
{
    DwgKitSetInitOpen(OpenInit);
    DwgKitSetInitGetc(GetcInit);
    DwgKitSetInitReadBytes(ReadInit);
    DwgKitSetInitClose(CloseInit);
    int16_t error = 0;
    return DwgKitInit(nullptr, 1, &error) == 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static std::string registry = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                  "/qvx-dxf-import-fuzz-registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartToolkit();
    if (!started)
        return 0;
    DwgKitInstallDxfReader();
    DwgKitDrawing* drawing = DwgKitLoadDrawingFromMemory(data, size);
    if (drawing == nullptr)
        return 0;
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    layer->mName = "Track";
    doc->AddLayer(nullptr, layer, true);
    {
        qvx::DxfImportRun run(*doc, 0.001);
        qvx::SilentProgress progress;
        run.ImportLayers(drawing);
        run.ConvertEntities(drawing, progress);
    }
    DwgKitFreeDrawing(drawing);
    return 0;
}
