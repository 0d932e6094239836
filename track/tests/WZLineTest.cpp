// The straight piece: records, measures, constructions, ties, repairs and creation options.

#include "track/TrackTies.h"
#include "document/tests/DocFixture.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/tests/RecordBytes.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <cmath>

namespace {

using qvx::test::RecordArchive;

// Lines are built on a fresh document for each test. Record joins the current base part to a
// hand-written line part, so that older layouts can be loaded without stored files.
class LineTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    void TearDown() override
    {
        // The fixed-row flags are shared by all lines, so clearing them through a temporary line
        // is enough to keep one test's constraints out of the next. The call names the base class
        // because the line's own version also frees other rows.
        for (int row = 0; row < qvx::kLineRows; ++row)
            WZLine().WZObject::SetPropertyFlag(row, 0);
        doc.reset();
        DocTest::TearDown();
    }
    WZLine Line(WZVector3 s, WZVector3 e) { return WZLine(s, e, doc.get()); }
    // A line record of a file version: the base part as stored now (no width), then the line part.
    std::string Record(int style, const qvx::test::Bytes& linePart)
    {
        // The width is zeroed because the base part is wanted without one.
        WZLine line(doc.get());
        line.mStyle = static_cast<BYTE>(style);
        line.mWidth = 0.0f;
        RecordArchive archive;
        archive.document = doc.get();
        const std::string whole = archive.Store(line);
        // The line part as stored now: two points of three doubles (48), the rotation (4), the
        // depth for styles from 10 up (4) and the cut-and-fill word (4). That is 56 bytes for
        // style 5 and 60 for style 14. A change to the stored layout has to be followed here, or
        // the cut falls in the wrong place.
        const size_t lineBytes = 48 + 4 + (style >= 10 ? 4 : 0) + 4;
        return whole.substr(0, whole.size() - lineBytes) + linePart.data;
    }
    std::unique_ptr<CDocInfo> doc;
};

TEST_F(LineTest, DefaultLineIsOneMetreOrOneFoot)
{
    // The preference is read when a line is constructed, so it is set before each new line: 1 m
    // with metric defaults, otherwise one foot, 0.3048 m.
    prefs->mMetricDefaults = 1;
    EXPECT_DOUBLE_EQ(WZLine().Length3D(), 1.0);
    prefs->mMetricDefaults = 0;
    EXPECT_DOUBLE_EQ(WZLine().Length3D(), 0.3048);
    EXPECT_EQ(WZLine().mEnd.y, 0.0);
}

TEST_F(LineTest, OlderRecordsReadByVersion)
{
    auto ends = [](qvx::test::Bytes& b) { b.Doubles({0, 0, 0, 2, 0, 0}); };
    {
        SCOPED_TRACE("v100: rotation as 16 bits over 10000");
        qvx::test::Bytes b;
        ends(b);
        // 15708 / 10000 = 1.5708 radians. Style 5 has no depth, so the cut-and-fill word follows
        // directly.
        b.Put<unsigned short>(15708).Put<int>(0);
        WZLine line;
        RecordArchive archive;
        archive.document = doc.get();
        ASSERT_EQ(archive.Load(Record(5, b), line, 100), "");
        EXPECT_NEAR(line.GetRotation(), 1.5708, 1e-6);
        EXPECT_DOUBLE_EQ(line.mEnd.x, 2.0);
    }
    // The z of this section, 0.09, is the depth that a style 14 line should fall back on.
    doc->mStyleSection[14] = WZVector3(0.0, 0.02, 0.09);
    for (const int version : {150, 210}) {
        SCOPED_TRACE(version);
        qvx::test::Bytes b;
        ends(b);
        // Both versions get a record with a rotation of 0.25 and a depth of 0.5. Below version 208
        // the stored depth is passed over for the style's 0.09; from 208 on it counts.
        b.Put<float>(0.25f).Put<float>(0.5f).Put<int>(0);
        WZLine line;
        RecordArchive archive;
        archive.document = doc.get();
        ASSERT_EQ(archive.Load(Record(14, b), line, version), "");
        EXPECT_FLOAT_EQ(line.GetRotation(), 0.25f);
        EXPECT_FLOAT_EQ(static_cast<float>(line.GetDepth()), version < 208 ? 0.09f : 0.5f);
    }
}

