/*
 * Turns the records of the DXF symbol tables, the classes, the block headers and the multiline
 * styles into the toolkit's record structures. A reader sets defaults, clears the shared extended
 * data and passes ReadRecord a small callback that stores the groups of its own record type.
 * ReadRecord deals with what records have in common: handle, reactors, extension dictionary and
 * extended data. The callback gets only the group code and takes the value from the reader state,
 * so it has to use it before another group is read. A result of 0 means that no such record
 * follows, which ends a caller's loop. Linetypes and multiline styles add loops of their own,
 * because their groups repeat for each dash or element.
 */
#include "dwgkit/dxf/DxfReader.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// Record names keep their spelling; only the names the toolkit itself looks for take its spelling.
template <size_t N>
void SetName(char (&field)[N], std::string_view v)
{
    // The field's size is deduced from the array, so no call can pass a length that disagrees with
    // it.
    DwgKitCopyText(field, N, v.data(), v.size());
    DwgKitCanonicalName(field);
}

// Used for the arrow block names of a dimension style, which are held in upper case.
template <size_t N>
void SetUpper(char (&field)[N], std::string_view v)
{
    DwgKitCopyText(field, N, v.data(), v.size());
    DwgKitStrUpper(field);
}

template <size_t N>
void SetText(char (&field)[N], std::string_view v)
{
    DwgKitCopyText(field, N, v.data(), v.size());
}

// Reads the handles of a "{ACAD_REACTORS" list into a new blob.
void ReadReactors(DwgKitDrawing* d, DwgKitBlob** blob, int32_t* count)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // A blob that an earlier list of the same record made is kept and appended to, so two lists in
    // one record add up instead of the second replacing the first.
    if (!*blob)
        *blob = DwgKitBlobNew();
    DwgKitBlobCursor* c = DwgKitBlobOpenAppend(*blob);
    // The 102 group that closes the list is consumed here, so the caller goes on with the group
    // after it. Groups other than 330 inside the list are dropped.
    while (DwgKitDxfReadGroup(d) && s.code != 102 && s.code != 0) {
        if (s.code == 330) {
            DwgKitBlobWriteHandle(c, s.handle);
            ++*count;
        }
    }
    DwgKitBlobClose(c);
}

// The generic record reader: reads a record's groups up to the next group 0 and leaves the file there.
template <class Store>
int ReadRecord(DwgKitDrawing* d, std::string_view recordName, DwgKitTableCommon* common, uint8_t* hasXdata,
               Store store, bool stopAt49 = false)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    if (hasXdata)
        *hasXdata = 0;
    // The record must open with group 0 and the expected name. Another name, such as the ENDTAB
    // after a table's last record, gives 0, and that is how a run of next calls ends. The group
    // stays consumed in that case, so the position has moved past it.
    if (!DwgKitDxfReadGroup(d) || s.value != recordName || s.code != 0)
        return 0;
    while (true) {
        // The position is kept before each group because the end of a record shows only once the
        // next one's group 0 has been read; seeking back leaves it for the following call.
        size_t before = s.pos;
        // Running out of data ends the record normally and keeps what was stored so far; only
        // errors 297 and 298 make it a failure.
        if (!DwgKitDxfReadGroup(d))
            return DwgKitLastError() == 297 || DwgKitLastError() == 298 ? 0 : 1;
        // With stopAt49 the reading also ends before the first group 49. A multiline style needs
        // this, since its elements start there and reuse code 62, which in the head of the record
        // is the fill colour.
        if (s.code == 0 || (stopAt49 && s.code == 49)) {
            DwgKitDxfSeek(d, before);
            return 1;
        }
        // Only the reactor list needs a reader of its own, as its 330 groups repeat. The 360
        // inside an "{ACAD_XDICTIONARY" list simply arrives as one of the next groups and is
        // picked up below.
        if (s.code == 102 && s.value == "{ACAD_REACTORS") {
            if (common)
                ReadReactors(d, &common->reactors, &common->reactorCount);
            continue;
        }
        // Codes from 1000 on are extended data in any record, so they are taken out before the
        // callback can see them. The flag is raised only when the group was really added.
        if (s.code >= 1000) {
            if (DwgKitDxfAddXdataGroup(d, s.code) && hasXdata)
                *hasXdata = 1;
            continue;
        }
        // Records without a common part, such as CLASS, pass a null pointer and get these codes in
        // their callback like the others.
        if (common && s.code == 5)
            common->handle = s.handle;
        else if (common && s.code == 360)
            common->xdictionary = s.handle;
        else
            store(s.code);
    }
}

