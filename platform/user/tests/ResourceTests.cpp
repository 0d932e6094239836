/*
 * Loads resource scripts from text and reads the results back through the Win32 lookups and the
 * platform's own: menus, accelerators, dialog templates, strings, cursors and bitmaps. A script
 * has to be loaded before its ids are asked for, and type and id together pick the resource.
 * Refused scripts are judged by their error text, which names a line counted from 1. The bitmap
 * tests compare the packed DIB byte by byte and use plain TEST, without the window fixture.
 */
#include <cstring>

#include "platform/core/StringTable.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursor.h"
#include "platform/user/Dialog.h"
#include "platform/user/Menu.h"
#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"
#include "platform/user/tests/Fixture.h"

namespace {

// The defines are read by the script loader; the C++ preprocessor does not act inside a raw
// string. IDR_MAIN serves both the menu and the accelerators. Names such as IDOK and WS_POPUP are
// not defined in the text, so the loader has to know them.
const char* kScript = R"(
// test resources
#define IDR_MAIN 128
#define ID_FILE_NEW 57600
#define ID_EDIT_UNDO 57643
#define IDD_ABOUT 100
#define IDC_NAME 1001
#define IDS_HELLO 61001
#define IDC_PENCIL 140

IDR_MAIN MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New\tCtrl+N", ID_FILE_NEW
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 57665, GRAYED
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo", ID_EDIT_UNDO, CHECKED
    END
END

IDR_MAIN ACCELERATORS
BEGIN
    "N", ID_FILE_NEW, VIRTKEY, CONTROL
    VK_F5, 57644, VIRTKEY
END

IDD_ABOUT DIALOG 0, 0, 180, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "About ""Quorvantis"""
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "&Name:", IDC_STATIC, 5, 5, 40, 8
    EDITTEXT IDC_NAME, 50, 5, 100, 12, ES_AUTOHSCROLL
    CONTROL "Check", 1002, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 20, 60, 10
    DEFPUSHBUTTON "OK", IDOK, 120, 40, 50, 14
END

STRINGTABLE
BEGIN
    IDS_HELLO "Hello, world"
END

IDC_PENCIL CURSOR 4, 3, 1, 2
BEGIN
    COLOR "x", 0x336699
    "#..x"
    ".oo."
    "#..#"
END
)";

}  // namespace

TEST_F(UserTest, ResourceScriptsGiveMenusAcceleratorsDialogsStringsAndCursors)
{
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(kScript, &error)) << error;

    HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 57600u);
    EXPECT_TRUE(GetMenuState(file, 57665, MF_BYCOMMAND) & MF_GRAYED);
    // MF_BYCOMMAND searches the pop-ups too, which is how the bar finds 57643 inside Edit.
    EXPECT_TRUE(GetMenuState(bar, 57643, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(bar);

    HACCEL acc = LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
    ACCEL entries[4];
    ASSERT_EQ(CopyAcceleratorTable(acc, entries, 4), 2);
    EXPECT_EQ(entries[0].key, 'N');
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(entries[1].key, VK_F5);
    DestroyAcceleratorTable(acc);

    const DialogTemplate* t = user::FindDialogTemplate(MAKEINTRESOURCE(100));
    ASSERT_NE(t, nullptr);
    // Doubled quotes inside a script string stand for one quote.
    EXPECT_EQ(t->caption, "About \"Quorvantis\"");
    ASSERT_EQ(t->items.size(), 4u);
    EXPECT_EQ(t->items[1].className, "Edit");
    // The script names just ES_AUTOHSCROLL; the tab stop is a default of EDITTEXT.
    EXPECT_TRUE(t->items[1].style & WS_TABSTOP);
    EXPECT_EQ(t->items[2].className, "Button");
    EXPECT_EQ(t->items[3].id, IDOK);

    CString hello;
    ASSERT_TRUE(StringTable::Lookup(61001, hello));
    EXPECT_STREQ(hello, "Hello, world");

    HCURSOR pencil = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(140));
    const user::CursorShape* shape = user::GetCursorShape(pencil);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->width, 4);
    EXPECT_EQ(shape->hotspot.y, 2);
    // Rows are stored top first. In the first row, #..x, the # is opaque black, a dot is fully
    // transparent and x takes the COLOR line's 0x336699 with full alpha.
    EXPECT_EQ(shape->argb[0], 0xFF000000u);
    EXPECT_EQ(shape->argb[1], 0u);
    EXPECT_EQ(shape->argb[3], 0xFF336699u);
    // A second load gives the same shared handle.
    EXPECT_EQ(LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(140)), pencil);
}

