// The pick index answers what the walk over the whole list answers, on random documents and after
// moves, replacements, deletes, grouping and undo.

#include "DocFixture.h"
#include "EditServiceObjects.h"

#include <random>

namespace {

class PlanIndex : public DocTest {
protected:
    static WZObject* RandomObject(CDocInfo& doc, std::mt19937& random)
    {
        const int count = static_cast<int>(doc.mObjects.GetCount());
        if (count == 0)
            return nullptr;
        POSITION at = doc.mObjects.FindIndex(std::uniform_int_distribution<int>(0, count - 1)(random));
        return static_cast<WZObject*>(doc.mObjects.GetAt(at));
    }

    // Every pick point answers alike with the index and with the plain walk; most points lie on an
    // object (its middle), so that hits, ties and tolerances are compared, not only empty places.
    static void ExpectSamePicks(CDocInfo& doc, std::mt19937& random, int picks, bool mostlyHits = true)
    {
        std::uniform_real_distribution<double> coordinate(-5.0, 105.0);
        int hits = 0;
        for (int i = 0; i < picks; ++i) {
            WZVector3 at(coordinate(random), coordinate(random), 0.0);
            if (WZObject* o = RandomObject(doc, random); o != nullptr && i % 4 != 0)
                o->GetMidPoint(at);
            for (bool deep : {false, true}) {
                doc.mUsePlanIndex = false;
                WZObject* plain = doc.FindObjectAt(at, false, nullptr, true, false, deep, false, false);
                doc.mUsePlanIndex = true;
                WZObject* indexed = doc.FindObjectAt(at, false, nullptr, true, false, deep, false, false);
                ASSERT_EQ(indexed, plain) << at.x << ", " << at.y;
                hits += plain != nullptr ? 1 : 0;
            }
        }
        EXPECT_TRUE(!mostlyHits || hits > picks / 2) << hits;
    }
};

// Short pieces, a few long ones across the plan and pieces laid twice so that ties decide.
void AddRandomPieces(CDocInfo& doc, std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_real_distribution<double> step(-3.0, 3.0);
    for (int i = 0; i < count; ++i) {
        const WZVector3 a(coordinate(random), coordinate(random), 0.0);
        const WZVector3 b = i % 50 == 0 ? WZVector3(coordinate(random), coordinate(random), 0.0)
                                        : a + WZVector3(step(random), step(random), 0.0);
        AddPiece(doc, a, b);
        if (i % 17 == 0)
            AddPiece(doc, a, b);
    }
}

} // namespace

TEST_F(PlanIndex, AnswersLikeThePlainWalkThroughEdits)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto doc = NewDoc();
        AddRandomPieces(*doc, random, 600);
        ExpectSamePicks(*doc, random, 300);

        std::uniform_real_distribution<double> shift(-20.0, 20.0);
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            WZObject* o = RandomObject(*doc, random);
            ASSERT_NE(o, nullptr);
            switch (round % 5) {
            case 0: // moved in place
                o->Translate(WZVector3(shift(random), shift(random), 0.0));
                o->RefreshPlanBounds();
                break;
            case 1: { // a moved copy takes its place, one undo step
                WZObject* copy = o->CreateSame();
                copy->Translate(WZVector3(shift(random), shift(random), 0.0));
                copy->RefreshPlanBounds();
                doc->RecordChange(o, copy, FALSE);
                doc->ReplaceObject(copy, o, TRUE);
                break;
            }
            case 2: // deleted, one undo step
                doc->RemoveObject(o, TRUE, TRUE);
                doc->RecordChange(o, nullptr, FALSE);
                break;
            case 3: // grouped with its neighbours, then undone
                doc->SelectAll(FALSE);
                doc->GroupSelection(true, true, false);
                doc->DeselectAll(TRUE, nullptr, nullptr, FALSE);
                ExpectSamePicks(*doc, random, 20, false);
                ASSERT_EQ(doc->UndoAction(), 0);
                break;
            default:
                ASSERT_EQ(doc->UndoAction(), 0);
                break;
            }
            ExpectSamePicks(*doc, random, 20);
        }
        while (doc->UndoAction() == 0 && !doc->IsUndoAtBottom()) {
        }
        ExpectSamePicks(*doc, random, 100);
        doc->SortAlongViewAxis(4);
        ExpectSamePicks(*doc, random, 100);
    }
}

TEST_F(PlanIndex, FollowsObjectsEnteringAtEitherEndAndFarAway)
{
    std::mt19937 random(7);
    auto doc = NewDoc();
    AddRandomPieces(*doc, random, 200);
    ExpectSamePicks(*doc, random, 50);
    // Outside the grid the index was built over, at the head and at the limits of the plan.
    auto* far = new TestPiece(doc.get(), WZVector3(-1e7, -1e7, 0), WZVector3(1e7, 1e7, 0));
    doc->AssignObjectNumber(far, FALSE, nullptr);
    far->RefreshPlanBounds();
    doc->AddObjectAtHead(far);
    AddPiece(*doc, WZVector3(2147483648.0, 0, 0), WZVector3(2147483648.0, 10, 0));
    AddPiece(*doc, WZVector3(-20, -20, 0), WZVector3(-10, -10, 0));
    ExpectSamePicks(*doc, random, 200);
    doc->DeleteContents();
    AddRandomPieces(*doc, random, 50);
    ExpectSamePicks(*doc, random, 50);
}

// A plan opened at its saved scale, or zoomed, picks in the new mapping: the pieces' plan rectangles
// follow the zoom, with the index and without it.
TEST_F(PlanIndex, PicksFindPiecesAfterTheZoomChanges)
{
    auto doc = NewDoc();
    WZObject* piece = AddPiece(*doc, WZVector3(0.0, 0.0, 0.0), WZVector3(3.0, 0.0, 0.0));
    const WZVector3 middle(1.5, 0.0, 0.0);
    for (double zoom : {1500.0, 40.0, 1.0}) {
        SCOPED_TRACE(zoom);
        doc->SetZoom(zoom);
        for (bool indexed : {true, false}) {
            doc->mUsePlanIndex = indexed;
            EXPECT_EQ(doc->FindObjectAt(middle, false, nullptr, true, false, false, false, false), piece);
        }
    }
}
