/*
 * Turns slider positions and object extents into lengths of the texture planes S and T, and a
 * length back into a slider position. SetLength makes the final change in each case, so a plane
 * with a usable direction keeps it, and d is untouched.
 */
#include "render3d/TexturePlanes.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

constexpr double kFlatExtent = 1e-7;

bool Usable(double length)
{
    return std::isfinite(length) && length > 0.0;
}

} // namespace

double TexturePlane::Length() const
{
    return std::sqrt(a * a + b * b + c * c);
}

void TexturePlane::SetLength(double length)
{
    const double current = Length();
    // Written as a negation so that a NaN length also lands here, where there is no direction to
    // keep.
    if (!(current > 0.0) || !std::isfinite(current)) {
        a = length;
        b = c = 0.0;
        return;
    }
    const double k = length / current;
    a *= k;
    b *= k;
    c *= k;
}

int ScaleSliderOfLength(double length)
{
    const double clamped = std::isfinite(length) ? std::clamp(length, 0.01, 1000.0) : 1.0;
    // A position's own scale comes back a hair under its logarithm; the margin keeps it on that position.
    return 500 - static_cast<int>(std::log10(clamped * 100.0) * 100.0 + 1e-9);
}

int ScaleSliderOf(const TexturePlane& s)
{
    return ScaleSliderOfLength(s.Length());
}

void ApplyScaleSlider(int position, double textureWidth, double textureHeight, TexturePlane& s, TexturePlane& t)
{
    const int p = std::clamp(position, 0, kScaleSliderMax);
    // Undoes ScaleSliderOfLength: length 1 sits at position 300, since log10(100) x 100 is 200,
    // and 300 gives 10^2 / 100 = 1 again.
    const double k = std::pow(10.0, (500.0 - p) / 100.0) / 100.0;
    s.SetLength(k);
    const double ratio = textureHeight > 0.0 && std::isfinite(textureWidth / textureHeight) ? textureWidth / textureHeight : 1.0;
    t.SetLength(k * ratio);
}

bool AutoScalePlanes(AutoScale which, double extentX, double extentY, const TextureSizes& texture, TexturePlane& s,
                     TexturePlane& t)
{
    const double ex = extentX, ey = extentY;
    const double iw = texture.imageWidth, ih = texture.imageHeight, sx = texture.scaleX, sy = texture.scaleY;
    double divisorS = 0.0, divisorT = 0.0;
    switch (which) {
    case AutoScale::kX:
        if (!(ex >= kFlatExtent))
            return false;
        // An extent of 10 with scale 2 and a 200 by 100 image gives divisors 5 and 2.5, so S gets
        // length 0.2 and T 0.4.
        divisorS = ex / sx;
        divisorT = ih * ex / iw / sx;
        break;
    case AutoScale::kY:
        if (!(ey >= kFlatExtent))
            return false;
        divisorS = iw * ey / ih / sy;
        divisorT = ey / sy;
        break;
    case AutoScale::kXY:
        if (!(ex >= kFlatExtent) || !(ey >= kFlatExtent))
            return false;
        divisorS = ex / sx;
        divisorT = ey / sy;
        break;
    }
    // Both lengths are tested before either plane changes; a zero scale fails here because its
    // divisor is infinite.
    if (!Usable(1.0 / divisorS) || !Usable(1.0 / divisorT))
        return false;
    s.SetLength(1.0 / divisorS);
    t.SetLength(1.0 / divisorT);
    return true;
}

int ClampTextureLimit(int value)
{
    return std::clamp(value, 0, 60000);
}

} // namespace qvx::view3d
