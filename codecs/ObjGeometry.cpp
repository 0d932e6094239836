// Preparing an OBJ model for lighting: centring and scaling, winding, facet and vertex normals.

#include "codecs/ObjModel.h"

#include "foundation/LogFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvx {

namespace {

// Points are counted from 1, and the three floats of slot 0 are a placeholder: point 2 lies at
// elements 6 to 8. Widening to size_t keeps 3 * i from wrapping in 32 bits.
WZVector3f At(const std::vector<float>& v, std::uint32_t i)
{
    return {v[3 * std::size_t{i}], v[3 * std::size_t{i} + 1], v[3 * std::size_t{i} + 2]};
}

WZVector3f Cross(const WZVector3f& a, const WZVector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const WZVector3f& a, const WZVector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Unit length; a zero vector (a triangle without area) stays zero.
WZVector3f Unit(const WZVector3f& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

void Append(std::vector<float>& v, const WZVector3f& p)
{
    v.insert(v.end(), {p.x, p.y, p.z});
}

} // namespace

float glmCenterAndScale(ObjModel& model)
{
    const std::uint32_t count = model.VertexCount();
    if (count == 0)
        return 1.0f;
    WZVector3f low = At(model.vertices, 1), high = low;
    for (std::uint32_t i = 2; i <= count; ++i) {
        const WZVector3f p = At(model.vertices, i);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const WZVector3f extent(std::fabs(high.x) + std::fabs(low.x), std::fabs(high.y) + std::fabs(low.y),
                            std::fabs(high.z) + std::fabs(low.z));
    const WZVector3f centre = (high + low) * 0.5f;
    const float largest = std::max({extent.x, extent.y, extent.z});
    // A model of one point has no size to scale to.
    const float scale = largest > 0.0f ? 2.0f / largest : 1.0f;
    for (std::uint32_t i = 1; i <= count; ++i) {
        const WZVector3f p = (At(model.vertices, i) - centre) * scale;
        model.vertices[3 * std::size_t{i}] = p.x;
        model.vertices[3 * std::size_t{i} + 1] = p.y;
        model.vertices[3 * std::size_t{i} + 2] = p.z;
    }
    return scale;
}

// Swapping the outer corners turns 0, 1, 2 into 2, 1, 0. Normal and texture indices move along so
// that corners keep their attributes, and existing normals are negated to match the new front
// side.
void glmFlipWinding(ObjModel& model)
{
    const bool normals = model.NormalCount() > 0;
    const bool texcoords = model.TexcoordCount() > 0;
    for (ObjTriangle& t : model.triangles) {
        std::swap(t.vindices[0], t.vindices[2]);
        if (normals)
            std::swap(t.nindices[0], t.nindices[2]);
        if (texcoords)
            std::swap(t.tindices[0], t.tindices[2]);
    }
    // Starts at 3 to pass over the placeholder slot.
    for (std::size_t i = 3; i < model.facetNormals.size(); ++i)
        model.facetNormals[i] = -model.facetNormals[i];
    for (std::size_t i = 3; i < model.normals.size(); ++i)
        model.normals[i] = -model.normals[i];
}

// The normal points to the side from which the corners run counter-clockwise: (0,0,0), (1,0,0),
// (0,1,0) gives (0,0,1). findex is i + 1 because of the placeholder in slot 0.
void glmComputeFaceNormals(ObjModel& model)
{
    model.facetNormals.assign(3, 0.0f);
    model.facetNormals.reserve(3 * (model.triangles.size() + 1));
    for (std::size_t i = 0; i < model.triangles.size(); ++i) {
        ObjTriangle& t = model.triangles[i];
        const WZVector3f p = At(model.vertices, t.vindices[0]);
        const WZVector3f q = At(model.vertices, t.vindices[1]);
        const WZVector3f r = At(model.vertices, t.vindices[2]);
        t.findex = static_cast<std::uint32_t>(i + 1);
        Append(model.facetNormals, Unit(Cross(q - p, r - p)));
    }
}

// Needs the facet normals and findex from glmComputeFaceNormals, and replaces any normals the
// model had. At each vertex, facets within angle degrees of a reference facet share one averaged
// normal and the others keep their own, which leaves sharp edges sharp.
void glmVertexNormals(ObjModel& model, float angle)
{
    const float threshold = static_cast<float>(std::cos(angle * std::numbers::pi / 180.0));
    const std::uint32_t count = model.VertexCount();
    // The triangles of every vertex, the highest index first, as offsets into one array.
    std::vector<std::uint32_t> start(std::size_t{count} + 2, 0);
    // Counts go one place up so that the running sum turns them into starts: vertex 1 in two
    // triangles and vertex 2 in one give 0, 0, 2, 1 and then 0, 0, 2, 3, so vertex 1 owns entries
    // 0 and 1, vertex 2 entry 2.
    for (const ObjTriangle& t : model.triangles)
        for (const std::uint32_t v : t.vindices)
            ++start[v + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<std::uint32_t> users(start.back());
    // A write cursor for every vertex, copied because start is needed intact afterwards.
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = model.triangles.size(); i-- > 0;)
        for (const std::uint32_t v : model.triangles[i].vindices)
            users[fill[v]++] = static_cast<std::uint32_t>(i);

    model.normals.assign(3, 0.0f);
    // No vertex adds more normals than it has triangle corners, so three a triangle plus the
    // placeholder is enough.
    model.normals.reserve(3 * (3 * model.triangles.size() + 1));
    std::vector<char> averaged;
    for (std::uint32_t v = 1; v <= count; ++v) {
        const std::uint32_t* first = users.data() + start[v];
        const std::uint32_t* last = users.data() + start[v + 1];
        if (first == last) {
            LogPrintf("glmVertexNormals(): vertex w/o a triangle\n");
            continue;
        }
        const auto facet = [&](std::uint32_t t) { return At(model.facetNormals, model.triangles[t].findex); };
        // The facet of the highest-numbered triangle at this vertex; reversing the fill order
        // above would change which facets get averaged.
        const WZVector3f reference = facet(*first);
        averaged.assign(static_cast<std::size_t>(last - first), 0);
        WZVector3f sum;
        bool any = false;
        for (const std::uint32_t* t = first; t != last; ++t) {
            // The dot product of unit normals is the cosine of their angle, so larger means
            // closer. A reference without area gives 0, so for angles below 90 nothing is averaged
            // and the facets are used one by one.
            if (Dot(facet(*t), reference) > threshold) {
                averaged[static_cast<std::size_t>(t - first)] = 1;
                sum = sum + facet(*t);
                any = true;
            }
        }
        const auto cornerOf = [&](ObjTriangle& t) -> std::uint32_t& {
            for (int k = 0; k < 3; ++k)
                if (t.vindices[k] == v)
                    return t.nindices[k];
            return t.nindices[2];
        };
        if (any) {
            Append(model.normals, Unit(sum));
            // Taken after the append, so the count is the index of the normal just added.
            const std::uint32_t index = model.NormalCount();
            for (const std::uint32_t* t = first; t != last; ++t)
                if (averaged[static_cast<std::size_t>(t - first)])
                    cornerOf(model.triangles[*t]) = index;
        }
        for (const std::uint32_t* t = first; t != last; ++t) {
            if (averaged[static_cast<std::size_t>(t - first)])
                continue;
            Append(model.normals, facet(*t));
            cornerOf(model.triangles[*t]) = model.NormalCount();
        }
    }
    model.normals.shrink_to_fit();
}

} // namespace qvx
