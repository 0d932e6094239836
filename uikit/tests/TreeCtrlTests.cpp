// The tree control: stable handles, insertion positions, expansion and its notifications, deletion
// order, hiding, sub-item texts through column changes, and the tree column's geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "uikit/tests/ListTestSupport.h"
#include "uikit/treelist/SECTreeBase.h"

namespace {

using listtest::HostTest;
using listtest::kControlId;

// Gives each test an empty tree as a child of the host window, which logs the notification codes
// it gets and can answer them through onNotify. The host has to exist before the tree is created
// and is torn down after it.
class TreeTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_TRUE(tree.CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, CRect(0, 0, 300, 400), &host, kControlId));
    }
    void TearDown() override
    {
        tree.DestroyWindow();
        HostTest::TearDown();
    }
    std::string Label(HTREEITEM item) { return std::string(tree.GetItemText(item, 0).GetString()); }
    // Follows the sibling links rather than the rows, so the children of a collapsed item are
    // listed too.
    std::vector<std::string> Children(HTREEITEM parent)
    {
        std::vector<std::string> out;
        for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
            out.push_back(Label(c));
        return out;
    }
    SECTreeCtrl tree;
};

TEST_F(TreeTest, HandlesAreStableIdsAndDeadHandlesAnswerNothing)
{
    const HTREEITEM a = tree.InsertItem("a");
    const HTREEITEM b = tree.InsertItem("b", a);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(treelist::FromTreeItem(treelist::ToTreeItem(b)), b);
    // TVI_ROOT is a negative number as an id: -0x10000 has the low 32 bits 0xFFFF0000, so the
    // conversion has to keep the sign.
    EXPECT_EQ(treelist::ToTreeItem(TVI_ROOT), -0x10000);
    tree.SetItemData(b, 77);
    ASSERT_TRUE(tree.DeleteItem(b));
    // From here on b is a dead handle. Each call must look the id up and answer with 0, an empty
    // text, null or false, even though a caller may keep the handle for long after the item went.
    EXPECT_FALSE(tree.IsValidItem(b));
    EXPECT_EQ(tree.GetItemData(b), 0);
    EXPECT_EQ(tree.GetItemText(b, 0), CString());
    EXPECT_EQ(tree.GetParentItem(b), nullptr);
    EXPECT_EQ(tree.GetNextItem(b, TVGN_NEXT), nullptr);
    EXPECT_FALSE(tree.Expand(b, TVE_EXPAND));
    EXPECT_FALSE(tree.SetItemText(b, 0, "x"));
    EXPECT_FALSE(tree.DeleteItem(b));
    // A new item never takes the old id.
    const HTREEITEM c = tree.InsertItem("c", a);
    EXPECT_NE(c, b);
    EXPECT_FALSE(tree.IsValidItem(b));
    EXPECT_TRUE(tree.IsValidItem(nullptr));  // the root
    EXPECT_EQ(tree.GetNextItem(a, 10), nullptr);
}

TEST_F(TreeTest, InsertPositions)
{
    const HTREEITEM p = tree.InsertItem("p");
    const HTREEITEM q = tree.InsertItem("q");
    const HTREEITEM p1 = tree.InsertItem("p1", p);
    tree.InsertItem("q1", q);
    // After an item under another parent: refused, nothing changes.
    EXPECT_EQ(tree.InsertItem("x", q, p1), nullptr);
    // The four are p, q, p1 and q1; the refused x left no item behind.
    EXPECT_EQ(tree.GetCount(), 4);
    EXPECT_EQ(Children(q), std::vector<std::string>{"q1"});
    // Under a parent without children the same value makes the only child.
    const HTREEITEM r = tree.InsertItem("r");
    EXPECT_NE(tree.InsertItem("r1", r, p1), nullptr);
    // Sorted inserts go after equal items.
    const HTREEITEM s = tree.InsertItem("s");
    tree.InsertItem("b", s, TVI_SORT);
    const HTREEITEM firstA = tree.InsertItem("A", s, TVI_SORT);
    const HTREEITEM secondA = tree.InsertItem("a", s, TVI_SORT);
    tree.InsertItem("c", s, TVI_SORT);
    // The comparison ignores case, so "A" and "a" are equal and keep their order of insertion. The
    // list grows as b, then A b, then A a b, then A a b c.
    EXPECT_EQ(Children(s), (std::vector<std::string>{"A", "a", "b", "c"}));
    EXPECT_EQ(tree.GetNextSiblingItem(firstA), secondA);
    tree.InsertItem("first", s, TVI_FIRST);
    EXPECT_EQ(Children(s).front(), "first");
    EXPECT_TRUE(tree.RowsMatchTree());
}

