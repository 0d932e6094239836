/*
 * Drives a real tool set, mainly its drawing tool and its prototype entries, against a test
 * document, a recording host, a fake view and a clock moved by hand. A typical test puts the
 * drawing tool on, selects a sub-item by its command number, and feeds presses, moves and releases
 * straight to the tool. It then checks what the fakes recorded: objects added to the document,
 * undo records in doc.changes, mouse capture, toolbar buttons and service calls. Time passes only
 * where a test advances the clock, so the 200 ms limits give the same result on each run.
 */
#include "objects/tests/ToolFakes.h"
#include "objects/tools/DragScratch.h"
#include "objects/tools/ToolShared.h"
#include "objects/tools/WZDrawTool.h"
#include "objects/tools/WZPrototypeDrawing.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolMethods.h"
#include "preferences/CWZPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <random>

using namespace qvx::test;

namespace {

// Members are destroyed in reverse order, so the services, declared before the document, outlive
// it. TearDown still takes the tools and the services pointer away explicitly, in that order.
class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the preferences object is constructed; the last argument, 1, replaces a value
        // already in the environment.
        setenv("QVX_REGISTRY", "/nonexistent/qvx-tools-test/registry", 1);
        prefs = std::make_unique<CWZPreferences>();
        // Fixed values keep the tests independent of the defaults. With option 0 a press and
        // release on one pixel draws nothing; a test that wants click-move-click sets the option
        // itself.
        prefs->mCMCOption = 0;
        prefs->mCMCDistance = 3;
        prefs->mSelectAfterDraw = 0;
        prefs->mGroupRectangles = 0;
        prefs->mPolygonSides = 24;
        doc.SetServices(&services);
        tools = std::make_unique<WZToolSet>(doc, host, &clock.clock);
        doc.tools = tools.get();
        // The entries come second and can be made again: tests that register another object
        // factory call CreateEntries once more to have the entries follow it.
        tools->CreateTools();
        tools->CreateEntries();
    }
    void TearDown() override
    {
        // The tools go first, while the document still has its services.
        tools.reset();
        doc.SetServices(nullptr);
    }
    // Dereferences the lookup, which gives null for a method without an entry, so pass only
    // methods known to have one. Tests of missing entries call FindPrototype themselves.
    WZPrototypeObject& Entry(int method) { return *tools->FindPrototype(method); }
    WZDrawTool& Draw() { return *static_cast<WZDrawTool*>(tools->ToolOfKind(qvx::kToolDraw)); }
    // Puts the drawing tool on with a method and sub-item command.
    WZPrototypeObject& DrawWith(int method, int subCommand)
    {
        WZDrawTool& draw = Draw();
        draw.Activate();
        // Null for an unknown method, so callers must pass one that has an entry.
        WZPrototypeObject* entry = draw.SelectPrototype(method);
        entry->SelectByCommand(subCommand);
        return *entry;
    }
    int Added() const { return doc.mObjects.GetCount(); }

    DrawingKinds kinds;
    std::unique_ptr<CWZPreferences> prefs;
    ToolServices services;
    ToolTestDoc doc;
    RecordingToolHost host;
    ManualClock clock;
    std::unique_ptr<WZToolSet> tools;
    FakeToolView view;
};

// The rows run in order on shared entries. The second row repeats the first with Alt released,
// which shows that the variant goes back from 221 to 224 and the cursor from 327 to 330.
TEST_F(ToolsTest, ModifierKeysChooseVariantsAndCursors)
{
    struct Case {
        int method;
        int subCommand;
        bool ctrl, alt;
        int subItem, variant, cursor;
    };
    const Case cases[] = {
        {1, 34002, false, true, 4, 221, 327},  // line rectangle with Alt
        {1, 34002, false, false, 4, 224, 330}, // and released
        {27, 0, true, false, 11, 267, 285},    // connect direct with Ctrl: the Ctrl sub-item
        {27, 0, false, false, 10, 263, 283},
        {31, 0, true, false, 10, 263, 271},    // connect ends keeps its sub-item and cursor
        {68, 0, false, false, 10, 263, 283},   // quintic ends has no plain record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        WZPrototypeObject& entry = Entry(c.method);
        entry.SelectByCommand(c.subCommand);
        // The modifier state reaches the entry through the services; the flags argument of
        // UpdateCursor stays 0 throughout.
        services.ctrl = c.ctrl;
        services.altHeld = c.alt;
        EXPECT_EQ(entry.UpdateCursor(&doc, 0), 1);
        EXPECT_EQ(entry.GetSubItem(), c.subItem);
        EXPECT_EQ(entry.GetVariant(), c.variant);
        EXPECT_EQ(entry.GetCursor(), c.cursor);
    }
    WZPrototypeObject& select = Entry(qvx::kMethodSelect);
    // Ctrl is up here after being part of the slicing check's setup, so a plain recomputation from
    // the keys would have replaced the slicing variant.
    select.SetVariant(qvx::kVariantSliceAtEnd);
    services.ctrl = false;
    select.UpdateCursor(&doc, 0);
    EXPECT_EQ(select.GetVariant(), qvx::kVariantSliceAtEnd) << "a slicing variant survives a key change";
    // From the plain variant the same call does follow Ctrl, and the selector then reports copy
    // mode.
    select.SetVariant(qvx::kVariantSelectPlain);
    services.ctrl = true;
    select.UpdateCursor(&doc, 0);
    EXPECT_TRUE(select.IsCopyMode()) << "the selector's Ctrl variant is the copier's";
    EXPECT_TRUE(Entry(qvx::kMethodParallel).IsParallelMode());
}

