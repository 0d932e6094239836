// Table records of DWG files AC1002..AC1009, described once for the writer and the reader. A record
// is its flag byte, a 32-byte name, (AC1009) the dependency value, then the fields below.
#pragma once

#include "dwgkit/core/DwgKitRecords.h"
#include "dwgkit/dwg/DwgR12Codec.h"

// Only the writing branch uses this limit: a linetype with 15 dashes is stored with a count of 12.
constexpr int kR12DashRoom = 12;

// C is the writing or the reading codec, and the order of the calls is the byte layout for both.
// Before AC1009 there is no dependency value, so a reader sets -1 and a writer stores nothing.
template <class C>
void DwgR12RecordStart(C& c, uint8_t& flags, char* name, int16_t& dependency)
{
    c.RC(flags);
    c.Fixed(name, kDwgKitNameSize, 32);
    if (c.version >= 4)
        c.RS(dependency);
    else if constexpr (!C::kWriting)
        dependency = -1;
}

// The linetype is handed over as a table index beside the record; NextLayer passes a local and
// keeps it in the reader's state.
template <class C>
void DwgR12LayerFields(C& c, DwgKitLayerRecord& r, int16_t& linetypeIndex)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    c.RS(r.colour);
    c.RS(linetypeIndex);
}

template <class C>
void DwgR12StyleFields(C& c, DwgKitShapeFileRecord& r)
{
    // The flags have to be read first, since their lowest bit decides whether the big font is
    // taken.
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    c.RD(r.fixedHeight);
    c.RD(r.widthFactor);
    c.RD(r.oblique);
    c.RC(r.generation);
    c.RD(r.lastHeight);
    c.Fixed(r.font, sizeof r.font, 64);
    // A shape file has no big font.
    if (C::kWriting || !(r.flags & 1))
        c.Fixed(r.bigFont, sizeof r.bigFont, 63);
    else
        r.bigFont[0] = 0;
}

// Dashes beyond the record's room are not written; the reader takes only dashes inside the record.
template <class C>
void DwgR12LinetypeFields(C& c, DwgKitLinetypeRecord& r, size_t recordRoom)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    c.Fixed(r.description, sizeof r.description, 48);
    c.RC(r.alignment);
    if constexpr (C::kWriting) {
        int16_t count = static_cast<int16_t>(std::clamp<int>(r.dashCount, 0, kR12DashRoom));
        c.RC(count);
        c.RD(r.patternLength);
        for (int i = 0; i < count; ++i)
            c.RD(r.dashes[i].length);
    } else {
        // The signed byte makes a stored count of 128 or more negative, and the clamp turns that
        // into no dashes.
        int8_t count = 0;
        c.RC(count);
        c.RD(r.patternLength);
        // Only whole dashes inside the record count. In an AC1009 record of 191 bytes the room is
        // 189 and the offset here 93, so (189 - 93) / 8 = 12 dashes fit.
        size_t room = recordRoom > c.Offset() ? (recordRoom - c.Offset()) / 8 : 0;
        int n = std::clamp<int>(count, 0, kDwgKitMaxDashes);
        n = std::min<int>(n, static_cast<int>(room));
        r.dashCount = static_cast<int16_t>(n);
        for (int i = 0; i < kDwgKitMaxDashes; ++i)
            r.dashes[i] = DwgKitDash();
        for (int i = 0; i < n; ++i)
            c.RD(r.dashes[i].length);
    }
}

template <class C>
void DwgR12ViewFields(C& c, DwgKitViewRecord& r)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    c.RD(r.height);
    c.P2(r.centre);
    c.RD(r.width);
    c.P3(r.direction);
    if (c.version >= 3) {
        // A two-byte zero sits before the target; without this call the fields after it would be
        // off by two bytes.
        c.template Const<int16_t>(0);
        c.P3(r.target);
        c.RD(r.lensLength);
        c.RD(r.twist);
        c.RD(r.frontClip);
        c.RD(r.backClip);
        c.RS(r.viewMode);
    } else if constexpr (!C::kWriting) {
        // Records below version 3 end after the direction, so a reader supplies a target at the
        // origin, a lens length of 50 and zeros for the rest.
        r.target = {};
        r.lensLength = 50;
        r.twist = r.frontClip = r.backClip = 0;
        r.viewMode = 0;
    }
}

