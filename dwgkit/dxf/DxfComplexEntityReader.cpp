// Readers of the entities whose groups come in nested runs: hatch paths and pattern lines, multiline
// vertices, image clip boundaries and the proxy entities of other programs.
#include "dwgkit/dxf/DxfReader.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <cmath>

namespace {

// Reads the next group when it has the code; otherwise leaves the file where it was.
bool Expect(DwgKitDrawing* d, int code)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // A mismatch or a failed read moves the position back to this point, so callers can try
    // optional groups and end a run of unknown length without losing the group that belongs to the
    // next reader.
    size_t before = s.pos;
    if (DwgKitDxfReadGroup(d) && s.code == code)
        return true;
    DwgKitDxfSeek(d, before);
    return false;
}

// Appends values to a blob as raw bytes in the machine's own byte order, with no padding between
// them. The static type of the argument sets the width, which is why callers cast flags and counts
// before they put them.
struct Out {
    std::vector<uint8_t>& bytes;
    template <class T>
    void Put(T v)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

// A missing group gives 0.0 and stays unread, so a caller still writes a fixed number of doubles
// and the blob's layout holds.
double Real(DwgKitDrawing* d, int code)
{
    return Expect(d, code) ? DwgKitDxf(d).dval : 0.0;
}

// A count read from the file, limited so that a bad value cannot ask for more than the file holds.
int32_t Count(DwgKitDrawing* d, int code, size_t groupBytes)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (!Expect(d, code))
        return 0;
    // Codes 90 to 99 carry 32-bit integers; the other count codes used here, such as 74, 75 and
    // 79, carry 16-bit ones.
    int32_t n = code >= 90 && code <= 99 ? s.i32 : s.i16;
    size_t left = s.data.size() - s.pos;
    if (n < 0)
        return 0;
    // With 400 bytes left and groupBytes 8, a count of 1000 comes back as 50. The result is an
    // upper limit for the caller's loop, which can still stop earlier.
    return static_cast<size_t>(n) > left / groupBytes ? static_cast<int32_t>(left / groupBytes) : n;
}

// Stores the type byte, then the fields of that type in the order the file gives them. An unknown
// type stores just its byte and reads no groups.
void ReadEdge(DwgKitDrawing* d, int type, Out& out)
{
    out.Put(static_cast<uint8_t>(type));
    switch (type) {
    case 1:
        for (int code : {10, 20, 11, 21})
            out.Put(Real(d, code));
        break;
    case 2: {
        for (int code : {10, 20, 40})
            out.Put(Real(d, code));
        // The file holds degrees and the blob radians, so 90 is stored as about 1.5708.
        out.Put(Real(d, 50) * M_PI / 180.0);
        out.Put(Real(d, 51) * M_PI / 180.0);
        // A missing direction group counts as 1, and the cast keeps the field two bytes wide.
        out.Put(static_cast<int16_t>(Expect(d, 73) ? DwgKitDxf(d).i16 : 1));
        break;
    }
    case 3: {
        for (int code : {10, 20, 11, 21})
            out.Put(Real(d, code));
        // The ratio must be read before the angles, both because group 40 comes first in the file
        // and because both angle conversions need it.
        double ratio = Real(d, 40);
        out.Put(ratio);
        double start = DwgKitScaleAngleCosine(Real(d, 50) * M_PI / 180.0, ratio);
        double end = DwgKitScaleAngleCosine(Real(d, 51) * M_PI / 180.0, ratio);
        // Both angles move by a full turn when either is negative, so the sweep between them stays
        // the same: -90 and 90 degrees become 270 and 450, still 180 apart.
        if (start < 0 || end < 0) {
            start += 2 * M_PI;
            end += 2 * M_PI;
        }
        out.Put(start);
        out.Put(end);
        out.Put(static_cast<int16_t>(Expect(d, 73) ? DwgKitDxf(d).i16 : 1));
        break;
    }
    case 4: {
        int32_t degree = Expect(d, 94) ? DwgKitDxf(d).i32 : 3;
        int16_t rational = Expect(d, 73) ? DwgKitDxf(d).i16 : 0;
        int16_t periodic = Expect(d, 74) ? DwgKitDxf(d).i16 : 0;
        // Both counts stand before the two lists in the file, so they are read together here and
        // written below in blob order.
        int32_t knots = Count(d, 95, 8);
        int32_t controls = Count(d, 96, 16);
        out.Put(degree);
        out.Put(rational);
        out.Put(periodic);
        // The places of the two counts are kept as offsets, not pointers, because the vector may
        // move its storage as the lists grow.
        size_t knotsAt = out.bytes.size();
        out.Put(knots);
        size_t controlsAt = out.bytes.size();
        out.Put(controls);
        int32_t k = 0;
        while (k < knots && Expect(d, 40)) {
            out.Put(DwgKitDxf(d).dval);
            ++k;
        }
        int32_t c = 0;
        while (c < controls && Expect(d, 10)) {
            out.Put(DwgKitDxf(d).dval);
            out.Put(Real(d, 20));
            // The weight is present for all control points or for none: 24 bytes a point when
            // rational, 16 otherwise. A missing weight counts as 1.0 to keep that stride.
            if (rational)
                out.Put(Expect(d, 42) ? DwgKitDxf(d).dval : 1.0);
            ++c;
        }
        // The counts are overwritten with the numbers really read. If the file promises 8 knots
        // and gives 6, the blob says 6, and whoever walks it stays in step.
        std::memcpy(out.bytes.data() + knotsAt, &k, 4);
        std::memcpy(out.bytes.data() + controlsAt, &c, 4);
        break;
    }
    default: break;
    }
}

} // namespace

