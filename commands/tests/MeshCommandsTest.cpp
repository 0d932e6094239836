// The Mesh menu on real meshes: conforming to track as one undo step, starting again from the saved
// original when asked, minimising one mesh only, reverting and keeping originals; tunnel openings cut,
// repair and, deleted, take their cuts out of the mesh.
#include "commands/tests/CommandFixture.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "terrain/mesh/WZMesh.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qvx::test;

namespace {

constexpr int kConformToObjects = 34516;
constexpr int kConformToContours = 34522;
constexpr int kRevertMesh = 34519;
constexpr int kSaveOriginalMesh = 34520;
constexpr int kSmoothMesh = 34561;
constexpr int kMinimizeArea = 35309;
constexpr int kRemoveTunnels = 34532;

class MeshCommandsTest : public CommandFixture {
protected:
    WZMesh* AddMesh(double x0, double side = 10.0)
    {
        auto* mesh = new WZMesh(&Info());
        mesh->mSpacing = 1.0;
        WZPolygon outline(&Info());
        for (const WZVector3& p : {WZVector3(x0, 0, 0), WZVector3(x0 + side, 0, 0), WZVector3(x0 + side, side, 0),
                                   WZVector3(x0, side, 0)})
            outline.AppendPoint(p);
        const WZPolygon* polygons[] = {&outline};
        EXPECT_EQ(mesh->BuildFromPolygons(polygons, 1), 0);
        mesh->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(mesh, FALSE, nullptr);
        Info().AddObject(mesh, TRUE, TRUE);
        return mesh;
    }
    void Select(WZObject* object) { Info().SelectObject(object, FALSE, TRUE, FALSE); }
    WZMesh* FirstMesh()
    {
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;) {
            if (auto* mesh = dynamic_cast<WZMesh*>(static_cast<WZObject*>(Info().mObjects.GetNext(pos))))
                return mesh;
        }
        return nullptr;
    }
    static double HighestZ(const WZMesh& mesh)
    {
        double z = -1e300;
        for (const WZMeshNode* n : mesh.mSurface.Vertices())
            z = std::max(z, n->pos.z);
        return z;
    }
    void AddTrack(double z)
    {
        auto* line = new WZLine({-2, 5, z}, {12, 5, z}, &Info());
        line->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(line, FALSE, nullptr);
        Info().AddObject(line, TRUE, TRUE);
    }
};

TEST_F(MeshCommandsTest, ConformingToTrackIsOneUndoStepAndKeepsTheOriginal)
{
    WZMesh* mesh = AddMesh(0);
    const double flat = HighestZ(*mesh);
    AddTrack(2.0);
    Select(mesh);
    EXPECT_EQ(Query(kConformToObjects).enabled, 1);
    ASSERT_TRUE(Run(kConformToObjects));
    WZMesh* conformed = FirstMesh();
    ASSERT_NE(conformed, mesh);
    EXPECT_GT(HighestZ(*conformed), 1.0);
    EXPECT_NE(Info().FindSavedMesh(conformed), nullptr);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(FirstMesh(), mesh);
    EXPECT_EQ(HighestZ(*mesh), flat);
}

TEST_F(MeshCommandsTest, AConformStartsFromTheSavedOriginalOnlyWhenTheUserSaysYes)
{
    double x0 = 0.0;
    for (const auto& [answer, fromOriginal] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
        SCOPED_TRACE(answer);
        WZMesh* mesh = AddMesh(x0);
        const double expected = fromOriginal ? HighestZ(*mesh) : 5.0;
        x0 += 20.0;
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        Select(mesh);
        ASSERT_TRUE(Run(kSaveOriginalMesh));
        mesh->mSurface.Vertices().front()->pos.z = 5.0;
        services.boxAnswer = answer;
        services.boxes.clear();
        ASSERT_TRUE(Run(kConformToContours));
        EXPECT_EQ(services.boxes.size(), 1u);
        ASSERT_EQ(Info().mSelection.GetCount(), 1);
        EXPECT_EQ(HighestZ(*static_cast<WZMesh*>(Info().mSelection.GetHead())), expected);
    }
}

