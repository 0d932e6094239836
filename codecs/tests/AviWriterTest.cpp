/*
 * Records short videos and checks the bytes of the files they leave. A file is read whole, walked
 * strictly into a flat list of chunks, and then searched by chunk id, so the tests read header
 * fields at offsets from a chunk's data. The other tests cover refusals, running out of index room
 * and a full disk, where what counts is whether the target file is kept or replaced. A file can be
 * read back only after Close, which is what puts it under its name.
 */
#include "codecs/AviWriter.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::uint32_t U32(const std::string& b, std::size_t at)
{
    // Copying avoids an unaligned read. The bytes are taken in the machine's order, which fits the
    // file on little-endian machines, and the caller makes sure that four bytes are there.
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// What the strict walk found: each chunk's id with the offset of its data and its size, in order.
struct AviChunk {
    std::string id;
    std::size_t at;
    std::uint32_t size;
};

// Walks a list's children; every chunk lies inside its parent and starts at an even offset.
void WalkRiff(const std::string& b, std::size_t from, std::size_t end, std::vector<AviChunk>& out)
{
    // Must return void for the ASSERT macros. They leave only the current call, so after a failure
    // in a nested list the outer walk still goes on.
    std::size_t at = from;
    while (at < end) {
        ASSERT_EQ(at % 2, 0u) << "chunks start at even offsets";
        ASSERT_LE(at + 8, end) << "a chunk header runs past its list";
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = U32(b, at + 4);
        // The sum is done in size_t, so a huge 32-bit size cannot wrap round and pass as small.
        ASSERT_LE(at + 8 + size, end) << id << " runs past its list";
        if (id == "LIST") {
            ASSERT_GE(size, 4u);
            // The list's type word is folded into the id, so at is moved past it and size is 4
            // less. The list comes before its children in the result.
            out.push_back({"LIST " + b.substr(at + 8, 4), at + 12, size - 4});
            WalkRiff(b, at + 12, at + 8 + size, out);
        } else {
            out.push_back({id, at + 8, size});
        }
        // An odd chunk is followed by a pad byte that its size leaves out: 15 bytes of data take 8
        // + 15 + 1 = 24.
        at += 8 + size + (size & 1u);
    }
    // Also catches a last chunk whose pad byte lies outside the list.
    ASSERT_EQ(at, end) << "a list ends where its last chunk does";
}

// Every RIFF of the file: the first 'AVI ', any after it 'AVIX' (listed as "RIFF AVIX"), each
// exactly as long as its size says, one after another to the file's end.
std::vector<AviChunk> WalkAvi(const std::string& b)
{
    std::vector<AviChunk> chunks;
    // This function returns a value, so it can use only EXPECT; where going on would read past the
    // file it returns by hand.
    EXPECT_GE(b.size(), 12u);
    std::size_t at = 0;
    while (at + 12 <= b.size()) {
        EXPECT_EQ(b.substr(at, 4), "RIFF");
        const std::string type = b.substr(at + 8, 4);
        EXPECT_EQ(type, at == 0 ? "AVI " : "AVIX");
        // The size leaves out the id and itself, hence the 8. Each round moves on by at least
        // that, so even a size of 0 cannot hang the walk.
        const std::size_t end = at + 8 + U32(b, at + 4);
        EXPECT_LE(end, b.size()) << "the RIFF size is patched";
        if (end > b.size())
            return chunks;
        // The first RIFF is not listed, so the number of RIFFs is the count of "RIFF AVIX" plus
        // one.
        if (at != 0)
            chunks.push_back({"RIFF " + type, at + 12, U32(b, at + 4) - 4});
        WalkRiff(b, at + 12, end, chunks);
        at = end + (end & 1u);
    }
    EXPECT_EQ(at, b.size()) << "RIFFs fill the file";
    return chunks;
}

const AviChunk* Find(const std::vector<AviChunk>& chunks, const std::string& id)
{
    // Gives the first match, which for ids that recur in later RIFFs is the one in the first RIFF.
    // The pointer leads into chunks, so the vector has to outlive it; callers assert that it is
    // not null.
    for (const AviChunk& c : chunks)
        if (c.id == id)
            return &c;
    return nullptr;
}

int CountFrames(const std::vector<AviChunk>& chunks, const std::string& id)
{
    int n = 0;
    // Works for any id, and is also used to count RIFFs and their indexes.
    for (const AviChunk& c : chunks)
        n += c.id == id ? 1 : 0;
    return n;
}

// A frame of w x h whose bytes tell its place and its number, 32 bits a pixel.
std::vector<std::uint8_t> Pattern(int w, int h, int frame)
{
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<std::uint8_t>(i * 7 + frame * 13);
    return p;
}

class AviWriterTest : public ::testing::Test {
protected:
    // The folder must be declared before path, whose initialiser uses it. Each test gets a fixture
    // of its own, so no files carry over.
    qvx::test::TempFolder folder{"qvx-avi-"};
    std::string path = folder.File("run.avi");
};

TEST_F(AviWriterTest, UncompressedFileHoldsHeadersFramesAndIndex)
{
    constexpr int kW = 5; // rows of 15 bytes, padded to 16
    constexpr int kH = 3;
    qvx::AviWriter writer(path);
    ASSERT_TRUE(writer.Open({kW, kH, 30, qvx::AviCodec::kUncompressed, 90}));
    for (int i = 0; i < 95; ++i) {
        const std::vector<std::uint8_t> frame = Pattern(kW, kH, i);
        ASSERT_TRUE(writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgraBottomUp));
    }
    // Whole seconds only: 95 / 30 is 3.17 and counts as 3.
    EXPECT_EQ(writer.Seconds(), 3) << "95 frames at 30 a second";
    EXPECT_FALSE(std::filesystem::exists(path)) << "the file appears only once complete";
    ASSERT_TRUE(writer.Close());

    const std::string b = ReadAll(path);
    const std::vector<AviChunk> chunks = WalkAvi(b);
    const AviChunk* avih = Find(chunks, "avih");
    const AviChunk* strh = Find(chunks, "strh");
    const AviChunk* strf = Find(chunks, "strf");
    const AviChunk* idx1 = Find(chunks, "idx1");
    // Everything below follows these pointers, so a missing chunk has to end the test here.
    ASSERT_TRUE(avih && strh && strf && idx1);
    EXPECT_EQ(avih->size, 56u);
    // From here fields are read by offset into the chunk's data: flags at 12, frame count at 16,
    // width at 32 and height at 36.
    EXPECT_EQ(U32(b, avih->at + 12), 0x10u) << "has an index";
    EXPECT_EQ(U32(b, avih->at + 16), 95u);
    EXPECT_EQ(U32(b, avih->at + 32), 5u);
    EXPECT_EQ(U32(b, avih->at + 36), 3u);
    EXPECT_EQ(b.substr(strh->at, 4), "vids");
    // The rate is a fraction, 30 at offset 24 over 1 at offset 20.
    EXPECT_EQ(U32(b, strh->at + 20), 1u);
    EXPECT_EQ(U32(b, strh->at + 24), 30u);
    EXPECT_EQ(U32(b, strh->at + 32), 95u);
    EXPECT_EQ(U32(b, strh->at + 40), 0xFFFFFFFFu) << "quality -1";
    EXPECT_EQ(strf->size, 40u);
    // Two 16-bit fields share this word, and the bits a pixel are the upper one.
    EXPECT_EQ(U32(b, strf->at + 12) >> 16, 24u) << "24 bits a pixel";
    EXPECT_EQ(CountFrames(chunks, "00db"), 95);
    // An index entry takes 16 bytes: id, flags, offset and size.
    EXPECT_EQ(idx1->size, 95u * 16);

    // The index points at each frame; a frame holds the BGR of each pixel, bottom row first.
    const AviChunk* movi = Find(chunks, "LIST movi");
    ASSERT_TRUE(movi);
    // Index offsets count from the word "movi" itself, which lies 4 bytes before the data that the
    // walk recorded.
    const std::size_t moviType = movi->at - 4;
    for (int i : {0, 94}) {
        SCOPED_TRACE(i);
        const std::size_t entry = idx1->at + 16 * static_cast<std::size_t>(i);
        EXPECT_EQ(b.substr(entry, 4), "00db");
        const std::size_t chunk = moviType + U32(b, entry + 8);
        EXPECT_EQ(b.substr(chunk, 4), "00db");
        ASSERT_EQ(U32(b, chunk + 4), 16u * kH);
        const std::vector<std::uint8_t> frame = Pattern(kW, kH, i);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(static_cast<std::uint8_t>(b[chunk + 8 + 16 * y + 3 * x + c]), frame[4 * (kW * y + x) + c]);
    }
}

