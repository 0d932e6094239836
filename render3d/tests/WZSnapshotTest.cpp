/*
 * Checks how a snapshot, a saved view with up to eight lights, passes through document files of
 * different versions. One helper fills a snapshot in memory for the tests that store and reload
 * it; two others put record bytes together by hand, so old layouts are read without relying on the
 * writing code. The version given to the archive must match the one the bytes were built for,
 * because the layout changes at 36, 77 and 136. The last test shifts a snapshot inside a document
 * instead.
 */
#include "render3d/WZSnapshot.h"

#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>

using qvx::test::Bytes;
using qvx::test::RecordArchive;

namespace {

WZSnapshot Sample()
{
    WZSnapshot s;
    s.mName = "Station";
    s.mFieldOfView = 55.0;
    s.mOriginPoint = {1.0, 2.0, 0.5};
    s.mCameraPoint = {-3.0, 4.0, 1.25};
    s.mLightCount = 2;
    WZLightData& sun = s.mLights[0];
    sun.name = "Sun";
    sun.position = {10.0, 10.0, 30.0};
    sun.direction = {0.0, 0.6, -0.8};
    sun.dimmer = 3.529411792755127f;
    sun.linearLoss = -2.5f;
    sun.inverseSquare = 1.25f;
    sun.focus = 2.9f;
    sun.ambient = 0x102030;
    sun.diffuse = 0x405060;
    sun.specular = 0x708090;
    sun.on = 0;
    // Differs from the 90 expected after loading, which shows that this value does not travel
    // through the file.
    sun.spotAngle = 45;
    s.mLights[1].name = "Lamp";
    s.mLights[1].position = {1.0, 1.0, 1.0};
    return s;
}

// One light as a file of the given version holds it (new float settings from 136).
void PutLight(Bytes& b, int version, const char* name, double dirZ, float dimmer)
{
    b.Text(name).Put(0x111111u).Put(0x222222u).Put(0x333333u).Text(name).Doubles({1.0, 2.0, 3.0});
    if (version < 36)
        return;
    // The first three numbers are the direction. Files below version 36 end each light before this
    // point, so the reader has to supply a direction itself.
    b.Doubles({0.0, 0.0, dirZ, 0.0, 0.0, 0.0});
    // The settings take four floats, 16 bytes, from version 136 on, and three shorts and two
    // bytes, 8 bytes, before it.
    if (version >= 136)
        b.Put(dimmer).Put(0.0f).Put(0.0f).Put(0.0f);
    else
        b.Put(static_cast<short>(dimmer)).Put(short{0}).Put(short{0}).Put(BYTE{3}).Put(BYTE{0});
    b.Put(BYTE{0});
}

std::string OldSnapshot(int version, short count, double dirZ = -1.0)
{
    Bytes b;
    b.Text("Old").Doubles({1, 2, 3, 4, 5, 6}).Put(count);
    // Light i gets the dimmer i + 1, so a test can tell which record ended up in which slot. A
    // negative count writes no lights.
    for (int i = 0; i < count; ++i)
        PutLight(b, version, i == 8 ? "Ninth" : "Light", dirZ, static_cast<float>(i + 1));
    if (version >= 77)
        b.Put(60.0);
    return b.data;
}

} // namespace

