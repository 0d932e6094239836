// The sheet that remembers its page and its place per name, run modally on the headless desktop.

#include "ui/properties/ExtPropertySheet.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <array>

namespace {

using qvx::test::SmallPageTemplate;
using qvx::test::StepPage;

// What a click on one of the sheet's buttons sends.
void PostClick(CPropertySheet& sheet, int id)
{
    // Posted, not sent, so the button is handled by the modal loop after the step has returned and
    // the sheet isn't closed while the step is still using it.
    sheet.PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(sheet.GetDlgItem(id)->m_hWnd));
}

class ExtSheetTest : public qvx::test::SheetTest {
protected:
    // Runs a three-page sheet named "Probe"; the step runs once the first shown page is up.
    INT_PTR RunProbe(const std::function<void(CPropertySheet&)>& step)
    {
        // Declared before the pages, which keep being given its address, so it is destroyed after
        // them.
        const DialogTemplate t = SmallPageTemplate("Page");
        std::array<StepPage, 3> pages{StepPage(&t), StepPage(&t), StepPage(&t)};
        CExtPropertySheet sheet("Probe caption", "Probe");
        for (StepPage& page : pages) {
            // Every page carries the same step, so it runs whichever page opens first and can run
            // again when another page comes up. The steps below therefore guard themselves to act
            // once.
            page.step = step;
            sheet.AddPage(&page);
        }
        return sheet.DoModal();
    }
};

TEST_F(ExtSheetTest, OkCancelAndTheCloseBoxEachRememberTheActivePage)
{
    struct Case {
        const char* how;
        int button; // 0: the close box
        INT_PTR answer;
    };
    const Case cases[] = {{"OK", IDOK, IDOK}, {"Cancel", IDCANCEL, IDCANCEL}, {"close box", 0, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Page 2 is neither the first page nor the page 1 that the step moves to, so opening there
        // and storing 1 on closing can't be confused.
        AfxGetApp()->WriteProfileInt("Settings", "ProbeCurrentPage", 2);
        int opened = -1;
        const INT_PTR answer = RunProbe([&](CPropertySheet& sheet) {
            if (opened >= 0)
                return;
            // Set before SetActivePage, because showing page 1 can call the step again; a second
            // run would overwrite the index and post a second click.
            opened = sheet.GetActiveIndex();
            sheet.SetActivePage(1);
            if (c.button != 0)
                PostClick(sheet, c.button);
            else
                sheet.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        EXPECT_EQ(opened, 2) << "opens on the stored page";
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(Stored("ProbeCurrentPage"), 1);
    }
}

TEST_F(ExtSheetTest, AStoredPageBeyondTheSheetOpensTheFirst)
{
    // Three pages have the indices 0 to 2: 3 is the first one past the end, 40 lies far beyond and
    // -2 is below the range.
    for (int stored : {3, 40, -2}) {
        SCOPED_TRACE(stored);
        AfxGetApp()->WriteProfileInt("Settings", "ProbeCurrentPage", stored);
        int opened = -1;
        RunProbe([&](CPropertySheet& sheet) {
            if (opened < 0) {
                opened = sheet.GetActiveIndex();
                PostClick(sheet, IDCANCEL);
            }
        });
        EXPECT_EQ(opened, 0);
    }
}

TEST_F(ExtSheetTest, OnlyMovesAfterPlacementAreRecordedAndTheNextSheetOpensThere)
{
    bool first = true;
    CRect natural;
    RunProbe([&](CPropertySheet& sheet) {
        if (!first)
            return;
        first = false;
        sheet.GetWindowRect(&natural);
        PostClick(sheet, IDCANCEL);
    });
    EXPECT_EQ(Stored("ProbePositionLeft"), -1) << "placing itself is no move";

    first = true;
    RunProbe([&](CPropertySheet& sheet) {
        if (!first)
            return;
        first = false;
        // SWP_NOSIZE makes the two zeros count for nothing, so only the corner moves. The move is
        // finished before the posted click closes the sheet.
        sheet.SetWindowPos(nullptr, 130, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PostClick(sheet, IDOK);
    });
    EXPECT_EQ(Stored("ProbePositionLeft"), 130);
    EXPECT_EQ(Stored("ProbePositionTop"), 90);

    CRect reopened;
    first = true;
    RunProbe([&](CPropertySheet& sheet) {
        if (!first)
            return;
        first = false;
        sheet.GetWindowRect(&reopened);
        PostClick(sheet, IDCANCEL);
    });
    EXPECT_EQ(reopened.TopLeft(), CPoint(130, 90));
    EXPECT_EQ(reopened.Size(), natural.Size()) << "keeps its natural size";
}

TEST_F(ExtSheetTest, APlaceOffTheDesktopIsMovedOntoIt)
{
    AfxGetApp()->WriteProfileInt("Settings", "ProbePositionLeft", 50000);
    AfxGetApp()->WriteProfileInt("Settings", "ProbePositionTop", -7000);
    CRect shown;
    bool first = true;
    RunProbe([&](CPropertySheet& sheet) {
        if (!first)
            return;
        first = false;
        sheet.GetWindowRect(&shown);
        PostClick(sheet, IDCANCEL);
    });
    EXPECT_EQ(shown.top, 0);
    EXPECT_LE(shown.right, 1920);
    // Without this check a rectangle still at its initial zeros would satisfy both expectations
    // above, even if the step had never run.
    EXPECT_GT(shown.Width(), 0);
}

} // namespace
