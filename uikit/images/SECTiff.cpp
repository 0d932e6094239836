/*
 * Reads TIFF files through libtiff into 1-, 8- or 24-bit pictures and writes pictures back as
 * files of one strip. Memory and path input both end in ReadTiff, which checks the tags, sets up
 * header and colours and has the decoded lines converted; YCbCr that is not JPEG-coded branches
 * off to ReadYCbCr. Both outputs share WriteTiff and differ only in the stream they pass. That
 * stream carries the codec's error text and must outlive the TIFF handle opened on it. Picture
 * rows are stored bottom first, so top-first file lines are turned over in both directions.
 */
#include "uikit/images/SECTiff.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/CArchive.h"
#include "uikit/images/ImageFile.h"
#include "uikit/images/TiffIo.h"
#include "uikit/images/TiffRows.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tiffio.h>

IMPLEMENT_SERIAL(SECTiff, SECImage, 1)

namespace {

// Room for the header and directory of a written file, and the codec's buffer while writing.
constexpr std::size_t kDirectoryRoom = 8192;
constexpr tmsize_t kCodecBuffer = tmsize_t{1} << 20;


// The kind of the first extra sample (alpha and the like) and how many there are; kind -1 for none.
int FirstExtraSample(TIFF* t, unsigned& count)
{
    std::uint16_t n = 0;
    std::uint16_t* kinds = nullptr;
    count = 0;
    // The kinds array belongs to libtiff, so it is not freed here and is read only while the file
    // is open.
    if (!TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &n, &kinds) || n == 0 || kinds == nullptr)
        return -1;
    count = n;
    return kinds[0];
}

// Colour models by photometric interpretation: their names and colour samples per pixel.
struct ColourModel {
    unsigned photometric;
    const char* name;
    unsigned channels;
};
constexpr ColourModel kColourModels[] = {
    {PHOTOMETRIC_MINISWHITE, "grey", 1},
    {PHOTOMETRIC_MINISBLACK, "grey", 1},
    {PHOTOMETRIC_RGB, "RGB", 3},
    {PHOTOMETRIC_PALETTE, "palette", 1},
    {PHOTOMETRIC_SEPARATED, "CMYK", 4},
    {PHOTOMETRIC_YCBCR, "YCbCr", 3},
    {PHOTOMETRIC_CIELAB, "CIE L*a*b*", 3},
};

// What a file holds, for messages about those this reader does not take.
std::string DescribeSamples(TIFF* t, unsigned photometric, unsigned bps, unsigned spp)
{
    std::string colours = "photometric " + std::to_string(photometric);
    // A photometric value outside the table is described by its number and counted as having one
    // channel.
    unsigned channels = 1;
    for (const ColourModel& model : kColourModels) {
        if (model.photometric == photometric) {
            colours = model.name;
            channels = model.channels;
        }
    }
    std::string text = std::to_string(bps) + "-bit " + colours;
    unsigned extras = 0;
    const int kind = FirstExtraSample(t, extras);
    // A declared kind is named first; without one, the sample count is compared with the model's
    // channels. RGB in 5 samples with no such tag reads "with 2 extra samples", and RGB in 2
    // samples reads "in 2 samples".
    if (kind == EXTRASAMPLE_ASSOCALPHA)
        text += " with pre-multiplied alpha";
    else if (kind == EXTRASAMPLE_UNASSALPHA)
        text += " with alpha";
    else if (kind >= 0 || spp == channels + 1)
        text += " with an extra sample";
    else if (spp > channels)
        text += " with " + std::to_string(spp - channels) + " extra samples";
    else if (spp < channels)
        text += " in " + std::to_string(spp) + " samples";
    // The first extra sample is already named above, so only the others are counted here.
    if (extras > 1)
        text += " and " + std::to_string(extras - 1) + " more";
    return "TIFF pictures of " + text + " are not supported";
}

// Whether the fourth sample of a red-green-blue file is alpha that its colours are multiplied by.
bool HasPremultipliedAlpha(TIFF* t)
{
    unsigned count = 0;
    return FirstExtraSample(t, count) == EXTRASAMPLE_ASSOCALPHA;
}

} // namespace

