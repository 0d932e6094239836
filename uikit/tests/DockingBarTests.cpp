// Control bars and dock bars of the docking library: sizes and shares, child layout, rows and
// splitters, ids, and the system data they draw with.

#include <gtest/gtest.h>

#include "platform/mfc/DC.h"
#include "platform/mfc/DockContext.h"
#include "uikit/controls/ColorMath.h"
#include "uikit/docking/SECDockContext.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"
#include "uikit/docking/SECSystemData.h"
#include "uikit/tests/DockingTestSupport.h"

// Checks how bars and dock bars compute their sizes, shares, rows, splitters and pixels. The tests
// make ChildBar objects through the shared fixture, dock them in its frame, lay the frame out and
// compare rectangles, shares and lists of bar ids. Shares are fractions of a row's length, so
// tests that compare pixels first give the frame a width of 600. Splitters and bar rectangles are
// read only after a layout. The drawing test paints into a bitmap in memory and reads single
// pixels back.
IMPLEMENT_DYNCREATE(ChildBar, SECControlBar)

namespace {

TEST(DockingSystemData, HlsEndsAndVersion)
{
    struct Case {
        COLORREF colour;
        WORD h, l, s;
    };
    // The components run from 0 to 240: full red has hue 0 and half lightness, 120, and blue lies
    // two thirds round at 160. White and black have no hue; they report 160 too, and saturation 0
    // sets them apart from blue.
    for (const Case& c : {Case{RGB(255, 255, 255), 160, 240, 0}, Case{RGB(0, 0, 0), 160, 0, 0},
                          Case{RGB(255, 0, 0), 0, 120, 240}, Case{RGB(0, 0, 255), 160, 120, 240}}) {
        WORD h = 0, l = 0, s = 0;
        SECRGBToHLS(c.colour, h, l, s);
        EXPECT_EQ((std::vector<WORD>{h, l, s}), (std::vector<WORD>{c.h, c.l, c.s})) << std::hex << c.colour;
    }
    EXPECT_TRUE(secSystemData.bIsWin4);
    EXPECT_EQ(secSystemData.cxBorder2, 2);
    EXPECT_EQ(SECGetComCtlVersion(), 0x00050052u);
    // Replaces the version for the whole process until 0 is set, so the test must put it back for
    // those that run after it.
    SECSetComCtlVersionForTest(0x00040047);
    EXPECT_EQ(SECGetComCtlVersion(), 0x00040047u);
    SECSetComCtlVersionForTest(0);
    EXPECT_EQ(SECGetComCtlVersion(), 0x00050052u);
    HGDIOBJ none = nullptr;
    // Deleting a null handle is allowed and leaves it null.
    SECDeleteGdiHandle(none);
    EXPECT_EQ(none, nullptr);
    HGDIOBJ brush = SECCreateDitherBrush();
    ASSERT_NE(brush, nullptr);
    // The handle is passed by reference and cleared, so the caller cannot go on using a deleted
    // brush.
    SECDeleteGdiHandle(brush);
    EXPECT_EQ(brush, nullptr);
}

class ControlBar : public DockingTest {};

TEST_F(ControlBar, GripperChildLayoutDockedAndFloating)
{
    ChildBar& bar = NewBar(8000);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    CRect client = ClientOf(bar);
    // Leaves a positive child width once the 20 pixels of gripper and borders are taken off.
    ASSERT_GT(client.Width(), 40);
    CRect child = bar.ChildRect();
    // The gripper side takes 17 pixels and each other side 3. That makes 20 across and 6 down, so
    // a client area of 300 x 180 would give a child of 280 x 174.
    EXPECT_EQ(child.TopLeft(), CPoint(17, 3));
    EXPECT_EQ(child.Width(), client.Width() - 20);
    EXPECT_EQ(child.Height(), client.Height() - 6);

    frame->FloatControlBar(&bar, 300, 300);
    ASSERT_TRUE(bar.IsFloating());
    // A floating bar has no gripper or border insets, so the child fills the whole client area.
    EXPECT_EQ(bar.ChildRect(), ClientOf(bar));
}

TEST_F(ControlBar, RemembersSizesAndCommitsTheShare)
{
    ChildBar& bar = NewBar(8000);
    EXPECT_EQ(bar.m_szDockHorz, CSize(300, 180));
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE), CSize(300, 180));
    bar.m_fShare = 0.25f;
    // A committed stretch writes the share into the remembered size: 0.25 of 400 is 100.
    bar.CalcDynamicLayout(400, LM_COMMIT | LM_STRETCH | LM_HORZDOCK);
    EXPECT_EQ(bar.m_szDockHorz.cx, 100);
    // Docked vertically, the length is a height, so it goes to cy of the vertical size.
    bar.CalcDynamicLayout(90, LM_COMMIT | LM_VERTDOCK | LM_LENGTHY);
    EXPECT_EQ(bar.m_szDockVert.cy, 90);
    // With no docking flag the length is a floating width, which is also kept as the most recently
    // used width.
    bar.CalcDynamicLayout(222, LM_COMMIT);
    EXPECT_EQ(bar.m_szFloat.cx, 222);
    EXPECT_EQ(bar.m_nMRUWidth, 222u);
    // A length of -1 asks for nothing new, so the remembered floating size comes back.
    EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ), bar.m_szFloat);
}

