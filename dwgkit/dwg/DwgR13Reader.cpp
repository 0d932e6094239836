#include "dwgkit/dwg/DwgR13Reader.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitReader.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgKitRawRead.h"
#include "dwgkit/dwg/DwgR13Entities.h"
#include "dwgkit/dwg/DwgR13Header.h"
#include "dwgkit/dwg/DwgR13Objects.h"
#include "dwgkit/dwg/DwgR13Tables.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Extended data of one object are kept up to this many bytes, as the DXF reader keeps them.
constexpr size_t kXdataLimit = 16384;

struct Block {
    DwgKitHandle header, block, first, last, endblk, xdictionary;
    bool space = false;
    DwgKitPoint3 base;
    std::string path;
    // The block's whole name, unique among the blocks: the key of the block in the drawing.
    std::string name;
};

// One object opened for reading: its frame read, the reader on its data part.
struct Frame {
    int type = 0;
    DwgKitHandle handle;
    DwgKitBitReader r;
    uint64_t handleBits = 0;
    // Where an object's reactor count starts: table records read it as part of their common fields.
    uint64_t reactorsBit = 0;
    int32_t reactors = 0;
    bool entity = false;
    std::vector<uint8_t> xdata;
    // An entity's graphics, as its proxy graphics: the size, the count and the commands.
    std::vector<uint8_t> graphics;
};

struct R13State : DwgKitReadRefs {
    size_t Position() const override { return pos; }

    std::vector<uint8_t> data;
    size_t pos = 0;
    int version = 6;
    DwgR13HeaderRefs hdr;
    uint32_t classesAddress = 0, mapAddress = 0;
    // Object map: handle value and file offset, sorted by handle.
    std::vector<std::pair<uint64_t, uint32_t>> map;
    size_t lastEntry = 0;
    std::vector<DwgKitHandle> entries[10];
    size_t cursor[10] = {};
    std::unordered_map<uint64_t, std::string> appNames, layerNames;
    std::unordered_map<int, bool> classIsEntity;
    std::vector<DwgKitClassRecord> classes;
    size_t classCursor = 0;
    int16_t zombieObject = 0, zombieEntity = 0;
    std::vector<Block> blocks;
    size_t blockCursor = 0;
    // Viewport entities by handle: on, and their number in the viewport entity header chain.
    std::unordered_map<uint64_t, std::pair<bool, int16_t>> viewports;

    // The entity walk: chains still to read (first, last), the owned entities of the current parent.
    std::vector<std::pair<DwgKitHandle, DwgKitHandle>> chains;
    size_t chainIndex = 0;
    DwgKitHandle mainNext, mainLast;
    bool mainDone = true;
    DwgKitHandle childNext, childLast, seqend;
    bool inChildren = false;
    // Objects met by the current walk: entry i tells for map entry i the walk that met it last, so a
    // new walk forgets them all without clearing anything.
    std::vector<uint32_t> seenBy;
    uint32_t walk = 0;
    DwgR13EntityLinks links;
    const Block* currentBlock = nullptr;

    std::vector<DwgKitHandle> objects;
    size_t objectCursor = 0;
    // The frame the entity walk reads each entity through (every field is set by OpenObject).
    Frame entityFrame;
    // One application's extended data as read and as converted: kept for their room, which most
    // entities of a drawing with extended data would otherwise take and give back.
    std::vector<uint8_t> xdataRead, xdataItems;
};

R13State& StateR13(DwgKitDrawing* d) { return static_cast<R13State&>(*d->dwgState); }

// The object map entry of a handle, or the map's size when it has none. The walks mostly go from one
// handle to the next, so the entry after the last one found is tried first.
size_t FindEntry(R13State& s, const DwgKitHandle& h)
{
    if (h.IsNull())
        return s.map.size();
    const uint64_t value = h.Value();
    if (s.lastEntry + 1 < s.map.size() && s.map[s.lastEntry + 1].first == value)
        return ++s.lastEntry;
    auto it = std::lower_bound(s.map.begin(), s.map.end(), std::make_pair(h.Value(), uint32_t{0}));
    if (it == s.map.end() || it->first != value)
        return s.map.size();
    s.lastEntry = static_cast<size_t>(it - s.map.begin());
    return s.lastEntry;
}

bool Find(R13State& s, const DwgKitHandle& h, uint32_t* offset)
{
    size_t i = FindEntry(s, h);
    if (i == s.map.size())
        return false;
    *offset = s.map[i].second;
    return true;
}

