// The diagnostics dialog and the reference-point window on the headless desktop, driven by clicks
// on their controls.

#include "document/tests/DocFixture.h"
#include "foundation/LogFile.h"
#include "foundation/RecordPool.h"
#include "platform/user/Controls.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "render3d/StarCatalogue.h"
#include "testsupport/TempFolder.h"
#include "track/line/WZLine.h"
#include "ui/system/CDiagnosticsDlg.h"
#include "ui/system/CReferencePointDlg.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

// Gives each test its own headless desktop and document, both made after the base fixture is set
// up and gone before it is torn down.
class SupportWindowTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
    }
    void TearDown() override
    {
        // The desktop goes first, so the document still exists while the desktop is taken down.
        desktop.reset();
        // GetDlgItem makes temporary CWnd objects for controls without a permanent one; dropping
        // them here keeps them from carrying over into the next test.
        CWnd::DeleteTempMap();
        doc.reset();
        DocTest::TearDown();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
};

// Runs the test's steps on the open dialog; the steps end it.
class DrivenDiagnostics : public CDiagnosticsDlg {
public:
    // The steps run inside DoModal, while the dialog is being initialised. They must end with an
    // accepted Close, or DoModal would wait for input that never comes.
    DrivenDiagnostics(CDocInfo* doc, std::function<void(DrivenDiagnostics&)> steps)
        : CDiagnosticsDlg(doc), mSteps(std::move(steps))
    {
    }
    void Click(int id) { ::SendMessage(GetDlgItem(id)->m_hWnd, BM_CLICK, 0, 0); }
    bool Checked(int id) { return IsDlgButtonChecked(id) == BST_CHECKED; }
    bool Enabled(int id) { return GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Sends OK as the button would. A refused value leaves the dialog open, and the steps go on
    // after the call.
    void Close() { SendMessage(WM_COMMAND, IDOK, 0); }

protected:
    BOOL OnInitDialog() override
    {
        // The base class fills the controls first, so the steps find the current settings in them.
        const BOOL result = CDiagnosticsDlg::OnInitDialog();
        mSteps(*this);
        return result;
    }

private:
    std::function<void(DrivenDiagnostics&)> mSteps;
};

constexpr int kEnableProfiling = 3490, kMaxFrames = 3672, kShowTracker = 3491, kShowMiniTracker = 3487,
              kShowConnected = 3480, kMultiThreaded = 3472, kStarChart = 3485, kStarMagnitude = 3669,
              kPixelFormat = 3670, kEditScript = 477, kLogFolder = 3673;

} // namespace

