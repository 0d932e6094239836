/*
 * Turns glyphs written as short strings of grid points into shape bytes: pen commands, vector
 * codes and displacements. Both public functions start with a description and a line feed, then
 * send the glyph tables through Compile, which tracks the pen and leaves the encoding of each step
 * to Move. The tolerance font takes the same path, but first asks SymbolFor whether a character
 * has a replacement drawing. Shapes come out in table order, so the tables themselves must stay in
 * ascending order. The tables are constant and each call builds a new vector.
 */
#include "BuiltinFontShapes.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Glyphs are drawn on a grid: x 0-4, y 0-7 above the base line ('p' and 'q' are -1 and -2). A glyph is
// strokes separated by ';', a stroke points of two characters separated by spaces.
constexpr int kScaleX = 4;
// The grid scale and the heights below belong together: row 7 lands at 7 * 3 = 21, which is
// kAbove, and row 'q' at -2 * 3 = -6, which is kBelow.
constexpr int kScaleY = 3;
// The rightmost column is at 4 * 4 = 16, so an advance of 20 leaves 4 units before the next
// character.
constexpr int kAdvance = 20;
constexpr int kAbove = 21;
constexpr int kBelow = 6;
constexpr int kModes = 2;

// Shape codes.
constexpr uint8_t kEnd = 0;
// Commands stay below 16, while a vector code has a length of at least 1 in its high four bits and
// so is 16 or more; the two cannot be confused.
constexpr uint8_t kPenDown = 1;
constexpr uint8_t kPenUp = 2;
// Followed by two signed bytes, dx and then dy.
constexpr uint8_t kDisplacement = 8;

// The strokes must keep two characters per point and one separator, since Compile steps through
// them by three without checking.
struct Glyph {
    uint16_t number;
    const char* strokes;
};

// Keep the entries in ascending character order. MakeAdinit also insists on an exact shape count,
// so adding or removing one means changing the counts there.
const Glyph kPrintable[] = {
    {' ', ""},
    {'!', "27 23;21 20"},
    {'"', "17 15;37 35"},
    {'#', "17 10;37 30;05 45;02 42"},
    {'$', "46 06 04 44 41 01;27 20"},
    {'%', "00 47;06 07 17 16 06;30 31 41 40 30"},
    {'&', "40 05 06 17 27 36 35 01 00 30 42"},
    {'\'', "27 25"},
    {'(', "37 15 12 30"},
    {')', "17 35 32 10"},
    {'*', "26 22;05 43;03 45"},
    {'+', "25 21;03 43"},
    {',', "21 20 1p"},
    {'-', "03 43"},
    {'.', "21 20"},
    {'/', "00 47"},
    {'0', "07 47 40 00 07;40 07"},
    {'1', "16 27 20;10 30"},
    {'2', "06 17 37 46 44 00 40"},
    {'3', "06 17 37 46 45 34 24;34 43 41 30 10 01"},
    {'4', "30 37 03 43"},
    {'5', "47 07 04 34 43 41 30 00"},
    {'6', "47 17 05 01 10 30 41 43 34 04"},
    {'7', "07 47 10"},
    {'8', "14 05 06 17 37 46 45 34 14 03 01 10 30 41 43 34"},
    {'9', "44 14 05 06 17 37 46 42 30 10"},
    {':', "25 24;22 21"},
    {';', "25 24;22 21 1p"},
    {'<', "46 03 40"},
    {'=', "04 44;02 42"},
    {'>', "06 43 00"},
    {'?', "06 17 37 46 45 24 23;21 20"},
    {'@', "34 24 22 42 46 37 17 06 01 10 40"},
    {'A', "00 27 40;13 33"},
    {'B', "00 07 37 46 45 34 04;34 43 41 30 00"},
    {'C', "46 37 17 06 01 10 30 41"},
    {'D', "00 07 27 45 42 20 00"},
    {'E', "47 07 00 40;04 34"},
    {'F', "47 07 00;04 34"},
    {'G', "46 37 17 06 01 10 30 41 43 23"},
    {'H', "00 07;40 47;04 44"},
    {'I', "17 37;27 20;10 30"},
    {'J', "47 41 30 10 01"},
    {'K', "00 07;47 03;14 40"},
    {'L', "07 00 40"},
    {'M', "00 07 24 47 40"},
    {'N', "00 07 40 47"},
    {'O', "10 01 06 17 37 46 41 30 10"},
    {'P', "00 07 37 46 44 33 03"},
    {'Q', "10 01 06 17 37 46 41 30 10;22 40"},
    {'R', "00 07 37 46 44 33 03;23 40"},
    {'S', "46 37 17 06 05 14 34 43 41 30 10 01"},
    {'T', "07 47;27 20"},
    {'U', "07 01 10 30 41 47"},
    {'V', "07 20 47"},
    {'W', "07 10 24 30 47"},
    {'X', "00 47;07 40"},
    {'Y', "07 24 47;24 20"},
    {'Z', "07 47 00 40"},
    {'[', "37 17 1p 3p"},
    {'\\', "07 40"},
    {']', "17 37 3p 1p"},
    {'^', "15 27 35"},
    {'_', "0p 4p"},
    {'`', "17 25"},
    {'a', "14 34 43 40;42 12 01 10 30 41"},
    {'b', "07 00 30 41 43 34 04"},
    {'c', "43 34 14 03 01 10 30 41"},
    {'d', "47 40 10 01 03 14 44"},
    {'e', "02 42 43 34 14 03 01 10 40"},
    {'f', "47 27 16 10;04 34"},
    {'g', "44 4p 3q 0q;41 30 10 01 03 14 44"},
    {'h', "07 00;03 14 34 43 40"},
    {'i', "24 20;26 25"},
    {'j', "34 3p 2q 1q;36 35"},
    {'k', "07 00;34 01;12 40"},
    {'l', "17 27 21 30"},
    {'m', "04 00;03 14 23 20;23 34 43 40"},
    {'n', "04 00;03 14 34 43 40"},
    {'o', "10 01 03 14 34 43 41 30 10"},
    {'p', "04 0q;03 14 34 43 41 30 10 01"},
    {'q', "44 4q;43 34 14 03 01 10 30 41"},
    {'r', "04 00;02 14 44"},
    {'s', "44 14 03 12 32 41 30 00"},
    {'t', "17 11 20 30;04 34"},
    {'u', "04 01 10 30 41;44 40"},
    {'v', "04 20 44"},
    {'w', "04 10 22 30 44"},
    {'x', "00 44;04 40"},
    {'y', "04 20;44 1q 0q"},
    {'z', "04 44 00 40"},
    {'{', "37 27 16 15 04 13 11 20 30"},
    {'|', "27 2q"},
    {'}', "17 27 36 35 44 33 31 20 10"},
    {'~', "04 15 24 35"},
};

