/*
 * Checks the list box, edit, combo box, button, label, scroll bar, progress bar and slider through
 * the messages and input a program would use. The fixture registers the control classes and makes
 * one host window; the controls become its children, and their WM_COMMAND notifications land in a
 * shared list that tests empty before the step they watch. SendMessage acts at once, while typed
 * keys and clicks are followed by Pump before their effect is read. The host sits at the screen's
 * origin without a border, so a control's position in it is also its screen position, which some
 * clicks rely on.
 */
#include <climits>
#include <cstring>
#include <string>

#include "platform/user/Clipboard.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/Desktop.h"
#include "platform/user/Menu.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/tests/Fixture.h"

namespace {

// Pairs of control id and notification code, in order of arrival. It is global because a window
// procedure has no pointer to the running test, so it keeps its entries until someone clears it.
std::vector<std::pair<int, UINT>> notes;

LRESULT hostProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    // A control puts its window handle in lp; commands from menus and accelerators have zero there
    // and are not recorded.
    if (m == WM_COMMAND && lp)
        notes.push_back({LOWORD(wp), HIWORD(wp)});
    return DefWindowProc(h, m, wp, lp);
}

class ControlTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // The classes must exist before control() can create a window by class name.
        user::RegisterControlClasses();
        host = MakeOwnWindow(hostProc, "ControlHost", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
        // Cleared last, so a test starts with no entries from the one before it.
        notes.clear();
    }
    // For a child window the menu parameter carries the id, which comes back as the first half of
    // each entry in notes.
    HWND control(LPCSTR cls, DWORD style, int id, int x = 10, int y = 10, int cx = 200, int cy = 100)
    {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, host,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
    // Reads at most 255 characters; longer text is cut to fit the buffer with its terminator.
    std::string text(HWND h)
    {
        char buf[256] = {};
        GetWindowText(h, buf, sizeof buf);
        return buf;
    }
    HWND host = nullptr;
};

}  // namespace

