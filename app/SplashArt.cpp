#include "app/SplashArt.h"

#include <algorithm>
#include <cmath>

namespace qvx::splash {

namespace {

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    const auto channel = [&](int shift) {
        const double x = ((a >> shift) & 0xFF) * (1.0 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<std::uint32_t>(std::lround(std::clamp(x, 0.0, 255.0))) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

} // namespace

// An evening sky over a green layout, with a track running across it on its sleepers; the lower
// part, where the status text goes, stays light.
std::vector<std::uint32_t> BuiltInPicture(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0));
    const int horizon = height * 11 / 20;
    const int railY[2] = {height * 13 / 20, height * 13 / 20 + height / 25};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour;
            if (y < horizon) {
                colour = Mix(0x1F3F7F, 0xF2C48A, static_cast<double>(y) / horizon);
            } else {
                const double hill = std::sin(x * 0.012) * height / 40.0;
                const double below = (y - horizon) / double(height - horizon);
                colour = y < horizon + hill + height / 20 ? 0x4F7F3F : Mix(0x8FBF6F, 0xE8F0D8, below);
            }
            pixels[static_cast<std::size_t>(y) * width + x] = colour;
        }
    }
    // Sleepers, then the two rails on top of them.
    for (int x = 6; x + 8 <= width; x += 18) {
        for (int y = railY[0] - 6; y <= railY[1] + 6 && y < height; ++y) {
            for (int dx = 0; dx < 8; ++dx)
                pixels[static_cast<std::size_t>(y) * width + x + dx] = 0x6B4A2B;
        }
    }
    for (int rail : railY) {
        for (int y = rail - 1; y <= rail + 1 && y < height; ++y) {
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = 0x505860;
        }
    }
    return pixels;
}

} // namespace qvx::splash
