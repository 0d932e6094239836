// Dragging bars between dock bars and floating frames, and the frames that dock, float and host
// bars as MDI children.

#include <gtest/gtest.h>

#include "platform/mfc/DockContext.h"
#include "uikit/docking/SECAutoHideSlide.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/docking/SECDialogBar.h"
#include "uikit/docking/SECDockContext.h"
#include "uikit/docking/SECDockState.h"
#include "platform/user/Resources.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"
#include "uikit/docking/SECSystemData.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"
#include "uikit/tests/DockingTestSupport.h"

namespace {

// Every drag test starts from bars[0] docked and bars[1] floating, so a drop can be checked both
// for where the bar lands and for the share of the row it takes there.
class DragToDock : public DockingTest {
protected:
    // A docked bar fills the top row; the second floats over it.
    void SetUp() override
    {
        DockingTest::SetUp();
        ChildBar& top = NewBar(8000);
        frame->DockControlBar(&top, AFX_IDW_DOCKBAR_TOP);
        ChildBar& floating = NewBar(8001);
        frame->DockControlBar(&floating, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        // Set before the bar floats, and unlike the share of 1 that the docked bar has, so a test
        // can tell that a drop used this value and not a default.
        floating.m_fShare = 0.3f;
        frame->FloatControlBar(&floating, 300, 100);
        frame->RecalcLayout();
        user::PumpPending();
    }
    // NewBar appends to bars, so index 1 is the second bar SetUp made, id 8001.
    ChildBar& Floating() { return *bars[1]; }
    // Drags the floating frame's caption by (dx, dy) and lets go.
    void DragCaption(int dx, int dy, bool ctrl = false)
    {
        // The frame is looked up on each call, because docking and floating change the bar's
        // parent frame. The grab point lies 20 pixels in and 5 down from its corner, in the screen
        // coordinates that the injected input uses.
        CRect r;
        Floating().GetParentFrame()->GetWindowRect(&r);
        CPoint at(r.left + 20, r.top + 5);
        user::InjectMouseButton(user::LeftButton, true, at.x, at.y);
        // Ctrl goes down after the press and comes up after the release, so it is held both for
        // the move and at the moment of the drop.
        if (ctrl)
            user::InjectKey(VK_CONTROL, true);
        user::InjectMouseMove(at.x + dx, at.y + dy);
        user::InjectMouseButton(user::LeftButton, false, at.x + dx, at.y + dy);
        if (ctrl)
            user::InjectKey(VK_CONTROL, false);
        // Press, move and release are all queued by now. Pumping delivers them in order, so the
        // whole drag runs here and is over when the call returns.
        user::PumpPending();
        // Leaves no button or key held for the next drag of the same test.
        user::ResetInputState();
    }
};

// Brackets the threshold from both sides: 3 pixels leave the bar floating and 5 dock it. A
// distance of exactly 4 is not tried.
TEST_F(DragToDock, DockingNeedsMoreThanFourPixels)
{
    ASSERT_TRUE(Floating().IsFloating());
    ASSERT_TRUE(Floating().GetParentFrame()->IsKindOf(RUNTIME_CLASS(SECMiniDockFrameWnd)));
    // Drops the prompts collected during SetUp, so that the comparison below sees those of this
    // drag alone.
    frame->prompts.clear();
    DragCaption(0, 3);
    EXPECT_TRUE(Floating().IsFloating());
    // Comparing the whole vector fixes number and order: even a drag too short to dock shows one
    // prompt and then puts the idle message back.
    EXPECT_EQ(frame->prompts, (std::vector<UINT>{20535, AFX_IDS_IDLEMESSAGE}));

    // The same 5 pixels that dock the bar below. This drag has to come first, since after a
    // successful drop there is no floating frame left to take by the caption.
    DragCaption(0, 5, true);
    EXPECT_TRUE(Floating().IsFloating()) << "Ctrl keeps it floating";

    DragCaption(0, 5);
    EXPECT_FALSE(Floating().IsFloating());
    EXPECT_EQ(Floating().m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_TOP));
    // The tolerance is 0.01 because the share may be worked out again from whole pixels on the
    // way.
    EXPECT_NEAR(Floating().m_fShare, 0.3f, 0.01f) << "the share it floated with";
}

// Calls CalcDropRect directly, with no mouse input, to check the outline a drag would show over
// the top dock bar.
TEST_F(DragToDock, OutlineOverADockBarHasTheShareSize)
{
    auto* context = dynamic_cast<SECDockContext*>(Floating().m_pDockContext);
    ASSERT_NE(context, nullptr);
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    CRect dock;
    top->GetWindowRect(&dock);
    // A rectangle of 200 x 50 that starts inside the dock bar, so its centre is 150 pixels from
    // the dock bar's left edge and 35 from its top.
    CRect drag(dock.left + 50, dock.top + 10, dock.left + 250, dock.top + 60);
    int row = -1;
    CRect cached;
    CPoint cachedPoint;
    // With row at -1 no row has been found yet, so this call works the outline out and leaves row,
    // cached and cachedPoint for the next one. If the dock bar is 800 pixels wide, 0.3 / 1.3 of it
    // is 184.6, which the cast cuts to 184.
    CRect outline = top->CalcDropRect(&Floating(), drag, drag.CenterPoint(), row, cached, cachedPoint);
    // Its share of a row whose other bar has share 1: 0.3 / 1.3 of the length, the row's thickness.
    EXPECT_EQ(outline.Width(), static_cast<int>(dock.Width() * (0.3f / 1.3f)));
    EXPECT_EQ(outline.Height(), bars[0]->m_szDockHorz.cy);
    EXPECT_TRUE(outline.PtInRect(drag.CenterPoint()));
    // The same row again: the cached outline follows the mouse.
    CRect again = top->CalcDropRect(&Floating(), drag + CPoint(7, 0), drag.CenterPoint() + CPoint(7, 0), row,
                                    cached, cachedPoint);
    // The mouse point and the drag rectangle both moved by 7, so the outline must shift by just
    // that and keep its size and top.
    EXPECT_EQ(again, outline + CPoint(7, 0));
}

// ToggleDocking is called twice, first to float the docked bar and then to dock it again. The bar
// has to return to the same dock bar, place and share.
TEST_F(DragToDock, DoubleClicksGoBackAndForth)
{
    // Two bars share a left row 0.6 : 0.4.
    ChildBar& bar = Floating();
    frame->DockControlBarEx(bars[0].get(), AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.6f, 100);
    // The 9 lies beyond the one bar already in the row, yet the bar joins that row as its second
    // member. The shares 0.6 and 0.4 add up to 1.
    frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_LEFT, 9, 0, 0.4f, 100);
    frame->RecalcLayout();
    ASSERT_NEAR(bar.m_fShare, 0.4f, 1e-5);
    // Taken after RecalcLayout, since the bars have their real rectangles only then, and in the
    // dock bar's own coordinates, the same ones used for the check at the end.
    CRect before = RectIn(bar, *Dock(AFX_IDW_DOCKBAR_LEFT));
    // The context gets the dock bar and the rectangle to return to. The second ToggleDocking below
    // depends on both.
    bar.m_pDockContext->m_uMRUDockID = AFX_IDW_DOCKBAR_LEFT;
    bar.m_pDockContext->m_rectMRUDockPos = before;
    bar.m_pDockContext->ToggleDocking();
    ASSERT_TRUE(bar.IsFloating());
    // Overwrites the share while the bar floats. The 0.4 expected after docking can then come only
    // from what was remembered, not from a field that was left alone.
    bar.m_fShare = 1.0f;
    bar.m_pDockContext->ToggleDocking();
    frame->RecalcLayout();
    ASSERT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_NEAR(bar.m_fShare, 0.4f, 1e-5);
    EXPECT_EQ(RectIn(bar, *Dock(AFX_IDW_DOCKBAR_LEFT)).TopLeft(), before.TopLeft());
}

