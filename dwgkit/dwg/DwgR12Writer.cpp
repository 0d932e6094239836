/*
 * Builds a complete DWG image in one byte buffer and writes it out with a single call. References
 * between records are stored as 16-bit positions in tables rather than handles, so the position
 * maps and the handle reservation come first. Entities follow, then the tables, the block bodies
 * and the closing part. Values not yet known at that point, such as block offsets, viewport links
 * and the file header, are reserved and patched in place later. The section positions gathered on
 * the way travel in the shared header references. Version 4 adds sentinels and checksums that the
 * lower versions go without.
 */
#include "dwgkit/dwg/DwgR12Writer.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgR12Entities.h"
#include "dwgkit/dwg/DwgR12Header.h"
#include "dwgkit/dwg/DwgR12Tables.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

const uint8_t kR12EntitiesSentinel[16] = {0xc4, 0x6e, 0x68, 0x54, 0xf8, 0x6e, 0x33, 0x30,
                                          0x63, 0x3e, 0xc1, 0x85, 0x2a, 0xdc, 0x94, 0x01};
// Rows are indexed by the same table number as kR12RecordSize and hdr_.tables, so their order must
// follow the table constants.
const uint8_t kR12TableSentinel[10][32] = {
    {0x3b, 0x91, 0x97, 0xab, 0x07, 0x91, 0xcc, 0xcf, 0x9c, 0xc1, 0x3e, 0x7a, 0xd5, 0x23, 0x6b, 0xfe,
     0xdb, 0xef, 0xb3, 0xf0, 0xc7, 0x3e, 0x6d, 0xa6, 0xc9, 0xb6, 0x24, 0x5c, 0x4c, 0x6f, 0x32, 0xcb},
    {0x24, 0x10, 0x4c, 0x0f, 0x38, 0xc1, 0x92, 0x59, 0x36, 0x49, 0xdb, 0xa3, 0xb3, 0x90, 0xcd, 0x34,
     0x0e, 0xc4, 0x64, 0x6f, 0xbb, 0x1d, 0xd3, 0x8b, 0x00, 0x49, 0xc2, 0xef, 0x18, 0xea, 0x6f, 0xfb},
    {0xf1, 0x3b, 0x9b, 0x90, 0x44, 0xe2, 0x2c, 0x74, 0xff, 0xb6, 0x3d, 0x10, 0xe7, 0x15, 0x90, 0x04,
     0xe2, 0x3e, 0xc1, 0x82, 0x43, 0x9f, 0x61, 0x77, 0x50, 0xab, 0xc7, 0x66, 0x96, 0x00, 0x06, 0x18},
    {0x1d, 0xc1, 0x3e, 0x7d, 0xbc, 0x60, 0x9e, 0x88, 0xaf, 0x54, 0x38, 0x99, 0x69, 0xff, 0xf9, 0xe7,
     0xac, 0x90, 0x1a, 0xca, 0x1c, 0xbd, 0x95, 0x15, 0x16, 0x16, 0x4c, 0x14, 0xce, 0x18, 0x88, 0xaf},
    {0x53, 0x6f, 0xe5, 0x35, 0xe3, 0x42, 0x6a, 0xea, 0xe9, 0xe9, 0xb3, 0xeb, 0x31, 0xe7, 0x77, 0x50,
     0xc1, 0x3c, 0xaa, 0x56, 0x68, 0xf4, 0xb4, 0x1e, 0x4b, 0x74, 0xf4, 0x08, 0x42, 0x4d, 0xbf, 0xa5},
    {0x3e, 0xc3, 0x55, 0xa9, 0x97, 0x0b, 0x4b, 0xe1, 0xb4, 0x8b, 0x0b, 0xf7, 0xbd, 0xb2, 0x40, 0x5a,
     0x60, 0x4a, 0xfa, 0x3d, 0x84, 0x90, 0xcc, 0x5b, 0xef, 0xe7, 0xd6, 0xa5, 0x7f, 0x1e, 0x61, 0xcd},
    {0x9f, 0xb5, 0x05, 0xc2, 0x7b, 0x6f, 0x33, 0xa4, 0x10, 0x18, 0x29, 0x5a, 0x80, 0xe1, 0x9e, 0x32,
     0xf6, 0xed, 0x44, 0x61, 0x2a, 0xdc, 0xe4, 0x7b, 0x4e, 0xb9, 0x2b, 0xbb, 0x66, 0x60, 0x63, 0x8d},
    {0x09, 0x12, 0xbb, 0x9e, 0xd5, 0x23, 0x1b, 0x84, 0xb1, 0x46, 0xd4, 0x44, 0x99, 0x9f, 0x9c, 0x72,
     0xe1, 0x25, 0xc2, 0x50, 0x36, 0x68, 0x6c, 0x0c, 0x3b, 0xd3, 0x5d, 0x56, 0xc1, 0x79, 0x1c, 0x3a},
    {0x1e, 0xda, 0x3d, 0xaf, 0xc9, 0x97, 0x93, 0xf3, 0xc4, 0x2c, 0xa2, 0xa9, 0x3e, 0x86, 0xe3, 0xc5,
     0xb4, 0x18, 0x3e, 0x42, 0xc9, 0x9f, 0xff, 0xe5, 0xb6, 0xe2, 0xcb, 0xb3, 0x75, 0xc3, 0xc3, 0xb0},
    {0x4b, 0xe7, 0xc1, 0xbd, 0x36, 0x60, 0x00, 0x1a, 0x49, 0x1d, 0x34, 0x4c, 0x8a, 0x3c, 0x3c, 0x4f,
     0xe0, 0xca, 0x36, 0x7c, 0xce, 0xe7, 0x58, 0x6f, 0x2b, 0x7d, 0x74, 0x55, 0x05, 0xf1, 0x44, 0x7f},
};
const uint8_t kR12BlockSectionSentinel[32] = {0x1f, 0x35, 0xc9, 0x83, 0x31, 0x18, 0xa7, 0x90, 0xd4, 0x82, 0x8b,
                                              0xaa, 0xfa, 0x0e, 0xbb, 0x80, 0x72, 0x2b, 0x7d, 0xec, 0x3e, 0x8c,
                                              0x88, 0x6c, 0x7a, 0x72, 0x0a, 0xfd, 0xc8, 0x6c, 0x84, 0x26};
