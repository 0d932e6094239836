/*
 * Sends command ids to a document and checks both halves of the answer: the state a menu item is
 * given and what running the command changes. Query reports enabled and checked as 1, 0 or -1,
 * where -1 means that the update left the item alone, while QueryState asks DocCommands for the
 * rule directly. The tests set the plan, the selection, mode flags and host answers by hand and
 * then ask again. The order of steps inside a test matters, because later checks build on the
 * objects and flags that earlier ones left.
 */
#include "commands/CommandTable.h"
#include "commands/tests/CommandFixture.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZGroup.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "scenery/testsupport/SceneryProgramKinds.h"

using namespace qvx::test;

namespace {

constexpr int kDrawFamily = 33000;
constexpr int kSelectFamily = 33001;
constexpr int kZoomFamily = 33003;
constexpr int kFirstOption = 34000;
constexpr int kImportCadrail = 34266;
constexpr int kSave = 57603;
constexpr int kV8Export = 35266;
constexpr int kV7Export = 34566;
constexpr int kV9Export = 35313;
constexpr int kProperties = 32792;
constexpr int kAlignLeft = 34389;
constexpr int kMonochrome = 34225;
constexpr int kLayerColours = 34226;
constexpr int kTypeColours = 34224;
constexpr int kViewAxisX = 34474;
constexpr int kViewAxisZ = 34475;

class CommandStateTest : public CommandFixture {
protected:
    // The first entry of a family with a command id of the routed range.
    int EntryCommandOf(int kind)
    {
        // The id window starts above the family commands 33000, 33001 and 33003, so a family's own
        // command can't be mistaken for one of its entries. An entry belongs to the family when
        // its method id leads to the same tool as the kind does. The result is 0 when nothing
        // matches, so callers check for that first.
        for (const auto& entry : doc->Tools().Entries()) {
            const int id = entry->GetCommandId();
            if (id >= 33004 && id <= 33056 && doc->Tools().ToolForMethod(entry->GetMethodId()) ==
                                                  doc->Tools().ToolOfKind(kind))
                return id;
        }
        return 0;
    }
};

TEST_F(CommandStateTest, DuringAnEditOnlyTheZoomFamilyAndItsEntriesStayOn)
{
    // The zoom family fills its entries' slots when it first becomes current.
    doc->SelectToolFamily(qvx::kToolZoom, false);
    // Going back to the select family leaves the zoom entries filled but not current, which is the
    // state the first queries need.
    doc->SelectToolFamily(qvx::kToolSelect, false);
    const int zoomEntry = EntryCommandOf(qvx::kToolZoom);
    ASSERT_NE(zoomEntry, 0);
    WZObject* point = AddSelectedPoint(1.0);
    // Setting the pointer is enough to count as an edit in progress. It is cleared further down,
    // so that the last two queries show the items coming back.
    doc->Tools().mInput.editedObject = point;

    EXPECT_EQ(Query(kZoomFamily).enabled, 1);
    EXPECT_EQ(Query(kDrawFamily).enabled, 0);
    EXPECT_EQ(Query(kSelectFamily).enabled, 0);
    EXPECT_EQ(Query(kFirstOption).enabled, 0);
    EXPECT_EQ(Query(zoomEntry).enabled, 0) << "the select family is current";

    doc->SelectToolFamily(qvx::kToolZoom, false);
    // The same entry was off a moment ago. The edit has not ended; what changed is that its own
    // family is now current.
    EXPECT_EQ(Query(zoomEntry).enabled, 1);
    EXPECT_EQ(Query(kFirstOption).enabled, 0);
    doc->Tools().mInput.editedObject = nullptr;

    EXPECT_EQ(Query(kDrawFamily).enabled, 1);
    EXPECT_EQ(Query(kZoomFamily).checked, 1);
}

TEST_F(CommandStateTest, ToolFamilyCommandsMakeTheFamilyCurrent)
{
    ASSERT_TRUE(Run(kDrawFamily));
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolDraw);
    EXPECT_EQ(Query(kDrawFamily).checked, 1);
    EXPECT_EQ(Query(kSelectFamily).checked, 0);
}

