// The layer's sheet driven by keys on the headless desktop: its refusals and what OK stores.

#include "document/tests/DocFixture.h"
#include "objects/WZTextureRef.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/layers/LayerBallastPage.h"
#include "ui/layers/LayerDialogResources.h"
#include "ui/layers/LayerPropertyPage.h"
#include "ui/layers/LayerQuestionablePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The layer page that, once the sheet has placed it, runs the given user actions on itself and is
// closed with Enter.
class ActedLayerPage : public CWZLayerPropertyPage {
public:
    ActedLayerPage(WZLayer& layer, std::function<void(CWnd&)> act)
        : CWZLayerPropertyPage(layer, false), mAct(std::move(act))
    {
    }

protected:
    static constexpr UINT kAct = WM_APP + 7;
    BOOL OnInitDialog() override
    {
        const BOOL result = CWZLayerPropertyPage::OnInitDialog();
        PostMessage(kAct);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kAct)
            return CWZLayerPropertyPage::WindowProc(message, wParam, lParam);
        mAct(*this);
        user::TypeKey(VK_RETURN);
        return 0;
    }

private:
    std::function<void(CWnd&)> mAct;
};

// Clicks on the superelevation range label, as often as asked.
std::function<void(CWnd&)> ClickRange(int clicks)
{
    return [clicks](CWnd& page) {
        CRect label;
        page.GetDlgItem(qvx::ui::layerpage::kRange)->GetWindowRect(&label);
        for (int i = 0; i < clicks; ++i)
            user::Click(label.left + 3, label.CenterPoint().y);
    };
}

// The gauge stepped down once, another rail colour chosen and the given controls clicked.
std::function<void(CWnd&)> ChangeFields(std::vector<int> clicked)
{
    return [clicked = std::move(clicked)](CWnd& page) {
        if (!clicked.empty()) {
            page.GetDlgItem(qvx::ui::layerpage::kGauge)->SetFocus();
            user::TypeKey(VK_DOWN);
            // The rail colour's popup: Down and Enter choose another colour than the one shown.
            CRect well;
            page.GetDlgItem(qvx::ui::layerpage::kRailColour)->GetWindowRect(&well);
            user::Click(well.CenterPoint().x, well.CenterPoint().y);
            user::TypeKey(VK_DOWN);
            user::TypeKey(VK_RETURN);
        }
        for (int id : clicked) {
            CRect box;
            page.GetDlgItem(id)->GetWindowRect(&box);
            user::Click(box.left + 5, box.CenterPoint().y);
        }
    };
}

// The ballast page, noting at OK which of the lower ballast's and the roadbed's edits were enabled.
class BallastPageProbe : public CLayerBallastPage {
public:
    bool lowerEnabled = false;
    bool roadbedEnabled = false;

protected:
    void OnOK() override
    {
        lowerEnabled = GetDlgItem(qvx::ui::ballastpage::kLowerInnerWidth)->IsWindowEnabled() != FALSE;
        roadbedEnabled = GetDlgItem(qvx::ui::ballastpage::kRoadbedWidth)->IsWindowEnabled() != FALSE;
        CLayerBallastPage::OnOK();
    }
};

class LayerPropertyPageTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        auto* second = new WZLayer(doc.get());
        second->mName = "Second";
        doc->AddLayer(nullptr, second, true);
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // The questionable-track page alone on a sheet: Alt and a letter reach a box (and Tab its edit) or
    // an edit's label, the text is typed over and Enter pressed; Escape after it when the page is
    // expected to refuse. The sheet's result.
    INT_PTR RunQuestionable(WZLayer& layer, char letter, bool box, const std::string& typed, bool refused,
                            bool& changed)
    {
        CPropertySheet sheet("Questionable track");
        CLayerQuestionablePage page(layer);
        sheet.AddPage(&page);
        user::TypeKey(letter, false, false, true);
        if (box)
            user::TypeKey(VK_TAB);
        user::TypeKey(VK_END);
        user::TypeKey(VK_HOME, true);
        user::TypeText(typed);
        user::TypeKey(VK_RETURN);
        if (refused)
            user::TypeKey(VK_ESCAPE);
        const INT_PTR result = sheet.DoModal();
        changed = page.ClearanceSettingsChanged();
        return result;
    }
    bool Saw(const std::string& text) const
    {
        for (const auto& box : boxes) {
            if (box.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
};

TEST_F(LayerPropertyPageTest, ANewLayerMayNotTakeAnotherLayersName)
{
    WZLayer layer(doc.get());
    const CString proposed = layer.mName;
    user::TypeText("  Second ");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(ShowLayerProperties(layer, "New Layer", true, nullptr), IDCANCEL);
    EXPECT_TRUE(Saw("A Layer with the same name already exists"));
    EXPECT_EQ(layer.mName, proposed);
}

TEST_F(LayerPropertyPageTest, TheActiveLayerStaysVisibleAndUnfrozen)
{
    WZLayer copy(*doc->mCurrentLayer);
    user::TypeKey('F', false, false, true);
    user::TypeKey('V', false, false, true);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(ShowLayerProperties(copy, "Modify Layer", false, nullptr), IDOK);
    EXPECT_TRUE(Saw("You cannot mark the Active layer as Frozen."));
    EXPECT_TRUE(Saw("The active layer must be visible."));
    EXPECT_EQ(copy.mFrozen, 0);
    EXPECT_EQ(copy.mVisible, 1);
}

TEST_F(LayerPropertyPageTest, OkStoresTheTrimmedNameSwitchesAndAtLeastASmallRadius)
{
    WZLayer* second = static_cast<WZLayer*>(doc->mLayers.GetTail());
    WZLayer copy(*second);
    // Select the name and type over it, then set Frozen and Never visible in 3D after Always.
    user::TypeKey(VK_END);
    user::TypeKey(VK_HOME, true);
    user::TypeText(" Yard ");
    user::TypeKey('F', false, false, true);
    user::TypeKey('A', false, false, true);
    user::TypeKey('N', false, false, true);
    // The last box clicked by its letter has the focus; the minimum radius comes next.
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_END);
    user::TypeKey(VK_HOME, true);
    user::TypeText("0");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(ShowLayerProperties(copy, "Modify Layer", false, nullptr), IDOK);
    EXPECT_EQ(copy.mName, CString("Yard"));
    EXPECT_EQ(copy.mFrozen, 1);
    EXPECT_EQ(copy.mAlwaysVisible3D, 0);
    EXPECT_EQ(copy.mNeverVisible3D, 1);
    EXPECT_DOUBLE_EQ(copy.mMinRadius, CWZLayerPropertyPage::kSmallestRadius);
    EXPECT_TRUE(boxes.empty());
}

// The page shows the layer's colours, gauge, text display, switches and lengths; OK without a change
// keeps every field (and every digit), and a gauge, a rail colour, the switches and a text button
// changed by the user are stored.
TEST_F(LayerPropertyPageTest, OkStoresTheGaugeTextDisplayAndSwitches)
{
    using namespace qvx::ui::layerpage;
    BYTE WZLayer::* const switches[] = {&WZLayer::mAllowReferencesWhileFrozen, &WZLayer::mHideContourPlaneLines,
        &WZLayer::mSmoothShadeAll, &WZLayer::mPreventTerrainConform, &WZLayer::mDoNotFollowTrack,
        &WZLayer::mHideRailsAndTies, &WZLayer::mHideTies, &WZLayer::mThirdRail, &WZLayer::mFlagBit31};
    const std::vector<int> switchIds = {kReferencesWhileFrozen, kHideContourLines, kSmoothShade, kNoTerrainConform,
        kNoFollowTrack, kHideRails, kHideTies, kThirdRail, kEnforceMinRadius};
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked);
        WZLayer copy(*static_cast<WZLayer*>(doc->mLayers.GetTail()));
        copy.mColor = RGB(12, 34, 56);
        copy.mRailColor = RGB(78, 90, 123);
        copy.mTrackStandard = 1;
        copy.mTextDisplay = 2;
        copy.mMinRadius = 0.4567890123456789;
        copy.mDefaultElevation = 0.0123456789012345;
        for (size_t i = 0; i < std::size(switches); ++i)
            copy.*switches[i] = i % 2;
        std::vector<int> ids;
        if (clicked) {
            ids = switchIds;
            ids.push_back(kTextHiddenFrozen);
        }
        CPropertySheet sheet("Modify Layer");
        ActedLayerPage page(copy, ChangeFields(ids));
        sheet.AddPage(&page);
        ASSERT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(copy.mColor, RGB(12, 34, 56));
        EXPECT_EQ(copy.mRailColor != RGB(78, 90, 123), clicked);
        EXPECT_EQ(copy.mTrackStandard, clicked ? 2 : 1);
        EXPECT_EQ(copy.mTextDisplay, clicked ? 1 : 2);
        EXPECT_EQ(copy.mMinRadius, 0.4567890123456789);
        EXPECT_EQ(copy.mDefaultElevation, 0.0123456789012345);
        for (size_t i = 0; i < std::size(switches); ++i)
            EXPECT_EQ(copy.*switches[i], clicked ? 1 - i % 2 : i % 2) << i;
        EXPECT_TRUE(boxes.empty());
    }
}

