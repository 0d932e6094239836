/*
 * Stores a drawing in memory and gives access to its table records, objects and classes. Records
 * with a handle live in a node that sits in one list and in the drawing's handle index; a lookup
 * goes through the index and then compares the node's owner with the expected list to tell the
 * kinds apart. Each list carries one cursor, shared by the rewind, next and find-by-handle calls.
 * Records are handed out as plain copies whose blob pointers still refer to the stored data, so
 * ownership moves only where a function says so. Groups, block references and images are built on
 * top of these calls.
 */
#include "dwgkit/core/DwgKitDrawing.h"

#include "dwgkit/core/DwgKitProxyGraphics.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfReader.h"
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/dwg/DwgKitProxyData.h"

#include <algorithm>

DwgKitDrawing::DwgKitDrawing() = default;
DwgKitDrawing::~DwgKitDrawing() = default;

namespace {

// Clears the pointers after freeing, so a second pass over the same record does no harm. The
// entity list of a block header is not touched; DwgKitFreeDrawing deals with it separately.
template <class R>
void FreeTableRecordBlobs(R& r)
{
    DwgKitBlobFree(r.xdata);
    DwgKitBlobFree(r.reactors);
    r.xdata = nullptr;
    r.reactors = nullptr;
}

// The blobs go first because DwgKitListFree is not told the record type and so cannot know about
// them. A null list is accepted, which a drawing abandoned halfway through its creation needs.
template <class R>
void FreeTableList(DwgKitRecordList*& list)
{
    if (!list)
        return;
    for (DwgKitListNode* n = list->first; n; n = n->next)
        FreeTableRecordBlobs(DwgKitNodeRecord<R>(n));
    DwgKitListFree(list);
    list = nullptr;
}

} // namespace

// Gives a drawing with empty lists but no header and no space lists; the caller adds those.
// DwgKitFreeDrawing releases it.
DwgKitDrawing* DwgKitNewDrawingRecord()
{
    // Error 1 stands while the lists are being made and is cleared at the end, so it remains set
    // if running out of memory cuts the work short.
    DwgKitSetError(1);
    // Freed again if memory runs out before every list is made.
    std::unique_ptr<DwgKitDrawing, int (*)(DwgKitDrawing*)> d(new DwgKitDrawing(), DwgKitFreeDrawing);
    d->layers = DwgKitListNew();
    d->linetypes = DwgKitListNew();
    d->shapeFiles = DwgKitListNew();
    d->views = DwgKitListNew();
    d->ucses = DwgKitListNew();
    d->vpEntities = DwgKitListNew();
    d->vports = DwgKitListNew();
    d->regApps = DwgKitListNew();
    d->dimStyles = DwgKitListNew();
    d->blockHeaders = DwgKitListNew();
    d->classes = DwgKitListNew();
    d->objects = DwgKitListNew();
    // With the value 1 DwgKitFreeDrawing does not close the file; any other value makes it do so.
    d->closeAfterLoad = 1;
    DwgKitSetError(0);
    return d.release();
}

// Accepts null, with result 0, and drawings that are only partly built. Entity lists go before the
// block header table, because the block records are the way to reach them.
int DwgKitFreeDrawing(DwgKitDrawing* d)
{
    if (!d)
        return 0;
    DwgKitFreeObjects(d);
    if (d->blockHeaders) {
        for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
            auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
            // The two space lists are shared between the drawing and its block records. They are
            // skipped here and freed once below.
            if (r.entities != d->modelSpace && r.entities != d->paperSpace)
                DwgKitFreeEntityList(d, r.entities);
            r.entities = nullptr;
        }
    }
    DwgKitFreeEntityList(d, d->modelSpace);
    DwgKitFreeEntityList(d, d->paperSpace);
    d->modelSpace = d->paperSpace = nullptr;
    DwgKitListFree(d->vpEntities);
    d->vpEntities = nullptr;
    FreeTableList<DwgKitBlockHeaderRecord>(d->blockHeaders);
    FreeTableList<DwgKitDimStyleRecord>(d->dimStyles);
    FreeTableList<DwgKitShapeFileRecord>(d->shapeFiles);
    FreeTableList<DwgKitViewRecord>(d->views);
    FreeTableList<DwgKitRegAppRecord>(d->regApps);
    FreeTableList<DwgKitUcsRecord>(d->ucses);
    FreeTableList<DwgKitVportRecord>(d->vports);
    DwgKitListFree(d->classes);
    d->classes = nullptr;
    FreeTableList<DwgKitLayerRecord>(d->layers);
    FreeTableList<DwgKitLinetypeRecord>(d->linetypes);
    // The index holds bare pointers to the nodes just freed, so its entries must go as well.
    d->index.Clear();
    if (d->file && d->closeAfterLoad != 1)
        DwgKitHostClose(d->file);
    d->file = nullptr;
    delete d;
    return 1;
}

// Hands out the current value and then steps the counter: with the counter at 0x2A the caller gets
// 0x2A and the next caller 0x2B. The header's HANDSEED is not updated here.
int DwgKitNextHandle(DwgKitDrawing* d, DwgKitHandle* out)
{
    *out = d->nextHandle;
    DwgKitHandleIncrement(d->nextHandle);
    return 1;
}

DwgKitHandle DwgKitTakeHandle(DwgKitDrawing* d)
{
    DwgKitHandle h;
    DwgKitNextHandle(d, &h);
    return h;
}

void DwgKitStartHandlesAtDefault(DwgKitDrawing* d, DwgKitHeaderRecord* header)
{
    DwgKitContext* c = DwgKitCtx();
    // Without a started toolkit the count begins at 1, since 0 is the null handle, which
    // DwgKitAddIndexedRecord refuses.
    d->nextHandle = c ? c->newDrawingStartHandle : DwgKitHandle::FromValue(1);
    header->HANDSEED = d->nextHandle;
    header->HANDLING = 1;
}

// Sets the counter and the header's seed together. The handle should lie above those in use, or a
// later record gets a handle that the index already holds and is refused. A drawing without a
// header just gets its counter set.
void DwgKitSetHandleSeed(DwgKitDrawing* d, const DwgKitHandle& h)
{
    if (d->header)
        d->header->HANDSEED = h;
    d->nextHandle = h;
}

// The start value lives in the context, so the call has no effect while the toolkit is stopped.
// Existing drawings keep their counters.
void DwgKitSetNewDrawingStartHandle(const DwgKitHandle& h)
{
    if (DwgKitContext* c = DwgKitCtx())
        c->newDrawingStartHandle = h;
}

void DwgKitClearLookupCache(DwgKitDrawing* d)
{
    for (int i = 0; i < 5; ++i) {
        d->cacheHandle[i] = DwgKitHandle();
        d->cacheName[i].clear();
    }
}

