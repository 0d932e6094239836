// The turnout's page and its label page as windows on the headless desktop: the preview drawn
// into the page, the "Custom..." button by preference and plug-in, typed values applied on OK.

#include "document/tests/DocFixture.h"
#include "objects/WZSymbol.h"
#include "platform/mfc/DC.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "testsupport/TempFolder.h"
#include "track/turnout/CWZTurnoutPropertyPage.h"
#include "track/turnout/CWZTurnoutSymbolPage.h"
#include "track/turnout/WZTurnout.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

// Shows the pages in real sheets on a headless desktop. The desktop is created before the turnout
// and its windows, and TearDown lets go of the turnout first, then the desktop.
class TurnoutPagesWindowTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        turnout = std::make_unique<WZTurnout>(doc.get());
        turnout->SetLayer(doc->mCurrentLayer, TRUE);
        turnout->Rebuild();
    }
    void TearDown() override
    {
        turnout.reset();
        desktop.reset();
        // GetDlgItem hands out temporary wrappers around window handles. They are dropped once the
        // desktop is gone, so none carries a dead handle into the next test.
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // Opens a modeless sheet with the page, lets look see it open, then presses OK; true when the
    // sheet closed.
    template <class Look>
    bool RunSheet(CPropertyPage& page, Look look)
    {
        // The sheet is local while the page belongs to the caller, so the window has to be gone
        // before this method returns.
        CPropertySheet sheet("Properties");
        sheet.AddPage(&page);
        if (!sheet.Create())
            return false;
        // Handles the messages still waiting after creation, so that look meets a page that is
        // fully set up.
        user::PumpPending();
        look();
        sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        // A page that refuses its values keeps the sheet open, and the handle then stays set. The
        // result is taken here, before Cancel, so it tells whether OK was accepted.
        const bool closed = sheet.m_hWnd == nullptr;
        if (!closed)
            sheet.PressButton(PSBTN_CANCEL);
        return closed;
    }
    // Tests the control's own style bit. IsWindowVisible would also depend on every parent window
    // being shown.
    bool Visible(CWnd& page, int id) const
    {
        CWnd* item = page.GetDlgItem(id);
        return item != nullptr && (item->GetStyle() & WS_VISIBLE) != 0;
    }
    bool Enabled(CWnd& page, int id) const
    {
        CWnd* item = page.GetDlgItem(id);
        return item != nullptr && item->IsWindowEnabled();
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZTurnout> turnout;
};

// Control numbers as the page's dialog uses them; they have to stay in step with it.
constexpr int kCustom = 3122;
constexpr int kName = 3174;
constexpr int kNormal = 3232;

} // namespace

TEST_F(TurnoutPagesWindowTest, ThePreviewDrawsTheWorkingCopyAndOkAppliesTheTypedValues)
{
    const CString before = turnout->GetData().name;
    CWZTurnoutPropertyPage page(*turnout, *doc);
    int previewInk = 0;
    CString shownName;
    // Runs while the sheet is open. A failing ASSERT in here leaves only the lambda, so the sheet
    // is still closed by RunSheet.
    EXPECT_TRUE(RunSheet(page, [&] {
        page.GetDlgItemText(kName, shownName);
        const CRect area = page.PreviewArea();
        ASSERT_GT(area.Width(), 50);
        ASSERT_GT(area.Height(), 20);
        // Forces the pending paint at once; without it the pixels read below might not be drawn
        // yet.
        page.UpdateWindow();
        CClientDC dc(&page);
        // The background colour is sampled one pixel inside the corner, so the count relies on the
        // drawing leaving that corner clear.
        const COLORREF background = dc.GetPixel(area.left + 1, area.top + 1);
        for (int x = area.left; x < area.right; ++x)
            for (int y = area.top; y < area.bottom; ++y)
                previewInk += dc.GetPixel(x, y) != background ? 1 : 0;
        // Typed only after the pixels are counted, so the ink comes from the turnout as it was
        // opened.
        page.SetDlgItemText(kName, "Yard lead");
        page.SetDlgItemText(kNormal, doc->FormatLength(0.3));
    }));
    EXPECT_EQ(shownName, before);
    EXPECT_GT(previewInk, 50) << "the turnout drawn in the page";
    EXPECT_EQ(turnout->GetData().name, "Yard lead");
    // The length travels as text in the document's format, so it comes back rounded.
    EXPECT_NEAR(turnout->GetData().normalLength, 0.3, 1e-3);
}