TEST_F(TreeTest, ExpandingAnItemWhoseChildrenNeverCame)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPSTR>("lazy");
    // This only claims that there are children; none is inserted. The host is asked once, before
    // the expansion, and could add them then. As it adds none, Expand fails and the second
    // notification, for a finished expansion, is not sent.
    insert.item.cChildren = 1;
    const HTREEITEM lazy = tree.InsertItem(&insert);
    host.codes.clear();
    EXPECT_FALSE(tree.Expand(lazy, TVE_EXPAND));
    EXPECT_EQ(host.Count(TVN_ITEMEXPANDINGA), 1);
    EXPECT_EQ(host.Count(TVN_ITEMEXPANDEDA), 0);
    // Without children and without a count: no notification at all.
    const HTREEITEM leaf = tree.InsertItem("leaf");
    host.codes.clear();
    // An item that claims no children succeeds with nothing to do, unlike the lazy one above.
    EXPECT_TRUE(tree.Expand(leaf, TVE_EXPAND));
    EXPECT_TRUE(host.codes.empty());
}

TEST_F(TreeTest, CollapsingOverTheCaretMovesItWithoutVeto)
{
    const HTREEITEM p = tree.InsertItem("p");
    const HTREEITEM c = tree.InsertItem("c", p);
    tree.Expand(p, TVE_EXPAND);
    ASSERT_TRUE(tree.Select(c, TVGN_CARET));
    // Answering 1 to this notification refuses a change of selection. The collapse takes away the
    // row that holds the caret, so the caret has to go to the parent whatever the host answers.
    host.onNotify = [](NMHDR* header) -> LRESULT { return header->code == TVN_SELCHANGINGA ? 1 : 0; };
    ASSERT_TRUE(tree.Expand(p, TVE_COLLAPSE));
    EXPECT_EQ(tree.GetSelectedItem(), p);
    EXPECT_TRUE(tree.IsItemSelectedItem(p));
    EXPECT_EQ(tree.GetItemCount(), 1);
    // A veto still stops an ordinary selection.
    EXPECT_FALSE(tree.Select(c, TVGN_CARET));
    EXPECT_TRUE(tree.RowsMatchTree());
}

TEST_F(TreeTest, DeletingASubtreeNotifiesDeepestFirst)
{
    const HTREEITEM a = tree.InsertItem("a");
    const HTREEITEM a1 = tree.InsertItem("a1", a);
    const HTREEITEM a11 = tree.InsertItem("a11", a1);
    const HTREEITEM a2 = tree.InsertItem("a2", a);
    tree.ExpandAll(a, true);
    std::vector<HTREEITEM> deleted;
    // A delete notification carries the item in itemOld. The cast is valid because the NMHDR is
    // the first member of NMTREEVIEWA.
    host.onNotify = [&](NMHDR* header) -> LRESULT {
        if (header->code == TVN_DELETEITEMA)
            deleted.push_back(reinterpret_cast<NMTREEVIEWA*>(header)->itemOld.hItem);
        return 0;
    };
    const HTREEITEM b = tree.InsertItem("b");
    ASSERT_TRUE(tree.DeleteItem(a));
    // Children come before their parent and siblings in order: a11 ends the branch of a1, then a1,
    // then a2, and a itself last. A host that frees its own data here can therefore still rely on
    // the parent's.
    EXPECT_EQ(deleted, (std::vector<HTREEITEM>{a11, a1, a2, a}));
    // The row that takes the caret is selected, and its item says so.
    EXPECT_EQ(tree.GetSelectedItem(), b);
    EXPECT_EQ(tree.GetItemState(b, TVIS_SELECTED), TVIS_SELECTED);
    ASSERT_TRUE(tree.DeleteItem(b));
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetItemCount(), 0);
}

