/*
 * Fills in default values for entities, table records and objects, and builds a complete new
 * drawing from them. DwgKitNewDrawing runs the whole sequence: an empty drawing and header, the
 * handle counter, reserved handles, then classes, tables, dictionaries and the two space blocks.
 * Its steps share an optional array of 28 preset handles in which each slot has a fixed use. The
 * order of the steps matters, because later defaults refer to the first record of tables that
 * earlier steps filled. The record functions can also be called on their own to reset a record
 * before a caller fills it.
 */
#include "dwgkit/core/DwgKitDrawing.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <cmath>

namespace {

// A null array and a null slot both fall back to the drawing's counter. A preset does not move the
// counter, so DwgKitNewDrawing has to raise it past the presets at the end.
DwgKitHandle PresetOr(DwgKitDrawing* d, const DwgKitHandle* presets, int i)
{
    if (presets && !presets[i].IsNull())
        return presets[i];
    return DwgKitTakeHandle(d);
}

// Copies the record into a new node and links it ahead of the records already there, so that it
// becomes the table's first, the one other defaults refer to. DwgKitAddIndexedRecord deletes the
// node when it fails, so nothing is freed here.
template <class R>
int AddFront(DwgKitDrawing* d, DwgKitRecordList* list, const R& r)
{
    auto* node = new DwgKitRecordNode<R>();
    node->record = r;
    return DwgKitAddIndexedRecord(r.handle, d, node, list, -1, nullptr) ? 1 : 0;
}

} // namespace

// The caller sets the type first and the handle afterwards, since the type is the one common field
// that survives the reset. Pointers held by the old common record are overwritten without being
// freed. A type with no case below gets just the common defaults, and the result is 1 for it too.
int DwgKitEntityDefaults(DwgKitDrawing* d, DwgKitEntityRecord* common, DwgKitEntityData* data)
{
    int16_t type = common->type;
    *common = DwgKitEntityRecord();
    common->type = type;
    // New entities go on the first layer, which is "0" in a drawing from DwgKitNewDrawing, and
    // take the BYLAYER linetype. Both must already exist, or the entity gets handles that lead
    // nowhere.
    common->layer = DwgKitFirstHandle<DwgKitLayerRecord>(d->layers);
    common->linetype = d->bylayerLinetype;
    data->Clear();
    const double twoPi = 2 * M_PI;
    DwgKitHandle firstStyle = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
    DwgKitHandle firstDimStyle = DwgKitFirstHandle<DwgKitDimStyleRecord>(d->dimStyles);
    switch (type) {
    case kDwgKitCircle: data->circle.radius = 1; break;
    case kDwgKitShape:
        data->shape.size = 1;
        data->shape.xScale = 1;
        break;
    case kDwgKitEllipse:
        data->ellipse.ratio = 1;
        // This is 2 pi rounded to 13 decimals, about 1.4e-14 above the twoPi used for arcs, so the
        // two do not compare equal.
        data->ellipse.endParam = 6.2831853071796;
        break;
    case kDwgKitSpline:
        data->spline.degree = 3;
        data->spline.knotTolerance = data->spline.controlTolerance = data->spline.fitTolerance = 1e-6;
        break;
    case kDwgKitText:
        data->text.height = 1;
        data->text.widthFactor = 1;
        data->text.style = firstStyle;
        break;
    case kDwgKitArc:
        data->arc.radius = 1;
        data->arc.endAngle = twoPi;
        break;
    case kDwgKitTrace:
    case kDwgKitSolid:
        // The corners run in a zigzag: from corner 1 at (0,1) to corner 2 at (1,0) the path
        // crosses the unit square diagonally. Joining them as 0, 1, 2, 3 would draw a bow tie; the
        // outline is 0, 1, 3, 2.
        data->corners.corner[1] = {0, 1, 0};
        data->corners.corner[2] = {1, 0, 0};
        data->corners.corner[3] = {1, 1, 0};
        break;
    case kDwgKitInsert:
        // Scales and counts are factors, so they have to start at 1: a zero scale would flatten
        // the insert and a zero count would leave no rows or columns.
        data->insert.xScale = data->insert.yScale = data->insert.zScale = 1;
        data->insert.rowCount = data->insert.columnCount = 1;
        break;
    case kDwgKitAttdef:
    case kDwgKitAttrib:
        data->attrib.height = 1;
        data->attrib.widthFactor = 1;
        data->attrib.style = firstStyle;
        break;
    case kDwgKitViewport:
        data->viewport.status = 1;
        data->viewport.dependency = -1;
        break;
    case kDwgKitRay:
    case kDwgKitXline: data->ray.direction = {1, 0, 0}; break;
    case kDwgKitMtext:
        data->mtext.direction = {1, 0, 0};
        data->mtext.attachment = 1;
        data->mtext.drawingDirection = 1;
        data->mtext.style = firstStyle;
        break;
    case kDwgKitDimension: data->dimension.dimStyle = firstDimStyle; break;
    case kDwgKitMline:
        data->mline.scale = 1;
        // Takes the first multiline style in the object list. Without one the style stays as Clear
        // left it. The object list itself must exist.
        for (DwgKitListNode* n = d->objects->first; n; n = n->next)
            if (static_cast<DwgKitObjectNode*>(n)->common.kind == kDwgKitObjMlineStyle) {
                data->mline.style = static_cast<DwgKitObjectNode*>(n)->common.handle;
                break;
            }
        break;
    case kDwgKitLeader:
        data->leader.colour = 256;
        data->leader.hookDirection = 1;
        data->leader.arrowhead = 1;
        data->leader.horizontalDirection = {1, 0, 0};
        data->leader.dimStyle = firstDimStyle;
        break;
    case kDwgKitTolerance:
        data->tolerance.direction = {1, 0, 0};
        data->tolerance.dimStyle = firstDimStyle;
        break;
    default: break;
    }
    return 1;
}

