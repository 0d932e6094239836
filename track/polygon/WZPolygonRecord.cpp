// WZPolygon: the file record with its version gates and older save forms, and the state record.

#include "track/polygon/WZPolygon.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/TransferContext.h"
#include "objects/WZTextureRef.h"
#include "track/TrackDocument.h"
#include "track/polygon/WZVertex.h"

#include <cmath>

namespace {

// The header word of the file record.
constexpr DWORD kHeaderCount = 0xFFFF;
// The low 16 bits hold the vertex count and the flags start at bit 20. A closed outline of 4
// vertices with vertex normals has the header 0x00600004: count 4, bit 21 and bit 22. The reader
// takes the presence of optional blocks from these bits, so a bit must be set exactly when its
// block is written.
constexpr DWORD kHeaderLegacy = 1u << 20;
constexpr DWORD kHeaderClosed = 1u << 21;
constexpr DWORD kHeaderVertexNormals = 1u << 22;
constexpr DWORD kHeaderExtraBytes = 1u << 23;
constexpr DWORD kHeaderBlending = 1u << 24;
constexpr DWORD kHeaderTexture = 1u << 25;
constexpr DWORD kHeaderGroups = 1u << 26;
constexpr DWORD kHeaderBackColor = 1u << 27;
constexpr DWORD kHeaderPlain = 1u << 28;
constexpr DWORD kHeaderContourPlane = 1u << 29;
constexpr DWORD kHeaderOpen = 1u << 30;
constexpr DWORD kHeaderInvisible = 1u << 31;
// Bits 20 to 24, which the oldest save form leaves clear.
constexpr DWORD kHeaderNewerBits = 0x01F00000;
// The style word.
constexpr WORD kStyleFill = 0x00FF;
// The fill style fills the low byte, the primitive mode bits 8 to 11 and the flags bits 13 to 15.
// Fill style 2 with mode 3 and a stored normal gives 0x0002 + 0x0300 + 0x2000 = 0x2302.
constexpr WORD kStylePrimitiveShift = 8;
constexpr WORD kStyleHasNormal = 1u << 13;
constexpr WORD kStyleTrack = 1u << 14;
constexpr WORD kStyleHighBit = 1u << 15;

// File versions that changed the record.
constexpr int kVersionVertexObjects = 35;
// Most of these gates name the first version with a new layout and are tested with "<" or ">=".
// kVersionLastLegacy is the exception: it names the last version of its range and is tested with
// "<=".
constexpr int kVersionShortRecords = 123;
constexpr int kVersionExtraAfter = 167;
constexpr int kVersionWideRecords = 180;
constexpr int kVersionExtraBefore = 188;
constexpr int kVersionCurrentRecords = 191;
constexpr int kVersionLastLegacy = 193;
constexpr int kVersionNormal = 207;
constexpr int kVersionNoFillRepair = 225;
constexpr int kVersionVertexColours = 82;
constexpr int kVersionCutAndFill = 96;
constexpr int kVersionTexture = 110;
constexpr int kVersionForwardOrder = 130;
// The older releases a save may be written for.
constexpr int kExportVersion7 = 119;
// An export has to match what the loading branch expects for its number. At 119 that means vertex
// objects in reverse order; at 191 it means short records and no polygon normal, which starts at
// 207.
constexpr int kExportVersion8 = 191;
// The save-smooth-shading switch among the document's block bits.
constexpr BYTE kSaveSmoothShading = 0x40;
// Coordinates beyond this are damage.
constexpr double kPolygonCoordinateLimit = 999999999999.0;

// NaN and infinity become 0 as well as values that are too large: 5e12 turns into 0, while
// 999999999999.0 itself is kept. Each coordinate is judged alone, so a vertex with one damaged
// coordinate keeps the other two.
double Repaired(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kPolygonCoordinateLimit ? v : 0.0;
}

float RepairedFloat(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// The count must not exceed the 16 bytes of the buffer; the callers pass 8 or 12. A short read
// throws, so a truncated file ends the load instead of yielding shifted values.
void Skip(CArchive& ar, UINT bytes)
{
    BYTE buffer[16];
    if (ar.Read(buffer, bytes) != bytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
}

// The shared core of the vertex layouts from version 123 on: a four-byte colour and three doubles,
// 28 bytes. WriteShort must keep the same order.
void ReadShort(CArchive& ar, WZColorVertex& v)
{
    int colour = 0;
    ar >> colour >> v.pos.x >> v.pos.y >> v.pos.z;
    v.colour = static_cast<COLORREF>(colour);
}

void WriteShort(CArchive& ar, const WZColorVertex& v)
{
    ar << static_cast<int>(v.colour) << v.pos.x << v.pos.y << v.pos.z;
}

void ReadNormal(CArchive& ar, WZColorVertex& v)
{
    ar >> v.normal[0] >> v.normal[1] >> v.normal[2];
}

// Without a document, or with one that has no stored track settings, the answer is false and
// vertex normals are left out of the file.
bool SavesSmoothShading(const IDocumentModel* doc)
{
    const std::optional<qvx::TrackSettings> stored = doc != nullptr ? doc->StoredTrackSettings() : std::nullopt;
    return stored && (stored->blockBits & kSaveSmoothShading) != 0;
}

} // namespace

int WZPolygon::CutAndFillNumberOf() const
{
    // A polygon without its own record reports the document's first one, and 0 when there is none
    // or no document. The cast to short keeps 16 bits, so a number of 40000 would come out as
    // -25536. Both the file record and the state record store this value.
    const WZCutAndFill* record = mCutAndFill;
    if (record == nullptr && mDoc != nullptr)
        record = mDoc->FirstCutAndFill();
    if (record == nullptr || mDoc == nullptr)
        return 0;
    return static_cast<short>(mDoc->CutAndFillNumber(record));
}

// Both loading paths call this after their data is in the fields, so damaged numbers are replaced
// before the polygon is used. Normals are only checked for being finite, while positions must also
// stay within the coordinate limit.
void WZPolygon::RepairVertices()
{
    for (WZColorVertex& v : mVertices) {
        v.pos = WZVector3(Repaired(v.pos.x), Repaired(v.pos.y), Repaired(v.pos.z));
        for (float& n : v.normal)
            n = RepairedFloat(n);
    }
    for (float& n : mNormal)
        n = RepairedFloat(n);
    mStart = WZVector3(Repaired(mStart.x), Repaired(mStart.y), Repaired(mStart.z));
    mEnd = WZVector3(Repaired(mEnd.x), Repaired(mEnd.y), Repaired(mEnd.z));
}

// ------------------------------------------------------------------------------------------- file record

void WZPolygon::WriteVertices(CArchive& ar, int exportVersion, bool longRecords) const
{
    // The order is reversed because the loader turns the outline round for versions below 130,
    // which brings it back to its original direction.
    if (exportVersion == kExportVersion7) {
        // Newest first, as objects; they live until the transfer ends because the archive's table
        // of written objects keeps their addresses.
        for (auto v = mVertices.rbegin(); v != mVertices.rend(); ++v) {
            auto* object = new WZVertex(*v);
            ar.WriteObject(object);
            qvx::DropReadObject(ar, object);
        }
        return;
    }
    for (const WZColorVertex& v : mVertices) {
        // The normals precede colour and position. The flag must agree with the vertex normal bit
        // in the header, since the loader decides from that bit whether 12 more bytes belong to
        // each vertex.
        if (longRecords)
            ar << v.normal[0] << v.normal[1] << v.normal[2];
        WriteShort(ar, v);
    }
}

// Vertices are appended, so the caller empties the list first. The version alone selects the
// layout, and the header bits decide on optional parts within it. A wrong size in any branch would
// shift every later field of the record, because nothing marks where a vertex ends.
void WZPolygon::ReadVertices(CArchive& ar, int version, DWORD header, int count)
{
    const bool extra = (header & kHeaderExtraBytes) != 0;
    const bool normals = (header & kHeaderVertexNormals) != 0;
    for (int i = 0; i < count; ++i) {
        WZColorVertex v;
        if (version < kVersionVertexObjects) {
            // These records hold only a position. Serialize fills in the colour afterwards from
            // the polygon's own colours.
            ar >> v.pos.x >> v.pos.y >> v.pos.z;
        } else if (version < kVersionShortRecords) {
            auto* object = static_cast<WZVertex*>(ar.ReadObject(RUNTIME_CLASS(WZVertex)));
            // A null object adds no vertex, so the outline can end up with fewer vertices than the
            // header announced.
            if (object == nullptr)
                continue;
            v.pos = object->mPos;
            v.colour = object->mColor;
            qvx::DropReadObject(ar, object);
        } else if (version < kVersionExtraAfter) {
            ReadShort(ar, v);
        } else if (version < kVersionWideRecords) {
            ReadShort(ar, v);
            // Versions 169 to 178 carry no extra bytes even when the header bit is set. With the
            // bit set, a vertex takes 36 bytes in version 168 but 28 in version 170.
            if (extra && (version < 169 || version > 178))
                Skip(ar, 8);
        } else if (version < kVersionExtraBefore) {
            // From version 180 to 187 the surrounding bytes are present whatever the header says,
            // so a vertex takes 12 + 28 + 8 = 48 bytes.
            Skip(ar, 12);
            ReadShort(ar, v);
            Skip(ar, 8);
        } else if (version < kVersionCurrentRecords) {
            // Here the extra bytes come before the vertex instead of after it, and the normals are
            // optional again. With both bits set a vertex takes 8 + 12 + 28 = 48 bytes.
            if (extra)
                Skip(ar, 8);
            if (normals)
                ReadNormal(ar, v);
            ReadShort(ar, v);
        } else {
            if (normals)
                ReadNormal(ar, v);
            ReadShort(ar, v);
        }
        mVertices.push_back(v);
    }
}

void WZPolygon::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        const int exportVersion = qvx::ExportVersionOf(ar);
        const bool form7 = exportVersion == kExportVersion7;
        const bool form8 = form7 || exportVersion == kExportVersion8;
        // Saving changes the object: the normal flag is switched on, and the vertex normal flag
        // follows the document's setting and the target version. Both have to be settled before
        // the header is built, because header, vertex records and style word are derived from
        // them.
        SetHasNormal(TRUE);
        SetHasVertexNormals(!form8 && SavesSmoothShading(mDoc));
        // For export 191, an open polygon that is closed at the moment gets its first vertex once
        // more at the end. With 5 vertices, both the header and the data have 6. On loading, the
        // equal ends set the closed flag again. The repetition is dropped when it would exceed the
        // vertex limit.
        const bool repeatFirst = form8 && !form7 && mKind == qvx::kKindPolygon && IsOpen() && IsClosedNow() &&
                                 !mVertices.empty() && mVertices.size() < qvx::kPolyMaxVertices;
        DWORD header = static_cast<DWORD>(mVertices.size() + (repeatFirst ? 1 : 0)) & kHeaderCount;
        if (mStorageFlags & qvx::kPolyLegacy)
            header |= kHeaderLegacy;
        if (IsClosedNow())
            header |= kHeaderClosed;
        if (HasVertexNormals())
            header |= kHeaderVertexNormals;
        if (IsColorBlending())
            header |= kHeaderBlending;
        if (mTextureRef != nullptr)
            header |= kHeaderTexture;
        if (!mAttachedGroups.empty())
            header |= kHeaderGroups;
        if (mBackColor != qvx::kPolyDefaultBackColor)
            header |= kHeaderBackColor;
        if (IsPlain())
            header |= kHeaderPlain;
        if (IsContourPlane())
            header |= kHeaderContourPlane;
        if (IsOpen())
            header |= kHeaderOpen;
        if (IsInvisibleIn3D())
            header |= kHeaderInvisible;
        // The mask has to be applied before the header is written and after all flags are
        // collected. It removes the legacy, closed, vertex normal, extra byte and blending bits.
        if (form7)
            header &= ~kHeaderNewerBits;
        ar << mStart.x << mStart.y << mStart.z << mEnd.x << mEnd.y << mEnd.z << header;
        WriteVertices(ar, exportVersion, HasVertexNormals() != 0);
        if (repeatFirst)
            WriteShort(ar, mVertices.front());
        ar << static_cast<int>(mColor);
        // The optional blocks test the finished header rather than the fields, so what is written
        // always agrees with what the header announces.
        if (header & kHeaderBackColor)
            ar << static_cast<DWORD>(mBackColor);
        if (header & kHeaderGroups) {
            ar << static_cast<int>(mAttachedGroups.size());
            for (const int number : mAttachedGroups)
                ar << number;
        }
        WORD style = 0;
        if (form7) {
            // The oldest form has no place for primitive mode or flags in the style word, and fill
            // style 4 is stored as 1. The alpha written below is 0 in this form.
            style = mFillStyle == 4 ? 1 : mFillStyle;
        } else {
            style = static_cast<WORD>(mFillStyle | ((mPrimitiveMode & 0x0F) << kStylePrimitiveShift));
            if (!form8 && HasNormal())
                style |= kStyleHasNormal;
            if (!form8 && IsTrack())
                style |= kStyleTrack;
            if (mStorageFlags & qvx::kPolyStyleHighBit)
                style |= kStyleHighBit;
        }
        ar << style << mHatchIndex << static_cast<BYTE>(form7 ? 0 : mAlpha);
        if (!form8 && HasNormal())
            ar << mNormal[0] << mNormal[1] << mNormal[2];
        // The polygon adopts the document's first record when it has none, so the object keeps the
        // same record whose number goes into the file.
        if (mCutAndFill == nullptr && mDoc != nullptr)
            mCutAndFill = mDoc->FirstCutAndFill();
        ar << CutAndFillNumberOf();
        if (mTextureRef != nullptr)
            mTextureRef->Serialize(ar);
        return;
    }