TEST_F(TreeTest, HidingRemovesTheSubtreeRowsAndDeselectsThem)
{
    tree.SetMultipleSelection(true);
    const HTREEITEM a = tree.InsertItem("a");
    const HTREEITEM a1 = tree.InsertItem("a1", a);
    tree.InsertItem("a11", a1);
    const HTREEITEM b = tree.InsertItem("b");
    tree.ExpandAll(TVI_ROOT, true);
    ASSERT_EQ(tree.GetItemCount(), 4);
    tree.SelectItem(a1);
    ASSERT_TRUE(tree.IsItemSelectedItem(a1));
    ASSERT_TRUE(tree.SetItemHidden(a1, true));
    // Hiding a1 takes the row of a11 along, so a and b are left of the four rows.
    EXPECT_EQ(tree.GetItemCount(), 2);
    EXPECT_FALSE(tree.IsItemSelectedItem(a1));
    EXPECT_TRUE(tree.IsItemHidden(a1));
    EXPECT_TRUE(tree.RowsMatchTree());
    ASSERT_TRUE(tree.SetItemHidden(a1, false));
    EXPECT_EQ(tree.GetItemCount(), 4);
    // The rows are a, a1, a11 and b again, which puts b at index 3. That a11 is back shows that a1
    // stayed expanded while it was hidden.
    EXPECT_EQ(tree.ItemIndex(b), 3);
    EXPECT_TRUE(tree.RowsMatchTree());
}

TEST_F(TreeTest, GetItemCutsWholeCharactersAndTerminates)
{
    const HTREEITEM item = tree.InsertItem("ab\xC3\xA9");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    TVITEMA record{};
    record.mask = TVIF_TEXT;
    record.hItem = item;
    record.pszText = buffer;
    // Four bytes leave room for three and the terminating null. The last letter takes the two
    // bytes C3 A9, of which only the first would fit, so it is dropped whole and "ab" remains.
    record.cchTextMax = 4;
    ASSERT_TRUE(tree.GetItem(&record));
    EXPECT_STREQ(buffer, "ab");
    const std::string longLabel(4000, 'q');
    tree.SetItemText(item, 0, longLabel.c_str());
    // The stored text is not cut; the limit of 259 characters tested further down concerns only
    // what is shown.
    EXPECT_EQ(tree.GetItemText(item, 0).GetLength(), 4000);
}

TEST_F(TreeTest, SubItemTextsFollowTheirColumns)
{
    // Without the storage the tree would have no place for texts of items that have no row, such
    // as the collapsed child below.
    tree.EnableSubItemTextStorage(true);
    tree.InsertColumn(1, "Size", LVCFMT_LEFT, 60);
    const HTREEITEM p = tree.InsertItem("p");
    const HTREEITEM c = tree.InsertItem("c", p);
    EXPECT_TRUE(tree.SetItemText(c, 1, "ten"));
    EXPECT_TRUE(tree.SetItemText(c, 2, "one past"));  // stored, never shown
    // There are two columns, 0 and 1, so index 2 is the last one accepted and 3 is refused.
    EXPECT_FALSE(tree.SetItemText(c, 3, "two past"));
    // Inserting at 0 inserts at 1; the collapsed child keeps its texts, one column further.
    EXPECT_EQ(tree.InsertColumn(0, "Kind", LVCFMT_LEFT, 60), 1);
    // The new column 1 starts empty, and "ten" has moved from 1 to 2.
    EXPECT_EQ(tree.GetItemText(c, 1), CString());
    EXPECT_EQ(tree.GetItemText(c, 2), CString("ten"));
    // Column 0 holds the tree itself and cannot go. Deleting column 1 brings "ten" back from 2 to
    // 1.
    EXPECT_FALSE(tree.DeleteColumn(0));
    EXPECT_TRUE(tree.DeleteColumn(1));
    EXPECT_EQ(tree.GetItemText(c, 1), CString("ten"));
    // Shown rows read their texts from the storage.
    tree.Expand(p, TVE_EXPAND);
    const int row = tree.ItemIndex(c);
    // A row number exists only once the parent is expanded; the check keeps a negative one out of
    // the next call.
    ASSERT_GE(row, 0);
    // The qualified call asks the list base by row number instead of by handle, and both ways must
    // give the same text.
    EXPECT_EQ(tree.SECListCtrl::GetItemText(row, 1), CString("ten"));
}