// The one index covers table records, objects and other nodes alike, so callers must check the
// owner before they cast the result. Null means that the handle is not in use.
DwgKitListNode* DwgKitIndexLookup(DwgKitDrawing* d, const DwgKitHandle& h)
{
    return d->index.Find(h.Value());
}

// Returns 1 when stored and 2 for a handle already in use, in which case the handle is also kept
// in the context. Both results are nonzero, so compare with 1.
int DwgKitIndexInsert(DwgKitDrawing* d, const DwgKitHandle& h, DwgKitListNode* node)
{
    if (!d->index.Insert(h.Value(), node)) {
        DwgKitSetError(291);
        if (DwgKitContext* c = DwgKitCtx())
            c->lastDuplicate = h;
        return 2;
    }
    return 1;
}

// Failure is 4 here and not 0, so test the result against 1.
int DwgKitIndexDelete(DwgKitDrawing* d, const DwgKitHandle& h) { return d->index.Erase(h.Value()) ? 1 : 4; }

// Takes over the node: it is linked and indexed on success and deleted on every failure, so the
// caller must not touch it after a null result. For where, -1 means the front, -2 the end and -3
// the place ahead of the node given as before. Any other value indexes the node without linking
// it.
DwgKitListNode* DwgKitAddIndexedRecord(const DwgKitHandle& h, DwgKitDrawing* d, DwgKitListNode* node,
                                       DwgKitRecordList* list, int where, DwgKitListNode* before)
{
    if (h.IsNull()) {
        DwgKitSetError(230);
        delete node;
        return nullptr;
    }
    int r = 0;
    try {
        // The index comes first because it detects repeated handles; a refused node has then not
        // yet entered a list.
        r = DwgKitIndexInsert(d, h, node);
    } catch (...) {
        delete node; // the node is ours to free on every failure, running out of memory too
        throw;
    }
    if (r != 1) {
        // Replaces the 291 that DwgKitIndexInsert has set, so callers adding a record see 171 for
        // a repeated handle.
        DwgKitSetError(r == 2 ? 171 : 172);
        delete node;
        return nullptr;
    }
    int linked = 1;
    if (where == -1)
        linked = DwgKitListInsertFront(list, node);
    else if (where == -2)
        linked = DwgKitListInsertEnd(list, node);
    else if (where == -3)
        linked = DwgKitListInsertBefore(list, before, node);
    // Takes the handle out of the index again, which would otherwise keep pointing to the deleted
    // node.
    if (linked <= 0) {
        DwgKitIndexDelete(d, h);
        delete node;
        return nullptr;
    }
    return node;
}

namespace {

struct DeleteErrors {
    int empty, notFound, blob, unlink, freeing;
};

// Ties a record type to its list in the drawing and to its error numbers for deletion, so that one
// set of templates serves nine tables. A type without an entry below does not compile with them.
template <class R>
struct TableInfo;

#define DWGKIT_TABLE_INFO(R, member, e1, e2, e3, e4, e5)                   \
    template <>                                                            \
    struct TableInfo<R> {                                                  \
        static DwgKitRecordList*& List(DwgKitDrawing* d) { return d->member; } \
        static constexpr DeleteErrors errors{e1, e2, e3, e4, e5};          \
    };

DWGKIT_TABLE_INFO(DwgKitLayerRecord, layers, 90, 91, 103, 104, 105)
DWGKIT_TABLE_INFO(DwgKitLinetypeRecord, linetypes, 76, 77, 106, 107, 108)
DWGKIT_TABLE_INFO(DwgKitShapeFileRecord, shapeFiles, 80, 81, 109, 110, 111)
DWGKIT_TABLE_INFO(DwgKitDimStyleRecord, dimStyles, 82, 83, 118, 119, 120)
DWGKIT_TABLE_INFO(DwgKitVportRecord, vports, 86, 87, 115, 116, 117)
DWGKIT_TABLE_INFO(DwgKitViewRecord, views, 84, 85, 112, 113, 114)
DWGKIT_TABLE_INFO(DwgKitUcsRecord, ucses, 88, 89, 121, 122, 123)
DWGKIT_TABLE_INFO(DwgKitRegAppRecord, regApps, 78, 79, 100, 101, 102)
DWGKIT_TABLE_INFO(DwgKitBlockHeaderRecord, blockHeaders, 92, 93, 124, 125, 126)
#undef DWGKIT_TABLE_INFO

template <class R>
int Rewind(DwgKitDrawing* d)
{
    // The list call reports success as 0, and the table functions report it as 1.
    return DwgKitListRewind(TableInfo<R>::List(d)) == 0 ? 1 : 0;
}

// Copies the record under the cursor and moves on. The end of the list gives 0 without setting an
// error. The copy's blob pointers still belong to the stored record, so the caller must not free
// them.
template <class R>
int Next(DwgKitDrawing* d, R* out)
{
    DwgKitRecordList* list = TableInfo<R>::List(d);
    if (!list || !list->current)
        return 0;
    *out = DwgKitNodeRecord<R>(list->current);
    DwgKitListAdvance(list);
    return 1;
}

// Error 302 means that the handle is unknown, 303 that it belongs to something other than this
// table.
template <class R>
int FindByHandle(DwgKitDrawing* d, const DwgKitHandle& h, R* out)
{
    DwgKitRecordList* list = TableInfo<R>::List(d);
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n) {
        DwgKitSetError(302);
        return 0;
    }
    if (n->owner != list) {
        DwgKitSetError(303);
        return 0;
    }
    // Reading through Next leaves the cursor on the record after the one found. A lookup inside a
    // rewind and next loop over the same table therefore moves that loop.
    list->current = n;
    return Next(d, out);
}

// One pass serves both kinds of match. Searching for "Walls" among "WALLS", "walls" and "Walls"
// notes the first, ignores the second and ends with the exact third; without the third, "WALLS"
// would be the answer. When nothing matches, the output is a null handle and no error is set.
template <class R>
int FindByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    DwgKitRecordList* list = TableInfo<R>::List(d);
    // Names compare without case; a record of the exact spelling wins over one that differs in case.
    const R* match = nullptr;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        const R& r = DwgKitNodeRecord<R>(n);
        if (std::strcmp(r.name, name) == 0) {
            match = &r;
            break;
        }
        if (!match && DwgKitCompareNoCase(r.name, name) == 0)
            match = &r;
    }
    *out = match ? match->handle : DwgKitHandle();
    return match ? 1 : 0;
}

