/*
 * Draws a run of characters from system fonts into a grid of equal cells and saves each font as
 * two files: a white-on-black bitmap and a binary map of sizes and texture coordinates. One loop
 * both draws a character and writes its map record, so the two files agree on every position. The
 * pixels are turned into BMP bytes while the GDI bitmap still exists, and only then are the GDI
 * objects released and the files written.
 */
#include "partlib/tool/FontBuild.h"

#include "platform/core/AtomicFile.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace qvx::content {

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 125;
constexpr int kColumns = 16;
// Rounds up to whole rows: 94 characters give (93 + 16) / 16 = 6 rows, the last one partly filled.
constexpr int kRows = (kLast - kFirst + kColumns) / kColumns;

// The stem names the output files and the face is what gets drawn; they can differ, as they do for
// Century. A negative height asks GDI for a character height instead of a cell height.
struct FontSource {
    const char* stem;
    const char* face;
    int height;
};

// Courier New is the overlay's first font, Century its second.
constexpr FontSource kFonts[] = {{"Courier New", "Courier New", -15}, {"Century", "Times New Roman", -15}};

// Writes the low byte first whatever the machine's own byte order: 0x1234 in 2 bytes becomes 34
// 12.
void PutInt(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutFloat(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt(out, bits);
}

// Each step runs only if the one before it succeeded, so the error printed belongs to the first
// that failed.
bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    AtomicFile file(path);
    if (!file.Open() || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        std::fprintf(stderr, "%s\n", file.Error().c_str());
        return false;
    }
    return true;
}

// A 24-bit bottom-up BMP of 0x00RRGGBB pixels given top row first.
std::vector<std::uint8_t> Bitmap(const std::uint32_t* pixels, int width, int height)
{
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The pixels start after 54 bytes, a file header of 14 and an info header of 40.
    PutInt(out, static_cast<std::uint32_t>(54 + rowBytes * height));
    PutInt(out, 0);
    PutInt(out, 54);
    PutInt(out, 40);
    PutInt(out, static_cast<std::uint32_t>(width));
    PutInt(out, static_cast<std::uint32_t>(height));
    PutInt(out, 1, 2);
    PutInt(out, 24, 2);
    for (int i = 0; i < 6; ++i)
        PutInt(out, 0);
    for (int row = height - 1; row >= 0; --row) {
        const std::size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(row) * width + x];
            // Taking the low byte first gives the blue, green, red order that BMP uses.
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p >> 16));
        }
        out.resize(start + static_cast<std::size_t>(rowBytes), 0);
    }
    return out;
}

bool BuildFont(const std::string& folder, const FontSource& source)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(source.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH, source.face);
    HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    int advances[kLast - kFirst + 1] = {};
    GetCharWidth32(dc, kFirst, kLast, advances);
    // The widest advance sets the cell, and 2 spare pixels separate neighbouring characters.
    const int cellWidth = *std::max_element(std::begin(advances), std::end(advances)) + 2;
    const int cellHeight = metrics.tmHeight;
    const int width = kColumns * cellWidth;
    const int height = kRows * cellHeight;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the first row in memory the top one, which is the order Bitmap
    // expects. At 32 bits per pixel the rows need no padding, so they can be indexed by width
    // alone.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    std::memset(bits, 0, static_cast<std::size_t>(width) * height * 4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));

    std::vector<std::uint8_t> map;
    const char header[] = "Quorvantis overlay font";
    // The length leaves out the terminating null, as do the bytes that follow.
    PutInt(map, sizeof header - 1, 2);
    map.insert(map.end(), header, header + sizeof header - 1);
    PutInt(map, static_cast<std::uint32_t>(width));
    PutInt(map, static_cast<std::uint32_t>(height));
    PutInt(map, static_cast<std::uint32_t>(cellWidth));
    PutInt(map, static_cast<std::uint32_t>(cellHeight));
    for (int c = kFirst; c <= kLast; ++c) {
        // "H" is 72, so its index is 40 and it stands in column 8 of row 2.
        const int index = c - kFirst;
        const int x = index % kColumns * cellWidth;
        const int y = index / kColumns * cellHeight;
        const char text = static_cast<char>(c);
        TextOut(dc, x, y, &text, 1);
        PutInt(map, 0);
        PutInt(map, static_cast<std::uint32_t>(cellWidth));
        PutInt(map, static_cast<std::uint32_t>(advances[index]));
        PutFloat(map, static_cast<float>(x) / width);
        // The vertical coordinate counts up from the bottom edge, so the top row of cells starts
        // at 1.
        PutFloat(map, 1.0f - static_cast<float>(y) / height);
        // The right edge follows the character's own advance, not the cell, so the spare pixels
        // are left out.
        PutFloat(map, static_cast<float>(x + advances[index]) / width);
        PutFloat(map, 1.0f - static_cast<float>(y + cellHeight) / height);
    }
    const std::vector<std::uint8_t> image = Bitmap(static_cast<const std::uint32_t*>(bits), width, height);
    // The old objects go back first, because GDI objects must not be deleted while selected into a
    // device context.
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    const std::string stem = folder + "/" + source.stem;
    return Save(stem + ".bmp", image) && Save(stem + ".font_map", map);
}

} // namespace

bool BuildOverlayFonts(const std::string& folder)
{
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, saving into it fails and
    // reports the problem.
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    // BuildFont stands before "&& ok", so a failure with one font does not keep the next from
    // being built.
    for (const FontSource& source : kFonts)
        ok = BuildFont(folder, source) && ok;
    return ok;
}

} // namespace qvx::content
