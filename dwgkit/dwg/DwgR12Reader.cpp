/*
 * Reads AC1002 to AC1009 drawings from a whole-file image held in DwgReaderState and checks stored
 * CRCs for the audit. Entry points sit in the gDwgOps function table that DwgKitInstallDwgReader
 * fills. ReadFileHeader has to run first, since it sets the section bounds, table directory and
 * viewport chain that later calls use. Each table is then walked by a begin call and repeated next
 * calls that move a cursor, and entities by BeginEntities or BeginBlockEntities and then
 * NextEntity, which moves pos. References are handed over as table indices.
 */
#include "dwgkit/dwg/DwgR12Reader.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitHeader.h"
#include "dwgkit/core/DwgKitHost.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgKitRawRead.h"
#include "dwgkit/dwg/DwgR12Entities.h"
#include "dwgkit/dwg/DwgR12Header.h"
#include "dwgkit/dwg/DwgR12Tables.h"
#include "dwgkit/dwg/DwgR13Reader.h"

#include <set>

namespace {

constexpr size_t kRecordBuffer = 65520;
// A viewport entity header chain holds at most this many records.
constexpr int kVpEntChainMax = 16;

// data owns the file image, and the positions kept here are byte offsets into it. The base class
// holds what is shared with the loader, such as entitiesStart, blockOffset and tableHandles.
struct DwgReaderState : DwgKitReadRefs {
    size_t Position() const override { return pos; }

