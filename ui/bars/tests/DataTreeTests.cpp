// The data tree on the headless desktop with a tool's template: check boxes on the values it can keep
// fixed, flipped by Space, and values typed straight into the template.

#include "document/tests/DocFixture.h"
#include "objects/ObjectKinds.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "track/circle/WZCircle.h"
#include "ui/bars/DataTree.h"

#include <optional>

namespace {

constexpr int kRadiusRow = 2;

class DataTreeTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        desktop.emplace();
        doc = NewDoc();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "Data", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 300, 400), &owner,
                                CDataTree::kTreeId));
        circle.emplace(doc.get());
        circle->mFlags2 |= qvx::kFlag2Template;
        // The fixed values are the class's, shared by every circle: start from none.
        circle->WZObject::SetPropertyFlag(kRadiusRow, 0);
    }
    void TearDown() override
    {
        circle->WZObject::SetPropertyFlag(kRadiusRow, 0);
        tree.DestroyWindow();
        owner.DestroyWindow();
        circle.reset();
        desktop.reset();
        CWnd::DeleteTempMap();
        DocTest::TearDown();
    }
    int RowNamed(const char* caption) const
    {
        const std::vector<DataRow>& rows = tree.Rows().Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].caption == caption)
                return static_cast<int>(i);
        }
        return -1;
    }
    int Check(const char* caption) const { return tree.Rows().Rows()[static_cast<size_t>(RowNamed(caption))].check; }
    // Focuses a row by keys (the heading is the first line) and presses Space.
    void SpaceOn(const char* caption)
    {
        tree.SetFocus();
        user::TypeKey(VK_HOME);
        for (int i = 0; i <= RowNamed(caption); ++i)
            user::TypeKey(VK_DOWN);
        user::TypeKey(VK_SPACE);
        user::PumpPending();
    }

    std::optional<qvx::test::HeadlessDesktop> desktop;
    std::unique_ptr<CDocInfo> doc;
    CWnd owner;
    CDataTree tree;
    std::optional<WZCircle> circle;
};

} // namespace

TEST_F(DataTreeTest, ATemplatesFixableValuesHaveCheckBoxesThatSpaceFlips)
{
    tree.ShowObjectData(&*circle, true);
    EXPECT_EQ(Check("Radius"), DataRow::kCheckClear);
    for (const char* plain : {"Name", "Layer", "Start X", "Cut and fill"}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Check(plain), DataRow::kNoCheckBox);
    }
    SpaceOn("Radius");
    EXPECT_NE(circle->GetPropertyFlag(kRadiusRow), 0);
    EXPECT_EQ(Check("Radius"), DataRow::kCheckTicked);
    SpaceOn("Radius");
    EXPECT_EQ(circle->GetPropertyFlag(kRadiusRow), 0);
    EXPECT_EQ(Check("Radius"), DataRow::kCheckClear);

    // A click on the box ticks it too: the box stands left of the row's text.
    HTREEITEM radius = tree.GetChildItem(tree.GetRootItem());
    for (int i = 0; i < RowNamed("Radius"); ++i)
        radius = tree.GetNextSiblingItem(radius);
    CRect text;
    ASSERT_TRUE(tree.GetItemRect(radius, &text, TRUE));
    CPoint box(text.left - 12, text.CenterPoint().y);
    tree.ClientToScreen(&box);
    user::Click(box.x, box.y);
    user::PumpPending();
    EXPECT_EQ(Check("Radius"), DataRow::kCheckTicked);

    // A normal circle has no check boxes.
    WZCircle drawn(doc.get());
    tree.ShowObjectData(&drawn, true);
    EXPECT_EQ(Check("Radius"), DataRow::kNoCheckBox);
}

// A value typed into the template fixes it at once; the next flip keeps it fixed (it sets the flag
// even though it is set), the one after clears it.
TEST_F(DataTreeTest, AValueTypedIntoTheTemplateIsFixedAndTheNextFlipKeepsIt)
{
    tree.ShowObjectData(&*circle, true);
    ASSERT_TRUE(tree.ApplyRowText(static_cast<size_t>(RowNamed("Radius")), doc->FormatLength(0.75)));
    EXPECT_NE(circle->GetPropertyFlag(kRadiusRow), 0);
    EXPECT_DOUBLE_EQ(circle->GetKindPropertyValue(kRadiusRow), 0.75);
    EXPECT_EQ(Check("Radius"), DataRow::kCheckTicked);
    SpaceOn("Radius");
    EXPECT_NE(circle->GetPropertyFlag(kRadiusRow), 0);
    SpaceOn("Radius");
    EXPECT_EQ(circle->GetPropertyFlag(kRadiusRow), 0);
}
