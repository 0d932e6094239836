/*
 * Tests run CRectTracker on a window and compare its pixels before and after, since the tracking
 * outline must leave nothing behind. Track and TrackRubberBand have message loops of their own and
 * return when the button is released, Escape is pressed or the window is gone. The input that ends
 * a track therefore has to be queued before the call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/DC.h"
#include "platform/mfc/RectTracker.h"
#include "platform/user/Desktop.h"

namespace {

std::vector<COLORREF> pixels(HWND w)
{
    std::vector<COLORREF> out;
    for (int y = 0; y < 100; y += 2)
        for (int x = 0; x < 100; x += 2)
            out.push_back(user::GetWindowPixel(w, x, y));
    return out;
}

}  // namespace

TEST(RectTracker, RubberBandMoveAndCancelLeaveNoTrace)
{
    user::ResetWindowSystem();
    user::UseVirtualClock(true);
    {
        CWnd w;
        LPCTSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
        ASSERT_TRUE(w.CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
        user::PumpPending();
        auto before = pixels(w.m_hWnd);

        CRectTracker band;
        user::InjectMouseMove(30, 20);
        user::InjectMouseMove(60, 40);
        user::InjectMouseButton(user::LeftButton, false, 60, 40);
        ASSERT_TRUE(band.TrackRubberBand(&w, CPoint(10, 10)));
        EXPECT_EQ(band.m_rect, CRect(10, 10, 60, 40));
        EXPECT_EQ(pixels(w.m_hWnd), before);

        CRectTracker tracker(CRect(20, 20, 80, 70), CRectTracker::hatchedBorder | CRectTracker::resizeOutside);
        EXPECT_EQ(tracker.HitTest(CPoint(50, 45)), CRectTracker::hitMiddle);
        EXPECT_EQ(tracker.HitTest(CPoint(300, 300)), CRectTracker::hitNothing);
        CRect corner;
        tracker.GetTrueRect(&corner);
        EXPECT_EQ(tracker.HitTest(CPoint(corner.right - 1, corner.bottom - 1)), CRectTracker::hitBottomRight);

        user::InjectMouseMove(55, 50);
        user::InjectMouseButton(user::LeftButton, false, 55, 50);
        ASSERT_TRUE(tracker.Track(&w, CPoint(50, 45)));
        // From (50, 45) to (55, 50) is 5 right and 5 down, which shifts 20, 20, 80, 70 as a whole.
        EXPECT_EQ(tracker.m_rect, CRect(25, 25, 85, 75));

        user::InjectMouseMove(90, 90);
        user::TypeKey(VK_ESCAPE);
        EXPECT_FALSE(tracker.Track(&w, CPoint(50, 45)));
        EXPECT_EQ(tracker.m_rect, CRect(25, 25, 85, 75));
        EXPECT_EQ(pixels(w.m_hWnd), before);

        // The hatched border is drawn outside the rectangle.
        CClientDC dc(&w);
        tracker.Draw(&dc);
        EXPECT_EQ(user::GetWindowPixel(w.m_hWnd, 50, 50), RGB(255, 255, 255));
        bool inked = false;
        // The left edge is now at 25, so the border lies in columns left of it. A hatch has gaps,
        // so one black pixel among the six is enough.
        for (int x = 19; x < 25; ++x)
            inked |= user::GetWindowPixel(w.m_hWnd, x, 50) == RGB(0, 0, 0);
        EXPECT_TRUE(inked);
    }
    user::ResetWindowSystem();
    user::UseVirtualClock(false);
    CWnd::DeleteTempMap();
}

namespace {

struct SelfDeletingWnd : CWnd {
    void PostNcDestroy() override { delete this; }
};

}  // namespace

TEST(RectTracker, AWindowClosedWhileTrackingEndsTheTrackQuietly)
{
    user::ResetWindowSystem();
    user::UseVirtualClock(true);
    auto* w = new SelfDeletingWnd;
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    ASSERT_TRUE(w->CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
    HWND h = w->m_hWnd;
    user::PumpPending();
    user::InjectMouseMove(60, 40);
    PostMessage(h, WM_CLOSE, 0, 0);
    // Goes to the thread and not to a window, so it is still there to wake the tracking loop after
    // the window is gone.
    PostMessage(nullptr, WM_NULL, 0, 0);
    CRectTracker band;
    // WM_CLOSE destroys the window inside this call and PostNcDestroy deletes w, so from here on
    // just the handle saved in h may be used.
    EXPECT_FALSE(band.TrackRubberBand(w, CPoint(10, 10)));
    EXPECT_FALSE(IsWindow(h));
    user::UseVirtualClock(false);
}