TEST_F(TurnoutPagesWindowTest, CustomIsHiddenWithThePreferenceOffAndDisabledWithATipWithoutAPlugIn)
{
    // The enabled column counts only where the button is visible: in the first case the button is
    // hidden and its value is not compared.
    const struct {
        bool allowed;
        bool plugIn;
        bool visible;
        bool enabled;
    } cases[] = {{false, true, false, true}, {true, false, true, false}, {true, true, true, true}};
    qvx::test::TempFolder folder;
    ::chmod(folder.Path().c_str(), 0755);
    std::filesystem::copy_file(TURNOUT_TEST_PLUGIN, folder.File(qvx::turnout::kPlugInFileName));
    ::chmod(folder.File(qvx::turnout::kPlugInFileName).c_str(), 0755);
    qvx::test::TempFolder empty;
    ::chmod(empty.Path().c_str(), 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " plug-in " << c.plugIn);
        // Set before the page is built, so each case opens a fresh page under its own preference.
        prefs->mAllowCustomTurnouts = c.allowed;
        CWZTurnoutPropertyPage page(*turnout, *doc);
        // The plug-in folder is chosen before the sheet opens, because the button's state is read
        // as soon as it is up.
        page.UsePlugInFolder((c.plugIn ? folder : empty).Path().string() + "/");
        bool visible = false;
        bool enabled = false;
        RunSheet(page, [&] {
            visible = Visible(page, kCustom);
            enabled = Enabled(page, kCustom);
        });
        EXPECT_EQ(visible, c.visible);
        if (c.visible) {
            EXPECT_EQ(enabled, c.enabled);
        }
        // The tip has to give the reason only when the button is shown but cannot be used.
        if (c.allowed && !c.plugIn) {
            EXPECT_EQ(page.CustomTip(), "No turnout calculation plug-in is installed.");
        }
    }
    prefs->mAllowCustomTurnouts = 0;
}

TEST_F(TurnoutPagesWindowTest, TheSymbolPageListsFontsAndStoresTheLabelAndTheDocumentsSwitch)
{
    WZSymbol& label = *turnout->GetSymbol();
    label.mText = "A";
    label.mFontName = "DejaVu Sans";
    CWZTurnoutSymbolPage page(CWZTurnoutSymbolPage::kCaptionLeft);
    page.Bind(label, *doc);
    // Starts off, so that the true expected at the end can only come from the check box.
    doc->mSymbolDisplay = false;
    int fonts = 0;
    CString selected;
    // Starts with the opposite of the expected answer, so the check fails if the look step never
    // runs.
    bool distanceEnabled = true;
    EXPECT_TRUE(RunSheet(page, [&] {
        fonts = static_cast<int>(page.SendDlgItemMessage(3213, CB_GETCOUNT, 0, 0));
        page.GetDlgItemText(3213, selected);
        distanceEnabled = Enabled(page, 3300);
        page.SetDlgItemText(2891, "West 3");
        page.CheckDlgButton(3031, BST_CHECKED);
        page.CheckDlgButton(3214, BST_CHECKED);
    }));
    EXPECT_GT(fonts, 1);
    EXPECT_EQ(selected, "DejaVu Sans");
    EXPECT_FALSE(distanceEnabled) << "centred labels have no distance";
    EXPECT_EQ(label.mText, "West 3");
    EXPECT_TRUE(label.mBold);
    EXPECT_TRUE(doc->mSymbolDisplay);
}

TEST_F(TurnoutPagesWindowTest, TheHandButtonsTipSaysWhatAClickMakesOrWhichRouteItEdits)
{
    constexpr int kHand = 3242;
    constexpr int kType = 3298;
    CWZTurnoutPropertyPage page(*turnout, *doc);
    // Read before the page opens, as the expected tips depend on the hand the turnout starts with.
    const bool left = turnout->IsLeftRoute();
    CString first;
    CString flipped;
    CString wye;
    CString wyeFlipped;
    RunSheet(page, [&] {
        first = page.TipOf(kHand);
        // SendMessage returns only after the page has handled the click, so the next tip is
        // already the new one.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(kHand, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(kHand)->m_hWnd));
        flipped = page.TipOf(kHand);
        // Setting a combo box's selection by message does not notify its parent, so the change
        // notice is sent by hand on the next line. The type value doubles as the list index.
        page.SendDlgItemMessage(kType, CB_SETCURSEL, WZTurnoutData::Wye, 0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(kType, CBN_SELCHANGE), reinterpret_cast<LPARAM>(page.GetDlgItem(kType)->m_hWnd));
        // A new type starts on its left route.
        wye = page.TipOf(kHand);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(kHand, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(kHand)->m_hWnd));
        wyeFlipped = page.TipOf(kHand);
    });
    // The tip names the result of the next click, not the present state: a left turnout first
    // offers "Make right turnout" and, once flipped, "Make left turnout".
    EXPECT_EQ(first, left ? "Make right turnout" : "Make left turnout");
    EXPECT_EQ(flipped, left ? "Make left turnout" : "Make right turnout");
    EXPECT_EQ(wye, "Edit right route");
    EXPECT_EQ(wyeFlipped, "Edit left route");
}
