// The state record of a mesh (undo, clipboard, group copies).

#include "objects/ByteBuffer.h"
#include "terrain/mesh/MeshSurfaceState.h"
#include "terrain/mesh/WZMesh.h"

#include <cmath>

namespace {

// Each one-byte value of the record, in order; a null member is a zero byte.
struct StateByte {
    BYTE WZMesh::*byte;
    // With a bit given, the record holds 0 or 1 for that bit alone, and reading leaves the
    // member's other bits as they are.
    BYTE bit;  // 0: the whole byte
};

// The position of an entry is its place in the record, and WriteState and ReadState both walk this
// table. Inserting, removing or reordering an entry changes the meaning of records already
// written, and kTrackByte must follow the track entry if it moves.
const StateByte kStateBytes[] = {
    {&WZMesh::mFlagsB, WZMesh::kShowFascia},
    {&WZMesh::mFlagsB, WZMesh::kLockPerimeter},
    {nullptr, 0},  // the track-object bit, held by the object part
    {&WZMesh::mFlagsB, WZMesh::kNoOriginCentring},
    {&WZMesh::mReservedFlag, 0},
    {&WZMesh::mFlagsA, WZMesh::kInnerDetail},
    {&WZMesh::mFlagsA, WZMesh::kEditFlag},
    {&WZMesh::mFlagsB, WZMesh::kLightBothSides},
    {&WZMesh::mFlagsB, WZMesh::kNotColouredByHeight},
    {&WZMesh::mFillStyle, 0},
    {&WZMesh::mFlagsA, WZMesh::kHideUnderside},
    {&WZMesh::mFlagsA, WZMesh::kConformOthers},
    {&WZMesh::mSmoothing, 0},
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    {&WZMesh::mFlagsB, WZMesh::kSmoothShading},
    {&WZMesh::mShininess, 0},
    {&WZMesh::mPolish, 0},
};
constexpr std::size_t kStateByteCount = std::size(kStateBytes);
// This entry has no member, so StateByteOf and SetStateByte pass it by; WriteState fills the byte
// from IsTrack() and ReadState puts it into mFlags.
constexpr std::size_t kTrackByte = 2;

BYTE StateByteOf(const WZMesh& m, const StateByte& b)
{
    if (b.byte == nullptr)
        return 0;
    if (b.bit == 0)
        return m.*b.byte;
    return (m.*b.byte & b.bit) != 0 ? 1 : 0;
}

// Any value other than zero sets the bit, not just 1.
void SetStateByte(WZMesh& m, const StateByte& b, BYTE value)
{
    if (b.byte == nullptr)
        return;
    if (b.bit == 0)
        m.*b.byte = value;
    else
        m.*b.byte = static_cast<BYTE>(value != 0 ? (m.*b.byte | b.bit) : (m.*b.byte & ~b.bit));
}

// The record's values after the nodes, read in full before any reaches the mesh.
struct MeshStateTail {
    std::vector<WZColorPt> stops;
    double spacing = 0.0, baseHeight = 0.0, colourRange = 0.0, spread = 0.0, fasciaHeight = 0.0;
    unsigned int cone = 0, underside = 0, objectColour = 0, fascia = 0;
    WZVector3 editOrigin;
    CString name;
    std::vector<std::pair<float, float>> texCoords;
    BYTE bytes[kStateByteCount] = {};
    std::unique_ptr<WZTextureRef> texture;
    int cutAndFill = 0;
};

// Keeps NaN and infinity in a record from reaching the mesh; the caller picks the fallback.
double FiniteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

const BYTE* ReadStops(const BYTE* pos, const BYTE* end, MeshStateTail& t)
{
    int count = 0;
    pos = ReadInt(pos, end, count);
    // A stop takes 12 bytes, 4 for the colour and 8 for the value, so 24 remaining bytes allow a
    // count of at most 2. Checking before the loop stops a damaged count from growing the list
    // beyond what the record can hold.
    if (pos == nullptr || count < 0 || count > (end - pos) / 12)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        unsigned int colour = 0;
        double value = 0.0;
        pos = ReadUInt(pos, end, colour);
        pos = ReadDouble(pos, end, value);
        t.stops.push_back({colour, value});
    }
    return pos;
}

