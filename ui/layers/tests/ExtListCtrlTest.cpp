// The extended report list on the headless desktop: sorting by header clicks, row colours that move
// with their rows, shortened cell texts and column widths kept in the registry.

#include "ui/layers/CExtListCtrl.h"

#include "platform/core/Registry.h"
#include "platform/mfc/DC.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr char kWidthsKey[] = "Software\\Tests\\ExtListWidths";

bool IsNear(COLORREF a, COLORREF b)
{
    // Allows each channel to differ by up to 96. Pure red and pure blue are 255 apart in two
    // channels, so no pixel can be near both, and a white background is near neither.
    const auto close = [](int x, int y) { return std::abs(x - y) <= 0x60; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

class ExtListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QVX_REGISTRY", mFolder.File("registry").c_str(), 1);
        // The desktop must exist before any window is created, and the host before the list that
        // is its child. A failed ASSERT here skips the test body but still runs TearDown.
        desktop.emplace();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL,
            CRect(10, 10, 410, 310), &host, 2514));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Count", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "Length", LVCFMT_RIGHT, 80);
    }
    void TearDown() override
    {
        // A test may already have destroyed the list itself, or setup may have stopped before
        // creating it.
        if (list.GetSafeHwnd() != nullptr)
            list.DestroyWindow();
        host.DestroyWindow();
        // Temporary window wrappers are dropped while the desktop still exists.
        CWnd::DeleteTempMap();
        desktop.reset();
        ::unsetenv("QVX_REGISTRY");
    }

    // Rows of name, count and length; each row's data is its first position.
    void AddRows(const std::vector<std::vector<const char*>>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            const int at = list.InsertItem(static_cast<int>(i), rows[i][0]);
            list.SetItemText(at, 1, rows[i][1]);
            list.SetItemText(at, 2, rows[i][2]);
            // The data records the insertion position, so a test can tell after a sort which row
            // ended up where.
            list.SetItemData(at, i);
        }
    }
    // Joins a column's texts from top to bottom, each followed by a space, which is why the
    // expected strings end in one.
    std::string Column(int column) const
    {
        std::string texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts += list.GetItemText(row, column).str() + " ";
        return texts;
    }
    void ClickHeader(int column)
    {
        CRect caption;
        list.GetHeaderCtrl()->GetItemRect(column, &caption);
        CPoint point = caption.CenterPoint();
        list.GetHeaderCtrl()->ClientToScreen(&point);
        // Moves the clock on by a second, past the usual double-click time, so that two clicks on
        // one header count as separate clicks.
        user::AdvanceClock(1000);
        user::Click(point.x, point.y);
        user::PumpPending();
    }
    // Pixels close to a colour inside a row, as painted (text edges are blended with the background).
    int PixelsOf(int row, COLORREF color)
    {
        CRect bounds;
        // Reads what is already on the window, so the caller has to repaint first.
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        HDC dc = ::GetDC(list.GetSafeHwnd());
        int count = 0;
        for (int y = bounds.top; y < bounds.bottom; ++y) {
            for (int x = bounds.left; x < bounds.right; ++x)
                count += IsNear(::GetPixel(dc, x, y), color) ? 1 : 0;
        }
        ::ReleaseDC(list.GetSafeHwnd(), dc);
        return count;
    }

    // Declared first and therefore destroyed last, after the windows and the desktop.
    qvx::test::TempFolder mFolder;
    std::optional<qvx::test::HeadlessDesktop> desktop;
    CWnd host;
    CExtListCtrl list;
};

} // namespace

TEST_F(ExtListCtrlTest, HeaderClicksSortAsTheColumnSaysAndTheSecondClickDescends)
{
    // The counts sort differently by rule: 9, 10, 100 as integers but 10, 100, 9 as text. Likewise
    // 10.25 would come before 2.5 as text.
    AddRows({{"beta", "10", "2.5"}, {"Alpha", "9", "10.25"}, {"gamma", "100", "-1"}});
    list.SetColumnFormats({0, CExtListCtrl::kSortAsInteger | CExtListCtrl::kAlignRight, CExtListCtrl::kSortAsReal});

    ClickHeader(1);
    EXPECT_EQ(Column(1), "9 10 100 ");
    EXPECT_EQ(list.GetSortColumn(), 1);
    ClickHeader(1);
    EXPECT_EQ(Column(1), "100 10 9 ") << "the same column again sorts descending";
    ClickHeader(2);
    EXPECT_EQ(Column(2), "-1 2.5 10.25 ") << "another column starts ascending";
    ClickHeader(0);
    EXPECT_EQ(Column(0), "Alpha beta gamma ") << "text ignores letter case";

    list.SetColumnFormats({});
    list.SortByColumn(1);
    EXPECT_EQ(Column(1), "10 100 9 ") << "without formats every column is text";
    // The text order is beta, gamma, Alpha, whose data are 0, 2 and 1, so the first row holds 0
    // and the last holds 1.
    EXPECT_EQ(list.GetItemData(0), 0u) << "item data moves with its row";
    EXPECT_EQ(list.GetItemData(2), 1u);
}

