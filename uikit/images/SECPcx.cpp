/*
 * Turns PCX files into 8-bit pictures and indexed pictures into 8-bit PCX files. Reading copies
 * and checks the header, allocates the picture, expands the run-length data into rows stored
 * bottom first, and then fills the colour table. The fallback palette search goes on from where
 * run decoding stopped, so it has to come after it. Writing appends header, runs and palette to
 * the caller's buffer in one pass.
 */
#include "uikit/images/SECPcx.h"

#include "platform/core/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(SECPcx, SECImage, 1)

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr BYTE kPaletteMark = 12;
constexpr int kMaxRun = 63;

} // namespace

BOOL SECPcx::ReadImageData(const BYTE* data, std::size_t size)
{
    using namespace dib;
    if (size < kHeaderSize)
        return Fail("PCX header is truncated");
    const BYTE* h = data;
    mManufacturer = h[0];
    mVersion = h[1];
    mEncoding = h[2];
    mBitsPerPixel = h[3];
    mXMin = GetU16(h + 4);
    mYMin = GetU16(h + 6);
    mXMax = GetU16(h + 8);
    mYMax = GetU16(h + 10);
    mHRes = GetU16(h + 12);
    mVRes = GetU16(h + 14);
    std::copy(h + 16, h + 64, mEgaPalette);
    mReserved = h[64];
    mPlanes = h[65];
    mBytesPerLine = GetU16(h + 66);
    mPaletteInfo = GetU16(h + 68);
    mHScreenSize = GetU16(h + 70);
    mVScreenSize = GetU16(h + 72);
    if (mManufacturer != 10 || mVersion > 5)
        return Fail("not a PCX file");
    if (mEncoding != 1 || (mBitsPerPixel != 1 && mBitsPerPixel != 8))
        return Fail("PCX encoding or bit depth is not supported");
    const int planes = mPlanes;
    const bool multiPlane = mBitsPerPixel == 1 && planes >= 2 && planes <= 4;
    if (planes < 1 || (mBitsPerPixel == 8 && planes != 1) || (mBitsPerPixel == 1 && planes > 4))
        return Fail("PCX plane count " + std::to_string(planes) + " is not supported");
    if (mXMax < mXMin || mYMax < mYMin)
        return Fail("PCX picture bounds are invalid");
    // Both bounds are inclusive, hence the 1: a range of 0 to 639 is 640 pixels wide.
    mWidth = mXMax - mXMin + 1;
    mHeight = static_cast<unsigned>(mYMax - mYMin + 1);
    const int colours = multiPlane ? (1 << planes) : 256;
    mColours = static_cast<WORD>(colours);
    mBitCount = 8;
    std::string error;
    if (!CheckImageSize(mWidth, mHeight, mBitCount, error))
        return Fail(error);
    // Each plane line must at least hold the picture width, or pixels would come from the next line.
    if (mBytesPerLine == 0 || static_cast<long long>(mBytesPerLine) * 8 / mBitsPerPixel < mWidth)
        return Fail("PCX bytes per line " + std::to_string(mBytesPerLine) + " are too few for the width");
    if (!AllocateBits() || !AllocateHeader(colours))
        return FALSE;
    if (multiPlane) {
        SetHeaderField(kBiClrUsed, mColours);
        SetHeaderField(kBiClrImportant, mColours);
    }

    // Run-length decoding; every decoded byte is spread into one output byte per pixel.
    ByteReader in(data + kHeaderSize, size - kHeaderSize);
    const int pixelsPerByte = 8 / mBitsPerPixel;
    const long long lineBytes = static_cast<long long>(mBytesPerLine) * planes;
    unsigned row = 0;
    long long lineByte = 0;
    BYTE* dst = Row(mHeight - 1);
    // Keeps its place in lineByte and row between calls, so a run may cross planes or lines. With
    // 80 bytes per line, lineByte 85 is byte 5 of plane 1 and covers pixels 40 to 47. Callers must
    // check row < mHeight first, since dst does not move on once the last line is full.
    auto putByte = [&](BYTE value) {
        const int plane = static_cast<int>(lineByte / mBytesPerLine);
        const long long x0 = (lineByte % mBytesPerLine) * pixelsPerByte;
        for (int k = 0; k < pixelsPerByte; ++k) {
            const long long x = x0 + k;
            if (x >= mWidth)
                break; // padding pixels of the line are dropped
            if (mBitsPerPixel == 8)
                dst[x] = value;
            else if (multiPlane) {
                // The leftmost pixel is the highest bit. Each plane adds one bit to the index,
                // which needs the row to start as zero; a pixel set in planes 0 and 2 ends as 5.
                if (value & (0x80 >> k))
                    dst[x] = static_cast<BYTE>(dst[x] | (1 << plane));
            } else
                dst[x] = (value & (0x80 >> k)) ? 255 : 0;
        }
        if (++lineByte == lineBytes) {
            lineByte = 0;
            if (++row < mHeight)
                dst = Row(mHeight - 1 - row);
        }
    };
    BYTE b;
    // Data that ends early is not an error: the rows decoded so far are kept.
    while (row < mHeight && in.ReadByte(b)) {
        // Bytes below 0xC0 stand for themselves; others hold a count in the low six bits and are
        // followed by the value. C5 07 puts five sevens, while C0 uses up its value byte and puts
        // nothing.
        if (b < 0xC0) {
            putByte(b);
            continue;
        }
        BYTE value;
        if (!in.ReadByte(value))
            break;
        for (int n = b & 0x3F; n > 0 && row < mHeight; --n)
            putByte(value);
    }

    if (colours <= 16) {
        for (int i = 0; i < colours; ++i)
            SetColour(i, mEgaPalette[3 * i], mEgaPalette[3 * i + 1], mEgaPalette[3 * i + 2]);
    } else if (mBitsPerPixel == 1) {
        SetMonochromeColours();
    } else {
        // The palette is the byte 12 and 768 bytes at the end of the file; failing that, the
        // first byte 12 after the runs that still has a whole palette behind it.
        const std::size_t tail = 1 + 3 * static_cast<std::size_t>(colours);
        bool found = false;
        // With 256 colours tail is 769, so only a file of 897 bytes or more can hold this palette
        // clear of the header.
        if (size >= kHeaderSize + tail && data[size - tail] == kPaletteMark) {
            const BYTE* rgb = data + size - tail + 1;
            for (int i = 0; i < colours; ++i)
                SetColour(i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
            found = true;
        }
        while (!found && in.ReadByte(b)) {
            if (b == kPaletteMark && in.Remaining() >= 3 * static_cast<std::size_t>(colours)) {
                const BYTE* rgb = in.Current();
                for (int i = 0; i < colours; ++i)
                    SetColour(i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
                found = true;
                break;
            }
        }
        if (!found) {
            for (int i = 0; i < colours; ++i)
                SetColour(i, static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i));
        }
    }
    return TRUE;
}

void SECPcx::SetMonochromeColours()
{
    // Clear bits are pixel 0 and set bits 255 on a grey ramp; the two ends take the header's first
    // two colours. An end palette, if any, is not this picture's: writers leave black at 255.
    for (int i = 0; i < 256; ++i)
        SetColour(i, static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i));
    const BYTE* clear = mEgaPalette;
    const BYTE* set = mEgaPalette + 3;
    // Equal entries would make both pixel values look the same, so the ramp keeps its black and
    // white ends.
    if (std::equal(clear, clear + 3, set))
        return; // no two colours given: black and white
    SetColour(0, clear[0], clear[1], clear[2]);
    SetColour(255, set[0], set[1], set[2]);
}

