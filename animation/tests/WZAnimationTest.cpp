/*
 * Tests the file and state records of WZAnimation, its copying, scaling and descriptions, and its
 * creation from a WZAnimationData. A filled record is written, read into another object and
 * compared, while version tests cut the written bytes to the length an older file would have and
 * set the file version before reading. Flag tests flip one flag at a time and compare whole
 * records, so a bit in the wrong place or a side effect on another byte shows up. The expected
 * sizes and offsets are worked out by hand from the field widths and text lengths, so a change to
 * the layout or to the sample texts must be carried through to them.
 */
#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "animation/WZRollingStockData.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/WZGroup.h"
#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

// A record with every stored field set to something other than its default.
WZAnimation BusyAnimation()
{
    // The fractions are powers of two, which a double holds exactly, so the tests can compare with
    // EXPECT_EQ. The lengths of the texts matter as well: the version tests add them up to find
    // where older records end.
    WZAnimation a;
    a.mKind = WZAnimation::kMove;
    a.mPeriod = 40;
    a.mCurDelta = 0.5;
    a.mDelta = 0.25;
    a.mLimitMax = 3.0;
    a.mLimitMin = -2.0;
    a.mNewDeltaMax = 0.125;
    a.mNewDeltaMin = -0.125;
    a.mSpeedValue = 7.0;
    a.mKeptValue3 = 8.0;
    a.mAcceleration = 250.0;
    a.mDeceleration = 300.0;
    a.mKeptValue1 = 5.0;
    a.mKeptValue2 = 6.0;
    a.mEndActionMax = 3;
    a.mEndActionMin = 2;
    a.mSpeedAction = 1;
    a.mSpeedAction2 = 4;
    a.mJoint = 2;
    a.mHidden = a.mMaintainSpeedMin = a.mSpeedActionMaintain = true;
    a.mScaleByGrade = a.mScaleBySpeed = a.mCarriedDrive2 = a.mIndependentMotion = true;
    a.mScaleByThrottle = a.mPrimary = true;
    // Gives the ints 11 to 18, all different, so a swapped pair would show after a round trip.
    for (int i = 0; i < 8; ++i)
        a.mInts[i] = 11 + i;
    a.mShortValue = 77;
    a.mFlagWord = 99;
    a.mPhase = "Open";
    a.mNextPhaseMax = "Close";
    a.mNextPhaseMin = "Wait";
    a.mNextPhaseSpeed = "Speed";
    a.mFourthPhase = "Fourth";
    a.mScript = "ani.setRotation(1)";
    a.mName = "Door";
    a.mMotionNumber = -1;
    a.mReferenceNumber = 4;
    a.mAlignmentNumber = 5;
    a.mAxisNumber = 6;
    a.mFinalInt = 1234;
    return a;
}

// Shared by file records, state records and copies, so it leaves out mCurDelta, mScaleByThrottle
// and mInts. The file round trip checks those three itself; a copy clears the ints, and the
// expected state layout has no place for them.
void ExpectStored(const WZAnimation& a, const WZAnimation& b)
{
    EXPECT_EQ(a.mKind, b.mKind);
    EXPECT_EQ(a.mPeriod, b.mPeriod);
    for (auto field : {&WZAnimation::mDelta, &WZAnimation::mLimitMax, &WZAnimation::mLimitMin, &WZAnimation::mNewDeltaMax,
                       &WZAnimation::mNewDeltaMin, &WZAnimation::mSpeedValue, &WZAnimation::mKeptValue3,
                       &WZAnimation::mAcceleration, &WZAnimation::mDeceleration, &WZAnimation::mKeptValue1,
                       &WZAnimation::mKeptValue2})
        EXPECT_EQ(a.*field, b.*field);
    for (auto field : {&WZAnimation::mEndActionMax, &WZAnimation::mEndActionMin, &WZAnimation::mSpeedAction,
                       &WZAnimation::mSpeedAction2, &WZAnimation::mMotionNumber, &WZAnimation::mReferenceNumber,
                       &WZAnimation::mAlignmentNumber, &WZAnimation::mAxisNumber, &WZAnimation::mFlagWord,
                       &WZAnimation::mFinalInt})
        EXPECT_EQ(a.*field, b.*field);
    for (auto field : {&WZAnimation::mHidden, &WZAnimation::mVirtualMove, &WZAnimation::mMaintainSpeedMax,
                       &WZAnimation::mMaintainSpeedMin, &WZAnimation::mSpeedActionMaintain,
                       &WZAnimation::mSecondMaintain, &WZAnimation::mScaleByTurn, &WZAnimation::mScaleByGrade,
                       &WZAnimation::mThirdDrive, &WZAnimation::mScaleBySpeed, &WZAnimation::mScaleByChange,
                       &WZAnimation::mCarriedDrive1, &WZAnimation::mCarriedDrive2, &WZAnimation::mIndependentMotion,
                       &WZAnimation::mIncludeSubgroups, &WZAnimation::mPrimary})
        EXPECT_EQ(a.*field, b.*field);
    for (auto field : {&WZAnimation::mPhase, &WZAnimation::mNextPhaseMax, &WZAnimation::mNextPhaseMin,
                       &WZAnimation::mNextPhaseSpeed, &WZAnimation::mFourthPhase, &WZAnimation::mScript,
                       &WZAnimation::mName})
        EXPECT_EQ(a.*field, b.*field);
    EXPECT_EQ(a.mShortValue, b.mShortValue);
    EXPECT_EQ(a.mJoint, b.mJoint);
}

