/*
 * Turns a temperature into a displayable colour. Planck's law is sampled over the visible range
 * and weighted by the colour-matching table into chromaticities, which are then solved for the
 * amounts of three primaries. Negative amounts are lifted before the largest is scaled to 1, and
 * the channels are multiplied by the brightness last. Gamma correction is a separate step that
 * TemperatureToColour does not take.
 */
#include "foundation/BlackBody.h"

#include <algorithm>
#include <cmath>

namespace {

const double kCie[81][3] = {
#include "foundation/CieTable.inc"
};

struct Vec {
    double x, y, z;
};
Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

int Channel(double v, double brightness)
{
    if (!(v > 0.0) || !(brightness > 0.0))  // also values that are not numbers
        return 0;
    return static_cast<int>(std::lround(std::min(v, 1.0) * std::min(brightness, 255.0)));
}

}  // namespace

const ColourSystem kNtscSystem = {0.67, 0.33, 0.21, 0.71, 0.14, 0.08, 0.3101, 0.3162, 0.0};

double BlackBodyRadiance(double wavelengthNm, double temperature)
{
    const double lambda = wavelengthNm * 1e-9;
    // Planck's law in SI units, hence the wavelength in metres. At temperature 0 the exponential
    // is infinite and the radiance 0.
    return 3.74183e-16 * std::pow(lambda, -5.0) / (std::exp(0.014388 / (lambda * temperature)) - 1.0);
}

void TemperatureToXyz(double temperature, double& x, double& y, double& z)
{
    double X = 0.0, Y = 0.0, Z = 0.0;
    for (int i = 0; i < 81; ++i) {
        // 81 samples cover 380 to 780 nm. The 5 nm step is not multiplied in, as it cancels in the
        // ratios below.
        const double e = BlackBodyRadiance(380.0 + 5.0 * i, temperature);
        X += e * kCie[i][0];
        Y += e * kCie[i][1];
        Z += e * kCie[i][2];
    }
    const double sum = X + Y + Z;
    // Reached at temperature 0, and for NaN because of the negated test; equal thirds avoid a
    // division by zero.
    if (!(sum > 0.0)) {
        x = y = z = 1.0 / 3.0;
        return;
    }
    x = X / sum;
    y = Y / sum;
    z = Z / sum;
}

void XyzToRgb(const ColourSystem& cs, double x, double y, double z, double& r, double& g, double& b)
{
    const Vec red{cs.xRed, cs.yRed, 1.0 - cs.xRed - cs.yRed};
    const Vec green{cs.xGreen, cs.yGreen, 1.0 - cs.xGreen - cs.yGreen};
    const Vec blue{cs.xBlue, cs.yBlue, 1.0 - cs.xBlue - cs.yBlue};
    const Vec white{cs.xWhite, cs.yWhite, 1.0 - cs.xWhite - cs.yWhite};
    // The cross products are the rows of the inverse primaries matrix but for a common factor,
    // which cancels below. The white point itself yields three equal channels.
    Vec rr = Cross(green, blue), gg = Cross(blue, red), bb = Cross(red, green);
    const double rw = Dot(rr, white) / white.y, gw = Dot(gg, white) / white.y, bw = Dot(bb, white) / white.y;
    const Vec c{x, y, z};
    r = Dot(rr, c) / rw;
    g = Dot(gg, c) / gw;
    b = Dot(bb, c) / bw;
}

bool ConstrainRgb(double& r, double& g, double& b)
{
    // Adding the same amount to all three moves the colour towards white: (0.9, 0.4, -0.1) becomes
    // (1.0, 0.5, 0).
    const double w = -std::min({0.0, r, g, b});
    if (w <= 0.0)
        return false;
    r += w;
    g += w;
    b += w;
    return true;
}

void NormaliseRgb(double& r, double& g, double& b)
{
    const double m = std::max({r, g, b});
    if (m > 0.0) {
        r /= m;
        g /= m;
        b /= m;
    }
}

bool IsInsideGamut(double r, double g, double b)
{
    return r >= 0.0 && g >= 0.0 && b >= 0.0;
}

void GammaCorrect(const ColourSystem& cs, double& v)
{
    if (cs.gamma != 0.0) {
        v = std::pow(v, 1.0 / cs.gamma);
        return;
    }
    constexpr double kCut = 0.018;
    // The straight part's slope is chosen so that both pieces meet at kCut.
    if (v < kCut)
        v *= (1.099 * std::pow(kCut, 0.45) - 0.099) / kCut;
    else
        v = 1.099 * std::pow(v, 0.45) - 0.099;
}

void GammaCorrectRgb(const ColourSystem& cs, double& r, double& g, double& b)
{
    GammaCorrect(cs, r);
    GammaCorrect(cs, g);
    GammaCorrect(cs, b);
}

void XyToUpVp(double x, double y, double& up, double& vp)
{
    const double d = -2.0 * x + 12.0 * y + 3.0;
    up = 4.0 * x / d;
    vp = 9.0 * y / d;
}

void UpVpToXy(double up, double vp, double& x, double& y)
{
    const double d = 6.0 * up - 16.0 * vp + 12.0;
    x = 9.0 * up / d;
    y = 4.0 * vp / d;
}

COLORREF TemperatureToColour(double temperature, double brightness)
{
    double x = 0.0, y = 0.0, z = 0.0, r = 0.0, g = 0.0, b = 0.0;
    TemperatureToXyz(temperature, x, y, z);
    XyzToRgb(kNtscSystem, x, y, z, r, g, b);
    ConstrainRgb(r, g, b);
    NormaliseRgb(r, g, b);
    return RGB(Channel(r, brightness), Channel(g, brightness), Channel(b, brightness));
}

float ReciprocalTemperatureScale(float v)
{
    // v = 0 gives 11000, v = 0.5 gives 6000; v must stay away from -0.5.
    return 5000.0f / (v + 0.5f) + 1000.0f;
}
