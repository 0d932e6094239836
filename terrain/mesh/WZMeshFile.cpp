// The file record of a mesh at every version files have held, and the older releases' forms.

#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "terrain/mesh/MeshNodeRecord.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/mesh/WZMeshVertex.h"

#include <cmath>
#include <memory>

namespace {

// LoadFile compares the file's version with these numbers to decide which fields are present and
// how they are laid out. Changing one shifts the reading of every field after it in existing
// files.
constexpr int kCutAndFillVersion = 90;      // base height, cut-and-fill and flag word
constexpr int kAttachedVersion = 91;
constexpr int kOldOutlineVersion = 93;      // before it the outline is rebuilt
constexpr int kFasciaVersion = 94;
constexpr int kSkippedFrom = 92;
constexpr int kSkippedTo = 95;
// Versions 92 to 95, both included, hold a block of this many bytes that is read and dropped.
constexpr int kSkippedBytes = 52;
constexpr int kRemovedFacesVersion = 96;
constexpr int kTextureRefVersion = 108;
constexpr int kNodeRecordVersion = 123;     // before it vertex and triangle objects
constexpr int kRemovedCornerOrderVersion = 135;
constexpr int kFlagBytesVersion = 138;
constexpr int kFlagWordVersion = 143;
constexpr int kFaceNormalsVersion = 144;
constexpr int kExtendedVersion = 156;
constexpr int kFaceTextureVersion = 159;
constexpr int kUndersideVersion = 161;
constexpr int kNameVersion = 162;
constexpr int kSmoothFlagVersion = 181;
constexpr int kOpacityVersion = 184;
constexpr int kTexCoordsVersion = 190;
constexpr int kMeanColourVersion = 202;
constexpr int kColoursVersion = 216;
constexpr int kNormalsReadyVersion = 227;
// The two export versions are matched by equality in StoreFile; any other value gets the full
// record.
constexpr int kMeshOldestExport = 119;
constexpr int kShortExport = 191;

// Flag byte F of the flag word.
constexpr BYTE kFileShowFascia = 0x08;
constexpr BYTE kFileLockPerimeter = 0x10;
constexpr BYTE kFileNoOriginCentring = 0x20;
constexpr BYTE kFileTextureFollows = 0x40;
// This bit is stored inverted: set in the file means that smoothing after conforming is off in
// memory.
constexpr BYTE kFileNoSmoothAfterConform = 0x80;

// An entry uses either the bool member or the byte with its bit, never both; a non-null flag
// decides which.
struct ExtendedBit {
    bool WZMesh::*flag;  // null: a flag byte bit
    BYTE WZMesh::*byte;
    BYTE bit;
};

// The extended flag word, bit by bit from bit 0.
const ExtendedBit kExtendedBits[] = {
    {nullptr, &WZMesh::mReservedFlag, 0x01},
    {nullptr, &WZMesh::mFlagsA, WZMesh::kInnerDetail},
    {nullptr, &WZMesh::mFlagsA, WZMesh::kEditFlag},
    {nullptr, &WZMesh::mFlagsB, WZMesh::kLightBothSides},
    {nullptr, &WZMesh::mFlagsB, WZMesh::kSmoothShading},
    {nullptr, &WZMesh::mFlagsB, WZMesh::kNotColouredByHeight},
    {nullptr, &WZMesh::mFlagsA, WZMesh::kHideUnderside},
    {nullptr, &WZMesh::mFlagsA, WZMesh::kConformOthers},
    {&WZMesh::mNormalsReady, nullptr, 0},
};

// The position of an entry in the table is its bit in the file, so entries must not be reordered
// or removed. With only kSmoothShading (entry 4) and mNormalsReady (entry 8) on, the word is
// 0x0110.
WORD ExtendedFlags(const WZMesh& m)
{
    WORD word = 0;
    for (std::size_t i = 0; i < std::size(kExtendedBits); ++i) {
        const ExtendedBit& b = kExtendedBits[i];
        const bool on = b.flag != nullptr ? m.*b.flag : (m.*b.byte & b.bit) != 0;
        if (on)
            word = static_cast<WORD>(word | (1u << i));
    }
    return word;
}

// Changes only the bits named in the table and leaves the rest of the flag bytes as they are,
// including those SetFlagByte has set just before. Bits 9 to 15 of the word are ignored.
void SetExtendedFlags(WZMesh& m, WORD word)
{
    for (std::size_t i = 0; i < std::size(kExtendedBits); ++i) {
        const ExtendedBit& b = kExtendedBits[i];
        const bool on = (word & (1u << i)) != 0;
        if (b.flag != nullptr)
            m.*b.flag = on;
        else
            m.*b.byte = static_cast<BYTE>(on ? (m.*b.byte | b.bit) : (m.*b.byte & ~b.bit));
    }
}

BYTE FlagByte(const WZMesh& m, bool oldest)
{
    BYTE f = 0;
    f |= m.Has(m.mFlagsB, WZMesh::kShowFascia) ? kFileShowFascia : 0;
    f |= m.Has(m.mFlagsB, WZMesh::kLockPerimeter) ? kFileLockPerimeter : 0;
    f |= m.Has(m.mFlagsB, WZMesh::kNoOriginCentring) ? kFileNoOriginCentring : 0;
    // The loader relies on this bit to know that a texture reference closes the record, so it must
    // agree with the test at the end of StoreFile.
    f |= m.mTextureRef ? kFileTextureFollows : 0;
    if (!oldest && !m.Has(m.mFlagsA, WZMesh::kSmoothAfterConform))
        f |= kFileNoSmoothAfterConform;
    return f;
}

void SetFlagByte(WZMesh& m, BYTE f, int version)
{
    m.SetFlagB(WZMesh::kShowFascia, (f & kFileShowFascia) != 0);
    m.SetFlagB(WZMesh::kLockPerimeter, (f & kFileLockPerimeter) != 0);
    m.SetFlagB(WZMesh::kNoOriginCentring, (f & kFileNoOriginCentring) != 0);
    // Smoothing after conforming is only taken from files of version 181 or later; for earlier
    // ones it is off whatever the bit says. When it is on with an amount of 0, the default amount
    // is used instead.
    const bool smooth = (f & kFileNoSmoothAfterConform) == 0 && version >= kSmoothFlagVersion;
    m.SetFlagA(WZMesh::kSmoothAfterConform, smooth);
    if (smooth && m.mSmoothing == 0)
        m.mSmoothing = WZMesh::kDefaultSmoothing;
}

std::uint32_t CornerIdOf(const MeshFace& face, int i)
{
    // A face read from a file may hold only corner ids, without node pointers. A linked corner
    // gives its node's current identity instead.
    return face.corners[i] ? face.corners[i]->mIdentity : face.cornerIds[i];
}

// ReadRemovedFace reads these fields back in the same order. Nothing in the face record tells
// whether texture corners follow: both sides derive it from the size of the coordinate table,
// which comes earlier in the mesh record.
void WriteRemovedFace(CArchive& ar, const MeshFace& face, bool texCorners)
{
    for (int i = 0; i < 3; ++i)
        ar << static_cast<DWORD>(CornerIdOf(face, i));
    ar << static_cast<DWORD>(face.colour) << static_cast<DWORD>(face.textureId);
    if (texCorners) {
        for (const std::int32_t t : face.texCorners)
            ar << static_cast<DWORD>(t);
    }
}

// Gives a half-read face back to its pool when the archive throws. On success release() passes it
// to the caller instead.
struct FaceReturn {
    void operator()(MeshFace* face) const { MeshFacePool::Release(face); }
};

MeshFace* ReadRemovedFace(CArchive& ar, int version, bool texCorners)
{
    std::unique_ptr<MeshFace, FaceReturn> face(MeshFacePool::NewBlank());
    if (!face)
        AfxThrowMemoryException();
    // These versions hold a whole triangle object, whose ids, colour and normal are copied over.
    // The early return also keeps the corner exchange below from applying to them.
    if (version < kNodeRecordVersion) {
        WZTriangle triangle;
        triangle.Serialize(ar);
        for (int i = 0; i < 3; ++i)
            face->cornerIds[i] = triangle.mCornerIds[i];
        face->colour = triangle.mColor;
        face->normal[0] = static_cast<float>(triangle.mNormal.x);
        face->normal[1] = static_cast<float>(triangle.mNormal.y);
        face->normal[2] = static_cast<float>(triangle.mNormal.z);
        return face.release();
    }
    DWORD word = 0;
    for (std::uint32_t& id : face->cornerIds) {
        ar >> word;
        id = word;
    }
    ar >> word;
    face->colour = word;
    ar >> word;
    face->textureId = word;
    if (version >= kFaceTextureVersion && texCorners) {
        for (std::int32_t& t : face->texCorners) {
            ar >> word;
            t = static_cast<std::int32_t>(word);
        }
    }
    // Versions 123 to 134 hold the ids in the opposite winding: 7, 8, 9 becomes 9, 8, 7.
    if (version < kRemovedCornerOrderVersion)
        std::swap(face->cornerIds[0], face->cornerIds[2]);
    return face.release();
}

// A count read from a file: negative or beyond what the rest of the file can hold ends the reading.
int ReadCount(CArchive& ar)
{
    int count = 0;
    ar >> count;
    // Only a negative count is caught here. One that is too large lets the caller's loop run until
    // the archive has no more data, which is why callers grow their lists entry by entry instead
    // of reserving.
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, "A mesh count is negative");
    return count;
}