TEST_F(ControlBar, ThemedStaysAndProportionsFollowTheSize)
{
    ChildBar& bar = NewBar(8000, BAREX_THEMED);
    // Asks for every style to be cleared, yet the themed bit has to survive.
    bar.SetExBarStyle(0, FALSE);
    EXPECT_TRUE(bar.GetExBarStyle() & BAREX_THEMED);

    bar.SetWindowPos(nullptr, 0, 0, 100, 80, SWP_NOZORDER | SWP_NOMOVE);
    bar.child->SetWindowPos(nullptr, 10, 20, 30, 10, SWP_NOZORDER);
    // Switched on only after the bar and the child have their sizes, since these are the
    // proportions to keep: the child at (10, 20, 40, 30) in a bar of 100 x 80. Doubling the bar
    // then doubles each edge to (20, 40, 80, 60).
    bar.ModifyExBarStyle(0, BAREX_KEEP_PROPORTIONS, FALSE);
    bar.SetWindowPos(nullptr, 0, 0, 200, 160, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(bar.ChildRect(), CRect(20, 40, 80, 60));
}

TEST_F(ControlBar, FreeIdsAndUniqueness)
{
    NewBar(8000);
    NewBar(8001);
    EXPECT_EQ(SECControlBar::FindFreeBarID(frame, 8000), 8002u);
    // 0 stands for no id found; for the same reason 0 never counts as unused below.
    EXPECT_EQ(SECControlBar::FindFreeBarID(nullptr, 8000), 0u);
    EXPECT_FALSE(SECControlBar::IsBarIDUnused(frame, 8001));
    EXPECT_TRUE(SECControlBar::IsBarIDUnused(frame, 8002));
    EXPECT_FALSE(SECControlBar::IsBarIDUnused(frame, 0));
    EXPECT_TRUE(SECControlBar::AreBarIDsUnique(frame));
    // A second bar with an id already taken; creation allows it, and only the check reports it.
    NewBar(8001);
    EXPECT_FALSE(SECControlBar::AreBarIDsUnique(frame));
    // Fills 8002 to 8999. A search covers 1000 ids from its start: from 8000 it finds all of them
    // taken, from 8001 it reaches 9000.
    for (UINT id = 8002; id < 9000; ++id)
        NewBar(id);
    EXPECT_EQ(SECControlBar::FindFreeBarID(frame, 8000), 0u);
    EXPECT_EQ(SECControlBar::FindFreeBarID(frame, 8001), 9000u);
}

TEST_F(ControlBar, KeyboardContextMenuPoint)
{
    ChildBar& bar = NewBar(8000);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    CPoint origin(0, 0);
    bar.ClientToScreen(&origin);
    int width = ClientOf(bar).Width();
    // A context menu opened from the keyboard reports (-1, -1). It is placed a quarter of the
    // width in and 10 pixels down, in screen coordinates.
    EXPECT_EQ(SECControlBar::ContextMenuPoint(&bar, CPoint(-1, -1)), origin + CPoint(width / 4, 10));
    EXPECT_EQ(SECControlBar::ContextMenuPoint(&bar, CPoint(5, 6)), CPoint(5, 6));
}

TEST_F(ControlBar, AllowDockingTogglesAndRestores)
{
    ChildBar& bar = NewBar(8000, ChildBar::kExStyle | BAREX_CONTEXT_MENU);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    // The command toggles docking. Turning it off floats a docked bar and clears its alignment
    // bits; the second time the bits come back.
    bar.SendMessage(WM_COMMAND, 43040);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(bar.m_dwDockStyle & CBRS_ALIGN_ANY, 0u);
    bar.SendMessage(WM_COMMAND, 43040);
    EXPECT_EQ(bar.m_dwDockStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_ANY);
}

class DockBar : public DockingTest {
protected:
    // Bars with these shares, settled, in one top row.
    void TopRow(std::initializer_list<float> shares)
    {
        // Ids rise from 8000 in the order of the shares, so the tests can reach the bars as
        // bars[0], bars[1] and so on.
        UINT id = 8000;
        for (float share : shares) {
            ChildBar& bar = NewBar(id++);
            // Column 99 lies past the end of row 0, so a bar goes after those already there.
            frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_TOP, 99, 0, share, 120);
        }
        frame->RecalcLayout();
    }
};