// The handle in the record selects the target, so it cannot be changed this way. The whole record
// is overwritten, with its blob pointers, and the old blobs are not freed: start from a copy read
// from the table and change that.
template <class R>
int Update(DwgKitDrawing* d, const R* r)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, r->handle);
    if (!n || n->owner != TableInfo<R>::List(d)) {
        DwgKitSetError(302);
        return 0;
    }
    DwgKitNodeRecord<R>(n) = *r;
    return 1;
}

// Stores a copy of the record, by default at the end of the table. The handle must be set and not
// yet in use. On failure the new node is gone, while blobs that the record points to still belong
// to the caller.
template <class R>
int Add(DwgKitDrawing* d, const R* r, int where = -2, DwgKitListNode* before = nullptr)
{
    auto* node = new DwgKitRecordNode<R>();
    node->record = *r;
    return DwgKitAddIndexedRecord(r->handle, d, node, TableInfo<R>::List(d), where, before) ? 1 : 0;
}

// Does not look for uses of the record: entities or other records that refer to the handle keep
// it. An empty table and an unknown handle give different error numbers, taken from the table's
// entry above.
template <class R>
int Delete(DwgKitDrawing* d, const DwgKitHandle& h)
{
    DwgKitSetError(0);
    DwgKitRecordList* list = TableInfo<R>::List(d);
    const DeleteErrors& e = TableInfo<R>::errors;
    if (!list || list->count == 0) {
        DwgKitSetError(static_cast<uint32_t>(e.empty));
        return 0;
    }
    for (DwgKitListNode* n = list->first; n; n = n->next) {
        R& r = DwgKitNodeRecord<R>(n);
        if (r.handle != h)
            continue;
        FreeTableRecordBlobs(r);
        DwgKitListRemoveNode(list, n);
        // The cursor could still point to the node about to be deleted, so it goes back to the
        // start. Deleting during a loop over the table therefore restarts that loop.
        DwgKitListRewind(list);
        DwgKitIndexDelete(d, h);
        delete n;
        return 1;
    }
    DwgKitSetError(static_cast<uint32_t>(e.notFound));
    return 0;
}

} // namespace

// Generates the public functions of a table from the templates above. Adding and searching by name
// are written out separately below, since linetypes and block headers have placement rules of
// their own.
#define DWGKIT_TABLE_IMPL(Name, R)                                                                      \
    int DwgKit##Name##Rewind(DwgKitDrawing* d) { return Rewind<R>(d); }                                 \
    int DwgKit##Name##Next(DwgKitDrawing* d, R* out) { return Next<R>(d, out); }                        \
    int DwgKitFind##Name##ByHandle(DwgKitDrawing* d, const DwgKitHandle& h, R* out)                     \
    {                                                                                                   \
        return FindByHandle<R>(d, h, out);                                                              \
    }                                                                                                   \
    int DwgKitUpdate##Name(DwgKitDrawing* d, const R* r) { return Update<R>(d, r); }                    \
    uint32_t DwgKit##Name##Count(DwgKitDrawing* d) { return DwgKitListCount(TableInfo<R>::List(d)); }   \
    int DwgKitDelete##Name(DwgKitDrawing* d, const DwgKitHandle& h) { return Delete<R>(d, h); }

DWGKIT_TABLE_IMPL(Layer, DwgKitLayerRecord)
DWGKIT_TABLE_IMPL(Linetype, DwgKitLinetypeRecord)
DWGKIT_TABLE_IMPL(ShapeFile, DwgKitShapeFileRecord)
DWGKIT_TABLE_IMPL(DimStyle, DwgKitDimStyleRecord)
DWGKIT_TABLE_IMPL(Vport, DwgKitVportRecord)
DWGKIT_TABLE_IMPL(View, DwgKitViewRecord)
DWGKIT_TABLE_IMPL(Ucs, DwgKitUcsRecord)
DWGKIT_TABLE_IMPL(RegApp, DwgKitRegAppRecord)
DWGKIT_TABLE_IMPL(BlockHeader, DwgKitBlockHeaderRecord)
#undef DWGKIT_TABLE_IMPL

int DwgKitAddLayer(DwgKitDrawing* d, const DwgKitLayerRecord* r) { return Add(d, r); }
int DwgKitAddShapeFile(DwgKitDrawing* d, const DwgKitShapeFileRecord* r) { return Add(d, r); }
int DwgKitAddDimStyle(DwgKitDrawing* d, const DwgKitDimStyleRecord* r) { return Add(d, r); }
int DwgKitAddVport(DwgKitDrawing* d, const DwgKitVportRecord* r) { return Add(d, r); }
int DwgKitAddView(DwgKitDrawing* d, const DwgKitViewRecord* r) { return Add(d, r); }
int DwgKitAddUcs(DwgKitDrawing* d, const DwgKitUcsRecord* r) { return Add(d, r); }
int DwgKitAddRegApp(DwgKitDrawing* d, const DwgKitRegAppRecord* r) { return Add(d, r); }

// Keeps BYBLOCK and BYLAYER at the end of the table. Adding DASHED to CONTINUOUS, BYBLOCK, BYLAYER
// gives CONTINUOUS, DASHED, BYBLOCK, BYLAYER. While BYBLOCK is not there yet, as can happen when a
// table is being filled, the record simply goes to the end.
int DwgKitAddLinetype(DwgKitDrawing* d, const DwgKitLinetypeRecord* r)
{
    if (std::strcmp(r->name, "BYBLOCK") == 0 || std::strcmp(r->name, "BYLAYER") == 0)
        return Add(d, r);
    for (DwgKitListNode* n = d->linetypes->first; n; n = n->next)
        if (std::strcmp(DwgKitNodeRecord<DwgKitLinetypeRecord>(n).name, "BYBLOCK") == 0)
            return Add(d, r, -3, n);
    return Add(d, r);
}

// Places the block ahead of *MODEL_SPACE, so the space blocks stay last; without that record the
// call fails with error 92. The block gets a new empty entity list in place of the one in the
// caller's record.
int DwgKitAddBlockHeader(DwgKitDrawing* d, const DwgKitBlockHeaderRecord* r)
{
    DwgKitListNode* model = nullptr;
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next)
        if (std::strcmp(DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).name, "*MODEL_SPACE") == 0) {
            model = n;
            break;
        }
    if (!model) {
        DwgKitSetError(92);
        return 0;
    }
    // The caller's record is left unchanged, so the new list has to be fetched with
    // DwgKitBlockEntityList afterwards.
    DwgKitBlockHeaderRecord copy = *r;
    copy.entities = DwgKitListNew();
    if (!Add(d, &copy, -3, model)) {
        // By now the node has been deleted by the failed add, and the list is the one thing still
        // to release.
        DwgKitListFree(copy.entities);
        return 0;
    }
    return 1;
}