// The maximum grade takes 0..100 percent; another number keeps the sheet open with the range message
// (Escape then cancels) and changes nothing.
TEST_F(LayerPropertyPageTest, TheMaximumGradeIsAPercentFromZeroToHundred)
{
    struct Case {
        const char* typed;
        bool taken;
    };
    for (const Case c : {Case{"150", false}, Case{"-1", false}, Case{"100", true}, Case{"0", true}}) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        WZLayer copy(*doc->mCurrentLayer);
        copy.mMaxGrade = 3.0;
        bool changed = false;
        EXPECT_EQ(RunQuestionable(copy, 'M', true, c.typed, !c.taken, changed), c.taken ? IDOK : IDCANCEL);
        EXPECT_EQ(copy.mMaxGrade, c.taken ? std::atof(c.typed) : 3.0);
        EXPECT_EQ(Saw("Enter a number between 0 and 100."), !c.taken);
        EXPECT_EQ(changed, c.taken);
    }
}

// The coupler tolerance is typed in percent and kept as a fraction of 0..1; it alone asks for no new
// clearance check.
TEST_F(LayerPropertyPageTest, TheCouplerToleranceIsClampedAndAsksForNoCheck)
{
    struct Case {
        const char* typed;
        double stored;
    };
    for (const Case c : {Case{"150", 1.0}, Case{"-3", 0.0}, Case{"25", 0.25}}) {
        SCOPED_TRACE(c.typed);
        WZLayer copy(*doc->mCurrentLayer);
        copy.mStopTrainsOnCouplerGap = 1;
        bool changed = true;
        ASSERT_EQ(RunQuestionable(copy, 'T', false, c.typed, false, changed), IDOK);
        EXPECT_DOUBLE_EQ(copy.mCouplerTolerance, c.stored);
        EXPECT_FALSE(changed);
    }
}

// The range label steps 10, 20, 30, 50, 70, 90, 5 and round, and never below the angle shown.
TEST(SuperelevationRange, StepsAndStaysAboveTheAngle)
{
    struct Case {
        int range;
        double angle;
        int next;
    };
    for (const Case c : {Case{10, 0.0, 20}, Case{20, 0.0, 30}, Case{30, 0.0, 50}, Case{50, 0.0, 70}, Case{70, 0.0, 90},
             Case{90, 0.0, 5}, Case{5, 0.0, 10}, Case{0, 0.0, 10}, Case{90, 12.0, 15}, Case{90, 5.0, 5},
             Case{30, 12.0, 50}, Case{90, 41.0, 45}, Case{255, 3.0, 5}}) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.angle);
        EXPECT_EQ(NextSuperelevationRange(c.range, c.angle), c.next);
    }
}

