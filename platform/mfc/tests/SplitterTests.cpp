/*
 * Tests lay out a 2 x 2 static splitter of red views in a frame with a known client size, and
 * check pane rectangles, pixels and bar dragging. MakeFrame builds the frame, then the splitter,
 * then its views, because a parent window has to exist before its children. Row and column sizes
 * that a test sets take effect at RecalcLayout; the last row and column get what is left.
 */
#include <gtest/gtest.h>

#include "platform/mfc/DC.h"
#include "platform/mfc/Splitter.h"
#include "platform/mfc/View.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"

namespace {

class CRedView : public CView {
    DECLARE_DYNCREATE(CRedView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(r, RGB(255, 0, 0));
    }
};
IMPLEMENT_DYNCREATE(CRedView, CView)

// What a program's ruler splitter does: no bars, no border shares, one pixel between panes.
class CThinSplitter : public CSplitterWnd {
public:
    CThinSplitter()
    {
        m_cxSplitter = m_cySplitter = 0;
        m_cxBorderShare = m_cyBorderShare = 0;
        m_cxSplitterGap = m_cySplitterGap = 1;
    }
};

class Splitter : public WindowSystemTest {
protected:
    // A frame of 400 x 300 client pixels holding a 2 x 2 splitter of red views.
    template <class SplitterClass>
    CFrameWnd* MakeFrame(SplitterClass& splitter)
    {
        // On the heap because CFrameWnd deletes itself when its window is destroyed; the tests
        // call DestroyWindow for that and do not delete it.
        auto* frame = new CFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
        CRect window(0, 0, 400, 300);
        ::AdjustWindowRectEx(&window, WS_OVERLAPPEDWINDOW, FALSE, 0);
        frame->SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOZORDER);
        CCreateContext context;
        EXPECT_TRUE(splitter.CreateStatic(frame, 2, 2));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                EXPECT_TRUE(splitter.CreateView(row, col, RUNTIME_CLASS(CRedView), CSize(0, 0), &context));
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        return frame;
    }
    static CRect PaneRect(CSplitterWnd& splitter, int row, int col)
    {
        CRect r;
        splitter.GetPane(row, col)->GetWindowRect(&r);
        splitter.ScreenToClient(&r);
        return r;
    }
};

}  // namespace

TEST_F(Splitter, StaticPanesTakeIdealSizesAndTheLastTheRest)
{
    CThinSplitter splitter;
    CFrameWnd* frame = MakeFrame(splitter);
    // Pane ids start at 0xE900 and add row x 16 + column: 0xE900 + 16 + 1.
    EXPECT_EQ(splitter.IdFromRowCol(1, 1), 0xE911);
    EXPECT_EQ(splitter.GetPane(1, 1)->GetDlgCtrlID(), 0xE911);

    // Hidden rulers: row and column 0 of size 0, the view one gap in.
    splitter.SetRowInfo(0, 0, 0);
    splitter.SetColumnInfo(0, 0, 0);
    splitter.RecalcLayout();
    // The splitter keeps 2 pixels free at its edges: 2 + 0 + 1 = 3 for left and top, 400 - 2 and
    // 300 - 2 for the others.
    EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(3, 3, 398, 298));

    // Shown rulers: 16 pixels and a gap of 3.
    splitter.SetRowInfo(0, 16, 0);
    splitter.SetColumnInfo(0, 16, 0);
    splitter.m_cxSplitterGap = splitter.m_cySplitterGap = 3;
    splitter.RecalcLayout();
    // The ruler runs from 2 to 2 + 16 = 18, and the gap of 3 puts the view at 21.
    EXPECT_EQ(PaneRect(splitter, 0, 1), CRect(21, 2, 398, 18));
    EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(21, 21, 398, 298));
    int cur = 0;
    int min = 0;
    splitter.GetColumnInfo(1, cur, min);
    // This column was given no size, so it gets the rest, 398 - 21 = 377.
    EXPECT_EQ(cur, 377);
    user::PumpPending();
    frame->UpdateWindow();
    // The first pixel of pane (1, 1). It goes by way of the screen because the pixels are read
    // from the frame, whose client area need not start where the splitter's does.
    CPoint inView(21, 21);
    splitter.ClientToScreen(&inView);
    frame->ScreenToClient(&inView);
    EXPECT_EQ(user::GetWindowPixel(frame->m_hWnd, inView.x, inView.y), RGB(255, 0, 0));
    EXPECT_NE(user::GetWindowPixel(frame->m_hWnd, inView.x - 1, inView.y), RGB(255, 0, 0)) << "the gap";

    splitter.SetActivePane(1, 1);
    EXPECT_EQ(frame->GetActiveView(), splitter.GetPane(1, 1));
    int row = -1;
    int col = -1;
    EXPECT_EQ(splitter.GetActivePane(&row, &col), splitter.GetPane(1, 1));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    frame->DestroyWindow();
}

TEST_F(Splitter, DraggingABarResizesTheColumnBeforeIt)
{
    CSplitterWnd splitter;
    CFrameWnd* frame = MakeFrame(splitter);
    splitter.SetColumnInfo(0, 100, 10);
    splitter.RecalcLayout();
    const CRect before = PaneRect(splitter, 0, 0);
    EXPECT_EQ(before.Width(), 100);
    CPoint bar(before.right + 3, 50);
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.x, bar.y));
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar.x + 30, bar.y));
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(bar.x + 30, bar.y));
    // The bar was taken 3 pixels past the pane and moved by 30, and the new width reaches to the
    // pointer: 100 + 3 + 30.
    EXPECT_EQ(PaneRect(splitter, 0, 0).Width(), 133);
    EXPECT_EQ(PaneRect(splitter, 0, 1).left, PaneRect(splitter, 0, 0).right + splitter.m_cxSplitterGap);
    // Out-of-range rows and columns are ignored.
    splitter.SetRowInfo(5, 10, 10);
    EXPECT_EQ(splitter.GetPane(2, 0), nullptr);
    EXPECT_FALSE(splitter.CreateView(0, 0, RUNTIME_CLASS(CRedView), CSize(0, 0), nullptr)) << "pane taken";
    frame->DestroyWindow();
}
