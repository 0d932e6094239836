/*
 * Builds a drawing from the bytes of a DWG or DXF file. Loads from a path and from memory meet in
 * LoadFromBytesUnguarded, which picks the reader and runs a chain of steps in fixed order: tables
 * first, then entities, block contents, objects and the header's references. Readers give
 * references by handle, table index or name, and each step turns them into handles. Extended-data
 * names that cannot be resolved yet wait in the load state that gLoad points to. A failing step
 * frees the whole drawing.
 */
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitReadRefs.h"
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitShapes.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgR12Reader.h"
#include "dwgkit/dxf/DxfReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

namespace {

// A 1001 or 1003 item whose name is resolved to a handle once the load has read every table.
struct PendingRef {
    // Not owned. The entry must go before its blob is freed, or the patch at the end of the load
    // would write into freed memory; DropPendingRefs sees to that.
    DwgKitBlob* blob;
    // Where the item's eight handle bytes start in the blob.
    uint32_t offset;
    // 0 for an application (code 1001), 1 for a layer (code 1003).
    int kind;
    std::string name;
};

// The names a table holds (the first record of each exact spelling), while its count stays as it was.
struct KnownNames {
    // No list has this count, so the first look-up builds the map.
    uint32_t count = UINT32_MAX;
    std::unordered_map<std::string, DwgKitHandle> handles;
};

// What one load has to remember between its steps. It lives on the stack of LoadFromBytesUnguarded
// and is reached through gLoad.
struct LoadState {
    std::vector<PendingRef> pending;
    // Applications and layers, for the extended data read after their tables.
    KnownNames known[2];
    // External-reference blocks of files before R14: (block, dictionary, id buffer) and the inserts.
    std::vector<std::array<DwgKitHandle, 3>> xrefBlocks;
    // Pairs of insert handle and block handle.
    std::vector<std::pair<DwgKitHandle, DwgKitHandle>> xrefInserts;
    // File offsets of the two space blocks. The flags below tell an offset that was found from the
    // zero it starts with.
    uint32_t modelBlockOffset = 0, paperBlockOffset = 0;
    bool haveModelOffset = false, havePaperOffset = false;
};

// One per thread, so loads in different threads keep separate state. It is null outside a load,
// which is why code that can run then tests it first.
thread_local LoadState* gLoad = nullptr;

DwgKitContext& Ctx() { return *DwgKitCtx(); }

// The reader's references, whichever reader runs.
DwgKitReadRefs& Refs(DwgKitDrawing* d)
{
    // A load creates one of the two states, by file kind. Both are released at its end, so nothing
    // may call this afterwards.
    if (d->dxfState)
        return *d->dxfState;
    return *d->dwgState;
}

// Notes the handle of the record at the next position of a file table (readers that give indices).
void NoteIndex(DwgKitDrawing* d, int table, const DwgKitHandle& h)
{
    DwgKitReadRefs& s = Refs(d);
    // Later records refer to table entries by position. An erased record is therefore noted as
    // null and a duplicate under the handle of the record kept, so that the positions after it do
    // not shift.
    if (s.byIndex)
        s.tableHandles[table].push_back(h);
}

// The handle of the record at a position of a file table; null when there is none.
DwgKitHandle IndexHandle(DwgKitDrawing* d, int table, int32_t index)
{
    const auto& handles = Refs(d).tableHandles[table];
    // The sign is tested first, because a negative index cast to size_t would turn into a huge
    // one.
    if (index < 0 || static_cast<size_t>(index) >= handles.size())
        return DwgKitHandle();
    return handles[static_cast<size_t>(index)];
}

// A linetype index of a file before R13: BYLAYER and BYBLOCK have their own values.
DwgKitHandle IndexLinetype(DwgKitDrawing* d, int32_t index)
{
    if (index == 0x7FFF)
        return d->bylayerLinetype;
    if (index == 0x7FFE)
        return d->byblockLinetype;
    DwgKitHandle h = IndexHandle(d, kDwgKitTableLtype, index);
    // An index that leads to no record is treated as BYLAYER.
    return h.IsNull() ? d->bylayerLinetype : h;
}

// The names of a table's records while the table loads: one look-up for each record read, where a
// walk of the table for each made a table of thousands of layers load in time growing with their square.
class TableNames {
public:
    template <class R>
    static TableNames Of(const DwgKitRecordList* list)
    {
        TableNames names;
        // Starts with what the list already holds, such as defaults added before the table was
        // read, so a file record of the same name counts as a duplicate.
        for (DwgKitListNode* n = list->first; n; n = n->next)
            names.Add(DwgKitNodeRecord<R>(n).name, DwgKitNodeRecord<R>(n).handle);
        return names;
    }
    bool Has(const char* name) const { return names_.count(name) != 0; }
    // The handle of the first record of that name (the exact spelling); null when there is none.
    DwgKitHandle HandleOf(const char* name) const
    {
        const auto it = names_.find(name);
        return it == names_.end() ? DwgKitHandle() : it->second;
    }
    // emplace leaves an existing entry alone, so the first record of a name wins.
    void Add(const char* name, const DwgKitHandle& h) { names_.emplace(name, h); }

private:
    std::unordered_map<std::string, DwgKitHandle> names_;
};

// Turns false when the load has been asked to stop. It is checked between steps, entities and
// blocks, so a stop takes effect at the next of these points.
bool Continue() { return Ctx().continueLoad; }

void DropPendingRefs(DwgKitBlob* blob)
{
    if (!gLoad || !blob)
        return;
    std::erase_if(gLoad->pending, [&](const PendingRef& p) { return p.blob == blob; });
}

// One walk over the list, comparing exact spelling. It serves single checks once a table is read,
// where building a TableNames would cost more than it saves.
template <class R>
bool NameExists(DwgKitRecordList* list, const char* name)
{
    for (DwgKitListNode* n = list->first; n; n = n->next)
        if (std::strcmp(DwgKitNodeRecord<R>(n).name, name) == 0)
            return true;
    return false;
}

// Frees the blobs of a record that is passed over or could not be stored.
template <class R>
void DropRecordBlobs(R& r)
{
    // The pending entries go first, while the blob they point to still exists.
    DropPendingRefs(r.xdata);
    DwgKitBlobFree(r.xdata);
    DwgKitBlobFree(r.reactors);
    // The callers reuse the record for the next read. Without this, a reader failing before it
    // fills the record would lead to a second free of the same blobs.
    r.xdata = r.reactors = nullptr;
    r.reactorCount = 0;
}

template <class R>
bool AddLoaded(DwgKitDrawing* d, DwgKitRecordList* list, const R& r)
{
    auto* node = new DwgKitRecordNode<R>();
    node->record = r;
    return DwgKitAddIndexedRecord(r.handle, d, node, list, -2, nullptr) != nullptr;
}

// Attaches a record's collected extended data and gives it a handle where the file has none.
template <class R>
bool Prepare(DwgKitDrawing* d, R& r, uint8_t hasXdata)
{
    // Table records of files before R13 (version below 5) get a new handle whatever the reader
    // left in the field; later files keep theirs unless it is null.
    if (d->version < 5 || r.handle.IsNull())
        r.handle = DwgKitTakeHandle(d);
    // On failure the handle stays taken and the caller drops the record's blobs.
    if (hasXdata && !DwgKitReadXdataToBlob(d, &r.xdata))
        return false;
    return true;
}

// BYLAYER and BYBLOCK are special here. Before R13 they are added ahead of the table. From R13 on,
// their records in the file only supply handles, and the two are added after the table, once it is
// known whether the file gave any.
bool LoadLinetypes(DwgKitDrawing* d)
{
    DwgKitReaderOps& ops = *d->ops;
    if (d->version < 5 && !DwgKitAddDefaultByLinetypes(d, nullptr))
        return false;
    bool continuous = false;
    DwgKitHandle byblock, bylayer;
    uint32_t count = d->tableCount[kDwgKitTableLtype];
    if (count) {
        ops.beginLinetypes(d);
        auto r = std::make_unique<DwgKitLinetypeRecord>();
        TableNames names = TableNames::Of<DwgKitLinetypeRecord>(d->linetypes);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t hasXdata = 0;
            if (!ops.nextLinetype(d, r.get(), &hasXdata)) {
                DropRecordBlobs(*r);
                return false;
            }
            // A position in the file's table counts even when its record is not stored, so it is
            // noted before the record is dropped.
            if (r->erased || names.Has(r->name)) {
                NoteIndex(d, kDwgKitTableLtype, r->erased ? DwgKitHandle() : names.HandleOf(r->name));
                DropRecordBlobs(*r);
                continue;
            }
            if (std::strcmp(r->name, "BYLAYER") == 0 || std::strcmp(r->name, "BYBLOCK") == 0) {
                // The third letter tells the two apart: L in BYLAYER, B in BYBLOCK.
                if (d->version >= 5)
                    (r->name[2] == 'L' ? bylayer : byblock) = r->handle;
                DropRecordBlobs(*r);
                continue;
            }
            if (!Prepare(d, *r, hasXdata) || !DwgKitAddLinetype(d, r.get())) {
                DropRecordBlobs(*r);
                return false;
            }
            names.Add(r->name, r->handle);
            NoteIndex(d, kDwgKitTableLtype, r->handle);
            if (std::strcmp(r->name, "CONTINUOUS") == 0)
                continuous = true;
        }
    }
    if (d->version >= 5) {
        // A file without the record gets a handle from the drawing's seed, so both handles are set
        // before any layer or entity is compared with them.
        d->byblockLinetype = byblock.IsNull() ? DwgKitTakeHandle(d) : byblock;
        d->bylayerLinetype = bylayer.IsNull() ? DwgKitTakeHandle(d) : bylayer;
        if (!DwgKitAddNamedLinetype(d, "BYBLOCK", d->byblockLinetype) ||
            !DwgKitAddNamedLinetype(d, "BYLAYER", d->bylayerLinetype))
            return false;
    }
    // CONTINUOUS has to exist, as layers fall back to it. The flag saves the walk when the table
    // has just supplied it.
    if (!continuous && !NameExists<DwgKitLinetypeRecord>(d->linetypes, "CONTINUOUS"))
        return DwgKitAddDefaultLinetype(d, nullptr) != 0;
    return true;
}

