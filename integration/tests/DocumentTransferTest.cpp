// Reading state belongs to one transfer: documents read at the same time share nothing, a refused
// file is told to the user once, and the busy flags come down however a transfer ends.

#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using qvx::test::Load;
using qvx::test::NumberedPoint;
using qvx::test::Patch;
using qvx::test::QvxTestFolder;
using qvx::test::Store;

class DocumentTransferTest : public QvxTestFolder {
protected:
    // A document of points, the first pairs of them grouped; its file bytes in the given version.
    std::string File(int points, int groups, int version)
    {
        CQvxDoc doc;
        doc.OnNewDocument();
        CDocInfo& info = doc.mDocInfo;
        // A group holds two points but counts as one object of the document, so 40 points and 3
        // groups give 43 objects.
        for (int i = 0; i < groups; ++i) {
            auto* group = new WZGroup(&info);
            group->AddMember(NumberedPoint(info, 100.0 + i));
            group->AddMember(NumberedPoint(info, 200.0 + i));
            info.AssignObjectNumber(group, FALSE, nullptr);
            info.AddObject(group, TRUE, TRUE);
        }
        for (int i = 0; i < points; ++i)
            info.AddObject(NumberedPoint(info, i), TRUE, TRUE);
        // The current version is stored straight to memory. An older one can only be had through
        // an export, so it goes through a file in the test folder and is read back.
        if (version == qvx::kCurrentFileVersion)
            return Store(doc);
        // An EXPECT and not an ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_TRUE(doc.ExportAsVersion(version, Path("export.qvx")));
        return FileContents(Path("export.qvx"));
    }
    // The document and its info each keep a flag for a running transfer, and both must be down
    // afterwards.
    static void ExpectIdle(CQvxDoc& doc)
    {
        EXPECT_FALSE(doc.IsTransferBusy());
        EXPECT_FALSE(doc.mDocInfo.mFileTransfer);
    }
};

TEST_F(DocumentTransferTest, TwoDocumentsReadOnTwoThreadsKeepTheirOwnResults)
{
    struct Expected {
        std::string bytes;
        int version;
        int objects;
        // Empty for a file that should be read, otherwise the text Load gives back for the
        // refusal.
        std::string refusal;
    };
    const std::string current = File(40, 3, qvx::kCurrentFileVersion);
    std::string newer = current;
    // The version is the first WORD of the file. One above the current version is enough to have
    // it refused.
    Patch<WORD>(newer, 0, qvx::kCurrentFileVersion + 1);
    const Expected files[] = {
        {current, qvx::kCurrentFileVersion, 43, ""},
        {File(7, 1, qvx::kExportVersion191), qvx::kExportVersion191, 8, ""},
        {newer, qvx::kCurrentFileVersion, 0, "Could not read DocInfo"},
    };
    // Counts the rounds that went wrong in an int of the caller's, so two threads running it share
    // only the file bytes, which neither changes.
    const auto readMany = [](const Expected& file, int& mismatches) {
        for (int round = 0; round < 25; ++round) {
            CQvxDoc doc;
            const std::string refusal = Load(file.bytes, doc);
            const bool read = refusal.empty();
            // The flags are checked for every file, but version and object count only for one that
            // was read; a refused document has no result to compare.
            const bool same = refusal == file.refusal && !doc.IsTransferBusy() && !doc.mDocInfo.mFileTransfer &&
                              (!read || (doc.mDocInfo.mFileVersion == file.version &&
                                         doc.mDocInfo.mObjects.GetCount() == file.objects));
            mismatches += same ? 0 : 1;
        }
    };
    // Plain names, not a structured binding: clang before 16 refuses to capture one in a lambda.
    for (const auto& pair : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
        const int first = pair.first;
        const int second = pair.second;
        SCOPED_TRACE(std::to_string(first) + " with " + std::to_string(second));
        int firstMismatches = 0;
        int secondMismatches = 0;
        // The worker writes its own counter, and this thread looks at it only after the join.
        std::thread other([&] { readMany(files[second], secondMismatches); });
        readMany(files[first], firstMismatches);
        other.join();
        EXPECT_EQ(firstMismatches, 0);
        EXPECT_EQ(secondMismatches, 0);
    }
    // Load hands a refusal back as text, so even the refused file must not have put up a message.
    EXPECT_EQ(MessageCount(), 0) << Messages();
}

TEST_F(DocumentTransferTest, ARefusedFileIsToldOnceAndTheFlagsComeDown)
{
    const std::string good = File(5, 1, qvx::kCurrentFileVersion);
    std::string newer = good;
    Patch<WORD>(newer, 0, qvx::kCurrentFileVersion + 1);
    std::string notQvx = good;
    // A first WORD of 1001 is not taken for a newer version but for a file of some other format.
    Patch<WORD>(notQvx, 0, 1001);
    const struct {
        const char* what;
        std::string bytes;
        // Empty where the wording comes from the archive; then only the file name is looked for in
        // the message.
        std::string message;
    } cases[] = {
        {"newer version", newer,
         "This file was created by a newer version of Quorvantis.\nPlease visit the Quorvantis web site to upgrade to "
         "the newest version."},
        {"not a document", notQvx, "The selected file is not a valid Quorvantis format"},
        {"cut short", good.substr(0, good.size() / 2), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("refused.qvx"), c.bytes);
        ClearMessages();
        // One document takes the refused file and then the good one, so anything the failure left
        // behind would show in the second opening.
        CQvxDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Path("refused.qvx")));
        // Exactly one: the error passes through several layers, and only one of them may tell the
        // user.
        ASSERT_EQ(MessageCount(), 1) << Messages();
        if (!c.message.empty())
            EXPECT_EQ(LastMessage(), std::string(Path("refused.qvx")) + "\n\n" + c.message);
        else
            EXPECT_NE(LastMessage().find("refused.qvx"), std::string::npos) << "the archive's error names the file";
        ExpectIdle(doc);

        // The same document then opens a good file without any message left over.
        WriteFile(Path("good.qvx"), good);
        ClearMessages();
        EXPECT_TRUE(doc.OnOpenDocument(Path("good.qvx")));
        EXPECT_EQ(MessageCount(), 0) << Messages();
        ExpectIdle(doc);
    }
}

} // namespace