// Reads the hatch groups that follow group 91 (the boundary paths) into the record's blobs.
void DwgKitDxfReadHatchPaths(DwgKitDrawing* d, DwgKitHatchData& h, int32_t pathCount, bool keepHandles)
{
    // A path is stored as its flags, then a polyline or a list of edges, then the number of its
    // kept handles. The handles themselves go to a separate blob, so these numbers are what
    // divides them among the paths. The reader state is shared, and a value must be taken from it
    // before the next read replaces it.
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (!h.paths)
        h.paths = DwgKitBlobNew();
    if (!h.boundaryHandles)
        h.boundaryHandles = DwgKitBlobNew();
    Out out{h.paths->bytes};
    int32_t read = 0;
    for (; read < pathCount && Expect(d, 92); ++read) {
        int32_t flags = s.i32;
        out.Put(flags);
        // Bit 2 marks a polyline path. Flags of 7 take this branch, flags of 1 the edge list.
        if (flags & 2) {
            int16_t bulges = Expect(d, 72) ? s.i16 : 0;
            int16_t closed = Expect(d, 73) ? s.i16 : 0;
            int32_t n = Count(d, 93, 16);
            out.Put(bulges);
            out.Put(closed);
            size_t countAt = out.bytes.size();
            out.Put(n);
            int32_t v = 0;
            while (v < n && Expect(d, 10)) {
                out.Put(s.dval);
                out.Put(Real(d, 20));
                // The bulge is stored for all vertices of the path or for none, giving 24 or 16
                // bytes a vertex.
                if (bulges)
                    out.Put(Expect(d, 42) ? s.dval : 0.0);
                ++v;
            }
            std::memcpy(out.bytes.data() + countAt, &v, 4);
        } else {
            int32_t edges = Count(d, 93, 8);
            size_t countAt = out.bytes.size();
            out.Put(edges);
            int32_t e = 0;
            while (e < edges && Expect(d, 72)) {
                // The edge type is passed by value, since the first read inside ReadEdge replaces
                // the state it came from.
                ReadEdge(d, s.i16, out);
                ++e;
            }
            std::memcpy(out.bytes.data() + countAt, &e, 4);
        }
        int32_t sources = Count(d, 97, 8);
        int32_t k = 0;
        for (int32_t read = 0; read < sources && Expect(d, 330); ++read) {
            // Handles that are not kept must still be read, or the next path's group 92 would not
            // be the next group. That is why k counts the kept ones apart from the loop's counter.
            if (!keepHandles)
                continue;
            h.boundaryHandles->bytes.insert(h.boundaryHandles->bytes.end(), s.handle.b, s.handle.b + 8);
            ++k;
        }
        out.Put(k);
    }
    // This is the number of paths found, which may be less than the file promised.
    h.pathCount = read;
}

