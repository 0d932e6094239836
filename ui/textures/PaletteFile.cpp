#include "ui/textures/PaletteFile.h"

#include "foundation/TextHelpers.h"

#include <cstdlib>
#include <string>

namespace qvx::ui {

namespace {

constexpr int kPaletteFields = 4;

int PaletteByte(const char* field)
{
    // strtoll saturates instead of overflowing; only the low eight bits count.
    return static_cast<int>(std::strtoll(field, nullptr, 10) & 0xFF);
}

// Adds the colour of one line; false when the line ends the palette (an unclosed quote).
bool ReadPaletteLine(const std::string& line, CsvLine& fields, std::vector<PaintColour>& colours)
{
    if (fields.Split(line.c_str()) != 0)
        return false;
    if (fields.GetCount() < kPaletteFields)
        return true;
    const int red = PaletteByte(fields.GetField(1));
    const int green = PaletteByte(fields.GetField(2));
    const int blue = PaletteByte(fields.GetField(3));
    colours.push_back({CString(fields.GetField(0)), RGB(red, green, blue)});
    return true;
}

// nextLine(line) gives the next line, cut to kMaxPaletteLine characters, or false at the end.
template <typename NextLine>
std::vector<PaintColour> ReadPaletteLines(NextLine nextLine)
{
    std::vector<PaintColour> colours;
    CsvLine fields;
    std::string line;
    while (static_cast<int>(colours.size()) < kMaxPaintColours && nextLine(line)) {
        if (!ReadPaletteLine(line, fields, colours))
            break;
    }
    return colours;
}

} // namespace

std::vector<PaintColour> ReadPalette(std::FILE* file)
{
    return ReadPaletteLines([file](std::string& line) {
        line.clear();
        int c = std::fgetc(file);
        if (c == EOF)
            return false;
        for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
            if (static_cast<int>(line.size()) < kMaxPaletteLine)
                line.push_back(static_cast<char>(c));
        }
        return true;
    });
}

std::vector<PaintColour> ReadPaletteText(std::string_view text)
{
    return ReadPaletteLines([&text](std::string& line) {
        if (text.empty())
            return false;
        const std::size_t end = text.find('\n');
        const std::string_view whole = text.substr(0, end);
        line.assign(whole.substr(0, kMaxPaletteLine));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return true;
    });
}

} // namespace qvx::ui
