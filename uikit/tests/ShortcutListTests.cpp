// The shortcut list: items one under the other with their spacing, hit testing, hover and press
// looks, click notifications, the arrow buttons and their repeat, the view menu, dragging items within
// and between lists, and the list panes of the shortcut bar.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/SysColors.h"
#include "platform/user/Desktop.h"
#include "uikit/controls/SECShortcutBar.h"
#include "uikit/controls/SECShortcutListCtrl.h"
#include "uikit/controls/ShortcutListResources.h"
#include "uikit/controls/XPColors.h"
#include "uikit/tests/ControlsTestSupport.h"
#include "uikit/tests/ListTestSupport.h"

namespace {

// Notes which view commands carry a check mark when the menu is handed to the hook, that is,
// before the user has picked anything.
class MenuRecordingList : public SECShortcutListCtrl {
public:
    void OnContextMenuHook(CMenu* menu) override
    {
        // Looking up by command also finds entries inside a popup. A missing command returns all
        // bits set and would read as checked.
        largeChecked = (menu->GetMenuState(uikit::kLargeIconCommand, MF_BYCOMMAND) & MF_CHECKED) != 0;
        smallChecked = (menu->GetMenuState(uikit::kSmallIconCommand, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    bool largeChecked = false;
    bool smallChecked = false;
};

// Sets up what the list tests share: a window that receives the notifications, an image list with
// a red and a green icon, and two lists. Only the lists that a test needs are created, through
// Make.
class ShortcutList : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_TRUE(notify.CreateEx(0, nullptr, "Notify", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr));
        // The notifications go to a window other than the lists' parent. For an item click the
        // header is the start of a larger record, so it may be cast once the code has been
        // checked.
        notify.onNotify = [this](NMHDR* header) -> LRESULT {
            if (header->code == WM_SHORTCUT_ITEMCLICK)
                clicked.push_back(reinterpret_cast<SECShortcutListNotify*>(header)->iItem);
            return 0;
        };
        // Image 0 is red and image 1 green. The pixel tests rely on this order.
        images.Create(32, 32, ILC_COLOR32, 0, 4);
        icons[0] = MakeSquareIcon(32, RGB(200, 0, 0));
        icons[1] = MakeSquareIcon(32, RGB(0, 200, 0));
        images.Add(icons[0]);
        images.Add(icons[1]);
    }
    void TearDown() override
    {
        // The lists go first, while the notification window and the host still exist. A list that
        // the test never created is skipped.
        if (list.m_hWnd != nullptr)
            list.DestroyWindow();
        if (other.m_hWnd != nullptr)
            other.DestroyWindow();
        notify.DestroyWindow();
        for (HICON icon : icons)
            ::DestroyIcon(icon);
        ControlsTest::TearDown();
    }
    void Make(SECShortcutListCtrl& target, const RECT& rect, const std::vector<std::string>& labels)
    {
        ASSERT_TRUE(target.Create(WS_CHILD | WS_VISIBLE, rect, &host, 5));
        // The notification window and the images are set before the first item goes in.
        target.SetNotifyWnd(&notify);
        target.SetImageList(&images, LVSIL_NORMAL);
        // The images alternate, so items 0 and 2 are red and item 1 is green.
        for (size_t i = 0; i < labels.size(); ++i)
            target.InsertItem(static_cast<int>(i), labels[i].c_str(), static_cast<int>(i % 2));
        user::PumpPending();
    }
    // The middle of an item's icon, in the list's client coordinates.
    CPoint IconPoint(SECShortcutListCtrl& target, int item)
    {
        RECT cell{};
        target.GetCellRect(item, 0, &cell, 0);
        CRect client;
        target.GetClientRect(&client);
        // Icons are centred across the list, 2 pixels below the top of the cell, and 16 is half
        // their height. In a list 200 wide this gives x = 100 and y = top + 18.
        return CPoint(client.Width() / 2, cell.top + 2 + 16);
    }
    CPoint ToDesktop(SECShortcutListCtrl& target, CPoint p)
    {
        target.ClientToScreen(&p);
        return p;
    }
    // Gives the labels from top to bottom, so that a whole order can be compared at once after a
    // drag.
    std::vector<std::string> Labels(SECShortcutListCtrl& target)
    {
        std::vector<std::string> out;
        for (int i = 0; i < target.GetItemCount(); ++i)
            out.emplace_back(target.GetItemText(i, 0).GetString());
        return out;
    }

    listtest::NotifyHost notify;
    CImageList images;
    HICON icons[2] = {};
    std::vector<int> clicked;
    MenuRecordingList list;
    SECShortcutListCtrl other;
};

TEST_F(ShortcutList, CreationStylesColoursAndHitTesting)
{
    Make(list, RECT{0, 0, 200, 280}, {"Track", "Signals", "Scenery"});
    // Create was given only the child and visible styles, so the list must have added these
    // itself.
    EXPECT_TRUE(list.HasListStyle(0x2040));
    EXPECT_TRUE(list.HasListExStyle(0x04000000));
    EXPECT_EQ(list.GetBkColor(), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(list.GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(list.GetSelTextBkColor(), ::GetSysColor(COLOR_INACTIVECAPTION));
    list.SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(list.GetSelTextColor(), RGB(1, 2, 3));  // the selected text follows the text colour

    RECT first{}, second{};
    list.GetCellRect(0, 0, &first, 0);
    list.GetCellRect(1, 0, &second, 0);
    // The spacing stands above the first item as well as between items, which is why a drop before
    // the first item has a gap to aim at.
    EXPECT_EQ(first.top, SECShortcutListCtrl::kItemSpacing);
    EXPECT_EQ(second.top, first.bottom + SECShortcutListCtrl::kItemSpacing);

    // An item covers the whole width of the list: a point left of its icon still belongs to it,
    // only with another flag. The spacing belongs to no item, and x = 250 lies outside the width
    // of 200.
    struct Case {
        const char* name;
        CPoint point;
        int item;
        UINT flags;
    } cases[] = {
        {"icon", IconPoint(list, 1), 1, treelist::kHitIcon},
        {"left of the icon", CPoint(10, IconPoint(list, 1).y), 1, treelist::kHitLeftOfLabel},
        {"label", CPoint(100, second.bottom - 7), 1, treelist::kHitLabel},
        {"spacing above the first", CPoint(100, 5), -1, treelist::kHitNowhere},
        {"below every item", CPoint(100, 270), -1, treelist::kHitNowhere},
        {"outside right", CPoint(250, 20), -1, treelist::kHitRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT flags = 0;
        EXPECT_EQ(list.HitTest(c.point.x, c.point.y, &flags, nullptr), c.item);
        EXPECT_EQ(flags, c.flags);
    }
    const CPoint up = CRect(list.GetUpButton()->m_rect).CenterPoint();
    // The arrow buttons are reported through a special return value in place of an item index, and
    // the flags pointer may be null.
    EXPECT_EQ(list.HitTest(up.x, up.y, nullptr, nullptr), SECShortcutListCtrl::kHitUpButton);
    const CRect down(list.GetDownButton()->m_rect);
    // The button keeps 5 pixels from the right edge of the list and is as high as the arrow of a
    // system scroll bar.
    EXPECT_EQ(down.right, 200 - 5);
    EXPECT_EQ(down.Height(), ::GetSystemMetrics(SM_CYVSCROLL));
}

TEST_F(ShortcutList, PressReleaseAndHoverLooksWithClickNotifications)
{
    Make(list, RECT{0, 0, 200, 280}, {"Track", "Signals", "Scenery"});
    const CPoint icon = ToDesktop(list, IconPoint(list, 1));
    user::InjectMouseMove(icon.x, icon.y);
    user::PumpPending();
    EXPECT_EQ(list.GetItemLook(1), SECShortcutListCtrl::kLookHot);
    EXPECT_EQ(list.GetHoverIndex(), 1);
    // Hovering over an icon also starts the timer.
    EXPECT_NE(list.GetScrollTimer(), 0u);

    user::InjectMouseButton(user::LeftButton, true, icon.x, icon.y);
    user::PumpPending();
    EXPECT_EQ(list.GetItemLook(1), SECShortcutListCtrl::kLookPressed);
    user::InjectMouseButton(user::LeftButton, false, icon.x, icon.y);
    user::PumpPending();
    // The pointer is still over the icon after the release, so the look goes back to hot and not
    // to plain.
    EXPECT_EQ(list.GetItemLook(1), SECShortcutListCtrl::kLookHot);
    // One click on an icon produces two messages: the general click, and the item click with the
    // index.
    EXPECT_EQ(notify.Count(NM_CLICK), 1);
    EXPECT_EQ(clicked, (std::vector<int>{1}));

    // A click beside the icon is a click on the item, not on its icon or label.
    const CPoint beside = ToDesktop(list, CPoint(10, IconPoint(list, 0).y));
    user::Click(beside.x, beside.y);
    user::PumpPending();
    EXPECT_EQ(notify.Count(NM_CLICK), 2);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(list.GetItemLook(0), 0u);
    EXPECT_EQ(list.GetItemLook(1), 0u);  // leaving the icon cleared every look

    // Pixels: the hot frame is light at the top-left and black at the bottom-right of the icon.
    user::InjectMouseMove(icon.x, icon.y);
    user::PumpPending();
    const CPoint at = IconPoint(list, 1);
    // The icon covers 16 pixels left of its middle and 15 to the right, so with the middle at 100
    // it runs from 84 to 115. The light edge is read at 83, right beside it, and the black one at
    // 117, one pixel further out.
    EXPECT_EQ(listtest::PixelAt(list, at.x - 17, at.y), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(listtest::PixelAt(list, at.x + 17, at.y), RGB(0, 0, 0));
    EXPECT_EQ(listtest::PixelAt(list, at.x, at.y), RGB(0, 200, 0));

    // Item 1 was hot and now becomes item 0. The hover index is reset, so it cannot point at a
    // wrong or missing item.
    list.DeleteItem(0);
    EXPECT_EQ(list.GetHoverIndex(), -1);
}

// The flat look frames a hot or pressed icon one pixel closer on the right and bottom, in the
// menu colours instead of the raised and sunk edges.
TEST_F(ShortcutList, FlatLookFramesTheIconInMenuColours)
{
    Make(list, RECT{0, 0, 200, 280}, {"Track", "Signals", "Scenery"});
    list.SetFlatLook(TRUE);
    const CPoint icon = ToDesktop(list, IconPoint(list, 1));
    const CPoint at = IconPoint(list, 1);
    // Read after the look has been switched, so the comparison uses the background that is really
    // in effect.
    const COLORREF back = list.GetBkColor();
    user::InjectMouseMove(icon.x, icon.y);
    user::PumpPending();
    ASSERT_EQ(list.GetItemLook(1), SECShortcutListCtrl::kLookHot);
    // Forces the painting at once; the pixels read next would otherwise depend on a paint message
    // still to come.
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(listtest::PixelAt(list, at.x - 17, at.y), SECGetXPColor(6));
    // The frame now lies at 116, directly beside the icon, and 117 shows plain background. In the
    // raised look the black edge was at 117.
    EXPECT_EQ(listtest::PixelAt(list, at.x + 16, at.y), SECGetXPColor(6));
    EXPECT_EQ(listtest::PixelAt(list, at.x + 17, at.y), back);
    EXPECT_EQ(listtest::PixelAt(list, at.x, at.y), RGB(0, 200, 0));

    user::InjectMouseButton(user::LeftButton, true, icon.x, icon.y);
    user::PumpPending();
    ASSERT_EQ(list.GetItemLook(1), SECShortcutListCtrl::kLookPressed);
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The pressed frame has the same place as the hot one and differs only in its colour.
    EXPECT_EQ(listtest::PixelAt(list, at.x - 17, at.y), SECGetXPColor(8));
    EXPECT_EQ(listtest::PixelAt(list, at.x + 16, at.y), SECGetXPColor(8));
    user::InjectMouseButton(user::LeftButton, false, icon.x, icon.y);
    user::PumpPending();
    // An item that is neither hot nor pressed has no visible frame.
    const CPoint other = IconPoint(list, 0);
    EXPECT_EQ(listtest::PixelAt(list, other.x - 17, other.y), back);
}

// The insertion mark: black triangles at both ends pointing inwards, joined by a line at their
// tips; at the top of the list the tips sit 9 pixels above the bottom, at its end 9 below the top.
TEST_F(ShortcutList, InsertionMarkTrianglesAndLine)
{
    Make(list, RECT{0, 0, 200, 280}, {"Track"});
    struct Case {
        int where, tipY;
    };
    // The rectangle runs from y = 10 to 30. An ordinary mark has its tips in the middle, at 20; at
    // the top of the list they are at 30 - 9 = 21, at the end at 10 + 9 = 19.
    const RECT mark{10, 10, 110, 30};
    for (const Case& c : {Case{0, 20}, Case{SECShortcutListCtrl::kMarkTop, 21}, Case{SECShortcutListCtrl::kMarkEnd, 19}}) {
        SCOPED_TRACE(c.where);
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        // Made to match the screen, because a bitmap matching the fresh memory context would be
        // monochrome.
        bitmap.CreateCompatibleBitmap(&screen, 120, 40);
        CBitmap* old = dc.SelectObject(&bitmap);
        const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
        dc.FillSolidRect(0, 0, 120, 40, white);
        list.DrawDropMarker(&dc, mark, c.where);
        // The right side of the rectangle is not part of it, so 10 and 109 are the outermost black
        // columns and 9 and 110 must stay white.
        for (int x : {10, 40, 60, 109})
            EXPECT_EQ(dc.GetPixel(x, c.tipY), black) << x;
        EXPECT_EQ(dc.GetPixel(9, c.tipY), white);
        EXPECT_EQ(dc.GetPixel(110, c.tipY), white);
        // Only the triangles reach off the line.
        EXPECT_EQ(dc.GetPixel(60, c.tipY - 2), white);
        EXPECT_EQ(dc.GetPixel(60, c.tipY + 2), white);
        // The mark at the end of the list is probed above its line, the others below it.
        const int off = c.where == SECShortcutListCtrl::kMarkEnd ? -2 : 2;
        EXPECT_EQ(dc.GetPixel(11, c.tipY + off), black);
        EXPECT_EQ(dc.GetPixel(108, c.tipY + off), black);
        dc.SelectObject(old);
    }
}

TEST_F(ShortcutList, ArrowButtonsShowWhereItemsAreHiddenAndRepeatWhileHeld)
{
    std::vector<std::string> labels;
    // Eight items do not fit into a height of 150, so there is something to scroll.
    for (int i = 0; i < 8; ++i)
        labels.push_back("Item " + std::to_string(i));
    Make(list, RECT{0, 0, 200, 150}, labels);
    const CRect up(list.GetUpButton()->m_rect);
    const CRect down(list.GetDownButton()->m_rect);
    const COLORREF back = list.GetBkColor();
    // At the top: no up button, a down button.
    EXPECT_EQ(listtest::PixelAt(list, up.left + 1, up.top + 1), back);
    EXPECT_NE(listtest::PixelAt(list, down.left + 1, down.top + 1), back);

    // Timers now run only as far as the test moves the clock, which makes the repeat predictable.
    user::UseVirtualClock(true);
    const CPoint press = ToDesktop(list, down.CenterPoint());
    user::InjectMouseMove(press.x, press.y);
    user::InjectMouseButton(user::LeftButton, true, press.x, press.y);
    user::PumpPending();
    // The press itself scrolls by one item, without waiting for the timer.
    EXPECT_EQ(list.GetTopIndex(), 1);
    // 260 milliseconds of holding give exactly one repeat, from 1 to 2.
    user::AdvanceClock(260);
    user::PumpPending();
    EXPECT_EQ(list.GetTopIndex(), 2);
    user::InjectMouseButton(user::LeftButton, false, press.x, press.y);
    user::PumpPending();
    // More than twice that time passes after the release and nothing moves, so the repeat has
    // really ended.
    user::AdvanceClock(600);
    user::PumpPending();
    EXPECT_EQ(list.GetTopIndex(), 2);
    EXPECT_FALSE(list.GetDownButton()->IsPressed());
    EXPECT_NE(listtest::PixelAt(list, up.left + 1, up.top + 1), back);

    // The wheel scrolls one item per message; never past the last item shown at the bottom.
    list.SetFocus();
    const CPoint inside = ToDesktop(list, CPoint(100, 60));
    // Twenty notches are more than eight items can take, so the list must stop by itself at its
    // last position.
    for (int i = 0; i < 20; ++i)
        user::InjectWheel(-120, inside.x, inside.y);
    user::PumpPending();
    EXPECT_EQ(list.GetBottomIndex(), 7);
    EXPECT_EQ(list.GetTopIndex(), list.GetMaxTopIndex());
    EXPECT_EQ(listtest::PixelAt(list, down.left + 1, down.top + 1), back);
    // The clock is shared by all tests and has to be put back.
    user::UseVirtualClock(false);
}

TEST_F(ShortcutList, ContextMenuSwitchesTheView)
{
    Make(list, RECT{0, 0, 200, 280}, {"Track"});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(uikit::kShortcutListMenu));
    CString name;
    menu.GetMenuString(0, name, MF_BYPOSITION);
    EXPECT_EQ(name, "ShortcutList Menu");
    CString status;
    EXPECT_TRUE(status.LoadString(uikit::kSmallIconCommand));
    EXPECT_EQ(status, "Small Icon\nSmall Icon");

    // The keys are queued before the menu opens, because the menu runs its own message loop inside
    // SendMessage and takes them from there. Two steps down reach the second entry, and Return
    // picks it.
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(50, 50));
    user::PumpPending();
    // The hook ran before the choice, so it saw the large view still checked.
    EXPECT_TRUE(list.largeChecked);
    EXPECT_FALSE(list.smallChecked);
    EXPECT_EQ(list.GetListStyle() & treelist::kViewMask, 1u);
    // The command also works when it is sent directly, without the menu.
    list.SendMessage(WM_COMMAND, uikit::kLargeIconCommand);
    EXPECT_EQ(list.GetListStyle() & treelist::kViewMask, 0u);
}

class ShortcutListDrag : public ShortcutList {
protected:
    // Presses on an item's icon, moves past the slop, then to `to` (list client point) and releases.
    void Drag(SECShortcutListCtrl& from, int item, SECShortcutListCtrl& into, CPoint to)
    {
        // Both points are worked out before any input, since a drop changes where the items are.
        const CPoint start = ToDesktop(from, IconPoint(from, item));
        const CPoint end = ToDesktop(into, to);
        user::InjectMouseMove(start.x, start.y);
        user::InjectMouseButton(user::LeftButton, true, start.x, start.y);
        user::InjectMouseMove(start.x, start.y + 3);   // inside the slop: no drag yet
        user::InjectMouseMove(start.x, start.y + 8);   // the drag starts here
        // The end point is sent twice, so the target gets a move after the one with which the
        // pointer arrives.
        user::InjectMouseMove(end.x, end.y);
        user::InjectMouseMove(end.x, end.y);
        user::InjectMouseButton(user::LeftButton, false, end.x, end.y);
        // The input is queued as a whole and handled here, from the press to the drop.
        user::PumpPending();
    }
    // A point in the spacing after an item (-1: above the first).
    CPoint GapAfter(SECShortcutListCtrl& target, int item)
    {
        // The spacing above the first item reaches from the top of the list to its cell, and 5
        // lies inside it.
        if (item < 0)
            return CPoint(100, 5);
        RECT cell{};
        target.GetCellRect(item, 0, &cell, 0);
        return CPoint(100, cell.bottom + SECShortcutListCtrl::kItemSpacing / 2);
    }
    // Drops a record as though another list had dragged it.
    DROPEFFECT DropRecord(const SECShortcutListCtrl::DragItem& item, CPoint to)
    {
        // The button goes down outside the list, where the other list would be.
        user::InjectMouseButton(user::LeftButton, true, 300, 250);
        // The press is handled before the drag begins, so the button already counts as held down.
        user::PumpPending();
        COleDataSource data;
        // The data source takes over the memory block, so it is not freed here.
        data.CacheGlobalData(SECShortcutListCtrl::DragFormat(), SECShortcutListCtrl::EncodeDragItem(item));
        const CPoint end = ToDesktop(list, to);
        user::InjectMouseMove(end.x, end.y);
        user::InjectMouseMove(end.x, end.y);
        user::InjectMouseButton(user::LeftButton, false, end.x, end.y);
        // The drag runs its own loop until the button comes up, so the moves and the release must
        // be queued before this call. The result tells whether the list accepted the record.
        return data.DoDragDrop(DROPEFFECT_MOVE);
    }
};

TEST_F(ShortcutListDrag, ItemsMoveToTheGapWithinAndBetweenLists)
{
    Make(list, RECT{0, 0, 190, 280}, {"A", "B", "C"});
    // The value marks item A, to show that a move takes the item data along.
    list.SetItemData(0, 0x1234);
    Make(other, RECT{200, 0, 390, 280}, {"X"});
    // A goes into the gap after C. The item leaves its old place, so it ends at index 2 and not 3.
    Drag(list, 0, list, GapAfter(list, 2));
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(list.GetItemData(2), 0x1234);
    EXPECT_EQ(notify.Count(WM_SHORTCUT_ITEMDROP), 1);

    Drag(list, 2, list, GapAfter(list, -1));
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"A", "B", "C"}));