    std::vector<uint8_t> data;
    size_t pos = 0;
    int version = 4;
    DwgR12HeaderRefs hdr;
    DwgR12EntityState entity;
    int32_t cursor[kR12TableCount] = {};
    size_t blockStart = 0, blockEnd = 0, extrasStart = 0, extrasEnd = 0;
    // Positions jumped to in this pass: a jump that comes back to one would loop.
    std::set<size_t> jumpTargets;
    // The viewport entity header chain: each VIEWPORT's file position and whether it is on.
    std::vector<std::pair<int32_t, bool>> vpChain;
};

// The cast is unchecked, so dwgState must have come from DwgKitNewDwgReaderState.
DwgReaderState& State(DwgKitDrawing* d) { return static_cast<DwgReaderState&>(*d->dwgState); }

// ---- Audit --------------------------------------------------------------------------------------

int CheckEntity(const uint8_t* data, size_t size, size_t pos, size_t* length)
{
    // Returns 0 for a good record, 1 for an unknown kind, 2 for a length out of range or past the
    // file, and 3 for a CRC mismatch. length is written only once the size has passed its limits.
    if (pos + 4 > size)
        return 2;
    // The top bit marks an erased record; masking it lets erased records be checked like live
    // ones.
    int kind = data[pos] & 0x7F;
    if (kind < 1 || kind > 24)
        return 1;
    size_t n = DwgKitRawShort(data + pos + 2);
    // A record shorter than its header and CRC would not advance the walk.
    if (n > 0x4800 || n < 10 || pos + n > size)
        return 2;
    *length = n;
    const uint8_t* r = data + pos;
    // A jump record's CRC covers the first 8 bytes and sits at offset 8, whatever the length field
    // says. For other kinds it is the last two bytes: a 50-byte record covers 48 and stores it at
    // offset 48.
    size_t covered = kind == kR12JumpType ? 8 : n - 2;
    if (covered + 2 > n)
        return 3;
    return DwgKitCrc16(0xC0C1, r, covered) == DwgKitRawShort(r + covered) ? 0 : 3;
}

// Steps from record to record by stored length, so one bad record fails the whole run. An empty
// range passes, and the last record may extend past end as long as it stays in the file.
bool CheckEntityRun(const uint8_t* data, size_t size, size_t start, size_t end)
{
    size_t pos = start;
    while (pos < end) {
        size_t n = 0;
        if (CheckEntity(data, size, pos, &n) != 0)
            return false;
        pos += n;
    }
    return true;
}

// n includes the two CRC bytes at the end, so a 37-byte record is summed over 35. The sum is XORed
// with the constant passed for that kind of record before comparing.
bool RecordCrcMatches(const uint8_t* r, size_t n, uint16_t xorValue)
{
    return n >= 2 && static_cast<uint16_t>(DwgKitCrc16(0, r, n - 2) ^ xorValue) == DwgKitRawShort(r + n - 2);
}

// Returns the error number of the first failing check, or 0. Header length and CRC are checked
// before the directory is decoded, and the directory bounds before any run is walked with them.
int AuditR12(const uint8_t* data, size_t size, int mode)
{
    // A file too short for these fields, or of another variant than 205, is not checked and counts
    // as having no error.
    if (size < 24 || DwgKitRawShort(data + 0x11) != 205)
        return 0;
    int16_t headerLength = static_cast<int16_t>(DwgKitRawShort(data + 0x14));
    if (headerLength < 18 || headerLength > 2048 || static_cast<size_t>(headerLength) > size)
        return 183;
    // The header CRC ends 16 bytes before the header does: for a length of 500 it covers bytes 0
    // to 481 and is stored at 482.
    if (!RecordCrcMatches(data, static_cast<size_t>(headerLength) - 16, kR12HeaderCrcXor))
        return 184;
    DwgR12In c(data, static_cast<size_t>(headerLength), 4);
    DwgKitHeaderRecord header;
    DwgR12HeaderRefs r;
    r.variant = 205;
    DwgR12HeaderImage(c, header, r);
    const int64_t L = static_cast<int64_t>(size);
    const int64_t blockSize = r.blockSize & 0x3FFFFFFF;
    const int64_t extras = r.extrasStart ? r.extrasStart : r.blockStart + blockSize + 32;
    for (int64_t p : {int64_t{r.entitiesStart}, int64_t{r.entitiesEnd}, int64_t{r.blockStart}, extras})
        if (p < 0 || p >= L)
            return 185;
    for (const DwgR12TableEntry& t : r.tables)
        if (t.size < 0 || t.count < 0 || t.start < 0 || t.start > L)
            return 185;
    // Quick mode, which ReadFileHeader uses, has checked the header CRC and the directory but no
    // table or entity CRCs.
    if (mode == kDwgKitAuditQuick)
        return 0;
    if (!CheckEntityRun(data, size, static_cast<size_t>(r.entitiesStart), static_cast<size_t>(r.entitiesEnd)))
        return 186;
    // Table t reports 187 + t, so table 3 gives 190.
    for (int t = 0; t < kR12TableCount; ++t) {
        const DwgR12TableEntry& e = r.tables[t];
        if (e.count > 0 && e.size < 2)
            return 187 + t;
        for (int64_t i = 0; i < e.count; ++i) {
            int64_t at = e.start + i * e.size;
            if (at + e.size > L || !RecordCrcMatches(data + at, static_cast<size_t>(e.size), kR12RecordCrcXor[t]))
                return 187 + t;
        }
    }
    if (!CheckEntityRun(data, size, static_cast<size_t>(r.blockStart), static_cast<size_t>(r.blockStart + blockSize)))
        return 197;
    int64_t extrasSize = r.extrasSize & 0x3FFFFFFF;
    if (!CheckEntityRun(data, size, static_cast<size_t>(extras), static_cast<size_t>(std::min(extras + extrasSize, L))))
        return 198;
    if (size < 154 || !RecordCrcMatches(data + size - 154, 138, kR12AuxHeaderCrcXor))
        return 199;
    return 0;
}

// ---- File header --------------------------------------------------------------------------------

bool ValidTable(const DwgReaderState& s, int table)
{
    // Passing means that each record lies inside the file, so callers may compute start + index *
    // size for an index below count. An empty table passes whatever its other fields hold.
    const DwgR12TableEntry& t = s.hdr.tables[table];
    if (t.count == 0)
        return true;
    return t.size > 0 && static_cast<size_t>(t.size) <= kRecordBuffer && t.start >= 0 && t.count > 0 &&
           static_cast<uint64_t>(t.start) + static_cast<uint64_t>(t.size) * static_cast<uint64_t>(t.count) <=
               s.data.size();
}

// Walks the viewport entity header chain from the current record; a broken or looping chain fails.
bool CheckVpEntChain(DwgReaderState& s)
{
    const DwgR12TableEntry& t = s.hdr.tables[kR12VpEntHeader];
    if (t.count <= 1)
        return true;
    std::set<int> seen;
    int n = s.hdr.vpEntHeader;
    // A repeated index ends the walk and keeps what was gathered, as does reaching kVpEntChainMax
    // records. An index outside the table or a next value above 2000 fails.
    for (int steps = 0; steps < kVpEntChainMax && seen.insert(n).second; ++steps) {
        if (n < 0 || n >= t.count)
            return false;
        size_t at = static_cast<size_t>(t.start) + static_cast<size_t>(n) * static_cast<size_t>(t.size);
        DwgR12In c(s.data.data() + at, static_cast<size_t>(t.size), s.version);
        DwgR12VpEntHeader r;
        DwgR12VpEntHeaderFields(c, r);
        if (!c.ok || r.next < 0 || r.next > 2000)
            return false;
        s.vpChain.emplace_back(r.entityPosition, (r.flags & 1) != 0);
        if (r.next == 0 || r.next == n)
            break;
        n = r.next;
    }
    return true;
}

// Returns 1 with the state ready for table and entity calls. Old-version values are normalised
// before the bounds, counts and viewport chain are derived from them.
int ReadFileHeader(DwgKitDrawing* d)
{
    DwgReaderState& s = State(d);
    const std::vector<uint8_t>& data = s.data;
    // Only 1 stops the load, with the error number already set; -1 means a version too old for the
    // audit.
    if (DwgKitAuditDwg(data.data(), data.size(), kDwgKitAuditQuick) == 1)
        return 0;
    DwgKitHeaderRecord& h = *d->header;
    DwgKitHeaderDefaults(&h);
    char tag[7] = {};
    if (data.size() >= 6)
        std::memcpy(tag, data.data(), 6);
    int v = DwgKitLookupVersionTag(tag);
    // R13 and R14 (and their beta tag) are read by their own reader.
    if (v == kDwgKitAC1012 || v == kDwgKitAC1014 || std::strcmp(tag, "AC1013") == 0) {
        // The image moves to the other reader, so s.data, and the data reference to it, is empty
        // from here on.
        std::vector<uint8_t> bytes = std::move(s.data);
        return DwgKitReadDwgR13FileHeader(d, std::move(bytes));
    }
    if (v < 0 || v > kDwgKitAC1009)
        return DwgKitFail(std::strcmp(tag, "AC1013") == 0 && !DwgKitCtx()->betaFlag ? 285 : 8);
    d->version = s.version = v;
    DwgKitSetText(h.ACADVER, tag);
    if (data.size() < 0x18)
        return DwgKitFail(22);
    size_t headerLength = std::min<size_t>(DwgKitRawLong(data.data() + 0x14), data.size());
    DwgR12HeaderRefs& r = s.hdr;
    r.variant = static_cast<int16_t>(DwgKitRawShort(data.data() + 0x11));
    // AC1006 headers come in two lengths: ours and older ones of variant 160 hold WORLDVIEW, those of
    // lower variants from other programs end before it (entities at 0x512). The length decides.
    if (v == kDwgKitAC1006 && r.variant < 160 && headerLength >= static_cast<size_t>(kR12HeaderLength[v]))
        r.variant = 160;
    DwgR12In c(data.data(), headerLength, v);
    DwgR12HeaderImage(c, h, r);
    if (!c.ok)
        return DwgKitFail(22);
    if (v < kDwgKitAC1009) {
        h.PLINEGEN = 0;
        // Before AC1009, 256 and 255 stand for by-layer and by-block; they become the reader's own
        // constants so that later code sees one convention.
        if (r.linetype == 256)
            r.linetype = kR12ByLayer;
        else if (r.linetype == 255)
            r.linetype = kR12ByBlock;
        h.HANDLING = v >= kDwgKitAC1006 ? h.HANDLING : 0;
    }
    // Only the low 16 bits of the count are used in these versions: 0x00010005 becomes 5.
    if (v <= kDwgKitAC1003)
        for (DwgR12TableEntry& t : r.tables)
            t.count &= 0xFFFF;
    // A zero record size means the version has no such table; clearing its entry makes NextRecord
    // report the end at once.
    for (int t = kR12Ucs; t < kR12TableCount; ++t)
        if (kR12RecordSize[t][v] == 0)
            r.tables[t] = DwgR12TableEntry();
    const size_t size = data.size();
    s.blockStart = static_cast<uint32_t>(r.blockStart);
    // The top two bits are not part of the size: 0x40000200 gives 0x200.
    size_t blockSize = static_cast<uint32_t>(r.blockSize) & 0x3FFFFFFF;
    s.blockEnd = std::min(size, s.blockStart + blockSize);
    s.extrasStart = r.extrasStart ? static_cast<uint32_t>(r.extrasStart) : s.blockStart + blockSize;
    s.extrasEnd = s.extrasStart + (static_cast<uint32_t>(r.extrasSize) & 0x3FFFFFFF);
    s.entitiesStart = static_cast<uint32_t>(r.entitiesStart);
    s.entitiesEnd = static_cast<uint32_t>(r.entitiesEnd);
    // A block section running past the file is otherwise cut to the file's size, but it fails when
    // there are viewport entity headers.
    if (s.blockStart + blockSize > size && r.tables[kR12VpEntHeader].count > 0)
        return DwgKitFail(300);
    const int toKit[kR12TableCount] = {kDwgKitTableBlockRecord, kDwgKitTableLayer, kDwgKitTableStyle,
                                       kDwgKitTableLtype,       kDwgKitTableView,  kDwgKitTableUcs,
                                       kDwgKitTableVport,       kDwgKitTableAppid, kDwgKitTableDimstyle, -1};
    for (int t = 0; t < kR12TableCount; ++t) {
        if (r.tables[t].count < 0)
            r.tables[t].count = 0;
        if (toKit[t] >= 0)
            d->tableCount[toKit[t]] = static_cast<uint32_t>(r.tables[t].count);
    }
    if (r.vpEntHeader < 0 || r.vpEntHeader > r.tables[kR12VpEntHeader].count)
        r.vpEntHeader = 1;
    if (v == kDwgKitAC1009 && ValidTable(s, kR12VpEntHeader) && !CheckVpEntChain(s))
        return DwgKitFail(300);
    s.byIndex = true;
    s.curLayerIndex = r.layer;
    s.curLinetypeIndex = r.linetype;
    s.curTextStyleIndex = r.textStyle;
    s.dimStyleIndex = r.dimStyle;
    s.ucsIndex = r.ucs;
    s.pucsIndex = r.pucs;
    d->fileHasHandles = v >= kDwgKitAC1006 && h.HANDLING != 0;
    d->fileHandseed = d->fileHasHandles ? h.HANDSEED : DwgKitHandle();
    d->visretain = h.VISRETAIN;
    return 1;
}

// ---- Tables -------------------------------------------------------------------------------------

// Reads the table's next record: defaults, then the flag byte (0x80 erased), the name and the fields.
template <class R, class Fields>
int NextRecord(DwgKitDrawing* d, int table, R* r, uint8_t* hasXdata, Fields fields)
{
    // Returns 1 for a record, erased or not, and 0 at the end, for an invalid table or when the
    // codec reports failure. The cursor moves before the read, so a failing record is not read
    // again.
    DwgReaderState& s = State(d);
    if (hasXdata)
        *hasXdata = 0;
    if (!ValidTable(s, table))
        return 0;
    const DwgR12TableEntry& t = s.hdr.tables[table];
    int32_t i = s.cursor[table]++;
    if (i >= t.count)
        return 0;
    const size_t at = static_cast<size_t>(t.start) + static_cast<size_t>(i) * static_cast<size_t>(t.size);
    DwgR12In c(s.data.data() + at, static_cast<size_t>(t.size), s.version);
    *r = R();
    // An erased record stops here with default fields, so callers must test erased before using
    // the name or other values.
    r->erased = (s.data[at] & 0x80) ? 1 : 0;
    if (r->erased)
        return 1;
    fields(c, *r);
    return c.ok ? 1 : 0;
}

template <int Table>
int BeginTable(DwgKitDrawing* d)
{
    State(d).cursor[Table] = 0;
    return 1;
}

int NextLayer(DwgKitDrawing* d, DwgKitLayerRecord* r, uint8_t* x)
{
    DwgReaderState& s = State(d);
    return NextRecord(d, kR12Layer, r, x, [&](DwgR12In& c, DwgKitLayerRecord& rec) {
        // The linetype index travels beside the record, in layerLinetypeIndex. An erased layer
        // leaves the previous value there.
        int16_t linetype = kR12ByLayer;
        DwgR12LayerFields(c, rec, linetype);
        if (s.version < kDwgKitAC1009 && linetype == 256)
            linetype = kR12ByLayer;
        else if (s.version < kDwgKitAC1009 && linetype == 255)
            linetype = kR12ByBlock;
        s.layerLinetypeIndex = linetype;
        rec.drawing = d;
    });
}

int NextLinetype(DwgKitDrawing* d, DwgKitLinetypeRecord* r, uint8_t* x)
{
    // room leaves out the two CRC bytes that end AC1009 records. It is used only in the callback,
    // which runs after the table was validated.
    const size_t room = static_cast<size_t>(State(d).hdr.tables[kR12Linetype].size) - (State(d).version >= 4 ? 2 : 0);
    return NextRecord(d, kR12Linetype, r, x,
                      [&](DwgR12In& c, DwgKitLinetypeRecord& rec) { DwgR12LinetypeFields(c, rec, room); });
}

int NextStyle(DwgKitDrawing* d, DwgKitShapeFileRecord* r, uint8_t* x)
{
    return NextRecord(d, kR12Style, r, x, [](DwgR12In& c, DwgKitShapeFileRecord& rec) { DwgR12StyleFields(c, rec); });
}

int NextView(DwgKitDrawing* d, DwgKitViewRecord* r, uint8_t* x)
{
    return NextRecord(d, kR12View, r, x, [](DwgR12In& c, DwgKitViewRecord& rec) { DwgR12ViewFields(c, rec); });
}

int NextUcs(DwgKitDrawing* d, DwgKitUcsRecord* r, uint8_t* x)
{
    return NextRecord(d, kR12Ucs, r, x, [](DwgR12In& c, DwgKitUcsRecord& rec) { DwgR12UcsFields(c, rec); });
}

int NextVport(DwgKitDrawing* d, DwgKitVportRecord* r, uint8_t* x)
{
    return NextRecord(d, kR12Vport, r, x, [](DwgR12In& c, DwgKitVportRecord& rec) { DwgR12VportFields(c, rec); });
}

int NextRegApp(DwgKitDrawing* d, DwgKitRegAppRecord* r, uint8_t* x)
{
    return NextRecord(d, kR12RegApp, r, x, [](DwgR12In& c, DwgKitRegAppRecord& rec) { DwgR12RegAppFields(c, rec); });
}

int NextDimStyle(DwgKitDrawing* d, DwgKitDimStyleRecord* r, uint8_t* x)
{
    return NextRecord(d, kR12DimStyle, r, x, [&](DwgR12In& c, DwgKitDimStyleRecord& rec) {
        // The defaults go in first, so settings that the record does not hold keep them.
        DwgKitDimStyleDefaults(d, &rec);
        DwgR12DimStyleFields(c, rec);
    });
}

int NextBlockHeader(DwgKitDrawing* d, DwgKitBlockHeaderRecord* r, uint8_t* x)
{
    int version = State(d).version;
    return NextRecord(d, kR12Block, r, x, [&](DwgR12In& c, DwgKitBlockHeaderRecord& rec) {
        int32_t offset = 0;
        DwgR12BlockFields(c, rec, offset);
        // Keeps the low 26 bits, so 0x40000120 becomes 0x120.
        rec.fileOffset = static_cast<uint32_t>(offset) & 0x3FFFFFF;
        if (version < kDwgKitAC1009)
            rec.flags &= static_cast<uint8_t>(~0x10);
    });
}

// ---- Entities -----------------------------------------------------------------------------------

int BeginEntities(DwgKitDrawing* d)
{
    DwgReaderState& s = State(d);
    s.pos = s.entitiesStart;
    s.insideBlock = false;
    s.entity.follows = false;
    s.jumpTargets.clear();
    return 1;
}

int BeginBlockEntities(DwgKitDrawing* d)
{
    DwgReaderState& s = State(d);
    // blockOffset is relative to the block section and has to be set before this call.
    s.pos = s.blockStart + s.blockOffset;
    s.insideBlock = true;
    s.entity.follows = false;
    s.jumpTargets.clear();
    return 1;
}

// Turns extended data from table indices into the loader's item form, where applications and layers
// are named.
bool ConvertXdata(DwgKitDrawing* d, const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    // Each item is a code byte and a value. Values are copied unchanged except for applications
    // and layers, whose two-byte index becomes a length byte and a name: with layer 2 named WALLS,
    // the bytes 3, 2, 0 become 3, 5 and the five letters. Returns false when an item is cut short.
    DwgReaderState& s = State(d);
    out.clear();
    size_t i = 0;
    auto copy = [&](size_t n) {
        if (in.size() - i < n)
            return false;
        out.insert(out.end(), in.begin() + static_cast<ptrdiff_t>(i), in.begin() + static_cast<ptrdiff_t>(i + n));
        i += n;
        return true;
    };
    while (i < in.size()) {
        uint8_t code = in[i++];
        out.push_back(code);
        bool ok = true;
        switch (code + 1000) {
        case 1000:
        case 1004: ok = i < in.size() && copy(size_t{1} + in[i]); break;
        case 1001:
        case 1003: {
            if (in.size() - i < 2)
                return false;
            int16_t index = static_cast<int16_t>(DwgKitRawShort(in.data() + i));
            i += 2;
            bool app = code == 1;
            // An index outside the table yields a name of length 0, not a failure. tableHandles
            // has to be filled for both tables before entities with extended data are read.
            DwgKitHandle h = index >= 0 && static_cast<size_t>(index) < s.tableHandles[app ? kDwgKitTableAppid : kDwgKitTableLayer].size()
                                 ? s.tableHandles[app ? kDwgKitTableAppid : kDwgKitTableLayer][static_cast<size_t>(index)]
                                 : DwgKitHandle();
            char name[kDwgKitNameSize] = {};
            if (app) {
                DwgKitRegAppRecord r;
                if (!h.IsNull() && DwgKitFindRegAppByHandle(d, h, &r))
                    DwgKitSetText(name, r.name);
            } else {
                DwgKitLayerRecord r;
                if (!h.IsNull() && DwgKitFindLayerByHandle(d, h, &r))
                    DwgKitSetText(name, r.name);
            }
            size_t n = std::min<size_t>(strnlen(name, sizeof name), 255);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), name, name + n);
            break;
        }
        case 1002: ok = copy(1); break;
        case 1005:
        case 1040:
        case 1041:
        case 1042: ok = copy(8); break;
        case 1010:
        case 1011:
        case 1012:
        case 1013: ok = copy(24); break;
        case 1070: ok = copy(2); break;
        case 1071: ok = copy(4); break;
        // An unknown code has no known length, so conversion ends here: its code byte is taken
        // back and the items before it are kept.
        default: out.pop_back(); return true;
        }
        if (!ok)
            return false;
    }
    return true;
}