// Finish() writes these 64 bytes in one piece and takes the point 32 bytes in as the start of the
// extras section.
const uint8_t kR12AfterBlocks[64] = {
    0x8d, 0xd4, 0x82, 0x13, 0xc1, 0x73, 0x77, 0x93, 0x85, 0x8d, 0xf5, 0x02, 0x37, 0x93, 0x7b, 0xd9,
    0xd5, 0xf9, 0xd3, 0xbb, 0x0a, 0xa9, 0x69, 0xa6, 0xcd, 0x1c, 0x87, 0xc7, 0xee, 0x80, 0x4b, 0x17,
    0x2a, 0x06, 0x2c, 0x44, 0xf5, 0x56, 0x96, 0x59, 0x32, 0xe3, 0x78, 0x38, 0x11, 0x7f, 0xb4, 0xe8,
    0x29, 0x8d, 0xd1, 0x49, 0xa9, 0x73, 0x1f, 0xea, 0x99, 0xde, 0x32, 0xf9, 0x4d, 0x0a, 0xe0, 0x19};
const uint8_t kR12FinalSentinel[16] = {0xd6, 0x72, 0x2e, 0xb6, 0x56, 0x8c, 0xe0, 0x15,
                                       0x66, 0x21, 0xcd, 0x06, 0xb2, 0xf5, 0x1f, 0xe6};

namespace {

using IndexMap = std::unordered_map<uint64_t, int16_t>;

// Numbers the records from 0 in list order. Skipped records use up no number: a linetype list of
// ByLayer, ByBlock, A, B gives A 0 and B 1. Erased records are counted, because WriteTables()
// still gives them a slot. skipB has an effect only when skipA is not null.
template <class R>
IndexMap IndexOf(DwgKitRecordList* list, const DwgKitHandle& skipA = {}, const DwgKitHandle& skipB = {})
{
    IndexMap m;
    int16_t i = 0;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        const DwgKitHandle& h = DwgKitNodeRecord<R>(n).handle;
        if (!skipA.IsNull() && (h == skipA || h == skipB))
            continue;
        // The counter advances even if the handle is already in the map. The first record with
        // that handle keeps it, and later records still get their true positions.
        m.emplace(h.Value(), i++);
    }
    return m;
}

// The walks over the block headers share this test to leave out model and paper space. The index,
// the table records and the block bodies must agree on it, or a reference would land on the wrong
// block. A header without entities does not count as a space.
bool IsSpaceBlock(const DwgKitDrawing* d, const DwgKitBlockHeaderRecord& r)
{
    return r.entities && (r.entities == d->modelSpace || r.entities == d->paperSpace);
}

// Writes the whole file image in memory, then hands it to the output file in one piece.
class R12Writer {
public:
    R12Writer(DwgKitDrawing* source, DwgKitDrawing* out) : src_(source), out_(out), v_(out->outputVersion) {}

    int Run();

private:
    bool Fail(uint32_t error)
    {
        DwgKitSetError(error);
        return false;
    }
    int32_t Pos() const { return static_cast<int32_t>(file_.size()); }
    void Put(const void* p, size_t n) { file_.insert(file_.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); }
    void Sentinel(const uint8_t* bytes, size_t n)
    {
        if (v_ >= 4)
            Put(bytes, n);
    }

    void BuildIndices();
    void ReserveHandles();
    bool ResolveHeader();
    bool Resolve(const IndexMap& m, const DwgKitHandle& h, uint32_t error, int16_t* out);
    bool ResolveStyle(const DwgKitHandle& h, int16_t* out);
    bool ResolveEntity(const DwgKitEntityRecord& e, const DwgKitEntityData& d, DwgR12EntityRefs& r);
    bool EncodeXdata(DwgKitBlob* blob, std::vector<uint8_t>& bytes);
    bool WriteEntity(DwgKitEntityRecord& e, DwgKitEntityData& d, const DwgR12EntityRefs& refs,
                     std::vector<uint8_t>& xdata);
    bool WriteSourceEntity(DwgKitEntityRecord& e, DwgKitEntityData& d, bool paper);
    bool WriteEntityList(DwgKitRecordList* list, bool paper, bool stopAtEndblk);
    template <class R, class Fields>
    void WriteTable(int table, DwgKitRecordList* list, Fields fields);
    void WriteTables();
    void WriteVpEntHeaders();
    bool WriteBlocks();
    bool WriteFakeBlock(size_t index);
    void Finish();
    void LinkVpEntHeaders();
    void Progress(int percent)
    {
        // Starting lastPercent_ at -1 lets the first report through even when it is 0; after that,
        // repeats are dropped.
        if (percent != lastPercent_)
            DwgKitReportProgress(lastPercent_ = percent);
    }

