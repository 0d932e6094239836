// DWG bytes imported into a plan as File > Import does it (the first byte picks the drawing unit):
// any drawing the toolkit loads converts into the document without a crash, a leak or a hang.
#include "document/CDocInfo.h"
#include "dwgkit/fuzz/FuzzInit.h"
#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfImport.h"
#include "formats/dwg/DxfUnits.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string& DrawingPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("qvx-dwg-import-fuzz-" + std::to_string(::getpid()) + ".dwg"))
            .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_dwg_import_fuzz-" + std::to_string(::getpid()) + ".registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzzinit::StartToolkitForFuzzing();
    if (!started || size == 0)
        return 0;
    std::ofstream(DrawingPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    layer->mName = "Track";
    doc->AddLayer(nullptr, layer, true);
    qvx::FixedDxfChoices choices(data[0] % qvx::kDxfUnitCount);
    qvx::ImportDxfDwgFile(DrawingPath().c_str(), *doc, choices);
    return 0;
}
