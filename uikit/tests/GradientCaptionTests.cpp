// The frames' gradient caption: the bands of the gradient, the caption drawn over the platform's in
// the active and the inactive look, and the switch.

#include <gtest/gtest.h>

#include "platform/mfc/DC.h"
#include "platform/user/Paint.h"
#include "uikit/docking/SECGradientCaption.h"
#include "uikit/tests/DockingTestSupport.h"

namespace {

TEST(GradientFill, BandsAdvanceInSteps)
{
    CClientDC screen(nullptr);
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 300, 4));
    CBitmap* old = dc.SelectObject(&bitmap);
    struct Case {
        COLORREF start, end;
        int width, x;
        COLORREF expected;
    };
    // 250 px in 120 bands of 2 px, the last one to the edge. Red rises by 240 * 256 / 120 per band;
    // green falls, so it takes the end value at once; blue stays.
    const Case cases[] = {
        {RGB(0, 200, 50), RGB(240, 100, 50), 250, 0, RGB(0, 100, 50)},
        {RGB(0, 200, 50), RGB(240, 100, 50), 250, 2, RGB(2, 100, 50)},
        {RGB(0, 200, 50), RGB(240, 100, 50), 250, 201, RGB(200, 100, 50)},
        {RGB(0, 200, 50), RGB(240, 100, 50), 250, 249, RGB(238, 100, 50)},
        // Narrower than 120: one band per pixel.
        {RGB(0, 0, 0), RGB(60, 0, 0), 60, 30, RGB(30, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        dc.FillSolidRect(0, 0, 300, 4, RGB(1, 2, 3));
        SECGradientCaption::GradientFill(dc, c.start, c.end, CRect(0, 0, c.width, 4));
        EXPECT_EQ(dc.GetPixel(c.x, 1), c.expected);
    }
    dc.SelectObject(old);
}

class GradientCaption : public DockingTest {
protected:
    void SetUp() override
    {
        DockingTest::SetUp();
        captioned = new SECFrameWnd;
        ASSERT_TRUE(captioned->Create(nullptr, "Plan - Layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 40, 650, 440)));
        captioned->SetActiveWindow();
    }
    void TearDown() override
    {
        if (::IsWindow(captioned->m_hWnd))
            captioned->DestroyWindow();
        DockingTest::TearDown();
    }
    // A pixel of the frame in window coordinates, as the desktop shows it.
    COLORREF At(int x, int y)
    {
        user::PaintAll();
        CRect window;
        captioned->GetWindowRect(&window);
        int w = 0, h = 0;
        const uint32_t* px = user::DesktopPixels(&w, &h);
        const uint32_t p = px[static_cast<size_t>(window.top + y) * static_cast<size_t>(w) + static_cast<size_t>(window.left + x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    SECFrameWnd* captioned = nullptr;
};

TEST_F(GradientCaption, PaintsTheGradientInTheActiveAndInactiveLook)
{
    const CRect caption = captioned->Caption().GetCaptionRect();
    // The icon square, then the gradient across the rest, left of the buttons.
    EXPECT_EQ(caption.TopLeft(), CPoint(4, 4));
    EXPECT_EQ(caption.Height(), ::GetSystemMetrics(SM_CYSIZE));
    EXPECT_EQ(caption.right, 600 - 4 - 3 * ::GetSystemMetrics(SM_CXSIZE) - 1);
    const int textLeft = caption.left + caption.Height();
    const int lastX = caption.right - 1;
    const int y = caption.bottom - 1;  // under the text

    EXPECT_EQ(captioned->EnableGradientCaption(TRUE), FALSE);
    captioned->SendMessage(WM_NCACTIVATE, TRUE);
    EXPECT_TRUE(captioned->Caption().m_bCaptionActive);
    EXPECT_EQ(At(textLeft, y), ::GetSysColor(COLOR_ACTIVECAPTION));
    const COLORREF last = At(lastX, y);
    const COLORREF end = ::GetSysColor(COLOR_GRADIENTACTIVECAPTION);
    EXPECT_NEAR(GetRValue(last), GetRValue(end), 3);
    EXPECT_NEAR(GetBValue(last), GetBValue(end), 3);
    EXPECT_EQ(At(caption.left, y), ::GetSysColor(COLOR_ACTIVECAPTION)) << "icon square";

    frame->SetActiveWindow();
    EXPECT_FALSE(captioned->Caption().m_bCaptionActive);
    EXPECT_EQ(At(textLeft, y), ::GetSysColor(COLOR_INACTIVECAPTION));
    const COLORREF inactiveLast = At(lastX, y);
    EXPECT_NEAR(GetRValue(inactiveLast), GetRValue(::GetSysColor(COLOR_GRADIENTINACTIVECAPTION)), 3);

    // Text in both fonts: some pixels of the caption text colour right of the start.
    captioned->SetActiveWindow();
    EXPECT_TRUE(captioned->Caption().m_bCaptionActive);
    int textPixels = 0;
    for (int x = textLeft; x < lastX; ++x)
        for (int row = caption.top; row < caption.bottom; ++row)
            textPixels += At(x, row) == ::GetSysColor(COLOR_CAPTIONTEXT);
    EXPECT_GT(textPixels, 20);

    // Off again: the platform's plain caption comes back.
    EXPECT_EQ(captioned->EnableGradientCaption(FALSE), TRUE);
    captioned->SendMessage(WM_NCPAINT);
    EXPECT_EQ(At(lastX - 40, y), ::GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(GradientCaption, CentredTextStartsFurtherRight)
{
    captioned->EnableGradientCaption(TRUE);
    captioned->SendMessage(WM_NCACTIVATE, TRUE);
    const CRect caption = captioned->Caption().GetCaptionRect();
    auto firstTextX = [&] {
        for (int x = caption.left + caption.Height(); x < caption.right; ++x)
            for (int row = caption.top; row < caption.bottom; ++row)
                if (At(x, row) == ::GetSysColor(COLOR_CAPTIONTEXT))
                    return x;
        return -1;
    };
    const int left = firstTextX();
    captioned->SetCaptionAlignment(1, FALSE);
    captioned->SendMessage(WM_NCPAINT);
    const int centred = firstTextX();
    EXPECT_GT(left, caption.left + caption.Height());
    EXPECT_GT(centred, left + 50);
}

}  // namespace