// Adds a block header at the end of the list (the space blocks and the loaders' records).
int DwgKitAppendBlockHeader(DwgKitDrawing* d, const DwgKitBlockHeaderRecord* r) { return Add(d, r); }

int DwgKitFindLayerByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitLayerRecord>(d, name, out);
}
int DwgKitFindLinetypeByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitLinetypeRecord>(d, name, out);
}
int DwgKitFindShapeFileByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitShapeFileRecord>(d, name, out);
}
int DwgKitFindDimStyleByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitDimStyleRecord>(d, name, out);
}
int DwgKitFindViewByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitViewRecord>(d, name, out);
}
int DwgKitFindUcsByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitUcsRecord>(d, name, out);
}
int DwgKitFindRegAppByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitRegAppRecord>(d, name, out);
}
namespace {

// Pairs each extension dictionary with the handle of the record that owns it. Records without one
// are left out.
template <class R>
void NoteRecordDictionaries(DwgKitRecordList* list, std::vector<DwgKitOwnedDictionary>& out)
{
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        const R& r = DwgKitNodeRecord<R>(n);
        if (!r.xdictionary.IsNull())
            out.push_back({r.xdictionary, r.handle});
    }
}

} // namespace

// Goes through the nine tables in a fixed order and keeps list order within each. Dictionaries of
// entities are not included.
std::vector<DwgKitOwnedDictionary> DwgKitRecordDictionaries(DwgKitDrawing* d)
{
    std::vector<DwgKitOwnedDictionary> out;
    NoteRecordDictionaries<DwgKitLayerRecord>(d->layers, out);
    NoteRecordDictionaries<DwgKitLinetypeRecord>(d->linetypes, out);
    NoteRecordDictionaries<DwgKitShapeFileRecord>(d->shapeFiles, out);
    NoteRecordDictionaries<DwgKitViewRecord>(d->views, out);
    NoteRecordDictionaries<DwgKitUcsRecord>(d->ucses, out);
    NoteRecordDictionaries<DwgKitVportRecord>(d->vports, out);
    NoteRecordDictionaries<DwgKitRegAppRecord>(d->regApps, out);
    NoteRecordDictionaries<DwgKitDimStyleRecord>(d->dimStyles, out);
    NoteRecordDictionaries<DwgKitBlockHeaderRecord>(d->blockHeaders, out);
    return out;
}

int DwgKitFindBlockHeader(DwgKitDrawing* d, const char* name, DwgKitHandle* out)
{
    return FindByName<DwgKitBlockHeaderRecord>(d, name, out);
}

// On and off are held in the sign of the colour, the other states in flag bits 1, 2 and 4. A layer
// with colour -3 and flags 5 reads as off, frozen, not frozen in new viewports and locked.
int DwgKitLayerStateByHandle(DwgKitDrawing* d, const DwgKitHandle& h, uint8_t* on, uint8_t* frozen,
                             uint8_t* frozenNew, uint8_t* locked)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n || n->owner != d->layers) {
        DwgKitSetError(302);
        return 0;
    }
    const auto& r = DwgKitNodeRecord<DwgKitLayerRecord>(n);
    *on = r.colour >= 0;
    *frozen = (r.flags & 1) != 0;
    *frozenNew = (r.flags & 2) != 0;
    *locked = (r.flags & 4) != 0;
    return 1;
}

// The value 0xFF leaves a state as it is, so one call can change a single state; otherwise zero
// clears and nonzero sets.
int DwgKitSetLayerState(DwgKitDrawing* d, const DwgKitHandle& h, uint8_t on, uint8_t frozen, uint8_t frozenNew,
                        uint8_t locked)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n || n->owner != d->layers) {
        DwgKitSetError(302);
        return 0;
    }
    auto& r = DwgKitNodeRecord<DwgKitLayerRecord>(n);
    // Works from the colour without its sign, so that switching a layer off twice keeps it off.
    // Colour 7 becomes -7 and stays -7, and switching it on gives 7 back.
    int16_t magnitude = static_cast<int16_t>(r.colour < 0 ? -r.colour : r.colour);
    if (on != 0xFF)
        r.colour = on ? magnitude : static_cast<int16_t>(-magnitude);
    auto setBit = [&](uint8_t value, uint8_t bit) {
        if (value == 0xFF)
            return;
        r.flags = static_cast<uint8_t>(value ? (r.flags | bit) : (r.flags & ~bit));
    };
    setBit(frozen, 1);
    setBit(frozenNew, 2);
    setBit(locked, 4);
    return 1;
}

// Returns the block's own list and not a copy, so changes to it change the drawing. Null with
// error 73 means that the handle is not a block header.
DwgKitRecordList* DwgKitBlockEntityList(DwgKitDrawing* d, const DwgKitHandle& block)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, block);
    if (!n || n->owner != d->blockHeaders) {
        DwgKitSetError(73);
        return nullptr;
    }
    return DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).entities;
}

// An unknown block gives 0 just as an empty one does, and no error is set. Use
// DwgKitBlockEntityList to tell them apart.
uint32_t DwgKitBlockEntityCount(DwgKitDrawing* d, const DwgKitHandle& block)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, block);
    if (!n || n->owner != d->blockHeaders)
        return 0;
    return DwgKitListCount(DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).entities);
}

// Objects.

int DwgKitObjectRewind(DwgKitDrawing* d) { return DwgKitListRewind(d->objects) == 0 ? 1 : 0; }

// The copies share their blobs with the stored object, so read them but do not free them.
int DwgKitObjectNext(DwgKitDrawing* d, DwgKitObjectRecord* common, DwgKitObjectData* data)
{
    if (!d->objects || !d->objects->current)
        return 0;
    auto* n = static_cast<DwgKitObjectNode*>(d->objects->current);
    *common = n->common;
    *data = n->data;
    DwgKitListAdvance(d->objects);
    return 1;
}

int DwgKitFindObjectByHandle(DwgKitDrawing* d, const DwgKitHandle& h, DwgKitObjectRecord* common,
                             DwgKitObjectData* data)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n || n->owner != d->objects) {
        DwgKitSetError(302);
        return 0;
    }
    // Moves the object cursor, as the table lookups do, so do not call this inside a loop that
    // uses DwgKitObjectNext.
    d->objects->current = n;
    return DwgKitObjectNext(d, common, data);
}

uint32_t DwgKitObjectCount(DwgKitDrawing* d) { return DwgKitListCount(d->objects); }

// Copies the two structures but not the blobs behind them. On success the blobs belong to the
// drawing; on failure they remain the caller's, who frees them with DwgKitFreeObjectData.
// Appending at the end keeps the named object dictionary first.
int DwgKitAddObject(DwgKitDrawing* d, const DwgKitObjectRecord* common, const DwgKitObjectData* data)
{
    auto* node = new DwgKitObjectNode();
    node->common = *common;
    node->data = *data;
    return DwgKitAddIndexedRecord(common->handle, d, node, d->objects, -2, nullptr) ? 1 : 0;
}