// Runs after the linetypes, because each layer's linetype is turned into a handle here, in one of
// three ways depending on how the reader gives references.
bool LoadLayers(DwgKitDrawing* d)
{
    DwgKitReaderOps& ops = *d->ops;
    DwgKitReadRefs& s = Refs(d);
    uint32_t count = d->tableCount[kDwgKitTableLayer];
    if (count) {
        ops.beginLayers(d);
        DwgKitLayerRecord r;
        TableNames names = TableNames::Of<DwgKitLayerRecord>(d->layers);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t hasXdata = 0;
            if (!ops.nextLayer(d, &r, &hasXdata)) {
                DropRecordBlobs(r);
                return false;
            }
            if (r.erased || names.Has(r.name)) {
                NoteIndex(d, kDwgKitTableLayer, r.erased ? DwgKitHandle() : names.HandleOf(r.name));
                DropRecordBlobs(r);
                continue;
            }
            // The fallback, kept when the reference below leads to nothing usable.
            r.linetype = DwgKitFirstHandle<DwgKitLinetypeRecord>(d->linetypes);
            if (s.byHandle) {
                DwgKitHandle lt = s.layerLinetypeHandle;
                // BYLAYER and BYBLOCK are refused: a layer is where BYLAYER looks for its
                // linetype, so it needs a real one.
                if (DwgKitIndexLookup(d, lt) && lt != d->bylayerLinetype && lt != d->byblockLinetype)
                    r.linetype = lt;
            } else if (s.byIndex) {
                DwgKitHandle lt = IndexLinetype(d, s.layerLinetypeIndex);
                // IndexLinetype answers BYLAYER for an index out of range, so this test turns down
                // bad indices as well.
                if (lt != d->bylayerLinetype && lt != d->byblockLinetype)
                    r.linetype = lt;
            } else {
                std::string wanted = s.layerLinetype;
                // A bar in the name marks a layer that came with an external reference. With
                // visretain at 0 its own linetype is not kept.
                if (d->visretain == 0 && std::strchr(r.name, '|'))
                    wanted = "CONTINUOUS";
                // Names are compared without regard to case, and the first match ends the walk.
                for (DwgKitListNode* n = d->linetypes->first; n; n = n->next) {
                    const auto& lt = DwgKitNodeRecord<DwgKitLinetypeRecord>(n);
                    if (DwgKitCompareNoCase(wanted.c_str(), lt.name) == 0 && lt.handle != d->byblockLinetype &&
                        lt.handle != d->bylayerLinetype) {
                        r.linetype = lt.handle;
                        break;
                    }
                }
            }
            r.drawing = d;
            if (!Prepare(d, r, hasXdata) || !DwgKitAddLayer(d, &r)) {
                DropRecordBlobs(r);
                return false;
            }
            names.Add(r.name, r.handle);
            NoteIndex(d, kDwgKitTableLayer, r.handle);
        }
    }
    // Layer 0 must be there: the entity and header steps fall back to the first layer of the
    // table.
    if (!NameExists<DwgKitLayerRecord>(d->layers, "0"))
        return DwgKitAddDefaultLayer(d, nullptr) != 0;
    return true;
}

// The loop shared by the tables that need no extra resolving. begin places the reader at the
// table, next fills one record, and add both names the target list and stores into it. False means
// a record could not be read or stored, and the step's preset error then applies.
template <class R, class Next, class AddFn>
bool LoadSimpleTable(DwgKitDrawing* d, int table, int (*begin)(DwgKitDrawing*), Next next, AddFn add)
{
    uint32_t count = d->tableCount[table];
    if (!count)
        return true;
    // Called once the count is known to be above zero, so an empty table never moves the reader.
    begin(d);
    auto r = std::make_unique<R>();
    TableNames names = TableNames::Of<R>(add.list(d));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t hasXdata = 0;
        if (!next(d, r.get(), &hasXdata)) {
            DropRecordBlobs(*r);
            return false;
        }
        if (r->erased || names.Has(r->name)) {
            NoteIndex(d, table, r->erased ? DwgKitHandle() : names.HandleOf(r->name));
            DropRecordBlobs(*r);
            continue;
        }
        if (!Prepare(d, *r, hasXdata) || !add(d, r.get())) {
            DropRecordBlobs(*r);
            return false;
        }
        names.Add(r->name, r->handle);
        NoteIndex(d, table, r->handle);
    }
    return true;
}


// Joins a table's list with the function that stores into it, so that LoadSimpleTable can check
// names and add records through one argument.
template <class R>
struct Adder {
    DwgKitRecordList* DwgKitDrawing::*member;
    int (*fn)(DwgKitDrawing*, const R*);
    DwgKitRecordList* list(DwgKitDrawing* d) const { return d->*member; }
    int operator()(DwgKitDrawing* d, const R* r) const { return fn(d, r); }
};

bool LoadClasses(DwgKitDrawing* d)
{
    d->zombieEntityClass = d->zombieObjectClass = 0;
    // Classes exist from R13 on. A DXF file must also have the section, and a DWG file must be one
    // that gives handles.
    if (d->version >= 5 && (d->dxfState ? d->dxfState->classesPos != 0 : Refs(d).byHandle)) {
        d->ops->beginClasses(d);
        DwgKitClassRecord r;
        uint8_t hasXdata = 0;
        // Classes are numbered by their order in the file: the first is 500, the second 501.
        // Entities and objects refer to these numbers, so a class may not be left out of the
        // count.
        int number = 500;
        while (d->ops->nextClass(d, &r, &hasXdata)) {
            // Tested before the number is used, so 32000 is the highest one given and the cast to
            // 16 bits keeps its value.
            if (number > 32000)
                return false;
            r.number = static_cast<int16_t>(number++);
            if (std::strcmp(r.dxfName, "DxfZombieEntity") == 0)
                d->zombieEntityClass = r.number;
            if (std::strcmp(r.dxfName, "DxfZombieObject") == 0)
                d->zombieObjectClass = r.number;
            ++d->classCount;
            DwgKitAddClass(d, &r);
        }
    }
    // Runs for files without classes too, after the file's own have taken their numbers.
    return DwgKitAddDefaultClasses(d) != 0;
}

bool LoadDimStyles(DwgKitDrawing* d)
{
    uint32_t count = d->tableCount[kDwgKitTableDimstyle];
    // The text styles must be loaded by now, since this handle stands in for a missing DIMTXSTY.
    DwgKitHandle firstStyle = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
    // A file without dimension styles gets one named STANDARD, built from the dimension variables
    // of its header.
    if (count == 0) {
        DwgKitDimStyleRecord r;
        DwgKitDimStyleFromHeader(d, &r);
        DwgKitSetText(r.name, "STANDARD");
        r.DIMTXSTY = firstStyle;
        r.handle = DwgKitTakeHandle(d);
        return DwgKitAddDimStyle(d, &r) != 0;
    }
    d->ops->beginDimStyles(d);
    auto r = std::make_unique<DwgKitDimStyleRecord>();
    TableNames names = TableNames::Of<DwgKitDimStyleRecord>(d->dimStyles);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t hasXdata = 0;
        if (!d->ops->nextDimStyle(d, r.get(), &hasXdata)) {
            DropRecordBlobs(*r);
            return false;
        }
        if (r->erased || names.Has(r->name)) {
            NoteIndex(d, kDwgKitTableDimstyle, r->erased ? DwgKitHandle() : names.HandleOf(r->name));
            DropRecordBlobs(*r);
            continue;
        }
        // Filled in before the record is stored, so that a stored style names a text style
        // wherever the drawing has one.
        if (r->DIMTXSTY.IsNull())
            r->DIMTXSTY = firstStyle;
        if (!Prepare(d, *r, hasXdata) || !DwgKitAddDimStyle(d, r.get())) {
            DropRecordBlobs(*r);
            return false;
        }
        names.Add(r->name, r->handle);
        NoteIndex(d, kDwgKitTableDimstyle, r->handle);
    }
    return true;
}

// The layout blocks: "*MODEL_SPACE" and "*PAPER_SPACE" in any case; files before R13 may name them with "$".
bool IsSpaceName(const char* name, int version, bool& model)
{
    if (name[0] != '*' && !(name[0] == '$' && version < 5))
        return false;
    // model means something only when the result is true. "*Model_Space" gives true with model set
    // and "*PAPER_SPACE" true with it clear, while "$MODEL_SPACE" is refused from R13 on.
    model = DwgKitCompareNoCase(name + 1, "MODEL_SPACE") == 0;
    return model || DwgKitCompareNoCase(name + 1, "PAPER_SPACE") == 0;
}

} // namespace

// Does nothing without a context or a hook, so callers need not test for either.
void DwgKitLoadProgress(int percent)
{
    DwgKitContext* c = DwgKitCtx();
    if (c && c->loadProgressHook)
        c->loadProgressHook(percent);
}

