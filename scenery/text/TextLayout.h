#pragma once
// How 3D lettering breaks a text into lines: at line feeds, and, when the box is wider than a tenth
// of the size, where a line outgrows the box: at its last space, else before the character that
// overflows. A single glyph wider than the box ends the layout. Carriage returns are skipped and at
// most kMaxLayoutBytes bytes are laid out.

#include <string>
#include <string_view>
#include <vector>

namespace qvx::text {

constexpr std::size_t kMaxLayoutBytes = 65536;

// advances: the width of each byte's glyph in metres.
std::vector<std::string> LayoutLines(std::string_view text, const double (&advances)[256], double boxWidth,
                                     double size);

} // namespace qvx::text