    // Onto an item: refused, nothing moves. Less than the slop: no drag at all.
    Drag(list, 0, list, IconPoint(list, 2));
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"A", "B", "C"}));

    // Between lists the item is moved and not copied: it disappears from the first list and stands
    // after X in the second.
    Drag(list, 1, other, GapAfter(other, 0));
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Labels(other), (std::vector<std::string>{"X", "B"}));
    EXPECT_EQ(other.GetItemCount(), 2);
}

TEST_F(ShortcutListDrag, ForeignRecordsAreRefusedAndUnknownImagesShowTheFirst)
{
    Make(list, RECT{0, 0, 200, 280}, {"A"});
    SECShortcutListCtrl::DragItem item;
    // The label has more than 300 bytes and ends in a character of two bytes; it must arrive
    // without being shortened or split.
    item.label = std::string(300, 'L') + "\xC3\xA9";
    item.image = 2;  // the list has images 0 and 1
    item.data = 77;
    // Any id other than that of this process marks the record as foreign, and then the list takes
    // nothing from it.
    item.source = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DropRecord(item, GapAfter(list, 0)), DROPEFFECT_NONE);
    EXPECT_EQ(list.GetItemCount(), 1);

    item.source = SECShortcutListCtrl::ProcessId();
    EXPECT_EQ(DropRecord(item, GapAfter(list, 0)), DROPEFFECT_MOVE);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(std::string(list.GetItemText(1, 0).GetString()), item.label);
    LVITEMA record{};
    record.mask = LVIF_IMAGE;
    record.iItem = 1;
    ASSERT_TRUE(list.GetItem(&record, false, false));
    // The record asked for image 2. The list does not know it, so the new item shows image 0 and
    // is not refused.
    EXPECT_EQ(record.iImage, 0);
    EXPECT_EQ(list.GetItemData(1), 77);
}

