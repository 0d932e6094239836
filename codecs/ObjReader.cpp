// Reading OBJ models: a first pass counts the vertices, normals and texture coordinates (and reads
// the material library), a second one fills the model.

#include "codecs/ModelFile.h"
#include "codecs/ObjModel.h"
#include "codecs/ObjText.h"

#include "foundation/LogFile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qvx {

namespace {

using objtext::NextLine;
using objtext::NextWord;

// Totals for the whole file, taken before any face is read. They decide which indices a face may
// use, so a face can name a vertex that is defined further down.
struct ObjCounts {
    std::uint32_t vertices = 0;
    std::uint32_t normals = 0;
    std::uint32_t texcoords = 0;
    // Face lines: the least number of triangles the faces make.
    std::size_t faces = 0;
};

// How the corners of a face are written, taken from its first corner.
enum class FaceForm { Vertex, VertexTexture, VertexTextureNormal, VertexNormal };

FaceForm FormOf(std::string_view corner)
{
    // Tested first because "1//3" also holds two slashes and would otherwise pass for the form
    // with a texture coordinate.
    if (corner.find("//") != std::string_view::npos)
        return FaceForm::VertexNormal;
    const auto slashes = std::count(corner.begin(), corner.end(), '/');
    if (slashes >= 2)
        return FaceForm::VertexTextureNormal;
    return slashes == 1 ? FaceForm::VertexTexture : FaceForm::Vertex;
}

// One index of a corner; false for a missing or malformed number. Values are checked later.
bool TakeIndex(std::string_view& corner, long& out)
{
    // The number ends at the first character that cannot belong to it, so "12/5" gives 12 and
    // leaves "/5" for the next step. A minus is accepted here and turned away by InRange.
    const auto [end, ec] = std::from_chars(corner.data(), corner.data() + corner.size(), out);
    if (ec != std::errc())
        return false;
    corner.remove_prefix(static_cast<std::size_t>(end - corner.data()));
    return true;
}

bool TakeSeparator(std::string_view& corner, std::string_view separator)
{
    if (corner.substr(0, separator.size()) != separator)
        return false;
    corner.remove_prefix(separator.size());
    return true;
}

struct CornerIndices {
    long v = 0, t = 0, n = 0;
};

// Reads one corner in the form set by the face's first corner. Indices the form does not have stay
// 0, which means none in ObjTriangle.
bool ParseCorner(std::string_view corner, FaceForm form, CornerIndices& out)
{
    out = CornerIndices{};
    if (!TakeIndex(corner, out.v))
        return false;
    switch (form) {
    case FaceForm::Vertex:
        break;
    case FaceForm::VertexTexture:
        if (!TakeSeparator(corner, "/") || !TakeIndex(corner, out.t))
            return false;
        break;
    case FaceForm::VertexTextureNormal:
        if (!TakeSeparator(corner, "/") || !TakeIndex(corner, out.t) || !TakeSeparator(corner, "/") ||
            !TakeIndex(corner, out.n))
            return false;
        break;
    case FaceForm::VertexNormal:
        if (!TakeSeparator(corner, "//") || !TakeIndex(corner, out.n))
            return false;
        break;
    }
    // Leftover characters make the corner malformed: "1/2/3" read as VertexTexture leaves "/3" and
    // fails.
    return corner.empty();
}

bool InRange(long index, std::uint32_t count)
{
    // The test against 1 comes first, so a negative index never reaches the unsigned cast, where
    // it would turn into a huge number.
    return index >= 1 && static_cast<unsigned long>(index) <= count;
}

// The second pass. It takes the lines in file order and keeps the current group and material
// between them, while the counts from FirstPass serve to check face indices. The materials must
// already be loaded, since names are looked up as the lines come.
class ObjFiller {
public:
    ObjFiller(ObjModel& model, const ObjCounts& counts) : mModel(model), mCounts(counts)
    {
        // Makes group 0, so faces and material lines that come before the first g line have a
        // group to go to.
        CurrentGroup(std::string("default"));
    }

