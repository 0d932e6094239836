#include "commands/PlanPicture.h"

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

bool PlanPictureSizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kLargestPicturePixels;
}

} // namespace qvx
