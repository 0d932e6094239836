// The drawing header record: the values of a drawing's header variables.
#pragma once

#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>

// Days and milliseconds stay separate integers, so neither is rounded as a fractional day would
// be.
struct DwgKitDate {
    int32_t days = 0;
    int32_t ms = 0;
};

// The member initialisers are the template itself: DwgKitHeaderDefaults assigns a freshly built
// record, and a load starts from one before its reader fills it in. Changing a value here
// therefore changes what a file that leaves the variable out is loaded with.
struct DwgKitHeaderRecord {
    int16_t ACADMAINTVER = 0;
    // Room for seven characters and the terminator; the default uses six.
    char ACADVER[8] = "AC1012";
    double ANGBASE = 0;
    int16_t ANGDIR = 0, ATTDIA = 0, ATTMODE = 1, ATTREQ = 1, AUNITS = 0, AUPREC = 0, AXISMODE = 0;
    DwgKitPoint2 AXISUNIT;
    // Colour 256 stands for BYLAYER, so new entities take the colour of their layer.
    int16_t BLIPMODE = 1, CECOLOR = 256;
    double CELTSCALE = 1, CHAMFERA = 0, CHAMFERB = 0, CHAMFERC = 0, CHAMFERD = 0;
    double dwgReal = 0.5;
    int16_t CMLJUST = 0;
    int16_t dwgShort50 = 50;
    double CMLSCALE = 1;
    int16_t COORDS = 0;
    int16_t unnamedA = 1, unnamedB = 5;
    int8_t DELOBJ = 1, DIMALT = 0, DIMALTD = 2;
    // Millimetres per inch, the factor for alternate units.
    double DIMALTF = 25.4;
    int16_t DIMALTTD = 2;
    int8_t DIMALTTZ = 0;
    int16_t DIMALTU = 2;
    int8_t DIMALTZ = 0;
    char DIMAPOST[16] = "";
    int8_t DIMASO = 1;
    double DIMASZ = 0.18;
    int16_t DIMAUNIT = 0;
    // Each name may have 32 characters beside its terminator.
    char DIMBLK[33] = "", DIMBLK1[33] = "", DIMBLK2[33] = "";
    double DIMCEN = 0.09;
    int16_t DIMCLRD = 0, DIMCLRE = 0, DIMCLRT = 0, DIMDEC = 4;
    double DIMDLE = 0, DIMDLI = 0.38, DIMEXE = 0.18, DIMEXO = 0.0625;
    int8_t DIMFIT = 3;
    double DIMGAP = 0.09;
    int8_t DIMJUST = 0;
    double DIMLFAC = 1;
    int8_t DIMLIM = 0;
    char DIMPOST[16] = "";
    double DIMRND = 0;
    int8_t DIMSAH = 0;
    double DIMSCALE = 1;
    int8_t DIMSD1 = 0, DIMSD2 = 0, DIMSE1 = 0, DIMSE2 = 0, DIMSHO = 1, DIMSOXD = 0, DIMTAD = 0;
    int16_t DIMTDEC = 4;
    double DIMTFAC = 1;
    int8_t DIMTIH = 1, DIMTIX = 0;
    double DIMTM = 0;
    int8_t DIMTOFL = 0, DIMTOH = 1, DIMTOL = 0, DIMTOLJ = 1;
    double DIMTP = 0, DIMTSZ = 0, DIMTVP = 0, DIMTXT = 0.18;
    int8_t DIMTZIN = 0;
    int16_t DIMUNIT = 2;
    int8_t DIMUPT = 0, DIMZIN = 0, DISPSILH = 0;
    int8_t dwgFlag = 0;
    int16_t DRAGMODE = 2;
    int16_t DWGCODEPAGE = 12;
    double ELEVATION = 0;
    // The box starts inside out, with its minimum above its maximum. The first point compared with
    // it replaces both corners, and a drawing without extents can be told by EXTMIN.x being
    // greater than EXTMAX.x.
    DwgKitPoint3 EXTMIN{1e20, 1e20, 1e20};
    DwgKitPoint3 EXTMAX{-1e20, -1e20, -1e20};
    int16_t FASTZOOM = 1;
    double FILLETRAD = 0;
    int16_t FILLMODE = 1, FLATLAND = 0, GRIDMODE = 0;
    DwgKitPoint2 GRIDUNIT;
    int16_t HANDLING = 1;
    DwgKitHandle HANDSEED;
    DwgKitPoint3 INSBASE;
    int16_t dwgShort4 = 4;
    double unnamedReal = 50.0;
    int16_t LIMCHECK = 0;
    DwgKitPoint2 LIMMIN, LIMMAX;
    double LTSCALE = 1;
    // LUNITS 2 is decimal units, shown with the four places of LUPREC; MEASUREMENT 0 is imperial.
    int16_t LUNITS = 2, LUPREC = 4, MAXACTVP = 16, MEASUREMENT = 0;
    char MENU[64] = "acad";
    int16_t MIRRTEXT = 1, ORTHOMODE = 0, OSMODE = 0, PDMODE = 0;
    double PDSIZE = 0, PELEVATION = 0;
    // Inverted like EXTMIN and EXTMAX, for paper space.
    DwgKitPoint3 PEXTMIN{1e20, 1e20, 1e20};
    DwgKitPoint3 PEXTMAX{-1e20, -1e20, -1e20};
    int8_t PICKSTYLE = 1;
    DwgKitPoint3 PINSBASE;
    int16_t PLIMCHECK = 0;
    DwgKitPoint2 PLIMMIN;
    DwgKitPoint2 PLIMMAX{12, 9};
    int16_t PLINEGEN = 1;
    double PLINEWID = 0;
    int8_t PROXYGRAPHICS = 0;
    int16_t PSLTSCALE = 0;
    DwgKitPoint3 PUCSORG;
    // With PUCSYDIR this gives the world axes, so the default paper-space coordinate system is not
    // rotated. Both must stay unit vectors at right angles.
    DwgKitPoint3 PUCSXDIR{1, 0, 0};
    DwgKitPoint3 PUCSYDIR{0, 1, 0};
    int16_t QTEXTMODE = 0, REGENMODE = 1, SHADEDGE = 3, SHADEDIF = 70;
    double SKETCHINC = 0.1;
    int16_t SKPOLY = 0;
    double SNAPANG = 0;
    DwgKitPoint2 SNAPBASE;
    int16_t SNAPISOPAIR = 0, SNAPMODE = 0, SNAPSTYLE = 0;
    DwgKitPoint2 SNAPUNIT{1, 1};
    int16_t SPLFRAME = 0, SPLINESEGS = 8, SPLINETYPE = 6, SURFTAB1 = 6, SURFTAB2 = 6, SURFTYPE = 6, SURFU = 6,
            SURFV = 6;
    DwgKitDate TDCREATE, TDINDWG, TDUPDATE, TDUSRTIMER;
    double TEXTSIZE = 0.2, THICKNESS = 0;
    int16_t TILEMODE = 1;
    double TRACEWID = 0.05;
    // Two depths in one number: 30 for the model-space tree and 20 for paper space.
    int16_t TREEDEPTH = 3020;
    int16_t unnamedC = 0, unnamedD = 1;
    DwgKitPoint3 UCSORG;
    // The world axes again, for model space.
    DwgKitPoint3 UCSXDIR{1, 0, 0};
    DwgKitPoint3 UCSYDIR{0, 1, 0};
    int16_t UNITMODE = 0;
    int16_t USERI[5] = {};
    double USERR[5] = {};
    int16_t USRTIMER = 1;
    DwgKitPoint3 VIEWCTR{6.591288, 4.579184, 0};
    double VIEWSIZE = 9.158369, VIEWTWIST = 0;
    int16_t VISRETAIN = 0;
    // Looking down the Z axis, which is a plan view.
    DwgKitPoint3 VIEWDIR{0, 0, 1};
    int16_t WORLDVIEW = 1;
    // Current-name handles: CELTYPE, CLAYER, CMLSTYLE, DIMSTYLE, DIMTXSTY, PUCSNAME, TEXTSTYLE, UCSNAME.
    DwgKitHandle CELTYPE, CLAYER, CMLSTYLE, DIMSTYLE, DIMTXSTY, PUCSNAME, TEXTSTYLE, UCSNAME;
    // Four texts of up to 32 characters each, all empty at first.
    char dwgLeadingTexts[4][33] = {};
    double dwgLeadingReals[4] = {412148564080.0, 1, 1, 1};
    int32_t dwgLeadingLongA = 24, dwgLeadingLongB = 0;
    int16_t dwgLeadingShort = 0;
    // Values of the R11/R12 header image that no variable names: a point, three reals and four 16-bit
    // values (offsets 1091-1147, 1294 and 1310-1313). Carried from a file read to the next save.
    DwgKitPoint3 dwgR12Point;
    double dwgR12Reals[3] = {};
    int16_t dwgR12Shorts[4] = {};
};

// Copies the built-in template over a header record.
void DwgKitHeaderDefaults(DwgKitHeaderRecord* header);
