// Mouse editing of connection curves without a window: device points through a plan mapping of
// 100 pixels per metre, no device context.

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "track/curve/WZCurve.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kZoom = 100.0;

// A plan mapping of the zoom, looking from above.
struct PlanView : CDrawContext {
    PlanView() { mZoom = kZoom; }
};

int Pixels(double metres)
{
    return static_cast<int>(std::lround(metres * kZoom));
}

TEST(CurveEdit, DraggedEndFollowsTheMouseAndCoincidingEndsAreRefused)
{
    const PlanView view;
    WZCurve c;
    c.mNoEasements = 1;
    c.mMaxRadius = 0.0;
    c.Define({0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 0.0);
    c.Solve(true);
    EXPECT_EQ(c.BeginEdit(view, nullptr, 0, Pixels(3.0), Pixels(3.0)), 0);
    ASSERT_EQ(c.BeginEdit(view, nullptr, 0, Pixels(1.0) + 10, Pixels(1.0)), 2);
    // The first step after the pick only counts the pick down; the next one moves.
    EXPECT_EQ(c.DragEnd(view, nullptr, 0, Pixels(2.0), Pixels(1.5)), 1);
    EXPECT_EQ(c.DragEnd(view, nullptr, 0, Pixels(2.0), Pixels(1.5)), 1);
    EXPECT_NEAR(c.GetEndPoint().x, 2.0, 1e-12);
    EXPECT_NEAR(c.GetEndPoint().y, 1.5, 1e-12);
    EXPECT_FALSE(c.IsStraight());
    WZVector3 p;
    c.Evaluate(1.0, nullptr, nullptr, nullptr, p);
    EXPECT_NEAR(p.x, 2.0, 1e-6);
    EXPECT_EQ(c.DragEnd(view, nullptr, 0, 0, 0), 0);
    c.EndEdit(view, nullptr);
    EXPECT_EQ(c.mEditEnd, 0);
}

TEST(CurveEdit, ConnectionBetweenTwoLinesKeepsTheirStraightsAsLines)
{
    const PlanView view;
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    auto* first = new WZLine({-3, 0, 0}, {-1, 0, 0}, &doc);
    auto* second = new WZLine({2, 1, 0}, {2, 3, 0}, &doc);
    first->SetMidPoint({-1.2, 0, 0});
    second->SetMidPoint({2, 1.2, 0});
    for (WZLine* l : {first, second}) {
        doc.AssignObjectNumber(l, TRUE, nullptr);
        doc.AddObject(l, TRUE, TRUE);
    }
    auto curve = std::make_unique<WZCurve>(&doc);
    curve->SetupConnection(first, second, 62);
    curve->OnPlanButton(view, 0, nullptr, 0, Pixels(0.0), Pixels(0.0));
    curve->OnPlanDrag(view, 0, nullptr, 0, Pixels(-0.5), Pixels(0.0));
    ASSERT_FALSE(curve->IsStraight());
    const WZVector3 spiralStart = curve->mEntrySpiralStart;
    curve->OnPlanRelease(view, 0, nullptr, 0, Pixels(-0.5), Pixels(0.0));
    EXPECT_NEAR(curve->mStart.x, spiralStart.x, 1e-12);
    EXPECT_LT(curve->mLeadInLength, 1e-6);
    // The first line was replaced by one that ends where the easement starts.
    bool found = false;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (o->GetKind() == qvx::kKindLine && std::fabs(o->GetEndPoint().x - spiralStart.x) < 1e-12)
            found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(curve->mConnectSource, nullptr);
}

} // namespace
