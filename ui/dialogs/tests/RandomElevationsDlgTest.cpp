// The random elevation limits: defaults on first use, typed values remembered per user, a text without
// a number read as 0, a remembered value that is not a number taken as its default, and Cancel
// changing nothing.
#include "document/tests/DocFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/dialogs/RandomElevationsDlg.h"

#include <optional>
#include <string>

namespace {

// Checks where the random elevation dialog takes its limits from and when it writes them to the
// user's profile. The steps share one profile and build on each other: Cancel must leave it empty,
// so that the next dialog still shows the defaults, and only then does OK store values. Stored
// looks straight into the profile, past the dialog.
class RandomElevationsTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace("QvxRandomElevations");
        doc = NewDoc();
    }
    void TearDown() override
    {
        // The desktop goes while the document and the application still exist, and all three are
        // gone before the base fixture cleans up.
        desktop.reset();
        CWnd::DeleteTempMap();
        doc.reset();
        app.reset();
        DocTest::TearDown();
    }
    // The fallback "none" tells a name that was never written from one with a stored value.
    std::string Stored(const char* name) { return app->GetProfileString("RandomElevationsDlg", name, "none").str(); }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
    std::unique_ptr<CDocInfo> doc;
};

TEST_F(RandomElevationsTest, DefaultsFirstThenWhatWasTyped)
{
    {
        CRandomElevationsDlg dialog(doc.get());
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(Stored("MaximumElevation"), "none") << "Cancel remembers nothing";
    }
    {
        CRandomElevationsDlg dialog(doc.get());
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        double shown[3] = {};
        // OK reads the limit back from the field's text, so the expected value takes the same way
        // through FormatLength and ParseLength and carries the same rounding. The other two limits
        // are compared with a tolerance instead.
        ASSERT_TRUE(doc->ParseLength(doc->FormatLength(0.1524), shown[0]));
        EXPECT_DOUBLE_EQ(dialog.mMaximum, shown[0]);
        EXPECT_NEAR(dialog.mMinimum, -0.1524, 1e-3);
        EXPECT_NEAR(dialog.mBetweenPoints, 0.0762, 1e-3);
        EXPECT_NE(Stored("MaximumChange"), "none");
    }
    {
        CRandomElevationsDlg dialog(doc.get());
        user::TypeText("x");
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.mMaximum, 0.0) << "a text without a number reads as 0";
        EXPECT_EQ(Stored("MaximumElevation"), "0.000000");
    }
    // The bad value is put in the profile directly, since the dialog itself stores numbers. Escape
    // is enough here, as the limits are filled in before any OK.
    app->WriteProfileString("RandomElevationsDlg", "MinimumElevation", "not a number");
    CRandomElevationsDlg dialog(doc.get());
    user::TypeKey(VK_ESCAPE);
    dialog.DoModal();
    EXPECT_EQ(dialog.mMinimum, CRandomElevationsDlg::kDefaultMinimum);
}

}  // namespace
