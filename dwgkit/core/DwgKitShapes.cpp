/*
 * Turns a shape number of a text style into its name, and a name back into style and number, by
 * reading the SHX files that the styles refer to. Both lookups try the drawing's shapeCache first,
 * then open a file, walk its index and add up data lengths to reach a name; what they find may go
 * into the cache. The two functions at the end build on these lookups and fall back on the
 * drawing's unresolvedShapes list, so a name found in no file can still be given out again for its
 * style and number.
 */
#include "dwgkit/core/DwgKitShapes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kCacheSize = 10;

struct IndexEntry {
    uint16_t number;
    uint16_t length;
};

// Opens the shape file of a text style and reads its index; null when it cannot be read.
DwgKitHostFile* OpenShapeFile(DwgKitDrawing* d, const DwgKitShapeFileRecord& style, std::vector<IndexEntry>& index)
{
    std::string name = DwgKitShapeFileName(style.font);
    // The find-file hook gets no buffer size, so this length must stay at least the 1024 bytes
    // that DwgKitDefaultFindFileHook writes up to.
    char path[1024];
    DwgKitContext* c = DwgKitCtx();
    if (c && c->findFileHook)
        c->findFileHook(name.c_str(), path, d->userValue);
    else
        DwgKitCopyText(path, sizeof path, name.c_str());
    DwgKitHostFile* f = DwgKitHostOpen(path, "rb");
    if (!f)
        return nullptr;
    uint8_t head[30];
    // A file shorter than the 30-byte head is refused, and so is a count with its top bit set,
    // which limits the index to 32767 entries. The count is stored low byte first: 2C 01 means
    // 300.
    if (DwgKitHostRead(head, 30, 1, f) != 1 || (head[29] & 0x80)) {
        DwgKitHostClose(f);
        return nullptr;
    }
    uint16_t count = static_cast<uint16_t>(head[28] | (head[29] << 8));
    index.resize(count);
    for (IndexEntry& e : index) {
        uint8_t b[4];
        if (DwgKitHostRead(b, 4, 1, f) != 1) {
            DwgKitHostClose(f);
            return nullptr;
        }
        e.number = static_cast<uint16_t>(b[0] | (b[1] << 8));
        e.length = static_cast<uint16_t>(b[2] | (b[3] << 8));
    }
    return f;
}

// Reads at most 31 characters from the current position and stops at a zero, a newline or the end
// of the file. A shape without a name gives an empty string.
std::string ReadName(DwgKitHostFile* f)
{
    std::string name;
    for (int i = 0; i < 31; ++i) {
        int ch = DwgKitHostGetc(f);
        if (ch <= 0 || ch == '\n')
            break;
        name.push_back(static_cast<char>(ch));
    }
    return name;
}

// Adds entries until the cache is full. After that, wrap decides: true overwrites the slots in
// turn, false drops the new entry and leaves the cache as it is.
void Remember(DwgKitDrawing* d, const DwgKitHandle& style, int16_t number, const std::string& name, bool wrap)
{
    DwgKitDrawing::ShapeCacheEntry entry{style, number, name.substr(0, 31)};
    if (d->shapeCache.size() < kCacheSize) {
        d->shapeCache.push_back(entry);
    } else if (wrap) {
        d->shapeCache[d->shapeCacheNext] = entry;
        d->shapeCacheNext = (d->shapeCacheNext + 1) % kCacheSize;
    }
}

} // namespace

std::string DwgKitShapeFileName(const char* font)
{
    std::string name = font;
    // Besides ".shx", a dot four places from the end counts as an extension. "a.fon" stays as it
    // is, while "my.font" becomes "my.font.shx".
    bool hasExtension = name.find(".shx") != std::string::npos || name.find(".SHX") != std::string::npos ||
                        (name.size() >= 4 && name[name.size() - 4] == '.');
    return hasExtension ? name : name + ".shx";
}

int DwgKitLookupShapeName(DwgKitDrawing* d, const DwgKitHandle& style, int16_t number, char* nameOut, size_t size)
{
    for (const auto& e : d->shapeCache)
        if (e.style == style && e.number == number) {
            DwgKitCopyText(nameOut, size, e.name.c_str());
            return 1;
        }
    DwgKitListNode* n = DwgKitIndexLookup(d, style);
    // The handle may belong to another kind of object; the node is read as a shape-file record
    // only if the shapeFiles list owns it.
    if (!n || n->owner != d->shapeFiles)
        return 0;
    std::vector<IndexEntry> index;
    DwgKitHostFile* f = OpenShapeFile(d, DwgKitNodeRecord<DwgKitShapeFileRecord>(n), index);
    if (!f)
        return 0;
    // Shape data follows the head and the 4-byte index entries in index order, so an entry's place
    // is this start plus the lengths before it. With 3 entries the data starts at 42; lengths 10
    // and 5 put the third shape at 57.
    long offset = 30 + 4 * static_cast<long>(index.size());
    bool found = false;
    for (const IndexEntry& e : index) {
        // Only numbers 0 to 255 can match; a negative number turns into 32768 or more here and is
        // never found.
        if (e.number == static_cast<uint16_t>(number) && (e.number >> 8) == 0) {
            found = true;
            break;
        }
        offset += e.length;
    }
    std::string name;
    if (found && DwgKitHostSeek(f, offset, 0) == 0)
        name = ReadName(f);
    DwgKitHostClose(f);
    if (!found)
        return 0;
    DwgKitCopyText(nameOut, size, name.c_str());
    Remember(d, style, number, name, false);
    return 1;
}

