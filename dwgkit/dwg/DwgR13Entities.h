// Entity objects of AC1012/AC1014 files: the type mapping and one description per layout for the
// writer and the reader.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitRecords.h"
#include "dwgkit/dwg/DwgR13Codec.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// DWG object types of entities.
enum DwgR13EntityType : int16_t {
    kR13Text = 1,
    kR13Attrib = 2,
    kR13Attdef = 3,
    kR13Block = 4,
    kR13Endblk = 5,
    kR13Seqend = 6,
    kR13Insert = 7,
    kR13Minsert = 8,
    kR13Vertex2d = 10,
    kR13Vertex3d = 11,
    kR13VertexMesh = 12,
    kR13VertexPface = 13,
    kR13PfaceFace = 14,
    kR13Polyline2d = 15,
    kR13Polyline3d = 16,
    kR13Arc = 17,
    kR13Circle = 18,
    kR13Line = 19,
    // The seven dimension types must stay contiguous from 20 to 26: DwgR13IsDimension tests the
    // range, and DwgR13DimensionFields indexes a table with the type minus kR13DimOrdinate.
    kR13DimOrdinate = 20,
    kR13DimLinear = 21,
    kR13DimAligned = 22,
    kR13DimAngular3 = 23,
    kR13DimAngular2 = 24,
    kR13DimRadius = 25,
    kR13DimDiameter = 26,
    kR13Point = 27,
    kR13Face3d = 28,
    kR13PolylinePface = 29,
    kR13PolylineMesh = 30,
    kR13Solid = 31,
    kR13Trace = 32,
    kR13Shape = 33,
    kR13Viewport = 34,
    kR13Ellipse = 35,
    kR13Spline = 36,
    kR13Region = 37,
    kR13Solid3d = 38,
    kR13Body = 39,
    kR13Ray = 40,
    kR13Xline = 41,
    kR13Mtext = 44,
    kR13Leader = 45,
    kR13Tolerance = 46,
    kR13Mline = 47,
};

inline bool DwgR13IsDimension(int t) { return t >= kR13DimOrdinate && t <= kR13DimDiameter; }

// What an entity refers to beside its data: the handles a complex entity or a viewport adds.
struct DwgR13EntityLinks {
    // Carried by every polyline layout, and by an insert only when its attributesFollow is set;
    // DwgR13EntityTypeHandles writes or reads them.
    DwgKitHandle firstOwned, lastOwned, seqend;
    DwgKitHandle vpEntHeader;
    // Default widths of the 2D polyline whose vertices are being written.
    double polyStartWidth = 0, polyEndWidth = 0;
    // The dimension values a leader or tolerance is written with.
    DwgKitDimValues dimValues;
    // Stands as the height in a tolerance record when the caller sets no other value; reading a
    // tolerance does not change it.
    double textHeight = 0.18;
    // The drawing's class codes of hatches and images, and the boundary objects of the hatch read last.
    int16_t hatchCode = 0, imageCode = 0, oleCode = 0;
    // DwgR13HatchFields sums this over all paths, and DwgR13EntityTypeHandles then uses it as its
    // loop count, so the data part has to be handled before the handles with the same links
    // object.
    int32_t sourceCount = 0;
    // Reading: where the object's data part ends.
    uint64_t dataEndBit = 0;
};

// The DWG type of an entity, 0 for a type without an R13 layout here.
inline int16_t DwgR13TypeOf(const DwgKitEntityRecord& e, const DwgKitEntityData& d, int16_t lwCode)
{
    // Both line types map to one DWG type, so a kDwgKit3dLine that is written comes back from
    // DwgR13ToolkitType as kDwgKitLine.
    switch (e.type) {
    case kDwgKitLine:
    case kDwgKit3dLine: return kR13Line;
    case kDwgKitPoint: return kR13Point;
    case kDwgKitCircle: return kR13Circle;
    case kDwgKitShape: return kR13Shape;
    case kDwgKitEllipse: return kR13Ellipse;
    case kDwgKitText: return kR13Text;
    case kDwgKitArc: return kR13Arc;
    case kDwgKitTrace: return kR13Trace;
    case kDwgKitSolid: return kR13Solid;
    case kDwgKitBlock: return kR13Block;
    case kDwgKitEndblk: return kR13Endblk;
    case kDwgKitInsert:
        // Counts of zero or one on both axes make a plain insert; one larger count is enough for
        // the array form, so 1 column by 3 rows gives kR13Minsert.
        return d.insert.columnCount <= 1 && d.insert.rowCount <= 1 ? kR13Insert : kR13Minsert;
    case kDwgKitAttdef: return kR13Attdef;
    case kDwgKitAttrib: return kR13Attrib;
    case kDwgKitSeqend: return kR13Seqend;
    case kDwgKitPolyline: {
        // The order of the tests decides when several bits are set: 0x40 wins over 0x10, and 0x10
        // over 0x08. With none of them the polyline is two-dimensional.
        int16_t f = d.polyline.flags;
        return (f & 0x40) ? kR13PolylinePface : (f & 0x10) ? kR13PolylineMesh : (f & 0x08) ? kR13Polyline3d : kR13Polyline2d;
    }
    case kDwgKitVertex: {
        int16_t f = d.vertex.flags;
        // A face record has 0x80 without 0x40 and is settled first. After that 0x20 wins, then
        // both bits together, then 0x40 alone: 0x80 gives kR13PfaceFace, 0xC0 gives
        // kR13VertexPface, 0x40 gives kR13VertexMesh.
        if ((f & 0x80) && !(f & 0x40))
            return kR13PfaceFace;
        return (f & 0x20) ? kR13Vertex3d : ((f & 0x40) && (f & 0x80)) ? kR13VertexPface : (f & 0x40) ? kR13VertexMesh : kR13Vertex2d;
    }
    case kDwgKit3dFace: return kR13Face3d;
    case kDwgKitViewport: return kR13Viewport;
    case kDwgKitRay: return kR13Ray;
    case kDwgKitXline: return kR13Xline;
    case kDwgKitMtext: return kR13Mtext;
    case kDwgKitSpline: return kR13Spline;
    case kDwgKitRegion: return kR13Region;
    case kDwgKit3dSolid: return kR13Solid3d;
    case kDwgKitBody: return kR13Body;
    case kDwgKitLeader: return kR13Leader;
    case kDwgKitTolerance: return kR13Tolerance;
    case kDwgKitMline: return kR13Mline;
    case kDwgKitDimension: {
        // Indexed by the low three bits of dimType; the higher bits are options that do not choose
        // the layout. Value 7 shares the linear layout, which keeps the lookup inside the table.
        // The table in DwgR13DimensionFields is the inverse, so a change here needs one there.
        static const int16_t kinds[8] = {kR13DimLinear, kR13DimAligned, kR13DimAngular2, kR13DimDiameter,
                                         kR13DimRadius, kR13DimAngular3, kR13DimOrdinate, kR13DimLinear};
        return kinds[d.dimension.dimType & 7];
    }
    default: break;
    }
    // The lightweight polyline has no fixed number; its type is the class code passed in, the same
    // on the toolkit side and in the file. Hatches, images and OLE frames are not resolved here
    // and give 0.
    return e.type == lwCode && lwCode != 0 ? lwCode : 0;
}