// Adds nothing to DockingTest. It groups three tests under one name, two of them further down in
// other namespace blocks of the same file.
class LibraryFrame : public DockingTest {};

TEST_F(LibraryFrame, DockBarsOnceAndFloatingKeepsTenPixels)
{
    // SetUp has already enabled docking, so this is the second call. It must not create a second
    // set of dock bars, which would show below as repeated ids.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    std::vector<int> ids;
    // Walks the frame's children from the top of the Z order. The ids expected are MFC's for top,
    // bottom, left and right, in that order, so the order of the children is checked as well as
    // their number.
    for (CWnd* c = frame->GetTopWindow(); c; c = c->GetNextWindow())
        if (dynamic_cast<SECDockBar*>(c))
            ids.push_back(c->GetDlgCtrlID());
    EXPECT_EQ(ids, (std::vector<int>{59419, 59422, 59420, 59421}));
    // One hidden auto-hide bar per side, in that side's dock bar, ids from 256.
    std::vector<UINT> autoHide;
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
        SECAutoHideBar* bar = frame->Docking().AutoHideBar(side);
        ASSERT_NE(bar, nullptr);
        autoHide.push_back(static_cast<UINT>(bar->GetDlgCtrlID()));
        EXPECT_FALSE(bar->IsVisible());
        // The mask leaves only the alignment bits of the style, and these must name this side and
        // no other.
        EXPECT_EQ(bar->m_dwStyle & CBRS_ALIGN_ANY, side);
    }
    EXPECT_EQ(autoHide, (std::vector<UINT>{256, 257, 258, 259}));
    int count = 0;
    // The four bars must also be in the frame's own list, once each. GetNext moves pos on, and the
    // cast gives null for other kinds of bar, which then add 0 to the count.
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;)
        count += dynamic_cast<SECAutoHideBar*>(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos))) != nullptr;
    EXPECT_EQ(count, 4);

    // It shows while it holds a tab, 24 pixels thick.
    SECAutoHideBar* left = frame->Docking().AutoHideBar(CBRS_ALIGN_LEFT);
    ChildBar& hidden = NewBar(8100);
    left->AddBar(&hidden);
    frame->RecalcLayout();
    EXPECT_TRUE(left->IsVisible());
    // The second FALSE asks for the vertical layout, where cx is the thickness.
    EXPECT_EQ(left->CalcFixedLayout(FALSE, FALSE).cx, 24);
    left->RemoveBar(&hidden);
    // No layout runs between the removal and this check, so taking out the last tab must be enough
    // to make the bar invisible.
    EXPECT_FALSE(left->IsVisible());

    ChildBar& bar = NewBar(8000);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    // Both points are far off the 1024 x 768 desktop, one past the bottom right and one past the
    // top left. In the second round the bar is floating already and is moved again.
    for (CPoint far : {CPoint(50000, 50000), CPoint(-50000, -50000)}) {
        frame->FloatControlBar(&bar, far.x, far.y);
        CRect r;
        bar.GetParentFrame()->GetWindowRect(&r);
        CRect visible;
        EXPECT_TRUE(visible.IntersectRect(r, CRect(0, 0, 1024, 768)));
        // The smaller side of the visible part counts, so a sliver that is long but only 9 pixels
        // thick would fail.
        EXPECT_GE(std::min(visible.Width(), visible.Height()), 10);
        // Stricter than the rule above: a frame that hung 50 pixels over the top edge could still
        // show 10 pixels, but its caption could not be dragged any more.
        EXPECT_GE(r.top, 0) << "the caption stays on the screen";
    }
}

