/*
 * Checks menus from plain item editing to pop-ups, the menu bar, accelerators, owner drawing and
 * hooks. TrackPopupMenu runs its own message loop and returns only when the menu closes, so the
 * tests queue their keys and clicks before calling it. What has to happen while a menu is open is
 * done from the owner's window procedure or from a message-filter hook. Those are plain functions,
 * so they share their targets and logs with the tests through file globals, which are cleared
 * before use.
 */
#include "platform/user/Menu.h"
#include "platform/user/tests/Fixture.h"

namespace {

std::vector<WPARAM> commands;
std::vector<UINT> commandsAndKeys;  // WM_COMMAND and WM_KEYDOWN as the owner gets them
std::vector<HMENU> initPopups;
// A menu to be clicked once it is open, or null for no click. clickItem is the item's position,
// separators counted, and has a meaning only while clickTarget is set.
HMENU clickTarget = nullptr;
int clickItem = -1;

// Owner of the menus in most tests. It logs what it receives, updates items as a pop-up opens and,
// when clickTarget is set, clicks an item from inside the menu's own loop.
LRESULT menuOwnerProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COMMAND || m == WM_KEYDOWN)
        commandsAndKeys.push_back(m);
    switch (m) {
    case WM_COMMAND:
        commands.push_back(LOWORD(wp));
        return 0;
    case WM_INITMENUPOPUP:
        // This runs for every pop-up that opens under this owner. The two calls below go by
        // command id, so a menu without items 10 and 11 stays as it is.
        initPopups.push_back(reinterpret_cast<HMENU>(wp));
        // Update handlers enable and check items as the pop-up opens.
        EnableMenuItem(reinterpret_cast<HMENU>(wp), 10, MF_ENABLED);
        CheckMenuItem(reinterpret_cast<HMENU>(wp), 11, MF_CHECKED);
        // WM_INITMENUPOPUP arrives before the pop-up is shown, when its items have no place on
        // screen yet. A posted message is handled later by the menu's loop, with the pop-up open.
        if (clickTarget)
            PostMessage(h, WM_APP, 0, 0);
        return 0;
    case WM_APP: {
        // The pop-up is open now: click its item.
        RECT r;
        if (GetMenuItemRect(h, clickTarget, static_cast<UINT>(clickItem), &r)) {
            user::InjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            user::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        // One request gives at most one click; without this, each later pop-up would be clicked
        // too.
        clickTarget = nullptr;
        return 0;
    }
    default:
        return DefWindowProc(h, m, wp, lp);
    }
}

}  // namespace

namespace probe {
// The first menu message copies the rectangle of item 0 to out, and done stops later messages from
// writing it again. The rectangle has to be taken during the menu loop because the pop-up is gone
// when TrackPopupMenuEx returns.
bool done = false;
HMENU menu = nullptr;
RECT* out = nullptr;
LRESULT filter(int code, WPARAM, LPARAM)
{
    if (code == MSGF_MENU && !done) {
        done = true;
        GetMenuItemRect(nullptr, menu, 0, out);
    }
    // Zero lets the menu handle the message as usual.
    return 0;
}
}  // namespace probe

// Gives each test a frame with a File menu (New 1, Open 2, a separator, Exit 3) and an Edit menu
// (Undo 10, Copy 11). Undo starts greyed so that a test can see the update at opening enable it.
class MenuTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        commands.clear();
        commandsAndKeys.clear();
        initPopups.clear();
        clickTarget = nullptr;
        WNDCLASS wc{};
        wc.lpfnWndProc = menuOwnerProc;
        wc.lpszClassName = "MenuOwner";
        RegisterClass(&wc);
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 1, "&New\tCtrl+N");
        AppendMenu(file, MF_STRING, 2, "&Open...");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING, 3, "E&xit");
        edit = CreatePopupMenu();
        AppendMenu(edit, MF_STRING | MF_GRAYED, 10, "&Undo");
        AppendMenu(edit, MF_STRING, 11, "&Copy");
        bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
        frame = CreateWindowEx(0, "MenuOwner", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr, bar, nullptr, nullptr);
        // Handles the messages left from creating the window before a test queues its own input.
        Pump();
    }
    HMENU file = nullptr, edit = nullptr, bar = nullptr;
    HWND frame = nullptr;
};

