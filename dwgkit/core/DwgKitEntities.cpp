/*
 * Stores drawing entities as packed byte strings in list nodes and gives them back as a common
 * record plus a per-type record. Adding packs the two records into one node, enters its handle in
 * the drawing's index and links it into a list; finding, deleting and replacing start from that
 * index and check that the node belongs to the given list. Packing and unpacking must agree byte
 * for byte on order and widths. A node holds bare pointers to its blobs, so they are freed by
 * unpacking it first. The last functions work on extended data, reading dimension style overrides
 * and building a viewport's view.
 */
#include "dwgkit/core/DwgKitDrawing.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Packing and unpacking both ask this, so a type added here gains its text on both sides.
// Attribute types are left out because they write several strings in an order of their own.
bool HasText(int type)
{
    return type == kDwgKitText || type == kDwgKitDimension || type == kDwgKitTolerance || type == kDwgKitMtext;
}

// Types from 498 on have no fixed meaning here: which class one stands for is found by comparing
// it with the drawing's classCodes.
bool IsClassType(int type) { return type >= 498; }

// Writes a stored entity into a buffer that holds the largest one, so that the node gets its bytes in
// one exact allocation.
class Packer {
public:
    // The common fields take at most 106 bytes; the per-type part and the texts come from the record.
    static constexpr size_t kCapacity = 128 + sizeof(DwgKitEntityData);

    // There is no bounds check: kCapacity has to cover the largest entity, so a new common field
    // or text must fit in it.
    void Bytes(const void* p, size_t n)
    {
        std::memcpy(buffer + size, p, n);
        size += n;
    }
    template <class T>
    void Put(const T& x)
    {
        Bytes(&x, sizeof(T));
    }
    void Byte(uint8_t b) { buffer[size++] = b; }
    // Writes at most capacity bytes, terminator included, even when the source array has no zero
    // in it.
    void Text(const char* text, size_t capacity)
    {
        Bytes(text, strnlen(text, capacity - 1));
        Byte(0);
    }
    // Handles are right-aligned in their eight bytes, so the last n bytes are the significant
    // ones. With n = 2, b[6] and b[7] are written and the leading zeros are dropped.
    void HandleBytes(const DwgKitHandle& h, int n) { Bytes(h.b + 8 - n, static_cast<size_t>(n)); }
    DwgKitEntityNode* Take(DwgKitArena* arena) const { return DwgKitEntityNode::Make(arena, buffer, size); }

private:
    uint8_t buffer[kCapacity];
    size_t size = 0;
};

// Walks the packed bytes in the order Packer wrote them. Each read checks what is left first and
// fails without moving p, so a short node ends in a failure and not in a read past its end.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;

    bool Get(void* out, size_t n)
    {
        if (static_cast<size_t>(end - p) < n)
            return false;
        std::memcpy(out, p, n);
        p += n;
        return true;
    }
    template <class T>
    bool Get(T& x)
    {
        return Get(&x, sizeof(T));
    }
    bool GetHandle(DwgKitHandle& h, int n)
    {
        // Clearing first supplies the leading zero bytes that packing dropped. The length check
        // must come before the copy, since n above 8 would put the target in front of the array.
        h = DwgKitHandle();
        if (n > 8)
            return false;
        return Get(h.b + 8 - n, static_cast<size_t>(n));
    }
    bool GetText(char* out, size_t size)
    {
        // The terminator must lie inside the node. The reader then steps past the whole stored
        // string even if out has room for only part of it, so the next field is found in the right
        // place.
        const uint8_t* z = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        if (!z)
            return false;
        DwgKitCopyText(out, size, reinterpret_cast<const char*>(p), static_cast<size_t>(z - p));
        p = z + 1;
        return true;
    }
};

