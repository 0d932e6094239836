// The 3DS reader. Every chunk is read within its parent: a length below the header's 6 bytes or past
// the parent's end ends that level, unknown chunks are passed over by their length, and counts are
// bounded by the bytes their chunk holds.

#include "codecs/Read3ds.h"

#include "codecs/ModelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qvx {

namespace {

constexpr std::uint16_t kMain = 0x4D4D;
constexpr std::uint16_t kVersion = 0x0002;
constexpr std::uint16_t kEditor = 0x3D3D;
constexpr std::uint16_t kNamedObject = 0x4000;
constexpr std::uint16_t kTriangleMesh = 0x4100;
constexpr std::uint16_t kVertexList = 0x4110;
constexpr std::uint16_t kFaceList = 0x4120;
constexpr std::uint16_t kFaceMaterial = 0x4130;
constexpr std::uint16_t kMaterial = 0xAFFF;
constexpr std::uint16_t kMaterialName = 0xA000;
constexpr std::uint16_t kDiffuse = 0xA020;
constexpr std::uint16_t kTextureMap = 0xA200;
constexpr std::uint16_t kColourFloats = 0x0010;
constexpr std::uint16_t kColourBytes = 0x0011;
constexpr std::uint16_t kColourBytesGamma = 0x0012;
constexpr std::uint16_t kColourFloatsLinear = 0x0013;

// Two bytes of id, then four bytes of length; the length counts these six bytes too.
constexpr std::size_t kHeader = 6;
constexpr std::size_t kLongestName = 254;
// Chunks nest this deep at most; deeper ones are passed over.
constexpr int kDeepestLevel = 16;

// Positions are offsets into the whole file, and end is one past the chunk's last byte. NextChunk
// has checked them against the parent, so data is never past end.
struct Chunk {
    std::uint16_t id = 0;
    std::size_t data = 0; // first byte after the header
    std::size_t end = 0;
};

// Walks the chunk tree and fills the model. Top handles the outer levels and hands objects and
// materials to their own walkers; Finish must follow once, when everything has been read. Material
// names are kept beside the model's materials under the same index, which holds only if the model
// comes in without materials.
class Reader3ds {
public:
    Reader3ds(LoadedModel& model, std::string_view bytes, ModelReadReport& report)
        : mModel(model), mBytes(bytes), mReport(report)
    {
    }

    void Top(std::size_t data, std::size_t end, int level)
    {
        // Each step goes on at the end of the chunk just handled, whatever its handler read, so a
        // chunk with odd contents does not disturb its neighbours.
        for (Chunk c; NextChunk(data, end, c); data = c.end) {
            switch (c.id) {
            case kVersion:
                // The length is tested before the number is read, and a warning that is already
                // there is kept.
                if (c.end - c.data >= 4 && U32(c.data) > 3 && mReport.warning.empty())
                    mReport.warning = "This 3DS file is over version 3 so it may load incorrectly";
                break;
            case kEditor:
                // The editor chunk is walked by this same function, so objects and materials are
                // also accepted beside it. The level keeps a file of nested editor chunks from
                // using up the stack.
                if (level < kDeepestLevel)
                    Top(c.data, c.end, level + 1);
                break;
            case kNamedObject:
                NamedObject(c);
                break;
            case kMaterial:
                // Both lists grow together, even for a material that turns out to have no name or
                // colour; otherwise the indices from FindMaterial would point at the wrong entry.
                mModel.materials.emplace_back();
                mMaterialNames.emplace_back();
                MaterialChunks(c.data, c.end, 0);
                break;
            default:
                break;
            }
        }
    }

    void Finish()
    {
        mModel.hasMaterials = !mModel.materials.empty();
        for (LoadedModel::Object& object : mModel.objects) {
            // Has to come before ComputeNormals, which uses the corners as indices without
            // checking them. Both wait until the end because a face list may come before its
            // vertices.
            DropBadFaces(object);
            ComputeNormals(object);
        }
    }

private:
    // Reads the header at at. A chunk at 100 with length 20 has its data from 106 and ends at 120.
    bool NextChunk(std::size_t at, std::size_t end, Chunk& out) const
    {
        if (at + kHeader > end)
            return false;
        const std::size_t length = U32(at + 2);
        // The lower limit makes every chunk move the walk forward by at least 6 bytes, so the
        // loops end. Comparing with end - at avoids a sum that could wrap where size_t has 32
        // bits.
        if (length < kHeader || length > end - at)
            return false;
        out = {U16(at), at + kHeader, at + length};
        return true;
    }

