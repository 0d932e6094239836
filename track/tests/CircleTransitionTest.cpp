// Method 50 of the circle entries: a transition spiral from a picked arc and an arc continuing it.

#include "document/CDocInfo.h"
#include "objects/tests/RecordingProgramServices.h"
#include "track/circle/WZCircle.h"
#include "track/spiral/WZSpiral.h"
#include "track/tests/PlanChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using qvx::test::PlanGap;
using qvx::test::Kink;

// The arc every case picks: a quarter of a 2 m circle about the origin, in the document.
WZCircle* AddQuarterArc(CDocInfo& doc)
{
    auto* picked = new WZCircle(&doc);
    picked->mArcRadius = 2.0;
    picked->mStartAngle = 0.0;
    picked->mEndAngle = M_PI_2;
    doc.AssignObjectNumber(picked, FALSE, nullptr);
    doc.AddObject(picked, FALSE, FALSE);
    picked->RefreshPlanBounds();
    return picked;
}

TEST(CircleTransitionTest, SpiralLeavesThePickedArcAndTheNewArcRunsOn)
{
    // From the end (0, 2) of a quarter arc of radius 2. A tighter arc takes twice the mouse's
    // distance as its radius; a wider one the radius where the opening spiral begins.
    const struct {
        POINT mouse;
        bool wider;
    } cases[] = {{{0, 250}, false}, {{0, 400}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wider);
        CDocInfo doc;
        doc.mZoom = 100.0;
        qvx::test::RecordingProgramServices services;
        services.drawMethod = 50;
        doc.SetServices(&services);
        WZCircle* picked = AddQuarterArc(doc);
        const int before = doc.mObjects.GetCount();

        CDrawContext view;
        view.mZoom = 100.0;
        auto arc = std::make_unique<WZCircle>(&doc);
        arc->OnPlanButton(view, 0, nullptr, 0, 0, 200);
        ASSERT_EQ(TheCircleCreation().firstPicked, picked);
        arc->OnPlanDrag(view, 0, nullptr, 0, c.mouse.x, c.mouse.y);
        arc->OnPlanRelease(view, 0, nullptr, 0, c.mouse.x, c.mouse.y);

        ASSERT_EQ(doc.mObjects.GetCount(), before + 1) << "the spiral joined the document";
        auto* spiral = dynamic_cast<WZSpiral*>(doc.mObjects.GetTail());
        ASSERT_NE(spiral, nullptr);
        EXPECT_FALSE(spiral->IsToolFeedback());
        const WZVector3 anchor(0.0, 2.0, 0.0);
        const WZVector3 onArc = spiral->FarthestVertex(anchor);
        EXPECT_LT(PlanGap(spiral->NearestVertex(anchor), anchor), 1e-9) << "the spiral starts at the pick";
        EXPECT_LT(Kink(*picked, *spiral, anchor), 1e-6) << "and leaves the picked arc smoothly";
        if (c.wider) {
            EXPECT_GT(arc->GetRadius(), 2.0);
            EXPECT_NEAR(arc->GetRadius(), spiral->GetStartRadius(), 1e-9);
        } else {
            EXPECT_NEAR(arc->GetRadius(), 1.0, 1e-9);
            EXPECT_NEAR(spiral->GetRadius(), 1.0, 1e-12);
        }
        EXPECT_LT(PlanGap(arc->NearestVertex(onArc), onArc), 1e-9) << "the new arc joins the spiral's other end";
        EXPECT_LT(Kink(*arc, *spiral, onArc), 1e-6);
        EXPECT_FALSE(arc->IsDegenerate());
        doc.SetServices(nullptr);
    }
}

