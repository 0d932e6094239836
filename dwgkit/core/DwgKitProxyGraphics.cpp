/*
 * Writes and reads graphics commands in a blob, each as a long for its length, a long for its type
 * and then the fields of that type. DwgKitProxyWriteCommand takes the length from FixedLength
 * before it writes any field, while DwgKitProxyReadCommand uses the stored length to check a
 * command and to pass over types it does not know. Both work at the cursor's current position, so
 * commands must be handled in sequence. Texts and short arrays are padded to four-byte groups, and
 * the functions that move the cursor return 0 on failure.
 */
#include "dwgkit/core/DwgKitProxyGraphics.h"

#include "dwgkit/core/DwgKitContext.h"

namespace {

// Leaves room for at least one closing zero byte: 3 characters take 4 bytes, 4 characters take 8,
// and an empty text takes 4.
size_t PaddedSize(size_t textLength) { return (textLength / 4) * 4 + 4; }

// The length covers the whole command, its own long and the type included: a circle is 8 + 24 + 8
// + 24 = 64 bytes, a polyline of 2 points 12 + 48 = 60. A change to the fields written for a type
// must be matched here, or readers would step to the wrong place. 0 marks a type with no layout.
int32_t FixedLength(const DwgKitProxyCommand& cmd)
{
    switch (cmd.type) {
    case kDwgKitProxyCircle: return 64;
    case kDwgKitProxyCircle3P: return 80;
    case kDwgKitProxyArc: return 100;
    case kDwgKitProxyArc3P: return 84;
    case kDwgKitProxyPolyline:
    case kDwgKitProxyPolygon: return static_cast<int32_t>(12 + 24 * cmd.points.size());
    case kDwgKitProxyText: return static_cast<int32_t>(104 + PaddedSize(cmd.text.size()));
    case kDwgKitProxyXline:
    case kDwgKitProxyRay: return 56;
    case kDwgKitProxyColour:
    case kDwgKitProxyLayer:
    case kDwgKitProxyLinetype:
    case kDwgKitProxyMarker:
    case kDwgKitProxyFill: return 12;
    default: return 0;
    }
}

// Missing points are replaced by a default point, so a short list still fills the fixed layout.
// The point is static because a reference to it is returned.
const DwgKitPoint3& PointAt(const DwgKitProxyCommand& cmd, size_t i)
{
    static const DwgKitPoint3 origin;
    return i < cmd.points.size() ? cmd.points[i] : origin;
}

} // namespace

int DwgKitProxyWriteHeader(DwgKitBlobCursor* c)
{
    if (!c) {
        DwgKitSetError(162);
        return 0;
    }
    const uint8_t zeros[8] = {};
    return DwgKitBlobWrite(c, zeros, 8);
}

int DwgKitProxyWritePaddedText(DwgKitBlobCursor* c, const char* text)
{
    size_t n = std::strlen(text);
    std::vector<uint8_t> bytes(PaddedSize(n), 0);
    std::memcpy(bytes.data(), text, n);
    return DwgKitBlobWrite(c, bytes.data(), bytes.size());
}

int DwgKitProxyReadPaddedText(DwgKitBlobCursor* c, std::string* text, size_t limit)
{
    text->clear();
    uint8_t quad[4];
    // Whole groups of four are read, so the padding behind the closing zero is consumed along with
    // it. The limit is tested between groups; reaching it without a zero is a failure, and text
    // then holds what was read so far.
    while (text->size() < limit) {
        if (!DwgKitBlobRead(c, quad, 4))
            return 0;
        for (uint8_t b : quad) {
            if (b == 0)
                return 1;
            text->push_back(static_cast<char>(b));
        }
    }
    return 0;
}

int DwgKitProxyWriteShortArray(DwgKitBlobCursor* c, int n, const int16_t* values)
{
    if (n > 0 && !DwgKitBlobWrite(c, values, static_cast<size_t>(n) * 2))
        return 0;
    // An odd count gets one more short to end on a four-byte boundary: 3 values take 8 bytes.
    // DwgKitProxyReadShortArray consumes the same extra short.
    if (n % 2)
        return DwgKitBlobWriteShort(c, 0);
    return 1;
}

