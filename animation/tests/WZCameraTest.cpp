/*
 * Checks how a camera is stored, rebuilt and picked. Each test gets a fixture whose constructor
 * registers the animation kinds, so a factory lookup by kind can find the camera. Bytes written
 * from one camera are read into a fresh one, whole and then cut short. The last test works on a
 * single camera and a view, where computing the bounds also moves the camera and updates the
 * document's eye point.
 */
#include "animation/AnimationOperations.h"
#include "animation/WZCamera.h"
#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/TransferContext.h"
#include "objects/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

class WZCameraTest : public ::testing::Test {
protected:
    WZCameraTest() { qvx::RegisterAnimationParts(); }
    CDocInfo doc;
    qvx::TransferContext transfer{&doc};
};

TEST_F(WZCameraTest, FileRecordIsThePointsFollowedByTheLabel)
{
    WZCamera camera(&doc);
    camera.mStart = camera.mEnd = WZVector3(1.5, -2.25, 3.0);
    camera.SetLabel("Cab");
    WZPoint point(&doc);
    point.CopyFrom(&camera);
    // The point takes the camera's kind, so a kind in the record cannot make the two differ; what
    // remains is the label.
    point.mKind = qvx::kKindCamera;
    const std::string bytes = WriteBytes(transfer, camera);
    EXPECT_EQ(bytes, WriteBytes(transfer, point) + qvx::test::Bytes().Text("Cab").data);

    WZCamera read;
    ASSERT_EQ(ReadBytes(transfer, bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0);
    EXPECT_EQ(read.GetKind(), qvx::kKindCamera);
    EXPECT_EQ(read.GetLabel(), CString("Cab"));
    EXPECT_EQ(read.GetStartPoint().y, -2.25);
    EXPECT_EQ(read.GetEndPoint().z, 3.0);
    // Cut anywhere: an error, never a crash.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        WZCamera partial;
        // 0 means a successful read, so each shorter length from 0 to size - 1 has to give another
        // value.
        EXPECT_NE(ReadBytes(transfer, bytes.substr(0, cut), [&](CArchive& ar) { partial.Serialize(ar); }), 0);
    }
}

TEST_F(WZCameraTest, StateRecordKeepsTheLabelAndTheFactoryMakesCameras)
{
    WZCamera camera(&doc);
    camera.mStart = WZVector3(4, 5, 6);
    camera.SetLabel("Tower");
    ByteBuffer buffer;
    ASSERT_EQ(camera.WriteState(buffer, 0, 0), 1);
    ObjectFactory factory = FindObjectFactory(qvx::kKindCamera);
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<WZObject> made(factory(&doc));
    auto* copy = dynamic_cast<WZCamera*>(made.get());
    ASSERT_NE(copy, nullptr);
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    int kind = 0;
    int first = 0;
    int second = 0;
    // ReadState expects the bytes after the header, so the header is read first and its return
    // value is where the body starts.
    const BYTE* begin = ReadStateHeader(buffer.GetData(), end, kind, first, second);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(kind, qvx::kKindCamera);
    EXPECT_EQ(copy->ReadState(begin, end), end);
    EXPECT_EQ(copy->GetLabel(), CString("Tower"));
    EXPECT_EQ(copy->GetStartPoint().x, 4.0);
    WZCamera cut(&doc);
    // One byte short gives null, and the label stays empty rather than half read.
    EXPECT_EQ(cut.ReadState(begin, end - 1), nullptr);
    EXPECT_TRUE(cut.GetLabel().IsEmpty());
}

TEST_F(WZCameraTest, AFarCameraMovesIntoTheDrawingAndPicksOnlyInItsMiddle)
{
    CDrawContext view;
    view.mZoom = 1000.0;
    WZCamera camera(&doc);
    camera.mStart = WZVector3(1e12, 0, 0);
    camera.GetBounds(view);
    const WZVector3 at = camera.GetStartPoint();
    EXPECT_LT(std::fabs(at.x), 1e10);
    EXPECT_TRUE(std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_EQ(doc.mCameraEye.x, at.x);

    // mStart is set directly, so GetBounds runs again before picking at the new place.
    camera.mStart = WZVector3(2, 3, 0);
    camera.GetBounds(view);
    EXPECT_EQ(camera.Distance2D(WZVector3(2, 3.01, 0), FALSE), 0.0);
    // Inside the glyph's rectangle but outside its middle third, and far away.
    EXPECT_EQ(camera.Distance2D(WZVector3(2.14, 3.01, 0), FALSE), WZCamera::kMissDistance);
    EXPECT_EQ(camera.Distance2D(WZVector3(50, 3, 0), FALSE), WZCamera::kMissDistance);

    WZSphere sphere;
    sphere.radius = 1.0;
    sphere.radiusSq = 1.0;
    // The camera stands at (2, 3, 0), yet merging it leaves the radius at 1.
    camera.MergeBoundingSphere(&sphere);
    EXPECT_EQ(sphere.radius, 1.0);
}

} // namespace