// The kind is fixed once an object exists, as it decides how the data is read; a different one is
// refused with error 204. The former blobs are overwritten without being freed, so carry their
// pointers over or release them beforehand.
int DwgKitUpdateObject(DwgKitDrawing* d, const DwgKitObjectRecord* common, const DwgKitObjectData* data)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, common->handle);
    if (!n || n->owner != d->objects)
        return 0;
    auto* node = static_cast<DwgKitObjectNode*>(n);
    if (node->common.kind != common->kind) {
        DwgKitSetError(204);
        return 0;
    }
    node->common = *common;
    node->data = *data;
    return 1;
}

// Releases the eight blobs an object can have and clears the pointers, so calling it again is
// harmless. Every blob field must be listed here, since the functions that drop objects rely on
// this one alone. The other fields, counts included, keep their values.
int DwgKitFreeObjectData(DwgKitObjectRecord* common, DwgKitObjectData* data)
{
    DwgKitBlobFree(common->xdata);
    DwgKitBlobFree(common->reactors);
    common->xdata = common->reactors = nullptr;
    DwgKitBlobFree(data->items);
    DwgKitBlobFree(data->elements);
    DwgKitBlobFree(data->members);
    DwgKitBlobFree(data->data);
    DwgKitBlobFree(data->ids);
    DwgKitBlobFree(data->handles);
    data->items = data->elements = data->members = data->data = data->ids = data->handles = nullptr;
    return 1;
}

// Removes the object itself, but not the entries in dictionaries or the reactors that name its
// handle; the caller has to deal with those.
int DwgKitDeleteObject(DwgKitDrawing* d, const DwgKitHandle& h)
{
    DwgKitSetError(0);
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n || n->owner != d->objects) {
        DwgKitSetError(167);
        return 0;
    }
    auto* node = static_cast<DwgKitObjectNode*>(n);
    DwgKitFreeObjectData(&node->common, &node->data);
    DwgKitListRemoveNode(d->objects, n);
    DwgKitIndexDelete(d, h);
    delete n;
    return 1;
}

// Leaves the handles of the freed objects in the index. DwgKitFreeDrawing calls this first and
// clears the index later, and no lookup may come in between.
int DwgKitFreeObjects(DwgKitDrawing* d)
{
    if (!d->objects)
        return 1;
    for (DwgKitListNode* n = d->objects->first; n; n = n->next) {
        auto* node = static_cast<DwgKitObjectNode*>(n);
        DwgKitFreeObjectData(&node->common, &node->data);
    }
    DwgKitListFree(d->objects);
    d->objects = nullptr;
    return 1;
}

// Classes.

namespace {

// The order must match the kDwgKitClass constants, because position i here fills classCodes[i] and
// the type code functions read that array through the constants.
const char* const kClassNames[kDwgKitClassCodeCount] = {
    "HATCH",           "IMAGE",         "LWPOLYLINE",       "OLE2FRAME",     "XRECORD",
    "IDBUFFER",        "SORTENTSTABLE", "DICTIONARYVAR",    "IMAGEDEF",      "IMAGEDEF_REACTOR",
    "RASTERVARIABLES", "SPATIAL_FILTER", "LAYER_INDEX",     "SPATIAL_INDEX", "OBJECT_PTR"};

} // namespace

int DwgKitClassRewind(DwgKitDrawing* d) { return DwgKitListRewind(d->classes) == 0 ? 1 : 0; }

int DwgKitClassNext(DwgKitDrawing* d, DwgKitClassRecord* out)
{
    if (!d->classes || !d->classes->current)
        return 0;
    *out = DwgKitNodeRecord<DwgKitClassRecord>(d->classes->current);
    DwgKitListAdvance(d->classes);
    return 1;
}

uint32_t DwgKitClassCount(DwgKitDrawing* d) { return DwgKitListCount(d->classes); }

// Also notes the number of a class the toolkit knows, so that type codes can be read without a
// search. Classes have a number and no handle, hence no index entry. The drawing's classCount is
// left to the caller.
int DwgKitAddClass(DwgKitDrawing* d, const DwgKitClassRecord* r)
{
    for (int i = 0; i < kDwgKitClassCodeCount; ++i)
        if (std::strcmp(r->dxfName, kClassNames[i]) == 0)
            d->classCodes[i] = r->number;
    auto* node = new DwgKitRecordNode<DwgKitClassRecord>();
    node->record = *r;
    DwgKitListInsertEnd(d->classes, node);
    return 1;
}

// Class numbers start at 500, which is what an empty list gives. Gaps are not filled: with 500 and
// 503 present the next number is 504.
int DwgKitNextClassNumber(DwgKitDrawing* d)
{
    int highest = 499;
    for (DwgKitListNode* n = d->classes->first; n; n = n->next)
        highest = std::max<int>(highest, DwgKitNodeRecord<DwgKitClassRecord>(n).number);
    return highest + 1;
}

// An empty list gives error 175 and a number that is not found 179, in the same way as the table
// deletions.
int DwgKitDeleteClass(DwgKitDrawing* d, int number)
{
    if (!d->classes || d->classes->count == 0) {
        DwgKitSetError(175);
        return 0;
    }
    for (DwgKitListNode* n = d->classes->first; n; n = n->next)
        if (DwgKitNodeRecord<DwgKitClassRecord>(n).number == number) {
            DwgKitListRemoveNode(d->classes, n);
            delete n;
            DwgKitSetError(0);
            return 1;
        }
    DwgKitSetError(179);
    return 0;
}

// Returns 1 when the class already exists, its new number when it was added, and 0 on failure. The
// result is therefore good as a success test, but the number of an existing class must be looked
// up elsewhere.
int DwgKitAddClassIfMissing(DwgKitDrawing* d, const char* dxfName, const char* className, const char* appName,
                            int proxyFlags, int itemKind, int wasProxy)
{
    for (DwgKitListNode* n = d->classes->first; n; n = n->next)
        if (std::strcmp(DwgKitNodeRecord<DwgKitClassRecord>(n).dxfName, dxfName) == 0)
            return 1;
    DwgKitClassRecord r;
    r.number = static_cast<int16_t>(DwgKitNextClassNumber(d));
    DwgKitSetText(r.dxfName, dxfName);
    DwgKitSetText(r.className, className);
    DwgKitSetText(r.appName, appName);
    r.proxyFlags = static_cast<int16_t>(proxyFlags);
    r.itemKind = static_cast<int16_t>(itemKind);
    r.wasProxy = static_cast<int16_t>(wasProxy);
    if (!DwgKitAddClass(d, &r))
        return 0;
    ++d->classCount;
    return r.number;
}

