/*
 * Exercises a window layer with the Win32 API: creation and destruction order, activation,
 * z-order, message queue, timers, mouse and keyboard input, hooks and painting. The tests make
 * windows with Make and often Clear the shared log, act, and compare what was logged through
 * Messages(h) or the log itself, where the order across windows shows. Injected input and posted
 * messages take effect when the queue is read, so a Pump or a GetMessage loop comes between the
 * act and the check. Time comes from a clock that the tests move by hand, which lets them expect
 * exact times.
 */
#include <atomic>
#include <thread>

#include "platform/user/Cursor.h"
#include "platform/user/Dialog.h"
#include "platform/user/tests/Fixture.h"

class Sequences : public UserTest {};

TEST_F(Sequences, CreateShowMoveActivateDestroyFollowTheRecordedOrder)
{
    // Made without WS_VISIBLE, so the creation list ends at WM_MOVE. The child below has
    // WS_VISIBLE, and its list goes on with the show and position messages.
    HWND top = Make(WS_OVERLAPPEDWINDOW, 10, 10, 300, 200);
    EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));

    Clear();
    ShowWindow(top, SW_SHOW);
    EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP,
                                                WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);

    Clear();
    HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, top, 7);
    EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                                  WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    ASSERT_EQ(Messages(top), (std::vector<UINT>{WM_PARENTNOTIFY}));
    // The log holds both windows' messages: the child's first five take places 0 to 4, so place 5
    // also pins that the parent is told after the child's WM_MOVE and before its WM_SHOWWINDOW.
    // The low word is the event, the high word the child's id, 7.
    EXPECT_EQ(log[5].wp, MAKEWPARAM(WM_CREATE, 7));

    Clear();
    MoveWindow(top, 20, 30, 400, 250, TRUE);
    EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT c;
    GetClientRect(top, &c);
    // Relies on WM_SIZE being the last message of the move. Its lParam packs the client size,
    // width in the low word, so it is compared with GetClientRect and not with the outer 400 by
    // 250.
    EXPECT_EQ(log.back().lp, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));

    Clear();
    // The log is not cleared between these two calls. The first WM_KILLFOCUS of the top window and
    // the first WM_SETFOCUS of the child therefore come from SetFocus, and the rest from the
    // destruction.
    SetFocus(child);
    DestroyWindow(top);
    EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_KILLFOCUS, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE,
                                                WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY, WM_NCDESTROY}));
    auto childMsgs = Messages(child);
    EXPECT_EQ(childMsgs.front(), WM_SETFOCUS);
    EXPECT_EQ(childMsgs[1], WM_KILLFOCUS);
    // Counted from the end, so messages the child may get between losing the focus and being
    // destroyed are left open.
    EXPECT_EQ(childMsgs[childMsgs.size() - 2], WM_DESTROY);
    EXPECT_EQ(childMsgs.back(), WM_NCDESTROY);
    // Parent's WM_DESTROY comes before the child's, the child's WM_NCDESTROY before the parent's.
    auto index = [&](HWND h, UINT m) {
        // Gives the place of the first match. A missing message gives -1, which would pass as the
        // smaller side of EXPECT_LT, so the list checks above are what prove that the messages
        // came at all.
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].hwnd == h && log[i].msg == m)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(index(top, WM_DESTROY), index(child, WM_DESTROY));
    EXPECT_LT(index(child, WM_NCDESTROY), index(top, WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Sequences, ActivationPassesTheOtherWindowAndMovesFocus)
{
    HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 200);
    // The window made visible last is the active one. The rest of the test needs that start, hence
    // the ASSERT.
    ASSERT_EQ(GetActiveWindow(), b);
    Clear();
    SetActiveWindow(a);
    std::vector<Recorded> act;
    // Filters the whole log and not one window's messages, because the point is how the messages
    // of the two windows interleave.
    for (auto& r : log)
        if (r.msg == WM_ACTIVATE || r.msg == WM_NCACTIVATE || r.msg == WM_SETFOCUS || r.msg == WM_KILLFOCUS)
            act.push_back(r);
    // An ASSERT, since the checks below index up to act[5].
    ASSERT_EQ(act.size(), 6u);
    // The old window is told first, frame before WM_ACTIVATE, then the new one in the same order;
    // lParam names the window on the other side of the change. The focus moves after both have
    // been told.
    EXPECT_TRUE(act[0].hwnd == b && act[0].msg == WM_NCACTIVATE && act[0].wp == FALSE);
    EXPECT_TRUE(act[1].hwnd == b && act[1].msg == WM_ACTIVATE && LOWORD(act[1].wp) == WA_INACTIVE &&
                act[1].lp == reinterpret_cast<LPARAM>(a));
    EXPECT_TRUE(act[2].hwnd == a && act[2].msg == WM_NCACTIVATE && act[2].wp == TRUE);
    EXPECT_TRUE(act[3].hwnd == a && act[3].msg == WM_ACTIVATE && LOWORD(act[3].wp) == WA_ACTIVE &&
                act[3].lp == reinterpret_cast<LPARAM>(b));
    EXPECT_TRUE(act[4].hwnd == b && act[4].msg == WM_KILLFOCUS && act[4].wp == reinterpret_cast<WPARAM>(a));
    EXPECT_TRUE(act[5].hwnd == a && act[5].msg == WM_SETFOCUS);
    // Activation also raises: the first child of the desktop is the topmost window.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), a);
}

