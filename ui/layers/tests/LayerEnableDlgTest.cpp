// The layer manager driven by keys on the headless desktop: hiding layers, layer sets, the export and
// the saved placement.

#include "document/tests/DocFixture.h"
#include "platform/core/Profile.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/layers/CLayerChooseDlg.h"
#include "ui/layers/CLayerEnableDlg.h"
#include "ui/layers/CLayerSelectDlg.h"
#include "ui/layers/LayerListExport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The dialog, noting where it was placed when it opened.
class PlacedLayerDlg : public CLayerEnableDlg {
public:
    using CLayerEnableDlg::CLayerEnableDlg;
    CRect placed;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CLayerEnableDlg::OnInitDialog();
        GetWindowRect(&placed);
        return result;
    }
};

class LayerEnableDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        profile.SetRegistryKey("Tests");
        doc = NewDoc();
        for (const char* name : {"Second", "Third"}) {
            auto* layer = new WZLayer(doc.get());
            layer->mName = name;
            doc->AddLayer(nullptr, layer, true);
        }
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    std::string Visibility() const
    {
        std::string flags;
        for (POSITION pos = doc->mLayers.GetHeadPosition(); pos != nullptr;)
            flags += static_cast<WZLayer*>(doc->mLayers.GetNext(pos))->mVisible ? 'v' : 'h';
        return flags;
    }
    std::vector<std::string> SetNames() const
    {
        std::vector<std::string> names;
        for (POSITION pos = doc->mLayerSets.GetHeadPosition(); pos != nullptr;)
            names.push_back(static_cast<CLayerList*>(doc->mLayerSets.GetNext(pos))->mName.str());
        return names;
    }
    int BoxesSaying(const std::string& text) const
    {
        int count = 0;
        for (const auto& box : boxes)
            count += box.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    CAppProfile profile{"Quorvantis"};
    std::unique_ptr<CDocInfo> doc;
};

} // namespace

TEST_F(LayerEnableDlgTest, SpaceHidesALayerButNeverTheActiveOne)
{
    CLayerEnableDlg dialog(*doc, &profile);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_UP);
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Visibility(), "vhv");
    EXPECT_EQ(BoxesSaying("The active layer must be visible."), 1);
    EXPECT_EQ(profile.GetProfileInt("Settings", "LayerListDlgSelection", -1), 0u);
}

// Shift+F10 opens the focused row's menu, whose items flip a switch, activate a layer (a frozen one
// only once allowed to be edited), remove one (never the active one) and open its sheet. (Its items
// are reached with Down: letters typed ahead of the dialog would reach the menu after the next key.)
TEST_F(LayerEnableDlgTest, TheRowMenuFlipsActivatesRemovesAndEditsLayers)
{
    enum : int { kActivate = 1, kRemove = 2, kFrozen = 3, kProperties = 10 };
    CLayerEnableDlg dialog(*doc, &profile);
    const auto menu = [](int item) {
        user::TypeKey(VK_F10, true);
        for (int i = 0; i < item; ++i)
            user::TypeKey(VK_DOWN);
        user::TypeKey(VK_RETURN);
    };
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_DOWN);
    menu(kFrozen);
    menu(kActivate);
    user::TypeKey(VK_UP);
    menu(kRemove);
    menu(kRemove);
    menu(kProperties);
    user::TypeText("Yard");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(doc->mLayers.GetCount(), 2);
    auto* last = static_cast<WZLayer*>(doc->mLayers.GetTail());
    EXPECT_EQ(last->mName.str(), "Yard");
    EXPECT_EQ(doc->mCurrentLayer, last);
    EXPECT_FALSE(last->mFrozen);
    EXPECT_EQ(BoxesSaying("You cannot activate a frozen layer."), 1);
    EXPECT_EQ(BoxesSaying("This layer is active."), 1);
}

// "Copy properties from another Layer..." gives the row's layer every property of the chosen one but
// its name and number; the active layer taking a hidden, frozen layer's properties stays usable.
TEST_F(LayerEnableDlgTest, ALayerTakesTheChosenLayersPropertiesButKeepsItsName)
{
    enum : int { kCopy = 9 };
    auto* second = static_cast<WZLayer*>(doc->mLayers.GetAt(doc->mLayers.FindIndex(1)));
    auto* third = static_cast<WZLayer*>(doc->mLayers.GetTail());
    second->mColor = RGB(10, 20, 30);
    second->mMinRadius = 0.5;
    second->mVisible = 0;
    second->mFrozen = 1;
    const short thirdNumber = third->mNumber;
    CLayerEnableDlg dialog(*doc, &profile);
    user::TypeKey(VK_END);
    user::TypeKey(VK_F10, true);
    for (int i = 0; i < kCopy; ++i)
        user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    // The chooser starts on the first layer; Down picks the second.
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(third->mName.str(), "Third");
    EXPECT_EQ(third->mNumber, thirdNumber);
    EXPECT_EQ(third->mColor, RGB(10, 20, 30));
    EXPECT_DOUBLE_EQ(third->mMinRadius, 0.5);
    EXPECT_FALSE(third->mVisible);

    WZLayer* current = doc->mCurrentLayer;
    CopyLayerProperties(*current, *second);
    EXPECT_TRUE(current->mVisible);
    EXPECT_FALSE(current->mFrozen);
    EXPECT_EQ(current->mColor, RGB(10, 20, 30));
}

