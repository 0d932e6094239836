/*
 * Tests hot-key controls, variable-height list boxes, image-list overlays and moving windows by
 * keyboard through the messages an application would send. Typed keys only wait in a queue, so
 * results are read after PumpPending has delivered them; the move and size test instead leaves
 * them for the system command to consume. A host window gathers what the controls report in two
 * file-level vectors, which SetUp empties once the host exists.
 */
#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/HotKey.h"
#include "platform/user/ImageList.h"
#include "platform/user/Menu.h"
#include "platform/user/tests/Fixture.h"

namespace {

std::vector<UINT> changes;  // EN_CHANGE from the hot-key control
// Item indexes in the order in which their heights were asked for.
std::vector<UINT> measured;

LRESULT ownerProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    // The low word of wParam is the control's id, so changes holds ids and not key codes.
    if (m == WM_COMMAND && HIWORD(wp) == EN_CHANGE)
        changes.push_back(LOWORD(wp));
    if (m == WM_MEASUREITEM) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // Heights repeat every three rows: row 3 is 10 again and row 4 is 30.
        static const UINT heights[] = {10, 30, 20};
        measured.push_back(mi->itemID);
        mi->itemHeight = heights[mi->itemID % 3];
        return TRUE;
    }
    if (m == WM_DRAWITEM)
        return TRUE;
    return DefWindowProc(h, m, wp, lp);
}

class HotKeyAndOwnerDrawTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        user::RegisterControlClasses();
        host = MakeOwnWindow(ownerProc, "OwnerHost", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        changes.clear();
        measured.clear();
    }
    HWND control(LPCSTR cls, DWORD style, int id, int cy = 24)
    {
        // For a child window the menu parameter carries the id, which comes back in WM_COMMAND.
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, cy, host,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
    HWND host = nullptr;
};

// Makes a 32-bit bitmap of one colour, given as 0xRRGGBB, which is the reverse of COLORREF's
// order. The caller owns the bitmap and must pass it to DeleteObject.
HBITMAP solid(int w, int h, uint32_t rgb)
{
    BITMAPINFO bmi{};
    // The negative height makes the rows run top-down, so pixel (x, y) is at y * w + x.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    for (int i = 0; i < w * h; ++i)
        px[i] = rgb;
    return bm;
}

}  // namespace

TEST_F(HotKeyAndOwnerDrawTest, HotKeyTakesTheTypedCombinationAndItsRules)
{
    HWND hk = control(HOTKEY_CLASS, WS_BORDER, 43069);
    SetFocus(hk);
    user::TypeKey('A', true, true);
    user::PumpPending();
    // The modifiers are in the high byte and the key in the low one: Shift 1 + Control 2 = 3, and
    // 'A' is 0x41.
    EXPECT_EQ(SendMessage(hk, HKM_GETHOTKEY, 0, 0), 0x0341);
    EXPECT_EQ(user::HotKeyText('A', HOTKEYF_CONTROL | HOTKEYF_SHIFT), "Ctrl + Shift + A");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 43069u);

    struct Case {
        WORD vk;
        BYTE mods;
        const char* text;
    } cases[] = {
        {VK_F5, HOTKEYF_ALT, "Alt + F5"},
        {VK_DELETE, HOTKEYF_CONTROL | HOTKEYF_EXT, "Ctrl + Delete"},
        {VK_NUMPAD0 + 7, 0, "Num 7"},
        {0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(user::HotKeyText(c.vk, c.mods), c.text);

    // Keys alone or with Shift alone are refused and get Ctrl instead.
    SendMessage(hk, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL);
    user::TypeKey('B');
    user::PumpPending();
    // A bare B breaks the HKCOMB_NONE rule, so Control (2) is supplied with 'B' (0x42).
    EXPECT_EQ(SendMessage(hk, HKM_GETHOTKEY, 0, 0), 0x0242);
    user::TypeKey(VK_LEFT, false, false, true);  // Alt+Left is allowed, and Left is an extended key
    user::PumpPending();
    EXPECT_EQ(SendMessage(hk, HKM_GETHOTKEY, 0, 0), (HOTKEYF_ALT | HOTKEYF_EXT) << 8 | VK_LEFT);
    user::TypeKey(VK_BACK);
    user::PumpPending();
    // Backspace empties the control instead of becoming the hot key.
    EXPECT_EQ(SendMessage(hk, HKM_GETHOTKEY, 0, 0), 0);

    SendMessage(hk, HKM_SETHOTKEY, 0x0341, 0);
    EXPECT_EQ(SendMessage(hk, HKM_GETHOTKEY, 0, 0), 0x0341);
}

TEST_F(HotKeyAndOwnerDrawTest, VariableOwnerDrawnRowsHaveTheirOwnHeights)
{
    HWND lb = control(WC_LISTBOX, LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 5, 100);
    for (int i = 0; i < 8; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, 100 + i);
    EXPECT_EQ(measured, (std::vector<UINT>{0, 1, 2, 3, 4, 5, 6, 7}));  // once per row, when it is added
    RECT r{};
    SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // Rows 0 and 1 take 10 + 30 pixels and row 2 is 20 high, so it spans 40 to 60.
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 1, 0), 30);
    // Client y 45 is inside row 2; dividing by row 0's height of 10 would wrongly give row 4.
    POINT p{20, 45};
    ClientToScreen(lb, &p);
    user::Click(p.x, p.y);
    user::PumpPending();
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);

    // Scrolled by one row, the rows move up by the first row's height.
    SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(12, 0));
    SendMessage(lb, LB_SETTOPINDEX, 1, 0);
    SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // Row 1 is now at the top with its 30 pixels, and row 0 lies above the client area by its new
    // height of 12.
    EXPECT_EQ(r.top, 30);
    SendMessage(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, -12);
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 9, MAKELPARAM(12, 0)), LB_ERR);
}