TEST_F(UserTest, BadResourceScriptsNameTheLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 MENU\nBEGIN\n  MENUITEM \"x\", UNKNOWN_ID\nEND\n", "line 3: unknown name UNKNOWN_ID"},
        {"1 MENU\nBEGIN\n  MENUITEM \"open\n", "line 3: string not closed"},
        {"2 CURSOR 2, 2\nBEGIN\n\"..\"\n\"...\"\nEND\n", "line 4: row 2 is not 2 characters wide"},
        {"3 CURSOR 100000, 2\nBEGIN\nEND\n", "line 1: a picture is 1 to 256 pixels wide and high"},
        {"4 WIDGET\n", "line 1: unknown resource type WIDGET"},
        {"5 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 0, 0, 1, 1\nEND\n", "line 3: unknown control SLIDER"},
        {"6 MENU\nBEGIN\n  MENUITEM \"a\", 1\n", "line 3: the text ends before END"},
    };
    // 5000 pop-ups without a single END. The text is unfinished as well, so the expected message
    // shows that the depth limit strikes before the end is reached.
    std::string deep = "7 MENU\nBEGIN\n";
    for (int i = 0; i < 5000; ++i)
        deep += "POPUP \"x\"\nBEGIN\n";
    std::string deepError;
    EXPECT_FALSE(user::LoadResourceScript(deep, &deepError));
    EXPECT_NE(deepError.find("nest too deep"), std::string::npos);
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(user::LoadResourceScript(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(UserTest, DialogNamesOfAnyFormAndLongQuotedRunsLoad)
{
    // A word starting with #, a number above 16 bits, a negative one and a name whose value
    // exceeds 32 bits. The last entry brings its own define line in front of the DIALOG statement.
    const char* names[] = {"#abc", "70000", "-1", "#define BIG 5000000000\nBIG"};
    for (const char* name : names) {
        std::string script = std::string(name) + " DIALOG 0, 0, 10, 10\nBEGIN\nEND\n";
        std::string error;
        EXPECT_TRUE(user::LoadResourceScript(script, &error)) << name << ": " << error;
    }
    // Stored as #abc and found as #ABC: string names match without regard to case.
    EXPECT_NE(user::FindDialogTemplate("#ABC"), nullptr);

    // The 400000 quotes between the outer pair are 200000 doubled ones, each giving one character.
    std::string quotes = "STRINGTABLE\nBEGIN\n61010, \"" + std::string(400000, '"') + "\"\nEND\n";
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(quotes, &error)) << error;
    CString text;
    ASSERT_TRUE(StringTable::Lookup(61010, text));
    EXPECT_EQ(text.GetLength(), 200000);
}

namespace {

// A 4-bit bitmap keeps its colours in a table in the order the rows use them; rows run bottom-up.
TEST(BitmapResource, PackedDibWithDepthAndColourTable)
{
    // The third number is the depth in bits per pixel. Bitmap 411 leaves it out and becomes
    // 24-bit, without a colour table.
    ASSERT_TRUE(user::LoadResourceScript("410 BITMAP 3, 2, 4\nBEGIN\n \"#o.\"\n \"r#.\"\nEND\n"
                                         "411 BITMAP 2, 1\nBEGIN\n \"rb\"\nEND\n"));
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(410), RT_BITMAP);
    ASSERT_NE(res, nullptr);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, res)));
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 4);
    // The table holds the four colours in use, not the 16 a 4-bit image could have, so it takes 16
    // bytes and the rows follow directly.
    EXPECT_EQ(h.biClrUsed, 4u);
    const BYTE* table = bytes + sizeof h;
    // black, white, light grey (the transparent key), red as blue, green, red, 0
    EXPECT_EQ(std::vector<BYTE>(table, table + 16),
              (std::vector<BYTE>{0, 0, 0, 0, 255, 255, 255, 0, 192, 192, 192, 0, 0, 0, 255, 0}));
    const BYTE* rows = table + 16;
    // The bottom row r#. has the indices 3, 0, 2: two pixels to a byte give 0x30 0x20, then zeros
    // up to a multiple of four bytes. The top row #o. is 0, 1, 2 and gives 0x01 0x20.
    EXPECT_EQ(std::vector<BYTE>(rows, rows + 8), (std::vector<BYTE>{0x30, 0x20, 0, 0, 0x01, 0x20, 0, 0}));
    EXPECT_EQ(SizeofResource(nullptr, res), sizeof h + 16 + 8);

    HRSRC deep = FindResource(nullptr, MAKEINTRESOURCE(411), RT_BITMAP);
    ASSERT_NE(deep, nullptr);
    auto* d = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, deep)));
    std::memcpy(&h, d, sizeof h);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biClrUsed, 0u);
    // Blue comes first in each pixel: r is 0, 0, 255 and b is 255, 0, 0. The six bytes are padded
    // to eight.
    EXPECT_EQ(std::vector<BYTE>(d + sizeof h, d + sizeof h + 8), (std::vector<BYTE>{0, 0, 255, 255, 0, 0, 0, 0}));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(410), RT_TOOLBAR), nullptr);

    std::string error;
    EXPECT_FALSE(user::LoadResourceScript("412 BITMAP 3, 1, 1\nBEGIN\n \"#or\"\nEND\n", &error));
    EXPECT_EQ(error, "line 4: a bitmap of 1 bits has at most 2 colours");
    EXPECT_FALSE(user::LoadResourceScript("413 BITMAP 3, 1, 5\nBEGIN\n \"#or\"\nEND\n", &error));
    EXPECT_EQ(error, "line 1: a bitmap has 1, 4, 8, 24 or 32 bits per pixel");
}

