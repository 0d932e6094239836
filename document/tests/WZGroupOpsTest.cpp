#include "document/CDocInfo.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupOps.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qvx::test::QvxTestFolder;

testing::AssertionResult Near(const WZVector3& a, const WZVector3& b)
{
    if (std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12 && std::fabs(a.z - b.z) < 1e-12)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class WZGroupOpsTest : public QvxTestFolder {
protected:
    WZPoint* Point(WZGroup& into, double x, double y, double z)
    {
        auto* point = new WZPoint(&mDoc);
        point->mStart = point->mEnd = WZVector3(x, y, z);
        into.AddMember(point);
        return point;
    }
    CDocInfo mDoc;
};

TEST_F(WZGroupOpsTest, AnchoredSubGroupsStayForTranslateButNotForTranslate2DOrRaise)
{
    WZGroup group(&mDoc);
    WZPoint* loose = Point(group, 1, 1, 0);
    auto* anchored = new WZGroup(&mDoc);
    WZPoint* held = Point(*anchored, 5, 5, 0);
    group.AddMember(anchored);
    qvx::SetAnchored(*anchored, 1);
    EXPECT_TRUE(qvx::IsAnchored(*anchored));

    qvx::GroupTranslate(group, WZVector3(1, 2, 3));
    EXPECT_TRUE(Near(loose->mStart, WZVector3(2, 3, 3)));
    EXPECT_TRUE(Near(held->mStart, WZVector3(5, 5, 0)));
    qvx::GroupTranslate2D(group, 1, 1);
    EXPECT_TRUE(Near(held->mStart, WZVector3(6, 6, 0)));
    qvx::GroupRaise(group, 2);
    EXPECT_TRUE(Near(loose->mStart, WZVector3(3, 4, 5)));

    qvx::SetAnchored(*anchored, 2);
    EXPECT_FALSE(qvx::IsAnchored(*anchored)) << "only the lowest bit counts";
}

TEST_F(WZGroupOpsTest, ScaleAboutKeepsTheChosenCornerAndScalesTheTextureMapping)
{
    UsePreferences(1, 10);
    WZGroup group(&mDoc);
    WZPoint* low = Point(group, 1, 2, 0);
    WZPoint* high = Point(group, 3, 6, 4);
    group.mTexture = new WZTextureRef;
    group.mTexture->mOrigin[0] = 3.0;

    mPreferences->mResizeBasedOn = 0;
    EXPECT_TRUE(Near(qvx::GroupScaleCentre(group), WZVector3(1, 2, 0)));
    qvx::GroupScaleAbout(group, 2.0, nullptr);
    EXPECT_TRUE(Near(low->mStart, WZVector3(1, 2, 0)));
    EXPECT_TRUE(Near(high->mStart, WZVector3(5, 10, 8)));
    EXPECT_EQ(group.mTexture->mOrigin[0], 5.0);
    EXPECT_EQ(group.mTexture->mAxisU[0], 0.5);

    mPreferences->mResizeBasedOn = 2;
    qvx::GroupScaleAbout(group, 0.5, nullptr);
    EXPECT_TRUE(Near(high->mStart, WZVector3(5, 10, 8)));
    EXPECT_TRUE(Near(low->mStart, WZVector3(3, 6, 4)));

    qvx::GroupScaleAbout(group, 0.0, nullptr);
    EXPECT_EQ(group.mTexture->mAxisU[0], 1.0) << "a factor of 0 leaves the axes";
    delete group.mTexture;
    group.mTexture = nullptr;
}

TEST_F(WZGroupOpsTest, MirrorsAndRotations)
{
    WZGroup group(&mDoc);
    WZPoint* point = Point(group, 2, 0, 1);
    group.mTexture = new WZTextureRef;
    group.mTexture->mOrigin[0] = 1.0;
    group.mTexture->mOrigin[2] = 1.0;

    qvx::GroupMirror(group, 2, WZVector3(0, 0, 0));
    EXPECT_EQ(group.mTexture->mOrigin[2], 1.0) << "mirroring in z leaves the mapping";
    qvx::GroupMirror(group, 0, WZVector3(0, 0, 0));
    EXPECT_EQ(group.mTexture->mOrigin[0], -1.0);

    const WZVector3 before = point->mStart;
    qvx::GroupRotateZ(group, WZRotation::FromAngle(std::acos(-1.0) / 2, WZVector3(0, 0, 0)));
    EXPECT_TRUE(Near(point->mStart, WZVector3(-before.y, before.x, before.z)));
    EXPECT_NEAR(group.mTexture->mAxisU[1], 1.0, 1e-12) << "the mapping turns with the group";
    delete group.mTexture;
    group.mTexture = nullptr;
}

} // namespace
