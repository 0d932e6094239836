/*
 * Cuts the text into lines in one pass over its bytes, keeping the current line and its running
 * width and carrying any overflow into the next line.
 */
#include "scenery/text/TextLayout.h"

#include <cmath>

namespace qvx::text {

namespace {

double WidthOf(const std::string& line, const double (&advances)[256])
{
    double width = 0.0;
    // As plain char, bytes from 128 up could become negative indexes.
    for (unsigned char c : line)
        width += advances[c];
    return width;
}

} // namespace

std::vector<std::string> LayoutLines(std::string_view text, const double (&advances)[256], double boxWidth,
                                     double size)
{
    std::vector<std::string> lines;
    const bool wrap = std::isfinite(boxWidth) && std::isfinite(size) && boxWidth > 0.1 * size;
    const std::size_t length = text.size() < kMaxLayoutBytes ? text.size() : kMaxLayoutBytes;
    std::string line;
    double width = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            width = 0.0;
            continue;
        }
        line.push_back(c);
        width += advances[static_cast<unsigned char>(c)];
        if (!wrap || width <= boxWidth)
            continue;
        // With glyphs 1 wide and a box of 5, "ab cdef" overflows at e: "ab" is stored, "cde" is
        // carried on with width 3, and f completes "cdef". A space at the very start is no break,
        // as it would leave an empty line.
        const std::size_t space = line.rfind(' ');
        std::string rest;
        if (space != std::string::npos && space > 0) {
            rest = line.substr(space + 1);
            line.resize(space);
        } else {
            rest = line.substr(line.size() - 1);
            line.pop_back();
        }
        if (line.empty())
            return lines;
        lines.push_back(line);
        line = rest;
        width = WidthOf(line, advances);
        if (line.size() == 1 && width > boxWidth)
            return lines;
    }
    // Even an empty text gives one line.
    lines.push_back(line);
    return lines;
}

} // namespace qvx::text
