#include "dwgkit/dwg/DwgR13Writer.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitReader.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgR13Entities.h"
#include "dwgkit/dwg/DwgR13Header.h"
#include "dwgkit/dwg/DwgR13Objects.h"
#include "dwgkit/dwg/DwgR13Tables.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

const uint8_t kR13FileHeaderSentinel[16] = {0x95, 0xa0, 0x4e, 0x28, 0x99, 0x82, 0x1a, 0xe5,
                                            0x5e, 0x41, 0xe0, 0x5f, 0x9d, 0x3a, 0x4d, 0x00};
const uint8_t kR13HeaderBegin[16] = {0xcf, 0x7b, 0x1f, 0x23, 0xfd, 0xde, 0x38, 0xa9,
                                     0x5f, 0x7c, 0x68, 0xb8, 0x4e, 0x6d, 0x33, 0x5f};
const uint8_t kR13HeaderEnd[16] = {0x30, 0x84, 0xe0, 0xdc, 0x02, 0x21, 0xc7, 0x56,
                                   0xa0, 0x83, 0x97, 0x47, 0xb1, 0x92, 0xcc, 0xa0};
const uint8_t kR13ClassesBegin[16] = {0x8d, 0xa1, 0xc4, 0xb8, 0xc4, 0xa9, 0xf8, 0xc5,
                                      0xc0, 0xdc, 0xf4, 0x5f, 0xe7, 0xcf, 0xb6, 0x8a};
const uint8_t kR13ClassesEnd[16] = {0x72, 0x5e, 0x3b, 0x47, 0x3b, 0x56, 0x07, 0x3a,
                                    0x3f, 0x23, 0x0b, 0xa0, 0x18, 0x30, 0x49, 0x75};
const uint8_t kR13PreviewBegin[16] = {0x1f, 0x25, 0x6d, 0x07, 0xd4, 0x36, 0x28, 0x28,
                                      0x9d, 0x57, 0xca, 0x3f, 0x9d, 0x44, 0x10, 0x2b};
const uint8_t kR13PreviewEnd[16] = {0xe0, 0xda, 0x92, 0xf8, 0x2b, 0xc9, 0xd7, 0xd7,
                                    0x62, 0xa8, 0x35, 0xc0, 0x62, 0xbb, 0xef, 0xd4};
const uint8_t kR13SecondHeaderBegin[16] = {0xd4, 0x7b, 0x21, 0xce, 0x28, 0x93, 0x9f, 0xbf,
                                           0x53, 0x24, 0x40, 0x09, 0x12, 0x3c, 0xaa, 0x01};
const uint8_t kR13SecondHeaderEnd[16] = {0x2b, 0x84, 0xde, 0x31, 0xd7, 0x6c, 0x60, 0x40,
                                         0xac, 0xdb, 0xbf, 0xf6, 0xed, 0xc3, 0x55, 0xfe};

