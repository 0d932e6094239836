#pragma once
// Colour arithmetic of the control library: blending, lightening, a weighted colour distance, the
// contrast correction, and hue-lightness-saturation conversions on a 0..1 and a 0..240 scale.

#include "platform/core/Types.h"

inline constexpr COLORREF kColorWhite = RGB(255, 255, 255);
inline constexpr COLORREF kColorBlack = RGB(0, 0, 0);

// a weighted against b; only the low byte of weight counts: below 100 per cent, from 100 per mille.
COLORREF SECBlendColors(COLORREF a, COLORREF b, UINT weight);
// Each channel raised by the low byte of amount, at most 255.
COLORREF SECLightenColor(COLORREF colour, UINT amount);
// Luminance of colour below level (0..255).
bool SECIsColorDarker(COLORREF colour, int level);
// Distance in the space weighted 0.764706, 1.52941, 0.254902 (black to white about 440.85).
double SECColorDistance(COLORREF a, COLORREF b);
// A required distance doubled against black, unchanged from a background length of 220 up.
double SECScaleContrastForDark(double backgroundLength, double distance);
bool SECIsColorDistinct(COLORREF colour, COLORREF background, bool scaleForDark, double distance);
// colour moved along its line from black (darker) or white (lighter) to the required distance from
// background; the line's nearest point to the background when none is that far.
COLORREF SECShiftColorForContrast(COLORREF colour, COLORREF background, double distance);
// colour unchanged when it is already far enough from background, else shifted.
COLORREF SECEnsureContrast(COLORREF colour, COLORREF background, double distance);

// Hue, saturation and lightness each 0..1.
void SECColorToHLS(COLORREF colour, double& hue, double& saturation, double& lightness);
COLORREF SECHLSToColor(double hue, double saturation, double lightness);
// A positive change moves a value that part of the way to 1, a negative one that part towards 0.
COLORREF SECAdjustColorHLS(COLORREF colour, double hueChange, double saturationChange, double lightnessChange);

// Hue, lightness and saturation 0..240; greys have hue 160. Inputs above 240 count as 240.
void SECRGBToHLS(COLORREF colour, WORD& hue, WORD& lightness, WORD& saturation);
COLORREF SECHLSToRGB(WORD hue, WORD lightness, WORD saturation);