const BYTE* ReadTexCoords(const BYTE* pos, const BYTE* end, MeshStateTail& t)
{
    unsigned int count = 0;
    pos = ReadUInt(pos, end, count);
    // Each pair is two 4-byte floats, hence the 8.
    if (pos == nullptr || count > static_cast<std::size_t>(end - pos) / 8)
        return nullptr;
    // Entry 0 is a filler that the record leaves out: three stored pairs give a list of four, with
    // the first real pair at index 1. WriteState counts and writes from index 1 to match.
    if (count > 0)
        t.texCoords.emplace_back(0.0f, 0.0f);
    for (unsigned int i = 0; i < count; ++i) {
        std::pair<float, float> uv;
        pos = ReadFloat(pos, end, uv.first);
        pos = ReadFloat(pos, end, uv.second);
        t.texCoords.push_back(uv);
    }
    return pos;
}

// The reads follow the order of the pushes in WriteState exactly. The record has no field tags, so
// a change to one needs the same change in the other.
const BYTE* ReadTail(const BYTE* pos, const BYTE* end, MeshStateTail& t, IDocumentModel* doc)
{
    pos = ReadStops(pos, end, t);
    pos = ReadDouble(pos, end, t.spacing);
    pos = ReadDouble(pos, end, t.baseHeight);
    pos = ReadUInt(pos, end, t.cone);
    pos = ReadUInt(pos, end, t.underside);
    pos = ReadDouble(pos, end, t.colourRange);
    pos = ReadVector3(pos, end, t.editOrigin);
    pos = ReadCountedString(pos, end, t.name);
    pos = ReadTexCoords(pos, end, t);
    pos = ReadBytes(pos, end, static_cast<UINT>(kStateByteCount), t.bytes);
    BYTE hasTexture = 0;
    pos = ReadByte(pos, end, hasTexture);
    // The texture's own state is present only when the byte before it is not zero; without one,
    // t.texture stays null and ReadState leaves the mesh with no texture.
    if (pos != nullptr && hasTexture != 0) {
        t.texture = std::make_unique<WZTextureRef>();
        pos = t.texture->ReadState(pos, end, doc);
    }
    pos = ReadInt(pos, end, t.cutAndFill);
    pos = ReadDouble(pos, end, t.spread);
    pos = ReadDouble(pos, end, t.fasciaHeight);
    pos = ReadUInt(pos, end, t.objectColour);
    // The underside colour is in the record twice, and this later value is the one that stays.
    pos = ReadUInt(pos, end, t.underside);
    return ReadUInt(pos, end, t.fascia);
}

}  // namespace