namespace {

template <class R>
DwgKitHandle KnownNameIn(DwgKitRecordList* list, KnownNames& known, const std::string& name)
{
    if (!list)
        return DwgKitHandle();
    // A changed count shows that the table has grown since the map was built. Extended data read
    // while a table is still loading can therefore see the records added so far.
    if (known.count != list->count) {
        known.handles.clear();
        for (DwgKitListNode* n = list->first; n; n = n->next)
            known.handles.emplace(DwgKitNodeRecord<R>(n).name, DwgKitNodeRecord<R>(n).handle);
        known.count = list->count;
    }
    const auto it = known.handles.find(name);
    return it == known.handles.end() ? DwgKitHandle() : it->second;
}

// The handle of the application (kind 0) or layer (1) of that exact name when its table holds it.
DwgKitHandle KnownName(DwgKitDrawing* d, int kind, const std::string& name)
{
    return kind == 0 ? KnownNameIn<DwgKitRegAppRecord>(d->regApps, gLoad->known[0], name)
                     : KnownNameIn<DwgKitLayerRecord>(d->layers, gLoad->known[1], name);
}

// Appends the extended data of the record being read to a blob; false when the items are damaged.
bool ReadXdataItems(DwgKitDrawing* d, DwgKitBlob* blob)
{
    DwgKitReadRefs& s = Refs(d);
    const std::vector<uint8_t>& x = s.xdata;
    // The deleter closes the cursor on each way out, exceptions included.
    std::unique_ptr<DwgKitBlobCursor, int (*)(DwgKitBlobCursor*)> cursor(DwgKitBlobOpenWrite(blob), DwgKitBlobClose);
    DwgKitBlobCursor* c = cursor.get();
    // Items take about twice their bytes in the blob (an eight-byte head each): room for that at once.
    blob->bytes.reserve(2 * x.size() + 16);
    size_t i = 0;
    auto item = std::make_unique<DwgKitEedItem>();
    bool ok = true;
    while (ok && i < x.size()) {
        // The file keeps the code as one byte above 1000, so a byte of 3 is code 1003 and a byte
        // of 70 is code 1070.
        int code = 1000 + x[i++];
        // The item is reused: of its value only what the code writes matters (a whole clear, a string
        // store per item, cost more than the rest of the item).
        item->code = static_cast<int16_t>(code);
        item->length = 0;
        // Clears the bytes a handle would take. A name that stays pending is written with a null
        // handle here, to be patched later.
        std::memset(item->value, 0, 8);
        // i never passes the end of x, so the subtraction cannot wrap; adding n to i instead
        // could.
        auto need = [&](size_t n) { return x.size() - i >= n; };
        // Copies the next n bytes to dst when they are there.
        auto take = [&](void* dst, size_t n) {
            if (!need(n))
                return false;
            std::memcpy(dst, x.data() + i, n);
            i += n;
            return true;
        };
        // A counted string: one length byte, then the bytes.
        auto takeCounted = [&](size_t& n) {
            if (!need(1))
                return false;
            // Leaves i at the first byte of the string. n is at most 255, as it comes from a
            // single byte.
            n = x[i++];
            return need(n);
        };
        std::string name;
        size_t n = 0;
        switch (code) {
        case 1000:
            ok = takeCounted(n) && take(item->value, n);
            // The file's string has no terminator, so one is added after the counted bytes.
            if (ok)
                item->value[n] = 0;
            break;
        case 1001:
        case 1003:
            ok = takeCounted(n);
            if (ok) {
                // The bytes are known to be there, because takeCounted has checked them.
                name.assign(reinterpret_cast<const char*>(x.data() + i), n);
                i += n;
            }
            break;
        case 1002:
            ok = take(item->value, 1);
            break;
        case 1004:
            ok = takeCounted(n) && take(item->value, n);
            // Binary data may hold zero bytes, so the length has to travel with it.
            if (ok)
                item->length = static_cast<int16_t>(n);
            break;
        case 1005:
        case 1040:
        case 1041:
        case 1042:
            // Eight bytes, either a handle or one real.
            ok = take(item->value, 8);
            break;
        case 1010:
        case 1011:
        case 1012:
        case 1013:
            // A point of three reals, eight bytes each.
            ok = take(item->value, 24);
            break;
        case 1070:
            ok = take(item->value, 2);
            break;
        case 1071:
            ok = take(item->value, 4);
            break;
        // The size of an unknown item is not known either, so there is no way to step over it and
        // the data count as damaged.
        default: ok = false; break;
        }
        if (!ok)
            break;
        // Outside a load there is no table cache and no pending list, so a name is then written
        // with a null handle.
        const bool named = (code == 1001 || code == 1003) && gLoad;
        // A name its table holds already resolves now, as it would at the end of the load.
        const DwgKitHandle known = named ? KnownName(d, code == 1001 ? 0 : 1, name) : DwgKitHandle();
        if (!known.IsNull())
            item->SetHandle(known);
        // Has to be taken before the item is written. The value follows an eight-byte head, so an
        // item starting at byte 40 has its handle at byte 48.
        uint32_t offset = DwgKitBlobSize(c) + 8;
        DwgKitBlobWriteEedItem(c, item.get());
        if (named && known.IsNull())
            gLoad->pending.push_back({blob, offset, code == 1001 ? 0 : 1, name});
    }
    return ok;
}

} // namespace

// On success the new blob belongs to the caller. On failure, or when an exception passes through,
// it is freed here together with its pending entries, and out is left as it was.
int DwgKitReadXdataToBlob(DwgKitDrawing* d, DwgKitBlob** out)
{
    DwgKitBlob* blob = DwgKitBlobNew();
    bool ok = false;
    try {
        ok = ReadXdataItems(d, blob);
    } catch (...) {
        DropPendingRefs(blob);
        DwgKitBlobFree(blob);
        throw;
    }
    if (!ok) {
        DropPendingRefs(blob);
        DwgKitBlobFree(blob);
        return 0;
    }
    *out = blob;
    return 1;
}

