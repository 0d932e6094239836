// The point's Data page: what it shows for each kind of point and what OK writes back.

#include "objects/PointPropertyPage.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

namespace {

// Pins down how a point's values become page text and how edited text goes back into the point.
// Each test fills a PointPageValues from a point with Of, changes its fields as typing would, asks
// FirstInvalid for a bad field and calls ApplyTo. The document supplies the display offset, added
// when showing and taken off when storing, and counts its modified marks.
struct PageDoc : IDocumentModel {
    PageDoc() { mDisplayOffset = WZVector3(10.0, 20.0, 1.0); }
    void MarkModified() override { ++modified; }
    int modified = 0;
};

// A view point as the 3D view's folder makes it: named, with a radius and a height range.
struct RangedPoint : WZPoint, qvx::INamedPoint, qvx::IViewRange {
    explicit RangedPoint(IDocumentModel* doc) : WZPoint(doc) { mKind = qvx::kKindViewPoint; }
    CString PointName() const override { return name; }
    void SetPointName(const CString& text) override { name = text; }
    qvx::ViewRange GetViewRange() const override { return range; }
    void SetViewRange(const qvx::ViewRange& r) override { range = r; }
    CString name = "Hill";
    // In the order radius, lowest height, highest height.
    qvx::ViewRange range{100.0, -100.0, 100.0};
};

} // namespace

TEST(PointPage, ShowsThePositionWithTheDisplayOffsetAndOnlyTheFieldsOfItsKind)
{
    PageDoc doc;
    WZPoint plain(&doc);
    plain.mStart = WZVector3(1.0, 2.0, 3.0);
    plain.mStyle = 0;
    WZReferencePoint reference(&doc);
    reference.SetName("Bench mark");
    reference.mStyle = 1;
    RangedPoint view(&doc);

    const PointPageValues p = PointPageValues::Of(plain, doc);
    // The stored 1.0 plus the offset's 10.0; y and z are shifted the same way by 20.0 and 1.0.
    EXPECT_EQ(p.x, "11.000m");
    EXPECT_EQ(p.y, "22.000m");
    EXPECT_EQ(p.z, "4.000m");
    EXPECT_FALSE(p.named);
    EXPECT_FALSE(p.ranged);
    EXPECT_EQ(p.dotOnly, 0);

    const PointPageValues r = PointPageValues::Of(reference, doc);
    EXPECT_TRUE(r.named);
    EXPECT_EQ(r.name, "Bench mark");
    EXPECT_FALSE(r.ranged);
    EXPECT_EQ(r.dotOnly, 1);

    const PointPageValues v = PointPageValues::Of(view, doc);
    EXPECT_TRUE(v.named);
    EXPECT_TRUE(v.ranged);
    // A radius is a length, not a position, so no offset is added to it.
    EXPECT_EQ(v.radius, "100.000m");
    EXPECT_EQ(v.minHeight, "-99.000m") << "heights carry the display offset's z";
    EXPECT_EQ(v.maxHeight, "101.000m");
}

TEST(PointPage, OkWritesTheNameTheEditedDistancesAndTheDotSwitch)
{
    PageDoc doc;
    RangedPoint view(&doc);
    PointPageValues v = PointPageValues::Of(view, doc);
    v.name = "Summit";
    // Typed without setting radiusEdited, so this text must be ignored just as the bad minimum
    // height is.
    v.radius = "250";
    v.maxHeight = "31";
    v.maxHeightEdited = true;
    v.minHeight = "nonsense";  // not edited: never read
    v.dotOnly = 1;
    // 0 means no field is invalid.
    EXPECT_EQ(v.FirstInvalid(doc), 0);
    v.ApplyTo(view, doc);
    EXPECT_EQ(view.name, "Summit");
    EXPECT_EQ(view.range.radius, 100.0) << "an untouched radius keeps its stored value";
    EXPECT_EQ(view.range.minHeight, -100.0);
    EXPECT_EQ(view.range.maxHeight, 30.0) << "the display offset comes off the height typed";
    EXPECT_EQ(view.GetStyleIndex(), 1);
    // Three things changed (name, height and style) but there are only two marks, so don't count
    // on one per field.
    EXPECT_EQ(doc.modified, 2);

    // Unchanged, the page marks nothing modified and the dot switch off draws the full marker.
    PointPageValues again = PointPageValues::Of(view, doc);
    again.dotOnly = 0;
    again.ApplyTo(view, doc);
    EXPECT_EQ(doc.modified, 2);
    EXPECT_EQ(view.GetStyleIndex(), 0);
}

TEST(PointPage, AnEditedDistanceThatIsNoLengthIsFoundAndNothingOfItWritten)
{
    PageDoc doc;
    RangedPoint view(&doc);
    PointPageValues v = PointPageValues::Of(view, doc);
    v.radius = "far";
    v.radiusEdited = true;
    EXPECT_EQ(v.FirstInvalid(doc), CWZPointPropertyPage::kRadius);
    v.minHeight = "";
    v.minHeightEdited = true;
    // The text "far" is still there, but without its flag it is no longer reported, and the check
    // moves on to the empty minimum height.
    v.radiusEdited = false;
    EXPECT_EQ(v.FirstInvalid(doc), CWZPointPropertyPage::kMinHeight);
    // ApplyTo is called in spite of the invalid field: it has to skip the bad text itself and
    // leave the stored -100.
    v.ApplyTo(view, doc);
    EXPECT_EQ(view.range.minHeight, -100.0);
}
