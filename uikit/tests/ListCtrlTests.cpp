// The list control: rows, selection bookkeeping across deletes, columns, texts at any length, layout,
// wheel, type-ahead and delayed editing.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/user/Desktop.h"
#include "platform/user/ImageList.h"
#include "platform/user/Paint.h"
#include "uikit/tests/ListTestSupport.h"
#include "uikit/treelist/SECListBase.h"
#include "uikit/treelist/SECListTip.h"

namespace {

using listtest::HostTest;
using listtest::kControlId;

// Drives the list control through its public calls and window messages, then checks its getters,
// its painted pixels and the notifications its parent receives. Tests of rows, selection and texts
// mostly use the list without a window, while those that need layout, painting or input call Make
// first, which puts it into the host window. Many expectations rest on one rule: the first row
// inserted becomes focused and selected, so a freshly filled list starts with row 0 in both roles.
// Delayed behaviour is reached by advancing the test clock and then pumping messages, in that
// order.
class ListTest : public HostTest {
protected:
    void TearDown() override
    {
        // The list is a child of the host, so it goes before the base class destroys the host
        // window. This also runs after tests that never created a window.
        list.DestroyWindow();
        HostTest::TearDown();
    }
    void Make(DWORD style, CRect rect = CRect(0, 0, 300, 200), DWORD exStyle = 0)
    {
        ASSERT_TRUE(list.CreateEx(WS_CHILD | WS_VISIBLE | style, exStyle, rect, &host, kControlId));
    }
    void Fill(int count)
    {
        // Indexes count up from 0, so the rows keep their order only when the list is empty
        // beforehand.
        for (int i = 0; i < count; ++i)
            list.InsertItem(i, ("row " + std::to_string(i)).c_str());
    }
    std::vector<int> Selected()
    {
        std::vector<int> out;
        // The search excludes its start row: -1 lets row 0 be found, and passing each hit back in
        // moves on to the next one until -1 ends the loop.
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }
    SECListCtrl list;
};

TEST_F(ListTest, FirstRowIsFocusedAndSelected)
{
    list.InsertColumn(0, "Name");
    Fill(1);
    EXPECT_EQ(list.GetFocusItem(), 0);
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
}

// Each case deletes rows 3 to 5 of ten, so old row 8 becomes row 5. A focus inside the deleted
// block but past its first row goes to row 2, just above the block, while a focus on row 8 follows
// its row to 5.
TEST_F(ListTest, DeletingRowsMovesFocusAndSelection)
{
    struct Case {
        int focus;
        std::vector<int> selected;
        int focusAfter;
        std::vector<int> selectedAfter;
    };
    const Case cases[] = {
        {4, {4, 8}, 2, {5}},
        {8, {4, 8}, 5, {5}},
        {4, {4}, 2, {2}},  // nothing left selected: the focused row is
        {3, {3}, 3, {3}},  // focus on the first deleted row lands on the row that moved up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        SECListCtrl model;
        model.InsertColumn(0, "Name");
        for (int i = 0; i < 10; ++i)
            model.InsertItem(i, "x");
        // The first insert selected row 0. Clearing that first leaves just the rows of the case
        // selected, otherwise row 0 would turn up in every result.
        model.DeselectAllExcept(-1);
        model.MoveFocus(c.focus);
        for (int s : c.selected)
            model.SetItemState(s, LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_TRUE(model.DeleteItems(3, 3));
        EXPECT_EQ(model.GetItemCount(), 7);
        EXPECT_EQ(model.GetFocusItem(), c.focusAfter);
        std::vector<int> selected;
        for (int i = model.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = model.GetNextItem(i, LVNI_SELECTED))
            selected.push_back(i);
        EXPECT_EQ(selected, c.selectedAfter);
    }
}

// A negative index is refused and leaves the count alone, while one past the end appends: 99 in a
// list of three rows gives row 3.
TEST_F(ListTest, InsertItemChecksItsIndex)
{
    list.InsertColumn(0, "Name");
    Fill(3);
    EXPECT_EQ(list.InsertItem(-1, "negative"), -1);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.InsertItem(99, "far"), 3);
    EXPECT_EQ(list.GetItemText(3, 0), CString("far"));
}

TEST_F(ListTest, DeleteAllItemsResetsAnchorAndDropHighlight)
{
    Make(LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    Fill(5);
    list.SetFocusItem(2, true);
    list.SetDropHilite(3);
    // Both the anchor, left by focusing row 2, and the drop highlight on row 3 would point at rows
    // that no longer exist, so each must fall back to -1.
    ASSERT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetAnchorItem(), -1);
    EXPECT_EQ(list.GetDropHilite(), -1);
    // A Shift+click finds no stale anchor.
    EXPECT_FALSE(list.ChangeSelection(0, 0x2000, MK_SHIFT, true));
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

TEST_F(ListTest, ColumnsAndNavigation)
{
    list.InsertColumn(0, "Name");
    list.InsertColumn(1, "Size");
    Fill(4);
    // Column 0 cannot be deleted while another column remains. The same call succeeds further
    // down, once column 1 is gone.
    EXPECT_FALSE(list.DeleteColumn(0));
    // Searching below the last row ends with -1 and does not wrap to the top.
    EXPECT_EQ(list.GetNextItem(3, LVNI_BELOW), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetNextItem(2, LVNI_ABOVE), 1);
    EXPECT_TRUE(list.SetItemText(2, 1, "12 KB"));
    EXPECT_EQ(list.GetItemText(2, 1), CString("12 KB"));
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(list.GetItemCount(), 0);  // the last column takes the rows with it
}

TEST_F(ListTest, NewCellsAskTheParentUntilSet)
{
    Make(LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    Fill(2);
    // The column comes after the rows on purpose: its cells then exist without any text having
    // been set, which is the state that makes the list ask its parent.
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 60);
    host.onNotify = [](NMHDR* header) -> LRESULT {
        if (header->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
            // The buffer belongs to the sender of the notification, so the answer is written only
            // when text is asked for and never beyond cchTextMax.
            if (info->item.mask & LVIF_TEXT)
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", "from parent");
        }
        return 0;
    };
    EXPECT_EQ(list.GetItemText(1, 1), CString("from parent"));
    // One read of the text must cause exactly one request to the parent.
    EXPECT_EQ(host.Count(LVN_GETDISPINFOA), 1);
}

TEST_F(ListTest, TextsComeBackWholeAndCutsKeepCharacters)
{
    list.InsertColumn(0, "Name");
    const std::string longText(5000, 'w');
    list.InsertItem(0, longText.c_str());
    EXPECT_EQ(list.GetItemText(0, 0).GetLength(), 5000);
    // "aé" is 3 bytes: a buffer of 3 holds "a" and the terminator, never half of "é".
    list.SetItemText(0, 0, "a\xC3\xA9");
    // Filled with x so that the buffer holds no terminator until GetItem writes one.
    char buffer[3] = {'x', 'x', 'x'};
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 3;
    ASSERT_TRUE(list.GetItem(&item, true, true));
    EXPECT_STREQ(buffer, "a");
    // The result is 3 although just one character was copied, so callers can't take it for the
    // length of the cut text.
    EXPECT_EQ(list.GetItemText(0, 0, buffer, 3), 3);
    EXPECT_STREQ(buffer, "a");
}

// Leaving multiple selection drops all three selected rows. None of them is kept as the single
// selection.
TEST_F(ListTest, SingleSelectionSwitchClearsAMultipleSelection)
{
    list.InsertColumn(0, "Name");
    Fill(4);
    list.SelectRange(0, 2, true);
    ASSERT_EQ(list.GetSelectedCount(), 3);
    list.SetMultipleSelection(false);
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

TEST_F(ListTest, HeaderAndDefaultColumn)
{
    Make(0);
    // The header height is reported as 20 even in a style that shows no header. Such a list also
    // starts with one column of its own, whereas a report list starts with none.
    EXPECT_EQ(list.GetHeaderHeight(), 20);
    EXPECT_FALSE(list.IsHeaderVisible());
    ASSERT_EQ(list.GetColumnCount(), 1);
    list.DestroyWindow();
    SECListCtrl report;
    ASSERT_TRUE(report.CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, CRect(0, 0, 300, 200), &host, kControlId));
    EXPECT_TRUE(report.IsHeaderVisible());
    EXPECT_EQ(report.GetColumnCount(), 0);
    report.DestroyWindow();
}

TEST_F(ListTest, FittedColumnsShareTheWidth)
{
    struct Case {
        int width;
        int first, second, third;
    };
    // The columns ask for 100 + 50 + 50 = 200 and must shrink to fill the client width exactly. At
    // 150 the first column alone gives up the missing 50. At 100 the result is 20 + 40 + 40, not
    // the 50, 25, 25 that proportional shrinking would give.
    for (const Case& c : {Case{100, 20, 40, 40}, Case{150, 50, 50, 50}}) {
        SCOPED_TRACE(c.width);
        SECListCtrl fitted;
        ASSERT_TRUE(fitted.CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT, treelist::kExFitColumns, CRect(0, 0, c.width, 200), &host, kControlId));
        fitted.InsertColumn(0, "A", LVCFMT_LEFT, 100, -1, -1, false);
        fitted.InsertColumn(1, "B", LVCFMT_LEFT, 50, -1, -1, false);
        fitted.InsertColumn(2, "C", LVCFMT_LEFT, 50, -1, -1, false);
        fitted.FitColumnsToWidth();
        EXPECT_EQ(fitted.GetColumnWidth(0), c.first);
        EXPECT_EQ(fitted.GetColumnWidth(1), c.second);
        EXPECT_EQ(fitted.GetColumnWidth(2), c.third);
        fitted.DestroyWindow();
    }
}

TEST_F(ListTest, TwoLineLabelWrapsToTwiceTheHeight)
{
    Make(LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    list.InsertItem(0, "one");
    list.InsertItem(1, "one\ntwo");
    list.RecalcLayout();
    const int one = list.GetRowsExtent(0, 0, true);
    EXPECT_GT(one, 0);
    EXPECT_EQ(list.GetRowsExtent(1, 1, true), 2 * one);
    // No RecalcLayout follows, so the style change itself has to renew the row heights. With
    // wrapping off, the line break no longer adds a second line.
    list.SetListStyle(list.GetListStyle() | LVS_NOLABELWRAP, true);
    EXPECT_EQ(list.GetRowsExtent(1, 1, true), one);
}

TEST_F(ListTest, WheelScrollsByWholeNotches)
{
    Make(LVS_REPORT, CRect(0, 0, 200, 100));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    Fill(50);
    list.UpdateScrollBars();
    ASSERT_TRUE(list.GetScrollFlags() & treelist::kVertBarShown);
    // Starting at row 10 leaves room to scroll up, since a positive wheel delta moves towards the
    // top.
    list.SetTopIndex(10);
    // The high word carries the delta, and a full notch is 120. The first 60 must be kept without
    // scrolling; the second completes the notch and moves the top row from 10 to 9.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(list.GetTopIndex(), 10);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(list.GetTopIndex(), 9);
}

TEST_F(ListTest, BothBarsLeaveAButtonFaceCorner)
{
    Make(LVS_REPORT, CRect(0, 0, 200, 100));
    // Two columns of 150 exceed the width of 200 and fifty rows exceed the height of 100, so both
    // bars are needed.
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 150);
    Fill(50);
    list.UpdateScrollBars();
    ASSERT_EQ(list.GetScrollFlags() & (treelist::kVertBarShown | treelist::kHorzBarShown), treelist::kVertBarShown | treelist::kHorzBarShown);
    CRect client;
    // The qualified call gives the window's whole client rectangle. The bars are drawn inside it,
    // so the point 2 pixels in from its bottom right lies in the corner between them.
    list.CWnd::GetClientRect(&client);
    EXPECT_EQ(listtest::PixelAt(list, client.right - 2, client.bottom - 2), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ListTest, TypeAheadFindsTwoLetterPrefixAndStartsOverAfterAPause)
{
    Make(LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    for (const char* text : {"Alpha", "abacus", "Beta", "ABLE", "axe"})
        list.InsertItem(list.GetItemCount(), text);
    // Focus starts on "Alpha", which also begins with a, but a new search starts below the focused
    // row and so finds "abacus".
    list.SendMessage(WM_CHAR, 'a', 0);
    EXPECT_EQ(list.GetFocusItem(), 1);  // the first row after the focus
    list.SendMessage(WM_CHAR, 'b', 0);
    EXPECT_EQ(list.GetFocusItem(), 1);  // "ab" still matches "abacus"
    list.SendMessage(WM_CHAR, 'l', 0);
    EXPECT_EQ(list.GetFocusItem(), 3);  // "abl" finds "ABLE"
    // The clock advances 750 ms in steps, with messages pumped after each so that timers can fire.
    // If the typed text survived the pause, the next key would search for "ablb" and match
    // nothing.
    for (int tick = 0; tick < 3; ++tick) {
        user::AdvanceClock(250);
        user::PumpPending();
    }
    list.SendMessage(WM_CHAR, 'b', 0);
    // From row 3 the search for "b" runs past the last row and wraps round to "Beta".
    EXPECT_EQ(list.GetFocusItem(), 2);
}

TEST_F(ListTest, SecondClickOnSelectedLabelEditsLaterAndDoubleClickDoesNot)
{
    Make(LVS_REPORT | LVS_EDITLABELS);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    Fill(3);
    list.RecalcLayout();
    RECT label{};
    ASSERT_TRUE(list.GetCellRect(1, 0, &label, LVIR_LABEL));
    const LPARAM at = MAKELPARAM(label.left + 2, (label.top + label.bottom) / 2);
    // Row 0 holds the selection at first, so this click only selects row 1. The next click finds
    // the label already selected and starts the wait for editing.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(list.GetFocusItem(), 1);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    // The edit must not open on the release itself, as a double click could still follow. It opens
    // once the clock has moved on by 600 ms.
    EXPECT_EQ(list.GetEditItem(), -1);
    user::AdvanceClock(600);
    user::PumpPending();
    EXPECT_EQ(list.GetEditItem(), 1);
    list.EndLabelEdit(false);

    // Press, release, double click: a double-click notification and no edit.
    host.codes.clear();
    // Row 1 is still selected, so this first click starts the edit delay again and the double
    // click has to cancel it.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    user::AdvanceClock(600);
    user::PumpPending();
    EXPECT_EQ(list.GetEditItem(), -1);
    EXPECT_EQ(host.Count(NM_DBLCLK), 1);
}

TEST_F(ListTest, FourPixelMoveStartsADragAndKeepsTheSelection)
{
    Make(LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    Fill(4);
    list.RecalcLayout();
    list.SelectRange(0, 2, true);
    RECT label{};
    ASSERT_TRUE(list.GetCellRect(1, 0, &label, LVIR_LABEL));
    const int x = label.left + 2;
    const int y = (label.top + label.bottom) / 2;
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // A press on a selected row leaves the multiple selection as it is until the outcome is known.
    // Moving 4 pixels turns the press into a drag, so the release no longer reduces the selection
    // to row 1.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y + 4));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y + 4));
    EXPECT_EQ(list.GetSelectedCount(), 3);
    // Without the move, the release selects the row alone.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(ListTest, DividerKeepsTenPixelsAndEscapeRestores)
{
    Make(LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 80);
    const int divider = list.GetColumnRight(0);
    // The tracking loop reads what is queued: a drag far to the left, then the release.
    list.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 10));
    list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 10));
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(divider, 10));
    EXPECT_EQ(list.GetColumnWidth(0), 10);
    const int narrowDivider = list.GetColumnRight(0);
    list.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 10));
    // Escape ends tracking after the move to 150 has widened the column, so the width must return
    // to the 10 it had when this drag began. The mouse capture must be released as well.
    list.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(narrowDivider, 10));
    EXPECT_EQ(list.GetColumnWidth(0), 10);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ListTest, HeaderDragImageIsTheHeadingOnGrey)
{
    Make(LVS_REPORT);
    list.ModifyListExStyle(0, treelist::kExHeaderDrag, false);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 80);
    std::unique_ptr<CImageList> image(list.CreateHeaderDragImage(1));
    ASSERT_NE(image, nullptr);
    user::ImageListData data;
    ASSERT_TRUE(user::GetImageListData(image->GetSafeHandle(), &data));
    ASSERT_EQ(data.images.size(), 1u);
    EXPECT_EQ(data.cx, 80);
    EXPECT_EQ(data.cy, list.GetHeaderHeight() + 1);
    const std::vector<uint32_t>& px = data.images[0];
    EXPECT_EQ(px[0], 0xFF6E6E6Eu);
    EXPECT_EQ(px.back(), 0xFF6E6E6Eu);
    // The heading is drawn from x = 6 on, in the text colour.
    int textPixels = 0, leftOfText = 0;
    for (int y = 0; y < data.cy; ++y)
        for (int x = 0; x < data.cx; ++x) {
            const bool text = px[static_cast<size_t>(y * data.cx + x)] != 0xFF6E6E6Eu;
            textPixels += text;
            leftOfText += text && x < 6;
        }
    EXPECT_GT(textPixels, 10);
    EXPECT_EQ(leftOfText, 0);
    // Only columns 0 and 1 exist, so index 2 yields no image.
    EXPECT_EQ(list.CreateHeaderDragImage(2), nullptr);
}

