// The DXF writer: group values, the writer mains, HEADER, tables, classes, entities and objects.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <string>
#include <unordered_map>

int DwgKitWriteDxfR12(DwgKitDrawing* source, DwgKitDrawing* out, int r12Extras, int negativeZero, int precision,
                      int zAlways);
int DwgKitWriteDxfR13(DwgKitDrawing* source, DwgKitDrawing* out, int negativeZero, int precision, int zAlways);
void DwgKitSetDxfPrecision(int negativeZero, int precision, int zAlways);

// Group value writers; each returns 1, or 0 when a write failed.
int DwgKitDxfWriteCode(DwgKitDrawing* out, int code);
int DwgKitDxfWriteString(DwgKitDrawing* out, int code, const char* text);
int DwgKitDxfWriteText(DwgKitDrawing* out, int code, const char* text);
int DwgKitDxfWriteInt16(DwgKitDrawing* out, int code, int16_t v);
int DwgKitDxfWriteLong(DwgKitDrawing* out, int code, int32_t v);
int DwgKitDxfWriteChar(DwgKitDrawing* out, int code, char v);
int DwgKitDxfWriteReal(DwgKitDrawing* out, int code, double v);
int DwgKitDxfWriteDouble(DwgKitDrawing* out, int code, double v);
int DwgKitDxfWriteAngle(DwgKitDrawing* out, int code, double radians);
int DwgKitDxfWriteHandle(DwgKitDrawing* out, int code, const DwgKitHandle& h);
// Binary chunk (310-319, 1004): hexadecimal text in ASCII files, a length byte and the bytes in binary
// files; at most 255 bytes (writers chunk at 127).
int DwgKitDxfWriteBinary(DwgKitDrawing* out, int code, const uint8_t* bytes, size_t n);
// Writes a blob as binary chunks of at most `chunk` bytes.
int DwgKitDxfWriteBinaryChunks(DwgKitDrawing* out, int code, const DwgKitBlob* blob, size_t chunk);

// Formats a real as the ASCII writer does (without the line end); returns the length.
int DwgKitDxfFormatReal(double v, char* buffer);
int DwgKitDxfFormatDouble(double v, char* buffer);
// Applies the DXF text escapes (control characters as ^ and a letter, ^ as "^ ").
void DwgKitDxfEscapeText(const char* text, std::string& out);

// Writes the extended-data groups of a record or entity.
int DwgKitDxfWriteXdata(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitBlob* xdata);
int DwgKitWriteDxfHeader(DwgKitDrawing* out, const DwgKitHeaderRecord* header, int r12Extras);
int DwgKitWriteDxfEntity(DwgKitDrawing* source, DwgKitDrawing* out, const DwgKitEntityRecord* common,
                         const DwgKitEntityData* data);

// Names resolved for the HEADER section and for the entity being written.
struct DwgKitDxfNames {
    std::string layer, linetype, textStyle, dimStyle, dimTextStyle, ucs, paperUcs, mlineStyle;
    std::string block, shape;
    // Table records whose name the file writes otherwise (too long for the version, or equal to
    // another's without case), by handle.
    std::unordered_map<uint64_t, std::string> output;
};
// Longest table record name the written versions hold.
constexpr size_t kDwgKitDxfMaxName = 32;
// Fills the output names of the drawing's table records for one save.
void DwgKitDxfPlanOutputNames(DwgKitDrawing* source);
// The name a table record is written under.
const char* DwgKitDxfOutputName(const DwgKitHandle& h, const char* name);
// Cuts a name to at most `max` bytes without splitting a multi-byte character or a \U+ or \M+ escape.
std::string DwgKitDxfCutName(const std::string& name, size_t max);
DwgKitDxfNames& DwgKitDxfCurrentNames();
// Name of the table record with the handle, with a one-entry cache per kind; false when missing.
bool DwgKitDxfResolveName(DwgKitDrawing* source, int kind, const DwgKitHandle& h, std::string& name);
// The name a block is written under (anonymous blocks renumbered by position).
std::string DwgKitDxfBlockOutputName(DwgKitDrawing* source, const DwgKitHandle& block);
