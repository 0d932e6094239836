#include <gtest/gtest.h>

#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "platform/user/Desktop.h"

namespace {

class ColorDialogTest : public DialogStepsTest {};

} // namespace

TEST_F(ColorDialogTest, StartsAtTheGivenColourAndAddsCustomColoursOnOk)
{
    COLORREF custom[16];
    std::fill(std::begin(custom), std::end(custom), RGB(9, 9, 9));
    CColorDialog dlg(RGB(10, 20, 30), CC_FULLOPEN);
    dlg.m_cc.lpCustColors = custom;
    BOOL redVisible = FALSE;
    steps = [&](HWND d) {
        redVisible = IsWindowVisible(GetDlgItem(d, COLOR_RED));
        EXPECT_EQ(GetDlgItemInt(d, COLOR_GREEN, nullptr, FALSE), 20u);
        SetDlgItemText(d, COLOR_RED, "300"); // beyond a channel: 255
        SetDlgItemText(d, COLOR_BLUE, "7");
        Press(d, COLOR_ADD);
        Press(d, COLOR_CUSTOM_FIRST + 5); // picked: the next add replaces it
        Press(d, COLOR_BASIC_FIRST + 8);  // pure red
        Press(d, COLOR_ADD);
        Press(d, IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(redVisible);
    EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(custom[0], RGB(255, 20, 7));
    EXPECT_EQ(custom[5], RGB(255, 0, 0));
    EXPECT_EQ(custom[1], RGB(9, 9, 9));
}

TEST_F(ColorDialogTest, CancelKeepsEverythingAndTheMixerOpensOnRequest)
{
    COLORREF custom[16] = {};
    CColorDialog dlg(RGB(1, 2, 3), CC_PREVENTFULLOPEN);
    dlg.m_cc.lpCustColors = custom;
    BOOL redVisible = TRUE, mixEnabled = TRUE;
    steps = [&](HWND d) {
        redVisible = IsWindowVisible(GetDlgItem(d, COLOR_RED));
        mixEnabled = IsWindowEnabled(GetDlgItem(d, COLOR_MIX));
        Press(d, COLOR_BASIC_FIRST);
        Press(d, COLOR_ADD);
        Press(d, IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(redVisible);
    EXPECT_FALSE(mixEnabled);
    EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(custom[0], 0u);

    CHOOSECOLOR bad{};
    bad.lStructSize = sizeof bad; // no custom colours
    EXPECT_FALSE(ChooseColor(&bad));
}

// The swatches are owner-drawn: focus on one must not make it the dialog's default push button (it would
// be painted blank from then on, and Enter would pick it instead of pressing OK).
TEST_F(ColorDialogTest, SwatchesStaySwatchesWithTheFocusAndEnterPressesOk)
{
    CColorDialog dlg(RGB(1, 2, 3), 0);
    DWORD kind = 0;
    steps = [&](HWND d) {
        HWND red = GetDlgItem(d, COLOR_BASIC_FIRST + 8);
        SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(red), TRUE);
        kind = static_cast<DWORD>(GetWindowLongPtr(red, GWL_STYLE)) & BS_TYPEMASK;
        user::TypeKey(VK_SPACE);
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_ESCAPE); // ends the dialog should Enter not
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(kind, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
}