TEST_F(ExtListCtrlTest, RowColoursFollowTheirRowsThroughSortsAndPaint)
{
    AddRows({{"b", "1", "1"}, {"a", "2", "2"}, {"c", "3", "3"}});
    list.SetRowColors({kBlue, kRed, kBlue});
    list.SortByColumn(0);
    EXPECT_EQ(Column(0), "a b c ");
    // Row "a" was inserted second with red and is now first, so its colour has moved up with it.
    EXPECT_EQ(list.GetRowColors(), (std::vector<COLORREF>{kRed, kBlue, kBlue}));

    // Rows whose data do not tell them apart keep their data and colours as well.
    for (int row = 0; row < 3; ++row)
        list.SetItemData(row, 7);
    list.SetColumnFormats({0, CExtListCtrl::kSortAsInteger});
    list.SortByColumn(1);
    EXPECT_EQ(Column(0), "b a c ");
    // The counts are b 1, a 2 and c 3, so red moves to the middle with "a" although all rows now
    // carry the same data.
    EXPECT_EQ(list.GetRowColors(), (std::vector<COLORREF>{kBlue, kRed, kBlue}));
    EXPECT_EQ(list.GetItemData(1), 7u);
    list.SortByColumn(0);

    // The colours are checked on real pixels, so the list has to be repainted after the last sort,
    // which put "a" back on top.
    list.Invalidate();
    user::PaintAll();
    EXPECT_GT(PixelsOf(0, kRed), 0) << "the red row's text is red where the row now is";
    EXPECT_EQ(PixelsOf(1, kRed), 0);
    EXPECT_GT(PixelsOf(1, kBlue), 0);
}

TEST_F(ExtListCtrlTest, LongCellTextsEndInAnEllipsisThatFits)
{
    CClientDC dc(&list);
    const CString text("A layer name much longer than its column");
    const CString shown = CExtListCtrl::FitCellText(dc, text, 80);
    // Has to hold before going on, because the next line cuts three characters off as the dots.
    ASSERT_EQ(shown.Right(3), "...");
    const CString kept = shown.Left(shown.GetLength() - 3);
    EXPECT_EQ(text.Left(kept.GetLength()), kept);
    // Of the 80 pixels, 4 are kept free, leaving 76 for the text with its dots. One more character
    // must exceed that, which proves the cut is not too early.
    EXPECT_LE(dc.GetTextExtent(shown.GetString(), shown.GetLength()).cx, 80 - 4);
    const CString longer = text.Left(kept.GetLength() + 1) + "...";
    EXPECT_GT(dc.GetTextExtent(longer.GetString(), longer.GetLength()).cx, 80 - 4) << "the longest fitting beginning";

    EXPECT_EQ(CExtListCtrl::FitCellText(dc, "Short", 80), "Short");
    EXPECT_EQ(CExtListCtrl::FitCellText(dc, text, 1), "A...") << "at least one character is kept";
}

TEST_F(ExtListCtrlTest, WidthsComeBackFromTheRegistryWithinRange)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kWidthsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The first value is 65686, whose low 16 bits are 150. The second is above the limit, so
    // column 1 should keep the 60 it was created with.
    for (const auto& [name, width] : {std::pair{"Column0", DWORD{0x10000 | 150}}, std::pair{"Column1", DWORD{5000}}}) {
        RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&width), sizeof width);
    }
    RegCloseKey(key);

    list.RestoreColumnWidths(kWidthsKey);
    EXPECT_EQ(list.GetColumnWidth(0), 150) << "the low 16 bits";
    EXPECT_EQ(list.GetColumnWidth(1), 60) << "a width beyond 2000 is not applied";
    EXPECT_EQ(list.GetColumnWidth(2), 80) << "no stored value keeps the default";

    list.SetColumnWidth(2, 33);
    // Gives the list a sort column, so that the later check for -1 shows that destroying the
    // window resets it.
    list.SortByColumn(0);
    list.DestroyWindow();
    EXPECT_EQ(list.GetSortColumn(), -1);
    // A second list starts with all columns 10 wide, so 150 and 33 can only come from the
    // registry, where the first list stored them on being destroyed.
    CExtListCtrl again;
    ASSERT_TRUE(again.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100), &host, 2515));
    for (int i = 0; i < 3; ++i)
        again.InsertColumn(i, "C", LVCFMT_LEFT, 10);
    again.RestoreColumnWidths(kWidthsKey);
    EXPECT_EQ(again.GetColumnWidth(0), 150);
    EXPECT_EQ(again.GetColumnWidth(2), 33) << "widths are kept when the window goes";
    // TearDown knows only the fixture's list, so this one is destroyed here while its parent still
    // exists.
    again.DestroyWindow();
}
