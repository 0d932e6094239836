// User tools: the tools file byte for byte and under attack, the tools menu, and starting a tool,
// checked by an outside program that writes down the arguments it got.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/user/Menu.h"
#include "testsupport/TempFolder.h"
#include "uikit/tests/ControlsTestSupport.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "uikit/toolbars/SECUserTool.h"
#include "uikit/toolbars/SECUserToolsDlg.h"
#include "uikit/toolbars/ShortcutResources.h"

namespace {

using Bytes = std::string;

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string instead of an error, which a test then sees as a difference from what it expected.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the function returns.
void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Puts the low byte first, as the archive does: 0x8001 becomes 01 80. The value has to fit in 16
// bits, which is why u32 masks its low half.
Bytes u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
Bytes u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }
// The length takes one byte, so this form suits only strings below 255 bytes; 0xFF announces a
// longer length. Bytes are counted, not letters: the second tool's menu text has four letters but
// the length 6.
Bytes text(const std::string& s) { return static_cast<char>(s.size()) + s; }

// The caller owns the tool and usually passes it on by adding it to a Tools array. The wait flag
// and the show command keep the constructor's values, which the expected file shows as 1 and 1.
SECUserTool* makeTool(const char* menu, const char* command, const char* args = "", const char* folder = "")
{
    auto* tool = new SECUserTool;
    tool->m_strMenuText = menu;
    tool->m_strCommand = command;
    tool->m_strArgs = args;
    tool->m_strDirectory = folder;
    return tool;
}

// Frees the tools at the end of a test, also when a failed ASSERT returns early. A tool that is
// added must therefore not be deleted elsewhere.
struct Tools {
    CObArray array;
    ~Tools() { SECFreeUserTools(array); }
    SECUserTool& operator[](INT_PTR i) { return *static_cast<SECUserTool*>(array[i]); }
};

// The file of two tools, as the class library's object array writes it.
Bytes twoToolsFile()
{
    // The count 2 comes first. 0xFFFF announces a new class with schema 1 and a name of 11
    // letters; the second tool refers back to that class by its number, as 0x8001, instead of
    // repeating the name. Each tool then stores the wait flag, the menu text, command, arguments
    // and folder, and last the show command.
    return u16(2) + u16(0xFFFF) + u16(1) + u16(11) + "SECUserTool" + u32(1) + text("&Edit") + text("gedit") +
           text("$(File)") + text("/tmp") + u32(1) + u16(0x8001) + u32(0) + text("Gr\xC3\xBC\xC3\x9F") +
           text("/usr/bin/env") + text("") + text("") + u32(3);
}

class UserToolFileTest : public ::testing::Test {
protected:
    qvx::test::TempFolder folder;
    std::string path = folder.File("Tools.dat");
};

TEST_F(UserToolFileTest, SavesAndLoadsTheFileByteForByte)
{
    Tools tools;
    tools.array.Add(makeTool("&Edit", "gedit", "$(File)", "/tmp"));
    SECUserTool* second = makeTool("Gr\xC3\xBC\xC3\x9F", "/usr/bin/env");
    // These two values differ from the first tool's, so a field that was skipped or swapped would
    // show in the bytes.
    second->m_bWait = FALSE;
    second->m_nShowCmd = 3;
    tools.array.Add(second);
    std::string error;
    ASSERT_TRUE(SECSaveUserTools(path.c_str(), tools.array, &error)) << error;
    EXPECT_EQ(twoToolsFile(), readFile(path));

    Tools loaded;
    ASSERT_TRUE(SECLoadUserTools(path.c_str(), loaded.array, &error)) << error;
    ASSERT_EQ(2, loaded.array.GetSize());
    EXPECT_TRUE(loaded[0] == tools[0]);
    EXPECT_TRUE(loaded[1] == tools[1]);
    EXPECT_STREQ("Gr\xC3\xBC\xC3\x9F", loaded[1].m_strMenuText);
}

