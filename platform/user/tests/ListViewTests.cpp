/*
 * Drives list-view controls with messages and injected input, and checks both what they answer and
 * what they tell their parent. The host's window procedure copies notifications into listNotes and
 * then takes its reply from the answer hook, or replies 0 when no hook is set. A test usually
 * builds its control with list(), which paints it and drops the notes from set-up, then acts,
 * pumps the queue and compares notes, item states, rectangles or pixels. The notes, the drawn rows
 * and the hook are file-level state, so the fixture resets them for each test.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/ListView.h"
#include "platform/user/Menu.h"
#include "platform/user/tests/Fixture.h"

namespace {

// What the host heard, one line per notification.
struct Note {
    UINT code = 0;
    // Stays -1 for codes whose larger structure is not read.
    int item = -1;
    int sub = -1;
    UINT oldState = 0;
    UINT newState = 0;
    UINT changed = 0;
    std::string text;
    // Tells a null text pointer, as sent when an edit is cancelled, from an empty string.
    bool hasText = false;
};

std::vector<Note> listNotes;
std::function<LRESULT(NMHDR*)> answer;
// Row indexes from WM_DRAWITEM, in the order they were painted.
std::vector<UINT> listDrawn;

LRESULT listHostProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        Note n;
        n.code = hdr->code;
        // The code decides which larger structure lParam really points to, so a cast is made only
        // for codes known to carry that structure.
        if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_COLUMNCLICK ||
            hdr->code == LVN_INSERTITEM || hdr->code == LVN_DELETEITEM) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
            n.item = nm->iItem, n.sub = nm->iSubItem, n.oldState = nm->uOldState, n.newState = nm->uNewState, n.changed = nm->uChanged;
        } else if (hdr->code == LVN_BEGINLABELEDITA || hdr->code == LVN_ENDLABELEDITA) {
            auto* di = reinterpret_cast<NMLVDISPINFOA*>(lp);
            n.item = di->item.iItem;
            n.hasText = di->item.pszText != nullptr;
            // The text is copied because the note outlives the call that lent the pointer.
            if (n.hasText)
                n.text = di->item.pszText;
        }
        // Text requests, focus changes and insertions are not noted, so that tests can rely on
        // positions such as listNotes[0]. The hook below still sees them.
        if (hdr->code != LVN_GETDISPINFOA && hdr->code != NM_SETFOCUS && hdr->code != NM_KILLFOCUS &&
            hdr->code != LVN_INSERTITEM)
            listNotes.push_back(n);
        // The note is taken before the hook replies, so a change the test refuses is still on
        // record.
        return answer ? answer(hdr) : 0;
    }
    if (m == WM_DRAWITEM) {
        listDrawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemID);
        EXPECT_EQ(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->CtlType, ODT_LISTVIEW);
        return TRUE;
    }
    return DefWindowProc(h, m, wp, lp);
}

class ListViewTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        user::RegisterControlClasses();
        host = MakeOwnWindow(listHostProc, "ListHost", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
        listNotes.clear();
        listDrawn.clear();
        answer = nullptr;
    }
    void TearDown() override
    {
        // The desktop member outlives TearDown, so a hook left in place could still be called
        // while its windows are being destroyed.
        answer = nullptr;
        UserTest::TearDown();
    }
    // Makes a list with the columns Name and Length, each 100 pixels wide, and rows "Item 0",
    // "Item 1" and so on, whose lParam is their number. Each list gets the same id and position in
    // the host, so two that live at once overlap.
    HWND list(DWORD style, int rows, int cx = 300, int cy = 200, DWORD ex = 0)
    {
        HWND h = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, host,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
        // A wParam mask of 0 means that all extended style bits are taken from lParam.
        SendMessage(h, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ex));
        for (int c = 0; c < 2; ++c) {
            // The column structure wants a writable pointer, so the caption is held in a string
            // during the call.
            std::string head = c ? "Length" : "Name";
            LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, 0, 100, head.data(), 0, 0, 0, 0};
            SendMessage(h, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        for (int i = 0; i < rows; ++i)
            insert(h, i, "Item " + std::to_string(i), i);
        // Painting before the notes are cleared keeps notifications caused by the first paint out
        // of the test.
        user::PaintAll();
        listNotes.clear();
        return h;
    }
    // Returns the index the row really got, which in a sorted list can differ from the one asked
    // for. The text is taken by value because the item needs a writable pointer.
    static int insert(HWND h, int at, std::string text, LPARAM data)
    {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = text.data();
        item.lParam = data;
        return static_cast<int>(SendMessage(h, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // Reads a text, telling the control that the buffer holds max bytes, terminator included. The
    // real buffer is 8 bytes longer, so a text cut slightly too late shows up as a longer result
    // while staying inside the allocation.
    static std::string text(HWND h, int i, int sub = 0, int max = 256)
    {
        std::vector<char> buf(static_cast<size_t>(max) + 8, '#');
        LVITEMA item{};
        item.iSubItem = sub;
        item.pszText = buf.data();
        item.cchTextMax = max;
        SendMessage(h, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        return buf.data();
    }
    static void setText(HWND h, int i, int sub, std::string s)
    {
        LVITEMA item{};
        item.iSubItem = sub;
        item.pszText = s.data();
        SendMessage(h, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    // The message reads the wanted part, such as icon or label, from the left field and then
    // overwrites the whole rectangle in client coordinates.
    static RECT rectOf(HWND h, int i, int code)
    {
        RECT r{code, 0, 0, 0};
        SendMessage(h, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static POINT toScreen(HWND h, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(h, &p);
        return p;
    }
    static void clickAt(HWND h, int x, int y)
    {
        // A second passes on the virtual clock, longer than the usual double-click time, so
        // successive clicks stay single ones.
        user::AdvanceClock(1000);
        POINT p = toScreen(h, x, y);
        user::Click(p.x, p.y);
        user::PumpPending();
    }
    std::vector<UINT> codes() const
    {
        std::vector<UINT> out;
        for (const Note& n : listNotes)
            out.push_back(n.code);
        return out;
    }
    HWND host = nullptr;
};

}  // namespace

TEST_F(ListViewTest, ClickingACheckBoxAsksThenTellsTheStateImageChange)
{
    HWND h = list(LVS_REPORT, 3, 300, 200, LVS_EX_CHECKBOXES);
    // The state image number sits in bits 12 to 15 and counts from 1: 0x1000 is an empty box,
    // 0x2000 a checked one.
    EXPECT_EQ(SendMessage(h, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x1000);
    RECT icon = rectOf(h, 1, LVIR_ICON);
    // The box is left of the icon rectangle, so 8 pixels before the icon at mid-row lands on it.
    clickAt(h, icon.left - 8, (icon.top + icon.bottom) / 2);
    ASSERT_GE(listNotes.size(), 2u);
    EXPECT_EQ(listNotes[0].code, static_cast<UINT>(-100));  // LVN_ITEMCHANGING
    EXPECT_EQ(listNotes[1].code, static_cast<UINT>(-101));  // LVN_ITEMCHANGED
    // Both notes carry the same old and new state; the first asks before the change and the second
    // reports it done.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(listNotes[k].item, 1);
        EXPECT_EQ(listNotes[k].changed, LVIF_STATE);
        EXPECT_EQ(listNotes[k].oldState, 0x1000u);
        EXPECT_EQ(listNotes[k].newState, 0x2000u);
    }
    EXPECT_EQ(SendMessage(h, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x2000);

    // A parent that refuses keeps the box as it is; Space toggles the focused item.
    answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING; };
    // The hook returns 1 for LVN_ITEMCHANGING alone, and a non-zero reply there forbids the
    // change.
    clickAt(h, icon.left - 8, (icon.top + icon.bottom) / 2);
    EXPECT_EQ(SendMessage(h, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x2000);
    // The refusal has to be lifted first, since giving an item the focus is a state change as
    // well.
    answer = nullptr;
    LVITEMA focus{};
    // Only bits in stateMask are written, so the check mark is left as it is.
    focus.state = focus.stateMask = LVIS_FOCUSED;
    SendMessage(h, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));
    // Window focus and item focus are separate: Space goes to the focused window, which applies it
    // to its focused item.
    SetFocus(h);
    user::TypeKey(VK_SPACE);
    user::PumpPending();
    EXPECT_EQ(SendMessage(h, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x1000);
}

TEST_F(ListViewTest, LabelEditKeepsTheTextOnEnterAndNoneOnEscape)
{
    HWND h = list(LVS_REPORT | LVS_EDITLABELS, 3);
    struct Case {
        int key;
        // The reply to LVN_ENDLABELEDITA: TRUE keeps the typed text and FALSE drops it.
        LRESULT parentAnswer;
        const char* expected;
        bool endHasText;
    } cases[] = {
        {VK_RETURN, TRUE, "Tender", true},
        {VK_RETURN, FALSE, "Item 1", true},  // the parent refuses the new text
        {VK_ESCAPE, TRUE, "Item 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        listNotes.clear();
        LRESULT reply = c.parentAnswer;
        // The reply is captured by value because the hook is file-level and outlives this loop's
        // locals.
        answer = [reply](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ENDLABELEDITA ? reply : 0; };
        auto edit = reinterpret_cast<HWND>(SendMessage(h, LVM_EDITLABELA, 1, 0));
        ASSERT_TRUE(edit);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(h, LVM_GETEDITCONTROL, 0, 0)), edit);
        // There is no SetFocus here: the edit box must take the keyboard itself. The typed word
        // also has to replace the old label whole, not extend it.
        user::TypeText("Tender");
        user::TypeKey(c.key);
        user::PumpPending();
        EXPECT_FALSE(IsWindow(edit));
        std::vector<UINT> edits;
        for (UINT code : codes())
            if (code == LVN_BEGINLABELEDITA || code == LVN_ENDLABELEDITA)
                edits.push_back(code);
        ASSERT_EQ(edits, (std::vector<UINT>{static_cast<UINT>(-105), static_cast<UINT>(-106)}));
        // Indexes 0 and 1 hold only if no other noted notification comes before or between the two
        // edit notes.
        EXPECT_EQ(listNotes[0].text, "Item 1");
        EXPECT_EQ(listNotes[1].hasText, c.endHasText);
        if (c.endHasText) {
            EXPECT_EQ(listNotes[1].text, "Tender");
        }
        EXPECT_EQ(text(h, 1), c.expected);
        // The next case expects to start from the original label, whatever this one left.
        setText(h, 1, 0, "Item 1");
    }

    // LVN_BEGINLABELEDITA answered non-zero refuses the edit.
    answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_BEGINLABELEDITA; };
    EXPECT_FALSE(SendMessage(h, LVM_EDITLABELA, 1, 0));
}

TEST_F(ListViewTest, SelectionFocusAndKeyboard)
{
    HWND h = list(LVS_REPORT | LVS_SHOWSELALWAYS, 20);
    RECT r = rectOf(h, 2, LVIR_LABEL);
    // Besides selecting row 2, the click gives the list the keyboard focus that the keys below
    // need.
    clickAt(h, r.left + 4, r.top + 2);
    // A start of -1 searches from row 0 on. Any other start row is itself skipped.
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    listNotes.clear();
    user::TypeKey(VK_DOWN);
    user::PumpPending();
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
    EXPECT_EQ(SendMessage(h, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    ASSERT_FALSE(listNotes.empty());
    // The key is reported to the parent before the selection change it causes.
    EXPECT_EQ(listNotes[0].code, LVN_KEYDOWN);

    user::TypeKey(VK_END, true);  // Shift+End: 3..19
    user::PumpPending();
    // The anchor stays at row 3, where the plain arrow left it: 19 - 3 + 1 = 17 rows.
    EXPECT_EQ(SendMessage(h, LVM_GETSELECTEDCOUNT, 0, 0), 17);
    // From 2 the search finds 3, below the last row there is nothing, and going up from 5 the
    // nearest selected row is 4.
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, 2, LVNI_SELECTED), 3);
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, 19, LVNI_BELOW), -1);
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, 5, LVNI_ABOVE | LVNI_SELECTED), 4);
    EXPECT_GT(SendMessage(h, LVM_GETTOPINDEX, 0, 0), 0);  // scrolled to the end

    // Home without Shift drops the range, leaves one row selected and scrolls back to the top.
    user::TypeKey(VK_HOME);
    user::PumpPending();
    EXPECT_EQ(SendMessage(h, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(h, LVM_GETTOPINDEX, 0, 0), 0);

    // A click on empty space clears the selection.
    clickAt(h, 250, 190);
    // The click at x 250 was to the right of both 100-pixel columns, so it missed the rows even at
    // a height they fill.
    SendMessage(h, LVM_ENSUREVISIBLE, 0, 0);
    EXPECT_EQ(SendMessage(h, LVM_GETSELECTEDCOUNT, 0, 0), 0);

    // The selected label is drawn in the highlight colour.
    LVITEMA sel{};
    sel.state = sel.stateMask = LVIS_SELECTED;
    SendMessage(h, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&sel));
    // Pixels come from what was last painted, so the new state must be painted before it is
    // sampled.
    user::PaintAll();
    RECT label = rectOf(h, 0, LVIR_LABEL);
    // The sample is taken near the label's right edge, clear of the short text.
    EXPECT_EQ(user::GetWindowPixel(h, label.right - 2, label.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    RECT other = rectOf(h, 1, LVIR_LABEL);
    EXPECT_EQ(user::GetWindowPixel(h, other.right - 2, other.top + 1), GetSysColor(COLOR_WINDOW));
}

namespace {

// Orders rows by their lParam, not by text or index. The third argument is the wParam of
// LVM_SORTITEMS: 1 puts high values first and -1 would reverse that. The difference is narrowed to
// int, so the values must lie close enough together to fit.
int CALLBACK byDataDescending(LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>((b - a) * sign); }

}  // namespace

TEST_F(ListViewTest, SortingColumnsAndHeader)
{
    HWND h = list(LVS_REPORT, 5);
    LVITEMA focus{};
    focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    // Row 1 is marked before sorting to show that state travels with its item: in five reversed
    // rows it ends at 4 - 1 = 3.
    SendMessage(h, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));
    SendMessage(h, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&byDataDescending));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text(h, i), "Item " + std::to_string(4 - i));
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 3);  // "Item 1" moved to 3

    // A click on the second caption is LVN_COLUMNCLICK for column 1.
    auto header = reinterpret_cast<HWND>(SendMessage(h, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    RECT cap{};
    // This rectangle is in the header's own client coordinates, so the click is aimed through the
    // header window and not the list.
    SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&cap));
    listNotes.clear();
    clickAt(header, (cap.left + cap.right) / 2, (cap.top + cap.bottom) / 2);
    std::vector<Note> clicks;
    // The click may bring other notifications too, so only the column clicks are counted.
    for (const Note& n : listNotes)
        if (n.code == static_cast<UINT>(-108))
            clicks.push_back(n);
    ASSERT_EQ(clicks.size(), 1u);
    // A column click belongs to no row, hence item -1; the column is in the sub-item field.
    EXPECT_EQ(clicks[0].item, -1);
    EXPECT_EQ(clicks[0].sub, 1);

    // Dragging the first divider 40 px widens the column; rows follow.
    POINT from = toScreen(header, 100, 5);
    // The press at x 100 grabs the edge between the columns, and 40 pixels further makes the width
    // 100 + 40 = 140.
    user::InjectMouseButton(user::LeftButton, true, from.x, from.y);
    user::InjectMouseMove(from.x + 40, from.y);
    user::InjectMouseButton(user::LeftButton, false, from.x + 40, from.y);
    user::PumpPending();
    EXPECT_EQ(SendMessage(h, LVM_GETCOLUMNWIDTH, 0, 0), 140);
    // On input the left field names the wanted part and the top field the column; both are
    // overwritten by the result.
    RECT sub{LVIR_BOUNDS, 1, 0, 0};
    SendMessage(h, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&sub));
    EXPECT_EQ(sub.left, 140);

    // Sorted styles insert in place; sub-items keep their own texts.
    HWND sorted = list(LVS_REPORT | LVS_SORTASCENDING, 0);
    // Each text is offered at index 0. Without the sorted style the last one, "fig", would end up
    // first.
    for (const char* s : {"pear", "Apple", "fig"})
        insert(sorted, 0, s, 0);
    EXPECT_EQ(text(sorted, 0), "Apple");
    EXPECT_EQ(text(sorted, 2), "pear");
    setText(sorted, 2, 1, "3 m");
    EXPECT_EQ(text(sorted, 2, 1), "3 m");
    EXPECT_EQ(text(sorted, 1, 1), "");
}

TEST_F(ListViewTest, FourViewsLayOutAndHitTheirItems)
{
    struct Case {
        DWORD view;
        bool sameColumn01;  // items 0 and 1 share a column (report, list) or a line (icon views)
    } cases[] = {{LVS_REPORT, true}, {LVS_LIST, true}, {LVS_SMALLICON, false}, {LVS_ICON, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        HWND h = list(c.view, 30, 400, 200);
        RECT a = rectOf(h, 0, LVIR_BOUNDS), b = rectOf(h, 1, LVIR_BOUNDS);
        if (c.sameColumn01) {
            EXPECT_EQ(a.left, b.left);
            EXPECT_EQ(b.top, a.bottom);
        } else {
            EXPECT_EQ(a.top, b.top);
            EXPECT_GE(b.left, a.right);
        }
        // For these four views the style value is also the view number.
        EXPECT_EQ(SendMessage(h, LVM_GETVIEW, 0, 0), static_cast<LRESULT>(c.view));
        int page = static_cast<int>(SendMessage(h, LVM_GETCOUNTPERPAGE, 0, 0));
        EXPECT_GT(page, 0);
        // Tests the first two items and the last one of a full page, capped at 29 when more than
        // 30 would fit.
        for (int i : {0, 1, std::min(page, 30) - 1}) {
            RECT label = rectOf(h, i, LVIR_LABEL);
            LVHITTESTINFO hit{{(label.left + label.right) / 2, (label.top + label.bottom) / 2}, 0, -1, -1};
            EXPECT_EQ(SendMessage(h, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), i);
            EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
        }
        // A point 3 pixels above the client area hits no item, and the flags tell on which side it
        // missed.
        LVHITTESTINFO above{{5, -3}, 0, -1, -1};
        EXPECT_EQ(SendMessage(h, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&above)), -1);
        EXPECT_EQ(above.flags, LVHT_ABOVE);
        // The last item scrolled into view is then inside the client area.
        SendMessage(h, LVM_ENSUREVISIBLE, 29, FALSE);
        RECT last = rectOf(h, 29, LVIR_BOUNDS), client;
        GetClientRect(h, &client);
        EXPECT_GE(last.top, 0);
        EXPECT_LE(last.bottom, client.bottom);
        EXPECT_LE(last.left, client.right);
        DestroyWindow(h);
    }
}

TEST_F(ListViewTest, TextsHandedOutStopAtTheBufferOnACharacterBoundary)
{
    HWND h = list(LVS_REPORT, 0);
    insert(h, 0, "Z\xC3\xBCrich", 0);   // UTF-8: u-umlaut is two bytes
    insert(h, 1, "Z\xFCrich", 0);       // Windows-1252 byte
    struct Case {
        int item;
        // The size includes the terminator. With 3 there is room for two bytes, Z and half of the
        // two-byte character, so only Z is returned; 4 fits both. In item 1 the umlaut is a single
        // byte and fits into 3.
        int max;
        const char* expected;
    } cases[] = {{0, 3, "Z"}, {0, 4, "Z\xC3\xBC"}, {1, 3, "Z\xFC"}, {0, 1, ""}, {0, 100, "Z\xC3\xBCrich"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(text(h, c.item, 0, c.max), c.expected);
    }

    // A callback text filled by the parent without a terminator is cut at the buffer.
    answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_GETDISPINFOA) {
            auto* di = reinterpret_cast<NMLVDISPINFOA*>(hdr);
            std::memset(di->item.pszText, 'x', static_cast<size_t>(di->item.cchTextMax));
        }
        return 0;
    };
    LVITEMA cb{};
    cb.mask = LVIF_TEXT;
    cb.iItem = 2;
    // This is a marker and not a string: the control asks the parent for the text through
    // LVN_GETDISPINFOA.
    cb.pszText = LPSTR_TEXTCALLBACK;
    ASSERT_EQ(SendMessage(h, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&cb)), 2);
    std::string got = text(h, 2, 0, 4096);
    // The caller's 4096 is not the limit here. The text ends at 1023 characters, one short of
    // 1024, which leaves the terminator its place.
    EXPECT_EQ(got.size(), 1023u);
    EXPECT_EQ(got.find_first_not_of('x'), std::string::npos);
    answer = nullptr;

    // Bytes that are not UTF-8 show as Windows-1252: the same pixels as the UTF-8 form.
    DestroyWindow(h);
    HWND a = list(LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 200, 40);
    // Built by hand because list() would put it on top of the first list, and overlapping windows
    // could not be compared.
    HWND b = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 300, 300, 200, 40,
                            host, nullptr, nullptr, nullptr);
    LVCOLUMNA col{LVCF_WIDTH, 0, 150, nullptr, 0, 0, 0, 0};
    SendMessage(b, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    insert(a, 0, "Z\xC3\xBCrich", 0);
    insert(b, 0, "Z\xFCrich", 0);
    user::PaintAll();
    int differing = 0, inked = 0;
    // The compared strip of 80 by 16 pixels lies within the first column of both lists, though one
    // is 100 wide and the other 150.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 80; ++x) {
            COLORREF pa = user::GetWindowPixel(a, x, y);
            differing += pa != user::GetWindowPixel(b, x, y);
            inked += pa != GetSysColor(COLOR_WINDOW);
        }
    // Two blank lists would also be equal, so some text must have been drawn.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(differing, 0);
}

TEST_F(ListViewTest, OwnerDrawnReportRowsAreDrawnByTheParentAndDeletionIsTold)
{
    HWND h = list(LVS_REPORT | LVS_OWNERDRAWFIXED, 50, 300, 120);
    // list() has already painted the rows, so they are drawn again only once they are invalidated.
    InvalidateRect(h, nullptr, TRUE);
    listDrawn.clear();
    user::PaintAll();
    ASSERT_FALSE(listDrawn.empty());
    EXPECT_EQ(listDrawn.front(), 0u);
    EXPECT_LT(listDrawn.back(), 12u);  // only the visible rows
    // A click anywhere on an owner-drawn row selects it.
    RECT row = rectOf(h, 3, LVIR_BOUNDS);
    // x 150 is in the second column, well past the label.
    clickAt(h, 150, row.top + 2);
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);

    listNotes.clear();
    EXPECT_TRUE(SendMessage(h, LVM_DELETEITEM, 3, 0));
    EXPECT_FALSE(SendMessage(h, LVM_DELETEITEM, 99, 0));
    // Row 99 does not exist, so that call fails silently: two calls, one note.
    ASSERT_EQ(codes(), (std::vector<UINT>{LVN_DELETEITEM}));
    // The selection goes with the deleted row and does not pass to its neighbour.
    EXPECT_EQ(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
    listNotes.clear();
    SendMessage(h, LVM_DELETEALLITEMS, 0, 0);
    // Row 3 is already gone, which leaves 49. A non-zero reply to the first note would have
    // suppressed the one per row.
    EXPECT_EQ(listNotes.size(), 1u + 49u);  // LVN_DELETEALLITEMS answered 0: one LVN_DELETEITEM per row
    EXPECT_EQ(SendMessage(h, LVM_GETITEMCOUNT, 0, 0), 0);

    // Bad arguments change nothing.
    EXPECT_FALSE(SendMessage(h, LVM_GETITEMA, 0, 0));
    // Failure is -1 here because 0 is a valid index. The column calls below fail because 9 is
    // beyond the two columns.
    EXPECT_EQ(SendMessage(h, LVM_INSERTITEMA, 0, 0), -1);
    EXPECT_FALSE(SendMessage(h, LVM_SETCOLUMNWIDTH, 9, 10));
    EXPECT_FALSE(SendMessage(h, LVM_GETCOLUMNA, 9, 0));
}
