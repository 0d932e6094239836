/*
 * Writes the DXF groups of field class objects and proxy objects, and maps class names, object
 * kinds and reference kinds to the DXF forms. A lookup by name or by kind gives the class index
 * that selects the body in DwgKitDxfWriteFieldObjectBody. Lists of entries, points and ids come
 * from the object's blobs, read through cursors that close themselves. Writes are chained, so the
 * first one that fails ends the body and the result is 0.
 */
#include "dwgkit/dxf/DxfFieldObjects.h"

#include "dwgkit/dxf/DxfWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The second member is an index into the drawing's classCodes, where 0 means that the drawing
// lacks the class. The names must stay string literals: DwgKitDxfFieldClassName hands out data()
// as a null-terminated string.
constexpr std::pair<std::string_view, int> kFieldClasses[] = {
    {"DICTIONARYVAR", kDwgKitClassDictionaryVar}, {"LAYER_INDEX", kDwgKitClassLayerIndex},
    {"OBJECT_PTR", kDwgKitClassObjectPtr},        {"SORTENTSTABLE", kDwgKitClassSortentsTable},
    {"SPATIAL_FILTER", kDwgKitClassSpatialFilter}, {"SPATIAL_INDEX", kDwgKitClassSpatialIndex},
};

struct CloseCursor {
    void operator()(DwgKitBlobCursor* c) const { DwgKitBlobClose(c); }
};
using ReadCursor = std::unique_ptr<DwgKitBlobCursor, CloseCursor>;

// The open call takes a non-const blob, hence the cast; the cursor is only read from. The result
// may be null, so callers test it before reading.
ReadCursor OpenRead(const DwgKitBlob* blob)
{
    return ReadCursor(DwgKitBlobOpenRead(const_cast<DwgKitBlob*>(blob)));
}

// The next handle of a blob of handles; the null handle once it is used up.
DwgKitHandle NextHandle(DwgKitBlobCursor* c)
{
    DwgKitHandle h;
    if (c)
        DwgKitBlobReadHandle(c, &h);
    return h;
}

// Joins days and milliseconds into one real day count: 100 days and 43200000 ms are written as
// 100.5.
bool Stamp(DwgKitDrawing* out, const DwgKitObjectData& d)
{
    return DwgKitDxfWriteReal(out, 40, d.stampDays + d.stampMs / 86400000.0) != 0;
}

// The coordinates go 10 codes apart: code 210 writes 210, 220 and 230.
bool Triple(DwgKitDrawing* out, int code, const DwgKitPoint3& p)
{
    return DwgKitDxfWriteReal(out, code, p.x) && DwgKitDxfWriteReal(out, code + 10, p.y) &&
           DwgKitDxfWriteReal(out, code + 20, p.z);
}

// Entry i takes its count and name from the data blob and its handle from the handles blob, so
// both cursors must advance once per entry. entryCount alone sets the number of entries: without a
// data blob they still come out, with an empty name and count 0.
bool LayerIndexEntries(DwgKitDrawing* out, const DwgKitObjectData& d)
{
    ReadCursor entries = OpenRead(d.data);
    ReadCursor buffers = OpenRead(d.handles);
    bool ok = true;
    for (int32_t i = 0; ok && i < d.entryCount; ++i) {
        int32_t indexCount = 0;
        char name[257] = {};
        // The blob holds the count before the name, while the DXF groups go name, handle, count.
        if (entries && DwgKitBlobRead(entries.get(), &indexCount, sizeof indexCount))
            DwgKitBlobReadCountedString(entries.get(), name, sizeof name);
        ok = DwgKitDxfWriteString(out, 8, name) && DwgKitDxfWriteHandle(out, 360, NextHandle(buffers.get())) &&
             DwgKitDxfWriteLong(out, 90, indexCount);
    }
    return ok;
}

// Pairs the i-th handle of each blob: the entity under 331, then its sort handle under 5.
bool SortEntries(DwgKitDrawing* out, const DwgKitObjectData& d)
{
    ReadCursor sorts = OpenRead(d.data);
    ReadCursor entities = OpenRead(d.handles);
    bool ok = true;
    for (int32_t i = 0; ok && i < d.entryCount; ++i)
        ok = DwgKitDxfWriteHandle(out, 331, NextHandle(entities.get())) &&
             DwgKitDxfWriteHandle(out, 5, NextHandle(sorts.get()));
    return ok;
}

// Group 40 carries both the front distance and the transform values, so a reader needs flag 72 to
// know what the first 40 is. The transforms are stored as four rows of three, so column 0 takes
// elements 0, 3, 6 and 9.
bool SpatialFilter(DwgKitDrawing* out, const DwgKitObjectData& d)
{
    if (!(DwgKitDxfWriteString(out, 100, "AcDbFilter") && DwgKitDxfWriteString(out, 100, "AcDbSpatialFilter") &&
          DwgKitDxfWriteInt16(out, 70, d.pointCount)))
        return false;
    ReadCursor points = OpenRead(d.data);
    // Without a point blob, zeros are written, so that the number of points still matches group
    // 70.
    for (int i = 0; i < d.pointCount; ++i) {
        double x = 0, y = 0;
        if (points && DwgKitBlobRead(points.get(), &x, sizeof x))
            DwgKitBlobRead(points.get(), &y, sizeof y);
        if (!(DwgKitDxfWriteReal(out, 10, x) && DwgKitDxfWriteReal(out, 20, y)))
            return false;
    }
    if (!(Triple(out, 210, d.normal) && Triple(out, 11, d.origin) && DwgKitDxfWriteInt16(out, 71, d.displayBoundary) &&
          DwgKitDxfWriteInt16(out, 72, d.frontClip) && (!d.frontClip || DwgKitDxfWriteReal(out, 40, d.frontDistance)) &&
          DwgKitDxfWriteInt16(out, 73, d.backClip) && (!d.backClip || DwgKitDxfWriteReal(out, 41, d.backDistance))))
        return false;
    // Each transform goes column by column.
    for (const double* m : {d.inverseBlockTransform, d.clipTransform})
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 4; ++row)
                if (!DwgKitDxfWriteReal(out, 40, m[row * 3 + col]))
                    return false;
    return true;
}

} // namespace

