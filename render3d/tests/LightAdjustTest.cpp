// The lighting dialog: what its sliders show of a light and make of it, and in a view the dialog
// changing the light it shows at once.

#include "objects/ObjectKinds.h"
#include "platform/user/CommonControls.h"
#include "preferences/CWZPreferences.h"
#include "render3d/CLightAdjustDlg.h"
#include "render3d/WZLightData.h"
#include "render3d/tests/TestViewWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using qvx::view3d::LightAdjustment;
using Slider = qvx::view3d::LightAdjustment::Slider;

namespace {

// Read fills the sliders from a light, Move places one of them, and Apply writes back to the
// light, with the colour kind choosing which of its three colours the R, G and B sliders stand
// for.
TEST(LightAdjustment, SlidersShowTheLightAndMovesChangeOnlyWhatTheyShow)
{
    WZLightData light;
    light.dimmer = 3.5294118f;
    light.ambient = RGB(1, 2, 3);
    light.diffuse = RGB(10, 20, 30);
    light.specular = RGB(200, 100, 50);
    light.focus = 4.0f;
    LightAdjustment values;
    values.Read(light, LightAdjustment::kDiffuse);
    EXPECT_EQ(values.Text(Slider::kDim), 30) << "sqrt(3.5294118) x 16 = 30.06";
    EXPECT_EQ(values.Text(Slider::kRed), 245) << "a colour slider shows 255 - the channel";
    EXPECT_EQ(values.Text(Slider::kSpot), 20);
    // Sliders hold whole steps, so position 30 goes back as (30 / 16) squared = 3.515625, not as
    // the 3.5294118 that was read.
    values.Move(Slider::kDim, 30);
    values.Apply(light, LightAdjustment::kDiffuse);
    EXPECT_FLOAT_EQ(light.dimmer, 3.515625f);
    EXPECT_FLOAT_EQ(light.focus, 4.0f);

    // Specular shows the specular colour; moving R changes only its red.
    values.Read(light, LightAdjustment::kSpecular);
    EXPECT_EQ(values.Text(Slider::kGreen), 155);
    // Colour sliders run backwards: position 0 is full red, 255.
    values.Move(Slider::kRed, 0);
    values.Apply(light, LightAdjustment::kSpecular);
    EXPECT_EQ(light.specular, RGB(255, 100, 50));
    EXPECT_EQ(light.diffuse, RGB(10, 20, 30));
    EXPECT_EQ(light.ambient, RGB(1, 2, 3));
    // Positions outside the slider are held to it.
    values.Move(Slider::kLinear, 900);
    EXPECT_EQ(values.Text(Slider::kLinear), 255);
}

// A light of the scene the dialog can list.
class SceneLight : public WZObject, public WZLightData {
public:
    // WZLightData is the second base, so a pointer to the light record has to be converted from
    // the object's pointer, not reinterpreted.
    explicit SceneLight(IDocumentModel* doc) : WZObject(doc) {}
    int GetKind() const override { return qvx::kKindLight; }
};

// The window is declared last, so it is destroyed before the preferences.
struct LightDialog : ::testing::Test {
    LightDialog()
    {
        // Set before the preferences are made. The path is the same on every run, so the test sets
        // the colour kind it relies on itself.
        setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-light-dialog-registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        // The stored colour kind as a first run has it.
        prefs->mLightDlgColorType = 1;
        // EXPECT, because gtest's ASSERT macros return from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(window.Doc().OnNewDocument());
    }
    std::unique_ptr<CWZPreferences> prefs;
    qvx::test::TestViewWindow window;
};

} // namespace

TEST_F(LightDialog, ListsTheViewsLightsAndAppliesASliderAtOnce)
{
    CDocInfo& info = window.Doc().mDocInfo;
    // The document owns the light once it is added and deletes it, so the test does not.
    auto* light = new SceneLight(&info);
    light->SetNumber(5);
    light->SetLayer(info.mCurrentLayer, FALSE);
    light->diffuse = RGB(255, 255, 255);
    info.AddObject(light, FALSE, FALSE);
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(view->SceneLights().size(), 1u);

    CLightAdjustDlg dialog(*view);
    ASSERT_TRUE(dialog.Create(CLightAdjustDlg::kTemplate, view));
    EXPECT_EQ(dialog.Light(), static_cast<WZLightData*>(light));
    char text[32] = {};
    dialog.GetDlgItemText(CLightAdjustDlg::kLightCombo, text, sizeof text);
    EXPECT_STREQ(text, "Light 5");
    dialog.GetDlgItemText(CLightAdjustDlg::kColourKindCombo, text, sizeof text);
    EXPECT_STREQ(text, "Diffuse");
    // Position 255 turns green to 255 - 255 = 0, and the text read next shows the position, not
    // the channel.
    dialog.MoveSlider(CLightAdjustDlg::kGreenSlider, 255);
    EXPECT_EQ(light->diffuse, RGB(255, 0, 255));
    dialog.GetDlgItemText(3628, text, sizeof text);
    EXPECT_STREQ(text, "255");
    // The slider alone must leave the view asking for a frame, so the new colour shows without
    // further input.
    EXPECT_TRUE(view->WantsFrame());
    dialog.DestroyWindow();
}

TEST_F(LightDialog, WithoutLightsSlidersChangeNothing)
{
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    CLightAdjustDlg dialog(*view);
    ASSERT_TRUE(dialog.Create(CLightAdjustDlg::kTemplate, view));
    EXPECT_EQ(dialog.Light(), nullptr);
    EXPECT_EQ(dialog.SendDlgItemMessage(CLightAdjustDlg::kLightCombo, CB_GETCOUNT, 0, 0), 0);
    // There is no light to write to, so the move has to return without reaching for one; the test
    // passes by getting past this call.
    dialog.MoveSlider(CLightAdjustDlg::kDimSlider, 100);
    dialog.DestroyWindow();
}