    DwgKitDrawing* src_;
    DwgKitDrawing* out_;
    int v_;
    std::vector<uint8_t> file_;
    DwgR12HeaderRefs hdr_;
    DwgR12EntityState state_;
    IndexMap layers_, linetypes_, styles_, blocks_, dimStyles_, ucses_, regApps_;
    // Each VIEWPORT written: its handle, file position and number.
    struct ViewportWritten {
        uint64_t handle;
        int32_t position;
        int16_t number;
    };
    // WriteEntity() fills this and WriteVpEntHeaders() searches it, which is one reason the
    // entities must be written before the tables.
    std::vector<ViewportWritten> viewports_;
    // Where each block table record begins in file_, one per header that is not a space, in list
    // order. Kept as offsets, not pointers, because file_ moves in memory as it grows.
    std::vector<size_t> blockRecords_;
    // While set, WriteEntity() measures positions kept in state_ from the start of the block
    // section instead of the start of the file.
    bool inBlocks_ = false;
    int lastPercent_ = -1;
    // Type code of lightweight polylines in the source; 0 turns the conversion in
    // WriteSourceEntity() off.
    int16_t lwType_ = 0;
    uint64_t entitiesDone_ = 0, entitiesTotal_ = 0;
};

void R12Writer::BuildIndices()
{
    layers_ = IndexOf<DwgKitLayerRecord>(src_->layers);
    // ByLayer and ByBlock get no table record. References to them are written as special values,
    // so they must not shift the numbers of the other linetypes.
    linetypes_ = IndexOf<DwgKitLinetypeRecord>(src_->linetypes, src_->bylayerLinetype, src_->byblockLinetype);
    styles_ = IndexOf<DwgKitShapeFileRecord>(src_->shapeFiles);
    dimStyles_ = IndexOf<DwgKitDimStyleRecord>(src_->dimStyles);
    ucses_ = IndexOf<DwgKitUcsRecord>(src_->ucses);
    regApps_ = IndexOf<DwgKitRegAppRecord>(src_->regApps);
    lwType_ = DwgKitLwPolylineTypeCode(src_);
    // Same numbering as IndexOf(), but the records to leave out are the space blocks. The block
    // header list itself must exist.
    int16_t i = 0;
    for (DwgKitListNode* n = src_->blockHeaders->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (!IsSpaceBlock(src_, r))
            blocks_.emplace(r.handle.Value(), i++);
    }
}

// Fake blocks take three handles each; the lightweight-polyline conversion takes its own range after them.
void R12Writer::ReserveHandles()
{
    uint64_t erased = 0;
    for (DwgKitListNode* n = src_->blockHeaders->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        erased += (!IsSpaceBlock(src_, r) && r.erased) ? 1 : 0;
    }
    DwgKitOutputState& o = *out_->out;
    o.nextHandle = src_->nextHandle;
    // With a next handle of 100 and two erased blocks, last is 105, which covers the six handles
    // 100 to 105. With no erased block the maximum keeps it at 100 instead of stepping below the
    // start.
    DwgKitHandle last = DwgKitHandle::FromValue(src_->nextHandle.Value() + std::max<uint64_t>(1, 3 * erased) - 1);
    DwgKitReserveLwPolylineHandles(src_, out_, &last);
    out_->header->HANDSEED = DwgKitFileHandle(o.bitWriter, last);
    // The source drawing is changed here too, so that its next handle moves on with the reserved
    // range.
    src_->nextHandle = last;
    // Handles are written only from version 3 on and only if the header has HANDLING set. state_
    // carries the same answer to the entity writers.
    o.handlesEnabled = v_ >= 3 && out_->header->HANDLING != 0;
    state_.handles = o.handlesEnabled;
}

// Turns a handle into its table position. On a miss it sets the given error and leaves *out as it
// was, so a default set beforehand survives.
bool R12Writer::Resolve(const IndexMap& m, const DwgKitHandle& h, uint32_t error, int16_t* out)
{
    auto it = m.find(h.Value());
    if (it == m.end())
        return Fail(error);
    *out = it->second;
    return true;
}

bool R12Writer::ResolveHeader()
{
    DwgKitHeaderRecord& h = *out_->header;
    if (!Resolve(layers_, h.CLAYER, 59, &hdr_.layer))
        return false;
    // A null linetype counts as ByLayer. The header's special values depend on the version: 256
    // and 255 below version 4, the shared constants from version 4.
    if (h.CELTYPE == src_->bylayerLinetype || h.CELTYPE.IsNull())
        hdr_.linetype = v_ >= 4 ? kR12ByLayer : 256;
    else if (h.CELTYPE == src_->byblockLinetype)
        hdr_.linetype = v_ >= 4 ? kR12ByBlock : 255;
    else if (!Resolve(linetypes_, h.CELTYPE, 60, &hdr_.linetype))
        return false;
    // -1 stands for no dimension style, and likewise for no UCS below. A null handle is accepted,
    // but one that names no record fails the save.
    hdr_.dimStyle = -1;
    if (!h.DIMSTYLE.IsNull() && !Resolve(dimStyles_, h.DIMSTYLE, 61, &hdr_.dimStyle))
        return false;
    hdr_.ucs = hdr_.pucs = -1;
    if (!h.UCSNAME.IsNull() && !Resolve(ucses_, h.UCSNAME, 62, &hdr_.ucs))
        return false;
    if (!h.PUCSNAME.IsNull() && !Resolve(ucses_, h.PUCSNAME, 63, &hdr_.pucs))
        return false;
    if (!h.TEXTSTYLE.IsNull() && !Resolve(styles_, h.TEXTSTYLE, 64, &hdr_.textStyle))
        return false;
    DwgKitUcsRecord ucs;
    // The header references take the name of the UCS as well as its index.
    if (!h.UCSNAME.IsNull() && DwgKitFindUcsByHandle(src_, h.UCSNAME, &ucs))
        DwgKitCopyText(hdr_.ucsName, sizeof hdr_.ucsName, ucs.name);
    return true;
}