TEST_F(ControlTest, ListBoxSelectionModesSortingAndSearch)
{
    // Sorting ignores case, so the order is Apple 0, apricot 1, banana 2, pear 3. The indexes
    // expected below rest on it, and a search from -1 begins with item 0.
    HWND sorted = control(WC_LISTBOX, LBS_SORT | LBS_NOTIFY, 1);
    for (const char* s : {"pear", "Apple", "banana", "apricot"})
        SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    char buf[32];
    SendMessage(sorted, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, "Apple");
    EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AP")), 0);
    EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);  // starts after index 0
    EXPECT_EQ(SendMessage(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BANANA")), 2);
    EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("kiwi")), LB_ERR);
    EXPECT_EQ(SendMessage(sorted, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buf)), LB_ERR);

    HWND multi = control(WC_LISTBOX, LBS_MULTIPLESEL | LBS_NOTIFY, 2, 220, 10);
    HWND ext = control(WC_LISTBOX, LBS_EXTENDEDSEL | LBS_NOTIFY, 3, 430, 10);
    for (HWND h : {multi, ext})
        for (const char* s : {"a", "b", "c", "d"})
            SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    int rowH = static_cast<int>(SendMessage(multi, LB_GETITEMHEIGHT, 0, 0));
    // Clicks the middle of a row, with the modifier keys held down around the click. The clock
    // moves on a second first, so that two clicks in a row do not count as a double click. The
    // lists have no border, so rows are measured from the window's top edge, and rowH from the
    // first list serves for both.
    auto clickRow = [&](HWND h, int row, bool shift, bool ctrl) {
        RECT r;
        GetWindowRect(h, &r);
        user::AdvanceClock(1000);
        if (shift)
            user::InjectKey(VK_SHIFT, true);
        if (ctrl)
            user::InjectKey(VK_CONTROL, true);
        user::Click(r.left + 5, r.top + row * rowH + rowH / 2);
        if (ctrl)
            user::InjectKey(VK_CONTROL, false);
        if (shift)
            user::InjectKey(VK_SHIFT, false);
        Pump();
    };
    clickRow(multi, 0, false, false);
    clickRow(multi, 2, false, false);
    clickRow(multi, 0, false, false);  // a second click unselects in multiple selection
    // Rows 0 and 2 were selected and row 0 was then taken out again, which leaves one item, index
    // 2.
    int items[4] = {};
    ASSERT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 1);
    EXPECT_EQ(items[0], 2);

    // The plain click selects row 1 and sets the anchor there. Shift on row 3 takes rows 1 to 3,
    // three items, and Ctrl on row 2 leaves 1 and 3.
    clickRow(ext, 1, false, false);
    clickRow(ext, 3, true, false);  // shift extends from the anchor
    EXPECT_EQ(SendMessage(ext, LB_GETSELCOUNT, 0, 0), 3);
    clickRow(ext, 2, false, true);  // ctrl toggles one
    EXPECT_EQ(SendMessage(ext, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_FALSE(SendMessage(ext, LB_GETSEL, 2, 0));
    EXPECT_EQ(SendMessage(ext, LB_SETCURSEL, 0, 0), LB_ERR);  // single-selection message

    // The list is three rows high. Index 4 therefore lies in column 4 / 3 = 1 and row 4 % 3 = 1,
    // which gives left 100 and top rowH.
    HWND columns = control(WC_LISTBOX, LBS_MULTICOLUMN | LBS_NOTIFY, 4, 10, 150, 200, 3 * rowH);
    SendMessage(columns, LB_SETCOLUMNWIDTH, 100, 0);
    for (const char* s : {"1", "2", "3", "4", "5"})
        SendMessage(columns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    RECT item;
    SendMessage(columns, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.left, 100);  // the fifth item opens the second column
    EXPECT_EQ(item.top, rowH);
    // Each of the three clicks on the list with id 2 reports once, the unselecting click included.
    size_t selChanges = std::count(notes.begin(), notes.end(), std::make_pair(2, LBN_SELCHANGE));
    EXPECT_EQ(selChanges, 3u);
}

TEST_F(ControlTest, PastingAnEmptyOrForeignClipboardBlockChangesNothing)
{
    HWND edit = control(WC_EDIT, WS_BORDER, 1, 10, 10, 200, 20);
    SetWindowText(edit, "kept");
    // The first block is a real handle with no bytes behind it, not even a terminator; the second
    // was never handed out by the allocator. A paste has to check both before reading.
    const HANDLE blocks[] = {GlobalAlloc(GMEM_MOVEABLE, 0), reinterpret_cast<HANDLE>(0x1234)};
    for (HANDLE block : blocks) {
        ASSERT_TRUE(OpenClipboard(edit));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
        SendMessage(edit, WM_PASTE, 0, 0);
        EXPECT_EQ(text(edit), "kept");
    }
    // Empties the clipboard so that the made-up handle does not stay there after the test.
    OpenClipboard(edit);
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(ControlTest, ScrollProgressAndTrackRangesAsWideAsIntHoldWithoutOverflow)
{
    HWND bar = control(WC_SCROLLBAR, SBS_HORZ, 1, 10, 10, 200, 16);
    // From INT_MIN to INT_MAX is a distance of 4294967295, which no int can hold, and the page and
    // position are at their largest as well.
    SCROLLINFO si{sizeof si, SIF_ALL, INT_MIN, INT_MAX, 0x7FFFFFFF, INT_MAX, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    Pump();
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
    EXPECT_EQ(got.nMin, INT_MIN);
    // The maximum is drawn in to INT_MIN + INT_MAX - 1 = -2, and the position, asked for at
    // INT_MAX, has to come down with it. The subtraction is done in long long so that the test
    // itself cannot overflow.
    EXPECT_EQ(static_cast<long long>(got.nMax) - got.nMin, INT_MAX - 1);
    EXPECT_LE(got.nPos, got.nMax);

    HWND progress = control(PROGRESS_CLASS, 0, 2, 10, 40, 200, 16);
    SendMessage(progress, PBM_SETRANGE32, static_cast<WPARAM>(INT_MIN), INT_MAX);
    SendMessage(progress, PBM_SETPOS, static_cast<WPARAM>(INT_MAX - 1), 0);
    // INT_MAX - 1 plus INT_MAX must stop at the top of the range instead of wrapping to a negative
    // number.
    SendMessage(progress, PBM_DELTAPOS, static_cast<WPARAM>(INT_MAX), 0);
    EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), INT_MAX);
    SendMessage(progress, PBM_SETSTEP, static_cast<WPARAM>(INT_MAX), 0);
    SendMessage(progress, PBM_STEPIT, 0, 0);

    HWND slider = control(TRACKBAR_CLASS, 0, 3, 10, 70, 200, 30);
    SendMessage(slider, TBM_SETRANGEMIN, FALSE, INT_MIN);
    SendMessage(slider, TBM_SETRANGEMAX, FALSE, INT_MAX);
    SendMessage(slider, TBM_SETPAGESIZE, 0, INT_MAX);
    SendMessage(slider, TBM_SETPOS, TRUE, INT_MAX - 5);
    // VK_NEXT is Page Down: a page of INT_MAX from INT_MAX - 5 must end at the maximum.
    SendMessage(slider, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), INT_MAX);
    Pump();
}

// Clicks on a slider's channel come quickly one after another: each pages the thumb, the second of a
// pair as well as the first.
TEST_F(ControlTest, QuickClicksOnTheSliderChannelEachPage)
{
    HWND slider = control(TRACKBAR_CLASS, 0, 3, 10, 70, 200, 30);
    SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessage(slider, TBM_SETPAGESIZE, 0, 10);
    // With the thumb at the far end, the point clicked near the left edge stays to the left of it
    // for all four pages, so each click pages down: 100 - 4 * 10 = 60.
    SendMessage(slider, TBM_SETPOS, TRUE, 100);
    POINT start{15, 15};
    ClientToScreen(slider, &start);
    // The clock is not advanced between clicks, unlike in clickRow, so they come close enough
    // together to pair up as double clicks.
    for (int i = 0; i < 4; ++i) {
        user::InjectMouseButton(user::LeftButton, true, start.x, start.y);
        user::InjectMouseButton(user::LeftButton, false, start.x, start.y);
    }
    Pump();
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 60);
}

