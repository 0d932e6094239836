/*
 * Converts light settings to slider positions and back by a square-root law, which gives low
 * values more of the slider's travel.
 */
#include "render3d/LightSliders.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

// Negative or non-finite settings from files show as 0.
float Root(float value)
{
    return std::isfinite(value) && value > 0.0f ? std::sqrt(value) : 0.0f;
}

} // namespace

float LossSliderOf(float value)
{
    return Root(value) * 16.0f;
}

float LossOfSlider(float slider)
{
    // Slider 128 gives 64, and Root(64) x 16 leads back to 128.
    return slider * slider / 256.0f;
}

float FocusSliderOf(float focus)
{
    return Root(focus) * 10.0f;
}

float FocusOfSlider(float slider)
{
    return slider * slider / 100.0f;
}

int ChannelSliderOf(int channel)
{
    return 255 - std::clamp(channel, 0, 255);
}

int SliderText(float slider)
{
    if (!std::isfinite(slider))
        return 0;
    // The clamp keeps the rounded value within int's range.
    return static_cast<int>(std::lround(std::clamp(slider, -1e6f, 1e6f)));
}

} // namespace qvx::view3d