// A text style reference without its style (null, or naming no record) takes the first style: the
// entity keeps its place in the older version, and the save warns for each.
bool R12Writer::ResolveStyle(const DwgKitHandle& h, int16_t* out)
{
    auto it = styles_.find(h.Value());
    if (it != styles_.end()) {
        *out = it->second;
        return true;
    }
    // With an empty style table there is no position 0 to fall back on, so this case fails.
    if (styles_.empty())
        return Fail(68);
    DwgKitWarn(kDwgKitWarnTextStyleReplaced, 0);
    *out = 0;
    return true;
}

bool R12Writer::ResolveEntity(const DwgKitEntityRecord& e, const DwgKitEntityData& d, DwgR12EntityRefs& r)
{
    // A null linetype is treated as ByLayer, as in the header, but here the same constants serve
    // all versions.
    if (e.linetype == src_->bylayerLinetype || e.linetype.IsNull())
        r.linetype = kR12ByLayer;
    else if (e.linetype == src_->byblockLinetype)
        r.linetype = kR12ByBlock;
    else if (!Resolve(linetypes_, e.linetype, 67, &r.linetype))
        return false;
    // The layer has no fallback: an entity whose layer is missing from the table stops the save
    // with error 66.
    if (!Resolve(layers_, e.layer, 66, &r.layer))
        return false;
    switch (e.type) {
    case kDwgKitShape: return ResolveStyle(d.shape.style, &r.style);
    case kDwgKitText: return ResolveStyle(d.text.style, &r.style);
    case kDwgKitAttdef:
    case kDwgKitAttrib: return ResolveStyle(d.attrib.style, &r.style);
    // blocks_ holds no space blocks, so an insert of model or paper space fails just like one of
    // an unknown block.
    case kDwgKitInsert: return Resolve(blocks_, d.insert.block, 75, &r.block);
    case kDwgKitDimension:
        // Set before the lookup, since a null dimension style is allowed and skips Resolve(). The
        // block is required.
        r.dimStyle = -1;
        return Resolve(blocks_, d.dimension.block, 75, &r.block) &&
               (d.dimension.dimStyle.IsNull() || Resolve(dimStyles_, d.dimension.dimStyle, 69, &r.dimStyle));
    default: return true;
    }
}

