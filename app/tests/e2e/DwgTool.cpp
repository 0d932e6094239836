// The drawings of the DWG journey, made and read with the toolkit:
//   make <file> <version index> <dxf 0|1>: a plan in millimetres: a red 2 m square with its diagonals on
//     "Track", a closed four-vertex POLYLINE and a circle on "Walls" (blue), an insert of a block (nothing
//     to import);
//   count <file>: per model-space entity type and layer, "TYPE LAYER count", sorted.

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Builds a small fixed test drawing and saves it, or loads a drawing and tallies its model-space
// entities by type and layer. The entry point starts the toolkit, picks one of the two jobs and
// shuts the toolkit down after the job has freed its drawing. While building, one shared pair of
// entity record and data is refilled for each entity, and layers come first because entities refer
// to them by handle.
struct Writer {
    DwgKitDrawing* d;
    DwgKitEntityRecord c;
    DwgKitEntityData data;

    DwgKitHandle Layer(const char* name, int16_t colour)
    {
        DwgKitLayerRecord r;
        DwgKitLayerDefaults(d, &r);
        DwgKitSetText(r.name, name);
        r.colour = colour;
        DwgKitNextHandle(d, &r.handle);
        DwgKitAddLayer(d, &r);
        return r.handle;
    }
    // Resets the shared record to the defaults for the type before fill runs, so fill sets only
    // what differs; run earlier, its values could be overwritten. Each entity takes a fresh handle
    // just before it is appended to the list.
    template <class Fill>
    void Add(DwgKitRecordList* list, int16_t type, const DwgKitHandle& layer, Fill fill)
    {
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
        c.layer = layer;
        fill();
        DwgKitNextHandle(d, &c.handle);
        DwgKitAddEntity(d, list, &c, &data);
    }
};

int Make(const char* path, int version, int dxf)
{
    Writer w{DwgKitNewDrawing(nullptr), {}, {}};
    const DwgKitHandle track = w.Layer("Track", 1);
    const DwgKitHandle walls = w.Layer("Walls", 5);
    const DwgKitPoint3 corners[4] = {{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}, {0, 2000, 0}};
    // The modulo closes the square: for i = 3 the end is corner 0, so the last side runs from (0,
    // 2000) to (0, 0).
    for (int i = 0; i < 4; ++i)
        w.Add(w.d->modelSpace, kDwgKitLine, track, [&] { w.data.line = {corners[i], corners[(i + 1) % 4]}; });
    w.Add(w.d->modelSpace, kDwgKitLine, track, [&] { w.data.line = {corners[0], corners[2]}; });
    w.Add(w.d->modelSpace, kDwgKitLine, track, [&] { w.data.line = {corners[1], corners[3]}; });
    // Flag 1 marks the polyline as closed. Its vertices and the SEQEND must follow directly in the
    // same list, as they belong to it by position.
    w.Add(w.d->modelSpace, kDwgKitPolyline, walls, [&] { w.data.polyline.flags = 1; });
    for (const DwgKitPoint3& p : {DwgKitPoint3{2500, 0, 0}, DwgKitPoint3{3500, 0, 0}, DwgKitPoint3{3500, 1000, 0},
                                  DwgKitPoint3{2500, 1000, 0}})
        w.Add(w.d->modelSpace, kDwgKitVertex, walls, [&] { w.data.vertex.location = p; });
    w.Add(w.d->modelSpace, kDwgKitSeqend, walls, [] {});
    w.Add(w.d->modelSpace, kDwgKitCircle, walls, [&] { w.data.circle = {{3000, 1600, 0}, 300}; });
    DwgKitBlockHeaderRecord block;
    DwgKitSetText(block.name, "SIGNAL");
    DwgKitNextHandle(w.d, &block.handle);
    DwgKitAddBlockHeader(w.d, &block);
    // The block's own list is found by handle, so the header has to be added first. BLOCK and
    // ENDBLK bracket its contents.
    DwgKitRecordList* inside = DwgKitBlockEntityList(w.d, block.handle);
    w.Add(inside, kDwgKitBlock, track, [&] { DwgKitSetText(w.data.block.name, "SIGNAL"); });
    w.Add(inside, kDwgKitLine, track, [&] { w.data.line = {{0, 0, 0}, {100, 100, 0}}; });
    w.Add(inside, kDwgKitEndblk, track, [] {});
    w.Add(w.d->modelSpace, kDwgKitInsert, track, [&] {
        w.data.insert.block = block.handle;
        w.data.insert.insertion = {1000, 1000, 0};
        w.data.insert.xScale = w.data.insert.yScale = w.data.insert.zScale = 1;
    });
    // The result is kept so that the drawing is freed whether or not the save worked.
    const int ok = DwgKitSaveDrawing(w.d, path, dxf, version, 0, 6, 1, 1);
    DwgKitFreeDrawing(w.d);
    return ok ? 0 : 1;
}

// Plain 2D polylines come back from a load as lightweight ones: both count as POLYLINE.
const char* TypeName(const DwgKitDrawing* d, int16_t type)
{
    // This code is asked of each drawing rather than being a constant, so it can't be a case label
    // below.
    if (type == DwgKitLwPolylineTypeCode(d))
        return "POLYLINE";
    switch (type) {
    case kDwgKitLine: return "LINE";
    case kDwgKitCircle: return "CIRCLE";
    case kDwgKitArc: return "ARC";
    case kDwgKitPoint: return "POINT";
    case kDwgKitPolyline: return "POLYLINE";
    case kDwgKitVertex: return "VERTEX";
    case kDwgKitSeqend: return "SEQEND";
    case kDwgKitInsert: return "INSERT";
    case kDwgKitSolid: return "SOLID";
    case kDwgKit3dFace: return "3DFACE";
    case kDwgKitText: return "TEXT";
    default: return "OTHER";
    }
}

int Count(const char* path)
{
    DwgKitInstallDwgReader();
    DwgKitInstallDxfReader();
    DwgKitDrawing* d = DwgKitLoadDrawing(path, 1);
    if (d == nullptr) {
        std::fprintf(stderr, "%s: %s\n", path, DwgKitErrorText(DwgKitLastError()));
        return 1;
    }
    // The map's key order gives the sorted output. The square and its diagonals make "LINE Track"
    // 6; the line inside the block is not in model space and adds nothing.
    std::map<std::string, int> counts;
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitEntityRewind(d->modelSpace);
    while (DwgKitEntityNext(d->modelSpace, &c, &data)) {
        DwgKitLayerRecord layer;
        DwgKitFindLayerByHandle(d, c.layer, &layer);
        ++counts[std::string(TypeName(d, c.type)) + " " + layer.name];
    }
    for (const auto& [key, count] : counts)
        std::printf("%s %d\n", key.c_str(), count);
    DwgKitFreeDrawing(d);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The count is tested first, so argv[1] exists when it is compared.
    if (argc < 3 || (std::strcmp(argv[1], "make") == 0 && argc != 5)) {
        std::fprintf(stderr, "usage: %s make <file> <version index> <dxf 0|1> | count <file>\n", argv[0]);
        return 2;
    }
    int16_t error = 0;
    if (DwgKitInit(QVX_ADINIT_PATH, 0, &error) != 1) {
        std::fprintf(stderr, "the toolkit did not start (%d)\n", error);
        return 1;
    }
    const int result = std::strcmp(argv[1], "make") == 0 ? Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]))
                                                          : Count(argv[2]);
    DwgKitTerm();
    return result;
}
