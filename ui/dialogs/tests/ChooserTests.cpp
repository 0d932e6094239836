// The choosers and small questions run modally on the headless desktop with keys.

#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/turnout/WZTurnout.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/CustomWindowSizesDlg.h"

#include <optional>
#include <string>

using qvx::ui::CommonScaleIndex;
using qvx::ui::CommonScales;

// The index is found by the exact factor. 48 is in the imperial list but not in the metric one,
// and 50 the other way round, so each list is tested with a hit and a miss.
TEST(CommonScales, ExactFactorOrCustom)
{
    const auto imperial = CommonScales(false);
    EXPECT_STREQ(imperial[CommonScaleIndex(imperial, 48.0)].text, "1 inch = 4 feet");
    EXPECT_STREQ(imperial[CommonScaleIndex(imperial, 50.0)].text, "Custom");
    EXPECT_STREQ(imperial[CommonScaleIndex(imperial, 0.0)].text, "Custom") << "Custom's own 0 is no match";
    const auto metric = CommonScales(true);
    EXPECT_STREQ(metric[CommonScaleIndex(metric, 50.0)].text, "1 : 50");
    EXPECT_STREQ(metric[CommonScaleIndex(metric, 48.0)].text, "Custom");
}

namespace {

// Keys are typed before DoModal and wait in the desktop's queue until the modal loop reads them,
// so each test must queue a key that closes the dialog.
class ChooserTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // The optional delays the desktop until the base fixture is set up and lets TearDown
        // remove it before the base is torn down.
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

TEST_F(ChooserTest, CommonScaleKeepsCustomAndTakesAPickedOne)
{
    // 50 is no imperial factor, so the dialog opens on Custom and Enter confirms that.
    double scale = 50.0;
    CCommonScaleDlg custom(&scale, false);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(custom.DoModal(), IDOK);
    EXPECT_EQ(scale, 50.0) << "Custom leaves the scale";

    // 48 opens the list on "1 inch = 4 feet"; one step down is 8 feet, or 96 inches to the inch.
    scale = 48.0;
    CCommonScaleDlg picked(&scale, false);
    user::TypeKey(VK_DOWN);  // "1 inch = 8 feet"
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(picked.DoModal(), IDOK);
    EXPECT_EQ(scale, 96.0);
}

TEST_F(ChooserTest, TargetDistanceInYardsOrDocumentLengths)
{
    // In this unit mode a bare number counts as yards: 10 x 0.9144 = 9.144 metres, the unit in
    // which the preference is stored.
    doc->SetUnitMode(1);
    CTargetGroupDlg yards(doc.get());
    user::TypeText("10");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(yards.DoModal(), IDOK);
    EXPECT_NEAR(prefs->mTargetDistance, 9.144, 1e-12);

    // Here the entry is read as a document length, so it may carry its own unit.
    doc->SetUnitMode(7);
    CTargetGroupDlg metres(doc.get());
    user::TypeText("25 m");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(metres.DoModal(), IDOK);
    EXPECT_NEAR(prefs->mTargetDistance, 25.0, 1e-12);
}

TEST_F(ChooserTest, MultiLayerQuestionStoresTheBoxOnlyOnYes)
{
    // Starts from a known 0, so that a box stored in spite of Escape would show up as 1.
    prefs->mMultiLayerGroups = 0;
    CMultiLayerGroupDlg no;
    user::TypeKey(VK_SPACE);  // the box has the focus first
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(no.DoModal(), IDCANCEL);
    EXPECT_EQ(prefs->mMultiLayerGroups, 0);

    // The cancelled tick was not stored, so the box opens clear again and one Space ticks it.
    CMultiLayerGroupDlg yes;
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(yes.DoModal(), IDOK);
    EXPECT_EQ(prefs->mMultiLayerGroups, 1);
}

TEST_F(ChooserTest, SavedOriginalQuestionStoresItsBoxAtOnceAndAnswersNoUnlessYes)
{
    // Escape answers No here, not Cancel, so a caller has to tell only Yes from No.
    CSavedOriginalDlg ticked(doc.get());
    user::TypeKey(VK_TAB);  // from No, the default, round to the box
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(ticked.DoModal(), IDNO);
    EXPECT_TRUE(doc->SavedMeshesNotWritten()) << "the box counts although the question was not answered";

    // The box opens from the document's state, which the first dialog left ticked, so Space now
    // clears it.
    CSavedOriginalDlg yes(doc.get());
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_SPACE);  // shown ticked: cleared again
    // One more Tab leaves the box for the Yes button, which Enter then presses in place of the
    // default No.
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(yes.DoModal(), IDYES);
    EXPECT_FALSE(doc->SavedMeshesNotWritten());

    CSavedOriginalDlg plain(doc.get());
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(plain.DoModal(), IDNO);
}

TEST_F(ChooserTest, PairedTurnoutLeavesOnlyTheChosenOne)
{
    // The turnouts live on the stack and the list holds only pointers, so the dialog may unlink
    // the one not chosen but must not delete it.
    WZTurnout first(doc.get()), second(doc.get());
    first.GetData().name = "No. 6 right";
    first.GetData().partRight = "R6";
    second.GetData().name = "No. 6 left";
    second.GetData().partRight = "L6";
    second.GetData().partLeft = "L6";
    CObList candidates;
    candidates.AddTail(&first);
    candidates.AddTail(&second);
    {
        // OK without a choice leaves the list as it was.
        CChooseTurnoutDlg dialog;
        dialog.mCandidates = &candidates;
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(candidates.GetCount(), 2);
    }
    CChooseTurnoutDlg dialog;
    dialog.mTurnoutName = "No. 6";
    dialog.mCandidates = &candidates;
    // Nothing is selected at first, so the first Down picks the first turnout and the second Down
    // moves on to the other.
    user::TypeKey(VK_DOWN);  // the list has the focus first
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(candidates.GetCount(), 1);
    EXPECT_EQ(candidates.GetHead(), &second);
}

TEST_F(ChooserTest, CustomWindowSizesAddSelectAndReset)
{
    {
        // The list has the focus: Tab to Width, type, Tab to Height, type, Alt+A adds, Enter selects.
        CCustomWindowSizesDlg dialog;
        user::TypeKey(VK_TAB);
        user::TypeText("640");
        user::TypeKey(VK_TAB);
        user::TypeText("480");
        user::TypeKey('A', false, false, true);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.mWidth, 640);
        EXPECT_EQ(dialog.mHeight, 480);
    }
    // Declared outside the blocks because the same two variables are read again after the reset.
    int width = 0, height = 0;
    ASSERT_EQ(prefs->GetWindowSize(0, width, height), 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    {
        // A width of 49 is refused and the dialog stays open.
        CCustomWindowSizesDlg dialog;
        // Emptied first, so that a box found afterwards must come from this dialog.
        boxes.clear();
        user::TypeKey(VK_TAB);
        user::TypeText("49");
        user::TypeKey(VK_RETURN);
        // Ends the dialog that the refused Enter left open. Had 49 been accepted, DoModal would
        // have returned IDOK before this key was read.
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(boxes.empty());
    }
    {
        // Reset, then Done: nothing remembered.
        CCustomWindowSizesDlg dialog;
        // Alt+E resets at once: the dialog then closes with IDCANCEL and the sizes are gone all
        // the same.
        user::TypeKey('E', false, false, true);
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // The width still holds 640 from the first reading, so the 0 expected below must have been
    // written by this call, which succeeds for an empty entry too.
    ASSERT_EQ(prefs->GetWindowSize(0, width, height), 0);
    EXPECT_EQ(width, 0);
}