// The blobs that a per-type record owns.
void TypeBlobs(const DwgKitDrawing* d, int type, DwgKitEntityData* data, std::vector<DwgKitBlob**>& out)
{
    // Yields the addresses of the pointers, not the pointers, so that the caller can also null
    // them. A type that gains a blob must be added here and in MayOwnBlobs, or its blob is not
    // freed with the list.
    switch (type) {
    case kDwgKitSpline: out.push_back(&data->spline.data); return;
    case kDwgKitMtext: out.push_back(&data->mtext.textBlob); return;
    case kDwgKitLeader: out.push_back(&data->leader.vertices); return;
    case kDwgKitMline: out.push_back(&data->mline.vertices); return;
    case kDwgKitRegion:
    case kDwgKit3dSolid:
    case kDwgKitBody:
        out.push_back(&data->modeler.data);
        out.push_back(&data->modeler.second);
        return;
    default: break;
    }
    // Class numbers are matched against the drawing at the time of the call, so classCodes must
    // still hold what they held when the entity was packed. Without a drawing, or with no match,
    // the record is taken as a proxy, just as DwgKitEntityStoredSize does.
    if (!IsClassType(type))
        return;
    if (d && type == d->classCodes[kDwgKitClassLwPolyline]) {
        out.push_back(&data->lwpolyline.vertices);
        return;
    }
    if (d && type == d->classCodes[kDwgKitClassImage]) {
        out.push_back(&data->image.clipBoundary);
        out.push_back(&data->image.graphics);
        out.push_back(&data->image.further);
        return;
    }
    if (d && type == d->classCodes[kDwgKitClassOle2Frame]) {
        out.push_back(&data->ole.data);
        return;
    }
    if (d && type == d->classCodes[kDwgKitClassHatch]) {
        out.push_back(&data->hatch.paths);
        out.push_back(&data->hatch.lines);
        out.push_back(&data->hatch.boundaryHandles);
        out.push_back(&data->hatch.seeds);
        return;
    }
    out.push_back(&data->proxy.stream);
    out.push_back(&data->proxy.ids);
    out.push_back(&data->proxy.graphics);
}

// Whether a stored entity can own a blob: its mask names one, or its type keeps blobs.
bool MayOwnBlobs(const DwgKitDrawing* d, const DwgKitEntityNode* node)
{
    // Type, handle, flags and mask take 2 + 8 + 1 + 1 = 12 bytes, which puts the mask at offset
    // 11.
    if (node->Size() < 12)
        return false;
    int16_t type;
    std::memcpy(&type, node->Bytes(), 2);
    uint8_t mask = node->Bytes()[11];
    // 0x48 is 0x08 for extended data plus 0x40 for reactors, the two mask bits of DwgKitPackEntity
    // that stand for blob pointers.
    if (mask & 0x48)
        return true;
    return type == kDwgKitSpline || type == kDwgKitMtext || type == kDwgKitLeader || type == kDwgKitMline ||
           type == kDwgKitRegion ||
           type == kDwgKit3dSolid ||
           type == kDwgKitBody || IsClassType(type);
}

} // namespace

// Header and bytes share one allocation, the bytes starting right behind the node object. pooled_
// remembers where the memory came from, because deletion has to treat the two cases differently.
DwgKitEntityNode* DwgKitEntityNode::Make(DwgKitArena* arena, const uint8_t* bytes, size_t size)
{
    const size_t total = sizeof(DwgKitEntityNode) + size;
    auto* node = ::new (arena ? arena->Allocate(total) : ::operator new(total)) DwgKitEntityNode();
    node->size_ = static_cast<uint32_t>(size);
    node->pooled_ = arena != nullptr;
    std::memcpy(reinterpret_cast<uint8_t*>(node + 1), bytes, size);
    return node;
}

void DwgKitEntityNode::operator delete(DwgKitEntityNode* node, std::destroying_delete_t)
{
    // A destroying delete has to run the destructor itself, and pooled_ must be read before that
    // ends the object's life. Arena memory is not given back here; it goes with the arena.
    const bool pooled = node->pooled_;
    node->~DwgKitEntityNode();
    if (!pooled)
        ::operator delete(node);
}

