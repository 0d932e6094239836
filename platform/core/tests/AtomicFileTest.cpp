/*
 * Checks that a save through a temporary file either puts a whole new file in place or leaves the
 * old one, with an error that names the target. The tests write with WriteFileAtomically or an
 * AtomicFile, then read the target back and count leftover temporaries in the fixture's folder.
 * Some fork a child to get a dead pid, a limited file size or a writer killed in mid-save, and the
 * parent judges by what is left on disk.
 */
#include "platform/core/AtomicFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    // A missing file reads as an empty string, so comparing with expected contents also catches a
    // target that has vanished.
    std::string Read(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Counts the temporaries of every target directly in the folder, but does not look into
    // subfolders.
    int Temporaries() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(mFolder))
            count += entry.path().filename().string().find(".qvxtmp-") != std::string::npos;
        return count;
    }

    // The pid of a process that has ended.
    static pid_t DeadPid()
    {
        // The child leaves through _exit so that it runs none of the test program's exit handlers.
        // Without waitpid it would stay a zombie, whose pid still exists.
        const pid_t pid = fork();
        if (pid == 0)
            _exit(0);
        waitpid(pid, nullptr, 0);
        return pid;
    }

    // Must stay the first member: the two paths below are built from it in declaration order.
    qvx::test::TempFolder mTemp{"qvx-atomic-"};
    const std::string mFolder = mTemp.Path().string();
    const std::string mTarget = mTemp.File("plan.qvx");
};

