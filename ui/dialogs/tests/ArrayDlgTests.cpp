// The array dialog runs modally on the headless desktop with typed keys; its copies are points.

#include "document/tests/DocFixture.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/dialogs/ArrayDlg.h"

#include <optional>
#include <string>
#include <vector>

namespace {

class ArrayDlgTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        for (double x : {0.0, 1.0, 2.0}) {
            WZPoint* p = NewPoint(*doc, x);
            doc->AddObject(p, TRUE, FALSE);
            doc->SelectObject(p, FALSE, TRUE, FALSE);
            sources.push_back(p);
        }
    }
    void TearDown() override
    {
        desktop.reset();
        CWnd::DeleteTempMap();
        doc.reset();
        DocTest::TearDown();
    }
    int ObjectCount() const { return static_cast<int>(doc->mCurrentList->GetCount()); }
    void Tabs(int n)
    {
        for (int i = 0; i < n; ++i)
            user::TypeKey(VK_TAB);
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
    std::vector<WZPoint*> sources;
};

// The dialog moved twice while open; it notes its preview copies before it is cancelled.
class MovedArrayDlg : public CArrayDlg {
public:
    using CArrayDlg::CArrayDlg;
    int mPreviewAfterMoves = -1;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CArrayDlg::OnInitDialog();
        MoveWindow(10, 10, 300, 200);
        MoveWindow(40, 30, 300, 200);
        mPreviewAfterMoves = PreviewCopies();
        return result;
    }
};

} // namespace

TEST_F(ArrayDlgTest, EachCopyIsOneOffsetFurtherAndOkKeepsThemAsOneUndoStep)
{
    doc->mArrayOffset = WZVector3(0.0, 0.5, 0.25);
    CArrayDlg dialog(doc.get());
    user::TypeText("4");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);

    ASSERT_EQ(ObjectCount(), 3 + 12);
    EXPECT_EQ(doc->mSelection.GetCount(), 3 + 12) << "sources stay selected, the copies join them";
    // The list holds the sources, then each source's copies in order.
    std::vector<WZObject*> objects;
    for (POSITION pos = doc->mCurrentList->GetHeadPosition(); pos != nullptr;)
        objects.push_back(static_cast<WZObject*>(doc->mCurrentList->GetNext(pos)));
    const WZVector3 fourth = objects.back()->GetStartPoint();
    EXPECT_NEAR(fourth.x, 2.0, 1e-12);
    EXPECT_NEAR(fourth.y, 2.0, 1e-12);
    EXPECT_NEAR(fourth.z, 1.0, 1e-12);
    for (size_t i = 3; i < objects.size(); ++i)
        EXPECT_GT(objects[i]->GetNumber(), 0) << "kept copies are numbered";
    EXPECT_TRUE(doc->mModified);

    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(ObjectCount(), 3) << "all copies leave in one undo step";
}

TEST_F(ArrayDlgTest, PolarEntriesGiveTheOffset)
{
    // Distance 2 m at an elevation of 30 degrees along the default x direction.
    CArrayDlg dialog(doc.get());
    Tabs(4);
    user::TypeText(doc->FormatLength(2.0).str());
    Tabs(2);
    user::TypeText("30");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);

    EXPECT_NEAR(doc->mArrayOffset.z, 1.0, 1e-9);
    EXPECT_NEAR(doc->mArrayOffset.x, 1.7320508075688772, 1e-9);
    EXPECT_NEAR(doc->mArrayOffset.y, 0.0, 1e-9);
    ASSERT_EQ(ObjectCount(), 3 + 3);
}

// Leaving a field rewrites the others; the one tabbed into must keep its text selected, or what the user
// types lands in front of the rewritten value.
TEST_F(ArrayDlgTest, FieldsTypedOneAfterAnotherTakeWhatWasTyped)
{
    CArrayDlg dialog(doc.get());
    user::TypeText("1");
    for (const char* typed : {"2", "3", "4"}) {
        Tabs(1);
        user::TypeText(typed);
    }
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);

    double two = 0.0, three = 0.0, four = 0.0;
    ASSERT_TRUE(doc->ParseLength("2", two) && doc->ParseLength("3", three) && doc->ParseLength("4", four));
    EXPECT_NEAR(doc->mArrayOffset.x, two, 1e-9);
    EXPECT_NEAR(doc->mArrayOffset.y, three, 1e-9);
    EXPECT_NEAR(doc->mArrayOffset.z, four, 1e-9);
}

TEST_F(ArrayDlgTest, NoCopiesOrTooManyOrCancelLeaveTheDocument)
{
    const WZVector3 kept(0.3, 0.0, 0.0);
    struct Case {
        const char* typed;
        int finalKey;
        int result;
        bool refused;
    };
    // 40000 copies of three objects are more than the preview may hold.
    const Case cases[] = {
        {"0", VK_RETURN, IDOK, false},
        {"40000", VK_ESCAPE, IDCANCEL, true},
        {"7", VK_ESCAPE, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        doc->mArrayOffset = kept;
        CArrayDlg dialog(doc.get());
        user::TypeText(c.typed);
        user::TypeKey(c.finalKey);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(ObjectCount(), 3);
        EXPECT_EQ(dialog.PreviewCopies(), 0);
        EXPECT_EQ(doc->mArrayOffset.x, kept.x);
        EXPECT_EQ(boxes.size(), c.refused ? 1u : 0u);
    }
}

// Typing 40000 passes through 4000, which three sources may take; 40000 is refused and the count goes
// back to the one shown before typing, still selected, so what is typed next replaces it.
TEST_F(ArrayDlgTest, ARefusedCountFallsBackToTheCountBeforeTyping)
{
    struct Case {
        const char* typedAfter;
        int copiesEach;
    };
    for (const Case c : {Case{"", 1}, {"5", 5}}) {
        SCOPED_TRACE(c.typedAfter);
        boxes.clear();
        CArrayDlg dialog(doc.get());
        user::TypeText("40000");
        user::TypeText(c.typedAfter);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(ObjectCount(), 3 + 3 * c.copiesEach);
        EXPECT_EQ(doc->UndoAction(), 0);
        ASSERT_EQ(ObjectCount(), 3);
    }
}

TEST_F(ArrayDlgTest, MovingTheDialogRebuildsThePreviewOnce)
{
    MovedArrayDlg dialog(doc.get());
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.mPreviewAfterMoves, 3);
    EXPECT_EQ(ObjectCount(), 3);
}

TEST_F(ArrayDlgTest, ImperialDefaultOffsetIsFourInches)
{
    prefs->mMetricDefaults = 0;
    CArrayDlg dialog(doc.get());
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NEAR(doc->mArrayOffset.x, 0.1016, 1e-12);
    EXPECT_EQ(doc->mArrayOffset.y, 0.0);
}
