// The document's placement services: the sectional builder's attach point and alignment, the
// objects a mesh carries, label texts, the default label of new groups and the opening queue.

#include "document/WZSymbol.h"
#include "document/tests/DocFixture.h"
#include "document/tests/EditServiceObjects.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZGroup.h"

#include <cmath>
#include <numbers>

namespace {

class PlacementServices : public DocTest {
protected:
    TestPiece* Add(CDocInfo& doc, const WZVector3& a, const WZVector3& b)
    {
        auto* piece = new TestPiece(&doc, a, b);
        doc.AssignObjectNumber(piece, TRUE, nullptr);
        piece->RefreshPlanBounds();
        doc.AddObject(piece, FALSE, FALSE);
        return piece;
    }
};

void ExpectAt(const WZVector3& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST_F(PlacementServices, TheAttachPointIsTheFreeEndOfTheNearestTrack)
{
    auto doc = NewDoc();
    EXPECT_EQ(doc->FindSectionalAttachPoint(nullptr, WZVector3(1, 1, 0), false), nullptr) << "no track";
    TestPiece* a = Add(*doc, {0, 0, 0}, {1, 0, 0});
    TestPiece* b = Add(*doc, {1, 0, 0}, {2, 0, 0});
    struct Case {
        WZVector3 point;
        bool keepFreeEnd;
        TestPiece* piece;
        TestPiece* attach;
        double x;
    } cases[] = {
        {{1.9, 0.05, 0}, false, nullptr, b, 2.0},
        // The end at the joint is taken: the other end of the piece.
        {{1.1, 0.0, 0}, false, nullptr, b, 2.0},
        {{0.9, 0.0, 0}, false, nullptr, a, 0.0},
        // Keeping the free end of a piece the builder did not place: the joint stays.
        {{1.1, 0.0, 0}, true, nullptr, b, 1.0},
        {{0.2, 0.0, 0}, false, b, b, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(doc->FindSectionalAttachPoint(c.piece, c.point, c.keepFreeEnd), c.attach);
        ExpectAt(doc->mSectionalAttachPoint, c.x, 0.0);
        EXPECT_EQ(doc->mSectionalAttachNumber, c.attach->GetNumber());
    }
}

TEST_F(PlacementServices, ANewPieceRunsOnFromTheTrackItTouches)
{
    auto doc = NewDoc();
    Add(*doc, {0, 0, 0}, {1, 0, 0});
    // Touching at (1, 0) but pointing up: turned a quarter to carry the line on.
    TestPiece* piece = Add(*doc, {1, 0, 0}, {1, 1, 0});
    doc->AlignSectionalPiece(piece);
    ExpectAt(piece->GetStartPoint(), 1, 0);
    ExpectAt(piece->GetEndPoint(), 2, 0);

    // Touching nothing: moved to the attach point, its direction kept.
    auto lone = NewDoc();
    TestPiece* free = Add(*lone, {0, 0, 0}, {1, 0, 0});
    lone->mSectionalAttachPoint = WZVector3(5, 5, 0);
    lone->AlignSectionalPiece(free);
    ExpectAt(free->GetStartPoint(), 4, 5);
    ExpectAt(free->GetEndPoint(), 5, 5);
}

// A square mesh: its plan area is [0, 10] x [0, 10].
class SquareMesh : public TestPiece {
public:
    using TestPiece::TestPiece;
    BOOL ContainsPlanPoint(const WZVector3& p) const override
    {
        return p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10;
    }
};

TEST_F(PlacementServices, AMeshCarriesWhatLiesWhollyInsideItAndAGroupsMembersOneByOne)
{
    auto doc = NewDoc();
    auto* mesh = new SquareMesh(doc.get(), {0, 0, 0}, {10, 10, 0}, qvx::kKindMesh);
    doc->AssignObjectNumber(mesh, TRUE, nullptr);
    doc->AddObject(mesh, FALSE, FALSE);
    TestPiece* inside = Add(*doc, {1, 1, 0}, {2, 2, 0});
    Add(*doc, {9, 9, 0}, {11, 9, 0});
    auto* group = new WZGroup(doc.get());
    auto* member = new TestPiece(doc.get(), {3, 3, 0}, {4, 3, 0});
    group->AddMember(member);
    group->AddMember(new TestPiece(doc.get(), {20, 3, 0}, {21, 3, 0}));
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, FALSE, FALSE);

    CObList& list = doc->CollectMeshDependents(mesh);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), inside);
    EXPECT_EQ(list.GetTail(), member);
    EXPECT_TRUE(doc->CollectMeshDependents(nullptr).IsEmpty());
}