// Tells how many bytes of the per-type record packing copies; 0 for an unknown type below 498,
// which then keeps its common fields alone. Unpacking does not call this but trusts the size
// written in the node.
size_t DwgKitEntityStoredSize(const DwgKitDrawing* d, int type)
{
    switch (type) {
    case kDwgKitLine:
    case kDwgKit3dLine: return sizeof(DwgKitLineData);
    case kDwgKitPoint: return sizeof(DwgKitPointData);
    case kDwgKitCircle: return sizeof(DwgKitCircleData);
    case kDwgKitShape: return sizeof(DwgKitShapeData);
    case kDwgKitEllipse: return sizeof(DwgKitEllipseData);
    case kDwgKitSpline: return sizeof(DwgKitSplineData);
    case kDwgKitText: return sizeof(DwgKitTextData);
    case kDwgKitArc: return sizeof(DwgKitArcData);
    case kDwgKitTrace:
    case kDwgKitSolid: return sizeof(DwgKitCornersData);
    case kDwgKitRegion:
    case kDwgKit3dSolid:
    case kDwgKitBody: return sizeof(DwgKitModelerData);
    case kDwgKitBlock: return sizeof(DwgKitBlockData);
    case kDwgKitInsert: return sizeof(DwgKitInsertData);
    case kDwgKitAttdef:
    case kDwgKitAttrib: return sizeof(DwgKitAttribData);
    case kDwgKitPolyline: return sizeof(DwgKitPolylineData);
    case kDwgKitVertex: return sizeof(DwgKitVertexData);
    case kDwgKit3dFace: return sizeof(DwgKit3dFaceData);
    case kDwgKitDimension: return sizeof(DwgKitDimensionData);
    case kDwgKitViewport: return sizeof(DwgKitViewportData);
    case kDwgKitRay:
    case kDwgKitXline: return sizeof(DwgKitRayData);
    case kDwgKitMtext: return sizeof(DwgKitMtextData);
    case kDwgKitTolerance: return sizeof(DwgKitToleranceData);
    case kDwgKitLeader: return sizeof(DwgKitLeaderData);
    case kDwgKitMline: return sizeof(DwgKitMlineData);
    default: break;
    }
    if (!IsClassType(type))
        return 0;
    if (d && type == d->classCodes[kDwgKitClassLwPolyline])
        return sizeof(DwgKitLwPolylineData);
    if (d && type == d->classCodes[kDwgKitClassHatch])
        return sizeof(DwgKitHatchData);
    if (d && type == d->classCodes[kDwgKitClassImage])
        return sizeof(DwgKitImageData);
    if (d && type == d->classCodes[kDwgKitClassOle2Frame])
        return sizeof(DwgKitOle2FrameData);
    return sizeof(DwgKitProxyData);
}

// Layout: type, handle, flags, mask, the optional fields in mask order, the layer and linetype
// handles, the record size, the record bytes, then the texts. Blob pointers are copied as they
// are, so the node refers to the caller's blobs and does not duplicate them.
DwgKitEntityNode* DwgKitPackEntity(DwgKitDrawing* d, const DwgKitEntityRecord* c, const DwgKitEntityData* data)
{
    Packer v;
    int type = c->type;
    size_t stored = DwgKitEntityStoredSize(d, type);
    v.Put(c->type);
    v.Bytes(c->handle.b, 8);
    uint8_t flags = c->flags;
    // The flag is derived from the vector whatever the caller had set: (0, 0, 1) clears it and
    // stores no vector, while (0, 0, -1) sets it and stores all three coordinates.
    bool extrusion = !(c->extrusion.x == 0 && c->extrusion.y == 0 && c->extrusion.z == 1);
    if (extrusion)
        flags |= kDwgKitEntityHasExtrusion;
    else
        flags &= static_cast<uint8_t>(~kDwgKitEntityHasExtrusion);
    v.Put(flags);
    // A bit is set only when a field differs from its usual value. An entity with colour 1 and
    // everything else usual gets mask 0x02 and spends bytes on the colour alone. The values tested
    // here must equal the defaults of a new DwgKitEntityRecord, because unpacking leaves skipped
    // fields at those.
    uint8_t mask = 0;
    if (c->thickness != 0)
        mask |= 0x01;
    if (c->colour != 256)
        mask |= 0x02;
    if (flags & kDwgKitEntityHasExtrusion)
        mask |= 0x04;
    if (c->xdata)
        mask |= 0x08;
    if (c->linetypeScale != 1)
        mask |= 0x10;
    if (c->value != 0)
        mask |= 0x20;
    if (c->reactors)
        mask |= 0x40;
    if (!c->xdictionary.IsNull())
        mask |= 0x80;
    v.Put(mask);
    if (mask & 0x01)
        v.Put(c->thickness);
    if (mask & 0x02)
        v.Put(c->colour);
    if (mask & 0x04)
        v.Put(c->extrusion);
    if (mask & 0x08)
        v.Put(c->xdata);
    if (mask & 0x10)
        v.Put(c->linetypeScale);
    if (mask & 0x20)
        v.Put(c->value);
    if (mask & 0x40) {
        v.Put(c->reactorCount);
        v.Put(c->reactors);
    }
    if (mask & 0x80) {
        const int n = DwgKitHandleByteCount(c->xdictionary);
        v.Byte(static_cast<uint8_t>(n));
        v.HandleBytes(c->xdictionary, n);
    }
    const int layerBytes = DwgKitHandleByteCount(c->layer), linetypeBytes = DwgKitHandleByteCount(c->linetype);
    // Both lengths share one byte, layer in the high half: a one-byte layer handle and a two-byte
    // linetype handle give 0x12. Lengths run from 0 to 8, so each fits in four bits.
    v.Byte(static_cast<uint8_t>((layerBytes << 4) | linetypeBytes));
    v.HandleBytes(c->layer, layerBytes);
    v.HandleBytes(c->linetype, linetypeBytes);
    // The size travels as 16 bits, so a per-type record must stay below 65536 bytes.
    v.Put(static_cast<uint16_t>(stored));
    v.Bytes(data->raw, stored);
    if (HasText(type))
        v.Text(data->textValue, sizeof(data->textValue));
    // Prompt, tag, value is the order in which DwgKitUnpackEntity reads them back; the strings
    // carry no labels.
    if (type == kDwgKitAttdef) {
        v.Text(data->prompt, sizeof(data->prompt));
        v.Text(data->tag, sizeof(data->tag));
        v.Text(data->textValue, sizeof(data->textValue));
    } else if (type == kDwgKitAttrib) {
        v.Text(data->tag, sizeof(data->tag));
        v.Text(data->textValue, sizeof(data->textValue));
    }
    // A load's entities live as long as the drawing; an edit's may be deleted one by one.
    return v.Take(d && d->loading ? &d->entityArena : nullptr);
}