// Sets up the same surroundings as DockingTest, but around a SECMDIFrameWnd. It cannot derive from
// DockingTest, whose SetUp creates a RecordingFrame that is no MDI frame.
class MdiLibraryFrame : public TempRegistry {
protected:
    void SetUp() override
    {
        TempRegistry::SetUp();
        // The window system is reset and the desktop size set before the application and the frame
        // exist, so no window is created under the state of an earlier test.
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1024, 768);
        app = std::make_unique<DockTestApp>();
        frame = new SECMDIFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        app->m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override
    {
        // The bars go first, while the frame that is their parent still exists. The frame is a
        // plain pointer that nothing here deletes, since MFC frame objects delete themselves once
        // their window is destroyed.
        bars.clear();
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.reset();
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
        // Drops the temporary CWnd objects, whose handles mean nothing after the reset.
        CWnd::DeleteTempMap();
        TempRegistry::TearDown();
    }
    std::unique_ptr<DockTestApp> app;
    SECMDIFrameWnd* frame = nullptr;
    std::vector<std::unique_ptr<ChildBar>> bars;
};

// Floats three bars one after the other without naming a place, and compares where their child
// frames end up.
TEST_F(MdiLibraryFrame, BarsFloatInTheMainWindowInCascade)
{
    std::vector<CPoint> places;
    for (UINT id = 8000; id < 8003; ++id) {
        bars.push_back(std::make_unique<ChildBar>());
        ASSERT_TRUE(bars.back()->Make(frame, id, ChildBar::kExStyle | BAREX_MDI_FLOAT));
        frame->DockControlBar(bars.back().get(), AFX_IDW_DOCKBAR_LEFT);
        // The point (-1, -1) leaves the place to the frame, which counts the cascade on from bar
        // to bar.
        frame->FloatControlBarInMDIChild(bars.back().get(), CPoint(-1, -1));
        ASSERT_TRUE(bars.back()->IsDockedAsMDIChild());
        CRect r;
        bars.back()->GetParentFrame()->GetWindowRect(&r);
        ::ScreenToClient(frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&r.left));
        // Only the first point of the rectangle was converted to the MDI client's coordinates. The
        // right and bottom are still screen values, so nothing but TopLeft may be used here.
        places.push_back(r.TopLeft());
    }
    // Each place is 20 further right and 23 further down than the one before: 30, 50, 70 across
    // and 30, 53, 76 down.
    EXPECT_EQ(places, (std::vector<CPoint>{CPoint(30, 30), CPoint(50, 53), CPoint(70, 76)}));
}

