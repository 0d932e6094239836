/*
 * Tests how a WZAnimationData survives its file record, its state record, copying and geometric
 * changes. One helper fills a record with telltale values and another compares two records field
 * by field, so a round trip is a write, a read into a fresh object and a comparison. Records in
 * older layouts are put together value by value, and the file version in the transfer context, set
 * before reading, picks the layout the reader expects.
 */
#include "animation/WZAnimationData.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

// The running number makes each vector component traceable to its field: the first vector is (1,
// 1.5, -1) and the tenth (10, 10.5, -10). The layout and mirror tests rely on these values, so
// reordering the list changes what they must expect.
WZAnimationData Busy()
{
    WZAnimationData d;
    d.mKind = WZAnimationData::kMove;
    d.mPeriod = 25;
    int n = 1;
    for (WZVector3* v : {&d.mInitialVelocity, &d.mLimitMaxVec, &d.mLimitMinVec, &d.mNewVelocityMax, &d.mNewVelocityMin,
                         &d.mNewAccelerationMax, &d.mNewAccelerationMin, &d.mInitialAcceleration, &d.mVelocityMax,
                         &d.mVelocityMin}) {
        *v = WZVector3(n, n + 0.5, -n);
        ++n;
    }
    d.mEndActionMax = 1;
    d.mEndActionMin = 2;
    d.mVelocityEndActionMax = 3;
    d.mVelocityEndActionMin = 4;
    d.mPhase = "Raise";
    d.mNextPhaseMax = "Hold";
    d.mNextPhaseMin = "Lower";
    d.mNextPhaseVelocityMax = "Fast";
    d.mNextPhaseVelocityMin = "Slow";
    d.mThirdNumber = 3;
    d.mReferenceNumber = 4;
    d.mMotionNumber = 5;
    d.mHidden = d.mStoredFlag = d.mScaleByTurn = d.mScaleByChange = true;
    d.mMaintain[0] = d.mMaintain[3] = true;
    return d;
}

// Pointers to members let one loop cover fields of the same type. mSpeedDrive, mCarriedDrive2 and
// mDriveValue are not compared here; the round trip test checks them itself.
void ExpectStored(const WZAnimationData& a, const WZAnimationData& b)
{
    EXPECT_EQ(a.mKind, b.mKind);
    EXPECT_EQ(a.mPeriod, b.mPeriod);
    for (auto field : {&WZAnimationData::mInitialVelocity, &WZAnimationData::mLimitMaxVec, &WZAnimationData::mLimitMinVec,
                       &WZAnimationData::mNewVelocityMax, &WZAnimationData::mNewVelocityMin,
                       &WZAnimationData::mNewAccelerationMax, &WZAnimationData::mNewAccelerationMin,
                       &WZAnimationData::mInitialAcceleration, &WZAnimationData::mVelocityMax,
                       &WZAnimationData::mVelocityMin}) {
        EXPECT_EQ((a.*field).x, (b.*field).x);
        EXPECT_EQ((a.*field).y, (b.*field).y);
        EXPECT_EQ((a.*field).z, (b.*field).z);
    }
    for (auto field : {&WZAnimationData::mEndActionMax, &WZAnimationData::mEndActionMin,
                       &WZAnimationData::mVelocityEndActionMax, &WZAnimationData::mVelocityEndActionMin,
                       &WZAnimationData::mThirdNumber, &WZAnimationData::mReferenceNumber,
                       &WZAnimationData::mMotionNumber})
        EXPECT_EQ(a.*field, b.*field);
    for (auto field : {&WZAnimationData::mPhase, &WZAnimationData::mNextPhaseMax, &WZAnimationData::mNextPhaseMin,
                       &WZAnimationData::mNextPhaseVelocityMax, &WZAnimationData::mNextPhaseVelocityMin})
        EXPECT_EQ(a.*field, b.*field);
    EXPECT_EQ(a.mHidden, b.mHidden);
    EXPECT_EQ(a.mStoredFlag, b.mStoredFlag);
    EXPECT_EQ(a.mScaleByTurn, b.mScaleByTurn);
    EXPECT_EQ(a.mScaleByChange, b.mScaleByChange);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.mMaintain[i], b.mMaintain[i]);
}

TEST(WZAnimationDataTest, FileAndStateRecordsRoundTrip)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZAnimationData d = Busy();
    d.mSpeedDrive = d.mCarriedDrive2 = true;
    const std::string bytes = WriteBytes(transfer, d);
    WZAnimationData back;
    // Starts at a value other than 0, so the check below passes only if ReadBytes stores the count
    // of bytes left over.
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, bytes, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    ExpectStored(d, back);
    EXPECT_TRUE(back.mSpeedDrive && back.mCarriedDrive2);
    EXPECT_EQ(ReadBytes(transfer, bytes.substr(0, bytes.size() - 2), back), CArchiveException::endOfFile);

    ByteBuffer buffer;
    ASSERT_TRUE(d.WriteState(buffer));
    // Kind and period, the ten vectors, 20 action and flag bytes, then the texts after a big-endian length.
    const std::string layout(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    // The texts start at byte 268: 8 for kind and period, 10 * 24 for the vectors, 20 for actions
    // and flags. The first text adds 2 length bytes and the 5 letters of Raise, which makes 275.
    // Asserting the size first keeps the copies below inside the data.
    ASSERT_GE(layout.size(), 275u);
    double firstX = 0.0;
    double lastZ = 0.0;
    std::memcpy(&firstX, layout.data() + 8, 8);
    // Skips nine vectors of 24 bytes and two doubles of the tenth, landing on byte 240, the z of
    // mVelocityMin.
    std::memcpy(&lastZ, layout.data() + 8 + 9 * 24 + 16, 8);
    EXPECT_EQ(firstX, 1.0);
    EXPECT_EQ(lastZ, -10.0);
    EXPECT_EQ(layout.substr(268, 7), std::string("\0\5Raise", 7));
    WZAnimationData state;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    EXPECT_EQ(state.ReadState(buffer.GetData(), end), end);
    ExpectStored(d, state);
    WZAnimationData untouched;
    // A state record one byte short gives null, and the phase name still has its default
    // afterwards.
    EXPECT_EQ(untouched.ReadState(buffer.GetData(), end - 1), nullptr);
    EXPECT_EQ(untouched.mPhase, "First phase");

    // A copy takes the stored fields but starts mDriveValue at 0 instead of 3.
    d.mDriveValue = 3.0;
    const WZAnimationData copy(d);
    ExpectStored(d, copy);
    EXPECT_EQ(copy.mDriveValue, 0.0);
}