// The writer takes 24-bit frames without copying them where it can and converts 32-bit ones: one
// picture must make the same file either way, with and without row padding, in both codecs.
TEST_F(AviWriterTest, TwentyFourAndThirtyTwoBitFramesOfOnePictureMakeTheSameFile)
{
    for (const qvx::AviCodec codec : {qvx::AviCodec::kUncompressed, qvx::AviCodec::kMotionJpeg}) {
        // Rows of 12, 15 and 99 bytes: the first needs no padding, the others one byte each.
        for (const int w : {4, 5, 33}) {
            SCOPED_TRACE(w);
            constexpr int kH = 9;
            std::string files[2];
            for (const auto layout : {qvx::AviFrameLayout::kBgrBottomUp, qvx::AviFrameLayout::kBgraBottomUp}) {
                const bool bgra = layout == qvx::AviFrameLayout::kBgraBottomUp;
                const std::string file = folder.File(bgra ? "bgra.avi" : "bgr.avi");
                qvx::AviWriter writer(file);
                ASSERT_TRUE(writer.Open({w, kH, 30, codec, 90}));
                for (int i = 0; i < 3; ++i) {
                    const std::vector<std::uint8_t> pixels = Pattern(w, kH, i);
                    std::vector<std::uint8_t> frame;
                    // Takes all four bytes of a pixel or only the first three, so both layouts
                    // show the same colours.
                    for (std::size_t p = 0; p < pixels.size(); p += 4)
                        frame.insert(frame.end(), pixels.begin() + static_cast<std::ptrdiff_t>(p),
                                     pixels.begin() + static_cast<std::ptrdiff_t>(p + (bgra ? 4 : 3)));
                    ASSERT_TRUE(writer.AddFrame(frame.data(), frame.size(), layout));
                }
                ASSERT_TRUE(writer.Close());
                files[bgra ? 1 : 0] = ReadAll(file);
            }
            // Two files that could not be read would compare equal, so emptiness is ruled out
            // first.
            EXPECT_FALSE(files[0].empty());
            // Compared as a bool, so that a failure does not print both files.
            EXPECT_TRUE(files[0] == files[1]) << "codec " << static_cast<int>(codec);
        }
    }
}