// Degree, plus-minus and diameter.
const Glyph kSigns[] = {
    {127, "16 27 36 25 16"},
    {128, "25 21;03 43;00 40"},
    {129, "10 01 04 15 35 44 41 30 10;00 46"},
};

// Tolerance symbols in place of the lower-case letters ('o' stays).
const std::pair<char, const char*> kSymbols[] = {
    {'a', "44 00 40"},                      // angularity
    {'b', "20 24;00 40"},                   // perpendicularity
    {'c', "00 30 44 14 00"},                // flatness
    {'d', "00 01 13 33 41 40 00"},          // surface profile
    {'e', "10 01 03 14 34 43 41 30 10"},    // circularity
    {'f', "00 24;20 44"},                   // parallelism
    {'g', "10 01 03 14 34 43 41 30 10;00 44"}, // cylindricity
    {'h', "00 44;44 24;44 42"},             // circular runout
    {'i', "13 33;02 42;11 31"},             // symmetry
    {'j', "10 01 03 14 34 43 41 30 10;20 24;02 42"}, // position
    {'k', "01 13 33 41"},                   // line profile
    {'l', "10 01 05 16 36 45 41 30 10;24 22 32"}, // least material
    {'m', "10 01 05 16 36 45 41 30 10;12 14 23 34 32"}, // maximum material
    {'n', "10 01 03 14 34 43 41 30 10;00 44"}, // diameter
    {'p', "10 01 05 16 36 45 41 30 10;22 24 34 33 23"}, // projected zone
    {'q', "33 13 02 01 10 30;25 2q"},       // centre line
    {'r', "10 01 03 14 34 43 41 30 10;21 12 23 32 21"}, // concentricity
    {'s', "10 01 05 16 36 45 41 30 10;34 14 13 33 32 12"}, // regardless of feature size
    {'t', "00 24;20 44;04 44"},             // total runout
    {'u', "02 42"},                         // straightness
    {'v', "04 01 41 44"},                   // counterbore
    {'w', "04 20 44"},                      // countersink
    {'x', "24 20;11 20 31"},                // depth
    {'y', "02 41 43 02"},                   // conical taper
    {'z', "00 40 44 00"},                   // slope
};

// Circled E (envelope), F (free state) and T (tangent plane).
const Glyph kCircledLetters[] = {
    {130, "10 01 05 16 36 45 41 30 10;34 14 12 32;13 23"},
    {131, "10 01 05 16 36 45 41 30 10;34 14 12;13 23"},
    {132, "10 01 05 16 36 45 41 30 10;14 34;24 22"},
};

// A coordinate is a single character, which leaves no place for a minus sign, hence the letters
// for the rows below the base line. Only y passes through here; x must be a digit.
int GridY(char c)
{
    if (c == 'p')
        return -1;
    if (c == 'q')
        return -2;
    return c - '0';
}

