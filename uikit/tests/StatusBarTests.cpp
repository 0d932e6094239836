// Status bars: cached pane texts, the share of stretching panes, indicator panes, owner-drawn panes
// with bitmaps, and the progress bar that takes the bar over.

#include <gtest/gtest.h>

#include "platform/gdi/AfxGdi.h"
#include "uikit/tests/ToolbarTestSupport.h"
#include "uikit/toolbars/SECCustomStatusBar.h"

namespace {

class RecordingStatusBar : public SECCustomStatusBar {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == SB_SETTEXT)
            sent.push_back({static_cast<int>(LOWORD(wParam) & 0xFF), lParam != 0});
        return SECCustomStatusBar::WindowProc(message, wParam, lParam);
    }
    struct Sent {
        int pane;
        bool hasText;
    };
    std::vector<Sent> sent;
};

class StatusBar : public ToolbarTest {
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        bar = new RecordingStatusBar;
        ASSERT_TRUE(bar->Create(frame));
        bar->m_bAutoDelete = TRUE;
        frame->RecalcLayout();
    }
    std::vector<int> Edges()
    {
        int edges[32] = {};
        const int n = static_cast<int>(bar->SendMessage(SB_GETPARTS, 32, reinterpret_cast<LPARAM>(edges)));
        return std::vector<int>(edges, edges + n);
    }
    RecordingStatusBar* bar = nullptr;
};

TEST_F(StatusBar, SameTextTwiceIsSentOnce)
{
    const UINT ids[] = {0, 0};
    ASSERT_TRUE(bar->SetIndicators(ids, 2));
    bar->sent.clear();
    EXPECT_TRUE(bar->SetPaneText(1, "Ready"));
    EXPECT_TRUE(bar->SetPaneText(1, "Ready"));
    EXPECT_EQ(1u, bar->sent.size());
    EXPECT_EQ("Ready", std::string(bar->GetPaneText(1)));
    EXPECT_FALSE(bar->SetPaneText(5, "x"));

    bar->SetPaneStyle(1, bar->GetPaneStyle(1) | SBPS_DISABLED);
    ASSERT_FALSE(bar->sent.empty());
    EXPECT_FALSE(bar->sent.back().hasText) << "a disabled pane gets no text";
}

TEST_F(StatusBar, IndicatorPanesAndStretchShares)
{
    const UINT ids[] = {0, 0, 0};
    ASSERT_TRUE(bar->SetIndicators(ids, 3));
    const int quarter = ::GetSystemMetrics(SM_CXSCREEN) / 4;
    UINT id = 1, style = 0;
    int width = 0;
    bar->GetPaneInfo(0, id, style, width);
    EXPECT_EQ(0u, id);
    EXPECT_EQ(SBPS_STRETCH | SBPS_NOBORDERS, style);
    EXPECT_EQ(quarter, width);
    bar->GetPaneInfo(1, id, style, width);
    EXPECT_EQ(0u, style) << "an id 0 elsewhere only gets the width";

    // Two narrow stretching panes share the rest: the first extra / 2, the second what is left.
    bar->SetPaneInfo(0, 0, SBPS_STRETCH, 10);
    bar->SetPaneInfo(1, 0, SBPS_STRETCH, 10);
    bar->SetPaneInfo(2, 0, 0, 10);
    std::vector<int> edges = Edges();
    ASSERT_EQ(3u, edges.size());
    int b[3] = {};
    bar->SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(b));
    CRect r;
    bar->GetWindowRect(&r);
    r.OffsetRect(-r.left, -r.top);
    bar->CalcInsideRect(r, TRUE);
    const int extra = r.Width() + b[2] - 3 * (10 + 6 + b[2]);
    EXPECT_EQ(b[0] + 16 + extra / 2, edges[0]);
    EXPECT_EQ(edges[0] + b[2] + 16 + (extra - extra / 2), edges[1]);

    EXPECT_EQ(CSize(0, 0), bar->CalcFixedLayout(FALSE, FALSE));
    EXPECT_EQ(-1, bar->PaneFromPoint(CPoint(-5, -5)));
    EXPECT_EQ(-1, bar->PaneFromPoint(CPoint(5000, 5)));
    CRect pane1;
    bar->GetPaneRect(1, &pane1);
    EXPECT_EQ(1, bar->PaneFromPoint(pane1.CenterPoint()));
}

TEST_F(StatusBar, NullIdsOnlyAllocate)
{
    ASSERT_TRUE(bar->SetIndicators(nullptr, 2));
    EXPECT_EQ(2, bar->GetPaneCount());
    EXPECT_EQ("", std::string(bar->GetPaneText(0)));
}

TEST_F(StatusBar, BitmapPaneSizesItselfAndTheBar)
{
    const UINT ids[] = {0, 0};
    ASSERT_TRUE(bar->SetIndicators(ids, 2));
    CBitmap bitmap;
    HDC screen = ::GetDC(nullptr);
    bitmap.Attach(::CreateCompatibleBitmap(screen, 40, 30));
    ::ReleaseDC(nullptr, screen);
    SECPaneInfoEx info;
    info.pane = 1;
    info.bitmap = &bitmap;
    info.mask = SECPaneInfoEx::kMaskBitmap;
    bar->SetPaneInfoEx(info, TRUE);
    UINT id = 0, style = 0;
    int width = 0;
    bar->GetPaneInfo(1, id, style, width);
    EXPECT_EQ(40, width);
    EXPECT_TRUE(style & SBT_OWNERDRAW);
    int b[3] = {};
    bar->SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(30 + 2 * b[1], bar->m_nMinHeight);

    SECPaneInfoEx cursorOnly;
    cursorOnly.pane = 1;
    cursorOnly.cursor = ::LoadCursor(nullptr, IDC_ARROW);
    cursorOnly.mask = SECPaneInfoEx::kMaskCursor;
    bar->SetPaneInfoEx(cursorOnly, TRUE);
    const SECPaneCustomInfo* custom = bar->GetPaneCustomInfo(1);
    EXPECT_EQ(SECPaneInfoEx::kMaskCursor, custom->active) << "the bitmap is no longer in force";
    EXPECT_EQ(&bitmap, custom->bitmap) << "but its value stays";
}

TEST_F(StatusBar, ProgressTakesOverAndGivesPaneZeroBack)
{
    const UINT ids[] = {0, 0};
    ASSERT_TRUE(bar->SetIndicators(ids, 2));
    bar->SetPaneText(0, "Idle");
    ASSERT_TRUE(bar->BeginProgress("Saving", 0, 10, TRUE));
    EXPECT_TRUE(bar->InProgress());
    EXPECT_EQ("Saving ", std::string(bar->GetPaneText(0)));
    EXPECT_EQ(0, bar->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("other")));
    EXPECT_EQ("Saving ", std::string(bar->GetPaneText(0))) << "WM_SETTEXT is ignored meanwhile";
    ASSERT_TRUE(bar->BeginProgress("Again", 0, 10, TRUE));
    bar->EndProgress();
    EXPECT_FALSE(bar->InProgress());
    EXPECT_EQ("Idle", std::string(bar->GetPaneText(0))) << "the first saved pane comes back";
    UINT id = 0, style = 0;
    int width = 0;
    bar->GetPaneInfo(0, id, style, width);
    EXPECT_TRUE(style & SBPS_STRETCH);
}

}  // namespace
