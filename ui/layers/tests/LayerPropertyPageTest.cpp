// The layer's sheet driven by keys on the headless desktop: its refusals and what OK stores.

#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/layers/LayerPropertyPage.h"

#include <gtest/gtest.h>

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

} // namespace
