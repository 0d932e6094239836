/*
 * Exercises saving and opening of CDocument on real files in a temporary folder. A small subclass
 * archives one string, can be made to fail partway through a write, and notes what the framework
 * does to it. The fixture catches message boxes in a list and answers them itself, so no test
 * waits for a user. The tests then compare the return value with the document's state, the
 * messages shown and the files left in the folder.
 */
#include "platform/mfc/Document.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TextDocument : public CDocument {
public:
    void Serialize(CArchive& ar) override
    {
        // Some data goes into the archive before the exception, so the failure arrives with a
        // half-written result. Loading ignores the flag.
        if (failWhileWriting && ar.IsStoring()) {
            ar << CString("partial");
            AfxThrowArchiveException(CArchiveException::genericException, "disk trouble");
        }
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
    void DeleteContents() override
    {
        text.Empty();
        ++deletes;
    }
    // Samples the disk at the moment of the call: true means the old file was still in place just
    // before being replaced.
    void OnBeforeReplace(LPCTSTR path) override { replacedWhileOldStillThere = std::filesystem::exists(path); }

    CString text;
    bool failWhileWriting = false;
    bool replacedWhileOldStillThere = false;
    int deletes = 0;
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures the fixture and reads the answer afresh for each box, so a test can
        // change it between calls. TearDown must put the old hook back before the fixture is
        // destroyed.
        previousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& r) {
            messages.push_back(r.text);
            return answer;
        });
    }
    void TearDown() override
    {
        qvx::SetMessageBoxHook(previousHook);
    }
    CString Path(const char* name) const { return CString((folder / name).string()); }
    // Counts direct entries of any kind, so a forgotten temporary file raises the number.
    int FilesInFolder() const
    {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    qvx::test::TempFolder temp{"qvx-document-"};
    // Refers into temp, which therefore has to be declared first.
    const std::filesystem::path& folder = temp.Path();
    qvx::MessageBoxHook previousHook;
    std::vector<std::string> messages;
    int answer = IDOK;
};

TEST_F(DocumentTest, SavesAndOpensAgainWithPathTitleAndModifiedFlag)
{
    TextDocument doc;
    doc.text = "track plan";
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.DoSave(Path("plan.qvx")));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "plan.qvx");
    EXPECT_FALSE(doc.replacedWhileOldStillThere);

    TextDocument other;
    ASSERT_TRUE(other.OnOpenDocument(Path("plan.qvx")));
    EXPECT_EQ(other.text, "track plan");
    EXPECT_EQ(other.GetPathName(), Path("plan.qvx"));
    EXPECT_FALSE(other.IsModified());
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(DocumentTest, FailedSaveShowsErrorAndKeepsTheOldFileWhole)
{
    TextDocument doc;
    doc.text = "first version";
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    ::chmod(Path("plan.qvx"), 0640);

    doc.text = "second version";
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_TRUE(doc.replacedWhileOldStillThere);
    // The mode was set to 0640 between the two saves, so a replacement that ignored the old file's
    // mode could show up here. The mask drops the file type bits.
    struct stat st{};
    ASSERT_EQ(::stat(Path("plan.qvx"), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a save keeps the file's permissions";

    doc.failWhileWriting = true;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("disk trouble"), std::string::npos);
    EXPECT_EQ(FilesInFolder(), 1) << "no temporary file is left behind";

    TextDocument reader;
    ASSERT_TRUE(reader.OnOpenDocument(Path("plan.qvx")));
    EXPECT_EQ(reader.text, "second version");
}

TEST_F(DocumentTest, OpenFailuresReportAndLeaveTheDocumentEmpty)
{
    TextDocument doc;
    EXPECT_FALSE(doc.OnOpenDocument(Path("missing.qvx")));
    EXPECT_EQ(messages.size(), 1u);

    // The literal is split because the hex escape would otherwise swallow the letters after it.
    // The file announces five characters but holds two, so reading the string runs out of data.
    std::ofstream(Path("short.qvx").GetString()) << "\x05" "ab";
    doc.text = "stale";
    EXPECT_FALSE(doc.OnOpenDocument(Path("short.qvx")));
    EXPECT_TRUE(doc.text.IsEmpty());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(DocumentTest, SaveClearsDeadWritersLeftoversAndNamesTheTargetOnFailure)
{
    TextDocument doc;
    doc.text = "plan";
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    // The child exits at once and is reaped, which leaves a process id that no longer belongs to a
    // running writer. Without the wait it would linger as a zombie and still count as existing.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string leftover = qvx::AtomicFile::TemporaryName(Path("plan.qvx").str(), dead, 1);
    std::ofstream(leftover) << "half a plan";
    ASSERT_TRUE(doc.OnSaveDocument(Path("plan.qvx")));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(FilesInFolder(), 1);

    // A directory occupies the target name, so the finished file cannot be put there.
    std::filesystem::create_directory(folder / "taken.qvx");
    EXPECT_FALSE(doc.OnSaveDocument(Path("taken.qvx")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Path("taken.qvx").str()), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("qvxtmp"), std::string::npos) << messages[0];
}

TEST_F(DocumentTest, OpeningAFifoIsRefusedAtOnce)
{
    // A plain blocking open of a FIFO waits for a writer, and none ever comes here, so a wrong
    // implementation would hang instead of failing.
    ASSERT_EQ(::mkfifo(Path("pipe.qvx"), 0600), 0);
    TextDocument doc;
    EXPECT_FALSE(doc.OnOpenDocument(Path("pipe.qvx")));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DocumentTest, SaveModifiedAsksOnlyWhenModified)
{
    TextDocument doc;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(messages.empty());

    // One flag serves all the answers below: neither Cancel nor No clears it, so the question
    // comes up again each time. The result says whether the caller may go on.
    doc.SetModifiedFlag();
    answer = IDCANCEL;
    EXPECT_FALSE(doc.SaveModified());
    answer = IDNO;
    EXPECT_TRUE(doc.SaveModified());
    answer = IDYES;
    EXPECT_FALSE(doc.SaveModified()) << "an unnamed document without a path prompt does not save";
    doc.SetPathName(Path("named.qvx"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(std::filesystem::exists(Path("named.qvx").GetString()));
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
