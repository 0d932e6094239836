// The Properties command on the document: sheets run on copies, OK puts the copies in place as one
// undo step, Cancel changes nothing.

#include "DocFixture.h"
#include "document/SelectionProperties.h"
#include "objects/tests/RecordingProgramServices.h"

namespace {

// Answers each sheet as a user would: OK after moving the copy's point to x, or Cancel.
class SheetAnswers : public qvx::test::RecordingProgramServices {
public:
    // One entry is consumed per sheet, in the order the sheets open. An unexpected extra sheet
    // makes at() throw, so the test fails instead of passing on a made-up answer.
    std::vector<int> answers;
    double movedTo = 9.0;
    int ShowObjectProperties(WZObject& object) override
    {
        // The counter moves on before the answer is known, so cancelled sheets count too.
        const int answer = answers.at(sheets++);
        if (answer == IDOK)
            object.SetStartPoint(WZVector3(movedTo, 0.0, 0.0));
        return answer;
    }
    size_t sheets = 0;
};

} // namespace

class SelectionPropertiesTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        doc->SetServices(&services);
        // The tag comes back as the point's x, so the list reads {1.0, 2.0} before a test starts.
        // Each addition is recorded as a change from nothing to the point, which puts it in the
        // undo history ahead of the edit under test.
        for (double tag : {1.0, 2.0}) {
            WZPoint* p = NewPoint(*doc, tag);
            doc->AddObject(p, TRUE, TRUE);
            doc->RecordChange(nullptr, p, FALSE);
            points.push_back(p);
        }
    }
    std::vector<double> Xs() const
    {
        std::vector<double> xs;
        // GetNext hands out the element at pos and moves pos on in the same call, so the loop
        // header has no step of its own.
        for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
            xs.push_back(static_cast<const WZObject*>(doc->mObjects.GetNext(pos))->mStart.x);
        return xs;
    }

    // Declared before doc and therefore destroyed after it, because the document is given a
    // pointer to these services.
    SheetAnswers services;
    std::unique_ptr<CDocInfo> doc;
    std::vector<WZPoint*> points;
};

TEST_F(SelectionPropertiesTest, OkPutsTheEditedCopyInPlaceSelectedAndOneUndoBringsTheObjectBack)
{
    doc->SelectObject(points[1], TRUE, TRUE, FALSE);
    services.answers = {IDOK};
    ASSERT_TRUE(qvx::EditSelectedProperties(*doc));
    EXPECT_EQ(Xs(), (std::vector<double>{1.0, 9.0})) << "the copy takes the object's place in the list";
    ASSERT_EQ(doc->mSelection.GetCount(), 1);
    auto* copy = static_cast<WZObject*>(doc->mSelection.GetHead());
    EXPECT_NE(copy, points[1]);
    // The copy is a different object but carries the same number, so the number alone can't tell
    // the two apart.
    EXPECT_EQ(copy->GetNumber(), points[1]->GetNumber());
    EXPECT_TRUE(doc->mModified);

    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(Xs(), (std::vector<double>{1.0, 2.0}));
    // Comparing pointers shows that undo restores the original object itself, not another copy
    // holding the old values.
    EXPECT_TRUE(doc->ContainsObject(points[1]));
    EXPECT_TRUE(boxes.empty()) << "no message box on the way";
}

TEST_F(SelectionPropertiesTest, EverySelectedObjectGetsItsSheetAndTheKeptOnesAreOneUndoStep)
{
    doc->SelectObject(points[0], TRUE, TRUE, FALSE);
    doc->SelectObject(points[1], TRUE, TRUE, FALSE);
    // The first sheet gets OK and the second Cancel. The result {9.0, 2.0} shows that sheets
    // follow the selection order and that a cancelled copy doesn't undo the one already accepted.
    services.answers = {IDOK, IDCANCEL};
    ASSERT_TRUE(qvx::EditSelectedProperties(*doc));
    EXPECT_EQ(services.sheets, 2u);
    EXPECT_EQ(Xs(), (std::vector<double>{9.0, 2.0}));
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(Xs(), (std::vector<double>{1.0, 2.0}));
}

TEST_F(SelectionPropertiesTest, CancelAndAnEmptySelectionChangeNothing)
{
    // SetUp has added objects, so the flag is cleared to make the last check speak for the edits
    // alone.
    doc->mModified = false;
    // Nothing is selected yet and answers is empty, so opening a sheet here would throw.
    EXPECT_FALSE(qvx::EditSelectedProperties(*doc));
    EXPECT_EQ(services.sheets, 0u);

    doc->SelectObject(points[0], TRUE, TRUE, FALSE);
    services.answers = {IDCANCEL};
    EXPECT_FALSE(qvx::EditSelectedProperties(*doc));
    EXPECT_EQ(Xs(), (std::vector<double>{1.0, 2.0}));
    EXPECT_FALSE(doc->mModified);
    ASSERT_EQ(doc->mSelection.GetCount(), 1);
    EXPECT_EQ(doc->mSelection.GetHead(), points[0]);
}
