// Method 50 of the circle entries: a transition spiral from a picked arc and an arc continuing it.

#include "document/CDocInfo.h"
#include "objects/tests/RecordingProgramServices.h"
#include "track/circle/WZCircle.h"
#include "track/spiral/WZSpiral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

double PlanGap(const WZVector3& a, const WZVector3& b)
{
    return std::sqrt(WZVector3::PlanDistanceSq(a, b));
}

// Outward directions of two pieces meeting at a point are opposite.
double Kink(const WZObject& a, const WZObject& b, const WZVector3& at)
{
    return std::fabs(std::remainder(a.AngleAtPoint(at) - b.AngleAtPoint(at) - M_PI, 2.0 * M_PI));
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
        auto* picked = new WZCircle(&doc);
        picked->mArcRadius = 2.0;
        picked->mStartAngle = 0.0;
        picked->mEndAngle = M_PI_2;
        doc.AssignObjectNumber(picked, FALSE, nullptr);
        doc.AddObject(picked, FALSE, FALSE);
        picked->RefreshPlanBounds();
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

} // namespace
