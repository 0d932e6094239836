#pragma once
// A video file of one stream, written ourselves: RIFF 'AVI ' with 24-bit uncompressed frames
// ('00db', bottom row first) or Motion JPEG frames ('00dc'), an 'idx1' index, and the counts
// patched in when the file closes. Past the RIFF limit (1 GB) the frames go on in 'AVIX' RIFFs, each
// with its own 'ix00' index that the stream's 'indx' lists ('odml' holds the whole count). The file is
// written beside the target and replaces it only once it is complete, so a failed or abandoned
// recording leaves the old file as it was.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvx {

enum class AviCodec { kUncompressed, kMotionJpeg };

// How the frames given to the writer lie: rows bottom first, as the 3D view reads them.
enum class AviFrameLayout { kBgrBottomUp, kBgraBottomUp };

struct AviSettings {
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    AviCodec codec = AviCodec::kUncompressed;
    int quality = 90; // Motion JPEG, 1..100
    // A RIFF ends, and the next begins, before it would pass this size.
    std::uint64_t riffLimit = 1ull << 30;
};

class AviWriter {
public:
    static constexpr int kMaxSide = 16384;
    // RIFFs a file can hold: the entries of its stream's index of indexes.
    static constexpr int kMaxRiffs = 64;

    explicit AviWriter(std::string path);
    ~AviWriter(); // an unclosed file is abandoned: the target stays as it was
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Starts the file; false with the reason in Error() (sizes 0 or over kMaxSide, no file).
    bool Open(const AviSettings& settings);
    // Appends one frame of the opened size; false, and no further frames, when it cannot.
    bool AddFrame(const std::uint8_t* pixels, std::size_t size, AviFrameLayout layout);
    // Writes the index and the counts and replaces the target; the frames written so far are kept
    // even after a failed AddFrame. False when the file could not be completed (the target is kept).
    bool Close();

    bool IsOk() const { return mOk; }
    int FrameCount() const { return mFrameCount; }
    // Whole seconds of the frames written.
    int Seconds() const { return mSettings.framesPerSecond > 0 ? FrameCount() / mSettings.framesPerSecond : 0; }
    const std::string& Error() const { return mError; }
    const std::string& Path() const { return mPath; }

private:
    struct IndexEntry {
        std::uint64_t offset; // the chunk's data in the file
        std::uint32_t size;
    };
    // Where each RIFF's 'ix00' went, for the stream's 'indx'.
    struct RiffIndex {
        std::uint64_t offset;
        std::uint32_t size;
        std::uint32_t frames;
    };
    struct FrameBytes {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
    };
    bool Fail(std::string reason);
    bool WriteHeaders();
    bool EncodeFrame(const std::uint8_t* pixels, AviFrameLayout layout, FrameBytes& chunk);
    bool Append(const void* data, std::size_t size);
    bool PatchU32(std::uint64_t offset, std::uint32_t value);
    bool PatchBytes(std::uint64_t offset, const std::vector<std::uint8_t>& bytes);
    // The current RIFF's 'ix00', its sizes, and after the first RIFF's frames its 'idx1'.
    bool FinishRiff();
    bool StartExtension();
    const char* ChunkId() const;

    class File;
    std::string mPath;
    std::unique_ptr<File> mFile;
    AviSettings mSettings;
    std::vector<IndexEntry> mRiffFrames; // the frames of the current RIFF
    std::vector<RiffIndex> mRiffs;       // the RIFFs finished
    std::vector<std::uint8_t> mFrame; // a converted or compressed frame, kept between frames
    int mFrameCount = 0;
    std::uint32_t mFirstRiffFrames = 0;
    std::uint64_t mSize = 0;      // bytes written so far
    std::uint64_t mRiffStart = 0; // the current RIFF's 'RIFF'
    std::uint64_t mMoviStart = 0; // the current 'movi' list's size field
    std::uint64_t mTotalFramesAt = 0;
    std::uint64_t mAvihBufferAt = 0;
    std::uint64_t mStreamLengthAt = 0;
    std::uint64_t mStrhBufferAt = 0;
    std::uint64_t mIndxAt = 0; // the 'indx' chunk's data
    std::uint64_t mDmlhAt = 0;
    std::uint32_t mLargestFrame = 0;
    bool mOk = false;
    std::string mError;
};

} // namespace qvx
