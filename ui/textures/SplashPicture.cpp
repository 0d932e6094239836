/*
 * Picks a weighted start-up picture, places its status text and judges its darkness. The index
 * from SplashPictureIndex feeds the file lookup and the status rectangle. IsDarkPicture works
 * separately on raw bytes.
 */
#include "ui/textures/SplashPicture.h"

#include <cmath>

namespace qvx::ui {

namespace {

struct SplashEntry {
    const char* file;
    int weight;
};

constexpr SplashEntry kSplashEntries[kSplashPictures] = {{nullptr, 60}, {"SplashBridge1.jpg", 3},
    {"SplashCliff1.jpg", 3}, {"SplashHouse4.jpg", 3}, {"SplashPlane1.jpg", 4}, {"SplashPlanets1.jpg", 3},
    {"SplashGray1.jpg", 3}, {"SplashHelix1.jpg", 3}, {"SplashPlan1.jpg", 3}, {"SplashPlan2.jpg", 5},
    {"SplashRH.jpg", 3}, {"SplashLoco1.jpg", 3}};

constexpr long kDarkSamples = 120000;

} // namespace

int SplashPictureIndex(std::uint32_t draw)
{
    // Rounding gives 0 to 96 while the weights add up to 96, so a value of 96 passes no running
    // sum and falls through to the built-in picture. A value of 60 gives index 1, since 60 > 60
    // fails and 63 > 60 holds.
    const long value = std::lround(static_cast<double>(draw) / 4294967295.0 * 96.0);
    int sum = 0;
    for (int index = 0; index < kSplashPictures; ++index) {
        sum += kSplashEntries[index].weight;
        if (sum > value)
            return index;
    }
    return kBuiltInSplash;
}

const char* SplashPictureFile(int index)
{
    return index > 0 && index < kSplashPictures ? kSplashEntries[index].file : nullptr;
}

CRect SplashStatusRect(const CRect& client, int index)
{
    const int indent = index == 0 || index == 9 ? 32 : 16;
    CRect status(client.left + indent, client.bottom - 64, client.right - 100, client.bottom - 8);
    // A client narrower than indent plus 100 gives right < left; this swaps the sides.
    status.NormalizeRect();
    return status;
}

bool IsDarkPicture(const BYTE* bytes, std::size_t size, int width, int height, bool photograph)
{
    if (bytes == nullptr || width <= 0 || height <= 0)
        return false;
    const std::size_t span = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const double threshold = photograph ? 100.0 : 128.0;
    long dark = 0;
    for (std::size_t i = 0; i < span && i + 3 <= size; i += 4) {
        const double a = bytes[i];
        const double b = bytes[i + 1];
        const double c = bytes[i + 2];
        if (std::sqrt(a * a + b * b + c * c) < threshold)
            ++dark;
    }
    return dark > kDarkSamples;
}

} // namespace qvx::ui