TEST_F(ListTest, HeaderDragShowsTheImageMarksTheDropAndMovesTheColumn)
{
    Make(LVS_REPORT);
    list.ModifyListExStyle(0, treelist::kExHeaderDrag, false);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 80);
    list.InsertColumn(2, "Date", LVCFMT_LEFT, 80);
    Fill(3);
    // The probes below read desktop pixels, so everything has to be painted before the reference
    // values are taken.
    user::PaintAll();
    CRect window;
    list.GetWindowRect(&window);
    auto desktop = [&](int x, int y) {
        int w = 0, h = 0;
        const uint32_t* px = user::DesktopPixels(&w, &h);
        // Adding list coordinates directly to the window's corner works because the list is
        // created without a border or caption.
        return px[static_cast<size_t>(window.top + y) * static_cast<size_t>(w) + static_cast<size_t>(window.left + x)];
    };
    // The image's last row lies over the first list row, below the heading.
    const int probeX = 104, probeY = list.GetHeaderHeight();
    const uint32_t under = desktop(probeX, probeY);
    const uint32_t underAtDrop = desktop(230 - 40 + 4, probeY);

    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 10));
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(142, 10));
    // Grabbed 40 px into the column: the image's left edge follows at x - 40.
    EXPECT_EQ(desktop(probeX, probeY), under ^ 0x6E6E6Eu);

    // Past the centre of the last column: the marker stands at its right edge.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(230, 10));
    // The columns end at 100, 180 and 260. The centre of the last one is 220, so x = 230 means a
    // drop behind it.
    EXPECT_EQ(user::GetWindowPixel(list.m_hWnd, 260, 5), RGB(0, 0, 255));
    EXPECT_EQ(desktop(probeX, probeY), under) << "the image left its first place";

    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(230, 10));
    EXPECT_EQ(list.GetColumnHeading(1), "Date");
    EXPECT_EQ(list.GetColumnHeading(2), "Size");
    EXPECT_EQ(desktop(230 - 40 + 4, probeY), underAtDrop) << "no inverted copy is left behind";
    EXPECT_NE(user::GetWindowPixel(list.m_hWnd, 260, 5), RGB(0, 0, 255)) << "the marker is painted over";
}