TEST_F(MenuTest, PopupReturnsTheChosenCommandByKeyboardAndByMouse)
{
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 101, "&Alpha");
    AppendMenu(popup, MF_STRING | MF_GRAYED, 102, "&Beta");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING, 103, "&Gamma");
    // The three Down keys go to positions 0, 1 and 3, so Enter picks Gamma with id 103. All four
    // keys wait in the queue until the menu loop reads them.
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_DOWN);  // over the disabled item: it can be selected, not chosen
    user::TypeKey(VK_DOWN);  // the separator is skipped
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr), 103);
    EXPECT_EQ(user::OpenMenuDepth(), 0);

    user::TypeKey('A');
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr), 101);

    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr), 0);

    // Without TPM_RETURNCMD the command is posted to the owner.
    clickTarget = popup;
    // Position 3 is Gamma, since the separator takes position 2.
    clickItem = 3;
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 100, 100, 0, frame, nullptr));
    // The command is still in the queue when TrackPopupMenu returns, so it must be pumped before
    // the log is checked.
    Pump();
    EXPECT_EQ(commands, (std::vector<WPARAM>{103}));
    // One entry for each of the four pop-ups opened so far. The commands log holds just 103, which
    // shows that the TPM_RETURNCMD calls sent no WM_COMMAND.
    EXPECT_EQ(initPopups.size(), 4u);

    // A click outside closes the menu with no command.
    user::Click(5, 1000);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr), 0);
    DestroyMenu(popup);
}

TEST_F(MenuTest, APointerStandingStillDoesNotTakeTheKeyboardsSubmenuAway)
{
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 201, "&Ballast");
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 101, "&Alpha");
    AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Show");
    // The pointer rests where the pop-up's first item will appear.
    user::InjectMouseMove(120, 106);
    Pump();
    user::TypeKey('S');
    // This move repeats the same point, which lies on Alpha: 20 pixels right of and 6 below the
    // pop-up's corner. If it selected Alpha, the submenu would close and B would find no item.
    user::InjectMouseMove(120, 106);
    user::TypeKey('B');
    // The Escapes end the menu loops if B chose nothing, so a failure shows as a wrong result and
    // not as a test that hangs. After a success they are left over for the Pump below.
    user::TypeKey(VK_ESCAPE);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, frame, nullptr), 201);
    Pump();
    DestroyMenu(popup);
}

TEST_F(MenuTest, ExcludeRectangleKeepsThePopupClear)
{
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 1, "One");
    RECT seen{};
    clickTarget = nullptr;
    // The requested point (100, 100) lies inside the excluded rectangle, so the pop-up has to
    // move. With TPM_VERTICAL it is expected below, at 130 or lower.
    TPMPARAMS params{sizeof(TPMPARAMS), {90, 90, 200, 130}};
    user::TypeKey(VK_DOWN);
    probe::done = false;
    probe::menu = popup;
    probe::out = &seen;
    // The hook must be in place before tracking starts. If it never ran, seen would stay all zero
    // and the check on its top would fail.
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, probe::filter, nullptr, 0);
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_VERTICAL, 100, 100, frame, &params), 1);
    UnhookWindowsHookEx(hook);
    EXPECT_GE(seen.top, 130);
    DestroyMenu(popup);
}

TEST_F(MenuTest, MenuBarOpensByAltF10MnemonicsAndMouse)
{
    // Alt alone: the bar takes the keyboard; Down opens File, Enter chooses New.
    user::TypeKey(VK_MENU);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    Pump();
    EXPECT_EQ(commands, (std::vector<WPARAM>{1}));

    // Alt+F opens File; the mnemonic o chooses Open.
    commands.clear();
    user::TypeKey('F', false, false, true);
    user::TypeKey('O');
    Pump();
    EXPECT_EQ(commands, (std::vector<WPARAM>{2}));

    // F10, Right to Edit, Down opens it; the update made Undo available as it opened.
    commands.clear();
    initPopups.clear();
    user::TypeKey(VK_F10);
    user::TypeKey(VK_RIGHT);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    Pump();
    // Undo was greyed in SetUp, so its command can arrive only because the owner enabled it in
    // WM_INITMENUPOPUP.
    EXPECT_EQ(commands, (std::vector<WPARAM>{10}));
    // A single entry also shows that moving right along the bar did not open File on the way.
    ASSERT_EQ(initPopups.size(), 1u);
    EXPECT_EQ(initPopups[0], edit);
    EXPECT_EQ(GetMenuState(edit, 11, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    // Mouse: a click on File opens it, a click on Exit chooses it.
    commands.clear();
    RECT r;
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &r));
    // Set before the click on File: opening that menu makes the owner post WM_APP, which then
    // clicks position 3, Exit.
    clickTarget = file;
    clickItem = 3;
    user::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_EQ(commands, (std::vector<WPARAM>{3}));
}