// Reads the pattern lines that follow group 78.
void DwgKitDxfReadHatchLines(DwgKitDrawing* d, DwgKitHatchData& h, int16_t lineCount)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (!h.lines)
        h.lines = DwgKitBlobNew();
    Out out{h.lines->bytes};
    int16_t read = 0;
    for (; read < lineCount && Expect(d, 53); ++read) {
        // A line is stored as its angle in radians, four doubles, a 16-bit dash count and the
        // dashes.
        out.Put(s.dval * M_PI / 180.0);
        for (int code : {43, 44, 45, 46})
            out.Put(Real(d, code));
        int16_t dashes = static_cast<int16_t>(Count(d, 79, 8));
        size_t countAt = out.bytes.size();
        out.Put(dashes);
        int16_t k = 0;
        while (k < dashes && Expect(d, 49)) {
            out.Put(s.dval);
            ++k;
        }
        // Two bytes are patched here, not four, because this count is an int16_t.
        std::memcpy(out.bytes.data() + countAt, &k, 2);
    }
    h.lineCount = read;
}

// Reads the seed points that follow group 98.
void DwgKitDxfReadHatchSeeds(DwgKitDrawing* d, DwgKitHatchData& h, int32_t seedCount)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (!h.seeds)
        h.seeds = DwgKitBlobNew();
    Out out{h.seeds->bytes};
    int32_t read = 0;
    // A seed takes 16 bytes, and a missing y counts as 0.0. The loop ends at the first group that
    // is not a 10.
    for (; read < seedCount && Expect(d, 10); ++read) {
        out.Put(s.dval);
        out.Put(Real(d, 20));
    }
    h.seedCount = read;
}

// Reads the vertices of an MLINE (from its first group 11): per vertex three points, then per
// element its segment and fill parameters. Returns the number of vertices read.
int DwgKitDxfReadMlineVertices(DwgKitDrawing* d, const DwgKitMlineData& m, std::vector<uint8_t>& bytes)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    Out out{bytes};
    int vertices = 0;
    for (; vertices < m.vertexCount && Expect(d, 11); ++vertices) {
        for (int base = 11; base <= 13; ++base) {
            // Group 11 was already read by the loop's condition, so just 12 and 13 are asked for.
            // If one is missing, the vertex is not counted.
            if (base != 11 && !Expect(d, base))
                return vertices;
            out.Put(s.dval);
            out.Put(Real(d, base + 10));
            out.Put(Real(d, base + 20));
        }
        // An element has two lists, group 74 with its 41 values and then group 75 with its 42
        // values. The element count must therefore be known before the first vertex is read.
        for (int e = 0; e < m.elementCount; ++e) {
            for (int pair = 0; pair < 2; ++pair) {
                int16_t n = static_cast<int16_t>(Count(d, pair == 0 ? 74 : 75, 8));
                size_t countAt = bytes.size();
                out.Put(n);
                int16_t k = 0;
                while (k < n && Expect(d, pair == 0 ? 41 : 42)) {
                    out.Put(s.dval);
                    ++k;
                }
                std::memcpy(bytes.data() + countAt, &k, 2);
            }
        }
    }
    return vertices;
}

namespace {

// Appends the 310 groups that follow to a blob.
void ReadChunks(DwgKitDrawing* d, DwgKitBlob*& blob)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // The blob is made even if no 310 group follows, so the caller then holds an empty blob, not
    // null. The pointer comes by reference so that the new blob lands in the record.
    if (!blob)
        blob = DwgKitBlobNew();
    while (Expect(d, 310)) {
        uint8_t bytes[256];
        int n = 0;
        // 510 hex digits make 255 bytes, the limit passed on the next line and one less than the
        // buffer. The copy supplies the terminator that a C string needs.
        std::string hex(s.value.substr(0, 510));
        DwgKitHexToBytes(hex.c_str(), bytes, &n, 255);
        blob->bytes.insert(blob->bytes.end(), bytes, bytes + n);
    }
}

} // namespace

// One group of an OLE frame: its version, corners and data (the 310 groups after its length).
void DwgKitDxfReadOle2FrameGroup(DwgKitDrawing* d, DwgKitOle2FrameData& o)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    const double v = s.dval;
    switch (s.code) {
    case 70: o.version = s.i16; break;
    case 10: o.corner1.x = v; break;
    case 20: o.corner1.y = v; break;
    case 30: o.corner1.z = v; break;
    case 11: o.corner2.x = v; break;
    case 21: o.corner2.y = v; break;
    case 31: o.corner2.z = v; break;
    case 90:
        // The length must be taken before ReadChunks, whose reads replace the state. It is stored
        // as the file gives it, not compared with the bytes gathered.
        o.dataLength = s.i32;
        ReadChunks(d, o.data);
        break;
    default: break;
    }
}