// Reads just the leading 2 + 8 bytes, so callers can learn type and handle without unpacking the
// rest.
int DwgKitPeekEntity(const DwgKitListNode* n, int16_t* type, DwgKitHandle* handle)
{
    const auto* node = static_cast<const DwgKitEntityNode*>(n);
    if (node->Size() < 10)
        return 0;
    std::memcpy(type, node->Bytes(), 2);
    std::memcpy(handle->b, node->Bytes() + 2, 8);
    return 1;
}

// Reverses DwgKitPackEntity. On a result of 0 the outputs may be partly filled, or data may be
// untouched, so neither is to be used. The blob pointers handed out still belong to the stored
// entity.
int DwgKitUnpackEntity(const DwgKitListNode* n, DwgKitEntityRecord* c, DwgKitEntityData* data)
{
    const auto* node = static_cast<const DwgKitEntityNode*>(n);
    Reader r{node->Bytes(), node->Bytes() + node->Size()};
    *c = DwgKitEntityRecord();
    uint8_t mask = 0;
    if (!r.Get(c->type) || !r.Get(c->handle.b, 8) || !r.Get(c->flags) || !r.Get(mask))
        return 0;
    if ((mask & 0x01) && !r.Get(c->thickness))
        return 0;
    if ((mask & 0x02) && !r.Get(c->colour))
        return 0;
    if ((mask & 0x04) && !r.Get(c->extrusion))
        return 0;
    if ((mask & 0x08) && !r.Get(c->xdata))
        return 0;
    if ((mask & 0x10) && !r.Get(c->linetypeScale))
        return 0;
    if ((mask & 0x20) && !r.Get(c->value))
        return 0;
    if ((mask & 0x40) && (!r.Get(c->reactorCount) || !r.Get(c->reactors)))
        return 0;
    if (mask & 0x80) {
        uint8_t len = 0;
        if (!r.Get(len) || !r.GetHandle(c->xdictionary, len))
            return 0;
    }
    uint8_t nibbles = 0;
    if (!r.Get(nibbles) || !r.GetHandle(c->layer, nibbles >> 4) || !r.GetHandle(c->linetype, nibbles & 15))
        return 0;
    uint16_t stored = 0;
    // The size comes from the node, so it is checked against the target before the copy.
    if (!r.Get(stored) || stored > sizeof(data->raw))
        return 0;
    // The stored bytes, then zeros: the same as clearing first, with half the writes.
    if (!r.Get(data->raw, stored)) {
        data->Clear();
        return 0;
    }
    std::memset(data->raw + stored, 0, sizeof(data->raw) - stored);
    // Emptying all three texts keeps those of a previously unpacked entity from showing through
    // when the same data object is used again in a loop.
    data->textValue[0] = data->tag[0] = data->prompt[0] = 0;
    int type = c->type;
    if (HasText(type) && !r.GetText(data->textValue, sizeof(data->textValue)))
        return 0;
    if (type == kDwgKitAttdef) {
        if (!r.GetText(data->prompt, sizeof(data->prompt)) || !r.GetText(data->tag, sizeof(data->tag)) ||
            !r.GetText(data->textValue, sizeof(data->textValue)))
            return 0;
    } else if (type == kDwgKitAttrib) {
        if (!r.GetText(data->tag, sizeof(data->tag)) || !r.GetText(data->textValue, sizeof(data->textValue)))
            return 0;
    }
    return 1;
}