// The result points into the stored list and must not be used after that class has been deleted.
const DwgKitClassRecord* DwgKitFindClassByNumber(const DwgKitDrawing* d, int number)
{
    for (DwgKitListNode* n = d->classes->first; n; n = n->next)
        if (DwgKitNodeRecord<DwgKitClassRecord>(n).number == number)
            return &DwgKitNodeRecord<DwgKitClassRecord>(n);
    return nullptr;
}

// These codes depend on the drawing, since classes are numbered as they are added; do not carry
// them from one drawing to another. DwgKitAttachImage treats 0 as a class the drawing does not
// have.
int16_t DwgKitLwPolylineTypeCode(const DwgKitDrawing* d) { return d->classCodes[kDwgKitClassLwPolyline]; }
int16_t DwgKitHatchTypeCode(const DwgKitDrawing* d) { return d->classCodes[kDwgKitClassHatch]; }
int16_t DwgKitImageTypeCode(const DwgKitDrawing* d) { return d->classCodes[kDwgKitClassImage]; }
int16_t DwgKitOle2FrameTypeCode(const DwgKitDrawing* d) { return d->classCodes[kDwgKitClassOle2Frame]; }
int16_t DwgKitXrecordTypeCode(const DwgKitDrawing* d) { return d->classCodes[kDwgKitClassXrecord]; }
int16_t DwgKitIdBufferTypeCode(const DwgKitDrawing* d) { return d->classCodes[kDwgKitClassIdBuffer]; }

// Handles are stored as eight bytes each, one after another, so the blob's length must stay eight
// times reactorCount. The blob is extended in place, which also affects any other record that
// points to it.
int DwgKitEntityAddReactor(DwgKitEntityRecord* common, const DwgKitHandle& h)
{
    if (!common->reactors)
        common->reactors = DwgKitBlobNew();
    common->reactors->bytes.insert(common->reactors->bytes.end(), h.b, h.b + 8);
    ++common->reactorCount;
    return 1;
}

// Enters the group in the group dictionary, makes it a reactor of every member and then adds the
// group object. The members must all be in the given list. The count is stored as passed, so it
// has to match the handles in the blob, and the handle for the group must not be in use.
int DwgKitAddGroup(DwgKitDrawing* d, const char* name, const char* description, const DwgKitHandle& group,
                   int32_t memberCount, DwgKitBlob* members, DwgKitRecordList* list, int16_t unnamed,
                   int16_t selectable)
{
    // The group dictionary is the "ACAD_GROUP" entry of the named object dictionary.
    DwgKitListNode* root = d->objects ? d->objects->first : nullptr;
    if (!root) {
        DwgKitSetError(276);
        return 0;
    }
    // Relies on the named object dictionary being the first object in the list, which
    // DwgKitAddDefaultObjects sees to in new drawings.
    auto* named = static_cast<DwgKitObjectNode*>(root);
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(named->data.items);
    if (!c) {
        DwgKitSetError(279);
        return 0;
    }
    DwgKitDicItem item;
    DwgKitHandle groupDict;
    while (DwgKitBlobReadDicItem(c, &item))
        if (std::strcmp(item.name, "ACAD_GROUP") == 0)
            groupDict = item.handle;
    DwgKitBlobClose(c);
    if (groupDict.IsNull()) {
        DwgKitSetError(276);
        return 0;
    }
    DwgKitListNode* dictNode = DwgKitIndexLookup(d, groupDict);
    if (!dictNode || dictNode->owner != d->objects) {
        DwgKitSetError(277);
        return 0;
    }
    auto* dict = static_cast<DwgKitObjectNode*>(dictNode);
    DwgKitDicItem entry;
    DwgKitSetText(entry.name, name);
    entry.handle = group;
    if (!dict->data.items)
        dict->data.items = DwgKitBlobNew();
    // Opened for appending so that the groups already listed are kept.
    c = DwgKitBlobOpenAppend(dict->data.items);
    DwgKitBlobWriteDicItem(c, entry);
    DwgKitBlobClose(c);
    ++dict->data.entryCount;

    DwgKitBlobCursor* m = DwgKitBlobOpenRead(members);
    DwgKitHandle member;
    DwgKitEntityRecord common;
    DwgKitEntityData data;
    while (m && DwgKitBlobReadHandle(m, &member)) {
        if (!DwgKitFindEntityByHandle(d, list, member, &common, &data)) {
            DwgKitBlobClose(m);
            DwgKitSetError(282);
            return 0;
        }
        // The record just found may share its reactor blob with the stored entity. The group is
        // added to a copy, and the entity is then replaced with the changed record.
        DwgKitBlob* reactors = DwgKitBlobCopy(common.reactors);
        common.reactors = reactors;
        DwgKitEntityAddReactor(&common, group);
        if (!DwgKitReplaceEntity(d, list, member, &common, &data)) {
            DwgKitBlobClose(m);
            DwgKitSetError(281);
            return 0;
        }
    }
    DwgKitBlobClose(m);

    DwgKitObjectRecord o;
    o.kind = kDwgKitObjGroup;
    o.handle = group;
    o.reactors = DwgKitBlobNew();
    // A group's one reactor is the dictionary that lists it, which gives the link back to its
    // owner.
    o.reactors->bytes.assign(groupDict.b, groupDict.b + 8);
    o.reactorCount = 1;
    DwgKitObjectData g;
    DwgKitSetText(g.groupDescription, description);
    g.memberCount = memberCount;
    g.unnamed = unnamed;
    g.selectable = selectable;
    // The group keeps its own copy, so the blob passed in remains the caller's in every case.
    g.members = DwgKitBlobCopy(members);
    if (!DwgKitAddObject(d, &o, &g)) {
        DwgKitFreeObjectData(&o, &g);
        DwgKitSetError(278);
        return 0;
    }
    return 1;
}