// One group of an ACAD_PROXY_ENTITY or ACAD_ZOMBIE_ENTITY written by another program.
void DwgKitDxfReadForeignProxyGroup(DwgKitDrawing* d, DwgKitEntityRecord* c, DwgKitProxyData& p)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    switch (s.code) {
    case 90: p.proxyClassId = static_cast<int16_t>(s.i32); break;
    case 91:
        p.classNumber = static_cast<int16_t>(s.i32);
        // A number of 500 or more becomes the entity's type. Below that the type stays as the
        // caller set it, and the caller settles it after the last group.
        if (p.classNumber >= 500)
            c->type = p.classNumber;
        break;
    case 92: ReadChunks(d, p.graphics); break;
    case 93:
        p.dataBits = s.i32;
        ReadChunks(d, p.stream);
        break;
    case 330:
    case 340:
    case 350:
    case 360: {
        // A run of object references, each with its kind; a closing 94 is dropped.
        int code = s.code;
        // The first reference was already read by the caller, so the loop stores before it reads.
        while (true) {
            if (!p.ids)
                p.ids = DwgKitBlobNew();
            p.ids->bytes.insert(p.ids->bytes.end(), s.handle.b, s.handle.b + 8);
            // The kind is 1 for code 330, 2 for 340, 3 for 350 and 4 for 360. With the 8 handle
            // bytes, a reference takes 9 bytes.
            p.ids->bytes.push_back(static_cast<uint8_t>((code - 320) / 10));
            ++p.idCount;
            size_t before = s.pos;
            if (!DwgKitDxfReadGroup(d))
                return;
            code = s.code;
            if (code != 330 && code != 340 && code != 350 && code != 360) {
                if (code != 94)
                    DwgKitDxfSeek(d, before);
                return;
            }
        }
    }
    default: break;
    }
}

// One group of an IMAGE entity.
void DwgKitDxfReadImageGroup(DwgKitDrawing* d, DwgKitImageData& image)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    double v = s.dval;
    switch (s.code) {
    case 90: image.classVersion = s.i32; break;
    case 10: image.insertion.x = v; break;
    case 20: image.insertion.y = v; break;
    case 30: image.insertion.z = v; break;
    case 11: image.u.x = v; break;
    case 21: image.u.y = v; break;
    case 31: image.u.z = v; break;
    case 12: image.v.x = v; break;
    case 22: image.v.y = v; break;
    case 32: image.v.z = v; break;
    case 13: image.width = v; break;
    case 23: image.height = v; break;
    case 70: image.display = s.i16; break;
    case 71: image.clipType = s.i16; break;
    case 280: image.clipping = s.i16; break;
    case 281: image.brightness = s.i16; break;
    case 282: image.contrast = s.i16; break;
    case 283: image.fade = s.i16; break;
    case 340: image.imageDef = s.handle; break;
    case 360: image.imageDefReactor = s.handle; break;
    case 92: ReadChunks(d, image.graphics); break;
    case 91: {
        // The count is bounded by the points that actually follow.
        int32_t n = s.i32 < 0 ? 0 : s.i32;
        std::vector<DwgKitPoint2> points;
        while (static_cast<int32_t>(points.size()) < n && Expect(d, 14)) {
            // Braces evaluate their values from left to right, so x is copied out before Real
            // reads the y group over it.
            DwgKitPoint2 p{s.dval, Real(d, 24)};
            points.push_back(p);
        }
        image.clipCount = static_cast<int32_t>(points.size());
        // The clip type, group 71, must have come before the points for this choice to work. Type
        // 1 keeps two opposite corners in the record, and other outlines go to the blob.
        if (image.clipType == 1 && points.size() >= 2) {
            image.corner1 = points[0];
            image.corner2 = points[1];
        } else if (!points.empty()) {
            if (!image.clipBoundary)
                image.clipBoundary = DwgKitBlobNew();
            const uint8_t* b = reinterpret_cast<const uint8_t*>(points.data());
            image.clipBoundary->bytes.assign(b, b + points.size() * sizeof(DwgKitPoint2));
        }
        break;
    }
    default: break;
    }
}
