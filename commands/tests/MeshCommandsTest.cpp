// The Mesh menu on real meshes: conforming to track as one undo step, starting again from the saved
// original when asked, minimising one mesh only, reverting and keeping originals; tunnel openings cut,
// repair and, deleted, take their cuts out of the mesh.
#include "commands/CommandTable.h"
#include "commands/TerrainEditorLink.h"
#include "commands/tests/CommandFixture.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Desktop.h"
#include "render3d/OpenGLView.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "terrain/testsupport/TerrainProgramKinds.h"
#include "preferences/CWZPreferences.h"
#include "terrain/mesh/WZMesh.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace qvx::test;

namespace {

constexpr int kConformToObjects = 34516;
constexpr int kConformToContours = 34522;
constexpr int kRevertMesh = 34519;
constexpr int kSaveOriginalMesh = 34520;
constexpr int kSmoothMesh = 34742;
constexpr int kSmoothMeshMore = 34743;
constexpr int kMinimizeArea = 35309;
constexpr int kRemoveTunnels = 34532;
constexpr int kConformToTopography = 34559;
constexpr int kCreateContours = 34561;
constexpr int kAlignPlants = 34528;
constexpr int kRegeneratePlants = 34481;

// Sets up meshes, tracks, plants and surveyed points for the Mesh menu. The mesh commands put a
// changed copy in the place of the old mesh, so the tests tell by pointer whether a mesh was
// replaced: FirstMesh() gives another address after a change, and the old address again after
// Undo.
class MeshCommandsTest : public CommandFixture {
protected:
    // Builds a flat square mesh at height 0 with its lower left corner at (x0, 0) and a spacing of
    // one metre. With x0 = 0 and x0 = 20 the default side of 10 leaves a gap of ten metres, so
    // commands on one mesh don't meet the other.
    WZMesh* AddMesh(double x0, double side = 10.0)
    {
        auto* mesh = new WZMesh(&Info());
        mesh->mSpacing = 1.0;
        WZPolygon outline(&Info());
        for (const WZVector3& p : {WZVector3(x0, 0, 0), WZVector3(x0 + side, 0, 0), WZVector3(x0 + side, side, 0),
                                   WZVector3(x0, side, 0)})
            outline.AppendPoint(p);
        const WZPolygon* polygons[] = {&outline};
        // BuildFromPolygons gives 0 on success. EXPECT is used because ASSERT can't stand in a
        // function that returns a value.
        EXPECT_EQ(mesh->BuildFromPolygons(polygons, 1), 0);
        mesh->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(mesh, FALSE, nullptr);
        Info().AddObject(mesh, TRUE, TRUE);
        return mesh;
    }
    // Adds to the selection and does not replace it. Tests that need one particular object
    // selected must deselect the others first.
    void Select(WZObject* object) { Info().SelectObject(object, FALSE, TRUE, FALSE); }
    WZMesh* FirstMesh()
    {
        // Goes through the plan in list order. A replaced mesh keeps its place in the list, so the
        // result stays meaningful after a command. Meshes inside groups are not looked at.
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;) {
            if (auto* mesh = dynamic_cast<WZMesh*>(static_cast<WZObject*>(Info().mObjects.GetNext(pos))))
                return mesh;
        }
        return nullptr;
    }
    static double HighestZ(const WZMesh& mesh)
    {
        // Starts far below any real height, so the first vertex always replaces it. A mesh without
        // vertices would give this start value back.
        double z = -1e300;
        for (const WZMeshNode* n : mesh.mSurface.Vertices())
            z = std::max(z, n->pos.z);
        return z;
    }
    // A group of surveyed points, all at height z, over the mesh made by AddMesh(0).
    WZGroup* AddSurvey(double z)
    {
        // The four outer points lie one metre outside the mesh, at -1 and 11, and the fifth in its
        // middle. The whole mesh from 0 to 10 is thus inside the surveyed area and can take on the
        // height z everywhere.
        auto* group = new WZGroup(&Info());
        for (const WZVector3& p : {WZVector3(-1, -1, z), WZVector3(11, -1, z), WZVector3(11, 11, z),
                                   WZVector3(-1, 11, z), WZVector3(5, 5, z)}) {
            auto* point = new WZPoint(&Info());
            point->mStart = point->mEnd = p;
            point->SetLayer(Info().mCurrentLayer, FALSE);
            Info().AssignObjectNumber(point, FALSE, nullptr);
            group->AddMember(point);
        }
        group->SetLayer(Info().mCurrentLayer, FALSE);
        // The bounds depend on the members, so they are worked out after the last point has joined
        // and before the group enters the plan.
        group->RefreshPlanBounds();
        Info().AssignObjectNumber(group, FALSE, nullptr);
        Info().AddObject(group, TRUE, TRUE);
        return group;
    }
    template <class T>
    T* FirstOf()
    {
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;) {
            if (auto* object = dynamic_cast<T*>(static_cast<WZObject*>(Info().mObjects.GetNext(pos))))
                return object;
        }
        return nullptr;
    }
    // A group counts as one object however many members it has, so a command that draws its result
    // as one group raises this by one.
    int TopLevelCount() const { return static_cast<int>(doc->mDocInfo.mObjects.GetCount()); }
    void AddTrack(double z)
    {
        // Runs along y = 5 from x = -2 to 12, and so crosses the mesh of AddMesh(0) from edge to
        // edge with two metres to spare on both sides.
        auto* line = new WZLine({-2, 5, z}, {12, 5, z}, &Info());
        line->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(line, FALSE, nullptr);
        Info().AddObject(line, TRUE, TRUE);
    }
};

