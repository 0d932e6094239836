/*
 * Checks the rolling stock record by itself: defaults, the archive form, the corrections applied
 * to old versions, copying, the memory image and scaling. OldRecord builds the rows common to the
 * tested versions and Newer appends the later ones, so both must follow the reader's order and
 * field sizes. The corrections test reads into one record again and again, so each read has to set
 * the checked fields anew. The document supplies the model scale and header bits that decide some
 * corrections.
 */
#include "animation/WZRollingStockData.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/WZGroup.h"
#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

namespace {

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

// The rows every version has, then the stored ints, the flag byte and the couplers.
Bytes OldRecord(double acceleration, double maxSpeed)
{
    // Put writes as many bytes as its argument's type has, so the casts to BYTE and short must
    // stay.
    Bytes f;
    f.Put(3).Put(4).Put(0.01).Put(0.02).Put(acceleration).Put(-7.0).Put(maxSpeed).Put(0.0063794109278998);
    f.Put(0).Put(0).Put(BYTE(0x03));
    for (int i = 0; i < 5; ++i)
        f.Put(0.5);
    return f;
}

// Rows 9 to 14 (the three stored values only from version 186).
Bytes Newer(double acceleration, const WZVector3& up, bool storedValues = false)
{
    Bytes f = OldRecord(acceleration, 0.01);
    // The tests vary the up vector; 12.0 comes back as the odometer.
    f.Put(33.0).Put(up.x).Put(up.y).Put(up.z).Put(12.0);
    if (storedValues)
        f.Put(1.0).Put(2.0).Put(3.0);
    f.Put(0.25);
    f.Put(short(10)).Put(short(20)).Put(short(30)).Put(short(40));
    return f;
}

TEST(WZRollingStockDataTest, DefaultsRoundTripAndThe119Export)
{
    const WZRollingStockData fresh;
    EXPECT_EQ(fresh.mUpVector.z, 1.0);
    EXPECT_EQ(fresh.mAccelerationFactor, 100.0);
    EXPECT_EQ(fresh.mDecelerationFactor, 200.0);
    EXPECT_EQ(fresh.mBrakingFactor, 40.0);
    EXPECT_EQ(fresh.mMaxSpeed, 0.0063794109278998);
    EXPECT_EQ(fresh.mSmoothing[1], 0.99);
    EXPECT_TRUE(fresh.mCouplersValid);
    EXPECT_EQ(fresh.mCoupler[0], -0.1016);
    EXPECT_EQ(fresh.mCoupler[2], 0.0508);

    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZRollingStockData car;
    car.mPivotNumber1 = 8;
    car.mPivot2.mHeight = 0.03;
    car.mMaxSpeed = 0.02;
    car.mBrakingFactor = 55.0;
    car.mUpVector = WZVector3(0.0, 0.1, 1.0);
    car.mOdometer = 42.0;
    car.mStoredValues[2] = 9.0;
    car.mStoredInts[1] = 6;
    car.mPreferredMaster = true;
    // 300 does not fit into one byte, so it also shows that the field keeps its full width.
    car.mThrottleLeft = 300;
    const std::string bytes = WriteBytes(transfer, car);
    WZRollingStockData back;
    // Starts at 99 so that the 0 checked below must have been set by ReadBytes.
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, bytes, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(back.mPivotNumber1, 8);
    EXPECT_EQ(back.mPivot2.mHeight, 0.03);
    EXPECT_EQ(back.mMaxSpeed, 0.02);
    EXPECT_EQ(back.mBrakingFactor, 55.0);
    EXPECT_EQ(back.mUpVector.y, 0.1);
    EXPECT_EQ(back.mOdometer, 42.0);
    EXPECT_EQ(back.mStoredValues[2], 9.0);
    EXPECT_EQ(back.mStoredInts[1], 6);
    EXPECT_TRUE(back.mPreferredMaster);
    EXPECT_EQ(back.mThrottleLeft, 300);

    transfer.mExportVersion = 119;
    const std::string v119 = WriteBytes(transfer, car);
    // 105 bytes: two ints, three pairs of doubles, two ints, the flag byte and five coupler
    // doubles.
    EXPECT_EQ(v119.size(), 8u + 16u + 16u + 16u + 8u + 1u + 40u) << "ends after the coupler values";
}

TEST(WZRollingStockDataTest, CorrectionsOnReading)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    // Half of 87.08571428571 makes the scale factor exactly 2, which the expected values below
    // use.
    doc.mModelScale = 87.08571428571 / 2.0;
    WZRollingStockData car;

    // Version 120: speeds and couplers from the model scale, factors reset, 1.00584 before 165.
    transfer.mFileVersion = 120;
    ASSERT_EQ(ReadBytes(transfer, OldRecord(50.0, 1.0).data, car), 0);
    // The stored 1.0 is dropped: 2 * 0.0063794109278998 * 1.00584 is about 0.012833.
    EXPECT_DOUBLE_EQ(car.mMaxSpeed, 2.0 * 0.0063794109278998 * 1.00584);
    EXPECT_DOUBLE_EQ(car.mCoupler[0], 2.0 * -0.1016);
    EXPECT_EQ(car.mAccelerationFactor, 100.0);
    EXPECT_EQ(car.mDecelerationFactor, 200.0);