TEST(WZAnimationDataTest, OldLayouts)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    // Version 61: the period in hundreds of milliseconds, an ignored word, no drive flags.
    Bytes v61;
    // In order: period 5, read as 5 * 100 = 500 ms, kind 1, flag byte 0x40 for mHidden, and the
    // ignored word.
    v61.Put(WORD(5)).Put(BYTE(1)).Put(BYTE(0x40)).Put(WORD(0));
    // Each x is the index of its vector, so mVelocityMin, the last of the ten, must come back with
    // 9.
    for (int i = 0; i < 10; ++i)
        v61.Put(double(i)).Put(0.0).Put(0.0);
    v61.Put(BYTE(1)).Put(BYTE(2)).Put(BYTE(3)).Put(BYTE(4));
    // The reader cuts the phase name before the bracket and drops the space too, leaving "Lift".
    v61.Text("Lift [first] copy").Text("A").Text("B").Text("C").Text("D");
    v61.Put(9).Put(10).Put(11);
    transfer.mFileVersion = 61;
    WZAnimationData d;
    // A leftover value shows that reading an old record resets the field instead of leaving it
    // alone.
    d.mThirdNumber = 77;
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, v61.data, d, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(d.mPeriod, 500);
    EXPECT_EQ(d.mKind, 1);
    EXPECT_TRUE(d.mHidden);
    EXPECT_EQ(d.mPhase, "Lift");
    EXPECT_EQ(d.mNextPhaseVelocityMin, "D");
    EXPECT_EQ(d.mVelocityEndActionMin, 4);
    EXPECT_EQ(d.mReferenceNumber, 10);
    EXPECT_EQ(d.mMotionNumber, 11);
    EXPECT_EQ(d.mThirdNumber, 0) << "files before 128 have none";
    EXPECT_EQ(d.mVelocityMin.x, 9.0);

    // Version 43: an older first vector, every vector only its x, one ignored action byte.
    Bytes v43;
    v43.Put(WORD(1)).Put(BYTE(1)).Put(BYTE(0x40)).Put(WORD(0));
    v43.Put(0.75);
    // Eight x values follow the older vector: the initial velocity, the two limits, then zeros. A
    // limit of 1e12 or -1e12 stood for no limit and is read as 0.
    for (double x : {0.5, 1e12, -1e12, 0.0, 0.0, 0.0, 0.0, 0.0})
        v43.Put(x);
    v43.Put(BYTE(7)).Text("Go").Text("Next");
    transfer.mFileVersion = 43;
    WZAnimationData old;
    ASSERT_EQ(ReadBytes(transfer, v43.data, old, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(old.mPeriod, 100);
    EXPECT_FALSE(old.mHidden) << "the flags count from version 51";
    EXPECT_EQ(old.mVelocity.x, 0.75);
    EXPECT_EQ(old.mInitialVelocity.x, 0.5);
    EXPECT_EQ(old.mLimitMaxVec.x, 0.0) << "old unlimited limits become 0";
    EXPECT_EQ(old.mLimitMinVec.x, 0.0);
    EXPECT_EQ(old.mEndActionMax, 0);
    EXPECT_EQ(old.mNextPhaseMax, "Next");
}

TEST(WZAnimationDataTest, MirrorsScalesAndTurns)
{
    WZAnimationData d = Busy();
    d.MirrorY();
    EXPECT_EQ(d.mInitialVelocity.y, -1.5);
    EXPECT_EQ(d.mVelocityMin.y, -10.5);
    d.ScaleZ(2.0);
    EXPECT_EQ(d.mInitialVelocity.z, -2.0);
    d.Scale(0.5);
    EXPECT_EQ(d.mInitialVelocity.x, 0.5);
    // The arguments are the angle, its sine and its cosine. The vector is now (0.5, -0.75, -1), so
    // a quarter turn gives x = 0.5 * 0 + 0.75 * 1 = 0.75 and y = 0.5 * 1 - 0.75 * 0 = 0.5.
    d.RotateAboutZ(1.5707963267948966, 1.0, 0.0);
    EXPECT_NEAR(d.mInitialVelocity.x, 0.75, 1e-12);
    EXPECT_NEAR(d.mInitialVelocity.y, 0.5, 1e-12);

    WZAnimationData rotate = Busy();
    rotate.mKind = WZAnimationData::kRotate;
    rotate.Scale(3.0);
    rotate.RotateAboutX(0.3, std::sin(0.3), std::cos(0.3));
    EXPECT_EQ(rotate.mInitialVelocity.x, 1.0) << "rotations are neither scaled nor turned";
    EXPECT_EQ(rotate.mInitialVelocity.y, 1.5);
    rotate.MirrorX();
    EXPECT_EQ(rotate.mInitialVelocity.x, -1.0) << "mirrors apply to either kind";
}

} // namespace
