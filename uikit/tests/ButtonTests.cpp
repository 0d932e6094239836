// Owner-drawn, bitmap and menu buttons: frames, the flat look, default-button bookkeeping, image
// layout and the bitmaps whose greys follow the button colours.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/Resources.h"
#include "platform/user/System.h"
#include "uikit/controls/ControlResources.h"
#include "uikit/controls/SECBitmapButton.h"
#include "uikit/controls/SECMenuButton.h"

namespace {

// A parent that plays the dialog's part in the default-button exchange.
class DefaultKeeper : public CWnd {
public:
    // An id of 0 stands for no default button, so a real button can't use it here.
    UINT defaultId = 0;

protected:
    // The reply packs the id into the low word and DC_HASDEFID into the high word, the form a
    // dialog uses; a plain 0 says there is no default.
    afx_msg LRESULT OnGetDefId(WPARAM, LPARAM) { return defaultId ? MAKELONG(defaultId, DC_HASDEFID) : 0; }
    afx_msg LRESULT OnSetDefId(WPARAM id, LPARAM)
    {
        defaultId = static_cast<UINT>(id);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DefaultKeeper, CWnd)
    ON_MESSAGE(DM_GETDEFID, OnGetDefId)
    ON_MESSAGE(DM_SETDEFID, OnSetDefId)
END_MESSAGE_MAP()

class CountingButton : public SECBitmapButton {
public:
    int clicks = 0;
    // The base class is not called: the tests need just the number of clicks.
    void OnClicked() override { ++clicks; }
};

class ButtonTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        // The arrow pictures used by the buttons come from these resources, so they are loaded
        // before a button is created.
        ASSERT_TRUE(uikit::LoadControlResources());
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        WindowSystemTest::TearDown();
    }
    static void Repaint(CWnd& w)
    {
        // RedrawWindow marks the window for painting and PaintAll carries it out, so pixels can be
        // read as soon as this returns.
        w.RedrawWindow();
        user::PaintAll();
    }
    DefaultKeeper host;
};

TEST_F(ButtonTest, SysColourBitmapsTakeTheButtonColoursOnlyBelowSixteenBits)
{
    // Both pictures have the same three pixels and differ in depth: 4 bits in the first, 24 in the
    // second. Just the first may take on the button colours.
    ASSERT_TRUE(user::LoadResourceScript("23990 BITMAP 3, 1, 4\nBEGIN\n \".+#\"\nEND\n"
                                         "23991 BITMAP 3, 1, 24\nBEGIN\n \".+#\"\nEND\n"));
    const INT elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNTEXT};
    const COLORREF colours[] = {RGB(10, 200, 30), RGB(90, 0, 90), RGB(0, 0, 170)};
    // System colours are shared by everything drawn later, so the old values are kept and set
    // again after the loop.
    COLORREF saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = ::GetSysColor(elements[i]);
    ASSERT_TRUE(::SetSysColors(3, elements, colours));
    struct Case {
        UINT id;
        COLORREF expected[3];
    };
    // The 4-bit picture shows the three colours set above in the order face, shadow, text. The
    // 24-bit one keeps its light grey, dark grey and black.
    const Case cases[] = {{23990, {RGB(10, 200, 30), RGB(90, 0, 90), RGB(0, 0, 170)}},
                          {23991, {RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 0)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CBitmap bitmap;
        ASSERT_TRUE(SECLoadSysColorBitmap(bitmap, MAKEINTRESOURCE(c.id)));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dc.GetPixel(x, 0), c.expected[x]) << x;
        // The bitmap must leave the DC before it can be deleted.
        dc.SelectObject(old);
    }
    ::SetSysColors(3, elements, saved);
    CBitmap missing;
    EXPECT_FALSE(SECLoadSysColorBitmap(missing, MAKEINTRESOURCE(23992)));
    // After a failed load the bitmap object must still be empty, not half built.
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