TEST_F(Sequences, MaximiseMinimiseAndRestoreKeepTheNormalPlacement)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    Clear();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    ASSERT_FALSE(log.empty());
    Recorded size{};
    // Keeps the last WM_SIZE. If none came, wp stays 0, which is SIZE_RESTORED, and the check
    // below fails.
    for (auto& r : log)
        if (r.msg == WM_SIZE)
            size = r;
    EXPECT_EQ(size.wp, SIZE_MAXIMIZED);
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r.right - r.left, 1920);  // the client fills the desktop's width, the border lies outside
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w));  // restores to maximised, as it was before
    // The second restore leaves the maximised state, so the place from creation, 100 and 300 wide,
    // must have survived both the maximising and the minimising.
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right - r.left, 300);
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(w, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(wp.rcNormalPosition.left, 100);
}

TEST_F(UserTest, TreeRelationsDataAndCoordinates)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 50, 400, 300);
    HWND a = Make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, 1);
    HWND b = Make(WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, top, 2);
    HWND inner = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, a, 3);
    EXPECT_EQ(GetParent(inner), a);
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_EQ(GetDlgItem(top, 2), b);
    EXPECT_EQ(GetDlgCtrlID(inner), 3);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // children in creation order
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored and the z-order alone changes.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    POINT p{0, 0};
    // The popup has no border, so the origins simply add up: 100 + 10 + 5 = 115 across and 50 + 10
    // + 5 = 65 down.
    ClientToScreen(inner, &p);
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 65);
    EXPECT_EQ(WindowFromPoint(POINT{116, 66}), inner);
    // In screen terms a covers 110 to 210 by 60 to 160 and b covers 150 to 250 by 100 to 200. The
    // point lies in both, so the z-order decides.
    EXPECT_EQ(WindowFromPoint(POINT{170, 120}), a);  // a is above b now
    // Disabling a also hides inner from the search, though inner itself is still enabled; b does
    // not reach this point, so the top window is found.
    EnableWindow(a, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{116, 66}), top);  // disabled windows take no input

    SetWindowLongPtr(b, GWLP_USERDATA, 42);
    EXPECT_EQ(GetWindowLongPtr(b, GWLP_USERDATA), 42);
    SetProp(b, "key", reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(GetProp(b, "key"), reinterpret_cast<HANDLE>(7));
    SetWindowText(b, "hello");
    // Room for three characters and the terminator. The copy returns 3, without the terminator,
    // while GetWindowTextLength still reports the full 5.
    char buf[4];
    EXPECT_EQ(GetWindowText(b, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(GetWindowTextLength(b), 5);

    int count = 0;
    // Counts descendants at any depth: a, b and inner, which is a child of a. The lambda captures
    // nothing so that it converts to a plain callback, and the counter travels through lParam.
    EnumChildWindows(top, [](HWND, LPARAM lp) { ++*reinterpret_cast<int*>(lp); return TRUE; }, reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 3);
    DestroyWindow(a);
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_EQ(GetWindowLongPtr(inner, GWLP_USERDATA), 0);  // stale handles are harmless
}

namespace {

// Looks up the previous procedure in the window's "old" property at each call, so the property has
// to be set before this procedure is installed. It answers WM_USER + 1 itself and hands other
// messages on.
LRESULT subclassProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    auto old = reinterpret_cast<WNDPROC>(GetProp(h, "old"));
    if (m == WM_USER + 1)
        return 99;
    return CallWindowProc(old, h, m, wp, lp);
}

}  // namespace

TEST_F(UserTest, AWindowComingToTheFrontStaysBehindTheWindowsItOwns)
{
    // A popup made with another window as its parent argument is owned by it and is no child of
    // it. Here frame owns palette and palette owns dialog, so raising frame must lift the whole
    // chain, the indirectly owned dialog included.
    HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300);
    HWND palette = Make(WS_POPUP | WS_VISIBLE, 100, 100, 80, 200, frame);
    HWND dialog = Make(WS_POPUP | WS_VISIBLE, 120, 120, 100, 100, palette);
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 50, 200, 200);
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), dialog);
    EXPECT_EQ(GetWindow(dialog, GW_HWNDNEXT), palette);  // as they were among themselves
    EXPECT_EQ(GetWindow(palette, GW_HWNDNEXT), frame);
    EXPECT_EQ(GetWindow(frame, GW_HWNDNEXT), other);
    // The same rule by the other route: coming to the front through activation must also leave
    // palette directly above frame.
    SetActiveWindow(other);
    SetActiveWindow(frame);
    EXPECT_EQ(GetWindow(frame, GW_HWNDPREV), palette);
}