namespace {

// Makes the block-references dictionary and id buffer of each external-reference block of a file
// before R14 and records the inserts of the block in it.
void ResolveExternalRefs(DwgKitDrawing* d)
{
    // All dictionaries are made before any insert is recorded, because an insert may refer to
    // whichever of these blocks it likes.
    for (const auto& [block, dictionary, buffer] : gLoad->xrefBlocks)
        DwgKitAddBlockRefsObjects(d, dictionary, buffer);
    // The list also holds inserts of ordinary blocks, since StoreEntity notes each insert once the
    // file has an external reference.
    for (const auto& [insert, block] : gLoad->xrefInserts)
        DwgKitAddBlockRef(d, insert, block);
}

// Runs after the last step, when names can no longer appear in the tables. The handle is declared
// inside the loop, so an unresolved name does not inherit the one before it.
void ResolvePendingRefs(DwgKitDrawing* d)
{
    for (const PendingRef& p : gLoad->pending) {
        DwgKitHandle h;
        if (p.kind == 0)
            DwgKitFindRegAppByName(d, p.name.c_str(), &h);
        else
            DwgKitFindLayerByName(d, p.name.c_str(), &h);
        DwgKitBlobPatch(p.blob, p.offset, h.b, 8);
    }
    gLoad->pending.clear();
}

// A layer that an entity names but the table lacks is created with default settings, so the result
// is null only when that fails. Slot 0 of the cache remembers the last name, which spares the
// search for runs of entities on one layer.
DwgKitHandle LayerByName(DwgKitDrawing* d, const std::string& name)
{
    if (d->cacheName[0] == name && !d->cacheHandle[0].IsNull())
        return d->cacheHandle[0];
    DwgKitHandle h;
    if (!DwgKitFindLayerByName(d, name.c_str(), &h)) {
        DwgKitLayerRecord r;
        DwgKitLayerDefaults(d, &r);
        DwgKitSetText(r.name, name.c_str());
        r.handle = DwgKitTakeHandle(d);
        if (!DwgKitAddLayer(d, &r))
            return DwgKitHandle();
        h = r.handle;
    }
    // Stored after the handle is certain, so a failed creation leaves the former entry in place.
    d->cacheName[0] = name;
    d->cacheHandle[0] = h;
    return h;
}

// The two special names are answered before the cache is consulted. A name found nowhere gives
// BYLAYER and is not cached, so a linetype is never created here.
DwgKitHandle LinetypeByName(DwgKitDrawing* d, const std::string& name)
{
    if (DwgKitCompareNoCase(name.c_str(), "BYLAYER") == 0)
        return d->bylayerLinetype;
    if (DwgKitCompareNoCase(name.c_str(), "BYBLOCK") == 0)
        return d->byblockLinetype;
    if (d->cacheName[1] == name && !d->cacheHandle[1].IsNull())
        return d->cacheHandle[1];
    DwgKitHandle h;
    if (!DwgKitFindLinetypeByName(d, name.c_str(), &h))
        return d->bylayerLinetype;
    d->cacheName[1] = name;
    d->cacheHandle[1] = h;
    return h;
}

// Remembers the last name found for each kind: 2 for text styles, 3 for blocks and 4 for dimension
// styles. Unlike LayerByName it creates nothing, and a miss returns null without touching the
// cache.
template <class Fn>
DwgKitHandle CachedLookup(DwgKitDrawing* d, int kind, const std::string& name, Fn find)
{
    if (d->cacheName[kind] == name && !d->cacheHandle[kind].IsNull())
        return d->cacheHandle[kind];
    DwgKitHandle h;
    if (!find(d, name.c_str(), &h))
        return DwgKitHandle();
    d->cacheName[kind] = name;
    d->cacheHandle[kind] = h;
    return h;
}

// Resolves the names the DXF reader gave for the entity's records.
void ResolveEntityNames(DwgKitDrawing* d, DwgKitEntityRecord& c, DwgKitEntityData& data)
{
    DwgKitReadRefs& s = Refs(d);
    // Wrapped in a lambda so that types without a text style do no search.
    auto style = [&]() { return CachedLookup(d, 2, s.entStyle, DwgKitFindShapeFileByName); };
    switch (c.type) {
    case kDwgKitText: data.text.style = style(); break;
    case kDwgKitAttdef:
    case kDwgKitAttrib: data.attrib.style = style(); break;
    case kDwgKitMtext: data.mtext.style = style(); break;
    case kDwgKitShape:
        DwgKitResolveShapeName(d, s.entShape.c_str(), &data.shape.style, &data.shape.shapeNumber);
        break;
    case kDwgKitInsert: data.insert.block = CachedLookup(d, 3, s.entBlock, DwgKitFindBlockHeader); break;
    case kDwgKitTolerance:
    case kDwgKitLeader: {
        // Leaders and tolerances without a named style use STANDARD. A dimension without one, or
        // with *UNNAMED, keeps the style field its reader left.
        std::string name = s.entDimStyle.empty() ? std::string("STANDARD") : s.entDimStyle;
        (c.type == kDwgKitLeader ? data.leader.dimStyle : data.tolerance.dimStyle) =
            CachedLookup(d, 4, name, DwgKitFindDimStyleByName);
        break;
    }
    case kDwgKitDimension:
        data.dimension.block = CachedLookup(d, 3, s.entBlock, DwgKitFindBlockHeader);
        if (!s.entDimStyle.empty() && s.entDimStyle != "*UNNAMED")
            data.dimension.dimStyle = CachedLookup(d, 4, s.entDimStyle, DwgKitFindDimStyleByName);
        break;
    default: break;
    }
}

// Resolves the table indices a DWG file before R13 gave for the entity's records. A layer that is
// not in the table falls back to the first layer, a text style to the first style.
void ResolveEntityIndices(DwgKitDrawing* d, DwgKitEntityRecord& c, DwgKitEntityData& data)
{
    DwgKitReadRefs& s = Refs(d);
    c.layer = IndexHandle(d, kDwgKitTableLayer, s.entLayerIndex);
    if (c.layer.IsNull())
        c.layer = DwgKitFirstHandle<DwgKitLayerRecord>(d->layers);
    c.linetype = IndexLinetype(d, s.entLinetypeIndex);
    DwgKitHandle style = IndexHandle(d, kDwgKitTableStyle, s.entStyleIndex);
    if (style.IsNull())
        style = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
    // No fallback for a block: an index outside the table leaves the reference null.
    DwgKitHandle block = IndexHandle(d, kDwgKitTableBlockRecord, s.entBlockIndex);
    switch (c.type) {
    case kDwgKitText: data.text.style = style; break;
    case kDwgKitAttdef:
    case kDwgKitAttrib: data.attrib.style = style; break;
    case kDwgKitShape: data.shape.style = style; break;
    case kDwgKitInsert: data.insert.block = block; break;
    case kDwgKitDimension:
        data.dimension.block = block;
        // Null when the index leads to no dimension style.
        data.dimension.dimStyle = IndexHandle(d, kDwgKitTableDimstyle, s.entDimStyleIndex);
        break;
    default: break;
    }
}

// Keeps the handles a DWG file from R13 on gave; a layer or linetype that is not there falls back to
// the first layer or BYLAYER.
void KeepEntityHandles(DwgKitDrawing* d, DwgKitEntityRecord& c, DwgKitEntityData&)
{
    DwgKitReadRefs& s = Refs(d);
    // kept holds the last handle that was found, so a run of entities on the same layer costs one
    // index look-up. A handle that fails the look-up does not replace it.
    auto known = [d](const DwgKitHandle& h, DwgKitHandle& kept) {
        if (!h.IsNull() && h == kept)
            return true;
        if (!DwgKitIndexLookup(d, h))
            return false;
        kept = h;
        return true;
    };
    if (!known(c.layer, s.keptLayer))
        c.layer = DwgKitFirstHandle<DwgKitLayerRecord>(d->layers);
    if (!known(c.linetype, s.keptLinetype))
        c.linetype = d->bylayerLinetype;
}

// Settles who owns the entity's blobs. When it returns true they belong to the drawing. When it
// returns false or throws they have been freed along with their pending entries. Either way the
// caller must forget its pointers and must not free them again.
bool StoreEntity(DwgKitDrawing* d, DwgKitRecordList* list, DwgKitEntityRecord& c, DwgKitEntityData& data)
{
    int added = 0;
    try {
        added = DwgKitAddEntity(d, list, &c, &data);
    } catch (...) {
        // Not stored: its blobs are still ours.
        DropPendingRefs(c.xdata);
        DwgKitFreeEntityData(d, &c, &data);
        throw;
    }
    if (added) {
        // Noted only when the file has external-reference blocks, which are known by now because
        // block headers load before entities.
        if (c.type == kDwgKitInsert && gLoad && !gLoad->xrefBlocks.empty())
            gLoad->xrefInserts.emplace_back(c.handle, data.insert.block);
        return true;
    }
    int16_t error = DwgKitLastError();
    // Three errors are passed on as they are and others become 288, so entityError is never zero
    // after a failure. LoadNextEntity relies on that to tell an error from the end of the list.
    d->entityError = (error == 171 || error == 172 || error == 231) ? error : 288;
    DropPendingRefs(c.xdata);
    DwgKitFreeEntityData(d, &c, &data);
    return false;
}

// Records holding blobs are never shared: each vertex frees its own.
bool SameButHandle(const DwgKitEntityRecord& a, const DwgKitEntityRecord& b)
{
    auto samePoint = [](const DwgKitPoint3& p, const DwgKitPoint3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    // Reals are compared exactly. A needless difference costs one more stored common record,
    // whereas a false match would change a vertex.
    return a.type == b.type && a.layer == b.layer && a.linetype == b.linetype && a.xdictionary == b.xdictionary &&
           a.thickness == b.thickness && a.colour == b.colour && samePoint(a.extrusion, b.extrusion) &&
           a.linetypeScale == b.linetypeScale && a.flags == b.flags && a.value == b.value && !a.xdata && !b.xdata &&
           a.reactorCount == b.reactorCount && !a.reactors && !b.reactors;
}

// Empties the gather for the next polyline. Pass true while it may still own blobs, and false once
// they have been handed on.
void ClearGather(DwgKitDrawing* d, bool freeBlobs)
{
    auto& g = d->gather;
    if (freeBlobs) {
        DropPendingRefs(g.polyCommon.xdata);
        DwgKitBlobFree(g.polyCommon.xdata);
        DwgKitBlobFree(g.polyCommon.reactors);
        for (auto& vc : g.vertexCommons) {
            DropPendingRefs(vc.xdata);
            DwgKitBlobFree(vc.xdata);
            DwgKitBlobFree(vc.reactors);
        }
    }
    g.active = false;
    // The vectors keep their capacity, so the next polyline can reuse the memory.
    g.vertexCommons.clear();
    g.vertices.clear();
    g.widthsVary = g.bulges = g.notConvertible = false;
}

// Stores a gathered POLYLINE as read: the POLYLINE, its VERTEX entities and (when given) the SEQEND.
bool FlushGatherAsRead(DwgKitDrawing* d, DwgKitRecordList* list, DwgKitEntityRecord* seqend, DwgKitEntityData* seqData)
{
    auto& g = d->gather;
    DwgKitEntityData data;
    data.polyline = g.poly;
    bool ok = StoreEntity(d, list, g.polyCommon, data);
    // StoreEntity has taken or freed these blobs, so the ClearGather at the end must not see them.
    g.polyCommon.xdata = g.polyCommon.reactors = nullptr;
    for (const auto& v : g.vertices) {
        DwgKitEntityRecord& common = g.vertexCommons[v.common];
        // Vertices that differ only by handle share one common record, and each puts its own
        // handle in just before it is stored.
        common.handle = v.handle;
        data.Clear();
        data.vertex = v.data;
        // After the first failure the remaining vertices are freed instead of stored, which keeps
        // one path for ownership whatever the outcome.
        if (ok)
            ok = StoreEntity(d, list, common, data);
        else
            DwgKitFreeEntityData(d, &common, &data);
        common.xdata = common.reactors = nullptr;
    }
    if (seqend) {
        if (ok)
            ok = StoreEntity(d, list, *seqend, *seqData);
        else
            DwgKitFreeEntityData(d, seqend, seqData);
    }
    ClearGather(d, true);
    return ok;
}

// Turns the gathered POLYLINE into one LWPOLYLINE. The new entity takes the handle, extended data
// and reactors of the POLYLINE; the handles of its vertices are given up. The flags set here tell
// which optional values follow, so they must agree with what is written to the vertex blob below.
bool ConvertGather(DwgKitDrawing* d, DwgKitRecordList* list)
{
    auto& g = d->gather;
    DwgKitEntityRecord c = g.polyCommon;
    c.type = DwgKitLwPolylineTypeCode(d);
    DwgKitEntityData data;
    DwgKitLwPolylineData& l = data.lwpolyline;
    l.vertexCount = static_cast<int32_t>(g.vertices.size());
    if (c.flags & kDwgKitEntityHasExtrusion)
        l.flags |= 0x01;
    if (c.thickness != 0)
        l.flags |= 0x02;
    // One width shared by the whole line is stored once. If a single vertex differs, widthsVary is
    // set and each vertex carries its own pair instead.
    if (g.poly.startWidth >= 1e-10 && !g.widthsVary) {
        l.flags |= kDwgKitLwConstantWidth;
        l.constantWidth = g.poly.startWidth;
    }
    if (g.poly.elevation != 0) {
        l.flags |= kDwgKitLwElevation;
        l.elevation = g.poly.elevation;
    }
    if (g.bulges)
        l.flags |= kDwgKitLwBulges;
    if (g.widthsVary)
        l.flags |= kDwgKitLwWidths;
    // Bit 1 of a POLYLINE marks it closed and bit 0x80 runs the linetype pattern on across
    // vertices. The LWPOLYLINE has other bits for both, so they are translated one by one.
    if (g.poly.flags & 1)
        l.flags |= kDwgKitLwClosed;
    if (g.poly.flags & 0x80)
        l.flags |= kDwgKitLwPlinegen;
    l.vertices = DwgKitBlobNew();
    auto& bytes = l.vertices->bytes;
    // Appends the real as its eight bytes in memory order.
    auto put = [&](double v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 8);
    };
    // Each vertex takes 16 bytes for x and y, 8 more with bulges and 16 more with widths. Four
    // vertices with both make 160 bytes. The order of the writes is the layout.
    for (const auto& gathered : g.vertices) {
        const DwgKitVertexData& v = gathered.data;
        put(v.location.x);
        put(v.location.y);
        if (g.bulges)
            put(v.bulge);
        if (g.widthsVary) {
            // A vertex that gave no width of its own has the polyline's.
            put(v.startGiven ? v.startWidth : g.poly.startWidth);
            put(v.endGiven ? v.endWidth : g.poly.endWidth);
        }
    }
    // An LWPOLYLINE vertex has no record of its own to carry these, so they are freed before the
    // new entity is stored.
    for (auto& vc : g.vertexCommons) {
        DropPendingRefs(vc.xdata);
        DwgKitBlobFree(vc.xdata);
        DwgKitBlobFree(vc.reactors);
        vc.xdata = vc.reactors = nullptr;
    }
    bool ok = StoreEntity(d, list, c, data);
    g.polyCommon.xdata = g.polyCommon.reactors = nullptr;
    // False because the POLYLINE's blobs went with the new entity and those of the vertices are
    // already freed.
    ClearGather(d, false);
    return ok;
}

// Reads one entity into the caller's records (the readers clear them); 0 at the end of the list, -1 on
// an entity error, else its type.
int LoadNextEntity(DwgKitDrawing* d, DwgKitRecordList* modelList, DwgKitRecordList* paperList, bool assignHandles,
                   bool blockPass, DwgKitEntityRecord& c, DwgKitEntityData& data)
{
    // An entity goes through the same stages whatever the reader: handle, references, extended
    // data, hook, and then storage or the polyline gather. The type is returned for gathered
    // vertices too, although they are stored later, so the caller's loop and its count do not
    // depend on the gather.
    DwgKitReadRefs& s = Refs(d);
    // The entity read last went into the drawing or the polyline being gathered, with its blobs: the
    // records forget them (a type's blobs lie within its fields), so a reader failing before it
    // clears the records frees nothing of that entity.
    c.xdata = c.reactors = nullptr;
    // Clears only as much as the last entity's type used, which needs the old type still in the
    // record.
    data.Clear(DwgKitEntityStoredSize(d, c.type));
    uint8_t hasXdata = 0;
    // A reader that returns nothing has reached the end of the list unless it left an error.
    if (!d->ops->nextEntity(d, &c, &data, &hasXdata))
        return d->entityError ? -1 : 0;
    int type = c.type;
    if (blockPass) {
        // A block has a single list, so the paper-space mark means nothing there and is removed.
        c.flags &= static_cast<uint8_t>(~kDwgKitEntityPaperSpace);
        // The BLOCK entity may come without a name; the header's name, set by LoadBlockEntities,
        // fills it.
        if (type == kDwgKitBlock && data.block.name[0] == 0)
            DwgKitSetText(data.block.name, s.blockName.c_str());
    }
    // From version 4 on, a paper-space viewport must come with extended data. Without it the
    // entity fails with error 286, unless the file is being read as an older one.
    if (type == kDwgKitViewport && (c.flags & kDwgKitEntityPaperSpace) && !hasXdata && !d->readAsOlder &&
        d->version >= 4) {
        d->entityError = 286;
        DwgKitFreeEntityData(d, &c, &data);
        return -1;
    }
    if (assignHandles || c.handle.IsNull())
        c.handle = DwgKitTakeHandle(d);
    // By handle the file's references are checked, by index they are looked up by position, and
    // otherwise by name. The reader sets which of these applies.
    if (s.byHandle) {
        KeepEntityHandles(d, c, data);
    } else if (s.byIndex) {
        ResolveEntityIndices(d, c, data);
    } else {
        c.layer = LayerByName(d, s.entLayer);
        c.linetype = LinetypeByName(d, s.entLinetype);
        ResolveEntityNames(d, c, data);
    }
    if (hasXdata && !DwgKitReadXdataToBlob(d, &c.xdata)) {
        d->entityError = 287;
        DwgKitFreeEntityData(d, &c, &data);
        return -1;
    }
    if (const DwgKitEntityLoadHook hook = Ctx().entityLoadHook)
        hook(&c, &data);
    // The list is chosen after the hook has run, so a hook that changes the paper-space mark also
    // changes where the entity goes.
    DwgKitRecordList* list = (c.flags & kDwgKitEntityPaperSpace) ? paperList : modelList;
    auto& g = d->gather;
    if (g.active) {
        if (type == kDwgKitVertex) {
            const DwgKitVertexData& v = data.vertex;
            // Both ends are compared with the polyline's start width. With a start width of 0.5, a
            // vertex ending at 0.7 makes the widths vary, while one giving 0.5 twice does not.
            if ((v.startGiven && v.startWidth != g.poly.startWidth) || (v.endGiven && v.endWidth != g.poly.startWidth))
                g.widthsVary = true;
            if (v.bulge != 0)
                g.bulges = true;
            // An LWPOLYLINE has no place for a vertex's extended data or tangent, so either keeps
            // the polyline as read. So does a vertex at the same x and y as the one before it.
            if (c.xdata || v.tangent != 0 ||
                (!g.vertices.empty() && g.vertices.back().data.location.x == v.location.x &&
                 g.vertices.back().data.location.y == v.location.y))
                g.notConvertible = true;
            // Only the last common record is compared, so a run of like vertices shares one and
            // the cost per vertex stays constant.
            const bool newCommon = g.vertexCommons.empty() || !SameButHandle(g.vertexCommons.back(), c);
            // Room is taken before the vertex goes in (running out of memory leaves its blobs here),
            // doubling: one more at a time copied every vertex gathered so far for each vertex.
            auto roomForOne = [](auto& v) {
                if (v.size() == v.capacity())
                    v.reserve(std::max<size_t>(16, v.capacity() * 2));
            };
            try {
                if (newCommon)
                    roomForOne(g.vertexCommons);
                roomForOne(g.vertices);
            } catch (...) {
                DropPendingRefs(c.xdata);
                DwgKitFreeEntityData(d, &c, &data);
                throw;
            }
            if (newCommon)
                g.vertexCommons.push_back(c);
            // The common record is referred to by index, not by pointer, because its vector may
            // move as it grows.
            g.vertices.push_back({c.handle, static_cast<uint32_t>(g.vertexCommons.size() - 1), v});
            return type;
        }
        if (type == kDwgKitSeqend) {
            // Extended data on the SEQEND would be lost in a conversion, so it prevents one as
            // well.
            bool convert = !(g.notConvertible || c.xdata);
            if (!convert)
                return FlushGatherAsRead(d, list, &c, &data) ? type : -1;
            // The SEQEND of a converted polyline is not kept.
            DwgKitFreeEntityData(d, &c, &data);
            return ConvertGather(d, list) ? type : -1;
        }
        // Another type of entity ends the polyline without a SEQEND. What was gathered is stored
        // as read, and the entity in hand then goes on to be stored itself.
        if (!FlushGatherAsRead(d, list, nullptr, nullptr)) {
            DropPendingRefs(c.xdata);
            DwgKitFreeEntityData(d, &c, &data);
            return -1;
        }
    }
    // Gathering starts only with the option on and an LWPOLYLINE type available. The flags tested
    // mark curve-fit, spline-fit, 3D, mesh and polyface polylines, which a flat list of vertices
    // cannot express.
    if (type == kDwgKitPolyline && Ctx().optionB && DwgKitLwPolylineTypeCode(d) != 0 &&
        !(data.polyline.flags & (0x02 | 0x04 | 0x08 | 0x10 | 0x40))) {
        ClearGather(d, false);
        g.active = true;
        // The gather takes the blobs over with this copy. The caller's pointers are cleared at the
        // start of the next call, so they are not freed twice.
        g.polyCommon = c;
        g.poly = data.polyline;
        // A polyline that tapers by default already needs widths for each vertex.
        g.widthsVary = data.polyline.endWidth != data.polyline.startWidth;
        return type;
    }
    if (!StoreEntity(d, list, c, data))
        return -1;
    return type;
}

bool LoadEntityList(DwgKitDrawing* d, DwgKitRecordList* modelList, DwgKitRecordList* paperList, bool assignHandles,
                    bool blockPass)
{
    d->entityError = 0;
    // Handles remembered from an earlier list are not carried into this one.
    DwgKitClearLookupCache(d);
    ClearGather(d, true);
    DwgKitReadRefs& s = Refs(d);
    uint64_t count = 0;
    int lastPercent = -1;
    // One pair of records for the whole list: the entity data (2.5 KB) are built once, not per entity.
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    while (true) {
        int type = -1;
        try {
            type = LoadNextEntity(d, modelList, paperList, assignHandles, blockPass, c, data);
        } catch (...) {
            // Frees the vertices gathered so far; the entity in hand has been dealt with where the
            // exception arose.
            ClearGather(d, true);
            throw;
        }
        if (type < 0) {
            DwgKitSetError(static_cast<uint32_t>(d->entityError));
            ClearGather(d, true);
            return false;
        }
        if (type == 0)
            break;
        // Asking the reader for its position is kept to every tenth entity. Blocks report progress
        // from their own loop.
        if (!blockPass && ++count % 10 == 0 && Ctx().loadProgressHook && s.entitiesEnd > s.entitiesStart) {
            int percent = static_cast<int>((static_cast<double>(s.Position()) - s.entitiesStart) * 100.0 / (s.entitiesEnd - s.entitiesStart));
            // Rounded down to steps of five so that the hook is not called for each small change.
            // Halfway through the section gives 50 and reports 58; the end gives 100 and reports
            // 71, where the block step goes on.
            percent = std::min(percent / 5 * 5, 100);
            if (percent != lastPercent) {
                lastPercent = percent;
                DwgKitLoadProgress(46 + percent / 4);
            }
        }
        // The ENDBLK itself has been stored by now. Reading on would run into the next block.
        if (blockPass && type == kDwgKitEndblk)
            break;
        // A stop ends the list without an error here; the caller checks again and fails the load.
        if (!Continue())
            break;
    }
    // The list ended before a SEQEND came, so the polyline is stored as it was read.
    if (d->gather.active && !FlushGatherAsRead(d, modelList, nullptr, nullptr)) {
        DwgKitSetError(static_cast<uint32_t>(d->entityError));
        return false;
    }
    return true;
}

// Stores each block header with an empty entity list and leaves the contents for
// LoadBlockEntities. Model space and paper space are passed over in the loop and made at the end,
// with the handles the file gave them where these are usable.
bool LoadBlockHeaders(DwgKitDrawing* d)
{
    // R13 and later: the block records' handles come from the BLOCK_RECORD table.
    std::vector<DwgKitBlockRecordRef> records;
    if (d->version >= 5 && !d->dxfState)
        records = Refs(d).blockRecords;
    // For DXF this is a separate pass over the record table. It has to finish before
    // beginBlockHeaders moves the reader to the blocks themselves.
    if (d->version >= 5 && d->dxfState && DwgKitDxfSeekBlocks(d)) {
        DwgKitBlockHeaderRecord r;
        for (uint32_t i = 0; i < d->dxfState->tableCount[kDwgKitTableBlockRecord]; ++i) {
            int ok = d->ops->readBlockName(d, &r);
            // Only the name and two handles are kept from this pass, so anything else the record
            // holds is freed.
            DropRecordBlobs(r);
            if (!ok)
                break;
            records.push_back({r.name, r.handle, r.xdictionary});
        }
    }
    // Names are looked up in maps, so that drawings of many anonymous blocks load in linear time.
    auto upper = [](std::string name) {
        // Changes plain a to z only, so the result does not depend on the locale.
        for (char& c : name)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        return name;
    };
    std::unordered_map<std::string, const DwgKitBlockRecordRef*> recordByName;
    // The map points into the vector, so records must not grow from here on. The first of two
    // records with the same name is kept.
    for (const DwgKitBlockRecordRef& record : records)
        recordByName.emplace(upper(record.name), &record);
    // Returned for unknown names, so callers test its null handle and need no separate check.
    const DwgKitBlockRecordRef none;
    auto recordOf = [&](const char* name) -> const DwgKitBlockRecordRef& {
        const auto it = recordByName.find(upper(name));
        return it != recordByName.end() ? *it->second : none;
    };
    // Keyed by exact spelling, unlike the record map, whose keys are in upper case.
    std::unordered_map<std::string, DwgKitHandle> stored;
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next)
        stored.emplace(DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).name, DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).handle);
    d->ops->beginBlockHeaders(d);
    auto r = std::make_unique<DwgKitBlockHeaderRecord>();
    // For DXF the number of blocks found in the file counts, not the size of the record table.
    size_t count = d->dxfState ? d->dxfState->blockPositions.size() : d->tableCount[kDwgKitTableBlockRecord];
    for (size_t i = 0; i < count; ++i) {
        uint8_t hasXdata = 0;
        if (!d->ops->nextBlockHeader(d, r.get(), &hasXdata)) {
            DropRecordBlobs(*r);
            return false;
        }
        // Anonymous blocks of DWG files before R13 are all named by their kind ("*U"): number them.
        if (Refs(d).byIndex && r->name[0] == '*' && std::strlen(r->name) == 2)
            std::snprintf(r->name + 2, kDwgKitNameSize - 2, "%zu", i);
        if (r->erased) {
            NoteIndex(d, kDwgKitTableBlockRecord, DwgKitHandle());
            DropRecordBlobs(*r);
            continue;
        }
        bool model = false;
        // Only the place in the file is kept. LoadBlockEntities returns to it for the handles of
        // the space's BLOCK and ENDBLK.
        if (IsSpaceName(r->name, d->version, model)) {
            (model ? gLoad->modelBlockOffset : gLoad->paperBlockOffset) = r->fileOffset;
            (model ? gLoad->haveModelOffset : gLoad->havePaperOffset) = true;
            DropRecordBlobs(*r);
            continue;
        }
        // A second block of the same name is dropped, and references to its position lead to the
        // first.
        if (const auto known = stored.find(r->name); known != stored.end()) {
            NoteIndex(d, kDwgKitTableBlockRecord, known->second);
            DropRecordBlobs(*r);
            continue;
        }
        // The reader's handle belongs to the BLOCK entity. It is moved aside before the field
        // receives the handle of the block record.
        r->blockEntity = r->handle;
        const DwgKitBlockRecordRef& record = recordOf(r->name);
        const DwgKitHandle fromTable = record.handle;
        // The file's record handle is used when there is one that no stored record has taken;
        // otherwise the block gets a new one.
        r->handle = (d->version >= 5 && !fromTable.IsNull() && !DwgKitIndexLookup(d, fromTable))
                        ? fromTable
                        : DwgKitTakeHandle(d);
        r->xdictionary = record.xdictionary;
        if (hasXdata && !DwgKitReadXdataToBlob(d, &r->xdata)) {
            DropRecordBlobs(*r);
            return false;
        }
        // Bit 4 marks an external reference. Files before R14 lack the dictionary and id buffer
        // that go with it, so two handles are set aside now, and ResolveExternalRefs makes the
        // objects once all inserts are known.
        if ((r->flags & 4) && d->version < 6) {
            r->secondHandle = DwgKitTakeHandle(d);
            gLoad->xrefBlocks.push_back({r->handle, r->secondHandle, DwgKitTakeHandle(d)});
        }
        r->entities = DwgKitListNew();
        // The record's list and blobs stay ours until the block header is stored, memory running out too.
        auto drop = [&] {
            DwgKitListFree(r->entities);
            DropRecordBlobs(*r);
        };
        int added = 0;
        try {
            added = DwgKitAppendBlockHeader(d, r.get());
        } catch (...) {
            drop();
            throw;
        }
        if (!added) {
            drop();
            return false;
        }
        // Added after the block is stored, so the map holds only names that really lead to a
        // record.
        stored.emplace(r->name, r->handle);
        NoteIndex(d, kDwgKitTableBlockRecord, r->handle);
    }
    DwgKitHandle model = recordOf("*MODEL_SPACE").handle;
    DwgKitHandle paper = recordOf("*PAPER_SPACE").handle;
    // A handle from the file is replaced when something else in the drawing already has it.
    if (d->version < 5 || model.IsNull() || DwgKitIndexLookup(d, model))
        model = DwgKitTakeHandle(d);
    // Neither space is in the index yet, so a file giving both the same handle has to be caught by
    // comparing them.
    if (d->version < 5 || paper.IsNull() || DwgKitIndexLookup(d, paper) || paper == model)
        paper = DwgKitTakeHandle(d);
    // Files before R13 have no such records, so their handles come from the seed.
    if (d->version < 5) {
        d->namedObjectDict = DwgKitTakeHandle(d);
        d->modelBlockEntity = DwgKitTakeHandle(d);
        d->modelEndblkEntity = DwgKitTakeHandle(d);
        d->paperBlockEntity = DwgKitTakeHandle(d);
        d->paperEndblkEntity = DwgKitTakeHandle(d);
    }
    if (!DwgKitAddSpaceBlocks(d, model, paper))
        return false;
    // Writers hang their own data on the spaces' extension dictionaries too.
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
        auto& header = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (header.handle == d->modelSpaceBlock)
            header.xdictionary = recordOf("*MODEL_SPACE").xdictionary;
        else if (header.handle == d->paperSpaceBlock)
            header.xdictionary = recordOf("*PAPER_SPACE").xdictionary;
    }
    return true;
}

