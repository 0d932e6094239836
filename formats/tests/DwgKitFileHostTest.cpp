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
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    std::ofstream(qvx::AtomicFile::TemporaryName(path, dead, 1)) << "half a plan";

    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    EXPECT_EQ(Temporaries(dir), 0);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    EXPECT_NE(back, nullptr) << DwgKitLastError();
    if (back != nullptr)
        DwgKitFreeDrawing(back);

    std::filesystem::create_directory(Path("taken.dxf"));
    EXPECT_EQ(DwgKitSaveDrawing(d, Path("taken.dxf").c_str(), 1, 6, 0, 6, 1, 1), 0);
    EXPECT_EQ(Temporaries(dir), 0);
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitFileHostTest, ReadingAFifoIsRefusedAtOnce)
{
    const std::string fifo = Path("pipe.dxf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(DwgKitLoadDrawing(fifo.c_str(), 1), nullptr);
}

} // namespace
