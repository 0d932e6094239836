// The connection tool's straight with an easement at a picked arc.

#include "document/tests/DocFixture.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"

#include <cmath>

namespace {

class LineEasementConnectTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    void TearDown() override
    {
        doc.reset();
        DocTest::TearDown();
    }
    template <class T> T* Add(T* o)
    {
        doc->AssignObjectNumber(o, FALSE, nullptr);
        o->RefreshPlanBounds();
        doc->AddObject(o, FALSE, FALSE);
        return o;
    }
    template <class T> T* Only(int kind) const
    {
        T* found = nullptr;
        for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* o = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
            if (o->GetKind() == kind) {
                EXPECT_EQ(found, nullptr);
                found = static_cast<T*>(o);
            }
        }
        return found;
    }
    std::unique_ptr<CDocInfo> doc;
};

TEST_F(LineEasementConnectTest, StraightLeavesTheArcThroughASpiral)
{
    for (const int family : {LineConnection::kConnectEasements, LineConnection::kConnectFixedEasements,
                             LineConnection::kConnectQuintic, LineConnection::kConnectQuinticFixed}) {
        SCOPED_TRACE(family);
        doc = NewDoc();
        // A quarter arc of radius 2 about (0, 4) from its bottom; a straight further west.
        auto* arc = Add(new WZCircle(doc.get()));
        arc->mArcRadius = 2.0;
        arc->mArcCenter = WZVector3(0.0, 4.0, 0.0);
        arc->mStartAngle = -M_PI / 2.0;
        arc->mEndAngle = 0.0;
        arc->RefreshPlanBounds();
        auto* west = Add(new WZLine(WZVector3(-10.0, 2.0, 0.0), WZVector3(-6.0, 2.0, 0.0), doc.get()));
        LineConnection c;
        c.family = family;
        c.first = arc;
        c.second = west;
        c.secondPick = west->mEnd;
        auto* line = new WZLine(doc.get());
        line->mStart = line->mEnd = WZVector3(0.0, 2.0, 0.0);
        ASSERT_EQ(line->ConnectDrag(c, west->mEnd), 0);
        int retries = -1;
        ASSERT_EQ(line->ConnectWithEasement(c, &retries), 0);
        EXPECT_EQ(retries, 0);
        EXPECT_FALSE(doc->ContainsObject(arc)) << "the arc's copy takes its place";
        auto* copy = Only<WZCircle>(qvx::kKindCircle);
        auto* spiral = Only<WZSpiral>(qvx::kKindSpiral);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(spiral, nullptr);
        EXPECT_NEAR(copy->GetRadius(), 2.0, 1e-12);
        EXPECT_LT(WZVector3::PlanDistanceSq(spiral->GetEndPoint(), copy->NearestVertex(spiral->GetEndPoint())), 1e-12);
        EXPECT_LT(WZVector3::PlanDistanceSq(spiral->GetStartPoint(), line->NearestVertex(spiral->GetStartPoint())), 1e-12);
        EXPECT_GT(spiral->GetLength(), 0.0);
        EXPECT_NE(spiral->GetStartLink() | spiral->GetEndLink(), 0);
        EXPECT_FALSE(line->IsDegenerate());
        delete line;
    }
}

} // namespace