    std::uint16_t U16(std::size_t at) const
    {
        // Low byte first, put together by hand so that the byte order of the machine does not
        // matter. The caller makes sure that the bytes exist.
        return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
    }
    std::uint32_t U32(std::size_t at) const
    {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    // Without the cast to unsigned char, bytes from 0x80 up could become negative and spoil the
    // higher bits of the number.
    unsigned Byte(std::size_t at) const { return static_cast<unsigned char>(mBytes[at]); }
    float F32(std::size_t at) const
    {
        const std::uint32_t bits = U32(at);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        // Infinities and NaN become 0 here, so they cannot spread into vertices, normals or
        // colours.
        return std::isfinite(value) ? value : 0.0f;
    }

    // A NUL-terminated name from at, within end; at moves past the NUL (or to end).
    std::string Name(std::size_t& at, std::size_t end) const
    {
        const std::size_t start = at;
        while (at < end && mBytes[at] != '\0')
            ++at;
        // Only the stored name is cut to 254 characters. at has passed the whole name, so the data
        // after it is still found.
        std::string name(mBytes.substr(start, std::min(at - start, kLongestName)));
        if (at < end)
            ++at;
        return name;
    }

    void NamedObject(const Chunk& c)
    {
        LoadedModel::Object object;
        std::size_t at = c.data;
        object.name = Name(at, c.end);
        // ObjectChunks fills the last object of the list, so the object is added before its chunks
        // are read. They begin right after the name's NUL.
        mModel.objects.push_back(std::move(object));
        ObjectChunks(at, c.end, 0);
    }

    void ObjectChunks(std::size_t data, std::size_t end, int level)
    {
        // The reference stays valid through the walk because nothing below this point adds an
        // object.
        LoadedModel::Object& object = mModel.objects.back();
        for (Chunk c; NextChunk(data, end, c); data = c.end) {
            switch (c.id) {
            case kTriangleMesh:
                if (level < kDeepestLevel)
                    ObjectChunks(c.data, c.end, level + 1);
                break;
            case kVertexList:
                Vertices(object, c);
                break;
            case kFaceList: {
                // The face list holds its records first and chunks of its own after them. The walk
                // goes on at that point, and this is how the material name of the faces is
                // reached.
                const std::size_t after = Faces(object, c);
                if (level < kDeepestLevel)
                    ObjectChunks(after, c.end, level + 1);
                break;
            }
            case kFaceMaterial: {
                std::size_t at = c.data;
                // One material serves the whole object: the face numbers after the name are not
                // read, and a later name replaces an earlier one. The lookup covers the materials
                // read so far and gives -1 for none.
                object.material = FindMaterial(Name(at, c.end));
                break;
            }
            default:
                break;
            }
        }
    }

    // A count, bounded by the records the chunk holds.
    std::size_t Count(const Chunk& c, std::size_t recordSize) const
    {
        if (c.end - c.data < 2)
            return 0;
        // The stored count is trusted only as far as the bytes go: with 26 bytes of data and
        // 12-byte records, a count of 1000 becomes (26 - 2) / 12 = 2.
        return std::min<std::size_t>(U16(c.data), (c.end - c.data - 2) / recordSize);
    }

    void Vertices(LoadedModel::Object& object, const Chunk& c)
    {
        const std::size_t count = Count(c, 12);
        object.vertices.clear();
        object.vertices.reserve(count);
        // Turns the file's axes so that its z points up along y: (1, 2, 3) becomes (1, 3, -2). The
        // minus makes this a rotation and not a mirror image, so the corner order of the faces
        // keeps its sense.
        for (std::size_t i = 0, at = c.data + 2; i < count; ++i, at += 12)
            object.vertices.emplace_back(F32(at), F32(at + 8), -F32(at + 4));
    }

    // Returns where the face list's own sub-chunks begin.
    std::size_t Faces(LoadedModel::Object& object, const Chunk& c)
    {
        const std::size_t count = Count(c, 8);
        object.faces.clear();
        object.faces.reserve(count);
        std::size_t at = c.data + 2;
        // A record is 8 bytes: three corner numbers of two bytes each and two more bytes that are
        // passed over. Corners are stored unchecked, since the vertices may not be known yet.
        for (std::size_t i = 0; i < count; ++i, at += 8) {
            LoadedModel::Face face;
            for (int k = 0; k < 3; ++k)
                face.corners[k] = U16(at + 2 * static_cast<std::size_t>(k));
            object.faces.push_back(face);
        }
        // In a chunk with fewer than two bytes of data, at starts beyond the end; the limit keeps
        // the result inside the chunk.
        return std::min(at, c.end);
    }

    int FindMaterial(const std::string& name) const
    {
        const auto found = std::find(mMaterialNames.begin(), mMaterialNames.end(), name);
        return found == mMaterialNames.end() ? -1 : static_cast<int>(found - mMaterialNames.begin());
    }

    void MaterialChunks(std::size_t data, std::size_t end, int level)
    {
        for (Chunk c; NextChunk(data, end, c); data = c.end) {
            switch (c.id) {
            case kMaterialName: {
                std::size_t at = c.data;
                // Top has just added the last entry of the list, so the name lands at the index of
                // the material being read.
                mMaterialNames.back() = Name(at, c.end);
                break;
            }
            case kDiffuse:
                Diffuse(c);
                break;
            case kTextureMap:
                if (level < kDeepestLevel)
                    MaterialChunks(c.data, c.end, level + 1);
                break;
            default:
                break;
            }
        }
    }

    // The first colour sub-chunk gives the colour: floats 0..1 or bytes.
    void Diffuse(const Chunk& c)
    {
        LoadedModel::Material& m = mModel.materials.back();
        Chunk sub;
        for (std::size_t at = c.data; NextChunk(at, c.end, sub); at = sub.end) {
            const std::size_t size = sub.end - sub.data;
            if ((sub.id == kColourFloats || sub.id == kColourFloatsLinear) && size >= 12) {
                // Values outside 0..1 are held to that range before scaling, and the result is
                // rounded: 0.5 gives 127.5 and is stored as 128.
                const auto byte = [](float v) { return static_cast<BYTE>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
                m = {byte(F32(sub.data)), byte(F32(sub.data + 4)), byte(F32(sub.data + 8))};
                return;
            }
            if ((sub.id == kColourBytes || sub.id == kColourBytesGamma) && size >= 3) {
                m = {static_cast<BYTE>(Byte(sub.data)), static_cast<BYTE>(Byte(sub.data + 1)),
                     static_cast<BYTE>(Byte(sub.data + 2))};
                return;
            }
        }
    }

    // Corners come from unsigned 16-bit numbers and cannot be negative, so the upper limit is the
    // only test needed. An object without vertices loses all its faces.
    static void DropBadFaces(LoadedModel::Object& object)
    {
        const int n = static_cast<int>(object.vertices.size());
        std::erase_if(object.faces, [n](const LoadedModel::Face& f) {
            return std::any_of(std::begin(f.corners), std::end(f.corners), [n](int i) { return i >= n; });
        });
    }

    // Each vertex takes the mean of the negated normals (P - R) x (R - Q) of its faces, in one pass over
    // the faces; a vertex no face uses points up.
    static void ComputeNormals(LoadedModel::Object& object)
    {
        std::vector<WZVector3f> sums(object.vertices.size());
        for (const LoadedModel::Face& f : object.faces) {
            const WZVector3f& p = object.vertices[static_cast<std::size_t>(f.corners[0])];
            const WZVector3f& q = object.vertices[static_cast<std::size_t>(f.corners[1])];
            const WZVector3f& r = object.vertices[static_cast<std::size_t>(f.corners[2])];
            const WZVector3f a = p - r, b = r - q;
            // The product is not scaled to length 1, so larger faces weigh more in the sum. For p
            // (0,0,0), q (1,0,0) and r (0,1,0), n is (0,0,-1), and subtracting it adds (0,0,1).
            const WZVector3f n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
            for (const int i : f.corners)
                sums[static_cast<std::size_t>(i)] = sums[static_cast<std::size_t>(i)] - n;
        }
        object.normals.resize(sums.size());
        for (std::size_t i = 0; i < sums.size(); ++i) {
            const WZVector3f& s = sums[i];
            const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
            // Scaling to length 1 makes dividing by the number of faces unnecessary. The test
            // avoids a division by zero, which would also occur where faces have no area or their
            // normals cancel out.
            object.normals[i] = length > 0.0f ? s * (1.0f / length) : WZVector3f(0.0f, 1.0f, 0.0f);
        }
    }

    LoadedModel& mModel;
    std::string_view mBytes;
    ModelReadReport& mReport;
    std::vector<std::string> mMaterialNames;
};

} // namespace

// False only when the main header is not there. True does not promise any objects: a file cut
// right after its header gives an empty model.
bool Read3dsBytes(LoadedModel& model, std::string_view bytes, const std::string& path, ModelReadReport& report)
{
    // The size is tested first, as this and the length below read the first six bytes directly.
    if (bytes.size() < kHeader || (static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8) != kMain) {
        report.error = "Unable to load PRIMARY chuck from file: " + path + "!";
        return false;
    }
    Reader3ds reader(model, bytes, report);
    // A main chunk longer than the file (a cut file) is read as far as the file goes.
    const std::size_t length = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8 |
                               static_cast<std::size_t>(static_cast<unsigned char>(bytes[4])) << 16 |
                               static_cast<std::size_t>(static_cast<unsigned char>(bytes[5])) << 24;
    // Starts after the main header, at level 0. A length below 6 is treated like one that is too
    // long, and the whole file is read.
    reader.Top(kHeader, length >= kHeader && length <= bytes.size() ? length : bytes.size(), 0);
    reader.Finish();
    return true;
}

bool Read3dsFile(LoadedModel& model, const std::string& path, ModelReadReport& report)
{
    std::string bytes;
    std::string problem;
    // The text in problem is not passed on; every failed read gives the same message.
    if (!ReadModelFile(path, bytes, problem)) {
        report.error = "Unable to find the file: " + path + "!";
        return false;
    }
    return Read3dsBytes(model, bytes, path, report);
}

} // namespace qvx