TEST_F(HotKeyAndOwnerDrawTest, OverlayImagesAreDrawnOnTop)
{
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 0);
    // White in a mask means transparent, so the mask hides everything until its corner is
    // blackened below.
    HBITMAP red = solid(8, 8, 0xFF0000), blue = solid(8, 8, 0x0000FF), mask = solid(8, 8, 0xFFFFFF);
    ImageList_Add(list, red, nullptr);
    // The overlay: blue in its top-left quarter, transparent elsewhere.
    auto* mbits = static_cast<uint32_t*>(nullptr);
    // GetObject on a DIB section yields the address of its pixels, which solid does not hand back.
    DIBSECTION ds{};
    GetObject(mask, sizeof ds, &ds);
    mbits = static_cast<uint32_t*>(ds.dsBm.bmBits);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            mbits[y * 8 + x] = 0;
    ImageList_Add(list, blue, mask);
    // Image 1 becomes overlay 1. Overlay number 16 is out of range, and image 7 does not exist in
    // a list of two.
    EXPECT_TRUE(ImageList_SetOverlayImage(list, 1, 1));
    EXPECT_FALSE(ImageList_SetOverlayImage(list, 1, 16));
    EXPECT_FALSE(ImageList_SetOverlayImage(list, 7, 2));

    HWND w = Make(WS_POPUP | WS_VISIBLE, 50, 50, 40, 40);
    // The window's own painting is finished before anything is drawn on it directly.
    user::PaintAll();
    HDC dc = GetDC(w);
    ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    ImageList_Draw(list, 0, dc, 20, 0, ILD_TRANSPARENT);
    ReleaseDC(w, dc);
    // Pixel (1, 1) is in the overlay's opaque quarter; at (6, 6) the overlay is transparent and
    // the red image shows.
    EXPECT_EQ(user::GetWindowPixel(w, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(user::GetWindowPixel(w, 6, 6), RGB(255, 0, 0));
    EXPECT_EQ(user::GetWindowPixel(w, 21, 1), RGB(255, 0, 0));
    ImageList_Destroy(list);
    for (HBITMAP b : {red, blue, mask})
        DeleteObject(b);
}

TEST_F(HotKeyAndOwnerDrawTest, WindowsMoveAndSizeByTheArrowKeys)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    // An arrow is worth 8 pixels: two to the right take the left edge from 100 to 116. When
    // sizing, three widen by only 16. Escape restores the starting rectangle.
    struct Case {
        WPARAM command;
        std::vector<int> keys;
        RECT expected;
    } cases[] = {
        {SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {116, 108, 416, 308}},
        {SC_MOVE, {VK_LEFT, VK_ESCAPE}, {100, 100, 400, 300}},
        {SC_SIZE, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN}, {100, 100, 416, 300}},  // first arrow picks the edge
        {SC_SIZE, {VK_UP, VK_UP, VK_RETURN}, {100, 92, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetWindowPos(w, nullptr, 100, 100, 300, 200, SWP_NOZORDER);
        // The keys must be queued first, because SendMessage returns only after the move or size
        // has ended.
        for (int vk : c.keys)
            user::TypeKey(vk);
        SendMessage(w, WM_SYSCOMMAND, c.command, 0);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}
