// The workbook frame: tab widths, margins of the inset client in each style, tab corners, labels
// cut to their tabs on whole UTF-8 characters, tab icons and tips, flat tabs, and the sheet that
// hosts a floated bar.

#include <gtest/gtest.h>

#include "platform/mfc/View.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECSystemData.h"
#include "uikit/docking/SECWorkbookWnd.h"
#include "uikit/tests/DockingTestSupport.h"

namespace {

// Drives a real workbook frame inside a simulated window system and checks what it reports and
// paints. SetUp builds the app, loads the docking resources and creates the frame in that order.
// Tests then add sheets, switch style or mode, and read back geometry, hit tests, pixels, icons
// and focus. The tab style and mode are set before the points are read, since the margins move the
// client on which the tabs are placed. TearDown destroys the frame while the app still exists and
// resets the global sunken flag.
class Workbook : public TempRegistry {
protected:
    void SetUp() override
    {
        TempRegistry::SetUp();
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1280, 1024);
        app = std::make_unique<DockTestApp>();
        uikit::LoadDockingResources();
        book = new SECWorkbookWnd;
        // The MDI client's edge reaches 2 pixels past the frame's client on each side: 1000 px in all.
        ASSERT_TRUE(book->Create(nullptr, "Book", WS_POPUP | WS_VISIBLE, CRect(0, 0, 996, 700)));
        app->m_pMainWnd = book;
        book->EnableDocking(CBRS_ALIGN_ANY);
        book->RecalcLayout();
    }
    void TearDown() override
    {
        if (::IsWindow(book->m_hWnd))
            book->DestroyWindow();
        app.reset();
        // SetWorkbookMode writes this global, so a test that ends in classic mode would otherwise
        // hand its sunken edge to the next one.
        secSystemData.secWorkbookSunken = FALSE;
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
        CWnd::DeleteTempMap();
        TempRegistry::TearDown();
    }
    // A sheet loaded from the library's frame resource (which has an icon) or from an id with none.
    SECWorksheetWnd* AddSheet(const char* title, UINT resource = 20514)
    {
        auto* sheet = new SECWorksheetWnd;
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so only compile in void functions.
        EXPECT_TRUE(sheet->LoadFrame(resource, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, book));
        sheet->SetWindowText(title);
        return sheet;
    }
    std::unique_ptr<DockTestApp> app;
    std::vector<std::unique_ptr<ChildBar>> bars;  // outlive the frame, which TearDown destroys
    SECWorkbookWnd* book = nullptr;
};

TEST_F(Workbook, TabWidthFollowsTheSheets)
{
    ASSERT_EQ(book->ClientRectInFrame().Width(), 1000);
    for (int i = 0; i < 5; ++i)
        AddSheet("Sheet");
    // Five tabs could have 1000 / 5 = 200 pixels each, yet the width stays at 90.
    EXPECT_EQ(book->m_nTabWidth, 90);
    for (int i = 0; i < 7; ++i)
        AddSheet("Sheet");
    EXPECT_EQ(book->GetSheetCount(), 12);
    // Twelve tabs of 90 would need 1080 pixels, so they share the client: 1000 / 12 = 83, rounded
    // down.
    EXPECT_EQ(book->m_nTabWidth, 83);
    book->GetSheet(0)->DestroyWindow();
    EXPECT_EQ(book->GetSheetCount(), 11);
    // Destroying sheet 0 renumbers the rest: the sheet that was at 11 is now at 10, and its stored
    // index must agree with its position.
    EXPECT_EQ(book->GetSheet(10)->m_nTabIndex, 10);
}

TEST_F(Workbook, MarginsOfEachStyle)
{
    struct Case {
        BOOL mode, flat;
        int left, top, right, bottom;
        BOOL sunken;
    };
    // Columns are left, top, right, bottom. The last row leaves workbook mode, so it also proves
    // that the margins return to zero after the other two.
    for (const Case& c : {Case{TRUE, FALSE, 13, 13, 13, 33, TRUE}, Case{TRUE, TRUE, 3, 3, 5, 30, FALSE},
                          Case{FALSE, FALSE, 0, 0, 0, 0, FALSE}}) {
        book->m_bFlatTabs = c.flat;
        book->SetWorkbookMode(c.mode);
        // Starting at -1 keeps a margin that was never written from passing as the 0 of the last
        // case.
        int l = -1, r = -1, t = -1, b = -1;
        // The out parameters come as left, right, top, bottom, unlike the order in Case; the
        // vectors below put them in one order.
        book->m_pClientWnd->GetMargins(&l, &r, &t, &b);
        EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{c.left, c.top, c.right, c.bottom}));
        EXPECT_EQ(secSystemData.secWorkbookSunken, c.sunken);
        CRect client = book->ClientRectInFrame();
        // The classic style's sunken edge: the left dock bar takes 2 more pixels.
        EXPECT_EQ(client.left, c.left - 2 + (c.sunken ? 2 : 0));
        // The client's 2 pixel overhang counts at the bottom too: 700 - 33 + 2 = 669 in the
        // classic style, 702 with the mode off.
        EXPECT_EQ(client.bottom, 700 - c.bottom + 2);
    }
}

