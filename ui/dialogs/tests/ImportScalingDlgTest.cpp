// The import scaling dialog opens on feet and refuses a factor outside its range.
#include "document/tests/DesktopDocFixture.h"
#include "platform/user/Desktop.h"
#include "ui/dialogs/ImportDialogs.h"

namespace {

class ImportScalingTest : public DesktopDocTest {};

TEST_F(ImportScalingTest, FeetFirstAndZeroRefused)
{
    CCadrailScalingDlg feet;
    feet.mFactor = 0.0;
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(feet.DoModal(), IDOK);
    EXPECT_EQ(feet.mFactor, 0.3048);
    EXPECT_TRUE(boxes.empty());

    CCadrailScalingDlg zero;
    user::TypeKey(VK_TAB);
    user::TypeText("0");
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(zero.DoModal(), IDCANCEL);
    EXPECT_FALSE(boxes.empty());
}

} // namespace
