#pragma once
// The shipped buildings' textures. A manifest line "texture <red> <green> <blue> <metres> <name>" lays
// the picture <name>.bmp of the textures folder on every face of that colour, one picture covering
// that many metres of the prototype, in its own colours.

#include "document/CDocInfo.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qvx::content {

struct TextureRule {
    COLORREF colour = 0;
    double metres = 0.0;
    std::string name;
};

// False when the line is not a texture line; a texture line that cannot be read is reported on stderr
// and sets bad.
bool ParseTextureRule(const std::string& text, TextureRule& rule, bool& bad);

// Reads each rule's picture into the library and lays it on the faces of its colour; false (reason on
// stderr) when a picture cannot be read.
bool DressWithTextures(CDocInfo& library, const std::vector<TextureRule>& rules, const std::filesystem::path& folder);

} // namespace qvx::content