BOOL SECTiff::ReadImageData(const BYTE* data, std::size_t size)
{
    using namespace dib;
    // The size test comes first so that the two byte-order letters can be read from short or empty
    // input.
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return Fail("not a TIFF file");
    // Declared before the handle so that it is destroyed after it: closing the TIFF may still go
    // through the stream.
    tiffio::Stream mem;
    mem.data = data;
    mem.size = size;
    tiffio::TiffPtr tif = tiffio::Open(mem, "rm");
    if (!tif)
        return Fail(mem.error.empty() ? "not a TIFF file" : mem.error);
    // The error text is passed by reference, so messages recorded while ReadTiff is decoding can
    // be seen at its end.
    return ReadTiff(tif.get(), mem.error);
}

BOOL SECTiff::LoadFromPath(const char* path)
{
    // Straight from the file: strips are decoded into a small buffer, never the whole file held.
    std::string error;
    // Holds the descriptor that the stream borrows, so it has to stay in scope until LoadWith has
    // returned.
    const PictureFile file(OpenPictureFile(path, error));
    if (file.fd < 0) {
        mError = error;
        return FALSE;
    }
    tiffio::Stream source;
    source.fd = file.fd;
    return LoadWith([&] {
        tiffio::TiffPtr tif = tiffio::Open(source, "rm");
        if (!tif)
            return Fail(source.error.empty() ? "not a TIFF file" : source.error);
        return ReadTiff(tif.get(), source.error);
    });
}