// Items are a code byte (group - 1000) and the value; applications and layers by table index.
bool R12Writer::EncodeXdata(DwgKitBlob* blob, std::vector<uint8_t>& bytes)
{
    // Clearing first means a null blob yields an empty buffer whatever the caller passed in.
    bytes.clear();
    if (!blob)
        return true;
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(blob);
    DwgKitEedItem item;
    bool ok = true;
    auto put = [&](const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    // A failed lookup ends the loop through ok rather than by returning, so the cursor is still
    // closed below.
    while (ok && DwgKitBlobReadEedItem(c, &item)) {
        // Code 1000 becomes 0, 1040 becomes 40 and 1071 becomes 71, which fits one byte.
        bytes.push_back(static_cast<uint8_t>(item.code - 1000));
        int16_t index = 0;
        switch (item.code) {
        case 1000: {
            // The length is stored in one byte, so longer text is cut to 255 characters. No
            // terminator is written.
            uint8_t n = static_cast<uint8_t>(strnlen(item.Text(), 255));
            bytes.push_back(n);
            put(item.value, n);
            break;
        }
        case 1001:
        case 1003:
            ok = Resolve(item.code == 1001 ? regApps_ : layers_, item.Handle(), item.code == 1001 ? 71 : 72, &index);
            put(&index, 2);
            break;
        case 1002: bytes.push_back(item.value[0] ? 1 : 0); break;
        case 1004: {
            // The length is signed in the item: a negative one becomes 0 and one above 255 is cut
            // to fit the length byte.
            uint8_t n = static_cast<uint8_t>(std::clamp<int16_t>(item.length, 0, 255));
            bytes.push_back(n);
            put(item.value, n);
            break;
        }
        case 1005: {
            // Passes through the same mapping as the entities' own handles in WriteEntity(), so
            // that stored references and records use one numbering.
            const DwgKitHandle h = DwgKitFileHandle(out_->out->bitWriter, item.Handle());
            put(h.b, 8);
            break;
        }
        case 1040:
        case 1041:
        case 1042: put(item.value, 8); break;
        case 1010:
        case 1011:
        case 1012:
        case 1013: put(item.value, 24); break;
        case 1070: put(item.value, 2); break;
        case 1071: put(item.value, 4); break;
        default: break;
        }
    }
    DwgKitBlobClose(c);
    // The record and the readers' buffer hold at most 16,384 bytes of extended data.
    if (ok && bytes.size() > 16384)
        return Fail(5);
    return ok;
}

// Appends one entity record. The first 8 bytes are skipped and filled in last, because the flags,
// the option bits and the length are known only once the fields are out.
bool R12Writer::WriteEntity(DwgKitEntityRecord& e, DwgKitEntityData& d, const DwgR12EntityRefs& resolved,
                            std::vector<uint8_t>& xdata)
{
    DwgR12EntityRefs refs = resolved;
    // An offset and not a pointer, since writing the fields can move the buffer.
    const size_t start = file_.size();
    const int type = e.type;
    // Notes where this insert or polyline begins, in the state the field writer receives for it
    // and for later entities. With blockStart at 5000 and the record at 5200, the value is 200
    // inside a block and 5200 outside.
    if (type == kDwgKitInsert || type == kDwgKitPolyline)
        state_.followsPosition = Pos() - (inBlocks_ ? hdr_.blockStart : 0);
    if (type == kDwgKitViewport) {
        // Viewports are renumbered in the order they are written, replacing the id from the
        // source. The number is kept with the source handle so that the viewport headers can be
        // matched to it.
        d.viewport.id = state_.viewportNumber++;
        viewports_.push_back({e.handle.Value(), Pos(), d.viewport.id});
    }
    DwgR12Out c(file_, v_);
    // Room for type (1 byte), flags (1), length (2), layer (2) and option bits (2).
    c.Skip(8);
    double elevation = DwgR12Elevation(type, d);
    uint8_t extra = 0;
    // The record carries its handle as the file numbers it.
    const DwgKitHandle own = e.handle;
    e.handle = DwgKitFileHandle(out_->out->bitWriter, own);
    DwgR12EntityCommon(c, type, e, refs, elevation, extra, xdata, state_.handles);
    // The record belongs to the caller, so its source handle is put back once the common part has
    // been written.
    e.handle = own;
    DwgR12EntityFields(c, type, e, d, refs, state_, elevation);
    // The stored length includes the two checksum bytes that version 4 appends.
    size_t length = c.Offset() + (v_ >= 4 ? 2 : 0);
    if (length > 0x4800)
        return Fail(5);
    // Taken only after the fields have stopped growing the buffer. It must not be used after the
    // Put() below, which may move the data again.
    uint8_t* r = file_.data() + start;
    r[0] = static_cast<uint8_t>(type);
    r[1] = c.flags;
    uint16_t len16 = static_cast<uint16_t>(length);
    std::memcpy(r + 2, &len16, 2);
    std::memcpy(r + 4, &refs.layer, 2);
    std::memcpy(r + 6, &c.opt, 2);
    // The extra byte comes directly after the 8-byte start of the record and exists only when its
    // flag is set.
    if (c.flags & kR12HasExtra)
        r[8] = extra;
    if (v_ >= 4) {
        // Covers the record from its type byte up to the checksum, so it has to be computed after
        // the start of the record is filled in.
        uint16_t crc = DwgKitCrc16(0xC0C1, r, length - 2);
        Put(&crc, 2);
    }
    return true;
}

// Returns true for an entity that is left out with a warning as well as for one that is written;
// false means the whole save fails.
bool R12Writer::WriteSourceEntity(DwgKitEntityRecord& e, DwgKitEntityData& d, bool paper)
{
    // The list being written decides the space, not the flag the entity arrived with. Block
    // contents are passed as not paper.
    if (paper)
        e.flags |= kDwgKitEntityPaperSpace;
    else
        e.flags &= static_cast<uint8_t>(~kDwgKitEntityPaperSpace);
    if (e.type == kDwgKitShape && d.shape.shapeNumber == -1) {
        DwgKitWarn(95, 0);
        return true;
    }
    DwgR12EntityRefs refs;
    std::vector<uint8_t> xdata;
    // This comes before the version test, so a reference that cannot be resolved fails the save
    // even for an entity the version would leave out.
    if (!ResolveEntity(e, d, refs) || !EncodeXdata(e.xdata, xdata))
        return false;
    if (!DwgKitEntityFitsVersion(&e, &d, src_, v_)) {
        DwgKitWarn(kDwgKitWarnEntitiesNotInVersion, e.type);
        return true;
    }
    // Readers refuse a paper-space viewport without its view; one that came without it gets one made.
    std::unique_ptr<DwgKitBlob, decltype(&DwgKitBlobFree)> view(nullptr, DwgKitBlobFree);
    if (e.type == kDwgKitViewport && paper && !DwgKitHasAcadXdata(src_, e.xdata)) {
        view.reset(DwgKitViewportXdata(src_, d.viewport));
        if (!view) {
            DwgKitWarn(286, 0);
            return true;
        }
        std::vector<uint8_t> made;
        if (!EncodeXdata(view.get(), made))
            return false;
        // The made view data goes ahead of the data the entity already carries.
        xdata.insert(xdata.begin(), made.begin(), made.end());
        // EncodeXdata() limits each part separately, so the joined size needs its own test.
        if (xdata.size() > 16384)
            return Fail(5);
    }
    if (lwType_ == 0 || e.type != lwType_)
        return WriteEntity(e, d, refs, xdata);
    std::vector<uint8_t> none;
    bool first = true;
    // The conversion calls back for each entity it produces. They share the references resolved
    // from the source, but only the first carries the extended data, so it is not repeated.
    return DwgKitWriteLwPolylineR12(out_, e, d, [&](DwgKitEntityRecord& c, DwgKitEntityData& data) {
        bool ok = WriteEntity(c, data, refs, first ? xdata : none);
        first = false;
        return ok;
    });
}

bool R12Writer::WriteEntityList(DwgKitRecordList* list, bool paper, bool stopAtEndblk)
{
    DwgKitEntityRecord e;
    DwgKitEntityData d;
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &e, &d))
            return Fail(2);
        if (!WriteSourceEntity(e, d, paper))
            return false;
        // Tested after the write, so the ENDBLK itself goes out and whatever follows it in the
        // list does not.
        if (stopAtEndblk && e.type == kDwgKitEndblk)
            break;
        // Only the two space lists count towards progress; block contents are reported per block
        // by WriteBlocks().
        if (!stopAtEndblk && ++entitiesDone_ % 10 == 0 && entitiesTotal_ > 0) {
            // Rounded down to steps of 5 and then scaled to the first quarter of the save: 370 of
            // 1000 entities give 37, then 35, and are reported as 8.
            int percent = static_cast<int>(std::min<uint64_t>(entitiesDone_ * 100 / entitiesTotal_ / 5 * 5, 100));
            Progress(percent / 4);
        }
    }
    return true;
}