TEST_F(LineTest, StoredDepthFollowsTheStyle)
{
    RecordArchive archive;
    archive.document = doc.get();
    WZLine plain = Line({0, 0, 0}, {1, 0, 0});
    // Styles 5 and 12 lie on either side of 10, the first style that stores a depth.
    plain.mStyle = 5;
    WZLine wood = Line({0, 0, 0}, {1, 0, 0});
    wood.mStyle = 12;
    wood.mFillColor = 0;
    const std::string a = archive.Store(plain), b = archive.Store(wood);
    // The solid style adds its fill colour (base) and its depth (line).
    EXPECT_EQ(b.size(), a.size() + 8);
}

TEST_F(LineTest, CutAndFillWordCarriesShowLength)
{
    for (int i = 0; i < 3; ++i)
        doc->AddCutAndFill(new WZCutAndFill(doc.get()), true);
    WZCutAndFill* third = doc->FindCutAndFill(3);
    ASSERT_NE(third, nullptr);
    qvx::test::Bytes b;
    // The top bit of the word is the show-length switch and the low bits are the number of the cut
    // and fill: 0x80000003 means "show" and number 3. Three were added above so that this number
    // exists.
    b.Doubles({0, 0, 0, 1, 0, 0}).Put<float>(0.0f).Put<unsigned int>(0x80000003u);
    WZLine line;
    RecordArchive archive;
    archive.document = doc.get();
    ASSERT_EQ(archive.Load(Record(0, b), line, 210), "");
    EXPECT_TRUE(line.GetShowLength());
    EXPECT_EQ(line.GetCutAndFill(), third);

    ByteBuffer buffer;
    ASSERT_TRUE(line.WriteState(buffer, 0, 0));
    // The line adds 12 bytes of its own after the common header and image.
    EXPECT_EQ(buffer.GetLength(), static_cast<UINT>(WZObject::kStateHeaderSize + WZObject::kStateImageSize + 12));
    WZObject* back = nullptr;
    const BYTE* data = buffer.GetData();
    CreateObjectOfKind(data, data + buffer.GetLength(), WZVector3(), doc.get(), &back, nullptr);
    ASSERT_NE(dynamic_cast<WZLine*>(back), nullptr);
    EXPECT_EQ(static_cast<WZLine*>(back)->GetCutAndFill(), third);
    EXPECT_TRUE(back->GetShowLength());
    // The created object belongs to the caller.
    delete back;
    // Cut anywhere, the state record is refused and changes nothing.
    for (UINT cut = 0; cut < buffer.GetLength(); cut += 7) {
        WZLine target = Line({7, 7, 7}, {8, 8, 8});
        // The second pointer is the end of the data. For the smallest cuts it lies before the
        // start, so the reader has to compare the two before taking a byte. Null means refused,
        // and the coordinate of 7 shows that nothing was written before the refusal.
        EXPECT_EQ(target.ReadState(data + WZObject::kStateHeaderSize, data + cut), nullptr);
        EXPECT_DOUBLE_EQ(target.mStart.x, 7.0);
    }
}

