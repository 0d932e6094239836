/*
 * Turns a random number into one of the start-up pictures and supplies what is needed to show it.
 * ScaledDraw brings the number into the range of the weights, and PictureIndex walks the weights
 * to an index. PictureFile and StatusRect take that same index, so the tables must keep one order.
 * The functions keep no state between calls.
 */
#include "app/SplashPicture.h"

#include <algorithm>
#include <cmath>

namespace qvx::splash {

namespace {

// The entries add up to 96, which must stay equal to kWeightTotal. Entry i belongs to file i
// below, so index 0 takes 60 parts of 96.
constexpr int kWeights[kPictureCount] = {60, 3, 3, 3, 4, 3, 3, 3, 3, 5, 3, 3};
constexpr const char* kFiles[kPictureCount] = {nullptr, "SplashBridge1.jpg", "SplashCliff1.jpg",
    "SplashHouse4.jpg", "SplashPlane1.jpg", "SplashPlanets1.jpg", "SplashGray1.jpg", "SplashHelix1.jpg",
    "SplashPlan1.jpg", "SplashPlan2.jpg", "SplashRH.jpg", "SplashLoco1.jpg"};
constexpr int kDarkSteps = 120000;

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    const auto channel = [&](int shift) {
        // Each channel is blended alone and clamped to one byte, so it cannot spill into its
        // neighbour. Halfway from 0x1F to 0xF2 is 136.5, rounded to 137.
        const double x = ((a >> shift) & 0xFF) * (1.0 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<std::uint32_t>(std::lround(std::clamp(x, 0.0, 255.0))) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

} // namespace

const char* PictureFile(int index)
{
    return index > 0 && index < kPictureCount ? kFiles[index] : nullptr;
}

int ScaledDraw(std::uint32_t number)
{
    // Rounding gives the end values 0 and 96 half the share of the others. PictureIndex sends both
    // to index 0, so the two halves make one full share and the weights hold.
    return static_cast<int>(std::lround(number / 4294967295.0 * kWeightTotal));
}

int PictureIndex(int draw)
{
    int sum = 0;
    for (int i = 0; i < kPictureCount; ++i) {
        // The running sums begin 60, 63, 66, 69, 73: draws 0 to 59 give index 0, draw 60 gives
        // index 1 and draw 70 gives index 4.
        sum += kWeights[i];
        if (sum > draw)
            return i;
    }
    return 0;
}

CRect StatusRect(const CRect& client, int index)
{
    CRect rect(client.left + (index == 0 || index == 9 ? 32 : 16), client.bottom - 64, client.right - 100,
               client.bottom - 8);
    // A client area too narrow for the margins would put the right edge left of the left one; this
    // swaps them.
    rect.NormalizeRect();
    return rect;
}

bool IsDark(const std::vector<BYTE>& bytes, int width, int height, int threshold)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t span = std::min(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), bytes.size());
    int dark = 0;
    for (std::size_t at = 0; at + 3 <= span; at += 4) {
        const double a = bytes[at], b = bytes[at + 1], c = bytes[at + 2];
        // The three bytes count as a vector's length: 100, 100, 100 measures about 173.
        if (std::sqrt(a * a + b * b + c * c) < threshold)
            ++dark;
    }
    return dark > kDarkSteps;
}

// An evening sky over a green layout, with a track running across it on its sleepers; the lower
// part, where the status text goes, stays light.
std::vector<std::uint32_t> BuiltInPicture(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0));
    const int horizon = height * 11 / 20;
    // For a height of 480 the horizon is row 264 and the rails lie at rows 312 and 331.
    const int railY[2] = {height * 13 / 20, height * 13 / 20 + height / 25};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour;
            if (y < horizon) {
                colour = Mix(0x1F3F7F, 0xF2C48A, static_cast<double>(y) / horizon);
            } else {
                const double hill = std::sin(x * 0.012) * height / 40.0;
                const double below = (y - horizon) / double(height - horizon);
                // At height 480 the dark band is 24 rows deep, and the sine moves its lower edge
                // by up to 12 rows either way.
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
