// The obj, draw and ani tables on a small document: objects found by token, number and name,
// changes in place or kept for undo, tokens of deleted objects, trains and animation records.

#include "animation/WZAnimation.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/Undo.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"
#include "testsupport/TempFolder.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Drives the script tables with real Lua chunks on a small document and checks the C++ objects
// afterwards. The fixture builds preferences, document, manager and script in that order. Run
// executes a chunk for its effects, while Eval also brings values back as text through the Lua
// global "result". Globals last from one run to the next within a test, which several tests use to
// hold tokens or results; every test starts with a fresh state.
std::string Xyz(const WZVector3& p)
{
    const auto text = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return std::string(buffer);
    };
    return text(p.x) + "|" + text(p.y) + "|" + text(p.z);
}

class LuaObjectTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the preferences are built, so whatever they read through this variable lies
        // in the test's own folder.
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        prefs->mUndoLevels = 50;
        prefs->mUndoSize = 20480000;
        doc = std::make_unique<CDocInfo>();
        manager = std::make_unique<CLuaScriptManager>(*doc, LuaLimits{});
        script = manager->CreateScript();
    }
    WZLine* AddLine(int number, double x)
    {
        // The line is one unit long and runs along x from the given position; the distance, cross
        // product and turn checks rely on that. The returned pointer is for checks and is stale
        // once a script has deleted the object.
        auto* line = new WZLine(WZVector3(x, 0, 0), WZVector3(x + 1, 0, 0), doc.get());
        line->SetNumber(number);
        doc->AddObject(line, TRUE, TRUE);
        return line;
    }
    WZGroup* AddGroup(int number, const char* name)
    {
        auto* group = new WZGroup(doc.get());
        group->SetNumber(number);
        group->mName = name;
        doc->AddObject(group, TRUE, TRUE);
        return group;
    }
    // The values of `expression` as text, "|"-separated.
    std::string Eval(const std::string& expression)
    {
        // The expression sits in a table constructor, so calls with several results spread out:
        // "1, 2" reads back as "1|2", and a call without results gives "". tostring is needed
        // because table.concat refuses booleans.
        const std::string text = "local t = {" + expression + "} local out = {} for i = 1, #t do out[i] = "
                                 "tostring(t[i]) end result = table.concat(out, '|')";
        EXPECT_EQ(manager->RunText(script, text.c_str(), "Console"), 0) << expression << manager->LastError();
        lua_State* state = manager->MainState();
        lua_getglobal(state, "result");
        // lua_isstring tells a missing result from an empty one: nil reads as "(none)".
        std::string result = lua_isstring(state, -1) ? lua_tostring(state, -1) : "(none)";
        lua_pop(state, 1);
        return result;
    }
    void Run(const std::string& text) { EXPECT_EQ(manager->RunText(script, text.c_str(), "Console"), 0) << text; }
    WZObject* Front() const { return static_cast<WZObject*>(doc->mObjects.GetHead()); }

    // Members are destroyed in reverse order, so the manager goes before the document it refers
    // to, and the temporary folder goes last.
    qvx::test::TempFolder folder;
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<CLuaScriptManager> manager;
    CLuaScript* script = nullptr;
};