TEST_F(UserTest, SubclassingAndRegisteredMessages)
{
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    SetProp(w, "old", reinterpret_cast<HANDLE>(GetWindowLongPtr(w, GWLP_WNDPROC)));
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc));
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 99);
    Clear();
    // This message is not answered by the subclass, so its place in the log shows that
    // CallWindowProc reached the recording procedure.
    SendMessage(w, WM_USER + 2, 0, 0);
    EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_USER + 2}));
    // Registered messages lie from 0xC000 up. Names are compared without regard to case, so the
    // lower-case spelling gives the same number.
    UINT a = RegisterWindowMessage("WM_SECGETMENU");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("wm_secgetmenu"), a);
    EXPECT_NE(RegisterWindowMessage("Other"), a);
}

TEST_F(UserTest, ClassIconIsReadAndReplaced)
{
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(GetClassLongPtr(w, GCLP_HICON), 0u);
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(icon, nullptr);
    // SetClassLongPtr returns the value it replaces, here the empty icon. The icon belongs to the
    // class and not to this one window, which is why the last line sets it back to 0 for later
    // users of the class.
    EXPECT_EQ(SetClassLongPtr(w, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon)), 0u);
    EXPECT_EQ(GetClassLongPtr(w, GCLP_HICON), reinterpret_cast<ULONG_PTR>(icon));
    SetClassLongPtr(w, GCLP_HICON, 0);
}

TEST_F(UserTest, PostFromWorkerThreadsArrivesInOrder)
{
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    constexpr int n = 20000;
    // The worker posts while this thread is already reading, so the queue is filled and emptied at
    // the same time. The window handle is captured by value.
    std::thread worker([w] {
        for (int i = 0; i < n; ++i)
            PostMessage(w, WM_APP + 1, static_cast<WPARAM>(i), 0);
    });
    int expected = 0;
    MSG m;
    // Stops by count, since nothing posts WM_QUIT here; GetMessage waits whenever the reader is
    // ahead of the worker.
    while (expected < n && GetMessage(&m, nullptr, 0, 0)) {
        if (m.message != WM_APP + 1)
            continue;
        // Comparing with the running count shows a gap, a repeat or a swap at the first message
        // that is out of step.
        ASSERT_EQ(m.wParam, static_cast<WPARAM>(expected));
        ++expected;
        DispatchMessage(&m);
    }
    worker.join();
    EXPECT_EQ(expected, n);
}