// Makes the pair of objects that keeps track of where a block is inserted: a dictionary with the
// single entry ACAD_BLKREFS, and the id buffer that this entry names. The buffer starts without
// data, which DwgKitAddBlockRef creates at the first insert.
int DwgKitAddBlockRefsObjects(DwgKitDrawing* d, const DwgKitHandle& dictionary, const DwgKitHandle& buffer)
{
    DwgKitObjectRecord dict;
    dict.kind = kDwgKitObjDictionary;
    dict.handle = dictionary;
    DwgKitObjectData dictData;
    dictData.items = DwgKitBlobNew();
    DwgKitDicItem item;
    DwgKitSetText(item.name, "ACAD_BLKREFS");
    item.handle = buffer;
    DwgKitBlobCursor* c = DwgKitBlobOpenWrite(dictData.items);
    DwgKitBlobWriteDicItem(c, item);
    DwgKitBlobClose(c);
    dictData.entryCount = 1;
    if (!DwgKitAddObject(d, &dict, &dictData)) {
        DwgKitFreeObjectData(&dict, &dictData);
        return 0;
    }
    DwgKitObjectRecord ids;
    // The kind is the number of the IDBUFFER class in this drawing, so that class has to be
    // registered before.
    ids.kind = DwgKitIdBufferTypeCode(d);
    ids.handle = buffer;
    ids.reactors = DwgKitBlobNew();
    ids.reactors->bytes.assign(dictionary.b, dictionary.b + 8);
    ids.reactorCount = 1;
    DwgKitObjectData idData;
    if (!DwgKitAddObject(d, &ids, &idData)) {
        DwgKitFreeObjectData(&ids, &idData);
        // Drops the dictionary again, as its entry would name a buffer that does not exist. This
        // frees its blob too.
        DwgKitDeleteObject(d, dictionary);
        return 0;
    }
    return 1;
}

// The output is set even when the objects could not be added, so check the result before using the
// handle.
int DwgKitNewBlockRefsHandles(DwgKitDrawing* d, DwgKitHandle* dictionaryOut)
{
    DwgKitHandle dictionary = DwgKitTakeHandle(d);
    DwgKitHandle buffer = DwgKitTakeHandle(d);
    *dictionaryOut = dictionary;
    return DwgKitAddBlockRefsObjects(d, dictionary, buffer) ? 1 : 0;
}

// Follows the block's second handle to its dictionary, from there to the id buffer, and appends
// the insert's handle. A result of 0 means that the block or a link in this chain is missing. An
// insert recorded twice appears twice, as no check for repeats is made.
int DwgKitAddBlockRef(DwgKitDrawing* d, const DwgKitHandle& insert, const DwgKitHandle& block)
{
    DwgKitListNode* b = DwgKitIndexLookup(d, block);
    if (!b || b->owner != d->blockHeaders)
        return 0;
    const auto& header = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(b);
    // Only blocks with bit 4 keep such a record, as those from DwgKitCreateXrefBlock do; for the
    // others there is nothing to do and the call succeeds.
    if (!(header.flags & 4))
        return 1;
    DwgKitListNode* dictNode = DwgKitIndexLookup(d, header.secondHandle);
    if (!dictNode || dictNode->owner != d->objects)
        return 0;
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(static_cast<DwgKitObjectNode*>(dictNode)->data.items);
    DwgKitDicItem item;
    DwgKitHandle buffer;
    while (c && DwgKitBlobReadDicItem(c, &item))
        if (std::strcmp(item.name, "ACAD_BLKREFS") == 0)
            buffer = item.handle;
    DwgKitBlobClose(c);
    DwgKitListNode* idNode = DwgKitIndexLookup(d, buffer);
    if (!idNode || idNode->owner != d->objects)
        return 0;
    DwgKitObjectData& ids = static_cast<DwgKitObjectNode*>(idNode)->data;
    if (!ids.data)
        ids.data = DwgKitBlobNew();
    ids.data->bytes.insert(ids.data->bytes.end(), insert.b, insert.b + 8);
    ++ids.idCount;
    return 1;
}

// Builds the block record together with its reference-tracking objects, then fills its entity list
// with a BLOCK entity that carries the path and a closing ENDBLK. The drawing must already have
// *MODEL_SPACE, or the block cannot be placed.
int DwgKitCreateXrefBlock(DwgKitDrawing* d, const char* path, const char* name, uint8_t tableValue,
                          DwgKitHandle* handleOut)
{
    DwgKitHandle dictionary;
    if (!DwgKitNewBlockRefsHandles(d, &dictionary))
        return 0;
    DwgKitBlockHeaderRecord r;
    DwgKitBlockHeaderDefaults(&r);
    // 68 is 64 + 4; the 4 is the bit that DwgKitAddBlockRef tests.
    r.flags = 68;
    r.dependency = 1;
    r.tableValue = tableValue;
    DwgKitSetText(r.name, name);
    r.handle = DwgKitTakeHandle(d);
    r.secondHandle = dictionary;
    if (!DwgKitAddBlockHeader(d, &r))
        return 0;
    *handleOut = r.handle;
    // Fetched from the stored record, because DwgKitAddBlockHeader puts the new list in its own
    // copy and not in r.
    DwgKitRecordList* list = DwgKitBlockEntityList(d, r.handle);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitBlock;
    DwgKitEntityDefaults(d, &c, &data);
    DwgKitSetText(data.block.name, name);
    DwgKitSetText(data.block.xrefPath, path);
    // The handle comes after the defaults, since DwgKitEntityDefaults wipes all but the type. The
    // same order holds for the ENDBLK below.
    c.handle = DwgKitTakeHandle(d);
    if (!DwgKitAddEntity(d, list, &c, &data))
        return 0;
    c.type = kDwgKitEndblk;
    DwgKitEntityDefaults(d, &c, &data);
    c.handle = DwgKitTakeHandle(d);
    return DwgKitAddEntity(d, list, &c, &data);
}

namespace {

// Gives null both for an unknown handle and for one that belongs to a table record or an entity,
// so the cast is made for object nodes alone.
DwgKitObjectNode* ObjectNode(DwgKitDrawing* d, const DwgKitHandle& h)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    return n && n->owner == d->objects ? static_cast<DwgKitObjectNode*>(n) : nullptr;
}

// Compares with case and stops at the first match. A dictionary without items or without the name
// gives a null handle.
DwgKitHandle DictionaryEntry(const DwgKitObjectData& dict, const char* name)
{
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(dict.items);
    DwgKitDicItem item;
    DwgKitHandle found;
    while (c && DwgKitBlobReadDicItem(c, &item))
        if (std::strcmp(item.name, name) == 0) {
            found = item.handle;
            break;
        }
    DwgKitBlobClose(c);
    return found;
}

// Does not check whether the name is already there, so look it up with DictionaryEntry first. An
// empty dictionary may have no blob yet, and the count has to grow with each entry written.
void AppendEntry(DwgKitObjectData& dict, const char* name, const DwgKitHandle& h)
{
    DwgKitDicItem item;
    DwgKitSetText(item.name, name);
    item.handle = h;
    if (!dict.items)
        dict.items = DwgKitBlobNew();
    DwgKitBlobCursor* c = DwgKitBlobOpenAppend(dict.items);
    DwgKitBlobWriteDicItem(c, item);
    DwgKitBlobClose(c);
    ++dict.entryCount;
}

