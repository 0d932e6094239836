// Scripts edited by the user's own command (started without a shell, on a private file) or, when
// that cannot start, in the program's text editor.

#include "document/tests/DocFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/dialogs/ExternalTextEdit.h"
#include "ui/dialogs/TextEditorDlg.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

using Words = std::vector<std::string>;

// Checks how a script is handed to an outside editor and read back, and what happens when that
// editor cannot run. SplitEditCommand cuts the command into words, EditTextExternally runs it on a
// temporary file and reports the outcome, and EditScriptText falls back to the built-in dialog.
// The outside editors are small shell scripts that the tests write themselves. The first one notes
// its argument and the file modes in a file, which ReadFileText brings back for checking.
std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path);
    std::string line, all;
    while (std::getline(in, line))
        all += line + "\n";
    return all;
}

} // namespace

TEST(EditCommand, WordsAreSplitAsTypedWithQuotesGrouping)
{
    // Quotes group words and are dropped, and one left open runs to the end. A semicolon is an
    // ordinary character, as no shell reads the command. Blanks alone give no word, but an empty
    // pair of quotes gives one empty word.
    const struct {
        const char* command;
        Words words;
    } cases[] = {
        {"gedit %1", {"gedit", "%1"}},
        {"\"/opt/my editor/ed\"  --wait\t%1", {"/opt/my editor/ed", "--wait", "%1"}},
        {"ed \"a b", {"ed", "a b"}},
        {"ed; rm -rf x", {"ed;", "rm", "-rf", "x"}},
        {"   ", {}},
        {"\"\"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvx::ui::SplitEditCommand(c.command), c.words) << c.command;
}

TEST(EditCommand, TheEditorGetsOnePrivateFileAndItsEditComesBack)
{
    // The blank, the semicolon and the $(x) would each mean something to a shell, so the path
    // arrives whole only if none is involved.
    const std::string folder = ::testing::TempDir() + "qvx edit; $(x)";
    std::filesystem::create_directories(folder);
    const std::string editor = folder + "/editor";
    const std::string seen = folder + "/seen";
    {
        std::ofstream script(editor);
        // Writes four lines to the seen file: the number of arguments, the path, the mode of its
        // folder and the mode of the file. Then it appends a line to the script as its edit.
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$#\" \"$1\" > '" << seen << "'\n"
               << "stat -c %a \"$(dirname \"$1\")\" >> '" << seen << "'\n"
               << "stat -c %a \"$1\" >> '" << seen << "'\n"
               << "printf 'print(2)\\n' >> \"$1\"\n";
    }
    ::chmod(editor.c_str(), 0755);
    // Puts the temporary folder inside the test's own, where the path can be checked. The setting
    // holds for the whole process, so it is taken back after the call.
    setenv("TMPDIR", folder.c_str(), 1);
    CString text = "print(1)\n";
    std::string error;
    // With 022 new files are normally readable by everyone, so a mode of 600 cannot be owed to a
    // strict umask in the test's surroundings.
    const mode_t umaskBefore = ::umask(022);
    const auto result = qvx::ui::EditTextExternally(CString("\"" + editor + "\" %1"), text, error);
    ::umask(umaskBefore);
    unsetenv("TMPDIR");
    ASSERT_EQ(result, qvx::ui::ExternalEditResult::kEdited) << error;
    EXPECT_EQ(text.str(), "print(1)\nprint(2)\n");
    std::istringstream lines(ReadFileText(seen));
    std::string count, path, mode, fileMode;
    std::getline(lines, count);
    std::getline(lines, path);
    std::getline(lines, mode);
    std::getline(lines, fileMode);
    EXPECT_EQ(count, "1") << "the file is one argument, blanks and all";
    EXPECT_EQ(path.rfind(folder + "/qvx-edit-", 0), 0u) << path;
    EXPECT_EQ(mode, "700") << "only we may read the script while it is edited";
    EXPECT_EQ(fileMode, "600") << "the script itself is the owner's alone, whatever the umask";
    EXPECT_FALSE(std::filesystem::exists(path)) << "the temporary file is removed";

    // Without "%1" the file is appended.
    text = "x";
    ASSERT_EQ(qvx::ui::EditTextExternally(CString("\"" + editor + "\""), text, error),
              qvx::ui::ExternalEditResult::kEdited);
    // The text has no line end of its own, so the line the editor appends follows the "x"
    // directly.
    EXPECT_EQ(text.str(), "xprint(2)\n");
    std::filesystem::remove_all(folder);
}

TEST(EditCommand, AnEditedFileOverAMegabyteIsNotReadBack)
{
    const std::string folder = ::testing::TempDir() + "qvx-edit-huge";
    std::filesystem::create_directories(folder);
    const std::string editor = folder + "/editor";
    {
        std::ofstream script(editor);
        // 1048577 bytes is one more than 1024 x 1024, the smallest size over the limit.
        script << "#!/bin/sh\nhead -c 1048577 /dev/zero > \"$1\"\n";
    }
    ::chmod(editor.c_str(), 0755);
    CString text = "keep";
    std::string error;
    EXPECT_EQ(qvx::ui::EditTextExternally(CString("\"" + editor + "\" %1"), text, error),
              qvx::ui::ExternalEditResult::kUnreadable);
    EXPECT_EQ(text.str(), "keep");
    std::filesystem::remove_all(folder);
}

TEST(EditCommand, ACommandThatCannotStartLeavesTheText)
{
    // An empty command, a path that does not exist and a name that is not found all end the same
    // way: text kept, error filled.
    for (const char* command : {"", "/nonexistent/editor %1", "no-such-editor-anywhere %1"}) {
        CString text = "keep";
        std::string error;
        EXPECT_EQ(qvx::ui::EditTextExternally(command, text, error), qvx::ui::ExternalEditResult::kNotStarted)
            << command;
        EXPECT_EQ(text.str(), "keep");
        EXPECT_FALSE(error.empty());
    }
}

namespace {

class TextEditorDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace("QvxTextEditor");
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        app.reset();
        DocTest::TearDown();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
};

// Notes where the dialog opened and then moves it, so that a second one shows whether the place
// was remembered.
class MovedEditorDlg : public CTextEditorDlg {
public:
    using CTextEditorDlg::CTextEditorDlg;
    CRect mOpenedAt;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CTextEditorDlg::OnInitDialog();
        // Read before the move; after it the rectangle would be the same each time, whatever the
        // dialog had remembered.
        GetWindowRect(&mOpenedAt);
        MoveWindow(60, 50, 420, 330);
        return result;
    }
};

} // namespace

TEST_F(TextEditorDlgTest, AnEditorThatCannotStartFallsBackToTheDialogWhichReopensWhereItWasLeft)
{
    CString script = "a";
    // Moves the caret behind the "a", so that "bc" is appended. The Tab takes the focus out of the
    // text before Return is pressed.
    user::TypeKey(VK_END, false, true);
    user::TypeText("bc");
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_RETURN);
    ASSERT_TRUE(EditScriptText("/nonexistent/editor %1", script, nullptr));
    EXPECT_EQ(script.str(), "abc");

    CString again = script;
    user::TypeKey(VK_ESCAPE);
    MovedEditorDlg first(&again);
    first.DoModal();
    // Both dialogs are left with Escape, so the place is kept even when the text is not.
    user::TypeKey(VK_ESCAPE);
    MovedEditorDlg second(&again);
    second.DoModal();
    EXPECT_EQ(second.mOpenedAt.Width(), 420);
    EXPECT_EQ(second.mOpenedAt.Height(), 330);
    EXPECT_EQ(second.mOpenedAt.left, 60);
    EXPECT_EQ(second.mOpenedAt.top, 50);
    EXPECT_EQ(again.str(), "abc") << "Cancel keeps the caller's text";
}