    const int version = qvx::FileVersionOf(ar);
    // Vertices and group numbers are appended below, and texture and background colour are read
    // only when present. Without this reset, an object loaded a second time would keep parts of
    // its former contents.
    ClearVertices();
    mAttachedGroups.clear();
    mTextureRef.reset();
    mBackColor = qvx::kPolyDefaultBackColor;
    DWORD header = 0;
    ar >> mStart.x >> mStart.y >> mStart.z >> mEnd.x >> mEnd.y >> mEnd.z >> header;
    // Every file up to version 193 counts as legacy, whether or not its header has the bit.
    SetBit(mStorageFlags, qvx::kPolyLegacy, (header & kHeaderLegacy) != 0 || version <= kVersionLastLegacy);
    SetBit(mFlags, qvx::kFlagClosedOutline, (header & kHeaderClosed) != 0);
    SetHasVertexNormals((header & kHeaderVertexNormals) != 0);
    SetColorBlending((header & kHeaderBlending) != 0);
    SetPlain((header & kHeaderPlain) != 0);
    SetContourPlane((header & kHeaderContourPlane) != 0);
    SetOpen((header & kHeaderOpen) != 0);
    SetBit(mFlags4, qvx::kPolyInvisible3D, (header & kHeaderInvisible) != 0);
    ReadVertices(ar, version, header, static_cast<int>(header & kHeaderCount));
    // From version 188 on this flag is the exact opposite of the vertex normal flag. For older
    // files it stays as it was.
    if (version >= kVersionExtraBefore)
        SetPolyFlag(qvx::kPolyNoVertexNormals, !HasVertexNormals());