void DwgKitLinetypeDefaults(DwgKitLinetypeRecord* r) { *r = DwgKitLinetypeRecord(); }

// The linetype is whatever stands first in the table at the time of the call, so the linetypes
// have to be in place before a layer is reset.
void DwgKitLayerDefaults(DwgKitDrawing* d, DwgKitLayerRecord* r)
{
    *r = DwgKitLayerRecord();
    r->linetype = DwgKitFirstHandle<DwgKitLinetypeRecord>(d->linetypes);
    r->drawing = d;
}

void DwgKitVportDefaults(DwgKitVportRecord* r) { *r = DwgKitVportRecord(); }
void DwgKitRegAppDefaults(DwgKitRegAppRecord* r) { *r = DwgKitRegAppRecord(); }
void DwgKitViewDefaults(DwgKitViewRecord* r) { *r = DwgKitViewRecord(); }
void DwgKitUcsDefaults(DwgKitUcsRecord* r) { *r = DwgKitUcsRecord(); }
void DwgKitShapeFileDefaults(DwgKitShapeFileRecord* r) { *r = DwgKitShapeFileRecord(); }
void DwgKitBlockHeaderDefaults(DwgKitBlockHeaderRecord* r) { *r = DwgKitBlockHeaderRecord(); }

void DwgKitDimStyleDefaults(DwgKitDrawing* d, DwgKitDimStyleRecord* r)
{
    *r = DwgKitDimStyleRecord();
    // The text style is taken from the first shape file record, which is why the shape files must
    // be filled before the dimension styles.
    r->DIMTXSTY = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
}