TEST(WZAnimationTest, FileRecordRoundTripAndExports)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZAnimation a = BusyAnimation();
    const std::string bytes = WriteBytes(transfer, a);
    WZAnimation back;
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, bytes, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    ExpectStored(a, back);
    EXPECT_EQ(back.mCurDelta, 0.5);
    EXPECT_EQ(back.mScaleByThrottle, true);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back.mInts[i], a.mInts[i]);

    // mExportVersion picks the layout for writing and mFileVersion the one for reading. Both
    // exports come from the same object, so their difference in size is just the fields the older
    // version lacks.
    transfer.mExportVersion = 191;
    const std::string v191 = WriteBytes(transfer, a);
    transfer.mExportVersion = 119;
    const std::string v119 = WriteBytes(transfer, a);
    // The name takes a length byte and the 4 letters of Door, the final int 4 bytes, 9 in all.
    EXPECT_EQ(bytes.size() - v191.size(), 1u + 4u + 4u) << "no name, no final int";
    // The script has 18 characters and a length byte, so version 119 is 19 bytes shorter than 191.
    EXPECT_EQ(v191.size() - v119.size(), 1u + a.mScript.GetLength()) << "no script";

    transfer.mExportVersion = 0;
    // The bytes were written for version 191, so the reader must be told the same version;
    // otherwise it would look for the name and final int that are not there.
    transfer.mFileVersion = 191;
    WZAnimation old;
    ASSERT_EQ(ReadBytes(transfer, v191, old, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(old.mScript, a.mScript);
    EXPECT_TRUE(old.mName.IsEmpty());
}

TEST(WZAnimationTest, VersionGatesOnReading)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZAnimation rotate = BusyAnimation();
    rotate.mKind = WZAnimation::kRotate;
    rotate.mVirtualMove = true;
    // A stored 0 sets off the rule checked below, by which the deceleration takes the
    // acceleration's value, here 250.
    rotate.mDeceleration = 0.0;
    // The copy keeps the stored fields but has its eight ints cleared, so the bytes made from it
    // hold zeros there.
    WZAnimation move = rotate;
    move.mKind = WZAnimation::kMove;
    move.mVirtualMove = true;
    const std::string rotateBytes = WriteBytes(transfer, rotate);
    const std::string moveBytes = WriteBytes(transfer, move);

    transfer.mFileVersion = 184;
    WZAnimation back;
    // Cuts the last 9 bytes, 4 for the final int and 5 for the name, because a version 184 record
    // ends before them.
    ASSERT_EQ(ReadBytes(transfer, rotateBytes.substr(0, rotateBytes.size() - 4 - 5), back), 0);
    EXPECT_FALSE(back.mVirtualMove) << "rotations before 185 change the geometry";
    EXPECT_EQ(back.mDeceleration, back.mAcceleration) << "a stored deceleration of 0 means the acceleration";
    // Reads into the same object, whose mVirtualMove is false by now, so the flag can only become
    // true from the move record.
    ASSERT_EQ(ReadBytes(transfer, moveBytes.substr(0, moveBytes.size() - 4 - 5), back), 0);
    EXPECT_TRUE(back.mVirtualMove);

    // Version 131 ends after the repeated int 4: nothing of version 132 or later is read.
    const size_t head = 4 + 1 + 1 + 8 + 40 + 40 + 4 + 1 + 2 + 1 + 16 + (1 + 4) + (1 + 5) + (1 + 4) + (1 + 5) + (1 + 6) + 16 + 4;
    // For these texts head comes to 167 bytes: 118 before the phase names, 29 for the five names
    // with their length bytes, and 20 for the ints after them. Changing a phase name in
    // BusyAnimation means changing its term in the sum.
    transfer.mFileVersion = 131;
    WZAnimation older;
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, moveBytes.substr(0, head), older, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(older.mInts[3], move.mInts[3]);
    // The zero stored in the full record lies past the cut, so the value is 100 and not the
    // acceleration of 250.
    EXPECT_EQ(older.mDeceleration, 100.0);
    EXPECT_FALSE(older.mPrimary);
    EXPECT_TRUE(older.mScript.IsEmpty());
    // One byte less cuts into the last int, which must end in an end-of-file error and not in a
    // partly read record that passes as complete.
    EXPECT_EQ(ReadBytes(transfer, moveBytes.substr(0, head - 1), older), CArchiveException::endOfFile);
}

