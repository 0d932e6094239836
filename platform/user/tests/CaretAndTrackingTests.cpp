/*
 * Feeds input, timers and size changes to windows and checks the pixels, rectangles and messages
 * that result. The mouse tests inject a move or a wheel turn, let Pump deliver it, and only then
 * read Messages. Clear comes before the step under test, so that earlier traffic is not counted
 * with it.
 */
#include "platform/user/tests/Fixture.h"

TEST_F(UserTest, CaretBlinksWithXorAndSurvivesRepaints)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 50);
    Pump();
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(10, 5);
    ShowCaret(w);
    EXPECT_EQ(user::GetWindowPixel(w, 10, 5), RGB(0, 0, 0));  // white inverted
    InvalidateRect(w, nullptr, TRUE);
    Pump();
    EXPECT_EQ(user::GetWindowPixel(w, 10, 5), RGB(0, 0, 0));  // put back after the paint
    // One blink period later the caret is off, the next it is on again.
    MSG m;
    int blinks = 0;
    // The check after the loop wants exactly one blink time from this reading to the first
    // WM_TIMER, so nothing that moves the clock may come between the last Pump and here.
    DWORD start = user::Now();
    while (blinks < 1 && GetMessage(&m, nullptr, 0, 0))
        if (m.message == WM_TIMER) {
            DispatchMessage(&m);
            ++blinks;
        }
    EXPECT_EQ(user::Now() - start, GetCaretBlinkTime());
    EXPECT_EQ(user::GetWindowPixel(w, 10, 5), RGB(255, 255, 255));
    // The caret is in its off phase here. Hiding it must not invert the pixel once more, or it
    // would turn black and stay so.
    HideCaret(w);
    DestroyCaret();
    EXPECT_EQ(user::GetWindowPixel(w, 10, 5), RGB(255, 255, 255));
}

TEST_F(UserTest, MouseLeaveArrivesOnceTheMouseIsElsewhere)
{
    HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    user::InjectMouseMove(50, 50);
    Pump();
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, a, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    Clear();
    user::InjectMouseMove(60, 60);
    Pump();
    // The move to (60, 60) stays inside the window, so the exact match also proves that no
    // WM_MOUSELEAVE came early.
    EXPECT_EQ(Messages(a), (std::vector<UINT>{WM_MOUSEMOVE}));
    user::InjectMouseMove(250, 50);
    Pump();
    auto msgs = Messages(a);
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), WM_MOUSELEAVE), 1);
}

TEST_F(UserTest, DesktopSizeChangeMovesMaximisedWindowsAndTellsEveryone)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    Clear();
    user::SetDesktopSize(1024, 768);
    RECT c;
    GetClientRect(w, &c);
    EXPECT_EQ(c.right, 1024);
    auto msgs = Messages(w);
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), WM_DISPLAYCHANGE), msgs.end());
    ShowWindow(w, SW_RESTORE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right - r.left, 300);
    user::SetDesktopSize(1920, 1080);
}

TEST_F(UserTest, DeferredPositionsApplyTogether)
{
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    HWND a = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, 1);
    HWND b = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, 2);
    HDWP d = BeginDeferWindowPos(2);
    // The call may hand back a different handle, so the result replaces d each time.
    d = DeferWindowPos(d, a, nullptr, 5, 5, 50, 20, SWP_NOZORDER);
    d = DeferWindowPos(d, b, nullptr, 60, 5, 70, 20, SWP_NOZORDER);
    ASSERT_TRUE(EndDeferWindowPos(d));
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right - r.left, 70);
    GetWindowRect(a, &r);
    EXPECT_EQ(r.right - r.left, 50);
}

TEST_F(UserTest, WheelScrollsTheWindowUnderThePointerUnlessItIsBehindAModalDialog)
{
    HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    auto wheels = [this](HWND w) {
        auto msgs = Messages(w);
        return std::count(msgs.begin(), msgs.end(), WM_MOUSEWHEEL);
    };
    SetFocus(a);
    Pump();
    Clear();
    user::InjectWheel(WHEEL_DELTA, 250, 50);
    Pump();
    EXPECT_EQ(wheels(b), 1);
    EXPECT_EQ(wheels(a), 0);

    // A disabled window stands for one behind a modal dialog. The turn over it and the turn over
    // no window both go to the focus window, hence 2.
    EnableWindow(b, FALSE);
    Clear();
    user::InjectWheel(WHEEL_DELTA, 250, 50);
    user::InjectWheel(WHEEL_DELTA, 500, 500);  // over no window
    Pump();
    EXPECT_EQ(wheels(a), 2);
    EXPECT_EQ(wheels(b), 0);
}