TEST_F(DockBar, MinimumShareFollowsTheLength)
{
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    struct Case {
        int length;
        float share;
    };
    // The numbers fit 18 / length held between 0.05 and 1: 18 / 360 is 0.05, 18 / 100 is 0.18, and
    // 18 / 10 is cut from 1.8 to 1. Length 0 takes the lower bound instead of dividing.
    for (const Case& c : {Case{360, 0.05f}, Case{100, 0.18f}, Case{0, 0.05f}, Case{10, 1.0f}}) {
        top->SetWindowPos(nullptr, 0, 0, c.length, 20, SWP_NOZORDER | SWP_NOMOVE);
        top->UpdateMinShare();
        EXPECT_FLOAT_EQ(top->m_fMinShare, c.share) << c.length;
    }
    top->m_fMinShare = 0.05f;
    ChildBar& bar = NewBar(8000);
    bar.m_fShare = 0.1f;
    // 0.1 - 0.08 would be 0.02, so the bar stops at the minimum of 0.05 and the unused -0.03 is
    // returned for the caller to place elsewhere. With no bar the whole amount comes back.
    EXPECT_FLOAT_EQ(top->AddToShare(-0.08f, &bar), -0.03f);
    EXPECT_FLOAT_EQ(bar.m_fShare, 0.05f);
    EXPECT_FLOAT_EQ(top->AddToShare(0.25f, nullptr), 0.25f);
}

TEST_F(DockBar, NormalisingKeepsWhatANewBarBrings)
{
    TopRow({0.5f, 0.5f});
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    ChildBar& added = NewBar(8002);
    added.m_fShare = 0.5f;
    // Marks the share as just brought in, so the row makes room for it: the settled bars shrink to
    // fill the other half, 0.5 x 0.5 = 0.25 each.
    added.m_bShareSettled = FALSE;
    top->DockControlBarAt(&added, 9, 0);
    // Rows lists the bar ids from left to right, with a 0 before and after each row.
    EXPECT_EQ(Rows(top), (std::vector<UINT>{0, 8000, 8001, 8002, 0}));
    EXPECT_NEAR(bars[0]->m_fShare, 0.25f, 1e-6);
    EXPECT_NEAR(bars[1]->m_fShare, 0.25f, 1e-6);
    EXPECT_NEAR(added.m_fShare, 0.5f, 1e-6);

    // A kept bar above 0.95 counts as settled: the row is scaled back to a sum of 1.
    added.m_fShare = 0.96f;
    int sized = 0, fixed = 0;
    // The shares now add up to 0.25 + 0.25 + 0.96 = 1.46, and each is divided by that sum, the
    // kept bar included.
    top->NormalizeRow(1, &added, sized, fixed);
    EXPECT_EQ(sized, 3);
    EXPECT_NEAR(bars[0]->m_fShare + bars[1]->m_fShare + added.m_fShare, 1.0f, 1e-5);
    EXPECT_NEAR(added.m_fShare, 0.96f / 1.46f, 1e-5);
}

TEST_F(DockBar, ThreeSizedBarsShareARowWithTwoSplitters)
{
    frame->SetWindowPos(nullptr, 0, 0, 600, 600, SWP_NOZORDER | SWP_NOMOVE);
    TopRow({0.3f, 0.3f, 0.4f});
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(ClientOf(*top).Width(), 600);
    std::vector<CRect> inRow;
    for (auto& s : top->m_arrSplitters)
        if (s->m_nKind == 1)
            inRow.push_back(s->m_rect);
    ASSERT_EQ(inRow.size(), 2u);
    for (const CRect& r : inRow)
        EXPECT_EQ(r.Width(), 6);
    CRect first = RectIn(*bars[0], *top), second = RectIn(*bars[1], *top), last = RectIn(*bars[2], *top);
    // Bars and splitters meet edge to edge, with neither gap nor overlap.
    EXPECT_EQ(inRow[0].left, first.right);
    EXPECT_EQ(second.left, inRow[0].right);
    EXPECT_EQ(last.right, 600);
    EXPECT_EQ(first.top, last.top);
    // The row's splitter below it, and the expand state of a bar alone or not.
    EXPECT_TRUE(std::any_of(top->m_arrSplitters.begin(), top->m_arrSplitters.end(),
                            [](const auto& s) { return s->m_nKind == 0; }));
    EXPECT_FALSE(top->IsBarAloneInRow(bars[0].get()));
    top->ExpandBar(bars[1].get(), 1);
    EXPECT_TRUE(top->IsBarExpanded(bars[1].get()));
    EXPECT_FALSE(top->IsBarExpanded(bars[0].get()));
    top->ExpandBar(bars[1].get(), 2);
    // The outer bars started at 0.3 and 0.4; after the second call they have equal shares.
    EXPECT_NEAR(bars[0]->m_fShare, bars[2]->m_fShare, 1e-6);
}

