/*
 * Holds a picture as four-byte pixels, red, green, blue, alpha, with row 0 at the bottom, and
 * moves it between image files, archives and state buffers. Image loading ends in SetPicture,
 * which pads the sides to powers of two and records in the scales how much of the result is
 * picture. Serialize writes sizes, name and key, then the pixels, either inside the archive or as
 * a TGA file beside it; TextureFilesDocument makes that choice for reading and writing alike. Code
 * that changes colours must also set the cached average colour back to -1, its mark for unknown.
 */
#include "render3d/WZTexture.h"

#include "document/CDocInfo.h"
#include "document/Housekeeping.h"
#include "document/QvxFileRecords.h"
#include "document/QvxSettings.h"
#include "foundation/LogFile.h"
#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/CArchive.h"
#include "platform/core/Paths.h"
#include "uikit/images/SECImage.h"
#include "uikit/images/TgaWriter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_SERIAL(WZTexture, WZTextureBase, 1)

namespace {

constexpr int kBlock = 4096;

// Keys of new textures follow every key below 2^31 seen so far, so a key read from a file is never
// given out again in the same run; older files also hold keys above that, which new ones never reach.
constexpr DWORD kKeyLimit = 0x80000000u;
std::atomic<DWORD> sNextKey{1};

DWORD NewKey()
{
    // One atomic step reads and advances the counter, so two threads creating textures at once get
    // different keys.
    return sNextKey.fetch_add(1);
}

void NoteKey(DWORD key)
{
    // With the counter at 5, key 9 moves it to 10 and key 3 leaves it. When another thread gets in
    // first, the failed exchange reloads next and the test is made again with the new value.
    DWORD next = sNextKey.load();
    while (key >= next && key < kKeyLimit && !sNextKey.compare_exchange_weak(next, key + 1)) {
    }
}

// The document of a transfer when it keeps its textures as files, else null. Releases before
// 201 know no texture files: writing for them keeps the pixels inside the file.
CDocInfo* TextureFilesDocument(const CArchive& ar)
{
    // The cast gives null both without a document and for one of another kind; the pixels then
    // travel inside the archive.
    auto* info = dynamic_cast<CDocInfo*>(qvx::DocumentOf(ar));
    if (info == nullptr || !info->UseTextureFiles())
        return nullptr;
    // Reading counts as 0, the same as an ordinary save, so both follow the document's setting;
    // only an export can be too old for texture files.
    const int exportVersion = ar.IsStoring() ? qvx::ExportVersionOf(ar) : 0;
    return exportVersion == 0 || exportVersion > qvx::kExportVersion191 ? info : nullptr;
}

// The export file of a texture name; the archive carries the document's own path, also while a
// save writes its temporary file.
CString ExportPathOf(const CArchive& ar, CDocInfo& info, const CString& name)
{
    return qvx::GetExportFolder(ar.m_strFileName, info.mExportFolder, info.UseTextureFiles(), name);
}

// Where a store puts a texture's file: beside the file written, which a reader of that file looks
// in. Empty when the archive names no place on disk (a transfer through memory), so nothing lands
// in the current folder. An export leaves the document's own export folder as it is.
CString StorePathOf(const CArchive& ar, CDocInfo& info, const CString& name)
{
    // Only an absolute path names a definite place on disk.
    if (ar.m_strFileName.IsEmpty() || ar.m_strFileName[0] != '/')
        return CString();
    CString copy = info.mExportFolder;
    CString& folder = qvx::ExportVersionOf(ar) == 0 ? info.mExportFolder : copy;
    return qvx::GetExportFolder(ar.m_strFileName, folder, info.UseTextureFiles(), name);
}

bool IsPowerOfTwo(int n)
{
    // A power of two has a single bit set: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass the bit
    // test, hence the first condition.
    return n > 0 && (n & (n - 1)) == 0;
}

int NextPowerOfTwo(int n)
{
    // 300 gives 512, 512 stays, and 1 or less gives 1. n may be at most 2^30, the largest power of
    // two an int holds.
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// The file name of a path without folder and extension.
CString NameOf(const char* path)
{
    CString name(path);
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    if (slash >= 0)
        name = name.Mid(slash + 1);
    // Looked for after the folder is cut off, so a dot in a folder name does no harm: "v1.2/oak"
    // gives "oak".
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

// Texture names read from files lose a picture extension.
CString WithoutPictureExtension(const CString& name)
{
    const int dot = name.ReverseFind('.');
    if (dot < 0)
        return name;
    // Only a known ending is removed: "oak.tga" becomes "oak", while "oak.v2" stays whole.
    const CString extension = name.Mid(dot + 1);
    for (const char* known : {"tga", "jpg", "jpeg", "bmp", "tif", "tiff", "dib", "pcx"}) {
        if (extension == known)
            return name.Left(dot);
    }
    return name;
}

// The image-class type of a picture extension (upper case); -1 for none.
int ImageTypeOf(const CString& extension)
{
    // TGA is absent because LoadImageFile sends it to its own reader before asking here.
    if (extension == "BMP" || extension == "DIB")
        return 5;
    if (extension == "GIF")
        return 1;
    if (extension == "JPG" || extension == "JPEG")
        return 6;
    if (extension == "PCX")
        return 2;
    if (extension == "TIF" || extension == "TIFF")
        return 3;
    return -1;
}

// Lets unique_ptr close the file on every way out; it does not call the deleter for a null
// pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool FileExists(const CString& path)
{
    // Any entry of that name counts, a folder too.
    struct stat info {};
    return ::stat(path, &info) == 0;
}

[[noreturn]] void RefuseOutOfMemory(const CArchive& ar)
{
    // The reason is left in the transfer, where there is one, before the exception unwinds the
    // load.
    if (qvx::TransferContext* transfer = qvx::TransferOf(ar))
        transfer->mRefusal = "Out of memory";
    AfxThrowMemoryException();
}

// Whether a stored picture's sizes stay within what a texture holds.
bool FitsPixelLimit(std::uint64_t width, std::uint64_t height, std::uint64_t imageWidth, std::uint64_t imageHeight)
{
    // The sides are tested one by one as well, since a width of 0 would make the product 0 however
    // large the height is.
    constexpr std::uint64_t limit = WZTexture::kMaxPixels;
    return width <= limit && height <= limit && imageWidth <= limit && imageHeight <= limit &&
           width * height <= limit;
}

// TGA image types taken: uncompressed true colour and uncompressed grey. Colour-mapped and
// run-length compressed files would be misread as raw pixels, so they are refused.
constexpr int kTgaTrueColour = 2;
constexpr int kTgaGrey = 3;

// Checks a TGA header (and that its id fits) and where its pixels lie; 0 or the loader's code.
int ReadTgaLayout(const BYTE* head, std::size_t size, WZTexture::TgaLayout& out)
{
    if (size < WZTexture::kTgaHeaderSize)
        return WZTexture::kBadTga;
    const int type = head[2];
    const int depth = head[16];
    // The low four bits of this byte give the number of alpha bits.
    const int alphaBits = head[17] & 0x0F;
    if (head[1] != 0 || (type != kTgaTrueColour && type != kTgaGrey))
        return WZTexture::kBadTga;
    if ((depth != 32 && depth != 24 && depth != 8) || (alphaBits != 0 && alphaBits != 8))
        return WZTexture::kBadTga;
    // An id text of up to 255 bytes may stand between the header and the pixels.
    const std::size_t idLength = head[0];
    if (size < WZTexture::kTgaHeaderSize + idLength)
        return WZTexture::kBadTga;
    // Sizes are stored low byte first: the bytes 0x00 and 0x02 make 512.
    const int width = head[12] | (head[13] << 8);
    const int height = head[14] | (head[15] << 8);
    if (width == 0 || height == 0)
        return WZTexture::kBadTga;
    // The padded picture must fit as well.
    const auto paddedWidth = static_cast<std::uint64_t>(std::bit_ceil(static_cast<unsigned>(width)));
    // Padding can nearly quadruple the need: 1025 by 1025 becomes 2048 by 2048. Testing it here
    // refuses the picture before its pixels are read.
    const auto paddedHeight = static_cast<std::uint64_t>(std::bit_ceil(static_cast<unsigned>(height)));
    if (paddedWidth * paddedHeight > WZTexture::kMaxPixels)
        return WZTexture::kNoMemory;
    out.width = width;
    out.height = height;
    out.depth = depth;
    // This bit is set when the first stored row is the top one.
    out.topFirst = (head[17] & 0x20) != 0;
    out.pixelOffset = WZTexture::kTgaHeaderSize + idLength;
    // Widened to 64 bits before multiplying, so large sides cannot overflow. A 100 by 50 picture
    // of 24 bits ends 15000 bytes after pixelOffset.
    out.end = out.pixelOffset + static_cast<std::uint64_t>(width) * height * static_cast<unsigned>(depth / 8);
    return 0;
}

} // namespace

WZTexture::WZTexture() : mKey(NewKey()) {}

// A copy is a texture of its own and takes a new key; CopyFrom leaves the key of its target alone.
WZTexture::WZTexture(const WZTexture& other) : WZTextureBase(), mKey(NewKey())
{
    CopyFrom(other);
}

void WZTexture::CopyFrom(const WZTexture& other)
{
    if (this == &other)
        return;
    mName = other.mName;
    mHeight = other.mHeight;
    mWidth = other.mWidth;
    mImageHeight = other.mImageHeight;
    mImageWidth = other.mImageWidth;
    mScaleX = other.mScaleX;
    mScaleY = other.mScaleY;
    mPixels = other.mPixels;
    mAverageColor = other.mAverageColor;
    mPixelSum = other.mPixelSum;
    // The GL name stands for the other texture's upload, so it is not shared; this one starts as
    // not uploaded.
    mGLName = 0;
    mUploaded = 0;
}

DWORD WZTexture::GetPixel(int row, int column) const
{
    // Outside the picture, or without pixels, the answer is 0, which is also the value of a fully
    // transparent black pixel.
    if (row < 0 || row >= mHeight || column < 0 || column >= mWidth || !HasPixels())
        return 0;
    DWORD value = 0;
    // Copied as bytes because the vector holds BYTEs; reading them through a DWORD pointer would
    // break the aliasing rules.
    std::memcpy(&value, &mPixels[(static_cast<std::size_t>(row) * mWidth + column) * 4], 4);
    return value;
}

void WZTexture::SetPixel(int row, int column, DWORD value)
{
    if (row < 0 || row >= mHeight || column < 0 || column >= mWidth || !HasPixels())
        return;
    std::memcpy(&mPixels[(static_cast<std::size_t>(row) * mWidth + column) * 4], &value, 4);
    // mPixelSum keeps the sum taken when the file was read, which is how WritePixels notices the
    // change.
    mAverageColor = -1;
}

void WZTexture::SetPicture(int width, int height, std::vector<BYTE> pixels)
{
    // pixels must hold width * height * 4 bytes. The picture size starts equal to the texture size
    // and differs from it only if padding enlarges the texture. Padding needs a second buffer, so
    // this can throw bad_alloc.
    mWidth = mImageWidth = width;
    mHeight = mImageHeight = height;
    mScaleX = mScaleY = 1.0f;
    mPixels = std::move(pixels);
    mAverageColor = -1;
    PadToPowerOfTwo();
}

// ------------------------------------------------------------------------------------------ loading

int WZTexture::LoadImageFile(const char* path)
{
    const CString text(path);
    const int dot = text.ReverseFind('.');
    CString extension = dot >= 0 ? text.Mid(dot + 1) : CString();
    extension.MakeUpper();
    if (extension == "TGA")
        return ReadTgaFile(path, 0);
    // The extension alone picks the decoder; an unknown one is reported like a file that cannot be
    // loaded.
    const int type = ImageTypeOf(extension);
    if (type < 0)
        return kMissing;
    std::unique_ptr<SECImage> image(SECImage::CreateImageForType(type));
    if (image == nullptr || !image->LoadFromPath(path) || !image->HasPicture())
        return kMissing;
    // Set before the depth check, so the name has changed even when kNot24Bits comes back.
    mName = NameOf(path);
    if (image->mBitCount != 24)
        return kNot24Bits;
    image->PadRows();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    // Multiplied in 64 bits, as the product of two ints could overflow before the comparison.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
        return kNoMemory;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 4);
    BYTE* out = pixels.data();
    for (int y = 0; y < height; ++y) {
        const BYTE* in = image->Row(static_cast<unsigned>(y));
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            // The image rows hold blue, green, red, so the outer two are swapped; such pictures
            // have no alpha and become opaque.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    SetPicture(width, height, std::move(pixels));
    return 0;
}

int WZTexture::ReadTgaFile(const char* path, int alphaMode)
{
    const int fd = qvx::OpenRegularFile(path);
    std::unique_ptr<std::FILE, FileCloser> file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
    if (file == nullptr) {
        // When fdopen fails the descriptor still belongs to this method; once it succeeds, fclose
        // closes both.
        if (fd >= 0)
            ::close(fd);
        return kCannotOpen;
    }
    // Room for the header and the longest id a single length byte can announce. A smaller file
    // just gives a short read, and ReadTgaLayout judges by the bytes received.
    BYTE head[kTgaHeaderSize + 255];
    const std::size_t headBytes = std::fread(head, 1, sizeof head, file.get());
    TgaLayout layout;
    if (const int refused = ReadTgaLayout(head, headBytes, layout); refused != 0)
        return refused;
    mName = NameOf(path);
    // Never take more memory than the file can fill.
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return kBadTga;
    const long size = std::ftell(file.get());
    // The header's claim is held against the real file size before any buffer is made. A longer
    // file is fine: only the bytes up to layout.end are read.
    if (size < 0 || static_cast<std::uint64_t>(size) < layout.end || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return kBadTga;
    std::vector<BYTE> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(layout.end));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return kBadTga;
    return DecodeTga(bytes.data(), layout, alphaMode);
}

int WZTexture::ReadTga(const BYTE* data, std::size_t size, int alphaMode)
{
    TgaLayout layout;
    if (const int refused = ReadTgaLayout(data, size, layout); refused != 0)
        return refused;
    // ReadTgaLayout checks only the header and the id, so the pixel bytes have to be checked here
    // before DecodeTga reads them.
    if (size < layout.end)
        return kBadTga;
    return DecodeTga(data, layout, alphaMode);
}

int WZTexture::DecodeTga(const BYTE* data, const TgaLayout& layout, int alphaMode)
{
    const std::size_t bytesPerPixel = static_cast<std::size_t>(layout.depth / 8);
    const std::size_t count = static_cast<std::size_t>(layout.width) * layout.height;
    const BYTE* in = data + layout.pixelOffset;
    std::vector<BYTE> pixels;
    try {
        pixels.resize(count * 4);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    // Row 0 of the pixels is the bottom: files stored from the top are turned over.
    const std::size_t width = static_cast<std::size_t>(layout.width);
    for (std::size_t i = 0; i < count; ++i, in += bytesPerPixel) {
        // For a picture of 4 rows stored from the top, file row 0 goes to row 3 and file row 3 to
        // row 0.
        const std::size_t row = layout.topFirst ? layout.height - 1 - i / width : i / width;
        BYTE* out = &pixels[(row * width + i % width) * 4];
        if (layout.depth == 8) {
            out[0] = out[1] = out[2] = in[0];
            // In mode 6, which ReadPixelsFromFile asks for, a grey picture serves as its own
            // alpha; otherwise it is opaque.
            out[3] = alphaMode == 6 ? in[0] : 255;
        } else {
            // TGA stores blue first, so red and blue change places.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = layout.depth == 32 ? in[3] : 255;
        }
    }
    // SetPicture may allocate the padded copy, so running out of memory is turned into a code here
    // too.
    try {
        SetPicture(layout.width, layout.height, std::move(pixels));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return 0;
}

void WZTexture::PadToPowerOfTwo()
{
    // One side that is not a power of two is enough for a new buffer; a picture without size is
    // left alone.
    if (mWidth <= 0 || mHeight <= 0 || (IsPowerOfTwo(mWidth) && IsPowerOfTwo(mHeight)))
        return;
    const int width = NextPowerOfTwo(mWidth);
    const int height = NextPowerOfTwo(mHeight);
    // Zero-filled, so the border beyond the picture is transparent black.
    std::vector<BYTE> padded(static_cast<std::size_t>(width) * height * 4, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(mWidth) * 4;
    // A buffer too short for its sizes is not copied, which leaves the padded picture blank and
    // avoids reading past its end.
    if (mPixels.size() >= rowBytes * mHeight) {
        for (int y = 0; y < mHeight; ++y)
            std::memcpy(&padded[static_cast<std::size_t>(y) * width * 4], &mPixels[y * rowBytes], rowBytes);
    }
    // The old sizes must be saved before they are replaced. A width of 300 becomes 512, with
    // mImageWidth 300 and mScaleX about 0.586, the share of the texture the picture covers.
    mImageWidth = mWidth;
    mImageHeight = mHeight;
    mWidth = width;
    mHeight = height;
    mScaleX = static_cast<float>(mImageWidth) / static_cast<float>(width);
    mScaleY = static_cast<float>(mImageHeight) / static_cast<float>(height);
    mPixels = std::move(padded);
}

// ------------------------------------------------------------------------------------- pixel values

void WZTexture::MakeAlpha(int mode, COLORREF key)
{
    // Only the alpha byte is written, so the cached average colour, which is made of the other
    // three, stays valid.
    const BYTE keyRed = GetRValue(key), keyGreen = GetGValue(key), keyBlue = GetBValue(key);
    // Kept within 0 to 255 by the remainder: a key of 200, 100, 50 sums to 350 and gives 94. Modes
    // 4 and 5 hold it against the plain sum of a pixel, which reaches 765.
    const int threshold = (keyRed + keyGreen + keyBlue) % 256;
    for (std::size_t i = 0; i + 3 < mPixels.size(); i += 4) {
        BYTE* p = &mPixels[i];
        const int sum = p[0] + p[1] + p[2];
        int alpha = 255;
        switch (mode) {
        // Bright becomes transparent: white gets 0 and black 255.
        case 1: alpha = 255 - sum / 3; break;
        case 2: {
            // The fourth power keeps all but bright pixels faint: 127, 127, 128 gives x of about
            // 0.5 and an alpha of 16, white gives 255.
            const float x = static_cast<float>(sum) / 765.0f;
            alpha = static_cast<int>(255.0f * x * x * x * x + 0.5f);
            break;
        }
        // All three channels must match the key exactly; a pixel one step off stays opaque.
        case 3: alpha = p[0] == keyRed && p[1] == keyGreen && p[2] == keyBlue ? 0 : 255; break;
        case 4: alpha = sum >= threshold ? 0 : 255; break;
        case 5: alpha = sum <= threshold ? 0 : 255; break;
        case 7: alpha = p[0]; break;
        case 8: alpha = p[1]; break;
        case 9: alpha = p[2]; break;
        // Other modes, 6 among them, make the picture opaque.
        default: break;
        }
        p[3] = static_cast<BYTE>(alpha);
    }
}

int WZTexture::AverageColor()
{
    if (mAverageColor != -1)
        return mAverageColor;
    // Not cached, so the colour is worked out once pixels have arrived.
    if (!HasPixels())
        return -1;
    const std::size_t n = static_cast<std::size_t>(mWidth) * mHeight;
    // Below 100 pixels the one-percent test further down would ask for 0 pixels, so small pictures
    // simply count as black.
    if (n < 100) {
        mAverageColor = 0;
        return 0;
    }
    std::uint64_t count = 0, red = 0, green = 0, blue = 0;
    // Looks for the brightest group worth averaging: the limit falls from 400 by halves to 1 until
    // at least one percent of the pixels lie above it. A 64 by 64 texture needs 40 of them. Dark
    // areas and the black padding therefore do not pull the colour down.
    for (int threshold = 400; threshold > 0; threshold /= 2) {
        // Each pass starts afresh, since the pixels above the old limit are also above the lower
        // one and would be counted twice.
        count = red = green = blue = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const BYTE* p = &mPixels[i * 4];
            if (p[0] + p[1] + p[2] > threshold) {
                ++count;
                red += p[0];
                green += p[1];
                blue += p[2];
            }
        }
        if (count >= n / 100)
            break;
    }
    // No pixel at all above the last limit means a black picture, and the test keeps the division
    // from meeting zero.
    mAverageColor = count == 0 ? 0 : static_cast<int>(RGB(red / count, green / count, blue / count));
    return mAverageColor;
}

std::uint64_t WZTexture::PixelSum() const
{
    // Adds up the pixels as 32-bit numbers with alpha in the top byte: 1, 0, 0, 255 adds
    // 0xFF000001. Shifts make the result independent of the machine's byte order. WritePixels
    // takes a stored sum of 0 to mean that none is known.
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i + 3 < mPixels.size(); i += 4)
        sum += static_cast<std::uint64_t>(mPixels[i]) | static_cast<std::uint64_t>(mPixels[i + 1]) << 8 |
               static_cast<std::uint64_t>(mPixels[i + 2]) << 16 | static_cast<std::uint64_t>(mPixels[i + 3]) << 24;
    return sum;
}

bool WZTexture::IsEqual(const WZTextureBase& base) const
{
    const auto* texture = dynamic_cast<const WZTexture*>(&base);
    if (texture == nullptr)
        return false;
    const WZTexture& other = *texture;
    // Sizes and names are compared first because they are cheap. Textures without pixels are equal
    // to nothing, not even to each other; keys play no part.
    if (mWidth != other.mWidth || mHeight != other.mHeight || mName != other.mName || !HasPixels() ||
        !other.HasPixels())
        return false;
    return mPixels == other.mPixels;
}

// ----------------------------------------------------------------------------------- export file

int WZTexture::WriteTgaFile(const CString& exportPath) const
{
    if (!HasPixels())
        return -1;
    if (exportPath.IsEmpty())
        return kCannotOpen;
    // A file already there counts as written and is left untouched.
    if (FileExists(exportPath))
        return 0;
    // The export folder is made by the export that writes into it, never by reading.
    qvx::CreateFolderPath(exportPath.Left(exportPath.ReverseFind('/')).str());
    // The file holds straight colours: the writer divides by alpha, so hand it premultiplied ones.
    std::vector<BYTE> premultiplied(mPixels);
    // 200 at alpha 128 becomes 100, which the writer's division takes back to about 200. Alpha 255
    // would change nothing, and at alpha 0 multiplying would wipe out the colour, so both are
    // skipped.
    for (std::size_t i = 0; i + 3 < premultiplied.size(); i += 4) {
        const int alpha = premultiplied[i + 3];
        if (alpha == 0 || alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            premultiplied[i + c] = static_cast<BYTE>((premultiplied[i + c] * alpha + 127) / 255);
    }
    return TgaWrite(exportPath, premultiplied.data(), mWidth, mHeight) ? 0 : kCannotOpen;
}

bool WZTexture::SaveAsBitmap(const CString& path) const
{
    // The row loop below trusts the sizes, so the buffer has to cover them in full.
    if (!HasPixels() || mWidth <= 0 || mHeight <= 0 ||
        mPixels.size() < static_cast<std::size_t>(mWidth) * mHeight * 4)
        return false;
    // BMP rows take a multiple of four bytes: a width of 5 needs 15 and gets 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(mWidth) * 3 + 3) & ~std::size_t{3};
    const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(mHeight);
    constexpr std::size_t kHeaders = 14 + 40;
    std::vector<BYTE> head;
    auto put16 = [&head](unsigned value) {
        // BMP numbers are stored low byte first, whatever the machine's own order; put32 builds on
        // this with the low half first.
        head.push_back(static_cast<BYTE>(value));
        head.push_back(static_cast<BYTE>(value >> 8));
    };
    auto put32 = [&put16](std::uint64_t value) {
        put16(static_cast<unsigned>(value & 0xFFFF));
        put16(static_cast<unsigned>((value >> 16) & 0xFFFF));
    };
    head.push_back('B');
    head.push_back('M');
    put32(kHeaders + imageBytes);
    put32(0);
    put32(kHeaders);
    // Bottom-up rows of 24 bits, as the pixels are kept (row 0 the bottom).
    put32(40);
    put32(static_cast<std::uint64_t>(mWidth));
    // A positive height tells readers that the rows start at the bottom, which matches the order
    // they are written in.
    put32(static_cast<std::uint64_t>(mHeight));
    put16(1);
    put16(24);
    put32(0);
    put32(imageBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    // Each early return below leaves without Commit, the step that completes the file.
    qvx::AtomicFile out(static_cast<const char*>(path));
    if (!out.Open() || !out.Write(head.data(), head.size()))
        return false;
    // One buffer serves all rows; the loop never touches the filler bytes at its end, so they stay
    // 0.
    std::vector<BYTE> row(rowBytes, 0);
    for (int y = 0; y < mHeight; ++y) {
        const BYTE* in = &mPixels[static_cast<std::size_t>(y) * mWidth * 4];
        for (int x = 0; x < mWidth; ++x, in += 4) {
            row[3 * x] = in[2];
            row[3 * x + 1] = in[1];
            row[3 * x + 2] = in[0];
        }
        if (!out.Write(row.data(), row.size()))
            return false;
    }
    return out.Commit();
}

// ------------------------------------------------------------------------------------ file record

void WZTexture::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int exportVersion = qvx::ExportVersionOf(ar);
        // An ordinary save has export version 0, which would fail the tests below, so it is given
        // the current version first.
        const int version = exportVersion != 0 ? exportVersion : qvx::kCurrentFileVersion;
        ar << static_cast<DWORD>(mWidth) << static_cast<DWORD>(mHeight);
        // The version limits here and in the reading half must stay the same, or an exported file
        // would be read out of step.
        if (version >= 192)
            ar << static_cast<DWORD>(mImageWidth) << static_cast<DWORD>(mImageHeight);
        if (version >= 198)
            ar << static_cast<DWORD>(0);
        ar << mName << mKey;
        WritePixels(ar);
        return;
    }
    const int version = qvx::FileVersionOf(ar);
    DWORD width = 0, height = 0, imageWidth = 0, imageHeight = 0, reserved = 0;
    ar >> width >> height;
    // Files before version 192 do not tell the picture from its padding, so the whole texture
    // counts as picture and both scales become 1.
    imageWidth = width;
    imageHeight = height;
    if (version >= 192)
        ar >> imageWidth >> imageHeight;
    if (version >= 198)
        ar >> reserved;
    // Must come before SetSizes, which narrows the values to int, and before any pixel memory is
    // taken.
    if (!FitsPixelLimit(width, height, imageWidth, imageHeight))
        AfxThrowArchiveException(CArchiveException::badIndex, "Texture too large");
    SetSizes(width, height, imageWidth, imageHeight);
    ar >> mName >> mKey;
    // Moves the key counter past this key, so a texture created later in the run does not get the
    // same one.
    NoteKey(mKey);
    mName = WithoutPictureExtension(mName);
    mPixelSum = 0;
    // The old pixels go first, so a missing texture file leaves the texture empty and not with its
    // former picture.
    mPixels.clear();
    mGLName = 0;
    mUploaded = 0;
    // When the texture file is found, its own sizes replace those just read. When it is missing,
    // the load goes on and the transfer only counts it.
    CDocInfo* files = TextureFilesDocument(ar);
    if (files == nullptr)
        ReadPixels(ar, static_cast<std::uint64_t>(width) * height * 4);
    else if (!ReadPixelsFromFile(ExportPathOf(ar, *files, mName)) && qvx::TransferOf(ar) != nullptr)
        ++qvx::TransferOf(ar)->mMissingTextureFiles;
    mAverageColor = -1;
}

void WZTexture::SetSizes(DWORD width, DWORD height, DWORD imageWidth, DWORD imageHeight)
{
    mWidth = static_cast<int>(width);
    mHeight = static_cast<int>(height);
    mImageWidth = static_cast<int>(imageWidth);
    mImageHeight = static_cast<int>(imageHeight);
    // Without both sides there is nothing to divide by, so the scales fall back to 1.
    const bool sized = width != 0 && height != 0;
    mScaleX = sized ? static_cast<float>(imageWidth) / static_cast<float>(width) : 1.0f;
    mScaleY = sized ? static_cast<float>(imageHeight) / static_cast<float>(height) : 1.0f;
}

void WZTexture::ReadPixels(CArchive& ar, std::uint64_t bytes)
{
    // Grown block by block: a cut-short file fails before much memory is taken.
    std::vector<BYTE> pixels;
    try {
        // Reserves 4 MB at most, whatever size the file claims; beyond that the vector grows with
        // the bytes that really arrive.
        pixels.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, 1u << 22)));
        while (pixels.size() < bytes) {
            const std::size_t at = pixels.size();
            // The last block takes the rest: 10000 bytes come as 4096, 4096 and 1808.
            const UINT n = static_cast<UINT>(std::min<std::uint64_t>(kBlock, bytes - at));
            pixels.resize(at + n);
            if (ar.Read(&pixels[at], n) != n)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        }
    } catch (const std::bad_alloc&) {
        RefuseOutOfMemory(ar);
    }
    // Handed over only when complete; a failed read throws before this and leaves no half picture
    // behind.
    mPixels = std::move(pixels);
}

