/*
 * Reads entities one at a time from the shared reader state into a common record and a
 * type-specific data block. The name after group 0 picks the type, and groups are then handled
 * until the next group 0, which is put back so that the next call starts on it. Simple types are
 * filled through a field table, others by a switch, and nested runs by the helpers of the complex
 * entity reader. Lists of unknown length gather in local vectors and become blobs once the entity
 * ends. Names of layers, linetypes, styles and blocks stay as text in the reader state.
 */
#include "dwgkit/dxf/DxfReader.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfEntityTable.h"
#include "dwgkit/dxf/DxfProxyStream.h"
#include "dwgkit/dxf/DxfTypeNames.h"

#include <algorithm>
#include <cmath>

namespace {

// Types the reader stores; the others are passed over.
bool Supported(int type)
{
    // Lightweight polylines, hatches, images and OLE frames are missing here because their type
    // numbers are looked up for the drawing at hand; the caller accepts them through flags of
    // their own.
    switch (type) {
    case kDwgKitLine:
    case kDwgKitPoint:
    case kDwgKitCircle:
    case kDwgKitShape:
    case kDwgKitEllipse:
    case kDwgKitText:
    case kDwgKitArc:
    case kDwgKitTrace:
    case kDwgKitSolid:
    case kDwgKitBlock:
    case kDwgKitEndblk:
    case kDwgKitInsert:
    case kDwgKitAttdef:
    case kDwgKitAttrib:
    case kDwgKitSeqend:
    case kDwgKitPolyline:
    case kDwgKitVertex:
    case kDwgKit3dFace:
    case kDwgKitDimension:
    case kDwgKitViewport:
    case kDwgKitRay:
    case kDwgKitXline:
    case kDwgKitMtext:
    case kDwgKitSpline:
    case kDwgKitTolerance:
    case kDwgKitLeader:
    case kDwgKitMline:
    case kDwgKitRegion:
    case kDwgKit3dSolid:
    case kDwgKitBody: return true;
    default: return false;
    }
}

// The index in the name table is the type number, and 0 means the name is not a built-in one.
// Slots with no name are skipped so that an empty value cannot match them. The name of a 3D line
// gives the plain line type, so both share one record.
int TypeOfName(std::string_view name)
{
    for (int i = 1; i < 36; ++i)
        if (kDwgKitDxfTypeNames[i][0] && name == kDwgKitDxfTypeNames[i])
            return i == kDwgKit3dLine ? kDwgKitLine : i;
    return 0;
}

// Axis 0 is x and 1 is y; any other value sets z.
void SetP(DwgKitPoint3& p, int axis, double v)
{
    if (axis == 0)
        p.x = v;
    else if (axis == 1)
        p.y = v;
    else
        p.z = v;
}

// Stores a point group: base code (10..18), x/y/z by the decade.
bool PointGroup(int code, int base, DwgKitPoint3& p, double v)
{
    // With base 11, codes 11, 21 and 31 give axes 0, 1 and 2. The leader's directions use it too,
    // with bases 211 to 213.
    if (code == base || code == base + 10 || code == base + 20) {
        SetP(p, (code - base) / 10, v);
        return true;
    }
    return false;
}

// The array reference lets the compiler supply the field's size, so the copy is given the right
// limit for whichever field is passed.
template <size_t N>
void CaretText(char (&field)[N], std::string_view v)
{
    std::string decoded;
    DwgKitDxfDecodeCaret(decoded, v);
    DwgKitCopyText(field, N, decoded.data(), decoded.size());
}

// Reads a group text and attributes share: the value, style, alignment point, size, angles,
// generation and horizontal justification. False for any other group.
template <typename Text>
bool TextLayoutGroup(DwgKitDxfReaderState& s, DwgKitEntityData* data, Text& t, int code, double v)
{
    // Works for both records because they name these fields alike. Groups 73 and 74 are left to
    // the caller, since 73 is the vertical justification in a text but the field length in an
    // attribute. Group 31 is not taken, so the alignment point gets no z here.
    switch (code) {
    case 1: CaretText(data->textValue, s.value); return true;
    case 7: s.entStyle.assign(s.value); return true;
    case 11: t.alignment.x = v; return true;
    case 21: t.alignment.y = v; return true;
    case 40: t.height = v; return true;
    case 41: t.widthFactor = v; return true;
    case 50: t.rotation = v * kDwgKitDxfDegToRad; return true;
    case 51: t.oblique = v * kDwgKitDxfDegToRad; return true;
    case 71: t.generation = static_cast<uint8_t>(s.i16); return true;
    case 72: t.hJustify = static_cast<uint8_t>(s.i16); return true;
    default: return false;
    }
}

// Gives the fields with a default their starting value: what a file leaves out.
void LayoutDefaults(const DwgKitDxfEntityLayout& layout, DwgKitEntityData* data)
{
    // Must run after the data is cleared and before the first group is read, or it would be wiped
    // or would overwrite what the file says.
    for (const DwgKitDxfEntityField& f : layout.fields) {
        if (f.omit != kDxfOmitDefault)
            continue;
        // The template type must match how the field is stored, as the value is written straight
        // into the data block: two bytes for a short, a double for the other kinds.
        if (f.kind == kDxfFieldShort)
            DwgKitDxfFieldOf<int16_t>(*data, f) = static_cast<int16_t>(f.defaultValue);
        else
            DwgKitDxfFieldOf<double>(*data, f) = f.defaultValue;
    }
}

// Stores a group of an entity read through its layout; groups of no field are passed over.
void LayoutGroup(DwgKitDxfReaderState& s, const DwgKitDxfEntityLayout& layout, DwgKitEntityData* data, int code,
                 double v)
{
    // The first field that holds the code takes the group and ends the search, so the order of the
    // table matters if two fields could hold the same code.
    for (const DwgKitDxfEntityField& f : layout.fields) {
        if (!f.Holds(code))
            continue;
        switch (f.kind) {
        case kDxfFieldPoint:
        case kDxfFieldPoint3:
        case kDxfFieldLinePoint:
        // The axis comes from the distance to the field's first code: for a field at 10, code 30
        // gives (30 - 10) / 10 = 2, which is z.
        case kDxfFieldDirection: SetP(DwgKitDxfFieldOf<DwgKitPoint3>(*data, f), (code - f.code) / 10, v); break;
        case kDxfFieldReal:
        case kDxfFieldDouble: DwgKitDxfFieldOf<double>(*data, f) = v; break;
        case kDxfFieldAngle: DwgKitDxfFieldOf<double>(*data, f) = v * kDwgKitDxfDegToRad; break;
        case kDxfFieldShort:
        case kDxfFieldShortLowByte:
        case kDxfFieldFlag: DwgKitDxfFieldOf<int16_t>(*data, f) = s.i16; break;
        case kDxfFieldShapeName:
            // The name is cut to 32 characters and put in upper case in place.
            s.entShape.assign(s.value.substr(0, 32));
            DwgKitStrUpper(s.entShape.data());
            break;
        case kDxfFieldBlockName: s.entBlock.assign(s.value); break;
        default: break;
        }
        return;
    }
}

// Spreads the single height of group 38 over the z of the type's points. Groups are applied in
// file order, so a z that comes later replaces it, and a 38 that comes after the points replaces
// their z. Types not listed ignore it.
void ApplyElevation(int type, DwgKitEntityData* data, double e)
{
    switch (type) {
    case kDwgKitLine:
        data->line.start.z = e;
        data->line.end.z = e;
        break;
    case kDwgKitPoint: data->point.position.z = e; break;
    case kDwgKitCircle: data->circle.centre.z = e; break;
    case kDwgKitShape: data->shape.insertion.z = e; break;
    case kDwgKitEllipse: data->ellipse.centre.z = e; break;
    case kDwgKitText: data->text.insertion.z = e; break;
    case kDwgKitArc: data->arc.centre.z = e; break;
    case kDwgKitTrace:
    case kDwgKitSolid:
        for (auto& c : data->corners.corner)
            c.z = e;
        break;
    case kDwgKitBlock: data->block.base.z = e; break;
    case kDwgKitInsert: data->insert.insertion.z = e; break;
    case kDwgKitAttdef:
    case kDwgKitAttrib: data->attrib.insertion.z = e; break;
    case kDwgKitPolyline: data->polyline.elevation = e; break;
    case kDwgKitVertex: data->vertex.location.z = e; break;
    case kDwgKit3dFace:
        for (auto& c : data->face.corner)
            c.z = e;
        break;
    case kDwgKitDimension: data->dimension.insertion.z = e; break;
    case kDwgKitRay:
    case kDwgKitXline: data->ray.base.z = e; break;
    case kDwgKitMtext: data->mtext.insertion.z = e; break;
    default: break;
    }
}

// Passes over a group list "{NAME ... }" and returns the first handle of the given code in it.
DwgKitHandle SkipAppGroup(DwgKitDrawing* d, int handleCode)
{
    // Called when the opening 102 has just been read; the next 102 closes the list. A handle code
    // of -1 matches no group, so the call then just skips. If nothing matches, the default handle
    // is returned.
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitHandle first;
    bool have = false;
    while (true) {
        if (!DwgKitDxfReadRecordGroup(d))
            break;
        if (s.code == 102)
            break;
        if (s.code == handleCode && !have) {
            first = s.handle;
            have = true;
        }
    }
    return first;
}

// One lightweight polyline vertex while its groups arrive. Bulge and widths come after the point
// and may be missing, so they start at 0.
struct LwVertex {
    double x = 0, y = 0, bulge = 0, start = 0, end = 0;
};

} // namespace

