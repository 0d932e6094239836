// The Elevation page's logic: grades and angles of a piece, vertical pieces, typed values worked into
// the calculated quantity, single-elevation objects shown as one value or a range, the operations on
// all their points, and the refusal of a typed value without an operation.
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "terrain/pages/ElevationModel.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Comparisons with typed lengths go through Shown, because a text holds only the digits the
// document displays and may read back slightly off.
class ElevationModelTest : public ::testing::Test {
protected:
    ElevationModelTest() { doc.mPrecision = 2; }
    // What a length typed as the document shows it reads back as.
    double Shown(double metres) const
    {
        double value = 0.0;
        // EXPECT is used because ASSERT needs a function returning void.
        EXPECT_TRUE(doc.ParseLength(doc.FormatLength(metres), value));
        return value;
    }
    CDocInfo doc;
};

TEST_F(ElevationModelTest, APieceShowsItsGradeAndAngleAndWorksOutTheCalculatedQuantity)
{
    // A rise of 0.5 over a plan length of 10 is a grade of 0.05, and atan(0.05) is about 2.862
    // degrees.
    WZLine piece({0, 0, 0}, {10, 0, 0.5}, &doc);
    ElevationModel model(doc, piece, ElevationModel::kGrade);
    ASSERT_TRUE(model.IsGradeMode());
    EXPECT_EQ(model.GradeText(), "5.00 %");
    EXPECT_NEAR(model.mAngle, 2.862405226, 1e-6);
    EXPECT_EQ(model.AngleText(), "2.86 degrees");
    EXPECT_FALSE(model.TypeGrade("7")) << "the calculated quantity is not typed";

    // With the end calculated, 2 % over 10 gives 0.2; raising the start to 1 then carries the end
    // to about 1.2, since the grade is held.
    model.SetCalculated(ElevationModel::kEnd);
    ASSERT_TRUE(model.TypeGrade("2"));
    EXPECT_NEAR(model.mEnd, 0.2, 1e-12);
    ASSERT_TRUE(model.TypeStart(doc.FormatLength(1.0)));
    EXPECT_NEAR(model.mEnd, Shown(1.0) + 0.2, 1e-9);
    EXPECT_FALSE(model.TypeStart("not a length")) << "an unreadable text keeps the value";
    EXPECT_NEAR(model.mStart, Shown(1.0), 1e-12);
    EXPECT_EQ(model.Check(), 0);
    model.Apply();
    EXPECT_NEAR(piece.GetStartPoint().z, Shown(1.0), 1e-12);
    EXPECT_NEAR(piece.GetEndPoint().z, Shown(1.0) + 0.2, 1e-9);
    // Only the elevations may change, so the plan position is compared exactly.
    EXPECT_EQ(piece.GetEndPoint().x, 10.0);

    // The ends lie 0.00001 apart in plan, so the plan length is not zero, yet the piece must count
    // as vertical and not show a grade of 20000000 %.
    WZLine upright({3, 3, 0}, {3, 3.00001, 2}, &doc);
    ElevationModel vertical(doc, upright, ElevationModel::kGrade);
    EXPECT_TRUE(vertical.mVertical);
    EXPECT_EQ(vertical.GradeText(), "Vertical");
    EXPECT_EQ(vertical.AngleText(), "90.00 degrees");
}

TEST_F(ElevationModelTest, SingleElevationObjectsShowOneValueOrARangeAndTakeTheOperation)
{
    WZPolygon polygon(&doc);
    for (const WZVector3& p : {WZVector3(0, 0, 1.0), WZVector3(2, 0, 1.5), WZVector3(2, 2, 2.0)})
        polygon.AppendPoint(p);
    WZGroup group(&doc);
    // The group gets a copy, so the later subtraction from polygon starts from points the group's
    // operation never touched.
    group.AddMember(polygon.CreateSame());
    ElevationModel ranged(doc, group, ElevationModel::kGrade);
    EXPECT_FALSE(ranged.IsGradeMode());
    EXPECT_EQ(ranged.SingleText(), doc.FormatLength(1.0) + " - " + doc.FormatLength(2.0));
    // TypeStart is not called, so Set has no single value to write over a range of 1 to 2, and the
    // first point must stay at 1.
    ranged.SetOperation(ElevationModel::kSet);
    ranged.Apply();
    EXPECT_EQ(static_cast<WZObject*>(group.Members().GetHead())->GetStartPoint().z, 1.0)
        << "Set without a typed value on a range changes nothing";

    ElevationModel lowered(doc, polygon, ElevationModel::kGrade);
    ASSERT_TRUE(lowered.TypeStart(doc.FormatLength(0.1)));
    EXPECT_EQ(lowered.Check(), ElevationModel::kChooseAnOperation) << "a typed value needs an operation";
    lowered.SetOperation(ElevationModel::kSubtract);
    EXPECT_EQ(lowered.Check(), 0);
    lowered.Apply();
    // Each point moves by the same amount, so the differences between them remain: the results are
    // about 0.9, 1.4 and 1.9.
    const double expected[] = {1.0, 1.5, 2.0};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(polygon.GetVertices()[static_cast<std::size_t>(i)].pos.z, expected[i] - Shown(0.1), 1e-12);

    WZPolygon flat(&doc);
    for (const WZVector3& p : {WZVector3(0, 0, 0.25), WZVector3(1, 0, 0.25), WZVector3(1, 1, 0.25)})
        flat.AppendPoint(p);
    flat.SetAllElevations(0.25, FALSE);
    ElevationModel untouched(doc, flat, ElevationModel::kGrade);
    EXPECT_EQ(untouched.SingleText(), doc.FormatLength(0.25));
    EXPECT_EQ(untouched.Check(), 0) << "nothing typed, no operation: the page closes";
    // Here the operation is chosen before the value is typed, the other way round from above; the
    // result is about 0.75.
    untouched.SetOperation(ElevationModel::kAdd);
    ASSERT_TRUE(untouched.TypeStart(doc.FormatLength(0.5)));
    untouched.Apply();
    EXPECT_NEAR(flat.GetVertices().back().pos.z, 0.25 + Shown(0.5), 1e-12);
}

}  // namespace