TEST_F(MeshCommandsTest, MinimisingWantsExactlyOneMesh)
{
    WZMesh* a = AddMesh(0, 3.0);
    WZMesh* b = AddMesh(20, 3.0);
    a->mSurface.Vertices().back()->pos.z = 1.0;
    Select(a);
    Select(b);
    EXPECT_EQ(Query(kMinimizeArea).enabled, 0);
    Run(kMinimizeArea);
    EXPECT_EQ(FirstMesh(), a);

    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Select(a);
    ASSERT_TRUE(Run(kMinimizeArea));
    EXPECT_NE(FirstMesh(), a);
    const auto status = std::find_if(services.calls.begin(), services.calls.end(),
                                     [](const std::string& c) { return c.starts_with("status Area was "); });
    EXPECT_NE(status, services.calls.end());
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(FirstMesh(), a);
}

TEST_F(MeshCommandsTest, RevertPutsTheOriginalBackOrTellsThereIsNone)
{
    WZMesh* mesh = AddMesh(0);
    Select(mesh);
    ASSERT_TRUE(Run(kRevertMesh));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes.front(), "Original mesh not found");
    EXPECT_EQ(FirstMesh(), mesh);

    const double flat = HighestZ(*mesh);
    ASSERT_TRUE(Run(kSaveOriginalMesh));
    for (WZMeshNode* n : mesh->mSurface.Vertices())
        n->pos.z = 3.0;
    ASSERT_TRUE(Run(kRevertMesh));
    EXPECT_EQ(HighestZ(*FirstMesh()), flat);
    EXPECT_TRUE(Info().mSavedMeshes.IsEmpty());
}

TEST_F(MeshCommandsTest, SmoothingReplacesEachMeshAndMeshItemsWaitForAMesh)
{
    EXPECT_EQ(Query(kSmoothMesh).enabled, 0);
    WZMesh* mesh = AddMesh(0);
    mesh->mSurface.Vertices()[5]->pos.z = 1.0;
    Select(mesh);
    ASSERT_TRUE(Run(kSmoothMesh));
    ASSERT_NE(FirstMesh(), mesh);
    EXPECT_LT(HighestZ(*FirstMesh()), 1.0);
}

}  // namespace

TEST_F(MeshCommandsTest, SliceAtIntersectionTakesAMeshAndPutsTheToolInItsVariant)
{
    constexpr int kSliceAtIntersection = 34207;
    constexpr int kSliceAtEnd = 34208;
    EXPECT_EQ(Query(kSliceAtIntersection).enabled, 0) << "nothing selected";
    WZMesh* mesh = AddMesh(0);
    Select(mesh);
    EXPECT_EQ(Query(kSliceAtIntersection).enabled, 1);
    EXPECT_EQ(Query(kSliceAtEnd).enabled, 0) << "a mesh has no end to slice at";
    ASSERT_TRUE(Run(kSliceAtIntersection));
    const WZPrototypeObject* entry = doc->Tools().CurrentTool()->GetCurrentPrototype();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetVariant(), qvx::kVariantSliceAtCrossing);
    EXPECT_EQ(FirstMesh(), mesh) << "nothing changes before the outline is picked";
}

TEST_F(MeshCommandsTest, RemovingTunnelsReplacesOnlyAMeshWithACutAsOneStep)
{
    WZMesh* plain = AddMesh(0);
    Select(plain);
    EXPECT_EQ(Query(kRemoveTunnels).enabled, 1);
    ASSERT_TRUE(Run(kRemoveTunnels));
    EXPECT_EQ(FirstMesh(), plain) << "a mesh without cuts is not replaced";

    WZMeshNode* owner = plain->mSurface.Vertices().front();
    MeshFace* face = owner->mOwnedFaces.front();
    std::vector<MeshFace*> removed;
    owner->RemoveFace(face, removed);
    plain->mSurface.AddRemovedFace(face);
    const int faces = plain->TriangleCount();
    ASSERT_TRUE(Run(kRemoveTunnels));
    WZMesh* repaired = FirstMesh();
    ASSERT_NE(repaired, plain);
    EXPECT_EQ(repaired->TriangleCount(), faces + 1);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(FirstMesh(), plain);
}

