// The list and tree views print page by page from the top row: an empty view prints and previews one
// page, a long list prints as many pages as its preview counts (checked with pdfinfo), and the first
// page looks as expected (pdftoppm and ImageMagick's compare).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/mfc/WinApp.h"
#include "platform/user/PrinterSettings.h"
#include "testsupport/TempFolder.h"
#include "uikit/tests/ListTestSupport.h"
#include "uikit/treelist/SECTreeBase.h"

namespace {

using listtest::HostTest;

// Prints a list view to PDF files and checks that three page counts agree: the pages a preview
// announces, the OnPrint calls counted here and the pages pdfinfo finds in the file. The fixture
// creates the view inside the host window, and PrintTo must select the output file before
// PrintDocument runs. Further tests compare the first page with a stored picture, repaint the view
// while it is printing and insert a column into a tree view that stores its own texts.
class CountingListView : public SECListView {
public:
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        ++printed;
        SECListView::OnPrint(dc, info);
    }
    int printed = 0;
};

class ListViewPrintTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        view = new CountingListView;  // a view deletes itself with its window
        ASSERT_TRUE(view->CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, CRect(0, 0, 400, 300), &host, listtest::kControlId));
        view->InsertColumn(0, "Piece", LVCFMT_LEFT, 200);
        view->InsertColumn(1, "Length", LVCFMT_RIGHT, 100);
    }
    void PrintTo(CWinApp& app, const std::string& file)
    {
        user::PrinterSettings printer;
        printer.output = file;
        HGLOBAL mode = nullptr;
        HGLOBAL names = nullptr;
        printer.Write(&mode, &names);
        // SelectPrinter takes the names before the mode, the reverse of the order in which Write
        // fills them.
        app.SelectPrinter(names, mode);
    }
    // Pages a preview counts, on a printer DC like the one printing uses.
    UINT PreviewPages()
    {
        CDC dc;
        EXPECT_TRUE(dc.CreatePdfPrinterDC(folder.File("preview.pdf").c_str(), 8500, 11000, 300));
        CPrintInfo info;
        info.m_bPreview = TRUE;
        // The page count is set when printing begins and read from info afterwards. No page is
        // drawn in between, so the printed counter stays at 0 for the test's own print run.
        view->OnBeginPrinting(&dc, &info);
        view->OnEndPrinting(&dc, &info);
        return info.GetMaxPage();
    }
    int PdfPages(const std::string& file)
    {
        const std::string report = folder.File("info.txt");
        // A failed run and a report without a page line both give -1, which can't equal a real
        // page count.
        if (std::system(("/usr/bin/pdfinfo '" + file + "' > '" + report + "'").c_str()) != 0)
            return -1;
        std::ifstream in(report);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Pages:", 0) == 0)
                return std::atoi(line.c_str() + 6);
        return -1;
    }
    qvx::test::TempFolder folder;
    // Not owned by the fixture: the view goes away together with the host window, so nothing here
    // deletes it.
    CountingListView* view = nullptr;
};

TEST_F(ListViewPrintTest, EmptyViewPrintsAndPreviewsOnePage)
{
    EXPECT_EQ(PreviewPages(), 1U);
    CWinApp app;
    PrintTo(app, folder.File("empty.pdf"));
    ASSERT_TRUE(view->PrintDocument(TRUE));
    EXPECT_EQ(view->printed, 1);
    EXPECT_EQ(PdfPages(folder.File("empty.pdf")), 1);
}

TEST_F(ListViewPrintTest, LongListPrintsThePagesThePreviewCounts)
{
    for (int i = 0; i < 500; ++i) {
        view->InsertItem(i, ("Straight G" + std::to_string(i)).c_str());
        view->SetItemText(i, 1, (std::to_string(100 + i) + " mm").c_str());
    }
    // Printing starts at the top row, so the preview and the print run must both begin at row 7
    // for their counts to agree.
    view->SetTopIndex(7);
    const UINT pages = PreviewPages();
    EXPECT_GT(pages, 3U);
    CWinApp app;
    const std::string pdf = folder.File("list.pdf");
    PrintTo(app, pdf);
    ASSERT_TRUE(view->PrintDocument(TRUE));
    EXPECT_EQ(view->printed, static_cast<int>(pages));
    EXPECT_EQ(PdfPages(pdf), static_cast<int>(pages));
    EXPECT_EQ(view->GetTopIndex(), 7);  // the screen's top row comes back

    // Page 1 against the expected picture.
    const char* source = std::getenv("QVX_SOURCE_DIR");
    // The expected picture lies in the source tree, so the test needs this variable to be set.
    ASSERT_NE(source, nullptr);
    const std::string expected = std::string(source) + "/uikit/tests/data/list-view-page1.png";
    const std::string page = folder.File("page");
    // With -singlefile the output is named page.png, without a page number. The resolution has to
    // match that of the stored picture.
    ASSERT_EQ(std::system(("/usr/bin/pdftoppm -r 40 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + page + "'").c_str()), 0);
    const std::string diff = folder.File("diff.txt");
    // compare writes the number of differing pixels to standard error, which is therefore
    // redirected to a file for the failure message. Colours within 10% of each other count as
    // equal, and an exit code of 0 means the pictures match.
    const int rc = std::system(("/usr/bin/compare -metric AE -fuzz 10% '" + page + ".png' '" + expected + "' null: 2> '" + diff + "'").c_str());
    std::ifstream in(diff);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(rc, 0) << "differing pixels: " << text.str();
}

TEST_F(ListViewPrintTest, PaintWhilePrintingLeavesNothingInvalid)
{
    CDC dc;
    ASSERT_TRUE(dc.CreatePdfPrinterDC(folder.File("p.pdf").c_str(), 8500, 11000, 300));
    CPrintInfo info;
    view->OnBeginPrinting(&dc, &info);
    ASSERT_TRUE(view->IsPrinting());
    view->Invalidate();
    // UpdateWindow delivers the paint message at once. Even while printing, the view has to
    // validate its area, because Windows keeps sending paint messages for as long as any part
    // stays invalid.
    view->UpdateWindow();
    EXPECT_FALSE(view->GetUpdateRect(nullptr));
    view->OnEndPrinting(&dc, &info);
    EXPECT_FALSE(view->IsPrinting());
}

TEST_F(ListViewPrintTest, TreeViewKeepsStoredTextsThroughAColumnInsert)
{
    auto* tree = new SECTreeView;
    // The fixture's list view already uses kControlId in the same host, so the tree takes the next
    // number.
    ASSERT_TRUE(tree->CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASLINES, 0, CRect(0, 0, 300, 200), &host, listtest::kControlId + 1));
    tree->EnableSubItemTextStorage(true);
    tree->InsertColumn(1, "Length", LVCFMT_LEFT, 60);
    const HTREEITEM item = tree->InsertItem("piece");
    tree->SetItemText(item, 1, "166 mm");
    // Inserting at 1 pushes "Length" to column 2, and the stored "166 mm" must move with it.
    tree->InsertColumn(1, "Kind", LVCFMT_LEFT, 60);
    EXPECT_EQ(tree->GetItemText(item, 2), CString("166 mm"));
    EXPECT_TRUE(tree->RowsMatchTree());
}

}  // namespace