    int colour = 0;
    ar >> colour;
    mColor = static_cast<COLORREF>(colour);
    if (header & kHeaderBackColor) {
        DWORD back = 0;
        ar >> back;
        mBackColor = back;
    }
    if (header & kHeaderGroups) {
        int count = 0;
        ar >> count;
        if (count < 0)
            AfxThrowArchiveException(CArchiveException::badIndex, "Negative count of linked groups");
        // Read one by one: a count larger than the record ends at the end of the data.
        for (int i = 0; i < count; ++i) {
            int number = 0;
            ar >> number;
            mAttachedGroups.push_back(number);
        }
    }
    WORD style = 0;
    ar >> style >> mHatchIndex >> mAlpha;
    mFillStyle = static_cast<BYTE>(style & kStyleFill);
    // Before version 225 a stored fill style of 0 is turned into 1; from then on 0 is kept as a
    // value of its own.
    if (mFillStyle == 0 && version < kVersionNoFillRepair)
        mFillStyle = 1;
    mPrimitiveMode = static_cast<BYTE>((style >> kStylePrimitiveShift) & 0x0F);
    SetHasNormal((style & kStyleHasNormal) != 0);
    SetBit(mFlags, qvx::kFlagTrack, (style & kStyleTrack) != 0);
    SetBit(mStorageFlags, qvx::kPolyStyleHighBit, (style & kStyleHighBit) != 0);
    // The three floats are in the data only if both the version and the style bit say so. An
    // export for 191 leaves the bit clear and writes none.
    if (version >= kVersionNormal && HasNormal())
        ar >> mNormal[0] >> mNormal[1] >> mNormal[2];
    if (version < kVersionVertexColours) {
        // Below version 82 all vertices take one colour, replacing any read from vertex objects:
        // the line colour for an open polygon, otherwise the polygon's colour. The open flag and
        // mColor must therefore be loaded already.
        const COLORREF c = IsOpen() ? GetLineColor() : mColor;
        for (WZColorVertex& v : mVertices)
            v.colour = c;
    }
    // Equal ends close the outline even if the header bit is clear, as it is in the oldest save
    // form. Different ends do not clear a flag that the header has set.
    if (!mVertices.empty() && WZVector3::Coincide(mVertices.front().pos, mVertices.back().pos))
        SetBit(mFlags, qvx::kFlagClosedOutline, TRUE);
    // Files before version 96 hold no number, so nothing may be read here and the polygon takes
    // the document's current record.
    if (version < kVersionCutAndFill) {
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
    } else {
        int number = 0;
        ar >> number;
        mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
    }
    if (version >= kVersionTexture && (header & kHeaderTexture)) {
        auto ref = std::make_unique<WZTextureRef>();
        // The reference is read even if it is then dropped, since its bytes have to be consumed.
        // Only one whose texture is really loaded is kept.
        ref->Serialize(ar);
        if (ref->mTexture != nullptr && ref->HasLoadedTexture())
            mTextureRef = std::move(ref);
    }
    RepairVertices();
    // Files before version 130 store the newest vertex first. The turn comes last, when all
    // vertices are present and repaired.
    if (version < kVersionForwardOrder)
        Reverse();
}

