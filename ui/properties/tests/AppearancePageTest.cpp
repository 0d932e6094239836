// The Appearance page on a sheet of the headless desktop, driven with keys.

#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "objects/WZPoint.h"
#include "terrain/mesh/WZMesh.h"
#include "ui/properties/AppearancePage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// An object with a fill of its own, of a kind the test chooses.
class FilledObject : public WZObject {
public:
    FilledObject(IDocumentModel* doc, int kind) : WZObject(doc) { mKind = static_cast<BYTE>(kind); }
    BOOL HasFill() const override { return TRUE; }
    int GetFillStyle() const override { return fillStyle; }
    void SetFillStyle(int style) override { fillStyle = style; }
    int GetOpacity() const override { return opacity; }
    void SetOpacity(int value) override { opacity = value; }
    BOOL CanBeTrack() const override { return canBeTrack; }
    int GetFillPattern() const override { return fillPattern; }
    void SetFillPattern(int index) override { fillPattern = index; }
    int fillStyle = 1;
    int fillPattern = 0;
    int opacity = 255;
    BOOL canBeTrack = TRUE;
};

enum : int {
    kFillStyleList = 3275,
    kStyleButton = 3277,
    kTransparency = 3109,
    kTrack = 3311,
    kConform = 3313,
    kStartConnectionLabel = 3118,
    kStartConnection = 3207,
    kEndConnection = 3206,
    kNewLayer = 3177,
    kLinePaint = 3205
};

class AppearancePageTest : public qvx::test::SheetTest {
protected:
    // Shows the page on its own sheet, lets look act on it, then presses OK; true when the sheet closed.
    template <class Look>
    bool RunPage(WZObject& object, Look look)
    {
        CWZObjectPropertyPage page(doc.get(), &object);
        return qvx::test::RunPageOnSheet(page, look);
    }
    static void Focus(CPropertyPage& page, int id)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
    }
    static bool Visible(CPropertyPage& page, int id)
    {
        return (page.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0;
    }
};

TEST_F(AppearancePageTest, TransparencyIsOfferedForTransparentFillsButNeverForTexts)
{
    struct Case {
        int kind;
        bool shown;
    };
    for (const Case c : {Case{qvx::kKindPoint, true}, Case{qvx::kKindText, false}}) {
        SCOPED_TRACE(c.kind);
        FilledObject object(doc.get(), c.kind);
        object.fillStyle = CWZObjectPropertyPage::kFillTransparent;
        bool atOpening = !c.shown;
        bool afterChoosing = !c.shown;
        RunPage(object, [&](CPropertyPage& page) {
            atOpening = Visible(page, kTransparency);
            Focus(page, kFillStyleList);
            user::TypeKey(VK_UP);
            user::TypeKey(VK_DOWN); // back to "Transparent" through a change
            user::PumpPending();
            afterChoosing = Visible(page, kTransparency);
        });
        EXPECT_EQ(atOpening, c.shown);
        EXPECT_EQ(afterChoosing, c.shown);
    }
}

TEST_F(AppearancePageTest, OpacityIsTheSliderTurnedRound)
{
    struct Case {
        int key;
        int opacity;
    };
    for (const Case c : {Case{VK_HOME, 255}, Case{VK_END, 0}}) {
        SCOPED_TRACE(c.opacity);
        FilledObject object(doc.get(), qvx::kKindPoint);
        object.fillStyle = CWZObjectPropertyPage::kFillTransparent;
        object.opacity = 100;
        EXPECT_TRUE(RunPage(object, [&](CPropertyPage& page) {
            Focus(page, kTransparency);
            user::TypeKey(c.key);
        }));
        EXPECT_EQ(object.opacity, c.opacity);
    }
}

TEST_F(AppearancePageTest, HatchOnAWhiteFillTurnsTheFillBlack)
{
    struct Case {
        COLORREF before;
        COLORREF after;
    };
    for (const Case c : {Case{RGB(255, 255, 255), RGB(0, 0, 0)}, Case{RGB(255, 255, 254), RGB(255, 255, 254)}}) {
        FilledObject object(doc.get(), qvx::kKindPoint);
        object.SetFillColor(c.before);
        object.fillStyle = 1;
        EXPECT_TRUE(RunPage(object, [&](CPropertyPage& page) {
            Focus(page, kFillStyleList);
            user::TypeKey(VK_DOWN);
        }));
        EXPECT_EQ(object.fillStyle, CWZObjectPropertyPage::kFillHatch);
        EXPECT_EQ(object.GetFillColor(), c.after);
    }
}