// CommandForKey maps a sub-item number to its command, the reverse of SelectByCommand: 34002
// selects sub-item 4, and 4 gives 34002 back. A number without a button gives 0.
TEST_F(ToolsTest, SubItemCommandsAndTheirButtons)
{
    EXPECT_EQ(Entry(1).CommandForKey(6), 34003);
    EXPECT_EQ(Entry(1).CommandForKey(4), 34002);
    EXPECT_EQ(Entry(14).CommandForKey(1), 0) << "tool methods have no sub-item buttons";
    EXPECT_EQ(Entry(1).CommandForKey(99), 0);
    WZPrototypeObject& sprite = Entry(qvx::kKindSprite);
    sprite.SelectByCommand(34051);
    EXPECT_EQ(sprite.GetSubItem(), 36) << "Oak";
    sprite.SelectByCommand(12345);
    EXPECT_EQ(sprite.GetSubItem(), 36) << "an unknown command changes nothing";
    // The Data bar's heading names what the entry draws now.
    WZPrototypeObject& polygon = Entry(qvx::kKindPolygon);
    // Cleared first, so that the check below proves this command put the template in the data bar.
    doc.dataBarObject = nullptr;
    polygon.SelectByCommand(34045);
    EXPECT_EQ(doc.dataBarObject, polygon.GetTemplate());
    EXPECT_EQ(doc.dataBarKind, qvx::kReasonForcedRefresh);
}

TEST_F(ToolsTest, EntriesPutTheirSubItemButtonsOnTheToolKitAndTakeThemOff)
{
    // Fifteen buttons stand for what is already on the bar. The line adds a separator at index 15
    // and nine sub-item buttons from index 16, which makes 25; restoring cuts the bar back to 15.
    services.bar.buttons.assign(15, 1);
    WZPrototypeObject& line = Entry(qvx::kKindLine);
    line.Activate(&doc);
    EXPECT_EQ(services.bar.ButtonCount(), 25);
    EXPECT_EQ(services.bar.buttons[15], 0) << "a separator first";
    EXPECT_EQ(services.bar.buttons[16], 34000);
    line.RestoreToolbar(&doc);
    EXPECT_EQ(services.bar.ButtonCount(), 15);

    WZPrototypeObject& select = Entry(qvx::kMethodSelect);
    select.Activate(&doc);
    // The count is noted even though this entry adds nothing, so a later restore has a length to
    // return to.
    EXPECT_EQ(select.GetButtonsBefore(), 15);
    EXPECT_EQ(services.bar.ButtonCount(), 15) << "no sub-item buttons";

    services.bar.window = false;
    line.Activate(&doc);
    line.RestoreToolbar(&doc);
    EXPECT_EQ(services.bar.ButtonCount(), 15) << "a bar without a window is left alone";
}

// The total is 27: the 4 buttons already there, a separator, 12 methods, then the line entry's
// separator and 9 sub-items. Deactivation must remove both groups, the tool's and the entry's.
TEST_F(ToolsTest, TheDrawToolShowsTwelveMethodsAndDeactivationKeepsFourButtons)
{
    services.bar.buttons.assign(4, 1);
    WZDrawTool& draw = Draw();
    EXPECT_EQ(draw.Activate(), &Entry(qvx::kKindLine));
    // Separator, 12 methods (no spiral), then the line's separator and 9 sub-item buttons.
    ASSERT_EQ(services.bar.ButtonCount(), 4 + 1 + 12 + 1 + 9);
    EXPECT_EQ(std::count(services.bar.buttons.begin(), services.bar.buttons.end(), 33007), 0) << "spiral";
    EXPECT_EQ(tools->CurrentTool(), &draw);
    EXPECT_TRUE(draw.IsActive());
    draw.Deactivate(true);
    EXPECT_EQ(services.bar.ButtonCount(), 4);
    EXPECT_FALSE(draw.IsActive());
    // Deactivating with true makes the host deselect once.
    EXPECT_EQ(host.deselects, 1);
}