TEST_F(UserToolFileTest, ARelativeNameLivesInTheUserConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    Tools tools;
    tools.array.Add(makeTool("One", "true"));
    // EXPECT instead of ASSERT: a failure must not return before the variable is put back, or
    // later tests would use this folder.
    EXPECT_TRUE(SECSaveUserTools("Tools.dat", tools.array));
    EXPECT_TRUE(std::filesystem::exists(folder / "quorvantis" / "Tools.dat"));
    // Tests the pointer and not the copy, so that a variable that was unset is removed again and
    // not left behind as an empty one.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(UserToolFileTest, AFailedSaveNamesTheFileAndKeepsWhatWasThere)
{
    // A folder where the file should be: the rename over it fails (also for root).
    std::filesystem::create_directory(path);
    writeFile(path + "/inside", "old");
    Tools tools;
    tools.array.Add(makeTool("One", "true"));
    std::string error;
    EXPECT_FALSE(SECSaveUserTools(path.c_str(), tools.array, &error));
    EXPECT_NE(std::string::npos, error.find(path)) << error;
    EXPECT_EQ("old", readFile(path + "/inside"));
    // The one entry left is the folder standing in the file's place.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.Path()), {})); // no temporary left
}

TEST_F(UserToolFileTest, BadFilesAreRefusedAndTheToolsKept)
{
    const Bytes good = twoToolsFile();
    // The 17 bytes from offset 2 of the good file are the class record: tag, schema and name
    // length of two bytes each, then 11 letters. A count of 0xFFFF means that a 32-bit count
    // follows. In the tool stored twice the class has number 1 and the tool number 2, so the final
    // 2 would put the same pointer in the array again. A tag of 0 stands for a null object.
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"another class", u16(1) + u16(0xFFFF) + u16(0) + u16(8) + "CObArray" + u16(0)},
        {"an unknown class", u16(1) + u16(0xFFFF) + u16(1) + u16(7) + "NoClass"},
        {"a huge count", u16(0xFFFF) + u32(0xFFFFFFF0) + good.substr(2)},
        {"a huge string", u16(1) + good.substr(2, 19) + u32(1) + "\xFF" + u16(0xFFFF) + u32(0xFFFFFFF0)},
        {"a tool stored twice", u16(2) + good.substr(2, 17) + u32(1) + text("a") + text("b") + text("") + text("") +
                                    u32(1) + u16(2)},
        {"a null tool", u16(1) + u16(0)},
    };
    // Takes each proper beginning of the good file, from the empty file to the one that lacks only
    // its last byte, so that no field may be missing unnoticed.
    for (size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(path, bytes);
        Tools tools;
        tools.array.Add(makeTool("Kept", "true"));
        std::string error;
        EXPECT_FALSE(SECLoadUserTools(path.c_str(), tools.array, &error));
        EXPECT_FALSE(error.empty());
        // Must stop here on failure, as the next line reads element 0. A refused file may neither
        // add tools nor remove the one that was there.
        ASSERT_EQ(1, tools.array.GetSize());
        EXPECT_STREQ("Kept", tools[0].m_strMenuText);
    }
}

TEST(UserToolMenuTest, ShowsAtMostNineToolsOnceAfterASeparator)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, 43043, "&User Tools...");
    Tools tools;
    for (int i = 0; i < 11; ++i)
        tools.array.Add(makeTool(("Tool " + std::to_string(i)).c_str(), "true"));
    // The second round shows that the former tools are replaced and not added to. Either way the
    // menu has 11 items: the command, the separator and nine of the eleven tools, with the ids
    // 43044 to 43052.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(SECAppendUserToolsMenu(menu, 43044, tools.array));
        ASSERT_EQ(11, ::GetMenuItemCount(menu));
        EXPECT_TRUE(::GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_EQ(43044u, ::GetMenuItemID(menu, 2));
        EXPECT_EQ(43052u, ::GetMenuItemID(menu, 10));
    }
    SECFreeUserTools(tools.array);
    EXPECT_TRUE(SECAppendUserToolsMenu(menu, 43044, tools.array));
    EXPECT_EQ(1, ::GetMenuItemCount(menu)); // the separator before the former tools went too
    // Without a menu or without a first id the call is refused.
    EXPECT_FALSE(SECAppendUserToolsMenu(nullptr, 43044, tools.array));
    EXPECT_FALSE(SECAppendUserToolsMenu(menu, 0, tools.array));
    ::DestroyMenu(menu);
}