// A clearance check switched on in a layer's sheet is reported once the manager closes with OK, so
// that the plan's questionable track is checked again; a sheet closed unchanged reports nothing.
TEST_F(LayerEnableDlgTest, ChangedClearancesAreReportedOnOk)
{
    const auto properties = [] {
        user::TypeKey(VK_F10, true);
        for (int i = 0; i < 10; ++i)
            user::TypeKey(VK_DOWN);
        user::TypeKey(VK_RETURN);
    };
    {
        CLayerEnableDlg dialog(*doc, &profile);
        properties();
        user::TypeKey(VK_RETURN);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_FALSE(dialog.ClearancesChanged());
    }
    auto* first = static_cast<WZLayer*>(doc->mLayers.GetHead());
    const BYTE wasChecked = first->mCheckHorizontalClearance;
    CLayerEnableDlg dialog(*doc, &profile);
    properties();
    // Past the ballast page to "Questionable track".
    user::TypeKey(VK_TAB, false, true);
    user::TypeKey(VK_TAB, false, true);
    user::TypeKey('H', false, false, true);
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.ClearancesChanged());
    EXPECT_NE(first->mCheckHorizontalClearance, wasChecked);
}

TEST_F(LayerEnableDlgTest, NewSetsAreNamedOnceAndAppliedFromTheList)
{
    CLayerEnableDlg dialog(*doc, &profile);
    // Hide "Third", make a set of it; a second set of the same name is refused, of another case not.
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_SPACE);
    for (const char* name : {"Yard", "Yard", "yard"}) {
        user::TypeKey('N', false, false, true);
        user::TypeText(name);
        user::TypeKey(VK_RETURN);
    }
    user::TypeKey(VK_ESCAPE);
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(SetNames(), (std::vector<std::string>{" All Layers", " No Layers", "Yard", "yard"}));
    EXPECT_EQ(BoxesSaying("A Layer List with the same name already exists"), 1);
    const auto* yard = static_cast<CLayerList*>(doc->mLayerSets.GetAt(doc->mLayerSets.FindIndex(2)));
    EXPECT_EQ(yard->mLayerNumbers, (std::vector<int>{0, 1, -1}));

    // Everything shown again, then the set chosen in the set box (sorted: placeholder, built-ins, sets).
    for (POSITION pos = doc->mLayers.GetHeadPosition(); pos != nullptr;)
        static_cast<WZLayer*>(doc->mLayers.GetNext(pos))->mVisible = 1;
    CLayerEnableDlg again(*doc, &profile);
    user::TypeKey(VK_TAB);
    for (int i = 0; i < 3; ++i)
        user::TypeKey(VK_DOWN);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(Visibility(), "vvh");
}

TEST_F(LayerEnableDlgTest, NoLayersLeavesOnlyTheActiveOneAndBuiltInsCannotBeRemoved)
{
    doc->SetCurrentLayer(doc->FindLayer(1));
    CLayerEnableDlg dialog(*doc, &profile);
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_DOWN);
    user::TypeKey('R', false, false, true);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Visibility(), "hvh");
    EXPECT_EQ(doc->mCurrentLayer->mNumber, 1);
    EXPECT_EQ(SetNames().size(), 2u) << "Remove is disabled for a built-in set";
}

// The four layer options live in the document's switch bytes, which its file keeps; reopened, the
// dialog shows them as they were left.
TEST_F(LayerEnableDlgTest, LayerOptionsAreKeptInTheDocumentsSwitches)
{
    ASSERT_FALSE(doc->KeepVisibleLayers());
    ASSERT_TRUE(doc->KeepFrozenLayers());
    ASSERT_TRUE(doc->ReactivateLastLayer());
    ASSERT_FALSE(doc->mMultiLayerGroups);
    CLayerEnableDlg dialog(*doc, &profile);
    for (int key : {'V', 'F', 'T', 'G'})
        user::TypeKey(key, false, false, true);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(doc->Switch(2, 6)) << "keep visible layers";
    EXPECT_TRUE(doc->Switch(2, 7)) << "the last layer is not re-activated";
    EXPECT_FALSE(doc->Switch(4, 6)) << "frozen layers are not kept";
    EXPECT_TRUE(doc->mMultiLayerGroups) << "members keep their own layers";

    CLayerEnableDlg again(*doc, &profile);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_TRUE(doc->KeepVisibleLayers());
    EXPECT_FALSE(doc->KeepFrozenLayers());
    EXPECT_FALSE(doc->ReactivateLastLayer());
    EXPECT_TRUE(doc->mMultiLayerGroups);
}

