// Groups nested deeper than a document file may hold.

#include "document/QvxDoc.h"
#include "document/tests/WZGroupFileFixture.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

using qvx::test::Load;
using qvx::test::Store;

// A document file with deep nests: it opens only with every record class at hand.
TEST_F(WZGroupFileTest, NestsOf22OrMoreLevelsAreReducedAndSelected)
{
    CQvxDoc writer;
    writer.OnNewDocument();
    CDocInfo& info = writer.mDocInfo;
    auto* outer = new WZGroup(&info);
    WZGroup* level = outer;
    // The outer group is level 1 and the loop adds levels 2 to 23, each inside the one before. The
    // point at the bottom adds no level, so the depth is 23.
    for (int depth = 2; depth <= 23; ++depth) {
        auto* inner = new WZGroup(&info);
        info.AssignObjectNumber(inner, FALSE, nullptr);
        level->AddMember(inner);
        level = inner;
    }
    auto* point = new WZPoint(&info);
    info.AssignObjectNumber(point, FALSE, nullptr);
    level->AddMember(point);
    info.AssignObjectNumber(outer, FALSE, nullptr);
    info.AddObject(outer, TRUE, TRUE);
    // In memory the depth is not limited; the nest is cut down only when the file is read.
    EXPECT_EQ(outer->GetNestingDepth(0), 23);
    const std::string bytes = Store(writer);

    CQvxDoc doc;
    ASSERT_EQ(Load(bytes, doc), "");
    auto* read = static_cast<WZGroup*>(doc.mDocInfo.mObjects.GetHead());
    // The document still opens. The nest comes back shallower and selected, so the user can find
    // what was changed, and a single message tells of it.
    EXPECT_LT(read->GetNestingDepth(0), 22);
    EXPECT_TRUE(read->IsSelected());
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_NE(LastMessage().find("nested too deeply"), std::string::npos);
}
