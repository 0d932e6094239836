// The data bar's rows: reading an object, the selection summary, in-place updates and typed edits.

#include "document/tests/DocFixture.h"
#include "objects/ObjectKinds.h"
#include "ui/bars/DataRows.h"

namespace {

// A point that yields a given number of extra rows, or never reports its last one.
class ManyRowsPoint : public WZPoint {
public:
    // A negative row count stands for an object that never reports its end.
    ManyRowsPoint(CDocInfo* doc, int rows) : WZPoint(doc), mRows(rows) {}
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override
    {
        if (mRows >= 0 && row >= mRows)
            return qvx::kErrNotFound;
        text.Format("Row %d", row);
        // Raising the factor changes the values while the row count and the kinds stay the same,
        // which is what an in-place update needs.
        value.Format("%d", row * mFactor);
        rowKind = row % 30;
        readOnly = TRUE;
        return 0;
    }
    int mRows;
    int mFactor = 1;
};

class DataRowsTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // Set up before the document and its objects, since the tests compare row labels and
        // values as text.
        qvx::EnsureObjectStrings();
        doc = NewDoc();
    }
    // Adds to the selection rather than replacing it, so two calls leave both points selected. The
    // document owns the point, and the returned pointer is only for checks.
    WZPoint* AddPoint(double x, WZLayer* layer)
    {
        WZPoint* p = NewPoint(*doc, x);
        p->SetLayer(layer, FALSE);
        doc->AddObject(p, TRUE, TRUE);
        doc->SelectObject(p, TRUE, FALSE, TRUE);
        return p;
    }
    // The new layer does not become the current one; the tests about locked layers depend on that.
    WZLayer* NewLayer(const char* name)
    {
        auto* layer = new WZLayer(doc.get());
        layer->mName = name;
        doc->AddLayer(nullptr, layer, true);
        return layer;
    }
    std::unique_ptr<CDocInfo> doc;
};

// A missing icon yields an empty row, so the test fails on the value compared instead of reading
// past the rows.
const DataRow& RowWithIcon(const std::vector<DataRow>& rows, int icon)
{
    // Static because a reference to it is returned.
    static const DataRow none;
    for (const DataRow& row : rows) {
        if (row.icon == icon)
            return row;
    }
    return none;
}

} // namespace

TEST_F(DataRowsTest, PointRowsCarryTheirIconsAndValues)
{
    WZPoint* p = AddPoint(1.5, doc->mCurrentLayer);
    const std::vector<DataRow> rows = ReadObjectRows(*p);
    ASSERT_EQ(rows.size(), 5u);
    // Icon 24 marks the layer row, which the summary test looks up by the same number.
    EXPECT_EQ(rows[1].icon, 24);
    EXPECT_EQ(rows[1].value, "Base");
    EXPECT_EQ(rows[2].row, 2);
    // Row 2 is the X coordinate, the row that the edit tests below type into.
    EXPECT_EQ(rows[2].value, doc->FormatLength(1.5));
    EXPECT_EQ(rows[2].Text(), "X: " + doc->FormatLength(1.5));
}

TEST_F(DataRowsTest, EveryRowIsReadAndARunawayObjectStops)
{
    ManyRowsPoint many(doc.get(), 60);
    EXPECT_EQ(ReadObjectRows(many).size(), 60u);
    ManyRowsPoint endless(doc.get(), -1);
    // The object never ends its rows, so the reader's own limit of 1000 has to stop it.
    EXPECT_EQ(ReadObjectRows(endless).size(), 1000u);
}

TEST_F(DataRowsTest, SameKindUpdatesInPlaceUnlessForcedOrChanged)
{
    ManyRowsPoint object(doc.get(), 50);
    DataRowCache cache;
    // Show returns true when the rows must be built anew and false when they can be updated in
    // place; Changed then lists the indexes that differ.
    EXPECT_TRUE(cache.Show(ReadObjectRows(object), 7, false));
    EXPECT_FALSE(cache.Show(ReadObjectRows(object), 7, false));
    EXPECT_TRUE(cache.Changed().empty());

    // Row 0 reads "0" either way; the other 49 change, those past forty too.
    object.mFactor = 2;
    EXPECT_FALSE(cache.Show(ReadObjectRows(object), 7, false));
    ASSERT_EQ(cache.Changed().size(), 49u);
    EXPECT_EQ(cache.Changed().back(), 49u);
    // Row 45 went from 45 to 45 * 2, so the cache holds the new value and not just the changed
    // index.
    EXPECT_EQ(cache.Rows()[45].value, "90");

    // The rows are the same as before, so it is the force flag alone that asks for a rebuild.
    EXPECT_TRUE(cache.Show(ReadObjectRows(object), 7, true));
    // Now only the kind differs, 8 after 7.
    EXPECT_TRUE(cache.Show(ReadObjectRows(object), 8, false));
    object.mRows = 3;
    // The kind stays at 8, but 3 rows in place of 50 cannot be updated in place.
    EXPECT_TRUE(cache.Show(ReadObjectRows(object), 8, false));
    cache.Clear(DataRowCache::kSummaryKind);
    EXPECT_TRUE(cache.Rows().empty());
    EXPECT_EQ(cache.Kind(), DataRowCache::kSummaryKind);
}

