// Writes the toolkit's init data file: the leading version text, the shape tables of the two built-in
// fonts and the code-page tables (character codes of bytes 0-255), built with iconv where it knows the page.
#include "BuiltinFontShapes.h"

#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// Code pages 2-41 of the toolkit's name table and the iconv names that match them.
const char* const kPages[40] = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
    "ISO-8859-8", "ISO-8859-9", "CP437",      "CP850",      "CP852",      "CP855",      "CP857",
    "CP860",      "CP861",      "CP863",      "CP864",      "CP865",      "CP869",      "CP932",
    "MACINTOSH",  "BIG5",       "EUC-KR",     "JOHAB",      "CP866",      "CP1250",     "CP1251",
    "CP1252",     "GB2312",     "CP1253",     "CP1254",     "CP1255",     "CP1256",     "CP1257",
    "CP874",      "CP932",      "CP946",      "CP949",      "CP950"};

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// The character code of each byte in a code page; bytes the page does not map keep their value.
void PageTable(const char* name, uint16_t table[256])
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint16_t>(i);
    iconv_t cd = iconv_open("UCS-2LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    for (int i = 128; i < 256; ++i) {
        char in = static_cast<char>(i);
        char out[4] = {};
        char* inp = &in;
        char* outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outLeft == 2)
            table[i] = static_cast<uint16_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8));
    }
    iconv_close(cd);
}

// A shape table of the init data: `entries` index entries (number, offset into the data) and `size`
// bytes of shape data, padded with zeros. False when the shapes do not fit.
bool PutShapeTable(std::vector<uint8_t>& out, const std::vector<BuiltinShape>& shapes, size_t entries, size_t size)
{
    if (shapes.size() != entries)
        return false;
    std::vector<uint8_t> data;
    for (const BuiltinShape& shape : shapes) {
        Put16(out, shape.number);
        Put32(out, static_cast<uint32_t>(data.size()));
        data.insert(data.end(), shape.bytes.begin(), shape.bytes.end());
    }
    if (data.size() > size)
        return false;
    data.resize(size, 0);
    out.insert(out.end(), data.begin(), data.end());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-file\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> out;
    std::string lead = "Quorvantis DWG/DXF toolkit init data, format G";
    out.insert(out.end(), lead.begin(), lead.end());
    out.push_back(0);
    Put32(out, 0);
    Put32(out, 0);
    if (!PutShapeTable(out, SimplexShapes(), 100, 4998) || !PutShapeTable(out, GdtShapes(), 103, 4832)) {
        std::fprintf(stderr, "%s: the built-in font shapes do not fit their tables\n", argv[0]);
        return 1;
    }
    Put16(out, 40);
    for (int k = 0; k < 40; ++k) {
        Put32(out, 0);
        Put16(out, static_cast<uint16_t>(k + 2));
        Put16(out, 0);
    }
    for (int k = 0; k < 40; ++k) {
        uint16_t table[256];
        PageTable(kPages[k], table);
        for (uint16_t v : table)
            Put16(out, v);
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f)
        return 1;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : 1;
}