TEST_F(MeshCommandsTest, AContourLineOfTwoPointsBecomesItselfAndTheTerrainProfileUnderIt)
{
    constexpr int kConformContour = 34535;
    WZMesh* mesh = AddMesh(0);
    // Raised off zero so that ground under the line can be told from the places where the line has
    // left the mesh, which give height 0.
    for (WZMeshNode* n : mesh->mSurface.Vertices())
        n->pos.z = 2.0;
    const auto addPolyline = [this](std::initializer_list<WZVector3> points) {
        auto* polygon = new WZPolygon(&Info());
        for (const WZVector3& p : points)
            polygon->AppendPoint(p);
        polygon->SetOpen(TRUE);
        polygon->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(polygon, FALSE, nullptr);
        polygon->RefreshPlanBounds();
        Info().AddObject(polygon, TRUE, TRUE);
        Select(polygon);
        return polygon;
    };
    WZPolygon* line = addPolyline({{-2.5, 5, 0}, {11.5, 5, 0}});
    WZPolygon* bent = addPolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The line is 14 metres long. With points at most one metre apart that takes at least 14
    // spans, hence the 15 vertices asked for below.
    CWZPreferences::Instance()->SetConformSpacing(1.0);
    EXPECT_EQ(Query(kConformContour).enabled, 1);
    // The host has no tilt answer yet, which stands for Cancel. Run still returns true, since the
    // command was handled, but the line must remain.
    ASSERT_TRUE(Run(kConformContour));
    EXPECT_NE(Info().mObjects.Find(line), nullptr) << "Cancel changes nothing";

    for (const bool tilt : {false, true}) {
        SCOPED_TRACE(tilt);
        services.boxes.clear();
        host.crossSectionTilt = tilt;
        ASSERT_TRUE(Run(kConformContour));
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes[0], CString("The contour line must have only two vertices"));
        // The results are selected in the order of the lines they came from: first the group made
        // from the straight line, then the copy of the bent one, which was refused for its three
        // vertices.
        std::vector<WZObject*> selected = doc->SelectedObjects();
        ASSERT_EQ(selected.size(), 2u);
        EXPECT_NE(selected[1], bent) << "an unchanged copy";
        EXPECT_EQ(selected[1]->GetVertexCount(), 3);
        auto* group = dynamic_cast<WZGroup*>(selected[0]);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetMemberCount(), 2);
        // The group keeps the straight reference line first and the profile of the ground second.
        const auto* reference = static_cast<const WZPolygon*>(group->Members().GetHead());
        const auto* profile = static_cast<const WZPolygon*>(group->Members().GetTail());
        EXPECT_EQ(reference->GetVertexCount(), 2);
        EXPECT_EQ(reference->GetStyleIndex(), 6);
        ASSERT_GE(profile->GetVertexCount(), 15) << "points at most a metre apart from -2.5 to 11.5";
        for (const WZColorVertex& v : profile->GetVertices()) {
            // The expected height is 2 over the mesh, from x = 0 to 10, and 0 on the stretches
            // from -2.5 to 0 and from 10 to 11.5.
            const double ground = v.pos.x >= 0.0 && v.pos.x <= 10.0 ? 2.0 : 0.0;
            if (tilt) {
                EXPECT_NEAR(v.pos.z, 0.0, 1e-9) << "laid flat";
                // With the tilt the profile is turned into the plan, so a height of 2 appears as a
                // distance of 2 from y = 5. The absolute value leaves open to which side it falls.
                EXPECT_NEAR(std::abs(v.pos.y - 5.0), ground, 1e-9);
            } else {
                EXPECT_NEAR(v.pos.z, ground, 1e-9);
            }
        }
        ASSERT_TRUE(Run(cmd::kUndo));
        EXPECT_NE(Info().mObjects.Find(line), nullptr);
        EXPECT_NE(Info().mObjects.Find(bent), nullptr);
        // Undo has put both lines back, and they are selected again in the first order. The second
        // round therefore starts like the first, and the straight line still gives the first
        // result.
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        Select(line);
        Select(bent);
    }
}

TEST_F(MeshCommandsTest, ConformingToTrackIsOneUndoStepAndKeepsTheOriginal)
{
    WZMesh* mesh = AddMesh(0);
    // Kept so that the check after Undo can show that the old mesh itself was not changed by
    // conforming.
    const double flat = HighestZ(*mesh);
    AddTrack(2.0);
    Select(mesh);
    EXPECT_EQ(Query(kConformToObjects).enabled, 1);
    ASSERT_TRUE(Run(kConformToObjects));
    WZMesh* conformed = FirstMesh();
    ASSERT_NE(conformed, mesh);
    EXPECT_GT(HighestZ(*conformed), 1.0);
    // The original is looked up by the new mesh, not by the old one. Later questions about it
    // start from the mesh that is now in the plan.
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
        // After the save one vertex is raised to 5, so the saved copy is still flat. A conform
        // that starts from the original ends flat, while one that starts from the mesh as it
        // stands ends with a highest point of 5.
        const double expected = fromOriginal ? HighestZ(*mesh) : 5.0;
        x0 += 20.0;
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        Select(mesh);
        ASSERT_TRUE(Run(kSaveOriginalMesh));
        mesh->mSurface.Vertices().front()->pos.z = 5.0;
        services.boxAnswer = answer;
        services.boxes.clear();
        // The plan holds no contour lines, so the command moves no vertex by itself. The height of
        // the result depends on nothing but which mesh it started from.
        ASSERT_TRUE(Run(kConformToContours));
        EXPECT_EQ(services.boxes.size(), 1u);
        ASSERT_EQ(Info().mSelection.GetCount(), 1);
        EXPECT_EQ(HighestZ(*static_cast<WZMesh*>(Info().mSelection.GetHead())), expected);
    }
}

TEST_F(MeshCommandsTest, ADocumentKeepingNoOriginalsAsksNothingAndSavesNone)
{
    WZMesh* kept = AddMesh(0);
    Select(kept);
    ASSERT_TRUE(Run(kSaveOriginalMesh));
    // Saved before the switch is set, so the rest of the test can show that an existing original
    // is neither replaced nor lost.
    const WZObject* original = Info().FindSavedMesh(kept);
    WZMesh* fresh = AddMesh(20);
    AddTrack(2.0);
    // From here on the document keeps no originals. Both menu items go off, and running the save
    // command anyway changes nothing.
    Info().SetSwitch(2, 1, true);
    EXPECT_EQ(Query(kSaveOriginalMesh).enabled, 0);
    EXPECT_EQ(Query(kRevertMesh).enabled, 0);
    Run(kSaveOriginalMesh);
    EXPECT_EQ(Info().FindSavedMesh(kept), original) << "Save as Original mesh does nothing";

    services.boxes.clear();
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // Two meshes are selected: one with an old original, about which a question could be asked,
    // and one without, for which a new original could be saved. Neither may happen now.
    Select(kept);
    Select(fresh);
    ASSERT_TRUE(Run(kConformToObjects));
    EXPECT_TRUE(services.boxes.empty()) << "no question about the first mesh's saved original";
    EXPECT_EQ(Info().FindSavedMesh(FirstMesh()), original) << "the copy there is left alone";
    ASSERT_EQ(Info().mSavedMeshes.GetCount(), 1) << "the mesh without one got none";
}

TEST_F(MeshCommandsTest, MinimisingWantsExactlyOneMesh)
{
    WZMesh* a = AddMesh(0, 3.0);
    WZMesh* b = AddMesh(20, 3.0);
    // A raised corner gives the surface some area to lose. A flat mesh would already be as small
    // as its outline allows.
    a->mSurface.Vertices().back()->pos.z = 1.0;
    Select(a);
    Select(b);
    EXPECT_EQ(Query(kMinimizeArea).enabled, 0);
    // Run although the item is disabled, to show that the command counts the meshes itself. The
    // first mesh must still be the same object.
    Run(kMinimizeArea);
    EXPECT_EQ(FirstMesh(), a);

    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Select(a);
    ASSERT_TRUE(Run(kMinimizeArea));
    EXPECT_NE(FirstMesh(), a);
    // Only the beginning of the status text is compared, as the areas in it depend on the mesh.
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
    // There is no saved original yet. The command counts as handled, shows one message and leaves
    // the mesh object in place.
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
    // Reverting takes the original out of the list, so a second revert would find none.
    EXPECT_TRUE(Info().mSavedMeshes.IsEmpty());
}

