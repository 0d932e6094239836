/*
 * Builds sample drawings for the tests and turns drawings into lines of text that can be compared.
 * The builders add table records first, then blocks, then the entities that refer to them by
 * handle; the caller receives the drawing and frees it. The describing functions follow handles
 * back to names and round numbers, so two drawings compare equal even if their handles or tiny
 * rounding errors differ. Both polyline forms are given the same text, which lets a drawing be
 * compared after a load has changed one into the other.
 */
#include "DwgKitDrawingBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string DumpNumber(double v)
{
    char buf[64];
    // Values below 5e-7 in size print as 0, which hides rounding noise and the sign of a negative
    // zero: -1e-9 gives 0, not -1e-09.
    std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 5e-7 ? 0.0 : v);
    return buf;
}

std::string DumpPoint(const DwgKitPoint3& p) { return "(" + DumpNumber(p.x) + "," + DumpNumber(p.y) + "," + DumpNumber(p.z) + ")"; }

template <class R>
std::string NameOf(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitHandle& h)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    // The owner check matters because the record is read as type R without any other test. A
    // handle that leads into another table gives a question mark instead of a misread record.
    if (!n || n->owner != list)
        return "?";
    return DwgKitNodeRecord<R>(n).name;
}

DwgKitHandle AddLayer(DwgKitDrawing* d, const char* name, int16_t colour, const DwgKitHandle& linetype)
{
    DwgKitLayerRecord r;
    DwgKitLayerDefaults(d, &r);
    DwgKitSetText(r.name, name);
    r.colour = colour;
    r.linetype = linetype;
    // The handle is assigned before adding, and its copy in r is what callers use to refer to the
    // layer.
    DwgKitNextHandle(d, &r.handle);
    DwgKitAddLayer(d, &r);
    return r.handle;
}

// Adds entities to one list on one layer. Call Start, fill in the fields that differ from the
// defaults, then call Add; values set before Start may be replaced by the defaults.
struct Adder {
    DwgKitDrawing* d;
    DwgKitRecordList* list;
    DwgKitHandle layer;

    void Add(DwgKitEntityRecord& c, DwgKitEntityData& data)
    {
        DwgKitNextHandle(d, &c.handle);
        // The layer is set here and not in Start, so whatever a caller puts in c.layer is
        // replaced.
        c.layer = layer;
        DwgKitAddEntity(d, list, &c, &data);
    }
    void Start(int16_t type, DwgKitEntityRecord& c, DwgKitEntityData& data)
    {
        // The type has to be set first, because the defaults depend on it.
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
    }
};

} // namespace

// Unpacks the vertex blob into points and bulges. The flags decide what each vertex holds: with
// both bulges and widths it is a point, one bulge and two widths, in that order.
std::vector<LwVertex> LwPolylineVertices(const DwgKitLwPolylineData& l)
{
    // A negative count is treated as 0; converted directly to size_t it would ask for a huge
    // vector.
    std::vector<LwVertex> vertices(static_cast<size_t>(std::max(l.vertexCount, 0)));
    DwgKitBlobCursor* cur = DwgKitBlobOpenRead(l.vertices);
    for (LwVertex& v : vertices) {
        DwgKitBlobReadPoint2(cur, &v.point);
        if (l.flags & kDwgKitLwBulges)
            DwgKitBlobReadDouble(cur, &v.bulge);
        if (l.flags & kDwgKitLwWidths) {
            // The widths are not returned, but they must be read to bring the cursor to the next
            // vertex.
            double width = 0;
            DwgKitBlobReadDouble(cur, &width);
            DwgKitBlobReadDouble(cur, &width);
        }
    }
    DwgKitBlobClose(cur);
    return vertices;
}