TEST_F(UserTest, QuitEndsTheLoopAfterWaitingMessagesAndDeadWindowsGetNothing)
{
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    HWND gone = Make(WS_POPUP, 0, 0, 10, 10);
    PostMessage(w, WM_APP, 1, 0);
    PostMessage(gone, WM_APP, 2, 0);
    // Destroying the window drops its waiting message, so the reader sees value 1, never 2, and
    // then the quit.
    DestroyWindow(gone);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 1u);
    // WM_QUIT makes GetMessage return zero but still fills m, with the exit code in wParam. It was
    // asked for after the post to w and must not overtake it.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PostMessage(gone, WM_APP, 0, 0));
}

TEST_F(UserTest, PeekingPastAMessageOfADestroyedWindowEnds)
{
    HWND gone = Make(WS_POPUP, 0, 0, 10, 10);
    PostMessage(gone, WM_APP, 2, 0);
    DestroyWindow(gone);
    MSG m;
    // PM_NOREMOVE leaves what it finds in the queue. The peek must get past the dead window's
    // message and report nothing instead of meeting the same entry again and again.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_APP, WM_APP, PM_NOREMOVE));
}

TEST_F(UserTest, TimersFireAtTheirPeriodAndStopWhenKilled)
{
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 250, nullptr);
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    MSG m;
    // Read after both timers are set; the exact offsets below count on the clock standing still in
    // between.
    DWORD start = user::Now();
    while (fired.size() < 7 && GetMessage(&m, nullptr, 0, 0))
        if (m.message == WM_TIMER)
            fired.push_back({m.wParam, m.time - start});
    // Both timers are due at 500, and the one set first comes first. In those 500 ms timer 1 fires
    // five times and timer 2 twice, which makes the seven entries the loop waits for.
    std::vector<std::pair<UINT_PTR, DWORD>> expected{{1, 100}, {1, 200}, {2, 250}, {1, 300}, {1, 400}, {1, 500}, {2, 500}};
    EXPECT_EQ(fired, expected);
    KillTimer(w, 1);
    KillTimer(w, 2);
    // Gives GetMessage something to return, as it would wait forever on an empty queue. The peek
    // after it shows that no timer message is left.
    PostMessage(w, WM_APP, 0, 0);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_APP);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

namespace {

// A global, because a timer callback gets no pointer of the caller's to count through.
int timerCalls = 0;
void CALLBACK countTimer(HWND, UINT, UINT_PTR, DWORD) { ++timerCalls; }

}  // namespace

TEST_F(UserTest, OnlyCallbacksGivenToSetTimerAreCalled)
{
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    timerCalls = 0;
    // For WM_TIMER, lParam names a callback. Dispatching must not call an address that SetTimer
    // was not given, neither the made-up 0x1234 nor the real countTimer, which is unknown until
    // the SetTimer below.
    PostMessage(w, WM_TIMER, 7, 0x1234);
    PostMessage(w, WM_TIMER, 7, reinterpret_cast<LPARAM>(&countTimer));
    Pump();
    EXPECT_EQ(timerCalls, 0);
    SetTimer(w, 7, 100, countTimer);
    MSG m;
    // Leaves the loop with the timer message still in m, so the dispatch after it is the one that
    // makes the call.
    while (GetMessage(&m, nullptr, 0, 0) && m.message != WM_TIMER) {
    }
    DispatchMessage(&m);
    EXPECT_EQ(timerCalls, 1);
    KillTimer(w, 7);
}