int DwgKitProxyReadShortArray(DwgKitBlobCursor* c, int n, int16_t* values)
{
    if (n > 0 && !DwgKitBlobRead(c, values, static_cast<size_t>(n) * 2))
        return 0;
    int16_t pad;
    return n % 2 ? DwgKitBlobReadShort(c, &pad) : 1;
}

int DwgKitBlobSkip8(DwgKitBlobCursor* c)
{
    if (!c) {
        DwgKitSetError(161);
        return 0;
    }
    uint8_t skip[8];
    return DwgKitBlobRead(c, skip, 8);
}

int DwgKitProxyWriteCommand(DwgKitBlobCursor* c, const DwgKitProxyCommand& cmd)
{
    if (!c) {
        DwgKitSetError(162);
        return 0;
    }
    int32_t length = FixedLength(cmd);
    // A type without a layout writes nothing and still counts as success.
    if (length == 0)
        return 1;
    // Every later write is chained to ok, so the first failure stops the rest, but bytes already
    // written are not taken back.
    bool ok = DwgKitBlobWriteLong(c, length) && DwgKitBlobWriteLong(c, cmd.type);
    switch (cmd.type) {
    case kDwgKitProxyCircle:
        ok = ok && DwgKitBlobWritePoint3(c, cmd.centre) && DwgKitBlobWriteDouble(c, cmd.radius) &&
             DwgKitBlobWritePoint3(c, cmd.normal);
        break;
    case kDwgKitProxyCircle3P:
    case kDwgKitProxyArc3P:
        for (size_t i = 0; i < 3; ++i)
            ok = ok && DwgKitBlobWritePoint3(c, PointAt(cmd, i));
        if (cmd.type == kDwgKitProxyArc3P)
            ok = ok && DwgKitBlobWriteLong(c, cmd.arcType);
        break;
    case kDwgKitProxyArc:
        ok = ok && DwgKitBlobWritePoint3(c, cmd.centre) && DwgKitBlobWriteDouble(c, cmd.radius) &&
             DwgKitBlobWritePoint3(c, cmd.normal) && DwgKitBlobWritePoint3(c, cmd.startVector) &&
             DwgKitBlobWriteDouble(c, cmd.sweep) && DwgKitBlobWriteLong(c, cmd.arcType);
        break;
    case kDwgKitProxyPolyline:
    case kDwgKitProxyPolygon:
        ok = ok && DwgKitBlobWriteLong(c, static_cast<int32_t>(cmd.points.size()));
        for (const DwgKitPoint3& p : cmd.points)
            ok = ok && DwgKitBlobWritePoint3(c, p);
        break;
    case kDwgKitProxyText:
        ok = ok && DwgKitBlobWritePoint3(c, cmd.position) && DwgKitBlobWritePoint3(c, cmd.normal) &&
             DwgKitBlobWritePoint3(c, cmd.direction) && DwgKitBlobWriteDouble(c, cmd.height) &&
             DwgKitBlobWriteDouble(c, cmd.widthFactor) && DwgKitBlobWriteDouble(c, cmd.oblique) &&
             DwgKitProxyWritePaddedText(c, cmd.text.c_str());
        break;
    case kDwgKitProxyXline:
    case kDwgKitProxyRay: ok = ok && DwgKitBlobWritePoint3(c, PointAt(cmd, 0)) && DwgKitBlobWritePoint3(c, PointAt(cmd, 1)); break;
    case kDwgKitProxyLinetype: {
        // The codes 32767 and 32766 are stored as -1 and -2, and the reader turns them back; other
        // values go out unchanged.
        int32_t v = cmd.value == 32767 ? -1 : (cmd.value == 32766 ? -2 : cmd.value);
        ok = ok && DwgKitBlobWriteLong(c, v);
        break;
    }
    default: ok = ok && DwgKitBlobWriteLong(c, cmd.value); break;
    }
    return ok ? 1 : 0;
}

