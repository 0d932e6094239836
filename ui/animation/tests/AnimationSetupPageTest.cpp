// The "Motion" page of an animation step: how it shows and reads turn rates, headings and lengths,
// and the page itself on a sheet of the headless desktop, driven with keys: what a virtual move and
// a zero delta enable, refused values that keep the page open and the record as it was.

#include "animation/WZAnimation.h"
#include "document/tests/DesktopDocFixture.h"
#include "objects/WZGroup.h"
#include "platform/user/Desktop.h"
#include "ui/animation/AnimationSetupPage.h"
#include "ui/animation/StepValueText.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using qvx::ui::StepValueFormat;

enum : int { kPeriodEdit = 3321, kVirtualCheck = 3418, kDeltaEdit = 3467, kAccelerationEdit = 3330,
             kLimitMaxEdit = 2811, kLimitMinEdit = 2808, kNewDeltaMaxEdit = 3468 };

// Holds a turning step that the tests own themselves and never put in the group's list. The page
// works on that record directly, so a test can run it several times in a row and compare the
// fields after each OK.
class AnimationSetupPageTest : public DesktopDocTest {
protected:
    void SetUp() override
    {
        DesktopDocTest::SetUp();
        doc = NewDoc();
        group = std::make_unique<WZGroup>(doc.get());
        group->AddMember(NewPoint(*doc, 0.0));
        doc->AssignObjectNumber(group.get(), TRUE, nullptr);
        record = std::make_unique<WZAnimation>(group.get());
        record->mKind = WZAnimation::kRotate;
        record->mPhase = "First phase";
    }
    void TearDown() override
    {
        // Taken down in reverse order of making: the step was built on the group and the group on
        // the document.
        record.reset();
        group.reset();
        doc.reset();
        DesktopDocTest::TearDown();
    }
    // Shows the page on a modeless sheet, lets act work on it, then presses OK; true when the sheet
    // closed (the page took every value).
    template <class Act> bool RunPage(Act act)
    {
        CAnimationSetupPage page(record.get(), group.get(), doc.get());
        // Declared after the page, so it is destroyed first and the page it holds is still there
        // at that time.
        CPropertySheet sheet("Step");
        sheet.AddPage(&page);
        EXPECT_TRUE(sheet.Create());
        user::PumpPending();
        act(page);
        user::PumpPending();
        sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        // A window that is still there means that the page refused a value; it is then destroyed
        // by hand, so that no sheet is left over for the next run.
        const bool closed = sheet.m_hWnd == nullptr;
        if (!closed)
            sheet.DestroyWindow();
        return closed;
    }
    // Moves the focus to the field and lets that settle before the text changes. The second pump
    // lets the page react to the new text, so a caller can check at once what it enabled.
    static void Type(CPropertyPage& page, int id, const char* text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
        page.SetDlgItemText(id, text);
        user::PumpPending();
    }
    static CString Text(CPropertyPage& page, int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZGroup> group;
    std::unique_ptr<WZAnimation> record;
};

// Takes each text through a full round: read to a stored value, shown as text, and read again. The
// last step catches a sign or an offset that is applied in one direction only.
TEST_F(AnimationSetupPageTest, ValuesShowAndReadByKind)
{
    std::unique_ptr<CDocInfo> metres = NewDoc();
    struct Case {
        StepValueFormat format;
        const char* typed;
        double stored;
        const char* shown;
    };
    // Keeps the default direction, which turns the sign: 10 is stored as -0.174533. The next one
    // has direction 1 and stores the same text as +0.174533.
    StepValueFormat clockwise;
    StepValueFormat anticlockwise;
    anticlockwise.direction = 1.0;
    StepValueFormat heading;
    heading.kind = StepValueFormat::kHeading;
    StepValueFormat length;
    length.kind = StepValueFormat::kLength;
    StepValueFormat position = length;
    // Reading takes the offset away, so the text for 100 is stored as 100 - 100 = 0.
    position.offset = 100.0;
    // A NaN as the stored value or a null as the shown text leaves that check out, and the row is
    // then tested by its round trip alone. A null typed text stands for the document's own writing
    // of length 100.
    const Case cases[] = {
        {clockwise, "10", -0.17453292519943295, "10.000000"},
        {anticlockwise, "10", 0.17453292519943295, "10.000000"},
        {clockwise, "0", 0.0, "0.000000"},
        {heading, "90", std::nan(""), nullptr},
        {position, nullptr, 0.0, nullptr}, // the offset itself, typed as the document writes it
    };
    for (const Case& c : cases) {
        const CString typed = c.typed != nullptr ? CString(c.typed) : metres->FormatLength(100.0);
        SCOPED_TRACE(typed.GetString());
        // Matches no stored value in the table, so a parse that reports success without writing a
        // result fails the comparison below.
        double stored = 99.0;
        ASSERT_TRUE(qvx::ui::ParseStepValue(c.format, typed, *metres, stored));
        if (!std::isnan(c.stored)) {
            EXPECT_NEAR(stored, c.stored, 1e-12);
        }
        const CString shown = qvx::ui::StepValueText(c.format, stored, *metres);
        if (c.shown != nullptr) {
            EXPECT_STREQ(shown.GetString(), c.shown);
        }
        double again = 0.0;
        ASSERT_TRUE(qvx::ui::ParseStepValue(c.format, shown, *metres, again)) << shown.GetString();
        // Looser than the check on the first reading, because the shown text is rounded, for
        // instance to six decimals for a turn rate.
        EXPECT_NEAR(again, stored, 1e-6) << "what is shown reads back as stored";
    }
    // A refused text must leave the output alone. "1o" ends in a letter and may not be read as 1.
    double kept = 7.0;
    EXPECT_FALSE(qvx::ui::ParseStepValue(clockwise, "1o", *metres, kept));
    EXPECT_FALSE(qvx::ui::ParseStepValue(length, "abc", *metres, kept));
    EXPECT_EQ(kept, 7.0);
}

TEST_F(AnimationSetupPageTest, TypedDeltaIsStoredTurnedByTheRotationDirection)
{
    prefs->mRotationDirection = -1.0;
    EXPECT_TRUE(RunPage([&](CPropertyPage& page) { Type(page, kDeltaEdit, "10"); }));
    EXPECT_NEAR(record->mDelta, -0.174533, 1e-6);
    // The second run types nothing. The page shows the stored negative value as positive 10 again,
    // and OK must not replace it with a rounded one.
    EXPECT_TRUE(RunPage([&](CPropertyPage& page) {
        EXPECT_STREQ(Text(page, kDeltaEdit).GetString(), "10.000000");
    }));
    EXPECT_NEAR(record->mDelta, -0.174533, 1e-6) << "an untouched delta keeps its full precision";
}

TEST_F(AnimationSetupPageTest, ZeroDeltaDisablesLimitsAndVirtualMoveTakesTenMilliseconds)
{
    // Both end actions are set to ones that use the limit fields, so the zero delta alone is the
    // reason why these are disabled.
    record->mDelta = 0.0;
    record->mEndActionMax = 2; // set new delta
    record->mEndActionMin = 1; // stop
    // Differs from 10, so the 10 seen later can only come from ticking the virtual move.
    record->mPeriod = 40;
    record->mVirtualMove = false;
    EXPECT_TRUE(RunPage([&](CPropertyPage& page) {
        for (int id : {kLimitMaxEdit, kLimitMinEdit, kNewDeltaMaxEdit})
            EXPECT_FALSE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_TRUE(page.GetDlgItem(kPeriodEdit)->IsWindowEnabled());
        page.GotoDlgCtrl(page.GetDlgItem(kVirtualCheck));
        user::PumpPending();
        user::TypeKey(VK_SPACE);
        user::PumpPending();
        EXPECT_STREQ(Text(page, kPeriodEdit).GetString(), "10");
        EXPECT_FALSE(page.GetDlgItem(kPeriodEdit)->IsWindowEnabled());
    }));
    EXPECT_TRUE(record->mVirtualMove);
    EXPECT_EQ(record->mPeriod, 10);

    // The delta is the one field set anew; the same three controls that were disabled above must
    // now be enabled.
    record->mDelta = 0.1;
    EXPECT_TRUE(RunPage([&](CPropertyPage& page) {
        for (int id : {kLimitMaxEdit, kLimitMinEdit, kNewDeltaMaxEdit})
            EXPECT_TRUE(page.GetDlgItem(id)->IsWindowEnabled()) << id;
    }));
}

// Each case puts one bad value beside a good one. Since the good one may not be stored either, the
// page has to check every field before it changes the record.
TEST_F(AnimationSetupPageTest, RefusedValuesKeepThePageOpenAndTheRecordUnchanged)
{
    // Not zero, since a zero delta would disable the limit fields that the cases type into.
    record->mDelta = 0.5;
    record->mAcceleration = 100.0;
    record->mEndActionMax = 1;
    record->mEndActionMin = 1;
    record->mLimitMax = 1.0;
    record->mLimitMin = 2.0;
    struct Case {
        int id;
        const char* typed;
    };
    // 60000 is a well-formed number that is refused all the same; the other two are no numbers,
    // and "9x" may not pass for its leading digit.
    for (const Case& c : {Case{kAccelerationEdit, "60000"}, Case{kDeltaEdit, "abc"}, Case{kLimitMaxEdit, "9x"}}) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so that a message from an earlier one can't satisfy the check
        // below.
        boxes.clear();
        EXPECT_FALSE(RunPage([&](CPropertyPage& page) {
            Type(page, kLimitMinEdit, "5"); // a good value beside the bad one is not stored either
            Type(page, c.id, c.typed);
        }));
        EXPECT_FALSE(boxes.empty()) << "the user is told why";
        EXPECT_DOUBLE_EQ(record->mDelta, 0.5);
        EXPECT_DOUBLE_EQ(record->mAcceleration, 100.0);
        EXPECT_DOUBLE_EQ(record->mLimitMax, 1.0);
        EXPECT_DOUBLE_EQ(record->mLimitMin, 2.0);
    }
    // Holds the message of the last case, the limit "9x".
    EXPECT_STREQ(boxes.back().c_str(), "The value in the field is not valid.");
}

} // namespace
