/*
 * Packs DXF groups into a bit stream that can be kept for a class with no reader of its own, and
 * unpacks it again. A stream is begun with kind and class number, takes one group at a time from
 * the reader state, and is finished with a group code of 0. Each group is its code and a value
 * whose form follows from the code's range alone, so writing and walking must use the same range
 * tests. Handles of references lie apart in an id blob, in the order of their codes in the stream.
 * Replaying and collecting owned handles both go through one walker.
 */
#include "dwgkit/dxf/DxfProxyStream.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitReader.h"
#include "dwgkit/dxf/DxfReader.h"
#include "dwgkit/dxf/DxfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The ranges below do not overlap. Changing one changes how streams already stored are read, since
// no type is kept beside the code.
bool IsPointCode(int code) { return (code >= 10 && code <= 18) || code == 210; }
bool IsRealCode(int code) { return code >= 40 && code <= 48; }
bool IsAngleCode(int code) { return code >= 50 && code <= 58; }
bool IsShortCode(int code)
{
    return (code >= 70 && code <= 78) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289);
}
bool IsLongCode(int code) { return code >= 90 && code <= 99; }
bool IsTextCode(int code) { return (code >= 1 && code <= 4) || (code >= 300 && code <= 309) || code == 100; }
bool IsHandleCode(int code) { return code >= 320 && code <= 329; }
bool IsReferenceCode(int code) { return code >= 330 && code <= 369; }

} // namespace

void DwgKitDxfBeginProxyStream(DwgKitProxyStream& s, int32_t kind, int16_t classNumber)
{
    DwgKitBitWriterReset(s.writer);
    // These two longs are the head of the stream, which the walker skips and the class lookup
    // reads.
    DwgKitWriteBitLong(s.writer, kind);
    DwgKitWriteBitLong(s.writer, classNumber);
}

void DwgKitDxfStreamGroup(DwgKitDrawing* d, DwgKitProxyStream& s)
{
    DwgKitDxfReaderState& r = DwgKitDxf(d);
    DwgKitBitWriter& w = s.writer;
    int code = r.code;
    if (IsReferenceCode(code)) {
        // The code marks the place in the stream and the handle goes to the id blob, so the third
        // reference code belongs to bytes 16 to 23 there.
        DwgKitWriteBitShort(w, static_cast<int16_t>(code));
        if (!s.ids)
            s.ids = DwgKitBlobNew();
        s.ids->bytes.insert(s.ids->bytes.end(), r.handle.b, r.handle.b + 8);
        ++s.idCount;
        return;
    }
    // Codes above the references, 370 for one, are dropped whole.
    if (code >= 330)
        return;
    // This marker is left out; other subclass markers are kept as text.
    if (code == 100 && r.value == "AcDbEntity")
        return;
    // The 92 itself is not stored. The bytes of the 310 groups are joined in the graphics blob,
    // and the first group of another code is put back.
    if (code == 92) {
        // The graphics: the 310 groups that follow.
        if (!s.graphics)
            s.graphics = DwgKitBlobNew();
        while (true) {
            size_t before = r.pos;
            if (!DwgKitDxfReadGroup(d))
                return;
            if (r.code != 310) {
                DwgKitDxfSeek(d, before);
                return;
            }
            uint8_t bytes[256];
            int n = 0;
            std::string hex(r.value.substr(0, 510));
            DwgKitHexToBytes(hex.c_str(), bytes, &n, 255);
            s.graphics->bytes.insert(s.graphics->bytes.end(), bytes, bytes + n);
        }
    }
    // A code outside the ranges gets no value after it. The walker reads none for it either, so
    // the two stay in step.
    DwgKitWriteBitShort(w, static_cast<int16_t>(code));
    if (IsPointCode(code)) {
        double p[3] = {r.dval, 0, 0};
        for (int i = 1; i < 3; ++i) {
            size_t before = r.pos;
            // y is expected under code + 10 and z under code + 20. For the groups 10, 20, 40 the
            // point gets z = 0 and the 40 is put back.
            if (!DwgKitDxfReadGroup(d) || r.code != code + 10 * i) {
                DwgKitDxfSeek(d, before);
                break;
            }
            p[i] = r.dval;
        }
        DwgKitWritePoint3(w, p);
    } else if (IsRealCode(code)) {
        DwgKitWriteBitDouble(w, r.dval);
    } else if (IsAngleCode(code)) {
        // DXF gives degrees and the stream holds radians: 90 becomes about 1.5708.
        DwgKitWriteBitDouble(w, r.dval * M_PI / 180.0);
    } else if (IsShortCode(code)) {
        DwgKitWriteBitShort(w, r.i16);
    } else if (IsLongCode(code)) {
        DwgKitWriteBitLong(w, r.i32);
    } else if (IsTextCode(code)) {
        // The walker reads text with the same limit of 32767.
        std::string text(r.value.substr(0, 32767));
        DwgKitWriteBitText(w, text.c_str());
    } else if (IsHandleCode(code)) {
        // Handles under 320 to 329 stay in the stream itself and do not count as ids.
        DwgKitWriteHandle(w, r.handle, 4);
    }
}