// A VIEWPORT's number is its place in the viewport entity header chain (0 when it is off, -1 when
// the chain does not hold it).
void NumberViewport(const DwgReaderState& s, int32_t position, DwgKitViewportData& v)
{
    // Viewports that are off still take a place: a chain of on, off, on gives 1, 0 and 3. When the
    // position is not found, onFlag keeps its value.
    v.status = -1;
    for (size_t i = 0; i < s.vpChain.size(); ++i) {
        if (s.vpChain[i].first != position)
            continue;
        v.onFlag = s.vpChain[i].second ? 1 : 0;
        v.status = v.onFlag ? static_cast<int16_t>(i + 1) : 0;
        return;
    }
}

bool AcceptedType(int type)
{
    return (type >= 1 && type <= 4) || (type >= 7 && type <= 9) || (type >= 11 && type <= 24);
}

int EntityError(DwgKitDrawing* d, uint32_t error)
{
    // Zero also means the end of the entities, so a caller must look at entityError to tell the
    // two apart.
    d->entityError = static_cast<int>(error);
    return 0;
}

int NextEntity(DwgKitDrawing* d, DwgKitEntityRecord* e, DwgKitEntityData* data, uint8_t* hasXdata)
{
    // Returns 1 with the next live entity, looping over erased records and jumps, or 0 at the end
    // or on an error.
    DwgReaderState& s = State(d);
    const std::vector<uint8_t>& bytes = s.data;
    const int v = s.version;
    const uint32_t sectionError = s.insideBlock ? 129 : 55;
    *hasXdata = 0;
    while (true) {
        const size_t p = s.pos;
        // Outside blocks a pass covers two ranges, the entities section and the extras section
        // that jumps can lead to. A position in neither ends the pass.
        if (!s.insideBlock && p >= s.entitiesEnd && (p < s.extrasStart || p >= s.extrasEnd))
            return 0;
        if ((s.insideBlock && p >= s.blockEnd) || p >= bytes.size())
            return 0;
        const uint8_t kind = bytes[p];
        const int type = kind & 0x7F;
        // This end mark has to be tested first, as its type bits would otherwise count it as a
        // dropped entity.
        if (kind == 0xFF)
            return 0;
        // A record of an unknown kind ends the run; what it held is lost, and the load says so.
        if (!AcceptedType(type)) {
            ++s.droppedEntities;
            return 0;
        }
        if (bytes.size() - p < 8)
            return EntityError(d, sectionError);
        const uint8_t flags = bytes[p + 1];
        const size_t length = DwgKitRawShort(bytes.data() + p + 2);
        if (length < 8 || length > bytes.size() - p)
            return EntityError(d, sectionError);
        if (type == kR12JumpType) {
            // Inside a block the address counts from blockStart. Otherwise the top bit selects the
            // extras section: 0x80000040 is extrasStart + 0x40, while 0x1200 is file offset
            // 0x1200.
            uint32_t address = DwgKitRawLong(bytes.data() + p + 4);
            size_t base = s.insideBlock ? s.blockStart : ((address & 0x80000000u) ? s.extrasStart : 0);
            size_t target = base + (address & 0x3FFFFFF);
            if (target >= bytes.size() || !s.jumpTargets.insert(target).second)
                return EntityError(d, 282);
            s.pos = target;
            continue;
        }
        // AC1009 records end with a CRC, which must not be read as fields. The first 8 bytes reach
        // through the layer and option words.
        const size_t body = length - (v >= kDwgKitAC1009 ? 2 : 0);
        if (body < 8)
            return EntityError(d, sectionError);
        DwgR12In c(bytes.data() + p, body, v);
        DwgR12EntityRefs refs;
        c.At(4);
        c.RS(refs.layer);
        c.RS(c.opt);
        c.flags = flags;
        *e = DwgKitEntityRecord();
        data->Clear();
        e->type = static_cast<int16_t>(type);
        double elevation = 0;
        uint8_t extra = 0;
        std::vector<uint8_t> xdata;
        DwgR12EntityCommon(c, type, *e, refs, elevation, extra, xdata, false);
        DwgR12EntityFields(c, type, *e, *data, refs, s.entity, elevation);
        if (!c.ok) {
            if (c.textTooLong)
                DwgKitCallFatal(5);
            return EntityError(d, sectionError);
        }
        // The step uses the stored length, not the bytes the fields consumed. Until here pos still
        // points at this record, so a parse failure leaves it there.
        s.pos = p + length;
        if (kind & 0x80)
            continue;
        if (type == kDwgKit3dLine)
            e->type = kDwgKitLine;
        // p, the record's own file offset, is what the chain stores as entityPosition.
        if (type == kDwgKitViewport)
            NumberViewport(s, static_cast<int32_t>(p), data->viewport);
        if (type == kDwgKitBlock && refs.layer < 0)
            refs.layer = 0;
        // These indices hold until the next entity is read. s.xdata is rewritten only for an
        // entity with extended data, so it counts only when hasXdata is 1.
        s.entLayerIndex = refs.layer;
        s.entLinetypeIndex = refs.linetype;
        s.entStyleIndex = refs.style;
        s.entBlockIndex = refs.block;
        s.entDimStyleIndex = refs.dimStyle;
        if (!xdata.empty()) {
            if (!ConvertXdata(d, xdata, s.xdata))
                return EntityError(d, sectionError);
            *hasXdata = s.xdata.empty() ? 0 : 1;
        }
        return 1;
    }
}

