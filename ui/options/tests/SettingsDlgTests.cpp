// File Settings runs modeless on the headless desktop: pages are chosen, their controls set as a user
// would, and OK or Cancel decide what reaches the document.

#include "document/tests/DocFixture.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "document/OwnerPasswords.h"
#include "ui/options/CSettingsDlg.h"
#include "ui/options/CommentsPage.h"
#include "ui/options/OptionResources.h"
#include "ui/options/SettingsPage.h"
#include "ui/options/tests/ColourDialogSteps.h"
#include "objects/WZSymbol.h"
#include "track/turnout/WZTurnoutData.h"
#include "platform/user/Paint.h"
#include "uikit/controls/SECColorWell.h"
#include "platform/user/ColorDialog.h"
#include <algorithm>
#include <functional>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs the File Settings dialog without a user and checks when an edit reaches the document: at
// OK, at once, or not at all. The fixture supplies a document in decimal metres, a counter for
// clearance checks, and a message box hook that records texts and returns an answer the test can
// change. A test prepares the document, then calls Open, Show and Close in that order. Helpers set
// a control and then send the notification a user's action would cause. Where a click opens a
// prompt or another dialog, the keys or steps for it must be prepared before the click.
class SettingsTestApp : public CWinApp {
public:
    SettingsTestApp() : CWinApp("Quorvantis") { SetRegistryKey("Zeltor"); }
};

// These are the indexes used by SelectPage, Page and the stored SettingsPage value, so their order
// must match the dialog's list. kWoodPage, 11, is the last, where a stored 99 ends up.
enum SettingsPageAt {
    kDisplay2D,
    kDisplay3D,
    kCommentsPage,
    kCutAndFillPage,
    kGridPage,
    kLayoutPage,
    kOwnerPage,
    kSnapPage,
    kTrackPage,
    kTurnoutsPage,
    kUnitsPage,
    kWoodPage
};

// Counts the clearance checks the pages ask for.
class CountingEffects : public ISettingsEffects {
public:
    void CheckClearances(CDocInfo&) override { ++checks; }
    // Opening a dialog does not reset the count, so a test with several rounds sets it back to 0
    // itself.
    int checks = 0;
};

class SettingsTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        prefs->Load();
        desktop.emplace();
        app.emplace();
        doc = NewDoc();
        doc->mUnitMode = 6; // decimal metres, so typed texts read plainly
        doc->mPrototypeUnits = false;
        // The flag is cleared after the units are set, so a test that finds it true knows that
        // something later changed the document.
        doc->mModified = false;
        previousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            // The answer is read when a box appears, not when the hook is installed, so a test can
            // switch to IDCANCEL halfway.
            return answer;
        });
    }
    void TearDown() override
    {
        // The dialog holds bare pointers to the document and to effects, so it goes while both
        // still exist, and before the desktop its windows belong to.
        dialog.reset();
        // The hook captures this fixture and would point to a dead object in the next test.
        qvx::SetMessageBoxHook(previousHook);
        app.reset();
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // Returns nothing because ASSERT_TRUE can be used only in a void function. Replacing the
    // dialog ends the life of pages fetched from the previous one.
    void Open()
    {
        dialog.emplace(CString("Settings for test"), doc.get(), nullptr, &effects);
        ASSERT_TRUE(dialog->Create(qvx::options::kSettingsTemplate, nullptr));
    }
    // Going through SelectPage marks the page as shown, and OK stores the pages that were shown.
    // The reference is good until the next Open.
    CSettingsPage& Show(SettingsPageAt page)
    {
        dialog->SelectPage(page);
        return *dialog->Page(page);
    }
    // The handlers run first, while the controls still hold their texts; DestroyWindow then
    // removes the windows, as a modeless dialog needs.
    void Close(bool ok)
    {
        if (ok)
            dialog->OnOK();
        else
            dialog->OnCancel();
        dialog->DestroyWindow();
    }
    CString TitleText() const
    {
        CString title;
        dialog->GetWindowText(title);
        return title;
    }
    static CString Text(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }
    // A click on a radio button of a group, as the user makes it.
    static void ChooseRadio(CWnd& page, int first, int last, int chosen)
    {
        // CheckRadioButton moves the mark without telling the page, so the BN_CLICKED that a real
        // click would cause follows it. The mark is set first so that the page finds the new
        // state.
        page.CheckRadioButton(first, last, chosen);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(chosen, BN_CLICKED),
            reinterpret_cast<LPARAM>(page.GetDlgItem(chosen)->m_hWnd));
    }
    static void ChooseItem(CWnd& page, int id, int index)
    {
        // CB_SETCURSEL sends no CBN_SELCHANGE, so without the second message the page would go on
        // showing the previous entry.
        page.SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
    }
    // A click that ticks or unticks a check box, as the user makes it.
    static void ClickBox(CWnd& page, int id, bool tick)
    {
        page.CheckDlgButton(id, tick ? BST_CHECKED : BST_UNCHECKED);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
    }
    // A line typed ahead for the next prompt.
    static void TypeLine(const char* text)
    {
        // The keys wait in the input queue until a prompt reads them. They must be typed before
        // the click that opens the prompt, because that click does not return while the prompt is
        // open.
        user::TypeText(text);
        user::TypeKey(VK_RETURN);
    }
    // A missing value reads as "none", which no favourite expected here equals.
    CString Favorite(const char* name) { return app->GetProfileString("Settings", name, "none"); }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<SettingsTestApp> app;
    std::unique_ptr<CDocInfo> doc;
    CountingEffects effects;
    std::optional<CSettingsDlg> dialog;
    std::vector<std::string> boxes;
    int answer = IDOK;
    qvx::MessageBoxHook previousHook;
};

} // namespace

