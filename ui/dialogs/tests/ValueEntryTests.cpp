// The value entry dialogs run modally on the headless desktop with typed keys.

#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/dialogs/DocumentValueDialogs.h"
#include "ui/dialogs/TypedNumber.h"
#include "ui/dialogs/ValueEntryDialogs.h"

#include <cmath>
#include <optional>
#include <string>

using qvx::ui::ParseTypedNumber;

// Each text is parsed into a value preset to -99, so the test sees both the answer and whether the
// variable was written. One comma counts as the decimal point, and an empty text is accepted as
// zero.
TEST(TypedNumber, AcceptedAndRefusedTexts)
{
    struct Case {
        std::string text;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {"1,5", true, 1.5},
        {"-2.5", true, -2.5},
        {"+3", true, 3.0},
        {"", true, 0.0},
        {".25", true, 0.25},
        {"1,5,5", false, 0.0},  // the second comma stays a comma
        {"1e5", false, 0.0},
        {"1.2.3", false, 0.0},
        {"12a", false, 0.0},
        {" 1", false, 0.0},
        {std::string(400, '9'), false, 0.0},  // overflows to infinity
        {"0." + std::string(10000, '1'), true, 0.1111111111111111},
    };
    for (const Case& c : cases) {
        // The trace shows at most 20 characters, because two of the texts are hundreds or
        // thousands of characters long.
        SCOPED_TRACE(c.text.substr(0, 20));
        // No accepted text yields -99, so finding it afterwards proves that a refused text wrote
        // nothing.
        double value = -99.0;
        EXPECT_EQ(ParseTypedNumber(c.text, value), c.accepted);
        if (c.accepted)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_DOUBLE_EQ(value, -99.0) << "a refused text leaves the value alone";
    }
}

namespace {

// Gives each test its own headless desktop and a new document. DoModal returns only when the
// dialog has ended, so the tests queue their keys first and then run the dialog, which takes them
// in order. The texts of message boxes are read back from boxes.
class ValueEntryTest : public DocTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the desktop and the document, and TearDown takes the
        // desktop away before the base goes.
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
    }
    void TearDown() override
    {
        desktop.reset();
        // Temporary CWnd wrappers stand for windows that went with the desktop. They are dropped
        // here so that none is carried into the next test.
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    // Types over the focused edit's selected text and presses Enter; an Esc queued after it ends a
    // dialog that stayed open.
    static void TypeAndEnter(const std::string& text)
    {
        // An empty text has no key to type over the selection. Without Delete the starting value
        // would stay in the edit and Enter would confirm that instead.
        if (text.empty())
            user::TypeKey(VK_DELETE);
        for (char c : text) {
            // The apostrophe is sent as its virtual key, while the other characters go through
            // TypeText one by one. So "3'" becomes the text 3, then VK_OEM_7, then Enter.
            if (c == '\'')
                user::TypeKey(VK_OEM_7);
            else
                user::TypeText(std::string(1, c));
        }
        user::TypeKey(VK_RETURN);
    }
    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
};

} // namespace

// With a null document the dialog takes plain numbers. A refused text shows a message and keeps
// the dialog open, so the queued Esc ends it and mResult still holds the starting 7.0.
TEST_F(ValueEntryTest, NumberWithoutDocument)
{
    struct Case {
        const char* typed;
        INT_PTR answer;
        double result;
    };
    const Case cases[] = {{"1,5", IDOK, 1.5}, {"-2.5", IDOK, -2.5}, {"", IDOK, 0.0}, {"1e5", IDCANCEL, 7.0},
                          {"1.2.3", IDCANCEL, 7.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared in each round, so that the count below covers this dialog's messages alone.
        boxes.clear();
        CGetDoubleDataDlg dialog("Resize factor", 7.0, nullptr);
        TypeAndEnter(c.typed);
        // Esc is queued for refused texts only. An accepted text ends the dialog at Enter, and the
        // unused key would be left over for the next dialog.
        if (c.answer == IDCANCEL)
            user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(dialog.DoModal(), c.answer);
        EXPECT_DOUBLE_EQ(dialog.mResult, c.result);
        if (c.answer == IDCANCEL) {
            // The assertion stops the test before boxes[0] could read from an empty list.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "Please enter a number.");
        }
    }
}

// With a document the same dialog reads lengths with units. Three feet are 3 * 0.3048 = 0.9144, so
// the result is in metres.
TEST_F(ValueEntryTest, LengthWithDocumentInAnyUnit)
{
    CGetDoubleDataDlg dialog("Enter actual length", 1.0, doc.get());
    TypeAndEnter("3'");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NEAR(dialog.mResult, 0.9144, 1e-12);
}

// Pins both ends of the range: 1 and 999999 are accepted, their neighbours 0 and 1000000 are not.
// The twenty-digit text does not fit even 64 bits and must be refused rather than wrapped to some
// number inside the range.
TEST_F(ValueEntryTest, IntegerRange)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case c : {Case{"0", false}, Case{"1000000", false}, Case{"1", true}, Case{"999999", true},
                         Case{"99999999999999999999", false}}) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        CGetIntDataDlg dialog("Number of segments", 5);
        TypeAndEnter(c.typed);
        // A refused number leaves the dialog open, and this Esc then turns the answer into
        // IDCANCEL.
        if (!c.accepted)
            user::TypeKey(VK_ESCAPE);
        const INT_PTR answer = dialog.DoModal();
        EXPECT_EQ(answer, c.accepted ? IDOK : IDCANCEL);
        if (c.accepted)
            EXPECT_EQ(dialog.mValue, std::stoi(c.typed));
        else
            EXPECT_FALSE(boxes.empty());
    }
}

