// A group's sheet: its pages in order (group, label, rolling stock, the pages another folder registers,
// texture, ..., Appearance last), and a label made for the sheet kept only when the sheet is confirmed.

#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "track/turnout/CWZTurnoutSymbolPage.h"
#include "ui/properties/AppearancePage.h"
#include "ui/properties/GroupPage.h"
#include "ui/properties/ObjectSheet.h"
#include "ui/properties/RollingStockPage.h"
#include "ui/properties/TexturePropertyPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <memory>
#include <string>
#include <vector>

using namespace qvx::ui;

namespace {

// Stands for a page another folder puts on groups' sheets.
class RegisteredPage : public CPropertyPage {
public:
    RegisteredPage() : CPropertyPage(3192u) {}
};

// Notes the pages it was given and answers as told, without showing itself.
class PageListSheet : public CPropertySheet {
public:
    explicit PageListSheet(INT_PTR answer) : CPropertySheet("Sheet"), mAnswer(answer) {}
    INT_PTR DoModal() override
    {
        for (int i = 0; i < GetPageCount(); ++i) {
            CPropertyPage* page = GetPage(i);
            if (dynamic_cast<CWZGroupPropertyPage*>(page))
                pages.push_back("group");
            else if (dynamic_cast<CWZTurnoutSymbolPage*>(page))
                pages.push_back("label");
            else if (dynamic_cast<CGroupRollingStockPage*>(page))
                pages.push_back("rolling stock");
            else if (dynamic_cast<CWZTexturePropertyPage*>(page))
                pages.push_back("texture");
            else if (dynamic_cast<CWZObjectPropertyPage*>(page))
                pages.push_back("appearance");
            else if (dynamic_cast<RegisteredPage*>(page))
                pages.push_back("registered");
        }
        return mAnswer;
    }
    std::vector<std::string> pages;

private:
    INT_PTR mAnswer;
};

using GroupSheetTest = qvx::test::SheetTest;

TEST_F(GroupSheetTest, PagesComeInOrderAndAMadeLabelStaysOnlyOnOk)
{
    RegisterGroupPages([](WZGroup&) {
        std::vector<std::unique_ptr<CPropertyPage>> pages;
        pages.push_back(std::make_unique<RegisteredPage>());
        return pages;
    });
    WZGroup group(doc.get());
    group.AddMember(new WZPoint(doc.get()));
    group.RefreshPlanBounds();
    group.mSymbol.reset(); // as a group read without a label has none

    PageListSheet cancelled(IDCANCEL);
    EXPECT_EQ(RunSharedPages(cancelled, group), IDCANCEL);
    const std::vector<std::string> expected = {"group", "label", "rolling stock", "registered", "texture", "appearance"};
    EXPECT_EQ(cancelled.pages, expected);
    EXPECT_EQ(group.mSymbol, nullptr) << "a cancelled sheet leaves the group without a label";

    PageListSheet confirmed(IDOK);
    EXPECT_EQ(RunSharedPages(confirmed, group), IDOK);
    EXPECT_NE(group.mSymbol, nullptr);
    RegisterGroupPages(nullptr);
}

} // namespace
