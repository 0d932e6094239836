// The turnout page's logic: frog forms, type changes, remembered designs, refused values and the
// calculation plug-in, on a working copy until OK.

#include "document/tests/DocFixture.h"
#include "testsupport/TempFolder.h"
#include "track/turnout/TurnoutPage.h"
#include "track/turnout/TurnoutPlugIn.h"

#include <filesystem>
#include <sys/stat.h>

using qvx::turnout::TurnoutPage;

namespace {

// The turnout is built on the raw document pointer. Members are destroyed in reverse order of
// declaration, so the turnout goes before the document it points to; keep doc declared first.
class TurnoutPageTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        turnout = std::make_unique<WZTurnout>(doc.get());
        turnout->Rebuild();
    }
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZTurnout> turnout;
};

// Reading stops at the first character that cannot belong to a number, so a unit or degree sign
// after it is ignored. Text without a leading number gives 0.
double Number(const CString& text)
{
    return std::strtod(text.GetString(), nullptr);
}

} // namespace

// The frog shows in the plan's number format, a number at its precision or an angle, and reads back
// from it: a decimal comma as well as a point.
TEST_F(TurnoutPageTest, FrogNumberAndAngleConvert)
{
    // Three decimals give the expected texts below their form, 6.000 and 9.527.
    doc->mPrecision = 3;
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        doc->mNumberFormat = format;
        const auto shown = [&](const char* text) {
            CString s(text);
            if (format == 1)
                s.Replace(".", ",");
            return s;
        };
        TurnoutPage page(*turnout, *doc, nullptr);
        page.SetUp();
        EXPECT_EQ(page.texts[TurnoutPage::kFrog], shown("6.000"));
        page.SetFrogMode(0);
        // A number 6 frog spreads by one unit in six, measured symmetrically: 2 * atan(1 / 12) =
        // 9.527 degrees.
        EXPECT_EQ(page.texts[TurnoutPage::kFrog], shown("9.527\xC2\xB0"));
        page.SetFrogMode(1);
        // Coming back has to give 6.000 again. A reader that stopped at the decimal comma would
        // see 9 degrees, which is a frog of about 6.353.
        EXPECT_EQ(page.texts[TurnoutPage::kFrog], shown("6.000"));
    }
}

TEST_F(TurnoutPageTest, AStraightTurnoutThatCanFlexBecomesCurved)
{
    TurnoutPage page(*turnout, *doc, nullptr);
    page.SetUp();
    ASSERT_TRUE(page.WorkingCopy().CanFlex());
    // The expected radii follow from the closure radius of the straight design, so it is read
    // before the type changes.
    const double closure = turnout->GetData().closureRadius;
    page.ChangeType(WZTurnoutData::Curved);
    EXPECT_TRUE(page.flexedStraight);
    EXPECT_EQ(page.WorkingCopy().GetData().radiusR, closure);
    EXPECT_EQ(page.WorkingCopy().GetData().radiusN, 3.0 * closure);
    // The turnout itself changes only on OK.
    EXPECT_EQ(turnout->GetType(), WZTurnoutData::Straight);
    ASSERT_TRUE(page.Ok());
    EXPECT_EQ(turnout->GetType(), WZTurnoutData::Curved);
    EXPECT_TRUE(turnout->GetFlexedStraight());
}

TEST_F(TurnoutPageTest, RememberedDesignsTooSmallAreMended)
{
    // The pointer does not own the design. It looks straight into the document's stored entry, so
    // the checks below see whether the page mended that entry itself and not just its own copy.
    auto* remembered = static_cast<WZTurnoutData*>(doc->mTurnoutSettings[WZTurnoutData::Offset].get());
    ASSERT_NE(remembered, nullptr);
    remembered->radiusN = 0.0;
    remembered->closureRadius = 0.0;
    TurnoutPage page(*turnout, *doc, nullptr);
    page.SetUp();
    page.ChangeType(WZTurnoutData::Offset);
    EXPECT_EQ(remembered->radiusN, 0.9144);
    EXPECT_EQ(remembered->closureRadius, 1.0668);
    EXPECT_EQ(page.WorkingCopy().GetData().radiusN, 0.9144);
}

TEST_F(TurnoutPageTest, ValuesWithoutATurnoutAreRefused)
{
    WZTurnoutData d;
    d.type = WZTurnoutData::Curved;
    turnout->Rebuild(&d);
    TurnoutPage page(*turnout, *doc, nullptr);
    page.SetUp();
    // A copy by value, so a refused edit that still altered the working copy would show as a
    // difference.
    const WZTurnoutData before = page.WorkingCopy().GetData();
    // A diverging radius the frog cannot be reached with.
    page.EditText(TurnoutPage::kRadiusR, doc->FormatLength(0.011));
    EXPECT_FALSE(page.ApplyEdits());
    EXPECT_EQ(page.WorkingCopy().GetData(), before);
    // The refused radius text is still in its field, so OK now meets two bad values and must leave
    // the turnout untouched.
    page.EditText(TurnoutPage::kEntry, "not a length");
    EXPECT_FALSE(page.Ok());
    EXPECT_EQ(turnout->GetData(), before);
}

TEST_F(TurnoutPageTest, AWyeEditsOneRouteAtATime)
{
    WZTurnoutData d;
    d.type = WZTurnoutData::Wye;
    // The second route gets a frog of its own, 8 against the default 6, so the shown number tells
    // which route is being edited.
    d.frogValue2 = 8.0;
    turnout->SetLeftHand(true);
    turnout->Rebuild(&d);
    TurnoutPage page(*turnout, *doc, nullptr);
    page.SetUp();
    EXPECT_NEAR(Number(page.texts[TurnoutPage::kFrog]), 6.0, 1e-9);
    page.FlipRoute();
    EXPECT_NEAR(Number(page.texts[TurnoutPage::kFrog]), 8.0, 1e-9);
}

TEST_F(TurnoutPageTest, ThePlugInFillsTheEditsAndOkAppliesThem)
{
    TurnoutPage without(*turnout, *doc, nullptr);
    without.SetUp();
    CString tip;
    EXPECT_FALSE(without.CustomAvailable(tip));
    EXPECT_EQ(tip, "No turnout calculation plug-in is installed.");

    // Declared before the plug-in and the page, so the folder outlives the loaded library and the
    // library outlives the page that has its raw pointer.
    qvx::test::TempFolder folder;
    ::chmod(folder.Path().c_str(), 0755);
    std::filesystem::copy_file(TURNOUT_TEST_PLUGIN, folder.File(qvx::turnout::kPlugInFileName));
    ::chmod(folder.File(qvx::turnout::kPlugInFileName).c_str(), 0755);
    std::string reason;
    const auto plugIn = qvx::turnout::TurnoutPlugIn::LoadFrom(folder.Path().string() + "/", reason);
    ASSERT_NE(plugIn, nullptr) << reason;
    TurnoutPage page(*turnout, *doc, plugIn.get());
    page.SetUp();
    EXPECT_TRUE(page.CustomAvailable(tip));
    const double entry = turnout->GetData().entryLength;
    ASSERT_TRUE(page.Custom(NullServices()));
    // The calculation only fills the page's edits; the turnout keeps its old entry length until
    // OK.
    EXPECT_EQ(turnout->GetData().entryLength, entry);
    ASSERT_TRUE(page.Ok());
    // The test plug-in doubles the entry length. The result passes through the page's formatted
    // text, hence the wider tolerance.
    EXPECT_NEAR(turnout->GetData().entryLength, 2.0 * entry, 1e-3);
}
