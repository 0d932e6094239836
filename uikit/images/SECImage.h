#pragma once
// The abstract picture: whatever format it comes from, it is held as a device-independent
// bitmap (info header with colour table, bottom-up rows in blue-green-red order). The format
// classes supply only a reader and a writer working on bytes in memory.

#include "platform/core/CObject.h"
#include "platform/core/Types.h"
#include "platform/gdi/AfxGdi.h"
#include "uikit/images/DibLayout.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CFile;

namespace qvx {
class AtomicFile;
}

class SECImage : public CObject {
    DECLARE_DYNAMIC(SECImage)
public:
    SECImage();
    ~SECImage() override;
    SECImage(const SECImage&) = delete;
    SECImage& operator=(const SECImage&) = delete;

    // The archive form of every picture class: a complete BMP file image.
    void Serialize(CArchive& ar) override;

    // (Re)builds mPalette from the colour table; pictures above 8 bits get none.
    virtual BOOL CreatePalette();
    virtual BOOL LoadFromPath(const char* path);
    // Reads the picture from the file's current position to its end.
    virtual BOOL LoadFromFile(CFile* file);
    virtual BOOL LoadFromMemory(const BYTE* data, std::size_t size);
    // Writes through a temporary file renamed over `path`: a failed save keeps the old file.
    virtual BOOL SaveToPath(const char* path);
    virtual BOOL SaveToFile(CFile* file);
    virtual BOOL SaveToMemory(std::vector<BYTE>& out);
    virtual BOOL Clear();
    virtual BOOL FinishLoad();
    virtual BOOL BeginSave();
    virtual BOOL EndSave();
    // Format writer: appends the file image of the picture to `out`.
    virtual BOOL WriteImageData(std::vector<BYTE>& out) = 0;
    // Format writer of a save to a path: the file image into the save's open temporary file.
    // By default it is built in memory and written whole.
    virtual BOOL WriteImageFile(qvx::AtomicFile& file);
    // Format reader: builds the picture from a whole file image.
    virtual BOOL ReadImageData(const BYTE* data, std::size_t size) = 0;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return static_cast<int>(mHeight); }

    BOOL TakeBuffers(SECImage& other);
    BOOL CopyImage(const SECImage& other);
    BOOL PadRows();
    BOOL PackRows();

    // Takes the picture of a device bitmap (24 bits for true-colour bitmaps).
    BOOL CreateFromBitmap(CDC* dc, CBitmap* bitmap);
    // The drawing call, through a halftone palette on palette screens of another depth.
    int StretchDIBits(CDC* dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
        const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
    // A new device bitmap of the picture in `path`, upright; null when it cannot be read.
    CBitmap* LoadDeviceBitmap(const char* path);
    // A new bitmap compatible with `dc` holding the picture at 1:1.
    CBitmap* MakeDeviceBitmap(CDC* dc);
    const BITMAPINFO* BitmapInfo() const { return reinterpret_cast<const BITMAPINFO*>(mHeader.data()); }

    BOOL FlipVertical();
    BOOL FlipHorizontal();
    BOOL AdjustContrast(short direction);
    BOOL Crop(int x, int y, int width, int height);
    BOOL Rotate90(BOOL clockwise);

    // Type table: ".dib", ".gif", ".pcx", ".tif", ".tgs", ".bmp", ".jpg".
    static constexpr int kTypeCount = 7;
    static SECImage* CreateImageForType(int type);
    static SECImage* LoadAnyFromMemory(const BYTE* data, std::size_t size);
    static SECImage* LoadAnyFromFile(CFile* file);
    static SECImage* LoadAnyFromPath(const char* path);

    // Why the last load or save failed ("" after a success).
    const std::string& GetLastErrorText() const { return mError; }

    // The colour table: blue, green, red, reserved per entry, right behind the info header.
    BYTE* ColourTable() { return mHeader.size() > dib::kInfoHeaderSize ? mHeader.data() + dib::kInfoHeaderSize : nullptr; }
    const BYTE* ColourTable() const
    {
        return mHeader.size() > dib::kInfoHeaderSize ? mHeader.data() + dib::kInfoHeaderSize : nullptr;
    }
    std::size_t ColourTableCapacity() const
    {
        return mHeader.size() > dib::kInfoHeaderSize ? (mHeader.size() - dib::kInfoHeaderSize) / 4 : 0;
    }
    DWORD HeaderField(dib::HeaderField field) const;
    void SetHeaderField(dib::HeaderField field, DWORD value);
    std::size_t PaddedRowBytes() const { return dib::PaddedRowBytes(mWidth, mBitCount); }
    std::size_t PackedRowBytes() const { return dib::PackedRowBytes(mWidth, mBitCount); }
    // Stored row y (0 = bottom) of the padded layout.
    BYTE* Row(unsigned y) { return mBits.data() + PaddedRowBytes() * y; }
    const BYTE* Row(unsigned y) const { return mBits.data() + PaddedRowBytes() * y; }
    // Converts one padded row of any supported depth to blue-green-red triples.
    void RowToBgr(const BYTE* row, BYTE* out) const;
    bool HasPicture() const { return !mBits.empty() && mWidth > 0 && mHeight > 0 && mHeader.size() >= dib::kInfoHeaderSize; }

    int mBitCount = 0;
    unsigned mScreenBitCount = 0;
    unsigned mScreenPlanes = 1;
    int mRowsPadded = 0;
    int mStride = 0;
    int mWidth = 0;
    unsigned mHeight = 0;
    WORD mColours = 0;
    WORD mScreenColours = 0;
    std::unique_ptr<CPalette> mPalette;
    std::vector<BYTE> mBits;
    std::vector<BYTE> mHeader;
    BOOL mHalftone = FALSE;
    BOOL mMsbFirst = TRUE;

protected:
    BOOL Fail(const std::string& text);
    // The common load: the previous picture is kept aside and comes back when `read` fails.
    BOOL LoadWith(const std::function<BOOL()>& read);
    // The common save: checks the picture and runs `write` between BeginSave and EndSave.
    BOOL SaveWith(const std::function<BOOL()>& write);
    // Whether a format of 1, 4 or 8 bits per pixel and 16-bit sizes, named `format`, can hold the picture.
    BOOL CanWriteIndexed(const std::string& format);
    // The BMP file image of the picture, and the picture from one.
    BOOL ReadBmpImage(const BYTE* data, std::size_t size);
    BOOL ReadCoreBmpImage(const BYTE* data, std::size_t size);
    BOOL WriteBmpImage(std::vector<BYTE>& out);
    // A fresh header with room for `colours` table entries: size 40, width, height, planes 1,
    // bit count and compression 0; the image size is the padded rows.
    BOOL AllocateHeader(int colours);
    // A zeroed bits block for the padded rows of the current width, height and bit count,
    // after checking the size against the limits.
    BOOL AllocateBits();
    void SetColour(std::size_t index, BYTE red, BYTE green, BYTE blue);
    // Pixel value x of packed/padded row `row`, walking as the writers do (1-bit rows honour mMsbFirst).
    unsigned WalkIndex(const BYTE* row, long long x) const;

    std::string mError;
};