// Builds the small drawing that DescribeEntities can spell out in full, without any entity falling
// back to a bare type number. ExpectedForVersion relies on its content, above all on the line
// ending at (4,5,6).
DwgKitDrawing* BuildSampleDrawing()
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitLinetypeRecord dashed;
    DwgKitSetText(dashed.name, "DASHED");
    DwgKitSetText(dashed.description, "Dashed __ __ __");
    dashed.dashCount = 2;
    // The pattern length is the sum of the sizes, 0.5 + 0.25; a negative length is a gap.
    dashed.patternLength = 0.75;
    dashed.dashes[0].length = 0.5;
    dashed.dashes[1].length = -0.25;
    DwgKitNextHandle(d, &dashed.handle);
    DwgKitAddLinetype(d, &dashed);

    DwgKitHandle track = AddLayer(d, "TRACK", 1, dashed.handle);
    DwgKitHandle continuous;
    DwgKitFindLinetypeByName(d, "CONTINUOUS", &continuous);
    DwgKitHandle scenery = AddLayer(d, "SCENERY", 3, continuous);

    // A block holding a circle and a line.
    DwgKitBlockHeaderRecord block;
    DwgKitSetText(block.name, "SIGNAL");
    DwgKitNextHandle(d, &block.handle);
    DwgKitAddBlockHeader(d, &block);
    // The block's entity list is fetched by the header's handle, so the header has to be added
    // first. The list then starts with the BLOCK entity and ends with ENDBLK.
    DwgKitRecordList* blockList = DwgKitBlockEntityList(d, block.handle);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    Adder b{d, blockList, scenery};
    b.Start(kDwgKitBlock, c, data);
    DwgKitSetText(data.block.name, "SIGNAL");
    b.Add(c, data);
    b.Start(kDwgKitCircle, c, data);
    data.circle.centre = {0, 0, 0};
    data.circle.radius = 0.25;
    b.Add(c, data);
    b.Start(kDwgKitLine, c, data);
    data.line.start = {0, -1, 0};
    data.line.end = {0, 0, 0};
    b.Add(c, data);
    b.Start(kDwgKitEndblk, c, data);
    b.Add(c, data);

    Adder m{d, d->modelSpace, track};
    m.Start(kDwgKitLine, c, data);
    data.line.start = {0, 0, 0};
    data.line.end = {10, 5, 0};
    m.Add(c, data);
    m.Start(kDwgKitLine, c, data);
    // Its ends differ in height, which versions with a single elevation per line cannot hold.
    data.line.start = {1, 2, 3};
    data.line.end = {4, 5, 6};
    c.colour = 5;
    m.Add(c, data);
    m.Start(kDwgKitArc, c, data);
    data.arc.centre = {5, 5, 0};
    data.arc.radius = 2.5;
    // Angles are in radians: these two print as 0.785398 and 4.71239.
    data.arc.startAngle = 0.25 * M_PI;
    data.arc.endAngle = 1.5 * M_PI;
    m.Add(c, data);
    // From here on the entities go on the SCENERY layer.
    m.layer = scenery;
    m.Start(kDwgKitCircle, c, data);
    data.circle.centre = {-3, 4, 0};
    data.circle.radius = 1.125;
    m.Add(c, data);
    m.Start(kDwgKitPoint, c, data);
    data.point.position = {7, 8, 0};
    m.Add(c, data);
    m.Start(kDwgKitText, c, data);
    data.text.insertion = {1, 1, 0};
    data.text.height = 0.5;
    data.text.rotation = M_PI / 6;
    // The caret and the tab test escaping, as DXF text uses the caret to introduce control
    // characters.
    DwgKitSetText(data.textValue, "Station^North\tSide");
    m.Add(c, data);
    m.Start(kDwgKitSolid, c, data);
    // A solid's corners run in a zigzag, with the third above the first. The corners of the 3D
    // face below go round the edge instead.
    data.corners.corner[0] = {0, 0, 0};
    data.corners.corner[1] = {1, 0, 0};
    data.corners.corner[2] = {0, 1, 0};
    data.corners.corner[3] = {1, 1, 0};
    m.Add(c, data);
    m.Start(kDwgKit3dFace, c, data);
    data.face.corner[0] = {0, 0, 1};
    data.face.corner[1] = {2, 0, 1};
    data.face.corner[2] = {2, 2, 2};
    data.face.corner[3] = {0, 2, 2};
    m.Add(c, data);

    // A 3D polyline stays a POLYLINE in every version.
    m.Start(kDwgKitPolyline, c, data);
    // Flag 8 marks the 3D polyline and flag 32 its vertices. The header, the vertices and the
    // closing SEQEND are separate entities and must follow one another in the list.
    data.polyline.flags = 8;
    m.Add(c, data);
    for (DwgKitPoint3 p : {DwgKitPoint3{0, 0, 0}, DwgKitPoint3{1, 1, 1}, DwgKitPoint3{2, 0, 2}}) {
        m.Start(kDwgKitVertex, c, data);
        data.vertex.location = p;
        data.vertex.flags = 32;
        m.Add(c, data);
    }
    m.Start(kDwgKitSeqend, c, data);
    m.Add(c, data);

    // A plain 2D polyline with a bulge (stored as a lightweight polyline when loaded).
    m.Start(kDwgKitPolyline, c, data);
    data.polyline.flags = 1;
    m.Add(c, data);
    // The bulge belongs to the segment that starts at its vertex. It is the tangent of a quarter
    // of the arc's angle, so 0.5 from (4,0) to (4,4) is an arc of about 106 degrees.
    double bulges[3] = {0, 0.5, 0};
    DwgKitPoint3 pts[3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    for (int i = 0; i < 3; ++i) {
        m.Start(kDwgKitVertex, c, data);
        data.vertex.location = pts[i];
        data.vertex.bulge = bulges[i];
        m.Add(c, data);
    }
    m.Start(kDwgKitSeqend, c, data);
    m.Add(c, data);

    // A lightweight polyline with constant width.
    m.Start(DwgKitLwPolylineTypeCode(d), c, data);
    // A reference into data, so filling l fills the entity that is added below.
    DwgKitLwPolylineData& l = data.lwpolyline;
    l.vertexCount = 4;
    // Neither the bulge nor the per-vertex width flag is set, so the blob may hold points only.
    // Their number must equal vertexCount.
    l.flags = kDwgKitLwConstantWidth;
    l.constantWidth = 0.5;
    l.vertices = DwgKitBlobNew();
    DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(l.vertices);
    for (DwgKitPoint2 p : {DwgKitPoint2{10, 10}, DwgKitPoint2{20, 10}, DwgKitPoint2{20, 20}, DwgKitPoint2{10, 20}})
        DwgKitBlobWritePoint2(cur, p);
    DwgKitBlobClose(cur);
    m.Add(c, data);

    m.Start(kDwgKitInsert, c, data);
    data.insert.block = block.handle;
    data.insert.insertion = {12, 3, 0};
    data.insert.rotation = M_PI / 2;
    data.insert.xScale = 2;
    m.Add(c, data);
    return d;
}