int DwgKitProxyReadCommand(DwgKitBlobCursor* c, DwgKitProxyCommand* out)
{
    if (!c) {
        DwgKitSetError(161);
        return 0;
    }
    while (true) {
        uint32_t start = DwgKitBlobTell(c);
        int32_t length = 0, type = 0;
        if (!DwgKitBlobReadLong(c, &length) || !DwgKitBlobReadLong(c, &type))
            return 0;
        // The length must cover at least its own two longs, which also rejects negative values and
        // makes each pass of the loop move forward. The sum is taken in 64 bits so that a large
        // length cannot wrap round and pass the test.
        if (length < 8 || static_cast<uint64_t>(start) + static_cast<uint32_t>(length) > DwgKitBlobLength(c->blob))
            return 0;
        DwgKitProxyCommand cmd;
        cmd.type = type;
        cmd.length = length;
        bool ok = true;
        switch (type) {
        case kDwgKitProxyCircle:
            ok = DwgKitBlobReadPoint3(c, &cmd.centre) && DwgKitBlobReadDouble(c, &cmd.radius) &&
                 DwgKitBlobReadPoint3(c, &cmd.normal);
            break;
        case kDwgKitProxyCircle3P:
        case kDwgKitProxyArc3P:
            cmd.points.resize(3);
            for (auto& p : cmd.points)
                ok = ok && DwgKitBlobReadPoint3(c, &p);
            if (type == kDwgKitProxyArc3P)
                ok = ok && DwgKitBlobReadLong(c, &cmd.arcType);
            break;
        case kDwgKitProxyArc:
            ok = DwgKitBlobReadPoint3(c, &cmd.centre) && DwgKitBlobReadDouble(c, &cmd.radius) &&
                 DwgKitBlobReadPoint3(c, &cmd.normal) && DwgKitBlobReadPoint3(c, &cmd.startVector) &&
                 DwgKitBlobReadDouble(c, &cmd.sweep) && DwgKitBlobReadLong(c, &cmd.arcType);
            break;
        case kDwgKitProxyPolyline:
        case kDwgKitProxyPolygon: {
            int32_t n = 0;
            // The count must fit the stated length before memory is reserved for it: with a length
            // of 60, n = 2 passes and n = 3 needs 84 and fails. The 64-bit product keeps a huge n
            // from overflowing.
            ok = DwgKitBlobReadLong(c, &n) && n >= 0 && 12 + 24LL * n <= length;
            if (ok) {
                cmd.points.resize(static_cast<size_t>(n));
                for (auto& p : cmd.points)
                    ok = ok && DwgKitBlobReadPoint3(c, &p);
            }
            break;
        }
        case kDwgKitProxyText:
            ok = DwgKitBlobReadPoint3(c, &cmd.position) && DwgKitBlobReadPoint3(c, &cmd.normal) &&
                 DwgKitBlobReadPoint3(c, &cmd.direction) && DwgKitBlobReadDouble(c, &cmd.height) &&
                 DwgKitBlobReadDouble(c, &cmd.widthFactor) && DwgKitBlobReadDouble(c, &cmd.oblique) &&
                 DwgKitProxyReadPaddedText(c, &cmd.text, static_cast<size_t>(length));
            break;
        case kDwgKitProxyXline:
        case kDwgKitProxyRay:
            cmd.points.resize(2);
            ok = DwgKitBlobReadPoint3(c, &cmd.points[0]) && DwgKitBlobReadPoint3(c, &cmd.points[1]);
            break;
        case kDwgKitProxyColour:
        case kDwgKitProxyLayer:
        case kDwgKitProxyLinetype:
        case kDwgKitProxyMarker:
        case kDwgKitProxyFill:
            ok = DwgKitBlobReadLong(c, &cmd.value);
            // Here -1 becomes 32767, and every other negative value, not just -2, becomes 32766.
            if (type == kDwgKitProxyLinetype && cmd.value < 0)
                cmd.value = cmd.value == -1 ? 32767 : 32766;
            break;
        default:
            // A command this reader does not model: pass over it.
            if (!DwgKitBlobSeek(c, start + static_cast<uint32_t>(length)))
                return 0;
            continue;
        }
        if (!ok)
            return 0;
        *out = std::move(cmd);
        return 1;
    }
}