// Reads the BLOCK and ENDBLK of a space block of an R13/R14 file for their handles.
void ReadSpaceBlockHandles(DwgKitDrawing* d, uint32_t offset, DwgKitHandle& begin, DwgKitHandle& end)
{
    DwgKitReadRefs& s = Refs(d);
    // beginBlockEntities starts from this offset, so it has to be set first.
    s.blockOffset = offset;
    d->ops->beginBlockEntities(d);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    uint8_t hasXdata = 0;
    // Two entities are enough: a space block holds its BLOCK and ENDBLK, while its contents are in
    // the entities section.
    for (int i = 0; i < 2 && d->ops->nextEntity(d, &c, &data, &hasXdata); ++i) {
        // Only the handle and type are wanted, and both stay readable in c after its blobs are
        // freed.
        DwgKitFreeEntityData(d, &c, &data);
        // A handle in use elsewhere is ignored, which leaves the value the caller passed in.
        if (c.handle.IsNull() || DwgKitIndexLookup(d, c.handle))
            continue;
        if (c.type == kDwgKitBlock)
            begin = c.handle;
        else if (c.type == kDwgKitEndblk)
            end = c.handle;
    }
}

bool LoadBlockEntities(DwgKitDrawing* d)
{
    DwgKitReadRefs& s = Refs(d);
    if (d->version >= 5) {
        if (gLoad->haveModelOffset)
            ReadSpaceBlockHandles(d, gLoad->modelBlockOffset, d->modelBlockEntity, d->modelEndblkEntity);
        if (gLoad->havePaperOffset)
            ReadSpaceBlockHandles(d, gLoad->paperBlockOffset, d->paperBlockEntity, d->paperEndblkEntity);
        for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
            auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
            // The spaces are recognised by their entity list, which the drawing shares with their
            // header.
            if (r.entities == d->modelSpace)
                r.blockEntity = d->modelBlockEntity, r.endblkEntity = d->modelEndblkEntity;
            else if (r.entities == d->paperSpace)
                r.blockEntity = d->paperBlockEntity, r.endblkEntity = d->paperEndblkEntity;
        }
    }
    uint32_t count = DwgKitListCount(d->blockHeaders);
    uint32_t i = 0;
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next, ++i) {
        auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        // The contents of both spaces came with the entity step.
        if (r.entities == d->modelSpace || r.entities == d->paperSpace || r.erased)
            continue;
        // Covers 71 to 96. With four headers, the one at i = 2 reports 71 + 50 / 4, which is 83. A
        // count of zero is replaced to keep the division defined.
        DwgKitLoadProgress(71 + static_cast<int>(25 * i / (count ? count : 1)));
        // The offset tells the reader where to start, and the name below serves a BLOCK that has
        // none.
        s.blockOffset = r.fileOffset;
        s.blockName = r.name;
        d->ops->beginBlockEntities(d);
        // The same list is passed for both spaces, so a block's entities cannot be parted.
        if (!LoadEntityList(d, r.entities, r.entities, d->assignBlockEntityHandles, true))
            return false;
        // A stop in the middle of the blocks fails this step at once.
        if (!Continue())
            return false;
    }
    s.insideBlock = false;
    return true;
}

