/*
 * Ties the file dialog's filter, the file name and the picture kind together, and limits the
 * picture's size. A name's extension can overrule the chosen filter, and the resulting index then
 * leads to the kind.
 */
#include "commands/PlanPicture.h"

#include <filesystem>
#include <string>
#include <strings.h>

namespace qvx {

PictureKind PictureKindOfFilter(int filterIndex)
{
    switch (filterIndex) {
    case 3: return PictureKind::kJpeg;
    case 4: return PictureKind::kTiff;
    default: return PictureKind::kBitmap;
    }
}

const char* PictureExtensionOfFilter(int filterIndex)
{
    switch (filterIndex) {
    case 2: return "dib";
    case 3: return "jpg";
    case 4: return "tif";
    default: return "bmp";
    }
}

int PictureFilterForName(const char* path, int chosenFilter)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty())
        return chosenFilter;
    const struct {
        const char* extension;
        int filter;
    } kinds[] = {{".bmp", 1}, {".dib", 2}, {".jpg", 3}, {".jpeg", 3}, {".tif", 4}, {".tiff", 4}};
    for (const auto& kind : kinds) {
        if (::strcasecmp(extension.c_str(), kind.extension) == 0)
            return kind.filter;
    }
    return 0;
}

bool PlanPictureSizeAllowed(int width, int height)
{
    // The product is taken in long long: 50000 by 50000 would overflow an int, but here is
    // 2500000000 and refused. 8000 by 8000 is exactly the limit and passes.
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kLargestPicturePixels;
}

} // namespace qvx