    bool Line(std::string_view line, std::size_t number, std::string& error)
    {
        std::string_view rest = line;
        const std::string_view token = NextWord(rest);
        if (token.empty())
            return true;
        switch (token.front()) {
        case 'v':
            return Numbers(token, rest, number, error);
        case 'g':
            // The name is the rest of the line as written, blanks included and cut to 126
            // characters, so "g a b" names one group and not two.
            CurrentGroup(std::string(rest.substr(0, objtext::kRestOfLine - 1)));
            // The current material carries over into the group, also when an existing group is
            // opened again.
            mModel.groups[mGroup].material = mMaterial;
            return true;
        case 'u':
            mMaterial = glmFindMaterial(mModel, objtext::FirstName(rest));
            // A group has a single material, so this also applies to the triangles it already
            // holds.
            mModel.groups[mGroup].material = mMaterial;
            return true;
        case 'f':
            Face(rest);
            return true;
        default:
            return true;
        }
    }

private:
    // Tells the v words apart by exact match, as FirstPass does, and passes over others. A bad
    // line ends the whole load, because skipping it would shift the index of every later entry and
    // break the match with the counts.
    bool Numbers(std::string_view token, std::string_view rest, std::size_t number, std::string& error)
    {
        float a = 0.0f, b = 0.0f, c = 0.0f;
        const auto bad = [&] {
            error = "line " + std::to_string(number) + ": " + std::string(token) + " needs finite numbers";
            return false;
        };
        if (token == "v") {
            if (!objtext::NextFloat(rest, a) || !objtext::NextFloat(rest, b) || !objtext::NextFloat(rest, c))
                return bad();
            // The file's up axis (its second value) becomes the model's z axis.
            mModel.vertices.insert(mModel.vertices.end(), {a, c, b});
        } else if (token == "vn") {
            if (!objtext::NextFloat(rest, a) || !objtext::NextFloat(rest, b) || !objtext::NextFloat(rest, c))
                return bad();
            mModel.normals.insert(mModel.normals.end(), {a, b, c});
        } else if (token == "vt") {
            if (!objtext::NextFloat(rest, a) || !objtext::NextFloat(rest, b))
                return bad();
            mModel.texcoords.insert(mModel.texcoords.end(), {a, b});
        }
        return true;
    }

    // A fan of triangles over the corners; a face naming a vertex, normal or texture coordinate the
    // file does not have (0, relative or past the counts) is dropped whole.
    void Face(std::string_view rest)
    {
        mCorners.clear();
        std::string_view first = NextWord(rest);
        if (first.empty())
            return;
        const FaceForm form = FormOf(first);
        CornerIndices corner;
        for (std::string_view word = first; !word.empty(); word = NextWord(rest)) {
            // A malformed corner ends the face but keeps the corners before it: "f 1 2 3 # roof"
            // still gives a triangle. An index out of range, tested next, drops the face instead.
            if (!ParseCorner(word, form, corner))
                break;
            if (!Valid(corner, form))
                return;
            mCorners.push_back(corner);
        }
        if (mCorners.size() < 3)
            return;
        // Corner 0 is shared by all triangles of the fan. Five corners, numbered 0 to 4, give
        // (0,1,2), (0,2,3) and (0,3,4); the split fits convex faces.
        for (std::size_t i = 2; i < mCorners.size(); ++i) {
            ObjTriangle t;
            const CornerIndices* picks[3] = {&mCorners[0], &mCorners[i - 1], &mCorners[i]};
            for (int k = 0; k < 3; ++k) {
                t.vindices[k] = static_cast<std::uint32_t>(picks[k]->v);
                t.tindices[k] = static_cast<std::uint32_t>(picks[k]->t);
                t.nindices[k] = static_cast<std::uint32_t>(picks[k]->n);
            }
            // The size before the push is the 0-based index the new triangle will get, so this
            // line has to come before the next one.
            mModel.groups[mGroup].triangles.push_back(static_cast<std::uint32_t>(mModel.triangles.size()));
            mModel.triangles.push_back(t);
        }
    }

    bool Valid(const CornerIndices& c, FaceForm form) const
    {
        if (!InRange(c.v, mCounts.vertices))
            return false;
        const bool texture = form == FaceForm::VertexTexture || form == FaceForm::VertexTextureNormal;
        const bool normal = form == FaceForm::VertexNormal || form == FaceForm::VertexTextureNormal;
        // Indices the form does not have are 0 and would fail InRange, so they are tested only
        // when the form includes them.
        return (!texture || InRange(c.t, mCounts.texcoords)) && (!normal || InRange(c.n, mCounts.normals));
    }

    // Makes the named group current, adding it at the end when the name is new. A name that comes
    // back continues its old group, so triangles from separate parts of the file gather in one
    // place.
    void CurrentGroup(const std::string& name)
    {
        const auto found = mGroupIndex.find(name);
        if (found != mGroupIndex.end()) {
            mGroup = found->second;
            return;
        }
        mGroup = mModel.groups.size();
        mGroupIndex.emplace(name, mGroup);
        ObjGroup group;
        group.name = name;
        mModel.groups.push_back(std::move(group));
    }