int DwgKitEntityRewind(DwgKitRecordList* list) { return list ? (DwgKitListRewind(list) == 0 ? 1 : 0) : 0; }

int DwgKitEntityNext(DwgKitRecordList* list, DwgKitEntityRecord* common, DwgKitEntityData* data)
{
    if (!list || !list->current)
        return 0;
    DwgKitListNode* n = list->current;
    // The cursor moves on before unpacking, so an entity that does not unpack returns 0 but does
    // not hold up the next call. The end of the list also returns 0.
    DwgKitListAdvance(list);
    return DwgKitUnpackEntity(n, common, data);
}

int DwgKitFindEntityByHandle(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitHandle& h,
                             DwgKitEntityRecord* common, DwgKitEntityData* data)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n || n->owner != list) {
        DwgKitSetError(302);
        return 0;
    }
    // Reading through DwgKitEntityNext leaves the cursor on the entity after the found one, so a
    // caller can carry on from there.
    list->current = n;
    return DwgKitEntityNext(list, common, data);
}

namespace {

// Shared by all ways of adding. It works in the order check, pack, index, link, record references,
// and each failure undoes the steps before it. Unless it returns 1, the blobs in common and data
// remain the caller's.
int AddAt(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitEntityRecord* common, const DwgKitEntityData* data,
          DwgKitListNode* after, bool atEnd)
{
    if (!list) {
        DwgKitSetError(288);
        return 0;
    }
    bool xrefInsert = false;
    if (common->type == kDwgKitInsert) {
        // The block must be one of this drawing's block headers. This is tested before anything is
        // built, so the failure needs no undoing.
        DwgKitListNode* b = DwgKitIndexLookup(d, data->insert.block);
        if (!b || b->owner != d->blockHeaders) {
            DwgKitSetError(231);
            return 0;
        }
        // Inserts of an external reference are recorded with the block, unless option A says not to.
        DwgKitContext* ctx = DwgKitCtx();
        xrefInsert = (DwgKitNodeRecord<DwgKitBlockHeaderRecord>(b).flags & 4) && !d->loading && ctx && !ctx->optionA;
    }
    DwgKitEntityNode* node = DwgKitPackEntity(d, common, data);
    int r = 0;
    try {
        r = DwgKitIndexInsert(d, common->handle, node);
    } catch (...) {
        // The node is in no list yet, so nothing else would release it.
        delete node;
        throw;
    }
    // A null handle may have been accepted by the index, in which case its entry is taken out
    // again before the node it points to is deleted. Error 230 for the null handle takes
    // precedence over 171 and 172.
    if (r != 1 || common->handle.IsNull()) {
        if (r == 1)
            DwgKitIndexDelete(d, common->handle);
        DwgKitSetError(common->handle.IsNull() ? 230 : (r == 2 ? 171 : 172));
        delete node;
        return 0;
    }
    if (atEnd)
        DwgKitListInsertEnd(list, node);
    else
        DwgKitListInsertAfter(list, after, node);
    // Undone when a reference to it cannot be recorded, so its blobs stay the caller's.
    auto unlink = [&] {
        DwgKitListRemoveNode(list, node);
        DwgKitIndexDelete(d, common->handle);
        delete node;
    };
    // An entity is either an insert or a viewport, so at most one of the two references is
    // attempted and unlink has no other reference to take back.
    bool referenced = true;
    try {
        if (xrefInsert)
            DwgKitAddBlockRef(d, common->handle, data->insert.block);
        if (common->type == kDwgKitViewport && list == d->paperSpace)
            referenced = DwgKitAddViewportEntityRef(d, common->handle, node, 0) != 0;
    } catch (...) {
        unlink();
        throw;
    }
    if (!referenced) {
        unlink();
        DwgKitSetError(290);
        return 0;
    }
    return 1;
}

void RemoveViewportEntityRef(DwgKitDrawing* d, const DwgKitHandle& h)
{
    if (!d->vpEntities)
        return;
    // Returns straight after the removal, because the loop could not read next from the deleted
    // node.
    for (DwgKitListNode* n = d->vpEntities->first; n; n = n->next)
        if (DwgKitNodeRecord<DwgKitViewportEntityRef>(n).handle == h) {
            DwgKitListRemoveNode(d->vpEntities, n);
            delete n;
            return;
        }
}

} // namespace