TEST_F(AviWriterTest, MotionJpegFramesAreJpegPictures)
{
    qvx::AviWriter writer(path);
    // Neither 33 nor 17 is a multiple of 8, so the pictures end in partial JPEG blocks.
    ASSERT_TRUE(writer.Open({33, 17, 25, qvx::AviCodec::kMotionJpeg, 90}));
    for (int i = 0; i < 4; ++i) {
        // All bytes of a frame are equal, at 0, 40, 80 and 120.
        std::vector<std::uint8_t> frame(33 * 17 * 3, static_cast<std::uint8_t>(40 * i));
        ASSERT_TRUE(writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgrBottomUp));
    }
    ASSERT_TRUE(writer.Close());
    const std::string b = ReadAll(path);
    const std::vector<AviChunk> chunks = WalkAvi(b);
    const AviChunk* strh = Find(chunks, "strh");
    const AviChunk* strf = Find(chunks, "strf");
    ASSERT_TRUE(strh && strf);
    EXPECT_EQ(b.substr(strh->at + 4, 4), "MJPG");
    EXPECT_EQ(b.substr(strf->at + 16, 4), "MJPG");
    ASSERT_EQ(CountFrames(chunks, "00dc"), 4);
    for (const AviChunk& c : chunks) {
        if (c.id != "00dc")
            continue;
        // A JPEG picture starts with FF D8 and ends with FF D9. Finding the end marker in the last
        // two bytes shows that the chunk size leaves out any pad byte.
        EXPECT_EQ(b.substr(c.at, 2), "\xFF\xD8");
        EXPECT_EQ(b.substr(c.at + c.size - 2, 2), "\xFF\xD9");
    }
}

