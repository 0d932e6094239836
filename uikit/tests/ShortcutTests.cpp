// Keyboard shortcuts: the shortcut file byte for byte and under attack, the table's rules, the
// menus' shortcut texts, the command names, and the two dialogs.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "platform/user/Resources.h"
#include "testsupport/TempFolder.h"
#include "uikit/toolbars/SECCommandList.h"
#include "uikit/toolbars/SECShortcutDlg.h"
#include "uikit/toolbars/SECShortcutKeys.h"
#include "uikit/toolbars/SECShortcutTable.h"
#include "uikit/toolbars/ShortcutResources.h"

namespace {

using Bytes = std::string;

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

Bytes u16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
Bytes u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }
Bytes entry(BYTE fVirt, unsigned key, unsigned cmd) { return Bytes(1, static_cast<char>(fVirt)) + '\0' + u16(key) + u16(cmd); }

constexpr UINT kNew = 0xE100, kSaveAs = 0xE103, kRecent = 0xE110, kCopy = 0xE122, kPaste = 0xE125;

const char kStrings[] = R"(STRINGTABLE
BEGIN
    57600 "Create a new document\nNew"
    57637 "Insert the clipboard\nPaste"
END
)";

// A main frame with a File and an Edit menu and three shortcuts.
class ShortcutTest : public DialogStepsTest {
protected:
    void SetUp() override
    {
        DialogStepsTest::SetUp();
        ASSERT_TRUE(user::LoadResourceScript(kStrings));
        ASSERT_TRUE(uikit::LoadShortcutResources());
        menu = ::CreateMenu();
        HMENU file = ::CreatePopupMenu();
        ::AppendMenu(file, MF_STRING, kNew, "&New\tCtrl+N");
        ::AppendMenu(file, MF_STRING, kSaveAs, "Save &As...\tCtrl+S");
        ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(file, MF_STRING, kRecent, "1 plan.qvx");
        ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        HMENU edit = ::CreatePopupMenu();
        ::AppendMenu(edit, MF_STRING, kCopy, "&Copy (&C)");
        ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
        ::AppendMenu(menu, MF_STRING, kPaste, "&Paste\tOld");
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        frame->m_hMenuDefault = menu;
        ACCEL initial[] = {{FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(kNew)},
                           {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(kCopy)},
                           {FALT, 'p', static_cast<WORD>(kPaste)}};
        frame->m_hAccelTable = ::CreateAcceleratorTable(initial, 3);
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        ::DestroyMenu(menu);
        DialogStepsTest::TearDown();
    }
    CString itemText(UINT id)
    {
        char text[128] = {};
        ::GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    CWinApp app;
    CFrameWnd* frame = nullptr;
    HMENU menu = nullptr;
    qvx::test::TempFolder folder;
};

TEST_F(ShortcutTest, SavesTheFileByteForByteAndLoadsItBack)
{
    SECShortcutTable table;
    ASSERT_EQ(3, table.GetSize());
    table.SetFileName(folder.File("qvx.MAC").c_str());
    std::string error;
    ASSERT_TRUE(table.Save(&error)) << error;
    const Bytes expected = Bytes("MACR") + u16(1) + u16(3) + entry(FVIRTKEY | FCONTROL, 'N', kNew) +
                           entry(FVIRTKEY | FCONTROL, 'C', kCopy) + entry(FALT, 'p', kPaste);
    EXPECT_EQ(expected, readFile(folder.File("qvx.MAC")));

    // Padding bytes are ignored; the entries replace the table.
    Bytes other = Bytes("MACR") + u16(1) + u16(1) + entry(FVIRTKEY | FSHIFT, VK_F5, kSaveAs);
    other[9] = '\x7F';
    writeFile(folder.File("qvx.MAC"), other);
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(1, table.GetSize());
    EXPECT_EQ(kSaveAs, table[0].cmd);
    EXPECT_EQ(VK_F5, table[0].key);
}

TEST_F(ShortcutTest, AMissingFileChangesNothingAndABadOneBringsTheInitialTableBack)
{
    SECShortcutTable table;
    table.SetFileName(folder.File("qvx.MAC").c_str());
    table.RemoveAll();
    EXPECT_FALSE(table.Load());
    EXPECT_EQ(0, table.GetSize()) << "a missing file leaves the table alone";

    const Bytes good = Bytes("MACR") + u16(1) + u16(2) + entry(FVIRTKEY, VK_F5, kNew) + entry(FVIRTKEY, VK_F6, kCopy);
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"version 2", Bytes("MACR") + u16(2) + u16(0)},
        {"another magic", Bytes("MACX") + u16(1) + u16(0)},
        {"a huge count", Bytes("MACR") + u16(1) + u16(0xFFFF) + u32(0xFFFFFFF0) + entry(FVIRTKEY, VK_F5, kNew)},
    };
    for (size_t cut = 0; cut < good.size(); ++cut) {
        if (cut != 10) // the count alone and 0 entries: a sound empty table
            cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(folder.File("qvx.MAC"), bytes);
        table.RemoveAll();
        table.SetShortcut(MAKEWORD('Q', HOTKEYF_CONTROL), kSaveAs);
        EXPECT_FALSE(table.Load());
        ASSERT_EQ(3, table.GetSize());
        EXPECT_EQ(kNew, table[0].cmd);
    }
}

