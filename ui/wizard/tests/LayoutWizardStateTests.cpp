/*
 * Exercises the wizard's state without any window: the tests fill in its fields as the pages
 * would, call Finish or Cancel, and inspect the document. Both Choose helpers reset the state to
 * the current document and rename its current layer before anything else is chosen. Room walls are
 * in the drawing as soon as they are built, while a module's outline and tracks are checked after
 * Finish. Objects are found by their position in the list the state returns, so the tests depend
 * on the order in which pieces are made.
 */
#include "document/tests/DocFixture.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "ui/wizard/LayoutWizardState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qvx::wizard;

namespace {

// One foot in metres. Coordinates in the document are metres, so expected values in feet are
// multiplied by this.
constexpr double kFt = 0.3048;

class LayoutWizardTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }

    // A module run as the pages leave it just before Finish.
    void ChooseModule(int type, int length)
    {
        // Reset has to come first: it ties the state to the current document, which several tests
        // replace between runs, and the renaming then acts on that document's layer.
        state.Reset(*doc);
        state.RenameCurrentLayer("N-Trak module");
        state.layoutTypeText = "N-Trak module";
        state.moduleType = type;
        state.moduleLength = length;
        state.moduleChosen = true;
    }

    void ChooseRoom(int shape, int unit)
    {
        // The unit mode is set before the walls are built because it decides their size: the
        // rectangle is 20 by 15 m in mode 6 and 20 by 15 ft in mode 3.
        doc->SetUnitMode(unit);
        state.Reset(*doc);
        state.layoutKind = kRoomLayout;
        state.RenameCurrentLayer("Room");
        state.layoutTypeText = "Room layout";
        BuildRoom(state, shape);
    }

    std::vector<std::string> LayerNames() const
    {
        std::vector<std::string> names;
        // GetNext returns the element at pos and moves pos on, turning it null after the last one.
        // The names keep the list's order, which the check for the last layer relies on.
        for (POSITION pos = doc->mLayers.GetHeadPosition(); pos != nullptr;)
            names.emplace_back(static_cast<WZLayer*>(doc->mLayers.GetNext(pos))->mName.GetString());
        return names;
    }

    // Assigning a new document destroys the previous one while the state is still tied to it, so a
    // Choose helper must run before the state is used again.
    std::unique_ptr<CDocInfo> doc;
    LayoutWizardState state;
};

TEST_F(LayoutWizardTest, FinishedStandardModuleDrawsOutlineAndTracksOnTheirLayers)
{
    doc->AddObject(NewPoint(*doc, 9.0), FALSE, FALSE); // already in the plan: not the wizard's
    ChooseModule(kStandardModule, 16);
    const int units = doc->mUnitMode;
    state.Finish();

    const std::vector<WZObject*> made = state.WizardObjects();
    // The point added beforehand is not counted: the state returns its own objects, four outline
    // lines followed by the tracks.
    ASSERT_EQ(made.size(), 4u + 3u) << "outline and the three default tracks";
    // 16 ft of module with the 2 ft offset on both sides makes 20 ft. The small allowance absorbs
    // rounding in the conversion to metres.
    EXPECT_GE(doc->mDrawingSize.x, 20 * kFt - 1e-9);
    EXPECT_GE(doc->mDrawingSize.y, 20 * kFt - 1e-9);
    EXPECT_DOUBLE_EQ(doc->mModelScale, 160.0);
    EXPECT_EQ(doc->mUnitMode, units);

    WZLayer* room = WizardFindLayer(*doc, "N-Trak module", false);
    WZLayer* main = WizardFindLayer(*doc, "Track, main", false);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(room->mColor, RGB(255, 0, 0));
    EXPECT_EQ(main->mColor, RGB(0, 0, 0));
    EXPECT_EQ(WizardFindLayer(*doc, "Track, tunnel", false)->mColor, RGB(196, 196, 196));
    EXPECT_EQ(LayerNames().back(), "N-Trak module") << "the room's layer goes last";
    EXPECT_EQ(doc->GetCurrentLayer(), main);

    // Main line 1 runs the module's length at 1.6666667 ft, offset by 2 ft.
    WZObject* mainLine = made[4];
    // Index 4 is the first object after the four outline lines, hence the first track.
    EXPECT_EQ(mainLine->GetLayer(), main);
    EXPECT_NEAR(mainLine->mStart.x, 2 * kFt, 1e-9);
    EXPECT_NEAR(mainLine->mEnd.x, 18 * kFt, 1e-9);
    EXPECT_NEAR(mainLine->mStart.y, (2 + 1.6666667) * kFt, 1e-12);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(made[i]->GetLayer(), room);
    for (WZObject* object : made)
        EXPECT_TRUE(object->IsSelected());
    EXPECT_TRUE(doc->mModified);
}

