/*
 * Checks the parts of a window outside its client area: hit testing, moving and sizing, caption
 * buttons, scroll bars and painted captions. The tests aim at screen points worked out from the
 * window rectangle or found by findPart. Mouse gestures are queued whole and then run by Pump,
 * because a drag is followed in a loop that reads the later moves and the release itself. Results
 * come from the new rectangle, the message log or the desktop pixels, and the pixels are read only
 * after Pump has let the windows paint.
 */
#include "platform/user/Cursor.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/tests/Fixture.h"

namespace {

// Screen point of a part of a window, from its window rectangle and a hit-test probe.
POINT findPart(HWND w, LRESULT part)
{
    // Asks the window about its pixels row by row from the top left and stops at the first one
    // that answers with the part. That pixel lies on the part's upper edge, so the result is moved
    // two pixels inwards where the window rectangle allows it.
    RECT r;
    GetWindowRect(w, &r);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))) == part)
                return {x + 2 <= r.right ? x + 2 : x, y + 2 <= r.bottom ? y + 2 : y};
    // No pixel gave this part; callers compare x with -1.
    return {-1, -1};
}

}  // namespace

TEST_F(UserTest, HitTestFindsEveryPartOfTheClassicFrame)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100, 100, 300, 200);
    // The rectangle is (100, 100) to (400, 300) with right and bottom exclusive, so the last pixel
    // is (399, 299).
    RECT r;
    GetWindowRect(w, &r);
    auto hit = [&](int x, int y) { return SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))); };
    EXPECT_EQ(hit(r.left + 1, r.top + 50), HTLEFT);
    EXPECT_EQ(hit(r.right - 1, r.bottom - 1), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(r.left + 150, r.top + 1), HTTOP);
    EXPECT_EQ(hit(r.left + 150, r.top + 12), HTCAPTION);
    EXPECT_EQ(hit(r.left + 150, r.top + 100), HTCLIENT);
    // Twelve pixels in from the right gets past the sizing border and onto the scroll bar.
    EXPECT_EQ(hit(r.right - 12, r.top + 100), HTVSCROLL);
    EXPECT_NE(findPart(w, HTCLOSE).x, -1);
    EXPECT_NE(findPart(w, HTMAXBUTTON).x, -1);
    EXPECT_NE(findPart(w, HTMINBUTTON).x, -1);
    EXPECT_NE(findPart(w, HTSYSMENU).x, -1);
    EXPECT_EQ(hit(r.left - 5, r.top - 5), HTNOWHERE);
}

TEST_F(UserTest, CaptionDragMovesBorderDragSizesAndEscapePutsBack)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    Pump();
    RECT before;
    GetWindowRect(w, &before);
    POINT cap{before.left + 100, before.top + 10};
    user::InjectMouseMove(cap.x, cap.y);
    user::InjectMouseButton(user::LeftButton, true, cap.x, cap.y);
    user::InjectMouseMove(cap.x + 30, cap.y + 40);
    user::InjectMouseButton(user::LeftButton, false, cap.x + 30, cap.y + 40);
    // Clearing after the input is queued but before it is handled leaves the log with just the
    // messages of the drag.
    Clear();
    Pump();
    RECT after;
    GetWindowRect(w, &after);
    EXPECT_EQ(after.left, before.left + 30);
    EXPECT_EQ(after.top, before.top + 40);
    EXPECT_EQ(after.right - after.left, 300);
    auto msgs = Messages(w);
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), WM_ENTERSIZEMOVE), msgs.end());
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), WM_EXITSIZEMOVE), msgs.end());

    // The bottom-right corner sizes; a size below the minimum stops at it.
    POINT corner{after.right - 1, after.bottom - 1};
    user::AdvanceClock(1000);
    user::InjectMouseMove(corner.x, corner.y);
    user::InjectMouseButton(user::LeftButton, true, corner.x, corner.y);
    user::InjectMouseMove(corner.x + 50, corner.y - 500);
    user::InjectMouseButton(user::LeftButton, false, corner.x + 50, corner.y - 500);
    Pump();
    GetWindowRect(w, &after);
    // The width grows from 300 by 50. The height would be 200 - 500, below zero, so it stops at
    // the minimum of 27.
    EXPECT_EQ(after.right - after.left, 350);
    EXPECT_EQ(after.bottom - after.top, 27);

    // Escape during a move puts the window back where it was.
    RECT start = after;
    cap = {after.left + 60, after.top + 10};
    user::AdvanceClock(1000);
    user::InjectMouseMove(cap.x, cap.y);
    user::InjectMouseButton(user::LeftButton, true, cap.x, cap.y);
    user::InjectMouseMove(cap.x + 80, cap.y + 80);
    // No release is queued, so Escape alone has to end the move and undo it.
    user::TypeKey(VK_ESCAPE);
    Pump();
    GetWindowRect(w, &after);
    EXPECT_TRUE(EqualRect(&after, &start));
}

