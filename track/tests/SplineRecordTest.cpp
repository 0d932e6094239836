// Splines: the file record at the versions that changed it, the older save forms, damaged records,
// the state record, copies and old splines turned into routes.

#include "document/tests/DocFixture.h"
#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"
#include "track/TrackDocument.h"
#include "track/spline/WZSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

using qvx::test::Bytes;
using qvx::test::RecordArchive;

namespace {

constexpr DWORD kRouteBit = 1u << 5;
// Both masks apply to the option word, the first four bytes of the spline's own part of a record.
constexpr DWORD kQuinticBit = 1u << 14;

// The fields get values that differ from one another wherever possible, so that a dropped or
// swapped field shows up in the tests. The spline is not rebuilt here; a test that needs the built
// curve has to do that itself.
std::unique_ptr<WZSpline> ThreePoints()
{
    auto s = std::make_unique<WZSpline>(nullptr, qvx::spline::kStraightened);
    s->SetControlPoints({WZVector3(0, 0, 0), WZVector3(1, 1, 0), WZVector3(2, 0, 0.5)});
    // There is one record of seven values per control point. The numbers run from 1 to 21 without
    // a repeat, so a shifted value can be recognised: record 2, position 6 must be 21.
    s->mSplineRecords = {{1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14}, {15, 16, 17, 18, 19, 20, 21}};
    s->mStartTangent = WZVector3(1, 0, 0);
    s->mEndTangent = WZVector3(0, -1, 0);
    s->mStartCurvature = WZVector3(0.1, 0.2, 0.3);
    s->mEndCurvature = WZVector3(-0.1, -0.2, -0.3);
    s->mStraightenFraction = 0.25;
    s->mFixedRadius = 0.7;
    s->mMaxRadius = 3.0;
    s->mEntryEasementFactor = 0.2;
    s->mExitEasementFactor = 0.3;
    s->mStartLinkNumber = 11;
    s->mEndLinkNumber = 12;
    s->mBendsPerSegment = 2;
    s->mCatmullRom = 1;
    s->mQuinticEnds = 1;
    s->mStartFree = 0;
    s->mReserved[2] = 9.5;
    return s;
}

// The spline's own part of the bytes: what follows the polygon part.
std::string OwnPart(RecordArchive& records, WZSpline& s, int exportVersion = 0)
{
    const std::string whole = records.Store(s, exportVersion);
    records.transfer.mExportVersion = exportVersion;
    // The qualified call bypasses the virtual override and writes the polygon part alone. It must
    // use the same export version as the whole record, since its length decides where the spline's
    // part begins.
    const std::string polygon = qvx::test::WriteBytes(records.transfer, [&](CArchive& ar) { s.WZPolygon::Serialize(ar); });
    return whole.substr(polygon.size());
}

// A record of the given version: the polygon part of s, then the spline part given.
std::string WithOwnPart(RecordArchive& records, WZSpline& s, const Bytes& own)
{
    records.transfer.mExportVersion = 0;
    // The polygon part is written with export version 0, whichever version a test later names when
    // it loads the result.
    return qvx::test::WriteBytes(records.transfer, [&](CArchive& ar) { s.WZPolygon::Serialize(ar); }) + own.data;
}

DWORD OptionWord(const std::string& own)
{
    DWORD bits = 0;
    // Copying the bytes avoids reading a DWORD through a char pointer that may not be aligned. The
    // string must hold at least four bytes, so the empty part of version 191 cannot be passed.
    std::memcpy(&bits, own.data(), sizeof bits);
    return bits;
}

} // namespace

TEST(SplineRecordTest, CurrentFormRoundTripsByteForByte)
{
    RecordArchive records;
    auto s = ThreePoints();
    const std::string bytes = records.Store(*s);
    WZSpline back;
    ASSERT_EQ(records.Load(bytes, back, qvx::kCurrentFileVersion), "");
    // Comparing the second record with the first covers the stored fields in one go. A field that
    // is never written would slip through, which is why some are also checked by value below.
    EXPECT_EQ(records.Store(back), bytes);
    EXPECT_EQ(back.mSplineType, qvx::spline::kStraightened);
    EXPECT_EQ(back.mBendsPerSegment, 2);
    EXPECT_EQ(back.mQuinticEnds, 1);
    EXPECT_EQ(back.mStartFree, 0);
    EXPECT_EQ(back.mEndLinkNumber, 12);
    EXPECT_DOUBLE_EQ(back.mReserved[2], 9.5);
    ASSERT_EQ(back.mSplineRecords.size(), 3u);
    EXPECT_DOUBLE_EQ(back.mSplineRecords[2][6], 21.0);
    // Only the spline's own curvature was set, so this shows that loading also passes it on to the
    // curve.
    EXPECT_DOUBLE_EQ(back.mCurve.mEndCurvature.z, -0.3);
}

