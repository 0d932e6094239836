// The shipped tunnel portal put onto track with the select tool's Align: held over its opening (or by
// a pier) and let go over a straight, it stands across the straight; held over its opening, the track
// runs through the opening.

#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "document/tests/SelectToolObjects.h"
#include "objects/WZGroup.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/WZSelectTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace qvx::test;

namespace {

// Logical units per metre: a millimetre a unit.
constexpr double kZoom = 1000.0;

// The plan centre of the group's member (a pier's or the lintel's box).
WZVector3 MemberCentre(const WZGroup& group, int index)
{
    auto* member = static_cast<WZObject*>(group.Members().GetAt(group.Members().FindIndex(index)));
    WZVector3 upper, lower;
    member->GetExtents(upper, lower);
    return (upper + lower) * 0.5;
}

CPoint Device(const WZVector3& p)
{
    return CPoint(static_cast<int>(std::lround(p.x * kZoom)), static_cast<int>(std::lround(p.y * kZoom)));
}

class ShippedPortalAlign : public QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        CWZPreferences::Instance()->mMouseSensitivity = 20;
        plan.mDocInfo.SetServices(&services);
        ASSERT_TRUE(plan.OnNewDocument());
        plan.Tools().UseClock(clock.clock);
        plan.Tools().SetPlanView(&view);
        plan.mDocInfo.SetZoom(kZoom);
        view.context.mZoom = kZoom;
        plan.SelectTool(qvx::kToolSelect, qvx::select::kMethodAlign, 0);
        tool = dynamic_cast<WZSelectTool*>(plan.Tools().CurrentTool());
        ASSERT_NE(tool, nullptr);
        library.mDocInfo.SetServices(&services);
        ASSERT_TRUE(library.OnOpenDocument(CONTENT_LIBRARY_FOLDER "Structures H0.qvx"));
    }
    // The library's portal copied into the plan, its lower corner at the point.
    WZGroup* AddPortal(const WZVector3& at)
    {
        for (POSITION pos = library.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
            const auto* part = static_cast<WZObject*>(library.mDocInfo.mObjects.GetNext(pos));
            CString name;
            if (part->GetName(name) != "Tunnel portal")
                continue;
            WZObject* copy = part->CreateSame();
            copy->SetDocument(&plan.mDocInfo, TRUE);
            WZVector3 upper, lower;
            copy->GetExtents(upper, lower);
            copy->Translate(WZVector3(at.x - lower.x, at.y - lower.y, 0.0));
            copy->SetLayer(plan.mDocInfo.GetCurrentLayer(), TRUE);
            copy->RefreshPlanBounds();
            plan.mDocInfo.AssignObjectNumber(copy, TRUE, nullptr);
            plan.mDocInfo.AddObject(copy, TRUE, TRUE);
            return dynamic_cast<WZGroup*>(copy);
        }
        return nullptr;
    }
    // Pressed at the model point, carried to the drop point in steps and let go.
    void Drag(const WZVector3& from, const WZVector3& to)
    {
        const CPoint a = Device(from), b = Device(to);
        tool->OnLButtonDown(view, 0, a.x, a.y);
        clock.Advance(200);
        for (int step = 1; step <= 4; ++step)
            tool->OnMouseMove(view, 0, a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4);
        tool->OnLButtonUp(view, 0, b.x, b.y);
    }

    ManualClock clock;
    ToolServices services;
    FakeToolView view;
    CQvxDoc plan;
    CQvxDoc library;
    WZSelectTool* tool = nullptr;
};

// Align turns a structure so that the edge nearest where it is held runs along the track. The
// portal's members are its two piers and the lintel, each a box of walls and a lid (1, 3 and 5 are
// the lids); the track runs through the opening from face to back.
TEST_F(ShippedPortalAlign, HeldOverItsOpeningOrByAPierItLandsAcrossTheTrack)
{
    struct Hold {
        const char* name;
        // Along the portal's width from the first pier's outer side, and along its depth, as parts.
        double across;
        double deep;
        bool throughOpening;
    };
    for (const Hold hold : {Hold{"over the opening", 0.5, 0.5, true}, Hold{"a pier's middle", 0.15, 0.5, false},
                            Hold{"a sixth along, as a user takes the pier", 1.0 / 6.0, 0.5, false}}) {
        SCOPED_TRACE(hold.name);
        ASSERT_TRUE(plan.OnNewDocument());
        plan.Tools().SetPlanView(&view);
        plan.SelectTool(qvx::kToolSelect, qvx::select::kMethodAlign, 0);
        tool = dynamic_cast<WZSelectTool*>(plan.Tools().CurrentTool());
        ASSERT_NE(tool, nullptr);
        AddLine(plan.mDocInfo, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, true);
        WZGroup* portal = AddPortal({0.3, 0.3, 0.0});
        ASSERT_NE(portal, nullptr);
        WZVector3 upper, lower;
        portal->GetExtents(upper, lower);
        const WZVector3 held(lower.x + (upper.x - lower.x) * hold.across, lower.y + (upper.y - lower.y) * hold.deep, 0.0);
        const WZVector3 drop(0.5, 0.002, 0.0);
        Drag(held, drop);

        ASSERT_EQ(plan.mDocInfo.mObjects.GetCount(), 2);
        auto* placed = dynamic_cast<WZGroup*>(static_cast<WZObject*>(plan.mDocInfo.mObjects.GetTail()));
        ASSERT_NE(placed, nullptr);
        const WZVector3 pier1 = MemberCentre(*placed, 1), pier2 = MemberCentre(*placed, 3);
        EXPECT_NEAR(pier1.x, pier2.x, 1e-6) << "the piers stand on either side of the track, not along it";
        if (!hold.throughOpening)
            continue;
        EXPECT_LT(pier1.y * pier2.y, 0.0) << "the track runs between the piers";
        const WZVector3 opening = MemberCentre(*placed, 5);
        EXPECT_NEAR(opening.x, drop.x, 1e-6);
        EXPECT_NEAR(opening.y, 0.0, 1e-6) << "the opening's middle lands on the track";
    }
}

} // namespace