TEST_F(MenuTest, ACommandChosenByKeysRunsBeforeTheKeysTypedStraightAfter)
{
    // Alt+E, C and Enter typed at once: Copy runs before the Enter reaches the window.
    SetFocus(frame);
    user::TypeKey('E', false, false, true);
    user::TypeKey('C');
    user::TypeKey(VK_RETURN);
    Pump();
    EXPECT_EQ(commands, (std::vector<WPARAM>{11}));
    // The order is the point here. Alt+E arrives as a system key and C is used up by the menu, so
    // Enter is the one WM_KEYDOWN in the log, and it must come after the command.
    EXPECT_EQ(commandsAndKeys, (std::vector<UINT>{WM_COMMAND, WM_KEYDOWN}));
}

TEST_F(MenuTest, AcceleratorsSendCommandsUnlessTheMenuDisablesThem)
{
    // Ctrl+N stands for New and F5 for Undo, which is greyed below. The N typed without Ctrl
    // matches no entry, so just one command is expected.
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'N', 1}, {FVIRTKEY, VK_F5, 10}};
    HACCEL table = CreateAcceleratorTable(keys, 2);
    EnableMenuItem(edit, 10, MF_GRAYED);
    user::TypeKey('N', false, true);
    user::TypeKey(VK_F5);
    user::TypeKey('N');
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // A message the table has translated is not dispatched, or the window would get the key as
        // well as the command.
        if (TranslateAccelerator(frame, table, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_EQ(commands, (std::vector<WPARAM>{1}));
    DestroyAcceleratorTable(table);
}

TEST_F(UserTest, MenuItemsAndStates)
{
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "One");
    AppendMenu(m, MF_STRING, 3, "Three");
    // With MF_BYCOMMAND the 3 names the item with id 3, and the new one goes in front of it,
    // giving the order 1, 2, 3.
    InsertMenu(m, 3, MF_BYCOMMAND | MF_STRING, 2, "Two");
    ASSERT_EQ(GetMenuItemCount(m), 3);
    EXPECT_EQ(GetMenuItemID(m, 1), 2u);
    // Items 1 to 3 form the radio group and 3 is the one checked; the mark is both a state and a
    // type, so both are read back.
    CheckMenuRadioItem(m, 1, 3, 3, MF_BYCOMMAND);
    EXPECT_EQ(GetMenuState(m, 3, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_STATE;
    GetMenuItemInfo(m, 3, FALSE, &mi);
    EXPECT_TRUE(mi.fType & MFT_RADIOCHECK);
    SetMenuDefaultItem(m, 1, FALSE);
    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), 1u);
    char buf[16];
    GetMenuString(m, 1, buf, sizeof buf, MF_BYPOSITION);
    EXPECT_STREQ(buf, "Two");
    EXPECT_TRUE(DeleteMenu(m, 2, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(m), 2);
    // An unknown id gives all bits set, so this value must be ruled out before testing single
    // flags such as MF_CHECKED.
    EXPECT_EQ(GetMenuState(m, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
    DestroyMenu(m);
    EXPECT_FALSE(IsMenu(m));
}

namespace {

std::vector<UINT> measuredItems, drawnItems;

// Answers both owner-draw messages: an item is given a size of 80 by 24 when measured, and when
// drawn its data must be the value passed to AppendMenu.
LRESULT ownerDrawProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_MEASUREITEM) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        measuredItems.push_back(mi->itemID);
        mi->itemWidth = 80;
        mi->itemHeight = 24;
        return TRUE;
    }
    if (m == WM_DRAWITEM) {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        EXPECT_EQ(di->CtlType, ODT_MENU);
        EXPECT_EQ(di->itemData, 0x1234u);
        drawnItems.push_back(di->itemID);
        return TRUE;
    }
    return DefWindowProc(h, m, wp, lp);
}

}  // namespace