// Stores one coordinate if the current group belongs to the point: x comes in the base code and y
// ten above it, so base 12 takes 12 and 22. Other codes change nothing, which lets a callback
// offer one group to several points in turn.
void Point2Field(DwgKitDxfReaderState& s, int code, int base, DwgKitPoint2& p)
{
    if (code == base)
        p.x = s.dval;
    else if (code == base + 10)
        p.y = s.dval;
}

// As Point2Field, with z twenty above the base: base 16 takes 16, 26 and 36.
void Point3Field(DwgKitDxfReaderState& s, int code, int base, DwgKitPoint3& p)
{
    if (code == base)
        p.x = s.dval;
    else if (code == base + 10)
        p.y = s.dval;
    else if (code == base + 20)
        p.z = s.dval;
}

} // namespace

int DwgKitDxfNextLayer(DwgKitDrawing* d, DwgKitLayerRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitLayerDefaults(d, r);
    // The file gives a layer's linetype as a name, which is left in the reader state. It is
    // cleared first so that a layer without group 6 does not inherit the name of the layer read
    // before.
    s.layerLinetype.clear();
    // The extended data buffer belongs to the reader state and is shared by the records; left
    // uncleared, it would still hold the previous record's groups.
    s.xdata.clear();
    return ReadRecord(d, "LAYER", r, hasXdata, [&](int code) {
        switch (code) {
        case 2: SetName(r->name, s.value); break;
        case 6: s.layerLinetype.assign(s.value); break;
        case 62: r->colour = s.i16; break;
        // Flags are kept in one byte, so only the low eight bits of the group survive.
        case 70: r->flags = static_cast<uint8_t>(s.i16); break;
        default: break;
        }
    });
}

int DwgKitDxfNextShapeFile(DwgKitDrawing* d, DwgKitShapeFileRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitShapeFileDefaults(r);
    s.xdata.clear();
    return ReadRecord(d, "STYLE", r, hasXdata, [&](int code) {
        switch (code) {
        case 2: SetName(r->name, s.value); break;
        case 3: SetText(r->font, s.value); break;
        case 4: SetText(r->bigFont, s.value); break;
        case 40: r->fixedHeight = s.dval; break;
        case 41: r->widthFactor = s.dval; break;
        case 42: r->lastHeight = s.dval; break;
        // The file holds degrees: an oblique angle of 15 is stored as about 0.2618.
        case 50: r->oblique = s.dval * kDwgKitDxfDegToRad; break;
        case 70: r->flags = static_cast<uint8_t>(s.i16); break;
        case 71: r->generation = static_cast<uint8_t>(s.i16); break;
        default: break;
        }
    });
}

int DwgKitDxfNextView(DwgKitDrawing* d, DwgKitViewRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitViewDefaults(r);
    s.xdata.clear();
    return ReadRecord(d, "VIEW", r, hasXdata, [&](int code) {
        switch (code) {
        case 2: SetName(r->name, s.value); break;
        case 40: r->height = s.dval; break;
        case 41: r->width = s.dval; break;
        case 42: r->lensLength = s.dval; break;
        case 43: r->frontClip = s.dval; break;
        case 44: r->backClip = s.dval; break;
        case 50: r->twist = s.dval * kDwgKitDxfDegToRad; break;
        case 70: r->flags = static_cast<uint8_t>(s.i16); break;
        case 71: r->viewMode = s.i16; break;
        default:
            // Codes 10 to 12 with their 20s and 30s are the coordinates of three points. The
            // centre is a point of the view plane and has no z, so a group 30 is ignored.
            Point2Field(s, code, 10, r->centre);
            Point3Field(s, code, 11, r->direction);
            Point3Field(s, code, 12, r->target);
            break;
        }
    });
}