// Three buttons need only two bitmaps: the line's second button reuses image 225, and the drawing
// tool brings 223. The 0 among the buttons is a separator.
TEST_F(ToolsTest, ButtonsTakeTheirImageOnceAndTheStatusLineShowsTheToolsHint)
{
    FakeToolKitBar bar;
    WZPrototypeObject& line = Entry(qvx::kKindLine);
    line.AddToolbarButton(bar, true);
    line.AddToolbarButton(bar, false);
    Draw().AddToolbarButton(bar);
    EXPECT_EQ(bar.bitmaps, (std::vector<int>{225, 223}));
    EXPECT_EQ(bar.buttons, (std::vector<int>{33004, 0, 33004, 33000}));

    UpdateToolStatusText(doc);
    EXPECT_TRUE(services.calls.empty()) << "no current tool";
    // The draw tool's hint has no text: the line keeps what it shows ("Ready").
    const auto statusTexts = [this] {
        return std::count_if(services.calls.begin(), services.calls.end(),
                             [](const std::string& call) { return call.rfind("status", 0) == 0; });
    };
    Draw().Activate();
    UpdateToolStatusText(doc);
    EXPECT_EQ(statusTexts(), 0);
    WZTool* select = tools->ToolOfKind(qvx::kToolSelect);
    // The status text comes from the current tool, so the select tool must be made current before
    // its hint can appear.
    tools->SetCurrentTool(select);
    select->Activate();
    UpdateToolStatusText(doc);
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back(), "status The Select Tool is active");
}

// The gap is measured from the last accepted event. After the one accepted at 1000, an event at
// 1150 is refused and does not restart the wait, so 1200 is accepted; 1399 is only 199 later and
// is refused.
TEST_F(ToolsTest, EventsLessThan200MsApartAreTooSoon)
{
    WZTool& draw = Draw();
    clock.Advance(1000);
    EXPECT_FALSE(draw.IsTooSoon());
    clock.Advance(150);
    EXPECT_TRUE(draw.IsTooSoon());
    clock.Advance(50);
    EXPECT_FALSE(draw.IsTooSoon()) << "200 ms after the last accepted event, not the refused one";
    clock.Advance(199);
    EXPECT_TRUE(draw.IsTooSoon());
}

// Copy belongs to the select tool. Asking the drawing tool for it returns the entry and makes the
// select tool current, while the drawing tool keeps its line entry for when it is used again.
TEST_F(ToolsTest, PrototypesOfOtherFamiliesSwitchTheCurrentTool)
{
    WZTool& draw = Draw();
    draw.Activate();
    EXPECT_EQ(draw.SelectPrototype(qvx::kMethodCopy), &Entry(qvx::kMethodCopy));
    EXPECT_EQ(tools->CurrentTool(), tools->ToolOfKind(qvx::kToolSelect));
    EXPECT_EQ(tools->PreviousTool(), &draw);
    EXPECT_EQ(draw.GetCurrentPrototype(), &Entry(qvx::kKindLine)) << "the draw tool's own entry stays";
    EXPECT_EQ(draw.SelectPrototype(999), nullptr);
}

