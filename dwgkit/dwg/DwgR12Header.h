// The header image of DWG files AC1002..AC1009, described once for the writer and the reader.
#pragma once

#include "dwgkit/core/DwgKitHeader.h"
#include "dwgkit/dwg/DwgR12Codec.h"

#include <cstdint>

// The ten tables of the fixed-record layout, in the order of their sections.
enum DwgR12Table : int {
    kR12Block,
    kR12Layer,
    kR12Style,
    kR12Linetype,
    kR12View,
    kR12Ucs,
    kR12Vport,
    kR12RegApp,
    kR12DimStyle,
    kR12VpEntHeader,
    kR12TableCount
};

// Takes ten bytes in the file, 2 + 4 + 4, without padding; it is therefore coded field by field
// and not copied as a struct.
struct DwgR12TableEntry {
    int16_t size = 0;
    int32_t count = 0;
    int32_t start = 0;
};

// What the header image holds besides the header record: table indices of the current names,
// the section locators and the table directory.
struct DwgR12HeaderRefs {
    // The reader compares this with limits to see which late fields a header has.
    // DwgR12HeaderImage does not fill it, so it must be set before a header is read.
    int16_t variant = 0;
    int16_t layer = 0, textStyle = 0, linetype = 0x7FFF, ucs = -1, pucs = -1, dimStyle = -1, vpEntHeader = 0;
    char ucsName[33] = {};
    int32_t entitiesStart = 0, entitiesEnd = 0, blockStart = 0, blockSize = 0, extrasStart = 0, extrasSize = 0;
    DwgR12TableEntry tables[kR12TableCount];
};

// Indexed by version. These are the offsets where DwgR12HeaderImage stops for each version, so a
// field added to one of its sections has to agree with them.
constexpr int kR12HeaderLength[5] = {929, 981, 1007, 1310, 1727};
// In decimal 114, 122, 129, 160 and 205. The last two equal the `variant` limits that the reader
// uses for WORLDVIEW and VISRETAIN.
constexpr uint8_t kR12VariantByte[5] = {0x72, 0x7A, 0x81, 0xA0, 0xCD};
// The first five entries are adjacent, ten bytes apart, and are addressed through this array. The
// others are reached by coding the fields in sequence, so the offsets here must match the sum of
// the fields before them: UCS at 1007, for instance, follows MIRRTEXT directly.
constexpr size_t kR12TableEntryOffset[kR12TableCount] = {44, 54, 64, 74, 84, 1007, 1280, 1298, 1314, 1695};
// Record sizes by version (CRC included for AC1009); 0 where the version has no such table.
constexpr int16_t kR12RecordSize[kR12TableCount][5] = {
    {38, 38, 37, 37, 45},     {38, 38, 37, 37, 41},     {194, 194, 194, 194, 198}, {188, 188, 187, 187, 191},
    {92, 92, 91, 149, 153},   {0, 0, 0, 105, 109},      {0, 0, 0, 249, 253},       {0, 0, 0, 0, 37},
    {0, 0, 0, 0, 324},        {0, 0, 0, 0, 43},
};
constexpr uint16_t kR12RecordCrcXor[kR12TableCount] = {0x91C0, 0xC6AD, 0x79D4, 0xF4D1, 0xAAAD,
                                                      0xB4E0, 0x83FF, 0xDDC1, 0x33F8, 0xC2FC};
constexpr uint16_t kR12HeaderCrcXor = 0x6718;
constexpr uint16_t kR12AuxHeaderCrcXor = 0xA904;

template <class C>
void DwgR12TableEntryField(C& c, DwgR12TableEntry& e)
{
    c.RS(e.size);
    c.RL(e.count);
    c.RL(e.start);
}

