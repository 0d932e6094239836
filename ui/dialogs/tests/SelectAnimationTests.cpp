// The animation kind chooser on the headless desktop: picked with the keys, refused without a row.

#include "document/tests/DesktopDocFixture.h"
#include "platform/user/Desktop.h"
#include "ui/dialogs/SelectAnimationDlg.h"

#include <string>
#include <vector>

namespace {

// Picks an animation kind with queued keys and checks the refusal, the rows offered and the kind
// returned. ListedDialog wraps either chooser and copies its rows while it opens, because the list
// control is gone once DoModal has returned.
class SelectAnimationTest : public DesktopDocTest {};

// Notes the rows it offers before the keys pick one.
template <class Dialog>
class ListedDialog : public Dialog {
public:
    std::vector<std::string> mRows;

protected:
    BOOL OnInitDialog() override
    {
        // The base class fills the list, so the rows can be read only after it. The bar between
        // the columns lets the test match the end of the first one.
        const BOOL result = Dialog::OnInitDialog();
        auto* list = static_cast<CListCtrl*>(this->GetDlgItem(3359));
        for (int i = 0; i < list->GetItemCount(); ++i)
            mRows.push_back((list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1)).str());
        return result;
    }
};

} // namespace

TEST_F(SelectAnimationTest, TheKeysPickAKindAndNoRowIsRefused)
{
    // The first Return finds no row selected and is refused with the message. End then selects the
    // last of three rows, so the second Return gives kind 2.
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_END);
    user::TypeKey(VK_RETURN);
    ListedDialog<CSelectAnimationDlg> dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Please select the kind of animation data you want to add");
    EXPECT_EQ(dialog.mKind, 2);
    ASSERT_EQ(dialog.mRows.size(), 3u);
    EXPECT_NE(dialog.mRows[0].find("Rotate|"), std::string::npos) << dialog.mRows[0];
    EXPECT_NE(dialog.mRows[2].find("Script|"), std::string::npos) << dialog.mRows[2];

    user::TypeKey(VK_END);
    user::TypeKey(VK_RETURN);
    ListedDialog<CSelectAnimationDataDlg> older;
    ASSERT_EQ(older.DoModal(), IDOK);
    EXPECT_EQ(older.mRows.size(), 2u);
    EXPECT_EQ(older.mKind, 1);
}