// The context keeps a pointer to this table, so it has to outlive the context.
DwgKitReaderOps gDwgOps;

} // namespace

std::unique_ptr<DwgKitReadRefs> DwgKitNewDwgReaderState(std::vector<uint8_t> bytes)
{
    auto s = std::make_unique<DwgReaderState>();
    s->data = std::move(bytes);
    return s;
}

int DwgKitAuditDwg(const uint8_t* data, size_t size, int mode)
{
    char tag[7] = {};
    if (size >= 6)
        std::memcpy(tag, data, 6);
    int v = DwgKitLookupVersionTag(tag);
    if (v < kDwgKitAC1009) {
        DwgKitSetError(0);
        return -1;
    }
    int error = v == kDwgKitAC1009 ? AuditR12(data, size, mode) : DwgKitAuditDwgR13(data, size, mode);
    DwgKitSetError(static_cast<uint32_t>(error));
    return error != 0 ? 1 : 0;
}

int DwgKitAuditDwgFile(const char* path)
{
    DwgKitHostFile* f = DwgKitHostOpenRead(path);
    if (!f) {
        DwgKitSetError(3);
        return 1;
    }
    long length = DwgKitHostFileLength(f);
    std::vector<uint8_t> bytes(length > 0 ? static_cast<size_t>(length) : 0);
    // The file is asked for as one item of its whole length, so any result but 1 is a failure.
    bool read = bytes.empty() || DwgKitHostRead(bytes.data(), bytes.size(), 1, f) == 1;
    DwgKitHostClose(f);
    if (!read) {
        DwgKitSetError(3);
        return 1;
    }
    // A version too old for the audit (-1) is reported as 0.
    return DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull) == 1 ? 1 : 0;
}