// The toolkit type of a DWG entity type, 0 when it is not one read here.
inline int16_t DwgR13ToolkitType(int dwgType, int16_t lwCode)
{
    // Several DWG types fold into one toolkit type, so the kind of a vertex or polyline has to
    // survive in its flags. DwgR13EntityFields sets the identifying bit on reading for the layouts
    // that do not store it.
    switch (dwgType) {
    case kR13Text: return kDwgKitText;
    case kR13Attrib: return kDwgKitAttrib;
    case kR13Attdef: return kDwgKitAttdef;
    case kR13Block: return kDwgKitBlock;
    case kR13Endblk: return kDwgKitEndblk;
    case kR13Seqend: return kDwgKitSeqend;
    case kR13Insert:
    case kR13Minsert: return kDwgKitInsert;
    case kR13Vertex2d:
    case kR13Vertex3d:
    case kR13VertexMesh:
    case kR13VertexPface:
    case kR13PfaceFace: return kDwgKitVertex;
    case kR13Polyline2d:
    case kR13Polyline3d:
    case kR13PolylinePface:
    case kR13PolylineMesh: return kDwgKitPolyline;
    case kR13Arc: return kDwgKitArc;
    case kR13Circle: return kDwgKitCircle;
    case kR13Line: return kDwgKitLine;
    case kR13Point: return kDwgKitPoint;
    case kR13Face3d: return kDwgKit3dFace;
    case kR13Solid: return kDwgKitSolid;
    case kR13Trace: return kDwgKitTrace;
    case kR13Shape: return kDwgKitShape;
    case kR13Viewport: return kDwgKitViewport;
    case kR13Ellipse: return kDwgKitEllipse;
    case kR13Ray: return kDwgKitRay;
    case kR13Xline: return kDwgKitXline;
    case kR13Mtext: return kDwgKitMtext;
    case kR13Spline: return kDwgKitSpline;
    case kR13Region: return kDwgKitRegion;
    case kR13Solid3d: return kDwgKit3dSolid;
    case kR13Body: return kDwgKitBody;
    case kR13Leader: return kDwgKitLeader;
    case kR13Tolerance: return kDwgKitTolerance;
    case kR13Mline: return kDwgKitMline;
    default: break;
    }
    if (DwgR13IsDimension(dwgType))
        return kDwgKitDimension;
    // A code of 0 means that no class number is known, and then an unknown type gives 0 as well.
    return dwgType == lwCode && lwCode != 0 ? lwCode : 0;
}

// An extrusion read back is a unit vector; a zero one is the default.
inline void DwgR13NormaliseExtrusion(DwgKitEntityRecord& e)
{
    DwgKitPoint3& x = e.extrusion;
    // The length comes from squares, so very large components can make it infinite even when each
    // of them is finite; the test below covers that.
    double length = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // also takes the default direction.
    if (!(length > 0) || !std::isfinite(length))
        x = {0, 0, 1};
    else
        x = {x.x / length, x.y / length, x.z / length};
    // The flag is brought in line with the vector: (0, 0, 5) has become (0, 0, 1) and clears
    // kDwgKitEntityHasExtrusion, while (0, 0, -2) has become (0, 0, -1) and sets it.
    bool standard = x.x == 0 && x.y == 0 && x.z == 1;
    e.flags = static_cast<uint8_t>(standard ? (e.flags & ~kDwgKitEntityHasExtrusion) : (e.flags | kDwgKitEntityHasExtrusion));
}

// Data bits kept as they were read: whole bytes, then the last bits.
template <class C>
void DwgR13DataBits(C& c, DwgKitBlob*& blob, int32_t& bits, uint64_t available)
{
    // The writer takes its length from bits and ignores available; the reader does the opposite
    // and returns the length in bits.
    if constexpr (C::kWriting) {
        const std::vector<uint8_t> none;
        const std::vector<uint8_t>& bytes = blob ? blob->bytes : none;
        // The bit count is limited to what the blob holds, and a negative count becomes zero, so
        // the loops cannot index past the bytes. With 19 bits, two whole bytes are written, then
        // the top three bits of the third.
        uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(std::max(bits, 0)), bytes.size() * 8ull);
        DwgKitWriteRawBytes(c.w, bytes.data(), static_cast<size_t>(n / 8));
        for (uint64_t i = 0; i < n % 8; ++i)
            DwgKitWriteBit(c.w, (bytes[n / 8] >> (7 - i)) & 1);
    } else {
        // The pointer is replaced without freeing what it held, so the caller passes one that owns
        // nothing and owns the new blob afterwards.
        blob = DwgKitBlobNew();
        // The size is rounded up and filled with zeros, because the loop below only sets bits. For
        // 13 bits there are two bytes: one read whole, then five bits placed from the top of the
        // second, leaving its low three bits zero.
        blob->bytes.assign(static_cast<size_t>((available + 7) / 8), 0);
        DwgKitReadRawBytes(c.r, blob->bytes.data(), static_cast<size_t>(available / 8));
        for (uint64_t i = 0; i < available % 8; ++i)
            if (DwgKitReadBit(c.r))
                blob->bytes[available / 8] |= static_cast<uint8_t>(0x80 >> i);
        bits = static_cast<int32_t>(available);
    }
}

// TEXT, ATTRIB and ATTDEF share their first part.
template <class C, class T>
void DwgR13TextHead(C& c, DwgKitEntityRecord& e, T& t, char* text)
{
    // The elevation comes before the x and y in the record, so it travels apart from the point.
    // The alignment point has no z of its own here, and reading leaves that z as it was.
    double elevation = t.insertion.z;
    c.BD(elevation);
    c.RD2(t.insertion);
    c.RD2(t.alignment);
    t.insertion.z = elevation;
    c.BD3(e.extrusion);
    c.BD(e.thickness);
    c.BD(t.oblique);
    c.BD(t.rotation);
    c.BD(t.height);
    c.BD(t.widthFactor);
    c.TV(text, kDwgKitTextSize);
    // The record keeps these three as bytes while the layout has bit shorts, so they pass through
    // temporaries. Only the low eight bits survive: a stored 258 would be read as 2.
    int16_t generation = t.generation, h = t.hJustify, v = t.vJustify;
    c.BS(generation);
    c.BS(h);
    c.BS(v);
    t.generation = static_cast<uint8_t>(generation);
    t.hJustify = static_cast<uint8_t>(h);
    t.vJustify = static_cast<uint8_t>(v);
}

// The type picks the layout, and only kR13Minsert carries counts and spacings. The writer must
// pass the type that DwgR13TypeOf derived from the same counts, or the array is lost.
template <class C>
void DwgR13InsertFields(C& c, int type, DwgKitEntityRecord& e, DwgKitInsertData& i)
{
    c.BD3(i.insertion);
    c.BD(i.xScale);
    c.BD(i.yScale);
    c.BD(i.zScale);
    c.BD(i.rotation);
    c.BD3(e.extrusion);
    c.B(i.attributesFollow);
    if (type == kR13Minsert) {
        // A single column or row is stored as 0 and turned back into 1 on reading. An array of 1
        // column and 4 rows is written as 0 and 4.
        int16_t columns = i.columnCount == 1 ? 0 : i.columnCount, rows = i.rowCount == 1 ? 0 : i.rowCount;
        c.BS(columns);
        c.BS(rows);
        c.BD(i.columnSpacing);
        c.BD(i.rowSpacing);
        if constexpr (!C::kWriting) {
            i.columnCount = columns == 0 ? 1 : columns;
            i.rowCount = rows == 0 ? 1 : rows;
        }
    } else if constexpr (!C::kWriting) {
        // The plain layout has no counts, so they are set to 1 here; DwgR13TypeOf then picks the
        // same layout when the record is written again.
        i.columnCount = i.rowCount = 1;
    }
}

// 2D vertex widths: equal non-zero widths are one negated value; widths are kept as magnitudes.
template <class C>
void DwgR13VertexWidths(C& c, DwgKitVertexData& v, const DwgR13EntityLinks& links)
{
    if constexpr (C::kWriting) {
        // A vertex without a width of its own is written with the polyline's default, since the
        // vertex layout has no way to say that a width is inherited.
        double s = std::fabs(v.startGiven ? v.startWidth : links.polyStartWidth);
        double e = std::fabs(v.endGiven ? v.endWidth : links.polyEndWidth);
        // Zero is kept out of the short form because a negated zero is not less than zero, and the
        // reader would go on to expect a second value. Widths 0.5 and 0.5 become the single value
        // -0.5; 0 and 0 are written as two values.
        if (s == e && s != 0) {
            double negated = -s;
            c.BD(negated);
        } else {
            c.BD(s);
            c.BD(e);
        }
    } else {
        double s = 0, e = 0;
        c.BD(s);
        if (s < 0)
            e = s = -s;
        else
            c.BD(e);
        // A width counts as the vertex's own only when it differs from the default held in links.
        // The polyline must therefore have been read before its vertices, with the same links
        // object. With a default of 0.5, a vertex read as 0.5 and 0.8 keeps only its end width.
        v.startGiven = s != links.polyStartWidth ? 1 : 0;
        v.endGiven = e != links.polyEndWidth ? 1 : 0;
        v.startWidth = v.startGiven ? s : 0;
        v.endWidth = v.endGiven ? e : 0;
    }
}