// Sends the same command four times. Out of the dock bar or out of a floating frame, the first of
// each pair makes the bar an MDI child and the second takes it back to where it came from.
TEST_F(MdiLibraryFrame, FloatInMainWindowTwiceReturns)
{
    bars.push_back(std::make_unique<ChildBar>());
    ChildBar& bar = *bars.back();
    ASSERT_TRUE(bar.Make(frame, 8000, ChildBar::kExStyle | BAREX_MDI_FLOAT));
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    // Records the dock bar to return to, which the check for the left dock bar below relies on.
    bar.m_pDockContext->m_uMRUDockID = AFX_IDW_DOCKBAR_LEFT;
    bar.m_pDockContext->m_rectMRUDockPos = CRect(0, 0, 100, 100);
    bar.SendMessage(WM_COMMAND, 43042);
    EXPECT_TRUE(bar.IsDockedAsMDIChild());
    // The flag may be set only while the command runs. Left on, it would make the frame look as if
    // it were still in the middle of a toggle.
    EXPECT_FALSE(frame->m_bTogglingBar);
    bar.SendMessage(WM_COMMAND, 43042);
    EXPECT_FALSE(bar.IsDockedAsMDIChild());
    EXPECT_EQ(bar.m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_LEFT));

    // From here the bar starts out in a floating frame, so the second command has to bring it back
    // to floating and not to the left dock bar it was in earlier.
    frame->FloatControlBar(&bar, 300, 300);
    bar.SendMessage(WM_COMMAND, 43042);
    EXPECT_TRUE(bar.IsDockedAsMDIChild());
    bar.SendMessage(WM_COMMAND, 43042);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_FALSE(bar.IsDockedAsMDIChild());
}

