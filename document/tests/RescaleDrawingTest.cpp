// Rescaling a whole drawing: objects about the world origin with one undoable action, and every
// length setting of the document.

#include "DocFixture.h"
#include "HousekeepingObjects.h"

#include "objects/WZGroup.h"

#include <cmath>
#include <limits>

namespace {

class RescaleDrawingTest : public DocTest {
protected:
    // The template hands back the type it was given, so the tests can go on using the members of
    // segments and groups without a cast.
    template <class T>
    T* Add(CDocInfo& doc, T* object, WZLayer* layer)
    {
        object->SetLayer(layer, TRUE);
        doc.AssignObjectNumber(object, TRUE, nullptr);
        doc.AddObject(object, FALSE, FALSE);
        return object;
    }
    // The start point of the object with that number in the document.
    WZVector3 StartOf(const CDocInfo& doc, int number)
    {
        const WZObject* object = doc.FindObjectByNumber(number);
        // No test here expects a start at (-1, -1, -1), so a number that is not found fails the
        // comparison instead of reading through a null pointer.
        return object != nullptr ? object->GetStartPoint() : WZVector3(-1, -1, -1);
    }
};

TEST_F(RescaleDrawingTest, ObjectsAndLengthSettingsScaleAndTheObjectsUndo)
{
    auto doc = NewDoc();
    WZLayer* layer = doc->mCurrentLayer;
    auto* frozen = new WZLayer(doc.get());
    frozen->mFrozen = 1;
    doc->AddLayer(nullptr, frozen, true);

    auto* segment = Add(*doc, new TestSegment(doc.get(), WZVector3(1, 2, 0.5), WZVector3(3, 2, 0.5)), layer);
    auto* group = new WZGroup(doc.get());
    auto* member = new WZPoint(doc.get());
    member->mStart = member->mEnd = WZVector3(2, 1, 0);
    group->AddMember(member);
    Add(*doc, group, layer);
    auto* locked = Add(*doc, new TestSegment(doc.get(), WZVector3(4, 4, 0), WZVector3(4, 5, 0)), frozen);
    // Rescaling replaces objects by scaled copies that keep their numbers. The numbers are
    // therefore noted first, as the pointers go on naming the unscaled originals.
    const int segmentNumber = segment->GetNumber();
    const int groupNumber = group->GetNumber();
    const int memberNumber = member->GetNumber();

    doc->mZoom = 100.0;
    // The settings are read from the new document instead of being written out here, so the checks
    // hold for whatever defaults it starts with.
    const double gauge = doc->mTrackDimensions[0][1];
    const double railHeight = doc->mTrackDimensions[2][1];
    const double scaledTieLength = doc->mTrackDimensionsScaled[4][3];
    const double snap = doc->mSnapDistance[2];
    const double grid = doc->mGridMinorY;
    const double slope = doc->mProfileDims[2];
    const double profile = doc->mProfileDims[6];
    const double radius = doc->mMinimumRadius;
    doc->mViewDirection = 2;
    const double printScale = doc->mPrintLayout[2][2];
    const WZVector3 size = doc->mDrawingSize;

    doc->RescaleDrawing(2.0);

    EXPECT_DOUBLE_EQ(doc->mDrawingSize.y, size.y * 2.0);
    // The zoom is divided by the factor, which keeps the picture the same size: 1 m at zoom 100
    // and 2 m at zoom 50 both take 100 units. The zoom step follows as the cube root of the new
    // zoom.
    EXPECT_DOUBLE_EQ(doc->mZoom, 50.0);
    EXPECT_DOUBLE_EQ(doc->mZoomStep, std::cbrt(50.0));
    EXPECT_DOUBLE_EQ(doc->mTrackDimensions[0][1], gauge * 2.0);
    EXPECT_DOUBLE_EQ(doc->mTrackDimensions[2][1], railHeight) << "rail height stays";
    EXPECT_DOUBLE_EQ(doc->mTrackDimensionsScaled[4][3], scaledTieLength * 2.0);
    EXPECT_DOUBLE_EQ(doc->mSnapDistance[2], snap * 2.0);
    EXPECT_DOUBLE_EQ(doc->mGridMinorY, grid * 2.0);
    // Entry 2 is a slope, a ratio of two lengths, so it does not change with the scale, while
    // entry 6 doubles.
    EXPECT_DOUBLE_EQ(doc->mProfileDims[2], slope);
    EXPECT_DOUBLE_EQ(doc->mProfileDims[6], profile * 2.0);
    EXPECT_DOUBLE_EQ(doc->mMinimumRadius, radius * 2.0);
    EXPECT_DOUBLE_EQ(doc->mPrintLayout[2][2], printScale * 2.0);

    const WZVector3 start = StartOf(*doc, segmentNumber);
    // Scaling is about the world origin and includes the height: (1, 2, 0.5) becomes (2, 4, 1).
    EXPECT_DOUBLE_EQ(start.x, 2.0);
    EXPECT_DOUBLE_EQ(start.y, 4.0);
    EXPECT_DOUBLE_EQ(start.z, 1.0);
    auto* scaledGroup = static_cast<WZGroup*>(doc->FindObjectByNumber(groupNumber));
    ASSERT_NE(scaledGroup, nullptr);
    ASSERT_NE(scaledGroup, group) << "the group was replaced by a scaled copy";
    EXPECT_DOUBLE_EQ(static_cast<WZObject*>(scaledGroup->Members().GetHead())->GetStartPoint().x, 4.0);
    EXPECT_EQ(doc->FindObjectByNumber(locked->GetNumber()), locked) << "objects on a frozen layer stay";
    EXPECT_DOUBLE_EQ(locked->GetStartPoint().x, 4.0);
    // Segment, group and locked segment: the copies take the places of their originals and are not
    // added beside them.
    EXPECT_EQ(doc->mObjects.GetCount(), 3);

    // One undo step brings back both the segment and the group. The very same group object
    // returns, so the originals have to stay alive while the undo history can still reach them.
    ASSERT_EQ(doc->UndoAction(), 0);
    EXPECT_DOUBLE_EQ(StartOf(*doc, segmentNumber).x, 1.0);
    EXPECT_EQ(doc->FindObjectByNumber(groupNumber), group);
    EXPECT_DOUBLE_EQ(member->GetStartPoint().x, 2.0);
    EXPECT_EQ(memberNumber, static_cast<WZObject*>(group->Members().GetHead())->GetNumber());
    ASSERT_EQ(doc->RedoAction(), 0);
    EXPECT_DOUBLE_EQ(StartOf(*doc, segmentNumber).x, 2.0);
}

TEST_F(RescaleDrawingTest, FactorsThatAreNotPositiveChangeNothing)
{
    auto doc = NewDoc();
    auto* point = NewPoint(*doc, 3.0);
    doc->AddObject(point, FALSE, FALSE);
    const WZVector3 size = doc->mDrawingSize;
    // Infinity is greater than zero and a NaN fails every comparison, so a plain test for zero or
    // less would not stop either of them.
    for (double factor : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        doc->RescaleDrawing(factor);
        EXPECT_EQ(doc->mDrawingSize.x, size.x) << factor;
        // The same pointer at the head shows that the point was not even replaced by an equal
        // copy.
        EXPECT_EQ(doc->mObjects.GetHead(), point) << factor;
        EXPECT_EQ(doc->mZoom, 1.0) << factor;
    }
}

} // namespace
