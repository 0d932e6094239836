/*
 * Checks how the drawing toolkit uses files on the host: a save replaces an existing file by way
 * of a temporary one, and a load refuses what is not an ordinary file. The tests prepare the
 * folder first, then save or load, and look at the return value and at what is left on disk. The
 * last test checks that the block copy helpers handle counts above 16 bits.
 */
#include "dwgkit/tests/DwgKitTestSupport.h"
#include "platform/core/AtomicFile.h"

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using DwgKitFileHostTest = DwgKitTest;

int Temporaries(const std::filesystem::path& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().find(".qvxtmp-") != std::string::npos;
    return count;
}

TEST_F(DwgKitFileHostTest, SavesReplaceWholeKeepPermissionsAndClearDeadWritersLeftovers)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    ASSERT_NE(d, nullptr);
    const std::string path = Path("plan.dxf");
    std::ofstream(path) << "the previous plan";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // A child that exits at once and is waited for gives a process number with no process behind
    // it. Without the wait it would remain as a zombie and still seem to exist. _exit keeps the
    // child from running the test program's own exit handlers.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    std::ofstream(qvx::AtomicFile::TemporaryName(path, dead, 1)) << "half a plan";

    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    EXPECT_EQ(Temporaries(dir), 0);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mode must be carried over to the new file, which would otherwise get the default
    // permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    EXPECT_NE(back, nullptr) << DwgKitLastError();
    if (back != nullptr)
        DwgKitFreeDrawing(back);

    // A folder already has the target's name, so the save must fail, and it must also remove its
    // own temporary file.
    std::filesystem::create_directory(Path("taken.dxf"));
    EXPECT_EQ(DwgKitSaveDrawing(d, Path("taken.dxf").c_str(), 1, 6, 0, 6, 1, 1), 0);
    EXPECT_EQ(Temporaries(dir), 0);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitFileHostTest, ReadingAFifoIsRefusedAtOnce)
{
    const std::string fifo = Path("pipe.dxf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading waits until somebody opens it for writing. Nobody does here, so a
    // plain open would hang the test.
    EXPECT_EQ(DwgKitLoadDrawing(fifo.c_str(), 1), nullptr);
}

} // namespace

namespace {

TEST(DwgKitHostCopy, MovesTheWholeCount)
{
    // 70000 does not fit in 16 bits; a count cut to 16 bits would move only 4464 bytes.
    std::vector<uint8_t> source(70000), target(70000, 0);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 7 + 1);
    EXPECT_EQ(DwgKitHostCopyBlock(target.data(), source.data(), source.size()), 1);
    EXPECT_EQ(target, source);
    std::fill(target.begin(), target.end(), 0);
    // 65536 would become 0 in 16 bits. The target was cleared and the last source byte is 250, so
    // a copy that did nothing is noticed.
    EXPECT_EQ(DwgKitHostCopyBytes(target.data(), source.data(), 65536), 1);
    EXPECT_EQ(target[65535], source[65535]);
}

} // namespace
