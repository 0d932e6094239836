#include "document/QvxDoc.h"
#include "document/ToolCommands.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZPoint.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZZoomTool.h"
#include "objects/tools/ZoomMethods.h"

#include <gtest/gtest.h>

using namespace qvx::test;

namespace {

// A zoom tool that notes the zoom steps its methods ask for.
class ZoomStub : public WZPlainTool, public IZoomMethods {
public:
    explicit ZoomStub(WZToolSet& tools) : WZPlainTool(tools, ToolConstantsOf(qvx::kToolZoom)) {}
    bool IsZoomInAvailable() const override { return true; }
    bool CanStepBack() const override { return sCanStepBack; }
    bool CanStepForward() const override { return false; }
    void StepBack() override {}
    void StepForward() override {}
    void ZoomByFactor(double factor) override { sFactors.push_back(factor); }
    void ZoomToExtents() override {}
    void ZoomToFavorite() override {}
    void SetFavorite() override {}
    void ZoomFullPage() override {}
    // Static because the factory creates the tool inside the document's tool set, where a test has
    // no direct hold on it. The values outlive a single test: SetUp empties the factors, and the
    // zoom test sets the step-back answer itself before reading it.
    static inline std::vector<double> sFactors;
    static inline bool sCanStepBack = false;
};

class ToolSelectionTest : public QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        // Must come before the document is created, so that its tools are built with the stub.
        RegisterToolFactory(qvx::kToolZoom, [](WZToolSet& t) -> WZTool* { return new ZoomStub(t); });
        ZoomStub::sFactors.clear();
        doc = std::make_unique<CQvxDoc>();
        doc->mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc->OnNewDocument());
        // The common starting point: drawing tool, line method, sub-item command 34000.
        doc->SelectTool(qvx::kToolDraw, qvx::kKindLine, 34000);
    }
    void TearDown() override
    {
        // The document goes first, while the stub is still registered. The factory table is shared
        // by the whole program, so the real zoom tool is put back for tests that follow.
        doc.reset();
        RegisterToolFactory(qvx::kToolZoom, [](WZToolSet& t) -> WZTool* { return new WZZoomTool(t); });
        QvxTestFolder::TearDown();
    }
    WZTool& Current() { return *doc->Tools().CurrentTool(); }
    int Method() { return Current().GetCurrentPrototype()->GetMethodId(); }

    DrawingKinds kinds;
    ToolServices services;
    std::unique_ptr<CQvxDoc> doc;
};

TEST_F(ToolSelectionTest, CommandsPutTheirToolMethodAndSubItemOn)
{
    EXPECT_EQ(Current().GetKind(), qvx::kToolDraw);
    EXPECT_EQ(Method(), qvx::kKindLine);
    EXPECT_TRUE(doc->RunToolCommand(34923)); // "&Oak"
    EXPECT_EQ(Current().GetKind(), qvx::kToolDraw);
    EXPECT_EQ(Method(), qvx::kKindSprite);
    // One command sets three things at once: the drawing tool, the sprite method and the sub-item,
    // here 36.
    EXPECT_EQ(Current().GetCurrentPrototype()->GetSubItem(), 36);
    // The document's current object follows the method and is the template of the chosen kind.
    EXPECT_EQ(doc->mDocInfo.mCurrentObject, doc->Tools().PrototypeTemplate(qvx::kKindSprite));

    for (int command : {34567, 33035}) {
        // Back to drawing lines before each command; otherwise the second would pass on the state
        // that the first left behind.
        doc->SelectTool(qvx::kToolDraw, qvx::kKindLine, 0);
        EXPECT_TRUE(doc->RunToolCommand(command));
        EXPECT_EQ(Current().GetKind(), qvx::kToolConnect) << command;
        EXPECT_EQ(Method(), 38) << command;
    }
    EXPECT_FALSE(doc->RunToolCommand(57600)) << "not a tool command";
}

TEST_F(ToolSelectionTest, SubItemButtonsSelectAndShowTheirState)
{
    EXPECT_TRUE(doc->RunToolCommand(34003));
    EXPECT_EQ(Current().GetCurrentPrototype()->GetSubItem(), 6);
    // The state is optional: a command that belongs to no tool has none, which differs from one
    // that is merely unchecked.
    auto state = doc->ToolCommandState(34003);
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->checked);
    // SetUp chose 34000, so its button has to go off when 34003 comes on.
    EXPECT_FALSE(doc->ToolCommandState(34000)->checked);
    EXPECT_TRUE(doc->ToolCommandState(33000)->checked) << "the drawing tool's button";
    EXPECT_FALSE(doc->ToolCommandState(57600).has_value());
}