// Clicks on the range label change the range and keep the angle (to the bar's steps); a stored range
// of 0 counts as 5.
TEST_F(LayerPropertyPageTest, TheRangeLabelKeepsTheAngle)
{
    struct Case {
        int range;
        double angle;
        int clicks;
        int storedRange;
        double storedAngle;
    };
    for (const Case c : {Case{10, 4.0, 3, 50, 4.0}, Case{10, 4.0, 0, 10, 4.0}, Case{70, 8.0, 2, 10, 8.0},
             Case{0, 3.0, 0, 5, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.clicks);
        WZLayer copy(*doc->mCurrentLayer);
        copy.mSuperelevate = 1;
        copy.mSuperelevationRange = static_cast<BYTE>(c.range);
        copy.mSuperelevationAngle = c.angle;
        CPropertySheet sheet("Modify Layer");
        ActedLayerPage page(copy, ClickRange(c.clicks));
        sheet.AddPage(&page);
        ASSERT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(copy.mSuperelevationRange, c.storedRange);
        EXPECT_NEAR(copy.mSuperelevationAngle, c.storedAngle, 0.02);
        EXPECT_EQ(copy.mSuperelevate, 1);
    }
}

// OK stores the switches and colours and only the lengths typed; the others keep every digit.
TEST_F(LayerPropertyPageTest, TheBallastPageStoresOnlyTypedLengths)
{
    WZLayer copy(*doc->mCurrentLayer);
    copy.mBallast = 1;
    copy.mSecondBallast = 0;
    copy.mRoadbed = 0;
    copy.mBottomSurface = 0;
    double WZLayer::* const lengths[] = {&WZLayer::mBallastOuterWidth, &WZLayer::mBallastHeight,
        &WZLayer::mLowerBallastInnerWidth, &WZLayer::mLowerBallastOuterWidth, &WZLayer::mLowerBallastHeight,
        &WZLayer::mRoadbedWidth, &WZLayer::mRoadbedHeight};
    for (double WZLayer::* field : lengths)
        copy.*field = 0.0123456789012345;
    const COLORREF roadbed = copy.mRoadbedColor;
    // The second ballast, the roadbed and the bottom surface by their letters; then the inner width.
    user::TypeKey('S', false, false, true);
    user::TypeKey('R', false, false, true);
    user::TypeKey('B', false, false, true);
    user::TypeKey('I', false, false, true);
    user::TypeKey(VK_END);
    user::TypeKey(VK_HOME, true);
    user::TypeText("2");
    user::TypeKey(VK_RETURN);
    CPropertySheet sheet("Modify Layer");
    BallastPageProbe page;
    page.SetLayer(copy, {});
    sheet.AddPage(&page);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    double typed = 0.0;
    ASSERT_TRUE(doc->ParseLength("2", typed));
    EXPECT_DOUBLE_EQ(copy.mBallastInnerWidth, typed);
    for (double WZLayer::* field : lengths)
        EXPECT_EQ(copy.*field, 0.0123456789012345);
    EXPECT_EQ(copy.mBallast, 1);
    EXPECT_EQ(copy.mSecondBallast, 1);
    EXPECT_EQ(copy.mRoadbed, 1);
    EXPECT_EQ(copy.mBottomSurface, 1);
    EXPECT_EQ(copy.mRoadbedColor, roadbed);
    EXPECT_TRUE(page.lowerEnabled);
    EXPECT_TRUE(page.roadbedEnabled);
    EXPECT_TRUE(boxes.empty());
}

// The texture buttons hand the layer's own slots to the texture sheet under their captions; without a
// sheet to hand them to they are off.
TEST_F(LayerPropertyPageTest, TheTextureButtonsEditTheLayersSlots)
{
    WZLayer copy(*doc->mCurrentLayer);
    copy.mBallast = 1;
    copy.mSecondBallast = 1;
    std::vector<std::pair<std::string, std::unique_ptr<WZTextureRef>*>> asked;
    const qvx::ui::LayerTextureEditor editor = [&](const CString& caption, std::unique_ptr<WZTextureRef>& slot, CWnd*) {
        asked.emplace_back(caption.GetString(), &slot);
        return static_cast<INT_PTR>(IDCANCEL);
    };
    for (const bool withEditor : {true, false}) {
        SCOPED_TRACE(withEditor);
        asked.clear();
        user::TypeKey('T', false, false, true);
        user::TypeKey('X', false, false, true);
        user::TypeKey(VK_RETURN);
        CPropertySheet sheet("Modify Layer");
        CLayerBallastPage page;
        page.SetLayer(copy, withEditor ? editor : qvx::ui::LayerTextureEditor{});
        sheet.AddPage(&page);
        ASSERT_EQ(sheet.DoModal(), IDOK);
        if (withEditor) {
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[0].first, "Ballast texture");
            EXPECT_EQ(asked[0].second, &copy.mBallastTexture);
            EXPECT_EQ(asked[1].first, "Lower ballast texture");
            EXPECT_EQ(asked[1].second, &copy.mLowerBallastTexture);
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

// Without ballast the second ballast's edits are off, whatever its box says.
TEST_F(LayerPropertyPageTest, TheLowerBallastNeedsTheUpper)
{
    WZLayer copy(*doc->mCurrentLayer);
    copy.mBallast = 0;
    copy.mSecondBallast = 1;
    copy.mRoadbed = 0;
    user::TypeKey(VK_RETURN);
    CPropertySheet sheet("Modify Layer");
    BallastPageProbe page;
    page.SetLayer(copy, {});
    sheet.AddPage(&page);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(page.lowerEnabled);
    EXPECT_FALSE(page.roadbedEnabled);
    EXPECT_EQ(copy.mSecondBallast, 1);
}

// The cross-section: shapes stacked top down and centred, the bottom line only under the lowest one
// and only with the bottom surface; without roadbed the drawing starts an eighth lower.
TEST(BallastSection, ShapesStackAndOnlyTheLowestGetsTheBottomLine)
{
    using qvx::ui::BallastShape;
    qvx::ui::BallastSection section;
    section.innerWidth = 0.03;
    section.outerWidth = 0.05;
    section.height = 0.005;
    section.lowerInnerWidth = 0.06;
    section.lowerOuterWidth = 0.08;
    section.lowerHeight = 0.006;
    section.roadbedWidth = 0.1;
    section.roadbedHeight = 0.019;
    section.bottomSurface = true;
    const RECT area = {10, 20, 210, 135};
    struct Case {
        bool ballast, second, roadbed;
        std::vector<BallastShape::Part> parts;
    };
    const Case cases[] = {
        {true, true, true, {BallastShape::Part::kBallast, BallastShape::Part::kLowerBallast, BallastShape::Part::kRoadbed}},
        {true, false, true, {BallastShape::Part::kBallast, BallastShape::Part::kRoadbed}},
        {false, true, true, {BallastShape::Part::kRoadbed}},
        {true, true, false, {BallastShape::Part::kBallast, BallastShape::Part::kLowerBallast}},
        {true, false, false, {BallastShape::Part::kBallast}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ballast << c.second << c.roadbed);
        section.ballast = c.ballast;
        section.secondBallast = c.second;
        section.roadbed = c.roadbed;
        const auto shapes = qvx::ui::LayoutBallastSection(section, area);
        ASSERT_EQ(shapes.size(), c.parts.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(shapes[i].part, c.parts[i]);
            EXPECT_EQ(shapes[i].bottomLine, i + 1 == shapes.size());
            EXPECT_EQ(shapes[i].corners[0].x + shapes[i].corners[1].x, 220);
            if (i > 0) {
                EXPECT_EQ(shapes[i].corners[0].y, shapes[i - 1].corners[3].y);
            }
        }
        if (!shapes.empty()) {
            EXPECT_EQ(shapes[0].corners[0].y, c.roadbed ? 26 : 39);
        }
    }
    // Scale: min(0.9 * (200 - 20) / 0.1, 100 / 0.03) = 1620 pixels a metre, so the roadbed is 162 wide;
    // without roadbed the top is 26 + 100 / 8, rounded half up.
    section.ballast = section.secondBallast = section.roadbed = true;
    const auto shapes = qvx::ui::LayoutBallastSection(section, area);
    EXPECT_EQ(shapes[2].corners[1].x - shapes[2].corners[0].x, 162);
    section.bottomSurface = false;
    EXPECT_FALSE(qvx::ui::LayoutBallastSection(section, area).back().bottomLine);
}

} // namespace