TEST_F(LayoutWizardTest, TracksFallBackToTheRoomLayerAndExistingLayersAreReused)
{
    auto* tunnel = new WZLayer(doc.get());
    tunnel->mName = "Track, tunnel";
    tunnel->mColor = RGB(1, 2, 3);
    doc->AddLayer(nullptr, tunnel, true);

    ChooseModule(kStandardModule, 4);
    // With no layer box on there is no track layer to draw on, so the tracks stay on the module's
    // own layer.
    state.layers.fill(false);
    state.Finish();
    WZLayer* room = WizardFindLayer(*doc, "N-Trak module", false);
    EXPECT_EQ(state.WizardObjects().back()->GetLayer(), room);
    // A 4-ft module with 2 ft on either side needs just 8 ft, yet the drawing is expected to be at
    // least 10 ft wide.
    EXPECT_GE(doc->mDrawingSize.x, 10 * kFt - 1e-9);
    EXPECT_EQ(tunnel->mColor, RGB(1, 2, 3)) << "a box left off touches nothing";

    doc = NewDoc();
    // The pointer still named the first document's layer, so it is set to a fresh one made for the
    // new document.
    doc->AddLayer(nullptr, tunnel = new WZLayer(doc.get()), true);
    tunnel->mName = "Track, tunnel";
    ChooseModule(kStandardModule, 4);
    state.layers.fill(false);
    state.layers[kTunnelLayer] = true;
    // Counted after the module is chosen, so a difference could come only from Finish adding a
    // layer.
    const size_t before = LayerNames().size();
    state.Finish();
    EXPECT_EQ(LayerNames().size(), before) << "the tunnel layer existed";
    // Reusing a layer still gives it the wizard's colour and track setting; it is the creation of
    // a second layer with that name that is avoided.
    EXPECT_EQ(tunnel->mColor, RGB(196, 196, 196));
    EXPECT_TRUE(tunnel->mNewObjectsAsTrack);
    EXPECT_EQ(state.WizardObjects().back()->GetLayer(), tunnel) << "first track layer chosen carries the tracks";
}

TEST_F(LayoutWizardTest, TransitionAndCornerModulesBuildTheirPieces)
{
    ChooseModule(kTransitionModule, 6);
    state.tracks.fill(true);
    state.Finish();
    // Eleven tracks as two stubs, the setup track as one line across.
    ASSERT_EQ(state.WizardObjects().size(), 4u + 11 * 2 + 1);
    // Objects 0 to 3 are the outline and 4 is the first track's other stub, so 5 is its right
    // stub.
    const WZObject* rightStub = state.WizardObjects()[5];
    // The right stub starts 5 ft along the 6-ft module, which with the 2 ft offset is 7 ft, one
    // foot before the far edge.
    EXPECT_NEAR(rightStub->mStart.x, (2 + 5) * kFt, 1e-9);
    EXPECT_NEAR(rightStub->mStart.y, (2 + 0.3333333) * kFt, 1e-12);
    EXPECT_EQ(rightStub->mStart.z, 0.0) << "the right stub lies at module height";

    for (int length : {4, 3}) {
        doc = NewDoc();
        ChooseModule(kCornerModule, length);
        state.tracks.fill(true);
        state.Finish();
        const std::vector<WZObject*> made = state.WizardObjects();
        ASSERT_EQ(made.size(), 6u + 12 * 5) << length << " ft: six outline lines, five pieces per track";
        for (WZObject* piece : made) {
            // Curve geometry without a solution tends to show up as NaN or infinity, so each end
            // of each piece is checked on both corner sizes.
            EXPECT_TRUE(std::isfinite(piece->mStart.x) && std::isfinite(piece->mStart.y)) << length;
            EXPECT_TRUE(std::isfinite(piece->mEnd.x) && std::isfinite(piece->mEnd.y)) << length;
        }
        const WZObject* lastOutline = made[5];
        EXPECT_NEAR(lastOutline->mEnd.x, 2 * kFt, 1e-9) << "the outline closes at the corner it began";
    }
}

