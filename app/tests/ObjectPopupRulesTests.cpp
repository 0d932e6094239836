// The object popup of the plan view follows the selection.
#include "app/AppResources.h"
#include "app/planview/ObjectPopupRules.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "platform/mfc/Menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using planview::PopupFacts;

// Windows' GetMenuState answers -1 for a command the menu does not hold, which is this value as a
// UINT. Every bit is set, MF_GRAYED among them, so a mask test alone takes an absent command for a
// greyed one.
constexpr UINT kAbsent = 0xFFFFFFFF;
constexpr UINT kOpenPolygon = 34513;
constexpr UINT kClosePolygon = 34514;
constexpr UINT kProperties = 32792;

// One row of the table: the facts given to the rules and the commands then expected in each state.
// A command in none of the three lists is not checked, so a row pins down only what it names.
struct PopupCase {
    const char* name;
    PopupFacts facts;
    std::vector<UINT> enabled;
    std::vector<UINT> greyed;
    std::vector<UINT> absent;
};

// A freshly loaded menu with the rules applied once. The rules take items out of the menu, so each
// set of facts needs its own instance.
class ObjectPopup {
public:
    // ASSERT macros cannot be used in a constructor, so a failed load only records the failure and
    // may leave mPopup null. Ask Loaded() before State() or Text(), which use the pointer
    // unchecked.
    explicit ObjectPopup(const PopupFacts& facts)
    {
        EXPECT_TRUE(LoadAppResources());
        EXPECT_TRUE(mMenu.LoadMenu(7062));
        mPopup = mMenu.GetSubMenu(1);
        if (mPopup != nullptr)
            planview::ApplyObjectPopupRules(*mPopup, facts);
    }
    // Looked up by command and not by position, since positions shift once the rules have removed
    // items.
    UINT State(UINT command) const { return mPopup->GetMenuState(command, MF_BYCOMMAND); }
    CString Text(UINT command) const
    {
        CString text;
        mPopup->GetMenuString(command, text, MF_BYCOMMAND);
        return text;
    }
    bool Loaded() const { return mPopup != nullptr; }

private:
    CMenu mMenu;
    CMenu* mPopup = nullptr;
};

