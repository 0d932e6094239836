// The header variables body of AC1012/AC1014 files, described once for the writer and the reader.
// Its dimension part also serves the dimension-style object.
#pragma once

#include "dwgkit/core/DwgKitHeader.h"
#include "dwgkit/dwg/DwgR13Codec.h"

// Handles the header variables carry beside the header record.
struct DwgR13HeaderRefs {
    // Read near the start of the body, apart from the other handles here. The reader starts its
    // viewport entity header chain from the entries of control[9], not from this handle.
    DwgKitHandle vpEntHeader;
    // Block, layer, text style, linetype, view, UCS, viewport, application, dimension style and
    // viewport entity header controls.
    DwgKitHandle control[10];
    // The file header reader fails with 299 when namedDict, paperBlock, modelBlock, bylayer or
    // byblock is null; it accepts a null groupDict, mlineDict or continuous. Entities flagged as
    // by-layer get bylayer as their linetype.
    DwgKitHandle groupDict, mlineDict, namedDict, paperBlock, modelBlock, bylayer, byblock, continuous;
};

// The dimension variables, from DIMTOL to DIMCLRT; the header carries DIMTXSTY among them.
template <class C, class R>
void DwgR13DimVars(C& c, R& d, DwgKitHandle* textStyle)
{
    // The call order is the file layout: no tag or offset separates the values, so a moved or
    // missing call shifts everything after it.
    c.Flags(d.DIMTOL, d.DIMLIM, d.DIMTIH, d.DIMTOH, d.DIMSE1, d.DIMSE2, d.DIMALT, d.DIMTOFL);
    c.B(d.DIMSAH);
    c.B(d.DIMTIX);
    c.B(d.DIMSOXD);
    c.RC(d.DIMALTD);
    c.RC(d.DIMZIN);
    c.B(d.DIMSD1);
    c.B(d.DIMSD2);
    c.RC(d.DIMTOLJ);
    c.RC(d.DIMJUST);
    c.RC(d.DIMFIT);
    c.B(d.DIMUPT);
    c.RC(d.DIMTZIN);
    c.RC(d.DIMALTZ);
    c.RC(d.DIMALTTZ);
    c.RC(d.DIMTAD);
    c.BS(d.DIMUNIT);
    c.BS(d.DIMAUNIT);
    c.BS(d.DIMDEC);
    c.BS(d.DIMTDEC);
    c.BS(d.DIMALTU);
    c.BS(d.DIMALTTD);
    // Null leaves the handle out of the stream. The dimension-style reader takes DIMTXSTY with the
    // record's handles, after its data.
    if (textStyle)
        c.H(*textStyle, 5);
    for (double* v : {&d.DIMSCALE, &d.DIMASZ, &d.DIMEXO, &d.DIMDLI, &d.DIMEXE, &d.DIMRND, &d.DIMDLE, &d.DIMTP, &d.DIMTM,
                      &d.DIMTXT, &d.DIMCEN, &d.DIMTSZ, &d.DIMALTF, &d.DIMLFAC, &d.DIMTVP, &d.DIMTFAC, &d.DIMGAP})
        c.BD(*v);
    c.TV(d.DIMPOST, sizeof d.DIMPOST);
    c.TV(d.DIMAPOST, sizeof d.DIMAPOST);
    c.TV(d.DIMBLK, sizeof d.DIMBLK);
    c.TV(d.DIMBLK1, sizeof d.DIMBLK1);
    c.TV(d.DIMBLK2, sizeof d.DIMBLK2);
    c.BS(d.DIMCLRD);
    c.BS(d.DIMCLRE);
    c.BS(d.DIMCLRT);
}