bool LoadObjects(DwgKitDrawing* d)
{
    // Objects exist from R13 on. A DXF file without the section, or a DWG file that gives no
    // handles, has none to read, and that is not an error.
    if (d->version < 5 || (d->dxfState ? d->dxfState->objectsStart == 0 : !Refs(d).byHandle))
        return true;
    d->ops->beginObjects(d);
    while (true) {
        // Looks at the type without consuming the object, since the type decides which reader
        // function takes it. Zero ends the section.
        int kind = d->ops->peekObjectType(d);
        if (kind == 0)
            return true;
        DwgKitObjectRecord o;
        DwgKitObjectData data;
        uint8_t hasXdata = 0;
        int r;
        if (kind == kDwgKitObjDictionary)
            r = d->ops->readDictionary(d, &o, &data, &hasXdata);
        else if (kind == kDwgKitObjMlineStyle)
            r = d->ops->readMlineStyle(d, &o, &data, &hasXdata);
        else if (kind == kDwgKitObjGroup)
            r = d->ops->readGroupObject(d, &o, &data, &hasXdata);
        else
            r = d->ops->readClassObject(d, &o, &data, &hasXdata);
        // Minus one passes over this object and goes on with the next, whereas zero fails the
        // load.
        if (r == -1)
            continue;
        // An object without a handle, or with one already in use, is left out and the load goes
        // on. The first holder of a handle therefore keeps it.
        if (r == 0 || o.handle.IsNull() || DwgKitIndexLookup(d, o.handle)) {
            DwgKitFreeObjectData(&o, &data);
            if (r == 0)
                return false;
            continue;
        }
        // Running out of memory here leaves the record's blobs to this loop.
        int added = 0;
        try {
            if (hasXdata && !DwgKitReadXdataToBlob(d, &o.xdata)) {
                DwgKitFreeObjectData(&o, &data);
                return false;
            }
            added = DwgKitAddObject(d, &o, &data);
        } catch (...) {
            DwgKitFreeObjectData(&o, &data);
            throw;
        }
        if (!added) {
            // Once the extended data are read, names in them may be pending, so these entries go
            // before the object is freed.
            DropPendingRefs(o.xdata);
            DwgKitFreeObjectData(&o, &data);
            return false;
        }
        // Unless the root dictionary is known already, the first one stored becomes it.
        if (kind == kDwgKitObjDictionary && d->namedObjectDict.IsNull())
            d->namedObjectDict = o.handle;
    }
}