TEST_F(DataRowsTest, SummaryShowsMultipleLayersAndTheBox)
{
    WZLayer* base = doc->mCurrentLayer;
    WZPoint* single = AddPoint(2.0, base);
    std::vector<DataRow> rows = SelectionSummaryRows(*doc, "<Multiple>");
    EXPECT_EQ(RowWithIcon(rows, 24).value, "Base");
    // One point has no extent.
    EXPECT_EQ(RowWithIcon(rows, 4).value, doc->FormatLength(0.0));
    EXPECT_EQ(RowWithIcon(rows, 8).value, doc->FormatLength(2.0));
    EXPECT_NE(single, nullptr);

    WZPoint* other = AddPoint(5.0, NewLayer("Upper"));
    // Both ends move together, so the object remains a point without extent of its own.
    other->mStart.y = other->mEnd.y = -1.0;
    rows = SelectionSummaryRows(*doc, "<Multiple>");
    EXPECT_EQ(RowWithIcon(rows, 24).value, "<Multiple>");
    // The points are now (2, 0) and (5, -1), so the box is 5 - 2 = 3 wide and 0 - (-1) = 1 high,
    // its lowest y is -1 and its greatest x is 5.
    EXPECT_EQ(RowWithIcon(rows, 4).value, doc->FormatLength(3.0));
    EXPECT_EQ(RowWithIcon(rows, 5).value, doc->FormatLength(1.0));
    EXPECT_EQ(RowWithIcon(rows, 9).value, doc->FormatLength(-1.0));
    EXPECT_EQ(RowWithIcon(rows, 11).value, doc->FormatLength(5.0));

    // While a lock password is set the summary is empty, although both points are still selected.
    doc->mLockPassword = "secret";
    EXPECT_TRUE(SelectionSummaryRows(*doc, "<Multiple>").empty());
    doc->mLockPassword.Empty();
    // The lock is lifted first, so the empty summary now comes from the empty selection.
    doc->DeselectAll(TRUE, nullptr, nullptr, TRUE);
    EXPECT_TRUE(SelectionSummaryRows(*doc, "<Multiple>").empty());
}

TEST_F(DataRowsTest, TypedValueReplacesTheObjectAndUndoesInOneStep)
{
    WZPoint* p = AddPoint(1.0, doc->mCurrentLayer);
    // The edit works on a copy that takes the original's place in the document and in the
    // selection.
    WZObject* copy = ApplyDataEdit(*doc, *p, 2, doc->FormatLength(2.5));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, p);
    EXPECT_DOUBLE_EQ(copy->mStart.x, 2.5);
    EXPECT_TRUE(doc->ContainsObject(copy));
    EXPECT_FALSE(doc->ContainsObject(p));
    ASSERT_EQ(doc->mSelection.GetCount(), 1);
    EXPECT_EQ(doc->mSelection.GetHead(), copy);

    // One undo must be enough. It brings back the original object itself, so p is valid again and
    // still holds its old coordinate.
    ASSERT_EQ(doc->UndoAction(), 0);
    EXPECT_TRUE(doc->ContainsObject(p));
    EXPECT_DOUBLE_EQ(p->mStart.x, 1.0);
}