// Gives one line of text per entity, such as "TRACK c5 LINE (1,2,3)(4,5,6)". A polyline spread
// over several entities is gathered into one line, written when its SEQEND arrives. A null list
// gives no lines, and entities that cannot be unpacked are left out.
std::vector<std::string> DescribeEntities(DwgKitDrawing* d, DwgKitRecordList* list)
{
    std::vector<std::string> out;
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    int16_t lw = DwgKitLwPolylineTypeCode(d);
    std::string pending;
    bool inPolyline = false;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &c, &data))
            continue;
        std::string s = NameOf<DwgKitLayerRecord>(d, d->layers, c.layer) + " ";
        // 256 means the colour of the layer, so only a colour of the entity's own is shown.
        if (c.colour != 256)
            s += "c" + std::to_string(c.colour) + " ";
        switch (c.type) {
        case kDwgKitLine: s += "LINE " + DumpPoint(data.line.start) + DumpPoint(data.line.end); break;
        case kDwgKitArc:
            s += "ARC " + DumpPoint(data.arc.centre) + DumpNumber(data.arc.radius) + " " + DumpNumber(data.arc.startAngle) + " " +
                 DumpNumber(data.arc.endAngle);
            break;
        case kDwgKitCircle: s += "CIRCLE " + DumpPoint(data.circle.centre) + DumpNumber(data.circle.radius); break;
        case kDwgKitPoint: s += "POINT " + DumpPoint(data.point.position); break;
        case kDwgKitText:
            s += std::string("TEXT ") + data.textValue + " " + DumpPoint(data.text.insertion) + DumpNumber(data.text.height) + " " +
                 DumpNumber(data.text.rotation);
            break;
        case kDwgKitSolid:
            s += "SOLID";
            for (auto& p : data.corners.corner)
                s += DumpPoint(p);
            break;
        case kDwgKit3dFace:
            s += "3DFACE";
            for (auto& p : data.face.corner)
                s += DumpPoint(p);
            break;
        case kDwgKitInsert:
            s += "INSERT " + NameOf<DwgKitBlockHeaderRecord>(d, d->blockHeaders, data.insert.block) + " " +
                 DumpPoint(data.insert.insertion) + DumpNumber(data.insert.xScale) + " " + DumpNumber(data.insert.rotation);
            break;
        case kDwgKitBlock: s += std::string("BLOCK ") + data.block.name; break;
        case kDwgKitEndblk: s += "ENDBLK"; break;
        case kDwgKitPolyline:
            // The text is held back because the vertices are still to come; the loop moves on
            // without writing anything.
            pending = s + (data.polyline.flags & 8 ? "PLINE3D" : "PLINE2D") +
                      (data.polyline.flags & 1 ? " closed" : "") + " w" + DumpNumber(data.polyline.startWidth);
            inPolyline = true;
            continue;
        case kDwgKitVertex:
            if (inPolyline)
                pending += " " + DumpPoint(data.vertex.location) + "b" + DumpNumber(data.vertex.bulge);
            continue;
        case kDwgKitSeqend:
            // An insert with attributes also ends in SEQEND. With no polyline open, that one
            // produces nothing.
            if (inPolyline)
                out.push_back(pending);
            inPolyline = false;
            continue;
        default:
            // Lightweight polylines have no fixed type number, so the drawing's own code is
            // compared here instead of in a case label. A code of 0 never counts as a match.
            if (c.type == lw && lw != 0) {
                const DwgKitLwPolylineData& l = data.lwpolyline;
                s += "PLINE2D";
                if (l.flags & kDwgKitLwClosed)
                    s += " closed";
                // The wording and order follow the older polyline form above, so that both give
                // equal text.
                s += " w" + DumpNumber((l.flags & kDwgKitLwConstantWidth) ? l.constantWidth : 0);
                // The points are flat, so the common elevation serves as z for each of them.
                for (const LwVertex& v : LwPolylineVertices(l))
                    s += " " + DumpPoint({v.point.x, v.point.y, l.elevation}) + "b" + DumpNumber(v.bulge);
                break;
            }
            s += "type" + std::to_string(c.type);
            break;
        }
        out.push_back(s);
    }
    return out;
}

// Lists layers, linetypes and named blocks in table order, with a block's entities indented below
// it. The sample's linetype gives "LTYPE DASHED 0.75 0.5 -0.25".
std::vector<std::string> DescribeTables(DwgKitDrawing* d)
{
    std::vector<std::string> out;
    for (DwgKitListNode* n = d->layers->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitLayerRecord>(n);
        out.push_back(std::string("LAYER ") + r.name + " " + std::to_string(r.colour) + " " +
                      std::to_string(r.flags) + " " + NameOf<DwgKitLinetypeRecord>(d, d->linetypes, r.linetype));
    }
    for (DwgKitListNode* n = d->linetypes->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitLinetypeRecord>(n);
        std::string s = std::string("LTYPE ") + r.name + " " + DumpNumber(r.patternLength);
        for (int i = 0; i < r.dashCount; ++i)
            s += " " + DumpNumber(r.dashes[i].length);
        out.push_back(s);
    }
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        // Leaves out the model and paper space and unnamed blocks, whose names start with an
        // asterisk.
        if (r.name[0] == '*')
            continue;
        out.push_back(std::string("BLOCK ") + r.name);
        for (const std::string& e : DescribeEntities(d, r.entities))
            out.push_back("  " + e);
    }
    return out;
}