namespace {

// A map page is closed once it reaches this many bytes, its size field included.
constexpr size_t kMapPageLimit = 2032;

void PutLong(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An entity about to be written, with its links worked out.
struct Item {
    DwgKitEntityRecord e;
    DwgKitEntityData d;
    int16_t dwgType = 0;
    // Kept as data bits and handle references (proxy entities and classes without a layout here).
    bool generic = false;
    int mode = 0;
    DwgKitHandle owner, prev, next;
    DwgR13EntityLinks links;
    // Extended data made for the write (a paper-space viewport's view).
    std::shared_ptr<DwgKitBlob> madeXdata;
};

// What the links of an entity need to know of it; a block's entities are walked twice, first for
// these, then to write them.
struct Slot {
    DwgKitHandle handle, owner, prev, next, firstOwned, lastOwned, seqend;
    int16_t dwgType = 0;
    int mode = 0;
    double startWidth = 0, endWidth = 0;
};

struct Section {
    uint32_t address = 0, size = 0;
};

class R13Writer {
public:
    R13Writer(DwgKitDrawing* source, DwgKitDrawing* out)
        : src_(source), out_(out), v_(out->out->version), lwCode_(DwgKitLwPolylineTypeCode(source))
    {
    }
    int Run();

private:
    bool Fail(uint32_t error)
    {
        if (error)
            DwgKitSetError(error);
        return false;
    }
    long Tell() { return DwgKitOutputPosition(out_); }
    bool Write(const void* p, size_t n) { return DwgKitWriteBuffered(out_, p, n) != 0; }
    bool Write(const std::vector<uint8_t>& b) { return Write(b.data(), b.size()); }
    bool Patch(long at, const void* p, size_t n);

    void Prepare();
    bool WriteFileHeader();
    bool WriteBitSection(const uint8_t* begin, const uint8_t* end, const std::vector<uint8_t>& body);
    std::vector<uint8_t> HeaderBody();
    std::vector<uint8_t> ClassBody();
    bool WriteControl(int16_t type, const DwgKitHandle& handle, int32_t count, const std::vector<DwgKitHandle>& entries,
                      size_t hardOwnedTail, bool nullEntry);
    bool WriteControls(bool blockOnly);
    std::vector<DwgKitHandle> VpHeaders() const
    {
        std::vector<DwgKitHandle> v;
        for (const VpEntry& entry : vp_)
            v.push_back(entry.header);
        return v;
    }
    bool WriteRecords();
    template <class R, class Fields, class Handles>
    bool WriteRecordList(int16_t type, int table, DwgKitRecordList* list, Fields fields, Handles handles);
    bool WriteBlocks();
    template <class Visit>
    bool CollectBlock(DwgKitBlockHeaderRecord& r, bool space, int mode, Item& block, Item& endblk, Item& unpacked,
                      bool writing,
                      Visit visit);
    void Link(std::vector<Slot>& slots, const DwgKitHandle& blockHeader);
    bool WriteBlockHeader(DwgKitBlockHeaderRecord& r, const Item& block, const Item& endblk,
                          const std::vector<Slot>& slots);
    bool WriteEntity(Item& item);
    bool IsGenericClass(int type) const
    {
        return type >= kDwgKitProxyEntity && type != DwgKitHatchTypeCode(src_) && type != DwgKitImageTypeCode(src_) &&
               type != DwgKitOle2FrameTypeCode(src_) && type != lwCode_;
    }
    bool PrepareDimValues(Item& item);
    bool WriteObjectList();
    bool WriteDictionary(DwgKitObjectRecord& o, DwgKitObjectData& d, const DwgKitHandle& parent);
    bool WriteOther(DwgKitObjectRecord& o, DwgKitObjectData& d, const DwgKitHandle& parent);
    bool WriteObjectMap();
    bool WriteSecondHeader();
    bool WritePreview();
    bool PatchFileHeader();

    template <class Body>
    bool Object(int16_t type, const DwgKitHandle& handle, DwgKitBlob* xdata, DwgKitBlob* graphics, bool entity,
                Body body)
    {
        if (!DwgKitBeginObject(out_, type, handle, 0, xdata, graphics, entity))
            return false;
        DwgKitBitWriter& w = DwgKitOutputBitWriter(out_);
        const int64_t start = w.startPosition;
        DwgR13Out c(w, v_);
        c.self = handle;
        body(c);
        Advance();
        return c.ok && DwgKitEndObject(out_) && DwgKitObjectMapAdd(out_, handle, start);
    }
    // Save progress in steps of 5 percent over the records, entities and objects written.
    void CountWork();
    void Advance()
    {
        if (step_ == 0 || ++done_ < nextReport_)
            return;
        nextReport_ += step_;
        percent_ = std::min(percent_ + 5, 100);
        DwgKitReportProgress(percent_);
    }
    uint64_t step_ = 0, done_ = 0, nextReport_ = 0;
    int percent_ = 0;

    DwgKitDrawing* src_;
    DwgKitDrawing* out_;
    int v_;
    int16_t lwCode_;
    DwgR13HeaderRefs refs_;
    Section header_, classes_, map_, locator3_;
    uint32_t objectsStart_ = 0, preview_ = 0;
    int16_t zombieEntity_ = 0, zombieObject_ = 0;
    // The dictionary that holds each object, by handle.
    std::map<uint64_t, DwgKitHandle> parents_;
    // Viewport entity headers: one leading entry, then one per paper-space VIEWPORT.
    struct VpEntry {
        DwgKitHandle entity, header, next;
        int16_t status = 0, on = 0;
    };
    std::vector<VpEntry> vp_;
    bool WriteVpEntHeaders();
};

bool R13Writer::Patch(long at, const void* p, size_t n)
{
    if (!DwgKitFlushOutput(out_))
        return false;
    long end = Tell();
    out_->out->filePosition = -1;
    return DwgKitHostSeekOut(out_->out->file, at, SEEK_SET) == 0 && DwgKitWriteBytes(out_, p, n) &&
           DwgKitHostSeekOut(out_->out->file, end, SEEK_SET) == 0;
}

// Handles of the roots: the named-object dictionary is the first object, its items name the group and
// mline style dictionaries.
void R13Writer::Prepare()
{
    // Control objects and the space blocks' BLOCK and ENDBLK entities exist in the file only: a
    // drawing that has no handles for them (one read from a DXF file without) gets new ones.
    for (DwgKitHandle& h : src_->tableControl)
        if (h.IsNull())
            DwgKitNextHandle(src_, &h);
    for (DwgKitHandle* h : {&src_->modelBlockEntity, &src_->modelEndblkEntity, &src_->paperBlockEntity,
                            &src_->paperEndblkEntity})
        if (h->IsNull())
            DwgKitNextHandle(src_, h);
    // The drawing keeps its controls in table order; the file wants block, layer, style, linetype,
    // view, UCS, viewport, application, dimension style, viewport entity header.
    const int order[10] = {kDwgKitTableBlockRecord, kDwgKitTableLayer, kDwgKitTableStyle, kDwgKitTableLtype,
                           kDwgKitTableView,        kDwgKitTableUcs,   kDwgKitTableVport, kDwgKitTableAppid,
                           kDwgKitTableDimstyle,    -1};
    for (int i = 0; i < 10; ++i)
        refs_.control[i] = order[i] >= 0 ? src_->tableControl[order[i]] : src_->tableControl[9];
    if (src_->objects && src_->objects->first) {
        auto* first = static_cast<DwgKitObjectNode*>(src_->objects->first);
        refs_.namedDict = first->common.handle;
        DwgR13Cursor cScope(first->data.items ? DwgKitBlobOpenRead(first->data.items) : nullptr);
        DwgKitBlobCursor* c = cScope.c;
        DwgKitDicItem item;
        for (int32_t i = 0; c && i < first->data.entryCount && DwgKitBlobReadDicItem(c, &item); ++i) {
            if (std::strcmp(item.name, "ACAD_GROUP") == 0)
                refs_.groupDict = item.handle;
            if (std::strcmp(item.name, "ACAD_MLINESTYLE") == 0)
                refs_.mlineDict = item.handle;
        }
    }
    refs_.paperBlock = src_->paperSpaceBlock;
    refs_.modelBlock = src_->modelSpaceBlock;
    refs_.bylayer = src_->bylayerLinetype;
    refs_.byblock = src_->byblockLinetype;
    if (src_->linetypes && src_->linetypes->first)
        refs_.continuous = DwgKitNodeRecord<DwgKitLinetypeRecord>(src_->linetypes->first).handle;
    DwgKitEntityRecord e;
    DwgKitEntityData d;
    for (DwgKitListNode* n = src_->paperSpace ? src_->paperSpace->first : nullptr; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &e, &d) || e.type != kDwgKitViewport)
            continue;
        if (vp_.empty())
            vp_.emplace_back();
        VpEntry entry;
        entry.entity = e.handle;
        entry.status = d.viewport.status;
        entry.on = d.viewport.onFlag;
        vp_.push_back(entry);
    }
    for (VpEntry& entry : vp_)
        DwgKitNextHandle(src_, &entry.header);
    // The chain runs by status: the leading entry, then status 1, 2 and on.
    auto byStatus = [&](int16_t status) {
        for (const VpEntry& entry : vp_)
            if (!entry.entity.IsNull() && entry.status == status)
                return entry.header;
        return DwgKitHandle();
    };
    for (size_t i = 0; i < vp_.size(); ++i)
        vp_[i].next = byStatus(static_cast<int16_t>(i == 0 ? 1 : (vp_[i].status >= 1 && vp_[i].status <= 50 ? vp_[i].status + 1 : -1)));
    if (vp_.size() > 2)
        refs_.vpEntHeader = byStatus(1);
    refs_.control[9] = src_->tableControl[9];
    DwgKitHandle seed = src_->nextHandle;
    if (v_ == kDwgKitAC1012)
        DwgKitReserveLwPolylineHandles(src_, out_, &seed);
    out_->header->HANDSEED = seed;
    // Dictionary items know their dictionary.
    for (DwgKitListNode* n = src_->objects ? src_->objects->first : nullptr; n; n = n->next) {
        auto* o = static_cast<DwgKitObjectNode*>(n);
        if (o->common.kind != kDwgKitObjDictionary || !o->data.items)
            continue;
        DwgR13Cursor cScope(DwgKitBlobOpenRead(o->data.items));
        DwgKitBlobCursor* c = cScope.c;
        DwgKitDicItem item;
        for (int32_t i = 0; i < o->data.entryCount && DwgKitBlobReadDicItem(c, &item); ++i)
            parents_[item.handle.Value()] = o->common.handle;
    }
    // R14 records name their extension dictionaries, which name them back as their owner.
    if (v_ >= kDwgKitAC1014)
        for (const DwgKitOwnedDictionary& owned : DwgKitRecordDictionaries(src_))
            parents_.emplace(owned.dictionary.Value(), owned.owner);
}

bool R13Writer::WriteFileHeader()
{
    std::vector<uint8_t> b(v_ == kDwgKitAC1014 ? 72 : 63, 0);
    std::memcpy(b.data(), v_ == kDwgKitAC1014 ? "AC1014" : "AC1012", 6);
    b[11] = 4;
    b[12] = 1;
    int16_t codePage = out_->header->DWGCODEPAGE;
    std::memcpy(b.data() + 19, &codePage, 2);
    b[21] = v_ == kDwgKitAC1014 ? 5 : 4;
    for (int i = 0; i < b[21]; ++i)
        b[25 + 9 * i] = static_cast<uint8_t>(i);
    return Write(b) && Write(kR13FileHeaderSentinel, 16);
}