TEST_F(ValueEntryTest, StringsAndTexts)
{
    CGetStringDataDlg dialog("New name for selected groups", "old", "Rename all selected groups");
    // The long name must come back whole, which a fixed-size buffer between the edit and mValue
    // would not manage.
    TypeAndEnter(std::string(10000, 'n'));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.mValue.GetLength(), 10000);
    EXPECT_EQ(dialog.mValueChanged, 1);

    CString command = "editor file";
    // CTextEntryDlg works on the caller's string through the pointer, so the test checks command
    // itself after each run.
    CTextEntryDlg cancelled(0, 0, &command);
    user::TypeText("more");
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_STREQ(command.GetString(), "editor file") << "Cancel leaves the caller's text";
    // The second dialog uses the same string, and OK must replace the whole of it with the typed
    // text.
    CTextEntryDlg entry(0, 0, &command);
    TypeAndEnter("nano file");
    ASSERT_EQ(entry.DoModal(), IDOK);
    EXPECT_STREQ(command.GetString(), "nano file");
}

// Runs two dialogs on the same document. The first has one bad radius and must store nothing, the
// second changes one radius and must leave the other two in place.
TEST_F(ValueEntryTest, FixedRadiiStoredAllOrNone)
{
    doc->mMinimumRadius = 0.5;
    doc->mVerticalEasementRadius = 1.5;
    doc->mMaxVindralRadius = 2.5;
    {
        // The third radius is refused: none of the three is stored.
        CFixedRadiusDlg dialog(doc.get());
        // The first radius gets a valid new value before the third fails. A dialog that stored
        // field by field would already have written 0.6 when it reached the zero.
        user::TypeText(doc->FormatLength(0.6).str());
        user::TypeKey(VK_TAB);
        user::TypeKey(VK_TAB);
        TypeAndEnter("0");
        user::TypeKey(VK_ESCAPE);
        boxes.clear();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "The radius must be greater than zero");
    }
    // Nothing may have been stored, so the starting values are compared without a tolerance of
    // their own. After the accepted dialog below, 1e-9 allows for the way through formatted text.
    EXPECT_DOUBLE_EQ(doc->mMinimumRadius, 0.5);
    EXPECT_DOUBLE_EQ(doc->mVerticalEasementRadius, 1.5);
    EXPECT_DOUBLE_EQ(doc->mMaxVindralRadius, 2.5);
    {
        // Each edit shows and stores its own radius: Tab to the second edit and change only it.
        CFixedRadiusDlg dialog(doc.get());
        user::TypeKey(VK_TAB);
        // The text comes from the document's own formatting, so the test does not depend on the
        // display unit.
        TypeAndEnter(doc->FormatLength(1.75).str());
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.mConnectRadius, doc->FormatLength(0.5));
    }
    EXPECT_NEAR(doc->mVerticalEasementRadius, 1.75, 1e-9);
    EXPECT_NEAR(doc->mMinimumRadius, 0.5, 1e-9);
    EXPECT_NEAR(doc->mMaxVindralRadius, 2.5, 1e-9);
}

// The typed origin is stored with its sign turned, so 2.0 gives an x of -2.0. The y and z edits
// are not touched and must keep their exact bits.
TEST_F(ValueEntryTest, GridOriginStoresNegatedAndLeavesUntouchedExact)
{
    doc->mDisplayOffset = WZVector3(0.1234567890123, -1.0 / 3.0, 0.7);
    CGridOriginDlg dialog(doc.get());
    TypeAndEnter(doc->FormatLength(2.0).str());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NEAR(doc->mDisplayOffset.x, -2.0, 1e-12);
    // Compared exactly on purpose: -1/3 has no finite decimal form, so reading it back from the
    // edit's text would change it.
    EXPECT_EQ(doc->mDisplayOffset.y, -1.0 / 3.0);
    EXPECT_EQ(doc->mDisplayOffset.z, 0.7);
}