// Flag bits announce which optional fields follow, so both directions branch on the same flags
// value once it has been written or read. Fields whose bit is clear are left untouched on reading.
template <class C>
void DwgR13LwPolylineFields(C& c, DwgKitEntityRecord& e, DwgKitLwPolylineData& l)
{
    int16_t flags = l.flags;
    if constexpr (C::kWriting) {
        // The three presence bits are dropped and worked out again from the values, so stale bits
        // in the record cannot announce a field that is at its default. The other bits, such as
        // those for widths and bulges, are taken from the record.
        flags = static_cast<int16_t>(flags & ~(0x8 | 0x2 | 0x1));
        // Elevation and thickness below 1e-10 in magnitude count as zero and are left out; the
        // extrusion is compared exactly.
        if (std::fabs(l.elevation) >= 1e-10)
            flags |= 0x8;
        if (std::fabs(e.thickness) >= 1e-10)
            flags |= 0x2;
        if (!(e.extrusion.x == 0 && e.extrusion.y == 0 && e.extrusion.z == 1))
            flags |= 0x1;
    }
    c.BS(flags);
    // This also runs when writing, so the caller's record ends up with the recomputed flags.
    l.flags = flags;
    if (flags & kDwgKitLwConstantWidth)
        c.BD(l.constantWidth);
    if (flags & kDwgKitLwElevation)
        c.BD(l.elevation);
    if (flags & 0x2)
        c.BD(e.thickness);
    if (flags & 0x1)
        c.BD3(e.extrusion);
    int32_t n = l.vertexCount;
    c.BL(n);
    // The file repeats the count before the bulges and the widths. Starting both at n lets an
    // absent list pass the comparison below.
    int32_t bulges = n, widths = n;
    if (flags & kDwgKitLwBulges)
        c.BL(bulges);
    if (flags & kDwgKitLwWidths)
        c.BL(widths);
    // Each vertex needs at least two raw doubles, 128 bits, so the count is checked before the
    // vector is sized from it. Differing list counts also fail the record, because the interleaved
    // blob has one slot per vertex for each list.
    if (!c.Count(n, 128) || bulges != n || widths != n) {
        c.ok = false;
        return;
    }
    l.vertexCount = n;
    const bool hasBulges = flags & kDwgKitLwBulges, hasWidths = flags & kDwgKitLwWidths;
    // Doubles per vertex in the blob: x and y, then the bulge if present, then the start and end
    // width if present. With both, the stride is 5 and vertex 2 occupies v[10] to v[14], its bulge
    // at v[12] and its widths at v[13] and v[14].
    const size_t stride = 2 + (hasBulges ? 1 : 0) + (hasWidths ? 2 : 0);
    std::vector<double> v(stride * static_cast<size_t>(n));
    if constexpr (C::kWriting) {
        // A blob too short for the count and flags is not copied at all; the vector then stays at
        // zero and zeros are written, which keeps the record's length in step with its counts.
        if (l.vertices && l.vertices->bytes.size() >= v.size() * 8)
            std::memcpy(v.data(), l.vertices->bytes.data(), v.size() * 8);
    }
    // The file keeps whole lists, first all points, then all bulges, then all width pairs, while
    // the blob keeps them together per vertex. The index arithmetic converts between the two, so
    // the three loops must stay separate.
    for (int32_t i = 0; i < n; ++i) {
        c.RD(v[i * stride]);
        c.RD(v[i * stride + 1]);
    }
    if (hasBulges)
        for (int32_t i = 0; i < n; ++i)
            c.BD(v[i * stride + 2]);
    if (hasWidths)
        for (int32_t i = 0; i < n; ++i) {
            c.BD(v[i * stride + stride - 2]);
            c.BD(v[i * stride + stride - 1]);
        }
    if constexpr (!C::kWriting) {
        l.vertices = DwgKitBlobNew();
        l.vertices->bytes.resize(v.size() * 8);
        if (!v.empty())
            std::memcpy(l.vertices->bytes.data(), v.data(), v.size() * 8);
    }
}

// MTEXT text: a chunked blob or the record's own text.
template <class C>
void DwgR13MtextText(C& c, DwgKitEntityData& d)
{
    // The blob wins over the record's own text, since the reader makes one when the text is too
    // long for textValue.
    if constexpr (C::kWriting) {
        std::string text;
        if (d.mtext.textBlob)
            text.assign(d.mtext.textBlob->bytes.begin(), d.mtext.textBlob->bytes.end());
        else
            text = d.textValue;
        // The length field is a 16-bit short; cutting at 32767 bytes keeps it positive. The text
        // is passed on as a C string, so it also ends at its first zero byte.
        if (text.size() > 0x7FFF)
            text.resize(0x7FFF);
        DwgKitWriteBitText(c.w, text.c_str());
    } else {
        // Taken as unsigned, so lengths from 32768 to 65535 written by others are read as such
        // instead of turning negative. The bits left are checked before the buffer is allocated.
        uint16_t n = static_cast<uint16_t>(DwgKitReadBitShort(c.r));
        if (DwgKitBitsLeft(c.r) < static_cast<uint64_t>(n) * 8) {
            c.ok = false;
            return;
        }
        std::vector<uint8_t> bytes(n);
        DwgKitReadRawBytes(c.r, bytes.data(), n);
        DwgKitCopyText(d.textValue, sizeof d.textValue, reinterpret_cast<const char*>(bytes.data()), n);
        // The comparison includes equality because textValue also needs room for its terminator.
        // The full text goes to a blob only in this case.
        if (n >= sizeof d.textValue) {
            d.mtext.textBlob = DwgKitBlobNew();
            d.mtext.textBlob->bytes = std::move(bytes);
        }
    }
}

// Doubles held in a blob, read into a vector (writing) or stored from it (reading).
inline std::vector<double> DwgR13BlobDoubles(const DwgKitBlob* blob)
{
    // A null blob gives an empty vector and an incomplete last value is dropped: 20 bytes give two
    // doubles.
    std::vector<double> v(blob ? blob->bytes.size() / 8 : 0);
    if (!v.empty())
        std::memcpy(v.data(), blob->bytes.data(), v.size() * 8);
    return v;
}

// The caller owns the returned blob. An empty vector still gives a blob, with no bytes in it, not
// a null pointer.
inline DwgKitBlob* DwgR13DoublesBlob(const std::vector<double>& v)
{
    // The bytes first: running out of memory then leaves no blob behind.
    std::vector<uint8_t> bytes(v.size() * 8);
    if (!v.empty())
        std::memcpy(bytes.data(), v.data(), bytes.size());
    DwgKitBlob* blob = DwgKitBlobNew();
    blob->bytes = std::move(bytes);
    return blob;
}

// Passes the three doubles at index at through the codec as one point. The vector grows with zeros
// when it is too short, which serves both directions: the reader starts from an empty vector, and
// a writer with too little data writes zeros in place of reading past the end.
template <class C>
void DwgR13Point3(C& c, std::vector<double>& v, size_t at)
{
    if (v.size() < at + 3)
        v.resize(at + 3);
    DwgKitPoint3 p{v[at], v[at + 1], v[at + 2]};
    c.BD3(p);
    v[at] = p.x;
    v[at + 1] = p.y;
    v[at + 2] = p.z;
}

