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

struct ColourMessage {
    HWND to;
    WPARAM id;
    COLORREF colour;
};

// A top-level window that keeps every SECWM_COLORCHANGED it gets.
class RecordingHost : public CWnd {
public:
    explicit RecordingHost(std::vector<ColourMessage>& log) : m_log(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == SECWM_COLORCHANGED)
            m_log.push_back({m_hWnd, wParam, static_cast<COLORREF>(lParam)});
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<ColourMessage>& m_log;
};

class RecordingWellButton : public SECWellButton {
public:
    explicit RecordingWellButton(std::vector<ColourMessage>& log) : m_log(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == SECWM_COLORCHANGED)
            m_log.push_back({m_hWnd, wParam, static_cast<COLORREF>(lParam)});
        return SECWellButton::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<ColourMessage>& m_log;
};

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
        CRect cell = well.GetCellRect(well.GetGridRect().TopLeft(), column, row);
        CPoint p = cell.CenterPoint();
        well.ClientToScreen(&p);
        return p;
    }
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
    SECPopupColorWell* popup = button.GetPopupWell();
    ASSERT_TRUE(popup->IsActive());
    ASSERT_TRUE(popup->GetSafeHwnd());
    int column = -1, row = -1;
    popup->GetSelection(column, row);
    EXPECT_EQ(popup->GetCellColor(column, row), RGB(255, 0, 0));  // opens on the button's colour

    for (const auto& [c, r] : {std::pair{0, 0}, {2, 1}, {3, 4}, {1, 2}}) {
        const CPoint p = CellCentre(*popup, c, r);
        user::InjectMouseMove(p.x, p.y);
        user::PumpPending();
    }
    popup->GetSelection(column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(log.empty());  // hovering only moves the highlight

    const CPoint p = CellCentre(*popup, 2, 3);
    user::Click(p.x, p.y);
    user::PumpPending();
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

}  // namespace