// Works in a fixed order: tags are checked and the size approved before anything is allocated, the
// colour table is filled next, and pixels are decoded last. The codec's error text is used only
// when no picture data could be read.
BOOL SECTiff::ReadTiff(TIFF* t, const std::string& codecError)
{
    using namespace dib;
    std::uint16_t orientation = 1, bps = 1, spp = 1, photometric = 0, planar = 1, compression = 1;
    std::uint32_t width = 0, height = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    const bool bottomFirst = orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height))
        return Fail("TIFF size is missing");
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    // Without the tag the model is guessed from the sample count: one sample is grey with black as
    // zero, more are RGB.
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = spp == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
    mCompression = compression;
    mBitsPerSample = bps;
    mSamplesPerPixel = spp;
    mPhotometric = photometric;
    // The product test turns away 16-bit grey and palette files, while 16-bit RGB passes, since 16
    // times 3 is 48. RGB of fewer than 8 bits gets through here and is refused by the model test
    // further down.
    if (bps * spp == 16 || (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 16)
        || (spp != 1 && spp != 3 && spp != 4))
        return Fail(DescribeSamples(t, photometric, bps, spp));
    // The mode has to be set before line sizes are asked for or data is read, because it changes
    // the layout libtiff reports. Only the local value becomes RGB; mPhotometric keeps what the
    // file says.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        // The codec turns these into RGB itself.
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    if (photometric == PHOTOMETRIC_YCBCR)
        return ReadYCbCr(t, width, height, bps, spp, planar, bottomFirst, codecError);
    const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    const bool palette = photometric == PHOTOMETRIC_PALETTE;
    const bool rgb = photometric == PHOTOMETRIC_RGB;
    if (!((grey && spp == 1) || (palette && spp == 1) || (rgb && spp >= 3 && bps >= 8)))
        return Fail(DescribeSamples(t, photometric, bps, spp));

    tiffrows::Layout layout;
    // Only 1-bit grey stays a 1-bit picture. A 1-bit palette file is of the palette kind and is
    // widened to 8 bits like other indexed files.
    layout.kind = rgb ? tiffrows::Kind::Rgb
        : palette     ? tiffrows::Kind::Palette
        : bps == 1    ? tiffrows::Kind::Bilevel
                      : tiffrows::Kind::Grey;
    layout.bitsPerSample = bps;
    layout.samplesPerPixel = spp;
    layout.separate = planar == PLANARCONFIG_SEPARATE && spp > 1;
    layout.premultiplied = rgb && spp == 4 && HasPremultipliedAlpha(t);

    // The clamp keeps a huge width from turning negative in the int; the size check below gets the
    // unclamped value.
    mWidth = static_cast<int>(std::min<std::uint32_t>(width, 0x7FFFFFFF));
    mHeight = height;
    mBitCount = rgb ? 24 : (layout.kind == tiffrows::Kind::Bilevel ? 1 : 8);
    std::string error;
    if (!CheckImageSize(width, height, mBitCount, error))
        return Fail(error);

    // Sample range for grey ramps and RGB scaling.
    std::uint16_t minSample = 0, maxSample = static_cast<std::uint16_t>((1u << bps) - 1);
    TIFFGetFieldDefaulted(t, TIFFTAG_MINSAMPLEVALUE, &minSample);
    TIFFGetFieldDefaulted(t, TIFFTAG_MAXSAMPLEVALUE, &maxSample);
    // A reversed, empty or oversized range falls back to the full one, 0 to 15 for 4 bits. After
    // this the range is at least 1, which the divisions for the grey ramp rely on.
    if (maxSample <= minSample || maxSample > (1u << bps) - 1) {
        minSample = 0;
        maxSample = static_cast<std::uint16_t>((1u << bps) - 1);
    }
    layout.minSample = minSample;
    layout.maxSample = maxSample;
    const unsigned range = static_cast<unsigned>(maxSample - minSample);

    int colours = 0;
    if (grey) {
        colours = static_cast<int>(range + 1);
        if (colours > 256)
            return Fail("TIFF grey range is too wide");
    } else if (palette) {
        colours = 1 << bps;
        if (colours > 256)
            return Fail("16-bit TIFF palettes are not supported");
    }
    mColours = static_cast<WORD>(colours);
    if (!AllocateHeader(rgb ? 0 : 256) || !AllocateBits())
        return FALSE;
    if (grey) {
        for (int i = 0; i < colours; ++i) {
            // Spreads the entries evenly over 0 to 255. With 4-bit samples entry 3 becomes 255 * 3
            // / 15 = 51 when zero is black, and 255 * 12 / 15 = 204 when zero is white.
            const unsigned level = photometric == PHOTOMETRIC_MINISBLACK ? 255 * i / range : 255 * (range - i) / range;
            SetColour(i, static_cast<BYTE>(level), static_cast<BYTE>(level), static_cast<BYTE>(level));
        }
    } else if (palette) {
        std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue))
            return Fail("TIFF colour map is missing");
        // Colour maps are meant to hold 16-bit values, but some hold 8-bit ones. One component of
        // 256 or more marks the whole map as 16-bit and 32896 is then scaled to 128; otherwise the
        // values are used as they are.
        bool wide = false;
        for (int i = 0; i < colours; ++i)
            wide = wide || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
        auto component = [wide](std::uint16_t v) {
            return static_cast<BYTE>(wide ? v * 255u / 65535u : (v & 0xFF));
        };
        for (int i = 0; i < colours; ++i)
            SetColour(i, component(red[i]), component(green[i]), component(blue[i]));
    }

    // Lines of samples, from strips or tiles, go straight into their picture rows.
    const int planes = layout.separate ? spp : 1;
    const int pixelBits = bps * (layout.separate ? 1 : spp);
    const std::size_t lineBytes = dib::PackedRowBytes(width, pixelBits);
    // The line readers and the converter both count on this length, so a file for which libtiff
    // reckons another one is refused.
    if (static_cast<std::uint64_t>(TIFFScanlineSize64(t)) != lineBytes)
        return Fail("TIFF row layout is not supported");
    // Reckoned in floating point so that the product cannot wrap. The limit is doubled for the
    // decoded samples; a 16-bit RGB line takes twice the bytes of its 24-bit picture row.
    if (static_cast<long double>(lineBytes) * height * planes > 2.0L * MaxImageBytes())
        return Fail("TIFF picture is too large");
    const tiffrows::LineSink sink = [&](std::uint32_t y, const BYTE* const* lines) {
        tiffrows::ConvertLine(layout, lines, width, Row(bottomFirst ? y : height - 1 - y));
    };
    const bool anyRead = TIFFIsTiled(t) ? tiffrows::ReadTileLines(t, width, height, planes, pixelBits, lineBytes, sink, error)
                                        : tiffrows::ReadStripLines(t, height, planes, lineBytes, sink);
    // Checked before anyRead, so the tile reader's own message is preferred to the general one.
    if (!error.empty())
        return Fail(error);
    if (!anyRead)
        return Fail(codecError.empty() ? "TIFF picture data cannot be read" : codecError);
    mStride = RoundUp4(mWidth);
    mRowsPadded = 1;
    return TRUE;
}

