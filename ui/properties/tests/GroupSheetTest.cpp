// A group's sheet: its pages in order (group, label, rolling stock, the pages another folder registers,
// texture, ..., Appearance last), a label made for the sheet kept only when the sheet is confirmed, and
// "Open" in a nested member's sheet opening the way down in the plan.

#include "document/SelectionProperties.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "objects/tests/ToolFakes.h"
#include "track/turnout/CWZTurnoutSymbolPage.h"
#include "ui/properties/AppearancePage.h"
#include "ui/properties/GroupPage.h"
#include "ui/properties/ObjectSheet.h"
#include "ui/properties/RollingStockPage.h"
#include "ui/properties/TexturePropertyPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <functional>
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

// The program's part of object sheets, as the application adds it, with a scripted user: each sheet, once
// it stands, gets the next step.
class ScriptedSheetServices : public qvx::test::RecordingProgramServices {
public:
    std::vector<std::function<void(CPropertySheet&)>> steps;

    int ShowObjectProperties(WZObject& object) override
    {
        return ShowObjectSheet(object, kObjectPropertiesName, nullptr);
    }
    int RunObjectSheet(CPropertySheet& sheet, WZObject& object) override
    {
        sRunning = this;
        mSheets.push_back(&sheet);
        ::SetTimer(nullptr, 0, 0, &RunStep);
        const int result = RunSharedPages(sheet, object);
        mSheets.pop_back();
        return result;
    }

private:
    static void RunStep(HWND, UINT, UINT_PTR id, DWORD)
    {
        ::KillTimer(nullptr, id);
        ScriptedSheetServices& self = *sRunning;
        if (self.steps.empty())
            return;
        const std::function<void(CPropertySheet&)> step = self.steps.front();
        self.steps.erase(self.steps.begin());
        step(*self.mSheets.back());
    }
    static inline ScriptedSheetServices* sRunning = nullptr;
    std::vector<CPropertySheet*> mSheets;
};

// The centre of the row of the member with that number in the group page shown on the sheet, on the desktop.
CPoint MemberRow(CPropertySheet& sheet, int number)
{
    CWnd* list = sheet.GetActivePage()->GetDlgItem(2560);
    const int rows = static_cast<int>(list->SendMessage(LVM_GETITEMCOUNT));
    for (int i = 0; i < rows; ++i) {
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        list->SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        if (reinterpret_cast<WZObject*>(item.lParam)->GetNumber() != number)
            continue;
        CRect row;
        row.left = LVIR_BOUNDS;
        list->SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
        CPoint centre = row.CenterPoint();
        list->ClientToScreen(&centre);
        return centre;
    }
    return {-1, -1};
}

CPoint OpenButton(CPropertySheet& sheet)
{
    CRect button;
    sheet.GetActivePage()->GetDlgItem(3111)->GetWindowRect(&button);
    return button.CenterPoint();
}

using GroupSheetTest = qvx::test::SheetTest;

TEST_F(GroupSheetTest, OpenInANestedMembersSheetOpensTheWayDownToTheInnerMember)
{
    auto* group = new WZGroup(doc.get());
    auto* member = new WZGroup(doc.get());
    WZPoint* inner = NewPoint(*doc, 1);
    member->AddMember(inner);
    member->AddMember(NewPoint(*doc, 2));
    doc->AssignObjectNumber(member, TRUE, nullptr);
    group->AddMember(NewPoint(*doc, 3));
    group->AddMember(member);
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, FALSE, FALSE);
    doc->SelectObject(group, TRUE, FALSE, TRUE);
    const std::vector<int> queued = {inner->GetNumber(), member->GetNumber(), group->GetNumber()};

    ScriptedSheetServices services;
    qvx::test::RecordingWindows windows;
    services.windows = &windows;
    struct Restore {
        CDocInfo& doc;
        IProgramServices& services;
        ~Restore()
        {
            while (doc.OpenGroupCount() > 0)
                doc.LeaveGroup(false);
            doc.SetServices(&services);
        }
    } restore{*doc, doc->Services()};
    doc->SetServices(&services);
    // The group's sheet: a double click on the member opens the member's sheet; there the inner member is
    // chosen and "Open" pressed.
    services.steps.push_back([&](CPropertySheet& sheet) {
        const CPoint row = MemberRow(sheet, queued[1]);
        user::DoubleClick(row.x, row.y);
    });
    services.steps.push_back([&](CPropertySheet& sheet) {
        const CPoint row = MemberRow(sheet, queued[0]);
        user::Click(row.x, row.y);
        const CPoint open = OpenButton(sheet);
        user::Click(open.x, open.y);
    });
    EXPECT_TRUE(qvx::EditSelectedProperties(*doc));
    EXPECT_TRUE(services.steps.empty());
    EXPECT_EQ(doc->mOpenQueue, queued) << "inner member, member, group";

    // The plan takes the queue one message at a time, each opened level asking for the next.
    for (int i = 0; i < 3 && !doc->mOpenQueue.empty(); ++i) {
        EXPECT_EQ(windows.Count(DocWindow::PlanView, qvx::kMsgOpenQueued), i + 1);
        doc->OpenNextQueued();
    }
    EXPECT_TRUE(doc->mOpenQueue.empty());
    ASSERT_EQ(doc->OpenGroupCount(), 2);
    EXPECT_EQ(doc->mOpenGroups[0].source->GetNumber(), queued[2]);
    EXPECT_EQ(doc->mOpenGroups[1].source->GetNumber(), queued[1]);
    ASSERT_EQ(doc->mSelection.GetCount(), 1);
    EXPECT_EQ(static_cast<WZObject*>(doc->mSelection.GetHead())->GetNumber(), queued[0]);
}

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
