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

// Where the counts patched at close lie.
constexpr std::uint64_t kRiffSizeAt = 4;
constexpr std::uint64_t kTotalFramesAt = 48;
constexpr std::uint64_t kAvihBufferAt = 60;
constexpr std::uint64_t kStreamLengthAt = 140;
constexpr std::uint64_t kStrhBufferAt = 144;
constexpr std::uint64_t kMoviSizeAt = 216;
constexpr std::uint64_t kMoviTypeAt = 220;
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kKeyFrame = 0x10;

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

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::uint32_t Tag(const char* tag)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[3])) << 24;
}

std::size_t RowBytes24(int width)
{
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void JpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Rows top first, 3 bytes a pixel in BGR order; false when the codec refused.
bool CompressJpeg(const std::uint8_t* rows, std::size_t rowStride, int width, int height, int quality,
                  unsigned char*& buffer, unsigned long& size)
{
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegFailed;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(rows + rowStride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

class AviWriter::File {
public:
    explicit File(std::string path) : mFile(std::move(path)) {}
    AtomicFile mFile;
};

AviWriter::AviWriter(std::string path) : mPath(std::move(path)) {}

AviWriter::~AviWriter() = default;

bool AviWriter::Fail(std::string reason)
{
    mOk = false;
    if (mError.empty())
        mError = std::move(reason);
    return false;
}

bool AviWriter::Open(const AviSettings& settings)
{
    mSettings = settings;
    mIndex.clear();
    mError.clear();
    mOk = false;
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
    return WriteHeaders();
}

bool AviWriter::WriteHeaders()
{
    const auto width = static_cast<std::uint32_t>(mSettings.width);
    const auto height = static_cast<std::uint32_t>(mSettings.height);
    const bool jpeg = mSettings.codec == AviCodec::kMotionJpeg;
    const auto imageSize = static_cast<std::uint32_t>(RowBytes24(mSettings.width) * height);
    std::vector<std::uint8_t> h;
    PutTag(h, "RIFF");
    PutU32(h, 0);
    PutTag(h, "AVI ");
    PutTag(h, "LIST");
    PutU32(h, 192);
    PutTag(h, "hdrl");
    PutTag(h, "avih");
    PutU32(h, 56);
    PutU32(h, static_cast<std::uint32_t>(1000000 / mSettings.framesPerSecond));
    PutU32(h, imageSize * static_cast<std::uint32_t>(mSettings.framesPerSecond));
    PutU32(h, 0);
    PutU32(h, kHasIndex);
    PutU32(h, 0); // total frames, patched
    PutU32(h, 0);
    PutU32(h, 1);
    PutU32(h, 0); // suggested buffer, patched
    PutU32(h, width);
    PutU32(h, height);
    for (int i = 0; i < 4; ++i)
        PutU32(h, 0);
    PutTag(h, "LIST");
    PutU32(h, 116);
    PutTag(h, "strl");
    PutTag(h, "strh");
    PutU32(h, 56);
    PutTag(h, "vids");
    PutU32(h, jpeg ? Tag("MJPG") : 0);
    PutU32(h, 0);
    PutU32(h, 0);
    PutU32(h, 0);
    PutU32(h, 1);
    PutU32(h, static_cast<std::uint32_t>(mSettings.framesPerSecond));
    PutU32(h, 0);
    PutU32(h, 0); // length, patched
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
    PutU32(h, height);
    PutU16(h, 1);
    PutU16(h, 24);
    PutU32(h, jpeg ? Tag("MJPG") : 0);
    PutU32(h, imageSize);
    for (int i = 0; i < 4; ++i)
        PutU32(h, 0);
    PutTag(h, "LIST");
    PutU32(h, 4); // movi size, patched
    PutTag(h, "movi");
    mMoviStart = kMoviSizeAt;
    return Append(h.data(), h.size());
}

bool AviWriter::Append(const void* data, std::size_t size)
{
    if (!mFile->mFile.Write(data, size))
        return Fail(mFile->mFile.Error());
    mSize += size;
    return true;
}

bool AviWriter::PatchU32(std::uint64_t offset, std::uint32_t value)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    const ssize_t written = ::pwrite(mFile->mFile.Descriptor(), bytes, 4, static_cast<off_t>(offset));
    return written == 4;
}

// The frame, as it goes into its chunk, into mFrame.
bool AviWriter::EncodeFrame(const std::uint8_t* pixels, AviFrameLayout layout)
{
    const int w = mSettings.width;
    const int h = mSettings.height;
    const std::size_t inPixel = layout == AviFrameLayout::kBgraBottomUp ? 4 : 3;
    const std::size_t inStride = static_cast<std::size_t>(w) * inPixel;
    const std::size_t outStride = RowBytes24(w);
    const bool jpeg = mSettings.codec == AviCodec::kMotionJpeg;
    mFrame.assign(outStride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        // JPEG rows go top first; uncompressed ones stay bottom first.
        const int source = jpeg ? h - 1 - y : y;
        const std::uint8_t* in = pixels + inStride * static_cast<std::size_t>(source);
        std::uint8_t* out = mFrame.data() + outStride * static_cast<std::size_t>(y);
        for (int x = 0; x < w; ++x, in += inPixel, out += 3)
            std::memcpy(out, in, 3);
    }
    if (!jpeg)
        return true;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool done = CompressJpeg(mFrame.data(), outStride, w, h, mSettings.quality, buffer, size);
    if (done)
        mFrame.assign(buffer, buffer + size);
    std::free(buffer);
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
    if (!EncodeFrame(pixels, layout))
        return false;
    const auto chunkSize = static_cast<std::uint32_t>(mFrame.size());
    const std::uint64_t padded = chunkSize + (chunkSize & 1u);
    // Room for this chunk, its index entry and the index of the frames before it.
    const std::uint64_t after = mSize + 8 + padded + 8 + 16 * (mIndex.size() + 1);
    if (after > mSettings.riffLimit || after > 0xFFFFFFF0ull)
        return Fail("The video has reached its largest size");
    const std::uint64_t chunkAt = mSize;
    std::vector<std::uint8_t> head;
    PutTag(head, mSettings.codec == AviCodec::kMotionJpeg ? "00dc" : "00db");
    PutU32(head, chunkSize);
    if (!Append(head.data(), head.size()) || !Append(mFrame.data(), mFrame.size()))
        return false;
    if ((chunkSize & 1u) != 0) {
        const std::uint8_t pad = 0;
        if (!Append(&pad, 1))
            return false;
    }
    mIndex.push_back({static_cast<std::uint32_t>(chunkAt - kMoviTypeAt), chunkSize});
    mLargestFrame = std::max(mLargestFrame, chunkSize);
    return true;
}

bool AviWriter::Close()
{
    if (mFile == nullptr)
        return false;
    // After a failed frame the frames before it are still indexed and kept; whatever part of the
    // failed one reached the file goes first.
    const int fd = mFile->mFile.Descriptor();
    if (!mOk && (::ftruncate(fd, static_cast<off_t>(mSize)) != 0 || ::lseek(fd, static_cast<off_t>(mSize), SEEK_SET) < 0)) {
        mFile.reset();
        return Fail("The video could not be completed");
    }
    mOk = true;
    const std::uint64_t moviEnd = mSize;
    std::vector<std::uint8_t> index;
    PutTag(index, "idx1");
    PutU32(index, static_cast<std::uint32_t>(16 * mIndex.size()));
    const char* id = mSettings.codec == AviCodec::kMotionJpeg ? "00dc" : "00db";
    for (const IndexEntry& entry : mIndex) {
        PutTag(index, id);
        PutU32(index, kKeyFrame);
        PutU32(index, entry.offset);
        PutU32(index, entry.size);
    }
    const auto frames = static_cast<std::uint32_t>(mIndex.size());
    bool done = Append(index.data(), index.size());
    done = done && PatchU32(kRiffSizeAt, static_cast<std::uint32_t>(mSize - 8));
    done = done && PatchU32(kMoviSizeAt, static_cast<std::uint32_t>(moviEnd - kMoviTypeAt));
    done = done && PatchU32(kTotalFramesAt, frames) && PatchU32(kStreamLengthAt, frames);
    done = done && PatchU32(kAvihBufferAt, mLargestFrame) && PatchU32(kStrhBufferAt, mLargestFrame);
    done = done && mFile->mFile.Commit();
    if (!done && mError.empty())
        mError = mFile->mFile.Error().empty() ? "The video could not be completed" : mFile->mFile.Error();
    mFile.reset();
    mOk = false;
    return done;
}

} // namespace qvx
