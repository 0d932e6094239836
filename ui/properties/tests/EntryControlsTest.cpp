// The entry controls of the symbol and dimensioning pages follow the page's entry count.

#include "ui/properties/EntryControls.h"
#include "ui/properties/tests/SheetTestSupport.h"

namespace {

class EntryControlsTest : public qvx::test::SheetTest {};

TEST_F(EntryControlsTest, EntryControlsAreGreyedWhileThePageListsNothing)
{
    DialogTemplate t = qvx::test::SmallPageTemplate("Symbols");
    for (const int id : qvx::kEntryControlIds)
        t.items.push_back({WC_BUTTON, "Entry", WS_VISIBLE | WS_TABSTOP, 0, 10, 30, 40, 12, id});
    qvx::test::StepPage page(&t);
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    user::PumpPending();

    struct Case {
        int count;
        bool enabled;
    };
    for (const Case c : {Case{0, false}, Case{3, true}, Case{-1, false}, Case{1, true}}) {
        qvx::EnableEntryControls(page, c.count);
        for (const int id : qvx::kEntryControlIds)
            EXPECT_EQ(page.GetDlgItem(id)->IsWindowEnabled() != FALSE, c.enabled) << c.count << " " << id;
    }
    // A page without the controls is left alone.
    qvx::EnableEntryControls(sheet, 0);
    sheet.PressButton(PSBTN_CANCEL);
    user::PumpPending();
}

} // namespace