TEST_F(AppearancePageTest, AnObjectThatCannotBeTrackLosesTheFlagOnOpening)
{
    FilledObject object(doc.get(), qvx::kKindPoint);
    object.mFlags |= qvx::kFlagTrack;
    object.canBeTrack = FALSE;
    bool enabled = true;
    bool clearedAtOnce = false;
    CWZObjectPropertyPage page(doc.get(), &object);
    CPropertySheet sheet("Appearance");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    user::PumpPending();
    enabled = page.GetDlgItem(kTrack)->IsWindowEnabled() != FALSE;
    clearedAtOnce = !object.IsTrack();
    sheet.PressButton(PSBTN_CANCEL);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(clearedAtOnce) << "even when the sheet is cancelled";
}

// A group's conform box asks that terrain follow the group itself (its members keep their own
// switch); a mesh's track box lets other meshes follow it. Each box shows its switch when reopened.
TEST_F(AppearancePageTest, GroupsAndMeshesKeepTheirOwnConformSwitches)
{
    WZGroup group(doc.get());
    auto* member = new FilledObject(doc.get(), qvx::kKindPoint);
    group.AddMember(member);
    WZMesh mesh(doc.get());
    const struct {
        WZObject* object;
        int box;
        const char* caption;
        std::function<bool()> on;
    } cases[] = {{&group, kConform, "Conform meshes to this group", [&] { return group.IsConformTarget() != FALSE; }},
                 {&mesh, kTrack, "Conform other meshes to this mesh", [&] { return mesh.IsConformSource() != FALSE; }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        for (bool expected : {true, false}) {
            CString caption;
            bool ticked = expected;
            ASSERT_TRUE(RunPage(*c.object, [&](CPropertyPage& page) {
                page.GetDlgItemText(c.box, caption);
                ticked = page.IsDlgButtonChecked(c.box) == BST_CHECKED;
                Focus(page, c.box);
                user::TypeKey(VK_SPACE);
            }));
            EXPECT_STREQ(caption, c.caption);
            EXPECT_EQ(ticked, !expected) << "the box shows the switch";
            EXPECT_EQ(c.on(), expected);
        }
    }
    EXPECT_FALSE(member->IsNoConform()) << "the members are still conformed to";
    EXPECT_FALSE(mesh.IsTrack());
}

TEST_F(AppearancePageTest, ChangingTheLayerMovesTheObjectAndMarksTheDocument)
{
    auto* second = new WZLayer(doc.get());
    second->mName = "Second";
    doc->AddLayer(doc->GetCurrentLayer(), second, true);
    FilledObject object(doc.get(), qvx::kKindPoint);
    object.SetLayer(doc->GetCurrentLayer(), FALSE);
    doc->mModified = false;
    EXPECT_TRUE(RunPage(object, [](CPropertyPage&) { user::TypeKey(VK_DOWN); })) << "the layer list has the focus";
    EXPECT_EQ(object.GetLayer(), second);
    EXPECT_TRUE(doc->mModified);
}

// The objects connected at the ends are named whether or not the preference shows their rows; a
// number no longer in the document names nothing.
TEST_F(AppearancePageTest, ConnectedObjectsAreNamedAndShownWhenThePreferenceAsks)
{
    WZPoint* neighbour = NewPoint(*doc, 1.0);
    doc->AddObject(neighbour, FALSE, FALSE);
    CString neighbourName;
    neighbour->GetDisplayName(neighbourName);
    FilledObject object(doc.get(), qvx::kKindPoint);
    object.SetStartLink(neighbour->GetNumber());
    object.SetEndLink(neighbour->GetNumber() + 100);
    for (int shown : {0, 1}) {
        prefs->mShowConnectedObjects = shown;
        CString start, end;
        bool visible = !shown;
        EXPECT_TRUE(RunPage(object, [&](CPropertyPage& page) {
            page.GetDlgItemText(kStartConnection, start);
            page.GetDlgItemText(kEndConnection, end);
            visible = Visible(page, kStartConnection) && Visible(page, kStartConnectionLabel);
        }));
        EXPECT_EQ(visible, shown != 0);
        EXPECT_STREQ(start, neighbourName);
        EXPECT_STRNE(start, "None");
        EXPECT_STREQ(end, "None");
    }
}

// A mesh's saved original goes to the mesh's new layer, unless the document keeps no originals.
TEST_F(AppearancePageTest, AMeshsSavedOriginalFollowsItsLayer)
{
    auto* second = new WZLayer(doc.get());
    second->mName = "Second";
    doc->AddLayer(doc->GetCurrentLayer(), second, true);
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "originals kept" : "originals left alone");
        WZMesh mesh(doc.get());
        mesh.mNumber = 7;
        mesh.SetLayer(doc->GetCurrentLayer(), FALSE);
        WZObject* original = doc->SaveOriginalMesh(&mesh);
        ASSERT_NE(original, nullptr);
        doc->SetSwitch(2, 1, !kept);
        EXPECT_TRUE(RunPage(mesh, [](CPropertyPage&) { user::TypeKey(VK_DOWN); }));
        EXPECT_EQ(mesh.GetLayer(), second);
        EXPECT_EQ(original->GetLayer() == second, kept);
        doc->DeleteSavedMesh(&mesh);
    }
}