// Dimensions: a common head, then the points of each kind.
template <class C>
void DwgR13DimensionFields(C& c, int type, DwgKitEntityRecord& e, DwgKitDimensionData& m, char* text)
{
    c.BD3(e.extrusion);
    // Only x and y are stored with the point; its z follows separately as the elevation.
    c.RD2(m.textMiddle);
    double elevation = m.textMiddle.z;
    c.BD(elevation);
    m.textMiddle.z = elevation;
    // Bit 0 is the inverse of the 128 bit in dimType, and bit 1 is set on every write: dimType 128
    // gives 2, dimType 0 gives 3. Reading turns a clear bit 0 back into 128.
    uint8_t flags = static_cast<uint8_t>(2 + ((m.dimType & 128) ? 0 : 1));
    c.RC(flags);
    c.TV(text, kDwgKitTextSize);
    c.BD(m.textRotation);
    c.BD(m.horizontalDirection);
    // Insert scales and rotation are written as 1, 1, 1 and 0. On reading they land in these
    // locals and are dropped, but they must still be consumed to reach the insertion point.
    double scale = 1, rotation = 0;
    c.BD(scale);
    c.BD(scale);
    c.BD(scale);
    c.BD(rotation);
    c.RD2(m.insertion);
    // The 64 bit of dimType, which has a place of its own only in the ordinate layout.
    uint8_t xType = (m.dimType & 64) ? 1 : 0;
    switch (type) {
    case kR13DimOrdinate:
        c.BD3(m.def10);
        c.BD3(m.def13);
        c.BD3(m.def14);
        c.RC(xType);
        break;
    case kR13DimLinear:
    case kR13DimAligned:
        c.BD3(m.def13);
        c.BD3(m.def14);
        c.BD3(m.def10);
        c.BD(m.oblique);
        if (type == kR13DimLinear)
            c.BD(m.rotation);
        break;
    case kR13DimAngular3:
        c.BD3(m.def10);
        c.BD3(m.def13);
        c.BD3(m.def14);
        c.BD3(m.def15);
        break;
    case kR13DimAngular2:
        // This point is stored as x and y alone, unlike the others in the switch, so reading
        // leaves its z unchanged.
        c.RD2(m.def16);
        c.BD3(m.def13);
        c.BD3(m.def14);
        c.BD3(m.def15);
        c.BD3(m.def10);
        break;
    case kR13DimRadius:
        c.BD3(m.def10);
        c.BD3(m.def15);
        c.BD(m.leaderLength);
        break;
    // Diameter dimensions. The two points come in the opposite order to the radius case, so the
    // cases cannot be merged.
    default:
        c.BD3(m.def15);
        c.BD3(m.def10);
        c.BD(m.leaderLength);
        break;
    }
    if constexpr (!C::kWriting) {
        // Turns the DWG type back into the low bits of dimType, indexed by its distance from
        // kR13DimOrdinate: the linear type 21 gives 0 and the diameter type 26 gives 3. It mirrors
        // the table in DwgR13TypeOf.
        static const uint8_t kinds[7] = {6, 0, 1, 5, 2, 4, 3};
        m.dimType = static_cast<uint8_t>(kinds[type - kR13DimOrdinate] | ((flags & 1) ? 0 : 128) | (xType ? 64 : 0));
        // The layout has no flag for an insertion point that was set, so (0, 0) is taken as not
        // given.
        m.insertionGiven = m.insertion.x != 0 || m.insertion.y != 0 ? 1 : 0;
    }
}

// Splines: fit points alone, or knots and control points.
template <class C>
void DwgR13SplineFields(C& c, DwgKitSplineData& sp)
{
    // The blob holds one run of doubles: the knots, then the control points with 3 values each, or
    // 4 when weighted, then the fit points.
    std::vector<double> v;
    if constexpr (C::kWriting)
        v = DwgR13BlobDoubles(sp.data);
    const size_t perControl = (sp.flags & 4) ? 4 : 3;
    // Fit points take precedence: with at least one of them, the knots and control points are not
    // written. When reading, the value computed here is replaced by the one in the file.
    int16_t scenario = sp.fitCount > 0 ? 2 : 1;
    c.BS(scenario);
    c.BS(sp.degree);
    if (scenario == 2) {
        c.BD(sp.fitTolerance);
        c.BD3(sp.startTangent);
        c.BD3(sp.endTangent);
        int32_t n = sp.fitCount;
        c.BL(n);
        // A point of three bit doubles takes at least 6 bits. The upper limit is there because the
        // record keeps the count in a 16-bit field.
        if (!c.Count(n, 6) || n > 0x7FFF) {
            c.ok = false;
            return;
        }
        // When writing, the fit points are found behind the knots and control points: 8 knots and
        // 4 unweighted control points put them at index 20. The reader stores no knots or control
        // points in this case, so they start at 0.
        const size_t at = C::kWriting ? static_cast<size_t>(std::max<int>(sp.knotCount, 0)) +
                                            static_cast<size_t>(std::max<int>(sp.controlCount, 0)) * perControl
                                      : 0;
        for (int32_t i = 0; i < n; ++i)
            DwgR13Point3(c, v, at + static_cast<size_t>(i) * 3);
        if constexpr (!C::kWriting) {
            sp.fitCount = static_cast<int16_t>(n);
            sp.knotCount = sp.controlCount = 0;
        }
    } else {
        int16_t rational = (sp.flags & 4) ? 1 : 0, closed = sp.flags & 1, periodic = (sp.flags & 2) ? 1 : 0;
        c.B(rational);
        c.B(closed);
        c.B(periodic);
        c.BD(sp.knotTolerance);
        c.BD(sp.controlTolerance);
        int32_t knots = sp.knotCount, controls = sp.controlCount;
        c.BL(knots);
        c.BL(controls);
        // The layout states the weights apart from the rational bit. The writer gives both the
        // same value; the reader goes by this one for the point stride and for flag 4.
        int16_t weighted = rational;
        c.B(weighted);
        // Knots need at least 2 bits and control points 6. Both checks come before the vector is
        // resized, so a count that the remaining data cannot hold never sets its size.
        if (!c.Count(knots, 2) || !c.Count(controls, 6) || knots > 0x7FFF || controls > 0x7FFF) {
            c.ok = false;
            return;
        }
        if constexpr (!C::kWriting) {
            // The three low bits are rebuilt as 1 closed, 2 periodic and 4 weighted; the higher
            // bits of the record stay.
            sp.flags = static_cast<int16_t>((sp.flags & ~7) | (closed ? 1 : 0) | (periodic ? 2 : 0) | (weighted ? 4 : 0));
            sp.knotCount = static_cast<int16_t>(knots);
            sp.controlCount = static_cast<int16_t>(controls);
            sp.fitCount = 0;
        }
        const size_t per = weighted ? 4 : 3;
        // Makes room for all values before the loops index the vector directly. A writer whose
        // blob is too short gets zeros for the rest.
        if (v.size() < static_cast<size_t>(knots) + static_cast<size_t>(controls) * per)
            v.resize(static_cast<size_t>(knots) + static_cast<size_t>(controls) * per);
        for (int32_t i = 0; i < knots; ++i)
            c.BD(v[static_cast<size_t>(i)]);
        for (int32_t i = 0; i < controls; ++i) {
            const size_t at = static_cast<size_t>(knots) + static_cast<size_t>(i) * per;
            DwgR13Point3(c, v, at);
            if (weighted)
                c.BD(v[at + 3]);
        }
    }
    if constexpr (!C::kWriting)
        sp.data = DwgR13DoublesBlob(v);
}

// Leaders: the drawing values the writer takes from the dimension style are read and passed over.
template <class C>
void DwgR13LeaderFields(C& c, DwgKitEntityRecord& e, DwgKitLeaderData& l, const DwgKitDimValues& values)
{
    // Stands for bits written as zero; when reading, the same variable takes whatever is stored
    // there and the value is dropped.
    int16_t zero = 0;
    c.B(zero);
    c.BS(l.creation);
    int16_t path = l.pathType;
    c.BS(path);
    l.pathType = static_cast<uint8_t>(path);
    std::vector<double> v;
    if constexpr (C::kWriting)
        v = DwgR13BlobDoubles(l.vertices);
    int32_t n = l.vertexCount;
    // The writer lowers the count to the whole points really in the blob, so 7 doubles allow 2
    // points, and a negative count becomes 0. The count written and the points that follow
    // therefore agree.
    if constexpr (C::kWriting)
        n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max<int16_t>(n, 0)), v.size() / 3));
    c.BL(n);
    if (!c.Count(n, 6) || n > 0x7FFF) {
        c.ok = false;
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        DwgR13Point3(c, v, static_cast<size_t>(i) * 3);
    c.BD3(l.annotationOffset);
    c.BD3(e.extrusion);
    c.BD3(l.horizontalDirection);
    c.BD3(l.blockOffset);
    // This extra point exists in the layout only from version 6 on. Codec and file must agree on
    // the version, or every field after it is read from the wrong bit.
    if (c.version >= 6) {
        DwgKitPoint3 origin;
        c.BD3(origin);
    }
    // Both sizes are multiplied by the style's overall scale before writing. The reader fills
    // these locals and lets them go, so values is never changed.
    double gap = values.gap * values.scale, size = values.arrowSize * values.scale;
    c.BD(gap);
    c.BD(l.textHeight);
    c.BD(l.textWidth);
    c.B(l.hookDirection);
    c.B(l.arrowhead);
    int16_t arrow = values.arrowCode, lineColour = values.lineColour;
    c.BS(arrow);
    c.BD(size);
    c.B(zero);
    c.B(zero);
    c.BS(lineColour);
    c.BS(l.colour);
    c.B(zero);
    c.B(zero);
    if constexpr (!C::kWriting) {
        // The narrowing is exact, since a count above 32767 has already failed the record.
        l.vertexCount = static_cast<int16_t>(n);
        l.vertices = DwgR13DoublesBlob(v);
    }
}