// Turns one application's extended data into the loader's item form, where applications and layers
// are named.
bool ConvertXdata(R13State& s, const DwgKitHandle& app, const uint8_t* p, size_t n, std::vector<uint8_t>& out)
{
    auto name = [&](const std::unordered_map<uint64_t, std::string>& names, const DwgKitHandle& h) {
        auto it = names.find(h.Value());
        std::string text = it == names.end() ? std::string() : it->second;
        out.push_back(static_cast<uint8_t>(std::min<size_t>(text.size(), 255)));
        out.insert(out.end(), text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min<size_t>(text.size(), 255)));
    };
    out.push_back(1);
    name(s.appNames, app);
    size_t i = 0;
    auto copy = [&](size_t k) {
        if (n - i < k)
            return false;
        out.insert(out.end(), p + i, p + i + k);
        i += k;
        return true;
    };
    while (i < n) {
        uint8_t code = p[i++];
        out.push_back(code);
        bool ok = true;
        switch (code + 1000) {
        case 1000: {
            if (n - i < 3)
                return false;
            uint8_t len = p[i];
            i += 3;
            out.push_back(len);
            ok = copy(len);
            break;
        }
        case 1003: {
            if (n - i < 8)
                return false;
            DwgKitHandle h;
            std::memcpy(h.b, p + i, 8);
            i += 8;
            name(s.layerNames, h);
            break;
        }
        case 1002: ok = copy(1); break;
        case 1004: ok = i < n && copy(size_t{1} + p[i]); break;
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
        default: return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Reads the frame of the object at a file offset: size, type, handle, extended data, graphics, size
// in bits and (objects) the reactor count. The object is read at its true size from the image.
bool OpenObject(R13State& s, uint32_t offset, Frame& f)
{
    const std::vector<uint8_t>& b = s.data;
    if (offset < 2 || static_cast<size_t>(offset) + 2 > b.size())
        return false;
    size_t head = 2;
    size_t size = DwgKitRawShort(b.data() + offset);
    if (size & 0x8000) {
        if (static_cast<size_t>(offset) + 4 > b.size())
            return false;
        size = (size & 0x7FFF) + static_cast<size_t>(DwgKitRawShort(b.data() + offset + 2)) * 0x8000;
        head = 4;
    }
    if (size > b.size() - offset - head)
        return false;
    DwgKitBitReaderOpen(f.r, b.data() + offset + head, size, b.size() - offset - head);
    f.type = static_cast<uint16_t>(DwgKitReadBitShort(f.r));
    DwgKitReadHandle(f.r, &f.handle, nullptr);
    f.xdata.clear();
    bool overflow = false;
    while (!f.r.overrun) {
        uint16_t n = static_cast<uint16_t>(DwgKitReadBitShort(f.r));
        if (n == 0)
            break;
        DwgKitHandle app;
        DwgKitReadHandle(f.r, &app, nullptr);
        if (DwgKitBitsLeft(f.r) < static_cast<uint64_t>(n) * 8)
            return false;
        std::vector<uint8_t>& bytes = s.xdataRead;
        std::vector<uint8_t>& items = s.xdataItems;
        bytes.resize(n);
        DwgKitReadRawBytes(f.r, bytes.data(), n);
        items.clear();
        if (!ConvertXdata(s, app, bytes.data(), n, items))
            return false;
        if (f.xdata.size() + items.size() > kXdataLimit)
            overflow = true;
        if (!overflow)
            f.xdata.insert(f.xdata.end(), items.begin(), items.end());
    }
    // Types below 48 are entities, the dictionary (42) aside.
    auto classEntity = [&] {
        auto cls = s.classIsEntity.find(f.type);
        return cls != s.classIsEntity.end() && cls->second;
    };
    const bool entity = f.entity =
        (f.type < 48 && f.type != kR13Dictionary) || f.type == kDwgKitProxyEntity || (f.type >= 48 && classEntity());
    f.graphics.clear();
    if (entity && DwgKitReadBit(f.r)) {
        uint32_t graphics = static_cast<uint32_t>(DwgKitReadRawLong(f.r));
        if (DwgKitBitsLeft(f.r) < static_cast<uint64_t>(graphics) * 8)
            return false;
        f.graphics.resize(graphics);
        DwgKitReadRawBytes(f.r, f.graphics.data(), graphics);
    }
    f.handleBits = static_cast<uint32_t>(DwgKitReadRawLong(f.r));
    f.reactorsBit = f.r.bit;
    f.reactors = entity ? 0 : DwgKitReadBitLong(f.r);
    return !f.r.overrun && f.handleBits <= static_cast<uint64_t>(size) * 8 && f.handleBits >= f.r.bit;
}

// The type of the object at a file offset, -1 when it cannot be read.
int PeekType(const R13State& s, uint32_t offset)
{
    const std::vector<uint8_t>& b = s.data;
    if (static_cast<size_t>(offset) + 4 > b.size())
        return -1;
    const size_t head = (DwgKitRawShort(b.data() + offset) & 0x8000) ? 4 : 2;
    if (static_cast<size_t>(offset) + head + 3 > b.size())
        return -1;
    // The type's bits end within three bytes; the bytes after them may be loaded with them.
    DwgKitBitReader r;
    DwgKitBitReaderOpen(r, b.data() + offset + head, 3, b.size() - offset - head);
    return static_cast<uint16_t>(DwgKitReadBitShort(r));
}

bool OpenByHandle(R13State& s, const DwgKitHandle& h, Frame& f)
{
    uint32_t offset = 0;
    return Find(s, h, &offset) && OpenObject(s, offset, f);
}

void ToHandles(Frame& f) { f.r.bit = f.handleBits; }
void ToRecord(Frame& f) { f.r.bit = f.reactorsBit; }

// ---- File header --------------------------------------------------------------------------------

bool ReadMap(R13State& s)
{
    const std::vector<uint8_t>& b = s.data;
    size_t pos = s.mapAddress;
    s.map.clear();
    while (pos + 2 <= b.size()) {
        size_t size = (static_cast<size_t>(b[pos]) << 8) | b[pos + 1];
        if (size <= 2)
            break;
        if (size > b.size() - pos)
            return false;
        size_t end = pos + size;
        size_t at = pos + 2;
        DwgKitHandle handle;
        int64_t offset = 0;
        while (at < end) {
            DwgKitHandle delta;
            int32_t step = 0;
            int n = DwgKitReadModularChar(b.data() + at, end - at, &delta);
            if (n == 0)
                return false;
            at += static_cast<size_t>(n);
            n = DwgKitReadSignedModularChar(b.data() + at, end - at, &step);
            if (n == 0)
                return false;
            at += static_cast<size_t>(n);
            DwgKitHandleAdd(handle, delta, &handle);
            offset += step;
            if (offset < 0 || offset > static_cast<int64_t>(b.size()))
                return false;
            s.map.emplace_back(handle.Value(), static_cast<uint32_t>(offset));
        }
        pos = end + 2;
    }
    // Our own files list the objects in handle order already.
    if (!std::is_sorted(s.map.begin(), s.map.end()))
        std::sort(s.map.begin(), s.map.end());
    return true;
}

bool ReadClasses(R13State& s, uint32_t address, uint32_t sectionSize)
{
    const std::vector<uint8_t>& b = s.data;
    if (static_cast<size_t>(address) + 20 > b.size() || sectionSize < 20)
        return true;
    uint32_t size = DwgKitRawLong(b.data() + address + 16);
    if (size > b.size() - address - 20)
        return false;
    DwgKitBitReader r;
    DwgKitBitReaderOpen(r, b.data() + address + 20, size);
    DwgR13In c(r, s.version);
    while (DwgKitBitsLeft(r) >= 32 && c.Good()) {
        DwgKitClassRecord k;
        c.BS(k.number);
        c.BS(k.proxyFlags);
        c.TV(k.appName, sizeof k.appName);
        c.TV(k.className, sizeof k.className);
        c.TV(k.dxfName, sizeof k.dxfName);
        c.B(k.wasProxy);
        int16_t id = 0;
        c.BS(id);
        if (!c.Good())
            return !c.textTooLong;
        k.itemKind = id == 0x1F2 ? kDwgKitProxyEntity : kDwgKitProxyObject;
        s.classIsEntity[k.number] = id == 0x1F2;
        if (std::strcmp(k.className, "AcDbDxfZombieObject") == 0)
            s.zombieObject = k.number;
        if (std::strcmp(k.className, "AcDbDxfZombieEntity") == 0)
            s.zombieEntity = k.number;
        s.classes.push_back(k);
    }
    return true;
}

// The entry handles of a control object, null entries left out.
bool ReadControl(R13State& s, int index)
{
    Frame f;
    if (!OpenByHandle(s, s.hdr.control[index], f))
        return false;
    int32_t count = DwgKitReadBitLong(f.r);
    ToHandles(f);
    DwgR13In c(f.r, s.version);
    c.self = f.handle;
    DwgKitHandle owner, xdict;
    c.Rel(owner, 4);
    for (int32_t i = 0; i < f.reactors && c.Good(); ++i)
        c.H(xdict, 4);
    c.H(xdict, 3);
    // The viewport control lists a null entry first; the block and linetype controls add their
    // hard-owned entries after the counted ones.
    while (DwgKitBitsLeft(f.r) >= 8 && c.Good()) {
        DwgKitHandle h;
        c.H(h, 2);
        if (!h.IsNull())
            s.entries[index].push_back(h);
    }
    (void)count;
    return c.Good();
}

// Names of applications and layers, which extended data refer to by handle.
void ReadNames(R13State& s, int index, std::unordered_map<uint64_t, std::string>& names)
{
    for (const DwgKitHandle& h : s.entries[index]) {
        Frame f;
        if (!OpenByHandle(s, h, f))
            continue;
        ToRecord(f);
        DwgR13In c(f.r, s.version);
        int32_t reactors = 0;
        c.BL(reactors);
        char name[kDwgKitNameSize];
        c.TV(name, sizeof name);
        if (c.Good())
            names[h.Value()] = name;
    }
}

// The common head of an entity's data: the entity mode, the reactor count, the by-layer linetype and
// no-links flags, colour, linetype scale and invisibility.
struct EntityHead {
    int mode = 0;
    int16_t bylayer = 0, noLinks = 0, invisible = 0;
};

void ReadEntityHead(DwgR13In& c, Frame& f, EntityHead& head, DwgKitEntityRecord& e)
{
    head.mode = DwgKitReadBit(f.r) << 1;
    head.mode |= DwgKitReadBit(f.r);
    c.BL(e.reactorCount);
    c.Count(e.reactorCount, 8);
    c.B(head.bylayer);
    c.B(head.noLinks);
    c.BS(e.colour);
    c.BD(e.linetypeScale);
    c.BS(head.invisible);
}

// The name a BLOCK entity carries, empty when it cannot be read.
std::string BlockEntityName(R13State& s, const DwgKitHandle& h)
{
    Frame f;
    if (!OpenByHandle(s, h, f) || !f.entity || f.type != kR13Block)
        return {};
    DwgR13In c(f.r, s.version);
    c.self = f.handle;
    EntityHead head;
    DwgKitEntityRecord e;
    ReadEntityHead(c, f, head, e);
    char name[kDwgKitNameSize] = {};
    c.TV(name, sizeof name);
    return c.Good() ? std::string(name) : std::string();
}

bool IsKindOnly(const std::string& name) { return name.size() <= 2 && !name.empty() && name[0] == '*'; }

bool IsSpaceBlockName(const std::string& name)
{
    return DwgKitCompareNoCase(name.c_str(), "*MODEL_SPACE") == 0 ||
           DwgKitCompareNoCase(name.c_str(), "*PAPER_SPACE") == 0;
}

std::string UpperName(const std::string& name)
{
    std::string key = name;
    for (char& ch : key)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return key;
}

// Anonymous block headers of other programs keep only the kind ("*D", "*U", ...); the whole name
// ("*D4") is in the block's BLOCK entity. A block named by neither, by a name another block took or
// by a space's name while it is no space, gets its kind and its place in the block table, as files
// before R13 number theirs.
void NameBlocks(R13State& s)
{
    std::set<std::string> taken;
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        Block& b = s.blocks[i];
        const bool falseSpace = !b.space && IsSpaceBlockName(b.name);
        if (IsKindOnly(b.name) || falseSpace) {
            std::string whole = BlockEntityName(s, b.block);
            if (whole.size() > 2 && whole.size() < kDwgKitNameSize &&
                DwgKitCompareNoCase(whole.substr(0, 2).c_str(), b.name.c_str()) == 0 && !IsSpaceBlockName(whole))
                b.name = whole;
        }
        const bool anonymous = !b.space && !b.name.empty() && b.name[0] == '*';
        if (anonymous && (IsKindOnly(b.name) || IsSpaceBlockName(b.name) || taken.count(UpperName(b.name)))) {
            const std::string kind = b.name.substr(0, 2);
            size_t number = i;
            while (taken.count(UpperName(kind + std::to_string(number))))
                ++number;
            b.name = kind + std::to_string(number);
        }
        taken.insert(UpperName(b.name));
        s.blockRecords.push_back({b.name, b.header, b.xdictionary});
    }
}

bool ReadBlockList(R13State& s)
{
    for (const DwgKitHandle& h : s.entries[0]) {
        Frame f;
        if (!OpenByHandle(s, h, f) || f.type != kR13BlockHeader)
            return false;
        ToRecord(f);
        DwgR13In c(f.r, s.version);
        c.self = f.handle;
        DwgKitBlockHeaderRecord r;
        Block b;
        char path[kDwgKitPathSize];
        DwgR13RecordPrefix(c, r, r.name, sizeof r.name);
        DwgR13BlockHeaderFields(c, r, b.base, path, sizeof path);
        ToHandles(f);
        DwgKitHandle owner, xrefBlock;
        DwgR13RecordHandles(c, r, owner, xrefBlock);
        DwgKitBlobFree(r.reactors);
        c.H(b.block, 3);
        if (!(r.flags & (4 | 8))) {
            c.H(b.first, 4);
            c.H(b.last, 4);
        }
        c.H(b.endblk, 3);
        if (!c.Good())
            return false;
        b.header = f.handle;
        b.xdictionary = r.xdictionary;
        b.space = h == s.hdr.modelBlock || h == s.hdr.paperBlock;
        b.path = path;
        b.name = r.name;
        s.blocks.push_back(b);
    }
    NameBlocks(s);
    return true;
}

// The viewport entity header chain from its leading entry; it stops at a repeated header, a broken
// link or the 49th step.
void ReadVpChain(R13State& s)
{
    if (s.entries[9].empty())
        return;
    std::set<uint64_t> met;
    DwgKitHandle h = s.entries[9][0];
    int16_t number = 0;
    for (int step = 0; step < 49 && !h.IsNull() && met.insert(h.Value()).second; ++step) {
        Frame f;
        if (!OpenByHandle(s, h, f) || f.type != kR13VpEntHeader)
            return;
        ToRecord(f);
        DwgR13In c(f.r, s.version);
        c.self = f.handle;
        int32_t reactors = 0;
        char name[kDwgKitNameSize];
        int16_t flag64 = 0, xref = 0, dependent = 0, on = 0;
        c.BL(reactors);
        c.TV(name, sizeof name);
        c.B(flag64);
        c.BS(xref);
        c.B(dependent);
        c.B(on);
        ToHandles(f);
        DwgKitHandle owner, none, entity, next;
        c.Rel(owner, 4);
        c.H(none, 3);
        c.H(none, 5);
        c.H(entity, 4);
        c.H(next, 5);
        if (!c.Good())
            return;
        if (!entity.IsNull())
            s.viewports[entity.Value()] = {on != 0, ++number};
        h = next;
    }
}

// The preview pictures: a count of items after the sentinel and the size, each a code with a start
// and a size (1 the header data, 2 the BMP, 3 the WMF). A picture outside the file is left out; an
// item of another code ends the list, since its length is unknown.
void ReadPreview(DwgKitDrawing* d, const std::vector<uint8_t>& b, uint32_t address)
{
    d->previewBmp.clear();
    d->previewWmf.clear();
    if (address == 0 || static_cast<size_t>(address) + 21 > b.size())
        return;
    const int count = b[address + 20];
    size_t at = static_cast<size_t>(address) + 21;
    for (int i = 0; i < count && at < b.size(); ++i) {
        const uint8_t code = b[at++];
        if (code < 1 || code > 3 || at + 8 > b.size())
            return;
        const uint32_t start = DwgKitRawLong(b.data() + at), size = DwgKitRawLong(b.data() + at + 4);
        at += 8;
        if (code == 1 || start > b.size() || size > b.size() - start)
            continue;
        std::vector<uint8_t>& picture = code == 2 ? d->previewBmp : d->previewWmf;
        picture.assign(b.begin() + start, b.begin() + start + size);
    }
}

int ReadFileHeaderR13(DwgKitDrawing* d)
{
    R13State& s = StateR13(d);
    const std::vector<uint8_t>& b = s.data;
    DwgKitHeaderRecord& h = *d->header;
    DwgKitHeaderDefaults(&h);
    char tag[7] = {};
    std::memcpy(tag, b.data(), 6);
    const bool beta = std::strcmp(tag, "AC1013") == 0;
    if (beta && !DwgKitCtx()->betaFlag)
        return DwgKitFail(285);
    const int v = beta ? kDwgKitAC1014 : DwgKitLookupVersionTag(tag);
    if (v != kDwgKitAC1012 && v != kDwgKitAC1014)
        return DwgKitFail(8);
    d->version = s.version = v;
    DwgKitSetText(h.ACADVER, DwgKitVersionTag(v));
    if (b.size() < 25)
        return DwgKitFail(185);
    h.ACADMAINTVER = b[11] & 1;
    h.DWGCODEPAGE = static_cast<int16_t>(DwgKitRawShort(b.data() + 19));
    const int locators = static_cast<int8_t>(b[21]);
    if (locators < 3 || b.size() < 25 + static_cast<size_t>(locators) * 9)
        return DwgKitFail(185);
    uint32_t address[5] = {}, size[5] = {};
    for (int i = 0; i < locators; ++i) {
        const uint8_t* p = b.data() + 25 + 9 * i;
        uint32_t a = DwgKitRawLong(p + 1), n = DwgKitRawLong(p + 5);
        if (a > b.size())
            return DwgKitFail(i < 4 ? 185 : DwgKitLastError());
        if (i < 5) {
            address[i] = a;
            size[i] = n;
        }
    }
    // Header variables, read at their true size.
    if (static_cast<size_t>(address[0]) + 20 > b.size())
        return DwgKitFail(185);
    uint32_t headerSize = DwgKitRawLong(b.data() + address[0] + 16);
    if (headerSize > b.size() - address[0] - 20)
        return DwgKitFail(185);
    DwgKitBitReader r;
    DwgKitBitReaderOpen(r, b.data() + address[0] + 20, headerSize);
    DwgR13In c(r, v);
    DwgR13HeaderVars(c, h, s.hdr);
    if (!c.Good()) {
        if (c.textTooLong)
            DwgKitCallFatal(5);
        return DwgKitFail(185);
    }
    for (const DwgKitHandle& x : s.hdr.control)
        if (x.IsNull())
            return DwgKitFail(299);
    for (const DwgKitHandle* x : {&s.hdr.namedDict, &s.hdr.paperBlock, &s.hdr.modelBlock, &s.hdr.bylayer, &s.hdr.byblock})
        if (x->IsNull())
            return DwgKitFail(299);
    if (v == kDwgKitAC1014 && locators >= 5 && static_cast<size_t>(address[4]) + 3 <= b.size())
        h.MEASUREMENT = b[address[4] + 2];
    ReadPreview(d, b, DwgKitRawLong(b.data() + 13));
    s.mapAddress = address[2];
    if (!ReadClasses(s, address[1], size[1]))
        return DwgKitFail(47);
    if (!ReadMap(s))
        return DwgKitFail(185);
    // Every object may end in the handle index: growing it step by step costs more than the read.
    d->index.Reserve(s.map.size());
    for (int i = 0; i < 10; ++i)
        if (!ReadControl(s, i) && i != 9)
            return DwgKitFail(299);
    ReadVpChain(s);
    ReadNames(s, 7, s.appNames);
    ReadNames(s, 1, s.layerNames);
    if (!ReadBlockList(s))
        return DwgKitFail(54);
    const int toKit[9] = {kDwgKitTableBlockRecord, kDwgKitTableLayer, kDwgKitTableStyle, kDwgKitTableLtype,
                          kDwgKitTableView,        kDwgKitTableUcs,   kDwgKitTableVport, kDwgKitTableAppid,
                          kDwgKitTableDimstyle};
    for (int i = 0; i < 9; ++i) {
        d->tableCount[toKit[i]] = static_cast<uint32_t>(s.entries[i].size());
        d->tableControl[toKit[i]] = s.hdr.control[i];
    }
    d->tableControl[9] = s.hdr.control[9];
    d->groupDict = s.hdr.groupDict;
    d->mlineStyleDict = s.hdr.mlineDict;
    d->namedObjectDict = DwgKitHandle();
    d->fileHasHandles = true;
    d->fileHandseed = h.HANDSEED;
    d->visretain = h.VISRETAIN;
    s.entitiesStart = s.map.empty() ? 0 : std::min_element(s.map.begin(), s.map.end(), [](const auto& a, const auto& b) {
                                                  return a.second < b.second;
                                              })->second;
    s.entitiesEnd = s.mapAddress;
    s.byHandle = true;
    return 1;
}

// ---- Tables -------------------------------------------------------------------------------------

template <class R, class Fields, class Handles>
int NextRecordUnguarded(DwgKitDrawing* d, int index, int16_t type, R* r, uint8_t* hasXdata, Fields fields,
                        Handles handles);

template <class R, class Fields, class Handles>
int NextRecord(DwgKitDrawing* d, int index, int16_t type, R* r, uint8_t* hasXdata, Fields fields, Handles handles)
{
    try {
        return NextRecordUnguarded(d, index, type, r, hasXdata, fields, handles);
    } catch (...) {
        DwgKitBlobFree(r->reactors);
        r->reactors = nullptr;
        throw;
    }
}

template <class R, class Fields, class Handles>
int NextRecordUnguarded(DwgKitDrawing* d, int index, int16_t type, R* r, uint8_t* hasXdata, Fields fields,
                        Handles handles)
{
    R13State& s = StateR13(d);
    *hasXdata = 0;
    if (s.cursor[index] >= s.entries[index].size())
        return 0;
    const DwgKitHandle h = s.entries[index][s.cursor[index]++];
    Frame f;
    if (!OpenByHandle(s, h, f) || f.type != type)
        return 0;
    ToRecord(f);
    *r = R();
    DwgR13In c(f.r, s.version);
    c.self = f.handle;
    DwgR13RecordPrefix(c, *r, r->name, sizeof r->name);
    fields(c, *r);
    ToHandles(f);
    DwgKitHandle owner, xrefBlock;
    DwgR13RecordHandles(c, *r, owner, xrefBlock);
    handles(c, *r);
    if (!c.Good()) {
        if (c.textTooLong)
            DwgKitCallFatal(5);
        DwgKitBlobFree(r->reactors);
        r->reactors = nullptr;
        return 0;
    }
    r->handle = f.handle;
    s.xdata = f.xdata;
    *hasXdata = s.xdata.empty() ? 0 : 1;
    return 1;
}

template <int Index>
int BeginTableR13(DwgKitDrawing* d)
{
    StateR13(d).cursor[Index] = 0;
    return 1;
}

auto NoHandles = [](DwgR13In&, auto&) {};

int NextLayerR13(DwgKitDrawing* d, DwgKitLayerRecord* r, uint8_t* x)
{
    DwgKitHandle linetype;
    int ok = NextRecord(d, 1, kR13Layer, r, x, DwgR13LayerFields<DwgR13In>,
                        [&](DwgR13In& c, DwgKitLayerRecord&) { c.H(linetype, 5); });
    StateR13(d).layerLinetypeHandle = linetype;
    r->drawing = d;
    return ok;
}

int NextStyleR13(DwgKitDrawing* d, DwgKitShapeFileRecord* r, uint8_t* x)
{
    return NextRecord(d, 2, kR13Style, r, x, DwgR13StyleFields<DwgR13In>, NoHandles);
}

int NextLinetypeR13(DwgKitDrawing* d, DwgKitLinetypeRecord* r, uint8_t* x)
{
    return NextRecord(d, 3, kR13Linetype, r, x, DwgR13LinetypeFields<DwgR13In>, DwgR13LinetypeHandles<DwgR13In>);
}

int NextViewR13(DwgKitDrawing* d, DwgKitViewRecord* r, uint8_t* x)
{
    return NextRecord(d, 4, kR13View, r, x, DwgR13ViewFields<DwgR13In>, NoHandles);
}

int NextUcsR13(DwgKitDrawing* d, DwgKitUcsRecord* r, uint8_t* x)
{
    return NextRecord(d, 5, kR13Ucs, r, x, DwgR13UcsFields<DwgR13In>, NoHandles);
}

int NextVportR13(DwgKitDrawing* d, DwgKitVportRecord* r, uint8_t* x)
{
    return NextRecord(d, 6, kR13Vport, r, x, DwgR13VportFields<DwgR13In>, NoHandles);
}

int NextRegAppR13(DwgKitDrawing* d, DwgKitRegAppRecord* r, uint8_t* x)
{
    return NextRecord(
        d, 7, kR13Appid, r, x,
        [](DwgR13In& c, DwgKitRegAppRecord&) {
            uint8_t zero = 0;
            c.RC(zero);
        },
        NoHandles);
}

int NextDimStyleR13(DwgKitDrawing* d, DwgKitDimStyleRecord* r, uint8_t* x)
{
    return NextRecord(d, 8, kR13DimStyle, r, x, DwgR13DimStyleFields<DwgR13In>,
                      [](DwgR13In& c, DwgKitDimStyleRecord& rec) { c.H(rec.DIMTXSTY, 5); });
}

// A block header is given with its BLOCK entity's handle, as the loader expects; the record's own
// handle goes through the block record list.
int NextBlockHeaderR13(DwgKitDrawing* d, DwgKitBlockHeaderRecord* r, uint8_t* x)
{
    R13State& s = StateR13(d);
    *x = 0;
    if (s.blockCursor >= s.blocks.size())
        return 0;
    const size_t index = s.blockCursor++;
    const Block& b = s.blocks[index];
    Frame f;
    if (!OpenByHandle(s, b.header, f))
        return 0;
    ToRecord(f);
    *r = DwgKitBlockHeaderRecord();
    DwgR13In c(f.r, s.version);
    c.self = f.handle;
    DwgKitPoint3 base;
    char path[kDwgKitPathSize];
    DwgR13RecordPrefix(c, *r, r->name, sizeof r->name);
    DwgR13BlockHeaderFields(c, *r, base, path, sizeof path);
    DwgKitBlobFree(r->reactors);
    r->reactors = nullptr;
    r->reactorCount = 0;
    if (!c.Good())
        return 0;
    DwgKitSetText(r->name, b.name.c_str());
    r->handle = b.block;
    r->fileOffset = static_cast<uint32_t>(index);
    s.xdata = f.xdata;
    *x = s.xdata.empty() ? 0 : 1;
    return 1;
}

int BeginBlockHeadersR13(DwgKitDrawing* d)
{
    StateR13(d).blockCursor = 0;
    return 1;
}

// ---- Entities -----------------------------------------------------------------------------------

void StartWalk(R13State& s)
{
    s.chainIndex = 0;
    s.mainDone = true;
    s.inChildren = false;
    if (s.seenBy.size() != s.map.size())
        s.seenBy.assign(s.map.size(), 0);
    ++s.walk;
    s.links = DwgR13EntityLinks();
}

int BeginEntitiesR13(DwgKitDrawing* d)
{
    R13State& s = StateR13(d);
    StartWalk(s);
    s.chains.clear();
    s.insideBlock = false;
    s.currentBlock = nullptr;
    for (const Block& b : s.blocks)
        if (b.header == s.hdr.modelBlock)
            s.chains.emplace_back(b.first, b.last);
    for (const Block& b : s.blocks)
        if (b.header == s.hdr.paperBlock)
            s.chains.emplace_back(b.first, b.last);
    return 1;
}

// A block's walk: its BLOCK entity, its entities (none for the space blocks, whose entities the main
// walk reads) and its ENDBLK.
int BeginBlockEntitiesR13(DwgKitDrawing* d)
{
    R13State& s = StateR13(d);
    StartWalk(s);
    s.chains.clear();
    s.insideBlock = true;
    s.currentBlock = nullptr;
    if (s.blockOffset >= s.blocks.size())
        return 1;
    const Block& b = s.blocks[s.blockOffset];
    s.currentBlock = &b;
    s.chains.emplace_back(b.block, b.block);
    if (!b.space)
        s.chains.emplace_back(b.first, b.last);
    s.chains.emplace_back(b.endblk, b.endblk);
    return 1;
}

// The handle of the next entity to read, null at the end; owned tells whether it belongs to the
// complex entity read last (an attribute, a vertex or its SEQEND).
DwgKitHandle NextToRead(R13State& s, bool& owned)
{
    owned = true;
    if (s.inChildren) {
        if (!s.childNext.IsNull())
            return s.childNext;
        s.inChildren = false;
        if (!s.seqend.IsNull()) {
            DwgKitHandle h = s.seqend;
            s.seqend = DwgKitHandle();
            return h;
        }
    }
    owned = false;
    while (s.mainDone) {
        if (s.chainIndex >= s.chains.size())
            return DwgKitHandle();
        const auto& [first, last] = s.chains[s.chainIndex++];
        if (first.IsNull())
            continue;
        s.mainNext = first;
        s.mainLast = last;
        s.mainDone = false;
    }
    return s.mainNext;
}

bool IsGenericEntity(const R13State& s, int type, DwgKitDrawing* d)
{
    if (type == kDwgKitProxyEntity)
        return true;
    auto it = s.classIsEntity.find(type);
    return it != s.classIsEntity.end() && it->second && type != DwgKitHatchTypeCode(d) &&
           type != DwgKitImageTypeCode(d) && type != DwgKitOle2FrameTypeCode(d);
}

int EntityError(DwgKitDrawing* d)
{
    d->entityError = StateR13(d).insideBlock ? 129 : 55;
    return 0;
}

// A cleared record to copy: one built in place for every entity was cleared by a string store whose
// start costs more than the copy.
const DwgKitEntityRecord& EmptyEntityRecord()
{
    static const DwgKitEntityRecord record;
    return record;
}

int NextEntityUnguarded(DwgKitDrawing* d, DwgKitEntityRecord* e, DwgKitEntityData* data, uint8_t* hasXdata)
{
    R13State& s = StateR13(d);
    *hasXdata = 0;
    const int16_t lw = DwgKitLwPolylineTypeCode(d);
    while (true) {
        bool child = false;
        const DwgKitHandle h = NextToRead(s, child);
        if (h.IsNull())
            return 0;
        // A link to an object that is no entity fails the walk, as a broken link does; a handle met
        // twice would loop.
        const size_t entry = FindEntry(s, h);
        if (entry == s.map.size() || s.seenBy[entry] == s.walk)
            return EntityError(d);
        s.seenBy[entry] = s.walk;
        const uint32_t offset = s.map[entry].second;
        Frame& f = s.entityFrame;
        if (!OpenObject(s, offset, f) || !f.entity)
            return EntityError(d);
        // The load progress follows the entities through the object data.
        s.pos = offset;
        *e = EmptyEntityRecord();
        DwgR13In c(f.r, s.version);
        c.self = f.handle;
        EntityHead head;
        ReadEntityHead(c, f, head, *e);
        const int mode = head.mode;
        const int16_t bylayer = head.bylayer, noLinks = head.noLinks, invisible = head.invisible;
        int16_t type = DwgR13ToolkitType(f.type, lw);
        s.links.hatchCode = DwgKitHatchTypeCode(d);
        s.links.imageCode = DwgKitImageTypeCode(d);
        s.links.oleCode = DwgKitOle2FrameTypeCode(d);
        if (type == 0 && f.type != 0 &&
            (f.type == s.links.hatchCode || f.type == s.links.imageCode || f.type == s.links.oleCode))
            type = static_cast<int16_t>(f.type);
        // Proxy entities and classes without a layout here keep their data bits and references.
        const bool generic = type == 0 && IsGenericEntity(s, f.type, d);
        // They are proxy entities of their class, as the DXF reader keeps entities of classes it has
        // no reader for.
        if (generic)
            type = kDwgKitProxyEntity;
        // Only the fields of the entity's type are read and kept; a type without them clears all.
        const size_t stored = DwgKitEntityStoredSize(d, type);
        data->Clear(stored ? stored : sizeof data->raw);
        // The type goes in first: freeing the record on a failure looks at it.
        e->type = type;
        if (generic) {
            data->proxy.proxyClassId = kDwgKitProxyEntity;
            data->proxy.classNumber =
                f.type == s.zombieEntity || f.type == kDwgKitProxyEntity ? 0 : static_cast<int16_t>(f.type);
            DwgR13DataBits(c, data->proxy.stream, data->proxy.dataBits, f.handleBits - f.r.bit);
        } else if (type != 0) {
            s.links.dataEndBit = f.handleBits;
            DwgR13EntityFields(c, f.type, lw, *e, *data, s.links);
        }
        ToHandles(f);
        DwgKitHandle owner, prev, next;
        if (mode == 0)
            c.Rel(owner, 3);
        DwgR13Reactors(c, e->reactorCount, e->reactors);
        c.H(e->xdictionary, 3);
        c.H(e->layer, 5);
        if (bylayer)
            e->linetype = s.hdr.bylayer;
        else
            c.H(e->linetype, 5);
        if (noLinks) {
            DwgKitHandle one = DwgKitHandle::FromValue(1);
            DwgKitHandleSubtract(f.handle, one, &prev);
            DwgKitHandleAdd(f.handle, one, &next);
        } else {
            c.Rel(prev, 4);
            c.Rel(next, 4);
        }
        DwgR13EntityTypeHandles(c, f.type, *data, s.links);
        if (generic) {
            data->proxy.ids = DwgKitBlobNew();
            DwgR13Cursor curScope(DwgKitBlobOpenWrite(data->proxy.ids));
            DwgKitBlobCursor* cur = curScope.c;
            while (DwgKitBitsLeft(f.r) >= 8 && c.Good()) {
                DwgKitHandleRef ref;
                DwgKitReadHandleKind(f.r, &ref);
                DwgKitBlobWriteHandleRef(cur, ref);
                ++data->proxy.idCount;
            }
        }
        if (!c.Good()) {
            DwgKitFreeEntityData(d, e, data);
            if (c.textTooLong)
                DwgKitCallFatal(5);
            return EntityError(d);
        }
        // Move the walk on.
        if (child) {
            if (s.inChildren)
                s.childNext = f.handle == s.childLast ? DwgKitHandle() : next;
        } else if (f.handle == s.mainLast || next.IsNull() || next == f.handle) {
            s.mainDone = true;
        } else {
            s.mainNext = next;
        }
        const bool parent = (f.type == kR13Insert || f.type == kR13Minsert) ? data->insert.attributesFollow != 0
                                                                             : (f.type >= kR13Polyline2d && f.type <= kR13Polyline3d) ||
                                                                                   f.type == kR13PolylinePface ||
                                                                                   f.type == kR13PolylineMesh;
        if (parent && !child) {
            s.inChildren = true;
            s.childNext = s.links.firstOwned;
            s.childLast = s.links.lastOwned;
            s.seqend = s.links.seqend;
        }
        if (type == 0) {
            // An entity type without a layout here is passed over; the load counts it.
            ++s.droppedEntities;
            DwgKitFreeEntityData(d, e, data);
            continue;
        }
        e->type = type;
        e->handle = f.handle;
        if (mode == 1)
            e->flags |= kDwgKitEntityPaperSpace;
        if (invisible & 1)
            e->flags |= kDwgKitEntityInvisible;
        DwgR13NormaliseExtrusion(*e);
        if (!f.graphics.empty() && (generic || type == s.links.imageCode)) {
            DwgKitBlob*& graphics = generic ? data->proxy.graphics : data->image.graphics;
            graphics = DwgKitBlobNew();
            graphics->bytes = f.graphics;
            // The toolkit keeps the head of its graphics as zeros; writers fill in size and count.
            std::fill(graphics->bytes.begin(), graphics->bytes.begin() + std::min<size_t>(8, graphics->bytes.size()), 0);
        }
        if (type == kDwgKitBlock && s.currentBlock) {
            if (IsKindOnly(data->block.name))
                DwgKitSetText(data->block.name, s.currentBlock->name.c_str());
            data->block.base = s.currentBlock->base;
            DwgKitSetText(data->block.xrefPath, s.currentBlock->path.c_str());
        }
        if (type == kDwgKitViewport) {
            // Its number is its place in the header chain (0 when off, -1 when the chain lacks it).
            auto it = s.viewports.find(f.handle.Value());
            data->viewport.dependency = -1;
            data->viewport.status = -1;
            if (it != s.viewports.end()) {
                data->viewport.onFlag = it->second.first ? 1 : 0;
                data->viewport.status = it->second.first ? it->second.second : 0;
            }
        }
        if (type == kDwgKitPolyline && f.type == kR13Polyline2d) {
            s.links.polyStartWidth = data->polyline.startWidth;
            s.links.polyEndWidth = data->polyline.endWidth;
        }
        // The frame takes the room of the last entity's extended data for the next one.
        s.xdata.swap(f.xdata);
        *hasXdata = s.xdata.empty() ? 0 : 1;
        return 1;
    }
}

// Parts of other entities and of blocks: not counted on their own.
bool IsEntityPart(int type)
{
    return type == kR13Block || type == kR13Endblk || type == kR13Seqend || (type >= kR13Vertex2d && type <= kR13PfaceFace);
}

// Entities of the file that no walk reached: in no chain of a space or a block, or in a block that
// the loader left out.
uint32_t CountUnreachedR13(DwgKitDrawing* d)
{
    R13State& s = StateR13(d);
    if (s.seenBy.size() != s.map.size())
        s.seenBy.assign(s.map.size(), 0);
    uint32_t count = 0;
    Frame f;
    for (size_t i = 0; i < s.map.size(); ++i)
        if (s.seenBy[i] == 0 && OpenObject(s, s.map[i].second, f) && f.entity && !IsEntityPart(f.type))
            ++count;
    return count;
}

// ---- Classes and objects ------------------------------------------------------------------------

int BeginClassesR13(DwgKitDrawing* d)
{
    StateR13(d).classCursor = 0;
    return 1;
}

int NextClass(DwgKitDrawing* d, DwgKitClassRecord* r, uint8_t* x)
{
    R13State& s = StateR13(d);
    *x = 0;
    if (s.classCursor >= s.classes.size())
        return 0;
    *r = s.classes[s.classCursor++];
    return 1;
}

bool IsObjectType(const R13State& s, int type)
{
    if (type == kR13Dictionary || type == kR13Group || type == kR13MlineStyle || type == kDwgKitProxyObject)
        return true;
    auto it = s.classIsEntity.find(type);
    return type >= 500 && it != s.classIsEntity.end() && !it->second;
}

// The named-object dictionary first, then the other objects in file order (the order of the
// drawing's object list when we wrote the file).
int BeginObjectsR13(DwgKitDrawing* d)
{
    R13State& s = StateR13(d);
    s.objects.clear();
    s.objectCursor = 0;
    s.objects.push_back(s.hdr.namedDict);
    std::vector<std::pair<uint32_t, uint64_t>> found;
    for (const auto& [handle, offset] : s.map)
        if (handle != s.hdr.namedDict.Value() && IsObjectType(s, PeekType(s, offset)))
            found.emplace_back(offset, handle);
    std::sort(found.begin(), found.end());
    for (const auto& [offset, handle] : found)
        s.objects.push_back(DwgKitHandle::FromValue(handle));
    return 1;
}

int16_t KindOf(const R13State& s, int type)
{
    switch (type) {
    case kR13Dictionary: return kDwgKitObjDictionary;
    case kR13Group: return kDwgKitObjGroup;
    case kR13MlineStyle: return kDwgKitObjMlineStyle;
    default: return static_cast<int16_t>(type == s.zombieObject && type != 0 ? kDwgKitProxyObject : type);
    }
}

int PeekObjectType(DwgKitDrawing* d)
{
    R13State& s = StateR13(d);
    while (s.objectCursor < s.objects.size()) {
        Frame f;
        if (OpenByHandle(s, s.objects[s.objectCursor], f))
            return KindOf(s, f.type);
        ++s.objectCursor;
    }
    return 0;
}

// Opens the object under the cursor and reads what every object starts and ends its handles with.
bool OpenCurrent(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata, Frame& f)
{
    R13State& s = StateR13(d);
    *hasXdata = 0;
    if (s.objectCursor >= s.objects.size() || !OpenByHandle(s, s.objects[s.objectCursor++], f))
        return false;
    DwgKitObjectDefaults(d, o, data);
    o->handle = f.handle;
    o->kind = KindOf(s, f.type);
    o->reactorCount = f.reactors;
    s.xdata = f.xdata;
    *hasXdata = s.xdata.empty() ? 0 : 1;
    return true;
}

bool ObjectHandles(DwgR13In& c, Frame& f, DwgKitObjectRecord* o)
{
    ToHandles(f);
    DwgKitHandle owner;
    c.Rel(owner, 4);
    if (!c.Count(o->reactorCount, 8))
        return false;
    DwgR13Reactors(c, o->reactorCount, o->reactors);
    c.H(o->xdictionary, 3);
    return c.Good();
}

int ReadDictionaryUnguarded(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* x)
{
    Frame f;
    if (!OpenCurrent(d, o, data, x, f) || f.type != kR13Dictionary)
        return 0;
    DwgR13In c(f.r, StateR13(d).version);
    c.self = f.handle;
    int32_t count = 0;
    c.BL(count);
    if (c.version >= kDwgKitAC1014) {
        uint8_t cloning = 0;
        c.RC(cloning);
    }
    if (!c.Count(count, 10))
        return 0;
    std::vector<DwgKitDicItem> items(static_cast<size_t>(count));
    for (DwgKitDicItem& i : items)
        c.TV(i.name, sizeof i.name);
    if (!c.Good() || !ObjectHandles(c, f, o))
        return 0;
    for (DwgKitDicItem& i : items)
        c.H(i.handle, 2);
    if (!c.Good())
        return 0;
    data->entryCount = count;
    data->items = DwgKitBlobNew();
    DwgR13Cursor curScope(DwgKitBlobOpenWrite(data->items));
    DwgKitBlobCursor* cur = curScope.c;
    for (DwgKitDicItem& i : items)
        DwgKitBlobWriteDicItem(cur, i);
    return 1;
}

int ReadGroupUnguarded(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* x)
{
    Frame f;
    if (!OpenCurrent(d, o, data, x, f) || f.type != kR13Group)
        return 0;
    DwgR13In c(f.r, StateR13(d).version);
    c.self = f.handle;
    c.TV(data->groupDescription, sizeof data->groupDescription);
    c.BS(data->unnamed);
    c.BS(data->selectable);
    c.BL(data->memberCount);
    if (!c.Good() || !ObjectHandles(c, f, o) || !c.Count(data->memberCount, 8))
        return 0;
    data->members = DwgKitBlobNew();
    DwgR13Cursor curScope(DwgKitBlobOpenWrite(data->members));
    DwgKitBlobCursor* cur = curScope.c;
    for (int32_t i = 0; i < data->memberCount; ++i) {
        DwgKitHandle h;
        c.H(h, 5);
        DwgKitBlobWriteHandle(cur, h);
    }
    return c.Good() ? 1 : 0;
}

int16_t MlineFlagsFromDwg(int16_t f)
{
    const int pairs[][2] = {{1, 2}, {2, 1}, {16, 16}, {64, 32}, {32, 64}, {256, 256}, {1024, 512}, {512, 1024}};
    int16_t out = 0;
    for (const auto& p : pairs)
        if (f & p[0])
            out = static_cast<int16_t>(out | p[1]);
    return out;
}

int ReadMlineStyleUnguarded(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* x)
{
    Frame f;
    if (!OpenCurrent(d, o, data, x, f) || f.type != kR13MlineStyle)
        return 0;
    DwgR13In c(f.r, StateR13(d).version);
    c.self = f.handle;
    c.TV(data->name, sizeof data->name);
    c.TV(data->description, sizeof data->description);
    int16_t flags = 0;
    c.BS(flags);
    data->flags = MlineFlagsFromDwg(flags);
    c.BS(data->fillColour);
    c.BD(data->startAngle);
    c.BD(data->endAngle);
    c.RC(data->elementCount);
    if (!c.Count(data->elementCount, 6))
        return 0;
    data->elements = DwgKitBlobNew();
    DwgR13Cursor curScope(DwgKitBlobOpenWrite(data->elements));
    DwgKitBlobCursor* cur = curScope.c;
    for (int i = 0; i < data->elementCount; ++i) {
        DwgKitMlineElement el{};
        c.BD(el.offset);
        c.BS(el.colour);
        c.BS(el.linetypeIndex);
        DwgKitBlobWrite(cur, &el, sizeof el);
    }
    return c.Good() && ObjectHandles(c, f, o) ? 1 : 0;
}

// Extended records keep their bytes; other objects keep their data part as a bit string and their
// further handles as identifiers.
int ReadClassObjectUnguarded(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* x)
{
    Frame f;
    if (!OpenCurrent(d, o, data, x, f))
        return 0;
    DwgR13In c(f.r, StateR13(d).version);
    c.self = f.handle;
    data->classNumber = static_cast<int16_t>(f.type);
    auto is = [&](int code) { return o->kind == d->classCodes[code] && o->kind != 0; };
    if (is(kDwgKitClassImageDef) || is(kDwgKitClassRasterVariables)) {
        if (is(kDwgKitClassImageDef))
            DwgR13ImageDefFields(c, *data);
        else
            DwgR13RasterVariablesFields(c, *data);
        return c.Good() && ObjectHandles(c, f, o) ? 1 : 0;
    }
    if (is(kDwgKitClassImageDefReactor)) {
        c.BL(data->classVersion);
        ToHandles(f);
        DwgKitHandle image;
        c.Rel(image, 4);
        data->data = DwgKitBlobNew();
        data->data->bytes.assign(image.b, image.b + 8);
        // Its owner, the image, is its reactor in the drawing.
        o->reactors = DwgKitBlobNew();
        o->reactors->bytes.assign(image.b, image.b + 8);
        o->reactorCount = 1;
        return c.Good() ? 1 : 0;
    }
    if (const int cls = DwgR13FieldObjectClass(d, o->kind); cls >= 0) {
        DwgR13FieldObjectData(c, cls, *data, f.handleBits);
        if (!c.Good() || !ObjectHandles(c, f, o))
            return 0;
        DwgR13FieldObjectHandles(c, cls, *data);
        return c.Good() ? 1 : 0;
    }
    data->data = DwgKitBlobNew();
    if (o->kind == DwgKitXrecordTypeCode(d) && o->kind != 0) {
        int32_t size = 0;
        c.BL(size);
        if (!c.Count(size, 8))
            return 0;
        data->data->bytes.resize(static_cast<size_t>(size));
        c.Raw(data->data->bytes.data(), data->data->bytes.size());
        data->dataBits = size * 8;
        return ObjectHandles(c, f, o) ? 1 : 0;
    }
    const uint64_t bits = f.handleBits - f.r.bit;
    data->dataBits = static_cast<int32_t>(bits);
    data->data->bytes.assign(static_cast<size_t>((bits + 7) / 8), 0);
    DwgKitReadRawBytes(f.r, data->data->bytes.data(), static_cast<size_t>(bits / 8));
    for (uint64_t i = 0; i < bits % 8; ++i)
        if (DwgKitReadBit(f.r))
            data->data->bytes[bits / 8] |= static_cast<uint8_t>(0x80 >> i);
    if (!ObjectHandles(c, f, o))
        return 0;
    data->ids = DwgKitBlobNew();
    DwgR13Cursor curScope(DwgKitBlobOpenWrite(data->ids));
    DwgKitBlobCursor* cur = curScope.c;
    while (DwgKitBitsLeft(f.r) >= 8 && c.Good()) {
        DwgKitHandleRef ref;
        DwgKitReadHandleKind(f.r, &ref);
        DwgKitBlobWriteHandleRef(cur, ref);
        ++data->idCount;
    }
    return c.Good() ? 1 : 0;
}

// Running out of memory in the middle of a record frees what the record holds before the load
// unwinds.
template <class Fn, class Cleanup>
int FreeOnThrow(Fn fn, Cleanup cleanup)
{
    try {
        return fn();
    } catch (...) {
        cleanup();
        throw;
    }
}

int NextEntityR13(DwgKitDrawing* d, DwgKitEntityRecord* e, DwgKitEntityData* data, uint8_t* x)
{
    return FreeOnThrow([&] { return NextEntityUnguarded(d, e, data, x); },
                       [&] { DwgKitFreeEntityData(d, e, data); });
}

#define DWGKIT_GUARDED_OBJECT_READER(Name)                                                                \
    int Name(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* x)                 \
    {                                                                                                     \
        return FreeOnThrow([&] { return Name##Unguarded(d, o, data, x); },                               \
                           [&] { DwgKitFreeObjectData(o, data); });                                       \
    }
DWGKIT_GUARDED_OBJECT_READER(ReadDictionary)
DWGKIT_GUARDED_OBJECT_READER(ReadGroup)
DWGKIT_GUARDED_OBJECT_READER(ReadMlineStyle)
DWGKIT_GUARDED_OBJECT_READER(ReadClassObject)
#undef DWGKIT_GUARDED_OBJECT_READER

DwgKitReaderOps gR13Ops;

void InstallOps()
{
    DwgKitReaderOps& o = gR13Ops;
    o = DwgKitReaderOps();
    o.readFileHeader = ReadFileHeaderR13;
    o.nextLayer = NextLayerR13;
    o.nextLinetype = NextLinetypeR13;
    o.nextShapeFile = NextStyleR13;
    o.nextView = NextViewR13;
    o.nextUcs = NextUcsR13;
    o.nextVport = NextVportR13;
    o.nextRegApp = NextRegAppR13;
    o.nextDimStyle = NextDimStyleR13;
    o.nextBlockHeader = NextBlockHeaderR13;
    o.nextEntity = NextEntityR13;
    o.nextClass = NextClass;
    o.beginLayers = BeginTableR13<1>;
    o.beginShapeFiles = BeginTableR13<2>;
    o.beginLinetypes = BeginTableR13<3>;
    o.beginViews = BeginTableR13<4>;
    o.beginUcses = BeginTableR13<5>;
    o.beginVports = BeginTableR13<6>;
    o.beginRegApps = BeginTableR13<7>;
    o.beginDimStyles = BeginTableR13<8>;
    o.beginBlockHeaders = BeginBlockHeadersR13;
    o.beginEntities = BeginEntitiesR13;
    o.beginBlockEntities = BeginBlockEntitiesR13;
    o.beginClasses = BeginClassesR13;
    o.beginObjects = BeginObjectsR13;
    o.peekObjectType = PeekObjectType;
    o.readDictionary = ReadDictionary;
    o.readGroupObject = ReadGroup;
    o.readMlineStyle = ReadMlineStyle;
    o.readClassObject = ReadClassObject;
    o.countUnreachedEntities = CountUnreachedR13;
}

// ---- Audit --------------------------------------------------------------------------------------

int AuditObjects(const uint8_t* data, size_t size, uint32_t mapAddress)
{
    if (static_cast<size_t>(mapAddress) + 2 > size)
        return 200;
    DwgKitHandle h;
    int32_t offset = 0;
    size_t at = mapAddress + 2;
    int n = DwgKitReadModularChar(data + at, size - at, &h);
    if (n == 0)
        return 200;
    at += static_cast<size_t>(n);
    if (DwgKitReadSignedModularChar(data + at, size - at, &offset) == 0 || offset < 0)
        return 200;
    size_t pos = static_cast<size_t>(offset);
    while (pos < mapAddress) {
        if (pos + 2 > size)
            return 200;
        size_t head = 2, length = DwgKitRawShort(data + pos);
        if (length & 0x8000) {
            if (pos + 4 > size)
                return 200;
            length = (length & 0x7FFF) + static_cast<size_t>(DwgKitRawShort(data + pos + 2)) * 0x8000;
            head = 4;
        }
        if (length > size - pos - head || size - pos - head - length < 2)
            return 200;
        const size_t total = head + length;
        if (DwgKitCrc16(0xC0C1, data + pos, total) != DwgKitRawShort(data + pos + total))
            return 200;
        pos += total + 2;
    }
    return 0;
}

} // namespace

int DwgKitReadDwgR13FileHeader(DwgKitDrawing* d, std::vector<uint8_t> bytes)
{
    InstallOps();
    auto s = std::make_unique<R13State>();
    s->data = std::move(bytes);
    d->dwgState = std::move(s);
    d->ops = &gR13Ops;
    return ReadFileHeaderR13(d);
}

int DwgKitAuditDwgR13(const uint8_t* data, size_t size, int mode)
{
    if (size < 0x30)
        return 0;
    if (mode != 1)
        return 0;
    const uint32_t classes = DwgKitRawLong(data + 0x23), classesSize = DwgKitRawLong(data + 0x27);
    if (classesSize >= 20 && static_cast<size_t>(classes) + 20 <= size) {
        uint32_t length = DwgKitRawLong(data + classes + 16);
        if (length > size - classes - 20 || size - classes - 20 - length < 2)
            return 201;
        if (DwgKitCrc16(0xC0C1, data + classes + 16, length + 4) != DwgKitRawShort(data + classes + 20 + length))
            return 201;
    }
    return AuditObjects(data, size, DwgKitRawLong(data + 0x2C));
}