TEST_F(Workbook, TabCornersOfTheActiveSheet)
{
    book->SetWorkbookMode(TRUE);
    AddSheet("One");
    SECWorksheetWnd* two = AddSheet("Two");
    book->MDIActivate(two);
    CRect r = book->ClientRectInFrame();
    std::vector<CPoint> p = book->GetTabPoints(two);
    int W = book->m_nTabWidth;
    // The second tab starts one tab width along. With a client left of 13 and a width of 90, that
    // is 90 + 13 - 2 = 101.
    EXPECT_EQ(p[0], CPoint(W + r.left - 2, r.bottom + 4));
    EXPECT_EQ(p[1], CPoint(p[0].x, p[0].y + 21));
    EXPECT_EQ(p[2], CPoint(p[1].x + 2, p[1].y + 4));
    EXPECT_EQ(p[3], CPoint(p[2].x + 4 + W - 4, p[2].y));
    // The outline is closed: the seventh point repeats the first.
    EXPECT_EQ(p[6], p[0]);
    CRect text;
    EXPECT_TRUE(book->GetTabTextRect(p, 16, text));
    EXPECT_EQ(text, CRect(p[2].x + 19, p[0].y, p[4].x - 2, p[3].y));
    // The rectangle still holds the previous result here, so the check after this shows that a
    // failed call empties it.
    EXPECT_FALSE(book->GetTabTextRect({}, 16, text));
    EXPECT_TRUE(text.IsRectEmpty());
}

TEST_F(Workbook, SheetsTakeTheirResourceIconForTheirTabs)
{
    SECWorksheetWnd* withIcon = AddSheet("Plan");
    SECWorksheetWnd* without = AddSheet("Plan", 7);
    ASSERT_NE(withIcon->m_hIcon, nullptr);
    EXPECT_EQ(without->m_hIcon, nullptr);
    EXPECT_EQ(book->GetSheetIcon(withIcon), withIcon->m_hIcon);
    book->ShowTabIcons(FALSE);
    // Hiding the icons changes what GetSheetIcon answers, even for a sheet that has loaded one.
    EXPECT_EQ(book->GetSheetIcon(withIcon), nullptr);
    EXPECT_FALSE(book->SetSheetIcon(nullptr, nullptr));
}

TEST_F(Workbook, CutTitlesGetATipWithTheWholeTitle)
{
    book->SetWorkbookMode(TRUE);
    const std::string longTitle = "Fiddle yard and the branch line to the harbour";
    AddSheet("Yard");
    AddSheet(longTitle.c_str());
    ASSERT_NE(book->m_pToolTip, nullptr);
    // Takes the middle of a tab from its corner points, so the test follows the tabs wherever the
    // margins put them.
    auto tabCentre = [&](int index) {
        std::vector<CPoint> p = book->GetTabPoints(book->GetSheet(index));
        return CPoint((p[0].x + p[4].x) / 2, (p[0].y + p[2].y) / 2);
    };
    TOOLINFO info{};
    // "Yard" fits its tab, so the hit counts as no tool at all, which is -1.
    EXPECT_EQ(book->OnToolHitTest(tabCentre(0), &info), -1);
    EXPECT_EQ(book->OnToolHitTest(tabCentre(1), &info), 2);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(std::string(info.lpszText), longTitle);
    EXPECT_EQ(info.hwnd, book->m_hWnd);
    EXPECT_TRUE(CRect(info.rect).PtInRect(tabCentre(1)));
    // The hit test hands over a text allocated with new[], and the caller has to release it.
    delete[] info.lpszText;
    EXPECT_EQ(book->OnToolHitTest(CPoint(2, 2), nullptr), -1);
}