int DwgKitAddViewportEntityRef(DwgKitDrawing* d, const DwgKitHandle& handle, DwgKitListNode* node, int status)
{
    if (!d->vpEntities)
        return 0;
    auto* ref = new DwgKitRecordNode<DwgKitViewportEntityRef>();
    // The reference keeps a bare pointer to the entity's node, so it has to be removed whenever
    // that node is deleted, as deletion and replacement do for paper space.
    ref->record.handle = handle;
    ref->record.entity = node;
    if (status == 1)
        DwgKitListInsertFront(d->vpEntities, ref);
    else
        DwgKitListInsertEnd(d->vpEntities, ref);
    return 1;
}

int DwgKitAddEntity(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitEntityRecord* common,
                    const DwgKitEntityData* data)
{
    return AddAt(d, list, common, data, nullptr, true);
}

int DwgKitInsertEntityAfter(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitEntityRecord* common,
                            const DwgKitEntityData* data, const DwgKitHandle& after)
{
    // A null handle asks for no predecessor, which reaches AddAt as a null node.
    // DwgKitReplaceEntity passes the same when the old entity was the first in its list.
    if (after.IsNull())
        return AddAt(d, list, common, data, nullptr, false);
    DwgKitListNode* n = DwgKitIndexLookup(d, after);
    if (!n || n->owner != list) {
        DwgKitSetError(151);
        return 0;
    }
    return AddAt(d, list, common, data, n, false);
}

int DwgKitFreeEntityData(DwgKitDrawing* d, DwgKitEntityRecord* common, DwgKitEntityData* data)
{
    DwgKitBlobFree(common->xdata);
    DwgKitBlobFree(common->reactors);
    // Only the caller's copies are nulled. A node that these records were unpacked from still has
    // the old pointers, so it must be deleted next and not unpacked again.
    common->xdata = common->reactors = nullptr;
    std::vector<DwgKitBlob**> blobs;
    TypeBlobs(d, common->type, data, blobs);
    for (DwgKitBlob** b : blobs) {
        DwgKitBlobFree(*b);
        *b = nullptr;
    }
    return 1;
}

int DwgKitDeleteEntity(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitHandle& h, int freeData)
{
    if (!list) {
        DwgKitSetError(150);
        return 0;
    }
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n || n->owner != list) {
        DwgKitSetError(151);
        return 0;
    }
    // The blob pointers exist only inside the node, so they are fetched before it is deleted. With
    // freeData 0 the blobs live on, for a caller that has already taken them over.
    if (freeData) {
        DwgKitEntityRecord common;
        DwgKitEntityData data;
        if (DwgKitUnpackEntity(n, &common, &data))
            DwgKitFreeEntityData(d, &common, &data);
    }
    DwgKitListRemoveNode(list, n);
    DwgKitIndexDelete(d, h);
    if (list == d->paperSpace)
        RemoveViewportEntityRef(d, h);
    delete n;
    return 1;
}

int DwgKitReplaceEntity(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitHandle& h,
                        const DwgKitEntityRecord* common, const DwgKitEntityData* data)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    if (!n || n->owner != list) {
        DwgKitSetError(225);
        return 0;
    }
    DwgKitEntityRecord oldCommon;
    DwgKitEntityData oldData;
    // The old records are unpacked before anything is removed, since they are needed below to find
    // the old blobs once the node is gone.
    if (!DwgKitUnpackEntity(n, &oldCommon, &oldData)) {
        DwgKitSetError(226);
        return 0;
    }
    // Remembered before unlinking, so that the new entity takes the same place in the list.
    DwgKitListNode* prev = n->prev;
    DwgKitListRemoveNode(list, n);
    DwgKitIndexDelete(d, h);
    if (list == d->paperSpace)
        RemoveViewportEntityRef(d, h);
    delete n;
    // Free the old blobs the new records do not reuse.
    std::vector<DwgKitBlob**> oldBlobs, newBlobs;
    // TypeBlobs needs a record it may write to, and data is const. The copy has the same pointers,
    // which is all the comparison uses.
    DwgKitEntityData newData = *data;
    TypeBlobs(d, oldCommon.type, &oldData, oldBlobs);
    TypeBlobs(d, common->type, &newData, newBlobs);
    // Compares blobs by address. If a caller unpacks a spline, changes its colour and passes it
    // back, spline.data is the same pointer in both records and must survive; a newly built blob
    // there lets the old one be freed.
    auto reused = [&](DwgKitBlob* b) {
        if (b == common->xdata || b == common->reactors)
            return true;
        for (DwgKitBlob** nb : newBlobs)
            if (*nb == b)
                return true;
        return false;
    };
    if (oldCommon.xdata && !reused(oldCommon.xdata))
        DwgKitBlobFree(oldCommon.xdata);
    if (oldCommon.reactors && !reused(oldCommon.reactors))
        DwgKitBlobFree(oldCommon.reactors);
    for (DwgKitBlob** ob : oldBlobs)
        if (*ob && !reused(*ob))
            DwgKitBlobFree(*ob);
    if (!AddAt(d, list, common, data, prev, false)) {
        DwgKitSetError(227);
        return 0;
    }
    return 1;
}