TEST_F(SettingsTest, OpensOnTheRememberedPageAndTitlesIt)
{
    struct Case {
        std::optional<int> stored;
        int opened;
        const char* title;
    };
    // The case without a stored value has to run first, while the profile is still empty. After
    // that 99 is brought down to 11 and -3 up to 0.
    const Case cases[] = {
        {std::nullopt, kTurnoutsPage, "Turnouts settings"},
        {99, kWoodPage, "Wood settings"},
        {-3, kDisplay2D, "2D Display settings"},
        {kGridPage, kGridPage, "Grid settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.stored)
            app->WriteProfileInt("", "SettingsPage", *c.stored);
        Open();
        EXPECT_EQ(dialog->CurrentPage(), c.opened);
        EXPECT_STREQ(TitleText(), c.title);
        // -50 is a marker that no page index equals. If selecting the page already shown wrote the
        // profile again, the marker would be gone.
        app->WriteProfileInt("", "SettingsPage", -50);
        dialog->SelectPage(c.opened);
        EXPECT_EQ(app->GetProfileInt("", "SettingsPage", 0), -50) << "choosing the shown page does nothing";
        Close(false);
    }
}

TEST_F(SettingsTest, CancelChangesNothingAndOkStoresOnlyWhatWasShown)
{
    doc->mShowGrid = 1;
    doc->mGridMajorX = 1.0;
    const double minorBefore = doc->mGridMinorX = 0.1 + 0.2; // bits a reformatting would lose
    Open();
    CSettingsPage& grid = Show(kGridPage);
    grid.CheckDlgButton(2625, BST_UNCHECKED);
    grid.SetDlgItemText(2611, "2");
    Close(false);
    EXPECT_EQ(doc->mShowGrid, 1);
    EXPECT_EQ(doc->mGridMajorX, 1.0);
    EXPECT_FALSE(doc->mModified);

    // Set between the two openings on a page that is not shown, so it would change only if OK
    // stored unvisited pages as well.
    doc->mSnapDistance[0] = 0.25;
    Open();
    CSettingsPage& again = Show(kGridPage);
    again.CheckDlgButton(2625, BST_UNCHECKED);
    again.SetDlgItemText(2611, "2");
    Close(true);
    // The same two edits as in the cancelled round, so the difference comes from OK alone. The
    // untouched minor spacing is compared bit for bit, since reading it back from its shown text
    // could change the last digits.
    EXPECT_EQ(doc->mShowGrid, 0);
    EXPECT_DOUBLE_EQ(doc->mGridMajorX, 2.0);
    EXPECT_EQ(doc->mGridMinorX, minorBefore) << "an untouched length keeps its exact value";
    EXPECT_EQ(doc->mSnapDistance[0], 0.25) << "a page never shown stores nothing";
}

TEST_F(SettingsTest, DisplayStylesAndARefusedWidth)
{
    doc->mColorMode = 1;
    doc->mNativeLineWidths2D = false;
    doc->mMinLineWidth2D = 3;
    Open();
    CSettingsPage& page = Show(kDisplay2D);
    // Style 1 is the second button of the group, 2558 + 1.
    EXPECT_EQ(page.IsDlgButtonChecked(2559), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(2582), BST_CHECKED) << "dimensions are shown in a new document";
    page.CheckRadioButton(2558, 2578, 2578);
    page.CheckDlgButton(2551, BST_CHECKED);
    page.CheckDlgButton(2582, BST_UNCHECKED);
    // 101 is just over the limit of 100. The field is refused by itself: the style, the line width
    // box and the dimensions box of the same page are stored.
    page.SetDlgItemText(2595, "101");
    Close(true);
    EXPECT_EQ(doc->mColorMode, 5) << "the strict position is stored as style 5";
    EXPECT_TRUE(doc->mNativeLineWidths2D);
    EXPECT_TRUE(static_cast<const WZSymbol*>(doc->DefaultSymbol())->mHidden) << "the box shows the inverse";
    EXPECT_EQ(doc->mMinLineWidth2D, 3u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("between 0 and 100"), std::string::npos) << boxes[0];
}

// Position 6 is style 5 with the strict switch both display pages share, and is shown back so. The
// 3D page is applied after the 2D page, so a strict 3D style sets the switch again; the marks are
// found anew when a style becomes questionable or the switch changes.
TEST_F(SettingsTest, TheStrictStyleIsStyleFiveWithTheSharedSwitch)
{
    // Position to button, as the ids are not consecutive; the last entry is the strict position.
    // Ids count per page: 2578 is the strict button on the 2D page but position 4 on the 3D page.
    constexpr int kIds2D[] = {2558, 2559, 2561, 2563, 2576, 2577, 2578};
    constexpr int kIds3D[] = {2565, 2567, 2569, 2572, 2578, 2579, 2580};
    struct Case {
        const char* what;
        int style2D, style3D;
        bool strict;
        int chosen2D; // position chosen on the 2D page
        bool show3D;
        int colorMode, renderMode;
        bool strictAfter;
        int checks;
    };
    // In the first case the 2D page turns the switch off, one check, and the 3D page turns it on
    // again, a second. Without the 3D page the switch stays off after one. In the third case the
    // style and the switch change together and cost one check. The fourth changes nothing, and the
    // last changes the switch alone.
    const Case cases[] = {
        {"Monochrome, the 3D page still strict", 5, 5, true, 0, true, 0, 5, true, 2},
        {"Monochrome, the 3D page not shown", 5, 5, true, 0, false, 0, 5, false, 1},
        {"strict from Color by layer", 1, 1, false, 6, false, 5, 1, true, 1},
        {"questionable kept", 5, 5, false, 5, true, 5, 5, false, 0},
        {"strict dropped, questionable kept", 5, 1, true, 5, false, 5, 1, false, 1},
    };
    for (const Case& c : cases) {
        // The cases share one document, and each OK alters it, so every value a case depends on is
        // set again.
        doc->mColorMode = c.style2D;
        doc->mRenderMode = c.style3D;
        doc->mQuestionableStrict = c.strict;
        effects.checks = 0;
        Open();
        // Style 5 with the switch on is shown at position 6; any other style is its own position,
        // including 5 with the switch off.
        const auto shown = [](CWnd& page, const int (&ids)[7], int style, bool strict) {
            return page.IsDlgButtonChecked(ids[style == 5 && strict ? 6 : style]) == BST_CHECKED;
        };
        // The 3D page is visited and not edited. That is enough for OK to write back the strict
        // style it loaded.
        if (c.show3D) {
            EXPECT_TRUE(shown(Show(kDisplay3D), kIds3D, c.style3D, c.strict)) << c.what;
        }
        // The 2D page is shown last, so it is the remembered page and the next round opens on it.
        // Ending on the 3D page would make that page count as shown in a case that needs it left
        // out.
        CSettingsPage& page = Show(kDisplay2D);
        EXPECT_TRUE(shown(page, kIds2D, c.style2D, c.strict)) << c.what;
        ChooseRadio(page, kIds2D[0], kIds2D[6], kIds2D[c.chosen2D]);
        Close(true);
        EXPECT_EQ(doc->mColorMode, c.colorMode) << c.what;
        EXPECT_EQ(doc->mRenderMode, c.renderMode) << c.what;
        EXPECT_EQ(doc->mQuestionableStrict, c.strictAfter) << c.what;
        EXPECT_EQ(effects.checks, c.checks) << c.what;
    }
}

TEST_F(SettingsTest, ColourWellsShowAndStoreTheDocumentsColours)
{
    doc->mBackground3D = RGB(10, 120, 200);
    doc->mAmbientLightColor = RGB(30, 30, 30);
    Open();
    CSettingsPage& page = Show(kDisplay3D);
    // Pixels can be read only after the dialog is visible and painted.
    dialog->ShowWindow(SW_SHOW);
    user::PaintAll();
    CWnd* well = page.GetDlgItem(3663);
    ASSERT_NE(well, nullptr);
    CRect face;
    well->GetClientRect(&face);
    EXPECT_EQ(user::GetWindowPixel(well->GetSafeHwnd(), face.Width() / 3, face.Height() / 2), RGB(10, 120, 200));
    // A colour chosen in the well's pop-up reaches the button as the well reports it.
    well->SendMessage(SECWM_COLORCHANGED, 0, static_cast<LPARAM>(RGB(1, 2, 3)));
    Close(true);
    EXPECT_EQ(doc->mBackground3D, RGB(1, 2, 3));
    EXPECT_EQ(doc->mAmbientLightColor, RGB(30, 30, 30));

    doc->mGridMinorColor = RGB(7, 7, 7);
    Open();
    // The major colour is changed and the minor one left alone, to show that each well writes to
    // its own field.
    Show(kGridPage).GetDlgItem(2610)->SendMessage(SECWM_COLORCHANGED, 0, static_cast<LPARAM>(RGB(200, 0, 0)));
    Close(true);
    EXPECT_EQ(doc->mGridMajorColor, RGB(200, 0, 0));
    EXPECT_EQ(doc->mGridMinorColor, RGB(7, 7, 7));
}

namespace {

using qvx::test::ColourDialogSteps;

// SendMessage returns after the dialog has handled the press, so two presses in a row take effect
// in that order.
void PressColourButton(HWND dialog, int id)
{
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
        reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

} // namespace

TEST_F(SettingsTest, AWellsOtherColoursAreTheDocumentsCustomColours)
{
    doc->mBackground3D = RGB(10, 120, 200);
    // White everywhere but in slot 3 makes both effects visible: the added colour has to appear in
    // slot 0, and slot 3 has to come through unchanged.
    std::fill(std::begin(doc->mKeptT16), std::end(doc->mKeptT16), RGB(255, 255, 255));
    doc->mKeptT16[3] = RGB(4, 5, 6);
    Open();
    CWnd* well = Show(kDisplay3D).GetDlgItem(3663);
    ASSERT_NE(well, nullptr);
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, ColourDialogSteps::Run, nullptr, 0);
    UINT shownGreen = 0;
    // The steps capture locals by reference. That works because they run inside the SendMessage
    // below, while this function is still waiting.
    ColourDialogSteps::steps = [&](HWND colours) {
        // Green is read before it is overwritten: 120 is the middle part of RGB(10, 120, 200), the
        // colour the well started with.
        shownGreen = GetDlgItemInt(colours, COLOR_GREEN, nullptr, FALSE);
        SetDlgItemText(colours, COLOR_RED, "1");
        SetDlgItemText(colours, COLOR_GREEN, "2");
        SetDlgItemText(colours, COLOR_BLUE, "3");
        // Adding must come before OK, which closes the dialog.
        PressColourButton(colours, COLOR_ADD);
        PressColourButton(colours, IDOK);
    };
    user::InjectMouseMove(1, 1); // something for the dialog's loop to take
    well->SendMessage(SECWM_OTHERCOLOR, 0, 0);
    UnhookWindowsHookEx(hook);
    // Emptied so that no steps with references to this test's locals stay behind in the shared
    // variable.
    ColourDialogSteps::steps = nullptr;
    EXPECT_EQ(shownGreen, 120u) << "the dialog opens on the well's colour";
    // Checked before Close: the custom colours reach the document as soon as the colour dialog is
    // done, whereas the background waits for the Settings dialog's own OK.
    EXPECT_EQ(doc->mKeptT16[0], RGB(1, 2, 3)) << "a colour added there is the document's";
    EXPECT_EQ(doc->mKeptT16[3], RGB(4, 5, 6));
    // Another page: the well, hidden with its page, must not keep the keyboard (Enter would open it).
    well->SetFocus();
    // Taken through Page, not Show, because the page is already the current one and is about to be
    // hidden.
    CSettingsPage& display3D = *dialog->Page(kDisplay3D);
    Show(kTrackPage);
    EXPECT_FALSE(display3D.IsChild(CWnd::GetFocus()));
    Close(true);
    EXPECT_EQ(doc->mBackground3D, RGB(1, 2, 3)) << "the colour chosen there is the well's";
}

TEST_F(SettingsTest, ANearDistanceBelowAMillimetreStoresNothingOfThePage)
{
    doc->mNativeLineWidths3D = false;
    const double nearBefore = doc->mNearClipSaved;
    Open();
    CSettingsPage& page = Show(kDisplay3D);
    // A distance of 0 refuses the whole page, so the line width box ticked next to it must stay
    // unstored too. This differs from the 2D page, where a bad width holds back its own field.
    page.SetDlgItemText(2828, "0");
    page.CheckDlgButton(2553, BST_CHECKED);
    Close(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The Near Clipping Plane is too close to the Camera.");
    EXPECT_EQ(doc->mNearClipSaved, nearBefore);
    EXPECT_FALSE(doc->mNativeLineWidths3D);
}

TEST_F(SettingsTest, LayoutSliderAndRailheadAtRealSize)
{
    struct Case {
        int position;
        double factor;
    };
    // The three points fit 1 / (4 - position / 100): position 0 gives 1/4, 200 gives 1/2 and 300
    // gives 1. Equal slider steps are therefore not equal steps of the factor.
    for (const Case& c : {Case{0, 0.25}, Case{300, 1.0}, Case{200, 0.5}}) {
        SCOPED_TRACE(c.position);
        // With prototype units and a scale of 87 a scaled length would come back far from what was
        // typed. The railhead must return exactly 1.0, which shows that it skips the scale.
        doc->mPrototypeUnits = true;
        doc->mModelScale = 87.0;
        Open();
        CSettingsPage& page = Show(kLayoutPage);
        page.SendDlgItemMessage(2819, TBM_SETPOS, TRUE, c.position);
        page.SetDlgItemText(2747, "1");
        Close(true);
        EXPECT_DOUBLE_EQ(doc->mInterpolationFactor, c.factor);
        EXPECT_DOUBLE_EQ(doc->mRailheadHeight, 1.0) << "shown and typed without the model scale";
        EXPECT_TRUE(doc->mModified);
    }
}

TEST_F(SettingsTest, TheTexturesFolderFollowsUseTextureFiles)
{
    // This is the switch that UseTextureFiles reports. While it is off the folder is still
    // displayed, but its field and button are disabled.
    doc->SetSwitch(1, 4, false);
    doc->mExportFolder = "old";
    Open();
    CSettingsPage& layout = Show(kLayoutPage);
    EXPECT_STREQ(Text(layout, 3674), "old");
    EXPECT_FALSE(layout.GetDlgItem(3674)->IsWindowEnabled());
    EXPECT_FALSE(layout.GetDlgItem(3781)->IsWindowEnabled());
    // The click lets the page enable both controls at once; OK is needed only to store the switch
    // and the folder.
    ClickBox(layout, 3475, true);
    EXPECT_TRUE(layout.GetDlgItem(3674)->IsWindowEnabled());
    EXPECT_TRUE(layout.GetDlgItem(3781)->IsWindowEnabled());
    layout.SetDlgItemText(3674, "textures");
    Close(true);
    EXPECT_TRUE(doc->UseTextureFiles());
    EXPECT_STREQ(doc->mExportFolder, "textures");
}

TEST_F(SettingsTest, TheTexturesFolderIsChosenInThePlansFolder)
{
    // The process id keeps test programs that run side by side out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qvx-textures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    doc->SetSwitch(1, 4, true);
    // Opens the dialog for a plan at the given path and returns what the folder field shows after
    // the button was pressed. "kept" is put in first, so an unchanged field can be told from a
    // chosen folder. Cancel then leaves the document's own folder name alone.
    const auto choose = [&](const std::filesystem::path& plan) {
        doc->SetDocumentPath(plan.string().c_str());
        Open();
        CSettingsPage& layout = Show(kLayoutPage);
        layout.SetDlgItemText(3674, "kept");
        user::TypeKey(VK_RETURN); // OK on the folder the chooser opens in: the plan's own
        layout.SendMessage(WM_COMMAND, MAKEWPARAM(3781, BN_CLICKED),
            reinterpret_cast<LPARAM>(layout.GetDlgItem(3781)->m_hWnd));
        // Read before Close, which destroys the field.
        const CString shown = Text(layout, 3674);
        Close(false);
        return shown;
    };
    const std::filesystem::path working = std::filesystem::current_path();
    // The folder is given relative to the plan, so the plan's own folder becomes a single dot.
    EXPECT_STREQ(choose(folder / "yard.qvx"), ".");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(std::filesystem::current_path(), working) << "the chooser opens in the folder without moving there";
    // An empty path stands for a plan that was not saved. The button then gives a message and
    // leaves the field as it was.
    EXPECT_STREQ(choose(std::filesystem::path()), "kept") << "an unsaved plan has no folder to write beside";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("beside the plan"), std::string::npos) << boxes[0];
    std::filesystem::remove_all(folder);
}

TEST_F(SettingsTest, GridAndSnapFavorites)
{
    doc->mGridMajorX = 1.0;
    doc->mGridMinorX = 2.0;
    doc->mTessaryMinorMode = 1;
    Open();
    // Box 2700 exists on both pages with the same id, each saving its own page's favourites, so it
    // is ticked on each.
    Show(kGridPage).CheckDlgButton(2700, BST_CHECKED);
    CSettingsPage& snap = Show(kSnapPage);
    // A snap distance of 0 is raised to 0.000001, and the favourite receives the raised value, not
    // the 0 typed.
    snap.SetDlgItemText(2780, "0");
    snap.CheckDlgButton(2700, BST_CHECKED);
    Close(true);
    // The document holds 2.0 for the minor grid beside a major spacing of 1.0, while the favourite
    // is written as 0.5, so the two can't be copied into each other as they stand.
    EXPECT_STREQ(Favorite("FavoriteGridMinorXUnits"), "0.500000");
    EXPECT_EQ(doc->mGridMinorX, 2.0);
    EXPECT_EQ(doc->mSnapDistance[0], 0.000001);
    EXPECT_STREQ(Favorite("FavoriteSnapDistanceX"), "0.000001");

    // A second profile with the application's name and key reads what the page has just saved. It
    // is set for the construction of the plan and taken away right after, because the static
    // pointer would otherwise outlive this local object.
    CAppProfile profile("Quorvantis");
    profile.SetRegistryKey("Zeltor");
    CDocInfo::SetSettingsProfile(&profile);
    CDocInfo plan;
    CDocInfo::SetSettingsProfile(nullptr);
    EXPECT_EQ(plan.mTessaryMinorMode, 1) << "a new plan takes the favourite minor grid";
}

TEST_F(SettingsTest, UnitsPageActsOnlyOnOk)
{
    struct Case {
        double scale;
        int selected;
    };
    // The list picks a scale by closeness, not by exact digits: 87.08571428571 finds entry 5,
    // while 87.1 is already too far off and gives -1, no selection.
    for (const Case& c : {Case{87.08571428571, 5}, Case{87.1, -1}, Case{160.0, 3}}) {
        doc->mModelScale = c.scale;
        Open();
        CSettingsPage& page = Show(kUnitsPage);
        EXPECT_EQ(page.SendDlgItemMessage(2606, CB_GETCURSEL, 0, 0), c.selected) << c.scale;
        Close(false);
    }

    doc->mModelScale = 87.0;
    doc->mDrawingSize.x = 3.0;
    WZLayer* layer = doc->GetCurrentLayer();
    layer->mBallastInnerWidth = 0.01;
    Open();
    CSettingsPage& page = Show(kUnitsPage);
    // Both changes alter what the page shows at once, which the text 160 proves, so Cancel has
    // something real to discard.
    ChooseRadio(page, 2532, 2557, 2554); // decimal millimetres
    ChooseItem(page, 2606, 3); // N scale
    EXPECT_STREQ(Text(page, 2607), "160");
    Close(false);
    EXPECT_EQ(doc->mUnitMode, 6) << "Cancel leaves the units";
    EXPECT_EQ(doc->mModelScale, 87.0) << "Cancel leaves the scale";
    EXPECT_EQ(layer->mBallastInnerWidth, 0.01) << "Cancel leaves the layers";

    Open();
    CSettingsPage& again = Show(kUnitsPage);
    ChooseRadio(again, 2532, 2557, 2554);
    // 0.05 is below the smallest scale accepted, so 0.1 is stored.
    again.SetDlgItemText(2607, "0.05");
    Close(true);
    EXPECT_EQ(doc->mUnitMode, 8);
    EXPECT_DOUBLE_EQ(doc->mModelScale, 0.1);
    // The layer width is multiplied by old scale over new: 0.01 * 87 / 0.1 = 8.7.
    EXPECT_DOUBLE_EQ(layer->mBallastInnerWidth, 0.01 * 87.0 / 0.1) << "the layers follow the new scale";
    EXPECT_DOUBLE_EQ(doc->mDrawingSize.x, 3.0) << "the width re-shown in millimetres reads back the same";
}

TEST_F(SettingsTest, WoodAndTrackEditsStayWithTheEntryTheyWereMadeOn)
{
    Open();
    CSettingsPage& wood = Show(kWoodPage);
    // Entry 1 of the list is section 11 and entry 6 is section 16, so the offset is 10.
    ChooseItem(wood, 2847, 1); // "1 x 2"
    wood.SetDlgItemText(2725, "0.5");
    ChooseItem(wood, 2847, 6); // "2 x 4"
    // Read before OK: choosing another entry has already put the 0.5 into the section it was typed
    // for. The newly chosen section must not receive it.
    EXPECT_DOUBLE_EQ(doc->mStyleSection[11].y, 0.5);
    EXPECT_NE(doc->mStyleSection[16].y, 0.5);

    const double gauge1 = doc->mTrackDimensions[0][1];
    CSettingsPage& track = Show(kTrackPage);
    ChooseItem(track, 2786, 0);
    track.SetDlgItemText(2711, "1.5");
    // Leaving an edited track standard brings up a box, and this answer is for that box. The list
    // has to go back to entry 0, so that the 1.5 still belongs to the standard it was typed for.
    answer = IDCANCEL;
    ChooseItem(track, 2786, 1);
    EXPECT_EQ(track.SendDlgItemMessage(2786, CB_GETCURSEL, 0, 0), 0) << "Cancel stays on the standard";
    Close(true);
    // The second index is the standard: the first one takes the edit and its neighbour keeps its
    // value. The scaled table must follow, here as 1.5 divided by the model scale.
    EXPECT_DOUBLE_EQ(doc->mTrackDimensions[0][0], 1.5);
    EXPECT_EQ(doc->mTrackDimensions[0][1], gauge1);
    EXPECT_NEAR(doc->mTrackDimensionsScaled[0][0], 1.5 / doc->mModelScale, 1e-12);
}

TEST_F(SettingsTest, TrackNamesAreEditedFromThePageAndTurnoutsPageNamesTheRememberedDesigns)
{
    auto* curved = dynamic_cast<WZTurnoutData*>(doc->RememberedTurnoutDesign(2));
    ASSERT_NE(curved, nullptr);
    // Renamed before the dialog opens, so that the page has the new name to show.
    curved->name = "Curved #5";
    Open();
    CSettingsPage& turnouts = Show(kTurnoutsPage);
    EXPECT_STREQ(Text(turnouts, 2730).GetString(), "Curved:  Curved #5");
    EXPECT_EQ(Text(turnouts, 2729).Find("Straight:"), 0);

    CSettingsPage& track = Show(kTrackPage);
    ChooseItem(track, 2786, 1);
    // Typed ahead, since the click on the button opens the names dialog and returns after it
    // closes.
    user::TypeText("Narrow");
    user::TypeKey(VK_RETURN);
    track.SendMessage(WM_COMMAND, MAKEWPARAM(2787, BN_CLICKED), reinterpret_cast<LPARAM>(track.GetDlgItem(2787)->m_hWnd));
    // The typed name goes to the first standard although the second is chosen. It is in the
    // document before the dialog closes, so the later Cancel does not decide about it.
    EXPECT_STREQ(doc->mTrackStandardNames[0].GetString(), "Narrow");
    EXPECT_EQ(track.SendDlgItemMessage(2786, CB_GETCURSEL, 0, 0), 1) << "the list keeps its choice";
    // CB_GETLBTEXT is given no buffer size, so the array must be longer than the name it receives.
    char first[64] = {};
    track.SendDlgItemMessage(2786, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "Narrow");
    Close(false);
}

TEST_F(SettingsTest, LockingAsksTwiceAndStoresAnArgon2idString)
{
    const auto clickLock = [](CWnd& page, bool tick) { ClickBox(page, 2761, tick); };
    const auto typeLine = TypeLine;
    Open();
    CSettingsPage& page = Show(kOwnerPage);
    // Locking asks for the password and then for its repetition, so two lines are needed before
    // the click.
    typeLine("Johnny");
    typeLine("Jonny");
    clickLock(page, true);
    EXPECT_EQ(page.IsDlgButtonChecked(2761), BST_UNCHECKED) << "two different entries lock nothing";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The two passwords do not match.");
    user::TypeKey(VK_ESCAPE);
    clickLock(page, true);
    EXPECT_EQ(page.IsDlgButtonChecked(2761), BST_UNCHECKED) << "a cancelled prompt cancels";
    // Cleared so that index 0 below is the message of the next attempt.
    boxes.clear();
    // One line is enough here: an empty entry is turned down before the repetition is asked for.
    typeLine("");
    clickLock(page, true);
    EXPECT_EQ(page.IsDlgButtonChecked(2761), BST_UNCHECKED) << "an empty password locks nothing";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "A password may not be empty.");
    typeLine("Johnny");
    typeLine("Johnny");
    clickLock(page, true);
    EXPECT_EQ(page.IsDlgButtonChecked(2761), BST_CHECKED);
    EXPECT_TRUE(doc->mLockPassword.IsEmpty()) << "nothing is stored before OK";
    Close(true);
    // Find gives 0 when the stored text starts with this prefix, so what the document keeps is a
    // hash and not the password.
    EXPECT_EQ(doc->mLockPassword.Find("$argon2id$"), 0);
    EXPECT_TRUE(qvx::OwnerPasswordMatches(doc->mLockPassword, "Johnny"));
    EXPECT_TRUE(doc->mModified);

    // An old scrambled password: its first letter, which once unlocked it, is now refused.
    const std::string old = qvx::ScrambleLegacyPassword("Johnny");
    // The length is passed along, so the copy does not depend on where a zero byte might stand in
    // the scrambled text.
    doc->mLockPassword = CString(old.data(), static_cast<int>(old.size()));
    boxes.clear();
    Open();
    CSettingsPage& again = Show(kOwnerPage);
    // Unlocking asks once, so a single line is typed. The wrong one leaves the box ticked.
    typeLine("J");
    clickLock(again, false);
    EXPECT_EQ(again.IsDlgButtonChecked(2761), BST_CHECKED);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Password incorrect");
    typeLine("Johnny");
    clickLock(again, false);
    EXPECT_EQ(again.IsDlgButtonChecked(2761), BST_UNCHECKED);
    Close(true);
    // Unticking the box empties nothing by itself; the stored password goes when OK applies the
    // page.
    EXPECT_TRUE(doc->mLockPassword.IsEmpty());
}

