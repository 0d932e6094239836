#include "ui/properties/ObjectSheet.h"

#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "ui/properties/AppearancePage.h"
#include "ui/properties/ElevationPage.h"
#include "ui/properties/GroupPage.h"
#include "ui/properties/RollingStockPage.h"

#include <optional>
#include <utility>

namespace qvx::ui {

namespace {

// A page on the sheet for one run: taken off again before it goes.
class SharedPage {
public:
    SharedPage(CPropertySheet& sheet, CPropertyPage& page) : mSheet(sheet), mPage(page) { sheet.AddPage(&page); }
    ~SharedPage() { mSheet.RemovePage(&mPage); }
    SharedPage(const SharedPage&) = delete;
    SharedPage& operator=(const SharedPage&) = delete;

private:
    CPropertySheet& mSheet;
    CPropertyPage& mPage;
};

GroupPageMaker& GroupPages()
{
    static GroupPageMaker maker;
    return maker;
}

} // namespace

void RegisterGroupPages(GroupPageMaker maker)
{
    GroupPages() = std::move(maker);
}

int RunSharedPages(CPropertySheet& sheet, WZObject& object)
{
    auto* doc = dynamic_cast<CDocInfo*>(object.GetDocument());
    if (doc == nullptr)
        return static_cast<int>(sheet.DoModal());
    std::optional<CWZGroupPropertyPage> group;
    std::optional<SharedPage> groupShown;
    std::optional<CGroupRollingStockPage> rollingStock;
    std::optional<SharedPage> rollingStockShown;
    std::vector<std::unique_ptr<CPropertyPage>> groupPages;
    std::vector<std::unique_ptr<SharedPage>> groupPagesShown;
    if (auto* asGroup = dynamic_cast<WZGroup*>(&object)) {
        group.emplace(asGroup);
        groupShown.emplace(sheet, *group);
        rollingStock.emplace(asGroup);
        rollingStockShown.emplace(sheet, *rollingStock);
        if (GroupPages())
            groupPages = GroupPages()(*asGroup);
        for (const auto& page : groupPages)
            groupPagesShown.push_back(std::make_unique<SharedPage>(sheet, *page));
    }
    CElevationPage elevation(doc, &object);
    const SharedPage elevationShown(sheet, elevation);
    CWZObjectPropertyPage appearance(doc, &object);
    const SharedPage last(sheet, appearance);
    return static_cast<int>(sheet.DoModal());
}

int ShowObjectSheet(WZObject& object, const char* name, CWnd* parent)
{
    CString caption;
    object.GetDisplayName(caption);
    CExtPropertySheet sheet(caption, name, parent);
    // Pages write into the object on OK only: no Apply.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    return object.ShowProperties(&sheet);
}

int ShowElevationSheet(CDocInfo& doc, WZObject* object, CWnd* parent)
{
    CString caption = "Set path properties";
    if (object != nullptr)
        object->GetDisplayName(caption);
    CExtPropertySheet sheet(caption, "Elevation and Grade", parent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CElevationPage elevation(&doc, object);
    const SharedPage shown(sheet, elevation);
    return static_cast<int>(sheet.DoModal());
}

} // namespace qvx::ui
