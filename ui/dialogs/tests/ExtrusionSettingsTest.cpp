// The extrusion dialog's remembered values: one foot offered at first, a typed thickness kept as the
// document's units format it and offered next time with the shading choice, and texts that are no
// thickness refused with the dialog shown again.
#include "document/tests/DocFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/dialogs/ExtrusionSettings.h"

#include <optional>
#include <string>

namespace {

// Runs AskExtrusion with queued keys and checks the thickness and shading it returns together with
// the thickness text kept in the profile. The keys must be queued before Ask, which returns only
// when the dialog closes. One foot is offered when no usable thickness is stored; an accepted
// answer becomes the next offer.
class ExtrusionSettingsTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        app.emplace("QvxExtrusionSettings");
        doc = NewDoc();
        doc->SetUnitMode(3);
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        doc.reset();
        app.reset();
        DocTest::TearDown();
    }
    std::string Stored() { return app->GetProfileString("Settings", "3DSolidThickness", "none").str(); }
    bool Ask() { return qvx::ui::AskExtrusion(*doc, thickness, smooth, nullptr); }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<CWinApp> app;
    std::unique_ptr<CDocInfo> doc;
    double thickness = 0.0;
    bool smooth = false;
};

TEST_F(ExtrusionSettingsTest, OneFootFirstThenTheTypedThicknessFormatted)
{
    user::TypeKey(VK_RETURN);
    ASSERT_TRUE(Ask());
    EXPECT_NEAR(thickness, 0.3048, 1e-9);
    EXPECT_TRUE(smooth);

    // Typing replaces the offered thickness, Tab goes on to the shading choice and Space turns it
    // off. Half a foot is 0.1524 m.
    user::TypeText("0.5'");
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    ASSERT_TRUE(Ask());
    EXPECT_NEAR(thickness, 0.1524, 1e-9);
    EXPECT_FALSE(smooth);
    EXPECT_EQ(Stored(), doc->FormatLength(0.1524).str());

    // Both variables are set to values other than the expected ones, so the results can come only
    // from what the previous answer stored.
    thickness = 0.0;
    smooth = true;
    user::TypeKey(VK_RETURN);
    ASSERT_TRUE(Ask());
    EXPECT_NEAR(thickness, 0.1524, 1e-9) << "the next extrusion offers the stored thickness";
    EXPECT_FALSE(smooth);
}

TEST_F(ExtrusionSettingsTest, TextsThatAreNoThicknessAreRefused)
{
    for (const char* typed : {"x", "0", "-2'"}) {
        SCOPED_TRACE(typed);
        user::TypeText(typed);
        user::TypeKey(VK_RETURN);
        // The refused text leaves the dialog open, so Escape is needed to end it. Ask then returns
        // false with the profile untouched.
        user::TypeKey(VK_ESCAPE);
        EXPECT_FALSE(Ask());
        EXPECT_EQ(Stored(), "none");
    }
    app->WriteProfileString("Settings", "3DSolidThickness", "nonsense");
    user::TypeKey(VK_RETURN);
    ASSERT_TRUE(Ask());
    EXPECT_NEAR(thickness, 0.3048, 1e-9) << "a stored text that is no thickness offers one foot";
}

}  // namespace