TEST_F(LayoutWizardTest, CancelLeavesThePlanAsItWas)
{
    WZObject* kept = doc->AddObject(NewPoint(*doc, 1.0), FALSE, FALSE);
    // Taken after the kept point is added, so Cancel must give back the numbers used by the walls
    // but not the point's.
    const int next = doc->mNextObjectNumber;
    const WZVector3 size = doc->mDrawingSize;
    const size_t layers = LayerNames().size();

    ChooseRoom(kLShapedRoom, 3);
    ASSERT_EQ(state.wallCount, 6);
    ResizeRoomWall(state, 0, 40 * kFt);
    // Cancel has to restore more than the walls: the size is changed here directly, besides the
    // resized wall and the renamed layer.
    doc->mDrawingSize = WZVector3(50, 50, 5);
    state.Cancel();

    EXPECT_EQ(doc->mObjects.GetCount(), 1);
    EXPECT_EQ(doc->mObjects.GetHead(), kept);
    EXPECT_EQ(doc->mNextObjectNumber, next);
    EXPECT_EQ(doc->mDrawingSize.x, size.x);
    EXPECT_EQ(doc->GetCurrentLayer()->mName, CString("Base"));
    EXPECT_EQ(LayerNames().size(), layers);
}

TEST_F(LayoutWizardTest, RoomsAreBuiltInTheDocumentsUnits)
{
    ChooseRoom(kRectangleRoom, 6); // decimal metres
    std::vector<WZObject*> walls = state.WizardObjects();
    ASSERT_EQ(walls.size(), 4u);
    EXPECT_EQ(walls[0]->mStart.x, 2.0);
    EXPECT_EQ(walls[0]->mStart.y, 2.0);
    EXPECT_EQ(walls[3]->mEnd.x, 22.0) << "20 m by 15 m";
    EXPECT_EQ(walls[3]->mEnd.y, 17.0);
    EXPECT_TRUE(walls[0]->IsSelected());
    // The walls take consecutive numbers from the base noted by the state, so four walls leave the
    // next number four above it.
    EXPECT_EQ(doc->mNextObjectNumber, state.baseObjectNumber + 4);

    // A shape button clears only the wizard's walls.
    ClearRoomWalls(state);
    EXPECT_EQ(doc->mObjects.GetCount(), 0);
    EXPECT_EQ(state.wallCount, 0);

    doc = NewDoc();
    ChooseRoom(kRectangleRoom, 3); // feet and fractional inches
    walls = state.WizardObjects();
    // 2 ft offset plus 20 ft gives 22 ft, or 6.7056 m: the same figures as in metres, scaled by
    // the unit.
    EXPECT_NEAR(walls[3]->mEnd.x, 22 * kFt, 1e-12);
    EXPECT_NEAR(walls[3]->mEnd.y, 17 * kFt, 1e-12);
    state.Finish();
    EXPECT_EQ(walls[0]->GetLayer(), WizardFindLayer(*doc, "Room", false));
    EXPECT_FALSE(walls[0]->IsTrack());
}

// Every wall end meets another wall's end: the outline stays closed after any resize.
bool OutlineClosed(const std::vector<WZObject*>& walls)
{
    // A wall is not compared with itself, as its own end would otherwise match at distance zero.
    // Both ends of the others are tried because walls do not run head to tail in index order: in
    // the rectangle, wall 3 starts where wall 0 ends.
    const auto meets = [&](const WZVector3& p, const WZObject* self) {
        for (const WZObject* other : walls) {
            if (other == self)
                continue;
            for (const WZVector3& q : {other->mStart, other->mEnd})
                if (std::hypot(p.x - q.x, p.y - q.y) < 1e-9)
                    return true;
        }
        return false;
    };
    for (const WZObject* wall : walls)
        if (!meets(wall->mStart, wall) || !meets(wall->mEnd, wall))
            return false;
    return true;
}

TEST_F(LayoutWizardTest, ATypedWallTakesItsLengthAndTheOutlineStaysClosed)
{
    for (int shape : {kSquareRoom, kRectangleRoom, kLShapedRoom, kAlcoveRoom}) {
        const int wallCount = shape == kLShapedRoom ? 6 : shape == kAlcoveRoom ? 8 : 4;
        for (int wall = 0; wall < wallCount; ++wall) {
            // A new document for each wall makes every resize start from the unchanged outline, so
            // a failure points to one shape and one wall.
            doc = NewDoc();
            ChooseRoom(shape, 6);
            const std::vector<WZObject*> walls = state.WizardObjects();
            // Adding 1.5 m to the present length keeps the request valid and makes sure that the
            // wall has to move.
            const double length = walls[wall]->Length3D() + 1.5;
            ASSERT_TRUE(ResizeRoomWall(state, wall, length));
            EXPECT_NEAR(walls[wall]->Length3D(), length, 1e-9) << "shape " << shape << " wall " << wall;
            EXPECT_TRUE(OutlineClosed(walls)) << "shape " << shape << " wall " << wall;
        }
    }
    doc = NewDoc();
    ChooseRoom(kRectangleRoom, 6);
    // Half a centimetre is below what the function accepts; it returns false and must leave the
    // wall as it was, still ending at x = 22 m.
    EXPECT_FALSE(ResizeRoomWall(state, 0, 0.005));
    EXPECT_EQ(state.WizardObjects()[0]->mEnd.x, 22.0);
}

