// Colour wells and the colour-well button: grid, custom cell, keyboard moves, the pop-up's
// messages, placement and closing, and what the button draws.

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "uikit/controls/SECColorWell.h"
#include "uikit/controls/SECWellButton.h"

namespace {

// Several windows write to one log, so an entry needs its receiver, and the order of the entries
// is the order of arrival across windows.
struct ColourMessage {
    HWND to;
    WPARAM id;
    COLORREF colour;
};

// A window of the given class that keeps every SECWM_COLORCHANGED it gets.
template <class Window>
class Recording : public Window {
public:
    // Only a reference is kept, so the log must outlive the window.
    explicit Recording(std::vector<ColourMessage>& log) : m_log(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The entry is made before the base class sees the message. If the base handler sends a
        // message on to the parent at once, the parent's entry then follows this one; logging
        // afterwards would reverse the two. The message is still passed on, so the window reacts
        // as usual.
        if (message == SECWM_COLORCHANGED)
            m_log.push_back({this->m_hWnd, wParam, static_cast<COLORREF>(lParam)});
        return Window::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<ColourMessage>& m_log;
};
using RecordingHost = Recording<CWnd>;
using RecordingWellButton = Recording<SECWellButton>;

// Fixture with one recording host at the desktop's origin. The host has no caption or border, so
// its client coordinates equal screen coordinates and a child at (20, 20)-(80, 44) can be clicked
// at (50, 32) without conversion.
class ColorWellTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        WindowSystemTest::TearDown();
    }
    // The screen point at the centre of a cell of a well.
    static CPoint CellCentre(SECColorWell& well, int column, int row)
    {
        // The grid need not start at the client corner, so its top-left goes in as the origin. The
        // result is in client coordinates and is converted because injected mouse input uses
        // screen points.
        CRect cell = well.GetCellRect(well.GetGridRect().TopLeft(), column, row);
        CPoint p = cell.CenterPoint();
        well.ClientToScreen(&p);
        return p;
    }
    // Declared before the host, which stores a reference to it: members are built in this order
    // and destroyed in reverse, so the log exists for the host's whole life.
    std::vector<ColourMessage> log;
    RecordingHost host{log};
};

TEST_F(ColorWellTest, PopupHoverSendsNothingAndAClickSendsOneToTheButtonAndOneToItsParent)
{
    RecordingWellButton button(log);
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 44), &host, 0x123));
    button.SetColor(RGB(255, 0, 0));
    user::PumpPending();
    user::Click(50, 32);
    user::PumpPending();
    // The pop-up object belongs to the button, and the pointer stays usable after its window
    // closes. That is why the closing checks at the end can still call it.
    SECPopupColorWell* popup = button.GetPopupWell();
    ASSERT_TRUE(popup->IsActive());
    ASSERT_TRUE(popup->GetSafeHwnd());
    int column = -1, row = -1;
    popup->GetSelection(column, row);
    EXPECT_EQ(popup->GetCellColor(column, row), RGB(255, 0, 0));  // opens on the button's colour

    // The last cell visited is (1, 2), and the selection must end there. The queue is pumped after
    // each move so that the cells are really entered one by one.
    for (const auto& [c, r] : {std::pair{0, 0}, {2, 1}, {3, 4}, {1, 2}}) {
        const CPoint p = CellCentre(*popup, c, r);
        user::InjectMouseMove(p.x, p.y);
        user::PumpPending();
    }
    popup->GetSelection(column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(log.empty());  // hovering only moves the highlight

    // The cell at column 2, row 3 holds pure green, which differs from the button's red and so
    // proves that a new colour arrives.
    const CPoint p = CellCentre(*popup, 2, 3);
    user::Click(p.x, p.y);
    user::PumpPending();
    // The choice travels in two hops: the pop-up tells its button with id 0, then the button tells
    // its parent with its own control id, 0x123. ASSERT guards the two index accesses that follow.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].to, button.GetSafeHwnd());
    EXPECT_EQ(log[0].id, 0u);
    EXPECT_EQ(log[0].colour, RGB(0, 255, 0));
    EXPECT_EQ(log[1].to, host.GetSafeHwnd());
    EXPECT_EQ(log[1].id, 0x123u);
    EXPECT_EQ(log[1].colour, RGB(0, 255, 0));
    EXPECT_EQ(button.GetColor(), RGB(0, 255, 0));
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(popup->GetSafeHwnd(), nullptr);
}