// These are defined in DxfComplexEntityReader.cpp. A changed parameter list must be changed in
// both places, or the program will not link.
void DwgKitDxfReadForeignProxyGroup(DwgKitDrawing* d, DwgKitEntityRecord* c, DwgKitProxyData& p);
void DwgKitDxfReadImageGroup(DwgKitDrawing* d, DwgKitImageData& image);
void DwgKitDxfReadOle2FrameGroup(DwgKitDrawing* d, DwgKitOle2FrameData& o);
int DwgKitDxfReadMlineVertices(DwgKitDrawing* d, const DwgKitMlineData& m, std::vector<uint8_t>& out);
void DwgKitDxfReadHatchPaths(DwgKitDrawing* d, DwgKitHatchData& h, int32_t pathCount, bool keepHandles);
void DwgKitDxfReadHatchLines(DwgKitDrawing* d, DwgKitHatchData& h, int16_t lineCount);
void DwgKitDxfReadHatchSeeds(DwgKitDrawing* d, DwgKitHatchData& h, int32_t seedCount);

// Turns caret codes back into control characters: "^J" becomes 74 - 64 = 10, a line feed, and "^"
// followed by a space becomes a plain caret. A caret at the very end is kept. The output is
// cleared first, so the text must not be a view of the same string.
void DwgKitDxfDecodeCaret(std::string& out, std::string_view text)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '^' && i + 1 < text.size()) {
            // A caret at an odd index after a byte of 0x80 or more is kept as it stands, and the
            // character after it is then read normally. In double-byte code pages the second byte
            // of a character can have the caret's value.
            if (i % 2 == 1 && (static_cast<unsigned char>(text[i - 1]) & 0x80)) {
                out += ch;
                continue;
            }
            char next = text[++i];
            out += next == ' ' ? '^' : static_cast<char>(next - 64);
            continue;
        }
        out += ch;
    }
}