// Adds an object whose one reactor is its owner. The blobs in data are taken over in either case,
// by the drawing on success or freed here on failure, so the caller must not release them.
bool AddOwnedObject(DwgKitDrawing* d, int16_t kind, const DwgKitHandle& h, const DwgKitHandle& owner,
                    DwgKitObjectData& data)
{
    DwgKitObjectRecord o;
    o.kind = kind;
    o.handle = h;
    o.reactors = DwgKitBlobNew();
    o.reactors->bytes.assign(owner.b, owner.b + 8);
    o.reactorCount = 1;
    if (DwgKitAddObject(d, &o, &data))
        return true;
    DwgKitFreeObjectData(&o, &data);
    return false;
}

} // namespace

// Makes whatever is still needed of the image variables, the image dictionary and the definition
// for the file, then links definition and entity through a reactor object and adds the entity. The
// caller must already have set the entity's handle, as the link stores it, and the image's
// insertion point, u and v vectors, width and height, as its frame is computed from them.
int DwgKitAttachImage(DwgKitDrawing* d, DwgKitRecordList* list, DwgKitEntityRecord* common, DwgKitEntityData* data,
                      const char* imageName, const char* filePath, const DwgKitPoint2& imageSize,
                      const DwgKitPoint2& pixelSize, int16_t resolutionUnits)
{
    int16_t imageDefKind = d->classCodes[kDwgKitClassImageDef];
    int16_t reactorKind = d->classCodes[kDwgKitClassImageDefReactor];
    int16_t rasterKind = d->classCodes[kDwgKitClassRasterVariables];
    DwgKitObjectNode* named = d->objects && d->objects->first ? static_cast<DwgKitObjectNode*>(d->objects->first)
                                                              : nullptr;
    // Tested before anything changes: without the three classes the objects would have no kind to
    // be stored under.
    if (!named || named->common.kind != kDwgKitObjDictionary || !imageDefKind || !reactorKind || !rasterKind)
        return 0;
    DwgKitHandle namedHandle = named->common.handle;
    if (DictionaryEntry(named->data, "ACAD_IMAGE_VARS").IsNull()) {
        DwgKitHandle vars = DwgKitTakeHandle(d);
        AppendEntry(named->data, "ACAD_IMAGE_VARS", vars);
        DwgKitObjectData raster;
        raster.displayFrame = 1;
        raster.displayQuality = 1;
        if (!AddOwnedObject(d, rasterKind, vars, namedHandle, raster))
            return 0;
    }
    named = ObjectNode(d, namedHandle);
    DwgKitHandle imageDict = DictionaryEntry(named->data, "ACAD_IMAGE_DICT");
    DwgKitHandle definition;
    if (imageDict.IsNull()) {
        imageDict = DwgKitTakeHandle(d);
        AppendEntry(named->data, "ACAD_IMAGE_DICT", imageDict);
        DwgKitObjectData empty;
        if (!AddOwnedObject(d, kDwgKitObjDictionary, imageDict, namedHandle, empty))
            return 0;
    } else if (DwgKitObjectNode* dict = ObjectNode(d, imageDict)) {
        DwgKitBlobCursor* c = DwgKitBlobOpenRead(dict->data.items);
        DwgKitDicItem item;
        while (c && DwgKitBlobReadDicItem(c, &item)) {
            DwgKitObjectNode* def = ObjectNode(d, item.handle);
            // Images of the same file share one definition, recognised by its exact path. In that
            // case the image name, the sizes and the units passed in are not used.
            if (def && def->common.kind == imageDefKind && std::strcmp(def->data.filePath, filePath) == 0) {
                definition = item.handle;
                break;
            }
        }
        DwgKitBlobClose(c);
    }
    // Every image gets a reactor of its own, even when it shares the definition.
    DwgKitHandle reactor = DwgKitTakeHandle(d);
    if (definition.IsNull()) {
        definition = DwgKitTakeHandle(d);
        DwgKitObjectData def;
        DwgKitSetText(def.filePath, filePath);
        def.loaded = 1;
        def.imageSize = imageSize;
        def.pixelSize = pixelSize;
        def.resolutionUnits = resolutionUnits;
        if (!AddOwnedObject(d, imageDefKind, definition, imageDict, def))
            return 0;
        DwgKitObjectNode* dict = ObjectNode(d, imageDict);
        if (!dict)
            return 0;
        AppendEntry(dict->data, imageName, definition);
    }
    DwgKitObjectNode* def = ObjectNode(d, definition);
    if (!def->common.reactors)
        def->common.reactors = DwgKitBlobNew();
    // The definition lists its dictionary and then one reactor for each image that uses it. After
    // three images of one file that makes four handles, or 32 bytes.
    def->common.reactors->bytes.insert(def->common.reactors->bytes.end(), reactor.b, reactor.b + 8);
    ++def->common.reactorCount;
    DwgKitObjectData link;
    link.classVersion = 2;
    link.data = DwgKitBlobNew();
    link.data->bytes.assign(common->handle.b, common->handle.b + 8);
    if (!AddOwnedObject(d, reactorKind, reactor, common->handle, link))
        return 0;

    DwgKitImageData& image = data->image;
    image.imageDef = definition;
    image.imageDefReactor = reactor;
    // The frame of the image as its graphics.
    DwgKitProxyCommand frame;
    frame.type = kDwgKitProxyPolyline;
    const DwgKitPoint3& p = image.insertion;
    double w = image.width, h = image.height;
    // The outline runs from the insertion point along v, across along u and back, with the first
    // point repeated to close it. At (10,20) with width 4, height 3, u = (1,0) and v = (0,1) it
    // passes (10,20), (10,23), (14,23), (14,20) and (10,20).
    frame.points = {p,
                    {p.x + h * image.v.x, p.y + h * image.v.y, p.z + h * image.v.z},
                    {p.x + h * image.v.x + w * image.u.x, p.y + h * image.v.y + w * image.u.y,
                     p.z + h * image.v.z + w * image.u.z},
                    {p.x + w * image.u.x, p.y + w * image.u.y, p.z + w * image.u.z},
                    p};
    // The caller's image may already carry graphics, which would be lost without being freed once
    // the pointer is replaced.
    DwgKitBlobFree(image.graphics);
    image.graphics = DwgKitBlobNew();
    DwgKitBlobCursor* c = DwgKitBlobOpenWrite(image.graphics);
    DwgKitProxyWriteHeader(c);
    DwgKitProxyWriteCommand(c, frame);
    DwgKitBlobClose(c);
    // The type is this drawing's number for the IMAGE class, so the caller need not set it. It and
    // the reactor have to be in the record before the entity is added.
    common->type = DwgKitImageTypeCode(d);
    DwgKitEntityAddReactor(common, reactor);
    return DwgKitAddEntity(d, list, common, data);
}