TEST(SplineRecordTest, OlderFormsStopEarly)
{
    RecordArchive records;
    auto s = ThreePoints();
    // At version 191 the record ends with the polygon part.
    EXPECT_EQ(OwnPart(records, *s, 191).size(), 0u);
    const std::string own225 = OwnPart(records, *s, 225);
    // That makes 108 bytes: the option word, six doubles, two ints and the six tangent components.
    // The curvatures and the records per control point are absent.
    EXPECT_EQ(own225.size(), 4u + 6 * 8 + 2 * 4 + 6 * 8);
    // The spline does have quintic ends, yet the bit is left out at version 225 and appears only
    // in the current form.
    EXPECT_EQ(OptionWord(own225) & kQuinticBit, 0u);
    EXPECT_NE(OptionWord(OwnPart(records, *s)) & kQuinticBit, 0u);
}

TEST(SplineRecordTest, OlderVersionsTakeTheirRepairs)
{
    RecordArchive records;
    WZSpline shape;
    shape.SetControlPoints({WZVector3(0, 0, 0), WZVector3(1, 0, 0)});
    // The first three members go into the record and the last four are what loading must make of
    // it.
    struct Case {
        int version;
        DWORD bits;
        double maxRadius;
        int type;
        int freeEndsFromLinks;
        int fixedRadiusOn;
        double maxRadiusAfter;
    };
    // Version 222 and 223 records hold the maximum radius but not yet the later fields.
    const Case cases[] = {
        {223, kRouteBit | (1u << 8), 2.5, 3, 1, 0, 2.5},
        {222, 0, 0.0005, 0, 1, 1, 1.524},
        {224, 0, 0.0005, 0, 0, 0, 0.0005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes own;
        // The maximum radius is the fourth of the six doubles. The record stops after the
        // tangents, so loading must not expect curvatures or records per control point at these
        // versions.
        own.Put(c.bits).Doubles({0.5, 1.0, 1.0, c.maxRadius, 0.1, 0.1}).Put(0).Put(0).Doubles(6, 0.0);
        WZSpline back;
        ASSERT_EQ(records.Load(WithOwnPart(records, shape, own), back, c.version), "");
        EXPECT_EQ(back.mSplineType, c.type);
        // Versions 222 and 224 store the same bytes but expect different flags, so the repair has
        // to go by the version and not by the stored word.
        EXPECT_EQ(back.mFreeEndsFromLinks, c.freeEndsFromLinks);
        EXPECT_EQ(back.mFixedRadiusOn, c.fixedRadiusOn);
        // A stored 0.0005 becomes 1.524 at version 222 but stays as it is at 224, and the usable
        // 2.5 at version 223 is kept.
        EXPECT_DOUBLE_EQ(back.mMaxRadius, c.maxRadiusAfter);
    }
}

TEST(SplineRecordTest, Version230RecordsHoldFourValuesAndCurvaturesAreRepaired)
{
    RecordArchive records;
    WZSpline shape;
    shape.SetControlPoints({WZVector3(0, 0, 0), WZVector3(1, 0, 0)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Bytes own;
    own.Put(DWORD{0}).Doubles(6, 1.0).Put(0).Put(0).Doubles({nan, nan, nan}).Doubles(3, 0.0);
    // Values that are no numbers or exceed 1e10 in size become 0, while the limit itself is
    // accepted: 2e10 and 1e11 are dropped, -1e10 and 0.5 stay.
    own.Doubles({nan, 2e10, 0.5, -1e10, 1e11, -0.25});
    // At this version each control point has four doubles instead of seven. The first three are
    // kept, the fourth is discarded and the rest are zero, so 5, 6, 7, 8 loads as 5, 6, 7 and four
    // zeros.
    own.Doubles({1, 2, 3, 4}).Doubles({5, 6, 7, 8});
    WZSpline back;
    // It starts at 1 so that the 0 expected below can only come from the load, which shows that
    // the whole record was consumed.
    size_t unread = 1;
    ASSERT_EQ(records.Load(WithOwnPart(records, shape, own), back, 230, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(back.mStartCurvature.x, 0.0);
    EXPECT_EQ(back.mStartCurvature.y, 0.0);
    EXPECT_EQ(back.mStartCurvature.z, 0.5);
    EXPECT_EQ(back.mEndCurvature.x, -1e10);
    EXPECT_EQ(back.mEndCurvature.y, 0.0);
    // Tangents that are no numbers are not given.
    EXPECT_EQ(back.mStartTangent.LengthSq(), 0.0);
    ASSERT_EQ(back.mSplineRecords.size(), 2u);
    const WZSpline::SplineRecord expected{5, 6, 7, 0, 0, 0, 0};
    EXPECT_EQ(back.mSplineRecords[1], expected);
}

TEST(SplineRecordTest, DamagedRecordsAreRefused)
{
    RecordArchive records;
    auto s = ThreePoints();
    const std::string bytes = records.Store(*s);
    // Cut anywhere, the record ends in an archive error.
    EXPECT_EQ(records.FirstCutWithoutEndOfData<WZSpline>(bytes, qvx::kCurrentFileVersion), bytes.size());
    // A reserved-record count the file cannot hold is refused before anything is made for it.
    for (int count : {-1, 0x7FFFFFFF, 2}) {
        SCOPED_TRACE(count);
        std::string damaged = bytes;
        // The count is the last int of the record. Nothing follows it, so even the modest count of
        // 2 promises more than the file has.
        std::memcpy(damaged.data() + damaged.size() - sizeof(int), &count, sizeof(int));
        WZSpline back;
        EXPECT_NE(records.Load(damaged, back, qvx::kCurrentFileVersion), "");
    }
}

TEST(SplineRecordTest, MutatedRecordsReadOrAreRefused)
{
    RecordArchive records;
    auto s = ThreePoints();
    const std::string bytes = records.Store(*s);
    // The fixed seed yields the same mutations on every run, so a failing round can be repeated
    // from its number.
    std::mt19937 random(2026);
    for (int round = 0; round < 1500; ++round) {
        std::string mutated = bytes;
        // Between one and four bytes are overwritten; round 6, for example, changes 1 + 6 % 4 = 3.
        // A new byte may equal the old one, so some rounds can leave the record intact.
        for (int k = 0; k < 1 + round % 4; ++k)
            mutated[random() % mutated.size()] = static_cast<char>(random() & 0xFF);
        WZSpline back;
        const std::string outcome = records.Load(mutated, back, qvx::kCurrentFileVersion);
        // Damage may be reported only as an archive error, recognised by its prefix. Any other
        // outcome stops the test and prints the round.
        ASSERT_TRUE(outcome.empty() || outcome.rfind("archive ", 0) == 0) << round << ": " << outcome;
        if (!outcome.empty())
            continue;
        // What was read is within what the program makes, and rebuilds.
        EXPECT_LE(back.mSplineType, qvx::spline::kRoute);
        EXPECT_LE(back.mBendsPerSegment, 2);
        // Other code indexes the records by control point, so the two counts must agree even in a
        // damaged record that was accepted.
        EXPECT_EQ(back.mSplineRecords.size(), static_cast<size_t>(back.GetVertexCount()));
        // Nothing is asserted about the result; the rebuild just has to finish on whatever values
        // were let through.
        back.Rebuild();
    }
}

TEST(SplineRecordTest, StateRecordRoundTripsAndKeepsWhatItDoesNotHold)
{
    auto s = ThreePoints();
    s->mJointPoint = WZVector3(4, 5, 6);
    s->mEditEnd = 2;
    WZPolygon polygon;
    polygon.CopyFrom(s.get());
    ByteBuffer base;
    ByteBuffer full;
    ASSERT_TRUE(polygon.WZPolygon::WriteState(base, 0, 0));
    ASSERT_TRUE(s->WriteState(full, 0, 0));
    // Subtracting the polygon's state leaves the spline's share: 204 fixed bytes plus 56, seven
    // doubles, for each of the three control points, 372 in all.
    EXPECT_EQ(full.GetLength() - base.GetLength(), 204u + 56u * 3u);

    WZSpline back;
    // These three fields are not in the state record. They are set to unusual values first, so
    // that a read which resets them would be noticed.
    back.mTangentScale = -1.0;
    back.mMarkStart = 0;
    back.mFreeEndsFromLinks = 1;
    const BYTE* begin = full.GetData() + WZObject::kStateHeaderSize;
    // Reading starts behind the state header and answers the position after the last byte used,
    // here the very end of the buffer.
    ASSERT_EQ(back.ReadState(begin, full.GetData() + full.GetLength()), full.GetData() + full.GetLength());
    EXPECT_EQ(back.mJointPoint.y, 5.0);
    EXPECT_EQ(back.mEditEnd, 2);
    EXPECT_EQ(back.mBendsPerSegment, 2);
    EXPECT_EQ(back.mSplineRecords, s->mSplineRecords);
    EXPECT_EQ(back.mTangentScale, -1.0);
    EXPECT_EQ(back.mMarkStart, 0);
    EXPECT_EQ(back.mFreeEndsFromLinks, 1);
    // Cut short, nothing is taken.
    WZSpline cut;
    // One missing byte makes the read answer null. The records must then still be empty, so a
    // failed read leaves no half-filled list behind.
    EXPECT_EQ(cut.ReadState(begin, full.GetData() + full.GetLength() - 1), nullptr);
    EXPECT_TRUE(cut.mSplineRecords.empty());
}

TEST(SplineRecordTest, CopiesDropLinksAndResetWhatBelongsToTheOriginal)
{
    auto s = ThreePoints();
    WZSpline neighbour;
    s->SetNeighbour(0, &neighbour);
    // This has to follow SetNeighbour, which stores the neighbour's own number and would overwrite
    // the 11.
    s->mStartLinkNumber = 11;
    s->mJointPoint = WZVector3(1, 1, 1);
    s->mMarkEnd = 0;
    s->mReservedRecords.resize(2);
    // The count is kept apart from the vector, so both are set together.
    s->mReservedRecordCount = 2;
    std::unique_ptr<WZObject> made(s->CreateSame());
    auto* copy = dynamic_cast<WZSpline*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetStartNeighbour(), nullptr);
    EXPECT_EQ(copy->mStartLinkNumber, 11);
    EXPECT_EQ(copy->mJointPoint.x, 0.0);
    EXPECT_EQ(copy->mMarkEnd, 1);
    EXPECT_TRUE(copy->mReservedRecords.empty());
    // The original holds 9.5 here. The file record keeps that value, but a copy starts again from
    // zero.
    EXPECT_EQ(copy->mReserved[2], 0.0);
    EXPECT_EQ(copy->mSplineRecords, s->mSplineRecords);
    EXPECT_EQ(copy->mStraightenFraction, 0.25);
    EXPECT_EQ(copy->mCurve.mStartTangent.x, 1.0);
    EXPECT_EQ(copy->GetVertexCount(), 3);
}

TEST(SplineRecordTest, OldSplinesBecomeRoutesOverTheirControlPoints)
{
    auto s = ThreePoints();
    std::unique_ptr<WZObject> route(s->TrackFromOldSpline());
    ASSERT_NE(route, nullptr);
    // The result is a separate track object owned by the caller, not this spline with its type
    // changed to a route.
    EXPECT_EQ(route->GetKind(), qvx::kKindTrack);
    EXPECT_EQ(route->GetVertexCount(), 3);
}

class SplineDefaultsTest : public DocTest {};

TEST_F(SplineDefaultsTest, ConstructorsTakeTheirDefaults)
{
    auto doc = NewDoc();
    const double percentage = qvx::track::ConnectionSettingsOf(doc.get()).percentage;
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        // The preference is set before the spline is constructed, because the defaults are picked
        // up at that moment.
        prefs->mMetricDefaults = metric ? 1 : 0;
        WZSpline fromDoc(doc.get(), qvx::spline::kStraightened);
        EXPECT_EQ(fromDoc.GetKind(), qvx::kKindSpline);
        EXPECT_EQ(fromDoc.mSplineType, qvx::spline::kStraightened);
        EXPECT_EQ(fromDoc.mFixedRadius, metric ? 1.0 : 0.9144);
        EXPECT_EQ(fromDoc.mMaxRadius, metric ? 2.0 : 1.524);
        // The document stores a percentage and the spline a fraction, so 50 would become 0.5.
        EXPECT_DOUBLE_EQ(fromDoc.mEntryEasementFactor, 0.01 * percentage);
        EXPECT_TRUE(fromDoc.mPath.mOwnsSegments);
        EXPECT_TRUE(fromDoc.IsPlain());
    }
    WZSpline plain;
    EXPECT_EQ(plain.mExitEasementFactor, 0.5);
    EXPECT_EQ(plain.mStraightenFraction, 0.5);
    EXPECT_EQ(plain.mMinRadius, 999999999.9);
    EXPECT_TRUE(plain.mSplineRecords.empty());

    // Made from a polygon: its points and ends; from a spline also its quintic ends.
    WZPolygon outline(doc.get());
    outline.AppendPoint(WZVector3(0, 0, 0));
    outline.AppendPoint(WZVector3(3, 1, 0));
    // The outline is closed on purpose: the spline made from it must come out open.
    outline.SetClosedOutline(TRUE);
    outline.mStart = WZVector3(0, 0, 0);
    outline.mEnd = WZVector3(3, 1, 0);
    WZSpline converted(outline, qvx::spline::kCubic);
    EXPECT_EQ(converted.GetVertexCount(), 2);
    EXPECT_EQ(converted.mEnd.x, 3.0);
    EXPECT_EQ(converted.mSplineType, qvx::spline::kCubic);
    EXPECT_FALSE(converted.IsClosedOutline());
    converted.mQuinticEnds = 1;
    // The type comes from the argument, while the quintic ends are carried over from the source
    // spline.
    WZSpline again(converted, qvx::spline::kRounded);
    EXPECT_EQ(again.mQuinticEnds, 1);
}