int DwgKitDxfNextVport(DwgKitDrawing* d, DwgKitVportRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitVportDefaults(r);
    s.xdata.clear();
    return ReadRecord(d, "VPORT", r, hasXdata, [&](int code) {
        switch (code) {
        case 2: SetName(r->name, s.value); break;
        case 40: r->height = s.dval; break;
        case 41: r->aspect = s.dval; break;
        case 42: r->lensLength = s.dval; break;
        case 43: r->frontClip = s.dval; break;
        case 44: r->backClip = s.dval; break;
        case 50: r->snapRotation = s.dval * kDwgKitDxfDegToRad; break;
        case 51: r->twist = s.dval * kDwgKitDxfDegToRad; break;
        case 70: r->flags = static_cast<uint8_t>(s.i16); break;
        case 71: r->viewMode = s.i16; break;
        case 72: r->circleZoom = s.i16; break;
        case 73: r->fastZoom = s.i16; break;
        case 74: r->ucsIcon = s.i16; break;
        case 75: r->snapOn = s.i16; break;
        case 76: r->gridOn = s.i16; break;
        case 77: r->snapStyle = s.i16; break;
        case 78: r->snapIsopair = s.i16; break;
        default:
            // The bases differ by less than ten, so a y code such as 23 can belong to one point
            // only, the one with base 13. The last two points have a z as well, in 36 and 37.
            Point2Field(s, code, 10, r->lowerLeft);
            Point2Field(s, code, 11, r->upperRight);
            Point2Field(s, code, 12, r->centre);
            Point2Field(s, code, 13, r->snapBase);
            Point2Field(s, code, 14, r->snapSpacing);
            Point2Field(s, code, 15, r->gridSpacing);
            Point3Field(s, code, 16, r->direction);
            Point3Field(s, code, 17, r->target);
            break;
        }
    });
}

int DwgKitDxfNextUcs(DwgKitDrawing* d, DwgKitUcsRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitUcsDefaults(r);
    s.xdata.clear();
    return ReadRecord(d, "UCS", r, hasXdata, [&](int code) {
        if (code == 2)
            SetName(r->name, s.value);
        else if (code == 70)
            r->flags = static_cast<uint8_t>(s.i16);
        else {
            // The origin and the two axes share the scheme of base, base plus 10 and base plus 20;
            // the z axis is not stored, as it follows from the other two.
            Point3Field(s, code, 10, r->origin);
            Point3Field(s, code, 11, r->xAxis);
            Point3Field(s, code, 12, r->yAxis);
        }
    });
}

int DwgKitDxfNextRegApp(DwgKitDrawing* d, DwgKitRegAppRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitRegAppDefaults(r);
    s.xdata.clear();
    return ReadRecord(d, "APPID", r, hasXdata, [&](int code) {
        if (code == 2)
            SetName(r->name, s.value);
        else if (code == 70)
            r->flags = static_cast<uint8_t>(s.i16);
    });
}