TEST(UserToolTextTest, ReplacesInOnePassAndSplitsWords)
{
    // The inserted text is not searched again, or the first case would never end, since its
    // replacement contains $(X) itself. Flag 1 ignores case, so $(x) is found too and the count
    // rises from 1 to 2. An empty search text answers -1, which sets it apart from 0 for no match.
    struct Replace {
        const char* text;
        const char* find;
        const char* with;
        UINT flags;
        int count;
        const char* result;
    } replaces[] = {
        {"a$(X)b$(X)", "$(X)", "[$(X)]", 0, 2, "a[$(X)]b[$(X)]"},
        {"$(x) $(X)", "$(X)", "v", 0, 1, "$(x) v"},
        {"$(x) $(X)", "$(X)", "v", 1, 2, "v v"},
        {"ab", "abc", "v", 0, 0, "ab"},
        {"ab", "", "v", 0, -1, "ab"},
    };
    for (const Replace& r : replaces) {
        SCOPED_TRACE(r.text);
        CString text(r.text);
        EXPECT_EQ(r.count, SECReplaceText(text, r.find, r.with, r.flags));
        EXPECT_STREQ(r.result, text);
    }
    CString text("x");
    EXPECT_EQ(-1, SECReplaceText(text, "x", nullptr));

    // Quotes keep blanks together and join with the letters next to them, so c"d e"f is the one
    // word "cd ef", and an empty pair makes an empty word. A backslash is dropped only before a
    // quote; the ones in C:\dir\file stay.
    struct Split {
        const char* arguments;
        std::vector<std::string> words;
    } splits[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c\"d e\"f", {"a b", "cd ef"}},
        {"\"\" x", {"", "x"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"C:\\dir\\file", {"C:\\dir\\file"}},
    };
    for (const Split& s : splits) {
        SCOPED_TRACE(s.arguments);
        EXPECT_EQ(s.words, SECSplitArguments(s.arguments));
    }

    CString name, value;
    // The first equals sign separates name and value, so the value may contain more of them.
    // Neither side may be empty.
    EXPECT_TRUE(SECParseMacro("$(F)=a=b", name, value));
    EXPECT_STREQ("$(F)", name);
    EXPECT_STREQ("a=b", value);
    EXPECT_FALSE(SECParseMacro("=v", name, value));
    EXPECT_FALSE(SECParseMacro("n=", name, value));
    EXPECT_FALSE(SECParseMacro("nv", name, value));
}

