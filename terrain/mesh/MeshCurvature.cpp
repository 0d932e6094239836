/*
 * Estimates how strongly the surface bends at a mesh node from the ring of faces around it, and
 * can turn the node's normal to match. ComputeCurvature gathers the faces, WalkFan puts them in
 * order by the edges they share at the node, and AddSpoke adds the cotangent-weighted edge between
 * two neighbouring faces to one FanSums. A ring that does not close or cannot be measured leaves
 * the value at 0 and the old normal merely normalised.
 */
#include "terrain/mesh/MeshRecords.h"

#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kMostFanFaces = 16;
constexpr double kShortSq = 1e-32;
constexpr double kFlatCurvature = 1e-7;

// Null when the face has no third corner apart from the two given.
const WZMeshNode* OtherCorner(const MeshFace& f, const WZMeshNode* a, const WZMeshNode* b)
{
    for (const WZMeshNode* c : f.corners) {
        if (c != a && c != b)
            return c;
    }
    return nullptr;
}

// The neighbour Y for which both faces have the edge node-Y, or null.
const WZMeshNode* SharedSpoke(const MeshFace& f, const MeshFace& g, const WZMeshNode* node)
{
    for (const WZMeshNode* c : f.corners) {
        if (c != node && g.HasCorner(c))
            return c;
    }
    return nullptr;
}

// A vector too short to give a direction is returned unchanged, which avoids dividing by almost
// zero.
WZVector3 UnitOrAsIs(const WZVector3& v)
{
    const double lengthSq = v.LengthSq();
    return lengthSq < kShortSq ? v : v * (1.0 / std::sqrt(lengthSq));
}

// The cotangent of the angle at corner c between the directions to a and b; false when it has none.
bool Cotangent(const WZVector3& c, const WZVector3& a, const WZVector3& b, double& cot)
{
    const double cosine = WZVector3::Dot(UnitOrAsIs(a - c), UnitOrAsIs(b - c));
    const double sineSq = 1.0 - cosine * cosine;
    // Written so that NaN fails along with corners in a straight line. At 45 degrees sineSq is 0.5
    // and the cotangent 1.
    if (!(sineSq > 0.0))
        return false;
    cot = cosine / std::sqrt(sineSq);
    return std::isfinite(cot);
}

struct FanSums {
    WZVector3 weighted;
    double area = 0.0;
};

// Adds the edge node-Y between faces f and g; false when its weight cannot be measured.
bool AddSpoke(const WZMeshNode* node, const MeshFace& f, const MeshFace& g, FanSums& sums)
{
    const WZMeshNode* y = SharedSpoke(f, g, node);
    // p and q lie opposite the edge in the two faces; the angles there give its weight.
    const WZMeshNode* p = y ? OtherCorner(f, node, y) : nullptr;
    const WZMeshNode* q = y ? OtherCorner(g, node, y) : nullptr;
    double cotAlpha = 0.0, cotBeta = 0.0;
    if (!p || !q || !Cotangent(p->pos, node->pos, y->pos, cotAlpha) || !Cotangent(q->pos, node->pos, y->pos, cotBeta))
        return false;
    const double w = cotAlpha + cotBeta;
    const WZVector3 e = y->pos - node->pos;
    // Only f chooses the factor. WalkFan passes each face as f once, so g has its turn with the
    // next edge.
    const int obtuse = f.ObtuseCorner(node);
    const double k = obtuse < 0 ? 0.5 : (obtuse > 0 ? 0.25 : 0.125);
    sums.weighted += e * w;
    sums.area += w * k * std::sqrt(e.LengthSq());
    return true;
}

// Walks the fan from its last face through faces sharing a spoke, closing back on the first.
bool WalkFan(const WZMeshNode* node, const std::vector<const MeshFace*>& faces, FanSums& sums)
{
    std::vector<bool> walked(faces.size(), false);
    std::size_t current = faces.size() - 1;
    walked[current] = true;
    for (std::size_t step = 1; step < faces.size(); ++step) {
        std::size_t next = faces.size();
        for (std::size_t i = 0; i < faces.size() && next == faces.size(); ++i) {
            if (!walked[i] && SharedSpoke(*faces[current], *faces[i], node))
                next = i;
        }
        if (next == faces.size() || !AddSpoke(node, *faces[current], *faces[next], sums))
            return false;
        walked[next] = true;
        current = next;
    }
    // An open fan fails here, as its last face shares no edge at the node with the first.
    return AddSpoke(node, *faces[current], *faces.back(), sums);
}

}  // namespace

void WZMeshNode::ComputeCurvature(bool curvatureOnly, bool colouredByHeight)
{
    mSurfaceValue = 0.0f;
    std::vector<const MeshFace*> faces(mOwnedFaces.begin(), mOwnedFaces.end());
    faces.insert(faces.end(), mReferencingFaces.begin(), mReferencingFaces.end());
    FanSums sums;
    // The count is tested before WalkFan, which takes the last face and so needs a list that is
    // not empty.
    if (Has(qvx::kNodePerimeter) || faces.size() < 3 || faces.size() > kMostFanFaces || !WalkFan(this, faces, sums) ||
        !(std::fabs(sums.area) > 0.0)) {
        qvx::NormalizeFloat3(normal);
        return;
    }
    WZVector3 k = sums.weighted * (0.5 / sums.area);
    const double length = std::sqrt(k.LengthSq());
    if (!std::isfinite(length)) {
        qvx::NormalizeFloat3(normal);
        return;
    }
    double curvature = length / 2.0;
    if (!curvatureOnly) {
        // Signs the value by direction: a vector of (0, 0, -0.4) gives curvature -0.2 and an
        // upward normal. With curvatureOnly the value keeps no sign.
        if (colouredByHeight && k.z < 0.0) {
            k = k * -1.0;
            curvature = -curvature;
        }
        // Below this length the vector's direction means nothing, so the old normal is kept.
        if (length > kFlatCurvature)
            SetNormal(k * (1.0 / length));
        else
            qvx::NormalizeFloat3(normal);
    }
    mSurfaceValue = static_cast<float>(curvature);
}