TEST_F(ShortcutTest, ATakenCombinationMovesAndApplyRewritesTheMenus)
{
    SECShortcutTable table;
    table.SetShortcut(MAKEWORD('C', HOTKEYF_CONTROL), kSaveAs);
    ASSERT_EQ(3, table.GetSize());
    EXPECT_EQ(kSaveAs, table[1].cmd);
    EXPECT_EQ(FVIRTKEY | FNOINVERT | FCONTROL, table[1].fVirt);
    table.SetShortcut(MAKEWORD(VK_PRIOR, HOTKEYF_SHIFT | HOTKEYF_ALT | HOTKEYF_EXT), kNew);
    ASSERT_EQ(4, table.GetSize());

    HACCEL initial = frame->m_hAccelTable;
    ASSERT_TRUE(table.Apply());
    EXPECT_NE(initial, frame->m_hAccelTable);
    EXPECT_EQ(initial, SECGetInitialAccelTable(frame));
    EXPECT_EQ(4, ::CopyAcceleratorTable(frame->m_hAccelTable, nullptr, 0));
    EXPECT_STREQ("&New\tCtrl+N", itemText(kNew)) << "the first entry of a command is shown";
    EXPECT_STREQ("Save &As...\tCtrl+C", itemText(kSaveAs));
    EXPECT_STREQ("&Copy (&C)", itemText(kCopy));
    EXPECT_STREQ("&Paste", itemText(kPaste)) << "items directly in the bar show no shortcut";

    // A second table starts from the applied one; a reset brings the initial one back.
    SECShortcutTable second;
    EXPECT_EQ(4, second.GetSize());
    second.ResetToDefaults();
    ASSERT_EQ(3, second.GetSize());
    EXPECT_EQ(kCopy, second[1].cmd);
    ASSERT_TRUE(second.Apply());
    EXPECT_EQ(3, ::CopyAcceleratorTable(frame->m_hAccelTable, nullptr, 0));
    EXPECT_STREQ("&Copy (&C)\tCtrl+C", itemText(kCopy));
    EXPECT_STREQ("Save &As...", itemText(kSaveAs));
}