// Saves the layout with a bar as an MDI child, moves the stored place far outside, and restores
// it. The child frame must come back within reach.
TEST_F(MdiLibraryFrame, BarsInTheMainWindowComeBackInsideIt)
{
    bars.push_back(std::make_unique<ChildBar>());
    ChildBar& bar = *bars.back();
    ASSERT_TRUE(bar.Make(frame, 8000, ChildBar::kExStyle | BAREX_MDI_FLOAT));
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame->FloatControlBarInMDIChild(&bar, CPoint(-1, -1));
    ASSERT_TRUE(bar.IsDockedAsMDIChild());
    SECDockState saved;
    saved.GetState(frame);
    bool found = false;
    for (INT_PTR i = 0; i < saved.m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = saved.Record(i);
        if (!info->m_bMDIChild)
            continue;
        found = true;
        // Written into the saved record, not to the window: a 200 x 100 rectangle that starts at
        // 5000, beyond the 1024 x 768 desktop.
        info->m_wpMDIChild.rcNormalPosition = RECT{5000, 5000, 5200, 5100};
    }
    // Without a record of an MDI child nothing would have been moved, and the checks below would
    // prove nothing.
    ASSERT_TRUE(found);
    // Docks the bar again, so SetState has to make the child frame anew from the altered record
    // instead of finding one in place.
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_FALSE(bar.IsDockedAsMDIChild());
    saved.SetState(frame);
    ASSERT_TRUE(bar.IsDockedAsMDIChild());
    CRect r, client;
    bar.GetParentFrame()->GetWindowRect(&r);
    ::GetWindowRect(frame->m_hWndMDIClient, &client);
    // At least 10 pixels must stay inside the client's right and bottom edges. The top may not lie
    // above the client at all, which keeps the caption in reach.
    EXPECT_LE(r.left, client.right - 10);
    EXPECT_LE(r.top, client.bottom - 10);
    EXPECT_GE(r.top, client.top);
}

TEST_F(MdiLibraryFrame, NextDockPositionsCycleBottomLeftRight)
{
    struct Expect {
        UINT id;
        UINT flags;
        int row;
    };
    // The sides repeat every three calls, but flags and row repeat every six, and only from the
    // second call on. The eighth entry therefore equals the second and the ninth the third, while
    // the seventh has plain 2 where the first has 2 | 4. Row 1 occurs only on the left, together
    // with the 4.
    const Expect expected[] = {
        {59422, 2 | 4, 0}, {59420, 2 | 1 | 4, 1}, {59421, 2 | 4, 0}, {59422, 2, 0}, {59420, 2 | 1, 0},
        {59421, 2, 0},     {59422, 2, 0},         {59420, 2 | 1 | 4, 1}, {59421, 2 | 4, 0},
    };
    // The calls have to run in this order on one frame, as each answer depends on how many came
    // before it. No bar is docked in between.
    for (const Expect& e : expected) {
        UINT id = 0;
        SECDockPos pos;
        SECDockSize size;
        frame->GetNextDockPosition(&id, &pos, &size);
        EXPECT_EQ(id, e.id);
        EXPECT_EQ(pos.m_dwFlags, e.flags);
        EXPECT_EQ(pos.m_nRow, e.row);
        EXPECT_EQ(pos.m_nCol, 1);
        EXPECT_FLOAT_EQ(size.m_fPctWidth, 1.0f);
        EXPECT_EQ(size.m_nLength, 150);
    }
}

}  // namespace