TEST(ShortcutListRecord, OnlyWholeRecordsAreRead)
{
    SECShortcutListCtrl::DragItem item;
    item.label = "Turnout";
    item.image = 3;
    // A negative value shows that the sign survives the record.
    item.data = -5;
    HGLOBAL block = SECShortcutListCtrl::EncodeDragItem(item);
    SECShortcutListCtrl::DragItem read;
    ASSERT_TRUE(SECShortcutListCtrl::DecodeDragItem(block, &read));
    EXPECT_EQ(read.label, "Turnout");
    EXPECT_EQ(read.image, 3);
    EXPECT_EQ(read.data, -5);
    const SIZE_T size = GlobalSize(block);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    // The bytes are copied out so that the block can be freed and the record cut or changed at
    // will below.
    std::vector<unsigned char> whole(bytes, bytes + size);
    GlobalUnlock(block);
    GlobalFree(block);
    // A record that lacks even one byte must be refused, down to an empty block. This also means
    // that the encoded block has no spare bytes at its end.
    for (SIZE_T cut = 0; cut < size; ++cut) {
        HGLOBAL part = GlobalAlloc(GMEM_MOVEABLE, cut);
        if (cut > 0)
            std::memcpy(GlobalLock(part), whole.data(), cut);
        GlobalUnlock(part);
        EXPECT_FALSE(SECShortcutListCtrl::DecodeDragItem(part, &read)) << cut;
        GlobalFree(part);
    }
    // The length now claims far more than the 7 letters of the label, while the block keeps its
    // size. The reader has to check it against the block before copying.
    whole[16 + 12] = 0xFF;  // a label length past the block
    HGLOBAL bad = GlobalAlloc(GMEM_MOVEABLE, whole.size());
    std::memcpy(GlobalLock(bad), whole.data(), whole.size());
    GlobalUnlock(bad);
    EXPECT_FALSE(SECShortcutListCtrl::DecodeDragItem(bad, &read));
    GlobalFree(bad);
    EXPECT_FALSE(SECShortcutListCtrl::DecodeDragItem(nullptr, &read));
}