TEST_F(AtomicFileTest, ReplacesWholeAndKeepsPermissions)
{
    std::string error;
    ASSERT_TRUE(qvx::WriteFileAtomically(mTarget, "old", error, 0600)) << error;
    struct stat info {};
    ASSERT_EQ(stat(mTarget.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // chmod ignores the umask, so the target surely has 0640. The next save passes no mode and has
    // to take it from the existing file.
    ASSERT_EQ(chmod(mTarget.c_str(), 0640), 0);
    ASSERT_TRUE(qvx::WriteFileAtomically(mTarget, "new contents", error)) << error;
    EXPECT_EQ(Read(mTarget), "new contents");
    ASSERT_EQ(stat(mTarget.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Temporaries(), 0);
}

// Committed together: all in place; a failed one stops the batch, its target and those after it
// keep what they held and say so, and no temporary is left.
TEST_F(AtomicFileTest, CommitTogetherStopsAtTheFirstFailure)
{
    std::vector<std::unique_ptr<qvx::AtomicFile>> files;
    // Holds plain pointers; files owns the objects and must outlive their use here.
    std::vector<qvx::AtomicFile*> batch;
    for (const char* name : {"a.qvx", "b.qvx", "c.qvx"}) {
        files.push_back(std::make_unique<qvx::AtomicFile>(mTemp.File(name)));
        ASSERT_TRUE(files.back()->Open() && files.back()->Write(std::string("new ") + name));
        batch.push_back(files.back().get());
    }
    ASSERT_TRUE(qvx::AtomicFile::CommitTogether({batch[0]}));
    EXPECT_EQ(Read(mTemp.File("a.qvx")), "new a.qvx");

    // b's target turned into a folder after its temporary was written: the rename over it fails.
    ASSERT_TRUE(fs::create_directory(mTemp.File("b.qvx")));
    EXPECT_FALSE(qvx::AtomicFile::CommitTogether({batch[1], batch[2]}));
    EXPECT_NE(batch[1]->Error().find("b.qvx"), std::string::npos) << batch[1]->Error();
    // c comes after the failure and is never put in place, yet its error names it, so a caller can
    // report each unsaved file.
    EXPECT_NE(batch[2]->Error().find("c.qvx"), std::string::npos) << batch[2]->Error();
    // The objects are destroyed before the count, so the check covers what their destructors clean
    // up.
    files.clear();
    EXPECT_FALSE(fs::exists(mTemp.File("c.qvx")));
    EXPECT_EQ(Temporaries(), 0);
}

// A file that cannot be flushed fails the whole batch before any rename: none is put in place.
TEST_F(AtomicFileTest, CommitTogetherPlacesNoneWhenAFlushFails)
{
    qvx::AtomicFile a(mTemp.File("a.qvx")), b(mTemp.File("b.qvx"));
    ASSERT_TRUE(a.Open() && a.Write("a") && b.Open() && b.Write("b"));
    // An abandoned file has nothing left to flush, which stands in for a failed flush. It is
    // second in the batch, so placing files one by one would already have put a.qvx in place.
    b.Abandon();
    EXPECT_FALSE(qvx::AtomicFile::CommitTogether({&a, &b}));
    EXPECT_FALSE(a.Error().empty());
    EXPECT_FALSE(b.Error().empty());
    EXPECT_FALSE(fs::exists(mTemp.File("a.qvx")));
    // Both objects are still alive, so the failed batch itself must have removed a's temporary.
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(AtomicFileTest, FailuresNameTheTargetAndKeepTheOldFile)
{
    std::string error;
    ASSERT_TRUE(qvx::WriteFileAtomically(mTarget, "old", error)) << error;

    const std::string missing = mFolder + "/no/such/plan.qvx";
    EXPECT_FALSE(qvx::WriteFileAtomically(missing, "x", error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;

    // A file cannot be renamed over a folder, so this target fails where the missing path above
    // has no folder to write in.
    const std::string folder = mFolder + "/folder";
    fs::create_directory(folder);
    EXPECT_FALSE(qvx::WriteFileAtomically(folder, "x", error));
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder));

    // A throwing step before the rename leaves the old file and no temporary.
    {
        qvx::AtomicFile file(mTarget);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
        // The step given to Commit runs before the rename, and its exception must reach the caller
        // unchanged. The enclosing block then destroys the file before the temporaries are
        // counted.
        EXPECT_THROW(file.Commit([] { throw 1; }), int);
    }
    EXPECT_EQ(Read(mTarget), "old");
    EXPECT_EQ(Temporaries(), 0);

    // A copy whose source cannot be read names the source and leaves the old file.
    {
        qvx::AtomicFile file(mTarget);
        ASSERT_TRUE(file.Open());
        EXPECT_FALSE(file.WriteFrom(missing));
        EXPECT_NE(file.Error().find("cannot read " + missing), std::string::npos) << file.Error();
        EXPECT_FALSE(file.WriteFrom(folder));
        // The failed copies stick to the object: Commit refuses, so a partial copy cannot replace
        // the old file.
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(Read(mTarget), "old");
    EXPECT_EQ(Temporaries(), 0);
}

// A disk that fills up in the middle of the write: the file size limit stands in for it.
TEST_F(AtomicFileTest, FullDiskReportsTargetAndKeepsOldFile)
{
    std::string error;
    ASSERT_TRUE(qvx::WriteFileAtomically(mTarget, "old", error)) << error;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The limit holds for a whole process and a lowered hard limit cannot normally be raised
    // again, so it is set in a child.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default the signal for passing the size limit ends the process; ignored, it lets the
        // write fail with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        // 100000 bytes against a limit of 4096, so the save breaks off partway.
        const bool saved = qvx::WriteFileAtomically(mTarget, std::string(100000, 'n'), message);
        const ssize_t written = write(pipeEnds[1], message.data(), message.size());
        // Exit code 0 means the save failed, as wanted, and the message went into the pipe.
        _exit(saved || written < 0 ? 1 : 0);
    }
    // With the parent's copy of the write end closed, the read below sees the end of the pipe if
    // the child dies without writing.
    close(pipeEnds[1]);
    char buffer[512] = {};
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string message(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    // The message should name the file the user knows, not the temporary.
    EXPECT_EQ(message.find(".qvxtmp-"), std::string::npos) << message;
    EXPECT_NE(message.find(mTarget), std::string::npos) << message;
    EXPECT_EQ(Read(mTarget), "old");
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(AtomicFileTest, NextSaveRemovesTemporariesOfDeadWritersOnly)
{
    // Only the first name fits both conditions for removal: its writer has ended and it belongs to
    // this target. The second has a running writer, this process; the third belongs to another
    // target.
    const std::string dead = qvx::AtomicFile::TemporaryName(mTarget, DeadPid(), 3);
    const std::string live = qvx::AtomicFile::TemporaryName(mTarget, getpid(), 999999);
    const std::string other = qvx::AtomicFile::TemporaryName(mFolder + "/other.qvx", DeadPid(), 3);
    for (const std::string& name : {dead, live, other})
        std::ofstream(name) << "partial";
    std::string error;
    ASSERT_TRUE(qvx::WriteFileAtomically(mTarget, "new", error)) << error;
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}

// Writers killed at random points: the target is always a whole old or new file, and what they
// leave is cleared by the next save.
TEST_F(AtomicFileTest, KilledWritersLeaveAWholeFile)
{
    // Different letters and lengths make a mixed or cut-off file equal to neither.
    const std::string first(300000, 'a');
    const std::string second(200000, 'b');
    std::string error;
    ASSERT_TRUE(qvx::WriteFileAtomically(mTarget, first, error)) << error;
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::string ignored;
            for (int i = 0;; ++i)
                qvx::WriteFileAtomically(mTarget, i % 2 ? first : second, ignored);
        }
        usleep(std::uniform_int_distribution<int>(200, 20000)(random));
        // SIGKILL cannot be caught, so the writer gets no chance to clean up. Waiting for it
        // afterwards makes its pid count as ended for the next save.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::string now = Read(mTarget);
        EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
    ASSERT_TRUE(qvx::WriteFileAtomically(mTarget, "last", error)) << error;
    EXPECT_EQ(Temporaries(), 0);
    EXPECT_EQ(Read(mTarget), "last");
}

TEST_F(AtomicFileTest, LongNamesStillGetATemporary)
{
    // 250 characters fit the usual limit of 255 bytes for a name, but adding just the eight of
    // ".qvxtmp-" would make 258, so the temporary cannot simply extend the target's name.
    const std::string target = mFolder + "/" + std::string(250, 'x');
    std::string error;
    ASSERT_TRUE(qvx::WriteFileAtomically(target, "data", error)) << error;
    EXPECT_EQ(Read(target), "data");
}

TEST_F(AtomicFileTest, OpenRegularFileRefusesFifosWithoutBlocking)
{
    // The FIFO has no writer, so an ordinary blocking open for reading would hang the test here.
    const std::string fifo = mFolder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(qvx::OpenRegularFile(fifo.c_str()), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(qvx::OpenRegularFile(mFolder.c_str()), -1);
    EXPECT_EQ(qvx::OpenRegularFile("/dev/zero"), -1);
    std::ofstream(mTarget) << "x";
    // A regular file gives a usable descriptor, which the caller has to close.
    const int fd = qvx::OpenRegularFile(mTarget.c_str());
    ASSERT_GE(fd, 0);
    char byte = 0;
    EXPECT_EQ(read(fd, &byte, 1), 1);
    close(fd);
}

} // namespace