double FiniteCoordinate(double v)
{
    // Infinite and NaN coordinates become 0 one by one, so the other coordinates of the point are
    // kept.
    return std::isfinite(v) ? v : 0.0;
}

void ReadPoint(CArchive& ar, WZVector3& p)
{
    ar >> p.x >> p.y >> p.z;
    p = {FiniteCoordinate(p.x), FiniteCoordinate(p.y), FiniteCoordinate(p.z)};
}

}  // namespace

void WZMesh::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring())
        StoreFile(ar);
    else
        LoadFile(ar);
}

// Writes the fields in the order LoadFile reads them; any change here needs its counterpart there,
// under a version test. The oldest form leaves out what its version cannot hold: texture
// coordinates, extended flags, material and name.
void WZMesh::StoreFile(CArchive& ar)
{
    const int exportVersion = qvx::ExportVersionOf(ar);
    const bool oldest = exportVersion == kMeshOldestExport;
    const bool noColours = oldest || exportVersion == kShortExport;
    const bool texCorners = mTexCoords.size() > 1;
    ar << mStart.x << mStart.y << mStart.z << mEnd.x << mEnd.y << mEnd.z;
    ar << static_cast<int>(mSurface.Vertices().size());
    if (!oldest) {
        // The placeholder at index 0 is not written: a table of five entries stores a count of 4
        // and four pairs. LoadFile puts the placeholder back.
        ar << static_cast<DWORD>(mTexCoords.size() > 1 ? mTexCoords.size() - 1 : 0);
        for (std::size_t i = 1; i < mTexCoords.size(); ++i)
            ar << mTexCoords[i].first << mTexCoords[i].second;
    }
    for (const WZMeshNode* node : mSurface.Vertices()) {
        if (!oldest) {
            qvx::WriteMeshNodeRecord(ar, *node, texCorners);
            continue;
        }
        // The archive's table of objects keys on addresses: the object lives until the transfer ends.
        auto* vertex = new WZMeshVertex(*node, mFasciaHeight);
        ar.WriteObject(vertex);
        qvx::DropReadObject(ar, vertex);
    }
    const auto& stops = mColouring.Stops();
    ar << static_cast<int>(stops.size());
    for (const WZColorPt& stop : stops)
        ar << static_cast<int>(stop.colour) << stop.value;
    ar << mSpacing << static_cast<int>(mConeColor) << mColouring.mColorRange;
    ar << mEditOrigin.x << mEditOrigin.y << mEditOrigin.z << mSpread;
    ar << mColouring.mBaseHeight;
    // A mesh without a cut-and-fill takes the document's first one, and keeps it after the store.
    if (mCutAndFill == nullptr && mDoc != nullptr)
        mCutAndFill = mDoc->FirstCutAndFill();
    ar << static_cast<short>(CutAndFillNumberOf());
    const BYTE f = FlagByte(*this, oldest);
    // The flag byte goes in the high half and the smoothing in the low half: 0x18 with smoothing 3
    // gives 0x1803. The oldest form has the flag byte alone in the low half, where LoadFile looks
    // for it in files before version 143.
    ar << static_cast<WORD>(oldest ? f : (f << 8 | mSmoothing));
    if (!oldest) {
        ar << ExtendedFlags(*this);
        // Four settings share one int, opacity on top. Opacity 255, fill style 2, polish 10 and
        // shininess 5 make 0xFF020A05. The loader keeps only the low four bits of the fill style.
        ar << static_cast<int>(mOpacity << 24 | mFillStyle << 16 | mPolish << 8 | mShininess);
        // The three zero floats fill the twelve bytes that LoadFile passes over before the
        // underside colour.
        ar << 0.0f << 0.0f << 0.0f << static_cast<int>(mUndersideColor);
        ar << mName;
    }
    ar << static_cast<int>(mAttachedObjects.size());
    for (const int number : mAttachedObjects)
        ar << number;
    // Readers expect these two colours only from version 216, so both older export forms must
    // leave them out.
    if (!noColours)
        ar << static_cast<int>(mColor) << static_cast<int>(mUndersideColor);
    ar << static_cast<int>(mFasciaColor) << mFasciaHeight << mFasciaMinHeight;
    ar << static_cast<int>(mSurface.RemovedFaces().size());
    for (const MeshFace* face : mSurface.RemovedFaces()) {
        if (oldest) {
            WZTriangle triangle(*face);
            triangle.Serialize(ar);
        } else {
            WriteRemovedFace(ar, *face, texCorners);
        }
    }
    // The reference comes last, long after the flag bit that announces it.
    if (mTextureRef)
        mTextureRef->Serialize(ar);
}

