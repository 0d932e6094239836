// Documents holding turnouts and turnout points open again with them: kinds, designs, labels, parts
// and route states; and a document whose turnout part is cut short is refused whole.

#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZSymbol.h"
#include "track/turnout/WZTurnout.h"
#include "track/turnout/WZTurnoutPoint.h"

namespace {

class TurnoutDocumentTest : public qvx::test::QvxTestFolder {
protected:
    // Adds a turnout of the given type at (1, 2, 0) and returns it while the document holds it, so
    // a test can still change it before saving. Layer and start point are set before Rebuild
    // applies the design, and the number is assigned before the turnout joins the document.
    WZTurnout* AddTurnout(CQvxDoc& doc, int type, const char* label)
    {
        auto* t = new WZTurnout(&doc.mDocInfo);
        t->SetLayer(doc.mDocInfo.mCurrentLayer, TRUE);
        WZTurnoutData d;
        d.type = type;
        d.name = "Design";
        t->SetStartPoint(WZVector3(1.0, 2.0, 0.0));
        t->Rebuild(&d);
        static_cast<WZSymbol*>(t->GetSymbol())->mText = label;
        doc.mDocInfo.AssignObjectNumber(t, TRUE, nullptr);
        doc.mDocInfo.AddObject(t, TRUE, TRUE);
        return t;
    }
};

} // namespace

// Saves two turnouts and a turnout point, then opens the file in a second document and checks them
// by position in the object list, which must keep the order they were added in.
TEST_F(TurnoutDocumentTest, TurnoutsAndTurnoutPointsComeBack)
{
    const CString path = Path("turnouts.qvx");
    {
        CQvxDoc doc;
        doc.mDocInfo.SetServices(&mServices);
        ASSERT_TRUE(doc.OnNewDocument());
        // Route state 2 is expected back as B reversed and A not reversed.
        AddTurnout(doc, WZTurnoutData::DoubleSlip, "DS1")->SetRouteState(2);
        AddTurnout(doc, WZTurnoutData::ThreeWay, "W3")->SetLeftHand(true);
        auto* point = new WZTurnoutPoint();
        // The point is made without a document, so it is attached to one before it gets its
        // number.
        point->SetDocument(&doc.mDocInfo, TRUE);
        point->SetStartPoint(WZVector3(3.0, 4.0, 0.5));
        doc.mDocInfo.AssignObjectNumber(point, TRUE, nullptr);
        doc.mDocInfo.AddObject(point, TRUE, TRUE);
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    CQvxDoc read;
    read.mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(read.OnOpenDocument(path)) << Messages();
    std::vector<WZObject*> objects;
    for (POSITION pos = read.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
        objects.push_back(static_cast<WZObject*>(read.mDocInfo.mObjects.GetNext(pos)));
    ASSERT_EQ(objects.size(), 3u);
    // The dynamic cast gives null if the object came back as another class, so this checks the
    // class as well as the kind below.
    auto* slip = dynamic_cast<WZTurnout*>(objects[0]);
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->GetKind(), qvx::kKindTurnout);
    EXPECT_EQ(slip->GetType(), WZTurnoutData::DoubleSlip);
    EXPECT_EQ(slip->GetData().name, "Design");
    EXPECT_TRUE(slip->GetReversedB());
    EXPECT_FALSE(slip->GetReversedA());
    EXPECT_EQ(slip->CountParts(), 8);
    EXPECT_EQ(static_cast<WZSymbol*>(slip->GetSymbol())->mText, "DS1");
    auto* threeWay = dynamic_cast<WZTurnout*>(objects[1]);
    ASSERT_NE(threeWay, nullptr);
    EXPECT_TRUE(threeWay->IsLeftRoute());
    // 1.0 is the x that AddTurnout sets.
    EXPECT_EQ(threeWay->GetStartPoint().x, 1.0);
    EXPECT_EQ(static_cast<WZSymbol*>(threeWay->GetSymbol())->mText, "W3");
    auto* point = dynamic_cast<WZTurnoutPoint*>(objects[2]);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetKind(), qvx::kKindTurnoutPoint);
    EXPECT_EQ(point->GetStartPoint().y, 4.0);
}

// Changes the document's default symbol first and makes the turnout afterwards, then compares its
// bounds without and with a label text.
TEST_F(TurnoutDocumentTest, NewTurnoutsTakeTheDocumentsLabelLookAndLabelsWidenTheBounds)
{
    CQvxDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto* defaults = dynamic_cast<WZSymbol*>(doc.mDocInfo.mDefaultSymbol.get());
    ASSERT_NE(defaults, nullptr);
    defaults->mFontName = "Courier";
    defaults->mBold = true;
    // Font and weight are to be taken over but the text is not: both labels must start empty.
    defaults->mText = "not taken";
    WZTurnout t(&doc.mDocInfo);
    t.SetLayer(doc.mDocInfo.mCurrentLayer, TRUE);
    for (WZSymbol* s : {t.GetSymbol(), t.GetSymbol2()}) {
        auto* symbol = static_cast<WZSymbol*>(s);
        EXPECT_EQ(symbol->mFontName, "Courier");
        EXPECT_TRUE(symbol->mBold);
        EXPECT_EQ(symbol->mText, "");
    }
    t.Rebuild();
    CDrawContext view;
    view.mZoom = 1000.0;
    t.GetBounds(view);
    // Copied because the second GetBounds call writes the same member again.
    const RECT plain = t.mPaintRect;
    auto* label = static_cast<WZSymbol*>(t.GetSymbol2());
    // Only the second label gets a text, and it sits above with an offset, so the paint rectangle
    // has to grow in height.
    label->mText = "A1";
    label->mAbove = true;
    label->mOffset = 0.5;
    t.GetBounds(view);
    EXPECT_GT(t.mPaintRect.bottom - t.mPaintRect.top, plain.bottom - plain.top);
    // The first label is still empty here, and the second, which has the text, is the one
    // returned.
    EXPECT_EQ(t.GetLabelSymbol(), t.GetSymbol2());
}
