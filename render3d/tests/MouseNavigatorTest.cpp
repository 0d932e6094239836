/*
 * Feeds a WZMouseNavigator made-up mouse samples and checks what its getters report. The viewport
 * is set first, because the scale, radius and aspect come from it. Rates, angle and press state
 * carry over from one OnMouse call to the next, so the order of the samples matters as much as
 * their values.
 */
#include "render3d/WZMouseNavigator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

WZMouseNavigator Navigator800x600()
{
    WZMouseNavigator navigator;
    navigator.SetViewport({0, 0, 800, 600}, {0, 0, 800, 600});
    return navigator;
}

bool AllFinite(const WZMouseNavigator& n)
{
    for (double rate : n.Rates()) {
        if (!std::isfinite(rate))
            return false;
    }
    return std::isfinite(n.Angle()) && std::isfinite(n.SpeedScale());
}

} // namespace

TEST(MouseNavigatorTest, ViewportGivesScaleRadiusAndAspect)
{
    const WZMouseNavigator navigator = Navigator800x600();
    EXPECT_DOUBLE_EQ(navigator.PixelScale(), 0.004);
    EXPECT_EQ(navigator.Radius(), 300.0);
    EXPECT_DOUBLE_EQ(navigator.Aspect(), 800.0 / 600.0);
    WZMouseNavigator empty;
    empty.SetViewport({0, 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(empty.PixelScale(), 1.0);
}

TEST(MouseNavigatorTest, HeldDragTurnsAndFadesWhenReleased)
{
    WZMouseNavigator navigator = Navigator800x600();
    EXPECT_TRUE(navigator.OnMouse(16.0, 400, 300, true, false));
    EXPECT_TRUE(navigator.JustPressed());
    EXPECT_EQ(navigator.Rates()[0], 0.0) << "nothing moves right after a press";
    // Dragged 150 pixels to the left and held: the pointer's offset becomes a turn rate.
    for (int i = 0; i < 60; ++i)
        navigator.OnMouse(16.0, 250, 300, true, false);
    EXPECT_FALSE(navigator.JustPressed());
    EXPECT_GT(navigator.Rates()[0], 0.0);
    EXPECT_GT(navigator.Angle(), 0.0);
    const double held = navigator.Rates()[0];
    // The angle has to come back towards zero as well, so letting go undoes the turn and does not
    // merely stop it.
    for (int i = 0; i < 400; ++i)
        navigator.OnMouse(16.0, 250, 300, false, false);
    EXPECT_LT(std::abs(navigator.Rates()[0]), std::abs(held) / 10.0) << "released, the turn fades";
    EXPECT_LT(std::abs(navigator.Angle()), 0.01);
}

TEST(MouseNavigatorTest, PressOutsideAndBadInputMoveNothing)
{
    WZMouseNavigator navigator;
    navigator.SetViewport({0, 0, 800, 600}, {100, 100, 700, 500});
    // (20, 20) is inside the first rectangle but outside the second, which starts at (100, 100).
    // The drag then moves to (600, 400), inside both, yet where the press began decides until
    // release.
    navigator.OnMouse(16.0, 20, 20, true, false);
    EXPECT_TRUE(navigator.PressedOutside());
    for (int i = 0; i < 30; ++i)
        navigator.OnMouse(16.0, 600, 400, true, false);
    EXPECT_EQ(navigator.Rates()[0], 0.0);
    navigator.OnMouse(16.0, 600, 400, false, false);
    EXPECT_FALSE(navigator.PressedOutside()) << "until the button comes up";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    WZMouseNavigator wild = Navigator800x600();
    for (int i = 0; i < 50; ++i) {
        // The mix of NaN, huge values and button states repeats every 12 steps, so 50 steps pass
        // through it four times.
        wild.OnMouse(i % 2 ? nan : huge, i % 3 ? huge : nan, -huge, i % 4 != 0, false);
        ASSERT_TRUE(AllFinite(wild)) << "step " << i;
    }
}