// A bit-coded section: sentinel, RL size, body, CRC over size and body, end sentinel.
bool R13Writer::WriteBitSection(const uint8_t* begin, const uint8_t* end, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> b;
    PutLong(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    uint16_t crc = DwgKitCrc16(0xC0C1, b.data(), b.size());
    b.push_back(static_cast<uint8_t>(crc & 0xFF));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    return Write(begin, 16) && Write(b) && Write(end, 16);
}

std::vector<uint8_t> R13Writer::HeaderBody()
{
    DwgKitBitWriter w;
    DwgKitBitWriterReset(w);
    w.renumbering = out_->out->bitWriter.renumbering;
    DwgR13Out c(w, v_);
    DwgKitHeaderRecord h = *out_->header;
    DwgR13HeaderVars(c, h, refs_);
    return w.bytes;
}

std::vector<uint8_t> R13Writer::ClassBody()
{
    DwgKitBitWriter w;
    DwgKitBitWriterReset(w);
    DwgR13Out c(w, v_);
    int index = 0;
    auto entry = [&](int16_t number, int16_t version, char* app, char* name, char* dxf, int16_t zombie, int16_t kind) {
        int16_t id = kind == kDwgKitProxyEntity ? 0x1F2 : 0x1F3;
        c.BS(number);
        c.BS(version);
        c.TV(app, 256);
        c.TV(name, 256);
        c.TV(dxf, 256);
        c.B(zombie);
        c.BS(id);
    };
    for (DwgKitListNode* n = src_->classes ? src_->classes->first : nullptr; n; n = n->next, ++index) {
        auto& r = static_cast<DwgKitRecordNode<DwgKitClassRecord>*>(n)->record;
        entry(r.number, r.proxyFlags, r.appName, r.className, r.dxfName, r.wasProxy, r.itemKind);
        if (std::strcmp(r.className, "AcDbDxfZombieEntity") == 0)
            zombieEntity_ = static_cast<int16_t>(500 + index);
        if (std::strcmp(r.className, "AcDbDxfZombieObject") == 0)
            zombieObject_ = static_cast<int16_t>(500 + index);
    }
    char app[] = "\"AutoCAD\"";
    const bool addEntity = zombieEntity_ == 0, addObject = zombieObject_ == 0;
    if (addEntity)
        zombieEntity_ = static_cast<int16_t>(500 + index);
    if (addObject)
        zombieObject_ = static_cast<int16_t>(501 + index);
    if (v_ == kDwgKitAC1012) {
        char entityName[] = "AcDbDxfZombieEntity", entityDxf[] = "DxfZombieEntity";
        char objectName[] = "AcDbDxfZombieObject", objectDxf[] = "DxfZombieObject";
        if (addEntity)
            entry(zombieEntity_, 0, app, entityName, entityDxf, 0, kDwgKitProxyEntity);
        if (addObject)
            entry(zombieObject_, 0, app, objectName, objectDxf, 0, kDwgKitProxyObject);
    }
    return w.bytes;
}

bool R13Writer::WriteControl(int16_t type, const DwgKitHandle& handle, int32_t count,
                             const std::vector<DwgKitHandle>& entries, size_t hardOwnedTail, bool nullEntry)
{
    return Object(type, handle, nullptr, nullptr, false, [&](DwgR13Out& c) {
        int32_t reactors = 0;
        c.BL(reactors);
        c.BL(count);
        DwgKitMarkHandleStream(out_);
        DwgKitWriteRawChar(c.w, 0x40);
        DwgKitWriteRawChar(c.w, 0x30);
        if (nullEntry)
            DwgKitWriteRawChar(c.w, 0x20);
        for (size_t i = 0; i < entries.size(); ++i) {
            DwgKitHandle h = entries[i];
            c.H(h, i + hardOwnedTail >= entries.size() ? 3 : 2);
        }
    });
}


template <class R>
std::vector<DwgKitHandle> EntryHandles(DwgKitRecordList* list)
{
    std::vector<DwgKitHandle> entries;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        const R& r = DwgKitNodeRecord<R>(n);
        entries.push_back(r.erased ? DwgKitHandle() : r.handle);
    }
    return entries;
}

// The block control lists the space blocks last and hard-owned; the linetype control BYBLOCK and
// BYLAYER; the viewport control starts with a null entry.
bool R13Writer::WriteControls(bool blockOnly)
{
    std::vector<DwgKitHandle> blocks;
    for (DwgKitListNode* n = src_->blockHeaders->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (r.entities != src_->modelSpace && r.entities != src_->paperSpace)
            blocks.push_back(r.erased ? DwgKitHandle() : r.handle);
    }
    const int32_t blockCount = static_cast<int32_t>(blocks.size());
    blocks.push_back(src_->modelSpaceBlock);
    blocks.push_back(src_->paperSpaceBlock);
    if (blockOnly)
        return WriteControl(kR13BlockControl, refs_.control[0], blockCount, blocks, 2, false);
    std::vector<DwgKitHandle> linetypes;
    for (const DwgKitHandle& h : EntryHandles<DwgKitLinetypeRecord>(src_->linetypes))
        if (h != src_->byblockLinetype && h != src_->bylayerLinetype)
            linetypes.push_back(h);
    const int32_t linetypeCount = static_cast<int32_t>(linetypes.size());
    linetypes.push_back(src_->byblockLinetype);
    linetypes.push_back(src_->bylayerLinetype);
    auto count = [](const std::vector<DwgKitHandle>& v) { return static_cast<int32_t>(v.size()); };
    auto layers = EntryHandles<DwgKitLayerRecord>(src_->layers);
    auto styles = EntryHandles<DwgKitShapeFileRecord>(src_->shapeFiles);
    auto views = EntryHandles<DwgKitViewRecord>(src_->views);
    auto ucses = EntryHandles<DwgKitUcsRecord>(src_->ucses);
    auto vports = EntryHandles<DwgKitVportRecord>(src_->vports);
    auto apps = EntryHandles<DwgKitRegAppRecord>(src_->regApps);
    auto dims = EntryHandles<DwgKitDimStyleRecord>(src_->dimStyles);
    return WriteControl(kR13LayerControl, refs_.control[1], count(layers), layers, 0, false) &&
           WriteControl(kR13StyleControl, refs_.control[2], count(styles), styles, 0, false) &&
           WriteControl(kR13LinetypeControl, refs_.control[3], linetypeCount, linetypes, 2, false) &&
           WriteControl(kR13ViewControl, refs_.control[4], count(views), views, 0, false) &&
           WriteControl(kR13UcsControl, refs_.control[5], count(ucses), ucses, 0, false) &&
           WriteControl(kR13VportControl, refs_.control[6], count(vports) + 1, vports, 0, true) &&
           WriteControl(kR13AppidControl, refs_.control[7], count(apps), apps, 0, false) &&
           WriteControl(kR13DimStyleControl, refs_.control[8], count(dims), dims, 0, false) &&
           WriteControl(kR13VpEntHeaderControl, refs_.control[9], static_cast<int32_t>(vp_.size()), VpHeaders(), 0,
                        false);
}

bool R13Writer::WriteVpEntHeaders()
{
    for (VpEntry& entry : vp_) {
        bool ok = Object(kR13VpEntHeader, entry.header, nullptr, nullptr, false, [&](DwgR13Out& c) {
            int32_t reactors = 0;
            c.BL(reactors);
            char name[2] = {};
            if (!entry.entity.IsNull() && entry.header == refs_.vpEntHeader)
                name[0] = '1';
            c.TV(name, sizeof name);
            int16_t zero = 0, on = entry.on ? 1 : 0;
            c.B(zero);
            c.BS(zero);
            c.B(zero);
            c.B(on);
            DwgKitMarkHandleStream(out_);
            DwgKitHandle owner = refs_.control[9], none;
            c.Rel(owner, 4);
            c.H(none, 3);
            c.H(none, 5);
            c.H(entry.entity, 4);
            c.H(entry.next, 5);
        });
        if (!ok)
            return false;
    }
    return true;
}

template <class R, class Fields, class Handles>
bool R13Writer::WriteRecordList(int16_t type, int table, DwgKitRecordList* list, Fields fields, Handles handles)
{
    const DwgKitHandle control = src_->tableControl[table];
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        R r = DwgKitNodeRecord<R>(n);
        bool ok = Object(type, r.handle, r.xdata, nullptr, false, [&](DwgR13Out& c) {
            DwgR13RecordPrefix(c, r, r.name, sizeof r.name);
            fields(c, r);
            DwgKitMarkHandleStream(out_);
            DwgKitHandle owner = control, xrefBlock;
            DwgR13RecordHandles(c, r, owner, xrefBlock);
            handles(c, r);
        });
        if (!ok)
            return false;
    }
    return true;
}

