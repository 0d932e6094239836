/*
 * Writes a video front to back: Open puts down headers with zeros where sizes and counts are not
 * yet known, AddFrame appends chunks, and Close goes back to fill the gaps before committing the
 * file. mSize is both the append position and the source of the offsets kept for the indexes, so
 * bytes written past Append would make later offsets wrong. When a frame would push the current
 * RIFF over the limit, AddFrame has FinishRiff index and seal it, then StartExtension begins the
 * next. A failure reported through Fail clears mOk, which stops further frames, yet Close can
 * still save the earlier ones.
 */
#include "codecs/AviWriter.h"

#include "platform/core/AtomicFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>

#include <jpeglib.h>
#include <unistd.h>

namespace qvx {

namespace {

// A flag of the main header; it shares its value with kKeyFrame, a flag of an 'idx1' entry, by
// coincidence of two separate fields.
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kKeyFrame = 0x10;
// An index of indexes: its header, then one 16-byte entry a RIFF.
constexpr std::uint32_t kIndxSize = 24 + 16 * AviWriter::kMaxRiffs;
constexpr std::uint32_t kDmlhSize = 248;
// A standard index: its header, then 8 bytes a frame.
constexpr std::uint64_t kIx00Header = 8 + 24;

// Low byte first whatever the host's byte order, as RIFF files need.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// The tag as a number that PutU32 writes back as the same four letters: "MJPG" gives 0x47504A4D.
// This lets a header field hold either a tag or 0.
std::uint32_t Tag(const char* tag)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[3])) << 24;
}

