// The picture size dialog following a 1000 x 500 view, the contour-line range dialog's heights and
// interval, and the turnout library dialog's caption and label, on the headless desktop.
#include "document/tests/DesktopDocFixture.h"
#include "platform/user/Desktop.h"
#include "track/line/WZLine.h"
#include "ui/dialogs/ContourLineDlg.h"
#include "ui/dialogs/ConvertTRNDlg.h"
#include "ui/dialogs/ImageExportDlg.h"

#include <string>
#include <vector>

namespace {

// Drives three dialogs through DoModal and then checks their public members. DoModal does not
// return until the dialog closes, so the keys are queued before it and have to end with one that
// closes the dialog. Type turns a list of words into keys and finishes with Return; where a value
// is to be refused, the test adds an Escape behind it. ShownTurnoutDialog needs no keys, as it
// ends itself while opening.
class PictureAndLibraryDialogTest : public DesktopDocTest {
protected:
    // The words "tab", "back" and "space" become keys, "back" moving the focus one control
    // backwards, so none of them can be typed as text.
    static void Type(const std::vector<std::string>& steps)
    {
        for (const std::string& step : steps) {
            if (step == "tab")
                user::TypeKey(VK_TAB);
            else if (step == "back")
                user::TypeKey(VK_TAB, true);
            else if (step == "space")
                user::TypeKey(VK_SPACE);
            else
                user::TypeText(step);
        }
        user::TypeKey(VK_RETURN);
    }
};

TEST_F(PictureAndLibraryDialogTest, PictureSizeFollowsTheViewOnlyWithTheLock)
{
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "View", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 500, nullptr, nullptr));
    struct Case {
        const char* name;
        std::vector<std::string> keys;  // focus starts in the width
        int width;
        int height;
    };
    // The view is 1000 x 500, a ratio of 2 to 1. Two tabs lead from the width past the height to
    // the lock: locking after 800 gives a height of 400, and with the lock on a height of 301
    // gives a width of 602. The last case never reaches the lock, so 800 and 301 both stay.
    const Case cases[] = {
        {"width typed, then locked", {"800", "tab", "tab", "space"}, 800, 400},
        {"locked, then height typed", {"tab", "tab", "space", "back", "301"}, 602, 301},
        {"unlocked sides are independent", {"800", "tab", "301"}, 800, 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageExportDlg dialog(&view, false, nullptr);
        Type(c.keys);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.mWidth, c.width);
        EXPECT_EQ(dialog.mHeight, c.height);
    }
    // Return leaves the dialog open on either value, one below and one above the range, so it is
    // the Escape that ends it with IDCANCEL.
    for (const char* refused : {"0", "16001"}) {
        SCOPED_TRACE(refused);
        CImageExportDlg dialog(&view, false, nullptr);
        Type({refused});
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    view.DestroyWindow();
}

TEST_F(PictureAndLibraryDialogTest, ContourRangeOpensOnTheObjectsHeightsAndRefusesAHugeInterval)
{
    std::unique_ptr<CDocInfo> doc = NewDoc();
    // The two ends differ in height, -1.5 and 2.5, and these become the lowest and highest values
    // the dialog opens with.
    WZLine slope({0, 0, -1.5}, {10, 0, 2.5}, doc.get());
    CContourLineDlg kept(doc.get(), &slope);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(kept.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(kept.mLowest, -1.5);
    EXPECT_DOUBLE_EQ(kept.mMaximum, 2.5);
    EXPECT_DOUBLE_EQ(kept.mSpacing, 0.025400051);
    EXPECT_EQ(kept.mInterval, 5);

    CContourLineDlg typed(doc.get(), &slope);
    Type({"tab", "tab", "tab", "100001"});
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(typed.DoModal(), IDCANCEL);
    EXPECT_FALSE(boxes.empty()) << "the range message";
}

// Shows what the dialog put on the screen when it opened, then closes.
class ShownTurnoutDialog : public CConvertTRNDlg {
public:
    CString caption;
    CString label;

protected:
    BOOL OnInitDialog() override
    {
        // The base class has to run first: it sets the caption and label that are read next.
        CConvertTRNDlg::OnInitDialog();
        GetWindowText(caption);
        GetDlgItemText(2794, label);
        EndDialog(IDCANCEL);
        return TRUE;
    }
};

TEST_F(PictureAndLibraryDialogTest, TurnoutLibraryLabelFollowsTheTitle)
{
    ShownTurnoutDialog feet;
    feet.DoModal();
    EXPECT_EQ(feet.caption, "Convert TRN library to TDF library");
    EXPECT_EQ(feet.label, "Turnout library (.trn)");

    ShownTurnoutDialog metres;
    // The label is chosen by the title: one that converts a TDF file gives the .tdf label, and the
    // text in mPrompt does not appear.
    metres.mTitle = "Convert TDF file to QVX";
    metres.mPrompt = "anything";
    metres.DoModal();
    EXPECT_EQ(metres.caption, "Convert TDF file to QVX");
    EXPECT_EQ(metres.label, "Turnout data file (.tdf)");

    CConvertTRNDlg path;
    Type({"track.trn"});
    ASSERT_EQ(path.DoModal(), IDOK);
    EXPECT_EQ(path.mPath, "track.trn");
}

}  // namespace
