/*
 * Tests when a tooltip appears and disappears as the mouse moves between tools, clicks and comes
 * back. Time is virtual: runUntil dispatches messages and moves the clock on only when the queue
 * is empty, so delays pass without real waiting. The tips subclass the window they watch, so the
 * tests only inject mouse input and relay nothing. The host's procedure logs notification codes
 * and supplies the text for a tool that asks for it.
 */
#include <cstring>

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/tests/Fixture.h"

namespace {

std::vector<UINT> tipNotes;

// Answers TTN_GETDISPINFO by writing into the buffer inside the notification struct, which needs
// room for the text and its terminator. Returning 0 for TTN_SHOW leaves the placing of the tip to
// the control.
LRESULT tipHostProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        tipNotes.push_back(hdr->code);
        if (hdr->code == TTN_GETDISPINFO)
            std::strcpy(reinterpret_cast<NMTTDISPINFO*>(lp)->szText, "Asked for");
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

// Runs the loop until `done` or the virtual clock has moved `limitMs` on.
template <class F>
void runUntil(F done, DWORD limitMs)
{
    DWORD start = user::Now();
    MSG m;
    // The unsigned difference stays right even if the clock wraps between the two readings. A
    // `done` that never holds turns the call into a fixed wait.
    while (!done() && user::Now() - start < limitMs) {
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        } else {
            // Moves on only when no message is waiting, in small steps, so work that falls due is
            // handled near its own time. Without this step an idle queue would loop for ever.
            user::AdvanceClock(10);
        }
    }
}

}  // namespace

TEST_F(UserTest, ToolTipShowsAfterTheMouseRestsAndHidesWhenItMovesOn)
{
    user::RegisterControlClasses();
    HWND host = MakeOwnWindow(tipHostProc, "TipHost", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND tip = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    // The two tools cover x from 0 to 100 and from 150 to 300, which leaves a gap between them.
    // The first has a fixed text, the second asks the host for its text when needed.
    TOOLINFO left{sizeof(TOOLINFO), TTF_SUBCLASS, host, 1, {0, 0, 100, 200}, nullptr, const_cast<LPSTR>("Left half"), 0};
    TOOLINFO right{sizeof(TOOLINFO), TTF_SUBCLASS, host, 2, {150, 0, 300, 200}, nullptr, LPSTR_TEXTCALLBACK, 0};
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&left)));
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&right)));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    // Asking with the record the tool was added with (a callback marker, no buffer) hands out nothing.
    SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&right));
    EXPECT_TRUE(SendMessage(tip, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&right)));
    char text[80] = {};
    // The copy keeps the window and id that identify the tool; only the text pointer changes, to a
    // buffer that can be written.
    TOOLINFO ask = left;
    ask.lpszText = text;
    SendMessage(tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ask));
    EXPECT_STREQ(text, "Left half");
    // Setup may have caused notifications too; the counts below must start from zero.
    tipNotes.clear();

    user::InjectMouseMove(50, 50);
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip));  // not before the initial delay
    runUntil([&] { return IsWindowVisible(tip) != FALSE; }, 2000);
    ASSERT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(std::count(tipNotes.begin(), tipNotes.end(), TTN_SHOW), 1);

    // At x = 120 the mouse is still over the host but in neither tool, so the tip must go at once,
    // without the clock moving.
    user::InjectMouseMove(120, 50);  // between the tools
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip));

    user::InjectMouseMove(200, 50);
    runUntil([&] { return IsWindowVisible(tip) != FALSE; }, 2000);
    ASSERT_TRUE(IsWindowVisible(tip));
    // The first tool never asked, as its text is fixed, so the one request comes from the second
    // tool.
    EXPECT_EQ(std::count(tipNotes.begin(), tipNotes.end(), TTN_GETDISPINFO), 1);

    // A click hides it; it stays hidden while the mouse stays on that tool.
    user::InjectMouseButton(user::LeftButton, true, 200, 50);
    user::InjectMouseButton(user::LeftButton, false, 200, 50);
    // A small move within the same tool must not bring the tip back.
    user::InjectMouseMove(201, 51);
    runUntil([] { return false; }, 1000);
    EXPECT_FALSE(IsWindowVisible(tip));
}

// A tool that was clicked shows its tip again once the mouse has been over another window, even one
// that is no tool, and come back.
TEST_F(UserTest, ToolTipShowsAgainAfterTheMouseLeftTheToolForAnotherWindow)
{
    user::RegisterControlClasses();
    HWND host = MakeOwnWindow(tipHostProc, "TipHost2", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND button = CreateWindowEx(0, "BUTTON", "Tool", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, host, nullptr, nullptr,
                                 nullptr);
    HWND other = CreateWindowEx(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE, 150, 10, 80, 30, host, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(other, nullptr);
    HWND tip = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host,
                              nullptr, nullptr, nullptr);
    // With TTF_IDISHWND the id is the button's window handle and the tool is that whole window, so
    // the rectangle stays empty.
    TOOLINFO tool{sizeof(TOOLINFO), TTF_SUBCLASS | TTF_IDISHWND, host, reinterpret_cast<UINT_PTR>(button), {},
                  nullptr, const_cast<LPSTR>("Make left turnout"), 0};
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)));

    // Inside the tool button, which covers (10, 10) to (90, 40) in the host.
    user::InjectMouseMove(50, 25);
    runUntil([&] { return IsWindowVisible(tip) != FALSE; }, 2000);
    ASSERT_TRUE(IsWindowVisible(tip));
    user::InjectMouseButton(user::LeftButton, true, 50, 25);
    user::InjectMouseButton(user::LeftButton, false, 50, 25);
    runUntil([] { return false; }, 100);
    EXPECT_FALSE(IsWindowVisible(tip));

    user::InjectMouseMove(190, 25);  // over the other button, no tool
    // Gives the control time to notice that the mouse has left; only then does coming back count
    // as a new visit.
    runUntil([] { return false; }, 100);
    user::InjectMouseMove(50, 25);
    runUntil([&] { return IsWindowVisible(tip) != FALSE; }, 2000);
    EXPECT_TRUE(IsWindowVisible(tip)) << "the tip shows again after the mouse was away";
}