// Pictures made at run time: rows top first in the record's bottom-up order, alpha dropped; a pixel count
// that does not match the size is refused and leaves the resource as it was.
TEST(BitmapResource, AddedFromPixels)
{
    ASSERT_TRUE(user::AddBitmapResource(414, 2, 2, {0x00FF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00123456u}));
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(414), RT_BITMAP);
    ASSERT_NE(res, nullptr);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, res)));
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biHeight, 2);
    const BYTE* rows = bytes + sizeof h;
    // The bottom row comes first: 0xFF0000FF gives 255, 0, 0 and 0x00123456 gives 0x56, 0x34,
    // 0x12, then two bytes of padding. The top row of red and green follows.
    EXPECT_EQ(std::vector<BYTE>(rows, rows + 16),
              (std::vector<BYTE>{255, 0, 0, 0x56, 0x34, 0x12, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}));
    HBITMAP picture = LoadBitmap(nullptr, MAKEINTRESOURCE(414));
    ASSERT_NE(picture, nullptr);
    DeleteObject(picture);

    const std::vector<uint32_t> tooFew(3, 0u);
    EXPECT_FALSE(user::AddBitmapResource(414, 2, 2, tooFew));
    // Zero pixels do match a width of 0, but an empty picture is refused all the same.
    EXPECT_FALSE(user::AddBitmapResource(415, 0, 2, {}));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(415), RT_BITMAP), nullptr);
    std::memcpy(&h, static_cast<const BYTE*>(LockResource(LoadResource(nullptr, FindResource(nullptr,
                    MAKEINTRESOURCE(414), RT_BITMAP)))), sizeof h);
    EXPECT_EQ(h.biWidth, 2);
}

}  // namespace

// NOT clears a bit of the statement's own defaults, wherever it stands among the style names.
TEST_F(UserTest, ControlStylesClearDefaultsWithNot)
{
    const char* script = R"(
101 DIALOG 0, 0, 100, 60
BEGIN
    LTEXT "a", 1, 0, 0, 10, 8
    LTEXT "b", 2, 0, 10, 10, 8, NOT WS_VISIBLE
    EDITTEXT 3, 0, 20, 10, 8, ES_AUTOHSCROLL | NOT WS_VISIBLE | NOT WS_TABSTOP
    EDITTEXT 4, 0, 30, 10, 8, NOT WS_TABSTOP | WS_DISABLED
    CONTROL "c", 5, "Button", BS_AUTOCHECKBOX | NOT WS_VISIBLE, 0, 40, 10, 8
    CONTROL "d", 6, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 50, 10, 8
END
)";
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(script, &error)) << error;
    const DialogTemplate* t = user::FindDialogTemplate(MAKEINTRESOURCE(101));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->items.size(), 6u);
    // Bits that must be on and bits that must be off; a style in neither is not checked.
    struct Row {
        DWORD set;
        DWORD clear;
    };
    // One row per control. Control 4 shows that NOT covers a single name: WS_DISABLED after it is
    // set. Control 6 shows that CONTROL starts out visible without saying so. ES_LEFT is 0 and
    // asks for nothing.
    const Row rows[] = {
        {WS_VISIBLE, 0},
        {0, WS_VISIBLE},
        {ES_AUTOHSCROLL, WS_VISIBLE | WS_TABSTOP},
        {WS_VISIBLE | WS_DISABLED | ES_LEFT, WS_TABSTOP},
        {BS_AUTOCHECKBOX, WS_VISIBLE},
        {WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(t->items[i].style & rows[i].set, rows[i].set) << "control " << i + 1;
        EXPECT_EQ(t->items[i].style & rows[i].clear, 0u) << "control " << i + 1;
    }
}

#undef IDR_MAIN
#undef ID_FILE_NEW
#undef ID_EDIT_UNDO
#undef IDD_ABOUT
#undef IDC_NAME
#undef IDS_HELLO
#undef IDC_PENCIL
