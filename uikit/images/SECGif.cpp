/*
 * Reads the first image of a GIF file into an 8-bit picture and writes indexed pictures as a
 * single-image GIF89a. Reading goes through the file in order: screen descriptor, global colours,
 * extensions, image descriptor, local colours, and finally the pixels, which the decoder hands
 * over one by one to be placed in bottom-up rows. Writing emits the same sequence, always with a
 * 256-entry table, and compresses the pixels through a hash of known strings into CodeWriter.
 * Interlacing changes only the order in which rows are visited, in both directions.
 */
#include "uikit/images/SECGif.h"

#include "uikit/images/GifLzw.h"

#include "platform/core/CArchive.h"

#include <algorithm>
#include <array>
#include <memory>

IMPLEMENT_SERIAL(SECGif, SECImage, 1)

namespace {

constexpr int kHashSize = 5003;
constexpr std::size_t kSubBlock = 254;

// Codes packed least significant bit first into sub-blocks of at most 254 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<BYTE>& out) : mOut(out) {}

    void Write(unsigned code, int size)
    {
        // Fewer than 8 bits are left over between calls. Code 256 in 9 bits puts out byte 0x00 and
        // leaves a single 1; code 5 then joins above it as 1 + (5 << 1) = 11, so the next byte is
        // 0x0B.
        mAccumulator |= static_cast<std::uint64_t>(code) << mBits;
        mBits += size;
        while (mBits >= 8) {
            Put(static_cast<BYTE>(mAccumulator));
            mAccumulator >>= 8;
            mBits -= 8;
        }
    }

    void Flush()
    {
        // The last byte is filled up with zero bits.
        if (mBits > 0)
            Put(static_cast<BYTE>(mAccumulator));
        mAccumulator = 0;
        mBits = 0;
        if (mCount > 0)
            WritePacket();
    }

private:
    void Put(BYTE b)
    {
        mPacket[mCount++] = b;
        if (mCount == kSubBlock)
            WritePacket();
    }
    void WritePacket()
    {
        mOut.push_back(static_cast<BYTE>(mCount));
        mOut.insert(mOut.end(), mPacket.begin(), mPacket.begin() + mCount);
        mCount = 0;
    }

    std::vector<BYTE>& mOut;
    std::array<BYTE, kSubBlock> mPacket {};
    std::size_t mCount = 0;
    std::uint64_t mAccumulator = 0;
    int mBits = 0;
};

} // namespace

// Called with the 0x21 introducer already consumed. It interprets the graphic control extension
// only; for other labels it just skips the sub-blocks, so that the caller finds the next block.
BOOL SECGif::ReadExtension(dib::ByteReader& in)
{
    BYTE label;
    if (!in.ReadByte(label))
        return Fail("GIF file ends inside an extension");
    if (label == 0xF9) {
        BYTE size;
        BYTE block[255] = {};
        if (!in.ReadByte(size) || in.Read(block, size) != size)
            return Fail("GIF graphic control extension is truncated");
        if (size >= 4) {
            mHasTransparency = (block[0] & 1) ? TRUE : FALSE;
            mTransparentIndex = block[3];
            // With mUseTransparency set, the caller's chosen colour takes the place of the
            // transparent entry in the colour table.
            if (mHasTransparency && mUseTransparency)
                SetColour(mTransparentIndex, mTransparentColour[0], mTransparentColour[1], mTransparentColour[2]);
        }
    }
    if (!gif::SkipSubBlocks(in))
        return Fail("GIF file ends inside an extension");
    return TRUE;
}