BOOL SECPcx::WriteImageData(std::vector<BYTE>& out)
{
    using namespace dib;
    if (!CanWriteIndexed("PCX"))
        return FALSE;
    const std::size_t colours = std::min<std::size_t>(mColours, ColourTableCapacity());

    BYTE header[kHeaderSize] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    PutU16(header + 8, static_cast<unsigned>(mWidth - 1));
    PutU16(header + 10, mHeight - 1);
    PutU16(header + 12, 640);
    PutU16(header + 14, 480);
    if (colours >= 1 && colours <= 15) {
        for (std::size_t i = 0; i < colours; ++i) {
            // Table entries are four bytes with blue first, while PCX wants red first.
            const BYTE* e = ColourTable() + 4 * i;
            header[16 + 3 * i] = e[2];
            header[17 + 3 * i] = e[1];
            header[18 + 3 * i] = e[0];
        }
    }
    header[65] = 1;
    // With one plane of one byte per pixel a line is exactly the width, so the runs below carry no
    // padding.
    PutU16(header + 66, static_cast<unsigned>(mWidth));
    PutU16(header + 68, 2);
    out.insert(out.end(), header, header + kHeaderSize);

    for (unsigned r = 0; r < mHeight; ++r) {
        const BYTE* row = Row(mHeight - 1 - r);
        int x = 0;
        while (x < mWidth) {
            const unsigned value = WalkIndex(row, x);
            int run = 1;
            while (x + run < mWidth && run < kMaxRun && WalkIndex(row, x + run) == value)
                ++run;
            // Even a single pixel is written as a run, because a bare value of 0xC0 or more would
            // be read back as a count: one pixel of 200 becomes C1 C8. Counts stop at 63 to fit
            // six bits, so 100 equal pixels become FF and E5, each followed by the value.
            out.push_back(static_cast<BYTE>(0xC0 | run));
            out.push_back(static_cast<BYTE>(value));
            x += run;
        }
    }

    out.push_back(kPaletteMark);
    // Unused entries are written as black, because the reader looks for the mark at a fixed
    // distance from the end.
    for (std::size_t i = 0; i < kMaxColourEntries; ++i) {
        BYTE rgb[3] = {0, 0, 0};
        if (i < colours) {
            const BYTE* e = ColourTable() + 4 * i;
            rgb[0] = e[2];
            rgb[1] = e[1];
            rgb[2] = e[0];
        }
        out.insert(out.end(), rgb, rgb + 3);
    }
    return TRUE;
}