namespace {

int framesPainted = 0;

// A view drawing frame after frame: every paint takes 16 ms and asks for the next.
LRESULT CALLBACK endlessPaintProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_PAINT)
        return DefWindowProc(h, msg, wp, lp);
    PAINTSTRUCT ps;
    // BeginPaint validates the window, so the InvalidateRect has to come later: asked for before,
    // it would be wiped out here and the drawing would stop after one frame.
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    ++framesPainted;
    user::AdvanceClock(16);
    InvalidateRect(h, nullptr, FALSE);
    return 0;
}

}  // namespace

TEST_F(UserTest, DueTimersFireBetweenFramesOfAWindowThatRepaintsItselfForever)
{
    HWND w = MakeOwnWindow(endlessPaintProc, "EndlessPaint", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    framesPainted = 0;
    InvalidateRect(w, nullptr, FALSE);
    // Frames end at 16, 32, 48 and 64, so the first timer goes at 64 and the next, due at 114, at
    // 128. One in four frames gives about nine in the 40; a timer that always gave way to painting
    // would give none.
    SetTimer(w, 3, 50, nullptr);
    int timers = 0;
    MSG m;
    while (framesPainted < 40 && GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER)
            ++timers;
        DispatchMessage(&m);
    }
    // 40 frames of 16 ms hold twelve periods of 50 ms; a due timer goes right after the frame it fell
    // into and counts its next period from there.
    EXPECT_GE(timers, 8);
    EXPECT_LE(timers, 12);
    KillTimer(w, 3);
}

TEST_F(UserTest, HugePlacesAndDialogUnitsAreHeldToSixteenBits)
{
    HWND top = Make(WS_POPUP, 0, 0, 200, 100);
    // Place and size are both near the limits of int, so adding them unclamped would overflow. The
    // size is cut to 32767, the largest signed 16-bit value.
    HWND child = Make(WS_CHILD, 0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, top, 1);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 32767);
    MoveWindow(child, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, FALSE);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.bottom - r.top, 32767);

    DialogTemplate t;
    t.style = DS_CONTROL | WS_CHILD;
    t.cx = 0x7FFFFFFF;
    t.cy = 0x7FFFFFFF;
    DialogItemTemplate item;
    item.className = "Static";
    item.x = 0x7FFFFFFF;
    item.cx = 0x7FFFFFFF;
    t.items.push_back(item);
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, top, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    // Dialog units are multiplied by the font's base units, which would leave the range of int
    // from here. The ends are held at 32767 and -32768.
    RECT dlu{0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    ASSERT_TRUE(MapDialogRect(dlg, &dlu));
    EXPECT_EQ(dlu.right, 32767);
    EXPECT_EQ(dlu.top, -32768);
}

TEST_F(UserTest, ADcHeldWhileItsWindowIsResizedOrDestroyedStaysSafeToDrawOn)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    Pump();
    RECT r{0, 0, 50, 50};
    // The DC is taken at 100 by 80 and used after the window has grown and again after it is gone.
    // Nothing is compared: the test passes if the drawing and the release run through.
    HDC dc = GetDC(w);
    MoveWindow(w, 0, 0, 300, 200, TRUE);
    Pump();
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DestroyWindow(w);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(w, dc);
    Pump();
}

TEST_F(UserTest, DisablingAWindowTakesTheCaptureFromItsChild)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, top, 5);
    HWND dialog = Make(WS_POPUP | WS_VISIBLE, 500, 400, 100, 100);
    SetCapture(child);
    // The parent is disabled, not the child that holds the capture, so the check must look up the
    // chain of parents.
    EnableWindow(top, FALSE);
    EXPECT_EQ(GetCapture(), nullptr);
    // The next click goes to the window under it, not to the child that had the capture.
    Clear();
    // Inside dialog, which covers 500 to 600 by 400 to 500, and outside top. A capture left behind
    // would send this click to the child.
    user::Click(550, 450);
    Pump();
    EXPECT_TRUE(Messages(child).empty());
    EXPECT_FALSE(Messages(dialog).empty());
    EnableWindow(top, TRUE);
}

