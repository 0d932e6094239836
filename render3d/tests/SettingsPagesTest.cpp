// The lighting dialog's sliders and the texture page's planes.

#include "render3d/LightSliders.h"
#include "render3d/TexturePlanes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qvx::view3d;

TEST(LightSlidersTest, SettingsShowOnSlidersAndComeBack)
{
    // The way back is not exact: 3.5294118 is 900 / 255 and shows as 30, while slider 30 gives 900
    // / 256 = 3.515625.
    EXPECT_EQ(SliderText(LossSliderOf(3.5294118f)), 30);
    EXPECT_EQ(LossOfSlider(30.0f), 3.515625f);
    EXPECT_EQ(SliderText(FocusSliderOf(4.0f)), 20);
    EXPECT_EQ(FocusOfSlider(20.0f), 4.0f);
    // The colour channels run backwards: full intensity sits at 0 and none at 255.
    EXPECT_EQ(ChannelSliderOf(255), 0);
    EXPECT_EQ(ChannelSliderOf(0), 255);
    EXPECT_EQ(SliderText(2.5f), 3) << "halves away from zero";
    EXPECT_EQ(SliderText(-2.5f), -3);
    // Settings a file may carry never make a slider unreadable.
    EXPECT_EQ(LossSliderOf(-1.0f), 0.0f);
    EXPECT_EQ(LossSliderOf(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Infinity has no int value and converting it is undefined in C++, so it has to be caught
    // before the cast.
    EXPECT_EQ(SliderText(std::numeric_limits<float>::infinity()), 0);
}

TEST(TexturePlanesTest, SliderAndAutoScale)
{
    // S has length 5, from 3 and 4; d is not part of it. Position 300 means length 1, so b becomes
    // 3 / 5 = 0.6, and T gets 1 * 512 / 256 = 2.
    TexturePlane s{0.0, 3.0, 4.0, 7.0}, t{2.0, 0.0, 0.0, 0.0};
    ApplyScaleSlider(300, 512.0, 256.0, s, t);
    EXPECT_DOUBLE_EQ(s.Length(), 1.0);
    EXPECT_DOUBLE_EQ(s.b, 0.6) << "the direction stays";
    EXPECT_EQ(s.d, 7.0);
    EXPECT_DOUBLE_EQ(t.Length(), 2.0) << "T by width over height";
    EXPECT_EQ(ScaleSliderOf(s), 300);
    // Longer planes sit lower on the slider, and lengths beyond its range stop at the ends, 0 and
    // 500.
    s.SetLength(1e9);
    EXPECT_EQ(ScaleSliderOf(s), 0);
    s.SetLength(0.0001);
    EXPECT_EQ(ScaleSliderOf(s), 500);
    // A plane S of 0.5 opens at 331, and a release there leaves it near 0.5 on the same position.
    s.SetLength(0.5);
    ASSERT_EQ(ScaleSliderOf(s), 331);
    ApplyScaleSlider(331, 512.0, 256.0, s, t);
    EXPECT_NEAR(s.Length(), 0.49, 0.001);
    EXPECT_EQ(ScaleSliderOf(s), 331);

    TexturePlane as{1.0, 0.0, 0.0, 0.0}, at{0.0, 1.0, 0.0, 0.0};
    // Each plane gets one over the object's size along its axis: 1 / 2 for S and 1 / 1 for T.
    ASSERT_TRUE(AutoScalePlanes(AutoScale::kXY, 2.0, 1.0, {}, as, at));
    EXPECT_DOUBLE_EQ(as.Length(), 0.5);
    EXPECT_DOUBLE_EQ(at.Length(), 1.0);
    // With X alone, S is again 1 / 2 and T follows the picture's shape: 0.5 * 256 / 128 = 1.
    ASSERT_TRUE(AutoScalePlanes(AutoScale::kX, 2.0, 1.0, {256.0, 128.0, 1.0, 1.0}, as, at));
    EXPECT_DOUBLE_EQ(as.Length(), 0.5);
    EXPECT_DOUBLE_EQ(at.Length(), 1.0);
    EXPECT_DOUBLE_EQ(at.b, 1.0);
    const TexturePlane before = as;
    EXPECT_FALSE(AutoScalePlanes(AutoScale::kXY, 2.0, 0.0, {}, as, at)) << "a flat object changes nothing";
    EXPECT_EQ(as.a, before.a);
    // A picture without size has no width over height, so the call is refused.
    EXPECT_FALSE(AutoScalePlanes(AutoScale::kY, 2.0, 1.0, {0.0, 0.0, 1.0, 1.0}, as, at));

    EXPECT_EQ(ClampTextureLimit(-4), 0);
    EXPECT_EQ(ClampTextureLimit(70000), 60000);
}
