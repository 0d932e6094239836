// DWG output streams: the CRC-16 of DWG sections, the bit writer with the DWG encodings, modular
// numbers and the framing that stores an object (size, data, size in bits, CRC).
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitHandleRenumbering.h"

#include <cstdint>
#include <utility>
#include <vector>

uint16_t DwgKitCrc16(uint16_t seed, const uint8_t* data, size_t count);
// CRC with seed 0 over the first length - 2 bytes, XORed, stored in the last two bytes (LSB first).
uint16_t DwgKitStoreCrc(uint8_t* buffer, size_t length, uint16_t xorValue);

// Bits fill each byte from the most significant bit down.
struct DwgKitBitWriter {
    std::vector<uint8_t> bytes;
    uint64_t bits = 0;
    // Byte offset and bit of the object's size-in-bits placeholder.
    uint64_t placeholderBit = 0;
    int32_t sizeInBits = 0;
    int64_t startPosition = 0;
    // The handles written, as the file numbers them (none: as the drawing does).
    const DwgKitHandleRenumbering* renumbering = nullptr;
};

void DwgKitBitWriterReset(DwgKitBitWriter& w);
int DwgKitWriteBit(DwgKitBitWriter& w, int bit);
int DwgKitWriteRawChar(DwgKitBitWriter& w, uint8_t v);
int DwgKitWriteRawBytes(DwgKitBitWriter& w, const uint8_t* data, size_t count);
int DwgKitWriteRawShort(DwgKitBitWriter& w, int16_t v);
int DwgKitWriteRawLong(DwgKitBitWriter& w, int32_t v);
int DwgKitWriteRawDouble(DwgKitBitWriter& w, double v);
int DwgKitWriteRawPoint2(DwgKitBitWriter& w, const double* p);
int DwgKitWriteBitShort(DwgKitBitWriter& w, int16_t v);
int DwgKitWriteBitLong(DwgKitBitWriter& w, int32_t v);
int DwgKitWriteBitDouble(DwgKitBitWriter& w, double v);
int DwgKitWritePoint2(DwgKitBitWriter& w, const double* p);
int DwgKitWritePoint3(DwgKitBitWriter& w, const double* p);
int DwgKitWriteBitText(DwgKitBitWriter& w, const char* text);
// The drawing's handle h, as the file numbers it.
DwgKitHandle DwgKitFileHandle(const DwgKitBitWriter& w, const DwgKitHandle& h);
int DwgKitWriteHandle(DwgKitBitWriter& w, const DwgKitHandle& h, int code);
int DwgKitWriteHandleRef(DwgKitBitWriter& w, const DwgKitHandleRef& ref);
// A reference against the object's own handle (both the drawing's); a null target is the code alone.
int DwgKitWriteRelativeHandle(DwgKitBitWriter& w, const DwgKitHandle& target, const DwgKitHandle& reference,
                              int nullCode);
int DwgKitWriteGraphicsImage(DwgKitBitWriter& w, DwgKitBlob* graphics);

// Modular numbers; each returns 1 and the number of bytes through countOut.
int DwgKitEncodeModularHandle(uint8_t* out, const DwgKitHandle& value, int* countOut);
int DwgKitEncodeModularChar(uint8_t* out, int32_t value, int* countOut);

// Object framing on the output drawing's bit writer.
DwgKitBitWriter& DwgKitOutputBitWriter(DwgKitDrawing* out);
int DwgKitBeginObject(DwgKitDrawing* out, int16_t type, const DwgKitHandle& handle, int handleCode,
                      DwgKitBlob* xdata, DwgKitBlob* graphics, bool isEntity);
int DwgKitWriteObjectEed(DwgKitBlob* xdata, DwgKitDrawing* out);
int DwgKitMarkHandleStream(DwgKitDrawing* out);
int DwgKitEndObject(DwgKitDrawing* out);
int DwgKitObjectMapAdd(DwgKitDrawing* out, const DwgKitHandle& handle, int64_t position);
// The entries added so far, sorted by handle.
std::vector<std::pair<DwgKitHandle, int64_t>> DwgKitObjectMapEntries(DwgKitDrawing* out);
