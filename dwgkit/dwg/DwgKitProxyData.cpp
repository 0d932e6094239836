#include "dwgkit/dwg/DwgKitProxyData.h"

#include <algorithm>

namespace {

// Keeps at least `want` unread bytes in the buffer while the blob has more.
bool Refill(DwgKitDrawing* d, size_t want)
{
    DwgKitProxyReadState& p = *d->proxyRead;
    DwgKitContext* c = DwgKitCtx();
    size_t consumedBytes = static_cast<size_t>(p.reader.bit / 8);
    size_t unread = p.loaded - consumedBytes;
    if (unread >= want || p.bytesLeft == 0)
        return true;
    uint8_t* buffer = c->objectBuffer.data();
    std::memmove(buffer, buffer + consumedBytes, unread);
    size_t room = kDwgKitProxyBufferBytes - unread;
    size_t take = std::min<size_t>(room, p.bytesLeft);
    size_t from = p.bufferStart + p.loaded;
    std::memcpy(buffer + unread, p.blob->bytes.data() + from, take);
    p.bufferStart += consumedBytes;
    p.loaded = unread + take;
    p.bytesLeft -= static_cast<uint32_t>(take);
    uint64_t bitInByte = p.reader.bit % 8;
    DwgKitBitReaderOpen(p.reader, buffer, p.loaded);
    p.reader.bit = bitInByte;
    return true;
}

DwgKitBitReader* Reader(DwgKitDrawing* d, size_t want)
{
    if (!d->proxyRead || !d->proxyRead->blob) {
        DwgKitSetError(161);
        return nullptr;
    }
    Refill(d, want);
    return &d->proxyRead->reader;
}

} // namespace

int DwgKitOpenProxyData(DwgKitDrawing* d, const DwgKitBlob* blob)
{
    DwgKitContext* c = DwgKitCtx();
    if (!blob || !c) {
        DwgKitSetError(161);
        return 0;
    }
    d->proxyRead = std::make_unique<DwgKitProxyReadState>();
    DwgKitProxyReadState& p = *d->proxyRead;
    p.blob = blob;
    p.loaded = std::min<size_t>(blob->bytes.size(), kDwgKitProxyBufferBytes);
    p.bytesLeft = static_cast<uint32_t>(blob->bytes.size() - p.loaded);
    if (p.loaded)
        std::memcpy(c->objectBuffer.data(), blob->bytes.data(), p.loaded);
    DwgKitBitReaderOpen(p.reader, c->objectBuffer.data(), p.loaded);
    return 1;
}

int DwgKitCloseProxyData(DwgKitDrawing* d)
{
    d->proxyRead.reset();
    return 1;
}

uint32_t DwgKitProxyBytesLeft(const DwgKitDrawing* d) { return d->proxyRead ? d->proxyRead->bytesLeft : 0; }

int DwgKitProxyReadRawChar(DwgKitDrawing* d, uint8_t* out)
{
    DwgKitBitReader* r = Reader(d, 2);
    if (!r)
        return 0;
    *out = DwgKitReadRawChar(*r);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadText(DwgKitDrawing* d, std::string* out)
{
    DwgKitBitReader* r = Reader(d, 65003);
    if (!r)
        return 0;
    *out = DwgKitReadBitText(*r, 65000);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadBytes(DwgKitDrawing* d, uint8_t* out, size_t size, int16_t* countOut)
{
    DwgKitBitReader* r = Reader(d, 65540);
    if (!r)
        return 0;
    uint16_t n = static_cast<uint16_t>(DwgKitReadBitShort(*r));
    for (uint16_t i = 0; i < n && !r->overrun; ++i) {
        uint8_t b = DwgKitReadRawChar(*r);
        if (i < size)
            out[i] = b;
    }
    *countOut = static_cast<int16_t>(std::min<size_t>(n, size));
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadHandle(DwgKitDrawing* d, DwgKitHandle* out)
{
    DwgKitBitReader* r = Reader(d, 10);
    if (!r)
        return 0;
    DwgKitReadHandle(*r, out, nullptr);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadHandleRef(DwgKitDrawing* d, DwgKitHandleRef* out)
{
    DwgKitBitReader* r = Reader(d, 10);
    if (!r)
        return 0;
    int code = 0;
    DwgKitReadHandle(*r, &out->handle, &code);
    out->kind = static_cast<uint8_t>(code >= 2 && code <= 6 ? code - 2 : 0);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadBitLong(DwgKitDrawing* d, int32_t* out)
{
    DwgKitBitReader* r = Reader(d, 5);
    if (!r)
        return 0;
    *out = DwgKitReadBitLong(*r);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadBitShort(DwgKitDrawing* d, int32_t* out)
{
    DwgKitBitReader* r = Reader(d, 3);
    if (!r)
        return 0;
    *out = static_cast<uint16_t>(DwgKitReadBitShort(*r));
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadBit(DwgKitDrawing* d, uint8_t* out)
{
    DwgKitBitReader* r = Reader(d, 1);
    if (!r)
        return 0;
    *out = static_cast<uint8_t>(DwgKitReadBit(*r));
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadBitDouble(DwgKitDrawing* d, double* out)
{
    DwgKitBitReader* r = Reader(d, 9);
    if (!r)
        return 0;
    *out = DwgKitReadBitDouble(*r);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadRawPoint2(DwgKitDrawing* d, double* out)
{
    DwgKitBitReader* r = Reader(d, 17);
    if (!r)
        return 0;
    out[0] = DwgKitReadRawDouble(*r);
    out[1] = DwgKitReadRawDouble(*r);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadPoint3(DwgKitDrawing* d, double* out)
{
    DwgKitBitReader* r = Reader(d, 27);
    if (!r)
        return 0;
    for (int i = 0; i < 3; ++i)
        out[i] = DwgKitReadBitDouble(*r);
    return r->overrun ? 0 : 1;
}

int DwgKitProxyReadRawBytes(DwgKitDrawing* d, uint8_t* out, size_t n)
{
    DwgKitBitReader* r = Reader(d, std::min<size_t>(n + 1, kDwgKitProxyBufferBytes));
    if (!r)
        return 0;
    for (size_t i = 0; i < n && !r->overrun; ++i) {
        if (i % 4096 == 0)
            r = Reader(d, std::min<size_t>(n - i + 1, 4097));
        out[i] = DwgKitReadRawChar(*r);
    }
    return r->overrun ? 0 : 1;
}
