// Table record objects of AC1012/AC1014 files, described once for the writer and the reader.
#pragma once

#include "dwgkit/core/DwgKitRecords.h"
#include "dwgkit/dwg/DwgR13Codec.h"
#include "dwgkit/dwg/DwgR13Header.h"

#include <algorithm>

// DWG object types of the table records and their control objects.
enum DwgR13ObjectType : int16_t {
    kR13BlockControl = 48,
    kR13BlockHeader = 49,
    kR13LayerControl = 50,
    kR13Layer = 51,
    kR13StyleControl = 52,
    kR13Style = 53,
    kR13LinetypeControl = 56,
    kR13Linetype = 57,
    kR13ViewControl = 60,
    kR13View = 61,
    kR13UcsControl = 62,
    kR13Ucs = 63,
    kR13VportControl = 64,
    kR13Vport = 65,
    kR13AppidControl = 66,
    kR13Appid = 67,
    kR13DimStyleControl = 68,
    kR13DimStyle = 69,
    kR13VpEntHeaderControl = 70,
    kR13VpEntHeader = 71,
    kR13Group = 72,
    kR13MlineStyle = 73,
    kR13Dictionary = 42,
};

constexpr uint8_t kR13FlagXrefDependent = 0x10;
constexpr uint8_t kR13FlagReferenced = 0x40;

// The name and flags every record starts with.
template <class C, class R>
void DwgR13RecordPrefix(C& c, R& r, char* name, size_t nameSize)
{
    c.BL(r.reactorCount);
    c.Count(r.reactorCount, 8);
    c.TV(name, nameSize);
    c.FlagBit(r.flags, kR13FlagReferenced);
    int16_t xref = r.dependency >= 0 ? 1 : 0;
    c.BS(xref);
    if constexpr (!C::kWriting)
        r.dependency = static_cast<int16_t>(xref - 1);
    c.FlagBit(r.flags, kR13FlagXrefDependent);
}

// Reactor handles, 8 bytes each in the blob.
template <class C>
void DwgR13Reactors(C& c, int32_t count, DwgKitBlob*& reactors)
{
    if constexpr (C::kWriting) {
        DwgR13Cursor curScope(reactors ? DwgKitBlobOpenRead(reactors) : nullptr);
        DwgKitBlobCursor* cur = curScope.c;
        for (int32_t i = 0; i < count; ++i) {
            DwgKitHandle h;
            if (cur)
                DwgKitBlobReadHandle(cur, &h);
            c.H(h, 4);
        }
    } else {
        if (count <= 0)
            return;
        reactors = DwgKitBlobNew();
        DwgR13Cursor curScope(DwgKitBlobOpenWrite(reactors));
        DwgKitBlobCursor* cur = curScope.c;
        for (int32_t i = 0; i < count && c.Good(); ++i) {
            DwgKitHandle h;
            c.H(h, 4);
            DwgKitBlobWriteHandle(cur, h);
        }
    }
}

// The handles every record ends with: owner, reactors, extension dictionary and the external
// reference block.
template <class C>
void DwgR13RecordHandles(C& c, DwgKitTableCommon& r, DwgKitHandle& owner, DwgKitHandle& xrefBlock)
{
    c.Rel(owner, 4);
    DwgR13Reactors(c, r.reactorCount, r.reactors);
    // R13 files have none: an R13 save leaves the drawing's own.
    DwgKitHandle xdict = c.version >= 6 ? r.xdictionary : DwgKitHandle();
    c.H(xdict, 3);
    if constexpr (!C::kWriting)
        r.xdictionary = xdict;
    c.H(xrefBlock, 5);
}

// Layer: the off state is a negative colour in the record.
template <class C>
void DwgR13LayerFields(C& c, DwgKitLayerRecord& r)
{
    c.FlagBit(r.flags, 1);
    int16_t off = r.colour < 0 ? 1 : 0;
    c.B(off);
    c.FlagBit(r.flags, 2);
    c.FlagBit(r.flags, 4);
    int16_t colour = static_cast<int16_t>(r.colour < 0 ? -r.colour : r.colour);
    c.BS(colour);
    r.colour = off ? static_cast<int16_t>(-colour) : colour;
}

template <class C>
void DwgR13StyleFields(C& c, DwgKitShapeFileRecord& r)
{
    c.FlagBit(r.flags, 1);
    c.FlagBit(r.flags, 4);
    c.BD(r.fixedHeight);
    c.BD(r.widthFactor);
    c.BD(r.oblique);
    c.RC(r.generation);
    c.BD(r.lastHeight);
    c.TV(r.font, sizeof r.font);
    c.TV(r.bigFont, sizeof r.bigFont);
}