TEST_F(ControlTest, ListBoxSearchesAndItemRectanglesTakeExtremeNumbers)
{
    HWND list = control(WC_LISTBOX, LBS_HASSTRINGS, 1);
    for (const char* s : {"apple", "banana", "apricot"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    struct Case {
        WPARAM after;
        LRESULT found;
    };
    // The list is unsorted: apple 0, banana 1, apricot 2. After index 0 the next match is 2. The
    // index after INT_MAX is 2147483648, which leaves 2 when divided by the three items, and
    // apricot matches there.
    const Case cases[] = {{static_cast<WPARAM>(-1), 0}, {0, 2}, {static_cast<WPARAM>(INT_MAX), 2}};
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, c.after, reinterpret_cast<LPARAM>("ap")), c.found) << static_cast<long long>(c.after);

    // Wide columns and tall items keep item rectangles in range.
    HWND columns = control(WC_LISTBOX, LBS_HASSTRINGS | LBS_MULTICOLUMN, 2, 10, 120, 200, 40);
    for (int i = 0; i < 40; ++i)
        SendMessage(columns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    // A column offset is the column number times this width, far beyond int. The right edge
    // expected below is capped at 32767, the largest signed 16-bit value.
    SendMessage(columns, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(INT_MAX), 0);
    SendMessage(columns, LB_SETITEMHEIGHT, 0, MAKELPARAM(0xFFFF, 0));
    RECT r{};
    ASSERT_EQ(SendMessage(columns, LB_GETITEMRECT, 39, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_EQ(r.right, 32767);
    Pump();
}

// A list made empty with a vertical bar hides the bar until its items pass the rows it shows, and
// shows it from then on, however often it was hidden (a file list filled after it was made).
TEST_F(ControlTest, ListBoxBarComesWithItemsThatDoNotFit)
{
    HWND list = control(WC_LISTBOX, LBS_NOTIFY | WS_VSCROLL, 1, 10, 10, 200, 100);
    // Reads the style afresh on each call, since the list itself sets and clears the bit as its
    // content changes.
    const auto barShown = [&] { return (GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL) != 0; };
    EXPECT_FALSE(barShown());
    // The second round shows that hiding the bar on LB_RESETCONTENT does not make the list forget
    // it was created with one.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 60; ++i)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("plan.qvx"));
        EXPECT_TRUE(barShown()) << round;
        // One notch towards the user scrolls three lines, so the top index goes from 0 to 3. The
        // cast to WORD keeps the bits of the negative delta in the high half.
        SendMessage(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3) << round;
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        EXPECT_FALSE(barShown()) << round;
    }
    // LBS_DISABLENOSCROLL keeps the bar in place even with no items.
    HWND kept = control(WC_LISTBOX, LBS_DISABLENOSCROLL | WS_VSCROLL, 2, 220, 10, 200, 100);
    EXPECT_TRUE((GetWindowLongPtr(kept, GWL_STYLE) & WS_VSCROLL) != 0);
    Pump();
}

// A list that grows taller brings back the rows above its top once all fit: the selection set while
// it was one row high must not leave the first items hidden above a blank space (a combo's list,
// dropped at its full height, showed only the items from the current one down).
TEST_F(ControlTest, ListBoxGrownTallShowsItsFirstRows)
{
    HWND list = control(WC_LISTBOX, LBS_HASSTRINGS | WS_VSCROLL, 1, 10, 10, 200, 18);
    for (int i = 0; i < 10; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("layer"));
    // With a single row in view, selecting item 5 has to scroll it to the top.
    SendMessage(list, LB_SETCURSEL, 5, 0);
    ASSERT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 5);
    SetWindowPos(list, nullptr, 0, 0, 200, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    SetWindowPos(list, nullptr, 0, 0, 200, 18, SWP_NOMOVE | SWP_NOZORDER);
    SendMessage(list, LB_SETTOPINDEX, 7, 0);
    // Sixty pixels are too few for ten rows, so the top may move up from 7 to fill the space but
    // must not jump to 0.
    SetWindowPos(list, nullptr, 0, 0, 200, 60, SWP_NOMOVE | SWP_NOZORDER);
    const LRESULT top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0) << "a list still too short for all keeps its place";
    EXPECT_LE(top, 7);
    Pump();
}

TEST_F(ControlTest, EditVariantsLimitPasswordReadOnlyAndNumbers)
{
    HWND limited = control(WC_EDIT, WS_BORDER, 1, 10, 10, 200, 20);
    SendMessage(limited, EM_LIMITTEXT, 4, 0);
    SetFocus(limited);
    notes.clear();
    // The limit lets four characters in, and the refused ones are reported with EN_MAXTEXT.
    user::TypeText("abcdef");
    Pump();
    EXPECT_EQ(text(limited), "abcd");
    EXPECT_NE(std::find(notes.begin(), notes.end(), std::make_pair(1, EN_MAXTEXT)), notes.end());

    HWND password = control(WC_EDIT, WS_BORDER | ES_PASSWORD, 2, 10, 40, 200, 20);
    SetFocus(password);
    user::TypeText("secret");
    Pump();
    SendMessage(password, EM_SETSEL, 0, -1);
    SendMessage(password, WM_COPY, 0, 0);
    EXPECT_EQ(text(password), "secret");
    OpenClipboard(host);
    HANDLE clip = GetClipboardData(CF_TEXT);
    // The handle may be null when nothing was copied. The text is copied into a string before
    // CloseClipboard, because the block belongs to the clipboard and must not be used after that.
    std::string copied = clip ? static_cast<const char*>(GlobalLock(clip)) : "";
    CloseClipboard();
    EXPECT_NE(copied, "secret");  // a password is never copied out
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');

    HWND readOnly = control(WC_EDIT, WS_BORDER | ES_READONLY, 3, 10, 70, 200, 20);
    SetWindowText(readOnly, "fixed");
    SetFocus(readOnly);
    // A character, Backspace and Delete are three separate ways to change text, and each has to be
    // refused.
    user::TypeText("x");
    user::TypeKey(VK_BACK);
    user::TypeKey(VK_DELETE);
    Pump();
    EXPECT_EQ(text(readOnly), "fixed");

    HWND number = control(WC_EDIT, WS_BORDER | ES_NUMBER, 4, 10, 100, 200, 20);
    SetFocus(number);
    user::TypeText("1a2-3");
    Pump();
    EXPECT_EQ(text(number), "123");

    HWND multi = control(WC_EDIT, WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 5, 10, 130, 200, 60);
    SetFocus(multi);
    // The typed line feed is stored as a carriage return and line feed, so line two starts at 3 +
    // 2 = 5. EM_LINELENGTH takes a character index, not a line number, hence the 5 there too.
    user::TypeText("one\ntwo");
    Pump();
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(multi, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessage(multi, EM_LINELENGTH, 5, 0), 3);
    user::TypeKey(VK_HOME);
    user::TypeKey(VK_UP, true);  // select from the start of line two up to line one
    // The selection runs from 0 to 5 and includes the line break, so deleting it leaves just the
    // second line.
    user::TypeKey(VK_DELETE);
    Pump();
    EXPECT_EQ(text(multi), "two");
}

TEST_F(ControlTest, ComboBoxFindsSelectsAndNotifies)
{
    // Sorted, the items are blue 0, green 1, red 2. The plain search matches the start of an item
    // in either case; the exact one needs the whole text, so "re" fails. Up then moves from red at
    // 2 to green at 1.
    HWND combo = control(WC_COMBOBOX, CBS_DROPDOWN | CBS_SORT, 7, 10, 10, 200, 120);
    for (const char* s : {"red", "green", "blue"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GR")), 1);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("re")), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("r")), 2);
    EXPECT_EQ(text(combo), "red");
    notes.clear();
    SetFocus(combo);
    user::TypeKey(VK_UP);
    Pump();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(text(combo), "green");
    EXPECT_NE(std::find(notes.begin(), notes.end(), std::make_pair(7, CBN_SELCHANGE)), notes.end());
    // Typing into a drop-down's edit reports edit changes, not selection changes.
    notes.clear();
    user::TypeText("x");
    Pump();
    EXPECT_NE(std::find(notes.begin(), notes.end(), std::make_pair(7, CBN_EDITCHANGE)), notes.end());
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 9, 0), CB_ERR);
}

TEST_F(ControlTest, ButtonsCheckThreeStateAndGroups)
{
    HWND three = control(WC_BUTTON, BS_AUTO3STATE, 1, 10, 10, 100, 20);
    // The button starts unchecked, and each click moves it one state on; the third brings it back
    // to the start.
    for (UINT expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        SendMessage(three, BM_CLICK, 0, 0);
        EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected));
    }
    // WS_GROUP opens a group that runs to the next control with that style, so a and b belong
    // together and the third button begins a group of its own.
    HWND a = control(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 2, 10, 40, 100, 20);
    HWND b = control(WC_BUTTON, BS_AUTORADIOBUTTON, 3, 10, 60, 100, 20);
    HWND other = control(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 80, 100, 20);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(a, BM_CLICK, 0, 0);
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group is left alone
    EnableWindow(b, FALSE);
    // The clicks above have already left entries, so they are cleared to make an empty list mean
    // that this click reported nothing.
    notes.clear();
    RECT r;
    GetWindowRect(b, &r);
    user::Click(r.left + 3, r.top + 3);
    Pump();
    EXPECT_TRUE(notes.empty());  // a disabled button takes no clicks
}

