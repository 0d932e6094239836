// The terrain a water lies in marks the water's shore: grid vertices where the ground stands at or
// above the water's surface hold no water.

#include "scenery/water/WZWater.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "terrain/mesh/MeshElevationIndex.h"
#include "terrain/mesh/WZMesh.h"

#include <limits>
#include <vector>

WZMesh* WZWater::FindTerrain()
{
    auto* info = dynamic_cast<CDocInfo*>(mDoc);
    if (info == nullptr)
        return nullptr;
    WZObject* found = nullptr;
    if (mTerrainNumber != 0)
        found = info->FindObjectByNumber(qvx::kKindMesh, mTerrainNumber, true, nullptr, nullptr, nullptr);
    if (found == nullptr && mParent != nullptr) {
        for (POSITION pos = mParent->Members().GetHeadPosition(); pos != nullptr && found == nullptr;) {
            auto* member = static_cast<WZObject*>(mParent->Members().GetNext(pos));
            if (member->GetKind() == qvx::kKindMesh)
                found = member;
        }
    }
    if (found == nullptr) {
        WZVector3 mid;
        GetMidPoint(mid);
        found = info->FindNearestObjectOfType(qvx::kKindMesh, mid);
    }
    auto* mesh = dynamic_cast<WZMesh*>(found);
    mTerrainNumber = mesh != nullptr ? mesh->GetNumber() : 0;
    return mesh;
}

void WZWater::MarkShore()
{
    CFluidSurface* surface = mSimulation.Surface();
    if (surface == nullptr)
        return;
    const WZMesh* mesh = FindTerrain();
    if (mesh == nullptr) {
        surface->ClearShore();
        return;
    }
    const MeshElevationIndex ground(mesh->mSurface);
    constexpr double kNoGround = -std::numeric_limits<double>::infinity();
    std::vector<double> open(static_cast<size_t>(surface->mCellCount), 1.0);
    for (int r = 0; r < surface->mRows; ++r) {
        for (int c = 0; c < surface->mCols; ++c) {
            const WZVector3 p(mStart.x + c * surface->mVertexSpacing, mStart.y + r * surface->mVertexSpacing, mStart.z);
            if (ground.ElevationAt(p, kNoGround) >= mStart.z)
                open[static_cast<size_t>(r) * surface->mCols + c] = 0.0;
        }
    }
    surface->SetShore(open);
}