TEST_F(ToolSelectionTest, AnUnknownMethodChangesNothing)
{
    WZPrototypeObject* before = Current().GetCurrentPrototype();
    // 34000 is a sub-item command, not a method. The tool changes and the bad method is ignored.
    doc->SelectTool(qvx::kToolSelect, 34000, 0);
    EXPECT_EQ(Current().GetKind(), qvx::kToolSelect) << "the family still comes on";
    doc->SelectTool(qvx::kToolDraw, 34000, 0);
    // Returning to the drawing tool with the bad method finds the same entry as before, so the
    // earlier choice survives both calls.
    EXPECT_EQ(Current().GetCurrentPrototype(), before);
    doc->SelectTool(7, qvx::kKindLine, 0);
    EXPECT_EQ(Current().GetKind(), qvx::kToolDraw) << "a kind without a tool";
}

TEST_F(ToolSelectionTest, ZoomStepsReturnToThePreviousTool)
{
    EXPECT_TRUE(doc->RunToolCommand(33016)); // "Zoom out"
    EXPECT_EQ(ZoomStub::sFactors, std::vector<double>{0.5});
    // Zooming out is a single step: it asks for factor 0.5, then the previous tool returns with
    // its method intact.
    EXPECT_EQ(Current().GetKind(), qvx::kToolDraw);
    EXPECT_EQ(Method(), qvx::kKindLine);

    ZoomStub::sCanStepBack = false;
    EXPECT_FALSE(doc->ToolCommandState(33014)->enabled) << "Zoom back";
    ZoomStub::sCanStepBack = true;
    EXPECT_TRUE(doc->ToolCommandState(33014)->enabled);
}

TEST_F(ToolSelectionTest, SettingTheFixedRadiusLeavesFixedRadiusWithEasements)
{
    EXPECT_TRUE(doc->RunToolCommand(34354));
    // The command opens the radius dialog once and then leaves method 30 current.
    EXPECT_EQ(services.fixedRadiusDialogs, 1);
    EXPECT_EQ(Current().GetKind(), qvx::kToolConnect);
    EXPECT_EQ(Method(), 30);
}

TEST_F(ToolSelectionTest, NothingChangesWhileAnObjectIsEditedOrAConnectionComputed)
{
    // An object on the stack is enough, since the lock depends on the pointer being set. It is
    // cleared again before the object goes out of scope.
    WZObject edited;
    doc->Tools().mInput.editedObject = &edited;
    doc->RunToolCommand(34923);
    EXPECT_EQ(Method(), qvx::kKindLine);
    doc->Tools().mInput.editedObject = nullptr;
    doc->Tools().mInput.connectionBusy = true;
    doc->RunToolCommand(34344);
    // 34344 would bring on another tool, so still having the drawing tool shows that the busy flag
    // held it back.
    EXPECT_EQ(Current().GetKind(), qvx::kToolDraw);
    doc->Tools().mInput.connectionBusy = false;
}

TEST_F(ToolSelectionTest, EveryTableCommandSelectsItsMethod)
{
    for (const ToolCommand& row : ToolCommands()) {
        SCOPED_TRACE(row.commandId);
        if (row.methodId == 32)
            continue; // goes on to method 30
        ASSERT_TRUE(doc->RunToolCommand(row.commandId));
        EXPECT_EQ(Current().GetKind(), row.toolKind);
        EXPECT_EQ(Method(), row.methodId);
        // Rows without a sub-item command have 0 here, and for them the tool and method checks are
        // sufficient.
        if (row.subCommand != 0) {
            const WZPrototypeObject& entry = *Current().GetCurrentPrototype();
            // Goes the other way round: the sub-item that was selected must lead back to the
            // command that selected it.
            EXPECT_EQ(entry.CommandForKey(entry.GetSubItem()), row.subCommand);
        }
    }
}

} // namespace

namespace {

TEST_F(ToolSelectionTest, AHighlightedObjectThatLeavesTheDocumentIsForgotten)
{
    auto* point = new WZPoint(&doc->mDocInfo);
    doc->mDocInfo.AddObject(point, TRUE, TRUE);
    doc->HighlightObject(point);
    EXPECT_EQ(doc->HoverObject(), point);
    EXPECT_TRUE(point->IsEditHighlighted());
    doc->mDocInfo.RemoveObject(point, TRUE, TRUE);
    // Deleted before the highlight is cleared, on purpose: had the document kept its pointer after
    // the removal, ClearHighlight would reach into freed memory.
    delete point;
    doc->ClearHighlight();
    EXPECT_EQ(doc->HoverObject(), nullptr);
}

} // namespace