BOOL SECGif::ReadImageData(const BYTE* data, std::size_t size)
{
    using namespace dib;
    ByteReader in(data, size);
    if (in.Read(mSignature, 6) != 6 || mSignature[0] != 'G' || mSignature[1] != 'I' || mSignature[2] != 'F'
        || mSignature[3] != '8' || (mSignature[4] != '7' && mSignature[4] != '9')
        || (mSignature[5] != 'a' && mSignature[5] != 'A'))
        return Fail("not a GIF file");
    BYTE screen[7];
    if (in.Read(screen, 7) != 7)
        return Fail("GIF screen descriptor is truncated");
    mScreenWidth = GetU16(screen);
    mScreenHeight = GetU16(screen + 2);
    mScreenFlags = screen[4];
    mBackground = screen[5];
    mAspect = screen[6];
    mHasTransparency = FALSE;

    mBitCount = 8;
    mWidth = mScreenWidth;
    mHeight = mScreenHeight;
    // The low three bits give the table size as a power of two: 0 means 2 entries, 7 means 256.
    mColours = static_cast<WORD>(2 << (mScreenFlags & 7));
    // Room for 256 entries is made whatever the file declares, because a local table read later
    // may be larger than the global one.
    AllocateHeader(kMaxColourEntries);
    auto readTable = [&](int entries) {
        BYTE rgb[3 * kMaxColourEntries];
        if (in.Read(rgb, 3 * entries) != static_cast<std::size_t>(3 * entries))
            return false;
        for (int i = 0; i < entries; ++i)
            SetColour(i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        return true;
    };
    if ((mScreenFlags & 0x80) && !readTable(mColours))
        return Fail("GIF colour table is truncated");

    for (;;) {
        BYTE b;
        if (!in.ReadByte(b))
            return Fail("GIF file holds no image");
        // Stray zero bytes between blocks are tolerated.
        if (b == 0)
            continue;
        if (b == 0x2C)
            break;
        if (b != 0x21)
            return Fail("GIF image separator is missing");
        if (!ReadExtension(in))
            return FALSE;
    }

    BYTE desc[9];
    if (in.Read(desc, 9) != 9)
        return Fail("GIF image descriptor is truncated");
    mImageLeft = GetU16(desc);
    mImageTop = GetU16(desc + 2);
    mImageWidth = GetU16(desc + 4);
    mImageHeight = GetU16(desc + 6);
    mImageFlags = desc[8];
    if (mImageFlags & 0x80) {
        const int local = 2 << (mImageFlags & 7);
        if (!readTable(local))
            return Fail("GIF local colour table is truncated");
        // A smaller local table overwrites only the first entries, so the larger count stays
        // valid: global 256 and local 16 leave 256.
        mColours = static_cast<WORD>(std::max<int>(mColours, local));
    }
    mInterlace = (mImageFlags & 0x40) ? TRUE : FALSE;
    // The picture takes the size of the image, not of the screen. The header built earlier already
    // holds colours, so its size fields are patched below instead of allocating it anew.
    mWidth = mImageWidth;
    mHeight = mImageHeight;
    // Refuses a zero side as well, so the first row asked for below exists.
    if (!AllocateBits())
        return FALSE;
    SetHeaderField(kBiWidth, static_cast<DWORD>(mWidth));
    SetHeaderField(kBiHeight, mHeight);
    SetHeaderField(kBiSizeImage, 0);
    SetHeaderField(kBiClrUsed, mColours);
    SetHeaderField(kBiClrImportant, mColours);

    // LZW decoding straight into the bottom-up rows.
    std::vector<unsigned> rows = mInterlace ? gif::InterlacedRows(mHeight) : std::vector<unsigned>();
    auto rowStart = [&](unsigned decodedRow) {
        const unsigned row = mInterlace ? rows[decodedRow] : decodedRow;
        return Row(mHeight - 1 - row);
    };
    const unsigned width = static_cast<unsigned>(mWidth);
    const unsigned long long total = static_cast<unsigned long long>(width) * mHeight;
    unsigned long long produced = 0;
    unsigned column = 0, decodedRow = 0;
    BYTE* out = rowStart(0);
    const auto emit = [&](BYTE pixel) {
        out[column] = pixel;
        ++produced;
        // The test against total stops the step to a row after the last one, for which there is
        // neither an InterlacedRows entry nor memory.
        if (++column == width && produced < total) {
            column = 0;
            out = rowStart(++decodedRow);
        }
    };
    int codeSize = 0;
    if (gif::DecodeLzw(in, total, emit, &codeSize) == gif::LzwResult::BadCodeSize)
        return Fail("GIF code size " + std::to_string(codeSize) + " is invalid");
    return TRUE; // no image data: the picture stays at index 0
}

BOOL SECGif::WriteImageData(std::vector<BYTE>& out)
{
    using namespace dib;
    if (!CanWriteIndexed("GIF"))
        return FALSE;

    // 0xF7 announces a global table of 256 entries, so the loop below writes that many and fills
    // the unused ones with black.
    const BYTE header[13] = {'G', 'I', 'F', '8', '9', 'a', static_cast<BYTE>(mWidth), static_cast<BYTE>(mWidth >> 8),
        static_cast<BYTE>(mHeight), static_cast<BYTE>(mHeight >> 8), 0xF7, 0, 0};
    out.insert(out.end(), header, header + 13);
    const std::size_t colours = std::min<std::size_t>(mColours, ColourTableCapacity());
    int transparent = -1;
    for (std::size_t i = 0; i < kMaxColourEntries; ++i) {
        BYTE rgb[3] = {0, 0, 0};
        if (i < colours) {
            const BYTE* e = ColourTable() + 4 * i;
            rgb[0] = e[2];
            rgb[1] = e[1];
            rgb[2] = e[0];
            // The first entry that equals the transparent colour is taken; if there is none, the
            // file gets no graphic control extension.
            if (mUseTransparency && transparent < 0 && std::equal(rgb, rgb + 3, mTransparentColour))
                transparent = static_cast<int>(i);
        }
        out.insert(out.end(), rgb, rgb + 3);
    }
    if (transparent >= 0) {
        const BYTE gce[8] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<BYTE>(transparent), 0};
        out.insert(out.end(), gce, gce + 8);
    }
    const BYTE desc[10] = {0x2C, 0, 0, 0, 0, static_cast<BYTE>(mWidth), static_cast<BYTE>(mWidth >> 8),
        static_cast<BYTE>(mHeight), static_cast<BYTE>(mHeight >> 8), static_cast<BYTE>(mInterlace ? 0x40 : 0)};
    out.insert(out.end(), desc, desc + 10);

    // LZW with an open-addressed hash of (prefix, pixel) pairs.
    const int minCodeSize = 8;
    out.push_back(static_cast<BYTE>(minCodeSize));
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    auto slotCode = std::make_unique<std::uint16_t[]>(kHashSize);
    auto slotKey = std::make_unique<std::uint32_t[]>(kHashSize);
    std::fill(slotCode.get(), slotCode.get() + kHashSize, 0);
    int codeSize = minCodeSize + 1;
    unsigned maxCode = (1u << codeSize) - 1;
    unsigned next = clear + 2;
    CodeWriter codes(out);
    codes.Write(clear, codeSize);

    std::vector<unsigned> order = mInterlace ? gif::InterlacedRows(mHeight) : std::vector<unsigned>();
    bool started = false;
    unsigned p = 0;
    for (unsigned r = 0; r < mHeight; ++r) {
        const BYTE* row = Row(mHeight - 1 - (mInterlace ? order[r] : r));
        for (int x = 0; x < mWidth; ++x) {
            const unsigned c = mBitCount == 8 ? row[x] : WalkIndex(row, x);
            if (!started) {
                p = c;
                started = true;
                continue;
            }
            // The prefix fits in 12 bits, so pixel and prefix never mix in the key. The hash is at
            // most 255 * 16 + 4095 = 8175, so subtracting 5003 once brings it into the table.
            const std::uint32_t key = (c << 12) | p;
            int h = static_cast<int>((c << 4) + p);
            if (h >= kHashSize)
                h -= kHashSize;
            // A slot code of 0 means empty, which works because string codes start at 258. The
            // table size is prime, so stepping by a fixed distance reaches every slot, and the
            // reset further down keeps some of them free.
            if (slotCode[h] != 0 && slotKey[h] != key) {
                const int step = h == 0 ? 1 : kHashSize - h;
                do {
                    h -= step;
                    if (h < 0)
                        h += kHashSize;
                } while (slotCode[h] != 0 && slotKey[h] != key);
            }
            if (slotCode[h] != 0) {
                p = slotCode[h];
                continue;
            }
            codes.Write(p, codeSize);
            // The width grows just before the first code that needs it is assigned: when next is
            // 512, the following code is written in 10 bits. At 12 bits maxCode becomes kMaxCodes,
            // which next cannot exceed, so the width stops there.
            if (next > maxCode) {
                ++codeSize;
                maxCode = codeSize == 12 ? gif::kMaxCodes : (1u << codeSize) - 1;
            }
            // With the code space used up, a clear code is sent in the current width, and both
            // sides start again with 9 bits and no strings.
            if (next >= gif::kMaxCodes) {
                std::fill(slotCode.get(), slotCode.get() + kHashSize, 0);
                codes.Write(clear, codeSize);
                next = clear + 2;
                codeSize = minCodeSize + 1;
                maxCode = (1u << codeSize) - 1;
            } else {
                slotCode[h] = static_cast<std::uint16_t>(next++);
                slotKey[h] = key;
            }
            p = c;
        }
    }
    codes.Write(p, codeSize);
    // The end code follows the same width rule as any other code after p.
    if (next > maxCode)
        ++codeSize;
    codes.Write(end, codeSize);
    codes.Flush();
    // An empty sub-block ends the pixel data, and 0x3B ends the file.
    out.push_back(0);
    out.push_back(0x3B);
    return TRUE;
}