TEST_F(UserTest, MouseInputActivatesRoutesAndHonoursCapture)
{
    HWND other = Make(WS_POPUP | WS_VISIBLE, 600, 0, 100, 100);
    HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, top, 5);
    // Takes the activation away from top, so that the click on its child has something to change.
    SetActiveWindow(other);
    Clear();
    user::InjectMouseMove(130, 140);
    user::InjectMouseButton(user::LeftButton, true, 130, 140);
    Pump();
    std::vector<UINT> expected{WM_MOUSEMOVE, WM_LBUTTONDOWN};
    EXPECT_EQ(Messages(child), expected);
    EXPECT_EQ(GetActiveWindow(), top);
    Recorded down{};
    for (auto& r : log)
        if (r.msg == WM_LBUTTONDOWN)
            down = r;
    EXPECT_EQ(down.wp, MK_LBUTTON);
    // The child's corner is at 110, 120 on the screen, so the point 130, 140 becomes 20, 20.
    EXPECT_EQ(LOWORD(down.lp), 20);
    EXPECT_EQ(HIWORD(down.lp), 20);

    SetCapture(child);
    Clear();
    // Outside both windows, so the child gets these messages through the capture alone.
    user::InjectMouseMove(50, 60);
    user::InjectMouseButton(user::LeftButton, false, 50, 60);
    Pump();
    ASSERT_EQ(Messages(child), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP}));
    Recorded move{};
    for (auto& r : log)
        if (r.msg == WM_MOUSEMOVE)
            move = r;
    // Client positions may be negative: 50 - 110 is -60, stored in the word as 0xFFC4. Without the
    // cast to SHORT it would read as 65476.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(move.lp)), 50 - 110);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(move.lp)), 60 - 120);
    Clear();
    ReleaseCapture();
    EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_CAPTURECHANGED}));

    // Double clicks need the class style, the same spot and little time.
    Clear();
    // Keeps the button press above from pairing with the first click here. The second click
    // follows after 100 ms and one pixel away and is a double click; the third comes too late.
    user::AdvanceClock(1000);
    user::Click(130, 140);
    user::AdvanceClock(100);
    user::Click(131, 140);
    user::AdvanceClock(1000);
    user::Click(130, 140);
    Pump();
    std::vector<UINT> buttons;
    for (UINT m : Messages(child))
        if (m != WM_MOUSEMOVE)
            buttons.push_back(m);
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// Clicks pair by the times they were made at, however late or far apart the program reads them.
TEST_F(UserTest, DoubleClicksGoByTheTimesTheClicksWereMadeAt)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    struct Case {
        const char* name;
        DWORD apart;  // between the two presses, as made
        DWORD busy;   // the program's pause between reading the first click and the second
        bool dbl;
    };
    const Case cases[] = {
        {"made 100 ms apart, read together late", 100, 0, true},
        {"made 100 ms apart, read a second apart", 100, 1000, true},
        {"made 2 s apart, read together late", 2000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the case apart from the clicks of the one before. The clock then runs 3 s past the
        // time the clicks bear, so they are injected late.
        user::AdvanceClock(5000);
        const DWORD made = user::Now();
        user::AdvanceClock(3000);
        Clear();
        user::InjectMouseButton(user::LeftButton, true, 150, 150, made);
        user::InjectMouseButton(user::LeftButton, false, 150, 150, made + 50);
        user::AdvanceClock(c.busy);
        // The stamp decides, not the time of injection. In the second case the presses are
        // injected 1000 ms apart but stamped 100 ms apart, which pairs them; in the third they are
        // injected together but stamped 2000 ms apart, which does not.
        user::InjectMouseButton(user::LeftButton, true, 150, 150, made + c.apart);
        user::InjectMouseButton(user::LeftButton, false, 150, 150, made + c.apart + 50);
        Pump();
        std::vector<UINT> buttons;
        for (UINT m : Messages(top))
            if (m != WM_MOUSEMOVE)
                buttons.push_back(m);
        EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, WM_LBUTTONUP}));
    }
}