// MENU is split: characters 1-14 at 404 (then a zero), 15-58 at 508, 59 at 552.
template <class C>
void DwgR12Menu(C& c, char* menu)
{
    constexpr size_t kSize = sizeof(DwgKitHeaderRecord::MENU);
    if constexpr (C::kWriting) {
        // A name of 20 characters puts 14 at 404 and the other 6 at 508.
        size_t len = strnlen(menu, kSize);
        c.At(404);
        c.Put(menu, std::min<size_t>(len, 14));
        c.At(508);
        if (len > 14)
            c.Put(menu + 14, std::min<size_t>(len - 14, 45));
    } else {
        // Holds the 45 characters of the second field and a terminating zero.
        char part[46] = {};
        c.At(404);
        c.Fixed(menu, kSize, 14);
        c.At(508);
        c.Fixed(part, sizeof part, 45);
        size_t len = strnlen(menu, kSize);
        // The second part belongs to the name only if the first is full. The copy starts at the
        // terminator of the first part and brings its own.
        if (len == 14)
            std::memcpy(menu + 14, part, strnlen(part, sizeof part) + 1);
    }
}

template <class C>
void DwgR12Date(C& c, DwgKitDate& d)
{
    c.RL(d.days);
    c.RL(d.ms);
}

// The whole image for the codec's version. The reader's codec spans the header's bytes.
template <class C>
void DwgR12HeaderImage(C& c, DwgKitHeaderRecord& h, DwgR12HeaderRefs& r)
{
    constexpr bool W = C::kWriting;
    const int v = c.version;
    if constexpr (W) {
        // Fixed bytes that only the writer handles; the last one, the variant byte, lands at
        // offset 17.
        c.At(12);
        c.template Const<uint8_t>(v == 0 ? 0 : 1);
        c.template Const<uint8_t>(3);
        c.template Const<uint8_t>(0);
        c.template Const<uint8_t>(5);
        c.template Const<uint8_t>(0);
        c.template Const<uint8_t>(kR12VariantByte[v]);
    }
    c.At(20);
    c.RL(r.entitiesStart);
    c.RL(r.entitiesEnd);
    c.RL(r.blockStart);
    c.RL(r.blockSize);
    c.RL(r.extrasStart);
    c.RL(r.extrasSize);
    for (int t = 0; t < 5; ++t) {
        c.At(kR12TableEntryOffset[t]);
        DwgR12TableEntryField(c, r.tables[t]);
    }
    // Directly after the fifth table entry, 84 + 10.
    c.At(94);
    c.P3(h.INSBASE);
    if (v >= 4)
        c.RS(h.PLINEGEN);
    c.At(120);
    c.P3(h.EXTMIN);
    c.P3(h.EXTMAX);
    c.P2(h.LIMMIN);
    c.P2(h.LIMMAX);
    c.P3(h.VIEWCTR);
    c.RD(h.VIEWSIZE);
    c.RS(h.SNAPMODE);
    c.P2(h.SNAPUNIT);
    c.P2(h.SNAPBASE);
    c.RD(h.SNAPANG);
    c.RS(h.SNAPSTYLE);
    c.RS(h.SNAPISOPAIR);
    c.RS(h.GRIDMODE);
    c.P2(h.GRIDUNIT);
    c.RS(h.ORTHOMODE);
    c.RS(h.REGENMODE);
    c.RS(h.FILLMODE);
    c.RS(h.QTEXTMODE);
    c.RS(h.DRAGMODE);
    c.RD(h.LTSCALE);
    c.RD(h.TEXTSIZE);
    c.RD(h.TRACEWID);
    c.RS(r.layer);
    if constexpr (W) {
        c.template Const<uint8_t>(15);
        c.At(348);
        c.template Const<double>(1.4117214163822525);
    }
    // Goes back to bytes before the double at 348. At() allows any order, as Put() extends the
    // image only when a field passes its end.
    if (v >= 4) {
        c.At(342);
        c.RS(h.PSLTSCALE);
        c.RS(h.TREEDEPTH);
    }
    c.At(356);
    c.RS(h.LUNITS);
    c.RS(h.LUPREC);
    c.RS(h.AXISMODE);
    c.P2(h.AXISUNIT);
    c.RD(h.SKETCHINC);
    c.RD(h.FILLETRAD);
    c.RS(h.AUNITS);
    c.RS(h.AUPREC);
    c.RS(r.textStyle);
    c.RS(h.OSMODE);
    c.RS(h.ATTMODE);
    DwgR12Menu(c, h.MENU);
    // DwgR12Menu leaves the position in the second MENU field, so the main sequence has to be
    // resumed explicitly. The fields from here to LIMCHECK fill the space up to 508, where that
    // second part starts.
    c.At(419);
    for (double* d : {&h.DIMSCALE, &h.DIMASZ, &h.DIMEXO, &h.DIMDLI, &h.DIMEXE, &h.DIMTP, &h.DIMTM, &h.DIMTXT,
                      &h.DIMCEN, &h.DIMTSZ})
        c.RD(*d);
    for (int8_t* b : {&h.DIMTOL, &h.DIMLIM, &h.DIMTIH, &h.DIMTOH, &h.DIMSE1, &h.DIMSE2, &h.DIMTAD})
        c.RC(*b);
    c.RS(h.LIMCHECK);
    c.At(553);
    c.RD(h.ELEVATION);
    c.RD(h.THICKNESS);
    c.P3(h.VIEWDIR);
    if constexpr (W) {
        // Two 3 x 3 identity matrices row by row: i % 9 is 0, 4 or 8 on the diagonal. They fill
        // 144 bytes, from 593 to 737.
        if (v <= 2)
            for (int i = 0; i < 18; ++i)
                c.template Const<double>((i % 9) % 4 == 0 ? 1.0 : 0.0);
    }
    c.At(739);
    c.RS(h.BLIPMODE);
    c.RC(h.DIMZIN);
    c.RD(h.DIMRND);
    c.RD(h.DIMDLE);
    c.Fixed(h.DIMBLK, sizeof h.DIMBLK, 31);
    if constexpr (W) {
        c.At(791);
        c.template Const<int16_t>(100);
    }
    c.At(793);
    c.RS(h.COORDS);
    c.RS(h.CECOLOR);
    c.RS(r.linetype);
    DwgR12Date(c, h.TDCREATE);
    DwgR12Date(c, h.TDUPDATE);
    DwgR12Date(c, h.TDINDWG);
    DwgR12Date(c, h.TDUSRTIMER);
    c.RS(h.USRTIMER);
    c.RS(h.FASTZOOM);
    c.RS(h.SKPOLY);
    c.At(851);
    c.RD(h.ANGBASE);
    c.RS(h.ANGDIR);
    c.RS(h.PDMODE);
    c.RD(h.PDSIZE);
    c.RD(h.PLINEWID);
    // Old files without the rest of the header have no user values.
    if (W || v > 0 || r.variant > 104) {
        for (int16_t& i : h.USERI)
            c.RS(i);
        for (double& d : h.USERR)
            c.RD(d);
    }
    // The version 0 image ends here at 929; each later return closes the image of an older version
    // in the same way.
    if (v < 1)
        return;
    c.At(929);
    for (int8_t* b : {&h.DIMALT, &h.DIMALTD, &h.DIMASO, &h.DIMSHO})
        c.RC(*b);
    c.Fixed(h.DIMPOST, sizeof h.DIMPOST, 16);
    c.Fixed(h.DIMAPOST, sizeof h.DIMAPOST, 16);
    c.RD(h.DIMALTF);
    c.RD(h.DIMLFAC);
    if (v < 2)
        return;
    c.RS(h.SPLINESEGS);
    c.RS(h.SPLFRAME);
    c.RS(h.ATTREQ);
    c.RS(h.ATTDIA);
    c.RD(h.CHAMFERA);
    c.RD(h.CHAMFERB);
    c.RS(h.MIRRTEXT);
    // The value is read in any case to keep the position, then replaced by 0 if the variant is
    // below 81 or the value is neither 0 nor 1.
    if constexpr (!W) {
        if (r.variant < 81 || h.MIRRTEXT < 0 || h.MIRRTEXT > 1)
            h.MIRRTEXT = 0;
    }
    if (v < 3)
        return;
    DwgR12TableEntryField(c, r.tables[kR12Ucs]);
    if (v >= 4)
        c.RS(h.DWGCODEPAGE);
    // AC1009 has the code page in the two bytes before this offset; AC1006 skips them.
    c.At(1019);
    c.P3(h.UCSORG);
    c.P3(h.UCSXDIR);
    c.P3(h.UCSYDIR);
    c.At(1091);
    c.P3(h.dwgR12Point);
    c.RD(h.dwgR12Reals[0]);
    c.RD(h.VIEWTWIST);
    c.RD(h.dwgR12Reals[1]);
    c.RD(h.dwgR12Reals[2]);
    c.RS(h.dwgR12Shorts[0]);
    c.RC(h.DIMTOFL);
    c.Fixed(h.DIMBLK1, sizeof h.DIMBLK1, 32);
    c.At(1183);
    c.Fixed(h.DIMBLK2, sizeof h.DIMBLK2, 32);
    c.At(1216);
    c.RC(h.DIMSAH);
    c.RC(h.DIMTIX);
    c.RC(h.DIMSOXD);
    c.RD(h.DIMTVP);
    c.Fixed(r.ucsName, sizeof r.ucsName, 32);
    c.At(1260);
    c.RS(h.HANDLING);
    if constexpr (W) {
        // With HANDLING off the seed is written as zeros, whatever the record holds.
        DwgKitHandle seed = h.HANDLING ? h.HANDSEED : DwgKitHandle();
        c.Put(seed.b, 8);
    } else {
        c.Take(h.HANDSEED.b, 8);
    }
    for (int16_t* s : {&h.SURFU, &h.SURFV, &h.SURFTYPE, &h.SURFTAB1, &h.SURFTAB2})
        c.RS(*s);
    DwgR12TableEntryField(c, r.tables[kR12Vport]);
    c.RS(h.FLATLAND);
    c.RS(h.SPLINETYPE);
    c.RS(h.dwgR12Shorts[1]);
    c.RS(r.ucs);
    // AC1006 has no such table; its writer puts a fixed value in the first two bytes of that
    // place. The next At() brings both versions to the same offset.
    if (v >= 4) {
        DwgR12TableEntryField(c, r.tables[kR12RegApp]);
    } else if constexpr (W) {
        c.template Const<int16_t>(33);
    }
    c.At(1308);
    // Reading a header with a variant below 160 gives the default 1 instead of the stored bytes.
    if (W || r.variant >= 160)
        c.RS(h.WORLDVIEW);
    else
        h.WORLDVIEW = 1;
    if (v < 4)
        return;
    c.At(1310);
    c.RS(h.dwgR12Shorts[2]);
    c.RS(h.dwgR12Shorts[3]);
    DwgR12TableEntryField(c, r.tables[kR12DimStyle]);
    c.RS(r.dimStyle);
    c.At(1329);
    c.RS(h.DIMCLRD);
    c.RS(h.DIMCLRE);
    c.RS(h.DIMCLRT);
    c.RS(h.SHADEDGE);
    c.RS(h.SHADEDIF);
    c.At(1341);
    c.RS(h.UNITMODE);
    // Fixed bytes for the writer. The reader does not look at them, and At(1503) moves both codecs
    // past this region.
    if constexpr (W) {
        for (uint8_t b : {0x00, 0x00, 0x1C, 0x00, 0x7E, 0xFD, 0x57, 0x42})
            c.template Const<uint8_t>(b);
        for (int i = 0; i < 3; ++i)
            c.template Const<double>(1.0);
        c.template Const<uint8_t>(0x6D);
    }
    c.At(1503);
    c.RD(h.DIMTFAC);
    c.P3(h.PUCSORG);
    c.P3(h.PUCSXDIR);
    c.P3(h.PUCSYDIR);
    c.RS(r.pucs);
    c.RS(h.TILEMODE);
    c.RS(h.PLIMCHECK);
    c.RS(r.vpEntHeader);
    c.P3(h.PEXTMIN);
    c.P3(h.PEXTMAX);
    c.P2(h.PLIMMIN);
    c.P2(h.PLIMMAX);
    c.P3(h.PINSBASE);
    DwgR12TableEntryField(c, r.tables[kR12VpEntHeader]);
    c.RS(h.MAXACTVP);
    c.RD(h.DIMGAP);
    c.RD(h.PELEVATION);
    // When the reader skips this, VISRETAIN keeps the value the record had before the call.
    if (W || r.variant >= 205)
        c.RS(h.VISRETAIN);
    // The last two bytes bring the image to 1727, the AC1009 length in kR12HeaderLength.
    if constexpr (W) {
        c.At(1725);
        c.template Const<int16_t>(0);
    }
}