TEST_F(SettingsTest, FreezingKeepsTheOwnerTextsReadOnlyUntilThePasswordIsGiven)
{
    constexpr int kFrozen = 2759;
    constexpr int kOwnerEdits[] = {2748, 2749, 2751, 2753};
    // Counts the enabled owner fields: 4 means all can be edited and 0 none, so a page that
    // freezes just some of them fails either check.
    const auto editsEnabled = [&](CWnd& page) {
        int enabled = 0;
        for (int id : kOwnerEdits)
            enabled += page.GetDlgItem(id)->IsWindowEnabled() ? 1 : 0;
        return enabled;
    };
    Open();
    CSettingsPage& page = Show(kOwnerPage);
    EXPECT_TRUE(page.GetDlgItem(kFrozen)->IsWindowEnabled());
    TypeLine("Ice");
    TypeLine("Ice");
    ClickBox(page, kFrozen, true);
    EXPECT_EQ(page.IsDlgButtonChecked(kFrozen), BST_CHECKED);
    EXPECT_TRUE(boxes.empty());
    Close(true);
    // Freezing leaves two marks in the document, a flag bit and its own password text. The lock's
    // password is a separate field and must stay empty.
    EXPECT_EQ(doc->mOwnerFlags & 0x01, 0x01);
    EXPECT_EQ(doc->mTextD12.Find("$argon2id$"), 0);
    EXPECT_TRUE(qvx::OwnerPasswordMatches(doc->mTextD12, "Ice"));
    EXPECT_TRUE(doc->mModified);
    EXPECT_TRUE(doc->mLockPassword.IsEmpty()) << "the lock is another password";

    Open();
    CSettingsPage& frozen = Show(kOwnerPage);
    EXPECT_EQ(editsEnabled(frozen), 0);
    EXPECT_TRUE(frozen.GetDlgItem(2755)->IsWindowEnabled()) << "title and version stay editable";
    TypeLine("I");
    ClickBox(frozen, kFrozen, false);
    EXPECT_EQ(frozen.IsDlgButtonChecked(kFrozen), BST_CHECKED);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Password incorrect");
    // Counted again because a refused password must not release the fields even for a moment of
    // editing.
    EXPECT_EQ(editsEnabled(frozen), 0);
    TypeLine("Ice");
    ClickBox(frozen, kFrozen, false);
    EXPECT_EQ(frozen.IsDlgButtonChecked(kFrozen), BST_UNCHECKED);
    // Checked before OK, and before the text is set: SetDlgItemText also works on a disabled
    // field, so the new author alone would not prove that it can be edited.
    EXPECT_EQ(editsEnabled(frozen), 4) << "editable at once";
    frozen.SetDlgItemText(2748, "Thawed");
    Close(true);
    EXPECT_EQ(doc->mOwnerFlags & 0x01, 0);
    EXPECT_TRUE(doc->mTextD12.IsEmpty());
    EXPECT_STREQ(doc->mOwnerAuthor.GetString(), "Thawed");

    // Frozen by an older file without a password: no password can unfreeze it here.
    doc->mOwnerFlags |= 0x01;
    Open();
    CSettingsPage& stuck = Show(kOwnerPage);
    // The thawing above emptied the password, so setting the bit alone gives a frozen document
    // without one. The box is disabled in that state, and the four fields stay frozen with it.
    EXPECT_FALSE(stuck.GetDlgItem(kFrozen)->IsWindowEnabled());
    EXPECT_EQ(editsEnabled(stuck), 0);
    Close(false);
}