    // An acceleration factor below 1 is replaced; up vectors too long or too short become (0, 0, 1).
    transfer.mFileVersion = 150;
    ASSERT_EQ(ReadBytes(transfer, Newer(0.5, WZVector3(0, 0, 1.5)).data, car), 0);
    EXPECT_EQ(car.mAccelerationFactor, 100.0);
    EXPECT_EQ(car.mDecelerationFactor, 200.0);
    // An up vector of length 1.5 is still accepted; length 3 is replaced in the next read.
    EXPECT_EQ(car.mUpVector.z, 1.5);
    EXPECT_EQ(car.mOdometer, 12.0);
    EXPECT_EQ(car.mThrottleTop, 10);
    EXPECT_EQ(car.mStoredValues[0], 0.0) << "stored values come from version 186";
    ASSERT_EQ(ReadBytes(transfer, Newer(5.0, WZVector3(0, 0, 3.0)).data, car), 0);
    EXPECT_EQ(car.mUpVector.z, 1.0);
    EXPECT_EQ(car.mDecelerationFactor, -7.0) << "the motion-factor flag is set";

    // Files up to 227 without the header's motion-factor flag derive the deceleration.
    doc.mBlockBits = 0x04;
    ASSERT_EQ(ReadBytes(transfer, Newer(5.0, WZVector3(0, 0, 1)).data, car), 0);
    // Twice the stored acceleration factor of 5; the stored -7 is ignored.
    EXPECT_EQ(car.mDecelerationFactor, 10.0);

    // Up to 130 the up vector and odometer are reset; up to 140 the four shorts.
    transfer.mFileVersion = 130;
    ASSERT_EQ(ReadBytes(transfer, Newer(5.0, WZVector3(0, 0.5, 1)).data, car), 0);
    EXPECT_EQ(car.mUpVector.y, 0.0);
    EXPECT_EQ(car.mOdometer, 0.0);
    EXPECT_EQ(car.mThrottleTop, 0);

    // Couplers marked invalid take their defaults.
    transfer.mFileVersion = 200;
    // Version 200 has the three stored values, so they must be present or the fields after them
    // would be read from the wrong place.
    Bytes invalid = Newer(5.0, WZVector3(0, 0, 1), true);
    // Offset 64 is the flag byte. 0x03 becomes 0x01, which clears the bit 0x02 that marks the
    // couplers as valid.
    invalid.data[8 + 16 + 16 + 16 + 8] = 0x01;
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(transfer, invalid.data, car, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(car.mStoredValues[2], 3.0);
    EXPECT_TRUE(car.mCouplersValid);
    EXPECT_EQ(car.mCoupler[0], -0.1016);
    // The coupler values start at offset 65, so 70 cuts the first one in the middle.
    EXPECT_EQ(ReadBytes(transfer, invalid.data.substr(0, 70), car), CArchiveException::endOfFile);
}

TEST(WZRollingStockDataTest, CopyImageAndScale)
{
    WZRollingStockData car;
    car.mPivotNumber2 = 5;
    car.mPivot1.mHeight = 0.01;
    car.mMaxSpeed = 0.3;
    car.mTurnValue = 2.0;
    car.mStoredInts[0] = 4;
    car.mSmoothing[0] = 0.5;
    car.mSpeed = 0.2;
    car.mOdometer = 7.0;
    WZGroup other;
    car.mFrontCar = &other;
    car.mCompanion = new WZGroup;

    // The copy keeps the settings and the odometer, but the motion state goes back to its defaults
    // and the pointers to other objects become null.
    WZRollingStockData copy(car);
    EXPECT_EQ(copy.mPivotNumber2, 5);
    EXPECT_EQ(copy.mPivot1.mHeight, 0.01);
    EXPECT_EQ(copy.mMaxSpeed, 0.3);
    EXPECT_EQ(copy.mOdometer, 7.0);
    EXPECT_EQ(copy.mTurnValue, 0.0);
    EXPECT_EQ(copy.mStoredInts[0], 0);
    EXPECT_EQ(copy.mSmoothing[0], 0.99);
    EXPECT_EQ(copy.mFrontCar, nullptr);
    EXPECT_EQ(copy.mCompanion, nullptr);

    ByteBuffer buffer;
    ASSERT_EQ(car.WriteImage(buffer), 1);
    EXPECT_EQ(buffer.GetLength(), WZRollingStockData::ImageSize());
    WZRollingStockData back;
    // Set beforehand, so that the null below shows that reading clears it.
    back.mCompanion = new WZGroup;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    // Unlike a copy, the image also brings back the motion state, such as the turn value and the
    // speed.
    EXPECT_EQ(back.ReadImage(buffer.GetData(), end), end);
    EXPECT_EQ(back.mTurnValue, 2.0);
    EXPECT_EQ(back.mSpeed, 0.2);
    EXPECT_EQ(back.mStoredInts[0], 4);
    EXPECT_EQ(back.mFrontCar, nullptr);
    EXPECT_EQ(back.mCompanion, nullptr) << "every pointer of an image is cleared";
    EXPECT_EQ(back.ReadImage(buffer.GetData(), end - 1), nullptr);

    // Here the whole pivot height is doubled; WZGroup::ScaleAbout, by contrast, leaves the rail
    // height out of the scaling.
    car.ScaleRecord(2.0);
    EXPECT_EQ(car.mPivot1.mHeight, 0.02);
    EXPECT_EQ(car.mMaxSpeed, 0.6);
    EXPECT_EQ(car.mSpeed, 0.4);
    // Axis 0 is x. The last two arguments are the sine 1 and cosine 0 of the quarter turn, which
    // takes (0, 0, 1) to (0, 1, 0).
    car.RotateRecord(0, 1.5707963267948966, 1.0, 0.0);
    EXPECT_NEAR(car.mUpVector.y, 1.0, 1e-12) << "turned as the group turns about x";
    EXPECT_NEAR(car.mUpVector.z, 0.0, 1e-12);

    const CDocInfo feet;
    car.mMaxSpeed = 1e6;
    // A default document gives the same limit as unit mode 3 in the group test.
    car.LimitOldMaxSpeed(const_cast<CDocInfo*>(&feet));
    EXPECT_EQ(car.mMaxSpeed, 25053.686471009307);
}

} // namespace