// The header's current records given by table index (DWG before R13).
bool ResolveHeaderIndices(DwgKitDrawing* d)
{
    DwgKitReadRefs& s = Refs(d);
    DwgKitHeaderRecord& h = *d->header;
    // An index outside the table gives null. Layer and text style then fall back to the first
    // record, while dimension style and the coordinate systems stay null, meaning that none is
    // current.
    h.CLAYER = IndexHandle(d, kDwgKitTableLayer, s.curLayerIndex);
    if (h.CLAYER.IsNull())
        h.CLAYER = DwgKitFirstHandle<DwgKitLayerRecord>(d->layers);
    h.CELTYPE = IndexLinetype(d, s.curLinetypeIndex);
    h.DIMSTYLE = IndexHandle(d, kDwgKitTableDimstyle, s.dimStyleIndex);
    h.UCSNAME = IndexHandle(d, kDwgKitTableUcs, s.ucsIndex);
    h.PUCSNAME = IndexHandle(d, kDwgKitTableUcs, s.pucsIndex);
    DwgKitHandle firstStyle = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
    h.TEXTSTYLE = IndexHandle(d, kDwgKitTableStyle, s.curTextStyleIndex);
    if (h.TEXTSTYLE.IsNull())
        h.TEXTSTYLE = firstStyle;
    // There is no index for the dimension text style, so it is looked up by name.
    if (!DwgKitFindShapeFileByName(d, "STANDARD", &h.DIMTXSTY))
        h.DIMTXSTY = firstStyle;
    // Null only if the drawing has no layer at all, which LoadLayers rules out by adding layer 0.
    return !h.CLAYER.IsNull();
}

// The header's current records given by handle (DWG from R13 on); those that name no record fall
// back as names do.
bool KeepHeaderHandles(DwgKitDrawing* d)
{
    DwgKitHeaderRecord& h = *d->header;
    // Replaces the handle in place when the index does not hold it.
    auto known = [&](DwgKitHandle& v, const DwgKitHandle& fallback) {
        if (!DwgKitIndexLookup(d, v))
            v = fallback;
    };
    const DwgKitHandle firstStyle = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
    known(h.CLAYER, DwgKitFirstHandle<DwgKitLayerRecord>(d->layers));
    known(h.CELTYPE, d->bylayerLinetype);
    known(h.DIMSTYLE, DwgKitHandle());
    known(h.UCSNAME, DwgKitHandle());
    known(h.PUCSNAME, DwgKitHandle());
    known(h.TEXTSTYLE, firstStyle);
    known(h.DIMTXSTY, firstStyle);
    return !h.CLAYER.IsNull();
}

bool ResolveHeaderRefs(DwgKitDrawing* d)
{
    // Follows the same choice as the entities: by index, by handle, or else by name.
    DwgKitReadRefs& s = Refs(d);
    if (s.byIndex)
        return ResolveHeaderIndices(d);
    if (s.byHandle)
        return KeepHeaderHandles(d);
    DwgKitHeaderRecord& h = *d->header;
    // Creates the layer if the header names one the table lacks.
    h.CLAYER = LayerByName(d, s.curLayer);
    std::string lt = s.curLinetype;
    h.CELTYPE = LinetypeByName(d, lt);
    // LinetypeByName answers BYLAYER for an unknown name. The second look-up tells that case apart
    // and makes it BYBLOCK.
    if (lt != "BYLAYER" && !DwgKitFindLinetypeByName(d, lt.c_str(), &h.CELTYPE))
        h.CELTYPE = d->byblockLinetype;
    h.DIMSTYLE = DwgKitHandle();
    if (!s.dimStyle.empty() && DwgKitCompareNoCase(s.dimStyle.c_str(), "*UNNAMED") != 0)
        DwgKitFindDimStyleByName(d, s.dimStyle.c_str(), &h.DIMSTYLE);
    DwgKitFindUcsByName(d, s.pucsName.c_str(), &h.PUCSNAME);
    DwgKitFindUcsByName(d, s.ucsName.c_str(), &h.UCSNAME);
    // Current styles that name no record fall back to the first one, so the drawing stays writable.
    DwgKitHandle firstStyle = DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
    if (!DwgKitFindShapeFileByName(d, s.curTextStyle.c_str(), &h.TEXTSTYLE))
        h.TEXTSTYLE = firstStyle;
    // An absent name stands for STANDARD.
    std::string dimText = s.dimTextStyle.empty() ? "STANDARD" : s.dimTextStyle;
    if (!DwgKitFindShapeFileByName(d, dimText.c_str(), &h.DIMTXSTY))
        h.DIMTXSTY = firstStyle;
    return !h.CLAYER.IsNull();
}

// Multiline styles are objects, not table records, so this has to wait until LoadObjects is done.
// Without a match the header's handle is set to null.
void FindCurrentMlineStyle(DwgKitDrawing* d)
{
    DwgKitReadRefs& s = Refs(d);
    for (DwgKitListNode* n = d->objects->first; n; n = n->next) {
        auto* node = static_cast<DwgKitObjectNode*>(n);
        if (node->common.kind == kDwgKitObjMlineStyle && DwgKitCompareNoCase(s.mlineStyle.c_str(), node->data.name) == 0) {
            d->header->CMLSTYLE = node->common.handle;
            return;
        }
    }
    d->header->CMLSTYLE = DwgKitHandle();
}

// Decides whether entities keep the file's handles. From R13 on they do, and in version 4 when the
// file has any. For version 3 only a DXF file's own entities can, while those inside blocks are
// numbered anew. Older files get new handles throughout.
void SetAssignHandleFlags(DwgKitDrawing* d)
{
    d->assignEntityHandles = d->assignBlockEntityHandles = false;
    if (d->version >= 5)
        return;
    d->assignEntityHandles = d->assignBlockEntityHandles = true;
    if (d->version == 4 && d->fileHasHandles)
        d->assignEntityHandles = d->assignBlockEntityHandles = false;
    if (d->version == 3 && d->fileKind != kDwgKitDwg)
        d->assignEntityHandles = !d->fileHasHandles;
}

// Ends a failed load and owns the drawing it is given. The error is saved first because freeing
// may change it, and a missing one becomes 2 so that a null result comes with an error.
DwgKitDrawing* Fail(DwgKitDrawing* d)
{
    uint32_t error = Ctx().error;
    DwgKitFreeDrawing(d);
    Ctx().error = error ? error : 2;
    return nullptr;
}

DwgKitDrawing* LoadFromBytesUnguarded(DwgKitDrawing* d, std::vector<uint8_t> bytes);

// Exhausted memory in the middle of a load frees what was built.
DwgKitDrawing* LoadFromBytes(DwgKitDrawing* d, std::vector<uint8_t> bytes)
{
    // d is a plain pointer owned from here on. The unguarded load returns it or frees it through
    // Fail, so exhausted memory is the case left to handle.
    try {
        return LoadFromBytesUnguarded(d, std::move(bytes));
    } catch (const std::bad_alloc&) {
        gLoad = nullptr;
        DwgKitFreeDrawing(d);
        DwgKitSetError(2);
        DwgKitCallFatal(2);
        return nullptr;
    }
}

// A load that leaves entities out says so: one warning with their count.
void ReportDroppedEntities(DwgKitDrawing* d)
{
    // Both counts come from the reader, so this has to run before its state is released.
    uint32_t dropped = Refs(d).droppedEntities;
    if (d->ops->countUnreachedEntities)
        dropped += d->ops->countUnreachedEntities(d);
    if (dropped > 0)
        DwgKitWarn(kDwgKitWarnEntitiesDropped, static_cast<long>(dropped), dropped);
}