// State records byte for byte: numbers little-endian, flags a byte each, texts after a big-endian
// 16-bit length.
TEST(WZAnimationTest, StateRecordLayout)
{
    const WZAnimation a = BusyAnimation();
    ByteBuffer buffer;
    ASSERT_TRUE(a.WriteState(buffer));
    Bytes expected;
    // The doubles run from mDelta to mDeceleration. mCurDelta, which is 0.5 here, is not among
    // them.
    expected.Put(WZAnimation::kMove).Put(40).Doubles({0.25, 3.0, -2.0, 0.125, -0.125, 7.0, 8.0, 250.0, 300.0});
    // The int 0 takes four bytes and separates the first nine doubles from mKeptValue1 and
    // mKeptValue2.
    expected.Put(0).Doubles({5.0, 6.0});
    const BYTE actions[4] = {3, 2, 1, 4};
    // Among the flags, 99 is mFlagWord and 77 is mShortValue; each takes a single byte in this
    // record.
    const BYTE flags[16] = {1, 1, 1, 99, 1, 0, 1, 0, 1, 0, 0, 77, 0, 1, 1, 0};
    const BYTE tail[4] = {0, 1, 2, 0};
    expected.data.append(reinterpret_cast<const char*>(actions), 4);
    expected.data.append(reinterpret_cast<const char*>(flags), 16);
    // The state record holds the four action bytes twice, before and after the flags, so both runs
    // must be expected.
    expected.data.append(reinterpret_cast<const char*>(actions), 4);
    expected.data.append(reinterpret_cast<const char*>(tail), 4);
    expected.Put(1234);
    // Script and name come before the five phase texts. The high byte of the length goes first:
    // the 18 characters of the script give the bytes 0 and 18.
    for (const std::string text : {"ani.setRotation(1)", "Door", "Open", "Close", "Wait", "Speed", "Fourth"})
        expected.Put(BYTE(text.size() >> 8)).Put(BYTE(text.size() & 0xFF)).data += text;
    // The axis number, 6, is stored before the alignment number, 5, the reverse of the order in
    // which BusyAnimation sets them.
    expected.Put(-1).Put(4).Put(6).Put(5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength()), expected.data);
}