TEST_F(LuaObjectTablesTest, ObjectsAreFoundByTokenNumberAndNameAndChangedInPlace)
{
    AddLine(7, 0.0);
    WZLine* twelve = AddLine(12, 5.0);
    WZGroup* yard = AddGroup(20, "Yard");
    auto* inner = new WZLine(WZVector3(9, 9, 0), WZVector3(9, 10, 0), doc.get());
    inner->SetNumber(21);
    // The inner line is a member of the group and not an entry of the document's own list, yet the
    // lookups of 21 below must find it.
    yard->AddMember(inner);

    // pointerTo makes 12 the last number handed out, so the 0 in move stands for it: x goes from 5
    // to 6.
    Run("obj.pointerTo(12) obj.move(0, 1, 0, 0)");
    EXPECT_EQ(Xyz(twelve->GetStartPoint()), "6|0|0");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"obj.getStart(999)", "0|0|0"},
        {"obj.getStart()", "0|0|0"},
        {"obj.getStart(-3)", "0|0|0"},
        {"obj.getStart('21')", "9|9|0"},
        {"obj.getEnd(obj.pointerTo(21))", "9|10|0"},
        {"obj.objectNumber('Yard')", "20"},
        {"obj.objectNumber(true), obj.objectNumber({})", ""},
        {"obj.distance2D(7, 0.5, 2)", "2"},
        {"obj.unitVector(7)", ""},
        {"obj.unitVector(7, 0)", "1|0|0"},
        {"obj.crossProduct(7, 21)", "0|0|1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    // Numbers that are not finite end the call without effect.
    Run("obj.move(12, 0 / 0, 0, 0) obj.move(12, 1 / 0, 0, 0) obj.rotate(12, 1e300 * 1e300, 0, 0, 0)");
    EXPECT_EQ(Xyz(twelve->GetStartPoint()), "6|0|0");
    Run("local l = draw.line(0, 0, 0, 3, 4, 0) obj.setColor(0, 255, 0, 0) obj.setColor(l, 0 / 0, 1e300, -1)");
    EXPECT_EQ(Eval("obj.getEnd(0)"), "3|4|0");
    const WZObject* made = static_cast<WZObject*>(doc->mObjects.GetTail());
    // NaN gives red 0, while 1e300 and -1 both end in the byte FF for green and blue. COLORREF
    // keeps red in the lowest byte.
    EXPECT_EQ(made->GetColor(), COLORREF(0x00FF0000u | 0x0000FF00u));
}

TEST_F(LuaObjectTablesTest, TurnsFollowTheUsersRotationDirection)
{
    struct Case {
        double direction;
        const char* turn;
        WZVector3 end;
    };
    // A unit line along x is turned a quarter about the origin. With direction 1 a rotation ends
    // at +y and a roll at +z; with -1 both ends are mirrored.
    const Case cases[] = {
        {-1.0, "obj.rotate", WZVector3(0, -1, 0)},
        {1.0, "obj.rotate", WZVector3(0, 1, 0)},
        {-1.0, "obj.roll", WZVector3(0, 0, -1)},
        {1.0, "obj.roll", WZVector3(0, 0, 1)},
    };
    int number = 30;
    for (const Case& c : cases) {
        // The preference changes after the manager was made, so the turn has to use the value in
        // force when it is called.
        prefs->mRotationDirection = c.direction;
        // Every case gets its own unturned line, numbered 31 and up, so no turn adds to an earlier
        // one.
        WZLine* line = AddLine(++number, 0.0);
        Run(std::string(c.turn) + "(" + std::to_string(number) + ", math.pi / 2, 0, 0, 0)");
        // The cosine of pi / 2 is not exactly zero in floating point, hence the tolerance.
        EXPECT_LT((line->GetEndPoint() - c.end).Length(), 1e-9)
            << c.turn << " " << c.direction << ": " << Xyz(line->GetEndPoint());
    }
}

TEST_F(LuaObjectTablesTest, TheTrackSwitchTakesABooleanOrANumber)
{
    struct Case {
        const char* track;
        bool expected;
    };
    // Each text brings its own comma, so the empty one makes a call without the argument. Nonzero
    // numbers and the string '1' count as true; NaN, nil and a string that is no number count as
    // false.
    const Case cases[] = {
        {"", false}, {", true", true}, {", false", false}, {", 1", true}, {", 0", false},
        {", 2.5", true}, {", '1'", true}, {", 0 / 0", false}, {", 'yes'", false}, {", nil", false},
    };
    for (const Case& c : cases) {
        Run(std::string("draw.line(0, 0, 0, 1, 0, 0") + c.track + ")");
        EXPECT_EQ(static_cast<WZObject*>(doc->mObjects.GetTail())->IsTrack() != FALSE, c.expected) << c.track;
        Run(std::string("draw.circle(0, 0, 0, 1") + c.track + ")");
        EXPECT_EQ(static_cast<WZObject*>(doc->mObjects.GetTail())->IsTrack() != FALSE, c.expected) << c.track;
    }
}