DwgKitDrawing* LoadFromBytesUnguarded(DwgKitDrawing* d, std::vector<uint8_t> bytes)
{
    DwgKitContext& c = Ctx();
    DwgKitClearWarnings();
    // The kind and version of the file are judged from its first 2000 bytes.
    size_t head = std::min<size_t>(bytes.size(), 2000);
    const uint8_t* b = bytes.data();
    d->fileKind = kDwgKitDwg;
    d->ops = c.dwgOps;
    // Cleared before the version is read, then tested after that and again after the file header.
    c.betaFlag = false;
    bool hasSection = false;
    if (!(head >= 4 && std::memcmp(b, "AC10", 4) == 0)) {
        // What is neither DWG nor binary DXF is taken for text DXF; the search for SECTION below
        // then turns away files of other kinds.
        d->fileKind = (head >= 18 && std::memcmp(b, "AutoCAD Binary DXF", 18) == 0) ? kDwgKitBinaryDxf : kDwgKitAsciiDxf;
        d->ops = c.dxfOps;
        d->dxf = true;
        hasSection = DwgKitFindTag(b, static_cast<int>(head), "SECTION") != 0;
    }
    d->version = DwgKitSniffVersion(b, static_cast<int>(head));
    if (d->dxf && c.betaFlag) {
        c.error = 285;
        return Fail(d);
    }
    // From here on the error is set before the work it describes, so that a plain return of Fail
    // reports it.
    c.error = 5;
    if (d->dxf && !hasSection)
        return Fail(d);
    if (!d->ops || !d->ops->readFileHeader)
        return Fail(d);
    c.error = 22;
    if (d->dxf) {
        d->dxfState = std::make_unique<DwgKitDxfReaderState>();
        // The bytes move into the reader's state, so b must not be used below this point.
        d->dxfState->data = std::move(bytes);
        d->dxfState->binary = d->fileKind == kDwgKitBinaryDxf;
    } else {
        d->dwgState = DwgKitNewDwgReaderState(std::move(bytes));
    }
    if (!d->ops->readFileHeader(d))
        return Fail(d);
    // A guess of one handle for every 80 bytes, so 8,000,000 bytes reserve room for 100,000 and
    // the index need not grow again and again.
    if (d->dxfState)
        d->index.Reserve(d->dxfState->data.size() / 80);
    if (d->dxf && c.betaFlag) {
        c.error = 285;
        return Fail(d);
    }
    SetAssignHandleFlags(d);
    DwgKitLoadProgress(0);
    // The file's seed is used when the file has handles and the seed is not null; otherwise
    // numbering starts where a new drawing's does.
    d->nextHandle = (d->fileHasHandles || d->version >= 5) && !d->fileHandseed.IsNull() ? d->fileHandseed
                                                                                         : c.newDrawingStartHandle;
    // A seed below handles the file uses would hand them out again: start above the highest one.
    if (d->dxfState && d->nextHandle.Value() <= d->dxfState->highestHandle)
        d->nextHandle = DwgKitHandle::FromValue(d->dxfState->highestHandle + 1);
    // The handles the load makes for records the file does not number (the tables of files before
    // R13) come from a seed within DWG's reach: above the file's own handles when they are known,
    // else from a base high in the range, which files jumping their seed rarely use.
    if (d->nextHandle.Value() > kDwgKitHandleLimit - kDwgKitHandleRoom) {
        constexpr uint64_t kBase = kDwgKitHandleLimit - 2 * kDwgKitHandleRoom;
        const uint64_t highest = d->dxfState ? d->dxfState->highestHandle : 0;
        // A DXF file whose highest handle lies below kBase goes on at the next one, while a DWG
        // file starts at kBase. When the highest is not below kBase the seed stays where it is.
        if (highest < kBase)
            d->nextHandle = DwgKitHandle::FromValue(d->dxfState ? highest + 1 : kBase);
    }
    if (d->version < 5)
        DwgKitAssignR12Handles(d, nullptr);
    else if (!d->dwgState || !d->dwgState->byHandle || d->tableControl[9].IsNull())
        d->tableControl[9] = DwgKitTakeHandle(d);

    // Declared before the guard below, so gLoad is cleared before the state it points to goes
    // away.
    LoadState load;
    gLoad = &load;
    struct Reset {
        ~Reset() { gLoad = nullptr; }
    } reset;

    // Each step presets its error; a load stopped by DwgKitAbortLoad fails at the next step.
    auto step = [&](uint32_t error, int progress, auto fn) {
        // Preset here, so the step's function only has to return false.
        c.error = error;
        if (!Continue())
            return false;
        // A negative value means the step reports nothing at its start.
        if (progress >= 0)
            DwgKitLoadProgress(progress);
        return fn();
    };
    auto reads = d->ops;
    // The chain stops at the first step that fails. Its order matters: layers need linetypes,
    // dimension styles need text styles, entities need the tables and block headers, and the
    // header's references need them all.
    bool ok =
        step(45, 4, [&] { return LoadLinetypes(d); }) && step(46, 8, [&] { return LoadLayers(d); }) &&
        step(47, 12, [&] { return LoadClasses(d); }) &&
        step(48, 16,
             [&] {
                 // A count above 5000 is refused before any record is read.
                 if (d->tableCount[kDwgKitTableVport] > 5000)
                     return false;
                 if (!LoadSimpleTable<DwgKitVportRecord>(d, kDwgKitTableVport, reads->beginVports, reads->nextVport,
                                                         Adder<DwgKitVportRecord>{&DwgKitDrawing::vports, DwgKitAddVport}))
                     return false;
                 bool found = false;
                 // Looks for the *ACTIVE viewport in the stored list; without one a default is
                 // added.
                 for (DwgKitListNode* n = d->vports->first; n; n = n->next)
                     found = found || std::strcmp(DwgKitNodeRecord<DwgKitVportRecord>(n).name, "*ACTIVE") == 0;
                 return found || DwgKitAddDefaultVport(d, nullptr) != 0;
             }) &&
        step(49, 20,
             [&] {
                 return LoadSimpleTable<DwgKitUcsRecord>(d, kDwgKitTableUcs, reads->beginUcses, reads->nextUcs,
                                                         Adder<DwgKitUcsRecord>{&DwgKitDrawing::ucses, DwgKitAddUcs});
             }) &&
        step(50, 24,
             [&] {
                 if (!LoadSimpleTable<DwgKitRegAppRecord>(d, kDwgKitTableAppid, reads->beginRegApps, reads->nextRegApp,
                                                          Adder<DwgKitRegAppRecord>{&DwgKitDrawing::regApps,
                                                                                    DwgKitAddRegApp}))
                     return false;
                 // Extended data may be filed under ACAD, so this application is added when the
                 // file does not register it.
                 return NameExists<DwgKitRegAppRecord>(d->regApps, "ACAD") || DwgKitAddDefaultRegApp(d, nullptr);
             }) &&
        step(51, 28,
             [&] {
                 return LoadSimpleTable<DwgKitViewRecord>(d, kDwgKitTableView, reads->beginViews, reads->nextView,
                                                          Adder<DwgKitViewRecord>{&DwgKitDrawing::views, DwgKitAddView});
             }) &&
        step(52, 32,
             [&] {
                 if (!LoadSimpleTable<DwgKitShapeFileRecord>(
                         d, kDwgKitTableStyle, reads->beginShapeFiles, reads->nextShapeFile,
                         Adder<DwgKitShapeFileRecord>{&DwgKitDrawing::shapeFiles, DwgKitAddShapeFile}))
                     return false;
                 return NameExists<DwgKitShapeFileRecord>(d->shapeFiles, "STANDARD") ||
                        DwgKitAddDefaultShapeFile(d, nullptr);
             }) &&
        step(53, 36, [&] { return LoadDimStyles(d); }) && step(54, 40, [&] { return LoadBlockHeaders(d); }) &&
        step(55, 46,
             [&] {
                 reads->beginEntities(d);
                 return LoadEntityList(d, d->modelSpace, d->paperSpace, d->assignEntityHandles, false);
             }) &&
        step(129, -1, [&] { return LoadBlockEntities(d); }) && step(56, -1, [&] { return LoadObjects(d); }) &&
        step(130, 96, [&] { return ResolveHeaderRefs(d); }) &&
        step(131, -1,
             [&] {
                 // Files that give references by handle have named their multiline style already.
                 if (d->version >= 5 && !Refs(d).byHandle)
                     FindCurrentMlineStyle(d);
                 return true;
             }) &&
        step(132, -1, [&] { return d->version >= 5 || DwgKitAddDefaultObjects(d, d->header.get(), nullptr); });
    // A stop asked for during the last step is not seen by any later one, so it is checked once
    // more.
    if (!ok || !Continue())
        return Fail(d);
    // A later file may lack a dictionary altogether. It then gets the default objects that older
    // files are given by the last step.
    if (d->version >= 5 && d->namedObjectDict.IsNull() &&
        !DwgKitAddDefaultObjects(d, d->header.get(), nullptr)) {
        c.error = 132;
        return Fail(d);
    }
    c.error = 0;
    ReportDroppedEntities(d);
    // Comes after the last step because applications and layers can still be added until then, for
    // example by LayerByName.
    ResolvePendingRefs(d);
    ResolveExternalRefs(d);
    DwgKitLoadProgress(100);
    // Follows the calls that may still take handles, so that the seed written is above them.
    DwgKitSetHandleSeed(d, d->nextHandle);
    d->loading = false;
    // The file image is no longer needed once every table is loaded.
    d->dxfState.reset();
    // Refs has nothing to return from here on.
    d->dwgState.reset();
    return d;
}

} // namespace

namespace {

DwgKitDrawing* OpenDrawing(const char* path, int closeWhenLoaded);
DwgKitDrawing* LoadFromMemory(const uint8_t* bytes, size_t length);

// Exhausted memory fails the load with error 2 instead of leaving the toolkit through an exception.
template <class Fn>
DwgKitDrawing* Guarded(Fn fn)
{
    // There is no drawing to free here: until LoadFromBytes takes it a NewDrawing owns it, and
    // after that LoadFromBytes frees it.
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        gLoad = nullptr;
        DwgKitSetError(2);
        DwgKitCallFatal(2);
        return nullptr;
    }
}

} // namespace

DwgKitDrawing* DwgKitOpenDrawing(const char* path, int closeWhenLoaded)
{
    return Guarded([&] { return OpenDrawing(path, closeWhenLoaded); });
}

DwgKitDrawing* DwgKitLoadDrawingFromMemory(const uint8_t* bytes, size_t length)
{
    return Guarded([&] { return LoadFromMemory(bytes, length); });
}

namespace {

// A drawing being set up for loading: freed if memory runs out before the load owns it.
struct FreeDrawing {
    void operator()(DwgKitDrawing* d) const { DwgKitFreeDrawing(d); }
};
using NewDrawing = std::unique_ptr<DwgKitDrawing, FreeDrawing>;

DwgKitDrawing* OpenDrawing(const char* path, int closeWhenLoaded)
{
    DwgKitContext* c = DwgKitCtx();
    if (!c)
        return nullptr;
    // Clears a stop left over from an earlier load.
    c->continueLoad = true;
    NewDrawing d(DwgKitNewDrawingRecord());
    d->fileName = path ? path : "";
    d->header = std::make_unique<DwgKitHeaderRecord>();
    d->loading = true;
    d->closeAfterLoad = closeWhenLoaded;
    // Error 3 stands for a file that cannot be opened, and 4 below for one that cannot be read.
    c->error = 3;
    DwgKitHostFile* f = DwgKitHostOpenRead(path);
    // release hands the drawing to Fail, which frees it; keeping it here as well would free it
    // twice.
    if (!f)
        return Fail(d.release());
    c->error = 4;
    long length = DwgKitHostFileLength(f);
    // File positions are kept in 32 bits.
    if (length < 0 || static_cast<unsigned long>(length) > 0xFFFFFFF0UL) {
        DwgKitHostClose(f);
        return Fail(d.release());
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        // The file is a plain pointer, so it is closed by hand before the exception goes on. The
        // drawing is freed by its owner.
        DwgKitHostClose(f);
        throw;
    }
    // The whole file is read as one item, so a short read returns 0 and counts as a failure. An
    // empty file skips the read.
    if (length > 0 && DwgKitHostRead(bytes.data(), bytes.size(), 1, f) != 1) {
        DwgKitHostClose(f);
        return Fail(d.release());
    }
    // Closed before parsing starts, so the file is not held open during a long load.
    DwgKitHostClose(f);
    return LoadFromBytes(d.release(), std::move(bytes));
}

DwgKitDrawing* LoadFromMemory(const uint8_t* bytes, size_t length)
{
    DwgKitContext* c = DwgKitCtx();
    if (!c)
        return nullptr;
    // The same limit as for files, tested before anything is allocated.
    if (length > 0xFFFFFFF0UL) {
        c->error = 4;
        return nullptr;
    }
    c->continueLoad = true;
    // The load works on its own copy, so the caller may release its buffer once this returns.
    std::vector<uint8_t> copy(bytes, bytes + length);
    NewDrawing d(DwgKitNewDrawingRecord());
    d->header = std::make_unique<DwgKitHeaderRecord>();
    d->loading = true;
    return LoadFromBytes(d.release(), std::move(copy));
}

} // namespace

DwgKitDrawing* DwgKitLoadDrawing(const char* path, int closeWhenLoaded) { return DwgKitOpenDrawing(path, closeWhenLoaded); }
