// Compiles small shape descriptions into SHX font files (shape 1.0/1.1, unicode and big fonts) for tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ShxTestShape {
    uint16_t number = 0;
    std::string name;
    // The shape codes; the closing zero is added.
    std::vector<uint8_t> codes;
};

// The signature of a kind: its text padded to 23 bytes and the end mark (24 bytes), or, for a text of
// 24 bytes or more, the text and the end mark.
std::vector<uint8_t> ShxSignature(const std::string& text);
// signature: e.g. "Test shapes 1.0\r\n".
std::vector<uint8_t> ShxShapeFont(const std::string& signature, const std::vector<ShxTestShape>& shapes);
std::vector<uint8_t> ShxUnicodeFont(const std::vector<ShxTestShape>& shapes);
// Big fonts: the index lists the shapes in the order given, each with its character code.
std::vector<uint8_t> ShxBigFont(const std::vector<std::pair<uint16_t, uint16_t>>& ranges,
                                const std::vector<ShxTestShape>& shapes);
// The data of one shape as the font file holds it.
std::vector<uint8_t> ShxShapeData(const ShxTestShape& shape);
void ShxWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
