/*
 * Exercises file classes against real files, devices and memory buffers, checking both the results
 * and how failures reach the caller. The fixture gives its tests a temporary folder, and paths are
 * built inside it, so files made by one step can be reopened, renamed or removed by the next.
 * Failures come back in two ways: Open fills a caller's exception object and returns false, while
 * constructors and other operations throw. The device test does without the folder and is skipped
 * where /dev/full cannot be opened. Memory files follow the same read, write and seek calls, with
 * buffer ownership checked on top.
 */
#include "platform/core/Afx.h"

#include "platform/core/tests/ThrownCause.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

class CFileTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString(m_temp.File(name)); }

    qvx::test::TempFolder m_temp{"qvx_cfile_"};
    // Initialised from m_temp, so it must stay declared after it: members are built in declaration
    // order.
    const std::string m_dir = m_temp.Path().string();
};

// Turns the cause of the thrown CFileException into an int, so that one EXPECT_EQ can compare it
// with the class's cause constants.
int FileFailure(const std::function<void()>& f) { return ThrownCause<CFileException>(f); }

} // namespace

TEST_F(CFileTest, ReadWriteSeekLength)
{
    const CString path = PathOf("data.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    // Ten bytes with an offset of -4 from the end gives position 6, which leaves four bytes to
    // read. The zeroed buffer supplies the terminator that EXPECT_STREQ needs, since Read adds
    // none.
    EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 4u) << "short read at the end";
    EXPECT_STREQ(buffer, "6789");
    // Cuts the file to "012". The rewind puts the position back inside the shortened file, so the
    // next read yields three bytes.
    file.SetLength(3);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buffer, 8), 3u);
    EXPECT_EQ(file.GetFileName(), "data.bin");
    EXPECT_EQ(file.GetFileTitle(), "data");
    EXPECT_EQ(file.GetFilePath(), path);
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    // modeNoTruncate keeps the contents.
    CFile again(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(again.GetLength(), 3u);

    CFileStatus status;
    EXPECT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_GT(status.m_mtime, 0);
    EXPECT_FALSE(CFile::GetStatus(PathOf("missing"), status));
}

