// Align Vertices within Group: member polygon vertices that nearly coincide become one point, so
// that faces built from them close without slivers.

#include "objects/GroupVertexAlign.h"

#include "foundation/WZVector3.h"
#include "objects/FaceInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

// Vertices closer than this (0.001 mm) are one point.
constexpr double kAlignDistance = 1e-6;
// Beyond this a coordinate has no cell; such a vertex stays where it is.
constexpr double kAlignLimit = 1e12;

using AlignCell = std::array<long long, 3>;

struct AlignCellHash {
    size_t operator()(const AlignCell& c) const
    {
        return std::hash<long long>()(c[0] * 73856093LL ^ c[1] * 19349663LL ^ c[2] * 83492791LL);
    }
};

// The first vertex met stands for every later one within the distance of it. Points are kept in
// cells as large as the distance, so each vertex looks only at the cells around its own.
class VertexAligner {
public:
    // Moves p onto the point that stands for it; true when it moved.
    bool Align(WZVector3& p)
    {
        const double c[3] = {p.x / kAlignDistance, p.y / kAlignDistance, p.z / kAlignDistance};
        for (double v : c) {
            if (!std::isfinite(v) || std::fabs(v) > kAlignLimit)
                return false;
        }
        const AlignCell cell = {static_cast<long long>(std::floor(c[0])), static_cast<long long>(std::floor(c[1])),
                                static_cast<long long>(std::floor(c[2]))};
        if (const WZVector3* near = Near(p, cell)) {
            const bool moved = near->x != p.x || near->y != p.y || near->z != p.z;
            p = *near;
            return moved;
        }
        mCells[cell].push_back(p);
        return false;
    }

private:
    const WZVector3* Near(const WZVector3& p, const AlignCell& cell) const
    {
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto it = mCells.find({cell[0] + dx, cell[1] + dy, cell[2] + dz});
                    if (it == mCells.end())
                        continue;
                    for (const WZVector3& q : it->second) {
                        if (WZVector3::Distance(p, q) <= kAlignDistance)
                            return &q;
                    }
                }
            }
        }
        return nullptr;
    }

    std::unordered_map<AlignCell, std::vector<WZVector3>, AlignCellHash> mCells;
};

int AlignMembers(const WZGroup& group, VertexAligner& aligner)
{
    int moved = 0;
    for (POSITION pos = group.mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.mMembers.GetNext(pos));
        if (member->GetKind() == qvx::kKindGroup) {
            moved += AlignMembers(static_cast<const WZGroup&>(*member), aligner);
            continue;
        }
        auto* face = dynamic_cast<qvx::IPolygonFace*>(member);
        if (face == nullptr || member->GetKind() != qvx::kKindPolygon)
            continue;
        int movedHere = 0;
        for (int i = 0; i < member->GetVertexCount(); ++i) {
            if (WZVector3* vertex = face->GetVertexAt(i); vertex != nullptr && aligner.Align(*vertex))
                ++movedHere;
        }
        if (movedHere > 0) {
            member->RefreshPlanBounds();
            member->MarkDisplayListStale();
        }
        moved += movedHere;
    }
    return moved;
}

} // namespace

int qvx::AlignVertices(WZGroup& group)
{
    VertexAligner aligner;
    const int moved = AlignMembers(group, aligner);
    if (moved > 0)
        group.RefreshPlanBounds();
    return moved;
}
