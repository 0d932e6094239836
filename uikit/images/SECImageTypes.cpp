/*
 * Creates picture objects by type number and finds the class able to read some given data. The
 * loaders try the types in table order, each with a fresh object, and the first that reads the
 * data wins. Loading from a path tries the type named by the extension first, then falls back on
 * the content. Callers own the returned object; null means that nothing could read it.
 */
#include "uikit/images/SECDib.h"
#include "uikit/images/SECGif.h"
#include "uikit/images/SECImage.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECPcx.h"
#include "uikit/images/SECTiff.h"
#include "uikit/images/ImageFile.h"

#include "platform/core/CFile.h"

#include <memory>
#include <strings.h>

namespace {

// The index is the type number, so the order must match the cases of CreateImageForType.
constexpr const char* kTypeExtensions[SECImage::kTypeCount] = {".dib", ".gif", ".pcx", ".tif", ".tgs", ".bmp", ".jpg"};

} // namespace

SECImage* SECImage::CreateImageForType(int type)
{
    switch (type) {
    case 0:
    case 5: return new SECDib;
    case 1: return new SECGif;
    case 2: return new SECPcx;
    case 3: return new SECTiff;
    case 6: return new SECJpeg;
    // Type 4 (".tgs") ends here too, which is why the loaders test for null.
    default: return nullptr;
    }
}

SECImage* SECImage::LoadAnyFromMemory(const BYTE* data, std::size_t size)
{
    for (int type = 0; type < kTypeCount; ++type) {
        std::unique_ptr<SECImage> image(CreateImageForType(type));
        if (image && image->LoadFromMemory(data, size))
            return image.release();
    }
    return nullptr;
}

SECImage* SECImage::LoadAnyFromFile(CFile* file)
{
    if (file == nullptr)
        return nullptr;
    for (int type = 0; type < kTypeCount; ++type) {
        std::unique_ptr<SECImage> image(CreateImageForType(type));
        if (!image)
            continue;
        try {
            // A failed reader may have moved the position, so each attempt rewinds first.
            file->SeekToBegin();
        } catch (CFileException* e) {
            e->Delete();
            return nullptr;
        }
        if (image->LoadFromFile(file))
            return image.release();
    }
    return nullptr;
}

SECImage* SECImage::LoadAnyFromPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    if (const char* dot = std::strrchr(path, '.')) {
        for (int type = 0; type < kTypeCount; ++type) {
            if (strcasecmp(dot, kTypeExtensions[type]) != 0)
                continue;
            std::unique_ptr<SECImage> image(CreateImageForType(type));
            if (image && image->LoadFromPath(path))
                return image.release();
            // The extension matched but the load failed: the content decides below, so a GIF named
            // "x.jpg" can still load.
            break;
        }
    }
    std::vector<BYTE> data;
    std::string error;
    if (!ReadWholeFile(path, data, error))
        return nullptr;
    return LoadAnyFromMemory(data.data(), data.size());
}