// ------------------------------------------------------------------------------------------- state record

namespace {

// The flags of the state record, one byte each, in record order.
struct StateFlag {
    enum Word { kPolygon, kStorage, kObjectByte } word;
    unsigned bit;
};

// The order of this table is the order of the bytes, and WriteState and ReadState both walk it.
// Moving, adding or removing an entry changes the format for both. The polygon entry with bit 0 is
// no flag: its byte carries the primitive mode.
constexpr StateFlag kStateFlags[] = {
    {StateFlag::kObjectByte, qvx::kPolyInvisible3D}, {StateFlag::kPolygon, qvx::kPolyOpen},
    {StateFlag::kPolygon, qvx::kPolyContourPlane},   {StateFlag::kPolygon, qvx::kPolyPlain},
    {StateFlag::kPolygon, qvx::kPolyColorBlending},  {StateFlag::kStorage, qvx::kPolyHasVertexNormals},
    {StateFlag::kPolygon, 0},                        {StateFlag::kStorage, qvx::kPolyLegacy},
    {StateFlag::kStorage, qvx::kPolyHasNormal},      {StateFlag::kPolygon, qvx::kPolyFrontFacing},
    {StateFlag::kObjectByte, qvx::kPolyNormalLocked}, {StateFlag::kPolygon, qvx::kPolyKeepVertexColors},
};

// The bytes of one vertex in the state record.
constexpr UINT kStateVertexSize = 3 * 8 + 3 * 4 + 4;
// The bytes after the vertices.
constexpr UINT kStateTailSize = 3 * 4 + 4;

} // namespace