class ShortcutBarLists : public ControlsTest {};

TEST_F(ShortcutBarLists, ListEntriesOwnTheirListsAndTakeTheBarsColours)
{
    // The bar is local to the test, and the lists are made by the bar itself, so no pane objects
    // are kept here.
    SECShortcutBar bar;
    ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | BAR_VERTICAL, 1));
    bar.MoveWindow(0, 0, 200, 300);
    auto* first = dynamic_cast<SECListBar*>(bar.AddListBar("Tools"));
    ASSERT_NE(first, nullptr);
    SECShortcutListCtrl* list = first->GetListCtrl();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetDlgCtrlID(), static_cast<int>(SECShortcutBar::kFirstPaneId));
    auto* inserted = dynamic_cast<SECListBar*>(bar.InsertListBar(0, "Parts"));
    ASSERT_NE(inserted, nullptr);
    // The new entry takes index 0 and pushes the first one to 1. The ids of the lists follow the
    // order in which they were made, not their position.
    EXPECT_EQ(bar.GetBar(1), first);
    EXPECT_EQ(inserted->GetListCtrl()->GetDlgCtrlID(), static_cast<int>(SECShortcutBar::kFirstPaneId + 1));
    // Index 5 is past the two entries, so nothing is made.
    EXPECT_EQ(bar.InsertListBar(5, "Nowhere"), nullptr);

    EXPECT_EQ(first->AddItem("Straight", 0), 0);
    EXPECT_EQ(first->AddItem("Curve", 0), 1);
    first->SetItemData(1, 9);
    EXPECT_EQ(first->GetItemCount(), 2);
    EXPECT_EQ(first->GetItemText(1), "Curve");
    EXPECT_EQ(first->GetItemData(1), 9);
    EXPECT_TRUE(first->DeleteItem(0));
    EXPECT_EQ(first->GetItemTextString(0), "Curve");

    // With an index the colour goes to that list alone, and entry 0 keeps its default. Without one
    // it also reaches entry 0.
    bar.SetListBkColor(RGB(10, 20, 30), 1);
    EXPECT_EQ(list->GetBkColor(), RGB(10, 20, 30));
    EXPECT_EQ(bar.GetListBkColor(1), RGB(10, 20, 30));
    EXPECT_EQ(bar.GetListBkColor(0), ::GetSysColor(COLOR_BTNSHADOW));
    bar.SetListBkColor(RGB(40, 50, 60));
    EXPECT_EQ(bar.GetListBkColor(0), RGB(40, 50, 60));

    bar.SetFlatLook(TRUE);
    // The bar passes the flat look on to its lists, which changes the background of their selected
    // text as well.
    EXPECT_TRUE(list->GetFlatLook());
    EXPECT_EQ(list->GetSelTextBkColor(), RGB(255, 0, 0));

    // The handle is saved first, because the list object goes away with its entry and must not be
    // used after RemoveBar.
    const HWND listWindow = list->m_hWnd;
    EXPECT_TRUE(bar.RemoveBar(1));
    EXPECT_FALSE(::IsWindow(listWindow));
    bar.DestroyWindow();
}

}  // namespace