namespace {

class DialogBar : public DockingTest {};

TEST_F(DialogBar, KeepsItsTemplateSizeInEveryState)
{
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(
        "24310 DIALOG 0, 0, 100, 60\nSTYLE WS_CHILD\nBEGIN\n PUSHBUTTON \"Go\", 100, 2, 2, 40, 14\nEND\n", &error))
        << error;
    // A local object, so it is gone before TearDown destroys the frame that is its parent.
    SECDialogBar bar;
    // There is no template 24311. The failed call must leave the object without a window, so that
    // the same object can be created properly two lines on.
    EXPECT_FALSE(bar.Create(frame, 24311, WS_VISIBLE | CBRS_TOP, 0, 8050));
    EXPECT_EQ(bar.m_hWnd, nullptr);
    ASSERT_TRUE(bar.Create(frame, 24310, WS_VISIBLE | CBRS_TOP, 0, 8050));
    // The template gives its size in dialog units, so the pixel size to compare with is read from
    // the window and not written as 100 x 60.
    CRect r;
    bar.GetWindowRect(&r);
    CSize size = r.Size();
    EXPECT_EQ(bar.m_sizeDefault, size);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), size);
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE), size);
    // A length of -1 with LM_MRUWIDTH asks for the width last used, which for this bar must again
    // be the template's size.
    EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH), size);

    // Stored, it names its template; a manager without overrides knows no type and makes nothing.
    SECControlBarInfo info;
    bar.GetBarInfo(&info);
    EXPECT_EQ(info.m_nResourceID, 24310u);
    EXPECT_EQ(info.m_strClassName, CString("SECDialogBar"));
    // Built by hand on the plain manager class, apart from the one the frame uses.
    SECControlBarManager manager(frame);
    EXPECT_EQ(manager.GetBarTypeID(&bar), 0u);
    EXPECT_EQ(manager.CreateBar(&info, frame), nullptr);
    EXPECT_EQ(manager.CreateBarInfo(0), nullptr);
}

}  // namespace

namespace {

TEST(AutoHideSlide, RightSideInFiveSteps)
{
    CRect anchor(900, 100, 924, 600);
    CSize size(300, 0);
    // size goes in with a height of 0 and comes back complete. The target ends 5 pixels left of
    // the anchor, at 895, and is inset by 2 at top and bottom, so its height is 500 - 4 = 496.
    CRect target = SECAutoHideSlideTarget(CBRS_ALIGN_RIGHT, anchor, size);
    EXPECT_EQ(target, CRect(924 - 329, 102, 924 - 29, 598));
    EXPECT_EQ(size, CSize(300, 496));
    std::vector<CRect> out = SECAutoHideSlideSteps(CBRS_ALIGN_RIGHT, target, size, FALSE);
    ASSERT_EQ(out.size(), 5u);
    // The width of 300 is split into five steps of 60. The left edge goes 835, 775, 715, 655, 595
    // while the right edge stays at 895.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[static_cast<size_t>(i)].left, target.left + (4 - i) * 60);
        EXPECT_EQ(out[static_cast<size_t>(i)].right, target.right);
    }
    // Sliding in runs the other way: the first step has already given up 60 pixels, and the last
    // is empty, so nothing is left to show.
    std::vector<CRect> in = SECAutoHideSlideSteps(CBRS_ALIGN_RIGHT, target, size, TRUE);
    EXPECT_EQ(in[0].left, target.left + 60);
    EXPECT_TRUE(in[4].IsRectEmpty());
}

}  // namespace