// Builds a dimension style out of the header's current dimension variables. Fields that the copy
// does not touch, such as the name and the handle, keep their defaults, and the caller sets them
// before adding the record. The drawing must have a header.
void DwgKitDimStyleFromHeader(DwgKitDrawing* d, DwgKitDimStyleRecord* r)
{
    DwgKitDimStyleDefaults(d, r);
    const DwgKitHeaderRecord& h = *d->header;
    // The casts here and below keep the low eight bits, so the header values must lie within 0 to
    // 255; 256 would turn into 0.
    r->DIMALT = static_cast<uint8_t>(h.DIMALT);
    r->DIMALTD = static_cast<uint8_t>(h.DIMALTD);
    r->DIMALTF = h.DIMALTF;
    DwgKitSetText(r->DIMAPOST, h.DIMAPOST);
    r->DIMASZ = h.DIMASZ;
    DwgKitSetText(r->DIMBLK, h.DIMBLK);
    DwgKitSetText(r->DIMBLK1, h.DIMBLK1);
    DwgKitSetText(r->DIMBLK2, h.DIMBLK2);
    r->DIMCEN = h.DIMCEN;
    r->DIMCLRD = h.DIMCLRD;
    r->DIMCLRE = h.DIMCLRE;
    r->DIMCLRT = h.DIMCLRT;
    r->DIMDLE = h.DIMDLE;
    r->DIMDLI = h.DIMDLI;
    r->DIMEXE = h.DIMEXE;
    r->DIMEXO = h.DIMEXO;
    r->DIMGAP = h.DIMGAP;
    r->DIMLFAC = h.DIMLFAC;
    r->DIMLIM = static_cast<uint8_t>(h.DIMLIM);
    DwgKitSetText(r->DIMPOST, h.DIMPOST);
    r->DIMRND = h.DIMRND;
    r->DIMSAH = static_cast<uint8_t>(h.DIMSAH);
    r->DIMSCALE = h.DIMSCALE;
    r->DIMSE1 = static_cast<uint8_t>(h.DIMSE1);
    r->DIMSE2 = static_cast<uint8_t>(h.DIMSE2);
    r->DIMTFAC = h.DIMTFAC;
    r->DIMTIH = static_cast<uint8_t>(h.DIMTIH);
    r->DIMTM = h.DIMTM;
    r->DIMTOH = static_cast<uint8_t>(h.DIMTOH);
    r->DIMTOFL = static_cast<uint8_t>(h.DIMTOFL);
    r->DIMTOL = static_cast<uint8_t>(h.DIMTOL);
    r->DIMTP = h.DIMTP;
    r->DIMTSZ = h.DIMTSZ;
    r->DIMTXT = h.DIMTXT;
    r->DIMTVP = h.DIMTVP;
    r->DIMSOXD = static_cast<uint8_t>(h.DIMSOXD);
    r->DIMTAD = static_cast<uint8_t>(h.DIMTAD);
    r->DIMTIX = static_cast<uint8_t>(h.DIMTIX);
    r->DIMZIN = static_cast<uint8_t>(h.DIMZIN);
    r->DIMALTTD = h.DIMALTTD;
    r->DIMALTTZ = static_cast<uint8_t>(h.DIMALTTZ);
    r->DIMALTU = h.DIMALTU;
    r->DIMALTZ = static_cast<uint8_t>(h.DIMALTZ);
    r->DIMAUNIT = h.DIMAUNIT;
    r->DIMDEC = h.DIMDEC;
    r->DIMFIT = static_cast<uint8_t>(h.DIMFIT);
    r->DIMJUST = static_cast<uint8_t>(h.DIMJUST);
    r->DIMSD1 = static_cast<uint8_t>(h.DIMSD1);
    r->DIMSD2 = static_cast<uint8_t>(h.DIMSD2);
    r->DIMTDEC = h.DIMTDEC;
    r->DIMTOLJ = static_cast<uint8_t>(h.DIMTOLJ);
    r->DIMTZIN = static_cast<uint8_t>(h.DIMTZIN);
    r->DIMUNIT = h.DIMUNIT;
    r->DIMUPT = static_cast<uint8_t>(h.DIMUPT);
}

// Sets the count to two elements but makes no element blob. The caller has to write the two
// elements itself, as DwgKitAddDefaultObjects does, or the count and the data disagree. Both end
// angles are pi / 2, that is 90 degrees, for square ends.
void DwgKitMlineStyleDefaults(DwgKitObjectData* data)
{
    *data = DwgKitObjectData();
    data->startAngle = M_PI / 2;
    data->endAngle = M_PI / 2;
    data->elementCount = 2;
}

