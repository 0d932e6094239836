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