TEST_F(UserTest, KeysGoToTheFocusWithTheirFlagsAndTranslateToCharacters)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 1);
    SetFocus(child);
    Clear();
    user::InjectKey(VK_SHIFT, true);
    user::InjectKey('A', true, 1, 0x1E);
    user::InjectKey('A', true, 1, 0x1E);  // auto-repeat
    user::InjectKey('A', false, 1, 0x1E);
    user::InjectKey(VK_SHIFT, false);
    SHORT shiftDuringA = 0;
    MSG m;
    std::vector<Recorded> keys;
    // Written out instead of Pump so that the key state can be read in the middle. All keys, the
    // release of Shift included, are injected by now, yet GetKeyState must answer for the message
    // being read.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_KEYDOWN && m.wParam == 'A')
            shiftDuringA = GetKeyState(VK_SHIFT);
        // Puts the WM_CHAR in the queue ahead of the next key, which gives the order down, char,
        // down, char, up.
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    for (auto& r : log)
        if (r.hwnd == child && (r.msg == WM_KEYDOWN || r.msg == WM_KEYUP || r.msg == WM_CHAR) && r.wp != VK_SHIFT)
            keys.push_back(r);
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].msg, WM_KEYDOWN);
    // The low word is the repeat count 1, and bits 16 to 23 hold the scan code 0x1E.
    EXPECT_EQ(keys[0].lp, 0x001E0001);
    EXPECT_EQ(keys[1].msg, WM_CHAR);
    EXPECT_EQ(keys[1].wp, static_cast<WPARAM>('A'));
    EXPECT_EQ(keys[2].lp & (1 << 30), 1 << 30);  // was down before
    EXPECT_EQ(keys[4].msg, WM_KEYUP);
    // A release has bit 30, was down before, and bit 31, going up, on top of the same scan code
    // and count.
    EXPECT_EQ(static_cast<DWORD>(keys[4].lp), 0xC01E0001u);
    EXPECT_TRUE(shiftDuringA & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);

    Clear();
    // Typed with Alt: the key comes as WM_SYSKEYDOWN with bit 29 set, and its character is a small
    // x, as Shift is up again.
    user::TypeKey('X', false, false, true);
    Pump();
    bool sysKey = false, sysChar = false;
    for (auto& r : log) {
        sysKey |= r.msg == WM_SYSKEYDOWN && r.wp == 'X' && (r.lp & (1 << 29));
        sysChar |= r.msg == WM_SYSCHAR && r.wp == 'x';
    }
    EXPECT_TRUE(sysKey);
    EXPECT_TRUE(sysChar);
}

namespace {

int hookCalls = 0;
// CallNextHookEx takes the handle, and the hook procedure is not given it, so it is kept here.
HHOOK keyHook = nullptr;

// A result other than zero eats the key; the count goes up first, so eaten keys are counted too.
LRESULT eatF5(int code, WPARAM wp, LPARAM lp)
{
    ++hookCalls;
    if (code == HC_ACTION && wp == VK_F5)
        return 1;
    return CallNextHookEx(keyHook, code, wp, lp);
}

}  // namespace

TEST_F(UserTest, KeyboardHookCanEatKeys)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    hookCalls = 0;
    keyHook = SetWindowsHookEx(WH_KEYBOARD, eatF5, nullptr, GetCurrentThreadId());
    Clear();
    user::TypeKey(VK_F5);
    user::TypeKey(VK_F6);
    Pump();
    std::vector<WPARAM> downs;
    for (auto& r : log)
        if (r.hwnd == top && r.msg == WM_KEYDOWN)
            downs.push_back(r.wp);
    EXPECT_EQ(downs, (std::vector<WPARAM>{VK_F6}));
    // Two keys, each pressed and released. F5 is counted twice although the window never sees it.
    EXPECT_EQ(hookCalls, 4);
    UnhookWindowsHookEx(keyHook);
}