// Just the kind survives, and it must be set before the call because it selects the defaults. Blob
// pointers in the old records are overwritten and not freed, so release them first with
// DwgKitFreeObjectData.
void DwgKitObjectDefaults(DwgKitDrawing*, DwgKitObjectRecord* common, DwgKitObjectData* data)
{
    int16_t kind = common->kind;
    *common = DwgKitObjectRecord();
    common->kind = kind;
    if (kind == kDwgKitObjMlineStyle)
        DwgKitMlineStyleDefaults(data);
    else
        *data = DwgKitObjectData();
}

// Runs after DwgKitAddDefaultByLinetypes but goes to the front, which gives the order CONTINUOUS,
// BYBLOCK, BYLAYER. The default layer and the header's CELTYPE then pick CONTINUOUS as the first
// linetype.
int DwgKitAddDefaultLinetype(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    DwgKitLinetypeRecord r;
    DwgKitSetText(r.name, "CONTINUOUS");
    DwgKitSetText(r.description, "Solid line");
    r.handle = PresetOr(d, presets, 18);
    return AddFront(d, d->linetypes, r);
}

int DwgKitAddNamedLinetype(DwgKitDrawing* d, const char* name, const DwgKitHandle& h)
{
    DwgKitLinetypeRecord r;
    DwgKitSetText(r.name, name);
    r.handle = h;
    auto* node = new DwgKitRecordNode<DwgKitLinetypeRecord>();
    node->record = r;
    // The value -2 links the record at the end of the list, behind the real linetypes.
    // DwgKitAddLinetype keeps that arrangement by inserting new ones before BYBLOCK.
    return DwgKitAddIndexedRecord(h, d, node, d->linetypes, -2, nullptr) ? 1 : 0;
}

// The drawing keeps both handles in fields of its own, so that DwgKitEntityDefaults can use the
// BYLAYER one without a search by name.
int DwgKitAddDefaultByLinetypes(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    d->byblockLinetype = PresetOr(d, presets, 16);
    d->bylayerLinetype = PresetOr(d, presets, 17);
    if (!DwgKitAddNamedLinetype(d, "BYBLOCK", d->byblockLinetype))
        return 0;
    if (!DwgKitAddNamedLinetype(d, "BYLAYER", d->bylayerLinetype)) {
        // The pair is added as a whole or not at all, so the first record goes again when the
        // second fails.
        DwgKitDeleteLinetype(d, d->byblockLinetype);
        return 0;
    }
    return 1;
}

int DwgKitAddDefaultLayer(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    DwgKitLayerRecord r;
    DwgKitLayerDefaults(d, &r);
    DwgKitSetText(r.name, "0");
    r.handle = PresetOr(d, presets, 19);
    return AddFront(d, d->layers, r);
}

// Reads the view from the header, which must already hold its defaults. The centre is a 2D point,
// so the z of VIEWCTR is dropped.
int DwgKitAddDefaultVport(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    DwgKitVportRecord r;
    DwgKitSetText(r.name, "*ACTIVE");
    const DwgKitHeaderRecord& h = *d->header;
    r.direction = h.VIEWDIR;
    r.height = h.VIEWSIZE;
    r.twist = h.VIEWTWIST;
    r.centre = {h.VIEWCTR.x, h.VIEWCTR.y};
    r.handle = PresetOr(d, presets, 20);
    return AddFront(d, d->vports, r);
}

int DwgKitAddDefaultRegApp(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    DwgKitRegAppRecord r;
    DwgKitSetText(r.name, "ACAD");
    r.handle = PresetOr(d, presets, 21);
    return AddFront(d, d->regApps, r);
}

int DwgKitAddDefaultShapeFile(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    DwgKitShapeFileRecord r;
    DwgKitSetText(r.name, "STANDARD");
    DwgKitSetText(r.font, "txt");
    r.handle = PresetOr(d, presets, 22);
    return AddFront(d, d->shapeFiles, r);
}

int DwgKitAddDefaultDimStyle(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    DwgKitDimStyleRecord r;
    DwgKitDimStyleDefaults(d, &r);
    DwgKitSetText(r.name, "STANDARD");
    r.handle = PresetOr(d, presets, 23);
    return AddFront(d, d->dimStyles, r);
}