// The record is written completely or not at all: after a failed push the buffer is cut back to
// its former length, which also removes the base class's part. The result is 1 for success and 0
// for failure.
int WZPolygon::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    bool ok = buffer.PushUInt(mColor) && buffer.PushUInt(mBackColor) && buffer.PushInt(mFillStyle) &&
              buffer.PushByte(mHatchIndex) && buffer.PushByte(mAlpha);
    for (const StateFlag& f : kStateFlags) {
        BYTE value = 0;
        if (f.word == StateFlag::kPolygon)
            value = f.bit == 0 ? mPrimitiveMode : static_cast<BYTE>((mPolygonFlags & f.bit) != 0);
        else if (f.word == StateFlag::kStorage)
            value = static_cast<BYTE>((mStorageFlags & f.bit) != 0);
        else
            value = static_cast<BYTE>((mFlags4 & f.bit) != 0);
        ok = ok && buffer.PushByte(value);
    }
    // A reference whose texture is not loaded is recorded as absent, so it is missing after the
    // state is read back.
    const bool texture = mTextureRef != nullptr && mTextureRef->HasLoadedTexture();
    ok = ok && buffer.PushByte(texture ? 1 : 0);
    if (texture)
        ok = ok && mTextureRef->WriteState(buffer);
    ok = ok && buffer.PushInt(GetVertexCount());
    for (const WZColorVertex& v : mVertices) {
        ok = ok && buffer.PushVector3(v.pos) && buffer.PushFloat3(v.normal) && buffer.PushUInt(v.colour);
        if (!ok)
            break;
    }
    ok = ok && buffer.PushFloat3(mNormal) && buffer.PushInt(CutAndFillNumberOf());
    if (!ok) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