// Adjusts the full description to what an older version can store, so that a test can compare it
// with a drawing saved in that version and loaded again. Lines not affected pass through unchanged
// and in order.
std::vector<std::string> ExpectedForVersion(const std::vector<std::string>& all, int version)
{
    std::vector<std::string> out;
    for (const std::string& s : all) {
        // Version 0 has no 3D faces, so they are missing after a save.
        if (version == 0 && s.find("3DFACE") != std::string::npos)
            continue;
        // Before AC1006 a line has one elevation for both ends.
        size_t at = s.find("(4,5,6)");
        if (version < 3 && at != std::string::npos) {
            // The start height 3 stands for both ends, so (1,2,3)(4,5,6) becomes (1,2,3)(4,5,3).
            // The end point is the last part of that text, so nothing after it is lost.
            out.push_back(s.substr(0, at) + "(4,5,3)");
            continue;
        }
        out.push_back(s);
    }
    return out;
}

// A drawing with every R12 entity type, all ten tables, a block with attributes and extended data.
DwgKitDrawing* BuildEveryR12Entity()
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    // Hands out a fresh handle; records and entities take theirs from here before they are added.
    auto next = [&] {
        DwgKitHandle h;
        DwgKitNextHandle(d, &h);
        return h;
    };
    DwgKitLayerRecord layer;
    DwgKitLayerDefaults(d, &layer);
    DwgKitSetText(layer.name, "RAILS");
    layer.colour = 5;
    layer.handle = next();
    DwgKitAddLayer(d, &layer);
    DwgKitUcsRecord ucs;
    DwgKitSetText(ucs.name, "TILTED");
    ucs.origin = {1, 2, 3};
    ucs.handle = next();
    DwgKitAddUcs(d, &ucs);
    DwgKitViewRecord view;
    DwgKitSetText(view.name, "OVERVIEW");
    view.height = 40;
    view.width = 60;
    view.centre = {10, 20};
    view.handle = next();
    DwgKitAddView(d, &view);
    DwgKitRegAppRecord app;
    DwgKitSetText(app.name, "QUORVANTIS");
    app.handle = next();
    DwgKitAddRegApp(d, &app);
    DwgKitDimStyleRecord dim;
    DwgKitDimStyleDefaults(d, &dim);
    DwgKitSetText(dim.name, "TRACKDIM");
    dim.DIMASZ = 0.5;
    dim.handle = next();
    DwgKitAddDimStyle(d, &dim);
    DwgKitHandle style;
    DwgKitFindShapeFileByName(d, "STANDARD", &style);

    DwgKitBlockHeaderRecord block;
    DwgKitSetText(block.name, "STATION");
    block.handle = next();
    DwgKitAddBlockHeader(d, &block);
    DwgKitRecordList* blockList = DwgKitBlockEntityList(d, block.handle);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    auto start = [&](int16_t type) {
        // Starting from a fresh record drops the colour, flags, extrusion and extended data of the
        // entity before.
        c = DwgKitEntityRecord();
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
        c.layer = layer.handle;
    };
    auto add = [&](DwgKitRecordList* list) {
        c.handle = next();
        // The type and the error number in the message show which of the many entities was
        // refused.
        EXPECT_EQ(DwgKitAddEntity(d, list, &c, &data), 1) << c.type << " " << DwgKitLastError();
    };
    start(kDwgKitBlock);
    DwgKitSetText(data.block.name, "STATION");
    add(blockList);
    start(kDwgKitAttdef);
    data.attrib.height = 0.3;
    data.attrib.style = style;
    // The tag NAME is repeated by the attribute that follows the insert below, where it carries a
    // value of its own.
    DwgKitSetText(data.tag, "NAME");
    DwgKitSetText(data.prompt, "Station name");
    DwgKitSetText(data.textValue, "Halt");
    add(blockList);
    start(kDwgKitCircle);
    data.circle.radius = 2;
    add(blockList);
    start(kDwgKitEndblk);
    add(blockList);

    DwgKitRecordList* m = d->modelSpace;
    start(kDwgKitLine);
    data.line.start = {1, 2, 0};
    data.line.end = {3, 4, 0};
    c.colour = 3;
    add(m);
    start(kDwgKitLine);
    // Both ends have height 5, so the line also fits versions with one elevation per line.
    data.line.start = {1, 2, 5};
    data.line.end = {3, 4, 5};
    c.thickness = 0.5;
    add(m);
    start(kDwgKitPoint);
    data.point.position = {7, 8, 0};
    add(m);
    start(kDwgKitCircle);
    data.circle.centre = {5, 5, 0};
    data.circle.radius = 1.5;
    // The direction goes together with this flag, which says that the entity has one.
    c.flags |= kDwgKitEntityHasExtrusion;
    c.extrusion = {0, 0, -1};
    add(m);
    start(kDwgKitShape);
    data.shape.insertion = {2, 2, 0};
    data.shape.size = 1;
    data.shape.shapeNumber = 3;
    data.shape.style = style;
    data.shape.rotation = 0.25;
    add(m);
    start(kDwgKitText);
    data.text.insertion = {0, 10, 0};
    data.text.height = 0.5;
    data.text.rotation = 0.5;
    // With this justification the text is placed by its alignment point as well as its insertion
    // point.
    data.text.hJustify = 1;
    data.text.alignment = {2, 10};
    data.text.style = style;
    DwgKitSetText(data.textValue, "Hauptbahnhof");
    add(m);
    start(kDwgKitArc);
    data.arc.centre = {4, 4, 0};
    data.arc.radius = 3;
    data.arc.startAngle = 0.1;
    data.arc.endAngle = 2.5;
    add(m);
    for (int16_t type : {kDwgKitTrace, kDwgKitSolid}) {
        start(type);
        data.corners.corner[0] = {0, 0, 0};
        data.corners.corner[1] = {1, 0, 0};
        data.corners.corner[2] = {0, 1, 0};
        data.corners.corner[3] = {1, 1, 0};
        add(m);
    }
    start(kDwgKitInsert);
    data.insert.block = block.handle;
    data.insert.insertion = {20, 30, 0};
    data.insert.xScale = 2;
    data.insert.rotation = 0.75;
    // Announces that attributes come next: the ATTRIB and its closing SEQEND have to follow
    // directly in the same list.
    data.insert.attributesFollow = 1;
    add(m);
    start(kDwgKitAttrib);
    data.attrib.insertion = {20, 31, 0};
    data.attrib.height = 0.3;
    data.attrib.style = style;
    DwgKitSetText(data.tag, "NAME");
    DwgKitSetText(data.textValue, "Oberndorf");
    add(m);
    start(kDwgKitSeqend);
    add(m);
    start(kDwgKitPolyline);
    data.polyline.flags = 8;
    add(m);
    for (int i = 0; i < 3; ++i) {
        start(kDwgKitVertex);
        data.vertex.location = {1.0 * i, 2.0 * i, 1.0 * i};
        data.vertex.flags = 32;
        add(m);
    }
    start(kDwgKitSeqend);
    add(m);
    start(kDwgKit3dFace);
    data.face.corner[0] = {0, 0, 1};
    data.face.corner[1] = {1, 0, 1};
    data.face.corner[2] = {1, 1, 2};
    data.face.corner[3] = {0, 1, 2};
    // The bits stand for edges: 5 is 1 + 4, which hides the first and the third.
    data.face.invisible = 5;
    add(m);
    start(kDwgKitDimension);
    data.dimension.block = block.handle;
    data.dimension.dimStyle = dim.handle;
    data.dimension.dimType = 1;
    data.dimension.def10 = {0, 0, 0};
    // The two measured points are 4 apart, which agrees with the text "4 m".
    data.dimension.def13 = {1, 1, 0};
    data.dimension.def14 = {5, 1, 0};
    data.dimension.textMiddle = {3, 2, 0};
    DwgKitSetText(data.textValue, "4 m");
    add(m);
    // Extended data on a line.
    start(kDwgKitLine);
    data.line.end = {9, 9, 0};
    c.xdata = DwgKitBlobNew();
    DwgKitBlobCursor* x = DwgKitBlobOpenWrite(c.xdata);
    DwgKitEedItem item;
    item.code = 1001;
    // Inside the drawing the application is stored by its handle, not its name; the layer item
    // further down works the same way.
    item.SetHandle(app.handle);
    DwgKitBlobWriteEedItem(x, &item);
    // A new item each time keeps bytes of a longer value from remaining behind a shorter one.
    item = DwgKitEedItem();
    item.code = 1000;
    // The value is a plain byte array, viewed here as a 256-character text so that the text helper
    // can fill it.
    DwgKitSetText(reinterpret_cast<char(&)[256]>(item.value), "Gleis 3");
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1070;
    int16_t number = 42;
    std::memcpy(item.value, &number, 2);
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1003;
    item.SetHandle(layer.handle);
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1040;
    item.SetReal(2.5);
    DwgKitBlobWriteEedItem(x, &item);
    DwgKitBlobClose(x);
    add(m);
    // A paper-space viewport with the extended data that describes it.
    start(kDwgKitViewport);
    // The flag matches the list used at the end: this entity goes to the paper space, not to m.
    c.flags |= kDwgKitEntityPaperSpace;
    data.viewport.centre = {6, 4, 0};
    data.viewport.width = 12;
    data.viewport.height = 8;
    data.viewport.onFlag = 1;
    c.xdata = DwgKitBlobNew();
    x = DwgKitBlobOpenWrite(c.xdata);
    item = DwgKitEedItem();
    item.code = 1001;
    // Overwrites the handle of QUORVANTIS in app, which is not needed after this point.
    DwgKitFindRegAppByName(d, "ACAD", &app.handle);
    item.SetHandle(app.handle);
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1000;
    DwgKitSetText(reinterpret_cast<char(&)[256]>(item.value), "MVIEW");
    DwgKitBlobWriteEedItem(x, &item);
    DwgKitBlobClose(x);
    add(d->paperSpace);
    return d;
}

