/*
 * Creates real control objects as children of a popup host window and checks how they answer
 * calls, injected keys and clicks. Subclasses and the host only count or record what reaches them,
 * and the tests compare those records with exact values. Input and painting take effect when the
 * test pumps the pending messages, so a check on either follows a pump. Each test resets the
 * window system before and after, with the windows in an inner scope so that they are gone before
 * the second reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/Controls.h"
#include "platform/user/Desktop.h"

namespace {

// Records which rows it was asked to paint, in order, and how often its row height was asked for.
class COwnerList : public CListBox {
public:
    std::vector<UINT> drawn;
    int measured = 0;
    void DrawItem(LPDRAWITEMSTRUCT d) override { drawn.push_back(d->itemID); }
    void MeasureItem(LPMEASUREITEMSTRUCT m) override
    {
        ++measured;
        m->itemHeight = 20;
    }
};

// Fills itself with black, so that one pixel is enough to show that the drawing request reached
// this class.
class COwnerButton : public CButton {
public:
    int drawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        ++drawn;
        ::FillRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

class CHost : public CWnd {
public:
    int changes = 0;
    int clicks = 0;

protected:
    afx_msg void OnEditChange() { ++changes; }
    afx_msg void OnButton() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

// The numbers are the child ids given in Create: 10 for the edit, 11 for the button.
BEGIN_MESSAGE_MAP(CHost, CWnd)
    ON_EN_CHANGE(10, OnEditChange)
    ON_BN_CLICKED(11, OnButton)
END_MESSAGE_MAP()

}  // namespace

TEST(MfcControls, OwnerDrawingIsReflectedAndEditChangesAreHeard)
{
    user::ResetWindowSystem();
    user::UseVirtualClock(true);
    {
        // Declared before its children, so it is destroyed after them.
        CHost host;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        COwnerList list;
        ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VISIBLE, CRect(10, 10, 200, 150), &host, 12));
        list.AddString("a");
        list.AddString("b");
        // The height comes from MeasureItem. With LBS_OWNERDRAWFIXED one answer serves all rows,
        // hence a single measurement for two strings.
        EXPECT_EQ(list.GetItemHeight(0), 20);
        EXPECT_EQ(list.measured, 1);
        COwnerButton button;
        ASSERT_TRUE(button.Create("", BS_OWNERDRAW | WS_VISIBLE, CRect(210, 10, 300, 40), &host, 11));
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 200, 200, 220), &host, 10));
        user::PumpPending();
        // An exact match: one pass over the two rows, neither painted twice.
        EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1}));
        EXPECT_GE(button.drawn, 1);
        EXPECT_EQ(user::GetWindowPixel(button.m_hWnd, 5, 5), RGB(0, 0, 0));

        edit.SetWindowText("12");  // a change by the program is heard too
        // Checked without pumping first: the notification arrives during SetWindowText itself.
        EXPECT_EQ(host.changes, 1);
        edit.SetFocus();
        edit.SetSel(2, 2);  // setting the text leaves the caret at the start
        user::TypeText("3");
        user::PumpPending();
        EXPECT_EQ(host.changes, 2);
        CString text;
        edit.GetWindowText(text);
        EXPECT_STREQ(text, "123");
        edit.SetSel(0, -1);
        edit.Copy();
        // Drops the selection and puts the caret at the end. Pasting over the selected text would
        // give "123" again instead of "123123".
        edit.SetSel(3, 3);
        edit.Paste();
        edit.GetWindowText(text);
        EXPECT_STREQ(text, "123123");
        EXPECT_TRUE(edit.Undo());
        edit.GetWindowText(text);
        EXPECT_STREQ(text, "123");

        user::AdvanceClock(1000);
        CRect br;
        button.GetWindowRect(&br);
        user::Click(br.CenterPoint().x, br.CenterPoint().y);
        user::PumpPending();
        EXPECT_EQ(host.clicks, 1);
    }
    user::ResetWindowSystem();
    user::UseVirtualClock(false);
    // Deletes the temporary CWnd wrappers that MFC makes for bare handles. An application does
    // this when idle, but no application loop runs here.
    CWnd::DeleteTempMap();
}

TEST(MfcControls, SliderAndProgressKeepTheirRanges)
{
    user::ResetWindowSystem();
    user::UseVirtualClock(true);
    {
        CWnd host;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        CSliderCtrl slider;
        ASSERT_TRUE(slider.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 210, 40), &host, 20));
        slider.SetRange(10, 20);
        slider.SetPos(50);
        // 50 lies above the range 10 to 20, so the position stops at 20; Home then takes it to the
        // lower end, 10.
        EXPECT_EQ(slider.GetPos(), 20);
        slider.SetFocus();
        user::TypeKey(VK_HOME);
        user::PumpPending();
        EXPECT_EQ(slider.GetPos(), 10);

        CProgressCtrl progress;
        ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(10, 60, 210, 80), &host, 21));
        progress.SetRange32(0, 50);
        progress.SetStep(20);
        progress.StepIt();
        progress.StepIt();
        EXPECT_EQ(progress.GetPos(), 40);
        progress.StepIt();  // past the end: wraps round
        // 40 + 20 = 60 is 10 past the end at 50, and the bar goes on from 10.
        EXPECT_EQ(progress.GetPos(), 10);
        int lo = 0, hi = 0;
        progress.GetRange(lo, hi);
        EXPECT_EQ(hi, 50);
        progress.SetPos(50);
        user::PumpPending();
        COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
        // The bar is 200 wide and 20 high, so (190, 10) is close to its right end at mid-height
        // and has the highlight colour only when the bar is nearly full.
        EXPECT_EQ(user::GetWindowPixel(progress.m_hWnd, 190, 10), hl);
    }
    user::ResetWindowSystem();
    user::UseVirtualClock(false);
    CWnd::DeleteTempMap();
}

TEST(MfcControls, ToolTipCtrlKeepsItsTools)
{
    user::ResetWindowSystem();
    {
        CWnd host;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        CButton button;
        ASSERT_TRUE(button.Create("B", WS_VISIBLE, CRect(10, 10, 60, 30), &host, 5));
        CToolTipCtrl tips;
        ASSERT_TRUE(tips.Create(&host));
        EXPECT_TRUE(tips.AddTool(&button, "Press me"));
        CRect area(100, 100, 150, 150);
        // A tool is either a whole window, like the button, or an area of a window under an id.
        // The area must be deleted with the same window and id, here the host and 7.
        EXPECT_TRUE(tips.AddTool(&host, "Area", &area, 7));
        EXPECT_EQ(tips.GetToolCount(), 2);
        tips.DelTool(&button);
        tips.DelTool(&host, 7);
        EXPECT_EQ(tips.GetToolCount(), 0);
    }
    user::ResetWindowSystem();
    CWnd::DeleteTempMap();
}
