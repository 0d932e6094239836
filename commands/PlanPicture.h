#pragma once
// The plan written as a picture file: which picture the file dialog's filter stands for, and which
// sizes may be asked for before any memory is taken.

namespace qvx {

enum class PictureKind { kBitmap, kJpeg, kTiff };

// The filters of the picture file dialog, in their order (1-based indexes).
inline constexpr const char* kPictureFilters = "Bitmap files (*.bmp)|*.bmp|Device-Independent Bitmap files (*.dib)|*.dib|"
                                                "JPEG files (*.jpg)|*.jpg|TIFF files (*.tif;*.tiff)|*.tif;*.tiff||";
// 3 JPEG, 4 TIFF, any other a device-independent bitmap.
PictureKind PictureKindOfFilter(int filterIndex);
// The extension a bare name gets for the filter.
const char* PictureExtensionOfFilter(int filterIndex);
// The filter whose kind the file name's extension names (any case), so the content agrees with the
// name; the chosen filter for a name without an extension; 0 for an extension of no offered kind.
int PictureFilterForName(const char* path, int chosenFilter);
inline constexpr const char* kPictureKindsOffered =
    "Pictures are written as BMP, DIB, JPEG or TIFF files; the name %s asks for another kind.";

inline constexpr long long kLargestPicturePixels = 64LL * 1000 * 1000;
inline constexpr const char* kPictureTooLarge = "Unable to create bitmap this large";
// Both sides positive and at most 64 megapixels together.
bool PlanPictureSizeAllowed(int width, int height);

} // namespace qvx
