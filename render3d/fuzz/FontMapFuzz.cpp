// Feeds arbitrary bytes to the overlay font map reader, then lays out every character the font
// has, with and without a width limit: one quad at most per character drawn.

#include "render3d/GLTextOverlay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvx::view3d::GLFont font;
    font.imageWidth = 256;
    font.imageHeight = 256;
    if (!qvx::view3d::ParseFontMap(data, size, font))
        return 0;
    std::string text;
    for (int c = 1; c < 256; ++c)
        text.push_back(static_cast<char>(c));
    for (const float maxWidth : {0.0f, 40.0f}) {
        const auto quads = qvx::view3d::LayoutText(font, 10.0f, 10.0f, text.c_str(), maxWidth);
        if (quads.size() > static_cast<std::size_t>(qvx::view3d::GLFont::kGlyphCount))
            std::abort();
    }
    return 0;
}
