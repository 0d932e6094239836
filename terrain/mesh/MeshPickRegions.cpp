/*
 * Walks the surface's nodes and the faces each owns, splits every accepted face into three corner
 * regions and hands them to the visitor, and decides separately whether undersides are culled.
 * Distance is measured to the owning node, so a face is reached only through its owner.
 */
#include "terrain/mesh/MeshPickRegions.h"

#include "objects/WZGroup.h"
#include "terrain/mesh/MeshRecords.h"
#include "terrain/mesh/WZMesh.h"

namespace qvx::mesh {

namespace {

constexpr double kFirstAttemptSq = 1.0;
constexpr double kSecondAttemptSq = 10.0;

double ReachSq(int attempt)
{
    if (attempt == 1)
        return kFirstAttemptSq;
    // A negative reach means no limit, which any attempt other than 1 or 2 gets.
    return attempt == 2 ? kSecondAttemptSq : -1.0;
}

void VisitFaceRegions(const MeshFace& face, const PickRegionVisitor& visit)
{
    const WZVector3 a = face.Corner(0);
    const WZVector3 b = face.Corner(1);
    const WZVector3 c = face.Corner(2);
    // The centroid and edge midpoints give each corner a third of the face's area. All three
    // regions are listed in the face's own winding, so they face the same way as it does.
    const WZVector3 g = (a + b + c) * (1.0 / 3.0);
    const WZVector3 ab = (a + b) * 0.5;
    const WZVector3 ac = (a + c) * 0.5;
    const WZVector3 bc = (b + c) * 0.5;
    visit(face.corners[0]->mIdentity, {ab, g, ac, a});
    visit(face.corners[1]->mIdentity, {bc, g, ab, b});
    visit(face.corners[2]->mIdentity, {ac, g, bc, c});
}

} // namespace

void ForEachEditPickRegion(const WZMesh& mesh, int attempt, const WZVector3& around, const PickFaceTest& mayHold,
                           const PickRegionVisitor& visit)
{
    const double reachSq = ReachSq(attempt);
    for (const WZMeshNode* node : mesh.mSurface.Vertices()) {
        if (reachSq >= 0.0 && WZVector3::PlanDistanceSq(node->pos, around) > reachSq)
            continue;
        for (const MeshFace* f : node->mOwnedFaces) {
            if (f == nullptr)
                break;
            // Corners are null until identifiers are resolved, and both the test and the split
            // dereference them.
            if (f->corners[0] == nullptr || f->corners[1] == nullptr || f->corners[2] == nullptr)
                continue;
            if (!mayHold || mayHold(f->Corner(0), f->Corner(1), f->Corner(2)))
                VisitFaceRegions(*f, visit);
        }
    }
}

bool CullsUnderside(const WZMesh& mesh)
{
    const bool hideUnderside = mesh.Has(mesh.mFlagsA, WZMesh::kHideUnderside);
    const WZGroup* group = mesh.GetParent();
    // A group culls or not for all its members; a member mesh with the other setting overrides it.
    if (group != nullptr && (group->GetGroupSwitchD() != FALSE) == hideUnderside)
        return false;
    // Within a group this is true only when the mesh hides its underside and the group's switch is
    // off; when both are set the answer is false.
    return hideUnderside;
}

} // namespace qvx::mesh
