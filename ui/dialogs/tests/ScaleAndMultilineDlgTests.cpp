// The file scale and multi-line dialogs run modally on the headless desktop with typed keys.

#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/line/WZLine.h"
#include "ui/dialogs/MultilineDlg.h"
#include "ui/dialogs/ScaleDialog.h"

#include <optional>

namespace {

// Runs the file scale and multi-line dialogs on a document and checks both the dialogs' own values
// and what they store in the document. The keys are queued before DoModal, which reads them while
// it runs, and the last one has to close the dialog. The static helpers for scales, pens and
// patterns are tested without a window. TearDown removes the desktop and the temporary window map
// before the base fixture ends.
class ScaleAndMultilineTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
};

} // namespace

TEST_F(ScaleAndMultilineTest, CommonScalesAreFoundWithinAHundredth)
{
    // 87.09 lies 0.0043 from the HO scale of 87.0857, within the hundredth, while 87.1 lies 0.0143
    // away and finds nothing, which is reported as -1.
    EXPECT_EQ(CScaleDialog::CommonScaleIndex(87.09), 3);
    EXPECT_EQ(CScaleDialog::CommonScaleIndex(87.1), -1) << "0.014 from HO";
    EXPECT_EQ(CScaleDialog::CommonScaleIndex(100.0), -1);
    EXPECT_EQ(CScaleDialog::CommonScaleIndex(20.3), 11);
}

TEST_F(ScaleAndMultilineTest, ScaleChosenFromTheListIsStoredAndMarksTheDocument)
{
    doc->mModelScale = 87.08571428571;
    // Cleared first, so that a set flag at the end can only come from the dialog.
    doc->mModified = false;
    // The edit has the focus; the list is next and opens on "HO scale": one down is "OO scale".
    CScaleDialog dialog(doc.get());
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(doc->mModelScale, 76.2);
    EXPECT_TRUE(doc->mModified);
}

TEST_F(ScaleAndMultilineTest, ScaleEntrySwitchAloneLeavesTheDocumentUnmarked)
{
    const double scale = doc->mModelScale;
    doc->mModified = false;
    doc->mPrototypeUnits = false;
    CScaleDialog dialog(doc.get());
    // Two tabs pass the edit and the list and reach the switch, which Space turns on. The switch
    // is stored in the document but does not count as a change to it, so mModified stays false.
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(doc->mPrototypeUnits);
    EXPECT_EQ(doc->mModelScale, scale);
    EXPECT_FALSE(doc->mModified);
}

TEST_F(ScaleAndMultilineTest, ScaleOutsideItsRangeKeepsTheDialogOpen)
{
    const double scale = doc->mModelScale;
    CScaleDialog dialog(doc.get());
    // 0 is below the lower limit of 0.0001. Return brings the message and leaves the dialog open,
    // and the Escape behind it then cancels, with the old scale kept.
    user::TypeText("0");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Enter a number between 0.0001 and 10000000.");
    EXPECT_EQ(doc->mModelScale, scale);
}

TEST_F(ScaleAndMultilineTest, MultilineStartsFromTheSelectionAndDoubleTakesTheLastWidth)
{
    auto* line = new WZLine(WZVector3(0, 0, 0), WZVector3(1, 0, 0), doc.get());
    line->SetStyleIndex(6);
    line->SetWidth(0.02);
    // With this line selected, its draw mode of 2 comes back as mLines 2, next to its style and
    // width.
    line->mTrackDrawMode = 2;
    doc->AssignObjectNumber(line, TRUE, nullptr);
    doc->AddObject(line, TRUE, FALSE);
    doc->SelectObject(line, FALSE, TRUE, FALSE);
    {
        CMultilineDlg dialog(doc.get());
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.mLines, 2);
        EXPECT_EQ(dialog.StyleIndex(), 6);
        EXPECT_NEAR(dialog.mWidth, 0.02, 1e-9);
    }
    // A hairline of no width: choosing Double (the line group is next after the patterns) gives a width.
    doc->DeselectAll(TRUE, nullptr, nullptr, TRUE);
    CMultilineDlg dialog(doc.get());
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.mLines, 1);
    EXPECT_EQ(dialog.StyleIndex(), 0);
    // This is not the 0.02 that the dialog before it closed with, so a width taken from a selected
    // line does not become the last width.
    EXPECT_NEAR(dialog.mWidth, 0.00833333, 1e-9);
}

TEST_F(ScaleAndMultilineTest, MultilineSamplePenFollowsTheWidth)
{
    // The pen does not grow in proportion: 0.01 gives 5, but a width a hundred times as large
    // gives 200, not 500. A width of 0 still gives a pen of 1.
    EXPECT_EQ(CMultilineDlg::SamplePenWidth(0.01), 5);
    EXPECT_EQ(CMultilineDlg::SamplePenWidth(1.0), 200);
    EXPECT_EQ(CMultilineDlg::SamplePenWidth(0.0), 1);
    EXPECT_EQ(CMultilineDlg::PatternOfStyle(8), 4);
    // A style without a pattern of its own gives -1, so the result has to be checked before it is
    // used as an index.
    EXPECT_EQ(CMultilineDlg::PatternOfStyle(3), -1);
}
