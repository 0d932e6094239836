/*
 * Exercises the list, tree, hot key and check list controls as children of one host window, with
 * clicks and keys going through the simulated desktop. The fixture rebuilds the window system and
 * switches to a virtual clock for each test. Notifications travel back up: a column click is
 * reflected to the list that caused it, while check changes reach the host as commands. Controls
 * are locals of a test body, so they are destroyed before TearDown removes the host.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/CheckListBox.h"
#include "platform/mfc/HotKeyCtrl.h"
#include "platform/mfc/ListCtrl.h"
#include "platform/mfc/TreeCtrl.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"

namespace {

// An owner-drawn report list that sorts by its column click, as the program's lists do.
class CSortingList : public CListCtrl {
public:
    // Item indexes in the order they were drawn. DrawItem records them and paints nothing.
    std::vector<UINT> drawn;
    int sortedColumn = -1;
    void DrawItem(LPDRAWITEMSTRUCT d) override { drawn.push_back(d->itemID); }

protected:
    afx_msg void OnColumnClick(NMHDR* hdr, LRESULT* result)
    {
        // NMHDR is the first member of NMLISTVIEW, so the pointer can be cast to the larger
        // structure. For this notification iSubItem is the clicked column.
        sortedColumn = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
        // The order comes from the item data whichever column was clicked; the column is just
        // noted for the test.
        SortItems(&CSortingList::byData, 0);
        *result = 0;
    }
    // A negative result puts a first. The small values used here, 1 to 3, keep the difference well
    // within an int.
    static int CALLBACK byData(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSortingList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

class CListHost : public CWnd {
public:
    int checkChanges = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The notification code is in the high word. The message still goes on to the base class,
        // so normal command routing is kept.
        if (HIWORD(wParam) == CLBN_CHKCHANGE)
            ++checkChanges;
        return CWnd::OnCommand(wParam, lParam);
    }
};

class MfcListControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        user::ResetWindowSystem();
        // With the virtual clock, time moves when click advances it, so the tests don't depend on
        // how fast they run.
        user::UseVirtualClock(true);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
    }
    static void click(CWnd& w, int x, int y)
    {
        // Puts time between successive clicks, which could otherwise be paired as a double-click.
        user::AdvanceClock(1000);
        CPoint p(x, y);
        // Callers pass client coordinates of the control, but user::Click works on the screen.
        w.ClientToScreen(&p);
        user::Click(p.x, p.y);
        user::PumpPending();
    }
    CListHost host;
};

}  // namespace

TEST_F(MfcListControls, ListCtrlItemsColumnsSortingAndOwnerDrawing)
{
    CSortingList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_EDITLABELS, CRect(10, 10, 310, 210), &host, 2738));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "Length", LVCFMT_RIGHT, 80);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    const char* names[] = {"gamma", "alpha", "beta"};
    for (int i = 0; i < 3; ++i) {
        int at = list.InsertItem(i, names[i]);
        list.SetItemText(at, 1, std::to_string(10 * (i + 1)).c_str());
        // Gives gamma 3, alpha 1 and beta 2, so sorting by data yields alpha, beta, gamma, which
        // differs from the order of insertion.
        list.SetItemData(at, static_cast<DWORD_PTR>(i == 0 ? 3 : i));
    }
    EXPECT_EQ(list.GetItemText(2, 1), CString("30"));
    EXPECT_EQ(list.GetItemData(0), 3u);

    // A caption click is reflected to the list, which sorts itself by its data.
    CRect caption;
    list.GetHeaderCtrl()->GetItemRect(1, &caption);
    click(*list.GetHeaderCtrl(), caption.CenterPoint().x, caption.CenterPoint().y);
    EXPECT_EQ(list.sortedColumn, 1);
    EXPECT_EQ(list.GetItemText(0, 0), CString("alpha"));
    EXPECT_EQ(list.GetItemText(2, 0), CString("gamma"));

    // Earlier painting, such as during the click, may have recorded items already, so the log is
    // emptied before the forced repaint.
    list.drawn.clear();
    list.Invalidate();
    user::PaintAll();
    EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1, 2}));

    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem returns the current index and moves pos on; pos becomes null after the
    // last selected item, which ends the loop.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));

    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    UINT flags = 0;
    // 150 pixels in lies beyond the first column's 120 and inside the second, which ends at 200.
    // The row must be found there too.
    EXPECT_EQ(list.HitTest(CPoint(row.left + 150, row.top + 1), &flags), 1);
    // Editing a label needs the LVS_EDITLABELS style given at creation. Escape then abandons the
    // edit, after which the list no longer reports an edit control.
    CEdit* edit = list.EditLabel(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit, list.GetEditControl());
    EXPECT_TRUE(::IsWindow(edit->m_hWnd));
    user::TypeKey(VK_ESCAPE);
    user::PumpPending();
    EXPECT_EQ(list.GetEditControl(), nullptr);

    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    EXPECT_FALSE(list.GetCheck(1));
    list.SetCheck(1);
    EXPECT_TRUE(list.GetCheck(1));
}

TEST_F(MfcListControls, TreeCtrlBuildsNavigatesAndHits)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(10, 10, 260, 260), &host, 5));
    HTREEITEM layers = tree.InsertItem("Layers");
    HTREEITEM ground = tree.InsertItem("Ground", layers);
    tree.InsertItem("Track", layers);
    tree.SetItemData(ground, 42);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(tree.GetChildItem(layers), ground);
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(ground)), CString("Track"));
    EXPECT_EQ(tree.GetParentItem(ground), layers);
    EXPECT_EQ(tree.GetItemData(ground), 42u);
    EXPECT_TRUE(tree.ItemHasChildren(layers));
    CRect r;
    EXPECT_FALSE(tree.GetItemRect(ground, &r, TRUE));  // hidden while collapsed
    EXPECT_TRUE(tree.Expand(layers, TVE_EXPAND));
    ASSERT_TRUE(tree.GetItemRect(ground, &r, TRUE));
    UINT flags = 0;
    // The rectangle was asked for with TRUE, meaning the text alone, so its centre must hit the
    // label and not the button or indent.
    EXPECT_EQ(tree.HitTest(r.CenterPoint(), &flags), ground);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    EXPECT_TRUE(tree.SelectItem(ground));
    EXPECT_EQ(tree.GetSelectedItem(), ground);
    // Done while ground is selected, so the test also covers clearing the selection. The item
    // handles are no longer valid after this.
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(MfcListControls, HotKeyCtrlAndCheckListBox)
{
    CHotKeyCtrl hotKey;
    ASSERT_TRUE(hotKey.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 30), &host, 43069));
    hotKey.SetHotKey('A', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    // The low byte is the key, 'A' = 0x41, and the high byte the modifiers: shift 1 plus control 2
    // makes 3.
    EXPECT_EQ(hotKey.GetHotKey(), 0x0341u);
    EXPECT_EQ(hotKey.GetHotKeyName(), CString("Ctrl + Shift + A"));

    CCheckListBox checks;
    ASSERT_TRUE(checks.Create(WS_VISIBLE | LBS_NOTIFY, CRect(10, 50, 210, 200), &host, 43094));
    for (const char* s : {"Standard", "Draw", "View"})
        checks.AddString(s);
    // Rows have equal height here, so the middle of row n is at n * rowH + rowH / 2.
    int rowH = checks.GetItemHeight(0);
    click(checks, 5, rowH + rowH / 2);  // the box of the second item
    EXPECT_EQ(checks.GetCheck(1), 1);
    EXPECT_EQ(host.checkChanges, 1);
    click(checks, 100, rowH / 2);  // the text of the first: selects, leaves its box alone
    EXPECT_EQ(checks.GetCheck(0), 0);
    EXPECT_EQ(checks.GetCurSel(), 0);
    // Space toggles the item that the click before it selected.
    user::TypeKey(VK_SPACE);
    user::PumpPending();
    EXPECT_EQ(checks.GetCheck(0), 1);

    // Checks move with their items; a disabled item keeps its box.
    checks.DeleteString(0);
    // Before the deletion the checks were 1, 1, 0. Removing the first leaves 1, 0, and the new
    // unchecked item in front then makes 0, 1, 0.
    EXPECT_EQ(checks.GetCheck(0), 1);
    EXPECT_EQ(checks.GetCheck(1), 0);
    checks.InsertString(0, "Tools");
    EXPECT_EQ(checks.GetCheck(1), 1);
    checks.Enable(2, FALSE);
    click(checks, 5, 2 * rowH + rowH / 2);
    EXPECT_EQ(checks.GetCheck(2), 0);
    // An index past the end gives -1, distinct from the 0 of a clear box.
    EXPECT_EQ(checks.GetCheck(7), -1);

    // The check mark is drawn: the checked box holds dark pixels, the clear one none.
    user::PaintAll();
    // Counts pixels with a red value below 80 in the box area. The scan stays two pixels inside
    // the row's top and bottom, and each true comparison adds one.
    auto darkIn = [&](int row) {
        int dark = 0;
        for (int y = row * rowH + 2; y < row * rowH + rowH - 2; ++y)
            for (int x = 3; x < 12; ++x)
                dark += GetRValue(user::GetWindowPixel(checks.m_hWnd, x, y)) < 80;
        return dark;
    };
    EXPECT_GT(darkIn(1), 4);
    EXPECT_EQ(darkIn(2) > 4, false);

    // Height 0, which the toolbar list asks for, gives the rows the check box's height, not rows
    // drawn over each other.
    checks.SendMessage(LB_SETITEMHEIGHT, 0, 0);
    CRect first, second;
    checks.GetItemRect(0, first);
    checks.GetItemRect(1, second);
    EXPECT_GE(first.Height(), 14);
    EXPECT_EQ(second.top, first.bottom);
}