// DwgKitAddClassIfMissing hands out numbers in the order of these rows. In a drawing without
// classes LWPOLYLINE gets 500, IMAGE 501 and so on up to OBJECT_PTR with 514, so moving a row
// changes the numbers. A class that is already present keeps its number.
int DwgKitAddDefaultClasses(DwgKitDrawing* d)
{
    static const struct {
        const char* dxf;
        const char* cls;
        const char* app;
        int flags;
        int kind;
    } classes[] = {
        {"LWPOLYLINE", "AcDbPolyline", "\"AutoCAD\"", 0, 498},
        {"IMAGE", "AcDbRasterImage", "ISM", 127, 498},
        {"OLE2FRAME", "AcDbOle2Frame", "\"\"", 0, 498},
        {"HATCH", "AcDbHatch", "\"ACAD_SEDONA\"", 0, 498},
        {"DICTIONARYVAR", "AcDbDictionaryVar", "\"AutoCAD\"", 0, 499},
        {"RASTERVARIABLES", "AcDbRasterVariables", "ISM", 0, 499},
        {"IMAGEDEF", "AcDbRasterImageDef", "ISM", 0, 499},
        {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", 1, 499},
        {"IDBUFFER", "AcDbIdBuffer", "\"Acad\"", 0, 499},
        {"SPATIAL_FILTER", "AcDbSpatialFilter", "\"Acad\"", 0, 499},
        {"XRECORD", "AcDbXrecord", "\"<Built In>\"", 0, 499},
        {"SORTENTSTABLE", "AcDbSortentsTable", "\"AutoCAD\"", 0, 499},
        {"LAYER_INDEX", "AcDbLayerIndex", "\"Acad\"", 0, 499},
        {"SPATIAL_INDEX", "AcDbSpatialIndex", "\"Acad\"", 0, 499},
        {"OBJECT_PTR", "CAseDLPNTableRecord", "\"ASE-LPNTableRecord\"", 1, 499},
    };
    for (const auto& c : classes)
        DwgKitAddClassIfMissing(d, c.dxf, c.cls, c.app, c.flags, c.kind, 0);
    return 1;
}

// Slot 9 is taken after slots 10 and 11, which matters when the handles come from the counter.
// Starting at 1, the first nine controls get 1 to 9, the model space block 10, the paper space
// block 11 and the last control 12.
int DwgKitAssignR12Handles(DwgKitDrawing* d, const DwgKitHandle* presets)
{
    for (int i = 0; i < 9; ++i)
        d->tableControl[i] = PresetOr(d, presets, i);
    d->modelSpaceBlock = PresetOr(d, presets, 10);
    d->paperSpaceBlock = PresetOr(d, presets, 11);
    d->tableControl[9] = PresetOr(d, presets, 9);
    return 1;
}

namespace {

// A blob cursor closed however the writing ends.
struct CloseCursor {
    // Lets unique_ptr close the cursor when an exception unwinds the scope, which happens before
    // the catch block frees the blob being written.
    void operator()(DwgKitBlobCursor* c) const { DwgKitBlobClose(c); }
};
using WriteCursor = std::unique_ptr<DwgKitBlobCursor, CloseCursor>;

} // namespace

// Adds the named object dictionary, the group and multiline style dictionaries and the STANDARD
// multiline style. The named object dictionary must become the drawing's first object, because
// DwgKitAddGroup and DwgKitAttachImage look for it there. When this fails, objects already added
// stay in the drawing for the caller to free with it.
int DwgKitAddDefaultObjects(DwgKitDrawing* d, DwgKitHeaderRecord* header, const DwgKitHandle* presets)
{
    // All four handles are fixed before anything is written, since the dictionaries name objects
    // that are added after them.
    d->namedObjectDict = PresetOr(d, presets, 24);
    d->groupDict = PresetOr(d, presets, 25);
    d->mlineStyleDict = PresetOr(d, presets, 26);
    DwgKitHandle standard = PresetOr(d, presets, 27);

    auto addDictionary = [&](const DwgKitHandle& h, const DwgKitHandle& owner,
                             std::initializer_list<std::pair<const char*, DwgKitHandle>> entries) {
        DwgKitObjectRecord common;
        common.kind = kDwgKitObjDictionary;
        common.handle = h;
        DwgKitObjectData data;
        try {
            // A null owner marks the root dictionary. Any other dictionary records its owner as
            // its one reactor.
            if (!owner.IsNull()) {
                common.reactors = DwgKitBlobNew();
                WriteCursor c(DwgKitBlobOpenWrite(common.reactors));
                DwgKitBlobWriteHandle(c.get(), owner);
                common.reactorCount = 1;
            }
            data.items = DwgKitBlobNew();
            WriteCursor c(DwgKitBlobOpenWrite(data.items));
            for (const auto& [name, handle] : entries) {
                DwgKitDicItem item;
                DwgKitSetText(item.name, name);
                item.handle = handle;
                DwgKitBlobWriteDicItem(c.get(), item);
                ++data.entryCount;
            }
            // Closes the cursor before the blob passes to the drawing or is freed below. Once
            // DwgKitAddObject succeeds the blobs belong to the drawing, so the local records must
            // not release them.
            c.reset();
            if (DwgKitAddObject(d, &common, &data))
                return true;
        } catch (...) {
            DwgKitFreeObjectData(&common, &data); // running out of memory leaves no blob behind
            throw;
        }
        DwgKitFreeObjectData(&common, &data);
        return false;
    };
    if (!addDictionary(d->namedObjectDict, DwgKitHandle(),
                       {{"ACAD_GROUP", d->groupDict}, {"ACAD_MLINESTYLE", d->mlineStyleDict}}) ||
        !addDictionary(d->groupDict, d->namedObjectDict, {}) ||
        !addDictionary(d->mlineStyleDict, d->namedObjectDict, {{"STANDARD", standard}}))
        return 0;

    DwgKitObjectRecord common;
    common.kind = kDwgKitObjMlineStyle;
    common.handle = standard;
    DwgKitObjectData data;
    try {
        common.reactors = DwgKitBlobNew();
        WriteCursor rc(DwgKitBlobOpenWrite(common.reactors));
        DwgKitBlobWriteHandle(rc.get(), d->mlineStyleDict);
        rc.reset();
        common.reactorCount = 1;
        DwgKitMlineStyleDefaults(&data);
        DwgKitSetText(data.name, "STANDARD");
        data.elements = DwgKitBlobNew();
        WriteCursor c(DwgKitBlobOpenWrite(data.elements));
        // Two parallel lines, one unit apart and centred on the path. They are written as raw
        // structures, so whoever reads the blob must use the same layout, and their number must
        // match elementCount.
        for (double offset : {0.5, -0.5}) {
            DwgKitMlineElement e{256, 0x7FFF, {}, offset};
            DwgKitBlobWrite(c.get(), &e, sizeof(e));
        }
        c.reset();
        data.elementCount = 2;
        if (!DwgKitAddObject(d, &common, &data)) {
            DwgKitFreeObjectData(&common, &data);
            return 0;
        }
    } catch (...) {
        DwgKitFreeObjectData(&common, &data);
        throw;
    }
    header->CMLSTYLE = standard;
    return 1;
}

// Each space's block record points to the very list that the drawing holds as modelSpace or
// paperSpace. DwgKitFreeDrawing compares these pointers to avoid freeing a list twice, so the two
// must stay the same.
int DwgKitAddSpaceBlocks(DwgKitDrawing* d, const DwgKitHandle& model, const DwgKitHandle& paper)
{
    // The drawing holds each list as soon as it exists, so running out of memory leaks neither.
    if (!d->modelSpace)
        d->modelSpace = DwgKitListNew();
    if (!d->paperSpace)
        d->paperSpace = DwgKitListNew();
    DwgKitBlockHeaderRecord m;
    DwgKitSetText(m.name, "*MODEL_SPACE");
    m.handle = model.IsNull() ? DwgKitTakeHandle(d) : model;
    m.entities = d->modelSpace;
    m.blockEntity = d->modelBlockEntity;
    m.endblkEntity = d->modelEndblkEntity;
    DwgKitBlockHeaderRecord p;
    DwgKitSetText(p.name, "*PAPER_SPACE");
    p.handle = paper.IsNull() ? DwgKitTakeHandle(d) : paper;
    p.entities = d->paperSpace;
    p.blockEntity = d->paperBlockEntity;
    p.endblkEntity = d->paperEndblkEntity;
    // Stored again because a null argument was replaced by a fresh handle above.
    d->modelSpaceBlock = m.handle;
    d->paperSpaceBlock = p.handle;
    return DwgKitAppendBlockHeader(d, &m) && DwgKitAppendBlockHeader(d, &p);
}

// Call this once the tables are filled, as every current setting here is the first record of its
// table. The UCS names are set to null handles.
void DwgKitSetHeaderCurrentDefaults(DwgKitDrawing* d, DwgKitHeaderRecord* header)
{
    header->TEXTSTYLE = header->DIMTXSTY = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
    header->CLAYER = DwgKitFirstHandle<DwgKitLayerRecord>(d->layers);
    header->CELTYPE = DwgKitFirstHandle<DwgKitLinetypeRecord>(d->linetypes);
    header->DIMSTYLE = DwgKitFirstHandle<DwgKitDimStyleRecord>(d->dimStyles);
    header->UCSNAME = header->PUCSNAME = DwgKitHandle();
}

// Returns a drawing that the caller releases with DwgKitFreeDrawing, or null when a step fails. A
// presets array must hold 28 handles. When some slots are null, the presets of records must not
// overlap the range the counter will hand out, because a repeated handle makes the index refuse
// the record and the whole call fail.
DwgKitDrawing* DwgKitNewDrawing(const DwgKitHandle* presets)
{
    DwgKitSetError(0);
    DwgKitDrawing* d = DwgKitNewDrawingRecord();
    d->header = std::make_unique<DwgKitHeaderRecord>();
    DwgKitHeaderDefaults(d->header.get());
    d->version = kDwgKitAC1012;
    // This has to come before the first handle is taken, as it sets the counter.
    DwgKitStartHandlesAtDefault(d, d->header.get());
    DwgKitAssignR12Handles(d, presets);
    d->modelBlockEntity = PresetOr(d, presets, 12);
    d->modelEndblkEntity = PresetOr(d, presets, 13);
    d->paperBlockEntity = PresetOr(d, presets, 14);
    d->paperEndblkEntity = PresetOr(d, presets, 15);
    // The chain stops at the first failure. CONTINUOUS must precede the layer and the shape file
    // must precede the dimension style, since each takes its reference from the earlier table.
    bool ok = DwgKitAddDefaultClasses(d) && DwgKitAddDefaultByLinetypes(d, presets) &&
              DwgKitAddDefaultLinetype(d, presets) && DwgKitAddDefaultLayer(d, presets) &&
              DwgKitAddDefaultVport(d, presets) && DwgKitAddDefaultRegApp(d, presets) &&
              DwgKitAddDefaultShapeFile(d, presets) && DwgKitAddDefaultDimStyle(d, presets) &&
              DwgKitAddDefaultObjects(d, d->header.get(), presets) &&
              DwgKitAddSpaceBlocks(d, d->modelSpaceBlock, d->paperSpaceBlock);
    if (!ok) {
        DwgKitFreeDrawing(d);
        return nullptr;
    }
    DwgKitSetHeaderCurrentDefaults(d, d->header.get());
    if (presets) {
        // Moves the counter past the largest preset so that later handles cannot repeat one. With
        // 0x50 as the largest preset and the counter at 0x1D, the next handle becomes 0x51; a
        // counter that is already higher stays.
        DwgKitHandle highest;
        for (int i = 0; i < 28; ++i)
            if (highest < presets[i])
                highest = presets[i];
        DwgKitHandleIncrement(highest);
        if (d->nextHandle < highest)
            d->nextHandle = highest;
    }
    // Taking handles moves just the counter, so the header's seed is brought up to date here.
    d->header->HANDSEED = d->nextHandle;
    return d;
}
