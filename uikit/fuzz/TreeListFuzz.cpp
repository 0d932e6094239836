// Random sequences of operations on a tree control and a list control, with owners that delete items
// from inside selection and expansion notifications. After every step the rows must match the tree:
// every visible item has exactly one row, in pre-order, whose data is its handle.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/user/Desktop.h"
#include "uikit/treelist/SECTreeBase.h"

namespace {

// Reads the input a byte at a time; zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    // Running out is not an error: a step that starts on the last byte still completes, with zeros
    // for its remaining arguments.
    unsigned Next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Plays an owner that changes the tree while the control is still in the middle of a selection or
// expansion. Both switches start off and are set by the input during the run.
class Tree : public SECTreeCtrl {
public:
    void NotifySelChanged(int newItem, int oldItem, int cause) override
    {
        SECTreeCtrl::NotifySelChanged(newItem, oldItem, cause);
        // The row is looked up after the base handler has run, and an index that no longer has an
        // item is skipped.
        if (deleteOnSelect && GetItemAt(newItem))
            DeleteItem(GetItemAt(newItem));
    }
    BOOL NotifyItemExpanding(HTREEITEM item, UINT code) override
    {
        // Removes the first child before the base class answers, so the expansion goes on with
        // children that differ from those it started with.
        if (deleteOnExpand && IsValidItem(item) && item)
            DeleteItem(GetChildItem(item));
        return SECTreeCtrl::NotifyItemExpanding(item, code);
    }
    bool deleteOnSelect = false;
    bool deleteOnExpand = false;
};

// Aborts instead of using assert, so a broken rule stops the fuzzer in builds with NDEBUG too.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Chooses the item an operation works on. Handles stay in issued after their items are deleted, so
// stale ones are handed out on purpose and the control has to refuse them.
HTREEITEM Pick(Bytes& in, const std::vector<HTREEITEM>& issued)
{
    const unsigned k = in.Next();
    // The multiplication and the added 1 keep the made-up handle from being null: a next byte of 2
    // gives 2 * 7919 + 1 = 15839.
    if (k == 255)
        return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(in.Next() * 7919u + 1));  // made up
    if (k == 254)
        return TVI_ROOT;
    // Bytes 0 to 253 wrap around the list: with three handles issued, byte 7 picks index 1. Null
    // is returned until the first insert succeeds.
    return issued.empty() ? nullptr : issued[k % issued.size()];
}

// Runs up to 400 operations on a fresh tree. Each step reads an operation byte, then an item, then
// whatever the operation needs, so changing the reads of one case changes the meaning of all bytes
// after it in saved inputs.
void DriveTree(Bytes& in, CWnd& host)
{
    Tree tree;
    Check(tree.CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, CRect(0, 0, 200, 150), &host, 5));
    std::vector<HTREEITEM> issued;
    for (int step = 0; step < 400 && in.More(); ++step) {
        // Nine of the 26 values insert an item, so the tree tends to grow faster than single
        // deletions shrink it.
        const unsigned op = in.Next() % 26;
        const HTREEITEM a = Pick(in, issued);
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25: {
            const unsigned where = in.Next() % 6;
            // Values 3 to 5 append at the end. Value 2 passes any picked handle, which may be
            // stale or belong to another parent.
            const HTREEITEM after = where == 0 ? TVI_FIRST : where == 1 ? TVI_SORT : where == 2 ? Pick(in, issued) : TVI_LAST;
            // One to six copies of a single letter, so equal titles turn up and sorting has to
            // cope with ties.
            const std::string text(1 + in.Next() % 6, static_cast<char>('a' + in.Next() % 26));
            // Refused inserts return null and are not recorded; null would otherwise be picked as
            // if it had been issued.
            if (const HTREEITEM item = tree.InsertItem(text.c_str(), a, after))
                issued.push_back(item);
            break;
        }
        case 3:
            tree.DeleteItem(a);
            break;
        case 4:
            tree.Expand(a, 1 + in.Next() % 3, in.Next() & 1);
            break;
        case 5:
            tree.Expand(a, treelist::kCollapseReset);
            break;
        case 6:
            tree.SetItemHidden(a, in.Next() & 1);
            break;
        case 7:
            tree.SortChildren(a, in.Next() & 1, in.Next() & 1);
            break;
        case 8:
            tree.InsertColumn(in.Next() % 4, "c", LVCFMT_LEFT, 40);
            break;
        case 9:
            tree.DeleteColumn(in.Next() % 4);
            break;
        case 10:
            tree.Select(a, TVGN_CARET);
            break;
        case 11:
            tree.SelectItem(a);
            break;
        case 12:
            tree.ExpandAll(a, true);
            break;
        case 13:
            tree.CollapseAll(a, true);
            break;
        case 14:
            // Both handles are picked independently, so the target may be the item itself or one
            // of its own descendants.
            tree.MoveItem(a, Pick(in, issued), true);
            break;
        case 15:
            tree.SetItemDisabled(a, in.Next() & 1);
            tree.SetHideDisabled(in.Next() & 1);
            break;
        case 16:
            // Each switch is turned on by one byte value in four and keeps its setting until this
            // operation comes up again.
            tree.deleteOnSelect = in.Next() % 4 == 0;
            tree.deleteOnExpand = in.Next() % 4 == 0;
            break;
        case 17:
            tree.EnableSubItemTextStorage(in.Next() & 1);
            tree.SetItemText(a, static_cast<int>(in.Next() % 4), "t");
            break;
        case 18:
            // VK_LEFT to VK_LEFT + 3 are the left, up, right and down arrows, so keyboard
            // navigation can also trigger the deleting notifications.
            tree.SendMessage(WM_KEYDOWN, static_cast<WPARAM>(VK_LEFT + in.Next() % 4), 0);
            break;
        case 19:
            tree.EnsureVisible(a, in.Next() & 1);
            // Paints at once, so drawing runs against the rows as this step left them.
            tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            break;
        default:
            break;
        }
        // Checked after each step, including refused ones, so a failure points to the operation
        // that broke the rows.
        Check(tree.RowsMatchTree());
    }
    tree.DestroyWindow();
}

