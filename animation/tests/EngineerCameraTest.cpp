// The engineer's view puts the camera object on the track at cab height, looking along it.

#include "animation/AnimationOperations.h"
#include "animation/EngineerCamera.h"
#include "animation/TrackFollow.h"
#include "animation/WZCamera.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"
#include "preferences/CWZPreferences.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kCab = 0.0635;

class EngineerCameraTest : public ::testing::Test {
protected:
    EngineerCameraTest()
    {
        qvx::RegisterAnimationParts();
        // The track lies at z = 0, so each eye and target placed on it is expected at exactly this
        // height.
        prefs->mCabOverRailheadHeight = kCab;
        doc.SetServices(&services);
        track = new WZLine(&doc);
        track->mStart = WZVector3(0, 0, 0);
        track->mEnd = WZVector3(10, 0, 0);
        track->SetNumber(1);
        track->SetTrack(TRUE, FALSE);
        // The track is in two lists, but only the current list is used to delete it. The
        // destructor therefore clears the track list and the selection first, so neither is left
        // with pointers to deleted objects.
        doc.mCurrentList->AddTail(track);
        doc.mTrackObjects.AddTail(track);
    }
    ~EngineerCameraTest() override
    {
        doc.mTrackObjects.RemoveAll();
        doc.mSelection.RemoveAll();
        while (!doc.mCurrentList->IsEmpty())
            delete static_cast<WZObject*>(doc.mCurrentList->RemoveHead());
    }
    // Start and end are set to the same place, so the marker is a single point. Whatever is still
    // in the current list when the test ends is deleted by the fixture.
    WZObject* AddMarker(WZObject* marker, const WZVector3& at, int number)
    {
        marker->SetStartPoint(at);
        marker->SetEndPoint(at);
        marker->SetNumber(number);
        doc.mCurrentList->AddTail(marker);
        return marker;
    }
    static void ExpectPoint(const WZVector3& a, const WZVector3& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
        EXPECT_NEAR(a.z, b.z, 1e-9);
    }

    // Nothing is handed this object. It is declared first so that it exists before the document
    // and outlives it.
    std::unique_ptr<CWZPreferences> prefs = std::make_unique<CWZPreferences>();
    qvx::test::RecordingProgramServices services;
    CDocInfo doc;
    WZObject* track = nullptr;
};

// A track is remembered beforehand, so the test can tell that a failed placement clears it while
// leaving the eye where it was.
TEST_F(EngineerCameraTest, WithoutACameraNothingMovesAndTheTrackIsForgotten)
{
    doc.mEngineerTrack = track;
    const WZVector3 eye = doc.mCameraEye;
    EXPECT_EQ(qvx::PlaceCameraOnTrack(doc, nullptr), qvx::kFollowNoTrack);
    EXPECT_EQ(doc.mEngineerTrack, nullptr);
    ExpectPoint(doc.mCameraEye, eye);
}

// The camera at (2, 1) drops onto the track at x = 2. A target at x = 6 lies ahead, so the new
// target is one unit on, at 3; a target at x = 0 turns the view round, to 1. Travel is counted
// from the foot point: 2 + 3 gives 5, looking at 6.
TEST_F(EngineerCameraTest, TheCameraStandsOnTheNearestTrackAndLooksTheWayTheTargetWas)
{
    struct Case {
        const char* name;
        WZVector3 target;
        double travel;
        WZVector3 eye;
        WZVector3 ahead;
    };
    const Case cases[] = {
        {"target ahead", WZVector3(6, 3, 0), 0.0, WZVector3(2, 0, kCab), WZVector3(3, 0, kCab)},
        {"target behind", WZVector3(0, 3, 0), 0.0, WZVector3(2, 0, kCab), WZVector3(1, 0, kCab)},
        {"moved on", WZVector3(6, 3, 0), 3.0, WZVector3(5, 0, kCab), WZVector3(6, 0, kCab)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A metre beside the track: beyond snapping reach, so the nearest piece is searched.
        WZObject* camera = AddMarker(new WZCamera(&doc), WZVector3(2, 1, 0.3), 2);
        // The origin marker stands for the target in the drawing and has to follow it to the new
        // place.
        auto* originPoint = new WZPoint(&doc);
        originPoint->mKind = qvx::kKindOrigin;
        WZObject* origin = AddMarker(originPoint, c.target, 3);
        doc.mCameraTarget = c.target;
        // Forgetting the track makes every case search for the nearest piece instead of going on
        // from the one found before.
        doc.mEngineerTrack = nullptr;
        const WZVector3 offset(0, c.travel, 0);
        ASSERT_EQ(qvx::PlaceCameraOnTrack(doc, &offset), 0);
        ExpectPoint(camera->GetStartPoint(), c.eye);
        ExpectPoint(doc.mCameraEye, c.eye);
        ExpectPoint(doc.mCameraTarget, c.ahead);
        ExpectPoint(origin->GetStartPoint(), c.ahead);
        EXPECT_EQ(doc.mEngineerTrack, track);
        // Both markers were added last, so two removals from the tail take out exactly these. They
        // must leave the list before they are deleted, or the fixture would delete them again.
        doc.mCurrentList->RemoveTail();
        doc.mCurrentList->RemoveTail();
        delete camera;
        delete origin;
    }
}

TEST_F(EngineerCameraTest, InThe3DViewTheEyeIsPlacedAndRunningOffTheTrackIsReported)
{
    WZObject* camera = AddMarker(new WZCamera(&doc), WZVector3(0, 0, 0), 2);
    doc.mIn3DMode = true;
    // The camera object stands at the origin while the eye is near x = 9. The result at 9 shows
    // that in 3D the eye decides the place, and the target one unit on falls exactly on the
    // track's end at 10.
    doc.mCameraEye = WZVector3(9, 0.02, 1.0);
    doc.mCameraTarget = WZVector3(12, 0, 1.0);
    ASSERT_EQ(qvx::PlaceCameraOnTrack(doc, nullptr), 0);
    ExpectPoint(camera->GetStartPoint(), WZVector3(9, 0, kCab));
    ExpectPoint(doc.mCameraTarget, WZVector3(10, 0, kCab));

    // From x = 9 a travel of 2 would lead to 11, past the end at 10. With no further track to go
    // on to, the call reports it and forgets the track.
    const WZVector3 beyondTheEnd(2, 0, 0);
    EXPECT_EQ(qvx::PlaceCameraOnTrack(doc, &beyondTheEnd), qvx::kFollowNoTrack);
    EXPECT_EQ(doc.mEngineerTrack, nullptr);
    doc.mIn3DMode = false;
}

} // namespace