// Rows of a 24-bit bitmap end on a four-byte boundary: width 5 needs 15 bytes and takes 16, width
// 4 needs 12 and takes 12.
std::size_t RowBytes24(int width)
{
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

// base must stay the first member: libjpeg hands back a pointer to it, which JpegFailed casts to
// the whole struct.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's own handler ends the process, and a replacement must not return to the library, so
// this jumps back into CompressJpeg.
void JpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Rows top first from top, each step bytes after the one before (negative for rows lying bottom
// first), 3 bytes a pixel in BGR order; false when the codec refused.
bool CompressJpeg(const std::uint8_t* top, std::ptrdiff_t step, int width, int height, int quality,
                  unsigned char*& buffer, unsigned long& size)
{
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegFailed;
    // Set before the compressor is created, so that an error during creation lands here too; info
    // starts zeroed, which lets the destroy call cope with a half-made compressor.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // A libjpeg-turbo extension that takes BGR rows without swapping channels. It must be set
    // before jpeg_set_defaults, which picks the file's colour space from it.
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The library counts next_scanline up as it takes rows. With three rows of 12 bytes lying
    // bottom first, top is at byte 24 and step is -12, so the rows read start at 24, 12 and 0.
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(top + step * static_cast<std::ptrdiff_t>(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

// Keeps AtomicFile out of the header, which only declares this class.
class AviWriter::File {
public:
    explicit File(std::string path) : mFile(std::move(path)) {}
    AtomicFile mFile;
};

AviWriter::AviWriter(std::string path) : mPath(std::move(path)) {}

// Defined here because the unique_ptr can delete a File only where that class is complete.
AviWriter::~AviWriter() = default;

// Keeps the first reason, since later failures are often its consequences, and returns false so
// that callers can return the call itself.
bool AviWriter::Fail(std::string reason)
{
    mOk = false;
    if (mError.empty())
        mError = std::move(reason);
    return false;
}

// Resets the state of an earlier recording, checks the settings, then writes the headers. The
// closing size check counts an empty 'ix00' (32 bytes) and an empty 'idx1' (8 bytes); the cap of
// 0xFFFFFFF0 keeps a RIFF's size within its 32-bit field.
bool AviWriter::Open(const AviSettings& settings)
{
    mSettings = settings;
    mRiffFrames.clear();
    mRiffs.clear();
    mFrameCount = 0;
    mFirstRiffFrames = 0;
    mLargestFrame = 0;
    mError.clear();
    mOk = false;
    // The bound also keeps the header fields in range: both sides fit 16 bits, and the largest
    // picture, 16384 * 3 * 16384 = 805306368 bytes, fits 32.
    if (settings.width <= 0 || settings.height <= 0 || settings.width > kMaxSide || settings.height > kMaxSide)
        return Fail("The frame size is not one a video can hold");
    if (settings.framesPerSecond <= 0 || settings.framesPerSecond > 1000)
        return Fail("The frame rate is not one a video can hold");
    mSettings.quality = std::clamp(settings.quality, 1, 100);
    mFile = std::make_unique<File>(mPath);
    if (!mFile->mFile.Open()) {
        mError = mFile->mFile.Error();
        mFile.reset();
        return false;
    }
    mOk = true;
    mSize = 0;
    if (!WriteHeaders())
        return false;
    // Even a video without frames must close within the limit.
    if (mSize + kIx00Header + 8 > std::min<std::uint64_t>(settings.riffLimit, 0xFFFFFFF0ull))
        return Fail("The video's size limit is too small");
    return true;
}

// Builds the headers in memory and appends them in one go. They start at file offset 0, so
// h.size() at any point is also the file offset of the next field, which is how the positions to
// patch later are noted. Adding, removing or resizing a field means changing the size sums below
// as well.
bool AviWriter::WriteHeaders()
{
    const auto width = static_cast<std::uint32_t>(mSettings.width);
    const auto height = static_cast<std::uint32_t>(mSettings.height);
    const bool jpeg = mSettings.codec == AviCodec::kMotionJpeg;
    const auto imageSize = static_cast<std::uint32_t>(RowBytes24(mSettings.width) * height);
    // Each 8 is a chunk's tag and size field, which its own size leaves out; the leading 4 is the
    // list's type. With 64 index entries kIndxSize is 1048, so strlSize is 4 + 64 + 48 + 1056 =
    // 1172.
    constexpr std::uint32_t strlSize = 4 + (8 + 56) + (8 + 40) + (8 + kIndxSize);
    constexpr std::uint32_t odmlSize = 4 + 8 + kDmlhSize;
    std::vector<std::uint8_t> h;
    PutTag(h, "RIFF");
    PutU32(h, 0);
    PutTag(h, "AVI ");
    PutTag(h, "LIST");
    PutU32(h, 4 + (8 + 56) + (8 + strlSize) + (8 + odmlSize));
    PutTag(h, "hdrl");
    PutTag(h, "avih");
    PutU32(h, 56);
    // Microseconds a frame, rounded down: 33333 at 30 frames per second. The exact rate is in the
    // stream header.
    PutU32(h, static_cast<std::uint32_t>(1000000 / mSettings.framesPerSecond));
    PutU32(h, imageSize * static_cast<std::uint32_t>(mSettings.framesPerSecond));
    PutU32(h, 0);
    PutU32(h, kHasIndex);
    mTotalFramesAt = h.size();
    PutU32(h, 0); // frames of the first RIFF, patched
    PutU32(h, 0);
    PutU32(h, 1);
    mAvihBufferAt = h.size();
    PutU32(h, 0); // suggested buffer, patched
    PutU32(h, width);
    PutU32(h, height);
    for (int i = 0; i < 4; ++i)
        PutU32(h, 0);
    PutTag(h, "LIST");
    PutU32(h, strlSize);
    PutTag(h, "strl");
    PutTag(h, "strh");
    PutU32(h, 56);
    PutTag(h, "vids");
    PutU32(h, jpeg ? Tag("MJPG") : 0);
    PutU32(h, 0);
    PutU32(h, 0);
    PutU32(h, 0);
    // Scale 1 and then the rate: their quotient is the frame rate, without the rounding of the
    // main header.
    PutU32(h, 1);
    PutU32(h, static_cast<std::uint32_t>(mSettings.framesPerSecond));
    PutU32(h, 0);
    mStreamLengthAt = h.size();
    PutU32(h, 0); // length, patched
    mStrhBufferAt = h.size();
    PutU32(h, 0); // suggested buffer, patched
    PutU32(h, 0xFFFFFFFFu);
    PutU32(h, 0);
    PutU16(h, 0);
    PutU16(h, 0);
    PutU16(h, static_cast<std::uint16_t>(width));
    PutU16(h, static_cast<std::uint16_t>(height));
    PutTag(h, "strf");
    PutU32(h, 40);
    PutU32(h, 40);
    PutU32(h, width);
    // A positive height tells readers that the rows lie bottom first.
    PutU32(h, height);
    PutU16(h, 1);
    PutU16(h, 24);
    PutU32(h, jpeg ? Tag("MJPG") : 0);
    PutU32(h, imageSize);
    for (int i = 0; i < 4; ++i)
        PutU32(h, 0);
    PutTag(h, "indx");
    PutU32(h, kIndxSize);
    mIndxAt = h.size();
    // Room for kMaxRiffs entries is taken now, because nothing can be inserted once frames follow;
    // entries not needed stay zero.
    h.resize(h.size() + kIndxSize, 0); // filled at close
    PutTag(h, "LIST");
    PutU32(h, odmlSize);
    PutTag(h, "odml");
    PutTag(h, "dmlh");
    PutU32(h, kDmlhSize);
    mDmlhAt = h.size();
    h.resize(h.size() + kDmlhSize, 0); // the whole count, patched
    PutTag(h, "LIST");
    PutU32(h, 4); // movi size, patched
    // Points at the size field, not at the list's tag; FinishRiff derives its offsets from this.
    mMoviStart = h.size() - 4;
    PutTag(h, "movi");
    mRiffStart = 0;
    return Append(h.data(), h.size());
}

// mSize moves only after a successful write, so it marks the end of the data known to be whole,
// even if part of a failed write reached the file.
bool AviWriter::Append(const void* data, std::size_t size)
{
    if (!mFile->mFile.Write(data, size))
        return Fail(mFile->mFile.Error());
    mSize += size;
    return true;
}

bool AviWriter::PatchU32(std::uint64_t offset, std::uint32_t value)
{
    std::vector<std::uint8_t> bytes;
    PutU32(bytes, value);
    return PatchBytes(offset, bytes);
}

// pwrite leaves the descriptor's position alone, so appending goes on at the end after a patch. A
// short write counts as a failure.
bool AviWriter::PatchBytes(std::uint64_t offset, const std::vector<std::uint8_t>& bytes)
{
    const ssize_t written = ::pwrite(mFile->mFile.Descriptor(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    return written == static_cast<ssize_t>(bytes.size());
}

const char* AviWriter::ChunkId() const
{
    return mSettings.codec == AviCodec::kMotionJpeg ? "00dc" : "00db";
}

// The frame as it goes into its chunk: the caller's own pixels where they already are that (24-bit
// rows of a width that needs no padding), else mFrame. A recording writes every frame, so this copies
// only what the layout makes it copy.
bool AviWriter::EncodeFrame(const std::uint8_t* pixels, AviFrameLayout layout, FrameBytes& chunk)
{
    const int w = mSettings.width;
    const int h = mSettings.height;
    const std::size_t inPixel = layout == AviFrameLayout::kBgraBottomUp ? 4 : 3;
    const std::size_t inStride = static_cast<std::size_t>(w) * inPixel;
    const std::size_t outStride = RowBytes24(w);
    const bool jpeg = mSettings.codec == AviCodec::kMotionJpeg;
    const std::uint8_t* rows = pixels;
    // Four-byte pixels need converting for both codecs, three-byte ones only for uncompressed rows
    // that lack padding. At width 5 a BGR row has 15 bytes: JPEG takes it as it is, while the
    // uncompressed form needs a copy of 16.
    if (inPixel != 3 || (!jpeg && inStride != outStride)) {
        // 24-bit rows, bottom first, each padded with zeros to four bytes.
        mFrame.resize(outStride * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = pixels + inStride * static_cast<std::size_t>(y);
            std::uint8_t* out = mFrame.data() + outStride * static_cast<std::size_t>(y);
            if (inPixel == 3) {
                std::memcpy(out, in, inStride);
            } else {
                for (int x = 0; x < w; ++x, in += 4, out += 3)
                    std::memcpy(out, in, 3);
            }
            // mFrame is reused, so without this the padding could carry bytes of the previous
            // frame into the file.
            std::fill(mFrame.data() + outStride * static_cast<std::size_t>(y) + static_cast<std::size_t>(w) * 3,
                      mFrame.data() + outStride * static_cast<std::size_t>(y + 1), std::uint8_t{0});
        }
        rows = mFrame.data();
    }
    const std::size_t rowStride = rows == pixels ? inStride : outStride;
    if (!jpeg) {
        // chunk borrows the caller's pixels or mFrame and owns nothing, so it must be written
        // before either changes.
        chunk = {rows, rowStride * static_cast<std::size_t>(h)};
        return true;
    }
    // JPEG rows go top first.
    unsigned char* buffer = nullptr;
    // A null buffer and a zero size make jpeg_mem_dest allocate the memory with malloc, hence the
    // free below rather than delete.
    unsigned long size = 0;
    const std::uint8_t* top = rows + rowStride * static_cast<std::size_t>(h - 1);
    const bool done = CompressJpeg(top, -static_cast<std::ptrdiff_t>(rowStride), w, h, mSettings.quality, buffer, size);
    // rows may point into mFrame, so the compressed bytes can replace its content only now that
    // compression is over.
    if (done)
        mFrame.assign(buffer, buffer + size);
    std::free(buffer);
    chunk = {mFrame.data(), mFrame.size()};
    return done || Fail("The picture could not be compressed");
}

bool AviWriter::AddFrame(const std::uint8_t* pixels, std::size_t size, AviFrameLayout layout)
{
    if (!mOk || mFile == nullptr)
        return false;
    const std::size_t inPixel = layout == AviFrameLayout::kBgraBottomUp ? 4 : 3;
    const std::size_t expected = static_cast<std::size_t>(mSettings.width) * mSettings.height * inPixel;
    if (pixels == nullptr || size != expected)
        return Fail("The frame is not of the video's size");
    FrameBytes chunk;
    if (!EncodeFrame(pixels, layout, chunk))
        return false;
    const auto chunkSize = static_cast<std::uint32_t>(chunk.size);
    // RIFF chunks start at even offsets: a chunk of 1001 bytes takes 1002, though its size field
    // says 1001.
    const std::uint64_t padded = chunkSize + (chunkSize & 1u);
    // The current RIFF with this chunk, the entries indexing it and, in the first RIFF, 'idx1'.
    const auto riffAfter = [&] {
        // The first frame, if 1000 bytes long, comes after 1548 bytes of headers: 1548 + 8 + 1000
        // + 32 + 8 + 24 = 2620, the last 24 being 'idx1' with one entry. Leaving the indexes out
        // would let a RIFF pass the limit when it is finished.
        const std::uint64_t n = mRiffFrames.size() + 1;
        const std::uint64_t legacy = mRiffs.empty() ? 8 + 16 * n : 0;
        return mSize - mRiffStart + 8 + padded + kIx00Header + 8 * n + legacy;
    };
    const std::uint64_t limit = std::min<std::uint64_t>(mSettings.riffLimit, 0xFFFFFFF0ull);
    if (riffAfter() > limit) {
        // A RIFF without frames gains nothing from being finished. The second test keeps the index
        // of indexes within its reserved room: with 63 RIFFs finished, the current one is the 64th
        // and last.
        if (mRiffFrames.empty() || static_cast<int>(mRiffs.size()) + 1 >= kMaxRiffs)
            return Fail("The video has reached its largest size");
        if (!FinishRiff() || !StartExtension())
            return false;
        // The lambda reads the members by reference, so this measures the frame against the new
        // RIFF.
        if (riffAfter() > limit)
            return Fail("The video has reached its largest size");
    }
    const std::uint64_t chunkAt = mSize;
    std::uint8_t head[8];
    std::memcpy(head, ChunkId(), 4);
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<std::uint8_t>(chunkSize >> (8 * i));
    const std::uint8_t pad = 0;
    if (!Append(head, sizeof head) || !Append(chunk.data, chunk.size) ||
        ((chunkSize & 1u) != 0 && !Append(&pad, 1))) {
        // Close cuts the file back to the frames before this one.
        mSize = chunkAt;
        return false;
    }
    // The offset of the data, past the 8-byte chunk header; FinishRiff subtracts the 8 where an
    // index wants the header.
    mRiffFrames.push_back({chunkAt + 8, chunkSize});
    ++mFrameCount;
    mLargestFrame = std::max(mLargestFrame, chunkSize);
    return true;
}

// The order matters: 'ix00' belongs to the 'movi' list, so that list's size is patched right after
// it, while 'idx1' lies outside the list but inside the RIFF, whose size comes last. It also works
// without frames, writing empty indexes.
bool AviWriter::FinishRiff()
{
    std::vector<std::uint8_t> ix;
    const std::uint64_t base = mMoviStart - 8; // the 'movi' list's own header
    PutTag(ix, "ix00");
    PutU32(ix, static_cast<std::uint32_t>(kIx00Header - 8 + 8 * mRiffFrames.size()));
    // Entries are two 32-bit words long, an offset and a size.
    PutU16(ix, 2);
    ix.push_back(0);
    ix.push_back(1); // an index of chunks
    PutU32(ix, static_cast<std::uint32_t>(mRiffFrames.size()));
    PutTag(ix, ChunkId());
    PutU64(ix, base);
    PutU32(ix, 0);
    for (const IndexEntry& frame : mRiffFrames) {
        // Relative to the 64-bit base stored above, so 32 bits suffice however far into the file
        // the RIFF lies. The first frame of a RIFF gets 24.
        PutU32(ix, static_cast<std::uint32_t>(frame.offset - base));
        PutU32(ix, frame.size);
    }
    const std::uint64_t ixAt = mSize;
    if (!Append(ix.data(), ix.size()) || !PatchU32(mMoviStart, static_cast<std::uint32_t>(mSize - mMoviStart - 4)))
        return false;
    if (mRiffs.empty()) {
        // Players without the extended index read the first RIFF's frames from 'idx1'.
        const std::uint64_t moviType = mMoviStart + 4;
        std::vector<std::uint8_t> index;
        PutTag(index, "idx1");
        PutU32(index, static_cast<std::uint32_t>(16 * mRiffFrames.size()));
        for (const IndexEntry& frame : mRiffFrames) {
            PutTag(index, ChunkId());
            PutU32(index, kKeyFrame);
            // Unlike 'ix00', this counts from the 'movi' tag to the chunk's header, so the first
            // frame gets 4.
            PutU32(index, static_cast<std::uint32_t>(frame.offset - 8 - moviType));
            PutU32(index, frame.size);
        }
        if (!Append(index.data(), index.size()))
            return false;
        mFirstRiffFrames = static_cast<std::uint32_t>(mRiffFrames.size());
    }
    // Must follow the 'idx1' block, which takes an empty mRiffs as the sign of the first RIFF.
    mRiffs.push_back({ixAt, static_cast<std::uint32_t>(ix.size()), static_cast<std::uint32_t>(mRiffFrames.size())});
    mRiffFrames.clear();
    return PatchU32(mRiffStart + 4, static_cast<std::uint32_t>(mSize - mRiffStart - 8));
}

// To be called once FinishRiff has sealed the previous RIFF, because it overwrites the two
// positions that sealing needs.
bool AviWriter::StartExtension()
{
    std::vector<std::uint8_t> h;
    PutTag(h, "RIFF");
    PutU32(h, 0); // patched when the RIFF is finished
    PutTag(h, "AVIX");
    PutTag(h, "LIST");
    PutU32(h, 4);
    PutTag(h, "movi");
    mRiffStart = mSize;
    // The size field follows four 4-byte fields: 'RIFF', its size, 'AVIX' and 'LIST'.
    mMoviStart = mSize + 16;
    return Append(h.data(), h.size());
}

bool AviWriter::Close()
{
    if (mFile == nullptr)
        return false;
    // After a failed frame the frames before it are still indexed and kept; whatever part of the
    // failed one reached the file goes first.
    const int fd = mFile->mFile.Descriptor();
    // ftruncate does not move the file position, so without the seek the index would land beyond
    // the cut, leaving a gap of zeros.
    if (!mOk && (::ftruncate(fd, static_cast<off_t>(mSize)) != 0 || ::lseek(fd, static_cast<off_t>(mSize), SEEK_SET) < 0)) {
        mFile.reset();
        return Fail("The video could not be completed");
    }
    mOk = true;
    bool done = FinishRiff();
    std::vector<std::uint8_t> indx;
    // Four 32-bit words an entry: a 64-bit offset, the size of the 'ix00' with its header, and its
    // frame count.
    PutU16(indx, 4);
    indx.push_back(0);
    indx.push_back(0); // an index of indexes
    PutU32(indx, static_cast<std::uint32_t>(mRiffs.size()));
    PutTag(indx, ChunkId());
    for (int i = 0; i < 3; ++i)
        PutU32(indx, 0);
    for (const RiffIndex& riff : mRiffs) {
        PutU64(indx, riff.offset);
        PutU32(indx, riff.size);
        PutU32(indx, riff.frames);
    }
    const auto frames = static_cast<std::uint32_t>(mFrameCount);
    done = done && PatchBytes(mIndxAt, indx) && PatchU32(mDmlhAt, frames);
    // The main header counts the first RIFF's frames alone, the stream header those of the whole
    // file.
    done = done && PatchU32(mTotalFramesAt, mFirstRiffFrames) && PatchU32(mStreamLengthAt, frames);
    done = done && PatchU32(mAvihBufferAt, mLargestFrame) && PatchU32(mStrhBufferAt, mLargestFrame);
    // Comes after every patch, since it puts the file in the target's place; a failed step above
    // skips it.
    done = done && mFile->mFile.Commit();
    // An earlier reason stays, so Error() can still tell why a recording stopped although Close
    // returns true.
    if (!done && mError.empty())
        mError = mFile->mFile.Error().empty() ? "The video could not be completed" : mFile->mFile.Error();
    mFile.reset();
    mOk = false;
    return done;
}

} // namespace qvx