// The same scheme for the list control, which works with indexes instead of handles, so
// out-of-range positions take the place of stale handles.
void DriveList(Bytes& in, CWnd& host)
{
    SECListCtrl list;
    Check(list.CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, CRect(0, 0, 200, 150), &host, 6));
    list.InsertColumn(0, "n", LVCFMT_LEFT, 80);
    for (int step = 0; step < 400 && in.More(); ++step) {
        const unsigned op = in.Next() % 8;
        // Gives -8 to 247: byte 3 becomes -5 and byte 20 becomes 12, so negative indexes and ones
        // past the end both reach the control.
        const int index = static_cast<int>(in.Next()) - 8;
        switch (op) {
        case 0:
            list.InsertItem(index, "row");
            break;
        case 1:
            list.DeleteItems(index, 1 + static_cast<int>(in.Next() % 4));
            break;
        case 2:
            list.InsertColumn(index, "c", LVCFMT_LEFT, 30);
            break;
        case 3:
            list.DeleteColumn(index);
            break;
        case 4:
            list.ChangeSelection(index, 0x2000, in.Next() & (MK_SHIFT | MK_CONTROL), in.Next() & 1);
            break;
        case 5:
            list.MoveColumn(index, static_cast<int>(in.Next() % 5), true);
            break;
        case 6:
            list.SetItemText(index, static_cast<int>(in.Next() % 4), "cell");
            break;
        case 7:
            list.DeleteAllItems();
            break;
        default:
            break;
        }
        // Negative means none. With no rows left, both must be negative, so a focus or drop
        // highlight that survives DeleteAllItems fails here.
        Check(list.GetFocusItem() < list.GetItemCount() && list.GetDropHilite() < list.GetItemCount());
        Check(list.GetSelectedCount() <= list.GetItemCount());
        // Starting from -1 includes row 0 in the search; each later call continues after the row
        // just found, until a negative result ends the walk.
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            Check(i < list.GetItemCount());
    }
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    list.DestroyWindow();
}

}  // namespace

// The low bit of the first byte selects the list when odd and the tree when even; empty input
// reads as zero and only creates and destroys a tree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Window state and clock are process-wide, so they are reset before and after each input;
    // otherwise a crash could depend on earlier inputs and not reproduce alone.
    user::ResetWindowSystem();
    user::UseVirtualClock(true);
    {
        CWnd host;
        Check(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        Bytes in(data, size);
        if (in.Next() & 1)
            DriveList(in, host);
        else
            DriveTree(in, host);
        host.DestroyWindow();
    }
    // Drops the temporary CWnd wrappers before the window system is reset, so none is left mapped
    // to a handle from this run. The inner block has already destroyed the host object.
    CWnd::DeleteTempMap();
    user::ResetWindowSystem();
    user::UseVirtualClock(false);
    return 0;
}