TEST_F(CommandStateTest, HandlerQueriesAreNeverClaimedByTheToolRouting)
{
    // In MFC a non-null handler info turns OnCmdMsg into a question: it reports whether a handler
    // exists and must not run it. The check of the current tool below would fail if the draw
    // family had been selected by the question.
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    EXPECT_FALSE(doc->OnCmdMsg(kDrawFamily, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect) << "nothing ran";
    EXPECT_TRUE(doc->OnCmdMsg(cmd::kUndo, CN_COMMAND, nullptr, &info));
    EXPECT_FALSE(doc->OnCmdMsg(kProperties, CN_COMMAND, nullptr, &info)) << "no handler here yet";
}

TEST_F(CommandStateTest, OnceTheContentsAreDeletedToolsAreOffAndQuietItemsKeepTheirState)
{
    doc->DeleteContents();
    ASSERT_TRUE(doc->ContentsDeleted());
    EXPECT_FALSE(Run(kDrawFamily));
    bool claimed = false;
    // Being claimed and being updated are separate results. Here Undo is claimed, yet both values
    // stay at -1, so the item keeps whatever look it had.
    const NotedItem undo = Query(cmd::kUndo, &claimed);
    EXPECT_TRUE(claimed);
    EXPECT_EQ(undo.enabled, -1);
    EXPECT_EQ(undo.checked, -1);
    EXPECT_EQ(Query(kLayerColours).checked, 1) << "a rule that is not quiet still answers";
}

TEST(CommandContentsFlag, ADocumentWhoseToolsWereNeverBuiltKeepsItsRouting)
{
    // This document never goes through OnNewDocument. MFC itself calls DeleteContents while it
    // prepares a new document, so a flag raised by such an early call could leave a fresh document
    // with its tools off.
    CQvxDoc doc;
    doc.DeleteContents();
    EXPECT_FALSE(doc.ContentsDeleted());
}

struct RuleCase {
    const char* what;
    int id;
    bool enabled;
};

TEST_F(CommandStateTest, SelectionRulesFollowTheCount)
{
    // The state is compared with the rule table directly, without message routing. Updated must be
    // true in every row, because a rule that gave no answer could otherwise pass for a disabled
    // one.
    auto check = [&](const std::vector<RuleCase>& cases) {
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(c.what);
            const DocCommands::ItemState state = Commands().QueryState(c.id);
            EXPECT_TRUE(state.updated);
            EXPECT_EQ(state.enabled, c.enabled);
        }
    };
    check({{"delete, none", cmd::kDelete, false},
           {"properties, none", kProperties, false},
           {"align, none", kAlignLeft, false},
           {"undo, none", cmd::kUndo, false},
           {"select all, empty", cmd::kSelectAll, false},
           {"import, empty", kImportCadrail, true}});
    AddSelectedPoint(1.0);
    // One object is enough for Delete and Properties but not for aligning, which needs two. The
    // import goes the other way: it was on for the empty plan and one object turns it off.
    check({{"delete, one", cmd::kDelete, true},
           {"properties, one", kProperties, true},
           {"align, one", kAlignLeft, false},
           {"select all", cmd::kSelectAll, true},
           {"import, one object", kImportCadrail, false}});
    AddSelectedPoint(2.0);
    check({{"properties, two", kProperties, false}, {"align, two", kAlignLeft, true}});
    // Both points stay selected while the flag is set, so Delete goes off because of the 3D mode
    // and not for lack of a selection.
    Info().mIn3DMode = true;
    check({{"delete in 3D", cmd::kDelete, false},
           {"save in 3D", kSave, false},
           {"V7 in 3D", kV7Export, false},
           {"V8 in 3D", kV8Export, false},
           {"V9 in 3D", kV9Export, false}});
    Info().mIn3DMode = false;
    check({{"save", kSave, true}, {"V7", kV7Export, true}, {"V8", kV8Export, true}, {"V9", kV9Export, true}});
}

// The qualified selects answer only when the plan level holds what they select; Group takes a
// selection of the plan level, Ungroup one holding a group; Object List shows its window's state.
TEST_F(CommandStateTest, QualifiedSelectsGroupingAndTheObjectListFollowThePlan)
{
    constexpr int kSelectTrees = 35247, kSelectText = 35298, kSelectRollingStock = 34873;
    constexpr int kGroup = 32790, kUngroup = 32791, kObjectList = 34210;
    const auto enabled = [&](int id) { return Commands().QueryState(id).enabled; };
    for (int id : {kSelectTrees, kSelectText, kSelectRollingStock, kGroup, kUngroup})
        EXPECT_FALSE(enabled(id)) << id;
    // The kinds must be registered before their factories are looked up. The two assertions stop
    // the test here if one is missing, since the factories are called through the returned
    // pointers below.
    qvx::test::RegisterSceneryKindsForTests();
    ASSERT_NE(FindObjectFactory(qvx::kKindText), nullptr);
    ASSERT_NE(FindObjectFactory(qvx::kKindSprite), nullptr);

    const auto add = [&](WZObject* object) {
        Info().AssignObjectNumber(object, TRUE, nullptr);
        Info().AddObject(object, TRUE, TRUE);
        return object;
    };
    add(FindObjectFactory(qvx::kKindText)(&Info()));
    EXPECT_TRUE(enabled(kSelectText));
    EXPECT_FALSE(enabled(kSelectTrees));
    add(FindObjectFactory(qvx::kKindSprite)(&Info()));
    EXPECT_TRUE(enabled(kSelectTrees));
    auto* car = new WZGroup(&Info());
    // This bit makes the group count as rolling stock. The car is built first and added later, so
    // the query in between shows that the rule looks at the plan's contents.
    car->mGroupFlags |= 0x0004;
    EXPECT_FALSE(enabled(kSelectRollingStock));
    add(car);
    EXPECT_TRUE(enabled(kSelectRollingStock));

    AddSelectedPoint(1.0);
    EXPECT_TRUE(enabled(kGroup));
    EXPECT_FALSE(enabled(kUngroup)) << "a point is no group";
    // The car joins a selection that already starts with a point, so Ungroup must look past the
    // first object.
    Info().SelectObject(car, FALSE, TRUE, FALSE);
    EXPECT_TRUE(enabled(kUngroup)) << "the group need not be the first selected";

    EXPECT_FALSE(Commands().QueryState(kObjectList).checked);
    host.objectListOpen = true;
    EXPECT_TRUE(Commands().QueryState(kObjectList).checked);
}

