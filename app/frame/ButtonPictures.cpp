/*
 * Builds the image strip of a toolbar. Separators are dropped, each remaining button gets one
 * square cell, and its picture, found by command id, is blended over the face colour.
 */
#include "app/frame/ButtonPictures.h"

namespace frameres {
namespace {

uint32_t Blend(uint32_t pixel, uint32_t face)
{
    // Adding 127 rounds to the nearest value: ink 200 on ground 100 at alpha 128 gives (25600 +
    // 12700 + 127) / 255 = 150.
    const uint32_t alpha = pixel >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ink = (pixel >> shift) & 0xFF, ground = (face >> shift) & 0xFF;
        out |= ((ink * alpha + ground * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

} // namespace

const ButtonPicture* FindButtonPicture(UINT commandId)
{
    for (size_t i = 0; i < kButtonPictureCount; ++i) {
        if (kButtonPictures[i].commandId == commandId)
            return &kButtonPictures[i];
    }
    return nullptr;
}

std::vector<uint32_t> PictureStrip(const std::vector<UINT>& buttons, bool large, uint32_t face)
{
    const int size = large ? kLargePicture : kSmallPicture;
    std::vector<UINT> shown;
    for (UINT id : buttons) {
        if (id != 0)
            shown.push_back(id);
    }
    const size_t width = shown.size() * static_cast<size_t>(size);
    std::vector<uint32_t> strip(width * static_cast<size_t>(size), face & 0xFFFFFFu);
    for (size_t i = 0; i < shown.size(); ++i) {
        const ButtonPicture* picture = FindButtonPicture(shown[i]);
        if (!picture)
            continue;
        const uint32_t* pixels = large ? picture->large : picture->small;
        // Strip rows are width pixels long: with three small pictures, x 2, y 1 of the second
        // lands at 1 * 48 + 16 + 2 = 66.
        for (size_t y = 0; y < static_cast<size_t>(size); ++y) {
            for (size_t x = 0; x < static_cast<size_t>(size); ++x)
                strip[y * width + i * static_cast<size_t>(size) + x] = Blend(pixels[y * static_cast<size_t>(size) + x], face);
        }
    }
    return strip;
}

} // namespace frameres
