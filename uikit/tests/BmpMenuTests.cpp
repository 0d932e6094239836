// Bitmap menus: preparing popups (once per item, others' items left alone), measuring, mnemonics,
// and the pixels of a checked item with a toolbar image.

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/user/Menu.h"
#include "platform/user/System.h"
#include "uikit/tests/ControlsTestSupport.h"
#include "uikit/toolbars/SECBmpMenuPlugIn.h"
#include "uikit/toolbars/SECBmpMgr.h"

namespace {

// Drives the menu plug-in by handing it window messages directly and looking at the menu, the
// returned results and the drawn pixels. The fixture builds one popup with ordinary strings, a
// separator, a system command and an item that another owner draws, then plugs into the host
// window. A test first sends WM_INITMENUPOPUP, which makes the plug-in turn the ordinary strings
// into owner-drawn items with a record in their item data. Mnemonic, measure and draw messages
// then work from those records. Destroying the plug-in restores the strings, so it must go before
// the menu.
constexpr UINT kPrint = 100, kPreview = 101, kOpen = 102, kForeign = 300;

class BmpMenuTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // Positions matter to the tests: 0 is Print, 1 Preview, 2 the separator, 3 Open, 4 the
        // system command and 5 the foreign item.
        menu = ::CreatePopupMenu();
        ::AppendMenu(menu, MF_STRING, kPrint, "&Print...\tCtrl+P");
        ::AppendMenu(menu, MF_STRING, kPreview, "&Preview");
        ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(menu, MF_STRING, kOpen, "&Open");
        ::AppendMenu(menu, MF_STRING, 0xF060, "&Close");
        ::AppendMenu(menu, MF_OWNERDRAW, kForeign, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(1234)));
        ::SetMenuDefaultItem(menu, kOpen, FALSE);
        plugIn = std::make_unique<SECBmpMenuPlugIn>(TRUE);
        ASSERT_TRUE(plugIn->PlugInTo(&host));
    }
    void TearDown() override
    {
        // The plug-in changes its items back when it goes away, so the menu and the host window
        // must still exist at this point.
        plugIn.reset();
        ::DestroyMenu(menu);
        ControlsTest::TearDown();
    }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled = nullptr)
    {
        LRESULT result = 0;
        // The plug-in reports in two ways: the return value says whether it took the message, and
        // the result is what the window procedure would answer. The result stays 0 if the plug-in
        // does not write it.
        const BOOL h = plugIn->OnWndMsg(message, wParam, lParam, &result);
        if (handled)
            *handled = h;
        return result;
    }
    void InitPopup() { Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0); }
    MENUITEMINFO Item(int position)
    {
        MENUITEMINFO mi{};
        // GetMenuItemInfo checks the size field, so it has to be filled in before the call.
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_TYPE | MIIM_DATA | MIIM_STATE | MIIM_ID;
        ::GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &mi);
        return mi;
    }
    HMENU menu = nullptr;
    std::unique_ptr<SECBmpMenuPlugIn> plugIn;
};

TEST_F(BmpMenuTest, APopupGetsOneRecordPerItemAndOthersItemsKeepTheirDrawing)
{
    InitPopup();
    // The popup is prepared twice on purpose: a menu sends this message each time it opens, and
    // the second round must find its own items instead of adding records for them again.
    InitPopup();
    const auto* info = plugIn->FindMenu(menu);
    ASSERT_NE(nullptr, info);
    // Three of six items get a record. The separator, the system command and the foreign item have
    // none.
    ASSERT_EQ(3u, info->items.size());
    for (int position : {0, 1, 3}) {
        const MENUITEMINFO mi = Item(position);
        EXPECT_TRUE(mi.fType & MFT_OWNERDRAW) << position;
        EXPECT_NE(nullptr, SECBmpMenuItemInfo::FromItemData(mi.dwItemData)) << position;
    }
    EXPECT_FALSE(Item(4).fType & MFT_OWNERDRAW) << "system commands keep their drawing";
    // For an owner-drawn item AppendMenu stores its last argument as item data, so 1234 is the
    // other owner's value and must not be taken for a record.
    EXPECT_EQ(1234u, Item(5).dwItemData) << "another component's item is left alone";
    const auto* open = SECBmpMenuItemInfo::FromItemData(Item(3).dwItemData);
    EXPECT_TRUE(open->m_bDefault);
    // The mnemonic is the letter after the ampersand, stored in upper case.
    EXPECT_EQ('O', open->m_nMnemonic);
    EXPECT_STREQ("&Print...\tCtrl+P", SECBmpMenuItemInfo::FromItemData(Item(0).dwItemData)->m_strText);

    // Going away, the plug-in turns its items back into plain strings.
    plugIn.reset();
    EXPECT_FALSE(Item(0).fType & MFT_OWNERDRAW);
    char text[64] = {};
    ::GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Print...\tCtrl+P", text);
}