TEST_F(MeshCommandsTest, SmoothingReplacesEachMeshAndMeshItemsWaitForAMesh)
{
    EXPECT_EQ(Query(kSmoothMesh).enabled, 0);
    WZMesh* mesh = AddMesh(0);
    // A single raised vertex makes a peak that smoothing must pull down below 1. On a flat mesh
    // there would be nothing to see.
    mesh->mSurface.Vertices()[5]->pos.z = 1.0;
    Select(mesh);
    ASSERT_TRUE(Run(kSmoothMesh));
    ASSERT_NE(FirstMesh(), mesh);
    EXPECT_LT(HighestZ(*FirstMesh()), 1.0);
}

// With the mesh selected every plant over it stands on its surface, alone or in a group; a plant
// beside the mesh stays; one Undo lifts them back. A group selected alone finds the mesh below itself.
TEST_F(MeshCommandsTest, AlignPlantsStandsThePlantsOverTheMeshOnItAsOneStep)
{
    WZMesh* mesh = AddMesh(0);
    mesh->SetAllElevations(1.5);
    // Makes a plant but does not add it to the plan, because one of the three goes into a group
    // instead. The height in base is where the foot of the plant stands.
    auto plantAt = [&](const WZVector3& base) {
        auto* plant = new WZRuleFractal(&Info());
        plant->PlaceAt(base, 44, 50.0);
        plant->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(plant, FALSE, nullptr);
        return plant;
    };
    // The first plant floats above the surface at 1.5 and the one in the group, at -2, lies below
    // it. The command thus has to lower one and raise the other. The second plant, at x = 30, is
    // well off the mesh, which ends at 10.
    WZRuleFractal* over = plantAt({3, 3, 4});
    Info().AddObject(over, TRUE, TRUE);
    WZRuleFractal* beside = plantAt({30, 3, 4});
    Info().AddObject(beside, TRUE, TRUE);
    auto* group = new WZGroup(&Info());
    group->AddMember(plantAt({6, 6, -2}));
    group->SetLayer(Info().mCurrentLayer, FALSE);
    group->RefreshPlanBounds();
    Info().AssignObjectNumber(group, FALSE, nullptr);
    Info().AddObject(group, TRUE, TRUE);

    AddTrack(0);
    Select(FirstOf<WZLine>());
    EXPECT_EQ(Query(kAlignPlants).enabled, 0);
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Select(mesh);
    ASSERT_EQ(Query(kAlignPlants).enabled, 1);
    ASSERT_TRUE(Run(kAlignPlants));
    // Looks the object up by its place in the list, because aligned plants are replaced by copies
    // and the pointers kept above still name the old ones.
    auto baseOf = [&](int index) {
        auto* object = static_cast<WZObject*>(Info().mObjects.GetAt(Info().mObjects.FindIndex(index)));
        return object->GetMinElevation();
    };
    EXPECT_NEAR(baseOf(1), 1.5, 1e-9);
    // The same address as before: a plant that is not over the mesh is not even copied.
    EXPECT_EQ(Info().mObjects.GetAt(Info().mObjects.FindIndex(2)), beside);
    EXPECT_NEAR(baseOf(3), 1.5, 1e-9) << "the plant in the group";
    EXPECT_TRUE(Info().mSelection.IsEmpty());
    ASSERT_TRUE(Run(cmd::kUndo));
    // The pointer now names an object of the plan again, and its old height shows that the
    // aligning worked on a copy.
    EXPECT_NEAR(over->GetMinElevation(), 4.0, 1e-9);
    EXPECT_EQ(Info().mObjects.GetAt(Info().mObjects.FindIndex(3)), group);

    Select(group);
    ASSERT_EQ(Query(kAlignPlants).enabled, 1);
    ASSERT_TRUE(Run(kAlignPlants));
    EXPECT_NEAR(baseOf(3), 1.5, 1e-9);
    // The single plant over the mesh floats at height 4 again after the Undo, yet it stays,
    // because this time the selection holds the group alone.
    EXPECT_EQ(Info().mObjects.GetAt(Info().mObjects.FindIndex(1)), over) << "only the selected group";
}

// Regenerate plants puts copies of the whole selection in its place; the plants among them have grown
// anew where they stood, about as tall. One Undo brings the old plants back.
TEST_F(MeshCommandsTest, RegeneratePlantsGrowsCopiesAnewInTheirPlacesAsOneStep)
{
    auto* plant = new WZRuleFractal(&Info());
    plant->PlaceAt({3, 3, 2}, 44, 50.0);
    plant->SetLayer(Info().mCurrentLayer, FALSE);
    Info().AssignObjectNumber(plant, FALSE, nullptr);
    Info().AddObject(plant, TRUE, TRUE);
    AddTrack(0);
    auto* line = FirstOf<WZLine>();
    // The line is selected alone first. The item depends on the first selected object, so the
    // selection is then built again with the plant in front.
    Select(line);
    EXPECT_EQ(Query(kRegeneratePlants).enabled, 0) << "a plant must come first";
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Select(plant);
    Select(line);
    ASSERT_EQ(Query(kRegeneratePlants).enabled, 1);
    ASSERT_TRUE(Run(kRegeneratePlants));

    ASSERT_EQ(Info().mSelection.GetCount(), 2);
    // The copies are selected in the order of the old selection, so the head is the regrown plant
    // and the tail is the copied line.
    auto* grown = dynamic_cast<WZRuleFractal*>(static_cast<WZObject*>(Info().mSelection.GetHead()));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, plant);
    EXPECT_NE(grown->mSeed, plant->mSeed);
    ASSERT_FALSE(grown->Segments().empty());
    // A different seed alone would not prove new growth, so the end of the last branch is compared
    // too.
    EXPECT_NE(grown->Segments().back().end.x, plant->Segments().back().end.x) << "new branches";
    const auto* copy = static_cast<WZObject*>(Info().mSelection.GetTail());
    EXPECT_NE(copy, line);
    EXPECT_EQ(copy->GetEndPoint().x, line->GetEndPoint().x) << "other objects are copied unchanged";
    WZVector3 before;
    WZVector3 after;
    plant->GetMidPoint(before);
    grown->GetMidPoint(after);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NEAR(grown->GetMinElevation(), 2.0, 1e-9) << "standing where it stood";
    // The height may differ by a quarter. The growth is new, so it can't be compared exactly,
    // unlike the foot and the middle of the plant.
    EXPECT_NEAR(grown->GetMaxElevation(), plant->GetMaxElevation(), 0.25 * plant->GetMaxElevation())
        << "fitted to the placement square";

    ASSERT_TRUE(Run(cmd::kUndo));
    // Both old objects are back at their own ends of the list, and no further step is left. The
    // plant and the line were replaced together.
    EXPECT_EQ(Info().mObjects.GetHead(), plant);
    EXPECT_EQ(Info().mObjects.GetTail(), line);
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "one step";
}

