// Reading an object stream (the proxy data of class-based entities and objects) item by item.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/dwg/DwgKitBitReader.h"

#include <string>

constexpr size_t kDwgKitProxyBufferBytes = 65504;

struct DwgKitProxyReadState {
    const DwgKitBlob* blob = nullptr;
    // Offset in the blob of the first byte held in the object-data buffer, and the bytes held.
    size_t bufferStart = 0;
    size_t loaded = 0;
    uint32_t bytesLeft = 0;
    DwgKitBitReader reader;
};

int DwgKitOpenProxyData(DwgKitDrawing* d, const DwgKitBlob* blob);
int DwgKitCloseProxyData(DwgKitDrawing* d);
// Bytes of the blob not yet loaded into the object-data buffer.
uint32_t DwgKitProxyBytesLeft(const DwgKitDrawing* d);
int DwgKitProxyReadRawChar(DwgKitDrawing* d, uint8_t* out);
int DwgKitProxyReadText(DwgKitDrawing* d, std::string* out);
int DwgKitProxyReadBytes(DwgKitDrawing* d, uint8_t* out, size_t size, int16_t* countOut);
int DwgKitProxyReadHandle(DwgKitDrawing* d, DwgKitHandle* out);
int DwgKitProxyReadHandleRef(DwgKitDrawing* d, DwgKitHandleRef* out);
int DwgKitProxyReadBitLong(DwgKitDrawing* d, int32_t* out);
int DwgKitProxyReadBitShort(DwgKitDrawing* d, int32_t* out);
int DwgKitProxyReadBit(DwgKitDrawing* d, uint8_t* out);
int DwgKitProxyReadBitDouble(DwgKitDrawing* d, double* out);
int DwgKitProxyReadRawPoint2(DwgKitDrawing* d, double* out);
int DwgKitProxyReadPoint3(DwgKitDrawing* d, double* out);
int DwgKitProxyReadRawBytes(DwgKitDrawing* d, uint8_t* out, size_t n);