// The caller owns what CreateFromTemplate returns until it is put in a document, hence the unique
// pointers.
TEST_F(ToolsTest, ToolMethodsMakeNoObjectAndEntriesMakeCopiesOfTheirTemplate)
{
    EXPECT_EQ(Entry(qvx::kMethodSelect).CreateFromTemplate(&doc), nullptr);
    EXPECT_EQ(static_cast<WZToolMethods&>(Entry(qvx::kMethodSelect)).GetPoint().x, 0.0);

    WZPrototypeObject& point = Entry(qvx::kKindPoint);
    // This point sub-item yields another kind, so the object is made afresh and records no source;
    // 34015 below takes the usual path and copies the template.
    point.SelectByCommand(34017);
    std::unique_ptr<WZObject> light(point.CreateFromTemplate(&doc));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetKind(), qvx::kKindLight) << "a light for the document, not a copy";
    EXPECT_EQ(static_cast<ToolTestObject*>(light.get())->copiedFrom, nullptr);
    point.SelectByCommand(34015);
    std::unique_ptr<WZObject> copy(point.CreateFromTemplate(&doc));
    EXPECT_EQ(static_cast<ToolTestObject*>(copy.get())->copiedFrom, point.GetTemplate());
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_TRUE(point.GetTemplate()->IsTemplate());

    struct Case {
        int subCommand, type;
        bool flags[2];
    };
    // Type 3 is a route, and only routes carry flags here, in the order without easements, fixed
    // radius. So 34085 is a route of fixed radius that keeps its easements, and 34084 has both
    // flags set.
    WZPrototypeObject& spline = Entry(qvx::kKindSpline);
    for (const Case c : {Case{34085, 3, {false, true}}, Case{34084, 3, {true, true}}, Case{34080, 0, {false, false}},
                         Case{34079, 1, {false, false}}}) {
        spline.SelectByCommand(c.subCommand);
        std::unique_ptr<WZObject> made(spline.CreateFromTemplate(&doc));
        auto* s = static_cast<ToolTestObject*>(made.get());
        EXPECT_EQ(s->splineType, c.type) << c.subCommand;
        EXPECT_EQ(s->routeFlags[0], c.flags[0]) << c.subCommand;
        EXPECT_EQ(s->routeFlags[1], c.flags[1]) << c.subCommand;
    }

    auto* layer = new WZLayer(&doc);
    doc.mLayers.AddTail(layer);
    doc.mCurrentLayer = layer;
    std::unique_ptr<WZObject> line(Entry(qvx::kKindLine).CreateFromTemplate(&doc));
    EXPECT_EQ(line->GetLayer(), layer) << "new objects lie on the current layer";
}

TEST_F(ToolsTest, AKindWithoutAClassGetsNoEntry)
{
    // A null factory means the kind has no class. The second CreateEntries must leave that kind
    // out without losing the other entries or the tool methods.
    RegisterObjectFactory(qvx::kKindMesh, nullptr);
    tools->CreateEntries();
    EXPECT_EQ(tools->FindPrototype(qvx::kKindMesh), nullptr);
    EXPECT_NE(tools->FindPrototype(qvx::kKindLine), nullptr);
    EXPECT_NE(tools->FindPrototype(qvx::kMethodSelect), nullptr);
}

// The values are the upper limit, one above it, one below the lower limit and the lower limit
// itself. An accepted value sends the plan view one message and shows no box; a refused one does
// the opposite.
TEST_F(ToolsTest, TheNSidedPromptTakesThreeTo16384Sides)
{
    RecordingWindows windows;
    services.windows = &windows;
    WZPrototypeObject& polygon = Entry(qvx::kKindPolygon);
    const int before = polygon.GetSubItem();
    // The prompt has not been set to succeed yet, so it counts as cancelled and the command
    // returns false.
    EXPECT_FALSE(polygon.HandleSubCommand(qvx::kCmdSetPolygonSides, &doc)) << "Cancel";
    services.promptOk = true;
    for (int sides : {16384, 16385, 2, 3}) {
        windows.messages.clear();
        services.boxes.clear();
        services.promptValue = sides;
        // True for refused values as well: the result tells that the prompt was answered, not that
        // the number was taken.
        EXPECT_TRUE(polygon.HandleSubCommand(qvx::kCmdSetPolygonSides, &doc));
        const bool accepted = sides >= 3 && sides <= 16384;
        EXPECT_EQ(windows.Count(DocWindow::PlanView, qvx::kMsgPolygonSides), accepted ? 1 : 0) << sides;
        ASSERT_EQ(services.boxes.size(), accepted ? 0u : 1u) << sides;
        if (!accepted) {
            EXPECT_NE(services.boxes[0].Find("3 to 16384"), -1);
        }
    }
    // Setting the number of sides leaves the selected sub-item alone.
    EXPECT_EQ(polygon.GetSubItem(), before);
    EXPECT_FALSE(polygon.HandleSubCommand(34046, &doc)) << "other sub-items select as usual";
}

TEST_F(ToolsTest, ATurnoutSubItemLoadsItsRememberedRecord)
{
    struct Record : CObject {};
    // The records are empty, so the test tells them apart by address: sub-item 29 must hand the
    // template the one at index 6.
    Record records[9];
    for (int i = 0; i < 9; ++i)
        host.turnoutRecords[i] = &records[i];
    WZPrototypeObject& turnout = Entry(qvx::kKindTurnout);
    turnout.SelectByCommand(34030);
    auto* templ = static_cast<ToolTestObject*>(turnout.GetTemplate());
    EXPECT_EQ(turnout.GetSubItem(), 29);
    EXPECT_EQ(templ->turnoutRecord, &records[6]) << "Crossing takes the seventh";
    EXPECT_EQ(doc.dataBarObject, templ);
    EXPECT_GE(templ->builds, 1) << "the template is built from its data";
}