bool R13Writer::WriteRecords()
{
    auto none = [](DwgR13Out&, auto&) {};
    return WriteRecordList<DwgKitLayerRecord>(kR13Layer, kDwgKitTableLayer, src_->layers, DwgR13LayerFields<DwgR13Out>,
                                              [](DwgR13Out& c, DwgKitLayerRecord& r) { c.H(r.linetype, 5); }) &&
           WriteRecordList<DwgKitShapeFileRecord>(kR13Style, kDwgKitTableStyle, src_->shapeFiles,
                                                  DwgR13StyleFields<DwgR13Out>, none) &&
           WriteRecordList<DwgKitLinetypeRecord>(kR13Linetype, kDwgKitTableLtype, src_->linetypes,
                                                 DwgR13LinetypeFields<DwgR13Out>, DwgR13LinetypeHandles<DwgR13Out>) &&
           WriteRecordList<DwgKitViewRecord>(kR13View, kDwgKitTableView, src_->views, DwgR13ViewFields<DwgR13Out>,
                                             none) &&
           WriteRecordList<DwgKitUcsRecord>(kR13Ucs, kDwgKitTableUcs, src_->ucses, DwgR13UcsFields<DwgR13Out>, none) &&
           WriteRecordList<DwgKitVportRecord>(kR13Vport, kDwgKitTableVport, src_->vports, DwgR13VportFields<DwgR13Out>,
                                              none) &&
           WriteRecordList<DwgKitRegAppRecord>(kR13Appid, kDwgKitTableAppid, src_->regApps,
                                               [](DwgR13Out& c, DwgKitRegAppRecord&) {
                                                   uint8_t zero = 0;
                                                   c.RC(zero);
                                               },
                                               none) &&
           WriteRecordList<DwgKitDimStyleRecord>(kR13DimStyle, kDwgKitTableDimstyle, src_->dimStyles,
                                                 DwgR13DimStyleFields<DwgR13Out>,
                                                 [](DwgR13Out& c, DwgKitDimStyleRecord& r) { c.H(r.DIMTXSTY, 5); });
}

bool IsChildType(int t)
{
    return t == kR13Attrib || (t >= kR13Vertex2d && t <= kR13PfaceFace);
}

bool IsComplexParent(int t)
{
    return t == kR13Insert || t == kR13Minsert || t == kR13Polyline2d || t == kR13Polyline3d ||
           t == kR13PolylinePface || t == kR13PolylineMesh;
}

// Types written whatever their data, in every version this writer serves.
bool IsPlainType(int16_t type)
{
    switch (type) {
    case kDwgKitLine:
    case kDwgKit3dLine:
    case kDwgKitPoint:
    case kDwgKitCircle:
    case kDwgKitEllipse:
    case kDwgKitText:
    case kDwgKitArc:
    case kDwgKitTrace:
    case kDwgKitSolid:
    case kDwgKitAttdef:
    case kDwgKitAttrib:
    case kDwgKitSeqend:
    case kDwgKit3dFace:
    case kDwgKitRay:
    case kDwgKitXline:
    case kDwgKitMtext:
    case kDwgKitSpline:
    case kDwgKitLeader:
    case kDwgKitTolerance:
    case kDwgKitMline: return true;
    default: return false;
    }
}

template <class Visit>
bool R13Writer::CollectBlock(DwgKitBlockHeaderRecord& r, bool space, int mode, Item& block, Item& endblk,
                             Item& unpacked, bool writing, Visit visit)
{
    block.e.type = kDwgKitBlock;
    endblk.e.type = kDwgKitEndblk;
    bool haveBlock = space;
    if (space) {
        const bool paper = r.entities == src_->paperSpace;
        block.e.handle = paper ? src_->paperBlockEntity : src_->modelBlockEntity;
        endblk.e.handle = paper ? src_->paperEndblkEntity : src_->modelEndblkEntity;
        block.e.layer = endblk.e.layer = src_->layers->first ? DwgKitNodeRecord<DwgKitLayerRecord>(src_->layers->first).handle
                                                             : DwgKitHandle();
        block.e.linetype = endblk.e.linetype = src_->bylayerLinetype;
        DwgKitSetText(block.d.block.name, paper ? "*PAPER_SPACE" : "*MODEL_SPACE");
    }
    // Each entity is unpacked into the caller's item: entity data are large, and most entities are
    // visited as they stand.
    DwgKitEntityRecord& ue = unpacked.e;
    DwgKitEntityData& ud = unpacked.d;
    const int16_t hatchCode = DwgKitHatchTypeCode(src_), imageCode = DwgKitImageTypeCode(src_),
                  oleCode = DwgKitOle2FrameTypeCode(src_);
    DwgKitHandle acad;
    const bool haveAcad = DwgKitFindRegAppByName(src_, "ACAD", &acad) != 0;
    for (DwgKitListNode* n = r.entities ? r.entities->first : nullptr; n; n = n->next) {
        // Before writing, only the handles and DWG types are needed: entities whose type alone gives
        // them are not unpacked (their data are not looked at).
        if (!writing && haveBlock) {
            int16_t type = 0;
            DwgKitHandle handle;
            if (!DwgKitPeekEntity(n, &type, &handle))
                return Fail(2);
            if (IsPlainType(type)) {
                ue = DwgKitEntityRecord();
                ue.type = type;
                ue.handle = handle;
                if (!visit(ue, ud, DwgR13TypeOf(ue, ud, 0), false))
                    return false;
                continue;
            }
        }
        if (!DwgKitUnpackEntity(n, &ue, &ud))
            return Fail(2);
        if (!haveBlock) {
            if (ue.type != kDwgKitBlock)
                return Fail(144);
            block.e = ue;
            block.d = ud;
            haveBlock = true;
            continue;
        }
        if (ue.type == kDwgKitEndblk) {
            endblk.e = ue;
            endblk.d = ud;
            break;
        }
        if (ue.type == kDwgKitShape && ud.shape.shapeNumber == -1) {
            if (writing)
                DwgKitWarn(95, 0);
            continue;
        }
        if (!DwgKitEntityFitsVersion(&ue, &ud, src_, v_)) {
            if (writing)
                DwgKitWarn(kDwgKitWarnEntitiesNotInVersion, ue.type);
            continue;
        }
        // Modeler data that were not read from a DWG file lack the part that follows them there: the
        // entity goes out as a POINT at its first point.
        if ((ue.type == kDwgKitRegion || ue.type == kDwgKit3dSolid || ue.type == kDwgKitBody) && !ud.modeler.second &&
            !ud.modeler.fromDwg) {
            if (writing)
                DwgKitWarn(153, 0);
            const DwgKitPoint3 at = ud.modeler.point;
            ue.type = kDwgKitPoint;
            ud.Clear();
            ud.point.position = at;
        }
        bool ok = DwgKitWriteLwPolylineR13(src_, out_, ue, ud, [&](const DwgKitEntityRecord& e,
                                                                    const DwgKitEntityData& d) {
            int16_t dwgType = DwgR13TypeOf(e, d, v_ >= kDwgKitAC1014 ? lwCode_ : 0);
            bool generic = false;
            if (dwgType == 0 && e.type != 0 && (e.type == hatchCode || e.type == imageCode || e.type == oleCode))
                dwgType = e.type;
            // Readers refuse a paper-space viewport without its view, which needs the "ACAD" application.
            if (dwgType == kR13Viewport && mode == 1 && !haveAcad && !DwgKitHasAcadXdata(src_, e.xdata)) {
                DwgKitWarn(286, 0);
                return true;
            }
            if (dwgType == 0 && IsGenericClass(e.type)) {
                generic = true;
                dwgType = e.type;
                if (e.type == kDwgKitProxyEntity)
                    dwgType = v_ == kDwgKitAC1012 ? zombieEntity_
                              : d.proxy.classNumber >= 500 ? d.proxy.classNumber
                                                           : e.type;
            }
            // Types without a layout of their own here are left out.
            return dwgType == 0 || visit(e, d, dwgType, generic);
        });
        if (!ok)
            return false;
    }
    if (!haveBlock)
        return Fail(144);
    block.dwgType = kR13Block;
    endblk.dwgType = kR13Endblk;
    block.mode = endblk.mode = mode;
    block.owner = endblk.owner = r.handle;
    return true;
}