TEST_F(Workbook, FlatTabsDrawTheActiveTabFramedAndOthersAsSeparators)
{
    book->SetFlatTabStyle(TRUE);
    book->SetWorkbookMode(TRUE);
    SECWorksheetWnd* one = AddSheet("One");
    SECWorksheetWnd* two = AddSheet("Two");
    // The sheet added last is the active one, so the first has to be activated explicitly.
    book->MDIActivate(one);
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield
    // one without colours.
    bitmap.CreateCompatibleBitmap(&screen, 1000, 760);
    CBitmap* old = dc.SelectObject(&bitmap);
    const COLORREF white = RGB(255, 255, 255);
    // A white ground makes every pixel that DrawTab leaves alone recognisable.
    dc.FillSolidRect(0, 0, 1000, 760, white);
    book->DrawTab(&dc, one);
    book->DrawTab(&dc, two);
    std::vector<CPoint> p = book->GetTabPoints(two);
    int mid = (p[0].y + p[4].y) / 2;
    // The separator is one pixel wide and shorter than the tab: shadow at mid height, but white
    // near the top and just to its left.
    EXPECT_EQ(dc.GetPixel(p[4].x - 1, mid), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(p[4].x - 1, p[0].y + 2), white);
    EXPECT_EQ(dc.GetPixel(p[4].x - 2, mid), white);
    // The active tab: a face filled box, framed right and below, highlighted on the left.
    std::vector<CPoint> q = book->GetTabPoints(one);
    EXPECT_EQ(q[4].x, p[0].x);
    EXPECT_EQ(dc.GetPixel(q[4].x - 1, mid), ::GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(dc.GetPixel(q[0].x + 5, q[4].y), ::GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(dc.GetPixel(q[0].x, mid), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(q[0].x + 5, mid), ::GetSysColor(COLOR_BTNFACE));
    // The bitmap is destroyed before the DC, and GDI does not delete a bitmap that is still
    // selected.
    dc.SelectObject(old);
}

// A bar floated in the main window lives in a sheet of its own, whose tab shows the bar's icon.
TEST_F(Workbook, FloatedBarBecomesASheetWithTheBarsIcon)
{
    book->SetWorkbookMode(TRUE);
    bars.push_back(std::make_unique<ChildBar>());
    ChildBar* bar = bars.back().get();
    ASSERT_TRUE(bar->Make(book, 8000, ChildBar::kExStyle | BAREX_MDI_FLOAT, "Layers"));
    HICON icon = ::LoadIcon(nullptr, IDI_APPLICATION);
    // The icon is set before the bar floats, so the new sheet can take it over.
    bar->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    book->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    book->FloatControlBarInMDIChild(bar, CPoint(40, 40), CBRS_ALIGN_TOP);
    ASSERT_EQ(book->GetSheetCount(), 1);
    auto* sheet = dynamic_cast<SECControlBarWorksheet*>(book->GetSheet(0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(bar->GetParent(), &sheet->m_wndDockBar);
    EXPECT_EQ(sheet->m_hIcon, icon);
    CString title;
    sheet->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Layers");
}

TEST(WorkbookLabel, CutOnWholeCharacters)
{
    // One byte counts as one unit of width, so the limits below can be worked out by hand.
    auto bytes = [](const std::string& s) { return static_cast<int>(s.size()); };
    EXPECT_EQ(SECFitLabel("Plan", 4, bytes), "Plan");
    // Three dots take 3 of the 6 units, which leaves room for "Bah".
    EXPECT_EQ(SECFitLabel("Bahnhof", 6, bytes), "Bah...");
    // The two bytes of ü go together.
    EXPECT_EQ(SECFitLabel("Aüü", 4, bytes), "A...");
    EXPECT_EQ(SECFitLabel("üüü", 5, bytes), "ü...");
    // One unit is left beside the dots, half of a two-byte character, so no letter is kept.
    EXPECT_EQ(SECFitLabel("üüü", 4, bytes), "...");
}

TEST_F(Workbook, SheetWithItsOwnMenuIdAsksForATabRefresh)
{
    SECWorksheetWnd* plain = AddSheet("Plain");
    SECWorksheetWnd* own = AddSheet("Own");
    // A sheet made from its own menu resource (no menu bar here, so LoadFrame's step by hand).
    own->m_nMenuID = 20514;
    own->m_bHasMenuID = TRUE;
    ASSERT_EQ(book->MDIGetActive(), own);
    // No sheet has index 7, so the value survives only if nothing refreshes the tabs.
    book->m_nLastActiveTab = 7;
    plain->OnUpdateFrameMenu(TRUE, plain, nullptr);
    EXPECT_EQ(book->m_nLastActiveTab, 7) << "no menu id: nothing to refresh";
    own->OnUpdateFrameMenu(TRUE, own, nullptr);
    // The refresh ends at the active sheet, "Own", which has index 1.
    EXPECT_EQ(book->m_nLastActiveTab, 1);
}

class FocusView : public CView {
public:
    void OnDraw(CDC*) override {}
};

TEST_F(Workbook, MouseActivationGivesTheSheetsViewTheFocus)
{
    SECWorksheetWnd* first = AddSheet("First");
    SECWorksheetWnd* second = AddSheet("Second");
    auto* view = new FocusView;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), first, AFX_IDW_PANE_FIRST));
    // FALSE leaves out the activation notice, so the view does not gain the focus before the
    // click.
    first->SetActiveView(view, FALSE);
    ASSERT_EQ(book->MDIGetActive(), second);
    second->SetFocus();
    // The message is sent directly, as if the left button went down in the client area of the
    // inactive sheet.
    first->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(book->m_hWnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(book->MDIGetActive(), first);
    EXPECT_EQ(::GetFocus(), view->m_hWnd);
}

}  // namespace
