// The Options dialog runs modeless on the headless desktop: pages are chosen, their controls set as a
// user would, and OK or Cancel decide what reaches the preferences.

#include "document/tests/DocFixture.h"
#include "platform/core/MessageBox.h"
#include "platform/gl/DeviceLimits.h"
#include "platform/gl/OffscreenGLContext.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/ColorDialog.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/options/COptionsDlg.h"
#include "ui/options/ColorsPage.h"
#include "ui/options/OptionPages.h"
#include "ui/options/OptionResources.h"
#include "ui/options/tests/ColourDialogSteps.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the Options dialog without a user and checks what its pages write to the preferences, the
// document and the profile. The fixture builds a desktop, an application and a document, and a
// message box hook collects box texts instead of waiting for an answer. A test sets the starting
// values, then calls Open, Show and Close in that order, since Show and Close work on the dialog
// Open creates. Close(true) lets the edits through and Close(false) drops them, after which the
// test compares values and collected texts.
class OptionsTestApp : public CWinApp {
public:
    OptionsTestApp() : CWinApp("Quorvantis") { SetRegistryKey("Zeltor"); }
};

// The values are the page indexes given to SelectPage and Page and kept in the profile, so their
// order must match the dialog's own list. kTools, 7, is the last, which is why a stored 99 is
// expected to open it.
enum Page { kOpenGL, kColors, kControls, kDrawing, kEnvironment, kWheel, kStartup, kTools };

class OptionsTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        prefs->Load(); // the defaults of an empty registry
        desktop.emplace();
        app.emplace();
        doc = NewDoc();
        // The hook captures this fixture, so TearDown has to put the previous one back. It answers
        // IDOK at once, so a page that reports an error doesn't wait for a user.
        previousHook = qvx::SetMessageBoxHook([this](const qvx::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The dialog was given a bare pointer to the document and its windows live on the desktop,
        // so it goes first. This also covers a test that a failed ASSERT ended before Close.
        dialog.reset();
        qvx::SetMessageBoxHook(previousHook);
        app.reset();
        desktop.reset();
        // Calls such as GetDlgItem hand out temporary CWnd objects for window handles. Those
        // handles belonged to the desktop just removed, so the objects are dropped before another
        // test can meet them.
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // Each call replaces the dialog object, so a page reference taken from an earlier Show must
    // not be used after it. A singlePage of 1 gives a list with one page.
    COptionsDlg& Open(int singlePage = 0, const char* title = "Options")
    {
        dialog.emplace(doc.get(), CString(title), nullptr, singlePage);
        EXPECT_TRUE(dialog->Create(qvx::options::kOptionsTemplate, nullptr));
        return *dialog;
    }
    // Selecting the page is what counts as visiting it, and OK stores visited pages, so an edit
    // must go through here rather than through Page alone.
    COptionPage& Show(Page page)
    {
        dialog->SelectPage(page);
        return *dialog->Page(page);
    }
    // The fallback -100 is no page index, so a value that was not written can't pass for a
    // remembered page.
    int Remembered() { return static_cast<int>(app->GetProfileInt("", "OptionsPage", -100)); }
    // OnOK and OnCancel are called directly. A modeless dialog has to be destroyed by its owner,
    // hence DestroyWindow; the C++ object stays until the next Open or TearDown.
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

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::optional<OptionsTestApp> app;
    std::unique_ptr<CDocInfo> doc;
    std::optional<COptionsDlg> dialog;
    // Texts pile up over the whole test, across several openings, so a count covers everything
    // since the start.
    std::vector<std::string> boxes;
    qvx::MessageBoxHook previousHook;
};

} // namespace

TEST_F(OptionsTest, OpensOnTheRememberedPageClampedToTheList)
{
    struct Case {
        std::optional<int> stored;
        int opened;
        const char* title;
    };
    // The case without a stored value must come first: every opening remembers its page, so from
    // then on the profile holds one. Out of range values go to the nearest end, 99 to 7 and -3 to
    // 0.
    const Case cases[] = {
        {std::nullopt, kTools, "Quorvantis Options - Tools"},
        {99, kTools, "Quorvantis Options - Tools"},
        {-3, kOpenGL, "Quorvantis Options - 3D Settings"},
        {kColors, kColors, "Quorvantis Options - Colors"},
    };
    for (const Case& c : cases) {
        if (c.stored)
            app->WriteProfileInt("", "OptionsPage", *c.stored);
        Open();
        EXPECT_EQ(dialog->CurrentPage(), c.opened);
        EXPECT_STREQ(TitleText(), c.title);
        EXPECT_EQ(Remembered(), c.opened) << "choosing a page remembers it at once";
        Close(false);
    }
}