void DwgKitFreeEntityList(DwgKitDrawing* d, DwgKitRecordList* list)
{
    if (!list)
        return;
    DwgKitEntityRecord common;
    DwgKitEntityData data;
    for (DwgKitListNode* n = list->first; n; n = n->next) {
        auto* node = static_cast<DwgKitEntityNode*>(n);
        // Spares plain entities such as lines and circles the full unpacking when a large list is
        // freed.
        if (!MayOwnBlobs(d, node))
            continue;
        if (DwgKitUnpackEntity(node, &common, &data))
            DwgKitFreeEntityData(d, &common, &data);
    }
    DwgKitListFree(list);
}

// The comparison is exact, including case and the leading underscore. An empty name gives 0,
// "_DOT" gives 3, and a name outside the table gives 7.
int DwgKitArrowCode(const char* name)
{
    static const struct {
        const char* name;
        int code;
    } codes[] = {{"", 0},       {"_CLOSED", 1}, {"_OPEN", 2},    {"_DOT", 3},
                 {"_ORIGIN", 4}, {"_OPEN90", 5}, {"_NONE", 6}, {"_OBLIQUE", 8}};
    for (const auto& c : codes)
        if (std::strcmp(name, c.name) == 0)
            return c.code;
    return 7;
}

int DwgKitResolveDimensionStyle(DwgKitDrawing* d, const DwgKitEntityRecord* common, DwgKitDimValues* out,
                                const DwgKitHandle& dimStyle)
{
    *out = DwgKitDimValues();
    DwgKitListNode* n = DwgKitIndexLookup(d, dimStyle);
    if (!n || n->owner != d->dimStyles)
        return 0;
    const auto& style = DwgKitNodeRecord<DwgKitDimStyleRecord>(n);
    // A scale of 0 is replaced by 1, both here and for the override below, so that sizes
    // multiplied by it do not vanish.
    out->scale = style.DIMSCALE == 0 ? 1 : style.DIMSCALE;
    out->arrowSize = style.DIMASZ;
    out->gap = style.DIMGAP;
    out->textVertical = style.DIMTAD;
    out->lineColour = style.DIMCLRD;
    bool styleSah = style.DIMSAH != 0;
    if (styleSah)
        DwgKitSetText(out->arrowBlock, style.DIMBLK2);
    DwgKitHandle acad;
    if (!common->xdata || !DwgKitFindRegAppByName(d, "ACAD", &acad))
        return 1;
    // The overrides: after the ACAD application, "DSTYLE" opens pairs of a 1070 code and its value.
    bool inAcad = false, inOverrides = false;
    // -1 means that no override was seen, which leaves the decision to the style; 0 switches
    // separate arrows off and a positive value switches them on.
    int sahOverride = -1;
    char arrowOverride[kDwgKitNameSize] = {};
    bool haveArrowOverride = false;
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(common->xdata);
    DwgKitEedItem item, value;
    while (DwgKitBlobReadEedItem(c, &item)) {
        if (item.code == 1001) {
            // Each 1001 item begins another application's section, so both states are set anew and
            // items of other applications are not taken for overrides.
            inAcad = item.Handle() == acad;
            inOverrides = false;
            continue;
        }
        if (!inAcad)
            continue;
        if (!inOverrides) {
            inOverrides = item.code == 1000 && std::strcmp(item.Text(), "DSTYLE") == 0;
            continue;
        }
        // A 1002 item with a nonzero first byte closes the list and ends the search. The opening
        // one has 0 there and is skipped by the next test. So "DSTYLE", open, 1070 with 40, a real
        // 2.5, close sets the scale to 2.5.
        if (item.code == 1002 && item.value[0])
            break;
        if (item.code != 1070)
            continue;
        int16_t variable;
        std::memcpy(&variable, item.value, 2);
        if (!DwgKitBlobReadEedItem(c, &value))
            break;
        // Read before the code is known; the number is used only for the variables that hold
        // integers.
        int16_t i16;
        std::memcpy(&i16, value.value, 2);
        switch (variable) {
        case 7:
            if (value.code == 1000) {
                DwgKitSetText(arrowOverride, value.Text());
                haveArrowOverride = true;
            }
            break;
        case 40: out->scale = value.Real() == 0 ? 1 : value.Real(); break;
        case 41: out->arrowSize = value.Real(); break;
        case 77: out->textVertical = i16; break;
        case 147: out->gap = value.Real(); break;
        case 173: sahOverride = i16; break;
        case 176: out->lineColour = i16; break;
        default: break;
        }
    }
    DwgKitBlobClose(c);
    // Decided after the loop because the arrow name (7) and the switch (173) may come in either
    // order. The name counts only if separate arrows are on, by the override or, failing that, by
    // the style.
    if (haveArrowOverride && (sahOverride > 0 || (sahOverride < 0 && styleSah)))
        DwgKitSetText(out->arrowBlock, arrowOverride);
    bool sah = sahOverride < 0 ? styleSah : sahOverride > 0;
    // With separate arrows off the code is 0, whatever name arrowBlock still has from the style.
    out->arrowCode = static_cast<int16_t>(sah ? DwgKitArrowCode(out->arrowBlock) : 0);
    return 1;
}

