/*
 * Derives colours from other colours: mixes, lightened shades, colours moved until they stand out
 * from a background, and hue-lightness-saturation conversions. The contrast part works in a space
 * where each channel is stretched by its own factor and distance is plain Euclidean length;
 * SECEnsureContrast tests there first and shifts the colour when the test fails. The HLS part
 * comes twice, in doubles on 0..1 and in integers on 0..240 with a different argument order, so
 * values of one must not be fed to the other. No function keeps state, so calls need no order.
 */
#include "uikit/controls/ColorMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Vec = std::array<double, 3>;

constexpr Vec kFactor{0.764706, 1.52941, 0.254902};
// White's coordinates: 255 times each factor, rounded (255 x 1.52941 = 390). Mirrored and
// ChannelFromSpace rely on the match, so change both arrays together.
constexpr Vec kRange{195.0, 390.0, 65.0};
constexpr double kDarkLength = 220.0;
// Slightly above white's real length, sqrt(195² + 390² + 65²) = 440.85.
constexpr double kWhiteLength = 442.0;

Vec ToSpace(COLORREF c) { return {GetRValue(c) * kFactor[0], GetGValue(c) * kFactor[1], GetBValue(c) * kFactor[2]}; }

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Length(const Vec& v) { return std::sqrt(Dot(v, v)); }

// Measures from white instead of black; applied twice it gives the vector back.
Vec Mirrored(const Vec& v) { return {kRange[0] - v[0], kRange[1] - v[1], kRange[2] - v[2]}; }

BYTE ChannelFromSpace(double v, int i)
{
    // A shifted point can lie outside the colour cube, so it is clamped before it is rounded to a
    // channel.
    const double clamped = std::clamp(v, 0.0, kRange[i]);
    const double channel = std::trunc(clamped / kFactor[i] + 0.5);
    return static_cast<BYTE>(std::clamp(channel, 0.0, 255.0));
}

double HueToValue(double m1, double m2, double h)
{
    // Callers pass the hue plus or minus a third; this wraps it, so that -0.1 becomes 0.9.
    h -= std::floor(h);
    if (6.0 * h < 1.0)
        return m1 + (m2 - m1) * 6.0 * h;
    if (2.0 * h < 1.0)
        return m2;
    if (3.0 * h < 2.0)
        return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
    return m1;
}

// Truncates: 0.5 gives 127, not 128.
BYTE UnitToChannel(double v) { return static_cast<BYTE>(std::clamp(v * 255.0, 0.0, 255.0)); }

double Adjusted(double v, double change)
{
    const double moved = change > 0 ? v + change * (1.0 - v) : v * (1.0 + change);
    return std::clamp(moved, 0.0, 1.0);
}

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kGreyHue = kHlsMax * 2 / 3;

