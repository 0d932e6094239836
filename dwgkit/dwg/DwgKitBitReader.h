// Reading the DWG bit encodings from bytes in memory; every read is checked against the data's end.
#pragma once

#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct DwgKitBitReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint64_t bit = 0;
    bool overrun = false;
};

void DwgKitBitReaderOpen(DwgKitBitReader& r, const uint8_t* data, size_t size);
int DwgKitReadBit(DwgKitBitReader& r);
uint8_t DwgKitReadRawChar(DwgKitBitReader& r);
int32_t DwgKitReadRawLong(DwgKitBitReader& r);
double DwgKitReadRawDouble(DwgKitBitReader& r);
int16_t DwgKitReadBitShort(DwgKitBitReader& r);
int32_t DwgKitReadBitLong(DwgKitBitReader& r);
double DwgKitReadBitDouble(DwgKitBitReader& r);
// TV: a BS length and that many bytes (at most maxLength are kept).
std::string DwgKitReadBitText(DwgKitBitReader& r, size_t maxLength);
// H: a code byte and its significant bytes; returns the byte count.
int DwgKitReadHandle(DwgKitBitReader& r, DwgKitHandle* out, int* code);
// H with its reference code turned into a kind (codes 2-6 give kinds 0-4; others leave the kind).
int DwgKitReadHandleKind(DwgKitBitReader& r, DwgKitHandleRef* out);
// H resolved against a base: codes 6 and 8 step by one, 10 and 12 add or subtract an offset; codes 2-5
// are absolute, so a code byte alone is the null handle.
DwgKitHandle DwgKitReadHandleRef(DwgKitBitReader& r, const DwgKitHandle& base);
void DwgKitSkipBits(DwgKitBitReader& r, uint64_t count);
void DwgKitReadRawBytes(DwgKitBitReader& r, uint8_t* out, size_t count);
DwgKitPoint2 DwgKitReadRawPoint2(DwgKitBitReader& r);
DwgKitPoint3 DwgKitReadPoint3(DwgKitBitReader& r);
// Bits left before the end of the data.
uint64_t DwgKitBitsLeft(const DwgKitBitReader& r);

// Modular numbers read from bytes: the count of bytes used, 0 when the number runs past the end
// (or, signed, when it takes more than 6 bytes).
int DwgKitReadModularChar(const uint8_t* data, size_t size, DwgKitHandle* out);
int DwgKitReadSignedModularChar(const uint8_t* data, size_t size, int32_t* out);

// 8-byte big-endian handle arithmetic with wrap-around.
void DwgKitHandleAdd(const DwgKitHandle& a, const DwgKitHandle& b, DwgKitHandle* result);
void DwgKitHandleNegate(DwgKitHandle& h);
void DwgKitHandleSubtract(const DwgKitHandle& a, const DwgKitHandle& b, DwgKitHandle* result);
