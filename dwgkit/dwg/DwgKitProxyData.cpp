/*
 * Reads the fields of a proxy object's data from a blob through a window in the context's object
 * buffer. Opening loads the first part; each read then names the bytes it wants, which slides the
 * window forward if needed, and decodes at the current bit. Reads return 0 when no data is open or
 * the data runs out. Since the window lives in the context, other use of that buffer between reads
 * would destroy the unread bytes.
 */
#include "dwgkit/dwg/DwgKitProxyData.h"

#include <algorithm>

namespace {

// Keeps at least `want` unread bytes in the buffer while the blob has more.
bool Refill(DwgKitDrawing* d, size_t want)
{
    DwgKitProxyReadState& p = *d->proxyRead;
    DwgKitContext* c = DwgKitCtx();
    // Only whole consumed bytes are discarded; a partly read byte stays, counts as unread and
    // becomes the first of the window. With 100 bytes loaded and the reader at bit 725, 90 bytes
    // go, 10 stay and reading resumes at bit 5.
    size_t consumedBytes = static_cast<size_t>(p.reader.bit / 8);
    size_t unread = p.loaded - consumedBytes;
    if (unread >= want || p.bytesLeft == 0)
        return true;
    uint8_t* buffer = c->objectBuffer.data();
    std::memmove(buffer, buffer + consumedBytes, unread);
    size_t room = kDwgKitProxyBufferBytes - unread;
    size_t take = std::min<size_t>(room, p.bytesLeft);
    // The blob offset of the first byte not loaded yet. It must be computed before bufferStart and
    // loaded change below.
    size_t from = p.bufferStart + p.loaded;
    std::memcpy(buffer + unread, p.blob->bytes.data() + from, take);
    p.bufferStart += consumedBytes;
    p.loaded = unread + take;
    p.bytesLeft -= static_cast<uint32_t>(take);
    // Saved before the reader is reopened on the moved bytes and put back afterwards, so reading
    // goes on at the same bit.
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

// Makes `want` bytes readable, reads with `read`, and answers 1 unless the data ran out.
template <class Read>
int ReadWith(DwgKitDrawing* d, size_t want, Read read)
{
    DwgKitBitReader* r = Reader(d, want);
    if (!r)
        return 0;
    read(*r);
    // The output has been assigned even when the data ran out, so callers must check the result
    // before using it.
    return r->overrun ? 0 : 1;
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
    // Only the pointer is kept and Refill copies from it later, so the blob must stay alive and
    // unchanged until the data is closed.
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

// Counts the bytes not yet loaded into the buffer, not those still unread: a blob that fits the
// buffer gives 0 right after opening.
uint32_t DwgKitProxyBytesLeft(const DwgKitDrawing* d) { return d->proxyRead ? d->proxyRead->bytesLeft : 0; }

// Two bytes are wanted because 8 bits can straddle a byte boundary.
int DwgKitProxyReadRawChar(DwgKitDrawing* d, uint8_t* out)
{
    return ReadWith(d, 2, [&](DwgKitBitReader& r) {
        *out = DwgKitReadRawChar(r);
    });
}

int DwgKitProxyReadText(DwgKitDrawing* d, std::string* out)
{
    return ReadWith(d, 65003, [&](DwgKitBitReader& r) {
        *out = DwgKitReadBitText(r, 65000);
    });
}

// Reads a count and that many bytes. Bytes beyond size are read and dropped, so the next read
// starts at the following field; countOut is the stored count capped at size.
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
    return ReadWith(d, 10, [&](DwgKitBitReader& r) {
        DwgKitReadHandle(r, out, nullptr);
    });
}

int DwgKitProxyReadHandleRef(DwgKitDrawing* d, DwgKitHandleRef* out)
{
    return ReadWith(d, 10, [&](DwgKitBitReader& r) {
        int code = 0;
        DwgKitReadHandle(r, &out->handle, &code);
        // Reverses the codes of DwgKitWriteHandleRef: code 4 gives kind 2. Codes outside 2 to 6
        // give kind 0, the same as code 2.
        out->kind = static_cast<uint8_t>(code >= 2 && code <= 6 ? code - 2 : 0);
    });
}

int DwgKitProxyReadBitLong(DwgKitDrawing* d, int32_t* out)
{
    return ReadWith(d, 5, [&](DwgKitBitReader& r) {
        *out = DwgKitReadBitLong(r);
    });
}

// The value is widened as unsigned, so a stored 0xFFFF arrives as 65535 and not as -1.
int DwgKitProxyReadBitShort(DwgKitDrawing* d, int32_t* out)
{
    return ReadWith(d, 3, [&](DwgKitBitReader& r) {
        *out = static_cast<uint16_t>(DwgKitReadBitShort(r));
    });
}

int DwgKitProxyReadBit(DwgKitDrawing* d, uint8_t* out)
{
    return ReadWith(d, 1, [&](DwgKitBitReader& r) {
        *out = static_cast<uint8_t>(DwgKitReadBit(r));
    });
}

int DwgKitProxyReadBitDouble(DwgKitDrawing* d, double* out)
{
    return ReadWith(d, 9, [&](DwgKitBitReader& r) {
        *out = DwgKitReadBitDouble(r);
    });
}

int DwgKitProxyReadRawPoint2(DwgKitDrawing* d, double* out)
{
    // Two doubles are 16 bytes, plus one for a start inside a byte.
    return ReadWith(d, 17, [&](DwgKitBitReader& r) {
        out[0] = DwgKitReadRawDouble(r);
        out[1] = DwgKitReadRawDouble(r);
    });
}

int DwgKitProxyReadPoint3(DwgKitDrawing* d, double* out)
{
    return ReadWith(d, 27, [&](DwgKitBitReader& r) {
        for (int i = 0; i < 3; ++i)
            out[i] = DwgKitReadBitDouble(r);
    });
}

int DwgKitProxyReadRawBytes(DwgKitDrawing* d, uint8_t* out, size_t n)
{
    DwgKitBitReader* r = Reader(d, std::min<size_t>(n + 1, kDwgKitProxyBufferBytes));
    if (!r)
        return 0;
    for (size_t i = 0; i < n && !r->overrun; ++i) {
        // The window is topped up every 4096 bytes, so n may exceed the buffer. The extra byte
        // covers a start inside a byte: for n = 10000 the requests are 4097, 4097 and 1809.
        if (i % 4096 == 0)
            r = Reader(d, std::min<size_t>(n - i + 1, 4097));
        out[i] = DwgKitReadRawChar(*r);
    }
    return r->overrun ? 0 : 1;
}