TEST_F(DataRowsTest, AnEditOfTheCrossSectionLineMovesTheCutAwayView)
{
    doc->mCrossSectionMode = true;
    WZPoint* line = AddPoint(1.0, doc->mCurrentLayer);
    // This flag makes the point the section line, as the check on the copy shows; the edit has to
    // carry it over.
    line->SetFlagBit6(TRUE);
    WZObject* copy = ApplyDataEdit(*doc, *line, 2, doc->FormatLength(4.0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsSectionLine());
    // The camera now looks at the moved line, and the edited copy is what stays selected.
    EXPECT_DOUBLE_EQ(doc->mCameraTarget.x, 4.0);
    // The stored start of the section must follow the line as well, not just the camera.
    EXPECT_DOUBLE_EQ(doc->mSectionStart[0], 4.0);
    ASSERT_EQ(doc->mSelection.GetCount(), 1);
    EXPECT_EQ(doc->mSelection.GetHead(), copy);
}

TEST_F(DataRowsTest, RefusedValueLeavesTheObjectSelectedAndNoUndo)
{
    WZPoint* p = AddPoint(1.0, doc->mCurrentLayer);
    // The text is not a length, so the edit returns null before anything is replaced.
    EXPECT_EQ(ApplyDataEdit(*doc, *p, 2, "oops"), nullptr);
    EXPECT_TRUE(doc->ContainsObject(p));
    EXPECT_DOUBLE_EQ(p->mStart.x, 1.0);
    ASSERT_EQ(doc->mSelection.GetCount(), 1);
    EXPECT_EQ(doc->mSelection.GetHead(), p);
    // Nothing to undo shows that the refused edit recorded no step, and that AddPoint records none
    // either.
    EXPECT_EQ(doc->UndoAction(), qvx::kErrNotFound);
    // The refusal is reported to the user, and the fixture collects the message.
    EXPECT_FALSE(boxes.empty());

    // An object outside the document is not replaced.
    WZPoint outside(doc.get());
    EXPECT_EQ(ApplyDataEdit(*doc, outside, 2, doc->FormatLength(3.0)), nullptr);
}

TEST_F(DataRowsTest, LayerChoiceMovesEditableObjectsInOneUndoStep)
{
    WZLayer* frozen = NewLayer("Frozen");
    WZLayer* target = NewLayer("Target");
    WZPoint* free = AddPoint(1.0, doc->mCurrentLayer);
    WZPoint* locked = AddPoint(2.0, frozen);
    // Frozen only after its point was added and selected, so the selection holds one object that
    // the change has to skip.
    frozen->mFrozen = 1;

    // The callback sees the copies, not the originals, which is why undo can restore the old layer
    // by bringing the originals back.
    const auto copies = ChangeEditableSelection(*doc, [target](WZObject& copy) { copy.SetLayer(target, FALSE); }, true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetLayer(), target);
    EXPECT_FALSE(doc->ContainsObject(free));
    EXPECT_TRUE(doc->ContainsObject(locked));
    EXPECT_EQ(locked->GetLayer(), frozen);
    // The skipped point also drops out of the selection, which is left with the new copy alone.
    ASSERT_EQ(doc->mSelection.GetCount(), 1);
    EXPECT_EQ(doc->mSelection.GetHead(), copies[0]);

    ASSERT_EQ(doc->UndoAction(), 0);
    EXPECT_TRUE(doc->ContainsObject(free));
    EXPECT_EQ(free->GetLayer(), doc->mCurrentLayer);
}

TEST_F(DataRowsTest, LayerChoiceOnlyOnLockedLayersChangesNothing)
{
    WZLayer* other = NewLayer("Other");
    WZLayer* target = NewLayer("Target");
    // Makes the point's layer locked without freezing it, because that layer is not the current
    // one.
    doc->mOnlyCurrentLayerEditable = true;
    WZPoint* p = AddPoint(1.0, other);

    EXPECT_TRUE(ChangeEditableSelection(*doc, [target](WZObject& copy) { copy.SetLayer(target, FALSE); }, true).empty());
    EXPECT_TRUE(doc->ContainsObject(p));
    EXPECT_EQ(p->GetLayer(), other);
    // With no object changed there must be no empty undo step either.
    EXPECT_EQ(doc->UndoAction(), qvx::kErrNotFound);
}

TEST_F(DataRowsTest, ObjectsMovedUnselectedStayOutOfTheSelection)
{
    WZLayer* hidden = NewLayer("Hidden");
    hidden->mVisible = 0;
    AddPoint(1.0, doc->mCurrentLayer);
    AddPoint(2.0, doc->mCurrentLayer);
    // The last argument decides whether the copies are selected. Here both points move to a hidden
    // layer, so two copies come back and the selection ends up empty.
    const auto copies = ChangeEditableSelection(*doc, [hidden](WZObject& copy) { copy.SetLayer(hidden, FALSE); }, false);
    EXPECT_EQ(copies.size(), 2u);
    EXPECT_TRUE(doc->mSelection.IsEmpty());
}