TEST_F(CommandStateTest, CopyAndCutNeedASelectionAndThePastesAClipboardOfObjects)
{
    for (int id : {cmd::kCopy, cmd::kCut})
        EXPECT_EQ(Query(id).enabled, 0) << id;
    // This point stays selected to the end of the test, so the pastes are seen to stay off even
    // with a selection.
    AddSelectedPoint(1.0);
    for (int id : {cmd::kCopy, cmd::kCut})
        EXPECT_EQ(Query(id).enabled, 1) << id;
    // The neutral host has no clipboard of objects.
    for (int id : {cmd::kPaste, cmd::kPasteInLocation, cmd::kPasteInGroup})
        EXPECT_EQ(Query(id).enabled, 0) << id;
}

TEST_F(CommandStateTest, TypeColoursTwiceFlipTheVariantAndFromAnotherStyleClearIt)
{
    ASSERT_TRUE(Run(kTypeColours));
    EXPECT_EQ(Info().mColorMode, 2);
    EXPECT_FALSE(Info().mTypeColourVariant);
    Run(kTypeColours);
    EXPECT_TRUE(Info().mTypeColourVariant);
    // The variant is true when the layer style takes over. Coming back to type colours from there
    // must give false, so the old variant does not survive the change of style.
    Run(kLayerColours);
    Run(kTypeColours);
    EXPECT_FALSE(Info().mTypeColourVariant);
    EXPECT_EQ(Query(kTypeColours).checked, 1);
    EXPECT_EQ(Query(kMonochrome).checked, 0);
}

TEST_F(CommandStateTest, ViewAxisIsARadioGroupAndWaitsDuringAnEdit)
{
    ASSERT_TRUE(Run(kViewAxisX));
    EXPECT_EQ(Info().mViewDirection, 0);
    EXPECT_EQ(Query(kViewAxisX).checked, 1);
    EXPECT_EQ(Query(kViewAxisZ).checked, 0);
    // A non-zero number means that handles are being edited. The axis command then leaves the
    // direction at 0, the value that the X axis gave it.
    Info().mHandleEditObject = 1;
    Run(kViewAxisZ);
    EXPECT_EQ(Info().mViewDirection, 0);
}

} // namespace

TEST_F(CommandStateTest, ModifyLayersRunsTheLayerDialogAndKeepsItsChanges)
{
    constexpr int kModifyLayers = 32795;
    // The flag is cleared so that the check after the dialog shows what the command itself did.
    Info().mModified = false;
    EXPECT_EQ(Query(kModifyLayers).enabled, 1);
    ASSERT_TRUE(Run(kModifyLayers));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"layer dialog"}));
    EXPECT_TRUE(Info().mModified) << "its changes take effect at once, Cancel or not";

    // Changed clearances are checked again only while the plan shows questionable track.
    host.calls.clear();
    host.layerClearancesChanged = true;
    ASSERT_TRUE(Run(kModifyLayers));
    EXPECT_FALSE(Info().mClearancesChecked);
    // Same command and same changed clearances as just before; the colour mode alone decides that
    // the check now runs.
    Info().mColorMode = 5;
    ASSERT_TRUE(Run(kModifyLayers));
    EXPECT_TRUE(Info().mClearancesChecked);

    // A layer hidden in the dialog takes its objects out of the selection.
    WZLayer* hidden = AddLayer("Hidden");
    WZObject* shown = AddSelectedPoint(0.0);
    WZObject* gone = AddSelectedPoint(1.0, hidden);
    // The layer is hidden by hand after both points were selected, in place of a change made in
    // the dialog. The command must then drop the second point and leave the first, which is on
    // another layer.
    hidden->mVisible = false;
    ASSERT_TRUE(Run(kModifyLayers));
    EXPECT_NE(Info().mSelection.Find(shown), nullptr);
    EXPECT_EQ(Info().mSelection.Find(gone), nullptr);
}