TEST_F(AviWriterTest, RefusedSizesAndFramesLeaveTheOldFile)
{
    { std::ofstream(path) << "old"; }
    // No width, no height, a width one past 16384 and a negative width.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 10}, {10, 0}, {16385, 2}, {-4, 4}}) {
        SCOPED_TRACE(w);
        qvx::AviWriter writer(path);
        EXPECT_FALSE(writer.Open({w, h, 30, qvx::AviCodec::kUncompressed, 90}));
        EXPECT_FALSE(writer.Error().empty());
    }
    {
        qvx::AviWriter writer(path);
        qvx::AviSettings settings{4, 4, 30, qvx::AviCodec::kUncompressed, 90};
        settings.riffLimit = 1000; // less than the headers
        EXPECT_FALSE(writer.Open(settings));
        EXPECT_FALSE(writer.Error().empty());
    }
    {
        // A frame of another size stops the video; never closed, the target stays as it was.
        qvx::AviWriter writer(path);
        ASSERT_TRUE(writer.Open({4, 4, 30, qvx::AviCodec::kUncompressed, 90}));
        // A 5 x 4 frame of 80 bytes, where 4 x 4 at four bytes a pixel needs 64.
        const std::vector<std::uint8_t> wrong(5 * 4 * 4);
        EXPECT_FALSE(writer.AddFrame(wrong.data(), wrong.size(), qvx::AviFrameLayout::kBgraBottomUp));
        EXPECT_FALSE(writer.IsOk());
    }
    // Read after the writers above have gone out of scope, so their destructors are covered by
    // this check too.
    EXPECT_EQ(ReadAll(path), "old");
}

std::uint64_t U64(const std::string& b, std::size_t at)
{
    // The low half comes first. The upper half is widened before the shift, which would otherwise
    // push it out of 32 bits.
    return U32(b, at) | static_cast<std::uint64_t>(U32(b, at + 4)) << 32;
}

TEST_F(AviWriterTest, PastTheRiffLimitFramesGoOnInExtendedRiffsWithTheirOwnIndexes)
{
    qvx::AviWriter writer(path);
    qvx::AviSettings settings{8, 8, 30, qvx::AviCodec::kUncompressed, 90};
    settings.riffLimit = 4000; // after the headers, a few 200-byte frames a RIFF
    ASSERT_TRUE(writer.Open(settings));
    constexpr int kFrames = 60;
    for (int i = 0; i < kFrames; ++i) {
        const std::vector<std::uint8_t> frame = Pattern(8, 8, i);
        ASSERT_TRUE(writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgraBottomUp)) << i;
    }
    ASSERT_TRUE(writer.Close());
    const std::string b = ReadAll(path);
    const std::vector<AviChunk> chunks = WalkAvi(b);
    const int extensions = CountFrames(chunks, "RIFF AVIX");
    // With at least two extensions, the step from one extended RIFF to the next is tested as well
    // as the step out of the first.
    ASSERT_GE(extensions, 2);
    // Steps from RIFF to RIFF by size alone; the 8 bytes of id and size count towards the limit.
    for (std::size_t at = 0; at < b.size(); at += 8 + U32(b, at + 4))
        EXPECT_LE(8 + U32(b, at + 4), settings.riffLimit) << "no RIFF passes the limit";
    EXPECT_EQ(CountFrames(chunks, "00db"), kFrames);

    // The first RIFF's frames are in 'avih' and 'idx1'; the whole count in 'strh' and 'dmlh'.
    const AviChunk* avih = Find(chunks, "avih");
    const AviChunk* idx1 = Find(chunks, "idx1");
    const AviChunk* dmlh = Find(chunks, "dmlh");
    const AviChunk* strh = Find(chunks, "strh");
    const AviChunk* indx = Find(chunks, "indx");
    ASSERT_TRUE(avih && idx1 && dmlh && strh && indx);
    // Players that know only the old index see just these frames, so this count has to agree with
    // idx1.
    const std::uint32_t first = U32(b, avih->at + 16);
    EXPECT_EQ(idx1->size, 16 * first);
    EXPECT_EQ(U32(b, dmlh->at), static_cast<std::uint32_t>(kFrames));
    EXPECT_EQ(U32(b, strh->at + 32), static_cast<std::uint32_t>(kFrames));

    // 'indx' lists each RIFF's 'ix00', whose entries lead to the frames in order.
    EXPECT_EQ(U32(b, indx->at) & 0xFFFF, 4u);
    ASSERT_EQ(U32(b, indx->at + 4), static_cast<std::uint32_t>(extensions + 1));
    EXPECT_EQ(b.substr(indx->at + 8, 4), "00db");
    int frame = 0;
    for (int riff = 0; riff <= extensions; ++riff) {
        SCOPED_TRACE(riff);
        // The entries follow 24 bytes of header, so RIFF 1 has its entry at offset 40: eight bytes
        // of position, four of size and four of duration.
        const std::size_t entry = indx->at + 24 + 16 * static_cast<std::size_t>(riff);
        // The position counts from the start of the file and leads to the chunk's id, not its
        // data.
        const std::size_t ix = static_cast<std::size_t>(U64(b, entry));
        ASSERT_EQ(b.substr(ix, 4), "ix00");
        // The entry's size covers the whole chunk, so it is 8 more than the size the chunk states.
        EXPECT_EQ(U32(b, entry + 8), 8 + U32(b, ix + 4));
        const std::uint32_t count = U32(b, ix + 12);
        EXPECT_EQ(U32(b, entry + 12), count) << "the RIFF's duration is its frames";
        if (riff == 0) {
            EXPECT_EQ(count, first);
        }
        // Frame positions are 32-bit offsets from this 64-bit base, which lets an index reach
        // frames far into a long file.
        const std::uint64_t base = U64(b, ix + 20);
        // The frame number runs on across RIFFs, so a frame lost or repeated at a boundary shifts
        // all that follow.
        for (std::uint32_t i = 0; i < count; ++i, ++frame) {
            const std::size_t data = static_cast<std::size_t>(base + U32(b, ix + 32 + 8 * i));
            // These entries lead to the frame's data, unlike those of idx1, so its id lies 8 bytes
            // before.
            ASSERT_EQ(b.substr(data - 8, 4), "00db");
            // Eight rows of 24 bytes, which need no padding.
            ASSERT_EQ(U32(b, ix + 36 + 8 * i), 192u);
            const std::vector<std::uint8_t> expected = Pattern(8, 8, frame);
            EXPECT_EQ(static_cast<std::uint8_t>(b[data]), expected[0]) << "frame " << frame;
        }
    }
    EXPECT_EQ(frame, kFrames);
}