TEST_F(CFileTest, FailuresAreReported)
{
    CFile file;
    CFileException error;
    // With an exception object passed in, Open reports through its return value and that object,
    // so the same CFile can be tried again in the steps below.
    EXPECT_FALSE(file.Open(PathOf("missing.bin"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_strFileName, PathOf("missing.bin"));
    EXPECT_FALSE(file.Open(CString(m_dir.c_str()), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    // Not a file: refused at once instead of waiting for a writer or reading forever.
    const CString fifo = PathOf("pipe");
    // No process writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo(fifo, 0600), 0);
    // The cast gives both list entries the type const char*; a braced list in a range-based for
    // needs a single element type.
    for (const char* path : {static_cast<const char*>(fifo), "/dev/zero"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(file.Open(path, CFile::modeRead, &error));
        EXPECT_EQ(error.m_cause, CFileException::accessDenied);
        EXPECT_EQ(error.m_strFileName, path);
    }

    // A constructor has no return value to report with, so it throws. modeCreate makes the file
    // but not its parent folder, hence fileNotFound.
    EXPECT_EQ(FileFailure([&] { CFile f(PathOf("nodir/x.bin"), CFile::modeCreate | CFile::modeWrite); }),
        CFileException::fileNotFound);
    // None of the Open calls above succeeded, so even a read of zero bytes is refused with
    // invalidFile.
    EXPECT_EQ(FileFailure([&] { file.Read(nullptr, 0); }), CFileException::invalidFile);
    EXPECT_EQ(FileFailure([&] { CFile::Remove(PathOf("missing.bin")); }), CFileException::fileNotFound);

    {
        // The inner scope leaves an empty file behind and ends the CFile's life before the rename.
        CFile f(PathOf("a"), CFile::modeCreate | CFile::modeWrite);
    }
    CFile::Rename(PathOf("a"), PathOf("b"));
    CFileStatus status;
    EXPECT_TRUE(CFile::GetStatus(PathOf("b"), status));
    CFile::Remove(PathOf("b"));
    EXPECT_FALSE(CFile::GetStatus(PathOf("b"), status));

    CFileException message(CFileException::diskFull, -1, "x.qvx");
    char text[256];
    EXPECT_TRUE(message.GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::strstr(text, "x.qvx"), nullptr);
    // Four bytes hold three characters and the terminator. A cut message still counts as success.
    char tiny[4];
    EXPECT_TRUE(message.GetErrorMessage(tiny, sizeof tiny));
    EXPECT_EQ(std::strlen(tiny), 3u);

    std::string shown;
    // The hook answers in place of a dialog and keeps the text. It captures a local by reference,
    // so the previous hook must be put back before this test returns.
    auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& request) {
        shown = request.text;
        return IDOK;
    });
    EXPECT_EQ(message.ReportError(), IDOK);
    qvx::SetMessageBoxHook(previous);
    EXPECT_EQ(shown, std::string(text));
}

TEST(CFileFull, WriteFailuresAreNeverSilent)
{
    CFile file;
    if (!file.Open("/dev/full", CFile::modeWrite))
        GTEST_SKIP() << "no /dev/full here";
    // On Linux, writes to /dev/full fail as if the disk had no space left. An unbuffered CFile
    // must report that from Write itself.
    EXPECT_EQ(FileFailure([&] { file.Write("x", 1); }), CFileException::diskFull);
    // The archive may pass its data on at the insertion or at Close, so both are inside the lambda
    // and either may throw.
    EXPECT_EQ(FileFailure([&] {
        CArchive ar(&file, CArchive::store);
        ar << CString("data");
        ar.Close();
    }),
        CFileException::diskFull);

    CStdioFile text("/dev/full", CFile::modeWrite);
    // The text fits in the stdio buffer, so this call is expected to succeed; the error shows up
    // when Close flushes it.
    text.WriteString("buffered");
    EXPECT_EQ(FileFailure([&] { text.Close(); }), CFileException::diskFull);
}

TEST_F(CFileTest, StdioLines)
{
    const CString path = PathOf("lines.txt");
    {
        CStdioFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("first\n");
        out.WriteString("second\r\n");
        out.WriteString("\n");
        out.WriteString("last");
    }
    CStdioFile in;
    ASSERT_TRUE(in.Open(path, CFile::modeRead | CFile::typeText));
    CString line;
    std::string all;
    int count = 0;
    // This overload strips "\n" as well as "\r\n". The blank line still counts as a line, and so
    // does the last one without a line end, which makes four.
    while (in.ReadString(line)) {
        all += std::string(line) + "|";
        ++count;
    }
    EXPECT_EQ(all, "first|second||last|");
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(in.ReadString(line));

    // Rewinding must also clear the end-of-file state that the loop ran into, or the reads below
    // would fail.
    in.SeekToBegin();
    // Room for three characters and the terminator, so "first\n" arrives in two pieces: "fir",
    // then "st\n". Unlike the CString overload, this one keeps the line feed.
    char buffer[4];
    EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "fir");
    EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "st\n");
    char wide[16];
    EXPECT_STREQ(in.ReadString(wide, sizeof wide), "second\n");
    // The lines take 6 + 8 + 1 + 4 bytes. The carriage return counts here although the reads drop
    // it.
    EXPECT_EQ(in.GetLength(), 19u);
}

TEST(CMemFile, GrowsAndAttaches)
{
    CMemFile file(16);
    std::string data(1000, 'x');
    file.Write(data.data(), 1000);
    // Seeking past the end is allowed. Bytes 1000 to 1009 become the gap, and the write at 1010
    // makes the length 1011.
    file.Seek(1010, CFile::begin);
    file.Write("y", 1);
    EXPECT_EQ(file.GetLength(), 1011u);
    EXPECT_EQ(file.GetData()[1005], 0) << "a gap is filled with zeros";
    file.SeekToBegin();
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_STREQ(buffer, "xxx");
    EXPECT_THROW(
        {
            try {
                // The exception is thrown as a pointer, so it is deleted here and replaced by an
                // int that EXPECT_THROW can match by type.
                file.Seek(-1, CFile::begin);
            } catch (CFileException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);

    // Must be read before Detach, which resets the length to zero and hands the buffer to the
    // caller.
    const ULONGLONG length = file.GetLength();
    BYTE* detached = file.Detach();
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(detached[1010], 'y');

    // Attached without a grow size, the whole buffer counts as content at once, and writing past
    // its end throws CMemoryException.
    CMemFile fixed(detached, static_cast<UINT>(length));
    EXPECT_EQ(fixed.GetLength(), length);
    fixed.SeekToEnd();
    try {
        fixed.Write("z", 1);
        ADD_FAILURE() << "a fixed buffer cannot grow";
    } catch (CMemoryException* e) {
        e->Delete();
    }
    fixed.Close();
    // The attached buffer still belongs to the test, which frees it once the file is closed.
    std::free(detached);

    BYTE mine[8] = {};
    // With a grow size of 64, the attached buffer starts as empty space, so the length is 0. Ten
    // bytes do not fit in eight, and the stack array cannot be reallocated, so the data moves to
    // new memory.
    CMemFile growable(mine, sizeof mine, 64);
    EXPECT_EQ(growable.GetLength(), 0u);
    growable.Write("0123456789", 10);
    EXPECT_EQ(growable.GetLength(), 10u);
    EXPECT_EQ(mine[0], 0) << "an attached growable buffer is copied, not reallocated";
}