TEST_F(MeshCommandsTest, SmoothMeshMoreGoesOnATenthLighterFromTheLastAmount)
{
    EXPECT_EQ(Query(kSmoothMeshMore).enabled, 0);
    // The amount loses a tenth, rounded down: nothing below 10. The mesh keeps its own amount.
    for (const auto& [own, after] : {std::pair<int, int>{9, 9}, {100, 90}, {255, 230}}) {
        SCOPED_TRACE(own);
        Info().DeselectAll(TRUE, nullptr, nullptr, FALSE);
        // The amounts 9, 100 and 255 also place the meshes, at x = 180, 2000 and 5100, so that the
        // rounds stay clear of each other.
        WZMesh* mesh = AddMesh(20.0 * own);
        mesh->mSmoothing = static_cast<BYTE>(own);
        mesh->mSurface.Vertices()[5]->pos.z = 1.0;
        Select(mesh);
        ASSERT_TRUE(Run(kSmoothMesh));
        // Smoothing with the mesh's own amount makes that amount the last one used, which is where
        // the lighter smoothing goes on from.
        EXPECT_EQ(Commands().MeshSmoothing(), own);
        EXPECT_EQ(Query(kSmoothMeshMore).enabled, 1);
        auto* once = static_cast<WZMesh*>(static_cast<WZObject*>(Info().mSelection.GetHead()));
        const double onceHighest = HighestZ(*once);
        ASSERT_TRUE(Run(kSmoothMeshMore));
        // One tenth in whole numbers: 9 loses 0 and stays 9, 100 loses 10 and gives 90, 255 loses
        // 25 and gives 230.
        EXPECT_EQ(Commands().MeshSmoothing(), after);
        auto* twice = static_cast<WZMesh*>(static_cast<WZObject*>(Info().mSelection.GetHead()));
        ASSERT_NE(twice, once);
        EXPECT_EQ(twice->mSmoothing, own);
        EXPECT_LT(HighestZ(*twice), onceHighest);
        // Takes back the second smoothing alone. The mesh from the first smoothing is in the plan
        // again, and the one made from it is gone.
        ASSERT_TRUE(Run(cmd::kUndo));
        EXPECT_NE(Info().mObjects.Find(once), nullptr);
        EXPECT_EQ(Info().mObjects.Find(twice), nullptr);
    }
}

// Without an amount, or flat, the mesh stays with no undo step, and the user is told why.
TEST_F(MeshCommandsTest, AMeshSmoothingLeavesAsItWasStaysWithNoUndoStepAndSaysWhy)
{
    for (const int amount : {0, 100}) {
        SCOPED_TRACE(amount);
        Info().DeselectAll(TRUE, nullptr, nullptr, FALSE);
        WZMesh* mesh = AddMesh(20.0 * amount);
        // Both meshes are flat, but with an amount of 0 the message speaks of the amount, so that
        // reason is told first.
        mesh->mSmoothing = static_cast<BYTE>(amount);
        Select(mesh);
        services.boxes.clear();
        ASSERT_TRUE(Run(kSmoothMesh));
        EXPECT_EQ(Info().mSelection.GetHead(), mesh);
        // Checks the undo list itself. A step that changes nothing would still show up here.
        EXPECT_TRUE(Info().IsUndoAtBottom());
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_NE(services.boxes[0].Find(amount == 0 ? "amount is 0" : "flat"), -1) << services.boxes[0].GetString();
    }
}

TEST_F(MeshCommandsTest, MeshEditorEntersThreeDWithACopyThatOneUndoTakesBack)
{
    constexpr int kMeshEditor = 34534;
    WZMesh* mesh = AddMesh(0);
    Select(mesh);
    // Where no 3D view can be made the mesh stays as it is.
    ASSERT_TRUE(Run(kMeshEditor));
    EXPECT_EQ(FirstMesh(), mesh);
    EXPECT_FALSE(Info().mIn3DMode);
    // The same command now finds a 3D view, so it can go into the editor.
    host.has3DView = true;
    ASSERT_TRUE(Run(kMeshEditor));
    EXPECT_TRUE(Info().mIn3DMode);
    ASSERT_NE(FirstMesh(), mesh) << "the editor works on a copy in the mesh's place";
    // Raises a vertex of the copy as an edit would. The old mesh must not share it, which the last
    // check confirms after Undo.
    FirstMesh()->mSurface.Vertices()[5]->pos.z = 2.0;
    // Back to the plan first, because Undo does nothing in 3D.
    Info().mIn3DMode = false;
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(FirstMesh(), mesh);
    EXPECT_LT(HighestZ(*mesh), 1.0);
}

TEST_F(MeshCommandsTest, MeshEditorAsksToStartFromTheSavedOriginal)
{
    constexpr int kMeshEditor = 34534;
    host.has3DView = true;
    double x0 = 0.0;
    for (const auto& [answer, fromOriginal] : {std::pair{IDNO, false}, std::pair{IDYES, true}}) {
        SCOPED_TRACE(answer);
        WZMesh* mesh = AddMesh(x0);
        x0 += 20.0;
        const double flat = HighestZ(*mesh);
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        Select(mesh);
        ASSERT_TRUE(Run(kSaveOriginalMesh));
        // Raised after the save, so the saved copy is flat and the mesh is not. The height of the
        // edited copy then tells from which of the two it was made.
        mesh->mSurface.Vertices().front()->pos.z = 5.0;
        services.boxAnswer = answer;
        services.boxes.clear();
        ASSERT_TRUE(Run(kMeshEditor));
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes.front(),
                  "An original copy of this mesh is saved.\n\nDo you wish to revert to the original before editing?");
        ASSERT_EQ(Info().mSelection.GetCount(), 1);
        auto* edited = static_cast<WZMesh*>(Info().mSelection.GetHead());
        ASSERT_NE(edited, mesh);
        // Answering No keeps the vertex at 5; answering Yes gives the flat original.
        EXPECT_EQ(HighestZ(*edited), fromOriginal ? flat : 5.0);
        EXPECT_EQ(Info().FindSavedMesh(edited) == nullptr, fromOriginal) << "Yes takes the original out of the list";
        // Lets the next round begin in the plan view again.
        Info().mIn3DMode = false;
    }
    // Without a saved original nothing is asked.
    services.boxes.clear();
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Select(AddMesh(x0));
    ASSERT_TRUE(Run(kMeshEditor));
    EXPECT_TRUE(services.boxes.empty());
    Info().mIn3DMode = false;

    // Once the document keeps no originals, one saved before is neither asked about nor taken.
    WZMesh* kept = static_cast<WZMesh*>(Info().mSelection.GetHead());
    ASSERT_TRUE(Run(kSaveOriginalMesh));
    kept->mSurface.Vertices().front()->pos.z = 5.0;
    Info().SetSwitch(2, 1, true);
    services.boxAnswer = IDYES;
    ASSERT_TRUE(Run(kMeshEditor));
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(HighestZ(*static_cast<WZMesh*>(Info().mSelection.GetHead())), 5.0);
    // One of the two comes from the round answered No and one was saved just above. The round
    // answered Yes took its own out of the list.
    EXPECT_EQ(Info().mSavedMeshes.GetCount(), 2) << "the original stays kept";
}