// A text object that keeps what it was told.
class LabelText : public TestPiece, public qvx::ITextObject {
public:
    explicit LabelText(IDocumentModel* doc) : TestPiece(doc, {}, {}, qvx::kKindText) { SetTrack(FALSE, FALSE); }
    void SetTextAt(const CString& words, const WZVector3& p) override
    {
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
    const ObjectFactory before = FindObjectFactory(qvx::kKindText);
    RegisterObjectFactory(qvx::kKindText, nullptr);
    EXPECT_EQ(doc->AddLabelText(WZVector3(1, 2, 3), "A"), nullptr) << "no text class";
    RegisterObjectFactory(qvx::kKindText, [](IDocumentModel* d) -> WZObject* { return new LabelText(d); });
    auto* label = dynamic_cast<LabelText*>(doc->AddLabelText(WZVector3(1, 2, 3), "Siding 4"));
    RegisterObjectFactory(qvx::kKindText, before);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(doc->mObjects.GetCount(), 1);
    EXPECT_EQ(label->text, CString("Siding 4"));
    EXPECT_EQ(label->at.z, 3.0);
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
    doc->mSymbolTextSize = 0.05;
    WZGroup group(doc.get());
    auto* symbol = dynamic_cast<WZSymbol*>(group.mSymbol.get());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->mFontName, CString("Courier New"));
    EXPECT_EQ(symbol->mColor, 0x123456u);
    EXPECT_TRUE(symbol->mBold);
    EXPECT_TRUE(symbol->mAbove);
    EXPECT_DOUBLE_EQ(symbol->mHeight, 0.05);
    EXPECT_FALSE(symbol->mHidden);
    EXPECT_TRUE(symbol->mText.IsEmpty());

    symbol->mText = "Yard";
    symbol->mHidden = true;
    group.TakeDocumentSymbol(doc.get());
    EXPECT_EQ(symbol->mText, CString("Yard"));
    EXPECT_TRUE(symbol->mHidden);
}

TEST_F(PlacementServices, TheOpeningQueueOpensEachGroupOnTheWayAndSelectsTheLast)
{
    auto doc = NewDoc();
    auto* group = new WZGroup(doc.get());
    auto* member = new TestPiece(doc.get(), {0, 0, 0}, {1, 0, 0});
    group->AddMember(member);
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, FALSE, FALSE);
    doc->QueueForOpening(group);
    doc->QueueForOpening(member);
    doc->OpenNextQueued();
    ASSERT_EQ(doc->OpenGroupCount(), 1);
    auto* inner = static_cast<WZObject*>(doc->mCurrentList->GetHead());
    EXPECT_EQ(inner->GetNumber(), member->GetNumber());
    EXPECT_FALSE(inner->IsSelected());
    doc->OpenNextQueued();
    EXPECT_TRUE(inner->IsSelected());
    EXPECT_TRUE(doc->mOpenQueue.empty());

    // A way down that is gone ends quietly.
    doc->QueueForOpening(group);
    doc->QueueForOpening(member);
    doc->LeaveGroup(false);
    doc->mOpenQueue.front() = 987654;
    doc->OpenNextQueued();
    EXPECT_EQ(doc->OpenGroupCount(), 0);
    EXPECT_TRUE(doc->mOpenQueue.empty());
}

} // namespace