// The R12 drawing plus every entity type that R13 adds, an unnamed proxy entity among them.
DwgKitDrawing* BuildEveryR13Entity()
{
    DwgKitDrawing* d = BuildEveryR12Entity();
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    auto start = [&](int16_t type) {
        c = DwgKitEntityRecord();
        // Cleared before the defaults are set, so that values of the previous entity do not carry
        // over.
        data.Clear();
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
    };
    auto add = [&] {
        DwgKitNextHandle(d, &c.handle);
        // Uses whichever layer stands first in the table, as the layer does not matter for these
        // entities.
        c.layer = DwgKitNodeRecord<DwgKitLayerRecord>(d->layers->first).handle;
        EXPECT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1) << c.type << " " << DwgKitLastError();
    };
    // Packs numbers into a new blob for an entity's variable-length part. The counts are stored
    // elsewhere, so each caller must set them to match the list.
    auto doubles = [](std::initializer_list<double> v) {
        DwgKitBlob* b = DwgKitBlobNew();
        DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(b);
        for (double x : v)
            DwgKitBlobWriteDouble(cur, x);
        DwgKitBlobClose(cur);
        return b;
    };
    DwgKitHandle dimStyle;
    DwgKitFindDimStyleByName(d, "STANDARD", &dimStyle);
    start(kDwgKitEllipse);
    data.ellipse.centre = {1, 1, 0};
    data.ellipse.majorEnd = {2, 0, 0};
    data.ellipse.ratio = 0.5;
    // A full turn makes this a closed ellipse; the ratio 0.5 gives a minor half-axis of 1 for the
    // major one of 2.
    data.ellipse.endParam = 2 * M_PI;
    add();
    start(kDwgKitSpline);
    data.spline.flags = 4;
    data.spline.degree = 3;
    // A spline of degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. The blob holds these
    // first and then x, y, z and weight for each point, 8 + 16 = 24 numbers; flag 4 says that
    // there are weights.
    data.spline.knotCount = 8;
    data.spline.controlCount = 4;
    data.spline.data = doubles({0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0.5, 2, 0, 0, 1, 3, 1, 0, 1});
    add();
    start(kDwgKitSpline);
    data.spline.degree = 3;
    // The second spline is given by fit points alone, three times x, y and z, without knots or
    // control points.
    data.spline.fitCount = 3;
    data.spline.fitTolerance = 1e-10;
    data.spline.data = doubles({0, 0, 0, 5, 5, 0, 10, 0, 0});
    add();
    for (DwgKitPoint3 dir : {DwgKitPoint3{1, 0, 0}, DwgKitPoint3{0, 1, 0}}) {
        // Rays and construction lines share the same data; the direction alone decides which type
        // is made.
        start(dir.x == 1 ? kDwgKitRay : kDwgKitXline);
        data.ray.base = {3, 4, 0};
        data.ray.direction = dir;
        add();
    }
    start(kDwgKitMtext);
    data.mtext.insertion = {5, 5, 0};
    data.mtext.direction = {1, 0, 0};
    data.mtext.height = 0.4;
    data.mtext.referenceWidth = 10;
    data.mtext.attachment = 1;
    data.mtext.drawingDirection = 1;
    // The text holds a backslash and a P, the paragraph break of MTEXT, so it reads as "Two" and
    // "lines".
    DwgKitSetText(data.textValue, "Two\\Plines");
    add();
    start(kDwgKitLeader);
    data.leader.dimStyle = dimStyle;
    data.leader.vertexCount = 3;
    data.leader.vertices = doubles({0, 0, 0, 2, 2, 0, 4, 2, 0});
    data.leader.arrowhead = 1;
    data.leader.creation = 3;
    data.leader.textHeight = 0.2;
    data.leader.horizontalDirection = {1, 0, 0};
    add();
    start(kDwgKitTolerance);
    data.tolerance.dimStyle = dimStyle;
    data.tolerance.insertion = {7, 7, 0};
    data.tolerance.direction = {1, 0, 0};
    DwgKitSetText(data.textValue, "{\\Fgdt;j}%%v0.1");
    add();
    start(kDwgKitDimension);
    data.dimension.dimStyle = dimStyle;
    // Found by name, since the R12 builder returns only the drawing.
    DwgKitFindBlockHeader(d, "STATION", &data.dimension.block);
    data.dimension.dimType = 4;
    data.dimension.def10 = {1, 1, 0};
    data.dimension.def15 = {2, 2, 0};
    data.dimension.textMiddle = {1.5, 1.5, 0};
    data.dimension.leaderLength = 0.5;
    add();
    start(kDwgKitMline);
    data.mline.style = d->header->CMLSTYLE;
    data.mline.scale = 1;
    data.mline.elementCount = 2;
    data.mline.vertexCount = 2;
    data.mline.vertices = DwgKitBlobNew();
    {
        DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(data.mline.vertices);
        // Each vertex is a point, the segment direction and the mitre direction, followed by its
        // elements. The blob has no vertex or element counts, so both loops must agree with the
        // counts set above.
        for (int v = 0; v < 2; ++v) {
            DwgKitBlobWritePoint3(cur, {double(v) * 5, 0, 0});
            DwgKitBlobWritePoint3(cur, {1, 0, 0});
            DwgKitBlobWritePoint3(cur, {0, 1, 0});
            for (int e = 0; e < 2; ++e) {
                // An element gives the number of its parameters, 2, then those two values, and
                // then 0 for its fill parameters.
                DwgKitBlobWriteShort(cur, 2);
                DwgKitBlobWriteDouble(cur, e ? -0.5 : 0.5);
                DwgKitBlobWriteDouble(cur, 0);
                DwgKitBlobWriteShort(cur, 0);
            }
        }
        DwgKitBlobClose(cur);
    }
    add();
    // A polyface mesh and a polygon mesh.
    start(kDwgKitPolyline);
    data.polyline.flags = 64;
    // For a polyface mesh these are the numbers of corner points and faces: three points and one
    // triangle.
    data.polyline.mCount = 3;
    data.polyline.nCount = 1;
    add();
    for (DwgKitPoint3 p : {DwgKitPoint3{0, 0, 0}, DwgKitPoint3{1, 0, 0}, DwgKitPoint3{0, 1, 0}}) {
        start(kDwgKitVertex);
        data.vertex.location = p;
        data.vertex.flags = 64 | 128;
        add();
    }
    start(kDwgKitVertex);
    data.vertex.flags = 128;
    // A face names its corners by position, counting from 1. The minus sign on 3 hides the edge
    // that starts there.
    data.vertex.face[0] = 1;
    data.vertex.face[1] = 2;
    data.vertex.face[2] = -3;
    add();
    start(kDwgKitSeqend);
    add();
    start(kDwgKitPolyline);
    data.polyline.flags = 16;
    data.polyline.mCount = 2;
    data.polyline.nCount = 2;
    add();
    for (int i = 0; i < 4; ++i) {
        start(kDwgKitVertex);
        // The second index runs fastest, giving (0,0,0), (0,1,1), (1,0,2) and (1,1,3), four points
        // for a mesh of 2 by 2.
        data.vertex.location = {double(i / 2), double(i % 2), double(i)};
        data.vertex.flags = 64;
        add();
    }
    start(kDwgKitSeqend);
    add();
    // A hatch with a polyline path and an edge path, pattern lines and a seed point.
    start(DwgKitHatchTypeCode(d));
    {
        DwgKitHatchData& h = data.hatch;
        DwgKitSetText(h.pattern, "ANSI31");
        // The counts here and below must match the blobs, which hold the entries one after another
        // without a total.
        h.pathCount = 2;
        h.patternType = 1;
        h.angle = 0.5;
        h.scale = 2;
        h.lineCount = 1;
        h.seedCount = 1;
        h.paths = DwgKitBlobNew();
        DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(h.paths);
        // These write exact widths of 4, 2 and 8 bytes. The blob has no separators, so one wrong
        // width would shift everything after it.
        auto i32 = [&](int32_t v) { DwgKitBlobWrite(cur, &v, 4); };
        auto i16 = [&](int16_t v) { DwgKitBlobWrite(cur, &v, 2); };
        auto dbl = [&](double v) { DwgKitBlobWrite(cur, &v, 8); };
        // The first path is a polyline: its flags, whether it has bulges, whether it is closed,
        // the number of points, and then x, y and bulge for each.
        i32(2 | 1);
        i16(1);
        i16(1);
        i32(3);
        for (double v : {0.0, 0.0, 0.0, 4.0, 0.0, 0.5, 4.0, 4.0, 0.0})
            dbl(v);
        // Ends the first path with a count of 0 source objects. The second path starts with its
        // flags, 1, and its number of edges, 2.
        i32(0);
        i32(1);
        i32(2);
        uint8_t line = 1, arc = 2;
        DwgKitBlobWrite(cur, &line, 1);
        for (double v : {10.0, 10.0, 14.0, 10.0})
            dbl(v);
        DwgKitBlobWrite(cur, &arc, 1);
        // The arc has centre (12,10) and radius 2 and turns from 0 to half a circle. It therefore
        // runs from (14,10), where the line ends, back to (10,10), where the line starts, and
        // closes the path.
        for (double v : {12.0, 10.0, 2.0, 0.0, 3.14159})
            dbl(v);
        i16(1);
        i32(0);
        DwgKitBlobClose(cur);
        h.lines = DwgKitBlobNew();
        cur = DwgKitBlobOpenWrite(h.lines);
        // One pattern line: its angle of 45 degrees, its base point and the step to the next line,
        // 0.125 long. The dash count and the dashes follow, with the gap negative.
        for (double v : {0.785398, 0.0, 0.0, -0.0883883, 0.0883883})
            dbl(v);
        i16(2);
        dbl(0.25);
        dbl(-0.125);
        DwgKitBlobClose(cur);
        h.seeds = DwgKitBlobNew();
        cur = DwgKitBlobOpenWrite(h.seeds);
        dbl(1);
        dbl(1);
        DwgKitBlobClose(cur);
    }
    add();
    // An OLE frame whose data hold its corners at bytes 2 and 26, as files carry them.
    start(DwgKitOle2FrameTypeCode(d));
    data.ole.version = 2;
    data.ole.corner1 = {40, 60, 0};
    data.ole.corner2 = {55, 50, 0};
    data.ole.data = DwgKitBlobNew();
    data.ole.data->bytes.assign(70, 0x5A);
    // A corner is three doubles, 24 bytes, so the first fills bytes 2 to 25 and the second starts
    // at 26. The same corners are in the entity's fields and must agree.
    std::memcpy(data.ole.data->bytes.data() + 2, &data.ole.corner1, 24);
    std::memcpy(data.ole.data->bytes.data() + 26, &data.ole.corner2, 24);
    data.ole.dataLength = 70;
    add();
    // A picture with its definition.
    start(DwgKitImageTypeCode(d));
    data.image.insertion = {30, 30, 0};
    // The vectors give the size of one pixel, so 640 by 480 pixels cover 6.4 by 4.8 units.
    data.image.u = {0.01, 0, 0};
    data.image.v = {0, 0.01, 0};
    data.image.display = 7;
    data.image.brightness = 50;
    data.image.contrast = 50;
    data.image.clipType = 1;
    data.image.corner2 = {640, 480};
    // Attaching takes the place of the add helper, so the handle and the layer are set by hand
    // here.
    DwgKitNextHandle(d, &c.handle);
    c.layer = DwgKitNodeRecord<DwgKitLayerRecord>(d->layers->first).handle;
    EXPECT_EQ(DwgKitAttachImage(d, d->modelSpace, &c, &data, "layout", "/pictures/layout.png", {640, 480}, {0.01, 0.01}, 2),
              1)
        << DwgKitLastError();
    return d;
}