TEST_F(MeshCommandsTest, TopographyConformsTheMeshToTheGroupInEitherOrderAsOneStep)
{
    WZMesh* mesh = AddMesh(0);
    WZGroup* survey = AddSurvey(2.0);
    const double flat = HighestZ(*mesh);
    for (const bool meshFirst : {true, false}) {
        SCOPED_TRACE(meshFirst);
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        // The casts give both sides of the choice one common pointer type. FirstMesh() is asked
        // again each time and not taken from the variable, so the selection uses whatever is in
        // the plan.
        Select(meshFirst ? static_cast<WZObject*>(FirstMesh()) : survey);
        Select(meshFirst ? static_cast<WZObject*>(survey) : FirstMesh());
        EXPECT_EQ(Query(kConformToTopography).enabled, 1);
        ASSERT_TRUE(Run(kConformToTopography));
        EXPECT_TRUE(services.boxes.empty());
        // The surveyed points surround the mesh and all lie at height 2, so its highest vertex
        // must come to 2 as well.
        EXPECT_NEAR(HighestZ(*FirstMesh()), 2.0, 1e-9);
        // Puts the flat mesh back, so the round with the other order starts from the same plan.
        ASSERT_TRUE(Run(cmd::kUndo));
        EXPECT_EQ(FirstMesh(), mesh);
        EXPECT_EQ(HighestZ(*mesh), flat);
    }
}

TEST_F(MeshCommandsTest, TopographyWithoutAMeshAndAGroupSaysWhatToSelect)
{
    WZMesh* mesh = AddMesh(0);
    AddTrack(1.0);
    Select(mesh);
    // A line is neither a mesh nor a group, so this pair must be refused with a message while the
    // mesh stays.
    Select(FirstOf<WZLine>());
    ASSERT_TRUE(Run(kConformToTopography));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes.front(), "Please select one Mesh and one Group of Elevation Data Points and/or Contour Lines.");
    EXPECT_EQ(FirstMesh(), mesh);
}

TEST_F(MeshCommandsTest, ContoursOfOneMeshComeInTheRangeAskedForAsOneStep)
{
    WZMesh* mesh = AddMesh(0);
    // Tilts the mesh into an even slope from 0 at one corner to 2 at the opposite one. The
    // vertices were moved by hand, so the extent is refreshed afterwards.
    for (WZMeshNode* n : mesh->mSurface.Vertices())
        n->pos.z = 0.1 * (n->pos.x + n->pos.y);
    mesh->RefreshExtent();
    Select(mesh);
    EXPECT_EQ(Query(kCreateContours).enabled, 1);
    const int before = TopLevelCount();
    // The host has no range to give yet, which counts as a cancel.
    ASSERT_TRUE(Run(kCreateContours));
    EXPECT_EQ(TopLevelCount(), before) << "cancelled";
    EXPECT_TRUE(services.boxes.empty()) << "a cancel needs no word";

    // Nothing between the ends, or no level crossing the mesh: nothing drawn, and the user is told.
    for (const auto& [low, high] : {std::pair{1.0, 1.0}, std::pair{5.0, 6.0}}) {
        SCOPED_TRACE(low);
        services.boxes.clear();
        // From 1 to 1 there is no range, and from 5 to 6 every level lies above the highest point
        // of the mesh at 2. Both end in one message and an unchanged plan.
        host.contourRange = std::make_tuple(low, high, 0.5, 2);
        ASSERT_TRUE(Run(kCreateContours));
        EXPECT_EQ(TopLevelCount(), before);
        EXPECT_EQ(services.boxes.size(), 1u);
    }

    // Levels start at the lower end and go up by 0.5: 0.25, 0.75, 1.25 and 1.75. The next, 2.25,
    // is past the upper end. All lines arrive in one group, so the plan gains a single object.
    host.contourRange = std::make_tuple(0.25, 2.0, 0.5, 2);
    ASSERT_TRUE(Run(kCreateContours));
    ASSERT_EQ(TopLevelCount(), before + 1);
    const WZGroup* lines = FirstOf<WZGroup>();
    ASSERT_NE(lines, nullptr);
    std::set<double> levels;
    for (POSITION pos = lines->GetFirstMemberPosition(); pos != nullptr;) {
        std::vector<WZVector3> points;
        static_cast<WZPolygon*>(lines->GetNextMember(pos))->CollectPoints(&points);
        // Rounding to hundredths removes small calculation errors, so all points of one contour
        // fall on one value in the set.
        for (const WZVector3& p : points)
            levels.insert(std::round(p.z * 100.0) / 100.0);
    }
    EXPECT_EQ(levels, (std::set<double>{0.25, 0.75, 1.25, 1.75}));
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(TopLevelCount(), before);
    EXPECT_EQ(FirstMesh(), mesh);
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
    // The two slice commands differ for the same selection: a mesh can be crossed by an outline,
    // but it offers no end.
    EXPECT_EQ(Query(kSliceAtEnd).enabled, 0) << "a mesh has no end to slice at";
    ASSERT_TRUE(Run(kSliceAtIntersection));
    // The command prepares a tool and does not slice by itself. The check is therefore on the
    // current entry and its variant, while the mesh is still the same object.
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

    // Makes a cut by hand: one face is taken from the vertex that owns it and put on the surface's
    // list of removed faces. The repair can work from that list, as if a tunnel had been cut.
    WZMeshNode* owner = plain->mSurface.Vertices().front();
    MeshFace* face = owner->mOwnedFaces.front();
    std::vector<MeshFace*> removed;
    owner->RemoveFace(face, removed);
    plain->mSurface.AddRemovedFace(face);
    // Counted with the hole in place, so the repaired mesh must have exactly one triangle more.
    const int faces = plain->TriangleCount();
    ASSERT_TRUE(Run(kRemoveTunnels));
    WZMesh* repaired = FirstMesh();
    ASSERT_NE(repaired, plain);
    EXPECT_EQ(repaired->TriangleCount(), faces + 1);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(FirstMesh(), plain);
}

namespace {

// Counts how often each dialog is asked for. The mesh defaults dialog does nothing else here,
// while the number prompt goes on to the base class, which gives the answer set in promptOk and
// promptValue.
class MeshDefaultsServices : public ToolServices {
public:
    int shown = 0;
    int sidesAsked = 0;
    void ShowMeshDefaultsDialog(IDocumentModel&) override { ++shown; }
    bool PromptInteger(UINT id, int& value) override
    {
        ++sidesAsked;
        return ToolServices::PromptInteger(id, value);
    }
};

} // namespace