TEST_F(LayerEnableDlgTest, ExportWritesTheListAndReportsAFileItCannotWrite)
{
    const std::string path = mFolder + "/layers.csv";
    CLayerEnableDlg dialog(*doc, &profile);
    dialog.SetExportPath(path.c_str());
    user::TypeKey('X', false, false, true);
    user::TypeKey(VK_ESCAPE);
    dialog.DoModal();
    std::ifstream in(path);
    std::ostringstream written;
    written << in.rdbuf();
    std::string expected;
    for (const std::string& line : qvx::ui::LayerListCsv(*doc))
        expected += line;
    EXPECT_EQ(written.str(), expected);

    CLayerEnableDlg failing(*doc, &profile);
    failing.SetExportPath((mFolder + "/missing/layers.csv").c_str());
    user::TypeKey('X', false, false, true);
    user::TypeKey(VK_ESCAPE);
    failing.DoModal();
    EXPECT_EQ(BoxesSaying("Could not open file " + mFolder + "/missing/layers.csv"), 1);
}

TEST_F(LayerEnableDlgTest, ASavedPlacementOffTheDesktopIsMovedOntoIt)
{
    profile.WriteProfileInt("Settings", "LayerListDlgLeft", -5000);
    profile.WriteProfileInt("Settings", "LayerListDlgTop", 90000);
    profile.WriteProfileInt("Settings", "LayerListDlgWidth", 700);
    profile.WriteProfileInt("Settings", "LayerListDlgHeight", 500);
    PlacedLayerDlg dialog(*doc, &profile);
    user::TypeKey(VK_ESCAPE);
    dialog.DoModal();
    const RECT desktopRect = user::GetDesktopRect();
    EXPECT_EQ(dialog.placed.Width(), 700);
    EXPECT_EQ(dialog.placed.Height(), 500);
    EXPECT_GE(dialog.placed.left, desktopRect.left);
    EXPECT_LE(dialog.placed.bottom, desktopRect.bottom);
    EXPECT_EQ(profile.GetProfileInt("Settings", "LayerListDlgLeft", 0), static_cast<UINT>(-5000))
        << "placing the dialog is no move of the user's";
}

// The data bar's layer chooser drops its list at once; Enter takes the highlighted layer, also the one
// already shown, and Escape takes none.
TEST_F(LayerEnableDlgTest, TheLayerChooserTakesTheLayerEnterConfirms)
{
    auto* third = static_cast<WZLayer*>(doc->mLayers.GetTail());
    {
        CLayerSelectDlg chooser(nullptr, *doc->mCurrentLayer, nullptr);
        user::TypeKey(VK_DOWN);
        user::TypeKey(VK_DOWN);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(chooser.DoModal(), IDOK);
        EXPECT_EQ(chooser.ChosenLayer(), third);
    }
    {
        CLayerSelectDlg chooser(nullptr, *third, nullptr);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(chooser.DoModal(), IDOK);
        EXPECT_EQ(chooser.ChosenLayer(), third);
    }
    CLayerSelectDlg chooser(nullptr, *third, nullptr);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_EQ(chooser.ChosenLayer(), nullptr);
}

// "Select a layer" opens on the current layer: Enter copies that one's properties.
TEST_F(LayerEnableDlgTest, TheLayerToCopyFromOpensOnTheCurrentLayer)
{
    auto* first = static_cast<WZLayer*>(doc->mLayers.GetHead());
    auto* third = static_cast<WZLayer*>(doc->mLayers.GetTail());
    third->mColor = RGB(10, 20, 30);
    doc->SetCurrentLayer(third);
    CLayerChooseDlg chooser(*first, nullptr);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(chooser.DoModal(), IDOK);
    EXPECT_EQ(first->mColor, RGB(10, 20, 30));
}

TEST(DropDownRowPlaceTest, ThePopUpRunsFromTheRowToTheRightEdge)
{
    const CRect row(20, 40, 120, 56);
    const CRect client(0, 0, 300, 400);
    EXPECT_EQ(DropDownRowPlace(row, client, false, 24), CRect(38, 40, 300, 64));
    EXPECT_EQ(DropDownRowPlace(row, client, true, 24), CRect(0, 40, 300, 64));
}