// Decodes whole strips into one buffer of sample blocks and then converts block by block to
// blue-green-red. All samples of a block share its one Cb and one Cr value.
BOOL SECTiff::ReadYCbCr(TIFF* t, std::uint32_t width, std::uint32_t height, int bps, int spp, int planar,
    bool bottomFirst, const std::string& codecError)
{
    using namespace dib;
    if (bps != 8 || spp != 3 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(t))
        return Fail("TIFF YCbCr layout is not supported");
    std::uint16_t hs = 2, vs = 2;
    TIFFGetFieldDefaulted(t, TIFFTAG_YCBCRSUBSAMPLING, &hs, &vs);
    if ((hs != 1 && hs != 2 && hs != 4) || (vs != 1 && vs != 2 && vs != 4))
        return Fail("TIFF YCbCr subsampling is invalid");
    float* luma = nullptr;
    float* reference = nullptr;
    TIFFGetFieldDefaulted(t, TIFFTAG_YCBCRCOEFFICIENTS, &luma);
    TIFFGetFieldDefaulted(t, TIFFTAG_REFERENCEBLACKWHITE, &reference);
    // Each of these values or differences is a divisor further down, so a zero has to be refused
    // here.
    if (luma == nullptr || reference == nullptr || luma[1] == 0 || reference[1] == reference[0]
        || reference[3] == reference[2] || reference[5] == reference[4])
        return Fail("TIFF YCbCr coefficients are invalid");
    mWidth = static_cast<int>(width);
    mHeight = height;
    mBitCount = 24;
    mColours = 0;
    std::string error;
    if (!CheckImageSize(width, height, 24, error))
        return Fail(error);
    if (!AllocateHeader(0) || !AllocateBits())
        return FALSE;

    // Blocks of hs x vs luma samples followed by one Cb and one Cr, a row of blocks at a time.
    const std::size_t blocksPerRow = (width + hs - 1) / hs;
    const std::size_t blockBytes = static_cast<std::size_t>(hs) * vs + 2;
    const std::size_t blockRowBytes = blocksPerRow * blockBytes;
    const std::size_t blockRows = (height + vs - 1) / vs;
    // Filled with zeros so that strips which fail to decode still leave defined bytes for the
    // conversion.
    std::vector<BYTE> raw(blockRowBytes * blockRows, 0);
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A file may give a count far above the height to mean a single strip. The clamp also rules
    // out zero, which would keep the loop below from advancing.
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    // A strip starting inside a block would break the row / vs offset below. With vs 2, strips of
    // 16 rows are fine, since row 16 starts block row 8, but strips of 3 are not, unless one strip
    // holds the whole picture.
    if (rowsPerStrip % vs != 0 && rowsPerStrip != height)
        return Fail("TIFF YCbCr strips split blocks");
    bool anyRead = false;
    for (std::uint32_t row = 0; row < height; row += rowsPerStrip) {
        const std::size_t firstBlockRow = row / vs;
        const std::size_t rows = (std::min(rowsPerStrip, height - row) + vs - 1) / vs;
        const tstrip_t strip = TIFFComputeStrip(t, row, 0);
        // The byte count limits the write to this strip's own block rows. A failed strip is passed
        // over, and the read is refused only if no strip could be decoded.
        if (TIFFReadEncodedStrip(t, strip, raw.data() + firstBlockRow * blockRowBytes,
                static_cast<tmsize_t>(rows * blockRowBytes))
            >= 0)
            anyRead = true;
    }
    if (!anyRead)
        return Fail(codecError.empty() ? "TIFF picture data cannot be read" : codecError);

    // The factors come from solving the luma equation for each colour. Weights of 0.299, 0.587 and
    // 0.114 give 1.402 for red, 1.772 for blue, and about 0.714 and 0.344 for the two green parts.
    const double rFactor = 2 - 2 * luma[0], bFactor = 2 - 2 * luma[2];
    const double gFromR = luma[0] * rFactor / luma[1], gFromB = luma[2] * bFactor / luma[1];
    // Adding a half rounds to nearest, so 12.6 becomes 13; the clamp comes before the cast because
    // converting an out-of-range double to a byte is undefined.
    auto toByte = [](double v) { return static_cast<BYTE>(std::clamp(v + 0.5, 0.0, 255.0)); };
    for (std::size_t by = 0; by < blockRows; ++by) {
        for (std::size_t bx = 0; bx < blocksPerRow; ++bx) {
            const BYTE* block = raw.data() + by * blockRowBytes + bx * blockBytes;
            // The two chroma bytes follow the hs * vs luma samples. With reference values of 128
            // and 255, a byte of 128 gives 0 and 255 gives 127.
            const double cb = (block[hs * vs] - reference[2]) * 127 / (reference[3] - reference[2]);
            const double cr = (block[hs * vs + 1] - reference[4]) * 127 / (reference[5] - reference[4]);
            for (int j = 0; j < vs; ++j) {
                const std::size_t y = by * vs + j;
                if (y >= height)
                    break;
                BYTE* dst = Row(static_cast<unsigned>(bottomFirst ? y : height - 1 - y));
                for (int i = 0; i < hs; ++i) {
                    const std::size_t x = bx * hs + i;
                    // The last block of a line may reach past the picture: at width 5 with hs 2 it
                    // covers columns 4 and 5, and column 5 is dropped.
                    if (x >= width)
                        break;
                    const double luminance = (block[j * hs + i] - reference[0]) * 255 / (reference[1] - reference[0]);
                    dst[3 * x + 2] = toByte(luminance + cr * rFactor);
                    dst[3 * x + 1] = toByte(luminance - cb * gFromB - cr * gFromR);
                    dst[3 * x] = toByte(luminance + cb * bFactor);
                }
            }
        }
    }
    mStride = RoundUp4(mWidth);
    mRowsPadded = 1;
    return TRUE;
}