TEST_F(LuaObjectTablesTest, ColourTakesTheLowByteOfEachComponent)
{
    // The 0 names the line just drawn, so its number need not be known.
    Run("draw.line(0, 0, 0, 1, 0, 0) obj.setColor(0, 255, 0, 0)");
    EXPECT_EQ(static_cast<WZObject*>(doc->mObjects.GetTail())->GetColor(), COLORREF(255));
    Run("obj.setColor(0, 256 + 1, 2, 3)");
    // 257 leaves 1 in its low byte, so the expected value is 0x030201.
    EXPECT_EQ(static_cast<WZObject*>(doc->mObjects.GetTail())->GetColor(), COLORREF(1 | 2 << 8 | 3 << 16));
}

TEST_F(LuaObjectTablesTest, StackingKeepsTheOldObjectInTheUndoLevelAndTheCopyInTheDocument)
{
    // The rest of the test reads the undo level, so it stops here when there is none.
    ASSERT_NE(doc->CurrentUndo(), nullptr);
    WZLine* line = AddLine(5, 0.0);
    Run("script.setStacking(1) obj.move(5, 0, 2, 0)");
    ASSERT_EQ(doc->mObjects.GetCount(), 1);
    // The script moved a copy that took the line's place. The old pointer stays readable because
    // the undo level holds the original, still at its first position.
    EXPECT_NE(Front(), line);
    EXPECT_EQ(Xyz(Front()->GetStartPoint()), "0|2|0");
    EXPECT_EQ(Xyz(line->GetStartPoint()), "0|0|0");
    // Taking out the original and putting in the copy count as one step, so a single undo reverts
    // both; adding the line by AddLine left no step.
    EXPECT_EQ(doc->CurrentUndo()->StepCount(), 1);
    EXPECT_EQ(doc->UndoAction(), 0);
    // Undo restores the very same object, not an equal one.
    EXPECT_EQ(Front(), line);

    // The two failures have different codes: -1 without arguments, -2 for a number that names no
    // object.
    EXPECT_EQ(Eval("draw.group(), draw.group(99999)"), "-1|-2");
    Run("g = draw.group(5)");
    // The count stays at 1 because the new group takes the line's place in the list.
    ASSERT_EQ(doc->mObjects.GetCount(), 1);
    EXPECT_EQ(Front()->GetKind(), qvx::kKindGroup);
    // The grouped line went to the undo level: undoing brings it back.
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(Front(), line);
}

TEST_F(LuaObjectTablesTest, DrawingStopsAtTheCapOfObjectsMadeAndTheDocumentKeepsWhatWasMade)
{
    LuaLimits limits;
    limits.objectsMade = 3;
    manager = std::make_unique<CLuaScriptManager>(*doc, limits);
    // The earlier script belonged to the replaced manager's state, so a new one is needed before
    // anything runs.
    script = manager->CreateScript();
    // Ten lines are tried and three are made. The group is refused too and adds no value, so the
    // result is "3" with nothing after it.
    EXPECT_EQ(Eval("(function() local made = 0 for i = 1, 10 do if draw.line(i, 0, 0, i + 1, 0, 0) then "
                   "made = made + 1 end end return made, draw.group(0) end)()"),
              "3");
    EXPECT_EQ(doc->mObjects.GetCount(), 3);
}

TEST_F(LuaObjectTablesTest, TokensOfDeletedObjectsAndObjectsInsideGroupsAreLeftAlone)
{
    AddLine(5, 1.0);
    WZGroup* yard = AddGroup(20, "Yard");
    auto* inner = new WZLine(WZVector3(9, 9, 0), WZVector3(9, 10, 0), doc.get());
    inner->SetNumber(21);
    yard->AddMember(inner);
    // Without stacking, grouping deletes the line: its token then names nothing.
    EXPECT_EQ(Eval("(function() local l = obj.pointerTo(5) draw.group(l) return obj.getStart(l) end)()"), "0|0|0");
    // A member of a group cannot leave the current list, nor can a group join itself.
    const auto count = doc->mObjects.GetCount();
    Run("draw.group(21) obj.addObject(20, 21) obj.addObject(20, 20)");
    EXPECT_EQ(doc->mObjects.GetCount(), count);
    // The group still holds its one line: adding a member again does not double it, and adding the
    // group to itself does nothing.
    EXPECT_EQ(yard->Members().GetCount(), 1);
    // A token held from an earlier run is checked against the document again.
    Run("kept = obj.pointerTo(21)");
    doc->RemoveObject(yard, TRUE, TRUE);
    // RemoveObject takes the group out without freeing it, so the test deletes it. The global
    // `kept` then holds a stale address that the next call must reject without following it.
    delete yard;
    EXPECT_EQ(Eval("obj.getStart(kept)"), "0|0|0");
}

