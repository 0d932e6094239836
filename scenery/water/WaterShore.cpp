// The terrain a water lies in marks the water's shore: grid vertices where the ground stands at or
// above the water's surface hold no water.

#include "scenery/water/WZWater.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/mesh/WaterCells.h"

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
    WZMesh* mesh = FindTerrain();
    if (mesh == nullptr) {
        surface->ClearShore();
        return;
    }
    // Open water wherever the terrain does not say otherwise.
    qvx::WaterCells cells{mStart, mEnd, surface->mVertexSpacing, surface->mRows, surface->mCols,
                          std::vector<double>(static_cast<size_t>(surface->mCellCount), 1.0)};
    mesh->MarkWaterCells(cells);
    surface->SetShore(cells.mask);
}