namespace {

// Codings whose bytes are the same fed a line at a time as fed the whole strip. Deflate is not among
// them: libtiff compresses a whole strip with another encoder.
bool WritesLineByLine(DWORD compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_JPEG:
    case COMPRESSION_PACKBITS: return true;
    default: return false;
    }
}

bool IsGrey(const BYTE* e, BYTE level) { return e[0] == level && e[1] == level && e[2] == level; }

} // namespace

BOOL SECTiff::WriteImageData(std::vector<BYTE>& out)
{
    // The file grows at the end of `out`; an uncompressed one fits in what is reserved here.
    tiffio::Stream mem;
    mem.out = &out;
    // The file starts after whatever the buffer already holds, and base marks that place.
    mem.base = out.size();
    out.reserve(mem.base + PackedRowBytes() * mHeight + kDirectoryRoom);
    if (WriteTiff(mem))
        return TRUE;
    // Cuts off the partly written file, leaving the bytes that were there before.
    out.resize(mem.base);
    return FALSE;
}

BOOL SECTiff::WriteImageFile(qvx::AtomicFile& file)
{
    tiffio::Stream io;
    io.file = &file;
    return WriteTiff(io);
}

// Chooses the sample layout from the bit depth, sets the tags, and then writes all lines as a
// single strip, either line by line or in one piece. Success is reported only after the handle has
// been closed without a stream error.
BOOL SECTiff::WriteTiff(tiffio::Stream& io)
{
    using namespace dib;
    if (mWidth > 0xFFFFFF || mBitCount == 0)
        return Fail("picture cannot be written as TIFF");
    const std::uint32_t width = static_cast<std::uint32_t>(mWidth);
    const std::uint32_t height = mHeight;
    const std::size_t capacity = ColourTableCapacity();

    // Bilevel pictures keep their bits: black-and-white tables map to min-is-black or
    // min-is-white, any other pair of colours to a two-entry palette.
    const bool bilevel = mBitCount == 1;
    const bool truecolour = mBitCount > 8;
    std::uint16_t photometric = truecolour ? PHOTOMETRIC_RGB : PHOTOMETRIC_PALETTE;
    if (bilevel && capacity >= 2) {
        if (IsGrey(ColourTable(), 0) && IsGrey(ColourTable() + 4, 255))
            photometric = PHOTOMETRIC_MINISBLACK;
        else if (IsGrey(ColourTable(), 255) && IsGrey(ColourTable() + 4, 0))
            photometric = PHOTOMETRIC_MINISWHITE;
    }
    const std::uint16_t bps = bilevel ? 1 : 8;
    const std::uint16_t spp = truecolour ? 3 : 1;
    // File lines are packed to whole bytes without the padding of picture rows: 10 pixels take 30
    // bytes in colour and 2 as single bits.
    const std::size_t lineBytes = dib::PackedRowBytes(width, bps * spp);

    // File line y (top row first) of the picture.
    auto fillLine = [&](std::uint32_t y, BYTE* dst) {
        const BYTE* src = Row(height - 1 - y);
        if (bilevel) {
            for (std::uint32_t x = 0; x < width; ++x)
                SetIndexAt(dst, x, 1, WalkIndex(src, x));
        } else if (mBitCount == 24) {
            tiffrows::SwapRedBlue(src, dst, width);
        } else if (truecolour) {
            // Other depths above 8 are first brought to blue-green-red, and then red and blue
            // change places because TIFF stores red first.
            RowToBgr(src, dst);
            for (std::uint32_t x = 0; x < width; ++x)
                std::swap(dst[3 * x], dst[3 * x + 2]);
        } else {
            for (std::uint32_t x = 0; x < width; ++x)
                dst[x] = static_cast<BYTE>(IndexAt(src, x, mBitCount));
        }
    };

    tiffio::TiffPtr tif = tiffio::Open(io, "w");
    // Closes the handle before reporting, so the codec is done with the stream by the time the
    // caller undoes or drops the output.
    auto abandon = [&](const std::string& error) {
        tif.reset();
        return Fail(error);
    };
    if (!tif)
        return abandon(io.error.empty() ? "cannot start the TIFF file" : io.error);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(mCompression));
    // This tag belongs to the fax codec and is known to libtiff only once the compression has been
    // set.
    if (mCompression == COMPRESSION_CCITTFAX3)
        TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 5u);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    std::vector<std::uint16_t> map;
    if (photometric == PHOTOMETRIC_PALETTE) {
        const std::size_t entries = std::size_t{1} << bps;
        // Zero colours stands for a full table, and the count never exceeds the stored entries or
        // the file's map. A 4-bit picture with 16 colours fills 16 of 256 entries; the rest stay
        // black.
        const std::size_t used = std::min<std::size_t>({mColours ? mColours : entries, capacity, entries});
        map.assign(3 * entries, 0);
        for (std::size_t i = 0; i < used; ++i) {
            const BYTE* e = ColourTable() + 4 * i;
            // The map holds all reds, then all greens, then all blues. Scaling multiplies by 257,
            // so 128 becomes 32896, which ReadTiff turns back into 128; even a component of 1
            // becomes 257, enough for the map to be recognised as 16-bit.
            map[i] = static_cast<std::uint16_t>(e[2] * 65535u / 255u);
            map[entries + i] = static_cast<std::uint16_t>(e[1] * 65535u / 255u);
            map[2 * entries + i] = static_cast<std::uint16_t>(e[0] * 65535u / 255u);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + entries, map.data() + 2 * entries);
    }
    if (WritesLineByLine(mCompression)) {
        // One strip written a line at a time through a small codec buffer: the picture is never
        // copied whole. The line is refilled each time, as the codec may change it in place.
        TIFFWriteBufferSetup(t, nullptr, kCodecBuffer);
        std::vector<BYTE> line(lineBytes);
        for (std::uint32_t y = 0; y < height; ++y) {
            fillLine(y, line.data());
            // The stream's error text is tested as well, so a failed write stops the loop even if
            // the codec reports success.
            if (TIFFWriteScanline(t, line.data(), y, 0) < 0 || !io.error.empty())
                return abandon(io.error.empty() ? "cannot write the TIFF strip" : io.error);
        }
    } else {
        // These codings need all lines at once, so the whole converted picture is held in memory
        // here.
        std::vector<BYTE> strip(lineBytes * height);
        for (std::uint32_t y = 0; y < height; ++y)
            fillLine(y, strip.data() + y * lineBytes);
        if (TIFFWriteEncodedStrip(t, 0, strip.data(), static_cast<tmsize_t>(strip.size())) < 0 || !io.error.empty())
            return abandon(io.error.empty() ? "cannot write the TIFF strip" : io.error);
    }
    // Closing writes out what is still pending, including the directory, so the last error check
    // has to come after it.
    tif.reset();
    if (!io.error.empty())
        return abandon(io.error);
    return TRUE;
}