// A group box made before its check boxes lies above them; a click on a box still ticks it.
TEST_F(ControlTest, CheckBoxesInsideAGroupBoxMadeBeforeThemTakeClicks)
{
    HWND group = control(WC_BUTTON, BS_GROUPBOX, 1, 10, 10, 200, 100);
    HWND box = control(WC_BUTTON, BS_AUTOCHECKBOX, 2, 20, 30, 150, 20);
    RECT r;
    GetWindowRect(box, &r);
    EXPECT_EQ(WindowFromPoint(POINT{r.left + 5, r.top + 5}), box);
    user::Click(r.left + 5, r.top + 5);
    Pump();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    GetWindowRect(group, &r);
    // The point is at x 15, left of the check box, which begins at 20. Only the group box covers
    // it there, so the hit falls through to the host.
    EXPECT_EQ(WindowFromPoint(POINT{r.left + 5, r.bottom - 5}), host) << "the group box itself takes no clicks";
}

// A label enabled or disabled again is drawn again, greyed or not.
TEST_F(ControlTest, LabelsAreRedrawnWhenEnabledOrDisabled)
{
    HWND label = control(WC_STATIC, SS_LEFT, 5, 10, 10, 100, 12);
    // The label starts enabled, so FALSE comes first: both turns are real changes of state.
    // Validating beforehand leaves the call to EnableWindow as the one source of the update area.
    for (BOOL enable : {FALSE, TRUE}) {
        Pump();
        ValidateRect(label, nullptr);
        EnableWindow(label, enable);
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(label, &update, FALSE)) << enable;
        EXPECT_FALSE(IsRectEmpty(&update)) << enable;
    }
}