int HueToChannel(int m1, int m2, int hue)
{
    // One turn is enough: SECHLSToRGB limits the hue to 0..240 and shifts it by 80 at most.
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    // Over the first 40 units the value climbs from m1 to m2, the added 20 rounding it: m1 0, m2
    // 240 and hue 20 give 4820 / 40 = 120.
    if (hue < kHlsMax / 6)
        return m1 + ((m2 - m1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2)
        return m2;
    if (hue < kHlsMax * 2 / 3)
        return m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return m1;
}

int ScaledChannel(int m1, int m2, int hue)
{
    return std::clamp((HueToChannel(m1, m2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
}

} // namespace

COLORREF SECBlendColors(COLORREF a, COLORREF b, UINT weight)
{
    const UINT w = weight & 0xFF;
    // Weight 50 is a half, yet weight 100 is a tenth and 255 about a quarter. Adding n / 2 rounds
    // to nearest.
    const UINT n = w < 100 ? 100 : 1000;
    const auto mix = [&](BYTE x, BYTE y) { return static_cast<int>((x * w + y * (n - w) + n / 2) / n); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

COLORREF SECLightenColor(COLORREF colour, UINT amount)
{
    const int add = static_cast<int>(amount & 0xFF);
    const auto up = [&](BYTE c) { return std::min(c + add, 255); };
    return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

bool SECIsColorDarker(COLORREF colour, int level)
{
    // The weights add up to 256, hence level * 256: at level 128 grey 127 is darker and grey 128
    // is not.
    return 77 * GetRValue(colour) + 153 * GetGValue(colour) + 26 * GetBValue(colour) < level * 256;
}

double SECColorDistance(COLORREF a, COLORREF b)
{
    const Vec va = ToSpace(a);
    const Vec vb = ToSpace(b);
    return Length({va[0] - vb[0], va[1] - vb[1], va[2] - vb[2]});
}

double SECScaleContrastForDark(double backgroundLength, double distance)
{
    // The factor falls in a straight line: 2 at length 0, 1.5 at 110, 1 at 220.
    return backgroundLength < kDarkLength ? distance * (2.0 - backgroundLength / kDarkLength) : distance;
}

bool SECIsColorDistinct(COLORREF colour, COLORREF background, bool scaleForDark, double distance)
{
    if (scaleForDark)
        distance = SECScaleContrastForDark(Length(ToSpace(background)), distance);
    return SECColorDistance(background, colour) > distance;
}

COLORREF SECShiftColorForContrast(COLORREF colour, COLORREF background, double distance)
{
    Vec a = ToSpace(colour);
    Vec b = ToSpace(background);
    const double lc = Length(a);
    const double lb = Length(b);
    const double f = SECScaleContrastForDark(lb, distance);
    // The colour keeps to its own side of the background if that side has room for f, else it
    // changes sides. With lb 400 and f 100 a lighter colour is darkened, because 400 >= 442 - 100.
    const bool darken = (lb < lc && lb >= kWhiteLength - f) || (lb >= lc && lb >= f);
    if (!darken) {
        a = Mirrored(a);
        b = Mirrored(b);
    }
    // Keeps the divisions defined when the colour is the origin itself; having no direction, it
    // then stays there.
    const double m = std::max(Length(a), 0.01);
    // p is how far along the colour's line the point nearest the background lies, q the vector
    // from the background to that point.
    const double p = Dot(a, b) / m;
    const Vec q{a[0] * p / m - b[0], a[1] * p / m - b[1], a[2] * p / m - b[2]};
    // No point of the line lies at distance f: its point nearest the background is nearest f too.
    const double root = f * f - Dot(q, q);
    // Of the two points at distance f this takes the one nearer the origin: the darker one, or
    // after mirroring the lighter one. A negative t is clamped away in ChannelFromSpace.
    const double t = root > 0 ? p - std::sqrt(root) : p;
    Vec moved{a[0] * t / m, a[1] * t / m, a[2] * t / m};
    if (!darken)
        moved = Mirrored(moved);
    return RGB(ChannelFromSpace(moved[0], 0), ChannelFromSpace(moved[1], 1), ChannelFromSpace(moved[2], 2));
}

COLORREF SECEnsureContrast(COLORREF colour, COLORREF background, double distance)
{
    if (SECIsColorDistinct(colour, background, true, distance))
        return colour;
    return SECShiftColorForContrast(colour, background, distance);
}

void SECColorToHLS(COLORREF colour, double& hue, double& saturation, double& lightness)
{
    const double r = GetRValue(colour) / 255.0;
    const double g = GetGValue(colour) / 255.0;
    const double b = GetBValue(colour) / 255.0;
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    lightness = (hi + lo) / 2.0;
    if (hi == lo) {
        hue = 0.0;
        saturation = 0.0;
        return;
    }
    const double delta = hi - lo;
    saturation = lightness < 0.5 ? delta / (hi + lo) : delta / (2.0 - hi - lo);
    if (r == hi)
        hue = (g - b) / delta;
    else if (g == hi)
        hue = 2.0 + (b - r) / delta;
    else
        hue = 4.0 + (r - g) / delta;
    // So far the hue counts sixths of the circle from red; reds with more blue than green come out
    // negative and are wrapped.
    hue /= 6.0;
    if (hue < 0.0)
        hue += 1.0;
}

COLORREF SECHLSToColor(double hue, double saturation, double lightness)
{
    if (saturation == 0.0) {
        const BYTE grey = UnitToChannel(lightness);
        return RGB(grey, grey, grey);
    }
    const double m2 =
        lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    const double m1 = 2.0 * lightness - m2;
    return RGB(UnitToChannel(HueToValue(m1, m2, hue + 1.0 / 3.0)), UnitToChannel(HueToValue(m1, m2, hue)),
        UnitToChannel(HueToValue(m1, m2, hue - 1.0 / 3.0)));
}

COLORREF SECAdjustColorHLS(COLORREF colour, double hueChange, double saturationChange, double lightnessChange)
{
    double h = 0;
    double s = 0;
    double l = 0;
    SECColorToHLS(colour, h, s, l);
    // The hue is not rotated but moved towards 1 or 0 like the others: 0.5 changed by 0.5 gives
    // 0.75. A mid grey has hue 0, so raising its saturation alone turns it reddish.
    return SECHLSToColor(Adjusted(h, hueChange), Adjusted(s, saturationChange), Adjusted(l, lightnessChange));
}

void SECRGBToHLS(COLORREF colour, WORD& hue, WORD& lightness, WORD& saturation)
{
    const int r = GetRValue(colour);
    const int g = GetGValue(colour);
    const int b = GetBValue(colour);
    const int hi = std::max({r, g, b});
    const int lo = std::min({r, g, b});
    lightness = static_cast<WORD>(((hi + lo) * kHlsMax + kRgbMax) / (2 * kRgbMax));
    if (hi == lo) {
        saturation = 0;
        hue = kGreyHue;
        return;
    }
    const int delta = hi - lo;
    // Positive in both cases because hi > lo, so the division below is defined.
    const int sum = lightness <= kHlsMax / 2 ? hi + lo : 2 * kRgbMax - hi - lo;
    saturation = static_cast<WORD>((delta * kHlsMax + sum / 2) / sum);
    // Each part is 0..40, a sixth of the circle. Yellow (255, 255, 0) takes the red branch: 40 - 0
    // = hue 40.
    const auto part = [&](int c) { return ((hi - c) * (kHlsMax / 6) + delta / 2) / delta; };
    int h = 0;
    if (r == hi)
        h = part(b) - part(g);
    else if (g == hi)
        h = kHlsMax / 3 + part(r) - part(b);
    else
        h = kHlsMax * 2 / 3 + part(g) - part(r);
    if (h < 0)
        h += kHlsMax;
    if (h > kHlsMax)
        h -= kHlsMax;
    hue = static_cast<WORD>(h);
}

COLORREF SECHLSToRGB(WORD hue, WORD lightness, WORD saturation)
{
    const int h = std::min<int>(hue, kHlsMax);
    const int l = std::min<int>(lightness, kHlsMax);
    const int s = std::min<int>(saturation, kHlsMax);
    if (s == 0) {
        // Greys truncate: lightness 120 gives 127, where ScaledChannel would round to 128.
        const int grey = l * kRgbMax / kHlsMax;
        return RGB(grey, grey, grey);
    }
    // Pure red is hue 0, lightness 120, saturation 240: m2 = 240 and m1 = 0, which gives back 255,
    // 0, 0.
    const int m2 =
        l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * l - m2;
    return RGB(ScaledChannel(m1, m2, h + kHlsMax / 3), ScaledChannel(m1, m2, h),
        ScaledChannel(m1, m2, h - kHlsMax / 3));
}