    ObjModel& mModel;
    ObjCounts mCounts;
    std::unordered_map<std::string, std::size_t> mGroupIndex;
    // Positions are kept instead of pointers because adding a group may move the others.
    std::size_t mGroup = 0;
    std::uint32_t mMaterial = 0;
    // Kept between faces only to reuse its memory; Face clears it first.
    std::vector<CornerIndices> mCorners;
};

// Counts the entries and loads the material library on the way. Since this ends before the second
// pass begins, a material can be used above the line that names its library.
ObjCounts FirstPass(ObjModel& model, std::string_view text)
{
    ObjCounts counts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view rest = NextLine(text, pos);
        const std::string_view token = NextWord(rest);
        if (token.empty())
            continue;
        if (token == "v")
            ++counts.vertices;
        else if (token == "vn")
            ++counts.normals;
        else if (token == "vt")
            ++counts.texcoords;
        else if (token == "f")
            ++counts.faces;
        else if (token.front() == 'v')
            LogPrintf("glmFirstPass(): Unknown token \"%s\".\n", std::string(token.substr(0, 127)).c_str());
        else if (token.front() == 'm') {
            model.materialLibrary = objtext::FirstName(rest);
            // Each library read replaces the list of the one before, so with several such lines
            // the last one counts.
            glmReadMTL(model, model.materialLibrary);
        }
    }
    return counts;
}

// Adds up the three edges of each triangle and keeps the largest sum: edges of 3, 4 and 5 give 12.
// Without triangles the result is 0.
float LargestPerimeter(const ObjModel& model)
{
    float largest = 0.0f;
    const auto at = [&](std::uint32_t i) {
        // File indices start at 1 and entry 0 is a filler, so an index is used without subtracting
        // 1: vertex 1 starts at float 3.
        return WZVector3f(model.vertices[3 * i], model.vertices[3 * i + 1], model.vertices[3 * i + 2]);
    };
    const auto length = [](const WZVector3f& d) { return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z); };
    for (const ObjTriangle& t : model.triangles) {
        const WZVector3f p = at(t.vindices[0]), q = at(t.vindices[1]), r = at(t.vindices[2]);
        largest = std::max(largest, length(q - p) + length(r - q) + length(p - r));
    }
    return largest;
}

} // namespace

std::unique_ptr<ObjModel> glmReadOBJText(const std::string& path, const std::string& text, std::string* error)
{
    auto model = std::make_unique<ObjModel>();
    model->path = path;
    const ObjCounts counts = FirstPass(*model, text);
    // The extra entry is the filler at index 0. Widening to size_t before the arithmetic keeps a
    // large count from wrapping in 32 bits.
    model->vertices.reserve(3 * (std::size_t{counts.vertices} + 1));
    model->normals.reserve(3 * (std::size_t{counts.normals} + 1));
    model->texcoords.reserve(2 * (std::size_t{counts.texcoords} + 1));
    // A face that makes a triangle takes at least "f 1 2 3\n"; bare "f" lines reserve nothing more.
    model->triangles.reserve(std::min(counts.faces, text.size() / 8));

    ObjFiller filler(*model, counts);
    std::string problem;
    std::size_t pos = 0;
    // Lines are numbered from 1, blank ones included, so the number in the message is the one an
    // editor shows.
    for (std::size_t number = 1; pos < text.size(); ++number) {
        if (!filler.Line(NextLine(text, pos), number, problem)) {
            LogPrintf("glmReadOBJ() failed: \"%s\" %s.\n", path.c_str(), problem.c_str());
            if (error != nullptr)
                *error = "\"" + path + "\", " + problem;
            return nullptr;
        }
    }
    // Taken once all triangles are in; code that later moves or scales the vertices has to bring
    // this value along.
    model->largestPerimeter = LargestPerimeter(*model);
    return model;
}

std::unique_ptr<ObjModel> glmReadOBJ(const std::string& path, std::string* error)
{
    std::string text;
    std::string problem;
    if (!ReadModelFile(path, text, problem)) {
        LogPrintf("glmReadOBJ() failed: can't open data file \"%s\".\n", path.c_str());
        if (error != nullptr)
            *error = problem;
        return nullptr;
    }
    return glmReadOBJText(path, text, error);
}

std::uint32_t glmFindMaterial(const ObjModel& model, const std::string& name)
{
    // The first match wins when a name occurs twice. The 0 for no match is the default entry after
    // a library was read, but with an empty list it points at nothing, so check the size before
    // indexing.
    for (std::size_t i = 0; i < model.materials.size(); ++i) {
        if (model.materials[i].name == name)
            return static_cast<std::uint32_t>(i);
    }
    LogPrintf("glmFindMaterial():  can't find material \"%s\".\n", name.c_str());
    return 0;
}

} // namespace qvx