TEST(WZAnimationTest, StateRecordCopyAndScale)
{
    WZAnimation a = BusyAnimation();
    ByteBuffer buffer;
    ASSERT_TRUE(a.WriteState(buffer));
    WZAnimation back;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    // ReadState returns the position after the last byte it used, so equality with end means the
    // whole record was consumed. Cut short by one byte, it returns null.
    EXPECT_EQ(back.ReadState(buffer.GetData(), end), end);
    ExpectStored(a, back);
    EXPECT_EQ(back.ReadState(buffer.GetData(), end - 1), nullptr);

    WZGroup group;
    // Gives the running state values that differ from those of a fresh object. The copy must start
    // detached from the group and at rest, with a speed factor of 1, while its stored fields
    // match.
    a.mGroup = &group;
    a.mRunning = a.mStopping = true;
    a.mMaxFired = 1;
    a.mElapsed = 33.0;
    a.mSpeedFactor = -1.0;
    WZAnimation copy(a);
    ExpectStored(a, copy);
    EXPECT_EQ(copy.mGroup, nullptr);
    EXPECT_FALSE(copy.mRunning || copy.mStopping);
    EXPECT_EQ(copy.mMaxFired, 0);
    EXPECT_EQ(copy.mElapsed, 0.0);
    EXPECT_EQ(copy.mSpeedFactor, 1.0);
    EXPECT_EQ(copy.mInts[0], 0) << "a copy clears int 1 to int 8";

    // Moves scale as lengths: delta 0.25 becomes 0.5, the limit 3 becomes 6 and the deceleration
    // 300 becomes 600. The checks after the change of kind expect delta to stay at that 0.5.
    copy.Scale(2.0);
    EXPECT_EQ(copy.mDelta, 0.5);
    EXPECT_EQ(copy.mLimitMax, 6.0);
    EXPECT_EQ(copy.mDeceleration, 600.0);
    copy.mKind = WZAnimation::kRotate;
    copy.Scale(2.0);
    EXPECT_EQ(copy.mDelta, 0.5) << "rotations keep their deltas";
    copy.mKind = WZAnimation::kScript;
    copy.Scale(2.0);
    EXPECT_EQ(copy.mDelta, 0.5);
}

// A flag of a record and the bit of its file record that holds it.
template <class Record>
struct FlagBit {
    // A function returning a reference can both read and flip the flag. It also reaches single
    // elements of mMaintain, which a pointer to member cannot name; lambdas without captures
    // convert to this type.
    bool& (*flag)(Record&);
    size_t offset;
    BYTE bit;
};

// Flipping one flag of a fresh record flips just its bit in the file record; reading that record
// and writing it again gives the same bytes.
template <class Record>
void ExpectFlagBits(std::initializer_list<FlagBit<Record>> bits)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    Record plain;
    const std::string plainBytes = WriteBytes(transfer, plain);
    for (const FlagBit<Record>& b : bits) {
        Record flipped;
        b.flag(flipped) = !b.flag(flipped);
        std::string expected = plainBytes;
        // Exclusive or works whether the flag is on or off by default: with bit 0x04, a byte of
        // 0x00 becomes 0x04 and a byte of 0x44 becomes 0x40. The rest of the expected record stays
        // as written from the plain object.
        expected[b.offset] = static_cast<char>(expected[b.offset] ^ b.bit);
        EXPECT_EQ(WriteBytes(transfer, flipped), expected) << "byte " << b.offset << " bit " << int(b.bit);
        Record back;
        ASSERT_EQ(ReadBytes(transfer, expected, back), 0);
        EXPECT_EQ(b.flag(back), b.flag(flipped)) << "byte " << b.offset << " bit " << int(b.bit);
        // Writing the record again catches a reader that gets this flag right but changes some
        // other stored field on the way.
        EXPECT_EQ(WriteBytes(transfer, back), expected) << "byte " << b.offset << " bit " << int(b.bit);
    }
}