namespace {

// Holds copies, because the structure behind lp is only good while its message is being handled.
std::vector<DRAWITEMSTRUCT> drawn;

LRESULT drawHostProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_DRAWITEM) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
    if (m == WM_MEASUREITEM) {
        // Gives a height for owner-drawn items; the TRUE returned here and for WM_DRAWITEM tells
        // the sender that the message was handled.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 18;
        return TRUE;
    }
    return DefWindowProc(h, m, wp, lp);
}

}  // namespace

// A drop-down combo keeps its field's height whenever it is sized: the height asked for is its list's,
// so a toolbar that places it by its window's height finds it on the bar, not hundreds of pixels above.
TEST_F(ControlTest, DropDownComboSizedLaterKeepsItsFieldHeight)
{
    HWND combo = control(WC_COMBOBOX, CBS_DROPDOWNLIST, 8, 10, 10, 125, 120);
    RECT created;
    GetWindowRect(combo, &created);
    const int field = created.bottom - created.top;
    // The combo was created 120 high, so a window under 40 shows that the height went to the list
    // and not to the field.
    ASSERT_LT(field, 40);
    SetWindowPos(combo, nullptr, 20, 30, 140, 550, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT sized;
    GetWindowRect(combo, &sized);
    EXPECT_EQ(sized.bottom - sized.top, field);
    EXPECT_EQ(sized.right - sized.left, 140);
    RECT dropped;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // The dropped rectangle covers the field and the list together, so the 550 asked for is the
    // height of both.
    EXPECT_EQ(dropped.bottom - dropped.top, 550) << "the list drops as far as asked";

    HWND simple = control(WC_COMBOBOX, CBS_SIMPLE, 9, 10, 60, 125, 120);
    SetWindowPos(simple, nullptr, 0, 0, 125, 200, SWP_NOMOVE | SWP_NOZORDER);
    RECT whole;
    GetWindowRect(simple, &whole);
    EXPECT_EQ(whole.bottom - whole.top, 200) << "a simple combo shows its list inside";
}

TEST_F(ControlTest, OwnerDrawnDropDownItemsComeBackAsTheComboBoxs)
{
    HWND owner = MakeOwnWindow(drawHostProc, "DrawHost", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    // Created directly instead of through control(), because WM_DRAWITEM goes to the parent and
    // only drawHostProc records it.
    HWND combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                10, 10, 150, 120, owner, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(33)), nullptr, nullptr);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    drawn.clear();
    Pump();
    // Without this check the loop would pass with nothing drawn. Items painted by the drop-down
    // list must still name the combo, not the list, as their control.
    ASSERT_FALSE(drawn.empty());
    for (const DRAWITEMSTRUCT& d : drawn) {
        EXPECT_EQ(d.CtlType, ODT_COMBOBOX);
        EXPECT_EQ(d.CtlID, 33u);
        EXPECT_EQ(d.hwndItem, combo);
    }
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// A click that brings the focus into a field selects its text, so typing replaces the value; once the
// field has the focus a click places the caret.
TEST_F(ControlTest, ClickIntoAnEditSelectsItsTextAndTypingReplacesIt)
{
    HWND other = control(WC_EDIT, WS_BORDER, 1, 10, 10, 200, 20);
    HWND scale = control(WC_EDIT, WS_BORDER, 2, 10, 40, 200, 20);
    SetWindowText(scale, "4800");
    SetFocus(other);
    // The point (30, 50) is inside the second field, which covers x 10 to 210 and y 40 to 60,
    // while the focus is still in the first.
    user::Click(30, 50);
    user::TypeText("64");
    Pump();
    EXPECT_EQ(text(scale), "64");
    // The click is far to the right of the two characters, so the caret lands after them and 0 is
    // appended. Had the text been selected again, only "0" would be left.
    user::Click(190, 50);
    user::TypeText("0");
    Pump();
    EXPECT_EQ(text(scale), "640") << "a click in the focused field places the caret";
}

// Ctrl+A (its character, 1) takes the whole text of a one-line or many-line field: typing replaces it.
TEST_F(ControlTest, CtrlAInAnEditTakesAllTheTextAndTypingReplacesIt)
{
    for (const DWORD style : {DWORD(WS_BORDER), DWORD(WS_BORDER | ES_MULTILINE | ES_WANTRETURN)}) {
        SCOPED_TRACE(style);
        HWND edit = control(WC_EDIT, style, 3, 10, 70, 200, 60);
        SetWindowText(edit, (style & ES_MULTILINE) != 0 ? "print(1)\r\nprint(2)" : "print(1)");
        SetFocus(edit);
        // Sent straight to the field, so the whole text is already selected when Pump delivers the
        // typed characters.
        SendMessage(edit, WM_CHAR, 1, 0);
        user::TypeText("x = 3");
        Pump();
        EXPECT_EQ(text(edit), "x = 3");
        DestroyWindow(edit);
    }
}

TEST_F(ControlTest, MultiLineEditScrollsByBarWheelAndCaret)
{
    HWND edit = control(WC_EDIT, WS_BORDER | ES_MULTILINE | WS_VSCROLL, 9, 10, 10, 200, 50);
    // This local hides the fixture's text() method for the rest of the test.
    std::string text;
    // Each of the 20 lines ends with a line break, so an empty line with index 20 follows the last
    // one.
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SetWindowText(edit, text.c_str());
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    LRESULT first = SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 0);
    // The bar's position is counted in lines, so it must equal the first visible line.
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), first);
    SendMessage(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * 5), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SetFocus(edit);
    user::TypeKey(VK_END, false, true);  // Ctrl+End: the caret goes to the end and the view follows
    Pump();
    EXPECT_GE(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 17);
}
