// The workbook frame: tab widths, margins of the inset client in each style, tab corners, and
// labels cut to their tabs on whole UTF-8 characters.

#include <gtest/gtest.h>

#include "uikit/docking/SECSystemData.h"
#include "uikit/docking/SECWorkbookWnd.h"
#include "uikit/tests/DockingTestSupport.h"

namespace {

class Workbook : public TempRegistry {
protected:
    void SetUp() override
    {
        TempRegistry::SetUp();
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1280, 1024);
        app = std::make_unique<DockTestApp>();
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
        secSystemData.secWorkbookSunken = FALSE;
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
        CWnd::DeleteTempMap();
        TempRegistry::TearDown();
    }
    SECWorksheetWnd* AddSheet(const char* title)
    {
        auto* sheet = new SECWorksheetWnd;
        EXPECT_TRUE(sheet->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, book));
        return sheet;
    }
    std::unique_ptr<DockTestApp> app;
    SECWorkbookWnd* book = nullptr;
};

TEST_F(Workbook, TabWidthFollowsTheSheets)
{
    ASSERT_EQ(book->ClientRectInFrame().Width(), 1000);
    for (int i = 0; i < 5; ++i)
        AddSheet("Sheet");
    EXPECT_EQ(book->m_nTabWidth, 90);
    for (int i = 0; i < 7; ++i)
        AddSheet("Sheet");
    EXPECT_EQ(book->GetSheetCount(), 12);
    EXPECT_EQ(book->m_nTabWidth, 83);
    book->GetSheet(0)->DestroyWindow();
    EXPECT_EQ(book->GetSheetCount(), 11);
    EXPECT_EQ(book->GetSheet(10)->m_nTabIndex, 10);
}

TEST_F(Workbook, MarginsOfEachStyle)
{
    struct Case {
        BOOL mode, flat;
        int left, top, right, bottom;
        BOOL sunken;
    };
    for (const Case& c : {Case{TRUE, FALSE, 13, 13, 13, 33, TRUE}, Case{TRUE, TRUE, 3, 3, 5, 30, FALSE},
                          Case{FALSE, FALSE, 0, 0, 0, 0, FALSE}}) {
        book->m_bFlatTabs = c.flat;
        book->SetWorkbookMode(c.mode);
        int l = -1, r = -1, t = -1, b = -1;
        book->m_pClientWnd->GetMargins(&l, &r, &t, &b);
        EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{c.left, c.top, c.right, c.bottom}));
        EXPECT_EQ(secSystemData.secWorkbookSunken, c.sunken);
        CRect client = book->ClientRectInFrame();
        // The classic style's sunken edge: the left dock bar takes 2 more pixels.
        EXPECT_EQ(client.left, c.left - 2 + (c.sunken ? 2 : 0));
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
    EXPECT_EQ(p[0], CPoint(W + r.left - 2, r.bottom + 4));
    EXPECT_EQ(p[1], CPoint(p[0].x, p[0].y + 21));
    EXPECT_EQ(p[2], CPoint(p[1].x + 2, p[1].y + 4));
    EXPECT_EQ(p[3], CPoint(p[2].x + 4 + W - 4, p[2].y));
    EXPECT_EQ(p[6], p[0]);
    CRect text;
    EXPECT_TRUE(book->GetTabTextRect(p, 16, text));
    EXPECT_EQ(text, CRect(p[2].x + 19, p[0].y, p[4].x - 2, p[3].y));
    EXPECT_FALSE(book->GetTabTextRect({}, 16, text));
    EXPECT_TRUE(text.IsRectEmpty());
}

TEST(WorkbookLabel, CutOnWholeCharacters)
{
    auto bytes = [](const std::string& s) { return static_cast<int>(s.size()); };
    EXPECT_EQ(SECFitLabel("Plan", 4, bytes), "Plan");
    EXPECT_EQ(SECFitLabel("Bahnhof", 6, bytes), "Bah...");
    // The two bytes of ü go together.
    EXPECT_EQ(SECFitLabel("Aüü", 4, bytes), "A...");
    EXPECT_EQ(SECFitLabel("üüü", 5, bytes), "ü...");
    EXPECT_EQ(SECFitLabel("üüü", 4, bytes), "...");
}

}  // namespace
