#include "document/CDocInfo.h"
#include "document/tests/GroupTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZSymbol.h"

#include <gtest/gtest.h>

namespace {

using qvx::test::Piece;

using WZGroupLabelTest = qvx::test::GroupTestFolder;

// A label above or below the group widens the paint rectangle by a pixel mark twice its distance
// off each end of the group; the screen rectangle stays that of the members.
TEST_F(WZGroupLabelTest, ALabelWidensThePaintRectangleOnItsSide)
{
    mDoc.mZoom = 100;
    struct Case {
        const char* text;
        bool above;
        bool below;
        RECT paint;
    };
    const Case cases[] = {
        {"", true, false, RECT{0, 0, 200, 100}},
        {"Yard", true, false, RECT{0, 0, 201, 201}},
        {"Yard", false, true, RECT{0, -100, 201, 100}},
        {"Yard", false, false, RECT{0, 0, 201, 101}},
    };
    for (const Case& c : cases) {
        WZGroup group(&mDoc);
        group.AddMember(new Piece(&mDoc, WZVector3(0, 0, 0), WZVector3(2, 1, 0), RECT{0, 0, 200, 100}));
        auto* symbol = static_cast<WZSymbol*>(group.EnsureSymbol());
        symbol->mText = c.text;
        symbol->mOffset = 0.5;
        symbol->mAbove = c.above;
        symbol->mBelow = c.below;
        group.RefreshPlanBounds();
        EXPECT_EQ(group.mPaintRect.left, c.paint.left) << c.text << c.above << c.below;
        EXPECT_EQ(group.mPaintRect.top, c.paint.top) << c.text << c.above << c.below;
        EXPECT_EQ(group.mPaintRect.right, c.paint.right) << c.text << c.above << c.below;
        EXPECT_EQ(group.mPaintRect.bottom, c.paint.bottom) << c.text << c.above << c.below;
        EXPECT_EQ(group.mScreenRect.bottom, 100);
    }
}

} // namespace