// An outside program (Python) writes the arguments it was given, one per line.
class UserToolRunTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The first argument names the output file and is not written itself; the rest follow, one
        // per line, so the lines can be compared with the expected words directly.
        writeFile(folder.File("argv.py"),
                  "import sys\nopen(sys.argv[1], 'w').write('\\n'.join(sys.argv[2:]) + '\\n')\n");
    }
    std::vector<std::string> ArgumentsWritten() const
    {
        std::vector<std::string> lines;
        std::istringstream in(readFile(folder.File("out.txt")));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Waits (really) for the tool's end to be posted to the host; the pid, or 0.
    WPARAM WaitForEnd()
    {
        // Only this message is taken from the queue; others stay for their own handlers. A
        // thousand tries of 10 ms make the wait about ten seconds at most.
        const UINT message = SECUserToolEndedMessage();
        for (int i = 0; i < 1000; ++i) {
            MSG msg;
            if (::PeekMessage(&msg, host.m_hWnd, message, message, PM_REMOVE))
                return msg.wParam;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    qvx::test::TempFolder folder;
};

TEST_F(UserToolRunTest, ArgumentsAndMacrosReachTheProgramLiterally)
{
    Tools tools;
    // The tool starts in the temporary folder, which is why argv.py and out.txt need no path. The
    // semicolon, the star and the $(touch x) that matches no macro have to arrive as they are.
    tools.array.Add(makeTool("Args", "/usr/bin/python3",
                             "argv.py out.txt \"a b\" \"$(touch x)\" ; * \\\"q\\\" <$(File)>", folder.File("").c_str()));
    CStringList macros;
    // The value holds blanks and quotes but must stay within one argument. That works only if the
    // words are split before the macros are replaced; the other order would break <$(File)> into
    // several.
    macros.AddTail("$(File)=my \"odd\" file;$(touch x)*");
    std::string error;
    ASSERT_TRUE(tools[0].Execute(&macros, &error, host.m_hWnd)) << error;
    EXPECT_TRUE(tools[0].IsRunning());
    EXPECT_FALSE(tools[0].Execute(&macros, &error, host.m_hWnd)); // its command stays off meanwhile
    const WPARAM pid = WaitForEnd();
    ASSERT_NE(0u, pid);
    // The wait took the message off the queue, so the test has to pass the pid on itself.
    // SECUserToolEnded finds the tool by it, and after that the tool no longer counts as running.
    EXPECT_TRUE(SECUserToolEnded(tools.array, pid));
    EXPECT_FALSE(tools[0].IsRunning());

    const std::vector<std::string> expected = {"a b", "$(touch x)", ";", "*", "\"q\"", "<my \"odd\" file;$(touch x)*>"};
    EXPECT_EQ(expected, ArgumentsWritten());
    // A shell would have run touch and left x behind, either in the tool's folder or in the
    // current one.
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(UserToolRunTest, AToolThatCannotStartAnswersFalseWithTheReason)
{
    SECUserTool tool;
    tool.m_strCommand = "qvx-no-such-tool";
    std::string error;
    EXPECT_FALSE(tool.Execute(nullptr, &error, host.m_hWnd));
    EXPECT_NE(std::string::npos, error.find("qvx-no-such-tool")) << error;
    EXPECT_FALSE(tool.IsRunning());
    // This command exists, so only the missing folder can make the second start fail.
    tool.m_strCommand = "true";
    tool.m_strDirectory = folder.File("missing").c_str();
    EXPECT_FALSE(tool.Execute(nullptr, &error));
}

} // namespace

namespace {

// The steps of a test run with the dialog's handle while DoModal is open, so they note down what
// they see and the checks follow after it returns. The dialog works on the tools array through
// m_pTools.
class UserToolsDialogTest : public DialogStepsTest {
protected:
    static std::vector<std::string> Rows(HWND dlg)
    {
        std::vector<std::string> rows;
        const int count = static_cast<int>(SendDlgItemMessage(dlg, uikit::kIdcToolList, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT is not told the size of the buffer, so the menu texts used in these tests
            // have to stay below 64 bytes.
            char text[64] = {};
            SendDlgItemMessage(dlg, uikit::kIdcToolList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            rows.push_back(text);
        }
        return rows;
    }
    static void Select(HWND dlg, int row)
    {
        // Setting the selection by message sends no LBN_SELCHANGE, so the dialog has to be told
        // separately, as a click would do.
        SendDlgItemMessage(dlg, uikit::kIdcToolList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        Notify(dlg, uikit::kIdcToolList, LBN_SELCHANGE);
    }
    static void Notify(HWND dlg, int id, int code)
    {
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
    }
    static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
    Tools tools;
};

TEST_F(UserToolsDialogTest, EditsCopiesThatOkHandsOverAndCancelDrops)
{
    tools.array.Add(makeTool("First", "a"));
    tools.array.Add(makeTool("Second", "b", "-x", "/tmp"));
    std::vector<std::string> shown;
    std::string command;
    // The command is read before anything is selected and shows "a", so the dialog opens with the
    // first tool selected. Moving row 1 up gives Second, First; the added tool is the selected
    // one, so Remove takes just that one away.
    steps = [&](HWND dlg) {
        char text[64];
        GetDlgItemText(dlg, uikit::kIdcCommand, text, sizeof text);
        command = text;
        Select(dlg, 1);
        SetDlgItemText(dlg, uikit::kIdcCommand, "edited");
        Press(dlg, uikit::kIdcMoveUp);
        Press(dlg, uikit::kIdcAddTool);
        Press(dlg, uikit::kIdcRemoveTool); // the new tool goes again
        shown = Rows(dlg);
        Press(dlg, IDCANCEL);
    };
    SECUserToolsDlg cancelled;
    cancelled.m_pTools = &tools.array;
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_EQ("a", command);
    EXPECT_EQ((std::vector<std::string>{"Second", "First"}), shown);
    ASSERT_EQ(2, tools.array.GetSize());
    EXPECT_STREQ("First", tools[0].m_strMenuText);
    // Still "b": the edit went into a copy that Cancel dropped.
    EXPECT_STREQ("b", tools[1].m_strCommand);

    steps = [&](HWND dlg) {
        Select(dlg, 1);
        SetDlgItemText(dlg, uikit::kIdcCommand, "edited");
        SetDlgItemText(dlg, uikit::kIdcMenuText, "Renamed");
        // The list shows the menu text, so its change is announced to update the row. The command
        // above is set without a notification and still reaches the tool.
        Notify(dlg, uikit::kIdcMenuText, EN_CHANGE);
        Press(dlg, uikit::kIdcMoveUp);
        shown = Rows(dlg);
        Press(dlg, IDOK);
    };
    SECUserToolsDlg accepted;
    accepted.m_pTools = &tools.array;
    EXPECT_EQ(IDOK, accepted.DoModal());
    EXPECT_EQ((std::vector<std::string>{"Renamed", "First"}), shown);
    ASSERT_EQ(2, tools.array.GetSize());
    EXPECT_STREQ("Renamed", tools[0].m_strMenuText);
    EXPECT_STREQ("edited", tools[0].m_strCommand);
    // The arguments were not edited and must move up together with their tool.
    EXPECT_STREQ("-x", tools[0].m_strArgs);
    EXPECT_STREQ("First", tools[1].m_strMenuText);
}

TEST_F(UserToolsDialogTest, AddStopsAtNineAndTheButtonsFollowTheSelection)
{
    std::vector<std::string> states;
    // One digit for each control in the order Add, Remove, Up, Down and command field, 1 when
    // enabled. With nine tools and the last selected this gives 01101: no more to add and nowhere
    // further down. With the first selected it is 01011.
    auto state = [&](HWND dlg) {
        std::string s;
        for (int id : {uikit::kIdcAddTool, uikit::kIdcRemoveTool, uikit::kIdcMoveUp, uikit::kIdcMoveDown, uikit::kIdcCommand})
            s += Enabled(dlg, id) ? '1' : '0';
        states.push_back(s);
    };
    size_t rows = 0;
    std::string blank;
    steps = [&](HWND dlg) {
        state(dlg); // empty: only Add
        // Presses more often than the limit allows; the three beyond nine must have no effect.
        for (int i = 0; i < 12; ++i)
            Press(dlg, uikit::kIdcAddTool);
        rows = Rows(dlg).size();
        state(dlg); // the ninth, last, selected
        Select(dlg, 0);
        state(dlg);
        SetDlgItemText(dlg, uikit::kIdcMenuText, "");
        Notify(dlg, uikit::kIdcMenuText, EN_CHANGE);
        // The blank text is reported when the field is left. Exactly one message is expected, so
        // neither the change itself nor Cancel may complain as well.
        Notify(dlg, uikit::kIdcMenuText, EN_KILLFOCUS);
        Press(dlg, IDCANCEL);
    };
    SECUserToolsDlg dialog;
    dialog.m_pTools = &tools.array;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(9u, rows);
    EXPECT_EQ((std::vector<std::string>{"10000", "01101", "01011"}), states);
    EXPECT_EQ(std::vector<std::string>{"The menu text cannot be blank"}, boxes);
    // The nine tools existed only in the dialog, so after Cancel the caller's array is as empty as
    // before.
    EXPECT_EQ(0, tools.array.GetSize());
}

} // namespace