// Multilines: per vertex its point, direction and miter, then per line the segment and fill
// parameters; the blob keeps the counts as shorts.
template <class C>
void DwgR13MlineFields(C& c, DwgKitEntityRecord& e, DwgKitMlineData& m)
{
    c.BD(m.scale);
    uint8_t justification = static_cast<uint8_t>(m.justification);
    c.RC(justification);
    m.justification = justification;
    c.BD3(m.start);
    c.BD3(e.extrusion);
    c.BS(m.flags);
    // The element count is one byte in the file, so the layout carries at most 255 lines per
    // multiline.
    uint8_t lines = static_cast<uint8_t>(m.elementCount);
    c.RC(lines);
    m.elementCount = lines;
    c.BS(m.vertexCount);
    // The smallest vertex is three points of three bit doubles at 2 bits each, 18 bits in all. The
    // separate test for a negative count also covers the writer, whose Count accepts anything.
    if (m.vertexCount < 0 || !c.Count(m.vertexCount, 18)) {
        c.ok = false;
        return;
    }
    DwgR13Cursor inScope(C::kWriting && m.vertices ? DwgKitBlobOpenRead(m.vertices) : nullptr);
    DwgKitBlobCursor* in = inScope.c;
    // The reader's blob belongs to the record at once, so a failure part way frees it with the record.
    DwgKitBlob* out = nullptr;
    if constexpr (!C::kWriting)
        out = m.vertices = DwgKitBlobNew();
    DwgR13Cursor oScope(out ? DwgKitBlobOpenWrite(out) : nullptr);
    DwgKitBlobCursor* o = oScope.c;
    for (int v = 0; v < m.vertexCount && c.Good(); ++v) {
        // The three points are the vertex position, its direction and its miter; the blob holds
        // them in this order ahead of the vertex's parameter lists.
        for (int k = 0; k < 3; ++k) {
            DwgKitPoint3 p;
            if (in)
                DwgKitBlobReadPoint3(in, &p);
            c.BD3(p);
            if (o)
                DwgKitBlobWritePoint3(o, p);
        }
        for (int el = 0; el < lines && c.Good(); ++el)
            for (int pair = 0; pair < 2 && c.Good(); ++pair) {
                int16_t count = 0;
                if (in)
                    DwgKitBlobReadShort(in, &count);
                c.BS(count);
                // The break leaves only the inner loop; the outer loops end because a refused
                // count has also made Good() false. The test comes before the count is stored, so
                // the blob does not receive a refused count.
                if (!c.Count(count, 2))
                    break;
                if (o)
                    DwgKitBlobWriteShort(o, count);
                for (int16_t k = 0; k < count; ++k) {
                    double value = 0;
                    if (in)
                        DwgKitBlobReadDouble(in, &value);
                    c.BD(value);
                    if (o)
                        DwgKitBlobWriteDouble(o, value);
                }
            }
    }
}

// Values that the writer takes from a blob and the reader puts into one, in the same order.
template <class C>
struct DwgR13BlobFields {
    // Neither member is owned: the functions that use this hold the cursor in a DwgR13Cursor,
    // which closes it when the scope ends.
    C& c;
    DwgKitBlobCursor* cur;

    // When writing, the next value comes from the blob; when reading, it is a zero that the codec
    // then overwrites.
    template <class T>
    T From()
    {
        T v{};
        if constexpr (C::kWriting)
            DwgKitBlobRead(cur, &v, sizeof v);
        return v;
    }
    // When reading, the value is appended to the blob; when writing, it is just passed through.
    // Either way the caller gets the value and can branch on it.
    template <class T>
    T To(T v)
    {
        if constexpr (!C::kWriting)
            DwgKitBlobWrite(cur, &v, sizeof v);
        return v;
    }
    // This and the methods below share one pattern: fetch from the blob, pass through the codec,
    // store in the blob. One sequence of calls thus fixes both the file order and the blob layout,
    // and inserting or reordering a call changes both.
    double BD()
    {
        double v = From<double>();
        c.BD(v);
        return To(v);
    }
    double RD()
    {
        double v = From<double>();
        c.RD(v);
        return To(v);
    }
    int32_t BL()
    {
        int32_t v = From<int32_t>();
        c.BL(v);
        return To(v);
    }
    int16_t BS()
    {
        int16_t v = From<int16_t>();
        c.BS(v);
        return To(v);
    }
    // One bit in the file, but a two-byte short in the blob.
    int16_t B()
    {
        int16_t v = From<int16_t>();
        c.B(v);
        return To(v);
    }
    uint8_t RC()
    {
        uint8_t v = From<uint8_t>();
        c.RC(v);
        return To(v);
    }
    // A count read from the file, checked against the bits left.
    int32_t Count(int32_t v, uint64_t minBits)
    {
        // Returning 0 lets the caller's loop run no times; the codec has already marked the record
        // as failed.
        if (!c.Count(v, minBits))
            return 0;
        return v;
    }
};

// Opens a blob for the writer's reading or the reader's writing.
template <class C>
DwgKitBlobCursor* DwgR13OpenBlob(DwgKitBlob*& blob)
{
    // A record without a blob gives a null cursor when writing. When reading, the blob pointer is
    // overwritten with a new blob, which belongs to the record from then on.
    if constexpr (C::kWriting)
        return blob ? DwgKitBlobOpenRead(blob) : nullptr;
    blob = DwgKitBlobNew();
    return DwgKitBlobOpenWrite(blob);
}

// One boundary path, from its flags on. Fields whose values are not needed here are still passed
// through f, because the call itself moves them between file and blob.
template <class C>
void DwgR13HatchEdges(DwgR13BlobFields<C>& f, int32_t flags, bool& pixelSize)
{
    // The result builds up over the paths: one path with flag 4 is enough for the hatch to carry a
    // pixel size later in the record.
    pixelSize = pixelSize || (flags & 4);
    // Flag 2 marks a polyline path: a bulge bit, a closed bit, then the vertices. Each has two raw
    // doubles, hence the minimum of 128 bits, and a bulge only if the first bit is set.
    if (flags & 2) {
        const int16_t bulges = f.B();
        f.B();
        const int32_t count = f.Count(f.BL(), 128);
        for (int32_t v = 0; v < count && f.c.Good(); ++v) {
            f.RD();
            f.RD();
            if (bulges)
                f.BD();
        }
        return;
    }
    // Every edge begins with a type byte, so 8 bits is the least it can take.
    const int32_t edges = f.Count(f.BL(), 8);
    for (int32_t e = 0; e < edges && f.c.Good(); ++e) {
        const uint8_t type = f.RC();
        if (type == 1) {
            for (int k = 0; k < 4; ++k)
                f.RD();
        } else if (type == 2 || type == 3) {
            // The two curved edge types differ only in their raw doubles: type 2 has one 2D point,
            // type 3 has two. Three bit doubles and a flag bit follow in both.
            for (int k = 0; k < (type == 2 ? 2 : 4); ++k)
                f.RD();
            for (int k = 0; k < 3; ++k)
                f.BD();
            f.B();
        } else if (type == 4) {
            // Spline edge: the degree, the rational and periodic bits, and both counts come before
            // the lists. A control point takes two raw doubles, 128 bits, and has a weight only
            // when rational is set.
            f.BL();
            const int16_t rational = f.B();
            f.B();
            const int32_t knots = f.Count(f.BL(), 2);
            const int32_t controls = f.Count(f.BL(), 128);
            for (int32_t k = 0; k < knots && f.c.Good(); ++k)
                f.BD();
            for (int32_t k = 0; k < controls && f.c.Good(); ++k) {
                f.RD();
                f.RD();
                if (rational)
                    f.BD();
            }
        }
    }
}