// Everything is read into local variables first and assigned only when the whole record has proved
// readable. A damaged record therefore leaves this class's fields alone, though the base class has
// already read its part. The result is the position behind the record, or null.
const BYTE* WZPolygon::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    unsigned int colour = 0, back = 0;
    int fill = 0;
    BYTE hatch = 0, alpha = 0;
    // The reads follow each other without a test in between, so the helpers have to accept a null
    // position and pass it on. The one test after the flags then covers the whole row.
    p = ReadUInt(p, end, colour);
    p = ReadUInt(p, end, back);
    p = ReadInt(p, end, fill);
    p = ReadByte(p, end, hatch);
    p = ReadByte(p, end, alpha);
    BYTE flags[std::size(kStateFlags)] = {};
    for (BYTE& f : flags)
        p = ReadByte(p, end, f);
    BYTE texturePresent = 0;
    p = ReadByte(p, end, texturePresent);
    if (p == nullptr)
        return nullptr;
    std::unique_ptr<WZTextureRef> texture;
    if (texturePresent != 0) {
        texture = std::make_unique<WZTextureRef>();
        p = texture->ReadState(p, end, mDoc);
        if (p == nullptr)
            return nullptr;
    }
    int count = 0;
    p = ReadInt(p, end, count);
    // The size is checked before memory is reserved. A vertex takes 24 + 12 + 4 = 40 bytes and the
    // tail 16, so 3 vertices need at least 136 remaining bytes. The test for a negative count must
    // come before the cast to size_t, which would make it huge.
    if (p == nullptr || count < 0 || count > qvx::kPolyMaxVertices ||
        static_cast<size_t>(count) * kStateVertexSize + kStateTailSize > static_cast<size_t>(end - p))
        return nullptr;
    std::vector<WZColorVertex> vertices(static_cast<size_t>(count));
    for (WZColorVertex& v : vertices) {
        p = ReadVector3(p, end, v.pos);
        p = ReadFloat3(p, end, v.normal);
        p = ReadUInt(p, end, v.colour);
    }
    float normal[3] = {};
    int number = 0;
    p = ReadFloat3(p, end, normal);
    p = ReadInt(p, end, number);
    if (p == nullptr)
        return nullptr;

    mColor = colour;
    mBackColor = back;
    mFillStyle = static_cast<BYTE>(fill);
    mHatchIndex = hatch;
    mAlpha = alpha;
    for (size_t i = 0; i < std::size(kStateFlags); ++i) {
        const StateFlag& f = kStateFlags[i];
        // The mode is cut to four bits, the same width it has in the style word of the file.
        if (f.word == StateFlag::kPolygon && f.bit == 0)
            mPrimitiveMode = static_cast<BYTE>(flags[i] & 0x0F);
        else if (f.word == StateFlag::kPolygon)
            SetPolyFlag(static_cast<WORD>(f.bit), flags[i] != 0);
        else if (f.word == StateFlag::kStorage)
            SetBit(mStorageFlags, static_cast<BYTE>(f.bit), flags[i] != 0);
        else
            SetBit(mFlags4, static_cast<BYTE>(f.bit), flags[i] != 0);
    }
    mTextureRef = std::move(texture);
    // The triangles and spline records index the old vertices: they go with them.
    ClearVertices();
    mVertices = std::move(vertices);
    std::copy(std::begin(normal), std::end(normal), std::begin(mNormal));
    // The record is found again by its number in the polygon's document; without a document the
    // pointer becomes null.
    mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
    RepairVertices();
    return p;
}