TEST_F(BmpMenuTest, MnemonicsSelectInTurnAndASingleOneChooses)
{
    InitPopup();
    BOOL handled = FALSE;
    // Low word is the item's position, high word what the menu should do. With nothing highlighted
    // the search for P starts at the top and finds Print; with Print highlighted it moves on to
    // Preview, and from Preview it wraps round to Print.
    EXPECT_EQ(MAKELRESULT(0, MNC_SELECT), Send(WM_MENUCHAR, 'p', reinterpret_cast<LPARAM>(menu), &handled));
    EXPECT_TRUE(handled);
    ::HiliteMenuItem(host.m_hWnd, menu, 0, MF_BYPOSITION | MF_HILITE);
    EXPECT_EQ(MAKELRESULT(1, MNC_SELECT), Send(WM_MENUCHAR, 'P', reinterpret_cast<LPARAM>(menu)));
    ::HiliteMenuItem(host.m_hWnd, menu, 0, MF_BYPOSITION | MF_UNHILITE);
    ::HiliteMenuItem(host.m_hWnd, menu, 1, MF_BYPOSITION | MF_HILITE);
    EXPECT_EQ(MAKELRESULT(0, MNC_SELECT), Send(WM_MENUCHAR, 'p', reinterpret_cast<LPARAM>(menu)));
    // O belongs to one item, so it is chosen at once instead of just being highlighted. Position 3
    // counts the separator.
    EXPECT_EQ(MAKELRESULT(3, MNC_EXECUTE), Send(WM_MENUCHAR, 'o', reinterpret_cast<LPARAM>(menu)));
    EXPECT_EQ(0, Send(WM_MENUCHAR, 'c', reinterpret_cast<LPARAM>(menu), &handled)) << "the system item is not ours";
    EXPECT_FALSE(handled);
}

TEST_F(BmpMenuTest, ItemsAreMeasuredByTextAndImage)
{
    InitPopup();
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, kPreview, 0, 0, Item(1).dwItemData};
    BOOL handled = FALSE;
    EXPECT_EQ(TRUE, Send(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure), &handled));
    EXPECT_TRUE(handled);
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The expected size is worked out with the system's menu font, because the text width depends
    // on it.
    HFONT font = ::CreateFontIndirect(&metrics.lfMenuFont);
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font);
    // DT_CALCRECT draws nothing and grows this rectangle to fit the text; the ampersand marks the
    // underlined letter and adds no width.
    RECT text{};
    ::DrawText(screen, "&Preview", -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);
    EXPECT_EQ(static_cast<UINT>(text.right - text.left + 16 + 30), measure.itemWidth);
    // The height is the largest of three: the image's 15 rows plus 4, the system's menu height and
    // the text. A large menu font therefore makes the item taller.
    EXPECT_EQ(static_cast<UINT>(std::max({15 + 4, ::GetSystemMetrics(SM_CYMENU), static_cast<int>(text.bottom)})),
              measure.itemHeight);
}

TEST_F(BmpMenuTest, ACheckedItemShowsItsImageOnTheDitherInASunkenCell)
{
    // A 16 x 15 image: button face with a red block of ink in the middle.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The pixels of a 32-bit bitmap hold blue in the low byte, while a COLORREF holds red there,
    // so the face colour is rebuilt channel by channel.
    std::vector<DWORD> bits(16 * 15, (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face));
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 11; ++x)
            bits[static_cast<size_t>(y * 16 + x)] = 0xFF0000;
    HBITMAP image = ::CreateBitmap(16, 15, 1, 32, bits.data());
    const UINT ids[] = {kPrint};
    ASSERT_TRUE(plugIn->AddBitmapHandle(image, ids, 1));
    InitPopup();

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC: a new memory DC holds a one-colour bitmap, and one
    // compatible with it would have no colours.
    HBITMAP target = ::CreateCompatibleBitmap(screen, 120, 23);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, target);
    // For a menu item the window field carries the menu handle, and the item data leads the
    // plug-in to the record with text and image.
    DRAWITEMSTRUCT item{ODT_MENU, 0, kPrint, ODA_DRAWENTIRE, ODS_CHECKED, reinterpret_cast<HWND>(menu), dc,
                        {0, 0, 120, 23}, Item(0).dwItemData};
    EXPECT_EQ(TRUE, Send(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)));

    // The cell is 20 wide and 19 high, centred: rows 2 to 20; the image starts at (2, 4).
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), ::GetPixel(dc, 0, 2)) << "sunken edge, top left";
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetPixel(dc, 19, 20)) << "sunken edge, bottom right";
    // Image pixel (7, 7) lies inside the red block, which covers columns 5 to 10 and rows 5 to 9.
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 2 + 7, 4 + 7)) << "the ink";
    // These are image pixels (1, 1), (2, 1) and (1, 2), outside the block. In a checkerboard the
    // side neighbours differ while the diagonal ones match.
    const COLORREF a = ::GetPixel(dc, 3, 5), b = ::GetPixel(dc, 4, 5), c = ::GetPixel(dc, 3, 6);
    EXPECT_NE(a, b) << "the image's background is dithered";
    EXPECT_EQ(b, c);
    for (COLORREF colour : {a, b})
        EXPECT_TRUE(colour == face || colour == ::GetSysColor(COLOR_BTNHIGHLIGHT)) << std::hex << colour;
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
}

} // namespace