TEST_F(OptionsTest, ChangeLibraryShowsOnlyEnvironmentAndRemembersTheFirstPage)
{
    // Starting from 7 makes sure that the 0 read later was written by the single-page dialog. That
    // 0 is Environment's place in a list of one; the full dialog reads the same 0 as its first
    // page, the 3D settings.
    app->WriteProfileInt("", "OptionsPage", kTools);
    Open(1, "Change Object Library");
    ASSERT_EQ(dialog->PageCount(), 1);
    EXPECT_STREQ(dialog->PageCaption(0), "Environment");
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), "Change Object Library");
    Close(true);
    EXPECT_EQ(Remembered(), 0);
    Open();
    EXPECT_EQ(dialog->CurrentPage(), kOpenGL);
    Close(false);
}

TEST_F(OptionsTest, OkStoresVisitedPagesOnlyAndCancelNothing)
{
    // All three start at 1, so a page that wrongly stored a cleared box would show up as 0.
    prefs->mAutoAlign = 1;
    prefs->mShowTextures = 1;
    prefs->mSoundsOn = 1;
    Open();
    COptionPage& tools = Show(kTools);
    tools.CheckDlgButton(2524, BST_UNCHECKED);
    // Going to another page and back hides and shows the Tools page between the edit and the
    // check.
    COptionPage& wheel = Show(kWheel);
    Show(kTools);
    EXPECT_EQ(tools.IsDlgButtonChecked(2524), BST_UNCHECKED) << "switching back keeps the edit";
    (void)wheel;
    prefs->mSoundsOn = 0; // differs from what the unvisited Environment page would show
    Close(false);
    EXPECT_EQ(prefs->mAutoAlign, 1) << "Cancel stores nothing";

    Open();
    Show(kTools).CheckDlgButton(2524, BST_UNCHECKED);
    Close(true);
    EXPECT_EQ(prefs->mAutoAlign, 0);
    EXPECT_EQ(prefs->mSoundsOn, 0) << "a page never shown stores nothing";
    EXPECT_EQ(prefs->mShowTextures, 1);
}

TEST_F(OptionsTest, ControlsPageConvertsUnitsAndRadios)
{
    // The preference is in bytes and the field in units of 1024: 20480000 / 1024 is shown as
    // 20000, and 30000 typed comes back as 30720000.
    prefs->mUndoSize = 20480000;
    prefs->mRotationDirection = -1.0;
    prefs->mArrowsRotateCamera = 1;
    Open();
    COptionPage& page = Show(kControls);
    CString text;
    page.GetDlgItemText(3086, text);
    EXPECT_STREQ(text, "20000");
    EXPECT_EQ(page.IsDlgButtonChecked(3143), BST_CHECKED) << "-1.0 is positive clockwise";
    EXPECT_EQ(page.IsDlgButtonChecked(3139), BST_CHECKED);

    page.SetDlgItemText(3086, "30000");
    // CheckRadioButton sends no click to the page, so these choices are stored because OK reads
    // the buttons' state. 3144 stands for 1.0 and 3140 for 0.
    page.CheckRadioButton(3143, 3144, 3144);
    page.CheckRadioButton(3139, 3140, 3140);
    Close(true);
    EXPECT_EQ(prefs->mUndoSize, 30000 * 1024);
    EXPECT_EQ(prefs->mRotationDirection, 1.0);
    EXPECT_EQ(prefs->mArrowsRotateCamera, 0);
}