TEST_F(LuaObjectTablesTest, GroupsTakeTheirAnimatedPlaceOnlyFromFullArguments)
{
    WZGroup* group = AddGroup(3, "Turntable");
    // The full form has five values: the object, a further number (0 here), then x, y and z. With
    // four, the call changes nothing.
    Run("obj.setTranslation(3, 1, 2, 3)");
    EXPECT_EQ(Xyz(group->mAnimOffset), "0|0|0");
    Run("obj.setTranslation(3, 0, 1, 2, 3)");
    EXPECT_EQ(Xyz(group->mAnimOffset), "1|2|3");
    EXPECT_EQ(Eval("obj.getTranslation(3)"), "");
    // The second argument is required for reading as well; without it the call above returned no
    // values at all.
    EXPECT_EQ(Eval("obj.getTranslation(3, 0)"), "1|2|3");
    Run("obj.rotate3D(3, math.pi)");
    // Scripts give angles in radians and the group stores degrees, so pi arrives as 180.
    EXPECT_DOUBLE_EQ(group->mAnimAngleZ, 180.0);
    // No script action is running here, so these calls answer with fixed values, and the group
    // data calls below return nothing.
    EXPECT_EQ(Eval("ani.getAngleBetween(), ani.isRunning(), ani.getRotation()"), "0|1|0");
    EXPECT_EQ(Eval("ani.getGroupData(0), ani.getGroupData(-1)"), "");
}

TEST_F(LuaObjectTablesTest, TrainSpeedsAreStoredInModelUnitsPerFrame)
{
    WZGroup* train = AddGroup(4, "Train");
    auto* record = new WZRollingStockData();
    // The test's speed calls need this record: it is where the group's speed is stored.
    train->mRollingStock = record;
    doc->mModelScale = 87.0;
    doc->SetUnitMode(7);
    Run("obj.setSpeed(4, 60)");
    // 60 km/h is 16.6667 m/s; divided by the scale 87 and by 60 frames a second this is
    // 0.00319285.
    EXPECT_NEAR(record->mSpeed, 0.00319285, 1e-8);
    doc->SetUnitMode(0);
    Run("obj.setSpeed('Train', 60)");
    // In this mode the 60 counts as miles per hour, 26.8224 m/s, which the same two divisions turn
    // into 0.00513839. The train is found by name this time.
    EXPECT_NEAR(record->mSpeed, 0.00513839, 1e-8);
    Run("obj.setStop(4, 0)");
    EXPECT_EQ(record->mSpeed, 0.0);
}

// The program is asked to run the 3D view's motion for a speed, not for a standstill.
TEST_F(LuaObjectTablesTest, ATrainGivenASpeedAsksForTheMotionToRun)
{
    // The host overrides the one call under test and keeps the base class behaviour for the rest.
    // It is declared before the manager that points to it, so it outlives that manager.
    class SpeedHost : public ILuaHost {
    public:
        void PostTrainSpeed(CDocInfo& owner) override { posts.push_back(&owner); }
        std::vector<CDocInfo*> posts;
    } host;
    CLuaScriptManager hosted(*doc, LuaLimits{}, &host);
    CLuaScript* run = hosted.CreateScript();
    WZGroup* train = AddGroup(4, "Train");
    train->mRollingStock = new WZRollingStockData();
    doc->mModelScale = 87.0;
    // The first call sets a standstill and the second names no object, so of the three the last
    // one alone may post.
    for (const char* text : {"obj.setSpeed(4, 0)", "obj.setSpeed(9, 30)", "obj.setSpeed('Train', 30)"})
        EXPECT_EQ(hosted.RunText(run, text, "Console"), 0) << text;
    EXPECT_EQ(host.posts, std::vector<CDocInfo*>{doc.get()});
    hosted.DestroyScript(run);
}