// Writes one table and records its size, start and count for the header. The callback writes a
// record and returns true, or returns false for one that takes no place in the table, which is
// then not counted.
template <class R, class Fields>
void R12Writer::WriteTable(int table, DwgKitRecordList* list, Fields fields)
{
    DwgR12TableEntry& entry = hdr_.tables[table];
    entry.size = kR12RecordSize[table][v_];
    entry.count = 0;
    // A record size of 0 means this version has no such table, so not even a sentinel is written.
    if (entry.size == 0)
        return;
    Sentinel(kR12TableSentinel[table], 32);
    entry.start = Pos();
    for (DwgKitListNode* n = list ? list->first : nullptr; n; n = n->next) {
        // A copy, so that the callback can adjust names and flags without changing the source.
        R r = DwgKitNodeRecord<R>(n);
        if (!fields(r))
            continue;
        ++entry.count;
    }
}

void R12Writer::WriteTables()
{
    auto finishRecord = [&](size_t start, int table) {
        // Records have a fixed size per table and version; the rest is filled with zeros, which
        // for an erased record is everything after the flag byte.
        file_.resize(start + static_cast<size_t>(kR12RecordSize[table][v_]), 0);
        // Block records wait for their checksum until WriteBlocks() has filled in the offset of
        // the body.
        if (v_ >= 4 && table != kR12Block)
            DwgKitStoreCrc(file_.data() + start, file_.size() - start, kR12RecordCrcXor[table]);
    };
    // An erased record is its flag byte with bit 0x80.
    auto record = [&](int table, uint8_t& flags, uint8_t erased, auto body) {
        // An erased record still takes a full slot. Dropping it would shift the records behind it
        // away from the positions BuildIndices() gave them.
        size_t start = file_.size();
        DwgR12Out c(file_, v_);
        if (erased) {
            uint8_t f = static_cast<uint8_t>(flags | 0x80);
            c.RC(f);
        } else {
            body(c);
        }
        finishRecord(start, table);
        return true;
    };
    WriteTable<DwgKitBlockHeaderRecord>(kR12Block, src_->blockHeaders, [&](DwgKitBlockHeaderRecord& r) {
        if (IsSpaceBlock(src_, r))
            return false;
        // Cuts the name of an anonymous block to two characters, so "*U12" becomes "*U", and sets
        // the lowest flag bit.
        if (r.name[0] == '*') {
            r.name[2] = 0;
            r.flags |= 0x01;
        }
        if (v_ < 4)
            r.flags &= static_cast<uint8_t>(~0x30);
        blockRecords_.push_back(file_.size());
        return record(kR12Block, r.flags, r.erased, [&](DwgR12Out& c) {
            // Only a placeholder: the body has no position yet, and WriteBlocks() overwrites it.
            int32_t offset = 0;
            DwgR12BlockFields(c, r, offset);
        });
    });
    Progress(29);
    WriteTable<DwgKitLayerRecord>(kR12Layer, src_->layers, [&](DwgKitLayerRecord& r) {
        return record(kR12Layer, r.flags, r.erased, [&](DwgR12Out& c) {
            int16_t linetype = kR12ByLayer;
            if (r.linetype != src_->bylayerLinetype && !r.linetype.IsNull()) {
                auto it = linetypes_.find(r.linetype.Value());
                // A layer whose linetype cannot be found takes the first table linetype, whereas
                // an entity in the same state fails the save.
                linetype = it == linetypes_.end() ? 0 : it->second;
            }
            DwgR12LayerFields(c, r, linetype);
        });
    });
    Progress(34);
    WriteTable<DwgKitShapeFileRecord>(kR12Style, src_->shapeFiles, [&](DwgKitShapeFileRecord& r) {
        return record(kR12Style, r.flags, r.erased, [&](DwgR12Out& c) { DwgR12StyleFields(c, r); });
    });
    Progress(38);
    WriteTable<DwgKitLinetypeRecord>(kR12Linetype, src_->linetypes, [&](DwgKitLinetypeRecord& r) {
        // Must leave out the same two records as BuildIndices(), or the linetype numbers already
        // written into entities would be off.
        if (r.handle == src_->bylayerLinetype || r.handle == src_->byblockLinetype)
            return false;
        return record(kR12Linetype, r.flags, r.erased, [&](DwgR12Out& c) { DwgR12LinetypeFields(c, r, 0); });
    });
    Progress(42);
    WriteTable<DwgKitViewRecord>(kR12View, src_->views, [&](DwgKitViewRecord& r) {
        return record(kR12View, r.flags, r.erased, [&](DwgR12Out& c) { DwgR12ViewFields(c, r); });
    });
    Progress(46);
    WriteTable<DwgKitUcsRecord>(kR12Ucs, src_->ucses, [&](DwgKitUcsRecord& r) {
        return record(kR12Ucs, r.flags, r.erased, [&](DwgR12Out& c) { DwgR12UcsFields(c, r); });
    });
    Progress(50);
    WriteTable<DwgKitVportRecord>(kR12Vport, src_->vports, [&](DwgKitVportRecord& r) {
        return record(kR12Vport, r.flags, r.erased, [&](DwgR12Out& c) { DwgR12VportFields(c, r); });
    });
    Progress(54);
    WriteTable<DwgKitRegAppRecord>(kR12RegApp, src_->regApps, [&](DwgKitRegAppRecord& r) {
        return record(kR12RegApp, r.flags, r.erased, [&](DwgR12Out& c) { DwgR12RegAppFields(c, r); });
    });
    Progress(58);
    WriteTable<DwgKitDimStyleRecord>(kR12DimStyle, src_->dimStyles, [&](DwgKitDimStyleRecord& r) {
        return record(kR12DimStyle, r.flags, r.erased, [&](DwgR12Out& c) { DwgR12DimStyleFields(c, r); });
    });
    Progress(62);
    WriteVpEntHeaders();
}

