// The layer's sheet driven by keys on the headless desktop: its refusals and what OK stores.

#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/layers/LayerPropertyPage.h"
#include "ui/layers/LayerQuestionablePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class LayerPropertyPageTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        auto* second = new WZLayer(doc.get());
        second->mName = "Second";
        doc->AddLayer(nullptr, second, true);
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // The questionable-track page alone on a sheet: Alt and a letter reach a box (and Tab its edit) or
    // an edit's label, the text is typed over and Enter pressed; Escape after it when the page is
    // expected to refuse. The sheet's result.
    INT_PTR RunQuestionable(WZLayer& layer, char letter, bool box, const std::string& typed, bool refused,
                            bool& changed)
    {
        CPropertySheet sheet("Questionable track");
        CLayerQuestionablePage page(layer);
        sheet.AddPage(&page);
        user::TypeKey(letter, false, false, true);
        if (box)
            user::TypeKey(VK_TAB);
        user::TypeKey(VK_END);
        user::TypeKey(VK_HOME, true);
        user::TypeText(typed);
        user::TypeKey(VK_RETURN);
        if (refused)
            user::TypeKey(VK_ESCAPE);
        const INT_PTR result = sheet.DoModal();
        changed = page.ClearanceSettingsChanged();
        return result;
    }
    bool Saw(const std::string& text) const
    {
        for (const auto& box : boxes) {
            if (box.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
};

TEST_F(LayerPropertyPageTest, ANewLayerMayNotTakeAnotherLayersName)
{
    WZLayer layer(doc.get());
    const CString proposed = layer.mName;
    user::TypeText("  Second ");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(ShowLayerProperties(layer, "New Layer", true, nullptr), IDCANCEL);
    EXPECT_TRUE(Saw("A Layer with the same name already exists"));
    EXPECT_EQ(layer.mName, proposed);
}

TEST_F(LayerPropertyPageTest, TheActiveLayerStaysVisibleAndUnfrozen)
{
    WZLayer copy(*doc->mCurrentLayer);
    user::TypeKey('F', false, false, true);
    user::TypeKey('V', false, false, true);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(ShowLayerProperties(copy, "Modify Layer", false, nullptr), IDOK);
    EXPECT_TRUE(Saw("You cannot mark the Active layer as Frozen."));
    EXPECT_TRUE(Saw("The active layer must be visible."));
    EXPECT_EQ(copy.mFrozen, 0);
    EXPECT_EQ(copy.mVisible, 1);
}

TEST_F(LayerPropertyPageTest, OkStoresTheTrimmedNameSwitchesAndAtLeastASmallRadius)
{
    WZLayer* second = static_cast<WZLayer*>(doc->mLayers.GetTail());
    WZLayer copy(*second);
    // Select the name and type over it, then set Frozen and Never visible in 3D after Always.
    user::TypeKey(VK_END);
    user::TypeKey(VK_HOME, true);
    user::TypeText(" Yard ");
    user::TypeKey('F', false, false, true);
    user::TypeKey('A', false, false, true);
    user::TypeKey('N', false, false, true);
    // The last box clicked by its letter has the focus; the minimum radius comes next.
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_END);
    user::TypeKey(VK_HOME, true);
    user::TypeText("0");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(ShowLayerProperties(copy, "Modify Layer", false, nullptr), IDOK);
    EXPECT_EQ(copy.mName, CString("Yard"));
    EXPECT_EQ(copy.mFrozen, 1);
    EXPECT_EQ(copy.mAlwaysVisible3D, 0);
    EXPECT_EQ(copy.mNeverVisible3D, 1);
    EXPECT_DOUBLE_EQ(copy.mMinRadius, CWZLayerPropertyPage::kSmallestRadius);
    EXPECT_TRUE(boxes.empty());
}

// The maximum grade takes 0..100 percent; another number keeps the sheet open with the range message
// (Escape then cancels) and changes nothing.
TEST_F(LayerPropertyPageTest, TheMaximumGradeIsAPercentFromZeroToHundred)
{
    struct Case {
        const char* typed;
        bool taken;
    };
    for (const Case c : {Case{"150", false}, Case{"-1", false}, Case{"100", true}, Case{"0", true}}) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        WZLayer copy(*doc->mCurrentLayer);
        copy.mMaxGrade = 3.0;
        bool changed = false;
        EXPECT_EQ(RunQuestionable(copy, 'M', true, c.typed, !c.taken, changed), c.taken ? IDOK : IDCANCEL);
        EXPECT_EQ(copy.mMaxGrade, c.taken ? std::atof(c.typed) : 3.0);
        EXPECT_EQ(Saw("Enter a number between 0 and 100."), !c.taken);
        EXPECT_EQ(changed, c.taken);
    }
}

// The coupler tolerance is typed in percent and kept as a fraction of 0..1; it alone asks for no new
// clearance check.
TEST_F(LayerPropertyPageTest, TheCouplerToleranceIsClampedAndAsksForNoCheck)
{
    struct Case {
        const char* typed;
        double stored;
    };
    for (const Case c : {Case{"150", 1.0}, Case{"-3", 0.0}, Case{"25", 0.25}}) {
        SCOPED_TRACE(c.typed);
        WZLayer copy(*doc->mCurrentLayer);
        copy.mStopTrainsOnCouplerGap = 1;
        bool changed = true;
        ASSERT_EQ(RunQuestionable(copy, 'T', false, c.typed, false, changed), IDOK);
        EXPECT_DOUBLE_EQ(copy.mCouplerTolerance, c.stored);
        EXPECT_FALSE(changed);
    }
}

} // namespace