TEST_F(LuaObjectTablesTest, AnimationRecordsAreSteeredInsideTheirScriptAction)
{
    WZGroup* group = AddGroup(8, "Bridge");
    auto* record = new WZAnimation();
    record->mName = "swing";
    record->mKind = WZAnimation::kRotate;
    // The list is made here because the lookup by group and animation name below goes through it.
    group->mAnimations = new CObList;
    group->mAnimations->AddTail(record);
    // The step goes in as 2, the chunk reads and doubles it, and 4 comes back through the same
    // variable. stepSet reports that the chunk set it.
    double step = 2.0;
    bool stepSet = false;
    ASSERT_EQ(manager->RunAction(script, "ani.setDelta(math.pi) ani.setUserData(7) ani.setStep(ani.getStep() * 2) "
                                         "obj.setTranslation(-1, 0, 4, 5, 6)",
                                 *record, group, step, stepSet),
              0)
        << manager->LastError();
    EXPECT_DOUBLE_EQ(record->mDelta, 180.0);
    EXPECT_EQ(record->mUserValue, 7.0);
    EXPECT_TRUE(stepSet);
    EXPECT_DOUBLE_EQ(step, 4.0);
    // The object number -1 in the chunk stood for the group the action was applied to.
    EXPECT_EQ(Xyz(group->mAnimOffset), "4|5|6");
    // Outside the action the record is reached by group and name only.
    EXPECT_EQ(Eval("ani.getUserData(), ani.getUserData('Bridge', 'swing'), ani.getUserData('Bridge', 'other')"),
              "0|7|0");
}

TEST_F(LuaObjectTablesTest, GroupDataNamesTheActionsGroupOrItsOwnGroupRaisedByLevels)
{
    WZGroup* yard = AddGroup(30, "Yard");
    auto* crane = new WZGroup(doc.get());
    crane->SetNumber(31);
    yard->AddMember(crane);
    // The record belongs to the crane, while the action is applied to another group. That
    // difference lets the test tell -1, the action's group, from 0 and up, which start at the
    // record's own group.
    auto* record = new WZAnimation(crane);
    crane->mAnimations = new CObList;
    crane->mAnimations->AddTail(record);
    WZGroup* moved = AddGroup(32, "Moved");
    double step = 0.0;
    bool stepSet = false;
    // Level 0 is the crane, 1 its parent yard, and 9 stops at the yard. Calls with too few or too
    // many values must change nothing. Results go into globals because the action has ended by the
    // time Eval reads them.
    const char* chunk = "ani.setGroupData(-1, 5) ani.setGroupData2(0, 7) ani.setGroupData2(1, 8) "
                        "ani.setGroupData(9, 2) ani.setGroupData(0) ani.setGroupData(0, 1, 2) "
                        "got = {ani.getGroupData2(0), ani.getGroupData2(1), ani.getGroupData(99), "
                        "ani.getGroupData(-1)} extra = ani.getGroupData(0, 1)";
    ASSERT_EQ(manager->RunAction(script, chunk, *record, moved, step, stepSet), 0) << manager->LastError();
    EXPECT_EQ(moved->mMotionVector[0], 5.0);
    EXPECT_EQ(crane->mStoredMotionValue, 7.0);
    EXPECT_EQ(yard->mStoredMotionValue, 8.0);
    EXPECT_EQ(yard->mMotionVector[0], 2.0) << "raising stops at the top-most group";
    // Neither setGroupData(0) nor the call with three arguments wrote to the crane; the 7 it
    // received went to the other field.
    EXPECT_EQ(crane->mMotionVector[0], 0.0);
    EXPECT_EQ(Eval("got[1], got[2], got[3], got[4], extra == nil"), "7|8|2|5|true");
}

TEST_F(LuaObjectTablesTest, PolygonsTakeTheir3DTypeFromZeroToFive)
{
    // The token stays in the global p, so the later runs can use it without drawing again.
    Run("p = draw.poly(0, 0, 0) obj.addVertex(p, 1, 0, 0) obj.addVertex(p, 1, 1, 0)");
    auto* polygon = dynamic_cast<WZPolygon*>(static_cast<WZObject*>(doc->mObjects.GetTail()));
    ASSERT_NE(polygon, nullptr);
    // The order matters, since a refused value must leave the mode of the case before it: 6 and -1
    // keep 3, and NaN keeps 5. The fraction of 5.9 is dropped.
    const struct {
        const char* call;
        int mode;
    } cases[] = {{"obj.set3DType(p, 3)", 3}, {"obj.set3DType(p, 6)", 3}, {"obj.set3DType(p, -1)", 3},
                 {"obj.set3DType(p, 5.9)", 5}, {"obj.set3DType(p, 0 / 0)", 5}, {"obj.set3DType(p, 0)", 0}};
    for (const auto& c : cases) {
        Run(c.call);
        EXPECT_EQ(polygon->GetPrimitiveMode(), c.mode) << c.call;
    }
}