TEST_F(AviWriterTest, WhenTheIndexOfIndexesIsFullTheVideoStopsAndKeepsItsFrames)
{
    qvx::AviWriter writer(path);
    qvx::AviSettings settings{8, 8, 30, qvx::AviCodec::kUncompressed, 90};
    settings.riffLimit = 1900; // one frame beside the headers, eight in each later RIFF
    ASSERT_TRUE(writer.Open(settings));
    const std::vector<std::uint8_t> frame = Pattern(8, 8, 1);
    int added = 0;
    // The bound of 1000 ends the loop should the writer never refuse.
    while (added < 1000 && writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgraBottomUp))
        ++added;
    EXPECT_GT(added, 100);
    EXPECT_LT(added, 1000) << "the index of indexes has room for so many RIFFs only";
    EXPECT_FALSE(writer.Error().empty());
    // Unlike a frame of the wrong size or a failed write, a full index still lets the video be
    // completed, although an error is set.
    ASSERT_TRUE(writer.Close()) << "the frames so far stay playable";
    const std::vector<AviChunk> chunks = WalkAvi(ReadAll(path));
    EXPECT_EQ(CountFrames(chunks, "00db"), added);
    // Each RIFF, the first included, has exactly one index of its frames.
    EXPECT_EQ(CountFrames(chunks, "ix00"), CountFrames(chunks, "RIFF AVIX") + 1);
}

} // namespace

namespace {

// A disk that fills up while the video is recorded (the file size limit stands in for it, in a child
// process): the frame that does not fit stops the video with a reason, the unfinished file never
// replaces the old one and leaves nothing beside it.
TEST_F(AviWriterTest, AFullDiskStopsTheVideoAndKeepsTheOldFile)
{
    { std::ofstream(path) << "old"; }
    // The limit applies to a whole process, so it is set in a child and leaves the other tests
    // alone.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Passing the limit raises this signal, which would kill the child; when it is ignored,
        // the write fails with an error as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        qvx::AviWriter writer(path);
        if (!writer.Open({64, 64, 30, qvx::AviCodec::kUncompressed, 90}))
            _exit(1);
        const std::vector<std::uint8_t> frame = Pattern(64, 64, 0);
        int added = 0;
        // A frame takes 64 * 64 * 3 + 8 = 12296 bytes, so at most five fit into 65536 and 100 is
        // far out of reach.
        while (added < 100 && writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgraBottomUp))
            ++added;
        if (added >= 100 || writer.IsOk() || writer.Error().empty())
            _exit(2);
        // Leaves without running destructors, so the child does not remove the folder it shares
        // with the parent. The writer's destructor is skipped too, so the partial file has to be
        // gone by the time Close returns.
        _exit(writer.Close() ? 3 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // False when a signal killed the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not opened, 2: never stopped, 3: a cut-off file was kept";
    EXPECT_EQ(ReadAll(path), "old");
    int files = 0;
    // Only the old file may be left in the folder.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1) << "no partial file beside the video";
}

} // namespace