// Main entities chain through their previous and next links; attributes and vertices chain under
// their parent, which the SEQEND closes.
void R13Writer::Link(std::vector<Slot>& slots, const DwgKitHandle& blockHeader)
{
    Slot* lastMain = nullptr;
    Slot* parent = nullptr;
    Slot* lastChild = nullptr;
    for (Slot& slot : slots) {
        const int t = slot.dwgType;
        if (IsChildType(t) || t == kR13Seqend) {
            if (!parent && lastMain && IsComplexParent(lastMain->dwgType)) {
                parent = lastMain;
                lastChild = nullptr;
            }
            slot.mode = 0;
            slot.owner = parent ? parent->handle : blockHeader;
            if (t == kR13Seqend) {
                if (parent)
                    parent->seqend = slot.handle;
                parent = nullptr;
                continue;
            }
            if (parent) {
                if (!lastChild)
                    parent->firstOwned = slot.handle;
                parent->lastOwned = slot.handle;
                slot.startWidth = parent->startWidth;
                slot.endWidth = parent->endWidth;
            }
            if (lastChild) {
                slot.prev = lastChild->handle;
                lastChild->next = slot.handle;
            }
            lastChild = &slot;
            continue;
        }
        parent = nullptr;
        slot.owner = blockHeader;
        if (lastMain) {
            slot.prev = lastMain->handle;
            lastMain->next = slot.handle;
        }
        lastMain = &slot;
    }
}

bool R13Writer::WriteBlockHeader(DwgKitBlockHeaderRecord& r, const Item& block, const Item& endblk,
                                 const std::vector<Slot>& slots)
{
    DwgKitHandle first, last;
    for (const Slot& slot : slots) {
        if (IsChildType(slot.dwgType) || slot.dwgType == kR13Seqend)
            continue;
        if (first.IsNull())
            first = slot.handle;
        last = slot.handle;
    }
    DwgKitPoint3 base = block.d.block.base;
    std::string path = block.d.block.xrefPath;
    const bool space = r.entities == src_->modelSpace || r.entities == src_->paperSpace;
    if (space) {
        base = DwgKitPoint3();
        path.clear();
    }
    return Object(kR13BlockHeader, r.handle, r.xdata, nullptr, false, [&](DwgR13Out& c) {
        char name[kDwgKitNameSize];
        DwgKitSetText(name, r.name);
        if (r.entities == src_->modelSpace)
            DwgKitSetText(name, "*MODEL_SPACE");
        else if (r.entities == src_->paperSpace)
            DwgKitSetText(name, "*PAPER_SPACE");
        DwgR13RecordPrefix(c, r, name, sizeof name);
        char pathText[kDwgKitPathSize];
        DwgKitSetText(pathText, path.c_str());
        DwgR13BlockHeaderFields(c, r, base, pathText, sizeof pathText);
        DwgKitMarkHandleStream(out_);
        DwgKitHandle owner = refs_.control[0], xrefBlock;
        DwgR13RecordHandles(c, r, owner, xrefBlock);
        DwgKitHandle blockHandle = block.e.handle, endHandle = endblk.e.handle;
        c.H(blockHandle, 3);
        if (!(r.flags & (4 | 8))) {
            c.H(first, 4);
            c.H(last, 4);
        }
        c.H(endHandle, 3);
    });
}

bool R13Writer::WriteEntity(Item& item)
{
    if (!PrepareDimValues(item))
        return false;
    if (item.dwgType == kR13Viewport && item.mode == 1) {
        for (const VpEntry& entry : vp_)
            if (entry.entity == item.e.handle && !entry.entity.IsNull())
                item.links.vpEntHeader = entry.header;
        if (item.links.vpEntHeader.IsNull())
            return Fail(148);
    }
    DwgKitEntityRecord& e = item.e;
    const DwgKitHandle own = e.handle;
    const bool bylayer = e.linetype == src_->bylayerLinetype;
    DwgKitHandle prev = item.prev.IsNull() ? own : item.prev, next = item.next.IsNull() ? own : item.next;
    // Neighbours in the file's numbering leave the links out.
    const DwgKitBitWriter& numbering = DwgKitOutputBitWriter(out_);
    DwgKitHandle d1, d2;
    DwgKitHandleSubtract(DwgKitFileHandle(numbering, own), DwgKitFileHandle(numbering, prev), &d1);
    DwgKitHandleSubtract(DwgKitFileHandle(numbering, next), DwgKitFileHandle(numbering, own), &d2);
    const bool noLinks = d1.Value() == 1 && d2.Value() == 1;
    int32_t reactors = (v_ == kDwgKitAC1012 && item.dwgType < kDwgKitProxyEntity) ? 0 : e.reactorCount;
    DwgKitBlob* graphics = item.generic ? item.d.proxy.graphics
                           : item.dwgType == item.links.imageCode && item.dwgType != 0 ? item.d.image.graphics
                                                                                       : nullptr;
    if (graphics && graphics->bytes.size() < 8)
        graphics = nullptr;
    DwgKitBlob frame;
    if (item.dwgType == item.links.oleCode && item.dwgType != 0) {
        frame.bytes = DwgR13Ole2FrameGraphics(item.d.ole);
        graphics = &frame;
    }
    return Object(item.dwgType, own, e.xdata, graphics, true, [&](DwgR13Out& c) {
        DwgKitWriteBit(c.w, (item.mode >> 1) & 1);
        DwgKitWriteBit(c.w, item.mode & 1);
        c.BL(reactors);
        DwgKitWriteBit(c.w, bylayer);
        DwgKitWriteBit(c.w, noLinks);
        c.BS(e.colour);
        c.BD(e.linetypeScale);
        int16_t invisible = (e.flags & kDwgKitEntityInvisible) ? 1 : 0;
        c.BS(invisible);
        if (item.generic)
            DwgR13DataBits(c, item.d.proxy.stream, item.d.proxy.dataBits, 0);
        else
            DwgR13EntityFields(c, item.dwgType, v_ >= kDwgKitAC1014 ? lwCode_ : 0, e, item.d, item.links);
        DwgKitMarkHandleStream(out_);
        if (item.mode == 0)
            c.Rel(item.owner, 3);
        DwgR13Reactors(c, reactors, e.reactors);
        DwgKitHandle xdict = v_ >= kDwgKitAC1014 ? e.xdictionary : DwgKitHandle();
        c.H(xdict, 3);
        c.H(e.layer, 5);
        if (!bylayer)
            c.H(e.linetype, 5);
        if (!noLinks) {
            DwgKitWriteRelativeHandle(c.w, prev, own, 4);
            DwgKitWriteRelativeHandle(c.w, next, own, 4);
        }
        DwgR13EntityTypeHandles(c, item.dwgType, item.d, item.links);
        if (item.generic && item.d.proxy.ids) {
            DwgR13Cursor curScope(DwgKitBlobOpenRead(item.d.proxy.ids));
            DwgKitBlobCursor* cur = curScope.c;
            DwgKitHandleRef ref;
            for (int32_t i = 0; i < item.d.proxy.idCount && DwgKitBlobReadHandleRef(cur, &ref); ++i)
                DwgKitWriteHandleRef(c.w, ref);
        }
    });
}

// Leaders and tolerances are written with their dimension style's values.
bool R13Writer::PrepareDimValues(Item& item)
{
    if (item.dwgType == kR13Leader &&
        !DwgKitResolveDimensionStyle(src_, &item.e, &item.links.dimValues, item.d.leader.dimStyle))
        return Fail(170);
    if (item.dwgType == kR13Tolerance) {
        DwgKitDimStyleRecord style;
        if (!DwgKitFindDimStyleByHandle(src_, item.d.tolerance.dimStyle, &style))
            return Fail(173);
        item.links.dimValues.gap = style.DIMGAP;
        item.links.textHeight = style.DIMTXT;
    }
    return true;
}