TEST_F(ListTest, TipsShowOnlyOverCutLabels)
{
    Make(LVS_REPORT | LVS_NOLABELWRAP, CRect(0, 0, 300, 200), treelist::kExItemTips);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 60);
    list.InsertItem(0, "Curved track piece R2 30 degrees");
    list.InsertItem(1, "R1");
    list.RecalcLayout();
    const auto hover = [&](int row) {
        RECT label{};
        // EXPECT is used because ASSERT returns without a value, which a lambda returning bool
        // does not allow.
        EXPECT_TRUE(list.GetCellRect(row, 0, &label, LVIR_LABEL));
        list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 2, (label.top + label.bottom) / 2));
        // The handle is tested first, so a tip whose window does not exist counts as not shown.
        return list.GetTip()->m_hWnd && list.GetTip()->IsWindowVisible();
    };
    EXPECT_TRUE(hover(0));
    EXPECT_EQ(list.GetTip()->GetText(), CString("Curved track piece R2 30 degrees"));
    // Row 0's tip is still showing at this point, so moving onto a label that fits must also hide
    // it.
    EXPECT_FALSE(hover(1));
}

TEST_F(ListTest, KeysExtendMoveAndToggle)
{
    Make(LVS_REPORT);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    Fill(6);
    list.SetFocus();
    // The second argument is Shift and the third Ctrl. Typed keys are queued for the focused
    // window, so the list needs the focus and the queue must be pumped before each check.
    user::TypeKey(VK_DOWN, true);
    user::TypeKey(VK_DOWN, true);
    user::PumpPending();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.GetAnchorItem(), 0);
    // Ctrl+Down moves the focus alone, Ctrl+Space then adds the focused row, and a plain Down
    // replaces the whole selection with the row it reaches.
    user::TypeKey(VK_DOWN, false, true);
    user::PumpPending();
    EXPECT_EQ(list.GetFocusItem(), 3);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    user::TypeKey(VK_SPACE, false, true);
    user::PumpPending();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
    user::TypeKey(VK_DOWN);
    user::PumpPending();
    EXPECT_EQ(Selected(), std::vector<int>{4});
}

}  // namespace
