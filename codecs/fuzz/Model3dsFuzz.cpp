// Feeds arbitrary bytes to the 3DS reader; every face it keeps must name vertices of its object.

#include "codecs/Read3ds.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvx::LoadedModel model;
    qvx::ModelReadReport report;
    qvx::Read3dsBytes(model, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.3ds", report);
    for (const qvx::LoadedModel::Object& object : model.objects) {
        if (object.normals.size() != object.vertices.size())
            __builtin_trap();
        for (const qvx::LoadedModel::Face& face : object.faces)
            for (const int corner : face.corners)
                if (corner < 0 || static_cast<std::size_t>(corner) >= object.vertices.size())
                    __builtin_trap();
    }
    return 0;
}
