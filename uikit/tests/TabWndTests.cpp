// The tab window: page ids, activation and its notifications, removal, layout, frame and keys.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/mfc/DC.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "uikit/controls/SEC3DTabWnd.h"

namespace {

// The dynamic-creation macros give this page a runtime class, so the tab window can build pages
// itself when AddTab or InsertTab receives a class instead of a finished window.
class TestPage : public CWnd {
    DECLARE_DYNCREATE(TestPage)
};
IMPLEMENT_DYNCREATE(TestPage, CWnd)

class TabWndRecorder : public CWnd {
public:
    // Messages from WM_SECTAB_SELECT through WM_SECTAB_ACTIVECLICK are stored in order of arrival
    // and answered with 0, without reaching CWnd. Tests can therefore count exactly what the owner
    // was told.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_SECTAB_SELECT && message <= WM_SECTAB_ACTIVECLICK) {
            messages.push_back(message);
            // Only a select message has its lParam read as a TabSelectInfo. The struct is copied,
            // so a test can inspect it after the sender's own has gone.
            if (message == WM_SECTAB_SELECT)
                infos.push_back(*reinterpret_cast<TabSelectInfo*>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> messages;
    std::vector<TabSelectInfo> infos;
};

constexpr UINT kWindowId = 321;

class TabWndTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    }
    // The order matters: destroying the tab window takes its child pages' windows with it, then
    // the CWnd objects are freed, and the host goes last because it is the parent.
    void TearDown() override
    {
        window.DestroyWindow();
        pages.clear();
        host.DestroyWindow();
        WindowSystemTest::TearDown();
    }
    // Creates the tab window at 400 x 300, the size behind the expected rectangles in the layout
    // test, with page ids counting up from 10. No page is activated here, so a test that needs one
    // must call ActivateTab itself.
    void Make(DWORD style, int pageCount)
    {
        ASSERT_TRUE(window.Create(&host, WS_CHILD | WS_VISIBLE | style, kWindowId));
        window.MoveWindow(0, 0, 400, 300);
        for (int i = 0; i < pageCount; ++i) {
            auto page = std::make_unique<CWnd>();
            ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &window, 10 + i));
            window.AddTab(page.get(), "Page");
            // The fixture owns the page while the tab window holds a plain pointer. That pointer
            // survives growth of the vector, because only the unique_ptr moves and not the page.
            pages.push_back(std::move(page));
        }
    }
    // Converts from screen to tab window client coordinates, which makes the result comparable
    // with GetInsideRect.
    CRect ChildRect(CWnd* child) const
    {
        CRect r;
        child->GetWindowRect(&r);
        window.ScreenToClient(&r);
        return r;
    }
    TabWndRecorder host;
    SEC3DTabWnd window;
    std::vector<std::unique_ptr<CWnd>> pages;
};

TEST_F(TabWndTest, PagesMadeWithoutAnIdGetOneFromTheTabCount)
{
    Make(TAB_STRIP_BELOW, 0);
    EXPECT_EQ(window.GetTabControl()->GetDlgCtrlID(), static_cast<int>(SEC_TAB_CONTROL_ID));
    window.AddTab(RUNTIME_CLASS(TestPage), "First");
    window.AddTab(RUNTIME_CLASS(TestPage), "Second");
    window.InsertTab(RUNTIME_CLASS(TestPage), 0, "Given", nullptr, 42);
    window.InsertTab(RUNTIME_CLASS(TestPage), 1, "Third");
    // The id is 0xEB00 plus the number of tabs before the call, whatever the position. First and
    // Second get 0xEB00 and 0xEB01, the page with id 42 uses up count 2, and Third, inserted at 1,
    // gets 0xEB03.
    const int expected[] = {42, 0xEB03, 0xEB00, 0xEB01};
    for (int i = 0; i < 4; ++i) {
        CString label;
        BOOL selected = FALSE;
        CWnd* page = nullptr;
        // Starting at 1 means the later check for 0 can only pass if GetTabInfo wrote the value.
        INT_PTR extra1 = 1, extra2 = 1;
        ASSERT_TRUE(window.GetTabInfo(i, label, selected, page, extra1, extra2));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsKindOf(RUNTIME_CLASS(TestPage)));
        EXPECT_EQ(page->GetDlgCtrlID(), expected[i]) << i;
        EXPECT_EQ(extra1, 0);
        // These pages were created by the tab window from the runtime class, so the fixture takes
        // them over to free them in TearDown.
        pages.emplace_back(page);
    }
}