namespace {

class FloatingResize : public DockingTest {};

TEST_F(FloatingResize, SidesAndCornersWithinTheLimits)
{
    ChildBar& bar = NewBar(8000);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame->FloatControlBar(&bar, 300, 200);
    ASSERT_TRUE(bar.IsFloating());
    ASSERT_EQ(bar.m_szFloat, CSize(300, 180));
    auto* context = dynamic_cast<SECDockContext*>(bar.m_pDockContext);
    ASSERT_NE(context, nullptr);
    CRect frameRect;
    bar.GetParentFrame()->GetWindowRect(&frameRect);

    // Far past the minimum width: refused, the width stays; then 50 pixels narrower is taken.
    CPoint edge(frameRect.right - 1, frameRect.top + 40);
    // All input is queued before StartResize, which runs its own loop and returns only on a button
    // release or Escape. Moving by 290 would leave a width of 10.
    user::InjectMouseMove(edge.x - 290, edge.y);
    user::InjectMouseMove(edge.x - 50, edge.y);
    user::InjectMouseButton(user::LeftButton, false, edge.x - 50, edge.y);
    context->StartResize(HTRIGHT, edge);
    EXPECT_EQ(bar.m_szFloat, CSize(250, 180));
    CRect after;
    bar.GetParentFrame()->GetWindowRect(&after);
    // The frame shrinks by the same 50 pixels as the bar, so its borders keep their width.
    EXPECT_EQ(after.Width(), frameRect.Width() - 50);
    frameRect = after;

    // A corner moves both edges; Escape puts the size back.
    user::ResetInputState();
    CPoint corner(frameRect.left, frameRect.bottom - 1);
    user::InjectMouseMove(corner.x - 30, corner.y + 20);
    user::InjectMouseButton(user::LeftButton, false, corner.x - 30, corner.y + 20);
    // 30 pixels to the left widen the bar from 250 to 280, and 20 down raise the height from 180
    // to 200.
    context->StartResize(HTBOTTOMLEFT, corner);
    EXPECT_EQ(bar.m_szFloat, CSize(280, 200));
    user::ResetInputState();
    user::InjectMouseMove(corner.x - 100, corner.y);
    // Escape takes the place of a button release here. Had the move been kept, the width would be
    // 380.
    user::TypeKey(VK_ESCAPE);
    context->StartResize(HTLEFT, corner);
    EXPECT_EQ(bar.m_szFloat, CSize(280, 200));
}

}  // namespace

namespace {

TEST_F(LibraryFrame, WorkspaceManagerAndMenusForTheMenuBar)
{
    // Without a class to create, the call gives null. The next call uses the same key and version,
    // so the refusal must not stand in its way.
    EXPECT_EQ(frame->CreateWorkspaceManager("Software\\Zeltor\\Quorvantis", 1, nullptr, 0), nullptr);
    SECWorkspaceManagerEx* manager =
        frame->CreateWorkspaceManager("Software\\Zeltor\\Quorvantis", 1, RUNTIME_CLASS(SECWorkspaceManagerEx), 0);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(frame->GetWorkspaceManager(), manager);
    EXPECT_TRUE(manager->IsPluggedIn());

    HMENU bar = ::CreateMenu();
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File");
    frame->m_hMenuBarMenu = bar;
    frame->m_nMenuID = 20514;
    // The message number is asked for twice and must be the same both times, or sender and frame
    // would not agree on it.
    UINT message = SECFrameServices::GetMenuMessage();
    EXPECT_EQ(message, SECFrameServices::GetMenuMessage());
    // The frame answers with the popup inside the menu bar's menu, not with that menu itself, and
    // only for the id in m_nMenuID. Any other id, such as 20515, gives 0.
    EXPECT_EQ(reinterpret_cast<HMENU>(frame->SendMessage(message, 20514, 0)), popup);
    EXPECT_EQ(frame->SendMessage(message, 20515, 0), 0);
}

}  // namespace

