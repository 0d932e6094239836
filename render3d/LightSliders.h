#pragma once
// How the lighting dialog shows a light's settings on sliders of 0..255 and takes them back.

namespace qvx::view3d {

// Dimmer, linear and inverse-square loss: slider = sqrt(value) x 16; back: slider^2 / 256.
float LossSliderOf(float value);
float LossOfSlider(float slider);
// Spot focus: slider = sqrt(focus) x 10; back: slider^2 / 100.
float FocusSliderOf(float focus);
float FocusOfSlider(float slider);
// A colour channel shows inverted (top = full).
int ChannelSliderOf(int channel);
// The number an edit under a slider shows: the nearest integer, halves away from zero.
int SliderText(float slider);

} // namespace qvx::view3d