TEST_F(TabWndTest, ActivationShowsOnePageAndTellsTheOwnerOnce)
{
    Make(TAB_STRIP_BELOW, 3);
    EXPECT_TRUE(window.ActivateTab(0));
    EXPECT_TRUE(window.ActivateTab(pages[1].get()));
    EXPECT_FALSE(pages[0]->IsWindowVisible());
    EXPECT_TRUE(pages[1]->IsWindowVisible());
    // The very first activation notifies as well, so two calls give two messages. The second
    // record must name page 0 as the one left behind.
    ASSERT_EQ(host.messages, (std::vector<UINT>{WM_SECTAB_SELECT, WM_SECTAB_SELECT}));
    EXPECT_EQ(host.infos[1].controlId, static_cast<int>(kWindowId));
    EXPECT_EQ(host.infos[1].index, 1);
    EXPECT_EQ(host.infos[1].previousIndex, 0);
    EXPECT_EQ(host.infos[1].client, reinterpret_cast<INT_PTR>(pages[1].get()));

    // Again: shown and focused, no second notification.
    EXPECT_TRUE(window.ActivateTab(1));
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(CWnd::GetFocus(), pages[1].get());
    CWnd* active = nullptr;
    EXPECT_TRUE(window.GetActivePage(active));
    EXPECT_EQ(active, pages[1].get());

    // A press on the active tab moves the focus to the page and is not passed on.
    SEC3DTabControl* control = window.Get3DTabControl();
    // Focus starts on the control, otherwise the page would still hold it from the previous
    // activation and the press would prove nothing.
    control->SetFocus();
    RECT r;
    control->GetTabRect(1, r);
    const CPoint p = CRect(r).CenterPoint();
    control->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(CWnd::GetFocus(), pages[1].get());

    // Neither a window that was never added nor an index past the three tabs may activate
    // anything.
    CWnd stranger;
    EXPECT_FALSE(window.ActivateTab(&stranger));
    EXPECT_FALSE(window.ActivateTab(7));
}

TEST_F(TabWndTest, RemovingTheActivePageShowsTheNextAndLeavesTheRemovedOneAlone)
{
    Make(TAB_STRIP_BELOW, 3);
    window.ActivateTab(2);
    window.ActivateTab(1);
    window.RemoveTab(pages[1].get());
    EXPECT_EQ(window.GetTabCount(), 2);
    CWnd* active = nullptr;
    ASSERT_TRUE(window.GetActivePage(active));
    EXPECT_EQ(active, pages[2].get());
    EXPECT_TRUE(pages[2]->IsWindowVisible());
    // RemoveTab only takes the page out of the tabs. Its window is neither hidden nor destroyed
    // and remains the caller's to deal with.
    EXPECT_TRUE(pages[1]->IsWindowVisible());
    EXPECT_FALSE(window.IsTabClient(pages[1].get()));
}