// Hatches: boundary paths, pattern lines and seed points, each kept in its blob.
template <class C>
void DwgR13HatchFields(C& c, DwgKitEntityRecord& e, DwgKitHatchData& h, int32_t& sourceCount)
{
    // Only the z of the elevation point is stored, so reading does not touch its x and y.
    c.BD(h.elevation.z);
    c.BD3(e.extrusion);
    c.TV(h.pattern, sizeof h.pattern);
    c.B(h.solid);
    c.B(h.associative);
    c.BL(h.pathCount);
    if (!c.Count(h.pathCount, 8))
        return;
    bool pixelSize = false;
    DwgR13Cursor pathsScope(DwgR13OpenBlob<C>(h.paths));
    DwgKitBlobCursor* paths = pathsScope.c;
    DwgR13BlobFields<C> p{c, paths};
    // Cleared before the loop, so that a links object used for an earlier hatch does not add its
    // count to this one.
    sourceCount = 0;
    for (int32_t i = 0; i < h.pathCount && c.Good(); ++i) {
        // The path's flags are read first and stay in the blob as the path's first value, so the
        // writer can branch exactly as the reader did.
        DwgR13HatchEdges(p, p.BL(), pixelSize);
        // Just the number of boundary objects is found here; their handles come in the handle
        // part. That is why it is limited by a fixed range and not by the data bits left.
        const int32_t sources = p.BL();
        if (sources < 0 || sources > 0x7FFFFFF)
            c.ok = false;
        else
            sourceCount += sources;
    }
    c.BS(h.style);
    c.BS(h.patternType);
    // A solid hatch has no pattern definition, so these fields are absent and the record's own
    // values stay as they were.
    if (!h.solid) {
        c.BD(h.angle);
        c.BD(h.scale);
        c.B(h.doubleFlag);
        c.BS(h.lineCount);
        // A pattern line takes at least 12 bits: five bit doubles and one bit short at 2 bits
        // each.
        if (!c.Count(h.lineCount, 12))
            return;
        DwgR13Cursor linesScope(DwgR13OpenBlob<C>(h.lines));
        DwgKitBlobCursor* lines = linesScope.c;
        DwgR13BlobFields<C> l{c, lines};
        for (int16_t i = 0; i < h.lineCount && c.Good(); ++i) {
            for (int k = 0; k < 5; ++k)
                l.BD();
            // The dash count is stored in the blob just before its dashes, so the writer can find
            // where each line ends.
            const int16_t dashes = static_cast<int16_t>(l.Count(l.BS(), 2));
            for (int16_t k = 0; k < dashes && c.Good(); ++k)
                l.BD();
        }
    }
    // Present only if a path asked for it, which is known once all paths have been handled; it
    // must stay behind the path loop.
    if (pixelSize)
        c.BD(h.pixelSize);
    c.BL(h.seedCount);
    if (!c.Count(h.seedCount, 128))
        return;
    DwgR13Cursor seedsScope(DwgR13OpenBlob<C>(h.seeds));
    DwgKitBlobCursor* seeds = seedsScope.c;
    DwgR13BlobFields<C> sd{c, seeds};
    for (int32_t i = 0; i < h.seedCount && c.Good(); ++i) {
        sd.RD();
        sd.RD();
    }
}

template <class C>
void DwgR13ImageFields(C& c, DwgKitImageData& m)
{
    c.BL(m.classVersion);
    c.BD3(m.insertion);
    c.BD3(m.u);
    c.BD3(m.v);
    c.RD(m.width);
    c.RD(m.height);
    c.BS(m.display);
    c.B(m.clipping);
    // The layout has one byte for each of these, so a value outside 0 to 255 would lose its higher
    // bits. The record is updated from the bytes when writing too.
    uint8_t brightness = static_cast<uint8_t>(m.brightness), contrast = static_cast<uint8_t>(m.contrast),
            fade = static_cast<uint8_t>(m.fade);
    c.RC(brightness);
    c.RC(contrast);
    c.RC(fade);
    m.brightness = brightness;
    m.contrast = contrast;
    m.fade = fade;
    c.BS(m.clipType);
    // Clip type 1 is a rectangle given by two corners. The early return leaves clipCount and
    // clipBoundary unchanged.
    if (m.clipType == 1) {
        c.RD2(m.corner1);
        c.RD2(m.corner2);
        return;
    }
    // The stored closing vertex is not written.
    int32_t stored = m.clipBoundary ? static_cast<int32_t>(m.clipBoundary->bytes.size() / 16) : 0;
    // A stored point takes 16 bytes and the last one repeats the first: an 80-byte boundary holds
    // 5 points, of which 4 are written.
    int32_t n = stored > 0 ? stored - 1 : 0;
    c.BL(n);
    if (!c.Count(n, 128))
        return;
    // The extra slot is for the closing vertex: the writer copies all stored points in, and the
    // reader puts the repeated first point there.
    std::vector<DwgKitPoint2> points(static_cast<size_t>(n) + 1);
    if constexpr (C::kWriting) {
        if (stored > 0)
            std::memcpy(points.data(), m.clipBoundary->bytes.data(), static_cast<size_t>(stored) * 16);
    }
    for (int32_t i = 0; i < n; ++i)
        c.RD2(points[static_cast<size_t>(i)]);
    if constexpr (!C::kWriting) {
        // The record's count includes the closing vertex, so 4 points in the file give 5 here,
        // matching the blob made below.
        m.clipCount = n > 0 ? n + 1 : 0;
        if (n > 0) {
            points[static_cast<size_t>(n)] = points[0];
            m.clipBoundary = DwgKitBlobNew();
            m.clipBoundary->bytes.resize(points.size() * 16);
            std::memcpy(m.clipBoundary->bytes.data(), points.data(), points.size() * 16);
        }
    }
}

// OLE frames: the data as it stands; its bytes 2-25 and 26-49 are the frame's corners.
template <class C>
void DwgR13Ole2FrameFields(C& c, DwgKitOle2FrameData& o)
{
    c.BS(o.version);
    if constexpr (C::kWriting) {
        // The length is taken from the blob itself, not from dataLength, so it always fits the
        // bytes that follow.
        int32_t length = o.data ? static_cast<int32_t>(o.data->bytes.size()) : 0;
        c.BL(length);
        if (length > 0)
            c.Raw(o.data->bytes.data(), o.data->bytes.size());
    } else {
        c.BL(o.dataLength);
        if (!c.Count(o.dataLength, 8))
            return;
        o.data = DwgKitBlobNew();
        o.data->bytes.resize(static_cast<size_t>(o.dataLength));
        c.Raw(o.data->bytes.data(), o.data->bytes.size());
        // The second corner ends at byte 49, so at least 50 bytes are needed. With less data the
        // corners keep their earlier values and the record does not fail.
        if (o.data->bytes.size() >= 50) {
            std::memcpy(&o.corner1, o.data->bytes.data() + 2, 24);
            std::memcpy(&o.corner2, o.data->bytes.data() + 26, 24);
        }
    }
}

// The graphics image that stands for an OLE frame: one primitive holding its two corners.
inline std::vector<uint8_t> DwgR13Ole2FrameGraphics(const DwgKitOle2FrameData& o)
{
    std::vector<uint8_t> g = {0x40, 0, 0, 0, 1, 0, 0, 0, 0x38, 0, 0, 0, 1, 0, 0, 0};
    // Each corner is appended as its memory image, first corner1, then corner2, so the result
    // depends on the member layout of DwgKitPoint3.
    for (const DwgKitPoint3* p : {&o.corner1, &o.corner2}) {
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        g.insert(g.end(), b, b + sizeof *p);
    }
    return g;
}

