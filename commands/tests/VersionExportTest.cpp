/*
 * Exports a document in three older file versions and checks that the document itself is not
 * changed by it. A scripted chooser takes the place of the file dialog, and the version is read
 * back from the written file by Python, independently of the program's own reader. The refusals
 * are tested together with the point at which they happen: before the chooser is asked, or after
 * it was cancelled.
 */
#include "commands/VersionExport.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using qvx::test::QvxTestFolder;

// Gives a fixed answer in place of the dialog, where an empty answer means cancelled. The count
// shows whether a refusal came before or after the question.
class ScriptedChooser : public qvx::IExportFileChooser {
public:
    std::optional<CString> answer;
    int asked = 0;
    std::optional<CString> ChooseExportFile() override
    {
        ++asked;
        return answer;
    }
};

// The version word of a file as Python's struct module reads it; -1 when it cannot.
long VersionReadByPython(const CString& path)
{
    // Unpacks the first four bytes as a little-endian unsigned 32-bit number.
    const std::string command = "/usr/bin/python3 -c \"import struct,sys; "
                                "print(struct.unpack('<I', open(sys.argv[1], 'rb').read(4))[0])\" '" +
                                std::string(path.GetString()) + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    long version = -1;
    if (std::fscanf(pipe, "%ld", &version) != 1)
        version = -1;
    ::pclose(pipe);
    return version;
}

class VersionExportTest : public QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        doc.mDocInfo.SetServices(&mServices);
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.DoSave(Path("plan.qvx")));
        // Set after saving, so that an export which cleared the flag as a normal save does would
        // be noticed.
        doc.SetModifiedFlag(TRUE);
    }
    CQvxDoc doc;
    ScriptedChooser chooser;
};

TEST_F(VersionExportTest, EachCommandWritesItsVersionAndLeavesTheDocumentAlone)
{
    const struct {
        int command;
        long version;
    } rows[] = {{qvx::kCmdExportV9, 225}, {qvx::kCmdExportV8, 191}, {qvx::kCmdExportV7, 119}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        chooser.answer = Path(("v" + std::to_string(row.version) + ".qvx").c_str());
        ASSERT_TRUE(qvx::RunVersionExport(doc, row.command, chooser)) << Messages();
        EXPECT_EQ(VersionReadByPython(*chooser.answer), row.version);
    }
    EXPECT_EQ(doc.GetPathName(), Path("plan.qvx"));
    EXPECT_TRUE(doc.IsModified());
    // A plain save after the exports must write the current version again, so no export setting
    // may linger.
    ASSERT_TRUE(doc.OnSaveDocument(Path("again.qvx")));
    EXPECT_EQ(VersionReadByPython(Path("again.qvx")), 231);
}

TEST_F(VersionExportTest, RefusalsWriteNothing)
{
    chooser.answer = Path("out.qvx");
    // Cancelled: nothing written, no flag left set.
    chooser.answer.reset();
    EXPECT_FALSE(qvx::RunVersionExport(doc, qvx::kCmdExportV8, chooser));
    // Cancelling takes effect only after the dialog was asked, unlike the refusals below.
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_FALSE(doc.mDocInfo.mExport119 || doc.mDocInfo.mExport191 || doc.mDocInfo.mExport225);

    chooser.answer = Path("out.qvx");
    chooser.asked = 0;
    doc.mDocInfo.mIn3DMode = true;
    ClearMessages();
    for (int command : {qvx::kCmdExportV9, qvx::kCmdExportV8})
        EXPECT_FALSE(qvx::RunVersionExport(doc, command, chooser)) << command;
    EXPECT_EQ(chooser.asked, 0);
    // One message for each of the two refused commands.
    EXPECT_EQ(MessageCount(), 2);
    EXPECT_EQ(LastMessage(), "Please turn off 3D mode to export your document.");
    EXPECT_FALSE(std::filesystem::exists(Path("out.qvx").GetString()));
    EXPECT_TRUE(qvx::RunVersionExport(doc, qvx::kCmdExportV7, chooser)) << "V7 writes in 3D as well";
    doc.mDocInfo.mIn3DMode = false;

    // The V7 export just asked once, so the count starts again.
    chooser.asked = 0;
    // A nonzero handle stands for an object being edited, which refuses all three exports.
    doc.mDocInfo.mHandleEditObject = 7;
    for (int command : {qvx::kCmdExportV9, qvx::kCmdExportV8, qvx::kCmdExportV7})
        EXPECT_FALSE(qvx::RunVersionExport(doc, command, chooser)) << command;
    doc.mDocInfo.mHandleEditObject = 0;
    EXPECT_FALSE(qvx::RunVersionExport(doc, 57600, chooser)) << "not an export";
    EXPECT_EQ(chooser.asked, 0) << "refused before the dialog";
}

} // namespace
