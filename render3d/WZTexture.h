#pragma once
// WZTexture: one picture of a document's texture list: RGBA pixels filled up to power-of-two
// sizes, the key that texture references store in files, and its file name. A document with
// "Use texture files" on keeps the pixels in TGA files of its export folder instead of in its file.

#include "objects/WZTextureBase.h"
#include "platform/core/Afx.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteBuffer;
class IDocumentModel;

class WZTexture : public WZTextureBase {
    DECLARE_SERIAL(WZTexture)
public:
    // Loader results.
    static constexpr int kMissing = 5003;
    static constexpr int kCannotOpen = 5011;
    static constexpr int kNoMemory = 5019;
    static constexpr int kBadTga = 5030;
    static constexpr int kNot24Bits = 5045;
    // Pictures larger than this many pixels are refused (a side of 16384 at most squared).
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{16384} * 16384;

    WZTexture();
    WZTexture(const WZTexture& other);
    WZTexture& operator=(const WZTexture&) = delete;

    // Where a TGA file's pixels lie, as its header says.
    struct TgaLayout {
        int width = 0;
        int height = 0;
        int depth = 0;
        std::size_t pixelOffset = 0;
        std::uint64_t end = 0; // bytes the file needs
        bool topFirst = false; // rows stored from the top (origin bit of the descriptor)
    };
    static constexpr std::size_t kTgaHeaderSize = 18;

    int LoadImageFile(const char* path);
    int ReadTgaFile(const char* path, int alphaMode);
    // The same for a whole TGA file held in memory; the name stays.
    int ReadTga(const BYTE* data, std::size_t size, int alphaMode);
    void PadToPowerOfTwo();
    void MakeAlpha(int mode, COLORREF key);
    int AverageColor();
    std::uint64_t PixelSum() const;
    // Same size, same name (case counts) and the same pixels; never equal without pixels, nor to
    // a texture of another class.
    bool IsEqual(const WZTextureBase& other) const override;
    // Sizes, scales, average colour, name, pixel sum and a copy of the pixels; not uploaded.
    void CopyFrom(const WZTexture& other);
    // Writes the pixels to the texture's export file (CDocInfo::GetExportFolder) unless that file
    // exists already; -1 without pixels, 5011 when it cannot be written.
    int WriteTgaFile(const CString& exportPath) const;

    // Writes the pixels, width x height, as a 24-bit BMP file (alpha dropped) through a temporary
    // file; false when it cannot be written (an old file at path stays whole) or without pixels.
    bool SaveAsBitmap(const CString& path) const;

    // Gives the pixels to OpenGL (the current context) once; the GL name, 0 when none could be
    // made. grey uploads a grey copy (display style 0); the pixels stay in colour.
    unsigned int Upload(bool grey);
    // Deletes the GL texture; the next Upload makes it again.
    void FreeGLTexture();
    unsigned int GetGLName() const override { return mGLName; }
    // The grey of a pixel's colour, by the weights of brightness 0.3, 0.59 and 0.11.
    static BYTE GreyOf(BYTE red, BYTE green, BYTE blue);

    void Serialize(CArchive& ar) override;
    bool WriteState(ByteBuffer& buffer) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    bool HasPixels() const override { return !mPixels.empty(); }
    DWORD GetPixel(int row, int column) const;
    void SetPixel(int row, int column, DWORD value);
    DWORD GetKey() const override { return mKey; }
    CString GetName() const override { return mName; }

    CString mName;
    int mHeight = 0;
    int mWidth = 0;
    int mImageHeight = 0;
    int mImageWidth = 0;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    std::vector<BYTE> mPixels; // width x height of red, green, blue, alpha; row 0 is the bottom
    unsigned int mGLName = 0;
    std::uint64_t mPixelSum = 0; // of the pixels as read from an exported file; 0 = none
    int mAverageColor = -1;
    BYTE mUploaded = 0;

private:
    int DecodeTga(const BYTE* data, const TgaLayout& layout, int alphaMode);
    void SetPicture(int width, int height, std::vector<BYTE> pixels);
    // The stored and the image sizes, and the scale from one to the other.
    void SetSizes(DWORD width, DWORD height, DWORD imageWidth, DWORD imageHeight);
    void ReadPixels(CArchive& ar, std::uint64_t bytes);
    // False when the file is missing or unreadable (the texture then has no pixels).
    bool ReadPixelsFromFile(const CString& exportPath);
    void WritePixels(CArchive& ar) const;

    DWORD mKey;
};