// Modeler data (regions, solids, bodies): the text in blocks, printable characters stored as 159
// minus their value, then the rest of the data part as it was read. The second blob keeps that rest:
// a byte that tells whether modeler text came first, the bit count (4 bytes), the bits.
inline uint8_t DwgR13ModelerByte(uint8_t v) { return v >= 33 && v <= 126 ? static_cast<uint8_t>(159 - v) : v; }

template <class C>
void DwgR13ModelerFields(C& c, DwgKitModelerData& m, uint64_t dataEndBit)
{
    if constexpr (C::kWriting) {
        // Five bytes are the header of the second blob: one for the text mark and four for the bit
        // count. A shorter blob is treated as absent, and modeler text is then written.
        const bool rest = m.second && m.second->bytes.size() >= 5;
        const bool text = !rest || m.second->bytes[0] != 0;
        if (!text) {
            // As a bit short, 256 is coded as the two bits 11 with nothing after them. The reader
            // takes these as its empty and unknown bits, so no version or text follows.
            int16_t none = 256;
            c.BS(none);
        } else {
            int16_t empty = 0, unknown = 1, version = 1;
            c.B(empty);
            c.B(unknown);
            c.BS(version);
            const std::vector<uint8_t> none;
            const std::vector<uint8_t>& bytes = m.data ? m.data->bytes : none;
            // The text goes out in blocks of at most 4096 bytes, each behind its length: 10000
            // bytes become blocks of 4096, 4096 and 1808.
            for (size_t at = 0; at < bytes.size(); at += 4096) {
                const size_t n = std::min<size_t>(4096, bytes.size() - at);
                int32_t length = static_cast<int32_t>(n);
                c.BL(length);
                for (size_t i = 0; i < n; ++i)
                    DwgKitWriteRawChar(c.w, DwgR13ModelerByte(bytes[at + i]));
            }
            // A length of zero ends the list of blocks; the reader's loop stops on it.
            int32_t end = 0;
            c.BL(end);
        }
        if (rest) {
            uint32_t bits = 0;
            // Copied byte by byte because the count starts at offset 1 and may not be aligned for
            // a 32-bit access.
            std::memcpy(&bits, m.second->bytes.data() + 1, 4);
            DwgKitBlob tail;
            tail.bytes.assign(m.second->bytes.begin() + 5, m.second->bytes.end());
            // DwgR13DataBits wants a pointer it may replace, but its writing branch leaves it
            // alone, so a blob on the stack will do.
            DwgKitBlob* p = &tail;
            int32_t count = static_cast<int32_t>(bits);
            DwgR13DataBits(c, p, count, 0);
        }
    } else {
        int16_t empty = 0, unknown = 0, version = 0;
        c.B(empty);
        c.B(unknown);
        std::vector<uint8_t> text;
        if (!empty) {
            c.BS(version);
            // Blocks are read for version 1 only. With another version the text stays empty, and
            // all bits after the version go into the second blob below.
            while (version == 1 && c.Good()) {
                int32_t length = 0;
                c.BL(length);
                // The length is checked before the text grows by it. A refused length also fails
                // the record, while zero is the regular end.
                if (length == 0 || !c.Count(length, 8))
                    break;
                const size_t at = text.size();
                text.resize(at + static_cast<size_t>(length));
                c.Raw(text.data() + at, static_cast<size_t>(length));
                // The mapping is its own inverse, so reading and writing share one function: 65
                // becomes 94, and 94 becomes 65. Spaces and line ends fall outside the range and
                // stay as they are.
                for (size_t i = at; i < text.size(); ++i)
                    text[i] = DwgR13ModelerByte(text[i]);
            }
        }
        m.data = DwgKitBlobNew();
        m.data->bytes = std::move(text);
        m.second = DwgKitBlobNew();
        m.second->bytes.push_back(empty ? 0 : 1);
        // Reserves the four bytes of the bit count, which is filled in once the rest has been
        // read.
        m.second->bytes.resize(5);
        DwgKitBlob* rest = nullptr;
        int32_t bits = 0;
        // The caller must have set dataEndBit before reading. The comparison keeps the unsigned
        // subtraction from wrapping round to a huge size when the reader already stands at or past
        // the end.
        DwgR13DataBits(c, rest, bits, dataEndBit > c.r.bit ? dataEndBit - c.r.bit : 0);
        // Frees the temporary blob on leaving the scope, even if one of the steps below runs out
        // of memory.
        std::unique_ptr<DwgKitBlob, int (*)(DwgKitBlob*)> owned(rest, DwgKitBlobFree);
        const uint32_t count = static_cast<uint32_t>(bits);
        std::memcpy(m.second->bytes.data() + 1, &count, 4);
        m.second->bytes.insert(m.second->bytes.end(), rest->bytes.begin(), rest->bytes.end());
        m.fromDwg = 1;
    }
}