namespace {

// Follows one bar through the whole round: unpinned to a tab, out on hover, in again on leaving,
// and pinned back to its side.
TEST_F(LibraryFrame, PinMovesABarToItsSidesTabAndBack)
{
    ChildBar& bar = NewBar(8000);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    bar.EnableAutoHide(TRUE);
    SECAutoHideBar* left = frame->Docking().AutoHideBar(CBRS_ALIGN_LEFT);

    bar.TogglePin();
    EXPECT_FALSE(bar.m_bPinned);
    EXPECT_TRUE(bar.IsAutoHiddenLeft());
    EXPECT_EQ(left->GetButtonCount(), 1);
    EXPECT_TRUE(left->IsVisible());
    // An unpinned bar counts as floating although it is hidden, because its own frame is what
    // slides out later.
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_FALSE(bar.IsVisible());

    // Hovering the tab slides the bar out beside the auto-hide bar; leaving both slides it back in.
    bar.m_nSlideTime = 0;
    frame->RecalcLayout();
    user::PumpPending();
    // The layout just above has to come first, as it gives the tab its rectangle. That is in the
    // auto-hide bar's coordinates and must be converted for the mouse.
    CRect tab = left->m_tabs.front().rect;
    left->ClientToScreen(&tab);
    user::InjectMouseMove(tab.CenterPoint().x, tab.CenterPoint().y);
    user::PumpPending();
    EXPECT_TRUE(bar.IsVisible());
    CRect anchor, out;
    left->GetWindowRect(&anchor);
    bar.GetParentFrame()->GetWindowRect(&out);
    // The auto-hide bar is 24 pixels thick, so the bar comes out 6 pixels beyond it.
    EXPECT_EQ(out.left, anchor.left + 30);
    EXPECT_EQ(out.top, anchor.top + 2);
    // The frame ends just before x = 900, so this point is off both the tab and the bar. Leaving
    // is noticed with time, and the virtual clock stands still until it is advanced.
    user::InjectMouseMove(900, 600);
    user::AdvanceClock(600);
    user::PumpPending();
    EXPECT_FALSE(bar.IsVisible());

    bar.TogglePin();
    frame->RecalcLayout();
    EXPECT_TRUE(bar.m_bPinned);
    // The side is cleared on pinning, so the bar no longer counts as hidden on the left.
    EXPECT_EQ(bar.m_dwAutoHideSide, 0u);
    EXPECT_EQ(left->GetButtonCount(), 0);
    EXPECT_FALSE(left->IsVisible());
    EXPECT_TRUE(bar.IsDockedLeft());
    EXPECT_TRUE(bar.IsVisible());
}

}  // namespace

namespace {

class ToolBarRectTracker : public DockingTest {};

TEST_F(ToolBarRectTracker, RightEdgeFollowsTheMouseAndLeavesNoTrace)
{
    // Everything is painted before the snapshot, so that later painting cannot be taken for a
    // trace of the tracker.
    user::PaintAll();
    int w = 0, h = 0;
    const uint32_t* px = user::DesktopPixels(&w, &h);
    // Copied, because the pointer refers to the live desktop, which the tracking draws on.
    std::vector<uint32_t> before(px, px + static_cast<size_t>(w) * h);
    SECToolBarRectTracker tracker;
    tracker.m_rect = CRect(10, 10, 50, 30);
    CPoint grab(50, 20);
    CPoint screen = grab;
    // Input is injected in screen coordinates, while the tracker takes the frame's client
    // coordinates.
    frame->ClientToScreen(&screen);
    user::InjectMouseMove(screen.x + 20, screen.y);
    user::InjectMouseButton(user::LeftButton, false, screen.x + 20, screen.y);
    // Like a resize, this runs until the queued release. The edge goes from 50 to 70 and the other
    // three sides stay.
    EXPECT_TRUE(tracker.TrackRightEdge(frame, grab));
    EXPECT_EQ(tracker.m_rect, CRect(10, 10, 70, 30));
    px = user::DesktopPixels(&w, &h);
    // Compares every pixel of the desktop, so an outline that was drawn and not fully erased would
    // fail.
    EXPECT_EQ(std::vector<uint32_t>(px, px + static_cast<size_t>(w) * h), before);

    user::ResetInputState();
    user::InjectMouseMove(screen.x + 60, screen.y);
    user::TypeKey(VK_ESCAPE);
    // Escape ends the loop without a release. The call returns FALSE and the edge stays at 70, the
    // result of the first run.
    EXPECT_FALSE(tracker.TrackRightEdge(frame, CPoint(70, 20)));
    EXPECT_EQ(tracker.m_rect, CRect(10, 10, 70, 30));
}

}  // namespace