TEST(ObjectPopupRules, GreyRemoveAndRenameBySelection)
{
    using namespace qvx;
    // Facts a row does not name keep the defaults of PopupFacts, so the row called "nothing" is
    // the plain default.
    const PopupCase cases[] = {
        {"closed polygon", {.count = 1, .firstKind = kKindPolygon, .firstClosed = true, .allPolygons = true},
         {kOpenPolygon, 34376, 34206, 34246},
         {},
         {kClosePolygon}},
        {"open polygon", {.count = 1, .firstKind = kKindPolygon, .allPolygons = true}, {kClosePolygon}, {}, {kOpenPolygon}},
        {"line", {.count = 1, .firstKind = kKindLine, .listHasSegments = true},
         {34206, kProperties, 34209},
         {34246, 32790, 32791, 34275},
         {kOpenPolygon, kClosePolygon, 34515, 34376, 34398, 34387, 34481, 34218}},
        {"turnout", {.count = 1, .firstKind = kKindTurnout}, {34213}, {34206, 34207, 34208}, {34209}},
        {"two polygons", {.count = 2, .firstKind = kKindPolygon, .allPolygons = true, .selectionTopLevel = true},
         {34207, 32790},
         {kProperties, 34206, 34208},
         {}},
        {"two lines on a path", {.count = 2, .firstKind = kKindLine, .secondaryEmpty = false},
         {34218, 34275, 34517},
         {34207},
         {kProperties}},
        {"nothing", {}, {}, {kProperties}, {}},
        {"coupled train", {.count = 1, .firstKind = kKindGroup, .coupledTrain = true, .movingObject = true},
         {34398, 34387, 34544},
         {},
         {}},
        {"one car", {.count = 1, .firstKind = kKindGroup, .movingObject = true}, {34387}, {}, {34398}},
        {"plain group", {.count = 1, .firstKind = kKindGroup, .selectionHasGroup = true},
         {32791, 34722, 34246},
         {},
         {34398, 34387, 34517}},
        {"group holding a mesh", {.count = 1, .firstKind = kKindGroup, .meshGroup = true}, {34517, 34559}, {}, {}},
        {"mesh", {.count = 1, .firstKind = kKindMesh}, {34520, 34559}, {34519}, {34206, 34207, 34515}},
        {"mesh with its original", {.count = 1, .firstKind = kKindMesh, .meshRevertible = true}, {34519}, {}, {}},
        {"mesh, no originals kept",
         {.count = 1, .firstKind = kKindMesh, .meshRevertible = true, .originalsFrozen = true},
         {34516},
         {34519, 34520},
         {}},
        {"plant", {.count = 1, .firstKind = kKindFractalPlant}, {34481}, {34534}, {34206}},
        {"tunnel opening", {.count = 1, .firstKind = kKindTunnelOpening}, {34531, 34533}, {}, {}},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectPopup popup(c.facts);
        // Ends the whole test, not just this row: State() would go through a null pointer.
        ASSERT_TRUE(popup.Loaded());
        for (UINT command : c.enabled) {
            EXPECT_NE(popup.State(command), kAbsent) << command;
            EXPECT_EQ(popup.State(command) & MF_GRAYED, 0u) << command;
        }
        for (UINT command : c.greyed) {
            // This check has to stand beside the next one: for an absent command 0xFFFFFFFF &
            // MF_GRAYED is not zero, so the mask alone would pass.
            EXPECT_NE(popup.State(command), kAbsent) << command;
            EXPECT_NE(popup.State(command) & MF_GRAYED, 0u) << command;
        }
        for (UINT command : c.absent)
            EXPECT_EQ(popup.State(command), kAbsent) << command;
    }
}

TEST(ObjectPopupRules, ATurnoutFlipsEntryAndExit)
{
    const ObjectPopup popup({.count = 1, .firstKind = qvx::kKindTurnout});
    ASSERT_TRUE(popup.Loaded());
    // The text after the tab is the shortcut shown at the right of the item and is part of the
    // string compared.
    EXPECT_EQ(popup.Text(34213), "Flip entry/exit\tF11");
}

class PopupFactsTest : public qvx::test::QvxTestFolder {};

// Goes the whole way from a selected object through GatherPopupFacts to the finished menu, where
// the table above writes the facts by hand.
TEST_F(PopupFactsTest, ASelectedClosedPolygonOffersToOpenIt)
{
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    ObjectFactory make = FindObjectFactory(qvx::kKindPolygon);
    ASSERT_NE(make, nullptr);
    WZObject* polygon = make(&info);
    // Has to be set before the facts are gathered: firstClosed decides whether the popup offers to
    // open or to close the polygon.
    polygon->SetClosedOutline(TRUE);
    polygon->SetLayer(info.mCurrentLayer, TRUE);
    info.AssignObjectNumber(polygon, TRUE, nullptr);
    info.AddObject(polygon, TRUE, TRUE);
    info.SelectObject(polygon, TRUE, TRUE, FALSE);

    const PopupFacts facts = planview::GatherPopupFacts(info);
    EXPECT_EQ(facts.count, 1);
    EXPECT_EQ(facts.firstKind, qvx::kKindPolygon);
    EXPECT_TRUE(facts.firstClosed);
    EXPECT_TRUE(facts.listHasSegments);
    const ObjectPopup popup(facts);
    ASSERT_TRUE(popup.Loaded());
    // The ampersand marks the mnemonic and comes back with the string, so it belongs in the
    // expected text.
    EXPECT_EQ(popup.Text(kOpenPolygon), "&Open polygon");
    EXPECT_EQ(popup.State(kClosePolygon), kAbsent);
}

} // namespace