// An entry's options reach it through the document: Set mesh defaults opens the dialog and is done;
// the polygon's number of sides is asked and the polygon stays the entry drawn with.
TEST_F(MeshCommandsTest, EntryOptionsReachTheCurrentEntryAndLeaveItCurrent)
{
    constexpr int kDrawMesh = 33038;
    constexpr int kDrawPolygon = 33033;
    constexpr int kMeshDefaults = 34068;
    constexpr int kPolygonSides = 34047;
    MeshDefaultsServices answering;
    answering.promptOk = true;
    answering.promptValue = 6;
    // A document made once the mesh is a known kind has a mesh entry.
    qvx::test::RegisterTerrainKindsForTests();
    // The new document replaces the fixture's own, so what belongs to it must be set again. The
    // services go in before OnNewDocument, and the command target follows once the document is
    // ready.
    doc = std::make_unique<CQvxDoc>();
    Info().SetServices(&answering);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &host));
    // Asks for the current entry anew each time, because the commands below change it.
    const auto entry = [this] { return doc->Tools().CurrentTool()->GetCurrentPrototype(); };

    ASSERT_TRUE(Run(33000)) << "the draw family makes its entries";
    ASSERT_TRUE(Run(kDrawMesh));
    ASSERT_NE(entry(), nullptr);
    ASSERT_EQ(entry()->GetMethodId(), qvx::kKindMesh);
    // The option is remembered before the command runs. An option that merely opens a dialog must
    // not stay as the entry's choice, or drawing would go on with it.
    const int meshItem = entry()->GetSubItem();
    ASSERT_TRUE(Run(kMeshDefaults));
    EXPECT_EQ(answering.shown, 1);
    EXPECT_EQ(entry()->GetMethodId(), qvx::kKindMesh);
    EXPECT_EQ(entry()->GetSubItem(), meshItem);

    ASSERT_TRUE(Run(kDrawPolygon));
    const int polygonItem = entry()->GetSubItem();
    ASSERT_TRUE(Run(kPolygonSides));
    EXPECT_EQ(entry()->GetMethodId(), qvx::kKindPolygon);
    EXPECT_EQ(entry()->GetSubItem(), polygonItem) << "the option asked, the polygon kept its option";
    EXPECT_EQ(answering.shown, 1);
    EXPECT_EQ(answering.sidesAsked, 1);

    // The menu's commands reach the same entries whichever family is current.
    constexpr int kSelectFamily = 33001;
    constexpr int kSetSidesMenu = 34552;
    constexpr int kMeshDefaultsMenu = 34518;
    // The options are now asked for while another family is current. The counters show that the
    // dialogs were reached, and the last check that the current family was not changed for it.
    ASSERT_TRUE(Run(kSelectFamily));
    ASSERT_TRUE(Run(kSetSidesMenu));
    EXPECT_EQ(answering.sidesAsked, 2);
    ASSERT_TRUE(Run(kMeshDefaultsMenu));
    EXPECT_EQ(answering.shown, 2);
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect) << "the family stays";
    // The document was given a pointer to the services that live in this function, so it has to go
    // before they do.
    doc.reset();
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
        // The outline follows from the two end points, so it is rebuilt after both are set and
        // before the opening joins the plan.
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
    // Compares addresses only, so it can be asked about openings and meshes that a command has
    // taken out of the plan.
    bool InDocument(const WZObject* object) { return Info().mObjects.Find(const_cast<WZObject*>(object)) != nullptr; }
};

TEST_F(TunnelCommandsTest, CutAndRepairReplaceTheMeshAndRefuseAnOpeningOffIt)
{
    WZMesh* mesh = AddMesh(0);
    const int faces = mesh->TriangleCount();
    // This opening starts inside the mesh at x = 8.3 but ends at 11.9, beyond the edge at 10. One
    // end outside is enough for the cut to be refused.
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
    // The point at (4.1, 2.6) lies close to the line of the opening, which runs along y = 2.4 from
    // 2.3 to 5.9. No mesh covers it once the faces there are gone.
    EXPECT_EQ(cut->FindMeshCovering({4.1, 2.6, 0}), nullptr) << "the notch is open";

    // The opening is selected again on its own, so the repair does not depend on what the cut left
    // selected.
    SelectOnly(on);
    ASSERT_TRUE(Run(kRepairUnderTunnel));
    WZMesh* repaired = FirstMesh();
    ASSERT_NE(repaired, cut);
    // The count equals that of the mesh before the cut, so the repair filled the hole without
    // doubling faces or leaving one out.
    EXPECT_EQ(repaired->TriangleCount(), faces);
    EXPECT_EQ(repaired->FindMeshCovering({4.1, 2.6, 0}), repaired);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(FirstMesh(), cut);
}

TEST_F(TunnelCommandsTest, ACutAsksWhetherToStartFromTheSavedOriginal)
{
    double x0 = 0.0;
    for (const auto& [answer, fromOriginal] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
        SCOPED_TRACE(answer);
        WZMesh* mesh = AddMesh(x0);
        SelectOnly(mesh);
        ASSERT_TRUE(Run(kSaveOriginalMesh));
        mesh->mSurface.Vertices().front()->pos.z = 5.0;
        WZTunnelOpening* opening = AddOpening({x0 + 2.3, 2.4, 0}, {x0 + 5.9, 2.4, 0});
        // The opening uses the same offset as its mesh, so x0 moves on only after both are placed.
        x0 += 20.0;
        SelectOnly(opening);
        services.boxAnswer = answer;
        services.boxes.clear();
        ASSERT_TRUE(Run(kCutBelowTunnel));
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes.front(), "Would you like to revert to the saved original version of this Mesh before "
                                          "performing the Conform function?");
        // In the second round the plan also holds the mesh of the first, so FirstMesh() could give
        // the wrong one. The mesh is found by the cut that it holds for this opening.
        const WZMesh* cut = nullptr;
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;) {
            const auto* candidate = dynamic_cast<const WZMesh*>(static_cast<WZObject*>(Info().mObjects.GetNext(pos)));
            if (candidate != nullptr && candidate->HoldsTunnelCut(*opening))
                cut = candidate;
        }
        ASSERT_NE(cut, nullptr);
        // With Yes the cut starts from the flat original, so no vertex is at 5. With No the raised
        // vertex is still there.
        EXPECT_EQ(HighestZ(*cut) == 5.0, !fromOriginal) << "the vertex raised after saving";
    }
}