TEST(CircleTransitionTest, AReleaseAtThePickStillDrawsAnArcOneDeviceUnitWide)
{
    // The press replays itself as a drag one device unit to the right: the target radius is twice
    // that distance, a hundredth of a metre at 100 pixels per metre.
    CDocInfo doc;
    doc.mZoom = 100.0;
    qvx::test::RecordingProgramServices services;
    services.drawMethod = 50;
    doc.SetServices(&services);
    AddQuarterArc(doc);

    CDrawContext view;
    view.mZoom = 100.0;
    auto arc = std::make_unique<WZCircle>(&doc);
    arc->OnPlanButton(view, 0, nullptr, 0, 0, 200);
    arc->OnPlanDrag(view, 0, nullptr, 0, 0, 200);
    arc->OnPlanRelease(view, 0, nullptr, 0, 0, 200);
    EXPECT_FALSE(arc->IsDegenerate());
    EXPECT_NEAR(arc->GetRadius(), 0.02, 1e-12);
    doc.SetServices(nullptr);
}

TEST(CircleTransitionTest, SecondSpiralIsKeptOrDroppedAtTheRelease)
{
    // The toggle asks for a second spiral: the picked arc eases out to straight, the first spiral
    // eases in to the new arc. Either way the pieces run on from the pick without a kink or a jump
    // in curvature, and one undo takes them all away.
    const struct {
        bool second;
        POINT mouse;
    } cases[] = {{false, {0, 400}}, {true, {0, 400}}, {false, {0, 250}}, {true, {0, 250}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "second " << c.second << " mouse y " << c.mouse.y);
        CDocInfo doc;
        doc.mZoom = 100.0;
        qvx::test::RecordingProgramServices services;
        services.drawMethod = 50;
        doc.SetServices(&services);
        WZCircle* picked = AddQuarterArc(doc);
        const int before = doc.mObjects.GetCount();

        CDrawContext view;
        view.mZoom = 100.0;
        auto arc = std::make_unique<WZCircle>(&doc);
        arc->OnPlanButton(view, 0, nullptr, 0, 0, 200);
        arc->OnPlanDrag(view, 0, nullptr, 0, c.mouse.x, c.mouse.y);
        if (c.second)
            arc->OnPlanToggle(view, 0, nullptr, 0, c.mouse.x, c.mouse.y);
        arc->OnPlanRelease(view, 0, nullptr, 0, c.mouse.x, c.mouse.y);
        ASSERT_FALSE(arc->IsDegenerate());
        for (WZObject* scratch : TheCircleCreation().scratch)
            EXPECT_EQ(scratch, nullptr) << "the release leaves no scratch piece behind";
        // The drawing tool's part: the arc joins the document and closes the step.
        WZCircle* kept = arc.release();
        doc.AddObject(kept, TRUE, TRUE);
        doc.RecordChange(nullptr, kept, FALSE);

        std::vector<WZObject*> added;
        POSITION pos = doc.mObjects.FindIndex(before);
        while (pos != nullptr)
            added.push_back(static_cast<WZObject*>(doc.mObjects.GetNext(pos)));
        ASSERT_EQ(added.size(), c.second ? 3u : 2u);
        for (const WZObject* o : added)
            EXPECT_FALSE(o->IsToolFeedback());

        // Walk from the pick along the new pieces: each starts where the last ended, smoothly.
        WZVector3 at(0.0, 2.0, 0.0);
        const WZObject* previous = picked;
        for (size_t step = 0; step < added.size(); ++step) {
            const WZObject* next = nullptr;
            for (const WZObject* o : added) {
                if (o != previous && PlanGap(o->NearestVertex(at), at) < 1e-9)
                    next = o;
            }
            ASSERT_NE(next, nullptr) << "nothing runs on at step " << step;
            EXPECT_LT(Kink(*previous, *next, at), 1e-6) << "step " << step;
            EXPECT_NEAR(previous->CurvatureAt(at), next->CurvatureAt(at), 1e-6) << "step " << step;
            at = next->FarthestVertex(at);
            previous = next;
        }
        EXPECT_EQ(previous, kept) << "the new arc ends the chain";

        EXPECT_EQ(doc.UndoAction(), 0);
        EXPECT_EQ(doc.mObjects.GetCount(), before) << "one undo takes every new piece away";
        doc.SetServices(nullptr);
    }
}

} // namespace