// ---------------------------------------------------------------- drawing

TEST_F(ToolsTest, ASamePixelClickWithoutClickMoveClickDrawsNothing)
{
    DrawWith(qvx::kKindLine, 34000);
    // The press captures the mouse and starts an object; the release on the same pixel must undo
    // both.
    EXPECT_EQ(Draw().OnLButtonDown(view, 0, 100, 100), 1);
    EXPECT_TRUE(view.captured);
    EXPECT_TRUE(Draw().IsBusy());
    EXPECT_EQ(Draw().OnLButtonUp(view, 0, 100, 100), 0);
    EXPECT_EQ(Added(), 0);
    EXPECT_TRUE(doc.changes.empty());
    EXPECT_EQ(doc.dataBarObject, Entry(qvx::kKindLine).GetTemplate());
    // After a click that drew nothing, the selection family is noted as the one to return to.
    EXPECT_EQ(tools->mInput.returnFamily, qvx::kToolSelect);
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(Draw().IsBusy());
}

TEST_F(ToolsTest, ClickMoveClickFollowsTheMouseUntilTheNextPress)
{
    // With this option a release nearer than the distance leaves the object following the mouse.
    // The release at 104 is 4 pixels from the press, under the 5 set here, so nothing is added
    // yet.
    prefs->mCMCOption = 2;
    prefs->mCMCDistance = 5;
    DrawWith(qvx::kKindLine, 34000);
    WZDrawTool& draw = Draw();
    draw.OnLButtonDown(view, 0, 100, 100);
    draw.OnLButtonUp(view, 0, 104, 100);
    EXPECT_TRUE(draw.IsWaitingForSecondClick());
    EXPECT_EQ(Added(), 0);
    auto* line = static_cast<ToolTestObject*>(draw.GetObject());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(draw.OnMouseMove(view, 0, 200, 150), 1);
    EXPECT_EQ(line->drags, 1);
    // The second press, not its release, finishes the object.
    draw.OnLButtonDown(view, 0, 200, 150);
    ASSERT_EQ(Added(), 1);
    // The document receives the very object that was dragged, not a copy, so the pointer taken
    // earlier still identifies it.
    EXPECT_EQ(doc.mObjects.GetHead(), line);
    ASSERT_EQ(doc.changes.size(), 1u);
    // An undo record is a pair of old and new object; a null old one means the object was created.
    EXPECT_EQ(doc.changes[0], std::make_pair(static_cast<WZObject*>(nullptr), static_cast<WZObject*>(line)));
    EXPECT_FALSE(line->IsToolFeedback());
    EXPECT_EQ(line->releases, 1);
    EXPECT_FALSE(view.captured);
    EXPECT_EQ(tools->mInput.lastCreated, line);

    // A drag that moves far enough finishes at its release.
    draw.OnLButtonDown(view, 0, 10, 10);
    // 40 pixels from the press is beyond the distance of 5, so this release finishes the line.
    draw.OnLButtonUp(view, 0, 50, 10);
    EXPECT_EQ(Added(), 2);
    EXPECT_TRUE(draw.GetJustCreated());
}

// Turning a turnout end for end while it is placed belongs to the placing: the one undo step of
// the new object, nothing of its own.
TEST_F(ToolsTest, AFlipWhilePlacingIsPartOfThePlacingsOneUndoStep)
{
    DrawWith(qvx::kKindTurnout, 34024);
    WZDrawTool& draw = Draw();
    draw.OnLButtonDown(view, 0, 100, 100);
    auto* turnout = static_cast<ToolTestObject*>(draw.GetObject());
    ASSERT_NE(turnout, nullptr);
    // More than 200 ms, so that the move is not too close to the press.
    clock.Advance(300);
    draw.OnMouseMove(view, 0, 150, 100);
    draw.OnAlternateAction(view, 0, 150, 100);
    // The second flip comes with no time passed and still counts, so the alternate action is not
    // held to the 200 ms gap.
    draw.OnAlternateAction(view, 0, 150, 100);
    EXPECT_EQ(turnout->flips, 2);
    EXPECT_TRUE(doc.changes.empty());
    clock.Advance(300);
    draw.OnLButtonUp(view, 0, 200, 100);
    ASSERT_EQ(Added(), 1);
    ASSERT_EQ(doc.changes.size(), 1u);
    EXPECT_EQ(doc.changes[0], std::make_pair(static_cast<WZObject*>(nullptr), static_cast<WZObject*>(turnout)));
}

