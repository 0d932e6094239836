/*
 * Tests a tree view through its messages, keyboard and mouse: expanding, selecting, label editing,
 * deleting, sorting and the scroll range. The fixture builds a small tree of two roots with
 * children, paints it and then empties the notification log, so a test sees only what it causes
 * itself. The host's procedure logs a note for most notifications and returns whatever the test's
 * `reply` function says, which is how a test refuses or accepts a change. The log and `reply` are
 * globals shared by all tests here, so the fixture resets them.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/TreeView.h"
#include "platform/user/tests/Fixture.h"

namespace {

// One logged notification. Which fields are filled depends on the code: selection, expansion and
// deletion set the action and both items, label edits set newItem and the text, and others leave
// the defaults.
struct TreeNote {
    UINT code = 0;
    UINT action = 0;
    HTREEITEM oldItem = nullptr;
    HTREEITEM newItem = nullptr;
    // Tells a null text, as sent when an edit is cancelled, from an empty one.
    bool hasText = false;
    std::string text;
};

std::vector<TreeNote> treeNotes;
// The answer to a notification, chosen by the test. While it is empty the host returns 0, which
// lets changes go ahead but rejects an edited label.
std::function<LRESULT(NMHDR*)> reply;

// Notes are logged before `reply` runs, so a change that the test refuses still shows up in the
// log. The text is copied, because the pointer in the struct need not stay valid after the
// message.
LRESULT treeHostProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m != WM_NOTIFY)
        return DefWindowProc(h, m, wp, lp);
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    TreeNote n;
    n.code = hdr->code;
    switch (hdr->code) {
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGEDA:
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDEDA:
    case TVN_DELETEITEMA: {
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(lp);
        n.action = nm->action;
        n.oldItem = nm->itemOld.hItem;
        n.newItem = nm->itemNew.hItem;
        break;
    }
    case TVN_BEGINLABELEDITA:
    case TVN_ENDLABELEDITA: {
        auto* di = reinterpret_cast<NMTVDISPINFOA*>(lp);
        n.newItem = di->item.hItem;
        n.hasText = di->item.pszText != nullptr;
        if (n.hasText)
            n.text = di->item.pszText;
        break;
    }
    default: break;
    }
    // Focus changes and display requests depend on painting and activation, so logging them would
    // upset the exact lists the tests compare.
    if (hdr->code != NM_SETFOCUS && hdr->code != NM_KILLFOCUS && hdr->code != TVN_GETDISPINFOA)
        treeNotes.push_back(n);
    return reply ? reply(hdr) : 0;
}

class TreeViewTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        user::RegisterControlClasses();
        host = MakeOwnWindow(treeHostProc, "TreeHost", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400);
        tree = CreateWindowEx(0, WC_TREEVIEW, "",
                              WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                                  TVS_SHOWSELALWAYS,
                              0, 0, 300, 300, host, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(9)), nullptr, nullptr);
        // Track
        //   Straight 1
        //   Straight 2
        // Turnouts
        //   Left
        trackNode = add(TVI_ROOT, "Track");
        straight1 = add(trackNode, "Straight 1");
        straight2 = add(trackNode, "Straight 2");
        turnouts = add(TVI_ROOT, "Turnouts");
        left = add(turnouts, "Left");
        // Painting comes before the log is cleared, so that notes caused by the first paint are
        // dropped as well.
        user::PaintAll();
        treeNotes.clear();
        reply = nullptr;
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so notifications sent during that time get a
        // plain 0 and not a test's answer.
        reply = nullptr;
        UserTest::TearDown();
    }
    // Inserts an item with only a text and returns its handle, which can serve as the parent of
    // further items. The string is taken by value because the struct wants a pointer to writable
    // characters.
    HTREEITEM add(HTREEITEM parent, std::string text, HTREEITEM after = TVI_LAST)
    {
        TVINSERTSTRUCTA ins{};
        ins.hParent = parent;
        ins.hInsertAfter = after;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = text.data();
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    // Asks for a related item. The root and the selected item (TVGN_CARET) need no starting item,
    // hence the null default.
    HTREEITEM next(UINT flag, HTREEITEM item = nullptr) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
    }
    std::string text(HTREEITEM item, int max = 64) const
    {
        // Filled with '#' and not zeros, so a terminator found in the text must have been written
        // by the control.
        std::vector<char> buf(static_cast<size_t>(max) + 1, '#');
        TVITEMA tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buf.data();
        tv.cchTextMax = max;
        if (!SendMessage(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)))
            return "<none>";
        return buf.data();
    }
    RECT rectOf(HTREEITEM item, bool textOnly) const
    {
        RECT r{};
        // TVM_GETITEMRECT expects the item handle at the start of the very RECT it then overwrites
        // with the result, so the handle is copied in as raw bytes.
        std::memcpy(&r, &item, sizeof item);
        // textOnly selects the label's rectangle instead of the whole row. A failed request gives
        // an empty rectangle.
        if (!SendMessage(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r)))
            return {};
        return r;
    }
    void clickAt(int x, int y)
    {
        // Lets a second pass, so that two clicks in a row are not taken for a double click.
        user::AdvanceClock(1000);
        POINT p{x, y};
        // Callers give tree client coordinates, but the injected click needs screen ones.
        ClientToScreen(tree, &p);
        user::Click(p.x, p.y);
        user::PumpPending();
    }
    std::vector<UINT> codes() const
    {
        std::vector<UINT> out;
        for (const TreeNote& n : treeNotes)
            out.push_back(n.code);
        return out;
    }
    HWND host = nullptr;
    HWND tree = nullptr;
    HTREEITEM trackNode = nullptr, straight1 = nullptr, straight2 = nullptr, turnouts = nullptr, left = nullptr;
};

// Notification codes are negative numbers kept in an unsigned field: -405 becomes 4294966891. The
// conversion lets tests compare with the plain numbers.
UINT code(int windowsValue) { return static_cast<UINT>(windowsValue); }

}  // namespace

TEST_F(TreeViewTest, ExpandingTellsTheParentFirstThenAfterAndOnlyOnceForMessages)
{
    EXPECT_EQ(next(TVGN_NEXTVISIBLE, trackNode), turnouts);  // collapsed: children hidden
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trackNode)));
    // -405 is TVN_ITEMEXPANDING, sent before the change, and -406 is TVN_ITEMEXPANDED, sent after
    // it.
    ASSERT_EQ(codes(), (std::vector<UINT>{code(-405), code(-406)}));
    EXPECT_EQ(treeNotes[0].action, TVE_EXPAND);
    EXPECT_EQ(treeNotes[0].newItem, trackNode);
    EXPECT_EQ(next(TVGN_NEXTVISIBLE, trackNode), straight1);
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(trackNode), TVIS_EXPANDED | TVIS_EXPANDEDONCE),
              TVIS_EXPANDED | TVIS_EXPANDEDONCE);

    // Once expanded, TVM_EXPAND no longer notifies; a click on the button always does.
    treeNotes.clear();
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(trackNode));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trackNode));
    EXPECT_TRUE(codes().empty());
    // Track is the first row, so this rectangle stays valid while items below it come and go; the
    // pixel checks further down reuse it.
    RECT row = rectOf(trackNode, false);
    clickAt(10, (row.top + row.bottom) / 2);  // the button column of a root item
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(trackNode), TVIS_EXPANDED), 0);
    // At least two, since the click may log further notes after the pair.
    ASSERT_GE(treeNotes.size(), 2u);
    EXPECT_EQ(treeNotes[0].code, code(-405));
    EXPECT_EQ(treeNotes[0].action, TVE_COLLAPSE);
    EXPECT_EQ(treeNotes[1].code, code(-406));

    // The parent may refuse; items without children do not expand.
    reply = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ITEMEXPANDINGA; };
    // A nonzero answer to the "expanding" notification refuses it, so Turnouts stays closed and
    // remains the last visible item.
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(turnouts)));
    EXPECT_EQ(next(TVGN_NEXTVISIBLE, turnouts), nullptr);
    reply = nullptr;
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(left)));
    // A value that was never handed out as an item must be refused, not followed as a pointer.
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, 0x1234));

    // The button shows plus when collapsed and minus when expanded: the vertical stroke comes and goes.
    user::PaintAll();
    // The middle of a 19 pixel wide button column is x = 9. Two pixels above the centre only the
    // vertical stroke is hit, while the centre itself also lies on the horizontal stroke and stays
    // dark in both states.
    int cx = 19 / 2, cy = (row.top + row.bottom) / 2;
    EXPECT_EQ(user::GetWindowPixel(tree, cx, cy - 2), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(user::GetWindowPixel(tree, cx, cy), GetSysColor(COLOR_WINDOWTEXT));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trackNode));
    user::PaintAll();
    EXPECT_EQ(user::GetWindowPixel(tree, cx, cy - 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(user::GetWindowPixel(tree, cx, cy), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(TreeViewTest, KeyboardAndMouseSelectionAskFirstAndCollapsingTakesTheSelectionUp)
{
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(trackNode));
    SetFocus(tree);
    // Selecting and focusing above already logged notes; the loop below expects only those caused
    // by the keys.
    treeNotes.clear();
    user::TypeKey(VK_RIGHT);  // expands
    user::TypeKey(VK_RIGHT);  // into the first child
    user::PumpPending();
    EXPECT_EQ(next(TVGN_CARET), straight1);
    std::vector<UINT> selections;
    for (const TreeNote& n : treeNotes)
        if (n.code == code(-401) || n.code == code(-402)) {
            selections.push_back(n.code);
            EXPECT_EQ(n.action, TVC_BYKEYBOARD);
            EXPECT_EQ(n.oldItem, trackNode);
            EXPECT_EQ(n.newItem, straight1);
        }
    // The question comes before the report, and each exactly once.
    EXPECT_EQ(selections, (std::vector<UINT>{code(-401), code(-402)}));
    EXPECT_EQ(treeNotes.front().code, code(-412));  // TVN_KEYDOWN first

    reply = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_SELCHANGINGA; };
    // Would move to Straight 2, but the answer above refuses the change, so the selection has to
    // stay.
    user::TypeKey(VK_DOWN);
    user::PumpPending();
    EXPECT_EQ(next(TVGN_CARET), straight1);
    reply = nullptr;

    RECT label = rectOf(straight2, true);
    clickAt(label.left + 3, label.top + 3);
    EXPECT_EQ(next(TVGN_CARET), straight2);
    // The click is reported last, after the selection notes that it caused.
    EXPECT_EQ(treeNotes.back().code, NM_CLICK);

    // Collapsing the parent of the selection selects the parent.
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(trackNode));
    EXPECT_EQ(next(TVGN_CARET), trackNode);
    // End goes to the last visible item. That is Turnouts and not Left, as Turnouts is still
    // collapsed.
    user::TypeKey(VK_END);
    user::PumpPending();
    EXPECT_EQ(next(TVGN_CARET), turnouts);
}

TEST_F(TreeViewTest, LabelEditAndDeletion)
{
    // Nonzero accepts the edited label. It is returned for the Escape round too, where no text is
    // sent and the label must stay as it was.
    reply = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ENDLABELEDITA; };
    // The order matters: Return first renames Turnouts to Points, then the Escape round starts
    // from Points and throws Switches away.
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        treeNotes.clear();
        auto edit = reinterpret_cast<HWND>(SendMessage(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(turnouts)));
        ASSERT_TRUE(edit);
        // The typed text replaces the old label and is not added to it, so the edit box must open
        // focused with its whole text selected.
        user::TypeText(key == VK_RETURN ? "Points" : "Switches");
        user::TypeKey(key);
        user::PumpPending();
        std::vector<TreeNote> edits;
        for (const TreeNote& n : treeNotes)
            if (n.code == code(-410) || n.code == code(-411))
                edits.push_back(n);
        ASSERT_EQ(edits.size(), 2u);
        EXPECT_EQ(edits[0].text, key == VK_RETURN ? "Turnouts" : "Points");
        EXPECT_EQ(edits[1].hasText, key == VK_RETURN);
        EXPECT_EQ(text(turnouts), "Points");
    }
    // Texts come back cut at the buffer, terminated.
    EXPECT_EQ(text(turnouts, 4), "Poi");

    // Deleting a parent tells every item; the selection moves to a neighbour.
    reply = nullptr;
    // Selects an item inside the branch about to go, so the tree has to find another: Track, the
    // root before Turnouts.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(left));
    treeNotes.clear();
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(turnouts)));
    int deleted = 0;
    for (const TreeNote& n : treeNotes)
        deleted += n.code == code(-409);
    // Turnouts and its child Left; the three items of the Track branch remain.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(next(TVGN_CARET), trackNode);
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(text(left), "<none>");  // a stale handle is refused
    EXPECT_FALSE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(left)));

    // Sorting and insertion places.
    add(TVI_ROOT, "Bridges", TVI_FIRST);
    // TVI_SORT already places Signals between Bridges and Track, and the sort that follows must
    // keep that order.
    add(TVI_ROOT, "Signals", TVI_SORT);
    SendMessage(tree, TVM_SORTCHILDREN, FALSE, 0);
    std::vector<std::string> roots;
    for (HTREEITEM i = next(TVGN_ROOT); i; i = next(TVGN_NEXT, i))
        roots.push_back(text(i));
    EXPECT_EQ(roots, (std::vector<std::string>{"Bridges", "Signals", "Track"}));
    // Sorting the roots must leave the links inside the Track branch as they were.
    EXPECT_EQ(next(TVGN_PARENT, straight2), trackNode);
    EXPECT_EQ(next(TVGN_PREVIOUS, straight2), straight1);
    EXPECT_EQ(next(TVGN_CHILD, trackNode), straight1);
}

// A fill with redrawing off (the Animations bar's thousands of items) sets the scroll range once,
// when redrawing comes back on.
TEST_F(TreeViewTest, WithRedrawingOffTheScrollRangeWaitsForRedrawingOn)
{
    // Reads the upper end of the vertical scroll range, which counts rows here and not pixels.
    const auto range = [&] {
        SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
        GetScrollInfo(tree, SB_VERT, &si);
        return si.nMax;
    };
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trackNode));
    const int before = range();
    // From here on the added rows must not touch the range, not even when the branch is expanded.
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    HTREEITEM branch = add(TVI_ROOT, "Yard");
    for (int i = 0; i < 40; ++i)
        add(branch, "Siding " + std::to_string(i));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch));
    EXPECT_EQ(range(), before);
    SendMessage(tree, WM_SETREDRAW, TRUE, 0);
    // Yard and its 40 sidings add 41 visible rows, taken into account in one go.
    EXPECT_EQ(range(), before + 41);
}

