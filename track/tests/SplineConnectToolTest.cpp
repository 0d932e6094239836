// The connection tool driving a real spline: the spline reads the two picks from the process-wide
// connection source and target and the method from the tool, and enters its result into the document.

#include "document/tests/QvxTestFolder.h"
#include "objects/ObjectKinds.h"
#include "objects/tests/ToolFakes.h"
#include "track/connect/WZConnectTool.h"
#include "track/line/WZLine.h"
#include "track/spline/WZSpline.h"
#include "track/tests/AddLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace qvx::test;

namespace {

// Drives the tool through its mouse handlers, as a view would, and then looks at the document. The
// two picks are process-wide, so they outlive a document unless they are cleared between tests.
class SplineConnectToolTest : public QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        // The stand-in kinds, with the real spline among them, and the real straight the tool
        // takes its rubber band from.
        kinds.Restore(qvx::kKindSpline);
        kinds.Restore(qvx::kKindLine);
        doc = std::make_unique<CQvxDoc>();
        doc->mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc->OnNewDocument());
        view.context.mZoom = 100.0;
    }
    // The document goes first, then the process-wide state. Otherwise picks left by a test that
    // stopped half way would point at deleted objects when the next one starts.
    void TearDown() override
    {
        doc.reset();
        WZObject::ResetProcessState();
        QvxTestFolder::TearDown();
    }
    // Selecting the tool must make a WZConnectTool current, as the result is dereferenced straight
    // away.
    WZConnectTool& Use(int method)
    {
        doc->SelectTool(qvx::kToolConnect, method, 0);
        return *dynamic_cast<WZConnectTool*>(doc->Tools().CurrentTool());
    }
    // Matches the view's zoom of 100, so (6.3, 2) becomes pixel (630, 200). Rounding matters: a
    // product a hair below a whole number would lose a pixel if it were cut off.
    static CPoint Px(WZVector3 p) { return CPoint(int(std::lround(p.x * 100)), int(std::lround(p.y * 100))); }
    void Press(WZConnectTool& tool, WZVector3 p) { tool.OnLButtonDown(view, 0, Px(p).x, Px(p).y); }
    void Move(WZConnectTool& tool, WZVector3 p) { tool.OnMouseMove(view, 0, Px(p).x, Px(p).y); }
    void Release(WZConnectTool& tool, WZVector3 p) { tool.OnLButtonUp(view, 0, Px(p).x, Px(p).y); }
    // A snapshot in document order; the document still owns the objects.
    std::vector<WZObject*> Objects()
    {
        std::vector<WZObject*> all;
        for (POSITION pos = doc->mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
            all.push_back(static_cast<WZObject*>(doc->mDocInfo.mObjects.GetNext(pos)));
        return all;
    }
    // Returns null if there is no spline; a second one fails the test.
    WZSpline* OnlySpline()
    {
        WZSpline* found = nullptr;
        for (WZObject* o : Objects()) {
            if (auto* s = dynamic_cast<WZSpline*>(o)) {
                EXPECT_EQ(found, nullptr) << "one spline";
                found = s;
            }
        }
        return found;
    }

    // Declared first and so destroyed last, after the document and its objects.
    DrawingKinds kinds;
    ToolServices services;
    std::unique_ptr<CQvxDoc> doc;
    FakeToolView view;
};

} // namespace

TEST_F(SplineConnectToolTest, ConnectEndsEntersAQuinticSplineLinkedToBothPicks)
{
    WZLine* a = AddLine(doc->mDocInfo, {-5, 0, 0}, {0, 0, 0});
    WZLine* b = AddLine(doc->mDocInfo, {6, 2, 0}, {10, 2, 0});
    WZConnectTool& tool = Use(qvx::track::kMethodQuinticEnds);
    // Each press lands 0.3 along its line from the end to be joined: (0, 0) on the first and (6,
    // 2) on the second. The spline has to start and finish at those ends, not at the picked
    // points.
    Press(tool, {-0.3, 0, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    Move(tool, {6.3, 2, 0});
    Press(tool, {6.3, 2, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kConnecting);
    EXPECT_EQ(WZObject::GetConnectFrom(), a);
    EXPECT_EQ(WZObject::GetConnectTo(), b);
    Move(tool, {3, 1, 0});
    Release(tool, {3, 1, 0});

    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
    EXPECT_EQ(WZObject::GetConnectFrom(), nullptr);
    EXPECT_EQ(WZObject::GetConnectTo(), nullptr);
    WZSpline* spline = OnlySpline();
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(tool.ConnectionObject(), nullptr) << "the document owns the spline now";
    // A number other than 0 shows that the spline was entered into the document and not merely
    // built.
    EXPECT_NE(spline->GetNumber(), 0);
    EXPECT_EQ(spline->mQuinticEnds, 1);
    EXPECT_EQ(spline->mStartLink, a);
    EXPECT_EQ(spline->mEndLink, b);
    EXPECT_LT(WZVector3::DistanceSq(spline->GetStartPoint(), WZVector3(0, 0, 0)), 1e-12);
    EXPECT_LT(WZVector3::DistanceSq(spline->GetEndPoint(), WZVector3(6, 2, 0)), 1e-12);
    EXPECT_FALSE(a->IsPicked());
    EXPECT_FALSE(b->IsPicked());
}

TEST_F(SplineConnectToolTest, AGradeConnectionReplacesTheStraightsAndLeavesNoScratchSpline)
{
    // Both straights run along x in plan and form a crest at the origin, each falling by 1 over a
    // length of 10.
    WZLine* a = AddLine(doc->mDocInfo, {-10, 0, -1}, {0, 0, 0});
    WZLine* b = AddLine(doc->mDocInfo, {0, 0, 0}, {10, 0, -1});
    WZConnectTool& tool = Use(qvx::track::kMethodGrade);
    Press(tool, {-5, 0, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    Move(tool, {5, 0, 0});
    Press(tool, {5, 0, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kConnecting);
    ASSERT_NE(dynamic_cast<WZSpline*>(tool.ConnectionObject()), nullptr);
    Move(tool, {3, 0, 0});
    Release(tool, {3, 0, 0});

    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
    EXPECT_EQ(WZObject::GetConnectFrom(), nullptr);
    const std::vector<WZObject*> all = Objects();
    // Two straights and one spline. A scratch spline left over from dragging, or an original not
    // taken out, would raise the count.
    ASSERT_EQ(all.size(), 3u);
    // The originals may be deleted by now, so their addresses are only compared and never
    // followed.
    for (WZObject* original : {static_cast<WZObject*>(a), static_cast<WZObject*>(b)})
        EXPECT_EQ(std::count(all.begin(), all.end(), original), 0);
    WZSpline* spline = OnlySpline();
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->mQuinticEnds, 1);
    // The vertical curve rounds the crest: its middle lies below the straights' meeting point.
    WZVector3 middle;
    // The straights meet at height 0. A rounded crest passes below that point but stays above
    // their outer ends at -1.
    spline->PointAtFraction(0.5, middle);
    EXPECT_LT(middle.z, -1e-3);
    EXPECT_GT(middle.z, -1.0);
}
