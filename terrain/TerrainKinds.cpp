#include "terrain/TerrainKinds.h"

#include "document/CDocInfo.h"
#include "objects/CreateObjectOfKind.h"
#include "terrain/mesh/WZMesh.h"
#include "terrain/mesh/WZMeshVertex.h"

namespace qvx {

void RegisterTerrainKinds()
{
    RegisterObjectFactory(kKindMesh, [](IDocumentModel* d) -> WZObject* {
        const auto* info = dynamic_cast<const CDocInfo*>(d);
        return new WZMesh(d, info != nullptr ? info->mMeshSpacing : WZMesh::kDefaultDocumentSpacing);
    });
    // The archive finds classes by name; registering them here keeps their code in every program.
    CRuntimeClass::Register(RUNTIME_CLASS(WZMesh));
    CRuntimeClass::Register(RUNTIME_CLASS(WZMeshVertex));
    CRuntimeClass::Register(RUNTIME_CLASS(WZTriangle));
}

}  // namespace qvx