TEST_F(TreeTest, ButtonSizesFollowTheImage)
{
    struct Case {
        int image;  // 0: no image list
        int size;
    };
    // An image of 16 pixels leaves the button at the 9 it has without images, while one of 32
    // raises it to 15.
    for (const Case& c : {Case{0, 9}, Case{16, 9}, Case{32, 15}}) {
        SCOPED_TRACE(c.image);
        SECTreeCtrl t;
        // The fixture's tree already uses kControlId on this host, so the extra control takes the
        // next id.
        ASSERT_TRUE(t.CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 0, CRect(0, 0, 300, 200), &host, kControlId + 1));
        CImageList images;
        if (c.image) {
            ASSERT_TRUE(images.Create(c.image, c.image, ILC_COLOR32, 1, 1));
            CBitmap bitmap;
            CClientDC dc(&t);
            bitmap.CreateCompatibleBitmap(&dc, c.image, c.image);
            images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
            t.SetImageList(&images, TVSIL_NORMAL);
        }
        const HTREEITEM p = t.InsertItem("p", 0, 0);
        // Only an item with children gets a button, hence the child.
        t.InsertItem("c", 0, 0, p);
        t.RecalcLayout();
        t.GetRowsExtent(0, 0, true);
        RECT cell{};
        RECT button{};
        ASSERT_TRUE(t.GetCellRect(0, 0, &cell, LVIR_BOUNDS));
        ASSERT_TRUE(t.GetButtonRect(0, cell, &button));
        EXPECT_EQ(button.right - button.left, c.size);
        EXPECT_EQ(button.bottom - button.top, c.size);
        // The window goes while the image list is still alive: images is declared after t, so it
        // would be destroyed first at the end of the round.
        t.DestroyWindow();
    }
}

TEST_F(TreeTest, SingleLineLabelsShowAtMost259Characters)
{
    const HTREEITEM longItem = tree.InsertItem(std::string(300, 'W').c_str());
    const HTREEITEM cutItem = tree.InsertItem(std::string(259, 'W').c_str());
    const HTREEITEM twoLines = tree.InsertItem("WW\nsecond line");
    const HTREEITEM oneLine = tree.InsertItem("WW");
    tree.RecalcLayout();
    // The extent is asked for only because measuring the row fills in m_rcLabel, which is read
    // next; the returned value is dropped.
    const auto labelWidth = [&](HTREEITEM item) {
        tree.GetRowsExtent(tree.ItemIndex(item), tree.ItemIndex(item), true);
        const RECT& label = tree.GetRow(tree.ItemIndex(item))->m_rcLabel;
        return label.right - label.left;
    };
    // The 300 letters must measure the same as 259, and the text after the line break must add
    // nothing to the width of "WW".
    EXPECT_EQ(labelWidth(longItem), labelWidth(cutItem));
    EXPECT_EQ(labelWidth(twoLines), labelWidth(oneLine));
}

TEST_F(TreeTest, HangingIndentMarkerSplitsTheLabel)
{
    tree.SetLabelWrap(true);
    // The doubled backslash is one character in the label, which reads Head:\{HI}tail that wraps.
    // The backslash stays in the head, while {HI} ends up in neither part.
    const HTREEITEM item = tree.InsertItem("Head:\\{HI}tail that wraps");
    tree.RecalcLayout();
    // The node's head and tail are read only after its row has been measured.
    tree.GetRowsExtent(0, 0, true);
    const _Node* node = tree.GetNode(item);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_bHeadMarked, 1);
    EXPECT_EQ(node->m_strHead, "Head:\\");  // up to the marker's first character, which is not drawn
    EXPECT_EQ(node->m_strTail, "tail that wraps");
    EXPECT_GT(node->m_nHeadWidth, 0);
}

TEST_F(TreeTest, FirstRowDrawsNoUpwardLine)
{
    tree.InsertItem("a");
    tree.InsertItem("b");
    tree.RecalcLayout();
    RECT first{};
    RECT second{};
    ASSERT_TRUE(tree.GetCellRect(0, 0, &first, LVIR_BOUNDS));
    ASSERT_TRUE(tree.GetCellRect(1, 0, &second, LVIR_BOUNDS));
    const int x = 8;  // the connector with root lines and no images
    const COLORREF dot = ::GetSysColor(COLOR_BTNSHADOW);
    const auto dotsBetween = [&](int top, int bottom) {
        // Paints at once; otherwise GetPixel could read what was there before the last change.
        tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CClientDC dc(&tree);
        int dots = 0;
        for (int y = top; y < bottom; ++y)
            dots += dc.GetPixel(x, y) == dot;
        return dots;
    };
    // Nothing lies above the first row, so the top three pixels of its connector column stay
    // blank, while the second row has to join up with the first.
    EXPECT_EQ(dotsBetween(first.top, first.top + 3), 0);
    EXPECT_GT(dotsBetween(second.top, second.top + 3), 0);
}

