/*
 * Builds the constant table of drawing header variables and answers the two questions asked of it:
 * which row has a given name, and whether a row belongs in a particular output. Row and NameRow
 * make the basic entries, the macros supply a field's offset and usual group code, and chained
 * modifiers narrow the versions and content modes. The rows hold no values, only where a value
 * lives and how it is coded, so reading and writing share one description. Nothing changes the
 * table once it is built, and lookups return pointers into it.
 */
#include "dwgkit/dxf/DxfHeaderTable.h"

namespace {

using Var = DwgKitDxfHeaderVar;
using Names = DwgKitDxfNames;

// Anything not passed here keeps the struct's defaults: versions 0 to 99, the drawing part and
// extra 0. A bare row such as LTSCALE is therefore written for each of those versions unless the
// mode is 1 or 2. Modifiers return changed copies, so From, Until and In can be chained in any
// order.
constexpr Var Row(const char* name, DwgKitDxfHeaderKind kind, size_t offset, int code)
{
    Var v;
    v.name = name;
    v.kind = kind;
    v.offset = offset;
    v.code = static_cast<int16_t>(code);
    return v;
}

// A current-name variable: written from the resolved names, read into the reader's state.
constexpr Var NameRow(const char* name, int code, std::string Names::*written, std::string DwgKitDxfReaderState::*read)
{
    // Offset 0 is only a filler. A row of this kind finds its value through the two member
    // pointers, so using the offset would reach the start of the header record instead.
    Var v = Row(name, kDxfHeaderName, 0, code);
    v.writtenName = written;
    v.readName = read;
    return v;
}

// The argument serves as both the variable name and the record field, so the two must be spelled
// alike. Where they differ, or the group code is not the usual one, the table calls Row directly,
// as CECOLOR does for code 62.
#define SHORT(name) Row(#name, kDxfHeaderShort, offsetof(DwgKitHeaderRecord, name), 70)
#define BYTE(name) Row(#name, kDxfHeaderByte, offsetof(DwgKitHeaderRecord, name), 70)
#define REAL(name) Row(#name, kDxfHeaderReal, offsetof(DwgKitHeaderRecord, name), 40)
#define ANGLE(name) Row(#name, kDxfHeaderAngle, offsetof(DwgKitHeaderRecord, name), 50)
#define POINT2(name) Row(#name, kDxfHeaderPoint2, offsetof(DwgKitHeaderRecord, name), 10)
// With extra left at 0, z is written from version 0 on. INSBASE sets 3 and EXTMIN sets 4 to start
// it later, and VIEWCTR sets 99 so that no real version reaches it.
#define POINT3(name) Row(#name, kDxfHeaderPoint3, offsetof(DwgKitHeaderRecord, name), 10)
#define DIRECTION(name) Row(#name, kDxfHeaderDirection, offsetof(DwgKitHeaderRecord, name), 10)
// Extra already carries the field's array size here, so a further Extra call on a text row would
// overwrite the size.
#define TEXT(name, code)                                                                                              \
    Row(#name, kDxfHeaderText, offsetof(DwgKitHeaderRecord, name), code).Extra(sizeof(DwgKitHeaderRecord::name))
#define DATE(name, decimals) Row(#name, kDxfHeaderDate, offsetof(DwgKitHeaderRecord, name), 40).Extra(decimals)
#define CODEPAGE Row("DWGCODEPAGE", kDxfHeaderCodePage, offsetof(DwgKitHeaderRecord, DWGCODEPAGE), 3)
// The offset is that of the whole array and extra selects the element, counting from zero:
// USERI(3) is named USERI3 and refers to element 2.
#define USERI(i) Row("USERI" #i, kDxfHeaderShortArray, offsetof(DwgKitHeaderRecord, USERI), 70).Extra(i - 1)
#define USERR(i) Row("USERR" #i, kDxfHeaderRealArray, offsetof(DwgKitHeaderRecord, USERR), 40).Extra(i - 1)

// Where a name stands twice, the version ranges must not overlap, or it would be written twice.
// DWGCODEPAGE has one row from version 5 and another for version 4 alone. Different names may
// share a field: SAVEIMAGES, for version 5 only, uses the PROXYGRAPHICS field. Until(-1) on
// VIEWTWIST leaves a range no version can satisfy, so the row can be found by name but is not
// written.
const Var kVars[] = {
    TEXT(ACADVER, 1).In(kDxfHeaderVersionPart),
    SHORT(ACADMAINTVER).From(6).In(kDxfHeaderVersionPart),
    CODEPAGE.From(5).In(kDxfHeaderBasePart),
    POINT3(INSBASE).Extra(3).In(kDxfHeaderBasePart),
    POINT3(EXTMIN).Extra(4).In(kDxfHeaderExtentsPart),
    POINT3(EXTMAX).Extra(4).In(kDxfHeaderExtentsPart),
    POINT2(LIMMIN),
    POINT2(LIMMAX),
    // Only the centre's x and y are written; a z in the file is still read.
    POINT3(VIEWCTR).Extra(kDxfNoVersion).Until(3),
    REAL(VIEWSIZE).Until(3),
    SHORT(SNAPMODE).Until(3),
    POINT2(SNAPUNIT).Until(3),
    POINT2(SNAPBASE).Until(3),
    ANGLE(SNAPANG).Until(3),
    SHORT(SNAPSTYLE).Until(3),
    SHORT(SNAPISOPAIR).Until(3),
    SHORT(GRIDMODE).Until(3),
    POINT2(GRIDUNIT).Until(3),
    SHORT(ORTHOMODE),
    SHORT(REGENMODE),
    SHORT(FILLMODE),
    SHORT(QTEXTMODE),
    SHORT(MIRRTEXT).From(3),
    SHORT(DRAGMODE),
    REAL(LTSCALE),
    SHORT(OSMODE),
    SHORT(ATTMODE),
    REAL(TEXTSIZE),
    REAL(TRACEWID),
    NameRow("TEXTSTYLE", 7, &Names::textStyle, &DwgKitDxfReaderState::curTextStyle),
    NameRow("CLAYER", 8, &Names::layer, &DwgKitDxfReaderState::curLayer),
    NameRow("CELTYPE", 6, &Names::linetype, &DwgKitDxfReaderState::curLinetype),
    Row("CECOLOR", kDxfHeaderShort, offsetof(DwgKitHeaderRecord, CECOLOR), 62),
    REAL(CELTSCALE).From(5),
    BYTE(DELOBJ).From(5),
    BYTE(DISPSILH).From(5),
    REAL(DIMSCALE),
    REAL(DIMASZ),
    REAL(DIMEXO),
    REAL(DIMDLI),
    REAL(DIMRND),
    REAL(DIMDLE),
    REAL(DIMEXE),
    REAL(DIMTP),
    REAL(DIMTM),
    REAL(DIMTXT),
    REAL(DIMCEN),
    REAL(DIMTSZ),
    BYTE(DIMTOL),
    BYTE(DIMLIM),
    BYTE(DIMTIH),
    BYTE(DIMTOH),
    BYTE(DIMSE1),
    BYTE(DIMSE2),
    BYTE(DIMTAD),
    BYTE(DIMZIN),
    TEXT(DIMBLK, 1),
    BYTE(DIMASO).From(1),
    BYTE(DIMSHO).From(1),
    TEXT(DIMPOST, 1).From(1),
    TEXT(DIMAPOST, 1).From(1),
    BYTE(DIMALT).From(1),
    BYTE(DIMALTD).From(1),
    REAL(DIMALTF).From(1),
    REAL(DIMLFAC).From(1),
    BYTE(DIMTOFL).From(3),
    REAL(DIMTVP).From(3),
    BYTE(DIMTIX).From(3),
    BYTE(DIMSOXD).From(3),
    BYTE(DIMSAH).From(3),
    TEXT(DIMBLK1, 1).From(3),
    TEXT(DIMBLK2, 1).From(3),
    NameRow("DIMSTYLE", 2, &Names::dimStyle, &DwgKitDxfReaderState::dimStyle).From(4),
    SHORT(DIMCLRD).From(4),
    SHORT(DIMCLRE).From(4),
    SHORT(DIMCLRT).From(4),
    REAL(DIMTFAC).From(4),
    REAL(DIMGAP).From(4),
    BYTE(DIMJUST).From(5),
    BYTE(DIMSD1).From(5),
    BYTE(DIMSD2).From(5),
    BYTE(DIMTOLJ).From(5),
    BYTE(DIMTZIN).From(5),
    BYTE(DIMALTZ).From(5),
    BYTE(DIMALTTZ).From(5),
    BYTE(DIMFIT).From(5),
    BYTE(DIMUPT).From(5),
    SHORT(DIMUNIT).From(5),
    SHORT(DIMDEC).From(5),
    SHORT(DIMTDEC).From(5),
    SHORT(DIMALTU).From(5),
    SHORT(DIMALTTD).From(5),
    NameRow("DIMTXSTY", 7, &Names::dimTextStyle, &DwgKitDxfReaderState::dimTextStyle).From(5),
    SHORT(DIMAUNIT).From(5),
    SHORT(LUNITS),
    SHORT(LUPREC),
    SHORT(AXISMODE).Until(4),
    POINT2(AXISUNIT).Until(4),
    REAL(SKETCHINC),
    REAL(FILLETRAD),
    SHORT(AUNITS),
    SHORT(AUPREC),
    TEXT(MENU, 1),
    REAL(ELEVATION),
    REAL(PELEVATION).From(4),
    REAL(THICKNESS),
    POINT3(VIEWDIR).Until(2),
    SHORT(LIMCHECK),
    SHORT(BLIPMODE),
    REAL(CHAMFERA),
    REAL(CHAMFERB),
    REAL(CHAMFERC).From(5),
    REAL(CHAMFERD).From(5),
    SHORT(FASTZOOM).Until(2),
    SHORT(SKPOLY),
    DATE(TDCREATE, 9),
    DATE(TDUPDATE, 9),
    DATE(TDINDWG, 10),
    DATE(TDUSRTIMER, 10),
    SHORT(USRTIMER),
    ANGLE(ANGBASE),
    SHORT(ANGDIR),
    SHORT(PDMODE),
    REAL(PDSIZE),
    REAL(PLINEWID),
    SHORT(COORDS),
    SHORT(SPLFRAME).From(2),
    SHORT(SPLINETYPE).From(3),
    Row("SPLINESEGS", kDxfHeaderShortLowByte, offsetof(DwgKitHeaderRecord, SPLINESEGS), 70),
    SHORT(ATTDIA),
    SHORT(ATTREQ),
    SHORT(HANDLING).From(3),
    Row("HANDSEED", kDxfHeaderHandle, offsetof(DwgKitHeaderRecord, HANDSEED), 5).From(3),
    SHORT(SURFTAB1).From(3),
    SHORT(SURFTAB2).From(3),
    SHORT(SURFTYPE).From(3),
    SHORT(SURFU).From(3),
    SHORT(SURFV).From(3),
    SHORT(FLATLAND).From(3).Until(3),
    NameRow("UCSNAME", 2, &Names::ucs, &DwgKitDxfReaderState::ucsName).From(3),
    DIRECTION(UCSORG).From(3),
    DIRECTION(UCSXDIR).From(3),
    DIRECTION(UCSYDIR).From(3),
    NameRow("PUCSNAME", 2, &Names::paperUcs, &DwgKitDxfReaderState::pucsName).From(4),
    DIRECTION(PUCSORG).From(4),
    DIRECTION(PUCSXDIR).From(4),
    DIRECTION(PUCSYDIR).From(4),
    USERI(1),
    USERI(2),
    USERI(3),
    USERI(4),
    USERI(5),
    USERR(1),
    USERR(2),
    USERR(3),
    USERR(4),
    USERR(5),
    SHORT(WORLDVIEW).From(3),
    SHORT(SHADEDGE).From(4),
    SHORT(SHADEDIF).From(4),
    SHORT(TILEMODE).From(4),
    SHORT(MAXACTVP).From(4),
    POINT3(PINSBASE).From(4),
    SHORT(PLIMCHECK).From(4),
    POINT3(PEXTMIN).From(4),
    POINT3(PEXTMAX).From(4),
    POINT2(PLIMMIN).From(4),
    POINT2(PLIMMAX).From(4),
    SHORT(UNITMODE).From(4),
    SHORT(VISRETAIN).From(4),
    SHORT(PLINEGEN).From(4).R12Extra(),
    SHORT(PSLTSCALE).From(4).R12Extra(),
    SHORT(TREEDEPTH).From(4).R12Extra(),
    CODEPAGE.From(4).Until(4).R12Extra(),
    BYTE(PICKSTYLE).From(5),
    NameRow("CMLSTYLE", 2, &Names::mlineStyle, &DwgKitDxfReaderState::mlineStyle).From(5),
    SHORT(CMLJUST).From(5),
    REAL(CMLSCALE).From(5),
    BYTE(PROXYGRAPHICS).From(6),
    SHORT(MEASUREMENT).From(6),
    Row("SAVEIMAGES", kDxfHeaderByte, offsetof(DwgKitHeaderRecord, PROXYGRAPHICS), 70).From(5).Until(5),
    // Read only: kept for the DWG writer.
    REAL(VIEWTWIST).Until(-1),
};

#undef SHORT
#undef BYTE
#undef REAL
#undef ANGLE
#undef POINT2
#undef POINT3
#undef DIRECTION
#undef TEXT
#undef DATE
#undef CODEPAGE
#undef USERI
#undef USERR

} // namespace

// All three tests must pass: version range, version 4 extras, then content mode.
bool DwgKitDxfHeaderVar::WrittenIn(int version, int mode, bool r12Extras) const
{
    // Both ends are inclusive, so FLATLAND, with From(3) and Until(3), passes for version 3 alone.
    if (version < fromVersion || version > untilVersion)
        return false;
    // The flag matters at version 4 only. PLINEGEN is dropped there without r12Extras, yet goes
    // out at version 5 whatever the choice.
    if (r12Extra && version == 4 && !r12Extras)
        return false;
    // Mode 0 writes all four parts, mode 1 the version and extents, mode 2 the extents alone, and
    // other modes everything but the base part.
    switch (part) {
    case kDxfHeaderVersionPart: return mode != 2;
    case kDxfHeaderBasePart: return mode == 0;
    case kDxfHeaderExtentsPart: return true;
    case kDxfHeaderDrawingPart: return mode != 1 && mode != 2;
    }
    return false;
}

// The span views the static table without copying it, so it stays valid while the program runs.
std::span<const DwgKitDxfHeaderVar> DwgKitDxfHeaderVars() { return kVars; }

const DwgKitDxfHeaderVar* DwgKitDxfFindHeaderVar(std::string_view name)
{
    // The scan compares whole names, case included, and stops at the first match. For DWGCODEPAGE
    // that is the row from version 5, which serves older files too because both rows have the same
    // kind, offset and code. Version limits are not checked here, so a row's range does not
    // restrict reading.
    for (const DwgKitDxfHeaderVar& v : kVars)
        if (name == v.name)
            return &v;
    return nullptr;
}
