// The plant's "Fractal Plant controls" on the headless desktop, driven with keys.

#include "objects/tests/RecordingProgramServices.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "scenery/plant/CWZRuleFractalPages.h"
#include "scenery/plant/WZRuleFractal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Notes the message boxes' texts; each answers OK.
class BoxServices : public qvx::test::RecordingProgramServices {
public:
    int MessageBox(const CString& text, UINT, UINT) override
    {
        boxes.push_back(text.str());
        return IDOK;
    }
    std::vector<std::string> boxes;
};

class PlantControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop.emplace();
        doc.SetServices(&services);
        plant.mRule = "F[+F]F";
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    BoxServices services;
    IDocumentModel doc;
    WZRuleFractal plant;
};

// A rule with more "[" than "]" is refused with its message and the dialog stays, also after a
// slider moved; Cancel then leaves the plant as it was.
TEST_F(PlantControlsTest, UnequalBracketsKeepTheDialogOpen)
{
    plant.mRule = "F[+F[-F]";
    CWZRuleFractalParametersDlg dialog(plant, doc, nullptr);
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_END);
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0], "The number of left and right brackets must be the same");
    EXPECT_EQ(plant.mRule, "F[+F[-F]");
    EXPECT_EQ(plant.mWidthBasis, 60);
}

// The trunk width's minimum slider shows 100 less the basis: End takes it to 100, a basis of 0. OK
// stores it with the rule typed.
TEST_F(PlantControlsTest, SlidersAndRuleAreStoredOnOk)
{
    plant.mWidthBasis = 60;
    CWZRuleFractalParametersDlg dialog(plant, doc, nullptr);
    user::TypeKey(VK_END);
    user::TypeText("-F");
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_END);
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(plant.mRule, "F[+F]F-F");
    EXPECT_EQ(plant.mWidthBasis, 0);
    EXPECT_EQ(plant.mWidthRange, 20) << "untouched";
}

} // namespace