TEST_F(LayoutWizardTest, SummaryListsThreeNamesALine)
{
    ChooseModule(kStandardModule, 4);
    state.tracks.fill(true);
    state.layers.fill(false);
    CString summary = state.Summary();
    EXPECT_EQ(std::string(summary.GetString()).find("Layers"), std::string::npos) << "no box on, no line";
    const std::string text = summary.GetString();
    // Twelve tracks fill four rows of three. The first row carries the heading, the others start
    // with three tabs, and a newline rather than a tab follows the third name.
    EXPECT_NE(text.find("Lines\t\t\tMain line 1\tMain line 2\tBranch line 1\n"
                        "\t\t\tBranch line 2\tMountain line\tSetup track\n"
                        "\t\t\tExtra track\tNn3 front\tNn3 middle\n"
                        "\t\t\tNn3 rear\tNCat front\tNCat rear\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("\n\t\t\n"), std::string::npos);

    // Exactly three layers fill one row, the case in which a row break after the third name and
    // the closing newline could both be written. The last box appears under the name of the
    // renamed layer.
    state.layers[kMainTrackLayer] = state.layers[kBuildingsLayer] = state.layers[kRoomOrModuleLayer] = true;
    state.tracks.fill(false);
    const std::string three = state.Summary().GetString();
    EXPECT_NE(three.find("Layers\t\t\tTrack, main\tBuildings\tN-Trak module\n"), std::string::npos) << three;
    // The text ends with the e of "module" and one newline, so an extra newline or tab would
    // change the last two characters.
    EXPECT_EQ(three.substr(three.size() - 2), "e\n") << "no empty line follows";
}

TEST(ModuleLengths, ByType)
{
    EXPECT_EQ(ModuleLengths(kCornerModule), (std::vector<int>{3, 4}));
    EXPECT_EQ(ModuleLengths(kStandardModule).back(), 16);
    // A type without lengths of its own gives an empty list.
    EXPECT_TRUE(ModuleLengths(3).empty());
}

} // namespace

// Each corner track is entry stub, exit stub, arc, entry easement, exit easement. The stubs keep
// their outer ends on the module's edges and run inwards into the easements, also on the 3-ft
// corner where the setup track's tight fillet leaves little room beside the edge.
TEST_F(LayoutWizardTest, CornerStubsRunFromTheModuleEdgeIntoTheirEasements)
{
    for (int length : {4, 3}) {
        doc = NewDoc();
        ChooseModule(kCornerModule, length);
        state.tracks.fill(true);
        state.Finish();
        const std::vector<WZObject*> made = state.WizardObjects();
        ASSERT_EQ(made.size(), 6u + 12 * 5);
        // The far edge lies at the module's length plus the 2 ft offset: 6 ft for the 4-ft corner,
        // 5 ft for the 3-ft one.
        const double edge = (2 + length) * kFt;
        for (int track = 0; track < 12; ++track) {
            // Six outline lines come first, then five pieces for each track, so track 2 begins at
            // index 6 + 10 = 16.
            const WZObject* const* piece = &made[6 + 5 * static_cast<size_t>(track)];
            const WZObject* entry = piece[0];
            const WZObject* exit = piece[1];
            const std::string where = std::to_string(length) + " ft, track " + std::to_string(track);
            EXPECT_NEAR(entry->mStart.x, 2 * kFt, 1e-9) << where;
            // Equality is allowed, so a stub may shrink to nothing where the easement begins right
            // at the edge, but it may not run backwards out of the module.
            EXPECT_GE(entry->mEnd.x, entry->mStart.x) << where << ": entry stub runs into the module";
            EXPECT_NEAR(exit->mStart.y, edge, 1e-9) << where;
            EXPECT_LE(exit->mEnd.y, exit->mStart.y) << where << ": exit stub runs into the module";
            for (const WZObject* stub : {entry, exit}) {
                // Easements sit three places after their stubs: piece 3 continues the entry stub 0
                // and piece 4 the exit stub 1.
                const WZObject* easement = piece[stub == entry ? 3 : 4];
                EXPECT_NEAR(stub->mEnd.x, easement->mStart.x, 1e-9) << where;
                EXPECT_NEAR(stub->mEnd.y, easement->mStart.y, 1e-9) << where;
                // Meeting at a point would prove little if the easement had collapsed, so it must
                // be longer than a centimetre.
                EXPECT_GT(easement->Length2D(), 0.01) << where;
            }
        }
    }
}