namespace {

constexpr int kCutBelowTunnel = 34531;
constexpr int kRepairUnderTunnel = 34533;

class TunnelCommandsTest : public MeshCommandsTest {
protected:
    WZTunnelOpening* AddOpening(const WZVector3& a, const WZVector3& b)
    {
        auto* opening = new WZTunnelOpening(&Info());
        opening->SetStartPoint(a);
        opening->SetEndPoint(b);
        opening->RebuildOutline();
        opening->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(opening, FALSE, nullptr);
        Info().AddObject(opening, TRUE, TRUE);
        return opening;
    }
    void SelectOnly(WZObject* object)
    {
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        Select(object);
    }
    bool InDocument(const WZObject* object) { return Info().mObjects.Find(const_cast<WZObject*>(object)) != nullptr; }
};

TEST_F(TunnelCommandsTest, CutAndRepairReplaceTheMeshAndRefuseAnOpeningOffIt)
{
    WZMesh* mesh = AddMesh(0);
    const int faces = mesh->TriangleCount();
    WZTunnelOpening* off = AddOpening({8.3, 2.4, 0}, {11.9, 2.4, 0});
    SelectOnly(off);
    EXPECT_EQ(Query(kCutBelowTunnel).enabled, 1);
    ASSERT_TRUE(Run(kCutBelowTunnel));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes.front(), "Both ends of the Tunnel Opening\nmust be within the Mesh");
    EXPECT_EQ(FirstMesh(), mesh);

    WZTunnelOpening* on = AddOpening({2.3, 2.4, 0}, {5.9, 2.4, 0});
    SelectOnly(on);
    ASSERT_TRUE(Run(kCutBelowTunnel));
    WZMesh* cut = FirstMesh();
    ASSERT_NE(cut, mesh);
    EXPECT_TRUE(cut->HoldsTunnelCut(*on));
    EXPECT_FALSE(cut->mSurface.RemovedFaces().empty());
    EXPECT_EQ(cut->FindMeshCovering({4.1, 2.6, 0}), nullptr) << "the notch is open";

    SelectOnly(on);
    ASSERT_TRUE(Run(kRepairUnderTunnel));
    WZMesh* repaired = FirstMesh();
    ASSERT_NE(repaired, cut);
    EXPECT_EQ(repaired->TriangleCount(), faces);
    EXPECT_EQ(repaired->FindMeshCovering({4.1, 2.6, 0}), repaired);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(FirstMesh(), cut);
}

TEST_F(TunnelCommandsTest, DeletingTwoOpeningsOfOneMeshRepairsOneCopyAndOneUndoBringsAllBack)
{
    WZMesh* mesh = AddMesh(0);
    const int faces = mesh->TriangleCount();
    WZTunnelOpening* first = AddOpening({1.3, 2.4, 0}, {3.9, 2.4, 0});
    WZTunnelOpening* second = AddOpening({5.3, 6.4, 0}, {8.9, 6.4, 0});
    for (WZTunnelOpening* opening : {first, second}) {
        SelectOnly(opening);
        ASSERT_TRUE(Run(kCutBelowTunnel));
    }
    WZMesh* cut = FirstMesh();
    ASSERT_TRUE(cut->HoldsTunnelCut(*first) && cut->HoldsTunnelCut(*second));

    SelectOnly(first);
    Select(second);
    ASSERT_TRUE(Run(cmd::kDelete));
    EXPECT_FALSE(InDocument(first) || InDocument(second));
    WZMesh* repaired = FirstMesh();
    ASSERT_NE(repaired, cut);
    EXPECT_FALSE(InDocument(cut));
    EXPECT_EQ(repaired->TriangleCount(), faces);
    EXPECT_TRUE(repaired->mSurface.RemovedFaces().empty());

    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_TRUE(InDocument(first) && InDocument(second) && InDocument(cut));
    EXPECT_FALSE(InDocument(repaired));
    EXPECT_TRUE(cut->HoldsTunnelCut(*first) && cut->HoldsTunnelCut(*second));
}

}  // namespace
