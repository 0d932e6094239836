// Groups of polygons joined into meshes, and mesh members turned back into groups of triangles.
#include "objects/DocumentModel.h"
#include "objects/WZGroup.h"
#include "objects/WZTextureRef.h"
#include "terrain/mesh/GroupMeshConversions.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same colour goes on the points and the fill, so a fill equal to it after the round trip was
// carried through the mesh.
constexpr COLORREF kSquareColour = RGB(120, 40, 200);

WZPolygon* FlatPolygon(IDocumentModel& doc, const std::vector<WZVector3>& corners)
{
    auto* p = new WZPolygon(&doc);
    for (const WZVector3& c : corners)
        p->AppendPoint(c, kSquareColour);
    p->SetFillColor(kSquareColour);
    return p;
}

// The corners run anticlockwise at height 0. Squares at x 0 and x 3 leave a gap from 1 to 3, so
// they share no corner and stay separate surfaces.
std::vector<WZVector3> UnitSquareAt(double x)
{
    return {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
}

// Finds direct members only, not meshes inside a nested group. GetNext returns the member at pos
// and then moves pos on, so the loop needs no step of its own.
std::vector<WZMesh*> MeshesOf(WZGroup& group)
{
    std::vector<WZMesh*> out;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        if (auto* m = dynamic_cast<WZMesh*>(static_cast<WZObject*>(group.Members().GetNext(pos))))
            out.push_back(m);
    }
    return out;
}

}  // namespace

TEST(GroupMeshConversions, SeparatePolygonsBecomeOneMeshEachAndComeBackAsTriangles)
{
    IDocumentModel doc;
    for (const char* name : {"Group", "Roof"}) {
        SCOPED_TRACE(name);
        WZGroup source(&doc);
        source.SetName(name);
        source.AddMember(FlatPolygon(doc, UnitSquareAt(0)));
        source.AddMember(FlatPolygon(doc, UnitSquareAt(3)));
        WZGroup target(&doc);
        EXPECT_EQ(&qvx::ConvertToMeshes(source, false, target, nullptr), &target);
        const std::vector<WZMesh*> meshes = MeshesOf(target);
        ASSERT_EQ(meshes.size(), 2u);
        for (const WZMesh* m : meshes) {
            EXPECT_EQ(m->TriangleCount(), 2);
            // Two triangles have six corners, but both ends of the diagonal are shared, which
            // leaves 6 - 2 = 4 vertices.
            EXPECT_EQ(m->mSurface.Vertices().size(), 4u) << "shared corners are one vertex";
            EXPECT_EQ(m->mSurface.Outline().size(), 4u);
            // A source named Group gives its meshes an empty name, while Roof is passed on
            // unchanged.
            EXPECT_EQ(m->mName, CString(name == std::string("Group") ? "" : name));
        }

        // Back again: each mesh member becomes a group of its two triangles, at the end of the list.
        WZGroup holder(&doc);
        auto* nested = new WZGroup(&doc);
        // Each mesh is taken out of target before another group gets it, so none sits in two
        // member lists. One goes in nested and one stays direct, which makes the conversion go
        // down into subgroups.
        nested->AddMember(static_cast<WZObject*>(target.Members().RemoveTail()));
        holder.AddMember(static_cast<WZObject*>(target.Members().RemoveHead()));
        holder.AddMember(nested);
        qvx::ConvertMeshMembers(holder);
        ASSERT_EQ(holder.Members().GetCount(), 2);
        // The mesh at the head was replaced by a group added at the tail, so the count stays 2 and
        // nested now comes first.
        auto* first = dynamic_cast<WZGroup*>(static_cast<WZObject*>(holder.Members().GetTail()));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Members().GetCount(), 2);
        EXPECT_TRUE(MeshesOf(*nested).empty());
        ASSERT_EQ(nested->Members().GetCount(), 1);
        auto* inner = dynamic_cast<WZGroup*>(static_cast<WZObject*>(nested->Members().GetHead()));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->Members().GetCount(), 2);
        auto* triangle = dynamic_cast<WZPolygon*>(static_cast<WZObject*>(inner->Members().GetHead()));
        ASSERT_NE(triangle, nullptr);
        EXPECT_EQ(triangle->GetVertexCount(), 3);
        EXPECT_EQ(triangle->GetFillColor(), kSquareColour);
    }
}

TEST(GroupMeshConversions, TrianglesOfOneSurfaceWithTwoTexturesMakeTwoMeshes)
{
    IDocumentModel doc;
    WZGroup source(&doc);
    // Both triangles have the diagonal from (0,0) to (1,1), so only the texture reference given to
    // the right one can keep them in separate meshes.
    WZPolygon* left = FlatPolygon(doc, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    WZPolygon* right = FlatPolygon(doc, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    right->mTextureRef = std::make_unique<WZTextureRef>();
    source.AddMember(left);
    source.AddMember(right);
    WZGroup together(&doc);
    right->mTextureRef->mOwnKey = 7;
    qvx::ConvertToMeshes(source, false, together, nullptr);
    const std::vector<WZMesh*> meshes = MeshesOf(together);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->TriangleCount() + meshes[1]->TriangleCount(), 2);
    EXPECT_TRUE(meshes[0]->mTextureRef == nullptr || meshes[1]->mTextureRef == nullptr);

    // Without the second texture the two triangles share their diagonal: one mesh.
    right->mTextureRef.reset();
    // The first conversion left both polygons in source, so the same group can be converted again
    // into a new target.
    WZGroup joined(&doc);
    qvx::ConvertToMeshes(source, false, joined, nullptr);
    ASSERT_EQ(MeshesOf(joined).size(), 1u);
    EXPECT_EQ(MeshesOf(joined)[0]->TriangleCount(), 2);
}