int DwgKitLookupShapeNumber(DwgKitDrawing* d, const char* name, DwgKitHandle* styleOut, int16_t* numberOut)
{
    *styleOut = DwgKitHandle();
    *numberOut = 0;
    for (const auto& e : d->shapeCache)
        if (e.name == name) {
            *styleOut = e.style;
            *numberOut = e.number;
            return 1;
        }
    for (DwgKitListNode* n = d->shapeFiles->first; n; n = n->next) {
        const auto& style = DwgKitNodeRecord<DwgKitShapeFileRecord>(n);
        // Styles without this flag bit are passed over, and so are those whose file cannot be
        // opened; the search then goes on with the next style.
        if (!(style.flags & 1))
            continue;
        std::vector<IndexEntry> index;
        DwgKitHostFile* f = OpenShapeFile(d, style, index);
        if (!f)
            continue;
        long offset = 30 + 4 * static_cast<long>(index.size());
        for (const IndexEntry& e : index) {
            // Each name needs its own seek, since reading a name stops short of the shape's
            // remaining data.
            if (DwgKitHostSeek(f, offset, 0) != 0)
                break;
            if (ReadName(f) == name) {
                DwgKitHostClose(f);
                *styleOut = style.handle;
                *numberOut = static_cast<int16_t>(e.number);
                Remember(d, style.handle, *numberOut, name, true);
                return 1;
            }
            offset += e.length;
        }
        DwgKitHostClose(f);
    }
    return 0;
}

namespace {

constexpr const char* kStandInPrefix = "SHAPE_";

DwgKitHandle StyleForUnresolvedShapes(DwgKitDrawing* d)
{
    for (DwgKitListNode* n = d->shapeFiles->first; n; n = n->next) {
        const auto& style = DwgKitNodeRecord<DwgKitShapeFileRecord>(n);
        if (style.flags & 1)
            return style.handle;
    }
    return DwgKitFirstHandle<DwgKitShapeFileRecord>(d->shapeFiles);
}

// The number in a stand-in name, or -1.
int StandInNumber(const char* name)
{
    const size_t prefix = std::strlen(kStandInPrefix);
    if (std::strncmp(name, kStandInPrefix, prefix) != 0 || name[prefix] == '\0')
        return -1;
    // The end pointer must reach the zero, so "SHAPE_12" gives 12 while "SHAPE_12A" and
    // "SHAPE_300" give -1.
    char* end = nullptr;
    const long n = std::strtol(name + prefix, &end, 10);
    return *end == '\0' && n >= 0 && n <= 255 ? static_cast<int>(n) : -1;
}

} // namespace

std::string DwgKitShapeOutputName(DwgKitDrawing* d, const DwgKitHandle& style, int16_t number, bool* standIn)
{
    *standIn = false;
    // Room for the 31 characters that ReadName can return, and the zero.
    char name[32];
    if (DwgKitLookupShapeName(d, style, number, name, sizeof name))
        return name;
    for (const auto& e : d->unresolvedShapes)
        if (e.style == style && e.number == number)
            return e.name;
    *standIn = true;
    return kStandInPrefix + std::to_string(number);
}

void DwgKitResolveShapeName(DwgKitDrawing* d, const char* name, DwgKitHandle* styleOut, int16_t* numberOut)
{
    if (DwgKitLookupShapeNumber(d, name, styleOut, numberOut))
        return;
    *styleOut = StyleForUnresolvedShapes(d);
    const int standIn = StandInNumber(name);
    if (standIn >= 0) {
        *numberOut = static_cast<int16_t>(standIn);
        return;
    }
    // A name met again gets the style and number of its first use, so it takes up one entry and
    // one number.
    for (const auto& e : d->unresolvedShapes)
        if (e.name == name) {
            *styleOut = e.style;
            *numberOut = e.number;
            return;
        }
    // Numbers from the top down: those of stand-ins, read from real files, are mostly low.
    *numberOut = static_cast<int16_t>(std::max(1, 255 - static_cast<int>(d->unresolvedShapes.size())));
    // The first new name is stored with 255, the second with 254, and so on, with 1 as the floor.
    d->unresolvedShapes.push_back({*styleOut, *numberOut, name});
}