TEST(WZSnapshot, RoundTripAtTheCurrentVersionKeepsViewAndLights)
{
    RecordArchive archive;
    WZSnapshot written = Sample();
    const std::string bytes = archive.Store(written);
    WZSnapshot read;
    size_t unread = 99;
    ASSERT_EQ(archive.Load(bytes, read, 231, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(read.mName, "Station");
    EXPECT_EQ(read.mFieldOfView, 55.0);
    EXPECT_EQ(read.mOriginPoint.z, 0.5);
    EXPECT_EQ(read.mCameraPoint.x, -3.0);
    ASSERT_EQ(read.mLightCount, 2);
    const WZLightData& sun = read.mLights[0];
    EXPECT_EQ(sun.name, "Sun");
    EXPECT_EQ(sun.position.z, 30.0);
    EXPECT_EQ(sun.direction.y, 0.6);
    EXPECT_EQ(sun.dimmer, 3.529411792755127f);
    EXPECT_EQ(sun.linearLoss, -2.5f);
    EXPECT_EQ(sun.inverseSquare, 1.25f);
    EXPECT_EQ(sun.focus, 2.9f);
    EXPECT_EQ(sun.ambient, 0x102030u);
    EXPECT_EQ(sun.specular, 0x708090u);
    EXPECT_EQ(sun.on, 0);
    EXPECT_EQ(sun.spotAngle, 90) << "not stored";
    EXPECT_EQ(read.mLights[1].name, "Lamp");
    // Storing the loaded snapshot again must give identical bytes, which also covers stored fields
    // without a check of their own above.
    EXPECT_EQ(archive.Store(read), bytes);
}

TEST(WZSnapshot, TheVersion119FormStoresWholeNumberSettings)
{
    RecordArchive archive;
    WZSnapshot written = Sample();
    written.mLightCount = 1;
    const std::string bytes = archive.Store(written, 119);
    // With one light, the only difference in size is its settings: 16 bytes of floats become 8
    // bytes.
    EXPECT_EQ(bytes.size(), archive.Store(written).size() - 16 + 8);
    WZSnapshot read;
    ASSERT_EQ(archive.Load(bytes, read, 119), "");
    // The dimmer and both losses are rounded, halves away from zero: 3.53 gives 4 and -2.5 gives
    // -3. The focus is cut off instead, so 2.9 gives 2.
    EXPECT_EQ(read.mLights[0].dimmer, 4.0f);
    EXPECT_EQ(read.mLights[0].linearLoss, -3.0f);
    EXPECT_EQ(read.mLights[0].inverseSquare, 1.0f);
    EXPECT_EQ(read.mLights[0].focus, 2.0f);
    EXPECT_EQ(read.mFieldOfView, 55.0);
}

TEST(WZSnapshot, TheVersion119FormKeepsSettingsOutsideItsRangeWithinIt)
{
    struct Case {
        float value, dimmer, focus;
    } cases[] = {{1e9f, 32767.0f, 255.0f}, {-1e9f, -32768.0f, 0.0f}, {NAN, 0.0f, 0.0f}, {-2.5f, -3.0f, 0.0f},
                 {2.5f, 3.0f, 2.0f}};
    // The dimmer is held to the range of a short and the focus to that of a byte, so 1e9 gives
    // 32767 and 255. NaN becomes 0 in both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WZSnapshot written;
        written.mLightCount = 1;
        written.mLights[0].dimmer = c.value;
        written.mLights[0].focus = c.value;
        RecordArchive archive;
        WZSnapshot read;
        ASSERT_EQ(archive.Load(archive.Store(written, 119), read, 119), "");
        EXPECT_EQ(read.mLights[0].dimmer, c.dimmer);
        EXPECT_EQ(read.mLights[0].focus, c.focus);
    }
}

TEST(WZSnapshot, OlderVersionsKeepDefaultsOfWhatTheyLack)
{
    struct Case {
        int version;
        bool direction, fieldOfView;
        float dimmer;
    } cases[] = {{35, false, false, 3.529411792755127f}, {36, true, false, 1.0f}, {76, true, false, 1.0f},
                 {77, true, true, 1.0f},                   {135, true, true, 1.0f}, {136, true, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordArchive archive;
        WZSnapshot read;
        size_t unread = 99;
        // The direction is stored as +1 because the default is -1; a reader that skipped it would
        // otherwise go unnoticed.
        ASSERT_EQ(archive.Load(OldSnapshot(c.version, 1, 1.0), read, c.version, &unread), "");
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(read.mFieldOfView, c.fieldOfView ? 60.0 : 40.0);
        EXPECT_EQ(read.mLights[0].direction.z, c.direction ? 1.0 : -1.0);
        EXPECT_EQ(read.mLights[0].on, c.direction ? 0 : 1);
        EXPECT_EQ(read.mLights[0].dimmer, c.dimmer);
        EXPECT_EQ(read.mLights[0].position.y, 2.0);
    }
}

TEST(WZSnapshot, AZeroDirectionPointsDown)
{
    RecordArchive archive;
    WZSnapshot read;
    ASSERT_EQ(archive.Load(OldSnapshot(231, 1, 0.0), read, 231), "");
    EXPECT_EQ(read.mLights[0].direction.z, -1.0);
}

TEST(WZSnapshot, LightCountsOutsideZeroToEightAreLimited)
{
    RecordArchive archive;
    WZSnapshot nine;
    size_t unread = 99;
    // All nine records must be consumed although only eight fit, or the field of view behind them
    // would be read from the wrong place.
    ASSERT_EQ(archive.Load(OldSnapshot(231, 9), nine, 231, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(nine.mLightCount, 8);
    EXPECT_EQ(nine.mLights[7].name, "Ninth") << "records beyond the eighth are read into the eighth";
    EXPECT_EQ(nine.mLights[6].dimmer, 7.0f);

    WZSnapshot negative;
    // The field of view follows the count directly here, so reading 60 shows that no light was
    // expected.
    ASSERT_EQ(archive.Load(OldSnapshot(231, -5), negative, 231), "");
    EXPECT_EQ(negative.mLightCount, 0);
    EXPECT_EQ(negative.mFieldOfView, 60.0);
}

TEST(WZSnapshot, CutShortRecordsEndInAnArchiveError)
{
    RecordArchive archive;
    WZSnapshot written = Sample();
    const std::string bytes = archive.Store(written);
    EXPECT_EQ(archive.FirstCutWithoutEndOfData<WZSnapshot>(bytes, 231), bytes.size());
}

TEST(WZSnapshot, OldFilesMoveEyeTargetAndEveryLightWithTheDrawing)
{
    CDocInfo doc;
    auto* snapshot = new WZSnapshot(Sample());
    // Only two lights are in use, so this one lies beyond the count; -1.0 + 2.5 gives the 1.5
    // checked below.
    snapshot->mLights[7].position = {1.0, -1.0, 2.0};
    doc.mSnapshots.AddTail(snapshot);
    doc.ShiftSnapshotsY(2.5);
    EXPECT_EQ(snapshot->mOriginPoint.y, 4.5);
    EXPECT_EQ(snapshot->mCameraPoint.y, 6.5);
    EXPECT_EQ(snapshot->mLights[0].position.y, 12.5);
    EXPECT_EQ(snapshot->mLights[7].position.y, 1.5) << "all eight lights, not only those in use";
    EXPECT_EQ(snapshot->mOriginPoint.x, 1.0);
    EXPECT_EQ(snapshot->mLights[0].position.z, 30.0);
}
