/*
 * Packs copied objects into a flat byte block and checks such a block before a paste. For writing,
 * WriteLayerTable fills the buffer ahead of the object records, and MakeClipboardBlock then sets
 * the header in front. For reading, CheckClipboardBlock goes through header, layer table and
 * records in that order, each part starting where the one before ended. Its result points into the
 * caller's bytes, which must therefore outlive it.
 */
#include "commands/ClipboardBlock.h"

#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace qvx {

namespace {

// Byte offsets within the header. They leave gaps, such as bytes 16 to 23 and 40 to 47, which the
// writer fills with zeros and the reader skips.
constexpr std::size_t kWidthAt = 0;
constexpr std::size_t kHeightAt = 8;
constexpr std::size_t kLeftAt = 24;
constexpr std::size_t kBottomAt = 32;
constexpr std::size_t kScaleAt = 48;
constexpr std::size_t kScaleEntryAt = 56;
// A layer entry holds at least its key and its name's length.
constexpr std::size_t kSmallestLayerEntry = 6;

void PutDouble(std::vector<BYTE>& block, std::size_t at, double value)
{
    // Shifting writes the lowest byte first whatever the machine's own order. 1.0 has the bits
    // 3FF0000000000000 and so becomes six zero bytes, then F0 and 3F.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < 8; ++i)
        block[at + i] = static_cast<BYTE>(bits >> (8 * i));
}

ClipboardHeader ReadHeader(const BYTE* data)
{
    // The limit is the end of the header, not of the block; the caller must have made sure that
    // this many bytes exist.
    const BYTE* const end = data + kClipboardHeaderSize;
    ClipboardHeader header;
    ReadDouble(data + kWidthAt, end, header.width);
    ReadDouble(data + kHeightAt, end, header.height);
    ReadDouble(data + kLeftAt, end, header.left);
    ReadDouble(data + kBottomAt, end, header.bottom);
    ReadDouble(data + kScaleAt, end, header.scale);
    int entry = 0;
    ReadInt(data + kScaleEntryAt, end, entry);
    header.scaleEntry = entry != 0;
    return header;
}

// The scale is left out on purpose of this test: PasteScaleFactor replaces an unusable one by 1,
// whereas these four go straight into the paste offset.
bool IsPlacement(const ClipboardHeader& h)
{
    return std::isfinite(h.width) && std::isfinite(h.height) && std::isfinite(h.left) && std::isfinite(h.bottom);
}

const BYTE* ReadLayerTable(const BYTE* pos, const BYTE* end, std::map<std::uint64_t, CString>& names)
{
    int count = 0;
    pos = ReadInt(pos, end, count);
    // The count is held against the bytes left: 100 bytes allow at most 16 entries. Dividing the
    // rest avoids a product that could overflow.
    if (pos == nullptr || count < 0 || static_cast<std::size_t>(count) > static_cast<std::size_t>(end - pos) / kSmallestLayerEntry)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        int key = 0;
        CString name;
        pos = ReadInt(pos, end, key);
        pos = ReadCountedString(pos, end, name);
        if (pos == nullptr)
            return nullptr;
        // Going through 32 unsigned bits keeps a negative key from being sign-extended: -1 becomes
        // 4294967295. A key that occurs twice makes the table invalid.
        if (!names.emplace(static_cast<std::uint32_t>(key), name).second)
            return nullptr;
    }
    return pos;
}

// Reads every record into a model of its own, which keeps nothing: the records are whole, of known
// kinds, and the last one says that none follows. The count of records; -1 when they do not hold.
int CountReadableRecords(const BYTE* pos, const BYTE* end)
{
    IDocumentModel scratch;
    int count = 0;
    while (pos != nullptr) {
        WZObject* made = nullptr;
        bool failed = false;
        // A null position ends the loop both after the last record and after a bad one; the failed
        // flag tells the two apart.
        pos = CreateObjectOfKind(pos, end, WZVector3(), &scratch, &made, nullptr, &failed);
        // Freed before the flag is looked at, so that an object made by a failing record does not
        // leak.
        delete made;
        if (failed)
            return -1;
        ++count;
    }
    return count;
}

} // namespace

bool WriteLayerTable(ByteBuffer& buffer, const std::vector<const WZLayer*>& layers)
{
    const UINT before = buffer.GetLength();
    bool ok = buffer.PushLong(static_cast<std::int32_t>(layers.size())) != 0;
    for (const WZLayer* layer : layers) {
        ok = ok && buffer.PushLong(static_cast<std::int32_t>(LayerReference(layer)));
        ok = ok && buffer.PushString(layer->mName);
    }
    // Cuts the buffer back to its former length, so a failure leaves no half-written table in it.
    if (!ok)
        buffer.Truncate(before);
    return ok;
}

std::vector<BYTE> MakeClipboardBlock(const ClipboardHeader& header, const ByteBuffer& buffer)
{
    // Filled with zeros, which also settles the header bytes that no field covers.
    std::vector<BYTE> block(kClipboardHeaderSize + buffer.GetLength(), 0);
    PutDouble(block, kWidthAt, header.width);
    PutDouble(block, kHeightAt, header.height);
    PutDouble(block, kLeftAt, header.left);
    PutDouble(block, kBottomAt, header.bottom);
    PutDouble(block, kScaleAt, header.scale);
    block[kScaleEntryAt] = header.scaleEntry ? 1 : 0;
    if (buffer.GetLength() > 0)
        buffer.CopyTo(buffer.GetLength(), block.data() + kClipboardHeaderSize);
    return block;
}

std::optional<CheckedClipboardBlock> CheckClipboardBlock(const BYTE* data, std::size_t size)
{
    // A block of exactly 64 bytes is refused too, as it has no room for a layer table.
    if (data == nullptr || size <= kClipboardHeaderSize)
        return std::nullopt;
    CheckedClipboardBlock block;
    block.header = ReadHeader(data);
    if (!IsPlacement(block.header))
        return std::nullopt;
    block.end = data + size;
    block.records = ReadLayerTable(data + kClipboardHeaderSize, block.end, block.layerNames);
    if (block.records == nullptr)
        return std::nullopt;
    block.recordCount = CountReadableRecords(block.records, block.end);
    if (block.recordCount <= 0)
        return std::nullopt;
    return block;
}

double PasteScaleFactor(double sourceScale, double documentScale)
{
    const auto usable = [](double v) { return std::isnormal(v) && v > 0.0; };
    // With a source scale of 87 and a document scale of 43.5 the factor is 2, so pasted objects
    // double in size.
    if (!usable(sourceScale) || !usable(documentScale))
        return 1.0;
    const double factor = sourceScale / documentScale;
    // Two usable scales can still give an unusable quotient: 1e300 over 1e-300 overflows to
    // infinity.
    return usable(factor) ? factor : 1.0;
}

} // namespace qvx