TEST_F(OptionsTest, AFieldOutOfRangeKeepsItsPreferenceAndTheRestIsStored)
{
    prefs->mUndoLevels = 50;
    prefs->mPresentPageSetup = 1;
    Open();
    COptionPage& page = Show(kControls);
    // 5000 is above the limit of 1000, so this field alone is refused and 50 stays. The check box
    // cleared on the same page is still stored, unlike on the Startup page, where one bad field
    // holds back the whole page.
    page.SetDlgItemText(3085, "5000");
    page.CheckDlgButton(2609, BST_UNCHECKED);
    Close(true);
    EXPECT_EQ(prefs->mUndoLevels, 50);
    EXPECT_EQ(prefs->mPresentPageSetup, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Enter an integer between 0 and 1000.");
}

TEST_F(OptionsTest, AutoSaveMinutesFollowTheirCheckBox)
{
    prefs->mEnableAutoSave = 1;
    Open();
    COptionPage& page = Show(kControls);
    EXPECT_TRUE(page.GetDlgItem(2970)->IsWindowEnabled());
    page.CheckDlgButton(2971, BST_UNCHECKED);
    // CheckDlgButton changes the box without notifying its parent. The click is sent by hand
    // afterwards, as the minutes field is enabled or disabled in answer to it.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(2971, BN_CLICKED), 0);
    EXPECT_FALSE(page.GetDlgItem(2970)->IsWindowEnabled());
    Close(false);
}

TEST_F(OptionsTest, RestartMessageOnlyWhenTheTabbedBarChanges)
{
    prefs->mUseDockingWindow1 = 0;
    Open();
    // The first round visits the page and presses OK with the box as it was, so a message here
    // would mean that visiting counts as a change. As it leaves boxes empty, the later count of
    // one belongs to the second round.
    Show(kControls);
    Close(true);
    EXPECT_TRUE(boxes.empty());

    Open();
    Show(kControls).CheckDlgButton(3475, BST_CHECKED);
    Close(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "You must restart Quorvantis for the tabbed window to change.");
}

TEST_F(OptionsTest, DrawingSensitivityIsTheSliderReversed)
{
    prefs->mCMCDistance = 3;
    prefs->mCMCOption = 0;
    Open();
    COptionPage& page = Show(kDrawing);
    // Slider and distance add up to 11: a distance of 3 puts the slider at 8, and the slider at 1
    // stores 10.
    EXPECT_EQ(page.SendDlgItemMessage(2901, TBM_GETPOS, 0, 0), 8);
    // The control's own style bit is read because IsWindowVisible would also depend on whether its
    // parents are shown.
    EXPECT_FALSE(page.GetDlgItem(2901)->GetStyle() & WS_VISIBLE) << "shown only for both styles";
    page.CheckRadioButton(2892, 2898, 2898);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(2898, BN_CLICKED), 0);
    EXPECT_TRUE(page.GetDlgItem(2901)->GetStyle() & WS_VISIBLE);
    page.SendDlgItemMessage(2901, TBM_SETPOS, TRUE, 1);
    Close(true);
    EXPECT_EQ(prefs->mCMCDistance, 10);
    EXPECT_EQ(prefs->mCMCOption, 2);
}

TEST_F(OptionsTest, StartupRefusesAnMruCountAndStoresNothingOfItsPage)
{
    prefs->mFilesInMRU = 8;
    prefs->mEnableTip = 1;
    prefs->mAutoAlign = 1;
    Open();
    COptionPage& startup = Show(kStartup);
    // 25 is over the limit of 20, which refuses the page as a whole: the tip box cleared beside it
    // is not stored either. The Tools page comes later in the list and is stored all the same.
    startup.SetDlgItemText(3142, "25");
    startup.CheckDlgButton(2540, BST_UNCHECKED);
    Show(kTools).CheckDlgButton(2524, BST_UNCHECKED);
    Close(true);
    EXPECT_EQ(prefs->mFilesInMRU, 8);
    EXPECT_EQ(prefs->mEnableTip, 1) << "nothing of the Startup page";
    EXPECT_EQ(prefs->mAutoAlign, 0) << "the other pages are stored";
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "Number of files in MRU list must be 0-20");
}

TEST_F(OptionsTest, StartupFlexAndSectionalSetTheBuilderBox)
{
    Open();
    COptionPage& page = Show(kStartup);
    // The stored mode is the button's distance from 2881, so 2884 gives 3. Choosing 2887 first
    // ticks box 2615, which shows that the second choice really clears it.
    page.CheckRadioButton(2881, 2887, 2887);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(2887, BN_CLICKED), 0);
    EXPECT_EQ(page.IsDlgButtonChecked(2615), BST_CHECKED);
    page.CheckRadioButton(2881, 2887, 2884);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(2884, BN_CLICKED), 0);
    EXPECT_EQ(page.IsDlgButtonChecked(2615), BST_UNCHECKED);
    Close(true);
    EXPECT_EQ(prefs->mStartupMode, 3);
    EXPECT_EQ(prefs->mSectionalBuilder, 0);
}

TEST_F(OptionsTest, ToolsPageStoresTheMovingLimitAndTheParallelDistance)
{
    doc->SetUnitMode(7);
    doc->mParallelDistance = 0.05;
    Open();
    COptionPage& page = Show(kTools);
    // The 1 typed here is expected back as 2, so the preference is not simply the number in the
    // field.
    page.SetDlgItemText(2816, "1");
    // The text names its own unit. The distance belongs to the document, not to the preferences,
    // yet the same OK stores it.
    page.SetDlgItemText(2812, "0.1 m");
    Close(true);
    EXPECT_EQ(prefs->mMovingObjectLimit, 2);
    EXPECT_NEAR(doc->mParallelDistance, 0.1, 1e-12);
}