// One pen move: a vector code along the eight main directions when it fits, else a displacement.
void Move(std::vector<uint8_t>& out, int dx, int dy)
{
    // A stroke may start where the pen already is, as one from "00" does at the start of a glyph.
    // Without this return the table's centre entry, -1, would be written as the byte 0xFF.
    if (dx == 0 && dy == 0)
        return;
    int length = std::max(std::abs(dx), std::abs(dy));
    bool straight = dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy);
    // The length has four bits, so 15 is the limit. Going up 5 rows is 15 units and gives 0xF4;
    // the 7 rows of "00 07" are 21 units and need a displacement.
    if (straight && length <= 15) {
        // Rows are dy negative, zero, positive and columns the same for dx. Codes run
        // counter-clockwise from 0 at the right, with 4 up, 8 left and 12 down. A diagonal's
        // length is its larger component, so (12, 12) gives 0xC2.
        static const int kDirection[3][3] = {{10, 12, 14}, {8, -1, 0}, {6, 4, 2}};
        int direction = kDirection[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
        out.push_back(static_cast<uint8_t>((length << 4) | direction));
        return;
    }
    out.push_back(kDisplacement);
    // The casts keep the two's complement form: -21 is stored as 0xEB. Moves on this grid reach at
    // most 27 units, well inside a signed byte. A component may be 0, so a zero byte does not by
    // itself mark the end of a shape.
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(dx)));
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(dy)));
}

// Each stroke's first point is reached with the pen up and the others with it down. For '-', "03
// 43", the bytes are 0, 2, 0x94, 1, 8, 16, 0, 2, 8, 4, 0xF7, 0.
BuiltinShape Compile(uint16_t number, const char* strokes)
{
    // The single zero is the terminator of an empty name; only the description shape carries text
    // there.
    BuiltinShape shape{number, {0}};
    auto& out = shape.bytes;
    int x = 0, y = 0;
    std::string text = strokes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        bool first = true;
        // Two characters and a separator make a step of three. The space has no strokes, so the
        // loops are skipped and only the advance is written.
        for (size_t i = start; i + 1 < end; i += 3) {
            int px = (text[i] - '0') * kScaleX, py = GridY(text[i + 1]) * kScaleY;
            if (first)
                out.push_back(kPenUp);
            Move(out, px - x, py - y);
            if (first)
                out.push_back(kPenDown);
            first = false;
            // Moves are relative, so the pen's place must carry over from one stroke to the next.
            x = px;
            y = py;
        }
        // Steps over the ';', or past the end of the text after the last stroke, which ends the
        // loop.
        start = end + 1;
    }
    out.push_back(kPenUp);
    // Ends on the base line at x 20 whatever was drawn, so characters all have the same width and
    // the next one starts level.
    Move(out, kAdvance - x, -y);
    out.push_back(kEnd);
    return shape;
}

BuiltinShape Description(uint16_t number, const std::string& name)
{
    BuiltinShape shape{number, {}};
    // Copying the name leaves out a terminator, so the zero is added separately before the heights
    // and modes.
    shape.bytes.assign(name.begin(), name.end());
    shape.bytes.push_back(0);
    shape.bytes.insert(shape.bytes.end(), {kAbove, kBelow, kModes, kEnd});
    return shape;
}

BuiltinShape LineFeed()
{
    // Moves down 21 + 6 + 3 = 30 units, stored as 0xE2, which leaves 3 units between the lowest
    // descender and the top of the next line. The x place does not change.
    return BuiltinShape{10, {0, kPenUp, kDisplacement, 0, static_cast<uint8_t>(-(kAbove + kBelow + 3)), kEnd}};
}

const char* SymbolFor(char c)
{
    for (const auto& [letter, strokes] : kSymbols)
        if (letter == c)
            return strokes;
    // Null tells GdtShapes to keep the plain glyph, as for 'o', digits and capitals.
    return nullptr;
}

} // namespace

// The description is number 0 and the line feed 10, so both must precede the space, 32, to keep
// the order ascending.
std::vector<BuiltinShape> SimplexShapes()
{
    std::vector<BuiltinShape> shapes{Description(0, "Quorvantis simplex"), LineFeed()};
    for (const Glyph& g : kPrintable)
        shapes.push_back(Compile(g.number, g.strokes));
    for (const Glyph& g : kSigns)
        shapes.push_back(Compile(g.number, g.strokes));
    return shapes;
}

std::vector<BuiltinShape> GdtShapes()
{
    std::vector<BuiltinShape> shapes{Description(0, "Quorvantis tolerance symbols"), LineFeed()};
    for (const Glyph& g : kPrintable) {
        // The printable numbers are all below 127, so the cast to char loses nothing.
        const char* symbol = SymbolFor(static_cast<char>(g.number));
        // The symbol takes over the letter's number, so only the drawing differs and the count
        // stays the same.
        shapes.push_back(Compile(g.number, symbol ? symbol : g.strokes));
    }
    for (const Glyph& g : kSigns)
        shapes.push_back(Compile(g.number, g.strokes));
    // Numbers 130-132 continue after the signs' 127-129, so this loop must come last.
    for (const Glyph& g : kCircledLetters)
        shapes.push_back(Compile(g.number, g.strokes));
    return shapes;
}