template <class C>
void DwgR12UcsFields(C& c, DwgKitUcsRecord& r)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    c.P3(r.origin);
    c.P3(r.xAxis);
    c.P3(r.yAxis);
}

template <class C>
void DwgR12VportFields(C& c, DwgKitVportRecord& r)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    c.P2(r.lowerLeft);
    c.P2(r.upperRight);
    c.P3(r.target);
    c.P3(r.direction);
    c.RD(r.twist);
    c.RD(r.height);
    c.P2(r.centre);
    c.RD(r.aspect);
    c.RD(r.lensLength);
    c.RD(r.frontClip);
    c.RD(r.backClip);
    // The order of this list is the file layout, so members must not be moved.
    for (int16_t* s : {&r.viewMode, &r.circleZoom, &r.fastZoom, &r.ucsIcon, &r.snapOn, &r.gridOn, &r.snapStyle,
                       &r.snapIsopair})
        c.RS(*s);
    c.RD(r.snapRotation);
    c.P2(r.snapBase);
    c.P2(r.snapSpacing);
    c.P2(r.gridSpacing);
}

template <class C>
void DwgR12RegAppFields(C& c, DwgKitRegAppRecord& r)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
}

template <class C>
void DwgR12DimStyleFields(C& c, DwgKitDimStyleRecord& r)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    // The list order is the file order. As writer and reader share it, a swap would go unnoticed
    // between them but misread existing files.
    for (double* d : {&r.DIMSCALE, &r.DIMASZ, &r.DIMEXO, &r.DIMDLI, &r.DIMEXE, &r.DIMRND, &r.DIMDLE, &r.DIMTP,
                      &r.DIMTM, &r.DIMTXT, &r.DIMCEN, &r.DIMTSZ, &r.DIMALTF, &r.DIMLFAC, &r.DIMTVP})
        c.RD(*d);
    for (uint8_t* b : {&r.DIMTOL, &r.DIMLIM, &r.DIMTIH, &r.DIMTOH, &r.DIMSE1, &r.DIMSE2, &r.DIMTAD, &r.DIMZIN,
                       &r.DIMALT, &r.DIMALTD, &r.DIMTOFL, &r.DIMSAH, &r.DIMTIX, &r.DIMSOXD})
        c.RC(*b);
    c.Fixed(r.DIMPOST, sizeof r.DIMPOST, 16);
    c.Fixed(r.DIMAPOST, sizeof r.DIMAPOST, 16);
    c.Fixed(r.DIMBLK, sizeof r.DIMBLK, 33);
    c.Fixed(r.DIMBLK1, sizeof r.DIMBLK1, 33);
    c.Fixed(r.DIMBLK2, sizeof r.DIMBLK2, 33);
    c.RS(r.DIMCLRD);
    c.RS(r.DIMCLRE);
    c.RS(r.DIMCLRT);
    c.RD(r.DIMTFAC);
    c.RD(r.DIMGAP);
}

// The block record's entity offset sits at record offset 33 (35 in AC1009, after the dependency value).
template <class C>
void DwgR12BlockFields(C& c, DwgKitBlockHeaderRecord& r, int32_t& entityOffset)
{
    DwgR12RecordStart(c, r.flags, r.name, r.dependency);
    c.RL(entityOffset);
    // AC1009 records hold four more bytes of fixed value -1 after the offset.
    if (c.version >= 4)
        c.template Const<int32_t>(-1);
}

// A viewport entity header: flags, name, dependency, the VIEWPORT's file position and the next index.
struct DwgR12VpEntHeader {
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
    int16_t dependency = -1;
    int32_t entityPosition = -1;
    // A value of 0 ends the chain in CheckVpEntChain.
    int16_t next = 0;
};

template <class C>
void DwgR12VpEntHeaderFields(C& c, DwgR12VpEntHeader& r)
{
    // The dependency value is read without a version test, since ReadFileHeader walks the chain
    // only for AC1009.
    c.RC(r.flags);
    c.Fixed(r.name, kDwgKitNameSize, 32);
    c.RS(r.dependency);
    c.RL(r.entityPosition);
    c.RS(r.next);
}