// Keeps the mouse clicks it gets, in its client coordinates.
class ClickTarget : public CWnd {
public:
    std::vector<CPoint> clicks;

protected:
    afx_msg void OnLButtonDown(UINT, CPoint point) { clicks.push_back(point); }
    DECLARE_MESSAGE_MAP()
};
// Without this map the click would end in CWnd's default handling and the vector would stay empty.
BEGIN_MESSAGE_MAP(ClickTarget, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(ColorWellTest, PopupStaysOpenForItsButtonAndAClickElsewhereClosesItAndGoesThrough)
{
    RecordingWellButton button(log);
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 44), &host, 7));
    ClickTarget target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 250, 200, 100, 50, host.GetSafeHwnd(), nullptr));
    user::Click(50, 32);
    user::PumpPending();
    SECPopupColorWell* popup = button.GetPopupWell();
    ASSERT_TRUE(popup->IsActive());
    // Kept to tell a pop-up that stayed open from one that was closed and opened anew: the latter
    // would be active too, but with a new window.
    const HWND first = popup->GetSafeHwnd();

    user::Click(30, 25);  // the owner button itself
    user::PumpPending();
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetSafeHwnd(), first);

    // The target starts at (250, 200), so this point is (20, 15) in its client area. One click has
    // to do both jobs, closing the pop-up and reaching the window under it.
    user::Click(270, 215);
    user::PumpPending();
    EXPECT_FALSE(popup->IsActive());
    ASSERT_EQ(target.clicks.size(), 1u);
    EXPECT_EQ(target.clicks[0], CPoint(20, 15));
    EXPECT_TRUE(log.empty());

    // Escape closes a new pop-up without a choice.
    user::Click(50, 32);
    user::PumpPending();
    ASSERT_TRUE(popup->IsActive());
    user::TypeKey(VK_ESCAPE);
    user::PumpPending();
    EXPECT_FALSE(popup->IsActive());
    EXPECT_TRUE(log.empty());
    target.DestroyWindow();
}

TEST_F(ColorWellTest, PopupOpensAboveNearTheBottomAndRightAlignedNearTheRightEdge)
{
    const RECT desktop = user::GetDesktopRect();
    struct Case {
        CRect button;
        bool above, rightAligned;
    };
    // The second button ends 6 pixels above the desktop's bottom, so nothing fits below it. The
    // third starts 70 pixels from the right edge, too little for a left-aligned pop-up. Both are
    // derived from the desktop's size rather than fixed numbers.
    const Case cases[] = {
        {CRect(100, 100, 160, 124), false, false},
        {CRect(100, desktop.bottom - 30, 160, desktop.bottom - 6), true, false},
        {CRect(desktop.right - 70, 100, desktop.right - 10, 124), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.top);
        SECPopupColorWell popup;
        // There is no real button here: the pop-up is placed from a rectangle in screen
        // coordinates, so the expected edges follow by arithmetic from it and the pop-up's own
        // size.
        ASSERT_TRUE(popup.CreatePopup(WS_VISIBLE, c.button, &host, TRUE));
        CRect r;
        popup.GetWindowRect(&r);
        EXPECT_EQ(r.top, c.above ? c.button.top - r.Height() : c.button.bottom);
        EXPECT_EQ(r.left, c.rightAligned ? c.button.right - r.Width() : c.button.left);
        popup.Close();
        EXPECT_FALSE(popup.IsActive());
    }
}

