/*
 * Checks how control bars dock, float, change size and are remembered, using frame windows on an
 * in-memory desktop and comparing rectangles, row lists and pixels. The test bars report their
 * sizes to the frame's layout, and the dock bars keep them in rows. Floating moves a bar into a
 * small frame and leaves a placeholder in its old row. Mouse and key events are queued first and
 * handled when messages are pumped, so their order matters. The last tests write a layout to the
 * profile or an archive and read it back, also from cut or exaggerated data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/CMemFile.h"
#include "platform/core/tests/RegistryTestSupport.h"
#include "platform/mfc/DockBar.h"
#include "platform/mfc/DockContext.h"
#include "platform/mfc/DockState.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"

namespace {

// A bar of a fixed thickness that stretches along its side.
class TestBar : public CControlBar {
public:
    explicit TestBar(int thick = 28, int length = 120) : m_thick(thick), m_length(length) {}
    BOOL Create(CWnd* parent, UINT id, DWORD style)
    {
        // Only the bar style bits are kept here, and the window itself is made with fixed styles.
        m_dwStyle = style & CBRS_ALL;
        LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
        // The empty rectangle is intended, as the frame's layout gives the bar its place and size.
        return CWnd::Create(cls, "Bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
    }
    // The length 32767 stands for "as long as there is room", and the layout cuts it to the space
    // it has. Without stretching the bar reports its own length, so a docked tool bar stays 120
    // wide.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        if (bHorz)
            return CSize(bStretch ? 32767 : m_length, m_thick);
        return CSize(m_thick, bStretch ? 32767 : m_length);
    }
    // Ignores the length asked for: this bar has one size for each direction. Both the floating
    // and the docked horizontal modes count as horizontal.
    CSize CalcDynamicLayout(int, DWORD nMode) override
    {
        return CalcFixedLayout(FALSE, (nMode & (LM_HORZ | LM_HORZDOCK)) != 0);
    }
    int m_thick, m_length;
};

// A dynamic bar of twelve 20-px cells that wraps into rows: a width (or, with LM_LENGTHY, a height)
// picks the rows; committing while floating keeps the width for the next floating layout.
class WrapBar : public TestBar {
public:
    static constexpr int kCells = 12, kCell = 20;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override
    {
        // Vertical layouts, and horizontal ones that name no length, use the plain fixed size. The
        // length -1 is still accepted with LM_MRUWIDTH, because the width then comes from
        // m_nMRUWidth.
        if (!(nMode & LM_HORZ) || (nLength == -1 && !(nMode & LM_MRUWIDTH)))
            return TestBar::CalcDynamicLayout(nLength, nMode);
        // Starts from the remembered width, and the clamp keeps the result between 1 and 12
        // columns however large or small that width is.
        int cols = std::clamp(static_cast<int>(m_nMRUWidth) / kCell, 1, kCells);
        if (!(nMode & LM_MRUWIDTH) && (nMode & LM_LENGTHY)) {
            // A height picks the rows, and the columns are rounded up so that the cells fit. At 80
            // px there are 4 rows and (12 + 3) / 4 = 3 columns; at 15 px the division gives 0,
            // which is raised to 1 row.
            int rows = std::clamp(nLength / kCell, 1, kCells);
            cols = (kCells + rows - 1) / rows;
        } else if (!(nMode & LM_MRUWIDTH)) {
            cols = std::clamp(nLength / kCell, 1, kCells);
        }
        // The rows are rounded up too: 7 columns need (12 + 6) / 7 = 2 rows, which makes the bar
        // 140 by 40.
        CSize size(cols * kCell, (kCells + cols - 1) / cols * kCell);
        // A trial layout, made while the user drags, must not change the remembered width; a
        // cancelled drag relies on this. A docked bar does not change it either.
        if ((nMode & LM_COMMIT) && (m_dwStyle & CBRS_FLOATING))
            m_nMRUWidth = static_cast<UINT>(size.cx);
        return size;
    }
};

// Rows of a dock bar as numbers: bars as their ids, placeholders as ids + 0x10000, row ends as 0.
std::vector<UINT> rows(const CDockBar* dock)
{
    std::vector<UINT> out;
    for (INT_PTR i = 0; i < dock->m_arrBars.GetSize(); ++i) {
        void* p = dock->m_arrBars[i];
        // The order of these tests matters. A placeholder is a bar id stored in the pointer's
        // place, so it has to be recognised before the entry is used as a CControlBar.
        if (!p)
            out.push_back(0);
        else if (CDockBar::IsPlaceHolder(p))
            out.push_back(static_cast<UINT>(reinterpret_cast<UINT_PTR>(p)) | 0x10000);
        else
            out.push_back(static_cast<UINT>(static_cast<CControlBar*>(p)->GetDlgCtrlID()));
    }
    return out;
}

// Returns a copy, so a picture taken before a drag can be compared with the desktop after it.
std::vector<uint32_t> desktopPixels()
{
    int w = 0, h = 0;
    const uint32_t* px = user::DesktopPixels(&w, &h);
    return {px, px + static_cast<size_t>(w) * h};
}

class Docking : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        user::SetDesktopSize(1024, 768);
        frame = new CFrameWnd;
        // A popup without caption or border has a client area as large as its window: 800 by 600
        // with its corner at (100, 50). The screen coordinates in the tests are built on that.
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(100, 50, 900, 650)));
    }
    void TearDown() override
    {
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        WindowSystemTest::TearDown();
    }
    // Gives null when the id belongs to no bar, or to one that is not a dock bar.
    CDockBar* dock(UINT id) { return dynamic_cast<CDockBar*>(frame->GetControlBar(id)); }
    void makeBar(TestBar& bar, UINT id, DWORD style = CBRS_TOP)
    {
        ASSERT_TRUE(bar.Create(frame, id, style));
        bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    CFrameWnd* frame = nullptr;
};

TEST_F(Docking, EnableDockingMakesTheFourSidesOnceInSearchOrder)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    std::vector<int> ids;
    for (CWnd* c = frame->GetTopWindow(); c; c = c->GetNextWindow())
        ids.push_back(c->GetDlgCtrlID());
    // These are the ids of the top, bottom, left and right dock bars. Layout visits them in this
    // order, so top and bottom take the full width and the sides share what remains. The second
    // call must add nothing.
    EXPECT_EQ(ids, (std::vector<int>{59419, 59422, 59420, 59421}));
    EXPECT_EQ(frame->m_pFloatingFrameClass, RUNTIME_CLASS(CMiniDockFrameWnd));
}

TEST_F(Docking, RowsPlaceholdersAndRedocking)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    TestBar a, b, c;
    makeBar(a, 101);
    makeBar(b, 102);
    makeBar(c, 103);
    CDockBar* top = dock(AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&b, AFX_IDW_DOCKBAR_TOP);
    // The list starts with a 0 and each row ends with one, so two bars in rows of their own give
    // five entries.
    EXPECT_EQ(rows(top), (std::vector<UINT>{0, 101, 0, 102, 0}));

    frame->FloatControlBar(&a, CPoint(300, 300));
    EXPECT_TRUE(a.IsFloating());
    // The row survives while its bar floats, because the placeholder keeps the place for the
    // return.
    EXPECT_EQ(rows(top), (std::vector<UINT>{0, 101 | 0x10000, 0, 102, 0}));
    EXPECT_EQ(a.m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_FLOAT));

    // Without a dock bar given, the bar goes back to where its placeholder is.
    frame->ReDockControlBar(&a, nullptr);
    EXPECT_FALSE(a.IsFloating());
    EXPECT_EQ(rows(top), (std::vector<UINT>{0, 101, 0, 102, 0}));

    frame->DockControlBar(&c, AFX_IDW_DOCKBAR_TOP);
    top->RemoveControlBar(&c);
    // The third row held only the removed bar, so the row disappears with it and no empty one is
    // left.
    EXPECT_EQ(rows(top), (std::vector<UINT>{0, 101, 0, 102, 0}));
    // A bar dropped on the middle of a row joins that row.
    frame->RecalcLayout();
    CRect r;
    b.GetWindowRect(&r);
    // The second bar is 120 wide, so a rectangle 200 further right lies beyond it in the same row,
    // and the new bar is placed after it.
    r.OffsetRect(200, 0);
    frame->DockControlBar(&c, top, r);
    EXPECT_EQ(rows(top), (std::vector<UINT>{0, 101, 0, 102, 103, 0}));
}

TEST_F(Docking, QueryLayoutAnswersTheRestAndMovesNothing)
{
    TestBar status(20);
    ASSERT_TRUE(status.Create(frame, AFX_IDW_STATUS_BAR, CBRS_BOTTOM));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    TestBar tool(28);
    makeBar(tool, AFX_IDW_TOOLBAR);
    frame->DockControlBar(&tool, AFX_IDW_DOCKBAR_TOP);
    CRect before;
    tool.GetWindowRect(&before);
    CRect rest;
    frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &rest);
    // From 800 by 600 the tool bar takes 28 at the top and the status bar 20 at the bottom, which
    // leaves 28 to 580.
    EXPECT_EQ(rest, CRect(0, 28, 800, 580));
    CRect after;
    tool.GetWindowRect(&after);
    EXPECT_EQ(after, before);

    // The same calculation, now carried out: the bars really move to the places the query had
    // reckoned with.
    frame->RecalcLayout();
    CRect statusRect;
    status.GetWindowRect(&statusRect);
    frame->ScreenToClient(&statusRect);
    EXPECT_EQ(statusRect, CRect(0, 580, 800, 600));
    tool.GetWindowRect(&after);
    frame->ScreenToClient(&after);
    EXPECT_EQ(after, CRect(0, 0, 120, 28));
}

TEST_F(Docking, DraggingFloatsDocksAndLeavesNoTrace)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    TestBar tool(28);
    makeBar(tool, AFX_IDW_TOOLBAR, CBRS_TOP | CBRS_GRIPPER);
    frame->DockControlBar(&tool, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    // Finishes the painting first, since a late repaint would make the pixel comparison fail.
    user::PumpPending();
    // Screen coordinates: the frame's corner plus a point 3 pixels in and 10 down, on the gripper
    // of the docked bar.
    CPoint grip(100 + 3, 50 + 10);
    auto pixels = desktopPixels();

    // Escape and a right click cancel; the outlines were drawn twice.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "escape" : "right click");
        user::InjectMouseButton(user::LeftButton, true, grip.x, grip.y);
        user::InjectMouseMove(grip.x + 100, grip.y + 100);
        if (escape)
            user::TypeKey(VK_ESCAPE);
        else
            user::InjectMouseButton(user::RightButton, true, grip.x + 100, grip.y + 100);
        // The button goes up even after a cancel, so that the next round starts with it released.
        user::InjectMouseButton(user::LeftButton, false, grip.x + 100, grip.y + 100);
        user::PumpPending();
        user::ResetInputState();
        EXPECT_FALSE(tool.IsFloating());
        EXPECT_EQ(desktopPixels(), pixels);
    }

    // 100 pixels into the client: the bar floats where the outline was.
    user::InjectMouseButton(user::LeftButton, true, grip.x, grip.y);
    user::InjectMouseMove(grip.x + 100, grip.y + 100);
    user::InjectMouseButton(user::LeftButton, false, grip.x + 100, grip.y + 100);
    user::PumpPending();
    ASSERT_TRUE(tool.IsFloating());
    CWnd* mini = tool.GetParentFrame();
    ASSERT_TRUE(mini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_TRUE(mini->IsWindowVisible());
    // The top dock bar still holds the tool bar's place as a placeholder, which the last step of
    // this test needs.
    EXPECT_EQ(rows(dock(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, AFX_IDW_TOOLBAR | 0x10000, 0}));

    // Its caption dropped on the frame's top edge docks it again; with Ctrl held it stays floating.
    CRect mr;
    mini->GetWindowRect(&mr);
    CPoint caption(mr.left + 20, mr.top + 5);
    // The outline changes from the floating frame's to the docked one's and back: cancelled, no trace.
    user::PaintAll();
    // A new picture is needed, as the floating frame has changed the desktop since the first one.
    pixels = desktopPixels();
    user::InjectMouseButton(user::LeftButton, true, caption.x, caption.y);
    user::InjectMouseMove(150, 50);
    user::TypeKey(VK_ESCAPE);
    user::InjectMouseButton(user::LeftButton, false, 150, 50);
    user::PumpPending();
    user::ResetInputState();
    EXPECT_TRUE(tool.IsFloating());
    EXPECT_EQ(desktopPixels(), pixels);
    user::InjectMouseButton(user::LeftButton, true, caption.x, caption.y);
    user::InjectMouseMove(150, 50);
    // Ctrl goes down in the middle of the drag, and the move of one pixel after it gives the drag
    // a position to judge with the key held.
    user::InjectKey(VK_CONTROL, true);
    user::InjectMouseMove(151, 50);
    user::InjectMouseButton(user::LeftButton, false, 151, 50);
    user::InjectKey(VK_CONTROL, false);
    user::PumpPending();
    EXPECT_TRUE(tool.IsFloating());

    // Looked up again, because the last drag has moved the floating frame and the old caption
    // point no longer fits.
    mini = tool.GetParentFrame();
    mini->GetWindowRect(&mr);
    caption = CPoint(mr.left + 20, mr.top + 5);
    user::InjectMouseButton(user::LeftButton, true, caption.x, caption.y);
    user::InjectMouseMove(150, 50);
    user::InjectMouseButton(user::LeftButton, false, 150, 50);
    user::PumpPending();
    EXPECT_FALSE(tool.IsFloating());
    EXPECT_EQ(tool.m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_TOP));

    // A double click floats it at its last float point; another puts it back in its row.
    CPoint floatPoint = tool.m_pDockContext->m_ptMRUFloatPos;
    // Called directly in place of a double click. The first call uses the remembered float point,
    // the second the remembered row.
    tool.m_pDockContext->ToggleDocking();
    ASSERT_TRUE(tool.IsFloating());
    tool.GetParentFrame()->GetWindowRect(&mr);
    EXPECT_EQ(mr.TopLeft(), floatPoint);
    tool.m_pDockContext->ToggleDocking();
    EXPECT_FALSE(tool.IsFloating());
    EXPECT_EQ(rows(dock(AFX_IDW_DOCKBAR_TOP)), (std::vector<UINT>{0, AFX_IDW_TOOLBAR, 0}));
}

TEST_F(Docking, FloatingFarOffTheDesktopKeepsTenPixelsVisible)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    TestBar tool(28);
    makeBar(tool, 101);
    frame->DockControlBar(&tool, AFX_IDW_DOCKBAR_TOP);
    frame->FloatControlBar(&tool, CPoint(5000, -5000));
    CRect r;
    tool.GetParentFrame()->GetWindowRect(&r);
    // The x of 5000 is pulled back until 10 pixels are left on the 1024 wide desktop. The y of
    // -5000 is treated the same way at the top edge, seen from the frame's bottom.
    EXPECT_EQ(r.left, 1024 - 10);
    EXPECT_GE(r.bottom, 10);
}

TEST_F(Docking, FloatingFrameKeepsItsOwnerCaptionActive)
{
    // The fixture's frame has no caption, so this test makes an owner that has one.
    CFrameWnd* owner = new CFrameWnd;
    ASSERT_TRUE(owner->Create(nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 600, 500)));
    owner->EnableDocking(CBRS_ALIGN_ANY);
    TestBar tool(28);
    ASSERT_TRUE(tool.Create(owner, 101, CBRS_TOP));
    tool.EnableDocking(CBRS_ALIGN_ANY);
    owner->FloatControlBar(&tool, CPoint(700, 300));
    CFrameWnd* floating = tool.GetParentFrame();
    ASSERT_NE(floating, owner);
    // Paints what is pending and reads one pixel 150 right and 8 down from the owner's corner, a
    // spot in the caption beyond its short title. The pixel has red in its higher bits while RGB
    // puts red lowest, so the parts are taken out and put together again.
    auto captionColour = [owner] {
        user::PaintAll();
        CRect r;
        owner->GetWindowRect(&r);
        int w = 0, h = 0;
        const uint32_t* px = user::DesktopPixels(&w, &h);
        const uint32_t p = px[static_cast<size_t>(r.top + 8) * static_cast<size_t>(w) + static_cast<size_t>(r.left + 150)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    owner->SetActiveWindow();
    EXPECT_EQ(captionColour(), ::GetSysColor(COLOR_ACTIVECAPTION));
    floating->SetActiveWindow();
    EXPECT_TRUE(owner->m_bStayActive);
    EXPECT_EQ(captionColour(), ::GetSysColor(COLOR_ACTIVECAPTION));
    // Another window takes the activation: the owner looks inactive, and so does its floating frame.
    CFrameWnd* other = new CFrameWnd;
    // Placed to the right of the owner, so it does not cover the pixel that is read.
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(620, 50, 900, 200)));
    other->SetActiveWindow();
    EXPECT_FALSE(owner->m_bStayActive);
    EXPECT_EQ(captionColour(), ::GetSysColor(COLOR_INACTIVECAPTION));
    // The floating frame answers 1, that it shares its owner's active look, and an ordinary frame
    // answers 0. The owner relies on this answer when the activation moves between windows.
    EXPECT_EQ(floating->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE), 1);
    EXPECT_EQ(other->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE), 0);
    other->DestroyWindow();
    owner->DestroyWindow();
}

TEST_F(Docking, FloatingBarResizedByItsBorder)
{
    frame->EnableDocking(CBRS_ALIGN_ANY);
    WrapBar bar;
    makeBar(bar, 101, CBRS_TOP | CBRS_SIZE_DYNAMIC);
    frame->FloatControlBar(&bar, CPoint(300, 300));
    user::PumpPending();
    CWnd* mini = bar.GetParentFrame();
    CRect mr, br;
    mini->GetWindowRect(&mr);
    bar.GetWindowRect(&br);
    ASSERT_EQ(br.Size(), CSize(240, 20));
    // Not a real rectangle: it holds the four distances from the floating frame to the bar inside
    // it. They must be the same after each drag.
    const CRect borders(br.left - mr.left, br.top - mr.top, mr.right - br.right, mr.bottom - br.bottom);
    auto hit = [&](CPoint p) { return mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); };
    // Sized four ways: a corner counts as the side it lies nearer to.
    EXPECT_EQ(hit(CPoint(mr.right - 1, mr.top + mr.Height() / 2)), HTRIGHT);
    // The point is 3 pixels from the right edge and 1 from the bottom, so it counts as the bottom.
    // The next check swaps the distances.
    EXPECT_EQ(hit(CPoint(mr.right - 3, mr.bottom - 1)), HTBOTTOM);
    EXPECT_EQ(hit(CPoint(mr.right - 1, mr.bottom - 3)), HTRIGHT);

    // Reads both rectangles again at the end, so the next drag starts from the edges as they are
    // now.
    auto drag = [&](CPoint from, CSize by, bool cancel) {
        user::InjectMouseButton(user::LeftButton, true, from.x, from.y);
        user::InjectMouseMove(from.x + by.cx, from.y + by.cy);
        if (cancel)
            user::TypeKey(VK_ESCAPE);
        user::InjectMouseButton(user::LeftButton, false, from.x + by.cx, from.y + by.cy);
        user::PumpPending();
        user::ResetInputState();
        mini->GetWindowRect(&mr);
        bar.GetWindowRect(&br);
    };
    auto pixels = desktopPixels();
    drag(CPoint(mr.right - 1, mr.top + mr.Height() / 2), CSize(-100, 0), true);
    EXPECT_EQ(br.Size(), CSize(240, 20));
    // The cancelled drag asked the bar for other sizes on its way, but none of them was committed.
    EXPECT_EQ(bar.m_nMRUWidth, 240u);
    EXPECT_EQ(desktopPixels(), pixels);

    // Each edge asks the bar for the length it was dragged to; the opposite edge stays.
    struct Case {
        const char* name;
        CPoint grab;  // relative to the frame: 0 the left/top edge, 1 the middle, 2 the right/bottom edge
        CSize by, size;
    };
    // Each case starts from the size the one before it left, so the order cannot be changed.
    // Widths go 240 - 100 = 140 and later 60 + 60 = 120; heights go 40 + 40 = 80 and later 40 - 25
    // = 15.
    const Case cases[] = {
        {"right narrower", {2, 1}, {-100, 0}, {140, 40}},  // 140 px: 7 columns, 2 rows
        {"bottom taller", {1, 2}, {0, 40}, {60, 80}},      // 80 px: 4 rows of 3
        {"left wider", {0, 1}, {-60, 0}, {120, 40}},       // 120 px: 6 columns
        {"top shorter", {1, 0}, {0, 25}, {240, 20}},       // 15 px: one row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect before = mr;
        // The right and bottom of a rectangle lie just outside it, so the last pixel that can be
        // grabbed is one less.
        auto at = [](int where, LONG lo, LONG hi) { return where == 0 ? lo : where == 2 ? hi - 1 : (lo + hi) / 2; };
        drag(CPoint(at(c.grab.x, mr.left, mr.right), at(c.grab.y, mr.top, mr.bottom)), c.by, false);
        ASSERT_TRUE(bar.IsFloating());
        EXPECT_EQ(br.Size(), c.size);
        EXPECT_EQ(CRect(br.left - mr.left, br.top - mr.top, mr.right - br.right, mr.bottom - br.bottom), borders);
        if (c.grab.x == 0)
            EXPECT_EQ(mr.right, before.right);
        else
            EXPECT_EQ(mr.left, before.left);
        if (c.grab.y == 0)
            EXPECT_EQ(mr.bottom, before.bottom);
        else
            EXPECT_EQ(mr.top, before.top);
    }
}

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("QvxDockTest") {}
};

// Combines a temporary registry with a clean window system. The application is made after both,
// because it reads and writes its profile there.
class BarState : public TempRegistry {
protected:
    void SetUp() override
    {
        TempRegistry::SetUp();
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1024, 768);
        app = std::make_unique<TestApp>();
    }
    void TearDown() override
    {
        // The application goes first, while the window system and the registry it uses are still
        // there.
        app.reset();
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
        CWnd::DeleteTempMap();
        TempRegistry::TearDown();
    }
    std::unique_ptr<TestApp> app;
};

TEST_F(BarState, ProfileRoundTripAndKeys)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "F", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    TestBar a, b;
    ASSERT_TRUE(a.Create(frame, 201, CBRS_TOP));
    ASSERT_TRUE(b.Create(frame, 202, CBRS_TOP));
    a.EnableDocking(CBRS_ALIGN_ANY);
    b.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&a, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&b, AFX_IDW_DOCKBAR_LEFT);
    frame->FloatControlBar(&b, CPoint(400, 300));
    frame->SaveBarState("T");

    // There are more entries than the two bars, because dock bars are stored as well, with the
    // list of what they hold.
    EXPECT_GE(app->GetProfileInt("T-Summary", "Bars", 0), 3u);
    EXPECT_EQ(app->GetProfileInt("T-Summary", "ScreenCX", 0), 1024u);
    EXPECT_EQ(app->GetProfileInt("T-Summary", "ScreenCY", 0), 768u);
    bool floating = false;
    for (int i = 0; i < static_cast<int>(app->GetProfileInt("T-Summary", "Bars", 0)); ++i) {
        CString s;
        s.Format("T-Bar%d", i);
        EXPECT_NE(app->GetProfileInt(s, "BarID", 0), 0u);
        // The stored x is larger than the 400 the frame was floated at, yet loading brings the
        // frame's corner back to exactly 400. The frame's border therefore has to be taken off
        // again on the way in.
        floating |= app->GetProfileInt(s, "Floating", 0) == 1 && app->GetProfileInt(s, "XPos", 0) > 400u;
    }
    EXPECT_TRUE(floating);

    // Back to one row on top, then the stored layout returns.
    frame->DockControlBar(&b, AFX_IDW_DOCKBAR_TOP);
    ASSERT_FALSE(b.IsFloating());
    frame->LoadBarState("T");
    EXPECT_TRUE(b.IsFloating());
    CRect r;
    b.GetParentFrame()->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(400, 300));
    EXPECT_FALSE(a.IsFloating());
    frame->DestroyWindow();
}

TEST_F(BarState, ScaledToTheScreenAndClippedStoredDataIsCapped)
{
    // Saved at 2048 x 1536, read at 1024 x 768.
    app->WriteProfileInt("S-Summary", "Bars", 1);
    app->WriteProfileInt("S-Summary", "ScreenCX", 2048);
    app->WriteProfileInt("S-Summary", "ScreenCY", 1536);
    app->WriteProfileInt("S-Bar0", "BarID", 59423);
    app->WriteProfileInt("S-Bar0", "Floating", 1);
    app->WriteProfileInt("S-Bar0", "XPos", 400);
    app->WriteProfileInt("S-Bar0", "YPos", 3000);
    app->WriteProfileInt("S-Bar0", "Bars", 100000);
    app->WriteProfileInt("S-Bar0", "Bar#0", 0);
    app->WriteProfileInt("S-Bar0", "Bar#1", 77);
    CDockState state;
    state.LoadState("S");
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 1);
    auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[0]);
    // The screen is now half as wide and half as high as when the layout was saved, so 400 becomes
    // 200. The y of 3000 becomes 1500, still below the 768 high screen, and is cut to the clip
    // rectangle.
    EXPECT_EQ(info->m_pointPos, CPoint(200, state.m_rectClip.bottom));
    EXPECT_EQ(info->m_arrBarID.GetSize(), 2);  // the count says more than is stored

    // Unknown ids are skipped when the layout is applied.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "F", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    // Neither the stored bar nor id 77 exists in this frame. The test has no check here: it is
    // enough that the call gets through.
    frame->SetDockState(state);
    frame->DestroyWindow();

    // Summary counts above the cap read as the cap, missing sections as nothing.
    app->WriteProfileInt("S-Summary", "Bars", 0x7FFFFFFF);
    state.LoadState("S");
    // Loading into the same object replaces its contents, so there is one entry and not two, and
    // the huge count adds none.
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 1);
}

TEST_F(BarState, ArchiveRoundTripAndTruncation)
{
    CDockState saved;
    auto* info = new CControlBarInfo;
    info->m_nBarID = 59419;
    info->m_bDockBar = TRUE;
    info->m_bDocking = TRUE;
    info->m_uMRUDockID = 59419;
    info->m_rectMRUDockPos = CRect(10, 0, 110, 28);
    // One row with a single bar in it, in the form the dock bars use: a zero, the id, a zero.
    info->m_arrBarID.Add(0);
    info->m_arrBarID.Add(0xE800);
    info->m_arrBarID.Add(0);
    saved.m_arrBarInfo.Add(info);
    CMemFile file;
    {
        // The archive keeps data in a buffer until it is closed. The inner block closes it, and
        // only then is the file's length right.
        CArchive ar(&file, CArchive::store);
        saved.Serialize(ar);
    }
    ULONGLONG size = file.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(size));

    // Tries each possible cut, from an empty file to the complete one. Any shorter piece must
    // throw, and only the full length may load.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Reads straight from the vector's memory without copying it, so the vector has to stay
        // unchanged while the file is in use.
        CMemFile in(bytes.data(), static_cast<UINT>(cut));
        CArchive ar(&in, CArchive::load);
        CDockState loaded;
        bool threw = false;
        try {
            loaded.Serialize(ar);
        } catch (CArchiveException* e) {
            // The exception arrives as a pointer and is released through its own Delete. The
            // half-filled state is then destroyed at the end of the round, which must also work.
            e->Delete();
            threw = true;
        }
        EXPECT_EQ(threw, cut < bytes.size());
        if (!threw) {
            auto* back = static_cast<CControlBarInfo*>(loaded.m_arrBarInfo[0]);
            EXPECT_EQ(back->m_rectMRUDockPos, info->m_rectMRUDockPos);
            EXPECT_EQ(back->m_arrBarID.GetSize(), 3);
            EXPECT_EQ(back->m_arrBarID[1], 0xE800u);
        }
    }
}

}  // namespace