// Entries 4, 5 and 6 of mProfileDims are the width, height and setback of the notch. A size that
// was not edited keeps its exact value, and one bad size keeps all of them from being stored.
TEST_F(ValueEntryTest, PortalNotchStoresTouchedSizesOnlyAndAllOrNone)
{
    const double kept[3] = {0.1234567890123, 1.0 / 3.0, 0.00635};
    for (int i = 0; i < 3; ++i)
        doc->mProfileDims[4 + i] = kept[i];
    {
        CPortalNotchDlg dialog(doc.get());
        TypeAndEnter(doc->FormatLength(2.0).str());
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_NEAR(doc->mProfileDims[4], 2.0, 1e-12) << "width";
    EXPECT_EQ(doc->mProfileDims[5], kept[1]) << "height untouched";
    EXPECT_EQ(doc->mProfileDims[6], kept[2]) << "setback untouched";

    boxes.clear();
    CPortalNotchDlg refused(doc.get());
    // The width 3 is valid by itself and only the height "high" fails. The width must therefore
    // still be the 2.0 that the first dialog stored.
    user::TypeText("3");
    user::TypeKey(VK_TAB);
    TypeAndEnter("high");
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Please enter a number.");
    EXPECT_NEAR(doc->mProfileDims[4], 2.0, 1e-12) << "a refused height stores no width either";
    EXPECT_EQ(doc->mProfileDims[5], kept[1]);
}

// The spacing lives in the preferences, not in the document. Confirming without typing must leave
// 0.5 exactly as it was.
TEST_F(ValueEntryTest, CrossSectionSpacing)
{
    prefs->mConformSpacing = 0.5;
    {
        CGetCrossSectionDataDlg untouched(doc.get());
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(untouched.DoModal(), IDOK);
        EXPECT_EQ(untouched.mTilt, 1);
    }
    EXPECT_EQ(prefs->mConformSpacing, 0.5);
    CGetCrossSectionDataDlg dialog(doc.get());
    TypeAndEnter("0");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Zero is accepted but stored as 0.0001, so the spacing stays above zero.
    EXPECT_DOUBLE_EQ(prefs->mConformSpacing, 0.0001);
}

TEST_F(ValueEntryTest, GageNamesAreShownAndStoredInOrderOnlyOnOk)
{
    const char* names[] = {"HO", "HOn3", "N", "O"};
    for (int i = 0; i < 4; ++i)
        doc->mTrackStandardNames[i] = names[i];
    // The keys are queued before the dialog exists and wait until it runs. Tab leads to the second
    // name, and Esc must leave both that name and the document's modified flag alone.
    user::TypeKey(VK_TAB);
    user::TypeText("HOn30");
    user::TypeKey(VK_ESCAPE);
    CGageNamesDlg cancelled(doc.get());
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(doc->mTrackStandardNames[1].str(), "HOn3");
    EXPECT_FALSE(doc->mModified);

    user::TypeKey(VK_TAB);
    // End drops the selection that Tab made and puts the caret behind the text. The typed 0 is
    // then appended, turning "HOn3" into "HOn30" instead of replacing it.
    user::TypeKey(VK_END);
    user::TypeText("0");
    user::TypeKey(VK_RETURN);
    CGageNamesDlg dialog(doc.get());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The neighbours are checked as well, since a shift by one edit would put names into the wrong
    // entries.
    EXPECT_EQ(doc->mTrackStandardNames[0].str(), "HO");
    EXPECT_EQ(doc->mTrackStandardNames[1].str(), "HOn30");
    EXPECT_EQ(doc->mTrackStandardNames[3].str(), "O");
    EXPECT_TRUE(doc->mModified);
}

// The caller fills the members before DoModal and reads them afterwards. The thickness is handled
// as text, so "2 m" comes back as typed and is not converted.
TEST_F(ValueEntryTest, ExtrusionThicknessAndShadingComeBackOnlyOnOk)
{
    CGetExtrusionDataDlg cancelled;
    cancelled.mThickness = "1'";
    user::TypeText("9");
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.mThickness.str(), "1'");

    CGetExtrusionDataDlg dialog;
    dialog.mThickness = "1'";
    dialog.mSmooth = 1;
    user::TypeText("2 m");
    user::TypeKey(VK_TAB);
    // Space toggles the focused check box, which started checked because mSmooth was 1.
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.mThickness.str(), "2 m") << "the typed text replaces the selected one";
    EXPECT_EQ(dialog.mSmooth, 0);
}
