/*
 * Tests a toolbar from its resource to its clicks, and how it breaks buttons into rows. The first
 * test loads a toolbar script, reads the packed record back and builds the buttons from it, then
 * clicks them and compares what the parent heard. The second asks for row counts and rebuilds the
 * row lengths from the wrap flags on the buttons. The parent's procedure appends to one shared
 * list, which must be cleared before the clicks under test.
 */
#include <algorithm>
#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"
#include "platform/user/tests/Fixture.h"

namespace {

class ToolBar : public UserTest {};

// What the toolbar's parent heard: notification codes, and command ids as WM_COMMAND.
std::vector<std::pair<UINT, int>> heard;

// Notifications and commands go into the same list in order of arrival, so a test can check the
// order as well as the content. Recording comes first and default handling still follows.
LRESULT parentProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_NOTIFY)
        heard.push_back({reinterpret_cast<NMHDR*>(lp)->code, reinterpret_cast<NMTOOLBAR*>(lp)->iItem});
    else if (m == WM_COMMAND)
        heard.push_back({WM_COMMAND, LOWORD(wp)});
    return DefWindowProc(h, m, wp, lp);
}

TEST_F(ToolBar, ResourceLayoutAndDropDown)
{
    ASSERT_TRUE(user::LoadResourceScript("300 TOOLBAR 16, 15\nBEGIN\n BUTTON 100\n SEPARATOR\n BUTTON 101\nEND\n"));
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(300), RT_TOOLBAR);
    ASSERT_NE(res, nullptr);
    auto* rec = static_cast<const WORD*>(LockResource(LoadResource(nullptr, res)));
    // The record is a run of words: version 1, bitmap width 16 and height 15, three items, then
    // the ids. The separator is stored as id 0. Seven words make the 14 bytes checked next.
    EXPECT_EQ(std::vector<WORD>(rec, rec + 7), (std::vector<WORD>{1, 16, 15, 3, 100, 0, 101}));
    EXPECT_EQ(SizeofResource(nullptr, res), 14u);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(301), RT_TOOLBAR), nullptr);

    user::RegisterControlClasses();
    HWND parent = MakeOwnWindow(parentProc, "ToolBarParent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    for (DWORD flat : {DWORD{0}, TBSTYLE_FLAT}) {
        SCOPED_TRACE(flat);
        HWND tb = CreateWindowEx(0, TOOLBARCLASSNAME, nullptr, WS_CHILD | WS_VISIBLE | flat, 0, 0, 300, 30, parent,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
        ASSERT_NE(tb, nullptr);
        SendMessage(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessage(tb, TB_SETBITMAPSIZE, 0, MAKELONG(rec[1], rec[2]));
        std::vector<TBBUTTON> buttons;
        for (int i = 0; i < rec[3]; ++i) {
            WORD id = rec[4 + i];
            buttons.push_back({id ? i : 0, id, TBSTATE_ENABLED, id ? BTNS_BUTTON : BTNS_SEP, {}, 0, 0});
        }
        // The last button, id 101, becomes a drop-down; with the extended style below it gets an
        // arrow section of its own.
        buttons[2].fsStyle = BTNS_DROPDOWN;
        SendMessage(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        SendMessage(tb, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        // The button is the 16 by 15 bitmap plus 7 pixels each way: 23 by 22.
        EXPECT_EQ(SendMessage(tb, TB_GETBUTTONSIZE, 0, 0), MAKELONG(23, 22));
        RECT r0, r1, r2;
        SendMessage(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
        SendMessage(tb, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
        SendMessage(tb, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r2));
        // A separator is narrower on a flat bar, so the second button starts at 29 there and at 31
        // otherwise.
        int sep = flat ? 6 : 8;
        EXPECT_EQ(r0.right - r0.left, 23);
        EXPECT_EQ(r1.right - r1.left, sep);
        EXPECT_EQ(r2.left, 23 + sep);

        heard.clear();
        // Three pixels from the right edge is inside the arrow, which sends TBN_DROPDOWN (-710)
        // and no WM_COMMAND. The click on the plain button then gives the command alone.
        user::Click(r2.right - 3, 10);
        user::Click(r0.left + 5, 10);
        Pump();
        EXPECT_EQ(heard, (std::vector<std::pair<UINT, int>>{{static_cast<UINT>(-710), 101}, {WM_COMMAND, 100}}));
        DestroyWindow(tb);
    }
}

// Rows of even width: the count asked for when it can be made, else the next one down, or up when
// the larger flag is set; the bounds cover every row.
TEST_F(ToolBar, SetRowsBreaksButtonsIntoEvenRows)
{
    user::RegisterControlClasses();
    HWND parent = MakeOwnWindow(parentProc, "ToolBarRows", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    struct Case {
        int buttons, rows;
        bool larger;
        std::vector<int> rowLengths;
    };
    // Four buttons cannot make three even rows: two per row gives 2 rows and one per row gives 4,
    // so the flag decides between them. Seven in three rows works with three per row, the last row
    // holding the single one left over.
    const Case cases[] = {
        {6, 2, true, {3, 3}}, {5, 2, false, {3, 2}}, {6, 1, false, {6}},    {4, 3, false, {2, 2}},
        {4, 3, true, {1, 1, 1, 1}}, {2, 5, true, {1, 1}}, {7, 3, false, {3, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons << " buttons in " << c.rows << (c.larger ? " or more" : ""));
        HWND tb = CreateWindowEx(0, TOOLBARCLASSNAME, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 30, parent, nullptr,
                                 nullptr, nullptr);
        std::vector<TBBUTTON> buttons;
        for (int i = 0; i < c.buttons; ++i)
            buttons.push_back({i, 100 + i, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0});
        SendMessage(tb, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        RECT bounds{};
        // The low word carries the wanted row count and the high word the larger flag; the
        // resulting size is written to bounds.
        SendMessage(tb, TB_SETROWS, MAKEWPARAM(c.rows, c.larger), reinterpret_cast<LPARAM>(&bounds));
        // Starts with one open row of length 0. A button is counted in the open row, and its wrap
        // flag closes that row.
        std::vector<int> lengths{0};
        for (int i = 0; i < c.buttons; ++i) {
            TBBUTTON b{};
            SendMessage(tb, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
            ++lengths.back();
            // A wrap flag on the last button must not open another row, or the list would end with
            // an empty one.
            if ((b.fsState & TBSTATE_WRAP) && i + 1 < c.buttons)
                lengths.push_back(0);
        }
        EXPECT_EQ(lengths, c.rowLengths);
        EXPECT_EQ(SendMessage(tb, TB_GETROWS, 0, 0), static_cast<LRESULT>(c.rowLengths.size()));
        const int widest = *std::max_element(c.rowLengths.begin(), c.rowLengths.end());
        // The default button is 23 by 22, so two rows of three must give bounds of 69 by 44.
        EXPECT_EQ(bounds.right, widest * 23);
        EXPECT_EQ(bounds.bottom, static_cast<LONG>(c.rowLengths.size()) * 22);
        DestroyWindow(tb);
    }
}

}  // namespace