TEST_F(SupportWindowTest, ProfilerControlsFollowEnableAndTheTrackersExcludeEachOther)
{
    // Profiling off with the mini tracker on is the starting point: the three dependent controls
    // must stay disabled until the profiling box is clicked.
    prefs->mShowConnectedObjects = 1;
    prefs->mEnableProfiling = 0;
    prefs->mShowMiniTracker = 1;
    DrivenDiagnostics dialog(doc.get(), [](DrivenDiagnostics& d) {
        EXPECT_TRUE(d.Checked(kShowConnected));
        for (int id : {kMaxFrames, kShowTracker, kShowMiniTracker})
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.Click(kEnableProfiling);
        for (int id : {kMaxFrames, kShowTracker, kShowMiniTracker})
            EXPECT_TRUE(d.Enabled(id)) << id;
        // Each click turns one tracker on and must clear the other. The mini tracker is clicked
        // last, so OK stores it as 1 and the full tracker as 0.
        d.Click(kShowTracker);
        EXPECT_FALSE(d.Checked(kShowMiniTracker));
        d.Click(kShowMiniTracker);
        EXPECT_FALSE(d.Checked(kShowTracker));
        d.Close();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(prefs->mEnableProfiling, 1);
    EXPECT_EQ(prefs->mShowMiniTracker, 1);
    EXPECT_EQ(prefs->mShowProfileTracker, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SupportWindowTest, MultiThreadingChangeAsksForARestartAndIsStoredForIt)
{
    prefs->mMultiThreaded = 0;
    CAppProfile profile(CWZPreferences::kDefaultApplication);
    profile.SetRegistryKey(CWZPreferences::kDefaultCompany);
    // Reads the stored choice afresh at each call, with 0 when none has been written, so it can be
    // checked again after the dialog is reopened.
    const auto stored = [&] { return profile.GetProfileInt(CWZPreferences::kPreferencesSection, "MultiThreaded", 0); };
    DrivenDiagnostics dialog(doc.get(), [](DrivenDiagnostics& d) {
        d.Click(kMultiThreaded);
        d.Close();
    });
    dialog.mProfile = &profile;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "You must restart Quorvantis for multi-threading to change.");
    EXPECT_EQ(prefs->mMultiThreaded, 0) << "the running program keeps its threads";
    EXPECT_EQ(stored(), 1u);

    // Opened again, the box shows the stored choice, so closing does not undo it.
    DrivenDiagnostics again(doc.get(), [](DrivenDiagnostics& d) {
        EXPECT_TRUE(d.Checked(kMultiThreaded));
        d.Close();
    });
    again.mProfile = &profile;
    ASSERT_EQ(again.DoModal(), IDOK);
    // The running value was still 0 when the dialog reopened, so a box filled from prefs would
    // have written 0 back.
    EXPECT_EQ(stored(), 1u);
}

TEST_F(SupportWindowTest, NumbersOutsideTheirRangesKeepTheDialogOpen)
{
    struct Case {
        int id;
        const char* refused;
        const char* accepted;
        const char* message;
    };
    // The rows pair the first value outside a limit with the limit itself, so a range check that
    // is off by one fails: 1001 against 1000, -1 against 0.
    const Case cases[] = {
        {kPixelFormat, "1001", "1000", "Enter an integer between 0 and 1000."},
        {kPixelFormat, "-1", "0", "Enter an integer between 0 and 1000."},
        {kMaxFrames, "100001", "100000", "Enter an integer between 0 and 100000."},
    };
    for (const Case& c : cases) {
        boxes.clear();
        DrivenDiagnostics dialog(doc.get(), [&](DrivenDiagnostics& d) {
            // The click flips the profiling state that the last accepted OK stored, so it
            // alternates from case to case. The place of the kMaxFrames row therefore decides
            // whether its control is enabled when the number is entered.
            d.Click(kEnableProfiling);
            d.SetDlgItemText(c.id, c.refused);
            // This OK must be refused with a single message; the steps then carry on in the same
            // dialog, and the second OK ends it.
            d.Close();
            ASSERT_EQ(boxes.size(), 1u) << c.refused;
            EXPECT_EQ(boxes[0], c.message);
            d.SetDlgItemText(c.id, c.accepted);
            d.Close();
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.refused;
        EXPECT_EQ(c.id == kPixelFormat ? prefs->mPixelFormat : prefs->mProfileFrames, std::atoi(c.accepted));
    }
}

TEST_F(SupportWindowTest, StarSkyMagnitudeAndScriptGoToTheDocument)
{
    doc->mAnimationScript = "old";
    ASSERT_FALSE(doc->ShowsStarChart());
    DrivenDiagnostics dialog(doc.get(), [](DrivenDiagnostics& d) {
        CString shown;
        d.GetDlgItemText(kStarMagnitude, shown);
        EXPECT_EQ(shown, "6");
        d.Click(kStarChart);
        d.SetDlgItemText(kStarMagnitude, "4.5");
        d.Click(kEditScript);
        d.Close();
    });
    dialog.mEditScript = [](CString& text) {
        text = "print('new')";
        return true;
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(doc->ShowsStarChart());
    EXPECT_DOUBLE_EQ(doc->mStarMagnitudeLimit, 4.5);
    EXPECT_EQ(doc->mAnimationScript, "print('new')");
    EXPECT_TRUE(doc->mModified);

    // A magnitude that is no number keeps the sky's; the sky goes off again.
    DrivenDiagnostics off(doc.get(), [](DrivenDiagnostics& d) {
        // The sky is on from the first dialog, so the same click now turns it off.
        d.Click(kStarChart);
        d.SetDlgItemText(kStarMagnitude, "bright");
        d.Close();
    });
    ASSERT_EQ(off.DoModal(), IDOK);
    EXPECT_FALSE(doc->ShowsStarChart());
    EXPECT_DOUBLE_EQ(doc->mStarMagnitudeLimit, 4.5);
}

TEST_F(SupportWindowTest, OkWithTheStarSkyOnReloadsTheCatalogueWithTheNewLimit)
{
    const qvx::test::TempFolder folder("qvx-diag-stars-");
    std::ofstream(folder / "stars.csv", std::ios::binary) << "RA,Dec,HR,Mag,B-V\n6,0,1,2.0,0\n12,0,2,5.0,0\n";
    // The catalogue is shared by the whole program, so it is emptied before and after to keep its
    // stars out of other tests.
    FreeStarCatalogue();
    ASSERT_EQ(qvx::LoadStarCatalogue(folder.Path().string(), 6.0), 0);
    // Both magnitudes, 2.0 and 5.0, lie within the limit of 6; a limit of 3 later leaves just the
    // first.
    ASSERT_EQ(StarCatalogue().size(), 2u);

    // Opens the dialog, enters the limit and closes with OK. toggleSky flips the sky's state,
    // which the document keeps between calls.
    auto closeWith = [&](bool toggleSky, const char* magnitude) {
        DrivenDiagnostics dialog(doc.get(), [&](DrivenDiagnostics& d) {
            if (toggleSky)
                d.Click(kStarChart);
            d.SetDlgItemText(kStarMagnitude, magnitude);
            d.Close();
        });
        dialog.mStarFolder = folder.Path().string().c_str();
        ASSERT_EQ(dialog.DoModal(), IDOK);
    };
    // The sky off: the loaded table stays as it is.
    closeWith(false, "3");
    EXPECT_EQ(StarCatalogue().size(), 2u);
    // Switched on with a brighter limit: the table is read again from the folder, the faint star gone.
    closeWith(true, "3");
    ASSERT_EQ(StarCatalogue().size(), 1u);
    EXPECT_FLOAT_EQ(StarCatalogue()[0].magnitude, 2.0f);
    // A changed file is picked up on the next OK, not only a changed limit.
    std::ofstream(folder / "stars.csv", std::ios::binary) << "1,0,1,1.0,0\n2,0,1,1.5,0\n3,0,1,2.5,0\n";
    // The sky is still on and the limit still 3, so only the new file can explain the change; its
    // magnitudes 1.0, 1.5 and 2.5 all pass.
    closeWith(false, "3");
    EXPECT_EQ(StarCatalogue().size(), 3u);
    FreeStarCatalogue();
}

TEST_F(SupportWindowTest, ANewLogFolderIsMadeAndKept)
{
    // The log folder is a program-wide setting, so the old one is remembered and put back at the
    // end.
    const std::string before = GetLogFolder();
    const std::string folder = mFolder + "/logs/here";
    DrivenDiagnostics dialog(doc.get(), [&](DrivenDiagnostics& d) {
        d.SetDlgItemText(kLogFolder, folder.c_str());
        d.Close();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(GetLogFolder(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(boxes.empty());
    LogFile::SetPath(before.empty() ? nullptr : before.c_str());
}

TEST_F(SupportWindowTest, DistancesFromAReferencePointInPlanAndIn3D)
{
    WZLine line(doc.get());
    // From the origin to (3, 4, 12) is sqrt(9 + 16 + 144) = 13, and without the height sqrt(9 +
    // 16) = 5. The third figure, 6.5, is the distance to the midpoint (1.5, 2, 6).
    line.mStart = WZVector3(3.0, 4.0, 12.0);
    line.mEnd = WZVector3(0.0, 0.0, 0.0);
    const WZVector3 origin(0.0, 0.0, 0.0);
    const auto in3D = ReferenceDistances(origin, line, true);
    const auto inPlan = ReferenceDistances(origin, line, false);
    EXPECT_DOUBLE_EQ(in3D[0], 13.0);
    EXPECT_DOUBLE_EQ(inPlan[0], 5.0);
    EXPECT_DOUBLE_EQ(in3D[1], 0.0);
    EXPECT_DOUBLE_EQ(in3D[2], 6.5);
}

TEST_F(SupportWindowTest, ReferenceWindowListsPointsAndFollowsTheSelection)
{
    // The mark keeps its default position; the distances of 13 and 0 expected below hold only if
    // that is the origin.
    auto* mark = new WZReferencePoint(doc.get());
    mark->mName = "Corner";
    doc->AssignObjectNumber(mark, TRUE, nullptr);
    doc->AddObject(mark, TRUE, FALSE);
    auto* line = new WZLine(doc.get());
    line->mStart = WZVector3(3.0, 4.0, 12.0);
    line->mEnd = WZVector3(0.0, 0.0, 0.0);
    doc->AssignObjectNumber(line, TRUE, nullptr);
    doc->AddObject(line, TRUE, FALSE);

    bool closed = false;
    CReferencePointDlg* window = CReferencePointDlg::Open(*doc, nullptr, nullptr, [&] { closed = true; });
    ASSERT_NE(window, nullptr);
    CExtListCtrl& list = window->List();
    // The line is in the document too but is no reference point, so a single row is listed.
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "Corner");
    EXPECT_EQ(list.GetItemText(0, 1), "") << "nothing selected: no distances";

    doc->SelectObject(line, TRUE, FALSE, TRUE);
    // Tells the window of the new selection; the distance columns must be filled by the time the
    // call returns.
    window->SendMessage(qvx::kMsgObjectSelected, 0, 0);
    // Comparing with the text from FormatLength keeps the test independent of the document's units
    // and decimals.
    EXPECT_EQ(list.GetItemText(0, 1), doc->FormatLength(13.0));
    EXPECT_EQ(list.GetItemText(0, 2), doc->FormatLength(0.0));

    ::SendMessage(window->GetDlgItem(2740)->m_hWnd, BM_CLICK, 0, 0);
    // The click switches from 3D to plan, so the height of 12 drops out and the distance falls
    // from 13 to 5.
    EXPECT_FALSE(window->In3D());
    EXPECT_EQ(list.GetItemText(0, 1), doc->FormatLength(5.0));

    window->Close();
    EXPECT_TRUE(closed);
}
