/*
 * Builds the bytes of SHX fonts in memory from lists of shapes. Each font starts with a signature,
 * and its numbers go through Put16. The shape and big fonts put an index before all the shape
 * data, while the unicode font puts each shape's number and size right before its data.
 */
#include "dwgkit/tests/ShxFileBuilder.h"

#include <fstream>

namespace {

// Low byte first, and anything above 16 bits is dropped: 0x1A2 gives A2 01.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

} // namespace

std::vector<uint8_t> ShxSignature(const std::string& text)
{
    std::vector<uint8_t> out(text.begin(), text.end());
    if (out.size() < 23)
        out.resize(23, ' ');
    out.push_back(0x1A);
    return out;
}

std::vector<uint8_t> ShxShapeData(const ShxTestShape& shape)
{
    // The two zeros end the name and the codes: name "A" with codes 1, 2 gives 41 00 01 02 00,
    // five bytes. An unnamed shape without codes still takes two.
    std::vector<uint8_t> data(shape.name.begin(), shape.name.end());
    data.push_back(0);
    data.insert(data.end(), shape.codes.begin(), shape.codes.end());
    data.push_back(0);
    return data;
}

std::vector<uint8_t> ShxShapeFont(const std::string& signature, const std::vector<ShxTestShape>& shapes)
{
    std::vector<uint8_t> out = ShxSignature(signature);
    // The range is taken from the first and last shape, not searched for, so the shapes have to be
    // given in ascending order of number.
    uint16_t first = shapes.empty() ? 0 : shapes.front().number;
    uint16_t last = shapes.empty() ? 0 : shapes.back().number;
    Put16(out, first);
    Put16(out, last);
    Put16(out, static_cast<uint32_t>(shapes.size()));
    std::vector<uint8_t> data;
    // Index entries hold no offset, just number and size, so the data must follow in the same
    // order as the index.
    for (const ShxTestShape& shape : shapes) {
        std::vector<uint8_t> one = ShxShapeData(shape);
        Put16(out, shape.number);
        Put16(out, static_cast<uint32_t>(one.size()));
        data.insert(data.end(), one.begin(), one.end());
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> ShxUnicodeFont(const std::vector<ShxTestShape>& shapes)
{
    std::vector<uint8_t> out = ShxSignature("Test unifont 1.0\r\n");
    Put16(out, static_cast<uint32_t>(shapes.size()));
    for (const ShxTestShape& shape : shapes) {
        std::vector<uint8_t> one = ShxShapeData(shape);
        Put16(out, shape.number);
        Put16(out, static_cast<uint32_t>(one.size()));
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

std::vector<uint8_t> ShxBigFont(const std::vector<std::pair<uint16_t, uint16_t>>& ranges,
                                const std::vector<ShxTestShape>& shapes)
{
    std::vector<uint8_t> out = ShxSignature("Test bigfont 1.0\r\n");
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(shapes.size()));
    Put16(out, static_cast<uint32_t>(ranges.size()));
    for (const auto& [from, to] : ranges) {
        Put16(out, from);
        Put16(out, to);
    }
    // Offsets count from the start of the file, and the index still to come takes 8 bytes a shape.
    // With one range and two shapes: 24 + 6 + 4 + 16 = 50.
    size_t dataStart = out.size() + 8 * shapes.size();
    std::vector<uint8_t> data;
    for (const ShxTestShape& shape : shapes) {
        std::vector<uint8_t> one = ShxShapeData(shape);
        uint32_t offset = static_cast<uint32_t>(dataStart + data.size());
        Put16(out, shape.number);
        Put16(out, static_cast<uint32_t>(one.size()));
        // Two halves, low one first, make a 32-bit little-endian offset: 50 is written as 32 00 00
        // 00.
        Put16(out, offset & 0xFFFF);
        Put16(out, offset >> 16);
        data.insert(data.end(), one.begin(), one.end());
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void ShxWriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream is closed at the end of the statement, so its buffer is written out
    // before the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}