// Finishing one segment starts the next without a press, so the capture stays on and the following
// press has nothing to begin. Cancel drops only the open segment; the finished line and its undo
// step remain.
TEST_F(ToolsTest, MultiSegmentLinesChainAndEscapeDropsTheUnfinishedOne)
{
    DrawWith(qvx::kKindLine, 34001);
    WZDrawTool& draw = Draw();
    draw.OnLButtonDown(view, 0, 10, 10);
    draw.OnLButtonUp(view, 0, 60, 10);
    EXPECT_EQ(Added(), 1);
    ASSERT_NE(draw.GetObject(), nullptr) << "the next line starts at the end of the last";
    EXPECT_TRUE(view.captured);
    EXPECT_EQ(draw.OnLButtonDown(view, 0, 80, 10), 1) << "the next real press is ignored";
    EXPECT_EQ(Added(), 1);
    EXPECT_EQ(draw.Cancel(view), 1);
    EXPECT_EQ(draw.GetObject(), nullptr);
    EXPECT_EQ(Added(), 1);
    EXPECT_EQ(doc.changes.size(), 1u);
    EXPECT_FALSE(view.captured);
}

TEST_F(ToolsTest, APolygonDoubleClickedAwayFromThePressEndsWithThreeVertices)
{
    // Three presses give the vertices (10,10), (30,15) and (50,20), enough for a polygon. With
    // two, the double click at (90,40) does not supply the missing vertex, and nothing is added.
    for (int presses : {3, 2}) {
        SCOPED_TRACE(presses);
        DrawWith(qvx::kKindPolygon, 34048);
        WZDrawTool& draw = Draw();
        // The polygon of the first pass stays in the document, so the second pass compares against
        // the count at its start.
        const int before = Added();
        draw.OnLButtonDown(view, 0, 10, 10);
        // Unlike a line, a polygon survives a release on the pressed pixel: the click sets its
        // first vertex.
        draw.OnLButtonUp(view, 0, 10, 10);
        EXPECT_TRUE(draw.IsMultiClick());
        for (int i = 1; i < presses; ++i) {
            draw.OnLButtonDown(view, 0, 10 + 20 * i, 10 + 5 * i);
            draw.OnLButtonUp(view, 0, 10 + 20 * i, 10 + 5 * i);
        }
        draw.OnLButtonDblClk(view, 0, 90, 40);
        EXPECT_EQ(Added() - before, presses == 3 ? 1 : 0);
        EXPECT_EQ(draw.GetObject(), nullptr);
        EXPECT_FALSE(view.captured);
        EXPECT_FALSE(draw.IsBusy());
    }
}

TEST_F(ToolsTest, DrawingNeedsAnUnlockedLayerAndThePlanFromAbove)
{
    DrawWith(qvx::kKindLine, 34000);
    view.context.mViewDirection = 0;
    Draw().OnLButtonDown(view, 0, 10, 10);
    EXPECT_FALSE(view.captured);
    EXPECT_EQ(Draw().GetObject(), nullptr);
    // The view direction is put right again, so that the locked layer alone can cause the second
    // refusal.
    view.context.mViewDirection = 2;
    host.locked = true;
    Draw().OnLButtonDown(view, 0, 10, 10);
    EXPECT_FALSE(view.captured);
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "beep"), services.calls.end());
}

// The expected steps are 100 and 75, an eighth of 800 and of 600. Leaving by the top by only 5
// pixels still scrolls the full 75.
TEST_F(ToolsTest, DraggingOutOfTheWindowScrollsAnEighthAtMostEvery200Ms)
{
    DrawWith(qvx::kKindLine, 34000);
    WZDrawTool& draw = Draw();
    draw.OnLButtonDown(view, 0, 10, 10);
    clock.Advance(1000);
    draw.OnMouseMove(view, 0, 900, 300);
    // The same move with no time passed must not scroll again; the next scroll waits for the 200
    // ms added below.
    draw.OnMouseMove(view, 0, 900, 300);
    ASSERT_EQ(view.scrolls.size(), 1u);
    EXPECT_EQ(view.scrolls[0], CPoint(100, 0));
    clock.Advance(200);
    draw.OnMouseMove(view, 0, 300, -5);
    ASSERT_EQ(view.scrolls.size(), 2u);
    EXPECT_EQ(view.scrolls[1], CPoint(0, -75));
    draw.Cancel(view);
}