DwgKitBlob* DwgKitDxfFinishProxyStream(DwgKitProxyStream& s, int32_t* bitsOut)
{
    // Group code 0 marks the end for the walker.
    DwgKitWriteBitShort(s.writer, 0);
    DwgKitBlob* blob = DwgKitBlobNew();
    blob->bytes = s.writer.bytes;
    *bitsOut = static_cast<int32_t>(std::min<uint64_t>(s.writer.bits, 0x7FFFFFFF));
    return blob;
}

// Answers the class number from the stream's head, or 0 when there is no stream or it is too short
// to hold one.
int16_t DwgKitProxyStreamClass(const DwgKitBlob* stream)
{
    if (!stream)
        return 0;
    DwgKitBitReader r;
    DwgKitBitReaderOpen(r, stream->bytes.data(), stream->bytes.size());
    DwgKitReadBitLong(r);
    int32_t number = DwgKitReadBitLong(r);
    return r.overrun ? 0 : static_cast<int16_t>(number);
}

namespace {

// One group of a stream, decoded.
struct StreamGroup {
    int code = 0;
    DwgKitHandle handle;
    // A real or an angle uses the first element alone; an angle is in radians.
    double p[3] = {};
    int16_t i16 = 0;
    int32_t i32 = 0;
    std::string text;
};

// Decodes the groups of a stream in order, handles of references from the id blob; stops when the
// visitor returns false.
template <class Visit>
bool WalkStream(const DwgKitBlob* stream, const DwgKitBlob* ids, Visit visit)
{
    // A missing stream counts as an empty one, so replaying it succeeds.
    if (!stream)
        return true;
    DwgKitBitReader r;
    DwgKitBitReaderOpen(r, stream->bytes.data(), stream->bytes.size());
    DwgKitReadBitLong(r);
    DwgKitReadBitLong(r);
    size_t nextId = 0;
    while (!r.overrun) {
        StreamGroup g;
        // The cast keeps a code with the top bit set from coming out negative.
        g.code = static_cast<uint16_t>(DwgKitReadBitShort(r));
        if (g.code == 0 || r.overrun)
            break;
        if (IsReferenceCode(g.code)) {
            // When the id blob is too short the handle keeps its default, and the group is still
            // visited.
            if (ids && (nextId + 1) * 8 <= ids->bytes.size())
                std::memcpy(g.handle.b, ids->bytes.data() + nextId * 8, 8);
            ++nextId;
        } else if (IsPointCode(g.code)) {
            for (double& v : g.p)
                v = DwgKitReadBitDouble(r);
        } else if (IsRealCode(g.code) || IsAngleCode(g.code)) {
            g.p[0] = DwgKitReadBitDouble(r);
        } else if (IsShortCode(g.code)) {
            g.i16 = DwgKitReadBitShort(r);
        } else if (IsLongCode(g.code)) {
            g.i32 = DwgKitReadBitLong(r);
        } else if (IsTextCode(g.code)) {
            g.text = DwgKitReadBitText(r, 32767);
        } else if (IsHandleCode(g.code)) {
            DwgKitReadHandle(r, &g.handle, nullptr);
        }
        if (!visit(g))
            return false;
    }
    return true;
}

} // namespace

int DwgKitDxfReplayProxyStream(DwgKitDrawing* out, const DwgKitBlob* stream, const DwgKitBlob* ids)
{
    return WalkStream(stream, ids, [&](const StreamGroup& g) {
        const int code = g.code;
        if (IsReferenceCode(code) || IsHandleCode(code))
            return DwgKitDxfWriteHandle(out, code, g.handle) != 0;
        // The point is written with all three groups, even where the source had only x and y.
        if (IsPointCode(code))
            return DwgKitDxfWriteReal(out, code, g.p[0]) && DwgKitDxfWriteReal(out, code + 10, g.p[1]) &&
                   DwgKitDxfWriteReal(out, code + 20, g.p[2]);
        if (IsRealCode(code))
            return DwgKitDxfWriteReal(out, code, g.p[0]) != 0;
        if (IsAngleCode(code))
            return DwgKitDxfWriteAngle(out, code, g.p[0]) != 0;
        if (IsShortCode(code))
            return DwgKitDxfWriteInt16(out, code, g.i16) != 0;
        if (IsLongCode(code))
            return DwgKitDxfWriteLong(out, code, g.i32) != 0;
        if (IsTextCode(code))
            return DwgKitDxfWriteString(out, code, g.text.c_str()) != 0;
        // Codes that carry no value are skipped, not written.
        return true;
    }) ? 1 : 0;
}

void DwgKitProxyStreamOwned(const DwgKitBlob* stream, const DwgKitBlob* ids, std::vector<DwgKitHandle>& out)
{
    WalkStream(stream, ids, [&](const StreamGroup& g) {
        // In DXF 350 is a soft and 360 a hard owner reference; both are collected, in stream
        // order.
        if (g.code == 350 || g.code == 360)
            out.push_back(g.handle);
        return true;
    });
}