// Fills the record and data with the next entity it can store and returns 1, or returns 0 at the
// end of the entities or on an error. The outer loop runs once per entity and goes round again for
// those it passes over; the inner loop takes one group at a time. The blobs built along the way
// are handed over inside the record and the data.
int DwgKitDxfNextEntity(DwgKitDrawing* d, DwgKitEntityRecord* c, DwgKitEntityData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // This number belongs to the drawing, not to the format. When it is 0 the name test below is
    // off and the entity is treated as one of an unknown kind.
    int16_t lwCode = DwgKitLwPolylineTypeCode(d);
    // Files read as R12 get new handles and no objects: references to other objects are not kept.
    bool keepReferences = d->version >= 5 && !d->readAsOlder;
    while (true) {
        // Extended data belongs to one entity, so it is emptied on each round, also after an
        // entity that was passed over.
        s.xdata.clear();
        s.xdataOverflow = false;
        if (hasXdata)
            *hasXdata = 0;
        // The end of the entities section is not tested inside a block, where the position has no
        // relation to it.
        if (!s.insideBlock && s.pos >= s.entitiesEnd)
            return 0;
        // An entity must begin with group 0. Anything else ends the reading, as the section's end
        // does.
        if (!DwgKitDxfReadGroup(d) || s.value == "ENDSEC" || s.code != 0)
            return 0;
        int type = TypeOfName(s.value);
        bool lw = false;
        if (type == 0 && lwCode != 0 && s.value == "LWPOLYLINE") {
            type = lwCode;
            lw = true;
        }
        int16_t hatchCode = DwgKitHatchTypeCode(d);
        bool hatch = false;
        if (type == 0 && hatchCode != 0 && s.value == "HATCH") {
            type = hatchCode;
            hatch = true;
        }
        int16_t imageCode = DwgKitImageTypeCode(d);
        bool image = false;
        // An image refers to its definition by handle, so it is taken just when references are
        // kept. The same holds for OLE frames below.
        if (type == 0 && imageCode != 0 && keepReferences && s.value == "IMAGE") {
            type = imageCode;
            image = true;
        }
        const int16_t oleCode = DwgKitOle2FrameTypeCode(d);
        const bool ole = type == 0 && oleCode != 0 && keepReferences && s.value == "OLE2FRAME";
        if (ole)
            type = oleCode;
        // An entity of a class the toolkit does not model is kept as proxy data. Files read as R12
        // lose their handles and objects, so such an entity could keep no references: it is passed over.
        int16_t proxyClass = 0;
        // Hatches and images are kept out of the proxy path by name: if the tests above did not
        // take them, they are passed over even when a class lists them.
        if (type == 0 && s.value != "HATCH" && s.value != "IMAGE" && d->version >= 5 && !d->readAsOlder) {
            for (DwgKitListNode* n = d->classes->first; n; n = n->next) {
                const auto& cls = DwgKitNodeRecord<DwgKitClassRecord>(n);
                // The class must both carry the entity's name and be marked as one for entities.
                // The first match in the list decides.
                if (cls.itemKind == kDwgKitProxyEntity && s.value == cls.dxfName) {
                    proxyClass = cls.number;
                    type = kDwgKitProxyEntity;
                    break;
                }
            }
        }
        bool proxy = type == kDwgKitProxyEntity;
        // A proxy entity written by another program: its class number comes with group 91.
        bool foreign = type == 0 && keepReferences && (s.value == "ACAD_PROXY_ENTITY" || s.value == "ACAD_ZOMBIE_ENTITY");
        // 500 is a placeholder that gets the entity past the test below. Group 91 may replace it,
        // and the steps after the inner loop settle the final type.
        if (foreign)
            type = 500;
        if (type == 0 || !(Supported(type) || lw || proxy || hatch || foreign || image || ole)) {
            // Pass over an entity the reader does not store.
            while (true) {
                size_t before = s.pos;
                if (!DwgKitDxfReadGroup(d))
                    return 0;
                if (s.code == 0) {
                    // The group 0 found here names the next entity, so it is put back for the
                    // outer loop to read.
                    DwgKitDxfSeek(d, before);
                    break;
                }
            }
            continue;
        }

        *c = DwgKitEntityRecord();
        c->type = static_cast<int16_t>(type);
        data->Clear();
        // These texts live in the reader state and would otherwise carry over from the entity
        // before. The values set here hold when the file leaves the group out.
        s.entLinetype.assign("BYLAYER", 7);
        s.entLayer.assign(1, '0');
        s.entStyle.assign("STANDARD", 8);
        s.entShape.clear();
        s.entBlock.clear();
        s.entDimStyle.clear();
        // When a layout is found, its table handles the entity's own groups and the long switch
        // below is not reached.
        const DwgKitDxfEntityLayout* layout = DwgKitDxfFindEntityLayout(type);
        if (layout)
            LayoutDefaults(*layout, data);
        // Values that must stand when the file omits their group, such as a width factor of 1 or a
        // direction along x. They are set after the data is cleared and before any group is read.
        switch (type) {
        case kDwgKitText: data->text.widthFactor = 1; break;
        case kDwgKitAttdef:
        case kDwgKitAttrib: data->attrib.widthFactor = 1; break;
        case kDwgKitMtext: data->mtext.direction = {1, 0, 0}; break;
        case kDwgKitTolerance: data->tolerance.direction = {1, 0, 0}; break;
        case kDwgKitLeader:
            data->leader.horizontalDirection = {1, 0, 0};
            data->leader.arrowhead = 1;
            break;
        case kDwgKitViewport:
            data->viewport.onFlag = 1;
            data->viewport.dependency = -1;
            break;
        default: break;
        }

        // List items gather in these locals because how many will really come is known just at the
        // entity's end. The record's counts are then taken from what was gathered.
        std::vector<LwVertex> lwVertices;
        bool lwHaveVertex = false;
        LwVertex lwCurrent;
        std::string mtextBlob;
        bool mtextInBlob = false;
        std::vector<double> knots, weights, control, fit;
        std::string modeler;
        std::vector<DwgKitPoint3> leaderVertices;
        std::vector<uint8_t> mlineBytes;
        DwgKitProxyStream stream;
        // The stream has to be open before the first group, since the groups are added to it in
        // the order they arrive.
        if (proxy)
            DwgKitDxfBeginProxyStream(stream, kDwgKitProxyEntity, proxyClass);

        bool embedded = false;
        while (true) {
            size_t before = s.pos;
            if (!DwgKitDxfReadGroup(d)) {
                // These two errors give the entity up: the blobs listed here are freed, because
                // the caller gets 0 and no record to free them from. After another failed read the
                // entity simply ends and is finished with the groups it has.
                if (DwgKitLastError() == 297 || DwgKitLastError() == 298) {
                    DwgKitBlobFree(c->reactors);
                    c->reactors = nullptr;
                    if (image) {
                        DwgKitBlobFree(data->image.clipBoundary);
                        DwgKitBlobFree(data->image.graphics);
                    }
                    if (ole)
                        DwgKitBlobFree(data->ole.data);
                    if (hatch) {
                        DwgKitBlobFree(data->hatch.paths);
                        DwgKitBlobFree(data->hatch.lines);
                        DwgKitBlobFree(data->hatch.boundaryHandles);
                        DwgKitBlobFree(data->hatch.seeds);
                    }
                    DwgKitBlobFree(stream.ids);
                    DwgKitBlobFree(stream.graphics);
                    return 0;
                }
                break;
            }
            int code = s.code;
            if (code == 0) {
                // The next entity's group 0 goes back, so that the next call finds it.
                DwgKitDxfSeek(d, before);
                break;
            }
            // This test must come before the common groups, which would put the extrusion into the
            // record. For a proxy it belongs in the stream with the class's own data.
            if (proxy && code >= 210 && code <= 230) {
                DwgKitDxfStreamGroup(d, stream);
                continue;
            }
            // An embedded object (group 101 on) repeats the entity's group codes with other meanings.
            embedded = embedded || code == 101;
            // Group 101 and what follows are dropped up to the entity's end, except extended data.
            // Without this, a second group 10 of an MTEXT would overwrite its insertion point.
            if (embedded && code < 1000)
                continue;
            // Common groups.
            if (code >= 1000) {
                // The flag is raised when the group was accepted, not merely seen.
                if (DwgKitDxfAddXdataGroup(d, code) && hasXdata)
                    *hasXdata = 1;
                continue;
            }
            // These codes mean the same for the types read here. Their cases all go on to the next
            // group, so the code for single types below never sees them.
            switch (code) {
            case 5: c->handle = s.handle; continue;
            case 6:
                s.entLinetype.assign(s.value);
                continue;
            case 8:
                s.entLayer.assign(s.value);
                continue;
            case 38:
                // The lightweight polyline's type number varies with the drawing, so it cannot be
                // a case in ApplyElevation and is handled apart.
                if (lw)
                    data->lwpolyline.elevation = s.dval;
                else
                    ApplyElevation(type, data, s.dval);
                continue;
            case 39: c->thickness = s.dval; continue;
            case 48: c->linetypeScale = s.dval; continue;
            case 62: c->colour = s.i16; continue;
            case 60:
                // The bit is set or cleared, so a repeated group takes the place of the earlier
                // one.
                c->flags = s.i16 ? (c->flags | kDwgKitEntityInvisible) : (c->flags & ~kDwgKitEntityInvisible);
                continue;
            case 67:
                c->flags = s.i16 ? (c->flags | kDwgKitEntityPaperSpace) : (c->flags & ~kDwgKitEntityPaperSpace);
                continue;
            case 102:
                if (s.value == "{ACAD_REACTORS") {
                    DwgKitHandle h = SkipAppGroup(d, 330);
                    // One reactor at most is kept, the first 330 of the list. The test on the
                    // existing blob makes a second list a no-op instead of a leak.
                    if (!h.IsNull() && !c->reactors && keepReferences) {
                        c->reactors = DwgKitBlobNew();
                        DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(c->reactors);
                        DwgKitBlobWriteHandle(cur, h);
                        DwgKitBlobClose(cur);
                        c->reactorCount = 1;
                    }
                } else if (s.value == "{ACAD_XDICTIONARY") {
                    DwgKitHandle h = SkipAppGroup(d, 360);
                    if (keepReferences)
                        c->xdictionary = h;
                } else if (!s.value.empty() && s.value[0] == '{') {
                    SkipAppGroup(d, -1);
                }
                continue;
            case 210: c->extrusion.x = s.dval; continue;
            case 220: c->extrusion.y = s.dval; continue;
            case 230: c->extrusion.z = s.dval; continue;
            default: break;
            }
            double v = s.dval;
            // The special types come before the shared switch, each with its own meaning for the
            // same codes, and all of them go on to the next group when done.
            if (hatch) {
                DwgKitHatchData& h = data->hatch;
                switch (code) {
                case 2: DwgKitCopyText(h.pattern, sizeof h.pattern, s.value.data(), s.value.size()); break;
                case 10: h.elevation.x = v; break;
                case 20: h.elevation.y = v; break;
                case 30: h.elevation.z = v; break;
                case 41: h.scale = v; break;
                case 47: h.pixelSize = v; break;
                case 52: h.angle = v * kDwgKitDxfDegToRad; break;
                case 70: h.solid = s.i16; break;
                // Without references the boundary handles are dropped, so the hatch must not claim
                // to be tied to its boundary.
                case 71: h.associative = keepReferences ? s.i16 : 0; break;
                case 75: h.style = s.i16; break;
                case 76: h.patternType = s.i16; break;
                case 77: h.doubleFlag = s.i16; break;
                // Groups 78, 91 and 98 are counts. Their helpers read on from here through the
                // whole run, and this loop continues with the first group they leave.
                case 78: DwgKitDxfReadHatchLines(d, h, s.i16); break;
                case 91: DwgKitDxfReadHatchPaths(d, h, s.i32, keepReferences); break;
                case 98: DwgKitDxfReadHatchSeeds(d, h, s.i32); break;
                default: break;
                }
                continue;
            }
            if (proxy) {
                DwgKitDxfStreamGroup(d, stream);
                continue;
            }
            if (foreign) {
                DwgKitDxfReadForeignProxyGroup(d, c, data->proxy);
                continue;
            }
            if (image) {
                DwgKitDxfReadImageGroup(d, data->image);
                continue;
            }
            if (ole) {
                DwgKitDxfReadOle2FrameGroup(d, data->ole);
                continue;
            }
            if (lw) {
                DwgKitLwPolylineData& l = data->lwpolyline;
                switch (code) {
                // A group 10 starts a new vertex and so completes the one before. The last vertex
                // has no successor and is added after the loop.
                case 10:
                    if (lwHaveVertex)
                        lwVertices.push_back(lwCurrent);
                    lwCurrent = LwVertex{};
                    lwCurrent.x = v;
                    lwHaveVertex = true;
                    // The y value is read at once, as the group right after x. If the entity ends
                    // here, the group 0 goes back so that the loop can see it.
                    if (DwgKitDxfReadGroup(d) && s.code != 0)
                        lwCurrent.y = s.dval;
                    else
                        DwgKitDxfSeek(d, s.groupStart);
                    break;
                case 40: lwCurrent.start = v; break;
                case 41: lwCurrent.end = v; break;
                case 42: lwCurrent.bulge = v; break;
                case 43:
                    l.constantWidth = v;
                    // A constant width of 0 does not set the flag.
                    if (v != 0)
                        l.flags |= kDwgKitLwConstantWidth;
                    break;
                case 70:
                    // The file's bits are translated to the toolkit's own flags: a value of 129
                    // holds both 1 and 128, so it sets closed and linetype generation.
                    if (s.i16 & 1)
                        l.flags |= kDwgKitLwClosed;
                    if (s.i16 & 128)
                        l.flags |= kDwgKitLwPlinegen;
                    break;
                // Just provisional, as the number of vertices really read replaces it at the end.
                case 90: l.vertexCount = s.i32; break;
                default: break;
                }
                continue;
            }
            if (layout) {
                LayoutGroup(s, *layout, data, code, v);
                continue;
            }
            switch (type) {
            case kDwgKitText: {
                DwgKitTextData& t = data->text;
                // The insertion point is tried first, then the groups shared with attributes. What
                // remains for a text is its vertical justification in group 73.
                if (PointGroup(code, 10, t.insertion, v) || TextLayoutGroup(s, data, t, code, v))
                    break;
                if (code == 73)
                    t.vJustify = static_cast<uint8_t>(s.i16);
                break;
            }
            case kDwgKitAttdef:
            case kDwgKitAttrib: {
                DwgKitAttribData& a = data->attrib;
                if (PointGroup(code, 10, a.insertion, v) || TextLayoutGroup(s, data, a, code, v))
                    break;
                switch (code) {
                case 2: DwgKitCopyText(data->tag, sizeof data->tag, s.value.data(), s.value.size()); break;
                case 3:
                    // An attribute has no prompt, so group 3 counts for definitions alone.
                    if (type == kDwgKitAttdef)
                        DwgKitCopyText(data->prompt, sizeof data->prompt, s.value.data(), s.value.size());
                    break;
                case 70: a.flags = static_cast<uint8_t>(s.i16); break;
                case 73: a.fieldLength = s.i16; break;
                case 74: a.vJustify = static_cast<uint8_t>(s.i16); break;
                default: break;
                }
                break;
            }
            case kDwgKitBlock:
                if (PointGroup(code, 10, data->block.base, v))
                    break;
                // Group 3 wins in either order: it overwrites a name from group 2, while a 2 that
                // comes later finds the name filled and is ignored.
                if (code == 3 || (code == 2 && !data->block.name[0]))
                    DwgKitCopyText(data->block.name, sizeof data->block.name, s.value.data(), s.value.size());
                else if (code == 1)
                    DwgKitCopyText(data->block.xrefPath, sizeof data->block.xrefPath, s.value.data(), s.value.size());
                break;
            case kDwgKitPolyline: {
                DwgKitPolylineData& p = data->polyline;
                switch (code) {
                // Of the polyline's point just z is used, as its elevation; x and y are dropped.
                case 30: p.elevation = v; break;
                case 40: p.startWidth = v; break;
                case 41: p.endWidth = v; break;
                case 70: p.flags = s.i16; break;
                case 71: p.mCount = s.i16; break;
                case 72: p.nCount = s.i16; break;
                case 73: p.mSmooth = s.i16; break;
                case 74: p.nSmooth = s.i16; break;
                case 75: p.curveType = s.i16; break;
                default: break;
                }
                break;
            }
            case kDwgKitVertex: {
                DwgKitVertexData& x = data->vertex;
                if (PointGroup(code, 10, x.location, v))
                    break;
                switch (code) {
                // The mark lets a width of 0 written in the file be told from a width the file
                // left out.
                case 40:
                    x.startWidth = v;
                    x.startGiven = 1;
                    break;
                case 41:
                    x.endWidth = v;
                    x.endGiven = 1;
                    break;
                case 42: x.bulge = v; break;
                case 50: x.tangent = v * kDwgKitDxfDegToRad; break;
                case 70: x.flags = s.i16; break;
                case 71:
                case 72:
                case 73:
                // Codes 71 to 74 fill indices 0 to 3.
                case 74: x.face[code - 71] = s.i16; break;
                default: break;
                }
                break;
            }
            case kDwgKitDimension: {
                DwgKitDimensionData& m = data->dimension;
                // The calls stop at the first base that fits. The bases are less than 10 apart, so
                // no code can fit two of them.
                if (PointGroup(code, 10, m.def10, v) || PointGroup(code, 11, m.textMiddle, v) ||
                    PointGroup(code, 13, m.def13, v) || PointGroup(code, 14, m.def14, v) ||
                    PointGroup(code, 15, m.def15, v) || PointGroup(code, 16, m.def16, v))
                    break;
                // Group 12 is tested apart because it must also record that the file gave an
                // insertion point.
                if (PointGroup(code, 12, m.insertion, v)) {
                    m.insertionGiven = 1;
                    break;
                }
                switch (code) {
                case 1: DwgKitCopyText(data->textValue, sizeof data->textValue, s.value.data(), s.value.size()); break;
                case 2: s.entBlock.assign(s.value); break;
                case 3: s.entDimStyle.assign(s.value); break;
                case 40: m.leaderLength = v; break;
                case 50: m.rotation = v * kDwgKitDxfDegToRad; break;
                case 51: m.horizontalDirection = v * kDwgKitDxfDegToRad; break;
                case 52: m.oblique = v * kDwgKitDxfDegToRad; break;
                case 53: m.textRotation = v * kDwgKitDxfDegToRad; break;
                case 54: m.angle54 = v * kDwgKitDxfDegToRad; break;
                case 70: m.dimType = static_cast<uint8_t>(s.i16); break;
                default: break;
                }
                break;
            }
            case kDwgKitSpline: {
                DwgKitSplineData& sp = data->spline;
                if (PointGroup(code, 12, sp.startTangent, v) || PointGroup(code, 13, sp.endTangent, v))
                    break;
                switch (code) {
                // Control points lie flat as x, y, z in one vector. Group 10 adds all three, with
                // y and z at 0, so a point whose later groups are missing still takes three places
                // and the points after it stay aligned.
                case 10: control.insert(control.end(), {v, 0, 0}); break;
                case 20:
                    // A y with no point before it is dropped; on an empty vector the index would
                    // run below zero. Otherwise size - 2 is the y of the last point.
                    if (!control.empty())
                        control[control.size() - 2] = v;
                    break;
                case 30:
                    if (!control.empty())
                        control.back() = v;
                    break;
                case 11: fit.insert(fit.end(), {v, 0, 0}); break;
                case 21:
                    if (!fit.empty())
                        fit[fit.size() - 2] = v;
                    break;
                case 31:
                    if (!fit.empty())
                        fit.back() = v;
                    break;
                case 40: knots.push_back(v); break;
                // Weights are gathered apart from the points and paired with them by position
                // after the loop.
                case 41: weights.push_back(v); break;
                case 42: sp.knotTolerance = v; break;
                case 43: sp.controlTolerance = v; break;
                case 44: sp.fitTolerance = v; break;
                case 70: sp.flags = s.i16; break;
                case 71: sp.degree = s.i16; break;
                default: break;
                }
                break;
            }
            case kDwgKitLeader: {
                DwgKitLeaderData& l = data->leader;
                if (PointGroup(code, 211, l.horizontalDirection, v) || PointGroup(code, 212, l.blockOffset, v) ||
                    PointGroup(code, 213, l.annotationOffset, v))
                    break;
                switch (code) {
                // Group 10 opens a vertex with y and z at 0, and groups 20 and 30 then fill in the
                // last one. Either of them is ignored while there is no vertex.
                case 10: leaderVertices.push_back({v, 0, 0}); break;
                case 20:
                    if (!leaderVertices.empty())
                        leaderVertices.back().y = v;
                    break;
                case 30:
                    if (!leaderVertices.empty())
                        leaderVertices.back().z = v;
                    break;
                case 3:
                    s.entDimStyle.assign(s.value);
                    break;
                case 40: l.textHeight = v; break;
                case 41: l.textWidth = v; break;
                case 71: l.arrowhead = static_cast<uint8_t>(s.i16); break;
                case 72: l.pathType = static_cast<uint8_t>(s.i16); break;
                case 73: l.creation = s.i16; break;
                case 74: l.hookDirection = static_cast<uint8_t>(s.i16); break;
                case 75: l.hookline = static_cast<uint8_t>(s.i16); break;
                case 77: l.colour = s.i16; break;
                case 340:
                    if (keepReferences)
                        l.annotation = s.handle;
                    break;
                default: break;
                }
                break;
            }
            case kDwgKitMline: {
                DwgKitMlineData& m = data->mline;
                if (PointGroup(code, 10, m.start, v))
                    break;
                switch (code) {
                case 2: s.entMlineStyle.assign(s.value); break;
                case 40: m.scale = v; break;
                case 70: m.justification = s.i16; break;
                case 71: m.flags = s.i16; break;
                case 72: m.vertexCount = s.i16; break;
                case 73: m.elementCount = s.i16; break;
                case 340:
                    // The style's name from group 2 is kept in any case; the handle is kept just
                    // when references are.
                    if (keepReferences)
                        m.style = s.handle;
                    break;
                case 11:
                    // The vertex reader expects to read the first group 11 itself, so the position
                    // goes back to before it.
                    DwgKitDxfSeek(d, before);
                    // The count from group 72 limits the reader and is then replaced by the number
                    // of vertices read. Groups 72 and 73 must therefore come before the first
                    // vertex.
                    m.vertexCount = static_cast<int16_t>(DwgKitDxfReadMlineVertices(d, m, mlineBytes));
                    break;
                default: break;
                }
                break;
            }
            case kDwgKitTolerance:
                if (PointGroup(code, 10, data->tolerance.insertion, v) ||
                    PointGroup(code, 11, data->tolerance.direction, v))
                    break;
                if (code == 1)
                    CaretText(data->textValue, s.value);
                else if (code == 3) {
                    s.entDimStyle.assign(s.value);
                }
                break;
            case kDwgKitRegion:
            case kDwgKit3dSolid:
            case kDwgKitBody:
                // The modeler data: each printable character c is stored as 159 - c.
                if (code == 1 || code == 3) {
                    for (char ch : s.value) {
                        unsigned char u = static_cast<unsigned char>(ch);
                        // The step is its own inverse: "A" is 65 and becomes 94, and 94 becomes 65
                        // again. It maps 33 to 126 onto the same range, and spaces and other
                        // characters outside it pass unchanged.
                        modeler.push_back(u >= 33 && u <= 126 ? static_cast<char>(159 - u) : ch);
                    }
                    if (code == 1)
                        modeler += "\r\n";
                }
                break;
            case kDwgKitMtext: {
                DwgKitMtextData& m = data->mtext;
                if (PointGroup(code, 10, m.insertion, v) || PointGroup(code, 11, m.direction, v))
                    break;
                switch (code) {
                case 1:
                case 3: {
                    std::string decoded;
                    DwgKitDxfDecodeCaret(decoded, s.value);
                    // Long text comes as pieces in group 3 with the rest in group 1. Once a piece
                    // has been seen, a group 1 is added to the text instead of starting it.
                    if (code == 3 || mtextInBlob) {
                        mtextInBlob = true;
                        mtextBlob += decoded;
                    } else {
                        DwgKitCopyText(data->textValue, kDwgKitMtextFieldSize, decoded.data(), decoded.size());
                        // The full text is kept beside the fixed field, so that its length can be
                        // checked after the loop.
                        mtextBlob = decoded;
                    }
                    break;
                }
                case 7: s.entStyle.assign(s.value); break;
                case 40: m.height = v; break;
                case 41: m.referenceWidth = v; break;
                case 71: m.attachment = static_cast<uint8_t>(s.i16); break;
                case 72: m.drawingDirection = static_cast<uint8_t>(s.i16); break;
                default: break;
                }
                break;
            }
            default: break;
            }
        }

        if (type == kDwgKitDimension)
            data->dimension.insertion.z = data->dimension.textMiddle.z;
        if (type == kDwgKitMline) {
            // A multiline gets its blob even with no vertices, so it is then empty and not null.
            data->mline.vertices = DwgKitBlobNew();
            data->mline.vertices->bytes = std::move(mlineBytes);
        }
        if (type == kDwgKitLeader) {
            // A hookline's extra point stands before the last vertex; it is made again on writing.
            if (data->leader.hookline && leaderVertices.size() >= 2)
                leaderVertices.erase(leaderVertices.end() - 2);
            // The count is a 16-bit field: 40000 vertices are cut to 32767. The copy below uses
            // the cut count, so count and bytes agree.
            data->leader.vertexCount = static_cast<int16_t>(std::min<size_t>(leaderVertices.size(), 32767));
            data->leader.vertices = DwgKitBlobNew();
            auto& bytes = data->leader.vertices->bytes;
            const uint8_t* p = reinterpret_cast<const uint8_t*>(leaderVertices.data());
            bytes.assign(p, p + static_cast<size_t>(data->leader.vertexCount) * sizeof(DwgKitPoint3));
        }
        if (type == kDwgKitRegion || type == kDwgKit3dSolid || type == kDwgKitBody) {
            data->modeler.data = DwgKitBlobNew();
            data->modeler.data->bytes.assign(modeler.begin(), modeler.end());
        }
        // A proxy of no class of its own (no group 91 of 500 or more) stays a proxy entity, its data
        // bits as they came.
        if (foreign && data->proxy.classNumber < 500) {
            c->type = kDwgKitProxyEntity;
            data->proxy.classNumber = 0;
        }
        // Must follow the step above, which gives entities without a class number their proxy
        // type. The blobs are freed since the record is not returned, and the outer loop then goes
        // on with the next entity.
        if (foreign && c->type != kDwgKitProxyEntity && (c->type < 500 || c->type == lwCode || c->type == hatchCode)) {
            // A class number the toolkit models in its own layout cannot hold proxy data: pass it over.
            DwgKitBlobFree(data->proxy.graphics);
            DwgKitBlobFree(data->proxy.stream);
            DwgKitBlobFree(data->proxy.ids);
            DwgKitBlobFree(c->reactors);
            continue;
        }
        if (proxy) {
            DwgKitProxyData& p = data->proxy;
            // The record takes over the blobs of the stream, and the call that finishes the stream
            // also supplies the length in bits. The group stream mark is set on this path and not
            // for proxies written by other programs, whose data came ready-made in the file.
            p.proxyClassId = kDwgKitProxyEntity;
            p.classNumber = proxyClass;
            p.groupStream = 1;
            p.stream = DwgKitDxfFinishProxyStream(stream, &p.dataBits);
            p.ids = stream.ids;
            p.idCount = stream.idCount;
            p.graphics = stream.graphics;
        }
        if (type == kDwgKitSpline) {
            // Knots, then control points each with its weight when rational, then fit points.
            DwgKitSplineData& sp = data->spline;
            // Flag 4 of group 70 marks a rational spline.
            bool rational = (sp.flags & 4) != 0;
            size_t controlCount = control.size() / 3;
            // Missing weights count as 1, so that the lookup by point index below stays inside the
            // vector.
            if (rational && weights.size() < controlCount)
                weights.resize(controlCount, 1.0);
            // The three counts are 16-bit fields, so each list is cut at 32767 and the loops below
            // run to the cut counts.
            sp.knotCount = static_cast<int16_t>(std::min<size_t>(knots.size(), 32767));
            sp.controlCount = static_cast<int16_t>(std::min<size_t>(controlCount, 32767));
            sp.fitCount = static_cast<int16_t>(std::min<size_t>(fit.size() / 3, 32767));
            sp.data = DwgKitBlobNew();
            auto& bytes = sp.data->bytes;
            auto put = [&](double value) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
                bytes.insert(bytes.end(), p, p + 8);
            };
            // A spline of 8 knots and 4 control points takes 64 + 4 * 24 = 160 bytes, or 64 + 4 *
            // 32 = 192 when rational.
            for (int i = 0; i < sp.knotCount; ++i)
                put(knots[static_cast<size_t>(i)]);
            for (int i = 0; i < sp.controlCount; ++i) {
                for (int k = 0; k < 3; ++k)
                    put(control[static_cast<size_t>(i) * 3 + static_cast<size_t>(k)]);
                if (rational)
                    put(weights[static_cast<size_t>(i)]);
            }
            for (int i = 0; i < sp.fitCount; ++i)
                for (int k = 0; k < 3; ++k)
                    put(fit[static_cast<size_t>(i) * 3 + static_cast<size_t>(k)]);
        }
        if (type == kDwgKitInsert) {
            // A missing or zero count means a single insert, so 0 is raised to 1 in both
            // directions.
            if (data->insert.columnCount == 0)
                data->insert.columnCount = 1;
            if (data->insert.rowCount == 0)
                data->insert.rowCount = 1;
        }
        // The blob is needed when the text came in pieces or is as long as the field or longer,
        // which leaves no room for a terminator. The fixed field then gets a copy limited to its
        // size, and the blob holds the whole.
        if (type == kDwgKitMtext && (mtextInBlob || mtextBlob.size() >= kDwgKitMtextFieldSize)) {
            data->mtext.textBlob = DwgKitBlobNew();
            data->mtext.textBlob->bytes.assign(mtextBlob.begin(), mtextBlob.end());
            DwgKitCopyText(data->textValue, kDwgKitMtextFieldSize, mtextBlob.data(), mtextBlob.size());
        }
        if (lw) {
            // Adds the last vertex, which no later group 10 completed.
            if (lwHaveVertex)
                lwVertices.push_back(lwCurrent);
            DwgKitLwPolylineData& l = data->lwpolyline;
            // The flags must be settled before a byte is written, because they fix one layout for
            // all vertices: a single bulge makes every vertex carry one.
            for (const LwVertex& x : lwVertices) {
                if (x.bulge != 0)
                    l.flags |= kDwgKitLwBulges;
                if (x.start != 0 || x.end != 0)
                    l.flags |= kDwgKitLwWidths;
            }
            if (l.elevation != 0)
                l.flags |= kDwgKitLwElevation;
            l.vertexCount = static_cast<int32_t>(lwVertices.size());
            l.vertices = DwgKitBlobNew();
            auto& bytes = l.vertices->bytes;
            // 40 bytes is the largest vertex: x, y, bulge and two widths, five doubles in all.
            bytes.reserve(lwVertices.size() * 40);
            auto put = [&](double value) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
                bytes.insert(bytes.end(), p, p + 8);
            };
            for (const LwVertex& x : lwVertices) {
                put(x.x);
                put(x.y);
                // Three vertices with a bulge among them but no widths take 3 * 24 = 72 bytes.
                // Whoever reads the blob must work out the stride from the same flags.
                if (l.flags & kDwgKitLwBulges)
                    put(x.bulge);
                if (l.flags & kDwgKitLwWidths) {
                    put(x.start);
                    put(x.end);
                }
            }
        }
        // An extrusion along z needs no flag. The comparison is exact, so a direction that is only
        // nearly z counts as one of its own.
        if (c->extrusion.x == 0 && c->extrusion.y == 0 && c->extrusion.z == 1)
            c->flags &= static_cast<uint8_t>(~kDwgKitEntityHasExtrusion);
        else
            c->flags |= kDwgKitEntityHasExtrusion;
        return 1;
    }
}
