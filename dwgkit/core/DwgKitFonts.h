// Shape fonts: compiled SHX shape, big and unicode fonts loaded per drawing, the two built-in fonts,
// and reading a character's shape bytes.
#pragma once

#include "dwgkit/core/DwgKitBlob.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DwgKitDrawing;

// Font kinds; a kind mask is any combination of them.
enum DwgKitFontKind : uint8_t {
    // A shape font that defines both shape 127 and shape 248.
    kDwgKitFontExtendedShapes = 0x01,
    kDwgKitFontShape10 = 0x02,
    kDwgKitFontShape11 = 0x04,
    kDwgKitFontBig = 0x08,
    kDwgKitFontUnicode = 0x10,
};

constexpr uint32_t kDwgKitFontPageSize = 8192;
constexpr int kDwgKitBigFontMaxRanges = 20;
constexpr int kDwgKitFailedFontRing = 5;

// One entry of a font's index: a shape number (big fonts: the character code as stored) and the
// position of its data (shape and unicode fonts: in the data; big fonts: in the file).
struct DwgKitFontIndexEntry {
    uint16_t code = 0;
    uint32_t offset = 0;
};

struct DwgKitBlobCursorClose {
    void operator()(DwgKitBlobCursor* c) const { DwgKitBlobClose(c); }
};
struct DwgKitBlobFreeDeleter {
    void operator()(DwgKitBlob* b) const { DwgKitBlobFree(b); }
};

struct DwgKitFont {
    std::string path;
    std::string name;
    uint8_t kind = 0;

    // Shape and unicode fonts (a unicode font gives only the count).
    uint8_t above = 0, below = 0, modes = 0;
    uint16_t firstNumber = 0, lastNumber = 0, shapeCount = 0;

    // Big fonts.
    uint8_t bigHeight = 0, bigWidth = 0, bigModes = 0;
    uint16_t bigHeader = 0, bigEntryCount = 0, rangeCount = 0;
    std::array<std::array<uint16_t, 2>, kDwgKitBigFontMaxRanges> ranges{};
    uint32_t indexStart = 0, dataStart = 0;

    std::vector<DwgKitFontIndexEntry> index;

    // The read position: page and offset within it (big fonts: the blob position).
    uint16_t page = 0, pageOffset = 0;
    bool builtin = false;

    // Shape and unicode fonts: the whole file, read in pages of 8,192 bytes.
    std::vector<uint8_t> data;
    // Big fonts: the file from the data start on, and a read cursor on it.
    std::unique_ptr<DwgKitBlob, DwgKitBlobFreeDeleter> blob;
    std::unique_ptr<DwgKitBlobCursor, DwgKitBlobCursorClose> cursor;
};

// A drawing's fonts and the last names that could not be loaded.
struct DwgKitFontSet {
    std::vector<std::unique_ptr<DwgKitFont>> fonts;
    std::array<std::string, kDwgKitFailedFontRing> failed;
    int failedNext = 0;
    int failedCount = 0;
};

int DwgKitInitBuiltinFonts();
void DwgKitFreeBuiltinFonts();
DwgKitFont* DwgKitBuiltinSimplex();
DwgKitFont* DwgKitBuiltinGdt();

DwgKitFont* DwgKitLoadShapeFile(DwgKitDrawing* d, const char* name, int kindMask, DwgKitFont* fallback);
void DwgKitSeekShapeData(DwgKitFont* font, uint16_t page, uint16_t offset);
DwgKitFont* DwgKitFindShape(DwgKitDrawing* d, DwgKitFont* font, uint16_t code, int convert);
// The read position as page x 8,192 + offset (big fonts: the blob position).
uint32_t DwgKitShapeDataPosition(const DwgKitFont* font);
// The next byte of the current shape; 0 past the end of the font's data.
uint8_t DwgKitReadShapeByte(DwgKitFont* font);
void DwgKitFreeFonts(DwgKitDrawing* d);

std::string DwgKitAddShxExtension(const char* name);
DwgKitFont* DwgKitFindFontByName(DwgKitDrawing* d, const char* name);
DwgKitFont* DwgKitFindFontByPath(DwgKitDrawing* d, const char* path);
int DwgKitFontFailedBefore(DwgKitDrawing* d, const char* name);
void DwgKitNoteFailedFont(DwgKitDrawing* d, const char* name);

// Reads a font from a file image: 1 and the filled record, 0 when the bytes are not a font of a kind
// in kindMask or do not hold together. Exhausted memory throws std::bad_alloc; *stepError then holds
// the error number of the step that ran out.
int DwgKitReadShxImage(const uint8_t* bytes, size_t length, int kindMask, DwgKitFont* font, int* stepError);
