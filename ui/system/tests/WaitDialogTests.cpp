// The wait dialog's estimate and bar, the dialog itself and the progress text window on the headless
// desktop with keys.

#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/system/CProgressTextDlg.h"
#include "ui/system/CWaitDialog.h"
#include "ui/system/WaitProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using qvx::ui::WaitProgress;

TEST(WaitProgress, ReportsOutsideTheRangeAreClamped)
{
    WaitProgress progress(100);
    EXPECT_EQ(progress.Clamp(150), 100);
    EXPECT_EQ(progress.Clamp(-5), 0);
    EXPECT_EQ(progress.Clamp(40), 40);
    EXPECT_EQ(progress.BarPosition(150, 200), 200);
    EXPECT_EQ(progress.BarPosition(-5, 200), 0);
    EXPECT_EQ(progress.BarPosition(50, 201), 100);  // 100.5 + 0.25 truncates
    // No steps at all: the bar stands full, nothing divides by zero.
    EXPECT_EQ(WaitProgress(0).BarPosition(0, 200), 200);
    EXPECT_EQ(WaitProgress(-3).GetSteps(), 0);
}

TEST(WaitProgress, RisingEstimateShownOnlyWhenItRisesByMoreThanFiveSeconds)
{
    struct Case {
        int lastRaised, estimate, shown, raisedAfter;
    };
    const Case cases[] = {
        {10, 13, 10, 10},  // rising by 3 s keeps the older figure
        {10, 16, 16, 16},  // rising by 6 s is shown
        {10, 15, 10, 10},  // exactly 5 s is not enough
        {10, 4, 4, 10},    // falling estimates are shown as they are
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estimate);
        int raised = c.lastRaised;
        EXPECT_EQ(WaitProgress::ShownSeconds(c.estimate, raised), c.shown);
        EXPECT_EQ(raised, c.raisedAfter);
    }
}

TEST(WaitProgress, EstimateFromSteadyReports)
{
    // 1000 steps, one every 10 ms: after 500 steps about 5 s remain.
    WaitProgress progress(1000);
    WaitProgress::Estimate last;
    for (int done = 1; done <= 500; ++done)
        last = progress.Report(10.0 * done, done);
    ASSERT_TRUE(last.known);
    EXPECT_TRUE(last.worthShowing);  // 1000 x 10 ms is more than a moment
    EXPECT_NEAR(last.seconds, 5, 1);

    // Small step counts use windows of the smallest capacity and still come to an estimate.
    WaitProgress few(5);
    WaitProgress::Estimate e;
    for (int done = 1; done <= 5; ++done)
        e = few.Report(1000.0 * done, done);
    EXPECT_TRUE(e.known);
    EXPECT_GE(e.seconds, 0);
}

TEST(WaitProgress, BarDoesNotRunAheadOfItsRate)
{
    // One pixel every 100 ms moves at once; after a stall the bar waits until its smoothed rate
    // has caught up with the time since the start.
    WaitProgress progress(100);
    EXPECT_TRUE(progress.MoveBar(0.0, 1));
    EXPECT_TRUE(progress.MoveBar(100.0, 2));
    EXPECT_FALSE(progress.MoveBar(100.0, 2)) << "the same position moves nothing";
    EXPECT_TRUE(progress.MoveBar(200.0, 3));
    EXPECT_TRUE(progress.MoveBar(300.0, 4));
    EXPECT_FALSE(progress.MoveBar(700.0, 5));
    EXPECT_FALSE(progress.MoveBar(1100.0, 6));
    EXPECT_TRUE(progress.MoveBar(1700.0, 6)) << "shown once the smoothed rate allows it";
}

namespace {

class WaitDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop.emplace();
        main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        other.CreateEx(0, nullptr, "Object list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 0, 200, 200, nullptr,
                       nullptr);
        user::PumpPending();
    }
    void TearDown() override
    {
        other.DestroyWindow();
        main.DestroyWindow();
        desktop.reset();
        CWnd::DeleteTempMap();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    CWnd main;
    CWnd other;
};

} // namespace

TEST_F(WaitDialogTest, EscapeCancelsAndTheOtherWindowsTakeInputAgain)
{
    int cancel = 0;
    int stoppedAt = -1;
    const auto start = std::chrono::steady_clock::now();
    {
        CWaitDialog wait(&cancel, "Computing contours", 1000);
        ASSERT_NE(wait.m_hWnd, nullptr);
        EXPECT_FALSE(main.IsWindowEnabled());
        EXPECT_FALSE(other.IsWindowEnabled()) << "no window of the program takes input while it waits";
        CString text;
        wait.GetDlgItemText(15010, text);
        EXPECT_STREQ(text.GetString(), "Computing contours");
        user::TypeKey(VK_ESCAPE);
        for (int done = 1; done <= 1000 && !wait.IsCancelled(); ++done) {
            wait.UpdateProgress(done);
            stoppedAt = done;
        }
        EXPECT_EQ(wait.m_hWnd, nullptr) << "Cancel closes the window at once";
    }
    EXPECT_EQ(cancel, 1);
    EXPECT_LT(stoppedAt, 1000);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_TRUE(other.IsWindowEnabled());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(333));
}

TEST_F(WaitDialogTest, FinishedComputationGivesTheWindowsBack)
{
    {
        CWaitDialog wait(nullptr, nullptr, 10);
        CString text;
        wait.GetDlgItemText(15010, text);
        EXPECT_STREQ(text.GetString(), "Click Cancel to abort");
        for (int done : {1, 2, 2, 50, -4, 10})
            wait.UpdateProgress(done);
        wait.SetSubMessage("second pass");
        wait.Finish();
        wait.GetDlgItemText(15015, text);
        EXPECT_STREQ(text.GetString(), "second pass");
        EXPECT_FALSE(wait.IsCancelled());
        EXPECT_FALSE(main.IsWindowEnabled());
    }
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_TRUE(other.IsWindowEnabled());
}

TEST_F(WaitDialogTest, AWindowDisabledBeforeStaysDisabled)
{
    other.EnableWindow(FALSE);
    {
        CWaitDialog wait(nullptr, "x", 10);
    }
    EXPECT_FALSE(other.IsWindowEnabled());
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(WaitDialogTest, ProgressTextShowsItsTextAndTellsThePlanViewItHasGone)
{
    const CString text = "Checking clearances...";
    HWND shown = nullptr;
    {
        CProgressTextDlg window(&text, &main, other.m_hWnd);
        ASSERT_TRUE(window.Open());
        shown = window.m_hWnd;
        EXPECT_TRUE(window.IsWindowVisible());
        CString seen;
        window.GetDlgItemText(CProgressTextDlg::kText, seen);
        EXPECT_STREQ(seen.GetString(), text.GetString());
        user::TypeKey(VK_ESCAPE);
        EXPECT_TRUE(::IsWindow(shown)) << "only the computation ends it";
    }
    EXPECT_FALSE(::IsWindow(shown));
    MSG msg{};
    EXPECT_TRUE(::PeekMessage(&msg, other.m_hWnd, CProgressTextDlg::kMsgEnded, CProgressTextDlg::kMsgEnded, PM_REMOVE));

    // Without a text or a view to tell, it stands empty and ends quietly.
    CProgressTextDlg empty(nullptr, &main, nullptr);
    ASSERT_TRUE(empty.Open());
    CString seen = "x";
    empty.GetDlgItemText(CProgressTextDlg::kText, seen);
    EXPECT_TRUE(seen.IsEmpty());
}