namespace {

// Gives limits that contradict each other in width, a minimum of 400 and a maximum of 100. The
// maximum height is the largest value a LONG can hold, so adding anything to it would overflow.
LRESULT oddLimitsProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_GETMINMAXINFO) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        mmi->ptMinTrackSize = {400, 50};
        mmi->ptMaxTrackSize = {100, 0x7FFFFFFF};
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

}  // namespace

TEST_F(UserTest, SizingWithOddLimitsFromTheWindowStaysInRange)
{
    HWND w = MakeOwnWindow(oddLimitsProc, "OddLimits", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    Pump();
    RECT r;
    // The corner comes from the rectangle as it is now, since the limits may already have changed
    // the size asked for at creation.
    GetWindowRect(w, &r);
    POINT corner{r.right - 1, r.bottom - 1};
    user::InjectMouseMove(corner.x, corner.y);
    user::InjectMouseButton(user::LeftButton, true, corner.x, corner.y);
    user::InjectMouseMove(corner.x + 50, corner.y + 100);
    user::InjectMouseButton(user::LeftButton, false, corner.x + 50, corner.y + 100);
    Pump();
    GetWindowRect(w, &r);
    // No width can satisfy both limits, and the minimum wins. The height is 200 + 100 = 300, which
    // lies within its range.
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    DestroyWindow(w);
}

TEST_F(UserTest, CaptionButtonsMaximiseRestoreAndClose)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    Pump();
    POINT max = findPart(w, HTMAXBUTTON);
    user::Click(max.x, max.y);
    Pump();
    EXPECT_TRUE(IsZoomed(w));
    // A second click on the button at once would count as a double click, so the clock is moved
    // on. The button is then looked up again because maximising has moved it.
    user::AdvanceClock(1000);
    max = findPart(w, HTMAXBUTTON);
    user::Click(max.x, max.y);
    Pump();
    EXPECT_FALSE(IsZoomed(w));
    // Pressing a button and leaving it before the release does nothing.
    POINT close = findPart(w, HTCLOSE);
    user::AdvanceClock(1000);
    user::InjectMouseMove(close.x, close.y);
    user::InjectMouseButton(user::LeftButton, true, close.x, close.y);
    // The button is released 100 pixels to the left and 100 below, well away from where it was
    // pressed.
    user::InjectMouseMove(close.x - 100, close.y + 100);
    user::InjectMouseButton(user::LeftButton, false, close.x - 100, close.y + 100);
    Pump();
    EXPECT_TRUE(IsWindow(w));
    user::AdvanceClock(1000);
    user::Click(close.x, close.y);
    Pump();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(UserTest, ChildWindowsMinimiseMaximiseAndRestoreInTheirParent)
{
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 20, 20, 200, 150, parent, 1);
    ShowWindow(child, SW_SHOWMAXIMIZED);
    RECT c;
    GetClientRect(child, &c);
    // The child's client area covers the whole parent, which leaves its own frame outside the
    // parent's edges.
    EXPECT_EQ(c.right, 600);
    EXPECT_EQ(c.bottom, 400);
    ShowWindow(child, SW_MINIMIZE);
    RECT w;
    GetWindowRect(child, &w);
    // The parent sits at (0, 0) without a border, so screen and parent coordinates agree and the
    // minimised child rests on the bottom edge.
    EXPECT_EQ(w.bottom, 400);
    EXPECT_LT(w.bottom - w.top, 40);
    // The child was maximised before it was minimised, so the first restore brings back the
    // maximised state and the second the normal place and size.
    ShowWindow(child, SW_RESTORE);
    ShowWindow(child, SW_RESTORE);
    GetWindowRect(child, &w);
    EXPECT_EQ(w.left, 20);
    EXPECT_EQ(w.right - w.left, 200);
}