TEST_F(TabWndTest, PageAndControlAreLaidOutAroundTheInsideRectangle)
{
    struct Case {
        DWORD style;
        CRect inside;
        CRect control;
    };
    // In the first case the page area ends at 269 and the strip starts at 270.
    // TAB_NO_ACTIVE_GROWTH moves both down by 4, to 273 and 274, while the strip's bottom stays at
    // 301, one past the 300-high window.
    const Case cases[] = {
        {TAB_STRIP_BELOW, {6, 4, 393, 269}, {6, 270, 393, 301}},
        {TAB_STRIP_BELOW | TAB_NO_ACTIVE_GROWTH, {6, 4, 393, 273}, {6, 274, 393, 301}},
        {TAB_STRIP_BELOW | TAB_FLAT, {2, 4, 398, 269}, {1, 270, 398, 299}},
        {TAB_STRIP_ABOVE, {6, 31, 393, 296}, {6, 0, 393, 31}},
        {TAB_STRIP_LEFT, {31, 4, 393, 294}, {0, 4, 31, 294}},
        {TAB_STRIP_RIGHT | TAB_FLAT, {6, 4, 369, 294}, {369, 3, 396, 295}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Make(c.style, 1);
        window.ActivateTab(0);
        RECT inside;
        window.GetInsideRect(inside);
        EXPECT_EQ(CRect(inside), c.inside);
        EXPECT_EQ(ChildRect(window.GetTabControl()), c.control);
        const CRect page = ChildRect(pages[0].get());
        // The page is one pixel narrower than the inside rectangle: a right edge of 393 puts the
        // page's at 392. Pages are created empty, so this size comes from the layout alone.
        EXPECT_EQ(page, CRect(c.inside.left, c.inside.top, c.inside.right - 1, c.inside.bottom));
        // The same window object is created again by the next Make, so it has to be destroyed
        // first, and before the page objects are freed.
        window.DestroyWindow();
        pages.clear();
    }
}

TEST_F(TabWndTest, ClassicFrameIsSunkenFourPixelsWide)
{
    Make(TAB_STRIP_BELOW, 1);
    window.ActivateTab(0);
    pages[0]->ShowWindow(SW_HIDE);
    // RDW_UPDATENOW paints before the call returns, so the pixels read below are finished ones.
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT inside;
    window.GetInsideRect(inside);
    CClientDC dc(&window);
    const int y = 100;
    // The samples run from the outer edge inwards. With inside.left at 6 they fall on x = 2, 3, 4
    // and 5, and y = 100 keeps them well away from the corners.
    EXPECT_EQ(dc.GetPixel(inside.left - 4, y), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(inside.left - 3, y), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(dc.GetPixel(inside.left - 2, y), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(inside.left - 1, y), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(100, inside.top - 1), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(100, inside.bottom + 4), RGB(0, 0, 0));
}

TEST_F(TabWndTest, KeysPassUnlessTheWindowIsATabStop)
{
    Make(TAB_STRIP_BELOW, 3);
    window.ActivateTab(0);
    SEC3DTabControl* control = window.Get3DTabControl();
    control->SetFocus();
    // The messages go straight to PreTranslateMessage without a queue. FALSE means the key is left
    // for normal handling, TRUE that the tab window used it up.
    MSG right{control->m_hWnd, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
    MSG tab{control->m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(window.PreTranslateMessage(&right));
    EXPECT_FALSE(window.PreTranslateMessage(&tab));
    EXPECT_EQ(CWnd::GetFocus(), control);

    // The style is set on the tab window, not on the control inside it, and that alone turns key
    // handling on.
    window.ModifyStyle(0, WS_TABSTOP);
    EXPECT_TRUE(window.PreTranslateMessage(&right));
    int active = -1;
    EXPECT_TRUE(window.GetActiveTab(active));
    EXPECT_EQ(active, 1);
    // Focus goes back to the control so that the Tab key has a visible move to make, into the page
    // the arrow key activated.
    control->SetFocus();
    EXPECT_TRUE(window.PreTranslateMessage(&tab));
    EXPECT_EQ(CWnd::GetFocus(), pages[1].get());
}

TEST_F(TabWndTest, FindsTheTabWindowAboveAWindow)
{
    Make(TAB_STRIP_BELOW, 1);
    CWnd inner;
    // The window sits two levels down, inside a page inside the tab window, so the search has to
    // climb past the direct parent. The host lies above the tab window and therefore finds none.
    ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), pages[0].get(), 1));
    EXPECT_EQ(SECFindTabWnd(&inner), &window);
    EXPECT_EQ(SECFindTabWnd(&host), nullptr);
    inner.DestroyWindow();
}

}  // namespace