TEST_F(LineTest, NonFiniteCoordinatesAreRepairedAtBothEnds)
{
    const double nan = std::nan("");
    qvx::test::Bytes b;
    // Each coordinate is judged alone: NaN, infinity and values as far out as 2e9 become 0, while
    // the sound z of 1 at the start is kept. The NaN rotation becomes 0 too.
    b.Doubles({nan, 2e9, 1, -2e9, nan, INFINITY}).Put<float>(NAN).Put<int>(0);
    WZLine line;
    RecordArchive archive;
    archive.document = doc.get();
    ASSERT_EQ(archive.Load(Record(0, b), line, 210), "");
    for (double c : {line.mStart.x, line.mStart.y, line.mEnd.x, line.mEnd.y, line.mEnd.z})
        EXPECT_EQ(c, 0.0);
    EXPECT_EQ(line.mStart.z, 1.0);
    EXPECT_EQ(line.GetRotation(), 0.0);
}

TEST_F(LineTest, FarCoordinateInBoundsIsReportedAtMostFourTimes)
{
    // Switched off first, because reporting a far coordinate is expected to switch it on.
    prefs->mHighlightZeroLengthLines = 0;
    for (int i = 0; i < 6; ++i) {
        WZLine line = Line({0, 0, 0}, {1, 1, 0});
        line.mEnd.x = 2e9;
        // Refreshing the bounds is what repairs the coordinate. All six lines are mended, though
        // only four of them bring up a message.
        line.RefreshPlanBounds();
        EXPECT_EQ(line.mEnd.x, 0.0);
    }
    EXPECT_EQ(prefs->mHighlightZeroLengthLines, 1);
    EXPECT_EQ(boxes.size(), 4u);
}

TEST_F(LineTest, MeasuresInViews)
{
    WZLine line = Line({0, 0, 0}, {3, 4, 12});
    // View 2 measures in x and y: 3 and 4 give 5. View 0 leaves x out, so y and z count: 16 + 144
    // = 160.
    doc->mViewDirection = 2;
    EXPECT_DOUBLE_EQ(line.Length2D(), 5.0);
    doc->mViewDirection = 0;
    EXPECT_DOUBLE_EQ(line.Length2D(), std::sqrt(160.0));
    double slope = 0.0;
    // An x difference of 5e-8 counts as none, so the method returns 3 for a line with no usable
    // slope.
    EXPECT_EQ(Line({0, 0, 0}, {5e-8, 1, 0}).GetSlope(slope, 2), 3);
    EXPECT_TRUE(Line({0, 0, 0}, {0, 1, 0}).IsParallel(Line({3, 0, 0}, {3, 5, 0})));
    EXPECT_FALSE(Line({0, 0, 0}, {0, 1, 0}).IsParallel(Line({0, 0, 0}, {1, 1, 0})));
    WZLine ten = Line({0, 0, 0}, {10, 0, 0});
    // 6 is 1 from the middle at 5 and 4 from the end, so the middle wins; 8.5 is 1.5 from the end
    // and 3.5 from the middle, so the end does.
    EXPECT_DOUBLE_EQ(ten.NearestEndOrMiddle({6, 0, 0}).x, 5.0);
    EXPECT_DOUBLE_EQ(ten.NearestEndOrMiddle({8.5, 0, 0}).x, 10.0);
    // With TRUE the distance is taken to the segment, not to the endless line. The point is 3 past
    // the end and 4 to the side, so 9 + 16 = 25; the endless line would give 16.
    EXPECT_DOUBLE_EQ(ten.DistanceSquared2D({13, 4, 0}, TRUE), 25.0);
}