namespace {
// At namespace scope because a release is a plain function pointer, and a lambda that captures
// cannot convert to one.
int sScratchReleases = 0;
}

TEST_F(ToolsTest, ACancelledOrSwitchedOffToolFreesTheDragScratchObjects)
{
    constexpr int kTestKind = 9999;
    qvx::RegisterDragScratch(kTestKind, [] { ++sScratchReleases; });
    sScratchReleases = 0;
    DrawWith(qvx::kKindLine, 34000);
    Draw().OnLButtonDown(view, 0, 10, 10);
    clock.Advance(1000);
    Draw().OnMouseMove(view, 0, 50, 50);
    Draw().Cancel(view);
    EXPECT_EQ(sScratchReleases, 1);
    // Switching the tool off frees the scratch objects again, although the cancel has already
    // ended the drag.
    Draw().Deactivate(false);
    EXPECT_EQ(sScratchReleases, 2);
    // The registry outlives the test and has no removal. A null release is skipped when freeing,
    // so later tests no longer run this one.
    qvx::RegisterDragScratch(kTestKind, nullptr);
}

TEST_F(ToolsTest, TheCoordinateDisplayFollowsTheGridWhileNothingIsDrawn)
{
    DrawWith(qvx::kKindLine, 34000);
    view.context.mZoom = 1.0;
    doc.mSnapDistance[0] = doc.mSnapDistance[1] = 10.0;
    Draw().OnMouseMove(view, 0, 123, 47);
    const WZVector3 free = tools->mInput.cursorPoint;
    doc.mSnapToGrid = true;
    Draw().OnMouseMove(view, 0, 123, 47);
    const WZVector3 snapped = tools->mInput.cursorPoint;
    // The expected value is worked out from the free point, so the test need not know how the view
    // maps pixels: a free x of 123 would snap to round(12.3) * 10 = 120.
    EXPECT_NEAR(snapped.x, std::round(free.x / 10.0) * 10.0, 1e-9);
    EXPECT_NEAR(snapped.y, std::round(free.y / 10.0) * 10.0, 1e-9);
    // Guards the test itself: a free point already on the grid would pass the checks above without
    // any snapping.
    EXPECT_NE(free.x, snapped.x);
}

TEST_F(ToolsTest, EventsInAnyOrderLeaveTheDocumentAsItWas)
{
    DrawWith(qvx::kKindLine, 34000);
    WZDrawTool& draw = Draw();
    EXPECT_EQ(draw.OnLButtonUp(view, 0, 5, 5), 0) << "release without press";
    EXPECT_EQ(draw.Cancel(view), 0) << "Escape while idle";
    // The extreme coordinates check that adding origins or taking differences does not upset the
    // tool.
    EXPECT_EQ(draw.OnMouseMove(view, 0, INT32_MAX, INT32_MIN), 0);
    EXPECT_EQ(draw.OnLButtonDblClk(view, 0, 5, 5), 1);
    EXPECT_EQ(draw.OnAlternateAction(view, 0, 5, 5), 0);
    draw.RepeatMouseMove(view);
    draw.OnLButtonDown(view, 0, INT32_MAX, INT32_MIN);
    draw.OnMouseMove(view, 0, INT32_MIN, INT32_MAX);
    draw.OnLButtonDblClk(view, 0, 7, 7);
    EXPECT_EQ(Added(), 0);
    EXPECT_TRUE(doc.changes.empty());
    EXPECT_FALSE(view.captured);
    // Closing mid-drag: the tools go with the object under construction.
    draw.OnLButtonDown(view, 0, 10, 10);
    draw.OnMouseMove(view, 0, 40, 40);
    // Destroys the tools with an object still under construction, which must not reach the
    // document. The reset in TearDown then finds an empty pointer and does nothing.
    tools.reset();
    EXPECT_EQ(Added(), 0);
}

TEST_F(ToolsTest, ARejectedCreationReturnsToTheSelectionTool)
{
    struct Rejecting : ToolTestObject {
        using ToolTestObject::ToolTestObject;
        void OnPlanRelease(const CDrawContext&, int, CDC*, UINT, int, int) override
        {
            // An object turns down its own creation by setting this state byte on the current tool
            // during its release; the tool then drops it instead of adding it.
            mDoc->Tools()->CurrentTool()->SetStateByte5(1);
        }
    };
    RegisterObjectFactory(qvx::kKindCircle, [](IDocumentModel* d) -> WZObject* { return new Rejecting(d, 2); });
    // Makes the entries again, so that the circle's objects come from the factory just registered.
    tools->CreateEntries();
    DrawWith(qvx::kKindCircle, 34009);
    Draw().OnLButtonDown(view, 0, 10, 10);
    Draw().OnLButtonUp(view, 0, 80, 80);
    EXPECT_EQ(Added(), 0);
    EXPECT_TRUE(doc.changes.empty());
    EXPECT_EQ(host.families, std::vector<int>{qvx::kToolSelect});
    EXPECT_EQ(tools->ToolOfKind(qvx::kToolSelect)->GetCurrentPrototype(), &Entry(qvx::kMethodSelect));
    EXPECT_FALSE(view.captured);
}