TEST_F(UserTest, FramePixelsShowTheActiveCaption)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    Pump();
    RECT r;
    GetWindowRect(w, &r);
    int width = 0, height = 0;
    const uint32_t* px = user::DesktopPixels(&width, &height);
    // Turns a desktop pixel, with red in bits 16 to 23, into a COLORREF with red in the low byte,
    // so it can be compared with GetSysColor directly.
    auto at = [&](int x, int y) {
        uint32_t p = px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    EXPECT_EQ(at(r.left + 150, r.top + 8), GetSysColor(COLOR_ACTIVECAPTION));
    // The second window takes activation when it appears. It starts at x = 400 and the first ends
    // at 310, so it cannot cover the caption pixel being read.
    HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10, 300, 200);
    Pump();
    // The pixels are fetched again after the repaint, so the check does not depend on the earlier
    // pointer still being current.
    px = user::DesktopPixels(&width, &height);
    EXPECT_EQ(at(r.left + 150, r.top + 8), GetSysColor(COLOR_INACTIVECAPTION));
    (void)other;
}

TEST_F(UserTest, FrameScrollBarsSendScrollMessagesForArrowsPagesAndThumb)
{
    HWND w = Make(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 100, 200, 200);
    // The range is 0 to 99 with a page of 10, so the last position that still shows a full page is
    // 99 - 10 + 1 = 90.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    Pump();
    RECT wr;
    GetWindowRect(w, &wr);
    int x = wr.right - 8;
    // Picks this window's WM_VSCROLL messages out of the log as pairs of scroll code and position.
    auto scrolls = [&] {
        std::vector<std::pair<WORD, WORD>> out;
        for (auto& r : log)
            if (r.hwnd == w && r.msg == WM_VSCROLL)
                out.push_back({LOWORD(r.wp), HIWORD(r.wp)});
        return out;
    };
    Clear();
    user::Click(x, wr.bottom - 5);  // the down arrow
    Pump();
    EXPECT_EQ(scrolls(), (std::vector<std::pair<WORD, WORD>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));

    // A second click on the arrow at once, a double click, scrolls a line more.
    Clear();
    user::Click(x, wr.bottom - 5);
    Pump();
    EXPECT_EQ(scrolls(), (std::vector<std::pair<WORD, WORD>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));

    Clear();
    user::AdvanceClock(1000);
    user::Click(x, wr.bottom - 40);  // below the thumb: a page
    Pump();
    EXPECT_EQ(scrolls().front().first, SB_PAGEDOWN);

    // Dragging the thumb to the bottom of its track reaches the last position a page allows.
    Clear();
    user::AdvanceClock(1000);
    // Three pixels below a 16-pixel arrow button, which is on the thumb as long as the position is
    // still 0.
    int thumbY = wr.top + 16 + 3;
    user::InjectMouseMove(x, thumbY);
    user::InjectMouseButton(user::LeftButton, true, x, thumbY);
    user::InjectMouseMove(x, thumbY + 60);
    // The pointer goes 50 pixels past the window's bottom; the position must stop at the end of
    // the track and not run on.
    user::InjectMouseMove(x, wr.bottom + 50);
    user::InjectMouseButton(user::LeftButton, false, x, wr.bottom + 50);
    Pump();
    auto s = scrolls();
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.front().first, SB_THUMBTRACK);
    // The last message is SB_ENDSCROLL, so the final position is in the one before it. The check
    // for three messages above keeps this index in range.
    EXPECT_EQ(s[s.size() - 2], (std::pair<WORD, WORD>{SB_THUMBPOSITION, 90}));
    EXPECT_EQ(s.back().first, SB_ENDSCROLL);
}

TEST_F(UserTest, TheCaptionShowsTheWindowIcon)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    std::vector<uint32_t> red(16 * 16, 0xFFFF0000u);
    HICON icon = user::CreateCursorFromPixels(16, 16, {0, 0}, red);
    // WM_SETICON returns the icon it replaces, and 0 means there was none.
    EXPECT_EQ(SendMessage(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(w, WM_GETICON, ICON_SMALL, 0)), icon);
    Pump();
    POINT sys = findPart(w, HTSYSMENU);
    RECT wr;
    GetWindowRect(w, &wr);
    int width = 0, height = 0;
    const uint32_t* px = user::DesktopPixels(&width, &height);
    // findPart returns a point two pixels inside the icon's area. The mask drops the top byte, so
    // the icon's opaque red compares as 0xFF0000.
    EXPECT_EQ(px[static_cast<size_t>(sys.y) * static_cast<size_t>(width) + static_cast<size_t>(sys.x)] & 0xFFFFFF, 0xFF0000u);
    // The icon has to last until the caption has been painted and read, so it is destroyed at the
    // very end.
    DestroyIcon(icon);
}
