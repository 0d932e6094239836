// The document's placement services: label texts, the default label of new groups and the
// opening queue.

#include "document/tests/DocFixture.h"
#include "document/tests/EditServiceObjects.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZGroup.h"
#include "objects/WZSymbol.h"

#include <cmath>
#include <numbers>

namespace {

class PlacementServices : public DocTest {};

// Only x and y are compared, within 1e-9. The height is left to the caller, because a label's z
// differs between the point it is told and its own start point.
void ExpectAt(const WZVector3& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// A text object that keeps what it was told.
class LabelText : public TestPiece, public qvx::ITextObject {
public:
    explicit LabelText(IDocumentModel* doc) : TestPiece(doc, {}, {}, qvx::kKindText) { SetTrack(FALSE, FALSE); }
    void SetTextAt(const CString& words, const WZVector3& p) override
    {
        // The arguments are kept unchanged, so the test can tell the point handed over (z 3) from
        // the label's own start point (z 0).
        text = words;
        at = p;
    }
    void SetWidth(double w) override { width = w; }
    CString text;
    WZVector3 at;
    double width = 0.0;
};

TEST_F(PlacementServices, ALabelTextStandsBelowRightOfItsPoint)
{
    auto doc = NewDoc();
    // The factory table is shared by the whole program, so the entry in force is saved before the
    // test swaps it.
    const ObjectFactory before = FindObjectFactory(qvx::kKindText);
    RegisterObjectFactory(qvx::kKindText, nullptr);
    EXPECT_EQ(doc->AddLabelText(WZVector3(1, 2, 3), "A"), nullptr) << "no text class";
    RegisterObjectFactory(qvx::kKindText, [](IDocumentModel* d) -> WZObject* { return new LabelText(d); });
    auto* label = dynamic_cast<LabelText*>(doc->AddLabelText(WZVector3(1, 2, 3), "Siding 4"));
    // The saved factory goes back before the first ASSERT. A failing ASSERT leaves the function at
    // once, and later tests would then build LabelText objects.
    RegisterObjectFactory(qvx::kKindText, before);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(doc->mObjects.GetCount(), 1);
    EXPECT_EQ(label->text, CString("Siding 4"));
    EXPECT_EQ(label->at.z, 3.0);
    // From the point (1, 2) the label starts 0.1 to the right and 0.25 below, at (1.1, 1.75). Its
    // end lies 1.0 further right and 0.15 higher, at (2.1, 1.9).
    ExpectAt(label->GetStartPoint(), 1.1, 1.75);
    ExpectAt(label->GetEndPoint(), 2.1, 1.9);
    EXPECT_EQ(label->GetStartPoint().z, 0.0);
    EXPECT_DOUBLE_EQ(label->width, 0.0762);
    EXPECT_NE(label->GetNumber(), 0);
}

TEST_F(PlacementServices, ANewGroupTakesTheDocumentsLabelLookButKeepsItsOwnText)
{
    auto doc = NewDoc();
    auto defaults = std::make_unique<WZSymbol>();
    defaults->mFontName = "Courier New";
    defaults->mColor = 0x123456;
    defaults->mBold = true;
    defaults->mAbove = true;
    defaults->mHidden = true;
    defaults->mHeight = 1.0;
    defaults->mText = "default";
    doc->mDefaultSymbol = std::move(defaults);
    // This differs from the default label's height of 1.0, so the check for 0.05 shows that the
    // document's text size wins over the height in the default label.
    doc->mSymbolTextSize = 0.05;
    WZGroup group(doc.get());
    auto* symbol = dynamic_cast<WZSymbol*>(group.mSymbol.get());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->mFontName, CString("Courier New"));
    EXPECT_EQ(symbol->mColor, 0x123456u);
    EXPECT_TRUE(symbol->mBold);
    EXPECT_TRUE(symbol->mAbove);
    EXPECT_DOUBLE_EQ(symbol->mHeight, 0.05);
    // The default label is hidden and has a text, yet neither reaches the new group: both belong
    // to the single label, not to the shared look.
    EXPECT_FALSE(symbol->mHidden);
    EXPECT_TRUE(symbol->mText.IsEmpty());

    symbol->mText = "Yard";
    symbol->mHidden = true;
    group.TakeDocumentSymbol(doc.get());
    EXPECT_EQ(symbol->mText, CString("Yard"));
    EXPECT_TRUE(symbol->mHidden);
}

TEST_F(PlacementServices, TheOpeningQueueOpensEachGroupOnTheWayAndSelectsTheInnermost)
{
    auto doc = NewDoc();
    auto* group = new WZGroup(doc.get());
    auto* member = new TestPiece(doc.get(), {0, 0, 0}, {1, 0, 0});
    group->AddMember(member);
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, FALSE, FALSE);
    // The queue is worked from its back, so the innermost object goes in first and the outermost
    // group last.
    doc->QueueForOpening(member);
    doc->QueueForOpening(group);
    doc->OpenNextQueued();
    ASSERT_EQ(doc->OpenGroupCount(), 1);
    auto* inner = static_cast<WZObject*>(doc->mCurrentList->GetHead());
    // The object in the opened list is compared by number, not by pointer, so the check does not
    // depend on whether opening a group copies its members.
    EXPECT_EQ(inner->GetNumber(), member->GetNumber());
    EXPECT_FALSE(inner->IsSelected());
    doc->OpenNextQueued();
    EXPECT_TRUE(inner->IsSelected());
    EXPECT_TRUE(doc->mOpenQueue.empty());

    // A way down that is gone ends quietly.
    doc->QueueForOpening(member);
    doc->QueueForOpening(group);
    doc->LeaveGroup(false);
    // The queue holds object numbers. With the outer step replaced by one that no object here
    // carries, a single call has to drop the member's entry too.
    doc->mOpenQueue.back() = 987654;
    doc->OpenNextQueued();
    EXPECT_EQ(doc->OpenGroupCount(), 0);
    EXPECT_TRUE(doc->mOpenQueue.empty());
}

} // namespace