int DwgKitDxfNextDimStyle(DwgKitDrawing* d, DwgKitDimStyleRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // The defaults come from the drawing as well as from the record type, and they stay in force
    // for the groups that the file leaves out.
    DwgKitDimStyleDefaults(d, r);
    s.xdata.clear();
    // Switches and small numbers arrive as 16-bit groups and are kept in one byte.
    auto b = [&](uint8_t& f) { f = static_cast<uint8_t>(s.i16); };
    return ReadRecord(d, "DIMSTYLE", r, hasXdata, [&](int code) {
        switch (code) {
        case 2: SetName(r->name, s.value); break;
        case 3: SetText(r->DIMPOST, s.value); break;
        case 4: SetText(r->DIMAPOST, s.value); break;
        case 5: SetUpper(r->DIMBLK, s.value); break;
        case 6: SetUpper(r->DIMBLK1, s.value); break;
        case 7: SetUpper(r->DIMBLK2, s.value); break;
        // The handle of this record type is in group 105, and DwgKitDxfPeek aside, the writer uses
        // the same code for it.
        case 105: r->handle = s.handle; break;
        case 40: r->DIMSCALE = s.dval; break;
        case 41: r->DIMASZ = s.dval; break;
        case 42: r->DIMEXO = s.dval; break;
        case 43: r->DIMDLI = s.dval; break;
        case 44: r->DIMEXE = s.dval; break;
        case 45: r->DIMRND = s.dval; break;
        case 46: r->DIMDLE = s.dval; break;
        case 47: r->DIMTP = s.dval; break;
        case 48: r->DIMTM = s.dval; break;
        case 140: r->DIMTXT = s.dval; break;
        case 141: r->DIMCEN = s.dval; break;
        case 142: r->DIMTSZ = s.dval; break;
        case 143: r->DIMALTF = s.dval; break;
        case 144: r->DIMLFAC = s.dval; break;
        case 145: r->DIMTVP = s.dval; break;
        case 146: r->DIMTFAC = s.dval; break;
        case 147: r->DIMGAP = s.dval; break;
        case 70: b(r->flags); break;
        case 71: b(r->DIMTOL); break;
        case 72: b(r->DIMLIM); break;
        case 73: b(r->DIMTIH); break;
        case 74: b(r->DIMTOH); break;
        case 75: b(r->DIMSE1); break;
        case 76: b(r->DIMSE2); break;
        case 77: b(r->DIMTAD); break;
        case 78: b(r->DIMZIN); break;
        case 170: b(r->DIMALT); break;
        case 171: b(r->DIMALTD); break;
        case 172: b(r->DIMTOFL); break;
        case 173: b(r->DIMSAH); break;
        case 174: b(r->DIMTIX); break;
        case 175: b(r->DIMSOXD); break;
        case 280: b(r->DIMJUST); break;
        case 281: b(r->DIMSD1); break;
        case 282: b(r->DIMSD2); break;
        case 283: b(r->DIMTOLJ); break;
        case 284: b(r->DIMTZIN); break;
        case 285: b(r->DIMALTZ); break;
        case 286: b(r->DIMALTTZ); break;
        case 287: b(r->DIMFIT); break;
        case 288: b(r->DIMUPT); break;
        case 176: r->DIMCLRD = s.i16; break;
        case 177: r->DIMCLRE = s.i16; break;
        case 178: r->DIMCLRT = s.i16; break;
        case 270: r->DIMUNIT = s.i16; break;
        case 271: r->DIMDEC = s.i16; break;
        case 272: r->DIMTDEC = s.i16; break;
        case 273: r->DIMALTU = s.i16; break;
        case 274: r->DIMALTTD = s.i16; break;
        case 275: r->DIMAUNIT = s.i16; break;
        case 340: r->DIMTXSTY = s.handle; break;
        default: break;
        }
    });
}

// Reads an LTYPE record with a loop of its own, because the groups 74, 75, 340, 46, 50, 44, 45 and
// 9 belong to the dash that the last group 49 opened. The variable dash is the index of that dash
// and is -1 until the first one comes.
int DwgKitDxfNextLinetype(DwgKitDrawing* d, DwgKitLinetypeRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitLinetypeDefaults(r);
    s.xdata.clear();
    if (hasXdata)
        *hasXdata = 0;
    if (!DwgKitDxfReadGroup(d) || s.code != 0 || s.value != "LTYPE")
        return 0;
    int dash = -1;
    // From version 5 on the dash texts start at offset 1 of the text area and byte 0 is left as
    // the defaults set it.
    size_t textUsed = d->version >= 5 ? 1 : 0;
    while (true) {
        // This call leaves the next record unread, so no seek back is needed as in ReadRecord.
        if (!DwgKitDxfReadRecordGroup(d))
            break;
        int code = s.code;
        if (code == 102 && s.value == "{ACAD_REACTORS") {
            ReadReactors(d, &r->reactors, &r->reactorCount);
            continue;
        }
        if (code >= 1000) {
            if (DwgKitDxfAddXdataGroup(d, code) && hasXdata)
                *hasXdata = 1;
            continue;
        }
        // Dashes beyond the record's room are read and dropped.
        DwgKitDash* cur = (dash >= 0 && dash < kDwgKitMaxDashes) ? &r->dashes[dash] : nullptr;
        switch (code) {
        case 2: SetName(r->name, s.value); break;
        case 3: SetText(r->description, s.value); break;
        case 5: r->handle = s.handle; break;
        case 360: r->xdictionary = s.handle; break;
        case 40: r->patternLength = s.dval; break;
        case 70: r->flags = static_cast<uint8_t>(s.i16); break;
        case 72: r->alignment = static_cast<uint8_t>(s.i16); break;
        // The stated count is held between 0 and the room in the record, since other code uses it
        // as a loop limit over the dashes.
        case 73: r->dashCount = static_cast<int16_t>(std::clamp<int>(s.i16, 0, kDwgKitMaxDashes)); break;
        case 49:
            // The index goes on counting past the record's room. Were it stopped at the last slot,
            // the properties of the surplus dashes would overwrite that slot's.
            ++dash;
            if (dash < kDwgKitMaxDashes)
                r->dashes[dash].length = s.dval;
            break;
        case 74:
            if (cur)
                cur->complexFlags = s.i16;
            break;
        case 75:
            if (cur)
                cur->shapeNumber = s.i16;
            break;
        case 340:
            if (cur)
                cur->style = s.handle;
            break;
        case 46:
            if (cur)
                cur->scale = s.dval;
            break;
        case 50:
            if (cur)
                cur->rotation = s.dval * kDwgKitDxfDegToRad;
            break;
        case 44:
            if (cur)
                cur->xOffset = s.dval;
            break;
        case 45:
            if (cur)
                cur->yOffset = s.dval;
            break;
        case 9:
            // Texts are packed one after another with a closing zero, and the dash keeps the
            // offset. With textUsed at 1, a text of three letters takes bytes 1 to 3, its zero
            // goes to 4 and the next text starts at 5. A text that no longer fits is dropped whole
            // and the dash keeps its default offset.
            if (cur && textUsed + s.value.size() + 1 <= kDwgKitLinetypeTextArea) {
                cur->textOffset = static_cast<int16_t>(textUsed);
                std::memcpy(r->textArea + textUsed, s.value.data(), s.value.size());
                r->textArea[textUsed + s.value.size()] = 0;
                textUsed += s.value.size() + 1;
            }
            break;
        default: break;
        }
    }
    // Group 73 may promise more dashes than follow: with a count of 4 and three groups 49, dash
    // ends at 2 and the count is lowered to 3. A count below the number of dashes read is left
    // alone.
    int dashes = std::min(dash + 1, kDwgKitMaxDashes);
    if (r->dashCount > dashes)
        r->dashCount = static_cast<int16_t>(dashes);
    return 1;
}