TEST_F(UserTest, OwnerDrawnMenuItemsAreMeasuredAndDrawnByTheOwner)
{
    HWND owner = MakeOwnWindow(ownerDrawProc, "OwnerDrawOwner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HMENU popup = CreatePopupMenu();
    // For an owner-drawn item the last argument is not text but a value handed back as itemData,
    // so any number can be cast to the pointer type.
    AppendMenu(popup, MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0x1234)));
    measuredItems.clear();
    drawnItems.clear();
    struct Filter {
        static LRESULT proc(int code, WPARAM, LPARAM)
        {
            // Paint the open pop-up before choosing, as a screen would.
            if (code == MSGF_MENU)
                user::PaintAll();
            return 0;
        }
    };
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, Filter::proc, nullptr, 0);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 7);
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(measuredItems.empty());
    EXPECT_FALSE(drawnItems.empty());
    DestroyMenu(popup);
}

namespace {

std::vector<UINT> mouseHookSeen;
HHOOK mouseHook = nullptr;

// Logs every mouse message before deciding, so swallowed ones are in the list too. A non-zero
// return keeps a message from its window; the others go on to the next hook.
LRESULT eatRightClicks(int code, WPARAM wp, LPARAM lp)
{
    mouseHookSeen.push_back(static_cast<UINT>(wp));
    if (code == HC_ACTION && (wp == WM_RBUTTONDOWN || wp == WM_RBUTTONUP))
        return 1;
    return CallNextHookEx(mouseHook, code, wp, lp);
}

}  // namespace

TEST_F(UserTest, MouseHookSeesAndCanEatMouseMessages)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    mouseHookSeen.clear();
    mouseHook = SetWindowsHookEx(WH_MOUSE, eatRightClicks, nullptr, 0);
    Clear();
    user::Click(10, 10, user::RightButton);
    // Moves the clock on so that the left click stands apart from the right one.
    user::AdvanceClock(1000);
    user::Click(10, 10, user::LeftButton);
    Pump();
    UnhookWindowsHookEx(mouseHook);
    auto msgs = Messages(w);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_RBUTTONDOWN), 0);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_LBUTTONDOWN), 1);
    EXPECT_NE(std::find(mouseHookSeen.begin(), mouseHookSeen.end(), WM_RBUTTONDOWN), mouseHookSeen.end());
}

TEST_F(MenuTest, SystemMenuOpensWithAltSpaceAndClosesTheWindow)
{
    user::TypeKey(VK_SPACE, false, false, true);
    user::TypeKey('C');  // "&Close"
    Pump();
    EXPECT_FALSE(IsWindow(frame));
}

namespace {

// The reply to WM_MENUCHAR holds an item position in its low word and an action in its high word.
// Position 1 is the second item; 500 and 600 lie far beyond the two items of the menu.
LRESULT menuCharProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_MENUCHAR && LOWORD(wp) == 'q')
        return MAKELRESULT(1, MNC_EXECUTE);  // 'q' means the second item
    if (m == WM_MENUCHAR && LOWORD(wp) == 'z')
        return MAKELRESULT(500, MNC_EXECUTE);
    if (m == WM_MENUCHAR && LOWORD(wp) == 'x')
        return MAKELRESULT(600, MNC_SELECT);
    if (m == WM_COMMAND) {
        commands.push_back(LOWORD(wp));
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

}  // namespace

TEST_F(UserTest, MenuCharLetsTheOwnerChooseForUnknownKeys)
{
    HWND owner = MakeOwnWindow(menuCharProc, "MenuCharOwner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 1, "&One");
    AppendMenu(popup, MF_STRING, 2, "&Two");
    user::TypeKey('Q');
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 2);
    // Items the menu does not have are ignored.
    user::TypeKey('Z');
    user::TypeKey('X');
    // Z and X must leave the menu open with nothing chosen, so it takes Escape to end it, with 0
    // as the result.
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    DestroyMenu(popup);
}