// True when the extended data holds items of the "ACAD" application (a paper-space viewport's view).
int DwgKitHasAcadXdata(DwgKitDrawing* source, DwgKitBlob* xdata)
{
    DwgKitHandle acad;
    if (!xdata || !DwgKitFindRegAppByName(source, "ACAD", &acad))
        return 0;
    DwgKitBlobCursor* cur = DwgKitBlobOpenRead(xdata);
    DwgKitEedItem item;
    bool found = false;
    // Stops at the first section header that names the application; what the section contains is
    // not looked at.
    while (!found && DwgKitBlobReadEedItem(cur, &item))
        found = item.code == 1001 && item.Handle() == acad;
    DwgKitBlobClose(cur);
    return found ? 1 : 0;
}

// The view a paper-space viewport needs in files before AC1015 ("ACAD" "MVIEW" extended data), for a
// viewport that came without one: it shows the paper area it covers, seen from above. Null when the
// drawing has no "ACAD" application.
DwgKitBlob* DwgKitViewportXdata(DwgKitDrawing* source, const DwgKitViewportData& v)
{
    DwgKitHandle acad;
    if (!DwgKitFindRegAppByName(source, "ACAD", &acad))
        return nullptr;
    DwgKitBlob* blob = DwgKitBlobNew();
    DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(blob);
    DwgKitEedItem item;
    // Starting from a new item after each write keeps one value from leaking into the next. The
    // opening 1002 items below rely on it, as they are written with no value set.
    auto add = [&](int16_t code) {
        item.code = code;
        DwgKitBlobWriteEedItem(cur, &item);
        item = DwgKitEedItem();
    };
    auto real = [&](double value) {
        item.SetReal(value);
        add(1040);
    };
    auto integer = [&](int16_t value) {
        std::memcpy(item.value, &value, 2);
        add(1070);
    };
    auto point = [&](double x, double y, double z) {
        item.SetReal(x, 0);
        item.SetReal(y, 1);
        item.SetReal(z, 2);
        add(1010);
    };
    item.SetHandle(acad);
    add(1001);
    // Six bytes are the five letters and the terminating zero.
    std::memcpy(item.value, "MVIEW", 6);
    add(1000);
    // Opens the outer list. The items that follow carry no names, only codes and values, so their
    // order and number must not change.
    add(1002);
    integer(16);
    point(0, 0, 0);
    point(0, 0, 1);
    real(0);
    // A height of zero or less is written as 1, so the view does not collapse.
    real(v.height > 0 ? v.height : 1);
    real(v.centre.x);
    real(v.centre.y);
    real(50);
    real(0);
    real(0);
    for (int16_t value : {0, 100, 1, 3, 0, 0, 0, 0})
        integer(value);
    for (double value : {0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0})
        real(value);
    integer(0);
    // Opens an inner list that stays empty. The next 1002 closes it and the last one closes the
    // outer list, each marked by a 1 in its first byte, the same sign that
    // DwgKitResolveDimensionStyle looks for.
    add(1002);
    item.value[0] = 1;
    add(1002);
    item.value[0] = 1;
    add(1002);
    DwgKitBlobClose(cur);
    return blob;
}
