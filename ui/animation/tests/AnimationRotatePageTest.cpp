// The older step's page on a sheet of the headless desktop: a turn shows its angle alone, a move's
// limits are places in the document's coordinates, the two sets of values are kept apart, and a
// script step has no page.

#include "animation/WZAnimationData.h"
#include "document/tests/DesktopDocFixture.h"
#include "objects/WZGroup.h"
#include "platform/user/Desktop.h"
#include "ui/animation/AnimationRotatePage.h"

#include <memory>

namespace {

enum : int { kInitialX = 3322, kInitialY = 3332, kInitialZ = 3333, kLimitMaxX = 3340, kNewMaxX = 3349,
             kActionMax = 3336, kAccelerationRadio = 3116, kColumnX = 3331 };

// Gives each test a numbered group of one point and a turning step, and runs the page on that
// step. The tests type into the controls by id, press OK through RunPage, then look at what the
// record holds.
class AnimationRotatePageTest : public DesktopDocTest {
protected:
    void SetUp() override
    {
        DesktopDocTest::SetUp();
        // With direction -1 a positive typed angle is stored negative: 10 degrees become 10 *
        // -pi/180 = -0.174533 radians.
        prefs->mRotationDirection = -1.0;
        doc = NewDoc();
        group = std::make_unique<WZGroup>(doc.get());
        group->AddMember(NewPoint(*doc, 0.0));
        doc->AssignObjectNumber(group.get(), TRUE, nullptr);
        record.mPhase = "Swing";
        record.mKind = WZAnimationData::kRotate;
    }
    void TearDown() override
    {
        // The group was built on the document, so it goes first, and both go before the base
        // fixture is taken down.
        group.reset();
        doc.reset();
        DesktopDocTest::TearDown();
    }
    // Shows the page, lets act work on it, presses OK and tells whether the sheet closed. The
    // pumps deliver waiting messages, so each step sees the effects of the one before.
    template <class Act> bool RunPage(Act act)
    {
        CAnimationRotatePage page(&record, group.get(), doc.get());
        CPropertySheet sheet("Step");
        sheet.AddPage(&page);
        EXPECT_TRUE(sheet.Create());
        user::PumpPending();
        act(page);
        user::PumpPending();
        sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        const bool closed = sheet.m_hWnd == nullptr;
        // A sheet that is still open after OK is destroyed here, before the local page and sheet
        // go out of scope.
        if (!closed)
            sheet.DestroyWindow();
        return closed;
    }
    static void Type(CPropertyPage& page, int id, const CString& text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        page.SetDlgItemText(id, text);
        user::PumpPending();
    }
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZGroup> group;
    WZAnimationData record;
};

// The new delta's limit is asked for by the end action, yet its field stays disabled until the
// delta itself is no longer zero.
TEST_F(AnimationRotatePageTest, ATurnShowsItsAngleAloneAndStoresDegreesTurnedByTheDirection)
{
    record.mEndActionMax = 2; // set new delta
    EXPECT_TRUE(RunPage([&](CPropertyPage& page) {
        CString heading;
        page.GetDlgItemText(kColumnX, heading);
        EXPECT_STREQ(heading.GetString(), "Angle");
        EXPECT_FALSE(page.GetDlgItem(kInitialY)->IsWindowVisible());
        EXPECT_FALSE(page.GetDlgItem(kNewMaxX)->IsWindowEnabled()) << "no limits without a delta";
        Type(page, kInitialX, "10");
        EXPECT_TRUE(page.GetDlgItem(kNewMaxX)->IsWindowEnabled()) << "a typed delta enables its limits at once";
        Type(page, kNewMaxX, "10");
    }));
    EXPECT_NEAR(record.mInitialVelocity.x, -0.174533, 1e-6);
    EXPECT_NEAR(record.mNewVelocityMax.x, -0.174533, 1e-6);
    EXPECT_FALSE(record.mStoredFlag);
}

TEST_F(AnimationRotatePageTest, AMovesLimitIsAPlaceInTheDocumentsCoordinates)
{
    record.mKind = WZAnimationData::kMove;
    record.mInitialVelocity = WZVector3(0.01, 0.0, 0.0);
    record.mEndActionMax = 1; // stop
    doc->mDisplayOrigin = WZVector3(100.0, 0.0, 0.0);
    EXPECT_TRUE(RunPage([&](CPropertyPage& page) {
        EXPECT_TRUE(page.GetDlgItem(kInitialZ)->IsWindowVisible());
        // The text is written for place 102 while the display origin is at 100, so the stored
        // limit is 102 - 100 = 2. The delta is a difference and must not be shifted.
        Type(page, kLimitMaxX, doc->FormatLength(102.0));
    }));
    EXPECT_NEAR(record.mLimitMaxVec.x, 2.0, 1e-6);
    EXPECT_DOUBLE_EQ(record.mInitialVelocity.x, 0.01) << "the delta is no place";
}

TEST_F(AnimationRotatePageTest, TheTwoSetsKeepTheirOwnValues)
{
    EXPECT_TRUE(RunPage([&](CPropertyPage& page) {
        Type(page, kInitialX, "5");
        page.GotoDlgCtrl(page.GetDlgItem(kAccelerationRadio));
        // The key goes to the control with the focus, so the radio button has to be reached first.
        user::TypeKey(VK_SPACE);
        user::PumpPending();
        CString shown;
        page.GetDlgItemText(kInitialX, shown);
        EXPECT_STREQ(shown.GetString(), "0") << "the acceleration set is shown";
        Type(page, kInitialX, "1");
    }));
    // Both values were typed into the same field; the 5 went to the velocity (-0.087266) and the 1
    // to the acceleration (-0.017453), by the set shown at the time.
    EXPECT_NEAR(record.mInitialVelocity.x, 5.0 * -0.017453292519943295, 1e-9);
    EXPECT_NEAR(record.mInitialAcceleration.x, 1.0 * -0.017453292519943295, 1e-9);
    EXPECT_TRUE(record.mStoredFlag) << "the record remembers the set shown last";
}

TEST_F(AnimationRotatePageTest, AScriptStepHasNoSheet)
{
    record.mKind = WZAnimationData::kScript;
    EXPECT_FALSE(ShowAnimationRotateSheet(record, *group, nullptr));
}

} // namespace