bool R13Writer::WriteBlocks()
{
    for (DwgKitListNode* n = src_->blockHeaders->first; n; n = n->next) {
        auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (r.erased)
            continue;
        const bool space = r.entities == src_->modelSpace || r.entities == src_->paperSpace;
        const int mode = r.entities == src_->modelSpace ? 2 : r.entities == src_->paperSpace ? 1 : 0;
        std::vector<Slot> slots;
        slots.reserve(r.entities ? r.entities->count : 0);
        Item block, endblk;
        auto item = std::make_unique<Item>(), spare = std::make_unique<Item>();
        // The lightweight polylines' handles are handed out again in the second walk.
        const DwgKitHandle lwCounter = out_->out->lwCounter;
        bool ok = CollectBlock(r, space, mode, block, endblk, *item, false,
                               [&](const DwgKitEntityRecord& e, const DwgKitEntityData& d, int16_t dwgType, bool) {
                                   Slot slot;
                                   slot.handle = e.handle;
                                   slot.dwgType = dwgType;
                                   slot.mode = mode;
                                   if (dwgType == kR13Polyline2d) {
                                       slot.startWidth = d.polyline.startWidth;
                                       slot.endWidth = d.polyline.endWidth;
                                   }
                                   slots.push_back(slot);
                                   return true;
                               });
        if (!ok)
            return false;
        Link(slots, r.handle);
        if (!WriteBlockHeader(r, block, endblk, slots))
            return false;
        out_->out->lwCounter = lwCounter;
        size_t next = 0;
        ok = CollectBlock(r, space, mode, block, endblk, *item, true,
                          [&](const DwgKitEntityRecord& e, const DwgKitEntityData& d, int16_t dwgType, bool generic) {
            if (next >= slots.size() || slots[next].handle != e.handle)
                return Fail(2);
            const Slot& slot = slots[next++];
            // An entity visited as unpacked is in the item already; the parts of a converted one go to
            // the spare item, as the item still holds what they are made from.
            Item* it = item.get();
            if (&e != &item->e || &d != &item->d) {
                it = spare.get();
                it->e = e;
                it->d = d;
            }
            it->links = DwgR13EntityLinks();
            it->madeXdata.reset();
            it->dwgType = dwgType;
            it->generic = generic;
            it->links.hatchCode = DwgKitHatchTypeCode(src_);
            it->links.imageCode = DwgKitImageTypeCode(src_);
            it->links.oleCode = DwgKitOle2FrameTypeCode(src_);
            if (dwgType == kR13Viewport && mode == 1 && !DwgKitHasAcadXdata(src_, e.xdata)) {
                it->madeXdata.reset(DwgKitViewportXdata(src_, d.viewport), DwgKitBlobFree);
                it->e.xdata = it->madeXdata.get();
            }
            it->owner = slot.owner;
            it->prev = slot.prev;
            it->next = slot.next;
            it->mode = slot.mode;
            it->links.firstOwned = slot.firstOwned;
            it->links.lastOwned = slot.lastOwned;
            it->links.seqend = slot.seqend;
            it->links.polyStartWidth = slot.startWidth;
            it->links.polyEndWidth = slot.endWidth;
            return WriteEntity(*it);
        });
        if (!ok || !WriteEntity(block) || !WriteEntity(endblk))
            return false;
    }
    return true;
}

// Object handles: owner, reactors and a null extension dictionary. An object no dictionary or record
// holds belongs to its first reactor (an entity's extension dictionary).
void ObjectHandles(DwgR13Out& c, DwgKitObjectRecord& o, const DwgKitHandle& parent)
{
    DwgKitHandle owner = parent;
    if (owner.IsNull() && o.reactors && o.reactorCount > 0) {
        DwgR13Cursor cur(DwgKitBlobOpenRead(o.reactors));
        DwgKitBlobReadHandle(cur.c, &owner);
    }
    c.Rel(owner, 4);
    DwgR13Reactors(c, o.reactorCount, o.reactors);
    DwgKitWriteRawChar(c.w, 0x30);
}

bool R13Writer::WriteDictionary(DwgKitObjectRecord& o, DwgKitObjectData& d, const DwgKitHandle& parent)
{
    std::vector<DwgKitDicItem> items;
    DwgR13Cursor curScope(d.items ? DwgKitBlobOpenRead(d.items) : nullptr);
    DwgKitBlobCursor* cur = curScope.c;
    DwgKitDicItem item;
    for (int32_t i = 0; cur && i < d.entryCount && DwgKitBlobReadDicItem(cur, &item); ++i)
        items.push_back(item);
    return Object(kR13Dictionary, o.handle, o.xdata, nullptr, false, [&](DwgR13Out& c) {
        c.BL(o.reactorCount);
        int32_t count = static_cast<int32_t>(items.size());
        c.BL(count);
        if (v_ >= kDwgKitAC1014) {
            uint8_t cloning = 0;
            c.RC(cloning);
        }
        for (DwgKitDicItem& i : items)
            c.TV(i.name, sizeof i.name);
        DwgKitMarkHandleStream(out_);
        ObjectHandles(c, o, parent);
        for (DwgKitDicItem& i : items)
            c.H(i.handle, 2);
    });
}

// Multiline style flags: the DWG word orders some bits differently from the DXF flags.
int16_t MlineFlagsToDwg(int16_t f)
{
    const int pairs[][2] = {{2, 1}, {1, 2}, {16, 16}, {32, 64}, {64, 32}, {256, 256}, {512, 1024}, {1024, 512}};
    int16_t out = 0;
    for (const auto& p : pairs)
        if (f & p[0])
            out = static_cast<int16_t>(out | p[1]);
    return out;
}

// The handles an extended record's items hold, as the file numbers them, over their bytes.
void RenumberXrecordHandles(DwgKitBlob* items, const DwgKitBitWriter& w, std::vector<uint8_t>& bytes)
{
    if (!items)
        return;
    DwgR13Cursor scope(DwgKitBlobOpenRead(items));
    auto item = std::make_unique<DwgKitGroupItem>();
    while (DwgKitBlobReadGroupItem(scope.c, item.get())) {
        if (item->code < 320 || item->code > 369)
            continue;
        const DwgKitHandle h = DwgKitFileHandle(w, item->handle);
        std::memcpy(bytes.data() + DwgKitBlobTell(scope.c) - 8, h.b, 8);
    }
}