TEST_F(DockBar, SplittersKeepBarsAtTheirMinimum)
{
    frame->SetWindowPos(nullptr, 0, 0, 600, 600, SWP_NOZORDER | SWP_NOMOVE);
    TopRow({0.5f, 0.5f});
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    SECDockBar::Splitter* between = nullptr;
    for (auto& s : top->m_arrSplitters)
        if (s->m_nKind == 1)
            between = s.get();
    ASSERT_NE(between, nullptr);
    top->SetSplitterLimits(between);
    // Both limits lie 24 pixels in from an end of the 600-pixel dock bar, at 24 and 576.
    EXPECT_EQ(between->m_nMin, 24);
    EXPECT_EQ(between->m_nMax, 600 - 24);

    // Beyond what dragging allows, MoveSplitter still leaves the shrinking bar 18 pixels.
    top->MoveSplitter(between, -1000);
    EXPECT_EQ(bars[0]->m_szDockHorz.cx, 18);
    frame->RecalcLayout();
    // Dragged to the far limit, the last bar keeps what the limit leaves it.
    for (auto& s : top->m_arrSplitters)
        if (s->m_nKind == 1)
            between = s.get();
    top->SetSplitterLimits(between);
    // Brings the splitter's left edge to 576 - 6 = 570, so its right edge meets the limit and 24
    // pixels remain for the last bar.
    top->MoveSplitter(between, between->m_nMax - SECDockBar::kSplitterWidth - between->m_rect.left);
    frame->RecalcLayout();
    EXPECT_GE(RectIn(*bars[1], *top).Width(), 18);
    EXPECT_EQ(RectIn(*bars[1], *top).right, 600);
}

TEST_F(DockBar, EscapeLeavesSplittersAlone)
{
    frame->SetWindowPos(nullptr, 0, 0, 600, 600, SWP_NOZORDER | SWP_NOMOVE);
    TopRow({0.5f, 0.5f});
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    SECDockBar::Splitter* between = nullptr;
    for (auto& s : top->m_arrSplitters)
        if (s->m_nKind == 1)
            between = s.get();
    ASSERT_NE(between, nullptr);
    float before = bars[0]->m_fShare;
    CPoint at = between->m_rect.CenterPoint();
    // Injected input is in screen coordinates, while TrackSplitter below takes the same point in
    // client coordinates.
    top->ClientToScreen(&at);
    // The input is queued before tracking starts, since TrackSplitter returns only when the drag
    // is over. Escape comes ahead of the button release, so the drag is cancelled before it could
    // be completed.
    user::InjectMouseMove(at.x - 100, at.y);
    user::TypeKey(VK_ESCAPE);
    user::InjectMouseButton(user::LeftButton, false, at.x - 100, at.y);
    CPoint local = between->m_rect.CenterPoint();
    EXPECT_EQ(top->TrackSplitter(between, local.x, local.y), 0);
    EXPECT_FLOAT_EQ(bars[0]->m_fShare, before);

    // Clears what the cancelled drag left behind, such as an unread button release, which could
    // end the next drag early.
    user::ResetInputState();
    user::InjectMouseMove(at.x - 100, at.y);
    user::InjectMouseButton(user::LeftButton, false, at.x - 100, at.y);
    // The same moves without Escape: the result is the distance dragged, and the bar on the left
    // gives up share.
    EXPECT_EQ(top->TrackSplitter(between, local.x, local.y), -100);
    EXPECT_LT(bars[0]->m_fShare, before);
}