TEST(WZAnimationTest, EachFlagHasItsOwnBitInFileRecords)
{
    using A = WZAnimation;
    // Offsets count from 0 at the start of the record. Byte 154 lies after the phase names, so it
    // holds only for the texts of a default record; a default name of another length would move
    // it.
    ExpectFlagBits<A>({
        {[](A& a) -> bool& { return a.mMaintainSpeedMin; }, 5, 0x04},
        {[](A& a) -> bool& { return a.mMaintainSpeedMax; }, 5, 0x08},
        {[](A& a) -> bool& { return a.mSecondMaintain; }, 5, 0x10},
        {[](A& a) -> bool& { return a.mSpeedActionMaintain; }, 5, 0x20},
        {[](A& a) -> bool& { return a.mHidden; }, 5, 0x40},
        {[](A& a) -> bool& { return a.mVirtualMove; }, 5, 0x80},
        {[](A& a) -> bool& { return a.mScaleByTurn; }, 101, 0x01},
        {[](A& a) -> bool& { return a.mScaleByGrade; }, 101, 0x02},
        {[](A& a) -> bool& { return a.mThirdDrive; }, 101, 0x04},
        {[](A& a) -> bool& { return a.mScaleBySpeed; }, 101, 0x08},
        {[](A& a) -> bool& { return a.mScaleByChange; }, 101, 0x10},
        {[](A& a) -> bool& { return a.mCarriedDrive1; }, 101, 0x20},
        {[](A& a) -> bool& { return a.mCarriedDrive2; }, 101, 0x40},
        {[](A& a) -> bool& { return a.mIndependentMotion; }, 101, 0x80},
        {[](A& a) -> bool& { return a.mScaleByThrottle; }, 154, 0x01},
        {[](A& a) -> bool& { return a.mIncludeSubgroups; }, 154, 0x02},
        {[](A& a) -> bool& { return a.mPrimary; }, 154, 0x04},
    });

    using D = WZAnimationData;
    // Here the drive flags sit in byte 6, next to the other flags and ahead of the vectors, so
    // text lengths do not affect these offsets.
    ExpectFlagBits<D>({
        {[](D& d) -> bool& { return d.mStoredFlag; }, 5, 0x02},
        {[](D& d) -> bool& { return d.mMaintain[D::kPositionMin]; }, 5, 0x04},
        {[](D& d) -> bool& { return d.mMaintain[D::kPositionMax]; }, 5, 0x08},
        {[](D& d) -> bool& { return d.mMaintain[D::kVelocityMin]; }, 5, 0x10},
        {[](D& d) -> bool& { return d.mMaintain[D::kVelocityMax]; }, 5, 0x20},
        {[](D& d) -> bool& { return d.mHidden; }, 5, 0x40},
        {[](D& d) -> bool& { return d.mScaleByTurn; }, 6, 0x01},
        {[](D& d) -> bool& { return d.mScaleByGrade; }, 6, 0x02},
        {[](D& d) -> bool& { return d.mThirdDrive; }, 6, 0x04},
        {[](D& d) -> bool& { return d.mSpeedDrive; }, 6, 0x08},
        {[](D& d) -> bool& { return d.mScaleByChange; }, 6, 0x10},
        {[](D& d) -> bool& { return d.mCarriedDrive1; }, 6, 0x20},
        {[](D& d) -> bool& { return d.mCarriedDrive2; }, 6, 0x40},
    });

    // Bit 1, couplers valid, is checked with the coupler defaults it brings on reading.
    ExpectFlagBits<WZRollingStockData>({{[](WZRollingStockData& r) -> bool& { return r.mPreferredMaster; }, 64, 0x01}});
}

TEST(WZAnimationTest, Descriptions)
{
    CDocInfo doc;
    doc.mPrecision = 2;
    WZAnimation a;
    a.mDocument = &doc;
    a.mDelta = 0.1;
    // The delta is in radians and is shown in degrees with its sign reversed: 0.1 * 180 / pi is
    // about 5.73. The bytes C2 B0 are the degree sign in UTF-8.
    EXPECT_EQ(a.Describe(), CString("Rotate -5.73\xC2\xB0 every 10 ms"));
    a.mEndActionMax = 3;
    // The action at the minimum is named first. The value 9 has no name of its own and reads as
    // None, while 3 at the maximum reads as New phase.
    a.mEndActionMin = 9;
    EXPECT_EQ(a.Describe(), CString("Rotate -5.73\xC2\xB0 every 10 ms [None / New phase]"));
    a.mKind = WZAnimation::kScript;
    a.mScript = "\n  first line\r\nsecond";
    EXPECT_EQ(a.Describe(), CString("first line"));
    // The first line that is not blank is shown without surrounding spaces, whether a line feed, a
    // carriage return or the end of the script closes it.
    for (const char* script : {"ani.stop()\nnext", "ani.stop()", "  ani.stop()\r\n"}) {
        a.mScript = script;
        EXPECT_EQ(a.Describe(), CString("ani.stop()")) << script;
    }
    // A name takes precedence over the text of the script, which is still set here.
    a.mName = "Named";
    EXPECT_EQ(a.Describe(), CString("Named"));

    WZAnimationData data;
    data.mInitialVelocity.x = 0.1;
    EXPECT_EQ(data.Describe(&doc), CString("Rotate -5.73\xC2\xB0 every 10 ms"));
    data.mKind = WZAnimationData::kMove;
    EXPECT_EQ(data.Describe(&doc), CString("Move in X every 10 ms"));
    // Only axes with a velocity other than 0 are listed, so (0, 1, 2) reads as Y, Z and a zero
    // vector as (none).
    data.mInitialVelocity = WZVector3(0.0, 1.0, 2.0);
    data.mEndActionMax = 1;
    EXPECT_EQ(data.Describe(&doc), CString("Move in Y, Z every 10 ms, limited (None / Stop)"));
    data.mInitialVelocity = WZVector3();
    data.mEndActionMax = 0;
    EXPECT_EQ(data.Describe(&doc), CString("Move (none) every 10 ms"));
    // For a kind it does not know, Describe gives an empty text.
    data.mKind = 2;
    EXPECT_TRUE(data.Describe(&doc).IsEmpty());

    // Without a document both give the angle to three decimals, with its degree sign.
    WZAnimation loose;
    loose.mDelta = 0.1;
    EXPECT_EQ(loose.Describe(), CString("Rotate -5.730\xC2\xB0 every 10 ms"));
    WZAnimationData looseData;
    looseData.mInitialVelocity.x = 0.1;
    EXPECT_EQ(looseData.Describe(nullptr), CString("Rotate -5.730\xC2\xB0 every 10 ms"));
}