TEST_F(UserTest, XorDrawnTwiceLeavesPixelsAsTheyWere)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 10, 10, 200, 150);
    Pump();
    EXPECT_EQ(user::GetWindowPixel(top, 50, 50), RGB(255, 255, 255));
    HDC dc = GetDC(top);
    RECT r{20, 20, 120, 80};
    // Gives the background two colours, so the inversion is tried on more than white.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    ReleaseDC(top, dc);
    auto snapshot = [&] {
        std::vector<COLORREF> px;
        // Samples a third of the rows and columns. The rectangle's one-pixel outline lies on x 5
        // and 149 and y 5 and 99, and of these 99 alone is a multiple of three. Changing the step
        // or the rectangle can make the sampling miss the outline.
        for (int y = 0; y < 150; y += 3)
            for (int x = 0; x < 200; x += 3)
                px.push_back(user::GetWindowPixel(top, x, y));
        return px;
    };
    auto before = snapshot();
    for (int pass = 0; pass < 2; ++pass) {
        HDC d = GetDC(top);
        // R2_NOT inverts what is there whatever the pen colour, and the empty brush leaves the
        // inside alone. Both are set in each pass because the DC is fetched anew.
        SetROP2(d, R2_NOT);
        SelectObject(d, GetStockObject(NULL_BRUSH));
        Rectangle(d, 5, 5, 150, 100);
        ReleaseDC(top, d);
        if (pass == 0) {
            EXPECT_NE(snapshot(), before);
        }
    }
    EXPECT_EQ(snapshot(), before);

    // The desktop DC draws over everything and also erases itself.
    int w = 0, h = 0;
    auto desk = [&] {
        // Copied into a vector, since the pixels behind the pointer change with later drawing.
        const uint32_t* px = user::DesktopPixels(&w, &h);
        return std::vector<uint32_t>(px, px + static_cast<size_t>(w) * static_cast<size_t>(h));
    };
    auto d0 = desk();
    RECT drag{0, 0, 100, 100};
    SIZE sz{3, 3};
    HDC screen = GetDC(nullptr);
    DrawDragRect(screen, &drag, sz, nullptr, sz, nullptr, nullptr);
    ReleaseDC(nullptr, screen);
    EXPECT_NE(desk(), d0);
    screen = GetDC(nullptr);
    // Exactly the same call again, without a previous rectangle: the second drawing has to undo
    // the first.
    DrawDragRect(screen, &drag, sz, nullptr, sz, nullptr, nullptr);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(desk(), d0);
}

TEST_F(UserTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip)
{
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    HDC dc = GetDC(top);
    RECT band{0, 40, 100, 50};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(top, dc);
    ScrollWindow(top, 0, 20, nullptr, nullptr);
    // The band at 40 to 50 moves down by 20 to 60 to 70. Row 45 now shows what was at 25, which is
    // white, and rows 0 to 20 have no source and become the update area.
    EXPECT_EQ(user::GetWindowPixel(top, 50, 45), RGB(255, 255, 255));
    EXPECT_EQ(user::GetWindowPixel(top, 50, 65), RGB(0, 0, 0));
    RECT upd;
    ASSERT_TRUE(GetUpdateRect(top, &upd, FALSE));
    EXPECT_EQ(upd.top, 0);
    EXPECT_EQ(upd.bottom, 20);
    EXPECT_EQ(upd.right, 100);
    Clear();
    Pump();
    EXPECT_EQ(Messages(top).size(), 0u);  // only the paint, which is filtered
    EXPECT_FALSE(GetUpdateRect(top, &upd, FALSE));
}

TEST_F(UserTest, PaintingEraseFirstAndChildrenAfterParents)
{
    // Painting messages are left out of the log by default, and this test is about them.
    recordAll = true;
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, 1);
    Pump();
    Clear();
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    std::vector<std::pair<HWND, UINT>> seq;
    for (auto& r : log)
        if (r.msg == WM_PAINT || r.msg == WM_ERASEBKGND)
            seq.push_back({r.hwnd, r.msg});
    // WM_ERASEBKGND comes after WM_PAINT because it is sent from within the handling of the paint,
    // by BeginPaint.
    std::vector<std::pair<HWND, UINT>> expected{{top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}};
    EXPECT_EQ(seq, expected);
}