TEST_F(TunnelCommandsTest, DeletingTwoOpeningsOfOneMeshRepairsOneCopyAndOneUndoBringsAllBack)
{
    WZMesh* mesh = AddMesh(0);
    const int faces = mesh->TriangleCount();
    WZTunnelOpening* first = AddOpening({1.3, 2.4, 0}, {3.9, 2.4, 0});
    WZTunnelOpening* second = AddOpening({5.3, 6.4, 0}, {8.9, 6.4, 0});
    // The openings are cut one after the other. The second cut works on the copy left by the
    // first, so one mesh ends up holding both.
    for (WZTunnelOpening* opening : {first, second}) {
        SelectOnly(opening);
        ASSERT_TRUE(Run(kCutBelowTunnel));
    }
    WZMesh* cut = FirstMesh();
    ASSERT_TRUE(cut->HoldsTunnelCut(*first) && cut->HoldsTunnelCut(*second));

    SelectOnly(first);
    Select(second);
    // Both cuts must be repaired in the same new copy. If each opening had its own copy made from
    // the cut mesh, each copy would still have one hole.
    ASSERT_TRUE(Run(cmd::kDelete));
    EXPECT_FALSE(InDocument(first) || InDocument(second));
    WZMesh* repaired = FirstMesh();
    ASSERT_NE(repaired, cut);
    EXPECT_FALSE(InDocument(cut));
    EXPECT_EQ(repaired->TriangleCount(), faces);
    EXPECT_TRUE(repaired->mSurface.RemovedFaces().empty());

    ASSERT_TRUE(Run(cmd::kUndo));
    // Openings and cut mesh come back together, and the mesh still knows both cuts, so they can be
    // repaired again later.
    EXPECT_TRUE(InDocument(first) && InDocument(second) && InDocument(cut));
    EXPECT_FALSE(InDocument(repaired));
    EXPECT_TRUE(cut->HoldsTunnelCut(*first) && cut->HoldsTunnelCut(*second));
}

// The mesh editor in a real 3D view with the terrain editor window beside it. The view keeps the
// window's link and the window deletes itself when it goes, so every order of going is tried.
class MeshEditorWindowTest : public MeshCommandsTest {
protected:
    void SetUp() override
    {
        MeshCommandsTest::SetUp();
        user::ResetWindowSystem();
        user::SetDesktopSize(800, 600);
        host.has3DView = true;
        // Requests to enter or leave 3D now open and close a real frame with a view, so the
        // commands under test control the window's life.
        host.showView = [this](CQvxDoc& shown, bool in3D) { return in3D ? OpenView(shown) : CloseView(); };
    }
    void TearDown() override
    {
        // The view refers to the document, so it is taken down before the base class clears up.
        // Closing twice does no harm, as the pointers are null by then.
        CloseView();
        MeshCommandsTest::TearDown();
    }
    bool OpenView(CQvxDoc& shown)
    {
        // MFC deletes a document with its last view when this flag is set. Here the fixture owns
        // the document and goes on using it after the view has gone.
        shown.m_bAutoDelete = FALSE;
        frame = new CFrameWnd;
        if (!frame->Create(nullptr, "View", WS_POPUP | WS_VISIBLE, CRect(0, 0, 260, 200)))
            return false;
        auto* made = new COpenGLView;
        CCreateContext context;
        // The view is tied to the document through this context while it is being created.
        context.m_pCurrentDoc = &shown;
        if (!made->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 160), frame, AFX_IDW_PANE_FIRST,
                          &context))
            return false;
        // Waiting messages are handled before the view is handed out. The view pointer is set
        // last, so it stays null when the frame or the view could not be made.
        user::PumpPending();
        view = made;
        return true;
    }
    // The view goes with its frame.
    bool CloseView()
    {
        // An MFC frame window deletes itself once it is destroyed, and its child view goes with
        // it. Neither may be deleted here, and both pointers are cleared at once because they no
        // longer name anything.
        if (frame != nullptr)
            frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
        return true;
    }
    // The mesh editor opened on a new mesh, the view's first frame drawn: the editor's link, null
    // without GL.
    TerrainEditorLink* OpenEditor()
    {
        Select(AddMesh(0));
        EXPECT_TRUE(Run(kMeshEditor));
        if (view == nullptr)
            return nullptr;
        auto* link = dynamic_cast<TerrainEditorLink*>(view->TerrainEditor());
        EXPECT_NE(link, nullptr);
        if (link == nullptr || link->Window() == nullptr)
            return nullptr;
        // The handle is kept apart from the window object, which deletes itself. IsWindow can
        // still be asked about the handle afterwards.
        windowHandle = link->Window()->m_hWnd;
        view->RequestRedraw();
        EXPECT_TRUE(view->RenderFrame());
        return link;
    }
    // A drag of 10 pixels up at the vertex in the middle of the view.
    void RaiseMiddle()
    {
        // The hover picks the vertex that the drag will move, so it must succeed first. Vertical
        // pixels count downwards, which makes -10 a drag up. A failure here ends this helper but
        // not the test that called it.
        ASSERT_TRUE(view->HoverMeshAt(view->ClientWidth() / 2, view->ClientHeight() / 2));
        view->DragMesh(0, -10);
        view->EndMeshDrag();
    }

    static constexpr int kMeshEditor = 34534;
    CFrameWnd* frame = nullptr;
    COpenGLView* view = nullptr;
    HWND windowHandle = nullptr;
};