int DwgKitDxfFieldClassOfName(const DwgKitDrawing* d, std::string_view name)
{
    for (const auto& [dxfName, cls] : kFieldClasses)
        if (name == dxfName && d->classCodes[cls] != 0)
            return cls;
    return -1;
}

// Kind 0 is refused because it would match the first class that the drawing lacks, whose code is
// also 0.
int DwgKitDxfFieldClassOfKind(const DwgKitDrawing* d, int16_t kind)
{
    for (const auto& [dxfName, cls] : kFieldClasses)
        if (kind != 0 && d->classCodes[cls] == kind)
            return cls;
    return -1;
}

const char* DwgKitDxfFieldClassName(int cls)
{
    for (const auto& [dxfName, fieldClass] : kFieldClasses)
        if (fieldClass == cls)
            return dxfName.data();
    return "";
}

// A class without a case, such as the object pointer, writes no groups and counts as success.
int DwgKitDxfWriteFieldObjectBody(DwgKitDrawing* out, int cls, const DwgKitObjectData& d)
{
    switch (cls) {
    case kDwgKitClassDictionaryVar:
        return DwgKitDxfWriteString(out, 100, "DictionaryVariables") && DwgKitDxfWriteInt16(out, 280, d.schema) &&
               DwgKitDxfWriteString(out, 1, d.value);
    case kDwgKitClassLayerIndex:
        return DwgKitDxfWriteString(out, 100, "AcDbIndex") && Stamp(out, d) &&
               DwgKitDxfWriteString(out, 100, "AcDbLayerIndex") && LayerIndexEntries(out, d);
    case kDwgKitClassSortentsTable:
        return DwgKitDxfWriteString(out, 100, "AcDbSortentsTable") && DwgKitDxfWriteHandle(out, 330, d.block) &&
               SortEntries(out, d);
    case kDwgKitClassSpatialFilter: return SpatialFilter(out, d);
    case kDwgKitClassSpatialIndex:
        return DwgKitDxfWriteString(out, 100, "AcDbIndex") && Stamp(out, d) &&
               DwgKitDxfWriteString(out, 100, "AcDbSpatialIndex");
    default: return 1;
    }
}

// The division drops the last digit, so 340 to 349 all give 5. Codes outside the three cases give
// 4, the soft pointer.
uint8_t DwgKitDxfReferenceOfCode(int code)
{
    switch (code / 10) {
    case 34: return 5;
    case 35: return 2;
    case 36: return 3;
    default: return 4;
    }
}

// The inverse of DwgKitDxfReferenceOfCode for kinds 2 to 5; other kinds are written as soft
// pointers.
int DwgKitDxfCodeOfReference(uint8_t kind)
{
    switch (kind) {
    case 2: return 350;
    case 3: return 360;
    case 5: return 340;
    default: return 330;
    }
}

const char* DwgKitDxfProxyObjectName(int version)
{
    return version >= 6 ? "ACAD_PROXY_OBJECT" : "ACAD_ZOMBIE_OBJECT";
}

int DwgKitDxfWriteProxyObjectBody(DwgKitDrawing* out, int version, const DwgKitClassRecord& cls,
                                  const DwgKitObjectData& d)
{
    // The cap keeps stored * 8 within an int32_t: 0x0FFFFFFF * 8 is 0x7FFFFFF8.
    const int32_t stored = d.data ? static_cast<int32_t>(std::min<size_t>(d.data->bytes.size(), 0x0FFFFFFF)) : 0;
    // A negative bit count becomes 0, and one beyond the stored bytes is cut to them, so the copy
    // below stays inside the blob.
    const int32_t bits = std::clamp(d.dataBits, 0, stored * 8);
    if (!(DwgKitDxfWriteString(out, 100, version >= 6 ? "AcDbProxyObject" : "AcDbZombieObject") &&
          DwgKitDxfWriteLong(out, 90, cls.itemKind) && DwgKitDxfWriteLong(out, 91, cls.number) &&
          DwgKitDxfWriteLong(out, 93, bits)))
        return 0;
    // A part byte counts as a whole one: 13 bits take (13 + 7) / 8 = 2 bytes. Group 93 keeps the
    // exact bit count.
    if (bits > 0) {
        DwgKitBlob used;
        used.bytes.assign(d.data->bytes.begin(), d.data->bytes.begin() + (bits + 7) / 8);
        if (!DwgKitDxfWriteBinaryChunks(out, 310, &used, 127))
            return 0;
    }
    // Stops at idCount or at the first reference that can't be read, whichever comes first;
    // neither is a failure.
    ReadCursor ids = OpenRead(d.ids);
    DwgKitHandleRef ref;
    for (int32_t i = 0; ids && i < d.idCount && DwgKitBlobReadHandleRef(ids.get(), &ref); ++i)
        if (!DwgKitDxfWriteHandle(out, DwgKitDxfCodeOfReference(ref.kind), ref.handle))
            return 0;
    return DwgKitDxfWriteLong(out, 94, 0);
}