template <class C>
void DwgR13LinetypeFields(C& c, DwgKitLinetypeRecord& r)
{
    c.TV(r.description, sizeof r.description);
    c.BD(r.patternLength);
    c.RC(r.alignment);
    uint8_t n = static_cast<uint8_t>(std::clamp<int>(r.dashCount, 0, kDwgKitMaxDashes));
    c.RC(n);
    if (n > kDwgKitMaxDashes) {
        c.ok = false;
        return;
    }
    r.dashCount = n;
    for (int i = 0; i < n; ++i) {
        DwgKitDash& d = r.dashes[i];
        c.BD(d.length);
        int16_t shape = (d.complexFlags & 2) ? d.textOffset : d.shapeNumber;
        c.BS(shape);
        c.RD(d.xOffset);
        c.RD(d.yOffset);
        c.BD(d.scale);
        c.BD(d.rotation);
        c.BS(d.complexFlags);
        (d.complexFlags & 2 ? d.textOffset : d.shapeNumber) = shape;
    }
    c.Raw(reinterpret_cast<uint8_t*>(r.textArea), sizeof r.textArea);
}

template <class C>
void DwgR13LinetypeHandles(C& c, DwgKitLinetypeRecord& r)
{
    for (int i = 0; i < r.dashCount; ++i)
        c.H(r.dashes[i].style, 5);
}

// The view mode bits shared by views and viewports.
template <class C>
void DwgR13ViewMode(C& c, int16_t& mode)
{
    c.FlagBit(mode, 1);
    c.FlagBit(mode, 2);
    c.FlagBit(mode, 4);
    int16_t frontOff = (mode & 16) ? 0 : 1;
    c.B(frontOff);
    mode = static_cast<int16_t>(frontOff ? (mode & ~16) : (mode | 16));
}

template <class C>
void DwgR13ViewFields(C& c, DwgKitViewRecord& r)
{
    c.BD(r.height);
    c.BD(r.width);
    c.RD2(r.centre);
    c.BD3(r.target);
    c.BD3(r.direction);
    c.BD(r.twist);
    c.BD(r.lensLength);
    c.BD(r.frontClip);
    c.BD(r.backClip);
    DwgR13ViewMode(c, r.viewMode);
    c.FlagBit(r.flags, 1);
}

template <class C>
void DwgR13UcsFields(C& c, DwgKitUcsRecord& r)
{
    c.BD3(r.origin);
    c.BD3(r.xAxis);
    c.BD3(r.yAxis);
}

template <class C>
void DwgR13VportFields(C& c, DwgKitVportRecord& r)
{
    c.BD(r.height);
    double width = r.height * r.aspect;
    c.BD(width);
    if constexpr (!C::kWriting)
        r.aspect = r.height != 0 ? width / r.height : r.aspect;
    c.RD2(r.centre);
    c.BD3(r.target);
    c.BD3(r.direction);
    c.BD(r.twist);
    c.BD(r.lensLength);
    c.BD(r.frontClip);
    c.BD(r.backClip);
    DwgR13ViewMode(c, r.viewMode);
    c.RD2(r.lowerLeft);
    c.RD2(r.upperRight);
    c.FlagBit(r.viewMode, 8);
    c.BS(r.circleZoom);
    c.B(r.fastZoom);
    c.B(r.ucsIcon);
    int16_t zero = 0;
    c.B(zero);
    c.B(r.gridOn);
    c.RD2(r.gridSpacing);
    c.B(r.snapOn);
    c.B(r.snapStyle);
    c.BS(r.snapIsopair);
    c.BD(r.snapRotation);
    c.RD2(r.snapBase);
    c.RD2(r.snapSpacing);
}

template <class C>
void DwgR13DimStyleFields(C& c, DwgKitDimStyleRecord& r)
{
    DwgR13DimVars(c, r, nullptr);
    int16_t zero = 0;
    c.B(zero);
}

// Block header data; the base point and path come from the block's BLOCK entity.
template <class C>
void DwgR13BlockHeaderFields(C& c, DwgKitBlockHeaderRecord& r, DwgKitPoint3& base, char* path, size_t pathSize)
{
    c.FlagBit(r.flags, 1);
    c.FlagBit(r.flags, 2);
    c.FlagBit(r.flags, 4);
    c.FlagBit(r.flags, 8);
    c.BD3(base);
    c.TV(path, pathSize);
}

// Image definitions, their reactors and the raster variables: objects of classes with fields of
// their own. The reactor's image is the first handle of its data blob.
template <class C>
void DwgR13ImageDefFields(C& c, DwgKitObjectData& d)
{
    c.BL(d.classVersion);
    c.RD2(d.imageSize);
    c.TV(d.filePath, sizeof d.filePath);
    c.B(d.loaded);
    uint8_t units = static_cast<uint8_t>(d.resolutionUnits);
    c.RC(units);
    d.resolutionUnits = units;
    c.RD2(d.pixelSize);
}

template <class C>
void DwgR13RasterVariablesFields(C& c, DwgKitObjectData& d)
{
    c.BL(d.classVersion);
    c.BS(d.displayFrame);
    c.BS(d.displayQuality);
    c.BS(d.units);
}