bool R13Writer::WriteOther(DwgKitObjectRecord& o, DwgKitObjectData& d, const DwgKitHandle& parent)
{
    int16_t type = o.kind;
    if (o.kind == kDwgKitObjGroup) {
        return Object(kR13Group, o.handle, o.xdata, nullptr, false, [&](DwgR13Out& c) {
            c.BL(o.reactorCount);
            c.TV(d.groupDescription, sizeof d.groupDescription);
            c.BS(d.unnamed);
            c.BS(d.selectable);
            c.BL(d.memberCount);
            DwgKitMarkHandleStream(out_);
            ObjectHandles(c, o, parent);
            DwgR13Cursor curScope(d.members ? DwgKitBlobOpenRead(d.members) : nullptr);
            DwgKitBlobCursor* cur = curScope.c;
            for (int32_t i = 0; i < d.memberCount; ++i) {
                DwgKitHandle h;
                if (cur)
                    DwgKitBlobReadHandle(cur, &h);
                c.H(h, 5);
            }
        });
    }
    if (o.kind == kDwgKitObjMlineStyle) {
        return Object(kR13MlineStyle, o.handle, o.xdata, nullptr, false, [&](DwgR13Out& c) {
            c.BL(o.reactorCount);
            c.TV(d.name, sizeof d.name);
            c.TV(d.description, sizeof d.description);
            int16_t flags = MlineFlagsToDwg(d.flags);
            c.BS(flags);
            c.BS(d.fillColour);
            c.BD(d.startAngle);
            c.BD(d.endAngle);
            c.RC(d.elementCount);
            DwgR13Cursor curScope(d.elements ? DwgKitBlobOpenRead(d.elements) : nullptr);
            DwgKitBlobCursor* cur = curScope.c;
            for (int i = 0; i < d.elementCount; ++i) {
                DwgKitMlineElement el{};
                if (cur)
                    DwgKitBlobRead(cur, &el, sizeof el);
                c.BD(el.offset);
                c.BS(el.colour);
                c.BS(el.linetypeIndex);
            }
            DwgKitMarkHandleStream(out_);
            ObjectHandles(c, o, parent);
        });
    }
    auto is = [&](int code) { return o.kind == src_->classCodes[code] && o.kind != 0; };
    if (is(kDwgKitClassImageDef) || is(kDwgKitClassRasterVariables)) {
        return Object(o.kind, o.handle, o.xdata, nullptr, false, [&](DwgR13Out& c) {
            c.BL(o.reactorCount);
            if (is(kDwgKitClassImageDef))
                DwgR13ImageDefFields(c, d);
            else
                DwgR13RasterVariablesFields(c, d);
            DwgKitMarkHandleStream(out_);
            ObjectHandles(c, o, parent);
        });
    }
    if (is(kDwgKitClassImageDefReactor)) {
        // The reactor names its image and nothing else.
        return Object(o.kind, o.handle, o.xdata, nullptr, false, [&](DwgR13Out& c) {
            int32_t none = 0;
            c.BL(none);
            c.BL(d.classVersion);
            DwgKitMarkHandleStream(out_);
            DwgKitHandle image;
            if (d.data && d.data->bytes.size() >= 8)
                std::memcpy(image.b, d.data->bytes.data(), 8);
            c.Rel(image, 4);
            DwgKitWriteRawChar(c.w, 0x30);
        });
    }
    if (const int cls = DwgR13FieldObjectClass(src_, o.kind); cls >= 0) {
        return Object(o.kind, o.handle, o.xdata, nullptr, false, [&](DwgR13Out& c) {
            c.BL(o.reactorCount);
            DwgR13FieldObjectData(c, cls, d, 0);
            DwgKitMarkHandleStream(out_);
            ObjectHandles(c, o, parent);
            DwgR13FieldObjectHandles(c, cls, d);
        });
    }
    if (type == kDwgKitProxyObject && v_ == kDwgKitAC1012)
        type = zombieObject_;
    const bool xrecord = o.kind == DwgKitXrecordTypeCode(src_) && o.kind != 0;
    return Object(type, o.handle, o.xdata, nullptr, false, [&](DwgR13Out& c) {
        c.BL(o.reactorCount);
        std::vector<uint8_t> bytes = d.data ? d.data->bytes : std::vector<uint8_t>();
        if (xrecord && c.w.renumbering)
            RenumberXrecordHandles(d.data, c.w, bytes);
        if (xrecord) {
            int32_t size = static_cast<int32_t>(bytes.size());
            c.BL(size);
            DwgKitWriteRawBytes(c.w, bytes.data(), bytes.size());
        } else {
            // The data part as it was read, a bit string.
            uint64_t bits = std::min<uint64_t>(static_cast<uint64_t>(std::max(d.dataBits, 0)), bytes.size() * 8ull);
            DwgKitWriteRawBytes(c.w, bytes.data(), static_cast<size_t>(bits / 8));
            for (uint64_t i = 0; i < bits % 8; ++i)
                DwgKitWriteBit(c.w, (bytes[bits / 8] >> (7 - i)) & 1);
        }
        DwgKitMarkHandleStream(out_);
        ObjectHandles(c, o, parent);
        if (!xrecord && d.ids) {
            DwgR13Cursor curScope(DwgKitBlobOpenRead(d.ids));
            DwgKitBlobCursor* cur = curScope.c;
            DwgKitHandleRef ref;
            for (int32_t i = 0; i < d.idCount && DwgKitBlobReadHandleRef(cur, &ref); ++i)
                DwgKitWriteHandleRef(c.w, ref);
        }
    });
}

bool R13Writer::WriteObjectList()
{
    bool first = true;
    for (DwgKitListNode* n = src_->objects ? src_->objects->first : nullptr; n; n = n->next) {
        auto* node = static_cast<DwgKitObjectNode*>(n);
        const bool skip = first && v_ >= kDwgKitAC1014;
        first = false;
        if (skip)
            continue;
        auto it = parents_.find(node->common.handle.Value());
        DwgKitHandle parent = it == parents_.end() ? DwgKitHandle() : it->second;
        bool ok = node->common.kind == kDwgKitObjDictionary ? WriteDictionary(node->common, node->data, parent)
                                                             : WriteOther(node->common, node->data, parent);
        if (!ok)
            return false;
    }
    return true;
}

// Pages of handle and offset deltas, each closed by its CRC (most significant byte first), then the
// empty page.
bool R13Writer::WriteObjectMap()
{
    auto entries = DwgKitObjectMapEntries(out_);
    std::vector<uint8_t> page(2, 0);
    DwgKitHandle lastHandle;
    int64_t lastOffset = 0;
    auto flush = [&]() {
        const size_t size = page.size();
        page[0] = static_cast<uint8_t>(size >> 8);
        page[1] = static_cast<uint8_t>(size & 0xFF);
        uint16_t crc = DwgKitCrc16(0xC0C1, page.data(), size);
        page.push_back(static_cast<uint8_t>(crc >> 8));
        page.push_back(static_cast<uint8_t>(crc & 0xFF));
        bool ok = Write(page);
        page.assign(2, 0);
        lastHandle = DwgKitHandle();
        lastOffset = 0;
        return ok;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [handle, offset] = entries[i];
        // Equal handles sort next to each other, whatever page they would fall on.
        if (i > 0 && entries[i - 1].first == handle) {
            if (DwgKitContext* c = DwgKitCtx())
                c->lastDuplicate = handle;
            DwgKitSetError(152);
            return false;
        }
        DwgKitHandle delta;
        DwgKitHandleSubtract(handle, lastHandle, &delta);
        uint8_t buf[10];
        int n = 0;
        DwgKitEncodeModularHandle(buf, delta, &n);
        page.insert(page.end(), buf, buf + n);
        DwgKitEncodeModularChar(buf, static_cast<int32_t>(offset - lastOffset), &n);
        page.insert(page.end(), buf, buf + n);
        lastHandle = handle;
        lastOffset = offset;
        if (page.size() >= kMapPageLimit && !flush())
            return false;
    }
    if (page.size() > 2 && !flush())
        return false;
    const uint8_t end[4] = {0x00, 0x02, 0x01, 0xd0};
    return Write(end, 4);
}