// The dotted lines keep to the content's even pixels: an odd horizontal origin moves every dot one
// pixel in the window.
TEST_F(TreeTest, OddHorizontalOriginShiftsTheDotsByOnePixel)
{
    // The label has to be wider than the 300-pixel window, or there would be nothing to scroll
    // sideways.
    tree.InsertItem(std::string(120, 'W').c_str());
    tree.InsertItem("b");
    tree.RecalcLayout();
    RECT first{};
    ASSERT_TRUE(tree.GetCellRect(0, 0, &first, LVIR_BOUNDS));
    const COLORREF dot = ::GetSysColor(COLOR_BTNSHADOW);
    const auto dotsIn = [&](int y) {
        tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CClientDC dc(&tree);
        std::vector<int> xs;
        for (int x = 0; x < 40; ++x)
            if (dc.GetPixel(x, y) == dot)
                xs.push_back(x);
        return xs;
    };
    // The horizontal connector: the row of the first item with the most dots.
    int connector = -1;
    size_t most = 0;
    // The vertical line gives a pixel row at most one dot per level, so the row with the most dots
    // is the horizontal connector. Of equal rows the topmost is kept.
    for (int y = first.top; y < first.bottom; ++y)
        if (size_t n = dotsIn(y).size(); n > most) {
            most = n;
            connector = y;
        }
    ASSERT_GE(most, 3U);
    const std::vector<int> atZero = dotsIn(connector);
    // A negative argument moves the content to the left, which makes the origin 1.
    tree.ScrollHorz(-1);
    ASSERT_EQ(tree.GetScrollOffset().x, 1);
    const std::vector<int> atOne = dotsIn(connector);
    ASSERT_GE(atOne.size(), 3U);
    for (int x : atZero)
        EXPECT_EQ(x % 2, 0) << x;
    for (int x : atOne) {
        EXPECT_EQ(x % 2, 1) << x;
        // With origin 1 the window pixel x shows content pixel x + 1, so a dot at 9 must have been
        // at 10 before. Dots at the end are let through, because pixel 39 now shows content pixel
        // 40, which the first scan did not reach.
        EXPECT_TRUE(x + 1 >= atZero.back() || std::find(atZero.begin(), atZero.end(), x + 1) != atZero.end()) << x;
    }
}

TEST_F(TreeTest, PlaceholderIsReplacedInPlace)
{
    CStatic placeholder;
    ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 20, 210, 170), &host, 4711));
    SECTreeCtrl replacement;
    ASSERT_TRUE(replacement.CreateFromPlaceholder(4711, &host));
    EXPECT_EQ(host.GetDlgItem(4711), &replacement);
    CRect rect;
    replacement.GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, while the placeholder was placed in those of
    // the host.
    host.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(10, 20, 210, 170));
    // No control has the id 4712, so there is no place to take over.
    EXPECT_FALSE(replacement.CreateFromPlaceholder(4712, &host));
    replacement.DestroyWindow();
}

TEST_F(TreeTest, DragImagesOfOneAndOfSeveralItems)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
    CBitmap bitmap;
    CClientDC dc(&tree);
    bitmap.CreateCompatibleBitmap(&dc, 16, 16);
    images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
    tree.SetImageList(&images, TVSIL_NORMAL);
    tree.SetMultipleSelection(true);
    const HTREEITEM a = tree.InsertItem("first", 0, 0);
    const HTREEITEM b = tree.InsertItem("second", 0, 0);
    tree.RecalcLayout();
    POINT at{-1, -1};
    // The caller owns the returned image list, hence the unique_ptr.
    std::unique_ptr<CImageList> one(tree.CreateDragImageEx(a, &at));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetImageCount(), 1);
    tree.SelectItem(b);
    // Selecting b added to the selection instead of replacing it, so the next image covers both
    // rows even though it is asked for with a alone.
    ASSERT_EQ(tree.GetSelectedCount(), 2);
    std::unique_ptr<CImageList> both(tree.CreateDragImageEx(a, &at));
    ASSERT_NE(both, nullptr);
    IMAGEINFO info{};
    ASSERT_TRUE(both->GetImageInfo(0, &info));
    // The image is as high as rows 0 and 1 together.
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, tree.GetRowsExtent(0, 1, true));
    std::vector<SECTreeCtrl::DragRect> rects;
    const RECT all = tree.GetSelectionDragRects(&rects, &at);
    EXPECT_EQ(rects.size(), 2U);
    EXPECT_EQ(all.top, 0);
    EXPECT_EQ(rects[0].row.top, 0);
}

}  // namespace