namespace {

TEST_F(ToolSelectionTest, ToolsStayWhileAMouseActionRuns)
{
    FakeToolView view;
    WZTool& draw = Current();
    // Pressing the button starts a drawing action, which makes the tool busy and captures the
    // mouse.
    draw.OnLButtonDown(view, 0, 10, 10);
    ASSERT_TRUE(draw.IsBusy());
    for (int command : {34343, 33000, 33030, 34344}) {
        doc->RunToolCommand(command);
        // Compares addresses, so replacing the tool by another of the same kind would be noticed
        // too.
        EXPECT_EQ(&Current(), &draw) << command;
        EXPECT_TRUE(draw.IsBusy()) << command;
        EXPECT_TRUE(view.captured) << command;
    }
    draw.Cancel(view);
    EXPECT_FALSE(view.captured);
    // The first command of the loop again, now accepted, which shows that the running action was
    // what blocked it.
    doc->RunToolCommand(34343);
    EXPECT_EQ(Current().GetKind(), qvx::kToolSelect);
}

} // namespace

TEST_F(ToolSelectionTest, ATakenToolMarksTheBarsAndShowsOrRepaintsTheToolKit)
{
    struct Case {
        const char* name;
        bool visible;
        bool refresh;
        bool window;
        int shows;
        int repaints;
    };
    // The tool kit is shown just when it is visible and a refresh is requested. In the other cases
    // an existing window is repainted, even a hidden one with a request, and without a window
    // neither happens.
    for (const Case& c : {Case{"shown on request", true, true, true, 1, 0}, Case{"visible, no request", true, false, true, 0, 1},
                          Case{"hidden", false, true, true, 0, 1}, Case{"no window", false, false, false, 0, 0}}) {
        SCOPED_TRACE(c.name);
        services.toolKitVisible = c.visible;
        services.bar.window = c.window;
        // Cleared on each round because the switch back to drawing at the end of the previous one
        // is counted as well.
        services.toolKitShows = services.toolKitRepaints = services.toolBarUpdates = 0;
        doc->SelectToolFamily(qvx::kToolSelect, c.refresh);
        EXPECT_EQ(services.toolBarUpdates, 1);
        EXPECT_EQ(services.toolKitShows, c.shows);
        EXPECT_EQ(services.toolKitRepaints, c.repaints);
        // Leaves the selection tool again, so that the next case takes it anew.
        doc->SelectToolFamily(qvx::kToolDraw, false);
    }
}

TEST_F(ToolSelectionTest, ToolsAndEntriesGiveTheirMenuItems)
{
    ToolMenu menu;
    // Adds one row and returns its command number. The tool and its entry append to the same menu,
    // so their rows keep the order of the calls.
    EXPECT_EQ(Current().AppendMenuItem(menu), Current().GetCommandId());
    WZPrototypeObject* entry = Current().GetCurrentPrototype();
    EXPECT_EQ(entry->AppendMenuItem(menu), entry->GetCommandId());
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, Current().GetCommandId());
    EXPECT_EQ(menu[0].text, CString(Current().GetName()));
    EXPECT_EQ(menu[1].commandId, entry->GetCommandId());
    EXPECT_EQ(menu[1].text, CString(entry->GetMenuText()));
    EXPECT_FALSE(menu[1].text.IsEmpty());
}

TEST_F(ToolSelectionTest, TheLayoutWizardCommandEmptiesTheSelectionRunsTheWizardAndSelects)
{
    auto* point = new WZPoint(&doc->mDocInfo);
    doc->mDocInfo.AssignObjectNumber(point, FALSE, nullptr);
    doc->mDocInfo.AddObject(point, FALSE, FALSE);
    // Something has to be selected first, or finding the selection empty afterwards would prove
    // nothing.
    doc->mDocInfo.SelectObject(point, TRUE, FALSE, TRUE);
    ASSERT_TRUE(doc->RunToolCommand(CQvxDoc::kLayoutWizardCommand));
    EXPECT_EQ(services.wizards, 1);
    EXPECT_TRUE(doc->mDocInfo.mSelection.IsEmpty());
    EXPECT_EQ(Current().GetKind(), qvx::kToolSelect);
}
