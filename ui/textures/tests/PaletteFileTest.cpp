// Paint palettes read from text and from files, good and damaged.

#include "ui/textures/PaletteFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using qvx::ui::PaintColour;
using qvx::ui::ReadPalette;
using qvx::ui::ReadPaletteText;

namespace {

// Lets unique_ptr close the temporary file on every way out; unique_ptr does not call it for a
// null pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The palette read back through a real file holding the bytes.
std::vector<PaintColour> ReadThroughFile(const std::string& bytes)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    EXPECT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // Moves back to the start; without this the reader would begin after the bytes just written.
    std::rewind(file.get());
    return ReadPalette(file.get());
}

// Puts a bar after each name, so a single comparison checks count, order and text, and an empty
// palette gives an empty string.
std::string Names(const std::vector<PaintColour>& colours)
{
    std::string names;
    for (const PaintColour& colour : colours)
        names += colour.name.str() + "|";
    return names;
}

} // namespace

// Both readers must agree on each case. Colours are compared as COLORREF, red in the low byte: "x,
// 257, ..." gives red 0, green 1 and blue 255, so 0xFF0100.
TEST(PaletteFileTest, LinesGiveNamesAndColours)
{
    struct Case {
        const char* what;
        const char* text;
        const char* names;
        COLORREF first;
    };
    const Case cases[] = {
        {"red + 256 green + 65536 blue", "Name, 200, 16, 46\n", "Name|", 3018952},
        {"a quoted name keeps its comma", "\"Brown, dark\", 1, 2, 3\r\n", "Brown, dark|", 0x030201},
        {"no number counts as 0, low eight bits only", "Odd, x, 257, 99999999999999999999\n", "Odd|", 0xFF0100},
        {"short and blank lines are skipped", "\n,\nShort, 1, 2\nFull, 4, 5, 6", "Full|", 0x060504},
        {"an unclosed quote ends the palette", "A, 1, 1, 1\n\"B, 2, 2, 2\nC, 3, 3, 3\n", "A|", 0x010101},
        {"fields beyond the fourth are ignored", "Extra, 7, 8, 9, 10, 11\n", "Extra|", 0x090807},
        {"no fields at all", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& colours : {ReadPaletteText(c.text), ReadThroughFile(c.text)}) {
            EXPECT_EQ(Names(colours), c.names);
            if (!colours.empty()) {
                EXPECT_EQ(colours.front().colour, c.first);
            }
        }
    }
}

TEST(PaletteFileTest, DamagedFilesGiveBoundedResults)
{
    // The name alone exceeds kMaxPaletteLine, so the commas after it are dropped with the rest of
    // the line.
    const std::string longName(5000, 'n');
    const auto longLine = ReadThroughFile(longName + ", 1, 2, 3\nNext, 4, 5, 6\n");
    ASSERT_EQ(longLine.size(), 1u) << "the cut line has one field; the next line is read whole";
    EXPECT_EQ(longLine[0].name, "Next");

    // The length is explicit because the text holds a NUL. 31 bytes leave out the final newline,
    // so the last line ends with the file.
    std::string withNul("Nul\0led, 1, 2, 3\nAfter, 1, 2, 3\n", 31);
    EXPECT_EQ(Names(ReadThroughFile(withNul)), "After|") << "a NUL ends its line's text, not the file";

    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "C" + std::to_string(i) + ", 1, 2, 3\n";
    // Of 10000 good lines only the first 1024 are kept, so the last name is C1023.
    for (const auto& colours : {ReadPaletteText(many), ReadThroughFile(many)}) {
        ASSERT_EQ(colours.size(), 1024u);
        EXPECT_EQ(colours.back().name, "C1023");
    }
}
