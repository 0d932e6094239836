/*
 * Computes a fixed table of 256 RGB colours on first use and returns it as rows of three bytes.
 * The table is a function-local static, so it is built once and the pointer stays valid while the
 * program runs.
 */
#include "track/DrawingPalette.h"

#include <array>
#include <cmath>

namespace qvx {

namespace {

using Palette = std::array<std::array<BYTE, 3>, 256>;

// Entries 1..9 are the named colours; 10..249 run through 24 hues in steps of 15 degrees, each in
// five brightnesses at full and half saturation; 250..255 are greys.
Palette Build()
{
    Palette p{};
    const BYTE named[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
                               {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 10; ++i)
        p[i] = {named[i][0], named[i][1], named[i][2]};
    const double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    for (int i = 10; i < 250; ++i) {
        // Integer division gives ten neighbouring entries one hue: 10..19 have 0 degrees, 240..249
        // have 345.
        const double hue = (i / 10 - 1) * 15.0;
        const int step = i % 10;
        // Pairs of steps share a brightness, the even one at full and the odd one at half
        // saturation.
        const double v = values[step / 2];
        const double s = step % 2 == 0 ? 1.0 : 0.5;
        const double h = hue / 60.0;
        const double c = v * s;
        const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
        double r = 0, g = 0, b = 0;
        switch (static_cast<int>(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
        }
        // m lifts the three channels so that the largest equals v. Entry 33 has hue 30, v 0.8 and
        // s 0.5, so c is 0.4, x is 0.2 and m is 0.4, giving (204, 153, 102).
        const double m = v - c;
        p[i] = {static_cast<BYTE>(std::lround((r + m) * 255)), static_cast<BYTE>(std::lround((g + m) * 255)),
                static_cast<BYTE>(std::lround((b + m) * 255))};
    }
    const BYTE greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = {greys[i], greys[i], greys[i]};
    return p;
}

} // namespace

const BYTE (*DrawingPalette())[3]
{
    static const Palette palette = Build();
    // Relies on the inner arrays holding three bytes without padding, so the rows lie back to
    // back.
    return reinterpret_cast<const BYTE(*)[3]>(palette.data());
}

} // namespace qvx