TEST_F(LuaObjectTablesTest, TheTriggeringCarIsKnownOnlyWhileItsChunkRuns)
{
    WZGroup* car = AddGroup(40, "Car");
    // While the chunk runs, -1 is another name for the triggering car. Both answers are kept in
    // globals to be read after the trigger is gone.
    ASSERT_EQ(manager->RunTrigger(script, "seen = obj.objectNumber(obj.getTrigger()) minus = obj.objectNumber(-1)", car),
              0)
        << manager->LastError();
    EXPECT_EQ(Eval("seen, minus"), "40|40");
    EXPECT_EQ(Eval("obj.getTrigger() == nil, obj.objectNumber(-1) == nil"), "true|true");
    // A chunk that takes the car out of the document leaves no trigger behind.
    ASSERT_EQ(manager->RunTrigger(script, "draw.group(-1) gone = obj.getTrigger() == nil", car), 0);
    // The value was taken inside the chunk, after the grouping, so it shows that the trigger
    // vanished while the chunk still ran.
    EXPECT_EQ(Eval("gone"), "true");
}

TEST_F(LuaObjectTablesTest, FramesOfThe3DViewGiveTheFrameFactorAndOnFrameTheFollowedObjectMinusTwo)
{
    WZGroup* group = AddGroup(50, "Crane");
    // Defining onFrame is not enough: the first frame below must not call it, as the flag is still
    // off.
    Run("frames = {} function onFrame(f) frames[#frames + 1] = f end");
    manager->FrameStepped(script, 2.5);
    EXPECT_EQ(Eval("#frames"), "0") << "onFrame runs only when a script asked for it";
    Run("script.setOnFrame(1)");
    manager->FrameStepped(script, 2.5);
    EXPECT_EQ(Eval("#frames, frames[1]"), "1|2.5");
    Run("camera.follow(50)");
    EXPECT_EQ(Eval("obj.objectNumber(-2)"), "") << "nothing is followed outside 3D";

    Run("obj.move3D(50, 1, 0, 0)");
    EXPECT_EQ(Xyz(group->mAnimOffset), "1|0|0") << "outside 3D the frame factor is 1";
    // The offset is cleared so that the next values show the second move alone.
    group->mAnimOffset = WZVector3();
    doc->mIn3DMode = true;
    // The factor 2.5 of the last frame applies now that the document is in 3D: 1 becomes 2.5 and 2
    // becomes 5.
    Run("obj.move3D(50, 1, 0, 2)");
    EXPECT_EQ(Xyz(group->mAnimOffset), "2.5|0|5");
    Run("camera.follow('Crane')");
    EXPECT_EQ(Eval("obj.objectNumber(-2)"), "50");
    // A frame factor that is not a number reaches onFrame as 1; it is the second recorded frame.
    manager->FrameStepped(script, std::nan(""));
    EXPECT_EQ(Eval("frames[2]"), "1");

    manager->FrameStepped(script, 3.0);
    // The document's 3D flag stays set in this test, so the return to factor 1 and the loss of the
    // followed object come from this call. The move then adds 1 to 2.5, not 3.
    manager->Left3D();
    Run("obj.move3D(50, 1, 0, 0)");
    EXPECT_EQ(Xyz(group->mAnimOffset), "3.5|0|5") << "after the 3D view the frame factor is 1";
    EXPECT_EQ(Eval("obj.objectNumber(-2) == nil"), "true");

    // ani.frameFactor is the time the record gathered over its period, as the step gives it.
    EXPECT_EQ(Eval("ani.frameFactor()"), "1");
    // This factor is separate from the frame factor: it was still 1 after frames of 2.5 and 3.
    manager->SetAnimationTimeFactor(1.75);
    EXPECT_EQ(Eval("ani.frameFactor()"), "1.75");
}

} // namespace
