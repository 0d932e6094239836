// The R13/R14 layouts of the class objects that keep fields of their own (id buffers, dictionary
// variables, layer and spatial indexes, sort tables, spatial filters, object pointers): one
// description drives the writer and the bounded reader.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/dwg/DwgR13Codec.h"
#include "dwgkit/dwg/DwgR13Entities.h"

// The class of an object kind among those laid out here, or -1.
inline int DwgR13FieldObjectClass(const DwgKitDrawing* d, int16_t kind)
{
    for (int cls : {kDwgKitClassIdBuffer, kDwgKitClassDictionaryVar, kDwgKitClassLayerIndex, kDwgKitClassSortentsTable,
                    kDwgKitClassSpatialFilter, kDwgKitClassSpatialIndex, kDwgKitClassObjectPtr})
        if (kind != 0 && d->classCodes[cls] == kind)
            return cls;
    return -1;
}

// `count` handles with one code, from a blob of 8-byte handles or into a new one.
template <class C>
void DwgR13HandleList(C& c, DwgKitBlob*& blob, int32_t count, int code)
{
    DwgR13Cursor scope(DwgR13OpenBlob<C>(blob));
    for (int32_t i = 0; i < count && c.Good(); ++i) {
        DwgKitHandle h;
        if constexpr (C::kWriting) {
            if (scope.c)
                DwgKitBlobReadHandle(scope.c, &h);
        }
        c.H(h, code);
        if constexpr (!C::kWriting)
            DwgKitBlobWriteHandle(scope.c, h);
    }
}

// A value of fixed size kept in a blob, one after the other.
template <class C, class T>
void DwgR13BlobValue(C&, DwgKitBlobCursor* cur, T& v)
{
    if constexpr (C::kWriting) {
        if (!cur || !DwgKitBlobRead(cur, &v, sizeof v))
            v = T();
    } else {
        DwgKitBlobWrite(cur, &v, sizeof v);
    }
}

template <class C>
void DwgR13LayerIndexEntries(C& c, DwgKitObjectData& d)
{
    if (!c.Count(d.entryCount, 4))
        return;
    DwgR13Cursor scope(DwgR13OpenBlob<C>(d.data));
    for (int32_t i = 0; i < d.entryCount && c.Good(); ++i) {
        int32_t indexCount = 0;
        char name[257] = {};
        if constexpr (C::kWriting) {
            if (scope.c && DwgKitBlobRead(scope.c, &indexCount, 4))
                DwgKitBlobReadCountedString(scope.c, name, sizeof name);
        }
        c.BL(indexCount);
        c.TV(name, sizeof name);
        if constexpr (!C::kWriting) {
            DwgKitBlobWrite(scope.c, &indexCount, 4);
            DwgKitBlobWriteCountedString(scope.c, name);
        }
    }
}

template <class C>
void DwgR13SpatialFilterFields(C& c, DwgKitObjectData& d)
{
    c.BS(d.pointCount);
    if (!c.Count(d.pointCount, 128))
        return;
    {
        DwgR13Cursor scope(DwgR13OpenBlob<C>(d.data));
        for (int i = 0; i < d.pointCount && c.Good(); ++i) {
            DwgKitPoint2 p;
            if constexpr (C::kWriting) {
                DwgR13BlobValue(c, scope.c, p.x);
                DwgR13BlobValue(c, scope.c, p.y);
            }
            c.RD2(p);
            if constexpr (!C::kWriting) {
                DwgR13BlobValue(c, scope.c, p.x);
                DwgR13BlobValue(c, scope.c, p.y);
            }
        }
    }
    c.BD3(d.normal);
    c.BD3(d.origin);
    c.BS(d.displayBoundary);
    c.BS(d.frontClip);
    if (d.frontClip)
        c.BD(d.frontDistance);
    c.BS(d.backClip);
    if (d.backClip)
        c.BD(d.backDistance);
    // Each transform goes column by column.
    for (double* m : {d.inverseBlockTransform, d.clipTransform})
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 4; ++row)
                c.BD(m[row * 3 + col]);
}

// The object's data part, before its handles. `dataEndBit` is where the reader's data part ends.
template <class C>
void DwgR13FieldObjectData(C& c, int cls, DwgKitObjectData& d, uint64_t dataEndBit)
{
    uint64_t rest = 0;
    auto restOfData = [&] {
        if constexpr (!C::kWriting)
            rest = dataEndBit > c.r.bit ? dataEndBit - c.r.bit : 0;
        DwgR13DataBits(c, d.data, d.dataBits, rest);
    };
    switch (cls) {
    case kDwgKitClassIdBuffer: {
        uint8_t zero = 0;
        c.RC(zero);
        c.BL(d.idCount);
        c.Count(d.idCount, 8);
        break;
    }
    case kDwgKitClassDictionaryVar: {
        uint8_t schema = static_cast<uint8_t>(d.schema);
        c.RC(schema);
        d.schema = schema;
        c.TV(d.value, sizeof d.value);
        break;
    }
    case kDwgKitClassLayerIndex:
        c.BL(d.stampDays);
        c.BL(d.stampMs);
        c.BL(d.entryCount);
        DwgR13LayerIndexEntries(c, d);
        break;
    case kDwgKitClassSortentsTable:
        c.BL(d.entryCount);
        if (c.Count(d.entryCount, 16))
            DwgR13HandleList(c, d.data, d.entryCount, 0);
        break;
    case kDwgKitClassSpatialFilter: DwgR13SpatialFilterFields(c, d); break;
    case kDwgKitClassSpatialIndex:
        c.BL(d.stampDays);
        c.BL(d.stampMs);
        restOfData();
        break;
    case kDwgKitClassObjectPtr: restOfData(); break;
    default: c.ok = false; break;
    }
}

// The handles after the common handle part.
template <class C>
void DwgR13FieldObjectHandles(C& c, int cls, DwgKitObjectData& d)
{
    switch (cls) {
    case kDwgKitClassIdBuffer: DwgR13HandleList(c, d.data, d.idCount, 4); break;
    case kDwgKitClassLayerIndex:
        if (c.Count(d.entryCount, 8))
            DwgR13HandleList(c, d.handles, d.entryCount, 3);
        break;
    case kDwgKitClassSortentsTable:
        c.H(d.block, 4);
        if (c.Count(d.entryCount, 8))
            DwgR13HandleList(c, d.handles, d.entryCount, 4);
        break;
    default: break;
    }
}