// One empty record, then one per paper-space VIEWPORT; the chain is linked when the file is finished.
void R12Writer::WriteVpEntHeaders()
{
    DwgR12TableEntry& entry = hdr_.tables[kR12VpEntHeader];
    entry.size = kR12RecordSize[kR12VpEntHeader][v_];
    entry.count = 0;
    if (entry.size == 0)
        return;
    Sentinel(kR12TableSentinel[kR12VpEntHeader], 32);
    entry.start = Pos();
    if (!src_->vpEntities || !src_->vpEntities->first)
        return;
    auto put = [&](DwgR12VpEntHeader& r) {
        size_t start = file_.size();
        DwgR12Out c(file_, v_);
        DwgR12VpEntHeaderFields(c, r);
        file_.resize(start + static_cast<size_t>(entry.size), 0);
        DwgKitStoreCrc(file_.data() + start, static_cast<size_t>(entry.size), kR12RecordCrcXor[kR12VpEntHeader]);
        ++entry.count;
    };
    // The empty record takes position 0, which lets 0 mean "no record" in the links between the
    // others.
    DwgR12VpEntHeader first;
    put(first);
    DwgKitEntityRecord e;
    DwgKitEntityData d;
    bool isFirst = true;
    for (DwgKitListNode* n = src_->vpEntities->first; n; n = n->next) {
        const auto& ref = DwgKitNodeRecord<DwgKitViewportEntityRef>(n);
        if (!ref.entity || !DwgKitUnpackEntity(ref.entity, &e, &d))
            continue;
        DwgR12VpEntHeader r;
        // A viewport that is on and also erased gets 0x81.
        r.flags = static_cast<uint8_t>((d.viewport.onFlag ? 1 : 0) | (d.viewport.erased ? 0x80 : 0));
        if (isFirst)
            DwgKitCopyText(r.name, sizeof r.name, "1");
        isFirst = false;
        // A viewport that was not written finds no match and keeps the default position and
        // number.
        for (const ViewportWritten& w : viewports_)
            if (w.handle == ref.handle.Value()) {
                r.entityPosition = w.position;
                // Holds the viewport's number only for now; in version 4 LinkVpEntHeaders() reads
                // it back and replaces it with the position of the next record.
                r.next = w.number;
            }
        put(r);
    }
}

// Writes an empty BLOCK and ENDBLK pair as the body of an erased block, so that its table record
// has something to point to. The name comes from the block's position, such as "FAKE3".
bool R12Writer::WriteFakeBlock(size_t index)
{
    DwgKitOutputState& o = *out_->out;
    DwgKitEntityRecord e;
    DwgKitEntityData d;
    DwgR12EntityRefs refs;
    std::vector<uint8_t> none;
    e.type = kDwgKitBlock;
    std::snprintf(d.block.name, sizeof d.block.name, "FAKE%zu", index);
    if (o.handlesEnabled)
        e.handle = DwgKitTakeHandle(out_);
    if (!WriteEntity(e, d, refs, none))
        return false;
    // Both are reset so that nothing from the BLOCK carries over into the ENDBLK.
    e = DwgKitEntityRecord();
    d.Clear();
    e.type = kDwgKitEndblk;
    if (o.handlesEnabled)
        e.handle = DwgKitTakeHandle(out_);
    bool ok = WriteEntity(e, d, refs, none);
    // The third handle is taken without being used in a record, which keeps the count at the three
    // per block that ReserveHandles() set aside.
    if (o.handlesEnabled)
        DwgKitTakeHandle(out_);
    return ok;
}

bool R12Writer::WriteBlocks()
{
    Sentinel(kR12BlockSectionSentinel, 32);
    // Must be set before the first body is written, because block offsets and positions inside
    // blocks are measured from here.
    hdr_.blockStart = Pos();
    inBlocks_ = true;
    Progress(66);
    size_t i = 0;
    size_t count = blockRecords_.size();
    for (DwgKitListNode* n = src_->blockHeaders->first; n; n = n->next) {
        const auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        if (IsSpaceBlock(src_, r))
            continue;
        // Relative to the block section and limited to 26 bits. With the section at 0x2000 and the
        // body at 0x2150 the offset is 0x150, stored in version 4 as 0x40000150.
        int32_t offset = (Pos() - hdr_.blockStart) & 0x3FFFFFF;
        if (v_ >= 4)
            offset |= 0x40000000;
        // Patches the record written earlier by WriteTables(); i advances only for headers that
        // have one. The field lies two bytes further on in version 4.
        std::memcpy(file_.data() + blockRecords_[i] + (v_ >= 4 ? 35 : 33), &offset, 4);
        // The offset is part of the checksummed bytes, so the checksum can only be stored now.
        if (v_ >= 4)
            DwgKitStoreCrc(file_.data() + blockRecords_[i], static_cast<size_t>(kR12RecordSize[kR12Block][v_]),
                           kR12RecordCrcXor[kR12Block]);
        Progress(66 + static_cast<int>(25 * i / std::max<size_t>(count, 1)));
        if (r.erased) {
            if (!WriteFakeBlock(i))
                return false;
        } else if (!r.entities) {
            // A block that is not erased must have an entity list, or the save stops with error
            // 74.
            return Fail(74);
        } else if (!WriteEntityList(r.entities, false, true)) {
            return false;
        }
        ++i;
    }
    inBlocks_ = false;
    return true;
}