// Builds a drawing whose unnamed blocks have only a short name such as *D in the table, while the
// BLOCK entity has the whole one, *D4. The content of each block reveals its number, so a test can
// tell whether references still lead to the right block.
DwgKitDrawing* BuildAnonymousBlocks()
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    const DwgKitHandle layer = AddLayer(d, "TRACK", 1, d->bylayerLinetype);
    DwgKitHandle dimStyle;
    DwgKitFindDimStyleByName(d, "STANDARD", &dimStyle);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    auto block = [&](const char* stored, const char* whole, int points) {
        DwgKitBlockHeaderRecord r;
        DwgKitSetText(r.name, stored);
        // Flag 1 marks the block as unnamed.
        r.flags = 1;
        DwgKitNextHandle(d, &r.handle);
        DwgKitAddBlockHeader(d, &r);
        Adder b{d, DwgKitBlockEntityList(d, r.handle), layer};
        b.Start(kDwgKitBlock, c, data);
        DwgKitSetText(data.block.name, whole);
        b.Add(c, data);
        // The number after the two-character prefix becomes the x position: *T14 gets a line at x
        // = 14 and three points above it, at y = 2, 3 and 4.
        const double at = std::atof(whole + 2);
        b.Start(kDwgKitLine, c, data);
        data.line.start = {at, 0, 0};
        data.line.end = {at, 1, 0};
        b.Add(c, data);
        for (int i = 0; i < points; ++i) {
            b.Start(kDwgKitPoint, c, data);
            data.point.position = {at, 2.0 + i, 0};
            b.Add(c, data);
        }
        b.Start(kDwgKitEndblk, c, data);
        b.Add(c, data);
        return r.handle;
    };
    const DwgKitHandle d4 = block("*D", "*D4", 1), d5 = block("*D", "*D5", 2);
    block("*T", "*T14", 3);
    block("*X", "*X15", 1);
    const DwgKitHandle x16 = block("*X", "*X16", 2);
    const DwgKitHandle u18 = block("*U", "*U18", 1), u19 = block("*U", "*U19", 3);

    Adder m{d, d->modelSpace, layer};
    for (const DwgKitHandle& h : {d4, d5}) {
        m.Start(kDwgKitDimension, c, data);
        data.dimension.block = h;
        data.dimension.dimStyle = dimStyle;
        data.dimension.dimType = 1;
        data.dimension.def13 = {1, 1, 0};
        data.dimension.def14 = {5, 1, 0};
        data.dimension.textMiddle = {3, 2, 0};
        m.Add(c, data);
    }
    double x = 0;
    // Inserted in another order than the blocks were made, at x = 10, 20 and 30, so matching them
    // up by order alone would give wrong results.
    for (const DwgKitHandle& h : {u19, u18, x16}) {
        m.Start(kDwgKitInsert, c, data);
        data.insert.block = h;
        data.insert.insertion = {x += 10, 0, 0};
        m.Add(c, data);
    }
    return d;
}

// Like the block part of DescribeTables, but unnamed blocks are included.
std::vector<std::string> DescribeBlocks(DwgKitDrawing* d)
{
    std::vector<std::string> out;
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        // The two spaces are recognised by their entity lists, because a test for the asterisk
        // would also drop the unnamed blocks.
        if (r.entities == d->modelSpace || r.entities == d->paperSpace)
            continue;
        out.push_back(std::string("BLOCK ") + r.name);
        for (const std::string& e : DescribeEntities(d, r.entities))
            out.push_back("  " + e);
    }
    return out;
}