int DwgKitDxfNextClass(DwgKitDrawing* d, DwgKitClassRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    *r = DwgKitClassRecord();
    s.xdata.clear();
    int16_t isEntity = 0;
    // A class has no handle, reactors or extension dictionary, so there is no common part to fill.
    int ok = ReadRecord(d, "CLASS", nullptr, hasXdata, [&](int code) {
        switch (code) {
        case 1: SetText(r->dxfName, s.value); break;
        case 2: SetText(r->className, s.value); break;
        case 3: SetText(r->appName, s.value); break;
        // The group holds 32 bits, while the record keeps the low 16.
        case 90: r->proxyFlags = static_cast<int16_t>(s.i32); break;
        case 280: r->wasProxy = s.i16; break;
        case 281: isEntity = s.i16; break;
        default: break;
        }
    });
    // Group 281 tells entity classes (498) from object classes (499). When it is absent isEntity
    // is still 0 and the class counts as one of objects.
    r->itemKind = isEntity ? 498 : 499;
    return ok;
}

int DwgKitDxfNextBlockHeader(DwgKitDrawing* d, DwgKitBlockHeaderRecord* r, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitBlockHeaderDefaults(r);
    r->dependency = -1;
    // The end of the blocks is the end of the list of positions made by the scan, not a record
    // with another name as in the table readers.
    if (s.blockCursor >= s.blockPositions.size())
        return 0;
    // The cursor moves on before the record is read, so a record that fails is not tried again by
    // the next call.
    uint32_t position = s.blockPositions[s.blockCursor++];
    DwgKitDxfSeek(d, position);
    r->fileOffset = position;
    s.xdata.clear();
    int ok = ReadRecord(d, "BLOCK", r, hasXdata, [&](int code) {
        if (code == 2)
            SetName(r->name, s.value);
        else if (code == 70)
            r->flags = static_cast<uint8_t>(s.i16);
    });
    // A name that starts with an asterisk sets the anonymous bit even when group 70 lacks it. The
    // names of the two space blocks start so too and get the bit as well.
    if (r->name[0] == '*')
        r->flags |= 1;
    return ok;
}

int DwgKitDxfReadBlockName(DwgKitDrawing* d, DwgKitBlockHeaderRecord* r)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // Only the name and the two handles are reset; the other fields of the header keep what the
    // caller had in them, for this call adds to a header that was already read.
    r->name[0] = 0;
    r->handle = DwgKitHandle();
    r->xdictionary = DwgKitHandle();
    s.xdata.clear();
    // Extended data is still collected in the reader state here, but the caller is not told
    // whether there was any.
    return ReadRecord(d, "BLOCK_RECORD", r, nullptr, [&](int code) {
        if (code == 2)
            SetName(r->name, s.value);
    });
}