// Replaces the surface and reads the record in file order. A field that the file's version lacks
// mostly keeps the value the mesh already had, except where a default is set before the version
// test.
void WZMesh::LoadFile(CArchive& ar)
{
    const int version = qvx::FileVersionOf(ar);
    ClearSurface();
    ReadPoint(ar, mStart);
    ReadPoint(ar, mEnd);
    const int vertexCount = ReadCount(ar);
    mTexCoords.clear();
    // A placeholder goes in front of the coordinates so that the first one in the file gets index
    // 1. A count of zero leaves the table empty, and then no texture corners are read for nodes or
    // removed faces.
    if (version >= kTexCoordsVersion) {
        DWORD count = 0;
        ar >> count;
        // Grown entry by entry: a damaged count ends at the end of the file, not in one allocation.
        if (count > 0)
            mTexCoords.emplace_back(0.0f, 0.0f);
        for (DWORD i = 0; i < count; ++i) {
            std::pair<float, float> uv;
            ar >> uv.first >> uv.second;
            mTexCoords.push_back(uv);
        }
    }
    const bool texCorners = mTexCoords.size() > 1;
    for (int i = 0; i < vertexCount; ++i) {
        if (version >= kNodeRecordVersion) {
            mSurface.AddVertex(qvx::ReadMeshNodeRecord(ar, texCorners, this, mNumber), this);
            continue;
        }
        auto* vertex = static_cast<WZMeshVertex*>(ar.ReadObject(RUNTIME_CLASS(WZMeshVertex)));
        // A vertex that names one read before (its mesh is set) is damage; that one is dropped already.
        if (vertex == nullptr || vertex->mMesh != nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
        // The pointer also marks the vertex as used: if the archive hands out the same object
        // again, the test above sees it set and stops the load.
        vertex->mMesh = this;
        qvx::DropReadObject(ar, vertex);
        WZMeshNode* node = qvx::NodeFromMeshVertex(*vertex);
        if (node == nullptr)
            AfxThrowMemoryException();
        mSurface.AddVertex(node, this);
    }
    const int stopCount = ReadCount(ar);
    std::vector<WZColorPt> stops;
    for (int i = 0; i < stopCount; ++i) {
        int colour = 0;
        double value = 0.0;
        ar >> colour >> value;
        stops.push_back({static_cast<COLORREF>(colour), value});
    }
    mColouring.SetStops(stops);
    int cone = 0;
    ar >> mSpacing >> cone >> mColouring.mColorRange;
    mConeColor = static_cast<COLORREF>(cone);
    ReadPoint(ar, mEditOrigin);
    ar >> mSpread;
    // Files before version 90 hold no base height, so the elevation of the start corner serves.
    // The cut-and-fill and the texture are cleared too, so nothing from an earlier state remains.
    mColouring.mBaseHeight = mStart.z;
    mCutAndFill = nullptr;
    mTextureRef.reset();
    if (version >= kCutAndFillVersion) {
        short number = 0;
        ar >> mColouring.mBaseHeight >> number;
        mCutAndFill = mDoc != nullptr ? mDoc->FindCutAndFill(number) : nullptr;
        BYTE f = 0;
        // There are three layouts. Versions 138 to 142 have two separate bytes; from 143 a word
        // holds flags high and smoothing low, so 0x1803 gives flags 0x18 and smoothing 3. Before
        // 138 the flags are the low byte of a word, and the smoothing stays unchanged.
        if (version >= kFlagBytesVersion && version < kFlagWordVersion) {
            ar >> f >> mSmoothing;
        } else {
            WORD word = 0;
            ar >> word;
            f = static_cast<BYTE>(version >= kFlagWordVersion ? word >> 8 : word & 0xFF);
            if (version >= kFlagWordVersion)
                mSmoothing = static_cast<BYTE>(word & 0xFF);
        }
        SetFlagByte(*this, f, version);
        // The reference is only created here; its contents are read at the very end of the record.
        if (version >= kTextureRefVersion && (f & kFileTextureFollows) != 0)
            mTextureRef = std::make_unique<WZTextureRef>();
    }
    if (version >= kExtendedVersion) {
        WORD extended = 0;
        int material = 0;
        ar >> extended >> material;
        SetExtendedFlags(*this, extended);
        const auto word = static_cast<std::uint32_t>(material);
        // Before version 184 the top byte is not taken as opacity, and the mesh is fully opaque.
        mOpacity = version < kOpacityVersion ? 255 : static_cast<BYTE>(word >> 24);
        mFillStyle = static_cast<BYTE>((word >> 16) & 0x0F);
        mPolish = static_cast<BYTE>(word >> 8);
        mShininess = static_cast<BYTE>(word);
    }
    if (version >= kUndersideVersion) {
        DWORD skipped = 0;
        int underside = 0;
        ar >> skipped >> skipped >> skipped >> underside;
        mUndersideColor = static_cast<COLORREF>(underside);
    }
    if (version >= kNameVersion)
        ar >> mName;
    mAttachedObjects.clear();
    if (version >= kAttachedVersion) {
        const int count = ReadCount(ar);
        for (int i = 0; i < count; ++i) {
            int number = 0;
            ar >> number;
            mAttachedObjects.push_back(number);
        }
    }
    if (version >= kSkippedFrom && version <= kSkippedTo) {
        BYTE skipped[kSkippedBytes];
        for (BYTE& b : skipped)
            ar >> b;
    }
    if (version >= kColoursVersion) {
        int colour = 0, underside = 0;
        ar >> colour >> underside;
        mColor = static_cast<COLORREF>(colour);
        // From version 216 this second underside colour replaces the one read with the material.
        mUndersideColor = static_cast<COLORREF>(underside);
    }
    if (version >= kFasciaVersion) {
        int fascia = 0;
        ar >> fascia >> mFasciaHeight;
        mFasciaColor = static_cast<COLORREF>(fascia);
    }
    if (version >= kRemovedFacesVersion) {
        ar >> mFasciaMinHeight;
        const int count = ReadCount(ar);
        for (int i = 0; i < count; ++i)
            mSurface.AddRemovedFace(ReadRemovedFace(ar, version, texCorners));
    }
    // Linking waits until all nodes and removed faces are read, because the removed faces name
    // their corners by id and not by pointer.
    mSurface.LinkAfterLoad();
    if (version < kOldOutlineVersion) {
        mSurface.MarkEdgeVertices();
        mSurface.RebuildOutline();
    }
    // Stays 0 without a texture reference. FinishLoad compares it with the texture id of each
    // face.
    std::uint32_t textureIdentity = 0;
    if (mTextureRef) {
        mTextureRef->Serialize(ar);
        textureIdentity = mTextureRef->mOwnKey;
    }
    FinishLoad(version, textureIdentity);
}

// Settles what depends on the whole record, so it runs after linking and after the texture
// reference is read.
void WZMesh::FinishLoad(int version, std::uint32_t textureIdentity)
{
    // A NaN, infinite or negative spacing becomes 0 before it is handed to MeanEdgeLength below.
    if (!std::isfinite(mSpacing) || mSpacing < 0.0)
        mSpacing = 0.0;
    for (WZMeshNode* node : mSurface.Vertices()) {
        for (MeshFace* face : node->mOwnedFaces) {
            // Faces from files before version 144 are turned to face upwards by reversing the
            // winding. Their normal still points down at this step, but mNormalsReady is cleared
            // below for these versions, so the next UpdateNormals renews it.
            if (version < kFaceNormalsVersion) {
                face->ComputeNormal();
                if (face->normal[2] < 0.0f)
                    std::swap(face->corners[0], face->corners[2]);
            }
            // Before version 159 all owned faces take the mesh's texture; later only those whose
            // id matches it. Without a reference, faces with id 0 match as well, but the pointer
            // they get is null.
            const bool ownTexture = version < kFaceTextureVersion || face->textureId == textureIdentity;
            face->texture = ownTexture ? mTextureRef.get() : nullptr;
        }
    }
    mSpacing = mSurface.MeanEdgeLength(mSpacing);
    const auto& nodes = mSurface.Vertices();
    // Older files get the mean of the node colours as the mesh colour, each channel rounded down:
    // reds 10 and 11 give 10. The test for nodes prevents a division by zero.
    if (version < kMeanColourVersion && !nodes.empty()) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (const WZMeshNode* n : nodes) {
            sum[0] += GetRValue(n->colour);
            sum[1] += GetGValue(n->colour);
            sum[2] += GetBValue(n->colour);
        }
        const std::uint64_t count = nodes.size();
        mColor = RGB(static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                     static_cast<int>(sum[2] / count));
    }
    // Up to and including version 181 the flag follows from whether there is an outline, which
    // overrides the bit read from the extended word.
    if (version <= kSmoothFlagVersion)
        SetFlagB(kNotColouredByHeight, mSurface.Outline().empty());
    // The ready bit is only believed from version 227; for older files the normals are computed
    // afresh when next needed.
    if (version < kNormalsReadyVersion)
        mNormalsReady = false;
    RefreshExtent();
}
