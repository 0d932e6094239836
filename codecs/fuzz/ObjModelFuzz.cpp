// Feeds arbitrary bytes to the OBJ reader as a model, then as its material library and a PPM picture,
// and prepares what was read as the imported-model object does.

#include "codecs/ObjModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    if (qvx::glmParsePPM(text, pixels, width, height) && pixels.size() != static_cast<std::size_t>(width) * height * 3)
        __builtin_trap();
    std::unique_ptr<qvx::ObjModel> model = qvx::glmReadOBJText("fuzz/model.obj", text);
    if (model == nullptr)
        return 0;
    qvx::glmCenterAndScale(*model);
    qvx::glmFlipWinding(*model);
    qvx::glmComputeFaceNormals(*model);
    qvx::glmVertexNormals(*model, 20.0f);
    qvx::ToLoadedModel(*model);
    return 0;
}