bool R13Writer::WriteSecondHeader()
{
    const uint32_t start = static_cast<uint32_t>(Tell());
    if (!Write(kR13SecondHeaderBegin, 16))
        return false;
    DwgKitBitWriter w;
    DwgKitBitWriterReset(w);
    DwgKitWriteBitLong(w, static_cast<int32_t>(start));
    const char* tag = v_ >= kDwgKitAC1014 ? "AC1014" : "AC1012";
    for (int i = 0; i < 6; ++i)
        DwgKitWriteRawChar(w, static_cast<uint8_t>(tag[i]));
    for (int i = 0; i < 6; ++i)
        DwgKitWriteRawChar(w, 0);
    for (int i = 0; i < 4; ++i)
        DwgKitWriteBit(w, 0);
    for (uint8_t b : {uint8_t{0x18}, uint8_t{0x78}, uint8_t{0x01}, uint8_t(v_ >= kDwgKitAC1014 ? 5 : 4)})
        DwgKitWriteRawChar(w, b);
    const Section sections[] = {header_, classes_, map_, locator3_, {objectsStart_ - 512, 4}};
    for (int i = 0; i < (v_ >= kDwgKitAC1014 ? 5 : 4); ++i) {
        DwgKitWriteRawChar(w, static_cast<uint8_t>(i));
        DwgKitWriteBitLong(w, static_cast<int32_t>(sections[i].address));
        DwgKitWriteBitLong(w, static_cast<int32_t>(sections[i].size));
    }
    DwgKitWriteBitShort(w, 14);
    auto handle = [&](const DwgKitHandle& drawingHandle, int index) {
        const DwgKitHandle h = DwgKitFileHandle(out_->out->bitWriter, drawingHandle);
        int n = DwgKitHandleByteCount(h);
        DwgKitWriteRawChar(w, static_cast<uint8_t>(n));
        DwgKitWriteRawChar(w, static_cast<uint8_t>(index));
        for (int i = 8 - n; i < 8; ++i)
            DwgKitWriteRawChar(w, h.b[i]);
    };
    handle(out_->header->HANDSEED, 0);
    for (int i = 0; i < 10; ++i)
        handle(refs_.control[i], i + 1);
    handle(refs_.namedDict, 11);
    handle(refs_.mlineDict, 12);
    handle(refs_.groupDict, 13);
    std::vector<uint8_t> b;
    const size_t extra = v_ >= kDwgKitAC1014 ? 14 : 6;
    PutLong(b, static_cast<uint32_t>(w.bytes.size() + extra));
    b.insert(b.end(), w.bytes.begin(), w.bytes.end());
    uint16_t crc = DwgKitCrc16(0xC0C1, b.data(), b.size());
    b.push_back(static_cast<uint8_t>(crc & 0xFF));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    // R14 follows the CRC with eight bytes: zeros.
    if (v_ >= kDwgKitAC1014)
        b.insert(b.end(), 8, 0);
    return Write(b) && Write(kR13SecondHeaderEnd, 16);
}

// The preview pictures: the 80 zero bytes of the header data, then the drawing's BMP and WMF when
// it has them.
bool R13Writer::WritePreview()
{
    preview_ = static_cast<uint32_t>(Tell());
    struct Item {
        uint8_t code;
        const std::vector<uint8_t>* bytes;
    };
    const std::vector<uint8_t> header(80, 0);
    std::vector<Item> items = {{1, &header}};
    if (!src_->previewBmp.empty())
        items.push_back({2, &src_->previewBmp});
    if (!src_->previewWmf.empty())
        items.push_back({3, &src_->previewWmf});
    std::vector<uint8_t> b;
    size_t total = 1 + 9 * items.size();
    for (const Item& i : items)
        total += i.bytes->size();
    PutLong(b, static_cast<uint32_t>(total));
    b.push_back(static_cast<uint8_t>(items.size()));
    size_t start = preview_ + 16 + 4 + 1 + 9 * items.size();
    for (const Item& i : items) {
        b.push_back(i.code);
        PutLong(b, static_cast<uint32_t>(start));
        PutLong(b, static_cast<uint32_t>(i.bytes->size()));
        start += i.bytes->size();
    }
    for (const Item& i : items)
        b.insert(b.end(), i.bytes->begin(), i.bytes->end());
    return Write(kR13PreviewBegin, 16) && Write(b) && Write(kR13PreviewEnd, 16);
}

bool R13Writer::PatchFileHeader()
{
    const size_t length = v_ >= kDwgKitAC1014 ? 72 : 63;
    std::vector<uint8_t> b(length, 0);
    std::memcpy(b.data(), v_ >= kDwgKitAC1014 ? "AC1014" : "AC1012", 6);
    b[11] = 4;
    b[12] = 1;
    std::memcpy(b.data() + 13, &preview_, 4);
    int16_t codePage = out_->header->DWGCODEPAGE;
    std::memcpy(b.data() + 19, &codePage, 2);
    b[21] = v_ >= kDwgKitAC1014 ? 5 : 4;
    const Section sections[] = {header_, classes_, map_, locator3_, {objectsStart_ - 512, 4}};
    for (int i = 0; i < b[21]; ++i) {
        b[25 + 9 * i] = static_cast<uint8_t>(i);
        std::memcpy(b.data() + 26 + 9 * i, &sections[i].address, 4);
        std::memcpy(b.data() + 30 + 9 * i, &sections[i].size, 4);
    }
    DwgKitStoreCrc(b.data(), length, v_ >= kDwgKitAC1014 ? kR13HeaderCrcXor5 : kR13HeaderCrcXor4);
    return Patch(0, b.data(), b.size());
}

void R13Writer::CountWork()
{
    DwgKitContext* c = DwgKitCtx();
    if (!c || !c->saveProgressHook)
        return;
    uint64_t total = 0;
    for (DwgKitRecordList* list : {src_->vports, src_->views, src_->ucses, src_->shapeFiles, src_->regApps, src_->objects,
                                   src_->linetypes, src_->layers, src_->dimStyles, src_->blockHeaders})
        total += list ? list->count : 0;
    for (DwgKitListNode* n = src_->blockHeaders->first; n; n = n->next) {
        const DwgKitRecordList* list = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n).entities;
        total += list ? list->count : 0;
    }
    step_ = std::max<uint64_t>(total / 20, 1);
    nextReport_ = step_;
}

int R13Writer::Run()
{
    CountWork();
    Prepare();
    if (!WriteFileHeader())
        return 0;
    header_.address = static_cast<uint32_t>(Tell());
    if (!WriteBitSection(kR13HeaderBegin, kR13HeaderEnd, HeaderBody())) {
        DwgKitSetError(58);
        return 0;
    }
    classes_.address = static_cast<uint32_t>(Tell());
    header_.size = classes_.address - header_.address;
    if (!WriteBitSection(kR13ClassesBegin, kR13ClassesEnd, ClassBody()))
        return 0;
    classes_.size = static_cast<uint32_t>(Tell()) - classes_.address;
    std::vector<uint8_t> padding(512, 0);
    if (v_ >= kDwgKitAC1014)
        padding[2] = static_cast<uint8_t>(out_->header->MEASUREMENT);
    if (!Write(padding))
        return 0;
    objectsStart_ = static_cast<uint32_t>(Tell());
    if (!WriteControls(true))
        return 0;
    if (v_ >= kDwgKitAC1014) {
        if (!WriteControls(false))
            return 0;
        auto* first = src_->objects ? static_cast<DwgKitObjectNode*>(src_->objects->first) : nullptr;
        if (first && !WriteDictionary(first->common, first->data, DwgKitHandle()))
            return 0;
    }
    if (!WriteBlocks())
        return 0;
    if (v_ == kDwgKitAC1012 && !WriteControls(false))
        return 0;
    if (!WriteRecords() || !WriteVpEntHeaders() || !WriteObjectList())
        return 0;
    map_.address = static_cast<uint32_t>(Tell());
    if (!WriteObjectMap()) {
        DwgKitSetError(202);
        return 0;
    }
    locator3_.address = static_cast<uint32_t>(Tell());
    locator3_.size = 53;
    map_.size = locator3_.address - map_.address;
    std::vector<uint8_t> l3;
    PutLong(l3, 0);
    PutLong(l3, static_cast<uint32_t>(out_->out->objectMap.size() + 3));
    const uint8_t mark[8] = {0xa7, 0x62, 0x25, 0x00, 0xf6, 0xaf, 0x25, 0x02};
    l3.insert(l3.end(), mark, mark + 8);
    PutLong(l3, objectsStart_);
    const uint8_t tail[33] = {0x04, 0x32, 0, 0, 0, 0, 0, 0, 0, 0x64, 0, 0, 0, 0, 0, 0, 0,
                              0,    0x02, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0};
    l3.insert(l3.end(), tail, tail + 33);
    if (!Write(l3) || !WriteSecondHeader() || !WritePreview() || !PatchFileHeader())
        return 0;
    return 1;
}

} // namespace

int DwgKitWriteDwgR13(DwgKitDrawing* source, DwgKitDrawing* output)
{
    R13Writer writer(source, output);
    return writer.Run();
}