// "New layer" runs the layer's sheet, where the name is typed; the layer is the document's from then on,
// whether this sheet ends with OK (which puts the object on it) or Cancel.
TEST_F(AppearancePageTest, ANewLayerStaysAfterCancelAndOkPutsTheObjectOnIt)
{
    for (int button : {PSBTN_OK, PSBTN_CANCEL}) {
        SCOPED_TRACE(button);
        doc = NewDoc();
        FilledObject object(doc.get(), qvx::kKindPoint);
        object.SetLayer(doc->GetCurrentLayer(), FALSE);
        CWZObjectPropertyPage page(doc.get(), &object);
        CPropertySheet sheet("Appearance");
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        user::PumpPending();
        Focus(page, kNewLayer);
        user::TypeKey(VK_SPACE);
        user::TypeText("Yard");
        user::TypeKey(VK_RETURN);
        user::PumpPending();
        sheet.PressButton(button);
        user::PumpPending();
        ASSERT_EQ(doc->mLayers.GetCount(), 2);
        const auto* added = static_cast<WZLayer*>(doc->mLayers.GetTail());
        EXPECT_EQ(added->mName.str(), "Yard");
        EXPECT_EQ(object.GetLayer() == added, button == PSBTN_OK);
    }
}

// The line's "Paint" opens the paint ranges; the colour chosen by name there becomes the line's.
TEST_F(AppearancePageTest, PaintGivesTheLineAColourChosenByName)
{
    const std::filesystem::path folder = std::filesystem::path(mFolder) / "paints";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "Acme.qvz") << "Red oxide, 200, 16, 46\nSky, 1, 2, 3\n";
    prefs->mPaintColorPath = CString(folder.string().c_str());
    FilledObject object(doc.get(), qvx::kKindPoint);
    object.SetColor(RGB(0, 0, 0));
    EXPECT_TRUE(RunPage(object, [](CPropertyPage& page) {
        Focus(page, kLinePaint);
        user::TypeKey(VK_SPACE);
        // The paint type has the focus: Tab to the colour names, the first, OK.
        user::TypeKey(VK_TAB);
        user::TypeKey(VK_HOME);
        user::TypeKey(VK_RETURN);
    }));
    EXPECT_EQ(object.GetColor(), RGB(200, 16, 46));
}

} // namespace

// "Style" opens the picker of the fill's style: the hatch picker on its first picture, the bitmap picker
// on the current pattern. A picture chosen with the keys becomes the pattern; Escape keeps the old one.
TEST_F(AppearancePageTest, StylePicksThePatternOfHatchAndBitmapFills)
{
    struct Case {
        int style;
        std::vector<int> keys;
        int pattern;
    };
    const Case cases[] = {
        {CWZObjectPropertyPage::kFillHatch, {VK_TAB, VK_TAB, VK_SPACE}, 2},
        {CWZObjectPropertyPage::kFillBitmap, {VK_TAB, VK_SPACE}, 5},
        {CWZObjectPropertyPage::kFillBitmap, {VK_SPACE}, 4},
        {CWZObjectPropertyPage::kFillBitmap, {VK_ESCAPE}, 4},
        {CWZObjectPropertyPage::kFillHatch, {VK_ESCAPE}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style * 100 + c.pattern);
        FilledObject object(doc.get(), qvx::kKindPoint);
        object.SetFillColor(RGB(0, 0, 255));
        object.fillStyle = c.style;
        object.fillPattern = 4;
        bool shown = false;
        EXPECT_TRUE(RunPage(object, [&](CPropertyPage& page) {
            shown = Visible(page, kStyleButton);
            Focus(page, kStyleButton);
            user::TypeKey(VK_SPACE);
            for (int key : c.keys)
                user::TypeKey(key);
        }));
        EXPECT_TRUE(shown);
        EXPECT_EQ(object.fillStyle, c.style);
        EXPECT_EQ(object.fillPattern, c.pattern);
    }
}
