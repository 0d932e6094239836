/*
 * Fills a 256-entry palette with 216 evenly spaced colours followed by 40 greys, replacing what
 * the caller's palette held.
 */
#include "uikit/images/HalftonePalette.h"

#include <vector>

BOOL SECCreateHalftonePalette(CPalette& palette)
{
    constexpr int kEntries = 256;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * kEntries, 0);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = kEntries;
    PALETTEENTRY* e = lp->palPalEntry;
    int n = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                e[n++] = PALETTEENTRY {static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
    for (int i = 0; n < kEntries; ++i, ++n) {
        // Dividing by 41 keeps the ramp between 255 / 41 = 6 and 40 * 255 / 41 = 248, because the
        // cube already has black and white.
        const BYTE level = static_cast<BYTE>((i + 1) * 255 / (kEntries - 216 + 1));
        e[n] = PALETTEENTRY {level, level, level, 0};
    }
    palette.DeleteObject();
    return palette.CreatePalette(lp);
}