bool WZTexture::ReadPixelsFromFile(const CString& exportPath)
{
    // ReadTgaFile names the texture after the path, but the name from the archive has to stay,
    // whether or not the read succeeds.
    const CString name = mName;
    const int result = ReadTgaFile(exportPath, 6);
    mName = name;
    if (result == 0) {
        // Taken after padding, over the same bytes WritePixels will sum later, so an untouched
        // texture gives an equal value.
        mPixelSum = PixelSum();
        return true;
    }
    LogPrintf("Missing texture file: %s", static_cast<const char*>(exportPath));
    return false;
}

void WZTexture::WritePixels(CArchive& ar) const
{
    if (CDocInfo* files = TextureFilesDocument(ar)) {
        // An unchanged texture's file is already beside the document, but not beside an export.
        if (qvx::ExportVersionOf(ar) != 0 || mPixelSum == 0 || mPixelSum != PixelSum())
            WriteTgaFile(StorePathOf(ar, *files, mName));
        return;
    }
    // A texture without pixels (its file was missing) is written transparent, so the file stays whole.
    const std::size_t bytes = static_cast<std::size_t>(mWidth) * mHeight * 4;
    static const BYTE zeros[kBlock] = {};
    for (std::size_t at = 0; at < bytes; at += kBlock) {
        const UINT n = static_cast<UINT>(std::min<std::size_t>(kBlock, bytes - at));
        // A block the pixels do not fully cover is written as zeros; n is never larger than
        // kBlock, so the one shared block is enough.
        ar.Write(at + n <= mPixels.size() ? &mPixels[at] : zeros, n);
    }
}