int DwgKitDxfSeekBlocks(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // Unlike the begin operations this one reports a missing table, since a file need not have
    // BLOCK_RECORD records.
    if (s.tableCount[kDwgKitTableBlockRecord] == 0)
        return 0;
    DwgKitDxfSeek(d, s.tablePos[kDwgKitTableBlockRecord]);
    return 1;
}

int DwgKitDxfReadMlineStyle(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    o->kind = kDwgKitObjMlineStyle;
    DwgKitObjectDefaults(d, o, data);
    s.xdata.clear();
    // The object record is not a table record, so the shared reader fills a local common part and
    // its fields are copied over afterwards. The reactor blob passes to the object with its
    // pointer.
    DwgKitTableCommon common;
    int ok = ReadRecord(
        d, "MLINESTYLE", &common, hasXdata,
        [&](int code) {
            switch (code) {
            case 2: SetName(data->name, s.value); break;
            case 3: SetText(data->description, s.value); break;
            case 51: data->startAngle = s.dval * kDwgKitDxfDegToRad; break;
            case 52: data->endAngle = s.dval * kDwgKitDxfDegToRad; break;
            case 62: data->fillColour = s.i16; break;
            case 70: data->flags = s.i16; break;
            case 71: data->elementCount = static_cast<uint8_t>(s.i16); break;
            default: break;
            }
        },
        true);
    o->handle = common.handle;
    o->reactors = common.reactors;
    o->reactorCount = common.reactorCount;
    o->xdictionary = common.xdictionary;
    if (!ok)
        return 0;
    data->elements = DwgKitBlobNew();
    DwgKitBlobCursor* c = DwgKitBlobOpenWrite(data->elements);
    int elements = 0;
    for (int i = 0; i < data->elementCount; ++i) {
        // An element starts as BYLAYER in both respects, colour 256 and linetype 0x7FFF, so a
        // group that is missing leaves a usable value.
        DwgKitMlineElement e{256, 0x7FFF, {}, 0};
        bool complete = true;
        // An element is three groups, 49, 62 and 6, accepted in any order. A group 0 among them
        // means that the record ended early: it is put back and the unfinished element is dropped.
        for (int g = 0; g < 3; ++g) {
            size_t before = s.pos;
            if (!DwgKitDxfReadGroup(d) || s.code == 0) {
                DwgKitDxfSeek(d, before);
                complete = false;
                break;
            }
            if (s.code == 49)
                e.offset = s.dval;
            else if (s.code == 62)
                e.colour = s.i16;
            else if (s.code == 6) {
                std::string name(s.value);
                DwgKitStrUpper(name.data());
                if (name == "BYLAYER")
                    e.linetypeIndex = 0x7FFF;
                else if (name == "BYBLOCK")
                    e.linetypeIndex = 0x7FFE;
                else {
                    // Elements refer to a linetype by its position in the drawing's list, so the
                    // linetype table has to be read before the multiline styles. A name that is
                    // not found leaves 0x7FFF, that is BYLAYER.
                    int16_t k = 0;
                    e.linetypeIndex = 0x7FFF;
                    for (DwgKitListNode* n = d->linetypes->first; n; n = n->next, ++k)
                        if (name == DwgKitNodeRecord<DwgKitLinetypeRecord>(n).name) {
                            e.linetypeIndex = k;
                            break;
                        }
                }
            }
        }
        if (!complete)
            break;
        DwgKitBlobWrite(c, &e, sizeof e);
        ++elements;
    }
    DwgKitBlobClose(c);
    // The count from group 71 is replaced by the number of elements really stored, so that it
    // agrees with the blob.
    data->elementCount = static_cast<uint8_t>(elements);
    // Pass over whatever the record holds after its elements.
    while (true) {
        if (!DwgKitDxfReadRecordGroup(d))
            break;
        // Extended data comes after the elements, out of reach of ReadRecord, which stopped at the
        // first group 49; it is collected here.
        if (s.code >= 1000 && DwgKitDxfAddXdataGroup(d, s.code) && hasXdata)
            *hasXdata = 1;
    }
    return 1;
}