TEST_F(DockBar, InsertingAtRowsAndColumns)
{
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    ChildBar &a = NewBar(1), &b = NewBar(2), &c = NewBar(3), &d = NewBar(4), &e = NewBar(5);
    struct Step {
        ChildBar* bar;
        SECDockPos pos;
        std::vector<UINT> rows;
    };
    // The steps build on one another. A position is given as row, column, flags. Column 5 is past
    // the end, so bar 2 is appended; row 1 does not exist yet, so bar 3 starts it. Counted from
    // the end, row 0 is the last row, and bar 4 gets a new row in front of it. Column 0 from the
    // end puts bar 5 last in the first row.
    const Step steps[] = {
        {&a, {0, 0, 0}, {0, 1, 0}},
        {&b, {0, 5, 0}, {0, 1, 2, 0}},
        {&c, {1, 0, 0}, {0, 1, 2, 0, 3, 0}},
        {&d, {0, 0, SECDockPos::kRowFromEnd | SECDockPos::kNewRow}, {0, 1, 2, 0, 4, 0, 3, 0}},
        {&e, {0, 0, SECDockPos::kColFromEnd}, {0, 1, 2, 5, 0, 4, 0, 3, 0}},
    };
    for (const Step& s : steps) {
        top->DockControlBarAt(s.bar, s.pos);
        EXPECT_EQ(Rows(top), s.rows) << s.bar->GetDlgCtrlID();
    }
    // A bar that wants its own row splits the row it is dropped into.
    ChildBar& own = NewBar(6, ChildBar::kExStyle | BAREX_OWN_ROW);
    // This overload takes the column before the row. Column 1 of row 0 cuts 1, 2, 5 after the
    // first bar, giving the rows 1, then 6, then 2 and 5.
    top->DockControlBarAt(&own, 1, 0);
    EXPECT_EQ(Rows(top), (std::vector<UINT>{0, 1, 0, 6, 0, 2, 5, 0, 4, 0, 3, 0}));
}

}  // namespace

namespace {

// Paints into a white 200 x 100 bitmap.
class BarCanvas {
public:
    BarCanvas()
    {
        CClientDC screen(nullptr);
        dc.CreateCompatibleDC(&screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and would yield another one.
        bitmap.CreateCompatibleBitmap(&screen, 200, 100);
        old = dc.SelectObject(&bitmap);
        // White marks the pixels that drawing has not touched.
        dc.FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    }
    // Members are destroyed in reverse order, the bitmap before the context, so the bitmap has to
    // be deselected first.
    ~BarCanvas() { dc.SelectObject(old); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

TEST_F(ControlBar, GripLinesCloseButtonAndSplitterPixels)
{
    ChildBar& bar = NewBar(8000, BAREX_FLAT_BORDERS | BAREX_GRIPPER | BAREX_CLOSE_BUTTON);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    BarCanvas canvas;
    CRect rect(0, 0, 200, 100);
    bar.DrawGripperArea(&canvas.dc, rect);
    // The strip starts one pixel in; the close button takes its top, the lines run below it.
    EXPECT_EQ(bar.m_rcClose.Width(), 11);
    EXPECT_EQ(bar.m_rcClose.Height(), 11);
    // Ten pixels below the close button, where only the grip lines are drawn.
    int y = bar.m_rcClose.bottom + 10;
    COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const SECGripperInfo& g = bar.m_gripper;
    // The first line follows the one-pixel inset and the lead; the second starts after the first
    // line's width and the gap. Each is light on its left edge and dark on its right.
    int first = 1 + g.m_nHorzLead, second = first + g.m_nHorzLine1 + g.m_nHorzGap;
    EXPECT_EQ(canvas.At(first, y), hilite);
    EXPECT_EQ(canvas.At(first + g.m_nHorzLine1 - 1, y), shadow);
    EXPECT_EQ(canvas.At(second, y), hilite);
    EXPECT_EQ(canvas.At(second + g.m_nHorzLine2 - 1, y), shadow);
    EXPECT_EQ(canvas.At(first - 1, y), RGB(255, 255, 255));

    SECDockBar::Splitter splitter;
    splitter.m_nOrientation = 1;
    // The right edge is exclusive, so the six columns are 100 to 105 and the window frame colour
    // falls on the last.
    splitter.m_rect = CRect(100, 0, 106, 50);
    splitter.Draw(&canvas.dc);
    EXPECT_EQ(canvas.At(100, 10), secSystemData.clrBtnHilite);
    EXPECT_EQ(canvas.At(102, 10), secSystemData.clrBtnFace);
    EXPECT_EQ(canvas.At(104, 10), secSystemData.clrBtnShadow);
    EXPECT_EQ(canvas.At(105, 10), secSystemData.clrWindowFrame);
}

}  // namespace