TEST_F(ButtonTest, ImageLayoutFollowsTheImageStyle)
{
    struct Case {
        int style;
        CRect image, text;
    };
    // A 63 x 33 button: W = 60, H = 30; the down arrow is 7 x 4; margins 5.
    const Case cases[] = {
        {SECBitmapButton::kImageLeft, {5, 13, 12, 17}, {13, 0, 60, 30}},
        {SECBitmapButton::kImageRight, {48, 13, 55, 17}, {0, 0, 47, 30}},
        {SECBitmapButton::kImageAbove, {26, 5, 33, 9}, {0, 10, 60, 30}},
        {SECBitmapButton::kImageBelow, {26, 21, 33, 25}, {0, 0, 60, 20}},
        {SECBitmapButton::kImageOnly, {26, 13, 33, 17}, {0, 0, 0, 0}},
    };
    // On the left the arrow spans 5 to 12 and the text starts one pixel later, at 13. On the right
    // it starts at 60 - 5 - 7 = 48 and the text ends one pixel before, at 47. Centring truncates:
    // (60 - 7) / 2 = 26 across and (30 - 4) / 2 = 13 down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        SECBitmapButton button;
        ASSERT_TRUE(button.CreateWithBitmap("Go", WS_CHILD | WS_VISIBLE, c.style, uikit::kArrowDownBitmap,
                                            CRect(10, 10, 73, 43), &host, 40));
        EXPECT_EQ(button.GetImageRect(), c.image);
        if (c.style == SECBitmapButton::kImageOnly)
            EXPECT_TRUE(button.GetTextRect().IsRectEmpty());
        else
            EXPECT_EQ(button.GetTextRect(), c.text);
        // The owner-draw type survives the dialog manager's style changes.
        button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        // The low four bits of the style hold the button type. If it changed to a default push
        // button, the system would stop asking the owner to draw it.
        EXPECT_EQ(button.GetStyle() & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
        EXPECT_FALSE(button.SetBitmap(23999u));  // a missing picture keeps the old one
        EXPECT_EQ(button.GetImageRect(), c.image);
    }
}

