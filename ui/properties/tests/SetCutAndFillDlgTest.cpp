// The cut-and-fill chooser on the headless desktop: the document's records sorted by name, the
// starting record selected, a key moving the choice, and no record when the start is none.

#include "document/CDocInfo.h"
#include "ui/properties/SetCutAndFillDlg.h"
#include "ui/properties/tests/SheetTestSupport.h"

namespace {

class SetCutAndFillTest : public qvx::test::SheetTest {
protected:
    WZCutAndFill* AddRecord(const char* name)
    {
        auto* record = new WZCutAndFill(doc.get());
        record->mName = name;
        doc->AddCutAndFill(record, true);
        return record;
    }
};

TEST_F(SetCutAndFillTest, TheStartingRecordIsSelectedAndKeysMoveAlongTheSortedNames)
{
    WZCutAndFill* beta = AddRecord("Beta");
    AddRecord("Alpha");
    WZCutAndFill* gamma = AddRecord("Gamma");
    {
        CSetCutAndFillDlg dialog(*doc, beta);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.mRecord, beta);
    }
    {
        CSetCutAndFillDlg dialog(*doc, beta);
        user::TypeKey(VK_DOWN);
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.mRecord, gamma) << "below Beta in the sorted list";
    }
    CSetCutAndFillDlg dialog(*doc, nullptr);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.mRecord, nullptr) << "nothing selected, no record";
}

TEST_F(SetCutAndFillTest, CancelKeepsTheStartingRecord)
{
    WZCutAndFill* only = AddRecord("Only");
    CSetCutAndFillDlg dialog(*doc, only);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.mRecord, only);
}

} // namespace
