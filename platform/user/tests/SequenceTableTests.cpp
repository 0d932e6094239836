/*
 * Checks which messages a window operation sends, and in what order, against fixed lists. Build
 * makes two top-level windows and a child and then clears the log, so what follows holds the
 * operation's messages alone. The first test runs every table row in a freshly reset window system
 * and compares the messages of one window. The second looks at the parameters of the size, frame
 * and activation messages.
 */
#include <functional>

#include "platform/user/tests/Fixture.h"

namespace {

struct World {
    HWND top = nullptr;
    HWND other = nullptr;
    HWND child = nullptr;
};

struct SequenceCase {
    const char* name;
    // Takes the windows by reference when it runs, because the table is written before Build has
    // made any.
    std::function<void(World&)> action;
    const char* target;  // "top", "other" or "child": whose messages are compared
    std::vector<UINT> expected;
};

class SequenceTable : public UserTest {
protected:
    World world;
    void Build()
    {
        // top is made after other, so it is the active window when a case starts; the two
        // activation cases depend on that.
        world.other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 0, 200, 200);
        world.top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
        world.child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, world.top, 9);
        Clear();
    }
    HWND Target(const char* t) const
    {
        std::string s = t;
        // Any name but top and other means the child.
        return s == "top" ? world.top : s == "other" ? world.other : world.child;
    }
};

}  // namespace

TEST_F(SequenceTable, WindowOperationsSendTheRecordedMessagesInOrder)
{
    // Showing a hidden child clears the log midway, so the messages of hiding drop out. A plain
    // move brings WM_MOVE without WM_NCCALCSIZE or WM_SIZE, a plain resize the reverse, and
    // minimising or maximising brings all three.
    const std::vector<SequenceCase> cases = {
        {"hide a child", [](World& w) { ShowWindow(w.child, SW_HIDE); }, "child",
         {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {"show a hidden child", [](World& w) { ShowWindow(w.child, SW_HIDE); UserTest::log.clear(); ShowWindow(w.child, SW_SHOW); },
         "child", {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {"move only", [](World& w) { SetWindowPos(w.top, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, "top",
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        {"size only", [](World& w) { SetWindowPos(w.top, nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER); }, "top",
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {"activate the other", [](World& w) { SetActiveWindow(w.other); }, "top", {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}},
        {"other becomes active", [](World& w) { SetActiveWindow(w.other); }, "other",
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}},
        {"focus a child", [](World& w) { SetFocus(w.child); }, "child", {WM_SETFOCUS}},
        {"minimise", [](World& w) { ShowWindow(w.top, SW_MINIMIZE); }, "top",
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
        {"maximise", [](World& w) { ShowWindow(w.top, SW_SHOWMAXIMIZED); }, "top",
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
        {"close by message", [](World& w) { SendMessage(w.child, WM_CLOSE, 0, 0); }, "child",
         {WM_CLOSE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_DESTROY, WM_NCDESTROY}},
        {"parent hears of a child's end", [](World& w) { DestroyWindow(w.child); }, "top", {WM_PARENTNOTIFY}},
        {"enable and disable", [](World& w) { EnableWindow(w.top, FALSE); EnableWindow(w.top, TRUE); }, "top",
         {WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE, WM_ENABLE}},  // the disabled window gives up the focus
        {"text", [](World& w) { SetWindowText(w.top, "T"); }, "top", {WM_SETTEXT}},
        {"capture", [](World& w) { SetCapture(w.child); SetCapture(w.top); ReleaseCapture(); }, "child", {WM_CAPTURECHANGED}},
    };
    for (const SequenceCase& c : cases) {
        // The reset goes before the clearing, so whatever the old windows still log does not reach
        // the next comparison. Build then fills world with new handles.
        user::ResetWindowSystem();
        UserTest::log.clear();
        Build();
        c.action(world);
        EXPECT_EQ(Messages(Target(c.target)), c.expected) << c.name;
    }
}

TEST_F(SequenceTable, ParametersCarryWhatTheClassLibraryReads)
{
    Build();
    recordAll = true;
    SetWindowPos(world.top, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
    RECT c;
    GetClientRect(world.top, &c);
    for (auto& r : log) {
        if (r.hwnd != world.top)
            continue;
        if (r.msg == WM_SIZE) {
            EXPECT_EQ(r.wp, SIZE_RESTORED);
            // The client size, not the 400 by 250 of the whole window: width in the low word,
            // height in the high word.
            EXPECT_EQ(LOWORD(r.lp), c.right);
            EXPECT_EQ(HIWORD(r.lp), c.bottom);
        }
        if (r.msg == WM_NCCALCSIZE) {
            // TRUE tells the receiver that lParam points to NCCALCSIZE_PARAMS, not to a single
            // RECT.
            EXPECT_EQ(r.wp, static_cast<WPARAM>(TRUE));
        }
    }
    // Drops the WM_SIZE of the first part, which would fail the check for SIZE_MINIMIZED.
    Clear();
    ShowWindow(world.top, SW_MINIMIZE);
    for (auto& r : log) {
        if (r.hwnd == world.top && r.msg == WM_SIZE) {
            EXPECT_EQ(r.wp, SIZE_MINIMIZED);
            EXPECT_EQ(r.lp, 0);
        }
    }
    Clear();
    // top is still minimised from the step above, so the high word must be set when it becomes
    // active again. Testing for WA_ACTIVE skips a message that announces its loss of activation.
    SetActiveWindow(world.other);
    SetActiveWindow(world.top);
    for (auto& r : log) {
        if (r.hwnd == world.top && r.msg == WM_ACTIVATE && LOWORD(r.wp) == WA_ACTIVE) {
            EXPECT_EQ(HIWORD(r.wp), 1);  // minimised flag
        }
    }
}