// The data part of an entity by its DWG type.
template <class C>
void DwgR13EntityFields(C& c, int type, int16_t lwCode, DwgKitEntityRecord& e, DwgKitEntityData& d,
                        DwgR13EntityLinks& links)
{
    // Dimension types have no case in the switch below and would fail there as unknown, so they
    // are taken out first.
    if (DwgR13IsDimension(type)) {
        DwgR13DimensionFields(c, type, e, d.dimension, d.textValue);
        return;
    }
    switch (type) {
    case kR13Text: DwgR13TextHead(c, e, d.text, d.textValue); break;
    case kR13Attrib:
    case kR13Attdef: {
        DwgR13TextHead(c, e, d.attrib, d.textValue);
        c.TV(d.tag, sizeof d.tag);
        c.BS(d.attrib.fieldLength);
        c.RC(d.attrib.flags);
        if (type == kR13Attdef)
            c.TV(d.prompt, sizeof d.prompt);
        break;
    }
    case kR13Block: c.TV(d.block.name, sizeof d.block.name); break;
    case kR13Endblk:
    case kR13Seqend: break;
    case kR13Insert:
    case kR13Minsert: DwgR13InsertFields(c, type, e, d.insert); break;
    case kR13Vertex2d: {
        DwgKitVertexData& v = d.vertex;
        c.RC(v.flags);
        // The vertex layout has a z, but it is written as 0 and dropped on reading; the elevation
        // is a field of the polyline.
        double z = 0;
        c.BD(v.location.x);
        c.BD(v.location.y);
        c.BD(z);
        DwgR13VertexWidths(c, v, links);
        c.BD(v.bulge);
        c.BD(v.tangent);
        break;
    }
    case kR13Vertex3d:
    case kR13VertexMesh:
    case kR13VertexPface:
        c.RC(d.vertex.flags);
        c.BD3(d.vertex.location);
        break;
    case kR13PfaceFace:
        for (int16_t& f : d.vertex.face)
            c.BS(f);
        // The layout stores no flags, so the bit that marks a face is set here; DwgR13TypeOf needs
        // it to choose kR13PfaceFace again.
        if constexpr (!C::kWriting)
            d.vertex.flags = 0x80;
        break;
    case kR13Polyline2d: {
        DwgKitPolylineData& p = d.polyline;
        c.BS(p.flags);
        c.BS(p.curveType);
        c.BD(p.startWidth);
        c.BD(p.endWidth);
        c.BD(e.thickness);
        c.BD(p.elevation);
        c.BD3(e.extrusion);
        // Leaves the defaults for the vertices that follow, where DwgR13VertexWidths uses them in
        // both directions. The polyline has to be handled before its vertices.
        links.polyStartWidth = p.startWidth;
        links.polyEndWidth = p.endWidth;
        break;
    }
    case kR13Polyline3d: {
        DwgKitPolylineData& p = d.polyline;
        // Curve types 5 and 6 are stored as 1 and 2; any other curve type is written as 0 and
        // comes back as 0.
        uint8_t spline = p.curveType == 5 ? 1 : p.curveType == 6 ? 2 : 0;
        // Bits 0x04 and 0x08 are not stored. The reader puts back 0x08, the mark of a 3D polyline:
        // flags 9 are written as 1 and read as 9.
        uint8_t flags = static_cast<uint8_t>(p.flags & ~0x0C);
        c.RC(spline);
        c.RC(flags);
        if constexpr (!C::kWriting) {
            p.curveType = spline == 1 ? 5 : spline == 2 ? 6 : 0;
            p.flags = static_cast<int16_t>(flags | 0x08);
        }
        break;
    }
    case kR13PolylinePface: {
        DwgKitPolylineData& p = d.polyline;
        c.BS(p.mCount);
        c.BS(p.nCount);
        // Neither the flags nor a curve type are in this layout, so the flag that identifies the
        // polyface mesh is set here for DwgR13TypeOf.
        if constexpr (!C::kWriting)
            p.flags = 0x40;
        break;
    }
    case kR13PolylineMesh: {
        DwgKitPolylineData& p = d.polyline;
        c.BS(p.flags);
        c.BS(p.curveType);
        c.BS(p.mCount);
        c.BS(p.nCount);
        c.BS(p.mSmooth);
        c.BS(p.nSmooth);
        break;
    }
    case kR13Arc:
        c.BD3(d.arc.centre);
        c.BD(d.arc.radius);
        c.BD(e.thickness);
        c.BD3(e.extrusion);
        c.BD(d.arc.startAngle);
        c.BD(d.arc.endAngle);
        break;
    case kR13Circle:
        c.BD3(d.circle.centre);
        c.BD(d.circle.radius);
        c.BD(e.thickness);
        c.BD3(e.extrusion);
        break;
    case kR13Line:
        c.BD3(d.line.start);
        c.BD3(d.line.end);
        c.BD(e.thickness);
        c.BD3(e.extrusion);
        break;
    case kR13Point:
        c.BD3(d.point.position);
        c.BD(e.thickness);
        c.BD3(e.extrusion);
        c.BD(d.point.xAngle);
        break;
    case kR13Face3d:
        for (DwgKitPoint3& p : d.face.corner)
            c.BD3(p);
        c.BS(d.face.invisible);
        break;
    case kR13Solid:
    case kR13Trace: {
        c.BD(e.thickness);
        // One elevation serves all four corners. The writer takes it from the last corner, and the
        // loop gives it to every corner of the record, when writing as well.
        double elevation = d.corners.corner[3].z;
        c.BD(elevation);
        for (DwgKitPoint3& p : d.corners.corner) {
            c.RD2(p);
            p.z = elevation;
        }
        c.BD3(e.extrusion);
        break;
    }
    case kR13Shape:
        c.BD3(d.shape.insertion);
        c.BD(d.shape.size);
        c.BD(d.shape.rotation);
        c.BD(d.shape.xScale);
        c.BD(d.shape.oblique);
        c.BD(e.thickness);
        c.BS(d.shape.shapeNumber);
        c.BD3(e.extrusion);
        break;
    case kR13Viewport:
        c.BD3(d.viewport.centre);
        c.BD(d.viewport.width);
        c.BD(d.viewport.height);
        break;
    case kR13Ellipse:
        c.BD3(d.ellipse.centre);
        c.BD3(d.ellipse.majorEnd);
        c.BD3(e.extrusion);
        c.BD(d.ellipse.ratio);
        c.BD(d.ellipse.startParam);
        c.BD(d.ellipse.endParam);
        break;
    case kR13Ray:
    case kR13Xline:
        c.BD3(d.ray.base);
        c.BD3(d.ray.direction);
        break;
    case kR13Mtext: {
        DwgKitMtextData& m = d.mtext;
        c.BD3(m.insertion);
        c.BD3(e.extrusion);
        c.BD3(m.direction);
        c.BD(m.referenceWidth);
        c.BD(m.height);
        int16_t attachment = m.attachment, direction = m.drawingDirection;
        c.BS(attachment);
        c.BS(direction);
        m.attachment = static_cast<uint8_t>(attachment);
        m.drawingDirection = static_cast<uint8_t>(direction);
        // The text's extents are written as 0 and ignored on reading, but their place in the
        // record must be kept ahead of the text.
        double extents = 0;
        c.BD(extents);
        c.BD(extents);
        DwgR13MtextText(c, d);
        break;
    }
    case kR13Spline: DwgR13SplineFields(c, d.spline); break;
    case kR13Region:
    case kR13Solid3d:
    case kR13Body: DwgR13ModelerFields(c, d.modeler, links.dataEndBit); break;
    case kR13Leader: DwgR13LeaderFields(c, e, d.leader, links.dimValues); break;
    case kR13Tolerance: {
        int16_t zero = 0;
        c.BS(zero);
        // Both values come from links and are not stored in the record on reading. Unlike in a
        // leader, the gap is not multiplied by the scale.
        double height = links.textHeight, gap = links.dimValues.gap;
        c.BD(height);
        c.BD(gap);
        c.BD3(d.tolerance.insertion);
        c.BD3(d.tolerance.direction);
        c.BD3(e.extrusion);
        c.TV(d.textValue, sizeof d.textValue);
        break;
    }
    case kR13Mline: DwgR13MlineFields(c, e, d.mline); break;
    default:
        // These types are class numbers that differ from drawing to drawing, so they cannot be
        // case labels. A code of 0 means the drawing has no such class and never matches; a type
        // that fits none of them fails the record.
        if (type == lwCode && lwCode != 0)
            DwgR13LwPolylineFields(c, e, d.lwpolyline);
        else if (type == links.hatchCode && type != 0)
            DwgR13HatchFields(c, e, d.hatch, links.sourceCount);
        else if (type == links.imageCode && type != 0)
            DwgR13ImageFields(c, d.image);
        else if (type == links.oleCode && type != 0)
            DwgR13Ole2FrameFields(c, d.ole);
        else
            c.ok = false;
        break;
    }
}

// The handles after the common part, by DWG type.
template <class C>
void DwgR13EntityTypeHandles(C& c, int type, DwgKitEntityData& d, DwgR13EntityLinks& links)
{
    // Has to run after DwgR13EntityFields for the same entity, because it relies on
    // attributesFollow and sourceCount from there. The number passed to H is the handle code to
    // write; the reader accepts the code it finds.
    switch (type) {
    case kR13Text: c.H(d.text.style, 5); break;
    case kR13Attrib:
    case kR13Attdef: c.H(d.attrib.style, 5); break;
    case kR13Shape: c.H(d.shape.style, 5); break;
    case kR13Mtext: c.H(d.mtext.style, 5); break;
    case kR13Insert:
    case kR13Minsert:
        c.H(d.insert.block, 5);
        // Without attributes there are no owned objects, and these three handles are absent from
        // the record.
        if (d.insert.attributesFollow) {
            c.H(links.firstOwned, 4);
            c.H(links.lastOwned, 4);
            c.H(links.seqend, 3);
        }
        break;
    case kR13Polyline2d:
    case kR13Polyline3d:
    case kR13PolylinePface:
    case kR13PolylineMesh:
        c.H(links.firstOwned, 4);
        c.H(links.lastOwned, 4);
        c.H(links.seqend, 3);
        break;
    case kR13Viewport: c.H(links.vpEntHeader, 5); break;
    case kR13Leader:
        c.H(d.leader.annotation, 5);
        c.H(d.leader.dimStyle, 5);
        break;
    case kR13Tolerance: c.H(d.tolerance.dimStyle, 5); break;
    case kR13Mline: c.H(d.mline.style, 5); break;
    default:
        if (type == links.hatchCode && type != 0) {
            // Boundary handles are moved one by one between this blob and the handle part, in path
            // order. The writer's loop runs on sourceCount, not on the blob's size, so the paths
            // and this blob have to agree.
            DwgR13Cursor curScope(DwgR13OpenBlob<C>(d.hatch.boundaryHandles));
            DwgKitBlobCursor* cur = curScope.c;
            for (int32_t i = 0; i < links.sourceCount && c.Good(); ++i) {
                DwgKitHandle h;
                if constexpr (C::kWriting)
                    DwgKitBlobReadHandle(cur, &h);
                c.H(h, 4);
                if constexpr (!C::kWriting)
                    DwgKitBlobWriteHandle(cur, h);
            }
        }
        if (type == links.imageCode && type != 0) {
            c.H(d.image.imageDef, 5);
            c.H(d.image.imageDefReactor, 3);
        }
        // Shared by all seven dimension kinds: first the style, then the block.
        if (DwgR13IsDimension(type)) {
            c.H(d.dimension.dimStyle, 5);
            c.H(d.dimension.block, 5);
        }
        break;
    }
}