TEST_F(MeshEditorWindowTest, TheWindowShowsTheVertexAndUndoesTheLastDrag)
{
    TerrainEditorLink* link = OpenEditor();
    if (link == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    CTerrainEditorDlg& window = *link->Window();
    EXPECT_TRUE(window.IsWindowVisible());
    // No drag has been made yet, so there is nothing to take back.
    EXPECT_FALSE(window.GetDlgItem(CTerrainEditorDlg::kUndo)->IsWindowEnabled());
    auto* mesh = FirstMesh();
    const double flat = HighestZ(*mesh);
    RaiseMiddle();
    const double raised = HighestZ(*mesh);
    ASSERT_GT(raised, flat);
    CString shown;
    window.GetDlgItemText(CTerrainEditorDlg::kHighest, shown);
    // The expected text comes from the document's own length format, so the check holds whatever
    // units are set.
    EXPECT_EQ(shown, Info().FormatLength(raised)) << "the range follows the drag";
    window.GetDlgItemText(CTerrainEditorDlg::kEditElevation, shown);
    EXPECT_EQ(shown, Info().FormatLength(raised));
    ASSERT_TRUE(window.GetDlgItem(CTerrainEditorDlg::kUndo)->IsWindowEnabled());
    // Sent as the button would send it. One Undo takes back the whole drag, and with no other drag
    // behind it the button goes off again.
    window.SendMessage(WM_COMMAND, CTerrainEditorDlg::kUndo);
    EXPECT_EQ(HighestZ(*mesh), flat);
    EXPECT_FALSE(window.GetDlgItem(CTerrainEditorDlg::kUndo)->IsWindowEnabled());
    window.GetDlgItemText(CTerrainEditorDlg::kHighest, shown);
    EXPECT_EQ(shown, Info().FormatLength(flat));
    EXPECT_NEAR(view->MeshEditPoint().z, flat, 1e-9) << "the cone comes down with the vertex";

    // The Smooth shape takes its smoothing from the window's slider: its ends give 0 and 255.
    window.CheckRadioButton(2987, 2999, 2999);
    // Checking a radio button by program does not report a click, so the click is sent separately.
    // That message is what changes the edit shape to 4.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(2999, BN_CLICKED));
    EXPECT_EQ(Info().mMeshEditShape, 4);
    for (const auto& [position, smoothing] : {std::pair{90, 255}, std::pair{20, 0}}) {
        window.SendDlgItemMessage(CTerrainEditorDlg::kSpread, TBM_SETPOS, TRUE, position);
        // The command reads the slider at the moment it runs and stores the result in the mesh:
        // position 90 gives 255 and position 20 gives 0.
        view->RunMeshCommand(qvx::view3d::kMeshSmoothCommand);
        EXPECT_EQ(mesh->mSmoothing, smoothing);
    }
}

// A click on the window and then on the view brings the frame forward: the window, owned by the frame,
// must stay in front of it, not vanish behind it.
TEST_F(MeshEditorWindowTest, TheWindowStaysInFrontOfTheFrameThatOwnsIt)
{
    TerrainEditorLink* link = OpenEditor();
    if (link == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    CTerrainEditorDlg& window = *link->Window();
    HWND owner = view->GetTopLevelFrame()->m_hWnd;
    // The ownership is what keeps the window in front: Windows holds an owned window above its
    // owner in the stacking order.
    EXPECT_EQ(::GetWindow(window.m_hWnd, GW_OWNER), owner);
    CRect box;
    window.GetWindowRect(&box);
    window.SetActiveWindow();
    ::SetActiveWindow(owner);
    ::BringWindowToTop(owner);
    // WindowFromPoint may give a control inside the window, so GA_ROOT climbs to the top-level
    // window. It follows parents and not owners, so it stops at the editor window and does not go
    // on to the frame.
    EXPECT_EQ(::GetAncestor(::WindowFromPoint(box.CenterPoint()), GA_ROOT), window.m_hWnd);
}

TEST_F(MeshEditorWindowTest, EitherSideMayGoFirst)
{
    // The window closed first: the view edits on without it and then goes cleanly.
    TerrainEditorLink* link = OpenEditor();
    if (link == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    // The link outlives its window and must notice that it is gone. Everything below runs with a
    // link whose window is null.
    link->Window()->DestroyWindow();
    EXPECT_EQ(link->Window(), nullptr);
    auto* mesh = FirstMesh();
    // A value that the slider ends, 0 and 255, would not give. If it is still 7 after the command,
    // nothing was read from the missing window.
    mesh->mSmoothing = 7;
    Info().mMeshEditShape = 4;
    RaiseMiddle();
    view->RunMeshCommand(qvx::view3d::kMeshSmoothCommand);
    EXPECT_EQ(mesh->mSmoothing, 7) << "no slider to read";
    // In 3D the same command leads back to the plan, which closes the view through the host.
    ASSERT_TRUE(Run(cmd::k3DView));
    EXPECT_EQ(view, nullptr);

    // Leaving 3D takes the window with the view.
    ASSERT_NE(OpenEditor(), nullptr);
    ASSERT_TRUE(::IsWindow(windowHandle));
    ASSERT_TRUE(Run(cmd::k3DView));
    EXPECT_FALSE(::IsWindow(windowHandle));

    // A mesh that leaves the document (undone) closes the editor and its window.
    ASSERT_NE(OpenEditor(), nullptr);
    WZObject* edited = FirstMesh();
    // The mesh is taken out of the plan without a command, as an Undo would do it, while the
    // editor still works on it. The pointer is held here and put back at the end.
    ASSERT_EQ(Info().RemoveObject(edited, FALSE, FALSE), edited);
    EXPECT_FALSE(view->IsMeshEditorActive());
    EXPECT_EQ(view->TerrainEditor(), nullptr);
    EXPECT_FALSE(::IsWindow(windowHandle));
    // The view must still draw a frame after its editor and mesh have gone, so nothing in it may
    // hold on to them.
    view->RequestRedraw();
    EXPECT_TRUE(view->RenderFrame());
    Info().AddObject(edited, FALSE, FALSE);
}

TEST_F(MeshEditorWindowTest, TheEditorsOwnSelectionNamesWhatGLSelectionNames)
{
    if (OpenEditor() == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    // Hills steep enough that some faces turn away from the camera.
    WZMesh* mesh = FirstMesh();
    for (WZMeshNode* n : mesh->mSurface.Vertices())
        n->pos.z = 2.5 * std::sin(1.3 * n->pos.x) * std::cos(0.9 * n->pos.y);
    int windows = 0;
    // Windows in which each pass (1, 2, 0) names something.
    std::map<int, int> named;
    // Both settings are tried because faces turned away from the camera may be left out of picking
    // in one and not in the other.
    for (const bool hideUnderside : {true, false}) {
        mesh->SetFlagA(WZMesh::kHideUnderside, hideUnderside);
        for (int size : {4, 40})
            for (int y = 0; y < view->ClientHeight(); y += 30)
                for (int x = 0; x < view->ClientWidth(); x += 30) {
                    // Counts window positions, not passes, so each number in `named` can be
                    // compared with it directly.
                    ++windows;
                    for (int attempt : {1, 2, 0}) {
                        const qvx::view3d::PickWindow window = qvx::view3d::HoverPickWindow(
                            size, x, y, view->ClientWidth(), view->ClientHeight());
                        const std::vector<std::uint32_t> byGL = view->PickMeshNames(window, attempt);
                        // The names must agree in content and in order, for every position, size
                        // and pass. The message gives all of these, since the first difference
                        // ends the test.
                        ASSERT_EQ(view->SelectMeshNames(window, attempt), byGL)
                            << "culling " << hideUnderside << " size " << size << " at " << x << "," << y
                            << " pass " << attempt;
                        // Adds one when the pass named anything at all, however many names it
                        // gave.
                        named[attempt] += byGL.empty() ? 0 : 1;
                    }
                }
    }
    // Most windows see the mesh, some see only sky; the nearer passes see less of it, but some.
    EXPECT_GT(named[0], windows / 2);
    EXPECT_LT(named[0], windows);
    EXPECT_GT(named[1], 0);
    EXPECT_GT(named[2], named[1]);
}

}  // namespace

// Mesa's selection mode keeps two buffers of its own once a context has picked, and the driver
// does not free them with the context; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks for a function with exactly this name, so it has C linkage and stands
    // outside the unnamed namespace. Each line of the text is one rule; this one drops leaks whose
    // call stack passes through that driver library.
    return "leak:swrast_dri.so\n";
}