// ----------------------------------------------------------------------------------- state record

bool WZTexture::WriteState(ByteBuffer& buffer) const
{
    // Without pixels the sizes are written as 0, since ReadState derives the number of pixel bytes
    // from them. The picture sizes keep their values.
    const DWORD width = HasPixels() ? static_cast<DWORD>(mWidth) : 0;
    const DWORD height = HasPixels() ? static_cast<DWORD>(mHeight) : 0;
    // The chain below stops at the first push that fails; cutting back to this length leaves
    // either a whole record or none.
    const UINT before = buffer.GetLength();
    const bool ok = buffer.PushString(mName) && buffer.PushUInt(height) && buffer.PushUInt(width) &&
                    buffer.PushUInt(static_cast<DWORD>(mImageHeight)) &&
                    buffer.PushUInt(static_cast<DWORD>(mImageWidth)) &&
                    buffer.PushBytes(static_cast<UINT>(mPixels.size()), mPixels.data());
    if (!ok)
        buffer.Truncate(before);
    return ok;
}

const BYTE* WZTexture::ReadState(const BYTE* pos, const BYTE* end)
{
    // Everything is read and checked in locals first, so a refused record leaves the texture as it
    // was. Height comes before width, as WriteState puts them.
    CString name;
    unsigned int height = 0, width = 0, imageHeight = 0, imageWidth = 0;
    pos = ReadCountedString(pos, end, name);
    pos = ReadUInt(pos, end, height);
    pos = ReadUInt(pos, end, width);
    pos = ReadUInt(pos, end, imageHeight);
    pos = ReadUInt(pos, end, imageWidth);
    if (pos == nullptr)
        return nullptr;
    if (!FitsPixelLimit(width, height, imageWidth, imageHeight))
        return nullptr;
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * 4;
    // Compared in 64 bits with what is left of the buffer, so the copy below cannot run past end.
    if (bytes > static_cast<std::uint64_t>(end - pos))
        return nullptr;
    mName = name;
    SetSizes(width, height, imageWidth, imageHeight);
    mPixels.assign(pos, pos + bytes);
    // The pixels are new, so the earlier upload and the cached average colour no longer apply.
    mGLName = 0;
    mUploaded = 0;
    mAverageColor = -1;
    // The answer is the position just behind this record, where the caller can read on.
    return pos + bytes;
}
