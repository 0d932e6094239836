// The transform dialogs run modally on the headless desktop with typed keys.

#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/dialogs/TrackSidesDlg.h"
#include "ui/dialogs/TransformDialogs.h"

#include <algorithm>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>

namespace {

// Runs the rotate, snap, slice and track sides dialogs with queued keys and checks what they write
// to the document or to the caller's variables. The keys have to be queued before DoModal and end
// with one that closes the dialog. A refused entry leaves the dialog open, so those tests put an
// Escape behind the Return and then look for the message in boxes. SetUp fixes the rotation
// direction at -1, which is why 90 degrees comes back as minus half pi.
class TransformDialogTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        prefs->mRotationDirection = -1.0;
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

TEST_F(TransformDialogTest, RotateAngleWithDegreeSignOrDecimalComma)
{
    // Ninety degrees shown with its degree sign is read back as it was shown.
    double angle = -std::numbers::pi / 2;
    CRotateObjectDlg shown(doc.get(), &angle, 0);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(shown.DoModal(), IDOK);
    // The two bytes are the degree sign in UTF-8, so the text is searched for both together.
    EXPECT_NE(shown.mAngleText.Find("\xC2\xB0"), -1) << shown.mAngleText.GetString();
    EXPECT_NEAR(angle, -std::numbers::pi / 2, 1e-12);

    // Set back to 0, so that the result can only come from the typed text. The comma counts as a
    // decimal point: "90,0" is 90 degrees.
    angle = 0.0;
    CRotateObjectDlg typed(doc.get(), &angle, 0);
    user::TypeText("90,0");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(typed.DoModal(), IDOK);
    EXPECT_NEAR(angle, -std::numbers::pi / 2, 1e-12);

    CRotateObjectDlg refused(doc.get(), &angle, 0);
    // The entry is refused as a whole, not read as 9, and the angle keeps its value from the
    // dialog before.
    user::TypeText("9x");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Please enter a number.");
    EXPECT_NEAR(angle, -std::numbers::pi / 2, 1e-12);
}

TEST_F(TransformDialogTest, SnapZeroBecomesTheSmallestAndUntouchedStays)
{
    doc->mSnapDistance[1] = 0.125;
    CSnapSettingsDlg dialog(doc.get());
    // The first snap distance has the focus. A 0 there is raised to the smallest snap and OK still
    // succeeds, while the second field keeps its 0.125.
    user::TypeText("0");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(doc->mSnapDistance[0], CSnapSettingsDlg::kSmallestSnap);
    EXPECT_EQ(doc->mSnapDistance[1], 0.125);
}

TEST_F(TransformDialogTest, SliceCountAndDistanceFollowEachOther)
{
    doc->mPathLength = 10.0;
    double distance = 0.0;
    int count = 0;
    {
        // The distance has the focus, the count follows it: a count of 4 makes the distance 2.5 m.
        CSliceAtDistanceDlg dialog(doc.get(), &distance, &count);
        user::TypeKey(VK_TAB);
        user::TypeText("4");
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_NEAR(distance, 2.5, 1e-9);
    EXPECT_EQ(count, 4);
    {
        // Then a distance of 3 m makes the count 3, the whole part of 10 / 3.
        CSliceAtDistanceDlg dialog(doc.get(), &distance, &count);
        // The count is set to 4 first and the focus then goes back to the distance. A count still
        // at 4 afterwards would show that it had not followed the distance typed last.
        user::TypeKey(VK_TAB);
        user::TypeText("4");
        user::TypeKey(VK_TAB, true);
        user::TypeText(doc->FormatLength(3.0).str());
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_NEAR(distance, 3.0, 1e-9);
    EXPECT_EQ(count, 3);
}

TEST_F(TransformDialogTest, SliceRefusesNoDistanceAndTooManyPoints)
{
    doc->mPathLength = 10.0;
    // The tabs are counted from the distance, which has the focus: none stays there, one reaches
    // the number of points.
    struct Case {
        int tabs;
        std::string typed;
        const char* message;
    };
    const Case cases[] = {
        {0, "0", "The distance between points must be greater than zero."},
        {1, "100001", "Please enter a number of points from 0 to 100000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, because exactly one message is expected below.
        boxes.clear();
        // Starting both at -1 shows that a cancelled dialog writes to neither variable.
        double distance = -1.0;
        int count = -1;
        CSliceAtDistanceDlg dialog(doc.get(), &distance, &count);
        for (int i = 0; i < c.tabs; ++i)
            user::TypeKey(VK_TAB);
        user::TypeText(c.typed);
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.message);
        EXPECT_EQ(distance, -1.0);
        EXPECT_EQ(count, -1);
    }
}

TEST_F(TransformDialogTest, TrackSidesStoreTypedFieldsOnlyOrTheLayersBallast)
{
    // The distances to the sides come first, then the depths, which are negative.
    const double kept[4] = {0.0254, 0.0254, -0.00254, -0.00254};
    std::copy(std::begin(kept), std::end(kept), doc->mProfileDims);
    {
        // The right distance has the focus; the other three stay exactly as they were.
        CTrackSidesDlg dialog(doc.get());
        // The focused field belongs to index 1. The other three are compared exactly, so a field
        // that was not typed in must not be stored from its rounded text.
        user::TypeText(doc->FormatLength(0.05).str());
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_EQ(doc->mProfileDims[0], kept[0]);
    EXPECT_NEAR(doc->mProfileDims[1], 0.05, 1e-9);
    EXPECT_EQ(doc->mProfileDims[2], kept[2]);
    EXPECT_EQ(doc->mProfileDims[3], kept[3]);

    // "Use Auto-Ballast data", four tabs on: with nothing selected it changes nothing; with an object on a
    // layer with a second ballast the wider and the summed depths count.
    struct Case {
        bool select;
        double side;
        double z;
    };
    // Half the wider width counts: 0.14 / 2 is 0.07, against 0.1 / 2 for the upper ballast. The
    // depths add up to 0.03, and the expected value lies 0.0001 below that, at -0.0301. One side
    // and one depth per case are enough, as the kept values are equal in pairs.
    const Case cases[] = {{false, kept[0], kept[2]}, {true, 0.07, -0.0301}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        // Puts the four values back, so that no case starts from what an earlier dialog stored.
        std::copy(std::begin(kept), std::end(kept), doc->mProfileDims);
        // The layer gets its ballast in both cases, so the selection alone decides whether the
        // values change.
        WZLayer* layer = doc->mCurrentLayer;
        layer->mBallastOuterWidth = 0.1;
        layer->mBallastHeight = 0.01;
        layer->mSecondBallast = 1;
        layer->mLowerBallastOuterWidth = 0.14;
        layer->mLowerBallastHeight = 0.02;
        if (c.select) {
            WZPoint* p = NewPoint(*doc, 1.0);
            // The point is put on the layer before it is added and selected, as the dialog finds
            // the ballast through the selected object.
            p->SetLayer(layer, FALSE);
            doc->AddObject(p, TRUE, FALSE);
            doc->SelectObject(p, FALSE, TRUE, FALSE);
        }
        CTrackSidesDlg dialog(doc.get());
        for (int i = 0; i < 4; ++i)
            user::TypeKey(VK_TAB);
        user::TypeKey(VK_SPACE);
        user::TypeKey(VK_TAB);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_NEAR(doc->mProfileDims[0], c.side, 1e-9);
        EXPECT_NEAR(doc->mProfileDims[1], c.side, 1e-9);
        EXPECT_NEAR(doc->mProfileDims[2], c.z, 1e-9);
        EXPECT_NEAR(doc->mProfileDims[3], c.z, 1e-9);
    }
}
