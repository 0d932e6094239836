#pragma once
// Paint palettes: one colour a line, "name, red, green, blue" in decimal, read by the program's
// comma-separated line reader (a quoted name may hold commas).

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace qvx::ui {

struct PaintColour {
    CString name;
    COLORREF colour = 0;
};

constexpr int kMaxPaintColours = 1024;
constexpr int kMaxPaletteLine = 2047;

// Reads colours until the end, the first line with an unclosed quote, or kMaxPaintColours colours.
// A line of fewer than four fields is skipped; a field that is no number counts as 0 and only the
// low eight bits of each number count; the rest of a line longer than kMaxPaletteLine is dropped.
std::vector<PaintColour> ReadPalette(std::FILE* file);
std::vector<PaintColour> ReadPaletteText(std::string_view text);

} // namespace qvx::ui