void DwgKitInstallDwgReader()
{
    DwgKitReaderOps& o = gDwgOps;
    // Entries not assigned below keep their defaults, and a repeated call gives the same table.
    o = DwgKitReaderOps();
    o.readFileHeader = ReadFileHeader;
    o.nextLayer = NextLayer;
    o.nextLinetype = NextLinetype;
    o.nextShapeFile = NextStyle;
    o.nextView = NextView;
    o.nextUcs = NextUcs;
    o.nextVport = NextVport;
    o.nextRegApp = NextRegApp;
    o.nextDimStyle = NextDimStyle;
    o.nextBlockHeader = NextBlockHeader;
    o.nextEntity = NextEntity;
    o.beginLayers = BeginTable<kR12Layer>;
    o.beginLinetypes = BeginTable<kR12Linetype>;
    o.beginShapeFiles = BeginTable<kR12Style>;
    o.beginViews = BeginTable<kR12View>;
    o.beginUcses = BeginTable<kR12Ucs>;
    o.beginVports = BeginTable<kR12Vport>;
    o.beginRegApps = BeginTable<kR12RegApp>;
    o.beginDimStyles = BeginTable<kR12DimStyle>;
    o.beginBlockHeaders = BeginTable<kR12Block>;
    o.beginEntities = BeginEntities;
    o.beginBlockEntities = BeginBlockEntities;
    if (DwgKitContext* c = DwgKitCtx())
        c->dwgOps = &gDwgOps;
}