TEST_F(SettingsTest, CommentsPageShowsTheCommentsAndStoresOnlyAChange)
{
    doc->mComments = "Mind the bridge";
    // This is the switch that ShowCommentsWhenOpened reads, turned on here so that the box starts
    // ticked.
    doc->SetSwitch(2, 2, true);
    // The page is tested by itself, with a plain window as its parent instead of the Settings
    // dialog.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Plan", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    CCommentsPage page(*doc);
    ASSERT_TRUE(page.Create(425, &owner));
    EXPECT_STREQ(Text(page, CCommentsPage::kText).GetString(), "Mind the bridge");
    EXPECT_EQ(page.IsDlgButtonChecked(CCommentsPage::kShowWhenOpened), BST_CHECKED);

    // Store is called directly, as there is no OK button here. The first call has nothing new to
    // write and must leave mModified false; otherwise merely looking at the page would mark the
    // plan as changed.
    page.Store();
    EXPECT_FALSE(doc->mModified) << "nothing changed";
    page.CheckDlgButton(CCommentsPage::kShowWhenOpened, BST_UNCHECKED);
    page.SetDlgItemText(CCommentsPage::kText, "Mind the gap");
    page.Store();
    EXPECT_TRUE(doc->mModified);
    EXPECT_STREQ(doc->mComments.GetString(), "Mind the gap");
    EXPECT_FALSE(doc->ShowCommentsWhenOpened());
    // The page is a child of the owner window, so it is destroyed first, while its parent still
    // exists.
    page.DestroyWindow();
    owner.DestroyWindow();
}