TEST_F(ShortcutTest, KeysBecomeTextsAndCodesBothWays)
{
    struct Case {
        ACCEL accel;
        DWORD hotKey;
        const char* text;
    } cases[] = {
        {{FVIRTKEY | FCONTROL, 'S', 0}, MAKEWORD('S', HOTKEYF_CONTROL), "Ctrl+S"},
        {{FVIRTKEY | FCONTROL | FALT | FSHIFT, VK_F4, 0}, MAKEWORD(VK_F4, 7), "Ctrl+Alt+Shift+F4"},
        {{FVIRTKEY | FSHIFT, VK_DELETE, 0}, MAKEWORD(VK_DELETE, HOTKEYF_SHIFT | HOTKEYF_EXT), "Shift+Delete"},
        {{FVIRTKEY, VK_DIVIDE, 0}, MAKEWORD(VK_DIVIDE, HOTKEYF_EXT), "Num /"},
        {{FVIRTKEY, VK_NUMPAD0 + 5, 0}, MAKEWORD(VK_NUMPAD0 + 5, 0), "Num 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.hotKey, SECAccelToHotKey(c.accel));
        CString text;
        EXPECT_TRUE(SECHotKeyToText(c.hotKey, text));
        EXPECT_STREQ(c.text, text);
        const ACCEL back = SECHotKeyToAccel(c.hotKey);
        EXPECT_EQ(c.accel.fVirt | FNOINVERT, back.fVirt);
        EXPECT_EQ(c.accel.key, back.key);
    }
    EXPECT_EQ(DWORD{'p'}, SECAccelToHotKey({FALT, 'p', 0}));
    CString text("x");
    EXPECT_FALSE(SECHotKeyToText(0, text));
    EXPECT_STREQ("", text);
}

TEST_F(ShortcutTest, CommandsAreNamedByTheirMenuPathAndStrings)
{
    SECCommandList commands(TRUE);
    EXPECT_EQ(HKCOMB_NONE | HKCOMB_S, commands.GetInvalidCombinations());
    EXPECT_EQ(HOTKEYF_CONTROL, commands.GetReplacementModifiers());
    EXPECT_LT(commands.FindCommand(kRecent), 0) << "recent files are never listed";
    struct Case {
        UINT id;
        const char* name;
        const char* description;
    } cases[] = {
        {kNew, "File:New", "Create a new document"},
        {kSaveAs, "File:Save As", ""},
        {kCopy, "Edit:Copy ", ""},
        {kPaste, "Paste", "Insert the clipboard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = commands.FindCommand(c.id);
        ASSERT_GE(index, 0);
        EXPECT_STREQ(c.name, commands[index].m_strName);
        EXPECT_STREQ(c.description, commands[index].m_strDescription);
    }
    EXPECT_EQ(4, commands.GetSize());
    for (UINT id : {0xE110u, 0xE11Fu, 0xE150u, 0xE151u, 0xFF00u, 0xFFFFu})
        EXPECT_TRUE(commands.IsExcludedCommand(id)) << id;
    EXPECT_FALSE(commands.IsExcludedCommand(0xE120));
}

TEST_F(ShortcutTest, ReservedCombinationsAreRefused)
{
    struct Case {
        BYTE fVirt;
        WORD key;
        bool reserved;
    } cases[] = {
        {FVIRTKEY, VK_F1, true},          {FVIRTKEY | FCONTROL, VK_F1, true}, {FVIRTKEY, VK_F4, false},
        {FVIRTKEY | FALT, VK_F4, true},   {FVIRTKEY | FSHIFT, VK_F6, true},  {FVIRTKEY, VK_F6, false},
        {FVIRTKEY | FCONTROL, VK_F5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reserved, SECIsReservedShortcut({c.fVirt, c.key, 0})) << c.key << " " << int(c.fVirt);
}

TEST_F(ShortcutTest, TheDialogsAssignAKeyShowItsOwnerAndRefuseReservedOnes)
{
    SECCommandList commands(TRUE);
    SECShortcutTable table;
    std::string assignment, okState, shortcuts;
    int secondResult = 0;
    steps = [&](HWND dlg) {
        Press(dlg, uikit::kIdcCreateShortcut); // nothing selected
        const int row = static_cast<int>(SendDlgItemMessage(dlg, uikit::kIdcCommandList, LB_FINDSTRINGEXACT,
                                                            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("File:Save As")));
        SendDlgItemMessage(dlg, uikit::kIdcCommandList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(uikit::kIdcCommandList, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dlg, uikit::kIdcCommandList)));
        steps = [&](HWND assign) {
            HWND hotKey = GetDlgItem(assign, uikit::kIdcHotKey);
            okState += IsWindowEnabled(GetDlgItem(assign, IDOK)) ? "on" : "off";
            SendMessage(hotKey, HKM_SETHOTKEY, MAKEWORD(VK_F1, 0), 0);
            SendMessage(assign, WM_COMMAND, MAKEWPARAM(uikit::kIdcHotKey, EN_CHANGE), reinterpret_cast<LPARAM>(hotKey));
            Press(assign, IDOK); // F1 is refused and the dialog stays
            SendMessage(hotKey, HKM_SETHOTKEY, MAKEWORD('C', HOTKEYF_CONTROL), 0);
            SendMessage(assign, WM_COMMAND, MAKEWPARAM(uikit::kIdcHotKey, EN_CHANGE), reinterpret_cast<LPARAM>(hotKey));
            okState += IsWindowEnabled(GetDlgItem(assign, IDOK)) ? " on" : " off";
            char text[128];
            GetDlgItemText(assign, uikit::kIdcAssignment, text, sizeof text);
            assignment = text;
            Press(assign, IDOK);
        };
        Press(dlg, uikit::kIdcCreateShortcut);
        for (int i = 0; i < SendDlgItemMessage(dlg, uikit::kIdcShortcutList, LB_GETCOUNT, 0, 0); ++i) {
            char text[64];
            SendDlgItemMessage(dlg, uikit::kIdcShortcutList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            shortcuts += text;
        }
        Press(dlg, IDOK);
    };
    SECShortcutDlg dialog(commands, table, nullptr);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(dialog.m_bChanged);
    EXPECT_EQ("off on", okState);
    EXPECT_EQ("Edit:Copy ", assignment);
    EXPECT_EQ("Ctrl+C", shortcuts);
    EXPECT_EQ((std::vector<std::string>{"You must select a macro before clicking Create.",
                                        "That key combination is reserved and may not be reassigned."}),
              boxes);
    ASSERT_EQ(3, table.GetSize());
    EXPECT_EQ(kSaveAs, table[1].cmd);

    // Remove without a selection warns; Reset All asks and brings the initial table back.
    boxes.clear();
    answer = IDOK;
    steps = [&](HWND dlg) {
        Press(dlg, uikit::kIdcRemoveShortcut);
        Press(dlg, uikit::kIdcResetAll);
        Press(dlg, IDCANCEL);
    };
    SECShortcutDlg again(commands, table, nullptr);
    secondResult = static_cast<int>(again.DoModal());
    EXPECT_EQ(IDCANCEL, secondResult);
    EXPECT_TRUE(again.m_bChanged);
    EXPECT_EQ(2u, boxes.size());
    EXPECT_EQ(kCopy, table[1].cmd);
}

} // namespace