TEST(WZAnimationTest, MadeFromAnOlderDataRecord)
{
    CDocInfo doc;
    WZGroup group(&doc);

    WZAnimationData data;
    data.mKind = WZAnimationData::kMove;
    data.mPeriod = 30;
    // Moves turn each vector into its length: (3, 4, 0) gives a delta of 5 and (0, 0, 2) a limit
    // of 2. Directions are lost this way, so the acceleration (-1, 0, 0) becomes 1.
    data.mInitialVelocity = WZVector3(3.0, 4.0, 0.0);
    data.mLimitMaxVec = WZVector3(0.0, 0.0, 2.0);
    data.mInitialAcceleration = WZVector3(-1.0, 0.0, 0.0);
    data.mEndActionMax = 2;
    data.mVelocityEndActionMin = 4;
    data.mPhase = "Up";
    data.mNextPhaseVelocityMin = "Down";
    data.mReferenceNumber = 12;
    data.mMotionNumber = 8;
    data.mSpeedDrive = true;
    // The caller owns the returned animation. Declared after the group, it is destroyed first, so
    // its mGroup stays valid for its whole life.
    std::unique_ptr<WZAnimation> a(WZAnimation::FromAnimationData(data, &group));
    EXPECT_EQ(a->mGroup, &group);
    EXPECT_EQ(a->mPeriod, 30);
    EXPECT_DOUBLE_EQ(a->mDelta, 5.0);
    EXPECT_DOUBLE_EQ(a->mLimitMax, 2.0);
    EXPECT_DOUBLE_EQ(a->mAcceleration, 1.0) << "the length of the vector";
    EXPECT_DOUBLE_EQ(a->mDeceleration, 1.0);
    EXPECT_EQ(a->mEndActionMax, 2);
    EXPECT_EQ(a->mSpeedAction2, 4);
    EXPECT_EQ(a->mFourthPhase, "Down");
    // For a move, the data's reference number fills both the axis and the reference number.
    EXPECT_EQ(a->mAxisNumber, 12);
    EXPECT_EQ(a->mReferenceNumber, 12);
    EXPECT_EQ(a->mMotionNumber, 8);
    EXPECT_TRUE(a->mScaleBySpeed);
    EXPECT_TRUE(a->mVirtualMove);

    data.mKind = WZAnimationData::kRotate;
    data.mInitialAcceleration = WZVector3(-1.0, 0.0, 0.0);
    // For a rotation, the same data keeps 12 only as the axis number; the motion number becomes -1
    // and the reference number 0.
    a.reset(WZAnimation::FromAnimationData(data, &group));
    EXPECT_DOUBLE_EQ(a->mDelta, 3.0) << "rotations take the x";
    EXPECT_DOUBLE_EQ(a->mAcceleration, 100.0) << "a negative acceleration becomes 100";
    EXPECT_EQ(a->mMotionNumber, -1);
    EXPECT_EQ(a->mReferenceNumber, 0);
    EXPECT_EQ(a->mAxisNumber, 12);
}

} // namespace
