// Feeds arbitrary bytes to the DXF reader: it must fail cleanly or load, never crash.
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A minimal init data image: the version text, empty shape tables and no code pages.
struct InitImage {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

InitImage gImage;

void* OpenImage()
{
    gImage.bytes.assign({'G', 0});
    gImage.bytes.resize(2 + 8 + 100 * 6 + 4998 + 103 * 6 + 4832 + 2, 0);
    gImage.pos = 0;
    return &gImage;
}

int GetcImage(void* source)
{
    auto* image = static_cast<InitImage*>(source);
    return image->pos < image->bytes.size() ? image->bytes[image->pos++] : -1;
}

int ReadImage(void* dest, int count, void* source)
{
    auto* image = static_cast<InitImage*>(source);
    int n = 0;
    auto* out = static_cast<uint8_t*>(dest);
    while (n < count && image->pos < image->bytes.size())
        out[n++] = image->bytes[image->pos++];
    return n;
}

int CloseImage(void*) { return 0; }

bool Start()
{
    DwgKitSetInitOpen(OpenImage);
    DwgKitSetInitGetc(GetcImage);
    DwgKitSetInitReadBytes(ReadImage);
    DwgKitSetInitClose(CloseImage);
    int16_t error = 0;
    return DwgKitInit(nullptr, 1, &error) == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = Start();
    if (!started)
        return 0;
    DwgKitDrawing* d = DwgKitLoadDrawingFromMemory(data, size);
    DwgKitFreeDrawing(d);
    return 0;
}