// A terrain sheet whose pieces make no group leaves nothing: its outline goes, and the tool hands
// over to the selection tool.
TEST_F(ToolsTest, ASheetThatMakesNoGroupLeavesNothingAndReturnsToSelection)
{
    DrawWith(qvx::kKindPolygon, 34045);
    Draw().OnLButtonDown(view, 0, 10, 10);
    auto* sheet = static_cast<ToolTestObject*>(Draw().GetObject());
    ASSERT_NE(sheet, nullptr);
    // With no more clicks wanted, the release goes on to finish the object at once, and this is
    // where the sheet is dropped.
    sheet->wantsClicks = false; // a sheet is dragged out, not clicked point by point
    Draw().OnLButtonUp(view, 0, 80, 80);
    EXPECT_EQ(Added(), 0);
    EXPECT_TRUE(doc.changes.empty());
    EXPECT_EQ(tools->mInput.returnFamily, qvx::kToolSelect);
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(Draw().IsBusy());
    EXPECT_EQ(Draw().GetObject(), nullptr);
}

TEST_F(ToolsTest, TheModelAsksTheCurrentToolForItsSubItemAndVariant)
{
    DrawWith(qvx::kKindPoint, 34015);
    // The document's services answer from the current tool's entry, so the drawing tool has to be
    // active with its sub-item chosen first.
    EXPECT_EQ(doc.Services().CurrentSubItem(doc), 9);
    EXPECT_EQ(doc.Services().CurrentDrawMethod(doc), 9) << "a drawing entry's method is its sub-item";
    EXPECT_EQ(doc.Services().CurrentVariant(doc), 232);
    EXPECT_EQ(doc.Services().RegisterHandle(doc, nullptr), nullptr);
}

} // namespace

namespace {

// Random presses, moves, releases, double clicks and cancels in any order with every drawing method:
// every object in the document is one undo step, none is left half made, and a cancel frees the mouse.
TEST_F(ToolsTest, RandomEventsKeepTheDocumentAndItsUndoStepsInStep)
{
    // The fixed seed gives the same sequence on each run, so a failing step can be repeated.
    std::mt19937 random(1234);
    const int coordinates[] = {0, 1, 5, 100, 400, 799, 800, -1, INT32_MAX, INT32_MIN};
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // One value in three comes from the list of edge cases; the others lie between -50 and 849.
    const auto coordinate = [&] { return pick(3) == 0 ? coordinates[pick(10)] : pick(900) - 50; };
    WZDrawTool& draw = Draw();
    draw.Activate();
    for (int step = 0; step < 3000; ++step) {
        // Drawn in separate statements, because the order in which call arguments are evaluated is
        // not fixed and would change the sequence.
        const int x = coordinate();
        const int y = coordinate();
        switch (pick(9)) {
        case 0: draw.OnLButtonDown(view, 0, x, y); break;
        case 1: draw.OnLButtonUp(view, 0, x, y); break;
        case 2:
        case 3: draw.OnMouseMove(view, 0, x, y); break;
        case 4: draw.OnLButtonDblClk(view, 0, x, y); break;
        case 5: draw.OnAlternateAction(view, 0, x, y); break;
        case 6: draw.Cancel(view); break;
        // Steps of 0 to 299 ms put events on both sides of the 200 ms limit.
        case 7: clock.Advance(pick(300)); break;
        default: {
            const int* methods = qvx::kDrawMethods;
            if (WZPrototypeObject* entry = draw.SelectPrototype(methods[pick(13)]))
                entry->SelectSubItem(entry->GetSubItem(), 0);
            prefs->mCMCOption = pick(3);
        }
        }
    }
    // Drops an object still in progress, so that the counts below cover finished ones only.
    draw.Cancel(view);
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(static_cast<size_t>(Added()), doc.changes.size());
    // GetNext moves the position on, so the loop has no step of its own.
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mObjects.GetNext(pos));
        EXPECT_FALSE(object->IsToolFeedback());
    }
}

} // namespace