TEST_F(ColorWellTest, SetColorSelectsAGridCellOrShowsTheCustomCellAndShortensOtherOnce)
{
    SECColorWell well;
    // The last argument asks for the Other button, without which there is no custom cell; the
    // second well below passes FALSE.
    ASSERT_TRUE(well.Create(WS_VISIBLE, 10, 10, &host, 5, FALSE, TRUE));
    CButton* other = well.GetOtherButton();
    ASSERT_NE(other, nullptr);
    CString caption;
    other->GetWindowText(caption);
    EXPECT_EQ(caption, "&Other...");
    CRect wide;
    other->GetWindowRect(&wide);

    int c = -1, r = -1;
    well.SetColor(RGB(166, 202, 240));
    well.GetSelection(c, r);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 2);
    EXPECT_FALSE(well.IsCustomShown());

    // Two unknown colours in a row: the first brings up the custom cell and shortens the Other
    // button, the second must just replace the colour.
    well.SetColor(RGB(10, 20, 30));
    well.SetColor(RGB(40, 50, 60));
    well.GetSelection(c, r);
    // The grid has columns 0 to 3 and rows 0 to 4. The custom cell counts as column 3 of a row 5
    // that has no other cells.
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 5);
    EXPECT_TRUE(well.IsCustomShown());
    EXPECT_EQ(well.GetColor(), RGB(40, 50, 60));
    CRect narrow;
    other->GetWindowRect(&narrow);
    // The button gives up one cell's width plus a gap of 2 pixels. A second shortening would take
    // that amount twice and fail here.
    EXPECT_EQ(narrow.Width(), wide.Width() - 2 - well.GetCellRect(CPoint(0, 0), 0, 0).Width());
    EXPECT_TRUE(log.empty());  // setting a colour is not a choice

    // Without an Other button an unknown colour changes nothing.
    SECColorWell plain;
    ASSERT_TRUE(plain.Create(WS_VISIBLE, 200, 10, &host, 6, FALSE, FALSE));
    plain.SetColor(RGB(255, 255, 0));
    // The known yellow before it sits at (3, 3), so an ignored colour is recognised by the
    // selection still being there.
    plain.SetColor(RGB(1, 2, 3));
    plain.GetSelection(c, r);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 3);
    // A well without the Other button leaves Tab to the dialog, which uses it to move between
    // controls. The well that has one asks for the key itself.
    EXPECT_EQ(plain.SendMessage(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
    EXPECT_NE(well.SendMessage(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
}

TEST_F(ColorWellTest, ArrowKeysWrapAndReachTheCustomCellOnlyWhenShown)
{
    struct Case {
        bool custom;
        int column, row;
        UINT key;
        int toColumn, toRow;
    };
    // Left and right run through the cells in reading order, so left from (0, 2) goes to (3, 1).
    // Up and down stay in their column. A visible custom cell joins the ring after (3, 4) and
    // extends column 3 alone: down from (3, 4) reaches (3, 5), but down from (2, 4) still wraps to
    // (2, 0).
    const Case cases[] = {
        {false, 0, 0, VK_LEFT, 3, 4},  {true, 0, 0, VK_LEFT, 3, 5},  {true, 3, 5, VK_LEFT, 3, 4},
        {false, 0, 2, VK_LEFT, 3, 1},  {false, 3, 4, VK_RIGHT, 0, 0}, {true, 3, 4, VK_RIGHT, 3, 5},
        {true, 3, 5, VK_RIGHT, 0, 0},  {false, 3, 1, VK_RIGHT, 0, 2}, {false, 2, 0, VK_UP, 2, 4},
        {true, 3, 0, VK_UP, 3, 5},     {true, 3, 5, VK_UP, 3, 4},    {true, 3, 4, VK_DOWN, 3, 5},
        {true, 3, 5, VK_DOWN, 3, 0},   {true, 2, 4, VK_DOWN, 2, 0},  {false, 1, 1, VK_DOWN, 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.column << "," << k.row << " key " << k.key << " custom " << k.custom);
        SECColorWell well;
        ASSERT_TRUE(well.Create(WS_VISIBLE, 10, 10, &host, 9, FALSE, TRUE));
        // An unknown colour is what makes the custom cell appear. The Other button exists in all
        // rows, so its presence alone must not make the cell reachable.
        if (k.custom)
            well.SetColor(RGB(1, 2, 3));
        well.MoveSelection(k.column, k.row);
        // Drops whatever the setup may have reported, so that the count below covers the key press
        // alone.
        log.clear();
        well.SendMessage(WM_KEYDOWN, k.key);
        int c = -1, r = -1;
        well.GetSelection(c, r);
        EXPECT_EQ(c, k.toColumn);
        EXPECT_EQ(r, k.toRow);
        ASSERT_EQ(log.size(), 1u);  // the embedded well reports every move
        EXPECT_EQ(log[0].id, 9u);
        EXPECT_EQ(log[0].colour, well.GetColor());
    }
}

TEST_F(ColorWellTest, WellButtonDrawsArrowAndSwatchAndADisabledOneNoSwatch)
{
    SECWellButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 44), &host, 3));
    button.SetColor(RGB(0, 0, 255));
    button.RedrawWindow();
    // The pixels are read from the window's surface, so painting has to be finished first.
    user::PaintAll();
    const HWND h = button.GetSafeHwnd();
    // 60 x 24: the face is (2, 2)-(57, 21) inside the frame and the one-pixel inset.
    EXPECT_EQ(user::GetWindowPixel(h, 20, 12), RGB(0, 0, 255));
    EXPECT_EQ(user::GetWindowPixel(h, 5, 4), RGB(0, 0, 0));  // the swatch's black frame
    // A dark column beside a light one makes the separator look engraved.
    EXPECT_EQ(user::GetWindowPixel(h, 47, 10), ::GetSysColor(COLOR_BTNSHADOW));  // separator
    EXPECT_EQ(user::GetWindowPixel(h, 48, 10), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(user::GetWindowPixel(h, 50, 10), RGB(0, 0, 0));  // the arrow: 5, 3 and 1 pixels wide
    // The arrow shrinks by a pixel on either side per row: row 10 covers 50 to 54, row 11 covers
    // 51 to 53 and row 12 just 52. So (51, 12) must already show the face.
    EXPECT_EQ(user::GetWindowPixel(h, 52, 12), RGB(0, 0, 0));
    EXPECT_EQ(user::GetWindowPixel(h, 51, 12), ::GetSysColor(COLOR_BTNFACE));

    button.EnableWindow(FALSE);
    button.RedrawWindow();
    user::PaintAll();
    // These two checks ask only that the swatch and its frame are gone, and leave open which
    // colour takes their place.
    EXPECT_NE(user::GetWindowPixel(h, 20, 12), RGB(0, 0, 255));
    EXPECT_NE(user::GetWindowPixel(h, 5, 4), RGB(0, 0, 0));
    EXPECT_EQ(user::GetWindowPixel(h, 52, 12), ::GetSysColor(COLOR_BTNSHADOW));  // engraved, still there
    button.DestroyWindow();
}

}  // namespace