// Chains the viewport records in order of viewport number. It takes two passes, since the links
// overwrite the numbers they are worked out from.
void R12Writer::LinkVpEntHeaders()
{
    const DwgR12TableEntry& entry = hdr_.tables[kR12VpEntHeader];
    // A count of 1 would be just the empty record, with nothing to link.
    if (v_ < 4 || entry.count < 2)
        return;
    // Record position (in the table) of each viewport id 1..49.
    int16_t positionOf[50] = {};
    for (int32_t i = 1; i < entry.count; ++i) {
        int16_t id;
        std::memcpy(&id, file_.data() + entry.start + i * entry.size + 39, 2);
        if (id >= 1 && id <= 49)
            positionOf[id] = static_cast<int16_t>(i);
    }
    // The chain starts at viewport 1. If viewport 2 is in record 1 and viewport 1 in record 2, the
    // head is 2, record 2 links to 1, and record 1 gets 0 as the end.
    hdr_.vpEntHeader = positionOf[1];
    for (int id = 1; id <= 49; ++id) {
        if (!positionOf[id])
            continue;
        uint8_t* r = file_.data() + entry.start + positionOf[id] * entry.size;
        int16_t next = id < 49 ? positionOf[id + 1] : 0;
        std::memcpy(r + 39, &next, 2);
        // The link changed bytes that the earlier checksum covered.
        DwgKitStoreCrc(r, static_cast<size_t>(entry.size), kR12RecordCrcXor[kR12VpEntHeader]);
    }
}

void R12Writer::Finish()
{
    if (v_ >= 4) {
        Put(kR12AfterBlocks, 64);
        // Points at the second half of the 64 bytes just written, not at their end.
        hdr_.extrasStart = Pos() - 32;
        std::vector<uint8_t> aux;
        DwgR12Out c(aux, v_);
        DwgKitHeaderRecord& h = *out_->header;
        c.Const<int16_t>(16);
        c.Const<int16_t>(138);
        for (int32_t value : {hdr_.entitiesStart, hdr_.entitiesEnd, hdr_.blockStart, hdr_.extrasStart})
            c.Const<int32_t>(value);
        c.RS(h.HANDLING);
        c.Put(h.HANDSEED.b, 8);
        c.Const<int16_t>(10);
        const int16_t numbers[kR12TableCount] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11};
        for (int t = 0; t < kR12TableCount; ++t) {
            c.Const<int16_t>(numbers[t]);
            c.Const<int16_t>(hdr_.tables[t].size);
            c.Const<int16_t>(static_cast<int16_t>(hdr_.tables[t].count));
            c.Const<int32_t>(hdr_.tables[t].start);
        }
        // The record is still in its own buffer, so Pos() is where it will begin; 16 less is the
        // start of the 16 bytes in front of it. Appending it to file_ first would change the
        // value.
        c.Const<int32_t>(Pos() - 16);
        // Matches the 138 written into the record as its second number.
        aux.resize(138, 0);
        DwgKitStoreCrc(aux.data(), aux.size(), kR12AuxHeaderCrcXor);
        Put(aux.data(), aux.size());
        Put(kR12FinalSentinel, 16);
    } else {
        hdr_.extrasStart = Pos();
    }
    // Takes off the 32 bytes by which extrasStart lies past the last block. With blocks from 8000
    // to 9000, extrasStart is 9032 and the size 1000, stored as 0x400003E8.
    hdr_.blockSize = (hdr_.extrasStart - hdr_.blockStart - (v_ >= 4 ? 32 : 0)) | 0x40000000;
    hdr_.extrasSize = static_cast<int32_t>(0x80000000u);
    // Has to run before the header image is built, because it sets the head of the viewport chain
    // in hdr_.
    LinkVpEntHeaders();
    std::memcpy(file_.data(), DwgKitVersionTag(v_), 6);
    std::vector<uint8_t> image;
    DwgR12Out c(image, v_);
    DwgR12HeaderImage(c, *out_->header, hdr_);
    // Brought to exactly the length Run() reserved, so that the copy below does not run into the
    // entities.
    image.resize(static_cast<size_t>(kR12HeaderLength[v_]), 0);
    // Set before the checksum, which covers the tag too.
    std::memcpy(image.data(), DwgKitVersionTag(v_), 6);
    if (v_ >= 4)
        DwgKitStoreCrc(image.data(), image.size(), kR12HeaderCrcXor);
    std::memcpy(file_.data(), image.data(), image.size());
}

int R12Writer::Run()
{
    BuildIndices();
    ReserveHandles();
    DwgKitClearLookupCache(src_);
    if (!ResolveHeader())
        return 0;
    // The header image is completed at the end, when every position is known.
    file_.assign(static_cast<size_t>(kR12HeaderLength[v_]), 0);
    Sentinel(kR12EntitiesSentinel, 16);
    hdr_.entitiesStart = Pos();
    entitiesTotal_ = DwgKitListCount(src_->paperSpace) + DwgKitListCount(src_->modelSpace);
    // Most records of a plan are a few dozen bytes; one reservation saves the regrowth of a large file.
    file_.reserve(file_.size() + entitiesTotal_ * 48 + 65536);
    // Paper space goes first, so its viewports receive the lowest numbers.
    if (!WriteEntityList(src_->paperSpace, true, false) || !WriteEntityList(src_->modelSpace, false, false))
        return 0;
    hdr_.entitiesEnd = Pos();
    WriteTables();
    if (!WriteBlocks())
        return 0;
    Finish();
    Progress(95);
    DwgKitOutputState& o = *out_->out;
    o.used = 0;
    return DwgKitWriteBytes(out_, file_.data(), file_.size());
}

} // namespace

int DwgKitWriteDwgR12(DwgKitDrawing* source, DwgKitDrawing* output)
{
    // The version is used as an index into the record size and header length tables, so it must be
    // checked before the writer is created.
    if (!source || !output || !output->out || output->outputVersion < 0 || output->outputVersion > 4) {
        DwgKitSetError(21);
        return 0;
    }
    R12Writer writer(source, output);
    return writer.Run();
}
