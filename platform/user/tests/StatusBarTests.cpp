/*
 * Sends a status bar control its window messages and checks the answers: part edges, rectangles,
 * texts, owner drawing, simple mode, hit testing and height. The bars sit on a borderless popup at
 * the screen origin, so the parent's client coordinates double as screen coordinates. The parent's
 * window procedure copies incoming WM_DRAWITEM data into a static vector, which the fixture
 * empties before a test and the test reads after forcing a paint with UpdateWindow.
 */
#include <cstring>
#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/Menu.h"
#include "platform/user/tests/Fixture.h"

namespace {

class StatusBar : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        user::RegisterControlClasses();
        drawn.clear();
        parent = MakeOwnWindow(parentProc, "StatusParent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200);
    }
    HWND makeBar(DWORD style)
    {
        return CreateWindowEx(0, STATUSCLASSNAME, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 170, 400, 30, parent,
                              reinterpret_cast<HMENU>(59393), nullptr, nullptr);
    }
    static LRESULT parentProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            // Copied by value, because the struct behind lp belongs to the sender and need not
            // outlive the message.
            drawn.push_back(*dis);
        }
        return DefWindowProc(h, m, wp, lp);
    }
    // Static because a window procedure gets no fixture pointer.
    static std::vector<DRAWITEMSTRUCT> drawn;
    HWND parent = nullptr;
};
std::vector<DRAWITEMSTRUCT> StatusBar::drawn;

TEST_F(StatusBar, PartsTextsAndRectangles)
{
    HWND sb = makeBar(CCS_NORESIZE | CCS_NOPARENTALIGN);
    ASSERT_NE(sb, nullptr);
    int borders[3] = {};
    ASSERT_TRUE(SendMessage(sb, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
    const int edges[] = {100, 250, -1};
    ASSERT_TRUE(SendMessage(sb, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    int back[3] = {};
    EXPECT_EQ(SendMessage(sb, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ(std::vector<int>(back, back + 3), std::vector<int>(edges, edges + 3));

    RECT r1{}, r2{};
    ASSERT_TRUE(SendMessage(sb, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r1)));
    ASSERT_TRUE(SendMessage(sb, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&r2)));
    // A part after the first starts one gap, borders[2], past the previous edge.
    EXPECT_EQ(r1.left, 100 + borders[2]);
    EXPECT_EQ(r1.right, 250);
    EXPECT_EQ(r1.top, borders[1]);
    EXPECT_EQ(r1.bottom, 30 - borders[1]);
    EXPECT_EQ(r2.right, 400 - borders[0]);  // -1 runs to the right edge
    EXPECT_FALSE(SendMessage(sb, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&r1)));

    EXPECT_TRUE(SendMessage(sb, SB_SETTEXT, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("Ready")));
    char buf[32] = {};
    // The low word is the text length, 5 for "Ready", and the high word the drawing style that was
    // set with it.
    EXPECT_EQ(SendMessage(sb, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), MAKELONG(5, SBT_NOBORDERS));
    EXPECT_STREQ(buf, "Ready");
    EXPECT_EQ(SendMessage(sb, SB_GETTEXTLENGTH, 1, 0), MAKELONG(5, SBT_NOBORDERS));
    EXPECT_FALSE(SendMessage(sb, SB_SETTEXT, 3, reinterpret_cast<LPARAM>("past the last part")));

    // Owner-drawn: the parent draws the part and is handed the value given with the text.
    SendMessage(sb, SB_SETTEXT, 2 | SBT_OWNERDRAW, 0x1234);
    // For an owner-drawn part the stored value comes back in place of length and style, so no
    // buffer is needed.
    EXPECT_EQ(SendMessage(sb, SB_GETTEXT, 2, 0), 0x1234);
    UpdateWindow(sb);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].itemID, 2u);
    EXPECT_EQ(drawn[0].CtlID, 59393u);
    EXPECT_EQ(drawn[0].itemData, 0x1234u);
    // The rectangle handed to the parent lies one pixel inside the SB_GETRECT one on the left and
    // right.
    EXPECT_EQ(drawn[0].rcItem.left, r2.left + 1);
    EXPECT_EQ(drawn[0].rcItem.right, r2.right - 1);

    // Simple mode shows one text over the whole bar and keeps the parts for later.
    SendMessage(sb, SB_SIMPLE, TRUE, 0);
    EXPECT_TRUE(SendMessage(sb, SB_ISSIMPLE, 0, 0));
    SendMessage(sb, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Menu help"));
    EXPECT_EQ(LOWORD(SendMessage(sb, SB_GETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(buf))), 9);
    // Drops the record of the earlier paint, so that an entry found now could only come from
    // painting in simple mode.
    drawn.clear();
    UpdateWindow(sb);
    EXPECT_TRUE(drawn.empty());
    SendMessage(sb, SB_SIMPLE, FALSE, 0);
    EXPECT_EQ(SendMessage(sb, SB_GETPARTS, 0, 0), 3);
}

TEST_F(StatusBar, SizeGripAndMinimumHeight)
{
    HWND grip = makeBar(SBARS_SIZEGRIP | CCS_NORESIZE);
    HWND plain = makeBar(CCS_NORESIZE);
    // WM_NCHITTEST takes screen coordinates; this point is three pixels in from the parent's
    // bottom right corner at (400, 200).
    LPARAM corner = MAKELPARAM(397, 197);
    EXPECT_EQ(SendMessage(grip, WM_NCHITTEST, 0, corner), HTBOTTOMRIGHT);
    EXPECT_EQ(SendMessage(grip, WM_NCHITTEST, 0, MAKELPARAM(50, 185)), HTCLIENT);
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, corner), HTCLIENT);
    DestroyWindow(plain);
    DestroyWindow(grip);

    // Without CCS_NORESIZE the bar keeps to the parent's bottom edge, at least as high as asked.
    HWND sb = makeBar(0);
    SendMessage(sb, SB_SETMINHEIGHT, 40, 0);
    RECT r;
    GetWindowRect(sb, &r);
    // The bar was created 30 high and now needs 40, so it grows upwards: its top moves to 160
    // while the bottom stays at 200.
    EXPECT_EQ(r.bottom, 200);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_EQ(r.right - r.left, 400);
}

}  // namespace