TEST_F(ButtonTest, MenuButtonWithoutCaptionShowsOnlyTheArrowCentred)
{
    HMENU menu = ::CreatePopupMenu();
    SECMenuButton button;
    ASSERT_TRUE(button.CreateWithMenu("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 43, 34), &host, 41, menu));
    EXPECT_EQ(button.GetImageStyle(), SECBitmapButton::kImageOnly);
    Repaint(button);
    const HWND h = button.GetSafeHwnd();
    // 33 x 24: W = 30, H = 21, the 7 x 4 arrow at (11, 8) inside the frame's (1, 1) origin.
    std::vector<CPoint> black;
    // The scan leaves out the outer pixels, so black parts of a frame can't be counted as arrow.
    for (int y = 2; y < 21; ++y)
        for (int x = 2; x < 30; ++x)
            if (user::GetWindowPixel(h, x, y) == RGB(0, 0, 0))
                black.push_back(CPoint(x, y));
    // The down arrow's four rows shrink by two pixels each, from 7 to 1.
    ASSERT_EQ(black.size(), 7u + 5u + 3u + 1u);
    // The scan goes row by row, so the first hit is the arrow's top left corner, (11, 8) moved by
    // (1, 1), and the last one is its tip, three pixels further right and down.
    EXPECT_EQ(black.front(), CPoint(12, 9));
    EXPECT_EQ(black.back(), CPoint(15, 12));

    button.SetDirection(1);
    // The turned arrow is 4 x 7, so it is centred anew: (30 - 4) / 2 = 13 and (21 - 7) / 2 = 7.
    EXPECT_EQ(button.GetImageRect(), CRect(13, 7, 17, 14));
    button.DestroyWindow();
    EXPECT_EQ(button.GetMenu(), nullptr);
    EXPECT_TRUE(::IsMenu(menu));  // borrowed, never destroyed
    ::DestroyMenu(menu);
}

TEST_F(ButtonTest, FlatButtonShowsAFrameOnlyWhileTheMouseIsOver)
{
    CountingButton button;
    ASSERT_TRUE(button.CreateWithBitmap("", WS_CHILD | WS_VISIBLE, SECBitmapButton::kImageOnly,
                                        uikit::kArrowDownBitmap, CRect(100, 100, 140, 130), &host, 42));
    button.SetFlat(TRUE);
    Repaint(button);
    const HWND h = button.GetSafeHwnd();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The two corners tell the frame's state: both in the face colour means no frame, while
    // highlight at the top left and shadow at the bottom right means a raised one.
    EXPECT_EQ(user::GetWindowPixel(h, 0, 0), face);
    EXPECT_EQ(user::GetWindowPixel(h, 39, 29), face);

    user::InjectMouseMove(120, 115);
    user::PumpPending();
    EXPECT_TRUE(button.IsHot());
    // Without the capture, moves outside the button would go to other windows and it would not
    // learn that the mouse has left.
    EXPECT_EQ(CWnd::GetCapture(), &button);
    EXPECT_EQ(user::GetWindowPixel(h, 0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(user::GetWindowPixel(h, 39, 29), ::GetSysColor(COLOR_BTNSHADOW));

    user::InjectMouseMove(300, 250);
    user::PumpPending();
    EXPECT_FALSE(button.IsHot());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(user::GetWindowPixel(h, 0, 0), face);

    // Click and space bar must both count once, although the flat look has been switching the
    // capture on and off.
    user::Click(120, 115);
    user::PumpPending();
    EXPECT_EQ(button.clicks, 1);
    button.SetFocus();
    user::TypeKey(VK_SPACE);
    user::PumpPending();
    EXPECT_EQ(button.clicks, 2);
    button.DestroyWindow();
}

TEST_F(ButtonTest, FocusTakesTheDefaultLookAndGivesItBack)
{
    CButton ok;
    ASSERT_TRUE(ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(10, 200, 80, 224), &host, IDOK));
    host.defaultId = IDOK;
    CountingButton button;
    ASSERT_TRUE(button.CreateWithBitmap("Pick", WS_CHILD | WS_VISIBLE | WS_TABSTOP, SECBitmapButton::kImageLeft,
                                        uikit::kArrowRightBitmap, CRect(10, 10, 90, 40), &host, 43,
                                        SECOwnerDrawButton::kActsAsDefault));
    // Before it has the focus the button must not claim to be the default, or the dialog would see
    // two.
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
    button.SetFocus();
    // Gaining the focus does two things: the parent's default id becomes 43, and the OK button
    // loses its default type.
    EXPECT_EQ(host.defaultId, 43u);
    EXPECT_EQ(ok.GetStyle() & 0xF, static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_NE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);

    ok.SetFocus();
    // Losing the focus undoes both steps, so OK is the default again and looks like it.
    EXPECT_EQ(host.defaultId, static_cast<UINT>(IDOK));
    EXPECT_EQ(ok.GetStyle() & 0xF, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    button.DestroyWindow();
    ok.DestroyWindow();
}

// Counts the menus it opens; the first message of each menu loop injects the input that closes it.
class ClosingMenuButton : public SECMenuButton {
public:
    void OnClicked() override
    {
        ++opened;
        // This must be set before the base class is called, because that call runs the menu's loop
        // and the filter needs it during the loop.
        armed = true;
        user::InjectMouseMove(40 + opened, 22);  // something for the menu's loop to take
        SECMenuButton::OnClicked();
    }
    static LRESULT CALLBACK Filter(int code, WPARAM, LPARAM)
    {
        // The hook also sees messages of other loops, so the code is checked first. Clearing armed
        // before closing keeps later messages of the same menu from injecting the input again.
        if (code == MSGF_MENU && current && current->armed) {
            current->armed = false;
            current->closeMenu();
            // A menu opened again by mistake closes with Escape, so a fault fails the count, never hangs.
            current->closeMenu = [] { user::TypeKey(VK_ESCAPE); };
        }
        // Returning 0 lets the message go on to the menu.
        return 0;
    }
    // A hook procedure has no object to work on, so the button under test is reached through this
    // pointer. It is reset before the button goes away.
    static inline ClosingMenuButton* current = nullptr;
    std::function<void()> closeMenu;
    int opened = 0;
    bool armed = false;
};

TEST_F(ButtonTest, ClosingTheMenuWithTheButtonOrItsKeyDoesNotOpenItAgain)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, 4200, "Item");
    ClosingMenuButton button;
    ClosingMenuButton::current = &button;
    HHOOK hook = ::SetWindowsHookEx(WH_MSGFILTER, ClosingMenuButton::Filter, nullptr, 0);
    ASSERT_TRUE(button.CreateWithMenu("More", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 90, 34), &host, 44, menu));

    // The click that closes the menu falls on the button itself, at the same point as the one that
    // opened it. It must be used up by the closing, so the count stays at 1.
    button.closeMenu = [] { user::Click(50, 22); };
    user::Click(50, 22);
    user::PumpPending();
    EXPECT_EQ(button.opened, 1);
    EXPECT_FALSE(button.IsMenuOpen());

    button.SetFocus();
    button.closeMenu = [] {
        user::TypeKey(VK_DOWN);
        user::TypeKey(VK_RETURN);  // chooses the item; its release reaches the button
    };
    // The space bar opens the menu, and the filter then sends Down and Return. Return goes down in
    // the menu but may come up at the button, which must not treat it as a new press.
    user::TypeKey(VK_SPACE);
    user::PumpPending();
    EXPECT_EQ(button.opened, 2);
    // This third menu is closed by the Escape that the filter left in closeMenu after the second
    // one.
    user::TypeKey(VK_SPACE);  // a fresh key opens it again
    user::PumpPending();
    EXPECT_EQ(button.opened, 3);

    ::UnhookWindowsHookEx(hook);
    ClosingMenuButton::current = nullptr;
    button.DestroyWindow();
    ::DestroyMenu(menu);
}

}  // namespace