namespace {

// A picked path of two straights, the second drawn against the path's direction: the sheet shows
// the entry and exit elevations, and a typed exit grades every piece evenly as one undo step.
TEST(ElevationPathTest, APathRisesEvenlyPieceByPieceAsOneUndoStep)
{
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    // The path enters at x = 0, passes x = 6 and leaves at x = 10, where the second piece starts;
    // that piece's end lies at the joint.
    auto* first = new WZLine({0, 0, 1.0}, {6, 0, 1.0}, &doc);
    auto* second = new WZLine({10, 0, 1.5}, {6, 0, 1.0}, &doc);
    for (WZObject* piece : {static_cast<WZObject*>(first), static_cast<WZObject*>(second)}) {
        doc.AssignObjectNumber(piece, TRUE, nullptr);
        doc.AddObject(piece, TRUE, FALSE);
        doc.mPath.AddTail(piece);
    }
    // No connect tool runs here, so the length is set by hand: 6 + 4 = 10, which makes the first
    // grade 0.5 / 10 = 0.05.
    doc.mPathLength = 10.0;

    ElevationModel model(doc, ElevationModel::kGrade);
    ASSERT_TRUE(model.IsGradeMode());
    EXPECT_DOUBLE_EQ(model.mStart, 1.0);
    EXPECT_DOUBLE_EQ(model.mEnd, 1.5) << "the exit is the reversed piece's start";
    EXPECT_NEAR(model.mGrade, 0.05, 1e-12);

    model.SetCalculated(ElevationModel::kGrade);
    ASSERT_TRUE(model.TypeEnd(doc.FormatLength(3.0)));
    double end = 0.0;
    ASSERT_TRUE(doc.ParseLength(doc.FormatLength(3.0), end));
    EXPECT_EQ(model.Check(), 0);
    model.Apply();
    ASSERT_EQ(doc.mPath.GetCount(), 2);
    const auto* a = static_cast<WZObject*>(doc.mPath.GetHead());
    const auto* b = static_cast<WZObject*>(doc.mPath.GetTail());
    EXPECT_NE(a, first);
    EXPECT_TRUE(doc.ContainsObject(const_cast<WZObject*>(a)));
    // For an exit of 3 the grade is 2 / 10 = 0.2, so the joint lies at 1 + 6 * 0.2 = 2.2 on both
    // pieces and the path stays unbroken.
    const double grade = (end - 1.0) / 10.0;
    EXPECT_NEAR(a->GetStartPoint().z, 1.0, 1e-12);
    EXPECT_NEAR(a->GetEndPoint().z, 1.0 + 6.0 * grade, 1e-12);
    EXPECT_NEAR(b->GetEndPoint().z, 1.0 + 6.0 * grade, 1e-12) << "the reversed piece enters at its end";
    EXPECT_NEAR(b->GetStartPoint().z, end, 1e-12);
    EXPECT_EQ(doc.mSelection.GetCount(), 2);

    // One undo must bring back the original objects themselves, so the old pointers are looked up
    // again and the second piece still has its old elevation.
    EXPECT_EQ(doc.UndoAction(), 0);
    EXPECT_TRUE(doc.ContainsObject(first));
    EXPECT_TRUE(doc.ContainsObject(second)) << "both pieces come back in one step";
    EXPECT_DOUBLE_EQ(second->GetStartPoint().z, 1.5);
}

}  // namespace