// Nothing is checked on the way, so a reading caller must test c.Good() afterwards; on failure h
// and r may be partly filled.
template <class C>
void DwgR13HeaderVars(C& c, DwgKitHeaderRecord& h, DwgR13HeaderRefs& r)
{
    // The array's length in the record sets how many values the file holds here, so resizing it
    // changes the layout.
    for (double& v : h.dwgLeadingReals)
        c.BD(v);
    for (auto& t : h.dwgLeadingTexts)
        c.TV(t, sizeof t);
    c.BL(h.dwgLeadingLongA);
    c.BL(h.dwgLeadingLongB);
    c.BS(h.dwgLeadingShort);
    c.H(r.vpEntHeader, 5);
    // Holds the place of two flags that have no field in the record: zero when writing, dropped
    // after reading.
    int16_t unused = 0;
    c.Flags(h.DIMASO, h.DIMSHO, unused, h.PLINEGEN, h.ORTHOMODE, h.REGENMODE, h.FILLMODE, h.QTEXTMODE);
    c.Flags(h.PSLTSCALE, h.LIMCHECK, h.BLIPMODE, h.USRTIMER, h.SKPOLY, h.ANGDIR, h.SPLFRAME, h.ATTREQ);
    c.Flags(h.ATTDIA, h.MIRRTEXT, h.WORLDVIEW, unused, h.TILEMODE, h.PLIMCHECK, h.VISRETAIN, h.DELOBJ);
    c.B(h.DISPSILH);
    c.B(h.dwgFlag);
    // The stream has these two as shorts but the record keeps eight bits, so they pass through
    // locals.
    int16_t proxyGraphics = h.PROXYGRAPHICS, pickStyle = h.PICKSTYLE;
    c.BS(proxyGraphics);
    for (int16_t* v : {&h.DRAGMODE, &h.TREEDEPTH, &h.LUNITS, &h.LUPREC, &h.AUNITS, &h.AUPREC, &h.OSMODE, &h.ATTMODE,
                       &h.COORDS, &h.PDMODE})
        c.BS(*v);
    c.BS(pickStyle);
    // Copied back once both are read; a stored 257 would become 1. When writing, this changes
    // nothing.
    h.PROXYGRAPHICS = static_cast<int8_t>(proxyGraphics);
    h.PICKSTYLE = static_cast<int8_t>(pickStyle);
    for (int16_t& v : h.USERI)
        c.BS(v);
    for (int16_t* v : {&h.SPLINESEGS, &h.SURFU, &h.SURFV, &h.SURFTYPE, &h.SURFTAB1, &h.SURFTAB2, &h.SPLINETYPE,
                       &h.SHADEDGE, &h.SHADEDIF, &h.UNITMODE, &h.MAXACTVP, &h.dwgShort4, &h.CMLJUST, &h.dwgShort50})
        c.BS(*v);
    for (double* v : {&h.LTSCALE, &h.TEXTSIZE, &h.TRACEWID, &h.SKETCHINC, &h.FILLETRAD, &h.THICKNESS, &h.ANGBASE,
                      &h.PDSIZE, &h.PLINEWID})
        c.BD(*v);
    for (double& v : h.USERR)
        c.BD(v);
    for (double* v : {&h.CHAMFERA, &h.CHAMFERB, &h.CHAMFERC, &h.CHAMFERD, &h.dwgReal, &h.CMLSCALE, &h.CELTSCALE})
        c.BD(*v);
    c.TV(h.MENU, sizeof h.MENU);
    for (DwgKitDate* t : {&h.TDCREATE, &h.TDUPDATE, &h.TDINDWG, &h.TDUSRTIMER}) {
        c.BL(t->days);
        c.BL(t->ms);
    }
    c.BS(h.CECOLOR);
    // Code 0, unlike the references that follow. The reader hands it on as the drawing's
    // fileHandseed.
    c.H(h.HANDSEED, 0);
    for (DwgKitHandle* v : {&h.CLAYER, &h.TEXTSTYLE, &h.CELTYPE, &h.DIMSTYLE, &h.CMLSTYLE})
        c.H(*v, 5);
    // The ten calls from here to PUCSNAME have the same shapes as the ten from INSBASE to UCSNAME,
    // so swapping the groups would still read without error but exchange their values.
    c.BD3(h.PINSBASE);
    c.BD3(h.PEXTMIN);
    c.BD3(h.PEXTMAX);
    c.RD2(h.PLIMMIN);
    c.RD2(h.PLIMMAX);
    c.BD(h.PELEVATION);
    c.BD3(h.PUCSORG);
    c.BD3(h.PUCSXDIR);
    c.BD3(h.PUCSYDIR);
    c.H(h.PUCSNAME, 5);
    c.BD3(h.INSBASE);
    c.BD3(h.EXTMIN);
    c.BD3(h.EXTMAX);
    c.RD2(h.LIMMIN);
    c.RD2(h.LIMMAX);
    c.BD(h.ELEVATION);
    c.BD3(h.UCSORG);
    c.BD3(h.UCSXDIR);
    c.BD3(h.UCSYDIR);
    c.H(h.UCSNAME, 5);
    DwgR13DimVars(c, h, &h.DIMTXSTY);
    // The reader relies on these positions, such as 0 for blocks, 1 for layers and 7 for
    // applications. A null in any of the ten fails the load.
    for (DwgKitHandle& v : r.control)
        c.H(v, 3);
    c.H(r.groupDict, 5);
    c.H(r.mlineDict, 5);
    // Code 3 between neighbours with code 5, so these calls cannot be folded into one loop.
    c.H(r.namedDict, 3);
    c.H(r.paperBlock, 5);
    c.H(r.modelBlock, 5);
    c.H(r.bylayer, 5);
    c.H(r.byblock, 5);
    c.H(r.continuous, 5);
}
