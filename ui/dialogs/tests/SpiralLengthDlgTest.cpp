// The custom spiral lengths dialog on the headless desktop, driven with keys.
#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/dialogs/SpiralLengthDlg.h"

#include <optional>

namespace {

class SpiralLengthDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        doc->mSpiralLengths[0] = 20;
        doc->mSpiralLengths[1] = 40;
        doc->mSpiralLengths[2] = 60;
        doc->mSpiralLength = 1;
        doc->mCurveLength = 0.123456789;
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

// Any stored factor above 3 shows as "PI", and OK stores pi itself; otherwise 1.5. OK without typing
// leaves the fixed length bit for bit and the presets and mode as they were.
TEST_F(SpiralLengthDlgTest, FactorShowsAsPiOrOneAndAHalf)
{
    for (double stored : {3.0000001, 3.14159, 1.5, 2.9}) {
        SCOPED_TRACE(stored);
        doc->mCurveAngleLimit = stored;
        CSpiralLengthDlg dialog(doc.get());
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(doc->mCurveAngleLimit, stored > 3.0 ? 3.141592653589793 : 1.5);
        EXPECT_EQ(doc->mCurveLength, 0.123456789);
        EXPECT_EQ(doc->mSpiralLengths[1], 40);
        EXPECT_EQ(doc->mSpiralLength, 1u);
    }
}

// The first slider has the focus: End takes the short preset to 100; Tab moves on to the other
// sliders, the mode radios (Down picks the next mode), the factor radios and the fixed length.
TEST_F(SpiralLengthDlgTest, KeysSetPresetsModeFactorAndFixedLength)
{
    doc->mCurveAngleLimit = 1.5;
    doc->mSpiralLength = 0;
    CSpiralLengthDlg dialog(doc.get());
    user::TypeKey(VK_END);
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_HOME);
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_DOWN); // short to medium
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_DOWN); // 1.5 to PI
    user::TypeKey(VK_TAB);
    user::TypeText(doc->FormatLength(0.5).str());
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(doc->mSpiralLengths[0], 100);
    EXPECT_EQ(doc->mSpiralLengths[1], 1);
    EXPECT_EQ(doc->mSpiralLengths[2], 60);
    EXPECT_EQ(doc->mSpiralLength, 1u);
    EXPECT_EQ(doc->mCurveAngleLimit, 3.141592653589793);
    double typed = 0.0;
    ASSERT_TRUE(doc->ParseLength(doc->FormatLength(0.5), typed));
    EXPECT_EQ(doc->mCurveLength, typed);
}

// A fixed length that is no length (reached with Alt+X) keeps the dialog open and changes nothing;
// Escape then cancels.
TEST_F(SpiralLengthDlgTest, AnUnreadableFixedLengthIsRefused)
{
    CSpiralLengthDlg dialog(doc.get());
    user::TypeKey('X', false, false, true);
    user::TypeText("long");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_RETURN); // the message
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(doc->mCurveLength, 0.123456789);
}

} // namespace