// Returns 1 with the whole record appended, or 0. A push that fails after the object part cuts the
// buffer back to its starting length, so the object part goes too.
int WZMesh::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    // Once ok is false, the && chains skip every later push.
    bool ok = qvx::WriteSurfaceState(buffer, mSurface, TextureIdentity());
    ok = ok && buffer.PushInt(static_cast<int>(mColouring.Stops().size()));
    for (const WZColorPt& stop : mColouring.Stops())
        ok = ok && buffer.PushUInt(stop.colour) && buffer.PushDouble(stop.value);
    ok = ok && buffer.PushDouble(mSpacing) && buffer.PushDouble(mColouring.mBaseHeight);
    ok = ok && buffer.PushUInt(mConeColor) && buffer.PushUInt(mUndersideColor);
    ok = ok && buffer.PushDouble(mColouring.mColorRange) && buffer.PushVector3(mEditOrigin) && buffer.PushString(mName);
    // An empty list and one holding only the filler both write a count of 0.
    const std::size_t texCount = mTexCoords.size() > 1 ? mTexCoords.size() - 1 : 0;
    ok = ok && buffer.PushUInt(static_cast<unsigned int>(texCount));
    for (std::size_t i = 1; i < mTexCoords.size(); ++i)
        ok = ok && buffer.PushFloat(mTexCoords[i].first) && buffer.PushFloat(mTexCoords[i].second);
    for (std::size_t i = 0; i < kStateByteCount; ++i) {
        const BYTE value = i == kTrackByte ? (IsTrack() ? 1 : 0) : StateByteOf(*this, kStateBytes[i]);
        ok = ok && buffer.PushByte(value);
    }
    // A texture reference whose texture is not loaded is written as no texture.
    const bool texture = mTextureRef && mTextureRef->HasLoadedTexture();
    ok = ok && buffer.PushByte(texture ? 1 : 0) && (!texture || mTextureRef->WriteState(buffer));
    // A mesh with no record of its own takes the document's first one, so reading the state back
    // can tie it to that record. The number is 0 when there is no record or no document.
    WZCutAndFill* record = mCutAndFill != nullptr || mDoc == nullptr ? mCutAndFill : mDoc->FirstCutAndFill();
    const int number = record != nullptr && mDoc != nullptr ? mDoc->CutAndFillNumber(record) : 0;
    ok = ok && buffer.PushInt(number) && buffer.PushDouble(mSpread) && buffer.PushDouble(mFasciaHeight);
    ok = ok && buffer.PushUInt(mColor) && buffer.PushUInt(mUndersideColor) && buffer.PushUInt(mFasciaColor);
    if (!ok) {
        buffer.Truncate(before);
        return 0;
    }
    return 1;
}

// Returns the position just after the record, or null if some part of it could not be read.
const BYTE* WZMesh::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // A trial read finds where the nodes end; the mesh changes only once the whole record has read.
    MeshSurface trial;
    const BYTE* tailStart = qvx::ReadSurfaceState(p, end, trial, this);
    MeshStateTail t;
    const BYTE* after = tailStart != nullptr ? ReadTail(tailStart, end, t, mDoc) : nullptr;
    if (after == nullptr)
        return nullptr;
    trial.Clear();
    // Reads the same bytes again from p, this time into the mesh; the tail was already found by
    // the trial, so the returned position is not needed.
    qvx::ReadSurfaceState(p, end, mSurface, this);
    mColouring.SetStops(t.stops);
    // For spacing, colour range, spread and fascia height, a value that is not finite keeps what
    // the mesh has; the base height and the edit origin fall back to 0.
    mSpacing = FiniteOr(t.spacing, mSpacing);
    mColouring.mBaseHeight = FiniteOr(t.baseHeight, 0.0);
    mConeColor = t.cone;
    mColouring.mColorRange = FiniteOr(t.colourRange, mColouring.mColorRange);
    mEditOrigin = {FiniteOr(t.editOrigin.x, 0.0), FiniteOr(t.editOrigin.y, 0.0), FiniteOr(t.editOrigin.z, 0.0)};
    mName = t.name;
    mTexCoords = std::move(t.texCoords);
    for (std::size_t i = 0; i < kStateByteCount; ++i)
        SetStateByte(*this, kStateBytes[i], t.bytes[i]);
    SetBit(mFlags, qvx::kFlagTrack, t.bytes[kTrackByte] != 0);
    mTextureRef = std::move(t.texture);
    mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(t.cutAndFill) : nullptr;
    mSpread = FiniteOr(t.spread, mSpread);
    mFasciaHeight = FiniteOr(t.fasciaHeight, mFasciaHeight);
    mColor = t.objectColour;
    mUndersideColor = t.underside;
    mFasciaColor = t.fascia;
    // Faces hold a plain pointer to the texture, so this must come after mTextureRef has been
    // replaced. Faces whose textureId matches get the new texture and the rest get null; an
    // identity of 0 clears them all.
    const std::uint32_t identity = TextureIdentity();
    for (WZMeshNode* node : mSurface.Vertices()) {
        for (MeshFace* face : node->mOwnedFaces)
            face->texture = identity != 0 && face->textureId == identity ? mTextureRef.get() : nullptr;
    }
    MarkGeometryChanged();
    SetFlagA(kWorking, false);
    RefreshExtent();
    return after;
}