TEST_F(LineTest, IntersectionsAndBisectors)
{
    WZLine a = Line({0, 0, 0}, {10, 0, 0});
    WZLine b = Line({5, -5, 0}, {5, 5, 0});
    WZVector3 out;
    EXPECT_EQ(a.Intersect(out, &b, TRUE), 0);
    EXPECT_NEAR(out.x, 5.0, 1e-12);
    EXPECT_NEAR(out.y, 0.0, 1e-12);
    WZLine far = Line({15, -5, 0}, {15, 5, 0});
    // TRUE accepts only a crossing within the lines. The endless lines meet at x = 15, beyond the
    // end of the first at 10, so only the FALSE call succeeds.
    EXPECT_EQ(a.Intersect(out, &far, TRUE), qvx::kErrOutOfRange);
    EXPECT_EQ(a.Intersect(out, &far, FALSE), 0);
    WZLine parallel = Line({0, 2, 0}, {10, 2, 0});
    // Parallel lines that lie apart give 3. Lines on top of each other, as in the next case, give
    // 0 and a point where they touch, here the first line's end at x = 10.
    EXPECT_EQ(a.Intersect(out, &parallel, FALSE), 3);
    WZLine overlap = Line({5, 0, 0}, {15, 0, 0});
    EXPECT_EQ(a.Intersect(out, &overlap, FALSE), 0);
    EXPECT_DOUBLE_EQ(out.x, 10.0);

    WZLine middle = Line({0, 0, 0}, {1, 0, 0});
    // Parallel lines have no crossing, and the return value says so, yet the line is still placed
    // midway: y = (0 + 2) / 2 = 1. A caller must not take this code to mean that nothing changed.
    EXPECT_EQ(middle.SetToBisector(&a, &parallel, FALSE, nullptr), qvx::kErrNotFound);
    EXPECT_NEAR(middle.mStart.y, 1.0, 1e-12);
    EXPECT_NEAR(middle.mEnd.y, 1.0, 1e-12);
    WZLine cross = Line({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(cross.SetToBisector(&a, &b, FALSE, nullptr), 0);
    // For crossing lines the bisector starts at the crossing, (5, 0).
    EXPECT_NEAR(cross.mStart.x, 5.0, 1e-12);
}

TEST_F(LineTest, SplitAtTheStartChangesNothing)
{
    WZLine line = Line({0, 0, 0}, {10, 0, 1});
    EXPECT_EQ(line.SplitAt({0, 0, 0}), nullptr);
    EXPECT_DOUBLE_EQ(line.mEnd.x, 10.0);
    // The split returns the new second piece, which the caller owns, and shortens the line itself
    // to the first.
    std::unique_ptr<WZObject> rest(line.SplitAt({4, 0, 0}));
    ASSERT_NE(rest, nullptr);
    EXPECT_DOUBLE_EQ(line.mEnd.x, 4.0);
    // The height at the cut is taken from the line, not from the given point, whose z is 0: 4 / 10
    // of the climb of 1 is 0.4.
    EXPECT_DOUBLE_EQ(line.mEnd.z, 0.4);
    EXPECT_DOUBLE_EQ(rest->GetStartPoint().x, 4.0);
    EXPECT_DOUBLE_EQ(rest->GetEndPoint().x, 10.0);
}

TEST_F(LineTest, TieSpacingIsEvenedOverTheLine)
{
    // The spacing is stretched or squeezed so that a whole number of ties fits. 10.5 / 0.5 is
    // exactly 21, so it stays. 0.7 holds only one tie and also keeps its spacing. 10.6 / 0.5 =
    // 21.2 is rounded to 21, which gives about 0.5048.
    EXPECT_DOUBLE_EQ(qvx::EvenTieSpacing(10.5, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(qvx::EvenTieSpacing(0.7, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(qvx::EvenTieSpacing(10.6, 0.5), 10.6 / 21);
}

TEST_F(LineTest, TiesRunOnAcrossChords)
{
    // Seven equal chords over ten spacings: ties at 0.5 .. 10.5, none twice.
    double carry = -10.0;
    std::vector<double> at;
    // A chord of about 1.43 is no whole number of spacings, so the ties fall at a different place
    // in each chord.
    const double chord = 10.0 / 7.0;
    for (int i = 0; i < 7; ++i) {
        // The carry goes in by pointer and is updated by each call, which is how one chord passes
        // its remainder to the next. The calls have to follow the order of the chords.
        const qvx::TieRun run = qvx::PlaceTies3D(chord, 1.0, &carry, qvx::kMaxTies);
        // When the first tie is marked as not drawn, counting starts at 1 so that it is left out.
        for (int k = run.firstDrawn ? 0 : 1; k < run.count; ++k)
            at.push_back(i * chord + run.first + k * run.spacing);
    }
    // Eleven and not ten: the last tie, at 10.5, reaches past the chords' common end at 10.
    ASSERT_EQ(at.size(), 11u);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 0.5 + static_cast<double>(i), 1e-9);
    // Without a carry the ties are centred on the piece, with the first one half a spacing in.
    const qvx::TieRun one = qvx::PlaceTies3D(10.0, 1.0, nullptr, qvx::kMaxTies);
    EXPECT_EQ(one.count, 10);
    EXPECT_DOUBLE_EQ(one.first, 0.5);
    // 2.4 holds two ties, which share it evenly at 1.2 each, so the first lies at 0.6. A piece of
    // 0.4 at spacing 1 gets none.
    const qvx::TieRun two = qvx::PlaceTies3D(2.4, 1.0, nullptr, qvx::kMaxTies);
    EXPECT_EQ(two.count, 2);
    EXPECT_DOUBLE_EQ(two.first, 0.6);
    EXPECT_EQ(qvx::PlaceTies3D(0.4, 1.0, nullptr, qvx::kMaxTies).count, 0);
    // Kilometres of track at a tiny spacing stay within the cap.
    EXPECT_EQ(qvx::PlaceTies3D(1e6, 1e-3, nullptr, qvx::kMaxTies).count, qvx::kMaxTies);
    EXPECT_EQ(qvx::PlaceTies2D(1e6, 1e-3, nullptr, qvx::kMaxTies).count, qvx::kMaxTies);
}

TEST_F(LineTest, CreationOptionsConstrainTheFreeEnd)
{
    WZLine model;
    IDocumentModel metres;
    // The flags set on this model also bind the lines created below. The base class call sets a
    // row without touching the others.
    model.WZObject::SetPropertyFlag(qvx::kRowLength, 1);
    model.SetKindPropertyValue(qvx::kRowLength, "2", &metres);
    model.SetPropertyFlag(qvx::kRowExtentX, 1);
    model.SetKindPropertyValue(qvx::kRowExtentX, "1.2", &metres);
    for (const double side : {1.0, -1.0}) {
        WZLine line = Line({1, 1, 0}, {1, 1, 0});
        // Length 2 and x extent 1.2 leave sqrt(4 - 1.44) = 1.6 for y. The side of the given point
        // supplies only the sign, so the end lies at x = 2.2 and y = 1 + 1.6 or 1 - 1.6.
        line.ApplyCreationOptions(WZVector3(2, 1 + side * 3, 0));
        EXPECT_NEAR(line.mEnd.x, 2.2, 1e-12);
        EXPECT_NEAR(line.mEnd.y, 1 + side * 1.6, 1e-12);
    }
    // With the length fixed, fixing a y extent frees the x extent.
    model.SetPropertyFlag(qvx::kRowExtentY, 1);
    // Length and both extents together would overdetermine the line, so the extent fixed earlier
    // gives way to the latest one.
    EXPECT_EQ(model.GetPropertyFlag(qvx::kRowExtentX), 0);
    EXPECT_EQ(model.GetPropertyFlag(qvx::kRowLength), 1);

    for (int row = 0; row < qvx::kLineRows; ++row)
        model.WZObject::SetPropertyFlag(row, 0);
    model.SetPropertyFlag(qvx::kRowGrade, 1);
    // A grade is typed in percent: 2 over a run of 10 raises the end by 0.2.
    model.SetKindPropertyValue(qvx::kRowGrade, "2", doc.get());
    WZLine graded = Line({0, 0, 0}, {0, 0, 0});
    graded.mEnd = WZVector3(10, 0, 0);
    graded.ApplyCreationOptions(graded.mEnd);
    EXPECT_NEAR(graded.mEnd.z, 0.2, 1e-12);
}

TEST_F(LineTest, CopyFreesTheOldSolidAndClearsLinks)
{
    WZLine source = Line({0, 0, 0}, {1, 0, 0});
    WZLine target = Line({0, 0, 0}, {2, 0, 0});
    target.mSolid = std::make_unique<WZGroup>(doc.get());
    // Gives the target a link that must not survive the copy; the source has none.
    target.mStartObject = &source;
    target.CopyFrom(&source);
    EXPECT_EQ(target.GetSolid(), nullptr);
    EXPECT_EQ(target.GetJoined(0), nullptr);
    EXPECT_DOUBLE_EQ(target.mEnd.x, 1.0);
}

TEST_F(LineTest, GridRowsEditTheLine)
{
    // Keeps the start in place, so the edits below move the end.
    prefs->mFixedStart = 1;
    WZLine line = Line({0, 0, 0}, {1, 0, 0});
    // A length of 0 is accepted and puts the end on the start.
    EXPECT_EQ(line.ApplyPropertyEdit(qvx::kRowLength, "0"), 1);
    EXPECT_DOUBLE_EQ(line.mEnd.x, 0.0);
    line.mEnd = WZVector3(0, 1, 0);
    // The line now runs along y and has no x extent to work from, so the edit returns 0 and the
    // line stays as it is.
    EXPECT_EQ(line.ApplyPropertyEdit(qvx::kRowExtentX, "5"), 0);
    // Headings are compass angles, so 90 points along x. The length of 1 is kept.
    EXPECT_EQ(line.ApplyPropertyEdit(qvx::kRowHeading, "90"), 1);
    EXPECT_NEAR(line.mEnd.x, 1.0, 1e-12);
    EXPECT_NEAR(line.mEnd.y, 0.0, 1e-12);
    EXPECT_EQ(line.ApplyPropertyEdit(qvx::kRowLength, "oops"), 0);
    // Two edits were refused in this test, but only one of them shows a message.
    EXPECT_EQ(boxes.size(), 1u);
}

// The draw tool's defaults: a value typed into one row shows at once in the rows that follow from it.
TEST_F(LineTest, AValueTypedIntoTheDefaultsShowsInTheRowsDerivedFromIt)
{
    struct Case {
        int typedRow;
        double typed;
        int derivedRow;
        double derived;
    };
    // A template running east (compass heading 90): its x extent is its length.
    const Case cases[] = {
        {qvx::kRowLength, 2.5, qvx::kRowExtentX, 2.5},
        {qvx::kRowExtentX, 0.5, qvx::kRowLength, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typedRow);
        WZLine templ = Line({0, 0, 0}, {1, 0, 0});
        // As a template the line stands for the draw tool's defaults, and typing a value also
        // fixes its row, as the flag check below confirms.
        templ.SetTemplate(TRUE);
        ASSERT_EQ(templ.ApplyPropertyEdit(c.typedRow, doc->FormatLength(c.typed)), 1);
        EXPECT_EQ(templ.GetPropertyFlag(c.typedRow), 1);
        CString text;
        CString value;
        int icon = 0;
        BOOL readOnly = FALSE;
        // The grid fill returns 0 when it has supplied the row's value.
        ASSERT_EQ(templ.FillPropertyGrid(c.derivedRow, text, value, icon, readOnly), 0);
        EXPECT_EQ(value, doc->FormatLength(c.derived));
        ASSERT_EQ(templ.FillPropertyGrid(c.typedRow, text, value, icon, readOnly), 0);
        EXPECT_EQ(value, doc->FormatLength(c.typed));
        // The flag would otherwise stay set for the next case, where length and x extent would
        // both be fixed.
        templ.WZObject::SetPropertyFlag(c.typedRow, 0);
    }
}

TEST_F(LineTest, TangentsToACircle)
{
    // A circle of radius 1 at the origin.
    WZCircle arc;
    arc.mArcRadius = 1.0;
    arc.RefreshPlanBounds();
    WZLine line = Line({0, 3, 0}, {2, 0, 0});
    // From a point at distance 2 from the centre, the tangent touches a circle of radius 1 at x =
    // 1 / 2 and y = sqrt(1 - 0.25) = 0.8660. The end stays put and the start moves to the touching
    // point.
    ASSERT_EQ(line.SetTangentFromEnd(&arc, 0.0, FALSE), 0);
    EXPECT_NEAR(line.mStart.x, 0.5, 1e-12);
    EXPECT_NEAR(line.mStart.y, 0.8660254037844386, 1e-12);
    WZLine through = Line({0, 0, 0}, {1, 0, 0});
    double length = 0.0;
    // This line runs through the circle's centre, so no easement can join the two, and the code
    // differs from that of an easement that is merely too long.
    EXPECT_EQ(through.FitSpiralToCircle(&arc, length), 5101);

    // A straight 15 mm outside the circle needs an easement of about 0.6 radius: more than the
    // document's medium choice allows (50 %), within its long one (75 %) unless that is shortened.
    WZLine outside = Line({-3, -1.015, 0}, {3, -1.015, 0});
    EXPECT_EQ(outside.FitSpiralToCircle(&arc, length), 5100);
    // The needed length is filled in even when the fit is refused. It follows from the usual shift
    // of an easement, L * L / (24 * R): 0.36 / 24 = 0.015, the gap between line and circle.
    EXPECT_NEAR(length, 0.6, 0.02);
    // This choice is an index into the document's list of percentages, which is why changing entry
    // 2 further down affects it.
    doc->mSpiralLength = 2;
    EXPECT_EQ(outside.FitSpiralToCircle(&arc, length), 0);
    doc->mSpiralLengths[2] = 55;
    EXPECT_EQ(outside.FitSpiralToCircle(&arc, length), 5100);
}

TEST_F(LineTest, NormalsAndChordsOfARealArc)
{
    // An arc of radius 2 round (1, 1), climbing 0.5 over its quarter.
    WZCircle arc;
    arc.mArcCenter = WZVector3(1, 1, 0);
    arc.mArcRadius = 2.0;
    arc.mStartAngle = 0.0;
    arc.mEndAngle = M_PI_2;
    arc.mEnd.z = 0.5;
    arc.RefreshPlanBounds();
    // The middle of the quarter, at 45 degrees: both offsets from the centre are sqrt(2), and 2 +
    // 2 is the radius squared.
    const WZVector3 p(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0);
    WZLine normal;
    // The normal starts at the arc's centre and ends at the given point.
    EXPECT_EQ(normal.SetPerpendicularThrough(&arc, p), 0);
    EXPECT_NEAR(normal.mStart.x, 1.0, 1e-12);
    EXPECT_NEAR(normal.mStart.y, 1.0, 1e-12);
    EXPECT_NEAR(normal.mEnd.x, p.x, 1e-12);
    EXPECT_NEAR(normal.mEnd.y, p.y, 1e-12);

    WZLine chord;
    // The last argument sets the line off from the track: 2 + 0.1 puts its start 2.1 from the
    // centre.
    EXPECT_EQ(chord.PlaceChordOnTrack(&arc, p, 0.1), 0);
    EXPECT_NEAR(std::hypot(chord.mStart.x - 1.0, chord.mStart.y - 1.0), 2.1, 1e-12);
    EXPECT_NEAR(std::hypot(chord.mStart.x - p.x, chord.mStart.y - p.y), 0.1, 1e-12) << "on the side of the point";
    // Along the arc's tangent there: square to the radius.
    EXPECT_NEAR((chord.mEnd.x - chord.mStart.x) * (p.x - 1.0) + (chord.mEnd.y - chord.mStart.y) * (p.y - 1.0), 0.0,
                1e-12);
}

} // namespace