// "Reference points" chooses a new colour: its swatch shows it, and OK changes that colour alone
// (every slot is written back, the others unchanged).
TEST_F(OptionsTest, ColorsChangeOnlyTheChosenSlotAndPaintSwatches)
{
    // Kinds and page slots are numbered differently: this kind, 10, is slot 11 on the page, the
    // one button 2666 opens.
    constexpr int kReferencePointKind = 10;
    std::vector<COLORREF> before;
    for (int kind = 0; kind < CWZPreferences::kNamedObjectKinds; ++kind)
        before.push_back(prefs->GetObjectTypeColor(kind));
    const COLORREF routing = prefs->mRoutingColor;
    Open();
    COptionPage& page = Show(kColors);
    EXPECT_EQ(CFormColors::SwatchRect(11), CRect(310, 97, 335, 117));
    EXPECT_EQ(CFormColors::SwatchRect(19), CRect(65, 279, 90, 299));
    EXPECT_EQ(CFormColors::SlotOfButton(2666), 11);

    // The hook and the steps must be in place before the click, because the click does not return
    // until the colour dialog has closed. The steps end by pressing its OK, which lets the loop
    // finish.
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, qvx::test::ColourDialogSteps::Run, nullptr, 0);
    qvx::test::ColourDialogSteps::steps = [](HWND colours) {
        SetDlgItemText(colours, COLOR_RED, "1");
        SetDlgItemText(colours, COLOR_GREEN, "2");
        SetDlgItemText(colours, COLOR_BLUE, "3");
        SendMessage(colours, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(colours, IDOK)));
    };
    user::InjectMouseMove(1, 1); // something for the dialog's loop to take
    page.SendMessage(WM_COMMAND, MAKEWPARAM(2666, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(2666)->m_hWnd));
    UnhookWindowsHookEx(hook);
    // The steps are shared by the whole program, so they are emptied here in case the hook did not
    // use them up.
    qvx::test::ColourDialogSteps::steps = nullptr;
    // The pixel below exists once the dialog is visible and painted, so both calls come before it
    // is read.
    dialog->ShowWindow(SW_SHOW);
    user::PaintAll();
    const CRect swatch = CFormColors::SwatchRect(11);
    EXPECT_EQ(user::GetWindowPixel(page.m_hWnd, swatch.CenterPoint().x, swatch.CenterPoint().y), RGB(1, 2, 3));
    EXPECT_EQ(prefs->GetObjectTypeColor(kReferencePointKind), before[kReferencePointKind]) << "nothing before OK";

    Close(true);
    for (int kind = 0; kind < CWZPreferences::kNamedObjectKinds; ++kind) {
        const COLORREF expected = kind == kReferencePointKind ? RGB(1, 2, 3) : before[static_cast<std::size_t>(kind)];
        EXPECT_EQ(prefs->GetObjectTypeColor(kind), expected) << CWZPreferences::ObjectTypeColorNames[kind];
    }
    EXPECT_EQ(prefs->mRoutingColor, routing);
    // The colour is also looked up in the profile, as one number: RGB(1, 2, 3) is 1 + 2 * 256 + 3
    // * 65536 = 197121. The fallback -1 can't equal it.
    EXPECT_EQ(app->GetProfileInt("Preferences", "ObjectTypeColorReferencePoint4", -1), static_cast<int>(RGB(1, 2, 3)));
}

// The 3D page's information line: the promise until a 3D context was made, then what it offered.
TEST_F(OptionsTest, TheOpenGLPageShowsTheDeviceOnceA3DContextWasMade)
{
    // The recorded limits belong to the whole program, so this test relies on no earlier one
    // having recorded them.
    ASSERT_EQ(RecordedGLDeviceLimits().maxTextureSize, 0) << "no context in this test program yet";
    // Each call cancels the dialog after reading the line, so an Open has to come before the next
    // one. The text is copied out before the window goes.
    const auto infoLine = [&] {
        CString text;
        Show(kOpenGL).GetDlgItem(3099)->GetWindowText(text);
        Close(false);
        return std::string(text.GetString());
    };
    Open();
    EXPECT_EQ(infoLine(), "Once you have switched to 3D, this field will show device info");

    COffscreenGLContext context;
    // Without a GL context the second half can't run; the line for the empty case has already been
    // checked by then.
    if (!context.Create(1, 1))
        GTEST_SKIP() << "no GL context on this machine";
    // The limits are read from the context just created, so this must follow Create and come
    // before the dialog is opened again.
    RecordGLDeviceLimits();
    const GLDeviceLimits limits = RecordedGLDeviceLimits();
    ASSERT_GT(limits.maxTextureSize, 0);
    Open();
    EXPECT_EQ(infoLine(), "Maximum texture size: " + std::to_string(limits.maxTextureSize) +
                              "    Depth buffer width: " + std::to_string(limits.depthBits) + " bits");
    EXPECT_GE(limits.depthBits, 16);
}
