/*
 * Runs CFontDialog modally and checks what it shows, what it hands back and what it refuses. The
 * steps lambda works on the open dialog through its control ids, copying what it sees into locals
 * of the test, and the assertions compare them after DoModal returns. Texts of message boxes
 * raised on the way collect in boxes, which comes from the fixture's base class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mfc/FontDialog.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "platform/user/Controls.h"

namespace {

class FontDialogTest : public DialogStepsTest {};

std::string SelectedText(HWND dlg, int id)
{
    // CB_GETLBTEXT takes no buffer size, so the text must fit in 63 characters and a terminator.
    // Zeroing the buffer makes the result an empty string if nothing is copied.
    char buf[64] = {};
    const LRESULT i = SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
    SendDlgItemMessage(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}

void Choose(HWND dlg, int id, const char* text)
{
    SendDlgItemMessage(dlg, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

} // namespace

TEST_F(FontDialogTest, StartsFromTheGivenFontAndAnswersTheChoice)
{
    LOGFONT start{};
    std::strcpy(start.lfFaceName, "Courier New");
    start.lfHeight = -16; // 12 points on the 96-dpi screen
    start.lfItalic = 1;
    CFontDialog dlg(&start);
    std::string face, style, size;
    steps = [&](HWND d) {
        face = SelectedText(d, FONT_FACE);
        style = SelectedText(d, FONT_STYLE);
        char buf[16] = {};
        GetDlgItemText(d, FONT_SIZE, buf, sizeof buf);
        size = buf;
        Choose(d, FONT_FACE, "Times New Roman");
        Choose(d, FONT_STYLE, "Bold Italic");
        SetDlgItemText(d, FONT_SIZE, "10.5");
        SendDlgItemMessage(d, FONT_UNDERLINE, BM_CLICK, 0, 0);
        Press(d, IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(face, "Courier New");
    EXPECT_EQ(style, "Italic");
    EXPECT_EQ(size, "12");
    EXPECT_STREQ(dlg.GetFaceName(), "Times New Roman");
    // The size comes back in tenths of a point, so 10.5 points reads as 105.
    EXPECT_EQ(dlg.GetSize(), 105);
    EXPECT_EQ(dlg.m_lf.lfHeight, -14); // 10.5 pt at 96 dpi
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_TRUE(dlg.IsItalic());
    EXPECT_TRUE(dlg.IsUnderline());
    EXPECT_FALSE(dlg.IsStrikeOut());
    EXPECT_EQ(dlg.m_cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FontDialogTest, BadSizesKeepTheDialogOpenAndCancelChangesNothing)
{
    LOGFONT start{};
    std::strcpy(start.lfFaceName, "Arial");
    start.lfHeight = -13;
    // These flags leave out CF_EFFECTS, so the underline box is expected to be hidden.
    // CF_LIMITSIZE makes the 8 to 20 point range below count.
    CFontDialog dlg(&start, CF_SCREENFONTS | CF_LIMITSIZE);
    dlg.m_cf.nSizeMin = 8;
    dlg.m_cf.nSizeMax = 20;
    bool stillOpen = false;
    BOOL effectsShown = TRUE;
    steps = [&](HWND d) {
        effectsShown = IsWindowVisible(GetDlgItem(d, FONT_UNDERLINE));
        // Each entry must raise one box and leave the dialog open: three are not plain numbers,
        // while 24 and -3 fall outside 8 to 20. That gives five boxes, with the one for "24" at
        // index 2.
        for (const char* bad : {"abc", "", "24", "-3", "12pt"}) {
            SetDlgItemText(d, FONT_SIZE, bad);
            Press(d, IDOK);
        }
        // Read before Cancel, because the window is gone once DoModal returns.
        stillOpen = IsWindow(d) && IsWindowVisible(d);
        Press(d, IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(effectsShown);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0], "Size must be a number.");
    EXPECT_EQ(boxes[2], "Size must be between 8 and 20 points.");
    EXPECT_EQ(dlg.m_lf.lfHeight, -13);
    EXPECT_STREQ(dlg.GetFaceName(), "Arial");

    CHOOSEFONT bad{};
    bad.lStructSize = sizeof bad; // no LOGFONT
    EXPECT_FALSE(ChooseFont(&bad));
}

TEST_F(FontDialogTest, FixedPitchOnlyListsFixedFaces)
{
    CFontDialog dlg(nullptr, CF_SCREENFONTS | CF_FIXEDPITCHONLY);
    // Both flags start opposite to the expected result, so the test fails if the steps never run.
    bool hasCourier = false, hasArial = true;
    steps = [&](HWND d) {
        // The search returns an index or CB_ERR, which is negative, so zero or more means the face
        // is listed.
        hasCourier = SendDlgItemMessage(d, FONT_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>("Courier New")) >= 0;
        hasArial = SendDlgItemMessage(d, FONT_FACE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("Arial")) >= 0;
        Press(d, IDOK); // no face chosen: asks for one
        Choose(d, FONT_FACE, "Courier New");
        Press(d, IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(hasCourier);
    EXPECT_FALSE(hasArial);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(dlg.GetFaceName(), "Courier New");
    // With no LOGFONT given and no size entered, the dialog answers 10 points.
    EXPECT_EQ(dlg.GetSize(), 100);
    // The two low bits hold the pitch and the higher ones the font family, hence the mask.
    EXPECT_EQ(dlg.m_lf.lfPitchAndFamily & 3, FIXED_PITCH);
}
