// The self-drawn progress bar: percentage, text, bar geometry and the colour change at the bar's edge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "uikit/controls/SECProgressCtrl.h"

namespace {

// Keeps the texts handed to the drawing and lets a test set the client rectangle without a window.
class RecordingProgress : public SECProgressCtrl {
public:
    // The text arrives by reference, so an override could change it before it is drawn. This one
    // leaves it alone and stores a copy, one entry for each call.
    void FormatText(CString& text) override { texts.push_back(text.GetString()); }
    // These bars have no window to take a size from, so the rectangle that CalcRects and the
    // drawing work with is written straight into the member.
    void SetClient(const CRect& r) { m_clientRect = r; }
    std::vector<std::string> texts;
};

// A memory device context with its own bitmap, so drawing can be run and read back without a
// window. The bitmap has to be selected out again before it is deleted; the destructor body does
// this before the members are destroyed.
struct ProgressCanvas {
    ProgressCanvas(int width, int height)
    {
        dc.CreateCompatibleDC(nullptr);
        // A new memory context holds a single monochrome pixel. The 32-bit bitmap gives it room
        // for the whole bar and keeps colours exact.
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~ProgressCanvas() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

TEST(ProgressCtrl, PercentageIsClampedAndRoundedHalfUp)
{
    struct Case {
        DWORD lower, upper;
        int position;
        float percent;
    };
    // An empty range gives 0 instead of a division by zero. Positions outside the range are
    // clamped: 150 in 0..100 gives 100, and 5 in 10..20 gives 0. Inside the range the lower bound
    // is subtracted first, so 15 in 10..20 is 5 / 10 = 50 %.
    const Case cases[] = {{0, 0, 0, 0.f}, {0, 0, 7, 0.f}, {0, 100, 150, 100.f}, {0, 200, 99, 49.5f}, {10, 20, 5, 0.f}, {10, 20, 15, 50.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper << " at " << c.position);
        RecordingProgress bar;
        bar.SetRange(c.lower, c.upper);
        bar.SetPos(c.position);
        EXPECT_FLOAT_EQ(bar.GetPercent(), c.percent);
    }

    // 49.4 rounds down and 49.5 rounds up, while 100.4 and 130 both stop at 100. No style is set
    // here, so the percentage is what a new bar shows.
    const std::pair<float, const char*> shown[] = {{0.f, "0 %"}, {49.4f, "49 %"}, {49.5f, "50 %"}, {100.f, "100 %"}, {100.4f, "100 %"}, {130.f, "100 %"}};
    for (const auto& [percent, text] : shown) {
        RecordingProgress bar;
        bar.SetClient(CRect(0, 0, 100, 20));
        ProgressCanvas canvas(100, 20);
        // Both rectangles are empty, yet the text must still be formatted; only its content
        // matters in this loop.
        bar.DrawText(&canvas.dc, percent, CRect(), CRect());
        ASSERT_EQ(bar.texts.size(), 1u);
        EXPECT_EQ(bar.texts[0], text) << percent;
    }
}

TEST(ProgressCtrl, CaptionStyleShowsTheTextAndNoStyleShowsNothing)
{
    RecordingProgress bar;
    bar.SetClient(CRect(0, 0, 100, 20));
    ProgressCanvas canvas(100, 20);
    bar.SetText("Loading");
    bar.SetStyle(SECProgressCtrl::kShowText);
    bar.DrawText(&canvas.dc, 30.f, CRect(), CRect());
    // With no style the second draw must not reach FormatText. The comparison below shows it,
    // because the list holds only the entry from the first draw.
    bar.SetStyle(0);
    bar.DrawText(&canvas.dc, 30.f, CRect(), CRect());
    EXPECT_EQ(bar.texts, std::vector<std::string>{"Loading"});
}

// Bar and rest must split the client rectangle without gap or overlap. Horizontally 40 % is 40
// pixels: the left edge 10 gives a split at 50, the right edge 110 one at 70. Vertically it is 20
// pixels: growing from the bottom splits at 70 - 20 = 50, from the top at 20 + 20 = 40.
TEST(ProgressCtrl, BarGrowsFromTheEndTheStyleNames)
{
    struct Case {
        DWORD style;
        CRect bar, rest;
    };
    // 40 % of a 100 x 50 client rectangle at (10, 20).
    const Case cases[] = {
        {0, {10, 20, 50, 70}, {50, 20, 110, 70}},
        {SECProgressCtrl::kFromRight, {70, 20, 110, 70}, {10, 20, 70, 70}},
        {SECProgressCtrl::kVertical, {10, 50, 110, 70}, {10, 20, 110, 50}},
        {SECProgressCtrl::kVertical | SECProgressCtrl::kFromTop, {10, 20, 110, 40}, {10, 40, 110, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        RecordingProgress bar;
        bar.SetStyle(c.style);
        bar.SetClient(CRect(10, 20, 110, 70));
        CRect barRect, restRect;
        ASSERT_TRUE(bar.CalcRects(40.f, barRect, restRect));
        EXPECT_EQ(barRect, c.bar);
        EXPECT_EQ(restRect, c.rest);
    }
}

// The bar is drawn once without and once with text, and the pixels that differ are taken as the
// text.
TEST(ProgressCtrl, TextChangesColourExactlyAtTheBarsEdge)
{
    // Position 50 is half of the width of 120, so column 59 is the last of the bar and column 60
    // the first of the rest.
    const int width = 120, height = 24, edge = 60;
    const COLORREF barColour = RGB(0, 0, 128), backColour = RGB(255, 255, 255);
    auto render = [&](DWORD style) {
        RecordingProgress bar;
        bar.SetClient(CRect(0, 0, width, height));
        bar.SetStyle(style);
        // A long row of wide letters puts strokes close to both sides of the edge, which the two
        // counts at the end depend on.
        bar.SetText("MMMMMMMMMMMM");
        bar.SetPos(50);
        ProgressCanvas canvas(width, height);
        bar.Paint(&canvas.dc);
        // Pixels are stored row by row, so (x, y) is found at y * width + x.
        std::vector<COLORREF> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(::GetPixel(canvas.dc.m_hDC, x, y));
        return pixels;
    };
    const std::vector<COLORREF> plain = render(0);
    const std::vector<COLORREF> text = render(SECProgressCtrl::kShowText);
    for (int y = 0; y < height; ++y) {
        EXPECT_EQ(plain[y * width + edge - 1], barColour);
        EXPECT_EQ(plain[y * width + edge], backColour);
    }
    // Every text pixel left of the edge is lighter than the bar, every one right of it darker than the rest.
    int left = 0, right = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF p = text[y * width + x];
            if (p == plain[y * width + x])
                continue;
            // The sum of the three channels serves as brightness: 128 for the bar and 765 for the
            // white rest.
            const int light = GetRValue(p) + GetGValue(p) + GetBValue(p);
            if (x < edge) {
                EXPECT_GT(light, GetRValue(barColour) + GetGValue(barColour) + GetBValue(barColour)) << x << "," << y;
                // Only the three columns next to the edge count, 57 to 59 here and 60 to 62 on the
                // other side. Without these counts the test would also pass if no text were drawn
                // near the edge.
                left += x >= edge - 3;
            } else {
                EXPECT_LT(light, 3 * 255) << x << "," << y;
                right += x < edge + 3;
            }
        }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

class ProgressWindowTest : public WindowSystemTest {};

TEST_F(ProgressWindowTest, NativeModeForwardsAndAutoStepStopsAtTheEnd)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    SECProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 1, SECProgressCtrl::kShowPercent));
    bar.SetPos(30);
    bar.SetStyle(SECProgressCtrl::kNative);
    EXPECT_EQ(bar.CProgressCtrl::GetPos(), 30);  // switching to native mode hands the position over
    // SetPos returns the position before the call, 30, while the native control already holds 45.
    EXPECT_EQ(bar.SetPos(45), 30);
    EXPECT_EQ(bar.CProgressCtrl::GetPos(), 45);

    bar.SetStyle(SECProgressCtrl::kShowPercent);
    bar.MoveWindow(0, 0, 300, 30);
    EXPECT_TRUE(bar.StartAutoStep(0));
    bar.SetPos(95);
    EXPECT_TRUE(bar.StartAutoStep(10));
    // The timer message is sent directly, so the test need not wait. One step of 10 takes 95 to
    // 105: the step is not cut off at 100.
    bar.SendMessage(WM_TIMER, SECProgressCtrl::kTimerId);
    EXPECT_EQ(bar.GetPos(), 105);
    // The position is now past the end of the range, so a new start is refused.
    EXPECT_FALSE(bar.StartAutoStep(10));
    bar.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
